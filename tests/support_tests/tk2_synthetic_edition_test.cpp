// The synthetic title C edition: the test build knows both forms by their
// catalogue text and the shipped program does not; the files are the same
// on every run; the DOS dungeon carries the known G1 dungeon's totals
// (walked here from the layout, apart from the program's reader); the save
// has a valid slot header over the dungeon's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/test_support.h"
#include "support/tk2_boot_media.h"
#include "tk2/data/tk2_suppress_reader.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_fmtowns_disc.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_save_masks.h"

namespace {

using gktest::get_le16;

std::string as_string(const std::vector<uint8_t> &v) { return std::string((const char *)v.data(), v.size()); }

// The TK2 part of a scan report: from the title's line to the next title.
std::string tk2_report(const std::string &out) {
    const size_t from = out.find("Tarkaneth II");
    if (from == std::string::npos) return "";
    const size_t to = out.find("Tarkaneth Zorva", from);
    return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

class Tk2Edition : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (gktest::tk2_edition_files().image.raw.empty()) return;
        folder_ = new gktest::TempDir;
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(folder_->path(), &error)) << error;
        ASSERT_TRUE(gktest::write_file(folder_->file("tk2.catalogue"),
                                       gktest::tk2_edition_catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        if (!folder_) GTEST_SKIP() << "no ISO 9660 tool";
    }
    static std::string scan(const std::string &dir, bool testbuild = true, std::string *whole = nullptr) {
        const std::vector<std::string> args = {"--scan-data", "--data-dir", dir};
        const gktest::RunResult r =
            testbuild ? gktest::run_testbuild(
                            args, {"GLIMMERAK_TEST_CATALOGUE=" + folder_->file("tk2.catalogue")})
                      : gktest::run_glimmerak(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        if (whole) *whole = r.out;
        return tk2_report(r.out);
    }
    static gktest::TempDir *folder_;
};

gktest::TempDir *Tk2Edition::folder_ = nullptr;

// The folder holding every form lists all four editions, the Amiga
// installer's six disks in a folder of their own among them; the DOS
// folder's files, which share titles A's and B's names, are title C's and
// no damaged file of those titles.
TEST_F(Tk2Edition, TheTestBuildKnowsBothFormsAndTheShippedProgramNeither) {
    const std::string root = folder_->path();
    std::string whole;
    const std::string all = scan(root, true, &whole);
    EXPECT_NE(all.find("READY"), std::string::npos) << all;
    EXPECT_NE(all.find("PC English                 FOUND  " + root +
                       "/Tarkaneth-II-Wendmoore_PC_EN.zip::data/graphics.dat"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("FM Towns Japanese          FOUND  " + root +
                       "/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip::DATA/GRAPHICS.DAT"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("Amiga AGA English          FOUND  " + root +
                       "/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip::TK2_archive.LZX/GRAPHICS.DAT"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("Macintosh English retail   FOUND  " + root + "/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip::"),
              std::string::npos)
        << all;
    const std::string before_c = whole.substr(0, whole.find("Tarkaneth II"));
    EXPECT_EQ(before_c.find("DAMAGED"), std::string::npos) << whole;
    EXPECT_NE(before_c.find("Tarkaneth              MISSING"), std::string::npos) << whole;
    EXPECT_NE(before_c.find("Rekzaal                MISSING"), std::string::npos) << whole;

    const std::string dos = scan(folder_->file("dos"));
    EXPECT_NE(dos.find("GRAPHICS.DAT                 FOUND  " + root + "/dos/data/graphics.dat"),
              std::string::npos)
        << dos;
    EXPECT_NE(dos.find("DUNGEON.DAT                  FOUND  " + root + "/dos/data/dungeon.dat"),
              std::string::npos)
        << dos;
    EXPECT_NE(dos.find("PC English                 FOUND  " + root + "/dos/data/graphics.dat"),
              std::string::npos)
        << dos;

    // The disc's files loose: the FM Towns dungeon is the catalogue's pair,
    // not a digest of the program's own.
    const std::string towns = scan(folder_->file("fmtowns"));
    EXPECT_NE(towns.find("READY"), std::string::npos) << towns;
    EXPECT_NE(
        towns.find("DUNGEON.DAT                  FOUND  " + root + "/fmtowns/DATA/DUNGEON.DAT"),
        std::string::npos)
        << towns;
    EXPECT_NE(
        towns.find("FM Towns Japanese          FOUND  " + root + "/fmtowns/DATA/GRAPHICS.DAT"),
        std::string::npos)
        << towns;

    const std::string shipped = scan(root, false);
    EXPECT_NE(shipped.find("MISSING"), std::string::npos) << shipped;
    EXPECT_EQ(shipped.find("FOUND"), std::string::npos) << shipped;
}

// Each form the player may hand over, alone: ready, and named by its own
// edition.
TEST_F(Tk2Edition, EachFormAloneIsReady) {
    const std::string root = folder_->path();
    const struct {
        std::string data_dir;
        const char *found;  // the edition's line up to its path
    } forms[] = {
        {root + "/dos", "PC English                 FOUND  "},
        {root + "/Tarkaneth-II-Wendmoore_PC_EN.zip", "PC English                 FOUND  "},
        {root + "/fmtowns", "FM Towns Japanese          FOUND  "},
        {root + "/fmtowns-image", "FM Towns Japanese          FOUND  "},
        {root + "/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip", "FM Towns Japanese          FOUND  "},
        {root + "/mac", "Macintosh English retail   FOUND  "},
        {root + "/amiga", "Amiga AGA English          FOUND  "},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.data_dir);
        const std::string report = scan(f.data_dir);
        EXPECT_NE(report.find("Tarkaneth II: The Legend of Wendmoore READY\n"), std::string::npos) << report;
        EXPECT_NE(report.find(f.found), std::string::npos) << report;
    }
}

TEST_F(Tk2Edition, OneChangedByteInTheDosDungeonBreaksThePair) {
    gktest::TempDir dir;
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    std::string dungeon = as_string(f.dos_dungeon);
    dungeon[dungeon.size() / 2] ^= 0x01;
    ASSERT_TRUE(gktest::run_program({"mkdir", "-p", dir.file("data")}).exit_code == 0);
    ASSERT_TRUE(gktest::write_file(dir.file("data/graphics.dat"), as_string(f.dos_graphics)));
    ASSERT_TRUE(gktest::write_file(dir.file("data/dungeon.dat"), dungeon));
    // The graphics file still names its edition; without its partner the
    // title cannot start.
    const std::string report = scan(dir.path());
    EXPECT_NE(report.find("DUNGEON.DAT                  UNKNOWN  " + dir.file("data/dungeon.dat")),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("READY"), std::string::npos) << report;
}

TEST_F(Tk2Edition, TheToolWritesTheSameBytesOnEveryRun) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    // Another process writes what this one built.
    for (int run = 0; run < 1; ++run) {
        gktest::TempDir out;
        const gktest::RunResult r = gktest::run_program(
            {GK_MAKE_SYNTHETIC_EDITION_EXE_PATH, "--tk2", out.file("e"), out.file("e.catalogue")});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::pair<const char *, std::string> files[] = {
            {"e/dos/data/dungeon.dat", as_string(f.dos_dungeon)},
            {"e/dos/data/graphics.dat", as_string(f.dos_graphics)},
            {"e/dos/data/wmsave0.dat", as_string(f.dos_save)},
            {"e/dos/data/songlist.dat", as_string(f.songlist)},
            {"e/Tarkaneth-II-Wendmoore_PC_EN.zip", f.dos_zip},
            {"e/fmtowns-image/TK2.BIN", f.image.raw},
            {"e/fmtowns-image/TK2.CUE", f.image.cue},
            {"e/fmtowns/DATA/GRAPHICS.DAT", as_string(f.towns_graphics)},
            {"e/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip", f.towns_zip},
            {"e/dos/intro", gktest::tk2_dos_startup_files()[4].second},
            {"e.catalogue",
             gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text()},
        };
        for (const auto &[name, want] : files) {
            std::string got;
            ASSERT_TRUE(gktest::read_file(out.file(name), &got)) << name;
            EXPECT_TRUE(got == want) << name << " differs on run " << run;
        }
    }
}

// The G1 dungeon walked from its layout: header, 256-byte gap, column
// table, thing list, texts, record tables, extension block, map data.
struct G1Walk {
    int maps = 0, things = 0, text_words = 0;
    int counts[16] = {};
    int marked = 0, file_roots = 0, ext_actuator_roots = 0, ext_creature_roots = 0, unresolved = 0;
    int free_after_used = 0;
    bool free_entries_last = true;
    size_t ext_size = 0;
    std::vector<int> map5_texts;  // text indices of map 5's text roots
    std::vector<uint16_t> text_block;
};

G1Walk walk_g1(const std::vector<uint8_t> &f) {
    static const int sizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};
    G1Walk w;
    EXPECT_EQ(f[2], 0x47);
    EXPECT_EQ(f[3], 0x31);
    EXPECT_EQ(get_le16(f, 4), 44u);
    w.maps = f[6];
    w.text_words = (int)get_le16(f, 8);
    w.things = (int)get_le16(f, 10);
    for (int db = 0; db < 16; ++db) w.counts[db] = (int)get_le16(f, 14 + 2 * (size_t)db);
    struct M {
        int offset, width, height;
    };
    std::vector<M> maps;
    int columns = 0, extent = 0;
    for (int m = 0; m < w.maps; ++m) {
        const size_t d = 44 + 16 * (size_t)m;
        const uint32_t size = get_le16(f, d + 8);
        maps.push_back({(int)get_le16(f, d), (int)((size >> 6) & 31) + 1, (int)(size >> 11) + 1});
        columns += maps.back().width;
        extent = std::max(extent, maps.back().offset + maps.back().width * maps.back().height);
    }
    const size_t column_table = 300 + 16 * (size_t)w.maps;
    const size_t list = column_table + 2 * (size_t)columns;
    const size_t texts = list + 2 * (size_t)w.things;
    size_t records = texts + 2 * (size_t)w.text_words;
    for (int i = 0; i < w.text_words; ++i)
        w.text_block.push_back((uint16_t)get_le16(f, texts + 2 * (size_t)i));
    for (int db = 0; db < 16; ++db) records += (size_t)w.counts[db] * (size_t)sizes[db];
    const size_t data = f.size() - (size_t)extent;
    w.ext_size = data - records;
    int column = 0;
    std::vector<bool> used((size_t)w.things, false);
    for (int m = 0; m < w.maps; ++m) {
        for (int x = 0; x < maps[(size_t)m].width; ++x, ++column) {
            size_t index = get_le16(f, column_table + 2 * (size_t)column);
            for (int y = 0; y < maps[(size_t)m].height; ++y) {
                const uint8_t tile = f[data + (size_t)maps[(size_t)m].offset +
                                       (size_t)(x * maps[(size_t)m].height + y)];
                if (!(tile & 0x10)) continue;
                ++w.marked;
                used[index] = true;
                const uint16_t link = (uint16_t)get_le16(f, list + 2 * index++);
                const int db = (link >> 10) & 15, i = link & 0x3FF;
                if (link < 0xFFFE && (db < 11 || db > 13) && i < w.counts[db]) {
                    ++w.file_roots;
                } else if (db == 3 && i - w.counts[3] < 725) {
                    ++w.ext_actuator_roots;
                } else if (db == 4 && i - w.counts[4] < 127) {
                    ++w.ext_creature_roots;
                } else if (db == 8 || db == 10) {
                    ++w.unresolved;
                }
                if (m == 5 && db == 2 && i < w.counts[2]) {
                    size_t at = texts + 2 * (size_t)w.text_words;
                    for (int k = 0; k < 2; ++k) at += (size_t)w.counts[k] * (size_t)sizes[k];
                    w.map5_texts.push_back((int)(get_le16(f, at + 4 * (size_t)i + 2) >> 3));
                }
            }
        }
    }
    bool seen_free = false;
    for (int i = 0; i < w.things; ++i) {
        const bool is_free = get_le16(f, list + 2 * (size_t)i) == 0xFFFF && !used[(size_t)i];
        if (is_free) seen_free = true;
        if (seen_free && !is_free) w.free_entries_last = false;
    }
    return w;
}

std::string decode_text(const std::vector<uint16_t> &block, int at) {
    std::string s;
    for (size_t i = (size_t)at; i < block.size(); ++i) {
        for (int shift : {10, 5, 0}) {
            const int code = block[i] >> shift & 31;
            if (code == 31) return s;
            s += code < 26 ? (char)('A' + code) : code == 26 ? ' ' : code == 27 ? '.' : '\n';
        }
    }
    return s + "<unended>";
}

TEST(Tk2EditionDungeon, TheDosDungeonHasTheKnownG1Totals) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    ASSERT_FALSE(f.dos_dungeon.empty());
    const G1Walk w = walk_g1(f.dos_dungeon);
    EXPECT_EQ(w.maps, 7);
    EXPECT_EQ(w.marked, 883);
    EXPECT_EQ(w.file_roots, 676);
    EXPECT_EQ(w.ext_actuator_roots, 174);
    EXPECT_EQ(w.ext_creature_roots, 28);
    EXPECT_EQ(w.unresolved, 5);
    EXPECT_EQ(w.counts[3], 299);
    EXPECT_EQ(w.counts[4], 173);
    EXPECT_EQ(w.ext_size, 8237u);
    EXPECT_TRUE(w.free_entries_last);
    // Read as a plain file of 44 maps, the descriptor after the seven real
    // ones puts its squares beyond the file.
    EXPECT_EQ(gktest::get_le16(f.dos_dungeon, 44 + 16 * 7), 0xFFFFu);
    EXPECT_LT(f.dos_dungeon.size(), 0xFFFFu);
    // The start square shares its word with the thing-list count: world
    // (7, 8) facing east is map 0's (5, 5) after its origin (2, 3).
    EXPECT_EQ(w.things & 31, 7);
    EXPECT_EQ(w.things >> 5 & 31, 8);
    EXPECT_EQ(w.things >> 10 & 3, 1);
    // Every database that holds items has records; every map has roots.
    for (int db : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15}) EXPECT_GT(w.counts[db], 0) << db;
    ASSERT_EQ(w.map5_texts.size(), 7u);
    std::vector<std::string> texts;
    for (int at : w.map5_texts) texts.push_back(decode_text(w.text_block, at));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"A KEY LIES BELOW.", "REST HERE.", "SEEK THE TOWER.",
                                               "THE STORM COMES.", "THE WAY IS OPEN.", "TURN BACK.",
                                               "WELCOME TRAVELLER."}));
}

// Every form's champions revive with the values written for them: the
// revival block's words are in the graphics file's byte order, so the
// big-endian forms' first champion has the DOS one's hit points (read the
// other way round, they pass every limit and no recruit is admitted).
TEST(Tk2EditionGraphics, EveryFormsChampionsReviveWithTheirWrittenValues) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    const struct {
        const char *name;
        const std::vector<uint8_t> *file;
    } forms[] = {{"DOS", &f.dos_graphics},
                 {"FM Towns", &f.towns_graphics},
                 {"Macintosh", &f.mac_graphics},
                 {"Amiga", &f.amiga_graphics}};
    for (const auto &form : forms) {
        SCOPED_TRACE(form.name);
        Tk2GdatLoader l{};
        ASSERT_EQ(tk2_v1_asset_loader_init(&l, form.file->data(), form.file->size()), 0);
        for (int c = 0; c < 4; ++c) {
            Tk2ChampionReviveData r{};
            EXPECT_EQ(tk2_v1_asset_champion_revive_data(&l, c, &r), 1) << c;
            EXPECT_EQ(r.word0, 40 + c);
            EXPECT_EQ(r.word1, 30 + c);
            EXPECT_EQ(r.word2, 10 + c);
            EXPECT_EQ(r.words_10_to_25[0], (10 + c) % 3);
        }
        tk2_v1_asset_loader_free(&l);
    }
}

TEST(Tk2EditionDungeon, EveryMapHoldsRecordsAndMapZeroIsOutdoors) {
    const gktest::Tk2DungeonWriter &d = gktest::tk2_edition_files().dungeon;
    for (int m = 0; m < d.map_count(); ++m) {
        int marked = 0;
        for (int x = 0; x < d.map(m).width; ++x) {
            for (int y = 0; y < d.map(m).height; ++y) marked += d.marked(m, x, y) ? 1 : 0;
        }
        EXPECT_GT(marked, 0) << "map " << m;
    }
    const gktest::Tk2EditionPlaces &p = gktest::tk2_edition_files().places;
    EXPECT_EQ(d.square(0, p.start_x, p.start_y) >> 5, gktest::kTk2Floor);
    EXPECT_EQ(d.square(0, p.stairs_x, p.stairs_y) >> 5, gktest::kTk2Stairs);
    EXPECT_EQ(d.square(1, p.pit_x, p.pit_y) >> 5, gktest::kTk2Pit);
    EXPECT_EQ(d.square(2, p.pit_x, p.pit_y) >> 5, gktest::kTk2Floor);  // where the pit lands
    // Each teleporter is followed by a type-39 actuator.
    for (auto [x, y] : {std::pair{p.teleporter_a_x, p.teleporter_a_y},
                        std::pair{p.teleporter_b_x, p.teleporter_b_y}}) {
        const uint16_t root = d.root(1, x, y);
        EXPECT_EQ(root >> 10 & 15, 1);
        gktest::Tk2DungeonWriter copy = d;  // record_words is the writer's editing handle
        const uint16_t next = copy.record_words(root)[0];
        EXPECT_EQ(next >> 10 & 15, 3);
        EXPECT_EQ(copy.record_words(next)[1] & 0x7F, gktest::kTk2ActAfterTeleport);
    }
    // Map 1's floor generator (the game's type 6) makes moving creatures of
    // type 2 on its own cell, audibly; beside it lies a minion map item.
    gktest::Tk2DungeonWriter copy = d;
    EXPECT_EQ(d.square(1, p.generator_x, p.generator_y) >> 5, gktest::kTk2Floor);
    const uint16_t generator = d.root(1, p.generator_x, p.generator_y);
    ASSERT_EQ(generator >> 10 & 15, 3);
    EXPECT_EQ(copy.record_words(generator)[1], 6 | 2 << 7);
    EXPECT_EQ(copy.record_words(generator)[2], 0x0044);
    EXPECT_EQ(d.root(1, p.minion_item_x, p.minion_item_y) >> 10 & 15, 9);
    EXPECT_EQ(d.map(6).light, p.dark_term) << "map 6 is dark";
}

TEST(Tk2EditionSave, TheSlotHeaderIsValidAndThePrefixIsTheDungeonsTables) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    const std::vector<uint8_t> &s = f.dos_save;
    ASSERT_GT(s.size(), 42u);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 0);
    size_t end = 2;
    while (end < 38 && s[end]) {
        EXPECT_GE(s[end], 0x20);
        EXPECT_LE(s[end], 0x7E);
        ++end;
    }
    EXPECT_GT(end, 2u);
    EXPECT_LT(end, 38u);
    EXPECT_FALSE(s[38] == 0xEF && s[39] == 0xBE && s[40] == 0xAD && s[41] == 0xDE);

    // The prefix: the G1 dungeon's counts and tables laid out without the
    // gap and the extension block, then the map data. A save's records have
    // no extension block: the extension's actuators and creatures follow the
    // file's, so the squares' links name the same records.
    const std::vector<uint8_t> p(s.begin() + 42, s.end());
    const std::vector<uint8_t> &d = f.dos_dungeon;
    const G1Walk w = walk_g1(d);
    int counts[16];
    for (int db = 0; db < 16; ++db)
        counts[db] = w.counts[db] + (db == 3   ? gktest::kTk2ExtActuators
                                     : db == 4 ? gktest::kTk2ExtCreatures
                                               : 0);
    EXPECT_EQ(p[4], w.maps);
    EXPECT_EQ((int)get_le16(p, 6), w.text_words);
    EXPECT_EQ((int)get_le16(p, 10), w.things);
    for (int db = 0; db < 16; ++db)
        EXPECT_EQ((int)get_le16(p, 12 + 2 * (size_t)db), counts[db]) << db;
    const size_t descriptors = 16 * (size_t)w.maps;
    EXPECT_TRUE(std::equal(p.begin() + 44, p.begin() + 44 + (long)descriptors, d.begin() + 44));
    size_t columns = 0;
    for (int m = 0; m < w.maps; ++m)
        columns += ((get_le16(d, 44 + 16 * (size_t)m + 8) >> 6) & 31) + 1;
    const size_t tables = 2 * (columns + (size_t)w.things + (size_t)w.text_words);
    const size_t in_save = 44 + descriptors, in_dungeon = 300 + descriptors;
    // Column table, thing list and texts alike, but for the dungeon's five
    // roots that name no record: the save keeps their squares with empty
    // lists.
    int emptied = 0;
    for (size_t at = 0; at < tables; at += 2) {
        const uint32_t saved = get_le16(p, in_save + at), file = get_le16(d, in_dungeon + at);
        if (saved == file) continue;
        EXPECT_EQ(saved, 0xFFFEu) << at;
        const uint32_t db = file >> 10 & 15;
        EXPECT_GE((int)(file & 0x3FF), counts[db]) << at;
        ++emptied;
    }
    EXPECT_EQ(emptied, 5);

    // The stream after the map data: the party moved, three timers.
    const size_t map_data = get_le16(p, 2);
    size_t prefix_end = in_save + tables;
    static const int sizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};
    for (int db = 0; db < 16; ++db) prefix_end += (size_t)counts[db] * (size_t)sizes[db];
    prefix_end += map_data;
    ASSERT_LT(prefix_end, p.size());
    Tk2SuppressReader r;
    tk2_suppress_reader_init(&r, p.data() + prefix_end, p.size() - prefix_end);
    uint8_t buffer[60];
    ASSERT_EQ(tk2_suppress_reader_read(&r, tk2_v1_save_mask_savegame_buffer(), 60, buffer, 0), 0);
    EXPECT_EQ(get_le16(buffer, 8), 2u);  // champions
    EXPECT_EQ(get_le16(buffer, 10), (uint32_t)f.places.saved_x);
    EXPECT_EQ(get_le16(buffer, 12), (uint32_t)f.places.saved_y);
    EXPECT_EQ(get_le16(buffer, 14), (uint32_t)f.places.saved_facing);
    EXPECT_EQ(get_le16(buffer, 20), 3u);  // timers
    // The fixed globals (8 + 64 + 128 bytes, every bit), two champions and
    // the save state come before the timers.
    uint8_t skip[263];
    const std::vector<uint8_t> ones(200, 0xFF);
    ASSERT_EQ(tk2_suppress_reader_read(&r, ones.data(), 200, skip, 0), 0);
    for (int c = 0; c < 2; ++c)
        ASSERT_EQ(tk2_suppress_reader_read(&r, tk2_v1_save_mask_hero(), 263, skip, 0), 0);
    ASSERT_EQ(tk2_suppress_reader_read(&r, tk2_v1_save_mask_save_state(), 6, skip, 0), 0);
    uint8_t timers[120 * 12];
    uint16_t heap[120];
    Tk2SaveTimerMaterializeReceipt receipt;
    ASSERT_EQ(tk2_v1_save_timer_materialize(&r, 3, 120, timers, heap, &receipt), 1);
    EXPECT_EQ(tk2_v1_save_timer_get_type(timers + 12), 84);
    EXPECT_EQ(tk2_v1_save_timer_get_ticks(timers), 1520u);
    EXPECT_EQ(receipt.used_end, 3);
    EXPECT_EQ(receipt.free_head, 3);

    // Then 2 x 30 + 1 direct roots, each one record without its cell.
    std::map<int, std::pair<int, std::vector<uint8_t>>> roots;
    for (int i = 0; i < 61; ++i) {
        const uint8_t one = 0x01, four = 0x0F;
        uint8_t present = 0, db = 0;
        ASSERT_EQ(tk2_suppress_reader_read(&r, &one, 1, &present, 0), 0) << i;
        if (!present) continue;
        ASSERT_EQ(tk2_suppress_reader_read(&r, &four, 1, &db, 0), 0) << i;
        const uint8_t *mask = tk2_v1_save_record_mask_for_type(db);
        ASSERT_NE(mask, nullptr) << i;
        std::vector<uint8_t> record(tk2_v1_save_record_sizes()[db]);
        ASSERT_EQ(tk2_suppress_reader_read(&r, mask, record.size(), record.data(), 0), 0) << i;
        roots[i] = {db, record};
    }
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[1], (std::pair<int, std::vector<uint8_t>>{5, {0, 0, 0x08, 0x00}}));
    EXPECT_EQ(roots[30], (std::pair<int, std::vector<uint8_t>>{8, {0, 0, 0x03, 0x10}}));
    EXPECT_EQ(roots[60], (std::pair<int, std::vector<uint8_t>>{10, {0, 0, 0x02, 0x00}}));
    // The squares' records follow the roots, to the stream's last byte.
    EXPECT_LT(r.position, p.size() - prefix_end) << "the squares' records follow the roots";
}

// The chunk census of an animation stream: every chunk inside it, the
// stream ending with the last one.
std::map<std::string, int> census(const std::string &s, bool *whole) {
    std::map<std::string, int> tags;
    size_t at = 0;
    while (at + 6 <= s.size()) {
        tags[s.substr(at, 2)]++;
        at += 6 + ((size_t)(uint8_t)s[at + 2] << 8 | (uint8_t)s[at + 3]);
    }
    *whole = at == s.size();
    return tags;
}

TEST(Tk2EditionTowns, TheAnimationsHaveTheShapesTheStartUpKnows) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    using Census = std::map<std::string, int>;
    const struct {
        const char *name;
        const std::string &stream;
        Census want;
    } cases[] = {
        {"swoosh", f.swoosh, {{"AN", 1}, {"PL", 1}, {"EN", 1}, {"DL", 18}, {"DO", 1}}},
        {"title",
         f.title,
         {{"AN", 1},
          {"PL", 1},
          {"EN", 1},
          {"DL", 224},
          {"SD", 1},
          {"BR", 1},
          {"SO", 5},
          {"DO", 1}}},
        {"end",
         f.end,
         {{"AN", 2},
          {"PL", 5},
          {"EN", 3},
          {"DL", 382},
          {"BR", 2},
          {"DO", 1},
          {"FO", 2},
          {"NE", 2},
          {"BN", 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool whole = false;
        EXPECT_EQ(census(c.stream, &whole), c.want);
        EXPECT_TRUE(whole);
        EXPECT_LE(c.stream.size(), 512u * 1024u);
    }
    // The swoosh's header leaves the size to its first frame; the others
    // are 320 x 200.
    EXPECT_EQ(f.swoosh.substr(6, 8), std::string("\0\0\0\0\0\4\0\2", 8));
    EXPECT_EQ(f.title.substr(6, 8), std::string("\1\x40\0\xC8\0\4\0\3", 8));
}

TEST(Tk2EditionTowns, TheImageHoldsTheNineFilesThePlanAndTheAudioTracks) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    if (f.image.raw.empty()) GTEST_SKIP() << "no ISO 9660 tool";
    const uint8_t *image = reinterpret_cast<const uint8_t *>(f.image.raw.data());
    Tk2FmtownsDiscIndex index;
    ASSERT_EQ(tk2_v1_fmtowns_disc_probe(image, f.image.raw.size(), &index), 0);
    for (int i = 0; i < TK2_FMTOWNS_DISC_FILES; ++i) EXPECT_EQ(index.found[i], 1u) << i;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(
        tk2_v1_fmtowns_disc_extract_alloc(image, f.image.raw.size(),
                                          &index.entries[TK2_FMTOWNS_GRAPHICS_DAT], &bytes, &size),
        0);
    EXPECT_TRUE(std::vector<uint8_t>(bytes, bytes + size) == f.towns_graphics);
    std::free(bytes);
    // A version 4 file in its band, little-endian.
    EXPECT_EQ(f.towns_graphics[0], 0x04);
    EXPECT_EQ(f.towns_graphics[1], 0x80);
    EXPECT_GE(f.towns_graphics.size(), 2097152u);
    EXPECT_LE(f.towns_graphics.size(), 4194304u);
    EXPECT_EQ(f.dos_graphics[0], 0x05);
    EXPECT_EQ(f.dos_graphics[1], 0x80);
    EXPECT_GE(f.dos_graphics.size(), 8388608u);
    EXPECT_LE(f.dos_graphics.size(), 10485760u);
    EXPECT_EQ(f.cd_dat.size(), 40u);
    EXPECT_EQ(f.twanim.size(), 72184u);
    EXPECT_EQ(f.wendm.size(), 374416u);

    Tk2FmtownsStartupPlan plan;
    ASSERT_EQ(tk2_v1_fmtowns_disc_startup_plan(image, f.image.raw.size(), &index, &plan), 0);
    EXPECT_EQ(plan.step_count, 4u);
    ASSERT_EQ(f.image.track_starts.size(), 4u);
    Tk2FmtownsCddaTrack track;
    ASSERT_EQ(tk2_v1_fmtowns_cdda_track_info(2, f.image.track_starts.data(), 4,
                                             f.image.sector_count, &track),
              0);
    ASSERT_EQ(tk2_v1_fmtowns_cdda_extract(image, f.image.raw.size(), track.first_sector,
                                          track.sector_count, &bytes, &size),
              0);
    ASSERT_GE(size, f.audio[0].size());
    EXPECT_TRUE(std::string(bytes, bytes + f.audio[0].size()) == f.audio[0]);
    std::free(bytes);
}

}  // namespace
