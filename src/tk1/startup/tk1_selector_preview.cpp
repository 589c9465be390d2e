/*
 * Gets the dungeon view out of a selector program and draws the frames in which two doors slide
 * open over it. Extract reads the file and checks its digest, then passes it to Decode, which
 * unpacks the program, finds the one matching picture and widens it to a byte per pixel. Compose
 * takes that view with the entrance and door pictures and writes a whole screen for one door step.
 */
#include "tk1/startup/tk1_selector_preview.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/formats/tk1_img3.h"
#include "shared/formats/v1_lzexe.h"

namespace {

constexpr size_t k_min_image = 7673;           // the header and the longest picture after it
constexpr size_t k_packed_view = 224 * 136 / 2;  // two pixels a byte
constexpr int32_t k_area_width = 233, k_area_height = 161, k_area_top = 33;
constexpr int32_t k_screen_width = 320, k_screen_height = 200;

void clear(uint8_t **view, size_t *view_size) {
    if (view) *view = nullptr;
    if (view_size) *view_size = 0;
}

}  // namespace

// On success the caller owns the view and must release it with free. The outputs are cleared
// first, so a failure leaves null and 0.
int TK1_V1_Selector_ExtractDungeonViewPc34(const char *path, uint8_t **view, size_t *view_size) {
    clear(view, view_size);
    if (!path || !*path || !view || !view_size) return 0;
    uint8_t *program = nullptr;
    size_t size = 0;
    if (!asset_read_virtual_path_alloc(path, &program, &size)) return 0;
    char md5[33] = {0};
    // The cheap size test comes first, so a file of another length is never hashed.
    const bool own = size == TK1_SELECTOR_PROGRAM_SIZE && asset_memory_md5_hex(program, size, md5) &&
                     std::strcmp(md5, M12_Catalogue_Digests()->tk1_pc34_selector_md5) == 0;
    const int decoded = own ? TK1_V1_Selector_DecodeDungeonViewPc34(program, size, view, view_size) : 0;
    // The decoded view has a buffer of its own, so the program can go whatever the result.
    std::free(program);
    return decoded;
}

int TK1_V1_Selector_DecodeDungeonViewPc34(const uint8_t *program, size_t size, uint8_t **view, size_t *view_size) {
    clear(view, view_size);
    // Called directly, this checks only the size; the digest is compared in Extract.
    if (!program || size != TK1_SELECTOR_PROGRAM_SIZE || !view || !view_size) return 0;
    uint8_t *image = nullptr;
    size_t image_size = 0;
    if (!V1_LZEXE_UnpackLoadModule091(program, size, &image, &image_size)) return 0;
    int result = 0;
    uint8_t *packed = nullptr;
    uint8_t *pixels = nullptr;
    size_t found = 0, count = 0;
    if (image_size >= k_min_image) {
        static const uint8_t k_header[4] = {0xE0, 0x00, 0x88, 0x00};
        // Offsets are tried only where a longest picture still fits behind the header. The scan
        // goes on after a match, because a second one would make the choice uncertain.
        for (size_t at = 0; at + k_min_image + 1 <= image_size; ++at) {
            if (std::memcmp(image + at, k_header, sizeof k_header) == 0) {
                found = at;
                ++count;
            }
        }
    }
    if (count == 1) {
        packed = static_cast<uint8_t *>(std::calloc(1, k_packed_view));
        pixels = static_cast<uint8_t *>(std::malloc(TK1_SELECTOR_VIEW_SIZE));
        if (packed && pixels &&
            IMG3_Compat_ExpandFromSource(image + found, image_size - found, packed, k_packed_view) == 1) {
            for (size_t i = 0; i < k_packed_view; ++i) {
                // The high half of each byte is the left pixel: 0x3A becomes 3 and 10.
                pixels[2 * i] = (uint8_t)(packed[i] >> 4);
                pixels[2 * i + 1] = (uint8_t)(packed[i] & 0x0F);
            }
            *view = pixels;
            *view_size = TK1_SELECTOR_VIEW_SIZE;
            // The buffer now belongs to the caller; clearing the pointer keeps the shared cleanup
            // below from freeing it.
            pixels = nullptr;
            result = 1;
        }
    }
    std::free(pixels);
    std::free(packed);
    std::free(image);
    return result;
}

int TK1_V1_Selector_ComposeFramePc34(const uint8_t *entrance, int32_t entrance_width, int32_t entrance_height,
                                     const uint8_t *left_door, int32_t left_width, int32_t left_height,
                                     const uint8_t *right_door, int32_t right_width, int32_t right_height,
                                     const uint8_t *view, int32_t view_width, int32_t view_height, int32_t step,
                                     uint8_t *out, size_t out_size) {
    if (!entrance || !left_door || !right_door || !view || !out) return 0;
    if (entrance_width != k_screen_width || entrance_height != k_screen_height) return 0;
    // Taller doors are fine, but every one of the 161 rows is read from both, so shorter ones are
    // refused.
    if (left_width <= 0 || right_width <= 0 || left_height < k_area_height || right_height < k_area_height) return 0;
    if (view_width != (int32_t)TK1_SELECTOR_VIEW_WIDTH || view_height != (int32_t)TK1_SELECTOR_VIEW_HEIGHT) return 0;
    if (step < 0 || step > (int32_t)TK1_SELECTOR_DOOR_STEPS) return 0;
    if (out_size < (size_t)k_screen_width * k_screen_height) return 0;

    // The first array holds the scene as seen with the doors gone, the second the same scene with
    // the doors laid on top.
    uint8_t a[k_area_height][k_area_width];
    uint8_t b[k_area_height][k_area_width];
    std::memcpy(out, entrance, (size_t)k_screen_width * k_screen_height);
    for (int32_t y = 0; y < k_area_height; ++y) {
        std::memcpy(a[y], out + (size_t)(y + k_area_top) * k_screen_width, k_area_width);
        // The view covers the top left of the area; the entrance picture stays to its right and
        // below it.
        if (y < view_height) std::memcpy(a[y], view + (size_t)y * view_width, (size_t)view_width);
    }
    std::memcpy(b, a, sizeof b);
    // Each step moves both doors by four pixels, so step 5 shifts them by 20.
    const int32_t shift = 4 * step;
    if (shift < left_width) {
        // The left door slides out to the left.
        int32_t n = left_width - shift;
        // A door 105 wide at shift 20 shows its columns 20 to 104, drawn from column 0.
        if (n > k_area_width) n = k_area_width;
        for (int32_t y = 0; y < k_area_height; ++y) {
            std::memcpy(b[y], left_door + (size_t)y * left_width + shift, (size_t)n);
        }
    }
    if (shift < right_width && shift <= 127) {
        // The right door slides out to the right, cut at the area's edge.
        int32_t n = right_width - shift;
        // The right door starts at column 105 + shift, and 105 + 128 is the area's width of 233.
        // At shift 40 it starts at 145 and has at most 88 columns.
        if (n > 128 - shift) n = 128 - shift;
        for (int32_t y = 0; y < k_area_height; ++y) {
            std::memcpy(b[y] + 105 + shift, right_door + (size_t)y * right_width, (size_t)n);
        }
    }
    if (step > 0 && shift <= right_width) {
        // The gap between the doors is taken again from the scene: at shift 20 it runs from column
        // 85 up to 125. This also removes any part of a wide left door that reaches into it.
        int32_t from = 105 - shift;
        if (from < 0) from = 0;
        int32_t to = shift > 128 ? k_area_width : 105 + shift;
        if (to > k_area_width) to = k_area_width;
        for (int32_t y = 0; y < k_area_height; ++y) std::memcpy(b[y] + from, a[y] + from, (size_t)(to - from));
    }
    for (int32_t y = 0; y < k_area_height; ++y) {
        std::memcpy(out + (size_t)(y + k_area_top) * k_screen_width, b[y], k_area_width);
    }
    return 1;
}
