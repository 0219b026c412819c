/* The records that a host hands to the filter. All are packed, and all stay the host's: the filter reads them during
 * QD_Export and neither changes nor frees them. Lengths are twips (1/1440 inch). Texts are UTF-16 and end with a NUL
 * unless a size is given. Fields named `unused` are never read. */
#ifndef QD_RECORDS_H
#define QD_RECORDS_H

#include "qd/platform.h"

#pragma pack(push, 1)

/* The logical structure of the document, or of one text frame. Paragraphs are counted as by the `number` attribute of
 * the pages' par_begin elements. */

typedef struct StructureSection {
    int32_t firstParagraph;
    int32_t lastParagraph;
    uint8_t unused[8];
} StructureSection;

typedef struct StructureTable {
    uint32_t id;
    uint32_t rowCount;
    uint32_t columnCount;
    const WCHAR* summary; /* May be null. */
    uint8_t unused[8];
} StructureTable;

enum { QD_CELL_HEADER = 8 };

/* Cells come in reading order. Those of a nested table follow the cell that holds it. */
typedef struct StructureCell {
    uint32_t tableId;
    int32_t firstParagraph;
    int32_t lastParagraph;
    uint16_t kind; /* QD_CELL_HEADER; anything else is a data cell. */
    uint8_t unused[4];
} StructureCell;

enum {
    QD_OBJECT_FIGURE = 0x8000, /* The four figure kinds are treated alike. */
    QD_OBJECT_FIGURE_2 = 0x8009,
    QD_OBJECT_FIGURE_3 = 0x8010,
    QD_OBJECT_FIGURE_4 = 0x8011,
    QD_OBJECT_TEXT_FRAME = 0x8007,
    QD_OBJECT_FORM = 0x8018
};

typedef struct StructureObject {
    uint32_t id;   /* A figure's imageID, or a text frame's textPart. */
    uint32_t kind; /* An object of another kind than those above is skipped. */
    uint8_t unused1[6];
    const WCHAR* alternateText;                   /* May be null. */
    const struct StructureDescription* structure; /* Required for a text frame. */
    uint8_t unused2[8];
} StructureObject;

enum { QD_NO_LANGUAGE = 0xFFFF };

typedef struct StructureDescription {
    uint32_t sectionCount;
    const StructureSection* sections;
    uint8_t unused1[8];
    uint32_t tableCount;
    const StructureTable* tables;
    uint32_t cellCount;
    const StructureCell* cells;
    uint32_t objectCount;
    const StructureObject* objects;
    uint16_t language; /* A Windows language identifier, or QD_NO_LANGUAGE. Read from the outermost record only. */
    uint8_t unused2[2];
} StructureDescription;

/* The attachment list is a global memory block: this header, then from offset `headerSize` the entries. */
typedef struct AttachmentListHeader {
    uint16_t headerSize; /* At least 8. */
    uint16_t entryCount;
    uint8_t unused[4];
} AttachmentListHeader;

/* Followed by its five texts, each in a field of the given size in bytes (0: absent), and by the inline data. */
typedef struct AttachmentEntry {
    uint16_t pathSize; /* Required. The name in the document; the filter never opens it. */
    uint16_t descriptionSize;
    uint16_t relationshipSize; /* PDF/A only: Alternative, Data, Source, Supplement, Unspecified or "ABCD_name". */
    uint16_t mimeTypeSize;
    uint16_t xmpSize; /* One rdf:Description element for the document's metadata. */
    HANDLE file;      /* Read from its position to its end when there is no inline data, and left open. */
    uint32_t inlineSize;
    FILETIME creationTime; /* 0: the document's date, or else the time of the export. */
    FILETIME modificationTime;
    uint8_t unused[32];
} AttachmentEntry;

/* Asks for a signature field of the pages to be signed, in an incremental update of its own. Followed by the field's
 * name and the timestamp server's address, both without a NUL. A request that matches no field is ignored. */
typedef struct SignatureRequest {
    uint8_t unused1[2];
    PCCERT_CONTEXT certificate;
    uint8_t unused2[4];
    uint32_t nameSize; /* In bytes. */
    uint32_t timestampUrlSize;
} SignatureRequest;

/* Returns a global memory block with the SVG text of page `pageNumber` (from 1), or null when there are no more pages.
 * The block becomes the filter's, which frees it whatever the outcome.
 *
 * The callback runs on the thread of QD_Export and must not call back into the same export. One that throws or faults
 * counts as having returned null: the document ends after the pages so far, and the result is QD_OK. A host that
 * cannot deliver a page has to remember that itself, or return an empty block, which fails the export. */
typedef HGLOBAL (*PageCallback)(uint32_t pageNumber, uint32_t callbackData);

/* HostExportSettings.options */
enum { QD_OPTION_TITLE = 0x80, QD_OPTION_PDFA = 0x200000, QD_OPTION_DOCUMENT_INFO = 0x2000000 };

/* HostExportSettings.background, when it is not a colour 0x00BBGGRR. The three codes for none are treated alike. */
#define QD_BACKGROUND_WINDOW 0x40000000u
#define QD_BACKGROUND_NONE 0x80000000u
#define QD_BACKGROUND_NONE_2 0x50000000u
#define QD_BACKGROUND_NONE_3 0xFF000000u

/* HostExportSettings.securityOptions. Without an owner password everything is allowed. */
enum {
    QD_ALLOW_ANNOTATIONS = 0x01,
    QD_ALLOW_FORM_FILLING = 0x02,
    QD_ALLOW_ACCESSIBILITY = 0x04,
    QD_ALLOW_ASSEMBLY = 0x08,
    QD_ALLOW_COPYING = 0x10,
    QD_ALLOW_MODIFYING = 0x20,
    QD_ALLOW_HIGH_QUALITY_PRINTING = 0x40,
    QD_ALLOW_PRINTING = 0x80,
    QD_IGNORE_OWNER_PASSWORD = 0x400 | 0x800 /* Either bit. */
};

/* Every pointer and handle may be null, except the reference device context and the page callback. */
typedef struct HostExportSettings {
    uint8_t unused1[8];
    const WCHAR* documentBase; /* The folder or address that link targets are made relative to. */
    uint32_t pageWidth;        /* For pages that give no size. 0: A4. */
    uint32_t pageHeight;
    uint8_t unused2[8];
    HGLOBAL title; /* One text. Read with QD_OPTION_TITLE. */
    uint32_t background;
    uint8_t unused3[146];
    uint32_t options;
    uint8_t unused4[24];
    HDC referenceDC; /* Has its own font selected again when QD_Export returns. */
    uint8_t unused5[14];
    uint32_t securityOptions;
    /* A password that is not empty encrypts the document, unless it is PDF/A. Its first 32 characters count. One with a
     * character outside PDFDocEncoding fails the export with QD_FAILURE. */
    const WCHAR* ownerPassword;
    const WCHAR* userPassword;
    uint8_t unused6[2];
    PageCallback pageCallback;
    uint32_t callbackData;
    uint8_t unused7[10];
    PCCERT_CONTEXT signingCertificate; /* Gives the document an invisible signature. */
    const WCHAR* timestampUrl;         /* An RFC 3161 server for that signature. */
    uint8_t unused8[2];
    const WCHAR* documentScripts; /* JavaScript texts, one after another, ended by an empty one. Ignored in PDF/A. */
    /* Read with QD_OPTION_DOCUMENT_INFO. Six texts, one after another, any of them empty: the creation and the
     * modification date (ISO 8601), author, subject, creator and keywords (separated by tabs or commas). */
    HGLOBAL documentInfo;
    uint8_t unused9[12];
    HGLOBAL attachments; /* See AttachmentListHeader. */
    uint8_t unused10[6];
    uint16_t signatureRequestCount;
    HGLOBAL signatureRequests; /* That many SignatureRequest records, one after another. */
    uint8_t unused11[24];
    const StructureDescription* structure; /* Makes the document tagged. */
} HostExportSettings;

/* What GetFilterInfo reports. The values are constants whose meaning is the host's. */
typedef struct FilterInfo {
    uint32_t size; /* In: the room that the caller has. Out: the bytes filled. */
    uint32_t values[5];
    uint16_t shortValue;
    uint8_t zeros[30];
} FilterInfo;

#pragma pack(pop)

#endif
