// Title A's original Amiga saves, checked whole and then read by the PC 3.4
// hand-off in the PC layout.
#include "tk1_amiga_save.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "gk_ascii.h"
#include "gk_bytes.h"
#include "tk1_dungeon_header.h"
#include "tk1_pc34_handoff.h"
#include "tk1_pc34_save_format.h"
#include "tk1_timeline.h"
#include "tk1_v1_event_queue.h"
#include "tk1_world.h"

namespace {

constexpr size_t kHeaderSize = 512;
constexpr size_t kGlobalSize = 128;
constexpr size_t kPartySize = TK1_AMIGA_SAVE_PARTY_PART_SIZE;
constexpr size_t kPortraitBlock = 1856;
constexpr size_t kTailHeader = 44;
constexpr size_t kThingSizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

// The event types whose B word (bytes 6-7) or C word (bytes 8-9) is one
// 16-bit value rather than two bytes, so its bytes turn over with the
// machine's order.
bool b_is_word(int type) { return type == 48 || type == 49 || (type >= 70 && type <= 79); }
bool c_is_word(int type) {
    return type == 20 || type == 24 || type == 25 || (type >= 29 && type <= 41) || type == 48 || type == 49 ||
           type == 60 || type == 61;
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

char *tk1_v1_original_save_amiga_backup_sibling_path(const char *path) {
    if (!path) return nullptr;
    const size_t n = std::strlen(path);
    size_t name = 0;
    for (size_t i = 0; i < n; ++i) {
        if (path[i] == '/' || path[i] == '\\') name = i + 1;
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
    for (int i = 0; i < 3; ++i) {
        char &c = out[n - 3 + i];
        c = std::isupper((unsigned char)c) ? (char)std::toupper(bak[i]) : bak[i];
    }
    return out;
}

int tk1_v1_original_save_amiga_f0435_receipt_bytes(const uint8_t *bytes, size_t size, Tk1AmigaSaveReceipt *out) {
    Tk1AmigaSaveReceipt r{};
    auto finish = [&](int code) {
        if (out) *out = r;
        return code;
    };
    if (!bytes) return finish(TK1_AMIGA_SAVE_ARGUMENT);
    (void)tk1_v1_original_save_classify_bytes(bytes, size, &r.classification);
    if (size < kHeaderSize) return finish(TK1_AMIGA_SAVE_HEADER);
    Tk1OriginalSaveClassification h{};
    if (!classify_original_header_with_endian(bytes, size, 1, &h)) {
        Tk1OriginalSaveClassification le{};
        return finish(classify_original_header_with_endian(bytes, size, 0, &le) ? TK1_AMIGA_SAVE_NOT_AMIGA
                                                                                 : TK1_AMIGA_SAVE_HEADER);
    }
    if (h.format_byte != 5 || h.word374 != 3 || h.word376 != 10) return finish(TK1_AMIGA_SAVE_NOT_AMIGA);
    r.header_verified = 1;
    uint8_t header[kHeaderSize];
    std::memcpy(header, bytes, kHeaderSize);
    tk1_pc34_scramble_words_order(header + 256, 128, gk_be16(header + 20), 1);
    uint16_t keys[5];
    for (int k = 0; k < 5; ++k) {
        keys[k] = gk_be16(header + TK1_PC34_HEADER_KEYS + 2 * k);
        r.stored_checksums[k] = gk_be16(header + TK1_PC34_HEADER_CHECKSUMS + 2 * k);
    }
    if (size - kHeaderSize < kGlobalSize) return finish(TK1_AMIGA_SAVE_BODY);
    uint8_t g[kGlobalSize];
    std::memcpy(g, bytes + kHeaderSize, kGlobalSize);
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
    r.leader = (int16_t)gk_be16(g + 20);
    r.timeline_count = gk_be16(g + 24);
    r.second_count = gk_be16(g + 26);
    r.event_slots = gk_be16(g + 28);
    r.groups_in_use = gk_be16(g + 30);
    r.group_capacity = gk_be16(g + 46);
    // Map, x and y are unsigned words here, never negative.
    if (r.champion_count > 4 || r.facing > 3 || r.leader < -1 || (int32_t)r.champion_count <= r.leader ||
        (r.champion_count == 0 && r.leader > 0) || r.group_capacity > 2048 || r.group_capacity < r.groups_in_use ||
        r.event_slots > 4096 || r.event_slots < r.timeline_count)
        return finish(TK1_AMIGA_SAVE_CAPACITY);
    size_t at = kHeaderSize + kGlobalSize;
    const size_t sizes[5] = {kGlobalSize, (size_t)r.group_capacity * 16, kPartySize, (size_t)r.event_slots * 10,
                             (size_t)r.event_slots * 2};
    r.parts_verified = 1;
    for (int k = 1; k < 5; ++k) {
        r.part_offsets[k] = (uint32_t)at;
        r.part_sizes[k] = (uint32_t)sizes[k];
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
    if (size - at < kPortraitBlock + kTailHeader + 2) return finish(TK1_AMIGA_SAVE_TAIL);
    const uint8_t *tail = bytes + at + kPortraitBlock;
    const size_t length = size - at - kPortraitBlock;
    r.tail_offset = (uint32_t)(at + kPortraitBlock);
    r.tail_length = (uint32_t)length;
    r.raw_map_bytes = gk_be16(tail + 2);
    r.maps = tail[4];
    r.text_words = gk_be16(tail + 6);
    r.first_things = gk_be16(tail + 10);
    if (r.maps < 1 || r.maps > 16 || length < kTailHeader + 16u * r.maps + 2) return finish(TK1_AMIGA_SAVE_TAIL);
    size_t columns = 0;
    for (uint32_t m = 0; m < r.maps; ++m) columns += ((gk_be16(tail + kTailHeader + 16 * m + 8) >> 6) & 31) + 1;
    r.columns = (uint32_t)columns;
    size_t body = kTailHeader + 16u * r.maps + 2 * (columns + r.first_things + r.text_words) + r.raw_map_bytes;
    for (int type = 0; type < 16; ++type) {
        const size_t count = gk_be16(tail + 12 + 2 * type);
        if (type >= 11 && type <= 13 && count != 0) return finish(TK1_AMIGA_SAVE_TAIL);
        body += count * kThingSizes[type];
    }
    if (body + 2 != length) return finish(TK1_AMIGA_SAVE_TAIL);
    r.tail_checksum_at = (uint32_t)(r.tail_offset + body);
    uint16_t sum = 0;
    for (size_t i = 0; i < body; ++i) sum = (uint16_t)(sum + tail[i]);
    r.tail_computed_sum = sum;
    r.tail_stored_sum = gk_be16(tail + body);
    if (sum != r.tail_stored_sum) return finish(TK1_AMIGA_SAVE_TAIL);
    r.tail_verified = 1;
    return finish(TK1_AMIGA_SAVE_OK);
}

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
    tk1_pc34_scramble_words_order(header + 256, 128, gk_be16(header + 20), 1);
    for (int k = 0; k < 5; ++k) {
        keys[k] = gk_be16(header + TK1_PC34_HEADER_KEYS + 2 * k);
        parts[k].assign(bytes + r.part_offsets[k], bytes + r.part_offsets[k] + r.part_sizes[k]);
        tk1_pc34_scramble_words_order(parts[k].data(), parts[k].size() / 2, keys[k], 1);
    }
    std::vector<uint8_t> g(kGlobalSize, 0);
    const uint8_t *a = parts[0].data();
    for (size_t i = 0; i < kGlobalSize; i += 2) gk_put_le16(g.data() + i, gk_be16(a + i));
    for (size_t at : {0, 4, 32, 36}) gk_put_le32(g.data() + at, gk_be32(a + at));
    parts[0] = g;
    for (size_t i = 0; i < parts[1].size(); i += 16) {
        uint8_t *p = parts[1].data() + i;
        gk_put_le16(p, gk_be16(p));
        gk_put_le32(p + 12, gk_be32(p + 12));
    }
    std::vector<uint8_t> party(1404, 0);
    for (int c = 0; c < 4; ++c) {
        const uint8_t *s = parts[2].data() + TK1_AMIGA_SAVE_CHAMPION_SIZE * c;
        uint8_t *d = party.data() + 319 * c;
        std::memcpy(d, s, 93);
        for (size_t w = 50; w < 70; w += 2) gk_put_le16(d + w, gk_be16(s + w));
        for (int k = 0; k < 4; ++k) gk_put_le32(d + 93 + 6 * k, gk_be32(s + 94 + 6 * k));
        for (int j = 0; j < 30; ++j) gk_put_le16(d + 211 + 2 * j, gk_be16(s + 212 + 2 * j));
        gk_put_le16(d + 271, gk_be16(s + 272));
    }
    const uint8_t *info = parts[2].data() + TK1_AMIGA_SAVE_PARTY_INFO_OFFSET;
    uint8_t *to = party.data() + 1276;
    std::memcpy(to, info, 128);
    for (size_t w : {0, 4, 6, 8}) gk_put_le16(to + w, gk_be16(info + w));
    parts[2] = party;
    for (size_t i = 0; i < parts[3].size(); i += 10) {
        uint8_t *e = parts[3].data() + i;
        gk_put_le32(e, gk_be32(e));
        if (b_is_word(e[4])) gk_put_le16(e + 6, gk_be16(e + 6));
        if (c_is_word(e[4])) gk_put_le16(e + 8, gk_be16(e + 8));
    }
    for (size_t i = 0; i < parts[4].size(); i += 2) gk_put_le16(parts[4].data() + i, gk_be16(parts[4].data() + i));

    const size_t tail_body = r.tail_length - 2;
    size_t total = kHeaderSize + 10 + kPortraitBlock + r.tail_length;
    for (const auto &p : parts) total += p.size();
    out->assign(total, 0);
    uint16_t pc_keys[5], sums[5] = {}, filler[128];
    tk1_v1_original_save_pc34_writer_keys(r.classification.game_id, pc_keys, filler);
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

int tk1_v1_original_save_amiga_f0435_materialize_session_bytes(const uint8_t *bytes, size_t size, Tk1World *world,
                                                               Tk1V1EventQueue *out_queue,
                                                               Tk1AmigaSaveReceipt *out) {
    if (!bytes || !world) return TK1_AMIGA_SAVE_ARGUMENT;
    std::vector<uint8_t> pc;
    Tk1AmigaSaveReceipt r{};
    int code = tk1_v1_original_save_amiga_to_pc34(bytes, size, &pc, &r);
    if (out) *out = r;
    if (code != 0) return code;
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
    std::memcpy(dest, bytes + r.tail_offset, r.tail_length);
    *length = r.tail_length;
    return TK1_AMIGA_SAVE_OK;
}
