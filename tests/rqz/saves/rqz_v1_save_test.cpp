/*
 * Exercises the save format and its file operations against real files in temporary folders:
 * paths, the 512-byte header, saving, loading, backup, restore and disk typing. built() makes a
 * header and save_bytes() puts the game data behind it, which gives the exact file a save must
 * leave on disk. Two builds with equal arguments still differ in their filler, so an expected file
 * has to come from the same header object that was saved. XDG_DATA_HOME must point into the
 * temporary folder before a save, since saving also creates the default folder there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/saves/rqz_v1_save.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_own_save.h"

namespace {

// Each argument has a different value, so a field written to the wrong place shows up in the
// layout test. The check is EXPECT because ASSERT returns without a value and does not compile in
// a function that returns one.
RqzOwnSaveHeader built(uint32_t magic = RQZ_SAVE_MAGIC, uint16_t identity = 0x1234) {
    RqzOwnSaveHeader h;
    EXPECT_EQ(rqz_v1_save_header_build(&h, magic, identity, 0xA1B2C3D4u, 12, 14, 16, 18, 0x1122334455667788ull,
                                       0xCAFEF00Du),
              0);
    return h;
}

// The length is passed because the header holds zero bytes; a string built from the pointer alone
// would end at the first one.
std::string as_text(const RqzOwnSaveHeader &h) { return std::string((const char *)h.bytes, sizeof h.bytes); }

std::string save_bytes(const RqzOwnSaveHeader &h, const std::string &data) { return as_text(h) + data; }

TEST(RqzSave, SlotFilesLiveInThePerUserDataFolder) {
    gktest::TempDir dir;
    gktest::ScopedEnv data("XDG_DATA_HOME", dir.path().c_str());
    char path[RQZ_SAVE_PATH_SIZE];
    const std::string slot0 = dir.path() + "/Glimmerak/rqz/saves/rqz_save_0.gkav";
    // Slots 10 and -1 lie just outside 0 to 9 and fall back to slot 0 instead of failing.
    for (int slot : {0, 10, -1}) {
        ASSERT_EQ(rqz_v1_save_get_default_save_path(slot, path, sizeof path), 1) << slot;
        EXPECT_EQ(path, slot0) << slot;
    }
    ASSERT_EQ(rqz_v1_save_get_default_save_path(9, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), dir.path() + "/Glimmerak/rqz/saves/rqz_save_9.gkav");
    {
        // Without XDG_DATA_HOME the folder is below the home folder.
        gktest::ScopedEnv none("XDG_DATA_HOME", nullptr);
        // Both overrides must end with this block: the save further down expects its file under
        // the temporary folder again.
        gktest::ScopedEnv home("HOME", "/home/player");
        ASSERT_EQ(rqz_v1_save_get_default_save_dir(path, sizeof path), 1);
        EXPECT_STREQ(path, "/home/player/.local/share/Glimmerak/rqz/saves");
    }
    char backup[RQZ_SAVE_PATH_SIZE];
    ASSERT_EQ(rqz_v1_save_get_backup_path("a/b.gkav", backup, sizeof backup), 1);
    EXPECT_STREQ(backup, "a/b.gkav.backup");
    // 505 characters and the 7 of ".backup" make 512, or 513 bytes with the terminating zero. That
    // is too long for the buffer, and the call answers 0, where success is 1.
    EXPECT_EQ(rqz_v1_save_get_backup_path(std::string(505, 'x').c_str(), backup, sizeof backup), 0);

    // The folder is made by the first save of a slot.
    EXPECT_FALSE(gktest::file_exists(dir.path() + "/Glimmerak"));
    const RqzOwnSaveHeader h = built();
    const std::string game = "RZSF-game";
    ASSERT_EQ(rqz_v1_save_game_auto(10, (const uint8_t *)game.data(), (int32_t)game.size(), &h), 0);
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(slot0, &bytes));
    EXPECT_EQ(bytes, save_bytes(h, game));
    std::vector<uint8_t> back(game.size());
    RqzOwnSaveHeader read{};
    ASSERT_EQ(rqz_v1_load_game_auto(-1, back.data(), (int32_t)back.size(), &read), 0);
    EXPECT_EQ(std::string(back.begin(), back.end()), game);
    EXPECT_EQ(as_text(read), as_text(h));
}

TEST(RqzSave, HeaderLayoutAndItsCheck) {
    const RqzOwnSaveHeader h = built();
    const uint8_t *b = h.bytes;
    EXPECT_EQ(gk_le32(b), RQZ_SAVE_MAGIC);
    EXPECT_EQ(gk_le16(b + 4), 1);
    EXPECT_EQ(gk_le16(b + 6), 0x1234);
    EXPECT_EQ(gk_le32(b + 8), 0xA1B2C3D4u);
    EXPECT_EQ(gk_le16(b + 12), 12);
    EXPECT_EQ(gk_le16(b + 14), 14);
    EXPECT_EQ(gk_le16(b + 16), 16);
    EXPECT_EQ(gk_le16(b + 18), 18);
    EXPECT_EQ(gk_le16(b + 20), 0x7788);
    EXPECT_EQ(gk_le16(b + 22), 0x3344);
    EXPECT_EQ(gk_le32(b + 24), 0x1122u);
    EXPECT_EQ(gk_le32(b + 28), 0xCAFEF00Du);
    EXPECT_EQ(std::string((const char *)b + 32, 224), std::string(224, '\0'));
    EXPECT_EQ(rqz_v1_save_header_check(&h), 0);
    // Two headers of one run carry different filler.
    const RqzOwnSaveHeader again = built();
    EXPECT_NE(as_text(again), as_text(h));
    EXPECT_EQ(rqz_v1_save_header_check(&again), 0);

    struct Case {
        const char *label;
        int byte;      // the byte changed (XOR 0x01), or -1 for a new magic
        uint32_t magic;
        int expected;
    };
    // Filler word i lies at 256 + 2 * i, so word 40 is at 336 and the last one, word 126, at 508.
    // The checksum takes 510 and 511. Byte 13 is the high byte of the value at 12, ahead of the
    // summed range, so changing it goes unnoticed.
    const std::vector<Case> cases = {
        {"a filler word", 256 + 2 * 40, 0, RQZ_SAVE_ERR_HEADER},
        {"the last filler word", 508, 0, RQZ_SAVE_ERR_HEADER},
        {"the checksum", 511, 0, RQZ_SAVE_ERR_HEADER},
        {"an unknown magic", -1, 0x52515A02u, RQZ_SAVE_ERR_HEADER},
        {"a runtime value (not covered by the checksum)", 13, 0, RQZ_SAVE_OK},
    };
    for (const Case &c : cases) {
        RqzOwnSaveHeader d = h;
        if (c.byte >= 0) d.bytes[c.byte] ^= 0x01;
        else gk_put_le32(d.bytes, c.magic);
        EXPECT_EQ(rqz_v1_save_header_check(&d), c.expected) << c.label;
    }
    // The title A family's magic scrambles with a key sequence of its own.
    const RqzOwnSaveHeader family = built(RQZ_SAVE_MAGIC_TK1_FAMILY);
    EXPECT_EQ(rqz_v1_save_header_check(&family), 0);
    // The magic chooses the keys. The filler here was scrambled with the family's keys, so under
    // the other magic it unscrambles to different words and no longer matches its checksum.
    RqzOwnSaveHeader relabelled = family;
    gk_put_le32(relabelled.bytes, RQZ_SAVE_MAGIC);
    EXPECT_EQ(rqz_v1_save_header_check(&relabelled), RQZ_SAVE_ERR_HEADER);
    RqzOwnSaveHeader none;
    // An unknown magic is an argument error when building but a header error when checking, as in
    // the cases above.
    EXPECT_EQ(rqz_v1_save_header_build(&none, 0x12345678u, 1, 0, 0, 0, 0, 0, 0, 0), RQZ_SAVE_ERR_ARGUMENT);
    EXPECT_EQ(rqz_v1_save_header_build(nullptr, RQZ_SAVE_MAGIC, 1, 0, 0, 0, 0, 0, 0, 0), RQZ_SAVE_ERR_ARGUMENT);
}

TEST(RqzSave, ScramblingAndTheUnwiredHeaderRoutines) {
    EXPECT_EQ(rqz_v1_save_header_get_key_index(RQZ_SAVE_MAGIC) >= 0, true);
    EXPECT_NE(rqz_v1_save_header_get_key_index(RQZ_SAVE_MAGIC),
              rqz_v1_save_header_get_key_index(RQZ_SAVE_MAGIC_TK1_FAMILY));
    EXPECT_EQ(rqz_v1_save_header_get_key_index(0), -1);

    const uint16_t plain[4] = {1, 2, 3, 0};
    uint16_t w[4] = {1, 2, 3, 0};
    // Three words are scrambled with keys from index 5 on; the fourth is not input but the place
    // for the sum, under key 5 + 3 = 8.
    ASSERT_EQ(rqz_v1_save_obfuscate(w, 4, 5), 0);
    // Scrambling the three words again gives them back; the last word is
    // their scrambled sum under the next key.
    uint16_t again[3] = {w[0], w[1], w[2]};
    uint16_t sum = rqz_v1_save_checksum(again, 3);
    // A run of one word has nothing to sum, so its only word becomes 0 XOR key, the bare key.
    // Starting at 8, this yields the key that the four-word run used for its last word.
    uint16_t key3[1] = {0};
    ASSERT_EQ(rqz_v1_save_obfuscate(key3, 1, 5 + 3), 0);
    EXPECT_EQ(w[3], (uint16_t)(sum ^ key3[0]));
    uint16_t twice[4] = {w[0], w[1], w[2], 0};
    ASSERT_EQ(rqz_v1_save_obfuscate(twice, 4, 5), 0);
    // Only three words come back; the fourth was calculated anew from the sum of the words just
    // produced.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(twice[i], plain[i]) << i;
    // With a start 32 keys on the sequence is the same.
    uint16_t wrapped[4] = {1, 2, 3, 0};
    ASSERT_EQ(rqz_v1_save_obfuscate(wrapped, 4, 5 + RQZ_SAVE_KEY_COUNT), 0);
    EXPECT_EQ(std::vector<uint16_t>(wrapped, wrapped + 4), std::vector<uint16_t>(w, w + 4));
    EXPECT_EQ(rqz_v1_save_obfuscate(nullptr, 4, 0), RQZ_SAVE_ERR_ARGUMENT);
    EXPECT_EQ(rqz_v1_save_obfuscate(w, 0, 0), RQZ_SAVE_ERR_ARGUMENT);
    EXPECT_EQ(rqz_v1_save_checksum(plain, 0), 0);
    EXPECT_EQ(rqz_v1_save_checksum(plain, -3), 0);

    const RqzOwnSaveHeader h = built();
    RqzOwnSaveHeader read;
    ASSERT_EQ(rqz_v1_save_header_read(&read, &h), 0);
    // The first 256 bytes are the stored ones; the filler comes out plain
    // and sums to the stored checksum, which comes out mixed with one key.
    EXPECT_EQ(std::string((const char *)read.bytes, 256), std::string((const char *)h.bytes, 256));
    uint16_t filler[RQZ_SAVE_FILLER_WORDS];
    for (int i = 0; i < RQZ_SAVE_FILLER_WORDS; ++i) filler[i] = gk_le16(read.bytes + 256 + 2 * i);
    EXPECT_EQ(rqz_v1_save_checksum(filler, RQZ_SAVE_FILLER_WORDS), gk_le16(h.bytes + 510));
    EXPECT_NE(gk_le16(read.bytes + 510), gk_le16(h.bytes + 510));
    EXPECT_EQ(rqz_v1_save_header_verify(&h, &h), 0);
    const RqzOwnSaveHeader family = built(RQZ_SAVE_MAGIC_TK1_FAMILY);
    EXPECT_EQ(rqz_v1_save_header_verify(&h, &family), RQZ_SAVE_ERR_OTHER_GAME);
    // These are the 128 stored words, still scrambled and with the checksum word at 510 among
    // them. The result is not that checksum, which sums the 127 plain filler words.
    uint16_t stored[128];
    for (int i = 0; i < 128; ++i) stored[i] = gk_le16(h.bytes + 256 + 2 * i);
    EXPECT_EQ(rqz_v1_save_header_compute_checksum(&h), rqz_v1_save_checksum(stored, 128));
}

TEST(RqzSave, SaveLoadBackupAndRestore) {
    gktest::TempDir dir;
    gktest::ScopedEnv data("XDG_DATA_HOME", dir.file("data").c_str());
    const std::string path = dir.file("deep/folder/slot.gkav");
    const std::string first = "RZSF first game", second = "RZSF the second game";
    const RqzOwnSaveHeader h1 = built(), h2 = built();
    // Missing arguments.
    EXPECT_EQ(rqz_v1_save_game(nullptr, (const uint8_t *)"x", 1, &h1), RQZ_SAVE_ERR_ARGUMENT);
    EXPECT_EQ(rqz_v1_save_game(path.c_str(), nullptr, 1, &h1), RQZ_SAVE_ERR_ARGUMENT);
    EXPECT_EQ(rqz_v1_save_game(path.c_str(), (const uint8_t *)"x", 0, &h1), RQZ_SAVE_ERR_ARGUMENT);

    ASSERT_EQ(rqz_v1_save_game(path.c_str(), (const uint8_t *)first.data(), (int32_t)first.size(), &h1), 0);
    // The first save finds no older file, so there is nothing to keep as a backup. The second
    // leaves the first game's bytes there unchanged.
    EXPECT_FALSE(gktest::file_exists(path + ".backup"));
    ASSERT_EQ(rqz_v1_save_game(path.c_str(), (const uint8_t *)second.data(), (int32_t)second.size(), &h2), 0);
    std::string now, backup;
    ASSERT_TRUE(gktest::read_file(path, &now));
    ASSERT_TRUE(gktest::read_file(path + ".backup", &backup));
    EXPECT_EQ(now, save_bytes(h2, second));
    EXPECT_EQ(backup, save_bytes(h1, first));
    EXPECT_FALSE(gktest::file_exists(path + ".bak"));
    EXPECT_FALSE(gktest::file_exists(path + ".tmp"));
    // The default folder is made along with the path's own.
    EXPECT_TRUE(gktest::file_exists(dir.file("data/Glimmerak/rqz/saves")));

    // Length 0 reads only the header; a short file or bad arguments fail
    // and leave the caller's buffers alone.
    RqzOwnSaveHeader read{};
    EXPECT_EQ(rqz_v1_load_game(path.c_str(), nullptr, 0, &read), 0);
    EXPECT_EQ(as_text(read), as_text(h2));
    std::vector<uint8_t> buffer(64, 0xEE);
    // The file has 20 data bytes and 64 are asked for. The 0xEE fill shows that a failed read does
    // not hand over even the 20 bytes that exist.
    EXPECT_EQ(rqz_v1_load_game(path.c_str(), buffer.data(), 64, nullptr), RQZ_SAVE_ERR_IO);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xEE));
    // Buffer and length have to agree: length 0 goes with a null buffer, and a positive length
    // needs a real one.
    EXPECT_EQ(rqz_v1_load_game(path.c_str(), buffer.data(), 0, nullptr), RQZ_SAVE_ERR_ARGUMENT);
    EXPECT_EQ(rqz_v1_load_game(path.c_str(), nullptr, 4, nullptr), RQZ_SAVE_ERR_ARGUMENT);
    EXPECT_EQ(rqz_v1_load_game(path.c_str(), buffer.data(), -1, nullptr), RQZ_SAVE_ERR_ARGUMENT);
    EXPECT_EQ(rqz_v1_load_game(dir.file("none.gkav").c_str(), nullptr, 0, nullptr), RQZ_SAVE_ERR_OPEN);
    ASSERT_TRUE(gktest::write_file(dir.file("short.gkav"), now.substr(0, 300)));
    EXPECT_EQ(rqz_v1_load_game(dir.file("short.gkav").c_str(), nullptr, 0, nullptr), RQZ_SAVE_ERR_IO);

    // Parts of the file, plain and unscrambled with the header's own keys.
    std::vector<uint8_t> part(8);
    ASSERT_EQ(rqz_v1_f1910_load_saved_game_part(path.c_str(), 512, part.data(), 8), 0);
    EXPECT_EQ(std::string(part.begin(), part.end()), second.substr(0, 8));
    // The read starts 4 bytes before the end and wants 8, which is refused instead of being cut to
    // 4.
    EXPECT_EQ(rqz_v1_f1910_load_saved_game_part(path.c_str(), (int64_t)now.size() - 4, part.data(), 8),
              RQZ_SAVE_ERR_IO);
    EXPECT_EQ(rqz_v1_f1910_load_saved_game_part(path.c_str(), -1, part.data(), 8), RQZ_SAVE_ERR_IO);
    std::vector<uint8_t> filler(RQZ_SAVE_FILLER_WORDS * 2 + 2);
    // The caller has to supply the key index; 127 words, or 254 bytes, from offset 256 then come
    // out plain and sum to the checksum in the header.
    const int start = rqz_v1_save_header_get_key_index(RQZ_SAVE_MAGIC);
    ASSERT_EQ(rqz_v1_f1913_load_and_deobfuscate_saved_game_part(path.c_str(), 256, filler.data(),
                                                                RQZ_SAVE_FILLER_WORDS * 2, start),
              0);
    uint16_t words[RQZ_SAVE_FILLER_WORDS];
    for (int i = 0; i < RQZ_SAVE_FILLER_WORDS; ++i) words[i] = gk_le16(filler.data() + 2 * i);
    EXPECT_EQ(rqz_v1_save_checksum(words, RQZ_SAVE_FILLER_WORDS), gk_le16(h2.bytes + 510));
    EXPECT_EQ(rqz_v1_f1913_load_and_deobfuscate_saved_game_part(path.c_str(), 256, filler.data(), 3, start),
              RQZ_SAVE_ERR_IO);

    // Compatibility: magic and identity.
    EXPECT_EQ(rqz_v1_save_verify_compatible(path.c_str(), RQZ_SAVE_MAGIC, 0x1234), 0);
    EXPECT_EQ(rqz_v1_save_verify_compatible(path.c_str(), RQZ_SAVE_MAGIC, 0x1235), RQZ_SAVE_ERR_OTHER_GAME);
    EXPECT_EQ(rqz_v1_save_verify_compatible(path.c_str(), RQZ_SAVE_MAGIC_TK1_FAMILY, 0x1234),
              RQZ_SAVE_ERR_OTHER_GAME);
    EXPECT_EQ(rqz_v1_save_verify_compatible(dir.file("none.gkav").c_str(), RQZ_SAVE_MAGIC, 0x1234),
              RQZ_SAVE_ERR_OPEN);

    // Restoring puts the backup back and leaves no temporary file.
    ASSERT_EQ(rqz_v1_save_restore_backup(path.c_str()), 0);
    ASSERT_TRUE(gktest::read_file(path, &now));
    EXPECT_EQ(now, save_bytes(h1, first));
    EXPECT_FALSE(gktest::file_exists(path + ".restore"));
    // A damaged backup never replaces the save.
    std::string damaged = backup;
    // Byte 300 belongs to filler word 22, (300 - 256) / 2, so the header check finds the damage.
    damaged[300] = (char)(damaged[300] ^ 0x10);
    ASSERT_TRUE(gktest::write_file(path + ".backup", damaged));
    EXPECT_EQ(rqz_v1_save_restore_backup(path.c_str()), RQZ_SAVE_ERR_HEADER);
    std::string after;
    ASSERT_TRUE(gktest::read_file(path, &after));
    EXPECT_EQ(after, now);
    EXPECT_FALSE(gktest::file_exists(path + ".restore"));
    // Without a backup there is nothing to restore: -6, save untouched.
    ASSERT_EQ(std::remove((path + ".backup").c_str()), 0);
    EXPECT_EQ(rqz_v1_save_restore_backup(path.c_str()), RQZ_SAVE_ERR_CREATE);
    ASSERT_TRUE(gktest::read_file(path, &after));
    EXPECT_EQ(after, now);
    // The explicit backup copy.
    ASSERT_EQ(rqz_v1_save_backup(path.c_str()), 0);
    ASSERT_TRUE(gktest::read_file(path + ".backup", &backup));
    EXPECT_EQ(backup, now);
    // A missing save is reported here as an argument error, not as the open error that loading
    // gives.
    EXPECT_EQ(rqz_v1_save_backup(dir.file("none.gkav").c_str()), RQZ_SAVE_ERR_ARGUMENT);

    // The title A family's magic is read with its own keys.
    const RqzOwnSaveHeader family = built(RQZ_SAVE_MAGIC_TK1_FAMILY, 7);
    const std::string tk = dir.file("family.gkav");
    ASSERT_EQ(rqz_v1_save_game(tk.c_str(), (const uint8_t *)first.data(), (int32_t)first.size(), &family), 0);
    EXPECT_EQ(rqz_v1_load_game(tk.c_str(), nullptr, 0, &read), 0);
    EXPECT_EQ(rqz_v1_save_verify_compatible(tk.c_str(), RQZ_SAVE_MAGIC_TK1_FAMILY, 7), 0);
}

TEST(RqzSave, AFailedWriteKeepsTheSlotFile) {
    gktest::TempDir dir;
    gktest::ScopedEnv data("XDG_DATA_HOME", dir.file("data").c_str());
    const std::string path = dir.file("slot.gkav");
    const RqzOwnSaveHeader h = built();
    const std::string old_game = "RZSF old", new_game = "RZSF new and longer";
    ASSERT_EQ(rqz_v1_save_game(path.c_str(), (const uint8_t *)old_game.data(), (int32_t)old_game.size(), &h), 0);
    struct Case {
        int step, expected;
    };
    // A temporary file that cannot be made is a create error; a failure after that, in writing,
    // syncing or renaming, is an I/O error. In all four cases the new bytes have not taken the
    // slot's name, so the old file stays whole.
    for (const Case c : {Case{TK1_SAVE_FAULT_TEMPORARY, RQZ_SAVE_ERR_CREATE}, Case{TK1_SAVE_FAULT_HALF_WRITE, RQZ_SAVE_ERR_IO},
                         Case{TK1_SAVE_FAULT_SYNC, RQZ_SAVE_ERR_IO}, Case{TK1_SAVE_FAULT_RENAME, RQZ_SAVE_ERR_IO}}) {
        // The armed step outlives this call and has to be cleared with TK1_SAVE_FAULT_NONE. Only
        // EXPECT may stand between the two calls, because a failing ASSERT would leave the test
        // with the fault still armed.
        tk1_save_writer_fail_at(c.step);
        EXPECT_EQ(rqz_v1_save_game(path.c_str(), (const uint8_t *)new_game.data(), (int32_t)new_game.size(), &h),
                  c.expected)
            << c.step;
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        std::string now;
        ASSERT_TRUE(gktest::read_file(path, &now));
        EXPECT_EQ(now, save_bytes(h, old_game)) << c.step;
        EXPECT_FALSE(gktest::file_exists(path + ".tmp")) << c.step;
    }
}

TEST(RqzSave, DiskTypeAndBytes) {
    gktest::TempDir dir;
    struct Case {
        const char *label;
        std::string bytes;
        int expected;
    };
    // Makes a 512-byte image of zeros with a starting text and the marks at 24 to 27. The word
    // goes in low byte first: 0x5230 puts 0x30 at 26 and 0x52 at 27.
    auto marked = [](const char *start, uint8_t b24, uint8_t b25, uint16_t w26) {
        std::string s(512, '\0');
        std::memcpy(&s[0], start, std::strlen(start));
        s[24] = (char)b24;
        s[25] = (char)b25;
        s[26] = (char)(w26 & 0xFF);
        s[27] = (char)(w26 >> 8);
        return s;
    };
    // 511 bytes are one too few for typing. Byte 24 separates result 3 from 1 for the 0x5230 mark.
    // "TK" is enough for result 2, but the other text needs all three letters. The last row is
    // longer than 512 bytes and shows that the size need not be exact.
    const std::vector<Case> cases = {
        {"short", std::string(511, 'x'), 5},
        {"title A disk mark", marked("", 0, 0x02, 0x544B), 1},
        {"title B disk mark, byte 24 = 1", marked("", 1, 0x5A, 0x5230), 3},
        {"title B disk mark, byte 24 = 0", marked("", 0, 0x5A, 0x5230), 1},
        {"begins with TK", marked("TKxx", 0, 0, 0), 2},
        {"begins with RQZ", marked("RQZ", 0, 0, 0), 2},
        {"begins with RQ only", marked("RQ", 0, 0, 0), 6},
        {"anything else", std::string(600, 'x'), 6},
    };
    for (const Case &c : cases) {
        const std::string path = dir.file("disk");
        ASSERT_TRUE(gktest::write_file(path, c.bytes));
        EXPECT_EQ(rqz_v1_save_disk_type(path.c_str()), c.expected) << c.label;
    }
    EXPECT_EQ(rqz_v1_save_disk_type(dir.file("none").c_str()), 0);
    EXPECT_NE(std::string(rqz_v1_save_source_evidence()), "");

    // The reader over memory takes what a file holds.
    const RqzOwnSaveHeader h = built();
    const std::string file = save_bytes(h, "RZSF");
    std::vector<uint8_t> data(4);
    // Header and data make 516 bytes: 4 data bytes fit, a fifth does not. 511 bytes fail even with
    // no data wanted, because the header is incomplete.
    EXPECT_EQ(rqz_v1_load_game_bytes((const uint8_t *)file.data(), file.size(), data.data(), 4, nullptr), 0);
    EXPECT_EQ(std::string(data.begin(), data.end()), "RZSF");
    EXPECT_EQ(rqz_v1_load_game_bytes((const uint8_t *)file.data(), file.size(), data.data(), 5, nullptr),
              RQZ_SAVE_ERR_IO);
    EXPECT_EQ(rqz_v1_load_game_bytes((const uint8_t *)file.data(), 511, nullptr, 0, nullptr), RQZ_SAVE_ERR_IO);
}

}  // namespace
