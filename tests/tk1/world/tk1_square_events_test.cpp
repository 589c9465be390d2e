/*
 * Sends square events through the corridor and wall dispatchers and checks what they leave in the
 * world: text visibility, sensor data, launched projectiles and newly queued timeline events.
 * Dungeon things exist in two forms, decoded and raw bytes, which have to change together; the
 * tests read both and also make them differ on purpose. A launch touches the projectile list, a
 * thing on a square and a timeline move whose position that thing stores, so these are checked as
 * one unit.
 */
#include "tk1/world/tk1_square_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

constexpr int kWallX = StandardDungeon::kMirrorX, kWallY = StandardDungeon::kMirrorY;

// Builds an event of kind 11, the kind used for square events. w6 is the square type, with 5 for a
// corridor, 6 for a wall and 10 for a door, w5 is the cell, and w7 is the effect: 0 sets, 1
// clears, 2 toggles. The remaining fields stay 0.
Tk1TimelineEvent square_event(int type, int x, int y, int cell, int effect) {
    Tk1TimelineEvent e{};
    e.kind = 11;
    e.x = x;
    e.y = y;
    e.w5 = cell;
    e.w6 = type;
    e.w7 = effect;
    return e;
}

// Returns a pointer into the world's own pool and not a copy, so it shows the bytes as they are at
// the time of reading.
const uint8_t *raw_of(const Tk1DungeonThings &t, uint16_t thing) {
    const int type = tk1_thing_type(thing);
    return t.raw[type] + (size_t)tk1_thing_index(thing) * (size_t)tk1_thing_record_size(type);
}

// Every thing on the square, in list order, without cell bits.
std::vector<uint16_t> things_on(Tk1World &w, int map, int x, int y) {
    std::vector<uint16_t> out;
    uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, map, x, y);
    // 0xFFFE and 0xFFFF both end the walk. The limit of 70 entries stops it on a list that loops
    // back on itself, which would otherwise hang the test.
    while (t <= 0xFFFD && out.size() < 70) {
        out.push_back(t & 0x3FFF);
        t = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, t);
    }
    return out;
}

// The projectile things' stored records, decoded and raw.
std::vector<uint8_t> projectile_pool(const Tk1World &w) {
    const Tk1DungeonThings &t = *w.dungeon_things;
    // Raw projectile records take 8 bytes each. The decoded records are appended after them, so
    // one vector comparison notices a change in either form.
    std::vector<uint8_t> out(t.raw[TK1_THING_PROJECTILE], t.raw[TK1_THING_PROJECTILE] + 8 * t.thing_counts[TK1_THING_PROJECTILE]);
    const auto *d = reinterpret_cast<const uint8_t *>(t.projectiles);
    out.insert(out.end(), d, d + sizeof *t.projectiles * (size_t)t.projectile_count);
    return out;
}

TEST(Tk1SquareEvents, CorridorTextTogglesAndIsShownOnce) {
    StandardDungeon s = gktest::make_standard_dungeon();
    // The text starts hidden, which is why the first toggle below has to make it visible.
    const uint16_t text = s.builder.place(s.builder.add_text("HI", false), 0, StandardDungeon::kStartX,
                                          StandardDungeon::kStartY);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const Tk1TimelineEvent toggle = square_event(5, StandardDungeon::kStartX, StandardDungeon::kStartY, 0, 2);
    Tk1TickResult r{};
    const int index = tk1_thing_index(text);
    ASSERT_EQ(orch_dispatch_corridor_event_f0245_compat(&w, &toggle, &r), 1);
    EXPECT_EQ(w.dungeon_things->text_strings[index].visible, 1);
    // Visibility is bit 0 of byte 2 in the stored record and must follow the decoded flag.
    EXPECT_EQ(raw_of(*w.dungeon_things, text)[2] & 1, 1);
    ASSERT_EQ(orch_dispatch_corridor_event_f0245_compat(&w, &toggle, &r), 1);
    EXPECT_EQ(w.dungeon_things->text_strings[index].visible, 0);
    EXPECT_EQ(raw_of(*w.dungeon_things, text)[2] & 1, 0);
    // Both toggles wrote to the same result, so a single emission means that showing and hiding
    // the text do not both report it.
    ASSERT_EQ(r.emission_count, 1);
    EXPECT_EQ(r.emissions[0].kind, TK1_EMIT_DUNGEON_TEXT);
    EXPECT_EQ(r.emissions[0].args[0], w.dungeon_things->text_strings[index].text_offset);
    EXPECT_EQ(r.emissions[0].args[2], (uint32_t)StandardDungeon::kStartX);

    // Set and clear are not toggles; with the party elsewhere nothing is shown.
    w.party.x = 4;
    Tk1TimelineEvent set = toggle;
    set.w7 = 0;
    // Set is applied twice because a toggle would end at 0 again, while a set stays at 1.
    ASSERT_EQ(orch_dispatch_corridor_event_f0245_compat(&w, &set, &r), 1);
    ASSERT_EQ(orch_dispatch_corridor_event_f0245_compat(&w, &set, &r), 1);
    EXPECT_EQ(w.dungeon_things->text_strings[index].visible, 1);
    EXPECT_EQ(r.emission_count, 1);

    // A text whose decoded record disagrees with its stored one cancels the event.
    w.dungeon_things->text_strings[index].visible = 0;
    // The stored bit is still 1 from the set above while the decoded flag was just changed to 0.
    // The event is refused before it writes, so the flag keeps its 0.
    EXPECT_EQ(orch_dispatch_corridor_event_f0245_compat(&w, &toggle, &r), 0);
    EXPECT_EQ(w.dungeon_things->text_strings[index].visible, 0);

    // Effects above 2 and squares that are not corridors are refused.
    Tk1TimelineEvent bad = toggle;
    bad.w7 = 3;
    EXPECT_EQ(orch_dispatch_corridor_event_f0245_compat(&w, &bad, &r), 0);
    // The event claims a corridor, but the square is a wall. The square type has to be taken from
    // the dungeon and not from w6.
    bad = square_event(5, kWallX, kWallY, 1, 2);
    EXPECT_EQ(orch_dispatch_corridor_event_f0245_compat(&w, &bad, &r), 0);
}

// A wall launcher on the mirror wall's east side (cell 1) facing the corridor.
struct LauncherWorld {
    StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t sensor = 0;
    std::unique_ptr<TestWorld> tw;
    // The order matters: the sensor and whatever the more callback adds go into the builder first,
    // and only then is the world built from it. That is why the world sits behind a pointer
    // instead of being a plain member.
    explicit LauncherWorld(const gktest::SensorFields &fields, int cell = 1,
                           void (*more)(StandardDungeon &) = nullptr) {
        sensor = s.builder.place(s.builder.add_sensor(fields), 0, kWallX, kWallY, cell);
        if (more) more(s);
        tw = std::make_unique<TestWorld>(s.builder);
    }
    Tk1World &w() { return tw->w(); }
};

TEST(Tk1SquareEvents, NewObjectLauncherFiresOnlyForItsCellAndKnownIcons) {
    LauncherWorld lw({.type = 7, .data = 6, .local_effect = false});
    ASSERT_EQ(lw.tw->ok(), 1);
    Tk1World &w = lw.w();
    Tk1TickResult r{};
    const Tk1TimelineEvent other_cell = square_event(6, kWallX, kWallY, 2, 0);
    // The sensor sits on cell 1, so an event for cell 2 must not fire it, and neither a projectile
    // nor a move may be left behind.
    EXPECT_EQ(orch_dispatch_wall_event_f0248_compat(&w, &other_cell, &r), 0);
    EXPECT_EQ(w.projectiles.count, 0);
    EXPECT_EQ(w.timeline.count, 0u);

    const Tk1TimelineEvent own_cell = square_event(6, kWallX, kWallY, 1, 0);
    ASSERT_EQ(orch_dispatch_wall_event_f0248_compat(&w, &own_cell, &r), 1);
    ASSERT_EQ(w.projectiles.count, 1);
    const Tk1Projectile &p = w.projectiles.slots[0];
    // The launcher makes its own object: it claims a free weapon record, and the projectile then
    // carries that record.
    const uint16_t weapon = (uint16_t)p.associated_thing;
    ASSERT_EQ(tk1_thing_type(weapon), TK1_THING_WEAPON);
    EXPECT_EQ(w.dungeon_things->weapons[tk1_thing_index(weapon)].type, 2);  // icon 6 counts as 4
    EXPECT_EQ(raw_of(*w.dungeon_things, weapon)[2] & 0x7F, 2);
    EXPECT_EQ(p.projectile_class, 0);
    EXPECT_EQ(p.attack_type, 3);
    // The wall's east side is cell 1 and the shot flies in direction 1, so it starts one square to
    // the east and not inside the wall.
    EXPECT_EQ(p.x, kWallX + 1);
    EXPECT_EQ(p.y, kWallY);
    EXPECT_EQ(p.direction, 1);
    // The projectile's dungeon thing stands on the square ahead, its move is due next tick.
    const std::vector<uint16_t> ahead = things_on(w, 0, kWallX + 1, kWallY);
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(tk1_thing_type(ahead[0]), TK1_THING_PROJECTILE);
    ASSERT_EQ(w.timeline.count, 1u);
    EXPECT_EQ(w.timeline.events[0].kind, 3);
    EXPECT_EQ(w.timeline.events[0].fire_tick, w.tick + 1);
    // The thing remembers the position of its move in the timeline. The only queued event is at 0,
    // so it has to say 0.
    EXPECT_EQ(w.dungeon_things->projectiles[0].event_index, 0);
    EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(w.dungeon_things, 0), 1);

    LauncherWorld nothing({.type = 7, .data = 33});
    ASSERT_EQ(nothing.tw->ok(), 1);
    // The return value is left open here. What counts is that an icon without a known object
    // leaves no projectile and no event.
    orch_dispatch_wall_event_f0248_compat(&nothing.w(), &own_cell, &r);
    EXPECT_EQ(nothing.w().projectiles.count, 0);
    EXPECT_EQ(nothing.w().timeline.count, 0u);
    uint16_t none = 0;
    // The output starts at 0 and must read 0xFFFF afterwards, so a refused request also writes its
    // result.
    EXPECT_EQ(orch_f0248_allocate_new_launcher_object_compat(&nothing.w(), 33, &none), 0);
    EXPECT_EQ(none, 0xFFFF);
    ASSERT_EQ(orch_f0248_allocate_new_launcher_object_compat(&nothing.w(), 128, &none), 1);
    EXPECT_EQ(tk1_thing_type(none), TK1_THING_JUNK);
    EXPECT_EQ(nothing.w().dungeon_things->junk[tk1_thing_index(none)].type, 25);
}

TEST(Tk1SquareEvents, OnceOnlyLauncherWithoutAFreeObjectIsDisabled) {
    LauncherWorld lw({.type = 9, .data = 32, .once_only = true});
    ASSERT_EQ(lw.tw->ok(), 1);
    Tk1World &w = lw.w();
    // A link of 0xFFFE marks a record as the end of a list and so as in use. With the free weapons
    // marked this way, the launcher finds none to shoot.
    for (uint16_t weapon : lw.s.free_weapons) tk1_dungeon_set_thing_next(w.dungeon_things, weapon, 0xFFFE);
    Tk1TickResult r{};
    const Tk1TimelineEvent e = square_event(6, kWallX, kWallY, 1, 0);
    ASSERT_EQ(orch_dispatch_wall_event_f0248_compat(&w, &e, &r), 1);
    const int index = tk1_thing_index(lw.sensor);
    // The sensor is spent although nothing flew. Its type goes to 0 in the decoded record and in
    // the low seven bits of byte 2.
    EXPECT_EQ(w.dungeon_things->sensors[index].sensor_type, 0);
    EXPECT_EQ(raw_of(*w.dungeon_things, lw.sensor)[2] & 0x7F, 0);
    EXPECT_EQ(w.projectiles.count, 0);
    EXPECT_EQ(w.timeline.count, 0u);
}

TEST(Tk1SquareEvents, FailedLaunchChangesNothingAndPutsTheObjectBack) {
    // A square-object launcher with a weapon lying on its side of the wall.
    LauncherWorld lw({.type = 14}, 1, [](StandardDungeon &s) {
        // Runs before the world is built, so the weapon is part of the dungeon from the start. It
        // lies on cell 1, the same side as the launcher.
        s.builder.place(s.builder.add_weapon({.type = 9}), 0, kWallX, kWallY, 1);
    });
    ASSERT_EQ(lw.tw->ok(), 1);
    Tk1World &w = lw.w();
    // Filling each slot and setting the count to the capacity makes the launch fail for lack of
    // room, after an object to launch is available.
    for (int i = 0; i < kTk1ProjectileCapacity; ++i) {
        w.projectiles.slots[i].slot = i;
        w.projectiles.slots[i].live = 1;
    }
    w.projectiles.count = kTk1ProjectileCapacity;
    const Tk1ProjectileList list = w.projectiles;
    const Tk1Timeline timeline = w.timeline;
    const std::vector<uint8_t> pool = projectile_pool(w);
    const std::vector<uint16_t> before = things_on(w, 0, kWallX, kWallY);

    Tk1TickResult r{};
    const Tk1TimelineEvent e = square_event(6, kWallX, kWallY, 1, 0);
    orch_dispatch_wall_event_f0248_compat(&w, &e, &r);
    EXPECT_EQ(std::memcmp(&list, &w.projectiles, sizeof list), 0);
    EXPECT_EQ(std::memcmp(&timeline, &w.timeline, sizeof timeline), 0);
    EXPECT_EQ(projectile_pool(w), pool);
    std::vector<uint16_t> after = things_on(w, 0, kWallX, kWallY);
    // The object may return at another position in the square's list, so both lists are sorted and
    // only their contents are compared.
    std::sort(after.begin(), after.end());
    std::vector<uint16_t> expected = before;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);

    // With room in the list the same launch takes the weapon off the wall.
    w.projectiles = Tk1ProjectileList{};
    // An empty slot is marked by -1. A list that is merely zeroed would have each entry claim slot
    // 0.
    for (Tk1Projectile &p : w.projectiles.slots) p.slot = -1;
    orch_dispatch_wall_event_f0248_compat(&w, &e, &r);
    EXPECT_EQ(w.projectiles.count, 1);
    // The square has lost exactly one thing, the weapon; the launcher stays where it is.
    EXPECT_EQ(things_on(w, 0, kWallX, kWallY).size(), before.size() - 1);
}

TEST(Tk1SquareEvents, ScheduledMoveShiftsLaterEventOwners) {
    StandardDungeon s = gktest::make_standard_dungeon();
    // These two become projectiles 1 and 2, and they already name timeline positions 0 and 1,
    // where the two events queued below will stand.
    s.builder.add_projectile({.event_index = 0});
    s.builder.add_projectile({.event_index = 1});
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1TimelineEvent queued{};
    queued.kind = 3;
    queued.fire_tick = 10;
    queued.w6 = 1;
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &queued), 1);
    queued.fire_tick = 20;
    queued.w6 = 2;
    ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(&w.timeline, &queued), 1);

    Tk1TimelineEvent move{};
    move.kind = 3;
    move.fire_tick = 5;
    move.w6 = 0;
    // Tick 5 sorts before 10 and 20, so the queued events move up by one. Projectile 1 must go
    // from event 0 to 1 and projectile 2 from 1 to 2; left alone, projectile 1 would point to the
    // move of projectile 0.
    ASSERT_EQ(orch_schedule_projectile_move_f0219_compat(&w, 0, &move), 1);
    const Tk1DungeonThings &t = *w.dungeon_things;
    EXPECT_EQ(t.projectiles[0].event_index, 0);
    EXPECT_EQ(t.projectiles[1].event_index, 1);
    EXPECT_EQ(t.projectiles[2].event_index, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(orch_validate_raw_projectile_f0219_compat(&t, i), 1) << i;
    EXPECT_EQ(w.timeline.events[0].w6, 0);
    EXPECT_EQ(w.timeline.events[2].w6, 2);

    // An event for another projectile than its w6 names is refused outright.
    move.w6 = 1;
    EXPECT_EQ(orch_schedule_projectile_move_f0219_compat(&w, 0, &move), 0);
    EXPECT_EQ(w.timeline.count, 3u);
}

TEST(Tk1SquareEvents, WallGatesCountdownsAndEndGame) {
    // A gate on cell 1 whose input 1 opens it; it toggles the fixture door.
    LauncherWorld gate({.type = 5, .data = 0x20, .effect = 2, .value = 3,
                        .target_x = StandardDungeon::kDoorX, .target_y = StandardDungeon::kDoorY});
    ASSERT_EQ(gate.tw->ok(), 1);
    Tk1World &w = gate.w();
    w.dungeon_header->event_priority = 1;
    w.tick = 50;
    Tk1TickResult r{};
    const Tk1TimelineEvent set_input1 = square_event(6, kWallX, kWallY, 1, 0);
    ASSERT_EQ(orch_dispatch_wall_event_f0248_compat(&w, &set_input1, &r), 1);
    const int index = tk1_thing_index(gate.sensor);
    // The upper digit, 2, is the pattern of inputs the gate waits for, and the lower digit holds
    // the inputs as they are. Setting input 1 raises bit 1, so 0x20 becomes 0x22, the digits match
    // and the gate fires.
    EXPECT_EQ(w.dungeon_things->sensors[index].data, 0x22);
    EXPECT_EQ(orch_f0245_sensor_source_bound_compat(w.dungeon_things, index), 1);
    ASSERT_EQ(w.timeline.count, 1u);
    const Tk1TimelineEvent &door = w.timeline.events[0];
    EXPECT_EQ(door.kind, 11);
    // Tick 50 plus the sensor's value of 3.
    EXPECT_EQ(door.fire_tick, 53u);
    EXPECT_EQ(door.x, StandardDungeon::kDoorX);
    EXPECT_EQ(door.w6, 10);  // a door
    EXPECT_EQ(door.w7, 2);
    EXPECT_EQ(door.w10, 2);  // toggle's priority with the header's flag set

    // A countdown at 1 counts down to 0 on a clear and fires.
    LauncherWorld countdown({.type = 6, .data = 1, .value = 0, .target_x = StandardDungeon::kDoorX,
                             .target_y = StandardDungeon::kDoorY});
    ASSERT_EQ(countdown.tw->ok(), 1);
    const Tk1TimelineEvent clear = square_event(6, kWallX, kWallY, 1, 1);
    ASSERT_EQ(orch_dispatch_wall_event_f0248_compat(&countdown.w(), &clear, &r), 1);
    EXPECT_EQ(countdown.w().dungeon_things->sensors[tk1_thing_index(countdown.sensor)].data, 0);
    ASSERT_EQ(countdown.w().timeline.count, 1u);
    EXPECT_EQ(countdown.w().timeline.events[0].fire_tick, 1u);  // a delay of 0 still waits a tick
    EXPECT_EQ(countdown.w().timeline.events[0].w10, 0);         // no priority without the flag

    LauncherWorld end({.type = 18, .value = 5}, 3);
    ASSERT_EQ(end.tw->ok(), 1);
    const Tk1TimelineEvent any = square_event(6, kWallX, kWallY, 0, 2);
    // The sensor is on cell 3 and the event names cell 0, so the end of the game does not depend
    // on the cell, in contrast to a launcher.
    ASSERT_EQ(orch_dispatch_wall_event_f0248_compat(&end.w(), &any, &r), 1);
    EXPECT_EQ(end.w().game_won, 1u);
}

TEST(Tk1SquareEvents, DoorSourceBound) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    EXPECT_EQ(orch_f0245_f0248_door_source_bound_compat(&w, 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY), 1);
    EXPECT_EQ(orch_f0245_f0248_door_source_bound_compat(&w, 0, StandardDungeon::kStartX, StandardDungeon::kStartY), 0);
    // Flipping one bit in the decoded door only makes it differ from its stored record, and that
    // alone must fail the check on a square that passed it above.
    w.dungeon_things->doors[0].ornament ^= 1;
    EXPECT_EQ(orch_f0245_f0248_door_source_bound_compat(&w, 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY), 0);
}

}  // namespace
