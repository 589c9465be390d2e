#include "launcher/model/screenshot_gallery_m12.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "platform/platform_core.h"
#include "shared/video/screenshot_m11.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

// The last three characters, folded to lower case, equal `ext`.
bool ends_with_ext(const char *name, size_t n, const char *ext) {
    if (n < 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (gk_ascii_lower((unsigned char)name[n - 3 + i]) != (unsigned char)ext[i]) return false;
    }
    return true;
}

bool is_picture_name(const char *name) {
    const size_t n = std::strlen(name);
    if (n < 5 || name[n - 4] != '.') return false;
    return ends_with_ext(name, n, "bmp") || ends_with_ext(name, n, "png");
}

int compare_newest_first(const void *pa, const void *pb) {
    const M12ScreenshotEntry *a = static_cast<const M12ScreenshotEntry *>(pa);
    const M12ScreenshotEntry *b = static_cast<const M12ScreenshotEntry *>(pb);
    if (a->modified != b->modified) return a->modified > b->modified ? -1 : 1;
    return std::strcmp(a->file_name, b->file_name);
}

void read_picture_size(M12ScreenshotEntry *e) {
    const size_t n = std::strlen(e->path);
    if (!ends_with_ext(e->path, n, "bmp") && !ends_with_ext(e->path, n, "png")) return;
    FILE *fp = asset_open_regular_file(e->path);
    if (!fp) return;
    uint8_t head[26];
    const size_t got = std::fread(head, 1, sizeof head, fp);
    std::fclose(fp);
    M12_ScreenshotGallery_ReadHeader(head, got, &e->width, &e->height);
}

void remove_entry(M12ScreenshotGallery *g, int32_t index) {
    std::memmove(&g->entries[index], &g->entries[index + 1],
                 (size_t)(g->count - index - 1) * sizeof(M12ScreenshotEntry));
    --g->count;
    g->entries[g->count] = M12ScreenshotEntry{};
}

bool has_list(const M12ScreenshotGallery *g) {
    return g->count > 0 && g->count <= M12_SCREENSHOT_GALLERY_MAX;
}

}  // namespace

int M12_ScreenshotGallery_ReadHeader(const uint8_t *bytes, size_t size, int32_t *width, int32_t *height) {
    if (!bytes || !width || !height) return 0;
    if (size >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        const int64_t w = (int32_t)gk_le32(bytes + 18);
        int64_t h = (int32_t)gk_le32(bytes + 22);
        // A negative height marks a picture stored top row first.
        if (h < 0) h = -h;
        if (w <= 0 || h <= 0 || h > INT32_MAX) return 0;
        *width = (int32_t)w;
        *height = (int32_t)h;
        return 1;
    }
    if (size >= 24 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
        const uint32_t w = gk_be32(bytes + 16), h = gk_be32(bytes + 20);
        if (w == 0 || h == 0 || w >= 65536 || h >= 65536) return 0;
        *width = (int32_t)w;
        *height = (int32_t)h;
        return 1;
    }
    return 0;
}

int32_t M12_ScreenshotGallery_Scan(M12ScreenshotGallery *gallery, const char *folder) {
    if (!gallery || !folder) return 0;
    M12ScreenshotGallery &g = *gallery;
    std::memset(&g, 0, sizeof g);
    std::snprintf(g.folder, sizeof g.folder, "%s", folder);
    DIR *dir = opendir(folder);
    if (!dir) return 0;
    while (g.count < M12_SCREENSHOT_GALLERY_MAX) {
        const dirent *d = readdir(dir);
        if (!d) break;
        if (!is_picture_name(d->d_name)) continue;
        M12ScreenshotEntry &e = g.entries[g.count];
        e = M12ScreenshotEntry{};
        std::snprintf(e.file_name, sizeof e.file_name, "%s", d->d_name);
        // A path cut at 255 characters could name another file: it is kept
        // empty, so the picture is listed with its size unknown and nothing
        // is read or deleted through it.
        const int n = std::snprintf(e.path, sizeof e.path, "%s/%s", folder, d->d_name);
        if (n < 0 || (size_t)n >= sizeof e.path) {
            e.path[0] = '\0';
        } else {
            struct stat st;
            if (::stat(e.path, &st) == 0) {
                e.size = (int64_t)st.st_size;
                e.modified = (int64_t)st.st_mtime;
            }
            read_picture_size(&e);
        }
        ++g.count;
    }
    closedir(dir);
    if (g.count >= 2) std::qsort(g.entries, (size_t)g.count, sizeof g.entries[0], compare_newest_first);
    return g.count;
}

void M12_ScreenshotGallery_ClampSelection(M12ScreenshotGallery *gallery) {
    if (!gallery) return;
    M12ScreenshotGallery &g = *gallery;
    if (!has_list(&g)) {
        g.selection = 0;
        g.top = 0;
        return;
    }
    if (g.selection < 0) g.selection = 0;
    if (g.selection >= g.count) g.selection = g.count - 1;
    if (g.selection < g.top) g.top = g.selection;
    if (g.selection >= g.top + M12_SCREENSHOT_GALLERY_VISIBLE) g.top = g.selection - (M12_SCREENSHOT_GALLERY_VISIBLE - 1);
    if (g.top < 0) g.top = 0;
}

int M12_ScreenshotGallery_HandleInput(M12ScreenshotGallery *gallery, uint32_t token) {
    if (!gallery) return 0;
    M12ScreenshotGallery &g = *gallery;
    if (g.delete_armed) {
        if (token == 9) M12_ScreenshotGallery_DeleteSelected(&g);
        if (token == 9 || token == 10) g.delete_armed = 0;
        return 0;
    }
    const bool listed = has_list(&g);
    if (g.viewer_open) {
        switch (token) {
        case 3:
            if (g.selection > 0) --g.selection;
            break;
        case 4:
            if (g.selection + 1 < g.count) ++g.selection;
            break;
        case 10: g.viewer_open = 0; break;
        case 11:
            if (listed) g.delete_armed = 1;
            break;
        default: break;
        }
        return 0;
    }
    switch (token) {
    case 1:
        g.selection -= M12_SCREENSHOT_GALLERY_COLUMNS;
        M12_ScreenshotGallery_ClampSelection(&g);
        break;
    case 2:
        g.selection += M12_SCREENSHOT_GALLERY_COLUMNS;
        M12_ScreenshotGallery_ClampSelection(&g);
        break;
    case 9:
        if (listed) g.viewer_open = 1;
        break;
    case 10: return 1;
    case 11:
        if (listed) g.delete_armed = 1;
        break;
    default: break;
    }
    return 0;
}

int M12_ScreenshotGallery_DeleteSelected(M12ScreenshotGallery *gallery) {
    if (!gallery || !has_list(gallery)) return -1;
    M12ScreenshotGallery &g = *gallery;
    if (g.selection < 0 || g.selection >= g.count) return -1;
    if (std::remove(g.entries[g.selection].path) != 0) return -1;
    remove_entry(&g, g.selection);
    if (g.count == 0) {
        g.viewer_open = 0;
        g.selection = 0;
        g.top = 0;
        return 0;
    }
    if (g.selection >= g.count) g.selection = g.count - 1;
    M12_ScreenshotGallery_ClampSelection(&g);
    return 0;
}

const M12ScreenshotEntry *M12_ScreenshotGallery_GetSelected(const M12ScreenshotGallery *gallery) {
    if (!gallery || !has_list(gallery)) return nullptr;
    if (gallery->selection < 0 || gallery->selection >= gallery->count) return nullptr;
    return &gallery->entries[gallery->selection];
}

void M12_ScreenshotGallery_Draw(const M12ScreenshotGallery *, uint8_t *) {}

int m12_screenshot_gallery_folder(const M12StartupMenu *menu, char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    const char *env = PLAT_getenv("GLIMMERAK_SCREENSHOTS_DIR");
    const char *folder = env && *env ? env : nullptr;
    // The settings' folder is the one the screenshot key writes into.
    if (!folder && menu && menu->screenshot_path[0]) folder = menu->screenshot_path;
    if (!folder) folder = M11_Screenshot_DefaultDir();
    const int n = std::snprintf(out, size, "%s", folder ? folder : "");
    return n > 0 && (size_t)n < size ? 1 : 0;
}

void m12_screenshot_gallery_refresh(M12StartupMenu *menu) {
    if (!menu) return;
    char folder[512];
    if (m12_screenshot_gallery_folder(menu, folder, sizeof folder)) {
        M12_ScreenshotGallery_Scan(&menu->screenshots, folder);
    } else {
        menu->screenshots = M12ScreenshotGallery{};
    }
}
