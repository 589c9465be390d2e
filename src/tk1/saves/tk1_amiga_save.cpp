// Title A's original Amiga saves, checked whole and then read by the PC 3.4
// hand-off in the PC layout.
#include "tk1/saves/tk1_amiga_save.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"

namespace {

// Checks a big-endian save block in order: header, five scrambled parts, portrait bytes and a
// dungeon tail. The receipt reader does all the checking and records where each piece lies; the
// other readers call it first, directly or through another reader, and then copy or unscramble
// what they need. One path rewrites the whole save in PC layout and hands it to the PC loader. The
// other builds party, dungeon, active groups and event queue in separate calls, where a save with
// active groups needs the dungeon in the world beforehand.
constexpr size_t kHeaderSize = 512;
constexpr size_t kGlobalSize = 128;
constexpr size_t kPartySize = TK1_AMIGA_SAVE_PARTY_PART_SIZE;
constexpr size_t kPortraitBlock = 1856;
constexpr size_t kTailHeader = 44;
// Bytes per record for each of the 16 thing types, used to add up the expected tail length. Types
// 11 to 13 have size 0, so their counts can't show up in that sum and are checked separately.
constexpr size_t kThingSizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

// The event types whose B word (bytes 6-7) or C word (bytes 8-9) is one
// 16-bit value rather than two bytes, so its bytes turn over with the
// machine's order.
bool b_is_word(int type) { return type == 48 || type == 49 || (type >= 70 && type <= 79); }
// Tested on the type byte of a 10-byte event. For a type not listed here, bytes 8 and 9 are
// separate values and must keep their places.
bool c_is_word(int type) {
    return type == 20 || type == 24 || type == 25 || (type >= 29 && type <= 41) || type == 48 || type == 49 ||
           type == 60 || type == 61;
}

constexpr size_t kPcChampionSize = 319;

// A 320-byte Amiga champion record as the PC's 319-byte one: the same
// fields, little-endian, with the skills, the slots and the word after
// them one byte lower.
void amiga_champion_to_pc34(const uint8_t *s, uint8_t *d) {
    // Clearing first matters because the copies below don't cover the whole record; what they skip
    // must read as zero in the PC layout.
    std::memset(d, 0, kPcChampionSize);
    // Takes bytes 0 to 92 as they stand. The words among them, at 50 to 68, are then turned over
    // in place, and source byte 93 is dropped, which is why later fields sit one byte lower.
    std::memcpy(d, s, 93);
    for (size_t w = 50; w < 70; w += 2) gk_put_le16(d + w, gk_be16(s + w));
    // Four 32-bit values, six bytes apart: source offsets 94, 100, 106 and 112 become 93, 99, 105
    // and 111.
    for (int k = 0; k < 4; ++k) gk_put_le32(d + 93 + 6 * k, gk_be32(s + 94 + 6 * k));
    // Thirty slot words fill source bytes 212 to 271 and land at 211 to 270, so the word after
    // them goes to 271.
    for (int j = 0; j < 30; ++j) gk_put_le16(d + 211 + 2 * j, gk_be16(s + 212 + 2 * j));
    gk_put_le16(d + 271, gk_be16(s + 272));
}

}  // namespace

const char *tk1_v1_original_save_amiga_f0435_result_name(int code) {
    switch (code) {
    case TK1_AMIGA_SAVE_OK: return "ok";
    case TK1_AMIGA_SAVE_ARGUMENT: return "argument";
    case TK1_AMIGA_SAVE_NOT_AMIGA: return "not-amiga-format5";
    case TK1_AMIGA_SAVE_HEADER: return "header";
    case TK1_AMIGA_SAVE_BODY: return "body";
    case TK1_AMIGA_SAVE_CAPACITY: return "capacity";
    case TK1_AMIGA_SAVE_TAIL: return "tail";
    default: return "unknown";
    }
}

// Returns a new string from malloc that the caller must free. A null path, a file name outside the
// three accepted ones or a failed allocation gives nullptr.
char *tk1_v1_original_save_amiga_backup_sibling_path(const char *path) {
    if (!path) return nullptr;
    const size_t n = std::strlen(path);
    size_t name = 0;
    for (size_t i = 0; i < n; ++i) {
        if (path[i] == '/' || path[i] == '\\') name = i + 1;
        // A double colon also ends a directory part, so the name starts two characters on. A
        // single colon doesn't split the path.
        if (path[i] == ':' && i + 1 < n && path[i + 1] == ':') name = i + 2;
    }
    const char *last = path + name;
    bool match = false;
    for (const char *s : {"TKGAME.DAT", "TKGAMEF.DAT", "TKGAMEG.DAT"})
        if (gk_ascii_equal_nocase_n(last, n - name, s, std::strlen(s))) match = true;
    if (!match) return nullptr;
    char *out = static_cast<char *>(std::malloc(n + 1));
    if (!out) return nullptr;
    std::memcpy(out, path, n + 1);
    const char bak[3] = {'b', 'a', 'k'};
    // Each accepted name ends in a three-letter extension, so n - 3 stays inside the string. Case
    // is carried over letter by letter: "TKGAME.DAT" becomes "TKGAME.BAK" and "tkgame.Dat" becomes
    // "tkgame.Bak".
    for (int i = 0; i < 3; ++i) {
        char &c = out[n - 3 + i];
        c = std::isupper((unsigned char)c) ? (char)std::toupper(bak[i]) : bak[i];
    }
    return out;
}

// Works through the save from front to back and stops at the first stage that fails. It writes
// nothing to the input: scrambled pieces are either copied before decoding or only summed.
int tk1_v1_original_save_amiga_f0435_receipt_bytes(const uint8_t *bytes, size_t size, Tk1AmigaSaveReceipt *out) {
    Tk1AmigaSaveReceipt r{};
    // Every exit goes through here, so on failure the caller still gets the fields filled in up to
    // that stage. The verified flags tell how far the check came.
    auto finish = [&](int code) {
        if (out) *out = r;
        return code;
    };
    if (!bytes) return finish(TK1_AMIGA_SAVE_ARGUMENT);
    (void)tk1_v1_original_save_classify_bytes(bytes, size, &r.classification);
    if (size < kHeaderSize) return finish(TK1_AMIGA_SAVE_HEADER);
    Tk1OriginalSaveClassification h{};
    if (!classify_original_header_with_endian(bytes, size, 1, &h)) {
        // A header that fails as big-endian is tried as little-endian, only to choose the result:
        // a readable little-endian header is NOT_AMIGA, anything else is HEADER.
        Tk1OriginalSaveClassification le{};
        return finish(classify_original_header_with_endian(bytes, size, 0, &le) ? TK1_AMIGA_SAVE_NOT_AMIGA
                                                                                 : TK1_AMIGA_SAVE_HEADER);
    }
    // These three values together select the one accepted edition. The converter below writes 9
    // instead of 3 in word 374 for the PC.
    if (h.format_byte != 5 || h.word374 != 3 || h.word376 != 10) return finish(TK1_AMIGA_SAVE_NOT_AMIGA);
    r.header_verified = 1;
    uint8_t header[kHeaderSize];
    std::memcpy(header, bytes, kHeaderSize);
    // Only the second half of the header is scrambled, as 128 words keyed by the word at offset
    // 20. That word lies in the plain first half, so it can be read before decoding. The keys and
    // checksums can't be read until this is done.
    tk1_pc34_scramble_words_order(header + 256, 128, gk_be16(header + 20), 1);
    uint16_t keys[5];
    for (int k = 0; k < 5; ++k) {
        keys[k] = gk_be16(header + TK1_PC34_HEADER_KEYS + 2 * k);
        r.stored_checksums[k] = gk_be16(header + TK1_PC34_HEADER_CHECKSUMS + 2 * k);
    }
    // The subtraction can't wrap, because sizes under 512 were turned away above.
    if (size - kHeaderSize < kGlobalSize) return finish(TK1_AMIGA_SAVE_BODY);
    uint8_t g[kGlobalSize];
    std::memcpy(g, bytes + kHeaderSize, kGlobalSize);
    // Unscrambling also returns the checksum of the part, which must equal the stored one before
    // any field in it is used.
    r.global_checksum = tk1_pc34_scramble_words_order(g, kGlobalSize / 2, keys[0], 1);
    r.part_offsets[0] = (uint32_t)kHeaderSize;
    r.part_sizes[0] = (uint32_t)kGlobalSize;
    if (r.global_checksum != r.stored_checksums[0]) return finish(TK1_AMIGA_SAVE_BODY);
    r.game_time = gk_be32(g);
    r.random_state = gk_be32(g + 4);
    r.champion_count = gk_be16(g + 10);
    r.party_x = gk_be16(g + 12);
    r.party_y = gk_be16(g + 14);
    r.facing = gk_be16(g + 16);
    r.map = gk_be16(g + 18);
    // Read as signed so that 0xFFFF becomes -1, the value for no leader.
    r.leader = (int16_t)gk_be16(g + 20);
    r.timeline_count = gk_be16(g + 24);
    r.second_count = gk_be16(g + 26);
    r.event_slots = gk_be16(g + 28);
    r.groups_in_use = gk_be16(g + 30);
    // This capacity and the event slot count fix the sizes of parts 1, 3 and 4, so both are
    // bounded before they are used. The leader must be below the champion count, so a save with no
    // champions passes only with leader -1.
    r.group_capacity = gk_be16(g + 46);
    // Map, x and y are unsigned words here, never negative.
    if (r.champion_count > 4 || r.facing > 3 || r.leader < -1 || (int32_t)r.champion_count <= r.leader ||
        (r.champion_count == 0 && r.leader > 0) || r.group_capacity > 2048 || r.group_capacity < r.groups_in_use ||
        r.event_slots > 4096 || r.event_slots < r.timeline_count)
        return finish(TK1_AMIGA_SAVE_CAPACITY);
    size_t at = kHeaderSize + kGlobalSize;
    // Group records take 16 bytes, events 10 and timeline entries 2. With capacity 60 and 100
    // event slots, part 1 is 960 bytes from offset 640, part 2 starts at 1600, and parts 3 and 4
    // hold 1000 and 200 bytes.
    const size_t sizes[5] = {kGlobalSize, (size_t)r.group_capacity * 16, kPartySize, (size_t)r.event_slots * 10,
                             (size_t)r.event_slots * 2};
    // Part 0 was verified above, so the count starts at 1 and reaches 5 when the loop completes.
    r.parts_verified = 1;
    for (int k = 1; k < 5; ++k) {
        r.part_offsets[k] = (uint32_t)at;
        r.part_sizes[k] = (uint32_t)sizes[k];
        // The offset never passes the size, since each part is added only after it is known to
        // fit. That keeps the subtraction from wrapping and the checksum from reading past the
        // end.
        if (size - at < sizes[k] ||
            tk1_pc34_checksum_words_order(bytes + at, sizes[k] / 2, keys[k], 1) != r.stored_checksums[k])
            return finish(TK1_AMIGA_SAVE_BODY);
        at += sizes[k];
        r.parts_verified++;
    }
    r.body_verified = 1;
    r.after_parts = (uint32_t)at;
    r.remaining = (uint32_t)(size - at);
    r.portrait_bytes = (uint32_t)kPortraitBlock;
    // The smallest remainder worth reading is the portrait block, a 44-byte tail header and the
    // two-byte sum. The header reads below rely on this.
    if (size - at < kPortraitBlock + kTailHeader + 2) return finish(TK1_AMIGA_SAVE_TAIL);
    const uint8_t *tail = bytes + at + kPortraitBlock;
    const size_t length = size - at - kPortraitBlock;
    r.tail_offset = (uint32_t)(at + kPortraitBlock);
    r.tail_length = (uint32_t)length;
    r.raw_map_bytes = gk_be16(tail + 2);
    r.maps = tail[4];
    r.text_words = gk_be16(tail + 6);
    r.first_things = gk_be16(tail + 10);
    // The map records must fit before the loop below reads them; the bound of 16 maps also limits
    // how far it reaches.
    if (r.maps < 1 || r.maps > 16 || length < kTailHeader + 16u * r.maps + 2) return finish(TK1_AMIGA_SAVE_TAIL);
    size_t columns = 0;
    // A map's column count less one is held in bits 6 to 10 of the word at byte 8 of its record.
    // For 0x0240 the shift gives 9, so the map has 10 columns.
    for (uint32_t m = 0; m < r.maps; ++m) columns += ((gk_be16(tail + kTailHeader + 16 * m + 8) >> 6) & 31) + 1;
    r.columns = (uint32_t)columns;
    // The expected length is built from the counts alone: header, maps, one word for each column,
    // first thing and text word, then the raw map bytes. The loop adds the thing records.
    size_t body = kTailHeader + 16u * r.maps + 2 * (columns + r.first_things + r.text_words) + r.raw_map_bytes;
    for (int type = 0; type < 16; ++type) {
        const size_t count = gk_be16(tail + 12 + 2 * type);
        // A count here would add nothing to the length because the record size is 0, so it has to
        // be refused outright.
        if (type >= 11 && type <= 13 && count != 0) return finish(TK1_AMIGA_SAVE_TAIL);
        body += count * kThingSizes[type];
    }
    // The length must match exactly, so both a short tail and one with trailing bytes fail. This
    // also proves that the sum below stays within the buffer.
    if (body + 2 != length) return finish(TK1_AMIGA_SAVE_TAIL);
    r.tail_checksum_at = (uint32_t)(r.tail_offset + body);
    // A plain sum of bytes, kept to 16 bits, so it wraps at 65536: 65535 plus a byte of 2 gives 1.
    uint16_t sum = 0;
    for (size_t i = 0; i < body; ++i) sum = (uint16_t)(sum + tail[i]);
    r.tail_computed_sum = sum;
    r.tail_stored_sum = gk_be16(tail + body);
    if (sum != r.tail_stored_sum) return finish(TK1_AMIGA_SAVE_TAIL);
    r.tail_verified = 1;
    return finish(TK1_AMIGA_SAVE_OK);
}

// Builds a complete PC save from one that passes the full check. The output vector is left alone
// if the check fails, but may be partly filled if writing a part or the header fails.
int tk1_v1_original_save_amiga_to_pc34(const uint8_t *bytes, size_t size, std::vector<uint8_t> *out,
                                       Tk1AmigaSaveReceipt *receipt) {
    if (!out) return TK1_AMIGA_SAVE_ARGUMENT;
    Tk1AmigaSaveReceipt r{};
    const int code = tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &r);
    if (receipt) *receipt = r;
    if (code != 0) return code;
    // The plain parts, each turned into the PC's order and layout.
    std::vector<uint8_t> parts[5];
    uint16_t keys[5];
    uint8_t header[kHeaderSize];
    std::memcpy(header, bytes, kHeaderSize);
    // The receipt keeps the checksums but not the keys, so the header is decoded again here.
    tk1_pc34_scramble_words_order(header + 256, 128, gk_be16(header + 20), 1);
    for (int k = 0; k < 5; ++k) {
        keys[k] = gk_be16(header + TK1_PC34_HEADER_KEYS + 2 * k);
        parts[k].assign(bytes + r.part_offsets[k], bytes + r.part_offsets[k] + r.part_sizes[k]);
        tk1_pc34_scramble_words_order(parts[k].data(), parts[k].size() / 2, keys[k], 1);
    }
    std::vector<uint8_t> g(kGlobalSize, 0);
    const uint8_t *a = parts[0].data();
    for (size_t i = 0; i < kGlobalSize; i += 2) gk_put_le16(g.data() + i, gk_be16(a + i));
    // Swapping words alone leaves the halves of a 32-bit value in the wrong order. Bytes 01 02 03
    // 04 would become 02 01 04 03, while the PC needs 04 03 02 01, so these four fields are
    // written again from the source.
    for (size_t at : {0, 4, 32, 36}) gk_put_le32(g.data() + at, gk_be32(a + at));
    parts[0] = g;
    // Only the thing word at byte 0 and the 32-bit value at byte 12 depend on byte order. Bytes 2
    // to 11 are single values and stay in place.
    for (size_t i = 0; i < parts[1].size(); i += 16) {
        uint8_t *p = parts[1].data() + i;
        gk_put_le16(p, gk_be16(p));
        gk_put_le32(p + 12, gk_be32(p + 12));
    }
    // The PC party part is four records of 319 bytes, 1276 in all, followed by 128 bytes of party
    // data.
    std::vector<uint8_t> party(1404, 0);
    for (int c = 0; c < 4; ++c)
        amiga_champion_to_pc34(parts[2].data() + TK1_AMIGA_SAVE_CHAMPION_SIZE * c,
                               party.data() + kPcChampionSize * c);
    const uint8_t *info = parts[2].data() + TK1_AMIGA_SAVE_PARTY_INFO_OFFSET;
    uint8_t *to = party.data() + 1276;
    std::memcpy(to, info, 128);
    // Just these four words of the party data change order; the other bytes are kept as copied.
    for (size_t w : {0, 4, 6, 8}) gk_put_le16(to + w, gk_be16(info + w));
    parts[2] = party;
    for (size_t i = 0; i < parts[3].size(); i += 10) {
        uint8_t *e = parts[3].data() + i;
        // Only bytes 0 to 3 are turned over here, so the type in byte 4 is still intact for the
        // two tests that follow.
        gk_put_le32(e, gk_be32(e));
        if (b_is_word(e[4])) gk_put_le16(e + 6, gk_be16(e + 6));
        if (c_is_word(e[4])) gk_put_le16(e + 8, gk_be16(e + 8));
    }
    for (size_t i = 0; i < parts[4].size(); i += 2) gk_put_le16(parts[4].data() + i, gk_be16(parts[4].data() + i));

    const size_t tail_body = r.tail_length - 2;
    // The extra 10 bytes give each of the five parts two bytes beyond its plain size in the
    // written file.
    size_t total = kHeaderSize + 10 + kPortraitBlock + r.tail_length;
    for (const auto &p : parts) total += p.size();
    out->assign(total, 0);
    uint16_t pc_keys[5], sums[5] = {}, filler[128];
    tk1_v1_original_save_pc34_writer_keys(r.classification.game_id, pc_keys, filler);
    // Parts go in before the header because the header has to hold the checksums that writing them
    // produces. The first 512 bytes stay reserved until the end.
    size_t at = kHeaderSize;
    for (int k = 0; k < 5; ++k) {
        const int n = tk1_v1_original_save_pc34_write_part_f0420(out->data() + at, total - at, parts[k].data(),
                                                                 parts[k].size(), pc_keys[k], &sums[k]);
        if (n < 0) return TK1_AMIGA_SAVE_CAPACITY;
        at += (size_t)n;
    }
    std::memcpy(out->data() + at, bytes + r.after_parts, kPortraitBlock);
    at += kPortraitBlock;
    uint8_t *tail = out->data() + at;
    // The stored sum is left out of this copy so that the conversion sees only the dungeon body;
    // the sum is then added in PC order.
    std::memcpy(tail, bytes + r.tail_offset, tail_body);
    tk1_dungeon_body_to_little_endian(tail, tail_body);
    // Turning words over keeps every byte, so the byte sum stays.
    gk_put_le16(tail + tail_body, r.tail_computed_sum);
    uint8_t plain[kHeaderSize] = {};
    plain[TK1_PC34_HEADER_BYTE298] = 1;
    plain[TK1_PC34_HEADER_FORMAT] = 5;
    gk_put_le32(plain + TK1_PC34_HEADER_GAME_ID, r.classification.game_id);
    for (int k = 0; k < 5; ++k) {
        gk_put_le16(plain + TK1_PC34_HEADER_KEYS + 2 * k, pc_keys[k]);
        gk_put_le16(plain + TK1_PC34_HEADER_CHECKSUMS + 2 * k, sums[k]);
    }
    gk_put_le16(plain + TK1_PC34_HEADER_WORD374, 9);
    gk_put_le16(plain + TK1_PC34_HEADER_WORD376, 10);
    size_t cursor = 0;
    if (!tk1_v1_original_save_pc34_f0430_write_obfuscated_header(out->data(), total, &cursor, plain, kHeaderSize,
                                                                 filler, 127))
        return TK1_AMIGA_SAVE_CAPACITY;
    return TK1_AMIGA_SAVE_OK;
}

// Loads a whole session through the PC reader. The event queue pointer is passed on to that
// reader, and the receipt is filled even when the conversion fails.
int tk1_v1_original_save_amiga_f0435_materialize_session_bytes(const uint8_t *bytes, size_t size, Tk1World *world,
                                                               Tk1V1EventQueue *out_queue,
                                                               Tk1AmigaSaveReceipt *out) {
    if (!bytes || !world) return TK1_AMIGA_SAVE_ARGUMENT;
    std::vector<uint8_t> pc;
    Tk1AmigaSaveReceipt r{};
    int code = tk1_v1_original_save_amiga_to_pc34(bytes, size, &pc, &r);
    if (out) *out = r;
    if (code != 0) return code;
    // These limits are those of the structures being filled, and are tighter than the receipt's
    // own: it accepts 2048 groups, for example, but a session takes at most 110.
    if (r.timeline_count > kTk1TimelineCapacity) return TK1_AMIGA_SAVE_BODY;
    if (r.group_capacity > 110) return TK1_AMIGA_SAVE_CAPACITY;
    if (r.event_slots > kTk1V1EventQueueCapacity) return TK1_AMIGA_SAVE_CAPACITY;
    // Every saved event type is read, as for the PC edition's saves.
    code = tk1_v1_original_save_pc34_handoff_load_world_from_bytes(pc.data(), pc.size(), world, out_queue, nullptr);
    if (code != 0) return TK1_AMIGA_SAVE_BODY;
    // The Amiga edition keeps its generator's state in the save.
    world->random_state = r.random_state <= 1 ? 1 : r.random_state;
    return TK1_AMIGA_SAVE_OK;
}

// Unscrambles one part, 0 to 4, into the caller's buffer. The save is checked before the other
// arguments, so a bad save is reported ahead of a bad part number or null buffer. The length stays
// 0 unless the call succeeds.
int tk1_v1_original_save_amiga_f0435_part_bytes(const uint8_t *bytes, size_t size, int part,
                                                uint8_t *dest, size_t capacity, size_t *length,
                                                Tk1AmigaSaveReceipt *out) {
    if (length) *length = 0;
    Tk1AmigaSaveReceipt r{};
    const int code = tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &r);
    if (out) *out = r;
    if (code != TK1_AMIGA_SAVE_OK) return code;
    if (part < 0 || part > 4 || !dest || !length) return TK1_AMIGA_SAVE_ARGUMENT;
    const size_t at = r.part_offsets[part], n = r.part_sizes[part];
    if (at > size || size - at < n) return TK1_AMIGA_SAVE_BODY;
    if (capacity < n) return TK1_AMIGA_SAVE_CAPACITY;
    uint8_t header[kHeaderSize];
    std::memcpy(header, bytes, kHeaderSize);
    tk1_pc34_scramble_words_order(header + 256, 128, gk_be16(header + 20), 1);
    const uint16_t key = gk_be16(header + TK1_PC34_HEADER_KEYS + 2 * part);
    std::memcpy(dest, bytes + at, n);
    // Decoding happens in the destination itself, so on a mismatch the buffer is cleared to leave
    // no half-checked data behind.
    if (tk1_pc34_scramble_words_order(dest, n / 2, key, 1) != r.stored_checksums[part]) {
        std::memset(dest, 0, n);
        return TK1_AMIGA_SAVE_BODY;
    }
    *length = n;
    return TK1_AMIGA_SAVE_OK;
}

int tk1_v1_original_save_amiga_f0435_party_part_bytes(const uint8_t *bytes, size_t size,
                                                      uint8_t *dest, size_t capacity,
                                                      size_t *length, Tk1AmigaSaveReceipt *out) {
    // This test comes before the save is read, so a buffer that is too small leaves the receipt
    // untouched.
    if (capacity < kPartySize) {
        if (length) *length = 0;
        return TK1_AMIGA_SAVE_CAPACITY;
    }
    return tk1_v1_original_save_amiga_f0435_part_bytes(bytes, size, 2, dest, capacity, length, out);
}

int tk1_v1_original_save_amiga_f0435_global_data_bytes(const uint8_t *bytes, size_t size,
                                                       Tk1AmigaSaveGlobalData *values,
                                                       Tk1AmigaSaveReceipt *out) {
    if (values) *values = Tk1AmigaSaveGlobalData{};
    if (!values) return TK1_AMIGA_SAVE_ARGUMENT;
    uint8_t g[kGlobalSize];
    size_t n = 0;
    const int code =
        tk1_v1_original_save_amiga_f0435_part_bytes(bytes, size, 0, g, sizeof g, &n, out);
    if (code != TK1_AMIGA_SAVE_OK) return code;
    values->game_time = gk_be32(g);
    values->random_state = gk_be32(g + 4);
    // Twelve words from bytes 8 to 31, then eight from 32 to 47. So words[1] is the champion count
    // at byte 10, and tail_words[7] is the group capacity at byte 46.
    for (int i = 0; i < 12; ++i) values->words[i] = gk_be16(g + 8 + 2 * i);
    for (int i = 0; i < 8; ++i) values->tail_words[i] = gk_be16(g + 32 + 2 * i);
    return TK1_AMIGA_SAVE_OK;
}

int tk1_v1_original_save_amiga_f0435_dungeon_tail_bytes(const uint8_t *bytes, size_t size,
                                                        uint8_t *dest, size_t capacity,
                                                        size_t *length, Tk1AmigaSaveReceipt *out) {
    if (length) *length = 0;
    Tk1AmigaSaveReceipt r{};
    const int code = tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &r);
    if (out) *out = r;
    if (code != TK1_AMIGA_SAVE_OK) return code;
    if (!dest || !length) return TK1_AMIGA_SAVE_ARGUMENT;
    if (capacity < r.tail_length) return TK1_AMIGA_SAVE_CAPACITY;
    // Copied as stored: big-endian, with the two-byte sum still at the end.
    std::memcpy(dest, bytes + r.tail_offset, r.tail_length);
    *length = r.tail_length;
    return TK1_AMIGA_SAVE_OK;
}

// --- The world built stage by stage ------------------------------------------------------

namespace {

// Hashes 0 and 1 both come back as 1, so a computed hash is never 0 and can be told from the zero
// of a cleared receipt.
uint32_t fnv_or_one(const uint8_t *p, size_t n) {
    uint32_t h = gk_fnv1a32(p, n);
    return h < 2 ? 1 : h;
}

// Parts 1, 3 and 4 unscrambled, sized as the receipt says.
struct QueueParts {
    std::vector<uint8_t> groups, events, timeline;
};

// The receipt must already be filled, because its part sizes set the buffer sizes. Each part read
// then fills it again from the same save.
int read_queue_parts(const uint8_t *bytes, size_t size, QueueParts *p, Tk1AmigaSaveReceipt *r) {
    std::vector<uint8_t> *into[3] = {&p->groups, &p->events, &p->timeline};
    const int which[3] = {1, 3, 4};
    for (int i = 0; i < 3; ++i) {
        // The two spare bytes keep the buffer from being empty when a part has size 0; an empty
        // vector may give a null pointer, which the part reader refuses. The resize below removes
        // them.
        into[i]->assign(r->part_sizes[which[i]] + 2, 0);
        size_t n = 0;
        const int code = tk1_v1_original_save_amiga_f0435_part_bytes(
            bytes, size, which[i], into[i]->data(), into[i]->size(), &n, r);
        if (code != TK1_AMIGA_SAVE_OK) return code;
        into[i]->resize(n);
    }
    return TK1_AMIGA_SAVE_OK;
}

}  // namespace

void free_unpublished_world(Tk1World *world) {
    if (!world) return;
    F0883_WORLD_Free_Compat(world);
    // Clearing the struct leaves no pointers to the freed data, so it can be filled again. The
    // struct itself still belongs to the caller.
    std::memset(world, 0, sizeof *world);
}

// Decodes the party into a local copy and hands it over only when all four records pass, whether
// or not the champion count covers them. On failure the caller's party receipt stays cleared.
int tk1_v1_original_save_amiga_f0435_party_receipt_bytes(const uint8_t *bytes, size_t size,
                                                         Tk1AmigaSavePartyReceipt *party,
                                                         Tk1AmigaSaveReceipt *out) {
    if (party) *party = Tk1AmigaSavePartyReceipt{};
    uint8_t part[kPartySize];
    size_t n = 0;
    const int code =
        tk1_v1_original_save_amiga_f0435_party_part_bytes(bytes, size, part, sizeof part, &n, out);
    if (code != TK1_AMIGA_SAVE_OK) return code;
    if (!party) return TK1_AMIGA_SAVE_ARGUMENT;
    Tk1AmigaSavePartyReceipt p{};
    for (int k = 0; k < 4; ++k) {
        const uint8_t *s = part + TK1_AMIGA_SAVE_CHAMPION_SIZE * k;
        Tk1AmigaSaveChampionRecord &c = p.champions[k];
        std::memcpy(c.name, s, sizeof c.name);
        std::memcpy(c.title, s + 8, sizeof c.title);
        c.facing = s[28];
        c.marker = s[32];
        c.record42 = s[42];
        c.wounds = gk_be16(s + 50);
        // Each pool is a pair of signed words, at 52 for health, 56 for stamina and 60 for mana.
        // Neither may be negative and the first may not exceed the second: 40 and 50 pass, 51 and
        // 50 fail.
        int16_t *pools[3] = {c.health, c.stamina, c.mana};
        for (int b = 0; b < 3; ++b) {
            pools[b][0] = (int16_t)gk_be16(s + 52 + 4 * b);
            pools[b][1] = (int16_t)gk_be16(s + 54 + 4 * b);
            if (pools[b][0] < 0 || pools[b][1] < 0 || pools[b][0] > pools[b][1])
                return TK1_AMIGA_SAVE_BODY;
        }
        if (c.facing > 3) return TK1_AMIGA_SAVE_BODY;
        c.food = (int16_t)gk_be16(s + 66);
        c.water = (int16_t)gk_be16(s + 68);
        // Stats are three bytes apart, maximum before current: stat 0 uses bytes 73 and 74, stat 1
        // bytes 76 and 77.
        for (int i = 0; i < 6; ++i) {
            c.stat_maximum[i] = s[73 + 3 * i];
            c.stat_current[i] = s[74 + 3 * i];
        }
        for (int i = 0; i < 4; ++i) c.skill_experience[i] = gk_be32(s + 94 + 6 * i);
        for (int j = 0; j < 30; ++j) c.slots[j] = gk_be16(s + 212 + 2 * j);
        c.word_after_slots = gk_be16(s + 272);
    }
    for (int i = 0; i < 64; ++i)
        p.party_info[i] = gk_be16(part + TK1_AMIGA_SAVE_PARTY_INFO_OFFSET + 2 * i);
    p.valid = 1;
    *party = p;
    return TK1_AMIGA_SAVE_OK;
}

// Validates through the party receipt, then reads the raw part again to convert it. The caller's
// party isn't touched until both reads succeed.
int tk1_v1_original_save_amiga_f0435_materialize_party_bytes(const uint8_t *bytes, size_t size,
                                                             Tk1Party *out_party,
                                                             Tk1AmigaSaveReceipt *out) {
    if (!out_party) {
        if (out) *out = Tk1AmigaSaveReceipt{};
        return TK1_AMIGA_SAVE_ARGUMENT;
    }
    Tk1AmigaSaveReceipt r{};
    Tk1AmigaSavePartyReceipt checked;
    const int code =
        tk1_v1_original_save_amiga_f0435_party_receipt_bytes(bytes, size, &checked, &r);
    if (out) *out = r;
    if (code != TK1_AMIGA_SAVE_OK) return code;
    uint8_t part[kPartySize];
    size_t n = 0;
    if (tk1_v1_original_save_amiga_f0435_party_part_bytes(bytes, size, part, sizeof part, &n,
                                                          nullptr) != 0)
        return TK1_AMIGA_SAVE_BODY;
    Tk1Party &p = *out_party;
    std::memset(&p, 0, sizeof p);
    // All champions are set to the empty state first, since the loop below fills only as many as
    // the save counts.
    for (Tk1Champion &c : p.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    p.champion_count = (int32_t)r.champion_count;
    p.x = (int32_t)r.party_x;
    p.y = (int32_t)r.party_y;
    p.direction = (int32_t)r.facing;
    p.map = (int32_t)r.map;
    p.leader = r.leader;
    // One champion reader for both editions: the record in the PC's layout.
    uint8_t pc[kPcChampionSize];
    for (int k = 0; k < (int)r.champion_count && k < TK1_PARTY_SIZE; ++k) {
        amiga_champion_to_pc34(part + TK1_AMIGA_SAVE_CHAMPION_SIZE * k, pc);
        tk1_pc34_unpack_champion(pc, k, &p.champions[k]);
    }
    return TK1_AMIGA_SAVE_OK;
}

// Fills the world's active groups from part 1. Unless the capacity is 0, the world must already
// hold the dungeon's things, because each saved group refers to one of them.
int tk1_v1_original_save_amiga_f0435_materialize_active_groups_bytes(const uint8_t *bytes,
                                                                     size_t size, Tk1World *world,
                                                                     Tk1AmigaSaveReceipt *out) {
    Tk1AmigaSaveReceipt r{};
    const int code = tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &r);
    if (out) *out = r;
    if (code != TK1_AMIGA_SAVE_OK) return code;
    if (!world) return TK1_AMIGA_SAVE_ARGUMENT;
    const uint32_t capacity = r.group_capacity, in_use = r.groups_in_use;
    if (capacity > TK1_SAVED_ACTIVE_GROUP_CAPACITY || capacity < in_use)
        return TK1_AMIGA_SAVE_CAPACITY;
    if (capacity == 0)
        return tk1_v1_group_state_initialize_f0196_pc34(world, nullptr) ? TK1_AMIGA_SAVE_OK
                                                                        : TK1_AMIGA_SAVE_BODY;
    uint8_t part[TK1_SAVED_ACTIVE_GROUP_CAPACITY * 16];
    size_t n = 0;
    if (tk1_v1_original_save_amiga_f0435_part_bytes(bytes, size, 1, part, sizeof part, &n,
                                                    nullptr) != 0 ||
        n != (size_t)capacity * 16)
        return TK1_AMIGA_SAVE_BODY;
    Tk1SavedActiveGroup groups[TK1_SAVED_ACTIVE_GROUP_CAPACITY];
    uint32_t used = 0;
    for (uint32_t i = 0; i < capacity; ++i) {
        const uint8_t *rec = part + 16 * i;
        const uint16_t thing = gk_be16(rec);
        // 0xFFFF marks a free record. Free ones may lie between used ones, so the list is packed
        // as it is read.
        if (thing == 0xFFFF) continue;
        // Stopping at the in-use count also keeps the packed list inside its array. Together with
        // the test after the loop, it requires exactly that many used records.
        if ((thing & 0x8000) != 0 || used >= in_use) return TK1_AMIGA_SAVE_BODY;
        Tk1SavedActiveGroup &g = groups[used++];
        g.group_thing = thing;
        // Cells come from byte 3 and directions from byte 2, the reverse of the order the fields
        // are set in.
        g.cells = rec[3];
        g.directions = rec[2];
        for (int b = 0; b < 4; ++b) g.words[b] = rec[4 + b];
        g.position[0] = rec[8];
        g.position[1] = rec[9];
        g.byte_tables[0] = rec[10];
        g.byte_tables[1] = rec[11];
        g.aspect = (int32_t)gk_be32(rec + 12);
    }
    if (used != in_use) return TK1_AMIGA_SAVE_BODY;
    Tk1DungeonThings *t = world->dungeon_things;
    if (!t || !t->groups || !t->raw[TK1_THING_GROUP]) return TK1_AMIGA_SAVE_BODY;
    // Each reference is checked before the world is changed, so a bad one leaves the world as it
    // was.
    for (uint32_t i = 0; i < used; ++i) {
        const uint16_t thing = (uint16_t)groups[i].group_thing;
        // A reference may be a full group thing, whose index is extracted, or a bare index, which
        // is used as it stands.
        const int index = tk1_thing_type(thing) == TK1_THING_GROUP ? tk1_thing_index(thing) : thing;
        if (index >= t->group_count || index >= t->thing_counts[TK1_THING_GROUP])
            return TK1_AMIGA_SAVE_BODY;
    }
    if (!tk1_v1_group_state_apply_save_handoff_pc34(world, groups, (int32_t)used, (int32_t)capacity,
                                                    nullptr))
        return TK1_AMIGA_SAVE_BODY;
    // An active group's cells byte holds its active-group index while it
    // is active, as the original keeps it.
    for (uint32_t i = 0; i < used; ++i) {
        const uint16_t thing = (uint16_t)groups[i].group_thing;
        const int index = tk1_thing_type(thing) == TK1_THING_GROUP ? tk1_thing_index(thing) : thing;
        // The index is the position in the packed list, not the record number in the save: if
        // records 0 and 2 are used, their groups get 0 and 1. The decoded group and byte 5 of its
        // raw record are set together so that they agree.
        t->groups[index].cells = (uint8_t)i;
        t->raw[TK1_THING_GROUP][16 * (size_t)index + 5] = (uint8_t)i;
    }
    return TK1_AMIGA_SAVE_OK;
}

// Checks that the timeline and the event table agree, and records their hashes and the first
// event. The result is published only after all the checks pass.
int tk1_v1_original_save_amiga_f0435_runtime_queue_receipt_bytes(const uint8_t *bytes, size_t size,
                                                                 Tk1AmigaSaveQueueReceipt *queue,
                                                                 Tk1AmigaSaveReceipt *out) {
    if (queue) *queue = Tk1AmigaSaveQueueReceipt{};
    Tk1AmigaSaveReceipt r{};
    int code = tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &r);
    if (out) *out = r;
    if (code != TK1_AMIGA_SAVE_OK) return code;
    if (!queue) return TK1_AMIGA_SAVE_ARGUMENT;
    QueueParts p;
    code = read_queue_parts(bytes, size, &p, &r);
    if (code != TK1_AMIGA_SAVE_OK) return code;
    const uint32_t slots = r.event_slots, listed = r.timeline_count;
    if (p.groups.size() != (size_t)r.group_capacity * 16 || p.events.size() != (size_t)slots * 10 ||
        p.timeline.size() != (size_t)slots * 2 || slots < listed)
        return TK1_AMIGA_SAVE_BODY;
    Tk1AmigaSaveQueueReceipt q{};
    q.groups_fnv = fnv_or_one(p.groups.data(), p.groups.size());
    q.events_fnv = fnv_or_one(p.events.data(), p.events.size());
    q.timeline_fnv = fnv_or_one(p.timeline.data(), p.timeline.size());
    q.timeline_count = listed;
    q.second_count = r.second_count;
    q.event_slots = slots;
    q.group_capacity = r.group_capacity;
    std::vector<uint8_t> seen(slots, 0);
    for (uint32_t i = 0; i < listed; ++i) {
        const uint16_t slot = gk_be16(p.timeline.data() + 2 * i);
        // The order of tests matters: the range test protects both lookups. A listed slot must
        // hold an event with a nonzero type and may appear once, so a timeline of 3, 5, 3 fails at
        // its third entry.
        if (slot >= slots || p.events[10 * (size_t)slot + 4] == 0 || seen[slot]++)
            return TK1_AMIGA_SAVE_BODY;
    }
    // The second count names the first free slot; a used one there would
    // be overwritten by the next event the game schedules.
    if (r.second_count < slots && p.events[10 * (size_t)r.second_count + 4] != 0)
        return TK1_AMIGA_SAVE_BODY;
    if (listed > 0) {
        const uint8_t *e = p.events.data() + 10 * (size_t)gk_be16(p.timeline.data());
        // The top byte isn't part of the time and is masked off: 0x05000123 gives 0x123.
        q.first_time = gk_be32(e) & 0xFFFFFFu;
        q.first_type = e[4];
        std::memcpy(q.first_bytes, e + 6, 4);
    }
    q.valid = 1;
    *queue = q;
    return TK1_AMIGA_SAVE_OK;
}

// The queue receipt does the consistency checks first, so the queue is not touched for a save
// whose timeline is broken.
int tk1_v1_original_save_amiga_f0435_materialize_event_queue_bytes(const uint8_t *bytes,
                                                                   size_t size,
                                                                   Tk1V1EventQueue *queue,
                                                                   Tk1AmigaSaveReceipt *out) {
    Tk1AmigaSaveQueueReceipt checked;
    Tk1AmigaSaveReceipt r{};
    int code =
        tk1_v1_original_save_amiga_f0435_runtime_queue_receipt_bytes(bytes, size, &checked, &r);
    if (out) *out = r;
    if (code != TK1_AMIGA_SAVE_OK) return code;
    if (!queue) return TK1_AMIGA_SAVE_ARGUMENT;
    // The timeline is never longer than the slot count, so this one test covers both the event and
    // the heap copies.
    if (r.event_slots > kTk1V1EventQueueCapacity) return TK1_AMIGA_SAVE_CAPACITY;
    QueueParts p;
    code = read_queue_parts(bytes, size, &p, &r);
    if (code != TK1_AMIGA_SAVE_OK) return code;
    // Initialising has to come before the saved counts and events are stored, so that they are
    // what remains in the queue.
    tk1v1_event_queue_init(queue, r.game_time);
    queue->count = r.timeline_count;
    queue->first_free = r.second_count;
    // All slots are copied at their original numbers, free ones included, because the heap entries
    // and the first free slot refer to events by slot number.
    for (uint32_t i = 0; i < r.event_slots; ++i) {
        const uint8_t *s = p.events.data() + 10 * (size_t)i;
        Tk1V1Event &d = queue->events[i];
        d.map_time = gk_be32(s);
        d.type = s[4];
        d.priority = s[5];
        // Bytes 6 to 9 are taken one at a time in Amiga order. For a type that keeps a word in
        // bytes 6 and 7, 0x0102 therefore arrives as x 1 and y 2.
        d.x = s[6];
        d.y = s[7];
        d.cell = s[8];
        d.effect = s[9];
    }
    for (uint32_t i = 0; i < r.timeline_count; ++i)
        queue->heap[i] = gk_be16(p.timeline.data() + 2 * i);
    return TK1_AMIGA_SAVE_OK;
}

// Attaches a newly allocated dungeon to a world that has none. The world is left unchanged until
// the tail has loaded.
int tk1_v1_original_save_amiga_f0435_materialize_dungeon_world_bytes(const uint8_t *bytes,
                                                                     size_t size, Tk1World *world,
                                                                     Tk1AmigaSaveReceipt *out) {
    Tk1AmigaSaveReceipt r{};
    const int code = tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &r);
    if (out) *out = r;
    if (code != TK1_AMIGA_SAVE_OK) return code;
    // A world that already has a dungeon is refused, since replacing its pointers here would lose
    // the old data.
    if (!world || world->owns_dungeon || world->dungeon_header) return TK1_AMIGA_SAVE_ARGUMENT;
    std::vector<uint8_t> tail(r.tail_length);
    size_t n = 0;
    if (tk1_v1_original_save_amiga_f0435_dungeon_tail_bytes(bytes, size, tail.data(), tail.size(),
                                                            &n, nullptr) != 0 ||
        n != r.tail_length || n < 2)
        return TK1_AMIGA_SAVE_TAIL;
    auto header = static_cast<Tk1DungeonHeader *>(std::calloc(1, sizeof(Tk1DungeonHeader)));
    auto things = static_cast<Tk1DungeonThings *>(std::calloc(1, sizeof(Tk1DungeonThings)));
    // The dungeon keeps its file bytes in the PC's order, the one the PC
    // export carries its unmodelled bytes from.
    auto body = static_cast<uint8_t *>(std::malloc(n));
    if (!header || !things || !body) {
        std::free(header);
        std::free(things);
        std::free(body);
        return TK1_AMIGA_SAVE_CAPACITY;
    }
    if (!F0505_DUNGEON_LoadTailBufferAmigaBE_Compat(tail.data(), n, header, things)) {
        std::free(header);
        std::free(things);
        std::free(body);
        return TK1_AMIGA_SAVE_TAIL;
    }
    // The loader above reads the big-endian tail, so the copy kept with the dungeon is turned over
    // separately. Its last two bytes hold the sum and are left out of that step, then written in
    // PC order.
    std::memcpy(body, tail.data(), n);
    tk1_dungeon_body_to_little_endian(body, n - 2);
    gk_put_le16(body + n - 2, r.tail_computed_sum);
    header->imported_body = body;
    header->imported_body_length = (int32_t)n;
    header->imported_body_present = 1;
    // From here the world owns the header, the things and the body, so a later failure releases
    // them through the world and not one by one.
    world->dungeon_header = header;
    world->dungeon_things = things;
    world->owns_dungeon = 1;
    // Mixes the tail length with its byte sum in the upper half: length 0x8000 and sum 0x1234 give
    // 0x12348000.
    world->dungeon_fingerprint = (uint32_t)n ^ ((uint32_t)r.tail_computed_sum << 16);
    if (tk1_world_capture_dungeon_baseline(world) != 1) {
        F0883_WORLD_Free_Compat(world);
        return TK1_AMIGA_SAVE_CAPACITY;
    }
    return TK1_AMIGA_SAVE_OK;
}
