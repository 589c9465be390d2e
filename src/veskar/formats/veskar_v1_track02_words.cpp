/*
 * Extracts item names, retrieval texts and hero rosters from fixed offsets in a caller's image,
 * and holds small tables of item ids and ornaments. The name and retrieval decoders compare FNV-1a
 * hashes of the source bytes with constants before they parse; the roster readers first match the
 * MD5 text and obtain a media proof. These four clear their output at the start and again if
 * parsing fails, so a caller gets a whole result or zeros. The 5-bit text decoder works apart from
 * them, on words the caller supplies. No state is kept between calls; the quest name lookup needs
 * a source that the item name decoder has filled.
 */
#include "veskar/formats/veskar_v1_track02_words.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;
// Layout 3 holds the layout 2 data this many bytes earlier, which is 225 × 2048. It is subtracted
// from the name offsets at run time, while kCloneCdRetrieval has it already worked in.
constexpr uint64_t kCloneCdShift = 460800;

// Reads n bytes without a bounds check, so the range must have been tested with inside() or lie in
// one that was.
uint32_t fnv(const uint8_t *bytes, uint64_t n) { return gk_fnv1a32_update(kFnvBasis, bytes, n); }

// n bytes at offset lie inside a stream of length.
bool inside(uint64_t offset, uint64_t n, uint64_t length) { return offset <= length && n <= length - offset; }

// ------------------------------------------------------------ tables

constexpr VeskarV1ItemIdMapEntry kItemIdMap[5] = {
    {50, 110, "Shield Defiant (Shield of Lyte)"},
    {56, 127, "Gold Coin"},
    {85, 176, "Iron Key"},
    {86, 184, "Gold Key"},
    {87, 190, "Ra Key"},
};

// In the wall lists the first number is the entry's place in its list. The second goes with the
// name across levels: "Lever Down" is 45 on both levels 1 and 2.
constexpr VeskarV1Ornament kAkutubaLevel0[] = {{0, 43, "Mirror"}};
constexpr VeskarV1Ornament kAkutubaLevel1[] = {
    {0, 5, "Iron Lock"},          {1, 45, "Lever Down"},          {2, 44, "Lever Up"},
    {3, 1, "Alcove"},             {4, 49, "Brick"},               {5, 26, "Gold Lock"},
    {6, 54, "Brick Pushed"},      {7, 53, "Red Button Pushed"},   {8, 47, "Red Button"},
    {9, 55, "Hidden Switch Pushed"}, {10, 50, "Hidden Switch"},   {11, 2, "Vi Altar"},
    {12, 38, "Torch Holder Empty"}, {13, 46, "Torch Holder Full"},
};
constexpr VeskarV1Ornament kAkutubaLevel2[] = {
    {0, 17, "Coin Slot"},          {1, 45, "Lever Down"},        {2, 44, "Lever Up"},
    {3, 2, "Vi Altar"},            {4, 53, "Red Button Pushed"}, {5, 47, "Red Button"},
    {6, 38, "Torch Holder Empty"}, {7, 46, "Torch Holder Full"}, {8, 37, "Demon Face"},
    {9, 41, "Spell Holes"},        {10, 7, "Small Switch"},      {11, 54, "Brick Pushed"},
    {12, 49, "Brick"},             {13, 16, "Cyan Button"},
};
constexpr VeskarV1Ornament kAkutubaLevel3[] = {
    {0, 1, "Alcove"}, {1, 2, "Vi Altar"}, {2, 35, "Fountain"}, {3, 7, "Small Switch"}, {4, 30, "Ra Lock"},
    {5, 5, "Iron Lock"},
};
// Floor numbers are separate from wall numbers: 5 is "Fire Pot" here but "Iron Lock" on a wall.
constexpr VeskarV1Ornament kFloorPotAndPad[] = {{0, 5, "Fire Pot"}, {1, 1, "Square Pad"}};
constexpr VeskarV1Ornament kFloorPad[] = {{0, 1, "Square Pad"}};

// Describes one dungeon's data, which lies in this order: count prefix bytes, 6 bytes that are not
// read, names_bytes of names, then the properties. For the first US row the prefix starts at
// 627991 - 80 - 6 = 627905 and the properties at 627991 + 782 = 628773.
struct NameRow {
    uint64_t names_offset;
    uint64_t count;
    uint64_t names_bytes;
    uint32_t names_hash;
    uint32_t prefix_hash;
    uint32_t property_hash;
};

constexpr NameRow kUsNameRows[7] = {
    {627991, 80, 782, 0xDA9C2C2Au, 0xF6A52F0Au, 0xB97787EFu},   {891698, 65, 659, 0xBA87D012u, 0x18598643u, 0xB97787EFu},
    {1155627, 69, 681, 0xA0532734u, 0xB9D60AE1u, 0xB97787EFu}, {1415793, 69, 684, 0x7DD92F3Fu, 0x21533BB5u, 0xB97787EFu},
    {1680279, 67, 695, 0x7D653B8Au, 0x2E80B74Au, 0xB97787EFu}, {1939255, 63, 616, 0x2A875409u, 0x47C0F5D8u, 0xB97787EFu},
    {2203790, 66, 671, 0x4C218D40u, 0x17209737u, 0xB97787EFu},
};
// Each row has the same count as its US counterpart, which lets one kQuestItemIndex serve both
// editions.
constexpr NameRow kJpNameRows[7] = {
    {626039, 80, 811, 0x586B1DDDu, 0xAD48A7C7u, 0xB97787EFu},  {889738, 65, 652, 0x810C3CCCu, 0x0F10E982u, 0x6C4D1386u},
    {1153687, 69, 694, 0xE8D0C9AFu, 0xDA37B625u, 0xB97787EFu}, {1413809, 69, 684, 0xBC7C9658u, 0xF9C3EABBu, 0xB97787EFu},
    {1678331, 67, 694, 0x7F1BD484u, 0x4D8A2FF9u, 0xB97787EFu}, {1937279, 63, 602, 0xDA4399B5u, 0x78E10802u, 0xB97787EFu},
    {2201742, 66, 645, 0x9855519Au, 0xA8136977u, 0xB97787EFu},
};
// Indexed by dungeon - 1. Each value is below the count in that dungeon's name row, for example 63
// of 65 in the second.
constexpr uint32_t kQuestItemIndex[7] = {41, 63, 45, 43, 44, 43, 7};

// Offsets are into the stream, except that part_offsets count from region_offset and text_position
// counts from header_offset. kept_word is passed on to the result without being compared with the
// stream.
struct RetrievalDescriptor {
    uint16_t kept_word;
    uint64_t header_offset;
    uint32_t header_hash;
    uint64_t text_offset, text_length;
    uint32_t text_hash;
    uint64_t region_offset;
    uint32_t region_hash;
    uint64_t part_offsets[4];
    uint32_t part_hashes[4];
    uint16_t text_position;
};

constexpr uint64_t kRegionLength = 34816;
constexpr uint64_t kPartLengths[4] = {259, 33, 314, 35};
constexpr RetrievalDescriptor kUsRetrieval = {1037,
                                              2584576,
                                              0xEEB43E74u,
                                              2584893,
                                              331,
                                              0x4777D500u,
                                              2506752,
                                              0x113C8278u,
                                              {10314, 1619, 5807, 4562},
                                              {0x815CBCE4u, 0xCAFB5D7Fu, 0x46CD7F6Cu, 0x5813B731u},
                                              317};
constexpr RetrievalDescriptor kJpRetrieval = {1036,
                                              2582528,
                                              0x851C05B3u,
                                              2582893,
                                              364,
                                              0xCB874921u,
                                              2504704,
                                              0x834BEDE1u,
                                              {10314, 1619, 5929, 4617},
                                              {0x7700654Cu, 0xF7F547CCu, 0xC8086D7Bu, 0x69E37389u},
                                              365};
// These are the US hashes and lengths with the three stream offsets lowered by kCloneCdShift, for
// example 2584576 - 460800 = 2123776. A change to the US entry has to be repeated here.
constexpr RetrievalDescriptor kCloneCdRetrieval = {1037,
                                                   2123776,
                                                   0xEEB43E74u,
                                                   2124093,
                                                   331,
                                                   0x4777D500u,
                                                   2045952,
                                                   0x113C8278u,
                                                   {10314, 1619, 5807, 4562},
                                                   {0x815CBCE4u, 0xCAFB5D7Fu, 0x46CD7F6Cu, 0x5813B731u},
                                                   317};

// The order matters: both roster readers demand that entry i carries name i.
constexpr const char *kRosterNames[8] = {"VESKAR", "MARA", "LINOS", "HEXA", "HAKAR", "TIRAN", "DOTAN", "PENTAI"};

constexpr uint64_t kJpRosterRaw = 736664;
constexpr uint64_t kJpRosterIso = 182744;
constexpr uint64_t kJpRosterIsoLimit = 738528;  // counted as in the raw BIN: the end of its sector
constexpr uint64_t kUsRosterLength = 360;
constexpr uint32_t kUsRosterHash = 0x39D95C9Eu;

}  // namespace

// ------------------------------------------------------------ id and ornament tables

int veskar_v1_track02_translate_item_id(int id) {
    // An id that is not listed comes back unchanged: 50 gives 110, but 51 gives 51. No translated
    // id is itself a source id, so translating twice does no harm.
    for (const VeskarV1ItemIdMapEntry &e : kItemIdMap) {
        if (e.source_id == id) return e.translated_id;
    }
    return id;
}

// The 5 here and in the accessor below is the size of kItemIdMap, written out by hand; all three
// must change together.
int veskar_v1_track02_item_id_map_count(void) { return 5; }

const VeskarV1ItemIdMapEntry *veskar_v1_track02_item_id_map(int index) {
    return index >= 0 && index < 5 ? &kItemIdMap[index] : nullptr;
}

const VeskarV1Ornament *veskar_v1_track02_akutuba_wall_ornaments(int level, int *count) {
    const VeskarV1Ornament *list = nullptr;
    int n = 0;
    // The lengths are literals, so adding an ornament to a list means raising its n here as well.
    // An unknown level gives a null list and a count of 0.
    switch (level) {
    case 0: list = kAkutubaLevel0, n = 1; break;
    case 1: list = kAkutubaLevel1, n = 14; break;
    case 2: list = kAkutubaLevel2, n = 14; break;
    case 3: list = kAkutubaLevel3, n = 6; break;
    default: break;
    }
    if (count) *count = n;
    return list;
}

int veskar_v1_track02_akutuba_wall_ornament_count(int level) {
    int n = 0;
    veskar_v1_track02_akutuba_wall_ornaments(level, &n);
    return n;
}

const VeskarV1Ornament *veskar_v1_track02_floor_ornaments(int dungeon_index, int level, int *count) {
    if (count) *count = 0;
    if (level == 0) return nullptr;
    // This one floor has the pot as well as the pad. Every other nonzero level gets the single
    // pad, whatever the dungeon index.
    if (dungeon_index == 6 && level == 2) {
        if (count) *count = 2;
        return kFloorPotAndPad;
    }
    if (count) *count = 1;
    return kFloorPad;
}

// ------------------------------------------------------------ item names

int veskar_v1_track02_decode_item_name_source(const uint8_t *stream, uint64_t length, int layout, int dungeon,
                                              VeskarV1Track02ItemNameSource *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The range check must come before the rows are indexed with dungeon - 1.
    if (!stream || dungeon < 1 || dungeon > 7) return 0;
    const NameRow *row = nullptr;
    uint64_t shift = 0;
    if (layout == 1) {
        row = &kJpNameRows[dungeon - 1];
    } else if (layout == 2 || layout == 3) {
        row = &kUsNameRows[dungeon - 1];
        if (layout == 3) shift = kCloneCdShift;
    } else {
        return 0;
    }
    const uint64_t n = row->count;
    // For layout 3, dungeon 1, this gives 627991 - 460800 = 167191.
    const uint64_t names = row->names_offset - shift;
    // names must be at least n + 6, or the subtraction that finds the prefix would wrap round. The
    // cap on n keeps the copy loop within out->names.
    if (n > VESKAR_ITEM_NAMES_MAX || names < n + 6 || names >= length) return 0;
    if (!inside(names, row->names_bytes, length)) return 0;
    const uint64_t prefix = names - n - 6;
    const uint64_t property = names + row->names_bytes;
    if (fnv(stream + prefix, n) != row->prefix_hash) return 0;
    if (fnv(stream + names, row->names_bytes) != row->names_hash) return 0;
    if (!inside(property, VESKAR_ITEM_PROPERTY_BYTES, length)) return 0;
    if (fnv(stream + property, VESKAR_ITEM_PROPERTY_BYTES) != row->property_hash) return 0;

    // Names are split at zero bytes. The scan may run onto the byte at property, because the zero
    // that ends the last name is the first property byte; the property range checked above keeps
    // that read within the stream.
    uint64_t p = names;
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t end = p;
        while (end <= property && stream[end] != 0) ++end;
        if (end > property) break;
        const uint64_t len = end - p;
        // A name that would leave no room for its closing zero fails the whole decode instead of
        // being cut. The zero itself comes from the memset at the start.
        if (len >= VESKAR_ITEM_NAME_SLOT) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        std::memcpy(out->names[i], stream + p, len);
        out->name_lengths[i] = (uint8_t)len;
        p = end + 1;
    }
    // The names must use up their block exactly. For US dungeon 1 the last zero sits at 628773, so
    // p has to finish at 628774.
    if (p != property + 1) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->valid = 1;
    // Layouts 2 and 3 both count as edition 2; the layout itself is not stored.
    out->edition = layout == 1 ? 1 : 2;
    out->dungeon = (uint32_t)dungeon;
    out->count = n;
    out->names_offset = names;
    out->names_bytes = row->names_bytes;
    out->names_hash = row->names_hash;
    out->prefix_offset = prefix;
    out->prefix_hash = row->prefix_hash;
    std::memcpy(out->prefix, stream + prefix, n);
    out->property_offset = property;
    out->property_hash = row->property_hash;
    std::memcpy(out->properties, stream + property, VESKAR_ITEM_PROPERTY_BYTES);
    // The quest name lookup refuses a source unless complete is 1 and override_flag is 0.
    out->complete = 1;
    out->override_flag = 0;
    return 1;
}

// Hands out a pointer into source, not a copy, so the bytes last only as long as source does and
// change if it is decoded into again. On failure both outputs, where given, are null and 0.
int veskar_v1_track02_quest_item_name_raw(const VeskarV1Track02ItemNameSource *source, const char **bytes,
                                          uint64_t *length) {
    if (bytes) *bytes = nullptr;
    if (length) *length = 0;
    if (!source || !bytes || !length) return 0;
    // A source zeroed by a failed decode has valid 0 and is stopped here.
    if (source->valid != 1 || (source->edition != 1 && source->edition != 2)) return 0;
    if (source->dungeon < 1 || source->dungeon > 7 || source->complete != 1 || source->override_flag) return 0;
    const uint32_t index = kQuestItemIndex[source->dungeon - 1];
    // An empty name counts as a failure, so success means at least one byte.
    if (index >= source->count || source->name_lengths[index] == 0) return 0;
    *bytes = source->names[index];
    *length = source->name_lengths[index];
    return 1;
}

// ------------------------------------------------------------ retrieval texts

int veskar_v1_track02_decode_retrieval_text_source(const uint8_t *stream, uint64_t length, int layout,
                                                   VeskarV1Track02RetrievalTexts *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!stream) return 0;
    const RetrievalDescriptor *d = layout == 1   ? &kJpRetrieval
                                   : layout == 2 ? &kUsRetrieval
                                   : layout == 3 ? &kCloneCdRetrieval
                                                 : nullptr;
    if (!d) return 0;
    // The bounds test stands first in each of these conditions, so the hash is not computed over a
    // range that runs past the stream.
    if (!inside(d->header_offset, 2048, length) || fnv(stream + d->header_offset, 2048) != d->header_hash) return 0;
    if (!inside(d->text_offset, d->text_length, length) || fnv(stream + d->text_offset, d->text_length) != d->text_hash)
        return 0;
    if (!inside(d->region_offset, kRegionLength, length) ||
        fnv(stream + d->region_offset, kRegionLength) != d->region_hash)
        return 0;
    // The parts need no bounds test of their own: the furthest one ends at 10314 + 259 = 10573,
    // well inside the 34816-byte region just checked.
    for (int i = 0; i < 4; ++i) {
        if (fnv(stream + d->region_offset + d->part_offsets[i], kPartLengths[i]) != d->part_hashes[i]) return 0;
    }
    const uint8_t *h = stream + d->header_offset;
    // Each value read here equals the place of a later read: the bytes at 4 give 22, those at 22
    // give 202, and the 10 at 202 leads to 212, where text_position is read next.
    if (h[4] != 0x16 || h[5] != 0 || h[22] != 0xCA || h[23] != 0 || h[202] != 0x0A) return 0;
    // Ties the position found in the header to the fixed offset: for the US layout 2584576 + 317 =
    // 2584893.
    if (gk_le16(h + 212) != d->text_position || d->header_offset + d->text_position != d->text_offset) return 0;

    const bool japanese = layout == 1;
    const uint64_t end = d->text_offset + d->text_length;
    uint64_t p = d->text_offset;
    // A text with a wrong start, no end or a bad length breaks out of the loop. valid is then
    // still 0, and the check after the loop clears the texts already copied.
    for (int t = 0; t < VESKAR_RETRIEVAL_TEXTS; ++t) {
        uint64_t len = 0;
        if (japanese) {
            // A Japanese text runs from the pair 81 96 to the pair 81 97, and both pairs are kept
            // in its length. The scan moves two bytes at a time, so the second byte of one pair
            // and the first of the next are not mistaken for the end mark.
            if (p + 2 > end || stream[p] != 0x81 || stream[p + 1] != 0x96) break;
            uint64_t q = p + 2;
            while (q + 1 < end && !(stream[q] == 0x81 && stream[q + 1] == 0x97)) q += 2;
            if (q + 1 >= end) break;
            len = q + 2 - p;
            if (len < 1 || len > 95) break;
            std::memcpy(out->texts[t], stream + p, len);
            out->text_lengths[t] = (uint8_t)len;
            p += len;
        } else {
            // The other layouts start a text with 05 03 and end it with a zero byte. The zero is
            // left out of the length but stepped over, so the next text starts right after it.
            if (p + 2 > end || stream[p] != 0x05 || stream[p + 1] != 0x03) break;
            uint64_t q = p;
            while (q < end && stream[q] != 0) ++q;
            if (q >= end) break;
            len = q - p;
            if (len < 1 || len > 95) break;
            std::memcpy(out->texts[t], stream + p, len);
            out->text_lengths[t] = (uint8_t)len;
            p = q + 1;
        }
        // valid is set in this one place, and only if the last text ends exactly where the block
        // does. For the US layout that is 2584893 + 331 = 2585224.
        if (t == VESKAR_RETRIEVAL_TEXTS - 1 && p == end) {
            out->valid = 1;
        }
    }
    if (out->valid != 1) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->edition = japanese ? 1 : 2;
    out->kept_word = d->kept_word;
    out->header_offset = d->header_offset;
    out->header_length = 2048;
    out->header_hash = d->header_hash;
    out->text_offset = d->text_offset;
    out->text_length = d->text_length;
    out->text_hash = d->text_hash;
    out->region_offset = d->region_offset;
    out->region_hash = d->region_hash;
    for (int i = 0; i < 4; ++i) {
        // The result holds stream offsets, not region offsets: the first US part becomes 2506752 +
        // 10314 = 2517066.
        out->part_offsets[i] = d->region_offset + d->part_offsets[i];
        out->part_hashes[i] = d->part_hashes[i];
    }
    out->byte_two = 2;
    // Repeats the value that the test on header bytes 22 and 23 has already required.
    out->header_word22 = 202;
    out->text_position = d->text_position;
    out->one_a = 1;
    out->one_b = 1;
    out->zero = 0;
    return 1;
}

// ------------------------------------------------------------ 5-bit text

int veskar_v1_track02_text_decode(const uint16_t *words, uint64_t count, VeskarV1Track02TextTable *out) {
    // This decoder returns 0 for success and -1 for a missing argument, unlike the 1 and 0 of the
    // others here.
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!words) return -1;
    // Indexed by code: 0-25 are letters, 26 a space, 27 and 28 the braces, 29 a line break and 30
    // a full stop. Code 31 ends a string and is handled before the lookup.
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz {}\n.";
    uint32_t current_length = 0;
    for (uint64_t w = 0; w < count && out->string_count < VESKAR_TEXT_STRINGS_MAX; ++w) {
        const uint16_t word = words[w];
        // Three codes are packed from the high end, and the top bit is ignored. Word 0x1C8B splits
        // into 7, 4 and 11, which spell "hel".
        const uint8_t codes[3] = {(uint8_t)((word >> 10) & 31), (uint8_t)((word >> 5) & 31), (uint8_t)(word & 31)};
        bool ended = false;
        for (uint8_t pos = 0; pos < 3; ++pos) {
            const uint8_t code = codes[pos];
            // Codes and tokens are stored before the padding test, so they also cover the codes
            // after an end code. When their arrays are full, recording stops but the strings go
            // on.
            if (out->code_count < VESKAR_TEXT_CODES_MAX) out->codes[out->code_count++] = code;
            if (out->token_count < VESKAR_TEXT_CODES_MAX) {
                VeskarV1Track02TextToken &t = out->tokens[out->token_count++];
                t.code = code;
                t.word_index = (uint16_t)w;
                t.position = pos;
                t.kind = code == 31 ? 2u : (code == 27 || code == 28) ? 1u : 0u;
            }
            // The rest of a word after its end code is padding.
            if (ended || out->string_count >= VESKAR_TEXT_STRINGS_MAX) continue;
            if (code == 31) {
                // current_length stops at the slot size minus 1, so this zero still fits when a
                // string has been cut.
                out->strings[out->string_count][current_length] = '\0';
                ++out->string_count;
                current_length = 0;
                ended = true;
                continue;
            }
            if (code == 27 || code == 28) {
                ++out->brace_count;
                out->brace_flag = 1;
            }
            // Characters beyond the slot are dropped without an error, and the string goes on to
            // its end code.
            if (current_length < VESKAR_TEXT_STRING_SLOT - 1) {
                out->strings[out->string_count][current_length++] = kChars[code];
            }
        }
    }
    // A string whose end code did not arrive keeps its characters in the next slot but is not
    // counted in string_count.
    return 0;
}

// ------------------------------------------------------------ rosters

const char *veskar_v1_track02_roster_name(int index) { return index >= 0 && index < 8 ? kRosterNames[index] : ""; }

namespace veskar_v1_jp_roster {

// Reads up to a 0x0A byte and returns 1 if the line fits. capacity includes the closing zero, so 2
// admits one character or an empty line. A line that is too long is skipped and gives an empty
// text and 0; without a line end the position does not move.
int read_line(const uint8_t *buffer, uint64_t length, uint64_t *position, char *text, size_t capacity) {
    if (!buffer || !position || !text || capacity == 0) return 0;
    text[0] = '\0';
    uint64_t p = *position;
    while (p < length && buffer[p] != 0x0A) ++p;
    if (p >= length) return 0;
    const uint64_t len = p - *position;
    const int fits = len < capacity;
    if (fits) {
        std::memcpy(text, buffer + *position, len);
        text[len] = '\0';
    }
    *position = p + 1;
    return fits;
}

// The letters A to P stand for 0 to 15, high half first, so "BC" becomes 0x12. All letters are
// checked before anything is written, so a failure leaves bytes untouched.
int decode_nibbles(const char *letters, size_t letter_count, uint8_t *bytes, size_t byte_count) {
    if (!letters || !bytes || letter_count != 2 * byte_count) return 0;
    for (size_t i = 0; i < letter_count; ++i) {
        if (letters[i] < 'A' || letters[i] > 'P') return 0;
    }
    for (size_t i = 0; i < byte_count; ++i) {
        bytes[i] = (uint8_t)(((letters[2 * i] - 'A') << 4) | (letters[2 * i + 1] - 'A'));
    }
    return 1;
}

// Here each letter is a value of its own and is not paired with its neighbour: "B" gives 1.
int decode_nibble_values(const char *letters, size_t letter_count, uint8_t values[16]) {
    if (!letters || !values || letter_count != 16) return 0;
    for (size_t i = 0; i < 16; ++i) {
        if (letters[i] < 'A' || letters[i] > 'P') return 0;
    }
    for (size_t i = 0; i < 16; ++i) values[i] = (uint8_t)(letters[i] - 'A');
    return 1;
}

}  // namespace veskar_v1_jp_roster

namespace {

// Reads one hero as seven lines and a closing zero byte, moving *p past them. On failure *p and *e
// may be partly advanced or filled, so the caller must discard both.
bool read_jp_entry(const uint8_t *image, uint64_t length, uint64_t *p, int index, VeskarV1JpRosterEntry *e) {
    using namespace veskar_v1_jp_roster;
    char line[64];
    const uint64_t start = *p;
    if (!read_line(image, length, p, e->name, sizeof e->name)) return false;
    if (std::strcmp(e->name, kRosterNames[index]) != 0) return false;
    const uint64_t after_name = *p;
    if (!read_line(image, length, p, e->title, sizeof e->title)) return false;
    // The letter may be missing: an empty line passes and leaves it 0. The sex line below has to
    // hold M or F, so there an empty line fails.
    if (!read_line(image, length, p, line, 2)) return false;
    e->letter = (uint8_t)line[0];
    if (!read_line(image, length, p, line, 2) || (line[0] != 'M' && line[0] != 'F')) return false;
    e->sex = (uint8_t)line[0];
    uint8_t values[7];
    // Capacity 13 limits the line to 12 letters, and decode_nibbles rejects fewer. They give three
    // big-endian values of four letters each: "AADM" is 0x003C, or 60.
    if (!read_line(image, length, p, line, 13) || !decode_nibbles(line, std::strlen(line), values, 6)) return false;
    e->hit_points = gk_be16(values);
    e->stamina = gk_be16(values + 2);
    e->mana = gk_be16(values + 4);
    if (!read_line(image, length, p, line, 15) || !decode_nibbles(line, std::strlen(line), e->attributes, 7))
        return false;
    if (!read_line(image, length, p, line, 17) || !decode_nibble_values(line, std::strlen(line), e->skills))
        return false;
    // The zero byte must be consumed too, since the next entry starts straight after it.
    if (*p >= length || image[*p] != 0) return false;
    ++*p;
    e->start = (uint32_t)start;
    e->after_name = (uint32_t)after_name;
    e->end = (uint32_t)*p;
    e->index = (uint32_t)index;
    e->valid = 1;
    return true;
}

}  // namespace

int veskar_v1_track02_jp_roster_read(const uint8_t *image, uint64_t length, const char *md5_text,
                                     VeskarV1JpRosterEntry out[VESKAR_ROSTER_HEROES]) {
    return veskar_v1_track02_jp_roster_read_proven(image, length, md5_text, nullptr, out);
}

int veskar_v1_track02_jp_roster_read_proven(const uint8_t *image, uint64_t length, const char *md5_text,
                                            const VeskarV1Track02Proof *proof,
                                            VeskarV1JpRosterEntry out[VESKAR_ROSTER_HEROES]) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(VeskarV1JpRosterEntry) * VESKAR_ROSTER_HEROES);
    if (!image || !md5_text) return 0;
    const int variant = veskar_v1_track02_variant_for_md5(md5_text);
    // The variant 4a image is read at the ISO offset; variant 1 uses the raw BIN offset. Any other
    // MD5 is refused before the image is looked at.
    const bool iso = veskar_v1_track02_md5_is_variant_4a(md5_text) == 1;
    if (variant != 1 && !iso) return 0;
    if (veskar_v1_track02_proof_or_prove(proof, image, length, md5_text) != 1) return 0;
    const uint64_t start = iso ? kJpRosterIso : kJpRosterRaw;
    if (start >= length) return 0;
    // Offsets are kept as in the raw BIN whichever image was read.
    const uint64_t bias = kJpRosterRaw - start;
    uint64_t p = start;
    for (int i = 0; i < VESKAR_ROSTER_HEROES; ++i) {
        VeskarV1JpRosterEntry e{};
        // With that bias, an ISO entry has to end at or before 738528 - 553920 = 184608. One bad
        // entry discards those already stored.
        if (!read_jp_entry(image, length, &p, i, &e) || (iso && p + bias > kJpRosterIsoLimit)) {
            std::memset(out, 0, sizeof(VeskarV1JpRosterEntry) * VESKAR_ROSTER_HEROES);
            return 0;
        }
        e.start += (uint32_t)bias;
        e.after_name += (uint32_t)bias;
        e.end += (uint32_t)bias;
        out[i] = e;
    }
    return 1;
}

namespace {

// Codes of the US roster read one after another across 16-bit words.
struct CodeReader {
    const uint8_t *bytes;
    uint64_t length;
    uint64_t word;  // next word's byte offset
    int position;   // next code within it (0-2; 3 = take the next word)
    uint64_t last_word;
    bool next(uint8_t *code) {
        // The step to the next word waits until another code is wanted, so last_word still names
        // the word of the last code read. The range is tested once, as a word is entered.
        if (position == 3 || position == 0) {
            if (position == 3) word += 2;
            position = 0;
            if (word + 2 > length) return false;
        }
        // The words are little-endian, and positions 0, 1 and 2 use shifts of 10, 5 and 0.
        const uint16_t w = gk_le16(bytes + word);
        *code = (uint8_t)((w >> (10 - 5 * position)) & 31);
        last_word = word;
        ++position;
        return true;
    }
    // Reads a field's codes up to its end code (28 or 31) into codes.
    bool field(uint8_t *codes, size_t *count, uint8_t *terminator) {
        *count = 0;
        for (;;) {
            uint8_t c = 0;
            if (!next(&c)) return false;
            if (c == 28 || c == 31) {
                *terminator = c;
                return true;
            }
            // The limit matches the codes[64] array of the caller. A field of exactly 64 codes
            // still passes, because its end code is recognised before this test.
            if (*count >= 64) return false;
            codes[(*count)++] = c;
        }
    }
};

// Reads one hero's seven fields; the first six must end with code 28 and the last with 31. e must
// arrive zeroed: the name gets no closing zero here, and a missing letter is left as it was.
bool read_us_entry(CodeReader &r, int index, VeskarV1UsRosterEntry *e) {
    uint8_t codes[64], end = 0;
    size_t n = 0;
    const uint64_t start = r.word;
    if (!r.field(codes, &n, &end) || end != 28 || n > 15) return false;
    for (size_t i = 0; i < n; ++i) {
        if (codes[i] > 25) return false;
        e->name[i] = (char)(codes[i] + 65);
    }
    if (std::strcmp(e->name, kRosterNames[index]) != 0) return false;
    // The second field is read only to get past it; nothing of it is stored.
    if (!r.field(codes, &n, &end) || end != 28) return false;
    if (!r.field(codes, &n, &end) || end != 28 || n > 1) return false;
    if (n == 1) {
        if (codes[0] > 25) return false;
        e->letter = (uint8_t)(codes[0] + 65);
    }
    // Letters count from 0 for A, so 12 is M and 5 is F.
    if (!r.field(codes, &n, &end) || end != 28 || n != 1 || (codes[0] != 12 && codes[0] != 5)) return false;
    e->sex = codes[0] == 12 ? 'M' : 'F';
    // Takes a field of exactly want codes, each 0 to 15, and leaves them in codes. Each call
    // overwrites the previous field, so the codes must be used before the next one.
    auto values = [&](size_t want, uint8_t terminator) {
        if (!r.field(codes, &n, &end) || end != terminator || n != want) return false;
        for (size_t i = 0; i < n; ++i) {
            if (codes[i] > 15) return false;
        }
        return true;
    };
    if (!values(12, 28)) return false;
    uint16_t v[3];
    for (int k = 0; k < 3; ++k) {
        // Four codes make one value, highest first: 0, 0, 3, 12 gives 60.
        v[k] = (uint16_t)((codes[4 * k] << 12) | (codes[4 * k + 1] << 8) | (codes[4 * k + 2] << 4) | codes[4 * k + 3]);
    }
    e->hit_points = v[0], e->stamina = v[1], e->mana = v[2];
    if (!values(14, 28)) return false;
    for (int k = 0; k < 7; ++k) e->attributes[k] = (uint8_t)((codes[2 * k] << 4) | codes[2 * k + 1]);
    if (!values(16, 31)) return false;
    for (int k = 0; k < 16; ++k) e->skills[k] = codes[k];
    e->start = (uint32_t)start;
    // The entry ends after the whole word that holds its end code; any codes left in that word are
    // ignored.
    e->end = (uint32_t)(r.last_word + 2);
    e->index = (uint32_t)index;
    e->valid = 1;
    // The next entry begins with the next word.
    r.word = r.last_word + 2;
    // Position 0 makes next() test the range again before it reads the first code of that word.
    r.position = 0;
    return true;
}

}  // namespace

int veskar_v1_track02_us_roster_read(const uint8_t *image, uint64_t length, const char *md5_text,
                                     VeskarV1UsRosterEntry out[VESKAR_ROSTER_HEROES]) {
    return veskar_v1_track02_us_roster_read_proven(image, length, md5_text, nullptr, out);
}

int veskar_v1_track02_us_roster_read_proven(const uint8_t *image, uint64_t length, const char *md5_text,
                                            const VeskarV1Track02Proof *proof,
                                            VeskarV1UsRosterEntry out[VESKAR_ROSTER_HEROES]) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(VeskarV1UsRosterEntry) * VESKAR_ROSTER_HEROES);
    if (!image || !md5_text) return 0;
    uint64_t start = 0;
    // The variant picks only the start; length, hash and parsing are the same for all three.
    switch (veskar_v1_track02_variant_for_md5(md5_text)) {
    case 2: start = 739016; break;
    case 3: start = 209816; break;
    case 5: start = 182744; break;
    default: return 0;
    }
    if (veskar_v1_track02_proof_or_prove(proof, image, length, md5_text) != 1) return 0;
    if (!inside(start, kUsRosterLength, length) || fnv(image + start, kUsRosterLength) != kUsRosterHash) return 0;
    // The reader sees just these 360 bytes and counts from 0, so an entry cannot run on into the
    // rest of the image. That is why start is added to the offsets below.
    CodeReader r{image + start, kUsRosterLength, 0, 0, 0};
    for (int i = 0; i < VESKAR_ROSTER_HEROES; ++i) {
        VeskarV1UsRosterEntry e{};
        // The last entry must end exactly at byte 360, so the eight entries fill the block with
        // nothing left over.
        if (!read_us_entry(r, i, &e) || (i == VESKAR_ROSTER_HEROES - 1 && e.end != kUsRosterLength)) {
            std::memset(out, 0, sizeof(VeskarV1UsRosterEntry) * VESKAR_ROSTER_HEROES);
            return 0;
        }
        // Offsets in the image.
        e.start += (uint32_t)start;
        e.end += (uint32_t)start;
        out[i] = e;
    }
    return 1;
}
