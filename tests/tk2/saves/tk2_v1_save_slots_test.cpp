/*
 * Covers numbered slot files and the shared last-session file: header checks, name matching,
 * loading with fallback, saving, deleting and telling file types apart. The file tests write
 * hand-built bytes into a TempDir and pass that folder, or a zip inside it, as the root. Outcomes
 * are read from return codes: the path probe gives 0, 1 or 2, while load and save give 0 for
 * success and a negative number for failure.
 */
#include "tk2/saves/tk2_v1_save_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "support/test_support.h"
#include "support/zip_builder.h"

using gktest::TempDir;

namespace {

// The header is a 1, a reserved zero, 36 name bytes and 4 tag bytes, 42 in all. Longer names are
// cut at 36 and shorter ones padded with zeros. The tag parameter is really a pointer and must
// lead to four readable bytes; the default supplies three written zeros plus the terminator.
std::string slot_file(const std::string &name, const std::string &payload, const char tag[4] = "\0\0\0") {
    std::string b(42, '\0');
    b[0] = 1;
    std::memcpy(&b[2], name.data(), std::min<size_t>(name.size(), 36));
    std::memcpy(&b[38], tag, 4);
    return b + payload;
}

// Leaves out names that start with a dot, hidden files as well as the two folder links, and sorts
// the rest because readdir promises no order.
std::vector<std::string> files_in(const std::string &dir) {
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Tk2SaveSlots, HeaderRules) {
    struct Case {
        const char *name;
        std::string bytes;
        int probe;
    };
    // 36 characters fill the name field and leave no zero byte to end it, so the header is
    // invalid; 35 leave one and pass.
    std::string unterminated = slot_file(std::string(36, 'N'), "");
    std::string bad_tag = slot_file("GOOD", "xyz", "\xEF\xBE\xAD\xDE");
    // The escape ends at N, which is no hex digit; a letter from A to F there would be read as
    // part of it.
    std::string control = slot_file("BAD\x01NAME", "p");
    std::string reserved = slot_file("GOOD", "p");
    reserved[1] = 1;
    const Case cases[] = {
        {"42 bytes, empty payload", slot_file("EMPTY", ""), 2},
        {"35 characters", slot_file(std::string(35, 'A'), "p"), 2},
        {"36 characters", unterminated, 1},
        {"tag EF BE AD DE", bad_tag, 1},
        {"empty name", slot_file("", "p"), 1},
        {"control character", control, 1},
        {"reserved byte", reserved, 1},
        {"41 bytes", slot_file("SHORT", "").substr(0, 41), 1},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("f.dat");
        ASSERT_TRUE(gktest::write_file(path, c.bytes));
        // Starts at 99 so that a size left unwritten shows up: a rejected file must set it to 0.
        size_t n = 99;
        EXPECT_EQ(tk2_wmsave_probe_path(path.c_str(), &n), c.probe);
        EXPECT_EQ(n, c.probe == 2 ? c.bytes.size() - 42 : 0u);
        // The version check takes no length, so the 41-byte row must not reach it.
        if (c.bytes.size() >= 42) {
            EXPECT_EQ(tk2_v1_save_detect_game_version(reinterpret_cast<const uint8_t *>(c.bytes.data())),
                      c.probe == 2 ? 2 : 0);
        }
    }
    EXPECT_EQ(tk2_wmsave_probe_path(dir.file("none.dat").c_str(), nullptr), 0);
}

TEST(Tk2SaveSlots, FileNames) {
    // Case is ignored and the number is optional, with one digit or a leading zero and one digit:
    // 7 and 09 match, 10 and 007 do not.
    const struct {
        const char *name;
        int match;
    } names[] = {{"WMSave7.dat", 1},  {"wmsave07.BAK", 1}, {"WMSave.dat", 1},  {"wMsAvE.Bak", 1},
                 {"WMSave10.dat", 0}, {"WMSave.txt", 0},   {"WMSave", 0},      {"WMSave7.datx", 0},
                 {"XMSave7.dat", 0},  {"WMSave09.dat", 1}, {"WMSave007.dat", 0}};
    for (const auto &c : names) EXPECT_EQ(tk2_wmsave_basename_matches_variant(c.name), c.match) << c.name;

    TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("wmsave3.dat"), slot_file("THREE", "3")));
    char path[256];
    // The path must come back as spelled on disk, here in lower case with a single digit.
    ASSERT_EQ(tk2_wmsave_root_variant_path(dir.path().c_str(), 0, 3, 0, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), dir.file("wmsave3.dat"));
    EXPECT_EQ(tk2_wmsave_root_variant_path(dir.path().c_str(), 0, 4, 0, path, sizeof path), 0);
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(tk2_wmsave_root_variant_path(dir.path().c_str(), 0, 10, 0, path, sizeof path), 0);

    // A zip root reads its data folder.
    const std::string zip = dir.file("saves.zip");
    ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip({{"data/WMSave02.dat", slot_file("ZIPPED", "zz")}})));
    uint8_t payload[16];
    size_t n = 0;
    ASSERT_EQ(tk2_sl_load(zip.c_str(), 2, payload, sizeof payload, &n), 0);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(payload[0], 'z');
    // A slot number above 9 gives -1; a valid number with no file to load gives -2.
    EXPECT_EQ(tk2_sl_load(zip.c_str(), 10, payload, sizeof payload, &n), -1);
    EXPECT_EQ(tk2_sl_load(zip.c_str(), 1, payload, sizeof payload, &n), -2);
}

TEST(Tk2SaveSlots, LoadFallsBackToTheBackups) {
    TempDir dir;
    const std::string root = dir.path();
    uint8_t payload[8];
    size_t n = 0;
    // The empty name makes this header invalid, so loading slot 5 has to move on to a backup. The
    // slot's own backup, once written, comes before the shared one.
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave05.dat"), slot_file("", "bad")));
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave.bak"), slot_file("SHARED", "shared")));
    ASSERT_EQ(tk2_sl_load(root.c_str(), 5, payload, 3, &n), 0);
    EXPECT_EQ(n, 3u);  // cut to the capacity
    EXPECT_EQ(payload[0], 's');
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave5.bak"), slot_file("OWN", "own")));
    ASSERT_EQ(tk2_sl_load(root.c_str(), 5, payload, sizeof payload, &n), 0);
    EXPECT_EQ(payload[0], 'o');
    // Loading slot 5 succeeds through its backup, yet this check gives 0 because the .dat itself
    // is invalid. The last-session check further down does accept a backup alone.
    EXPECT_EQ(tk2_v1_save_has_valid_slot(root.c_str(), 5), 0);
    EXPECT_EQ(tk2_sl_load_last_session(root.c_str(), payload, sizeof payload, &n), 0);
    EXPECT_EQ(payload[0], 's');
    EXPECT_EQ(tk2_v1_save_has_valid_last_session(root.c_str()), 1);
}

TEST(Tk2SaveSlots, WritingKeepsTheTagAndTheBackup) {
    TempDir dir;
    const std::string root = dir.path();
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave04.dat"), slot_file("OLD", "old", "TAG!")));
    const uint8_t data[] = {'n', 'e', 'w'};
    ASSERT_EQ(tk2_sl_save(root.c_str(), 4, "NEW GAME", data, sizeof data), 0);
    std::string now, backup;
    ASSERT_TRUE(gktest::read_file(dir.file("WMSave04.dat"), &now));
    ASSERT_TRUE(gktest::read_file(dir.file("WMSave.bak"), &backup));
    // The save call takes no tag, so the new file inherits the one in the file it replaces, whose
    // old bytes move to WMSave.bak unchanged.
    EXPECT_EQ(now, slot_file("NEW GAME", "new", "TAG!"));
    EXPECT_EQ(backup, slot_file("OLD", "old", "TAG!"));
    EXPECT_EQ(tk2_sl_save(root.c_str(), 10, "X", data, 3), -1);
    EXPECT_EQ(tk2_sl_save(root.c_str(), 4, "", data, 3), -1);
    EXPECT_EQ(tk2_sl_save(root.c_str(), 4, "X", data, 0), -1);
    EXPECT_EQ(tk2_sl_save((root + "/missing").c_str(), 4, "X", data, 3), -2);

    Tk2SaveSlotTable table;
    tk2_sl_init(&table, root.c_str());
    ASSERT_EQ(tk2_sl_scan_slots(&table), 1);
    EXPECT_EQ(table.count, 1);
    EXPECT_STREQ(tk2_sl_slot_name(&table, 4), "NEW GAME");
    EXPECT_EQ(tk2_sl_slot_name(&table, 3), nullptr);

    ASSERT_EQ(tk2_sl_save_last_session(root.c_str(), "LAST", data, 3), 0);
    ASSERT_EQ(tk2_sl_delete(root.c_str(), 4), 0);
    // Neither the slot file nor the shared backup from the first save may remain.
    EXPECT_EQ(files_in(root), std::vector<std::string>{"WMSave.dat"});
}

// A write cut short by the file-size limit must leave the old slot file
// loadable and no temporary file behind.
TEST(Tk2SaveSlots, ShortWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string root = dir.path();
    const std::string old = slot_file("OLD", "old", "TAG!");
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave04.dat"), old));
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave.bak"), slot_file("BACKUP", "b")));
    std::vector<uint8_t> big(64 * 1024, 'x');
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process. Ignoring it makes the oversized write fail instead, so
    // the save can return its error.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Lowering only the soft limit lets the test raise it again without privileges. The
    // 65,536-byte payload is far above 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int r = tk2_sl_save(root.c_str(), 4, "NEW", big.data(), big.size());
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(r, -3);
    std::string now;
    ASSERT_TRUE(gktest::read_file(dir.file("WMSave04.dat"), &now));
    EXPECT_EQ(now, old);
    // The dot sorts before the digit 0, which puts WMSave.bak first.
    EXPECT_EQ(files_in(root), (std::vector<std::string>{"WMSave.bak", "WMSave04.dat"}));
    uint8_t payload[8];
    size_t n = 0;
    ASSERT_EQ(tk2_sl_load(root.c_str(), 4, payload, sizeof payload, &n), 0);
    EXPECT_EQ(n, 3u);
}

TEST(Tk2SaveSlots, Classification) {
    std::string native = slot_file("GAME", "pq");
    std::string title_a(64, '\0');
    title_a.replace(38, 4, "TKV1");
    std::string filled(64, '\x55');
    std::string cut(40, '\x01');
    // A different last byte keeps these 40 bytes from being one repeated value like the row above,
    // leaving the length, under the 42-byte header, as what is tested.
    cut[39] = 2;
    struct Case {
        const std::string *bytes;
        int type, diagnostics;
        const char *line;
    };
    const Case cases[] = {
        {&native, 0, 0, "  Format: TK2 (native)\n"},
        {&title_a, 1, 1, "  Format: TK1 (import supported via TK1->TK2 champion import)\n"},
        {&filled, 2, 2, "  Diagnostics: SUPPRESS fill pattern detected\n"},
        {&cut, 2, 4, "  Diagnostics: File may be truncated\n"},
    };
    for (const Case &c : cases) {
        const auto *b = reinterpret_cast<const uint8_t *>(c.bytes->data());
        EXPECT_EQ(tk2_pc_save_detect_type(b, c.bytes->size()), c.type);
        EXPECT_EQ(tk2_v1_save_version_diagnostics(b, c.bytes->size()), c.diagnostics);
        const std::string report = tk2_pc_save_interoperability_report(b, c.bytes->size());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(report.rfind("TK2 PC Save Interoperability Report:\n", 0), 0u);
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
    }
}
