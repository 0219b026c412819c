#pragma once

#include <functional>

#include "host/document.h"
#include "qd/filter.h"
#include "support/pdf_reader.h"

namespace qd::test {

struct Request : host::Document {
    std::vector<std::string> pages;
    bool toFile = false;
    decltype(&QD_Export) entryPoint = QD_Export;
    // Runs last before the call, for records that no host would make and for arming the platform's faults.
    std::function<void(HostExportSettings&)> adjust;
    // Makes the call itself, for conditions that only the filter is to meet.
    std::function<int(const std::function<int()>& call)> around = [](const auto& call) { return call(); };
};

struct Exported {
    PdfReader Read() const { return PdfReader(pdf, password); }
    // The decoded content of a page, counted from 1.
    std::string Content(int page = 1) const { return Read().Content(page); }

    int result = -1;
    std::string pdf;  // Empty after a failure.
    std::string password;
    std::vector<uint32_t> pagesAskedFor;
};

// An A4 page with this content.
std::string Page(std::string_view body = "");
// A page of nothing but `depth` groups, one in the other.
std::string NestedGroups(size_t depth);

// Calls the built library as a host would. Fails the test when the call leaks, faults or hands back something after a
// failure, and when a document that it returns is unsound.
Exported Export(const Request& request);

// The same for a request that must succeed.
Exported ExportOk(const Request& request);

// Exports one A4 page with this content.
Exported ExportPage(std::string_view body, Request request = {});

}  // namespace qd::test
