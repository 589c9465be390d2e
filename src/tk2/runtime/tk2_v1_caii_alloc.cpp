/*
 * Ties creature records in the dungeon to working slots and to the timers that make them think.
 * Byte 5 of a record names its slot, or is 255 for none, and the slot names the record by index
 * and its timer by ticket, so allocation and release must change these together. Attacks,
 * activation and new commands find the creature by link or by its square, update the slot, then
 * may cancel the old timer and queue another. Deletion comes in two steps: the head quiets the
 * creature and the tail cuts its record out of the square.
 */
#include "tk2/runtime/tk2_v1_caii_alloc.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

#include "tk2/rules/tk2_v1_combat.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"
#include "tk2/rules/tk2_v1_random.h"

namespace {

constexpr int kCreatureDb = 4;

struct FirstCreature {
    int link = -1;
};

// Returns 0 even after a hit, so the walk runs on; the test on f->link keeps the first creature.
int remember(void *user, uint16_t link, int database, int, uint8_t *, int, int, int, int) {
    auto *f = static_cast<FirstCreature *>(user);
    if (database == kCreatureDb && f->link < 0) f->link = link;
    return 0;
}

// Null unless the link leads to a creature record of at least 16 bytes, since callers read as far
// as byte 15.
uint8_t *creature_record(const Tk2Dungeon *d, uint16_t link) {
    int db = -1, index = -1, size = 0;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, &db, &index, &size);
    return r && db == kCreatureDb && size >= 16 ? r : nullptr;
}

// 0 is what a failed enqueue gives and 0xFFFF is what a slot holds when no timer is pending.
bool real_ticket(uint16_t t) { return t != 0 && t != 0xFFFF; }

}  // namespace

// Returns the link of the first creature on the square, or -1 both for an empty square and for a
// place outside the map.
int tk2_v1_get_creature_at(const Tk2Dungeon *d, int map, int x, int y) {
    if (!d || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map])
        return -1;
    // Bounded by every record once, so a circular chain ends.
    const int64_t bound = tk2_v1_dungeon_total_records(d) + 1;
    FirstCreature f;
    tk2_v1_dungeon_walk_square_things(d, map, x, y, bound > 0x7FFFFFFF ? 0x7FFFFFFF : (int)bound,
                                      remember, &f);
    return f.link;
}

int tk2_v1_creature_schedule_at(const Tk2Dungeon *d, Tk2TimerQueue *q, int map, uint32_t tick,
                                int x, int y, uint32_t *out_ticket) {
    if (out_ticket) *out_ticket = 0;
    if (!d || !q || map < 0 || map > 255 || x < 0 || x > 255 || y < 0 || y > 255) return 0;
    const int link = tk2_v1_get_creature_at(d, map, x, y);
    const uint8_t *r = link >= 0 ? creature_record(d, (uint16_t)link) : nullptr;
    if (!r) return 0;
    Tk2Timer t{};
    // The low 24 bits hold the next tick and the top 8 the map: tick 100 on map 3 gives
    // 0x03000065. The mask keeps a large tick from spilling into the map.
    t.due_map = ((tick + 1) & 0xFFFFFFu) | (uint32_t)map << 24;
    // Bytes 8 and 9 both 0xFF select timer type 33, otherwise 34. The allocator makes the same
    // test to choose the first command.
    t.type = r[8] == 0xFF && r[9] == 0xFF ? 33 : 34;
    t.actor = r[4];
    // x is in the low byte and y in the high one: x 5, y 7 gives 0x0705.
    t.word_a = (uint16_t)(y << 8 | x);
    const uint32_t ticket = tk2_v1_source_timer_enqueue_ticketed(q, &t, 0, nullptr);
    if (out_ticket) *out_ticket = ticket;
    return ticket != 0 ? 1 : 0;
}

// Gives the creature the first free slot and queues its first timer. Returns 1 once the slot is
// taken, even if no timer could be queued; the ticket then stays 0xFFFF.
int tk2_v1_caii_alloc_to_creature(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int map,
                                  uint32_t tick, uint16_t link, int x, int y) {
    if (!d || !s || !s->valid || !s->slots || map < 0 || map >= 64 || x < 0 || x >= 32 || y < 0 ||
        y >= 32)
        return 0;
    uint8_t *r = creature_record(d, link);
    // A creature that already has a slot is refused, so it cannot hold two.
    if (!r || r[5] != 255) return 0;
    int index = -1;
    for (int i = 0; i < s->capacity; ++i)
        if (s->slots[i].record & 0x8000) {
            index = i;
            break;
        }
    if (index < 0) return 0;
    Tk2CaiiSlot &slot = s->slots[index];
    std::memset(&slot, 0, sizeof slot);
    // Only the ten index bits are stored. That leaves bit 15 clear, which is what marks the slot
    // as taken.
    slot.record = link & 0x3FF;
    slot.ticket = 0xFFFF;
    slot.command = 255;
    // Kept as one byte, so it wraps: tick 10 gives 139, and a byte-wide difference from the
    // current tick is still 127.
    slot.last_think = (uint8_t)(tick - 127);
    slot.quarter_tick = (uint8_t)((tick >> 2) - 1);
    // Five bits each for x and y and six for the map, hence the limits of 32 and 64 above. x 3, y
    // 2, map 1 gives 3 + 64 + 1024 = 1091.
    slot.position = (uint16_t)(x | y << 5 | map << 10);
    slot.reserved22 = 255;
    slot.next_command = 255;
    r[5] = (uint8_t)index;
    s->in_use += 1;
    uint32_t ticket = 0;
    if (tk2_v1_creature_schedule_at(d, q, map, tick, x, y, &ticket)) slot.ticket = (uint16_t)ticket;
    slot.command = r[8] == 0xFF && r[9] == 0xFF ? 17 : 0;
    return 1;
}

int tk2_v1_caii_delete_timer(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, uint16_t link) {
    const uint8_t *r = d ? creature_record(d, link) : nullptr;
    Tk2CaiiSlot *slot = r && r[5] != 255 ? tk2_v1_caii_slot(s, r[5]) : nullptr;
    if (!slot) return 0;
    const int removed =
        real_ticket(slot->ticket) && q ? tk2_v1_source_timer_cancel(q, slot->ticket) : 0;
    // The ticket is dropped even when nothing was cancelled, so the slot cannot refer to an old
    // timer.
    slot->ticket = 0xFFFF;
    return removed;
}

int tk2_v1_caii_free_slot(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int index) {
    Tk2CaiiSlot *slot = tk2_v1_caii_slot(s, index);
    if (!slot || (slot->record & 0x8000)) return 0;
    const uint16_t link = (uint16_t)(kCreatureDb << 10 | (slot->record & 0x3FF));
    uint8_t *r = d ? creature_record(d, link) : nullptr;
    // A creature being removed is finished on the square (and map) its
    // pending think names; the map comes from that timer, not map 0.
    bool remembered = false;
    int tmap = 0, tx = 0, ty = 0;
    uint16_t type_flags = 0;
    const Tk2AiFlagsFn flags_fn = tk2_v1_caii_get_ai_spec_flags_fn();
    // Applies only to a creature whose type flag bit 0 is clear, whose command is 19 and whose
    // timer is pending. The square must be read now, because the timer is cancelled below.
    if (r && flags_fn && flags_fn(r[4], &type_flags) && !(type_flags & 1) && slot->command == 19 &&
        q && real_ticket(slot->ticket)) {
        Tk2Timer t{};
        if (tk2_v1_source_timer_peek_ticket(q, slot->ticket, &t)) {
            remembered = true;
            tmap = tk2_timer_map(t);
            tx = t.word_a & 0xFF;
            ty = t.word_a >> 8;
        }
    }
    slot->command = 0;
    if (q && real_ticket(slot->ticket)) tk2_v1_source_timer_cancel(q, slot->ticket);
    slot->ticket = 0xFFFF;
    s->in_use = s->in_use > 0 ? s->in_use - 1 : 0;
    // The slot names its record by index only; the creature database's
    // record of that index is the one whose slot byte points here.
    if (r && r[5] == index) r[5] = 255;
    // Sets bit 15, so the allocator's search sees the slot as free.
    slot->record = 0xFFFF;
    // Comes last, when the slot, its timer and the record's slot byte have already been let go.
    if (remembered && d) tk2_v1_caii_delete_creature_record_head(d, s, tmap, tx, ty, nullptr);
    return 1;
}

// Adds the damage, may rouse or turn the creature, then rolls whether it reacts. Returns 1 when
// its next think was moved up to the coming tick, otherwise 0; r.refused tells a call that was
// turned down from one that merely had no such effect.
int tk2_v1_caii_attack_creature_context(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q,
                                        uint32_t *seed, int map, uint32_t tick, int link, int x,
                                        int y, int ax, int ay, uint16_t flags, int chance,
                                        int damage, const Tk2AttackCreatureHost *host,
                                        Tk2AttackCreatureResult *out) {
    const Tk2AttackCreatureHost none{};
    const Tk2AttackCreatureHost &h = host ? *host : none;
    // The host's answers first, then the installed callbacks.
    auto type_flags_of = [&](int type, uint16_t *v) {
        if (h.flags_ctx) return h.flags_ctx(h.context, type, v);
        const Tk2AiFlagsFn fn = h.flags ? h.flags : tk2_v1_caii_get_ai_spec_flags_fn();
        return fn ? fn(type, v) : 0;
    };
    auto base_hp_of = [&](int type, int16_t *v) {
        if (h.base_hp_ctx) return h.base_hp_ctx(h.context, type, v);
        const Tk2AiBaseHpFn fn = h.base_hp ? h.base_hp : tk2_v1_caii_get_ai_base_hp_fn();
        return fn ? fn(type, v) : 0;
    };
    auto class_of = [&](int type, uint16_t *v) {
        if (h.class_ctx) return h.class_ctx(h.context, type, v);
        const Tk2GdatWord1Fn fn =
            h.creature_class ? h.creature_class : tk2_v1_caii_get_gdat_word1_fn();
        return fn ? fn(type, v) : 0;
    };
    // The host's timers are used only if all three callbacks are there; with fewer, the queue is
    // needed.
    const bool host_timers = h.alloc && h.cancel && h.schedule;
    Tk2AttackCreatureResult r{};
    r.turn_command = -1;
    auto finish = [&](int answer) {
        if (out) *out = r;
        return answer;
    };
    auto refuse = [&]() {
        r.refused = 1;
        return finish(0);
    };
    if (!d || !s || !s->valid || (!q && !host_timers) || map < 0 || map > 255 || x < 0 || x > 255 ||
        y < 0 || y > 255 || ax < 0 || ax > 255 || ay < 0 || ay > 255)
        return refuse();
    // Every map is in the dungeon at once: the creature is looked for on the
    // map of the call, never on map 0.
    if (link < 0) link = tk2_v1_get_creature_at(d, map, x, y);
    uint8_t *rec = link >= 0 ? creature_record(d, (uint16_t)link) : nullptr;
    if (!rec) return refuse();
    if (flags & 0x4000) {
        // With a seed the forced turn depends on one random bit; without a seed it is always set.
        r.forced = seed ? ((tk2_v1_rand(seed) & 1) == 0) : 1;
    }
    uint16_t type_flags = 0;
    if (!type_flags_of(rec[4], &type_flags)) return refuse();
    const bool is_static = (type_flags & 1) != 0;
    // A creature without a slot gets one here, but only a static type goes on with this attack.
    // For others the call ends as refused, and a later attack finds the slot in place.
    if (rec[5] == 255) {
        const int given =
            host_timers ? h.alloc(h.context, (uint16_t)link, map, x, y, tick)
                        : tk2_v1_caii_alloc_to_creature(d, s, q, map, tick, (uint16_t)link, x, y);
        if (!is_static || !given) return refuse();
    }
    Tk2CaiiSlot *slot = tk2_v1_caii_slot(s, rec[5]);
    if (!slot) return refuse();
    // Damage adds up in the slot over several attacks, and the sum is kept in 16 bits. The
    // record's hit points are not changed here.
    slot->damage = (uint16_t)(slot->damage + damage);
    const int total = slot->damage;
    r.damage_total = slot->damage;
    // A working copy of the record's flag word. The rousing and the status step both change it, so
    // each has to store it before the function can return.
    uint16_t cflags = gk_le16(rec + 10);
    auto store_flags = [&]() { gk_put_le16(rec + 10, cflags); };
    bool turn = r.forced != 0;
    // Without a seed the draw cannot be made: only a forced reaction turns.
    const bool undrawable = !seed && total > 4 && total <= 30;
    if (!(flags & 0x8000) && !is_static && !(cflags & 4) && !undrawable) {
        // More than 30 total damage always rouses. From 5 to 30 two random bits must both be 0,
        // one case in four; if that fails, the share of base hit points decides.
        bool set = total > 30;
        if (!set && total > 4) set = (tk2_v1_rand(seed) & 0x300) == 0;
        if (!set) {
            int16_t base = 0;
            // Total 10 against base 60 gives 1000 / 60 = 16 and rouses; against base 70 it gives
            // 14 and does not. The zero test guards the division.
            if (base_hp_of(rec[4], &base) && base != 0 && total * 100 / base > 15) set = true;
        }
        if (set) {
            // Once bit 2 is set this block is skipped, so a creature is not roused again while it
            // stays set.
            cflags |= 4;
            store_flags();
            r.roused = 1;
            turn = true;
        }
    }
    if (turn) {
        uint16_t cls = 0;
        if (!class_of(rec[4], &cls) || cls >= TK2_CREATURE_CLASSES) return refuse();
        if (!(tk2_v1_table1d607e[cls][0] & 0x80) && (tk2_v1_rand(seed) & 0x100)) {
            int yd = tk2_v1_caii_calc_vector_dir(x, y, ax, ay, seed);
            // Directions run from 0 to 3, and XOR with 2 gives the opposite one. Byte 15 of the
            // record holds the current facing in its low two bits.
            const int zd = rec[15] & 3;
            if (cflags & 8) {
                if (tk2_v1_rand(seed) & 0x300)
                    yd ^= 2;
                else if (yd != zd && !(tk2_v1_rand(seed) & 0x300))
                    yd ^= 2;
            } else if (yd != zd && !(tk2_v1_rand(seed) & 0x300)) {
                yd ^= 2;
            }
            int command = -1;
            // With zd 3, direction 1 is opposite and takes 6 or 7 at random, 0 takes 7 and 2 takes
            // 6. If the direction equals the facing, a turn is chosen in only one case of four.
            if (yd == (zd ^ 2)) {
                command = 6 + (int)((tk2_v1_rand(seed) >> 8) & 1);
            } else if (yd == zd) {
                if (!(tk2_v1_rand(seed) & 0x300)) command = 7 - (int)((tk2_v1_rand(seed) >> 8) & 1);
            } else {
                command = yd == ((zd + 1) & 3) ? 7 : 6;
            }
            // A running or waiting command 19 must not be replaced by a turn.
            if (command >= 0 && slot->command != 19 && slot->next_command != 19) {
                slot->next_command = (uint8_t)command;
                r.turn_command = command;
            }
        }
    }
    // The rest needs random draws. Damage and rousing already stored remain.
    if (!seed) return finish(0);
    {
        bool react = false;
        // The draw is 0 to 99, so chance 0 never passes and chance 100 always does.
        if ((int)(tk2_v1_rand(seed) % 100) < chance) {
            // The low five bits of flags number the bit to change. Numbers from 16 to 31 fall
            // outside the 16-bit word and leave it as it was.
            const int bit = flags & 31;
            if (flags & 0x8000)
                cflags &= (uint16_t) ~(1u << bit);
            else
                cflags |= (uint16_t)(1u << bit);
            store_flags();
            // Clearing a bit, or setting bit 6, causes no reaction unless 0x2000 is given.
            if ((flags & 0x2000) || (bit != 6 && !(flags & 0x8000))) {
                // The command indexes the timing table, so a value past its end, such as the 255 a
                // new slot starts with, has to stop here.
                if (slot->command >= TK2_CREATURE_COMMANDS) return finish(0);
                const uint8_t timing = tk2_v1_table1d613a[slot->command];
                // Commands with the 0x10 bit are interrupted only if their bit 1 is set and the
                // creature's class allows it.
                if (timing & 0x10) {
                    uint16_t cls = 0;
                    if (!class_of(rec[4], &cls) || cls >= TK2_CREATURE_CLASSES) return finish(0);
                    const uint16_t word = gk_le16(tk2_v1_table1d607e[cls]);
                    react = (timing & 2) && (word & 0x410);
                } else {
                    react = true;
                }
            }
        } else {
            // A chance of 0 is a special case: no bit is changed, yet 0x2000 alone makes a
            // creature that is not static react.
            react = chance == 0 && !is_static && (flags & 0x2000);
        }
        r.reacted = react ? 1 : 0;
        const int hp = gk_le16(rec + 6);
        // Damage that reaches the hit points brings the next think forward even without a
        // reaction. Command 19 keeps its timer.
        if (slot->command != 19 && (react || total >= hp)) {
            uint32_t ticket = 0;
            if (host_timers) {
                h.cancel(h.context, (uint16_t)link);
                slot->ticket = 0xFFFF;
                if (h.schedule(h.context, map, x, y, tick, &ticket))
                    slot->ticket = (uint16_t)ticket;
            } else {
                // The old timer goes before the new one is queued, otherwise the creature would
                // have two pending. The answer is 1 even if no new ticket was given.
                if (real_ticket(slot->ticket)) tk2_v1_source_timer_cancel(q, slot->ticket);
                slot->ticket = 0xFFFF;
                if (tk2_v1_creature_schedule_at(d, q, map, tick, x, y, &ticket))
                    slot->ticket = (uint16_t)ticket;
            }
            r.rescheduled = 1;
            r.ticket = ticket;
            return finish(1);
        }
    }
    return finish(0);
}

int tk2_v1_caii_attack_creature(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, uint32_t *seed,
                                int map, uint32_t tick, int link, int x, int y, int ax, int ay,
                                uint16_t flags, int chance, int damage,
                                Tk2AttackCreatureResult *out) {
    return tk2_v1_caii_attack_creature_context(d, s, q, seed, map, tick, link, x, y, ax, ay, flags,
                                               chance, damage, nullptr, out);
}

int tk2_v1_caii_schedule_creature_at(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int map,
                                     uint32_t tick, int x, int y) {
    const int link = tk2_v1_get_creature_at(d, map, x, y);
    const uint8_t *rec = link >= 0 ? creature_record(d, (uint16_t)link) : nullptr;
    Tk2CaiiSlot *slot = rec && rec[5] != 255 ? tk2_v1_caii_slot(s, rec[5]) : nullptr;
    if (!slot || !q) return 0;
    // If queuing fails after this, the slot is left with no timer and the answer is 0.
    if (real_ticket(slot->ticket)) tk2_v1_source_timer_cancel(q, slot->ticket);
    slot->ticket = 0xFFFF;
    uint32_t ticket = 0;
    if (!tk2_v1_creature_schedule_at(d, q, map, tick, x, y, &ticket)) return 0;
    slot->ticket = (uint16_t)ticket;
    return 1;
}

// Returns 1 when a creature stands on the square, static or not. Only for one that is not static
// is the slot's command cleared and invoke_message possibly set; the record stays in its chain.
int tk2_v1_caii_delete_creature_record_head(Tk2Dungeon *d, Tk2CaiiSlots *s, int map, int x, int y,
                                            int *invoke_message) {
    if (invoke_message) *invoke_message = 0;
    if (!d || x < 0 || x > 255 || y < 0 || y > 255) return 0;
    const int link = tk2_v1_get_creature_at(d, map, x, y);
    const uint8_t *r = link >= 0 ? creature_record(d, (uint16_t)link) : nullptr;
    if (!r) return 0;
    uint16_t type_flags = 0;
    const Tk2AiFlagsFn flags_fn = tk2_v1_caii_get_ai_spec_flags_fn();
    if (!flags_fn || !flags_fn(r[4], &type_flags) || (type_flags & 1)) return 1;
    uint16_t cls = 0;
    const Tk2GdatWord1Fn class_fn = tk2_v1_caii_get_gdat_word1_fn();
    if (invoke_message && class_fn && class_fn(r[4], &cls) && cls < TK2_CREATURE_CLASSES)
        *invoke_message = (tk2_v1_table1d607e[cls][0] & 4) ? 0 : 1;
    if (Tk2CaiiSlot *slot = r[5] != 255 ? tk2_v1_caii_slot(s, r[5]) : nullptr) slot->command = 0;
    return 1;
}

int tk2_v1_caii_delete_creature_record_tail(Tk2Dungeon *d, uint16_t link, int map, int x, int y) {
    if (!d || link > 0xFFFD || x < 0 || x > 255 || y < 0 || y > 255) return 0;
    struct Find {
        // The top two bits of a link are not part of its database or index, so 0x5003 and 0x1003
        // name the same record.
        uint16_t key;
        int found = 0;
    } f{(uint16_t)(link & 0x3FFF)};
    const int64_t bound = tk2_v1_dungeon_total_records(d) + 1;
    tk2_v1_dungeon_walk_square_things(
        d, map, x, y, bound > 0x7FFFFFFF ? 0x7FFFFFFF : (int)bound,
        [](void *user, uint16_t l, int, int, uint8_t *, int, int, int, int) {
            auto *f = static_cast<Find *>(user);
            if ((l & 0x3FFF) != f->key) return 0;
            f->found = 1;
            return 1;
        },
        &f);
    // The record is cut only if it really lies on this square.
    if (!f.found) return 0;
    Tk2CutRecordResult cut;
    if (!tk2_v1_wmproject_cut_record_from(d, link, nullptr, map, x, y, &cut)) return 0;
    // The free mark overwrites the record's first word, its link to the next thing. It must wait
    // until the cut has used that link, or the rest of the chain would be lost.
    if (uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr))
        tk2_v1_dungeon_write_record_u16(d, r, TK2_LINK_FREE);
    return 1;
}

// Returns 1 for a static type, 0 for one that is not, and -1 when its flags are unknown; a link
// that is no creature also gives 0.
int tk2_v1_caii_attack_guard_allows_alloc(const Tk2Dungeon *d, uint16_t link) {
    const uint8_t *r = d ? creature_record(d, link) : nullptr;
    if (!r) return 0;
    uint16_t type_flags = 0;
    const Tk2AiFlagsFn flags_fn = tk2_v1_caii_get_ai_spec_flags_fn();
    if (!flags_fn || !flags_fn(r[4], &type_flags)) return -1;
    return (type_flags & 1) ? 1 : 0;
}

int tk2_v1_caii_ai_13e4_0360(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int map,
                             uint32_t tick, int link, int x, int y, int command, int rearm) {
    if (!d || !s || !s->valid) return 0;
    // Found on the call's own map: every map is in the dungeon at once.
    if (link < 0) link = tk2_v1_get_creature_at(d, map, x, y);
    const uint8_t *r = link >= 0 ? creature_record(d, (uint16_t)link) : nullptr;
    Tk2CaiiSlot *slot = r && r[5] != 255 ? tk2_v1_caii_slot(s, r[5]) : nullptr;
    if (!slot || slot->command == 19 || slot->next_command == 19) return 0;
    // Stored before the checks below, so the command stays waiting even when rearming fails and
    // the answer is 0.
    slot->next_command = (uint8_t)command;
    if (!rearm) return 1;
    if (slot->command >= TK2_CREATURE_COMMANDS) return 0;
    // While a command with the 0x10 bit runs, the pending timer is left alone and only
    // command_bits is set.
    if (tk2_v1_table1d613a[slot->command] & 0x10) {
        slot->command_bits = 1;
        return 1;
    }
    if (!q) return 0;
    if (real_ticket(slot->ticket)) tk2_v1_source_timer_cancel(q, slot->ticket);
    slot->ticket = 0xFFFF;
    uint32_t ticket = 0;
    if (!tk2_v1_creature_schedule_at(d, q, map, tick, x, y, &ticket)) return 0;
    slot->ticket = (uint16_t)ticket;
    return 1;
}

int tk2_v1_caii_animate_activation(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int map,
                                   uint32_t tick, int x, int y) {
    if (!d || !s || !s->valid || map < 0 || map >= 64 || x < 0 || x >= 32 || y < 0 || y >= 32)
        return 0;
    const int link = tk2_v1_get_creature_at(d, map, x, y);
    const uint8_t *r = link >= 0 ? creature_record(d, (uint16_t)link) : nullptr;
    if (!r) return 0;
    uint16_t type_flags = 0;
    const Tk2AiFlagsFn flags_fn = tk2_v1_caii_get_ai_spec_flags_fn();
    if (!flags_fn || !flags_fn(r[4], &type_flags)) return 0;
    // Only a static type gets a slot here; moverec_activation below does the same for the types
    // that are not static. The answer is 1 even if no slot was free.
    if ((type_flags & 1) && r[5] == 255)
        tk2_v1_caii_alloc_to_creature(d, s, q, map, tick, (uint16_t)link, x, y);
    return 1;
}

int tk2_v1_caii_moverec_activation(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int map,
                                   uint32_t tick, uint16_t link, int x, int y) {
    if (!d || !s || !s->valid || map < 0 || map >= 64 || x < 0 || x >= 32 || y < 0 || y >= 32)
        return 0;
    const uint8_t *r = creature_record(d, link);
    if (!r) return 0;
    // Without a slot, a creature that is not static is given one at its new place; a static one is
    // refused.
    if (r[5] == 255) {
        uint16_t type_flags = 0;
        const Tk2AiFlagsFn flags_fn = tk2_v1_caii_get_ai_spec_flags_fn();
        if (!flags_fn || !flags_fn(r[4], &type_flags) || (type_flags & 1)) return 0;
        return tk2_v1_caii_alloc_to_creature(d, s, q, map, tick, link, x, y);
    }
    Tk2CaiiSlot *slot = tk2_v1_caii_slot(s, r[5]);
    if (!slot) return 0;
    // The pending timer keeps its ticket and is pointed at the new map and square, so the slot's
    // ticket need not change.
    if (q && real_ticket(slot->ticket))
        tk2_v1_source_timer_update_payload(q, slot->ticket, (uint8_t)map, (uint16_t)(y << 8 | x));
    return 1;
}
