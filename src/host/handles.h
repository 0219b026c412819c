/*
 * Ties platform handles to their release functions at compile time, so that each owner releases
 * its handle once when it goes, and does nothing for null.
 */
#pragma once

#include <memory>

#include "qd/platform.h"

namespace qd::host {

template <auto kRelease>
struct Releaser {
    void operator()(auto handle) const { kRelease(handle); }
};

using OwnedBlock = std::unique_ptr<QdGlobalMemory, Releaser<GlobalFree>>;
using OwnedFile = std::unique_ptr<QdFile, Releaser<CloseHandle>>;
using OwnedDeviceContext = std::unique_ptr<QdDeviceContext, Releaser<DeleteDC>>;
using OwnedCertificate = std::unique_ptr<const QdCertificate, Releaser<CertFreeCertificateContext>>;

}  // namespace qd::host
