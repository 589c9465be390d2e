/*
 * Exercises the scan that walks a folder for save files, sorts them by kind and lists the accepted
 * ones, along with the probes and loaders built on it. The helpers make three kinds of payload and
 * wrap them in a 42-byte slot header; put() writes them below a fresh TempDir, which the test then
 * scans. Entries filled in by a scan go back to the loader, which checks them against the file on
 * disk.
 */
#include "tk2/saves/tk2_v1_save_corpus.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_save_builder.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/saves/tk2_v1_session.h"

using gktest::TempDir;

namespace {

// Byte 0 is 1, byte 1 stays 0, and the name starts at offset 2 with the zeros behind it as its
// terminator.
std::string slot_file(const std::string &payload) {
    std::string b(42, '\0');
    b[0] = 1;
    b.replace(2, 4, "SAVE");
    return b + payload;
}

std::string as_string(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

// A "T2RS" payload with one champion; `mark` changes its party square so
// that payloads differ.
std::string t2rs(int mark = 0) {
    gktest::Tk2T2rsBuilder t;
    t.state[8] = 1;
    // Only the low six bits are kept, so marks 0 to 63 differ and mark 64 gives 0 again. The state
    // probe reports this value as party_x.
    t.state[10] = (uint8_t)(mark & 63);
    t.add_hero("ALDA");
    return as_string(t.payload());
}

// Makes the payload that the scan reports as kind 2, where t2rs() gives kind 1.
std::string original() {
    gktest::Tk2DungeonWriter w;
    gktest::Tk2MapSpec spec;
    spec.width = 4;
    spec.height = 4;
    w.add_map(spec);
    w.set_square(0, 1, 1, 1);
    w.set_party(1, 1, 0);
    gktest::Tk2SaveBuilder s;
    s.prefix = w.save_prefix(false);
    s.add_champion("ALMER");
    return as_string(s.payload());
}

std::string session_record() {
    auto r = std::make_unique<Tk2SessionRecord>();
    std::memset(r.get(), 0, sizeof *r);
    r->champion_count = 1;
    r->champion_blocks[0][0] = 'A';
    std::vector<uint8_t> b(TK2_SESSION_SERIALISED_SIZE);
    tk2_v1_session_serialize(r.get(), b.data(), b.size());
    return as_string(b);
}

void put(const std::string &path, const std::string &bytes) {
    const size_t slash = path.rfind('/');
    std::string dir;
    // Each search starts one past the last slash, which skips the leading slash and makes the
    // parents from the top down: /t/a/f.dat gives /t, then /t/a. For a folder that already exists
    // mkdir fails, and that is ignored; a missing folder shows up in the write below.
    for (size_t at = 0; (at = path.find('/', at + 1)) != std::string::npos && at <= slash;)
        mkdir(path.substr(0, at).c_str(), 0755);
    // ASSERT returns from put() only, so the calling test carries on after a failure here.
    ASSERT_TRUE(gktest::write_file(path, bytes)) << path;
}

}  // namespace

TEST(Tk2SaveCorpus, FolderTable) {
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes
        int accepted, rejected, entries, backup_used, limit, by_content, sessions;
    };
    std::vector<std::pair<std::string, std::string>> deep = {
        {"a/b/c/d/e/WMSave01.dat", slot_file(t2rs())}};
    std::vector<std::pair<std::string, std::string>> many, seventeen;
    // One file more than the 64 the scan accepts, with names outside the WMSave pattern so that
    // only their content can identify them.
    for (int i = 0; i < 65; ++i)
        many.push_back({"many/notes" + std::to_string(100 + i) + ".bin", slot_file(t2rs(i))});
    // The digit starts again at i = 10, so the extension changes to keep names apart: WMSave00.dat
    // to WMSave09.dat, then WMSave00.bak onwards.
    for (int i = 0; i < 17; ++i)
        seventeen.push_back({"sub/WMSave0" + std::to_string(i % 10) + (i < 10 ? ".dat" : ".bak"),
                             slot_file(t2rs(i))});
    seventeen.resize(17);
    // The seventeenth in a folder of its own, the names being taken.
    seventeen[16] = {"sub2/WMSave.dat", slot_file(t2rs(40))};
    // A session record is rejected and also counted in sessions_seen, while a text file and a
    // five-byte slot file count as neither accepted nor rejected. Seventeen accepted files
    // overflow the 16-entry list but leave limit_reached at 0: that flag reports a walk stopped by
    // depth or file count, not a full list.
    const Case cases[] = {
        {"only the shared backup", {{"WMSave.bak", slot_file(original())}}, 1, 0, 1, 1, 0, 0, 0},
        {"five folders deep", deep, 0, 0, 0, 0, 1, 0, 0},
        {"65 files", many, 64, 0, 16, 0, 1, 64, 0},
        {"found by content", {{"notes.bin", slot_file(t2rs())}}, 1, 0, 1, 0, 0, 1, 0},
        {"a serialised session record",
         {{"WMSave03.dat", slot_file(session_record())}},
         0,
         1,
         0,
         0,
         0,
         0,
         1},
        {"seventeen accepted", seventeen, 17, 0, 16, 0, 0, 0, 0},
        {"not a save", {{"readme.txt", "hello"}, {"WMSave02.dat", "short"}}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto &f : c.files) put(dir.file(f.first), f.second);
        auto scan = std::make_unique<Tk2SaveCorpusScan>();
        ASSERT_EQ(tk2_v1_wmsave_corpus_scan(dir.path().c_str(), scan.get()), 1);
        EXPECT_EQ(scan->accepted, c.accepted);
        EXPECT_EQ(scan->rejected, c.rejected);
        EXPECT_EQ(scan->entry_count, c.entries);
        EXPECT_EQ(scan->backup_used, c.backup_used);
        EXPECT_EQ(scan->limit_reached, c.limit);
        EXPECT_EQ(scan->walk_by_content, c.by_content);
        EXPECT_EQ(scan->sessions_seen, c.sessions);

        // The two diagnostic summaries of the same folder.
        Tk2CorpusPresenceReceipt presence;
        ASSERT_EQ(tk2_v1_distant_environment_timer_corpus_probe(dir.path().c_str(), &presence), 1);
        // A rejected file counts as present too: the session record row has 0 accepted and 1
        // rejected, and expects 1.
        EXPECT_EQ(presence.any_present, c.accepted + c.rejected > 0 ? 1 : 0);
        EXPECT_EQ(presence.total_accepted, scan->total_accepted);
        auto format = std::make_unique<Tk2CorpusFormatReceipt>();
        ASSERT_EQ(tk2_v1_original_timer_format_corpus_probe(dir.path().c_str(), format.get()), 1);
        EXPECT_EQ(format->entry_count, c.entries);
        // An empty list passes as complete, 0 being equal to 0; 16 listed out of 64 accepted does
        // not.
        EXPECT_EQ(format->all_accepted, c.entries == c.accepted ? 1 : 0);
        uint64_t listed = 0;
        for (int i = 0; i < format->entry_count; ++i) listed += format->entries[i].payload_length;
        // The sum covers listed entries only, so it is compared only when no accepted file was
        // left off the list.
        if (c.entries == c.accepted) {
            EXPECT_EQ(format->total_bytes, listed);
        }
        auto again = std::make_unique<Tk2CorpusFormatReceipt>();
        tk2_v1_original_timer_format_corpus_probe(dir.path().c_str(), again.get());
        EXPECT_EQ(again->check, format->check);
    }
    Tk2CorpusPresenceReceipt presence;
    EXPECT_EQ(tk2_v1_distant_environment_timer_corpus_probe(nullptr, &presence), 0);
}

// A path longer than the record's field is left empty, never cut short:
// a cut path could name another file.
TEST(Tk2SaveCorpus, PathsTooLongForTheRecordAreLeftEmpty) {
    TempDir dir;
    // The part below the temporary folder is already 200 + 1 + 60 + 4 = 265 characters. It is
    // split in two because common file systems limit a single name to 255 bytes.
    const std::string long_file =
        dir.file(std::string(200, 'x') + "/" + std::string(60, 'y') + ".dat");
    ASSERT_GT(long_file.size(), 255u);
    put(long_file, slot_file(t2rs(1)));
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    ASSERT_EQ(tk2_v1_wmsave_corpus_scan(dir.path().c_str(), scan.get()), 1);
    ASSERT_EQ(scan->accepted, 1);
    ASSERT_EQ(scan->entry_count, 1);
    EXPECT_STREQ(scan->entries[0].path, "");
    EXPECT_STREQ(scan->first_accepted_path, "");

    put(dir.file("short.dat"), slot_file(t2rs(2)));
    // Scanning into the same struct must start afresh: adding to the old results would give 3
    // entries, not 2.
    ASSERT_EQ(tk2_v1_wmsave_corpus_scan(dir.path().c_str(), scan.get()), 1);
    ASSERT_EQ(scan->entry_count, 2);
    int exact = 0;
    for (int i = 0; i < scan->entry_count; ++i)
        exact += dir.file("short.dat") == scan->entries[i].path;
    EXPECT_EQ(exact, 1);
}

TEST(Tk2SaveCorpus, ListedFilesLoadOnlyUnchanged) {
    TempDir dir;
    put(dir.file("WMSave04.dat"), slot_file(t2rs(4)));
    put(dir.file("old/WMSave05.dat"), slot_file(original()));
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    ASSERT_EQ(tk2_v1_wmsave_corpus_scan(dir.path().c_str(), scan.get()), 1);
    ASSERT_EQ(scan->entry_count, 2);
    // Only the slot file in the root sets its bit; WMSave05.dat lies in a subfolder and leaves bit
    // 5 clear.
    EXPECT_EQ(scan->slot_mask, 1 << 4);
    // This is the file in old/, although entries[0] is the kind 1 file, so the first accepted file
    // need not be the first entry.
    EXPECT_EQ(scan->first_accepted_kind, 2);
    EXPECT_EQ(scan->kinds_seen, (1u << 1) | (1u << 2));
    EXPECT_EQ(std::string(scan->save_folder), dir.file("old"));
    std::vector<uint8_t> out(2 << 20);
    size_t n = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(tk2_v1_wmsave_corpus_load_receipted_candidate(&scan->entries[i], out.data(),
                                                                out.size(), &n),
                  1);
        EXPECT_EQ(n, scan->entries[i].payload_length);
    }
    EXPECT_EQ(tk2_v1_wmsave_corpus_load_first_importable(dir.path().c_str(), out.data(), out.size(),
                                                         &n, nullptr),
              1);
    EXPECT_EQ(scan->entries[0].kind, 1);

    // The path still leads to a valid save, but with mark 5 instead of 4. The loader must refuse
    // it and set the length to 0.
    put(dir.file("WMSave04.dat"), slot_file(t2rs(5)));  // rewritten after the scan
    EXPECT_EQ(tk2_v1_wmsave_corpus_load_receipted_candidate(&scan->entries[0], out.data(),
                                                            out.size(), &n),
              0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(tk2_v1_wmsave_corpus_scan(nullptr, scan.get()), 0);
}

TEST(Tk2SaveCorpus, StateProbeOfTheSyntheticSaveFolder) {
    TempDir dir;
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    put(dir.file("data/wmsave0.dat"), as_string(f.dos_save));
    put(dir.file("WMSave02.dat"), slot_file(t2rs(9)));
    auto first = std::make_unique<Tk2SaveStateProbe>();
    auto second = std::make_unique<Tk2SaveStateProbe>();
    ASSERT_EQ(tk2_v1_wmsave_state_corpus_probe(dir.path().c_str(), first.get()), 1);
    ASSERT_EQ(tk2_v1_wmsave_state_corpus_probe(dir.path().c_str(), second.get()), 1);
    EXPECT_EQ(first->all_accepted, 1);
    EXPECT_EQ(first->importable, 2);
    EXPECT_EQ(first->failed, 0);
    ASSERT_EQ(first->entry_count, 2);
    const Tk2SaveStateEntry &t = first->entries[0];
    EXPECT_EQ(t.scan.kind, 1);
    EXPECT_EQ(t.party_x, 9);
    const Tk2SaveStateEntry &o = first->entries[1];
    EXPECT_EQ(o.scan.kind, 2);
    EXPECT_EQ(o.party_x, f.places.saved_x);
    EXPECT_EQ(o.party_y, f.places.saved_y);
    EXPECT_EQ(o.timer_count, 3);
    EXPECT_EQ(o.champion_count, 2);
    EXPECT_EQ(o.original, 1);
    EXPECT_GT(o.timer_length, 0u);
    // Checks must repeat between probes yet differ between files, so a constant value would not
    // pass.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(first->entries[i].check, second->entries[i].check);
    EXPECT_NE(first->entries[0].check, first->entries[1].check);
    EXPECT_EQ(first->check, second->check);
}
