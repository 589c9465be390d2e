// A title C boot profile as the start-up holds it for a new game, over the
// synthetic FM Towns edition: its dungeon, graphics owner and the mirrors
// found in the dungeon. (The DOS edition's dungeon is in the PC layout,
// whose maps the data layer's map check does not take, so no new game is
// built from it.)
#pragma once
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include <memory>
#include <vector>

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace gktest {

struct NewGameProfile {
    gktest::Tk2Loaded dungeon{tk2_edition_files().towns_dungeon};
    Tk2BootProfile profile{};
    Tk2Graphics *owner = nullptr;
    NewGameProfile() {
        const auto &files = tk2_edition_files();
        profile.edition = 3;
        profile.media_loaded = 1;
        profile.dungeon = dungeon.get();
        owner = tk2_v1_boot_graphics_load_from_buffer(files.towns_graphics.data(),
                                                      files.towns_graphics.size());
        if (owner) {
            tk2_v1_boot_collect_champion_mirrors(owner, profile.dungeon);
            profile.graphics_owner = owner;
            profile.graphics = &owner->loader;
        }
    }
    ~NewGameProfile() { tk2_v1_boot_graphics_free(owner); }
    NewGameProfile(const NewGameProfile &) = delete;
    NewGameProfile &operator=(const NewGameProfile &) = delete;
    Tk2BootProfile *get() { return &profile; }
};

// A new game prepared from the synthetic FM Towns edition and standing in
// the hall at the header's start square, in the start-up's order: the game
// interface, the tick generators, the party's place, the map's graphics
// and listener, and the creatures. Champions are then chosen by the test.
struct Tk2NewGameHall {
    gktest::NewGameProfile p;
    std::unique_ptr<Tk2NewGameWorld> w = std::make_unique<Tk2NewGameWorld>();
    bool ok = false;
    // The first step that failed (0 none), for the test's message.
    int failed = 0;
    explicit Tk2NewGameHall(int edition) {
        p.profile.edition = edition;
        Tk2NewGameWorld *g = w.get();
        Tk2DynamicCaiiResult dynamic{};
        const int steps[] = {
            tk2_v1_game_load_world_owner_prepare_new_game(g, p.get()),
            tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(g),
            tk2_v1_game_load_world_owner_process_actuator_tick_generators(g, nullptr),
            tk2_v1_game_load_world_owner_materialize_source_map_context(g),
            tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(g),
            tk2_v1_game_load_world_owner_materialize_preselection_sound_spatial(g),
            tk2_v1_game_load_world_owner_materialize_static_caii(g),
            tk2_v1_game_load_world_owner_materialize_caii_local_context(g),
            tk2_v1_game_load_world_owner_materialize_dynamic_caii(g, &dynamic)};
        for (int i = 0; i < (int)(sizeof steps / sizeof steps[0]) && !failed; ++i)
            if (steps[i] != 1) failed = i + 1;
        ok = failed == 0;
    }
    ~Tk2NewGameHall() { tk2_v1_game_load_world_owner_free(w.get()); }
    Tk2ChampionSelection choice(int mirror, int facing = 3) const {
        const Tk2ChampionMirror &m = p.owner->mirrors.e[mirror];
        return {m.map, m.x, m.y, facing, m.link, 0};
    }
    // What a refused choice must leave as it was.
    std::vector<uint8_t> state() const {
        std::vector<uint8_t> out;
        auto add = [&](const void *bytes, size_t n) {
            out.insert(out.end(), (const uint8_t *)bytes, (const uint8_t *)bytes + n);
        };
        add(&w->party, sizeof w->party);
        add(&w->transaction, sizeof w->transaction);
        add(w->choices, sizeof w->choices);
        add(&w->chosen, 1);
        add(&w->party_count, 2);
        add(&w->selection, sizeof w->selection);
        add(&w->selection_materialised, 4);
        add(&w->drop_seed, 4);
        return out;
    }
};

}  // namespace gktest
