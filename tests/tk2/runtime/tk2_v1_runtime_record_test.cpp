/*
 * Checks the one global runtime record, g_tk2_runtime: what binding a boot profile puts into it,
 * what a refused or repeated bind leaves there, and how receipts and accessors read it back. A
 * test typically builds a fixture profile, binds it, writes record fields by hand and compares
 * what the runtime functions answer. The record outlives a test, so Unbind, SceneProfile and
 * OutdoorWeather put it back to the unbound state when they leave scope. Scene plans and the
 * visibility record follow current_map, so a test that changes that field by hand calls
 * tk2_runtime_refresh_map_transition_context before reading them.
 */
#include "tk2/runtime/tk2_v1_runtime_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "support/tk2_boot_profile_fixture.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/data/tk2_v1_dungeon_ornaments.h"
#include "tk2/sound/tk2_v1_sound.h"
#include "tk2/view/tk2_v1_weather_binding.h"
#include "support/tk2_weather_graphics.h"

using gktest::Tk2BootProfileFixture;

namespace {

// The record's bytes. The PC-layout caches come from the dungeon's
// materialisers, whose records leave their padding unset: those caches
// are given by their counts and texts instead of their bytes.
std::vector<uint8_t> snapshot() {
    // Works on a copy of the whole record: the live one is only read, so a snapshot can be taken
    // in the middle of a test.
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&g_tk2_runtime);
    std::vector<uint8_t> out(p, p + sizeof g_tk2_runtime);
    // Turns a member's address into its offset from the start of the record and zeroes that range
    // in the copy. It must get members of g_tk2_runtime itself, since the offset means nothing for
    // an address elsewhere.
    auto blank = [&](const void *member, size_t size) {
        const size_t at = (size_t)(static_cast<const uint8_t *>(member) - p);
        std::fill(out.begin() + (long)at, out.begin() + (long)(at + size), 0);
    };
    const Tk2Runtime &rt = g_tk2_runtime;
    blank(&rt.g1_first_map, sizeof rt.g1_first_map);
    blank(&rt.g1_map5_texts, sizeof rt.g1_map5_texts);
    blank(&rt.g1_map5_messages, sizeof rt.g1_map5_messages);
    blank(&rt.g1_doors, sizeof rt.g1_doors);
    // The wall plan's commands hold pointers to decoded images, which may differ between two
    // builds of the same plan. The plans are therefore compared by their valid flag and plan_hash,
    // added below.
    blank(&rt.scene_plan, sizeof rt.scene_plan);
    blank(&rt.wall_plan, sizeof rt.wall_plan);
    // Appends a value as eight bytes, lowest first, so 0x0102 becomes 02 01 and six zero bytes.
    // The fixed width keeps the values that follow at the same place whatever their size.
    auto add = [&](int64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back((uint8_t)(v >> (8 * i)));
    };
    add(rt.g1_first_map.complete), add(rt.g1_first_map.roots), add(rt.g1_first_map.teleporters);
    // The caps in this and the later loops (64, 16 and 32) bound the reading even if a count is
    // wrong. A root's square is packed into one value: x 3, y 5 gives 3 << 16 | 5 << 8, which is
    // 197888. The comma puts both calls into the unbraced loop body.
    for (int i = 0; i < rt.g1_first_map.roots && i < 64; ++i)
        add(rt.g1_first_map.root[i].x << 16 | rt.g1_first_map.root[i].y << 8), add(rt.g1_first_map.root[i].link);
    add(rt.g1_map5_texts.h.complete), add(rt.g1_map5_texts.h.count);
    for (int i = 0; i < rt.g1_map5_texts.h.count && i < 16; ++i) add(rt.g1_map5_texts.e[i].link);
    add(rt.g1_map5_messages.complete), add(rt.g1_map5_messages.messages);
    // Text is added only up to its terminating zero, so bytes left behind it in the buffer cannot
    // make two equal messages differ.
    for (int i = 0; i < rt.g1_map5_messages.messages && i < 16; ++i)
        for (const char *t = rt.g1_map5_messages.e[i].text; *t; ++t) out.push_back((uint8_t)*t);
    add(rt.g1_doors.h.complete), add(rt.g1_doors.h.count);
    add(rt.scene_plan.valid), add(rt.scene_plan.plan_hash), add(rt.wall_plan.valid), add(rt.wall_plan.plan_hash);
    for (int i = 0; i < rt.g1_doors.h.count && i < 32; ++i) add(rt.g1_doors.e[i].link);
    return out;
}

struct Unbind {
    // As a destructor this also runs when a failed ASSERT returns early from the test body, so a
    // failure does not leave a bound profile to the next test.
    ~Unbind() { tk2_v1_runtime_init(nullptr); }
};

}  // namespace

TEST(Tk2RuntimeRecord, ProfileWithoutPositionIsRefused) {
    Unbind unbind;
    Tk2BootProfileFixture bound;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&bound.profile), 1);
    // A marker: a successful bind resets the tick count, so if the refused bind had cleared the
    // record before looking at the position, the 99 would be gone from the second snapshot.
    g_tk2_runtime.tick_count = 99;
    const std::vector<uint8_t> before = snapshot();
    Tk2BootProfileFixture none(false);
    EXPECT_EQ(tk2_v1_runtime_bind_boot_profile(&none.profile), 0);
    EXPECT_EQ(tk2_v1_runtime_bind_boot_profile(nullptr), 0);
    // Compares the whole record after both refusals, so the earlier profile must still be bound
    // with its caches and plans unchanged.
    EXPECT_EQ(snapshot(), before);
}

TEST(Tk2RuntimeRecord, BindingTakesThePositionRecord) {
    Unbind unbind;
    struct Case {
        const char *name;
        int map, facing;
        int want_map, want_facing, want_outdoor;
    };
    // Facing is reduced to its low two bits: 6 & 3 is 2. A map that the dungeon does not have
    // drops the whole position, not just the map number: map 7 with facing 3 gives map 0, facing 0
    // and outdoor 0, although a regular start on map 0 has outdoor 1.
    const Case cases[] = {
        {"outdoor start", 0, 1, 0, 1, 1},
        {"indoor map, facing masked", 3, 6, 3, 2, 0},
        {"map outside the dungeon", 7, 3, 0, 0, 0},
        {"negative map", -1, 2, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2BootProfileFixture f;
        f.position.map = c.map;
        f.position.facing = c.facing;
        Tk2StartupHostReceipt receipt;
        ASSERT_EQ(tk2_v1_runtime_bind_boot_profile_with_receipt(&f.profile, &receipt), 1);
        // The record keeps the address of the caller's profile, not a copy, so the profile has to
        // live as long as it is bound.
        EXPECT_EQ(g_tk2_runtime.profile, &f.profile);
        EXPECT_EQ(g_tk2_runtime.current_map, c.want_map);
        EXPECT_EQ(g_tk2_runtime.facing, c.want_facing);
        EXPECT_EQ(g_tk2_runtime.outdoor, c.want_outdoor);
        // The tag is compared as its first four bytes in memory, without a terminating zero.
        EXPECT_EQ(std::memcmp(&receipt.tag, "BOOT", 4), 0);
        EXPECT_EQ(receipt.bound, 1);
        EXPECT_EQ(receipt.graphics, 1);
        EXPECT_EQ(g_tk2_runtime.text_valid, 1);
        EXPECT_EQ(g_tk2_runtime.text.locale, TK2_LOCALE_ENGLISH);
        // Without the renderer's plans the scene is not ready, but the map's
        // graphics style is known.
        EXPECT_EQ(g_tk2_runtime.scene.ready, 0);
        // The expected style is the map number modulo 4: 3 for the indoor map, 0 for the outdoor
        // start and for both positions that fell back to map 0.
        EXPECT_EQ(g_tk2_runtime.graphics_style, c.want_map % 4);
    }
}

TEST(Tk2RuntimeRecord, UnbindAndRebind) {
    Unbind unbind;
    Tk2BootProfileFixture a, b;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&a.profile), 1);
    const std::vector<uint8_t> bound = snapshot();
    // Unbinding a profile that is not the bound one hands the argument back and changes nothing.
    // The call further down, with the bound profile, answers null, so the result tells whether the
    // unbind took place.
    EXPECT_EQ(tk2_v1_runtime_unbind_boot_profile(&b.profile), &b.profile);
    EXPECT_EQ(snapshot(), bound);

    // Every group is dirtied; a re-bind gives the freshly bound record back.
    g_tk2_runtime.tick_count = 500;
    g_tk2_runtime.random_seed = 77;
    g_tk2_runtime.party.champion_count = 3;
    g_tk2_runtime.control.party_ready = 1;
    g_tk2_runtime.events.spawn_count = 4;
    g_tk2_runtime.scene.refresh_request = 1;
    g_tk2_runtime.door_steps = 9;
    Tk2Timer t{};
    t.type = 12;
    // The timer queue lies inside the record, so a timer that survived the re-bind would show up
    // in the snapshot.
    tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0);
    tk2_v1_i18n_load_builtin_english_overlay(&g_tk2_runtime.text);
    // This global and the missile sequence below are not part of g_tk2_runtime. The snapshot
    // cannot see them, which is why they are checked on their own after the re-bind.
    g_tk2_frame_ownership.valid = 1;
    g_tk2_missile_impact_sequence = 5;
    // The same profile is bound again without an unbind in between, so the bind itself has to
    // clear what the earlier use left.
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&a.profile), 1);
    EXPECT_EQ(snapshot(), bound);
    EXPECT_EQ(g_tk2_frame_ownership.valid, 0);
    EXPECT_EQ(g_tk2_missile_impact_sequence, 0u);
    // A fresh record is not simply all zeros: these two fields rest at -1 until something sets
    // them.
    EXPECT_EQ(g_tk2_runtime.events.last_npc_line, -1);
    EXPECT_EQ(g_tk2_runtime.events.last_projectile_slot, -1);

    EXPECT_EQ(tk2_v1_runtime_unbind_boot_profile(&a.profile), nullptr);
    EXPECT_EQ(g_tk2_runtime.profile, nullptr);
    // The style of an unbound record is -1 because 0 is a real style, the one map 0 has.
    EXPECT_EQ(g_tk2_runtime.graphics_style, -1);
    EXPECT_EQ(g_tk2_runtime.text_valid, 0);
}

// The bind hands the viewport the profile's own image providers and the
// sound module the profile's graphics data; an unbind takes both back.
TEST(Tk2RuntimeRecord, BindingInstallsTheProfilesProviders) {
    Unbind unbind;
    for (bool graphics : {true, false}) {
        SCOPED_TRACE(graphics ? "with graphics" : "without graphics");
        Tk2BootProfileFixture f(true, graphics);
        // A weather state set before the bind must not come through it: both weather fields are
        // expected at -1 afterwards.
        g_tk2_runtime.weather.state = 2;
        ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
        // A reference into the global record, so the lines below read what the bind has just
        // written.
        const Tk2RuntimeHostCallbacks &host = g_tk2_runtime.host;
        EXPECT_EQ(host.asset_fetch, graphics ? tk2_v1_boot_viewport_asset_fetch : nullptr);
        // Each fetcher is installed together with its context or not at all. Without graphics all
        // four callback fields are null, so a caller that finds a fetcher also finds the profile
        // it works on.
        EXPECT_EQ(host.asset_context, graphics ? &f.profile : nullptr);
        EXPECT_EQ(host.palette_fetch, graphics ? tk2_v1_boot_viewport_asset_palette_fetch : nullptr);
        EXPECT_EQ(host.palette_context, graphics ? &f.profile : nullptr);
        // The sound module keeps its own pointer to the graphics loader, outside the record. The
        // bind has to hand it over and the unbind has to take it back, or the module would go on
        // pointing into a profile that is gone.
        EXPECT_EQ(tk2_v1_sound_bound_loader(), graphics ? &f.graphics : nullptr);
        EXPECT_EQ(g_tk2_runtime.weather.state, -1);
        EXPECT_EQ(g_tk2_runtime.weather.time_of_day, -1);
        tk2_v1_runtime_unbind_boot_profile(&f.profile);
        EXPECT_EQ(tk2_v1_sound_bound_loader(), nullptr);
    }
}

TEST(Tk2RuntimeRecord, PaletteProviderOnlyWithTheProfilesOwnFetcher) {
    Unbind unbind;
    Tk2BootProfileFixture f;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    // A fetcher with the expected signature but another address. It is only stored and compared
    // here and never needs to deliver an image.
    struct Foreign {
        static int fetch(void *, Tk2GraphicIndex, const uint8_t **, int32_t *, int32_t *, int32_t *) { return 1; }
    };
    int context = 0;
    tk2_v1_runtime_set_viewport_asset_provider(Foreign::fetch, &context);
    EXPECT_EQ(g_tk2_runtime.host.asset_fetch, Foreign::fetch);
    EXPECT_EQ(g_tk2_runtime.host.asset_context, &context);
    // The palette fetcher comes in only alongside the profile's own asset fetcher. Here the
    // context is the address of an int, so keeping the palette fetcher would pair it with
    // something that is not a boot profile.
    EXPECT_EQ(g_tk2_runtime.host.palette_fetch, nullptr);
    EXPECT_EQ(g_tk2_runtime.host.palette_context, nullptr);
    // Giving the profile's own fetcher back also brings back the palette fetcher, with the same
    // context, without a new bind.
    tk2_v1_runtime_set_viewport_asset_provider(tk2_v1_boot_viewport_asset_fetch, &f.profile);
    EXPECT_EQ(g_tk2_runtime.host.palette_fetch, tk2_v1_boot_viewport_asset_palette_fetch);
    EXPECT_EQ(g_tk2_runtime.host.palette_context, &f.profile);
    // A provider change rebuilds the scene control, which keeps the map's style.
    EXPECT_EQ(g_tk2_runtime.graphics_style, 0);
}

TEST(Tk2RuntimeRecord, OrnamentListsOfTheCurrentMap) {
    Unbind unbind;
    Tk2BootProfileFixture f;
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    // The second pass binds the same profile at another map with no unbind between, so the lists
    // of map 2 have to be replaced by those of map 6, including their counts.
    for (int map : {2, 6}) {
        SCOPED_TRACE(map);
        f.position.map = map;
        ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
        const gktest::Tk2MapSpec &spec = files.dungeon.map(map);
        const Tk2RuntimeOrnaments &o = g_tk2_runtime.ornaments;
        // The vector is built from the count in the record, so a wrong length fails the comparison
        // just as a wrong entry does.
        EXPECT_EQ(std::vector<uint8_t>(o.wall, o.wall + o.wall_count), spec.wall_ornaments);
        EXPECT_EQ(std::vector<uint8_t>(o.floor, o.floor + o.floor_count), spec.floor_ornaments);
        EXPECT_EQ(std::vector<uint8_t>(o.door, o.door + o.door_count), spec.door_ornaments);
        // The first door type is expected on both maps; the second depends on the map's own
        // specification.
        EXPECT_EQ(o.door_present[0], 1);
        EXPECT_EQ(o.door_type[0], spec.door_a);
        EXPECT_EQ(o.door_present[1], spec.door_b_present ? 1 : 0);
    }
    uint8_t list[16];
    // Map 7 is not in the dungeon. The answer is -1 rather than 0, so it cannot be mistaken for a
    // map whose list is empty.
    EXPECT_EQ(tk2_v1_dungeon_get_map_wall_gfx_list(f.dungeon.get(), 7, list, 16), -1);
    // Three wall ornaments do not fit two places: refused, nothing left behind.
    std::memset(list, 0xAA, sizeof list);
    EXPECT_EQ(tk2_v1_dungeon_get_map_wall_gfx_list(f.dungeon.get(), 0, list, 2), -1);
    // The list was filled with 0xAA just before, so a zero here was written by the refused call
    // itself. Both places of the short buffer are cleared, and no partial list can be taken for a
    // result.
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(tk2_v1_dungeon_get_map_wall_gfx_list(nullptr, 0, list, 16), -1);
}

TEST(Tk2RuntimeRecord, LayoutAndQueries) {
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    // One dungeon in each layout: the first counts as G1 and the second does not, and a null
    // dungeon is answered like one in another layout.
    gktest::Tk2Loaded g1(files.dos_dungeon), plain(files.towns_dungeon);
    ASSERT_TRUE(g1.ok);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(tk2_runtime_dungeon_is_g1(g1.get()), 1);
    EXPECT_EQ(tk2_runtime_dungeon_is_g1(plain.get()), 0);
    EXPECT_EQ(tk2_runtime_dungeon_is_g1(nullptr), 0);

    Tk2TimerQueue q;
    tk2_v1_source_timer_queue_init(&q);
    // No queue at all answers 1, while an initialised but empty queue answers 0. Callers must not
    // treat the two alike.
    EXPECT_EQ(tk2_v1_runtime_see_thru_walls_active_for_queue(nullptr), 1);
    EXPECT_EQ(tk2_v1_runtime_see_thru_walls_active_for_queue(&q), 0);
    Tk2Timer t{};
    t.type = 12;
    tk2_v1_source_timer_enqueue(&q, &t, 0);
    // A timer of type 12 does not count. The type 73 timer queued next does, although the queue
    // already holds another entry.
    EXPECT_EQ(tk2_v1_runtime_see_thru_walls_active_for_queue(&q), 0);
    t.type = 73;
    tk2_v1_source_timer_enqueue(&q, &t, 0);
    EXPECT_EQ(tk2_v1_runtime_see_thru_walls_active_for_queue(&q), 1);
    // Only the count is overwritten here; no timers are added. The answer stays 1.
    q.count = 129;
    EXPECT_EQ(tk2_v1_runtime_see_thru_walls_active_for_queue(&q), 1);

    uint8_t identity[64];
    std::memset(identity, 0xAA, sizeof identity);
    EXPECT_EQ(tk2_v1_runtime_light_source_identity(identity), 0);  // not bound
    // The last of the 64 bytes was 0xAA, so the unbound call has cleared the buffer to its end and
    // not just its start.
    EXPECT_EQ(identity[63], 0);
}

// The square classes of the actuate timer come from every layout's tile
// bits; the tick count is the record's.
TEST(Tk2RuntimeRecord, TileClassInEveryLayoutAndTheTickCount) {
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    const gktest::Tk2EditionPlaces &at = files.places;
    Tk2BootProfileFixture f;
    gktest::Tk2Loaded plain(files.towns_dungeon);
    ASSERT_TRUE(plain.ok);
    // The two rows differ only in the dungeon. The squares and the classes expected for them are
    // the same, since the layouts store the same places with different tile bits.
    struct Case {
        const char *name;
        Tk2Dungeon *dungeon;
    } cases[] = {{"PC layout", f.profile.dungeon}, {"plain layout", plain.get()}};
    for (const Case &c : cases) {
        // The dungeon is swapped inside the fixture's profile, and tk2_v1_runtime_init then binds
        // that profile afresh for each layout.
        f.profile.dungeon = c.dungeon;
        ASSERT_EQ(tk2_v1_runtime_init(&f.profile), 1) << c.name;
        const Tk2Runtime *rt = &g_tk2_runtime;
        // The classes told apart here are 3 for the stairs, 4 for the door and 1 for the start
        // square; -1 means that there is no such square.
        EXPECT_EQ(tk2_runtime_tile_class_at(rt, 0, at.stairs_x, at.stairs_y), 3) << c.name;
        EXPECT_EQ(tk2_runtime_tile_class_at(rt, 0, 8, 5), 4) << c.name << ": the door";
        EXPECT_EQ(tk2_runtime_tile_class_at(rt, 0, at.start_x, at.start_y), 1) << c.name;
        EXPECT_EQ(tk2_runtime_tile_class_at(rt, 0, -1, 0), -1) << c.name;
        // Maps count from 0, so map_count is the first number past the last map and must already
        // be refused.
        EXPECT_EQ(tk2_runtime_tile_class_at(rt, c.dungeon->map_count, 0, 0), -1) << c.name;
    }
    g_tk2_runtime.tick_count = 1234;
    EXPECT_EQ(tk2_v1_runtime_get_tick_count(), 1234u);
    tk2_v1_runtime_init(nullptr);
    EXPECT_EQ(tk2_v1_runtime_get_tick_count(), 0u);
    // The same stairs square answered 3 while a profile was bound. With none bound the record has
    // no dungeon to look in, and the answer is -1, as for a null record.
    EXPECT_EQ(tk2_runtime_tile_class_at(&g_tk2_runtime, 0, at.stairs_x, at.stairs_y), -1);
    EXPECT_EQ(tk2_runtime_tile_class_at(nullptr, 0, 0, 0), -1);
}

namespace {

// The first square of the dungeon whose first record is a door.
bool find_door(const Tk2Dungeon *d, int *map, int *x, int *y) {
    // Maps are searched in order, then columns, then rows. The three outputs are written only when
    // a door is found, so after a false answer they keep the caller's values.
    for (int m = 0; m < d->map_count; ++m)
        for (int i = 0; i < d->width[m]; ++i)
            for (int j = 0; j < d->height[m]; ++j) {
                const int first = tk2_v1_dungeon_get_first_thing(d, m, i, j);
                // Bits 10 to 13 of a thing reference hold its type, and 0 is a door. 0x8005 >> 10
                // is 32, and 32 & 15 is 0, so it is a door; 0x0403 >> 10 is 1, so it is skipped.
                // Negative values and the two highest references, 0xFFFE and 0xFFFF, are turned
                // away first because they name no record.
                if (first < 0 || first > 0xFFFD || ((first >> 10) & 15) != 0) continue;
                *map = m, *x = i, *y = j;
                return true;
            }
    return false;
}

}  // namespace

// A G1 dungeon fills the PC-layout caches at the bind; the receipts copy
// them, and answer 0 with a cleared copy once nothing is bound or for a
// dungeon in another layout.
TEST(Tk2RuntimeRecord, PcLayoutCachesAndTheirReceipts) {
    Unbind unbind;
    Tk2BootProfileFixture f;
    f.position.map = 0;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    Tk2G1FirstMapRuntime first;
    ASSERT_EQ(tk2_v1_runtime_g1_first_map_receipt(&first), 1);
    EXPECT_GT(first.roots, 0);
    Tk2G1Map5TextList texts;
    ASSERT_EQ(tk2_v1_runtime_g1_map5_text_receipt(&texts), 1);
    EXPECT_EQ(texts.h.count, 7);
    Tk2G1Map5Messages messages;
    ASSERT_EQ(tk2_v1_runtime_g1_map5_text_message_receipt(&messages), 1);
    EXPECT_EQ(messages.messages, 7);
    // On map 0 the teleporter transition runs, and stops before moving the
    // party as the original did.
    Tk2G1Map0TeleporterTransition transition;
    ASSERT_EQ(tk2_v1_runtime_g1_map0_teleporter_transition_receipt(&transition), 1);
    EXPECT_EQ(transition.outcome, 1);
    EXPECT_EQ(transition.moved, 0);
    // The party's x is still the bound position's, which together with moved 0 and the unchanged
    // current map shows that the transition only reports.
    EXPECT_EQ(transition.x, f.position.x);
    EXPECT_EQ(g_tk2_runtime.current_map, 0);

    f.position.map = 3;  // another map: no transition
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    EXPECT_EQ(tk2_v1_runtime_g1_map0_teleporter_transition_receipt(&transition), 0);
    // Unlike the transition, the first map cache does not depend on where the party stands: it is
    // filled on map 3 as well.
    EXPECT_EQ(tk2_v1_runtime_g1_first_map_receipt(&first), 1);

    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    gktest::Tk2Loaded plain(files.towns_dungeon);
    ASSERT_TRUE(plain.ok);
    Tk2BootProfileFixture towns;
    // Only the dungeon pointer is exchanged, so the bind succeeds as before, and what makes the
    // receipts refuse is the layout alone.
    towns.profile.dungeon = plain.get();
    towns.position.map = 0;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&towns.profile), 1);
    struct Receipt {
        const char *name;
        // The lambdas below capture nothing and so convert to this plain function pointer. That
        // lets one table hold four receipts of different types.
        int (*copy)();
    };
    const Receipt receipts[] = {
        {"first map", [] { Tk2G1FirstMapRuntime r; std::memset(static_cast<void *>(&r), 0x11, sizeof r);
                           return tk2_v1_runtime_g1_first_map_receipt(&r) + r.roots + r.complete; }},
        {"map 5 texts", [] { Tk2G1Map5TextList r; std::memset(static_cast<void *>(&r), 0x11, sizeof r);
                             return tk2_v1_runtime_g1_map5_text_receipt(&r) + r.h.count; }},
        {"map 5 messages", [] { Tk2G1Map5Messages r; std::memset(static_cast<void *>(&r), 0x11, sizeof r);
                                return tk2_v1_runtime_g1_map5_text_message_receipt(&r) + r.messages; }},
        {"transition", [] { Tk2G1Map0TeleporterTransition r; std::memset(static_cast<void *>(&r), 0x11, sizeof r);
                            return tk2_v1_runtime_g1_map0_teleporter_transition_receipt(&r) + r.outcome; }},
    };
    for (const Receipt &r : receipts) EXPECT_EQ(r.copy(), 0) << r.name;
    tk2_v1_runtime_init(nullptr);
    for (const Receipt &r : receipts) EXPECT_EQ(r.copy(), 0) << r.name << " unbound";
    EXPECT_EQ(tk2_v1_runtime_g1_first_map_receipt(nullptr), 0);
}

TEST(Tk2RuntimeRecord, CreatureDoorReaderOnTheCurrentMap) {
    Unbind unbind;
    Tk2BootProfileFixture f;
    int map = -1, x = -1, y = -1;
    ASSERT_TRUE(find_door(f.dungeon.get(), &map, &x, &y));
    f.position.map = map;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    // The bind would quietly fall back to map 0 for a map it does not accept. This makes sure that
    // the record really stands on the door's map before the reader is tried.
    ASSERT_EQ(g_tk2_runtime.current_map, map);
    const int tile = tk2_v1_dungeon_get_tile_raw(f.dungeon.get(), map, x, y);
    int state = -1, blocks = -1;
    ASSERT_EQ(tk2_runtime_creature_read_door(&g_tk2_runtime, map, x, y, &state, &blocks), 1);
    // The door's state is the low three bits of the raw tile byte: a tile of 0x84, for example,
    // would give 4.
    EXPECT_EQ(state, tile & 7);
    EXPECT_TRUE(blocks == 0 || blocks == 1);

    // A map change rebuilds the caches but keeps the current map's doors.
    tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    EXPECT_EQ(tk2_runtime_creature_read_door(&g_tk2_runtime, map, x, y, &state, &blocks), 1);

    struct Case {
        const char *name;
        int map, x, y;
    };
    // The first row keeps the coordinates of a real door and changes only the map: the reader
    // answers for the current map alone. The others step outside the map and outside the dungeon.
    const Case cases[] = {
        {"another map", map == 0 ? 1 : 0, x, y},
        {"outside the map", map, -1, y},
        {"map outside the dungeon", 99, x, y},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start at 7, so the zeros expected below must come from the refused call. A
        // caller that ignores the result then reads state 0 and no blocking, not old values.
        state = blocks = 7;
        EXPECT_EQ(tk2_runtime_creature_read_door(&g_tk2_runtime, c.map, c.x, c.y, &state, &blocks), 0);
        EXPECT_EQ(state, 0);
        EXPECT_EQ(blocks, 0);
    }
    EXPECT_EQ(tk2_runtime_creature_read_door(nullptr, map, x, y, &state, &blocks), 0);
}

namespace {

// The synthetic edition's dungeon over a small graphics file whose sets
// carry a scene and, when asked, the standing walls.
struct SceneProfile {
    Tk2BootProfileFixture f;
    // Owned by this struct and freed in the destructor. The profile only borrows it, and its
    // loader pointer points into it.
    Tk2Graphics *owner = nullptr;
    SceneProfile(const std::vector<int> &sets, bool walls) {
        gktest::Tk2SceneGraphics s;
        if (walls) s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
        const std::vector<uint8_t> bytes = s.bytes(sets);
        owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        f.profile.graphics_owner = owner;
        // If loading fails the profile gets no graphics at all. The tests check owner before they
        // bind, because a constructor has no result to report a failure with.
        f.profile.graphics = owner ? &owner->loader : nullptr;
    }
    ~SceneProfile() {
        // The order matters: the bound record reaches the graphics through the profile, so it is
        // unbound before they are freed.
        tk2_v1_runtime_init(nullptr);
        tk2_v1_boot_graphics_free(owner);
    }
};

}  // namespace

// Outdoors no walls are drawn, so the scene control is ready without a wall
// plan; indoors it needs one. A failed build leaves no plan behind (the
// leak check sees a plan dropped without its images freed).
TEST(Tk2RuntimeRecord, SceneControlOfTheCurrentMap) {
    {
        // Checks the fixture facts that the table below relies on: map 0 is outdoors, and map 3 is
        // indoors with style 3. If the synthetic dungeon changes, the test stops here instead of
        // failing in puzzling rows.
        Tk2BootProfileFixture probe;
        const Tk2Dungeon *d = probe.dungeon.get();
        ASSERT_EQ(tk2_v1_dungeon_is_outdoor(d, 0), 1);
        ASSERT_EQ(tk2_v1_dungeon_is_outdoor(d, 3), 0);
        ASSERT_EQ(tk2_v1_dungeon_get_map_graphics_style(d, 3), 3);
    }
    struct Case {
        const char *name;
        std::vector<int> sets;
        bool walls;
        int map;
        int ready, wall_plan;
    };
    // The map's style picks the graphics set: map 0 needs set 0 and map 3 needs set 3. In the last
    // row the file holds only set 3, so map 0 is not ready although the file has walls.
    const Case cases[] = {
        {"outdoor map, set without walls", {0, 3}, false, 0, 1, 0},
        {"indoor map, set without walls", {0, 3}, false, 3, 0, 0},
        {"indoor map, set with walls", {3}, true, 3, 1, 1},
        {"outdoor map, no scene for its set", {3}, true, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so its destructor unbinds the runtime and drops the plans before
        // the next row binds.
        SceneProfile sp(c.sets, c.walls);
        ASSERT_NE(sp.owner, nullptr);
        sp.f.position.map = c.map;
        ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&sp.f.profile), 1);
        const Tk2Runtime &rt = g_tk2_runtime;
        const int style = tk2_v1_dungeon_get_map_graphics_style(sp.f.dungeon.get(), c.map);
        EXPECT_EQ(rt.graphics_style, style);
        EXPECT_EQ(rt.scene.ready, c.ready);
        // The scene plan is valid exactly when the scene is ready. The wall plan has its own
        // column, because outdoors the scene is ready without one.
        EXPECT_EQ(rt.scene_plan.valid, (uint32_t)c.ready);
        EXPECT_EQ(rt.wall_plan.valid, (uint32_t)c.wall_plan);
        if (c.ready) {
            EXPECT_EQ(rt.scene.graphics_set, style);
            EXPECT_EQ(rt.scene_plan.graphics_set, style);
            EXPECT_EQ(rt.light_descriptor.ok, 1u);
            EXPECT_EQ(rt.scene_words.word100, 10);
        }
        // A refresh after a move to another map rebuilds for that map.
        g_tk2_runtime.current_map = c.map == 0 ? 3 : 0;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        // The style is taken from the map even if the graphics file lacks that set: the third row
        // moves to map 0 with only set 3 loaded and still gets style 0.
        EXPECT_EQ(rt.graphics_style, c.map == 0 ? 3 : 0);
    }
}

// Every step and turn refreshes the scene control; on the same map and
// graphics it keeps the plans it built. Other graphics are built anew: the
// same set without walls cannot make the indoor map's scene.
TEST(Tk2RuntimeRecord, ARefreshKeepsThePlansOfTheSameGraphics) {
    // Two graphics files with the same set number, one with standing walls and one without. The
    // set number therefore cannot tell them apart; only the graphics themselves can.
    SceneProfile sp({3}, true);
    SceneProfile bare({3}, false);
    ASSERT_NE(sp.owner, nullptr);
    ASSERT_NE(bare.owner, nullptr);
    sp.f.position.map = 3;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&sp.f.profile), 1);
    Tk2Runtime &rt = g_tk2_runtime;
    ASSERT_EQ(rt.wall_plan.valid, 1u);
    const uint8_t *pixels = nullptr;
    // Takes the first image the wall plan holds. Commands without pixels are passed over, and the
    // check after the loop makes sure that there was one to compare.
    for (int i = 0; i < rt.wall_plan.command_count && !pixels; ++i) pixels = rt.wall_plan.commands[i].pixels;
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(tk2_runtime_refresh_gdat_scene_control(&rt), 1);
    EXPECT_EQ(rt.scene.ready, 1);
    bool kept = false;
    // Looks for the same address rather than the same contents: a plan that was built again would
    // have equal pixels in other memory. The image may stand at any command.
    for (int i = 0; i < rt.wall_plan.command_count; ++i) kept = kept || rt.wall_plan.commands[i].pixels == pixels;
    EXPECT_TRUE(kept) << "the wall images were not decoded again";

    // The graphics change inside the bound profile, with no new bind. The refresh has to notice
    // this itself and must not go by map and style, which are the same as before.
    sp.f.profile.graphics_owner = bare.owner;
    sp.f.profile.graphics = &bare.owner->loader;
    EXPECT_EQ(tk2_runtime_refresh_gdat_scene_control(&rt), 0);
    EXPECT_EQ(rt.scene.ready, 0);
    // A failed rebuild also drops the plans that were valid a moment ago, so walls from the
    // previous graphics cannot go on being drawn.
    EXPECT_EQ(rt.scene_plan.valid, 0u);
    EXPECT_EQ(rt.wall_plan.valid, 0u);
    sp.f.profile.graphics_owner = sp.owner;
    sp.f.profile.graphics = &sp.owner->loader;
    // Returning to the first graphics builds again: the failure in between is not remembered
    // against the map.
    EXPECT_EQ(tk2_runtime_refresh_gdat_scene_control(&rt), 1) << "and back";
    EXPECT_EQ(rt.wall_plan.valid, 1u);
}

TEST(Tk2RuntimeRecord, TheVisibilityRecordFollowsTheMap) {
    Unbind unbind;
    Tk2BootProfileFixture f;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    Tk2Runtime &rt = g_tk2_runtime;
    const Tk2Dungeon *d = f.dungeon.get();
    EXPECT_EQ(rt.visibility.primary_map, rt.current_map);
    EXPECT_EQ(rt.visibility.primary_width, d->width[rt.current_map]);
    // -1 means that there is no second map; 0 could not say so, being a map number.
    EXPECT_EQ(rt.visibility.secondary_map, -1);
    ASSERT_EQ(tk2_v1_1c9a_light_visibility_mark(&rt.visibility, rt.current_map, 1, 1, 3), 1);
    tk2_runtime_refresh_map_transition_context(&rt);  // the same map: kept
    // Rows are 32 cells apart whatever the map's width, so square 1, 1 is cell 33. The mark made
    // with 3 reads back as 4, and an unmarked cell is 0.
    EXPECT_EQ(rt.visibility.primary[1 * 32 + 1], 4);
    rt.current_map = 1;
    tk2_runtime_refresh_map_transition_context(&rt);
    EXPECT_EQ(rt.visibility.primary_map, 1);
    EXPECT_EQ(rt.visibility.primary_width, d->width[1]);
    // The mark belonged to the previous map. Without this clearing, the same cell would look
    // marked on map 1.
    EXPECT_EQ(rt.visibility.primary[1 * 32 + 1], 0);
    // The second map comes from the listener's audible_b and is taken up at the next refresh, with
    // that map's own width.
    rt.listener.audible_b = 2;
    tk2_runtime_refresh_map_transition_context(&rt);
    EXPECT_EQ(rt.visibility.secondary_map, 2);
    EXPECT_EQ(rt.visibility.secondary_width, d->width[2]);
}

// The status accessors read the record as it stands; the creature
// forwarders act on its own dungeon, timers and slots only once the think
// binding and (for the slots) valid slots are there.
TEST(Tk2RuntimeRecord, StatusAccessorsAndCreatureForwarders) {
    Unbind unbind;
    Tk2BootProfileFixture f;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&f.profile), 1);
    Tk2Runtime &rt = g_tk2_runtime;
    uint8_t snapshot[28];
    std::memset(snapshot, 0xAA, sizeof snapshot);
    // Written while the valid flag is still 0. The accessor answers 0 and copies the bytes all the
    // same, so its result speaks about validity and not about whether the buffer was filled.
    rt.control.movement_snapshot[3] = 9;
    EXPECT_EQ(tk2_v1_runtime_source_movement_snapshot(snapshot), 0);
    EXPECT_EQ(snapshot[3], 9);
    rt.control.movement_snapshot_valid = 1;
    // A null buffer is allowed: the call then only reports the flag. The weather and timer
    // accessors below are used the same way.
    EXPECT_EQ(tk2_v1_runtime_source_movement_snapshot(nullptr), 1);
    rt.timer_run.ok = 1;
    rt.timer_run.handled = 5;
    Tk2TimerRunRecord run{};
    EXPECT_EQ(tk2_v1_runtime_last_proceed_timers_receipt(&run), 1);
    EXPECT_EQ(run.handled, 5);
    rt.weather_pattern.pattern = 3;
    Tk2WeatherPattern weather{};
    EXPECT_EQ(tk2_v1_runtime_weather_chain_snapshot(&weather), 0);
    EXPECT_EQ(weather.pattern, 3);
    rt.weather_chain_started = 1;
    rt.weather_pending_at_commit = 1;
    EXPECT_EQ(tk2_v1_runtime_weather_chain_snapshot(nullptr), 1);
    EXPECT_EQ(tk2_v1_runtime_weather_source_timer_pending(), 1);
    rt.spells.last_failure_class = 4;
    EXPECT_EQ(tk2_v1_runtime_last_spell_failure_class(), 4);
    rt.record_moves.consumptions = 7;
    rt.record_moves.successes = 6;
    rt.record_moves.last_failure = 71;
    EXPECT_EQ(tk2_v1_runtime_dynamic_move_timer_consumptions(), 7u);
    EXPECT_EQ(tk2_v1_runtime_dynamic_move_successes(), 6u);
    EXPECT_EQ(tk2_v1_runtime_dynamic_move_last_failure(), 71);
    rt.class_dispatch_total[0] = 3;
    rt.class_dispatch_total[4] = 2;
    rt.class_no_handler_total[3] = 1;
    rt.mechanisms.teleporter_failures = 8;
    Tk2ActuatorTileReceipt tiles{};
    EXPECT_EQ(tk2_v1_runtime_actuator_tile_receipt(&tiles), 1);
    EXPECT_EQ(tiles.valid, 1);
    // The receipt adds up the totals of the classes: 3 for class 0 and 2 for class 4 give 5. The
    // single entry without a handler is counted apart.
    EXPECT_EQ(tiles.dispatched, 5u);
    EXPECT_EQ(tiles.no_handler, 1u);
    EXPECT_EQ(tiles.teleporter_failures, 8);
    rt.door_steps = 4;
    rt.door_requeues = 3;
    Tk2DoorStepReceipt doors{};
    EXPECT_EQ(tk2_v1_runtime_door_step_receipt(&doors), 1);
    EXPECT_EQ(doors.valid, 1);
    EXPECT_EQ(doors.steps, 4);
    EXPECT_EQ(doors.requeues, 3);
    rt.record_moves.path_attempts = 9;
    rt.record_moves.path_admissions = 8;
    rt.record_moves.queue_admissions = 2;
    rt.record_moves.path_last_failure = 5;
    EXPECT_EQ(tk2_v1_runtime_dynamic_path_attempts(), 9u);
    EXPECT_EQ(tk2_v1_runtime_dynamic_path_admissions(), 8u);
    EXPECT_EQ(tk2_v1_runtime_dynamic_move_queue_admissions(), 2u);
    EXPECT_EQ(tk2_v1_runtime_dynamic_path_last_failure(), 5);
    EXPECT_STREQ(tk2_v1_runtime_status_scope(), "") << "none set";
    EXPECT_STREQ(tk2_v1_runtime_status_message(), "");
    rt.status_scope = "PARTY";
    rt.status_message = "YOU CANNOT";
    EXPECT_STREQ(tk2_v1_runtime_status_scope(), "PARTY");
    EXPECT_STREQ(tk2_v1_runtime_status_message(), "YOU CANNOT");
    rt.spells.last_failure_gdat.valid = 1;
    rt.spells.last_failure_gdat.entry = 11;
    Tk2SpellFailureGdatReceipt picture{};
    EXPECT_EQ(tk2_v1_runtime_last_spell_failure_gdat_receipt(&picture), 1);
    EXPECT_EQ(picture.entry, 11);
    rt.timer_post_load[0] = 0x34;
    rt.timer_post_load[1] = 0x12;
    rt.timer_post_load[55] = 7;
    uint8_t post_load[56]{};
    // The first word is read lowest byte first: 0x34 and then 0x12 give 0x1234. The last byte, 55,
    // is checked next to show that the whole block is copied.
    EXPECT_EQ(tk2_v1_runtime_last_timer_post_load_receipt(post_load), 0x1234u) << "its first word";
    EXPECT_EQ(post_load[55], 7);
    EXPECT_EQ(tk2_v1_runtime_last_timer_post_load_receipt(nullptr), 0x1234u);
    Tk2CcmDispatchReceipt ccm{};
    EXPECT_EQ(tk2_v1_runtime_last_ccm_receipt(&ccm), 0) << "no command yet";
    rt.last_ccm.postponed = 1;
    rt.last_ccm_valid = 1;
    EXPECT_EQ(tk2_v1_runtime_last_ccm_receipt(&ccm), 1);
    EXPECT_EQ(ccm.postponed, 1);
    rt.mechanisms.floor_successes = 6;
    rt.mechanisms.pit_successes = 1;
    Tk2FloorMechaReceipt floor{};
    // The answer tells whether the think binding is there, not whether the receipt was filled: it
    // is 0 here, yet the counts are copied and valid is 1. Once the binding exists, the same call
    // answers 1.
    EXPECT_EQ(tk2_v1_runtime_floor_mecha_receipt(&floor), 0) << "before the think binding";
    EXPECT_EQ(floor.valid, 1);
    EXPECT_EQ(floor.floor_successes, 6);
    EXPECT_EQ(floor.pit_successes, 1);
    // The 8 was set in the mechanisms group for the actuator tile receipt above; both receipts
    // read the same counter.
    EXPECT_EQ(floor.teleporter_failures, 8);
    uint32_t *drain = nullptr;
    EXPECT_EQ(tk2_v1_runtime_get_projectile_drain(&drain), 0);
    // The caller gets the address of the global itself, not a copy, so writing through it changes
    // the runtime's state.
    EXPECT_EQ(drain, &g_tk2_projectile_drain);
    EXPECT_EQ(tk2_v1_runtime_caii_init(), 0);
    EXPECT_EQ(tk2_v1_runtime_caii_set_slot_mode_byte(0, 1), 0);

    // A creature of map 0 is given a slot and freed again.
    const Tk2Dungeon *d = f.profile.dungeon;
    int cx = -1, cy = -1;
    // Takes the first creature in column order. The test of cx in both loops ends the search as
    // soon as one is found.
    for (int x = 0; x < d->width[0] && cx < 0; ++x)
        for (int y = 0; y < d->height[0] && cx < 0; ++y)
            if (tk2_v1_get_creature_at(d, 0, x, y) >= 0) cx = x, cy = y;
    ASSERT_GE(cx, 0) << "a creature on map 0";
    // Points into the dungeon's own data, so the byte written below changes the creature that the
    // runtime will look at.
    uint8_t *creature = tk2_v1_dungeon_get_thing_record(f.profile.dungeon, (uint16_t)tk2_v1_get_creature_at(d, 0, cx, cy),
                                                        nullptr, nullptr, nullptr);
    ASSERT_NE(creature, nullptr);
    creature[5] = 255;  // without a slot
    EXPECT_EQ(tk2_v1_runtime_record_pools_valid(), 0);
    EXPECT_EQ(tk2_v1_runtime_caii_ready(), 0);
    // The refused call still has an effect: it sets up the think binding, and with it the record
    // pools that the next line finds valid. What is missing now is only the slot array.
    EXPECT_EQ(tk2_v1_runtime_alloc_caii_at(cx, cy), 0) << "no slots yet";
    EXPECT_EQ(tk2_v1_runtime_record_pools_valid(), 1) << "built with the think binding";
    EXPECT_EQ(tk2_v1_runtime_floor_mecha_receipt(nullptr), 1);
    EXPECT_EQ(tk2_v1_runtime_caii_alloc_count(), 0);
    tk2_v1_caii_array_init(&rt.caii, 4);
    EXPECT_EQ(tk2_v1_runtime_caii_ready(), 1);
    EXPECT_EQ(tk2_v1_runtime_alloc_caii_at(cx, cy), 1);
    EXPECT_EQ(tk2_v1_runtime_caii_alloc_count(), 1);
    EXPECT_EQ(rt.timers.count, 1u) << "its first think";
    // Slot 0 is the one just given out, as the array of four was empty before.
    EXPECT_EQ(tk2_v1_runtime_free_caii_slot(0), 1);
    EXPECT_EQ(tk2_v1_runtime_caii_alloc_count(), 0);
    uint32_t ticket = 0;
    EXPECT_EQ(tk2_v1_runtime_schedule_creature_at(0, cx, cy, &ticket), 1);
    Tk2Timer timer{};
    timer.type = 21;
    const uint32_t before = rt.timers.count;
    // The 0 here goes with a timer that was accepted, as the count one higher shows. It must not
    // be read like the 0 of the refused calls around it.
    EXPECT_EQ(tk2_v1_runtime_enqueue_source_timer(&timer, 0), 0);
    EXPECT_EQ(rt.timers.count, before + 1);
    tk2_v1_runtime_init(nullptr);
    EXPECT_EQ(tk2_v1_runtime_schedule_creature_at(0, cx, cy, &ticket), 0) << "nothing bound";
}

namespace {

// The runtime outdoors on map 5, graphics style 2, over weather graphics
// of that style whose key the scene control holds.
struct OutdoorWeather {
    Unbind unbind;
    Tk2Graphics *graphics = nullptr;
    Tk2BootProfile profile{};
    std::unique_ptr<Tk2WeatherSetReceipt> set{new Tk2WeatherSetReceipt()};
    Tk2DistantEnvironment rain{};  // kind 103 for slot 0
    // Fatal assertions cannot be used in a constructor. Each early return leaves this false
    // instead, and the test asserts it before going on.
    bool ok = false;
    OutdoorWeather() {
        gktest::Tk2WeatherGraphics w;
        w.set = 2;
        const std::vector<uint8_t> bytes = w.bytes();
        graphics = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        if (!graphics) return;
        profile.graphics_owner = graphics;
        profile.graphics = &graphics->loader;
        if (tk2_v1_boot_weather_gdat_receipt(&profile, 2, set.get()) != 1) return;
        Tk2WeatherLayerCommand command{103, 0, set->commands[3].rect_number, 0, 0, 64, 64};
        // The set must be filled first: the entry is made from it, and the runtime later checks
        // the entry's check value against the same graphics.
        if (tk2_v1_weather_distant_environment_receipt(set.get(), 103, 0, &command, &rain) != 1) return;
        reset();
        ok = true;
    }
    void reset() {
        // Clears the whole record first, so the fields set below must come after it. They are
        // written by hand because this profile holds graphics only, without a dungeon or a
        // position to bind.
        tk2_v1_runtime_init(nullptr);
        Tk2Runtime &rt = g_tk2_runtime;
        rt.profile = &profile;
        rt.outdoor = 1;
        rt.current_map = 5;
        rt.graphics_style = 2;
        rt.scene.weather_present = 1;
        // The same check value as the set's, stored as a signed number; comparisons cast it back
        // to unsigned.
        rt.scene.weather_key = (int32_t)set->check;
    }
    ~OutdoorWeather() {
        // Unbinds before the graphics go, since the record still points to the profile that refers
        // to them.
        tk2_v1_runtime_init(nullptr);
        tk2_v1_boot_graphics_free(graphics);
    }
};

}  // namespace

// The distant environments the weather frame binds: each entry checked
// against the style's weather graphics under the scene control's key, and
// the binding keyed by the style and the map.
TEST(Tk2RuntimeRecord, WeatherFrameBindsDistantEnvironments) {
    OutdoorWeather w;
    ASSERT_TRUE(w.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    ASSERT_EQ(tk2_v1_runtime_bind_weather_distant_environment(&w.rain, 1), 1);
    EXPECT_EQ(rt.scene.distant_count, 1);
    // Style 2 gives 3 << 8, which is 0x300, and map 5 gives 6. With bit 31 always set a bound key
    // cannot be 0, which is the value of a cleared one.
    EXPECT_EQ(rt.scene.distant_key, 0x80000306u) << "bit 31, style 2 + 1, map 5 + 1";
    EXPECT_EQ(rt.scene.distant[0].check, w.rain.check);
    EXPECT_EQ((uint32_t)rt.scene.distant_weather_key, w.set->check);
    EXPECT_EQ(tk2_v1_runtime_bind_weather_distant_environment(nullptr, 0), 1) << "count 0 clears";
    EXPECT_EQ(rt.scene.distant_count, 0);
    EXPECT_EQ(rt.scene.distant_key, 0u);

    // The same slot 0 entry twice: correct as the first of a list, wrong as the second, because an
    // entry has to carry the slot it is given for.
    Tk2DistantEnvironment two[2] = {w.rain, w.rain};
    Tk2DistantEnvironment altered = w.rain;
    altered.check ^= 1;
    struct Case {
        const char *name;
        std::function<void(Tk2Runtime &)> change;
        const Tk2DistantEnvironment *entries;
        int count;
    };
    // Each row breaks one condition. In the first, the count of 4 is larger than the array of two
    // behind it, so it has to be refused on the count, before a third entry is read.
    const Case refused[] = {
        {"four entries", [](Tk2Runtime &) {}, two, 4},
        {"no entries", [](Tk2Runtime &) {}, nullptr, 1},
        {"indoors", [](Tk2Runtime &r) { r.outdoor = 0; }, &w.rain, 1},
        {"a map above 63", [](Tk2Runtime &r) { r.current_map = 64; }, &w.rain, 1},
        {"a style above 15", [](Tk2Runtime &r) { r.graphics_style = 16; }, &w.rain, 1},
        {"another weather key", [](Tk2Runtime &r) { r.scene.weather_key ^= 1; }, &w.rain, 1},
        {"no weather graphics", [](Tk2Runtime &r) { r.scene.weather_present = 0; }, &w.rain, 1},
        {"the slot 0 entry given for slot 1", [](Tk2Runtime &) {}, two, 2},
        {"a check value of its own", [](Tk2Runtime &) {}, &altered, 1},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        w.reset();
        // Runs on a freshly reset record that would accept the rain entry, so the refusal can come
        // only from this row's change or its entries.
        c.change(rt);
        EXPECT_EQ(tk2_v1_runtime_bind_weather_distant_environment(c.entries, c.count), 0);
        EXPECT_EQ(rt.scene.distant_count, 0) << "nothing bound";
    }

    // The frame: nothing before the weather chain starts or indoors (and
    // what was bound goes); outdoors it binds what the tick's weather names.
    w.reset();
    ASSERT_EQ(tk2_v1_runtime_bind_weather_distant_environment(&w.rain, 1), 1);
    Tk2DistantEnvironment out[3];
    // A marker: the 0 expected below has to be written by the call even when it refuses.
    int count = 9;
    EXPECT_EQ(tk2_v1_runtime_update_weather_frame(out, &count), 0) << "the chain has not started";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rt.scene.distant_count, 0);
    rt.weather_chain_started = 1;
    rt.weather_pattern.pattern = 1;  // an open-air pattern
    rt.weather_pattern.step_scale = 1;
    rt.weather.seed = 12345;
    // The weather draws from its own seed, set just above. The game's generator is saved here to
    // show that 32 frames leave it where it was.
    const uint32_t seed = rt.random_seed;
    // A single tick may bind nothing and still answer 1, so the highest count over all ticks is
    // what shows that something was bound.
    int most = 0;
    for (int tick = 0; tick < 32; ++tick) {
        rt.tick_count = (uint32_t)tick;
        ASSERT_EQ(tk2_v1_runtime_update_weather_frame(out, &count), 1);
        EXPECT_EQ(count, rt.scene.distant_count);
        most = std::max(most, count);
        for (int i = 0; i < count; ++i) {
            // Entries come numbered from 0 without gaps, which is the slot order that the bind
            // demands.
            EXPECT_EQ(out[i].layer, i);
            EXPECT_GE(out[i].kind, 100);
            EXPECT_LE(out[i].kind, 108);
        }
    }
    EXPECT_GT(most, 0) << "the wind was heard";
    EXPECT_EQ(rt.random_seed, seed) << "the game's own generator is left alone";
    rt.outdoor = 0;
    EXPECT_EQ(tk2_v1_runtime_update_weather_frame(out, &count), 0);
    EXPECT_EQ(rt.scene.distant_count, 0);
}
