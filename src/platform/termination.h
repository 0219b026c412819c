#pragma once

namespace qd::platform {

// Has the file removed when SIGTERM, SIGINT or SIGHUP ends the process, which then ends as the signal would have
// ended it. One file at a time: the path must stay valid until it is replaced, and null forgets it. A signal that the
// process was started to ignore stays ignored.
void RemoveOnTermination(const char* path);

// Hold those signals back on the calling thread, and let them go: one that came meanwhile takes effect on release, or
// is dropped when the process exits first.
void HoldTerminations();
void ReleaseTerminations();

}  // namespace qd::platform
