/*
 * Checks that a running game world can be written as a PC34 save and read back without loss, from
 * the event and dungeon pieces up to the file commands. A typical test fills a world, exports it
 * to bytes, loads those into a second world and compares fields, hashes or a further export. A
 * world that itself came from a save must export to a stable result, which catches losses a list
 * of fields would miss. Other tests damage one thing at a time and expect an error code, a zero
 * fingerprint or a dropped event. The event checks share one static buffer, so a result has to be
 * read before the next build.
 */
#include "tk1/saves/tk1_pc34_export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "support/owned_world.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gktest::Pc34SaveBuilder;

// A world of its own on the standard fixture, as the game builds one.
struct World : gktest::OwnedWorld {
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. If
    // hashing fails, the failure is recorded and the test goes on with whatever h holds, 0 unless
    // the call wrote to it.
    uint32_t hash() const {
        uint32_t h = 0;
        EXPECT_EQ(F0891_ORCH_WorldHash_Compat(w, &h), 1);
        return h;
    }
    // Returns the loader's code, where 0 is success. The two null arguments are the event queue
    // and the hand-off record, which LoadedWithRecord further down does supply.
    int load(const Bytes &b) {
        return tk1_v1_original_save_pc34_handoff_load_world_from_bytes(b.data(), b.size(), w, nullptr, nullptr);
    }
};

// Gives the exported file cut to its real length, or an empty vector on any failure, so a caller
// may test either the size or the code. The same 0x1234 goes into each export, so two results can
// differ only through the world, the manifest choice or the capacity.
Bytes export_world(const Tk1World *w, bool manifest, int *code = nullptr, size_t capacity = TK1_PC34_EXPORT_CAPACITY) {
    Bytes out(capacity);
    size_t n = 0;
    const int c = manifest ? F0802_SAVEGAME_ExportPC34FromWorld_Compat(w, 0x1234, out.data(), out.size(), &n)
                           : F0803_SAVEGAME_ExportVanillaPC34FromWorld_Compat(w, 0x1234, out.data(), out.size(), &n);
    if (code) *code = c;
    out.resize(c == 0 ? n : 0);
    return out;
}

// Call it with k rising from 0 without gaps, since champion_count is simply set to k + 1. The
// current and maximum values differ from each other, so a swapped pair would show up after a
// reload.
void add_champion(Tk1World *w, int k, const char *name) {
    Tk1Champion &c = w->party.champions[k];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.present = 1;
    // Identities 10 and 11 for the first two champions are what the manifest test later reads back
    // from the header.
    c.identity = 10 + k;
    std::memset(c.name, ' ', sizeof c.name);
    // The name is padded with spaces and gets no terminating zero, so the whole array can be
    // compared with memcmp. The name must not be longer than the field.
    std::memcpy(c.name, name, std::strlen(name));
    std::memset(c.title, ' ', sizeof c.title);
    c.health[0] = 40;
    c.health[1] = 50;
    c.stamina[0] = 30;
    c.stamina[1] = 60;
    c.mana[0] = 5;
    c.mana[1] = 9;
    c.food = 1500;
    c.water = 1400;
    c.cell = (uint8_t)k;
    c.facing = 1;
    // Each attribute gets its own value, 30, 31, 32 and so on against maxima of 40, 41, 42, so an
    // entry that is shifted or mixed up fails the comparison.
    for (int s = 0; s < TK1_CHAMPION_ATTRIBUTE_COUNT; ++s) {
        c.stat_current[s] = (int16_t)(30 + s);
        c.stat_maximum[s] = (int16_t)(40 + s);
    }
    c.base_skill_experience[2] = 1234;
    c.portrait_present = 1;
    std::memset(c.portrait, 0x30 + k, sizeof c.portrait);
    w->party.champion_count = k + 1;
    w->party.leader = 0;
}

// Builds the event parts straight from the world, without writing a file. The returned pointer
// leads to the same static object on each call, so a later call overwrites what an earlier pointer
// shows. Check *code before reading the parts.
Tk1Pc34EventParts *parts_of(const Tk1World *w, int *code) {
    static Tk1Pc34EventParts parts;
    *code = pc34_build_event_parts(w, &parts);
    return &parts;
}

// World a is compared with its reload b field by field, while hashes are compared only between b
// and c2, which both came from a file.
TEST(Pc34Export, AFreshGameWritesAnOriginalSaveThatLoadsBack) {
    World a;
    ASSERT_EQ(a.ok, 1);
    add_champion(a.w, 0, "ALDA");
    add_champion(a.w, 1, "BRAM");
    a.w->magic.party_shield = 7;
    a.w->magic.light = 40;
    a.w->magic.status71_count = 3;  // invisibility
    a.w->tick = 321;
    int code = 1;
    // Starting code at 1 keeps a call that never sets it from passing as success.
    const Bytes b1 = export_world(a.w, false, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(export_world(a.w, false), b1) << "the same world twice gives the same bytes";
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_bytes(b1.data(), b1.size(), &c), 1);
    EXPECT_EQ(c.kind, TK1_ORIGINAL_SAVE_KIND_PC34);
    EXPECT_EQ(c.parts_verified, 5);
    EXPECT_EQ(c.part_envelope_proven, 1);

    World b;
    ASSERT_EQ(b.ok, 1);
    ASSERT_EQ(b.load(b1), 0);
    const Tk1World &w = *b.w;
    EXPECT_EQ(w.tick, 321u);
    EXPECT_EQ(w.party.champion_count, 2);
    EXPECT_EQ(w.party.x, a.w->party.x);
    EXPECT_EQ(w.party.y, a.w->party.y);
    EXPECT_EQ(w.party.direction, a.w->party.direction);
    EXPECT_EQ(w.party.leader, 0);
    for (int k = 0; k < 2; ++k) {
        // Both sides are references into live worlds: x is the reloaded champion and y the one
        // that was saved.
        const Tk1Champion &x = w.party.champions[k], &y = a.w->party.champions[k];
        EXPECT_EQ(0, std::memcmp(x.name, y.name, sizeof x.name));
        EXPECT_EQ(x.health[0], y.health[0]);
        EXPECT_EQ(x.mana[1], y.mana[1]);
        EXPECT_EQ(x.food, y.food);
        EXPECT_EQ(x.cell, y.cell);
        EXPECT_EQ(x.base_skill_experience[2], 1234);
        EXPECT_EQ(0, std::memcmp(x.stat_current, y.stat_current, sizeof x.stat_current));
        EXPECT_EQ(0, std::memcmp(x.stat_maximum, y.stat_maximum, sizeof x.stat_maximum));
        EXPECT_EQ(0, std::memcmp(x.slots, y.slots, sizeof x.slots));
        EXPECT_EQ(0, std::memcmp(x.portrait, y.portrait, sizeof x.portrait));
    }
    // Shields, light and invisibility survive though the world keeps no
    // party-information block of its own.
    EXPECT_EQ(w.magic.party_shield, 7);
    EXPECT_EQ(w.magic.light, 40);
    EXPECT_EQ(w.magic.status71_count, 3);
    // The active groups come back with every byte of their records.
    uint8_t before[128 * 16], after[128 * 16];
    uint32_t n0 = 0, n1 = 0, c0 = 0, c1 = 0;
    ASSERT_EQ(pack_active_groups_from_world(a.w, before, &n0, &c0), 1);
    ASSERT_EQ(pack_active_groups_from_world(b.w, after, &n1, &c1), 1);
    // Without at least one active group the memcmp below would compare zero bytes and prove
    // nothing.
    EXPECT_GT(n0, 0u);
    EXPECT_EQ(n0, n1);
    EXPECT_EQ(c0, c1);
    EXPECT_EQ(0, std::memcmp(before, after, 16 * n0));

    // From the resumed world on, saving and loading changes nothing.
    const Bytes b2 = export_world(b.w, true);
    // export_world returns an empty vector on failure, so this separates a failed export from a
    // failed load.
    ASSERT_FALSE(b2.empty());
    World c2;
    ASSERT_EQ(c2.ok, 1);
    ASSERT_EQ(c2.load(b2), 0);
    EXPECT_EQ(c2.hash(), b.hash());
    // The export of the reloaded world must match the bytes it was loaded from, which shows that a
    // save and load cycle has settled.
    EXPECT_EQ(export_world(c2.w, true), b2);
}

// Starts from a save put together by the builder instead of from a live world, so the export can
// be held against known input. The first half leaves the timeline alone, the second half adds an
// event to it.
TEST(Pc34Export, AnOriginalSaveKeepsItsTailEventsAndGroups) {
    const gktest::StandardDungeon s = gktest::make_standard_dungeon();
    Pc34SaveBuilder builder;
    builder.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    builder.leader = 0;
    builder.tail = s.builder.with_checksum();
    std::array<uint8_t, 16> group = gktest::pc34_standard_group0(s);
    group[3] = 0x21;
    group[12] = 0x80;
    builder.groups.push_back(group);
    // A door's motion and a reaction of the group.
    builder.events.push_back({600, 0, 1, 0, gktest::StandardDungeon::kDoorX, gktest::StandardDungeon::kDoorY, 0, 1});
    builder.events.push_back({610, 0, 38, 0x20, gktest::StandardDungeon::kGroup0X, gktest::StandardDungeon::kGroup0Y, 2, 0});
    // The timeline part lists event records by index, here the door's record 0 and then the
    // group's record 1.
    builder.timeline = {0, 1};
    const Bytes original = builder.bytes();

    World a;
    ASSERT_EQ(a.ok, 1);
    ASSERT_EQ(a.load(original), 0);
    // Both file events must have become runtime events, otherwise the carried-over check below
    // would cover less than it seems to.
    ASSERT_EQ(a.w->timeline.count, 2u);
    int code = 1;
    Tk1Pc34EventParts *parts = parts_of(a.w, &code);
    ASSERT_EQ(code, 0);
    // Nothing has touched the timeline since loading, so the writer can reuse the event records of
    // the file.
    EXPECT_EQ(parts->carried_over, 1);
    const Bytes b1 = export_world(a.w, true);
    ASSERT_FALSE(b1.empty());
    // The dungeon the save was loaded with is written back unchanged.
    ASSERT_GE(b1.size(), builder.tail.size());
    // The dungeon is the last part of the file, so the final tail.size() bytes are compared. The
    // size check before it keeps the iterator from going back past the beginning.
    EXPECT_EQ(Bytes(b1.end() - (long)builder.tail.size(), b1.end()), builder.tail);

    World b;
    ASSERT_EQ(b.ok, 1);
    ASSERT_EQ(b.load(b1), 0);
    // Hashes can be compared directly here, because world a was itself loaded from a save.
    EXPECT_EQ(b.hash(), a.hash());
    // World b was loaded from the export, so these group bytes have been through a load, an export
    // and a second load.
    EXPECT_EQ(b.w->group_state.directions[0], 0xE6);
    EXPECT_EQ(b.w->group_state.second[0], 9);
    EXPECT_EQ(b.w->group_state.third[0], 10);

    // Once the timeline has moved, the live events are written instead of
    // the file's, and the result still loads.
    Tk1TimelineEvent light{};
    light.kind = 7;
    light.fire_tick = a.w->tick + 5;
    // x and y repeat the amount in w6 as the low and high byte of a 16-bit number: -15 is 0xFFF1,
    // so x is 0xF1 and y is 0xFF.
    light.x = 0xF1;
    light.y = 0xFF;
    light.w6 = -15;
    light.w7 = 70;
    // Scheduling one more event is enough to end the reuse of the file's records. The expected
    // count of 3 is the two loaded events plus this one.
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&a.w->timeline, &light), 1);
    parts = parts_of(a.w, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(parts->carried_over, 0);
    EXPECT_EQ(parts->count_in_timeline, 3);
    const Bytes b2 = export_world(a.w, true);
    ASSERT_FALSE(b2.empty());
    World c;
    ASSERT_EQ(c.ok, 1);
    ASSERT_EQ(c.load(b2), 0);
    EXPECT_EQ(c.w->timeline.count, 3u);
    EXPECT_EQ(export_world(c.w, true), b2);
}

// One world serves all the cases. Each case empties the timeline, schedules its own events and
// looks at the converted parts, so a case that alters the dungeon must put it back before the next
// one.
TEST(Pc34Export, EventConversionTable) {
    const gktest::StandardDungeon s = gktest::make_standard_dungeon();
    World a;
    ASSERT_EQ(a.ok, 1);
    // Value-initialising the event leaves the fields a case does not set at zero.
    auto event = [](int32_t kind, uint32_t tick) {
        Tk1TimelineEvent e{};
        e.kind = kind;
        e.fire_tick = tick;
        return e;
    };
    auto reset = [&]() { F0720_TIMELINE_Init_Compat(&a.w->timeline, 0); };
    // A failed ASSERT inside the lambda leaves only the lambda, not the test, so the checks after
    // the call still run and may fail as well.
    auto add = [&](const Tk1TimelineEvent &e) { ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&a.w->timeline, &e), 1); };
    int code = 1;

    // An empty timeline gives empty parts.
    reset();
    Tk1Pc34EventParts *p = parts_of(a.w, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(p->event_bytes, 0u);
    EXPECT_EQ(p->timeline_bytes, 0u);
    EXPECT_EQ(p->count_in_timeline + p->second_count + p->slot_count, 0);

    // Equal ticks: the higher type first, then the higher priority, then
    // the earlier record; a reaction of type 42 is left out.
    reset();
    // In the file this event has type 1, although its runtime kind is 2. door2 gets priority 2
    // through w10, while door and door3 tie at 0.
    Tk1TimelineEvent door = event(2, 50);
    door.x = gktest::StandardDungeon::kDoorX;
    door.y = gktest::StandardDungeon::kDoorY;
    Tk1TimelineEvent door2 = door, door3 = door;
    door2.w10 = 2;
    door2.x = 0;
    door3.x = 1;
    Tk1TimelineEvent status = event(13, 50);
    status.w6 = status.w8 = 12;
    Tk1TimelineEvent odd = event(19, 50);
    odd.w8 = 42;
    // The events go in out of the expected order, so the sorting has to come from the conversion
    // and not from the order in which they were scheduled.
    for (const auto &e : {door, door2, status, odd, door3}) add(e);
    p = parts_of(a.w, &code);
    ASSERT_EQ(code, 0);
    // Five events were scheduled and the type 42 reaction was dropped, which leaves four.
    ASSERT_EQ(p->slot_count, 4);
    std::vector<int> types, order;
    // Each timeline entry is a little-endian 16-bit index of a 10-byte event record, so record i
    // starts at byte 10 * i.
    for (int i = 0; i < 4; ++i) order.push_back(gk_le16(p->timeline + 2 * i));
    // Byte 4 is the type and byte 5 the priority. Joined as type * 256 + priority the expected row
    // is 3072, 258, 256, 256, which is the status event, door2 and then the two plain doors.
    for (int i : order) types.push_back(p->events[10 * i + 4] * 256 + p->events[10 * i + 5]);
    EXPECT_EQ(types, (std::vector<int>{12 * 256, 1 * 256 + 2, 1 * 256, 1 * 256}));
    // The last two entries have equal type and priority, so the lower record index must come
    // first.
    EXPECT_LT(order[2], order[3]);

    // Light: -15 is stored as 0xFFF1; 0 and 16 cannot be.
    const struct {
        // An amount that cannot be stored makes the whole build return an error. It is not dropped
        // quietly as the type 42 reaction above was.
        int32_t amount, x, y;
        bool ok;
    } lights[] = {{-15, 0xF1, 0xFF, true}, {0, 0, 0, false}, {16, 16, 0, false}};
    for (const auto &l : lights) {
        reset();
        Tk1TimelineEvent e = event(7, 60);
        e.w6 = l.amount;
        e.w7 = 70;
        e.x = l.x;
        e.y = l.y;
        add(e);
        p = parts_of(a.w, &code);
        EXPECT_EQ(code == 0, l.ok) << l.amount;
        if (l.ok) {
            // Bytes 6 and 7 of the record hold the amount with the low byte first.
            EXPECT_EQ(gk_le16(p->events + 6), 0xFFF1);
        }
    }

    // A group reaction needs its group exactly once on its square.
    const int g = tk1_thing_index(s.group0);
    Tk1TimelineEvent reaction = event(19, 70);
    reaction.x = gktest::StandardDungeon::kGroup0X;
    reaction.y = gktest::StandardDungeon::kGroup0Y;
    // The reaction names its group by index in w6, with the creature type in w7 and the file's
    // event type in w8.
    reaction.w6 = g;
    reaction.w7 = a.w->dungeon_things->groups[g].creature_type;
    reaction.w8 = 39;
    // Only the low byte fits the record, so 0x5F0 is written as priority 0xF0, checked below.
    reaction.w10 = 0x5F0;
    reset();
    add(reaction);
    p = parts_of(a.w, &code);
    ASSERT_EQ(code, 0) << "a fight's reactions are written";
    EXPECT_EQ(p->events[4], 39);
    EXPECT_EQ(p->events[5], 0xF0);
    // The group's thing listed twice on its square (a damaged list).
    Tk1DungeonThings *t = a.w->dungeon_things;
    // The link is kept because the cases that follow need the group's list in order again.
    const uint16_t saved_link = t->groups[g].link;
    // Linking the group to itself makes the square's list run in a circle, so a walk along it
    // meets the group a second time. The reaction scheduled before is still in the timeline and
    // needs no new setup.
    ASSERT_EQ(tk1_dungeon_set_thing_next(t, s.group0, s.group0), 1);
    p = parts_of(a.w, &code);
    EXPECT_EQ(code, TK1_PC34_INTERNAL);
    ASSERT_EQ(tk1_dungeon_set_thing_next(t, s.group0, saved_link), 1);
    // The group has walked off the square its reaction names: the reaction,
    // which would do nothing when it fires, is left out and the rest saved.
    Tk1TimelineEvent stale = reaction;
    stale.x = gktest::StandardDungeon::kGroup0X - 1;
    reset();
    add(stale);
    // The door is there to show that the rest is saved: one slot remains, and its type 1 is the
    // door's.
    add(door);
    p = parts_of(a.w, &code);
    ASSERT_EQ(code, 0) << "a reaction its group has left does not fail the save";
    ASSERT_EQ(p->slot_count, 1);
    EXPECT_EQ(p->events[4], 1);

    // A projectile event for a slot above 59 fails the whole export.
    reset();
    Tk1TimelineEvent flying = event(3, 80);
    // 60 is the first slot number past the limit, so this tests the edge itself.
    flying.w6 = 60;
    add(flying);
    // This goes through the full writer and not only parts_of, which shows that an error in the
    // event parts reaches the caller and yields no file.
    EXPECT_EQ(export_world(a.w, false, &code).size(), 0u);
    EXPECT_EQ(code, TK1_PC34_INTERNAL);
}

// An explosion's step is written only when the original game could find
// the explosion again: its list entry agrees with the event and exactly
// one explosion thing on the square carries the entry's record.
TEST(Pc34Export, ExplosionEventNamesItsOneThing) {
    // Each row breaks one link between event, list entry and thing after the explosion has been
    // created. The lambdas capture nothing, so they convert to the plain function pointer in the
    // table.
    const struct {
        const char *what;
        void (*change)(Tk1World &, uint16_t thing);
        bool written;
    } cases[] = {
        {"as created", [](Tk1World &, uint16_t) {}, true},
        {"the entry moved",
         [](Tk1World &w, uint16_t) { w.explosions.slots[w.timeline.events[0].w6].x += 1; }, false},
        {"the entry freed",
         [](Tk1World &w, uint16_t) { w.explosions.slots[w.timeline.events[0].w6].live = 0; },
         false},
        {"the event's fingerprint changed",
         [](Tk1World &w, uint16_t) { w.timeline.events[0].w9 ^= 1; }, false},
        {"the thing's power changed",
         [](Tk1World &w, uint16_t thing) {
             // An explosion record takes 4 raw bytes and this flips a bit in the last one. For
             // index 2 that is byte 4 * 2 + 3 = 11.
             w.dungeon_things->raw[TK1_THING_EXPLOSION][4 * (size_t)tk1_thing_index(thing) + 3] ^=
                 1;
         },
         false},
        {"the thing listed twice",
         [](Tk1World &w, uint16_t thing) {
             ASSERT_EQ(tk1_dungeon_set_thing_next(w.dungeon_things, thing, thing), 1);
         },
         false},
    };
    for (const auto &c : cases) {
        // A new world for each row, because the changes are not undone.
        World a;
        ASSERT_EQ(a.ok, 1);
        Tk1World &w = *a.w;
        Tk1ExplosionRequest rq{};
        rq.type = 7;
        rq.power = 90;
        rq.x = 2;
        rq.y = 2;
        rq.start_tick = w.tick;
        // The timeline is emptied first so that the explosion's event becomes number 0, which the
        // changes in the table rely on.
        F0720_TIMELINE_Init_Compat(&w.timeline, w.tick);
        ASSERT_EQ(F0887_ORCH_CreateSourceExplosion_Compat(&w, &rq, 1), 1);
        ASSERT_EQ(w.timeline.count, 1u);
        // Runtime kind 4 is the explosion step, which is written as type 25 in the file.
        ASSERT_EQ(w.timeline.events[0].kind, 4);
        uint16_t thing = 0xFFFF;
        ASSERT_EQ(
            pc34_original_explosion_thing_for_runtime_event(
                w.dungeon_header, w.dungeon_things, &w.explosions, &w.timeline.events[0], &thing),
            1);
        EXPECT_EQ(tk1_thing_type(thing), TK1_THING_EXPLOSION);
        EXPECT_EQ(tk1_thing_cell(thing), 1);
        // The change comes after the lookup, so thing still names the explosion as it was created
        // and can be compared with the written record.
        c.change(w, thing);
        int code = 1;
        Tk1Pc34EventParts *p = parts_of(&w, &code);
        EXPECT_EQ(code == 0, c.written) << c.what;
        // The parts are read only after a successful build, since after a failure the static
        // buffer need not describe this world.
        if (c.written && code == 0) {
            ASSERT_EQ(p->slot_count, 1) << c.what;
            EXPECT_EQ(p->events[4], 25) << c.what;
            EXPECT_EQ(p->events[6], 2) << c.what;
            // Bytes 8 and 9 carry the explosion's own thing value, which must equal the one looked
            // up before the change.
            EXPECT_EQ(gk_le16(p->events + 8), thing) << c.what;
        }
    }
}

// The header's part checksums are those of the stored (scrambled) parts,
// though taken on a plain copy that the writer leaves unchanged.
TEST(Pc34Export, PartChecksumTakenOnAPlainCopy) {
    // The lengths cover no words, a single word, an odd count and a longer run. With no words the
    // vector's data pointer may be null.
    for (size_t words : {0u, 1u, 7u, 64u}) {
        Bytes plain(2 * words);
        // The pattern wraps at 256, so i = 7 gives 270 - 256 = 14, and neighbouring bytes differ.
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = (uint8_t)(i * 37 + 11);
        const Bytes before = plain;
        const uint16_t sum = pc34_f0417_bytes(plain.data(), words, 0x3A5C);
        EXPECT_EQ(plain, before) << words;
        Bytes stored = plain;
        // This call scrambles its buffer in place, so it works on a second copy and plain stays as
        // it was. The checksum is then taken from the scrambled bytes and held against the one
        // from the plain copy.
        F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(stored.data(), words, 0x3A5C);
        EXPECT_EQ(F0418_SAVEUTIL_GetChecksumPC34_Compat(stored.data(), words, 0x3A5C), sum)
            << words;
    }
}

// The steps share one world and their order matters: the last one fills in 111 active groups,
// after which the world can no longer be exported.
TEST(Pc34Export, CapacityGroupsAndManifest) {
    World a;
    ASSERT_EQ(a.ok, 1);
    add_champion(a.w, 0, "ALDA");
    add_champion(a.w, 1, "BRAM");
    int code = 1;
    const Bytes full = export_world(a.w, true, &code);
    ASSERT_EQ(code, 0);
    // Exactly the file's size is enough; one byte less is not.
    EXPECT_EQ(export_world(a.w, true, &code, full.size()), full);
    EXPECT_EQ(export_world(a.w, true, &code, full.size() - 1).size(), 0u);
    EXPECT_EQ(code, TK1_PC34_BUFFER_TOO_SMALL);
    // More room is not always accepted. A capacity above TK1_PC34_EXPORT_CAPACITY is refused
    // outright, so callers must not pass more than that.
    export_world(a.w, true, &code, TK1_PC34_EXPORT_CAPACITY + 1);
    EXPECT_EQ(code, TK1_PC34_BAD_FILE_SIZE);

    // The manifest names the title and the party's champions; the empty
    // slots name themselves.
    uint8_t header[512];
    size_t cursor = 0;
    ASSERT_EQ(tk1_v1_original_save_pc34_f0429_read_header(full.data(), full.size(), &cursor, header, 512), 1);
    // The manifest fills header bytes 378 to 401: an eight-byte tag, 16-bit words from 386, a
    // four-byte tag at 394 and one byte for each of the four party slots from 398.
    EXPECT_EQ(0, std::memcmp(header + 378, "LSV01KRV", 8));
    EXPECT_EQ(gk_le16(header + 386), 1);
    EXPECT_EQ(gk_le16(header + 388), TK1_PC34_GAME_CODE_TK1);
    EXPECT_EQ(0, std::memcmp(header + 394, "GKP0", 4));
    // Slots 0 and 1 hold the identities set by add_champion. Slots 2 and 3 are empty and hold
    // their own numbers.
    EXPECT_EQ(header[398], 10);
    EXPECT_EQ(header[399], 11);
    EXPECT_EQ(header[400], 2);
    EXPECT_EQ(header[401], 3);
    const Bytes vanilla = export_world(a.w, false);
    // In C++ an assignment yields the variable itself, so the cursor can be set back to the start
    // of the file and passed by address in one step.
    ASSERT_EQ(tk1_v1_original_save_pc34_f0429_read_header(vanilla.data(), vanilla.size(), &(cursor = 0), header, 512), 1);
    // Without the manifest the same 24 bytes must all be zero.
    for (int i = 378; i < 402; ++i) EXPECT_EQ(header[i], 0) << i;

    // More active groups than the loader takes fail instead of writing a
    // file it refuses; a bare index is written as a group thing.
    uint8_t records[128 * 16];
    uint32_t count = 0, capacity = 0;
    a.w->creature_ai_count = 1;
    // The world keeps only the index here. The packer adds the group type bits 0x1000, so index 1
    // becomes 0x1001.
    a.w->creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX] = 1;
    ASSERT_EQ(pack_active_groups_from_world(a.w, records, &count, &capacity), 1);
    EXPECT_EQ(gk_le16(records), 0x1001);
    a.w->creature_ai_count = 111;
    for (int i = 0; i < 111; ++i) a.w->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] = i;
    // The records buffer has room for 128 entries, so 111 is refused because of the loader's limit
    // and not for lack of space.
    EXPECT_EQ(pack_active_groups_from_world(a.w, records, &count, &capacity), 0);
    export_world(a.w, true, &code);
    EXPECT_EQ(code, TK1_PC34_INTERNAL);
}

TEST(Pc34Export, DungeonTailLayout) {
    // A 32 x 32 map stores 31 in both size fields; each column entry counts
    // the thing squares of all earlier columns. The maps' creature types and
    // ornament lists come back as they were loaded.
    gktest::DungeonBuilder d;
    // Map 0 has 32 columns, so the entries of the column table for map 0 come before those of map
    // 1.
    d.add_map(32, 32);
    d.add_map(2, 3);
    d.set_trailing_bytes(0, {9});
    d.set_ornament_lists(0, {12, 1}, {4}, {9, 10});
    d.set_ornament_lists(1, {33}, {}, {});
    d.set_square(0, 3, 4, TK1_ELEMENT_CORRIDOR);
    d.place(d.add_raw(TK1_THING_JUNK, {0xFF, 0xFF, 1, 0}), 0, 3, 4);
    d.add_spare_first_things(1);
    Tk1DungeonHeader h{};
    Tk1DungeonThings t{};
    const Bytes body = d.with_checksum();
    ASSERT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(body.data(), body.size(), &h, &t), 1);
    // The size is worked out from the loaded header and things, not taken from body, so the
    // comparison below checks the size calculation as well.
    const size_t size = pc34_dungeon_tail_size(&h, &t);
    Bytes out(size);
    ASSERT_EQ(pc34_write_dungeon_tail(out.data(), out.size(), &h, &t), (int)size);
    EXPECT_EQ(out, body);
    // The map records start at byte 44 and take 16 bytes each, so word 8 of map 0 is at 52. Bits 6
    // to 10 hold one size less one and bits 11 to 15 the other.
    EXPECT_EQ((gk_le16(out.data() + 44 + 8) >> 6) & 31, 31);
    EXPECT_EQ(gk_le16(out.data() + 44 + 8) >> 11, 31);
    // Two map records end at 44 + 2 * 16 = 76, where the column table begins. The only thing lies
    // in column 3, so the entry for column 3 still counts 0 and the one for column 4 counts 1.
    EXPECT_EQ(gk_le16(out.data() + 76 + 2 * 3), 0);
    EXPECT_EQ(gk_le16(out.data() + 76 + 2 * 4), 1);
    // One byte too few gives -1 and not a shortened dungeon.
    EXPECT_EQ(pc34_write_dungeon_tail(out.data(), size - 1, &h, &t), -1);
    F0504_DUNGEON_FreeThingData_Compat(&t);
    F0500_DUNGEON_FreeDatHeader_Compat(&h);
}

// Goes through the path-based save command and the general loader, so the file handling is tested
// along with the format.
TEST(Pc34SaveCommand, WritesThroughTheSaveWriterAndLoadsBack) {
    gktest::TempDir dir;
    const std::string path = dir.file("TKSAVE.DAT");
    World a;
    ASSERT_EQ(a.ok, 1);
    add_champion(a.w, 0, "ALDA");
    a.w->tick = 99;
    ASSERT_EQ(TK1_SaveGamePC34(a.w, path.c_str(), 5), TK1_SAVE_OK);
    // The raw bytes of the first save are the reference for the injected failures below.
    std::string first;
    ASSERT_TRUE(gktest::read_file(path, &first));
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_file(path.c_str(), &c), 1);
    EXPECT_EQ(c.kind, TK1_ORIGINAL_SAVE_KIND_PC34);

    // An injected write failure keeps the previous file and leaves no
    // temporary file behind.
    a.w->tick = 150;
    // The new tick of 150 would give a different file, so finding the old bytes after each fault
    // shows that the save at the path was not replaced.
    for (int step : {TK1_SAVE_FAULT_TEMPORARY, TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC, TK1_SAVE_FAULT_RENAME}) {
        tk1_save_writer_fail_at(step);
        EXPECT_NE(TK1_SaveGamePC34(a.w, path.c_str(), 5), TK1_SAVE_OK) << step;
        // The fault is cleared in each pass, so that neither a later pass nor the saves further
        // down run into it.
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        std::string now;
        ASSERT_TRUE(gktest::read_file(path, &now));
        EXPECT_EQ(now, first) << step;
        EXPECT_FALSE(gktest::file_exists(path + ".tmp")) << step;
    }
    // A missing world and an empty path report the same error code.
    EXPECT_EQ(TK1_SaveGamePC34(nullptr, path.c_str(), 5), TK1_SAVE_ERR_NULL_ARGUMENT);
    EXPECT_EQ(TK1_SaveGamePC34(a.w, "", 5), TK1_SAVE_ERR_NULL_ARGUMENT);

    World b;
    ASSERT_EQ(b.ok, 1);
    Tk1SaveHeader header{};
    int backup = 0;
    ASSERT_EQ(TK1_LoadGameWithBackup(path.c_str(), b.w, &header, &backup), TK1_SAVE_OK);
    // 99 is the tick of the first save. The attempts made at tick 150 have left no trace.
    EXPECT_EQ(b.w->tick, 99u);
    EXPECT_EQ(b.w->party.champion_count, 1);
    // A save of the resumed world (with the manifest) loads back the same.
    ASSERT_EQ(TK1_SaveGamePC34(b.w, path.c_str(), 5), TK1_SAVE_OK);
    World d;
    ASSERT_EQ(d.ok, 1);
    ASSERT_EQ(TK1_LoadGameWithBackup(path.c_str(), d.w, &header, &backup), TK1_SAVE_OK);
    EXPECT_EQ(d.hash(), b.hash());
}

}  // namespace

namespace {

// 32-bit FNV-1a from its standard starting value, written as eight lower-case hex digits with
// leading zeros. The loop reads unsigned chars so that bytes from 0x80 up are not sign-extended.
std::string fnv_hex(const std::string &bytes) {
    uint32_t h = 0x811C9DC5u;
    for (unsigned char c : bytes) h = gk_fnv1a32_byte(h, c);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", h);
    return text;
}

// World a only supplies the source save. The readiness check is run on that file and on junk, then
// world b is saved over an existing target, with the source file as the proof the command asks
// for.
TEST(Pc34SaveCommand, RoundTripReadinessAndSaveAndQuit) {
    gktest::TempDir dir;
    const std::string source = dir.file("TKSAVE.DAT"), target = dir.file("OUT.DAT");
    World a;
    ASSERT_EQ(a.ok, 1);
    add_champion(a.w, 0, "ALDA");
    a.w->tick = 77;
    ASSERT_EQ(TK1_SaveGamePC34(a.w, source.c_str(), 3), TK1_SAVE_OK);

    Tk1Pc34RoundtripReadiness r{};
    ASSERT_EQ(TK1_BuildOriginalPC34RoundtripReceipt(source.c_str(), 3, &r), 1);
    EXPECT_EQ(r.ready, 1) << r.summary;
    EXPECT_STREQ(r.status, "PC34 SAVE READY");
    // Calling rfind with position 0 can match only at the start, so this is a prefix test and
    // leaves the rest of the summary open.
    EXPECT_EQ(std::string(r.summary).rfind("RESULT=OK CORE=1 BYTES=", 0), 0u) << r.summary;
    EXPECT_EQ(r.tick, 77u);
    const std::string junk = dir.file("junk.dat");
    ASSERT_TRUE(gktest::write_file(junk, std::string(600, 'j')));
    // The return value says only that a verdict was reached: it is 1 for junk too, and the verdict
    // itself is in ready. An empty path gives 0.
    ASSERT_EQ(TK1_BuildOriginalPC34RoundtripReceipt(junk.c_str(), 3, &r), 1);
    EXPECT_EQ(r.ready, 0);
    EXPECT_EQ(r.roundtrip_code, -2);
    EXPECT_STREQ(r.status, "PC34 SAVE BLOCKED");
    EXPECT_EQ(std::string(r.summary), std::string("VALIDATE=") + TK1_SaveLoadErrorString(r.validate_code) +
                                          " PATH=" + junk);
    EXPECT_EQ(TK1_BuildOriginalPC34RoundtripReceipt("", 3, &r), 0);

    // Save and quit needs the source save and its provenance.
    World b;
    ASSERT_EQ(b.ok, 1);
    add_champion(b.w, 0, "BRAM");
    b.w->tick = 90;
    ASSERT_TRUE(gktest::write_file(target, "the previous save"));
    // The null third field is the source path. It is filled in below, one requirement at a time.
    Tk1SaveAndQuitRequest q{b.w, target.c_str(), nullptr, 3};
    Tk1SaveAndQuitReceipt receipt{};
    EXPECT_EQ(TK1_SaveAndQuitOriginalPC34(&q, &receipt), TK1_SAVE_ERR_CORPUS_REQUIRED);
    q.source_path = source.c_str();
    EXPECT_EQ(TK1_SaveAndQuitOriginalPC34(&q, &receipt), TK1_SAVE_ERR_CORPUS_REQUIRED) << "no provenance";
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(source, &bytes));
    // The record's byte count and hash are computed from the file as read back, so they describe
    // exactly the source on disk.
    ASSERT_TRUE(gktest::write_file(source + ".provenance",
                                   "format=glimmerak-tk1-pc34-provenance-v1\norigin=original-pc34\n"
                                   "source_url=dosbox://c/TKSAVE.DAT\nbyte_count=" +
                                       std::to_string(bytes.size()) + "\nfnv1a32=" + fnv_hex(bytes) + "\n"));
    ASSERT_EQ(TK1_SaveAndQuitOriginalPC34(&q, &receipt), TK1_SAVE_OK);
    EXPECT_EQ(receipt.source_verified, 1);
    EXPECT_EQ(receipt.temporary_verified, 1);
    // A backup is expected because the target already existed.
    EXPECT_EQ(receipt.backup_made, 1);
    EXPECT_EQ(receipt.installed, 1);
    std::string kept;
    ASSERT_TRUE(gktest::read_file(target + ".bak", &kept));
    // The backup is taken from the target, so this also shows that the two refused calls had left
    // that file alone.
    EXPECT_EQ(kept, "the previous save");
    EXPECT_FALSE(gktest::file_exists(target + ".tmp"));
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_file(target.c_str(), &c), 1);
    EXPECT_EQ(c.kind, TK1_ORIGINAL_SAVE_KIND_PC34);
    EXPECT_EQ(b.w->tick, 90u) << "the world is the verified reload";
    EXPECT_EQ(b.w->party.champion_count, 1);
    // The exact write refuses nothing to write.
    EXPECT_EQ(tk1_save_and_quit_write_exact(target.c_str(), nullptr, 0), 0);
}

// A write the file system refuses part-way (here past the process's file
// size limit, as on a full disk) must leave the save already at the path
// as it was; only a whole, read-back copy replaces it.
TEST(Pc34SaveCommand, ExactWriteKeepsTheOldSaveWhenTheWriteFails) {
    gktest::TempDir dir;
    const std::string target = dir.file("TKSAVE.DAT");
    ASSERT_TRUE(gktest::write_file(target, "the previous save"));
    // 64 KiB against a limit of 4096 bytes means that the write starts and then fails part-way.
    const Bytes big(64 * 1024, 0x5A);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write returns an error that the code under test can handle.
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked later. An ASSERT here could leave the test with the limit
    // and the signal setting still in force for the whole process.
    const int written = tk1_save_and_quit_write_exact(target.c_str(), big.data(), big.size());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(written, 0);
    std::string kept;
    ASSERT_TRUE(gktest::read_file(target, &kept));
    EXPECT_EQ(kept, "the previous save");
    // Counting the regular files in the directory catches a leftover under any name, not just the
    // .tmp one.
    size_t entries = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1u) << "no temporary file left behind";
    // Without the limit the same bytes replace it whole.
    ASSERT_EQ(tk1_save_and_quit_write_exact(target.c_str(), big.data(), big.size()), 1);
    ASSERT_TRUE(gktest::read_file(target, &kept));
    EXPECT_EQ(kept, std::string(big.begin(), big.end()));
}

}  // namespace

namespace {

// A game saved while a group fights the party resumes as it was saved, and
// saving the resumed game again changes nothing.
TEST(Pc34Export, SavedInTheMiddleOfAFight) {
    World a;
    ASSERT_EQ(a.ok, 1);
    add_champion(a.w, 0, "ALDA");
    add_champion(a.w, 1, "BRAM");
    // The party is placed one square from the group along x, in the same row, so that a fight can
    // start within the loop's limit.
    a.w->party.x = gktest::StandardDungeon::kGroup0X - 1;
    a.w->party.y = gktest::StandardDungeon::kGroup0Y;
    a.w->party.direction = 1;
    // A fight shows as a kind 19 event whose w8 lies between 38 and 41, the group reactions that
    // are written to the file under that same type.
    auto fighting = [](const Tk1World *w) {
        for (uint32_t i = 0; i < w->timeline.count; ++i)
            if (w->timeline.events[i].kind == 19 && w->timeline.events[i].w8 >= 38 && w->timeline.events[i].w8 <= 41)
                return true;
        return false;
    };
    Tk1TickResult result{};
    int ticks = 0;
    // Stops at the first tick that leaves such a reaction pending, so the save is made with it
    // still waiting. The limit of 600 ends the loop if no fight starts.
    for (; ticks < 600 && !fighting(a.w); ++ticks) {
        Tk1TickInput input{};
        // The input names the tick after the world's current one, so it is set anew for each step.
        input.tick = a.w->tick + 1;
        ASSERT_NE(F0884_ORCH_AdvanceOneTick_Compat(a.w, &input, &result), 0);
    }
    ASSERT_TRUE(fighting(a.w)) << "no fight after " << ticks << " ticks";
    int code = 1;
    const Bytes saved = export_world(a.w, false, &code);
    ASSERT_EQ(code, 0);
    World b;
    ASSERT_EQ(b.ok, 1);
    ASSERT_EQ(b.load(saved), 0);
    // The pending reaction must have survived the conversion to a file event and back to a runtime
    // event.
    EXPECT_TRUE(fighting(b.w));
    EXPECT_EQ(b.w->tick, a.w->tick);
    const Bytes again = export_world(b.w, true);
    World c;
    ASSERT_EQ(c.ok, 1);
    ASSERT_EQ(c.load(again), 0);
    EXPECT_EQ(c.hash(), b.hash());
}

}  // namespace

namespace {

// A fingerprint taken from the save while loading must equal the one computed from the running
// world. The world is then changed to see which fingerprints react.
TEST(Pc34Fingerprints, RuntimeFormsMatchTheSaveAfterAFaithfulLoad) {
    Pc34SaveBuilder builder;
    builder.champions.push_back(gktest::Pc34Champion::basic("ALDA").slot_box(3, 0xFFFF));
    builder.champions.push_back(gktest::Pc34Champion::basic("BRAM").health(10, 60));
    builder.leader = 1;
    builder.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const Bytes bytes = builder.bytes();
    World a;
    ASSERT_EQ(a.ok, 1);
    auto h = std::make_unique<Tk1OriginalPc34Handoff>();
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes.data(), bytes.size(), a.w, nullptr, h.get()),
              0);
    // The functions stand in the same order as the entries of source_fingerprints, so one index
    // serves both. Index 0 is the metadata and index 1 the state.
    uint32_t (*const runtime[5])(const Tk1World *) = {
        original_pc34_runtime_party_metadata_fingerprint, original_pc34_runtime_party_state_fingerprint,
        original_pc34_runtime_party_c146_status_fingerprint, original_pc34_runtime_party_c080_lifecycle_fingerprint,
        original_pc34_runtime_party_inventory_active_fingerprint};
    for (int i = 0; i < 5; ++i) {
        // 0 means that no fingerprint was taken, so two zeros must not count as a match.
        EXPECT_GE(h->source_fingerprints[i], 1u) << i;
        EXPECT_EQ(runtime[i](a.w), h->source_fingerprints[i]) << i;
    }
    // Food is state, not metadata.
    a.w->party.champions[1].food = (int16_t)(a.w->party.champions[1].food - 1);
    EXPECT_EQ(runtime[0](a.w), h->source_fingerprints[0]);
    EXPECT_NE(runtime[1](a.w), h->source_fingerprints[1]);
    // A listed champion that is absent, or no world, gives none.
    a.w->party.champions[1].present = 0;
    EXPECT_EQ(runtime[0](a.w), 0u);
    EXPECT_EQ(runtime[0](nullptr), 0u);
    // The words are hashed low byte first whatever the machine's byte order: 0x0201 and 0x0403
    // become the bytes 1, 2, 3, 4.
    const uint16_t words[2] = {0x0201, 0x0403};
    const uint8_t stored[4] = {1, 2, 3, 4};
    uint32_t fnv = 0x811C9DC5u;
    for (uint8_t b : stored) fnv = gk_fnv1a32_byte(fnv, b);
    EXPECT_EQ(original_pc34_u16_array_fingerprint(words, 2), fnv);
    EXPECT_EQ(original_pc34_u16_array_fingerprint(words, 0), 0u);
}

}  // namespace

namespace {

// A builder save with one active group and the fixture's dungeon as its
// tail, loaded into a world with its queue and hand-off record.
struct LoadedWithRecord {
    Bytes bytes;
    World world;
    std::unique_ptr<Tk1V1EventQueue> queue = std::make_unique<Tk1V1EventQueue>();
    std::unique_ptr<Tk1OriginalPc34Handoff> record = std::make_unique<Tk1OriginalPc34Handoff>();
    // Keeps this value if the world could not be built, so a test that requires code 0 stops there
    // too.
    int code = -99;
    explicit LoadedWithRecord(bool tail) {
        const gktest::StandardDungeon s = gktest::make_standard_dungeon();
        Pc34SaveBuilder builder;
        builder.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
        builder.leader = 0;
        // Without a tail the save carries no dungeon, and the world keeps the one it was built
        // with.
        if (tail) builder.tail = s.builder.with_checksum();
        builder.groups.push_back(gktest::pc34_standard_group0(s));
        builder.events.push_back({600, 0, 1, 0, gktest::StandardDungeon::kDoorX, gktest::StandardDungeon::kDoorY, 0, 1});
        builder.timeline = {0};
        bytes = builder.bytes();
        if (world.ok)
            code = tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes.data(), bytes.size(), world.w,
                                                                           queue.get(), record.get());
    }
};

// Takes each fingerprint once from an unchanged load, then looks for three things: equal values
// from an equal load, a new value after a covered change, and 0 when the world no longer fits its
// record.
TEST(Pc34Fingerprints, GroupsGlobalMapLayoutAndEpoch) {
    LoadedWithRecord a(true);
    ASSERT_EQ(a.code, 0);
    Tk1World *w = a.world.w;
    const Tk1OriginalPc34Handoff *h = a.record.get();
    const uint32_t groups = original_pc34_active_group_runtime_fingerprint(w, h);
    EXPECT_GE(groups, 1u);
    EXPECT_EQ(groups, original_pc34_source_active_group_fingerprint(h)) << "a faithful load";
    const uint32_t global = original_pc34_runtime_global_map_fingerprint(w, h);
    EXPECT_GE(global, 1u);
    const uint32_t layout = original_pc34_runtime_world_layout_fingerprint(w, h);
    EXPECT_GE(layout, 1u);
    const uint32_t epoch = tk1_original_save_visible_runtime_epoch_fingerprint(w, a.queue.get(), 0x1234);
    EXPECT_GE(epoch, 1u);
    // Each is a function of what it covers: the same world gives the same.
    LoadedWithRecord b(true);
    ASSERT_EQ(b.code, 0);
    EXPECT_EQ(original_pc34_active_group_runtime_fingerprint(b.world.w, b.record.get()), groups);
    EXPECT_EQ(original_pc34_runtime_world_layout_fingerprint(b.world.w, b.record.get()), layout);
    EXPECT_EQ(tk1_original_save_visible_runtime_epoch_fingerprint(b.world.w, b.queue.get(), 0x1234), epoch);
    // The number passed in is part of the result, so one step from 0x1234 to 0x1235 must change
    // it.
    EXPECT_NE(tk1_original_save_visible_runtime_epoch_fingerprint(b.world.w, b.queue.get(), 0x1235), epoch);

    // A group's changed byte changes the group fingerprint only.
    w->group_state.second[0] = 11;
    EXPECT_NE(original_pc34_active_group_runtime_fingerprint(w, h), groups);
    EXPECT_EQ(original_pc34_runtime_global_map_fingerprint(w, h), global);
    // Puts the loaded value back, so that the next checks see only the change in light.
    w->group_state.second[0] = 9;
    // A light spell changes the global map and so the layout.
    w->magic.light += 1;
    EXPECT_NE(original_pc34_runtime_global_map_fingerprint(w, h), global);
    EXPECT_NE(original_pc34_runtime_world_layout_fingerprint(w, h), layout);
    w->magic.light -= 1;

    // What the world no longer holds as recorded gives none.
    struct Case {
        const char *label;
        void (*change)(Tk1World *);
        bool groups, global;  // whether each is still taken
    };
    const Case cases[] = {
        {"a group count unlike the number in use", [](Tk1World *x) { x->creature_ai_count = 0; }, false, false},
        {"another tick", [](Tk1World *x) { x->tick += 1; }, true, false},
        {"another leader", [](Tk1World *x) { x->party.leader = -1; }, true, false},
        {"a pending move to another map", [](Tk1World *x) { x->pending_map = x->party.map + 1; }, true, false},
    };
    for (const Case &c : cases) {
        // A fresh load for each row, because the changes are not undone.
        LoadedWithRecord x(true);
        ASSERT_EQ(x.code, 0);
        c.change(x.world.w);
        // Comparing with 0 turns the fingerprint into taken or not taken, which is what the table
        // lists.
        EXPECT_EQ(original_pc34_active_group_runtime_fingerprint(x.world.w, x.record.get()) != 0, c.groups) << c.label;
        EXPECT_EQ(original_pc34_runtime_global_map_fingerprint(x.world.w, x.record.get()) != 0, c.global) << c.label;
        if (!c.global) {
            // The layout depends on the global map fingerprint, so when that one is not taken the
            // layout must be 0 as well.
            EXPECT_EQ(original_pc34_runtime_world_layout_fingerprint(x.world.w, x.record.get()), 0u) << c.label;
        }
    }
    // A save without a tail runs on the world's own dungeon: no layout.
    LoadedWithRecord no_tail(false);
    ASSERT_EQ(no_tail.code, 0);
    EXPECT_EQ(original_pc34_runtime_world_layout_fingerprint(no_tail.world.w, no_tail.record.get()), 0u);
    EXPECT_GE(original_pc34_runtime_global_map_fingerprint(no_tail.world.w, no_tail.record.get()), 1u);
    EXPECT_EQ(original_pc34_active_group_runtime_fingerprint(nullptr, h), 0u);
    // A missing event queue gives 0 even though the world is present.
    EXPECT_EQ(tk1_original_save_visible_runtime_epoch_fingerprint(w, nullptr, 1), 0u);

    // 0 is kept for "not taken": a raw 0 or 1 reads 1.
    EXPECT_EQ(Tk1SaveFingerprint::finish(0), 1u);
    EXPECT_EQ(Tk1SaveFingerprint::finish(1), 1u);
    EXPECT_EQ(Tk1SaveFingerprint::finish(2), 2u);
}

}  // namespace
