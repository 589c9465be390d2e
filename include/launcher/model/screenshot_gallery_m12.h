// The extras' screenshot gallery: the BMP and PNG pictures of the
// screenshot folder, newest first, with a viewer for one picture and a
// deletion that waits for confirmation.
//
// The folder is the one the program's screenshots are written to
// (`m12_screenshot_gallery_folder`). A picture is listed whether or not its
// header can be read; its size is then unknown (0 x 0). The picture itself is
// read only to be shown (screenshot_picture_m12.h). Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct M12StartupMenu;

enum : int32_t {
    M12_SCREENSHOT_GALLERY_MAX = 256,
    M12_SCREENSHOT_GALLERY_COLUMNS = 1,  // the list is drawn in one column: up and down move by one
    M12_SCREENSHOT_GALLERY_VISIBLE = 12,  // rows shown at a time
};

struct M12ScreenshotEntry {
    char file_name[256];
    char path[256];        // "<folder>/<file name>", cut at 255 characters
    int32_t width;         // 0 when unknown
    int32_t height;        // 0 when unknown
    int64_t size;          // bytes; 0 when the file status could not be read
    int64_t modified;      // seconds since 1970; 0 when unknown
};

struct M12ScreenshotGallery {
    char folder[512];  // the folder last scanned
    M12ScreenshotEntry entries[M12_SCREENSHOT_GALLERY_MAX];
    int32_t count;
    int32_t selection;
    int32_t top;           // first visible picture, a multiple of 4
    int32_t delete_armed;  // a deletion waits for confirmation
    int32_t viewer_open;   // the selected picture is shown on its own
};

// Lists the folder afresh: the first 256 names (in the folder's own order)
// of at least 5 characters ending in ".bmp" or ".png" (any case), sorted
// newest first (equal times by name), selection and top 0, viewer closed,
// nothing armed. The count; 0 (gallery unchanged) for a null argument, 0
// (gallery emptied) for a folder that cannot be read.
int32_t M12_ScreenshotGallery_Scan(M12ScreenshotGallery *gallery, const char *folder);

// The width and height stored in the first bytes of a picture file: a BMP
// (26 bytes: "BM", width at 18, height at 22 as its absolute value, both
// above 0) or a PNG (24 bytes: the signature's first four bytes, width at
// 16 and height at 20 big-endian, both 1-65535). 1 with both written, 0
// (outputs untouched) otherwise.
int M12_ScreenshotGallery_ReadHeader(const uint8_t *bytes, size_t size, int32_t *width, int32_t *height);

// One launcher token: 1 up a row, 2 down a row, 3 and 4 one picture back
// and forward (in the viewer: previous and next), 9 opens the viewer (with
// a deletion armed: deletes), 10 leaves (closes the viewer; with a deletion
// armed: keeps the file), 11 arms a deletion. While a deletion is armed any
// other token is ignored. 1 when the launcher should leave the gallery,
// else 0.
int M12_ScreenshotGallery_HandleInput(M12ScreenshotGallery *gallery, uint32_t token);
// Removes the selected file and its entry; 0, or -1 when nothing is
// selected or the file cannot be removed (the entry then stays).
int M12_ScreenshotGallery_DeleteSelected(M12ScreenshotGallery *gallery);
// The selected entry, null for an empty list or a selection out of range.
const M12ScreenshotEntry *M12_ScreenshotGallery_GetSelected(const M12ScreenshotGallery *gallery);
// Brings the selection into the list and the top row around it (the
// selected row becomes the third visible one when it was below them).
void M12_ScreenshotGallery_ClampSelection(M12ScreenshotGallery *gallery);
// The gallery is drawn by the launcher's views; this draws nothing.
void M12_ScreenshotGallery_Draw(const M12ScreenshotGallery *gallery, uint8_t *picture);

// The folder the program's screenshots go to: GLIMMERAK_SCREENSHOTS_DIR
// when set and not empty, else the settings' screenshot folder, else the
// screenshots' default folder. 1 with the folder written.
int m12_screenshot_gallery_folder(const M12StartupMenu *menu, char *out, size_t size);
// Rescans the launcher's gallery from its folder.
void m12_screenshot_gallery_refresh(M12StartupMenu *menu);
