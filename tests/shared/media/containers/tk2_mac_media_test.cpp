// Title C's Macintosh volume, read from hybrid CD images that genisoimage
// makes with an HFS volume inside, from HFS volumes with resource forks that
// hfsutils lays from our MacBinary files, from zips of the CD or its files
// (resource forks as AppleDouble members) and from loose files.
#include "shared/media/containers/tk2_mac_media.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/xattr.h>

#include <cstdlib>

#include "support/byte_builders.h"
#include "support/cd_image_fixture.h"
#include "support/mac_fork_writers.h"
#include "support/test_support.h"
#include "support/zip_builder.h"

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

// The whole Macintosh edition: game files, the music and sound resource
// files, five movies (the fourth without a movie header in its fork) and
// two copies of the application, the second larger.
struct MacEdition {
    std::string graphics = long_text(5000), dungeon = "the dungeon", music_map = "md";
    std::string movie_data[5], movie_fork[5], movie_resource[5];
    std::string sound_fork[3];
    std::string app_data = long_text(700), app_fork = gktest::mac_resource_fork({{"SONG", 1000, long_text(900)}});
    std::string small_app_fork = gktest::mac_resource_fork({{"SONG", 1000, "short"}});

    MacEdition() {
        for (int n = 0; n < 5; ++n) {
            movie_data[n] = std::string("\0\0\0\0mdat", 8) + long_text(600 + 700 * n);
            movie_resource[n] = std::string("\0\0\0\x10moov", 8) + "movie " + std::to_string(n) + "!";
            movie_fork[n] = gktest::mac_resource_fork(
                n == 3 ? std::vector<gktest::MacResource>{{"snd ", 128, "not a movie"}}
                       : std::vector<gktest::MacResource>{{"snd ", 1, "x"}, {"moov", 128, movie_resource[n]}});
            if (n == 3) movie_resource[n].clear();
        }
        for (int n = 0; n < 3; ++n) {
            sound_fork[n] = gktest::mac_resource_fork({{"snd ", (uint16_t)(100 + n), long_text(300 + 1000 * n)}});
        }
    }
    std::vector<gktest::MacFile> hfs_files() const {
        std::vector<gktest::MacFile> f = {{"", "Tarkaneth II", "small", small_app_fork}};
        f.push_back({"TKFiles", "Graphics.dat", graphics, ""});
        f.push_back({"TKFiles", "Dungeon.dat", dungeon, ""});
        f.push_back({"TKFiles", "md.dat", music_map, ""});
        for (int n = 0; n < 3; ++n) f.push_back({"TKFiles", tk2_mac_sound_names[n], "", sound_fork[n]});
        for (int n = 0; n < 5; ++n) f.push_back({"Movies", tk2_mac_movie_names[n], movie_data[n], movie_fork[n]});
        f.push_back({"Old", "Tarkaneth II", app_data, app_fork});
        return f;
    }
    // The CD's files in a zip as the Finder packs them: each resource fork
    // in an AppleDouble member under __MACOSX.
    std::vector<gktest::ZipMember> zip_members() const {
        std::vector<gktest::ZipMember> m;
        auto add = [&](const std::string &name, const std::string &data, const std::string &fork) {
            m.push_back({"Tarkaneth CD/" + name, data});
            if (!fork.empty()) m.push_back({"__MACOSX/Tarkaneth CD/._" + name, gktest::apple_double(fork)});
        };
        add("Graphics.dat", graphics, "");
        add("Dungeon.dat", dungeon, "");
        add("md.dat", music_map, "");
        for (int n = 0; n < 3; ++n) add(tk2_mac_sound_names[n], "", sound_fork[n]);
        for (int n = 0; n < 5; ++n) add(tk2_mac_movie_names[n], movie_data[n], movie_fork[n]);
        add("Tarkaneth II", app_data, app_fork);
        return m;
    }
};

class MacEditionForms : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gktest::have_hfsutils()) GTEST_SKIP() << "no hfsutils (hformat, hcopy)";
    }
    std::string raw_image(const std::vector<gktest::MacFile> &files, unsigned kilobytes = 1600) {
        gktest::TempDir work;
        const std::string volume = gktest::hfs_volume(work.path(), files, kilobytes);
        EXPECT_FALSE(volume.empty()) << "hformat or hcopy failed";
        return cdfix::to_raw(volume);
    }
    // What a record holds, field by field, "-" for an empty buffer.
    static std::vector<std::string> fields(const Tk2MacMedia &m) {
        std::vector<std::string> f = {text(m.graphics, m.graphics_size), text(m.dungeon, m.dungeon_size),
                                      text(m.music_map, m.music_map_size)};
        for (int n = 0; n < 5; ++n) {
            f.push_back(text(m.movie_data[n], m.movie_data_size[n]));
            f.push_back(text(m.movie_fork[n], m.movie_fork_size[n]));
            f.push_back(text(m.movie_resource[n], m.movie_resource_size[n]));
        }
        for (int n = 0; n < 3; ++n) f.push_back(text(m.sound_fork[n], m.sound_fork_size[n]));
        f.push_back(text(m.application_data, m.application_data_size));
        f.push_back(text(m.application_fork, m.application_fork_size));
        f.push_back(std::to_string(m.movie_data_mask) + "/" + std::to_string(m.movie_fork_mask) + "/" +
                    std::to_string(m.movie_resource_mask) + "/" + std::to_string(m.sound_flags));
        return f;
    }
    static std::vector<std::string> expected(const MacEdition &e) {
        std::vector<std::string> f = {e.graphics, e.dungeon, e.music_map};
        for (int n = 0; n < 5; ++n) {
            f.push_back(e.movie_data[n]);
            f.push_back(e.movie_fork[n]);
            f.push_back(e.movie_resource[n].empty() ? "-" : e.movie_resource[n]);
        }
        for (int n = 0; n < 3; ++n) f.push_back(e.sound_fork[n]);
        f.push_back(e.app_data);
        f.push_back(e.app_fork);
        // Every movie has both forks; the fourth has no movie header.
        f.push_back("31/31/23/7");
        return f;
    }
    gktest::TempDir dir;
};

// The zip, the raw image, the zip holding that image, a zip whose sheet
// names an image it lacks and the loose folder give the same bytes; the fourth movie's fork keeps no movie header, so
// its movie bit stays clear while its data and fork are kept; of the two
// applications the larger is taken.
TEST_F(MacEditionForms, EveryFormGivesTheSameMoviesSoundsAndApplication) {
    const MacEdition e;
    const std::string raw = raw_image(e.hfs_files());
    ASSERT_FALSE(raw.empty());
    ASSERT_TRUE(gktest::write_file(dir.file("cd.zip"), gktest::stored_zip(e.zip_members())));
    ASSERT_TRUE(gktest::write_file(dir.file("image.zip"),
                                   gktest::stored_zip({{"TK.cue", "FILE \"TK.bin\" BINARY\n  TRACK 01 MODE1/2352\n"},
                                                       {"TK.bin", raw}})));
    // A sheet whose image is not in the archive: the loose members count.
    std::vector<gktest::ZipMember> with_sheet = e.zip_members();
    with_sheet.insert(with_sheet.begin(), {"TK.cue", "FILE \"TK.bin\" BINARY\n  TRACK 01 MODE1/2352\n"});
    ASSERT_TRUE(gktest::write_file(dir.file("sheet.zip"), gktest::stored_zip(with_sheet)));
    const std::vector<std::string> want = expected(e);
    for (const char *form : {"image", "cd.zip", "image.zip", "sheet.zip"}) {
        SCOPED_TRACE(form);
        Tk2MacMedia m;
        const int rc = std::string(form) == "image" ? tk2_v1_mac_media_read_image(bytes(raw), raw.size(), &m)
                                                    : tk2_v1_mac_media_read_zip(dir.file(form).c_str(), &m);
        ASSERT_EQ(rc, 0);
        const std::vector<std::string> got = fields(m);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
        tk2_v1_mac_media_free(&m);
    }

    // The loose folder: each file beside its AppleDouble file.
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(gktest::write_file(dir.file(tk2_mac_movie_names[n]), e.movie_data[n]));
        ASSERT_TRUE(gktest::write_file(dir.file(std::string("._") + tk2_mac_movie_names[n]),
                                       gktest::apple_double(e.movie_fork[n])));
    }
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(tk2_mac_movie_names[n]);
        uint8_t *data = nullptr, *fork = nullptr, *movie = nullptr;
        uint64_t dn = 0, fn = 0, mn = 0;
        const int rc = tk2_v1_mac_media_read_loose_movie(dir.file(tk2_mac_movie_names[n]).c_str(), &data, &dn, &fork,
                                                         &fn, &movie, &mn);
        EXPECT_EQ(rc, n == 3 ? -1 : 0) << "all three are needed";
        if (n != 3) {
            EXPECT_EQ(text(data, dn), e.movie_data[n]);
            EXPECT_EQ(text(fork, fn), e.movie_fork[n]);
            EXPECT_EQ(text(movie, mn), e.movie_resource[n]);
        } else {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(fork, nullptr);
        }
        std::free(data);
        std::free(fork);
        std::free(movie);
    }
    for (int n = 0; n < 3; ++n) {
        const std::string path = dir.file(std::string("._") + tk2_mac_sound_names[n]);
        ASSERT_TRUE(gktest::write_file(path, gktest::apple_double(e.sound_fork[n])));
        uint8_t *file = nullptr, *fork = nullptr;
        uint64_t size = 0, fn = 0;
        ASSERT_EQ(tk2_mac::read_loose_file(path.c_str(), &file, &size), 0);
        ASSERT_EQ(tk2_mac::extract_appledouble_fork(file, (size_t)size, &fork, &fn), 0);
        EXPECT_EQ(text(fork, fn), e.sound_fork[n]);
        std::free(file);
        std::free(fork);
    }
    uint8_t *none = nullptr;
    uint64_t none_size = 0;
    EXPECT_EQ(tk2_mac::read_loose_file(dir.file("missing").c_str(), &none, &none_size), -1);
    ASSERT_TRUE(gktest::write_file(dir.file("empty"), ""));
    EXPECT_EQ(tk2_mac::read_loose_file(dir.file("empty").c_str(), &none, &none_size), -1);
}

// The application is found by name among every file record: the first one
// is the small copy at the root, the largest (data plus resource bytes) the
// one in the folder. The second volume is over 32 MiB, so hformat gives it
// allocation blocks of two 512-byte blocks.
TEST_F(MacEditionForms, TheLargestApplicationOfTwoIsTaken) {
    const MacEdition e;
    for (const bool larger_first : {false, true}) {
        SCOPED_TRACE(larger_first);
        std::vector<gktest::MacFile> files = {{"TKFiles", "Graphics.dat", "g", ""}, {"TKFiles", "Dungeon.dat", "d", ""}};
        const gktest::MacFile small{larger_first ? "Zed" : "", "Tarkaneth II", "small", e.small_app_fork};
        const gktest::MacFile large{"Old", "Tarkaneth II", e.app_data, e.app_fork};
        files.push_back(small);
        files.push_back(large);
        const std::string raw = raw_image(files, larger_first ? 34000 : 1600);
        ASSERT_EQ(gktest::get_be32(raw, 16 + 1024 + 20), larger_first ? 1024u : 512u) << "allocation block size";
        Tk2MacMedia m;
        ASSERT_EQ(tk2_v1_mac_media_read_image(bytes(raw), raw.size(), &m), 0);
        EXPECT_EQ(text(m.graphics, m.graphics_size), "g");
        EXPECT_EQ(text(m.application_data, m.application_data_size), e.app_data);
        EXPECT_EQ(text(m.application_fork, m.application_fork_size), e.app_fork);
        EXPECT_EQ(m.movie_data_mask | m.movie_fork_mask | m.sound_flags, 0u) << "optional pieces left empty";
        tk2_v1_mac_media_free(&m);
    }
}

// A movie's file record edited in the volume hfsutils laid: a fork is read
// through any of its three first extents, and refused when they do not
// cover its length.
TEST_F(MacEditionForms, AForkItsThreeFirstExtentsDoNotCoverIsRefused) {
    const MacEdition e;
    gktest::TempDir work;
    const std::string volume = gktest::hfs_volume(work.path(), e.hfs_files());
    ASSERT_FALSE(volume.empty());
    // The leaf key of "Title.MooV": its length (6 + 10, which hfsutils pads
    // to 17; index keys are 37), a reserved byte, the parent's id, the
    // name's length and the name.
    size_t name = volume.find(std::string("\x0a") + "Title.MooV");
    while (name != std::string::npos && (uint8_t)volume[name - 6] != 16 && (uint8_t)volume[name - 6] != 17) {
        name = volume.find(std::string("\x0a") + "Title.MooV", name + 1);
    }
    ASSERT_NE(name, std::string::npos);
    size_t record = name - 6 + 1 + (uint8_t)volume[name - 6];
    record += record & 1;
    ASSERT_EQ(volume[record], 2) << "a file record";
    const size_t data_extents = record + 74, fork_extents = record + 86;
    const uint32_t data_start = gktest::get_be32(volume, data_extents) >> 16;
    const uint32_t data_count = gktest::get_be32(volume, data_extents) & 0xFFFF;
    ASSERT_GT(data_count, 0u);
    const struct {
        const char *name;
        std::vector<std::pair<size_t, uint32_t>> words;  // 16-bit words to write
        bool data, fork;
    } cases[] = {
        {"as laid", {}, true, true},
        {"the data in the third extent only",
         {{data_extents, 0}, {data_extents + 2, 0}, {data_extents + 8, data_start}, {data_extents + 10, data_count}},
         true, true},
        {"no resource extent", {{fork_extents + 2, 0}}, true, false},
        {"one data block short", {{data_extents + 2, data_count - 1}}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string edited = volume;
        for (const auto &w : c.words) gktest::put_be16(edited, w.first, w.second);
        const std::string raw = cdfix::to_raw(edited);
        Tk2MacMedia m;
        ASSERT_EQ(tk2_v1_mac_media_read_image(bytes(raw), raw.size(), &m), 0);
        EXPECT_EQ(text(m.movie_data[0], m.movie_data_size[0]), c.data ? e.movie_data[0] : "-");
        EXPECT_EQ(text(m.movie_fork[0], m.movie_fork_size[0]), c.fork ? e.movie_fork[0] : "-");
        EXPECT_EQ(m.movie_data_mask & 1, c.data ? 1u : 0u);
        EXPECT_EQ(m.movie_fork_mask & 1, c.fork ? 1u : 0u);
        EXPECT_EQ(m.movie_resource_mask & 1, c.fork ? 1u : 0u);
        EXPECT_EQ(text(m.movie_data[1], m.movie_data_size[1]), e.movie_data[1]) << "the other movies stay";
        tk2_v1_mac_media_free(&m);
    }
}

// A catalog leaf node of our own: names of 32 characters or more never
// match, even the wanted name itself; 31 characters do.
TEST(Tk2MacCatalog, NamesOf32CharactersNeverMatch) {
    for (const size_t length : {31u, 32u, 40u}) {
        SCOPED_TRACE(length);
        const std::string name = long_text(length);
        std::string node(512, '\0');
        node[8] = (char)0xFF;  // leaf
        gktest::put_be16(node, 10, 1);
        const size_t key = 14;
        node[key] = (char)(6 + length);
        node[key + 6] = (char)length;
        node.replace(key + 7, length, name);
        size_t record = key + 1 + 6 + length;
        record += record & 1;
        node[record] = 2;  // a file
        gktest::put_be32(node, record + 26, 1234);
        gktest::put_be16(node, 510, (uint32_t)key);
        tk2_mac::HfsFile f{};
        EXPECT_EQ(tk2_mac::find_file(bytes(node), node.size(), name.c_str(), &f), length < 32 ? 1 : 0);
        EXPECT_EQ(f.data_length, length < 32 ? 1234u : 0u);
    }
}

// A loose movie needs its data, a resource fork beside it and a movie
// header in that fork; anything less gives nothing.
TEST(Tk2MacLooseMovie, AMovieWithoutAllThreePartsGivesNothing) {
    const std::string moov = std::string("\0\0\0\x0cmoovfile", 12);
    const struct {
        const char *name;
        bool movie, sidecar;
        std::string sidecar_bytes;
    } cases[] = {
        {"all three", true, true, gktest::apple_double(gktest::mac_resource_fork({{"moov", 128, moov}}))},
        {"no movie file", false, true, gktest::apple_double(gktest::mac_resource_fork({{"moov", 128, moov}}))},
        {"no AppleDouble file", true, false, ""},
        {"an AppleDouble file of another version", true, true,
         [&] {
             std::string f = gktest::apple_double(gktest::mac_resource_fork({{"moov", 128, moov}}));
             f[5] = 1;
             return f;
         }()},
        {"a fork without a movie header", true, true,
         gktest::apple_double(gktest::mac_resource_fork({{"snd ", 128, "sound"}}))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir dir;
        if (c.movie) ASSERT_TRUE(gktest::write_file(dir.file("Story.MooV"), std::string("\0\0\0\x08mdat", 8)));
        if (c.sidecar) ASSERT_TRUE(gktest::write_file(dir.file("._Story.MooV"), c.sidecar_bytes));
        uint8_t *data = reinterpret_cast<uint8_t *>(1), *fork = nullptr, *mv = nullptr;
        uint64_t dn = 9, fn = 9, mn = 9;
        const bool ok = std::string(c.name) == "all three";
        EXPECT_EQ(tk2_v1_mac_media_read_loose_movie(dir.file("Story.MooV").c_str(), &data, &dn, &fork, &fn, &mv, &mn),
                  ok ? 0 : -1);
        EXPECT_EQ(text(mv, mn), ok ? moov : "-");
        if (!ok) EXPECT_TRUE(!data && !fork && dn == 0 && fn == 0 && mn == 0) << "every output empty";
        std::free(data);
        std::free(fork);
        std::free(mv);
    }
}

// Linux keeps a foreign resource fork under "user.com.apple.ResourceFork";
// it is taken before the AppleDouble file beside the movie.
TEST(Tk2MacLooseMovie, TheForkAttributeComesBeforeTheAppleDoubleFile) {
    gktest::TempDir dir;
    const std::string movie = dir.file("Title.MooV");
    const std::string resource = std::string("\0\0\0\x0cmoovattr", 12);
    const std::string fork = gktest::mac_resource_fork({{"moov", 128, resource}});
    ASSERT_TRUE(gktest::write_file(movie, std::string("\0\0\0\x08mdat", 8)));
    ASSERT_TRUE(gktest::write_file(dir.file("._Title.MooV"),
                                   gktest::apple_double(gktest::mac_resource_fork({{"moov", 128, std::string("\0\0\0\x0cmoovfile", 12)}}))));
    if (setxattr(movie.c_str(), "user.com.apple.ResourceFork", fork.data(), fork.size(), 0) != 0) {
        GTEST_SKIP() << "this filesystem refuses user attributes";
    }
    uint8_t *data = nullptr, *f = nullptr, *mv = nullptr;
    uint64_t dn = 0, fn = 0, mn = 0;
    ASSERT_EQ(tk2_v1_mac_media_read_loose_movie(movie.c_str(), &data, &dn, &f, &fn, &mv, &mn), 0);
    EXPECT_EQ(text(f, fn), fork);
    EXPECT_EQ(text(mv, mn), resource);
    std::free(data);
    std::free(f);
    std::free(mv);
}

}  // namespace
