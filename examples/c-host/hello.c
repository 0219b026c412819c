/*
 * Exports a one-page PDF to hello.pdf: QD_Export pulls the page's SVG text from the callback, and
 * its result code becomes the program's exit status.
 */
#include <qd/filter.h>
#include <string.h>

static const char kPage[] = "<svg><text x='1440' y='1440' font-size='480'>Hello, world</text></svg>";

static HGLOBAL ProvidePage(uint32_t number, uint32_t pageCount) {
    /* pageCount is callbackData, here 1: page 1 gets a block, page 2 gets null, which ends the
       document. */
    HGLOBAL block = number <= pageCount ? GlobalAlloc(GMEM_MOVEABLE, sizeof kPage) : NULL;
    if (block != NULL) {
        memcpy(GlobalLock(block), kPage, sizeof kPage);
        GlobalUnlock(block);
    }
    return block; /* The filter frees it. */
}

int main(void) {
    HostExportSettings settings = {
        .referenceDC = CreateDC(), .background = QD_BACKGROUND_NONE, .pageCallback = ProvidePage, .callbackData = 1};
    HANDLE file = CreateFileA("hello.pdf", QD_FILE_WRITE);
    const int result = QD_Export(NULL, file, NULL, &settings, NULL);
    CloseHandle(file);
    DeleteDC(settings.referenceDC);
    return result;
}
