/* qd34_pdf, the PDF export filter: its three exports and their result codes. */
#ifndef QD_FILTER_H
#define QD_FILTER_H

#include "qd/platform.h"
#include "qd/records.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    QD_OK = 0,
    QD_NO_PAGES = 1,            /* The callback delivered no first page. */
    QD_BAD_ATTACHMENT_LIST = 2, /* The list is malformed, or one of its entries cannot be used. */
    QD_OUT_OF_MEMORY = 3,
    QD_ATTACHMENT_UNREADABLE = 4, /* An attachment's file could not be read to its end. */
    QD_WRITE_FAILED = 5,          /* Also: no place for the memory handle, or a document beyond 4 GB. */
    QD_FAILURE = 9,               /* Missing or unreadable settings, a bad number on a page, a limit, or a fault. */
    QD_NOT_SUPPORTED = 10,        /* From QD_Import. */
    QD_BAD_PAGE = 11,             /* A page cannot be parsed, or qddomprs is not in the filter's folder. */
    QD_FONT_NOT_EMBEDDABLE = 13,  /* PDF/A needs a font that cannot or may not be embedded. */
    QD_SIGNING_FAILED = 14,
    QD_TIMESTAMP_FAILED = 15,
    QD_PDFA_LIMIT = 16 /* PDF/A cannot hold a page: under PDF/A-3 it is under 3 or over 14,400 points in a direction, or
                          under PDF/A-1 it, or what it draws, reaches beyond 32,767 points. */
};

/* Exports one document and returns a result code. Runs on the caller's thread; several exports may run at once.
 *
 * With an open `file`, the document is written from the file's position on, the file is cut behind it and stays open.
 * After a failure the file may hold the beginning of a document.
 *
 * With INVALID_HANDLE_VALUE for `file`, `*memory` receives a global memory block of exactly the document's size, which
 * the host frees with GlobalFree. After a failure `*memory` is untouched and there is nothing to free.
 *
 * On success `*byteCount` receives the document's size. `byteCount` may be null; `unused` is not read.
 *
 * While an export runs, the filter handles SIGSEGV, SIGBUS, SIGFPE and SIGILL. A fault on a thread that is not
 * exporting goes to the handler that the host had set, which is back in place when the last export returns. */
QD_API uint16_t QD_Export(void* unused, HANDLE file, HGLOBAL* memory, const HostExportSettings* settings,
                          uint32_t* byteCount);

/* Fills the first `info->size` bytes of `info`, at most all of it. Does nothing when they cannot be written. */
QD_API void GetFilterInfo(FilterInfo* info);

/* Importing is not supported: reads nothing and returns QD_NOT_SUPPORTED. */
QD_API uint16_t QD_Import(void* unused1, void* unused2, void* unused3, void* unused4, void* unused5, void* unused6);

#ifdef __cplusplus
}
#endif

#endif
