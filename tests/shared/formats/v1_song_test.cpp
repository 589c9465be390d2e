/*
 * Checks the SONG.DAT reader from manifest to samples, on files built by the audio fixtures. The
 * manifest has to be parsed first, since the sequence and sound decoders take it to find an item's
 * kind, offset and size. Several tests parse a good file and then damage a field of the manifest,
 * to show that the decoders check it again. Refusals return 0 and put a fixed message into the
 * caller's buffer, and a decoded sound owns a sample buffer that the caller must free.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "support/test_support.h"
#include "shared/formats/v1_song.h"

namespace {

// Item i of the finished file is the part made with 10 * i, so item 9 decodes to 90 samples, the
// last of them 90.
std::vector<std::string> nine_parts() {
    std::vector<std::string> parts;
    for (int i = 1; i <= 9; ++i) parts.push_back(gktest::ramp_part(10 * i));
    return parts;
}

// Keeps the temporary folder alive as long as the path is in use. dir has to stay declared before
// path, because members are initialised in that order and path is made from dir.
struct SongFile {
    gktest::TempDir dir;
    std::string path;
    explicit SongFile(const std::string &bytes) : path(dir.file("SONG.DAT")) {
        gktest::write_file(path, bytes);
    }
};

}  // namespace

TEST(V1Song, ParsesTheManifestInEitherSignatureOrder) {
    for (bool swapped : {false, true}) {
        SongFile f(gktest::song_dat_file({1, 2, 0xFFFF}, nine_parts(), swapped));
        V1SongManifest m;
        char err[64] = "";
        ASSERT_EQ(V1_Song_ParseManifest(f.path.c_str(), &m, err, sizeof err), 1) << err;
        // The signature reads 0x8001 for both byte orders, so code that uses the manifest need not
        // know which one the file had.
        EXPECT_EQ(m.signature, 0x8001);
        EXPECT_EQ(m.item_count, 10);
        // Four bytes of signature and count leave 80 for ten items, eight for each.
        EXPECT_EQ(m.header_size, 84u);
        EXPECT_EQ(m.items[0].kind, (uint32_t)V1_SONG_KIND_SEQ2);
        // Items follow the header without a gap: three 16-bit entries take 6 bytes from 84, so
        // item 1 starts at 90.
        EXPECT_EQ(m.items[0].offset, 84u);
        EXPECT_EQ(m.items[0].size, 6u);
        EXPECT_EQ(m.items[1].offset, 90u);
        EXPECT_EQ(m.items[9].kind, (uint32_t)V1_SONG_KIND_SND8);
        EXPECT_EQ(m.items[9].offset + m.items[9].size, m.file_size);
        EXPECT_EQ(m.items[3].table_word, 103);
        EXPECT_EQ(m.items[3].table_dword, 1003u);
    }
}

TEST(V1Song, RefusesDamagedHeadersWithTheirMessages) {
    const std::string good = gktest::song_dat_file({1, 0xFFFF}, nine_parts());
    std::string bad_sig = good;
    bad_sig[0] = 0x02;
    std::string bad_count = good;
    // The item count is the little-endian word at offset 2; the rest of the file stays good.
    gktest::put_le16(bad_count, 2, 9);
    std::string longer = good + "x";
    // The 83 zero bytes are one short of the header and lack the signature too, so their message
    // shows that the size is checked first. The last case has one byte more than the items account
    // for.
    struct Case {
        std::string bytes;
        const char *message;
    } cases[] = {
        {std::string(83, '\0'), "file too small to be SONG.DAT"},
        {bad_sig, "bad TKRQZ2 signature (not 0x8001)"},
        {bad_count, "unexpected item count (not 10)"},
        {longer, "item offset sum does not match file size"},
    };
    for (const Case &c : cases) {
        SongFile f(c.bytes);
        V1SongManifest m;
        char err[128] = "";
        EXPECT_EQ(V1_Song_ParseManifest(f.path.c_str(), &m, err, sizeof err), 0);
        EXPECT_STREQ(err, c.message);
    }
    V1SongManifest m;
    char err[128] = "";
    EXPECT_EQ(V1_Song_ParseManifest("/no/such/SONG.DAT", &m, err, sizeof err), 0);
    EXPECT_STREQ(err, "cannot open SONG.DAT");
    EXPECT_EQ(V1_Song_ParseManifest(nullptr, &m, err, sizeof err), 0);
    EXPECT_STREQ(err, "null argument");
    // The message is cut to the buffer.
    SongFile small(std::string(83, '\0'));
    char tiny[10];
    // Filled with 'X' so that a missing terminator would show: nine characters of the message fit,
    // and the tenth byte must be the zero.
    std::memset(tiny, 'X', sizeof tiny);
    EXPECT_EQ(V1_Song_ParseManifest(small.path.c_str(), &m, tiny, sizeof tiny), 0);
    EXPECT_STREQ(tiny, "file too ");
}

TEST(V1Song, SetErrCopiesBoundedAndIgnoresMissingBuffers) {
    char buf[4] = {'a', 'b', 'c', 'd'};
    // buf has no terminator yet, so only its first byte can be looked at here. Size 0 must leave
    // it alone, size 1 leaves room for the terminator only, and size 4 fits "xyz" exactly.
    set_err(buf, 0, "xyz");
    EXPECT_EQ(buf[0], 'a');
    set_err(nullptr, 10, "xyz");
    set_err(buf, 1, "xyz");
    EXPECT_STREQ(buf, "");
    set_err(buf, sizeof buf, "xyz");
    EXPECT_STREQ(buf, "xyz");
}

TEST(V1Song, DecodesTheSequenceUpToItsEndEntry) {
    // The end entry is counted: 1, 2, 0x8000 gives a count of 3, and the 4 and 5 behind it are not
    // read. Without an end entry the count is the number of entries, up to 256, and terminated is
    // 0.
    struct Case {
        std::vector<uint16_t> entries;
        uint32_t count;
        uint32_t terminated;
    } cases[] = {
        {std::vector<uint16_t>(300, 1), 256, 0},  // 600 bytes: at most 256 entries
        {{1, 2, 0x8000, 4, 5}, 3, 1},
        {{1, 2, 3}, 3, 0},
    };
    for (const Case &c : cases) {
        SongFile f(gktest::song_dat_file(c.entries, nine_parts()));
        V1SongManifest m;
        V1SongSequence seq;
        char err[64] = "";
        ASSERT_EQ(V1_Song_ParseManifest(f.path.c_str(), &m, err, sizeof err), 1) << err;
        ASSERT_EQ(V1_Song_DecodeSequence(f.path.c_str(), &m, &seq, err, sizeof err), 1) << err;
        EXPECT_EQ(seq.count, c.count);
        EXPECT_EQ(seq.terminated, c.terminated);
        EXPECT_EQ(seq.entries[0], c.entries[0]);
    }
    // An odd sequence size is refused.
    std::string odd = gktest::song_dat_file({1, 0xFFFF}, nine_parts());
    V1SongManifest m;
    V1SongSequence seq;
    char err[64] = "";
    ASSERT_EQ(V1_Song_ParseManifestBytes(reinterpret_cast<const uint8_t *>(odd.data()), odd.size(),
                                         &m, err, sizeof err),
              1);
    // Only the manifest is changed, not the file's bytes, so the decoder has to test the size it
    // is given.
    m.items[0].size = 3;
    EXPECT_EQ(V1_Song_DecodeSequenceBytes(reinterpret_cast<const uint8_t *>(odd.data()), odd.size(),
                                          &m, &seq, err, sizeof err),
              0);
    EXPECT_STREQ(err, "SEQ2 size not a multiple of 2");
}

TEST(V1Song, Snd8DecodesDeltasWithTheEscapeAndClamps) {
    // Codes are four-bit deltas, with 15 as -1. Code 8 is an escape whose next two codes form a
    // byte: 7 and 15 make 0x7F and the sample is 127, after which a delta of 1 is held at 127. An
    // escape with fewer than two codes behind it ends the decoding, so {2, 2, 8, 1} yields 2 and
    // 4.
    struct Case {
        const char *what;
        uint16_t declared;
        std::vector<int> codes;
        std::vector<int> samples;
    } cases[] = {
        {"escape and clamp", 5, {1, 7, 7, 8, 7, 15, 1, 0}, {1, 8, 15, 127, 127}},
        {"negative deltas", 3, {15, 8, 8, 0, 9, 0}, {-1, -128, -128}},
        {"escape as last code", 9, {2, 8}, {2}},
        {"escape as second-last code", 9, {2, 2, 8, 1}, {2, 4}},
        {"stops at the declared count", 2, {1, 1, 1, 1}, {1, 2}},
        {"runs out of codes first", 9, {3, 3}, {3, 6}},
    };
    for (const Case &c : cases) {
        const std::string item = gktest::snd8_item(c.declared, c.codes);
        V1SongSnd8 snd;
        char err[64] = "";
        ASSERT_EQ(V1_Song_DecodeSnd8Item(reinterpret_cast<const uint8_t *>(item.data()), item.size(),
                                         1, &snd, err, sizeof err),
                  1)
            << c.what;
        EXPECT_EQ(snd.rate, 11126u);
        EXPECT_EQ(snd.declared_count, c.declared) << c.what;
        // The length is decoded_count, because declared_count can be larger: 9 declared with the
        // codes {3, 3} gives two samples.
        const std::vector<int> got(snd.samples, snd.samples + snd.decoded_count);
        EXPECT_EQ(got, c.samples) << c.what;
        // Every successful decode is paired with this call; it also nulls the pointer, so the
        // struct no longer refers to the freed buffer.
        V1_Song_FreeSndBuffer(&snd);
        EXPECT_EQ(snd.samples, nullptr);
    }
}

// The buffer exists even when no sample was decoded, so it still has to be freed. The call also
// passes no message buffer, which is allowed.
TEST(V1Song, Snd8ItemWithoutCodesKeepsItsBufferAndDecodesNothing) {
    const std::string item = gktest::snd8_item(100, {});
    V1SongSnd8 snd;
    ASSERT_EQ(V1_Song_DecodeSnd8Item(reinterpret_cast<const uint8_t *>(item.data()), item.size(), 4,
                                     &snd, nullptr, 0),
              1);
    EXPECT_NE(snd.samples, nullptr);
    EXPECT_EQ(snd.declared_count, 100u);
    EXPECT_EQ(snd.decoded_count, 0u);
    V1_Song_FreeSndBuffer(&snd);
}

TEST(V1Song, Snd8ByPathChecksTheItem) {
    SongFile f(gktest::song_dat_file({1, 0xFFFF}, nine_parts()));
    V1SongManifest m;
    char err[64] = "";
    ASSERT_EQ(V1_Song_ParseManifest(f.path.c_str(), &m, err, sizeof err), 1);
    V1SongSnd8 snd;
    ASSERT_EQ(V1_Song_DecodeSnd8(f.path.c_str(), &m, 9, &snd, err, sizeof err), 1) << err;
    EXPECT_EQ(snd.decoded_count, 90u);
    EXPECT_EQ(snd.samples[89], 90);
    V1_Song_FreeSndBuffer(&snd);
    // Sounds are items 1 to 9: item 0 is the sequence and 10 is one past the last.
    struct Case {
        int item;
        const char *message;
    } cases[] = {{0, "itemIndex out of range for SND8"}, {10, "itemIndex out of range for SND8"}};
    for (const Case &c : cases) {
        EXPECT_EQ(V1_Song_DecodeSnd8(f.path.c_str(), &m, c.item, &snd, err, sizeof err), 0);
        EXPECT_STREQ(err, c.message);
    }
    // Each damaged manifest starts from a fresh copy of the good one, so that one changed field
    // explains the message.
    V1SongManifest wrong = m;
    wrong.items[2].kind = V1_SONG_KIND_SEQ2;
    EXPECT_EQ(V1_Song_DecodeSnd8(f.path.c_str(), &wrong, 2, &snd, err, sizeof err), 0);
    EXPECT_STREQ(err, "requested item is not SND8");
    wrong = m;
    wrong.items[2].size = 1;
    EXPECT_EQ(V1_Song_DecodeSnd8(f.path.c_str(), &wrong, 2, &snd, err, sizeof err), 0);
    EXPECT_STREQ(err, "SND8 item too small");
    // A manifest that points past the file (the file changed underneath).
    wrong = m;
    // An item that starts at the end of the file cannot be read, and this gives the same message
    // as a file that does not open.
    wrong.items[2].offset = m.file_size;
    EXPECT_EQ(V1_Song_DecodeSnd8(f.path.c_str(), &wrong, 2, &snd, err, sizeof err), 0);
    EXPECT_STREQ(err, "cannot open SONG.DAT");
}

TEST(V1Song, LabelsItems) {
    EXPECT_STREQ(V1_Song_ItemLabel(0), "Music Score (Sequence of Music Parts Numbers)");
    EXPECT_STREQ(V1_Song_ItemLabel(9), "Music Part 9");
    EXPECT_STREQ(V1_Song_ItemLabel(10), "(out of range)");
    EXPECT_STREQ(V1_Song_ItemLabel(-1), "(out of range)");
}
