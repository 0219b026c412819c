#pragma once

#include "host/document.h"
#include "host/handles.h"

namespace qd::host {

struct Command {
    Document document;
    std::vector<std::string> pages;
    std::string output;
    bool memoryOutput = false;

    // What the document refers to.
    std::vector<OwnedFile> attachedFiles;
    std::vector<OwnedCertificate> certificates;
};

// Nothing when the help was asked for and printed. Throws UsageError.
std::optional<Command> ParseCommandLine(int argc, const char* const* argv);

}  // namespace qd::host
