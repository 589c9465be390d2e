// Title D's boot program found on a raw Track 02, and the disc's object
// tables.
#include "veskar/formats/veskar_v1_track02_ipl.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

// A raw sector holds 16 header bytes, 2048 bytes of user data and 288 trailing bytes (2352 - 16 -
// 2048). The helpers below take offsets in user data alone and step over the other two parts.
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
constexpr uint32_t kBasis = 0x811C9DC5u;

// Both records count from the variant's track base, not from the start of the image. With base 224
// the loader begins at sector 224 + 931 = 1155 and stage two at 224 + 999 = 1223.
constexpr uint64_t kIplRecord = 931;
constexpr uint64_t kStage2Record = 999;
constexpr uint64_t kStage2Sectors = 17;

struct Pattern {
    bool stage2;  // in the stage-two span rather than the IPL loader's
    // Counted in user-data bytes from the first sector of the chosen span, so a fragment may run
    // on into the next sector.
    uint64_t offset;
    const char *bytes;
    size_t length;
};

// The length comes from sizeof less the terminator because the fragments contain zero bytes, at
// which strlen would stop early.
#define PATTERN(stage2, offset, text) {stage2, offset, text, sizeof(text) - 1}
// The eight code fragments that make the loader what it is: the IPL loader
// reads stage two with the System Card's CD read (0xE009) into 0x3000 and
// runs it with its CD execute (0xE00F) from its parameter table; stage two
// reads one more sector to 0x3800.
const Pattern k_patterns[] = {
    PATTERN(false, 193, "\xA9\x00\x85\xFA\xA9\x30\x85\xFB\xA9\x01\x85\xFF\x20\x09\xE0"),
    PATTERN(false, 128,
            "\x82\xBD\xD5\x40\x85\xFC\xE8\xBD\xD5\x40\x85\xFE\xE8\xBD\xD5\x40\x85\xFD\xE8\xBD\xD5\x40\x85\xF8"
            "\xA9\x00\x85\xFA\xA9\x40\x85\xFB\xA9\x01\x85\xFF\x20\x0F\xE0"),
    PATTERN(false, 213, "\x00\xE7\x03\x11"),
    PATTERN(true, 128, "\xA9\x01\x85\xF8\xA9\x01\x85\xFF\xA9\x00\x85\xFA\xA9\x38\x85\xFB\x20\x09\xE0"),
    PATTERN(false, 167, "\x80\xD7"),
    PATTERN(false, 169,
            "\x82\xBD\xDC\x40\x85\xFC\xE8\xBD\xDC\x40\x85\xFE\xE8\xBD\xDC\x40\x85\xFD\xE8\xBD\xDC\x40\x85\xF8"),
    PATTERN(true, 41, "\x20\xAE\x40"),
    PATTERN(true, 126, "\x44\x2E"),
};
#undef PATTERN

constexpr char k_system_text[] = "PC Engine CD-ROM SYSTEM";

// A span of raw sectors lies wholly inside the image; false also where the
// arithmetic would leave 64 bits.
bool span_inside(uint64_t length, uint64_t sector, uint64_t sectors) {
    if (sectors == 0) return true;
    // Bounding both values first keeps the sum below from wrapping and keeps any later product of
    // a sector inside the span with kRaw within 64 bits.
    if (sector > UINT64_MAX / kRaw || sectors > UINT64_MAX / kRaw) return false;
    const uint64_t last = sector + sectors;
    // The division rounds down, so a partial sector at the end of the image does not count as
    // readable.
    if (last < sector || last > length / kRaw) return false;
    return true;
}

}  // namespace

// Compares bytes with the user data of a sector span as if that data were contiguous. An empty
// comparison succeeds before the pointers are looked at; a null pointer, a span outside the image
// or a range past the span's user data counts as a mismatch.
int vkr_ipl_user_match(const uint8_t *image, uint64_t length, uint64_t sector, uint64_t sectors, uint64_t offset,
                       const uint8_t *bytes, uint64_t count) {
    if (count == 0) return 1;
    if (!image || !bytes || !span_inside(length, sector, sectors)) return 0;
    const uint64_t span = sectors * kUser;
    // Subtracting after the first test avoids forming offset + count, which could wrap and let a
    // huge count through.
    if (offset > span || count > span - offset) return 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t u = offset + i;
        // Maps a user offset to its raw position. In a span starting at sector 1155, offset 193
        // lands at 1155 * 2352 + 16 + 193 = 2716769, while offset 2048 lands on the first user
        // byte of sector 1156.
        const uint64_t at = (sector + u / kUser) * kRaw + kHeader + u % kUser;
        if (image[at] != bytes[i]) return 0;
    }
    return 1;
}

// Carries one hash through the user data of successive sectors, so headers and trailing bytes have
// no influence on it. An empty span yields the basis, and a null image or a span outside it yields
// 0.
uint32_t vkr_ipl_user_hash(const uint8_t *image, uint64_t length, uint64_t sector, uint64_t sectors) {
    if (sectors == 0) return kBasis;
    if (!image || !span_inside(length, sector, sectors)) return 0;
    uint32_t hash = kBasis;
    for (uint64_t s = 0; s < sectors; ++s) {
        const uint8_t *user = image + (sector + s) * kRaw + kHeader;
        hash = gk_fnv1a32_update(hash, user, kUser);
    }
    return hash;
}

int veskar_v1_track02_find_ipl_loader(const uint8_t *image, uint64_t length, const char *md5_text,
                                      VeskarV1Track02IplLoader *out) {
    // Cleared before any check and filled only after the last one, so every failing return leaves
    // a zeroed result with found at 0.
    if (out) std::memset(out, 0, sizeof *out);
    // Returns -1 for unusable arguments, including an image that is not a whole number of raw
    // sectors, -2 for a digest with no known variant, 0 when the content differs and 1 when
    // everything matches.
    if (!image || !md5_text || !out || length == 0 || length % kRaw) return -1;
    const int variant = veskar_v1_track02_variant_for_md5(md5_text);
    if (variant < 1 || variant > 3) return -2;
    const uint64_t start = variant == 1 ? 224 : variant == 2 ? 225 : 0;
    const uint64_t ipl_sectors = variant == 1 ? 3 : 4;
    const uint64_t dynamic_sector = variant == 1 ? 1247 : 1248;

    // The IPL information sector: the loader's record (big-endian), its
    // sector count and its load and execute addresses.
    const uint64_t info = start + 1;
    // The big-endian record 0x0003A3 is 931, the same value as kIplRecord; the two must change
    // together.
    const uint8_t info_head[3] = {0x00, 0x03, 0xA3};
    const uint8_t count_byte = (uint8_t)ipl_sectors;
    // Two little-endian words, each 0x4000, which are the load and execute addresses reported in
    // the result.
    const uint8_t addresses[4] = {0x00, 0x40, 0x00, 0x40};
    if (!vkr_ipl_user_match(image, length, info, 1, 0, info_head, 3) ||
        !vkr_ipl_user_match(image, length, info, 1, 3, &count_byte, 1) ||
        !vkr_ipl_user_match(image, length, info, 1, 4, addresses, 4) ||
        !vkr_ipl_user_match(image, length, info, 1, 32, reinterpret_cast<const uint8_t *>(k_system_text),
                            sizeof k_system_text - 1)) {
        return 0;
    }
    const uint64_t ipl = start + kIplRecord, stage2 = start + kStage2Record;
    // Every fragment has to match, so the order of the list does not affect the outcome. Passing
    // also proves that both spans lie inside the image, which the two hashes below rely on: they
    // cannot come back as the failure value 0.
    for (const Pattern &p : k_patterns) {
        if (!vkr_ipl_user_match(image, length, p.stage2 ? stage2 : ipl, p.stage2 ? kStage2Sectors : ipl_sectors,
                                p.offset, reinterpret_cast<const uint8_t *>(p.bytes), p.length)) {
            return 0;
        }
    }

    // Apart from the two hashes, what follows is constants and values derived from the variant.
    // They describe this loader only because the comparisons above have succeeded, so nothing may
    // be written here earlier.
    out->variant = (uint32_t)variant;
    out->track_base = start;
    out->ipl_sector = info;
    out->ipl_loader_sector = ipl;
    out->ipl_loader_sector_count = ipl_sectors;
    out->ipl_loader_bytes = ipl_sectors * kUser;
    out->ipl_loader_hash = vkr_ipl_user_hash(image, length, ipl, ipl_sectors);
    out->ipl_loader_record = (uint32_t)kIplRecord;
    out->load_address = 0x4000;
    out->exec_address = 0x4000;
    out->pattern_offset = 193;
    out->stage2_read_call_site = 0x40CD;
    out->stage2_read_routine = 0xE009;
    out->stage2_read_call_found = 1;
    out->stage2_destination = 0x3000;
    out->exec_call_site = 0x40A4;
    out->exec_routine = 0xE00F;
    out->stage2_record = (uint32_t)kStage2Record;
    out->stage2_sectors = (uint8_t)kStage2Sectors;
    out->stage2_read_found = 1;
    out->stage2_load_address = 0x4000;
    out->stage2_exec_address = 0x4000;
    out->stage2_sector = stage2;
    // 17 sectors of 2048 bytes, so this has to follow kStage2Sectors.
    out->stage2_bytes = 0x8800;
    out->stage2_hash = vkr_ipl_user_hash(image, length, stage2, kStage2Sectors);
    out->dynamic_read_call_site = 0x4090;
    out->dynamic_read_sectors = 1;
    out->dynamic_read_found = 1;
    out->dynamic_read_destination = 0x3800;
    out->dynamic_read_record = dynamic_sector;
    out->dynamic_read_sector = dynamic_sector;
    out->dynamic_read_flags[0] = out->dynamic_read_flags[1] = 1;
    out->state = 7;
    for (uint32_t &flag : out->final_flags) flag = 1;
    out->final_word = 0;
    out->found = 1;
    return 1;
}

// ================================================================ object tables

int veskar_v1_track02_read_object_table(const uint8_t *bytes, uint64_t length, VeskarV1Track02ObjectTable *out) {
    // The table is a little-endian 16-bit count followed by 8-byte entries. Results are 1 for a
    // valid table, -1 for bad input, -2 for truncation, -3 for too many entries or a rejected one
    // and -4 for an empty table; status tells the cases apart.
    if (out) std::memset(out, 0, sizeof *out);
    if (!bytes || !out || length < 2) return -1;
    const uint64_t count = gk_le16(bytes);
    out->declared_count = count;
    auto hash_of = [](const uint8_t *p, uint64_t n, uint64_t *nonzero) {
        uint32_t h = kBasis;
        for (uint64_t i = 0; i < n; ++i) {
            h = gk_fnv1a32_byte(h, p[i]);
            if (p[i]) ++*nonzero;
        }
        return h;
    };
    if (count == 0) {
        out->status = VESKAR_OBJECT_TABLE_EMPTY;
        out->table_size = out->bytes_read = 2;
        out->table_hash = hash_of(bytes, 2, &out->nonzero_bytes);
        return -4;
    }
    // Three entries need 2 + 8 * 3 = 26 bytes. The entry limit is tested before the length, so an
    // oversized count is reported as too many even when the data is short as well.
    out->table_size = 2 + 8 * count;
    if (count > VESKAR_OBJECT_TABLE_ENTRIES) {
        out->status = VESKAR_OBJECT_TABLE_TOO_MANY;
        out->excess = count - VESKAR_OBJECT_TABLE_ENTRIES;
        out->bytes_read = 2;
        out->table_hash = hash_of(bytes, 2, &out->nonzero_bytes);
        return -3;
    }
    if (out->table_size > length) {
        out->status = VESKAR_OBJECT_TABLE_TRUNCATED;
        return -2;
    }
    out->bytes_read = out->table_size;
    out->table_hash = hash_of(bytes, out->table_size, &out->nonzero_bytes);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t *e = bytes + 2 + 8 * i;
        // Copied before it is checked, so a rejected entry can still be inspected at
        // rejected_index although accepted_count does not include it.
        std::memcpy(out->entries[i], e, 8);
        int32_t bad = 0;
        // The first failing test names the reason. The level test must come before the code below,
        // which uses that byte as an array index and a shift count.
        if (e[0] == 0) bad = VESKAR_OBJECT_TABLE_BYTE0_ZERO;
        else if (e[1] == 0) bad = VESKAR_OBJECT_TABLE_BYTE1_ZERO;
        else if (e[2] >= 32) bad = VESKAR_OBJECT_TABLE_X_RANGE;
        else if (e[3] >= 32) bad = VESKAR_OBJECT_TABLE_Y_RANGE;
        else if (e[4] >= VESKAR_OBJECT_TABLE_LEVELS) bad = VESKAR_OBJECT_TABLE_LEVEL_RANGE;
        if (bad) {
            // Entries accepted earlier and their level statistics stay in the result, but valid
            // remains 0.
            out->status = bad;
            out->rejected_index = i;
            return -3;
        }
        VeskarV1Track02ObjectTableLevel &level = out->levels[e[4]];
        if (level.count == 0) {
            // Both hashes are seeded when a level first appears; a level without entries keeps 0
            // rather than the basis.
            level.entry_hash = level.index_hash = kBasis;
            level.first_index = i;
        }
        level.last_index = i;
        ++level.count;
        out->level_mask |= 1u << e[4];
        uint8_t index[4];
        gk_put_le32(index, (uint32_t)i);
        // index_hash takes in the entry's position before its bytes, entry_hash only the bytes.
        // Moving a level's entries from indices 0 and 1 to 4 and 5 in the same order changes the
        // first hash and not the second.
        for (uint8_t b : index) level.index_hash = gk_fnv1a32_byte(level.index_hash, b);
        for (int k = 0; k < 8; ++k) {
            level.entry_hash = gk_fnv1a32_byte(level.entry_hash, e[k]);
            level.index_hash = gk_fnv1a32_byte(level.index_hash, e[k]);
        }
        ++out->accepted_count;
    }
    out->valid = 1;
    return 1;
}

// Filters an already decoded table down to one level, keeping the entries' order. The result must
// not be the source's own table, because it is cleared before the source is read. A level with no
// entries still gives a valid table, of 2 bytes.
int veskar_v1_track02_decode_dungeon_level_object_table(const VeskarV1Track02ObjectSource *source, int level,
                                                        VeskarV1Track02ObjectTable *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!source || !out || level < 0 || level >= VESKAR_OBJECT_TABLE_LEVELS) return -1;
    if (!source->found || source->kind != 1) return 0;
    const VeskarV1Track02ObjectTable &from = source->table;
    // This stays the count declared for all levels, while accepted_count and the sizes describe
    // only the selected level.
    out->declared_count = from.declared_count;
    const uint64_t limit = VESKAR_OBJECT_TABLE_ENTRIES;
    const uint64_t held = from.accepted_count < limit ? from.accepted_count : limit;
    uint64_t taken = 0;
    for (uint64_t i = 0; i < held; ++i) {
        if (from.entries[i][4] != level) continue;
        if (taken < VESKAR_OBJECT_TABLE_ENTRIES) {
            std::memcpy(out->entries[taken], from.entries[i], 8);
            ++out->accepted_count;
        } else {
            ++out->excess;
        }
        ++taken;
    }
    out->table_size = out->bytes_read = 2 + 8 * out->accepted_count;
    out->valid = 1;
    return 1;
}

int veskar_v1_track02_decode_initial_level_loader_semantics(const void *loader, const void *envelope,
                                                            const void *objects,
                                                            VeskarV1Track02InitialLevelLoaderSemantics *out) {
    if (out) std::memset(out, 0, sizeof *out);
    return loader && envelope && objects && out ? 0 : -1;
}
