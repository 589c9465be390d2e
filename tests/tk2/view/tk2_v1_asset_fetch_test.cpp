// The graphics owner's image caches behind the viewport's providers: which
// slot each class of graphic index lands in, eviction, the lifetime of the
// images handed out, and the start-up picture fetch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/view/tk2_v1_asset_address.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_weather_gdat.h"

namespace {

// Runs the image fetches over small graphics files built in memory. Each test adds pictures to a
// Tk2GraphicsWriter, loads them through an Owner and fetches by graphic index or by category,
// index and sub. Pictures mostly hold one byte value of their own, so a pixel tells which picture
// came back, and equal pointers tell that two fetches share one cached image. Viewport images are
// borrowed from the cache and last at least until the next frame begins, while start-up pictures
// and object icons belong to the caller, who must free them.
std::vector<uint8_t> filled(int w, int h, uint8_t value) {
    return std::vector<uint8_t>((size_t)w * (size_t)h, value);
}

// An owner over a small graphics file the test lays out.
struct Owner {
    Tk2BootProfile profile{};
    // The byte buffer dies with this constructor, yet images are fetched later, so the loaded
    // owner cannot depend on it.
    explicit Owner(gktest::Tk2GraphicsWriter &w) {
        const std::vector<uint8_t> bytes = w.bytes();
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
    }
    ~Owner() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
    // A copy would hold the same graphics_owner, and both destructors would free it.
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;
    // Follows graphics_owner without a check, so each test first asserts that the load gave a
    // non-null owner.
    Tk2GraphicsCache *cache() const { return profile.graphics_owner->cache; }

    // The pixels are borrowed: the tests never free them and read them only while the Owner lives.
    struct Image {
        int result;
        const uint8_t *pixels;
        int32_t width, height, pitch;
    };
    Image fetch(Tk2GraphicIndex index) {
        // Starting from zero keeps a refused fetch readable. That the call itself clears its
        // outputs is tested separately, with junk starting values.
        Image r{};
        r.result = tk2_v1_boot_viewport_asset_fetch(&profile, index, &r.pixels, &r.width, &r.height,
                                                    &r.pitch);
        return r;
    }
};

TEST(Tk2AssetFetch, ClassesSlotsAndLimits) {
    gktest::Tk2GraphicsWriter w;
    w.add_image8(8, 0, 0, 4, 2, filled(4, 2, 10));   // scene material 0, floor
    w.add_image8(8, 0, 1, 4, 2, filled(4, 2, 11));   // and ceiling
    w.add_image8(8, 1, 64, 2, 2, filled(2, 2, 12));  // a wall sub past the cache
    w.add_image8(22, 3, 0, 3, 3, filled(3, 3, 20));  // portrait 3
    w.add_image8(22, 3, 1, 5, 5, filled(5, 5, 21));  // the same portrait, another sub
    Owner o(w);
    ASSERT_NE(o.profile.graphics_owner, nullptr);

    const Owner::Image floor = o.fetch(-1), ceiling = o.fetch(-2);
    ASSERT_EQ(floor.result, 0);
    ASSERT_EQ(ceiling.result, 0);
    EXPECT_EQ(floor.pixels[0], 10);
    EXPECT_EQ(ceiling.pixels[0], 11);
    EXPECT_EQ(floor.pitch, 4);
    // The short indices -1 and -2 and the builder's indices are different numbers for the same
    // pictures. Equal pointers show that both forms reach the same cached image.
    EXPECT_EQ(o.fetch(tk2_v1_viewport_scene_material_graphic_index(0, 0)).pixels, floor.pixels);
    EXPECT_EQ(o.fetch(tk2_v1_viewport_scene_material_graphic_index(0, 1)).pixels, ceiling.pixels);

    // The portrait slot goes by index alone: the first image loaded stays.
    const Owner::Image first = o.fetch(-(0x80000 + 0x300 + 0));
    const Owner::Image other = o.fetch(-(0x80000 + 0x300 + 1));
    ASSERT_EQ(first.result, 0);
    EXPECT_EQ(other.pixels, first.pixels);
    // Sub 1 is stored as 5 x 5, so a width of 3 proves the cached sub 0 came back.
    EXPECT_EQ(other.width, 3);

    struct Refused {
        const char *name;
        Tk2GraphicIndex index;
        // With 1 the address lookup succeeds and only the fetch refuses, because a class has fewer
        // cache slots than addresses or the file lacks the picture. Index -(256 + 64) is 8/1/64,
        // which the file does hold, so that refusal comes from the slot limit. The last row is
        // portrait 5, a valid slot with no picture.
        int has_address;
    } refused[] = {
        {"wall sub 64", -(256 + 64), 1},
        {"scene material 16", -(0xD00000 + 16 * 256), 1},
        {"weather of set 16", tk2_v1_viewport_weather_environment_graphic_index(16, 100), 1},
        {"portrait 8", -(0x80000 + 0x800), 1},
        {"small door sub 4", -(0xA0000 + 4), 1},
        {"row 21 at 0x10500", -0x10500, 1},
        {"between weather and the mid categories", -0xD0000, 1},
        {"category 12 sub 8", -0x408, 1},
        {"small door past 0x303", -0x304, 1},
        {"interface past 0x21F", -0x220, 1},
        {"no address", -0x205, 0},
        {"zero", 0, 0},
        {"positive", 5, 0},
        {"missing image", -(0x80000 + 0x500), 1},
    };
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.name);
        // The address lookup accepts null outputs, which makes it usable as a plain yes or no
        // test.
        EXPECT_EQ(tk2_v1_boot_viewport_asset_address(c.index, nullptr, nullptr, nullptr),
                  c.has_address);
        const Owner::Image r = o.fetch(c.index);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.pixels, nullptr);
        EXPECT_EQ(r.width, 0);
        EXPECT_EQ(r.pitch, 0);
    }

    // The junk pointer is never followed; it only has to differ from null so that the clearing
    // shows.
    const uint8_t *pixels = reinterpret_cast<const uint8_t *>(1);
    int32_t wd = 9, ht = 9, pitch = 9;
    EXPECT_EQ(tk2_v1_boot_viewport_asset_fetch(nullptr, -1, &pixels, &wd, &ht, &pitch), -1);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(wd, 0);
    // Index -1 loaded fine above, so the null width pointer alone causes this refusal.
    EXPECT_EQ(tk2_v1_boot_viewport_asset_fetch(&o.profile, -1, &pixels, nullptr, &ht, &pitch), -1);
}

TEST(Tk2AssetFetch, WeatherEvictsItsChosenSlot) {
    gktest::Tk2GraphicsWriter w;
    for (int set = 0; set < 10; ++set)
        w.add_image8(23, (uint8_t)set, 100, 2, 1, filled(2, 1, (uint8_t)(40 + set)));
    Owner o(w);
    ASSERT_NE(o.profile.graphics_owner, nullptr);
    // Nine different sets fill the nine slots, so the tenth fetch has to evict one.
    for (int set = 0; set < 9; ++set)
        ASSERT_EQ(o.fetch(tk2_v1_viewport_weather_environment_graphic_index(set, 100)).result, 0);
    for (int k = 0; k < 9; ++k) EXPECT_NE(o.cache()->weather[k].pixels, nullptr);

    const Tk2GraphicIndex tenth = tk2_v1_viewport_weather_environment_graphic_index(9, 100);
    const Owner::Image r = o.fetch(tenth);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.pixels[0], 49);
    // The slot to replace comes from set plus kind: (9 + 100) % 9 = 1. The slot's key is the full
    // graphic index.
    EXPECT_EQ(o.cache()->weather[(9 + 100) % 9].key, tenth);
    EXPECT_EQ(o.cache()->weather[(9 + 100) % 9].pixels, r.pixels);
    // An 8-bit weather image draws through the identity map, whose check
    // value is the weather layers' colour word; a kind without an image
    // has no colours.
    uint8_t map[16];
    uint32_t check = 7;
    EXPECT_EQ(tk2_v1_boot_viewport_asset_palette_fetch(&o.profile, tenth, map, &check), 0);
    EXPECT_EQ(check, tk2_v1_weather_environment_identity_palette_hash());
    EXPECT_EQ(map[15], 15);
    EXPECT_EQ(tk2_v1_boot_viewport_asset_palette_fetch(
                  &o.profile, tk2_v1_viewport_weather_environment_graphic_index(9, 101), map,
                  &check),
              -1);
    // A refusal reports colour word 0 instead of leaving the value from the call above.
    EXPECT_EQ(check, 0u);
}

// The door pass collects wall-button images and draws them later in the
// frame; more buttons than the eight slots must not leave it holding freed
// pixels.
TEST(Tk2AssetFetch, ImagesHandedOutOutliveEvictionUntilTheFrameEnds) {
    gktest::Tk2GraphicsWriter w;
    // Twelve pictures against eight slots force at least four evictions in a frame.
    for (int image = 0; image < 12; ++image)
        w.add_image8(9, 0, (uint8_t)image, 6, 4, filled(6, 4, (uint8_t)(100 + image)));
    Owner o(w);
    ASSERT_NE(o.profile.graphics_owner, nullptr);

    // The second frame starts with a full cache and pictures that were evicted earlier, which must
    // load again.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        tk2_v1_boot_graphics_frame_begin(o.profile.graphics_owner);
        // Declared inside the loop so that no pointer is carried over the next frame_begin, which
        // releases the evicted images.
        std::vector<Owner::Image> held;
        for (int image = 0; image < 12; ++image) {
            held.push_back(o.fetch(tk2_v1_viewport_wall_button_graphic_index(0, image)));
            ASSERT_EQ(held.back().result, 0);
        }
        for (int image = 0; image < 12; ++image) {
            const Owner::Image &r = held[(size_t)image];
            unsigned sum = 0;
            // Sums the whole picture, and only after all twelve fetches, so a reused or
            // overwritten buffer would show. Picture 3 must give 24 x 103 = 2472.
            for (int k = 0; k < r.width * r.height; ++k) sum += r.pixels[k];
            EXPECT_EQ(sum, 24u * (100u + (unsigned)image));
        }
    }
    tk2_v1_boot_graphics_frame_begin(o.profile.graphics_owner);
    // Evicted images wait in the retired list, and beginning a frame must empty it.
    EXPECT_EQ(o.cache()->retired_count, 0);
}

TEST(Tk2AssetFetch, StartUpPictures) {
    std::vector<uint8_t> title(64000);
    // The pattern makes neighbouring rows differ: row 0 starts with 0 and row 1 with 320 x 7 mod
    // 256 = 192. A wrong row offset would therefore fail the comparison.
    for (size_t k = 0; k < title.size(); ++k) title[k] = (uint8_t)(k * 7);
    gktest::Tk2GraphicsWriter raw;
    // This entry is added without a width or height, so the 320 x 200 checked below has to come
    // from the fetch.
    raw.add({5, 0, 7, 4}, title);
    raw.add_image8(5, 0, 1, 8, 2, filled(8, 2, 3));
    Owner o(raw);
    ASSERT_NE(o.profile.graphics_owner, nullptr);

    uint8_t *pixels = nullptr;
    int32_t wd = 0, ht = 0, pitch = 0;
    ASSERT_EQ(tk2_v1_boot_gdat_image_asset_fetch(&o.profile, 5, 0, 4, &pixels, &wd, &ht, &pitch),
              0);
    EXPECT_EQ(wd, 320);
    EXPECT_EQ(ht, 200);
    EXPECT_EQ(pitch, 320);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 64000), title);
    tk2_v1_boot_gdat_image_asset_free(pixels);

    // The menu picture is decoded once; every caller gets its own copy.
    uint8_t *a = nullptr, *b = nullptr;
    ASSERT_EQ(tk2_v1_boot_gdat_image_asset_fetch(&o.profile, 5, 0, 1, &a, &wd, &ht, &pitch), 0);
    ASSERT_EQ(tk2_v1_boot_gdat_image_asset_fetch(&o.profile, 5, 0, 1, &b, &wd, &ht, &pitch), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(wd, 8);
    EXPECT_EQ(b[15], 3);
    tk2_v1_boot_gdat_image_asset_free(a);
    tk2_v1_boot_gdat_image_asset_free(b);
    EXPECT_EQ(tk2_v1_boot_gdat_image_asset_fetch(&o.profile, 5, 0, 9, &a, &wd, &ht, &pitch), -1);
    // a still held the address freed above, so the failed fetch must null it, or a caller freeing
    // it on the way out would free it twice.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(tk2_v1_boot_gdat_image_asset_fetch(nullptr, 5, 0, 4, &a, &wd, &ht, &pitch), -1);

    gktest::Tk2GraphicsWriter tall;
    // The same 5/0/4 place as the title picture, but 240 rows high: it is in the file and is still
    // refused, with the outputs cleared.
    tall.add_image8(5, 0, 4, 320, 240, filled(320, 240, 1));
    Owner t(tall);
    ASSERT_NE(t.profile.graphics_owner, nullptr);
    pixels = reinterpret_cast<uint8_t *>(1);
    EXPECT_EQ(tk2_v1_boot_gdat_image_asset_fetch(&t.profile, 5, 0, 4, &pixels, &wd, &ht, &pitch),
              -1);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(wd, 0);
}

TEST(Tk2AssetFetch, EvidenceAndObjectIcons) {
    gktest::Tk2GraphicsWriter w;
    w.add_image8(22, 1, 0, 3, 2, {1, 2, 3, 4, 5, 6});
    w.add_image8(22, 2, 0, 3, 2, {1, 2, 3, 4, 5, 6});
    // Differs from the other two in its last pixel only, so the check value has to cover the
    // picture to its end. Portraits 1 and 2 are identical and must agree although their addresses
    // differ.
    w.add_image8(22, 3, 0, 3, 2, {1, 2, 3, 4, 5, 7});
    w.add_image8(16, 2, 3, 2, 2, filled(2, 2, 9));  // a record's icon, sub 3 only
    w.add_image8(21, 255, 0, 1, 1, filled(1, 1, 8));
    Owner o(w);
    ASSERT_NE(o.profile.graphics_owner, nullptr);

    Tk2AssetEvidence a{}, b{}, c{}, none{};
    // Evidence returns 1 for success and 0 for failure, unlike the fetches, which return 0 and -1.
    ASSERT_EQ(tk2_v1_boot_viewport_asset_evidence(&o.profile, -(0x80000 + 0x100), &a), 1);
    ASSERT_EQ(tk2_v1_boot_viewport_asset_evidence(&o.profile, -(0x80000 + 0x200), &b), 1);
    ASSERT_EQ(tk2_v1_boot_viewport_asset_evidence(&o.profile, -(0x80000 + 0x300), &c), 1);
    EXPECT_EQ(a.category, 22);
    EXPECT_EQ(a.gdat_index, 1);
    EXPECT_GT(a.raw_bytes, 6);
    EXPECT_EQ(a.decoded_pixels, 6);
    EXPECT_EQ(a.pitch, 3);
    EXPECT_EQ(a.decoded_check, b.decoded_check);
    EXPECT_NE(a.decoded_check, c.decoded_check);
    EXPECT_NE(a.raw_check, 0u);
    // An index with an address but no image keeps the address it found.
    EXPECT_EQ(tk2_v1_boot_viewport_asset_evidence(&o.profile, -(0x80000 + 0x400), &none), 0);
    EXPECT_EQ(none.category, 22);
    EXPECT_EQ(none.gdat_index, 4);
    EXPECT_EQ(none.raw_bytes, 0);
    EXPECT_EQ(tk2_v1_boot_viewport_asset_evidence(&o.profile, 3, &none), 0);
    EXPECT_EQ(tk2_v1_boot_viewport_asset_evidence(nullptr, -1, &none), 0);

    struct Icon {
        const char *name;
        // The database number sits above the low 24 bits and the index below: 0x05000002 is
        // database 5, index 2, found as category 16, index 2, sub 3. The index must fit in a byte,
        // so 255 works and 256 is refused. 0x15000002 differs from the first row only in a higher
        // bit and is refused too.
        uint32_t handle;
        int result, width;
    } icons[] = {
        {"database 5 takes the first sub that decodes", 0x05000002u, 0, 2},
        {"database 10 is category 21", 0x0A0000FFu, 0, 1},
        {"index 256", 0x05000100u, -1, 0},
        {"database 8", 0x08000002u, -1, 0},
        {"top bits set", 0x15000002u, -1, 0},
        {"zero handle", 0, -1, 0},
        {"no image", 0x06000002u, -1, 0},
    };
    for (const Icon &k : icons) {
        SCOPED_TRACE(k.name);
        uint8_t *pixels = nullptr;
        // Starting at 7 shows that a refusal writes zeros, since width 0 is expected there.
        int32_t wd = 7, ht = 7, pitch = 7;
        EXPECT_EQ(
            tk2_v1_boot_object_icon_asset_fetch(&o.profile, k.handle, &pixels, &wd, &ht, &pitch),
            k.result);
        EXPECT_EQ(wd, k.width);
        EXPECT_EQ(pitch, k.width);
        EXPECT_EQ(pixels != nullptr, k.result == 0);
        // Runs for the refused rows too, so the free function has to accept null.
        tk2_v1_boot_object_icon_asset_free(pixels);
    }
}

}  // namespace
