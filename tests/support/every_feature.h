#pragma once

#include "support/export.h"

namespace qd::test {

// A small tagged document with one of everything that a page or the settings can ask for, except passwords and
// signatures. It has the signature fields "Buyer" and "Seller".
Request EveryFeatureRequest();

// The same, encrypted with the passwords "user" and "owner", and signed invisibly and in both fields.
Request EveryFeatureSecuredRequest(const std::string& timestampUrl = "");

}  // namespace qd::test
