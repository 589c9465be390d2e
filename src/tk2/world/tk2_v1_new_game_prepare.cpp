// Preparing a new game's world: everything is built in a scratch world
// that replaces the caller's only when every step succeeded.
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_arrange_dungeon.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace {

uint32_t fnv_step(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

uint32_t fnv_bytes(const void *p, size_t n) {
    const auto *b = static_cast<const uint8_t *>(p);
    return gk_fnv1a32(b, n);
}

// The start-up's receipts read the world's own (arranged) dungeon through a
// copy of the profile.
std::unique_ptr<Tk2BootProfile> profile_over(const Tk2BootProfile *p, Tk2Dungeon *d) {
    // Copies the profile's fields and needs a non-null p. Returns null when memory runs out, which
    // callers must test.
    auto copy = std::unique_ptr<Tk2BootProfile>(new (std::nothrow) Tk2BootProfile(*p));
    // The copy borrows the dungeon, so it must not be used after the world's dungeon is freed or
    // replaced.
    if (copy) copy->dungeon = d;
    return copy;
}

// Replaces the world's dungeon and record pools with the arranged ones. Both the build and the
// reload must succeed before the old blocks are freed; on failure the two temporaries are released
// and the world keeps its own dungeon and pools.
bool arrange(Tk2NewGameWorld *s, const Tk2GdatLoader *loader) {
    Tk2ArrangedDungeon arranged{};
    Tk2Dungeon reloaded{};
    if (!tk2_v1_arrange_dungeon_owner_build_from_assets(&s->dungeon, &s->pools, &s->ai_source,
                                                        &s->drop_seed, loader, &arranged) ||
        !tk2_v1_arrange_dungeon_owner_reload(&s->dungeon, &arranged, &reloaded)) {
        tk2_v1_dungeon_free(&reloaded);
        tk2_v1_arrange_dungeon_owner_free(&arranged);
        return false;
    }
    tk2_v1_dungeon_free(&s->dungeon);
    tk2_v1_record_pool_set_free(&s->pools);
    // Plain struct copies hand over the blocks, so reloaded must not be freed after this point.
    s->dungeon = reloaded;
    s->pools = arranged.pools;
    arranged.pools = Tk2RecordPoolSet{};  // now the world's
    // The arranging carries the seed on. This later value, not the one from before, goes into the
    // new game's seed.
    s->drop_seed = arranged.seed;
    tk2_v1_arrange_dungeon_owner_free(&arranged);
    return true;
}

// Fills the world's receipts from its arranged dungeon, so it has to run after arrange. The
// entrance comes first because its map number selects the runtime map receipt.
bool take_receipts(Tk2NewGameWorld *s, const Tk2BootProfile *p) {
    auto copy = profile_over(p, &s->dungeon);
    if (!copy) return false;
    const Tk2BootProfile *c = copy.get();
    if (!tk2_v1_boot_new_game_entrance_receipt(c, &s->entrance) ||
        !tk2_v1_boot_file_header_world_interaction_receipt(c, &s->interaction) ||
        !tk2_v1_boot_file_header_actuator_generator_receipt(c, &s->generator_census) ||
        !tk2_v1_boot_file_header_runtime_map_receipt(c, s->entrance.map, &s->entrance_map) ||
        !tk2_v1_boot_champion_selection_census(c, &s->census) ||
        !tk2_v1_boot_champion_dyn4_roster_receipt(c, &s->roster))
        return false;
    const Tk2Dungeon &d = s->dungeon;
    // The receipts must also agree with each other and with the dungeon: same map count, same
    // entrance map, equal census and roster counts, and a party standing on the entrance. Facing
    // is compared in its low two bits, so 6 matches 2.
    return s->entrance.ok_again && s->interaction.ok_again && s->generator_census.ok_again &&
           s->entrance_map.ok_again && s->census.ok_again && s->roster.ok_again &&
           s->census.count >= 1 && s->census.count <= TK2_MIRRORS &&
           s->entrance.map >= 0 && s->entrance.map < d.map_count &&
           s->interaction.map_count == d.map_count && s->generator_census.map_count == d.map_count &&
           s->entrance_map.map == s->entrance.map && s->census.count == s->roster.count &&
           d.party_valid && d.party_x == s->entrance.x && d.party_y == s->entrance.y &&
           (d.party_facing & 3) == s->entrance.facing;
}

// Folds the receipts' checks, the drop seed and the weather into one number. Order matters, and so
// does the mix of FNV-1 for the checks and FNV-1a for the weather and the last step: a change to
// either gives the same dungeon a different seed.
uint32_t new_game_seed(const Tk2NewGameWorld *s) {
    uint32_t x = s->entrance.check ^ 0x4E475052u;
    for (uint32_t v : {s->interaction.check, s->generator_census.check, s->entrance_map.check,
                       s->roster.check, s->census.check})
        x = gk_fnv1_32_word(x, v);
    x = gk_fnv1_32_word(x, s->drop_seed);
    // The weather goes in as raw bytes, so adding or moving a field in its struct changes the
    // seed.
    const uint32_t h = fnv_bytes(&s->weather, sizeof s->weather);
    return gk_fnv1a32_word(h, gk_fnv1_32_word(x, 0));
}

}  // namespace

// Validates each map in turn and hashes its number, squares hash and record count. The interaction
// receipt must be in place first, since its map count and record total are compared. The world's
// two result fields are written after the last test, so a failure leaves them alone.
int tk2_v1_game_load_owner_validate_world_maps(Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->dungeon.image) return 0;
    const Tk2Dungeon &d = w->dungeon;
    if (!w->interaction.ok || w->interaction.map_count != d.map_count) return 0;
    uint32_t h = 0x811C9DC5u;
    int64_t sum = 0;
    for (int m = 0; m < d.map_count; ++m) {
        Tk2RuntimeMapCheck mc{};
        if (tk2_v1_dungeon_validate_file_header_runtime_map(&d, m, &mc) != 1 || !mc.valid ||
            mc.map != m || mc.records < 0)
            return 0;
        sum += mc.records;
        if (sum > 0xFFFFFFFFll) return 0;
        h = fnv_step(h, (uint32_t)m);
        h = fnv_step(h, mc.squares_hash);
        h = fnv_step(h, (uint32_t)mc.records);
    }
    // The total is held against the receipt for little-endian dungeons; big-endian ones skip this
    // comparison.
    if (!d.big_endian && sum != w->interaction.records) return 0;
    if (h == 0) return 0;
    w->validated_maps = (uint16_t)d.map_count;
    w->validation_check = h;
    return 1;
}

// Loads the graphics selection of each champion in the roster, once per world, as dyn4_done
// refuses a second run. The selections are gathered in a local array and moved into the world
// together, so a failure halfway leaves the world's own set in place.
int tk2_v1_game_load_owner_materialize_dyn4(Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->graphics || !w->graphics->ready ||
        !w->profile || !w->dungeon.image || w->dungeon.size == 0 || w->dyn4_done)
        return 0;
    const Tk2ChampionDyn4Roster &roster = w->roster;
    if (!roster.ok || roster.count < 1 || roster.count > TK2_MIRRORS) return 0;
    auto copy = profile_over(w->profile, &w->dungeon);
    auto census = std::unique_ptr<Tk2ChampionSelectionCensus>(new (std::nothrow)
                                                                  Tk2ChampionSelectionCensus{});
    // The census is taken afresh from the world's dungeon and must still have as many champions as
    // the roster, because both are indexed by the same i below.
    if (!copy || !census || !tk2_v1_boot_champion_selection_census(copy.get(), census.get()) ||
        census->count != roster.count)
        return 0;
    // One sound state runs through all the selections, so they have to be made in roster order.
    Tk2GdatSoundSelection state{};
    tk2_v1_gdat_dyn4_sound_state_init(&state);
    Tk2GdatDyn4Selection made[TK2_MIRRORS] = {};
    uint32_t keys[TK2_MIRRORS] = {};
    uint32_t h = 0x811C9DC5u;
    bool ok = true;
    for (int i = 0; i < roster.count && ok; ++i) {
        const uint32_t key = roster.keys[i];
        Tk2GdatSelectionReceipt again{};
        // The selection is looked up again and must match as many entries as the roster recorded
        // before anything is materialized for it.
        ok = key != 0 && census->candidates[i].mirror.graphics_key != 0 &&
             tk2_v1_gdat_dyn4_selection_receipt(w->graphics, key, &again) == 1 &&
             again.matched == roster.selections[i].matched &&
             tk2_v1_gdat_dyn4_materialize_selection(w->graphics, key, &state, &made[i]) == 1 &&
             made[i].valid && made[i].entry_count > 0 && made[i].total_bytes > 0;
        keys[i] = key;
        h = fnv_step(fnv_step(h, key), made[i].total_bytes);
    }
    if (!ok || h == 0) {
        // Slots that were never reached are still zeroed, so the whole array can go through the
        // free call.
        for (Tk2GdatDyn4Selection &s : made) tk2_v1_gdat_dyn4_materialized_selection_free(&s);
        return 0;
    }
    for (Tk2GdatDyn4Selection &s : w->dyn4) tk2_v1_gdat_dyn4_materialized_selection_free(&s);
    // The copy moves ownership of the blocks: the previous set is freed just before, and made must
    // not be freed afterwards.
    std::memcpy(w->dyn4, made, sizeof made);
    std::memcpy(w->dyn4_keys, keys, sizeof keys);
    w->dyn4_count = roster.count;
    w->dyn4_check = h;
    w->dyn4_done = 1;
    w->selections_done = 1;
    w->selection_count = (uint16_t)roster.count;
    return 1;
}

// Runs the start-up steps on the scratch world in the order their guards demand: pools and timers,
// weather, arranging, receipts, seed, then the steps that need these. A target with the magic
// keeps its old game on failure; one without it is cleared first and stays empty.
int tk2_v1_game_load_world_owner_prepare_new_game(Tk2NewGameWorld *target,
                                                  const Tk2BootProfile *profile) {
    if (!target) return 0;
    if (target->magic != TK2_NEW_GAME_WORLD_MAGIC) *target = Tk2NewGameWorld{};
    auto scratch = std::unique_ptr<Tk2NewGameWorld>(new (std::nothrow) Tk2NewGameWorld{});
    if (!scratch) return 0;
    Tk2NewGameWorld *s = scratch.get();
    tk2_v1_game_load_world_owner_begin(s);
    // Releases whatever the scratch world has gathered so far and gives the 0 to return, so each
    // failure below can leave through it.
    auto fail = [&] {
        tk2_v1_game_load_world_owner_free(s);
        return 0;
    };
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(profile);
    if (!profile || !loader || !profile->dungeon || !profile->dungeon->image ||
        profile->dungeon->size == 0)
        return fail();
    s->profile = profile;
    s->graphics = loader;
    // Loads a dungeon of the world's own from the profile's image. Success is 0 here, unlike the
    // calls around it that return nonzero.
    if (tk2_v1_dungeon_load(&s->dungeon, profile->dungeon->image, profile->dungeon->size) != 0 ||
        !s->dungeon.image)
        return fail();
    // The profile's dungeon may be a game's that has run: its image no
    // longer counts as the file did, the dungeon is still the one it was.
    tk2_v1_dungeon_keep_g1_recognition(&s->dungeon, profile->dungeon);
    // The timers must exist before the weather step, which queues the first timer.
    if (!tk2_v1_record_pool_set_init_from_dungeon(&s->pools, &s->dungeon) ||
        !tk2_v1_game_load_owner_prepare_timer_capacity(s) ||
        !tk2_v1_caii_source_owner_init(&s->ai_source, loader, &s->dungeon))
        return fail();
    tk2_v1_drops_rng_init(&s->drop_seed);
    s->drop_ready = 1;
    // Cold weather needs the drop seed still at 0, and draws from it before arranging carries it
    // further. The receipts come last because they read the arranged dungeon.
    if (!tk2_v1_game_load_owner_materialize_cold_weather(s) || !arrange(s, loader) ||
        !take_receipts(s, profile))
        return fail();
    const uint32_t seed = new_game_seed(s);
    if (seed == 0) return fail();
    s->seed = s->new_game_seed = seed;
    s->identity = seed;
    s->current_map = s->entrance.map;
    s->start_map = s->entrance.map;
    // Must be set before the reset step below, which refuses a world that is not a new game.
    s->new_game = 1;
    // Evaluated left to right, and the order counts: storage needs the capacity step and running
    // weather, and the sound step takes the selections that dyn4 has just made.
    if (!tk2_v1_boot_asset_loader(profile) ||
        !tk2_v1_game_load_owner_materialize_caii_capacity(s) ||
        !tk2_v1_game_load_owner_materialize_caii_map_candidates(s) ||
        !tk2_v1_game_load_owner_materialize_caii_storage(s) ||
        !tk2_v1_game_load_owner_validate_world_maps(s) ||
        !tk2_v1_game_load_owner_materialize_new_dungeon_reset(s) ||
        !tk2_v1_game_load_owner_materialize_dyn4(s) ||
        !tk2_v1_game_load_sound_owner_materialize_from_dyn4(loader, s->dyn4_count, s->dyn4_keys,
                                                            s->dyn4, &s->sound))
        return fail();
    s->sound.third_valid = 1;  // the world owns it now
    s->valid = 1;
    s->ready = 1;
    s->closed = 0;
    // The old game is freed only now, when nothing can fail any more.
    tk2_v1_game_load_world_owner_free(target);
    *target = *s;
    // The blocks now belong to the target: the scratch record is only dropped.
    *s = Tk2NewGameWorld{};
    return 1;
}

// Puts the party on the entrance and runs the move step there. Needs the tick generators to have
// run, and works once, since context_done blocks a repeat.
int tk2_v1_game_load_world_owner_materialize_source_map_context(Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->dungeon.image || !w->timers_ready ||
        !w->generators_done || w->context_done)
        return 0;
    const Tk2Dungeon &d = w->dungeon;
    const Tk2NewGameEntrance &e = w->entrance;
    if (!e.ok || e.map < 0 || e.map >= d.map_count || !d.party_valid || d.party_x != e.x ||
        d.party_y != e.y || (d.party_facing & 3) != e.facing)
        return 0;
    // The tick generators leave the current map on the last map they
    // enabled one on; the hall starts on the entrance map.
    const int32_t current = w->current_map, party_map = w->party_map;
    const uint8_t x = w->party_x, y = w->party_y, facing = w->facing;
    // Written before the move because that call is given nothing but the world.
    w->current_map = w->party_map = e.map;
    w->party_x = (uint8_t)e.x;
    w->party_y = (uint8_t)e.y;
    w->facing = (uint8_t)e.facing;
    if (!tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(w)) {
        w->current_map = current;
        w->party_map = party_map;
        w->party_x = x;
        w->party_y = y;
        w->facing = facing;
        return 0;
    }
    // Left unset on failure, so the step can be tried again.
    w->context_done = 1;
    return 1;
}
