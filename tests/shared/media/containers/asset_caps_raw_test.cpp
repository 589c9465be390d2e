// CAPS raw images: every status code of the reader and the unpackers, with
// the offset of the fault, from files our generator writes and then damages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "shared/media/containers/asset_caps_raw.h"
#include "support/byte_builders.h"
#include "support/disk_image_builders.h"

namespace {

// Recomputes the CRC of a record of len bytes at off whose CRC field is at
// off + crc_at.
void fix_crc(std::string *s, size_t off, size_t len, size_t crc_at) {
    // The CRC is taken with its own field counted as zero, so the old value has to go first;
    // otherwise the new CRC would cover the stale one and not match. The other fields must already
    // hold their damaged values when this runs.
    gktest::put_be32(*s, off + crc_at, 0);
    gktest::put_be32(*s, off + crc_at, gktest::crc32_of(s->substr(off, len)));
}

// Builds a track whose bytes follow from seed, so a test can call it again with the same arguments
// to get the expected content. The density block has 40 bytes, ten 32-bit words, and each
// revolution has 300.
gktest::CapsTrackRecord track(uint8_t seed, int revs = 2) {
    gktest::CapsTrackRecord t;
    t.density = std::string(40, '\0');
    for (size_t i = 0; i < t.density.size(); ++i) t.density[i] = (char)(seed + i);
    std::string r1(300, '\0');
    for (size_t i = 0; i < r1.size(); ++i) r1[i] = (char)(seed * 3 + i * 7);
    t.revolutions.push_back(r1);
    // Each later revolution is the first one rotated left by 50 bytes: equal in length, but
    // different at every position, so a reader that returned the first revolution again would be
    // noticed.
    for (int r = 1; r < revs; ++r) t.revolutions.push_back(r1.substr(50) + r1.substr(0, 50));
    return t;
}

// Byte positions inside the first track of a generated file. The 12-byte header is followed by a
// 28-byte DATA record, which puts the area at 12 + 28 = 40; two 32-bit words open the area, so the
// first chunk starts at 48. The remaining two positions depend on the packed sizes and are filled
// in by offsets_of.
struct Offsets {
    size_t data = 12;        // first DATA record
    size_t area = 40;
    size_t chunk1 = 48;
    size_t chunk2 = 0;
    size_t trck = 0;
};
// Follows the lengths stored in the file: the first word of the area is the length of the first
// chunk, and the DATA record holds the area's byte size 12 bytes in. Call it on an undamaged file,
// since a changed length would move every position derived from it.
Offsets offsets_of(const std::string &file) {
    Offsets o;
    o.chunk2 = o.chunk1 + gktest::get_be32(file, o.area);
    o.trck = o.area + gktest::get_be32(file, o.data + 12);
    return o;
}

// Context for the collect callback. The default abort_at of -1 equals no chunk count, so the read
// runs to its end.
struct Collected {
    std::vector<CapsRawTrackChunk> chunks;
    int abort_at = -1;
};
int collect(const CapsRawTrackChunk *c, void *ctx) {
    Collected *k = static_cast<Collected *>(ctx);
    // This copies the struct but not the bytes its packed pointer refers to, so the file string
    // has to outlive any later unpacking of a collected chunk.
    k->chunks.push_back(*c);
    // A nonzero return stops the read. The chunk that triggers it has already been stored, so with
    // abort_at 3 the vector holds three chunks while the reader reports two delivered.
    return (int)k->chunks.size() == k->abort_at;
}

// Without a Collected the reader gets a null callback as well, which lets the damage tests check
// status and offset alone.
int read(const std::string &file, CapsRawReadStatus *st, Collected *k = nullptr) {
    return glimmerak_caps_raw_read(reinterpret_cast<const uint8_t *>(file.data()), file.size(), k ? collect : nullptr,
                                   k, st);
}

TEST(CapsRaw, ReadsEveryTrackAndHandsOverBothChunks) {
    std::string file = gktest::build_caps({track(1), track(2), track(3, 5)});
    CapsRawReadStatus st;
    Collected k;
    ASSERT_EQ(read(file, &st, &k), CAPS_RAW_OK);
    EXPECT_EQ(st.tracks_read, 3u);
    EXPECT_EQ(st.chunks_delivered, 6u);
    EXPECT_EQ(st.fault_offset, 0u);
    ASSERT_EQ(k.chunks.size(), 6u);
    // Chunks arrive in file order, density (kind 0) before revolutions (kind 1) for each track.
    // Chunk 5 is thus track 5 / 2 = 2 with kind 5 % 2 = 1, the revolutions of the third track, and
    // chunk 4 is its density block.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(k.chunks[i].track_index, i / 2);
        EXPECT_EQ(k.chunks[i].kind, i % 2);
    }
    EXPECT_EQ(k.chunks[0].unpacked_size, 40u);

    // The revolutions of the third track come back as they went in.
    gktest::CapsTrackRecord want = track(3, 5);
    CapsRawTracks revs;
    ASSERT_EQ(glimmerak_caps_raw_unpack_tracks(&k.chunks[5], &revs), CAPS_RAW_OK);
    ASSERT_EQ(revs.revolution_count, 5u);
    // The revolutions lie back to back in one buffer, so each one starts at the sum of the lengths
    // before it; the fifth starts at 4 * 300 = 1200.
    size_t off = 0;
    for (size_t r = 0; r < 5; ++r) {
        ASSERT_EQ(revs.revolution_lengths[r], want.revolutions[r].size());
        EXPECT_EQ(std::string(reinterpret_cast<char *>(revs.data) + off, want.revolutions[r].size()),
                  want.revolutions[r]);
        off += want.revolutions[r].size();
    }
    glimmerak_caps_raw_free_tracks(&revs);
    EXPECT_EQ(revs.data, nullptr);
    EXPECT_EQ(revs.revolution_count, 0u);

    // And so do the density values.
    uint8_t density[64];
    // The capacity is an upper bound and not the exact size: 64 bytes are offered and 40 are
    // filled.
    ASSERT_EQ(glimmerak_caps_raw_unpack_density(&k.chunks[4], density, sizeof density), CAPS_RAW_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(density), 40), want.density);
}

TEST(CapsRaw, ReaderStatusCodesAndFaultOffsets) {
    // Two tracks, so that damage in the first one is met while more valid data still follows. The
    // offsets below all belong to the first track.
    const std::string good = gktest::build_caps({track(1), track(2)});
    const Offsets o = offsets_of(good);
    struct Case {
        const char *what;
        std::string file;
        int code;
        uint64_t fault;
    };
    std::vector<Case> cases;
    // Each case damages its own copy of the good file, so faults do not add up. The expected
    // offset names the field the reader blames, which is not always the byte that was changed.
    auto with = [&](const char *what, int code, uint64_t fault, auto change) {
        std::string f = good;
        change(&f);
        cases.push_back({what, f, code, fault});
    };
    with("one byte after the last track record", CAPS_RAW_TRUNCATED, good.size(), [](std::string *f) { *f += 'x'; });
    // Eight bytes are enough for the signature to be judged, although a whole record needs 28, so
    // the signature is reported and not the shortage.
    with("eight bytes after it", CAPS_RAW_BAD_SIGNATURE, good.size(), [](std::string *f) { *f += "XXXXXXXX"; });
    with("below 12 bytes", CAPS_RAW_TRUNCATED, 11, [](std::string *f) { f->resize(11); });
    // A valid header with no track after it is refused; the fault is where the first DATA record
    // would begin.
    with("header only", CAPS_RAW_BAD_LENGTH, 12, [](std::string *f) { f->resize(12); });
    with("header signature", CAPS_RAW_BAD_SIGNATURE, 0, [](std::string *f) { (*f)[3] = 'X'; });
    // The header CRC is left stale here and the length is still what gets reported, so the length
    // has to be checked before the CRC.
    with("header length", CAPS_RAW_BAD_LENGTH, 4, [](std::string *f) {
        gktest::put_be32(*f, 4, 16);
    });
    with("header CRC", CAPS_RAW_BAD_CRC, 8, [](std::string *f) { (*f)[11] ^= 1; });
    with("DATA signature", CAPS_RAW_BAD_SIGNATURE, o.data, [&](std::string *f) { (*f)[o.data] = 'd'; });
    with("DATA length", CAPS_RAW_BAD_LENGTH, o.data + 4, [&](std::string *f) { gktest::put_be32(*f, o.data + 4, 29); });
    // The changed byte is the last of the 28-byte record, but the fault offset is that of the CRC
    // field, 8 bytes in.
    with("DATA CRC", CAPS_RAW_BAD_CRC, o.data + 8, [&](std::string *f) { (*f)[o.data + 27] ^= 1; });
    // The area size is stored twice, in bytes at 12 and in bits at 16, and the two must agree.
    // Adding one bit breaks that; the CRC is renewed so that the read gets as far as this
    // comparison.
    with("area bit size", CAPS_RAW_BAD_LENGTH, o.data + 12, [&](std::string *f) {
        gktest::put_be32(*f, o.data + 16, gktest::get_be32(*f, o.data + 16) + 1);
        fix_crc(f, o.data, 28, 8);
    });
    // Both sizes are changed together so that they agree with each other, which leaves the end of
    // the file as the limit that is broken: an area as long as the whole file cannot fit when it
    // starts at 40.
    with("area past the file", CAPS_RAW_BAD_LENGTH, o.data + 12, [&](std::string *f) {
        gktest::put_be32(*f, o.data + 12, (uint32_t)f->size());
        gktest::put_be32(*f, o.data + 16, (uint32_t)f->size() * 8);
        fix_crc(f, o.data, 28, 8);
    });
    with("chunk lengths that do not add up", CAPS_RAW_BAD_LENGTH, o.area, [&](std::string *f) {
        gktest::put_be32(*f, o.area, gktest::get_be32(*f, o.area) - 1);
    });
    with("TRCK signature", CAPS_RAW_BAD_SIGNATURE, o.trck, [&](std::string *f) { (*f)[o.trck] = 't'; });
    // The key is the last word of the 28-byte TRCK record. The CRC is renewed, or the reader would
    // stop at the checksum first.
    with("TRCK key", CAPS_RAW_BAD_LENGTH, o.trck + 24, [&](std::string *f) {
        gktest::put_be32(*f, o.trck + 24, 7);
        fix_crc(f, o.trck, 28, 8);
    });
    with("PACK signature", CAPS_RAW_BAD_SIGNATURE, o.chunk1, [&](std::string *f) { (*f)[o.chunk1] = 'p'; });
    // The 24-byte PACK header has its own CRC in its last word, at 20, and that one has to be
    // renewed for the size check to be reached.
    with("packed size", CAPS_RAW_BAD_LENGTH, o.chunk1 + 12, [&](std::string *f) {
        gktest::put_be32(*f, o.chunk1 + 12, gktest::get_be32(*f, o.chunk1 + 12) - 1);
        fix_crc(f, o.chunk1, 24, 20);
    });
    with("PACK header CRC", CAPS_RAW_BAD_CRC, o.chunk1 + 20, [&](std::string *f) { (*f)[o.chunk1 + 21] ^= 1; });
    // The packed data starts after the 24-byte header, so this hits its eleventh byte. The data
    // has a separate CRC at 16 in the header, and that field is reported; the header's own CRC at
    // 20 still matches.
    with("one flipped bit in packed data", CAPS_RAW_BAD_CRC, o.chunk2 + 16, [&](std::string *f) {
        (*f)[o.chunk2 + 24 + 10] ^= 0x08;
    });
    // The claimed size is 67108865, one byte over the limit. It is refused from the header alone,
    // before anything is unpacked.
    with("unpacked size above 64 MiB", CAPS_RAW_LIMIT_EXCEEDED, o.chunk1 + 4, [&](std::string *f) {
        gktest::put_be32(*f, o.chunk1 + 4, (64u << 20) + 1);
        fix_crc(f, o.chunk1, 24, 20);
    });
    for (const Case &c : cases) {
        CapsRawReadStatus st;
        // The message operands are evaluated only when the check fails, so the second read runs
        // just then; it sees the same bytes and fills st with the same result.
        EXPECT_EQ(read(c.file, &st), c.code) << c.what << " (" << glimmerak_caps_raw_status_name(read(c.file, &st)) << ")";
        EXPECT_EQ(st.fault_offset, c.fault) << c.what;
    }

    CapsRawReadStatus st;
    EXPECT_EQ(glimmerak_caps_raw_read(nullptr, 10, nullptr, nullptr, &st), CAPS_RAW_INVALID_ARGUMENT);
    EXPECT_EQ(glimmerak_caps_raw_read(reinterpret_cast<const uint8_t *>(good.data()), 0, nullptr, nullptr, &st),
              CAPS_RAW_INVALID_ARGUMENT);
    // One byte over 16 MiB, all zeros and without a signature: the size has to be checked before
    // the content, or this would be a bad signature.
    std::string huge((16u << 20) + 1, '\0');
    EXPECT_EQ(read(huge, &st), CAPS_RAW_TOO_LARGE);

    // The limit is 256 tracks. With 257 the first 256 still count as read, and with one removed
    // the same file is accepted.
    std::vector<gktest::CapsTrackRecord> many(257, track(9, 1));
    EXPECT_EQ(read(gktest::build_caps(many), &st), CAPS_RAW_LIMIT_EXCEEDED);
    EXPECT_EQ(st.tracks_read, 256u);
    many.pop_back();
    EXPECT_EQ(read(gktest::build_caps(many), &st), CAPS_RAW_OK);

    Collected k;
    // The third chunk is the density block of the second track. Refusing it leaves two chunks
    // delivered and just the first track complete.
    k.abort_at = 3;
    EXPECT_EQ(read(good, &st, &k), CAPS_RAW_CALLBACK_ABORTED);
    EXPECT_EQ(st.chunks_delivered, 2u);
    EXPECT_EQ(st.tracks_read, 1u);
}

// Makes a chunk by hand, without a file around it. The size and CRC come from the text the chunk
// claims to unpack to, so a case can make a false claim by passing another string. The chunk
// points into packed, which therefore has to outlive it.
CapsRawTrackChunk rev_chunk(const std::string &packed, const std::string &unpacked) {
    CapsRawTrackChunk c{};
    c.kind = 1;
    c.packed = reinterpret_cast<const uint8_t *>(packed.data());
    c.packed_size = packed.size();
    c.unpacked_size = (uint32_t)unpacked.size();
    c.unpacked_crc = gktest::crc32_of(unpacked);
    return c;
}
// High byte first: 6 becomes 00 06. The braces build the string from single characters, so a zero
// byte does not end it.
std::string be16(uint32_t v) { return std::string{(char)(v >> 8), (char)v}; }
std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += (char)b;
    return s;
}

TEST(CapsRaw, UnpackingRevolutions) {
    // Six bytes with no repeats, so a copy from a wrong position or with a wrong shift gives a
    // different result.
    const std::string first = "\x12\x34\x56\x78\x9A\xBC";
    struct Case {
        const char *what;
        std::string packed;
        std::string unpacked;  // what the chunk claims
        int code;
    };
    // Packed form: a count byte, a 16-bit length per revolution, the first revolution as it is,
    // then commands for the others. A command with the top bit clear is a literal length and its
    // bytes; with it set, a copy from the first revolution, a 3-bit right shift, the length and a
    // 16-bit offset. B0 01 00 00 has shift 3, length 1 and offset 0: 0x1234 >> 3 = 0x246, low byte
    // 46. A shifted copy reads one byte more than its length, so at offset 4 length 2 fits plainly
    // (4 + 2 = 6) but not shifted (7).
    Case cases[] = {
        {"shifted copy", std::string("\x02") + be16(6) + be16(1) + first + bytes({0xB0, 0x01, 0x00, 0x00}), first + "\x46", 0},
        {"plain copy and a literal", std::string("\x02") + be16(6) + be16(4) + first + bytes({0x80, 0x02, 0x00, 0x04}) + be16(2) + "ab",
         first + "\x9A\xBC" "ab", 0},
        {"six revolutions", std::string("\x06") + be16(1) + be16(1) + be16(1) + be16(1) + be16(1) + be16(1) + "abcdef",
         "abcdef", CAPS_RAW_CODEC_ERROR},
        {"lengths short of the size", std::string("\x01") + be16(5) + first.substr(0, 5), first, CAPS_RAW_BAD_LENGTH},
        {"lengths beyond the size", std::string("\x01") + be16(7) + first + "x", first, CAPS_RAW_CODEC_ERROR},
        {"zero length", std::string("\x02") + be16(6) + be16(0) + first, first, CAPS_RAW_CODEC_ERROR},
        {"copy past the first revolution", std::string("\x02") + be16(6) + be16(2) + first + bytes({0x80, 0x02, 0x00, 0x05}),
         first + "xx", CAPS_RAW_CODEC_ERROR},
        {"shifted copy needing one byte more", std::string("\x02") + be16(6) + be16(2) + first + bytes({0x90, 0x02, 0x00, 0x04}),
         first + "xx", CAPS_RAW_CODEC_ERROR},
        {"copy of length 0", std::string("\x02") + be16(6) + be16(2) + first + bytes({0x80, 0x00, 0x00, 0x00}), first + "xx",
         CAPS_RAW_CODEC_ERROR},
        {"literal longer than the revolution", std::string("\x02") + be16(6) + be16(2) + first + be16(3) + "abc",
         first + "ab", CAPS_RAW_CODEC_ERROR},
        {"literal past the data", std::string("\x02") + be16(6) + be16(2) + first + be16(2) + "a", first + "ab",
         CAPS_RAW_CODEC_ERROR},
        {"data left over", std::string("\x02") + be16(6) + be16(2) + first + be16(2) + "ab" + "z", first + "ab",
         CAPS_RAW_CODEC_ERROR},
        {"first revolution cut off", std::string("\x01") + be16(6) + first.substr(0, 4), first, CAPS_RAW_CODEC_ERROR},
    };
    for (const Case &c : cases) {
        CapsRawTrackChunk ch = rev_chunk(c.packed, c.unpacked);
        CapsRawTracks t;
        // When this check fails the test ends, so the result is not touched unless the code was
        // the expected one.
        ASSERT_EQ(glimmerak_caps_raw_unpack_tracks(&ch, &t), c.code) << c.what;
        if (c.code == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char *>(t.data), c.unpacked.size()), c.unpacked) << c.what;
            glimmerak_caps_raw_free_tracks(&t);
        } else {
            // A failed unpack leaves no buffer behind, so there is nothing to free on this branch.
            EXPECT_EQ(t.data, nullptr) << c.what;
        }
    }

    // This chunk is valid as it stands. Each step below spoils one property and the earlier ones
    // are put back where they would hide it, so the code returned belongs to that property.
    const std::string plain = std::string("\x01") + be16(6) + first;
    CapsRawTrackChunk ch = rev_chunk(plain, first);
    ch.unpacked_crc ^= 1;
    CapsRawTracks t;
    EXPECT_EQ(glimmerak_caps_raw_unpack_tracks(&ch, &t), CAPS_RAW_BAD_CRC);
    ch.unpacked_crc ^= 1;
    ch.kind = 0;
    EXPECT_EQ(glimmerak_caps_raw_unpack_tracks(&ch, &t), CAPS_RAW_INVALID_ARGUMENT);
    ch.kind = 1;
    ch.unpacked_size = 0;
    EXPECT_EQ(glimmerak_caps_raw_unpack_tracks(&ch, &t), CAPS_RAW_INVALID_ARGUMENT);
    // The claimed size is judged before the packed bytes, which are the same few as before.
    ch.unpacked_size = (64u << 20) + 1;
    EXPECT_EQ(glimmerak_caps_raw_unpack_tracks(&ch, &t), CAPS_RAW_LIMIT_EXCEEDED);
}

// The same chunk with the kind of a density block; packed must outlive it here too.
CapsRawTrackChunk density_chunk(const std::string &packed, const std::string &unpacked) {
    CapsRawTrackChunk c = rev_chunk(packed, unpacked);
    c.kind = 0;
    return c;
}

TEST(CapsRaw, UnpackingDensityValuesFromTheEnd) {
    // Decoded from the end: words 5 and 4 are one-byte literals (08, 07),
    // word 3 copies the word one place higher, words 2 and 1 copy from two
    // places higher (a two-byte distance), word 0 is a four-byte literal.
    const std::string seven("\0\0\0\x07", 4);
    const std::string want = std::string("\x11\x22\x33\x44") + seven + seven + seven + seven +
                             std::string("\0\0\0\x08", 4);
    // The pieces are appended in file order, which is the reverse of decoding: the command
    // appended last is the first one read.
    std::string packed;
    packed += std::string("\x44\x33\x22\x11") + "\x04";  // F=0x04: one 4-byte word, word bytes from the end
    packed += bytes({0x02, 0x00, 0x06});          // F=0x06: kind 2, count 2, distance 2
    packed += bytes({0x00, 0x01});              // F=0x01: kind 1, count 1, distance 0+1
    packed += std::string("\x07\x08") + "\x10";          // F=0x10: 2 words of one byte: 08 then 07
    uint8_t out[24];
    CapsRawTrackChunk c = density_chunk(packed, want);
    ASSERT_EQ(glimmerak_caps_raw_unpack_density(&c, out, sizeof out), CAPS_RAW_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), 24), want);

    // Copy with a three-byte form (F & 3 = 3): count from F and the byte
    // before it, distance from the two before those.
    const std::string rep = std::string("\0\0\0\x05", 4) + std::string("\0\0\0\x05", 4) + std::string("\0\0\0\x05", 4);
    // Distance 1 with count 2 overlaps its own output: word 1 comes from word 2, and word 0 from
    // the word 1 just written. The copy must therefore go one word at a time, from the end
    // downwards.
    std::string p3 = bytes({0x01, 0x00, 0x02, 0x03, 0x05, 0x00});
    // Read backwards: F=0x00 one literal byte word (05); F=0x03 with count
    // (0 << 8) + 2 and distance 1.
    CapsRawTrackChunk c3 = density_chunk(p3, rep);
    uint8_t out3[12];
    ASSERT_EQ(glimmerak_caps_raw_unpack_density(&c3, out3, sizeof out3), CAPS_RAW_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out3), 12), rep);

    // The rows are read from their last byte too. In "count above the words left", 0x10 asks for
    // two literal words while the claimed 4 bytes hold one; in "data runs out", 0x04 asks for four
    // bytes and none precede it.
    struct Case {
        const char *what;
        std::string packed;
        std::string unpacked;
        size_t capacity;
        int code;
    } cases[] = {
        {"not whole words", bytes({0x05, 0x00}), std::string("\0\0\0", 3), 8, CAPS_RAW_INVALID_ARGUMENT},
        {"larger than the buffer", bytes({0x05, 0x00}), std::string(8, '\0'), 4, CAPS_RAW_INVALID_ARGUMENT},
        {"data left over", std::string("\x09\x05\x00", 3), std::string("\0\0\0\x05", 4), 4, CAPS_RAW_CODEC_ERROR},
        {"data runs out", std::string("\x04", 1), std::string("\0\0\0\x05", 4), 4, CAPS_RAW_CODEC_ERROR},
        {"distance 0", std::string("\x05\x00\x00\x00\x02", 5), std::string(8, '\0'), 8, CAPS_RAW_CODEC_ERROR},
        {"distance past the words filled", std::string("\x05\x00\x01\x01", 4), std::string(8, '\0'), 8,
         CAPS_RAW_CODEC_ERROR},
        {"count above the words left", std::string("\x05\x00\x10", 3), std::string(4, '\0'), 4, CAPS_RAW_CODEC_ERROR},
        {"three-byte copy of zero words", std::string("\x01\x00\x00\x03\x05\x00", 6), std::string(8, '\0'), 8,
         CAPS_RAW_CODEC_ERROR},
    };
    for (const Case &k : cases) {
        CapsRawTrackChunk ch = density_chunk(k.packed, k.unpacked);
        // The buffer is larger than every capacity in the table, so the refusals rest on the
        // capacity passed and not on the real size.
        std::vector<uint8_t> buf(16);
        EXPECT_EQ(glimmerak_caps_raw_unpack_density(&ch, buf.data(), k.capacity), k.code) << k.what;
    }
    // The packed bytes are those that unpacked correctly above, so the flipped CRC bit is the one
    // thing wrong.
    CapsRawTrackChunk bad = density_chunk(packed, want);
    bad.unpacked_crc ^= 1;
    EXPECT_EQ(glimmerak_caps_raw_unpack_density(&bad, out, sizeof out), CAPS_RAW_BAD_CRC);
    bad.unpacked_crc ^= 1;
    bad.kind = 1;
    EXPECT_EQ(glimmerak_caps_raw_unpack_density(&bad, out, sizeof out), CAPS_RAW_INVALID_ARGUMENT);
}

TEST(CapsRaw, StatusNamesAndChecksums) {
    const char *names[] = {"ok",      "invalid-argument", "too-large",      "truncated",        "bad-signature",
                           "bad-length", "bad-crc",       "limit-exceeded", "callback-aborted", "codec-error"};
    // The position in the list is the status code itself, so the names must stay in the order of
    // the codes, from 0 for ok to 9 for codec-error.
    for (int i = 0; i < 10; ++i) EXPECT_STREQ(glimmerak_caps_raw_status_name(i), names[i]);
    EXPECT_STREQ(glimmerak_caps_raw_status_name(10), "unknown");
    EXPECT_STREQ(glimmerak_caps_raw_status_name(-1), "unknown");

    const std::string check = "123456789";
    // This is the well-known check value of the common CRC-32 for these nine digits.
    EXPECT_EQ(caps_raw_crc32(reinterpret_cast<const uint8_t *>(check.data()), check.size()), 0xCBF43926u);
    // A 28-byte record: 4 of signature, 4 of length (0x1c = 28) and 20 of filler. The filler also
    // covers the CRC field at 8, so the header CRC comes out right only if those four bytes are
    // counted as zeros.
    std::string rec = "TRCK" + std::string("\0\0\0\x1c", 4) + std::string(20, '\x5a');
    uint32_t with_zeros = gktest::crc32_of(rec.substr(0, 8) + std::string(4, '\0') + rec.substr(12));
    EXPECT_EQ(caps_raw_header_crc32(reinterpret_cast<const uint8_t *>(rec.data()), rec.size(), 8), with_zeros);
    // With the CRC stored the record is valid, so the next calls differ just in the name asked for
    // and in the bytes available, 27 being one short.
    gktest::put_be32(rec, 8, with_zeros);
    EXPECT_EQ(caps_raw_validate_chunk(reinterpret_cast<const uint8_t *>(rec.data()), rec.size(), 0, "TRCK", nullptr),
              CAPS_RAW_OK);
    EXPECT_EQ(caps_raw_validate_chunk(reinterpret_cast<const uint8_t *>(rec.data()), rec.size(), 0, "DATA", nullptr),
              CAPS_RAW_BAD_SIGNATURE);
    EXPECT_EQ(caps_raw_validate_chunk(reinterpret_cast<const uint8_t *>(rec.data()), 27, 0, "TRCK", nullptr),
              CAPS_RAW_TRUNCATED);
}

}  // namespace
