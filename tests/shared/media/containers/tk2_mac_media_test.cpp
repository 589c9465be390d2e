// Title C's Macintosh volume, read from hybrid CD images that genisoimage
// makes with an HFS volume inside, and from zips of the CD or its files.
#include "tk2_mac_media.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cd_image_fixture.h"
#include "test_support.h"
#include "zip_builder.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

std::string text(const uint8_t *p, uint64_t n) { return p ? std::string(reinterpret_cast<const char *>(p), n) : "-"; }

std::string long_text(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (char)('a' + i % 26);
    return s;
}

class MacVolume : public ::testing::Test {
protected:
    // Over two allocation blocks, so a fork runs through several.
    const std::string graphics = long_text(5000), dungeon = "the dungeon", music = "md";

    void SetUp() override {
        if (!cdfix::have("genisoimage")) GTEST_SKIP() << "no genisoimage";
    }
    std::string image(const Files &files) {
        gktest::TempDir work;
        std::string iso;
        if (!cdfix::make_hfs_iso(work.path(), files, work.file("m.iso")) || !gktest::read_file(work.file("m.iso"), &iso)) {
            ADD_FAILURE() << "no image";
        }
        return iso;
    }
    Files all() const {
        return {{"TKFiles/Graphics.dat", graphics}, {"TKFiles/Dungeon.dat", dungeon}, {"TKFiles/md.dat", music}};
    }
    gktest::TempDir dir;
};

TEST_F(MacVolume, TheVolumeOfARawImageGivesItsGameFiles) {
    const std::string iso = image(all());
    const std::string raw = cdfix::to_raw(iso);
    Tk2MacMedia m;
    ASSERT_EQ(tk2_v1_mac_media_read_image(bytes(raw), raw.size(), &m), 0);
    EXPECT_EQ(text(m.graphics, m.graphics_size), graphics);
    EXPECT_EQ(text(m.dungeon, m.dungeon_size), dungeon);
    EXPECT_EQ(text(m.music_map, m.music_map_size), music);
    tk2_v1_mac_media_free(&m);
    EXPECT_EQ(m.graphics, nullptr);

    // The music map is optional, the dungeon is not; a cooked image is no
    // Macintosh disc, and neither is an image shorter than a sector.
    const std::string no_music = cdfix::to_raw(image({all()[0], all()[1]}));
    ASSERT_EQ(tk2_v1_mac_media_read_image(bytes(no_music), no_music.size(), &m), 0);
    EXPECT_EQ(m.music_map, nullptr);
    tk2_v1_mac_media_free(&m);
    const std::string no_dungeon = cdfix::to_raw(image({all()[0], all()[2]}));
    EXPECT_EQ(tk2_v1_mac_media_read_image(bytes(no_dungeon), no_dungeon.size(), &m), -1);
    EXPECT_EQ(m.graphics, nullptr) << "nothing is kept of a failed read";
    EXPECT_EQ(tk2_v1_mac_media_read_image(bytes(iso), iso.size(), &m), -1);
    EXPECT_EQ(tk2_v1_mac_media_read_image(bytes(raw), 2351, &m), -1);
}

// A file record whose length its three extents do not cover, or that runs
// past the image, is refused; nothing of that length is trusted.
TEST_F(MacVolume, AForkItsExtentsDoNotCoverIsRefused) {
    std::string iso = image(all());
    // The catalog key before the name: its length, a reserved byte, the
    // parent's id and the name's length; the record follows at an even
    // offset and holds the data fork's length 26 bytes in.
    // Index nodes carry the name too, in keys padded to 37 bytes.
    size_t name = iso.find(std::string("\x0b") + "Dungeon.dat");
    while (name != std::string::npos && (uint8_t)iso[name - 6] != 1 + 4 + 1 + 11) {
        name = iso.find(std::string("\x0b") + "Dungeon.dat", name + 1);
    }
    ASSERT_NE(name, std::string::npos);
    const size_t key = name - 6;
    size_t record = key + 1 + (uint8_t)iso[key];
    record += record & 1;
    ASSERT_EQ(iso[record], 2) << "a file record";
    const uint32_t length = gktest::get_be32(iso, record + 26);
    ASSERT_EQ(length, dungeon.size());
    for (const uint32_t claimed : {64u * 2048u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(claimed);
        gktest::put_be32(iso, record + 26, claimed);
        const std::string raw = cdfix::to_raw(iso);
        Tk2MacMedia m;
        EXPECT_EQ(tk2_v1_mac_media_read_image(bytes(raw), raw.size(), &m), -1);
        EXPECT_EQ(m.dungeon, nullptr);
    }
}

TEST_F(MacVolume, AZipGivesTheImageItsSheetNamesElseItsLooseFiles) {
    const std::string raw = cdfix::to_raw(image(all()));
    const std::string sheet = "FILE \"MAC.BIN\" BINARY\n  TRACK 01 MODE1/2352\n";
    const struct {
        const char *name;
        std::vector<gktest::ZipMember> members;
        int rc;
        const char *graphics;
    } cases[] = {
        {"the CD image", {{"MAC.CUE", sheet}, {"MAC.BIN", raw}}, 0, "image"},
        {"loose files", {{"HFS/TKFiles/Graphics.dat", "loose g"}, {"HFS/TKFiles/Dungeon.dat", "loose d"}}, 0, "loose g"},
        {"a sheet whose image is missing, and loose files",
         {{"MAC.CUE", sheet}, {"Graphics.dat", "loose g"}, {"Dungeon.dat", "loose d"}}, 0, "loose g"},
        {"no dungeon", {{"Graphics.dat", "loose g"}}, -1, nullptr},
        {"an image without the dungeon", {{"MAC.CUE", sheet}, {"MAC.BIN", cdfix::to_raw(image({all()[0]}))}, {"Dungeon.dat", "d"}}, -1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gktest::write_file(dir.file("m.zip"), gktest::stored_zip(c.members)));
        Tk2MacMedia m;
        EXPECT_EQ(tk2_v1_mac_media_read_zip(dir.file("m.zip").c_str(), &m), c.rc);
        if (c.graphics) {
            EXPECT_EQ(text(m.graphics, m.graphics_size), std::string(c.graphics) == "image" ? graphics : c.graphics);
        }
        tk2_v1_mac_media_free(&m);
    }
}

}  // namespace
