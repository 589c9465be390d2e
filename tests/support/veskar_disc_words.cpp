/*
 * Makes the text and code regions of the synthetic disc for both editions and lays them into a
 * RegionMap. Each hashed region starts as our own words or seeded filler, gets its fixed bytes
 * written in, and then has a few free bytes chosen by fnv_force_quick so that its FNV-1a 32 meets
 * a given value. Where one hashed span lies inside another, the inner one is forced first, because
 * the outer hash covers its bytes. The results sit in function statics, built on first use and
 * handed out by reference; the US set comes before the Japanese one, which takes the US stage-two
 * bytes as input. add_word_regions turns the tables' offsets into stream offsets by taking off
 * words_stream_base.
 */
#include "support/veskar_disc_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <map>

#include "shared/core/gk_fnv.h"
#include "support/veskar_disc_loader.h"
#include "support/veskar_disc_startup_media.h"

namespace gktest::veskar {

namespace {

const std::string kLetters = "abcdefghijklmnopqrstuvwxyz";

// Undoes one FNV-1a step. The forward step is h' = (h ^ byte) * prime mod 2^32, so multiplying by
// the prime's inverse and then XORing the byte gives h back. The order matters: the XOR was done
// first and has to be undone last.
uint32_t fnv_step_back(uint32_t h, unsigned char byte) {
    static const uint32_t inverse = [] {
        uint32_t x = kFnvPrime;
        // Newton's iteration for an inverse modulo 2^32. An odd number is its own inverse modulo
        // 8, so the start has 3 right bits and each round doubles them: 6, 12, 24, 48. Unsigned
        // wrap-around is part of the arithmetic.
        for (int i = 0; i < 5; ++i) x *= 2u - kFnvPrime * x;
        return x;
    }();
    return (h * inverse) ^ byte;
}

// One dungeon's item names. `bytes` counts the letters and the NULs between names but not the NUL
// after the last one, which is the property table's first byte: 80 names in 782 bytes leave 782 -
// 79 = 703 letters. `prefix_hash` covers the `count` type codes that stand before the names,
// without the six zero bytes in between.
struct NameRow {
    size_t offset, count, bytes;
    uint32_t names_hash, prefix_hash, property_hash;
};

// Typed again from the layout: names offset, N, names bytes and the three
// hashes of each dungeon.
constexpr NameRow kUsRows[7] = {
    {627991, 80, 782, 0xDA9C2C2A, 0xF6A52F0A, 0xB97787EF},   {891698, 65, 659, 0xBA87D012, 0x18598643, 0xB97787EF},
    {1155627, 69, 681, 0xA0532734, 0xB9D60AE1, 0xB97787EF}, {1415793, 69, 684, 0x7DD92F3F, 0x21533BB5, 0xB97787EF},
    {1680279, 67, 695, 0x7D653B8A, 0x2E80B74A, 0xB97787EF}, {1939255, 63, 616, 0x2A875409, 0x47C0F5D8, 0xB97787EF},
    {2203790, 66, 671, 0x4C218D40, 0x17209737, 0xB97787EF},
};
constexpr NameRow kJpRows[7] = {
    {626039, 80, 811, 0x586B1DDD, 0xAD48A7C7, 0xB97787EF},  {889738, 65, 652, 0x810C3CCC, 0x0F10E982, 0x6C4D1386},
    {1153687, 69, 694, 0xE8D0C9AF, 0xDA37B625, 0xB97787EF}, {1413809, 69, 684, 0xBC7C9658, 0xF9C3EABB, 0xB97787EF},
    {1678331, 67, 694, 0x7F1BD484, 0x4D8A2FF9, 0xB97787EF}, {1937279, 63, 602, 0xDA4399B5, 0x78E10802, 0xB97787EF},
    {2201742, 66, 645, 0x9855519A, 0xA8136977, 0xB97787EF},
};
// Zero-based place of the quest item in each dungeon's name list, the same in both editions.
// build_words gives place 1 and the last place fixed lengths of their own, so an entry here must
// be neither of them.
constexpr size_t kQuestIndex[7] = {41, 63, 45, 43, 44, 43, 7};

// Where the retrieval header block, its texts and region R stand, with their hashes. `header`,
// `text` and `region` include the edition's stream base; `k` is the text's offset within the
// header block (2584893 - 2584576 = 317), and `parts` are offsets within region R.
struct Retrieval {
    size_t header, text, text_length, region, k;
    uint32_t header_hash, text_hash, region_hash;
    size_t parts[4];
    uint32_t part_hashes[4];
};
constexpr size_t kPartLengths[4] = {259, 33, 314, 35};
constexpr Retrieval kUsRetrieval = {2584576, 2584893, 331, 2506752, 317, 0xEEB43E74, 0x4777D500, 0x113C8278,
                                    {10314, 1619, 5807, 4562}, {0x815CBCE4, 0xCAFB5D7F, 0x46CD7F6C, 0x5813B731}};
constexpr Retrieval kJpRetrieval = {2582528, 2582893, 364, 2504704, 365, 0x851C05B3, 0xCB874921, 0x834BEDE1,
                                    {10314, 1619, 5929, 4617}, {0x7700654C, 0xF7F547CC, 0xC8086D7B, 0x69E37389}};
constexpr size_t kRosterOffset = 182744;  // user-data sector 89, byte 472
constexpr uint32_t kUsRosterHash = 0x39D95C9E;

// Both rosters are made from these rows. Names must be capitals A to Z, since the US form stores
// each letter minus 'A'. Skills must be below 16, since the Japanese form uses each as an index
// into 16 letters. A letter of 0 leaves that field empty, with its end mark still written.
const Hero kHeroes[8] = {
    {"VESKAR", "Bearer of the Ember", 'A', 'M', 320, 180, 40, {50, 45, 40, 35, 30, 25, 20}, {3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"MARA", "Warden of Tides", 0, 'F', 0x1234, 0xABCD, 0x00FF, {1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5}},
    {"LINOS", "Lorekeeper", 'C', 'M', 150, 90, 220, {30, 31, 32, 33, 34, 35, 36}, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}},
    {"HEXA", "Thorn of the Marsh", 0, 'F', 170, 120, 180, {40, 41, 42, 43, 44, 45, 46}, {5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6}},
    {"HAKAR", "Iron Shepherd", 'E', 'M', 400, 250, 0, {60, 55, 20, 15, 40, 30, 25}, {9, 9, 9, 9, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"TIRAN", "Lantern of the Deep", 0, 'M', 210, 160, 120, {45, 46, 47, 48, 49, 50, 51}, {2, 3, 5, 7, 11, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"DOTAN", "Stonewright", 'G', 'M', 280, 200, 60, {55, 50, 45, 40, 35, 30, 25}, {15, 15, 15, 15, 14, 14, 14, 14, 13, 13, 13, 13, 12, 12, 12, 12}},
    {"PENTAI", "Keeper of the Fifth Gate", 0, 'F', 0xFFFF, 0, 0x8001, {255, 0, 128, 127, 1, 254, 16}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
};

const char *const kPool[] = {"Flask",  "Torch",  "Rope",   "Ember",  "Quill",  "Lantern", "Hatchet", "Cloak",
                             "Amulet", "Bracer", "Dagger", "Spear",  "Helm",   "Boots",   "Gauntlet", "Ring",
                             "Scroll", "Horn",   "Bell",   "Mirror", "Chalice", "Staff",  "Sling",   "Buckler"};
const char *const kQuestPool[7] = {"Star Crown", "Tide Chalice", "Ember Heart", "Iron Psalm",
                                   "Moon Lantern", "Thorn Sigil", "Fifth Gate Key"};

// Joins pool words until the name is long enough and cuts it to `length`, which must be at least
// 1. Index 1 in dungeon 1 with length 31 joins Amulet, Amulet, Boots, Bell and Buckler to 32
// characters and loses the final r. A space left at the cut becomes 'e', so a name doesn't end in
// a blank.
std::string name_of_length(size_t index, int dungeon, size_t length) {
    std::string s = kPool[(index * 7 + (size_t)dungeon) % 24];
    size_t k = index;
    while (s.size() < length) {
        s += " ";
        s += kPool[(k++ * 5 + 3) % 24];
    }
    s.resize(length);
    if (s.back() == ' ') s.back() = 'e';
    return s;
}

// Frees `count` consecutive bytes from `from`, but the target is the hash of the whole of `bytes`,
// so a caller that wants a part's hash must pass that part as its own string. An empty alphabet
// allows all 256 values. A failure is recorded as a test failure, leaves the bytes as they were
// and lets the build go on.
void force(std::string &bytes, size_t from, size_t count, const std::string &alphabet, uint32_t target,
           const std::string &what) {
    std::vector<size_t> free;
    for (size_t i = 0; i < count; ++i) free.push_back(from + i);
    if (!fnv_force_quick(bytes, free, alphabet, target)) ADD_FAILURE() << what << " cannot be forced";
}

// One edition's finished pieces. `quest` and the last entry of each `names` list are read back
// after forcing, so they hold the forced letters and agree with the bytes in `retrieval_header`
// and `name_regions`.
struct EditionWords {
    std::string retrieval_header;  // 2,048 bytes, texts inside
    std::string region_r;          // 34,816 bytes
    std::vector<std::string> texts;
    std::array<std::string, 7> quest;
    std::array<std::vector<std::string>, 7> names;
    std::array<std::string, 7> types;
    std::array<std::string, 7> properties;
    std::array<std::string, 7> name_regions;  // prefix, 6 bytes, names, property table
};

// Repeatable filler from a 32-bit xorshift: the same seed gives the same bytes, so the forced
// bytes come out the same in each run too. Xorshift can't leave a state of zero; the + 1 gives
// seed 0 a usable start.
std::string pseudo(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        s[i] = (char)(x >> 11);
    }
    return s;
}

// ------------------------------------------------------------ campaign code
// The game's campaign-save code as the mask source checks it, typed again.
const std::string kMarkerAndBits = std::string("TKS-SG.001\x01\x02\x04\x08\x10\x20\x40", 17);
const std::string kCommonMaskSequence = "\xAD\x7C\x26\x29\x80\x8D\x7C\x26\x68\x0D\x7C\x26\x8D\x7C\x26\x29";
const std::string kDescriptorRecordRead =
    "\x44\xC6\x8A\x18\x65\x14\x85\xFE\x98\x65\x15\x85\xFD\x64\xFC\xA0\x03\xB1\x01\x85\xFF\xC8\xB1\x01\x85\xFA"
    "\xC8\xB1\x01\x85\xFB\xC8\xB1\x01\x85\xF8\x20\x09\xE0";
const std::string kOrdinalRecordArithmetic = "\x0A\x0A\x18\x69\xC7\xA8\x62\x69\x03\xAA";
// The explicit length is needed because the bytes begin with a zero: built from the bare literal,
// the string would end there and be empty. The other patterns here that hold zero bytes give their
// length for the same reason.
const std::string kOrdinalRecordRead = std::string(
    "\x00\x48\x64\xFC\x86\xFD\x84\xFE\xA9\x01\x85\xFF\xA9\x00\x85\xFA\xA9\x40\x85\xFB\xA9\x04\x85\xF8\x20\x09"
    "\xE0\x68\x4C\x00",
    30);
const std::string kSharedProgramRead = std::string("\x00\xE7\x03\x11", 4);
const std::string kSupportProgramRead = std::string("\x00\xE3\x03\x02", 4);
const std::string kPostDungeonCdBase = "\xA9\x80\x85\xFB\xA9\x19\x85\xF8\xA9\x02\x85\xFC\x20\x06\xE0\x60";
const std::string kParameterCopy = std::string(
    "\xAD\x00\x27\x8D\x57\x82\xAD\x01\x27\x8D\x58\x82\x73\x57\x82\x80\x27\x20\x00\x60\x00\x00", 22);

// Overwrites filler with the fixed code and table bytes. It has to run before region R's parts are
// forced: the tables lie inside the first part (bytes 10314 to 10572) and end before its last five
// bytes, which forcing changes.
void campaign_region_patterns(std::string &r) {
    r.replace(12, 3, "\x20\x43\x82");
    r.replace(468, 16, kPostDungeonCdBase);
    r.replace(579, 22, kParameterCopy);
    r.replace(11684, 7, std::string("\x73\x81\x27\x8F\x6D\x07\x00", 7));
    // Seven 5-byte rows, then seven 32-byte rows right after them (10314 + 35 = 10349). For k = 3
    // the writes go to 10329, 10445 and, 16 bytes into the same long row, 10461. The braces build
    // the strings from a list of chars, so the zero for k = 0 is kept.
    for (int k = 0; k < 7; ++k) {
        r.replace(10314 + 5 * (size_t)k, 3, std::string{1, 1, (char)k});
        r.replace(10349 + 32 * (size_t)k, 2, std::string{26, (char)k});
        r.replace(10365 + 32 * (size_t)k, 3, std::string{43, 2, (char)k});
    }
}

// Carries two nested hashes: bytes 0 to 335 through bytes 331 to 335, then the whole sector
// through its last five. The second step leaves the first 336 bytes alone; in the other order the
// lead's change would spoil the whole sector's hash.
std::string campaign_header() {
    std::string h = pseudo(2048, 0x48454144);
    h.replace(141, 16, kCommonMaskSequence);
    // The common sequence ends at byte 156 with the AND immediate opcode 0x29, so this byte is its
    // operand.
    h[157] = 0x7F;
    h.replace(480, 39, kDescriptorRecordRead);
    std::vector<size_t> lead, tail;
    for (size_t i = 331; i < 336; ++i) lead.push_back(i);
    for (size_t i = 2043; i < 2048; ++i) tail.push_back(i);
    std::string first = h.substr(0, 336);
    if (!fnv_force_quick(first, lead, "", 0x72AF456F)) ADD_FAILURE() << "campaign header's lead cannot be forced";
    h.replace(0, 336, first);
    if (!fnv_force_quick(h, tail, "", 0x09CA5445)) ADD_FAILURE() << "campaign header cannot be forced";
    return h;
}

// `b` is a 16-bit address that the record's code names in several places, low byte first. For b =
// 0x3A35, byte 64 holds 0x3A35 - 259 = 0x3932 and the jump at 266 goes to 0x3A36. That jump keeps
// b's own high byte, so b's low byte must be below 0xFF.
std::string save_record(uint16_t b, uint32_t hash) {
    std::string s = pseudo(304, b);
    auto word = [&](size_t at, uint16_t v) {
        s[at] = (char)(v & 0xFF);
        s[at + 1] = (char)(v >> 8);
    };
    s.replace(0, 17, kMarkerAndBits);
    s.replace(32, 6, "\xAD\x7C\x26\x29\x7F\x8D");
    word(38, b);
    s.replace(55, 4, "\xC9\x06\x90\x03");
    s[62] = (char)0xAA;
    s[63] = (char)0xBD;
    word(64, (uint16_t)(b - 259));
    s.replace(114, 7, "\x68\x0D\x7C\x26\x8D\x7C\x26");
    s[250] = (char)0xAD;
    word(251, b);
    s.replace(253, 10, kOrdinalRecordArithmetic);
    s[263] = (char)0xAD;
    word(264, b);
    s[266] = 0x4C;
    s[267] = (char)(uint8_t)((b & 0xFF) + 1);
    s[268] = (char)(b >> 8);
    s.replace(269, 30, kOrdinalRecordRead);
    // Completes the jump that the read code ends in: bytes 297 to 299 become 4C 00 40, a JMP to
    // $4000.
    s[299] = 0x40;
    std::vector<size_t> free;
    // Bytes 245 to 249 lie in filler, between the pattern that ends at 120 and the load at 250, so
    // forcing them disturbs no fixed code.
    for (size_t i = 245; i < 250; ++i) free.push_back(i);
    if (!fnv_force_quick(s, free, "", hash)) ADD_FAILURE() << "save record cannot be forced";
    return s;
}

// The first ten bytes are code that stores 9 (15 for m = 6) at $2700 and m at $2701, the two
// addresses kParameterCopy loads from. They come from a char list because the address bytes, and m
// = 0, include zeros.
std::string post_block(int m, uint32_t hash) {
    std::string s = pseudo(8192, 0x504F5354 + (uint32_t)m);
    s.replace(0, 10, std::string{(char)0xA9, (char)(m == 6 ? 0x0F : 0x09), (char)0x8D, 0x00, 0x27, (char)0xA9,
                                 (char)m, (char)0x8D, 0x01, 0x27});
    s.replace(158, 3, "\x20\x0F\xE0");
    s.replace(199, 3, "\x20\x09\xE0");
    s.replace(207, 4, kSharedProgramRead);
    s.replace(214, 4, kSupportProgramRead);
    std::vector<size_t> free;
    for (size_t i = 8187; i < 8192; ++i) free.push_back(i);
    if (!fnv_force_quick(s, free, "", hash)) ADD_FAILURE() << "post-dungeon block cannot be forced";
    return s;
}

// Equal targets share one cached table, so the dungeons with the same property hash carry
// identical bytes and the search runs once for each hash. Tables with different hashes start from
// the same filler and differ only within their last five bytes.
std::string property_table(uint32_t target) {
    static std::map<uint32_t, std::string> cache;
    auto hit = cache.find(target);
    if (hit != cache.end()) return hit->second;
    std::string t = pseudo(396, 0x50524F50);
    t[0] = '\0';  // the last name's NUL
    force(t, 391, 5, "", target, "property table");
    cache[target] = t;
    return t;
}

// The steps depend on each other: the retrieval texts are forced first, the quest names are read
// back from them, and the item name lists then take in those names. `us_region` is the finished US
// region R, and is empty while the US edition itself is built.
EditionWords build_words(Edition e, const std::string &us_region) {
    const bool us = e == Edition::Us;
    const Retrieval &r = us ? kUsRetrieval : kJpRetrieval;
    EditionWords w;
    // Retrieval texts: the quest names' lengths fill the text region exactly
    // (US names 128 letters in all, Japanese 22 each so that every closing
    // 81 97 stands at an even distance).
    std::array<size_t, 7> lengths{};
    // Each US text takes 2 lead bytes, 25 letters of sentence, the name, a full stop and a NUL: 7
    // * 29 + 128 = 331. Each Japanese text takes 2 + 25 + 22 + 1 + 2 = 52, seven of them 364. Both
    // sums must equal `text_length`.
    for (int i = 0; i < 7; ++i) lengths[(size_t)i] = us ? (i < 2 ? 19u : 18u) : 22u;
    std::string text_region;
    std::vector<size_t> name_at(7);
    for (int i = 0; i < 7; ++i) {
        std::string name = kQuestPool[i];
        while (name.size() < lengths[(size_t)i]) name += name.size() % 2 ? "x" : " ";
        name.resize(lengths[(size_t)i]);
        std::string body = "VESKAR has retrieved the ";
        // Where the name will stand in the joined region; the 2 is for the lead bytes put before
        // the sentence. The first one is at 2 + 25 = 27.
        name_at[(size_t)i] = text_region.size() + 2 + body.size();
        body += name + ".";
        text_region += us ? "\x05\x03" + body + std::string(1, '\0') : "\x81\x96" + body + "\x81\x97";
    }
    if (text_region.size() != r.text_length) ADD_FAILURE() << "retrieval texts fill " << text_region.size();
    // The last quest name ends in the letters that force the region's hash.
    force(text_region, name_at[6] + lengths[6] - 9, 9, kLetters, r.text_hash, "retrieval texts");
    size_t p = 0;
    // Cuts the region back into its texts after forcing, so text and quest name carry the final
    // letters. US texts lose their NUL, which the last step skips; Japanese ones keep the closing
    // 81 97. The search for the NUL holds up because forcing writes letters only. The 26 is the
    // 25-letter sentence plus the full stop.
    for (int i = 0; i < 7; ++i) {
        const size_t len = us ? text_region.find('\0', p) - p : 2 + 26 + lengths[(size_t)i] + 2;
        w.texts.push_back(text_region.substr(p, len));
        w.quest[(size_t)i] = text_region.substr(name_at[(size_t)i], lengths[(size_t)i]);
        p += len + (us ? 1 : 0);
    }
    std::string header(2048, '\0');
    header[4] = 0x16;
    header[22] = (char)0xCA;
    header[202] = 0x0A;
    // The text offset k, low byte first: 317 gives 3D 01 and 365 gives 6D 01.
    header[212] = (char)(r.k & 0xFF);
    header[213] = (char)(r.k >> 8);
    header.replace(r.k, text_region.size(), text_region);
    // The US header's sector also holds the third file entry's file-select
    // texts, between the header's fields and its retrieval texts.
    if (us) {
        // The file-select offset counts from the start of the user stream while r.header includes
        // the base, so the base is added first: 2124010 + 460800 - 2584576 = 234. The two texts
        // then fill bytes 234 to 256 and 259 to 281, clear of the retrieval texts at 317.
        const size_t at = kFileSelectPlayTexts[2] + words_stream_base(e) - r.header;
        header.replace(at, kFileSelectTextBytes, file_select_text(false));
        header.replace(at + kFileSelectLoadGaps[2], kFileSelectTextBytes, file_select_text(true));
    }
    // Done after every other write to the block, as the hash covers the whole sector. The last
    // five bytes are free because the texts end by byte 729.
    force(header, 2043, 5, "", r.header_hash, "retrieval header block");
    w.retrieval_header = header;

    std::string region = pseudo(34816, us ? 0x52555300 : 0x524A5000);
    campaign_region_patterns(region);
    // Region R is also the stage-two program the IPL loader reads.
    put_stage2_fragments(region);
    // Later writers win where pieces overlap, so the order of these calls is part of the result.
    // All of them must come before the hashes are forced.
    put_stage2_palette(region, e);
    put_stage2_code(region, e, us_region);
    // Each part is forced as a string of its own and put back before region R as a whole. The
    // parts end by byte 10573, so the region's own free bytes, its last five from 34811, leave
    // their hashes intact.
    for (int i = 0; i < 4; ++i) {
        std::string part = region.substr(r.parts[i], kPartLengths[i]);
        force(part, part.size() - 5, 5, "", r.part_hashes[i], "region R part");
        region.replace(r.parts[i], part.size(), part);
    }
    force(region, region.size() - 5, 5, "", r.region_hash, "region R");
    w.region_r = region;

    for (int d = 1; d <= 7; ++d) {
        const NameRow &row = (us ? kUsRows : kJpRows)[d - 1];
        const size_t q = kQuestIndex[d - 1];
        std::vector<std::string> names(row.count);
        const size_t letters = row.bytes - (row.count - 1);
        const size_t last = row.count - 1;
        // Shares out the letters that the quest name, the 31-letter name and the 12-letter last
        // name leave over. For US dungeon 1 that is 703 - (19 + 31 + 12) = 641 letters for 77
        // names: 8 each with 25 left, so the first 25 get 9. The names then fill `row.bytes`
        // exactly.
        size_t fixed = w.quest[(size_t)d - 1].size() + 31 + 12;
        const size_t others = row.count - 3;
        const size_t spread = letters - fixed;
        for (size_t i = 0, k = 0; i < row.count; ++i) {
            if (i == q) {
                names[i] = w.quest[(size_t)d - 1];
            } else if (i == 1) {
                names[i] = name_of_length(i, d, 31);
            } else if (i == last) {
                names[i] = name_of_length(i, d, 12);
            } else {
                names[i] = name_of_length(i, d, spread / others + (k < spread % others ? 1 : 0));
                ++k;
            }
        }
        std::string joined;
        for (size_t i = 0; i < names.size(); ++i) joined += names[i] + (i + 1 < names.size() ? std::string(1, '\0') : "");
        if (joined.size() != row.bytes) ADD_FAILURE() << "dungeon " << d << " names fill " << joined.size();
        // The nine free letters lie within the last name, which is 12 long for this reason; its
        // first three stay. The next line reads the name back so that the list matches the region.
        force(joined, joined.size() - 9, 9, kLetters, row.names_hash, "item names");
        names[last] = joined.substr(joined.size() - 12);
        std::string types(row.count, '\0');
        for (size_t i = 0; i < row.count; ++i) types[i] = (char)((i * 37 + (size_t)d) & 0x3F);
        // Any byte value is allowed here, so the last five codes may lie outside the 0 to 63 range
        // of the others.
        force(types, row.count - 5, 5, "", row.prefix_hash, "item type codes");
        w.names[(size_t)d - 1] = names;
        w.types[(size_t)d - 1] = types;
        w.properties[(size_t)d - 1] = property_table(row.property_hash);
        // The property table's leading zero closes the last name, which is why no separator is
        // added after `joined`.
        w.name_regions[(size_t)d - 1] = types + std::string(6, '\0') + joined + w.properties[(size_t)d - 1];
    }
    return w;
}

// The first call builds both editions, whichever is asked for. build_words gets the US region as
// an argument because a call back into this function while a static is being set up would re-enter
// its own initialisation, which is undefined.
const EditionWords &words(Edition e) {
    // The Japanese stage two carries US routines, so it is built second.
    static const EditionWords us = build_words(Edition::Us, std::string());
    static const EditionWords jp = build_words(Edition::Jp, us.region_r);
    return e == Edition::Us ? us : jp;
}

// Text form of the roster: fields end in a newline, entries in a NUL, and numbers are written a
// nibble at a time with A to P for 0 to 15. A hit point value of 0x1234 becomes BCDE, and 320
// (0x0140) becomes ABEA.
std::string build_jp_roster() {
    static const char kNibble[] = "ABCDEFGHIJKLMNOP";
    std::string s;
    for (const Hero &h : kHeroes) {
        s += std::string(h.name) + "\n" + h.title + "\n" + (h.letter ? std::string(1, h.letter) : "") + "\n" + h.sex +
             "\n";
        for (uint16_t v : {h.hit_points, h.stamina, h.mana}) {
            for (int shift = 12; shift >= 0; shift -= 4) s += kNibble[(v >> shift) & 15];
        }
        s += "\n";
        for (uint8_t a : h.attributes) s += std::string(1, kNibble[a >> 4]) + kNibble[a & 15];
        s += "\n";
        for (uint8_t k : h.skills) s += kNibble[k];
        s += "\n";
        s += '\0';
    }
    return s;
}

// Byte positions that may change in the US roster. The list is empty until build_us_roster has
// run, so a reader must call us_roster_bytes first.
std::vector<size_t> &us_roster_free() {
    static std::vector<size_t> free;
    return free;
}

// Packed form of the roster: 5-bit codes, three to a word, with 28 ending a field and 31 an entry.
// Letters are stored as 0 to 25, so 'M' is 12 and 'F' is 5. The entries come to 7 * 21 + 33 = 180
// words, or 360 bytes.
std::string build_us_roster() {
    // Entries of 21 words, the last of 33; the unread second field takes up
    // the slack and, in the last entry, the bytes that force the hash.
    std::string out;
    std::vector<size_t> free;
    for (int i = 0; i < 8; ++i) {
        const Hero &h = kHeroes[i];
        const size_t words_wanted = i == 7 ? 33 : 21;
        std::vector<uint8_t> head;
        for (const char *c = h.name; *c; ++c) head.push_back((uint8_t)(*c - 'A'));
        head.push_back(28);
        std::vector<uint8_t> tail;
        tail.push_back(28);  // ends the second field
        if (h.letter) tail.push_back((uint8_t)(h.letter - 'A'));
        tail.push_back(28);
        tail.push_back(h.sex == 'M' ? 12 : 5);
        tail.push_back(28);
        for (uint16_t v : {h.hit_points, h.stamina, h.mana}) {
            for (int shift = 12; shift >= 0; shift -= 4) tail.push_back((uint8_t)((v >> shift) & 15));
        }
        tail.push_back(28);
        for (uint8_t a : h.attributes) {
            tail.push_back((uint8_t)(a >> 4));
            tail.push_back((uint8_t)(a & 15));
        }
        tail.push_back(28);
        for (uint8_t k : h.skills) tail.push_back(k);
        tail.push_back(31);
        // The filler makes the code count an exact multiple of three. Without it the other codes
        // number 50 plus the name's length, plus one with a letter: VESKAR with 'A' gives 57,
        // leaving 6 of 63. A name too long for its entry would wrap this unsigned subtraction.
        const size_t second = words_wanted * 3 - head.size() - tail.size();
        std::vector<uint8_t> codes = head;
        for (size_t k = 0; k < second; ++k) codes.push_back((uint8_t)(k % 26));
        codes.insert(codes.end(), tail.begin(), tail.end());
        const std::vector<uint16_t> packed = pack_codes(codes);
        if (i == 7) {
            // Words wholly inside the second field: their low bytes are free
            // (any code there but 28 and 31 keeps the field whole).
            for (size_t wi = 0; wi < packed.size(); ++wi) {
                // A word's low byte holds its third code and the low three bits of its middle one.
                // In the five words taken here, 3 to 7 of the last entry, the middle codes start
                // at 15 or less, so their fixed upper bits keep them below 24 and they can't turn
                // into an end mark.
                if (wi * 3 >= head.size() && wi * 3 + 3 <= head.size() + second && free.size() < 5)
                    free.push_back(out.size() + 2 * wi);
            }
        }
        for (uint16_t v : packed) {
            out += (char)(v & 0xFF);
            out += (char)(v >> 8);
        }
    }
    if (out.size() != 360) ADD_FAILURE() << "US roster fills " << out.size();
    std::string alphabet;
    for (int v = 0; v < 256; ++v) {
        // The low five bits are the word's third code; leaving out 28 and 31 there leaves 240 of
        // the 256 byte values.
        if ((v & 31) != 28 && (v & 31) != 31) alphabet += (char)v;
    }
    us_roster_free() = free;
    if (!fnv_force_quick(out, free, alphabet, kUsRosterHash)) ADD_FAILURE() << "US roster cannot be forced";
    return out;
}

// Track 19's own regions: the opaque window after the names (over 395 bytes
// of the property table), the labels and the start-up level envelope.
std::string opaque_window(const std::string &properties) {
    // Built from the table of the first call and then shared. That holds because dungeon 4's
    // property hash is the same in both editions, so their tables are identical.
    static const std::string w = [&] {
        std::string bytes = properties.substr(1) + pseudo(107, 0x4F504151);
        force(bytes, bytes.size() - 5, 5, "", 0xC48424F2, "Track 19 opaque window");
        return bytes;
    }();
    return w;
}

// The hash covers the labels with their closing bytes, in records of 9 or 18 bytes, but the
// returned labels lack the NUL or the 81 97. add_word_regions puts these back, and must do so
// exactly for the region to keep its hash.
std::vector<std::string> build_labels(Edition e) {
    const char *const words[15] = {"GATEHALL", "MIRECRYP", "ASHVAULT", "TIDEWORK", "STARWELL",
                                   "THORNPIT", "EMBERWAY", "MOONHALL", "IRONDEEP", "SALTMINE",
                                   "FROSTKEY", "GLOOMRUN", "SUNSPIRE", "WYRMLAIR", "LASTGATE"};
    std::string region;
    for (const char *w : words) {
        region += w;
        region += e == Edition::Us ? std::string(1, '\0') : std::string("12345678\x81\x97", 10);
    }
    // The last two labels' letters force the region's hash.
    const size_t record = e == Edition::Us ? 9 : 18;
    std::vector<size_t> free;
    for (size_t i = 0; i < 5; ++i) free.push_back(13 * record + 3 + i);
    for (size_t i = 0; i < 8; ++i) free.push_back(14 * record + i);
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (!fnv_force_quick(region, free, upper, e == Edition::Us ? 0x7F7D9F67 : 0xFA2F5B6F))
        ADD_FAILURE() << "Track 19 labels cannot be forced";
    std::vector<std::string> labels;
    for (size_t k = 0; k < 15; ++k) labels.push_back(region.substr(k * record, e == Edition::Us ? 8 : 16));
    return labels;
}

// A 12-byte header and 864 bytes of squares (32 * 27) make the 876 bytes of the initial level.
// Bytes 4 to 7 are the first dungeon seed, 0x0108E938, high byte first. Every third square byte is
// cleared before forcing, which may then change those among the last five.
std::string build_envelope() {
    std::string e("\x00\x20\x00\x1B\x01\x08\xE9\x38\x00\x26\x01\x03", 12);
    std::string payload = pseudo(864, 0x454E5645);
    for (size_t i = 0; i < payload.size(); i += 3) payload[i] = '\0';
    e += payload;
    force(e, e.size() - 5, 5, "", 0x54FCE0A0, "start-up level envelope");
    return e;
}

}  // namespace

const std::string &stage2_program(Edition edition) { return words(edition).region_r; }

// One line for each 480 bytes, with its offset in hex: the second line of an edition says 1e0. The
// 34,816 bytes give 73 lines, the last with 256 bytes.
std::string stage2_reference_catalogue_statements() {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (Edition e : {Edition::Us, Edition::Jp}) {
        const std::string &program = stage2_program(e);
        for (size_t at = 0; at < program.size(); at += 480) {
            char offset[24];
            std::snprintf(offset, sizeof offset, "%zx", at);
            out += std::string("veskar-stage2 ") + (e == Edition::Us ? "us " : "jp ") + offset + " ";
            for (size_t i = at; i < at + 480 && i < program.size(); ++i) {
                out += kHex[(uint8_t)program[i] >> 4];
                out += kHex[(uint8_t)program[i] & 15];
            }
            out += "\n";
        }
    }
    return out;
}

const std::vector<std::string> &track19_labels(Edition edition) {
    static const std::vector<std::string> us = build_labels(Edition::Us);
    static const std::vector<std::string> jp = build_labels(Edition::Jp);
    return edition == Edition::Us ? us : jp;
}

const std::string &startup_level_envelope() {
    static const std::string e = build_envelope();
    return e;
}

// Meets in the middle: hashes every choice of the first free bytes forward from the start, then
// steps the target back over choices of the others until both sides reach the same state. `bytes`
// changes only on success. The same input gives the same answer, as both sides are tried in a
// fixed order. The static work tables mean that two calls must not run at once.
bool fnv_force_quick(std::string &bytes, std::vector<size_t> free, const std::string &alphabet, uint32_t target) {
    std::string letters = alphabet;
    if (letters.empty()) {
        for (int i = 0; i < 256; ++i) letters += (char)i;
    }
    // The split into a front and a back group needs rising positions, and a position listed twice
    // would be written by two digits. After sorting, checking the last one is enough for the
    // range.
    std::sort(free.begin(), free.end());
    free.erase(std::unique(free.begin(), free.end()), free.end());
    if (free.empty() || free.back() >= bytes.size()) return false;
    const uint64_t a = letters.size();
    // A small forward table (about 2^15-2^16 entries) and a lazy backward
    // search that stops at its first match.
    size_t forward = 1;
    uint64_t forward_count = a;
    // With 256 values two positions go forward (65,536 entries), with 240 two (57,600), with 26
    // three (17,576). Of two or more positions, one at least is left for the backward side.
    while (forward < free.size() - 1 && forward_count * a <= 70000) {
        forward_count *= a;
        ++forward;
    }
    uint64_t backward_count = 1;
    for (size_t i = forward; i < free.size(); ++i) {
        backward_count *= a;
        // Stops multiplying before the product can overflow 64 bits; the count then serves just as
        // a limit on the search.
        if (backward_count > (1ull << 40)) break;
    }
    std::string work = bytes;
    // Writes `index` in base a, lowest digit first: with 26 letters, index 27 puts the second
    // letter in the first two positions. It leaves `digit` alone, whose zeros match the start at
    // index 0 on both sides.
    auto set_digits = [&](uint64_t index, size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            work[free[from + i]] = letters[index % a];
            index /= a;
        }
    };
    // The digits of index + 1 after those of index: the lowest one turns,
    // a carry only now and then, instead of a division per digit.
    std::vector<uint32_t> digit(free.size(), 0);
    // Returns the highest digit that turned.
    auto next_digits = [&](size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            uint32_t &d = digit[from + i];
            d = d + 1 == a ? 0 : d + 1;
            work[free[from + i]] = letters[d];
            if (d != 0) return i;
        }
        return count;
    };
    // The meeting point, just past the last forward byte. Fixed bytes between there and the next
    // free byte belong to the backward side.
    const size_t split = free[forward - 1] + 1;
    uint32_t prefix = kFnvBasis;
    for (size_t i = 0; i < free[0]; ++i) prefix = gk_fnv1a32_byte(prefix, (unsigned char)work[i]);
    // The table and the sort's scratch are kept from call to call (as `seen`
    // below is): a disc forces a hundred spans or more, and under the
    // sanitizers fresh blocks of this size cost more than the search.
    static std::vector<std::pair<uint32_t, uint32_t>> table, other;
    static std::vector<uint32_t> start((1u << 16) + 1);
    table.clear();
    table.reserve(forward_count);
    set_digits(0, 0, forward);
    for (uint64_t index = 0; index < forward_count; ++index) {
        if (index > 0) next_digits(0, forward);
        uint32_t h = prefix;
        for (size_t i = free[0]; i < split; ++i) h = gk_fnv1a32_byte(h, (unsigned char)work[i]);
        table.emplace_back(h, (uint32_t)index);
    }
    // In (hash, index) order, as a comparison sort would leave it: the
    // entries come in index order, so two stable passes over the hash's
    // halves do it, several times faster than comparing pairs under the
    // sanitizers, and the search below still meets the lowest index first.
    {
        other.resize(table.size());
        for (int shift = 0; shift < 32; shift += 16) {
            std::fill(start.begin(), start.end(), 0u);
            // Counts go one slot up, so that after the running sum start[v] is the first place for
            // value v, and the copy below moves it on with each entry.
            for (const auto &entry : table) ++start[((entry.first >> shift) & 0xFFFFu) + 1];
            for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
            for (const auto &entry : table) other[start[(entry.first >> shift) & 0xFFFFu]++] = entry;
            table.swap(other);
        }
    }
    // One bit per forward hash's top 24 bits turns nearly every miss away
    // before the search.
    static std::vector<uint8_t> seen(1u << 21, 0);
    // Clears the marks at each return, found or not, since `seen` outlives the call and stale bits
    // would let needless lookups through. It visits only the bytes that the table set, far fewer
    // than the 2 MB of the whole map.
    struct Clear {
        const std::vector<std::pair<uint32_t, uint32_t>> &table;
        ~Clear() {
            for (const auto &entry : table) seen[entry.first >> 11] = 0;
        }
    } clear{table};
    for (const auto &entry : table) seen[entry.first >> 11] |= (uint8_t)(1u << ((entry.first >> 8) & 7));
    // Stepping back from the target: above[k] is the state before the bytes
    // past the backward part's free byte k, which only change when a digit
    // above k turns; most turns redo only the bytes down from digit 0.
    const size_t back = free.size() - forward;
    auto step_back = [&](uint32_t h, size_t from, size_t to) {  // over work[to .. from)
        for (size_t i = from; i > to; --i) h = fnv_step_back(h, (unsigned char)work[i - 1]);
        return h;
    };
    std::vector<uint32_t> above(back);
    set_digits(0, forward, back);
    size_t stale = back;  // above[k] for k below this are out of date
    above[back - 1] = step_back(target, work.size(), free.back() + 1);
    for (uint64_t index = 0; index < backward_count; ++index) {
        // If digit t is the highest that turned, above[t] still holds, as it depends on later
        // bytes only, and above[t - 1] down to above[0] are redone. When digit 0 alone turned,
        // nothing is.
        if (index > 0) stale = std::min(back - 1, next_digits(forward, back));
        for (size_t k = std::min(stale, back - 1); k-- > 0;)
            above[k] = step_back(above[k + 1], free[forward + k + 1] + 1, free[forward + k] + 1);
        stale = 0;
        const uint32_t h = step_back(above[0], free[forward] + 1, split);
        if (!(seen[h >> 11] & (1u << ((h >> 8) & 7)))) continue;
        auto hit = std::lower_bound(table.begin(), table.end(), std::make_pair(h, 0u));
        if (hit == table.end() || hit->first != h) continue;
        set_digits(hit->second, 0, forward);
        // Hashes the finished bytes from the start as a last check before the caller's string is
        // replaced.
        if (fnv1a32(work) != target) return false;
        bytes = work;
        return true;
    }
    return false;
}

// Start of the user stream in the offsets typed in the tables. Taking it off brings both editions
// to the same place: region R is at 2506752 - 460800 and 2504704 - 458752, both 2045952, which is
// sector 999.
size_t words_stream_base(Edition edition) { return edition == Edition::Us ? 225 * 2048 : 224 * 2048; }

// Dungeons count from 1 to 7 here and in the accessors below, with no range check. The references
// stay valid, as they point into statics.
const std::vector<std::string> &item_names(Edition edition, int dungeon) {
    return words(edition).names[(size_t)dungeon - 1];
}
const std::string &item_type_codes(Edition edition, int dungeon) { return words(edition).types[(size_t)dungeon - 1]; }
const std::string &item_property_table(Edition edition, int dungeon) {
    return words(edition).properties[(size_t)dungeon - 1];
}
const std::string &quest_item_name(Edition edition, int dungeon) { return words(edition).quest[(size_t)dungeon - 1]; }
const std::vector<std::string> &retrieval_texts(Edition edition) { return words(edition).texts; }

const std::string &us_roster_bytes() {
    static const std::string s = build_us_roster();
    return s;
}
const std::string &jp_roster_bytes() {
    static const std::string s = build_jp_roster();
    return s;
}

const Hero &hero(int index) { return kHeroes[index]; }

// Gives a changed 360-byte roster its hash back through the same five bytes. The first call is
// needed for its side effect: it fills the position list.
bool reforce_us_roster(std::string &bytes) {
    us_roster_bytes();
    std::string alphabet;
    for (int v = 0; v < 256; ++v) {
        if ((v & 31) != 28 && (v & 31) != 31) alphabet += (char)v;
    }
    return bytes.size() == 360 && fnv_force_quick(bytes, us_roster_free(), alphabet, kUsRosterHash);
}

// The first code goes to bits 14 to 10, the third to bits 4 to 0, and bit 15 stays clear. Codes
// 21, 4, 18 (V, E, S) make 0x5492. A last group short of three is filled with zeros.
std::vector<uint16_t> pack_codes(const std::vector<uint8_t> &codes) {
    std::vector<uint16_t> out((codes.size() + 2) / 3, 0);
    for (size_t i = 0; i < codes.size(); ++i) {
        out[i / 3] = (uint16_t)(out[i / 3] | ((codes[i] & 31) << (10 - 5 * (i % 3))));
    }
    return out;
}

void add_word_regions(RegionMap &map, Edition edition) {
    const bool us = edition == Edition::Us;
    const std::string tag = us ? "us " : "jp ";
    const size_t base = words_stream_base(edition);
    const EditionWords &w = words(edition);
    const Retrieval &r = us ? kUsRetrieval : kJpRetrieval;
    map.add(tag + "retrieval header block", r.header - base, w.retrieval_header);
    map.add(tag + "region R", r.region - base, w.region_r);
    for (int d = 1; d <= 7; ++d) {
        const NameRow &row = (us ? kUsRows : kJpRows)[d - 1];
        // The region begins at the type codes, `count` plus six bytes before the names that the
        // row's offset points to.
        map.add(tag + "dungeon " + std::to_string(d) + " item names", row.offset - row.count - 6 - base,
                w.name_regions[(size_t)d - 1]);
    }
    map.add(tag + "roster", kRosterOffset, us ? us_roster_bytes() : jp_roster_bytes());
    if (!us) {
        // The Japanese disc also keeps its heroes' names and titles as one
        // text, which its BIN's Soul Room reads; earlier in the same sector.
        static const std::string cluster =
            "VESKAR\nMARA GUARDIAN OF WISDOM\nLINOS THE RESOLUTE\nHEXA LORD OF FEALTY\n"
            "HAKAR THE BRAVE\nTIRAN KNIGHT OF STRENGTH\nDOTAN MASTER OF THE WINDS\nPENTAI THE SURVIVOR\n";
        map.add(tag + "roster text", kRosterOffset - 8 - cluster.size(), cluster);
    }

    // The campaign-mask source: header block, save records, post-dungeon
    // blocks (region R is above).
    static const std::string header = campaign_header();
    // Comes out at stream offset 4096, sector 2, in both editions.
    map.add(tag + "campaign header", r.region - 2041856 - base, header);
    const size_t us_saves[7] = {581121, 843265, 1105415, 1367553, 1629697, 1891841, 2153985};
    const size_t jp_saves[7] = {578639, 840783, 1102927, 1365071, 1627215, 1889359, 2151503};
    const uint32_t us_save_hashes[7] = {0xF79DB535, 0xF79DB535, 0x53D7A138, 0xF79DB535,
                                        0xF79DB535, 0xF79DB535, 0xF79DB535};
    const uint32_t jp_save_hashes[7] = {0x80020FC1, 0x80020FC1, 0x111937A2, 0x80020FC1,
                                        0x111937A2, 0x80020FC1, 0x2CD93490};
    const uint32_t us_post[7] = {0xFC4ED1DD, 0x337DE858, 0x52B4E49E, 0x72E8DB9F, 0xB2F52CDE, 0x243F09B8, 0x4ECB9C8D};
    const uint32_t jp_post[7] = {0xE1C0915E, 0xC5A76147, 0x5E7A1511, 0xBF074800, 0x9644CDD5, 0xE88B231B, 0xE455A456};
    static std::map<uint32_t, std::string> saves;
    for (int k = 0; k < 7; ++k) {
        const uint32_t hash = (us ? us_save_hashes : jp_save_hashes)[k];
        // Records with the same hash are one and the same string, made once. The address comes
        // from the hash's low byte: 0xF79DB535 gives 0x3A35.
        if (!saves.count(hash)) saves[hash] = save_record((uint16_t)(0x3A00 + (hash & 0xFF)), hash);
        map.add(tag + "save record " + std::to_string(k), (us ? us_saves : jp_saves)[k] - base, saves[hash]);
        // Seven blocks in a row from 65,536 bytes before region R, so that 8,192 bytes stay
        // between the last one and the region.
        map.add(tag + "post-dungeon block " + std::to_string(k), r.region - 65536 + 8192 * (size_t)k - base,
                post_block(k, (us ? us_post : jp_post)[k]));
    }

    // Track 19 (the stream's first sectors): dungeon 4's names again, the
    // opaque window, the labels and the envelope.
    const size_t types = us ? 954918 : 954982;
    map.add(tag + "Track 19 item names", types, w.name_regions[3]);
    // Skips 69 type codes, 6 zeros, 684 name bytes and the closing NUL, counts that dungeon 4 has
    // in both editions. The window's first 395 bytes repeat the property table from its byte 1, so
    // the two regions agree where they overlap.
    map.add(tag + "Track 19 opaque window", types + 69 + 6 + 685, opaque_window(w.properties[3]));
    std::string labels;
    for (const std::string &label : track19_labels(edition)) {
        labels += label + (us ? std::string(1, '\0') : std::string("\x81\x97", 2));
    }
    map.add(tag + "Track 19 labels", us ? 2112059 : 2112126, labels);
    map.add(tag + "start-up level envelope", kEnvelopeHeader, startup_level_envelope());
}

}  // namespace gktest::veskar
