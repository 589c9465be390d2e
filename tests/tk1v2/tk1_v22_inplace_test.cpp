#include "tk1v2/tk1_v22_inplace.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "shared/video/presentation_modes_m11.h"
#include "support/test_support.h"
#include "support/tk1_art_pack.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/tk1_v22_receipt.h"
#include "tk1v2/tk1_v22_shapes.h"

namespace {

using gktest::fnv1a32;

std::string le32(uint32_t v) {
    return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)};
}

struct Entry {
    uint32_t category_hash = 0;
    uint32_t id_hash = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t byte_size = 0;
    uint32_t offset = 0;  // as the layout counts it
};

// A cache file: header, table (40- or 32-byte entries), then `data`.
std::string cache_file(const std::vector<Entry> &entries, size_t layout, const std::string &data,
                       uint32_t version = 1, int64_t count = -1) {
    std::string f = std::string("GKV22C\0\0", 8) + le32(version) +
                    le32(count < 0 ? (uint32_t)entries.size() : (uint32_t)count) +
                    std::string(16, '\0');
    for (const Entry &e : entries) {
        if (layout == 40) f += le32(0xDEADBEEF);
        f += le32(e.category_hash) + le32(e.id_hash) + le32(e.width) + le32(e.height) +
             le32(e.byte_size) + le32(e.offset);
        f += std::string(layout == 40 ? 12 : 8, '\0');
    }
    return f + data;
}

std::string pixels(const std::vector<uint32_t> &values) {
    std::string s;
    for (uint32_t v : values) s += le32(v);
    return s;
}

int32_t parse(const std::string &file, const std::vector<M11V22CacheKey> &keys,
              std::vector<M11V22CacheBitmap> *out = nullptr) {
    std::vector<M11V22CacheBitmap> bitmaps(256);
    const int32_t n =
        m11_v22_inplace_parse_cache(reinterpret_cast<const uint8_t *>(file.data()), file.size(),
                                    keys.data(), (int32_t)keys.size(), bitmaps.data(), 256);
    if (out) out->assign(bitmaps.begin(), bitmaps.begin() + n);
    return n;
}

const uint32_t kFloor = fnv1a32("floor_shapes");
const uint32_t kPlain = fnv1a32("floor_plain_hero_01");

}  // namespace

TEST(Tk1V22InplaceCache, EntriesAreCheckedOneByOne) {
    const std::string px = pixels({1, 2, 3, 4});  // 2 x 2
    const uint32_t data = 32 + 6 * 32;            // 32-byte layout: offsets from the file start
    std::vector<Entry> entries = {
        {kFloor, kPlain, 2, 2, 16, data},           // good
        {kFloor, kPlain, 4097, 1, 16, data},        // too wide
        {kFloor, kPlain, 2, 2, 16, data + 8},       // data past the end
        {kFloor, kPlain, 2, 2, 12, data},           // fewer bytes than 2 x 2 pixels
        {0, kPlain, 2, 2, 16, data},                // no category hash
        {kFloor, kPlain, 1, 1, 0xFFFFFFF0u, data},  // offset + size beyond 32 bits
    };
    // The bitmaps point into the file's bytes, so the file outlives them.
    const std::string narrow_file = cache_file(entries, 32, px);
    std::vector<M11V22CacheBitmap> got;
    ASSERT_EQ(parse(narrow_file, {}, &got), 1);
    EXPECT_EQ(got[0].width, 2u);
    EXPECT_EQ(got[0].data_offset, data);
    EXPECT_EQ(got[0].pixels[4], 2);

    // The 40-byte layout takes the manifest's keys in order and counts its
    // offsets from the end of the table.
    std::vector<Entry> wide = {{0, 0, 2, 2, 16, 0}, {0, 0, 1, 1, 4, 4}, {7, 8, 1, 1, 4, 8}};
    const std::vector<M11V22CacheKey> keys = {{kFloor, kPlain}, {5, 6}};
    const std::string wide_file = cache_file(wide, 40, px);
    ASSERT_EQ(parse(wide_file, keys, &got), 3);
    EXPECT_EQ(got[0].category_hash, kFloor);
    EXPECT_EQ(got[0].data_offset, 32u + 3 * 40);
    EXPECT_EQ(got[1].id_hash, 6u);
    EXPECT_EQ(got[2].category_hash, 7u);  // beyond the keys: its own hashes
    EXPECT_EQ(got[2].pixels[0], 3);
}

TEST(Tk1V22InplaceCache, WholeFileRefusals) {
    const std::string px = pixels({1});
    const Entry one = {kFloor, kPlain, 1, 1, 4, 32 + 32};
    struct Case {
        const char *name;
        std::string file;
    };
    const Case cases[] = {
        {"300 entries", cache_file({one}, 32, px, 1, 300)},
        {"version 2", cache_file({one}, 32, px, 2)},
        {"bad magic", "GKV22D" + cache_file({one}, 32, px).substr(6)},
        {"table past the end", cache_file({one}, 32, px, 1, 3)},
        {"short", std::string("GKV22C\0\0", 8) + le32(1) + le32(0)},
        {"no entries", cache_file({}, 32, "")},
    };
    for (const Case &c : cases) EXPECT_EQ(parse(c.file, {}), 0) << c.name;
    EXPECT_EQ(parse(cache_file({one}, 32, px), {}), 1);
}

namespace {

// A finished, reviewed pack with a cache file beside it, title A in V2.2,
// and the shape cache holding a floor straight ahead, a pit to its left and
// a teleporter field two squares ahead.
class Tk1V22Inplace : public ::testing::Test {
protected:
    void SetUp() override {
        tk1_v2_presentation_mode_set_modern_pack_available(1);
        tk1_v2_presentation_mode_set(3);
        const uint8_t nine[9] = {0x40, 0x20, 0x00, 0x00, 0xA0, 0x00, 255, 255, 255};
        m11_v22_shape_cache_update(0, nine);
    }
    void TearDown() override {
        m11_v22_inplace_draw_shutdown();
        tk1_v2_presentation_mode_reset();
        m11_v22_shape_cache_reset();
        m11_v22_set_manifest_path("");
    }

    // The cache keyed by the manifest's ids: floor_plain gets a 2 x 2
    // picture (white, clear / red, green), the field a 1 x 1 blue one and
    // every other id a 1 x 1 clear one.
    static std::string keyed_cache(const gktest::Tk1ArtPack &pack) {
        const std::string plain = pixels({0x00FFFFFFu, 0, 0x000000FFu, 0x0000FF00u});
        const std::string field = pixels({0x00FF0000u});
        const std::string clear = pixels({0});
        std::vector<Entry> entries;
        for (const auto &[category, id] : pack.ids_in_order()) {
            Entry e{0, 0, 1, 1, 4, 20};
            if (id == "floor_plain_hero_01") e = {0, 0, 2, 2, 16, 0};
            if (id == "field_teleporter_hero_01") e = {0, 0, 1, 1, 4, 16};
            entries.push_back(e);
        }
        return cache_file(entries, 40, plain + field + clear);
    }

    void write_pack(gktest::Tk1ArtPack &pack, int reviewed = 7) {
        pack.write();
        auto slots = gktest::Tk1ArtPack::all_slots();
        slots.resize((size_t)reviewed);
        pack.write_receipt(slots);
        gktest::write_file(pack.modern_dir() + "/v22_inplace_cache.bin", keyed_cache(pack));
    }
};

}  // namespace

TEST_F(Tk1V22Inplace, DrawsFinishedArtIntoTheFloorSquares) {
    gktest::TempDir dir;
    gktest::Tk1ArtPack pack(dir.path());
    write_pack(pack);
    ASSERT_EQ(m11_v22_set_manifest_path(pack.data_path().c_str()), 1);
    ASSERT_EQ(m11_v22_inplace_draw_init(), 1);
    EXPECT_EQ(m11_v22_inplace_draw_active(), 1);
    EXPECT_EQ(m11_v22_inplace_draw_init(), 1);

    EXPECT_STREQ(m11_v22_inplace_get_cell_asset_id(1, 0), "floor_plain_hero_01");
    EXPECT_STREQ(m11_v22_inplace_get_cell_asset_id(1, -1), "floor_pit_hero_01");
    EXPECT_STREQ(m11_v22_inplace_get_cell_asset_id(2, 0), "field_teleporter_hero_01");
    EXPECT_EQ(m11_v22_inplace_get_cell_asset_id(1, 1), nullptr);  // a wall
    EXPECT_EQ(m11_v22_inplace_get_cell_asset_id(3, 0), nullptr);  // hidden

    std::vector<uint8_t> frame(224 * 136, 0xEE);
    // The pit's picture is clear: drawn, but it leaves the frame as it was.
    EXPECT_EQ(m11_v22_inplace_render_pass(frame.data(), 224, 136), 3);
    auto at = [&](int x, int y) { return frame[(size_t)y * 224 + x]; };
    // Depth 1 centre (78, 103, 61, 30): 2 x 2 scaled, 31 columns and 15
    // rows to the source pixel.
    EXPECT_EQ(at(78, 103), 63);  // white
    EXPECT_EQ(at(108, 117), 63);
    EXPECT_EQ(at(109, 103), 0xEE);  // the clear pixel leaves the frame
    EXPECT_EQ(at(78, 118), 3);      // red: bits 0-1
    EXPECT_EQ(at(138, 132), 12);    // green: bits 2-3
    EXPECT_EQ(at(139, 132), 0xEE);  // past the rectangle
    EXPECT_EQ(at(10, 110), 0xEE);   // the pit drew nothing
    EXPECT_EQ(at(100, 80), 48);     // depth 2 centre: blue, bits 4-5

    // Clipped to a smaller frame: the picture is scaled into the 7 rows that
    // fit, so its second row shows from the last of them.
    std::vector<uint8_t> small(224 * 110, 0xEE);
    EXPECT_EQ(m11_v22_inplace_render_pass(small.data(), 224, 110), 3);
    EXPECT_EQ(small[(size_t)103 * 224 + 78], 63);
    EXPECT_EQ(small[(size_t)109 * 224 + 78], 3);

    m11_v22_inplace_draw_shutdown();
    EXPECT_EQ(m11_v22_inplace_draw_active(), 0);
    EXPECT_EQ(m11_v22_inplace_render_pass(frame.data(), 224, 136), 0);
}

TEST_F(Tk1V22Inplace, OutsideV22OrWithoutAPromotedPackNothingDraws) {
    gktest::TempDir dir;
    gktest::Tk1ArtPack pack(dir.path());
    write_pack(pack, /*reviewed=*/6);
    ASSERT_EQ(m11_v22_set_manifest_path(pack.data_path().c_str()), 1);
    EXPECT_EQ(m11_v22_inplace_draw_init(), 0);

    write_pack(pack);
    tk1_v22_fpr_reset_state();
    // A cache whose every entry is unusable does not start the drawing.
    gktest::write_file(pack.modern_dir() + "/v22_inplace_cache.bin",
                       cache_file({{1, 2, 0, 1, 4, 0}}, 40, pixels({1})));
    EXPECT_EQ(m11_v22_inplace_draw_init(), 0);
    EXPECT_EQ(m11_v22_inplace_draw_active(), 0);

    gktest::write_file(pack.modern_dir() + "/v22_inplace_cache.bin", keyed_cache(pack));
    ASSERT_EQ(m11_v22_inplace_draw_init(), 1);
    tk1_v2_presentation_mode_reset();  // V1 again: the cached cells go inactive
    const uint8_t nine[9] = {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    m11_v22_shape_cache_update(0, nine);
    std::vector<uint8_t> frame(224 * 136, 0xEE);
    EXPECT_EQ(m11_v22_inplace_render_pass(frame.data(), 224, 136), 0);
}

TEST_F(Tk1V22Inplace, WithoutARootTheCacheIsLookedForUnderHome) {
    gktest::TempDir home;
    gktest::ScopedEnv env("HOME", home.path().c_str());
    gktest::Tk1ArtPack pack(home.path() + "/.glimmerak");
    write_pack(pack);
    m11_v22_set_manifest_path("");
    ASSERT_EQ(tk1_v22_fpr_set_receipt_path(pack.data_path().c_str()), 1);
    ASSERT_STREQ(m11_v22_get_modern_asset_root(), "");
    EXPECT_EQ(m11_v22_inplace_draw_init(), 1);
}

TEST_F(Tk1V22Inplace, WithoutHomeTheCacheIsLookedForUnderTheWorkingFolder) {
    gktest::TempDir packs, work;
    gktest::Tk1ArtPack pack(packs.path());
    write_pack(pack);
    // No manifest beside this copy: the entries keep their own hashes.
    const std::string folder = work.path() + "/.glimmerak/assets/tk1/modern";
    for (const std::string &d : {work.path() + "/.glimmerak", work.path() + "/.glimmerak/assets",
                                 work.path() + "/.glimmerak/assets/tk1", folder}) {
        mkdir(d.c_str(), 0777);
    }
    gktest::write_file(folder + "/v22_inplace_cache.bin",
                       cache_file({{kFloor, kPlain, 1, 1, 4, 64}}, 32, pixels({0x00FFFFFFu})));
    m11_v22_set_manifest_path("");
    ASSERT_EQ(tk1_v22_fpr_set_receipt_path(pack.data_path().c_str()), 1);

    char old_cwd[4096];
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    int started = 0;
    {
        gktest::ScopedEnv env("HOME", nullptr);
        started = m11_v22_inplace_draw_init();
    }
    ASSERT_EQ(chdir(old_cwd), 0);
    EXPECT_EQ(started, 1);
    std::vector<uint8_t> frame(224 * 136, 0);
    EXPECT_EQ(m11_v22_inplace_render_pass(frame.data(), 224, 136), 1);
    EXPECT_EQ(frame[(size_t)103 * 224 + 78], 63);
}

TEST(Tk1V22InplaceRects, CellRectangles) {
    Tk1V2Rect r;
    EXPECT_EQ(m11_v22_cell_rect(0, 0, &r), 0);
    EXPECT_EQ(m11_v22_cell_rect(1, 2, &r), 0);
    ASSERT_EQ(m11_v22_cell_rect(3, 1, &r), 1);
    EXPECT_EQ(r.x, 139);
    EXPECT_EQ(r.y, 41);
    EXPECT_EQ(r.w, 69);
    EXPECT_EQ(r.h, 30);
}
