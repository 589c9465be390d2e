#include "shared/video/screenshot_m11.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "platform/platform_core.h"
#include "shared/video/render_m11.h"

namespace {

int32_t s_modeActive = 0;
char s_default_dir[M11_SCREENSHOT_PATH_MAX];
uint8_t s_grey_ramp[256 * 3];
bool s_grey_ramp_built = false;
// The current-frame capture's copies: the framebuffer may change under a
// later present, so the capture works from its own.
uint8_t s_frame_copy[M11_FRAMEBUFFER_SIZE];
uint8_t s_frame_palette[256 * 3];

const uint8_t *grey_ramp() {
    if (!s_grey_ramp_built) {
        for (int i = 0; i < 256; ++i) {
            s_grey_ramp[i * 3 + 0] = s_grey_ramp[i * 3 + 1] = s_grey_ramp[i * 3 + 2] = (uint8_t)i;
        }
        s_grey_ramp_built = true;
    }
    return s_grey_ramp;
}

void copy_path_out(char *out, size_t size, const char *path) {
    if (!out || size == 0) return;
    std::snprintf(out, size, "%s", path);
}

// Where the pixels of one capture come from. Rows beyond the source's own
// (the black bands of a 320x180 picture) are written as zeros.
struct PixelSource {
    const uint8_t *indexed;  // with palette
    const uint8_t *palette;
    const uint8_t *rgba;
    int src_width;
    int src_height;
    int row_offset;  // destination row of source row 0
};

void fill_row(const PixelSource &src, int dst_row, uint8_t *row, uint32_t row_size) {
    std::memset(row, 0, row_size);
    const int y = dst_row - src.row_offset;
    if (y < 0 || y >= src.src_height) return;
    const size_t base = (size_t)y * (size_t)src.src_width;
    for (int x = 0; x < src.src_width; ++x) {
        uint8_t *out = row + (size_t)x * 3;
        if (src.indexed) {
            const uint8_t *rgb = src.palette + (size_t)src.indexed[base + (size_t)x] * 3;
            out[0] = rgb[2];
            out[1] = rgb[1];
            out[2] = rgb[0];
        } else {
            const uint8_t *p = src.rgba + (base + (size_t)x) * 4;
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
}

// The folder a capture writes into: the given one (created with its
// parents), else the default one. 0 when a given folder cannot be made.
bool resolve_folder(const char *folder, char *out, size_t size) {
    if (folder && *folder) {
        if (std::strlen(folder) >= size) return false;
        std::snprintf(out, size, "%s", folder);
        return ensure_dir_tree(out) == 1;
    }
    std::snprintf(out, size, "%s", M11_Screenshot_DefaultDir());
    return true;
}

// Writes the whole file under "<path>.tmp" and renames it over the final
// name; any failure removes the temporary file.
int write_bmp(const char *folder, const char *stem, int width, int height,
              const PixelSource &src, char *path_out, size_t path_size) {
    const uint32_t row_size = m11_screenshot_row_size(width);
    const uint64_t image_size = (uint64_t)row_size * (uint64_t)height;
    // The header's size fields are 32 bits wide.
    if (image_size + M11_SCREENSHOT_BMP_HEADER_SIZE > 0xFFFFFFFFull) return 0;
    char dir[M11_SCREENSHOT_PATH_MAX];
    if (!resolve_folder(folder, dir, sizeof dir)) return 0;
    char path[M11_SCREENSHOT_CANDIDATE_MAX];
    if (!build_capture_path(path, dir, stem)) return 0;
    char tmp[M11_SCREENSHOT_CANDIDATE_MAX + 8];
    std::snprintf(tmp, sizeof tmp, "%s.tmp", path);

    FILE *f = std::fopen(tmp, "wb");
    if (!f) return 0;
    uint8_t header[M11_SCREENSHOT_BMP_HEADER_SIZE] = {};
    header[0] = 'B';
    header[1] = 'M';
    gk_put_le32(header + 2, (uint32_t)(image_size + M11_SCREENSHOT_BMP_HEADER_SIZE));
    gk_put_le32(header + 10, M11_SCREENSHOT_BMP_HEADER_SIZE);
    gk_put_le32(header + 14, 40);
    gk_put_le32(header + 18, (uint32_t)width);
    // Negative: rows are stored top row first.
    gk_put_le32(header + 22, (uint32_t)(-(int64_t)height));
    gk_put_le16(header + 26, 1);
    gk_put_le16(header + 28, 24);
    gk_put_le32(header + 34, (uint32_t)image_size);
    gk_put_le32(header + 38, 2835);
    gk_put_le32(header + 42, 2835);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    uint8_t *row = ok ? static_cast<uint8_t *>(std::malloc(row_size)) : nullptr;
    ok = ok && row != nullptr;
    for (int y = 0; ok && y < height; ++y) {
        fill_row(src, y, row, row_size);
        ok = std::fwrite(row, 1, row_size, f) == row_size;
    }
    std::free(row);
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || !FSP_ReplaceFile(tmp, path)) {
        std::remove(tmp);
        return 0;
    }
    copy_path_out(path_out, path_size, path);
    return 1;
}

}  // namespace

uint32_t m11_screenshot_row_size(int width) {
    if (width <= 0) return 0;
    return (((uint32_t)width * 3u) + 3u) & ~3u;
}

int ensure_dir_tree(const char *path) {
    if (!path || !*path) return 0;
    const size_t len = std::strlen(path);
    if (len >= M11_SCREENSHOT_PATH_MAX) return 0;
    char prefix[M11_SCREENSHOT_PATH_MAX];
    for (size_t i = 1; i < len; ++i) {
        if (path[i] != '/') continue;
        std::memcpy(prefix, path, i);
        prefix[i] = '\0';
        if (::mkdir(prefix, 0755) != 0 && errno != EEXIST && !FSP_DirExists(prefix)) return 0;
    }
    if (::mkdir(path, 0755) == 0) return 1;
    return FSP_DirExists(path) ? 1 : 0;
}

int build_capture_path(char *out, const char *folder, const char *stem) {
    if (!out || !folder || !stem) return 0;
    out[0] = '\0';
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local) || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) {
        std::snprintf(stamp, sizeof stamp, "unknown");
    }
    int n = std::snprintf(out, M11_SCREENSHOT_CANDIDATE_MAX, "%s/%s-%s.bmp", folder, stem, stamp);
    if (n < 0 || n >= M11_SCREENSHOT_CANDIDATE_MAX) {
        out[0] = '\0';
        return 0;
    }
    if (!FSP_PathExists(out)) return 1;
    for (unsigned i = 1; i <= M11_SCREENSHOT_MAX_SUFFIX; ++i) {
        n = std::snprintf(out, M11_SCREENSHOT_CANDIDATE_MAX, "%s/%s-%s-%u.bmp", folder, stem, stamp, i);
        if (n < 0 || n >= M11_SCREENSHOT_CANDIDATE_MAX) break;
        if (!FSP_PathExists(out)) return 1;
    }
    out[0] = '\0';
    return 0;
}

const char *M11_Screenshot_DefaultDir(void) {
    char base[M11_SCREENSHOT_PATH_MAX];
    // Failures show when the file cannot be opened.
    if (FSP_GetUserHiddenDirOrLocal(base, sizeof base, nullptr)) FSP_CreateDirectory(base);
    if (FSP_GetUserHiddenDirOrLocal(s_default_dir, sizeof s_default_dir, "screenshots")) {
        FSP_CreateDirectory(s_default_dir);
    }
    return s_default_dir;
}

void M11_Screenshot_ToggleMode(void) { s_modeActive = s_modeActive ? 0 : 1; }
int M11_Screenshot_IsModeActive(void) { return s_modeActive; }
void M11_Screenshot_ExitMode(void) { s_modeActive = 0; }

int M11_Screenshot_Capture(const uint8_t *pixels, int width, int height, const uint8_t *palette,
                           const char *folder, char *path_out, size_t path_size) {
    if (!pixels || width <= 0 || height <= 0) return 0;
    PixelSource src{};
    src.indexed = pixels;
    src.palette = palette ? palette : grey_ramp();
    src.src_width = width;
    src.src_height = height;
    return write_bmp(folder, "glimmerak", width, height, src, path_out, path_size);
}

int M11_Screenshot_CaptureCurrent(const char *folder, char *path_out, size_t path_size) {
    if (!M11_Render_IsInitialized()) return 0;
    const uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb) return 0;
    std::memcpy(s_frame_copy, fb, sizeof s_frame_copy);
    // Every one of the 256 values through the renderer's own lookup, so a
    // value carrying its light level in the high four bits is written at
    // that level, as the screen shows it. (The original reduced every value
    // to its low four bits at the current level, so dimmed pixels came out
    // brighter than on screen.)
    for (int v = 0; v < 256; ++v) m11_render_palette_color((uint8_t)v, s_frame_palette + v * 3);
    return M11_Screenshot_Capture(s_frame_copy, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT,
                                  s_frame_palette, folder, path_out, path_size);
}

int M11_Screenshot_CapturePresentedRGBA(const char *folder, char *path_out, size_t path_size) {
    int w = 0, h = 0;
    const uint8_t *rgba = M11_Render_GetPresentedRGBA(&w, &h);
    if (!rgba || w <= 0 || h <= 0) return 0;
    PixelSource src{};
    src.rgba = rgba;
    src.src_width = w;
    src.src_height = h;
    int out_h = h;
    // A 16:9 cut of the game picture keeps the game's own 320x200 frame.
    if (w == 320 && h == 180) {
        out_h = 200;
        src.row_offset = 10;
    }
    return write_bmp(folder, "glimmerak-presented", w, out_h, src, path_out, path_size);
}

int M11_Screenshot_CaptureRGBA(const uint8_t *rgba, int width, int height, const char *folder,
                               char *path_out, size_t path_size) {
    if (!rgba || width <= 0 || height <= 0) return 0;
    PixelSource src{};
    src.rgba = rgba;
    src.src_width = width;
    src.src_height = height;
    return write_bmp(folder, "glimmerak", width, height, src, path_out, path_size);
}
