/*
 * Brings a champion back at an altar through a chain of timeline events whose step, w7, counts
 * down 2, 1, 0. The dispatcher takes a due event out of the timeline and hands it to the function
 * for its step. Steps 2 and 1 schedule a copy of the event with the next lower step and a later
 * tick, while step 0 changes the champion itself. The event carries the state between steps: w10
 * is the champion, w5 the altar cell, and map, x and y the square.
 */
#include "tk1/world/tk1_altar_rebirth.h"

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/startup/tk1_resurrection.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_timeline.h"

namespace {

constexpr int32_t kRebirthKind = 20;
constexpr int32_t kRebirthMark = 13;
constexpr int kBonesJunkType = 5;
constexpr int kChainWalkLimit = 64;

// Projectile things remember the slot of their flight event; removing an
// event before it shifts that slot down by one.
void renumber_projectile_events(Tk1DungeonThings *things, uint32_t removed) {
    if (!things || !things->projectiles) return;
    const int32_t n = things->projectile_count;
    uint8_t *raw = things->raw[TK1_THING_PROJECTILE];
    // Raw records are rewritten only if the raw table is at least as long as the decoded one;
    // otherwise the offset below could run past its end.
    const bool mirror = raw && things->thing_counts[TK1_THING_PROJECTILE] >= n;
    const int size = tk1_thing_record_size(TK1_THING_PROJECTILE);
    for (int32_t i = 0; i < n; ++i) {
        Tk1ThingProjectile &p = things->projectiles[i];
        // 0xFFFF means no event. With slot 4 removed, a stored 7 becomes 6 and a stored 3 stays.
        if (p.event_index == 0xFFFF || p.event_index <= removed) continue;
        --p.event_index;
        if (!mirror) continue;
        uint8_t *r = raw + static_cast<size_t>(i) * size;
        gk_put_le16(r, p.link);
        gk_put_le16(r + 2, p.object);
        r[4] = p.kinetic_energy;
        r[5] = p.attack;
        gk_put_le16(r + 6, p.event_index);
    }
}

// Copying the whole event keeps kind, mark, champion, cell and square, so the next step passes the
// same checks in the dispatcher.
Tk1TimelineEvent follow_up(const Tk1TimelineEvent &e, uint32_t at, int32_t step) {
    Tk1TimelineEvent next = e;
    next.fire_tick = at;
    next.w7 = step;
    return next;
}

// Step 2: the rebirth explosion on the altar, then the next step.
bool explode(Tk1World &w, const Tk1TimelineEvent &e) {
    // Two events are added below, so a count of 254 ends at 256. Testing before the explosion is
    // created avoids a burst with no next step.
    if (w.timeline.count > 254) return false;
    Tk1ExplosionRequest r{};
    r.type = kTk1ExplRebirthStage1;
    r.power = 0;
    r.map = e.map;
    r.x = e.x;
    r.y = e.y;
    r.cell = e.w5;
    r.centred = 0;
    r.kept = 0;
    r.start_tick = w.tick;
    r.source_a = -1;
    r.source_b = e.w10;
    r.extra = -1;
    int32_t slot = -1;
    Tk1TimelineEvent burst{};
    if (F0213_EXPLOSION_Create_Compat(&r, &w.explosions, &slot, &burst) != 1) return false;
    if (F0721_TIMELINE_Schedule_Compat(&w.timeline, &burst) != 1) return false;
    // The delay runs from the current tick, not from e.fire_tick: step 2 run at tick 100 puts step
    // 1 at 105.
    const Tk1TimelineEvent next = follow_up(e, w.tick + 5, 1);
    return F0721_TIMELINE_Schedule_Compat(&w.timeline, &next) == 1;
}

// The unpacked junk record and the stored one must say the same, or the
// bones are not trusted.
bool junk_agrees(const Tk1DungeonThings *things, uint16_t thing) {
    const uint8_t *raw = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
    if (!raw) return false;
    const Tk1ThingJunk &j = things->junk[tk1_thing_index(thing)];
    // Bits 0-6 hold the type, bits 7 and 8 two flags, bits 14-15 the charge count. 0x8005 reads as
    // type 5, charge 2: the bones of champion 2.
    const uint16_t w1 = gk_le16(raw + 2);
    return gk_le16(raw) == j.link && (w1 & 127) == j.type && ((w1 >> 7) & 1) == j.bit7 &&
           ((w1 >> 8) & 1) == j.bit8 && (w1 >> 14) == j.charge_count;
}

// Step 1: the bones leave the altar. Counted unless bones were found and
// could not be taken or the next step not scheduled.
bool take_bones(Tk1World &w, const Tk1TimelineEvent &e, int champion) {
    Tk1DungeonHeader *header = w.dungeon_header;
    Tk1DungeonThings *things = w.dungeon_things;
    const int cell = e.w5;
    // Returning true without a follow-up counts the event and ends the rebirth here.
    if (!header || !things || cell < 0 || cell > 3) return true;
    if (orch_read_square_byte_compat(header, e.map, e.x, e.y, nullptr) != 1) return true;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, e.map, e.x, e.y);
    if (thing > 0xFFFD) return true;
    uint16_t bones = TK1_THING_NONE;
    // The limit ends the walk even if the chain loops; 0xFFFE and 0xFFFF end it as non-things.
    for (int n = 0; n < kChainWalkLimit && thing <= 0xFFFD; ++n) {
        if (tk1_thing_type(thing) == TK1_THING_JUNK && tk1_thing_cell(thing) == cell &&
            things->junk && tk1_thing_index(thing) < things->junk_count) {
            const Tk1ThingJunk &j = things->junk[tk1_thing_index(thing)];
            if (j.type == kBonesJunkType && j.charge_count == champion) {
                bones = thing;
                break;
            }
        }
        thing = orch_next_thing_compat(things, thing);
    }
    // Bones picked up meanwhile end the rebirth quietly.
    if (bones == TK1_THING_NONE || !junk_agrees(things, bones)) return true;
    // Room is checked before the unlink, so a full timeline does not cost the altar its bones.
    if (w.timeline.count > 255) return false;
    if (orch_unlink_thing_from_square_compat(&w, e.map, e.x, e.y, bones) != 1) return false;
    const Tk1TimelineEvent next = follow_up(e, w.tick + 1, 0);
    return F0721_TIMELINE_Schedule_Compat(&w.timeline, &next) == 1;
}

// Dead or absent champions do not hold a cell, and neither does the one being revived.
bool holds_cell(const Tk1Party &party, int self, int cell) {
    for (int i = 0; i < TK1_PARTY_SIZE; ++i) {
        const Tk1Champion &o = party.champions[i];
        if (i != self && o.present && o.health[0] != 0 && o.cell == cell) return true;
    }
    return false;
}

// Step 0: the champion returns, into a free cell when its own is taken.
bool revive(Tk1World &w, int champion) {
    Tk1Champion &c = w.party.champions[champion];
    if (c.cell <= 3 && holds_cell(w.party, champion, c.cell)) {
        int free_cell = -1;
        // The lowest free cell wins: with 0 and 1 held by others, the champion gets 2.
        for (int cell = 0; cell < 4 && free_cell < 0; ++cell)
            if (!holds_cell(w.party, champion, cell)) free_cell = cell;
        if (free_cell < 0) return false;
        c.cell = static_cast<uint8_t>(free_cell);
    }
    c.load = 0;
    for (uint16_t &slot : c.slots) slot = TK1_CHAMPION_EMPTY_SLOT;
    // The result packs two values: 0x00190032 gives health[1] = 50 and health[0] = 25, and
    // health[2] then becomes 100.
    const uint32_t health =
        F0863_RESURRECTION_ComputeRebirthHealth_Compat(static_cast<int16_t>(c.health[1]));
    c.health[1] = static_cast<uint16_t>(health & 0xFFFF);
    c.health[0] = static_cast<uint16_t>(health >> 16);
    c.health[2] = static_cast<uint16_t>(2 * c.health[1]);
    c.facing = static_cast<uint8_t>(w.party.direction);
    return true;
}

}  // namespace

int TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(Tk1World *world) {
    if (!world) return 0;
    Tk1Timeline &tl = world->timeline;
    if (tl.count == 0 || tl.count > kTk1TimelineCapacity) return 0;
    int handled = 0;
    // Follow-up events are later than every due one, so they land behind
    // the slots still to be scanned.
    for (uint32_t i = tl.count; i-- > 0;) {
        if (i >= tl.count) continue;
        if (tl.events[i].kind != kRebirthKind || tl.events[i].fire_tick > world->tick) continue;
        Tk1TimelineEvent e{};
        // The event leaves before its step runs, which frees a slot for the follow-up; a failed
        // step is dropped, not retried.
        tk1_timeline_remove_at(&tl, i, &e);
        renumber_projectile_events(world->dungeon_things, i);
        const int champion = e.w10;
        const int step = e.w7;
        // Malformed events are consumed without being counted. The range test on champion must
        // precede its use as an index.
        if (e.w6 != kRebirthMark || champion < 0 || champion > 3 || step < 0 || step > 2 ||
            !world->party.champions[champion].present)
            continue;
        bool counted = false;
        if (step == 2)
            counted = explode(*world, e);
        else if (step == 1)
            counted = take_bones(*world, e, champion);
        else
            counted = revive(*world, champion);
        if (counted) ++handled;
    }
    return handled;
}
