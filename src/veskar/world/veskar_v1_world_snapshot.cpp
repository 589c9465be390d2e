/*
 * Turns a world into a byte image and back, and computes a hash over its state. The writers lay
 * out the current version only, while the readers take the version number and skip or default
 * fields that older images lack. Restoring runs through the image once, section by section in the
 * written order, and works on a copy that replaces the world only on success. Later sections are
 * checked against earlier ones, so the order matters twice. Sizes appear in the size functions,
 * the size sum and the writers, and must change together.
 */
#include "veskar/world/veskar_v1_world_snapshot.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

// The standard 64-bit FNV offset basis.
constexpr uint64_t kBasis = 0xcbf29ce484222325ull;
constexpr size_t kInventoryMemoryBytes = 6720;  // 120 sources of 56 bytes

// ---------------------------------------------------------------- hash

struct Hash {
    // The hash starts from a fixed value, so the result depends only on what is fed and in which
    // order.
    uint64_t h = kBasis;
    void bytes(const uint8_t *p, size_t n) { h = gk_fnv1a64_update(h, p, n); }
    void value(uint64_t v) { h = gk_fnv1a64_le64(h, v); }
    // Sign extension makes -1 feed as eight 0xFF bytes, whatever the width of the field it came
    // from.
    void s32(int32_t v) { value(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void tag(const char t[4]) { h = veskar_v1_world_hash_feed_tag(h, t); }
};

// Widens before a shift: a bare uint8_t would be promoted to int, which is too narrow for shifts
// of 32 and more.
uint64_t u(uint64_t v) { return v; }
uint64_t sx(int64_t v) { return static_cast<uint64_t>(v); }

// Packs seven bytes into one value with the first lowest, so 1, 2 and five zeros give 0x0201. The
// top byte stays zero.
uint64_t seven(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f, uint8_t g) {
    return u(a) | u(b) << 8 | u(c) << 16 | u(d) << 24 | u(e) << 32 | u(f) << 40 | u(g) << 48;
}

// A stored length may exceed the 16-byte arrays; the hash then reads only the 16 bytes that exist.
size_t bounded(uint8_t length) { return length < 16 ? length : 16; }

// ---------------------------------------------------------------- writer

struct Writer {
    // Nothing here checks for room. The caller must have compared the capacity with the full size
    // before the first write.
    uint8_t *p;
    void b(uint8_t v) { *p++ = v; }
    void w16(uint16_t v) {
        gk_put_le16(p, v);
        p += 2;
    }
    void w32(uint32_t v) {
        gk_put_le32(p, v);
        p += 4;
    }
    // The low half goes first, as rw64 reads it.
    void w64(uint64_t v) {
        w32(static_cast<uint32_t>(v));
        w32(static_cast<uint32_t>(v >> 32));
    }
    void raw(const void *src, size_t n) {
        std::memcpy(p, src, n);
        p += n;
    }
};

// The low half is read in a statement of its own, so the order of the two reads is fixed.
uint64_t rw64(GkByteCursor *c) {
    const uint64_t lo = gk_read_le32(c);
    return lo | static_cast<uint64_t>(gk_read_le32(c)) << 32;
}

// When the cursor gives no bytes, out keeps what it held, which is zero for the records the
// readers have just reset.
void take(GkByteCursor *c, void *out, size_t n) {
    const uint8_t *p = gk_cursor_take(c, n);
    if (p) std::memcpy(out, p, n);
}

// ---------------------------------------------------------------- sizes by version

size_t object_bytes(int v) { return v >= 13 ? 91 : v >= 2 ? 86 : 96; }
// Six 32-bit words; version 1 had an 8-byte payload after them.
size_t timer_bytes(int v) { return v >= 2 ? 24 : 32; }
// The steps are the data length and 16 data bytes from version 7 (17), the cell from 12 (1) and
// the five origin bytes from 13 (5): 31, 48, 49, 54.
size_t inventory_bytes(int v) { return v >= 13 ? 54 : v == 12 ? 49 : v >= 7 ? 48 : 31; }
// The steps are the state from version 8 (1), the raw word from 9 (2) and the raw length with 16
// bytes from 10 (17).
size_t creature_bytes(int v) { return v >= 10 ? 107 : v == 9 ? 90 : v == 8 ? 88 : 87; }
// Version 6 added four parameter bytes at the end of the record.
size_t generator_bytes(int v) { return v >= 6 ? 36 : 32; }
// Before version 14 the pack ended after the credit word and the champions.
size_t party_bytes(int v) { return v >= 14 ? VESKAR_PARTY_SNAPSHOT_BYTES : 1028; }

// The record loops of the serializer have no limit of their own, so this test keeps them inside
// the tables. A completion above 127 is refused here because the restore would not accept it.
bool counts_ok(const VeskarV1World &w) {
    return w.object_count <= VESKAR_MAX_OBJECTS && w.timer_count <= VESKAR_MAX_TIMERS &&
           w.creature_count <= VESKAR_MAX_CREATURES && w.source_monster_count <= VESKAR_MAX_SOURCE_MONSTERS &&
           w.generator_count <= VESKAR_MAX_GENERATORS && w.source_object_count <= VESKAR_MAX_SOURCE_OBJECTS &&
           w.source_actuator_event_count <= VESKAR_MAX_ACTUATOR_EVENTS &&
           w.square_state_count <= VESKAR_MAX_SQUARE_STATES && w.object_state_count <= VESKAR_MAX_OBJECT_STATES &&
           w.campaign_completion <= 127;
}

// ---------------------------------------------------------------- record writers

void write_object(Writer &o, const VeskarV1Object &x) {
    o.w32(static_cast<uint32_t>(x.id));
    o.b(x.kind);
    o.b(x.state);
    // The order in this list is the file layout; read_object fills the same seven words in the
    // same order.
    for (int32_t v : {x.x, x.y, x.level, x.dungeon, x.value_a, x.value_b, x.value_c}) o.w32(static_cast<uint32_t>(v));
    o.w32(x.flags);
    o.w16(x.thing_id);
    o.w16(x.next_thing);
    o.w16(x.thing_index);
    for (uint8_t v : {x.thing_type, x.cell, x.from_track02, x.source_dungeon, x.source_level, x.source_x, x.source_y,
                      x.data_length}) {
        o.b(v);
    }
    // All 16 bytes are written whatever data_length says, which keeps every object at 91 bytes.
    o.raw(x.data, 16);
    o.raw(x.attributes, 8);
    o.b(x.extra_byte);
    o.w16(static_cast<uint16_t>(x.value16));
    o.raw(x.value32, 4);
    o.b(x.class_marker);
    o.b(x.confirmed);
    o.w32(static_cast<uint32_t>(x.property_a));
    o.w16(static_cast<uint16_t>(x.property_b));
}

// Data length and data come last, unlike in an object, so records from before version 7 are simply
// shorter at the end.
void write_inventory(Writer &o, const VeskarV1InventorySource &s) {
    o.b(s.present);
    o.b(s.thing_type);
    o.b(s.name_index);
    o.raw(s.attributes, 8);
    o.w16(s.thing_id);
    o.w16(s.next_thing);
    o.w16(s.thing_index);
    for (uint8_t v : {s.cell, s.from_track02, s.source_dungeon, s.source_level, s.source_x, s.source_y}) o.b(v);
    o.w16(static_cast<uint16_t>(s.value16));
    o.raw(s.value32, 4);
    o.b(s.class_marker);
    o.b(s.confirmed);
    o.w32(static_cast<uint32_t>(s.property_a));
    o.w16(static_cast<uint16_t>(s.property_b));
    o.b(s.data_length);
    o.raw(s.data, 16);
}

// Writes 107 bytes. The first byte pair and the 17 words stand in the same places in all versions;
// the version differences lie after them.
void write_creature(Writer &o, const VeskarV1Creature &c) {
    o.w32(static_cast<uint32_t>(c.id));
    o.b(c.kind);
    o.b(c.level);
    const int32_t words[17] = {c.dungeon,   c.x,         c.y,         c.hp,        c.max_hp,    c.zero_a[0],
                               c.zero_a[1], c.zero_a[2], c.zero_a[3], c.target,    c.zero_b[0], c.zero_b[1],
                               c.alive,     c.zero_c[0], c.zero_c[1], c.zero_c[2], c.zero_c[3]};
    for (int32_t v : words) o.w32(static_cast<uint32_t>(v));
    o.w16(static_cast<uint16_t>(c.thing_id));
    o.w16(static_cast<uint16_t>(c.thing_index));
    o.w16(static_cast<uint16_t>(c.raw_word));
    for (uint8_t v : {c.byte_b, c.member_flags, c.member_index, c.member_count, c.byte_15}) o.b(v);
    o.w16(static_cast<uint16_t>(c.word_14));
    o.w16(static_cast<uint16_t>(c.zero_word));
    o.b(c.state);
    o.b(c.raw_length);
    o.raw(c.raw, 16);
}

void write_generator(Writer &o, const VeskarV1Generator &g) {
    for (int32_t v : {g.dungeon, g.level, g.x, g.y}) o.w32(static_cast<uint32_t>(v));
    o.w16(g.thing_id);
    o.w16(g.thing_index);
    o.b(g.type);
    o.w16(static_cast<uint16_t>(g.parameter_word));
    o.b(g.p[0]);
    // Two parameters share a byte: p[1] takes bits 0 and 1, p[2] takes bit 2. With p[1] = 2 and
    // p[2] = 1 the byte is 6. Higher bits of either are not kept.
    o.b(static_cast<uint8_t>((g.p[1] & 3) | ((g.p[2] & 1) << 2)));
    o.raw(g.p + 3, 11);
}

void write_source_object(Writer &o, const VeskarV1SourceObject &s) {
    for (int32_t v : {s.dungeon, s.level, s.x, s.y}) o.w32(static_cast<uint32_t>(v));
    o.w16(s.thing_id);
    o.w16(s.next_thing);
    o.w16(s.thing_index);
    o.b(s.thing_type);
    o.b(s.cell);
    o.b(s.data_length);
    o.raw(s.data, 16);
}

// Writes 27 bytes; the target and delay bytes must keep the order in which the event reader lists
// them.
void write_event(Writer &o, const VeskarV1SourceActuatorEvent &e) {
    o.w64(e.due_tick);
    o.w16(e.thing_id);
    o.w16(e.thing_index);
    o.w16(static_cast<uint16_t>(e.dungeon));
    o.w16(e.level);
    for (uint8_t v : {e.source_x, e.source_y, e.target_x, e.target_y, e.target_cell, e.action, e.local, e.aux_flag,
                      e.delay}) {
        o.b(v);
    }
    o.w16(e.local_word);
}

// Writes 55 bytes, the four hit point words included. The raw bytes go in beside the decoded
// fields so that the restore can compare the two.
void write_monster(Writer &o, const VeskarV1SourceMonster &m) {
    for (int32_t v : {m.dungeon, m.level, m.x, m.y}) o.w32(static_cast<uint32_t>(v));
    o.w16(m.thing_id);
    o.w16(m.thing_index);
    o.w16(static_cast<uint16_t>(m.raw_word));
    for (uint8_t v : {m.creature_kind, m.byte_b, m.member_code, m.byte_15}) o.b(v);
    o.w16(static_cast<uint16_t>(m.word_14));
    o.w16(static_cast<uint16_t>(m.zero_word));
    for (int16_t hp : m.member_hp) o.w16(static_cast<uint16_t>(hp));
    o.b(m.raw_length);
    o.raw(m.raw, 16);
}

// ---------------------------------------------------------------- record readers

int32_t r32s(GkByteCursor *c) { return static_cast<int32_t>(gk_read_le32(c)); }
int16_t r16s(GkByteCursor *c) { return static_cast<int16_t>(gk_read_le16(c)); }

// Resets the object first, so fields missing from an older version read as zero.
void read_object(GkByteCursor *c, int v, VeskarV1Object &x) {
    x = VeskarV1Object{};
    if (v == 1) {
        // The whole in-memory record of the first version: natural
        // alignment, the 4-byte value unaligned at 82.
        const size_t start = c->pos;
        x.id = r32s(c);
        x.kind = gk_read_u8(c);
        x.state = gk_read_u8(c);
        // Only the version 1 record has this 16-bit field between the state and the coordinates.
        x.zero = r16s(c);
        int32_t *ints[7] = {&x.x, &x.y, &x.level, &x.dungeon, &x.value_a, &x.value_b, &x.value_c};
        for (int32_t *p : ints) *p = r32s(c);
        x.flags = gk_read_le32(c);
        x.thing_id = gk_read_le16(c);
        x.next_thing = gk_read_le16(c);
        x.thing_index = gk_read_le16(c);
        uint8_t *bytes[8] = {&x.thing_type, &x.cell, &x.from_track02, &x.source_dungeon, &x.source_level,
                             &x.source_x, &x.source_y, &x.data_length};
        for (uint8_t *p : bytes) *p = gk_read_u8(c);
        take(c, x.data, 16);
        take(c, x.attributes, 8);
        x.extra_byte = gk_read_u8(c);
        // Skips the padding byte that brings the next 16-bit value to an even offset, 80 in the
        // record.
        gk_read_u8(c);
        x.value16 = r16s(c);
        take(c, x.value32, 4);
        x.class_marker = gk_read_u8(c);
        x.confirmed = gk_read_u8(c);
        x.property_a = r32s(c);
        x.property_b = r16s(c);
        // The fields end at byte 94 of the record; the seek passes the two padding bytes so that
        // the next object starts at 96.
        gk_cursor_seek(c, start + 96);
        return;
    }
    x.id = r32s(c);
    x.kind = gk_read_u8(c);
    x.state = gk_read_u8(c);
    int32_t *ints[7] = {&x.x, &x.y, &x.level, &x.dungeon, &x.value_a, &x.value_b, &x.value_c};
    for (int32_t *p : ints) *p = r32s(c);
    x.flags = gk_read_le32(c);
    x.thing_id = gk_read_le16(c);
    x.next_thing = gk_read_le16(c);
    x.thing_index = gk_read_le16(c);
    x.thing_type = gk_read_u8(c);
    x.cell = gk_read_u8(c);
    // Versions 2 to 12 do not store these five bytes, which accounts for 86 bytes against 91.
    if (v >= 13) {
        x.from_track02 = gk_read_u8(c);
        x.source_dungeon = gk_read_u8(c);
        x.source_level = gk_read_u8(c);
        x.source_x = gk_read_u8(c);
        x.source_y = gk_read_u8(c);
    }
    x.data_length = gk_read_u8(c);
    take(c, x.data, 16);
    take(c, x.attributes, 8);
    x.extra_byte = gk_read_u8(c);
    x.value16 = r16s(c);
    take(c, x.value32, 4);
    x.class_marker = gk_read_u8(c);
    x.confirmed = gk_read_u8(c);
    x.property_a = r32s(c);
    x.property_b = r16s(c);
}

void veskar_timer_read(GkByteCursor *c, int v, VeskarV1Timer &t) {
    t = VeskarV1Timer{};
    t.id = r32s(c);
    t.kind = r32s(c);
    t.level = r32s(c);
    t.countdown = r32s(c);
    t.period = r32s(c);
    t.flags = gk_read_le32(c);
    // Later versions do not store a payload, so it stays zero.
    if (v == 1) t.payload = rw64(c);
}

void read_inventory(GkByteCursor *c, int v, VeskarV1InventorySource &s) {
    s = VeskarV1InventorySource{};
    s.present = gk_read_u8(c);
    s.thing_type = gk_read_u8(c);
    s.name_index = gk_read_u8(c);
    take(c, s.attributes, 8);
    s.thing_id = gk_read_le16(c);
    s.next_thing = gk_read_le16(c);
    s.thing_index = gk_read_le16(c);
    // Before the cell was stored it was the top two bits of the id.
    s.cell = v >= 12 ? gk_read_u8(c) : static_cast<uint8_t>(s.thing_id >> 14);
    // Older sources come back without an origin. veskar_v1_inventory_source_record_matches asks
    // for from_track02 to be 1, so such an entry does not pass it.
    if (v >= 13) {
        s.from_track02 = gk_read_u8(c);
        s.source_dungeon = gk_read_u8(c);
        s.source_level = gk_read_u8(c);
        s.source_x = gk_read_u8(c);
        s.source_y = gk_read_u8(c);
    }
    s.value16 = r16s(c);
    take(c, s.value32, 4);
    s.class_marker = gk_read_u8(c);
    s.confirmed = gk_read_u8(c);
    s.property_a = r32s(c);
    s.property_b = r16s(c);
    if (v >= 7) {
        s.data_length = gk_read_u8(c);
        take(c, s.data, 16);
    }
}

// The in-memory form of the sources some images carry instead.
void read_inventory_memory(GkByteCursor *c, VeskarV1InventorySource &s) {
    s = VeskarV1InventorySource{};
    s.present = gk_read_u8(c);
    s.thing_type = gk_read_u8(c);
    s.name_index = gk_read_u8(c);
    take(c, s.attributes, 8);
    // One padding byte at offset 11, before the 16-bit id at 12.
    gk_read_u8(c);
    s.thing_id = gk_read_le16(c);
    s.next_thing = gk_read_le16(c);
    s.thing_index = gk_read_le16(c);
    s.cell = gk_read_u8(c);
    s.from_track02 = gk_read_u8(c);
    s.source_dungeon = gk_read_u8(c);
    s.source_level = gk_read_u8(c);
    s.source_x = gk_read_u8(c);
    s.source_y = gk_read_u8(c);
    s.value16 = r16s(c);
    take(c, s.value32, 4);
    s.class_marker = gk_read_u8(c);
    s.confirmed = gk_read_u8(c);
    s.property_a = r32s(c);
    s.property_b = r16s(c);
    s.data_length = gk_read_u8(c);
    take(c, s.data, 16);
    // The fields fill 55 bytes; this last one rounds the record up to 56.
    gk_read_u8(c);
}

void veskar_creature_read(GkByteCursor *c, int v, VeskarV1Creature &k) {
    k = VeskarV1Creature{};
    k.id = r32s(c);
    k.kind = gk_read_u8(c);
    k.level = gk_read_u8(c);
    // The same 17 words in the same order as in write_creature; the two lists must change
    // together.
    int32_t *words[17] = {&k.dungeon,   &k.x,         &k.y,         &k.hp,        &k.max_hp,    &k.zero_a[0],
                          &k.zero_a[1], &k.zero_a[2], &k.zero_a[3], &k.target,    &k.zero_b[0], &k.zero_b[1],
                          &k.alive,     &k.zero_c[0], &k.zero_c[1], &k.zero_c[2], &k.zero_c[3]};
    for (int32_t *p : words) *p = r32s(c);
    k.thing_id = r16s(c);
    k.thing_index = r16s(c);
    if (v >= 9) k.raw_word = r16s(c);
    k.byte_b = gk_read_u8(c);
    k.member_flags = gk_read_u8(c);
    k.member_index = gk_read_u8(c);
    k.member_count = gk_read_u8(c);
    k.byte_15 = gk_read_u8(c);
    k.word_14 = r16s(c);
    k.zero_word = r16s(c);
    // 255 stands for the state in images that did not store one.
    k.state = v >= 8 ? gk_read_u8(c) : 255;
    if (v >= 10) {
        k.raw_length = gk_read_u8(c);
        take(c, k.raw, 16);
    }
}

void veskar_generator_read(GkByteCursor *c, int v, VeskarV1Generator &g) {
    g = VeskarV1Generator{};
    g.dungeon = r32s(c);
    g.level = r32s(c);
    g.x = r32s(c);
    g.y = r32s(c);
    g.thing_id = gk_read_le16(c);
    g.thing_index = gk_read_le16(c);
    g.type = gk_read_u8(c);
    g.parameter_word = r16s(c);
    g.p[0] = gk_read_u8(c);
    // Undoes the packing of write_generator: 6 gives p[1] = 2 and p[2] = 1.
    const uint8_t packed = gk_read_u8(c);
    g.p[1] = packed & 3;
    g.p[2] = (packed >> 2) & 1;
    // Before version 6 only seven of the eleven remaining parameters were stored; the last four
    // stay zero.
    take(c, g.p + 3, v >= 6 ? 11 : 7);
}

void veskar_source_object_read(GkByteCursor *c, VeskarV1SourceObject &s) {
    s = VeskarV1SourceObject{};
    s.dungeon = r32s(c);
    s.level = r32s(c);
    s.x = r32s(c);
    s.y = r32s(c);
    s.thing_id = gk_read_le16(c);
    s.next_thing = gk_read_le16(c);
    s.thing_index = gk_read_le16(c);
    s.thing_type = gk_read_u8(c);
    s.cell = gk_read_u8(c);
    s.data_length = gk_read_u8(c);
    take(c, s.data, 16);
}

// Takes no version because events appear only from version 15 on and their record has one form.
void veskar_source_actuator_event_read(GkByteCursor *c, VeskarV1SourceActuatorEvent &e) {
    e = VeskarV1SourceActuatorEvent{};
    e.due_tick = rw64(c);
    e.thing_id = gk_read_le16(c);
    e.thing_index = gk_read_le16(c);
    e.dungeon = r16s(c);
    e.level = gk_read_le16(c);
    uint8_t *bytes[9] = {&e.source_x, &e.source_y, &e.target_x, &e.target_y, &e.target_cell,
                         &e.action,   &e.local,    &e.aux_flag, &e.delay};
    for (uint8_t *p : bytes) *p = gk_read_u8(c);
    e.local_word = gk_read_le16(c);
}

// Fills every field but does not reset the record; the caller passes a zeroed one.
void veskar_source_square_state_read(GkByteCursor *c, VeskarV1SourceSquareState &s) {
    s.dungeon = r16s(c);
    s.level = r16s(c);
    s.x = gk_read_u8(c);
    s.y = gk_read_u8(c);
    s.square_byte = gk_read_u8(c);
}

void veskar_source_object_state_read(GkByteCursor *c, VeskarV1SourceObjectState &s) {
    s.dungeon = r16s(c);
    s.level = r16s(c);
    s.thing_id = gk_read_le16(c);
    s.thing_index = gk_read_le16(c);
    s.word = gk_read_le16(c);
    s.thing_type = gk_read_u8(c);
}

// Only decodes. Ranges, duplicates and the match with the raw bytes are left to monster_ok.
void veskar_source_monster_read(GkByteCursor *c, VeskarV1SourceMonster &m) {
    m = VeskarV1SourceMonster{};
    m.dungeon = r32s(c);
    m.level = r32s(c);
    m.x = r32s(c);
    m.y = r32s(c);
    m.thing_id = gk_read_le16(c);
    m.thing_index = gk_read_le16(c);
    m.raw_word = r16s(c);
    m.creature_kind = gk_read_u8(c);
    m.byte_b = gk_read_u8(c);
    m.member_code = gk_read_u8(c);
    m.byte_15 = gk_read_u8(c);
    m.word_14 = r16s(c);
    m.zero_word = r16s(c);
    for (int16_t &hp : m.member_hp) hp = r16s(c);
    m.raw_length = gk_read_u8(c);
    take(c, m.raw, 16);
}

// A section: a count no larger than its capacity, and its records fitting.
bool section(GkByteCursor *c, uint32_t capacity, size_t record, uint32_t *count) {
    if (!gk_cursor_has(c, 4)) return false;
    *count = gk_read_le32(c);
    // A count above capacity is refused before it is multiplied, so the product stays small. The
    // readers can then run through the records without checks of their own.
    return *count <= capacity && gk_cursor_has(c, static_cast<size_t>(*count) * record);
}

// Bytes left over refuse the image as much as missing ones do, which catches an image whose layout
// does not fit its version.
bool at_end(const GkByteCursor *c) { return !c->failed && c->pos == c->size; }

// Returns 0, or -4 for a party that is cut short or inconsistent. The credit and champions are
// written before the checks, which does no harm because the caller works on a copy of the world.
int restore_party(GkByteCursor *c, int v, VeskarV1Party &party) {
    if (!gk_cursor_has(c, party_bytes(v))) return -4;
    party.altar_credit = gk_read_le32(c);
    for (VeskarV1Champion &ch : party.champions) {
        veskar_v1_champion_from_bytes(&ch, gk_cursor_take(c, VESKAR_CHAMPION_BYTES));
    }
    if (v < 14) {
        // The older pack held only the champions: all four count, and the
        // position stays as it was.
        party.champion_count = VESKAR_PARTY_CHAMPIONS;
        return 0;
    }
    const int32_t count = r32s(c);
    const int32_t leader = r32s(c);
    const int16_t x = r16s(c);
    const int16_t y = r16s(c);
    const uint8_t facing = gk_read_u8(c);
    // Skips the zero byte the pack writes after the facing.
    gk_read_u8(c);
    const int32_t pit_guard = r32s(c);
    const uint32_t spare = gk_read_le32(c);
    if (count < 0 || count > 4 || facing > 3) return -4;
    // A negative leader is a party without one, as the party reads it.
    if (count == 0 ? (leader != -1 && leader != 0) : leader >= count) return -4;
    party.champion_count = count;
    party.leader = leader;
    party.x = x;
    party.y = y;
    party.facing = facing;
    party.pit_guard = pit_guard;
    party.spare_word = spare;
    return 0;
}

// Takes the n states already stored and refuses a second one for the same square, because the tile
// lookup stops at the first match and would never reach it.
bool square_state_ok(const VeskarV1World &w, uint32_t n, const VeskarV1SourceSquareState &s) {
    if (s.dungeon < 1 || s.dungeon > 7 || s.level < 0 || s.level > 7 || s.x > 31 || s.y > 31) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const VeskarV1SourceSquareState &e = w.square_states[i];
        if (e.dungeon == s.dungeon && e.level == s.level && e.x == s.x && e.y == s.y) return false;
    }
    return true;
}

// Accepts a state only if it is new and belongs to a source object already restored from this
// image. This is why source objects must be read before object states.
bool object_state_ok(const VeskarV1World &w, uint32_t n, const VeskarV1SourceObjectState &s) {
    for (uint32_t i = 0; i < n; ++i) {
        const VeskarV1SourceObjectState &e = w.object_states[i];
        if (e.dungeon == s.dungeon && e.level == s.level && e.thing_id == s.thing_id &&
            e.thing_index == s.thing_index && e.thing_type == s.thing_type) {
            return false;
        }
    }
    for (uint32_t i = 0; i < w.source_object_count; ++i) {
        const VeskarV1SourceObject &o = w.source_objects[i];
        if (o.dungeon != s.dungeon || o.level != s.level || o.thing_id != s.thing_id ||
            o.thing_index != s.thing_index || o.thing_type != s.thing_type) {
            continue;
        }
        // Only types 2 and 3 can carry a state, and the definition word needs bytes 2 and 3 of the
        // data.
        if ((o.thing_type != 2 && o.thing_type != 3) || o.data_length < 4) return false;
        const uint16_t def = static_cast<uint16_t>(o.data[2] | (o.data[3] << 8));
        // A type 2 word may differ from its definition in bit 0 alone: for 0x0106, 0x0107 passes
        // and 0x0104 fails. A type 3 word may hold any value.
        return o.thing_type != 2 || ((s.word ^ def) & ~1u) == 0;
    }
    // No source object fits, so the state would belong to nothing.
    return false;
}

// Refuses a monster that lies outside the map ranges, disagrees with its own raw bytes or repeats
// the identity of one of the n already stored.
bool monster_ok(const VeskarV1World &w, uint32_t n, const VeskarV1SourceMonster &m) {
    if (m.dungeon < 1 || m.dungeon > 7 || m.level < 0 || m.level > 7 || m.x < 0 || m.x > 31 || m.y < 0 || m.y > 31 ||
        m.member_code > 3 || m.raw_length > 16 || !veskar_source_monster_raw_matches(&m)) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const VeskarV1SourceMonster &e = w.source_monsters[i];
        if (e.dungeon == m.dungeon && e.level == m.level && e.thing_id == m.thing_id && e.thing_index == m.thing_index) {
            return false;
        }
    }
    return true;
}

// Reads header, party and sections in order. The results are -1 for a wrong size or content, -2
// for a wrong mark, -3 for an unusable version or completion, and -4 for a bad party. On failure w
// may be half filled, so it must be a working copy.
int restore_into(VeskarV1World &w, const uint8_t *image, size_t size) {
    // The header is read straight from the image without a cursor, so its 96 bytes must be known
    // to be there.
    if (size < 100) return -1;
    if (std::memcmp(image, "VSKW", 4) != 0) return -2;
    const int v = gk_le16(image + 4);
    if (v == 0 || v > VESKAR_SNAPSHOT_VERSION) return -3;
    // Reading two bytes also forces the second one to be zero; below version 19 both are ignored
    // and the completion is 0.
    if (v == 19 && gk_le16(image + 6) > 127) return -3;
    w.campaign_completion = v == 19 ? (image[6] & 0x7F) : 0;
    w.current_dungeon = image[8];
    w.current_level = image[9];
    w.quest_item_count = image[10];
    w.exit_open = image[11];
    veskar_v1_progression_from_bytes(&w.progression, image + 12);
    // The header's dungeon wins over the number inside the progression block, so the two cannot
    // disagree.
    w.progression.current_dungeon = static_cast<uint32_t>(w.current_dungeon);
    veskar_v1_dungeon_progression_apply_campaign_completion(&w.progression, w.campaign_completion);
    if (w.current_dungeon >= 1 && w.current_dungeon <= 7) {
        uint32_t &st = w.progression.dungeon_states[w.current_dungeon - 1];
        // The dungeon the party stands in must count as in progress. From version 19 only the
        // available state is raised and others are kept; older images get it in any case.
        if (st == VESKAR_DUNGEON_AVAILABLE || v < 19) st = VESKAR_DUNGEON_IN_PROGRESS;
    }
    // Replaces the stored exit byte with the dungeon's completion bit. In dungeon 3 with
    // completion 4, (4 >> 2) & 1 opens the exit. Dungeon 7 gets a closed exit, as do images before
    // version 19, whose completion is 0.
    w.exit_open = w.current_dungeon >= 1 && w.current_dungeon <= 6
                      ? static_cast<uint8_t>((w.campaign_completion >> (w.current_dungeon - 1)) & 1)
                      : 0;

    GkByteCursor c = gk_cursor(image, size);
    gk_cursor_seek(&c, 96);
    const int party = restore_party(&c, v, w.party);
    if (party) return party;

    uint32_t n = 0;
    if (!section(&c, VESKAR_MAX_OBJECTS, object_bytes(v), &n)) return -1;
    // Clearing the whole table keeps the entries behind the count zero, as removal does too.
    std::memset(w.objects, 0, sizeof w.objects);
    for (uint32_t i = 0; i < n; ++i) read_object(&c, v, w.objects[i]);
    w.object_count = n;
    if (!section(&c, VESKAR_MAX_TIMERS, timer_bytes(v), &n)) return -1;
    std::memset(w.timers, 0, sizeof w.timers);
    for (uint32_t i = 0; i < n; ++i) veskar_timer_read(&c, v, w.timers[i]);
    w.timer_count = n;
    if (!gk_cursor_has(&c, 16)) return -1;
    w.tick_count = rw64(&c);
    w.hash_seed = rw64(&c);

    // Everything an older image may lack is emptied now, because the version checks below return
    // early and would otherwise leave values of the former world.
    std::memset(w.inventory_sources, 0, sizeof w.inventory_sources);
    std::memset(w.creatures, 0, sizeof w.creatures);
    w.creature_count = 0;
    std::memset(w.generators, 0, sizeof w.generators);
    w.generator_count = 0;
    std::memset(w.generator_cooldowns, 0, sizeof w.generator_cooldowns);
    std::memset(w.generator_clocks, 0, sizeof w.generator_clocks);
    w.generator_state = 0;
    std::memset(w.source_objects, 0, sizeof w.source_objects);
    w.source_object_count = 0;
    std::memset(w.source_actuator_events, 0, sizeof w.source_actuator_events);
    w.source_actuator_event_count = 0;
    std::memset(w.square_states, 0, sizeof w.square_states);
    w.square_state_count = 0;
    std::memset(w.object_states, 0, sizeof w.object_states);
    w.object_state_count = 0;
    // Images before version 18 have no monster section, and for them the monsters already in the
    // world stay.
    if (v >= 18) {
        std::memset(w.source_monsters, 0, sizeof w.source_monsters);
        w.source_monster_count = 0;
    }

    const size_t rest = c.size - c.pos;
    // Up to version 3 an image may end here, without any inventory sources.
    if (rest == 0) return v <= 3 ? 0 : -1;
    // Exactly 6720 remaining bytes are taken as 120 in-memory sources of 56 bytes, whatever the
    // version, and nothing may follow them.
    if (rest == kInventoryMemoryBytes) {
        for (auto &champion : w.inventory_sources) {
            for (VeskarV1InventorySource &s : champion) read_inventory_memory(&c, s);
        }
        return at_end(&c) ? 0 : -1;
    }
    const size_t inventory = 120 * inventory_bytes(v);
    if (!gk_cursor_has(&c, inventory)) return -1;
    for (auto &champion : w.inventory_sources) {
        for (VeskarV1InventorySource &s : champion) read_inventory(&c, v, s);
    }
    // From here each version ends after the last section it knew, and must end there exactly: 2
    // after the inventory, 3 after the creatures, 10 after the generators, 14 after the source
    // objects.
    if (v <= 2) return at_end(&c) ? 0 : -1;
    if (!gk_cursor_has(&c, 4)) return -1;

    if (!section(&c, VESKAR_MAX_CREATURES, creature_bytes(v), &n)) return -1;
    for (uint32_t i = 0; i < n; ++i) veskar_creature_read(&c, v, w.creatures[i]);
    w.creature_count = n;
    if (v == 3) return at_end(&c) ? 0 : -1;

    if (!section(&c, VESKAR_MAX_GENERATORS, generator_bytes(v), &n)) return -1;
    for (uint32_t i = 0; i < n; ++i) veskar_generator_read(&c, v, w.generators[i]);
    w.generator_count = n;
    // Versions before 5 stored five clock pairs. Each pair takes 12 bytes, 4 for the cooldown and
    // 8 for the clock, so five pairs and the state word need 64 bytes.
    const int clocks = v >= 5 ? VESKAR_MAX_GENERATORS : 5;
    if (!gk_cursor_has(&c, static_cast<size_t>(clocks) * 12 + 4)) return -1;
    for (int i = 0; i < clocks; ++i) w.generator_cooldowns[i] = r32s(&c);
    for (int i = 0; i < clocks; ++i) w.generator_clocks[i] = static_cast<int64_t>(rw64(&c));
    w.generator_state = r32s(&c);
    if (w.generator_state > 64) return -1;
    if (v <= 10) return at_end(&c) ? 0 : -1;

    if (!section(&c, VESKAR_MAX_SOURCE_OBJECTS, 41, &n)) return -1;
    for (uint32_t i = 0; i < n; ++i) veskar_source_object_read(&c, w.source_objects[i]);
    w.source_object_count = n;
    if (v <= 14) return at_end(&c) ? 0 : -1;

    if (!section(&c, VESKAR_MAX_ACTUATOR_EVENTS, 27, &n)) return -1;
    for (uint32_t i = 0; i < n; ++i) veskar_source_actuator_event_read(&c, w.source_actuator_events[i]);
    w.source_actuator_event_count = n;
    if (v == 15) return at_end(&c) ? 0 : -1;

    if (!section(&c, VESKAR_MAX_SQUARE_STATES, 7, &n)) return -1;
    for (uint32_t i = 0; i < n; ++i) {
        VeskarV1SourceSquareState s{};
        veskar_source_square_state_read(&c, s);
        // The index i is also the number of states stored so far, so each one is compared with all
        // before it.
        if (!square_state_ok(w, i, s)) return -1;
        w.square_states[i] = s;
        w.square_state_count = i + 1;
    }
    if (v == 16) return at_end(&c) ? 0 : -1;

    if (!section(&c, VESKAR_MAX_OBJECT_STATES, 11, &n)) return -1;
    for (uint32_t i = 0; i < n; ++i) {
        VeskarV1SourceObjectState s{};
        veskar_source_object_state_read(&c, s);
        // By now the source objects are complete, which this check relies on.
        if (!object_state_ok(w, i, s)) return -1;
        w.object_states[i] = s;
        w.object_state_count = i + 1;
    }
    if (v == 17) return at_end(&c) ? 0 : -1;

    if (!section(&c, VESKAR_MAX_SOURCE_MONSTERS, 55, &n)) return -1;
    for (uint32_t i = 0; i < n; ++i) {
        VeskarV1SourceMonster m{};
        veskar_source_monster_read(&c, m);
        // A single bad monster refuses the whole image; none is skipped.
        if (!monster_ok(w, i, m)) return -1;
        w.source_monsters[i] = m;
        w.source_monster_count = i + 1;
    }
    return at_end(&c) ? 0 : -1;
}

}  // namespace

// Packs the four characters with the first highest, so PART becomes 0x50415254, and feeds them as
// one 64-bit value. Tags mark where a group begins.
uint64_t veskar_v1_world_hash_feed_tag(uint64_t hash, const char tag[4]) {
    uint64_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(tag[i]);
    return gk_fnv1a64_le64(hash, v);
}

// Returns the number of bytes written, or 0 if a pointer is null or the room too small. The hash
// feeds the same bytes, so a change of layout alters both the snapshots and every hash.
// restore_party reads this order.
int _vkw_party_pack(const VeskarV1Party *party, uint8_t *out, size_t capacity) {
    if (!party || !out || capacity < VESKAR_PARTY_SNAPSHOT_BYTES) return 0;
    Writer o{out};
    o.w32(party->altar_credit);
    for (const VeskarV1Champion &c : party->champions) {
        veskar_v1_champion_to_bytes(&c, o.p);
        o.p += VESKAR_CHAMPION_BYTES;
    }
    o.w32(static_cast<uint32_t>(party->champion_count));
    o.w32(static_cast<uint32_t>(party->leader));
    o.w16(static_cast<uint16_t>(party->x));
    o.w16(static_cast<uint16_t>(party->y));
    o.b(party->facing);
    // A filler byte after the facing, always zero so that it cannot disturb the hash.
    o.b(0);
    o.w32(static_cast<uint32_t>(party->pit_guard));
    o.w32(party->spare_word);
    return VESKAR_PARTY_SNAPSHOT_BYTES;
}

// Feeds the world's state in a fixed order and returns 0 if there is no world. Object ids are not
// fed, so worlds that differ only in those ids hash alike. Adding, dropping or moving a value
// changes the result for every world.
uint64_t veskar_v1_world_hash(const VeskarV1World *w) {
    uint8_t pack[VESKAR_PARTY_SNAPSHOT_BYTES];
    if (!w || _vkw_party_pack(&w->party, pack, sizeof pack) != VESKAR_PARTY_SNAPSHOT_BYTES) return 0;
    Hash h;
    h.tag("PART");
    h.bytes(pack, sizeof pack);
    h.s32(w->current_dungeon);
    h.s32(w->current_level);
    h.value(w->quest_item_count);
    h.value(w->exit_open);
    h.value(w->tick_count);
    h.tag("OBJE");
    // The loop is held to the table size, while the count itself is fed as it stands.
    const uint32_t objects = w->object_count < uint32_t{VESKAR_MAX_OBJECTS} ? w->object_count : uint32_t{VESKAR_MAX_OBJECTS};
    h.s32(static_cast<int32_t>(w->object_count));
    for (uint32_t i = 0; i < objects; ++i) {
        const VeskarV1Object &o = w->objects[i];
        h.value(o.kind);
        h.value(o.state);
        // Both coordinates share one value: x = 3 and y = 5 give 3 + 1280 = 1283.
        h.value(sx(o.x) | sx(o.y) << 8);
        h.value(o.flags);
        h.value(u(o.thing_id) | u(o.next_thing) << 16 | u(o.thing_index) << 32);
        h.value(seven(o.thing_type, o.cell, o.from_track02, o.source_dungeon, o.source_level, o.source_x, o.source_y));
        // Only the used part of the data is fed, so bytes behind data_length make no difference.
        h.bytes(o.data, bounded(o.data_length));
    }
    h.tag("CRET");
    h.s32(static_cast<int32_t>(w->creature_count));
    for (uint32_t i = 0; i < w->creature_count && i < VESKAR_MAX_CREATURES; ++i) {
        const VeskarV1Creature &c = w->creatures[i];
        h.value(c.kind);
        h.value(sx(c.x) | sx(c.y) << 8);
        h.s32(c.hp);
        h.s32(c.alive);
    }
    h.tag("SRCE");
    h.value(w->source_monster_count);
    for (uint32_t i = 0; i < w->source_monster_count && i < VESKAR_MAX_SOURCE_MONSTERS; ++i) {
        const VeskarV1SourceMonster &m = w->source_monsters[i];
        h.s32(m.dungeon);
        h.s32(m.level);
        h.value(sx(m.x) | sx(m.y) << 16);
        h.value(u(m.thing_id) | u(m.thing_index) << 16);
        h.value(u(m.creature_kind) | u(m.byte_b) << 8 | u(m.member_code) << 16);
        h.bytes(m.raw, bounded(m.raw_length));
    }
    h.value(w->source_object_count);
    for (uint32_t i = 0; i < w->source_object_count && i < VESKAR_MAX_SOURCE_OBJECTS; ++i) {
        const VeskarV1SourceObject &s = w->source_objects[i];
        h.s32(s.dungeon);
        h.s32(s.level);
        h.value(sx(s.x) | sx(s.y) << 16);
        h.value(u(s.thing_id) | u(s.next_thing) << 16);
        h.value(u(s.thing_index) | u(s.thing_type) << 16 | u(s.cell) << 24);
        h.bytes(s.data, bounded(s.data_length));
    }
    h.value(w->source_actuator_event_count);
    for (uint32_t i = 0; i < w->source_actuator_event_count && i < VESKAR_MAX_ACTUATOR_EVENTS; ++i) {
        const VeskarV1SourceActuatorEvent &e = w->source_actuator_events[i];
        h.value(e.due_tick);
        h.value(u(e.thing_id) | u(e.thing_index) << 16);
        // The cast to 16 bits without a sign keeps a negative dungeon from filling the bits of the
        // fields beside it.
        h.value(u(static_cast<uint16_t>(e.dungeon)) | u(e.level) << 16 | u(e.source_x) << 32 | u(e.source_y) << 40);
        h.value(seven(e.target_x, e.target_y, e.target_cell, e.action, e.local, e.aux_flag, e.delay));
        h.value(e.local_word);
    }
    h.value(w->square_state_count);
    for (uint32_t i = 0; i < w->square_state_count && i < VESKAR_MAX_SQUARE_STATES; ++i) {
        const VeskarV1SourceSquareState &s = w->square_states[i];
        h.value(u(static_cast<uint16_t>(s.dungeon)) | u(static_cast<uint16_t>(s.level)) << 16 | u(s.x) << 32 |
                u(s.y) << 40 | u(s.square_byte) << 48);
    }
    h.value(w->object_state_count);
    for (uint32_t i = 0; i < w->object_state_count && i < VESKAR_MAX_OBJECT_STATES; ++i) {
        const VeskarV1SourceObjectState &s = w->object_states[i];
        h.value(u(static_cast<uint16_t>(s.dungeon)) | u(static_cast<uint16_t>(s.level)) << 16 | u(s.thing_id) << 32 |
                u(s.thing_index) << 48);
        h.value(u(s.word) | u(s.thing_type) << 16);
    }
    h.value(w->generator_count);
    for (uint32_t i = 0; i < w->generator_count && i < VESKAR_MAX_GENERATORS; ++i) {
        const VeskarV1Generator &g = w->generators[i];
        h.s32(g.dungeon);
        h.s32(g.level);
        h.value(sx(g.x) | sx(g.y) << 16);
        h.value(u(g.thing_id) | u(g.thing_index) << 16);
        h.value(u(g.type) | u(static_cast<uint16_t>(g.parameter_word)) << 8 | u(g.p[0]) << 24 | u(g.p[1]) << 32 |
                u(g.p[4]) << 40);
    }
    // All 120 slots are fed, empty ones too, so moving an item to another slot changes the hash.
    for (const auto &champion : w->inventory_sources) {
        for (const VeskarV1InventorySource &s : champion) {
            h.value(u(s.present) | u(s.thing_type) << 8 | u(s.name_index) << 16 | u(s.class_marker) << 24);
            h.value(u(s.thing_id) | u(s.next_thing) << 16);
            h.value(u(s.thing_index) | u(static_cast<uint16_t>(s.value16)) << 16 | u(s.cell) << 32);
            h.value(u(s.from_track02) | u(s.source_dungeon) << 8 | u(s.source_level) << 16 | u(s.source_x) << 24 |
                    u(s.source_y) << 32);
            // The two properties are laid out as six little-endian bytes, which makes the result
            // independent of the machine's byte order and of struct padding.
            uint8_t property[6];
            gk_put_le32(property, static_cast<uint32_t>(s.property_a));
            gk_put_le16(property + 4, static_cast<uint16_t>(s.property_b));
            h.bytes(property, 6);
            h.bytes(s.data, bounded(s.data_length));
        }
    }
    h.tag("TIME");
    for (uint32_t i = 0; i < w->timer_count && i < VESKAR_MAX_TIMERS; ++i) {
        const VeskarV1Timer &t = w->timers[i];
        // Inactive timers leave no trace in the hash, and the number of timers is not fed either.
        if (!(t.flags & VESKAR_TIMER_ACTIVE)) continue;
        h.s32(t.id);
        h.s32(t.kind);
        h.s32(t.countdown);
        h.s32(t.period);
        h.value(t.flags);
    }
    h.tag("DNGS");
    h.value(w->progression.quest_items);
    h.value(w->campaign_completion);
    h.value(w->progression.current_dungeon);
    h.value(w->progression.quest_complete);
    return h.h;
}

// Sets the seed that snapshots store and restore with the world; a null world is ignored.
void veskar_v1_world_hash_inject(VeskarV1World *w, uint64_t value) {
    if (w) w->hash_seed = value;
}

// Returns the exact image size, or 0 if the world is null or a count is out of range; the
// serializer takes 0 as a refusal.
size_t veskar_v1_world_serialize_size(const VeskarV1World *w) {
    if (!w || !counts_ok(*w)) return 0;
    // The factors are the record sizes of the current writers. One object and two timers add 91 +
    // 48 = 139 bytes to the fixed part. A writer that changes its length without its factor would
    // run past the checked size.
    return VESKAR_SNAPSHOT_FIXED_BYTES + 91u * w->object_count + 24u * w->timer_count + 107u * w->creature_count +
           36u * w->generator_count + 41u * w->source_object_count + 27u * w->source_actuator_event_count +
           7u * w->square_state_count + 11u * w->object_state_count + 55u * w->source_monster_count;
}

// Returns the bytes written, or 0 with the buffer untouched if it is missing or too small. The
// order of the sections is the one restore_into expects.
size_t veskar_v1_world_serialize(const VeskarV1World *w, uint8_t *buffer, size_t capacity) {
    const size_t size = veskar_v1_world_serialize_size(w);
    if (!size || !buffer || capacity < size) return 0;
    std::memset(buffer, 0, size);
    Writer o{buffer};
    o.raw("VSKW", 4);
    o.w16(VESKAR_SNAPSHOT_VERSION);
    o.b(w->campaign_completion);
    o.b(0);
    // Dungeon and level take one byte each and come back as values from 0 to 255.
    o.b(static_cast<uint8_t>(w->current_dungeon));
    o.b(static_cast<uint8_t>(w->current_level));
    o.b(w->quest_item_count);
    o.b(w->exit_open);
    veskar_v1_progression_to_bytes(&w->progression, o.p);
    // The block was written through a plain pointer, so the writer must be moved past it by hand.
    o.p += VESKAR_PROGRESSION_BYTES;
    _vkw_party_pack(&w->party, o.p, VESKAR_PARTY_SNAPSHOT_BYTES);
    o.p += VESKAR_PARTY_SNAPSHOT_BYTES;
    o.w32(w->object_count);
    for (uint32_t i = 0; i < w->object_count; ++i) write_object(o, w->objects[i]);
    o.w32(w->timer_count);
    for (uint32_t i = 0; i < w->timer_count; ++i) {
        // The payload has no place in the current record, so a timer comes back from a snapshot
        // with payload zero.
        const VeskarV1Timer &t = w->timers[i];
        for (int32_t v : {t.id, t.kind, t.level, t.countdown, t.period}) o.w32(static_cast<uint32_t>(v));
        o.w32(t.flags);
    }
    o.w64(w->tick_count);
    o.w64(w->hash_seed);
    for (const auto &champion : w->inventory_sources) {
        for (const VeskarV1InventorySource &s : champion) write_inventory(o, s);
    }
    o.w32(w->creature_count);
    for (uint32_t i = 0; i < w->creature_count; ++i) write_creature(o, w->creatures[i]);
    o.w32(w->generator_count);
    for (uint32_t i = 0; i < w->generator_count; ++i) write_generator(o, w->generators[i]);
    // Cooldowns and clocks are written for the full table, not just for the generators in use, and
    // so carry no count.
    for (int32_t v : w->generator_cooldowns) o.w32(static_cast<uint32_t>(v));
    for (int64_t v : w->generator_clocks) o.w64(static_cast<uint64_t>(v));
    o.w32(static_cast<uint32_t>(w->generator_state));
    // Source objects go before the object states below, which are checked against them on restore.
    o.w32(w->source_object_count);
    for (uint32_t i = 0; i < w->source_object_count; ++i) write_source_object(o, w->source_objects[i]);
    o.w32(w->source_actuator_event_count);
    for (uint32_t i = 0; i < w->source_actuator_event_count; ++i) write_event(o, w->source_actuator_events[i]);
    o.w32(w->square_state_count);
    for (uint32_t i = 0; i < w->square_state_count; ++i) {
        const VeskarV1SourceSquareState &s = w->square_states[i];
        o.w16(static_cast<uint16_t>(s.dungeon));
        o.w16(static_cast<uint16_t>(s.level));
        o.b(s.x);
        o.b(s.y);
        o.b(s.square_byte);
    }
    o.w32(w->object_state_count);
    for (uint32_t i = 0; i < w->object_state_count; ++i) {
        const VeskarV1SourceObjectState &s = w->object_states[i];
        o.w16(static_cast<uint16_t>(s.dungeon));
        o.w16(static_cast<uint16_t>(s.level));
        o.w16(s.thing_id);
        o.w16(s.thing_index);
        o.w16(s.word);
        o.b(s.thing_type);
    }
    o.w32(w->source_monster_count);
    for (uint32_t i = 0; i < w->source_monster_count; ++i) write_monster(o, w->source_monsters[i]);
    return size;
}

// Returns 0 on success or the negative code of restore_into; a failed allocation gives -1 as well.
int veskar_v1_world_deserialize(VeskarV1World *world, const uint8_t *image, size_t size) {
    if (!world || !image) return -1;
    // The restore works on a heap copy and replaces the world only when
    // the whole image was accepted.
    VeskarV1World *work = static_cast<VeskarV1World *>(std::malloc(sizeof *world));
    if (!work) return -1;
    // Starting from the present world lets whatever the image does not carry, such as the loaded
    // levels and the name sources, keep its value.
    std::memcpy(static_cast<void *>(work), world, sizeof *world);
    const int result = restore_into(*work, image, size);
    if (result == 0) std::memcpy(static_cast<void *>(world), work, sizeof *world);
    std::free(work);
    return result;
}

// Compares a monster's decoded fields with the 16 raw bytes they came from and returns 1 if they
// agree.
int veskar_source_monster_raw_matches(const VeskarV1SourceMonster *m) {
    if (!m) return 0;
    // Without raw bytes there is nothing to compare, and the monster passes. Any length other than
    // 0 or 16 fails.
    if (m->raw_length == 0) return 1;
    if (m->raw_length != 16) return 0;
    const uint8_t *r = m->raw;
    // The member code is bits 5 and 6 of byte 14, so 0x40 there means code 2. The same byte is
    // also the low half of word_14.
    if (static_cast<int16_t>(gk_le16(r + 2)) != m->raw_word || r[4] != m->creature_kind || r[5] != m->byte_b ||
        static_cast<int16_t>(gk_le16(r + 14)) != m->word_14 || ((r[14] >> 5) & 3) != m->member_code ||
        r[15] != m->byte_15 || m->zero_word != 0) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        // The four hit point words lie at bytes 6, 8, 10 and 12, little-endian.
        if (static_cast<int16_t>(gk_le16(r + 6 + 2 * i)) != m->member_hp[i]) return 0;
    }
    return 1;
}
