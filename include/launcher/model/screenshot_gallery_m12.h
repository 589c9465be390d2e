// The extras' screenshot gallery: the picture files of one folder.
//
// Listing is not built yet: a scan lists nothing, so the gallery is always
// empty and back is the only token it answers. Main thread only.
#pragma once
#include <cstdint>

struct M12ScreenshotGallery {
    int32_t count;
    int32_t selection;
    int32_t top;
    int32_t delete_armed;
    int32_t viewer_open;
};

// The number of pictures listed (none yet); 0 with a null argument.
int32_t M12_ScreenshotGallery_Scan(M12ScreenshotGallery *gallery, const char *folder);
// 1 when the launcher should leave the gallery (token 10), else 0.
int M12_ScreenshotGallery_HandleInput(M12ScreenshotGallery *gallery, uint32_t token);
