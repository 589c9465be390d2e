/*
 * Runs the PC34 save routines on in-memory buffers: keyed scrambling with its checksum, the
 * 512-byte header, length-prefixed parts, plain byte copies, the drive letter in a path, error
 * texts and the repair of things that are linked from more than one place. The data comes from a
 * seeded generator or from builders, so each run sees the same bytes. Results are compared with a
 * second implementation in the test support code or with the routine that undoes the step.
 * Scrambling works in place, so plain and stored bytes are copied aside before a call overwrites
 * them. Readers and writers move a cursor owned by the caller, and the tests pin where it stands
 * after success and after failure.
 */
#include "tk1/saves/tk1_pc34_save_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/pc34_save_builder.h"

namespace {

// Returns n 16-bit words as 2 * n bytes. The seed is stepped once per byte with wrapping 32-bit
// arithmetic and bits 16 to 23 are taken, because the low bits of such a generator repeat after
// short periods. The same n and seed give the same bytes on each run.
std::vector<uint8_t> sample_words(size_t n, uint32_t seed) {
    std::vector<uint8_t> b(2 * n);
    for (auto &x : b) {
        seed = seed * 1103515245u + 12345u;
        x = (uint8_t)(seed >> 16);
    }
    return b;
}

TEST(Pc34SaveFormat, ScramblingIsItsOwnInverseAndTheChecksumAgreesWithTheStoredForm) {
    // n counts 16-bit words and also seeds the data, so the lengths do not share a common prefix
    // by design; n = 1 is the shortest part that is not empty.
    for (size_t n : {1u, 2u, 64u, 702u}) {
        std::vector<uint8_t> plain = sample_words(n, (uint32_t)n);
        std::vector<uint8_t> part = plain;
        uint16_t while_scrambling = F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(part.data(), n, 0xBEEF);
        EXPECT_NE(part, plain);
        // The checksum is taken here over the scrambled bytes, yet it equals the one returned
        // while the plain bytes were being scrambled. A stored part can therefore be checked
        // before it is unscrambled.
        EXPECT_EQ(F0418_SAVEUTIL_GetChecksumPC34_Compat(part.data(), n, 0xBEEF), while_scrambling);
        // The test builder's own scrambling agrees word for word.
        std::vector<uint8_t> independent = plain;
        EXPECT_EQ(gktest::pc34_scramble(independent, 0xBEEF, gktest::ByteOrder::Little), while_scrambling);
        EXPECT_EQ(independent, part);
        // The next call turns part back into plain bytes, so the scrambled form needed by the
        // reading calls below is saved first.
        std::vector<uint8_t> stored = part;
        // A second pass with the same key restores the plain bytes and returns the same checksum,
        // so the sum does not depend on the direction of the pass.
        uint16_t again = F0798_SAVEGAME_PC34CPSCObfuscate_Compat(part.data(), n, 0xBEEF);
        EXPECT_EQ(part, plain) << n;
        EXPECT_EQ(again, while_scrambling);
        uint16_t f7058 = 0;
        // This family takes its length in bytes, hence 2 * n, while the F0417, F0418 and F0798
        // calls above count words. Mixing the two units would cover half the part or run past its
        // end.
        ASSERT_EQ(corvex_f7058_write_save_part_with_checksum_pc34(plain.data(), 2 * n, 0xBEEF, &f7058), 1);
        EXPECT_EQ(f7058, while_scrambling);
        EXPECT_EQ(corvex_f7056_saveutil_get_checksum_pc34(stored.data(), 2 * n, 0xBEEF), while_scrambling);
        EXPECT_EQ(corvex_f7057_read_save_part_with_checksum_pc34(stored.data(), 2 * n, 0xBEEF, while_scrambling), 1);
        EXPECT_EQ(stored, plain);
    }
    // An empty part's checksum is its key; the family answers 0 for it.
    EXPECT_EQ(F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(nullptr, 0, 0x1234), 0x1234);
    // A null pointer counts as an empty part even with a word count of 5: the answer is the key
    // and nothing is read.
    EXPECT_EQ(F0418_SAVEUTIL_GetChecksumPC34_Compat(nullptr, 5, 0x4321), 0x4321);
    uint8_t odd[3] = {1, 2, 3};
    // Three bytes do not divide into 16-bit words, so the length is refused with 0. The same 0
    // answers a length of 0 below, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(corvex_f7055_saveutil_get_checksum_and_obfuscate_pc34(odd, 3, 7), 0);
    EXPECT_EQ(corvex_f7055_saveutil_get_checksum_and_obfuscate_pc34(odd, 0, 7), 0);
}

// The first 256 bytes of a header have room for 128 words: 127 of filler chosen by the caller and
// one that makes the check come out. The second 256 bytes carry the data and are scrambled in the
// file.
TEST(Pc34SaveFormat, AnyFillerWithItsBalancingWordPassesTheHeaderCheck) {
    for (uint32_t seed : {1u, 2u, 99u, 0xFFFFFFFFu}) {
        std::array<uint16_t, 127> filler = gktest::Pc34SaveBuilder::default_filler(seed);
        std::vector<uint8_t> header(512, 0);
        std::vector<uint8_t> second = sample_words(128, seed + 7);
        std::memcpy(header.data() + 256, second.data(), 256);
        std::vector<uint8_t> plain = header;
        std::vector<uint8_t> file(600, 0xAA);
        // A start other than 0 shows that the cursor is honoured: 10 + 512 = 522, which still fits
        // the 600 bytes.
        size_t cursor = 10;
        ASSERT_EQ(tk1_v1_original_save_pc34_f0430_write_obfuscated_header(file.data(), file.size(), &cursor,
                                                                         plain.data(), 512, filler.data(), 127),
                  1);
        EXPECT_EQ(cursor, 522u);
        EXPECT_EQ(0, std::memcmp(plain.data() + 256, second.data(), 256)) << "caller's second half stays plain";
        EXPECT_NE(0, std::memcmp(file.data() + 10 + 256, second.data(), 256));
        std::vector<uint8_t> back(512);
        size_t at = 10;
        EXPECT_EQ(tk1_v1_original_save_pc34_f0429_read_header(file.data(), file.size(), &at, back.data(), 512), 1);
        // The comparison is with the caller's buffer after the write, not with the zeroed header
        // it was copied from, so whatever the writer put into the first half has to come back as
        // well.
        EXPECT_EQ(back, plain);
        // One changed stored byte breaks the check, yet the copy and the advance stay.
        file[10 + 300] ^= 0x40;
        // The cursor is set back by hand because a read moves it. The changed byte 300 lies in the
        // second half (256 to 511), which shows that the check covers the data and not just the
        // filler.
        at = 10;
        EXPECT_EQ(tk1_v1_original_save_pc34_f0429_read_header(file.data(), file.size(), &at, back.data(), 512), 0);
        EXPECT_EQ(at, 522u);

        // The family with the key word at another position (29).
        std::vector<uint8_t> dest(512);
        std::vector<uint8_t> src = header;
        ASSERT_EQ(corvex_f7062_prepare_obfuscated_save_header_pc34(src.data(), 512, 29, filler.data(), 127,
                                                                   dest.data(), 512),
                  1);
        // The reader has to be given the same key position as the writer, 29 here. After the call
        // dest holds its second half in plain form, which the next comparison relies on.
        EXPECT_EQ(corvex_f7061_is_read_save_header_successful_pc34(dest.data(), 512, 29), 1);
        EXPECT_EQ(0, std::memcmp(dest.data() + 256, second.data(), 256));
        // Source and destination may not be the same buffer; the call answers 0 instead of
        // preparing the header in place.
        EXPECT_EQ(corvex_f7062_prepare_obfuscated_save_header_pc34(src.data(), 512, 29, filler.data(), 127,
                                                                   src.data(), 512),
                  0);
    }
    // A header the test builder balanced passes too.
    gktest::Pc34SaveBuilder b;
    std::vector<uint8_t> bytes = b.bytes();
    std::vector<uint8_t> header(512);
    size_t at = 0;
    EXPECT_EQ(tk1_v1_original_save_pc34_f0429_read_header(bytes.data(), bytes.size(), &at, header.data(), 512), 1);
    // Byte 299 lies in the second half, so this looks at the unscrambled data, whereas the result
    // above speaks for the check alone.
    EXPECT_EQ(header[299], 5);
    // Bad sizes and too few bytes do nothing.
    at = 0;
    // One byte less than a header is refused before the cursor moves. This differs from a failed
    // check, after which the cursor already stands behind the header.
    EXPECT_EQ(tk1_v1_original_save_pc34_f0429_read_header(bytes.data(), 511, &at, header.data(), 512), 0);
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(tk1_v1_original_save_pc34_f0429_read_header(bytes.data(), bytes.size(), &at, header.data(), 256), 0);
}

// Keys and filler have to follow from the seed alone, so that the same seed gives the same file.
// The filler array has 128 words, but the header writer is handed 127, since it works out the last
// one itself.
TEST(Pc34SaveFormat, WriterKeysAreRepeatableAndMakeAValidHeader) {
    uint16_t k1[5], k2[5], f1[128], f2[128];
    tk1_v1_original_save_pc34_writer_keys(0xABCD1234, k1, f1);
    tk1_v1_original_save_pc34_writer_keys(0xABCD1234, k2, f2);
    EXPECT_EQ(0, std::memcmp(k1, k2, sizeof k1));
    EXPECT_EQ(0, std::memcmp(f1, f2, sizeof f1));
    uint16_t k3[5];
    // The filler pointer may be null when just the keys are wanted. A seed that differs by 1 must
    // already give other keys.
    tk1_v1_original_save_pc34_writer_keys(0xABCD1235, k3, nullptr);
    EXPECT_NE(0, std::memcmp(k1, k3, sizeof k1));
    std::vector<uint8_t> header(512, 0), file(512);
    size_t cursor = 0;
    ASSERT_EQ(tk1_v1_original_save_pc34_f0430_write_obfuscated_header(file.data(), 512, &cursor, header.data(), 512,
                                                                     f1, 127),
              1);
    // Filler word i is stored at byte 2 * i, so word 10 is at byte 20. It has to stand there
    // unscrambled, because a reader needs it as the key before it can unscramble the second half.
    EXPECT_EQ(gktest::get_le16(file, 20), f1[10]) << "word 10 of the filler keys the second half";
}

TEST(Pc34SaveFormat, PartsAreWrittenAndReadBackWithTheirChecksums) {
    std::vector<uint8_t> plain = sample_words(64, 5);
    std::vector<uint8_t> file(200, 0);
    uint16_t sum = 0;
    // The result is the number of bytes written: 2 for the length word plus 128 of data makes 130.
    // The checksum is not among them; it leaves through sum, and the caller has to keep it for the
    // read.
    ASSERT_EQ(tk1_v1_original_save_pc34_write_part_f0420(file.data(), file.size(), plain.data(), 128, 0x77, &sum), 130);
    // The length word is little-endian, counts bytes and is not scrambled.
    EXPECT_EQ(gktest::get_le16(file, 0), 128u);

    // The buffer is larger than the part, so the length has to come from the file and be reported
    // through length rather than be taken from the buffer size.
    std::vector<uint8_t> out(5120);
    size_t cursor = 0, length = 0;
    uint16_t computed = 0;
    EXPECT_EQ(tk1_v1_original_save_pc34_read_part_f0419(file.data(), 130, &cursor, 0x77, sum, out.data(), out.size(),
                                                        &length, &computed),
              0);
    EXPECT_EQ(cursor, 130u);
    EXPECT_EQ(length, 128u);
    EXPECT_EQ(0, std::memcmp(out.data(), plain.data(), 128));

    // A wrong expected checksum still delivers the plain part.
    std::fill(out.begin(), out.end(), 0);
    cursor = 0;
    EXPECT_EQ(tk1_v1_original_save_pc34_read_part_f0419(file.data(), 130, &cursor, 0x77, (uint16_t)(sum + 1),
                                                        out.data(), out.size(), &length, &computed),
              -6);
    // Even with -6 the real checksum is reported, the data is delivered and the cursor passes the
    // part. A caller can thus go on to the next part, and must not take a filled buffer as proof
    // of success.
    EXPECT_EQ(computed, sum);
    EXPECT_EQ(0, std::memcmp(out.data(), plain.data(), 128));
    EXPECT_EQ(cursor, 130u);

    // Truncated: the cursor stands after the length word.
    cursor = 0;
    // One byte is missing from the 130. The length word was read and is consumed, so a caller that
    // wants to retry has to reset the cursor.
    EXPECT_EQ(tk1_v1_original_save_pc34_read_part_f0419(file.data(), 129, &cursor, 0x77, sum, out.data(), out.size(),
                                                        &length, &computed),
              -5);
    EXPECT_EQ(cursor, 2u);
    cursor = 0;
    // A single byte cannot hold the length word, so nothing is consumed and the cursor stays at 0.
    EXPECT_EQ(tk1_v1_original_save_pc34_read_part_f0419(file.data(), 1, &cursor, 0x77, sum, out.data(), out.size(),
                                                        &length, &computed),
              -5);
    EXPECT_EQ(cursor, 0u);
    cursor = 0;  // room for less than the length
    EXPECT_EQ(tk1_v1_original_save_pc34_read_part_f0419(file.data(), 130, &cursor, 0x77, sum, out.data(), 100,
                                                        &length, &computed),
              -5);
    // An odd length is refused although its bytes are present: 2 + 127 = 129 of the 130 available.
    gktest::put_le16(file, 0, 127);
    cursor = 0;
    EXPECT_EQ(tk1_v1_original_save_pc34_read_part_f0419(file.data(), 130, &cursor, 0x77, sum, out.data(), out.size(),
                                                        &length, &computed),
              -5);
    // A missing pointer gives -1, which keeps a caller's mistake apart from the -5 for a file that
    // does not fit.
    EXPECT_EQ(tk1_v1_original_save_pc34_read_part_f0419(nullptr, 130, &cursor, 0x77, sum, out.data(), out.size(),
                                                        &length, &computed),
              -1);

    // The writer refuses an odd length, too little room and missing pointers.
    EXPECT_EQ(tk1_v1_original_save_pc34_write_part_f0420(file.data(), file.size(), plain.data(), 127, 1, &sum), -2);
    // The room needed includes the length word, so 129 bytes are one too few for 128 bytes of
    // data.
    EXPECT_EQ(tk1_v1_original_save_pc34_write_part_f0420(file.data(), 129, plain.data(), 128, 1, &sum), -2);
    // The place for the checksum is required, since the file does not hold it and it would be
    // lost.
    EXPECT_EQ(tk1_v1_original_save_pc34_write_part_f0420(file.data(), file.size(), plain.data(), 128, 1, nullptr), -1);
}

TEST(Pc34SaveFormat, ByteCopiesStayInBoundsAndKeepARunningSum) {
    std::vector<uint8_t> file = {1, 2, 3, 250, 251};
    uint8_t out[8] = {};
    size_t cursor = 1;
    // Starting at the top of the 16-bit range makes the sum wrap: 65535 + 2 + 3 + 250 + 251 =
    // 66041, which leaves 505. The bytes are added one by one, on top of what the caller passes
    // in.
    uint16_t sum = 0xFFFF;
    EXPECT_EQ(tk1_v1_original_save_pc34_f0421_read_bytes_with_checksum(file.data(), file.size(), &cursor, out, 4, &sum), 1);
    EXPECT_EQ(cursor, 5u);
    EXPECT_EQ(sum, (uint16_t)(0xFFFF + 2 + 3 + 250 + 251));
    // The cursor stands at the end, so even one byte is refused and the cursor does not move.
    EXPECT_EQ(tk1_v1_original_save_pc34_f0421_read_bytes_with_checksum(file.data(), file.size(), &cursor, out, 1, &sum), 0);
    EXPECT_EQ(cursor, 5u);
    std::vector<uint8_t> target(4, 0);
    cursor = 2;
    uint16_t wsum = 0;
    // Three bytes from position 2 would need five, and the target has four. The refusal is
    // complete: cursor and sum are untouched, as the write of 1 and 2 below still lands at
    // position 2 and brings the sum to 3.
    EXPECT_EQ(tk1_v1_original_save_pc34_f0422_write_bytes_with_checksum(target.data(), 4, &cursor, file.data(), 3, &wsum), 0);
    EXPECT_EQ(tk1_v1_original_save_pc34_f0422_write_bytes_with_checksum(target.data(), 4, &cursor, file.data(), 2, &wsum), 1);
    EXPECT_EQ(target, (std::vector<uint8_t>{0, 0, 1, 2}));
    EXPECT_EQ(wsum, 3);
    EXPECT_EQ(tk1_v1_original_save_pc34_f0415_read_bytes(file.data(), file.size(), nullptr, out, 1), 0);
    cursor = 0;
    // Filling the target to its last byte is allowed.
    EXPECT_EQ(tk1_v1_original_save_pc34_f0416_write_bytes(target.data(), 4, &cursor, file.data(), 4), 1);
}

// Each tilde is replaced, not just a leading one, and a source without one is copied as it is. The
// letters 'c' and '@' are refused; '@' is the character just before 'A'. The destination needs
// room for the terminator: "~~" takes 3 bytes and fits, "~:X" takes 4 and does not fit in 3.
TEST(Pc34SaveFormat, DriveLetterReplacement) {
    struct Case {
        const char *source;
        char letter;
        size_t dest_size;
        int result;
        const char *expected;
    };
    const Case cases[] = {
        {"~:\\TKSAVE.DAT", 'C', 32, 1, "C:\\TKSAVE.DAT"},
        {"~~", 'Z', 3, 1, "ZZ"},
        {"TKSAVE.DAT", 'A', 32, 1, "TKSAVE.DAT"},
        {"~:\\TKSAVE.DAT", 'c', 32, 0, ""},
        {"~:\\TKSAVE.DAT", '@', 32, 0, ""},
        {"~:X", 'B', 3, 0, ""},  // no room for the terminator
    };
    for (const Case &c : cases) {
        char dest[32] = {};
        // The source size includes the terminator, hence the + 1.
        EXPECT_EQ(tk1_v1_original_save_pc34_f0414_replace_tilde_by_drive_letter(dest, c.dest_size, c.source,
                                                                               std::strlen(c.source) + 1, c.letter),
                  c.result)
            << c.source << " " << c.letter;
        EXPECT_STREQ(dest, c.expected);
    }
    // No terminator lies within the 4 bytes given as the source size, so the call has to stop at
    // that size and refuse rather than read on.
    const char unterminated[4] = {'~', 'A', 'B', 'C'};
    char dest[8] = {};
    EXPECT_EQ(tk1_v1_original_save_pc34_f0414_replace_tilde_by_drive_letter(dest, 8, unterminated, 4, 'D'), 0);
}

TEST(Pc34SaveFormat, ErrorTexts) {
    // Both 1 and 0 stand for success. The value -9 lies inside the known range yet has no text of
    // its own, and 2 and -15 lie just outside the range on either side.
    const std::pair<int, const char *> texts[] = {
        {1, "manifest ok"},         {0, "ok"},
        {-1, "null argument"},      {-2, "buffer too small"},
        {-3, "bad magic / header"}, {-4, "bad version"},
        {-5, "bad file size"},      {-6, "bad checksum"},
        {-7, "unsupported format"}, {-8, "internal error"},
        {-9, "unknown"},            {-10, "manifest bad magic"},
        {-11, "manifest bad version"}, {-12, "manifest wrong game"},
        {-13, "manifest body truncated"}, {-14, "manifest not present"},
        {2, "unknown"},             {-15, "unknown"},
    };
    for (auto [code, text] : texts) EXPECT_STREQ(F0797_SAVEGAME_PC34ErrorToString_Compat(code), text) << code;
}

// Junk things (type 10, 4-byte records) and one container (type 9) whose
// lists are given by hand.
struct CloneFixture {
    // Six records; the first word of each is the link to the next thing in its list.
    std::vector<uint8_t> junk = std::vector<uint8_t>(4 * 6, 0);
    // One 8-byte record: word 0 links to the next thing on the square, word 1 to the first thing
    // inside the container.
    std::vector<uint8_t> containers = std::vector<uint8_t>(8 * 1, 0);
    // One word per square, naming the first thing of its list; 0xFFFF stands for a square with
    // nothing on it.
    std::vector<uint16_t> first;
    std::vector<uint16_t> slots;
    uint16_t single = 0xFFFF;
    Tk1Pc34ClonedThingTables t{};

    // A thing word keeps the type in bits 10 to 13 and the index in the low 10 bits. J(2) is 10 *
    // 1024 + 2 = 0x2802 and C(0) is 0x2400; the top two bits stay 0.
    static uint16_t J(int i) { return (uint16_t)((10 << 10) | i); }
    static uint16_t C(int i) { return (uint16_t)((9 << 10) | i); }
    void link_junk(int i, uint16_t next) { gktest::put_le16(junk, 4 * (size_t)i, next); }
    uint16_t junk_next(int i) const { return (uint16_t)gktest::get_le16(junk, 4 * (size_t)i); }
    // Must be called before tables() in each test. A zeroed container would otherwise link to word
    // 0, which reads as thing 0 of type 0, and tables() repairs such zeros for the junk records
    // but not for the container.
    void contents(uint16_t first_content) {
        gktest::put_le16(containers, 0, 0xFFFE);
        gktest::put_le16(containers, 2, first_content);
    }
    uint16_t content_word() const { return (uint16_t)gktest::get_le16(containers, 2); }
    // Builds the table view anew on each call. The pointers go into the fixture's vectors, so they
    // have to be fetched again after a vector has been assigned, and resetting t drops whatever a
    // test changed in the earlier view. Links still at 0 become 0xFFFE, the end of a list.
    Tk1Pc34ClonedThingTables *tables() {
        for (int i = 0; i < 6; ++i)
            if (junk_next(i) == 0) link_junk(i, 0xFFFE);
        t = {};
        t.first_things = first.data();
        t.first_thing_count = first.size();
        t.tables[10] = junk.data();
        t.counts[10] = 6;
        t.tables[9] = containers.data();
        t.counts[9] = 1;
        t.slots = slots.data();
        t.slot_count = slots.size();
        t.single_slot = &single;
        return &t;
    }
};

TEST(Pc34SaveFormat, ClonedThingsAreCutFromContainersAndRepeatedSlots) {
    {  // contents J2 -> J1, where J1 already lies on a square after J0
        CloneFixture f;
        // The square's list is J0 -> J1 and the container's is J2 -> J1. Things on squares have to
        // be marked before contents are followed; the other way round, J1 would be lost from the
        // square instead of from the container.
        f.link_junk(0, CloneFixture::J(1));
        f.link_junk(2, CloneFixture::J(1));
        f.contents(CloneFixture::J(2));
        f.first = {CloneFixture::J(0), 0xFFFF, CloneFixture::C(0)};
        Tk1Pc34ClonedThingCounters n{};
        ASSERT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(f.tables(), 1, &n), 1);
        EXPECT_EQ(f.junk_next(2), 0xFFFE) << "cut just before the thing on the square";
        EXPECT_EQ(f.content_word(), CloneFixture::J(2));
        EXPECT_EQ(f.junk_next(0), CloneFixture::J(1)) << "the square's list is intact";
        EXPECT_EQ(n.links_cut, 1u);
        EXPECT_EQ(n.marked, 4u);  // J0, J1, C0, J2
    }
    {  // the first content is the thing on the square: the content word goes
        CloneFixture f;
        // J1 has no predecessor inside the container, so the link to cut is the container's own
        // content word.
        f.contents(CloneFixture::J(1));
        f.first = {CloneFixture::J(1), CloneFixture::C(0)};
        Tk1Pc34ClonedThingCounters n{};
        ASSERT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(f.tables(), 1, &n), 1);
        EXPECT_EQ(f.content_word(), 0xFFFE);
        EXPECT_EQ(n.links_cut, 1u);
    }
    {  // slots: the second of two equal slots and a single slot also held there
        CloneFixture f;
        f.contents(0xFFFE);
        // J3 is held by slots 0 and 2, and the first holder keeps it. J4 is held by slot 5 and by
        // the single slot, and there the slot list wins.
        f.slots = {CloneFixture::J(3), 0xFFFE, CloneFixture::J(3), 0xFFFE, 0xFFFF, CloneFixture::J(4)};
        f.single = CloneFixture::J(4);
        Tk1Pc34ClonedThingCounters n{};
        ASSERT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(f.tables(), 1, &n), 1);
        EXPECT_EQ(f.slots, (std::vector<uint16_t>{CloneFixture::J(3), 0xFFFE, 0xFFFF, 0xFFFE, 0xFFFF,
                                                  CloneFixture::J(4)}))
            << "0xFFFE ends lists and is never taken for a thing";
        // A cleared slot gets 0xFFFF, while a cut link gets 0xFFFE. The two are not
        // interchangeable: 0xFFFF inside a list makes the whole call fail.
        EXPECT_EQ(f.single, 0xFFFF);
        EXPECT_EQ(n.slots_cleared, 1u);
        EXPECT_EQ(n.single_cleared, 1u);
    }
    {  // a single slot of 0xFFFE stays; a single slot held nowhere else stays
        CloneFixture f;
        f.contents(0xFFFE);
        f.slots = {0xFFFE};
        f.single = 0xFFFE;
        // The counters are optional; null is accepted.
        ASSERT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(f.tables(), 1, nullptr), 1);
        EXPECT_EQ(f.single, 0xFFFE);
        f.single = CloneFixture::J(5);
        ASSERT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(f.tables(), 1, nullptr), 1);
        EXPECT_EQ(f.single, CloneFixture::J(5));
    }
}

TEST(Pc34SaveFormat, ClonedThingFixRefusesBadTablesAndBrokenLists) {
    CloneFixture f;
    f.contents(0xFFFE);
    f.first = {CloneFixture::J(0)};
    EXPECT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(f.tables(), 0, nullptr), 0) << "zero flag";
    Tk1Pc34ClonedThingTables *t = f.tables();
    // The table itself is valid memory, so it is the count for type 11 that causes the refusal.
    t->counts[11] = 1;
    t->tables[11] = f.junk.data();
    EXPECT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(t, 1, nullptr), 0) << "type 11 in use";
    t = f.tables();
    // The index has 10 bits, so a table can have at most 1024 reachable records, and 1025 is the
    // first count to be refused.
    t->counts[10] = 1025;
    EXPECT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(t, 1, nullptr), 0);
    t = f.tables();
    // The count is still 6, and records without a table are refused.
    t->tables[10] = nullptr;
    EXPECT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(t, 1, nullptr), 0);
    // A list that runs into 0xFFFF, out of range or round in a circle.
    for (uint16_t next : {(uint16_t)0xFFFF, CloneFixture::J(9)}) {
        CloneFixture g;
        g.contents(0xFFFE);
        // J(9) has a known type, but just six junk records exist. 0xFFFF marks an empty square,
        // yet as a link within a list it is an error.
        g.link_junk(0, next);
        g.first = {CloneFixture::J(0)};
        EXPECT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(g.tables(), 1, nullptr), 0) << next;
    }
    CloneFixture loop;
    loop.contents(0xFFFE);
    // J0 -> J1 -> J0 is treated as a thing met twice, not as a broken list, hence the result 1
    // where the links above give 0.
    loop.link_junk(0, CloneFixture::J(1));
    loop.link_junk(1, CloneFixture::J(0));
    loop.first = {CloneFixture::J(0)};
    EXPECT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(loop.tables(), 1, nullptr), 1)
        << "a circle ends at the first thing seen again";
    CloneFixture badslot;
    badslot.contents(0xFFFE);
    // Slots are checked like links: type 12 has a count of 0 here, so index 1 is out of range.
    badslot.slots = {(uint16_t)((12 << 10) | 1)};
    EXPECT_EQ(tk1_v1_original_save_pc34_f0423_fix_cloned_things(badslot.tables(), 1, nullptr), 0);
}

TEST(Pc34SaveFormat, KeptRoutinesWithoutCallers) {
    Tk1SaveutilPortHint a{}, b{};
    const uint16_t words[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(F0417_SAVEUTIL_Port_Hint_Compat(&a, words), 1);
    // With null words the routine works from the words already in the struct, so filling them by
    // hand must lead to the same hash and keys as passing them in.
    std::memcpy(b.words, words, sizeof words);
    ASSERT_EQ(F0417_SAVEUTIL_Port_Hint_Compat(&b, nullptr), 1);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(0, std::memcmp(a.keys, b.keys, sizeof a.keys));
    std::vector<uint8_t> bytes = sample_words(20, 3), copy = bytes;
    ASSERT_EQ(F0417_SAVEUTIL_GetChecksumAndObfuscate_Compat(&a, bytes.data(), bytes.size()), 1);
    EXPECT_NE(bytes, copy);
    // The same keys undo the first pass, which works only if that pass left the keys in a as they
    // were.
    ASSERT_EQ(F0417_SAVEUTIL_GetChecksumAndObfuscate_Compat(&a, bytes.data(), bytes.size()), 1);
    EXPECT_EQ(bytes, copy);
    EXPECT_EQ(F0417_SAVEUTIL_Port_Hint_Compat(nullptr, words), 0);
    EXPECT_NE(std::string(corvex_f7055_saveutil_source_evidence_pc34()), "");
    EXPECT_NE(std::string(corvex_f7061_save_header_pc34_source_evidence()), "");
    EXPECT_NE(std::string(corvex_f7062_save_header_pc34_source_evidence()), "");
}

}  // namespace
