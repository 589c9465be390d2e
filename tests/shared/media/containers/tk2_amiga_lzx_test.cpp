// Title C's Amiga installer archive: entry headers and merged groups over
// archives written here, and the stream decoder over bit streams written
// here from its own rules (16-bit big-endian words read from their least
// significant bit; canonical codes).
#include "shared/media/containers/tk2_amiga_lzx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/amiga_lzx_builder.h"

namespace {

using Entry = gktest::LzxEntry;

std::string archive_of(const std::vector<Entry> &entries) { return gktest::lzx_archive(entries); }

Entry stored(const std::string &name, const std::string &bytes) { return gktest::lzx_stored(name, bytes); }

// Only a view of the string: the pointer is good while that string lives unchanged, so callers
// keep the string in a named variable.
const uint8_t *bytes_of(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Parses, finds and extracts in turn, giving a marker text for a refusal so that one comparison
// covers both bytes and failure. "<unparsed>" means the entry headers were refused; "<failed>"
// means they were accepted and the entry's data was not.
std::string extract(const std::string &archive, const char *name) {
    Tk2AmigaLzxArchive a;
    if (!tk2_v1_amiga_lzx_parse(&a, bytes_of(archive), archive.size())) return "<unparsed>";
    uint8_t *out = nullptr;
    size_t n = 0;
    if (!tk2_v1_amiga_lzx_extract_entry(&a, bytes_of(archive), tk2_v1_amiga_lzx_find(&a, name), &out, &n)) {
        return "<failed>";
    }
    // The bytes are copied before the extracted buffer is released.
    std::string s(reinterpret_cast<char *>(out), n);
    tk2_v1_amiga_lzx_free(out);
    return s;
}

TEST(AmigaLzx, EntryHeadersMustEndExactlyWithTheArchive) {
    const std::string name63(63, 'n'), name64(64, 'n');
    Entry mode1 = stored("B", "b");
    mode1.mode = 1;
    const struct {
        const char *what;
        std::string archive;
        int parsed;
    } cases[] = {
        {"two entries", archive_of({stored("A", "a"), stored("B", "bb")}), 1},
        {"a name of 63 bytes", archive_of({stored(name63, "x")}), 1},
        {"a name of 64 bytes", archive_of({stored(name64, "x")}), 0},
        {"one byte past the last entry", archive_of({stored("A", "a")}) + "z", 0},
        {"the last entry a byte short", archive_of({stored("A", "abc")}).substr(0, archive_of({stored("A", "abc")}).size() - 1), 0},
        {"pack mode 1", archive_of({stored("A", "a"), mode1}), 0},
        {"an empty entry", archive_of({stored("A", "")}), 0},
        {"no signature", "LZY" + archive_of({stored("A", "a")}).substr(3), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tk2AmigaLzxArchive a;
        // The record starts uninitialised, so the check after this one also proves that a refused
        // parse still writes `valid`.
        EXPECT_EQ(tk2_v1_amiga_lzx_parse(&a, bytes_of(c.archive), c.archive.size()), c.parsed);
        EXPECT_EQ(a.valid, (uint32_t)c.parsed);
    }
    Tk2AmigaLzxArchive a;
    const std::string two = archive_of({stored("A", "a"), stored("music/WM00.MOD", "bb")});
    ASSERT_EQ(tk2_v1_amiga_lzx_parse(&a, bytes_of(two), two.size()), 1);
    EXPECT_EQ(a.entry_count, 2u);
    EXPECT_NE(tk2_v1_amiga_lzx_find(&a, "music/WM00.MOD"), nullptr);
    EXPECT_EQ(tk2_v1_amiga_lzx_find(&a, "music/wm00.mod"), nullptr) << "names are compared exactly";
    EXPECT_EQ(tk2_v1_amiga_lzx_has_install_payload(&a), 0);
}

TEST(AmigaLzx, AnEntryComesOutOfItsMergedGroupAndItsCrcIsChecked) {
    // Three entries stored once, after the last of them.
    std::vector<Entry> group = {{"ONE", "first", 0, false, "", 0},
                                {"TWO", "second!", 0, false, "", 0},
                                {"THREE", "third", 0, true, "firstsecond!third", 0}};
    const std::string archive = archive_of(group);
    // The group unpacks to 17 bytes: ONE is bytes 0 to 4, TWO bytes 5 to 11 and THREE bytes 12 to
    // 16. TWO comes out only if the sizes of the entries before it are summed.
    EXPECT_EQ(extract(archive, "TWO"), "second!");
    EXPECT_EQ(extract(archive, "ONE"), "first");
    EXPECT_EQ(extract(archive, "THREE"), "third");

    group[2].packed = "firstsecond!thirdX";  // stored, but not the sum of the sizes
    // Eighteen stored bytes against sizes that add up to 17 refuse the whole group, even for TWO,
    // whose own bytes are all there. The marker is the extraction's, as the headers still parse.
    EXPECT_EQ(extract(archive_of(group), "TWO"), "<failed>");
    Entry bad = stored("CD.DAT", "music map");
    bad.crc = 0x12345678u;
    EXPECT_EQ(extract(archive_of({stored("A", "a"), bad}), "CD.DAT"), "<failed>");
    // An entry with no carrier after it.
    EXPECT_EQ(extract(archive_of({stored("A", "a"), Entry{"B", "b", 0, false, "", 0}}), "B"), "<failed>");
}

TEST(AmigaLzx, SixPartsJoinIntoOneArchive) {
    const std::string archive = archive_of({stored("GRAPHICS.DAT", "g")});
    std::vector<std::string> pieces;
    // The piece size is a sixth rounded up, so the last piece may be shorter. Very short archives
    // would give fewer pieces: 7 bytes would be cut by twos into four. Hence the count is asserted
    // before six are indexed.
    for (size_t at = 0, n = (archive.size() + 5) / 6; at < archive.size(); at += n) pieces.push_back(archive.substr(at, n));
    ASSERT_EQ(pieces.size(), 6u);
    Tk2AmigaLzxParts parts{};
    for (int i = 0; i < 6; ++i) {
        // The parts point into `pieces`, which must stay unchanged until the last join.
        parts.bytes[i] = bytes_of(pieces[i]);
        parts.sizes[i] = pieces[i].size();
    }
    uint8_t *joined = nullptr;
    size_t size = 0;
    ASSERT_EQ(tk2_v1_amiga_lzx_join_parts(&parts, &joined, &size), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(joined), size), archive);
    tk2_v1_amiga_lzx_free(joined);
    parts.sizes[3] = 0;
    EXPECT_EQ(tk2_v1_amiga_lzx_join_parts(&parts, &joined, &size), 0);
    // `joined` still held the freed pointer of the first join, so null here shows that a refused
    // join clears its output.
    EXPECT_EQ(joined, nullptr);
    parts.sizes[3] = pieces[3].size();
    // Bytes and sizes are swapped together, and the size of part 3 is restored first, so the order
    // is the one thing wrong.
    std::swap(parts.bytes[0], parts.bytes[1]);
    std::swap(parts.sizes[0], parts.sizes[1]);
    EXPECT_EQ(tk2_v1_amiga_lzx_join_parts(&parts, &joined, &size), 0) << "parts out of order lack the signature";
}

// ------------------------------------------------------------ the stream

// Bits into 16-bit words from their least significant bit; words stored
// big-endian.
struct BitWriter {
    std::vector<uint16_t> words;
    uint64_t position = 0;
    // Appends the low `count` bits of `value`, lowest first, opening a new word whenever the
    // position reaches one. raw(5, 4) on an empty writer sets bits 0 and 2, giving the word
    // 0x0005, stored as the bytes 00 05.
    void raw(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++position) {
            if (position / 16 >= words.size()) words.push_back(0);
            words[position / 16] |= (uint16_t)(((value >> i) & 1u) << (position % 16));
        }
    }
    // Huffman codes go out from their top bit, the opposite of raw values, because the decoder
    // walks its tree from the first bit read. code(1, 2) writes 0 then 1, the same bits as raw(2,
    // 2).
    void code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) raw((code >> i) & 1u, 1);
    }
    // The output is whole words, so its size is even and the unused high bits of the last word are
    // zero.
    std::string bytes() const {
        std::string out;
        for (uint16_t w : words) out += std::string{(char)(w >> 8), (char)(w & 0xFF)};
        return out;
    }
};

// One block whose main tree gives every literal and the chosen match
// symbols 9-bit codes in symbol order. The code lengths go through a
// pre-tree of twenty 5-bit codes; the match lengths end with a run of
// zeros (pre-tree symbol 17, value 0), which is three long there, not four.
struct Block {
    // The set's ascending order matters: a symbol's rank in it is its place among the match codes.
    std::set<int> matches;  // 256 to 767
    int type = 2;
    void header(BitWriter &w, uint32_t length, bool first_block) const {
        w.raw((uint32_t)type, 3);
        if (type == 3) {
            // Eight codes of three bits fill the code space exactly, so aligned symbol n has the
            // code n.
            for (int i = 0; i < 8; ++i) w.raw(3, 3);  // eight 3-bit aligned codes
        }
        // The block's unpacked length takes 24 bits, high byte first, though each byte's own bits
        // go lowest first.
        w.raw(length >> 16 & 0xFF, 8);
        w.raw(length >> 8 & 0xFF, 8);
        w.raw(length & 0xFF, 8);
        // The main tree's lengths come in two parts, literals then match symbols, each behind a
        // pre-tree of its own.
        for (int part = 0; part < 2; ++part) {
            // With all twenty lengths equal, each pre-tree symbol's canonical code is its own
            // number; that is why 8, 0 and 17 can be written below as plain 5-bit codes.
            for (int i = 0; i < 20; ++i) w.raw(5, 4);
            // A later block keeps the lengths it had: symbol 0 changes none.
            const int first = part ? 256 : 0, count = part ? 509 : 256;
            for (int i = 0; i < count; ++i) {
                const bool used = first + i < 256 || matches.count(first + i);
                w.code(first_block && used ? 8 : 0, 5);  // (0 - 8 + 17) mod 17 = 9
            }
            // The loop above has written 509 of the 512 match lengths, up to symbol 764; this run
            // sets the last three, 765 to 767, to zero.
            if (part == 1) {
                w.code(17, 5);
                w.raw(0, 4);
            }
        }
    }
    // Equal code lengths make canonical codes count up in symbol order: a literal's code is its
    // value, and matches follow from 256. With the matches 256, 259 and 388, symbol 388 has the
    // code 258. A match symbol must be in `matches`, or the code belongs to no symbol.
    void symbol(BitWriter &w, int s) const {
        uint32_t code = (uint32_t)s;
        if (s >= 256) code = 256 + (uint32_t)std::distance(matches.begin(), matches.find(s));
        w.code(code, 9);
    }
};

// `size` is the exact length wanted, not an upper limit: the decoder refuses a stream that gives
// fewer or more bytes.
std::string decode(const std::string &packed, size_t size) {
    std::string out(size, '\0');
    if (!lzx_decode_stream(bytes_of(packed), packed.size(), reinterpret_cast<uint8_t *>(&out[0]), size)) return "<failed>";
    return out;
}

TEST(AmigaLzx, TheStreamDecoderFollowsItsBlocksSymbolsAndMatches) {
    // Match symbol = 256 + length slot * 32 + position slot.
    Block b;
    b.matches = {256 + 0, 256 + 3, 256 + 4 * 32 + 4};
    auto literals = [&](BitWriter &w, const char *text) {
        for (const char *p = text; *p; ++p) b.symbol(w, (unsigned char)*p);
    };
    {
        SCOPED_TRACE("a first match of position slot 0 repeats the last byte");
        BitWriter w;
        b.header(w, 6, true);
        literals(w, "abc");
        // Length slot 0 is a match of three bytes, and with no earlier match the repeated distance
        // is 1, so "c" is copied three times.
        b.symbol(w, 256);
        EXPECT_EQ(decode(w.bytes(), 6), "abcccc");
    }
    {
        SCOPED_TRACE("distance 3, then a longer match at distance 4 or 5 with its extra bits");
        BitWriter w;
        // The block's length counts unpacked bytes: 4 literals, a match of 3 and a match of 8.
        b.header(w, 15, true);
        literals(w, "abcd");
        b.symbol(w, 256 + 3);  // "bcd"
        // Seven bytes, "abcdbcd", are out by now. Distance 5 starts at the "c" at index 2, and
        // eight bytes from there run past the end, so the last three are copies of bytes this same
        // match wrote.
        b.symbol(w, 256 + 4 * 32 + 4);
        w.raw(1, 1);  // distance 4 + 1
        w.raw(1, 1);  // length 4 + 3 + 1
        EXPECT_EQ(decode(w.bytes(), 15), "abcdbcdcdbcdcdb");
    }
    {
        SCOPED_TRACE("a second block keeps the first block's lengths");
        BitWriter w;
        b.header(w, 3, true);
        literals(w, "xyz");
        // The second header follows at the very next bit, with no padding to a word. Its length is
        // its own: two literals and a match of three.
        b.header(w, 5, false);
        literals(w, "zz");
        b.symbol(w, 256);
        EXPECT_EQ(decode(w.bytes(), 8), "xyzzzzzz");
    }
    {
        SCOPED_TRACE("an aligned-offset block: far distances end with an aligned symbol");
        Block aligned;
        aligned.type = 3;
        aligned.matches = {256 + 8};  // position slot 8: base 16, no raw bits left
        BitWriter w;
        aligned.header(w, 23, true);
        for (const char *p = "abcdefghijklmnopqrst"; *p; ++p) aligned.symbol(w, (unsigned char)*p);
        aligned.symbol(w, 256 + 8);
        // Twenty bytes are out, so distance 18 starts at index 2 and copies "cde".
        w.code(2, 3);  // distance 16 + 2
        EXPECT_EQ(decode(w.bytes(), 23), "abcdefghijklmnopqrstcde");
    }
    {
        SCOPED_TRACE("failures");
        BitWriter w;
        b.header(w, 6, true);
        literals(w, "abc");
        b.symbol(w, 256);
        const std::string good = w.bytes();
        // One whole word is cut off, keeping the size even, so that the missing bits are the only
        // defect.
        EXPECT_EQ(decode(good.substr(0, good.size() - 2), 6), "<failed>") << "the stream ends early";
        EXPECT_EQ(decode(good, 7), "<failed>") << "the block is shorter than the output";
        EXPECT_EQ(decode(good, 5), "<failed>") << "the block is longer than the output";
        Block type1 = b;
        type1.type = 1;
        BitWriter t;
        type1.header(t, 6, true);
        EXPECT_EQ(decode(t.bytes(), 6), "<failed>");
        BitWriter far;
        b.header(far, 6, true);
        literals(far, "a");
        b.symbol(far, 256 + 3);  // three back from one byte written
        EXPECT_EQ(decode(far.bytes(), 6), "<failed>");
    }
}

TEST(AmigaLzx, ACompressedGroupIsDecodedAndSplit) {
    Block b;
    b.matches = {256};
    BitWriter w;
    // One block covers both entries: "hi", a match of three and "end" make 8 bytes, the 4 + 4 of
    // the group.
    b.header(w, 8, true);
    for (char c : std::string("hi")) b.symbol(w, (unsigned char)c);
    // The match fills bytes 2 to 4 while A ends after byte 3, so the group has to be decoded as
    // one stream and split afterwards.
    b.symbol(w, 256);  // "iii"
    for (char c : std::string("end")) b.symbol(w, (unsigned char)c);
    const std::vector<Entry> group = {{"A", "hiii", 2, false, "", 0}, {"B", "iend", 2, true, w.bytes(), 0}};
    const std::string archive = archive_of(group);
    EXPECT_EQ(extract(archive, "A"), "hiii");
    EXPECT_EQ(extract(archive, "B"), "iend");
}

// ------------------------------------------------------- the exposed helpers

TEST(AmigaLzx, TheTreeBuilderTakesCompleteAndIncompleteSetsOnly) {
    auto tree = std::make_unique<Tk2LzxTree>();
    const struct {
        const char *name;
        std::vector<uint8_t> lengths;
        int max_length, built;
    } cases[] = {
        {"two one-bit codes", {1, 1}, 16, 1},
        {"incomplete", {0, 2, 0}, 16, 1},
        {"over-full", {1, 1, 1}, 16, 0},
        {"no symbol", {0, 0, 0}, 16, 0},
        {"a length above the maximum", {1, 8}, 7, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One tree serves every case, so a build must not depend on what the previous one left,
        // refused or not.
        EXPECT_EQ(lzx_huffman_build(tree.get(), c.lengths.data(), (int)c.lengths.size(), c.max_length), c.built);
    }
    // Eleven-bit codes for all 768 main symbols need more than 1,536 nodes.
    std::vector<uint8_t> wide(768, 11);
    // These codes use 768 of 2,048 places, so the set is merely incomplete, which is accepted
    // above. The refusal is for room: the levels from the leaves up hold 768, 384, 192, 96, 48,
    // 24, 12, 6, 3, 2, 1 and 1 nodes, 1,537 with the root.
    EXPECT_EQ(lzx_huffman_build(tree.get(), wide.data(), 768, 16), 0);
    EXPECT_EQ(lzx_huffman_build(nullptr, wide.data(), 2, 16), 0);
}

// A pre-tree giving symbol 7 the code 0 and symbol 17 the code 1.
void pre_tree(BitWriter &w) {
    // Of two codes of equal length the lower symbol takes the smaller one. The twenty lengths fill
    // 80 bits, exactly five words.
    for (int s = 0; s < 20; ++s) w.raw(s == 7 || s == 17 ? 1 : 0, 4);
}

TEST(AmigaLzx, DeltaLengthsChangeByThePreTreeSymbolAndRunOneShorterForMatches) {
    {
        SCOPED_TRACE("length 5 and symbol 7");
        BitWriter w;
        pre_tree(w);
        w.code(0, 1);
        const std::string b = w.bytes();
        Tk2LzxBitReader r{reinterpret_cast<const uint8_t *>(b.data()), b.size(), 0};
        uint8_t lengths[1] = {5};
        ASSERT_EQ(lzx_read_delta_lengths(&r, lengths, 1, 0), 1);
        // The symbol is subtracted modulo 17: (5 - 7 + 17) mod 17 = 15.
        EXPECT_EQ(lengths[0], 15);
    }
    const struct {
        int adjust, count, read, zeros;
    } runs[] = {
        {0, 4, 1, 4},  // literal lengths: 0 + 4
        {1, 3, 1, 3},  // match lengths: 0 + 4 - 1
        {0, 3, 0, 0},  // a run past the count
    };
    for (const auto &c : runs) {
        SCOPED_TRACE(testing::Message() << "adjust " << c.adjust << " count " << c.count);
        BitWriter w;
        pre_tree(w);
        w.code(1, 1);  // symbol 17
        w.raw(0, 4);
        const std::string b = w.bytes();
        Tk2LzxBitReader r{reinterpret_cast<const uint8_t *>(b.data()), b.size(), 0};
        // The nines stand out from the zeros a run writes, so the entry just after `count` shows
        // whether the run went too far. `count` is at most 4, within the eight.
        uint8_t lengths[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        ASSERT_EQ(lzx_read_delta_lengths(&r, lengths, c.count, c.adjust), c.read);
        for (int i = 0; i < c.zeros; ++i) EXPECT_EQ(lengths[i], 0) << i;
        if (c.read) {
            EXPECT_EQ(lengths[c.count], 9);
        }
    }
    Tk2LzxBitReader empty{nullptr, 0, 0};
    uint8_t one[1] = {0};
    EXPECT_EQ(lzx_read_delta_lengths(&empty, one, 1, 0), 0);
    EXPECT_EQ(lzx_read_delta_lengths(&empty, one, 1, 2), 0);
}

}  // namespace
