#include "gameview/rqz/rqz_hall_m11.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "gameview/game_view_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"
#include "rqz/view/rqz_atari_view_plan.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "rqz/view/rqz_v1_boot_frame.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_mirrors.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "gameview/tk1/viewport_clicks_m11.h"

namespace {

// The seed every game view world is built with.
constexpr uint32_t kWorldSeed = 61861;

bool runtime_variant(int32_t v) {
    return v == 3 || v == 4 || v == 5 || v == 6 || v == 11 || v == 12;
}

RqzV1Runtime *hall_runtime(M11GameView *view) {
    if (!m11_rqz_hall_runtime_active(view)) return nullptr;
    return &view->rqz.boot_profile->runtime;
}

void drop_world(M11GameView *view) {
    F0883_WORLD_Free_Compat(&view->world);
    std::memset(&view->mirror_catalog, 0, sizeof view->mirror_catalog);
    view->mirror_catalog_built = 0;
}

}  // namespace

int m11_rqz_hall_runtime_active(const M11GameView *view) {
    if (!view || !view->started) return 0;
    if (view->kind != M11_GAME_KIND_RQZ && std::strcmp(view->game_id, "rqz") != 0) return 0;
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    return p && p->state == RQZ_BOOT_STATE_IN_GAME && runtime_variant(p->variant) ? 1 : 0;
}

int m11_rqz_ensure_hall_world(M11GameView *view) {
    if (!hall_runtime(view)) return 0;
    if (view->world.dungeon_header) return view->mirror_catalog_built ? 1 : 0;
    const RqzV1Dungeon *d = rqz_v1_dungeon_get_current();
    if (!d || !d->data || d->data_size < 2) return 0;
    // Title B's extended-pool records (type 11, 256 bytes each) have no
    // room in title A's layout, which gives the type no bytes: the copy the
    // hall reads leaves them out. The title A reader also takes a dungeon
    // held in memory with its checksum word after it, which the runtime's
    // bytes (in little-endian order) do not carry: it is made here.
    constexpr int kPool = 11;
    const int64_t size = d->data_size, pool_at = d->thing_offset[kPool],
                  pool_bytes = (int64_t)d->thing_count[kPool] * rqz_v1_thing_record_size(kPool);
    if (size < 14 + 2 * kPool || pool_at < 0 || pool_bytes < 0 || pool_at + pool_bytes > size)
        return 0;
    const size_t kept = (size_t)(size - pool_bytes);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[kept + 2]);
    if (!bytes) return 0;
    std::memcpy(bytes.get(), d->data, (size_t)pool_at);
    std::memcpy(bytes.get() + pool_at, d->data + pool_at + pool_bytes,
                (size_t)(size - pool_at - pool_bytes));
    gk_put_le16(bytes.get() + 12 + 2 * kPool, 0);
    uint32_t sum = 0;
    for (size_t i = 0; i < kept; ++i) sum += bytes[i];
    gk_put_le16(bytes.get() + kept, (uint16_t)sum);
    if (F0882_WORLD_InitFromDungeonDatBuffer_Compat(bytes.get(), kept + 2, kWorldSeed,
                                                    &view->world) != 1)
        return 0;
    std::memset(&view->mirror_catalog, 0, sizeof view->mirror_catalog);
    F0652_CHAMPION_BuildMirrorCatalog_Compat(view->world.dungeon_things, &view->mirror_catalog);
    view->mirror_catalog_built = view->mirror_catalog.count > 0 ? 1 : 0;
    if (!view->mirror_catalog_built) {
        drop_world(view);
        return 0;
    }
    // The world's own party starts at the dungeon's start; the hall looks
    // from where the runtime's party stands, with its champions.
    m11_sync_rqz_state_from_boot_profile(view);
    return 1;
}

int m11_rqz_install_hall_candidate_pictures(M11GameView *view) {
    if (!view || (view->kind != M11_GAME_KIND_RQZ && std::strcmp(view->game_id, "rqz") != 0))
        return 1;
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    if (!p || (p->variant != 3 && p->variant != 4)) return 1;
    for (const int32_t graphic : {17, 26, 40})
        if (!m11_rqz_install_runtime_source_graphic(view, graphic)) return 0;
    return 1;
}

int m11_rqz_front_mirror_press(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!(buttons & M11_POINTER_PRIMARY) || !hall_runtime(view)) return 0;
    const int32_t v = view->rqz.boot_profile->variant;
    if (v != 3 && v != 4) return 0;
    return m11_rqz_view_mirror_click(view, x, y);
}

int m11_rqz_view_mirror_click(M11GameView *view, int32_t x, int32_t y) {
    if (!view || view->inventory_open || view->mirror_candidate_pending || !hall_runtime(view) ||
        !m11_rqz_ensure_hall_world(view))
        return 0;
    m11_sync_rqz_state_from_boot_profile(view);
    // Every edition's view is hit-tested where it is drawn: the Amiga
    // editions draw theirs at the same (48, 33) as the Atari ST ones, so a
    // press taken relative to x 0 would miss the mirror on screen.
    int32_t ox = 0, oy = 0;
    rqz_v1_boot_viewport_origin_pc34(view->rqz.boot_profile, &ox, &oy);
    int32_t ordinal = m11_front_cell_mirror_ordinal(view);
    if (ordinal < 0) return 0;
    // The Atari ST view, once its title has handed over, draws the mirror
    // as the front wall's ornament where the edition's layout puts it, and
    // takes the press on the front wall where it drew that ornament (the
    // zone is set only by a view that was drawn). Any other frame is
    // pressed where title A's frame shows the mirror's portrait.
    const int32_t v = view->rqz.boot_profile->variant;
    const RqzAtariClickBounds wall = m11_rqz_atari_c05_zone();
    if ((v == 3 || v == 4) && view->rqz_atari_st_handoff_complete && wall.used) {
        const RqzAtariClickBounds zones[4] = {wall, {}, {}, {}};
        if (!m11_front_mirror_host_material_ready(view) ||
            !rqz_v1_atari_f0115_click_bounds_contains(zones, 0, x - ox, y - oy))
            return 0;
    } else if (!m11_front_mirror_hit_test(view, x - ox, y - oy, &ordinal)) {
        return 0;
    }
    return m11_select_mirror_candidate_by_ordinal(view, ordinal) == 1 ? 1 : 0;
}

int m11_rqz_append_native_mirror_candidate_to_runtime(M11GameView *view, int32_t slot) {
    RqzV1Runtime *rt = hall_runtime(view);
    if (!rt || slot < 0 || slot > 3 || !view->world.party.champions[slot].present) return 0;
    // The runtime's party must end just before the slot: a candidate of
    // another slot still pending there is refused.
    if ((rt->party_active ? rt->party.champion_count : 0) != slot) return 0;
    std::unique_ptr<Tk1MirrorCatalogEntry> candidate(new (std::nothrow) Tk1MirrorCatalogEntry());
    if (!candidate) return 0;
    candidate->text_index = -1;
    candidate->ordinal = view->hall_candidate_ordinal;
    candidate->record = view->world.party.champions[slot];
    if (rqz_v1_runtime_append_mirror_candidate_pc34(rt, candidate.get()) != 0) return 0;
    m11_sync_rqz_state_from_boot_profile(view);
    const Tk1Party &p = view->world.party;
    if (p.champion_count == slot + 1 && p.champions[slot].present) return 1;
    // A view that does not show the recruit leaves nobody in the runtime.
    m11_rqz_remove_native_pending_mirror_candidate_from_runtime(view, slot);
    return 0;
}

int m11_rqz_remove_native_pending_mirror_candidate_from_runtime(M11GameView *view, int32_t slot) {
    RqzV1Runtime *rt = hall_runtime(view);
    if (!rt || slot < 0 || slot > 3) return 0;
    std::unique_ptr<RqzV1PartyState> party(new (std::nothrow) RqzV1PartyState());
    if (!party || rqz_v1_runtime_get_party_state(rt, party.get()) != slot + 1) return 0;
    rqz_v1_champion_init(&party->champions[slot]);
    party->champion_count = slot;
    party->facing = (int32_t)(rt->party_direction & 3u);
    if (party->leader >= slot) party->leader = -1;
    if (party->magic_caster >= slot) party->magic_caster = -1;
    if (rqz_v1_runtime_set_party_state(rt, party.get()) != 0) return 0;
    m11_sync_rqz_state_from_boot_profile(view);
    return rt->party.champion_count == slot ? 1 : 0;
}

int m11_rqz_disable_native_front_mirror(M11GameView *view) {
    RqzV1Runtime *rt = hall_runtime(view);
    return rt && rqz_v1_runtime_disable_front_mirror_sensor_source_compat(rt) == 1 ? 1 : 0;
}

int m11_rqz_reincarnate_native_candidate(M11GameView *view, int32_t slot) {
    RqzV1Runtime *rt = hall_runtime(view);
    if (!rt || slot < 0 || slot > 3) return -1;
    std::unique_ptr<RqzV1PartyState> party(new (std::nothrow) RqzV1PartyState());
    std::unique_ptr<RqzV1PartyState> before(new (std::nothrow) RqzV1PartyState());
    if (!party || !before || rqz_v1_runtime_get_party_state(rt, party.get()) != slot + 1) return -1;
    party->facing = (int32_t)(rt->party_direction & 3u);
    *before = *party;
    const Tk1Champion &named = view->world.party.champions[slot];
    RqzV1Champion &c = party->champions[slot];
    char text[32];
    std::memset(c.name, 0, sizeof c.name);
    std::memset(c.title, 0, sizeof c.title);
    if (F0628_CHAMPION_UnpackName_Compat(&named, text, (int)sizeof c.name) > 0)
        std::memcpy(c.name, text, strnlen(text, sizeof c.name - 1));
    if (F0629_CHAMPION_UnpackTitle_Compat(&named, text, (int)sizeof c.title) > 0)
        std::memcpy(c.title, text, strnlen(text, sizeof c.title - 1));
    if (rqz_v1_runtime_set_party_state(rt, party.get()) != 0) return -2;
    if (rqz_v1_runtime_reincarnate_pending_mirror_candidate_source_compat(rt, slot) != 1) {
        // Refused: the champion keeps the name it had.
        rqz_v1_runtime_set_party_state(rt, before.get());
        return -2;
    }
    m11_sync_rqz_state_from_boot_profile(view);
    return 1;
}
