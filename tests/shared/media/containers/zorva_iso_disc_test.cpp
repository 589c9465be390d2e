// Title E's disc reader on our own ISO 9660 writer's images: the synthetic
// disc raw and cooked, listed as the system's ISO tools list it; the
// directory walk's limits (nesting, 256 files, names, blocks that would
// wrap); and the CUE questions about audio tracks and the sheet of a data
// track, also through a zip archive.
#include "shared/media/containers/zorva_iso.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "support/byte_builders.h"
#include "support/cd_image_fixture.h"
#include "support/iso9660_writer.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"

namespace {

using gktest::IsoFile;

struct Listed {
    std::string name;
    uint32_t size;
    bool operator==(const Listed &o) const { return name == o.name && size == o.size; }
};

// Opens bytes as a memory image (the reader takes a copy it owns); an
// earlier image is closed first.
int open_bytes(ZorvaIso *iso, const std::string &bytes) {
    zorva_iso_close(iso);
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(bytes.size() + 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    return zorva_iso_open_memory(iso, copy, bytes.size(), "memory");
}

std::vector<Listed> table(const ZorvaIso *iso) {
    std::vector<Listed> out;
    for (int i = 0; i < iso->file_count; ++i)
        out.push_back({iso->entries[i].name, iso->entries[i].size});
    return out;
}

// A cooked image whose folders stand in nine levels (the root at block 17,
// level i at block 17 + i): every folder above the last holds `fan` records
// that all name the one folder of the next level, and no folder holds a file.
std::string folder_lattice(int fan) {
    std::string image(26 * 2048, '\0');
    image[16 * 2048] = 1;
    std::memcpy(&image[16 * 2048 + 1], "CD001", 5);
    cdfix::put_both32(image, 16 * 2048 + 158, 17);
    cdfix::put_both32(image, 16 * 2048 + 166, 2048);
    for (int level = 0; level < 8; ++level) {
        for (int j = 0; j < fan; ++j) {
            const size_t r = (size_t)(17 + level) * 2048 + (size_t)j * 34;
            image[r] = 34;
            cdfix::put_both32(image, r + 2, (uint32_t)(18 + level));
            cdfix::put_both32(image, r + 10, 2048);
            image[r + 25] = 2;
            image[r + 32] = 1;
            image[r + 33] = (char)('A' + j);
        }
    }
    return image;
}

std::string read_entry(const ZorvaIso *iso, const char *name) {
    const ZorvaIsoEntry *e = zorva_iso_find(iso, name);
    if (!e) return "<missing>";
    std::string out(e->size, '\0');
    if (zorva_iso_read_file(iso, e, reinterpret_cast<uint8_t *>(out.data()), (int64_t)out.size()) !=
        (int64_t)e->size) {
        return "<unreadable>";
    }
    return out;
}

TEST(ZorvaIsoWriter, RawAndCookedCopiesOfTheSyntheticDiscGiveOneTableAndOneContent) {
    const std::string &cooked = gktest::zorva_edition_iso();
    auto a = std::make_unique<ZorvaIso>(), b = std::make_unique<ZorvaIso>();
    const auto files = gktest::zorva_disc_files();
    ASSERT_EQ(open_bytes(a.get(), cooked), (int)files.size());
    ASSERT_EQ(open_bytes(b.get(), gktest::zorva_edition_raw_track()), (int)files.size());
    EXPECT_EQ(a->sector_stride, 2048u);
    EXPECT_EQ(b->sector_stride, 2352u);
    EXPECT_EQ(table(a.get()), table(b.get()));
    EXPECT_EQ(zorva_iso_is_zorva(a.get()), 1);
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_entry(a.get(), name.c_str()), bytes);
        EXPECT_EQ(read_entry(b.get(), name.c_str()), bytes);
    }
    EXPECT_EQ(gktest::iso9660_image({{"A.BIN", "x"}}), gktest::iso9660_image({{"A.BIN", "x"}}));
    zorva_iso_close(a.get());
    zorva_iso_close(b.get());
}

// The tree the tools compare: nested folders, an empty file, a file of an
// exact number of blocks and a name ending in a dot.
std::vector<IsoFile> tool_tree() {
    return {{"TK.BIN", std::string(4096, 't')},
            {"LEV01.DGN", std::string(3000, 'l')},
            {"EMPTY.DAT", ""},
            {"README.", "dot"},
            {"SOUND/SNDLEV01.SAL", std::string(5000, 's')},
            {"SOUND/DRV/SDDRVS.TSK", std::string(2049, 'd')},
            {"ZZ/LAST.BIN", "z"}};
}

TEST(ZorvaIsoWriter, TheSystemToolsListOurImageAsWeDoAndTheirImageOpensAlike) {
    gktest::TempDir dir;
    const std::string ours = gktest::iso9660_image(tool_tree());
    ASSERT_TRUE(gktest::write_file(dir.file("ours.iso"), ours));
    auto iso = std::make_unique<ZorvaIso>();
    ASSERT_EQ(open_bytes(iso.get(), ours), 7);
    const std::vector<Listed> expected = table(iso.get());
    EXPECT_EQ(expected.size(), 7u);
    ASSERT_NE(zorva_iso_find(iso.get(), "readme."), nullptr);  // the trailing dot stays
    EXPECT_EQ(read_entry(iso.get(), "SDDRVS.TSK"), std::string(2049, 'd'));
    EXPECT_EQ(read_entry(iso.get(), "EMPTY.DAT"), "");
    zorva_iso_close(iso.get());
    // Every name and size appears in each tool's listing of our image.
    std::vector<std::pair<std::string, std::vector<std::string>>> tools;
    if (cdfix::have("isoinfo"))
        tools.push_back({"isoinfo", {"isoinfo", "-l", "-i", dir.file("ours.iso")}});
    if (cdfix::have("xorriso")) {
        tools.push_back(
            {"xorriso",
             {"xorriso", "-indev", dir.file("ours.iso"), "-find", "/", "-exec", "lsdl", "--"}});
    }
    for (const auto &[tool, argv] : tools) {
        SCOPED_TRACE(tool);
        const gktest::RunResult r = gktest::run_program(argv);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        for (const Listed &l : expected) {
            // xorriso shows a name with an empty extension without its dot.
            std::string name = l.name;
            if (tool == "isoinfo")
                name += ";1";
            else if (name.back() == '.')
                name.pop_back();
            const size_t at = r.out.find(name);
            ASSERT_NE(at, std::string::npos) << r.out;
            const size_t line = r.out.rfind('\n', at) + 1;
            EXPECT_NE(r.out.substr(line, at - line).find(" " + std::to_string(l.size) + " "),
                      std::string::npos)
                << r.out.substr(line, at - line + name.size());
        }
        EXPECT_EQ(r.err.find("FAILURE"), std::string::npos) << r.err;
    }
    // genisoimage's image of the same tree opens with the same table.
    if (!cdfix::have("genisoimage")) GTEST_SKIP() << "no genisoimage";
    std::vector<std::pair<std::string, std::string>> tree;
    for (const IsoFile &f : tool_tree()) tree.push_back({f.path, f.bytes});
    ASSERT_TRUE(cdfix::make_iso(dir.path(), tree, dir.file("theirs.iso")));
    ASSERT_EQ(zorva_iso_open(iso.get(), dir.file("theirs.iso").c_str()), 7);
    EXPECT_EQ(table(iso.get()), expected);
    zorva_iso_close(iso.get());
}

TEST(ZorvaIsoWalk, LimitsOfTheDirectoryTree) {
    auto iso = std::make_unique<ZorvaIso>();
    // Eight folders below the root are walked, nine fail the open.
    EXPECT_EQ(open_bytes(iso.get(), gktest::iso9660_image(
                                        {{"A/B/C/D/E/F/G/H/DEEP.BIN", "8"}, {"TK.BIN", "t"}})),
              2);
    EXPECT_STREQ(iso->entries[0].name, "DEEP.BIN");
    EXPECT_EQ(open_bytes(iso.get(), gktest::iso9660_image({{"A/B/C/D/E/F/G/H/I/DEEP.BIN", "9"}})),
              -1);
    // More than 256 files: the first 256 in walk order.
    std::vector<IsoFile> many;
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.BIN", i);
        many.push_back({name, std::string(1, (char)i)});
    }
    const std::string many_image = gktest::iso9660_image(many);
    EXPECT_EQ(open_bytes(iso.get(), many_image), 256);
    EXPECT_STREQ(iso->entries[255].name, "F255.BIN");
    EXPECT_EQ(read_entry(iso.get(), "F200.BIN"), std::string(1, (char)200));
    // Once the table is full no further record is looked at: a root that
    // claims sectors past the end of the image still opens.
    std::string long_root = many_image;
    cdfix::put_both32(long_root, 16 * 2048 + 166, 0x40000000u);
    EXPECT_EQ(open_bytes(iso.get(), long_root), 256);

    // Folders named again and again by the level above: two records a level
    // walk 511 folders; three would walk 9,841, more than any disc's tree,
    // and the open gives up instead of walking (forty records would take
    // years).
    EXPECT_EQ(open_bytes(iso.get(), folder_lattice(2)), 0);
    EXPECT_EQ(open_bytes(iso.get(), folder_lattice(3)), -1);
    EXPECT_EQ(open_bytes(iso.get(), folder_lattice(40)), -1);

    // Blocks that would pass 2^32 - 1: a folder's and a file's.
    std::string image =
        gktest::iso9660_image({{"SUB/A.BIN", std::string(5000, 'a')}, {"B.BIN", "b"}});
    const auto root =
        cdfix::records_of(image, cdfix::root_extent(image), cdfix::root_length(image));
    std::string wrapped_folder = image;
    for (const auto &r : root) {
        if (r.id == "SUB") {
            cdfix::put_both32(wrapped_folder, r.offset + 2, 0xFFFFFFFFu);
            cdfix::put_both32(wrapped_folder, r.offset + 10, 4096);
        }
    }
    EXPECT_EQ(open_bytes(iso.get(), wrapped_folder), -1);
    ASSERT_EQ(open_bytes(iso.get(), image), 2);
    ZorvaIsoEntry far = *zorva_iso_find(iso.get(), "A.BIN");
    far.extent = 0xFFFFFFFFu;
    std::string out(5000, '\0');
    EXPECT_EQ(zorva_iso_read_file(iso.get(), &far, reinterpret_cast<uint8_t *>(out.data()), 5000),
              -1);
    EXPECT_EQ(zorva_iso_read_file_chunk(iso.get(), &far, 4096,
                                        reinterpret_cast<uint8_t *>(out.data()), 10),
              -1);
    // A record shorter than 34 bytes fails the walk.
    std::string short_record = image;
    short_record[root[2].offset] = 33;
    EXPECT_EQ(open_bytes(iso.get(), short_record), -1);
    zorva_iso_close(iso.get());

    // A cooked image of exactly 34,816 bytes with its (empty) root inside.
    std::string tiny(34816, '\0');
    tiny[32768] = 1;
    std::memcpy(&tiny[32769], "CD001", 5);
    cdfix::put_both32(tiny, 32768 + 156 + 2, 16);
    EXPECT_EQ(open_bytes(iso.get(), tiny), 0);
    EXPECT_EQ(iso->opened, 1u);
    EXPECT_EQ(open_bytes(iso.get(), tiny.substr(0, 34815)), -1);
    zorva_iso_close(iso.get());
}

class ZorvaIsoSheets : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir.path() + "/ed", &paths, &error)) << error;
    }
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
};

TEST_F(ZorvaIsoSheets, AudioTracksResolveToTheirFilesOnDiskAndInTheZip) {
    char out[768];
    for (int t = 2; t <= 9; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(zorva_iso_cue_audio_track_path(paths.cue.c_str(), t, out, sizeof out), 0);
        EXPECT_EQ(std::string(out), paths.cue_dir + "/" + gktest::zorva_edition_track_name(t));
        ASSERT_EQ(zorva_iso_zip_cue_audio_track_path(paths.zip.c_str(), t, out, sizeof out), 0);
        EXPECT_EQ(std::string(out), paths.zip + "::" + gktest::zorva_edition_track_name(t));
        uint8_t *bytes = nullptr;
        size_t size = 0;
        ASSERT_EQ(asset_read_path_alloc(out, &bytes, &size), 1) << out;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), size),
                  gktest::zorva_edition_audio_track());
        std::free(bytes);
    }
    // Track 1 is data; 0, 10 and 100 are no audio track of this disc.
    for (int t : {1, 0, 10, 100, -1}) {
        std::strcpy(out, "junk");
        EXPECT_EQ(zorva_iso_cue_audio_track_path(paths.cue.c_str(), t, out, sizeof out), -1) << t;
        EXPECT_STREQ(out, "");
        EXPECT_EQ(zorva_iso_zip_cue_audio_track_path(paths.zip.c_str(), t, out, sizeof out), -1)
            << t;
        EXPECT_STREQ(out, "");
    }
    // An answer that does not fit the capacity is no answer.
    const size_t exact = paths.cue.size() - 8 + gktest::zorva_edition_track_name(2).size();
    EXPECT_EQ(zorva_iso_cue_audio_track_path(paths.cue.c_str(), 2, out, exact), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(zorva_iso_cue_audio_track_path(paths.cue.c_str(), 2, out, exact + 1), 0);
}

TEST_F(ZorvaIsoSheets, SheetsThatLeaveAnAudioTrackInDoubt) {
    ASSERT_TRUE(gktest::write_file(dir.file("a.bin"), "audio a"));
    ASSERT_TRUE(gktest::write_file(dir.file("b b.bin"), "audio b"));
    const struct {
        const char *what, *sheet;
        const char *file;  // null: refused
    } cases[] = {
        {"indented FILE and TRACK lines", "\t FILE a.bin BINARY\r\n\t  track 02 audio\r\n",
         "a.bin"},
        {"quoted name with a space", "FILE \"b b.bin\" BINARY\n TRACK 02 AUDIO\n", "b b.bin"},
        {"several tracks in one file", "FILE a.bin BINARY\n TRACK 01 AUDIO\n TRACK 02 AUDIO\n",
         "a.bin"},
        {"the track twice",
         "FILE a.bin BINARY\n TRACK 02 AUDIO\nFILE \"b b.bin\" BINARY\n TRACK 02 AUDIO\n", nullptr},
        {"a data track of that number", "FILE a.bin BINARY\n TRACK 02 MODE1/2352\n", nullptr},
        {"no FILE line above", " TRACK 02 AUDIO\nFILE a.bin BINARY\n", nullptr},
        {"a file that is not there", "FILE gone.bin BINARY\n TRACK 02 AUDIO\n", nullptr},
        {"keyword run into the name", "FILEa.bin BINARY\n TRACK 02 AUDIO\n", nullptr},
    };
    char out[768];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(gktest::write_file(dir.file("s.cue"), c.sheet));
        EXPECT_EQ(zorva_iso_cue_audio_track_path(dir.file("s.cue").c_str(), 2, out, sizeof out),
                  c.file ? 0 : -1);
        EXPECT_EQ(std::string(out), c.file ? dir.file(c.file) : "");
        // The same sheet in a zip with its files.
        const std::string zip = dir.file("s.zip");
        ASSERT_TRUE(gktest::write_file(
            zip, gktest::stored_zip(
                     {{"s.cue", c.sheet}, {"a.bin", "audio a"}, {"b b.bin", "audio b"}})));
        EXPECT_EQ(zorva_iso_zip_cue_audio_track_path(zip.c_str(), 2, out, sizeof out),
                  c.file ? 0 : -1);
        EXPECT_EQ(std::string(out), c.file ? zip + "::" + c.file : "");
    }
    // A zip without a sheet, or whose track file is empty.
    const std::string zip = dir.file("t.zip");
    ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip({{"a.bin", "audio a"}})));
    EXPECT_EQ(zorva_iso_zip_cue_audio_track_path(zip.c_str(), 2, out, sizeof out), -1);
    ASSERT_TRUE(gktest::write_file(
        zip,
        gktest::stored_zip({{"x.cue", "FILE e.bin BINARY\n TRACK 02 AUDIO\n"}, {"e.bin", ""}})));
    EXPECT_EQ(zorva_iso_zip_cue_audio_track_path(zip.c_str(), 2, out, sizeof out), -1);
}

TEST_F(ZorvaIsoSheets, TheSheetOfADataTrackMustBeTheOnlyOneAndFit) {
    const std::string track = paths.cue_dir + "/" + gktest::zorva_edition_track_name(1);
    char out[768];
    ASSERT_EQ(zorva_iso_find_cue_for_data_track(track.c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), paths.cue);
    // A path one character too long for the answer: no success with an
    // empty path.
    std::strcpy(out, "junk");
    EXPECT_EQ(zorva_iso_find_cue_for_data_track(track.c_str(), out, paths.cue.size()), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(zorva_iso_find_cue_for_data_track(track.c_str(), out, paths.cue.size() + 1), 0);
    // The audio tracks and a path without a folder have no sheet.
    const std::string audio = paths.cue_dir + "/" + gktest::zorva_edition_track_name(2);
    EXPECT_EQ(zorva_iso_find_cue_for_data_track(audio.c_str(), out, sizeof out), -1);
    EXPECT_EQ(zorva_iso_find_cue_for_data_track("disc.bin", out, sizeof out), -1);
    // A pipe named like a sheet is passed over, not opened: nothing would
    // ever write to it.
    ASSERT_EQ(gktest::run_program({"mkfifo", paths.cue_dir + "/pipe.cue"}).exit_code, 0);
    EXPECT_EQ(zorva_iso_find_cue_for_data_track(track.c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), paths.cue);
    ZorvaCueMediaReceipt receipt;
    EXPECT_EQ(zorva_iso_cue_media_receipt((paths.cue_dir + "/pipe.cue").c_str(), &receipt), -1);
    EXPECT_EQ(zorva_iso_cue_audio_track_path((paths.cue_dir + "/pipe.cue").c_str(), 2, out, sizeof out), -1);
    // A second sheet naming the same image makes both ambiguous.
    std::string sheet;
    ASSERT_TRUE(gktest::read_file(paths.cue, &sheet));
    ASSERT_TRUE(gktest::write_file(paths.cue_dir + "/copy.CUE", sheet));
    std::strcpy(out, "junk");
    EXPECT_EQ(zorva_iso_find_cue_for_data_track(track.c_str(), out, sizeof out), -1);
    EXPECT_STREQ(out, "");
}

}  // namespace

namespace {

// A track file's path of 768 characters or more is no path the sheet's
// questions answer with: the audio track under it is in doubt, the media
// receipt fails, and the sheet opens no disc through it.
TEST(ZorvaIsoSheetPaths, ATrackPathOfSevenHundredAndSixtyEightCharactersIsRefused) {
    gktest::TempDir dir;
    std::string folder = dir.path();
    while (folder.size() < 600) {
        folder += "/" + std::string(150, 'd');
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", folder}).exit_code, 0);
    }
    const std::string sheet = folder + "/s.cue";
    const std::string name =
        std::string(767 - folder.size(), 'n');  // folder + "/" + name: 768 characters
    ASSERT_TRUE(gktest::write_file(sheet, "FILE \"" + name + "\" BINARY\n  TRACK 02 AUDIO\n"));
    char out[1024];
    EXPECT_EQ(zorva_iso_cue_audio_track_path(sheet.c_str(), 2, out, sizeof out), -1);
    ZorvaCueMediaReceipt receipt;
    EXPECT_EQ(zorva_iso_cue_media_receipt(sheet.c_str(), &receipt), -1);
    auto iso = std::make_unique<ZorvaIso>();
    EXPECT_EQ(zorva_iso_open_cue(iso.get(), sheet.c_str()), -1);
    // One character shorter is a path like any other.
    const std::string shorter = name.substr(1);
    ASSERT_TRUE(gktest::write_file(folder + "/" + shorter, "audio"));
    ASSERT_TRUE(gktest::write_file(sheet, "FILE \"" + shorter + "\" BINARY\n  TRACK 02 AUDIO\n"));
    EXPECT_EQ(zorva_iso_cue_audio_track_path(sheet.c_str(), 2, out, sizeof out), 0);
    EXPECT_EQ(std::string(out), folder + "/" + shorter);
}

}  // namespace
