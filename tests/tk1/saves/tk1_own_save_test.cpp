/*
 * Exercises the game's own save format from its small parts up to whole worlds: checksums, names
 * and error texts, the 64-byte header, the file writer, the runtime side file, then saving and
 * loading. Most world tests follow one path: build a TestWorld, change it with play_a_little, save
 * it, load the file into another world and compare hashes. Tests of refused loads compare state_of
 * before and after instead, since a refused load must change nothing. The writer's fault switch is
 * shared by the whole process, so the fixtures clear it in their destructors and tests that arm it
 * clear it again before going on.
 */
#include "tk1/saves/tk1_own_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/dungeon_builder.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// An unreadable file gives the text "<missing>" instead of stopping the test, so a comparison with
// the expected contents fails and prints a readable reason.
std::string read_all(const std::string &path) {
    std::string s;
    if (!gktest::read_file(path, &s)) return "<missing>";
    return s;
}

TEST(OwnSave, ChecksumsProfilesAndTexts) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(TK1_CRC32(abc, 3), 0x352441C2u);
    EXPECT_EQ(TK1_CRC32(abc, 0), 0u);
    // With length 0 the pointer must not be read, so null is a valid argument here.
    EXPECT_EQ(TK1_CRC32(nullptr, 0), 0u);
    EXPECT_EQ(TK1_SaveProfileHashFromName("PC_3.4_baseline"), 0xA2FD3754u);
    EXPECT_EQ(TK1_DefaultSaveProfileHash(), 0xA2FD3754u);
    // An empty and a null name both hash to 0, the value that TK1_SaveProfileMatches takes as "any
    // profile".
    EXPECT_EQ(TK1_SaveProfileHashFromName(""), 0u);
    EXPECT_EQ(TK1_SaveProfileHashFromName(nullptr), 0u);
    Tk1SaveHeader h{};
    h.profile_hash = 0x1234;
    EXPECT_EQ(TK1_SaveProfileMatches(&h, TK1_SaveProfileHashFromName("")), 1) << "an empty name matches any";
    EXPECT_EQ(TK1_SaveProfileMatches(&h, 0x1234), 1);
    EXPECT_EQ(TK1_SaveProfileMatches(&h, 0x4321), 0);
    // Zero works as a wildcard on the header's side too: 0x4321 was refused against 0x1234 above
    // and is accepted against 0.
    h.profile_hash = 0;
    EXPECT_EQ(TK1_SaveProfileMatches(&h, 0x4321), 1);

    const std::pair<int, const char *> texts[] = {
        {0, "OK"},
        {1, "NULL ARGUMENT"},
        {2, "BUFFER TOO SMALL"},
        {3, "BAD FILE MAGIC"},
        {4, "UNSUPPORTED VERSION"},
        {5, "INVALID FILE SIZE"},
        {6, "CRC MISMATCH \xE2\x80\x94 SAVE DAMAGED"},
        {7, "CANNOT OPEN FILE"},
        {8, "FILE READ FAILED"},
        {9, "FILE WRITE FAILED"},
        {10, "SERIALISE FAILED"},
        {11, "DESERIALISE FAILED"},
        {12, "OUT OF MEMORY"},
        {13, "ORIGINAL PC34 CORPUS REQUIRED"},
        {14, "PC34 RESUME VERIFICATION FAILED"},
        {15, "SAVE IS FOR ANOTHER DUNGEON"},
        {99, "INTERNAL ERROR"},
        {16, "UNKNOWN ERROR"},
        {-1, "UNKNOWN ERROR"},
    };
    // The codes run from 0 to 15, with 99 apart from them. The values 16 and -1 lie just outside
    // that range and must fall to the common text instead of reading past a table.
    for (auto [code, text] : texts) EXPECT_STREQ(TK1_SaveLoadErrorString(code), text) << code;
}

TEST(OwnSave, PathsAndTheHeaderLayout) {
    char path[64];
    {
        // The inner block ends this override before the next one sets /data. Without a data folder
        // the path starts in the current one, "./".
        gktest::ScopedEnv dir("GLIMMERAK_DATA_DIR", nullptr);
        ASSERT_EQ(TK1_GetSavePath("slot1", path, sizeof path), 1);
        EXPECT_STREQ(path, "./glimmerak-slot1-tk1save.sav");
    }
    gktest::ScopedEnv dir("GLIMMERAK_DATA_DIR", "/data");
    ASSERT_EQ(TK1_GetSavePath("a", path, sizeof path), 1);
    EXPECT_STREQ(path, "/data/glimmerak-a-tk1save.sav");
    // The path has 29 characters: 6 for "/data/", 9 for the game's name, 3 for "-a-", 7 for
    // "tk1save" and 4 for ".sav". With the terminator it needs 30, so a buffer of 29 is refused
    // and not filled with a cut path.
    EXPECT_EQ(TK1_GetSavePath("a", path, 29), 0);
    EXPECT_EQ(TK1_GetSavePath("a", path, 30), 1);
    ASSERT_EQ(TK1_GetBackupSavePath("/x/y", path, sizeof path), 1);
    EXPECT_STREQ(path, "/x/y.bak");
    // "/x/y.bak" has 8 characters and needs 9 bytes, so the terminator counts here as well.
    EXPECT_EQ(TK1_GetBackupSavePath("/x/y", path, 8), 0);

    Tk1SaveHeader h{};
    // The magic fills all 8 bytes of its field, so there is no terminator and it has to be
    // compared with memcmp, not as a string.
    std::memcpy(h.magic, "GKTK1SV1", 8);
    h.version = 2;
    // The wide fields carry a different value in each byte, so a swapped byte order or a field
    // written at a neighbour's offset shows up in the checks below.
    h.file_size = 0x11223344;
    h.crc32 = 0x55667788;
    h.tick = 0x01020304;
    h.game_identity = 0xA0B0C0D0;
    h.party_x = 0x0102;
    h.party_y = 0x0304;
    h.facing = 3;
    h.map = 0x0506;
    h.champion_count = 4;
    h.play_on = 1;
    h.save_kind = 1;
    h.music = 1;
    h.profile_hash = 0xA2FD3754;
    // The first and last reserved bytes are marked to pin both ends of the area: reserved[0] lands
    // at offset 45 and reserved[18] at 63, the last byte of the header.
    h.reserved[0] = 0x99;
    h.reserved[18] = 0x77;
    uint8_t b[64];
    tk1_save_header_encode(&h, b);
    std::vector<uint8_t> v(b, b + 64);
    EXPECT_EQ(0, std::memcmp(b, "GKTK1SV1", 8));
    EXPECT_EQ(gktest::get_le32(v, 8), 2u);
    EXPECT_EQ(gktest::get_le32(v, 12), 0x11223344u);
    EXPECT_EQ(gktest::get_le32(v, 16), 0x55667788u);
    EXPECT_EQ(gktest::get_le32(v, 20), 0x01020304u);
    EXPECT_EQ(gktest::get_le32(v, 24), 0xA0B0C0D0u);
    EXPECT_EQ(gktest::get_le16(v, 28), 0x0102u);
    EXPECT_EQ(gktest::get_le16(v, 30), 0x0304u);
    EXPECT_EQ(gktest::get_le16(v, 32), 3u);
    EXPECT_EQ(gktest::get_le16(v, 34), 0x0506u);
    EXPECT_EQ(gktest::get_le16(v, 36), 4u);
    EXPECT_EQ(v[38], 1);
    EXPECT_EQ(v[39], 1);
    EXPECT_EQ(v[40], 1);
    // Three single bytes at 38, 39 and 40 come before this field, so it covers 41 to 44. The
    // encoder has to place it byte by byte; copying a padded struct would move it.
    EXPECT_EQ(gktest::get_le32(v, 41), 0xA2FD3754u) << "unaligned";
    EXPECT_EQ(v[45], 0x99);
    EXPECT_EQ(v[63], 0x77);
    Tk1SaveHeader back{};
    ASSERT_EQ(tk1_save_header_decode(b, &back), 1);
    // The whole struct is compared, so a field that the decoder forgets fails here even if no line
    // above names it.
    EXPECT_EQ(0, std::memcmp(&back, &h, sizeof h));
    // One wrong byte in the magic is enough for the decoder to refuse the header.
    b[0] = 'X';
    EXPECT_EQ(tk1_save_header_decode(b, &back), 0);
}

TEST(OwnSave, RestoreReceipt) {
    // The receipt starts uninitialised, so every field checked below must have been set by the
    // builder.
    Tk1SaveResumeReceipt r;
    Tk1SaveResumeRequest req{"tk1", "/saves/a.sav", 4711, 1, 1};
    ASSERT_EQ(TK1_BuildSaveResumeReceipt(&req, &r), 1);
    EXPECT_EQ(r.tk1_source, 1);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.backup_used, 1);
    EXPECT_EQ(r.tick, 4711u);
    EXPECT_EQ(r.tick_again, 4711u);
    EXPECT_STREQ(r.tag, "LOAD");
    EXPECT_STREQ(r.status, "TK1 SAVE BACKUP RESTORED");
    EXPECT_STREQ(r.restored_tag, "RESTORED");
    EXPECT_STREQ(r.detail, "TICK 4711 TK1 SAVE RELOADED FROM /saves/a.sav");
    req.backup_used = 0;
    // A null source still gives a receipt, and with backup_used at 0 the status text loses the
    // word BACKUP.
    req.source = nullptr;
    ASSERT_EQ(TK1_BuildSaveResumeReceipt(&req, &r), 1);
    EXPECT_STREQ(r.status, "TK1 SAVE RESTORED");
    // The return value and r.valid answer different questions: an unknown source still returns 1
    // because a receipt was built, but the receipt itself is marked as not valid.
    req.source = "rqz";
    ASSERT_EQ(TK1_BuildSaveResumeReceipt(&req, &r), 1);
    EXPECT_EQ(r.tk1_source, 0);
    EXPECT_EQ(r.valid, 0);
    // Without a path no receipt is built at all, so the result is 0 instead of a receipt with
    // valid at 0.
    req.path = "";
    EXPECT_EQ(TK1_BuildSaveResumeReceipt(&req, &r), 0);
    EXPECT_EQ(TK1_BuildSaveResumeReceipt(nullptr, &r), 0);
    EXPECT_EQ(TK1_SaveResumeSourceAllowed(""), 1);
    EXPECT_EQ(TK1_SaveResumeSourceAllowed("tk1"), 1);
    EXPECT_EQ(TK1_SaveResumeSourceAllowed("tk2"), 0);
}

// Owns a temporary folder and one save path in it. The path is made from dir, so dir has to be
// declared first.
struct WriterFixture {
    gktest::TempDir dir;
    std::string path = dir.file("game.sav");
    // Clears the fault however the test ends, because an armed fault would otherwise hit the next
    // test that writes a save in this process.
    ~WriterFixture() { tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE); }
    // Hands the text over in two pieces cut at one third, so each test also checks that the writer
    // joins pieces in order. "first save contents" has 19 characters and goes out as 6 and 13
    // bytes.
    int write(const std::string &text) {
        std::vector<uint8_t> a = bytes_of(text.substr(0, text.size() / 3));
        std::vector<uint8_t> b = bytes_of(text.substr(text.size() / 3));
        // The pieces point into a and b, which must stay alive until the writer has returned.
        const uint8_t *pieces[2] = {a.data(), b.data()};
        const size_t sizes[2] = {a.size(), b.size()};
        return tk1_save_write_file(path.c_str(), pieces, sizes, 2);
    }
};

TEST(OwnSave, TheWriterKeepsTheBackupAndNeverLeavesAHalfFile) {
    WriterFixture f;
    ASSERT_EQ(f.write("first save contents"), 0);
    EXPECT_EQ(read_all(f.path), "first save contents");
    // The first save has no predecessor, so there is nothing to keep as a backup.
    EXPECT_FALSE(gktest::file_exists(f.path + ".bak"));
    ASSERT_EQ(f.write("second save, longer than the first"), 0);
    EXPECT_EQ(read_all(f.path), "second save, longer than the first");
    // A second save moves the first one to .bak and takes its name.
    EXPECT_EQ(read_all(f.path + ".bak"), "first save contents");

    // Pairs the stage at which the writer is made to fail with the code it must return: 7 when the
    // temporary file cannot be made, 9 for each later stage.
    struct Step {
        int step;
        int code;
    };
    for (Step s : {Step{TK1_SAVE_FAULT_TEMPORARY, 7}, Step{TK1_SAVE_FAULT_HALF_WRITE, 9}, Step{TK1_SAVE_FAULT_SYNC, 9},
                   Step{TK1_SAVE_FAULT_RENAME, 9}}) {
        tk1_save_writer_fail_at(s.step);
        EXPECT_EQ(f.write("third save that must never appear"), s.code) << s.step;
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        // After each failure the save and its backup must both be as they were. Checking only the
        // save would miss a writer that replaces the backup before the new file is complete.
        EXPECT_EQ(read_all(f.path), "second save, longer than the first") << s.step;
        EXPECT_EQ(read_all(f.path + ".bak"), "first save contents") << s.step;
        EXPECT_FALSE(gktest::file_exists(f.path + ".tmp")) << s.step;
        // The backup is also prepared under a name of its own, and a failed save must not leave
        // that one behind either.
        EXPECT_FALSE(gktest::file_exists(f.path + ".bak.new")) << s.step;
    }
    // A folder that does not exist cannot take the temporary file.
    std::string missing = f.dir.file("none/x.sav");
    const uint8_t one = 1;
    const uint8_t *p[1] = {&one};
    const size_t n[1] = {1};
    EXPECT_EQ(tk1_save_write_file(missing.c_str(), p, n, 1), 7);
    // A null path is an argument error, 1, and not the "cannot open" code 7.
    EXPECT_EQ(tk1_save_write_file(nullptr, p, n, 1), 1);
}

TEST(OwnSave, AProcessKilledWhileWritingLeavesThePreviousSave) {
    WriterFixture f;
    ASSERT_EQ(f.write("the previous save"), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The fault is armed in the child only. After fork the child has its own copy of the
        // writer's state, so the parent can save again below without clearing anything.
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_KILL_HALF_WAY);
        // The 100000 bytes go out as pieces of 33333 and 66667. Half of the total is 50000, so the
        // kill falls inside the second piece, and that count is the size expected of the leftover
        // file.
        f.write(std::string(100000, 'n'));
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    // SIGKILL cannot be caught, so no cleanup code ran in the child. That is why the .tmp file is
    // expected here, while the faults in the test above must remove it.
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(read_all(f.path), "the previous save");
    struct stat st;
    ASSERT_EQ(::stat((f.path + ".tmp").c_str(), &st), 0) << "the killed writer left its half file";
    EXPECT_EQ(st.st_size, 50000);
    // The next save goes over it.
    ASSERT_EQ(f.write("after the crash"), 0);
    EXPECT_EQ(read_all(f.path), "after the crash");
    // The backup comes from the last complete save; the half file never takes part in the
    // exchange.
    EXPECT_EQ(read_all(f.path + ".bak"), "the previous save");
    EXPECT_FALSE(gktest::file_exists(f.path + ".tmp"));
}

// Builds a side file with known values. Version and size are chosen separately so that pairs which
// do not belong together can be made too. The size must be at least 28, because the common fields
// are written without a check.
std::vector<uint8_t> sidecar_bytes(uint32_t version, size_t size) {
    std::vector<uint8_t> b(size, 0);
    std::memcpy(b.data(), "GKM11RT1", 8);
    gktest::put_le32(b, 8, version);
    b[12] = 1;
    gktest::put_le16(b, 16, 0x1405);
    gktest::put_le16(b, 20, 0x2406);
    b[24] = 1;
    // The candidate fields lie at offsets 28 to 43 and are written only when all of them fit, so a
    // size of 36 leaves zeros after the common part.
    if (size >= 44) {
        gktest::put_le32(b, 28, 7);
        gktest::put_le32(b, 32, 2);
        b[36] = 1;
        b[40] = 1;
    }
    if (size >= 48) gktest::put_le32(b, 44, 900);
    return b;
}

TEST(OwnSave, RuntimeSideFile) {
    gktest::TempDir dir;
    std::string save = dir.file("quick.sav");
    std::string side = save + ".v1runtime";
    // One side file and what reading it must give. For refused files only ok is used; the last two
    // values are placeholders.
    struct Case {
        uint32_t version;
        size_t size;
        uint32_t world_tick;
        int ok;
        int32_t candidate;
        uint32_t hall_tick;
    };
    // Each version has exactly one valid size here: 28, 44 and 48 bytes for 1, 2 and 3. The stored
    // hall tick is 900: at world tick 500 it is cut down to 500, at 1000 it stays 900. Versions 1
    // and 2 store no hall tick and get the world's.
    const Case cases[] = {
        {1, 28, 500, 1, -1, 500},  {2, 44, 500, 1, 7, 500}, {3, 48, 500, 1, 7, 500}, {3, 48, 1000, 1, 7, 900},
        {1, 36, 500, 0, 0, 0},     {4, 48, 500, 0, 0, 0},   {0, 28, 500, 0, 0, 0},   {3, 44, 500, 0, 0, 0},
        {2, 28, 500, 0, 0, 0},     {1, 49, 500, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(gktest::write_bytes(side, sidecar_bytes(c.version, c.size)));
        Tk1V1RuntimeSidecar out{};
        EXPECT_EQ(TK1_V1_RuntimeSidecar_ReadPc34Compat(save.c_str(), c.world_tick, &out), c.ok)
            << c.version << " " << c.size;
        if (!c.ok) continue;
        EXPECT_EQ(out.leader_hand_holds, 1);
        EXPECT_EQ(out.leader_hand_thing, 0x1405);
        EXPECT_EQ(out.chest_thing, 0x2406);
        EXPECT_EQ(out.chest_open, 1);
        EXPECT_EQ(out.candidate_value, c.candidate);
        // Version 1 has no candidate fields, so the reader reports -1 for "no candidate" rather
        // than 0, which could be taken for a real index.
        EXPECT_EQ(out.candidate_champion, c.version == 1 ? -1 : 2);
        EXPECT_EQ(out.candidate_open, c.version == 1 ? 0 : 1);
        EXPECT_EQ(out.hall_frame_tick, c.hall_tick);
    }
    std::vector<uint8_t> bad = sidecar_bytes(3, 48);
    bad[0] = 'X';
    ASSERT_TRUE(gktest::write_bytes(side, bad));
    Tk1V1RuntimeSidecar out{};
    EXPECT_EQ(TK1_V1_RuntimeSidecar_ReadPc34Compat(save.c_str(), 5, &out), 0);

    // Written then read: the same 48 bytes.
    std::vector<uint8_t> want = sidecar_bytes(3, 48);
    ASSERT_TRUE(gktest::write_bytes(side, want));
    // World tick 5000 lies above the stored 900, so the hall tick is not cut down. With a smaller
    // world tick the written bytes would differ from the ones read.
    ASSERT_EQ(TK1_V1_RuntimeSidecar_ReadPc34Compat(save.c_str(), 5000, &out), 1);
    ::unlink(side.c_str());
    // The old side file was deleted first, so the bytes compared below can come only from this
    // write.
    ASSERT_EQ(TK1_V1_RuntimeSidecar_WritePc34Compat(&out, save.c_str()), 1);
    std::string written;
    ASSERT_TRUE(gktest::read_file(side, &written));
    EXPECT_EQ(bytes_of(written), want);
    EXPECT_FALSE(gktest::file_exists(side + ".tmp"));
    EXPECT_EQ(TK1_V1_RuntimeSidecar_ReadPc34Compat(dir.file("none.sav").c_str(), 5, &out), 0);
    EXPECT_EQ(TK1_V1_RuntimeSidecar_WritePc34Compat(nullptr, save.c_str()), 0);
    // A path that is too long must be refused, not shortened, since a shortened one would name
    // some other file.
    std::string long_path(600, 'p');
    EXPECT_EQ(TK1_V1_RuntimeSidecar_WritePc34Compat(&out, long_path.c_str()), 0);
    char path[32];
    EXPECT_EQ(TK1_V1_RuntimeSidecar_BuildPathPc34Compat("/a/b", path, sizeof path), 1);
    EXPECT_STREQ(path, "/a/b.v1runtime");
    EXPECT_NE(std::string(TK1_V1_RuntimeSidecar_SourceEvidencePc34Compat()), "");
}

TEST(OwnSave, ParentFoldersAndReadablePaths) {
    gktest::TempDir dir;
    EXPECT_EQ(tk1_v1_save_prepare_parent_directory_pc34(nullptr), 0);
    EXPECT_EQ(tk1_v1_save_prepare_parent_directory_pc34(""), 0);
    // A bare file name has no parent folder to create, which counts as success.
    EXPECT_EQ(tk1_v1_save_prepare_parent_directory_pc34("plain.sav"), 1);
    std::string nested = dir.file("a/b/c/game.sav");
    EXPECT_EQ(tk1_v1_save_prepare_parent_directory_pc34(nested.c_str()), 1);
    // access with F_OK accepts a folder too, so the check holds even if file_exists counts only
    // regular files.
    EXPECT_TRUE(gktest::file_exists(dir.file("a/b/c")) || ::access(dir.file("a/b/c").c_str(), F_OK) == 0);
    // A regular file stands where a folder is needed, so nothing can be created beneath it and the
    // call has to report failure.
    ASSERT_TRUE(gktest::write_bytes(dir.file("blocker"), {1}));
    std::string blocked = dir.file("blocker/x/game.sav");
    EXPECT_EQ(tk1_v1_save_prepare_parent_directory_pc34(blocked.c_str()), 0);
}

// --- Saving and loading worlds ---------------------------------------------------

using gktest::StandardDungeon;
using gktest::TestWorld;

uint32_t hash_of(const Tk1World &w) {
    uint32_t h = 0;
    // This is an EXPECT because an ASSERT returns without a value and cannot be used in a function
    // that returns one. On failure the test is marked failed and continues with the hash at its
    // starting value of 0.
    EXPECT_EQ(F0891_ORCH_WorldHash_Compat(&w, &h), 1);
    return h;
}

// Everything a load may change: the world record and the live dungeon.
std::vector<uint8_t> state_of(const Tk1World &w) {
    // The raw bytes of the record include its pointers, so the result is meant for comparing one
    // world with itself before and after a call. Two equal worlds at different addresses would
    // differ; hash_of is for those.
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t *>(&w),
                             reinterpret_cast<const uint8_t *>(&w) + sizeof w);
    const Tk1DungeonHeader &h = *w.dungeon_header;
    const Tk1DungeonThings &t = *w.dungeon_things;
    for (int m = 0; m < h.map_count; ++m)
        out.insert(out.end(), h.map_squares[m].bytes, h.map_squares[m].bytes + h.map_squares[m].size);
    out.insert(out.end(), reinterpret_cast<const uint8_t *>(t.first_things),
               reinterpret_cast<const uint8_t *>(t.first_things) + (size_t)t.first_thing_count * 2);
    // Types without records have no buffer and are skipped. The record size depends on the type,
    // so the byte length is the count times that type's own size.
    for (int type = 0; type < 16; ++type)
        if (t.raw[type])
            out.insert(out.end(), t.raw[type], t.raw[type] + (size_t)t.thing_counts[type] * tk1_thing_record_size(type));
    return out;
}

// The fixture after a little play: the door opened, the map-0 group killed
// and taken off its square, a free weapon dropped on (2,1), some time gone.
void play_a_little(TestWorld &tw) {
    Tk1World &w = tw.w();
    Tk1DungeonHeader *h = w.dungeon_header;
    Tk1DungeonThings *t = w.dungeon_things;
    // Squares are stored column by column: the index is x times the column height, 5 on this map,
    // plus y.
    uint8_t &door = h->map_squares[0].bytes[StandardDungeon::kDoorX * 5 + StandardDungeon::kDoorY];
    // Clears only the three lowest bits, which hold the door's state, and keeps the rest of the
    // square. A byte of 0x8C would become 0x88.
    door = (uint8_t)(door & ~7);
    // An ASSERT in this helper returns from the helper alone. The calling test is marked as failed
    // but goes on.
    ASSERT_EQ(F0515_DUNGEON_UnlinkThingFromList_Compat(h, t, tw.s.group0, TK1_THING_END_OF_LIST, 0,
                                                       StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y),
              1);
    // The group must leave the square's list before its own link is overwritten, because the list
    // is followed through these links. TK1_THING_NONE is a different value from
    // TK1_THING_END_OF_LIST, which would still mark the end of a chain.
    ASSERT_EQ(orch_set_next_thing_compat(t, tw.s.group0, TK1_THING_NONE), 1);
    const uint16_t weapon = F0516_DUNGEON_GetUnusedThing_Compat(t, TK1_THING_WEAPON, nullptr, nullptr);
    ASSERT_NE(weapon, TK1_THING_NONE);
    // The shift binds tighter than the OR, so 2 << 14 gives 0x8000 and puts the value 2 into the
    // top two bits of the reference, leaving the lower bits as they were.
    ASSERT_EQ(F0514_DUNGEON_LinkThingToList_Compat(h, t, (uint16_t)(weapon | 2 << 14), TK1_THING_END_OF_LIST, 0,
                                                   StandardDungeon::kSensorX, StandardDungeon::kSensorY),
              1);
    // Later tests look for these values again: 4711 in the header and in the receipt's text, and 2
    // for both the party's x and its direction.
    w.tick = 4711;
    w.party.x = 2;
    w.party.direction = 2;
}

struct SaveFixture {
    gktest::TempDir dir;
    std::string path = dir.file("game.sav");
    ~SaveFixture() { tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE); }
    // Reads the save as it is on disk now. If it cannot be read the test is marked failed and the
    // result is empty.
    std::vector<uint8_t> bytes() const {
        std::string s;
        EXPECT_TRUE(gktest::read_file(path, &s));
        return bytes_of(s);
    }
};

TEST(OwnSave, APlayedWorldSavedAndLoadedIntoAFreshGameHasTheSameHash) {
    SaveFixture f;
    TestWorld played;
    ASSERT_EQ(played.ok(), 1);
    play_a_little(played);
    const uint32_t played_hash = hash_of(played.w());
    ASSERT_EQ(TK1_SaveGame(&played.w(), f.path.c_str(), 0xCAFE1234, 1, 1), 0);
    EXPECT_FALSE(gktest::file_exists(f.path + ".tmp"));

    const std::vector<uint8_t> b = f.bytes();
    // The file is the 64-byte header followed directly by the serialised world, with no padding or
    // trailer.
    ASSERT_EQ(b.size(), 64 + F0899_WORLD_SerializedSize_Compat(&played.w()));
    EXPECT_EQ(0, std::memcmp(b.data(), "GKTK1SV1", 8));
    EXPECT_EQ(gktest::get_le32(b, 8), 2u);
    EXPECT_EQ(gktest::get_le32(b, 12), b.size());
    // The checksum covers only the bytes after the header. Changes to header fields therefore do
    // not break it, and the tests of damaged files rely on that.
    EXPECT_EQ(gktest::get_le32(b, 16), TK1_CRC32(b.data() + 64, b.size() - 64));
    EXPECT_EQ(gktest::get_le32(b, 20), 4711u);
    EXPECT_EQ(gktest::get_le32(b, 24), 0xCAFE1234u);
    EXPECT_EQ(gktest::get_le16(b, 28), 2u);
    EXPECT_EQ(gktest::get_le16(b, 30), (uint32_t)StandardDungeon::kStartY);
    EXPECT_EQ(gktest::get_le16(b, 32), 2u);
    EXPECT_EQ(gktest::get_le16(b, 34), 0u);
    EXPECT_EQ(b[38], 1);
    EXPECT_EQ(b[39], 1);
    EXPECT_EQ(b[40], 1);
    EXPECT_EQ(gktest::get_le32(b, 41), 0xA2FD3754u);

    TestWorld fresh;
    ASSERT_EQ(fresh.ok(), 1);
    // Makes sure that the fresh game differs before the load. Otherwise a load that did nothing
    // would pass the hash check below.
    ASSERT_NE(hash_of(fresh.w()), played_hash);
    Tk1SaveHeader h{};
    int backup_used = -1;
    ASSERT_EQ(TK1_LoadGameWithBackup(f.path.c_str(), &fresh.w(), &h, &backup_used), 0);
    EXPECT_EQ(backup_used, 0);
    EXPECT_EQ(hash_of(fresh.w()), played_hash);
    EXPECT_EQ(fresh.w().tick, 4711u);
    // Looks at the live square itself as well as at the hash, because the dungeon has to be
    // replaced along with the party and the clock.
    EXPECT_EQ(F0511_DUNGEON_GetSquareFirstThing_Compat(fresh.w().dungeon_header, fresh.w().dungeon_things, 0,
                                                       StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y),
              TK1_THING_END_OF_LIST)
        << "the killed group stays gone";
    EXPECT_EQ(h.tick, 4711u);
    EXPECT_EQ(h.game_identity, 0xCAFE1234u);
    EXPECT_EQ(h.save_kind, 1);

    Tk1SaveHeader v{};
    EXPECT_EQ(TK1_ValidateSaveFile(f.path.c_str(), &v), 0);
    // Validation reads the same header as a full load but needs no world.
    EXPECT_EQ(0, std::memcmp(&v, &h, sizeof h));

    // Under another profile, and as a save made on the way out.
    ASSERT_EQ(TK1_SaveGameWithProfile(&played.w(), f.path.c_str(), 7, 0, 0, 0), 0);
    ASSERT_EQ(TK1_ValidateSaveFile(f.path.c_str(), &v), 0);
    // The profile given was 0, so this save matches any profile when it is checked.
    EXPECT_EQ(v.profile_hash, 0u);
    EXPECT_EQ(v.play_on, 0);
    EXPECT_EQ(v.music, 0);
    EXPECT_EQ(TK1_SaveGame(nullptr, f.path.c_str(), 0, 1, 1), 1);
    EXPECT_EQ(TK1_SaveGame(&played.w(), nullptr, 0, 1, 1), 1);
    EXPECT_EQ(TK1_LoadGame(f.path.c_str(), nullptr, nullptr), 1);
    // Validation needs somewhere to put the header. The loaders treat it as optional, and many
    // loads in these tests pass null for it.
    EXPECT_EQ(TK1_ValidateSaveFile(f.path.c_str(), nullptr), 1);
}

TEST(OwnSave, ASaveOfAnotherDungeonIsRefusedAndTheWorldStaysAsItWas) {
    SaveFixture f;
    StandardDungeon variant = gktest::make_standard_dungeon();
    // One extra junk record is enough to make this a different dungeon, although the maps are the
    // same.
    variant.builder.add_junk({});
    TestWorld other(variant.builder), target;
    ASSERT_EQ(other.ok(), 1);
    ASSERT_EQ(target.ok(), 1);
    ASSERT_EQ(TK1_SaveGame(&other.w(), f.path.c_str(), 1, 1, 0), 0);
    // The target is played first so that its state differs from a fresh game; a load that reset
    // the world before refusing the file would be noticed.
    play_a_little(target);
    const std::vector<uint8_t> before = state_of(target.w());
    // Starts at -1, a value the loader never reports here, so the check for 0 proves that it was
    // written on the refusal path as well.
    int backup_used = -1;
    const int code = TK1_LoadGameWithBackup(f.path.c_str(), &target.w(), nullptr, &backup_used);
    EXPECT_EQ(code, 15);
    EXPECT_STREQ(TK1_SaveLoadErrorString(code), "SAVE IS FOR ANOTHER DUNGEON");
    EXPECT_EQ(backup_used, 0);
    EXPECT_TRUE(state_of(target.w()) == before);
    EXPECT_EQ(TK1_LoadGame(f.path.c_str(), &target.w(), nullptr), 15);
    EXPECT_TRUE(state_of(target.w()) == before);
}

TEST(OwnSave, DamagedFilesAreRefusedWithTheirCodeAndTouchNothing) {
    SaveFixture f;
    TestWorld played, target;
    ASSERT_EQ(played.ok(), 1);
    ASSERT_EQ(target.ok(), 1);
    play_a_little(played);
    ASSERT_EQ(TK1_SaveGame(&played.w(), f.path.c_str(), 1, 1, 0), 0);
    const std::vector<uint8_t> good = f.bytes();
    // A good backup beside every damaged file: only a missing file falls back.
    ASSERT_TRUE(gktest::write_bytes(f.path + ".bak", good));

    // Changes the version field alone. The checksum stays valid because it starts at byte 64, so a
    // refusal comes from the version and not from damage.
    auto with_version = [&](uint32_t v) {
        std::vector<uint8_t> b = good;
        gktest::put_le32(b, 8, v);
        return b;
    };
    auto with_size_field = [&](uint32_t n) {
        std::vector<uint8_t> b = good;
        gktest::put_le32(b, 12, n);
        return b;
    };
    std::vector<uint8_t> flipped = good;
    // Flips a single bit 1000 bytes into the payload and leaves the stored checksum alone.
    flipped[64 + 1000] ^= 0x10;
    std::vector<uint8_t> stranger(good.size(), 0x41);
    // This has the wrong magic and is one byte over 2 MiB. It must give the size code 5, not the
    // magic code 3, which shows that the size limit is tested first.
    std::vector<uint8_t> huge = stranger;
    huge.resize(2 * 1024 * 1024 + 1, 0);
    std::vector<uint8_t> wrong_crc = good;
    gktest::put_le32(wrong_crc, 16, gktest::get_le32(good, 16) ^ 1);
    std::vector<uint8_t> not_a_snapshot = good;
    not_a_snapshot[64] ^= 0xFF;  // the first section's tag
    // The checksum is computed again after the damage, so the file passes every header check and
    // fails only when the snapshot is read, with code 11.
    gktest::put_le32(not_a_snapshot, 16, TK1_CRC32(not_a_snapshot.data() + 64, not_a_snapshot.size() - 64));
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int code;
    };
    // The expected codes also fix the order of the checks. The size limits come before the magic,
    // and the unsupported versions give 4 although the rest of the file is good. Version 3 is
    // supported, but it needs a carried dungeon that this file lacks, so it gives 5.
    const Case cases[] = {
        {"63 bytes, before the magic", std::vector<uint8_t>(good.begin(), good.begin() + 63), 5},
        {"2 MiB + 1, before the magic", huge, 5},
        {"version 0", with_version(0), 4},
        {"version 3 without the dungeon it carries", with_version(3), 5},
        {"version 4", with_version(4), 4},
        {"size field one more", with_size_field((uint32_t)good.size() + 1), 5},
        {"size field one less", with_size_field((uint32_t)good.size() - 1), 5},
        {"a flipped payload bit", flipped, 6},
        {"the stored checksum", wrong_crc, 6},
        {"neither kind of save", stranger, 3},
        {"checked bytes that are no snapshot", not_a_snapshot, 11},
    };
    const std::vector<uint8_t> before = state_of(target.w());
    for (const Case &c : cases) {
        ASSERT_TRUE(gktest::write_bytes(f.path, c.bytes)) << c.name;
        int backup_used = -1;
        EXPECT_EQ(TK1_LoadGameWithBackup(f.path.c_str(), &target.w(), nullptr, &backup_used), c.code) << c.name;
        // A damaged save must report its own error. Falling back silently would bring back an
        // older game without telling the player.
        EXPECT_EQ(backup_used, 0) << c.name;
        EXPECT_EQ(TK1_LoadGame(f.path.c_str(), &target.w(), nullptr), c.code) << c.name;
        EXPECT_TRUE(state_of(target.w()) == before) << c.name;
        Tk1SaveHeader h{};
        // Validation stops after the checksum and does not read the snapshot, so the one file with
        // valid checksum and broken contents passes it with 0.
        EXPECT_EQ(TK1_ValidateSaveFile(f.path.c_str(), &h), c.code == 11 ? 0 : c.code) << c.name;
        EXPECT_EQ(read_all(f.path + ".bak").size(), good.size()) << c.name << ": the backup stays";
    }
    // Version 1 files are read like version 2.
    std::vector<uint8_t> v1 = with_version(1);
    // The target has been through every refused load above, so this also shows that it can still
    // be loaded into.
    ASSERT_TRUE(gktest::write_bytes(f.path, v1));
    EXPECT_EQ(TK1_LoadGame(f.path.c_str(), &target.w(), nullptr), 0);
    EXPECT_EQ(hash_of(target.w()), hash_of(played.w()));
}

TEST(OwnSave, AMissingSaveIsLoadedFromItsBackup) {
    SaveFixture f;
    TestWorld played;
    ASSERT_EQ(played.ok(), 1);
    play_a_little(played);
    ASSERT_EQ(TK1_SaveGame(&played.w(), f.path.c_str(), 1, 1, 1), 0);
    const std::vector<uint8_t> good = f.bytes();
    const uint32_t played_hash = hash_of(played.w());

    // The backup takes the save's name again.
    ASSERT_EQ(std::rename(f.path.c_str(), (f.path + ".bak").c_str()), 0);
    TestWorld target;
    ASSERT_EQ(target.ok(), 1);
    Tk1SaveHeader h{};
    int backup_used = 0;
    ASSERT_EQ(TK1_LoadGameWithBackup(f.path.c_str(), &target.w(), &h, &backup_used), 0);
    EXPECT_EQ(backup_used, 1);
    EXPECT_EQ(hash_of(target.w()), played_hash);
    // The bytes are the same because the backup is renamed, not written anew.
    EXPECT_TRUE(f.bytes() == good);
    EXPECT_FALSE(gktest::file_exists(f.path + ".bak"));
    // The header and the backup flag from the load go straight into the request, as a caller would
    // pass them on to tell the player what was restored.
    Tk1SaveResumeRequest req{"tk1", f.path.c_str(), h.tick, h.music, backup_used};
    Tk1SaveResumeReceipt r;
    ASSERT_EQ(TK1_BuildSaveResumeReceipt(&req, &r), 1);
    EXPECT_STREQ(r.status, "TK1 SAVE BACKUP RESTORED");
    EXPECT_EQ(std::string(r.detail), "TICK 4711 TK1 SAVE RELOADED FROM " + f.path);

    // The save's name cannot be taken back (here a folder holds it, as
    // read-only media would refuse the rename): the backup is still used
    // and stays where it is.
    ASSERT_EQ(std::rename(f.path.c_str(), (f.path + ".bak").c_str()), 0);
    ASSERT_EQ(::mkdir(f.path.c_str(), 0755), 0);
    // With a file inside, the folder cannot be deleted as an empty one could, so the name stays
    // taken whichever way the loader tries to free it.
    ASSERT_TRUE(gktest::write_bytes(f.path + "/inside", {1}));
    TestWorld second;
    ASSERT_EQ(second.ok(), 1);
    // Reset because the load above left it at 1, which would make the next check pass by itself.
    backup_used = 0;
    ASSERT_EQ(TK1_LoadGameWithBackup(f.path.c_str(), &second.w(), nullptr, &backup_used), 0);
    EXPECT_EQ(backup_used, 1);
    EXPECT_EQ(hash_of(second.w()), played_hash);
    EXPECT_EQ(read_all(f.path + ".bak").size(), good.size());

    // A truly read-only folder (the permission bits bind only a user
    // without the administrator's rights).
    if (::geteuid() != 0) {
        const std::string ro = f.dir.file("ro");
        ASSERT_EQ(::mkdir(ro.c_str(), 0755), 0);
        ASSERT_TRUE(gktest::write_bytes(ro + "/game.sav.bak", good));
        // Without write permission on the folder nothing in it can be renamed, while its files can
        // still be read. The permission is given back at the end of the block so that the folder's
        // contents can be deleted.
        ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
        TestWorld third;
        ASSERT_EQ(third.ok(), 1);
        backup_used = 0;
        EXPECT_EQ(TK1_LoadGameWithBackup((ro + "/game.sav").c_str(), &third.w(), nullptr, &backup_used), 0);
        EXPECT_EQ(backup_used, 1);
        EXPECT_EQ(hash_of(third.w()), played_hash);
        EXPECT_TRUE(gktest::file_exists(ro + "/game.sav.bak"));
        ::chmod(ro.c_str(), 0755);
    }

    // Neither file: 7, and a damaged backup gives its own code.
    const std::string none = f.dir.file("none.sav");
    EXPECT_EQ(TK1_LoadGameWithBackup(none.c_str(), &second.w(), nullptr, &backup_used), 7);
    EXPECT_EQ(backup_used, 0);
    std::vector<uint8_t> bad = good;
    // Byte 70 lies in the payload, past the 64-byte header, so the backup fails its checksum and
    // gives 6.
    bad[70] ^= 1;
    ASSERT_TRUE(gktest::write_bytes(none + ".bak", bad));
    EXPECT_EQ(TK1_LoadGameWithBackup(none.c_str(), &second.w(), nullptr, &backup_used), 6);
    // The flag means that a backup was actually loaded, so it stays 0 when one was tried and
    // refused.
    EXPECT_EQ(backup_used, 0);
    // A damaged backup must not be renamed to the save's name.
    EXPECT_TRUE(gktest::file_exists(none + ".bak"));
    // This world was loaded successfully earlier, so the unchanged hash shows that neither failed
    // load touched it.
    EXPECT_EQ(hash_of(second.w()), played_hash);
}

TEST(OwnSave, AFailedWorldSaveLeavesThePreviousSaveLoadable) {
    SaveFixture f;
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    const uint32_t first_hash = hash_of(tw.w());
    ASSERT_EQ(TK1_SaveGame(&tw.w(), f.path.c_str(), 1, 1, 0), 0);
    play_a_little(tw);
    // The state on disk and the state in memory must differ, or the hash check in the loop could
    // not tell the previous save from the new one.
    ASSERT_NE(hash_of(tw.w()), first_hash);
    struct Step {
        int step;
        int code;
    };
    for (Step s : {Step{TK1_SAVE_FAULT_TEMPORARY, 7}, Step{TK1_SAVE_FAULT_HALF_WRITE, 9}, Step{TK1_SAVE_FAULT_SYNC, 9},
                   Step{TK1_SAVE_FAULT_RENAME, 9}}) {
        tk1_save_writer_fail_at(s.step);
        EXPECT_EQ(TK1_SaveGame(&tw.w(), f.path.c_str(), 1, 1, 0), s.code) << s.step;
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        EXPECT_FALSE(gktest::file_exists(f.path + ".tmp")) << s.step;
        // Each step loads into a new world, so nothing carries over from the step before.
        TestWorld loaded;
        ASSERT_EQ(loaded.ok(), 1);
        ASSERT_EQ(TK1_LoadGame(f.path.c_str(), &loaded.w(), nullptr), 0) << s.step;
        EXPECT_EQ(hash_of(loaded.w()), first_hash) << s.step;
    }
}

TEST(OwnSave, AProcessKilledWhileSavingAWorldLeavesThePreviousSave) {
    SaveFixture f;
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    const uint32_t first_hash = hash_of(tw.w());
    ASSERT_EQ(TK1_SaveGame(&tw.w(), f.path.c_str(), 1, 1, 0), 0);
    play_a_little(tw);
    pid_t pid = ::fork();
    // The child works on its own copy of the played world, and the parent only looks at the files
    // it leaves.
    if (pid == 0) {
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_KILL_HALF_WAY);
        TK1_SaveGame(&tw.w(), f.path.c_str(), 1, 1, 0);
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The half file is still there during the load that follows, so the loader must ignore it and
    // read the previous save.
    EXPECT_TRUE(gktest::file_exists(f.path + ".tmp"));
    TestWorld loaded;
    ASSERT_EQ(loaded.ok(), 1);
    ASSERT_EQ(TK1_LoadGame(f.path.c_str(), &loaded.w(), nullptr), 0);
    EXPECT_EQ(hash_of(loaded.w()), first_hash);
}

}  // namespace

namespace {

// A PC 3.4 save of the builder, carrying the standard fixture as its tail.
std::vector<uint8_t> builder_pc_save() {
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    // No action under way: the snapshot reads an action index 0 with no
    // defence as "none", so a saved 0 would not survive the round trip.
    b.champions[0].bytes[32] = 255;
    b.leader = 0;
    b.game_time = 900;
    // The same dungeon the other tests start from, so play_a_little finds its door, group and
    // spare weapon in the resumed game too.
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    return b.bytes();
}

TEST(OwnSave, APcSaveLoadsThroughTheOwnLoaderAndItsWorldSavesWithItsDungeon) {
    SaveFixture f;
    const std::string pc = f.dir.file("TKSAVE.DAT");
    ASSERT_TRUE(gktest::write_bytes(pc, builder_pc_save()));
    TestWorld resumed;
    ASSERT_EQ(resumed.ok(), 1);
    Tk1SaveHeader h{};
    // The loader recognises the PC format by the contents, not by the name, and fills the same
    // header struct with a magic and a save kind of its own.
    ASSERT_EQ(TK1_LoadGame(pc.c_str(), &resumed.w(), &h), 0);
    EXPECT_STREQ(h.magic, "TK1PC34");
    EXPECT_EQ(h.save_kind, 5);
    EXPECT_EQ(h.tick, 900u);
    EXPECT_EQ(resumed.w().party.champion_count, 1);

    // Play changes the resumed dungeon; the own save carries the dungeon the
    // game was resumed on, so any started game can load it.
    play_a_little(resumed);
    const uint32_t played = hash_of(resumed.w());
    ASSERT_EQ(TK1_SaveGame(&resumed.w(), f.path.c_str(), 3, 1, 1), 0);
    const std::vector<uint8_t> b = f.bytes();
    // Worlds started normally are saved as version 2. A resumed one is saved as version 3, because
    // its dungeon has to travel with the file.
    EXPECT_EQ(gktest::get_le32(b, 8), 3u);
    const size_t tail = gktest::make_standard_dungeon().builder.with_checksum().size();
    // The length of the carried dungeon sits at offset 45, where the header layout starts its
    // reserved bytes.
    EXPECT_EQ(gktest::get_le32(b, 45), tail);
    EXPECT_EQ(b.size(), 64 + F0899_WORLD_SerializedSize_Compat(&resumed.w()) + tail);
    EXPECT_EQ(gktest::get_le32(b, 16), TK1_CRC32(b.data() + 64, b.size() - 64)) << "the dungeon lies inside the CRC";

    // This is the kind of mismatch that gives code 15 for a version 2 save. Here the load must
    // succeed, since the file brings its own dungeon.
    StandardDungeon variant = gktest::make_standard_dungeon();
    variant.builder.add_junk({});
    TestWorld other(variant.builder);
    ASSERT_EQ(other.ok(), 1);
    ASSERT_EQ(TK1_LoadGame(f.path.c_str(), &other.w(), nullptr), 0);
    EXPECT_EQ(hash_of(other.w()), played);
    // The world now uses the dungeon from the file and owns it, instead of the one it was started
    // with.
    EXPECT_EQ(other.w().owns_dungeon, 1u);

    // A damaged carried dungeon is refused and changes nothing.
    std::vector<uint8_t> bad = b;
    // The carried dungeon is the last part of the file, so a byte 40 from the end lies inside it.
    // The checksum is then made right again, so the refusal has to come from checking the dungeon
    // itself.
    bad[bad.size() - 40] ^= 0x55;
    gktest::put_le32(bad, 16, TK1_CRC32(bad.data() + 64, bad.size() - 64));
    ASSERT_TRUE(gktest::write_bytes(f.path, bad));
    TestWorld target;
    ASSERT_EQ(target.ok(), 1);
    const std::vector<uint8_t> before = state_of(target.w());
    // Only the refusal is required here, not a particular code.
    EXPECT_NE(TK1_LoadGame(f.path.c_str(), &target.w(), nullptr), 0);
    EXPECT_TRUE(state_of(target.w()) == before);
}

TEST(OwnSave, ARefusedPcSaveLeavesTheWorld) {
    SaveFixture f;
    std::vector<uint8_t> pc = builder_pc_save();
    // The extra byte goes in before the last two bytes, which therefore stay at the end of the
    // file.
    pc.insert(pc.end() - 2, 0);  // a tail byte too many
    ASSERT_TRUE(gktest::write_bytes(f.path, pc));
    TestWorld target;
    ASSERT_EQ(target.ok(), 1);
    const std::vector<uint8_t> before = state_of(target.w());
    // Code 14 is the failed resume check: the file is recognised as a PC save and then refused,
    // where an unknown file would give 3.
    EXPECT_EQ(TK1_LoadGame(f.path.c_str(), &target.w(), nullptr), 14);
    EXPECT_TRUE(state_of(target.w()) == before);
}

}  // namespace
