#include "gameview/tk1/tk1_hoc_boot_m11.h"

#include <memory>
#include <new>

#include "gameview/game_view_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "tk1/startup/tk1_startup_handoff.h"
#include "tk1/world/tk1_thing_chains.h"

namespace {

const M11GameView *s_owner = nullptr;
Tk1V1HocBootProbeSummary s_summary;
Tk1V1HocCaptureOwnership s_ownership;

bool title_a(const M11GameView *view) {
    return view && view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

bool map_size(const Tk1DungeonHeader *header, int32_t map, int32_t *width, int32_t *height) {
    if (!header || !header->maps || map < 0 || map >= header->map_count) return false;
    *width = header->maps[map].width;
    *height = header->maps[map].height;
    return true;
}

// The things on the party's square and the square in front, by lane:
// floor objects, creatures, projectiles, explosions.
void things_in_view(const M11GameView *view, int32_t lanes[4]) {
    const Tk1World &world = view->world;
    const Tk1Party &party = world.party;
    static const int32_t k_dx[4] = {0, 1, 0, -1}, k_dy[4] = {-1, 0, 1, 0};
    const int32_t d = party.direction & 3;
    const int32_t squares[2][2] = {{party.x, party.y}, {party.x + k_dx[d], party.y + k_dy[d]}};
    for (const auto &sq : squares) {
        uint16_t thing = m11_square_chain_head(&world, party.map, sq[0], sq[1]);
        // A chain longer than the dungeon's things is a broken one.
        for (int guard = 0; thing != 0xFFFE && thing != 0xFFFF && guard < 4096; ++guard) {
            const int32_t type = (thing >> 10) & 15;
            if (type >= 5 && type <= 10) ++lanes[0];
            else if (type == 4) ++lanes[1];
            else if (type == 14) ++lanes[2];
            else if (type == 15) ++lanes[3];
            thing = world.dungeon_things ? orch_next_thing_compat(world.dungeon_things, thing) : 0xFFFE;
        }
    }
}

}  // namespace

int m11_tk1_hoc_boot_summary_update(const M11GameView *view, const Tk1V1HocHostFacts *facts) {
    m11_tk1_hoc_boot_summary_reset();
    if (!title_a(view) || !facts) return 0;
    Tk1V1HocHostFacts f = *facts;
    // Every title A kind reports as title A, whatever label it was started under.
    f.game_id = "tk1";
    const Tk1DungeonHeader *header = view->world.dungeon_header;
    const Tk1Party &party = view->world.party;
    if (f.map_width == 0 && f.map_height == 0) map_size(header, party.map, &f.map_width, &f.map_height);
    // Title A's party always starts on the first map.
    map_size(header, 0, &f.hall_map_width, &f.hall_map_height);
    const Tk1V1RuntimeHandoffReceipt &handoff = view->tk1_handoff.receipt;
    // A start that went through the launch transaction carries its outcome;
    // any other start is a new game unless a save was loaded.
    f.outcome = handoff.valid                ? handoff.outcome_code
                : view->resume_source != 0 ? TK1_V1_OUTCOME_RESUME
                                           : TK1_V1_OUTCOME_ENTER;
    f.party_count = party.champion_count;
    f.mirror_selected = view->mirror_candidate_pending ? 1 : 0;
    // The hall start's steps this frame shows: the doors opened onto the
    // hall of a new game, the hall with no mirror chosen and the party still
    // on its first map, and no champion taken yet.
    const bool opened = view->started && f.outcome == TK1_V1_OUTCOME_ENTER;
    const bool hall = opened && !view->mirror_candidate_pending && party.map == 0;
    const bool waiting = hall && party.champion_count == 0;
    f.hall_steps = (opened ? 1 : 0) + (hall ? 1 : 0) + (waiting ? 1 : 0);
    if (f.render_command_count == 0) f.render_command_count = f.hall_steps;
    things_in_view(view, f.thing_lanes);
    std::unique_ptr<Tk1V1HocBootCompleteSupport> chain(new (std::nothrow) Tk1V1HocBootCompleteSupport);
    if (!chain || tk1_v1_startup_hoc_boot_probe_summary_with_chain_pc34(&f, &s_summary, chain.get()) != 1 ||
        !s_summary.valid) {
        s_summary = Tk1V1HocBootProbeSummary{};
        return 0;
    }
    s_ownership = chain->ownership;
    s_owner = view;
    return 1;
}

const Tk1V1HocBootProbeSummary *m11_tk1_hoc_boot_summary(const M11GameView *view) {
    return view && view == s_owner ? &s_summary : nullptr;
}

const Tk1V1HocCaptureOwnership *m11_tk1_hoc_capture_ownership(const M11GameView *view) {
    return view && view == s_owner ? &s_ownership : nullptr;
}

void m11_tk1_hoc_boot_summary_reset(void) {
    s_owner = nullptr;
    s_summary = Tk1V1HocBootProbeSummary{};
    s_ownership = Tk1V1HocCaptureOwnership{};
}
