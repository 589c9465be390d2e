/*
 * Keeps one boot summary, built from the host's facts, together with the view it was built for. An
 * update replaces it, and a reader gets it only by asking with that same view.
 */
#include "tk1_hoc_boot_m11.h"

#include "game_view_m11.h"

namespace {

// Null while no valid summary is held. It is only compared, never followed.
const M11GameView *s_owner = nullptr;
Tk1V1HocBootProbeSummary s_summary;

bool title_a(const M11GameView *view) {
    return view && view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

}  // namespace

int m11_tk1_hoc_boot_summary_update(const M11GameView *view, const Tk1V1HocHostFacts *facts) {
    // Clearing first means a failed update cannot leave an earlier summary readable.
    m11_tk1_hoc_boot_summary_reset();
    if (!title_a(view) || !facts) return 0;
    Tk1V1HocHostFacts f = *facts;
    // Every title A kind reports as title A, whatever label it was started under.
    f.game_id = "tk1";
    const Tk1DungeonHeader *header = view->world.dungeon_header;
    const int32_t map = view->world.party.map;
    // The loaded map supplies the size only when the host gave neither width nor height.
    if (f.map_width == 0 && f.map_height == 0 && header && header->maps && map >= 0 && map < header->map_count) {
        f.map_width = header->maps[map].width;
        f.map_height = header->maps[map].height;
    }
    if (tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(&f, &s_summary) != 1 || !s_summary.valid) {
        s_summary = Tk1V1HocBootProbeSummary{};
        return 0;
    }
    s_owner = view;
    return 1;
}

const Tk1V1HocBootProbeSummary *m11_tk1_hoc_boot_summary(const M11GameView *view) {
    return view && view == s_owner ? &s_summary : nullptr;
}

void m11_tk1_hoc_boot_summary_reset(void) {
    s_owner = nullptr;
    s_summary = Tk1V1HocBootProbeSummary{};
}
