// A new game of the synthetic FM Towns edition with one champion chosen and
// committed into title C's runtime, standing at the hall's start square;
// the runtime is reset when it goes. `draw_from` swaps the profile's
// graphics for another owner's (graphics of a test's own, or the DOS
// edition's file) and rebuilds the runtime's scene from them.
#pragma once
#include <memory>
#include <vector>

#include "support/tk2_new_game_profile.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

namespace gktest {

struct Tk2CommittedGame {
    Tk2NewGameHall hall;
    Tk2PartyPosition position{};
    std::unique_ptr<Tk2GameLoadCandidate> candidate = std::make_unique<Tk2GameLoadCandidate>();
    bool ok = false;
    // `facing`: the party's facing when the champion is chosen, which names
    // the cell of the mirror's square whose items the champion takes.
    explicit Tk2CommittedGame(int edition = 3, int facing = 3) : hall(edition) {
        if (!hall.ok) return;
        const Tk2ChampionSelection first = hall.choice(0, facing);
        if (!tk2_v1_game_load_world_owner_select_champion(hall.w.get(), &first) ||
            !tk2_v1_game_load_runtime_session_candidate_init(candidate.get(), hall.w.get()))
            return;
        Tk2BootProfile *p = hall.p.get();
        p->position = &position;
        p->new_game_world = hall.w.get();
        p->game_load_candidate = candidate.get();
        ok = tk2_v1_runtime_bind_boot_profile(p) == 1 && tk2_v1_runtime_commit_source_game_load(p) == 1;
    }
    ~Tk2CommittedGame() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_game_load_runtime_session_candidate_free(candidate.get());
        if (swapped) {
            hall.p.profile.graphics_owner = hall.p.owner;
            hall.p.profile.graphics = hall.p.owner ? &hall.p.owner->loader : nullptr;
            tk2_v1_boot_graphics_free(swapped);
        }
    }
    // 1 when the bytes loaded and the runtime's scene control came up.
    int draw_from(const std::vector<uint8_t> &graphics) {
        Tk2Graphics *g = tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size());
        if (!g) return 0;
        if (swapped) tk2_v1_boot_graphics_free(swapped);
        swapped = g;
        hall.p.profile.graphics_owner = g;
        hall.p.profile.graphics = &g->loader;
        return tk2_runtime_refresh_gdat_scene_control(&g_tk2_runtime);
    }
    // The party stands on (x, y) of `map` (an indoor one), facing `facing`,
    // as after a step there.
    void stand_on(int map, int x, int y, int facing) {
        position = {x, y, facing, map, 0, 0, nullptr};
        g_tk2_runtime.current_map = map;
        g_tk2_runtime.outdoor = 0;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    }
    // An actuate timer (type 4) for the square's actuators, due next tick:
    // 1 when queued.
    int actuate_next_tick(int map, int x, int y, int action, int cell = 0) {
        Tk2Timer t{};
        t.due_map = ((g_tk2_runtime.tick_count + 1) & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
        t.type = 4;
        t.word_a = (uint16_t)((x & 0xFF) | (y & 0xFF) << 8);
        t.word_b = (uint16_t)((action & 0xFF) << 8 | (cell & 3));
        return tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0) == 0;
    }
    Tk2Graphics *swapped = nullptr;
    Tk2CommittedGame(const Tk2CommittedGame &) = delete;
    Tk2CommittedGame &operator=(const Tk2CommittedGame &) = delete;
    Tk2BootProfile *profile() { return hall.p.get(); }
    Tk2Dungeon *dungeon() { return hall.p.get()->dungeon; }
};

}  // namespace gktest
