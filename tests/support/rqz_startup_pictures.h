// Title B's start-up pictures for tests: a PC-style graphics file holding
// graphics 1-5, 17 and 40 (title, door leaves, entrance, credits and the
// first HUD frame's two pictures) as byte-command IMG3 items, each picture
// plain colours so that a test sees at once which picture went where.
//
//   gktest::RqzStartupPictures pictures;            // the default set
//   pictures.set(5, gktest::rqz_filled(320, 200, 0)); // an empty credits
//   gktest::write_file(path, pictures.graphics_file_text());
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace gktest {

struct RqzPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width x height colour indices
};

RqzPicture rqz_filled(int width, int height, uint8_t colour);
// 320 x `height`: logo rows 0-79 in colour 1, subtitle rows 80-136 in 2,
// presents rows 137-152 in 3, anything below in 0.
RqzPicture rqz_title_picture(int height = 153);

// An IMG3 item in the byte-command form: big-endian width and height, then
// runs of one to three bytes.
std::vector<uint8_t> rqz_byte_command_item(int width, int height, const std::vector<uint8_t> &pixels);

struct RqzStartupPictures {
    // Title (1), left leaf 105 x 161 in colour 4 (2), right leaf 128 x 161
    // in 5 (3), entrance in 6 (4), credits in 7 (5), dungeon view 224 x 136
    // in 8 (17), panel 144 x 73 in 9 (40).
    RqzStartupPictures();
    std::map<int, RqzPicture> pictures;
    // The signed little-endian graphics file of 41 items, every picture
    // stored plainly.
    std::vector<uint8_t> graphics_file() const;
    std::string graphics_file_text() const;
    // The Atari ST form: a big-endian index of 41 items, each picture in
    // the legacy picture code (runs of a 16-bit count), stored plainly.
    std::vector<uint8_t> atari_st_graphics_file() const;
};

}  // namespace gktest

struct RqzV1BootProfile;
struct RqzV1StartupAssetSession;

namespace gktest {

// A boot profile of an edition read through the PC-style path (variant 5),
// bound to the pictures written into its own temporary folder, and the
// start-up asset session opened from it. Both are released with the
// fixture.
class RqzStartupSessionFixture {
public:
    RqzStartupSessionFixture();
    ~RqzStartupSessionFixture();
    RqzStartupSessionFixture(const RqzStartupSessionFixture &) = delete;
    RqzStartupSessionFixture &operator=(const RqzStartupSessionFixture &) = delete;
    // 1 when the session opened (it is zeroed otherwise). Variants 3 and 4
    // read the Atari ST form of the file, the others the PC-style form.
    int open(const RqzStartupPictures &pictures, int variant = 5);
    RqzV1BootProfile *profile() { return profile_; }
    RqzV1StartupAssetSession *session() { return session_; }

private:
    TempDir dir_;
    RqzV1BootProfile *profile_ = nullptr;
    RqzV1StartupAssetSession *session_ = nullptr;
};

}  // namespace gktest
