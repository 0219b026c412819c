#pragma once

#include "host/document.h"
#include "host/handles.h"

namespace qd::host {

// The files that the document's parts come from, to name them in messages. Empty for what is not given.
struct Sources {
    std::string structure;
    std::string userPassword;
    std::string ownerPassword;
    std::vector<std::string> attachments;  // One for each attachment.
};

struct Command {
    Document document;
    std::vector<std::string> pages;
    std::string output;  // "-" for standard output.
    bool memoryOutput = false;
    Sources sources;
    // Options given that have no effect, each as a line of its own.
    std::vector<std::string> warnings;

    // What the document refers to.
    std::vector<OwnedFile> attachedFiles;
    std::vector<OwnedCertificate> certificates;
};

// Nothing when the help was asked for and printed. Throws UsageError.
std::optional<Command> ParseCommandLine(int argc, const char* const* argv);

}  // namespace qd::host
