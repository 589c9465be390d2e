// A world written as an original PC 3.4 save. The loader of the same
// format (tk1_pc34_handoff.cpp, tk1_pc34_timeline.cpp) reads every byte
// written here back into the world word it came from.
#include "tk1/saves/tk1_pc34_export.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_import.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/saves/tk1_sectioned_save.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

// Shared failure code for a world value that does not fit the format and for a failed allocation
// alike. A caller of the export cannot tell the two apart, and TK1_SaveGamePC34 reports both as a
// serialising error.
constexpr int kInternal = TK1_PC34_INTERNAL;
constexpr size_t kHeaderSize = 512;
constexpr size_t kGlobalSize = 128;
constexpr size_t kPartySize = 1404;
constexpr size_t kChampionSize = 319;
// The party information follows the four champion records directly, 4 * 319 = 1276, which leaves
// 1404 - 1276 = 128 bytes for it. A change to kChampionSize has to move this offset as well.
constexpr size_t kPartyInfoAt = 1276;
constexpr size_t kPortraitSize = TK1_CHAMPION_PORTRAIT_SIZE;
constexpr size_t kPortraitBlock = 4 * kPortraitSize;
constexpr size_t kGroupRecord = 16;
constexpr int kGroupSlots = 128;
// More converted events than this fail the export as a whole; the surplus is not cut off. Events
// that convert_event leaves out do not count towards it.
constexpr int kEventRecords = 512;
// The chain of things on a square is followed for at most this many steps, so a chain that loops
// back on itself still ends. A thing further along than that is not seen.
constexpr int kSquareScanLimit = 64;
constexpr char kManifestMagic[8] = {'L', 'S', 'V', '0', '1', 'K', 'R', 'V'};

// --- Events ------------------------------------------------------------------------

struct Record {
    // Three bytes hold the tick in the file and the map takes the byte after them, so
    // convert_event refuses a tick above 0xFFFFFF.
    uint32_t fire;
    uint8_t map, type, priority;
    // The meaning of these four bytes depends on type: two coordinates and two details, two 16-bit
    // words, or nothing but zeros. They are copied to the file in this order.
    uint8_t b[4];
};

const Tk1DungeonHeader *header_of(const Tk1World *w) { return w->dungeon_header; }

// Low byte first, so 0x1234 is stored as 34 12. Bits above the sixteenth are dropped without
// notice, which is why callers whose value could be larger check its range before they come here.
void put16(uint8_t *b, uint32_t v) {
    b[0] = (uint8_t)v;
    b[1] = (uint8_t)(v >> 8);
}

bool byte_range(int32_t v) { return v >= 0 && v <= 255; }

// The original type of a status event (kinds 5 and 13) from its word 6.
int status_type(int32_t w6) {
    // A coded status has one bit set in its second-lowest byte: 0x740400 carries 0x04 there and
    // becomes type 74. The word is compared whole, so a code with two of the bits set matches none
    // of the cases.
    switch (w6) {
    case 0x740100: return 73;
    case 0x740200: return 71;
    case 0x740400: return 74;
    case 0x740800: return 78;
    case 0x741000: return 79;
    case 0x742000: return 77;
    default: break;
    }
    // A word that is already a type number passes through unchanged.
    if (w6 == 12 || (w6 >= 70 && w6 <= 79)) return w6;
    // The fallback is also the number of a real type. convert_event tells them apart afterwards: a
    // true 72 has both word 6 and word 8 equal to 72, and an unknown word that ended here fails
    // that test and stops the export.
    return 72;
}

// The mask blanks the second-lowest byte, so 0x740400 reduces to 0x740000 and counts as a code,
// while 0x740000 itself does not, as it has no bit set. Codes unknown to status_type, such as
// 0x740300, count here too and are refused later by their type.
bool is_status_code(int32_t w6) { return (w6 & 0xFFFF00FF) == 0x740000 && w6 != 0x740000; }

// One live event as an original record: 1 written, 0 left out (the kinds
// the format has no type for), -1 the export must fail.
int convert_event(const Tk1World *w, const Tk1TimelineEvent &e, Record *r) {
    // Zeroing comes first because several cases return without setting a priority and rely on it
    // being 0.
    std::memset(r, 0, sizeof *r);
    if (e.fire_tick > 0xFFFFFFu || e.map < 0 || e.map > 255) return -1;
    r->fire = e.fire_tick;
    r->map = (uint8_t)e.map;
    // Default layout of the four bytes, each taking the low byte of its word. Kinds 2, 9, 10 and
    // 11 and status type 76 keep it whole; other cases overwrite part or all of it, and those that
    // need exact coordinates check their range themselves.
    r->b[0] = (uint8_t)e.x;
    r->b[1] = (uint8_t)e.y;
    r->b[2] = (uint8_t)e.w5;
    r->b[3] = (uint8_t)e.w7;
    // Stores word 10 as the priority only when it lies in 0 to limit. The cases turn a false
    // result into -1, so an odd priority stops the export and is not cut down to a byte.
    auto priority = [&](int32_t limit) {
        if (e.w10 < 0 || e.w10 > limit) return false;
        r->priority = (uint8_t)e.w10;
        return true;
    };
    const Tk1DungeonThings *t = w->dungeon_things;
    switch (e.kind) {
    case 2:
        r->type = 1;
        return priority(255) ? 1 : -1;
    case 10:
        r->type = 2;
        return priority(255) ? 1 : -1;
    case 9:
    case 11:
        // Word 6 gives the type directly when it is 5 to 10. Other values are written as type 10,
        // so 7 stays 7 and 0 becomes 10.
        r->type = (uint8_t)(e.w6 >= 5 && e.w6 <= 10 ? e.w6 : 10);
        return priority(255) ? 1 : -1;
    case 3: {
        const int slot = e.w6;
        if (slot < 0 || slot > 59) return -1;
        // The event only names the slot; position, direction and energy come from the live
        // projectile, whose map also replaces the event's map below. The ranges tested are those
        // the packed fields can hold, so that no value spills into its neighbour.
        const Tk1Projectile &p = w->projectiles.slots[slot];
        if (!p.live || p.slot != slot || p.map < 0 || p.map > 255 || p.x < 0 || p.x > 31 || p.y < 0 ||
            p.y > 31 || p.cell < 0 || p.cell > 3 || p.direction < 0 || p.direction > 3 || p.step_energy < 0 ||
            p.step_energy > 15)
            return -1;
        // When word 8 names type 48 or 49 it must agree with the projectile's first_move flag.
        // Other values of word 8 are accepted, and the flag alone then picks the type.
        if (e.w8 == 49 && p.first_move) return -1;
        if (e.w8 == 48 && !p.first_move) return -1;
        r->type = p.first_move ? 48 : 49;
        r->map = (uint8_t)p.map;
        // The first word is a thing reference with the slot as its index and the cell in the top
        // two bits: slot 5 in cell 2 gives 0x3800 | 5 | 0x8000 = 0xB805.
        put16(r->b, 0x3800u | (uint32_t)slot | ((uint32_t)p.cell << 14));
        // The second word packs x, y, direction and energy from the low bits up. For x 3, y 4,
        // direction 1 and energy 8 that is 3 + 128 + 1024 + 32768 = 0x8483.
        put16(r->b + 2, (uint32_t)p.x | ((uint32_t)p.y << 5) | ((uint32_t)p.direction << 10) |
                            ((uint32_t)p.step_energy << 12));
        return priority(255) ? 1 : -1;
    }
    case 4: {
        // The file refers to an explosion by its thing word, while the world event refers to a
        // list slot, so the thing has to be found on the square first. The first two bytes keep
        // the coordinates from the default layout.
        uint16_t thing = 0xFFFF;
        if (e.w9 == 0 || !pc34_original_explosion_thing_for_runtime_event(
                             header_of(w), w->dungeon_things, &w->explosions, &e, &thing))
            return -1;
        r->type = 25;
        put16(r->b + 2, thing);
        return priority(255) ? 1 : -1;
    }
    case 5:
    case 13: {
        // Two forms of status event meet here. A plain one repeats its type number in words 6 and
        // 8; a coded one carries a 0x74xx00 word. The type and the form together decide which word
        // holds the value to be written.
        const int type = status_type(e.w6);
        const bool coded = is_status_code(e.w6);
        r->type = (uint8_t)type;
        if (type == 12) {
            // Only kind 13 may carry type 12, so a kind 5 event with 12 in word 6 fails the
            // export. The priority here is limited to 0 to 3.
            if (e.kind != 13 || e.w6 != 12 || e.w8 != 12 || !priority(3)) return -1;
            r->b[0] = r->b[1] = r->b[2] = r->b[3] = 0;
            return 1;
        }
        // Type 76 keeps the default four bytes, and word 8 is not compared with the type as it is
        // for the others.
        if (type == 76) return priority(255) ? 1 : -1;
        const bool plain = e.w6 == type && e.w8 == type;
        if (type == 74 || type == 77 || type == 78) {
            if (!plain && !coded) return -1;
            // A plain event has its value in word 7. A coded one has it in word 10 for type 74,
            // word 8 for type 77 and word 9 for type 78. Reading the wrong word would still give a
            // well-formed record, but with another amount in it.
            const int32_t value = !coded ? e.w7 : type == 74 ? e.w10 : type == 77 ? e.w8 : e.w9;
            put16(r->b, (uint32_t)value);
            r->b[2] = r->b[3] = 0;
            // A coded event keeps its value where the priority would be.
            if (coded) return 1;
            return priority(255) ? 1 : -1;
        }
        // Types 71, 73 and 79 are accepted in both forms; the remaining ones must be plain. This
        // is also where an unrecognised word 6, mapped to 72 by status_type, is turned away.
        if (!plain && !(coded && (type == 71 || type == 73 || type == 79))) return -1;
        put16(r->b, (uint32_t)e.w7);
        r->b[2] = r->b[3] = 0;
        return priority(255) ? 1 : -1;
    }
    case 7: {
        const int32_t amount = e.w6;
        // The amount is signed and runs from -15 to 15 without 0, as an event that changes nothing
        // is refused.
        if (e.w7 != 70 || e.w10 != 0 || amount == 0 || amount > 15 || amount < -15) return -1;
        const uint16_t stored = (uint16_t)(int16_t)amount;
        // The event's x and y must already hold the two bytes of the amount, because for this type
        // those positions carry no coordinates. An amount of -3 is stored as 0xFFFD, so the low
        // byte of x must be 0xFD and that of y 0xFF.
        if ((e.x & 0xFF) != (stored & 0xFF) || (e.y & 0xFF) != (stored >> 8)) return -1;
        r->type = 70;
        put16(r->b, stored);
        r->b[2] = r->b[3] = 0;
        return 1;
    }
    case 12: {
        // Word 7 names a sensor, which must exist and have type 0 at this moment. Its index is not
        // written: the record keeps only the square, and the last two bytes are cleared.
        if (e.w6 != 1 || e.w8 != 65 || e.w10 != 0 || !t || e.w7 < 0 || e.w7 >= t->sensor_count ||
            !t->sensors || t->sensors[e.w7].sensor_type != 0 || !byte_range(e.x) || !byte_range(e.y))
            return -1;
        r->type = 65;
        r->b[2] = r->b[3] = 0;
        return 1;
    }
    case 14: {
        const uint16_t thing = (uint16_t)e.w8;
        // The fluxcage is known to the world in two places, as a thing named by word 8 and as an
        // explosion slot named by word 6. This test covers the thing and its bounds, so that the
        // raw record can be read below.
        if (e.w7 != kTk1ExplFluxcage || e.w9 == 0 || e.w10 != 0 || e.w6 < 0 || e.w6 > 31 || !t ||
            e.w8 < 0 || e.w8 > 0xFFFF || tk1_thing_type(thing) != TK1_THING_EXPLOSION ||
            tk1_thing_index(thing) >= t->thing_counts[TK1_THING_EXPLOSION] || !t->explosions ||
            t->explosions[tk1_thing_index(thing)].type != kTk1ExplFluxcage || !t->raw[TK1_THING_EXPLOSION])
            return -1;
        const uint8_t *raw = t->raw[TK1_THING_EXPLOSION] + 4 * (size_t)tk1_thing_index(thing);
        const Tk1Explosion &x = w->explosions.slots[e.w6];
        // Word 9 must be the fingerprint of the thing's four raw bytes, and the slot must be a
        // live fluxcage on the event's own square. An event whose thing or slot has since been
        // reused for something else fails here.
        if (tk1_v1_c15_layout_fingerprint_pc34(raw, 4) != (uint32_t)e.w9 || !x.live || x.slot != e.w6 ||
            x.type != kTk1ExplFluxcage || x.map != e.map || x.x != e.x || x.y != e.y || !byte_range(e.x) ||
            !byte_range(e.y))
            return -1;
        r->type = 24;
        put16(r->b + 2, thing);
        return 1;
    }
    case 15:
        // Word 6 goes into the file as the second 16-bit word and must stay below 0x8000.
        if (e.w8 != 20 || !byte_range(e.x) || !byte_range(e.y) || e.w6 < 0 || e.w6 >= 0x8000) return -1;
        r->type = 20;
        put16(r->b + 2, (uint32_t)e.w6);
        return priority(255) ? 1 : -1;
    case 16:
        if (e.w6 != 53 || e.w8 != 53 || e.map != 0 || e.w7 != 0 || e.w10 != 0) return -1;
        r->type = 53;
        r->b[0] = r->b[1] = r->b[2] = r->b[3] = 0;
        return 1;
    case 17:
    case 18: {
        const int type = e.kind == 17 ? 60 : 61;
        const uint16_t thing = (uint16_t)e.w7;
        // The group is named twice, by index in word 6 and by thing in word 7, and both must
        // agree. The index is compared with group_count only after that match, which also rules
        // out a negative index.
        if (e.w8 != type || e.w10 != 0 || !t || !t->groups || !byte_range(e.x) || !byte_range(e.y) ||
            e.w7 < 0 || e.w7 > 0xFFFF || tk1_thing_type(thing) != TK1_THING_GROUP ||
            tk1_thing_index(thing) != e.w6 || e.w6 >= t->group_count)
            return -1;
        r->type = (uint8_t)type;
        put16(r->b + 2, thing);
        return 1;
    }
    case 19: {
        // The group reactions of a fight (types 38-41) are timeline events
        // like any other in the original format, so a save can be made at
        // any moment of play.
        if (e.w8 < 29 || e.w8 > 41) return 0;
        // Word 10 has to carry the bit 0x100 and keeps the priority in its low byte, so 0x0105
        // gives priority 5. The group's creature type must still equal word 7; otherwise the index
        // has come to mean a different group.
        if ((e.w10 & 0x100) == 0 || e.w10 < 0 || e.w10 > 0xFFFF || !t || !t->groups || e.w6 < 0 ||
            e.w6 >= t->group_count || t->groups[e.w6].creature_type != e.w7 || (e.w9 >> 16) != 0 ||
            !byte_range(e.x) || !byte_range(e.y))
            return -1;
        // A reaction left behind on the square its group has walked off does
        // nothing when it fires, and the format can only name a group by its
        // square: it is left out rather than failing the whole save.
        const int found = pc34_original_group_things_on_square(header_of(w), w->dungeon_things, e);
        if (found == 0) return 0;
        // Two matches on one square, or the -1 for a square outside the map, fail the export. Only
        // a count of zero counts as a stale reaction.
        if (found != 1) return -1;
        r->type = (uint8_t)e.w8;
        r->priority = (uint8_t)e.w10;
        put16(r->b + 2, (uint32_t)e.w9);
        return 1;
    }
    case 21:
        if (e.w6 != 22 || e.w8 != 22 || e.w7 != 0 || e.w10 != 0) return -1;
        r->type = 22;
        r->b[0] = r->b[1] = r->b[2] = r->b[3] = 0;
        return 1;
    case 22:
        // This type orders its bytes differently from the default layout: word 7 first, then the
        // square, then word 5. With word 7 = 2, square 5,6 and word 5 = 1 the bytes are 2, 5, 6,
        // 1.
        if (e.w6 != 11 || e.w8 != 11 || (e.w7 != 0 && e.w7 != 2) || !byte_range(e.x) || !byte_range(e.y) ||
            !byte_range(e.w5) || !priority(3))
            return -1;
        r->type = 11;
        r->b[0] = (uint8_t)e.w7;
        r->b[1] = (uint8_t)e.x;
        r->b[2] = (uint8_t)e.y;
        r->b[3] = (uint8_t)e.w5;
        return 1;
    default:
        return 0;  // kinds 0, 1, 6, 8, 20 and above 22 have no original type
    }
}

// Earlier firing first; at one tick the higher type and priority word,
// then the earlier record.
bool fires_before(const Record &a, int ia, const Record &b, int ib) {
    if (a.fire != b.fire) return a.fire < b.fire;
    // Type is the high byte and priority the low one, so type decides first: type 25 with priority
    // 1 gives 6401 and goes before type 24 with priority 255, which gives 6399.
    const uint16_t ka = (uint16_t)(a.type * 256 + a.priority), kb = (uint16_t)(b.type * 256 + b.priority);
    if (ka != kb) return ka > kb;
    // The record index breaks the last tie, which gives two different records a fixed order and
    // makes the same timeline yield the same bytes each time.
    return ia < ib;
}

// Records stay in the order of the world's event list, and a separate list of record numbers gives
// the firing order. Returns 0 when both are filled and kInternal when one event cannot be
// expressed, in which case the export stops.
int convert_timeline(const Tk1World *w, Tk1Pc34EventParts *out) {
    const Tk1Timeline &tl = w->timeline;
    if (tl.count > kTk1TimelineCapacity) return kInternal;
    Record records[kTk1TimelineCapacity];
    int n = 0;
    for (uint32_t i = 0; i < tl.count; ++i) {
        // Each event is converted into the next free record. One that is left out does not advance
        // n, so the following event overwrites it and no gap arises in the file.
        const int got = convert_event(w, tl.events[i], &records[n]);
        if (got < 0) return kInternal;
        if (got > 0) ++n;
    }
    if (n > kEventRecords) return kInternal;
    int order[kTk1TimelineCapacity];
    for (int i = 0; i < n; ++i) {
        int j = i;
        // Insertion sort over record numbers, not over the records. Firing ticks 30, 10, 20 end as
        // the order 1, 2, 0: record 1 fires first, then 2, then 0.
        while (j > 0 && fires_before(records[i], i, records[order[j - 1]], order[j - 1])) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }
    for (int i = 0; i < n; ++i) {
        uint8_t *p = out->events + 10 * i;
        const Record &r = records[i];
        p[0] = (uint8_t)r.fire;
        p[1] = (uint8_t)(r.fire >> 8);
        p[2] = (uint8_t)(r.fire >> 16);
        p[3] = r.map;
        p[4] = r.type;
        p[5] = r.priority;
        std::memcpy(p + 6, r.b, 4);
        put16(out->timeline + 2 * i, (uint32_t)order[i]);
    }
    out->event_bytes = (uint32_t)(10 * n);
    out->timeline_bytes = (uint32_t)(2 * n);
    // The three counts agree because the records were just written without free slots between
    // them. In carry_over they may differ.
    out->count_in_timeline = out->second_count = out->slot_count = (uint16_t)n;
    out->carried_over = 0;
    return 0;
}

// The file's own event bytes, while the world's timeline is still the one
// loaded from them.
bool carry_over(const Tk1World *w, Tk1Pc34EventParts *out) {
    const Tk1PcSaveCarryOver &c = w->pc_save_carry_over;
    const Tk1PartyPcSaveReceipt &r = w->party.pc_save_receipt;
    // Decides whether the stored bytes may be reused. Everything is checked before the first byte
    // is copied, and false merely sends pc34_build_event_parts on to convert the live timeline.
    if (!c.present || !r.published || !tk1_pc_save_carry_over_valid(&c)) return false;
    const uint32_t live = w->timeline.count;
    // An event record takes 10 bytes and its timeline entry 2, hence the fifth. The event part may
    // hold more slots than there are live events, but never fewer.
    if (c.first_length % 10 != 0 || c.first_length > sizeof out->events || c.first_length < 10 * live ||
        c.second_length != c.first_length / 5 || c.second_length > sizeof out->timeline)
        return false;
    // The stored bytes must still give the fingerprints that were kept beside them, so bytes
    // altered in memory are not written back.
    if (tk1_v1_c15_layout_fingerprint_pc34(c.first, c.first_length) != c.words[0] ||
        tk1_v1_c15_layout_fingerprint_pc34(c.second, c.second_length) != c.words[1])
        return false;
    // Besides the count, the contents of the timeline must match those recorded in the receipt. A
    // fingerprint of 0 stands for an unreadable timeline and therefore never counts as a match.
    const uint32_t fingerprint = pc34_timeline_runtime_fingerprint(&w->timeline);
    if (live != c.count || live != r.timeline_event_count || fingerprint == 0 || fingerprint != r.timeline_fingerprint)
        return false;
    // Poison counts are compared apart from the timeline, as they live in the champions. One
    // changed count is enough to give up the stored bytes.
    for (int k = 0; k < TK1_PARTY_SIZE; ++k)
        if (w->party.champions[k].poison != r.poison[k]) return false;
    std::memcpy(out->events, c.first, c.first_length);
    std::memcpy(out->timeline, c.second, c.second_length);
    out->event_bytes = c.first_length;
    out->timeline_bytes = c.second_length;
    out->count_in_timeline = (uint16_t)live;
    out->second_count = (uint16_t)c.words[3];
    // The slot count comes from the length, not from the live events: 300 stored bytes with 20
    // live events give a timeline count of 20 and 30 slots, the free slots staying where they
    // were.
    out->slot_count = (uint16_t)(c.first_length / 10);
    out->carried_over = 1;
    return true;
}

// --- Parts -------------------------------------------------------------------------

bool put_s16(uint8_t *p, int32_t v) {
    // Refuses a value outside the signed 16-bit range and leaves the bytes alone. A negative value
    // is stored in two's complement, so -2 becomes FE FF.
    if (v < -32768 || v > 32767) return false;
    put16(p, (uint32_t)(uint16_t)(int16_t)v);
    return true;
}

bool put_u8(uint8_t *p, int32_t v) {
    if (!byte_range(v)) return false;
    *p = (uint8_t)v;
    return true;
}

// Reads the magic state as a row of 4-byte words, so word 3 is the int at byte offset 12. The
// numbers used in pack_party depend on the field order of Tk1MagicState: a field inserted or moved
// there changes what is saved, without a compile error.
int32_t magic_word(const Tk1MagicState &m, int word) {
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t *>(&m) + 4 * word, 4);
    return v;
}

// Writes only the bytes it has a value for and clears none of the others, so the caller must hand
// it a zeroed record. The export and the runtime party fingerprints share it; a change of layout
// here shows in both.
void pack_champion(const Tk1Champion &c, uint8_t *r) {
    std::memcpy(r, c.name, TK1_CHAMPION_NAME_SIZE);
    std::memcpy(r + 8, c.title, TK1_CHAMPION_TITLE_SIZE);
    r[28] = (uint8_t)(c.facing & 3);
    // The loader reads the champion's cell from here too.
    r[29] = (uint8_t)(c.cell & 3);
    r[32] = c.action_index;
    // Only one byte is stored. Both callers refuse a poison count of 256 or more before they call,
    // as 256 would otherwise be written as 0.
    r[42] = (uint8_t)c.poison;
    put16(r + 50, c.wounds);
    const uint16_t *bars[3] = {c.health, c.stamina, c.mana};
    for (int b = 0; b < 3; ++b) {
        put16(r + 52 + 4 * b, bars[b][0]);
        put16(r + 54 + 4 * b, bars[b][1]);
    }
    put16(r + 66, (uint32_t)(uint16_t)c.food);
    put16(r + 68, (uint32_t)(uint16_t)c.water);
    for (int k = 0; k < TK1_CHAMPION_ATTRIBUTE_COUNT; ++k) {
        // The maximum comes before the current value, and the pairs lie three bytes apart with one
        // unwritten byte between them. Values are clamped, not refused: 300 is stored as 255 and
        // -4 as 0.
        const int32_t maximum = c.stat_maximum[k], current = c.stat_current[k];
        r[73 + 3 * k] = (uint8_t)(maximum < 0 ? 0 : maximum > 255 ? 255 : maximum);
        r[74 + 3 * k] = (uint8_t)(current < 0 ? 0 : current > 255 ? 255 : current);
    }
    for (int k = 0; k < 4; ++k) gk_put_le32(r + 93 + 6 * k, (uint32_t)c.base_skill_experience[k]);
    for (int j = 0; j < TK1_CHAMPION_SLOT_COUNT; ++j) {
        // The file orders the slots by source slot box, starting at box 8, and the world orders
        // them its own way. A box without a slot in the world is written as 0xFFFF, since a zero
        // there would read as a thing word.
        const int slot = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(8 + j);
        put16(r + 211 + 2 * j, slot >= 0 && slot < TK1_CHAMPION_SLOT_COUNT ? c.slots[slot] : 0xFFFFu);
    }
    put16(r + 271, (uint32_t)(uint16_t)c.load);
}

// The party part. The world keeps no party-information block of its own,
// so the block starts from zero and takes the magic state's values: a
// world would otherwise lose its shields, light and invisibility.
int pack_party(const Tk1World *w, uint8_t part[kPartySize]) {
    std::memset(part, 0, kPartySize);
    const Tk1Party &p = w->party;
    // The count is clamped to the four records the part has room for, which keeps the loop inside
    // both the champion array and the buffer.
    const int count = p.champion_count < 0 ? 0 : p.champion_count > 4 ? 4 : p.champion_count;
    for (int k = 0; k < count; ++k) {
        const Tk1Champion &c = p.champions[k];
        // An absent champion leaves its 319 bytes zero and the later ones keep their places, so a
        // record's position always equals the champion's index.
        if (!c.present) continue;
        if (c.poison >= 256) return kInternal;
        pack_champion(c, part + kChampionSize * k);
    }
    uint8_t *info = part + kPartyInfoAt;
    const Tk1MagicState &m = w->magic;
    // Stops at the first value that does not fit its field and fails the export. A half-filled
    // block does no harm then, as the caller drops the whole part on failure.
    const bool ok = put_s16(info, magic_word(m, 3)) && put_u8(info + 2, magic_word(m, 7)) &&
                    put_u8(info + 3, magic_word(m, 11)) && put_s16(info + 4, magic_word(m, 2)) &&
                    put_s16(info + 6, magic_word(m, 1)) && put_s16(info + 8, magic_word(m, 0)) &&
                    put_u8(info + 10, magic_word(m, 18)) && put_u8(info + 11, magic_word(m, 12)) &&
                    put_u8(info + 84, magic_word(m, 19)) && put_u8(info + 86, magic_word(m, 6));
    return ok ? 0 : kInternal;
}

void pack_global_data(const Tk1World *w, uint32_t groups, uint32_t capacity,
                      const Tk1Pc34EventParts &ev, uint8_t g[kGlobalSize]) {
    // Bytes with no value of their own in the world stay zero.
    std::memset(g, 0, kGlobalSize);
    const Tk1Party &p = w->party;
    gk_put_le32(g, w->tick);
    put16(g + 10, (uint32_t)(p.champion_count < 0 ? 0 : p.champion_count));
    put16(g + 12, (uint32_t)p.x);
    put16(g + 14, (uint32_t)p.y);
    put16(g + 16, (uint32_t)p.direction);
    put16(g + 18, (uint32_t)p.map);
    // The leader goes into two fields with the same value. The casts keep a negative leader
    // intact, so -1 is stored as 0xFFFF.
    put16(g + 20, (uint32_t)(uint16_t)(int16_t)p.leader);
    put16(g + 22, (uint32_t)(uint16_t)(int16_t)p.leader);
    put16(g + 24, ev.count_in_timeline);
    put16(g + 26, ev.second_count);
    // These counts have to describe the event parts exactly as they were built, whether carried
    // over or converted, which is why they come from ev and not from the world's timeline.
    put16(g + 28, ev.slot_count);
    put16(g + 30, groups);
    // The group part is as long as capacity, while groups tells how many of its records are in
    // use. Both are stored because a file may have room for more groups than it holds.
    put16(g + 46, capacity);
}

// Writes the length word and the part scrambled with the key; the checksum
// for the header is taken on a second copy of the plain part.
bool pc34_write_part(uint8_t *out, size_t capacity, size_t *at, const uint8_t *part, size_t length,
                     uint16_t key, uint16_t *checksum) {
    uint16_t ignored = 0;
    // The write position moves only on success and by the number of bytes reported, length word
    // included, so consecutive calls lay the parts end to end.
    const int n = tk1_v1_original_save_pc34_write_part_f0420(out + *at, capacity - *at, part,
                                                             length, key, &ignored);
    if (n < 0) return false;
    *checksum = pc34_f0417_bytes(part, length / 2, key);
    *at += (size_t)n;
    return true;
}

void pc34_write_header(uint8_t *out, uint32_t game_id, const uint16_t keys[5],
                       const uint16_t sums[5], const uint16_t filler[128], const Tk1World *w,
                       bool manifest) {
    uint8_t h[kHeaderSize] = {};
    h[TK1_PC34_HEADER_BYTE298] = 1;
    h[TK1_PC34_HEADER_FORMAT] = 5;
    gk_put_le32(h + TK1_PC34_HEADER_GAME_ID, game_id);
    // Each of the five parts has its key and its checksum here at the same index, in the order in
    // which the parts follow one another in the file.
    for (int k = 0; k < 5; ++k) {
        put16(h + TK1_PC34_HEADER_KEYS + 2 * k, keys[k]);
        put16(h + TK1_PC34_HEADER_CHECKSUMS + 2 * k, sums[k]);
    }
    put16(h + TK1_PC34_HEADER_WORD374, 9);
    put16(h + TK1_PC34_HEADER_WORD376, 10);
    if (manifest) {
        uint8_t *m = h + TK1_PC34_MANIFEST_AT;
        std::memcpy(m, kManifestMagic, 8);
        put16(m + 8, 1);
        put16(m + 10, TK1_PC34_GAME_CODE_TK1);
        gk_put_le32(m + 12, 10);
        std::memcpy(m + 16, "GKP0", 4);
        const int count = w->party.champion_count;
        for (int k = 0; k < 4; ++k) {
            const int32_t identity = w->party.champions[k].identity;
            // A place without a champion, or with a negative identity, gets its own position, and
            // larger identities are capped at 255. Two champions with identities 7 and -1
            // therefore give 7, 1, 2, 3.
            m[20 + k] = (uint8_t)(k >= count || identity < 0 ? k : identity > 255 ? 255 : identity);
        }
    }
    size_t cursor = 0;
    (void)tk1_v1_original_save_pc34_f0430_write_obfuscated_header(out, kHeaderSize, &cursor, h, kHeaderSize,
                                                                  filler, 127);
}

// The block of the four champions' stored portraits after the parts: a
// champion's 464 bytes where the party has it and its portrait is set,
// zeros otherwise.
void pc34_write_external_portraits(uint8_t *block, const Tk1Party &party) {
    // The block keeps its full size even for an empty party, so the dungeon tail starts at a fixed
    // distance after the last part.
    std::memset(block, 0, kPortraitBlock);
    for (int k = 0; k < 4; ++k) {
        const Tk1Champion &c = party.champions[k];
        if (k < party.champion_count && c.present && c.portrait_present)
            std::memcpy(block + kPortraitSize * (size_t)k, c.portrait, kPortraitSize);
    }
}

// Builds the parts in local buffers, checks the room needed, then writes parts, portraits, dungeon
// tail and finally the header. A failure after the size check can leave part of the output buffer
// written, but the reported length is then still 0.
int export_pc34_core(const Tk1World *w, uint32_t game_id, uint8_t *out, size_t capacity,
                     size_t *out_length, bool manifest) {
    if (out_length) *out_length = 0;
    if (!w || !out || !out_length) return TK1_PC34_NULL_ARGUMENT;
    // A capacity above the format's limit is refused even though it would be large enough, so
    // callers pass at most TK1_PC34_EXPORT_CAPACITY.
    if (capacity > (size_t)TK1_PC34_EXPORT_CAPACITY) return TK1_PC34_BAD_FILE_SIZE;
    uint8_t groups[kGroupSlots * kGroupRecord];
    uint32_t group_count = 0, group_capacity = 0;
    if (!pack_active_groups_from_world(w, groups, &group_count, &group_capacity)) return kInternal;
    auto ev = static_cast<Tk1Pc34EventParts *>(std::malloc(sizeof(Tk1Pc34EventParts)));
    if (!ev) return kInternal;
    // Frees the event parts on every return below, of which there are several.
    struct Release {
        Tk1Pc34EventParts *p;
        ~Release() { std::free(p); }
    } release{ev};
    if (pc34_build_event_parts(w, ev) != 0) return kInternal;
    const size_t group_bytes = (size_t)group_capacity * kGroupRecord;
    const size_t tail = pc34_dungeon_tail_size(w->dungeon_header, w->dungeon_things);
    // The complete size is settled before the first output byte, so a buffer that is too small is
    // reported as such and stays unwritten.
    const size_t need = (size_t)TK1_PC34_EXPORT_FIXED_BYTES + group_bytes + ev->event_bytes + ev->timeline_bytes + tail;
    if (capacity < need) return TK1_PC34_BUFFER_TOO_SMALL;
    uint16_t keys[5], sums[5] = {}, filler[128];
    // The keys and the filler come from the game id alone, with no input from the world.
    tk1_v1_original_save_pc34_writer_keys(game_id, keys, filler);
    uint8_t global[kGlobalSize];
    pack_global_data(w, group_count, group_capacity, *ev, global);
    uint8_t party[kPartySize];
    if (pack_party(w, party) != 0) return kInternal;
    // Room for the header is skipped at first, because its checksums exist only once the five
    // parts have been written.
    size_t at = kHeaderSize;
    if (!pc34_write_part(out, capacity, &at, global, kGlobalSize, keys[0], &sums[0]) ||
        !pc34_write_part(out, capacity, &at, groups, group_bytes, keys[1], &sums[1]) ||
        !pc34_write_part(out, capacity, &at, party, kPartySize, keys[2], &sums[2]) ||
        !pc34_write_part(out, capacity, &at, ev->events, ev->event_bytes, keys[3], &sums[3]) ||
        !pc34_write_part(out, capacity, &at, ev->timeline, ev->timeline_bytes, keys[4], &sums[4]))
        return kInternal;
    pc34_write_external_portraits(out + at, w->party);
    at += kPortraitBlock;
    // A world without a dungeon has a tail size of 0, and the file then ends after the portraits.
    // The loader is given a dungeon from elsewhere in that case, as round_trip does.
    if (tail > 0) {
        const int n = pc34_write_dungeon_tail(out + at, capacity - at, w->dungeon_header, w->dungeon_things);
        // The size promised and the size written must agree, since the capacity check relied on
        // the first.
        if (n < 0 || (size_t)n != tail) return kInternal;
        at += (size_t)n;
    }
    pc34_write_header(out, game_id, keys, sums, filler, w, manifest);
    *out_length = at;
    return TK1_PC34_OK;
}

}  // namespace

// --- Square checks of the event conversion ------------------------------------------------

namespace {

bool inside_map(const Tk1DungeonHeader *h, int map, int x, int y) {
    if (!h || !h->maps || map < 0 || map >= h->map_count) return false;
    return x >= 0 && y >= 0 && x < h->maps[map].width && y < h->maps[map].height;
}

}  // namespace

// Without things the answer is 0xFFFE, which the scans treat as the end of the chain. They stop at
// 0xFFFF as well, as they run only while the thing is below 0xFFFE.
uint16_t pc34_original_next_thing(const Tk1DungeonThings *things, uint16_t thing) {
    if (!things) return 0xFFFE;
    return F0512_DUNGEON_GetThingNext_Compat(things, thing);
}

// Counts how often the event's group, named by word 6, stands on the event's square. The result -1
// means that the question could not be asked, because there are no things or the square lies
// outside the map; 0 means that the group is not there.
int pc34_original_group_things_on_square(const Tk1DungeonHeader *header,
                                         const Tk1DungeonThings *things,
                                         const Tk1TimelineEvent &event) {
    if (!things || !inside_map(header, event.map, event.x, event.y)) return -1;
    uint16_t thing =
        F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, event.map, event.x, event.y);
    int found = 0;
    for (int n = 0; n < kSquareScanLimit && thing < 0xFFFE; ++n) {
        if (tk1_thing_type(thing) == TK1_THING_GROUP && tk1_thing_index(thing) == event.w6) ++found;
        thing = pc34_original_next_thing(things, thing);
    }
    return found;
}

int pc34_original_group_thing_for_runtime_event(const Tk1DungeonHeader *header,
                                                const Tk1DungeonThings *things,
                                                const Tk1TimelineEvent *event) {
    return event && pc34_original_group_things_on_square(header, things, *event) == 1 ? 1 : 0;
}

// Finds the one explosion thing on the event's square that belongs to the event, and returns 1
// with its thing word. In all other cases it returns 0 and leaves out_thing alone.
int pc34_original_explosion_thing_for_runtime_event(const Tk1DungeonHeader *header,
                                                    const Tk1DungeonThings *things,
                                                    const Tk1ExplosionList *explosions,
                                                    const Tk1TimelineEvent *event,
                                                    uint16_t *out_thing) {
    if (!things || !explosions || !event || !out_thing || !things->raw[TK1_THING_EXPLOSION])
        return 0;
    const Tk1TimelineEvent &e = *event;
    if (e.w6 < 0 || e.w6 >= kTk1ExplosionCapacity || e.w10 < 0 || e.w10 > 255) return 0;
    // The list entry the event drives must still be the one it was
    // scheduled for, or the original game would resolve another explosion.
    const Tk1Explosion &entry = explosions->slots[e.w6];
    if (!entry.live || entry.slot != e.w6 || entry.alt_source_a != e.w9 ||
        entry.alt_source_b != e.w10 || entry.map != e.map || entry.x != e.x || entry.y != e.y ||
        entry.cell != (e.w5 & 3))
        return 0;
    if (!inside_map(header, e.map, e.x, e.y)) return 0;
    // The third raw byte holds the type in its low seven bits and the centred flag in the top one,
    // so type 40 centred gives 0x28 | 0x80 = 0xA8.
    const uint8_t byte2 = (uint8_t)((entry.type & 0x7F) | (entry.centred ? 0x80 : 0));
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, e.map, e.x, e.y);
    int found = 0;
    uint16_t match = 0xFFFF;
    for (int n = 0; n < kSquareScanLimit && thing < 0xFFFE; ++n) {
        const int index = tk1_thing_index(thing);
        if (tk1_thing_type(thing) == TK1_THING_EXPLOSION &&
            index < things->thing_counts[TK1_THING_EXPLOSION] &&
            tk1_thing_cell(thing) == (e.w5 & 3)) {
            const uint8_t *raw = things->raw[TK1_THING_EXPLOSION] + 4 * (size_t)index;
            // A match needs the type byte, the power byte and the fingerprint of all four raw
            // bytes. The last one ties the record to the event, which carries that fingerprint in
            // word 9.
            if (raw[2] == byte2 && raw[3] == (uint8_t)entry.power &&
                tk1_v1_c15_layout_fingerprint_pc34(raw, 4) == (uint32_t)e.w9) {
                ++found;
                match = thing;
            }
        }
        thing = pc34_original_next_thing(things, thing);
    }
    // The scan runs on after a first match so that a second one is noticed. Two identical
    // explosions in the same cell cannot be told apart, and neither is picked.
    if (found != 1) return 0;
    *out_thing = match;
    return 1;
}

uint16_t pc34_f0417_bytes(const uint8_t *words, size_t word_count, uint16_t key) {
    // An empty part still gets a checksum from the same routine, with a count of zero and no
    // words.
    if (!words || word_count == 0)
        return F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(nullptr, 0, key);
    // The caller's words stay plain: the checksum of a part is taken on a
    // second copy, as the original writer does.
    std::vector<uint8_t> copy(words, words + 2 * word_count);
    return F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(copy.data(), word_count, key);
}

// --- Active groups -------------------------------------------------------------------

int pack_active_groups_from_world(const Tk1World *w, uint8_t records[128 * 16], uint32_t *out_count,
                                  uint32_t *out_capacity) {
    // Here 1 means success and 0 failure, the reverse of the export functions. On success the
    // records lie packed from the start of the buffer, with zeros after them.
    if (!w || !records || !out_count || !out_capacity) return 0;
    std::memset(records, 0, (size_t)kGroupSlots * kGroupRecord);
    *out_count = *out_capacity = 0;
    const uint32_t n = w->creature_ai_count;
    if (n > TK1_WORLD_CREATURE_AI_SLOTS) return 0;
    const Tk1GroupStateBlock &b = w->group_state;
    uint32_t packed = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Tk1CreatureAiState &ai = w->creature_ai[i];
        const int32_t index = ai.words[TK1_AI_WORD_GROUP_INDEX];
        if (index < 0) continue;  // a free slot has no record in the file
        // A thing word has ten bits for the index, so 1023 is the highest group that can be named.
        if (index >= 1024 || packed >= (uint32_t)TK1_PC34_EXPORT_GROUP_LIMIT) return 0;
        // The record number counts used slots, while i stays the slot in the world; after a free
        // slot the two differ. The first word joins the group type bits with the index: group 37
        // gives 0x1000 | 37 = 0x1025.
        uint8_t *r = records + kGroupRecord * packed;
        // Every byte comes from the world word the loader fills from it.
        put16(r, 0x1000u | (uint32_t)index);
        // The group state arrays are indexed by world slot, not by record. Slots beyond their
        // length take the direction from the low two bits of word 6, and the two bytes at offsets
        // 10 and 11 become 0.
        r[2] = i < TK1_GROUP_STATE_RECORDS ? b.directions[i] : (uint8_t)(ai.words[6] & 3);
        r[3] = (uint8_t)ai.words[5];
        r[4] = (uint8_t)ai.words[10];
        r[5] = (uint8_t)ai.words[11];
        r[6] = (uint8_t)ai.words[8];
        r[7] = (uint8_t)ai.words[9];
        // A negative coordinate means that none is known, and the party's own takes its place. The
        // result is then clamped to a byte.
        const int32_t x = ai.words[3] < 0 ? w->party.x : ai.words[3];
        const int32_t y = ai.words[4] < 0 ? w->party.y : ai.words[4];
        r[8] = (uint8_t)(x < 0 ? 0 : x > 255 ? 255 : x);
        r[9] = (uint8_t)(y < 0 ? 0 : y > 255 ? 255 : y);
        r[10] = i < TK1_GROUP_STATE_RECORDS ? b.second[i] : 0;
        r[11] = i < TK1_GROUP_STATE_RECORDS ? b.third[i] : 0;
        std::memcpy(r + 12, ai.bytes, 4);
        ++packed;
    }
    // The file keeps the room the world reports even when fewer groups are in use: 3 packed groups
    // with an active_count of 10 give a part of 10 records, the last 7 all zero.
    uint32_t capacity = packed;
    if (b.active_count > capacity) capacity = b.active_count;
    if (capacity > (uint32_t)TK1_PC34_EXPORT_GROUP_LIMIT) return 0;
    *out_count = packed;
    *out_capacity = capacity;
    return 1;
}

// --- Events ------------------------------------------------------------------------

uint32_t pc34_timeline_runtime_fingerprint(const Tk1Timeline *timeline) {
    // 0 stands for a missing or overfull timeline; callers that compare fingerprints have to
    // reject it.
    if (!timeline || timeline->count > kTk1TimelineCapacity) return 0;
    uint32_t h = 0x811C9DC5u;
    auto word = [&](uint32_t v) { h = gk_fnv1a32_le32(h, v); };
    word(timeline->count);
    for (uint32_t i = 0; i < timeline->count; ++i) {
        const Tk1TimelineEvent &e = timeline->events[i];
        // All eleven words of an event enter the hash in this order, and the events in list order.
        // Two timelines with the same events in different places therefore count as different.
        const int32_t words[11] = {(int32_t)e.fire_tick, e.kind, e.map, e.x, e.y, e.w5, e.w6, e.w7, e.w8, e.w9, e.w10};
        for (int32_t v : words) word((uint32_t)v);
    }
    return h;
}

int pc34_build_event_parts(const Tk1World *world, Tk1Pc34EventParts *out) {
    if (!world || !out) return kInternal;
    // Success is 0 on both ways through. Only out->carried_over tells afterwards whether the bytes
    // are the stored ones or were made from the live timeline.
    std::memset(out, 0, sizeof *out);
    if (carry_over(world, out)) return 0;
    // A world resumed from an original save whose timeline has moved since
    // is written from its live timeline, as any other world.
    std::memset(out, 0, sizeof *out);
    return convert_timeline(world, out);
}

// --- Dungeon tail --------------------------------------------------------------------

size_t pc34_dungeon_raw_map_bytes(const Tk1DungeonHeader *h) {
    if (!h) return 0;
    // A byte count stored with the dungeon takes precedence over the computed one, as the map data
    // can hold more than squares and trailing bytes, such as ornament lists.
    if (h->map_data_byte_count) return h->map_data_byte_count;
    size_t n = 0;
    for (int m = 0; m < h->map_count && h->maps; ++m)
        n += (size_t)h->maps[m].width * h->maps[m].height + h->maps[m].trailing_byte_count;
    return n;
}

size_t pc34_dungeon_tail_size(const Tk1DungeonHeader *h, const Tk1DungeonThings *t) {
    // A size of 0 means that there is no dungeon to write. The export then leaves the tail out,
    // while pc34_write_dungeon_tail itself treats 0 as an error.
    if (!h || !t || !h->maps || h->map_count < 1) return 0;
    size_t widths = 0;
    for (int m = 0; m < h->map_count; ++m) widths += h->maps[m].width;
    // Columns, first things and text words are stored as 16-bit words. With 10 columns, 30 first
    // things and 50 text words they take 2 * 90 = 180 bytes.
    size_t n = TK1_DUNGEON_HEADER_SIZE + (size_t)TK1_DUNGEON_MAP_RECORD_SIZE * h->map_count +
               2 * (widths + (size_t)t->first_thing_count + (size_t)t->text_word_count);
    for (int type = 0; type < TK1_THING_TYPE_COUNT; ++type)
        n += (size_t)t->thing_counts[type] * (size_t)tk1_thing_record_size(type);
    // The last two bytes hold the checksum.
    return n + pc34_dungeon_raw_map_bytes(h) + 2;
}

// Returns the number of bytes copied, or -1 when they do not fit. An empty chunk gives 0 even with
// null pointers. The bytes are added to the running 16-bit sum, which wraps and which the caller
// must set before the first chunk.
int pc34_write_dungeon_chunk(uint8_t *d, size_t room, const uint8_t *source, size_t length, uint16_t *sum) {
    if (length == 0) return 0;
    if (!d || !source || room < length || length > 0x7FFFFFFF) return -1;
    std::memcpy(d, source, length);
    if (sum)
        for (size_t i = 0; i < length; ++i) *sum = (uint16_t)(*sum + source[i]);
    return (int)length;
}

int pc34_write_dungeon_tail(uint8_t *d, size_t room, const Tk1DungeonHeader *h, const Tk1DungeonThings *t) {
    const size_t size = pc34_dungeon_tail_size(h, t);
    if (!d || size == 0 || room < size || size > 0x7FFFFFFF || !h->map_squares) return -1;
    const size_t map_bytes = pc34_dungeon_raw_map_bytes(h);
    // The header stores these counts in 16 bits, so a larger one would be cut there and the file
    // would disagree with its own contents.
    if (map_bytes > 0xFFFF || t->first_thing_count > 0xFFFF || t->text_word_count > 0xFFFF) return -1;
    for (int type = 0; type < TK1_THING_TYPE_COUNT; ++type)
        if (t->thing_counts[type] > 0xFFFF || (t->thing_counts[type] > 0 && !t->raw[type] &&
                                               tk1_thing_record_size(type) > 0))
            return -1;
    // The bytes of the save this dungeon was loaded from, when their layout
    // is the one written now: what the world does not model is kept.
    const uint8_t *kept = h->imported_body_present && h->imported_body &&
                                  (size_t)h->imported_body_length == size
                              ? h->imported_body
                              : nullptr;
    size_t at = 0;
    uint8_t header[TK1_DUNGEON_HEADER_SIZE] = {};
    put16(header, h->header_word0);
    put16(header + 2, (uint32_t)map_bytes);
    header[4] = h->map_count;
    header[5] = h->header_byte5;
    put16(header + 6, (uint32_t)t->text_word_count);
    put16(header + 8, h->party_location);
    put16(header + 10, (uint32_t)t->first_thing_count);
    for (int type = 0; type < TK1_THING_TYPE_COUNT; ++type) put16(header + 12 + 2 * type, (uint32_t)t->thing_counts[type]);
    std::memcpy(d, header, sizeof header);
    at += sizeof header;
    for (int m = 0; m < h->map_count; ++m) {
        const Tk1MapDescriptor &map = h->maps[m];
        // The squares must be exactly width times height, because the column count below indexes
        // them by those two.
        if (!h->map_squares[m].bytes || h->map_squares[m].size != map.width * map.height) return -1;
        // This bound is what lets the copies at the end run without checks of their own: squares
        // and trailing bytes of each map lie inside the map data.
        if ((size_t)map.square_data_offset + h->map_squares[m].size + map.trailing_byte_count > map_bytes) return -1;
        uint8_t *r = d + at;
        put16(r, map.square_data_offset);
        put16(r + 2, map.word2);
        put16(r + 4, map.word4);
        r[6] = map.origin_x;
        r[7] = map.origin_y;
        // Width and height are stored less one, which lets five bits hold up to 32. Level 2, width
        // 32 and height 20 give 2 | 31 << 6 | 19 << 11 = 0x9FC2.
        put16(r + 8, (uint32_t)(map.level & 0x3F) | ((uint32_t)(map.width - 1) << 6) | ((uint32_t)(map.height - 1) << 11));
        put16(r + 10, map.word_a);
        put16(r + 12, map.word_b);
        put16(r + 14, map.word_c);
        at += TK1_DUNGEON_MAP_RECORD_SIZE;
    }
    // Each column's entry counts the squares with things in every column
    // before it: the loader checks exactly that.
    uint32_t counted = 0;
    for (int m = 0; m < h->map_count; ++m) {
        const Tk1MapDescriptor &map = h->maps[m];
        const uint8_t *sq = h->map_squares[m].bytes;
        for (int x = 0; x < map.width; ++x) {
            // The entry is written before the column itself is counted, and the count runs on from
            // map to map. Columns with 2, 0 and 3 occupied squares get the entries 0, 2 and 2.
            put16(d + at, counted);
            at += 2;
            for (int y = 0; y < map.height; ++y)
                if (sq[x * map.height + y] & TK1_SQUARE_THING_BIT) ++counted;
        }
    }
    // Each square marked as holding things needs an entry in the first-thing list, so more marks
    // than entries fail the export. Fewer are allowed.
    if (counted > (uint32_t)t->first_thing_count) return -1;
    for (int i = 0; i < t->first_thing_count; ++i, at += 2) put16(d + at, t->first_things[i]);
    for (int i = 0; i < t->text_word_count; ++i, at += 2) put16(d + at, t->text_words[i]);
    for (int type = 0; type < TK1_THING_TYPE_COUNT; ++type) {
        const size_t n = (size_t)t->thing_counts[type] * (size_t)tk1_thing_record_size(type);
        if (n == 0) continue;
        std::memcpy(d + at, t->raw[type], n);
        at += n;
    }
    uint8_t *squares = d + at;
    if (kept) {
        // kept has the same length as the tail being written, so the offset at is used for both.
        // Squares and trailing bytes are replaced below; what lies between and after them stays as
        // it was loaded.
        std::memcpy(squares, kept + at, map_bytes);
    } else {
        std::memset(squares, 0, map_bytes);
        // The ornament lists as loaded, before any squares: where a map's
        // lists overlap the next map's squares (a record counting more
        // than it stores), the live squares win.
        for (int m = 0; m < h->map_count; ++m) {
            const Tk1MapDescriptor &map = h->maps[m];
            const size_t at_lists = (size_t)map.square_data_offset + h->map_squares[m].size + map.trailing_byte_count;
            // A list that would run past the map data is skipped and does not fail the export,
            // unlike squares that do not fit.
            if (at_lists + map.ornament_list_byte_count <= map_bytes)
                std::memcpy(squares + at_lists, map.ornament_list_bytes, map.ornament_list_byte_count);
        }
    }
    // Runs in both cases and has to come last, since this is what puts the live squares over the
    // kept bytes or the ornament lists.
    for (int m = 0; m < h->map_count; ++m) {
        const Tk1MapDescriptor &map = h->maps[m];
        uint8_t *p = squares + map.square_data_offset;
        std::memcpy(p, h->map_squares[m].bytes, (size_t)h->map_squares[m].size);
        std::memcpy(p + h->map_squares[m].size, map.trailing_bytes, map.trailing_byte_count);
    }
    at += map_bytes;
    uint16_t sum = 0;
    // The sum covers the tail from its first header byte to the end of the map data, modulo 65536,
    // and does not include itself.
    for (size_t i = 0; i < at; ++i) sum = (uint16_t)(sum + d[i]);
    put16(d + at, sum);
    return (int)(at + 2);
}

// --- Entry points ------------------------------------------------------------------

int F0802_SAVEGAME_ExportPC34FromWorld_Compat(const Tk1World *world, uint32_t game_id, uint8_t *output,
                                              size_t capacity, size_t *out_length) {
    // Writes the manifest into the header. It lies inside the 512 header bytes, so this form and
    // the vanilla one have the same length.
    return export_pc34_core(world, game_id, output, capacity, out_length, true);
}

int F0803_SAVEGAME_ExportVanillaPC34FromWorld_Compat(const Tk1World *world, uint32_t game_id, uint8_t *output,
                                                     size_t capacity, size_t *out_length) {
    return export_pc34_core(world, game_id, output, capacity, out_length, false);
}

int F0795_SAVEGAME_ExportPC34_Compat(const Tk1SectionedSave *save, uint32_t game_id, uint8_t *output,
                                     size_t capacity, size_t *out_length) {
    if (out_length) *out_length = 0;
    if (!save || !save->party || !output || !out_length) return TK1_PC34_NULL_ARGUMENT;
    // A zeroed world carries only the party, the timeline and the magic. It has no dungeon, so the
    // file gets no tail, and events that have to be looked up among things or projectiles fail the
    // export.
    auto w = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
    if (!w) return kInternal;
    w->party = *save->party;
    if (save->timeline) w->timeline = *save->timeline;
    if (save->magic) w->magic = *save->magic;
    const int code = export_pc34_core(w, game_id, output, capacity, out_length, true);
    // Only the block itself is released: whatever the copied structures refer to still belongs to
    // the save.
    std::free(w);
    return code;
}

// --- The save command ----------------------------------------------------------------

int TK1_SaveGamePC34(const Tk1World *world, const char *path, uint32_t game_identity) {
    if (!world || !path || !path[0]) return TK1_SAVE_ERR_NULL_ARGUMENT;
    auto bytes = static_cast<uint8_t *>(std::malloc((size_t)TK1_PC34_EXPORT_CAPACITY));
    if (!bytes) return TK1_SAVE_ERR_MEMORY;
    size_t length = 0;
    // A world that came from a PC save is written with the manifest, others in the vanilla form.
    const int code = world->pc_save_carry_over.present
                         ? F0802_SAVEGAME_ExportPC34FromWorld_Compat(world, game_identity, bytes,
                                                                     TK1_PC34_EXPORT_CAPACITY, &length)
                         : F0803_SAVEGAME_ExportVanillaPC34FromWorld_Compat(world, game_identity, bytes,
                                                                            TK1_PC34_EXPORT_CAPACITY, &length);
    int result = TK1_SAVE_OK;
    if (code == TK1_PC34_NULL_ARGUMENT)
        result = TK1_SAVE_ERR_NULL_ARGUMENT;
    else if (code == TK1_PC34_BUFFER_TOO_SMALL || code == TK1_PC34_BAD_FILE_SIZE)
        result = TK1_SAVE_ERR_INVALID_SIZE;
    else if (code != TK1_PC34_OK || length == 0)
        result = TK1_SAVE_ERR_SERIALISE;
    // The path is touched only after a successful export, so a failure up to this point leaves an
    // existing file as it is.
    if (result == TK1_SAVE_OK) {
        const uint8_t *pieces[1] = {bytes};
        const size_t sizes[1] = {length};
        result = tk1_save_write_file(path, pieces, sizes, 1);
    }
    std::free(bytes);
    return result;
}

// --- Round-trip readiness ------------------------------------------------------------

namespace {

// Owns a scratch world: first its contents are freed, then the block. The allocation may fail, so
// w must be tested before use. Copying is forbidden because two owners would free the same world
// twice.
struct HeapWorld {
    Tk1World *w = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
    ~HeapWorld() {
        if (w) F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
    HeapWorld() = default;
    HeapWorld(const HeapWorld &) = delete;
    HeapWorld &operator=(const HeapWorld &) = delete;
};

uint32_t hash_of(const Tk1World *w) {
    uint32_t h = 0;
    // A failed hash becomes 0, which round_trip does not accept as equal even when both sides give
    // it.
    return F0891_ORCH_WorldHash_Compat(w, &h) == 1 ? h : 0;
}

uint32_t fnv_bytes(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

// The file's world, its export and that export's world: the code of the
// second load (or of the first, or -4 for memory).
struct RoundTrip {
    // Members are destroyed in reverse order, so second goes before first. That matters because
    // second may be using the dungeon of first.
    HeapWorld first, second;
    std::vector<uint8_t> exported;
    // Remains in place when one of the two worlds could not be allocated. The receipt builder
    // therefore looks at first.w to tell lack of memory from an unreadable file.
    int code = TK1_PC34_HANDOFF_FILE;
    bool core = false;
};

void round_trip(const uint8_t *bytes, size_t size, uint32_t game_identity, RoundTrip *rt) {
    if (!rt->first.w || !rt->second.w) return;
    rt->code = tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes, size, rt->first.w, nullptr, nullptr);
    if (rt->code != 0) return;
    // The vector gets the full capacity first and is cut to the real length after the export; a
    // failed export leaves it empty.
    rt->exported.resize(TK1_PC34_EXPORT_CAPACITY);
    size_t n = 0;
    if (F0802_SAVEGAME_ExportPC34FromWorld_Compat(rt->first.w, game_identity, rt->exported.data(),
                                                  rt->exported.size(), &n) != 0 ||
        n == 0) {
        rt->exported.clear();
        rt->code = TK1_PC34_HANDOFF_IMPORT;
        return;
    }
    rt->exported.resize(n);
    // The export's world runs on the file's dungeon when the file has none.
    rt->second.w->dungeon_header = rt->first.w->dungeon_header;
    // Only pointers are lent. The ownership flags are not copied with them, so first stays the one
    // that is marked as owner.
    rt->second.w->dungeon_things = rt->first.w->dungeon_things;
    rt->second.w->dungeon_baseline = rt->first.w->dungeon_baseline;
    rt->code = tk1_v1_original_save_pc34_handoff_load_world_from_bytes(rt->exported.data(), n, rt->second.w,
                                                                       nullptr, nullptr);
    const uint32_t a = hash_of(rt->first.w), b = hash_of(rt->second.w);
    // Both worlds must load and hash to the same nonzero value. Comparing worlds rather than bytes
    // lets the export differ from the file in bytes that do not reach the world.
    rt->core = rt->code == 0 && a != 0 && a == b;
}

}  // namespace

int TK1_BuildOriginalPC34RoundtripReceipt(const char *path, uint32_t game_identity, Tk1Pc34RoundtripReadiness *out) {
    // 0 is returned only for unusable arguments. A blocked save still gives 1 with a filled
    // receipt, so callers have to look at out->ready.
    if (!path || !path[0] || !out) return 0;
    std::memset(out, 0, sizeof *out);
    auto blocked = [&] { std::snprintf(out->status, sizeof out->status, "%s", "PC34 SAVE BLOCKED"); };
    Tk1OriginalSaveClassification c;
    int exists = 0;
    if (!classify_file_at_path(path, &c, &exists) || !exists)
        out->validate_code = TK1_SAVE_ERR_OPEN;
    else if (c.kind != TK1_ORIGINAL_SAVE_KIND_PC34 || !c.part_envelope_proven)
        out->validate_code = TK1_SAVE_ERR_PC34_VERIFICATION;
    if (out->validate_code != 0) {
        out->roundtrip_code = -2;
        blocked();
        std::snprintf(out->summary, sizeof out->summary, "VALIDATE=%s PATH=%s",
                      TK1_SaveLoadErrorString(out->validate_code), path);
        return 1;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    auto rt = std::make_unique<RoundTrip>();
    if (read_original_pc34_file_bytes(path, &bytes, &size) != 0) {
        out->roundtrip_code = TK1_PC34_HANDOFF_FILE;
    } else {
        round_trip(bytes, size, game_identity, rt.get());
        out->roundtrip_code = rt->code;
    }
    std::free(bytes);
    // The same code stands for an unreadable file and for a missing world; without first.w it was
    // memory. The return here also ensures that first.w can be read below.
    if (out->roundtrip_code == TK1_PC34_HANDOFF_FILE && !rt->first.w) {
        out->roundtrip_code = -4;
        blocked();
        std::snprintf(out->summary, sizeof out->summary, "%s", "OUT OF MEMORY");
        return 1;
    }
    out->core_passed = rt->core ? 1 : 0;
    out->exported_bytes = (uint32_t)rt->exported.size();
    // After a full round trip the figures describe the reloaded export, otherwise the first world,
    // which is still all zeros if the file could not be read.
    const Tk1World *w = out->roundtrip_code == 0 ? rt->second.w : rt->first.w;
    out->tick = w->tick;
    out->map = w->party.map;
    out->x = w->party.x;
    out->y = w->party.y;
    out->direction = w->party.direction;
    out->events = (int32_t)w->timeline.count;
    out->groups = (int32_t)w->creature_ai_count;
    out->ready = out->roundtrip_code == 0 && out->core_passed;
    if (out->ready)
        std::snprintf(out->status, sizeof out->status, "%s", "PC34 SAVE READY");
    else
        blocked();
    std::snprintf(out->summary, sizeof out->summary,
                  "RESULT=%s CORE=%d BYTES=%u TICK=%u MAP=%d:%d,%d DIR=%d EVENTS=%d GROUPS=%d",
                  tk1_v1_original_save_pc34_handoff_result_name(out->roundtrip_code), out->core_passed,
                  out->exported_bytes, out->tick, out->map, out->x, out->y, out->direction, out->events, out->groups);
    return 1;
}

// --- Save and quit -------------------------------------------------------------------------

int tk1_save_and_quit_write_exact(const char *path, const uint8_t *bytes, size_t length) {
    if (!path || !path[0] || !bytes || length == 0) return 0;
    // The bytes go to a temporary file that takes the path only once they
    // read back exactly: a full disk or a short write leaves whatever the
    // path held before untouched.
    AssetOutFile out;
    if (!asset_out_file_open_ex(&out, path, 0644, 1)) return 0;
    // The flush pushes out what stdio still holds, because the comparison below reads the file by
    // name and would otherwise find it short.
    bool ok = asset_out_file_write(&out, bytes, length) && std::fflush(out.fp) == 0;
    if (ok) {
        uint8_t *back = nullptr;
        size_t n = 0;
        ok = asset_read_regular_file(out.temp, length, length, &back, &n) && n == length &&
             std::memcmp(back, bytes, length) == 0;
        std::free(back);
    }
    if (!ok) {
        asset_out_file_abort(&out);
        return 0;
    }
    return asset_out_file_commit(&out) ? 1 : 0;
}

int TK1_SaveAndQuitOriginalPC34(const Tk1SaveAndQuitRequest *q, Tk1SaveAndQuitReceipt *out) {
    Tk1SaveAndQuitReceipt r{};
    // Each exit goes through here, so the caller also gets the receipt on failure and can see from
    // its flags how far the save came.
    auto finish = [&](int code) {
        if (out) *out = r;
        return code;
    };
    if (!q || !q->world || !q->target_path || !q->target_path[0]) return finish(TK1_SAVE_ERR_NULL_ARGUMENT);
    char temporary[TK1_SAVE_PATH_SIZE], backup[TK1_SAVE_PATH_SIZE];
    // The suffix counts towards the limit: a target of 507 characters gives 511 and passes, one of
    // 508 gives 512 and is refused.
    if (std::snprintf(temporary, sizeof temporary, "%s.tmp", q->target_path) >= 512 ||
        std::snprintf(backup, sizeof backup, "%s.bak", q->target_path) >= 512)
        return finish(TK1_SAVE_ERR_NULL_ARGUMENT);
    if (!q->source_path || !q->source_path[0]) return finish(TK1_SAVE_ERR_CORPUS_REQUIRED);
    // The source proves itself: an original save with its provenance that
    // survives the round trip.
    uint8_t *source = nullptr;
    size_t source_size = 0;
    if (read_original_pc34_file_bytes(q->source_path, &source, &source_size) != 0)
        return finish(TK1_SAVE_ERR_CORPUS_REQUIRED);
    const uint32_t source_fnv = fnv_bytes(source, source_size);
    const bool provenance =
        tk1_original_save_corpus_provenance_sidecar(q->source_path, (uint32_t)source_size, source_fnv, nullptr) == 1;
    auto rt = std::make_unique<RoundTrip>();
    // Without provenance the round trip is not run at all.
    if (provenance) round_trip(source, source_size, q->game_identity, rt.get());
    std::free(source);
    if (!provenance || rt->code != 0 || !rt->core || rt->exported.empty()) return finish(TK1_SAVE_ERR_CORPUS_REQUIRED);
    r.source_verified = 1;
    // Joins the hashes of the source bytes, of its export and of the reloaded timeline into one
    // value that depends on all three.
    r.provenance_value = source_fnv ^ fnv_bytes(rt->exported.data(), rt->exported.size()) ^
                         pc34_timeline_runtime_fingerprint(&rt->second.w->timeline);
    std::vector<uint8_t> bytes(TK1_PC34_EXPORT_CAPACITY);
    size_t n = 0;
    if (F0803_SAVEGAME_ExportVanillaPC34FromWorld_Compat(q->world, q->game_identity, bytes.data(), bytes.size(), &n) !=
            0 ||
        n == 0)
        return finish(TK1_SAVE_ERR_SERIALISE);
    bytes.resize(n);
    r.exported = 1;
    r.exported_bytes = (uint32_t)n;
    r.exported_crc32 = TK1_CRC32(bytes.data(), n);
    // Loaded back from memory, on the world's own dungeon when it has none.
    auto load_back = [&](const uint8_t *b, size_t size, HeapWorld &into) {
        into.w->dungeon_header = q->world->dungeon_header;
        into.w->dungeon_things = q->world->dungeon_things;
        into.w->dungeon_baseline = q->world->dungeon_baseline;
        const int code = tk1_v1_original_save_pc34_handoff_load_world_from_bytes(b, size, into.w, nullptr, nullptr);
        // On failure, or when the loader kept the lent dungeon, the pointers are taken back out. A
        // null dungeon_header after a successful load then tells the end of this function that the
        // file brought no dungeon of its own.
        if (code != 0 || into.w->dungeon_header == q->world->dungeon_header) {
            // Never free the caller's dungeon with the scratch world.
            if (into.w->dungeon_header == q->world->dungeon_header) {
                into.w->dungeon_header = nullptr;
                into.w->dungeon_things = nullptr;
                into.w->owns_dungeon = 0;
            }
            if (into.w->dungeon_baseline == q->world->dungeon_baseline) {
                into.w->dungeon_baseline = nullptr;
                into.w->owns_dungeon_baseline = 0;
            }
        }
        return code == 0;
    };
    {
        // First check, still in memory, so an export that does not load never reaches the disk.
        // The scope frees this world before the second one is allocated.
        HeapWorld check;
        if (!check.w) return finish(TK1_SAVE_ERR_MEMORY);
        if (!load_back(bytes.data(), n, check)) return finish(TK1_SAVE_ERR_PC34_VERIFICATION);
    }
    // Clears a temporary file left from an earlier attempt.
    std::remove(temporary);
    if (!tk1_save_and_quit_write_exact(temporary, bytes.data(), n)) return finish(TK1_SAVE_ERR_WRITE);
    // Outlives the check on purpose: the world loaded from the written file becomes the caller's
    // world at the end.
    HeapWorld verified;
    uint8_t *written = nullptr;
    size_t written_size = 0;
    // A failed allocation also ends as false here and is reported as a failed verification.
    const bool reread = verified.w && read_original_pc34_file_bytes(temporary, &written, &written_size) == 0;
    const bool loads = reread && load_back(written, written_size, verified);
    std::free(written);
    if (!loads) {
        std::remove(temporary);
        return finish(TK1_SAVE_ERR_PC34_VERIFICATION);
    }
    r.temporary_verified = 1;
    // The old backup goes first, because on some platforms a rename does not replace an existing
    // file.
    std::remove(backup);
    // Opening the target only shows whether it exists. A first save has nothing to back up and
    // goes straight to the rename.
    if (FILE *fp = std::fopen(q->target_path, "rb")) {
        std::fclose(fp);
        if (std::rename(q->target_path, backup) != 0) {
            std::remove(temporary);
            return finish(TK1_SAVE_ERR_WRITE);
        }
        r.backup_made = 1;
    }
    if (std::rename(temporary, q->target_path) != 0) {
        // The target has already been moved away at this point, so the backup is moved back and
        // the player keeps the previous save. The call still reports a write error.
        if (r.backup_made && std::rename(backup, q->target_path) == 0) r.backup_restored = 1;
        std::remove(temporary);
        return finish(TK1_SAVE_ERR_WRITE);
    }
    r.installed = 1;
    // The verified reload replaces the caller's world; a dungeon it came
    // without is the caller's own, which stays with the caller's owner.
    Tk1World *w = q->world;
    // The dungeon moves over together with its ownership flags, and the flags are cleared in the
    // old world before it is freed. In the other order the free would run while the old world is
    // still marked as owner of a dungeon the new one uses.
    if (!verified.w->dungeon_header) {
        verified.w->dungeon_header = w->dungeon_header;
        verified.w->dungeon_things = w->dungeon_things;
        verified.w->dungeon_baseline = w->dungeon_baseline;
        verified.w->owns_dungeon = w->owns_dungeon;
        verified.w->owns_dungeon_baseline = w->owns_dungeon_baseline;
        w->owns_dungeon = 0;
        w->owns_dungeon_baseline = 0;
    }
    F0883_WORLD_Free_Compat(w);
    // A shallow copy hands all pointers to the caller's world at its old address. Clearing the
    // scratch world straight after leaves its destructor nothing to free; without that, the
    // caller's new world would be released on return.
    std::memcpy(w, verified.w, sizeof *w);
    std::memset(verified.w, 0, sizeof *verified.w);
    return finish(TK1_SAVE_OK);
}

// --- Runtime fingerprints ----------------------------------------------------------------

uint32_t original_pc34_u16_array_fingerprint(const uint16_t *words, size_t count) {
    // Null and empty input both give 0, so 0 cannot tell the two apart.
    if (!words || count == 0) return 0;
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < count; ++i) {
        h = gk_fnv1a32_le16(h, words[i]);
    }
    return h;
}

namespace {

// The five party fingerprints over the party as the export writes it, so
// that both sides hash the same bytes.
bool runtime_party_fingerprints(const Tk1World *w, uint32_t out[5]) {
    if (!w) return false;
    const Tk1Party &p = w->party;
    // Stricter than pack_party: a count out of range or an absent champion gives no fingerprint at
    // all, where the export would clamp or skip.
    if (p.champion_count < 0 || p.champion_count > TK1_PARTY_SIZE) return false;
    uint8_t part[kPartySize] = {};
    for (int k = 0; k < p.champion_count; ++k) {
        const Tk1Champion &c = p.champions[k];
        if (!c.present || c.poison >= 256) return false;
        pack_champion(c, part + kChampionSize * k);
    }
    tk1_pc34_party_fingerprints(part, p.champion_count, p.leader, out);
    return true;
}

// 0 means that the party could not be packed. which must be 0 to 4 and follows the order in which
// tk1_pc34_party_fingerprints fills its array.
uint32_t runtime_party_fingerprint(const Tk1World *w, int which) {
    uint32_t f[5];
    return runtime_party_fingerprints(w, f) ? f[which] : 0;
}

}  // namespace

uint32_t original_pc34_runtime_party_metadata_fingerprint(const Tk1World *w) { return runtime_party_fingerprint(w, 0); }
uint32_t original_pc34_runtime_party_state_fingerprint(const Tk1World *w) { return runtime_party_fingerprint(w, 1); }
uint32_t original_pc34_runtime_party_c146_status_fingerprint(const Tk1World *w) { return runtime_party_fingerprint(w, 2); }
uint32_t original_pc34_runtime_party_c080_lifecycle_fingerprint(const Tk1World *w) {
    return runtime_party_fingerprint(w, 3);
}
uint32_t original_pc34_runtime_party_inventory_active_fingerprint(const Tk1World *w) {
    return runtime_party_fingerprint(w, 4);
}

namespace {

// A group thing as the loader fills it: a bare index stands for a group
// thing of cell 0.
uint16_t group_thing_word(uint32_t value) {
    // An index below 1024 has no type bits yet and receives those of a group; a larger value
    // already is a thing word and stays as it is. Both spellings of the same group then hash
    // alike.
    const uint16_t w = (uint16_t)value;
    return w < 1024 ? (uint16_t)(w | (TK1_THING_GROUP << 10)) : w;
}

// The file side and the world side both add their groups through here, so the order and width of
// the values cannot drift apart.
void add_group_values(Tk1SaveFingerprint &f, uint16_t thing, const uint8_t bytes[14]) {
    f.u16(group_thing_word(thing));
    f.bytes(bytes, 14);
}

}  // namespace

uint32_t original_pc34_source_active_group_fingerprint(const Tk1OriginalPc34Handoff *h) {
    if (!h) return 0;
    const uint32_t in_use = h->groups_in_use, decoded = h->groups_decoded;
    if (decoded < in_use || decoded > TK1_PC34_HANDOFF_GROUP_SLOTS) return 0;
    Tk1SaveFingerprint f;
    f.u32(in_use);
    for (uint32_t i = 0; i < in_use; ++i) {
        uint8_t b[14];
        // Element 0 of a decoded group is its thing word and the next 14 hold one byte each, in
        // the order of bytes 2 to 15 of a file record.
        for (int k = 0; k < 14; ++k) b[k] = (uint8_t)h->groups[i][1 + k];
        add_group_values(f, (uint16_t)h->groups[i][0], b);
    }
    return f.done();
}

uint32_t original_pc34_active_group_runtime_fingerprint(const Tk1World *w, const Tk1OriginalPc34Handoff *h) {
    if (!w || !h) return 0;
    const uint32_t in_use = h->groups_in_use, decoded = h->groups_decoded;
    if (decoded < in_use || decoded > TK1_PC34_HANDOFF_GROUP_SLOTS || w->creature_ai_count != in_use) return 0;
    uint8_t records[128 * 16];
    uint32_t count = 0, capacity = 0;
    // The world is packed exactly as the export would do it. Its count and capacity must equal
    // what the handoff reports, otherwise the two sides describe different group parts and the
    // result is 0.
    if (!pack_active_groups_from_world(w, records, &count, &capacity) || count != in_use || capacity != decoded)
        return 0;
    Tk1SaveFingerprint f;
    f.u32(in_use);
    for (uint32_t i = 0; i < in_use; ++i) add_group_values(f, gk_le16(records + 16 * i), records + 16 * i + 2);
    return f.done();
}

uint32_t original_pc34_runtime_global_map_fingerprint(const Tk1World *w, const Tk1OriginalPc34Handoff *h) {
    if (!w || !h) return 0;
    const Tk1Party &p = w->party;
    // The world must still stand where the handoff left it: same tick, party, leader and groups,
    // and no change to another map pending. A negative pending_map means none. Once play has moved
    // on, the result is 0.
    if ((int64_t)w->current_map != p.map || (w->pending_map >= 0 && w->pending_map != p.map) ||
        p.champion_count != h->party_count || p.leader != h->party_leader ||
        w->creature_ai_count != h->groups_in_use || w->tick != h->game_time)
        return 0;
    Tk1SaveFingerprint f;
    // The order of the values is part of the fingerprint; moving one changes the result for the
    // same world.
    for (uint32_t v : {w->tick, (uint32_t)p.map, (uint32_t)p.x, (uint32_t)p.y, (uint32_t)p.direction,
                       (uint32_t)p.champion_count, (uint32_t)p.leader, w->creature_ai_count, h->group_capacity,
                       h->event_slots, h->groups_decoded, h->groups_applied, h->groups_left_over})
        f.u32(v);
    const Tk1MagicState &m = w->magic;
    for (int32_t v : {m.spell_shield, m.fire_shield, m.party_shield, m.light, m.status71_count, m.effect6_count})
        f.u32((uint32_t)v);
    return f.done();
}

uint32_t original_pc34_runtime_world_layout_fingerprint(const Tk1World *w, const Tk1OriginalPc34Handoff *h) {
    // Applies only to a world that owns a dungeon installed from the file's tail with a matching
    // checksum. A lent dungeon gives 0.
    if (!w || !h || !w->owns_dungeon || !h->tail_installed || !h->tail_sum_match) return 0;
    const Tk1DungeonHeader *d = w->dungeon_header;
    const Tk1DungeonThings *t = w->dungeon_things;
    if (!d || !t || !tk1_world_things_loaded(w) || d->map_count != h->tail_map_count ||
        (uint32_t)t->first_thing_count != h->tail_first_thing_count || !d->column_table || !t->first_things)
        return 0;
    // A 0 here is passed on as 0, so the layout has a fingerprint only while the global one has.
    const uint32_t global = original_pc34_runtime_global_map_fingerprint(w, h);
    if (global == 0) return 0;
    Tk1SaveFingerprint f;
    f.u32(d->map_count);
    f.u32((uint32_t)t->first_thing_count);
    f.u32(original_pc34_u16_array_fingerprint(d->column_table, (size_t)(d->column_count > 0 ? d->column_count : 0)));
    f.u32(original_pc34_u16_array_fingerprint(t->first_things, (size_t)t->first_thing_count));
    for (int type = 0; type < TK1_THING_TYPE_COUNT; ++type) {
        const int32_t n = t->thing_counts[type];
        const int size = tk1_thing_record_size(type);
        f.u32((uint32_t)n);
        // Each thing type adds its count and a table hash even when it is empty, an empty table
        // giving just the start value. The position in the sequence thus always belongs to the
        // same type.
        uint32_t table = 0x811C9DC5u;
        if (n > 0 && size > 0 && t->raw[type])
            table = gk_fnv1a32_update(table, t->raw[type], (size_t)n * (size_t)size);
        f.u32(table);
    }
    f.u32(global);
    f.u32(pc34_timeline_runtime_fingerprint(&w->timeline));
    return f.done();
}

uint32_t tk1_original_save_visible_runtime_epoch_fingerprint(const Tk1World *w, const Tk1V1EventQueue *queue,
                                                             uint32_t file_hash) {
    if (!w || !queue) return 0;
    Tk1SaveFingerprint f;
    // The queue's bookkeeping and the world's timeline are hashed together with the file hash, so
    // a step in either of them gives a new value, and so does the same state reached from another
    // file.
    for (uint32_t v : {file_hash, w->tick, queue->tick, queue->count, queue->first_free, w->timeline.count,
                       pc34_timeline_runtime_fingerprint(&w->timeline)})
        f.u32(v);
    return f.done();
}
