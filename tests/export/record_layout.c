/* Compiled as C for a 32-bit target, where the records must have the layout that hosts were built against. */
#include "qd/filter.h"

/* A wrong offset stops the compiler, and the message names the record and field, as in
   "FilterInfo.shortValue". */
#define AT(record, field, offset) _Static_assert(offsetof(record, field) == (offset), #record "." #field)
#define SIZE(record, size) _Static_assert(sizeof(record) == (size), #record)

/* The offsets below count four bytes for each pointer, so this fails first if the target is not a
   32-bit one. */
SIZE(void*, 4);

AT(HostExportSettings, documentBase, 8);
AT(HostExportSettings, pageWidth, 12);
AT(HostExportSettings, pageHeight, 16);
AT(HostExportSettings, title, 28);
AT(HostExportSettings, background, 32);
AT(HostExportSettings, options, 182);
AT(HostExportSettings, referenceDC, 210);
AT(HostExportSettings, securityOptions, 228);
AT(HostExportSettings, ownerPassword, 232);
AT(HostExportSettings, userPassword, 236);
/* 242 is no multiple of 4, so the record must be packed: with ordinary alignment a pointer would
   move to 244, and what follows with it. */
AT(HostExportSettings, pageCallback, 242);
AT(HostExportSettings, callbackData, 246);
AT(HostExportSettings, signingCertificate, 260);
AT(HostExportSettings, timestampUrl, 264);
AT(HostExportSettings, documentScripts, 270);
AT(HostExportSettings, documentInfo, 274);
AT(HostExportSettings, attachments, 290);
AT(HostExportSettings, signatureRequestCount, 300);
AT(HostExportSettings, signatureRequests, 302);
AT(HostExportSettings, structure, 330);
/* The last pointer starts at 330 and takes four bytes, so nothing may follow it. */
SIZE(HostExportSettings, 334);

AT(FilterInfo, shortValue, 24);
/* GetFilterInfo reports this same size to its callers. */
SIZE(FilterInfo, 56);

AT(StructureDescription, sections, 4);
AT(StructureDescription, tableCount, 16);
AT(StructureDescription, tables, 20);
AT(StructureDescription, cellCount, 24);
AT(StructureDescription, cells, 28);
AT(StructureDescription, objectCount, 32);
AT(StructureDescription, objects, 36);
AT(StructureDescription, language, 40);
SIZE(StructureDescription, 44);

AT(StructureSection, lastParagraph, 4);
SIZE(StructureSection, 16);

AT(StructureTable, rowCount, 4);
AT(StructureTable, columnCount, 8);
AT(StructureTable, summary, 12);
SIZE(StructureTable, 24);

AT(StructureCell, firstParagraph, 4);
AT(StructureCell, lastParagraph, 8);
AT(StructureCell, kind, 12);
/* 18 bytes is also the distance from one cell to the next in an array, so padding to 20 would
   misplace each cell after the first. */
SIZE(StructureCell, 18);

AT(StructureObject, kind, 4);
AT(StructureObject, alternateText, 14);
AT(StructureObject, structure, 18);
SIZE(StructureObject, 30);

AT(AttachmentListHeader, entryCount, 2);
SIZE(AttachmentListHeader, 8);

AT(AttachmentEntry, descriptionSize, 2);
AT(AttachmentEntry, relationshipSize, 4);
AT(AttachmentEntry, mimeTypeSize, 6);
AT(AttachmentEntry, xmpSize, 8);
AT(AttachmentEntry, file, 10);
AT(AttachmentEntry, inlineSize, 14);
AT(AttachmentEntry, creationTime, 18);
AT(AttachmentEntry, modificationTime, 26);
/* The entry is packed too, with file at 10 and inlineSize at 14. A field added in the middle would
   shift those after it. */
SIZE(AttachmentEntry, 66);

AT(SignatureRequest, certificate, 2);
AT(SignatureRequest, nameSize, 10);
AT(SignatureRequest, timestampUrlSize, 14);
SIZE(SignatureRequest, 18);
