/*
 * Makes flat-colour pictures, encodes them as a graphics file in one of two forms and opens a
 * start-up asset session on the result. Both forms give a picture a big-endian width and height
 * followed by colour runs that may cross row ends; they differ in the run commands and in the file
 * around them. The fixture picks the form by variant, writes the file and points a new boot
 * profile at it before the session opens.
 */
#include "support/rqz_startup_pictures.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "support/graphics_dat_builder.h"
#include "support/rqz_atari_edition.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "support/test_support.h"

namespace gktest {

RqzPicture rqz_filled(int width, int height, uint8_t colour) {
    return RqzPicture{width, height, std::vector<uint8_t>((size_t)width * height, colour)};
}

RqzPicture rqz_title_picture(int height) {
    RqzPicture p = rqz_filled(320, height, 0);
    // A short picture is simply cut off: height 100 gives rows 0-79 in colour 1 and rows 80-99 in
    // colour 2.
    for (int y = 0; y < 153 && y < height; ++y)
        std::fill_n(p.pixels.begin() + (std::ptrdiff_t)y * 320, 320, (uint8_t)(y < 80 ? 1 : y < 137 ? 2 : 3));
    return p;
}

// Each run takes the shortest command that holds its length less one. In colour 4, 8 pixels become
// 74, 256 become 84 FF, and the 16,905 of a 105 x 161 leaf become C4 42 08 (hex).
std::vector<uint8_t> rqz_byte_command_item(int width, int height, const std::vector<uint8_t> &pixels) {
    std::vector<uint8_t> out{(uint8_t)(width >> 8), (uint8_t)width, (uint8_t)(height >> 8), (uint8_t)height};
    size_t i = 0;
    while (i < pixels.size()) {
        const uint8_t c = pixels[i] & 15;
        // A run stops at 65,536 pixels, as its length less one must fit 16 bits. Whole bytes are
        // compared though four bits are written, so 1 next to 17 makes two runs of colour 1.
        size_t run = 1;
        while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 65536) ++run;
        // Up to 8 pixels, the length less one fits bits 4-6 and leaves bit 7 clear, which tells
        // this form from the 0x80 and 0xC0 commands.
        if (run <= 8) {
            out.push_back((uint8_t)((run - 1) << 4 | c));
        } else if (run - 1 < 256) {
            out.push_back((uint8_t)(0x80 | c));
            out.push_back((uint8_t)(run - 1));
        } else {
            out.push_back((uint8_t)(0xC0 | c));
            out.push_back((uint8_t)((run - 1) >> 8));
            out.push_back((uint8_t)(run - 1));
        }
        i += run;
    }
    return out;
}

RqzStartupPictures::RqzStartupPictures() {
    pictures[1] = rqz_title_picture();
    pictures[2] = rqz_filled(105, 161, 4);
    pictures[3] = rqz_filled(128, 161, 5);
    pictures[4] = rqz_filled(320, 200, 6);
    pictures[5] = rqz_filled(320, 200, 7);
    pictures[17] = rqz_filled(224, 136, 8);
    pictures[40] = rqz_filled(144, 73, 9);
}

std::vector<uint8_t> RqzStartupPictures::graphics_file() const {
    // Items run from 0 to 40, so 40 is the highest key `pictures` may hold.
    GraphicsDatBuilder builder(41);
    for (const auto &[graphic, p] : pictures) {
        GraphicsItem item;
        item.stored = rqz_byte_command_item(p.width, p.height, p.pixels);
        // Equal sizes mark the item as not packed further. A plain 320 x 200 picture takes 7 bytes
        // here: four of size and one three-byte run.
        item.expanded = (uint16_t)item.stored.size();
        item.width = (uint16_t)p.width;
        item.height = (uint16_t)p.height;
        builder.set(graphic, item);
    }
    return builder.build();
}

std::vector<uint8_t> RqzStartupPictures::atari_st_graphics_file() const {
    std::vector<RqzAtariItem> items(41);
    // Graphics without a picture keep these eight zero bytes; the others have them replaced below.
    for (auto &item : items) item.bytes.assign(8, 0);
    for (const auto &[graphic, p] : pictures) {
        std::vector<uint8_t> &out = items[(size_t)graphic].bytes;
        out = {(uint8_t)(p.width >> 8), (uint8_t)p.width, (uint8_t)(p.height >> 8), (uint8_t)p.height};
        size_t i = 0;
        // Unlike the PC-style coder, even a single pixel takes the three-byte command: colour 5
        // once is C5 00 00.
        while (i < p.pixels.size()) {
            size_t run = 1;
            while (i + run < p.pixels.size() && p.pixels[i + run] == p.pixels[i] && run < 65536) ++run;
            // Command 12: the next four nibbles plus one pixels of the colour.
            out.push_back((uint8_t)(0xC0 | (p.pixels[i] & 15)));
            out.push_back((uint8_t)((run - 1) >> 8));
            out.push_back((uint8_t)(run - 1));
            i += run;
        }
    }
    return rqz_atari_graphics_file(items);
}

std::string RqzStartupPictures::graphics_file_text() const {
    const std::vector<uint8_t> bytes = graphics_file();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace gktest

namespace gktest {

RqzStartupSessionFixture::RqzStartupSessionFixture() {
    // Zeroed because open() releases the session before its first use as well as before later
    // ones.
    session_ = static_cast<RqzV1StartupAssetSession *>(std::calloc(1, sizeof(RqzV1StartupAssetSession)));
}

RqzStartupSessionFixture::~RqzStartupSessionFixture() {
    if (session_) rqz_v1_boot_startup_runtime_asset_session_release_pc34(session_);
    std::free(session_);
    rqz_v1_boot_profile_free(profile_);
}

// May be called again: the old profile is freed and the old session released first. A failed write
// returns 0 before either is touched.
int RqzStartupSessionFixture::open(const RqzStartupPictures &pictures, int variant) {
    const std::string path = dir_.file("GRAPHICS.DAT");
    const bool atari = variant == 3 || variant == 4;
    const std::vector<uint8_t> bytes = atari ? pictures.atari_st_graphics_file() : pictures.graphics_file();
    if (!write_file(path, std::string(bytes.begin(), bytes.end()))) return 0;
    rqz_v1_boot_profile_free(profile_);
    profile_ = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    if (!profile_) return 0;
    rqz_v1_boot_profile_init(profile_, dir_.path().c_str());
    // The path, variant and found flags are set after init, which could otherwise overwrite them,
    // and before resolve, which is handed the profile alone.
    std::snprintf(profile_->graphics_path, sizeof profile_->graphics_path, "%s", path.c_str());
    profile_->variant = variant;
    profile_->assets_ready = profile_->graphics_found = 1;
    rqz_v1_boot_startup_assets_resolve_pc34(profile_);
    rqz_v1_boot_startup_runtime_asset_session_release_pc34(session_);
    return rqz_v1_boot_startup_runtime_asset_session_open_pc34(profile_, session_);
}

}  // namespace gktest
