/* The host's side of the platform layer: the handles that a host makes and passes to the filter.
 *
 * Every function may be called from any thread. A handle that was never valid, or has been freed, is answered with
 * failure. */
#ifndef QD_PLATFORM_H
#define QD_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

#define QD_API __attribute__((visibility("default")))

#ifdef __cplusplus
typedef char16_t WCHAR;
extern "C" {
#else
typedef uint16_t WCHAR; /* A UTF-16 code unit. */
#endif

typedef int32_t BOOL;
typedef struct QdGlobalMemory* HGLOBAL;
typedef struct QdFile* HANDLE;
typedef struct QdDeviceContext* HDC;
typedef const struct QdCertificate* PCCERT_CONTEXT;

/* Units of 100 nanoseconds since 1601-01-01 UTC. */
typedef struct FILETIME {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
} FILETIME;

/* Movable global memory. A block has an address only while it is locked. */

enum { GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40 };

/* Null when memory is exhausted. */
QD_API HGLOBAL GlobalAlloc(uint32_t flags, size_t size);
/* Null, with the block unchanged, when it is locked or memory is exhausted. GMEM_ZEROINIT clears the added bytes. */
QD_API HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, uint32_t flags);
/* Null for an empty block. Locks are counted. */
QD_API void* GlobalLock(HGLOBAL block);
/* Whether the block is still locked. */
QD_API BOOL GlobalUnlock(HGLOBAL block);
QD_API size_t GlobalSize(HGLOBAL block);
/* Null on success, otherwise the handle. */
QD_API HGLOBAL GlobalFree(HGLOBAL block);

/* Files. */

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

typedef enum QdFileMode {
    QD_FILE_READ,      /* An existing file, for reading. */
    QD_FILE_WRITE,     /* For writing from its start; made when it is missing, never truncated. */
    QD_FILE_CREATE_NEW /* For writing; fails when the name is taken. */
} QdFileMode;

typedef enum QdSeekOrigin { FILE_BEGIN, FILE_CURRENT } QdSeekOrigin;

/* INVALID_HANDLE_VALUE on failure. */
QD_API HANDLE CreateFileA(const char* path, QdFileMode mode);
QD_API BOOL CloseHandle(HANDLE file);
/* Delivers fewer bytes than asked only at the end of the file. */
QD_API BOOL ReadFile(HANDLE file, void* buffer, uint32_t size, uint32_t* bytesRead);
QD_API BOOL WriteFile(HANDLE file, const void* data, uint32_t size, uint32_t* bytesWritten);
/* `position` may be null. */
QD_API BOOL SetFilePointerEx(HANDLE file, int64_t distance, int64_t* position, QdSeekOrigin origin);
QD_API BOOL GetFileSizeEx(HANDLE file, int64_t* size);
/* Cuts the file at its current position. */
QD_API BOOL SetEndOfFile(HANDLE file);

/* Device contexts, in which the filter selects and measures the installed fonts. One serves one export at a time. */

/* Null when memory is exhausted. */
QD_API HDC CreateDC(void);
QD_API BOOL DeleteDC(HDC context);

/* Certificate contexts: a certificate with its private key, RSA or EC. The host owns them, and one may serve any number
 * of exports at once. */

/* Behaves as an old key store does, which cannot sign with SHA-256. */
enum { QD_CERT_SHA1_ONLY = 0x1 };

/* `password` is UTF-8, or null for none. Null when the password is wrong, or the data is not PKCS #12 with a key and
 * its certificate. Further certificates in the data serve to build the signer's chain. */
QD_API PCCERT_CONTEXT CertCreateContextFromPkcs12(const void* data, size_t size, const char* password, uint32_t flags);
QD_API BOOL CertFreeCertificateContext(PCCERT_CONTEXT context);

#ifdef __cplusplus
}
#endif

#endif
