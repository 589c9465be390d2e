#include "screenshot_gallery_m12.h"

int32_t M12_ScreenshotGallery_Scan(M12ScreenshotGallery *gallery, const char *folder) {
    if (!gallery || !folder) return 0;
    *gallery = M12ScreenshotGallery{};
    return 0;
}

int M12_ScreenshotGallery_HandleInput(M12ScreenshotGallery *gallery, uint32_t token) {
    if (!gallery) return 0;
    // With nothing listed, no selection, viewer or deletion can start.
    return token == 10 ? 1 : 0;
}
