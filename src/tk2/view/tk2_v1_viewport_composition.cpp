/*
 * Combines a set of plan records into one composition stamp: it checks that the records are
 * complete and agree with each other, then hashes their check words with a session identity and a
 * map token. The live variant derives the identity from a session record, checks the viewport
 * surface and then calls the plain builder. The two match functions rebuild a composition from
 * current inputs and compare it with a stored one. A build that fails leaves its output zeroed.
 */
#include "tk2/view/tk2_v1_viewport_composition.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_door_overlay.h"
#include "tk2/view/tk2_v1_session_identity.h"
#include "tk2/runtime/tk2_v1_session_record.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

bool record_complete(const Tk2ViewportM11PlanRecord *r) { return r && r->valid && r->check; }

// Comparing raw bytes works because the builder clears the whole struct before filling it, so
// padding agrees too. A stored copy has to preserve those bytes.
bool same(const Tk2ViewportM11Composition &a, const Tk2ViewportM11Composition &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct SurfaceSnapshot {
    const uint8_t *pixels;
    uint16_t width, height, pitch;
    uint32_t generation;
};

SurfaceSnapshot snapshot(const Tk2ViewportSurface &s) {
    return {s.pixels, s.width, s.height, s.pitch, s.generation};
}

// Looks at the pixel address, geometry and generation, not at pixel contents, so a repaint in
// place shows only if the generation moves.
bool same_surface(const SurfaceSnapshot &a, const SurfaceSnapshot &b) {
    return a.pixels == b.pixels && a.width == b.width && a.height == b.height &&
           a.pitch == b.pitch && a.generation == b.generation;
}

}  // namespace

int tk2_v1_runtime_build_tk2_viewport_m11_composition(const Tk2ViewportM11PlanSet *plans,
                                                      uint64_t identity_and_map,
                                                      Tk2ViewportM11Composition *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The low half is the identity and the high half the map token: 0x0000002200000011 gives 0x11
    // and 0x22. Zero in either half is refused.
    const uint32_t identity = (uint32_t)identity_and_map;
    const uint32_t map_token = (uint32_t)(identity_and_map >> 32);
    if (!plans || !identity || !map_token) return 0;
    // Has to run before the records are dereferenced below, since a slot may be null.
    for (const Tk2ViewportM11PlanRecord *r : plans->records)
        if (!record_complete(r)) return 0;
    const Tk2ViewportM11PlanRecord &second = *plans->records[TK2_M11_PLAN_SECOND];
    const Tk2ViewportM11PlanRecord &third = *plans->records[TK2_M11_PLAN_THIRD];
    // The two records must carry the same nonzero word; two zeros do not count as agreement.
    if (!second.shared_word || second.shared_word != third.shared_word) return 0;
    if (second.status != 0 || third.status != 0) return 0;
    if (plans->records[TK2_M11_PLAN_SCENE]->session_identity != identity) return 0;
    if (tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(plans->door_overlay) != 1)
        return 0;

    out->status_a = out->status_b = 1;
    out->zero_word = 0;
    out->one_word = 1;
    out->session_identity = identity;
    out->map_token = map_token;
    uint32_t h = GK_FNV32_BASIS;
    // Checks are folded in index order, so reordering the records changes the hash. The hash
    // covers the plans alone, while the check below also binds them to the identity and map.
    for (int i = 0; i < TK2_M11_PLAN_RECORDS; ++i) {
        out->plan_checks[i] = plans->records[i]->check;
        h = gk_fnv1a32_word(h, out->plan_checks[i]);
    }
    out->composition_hash = h;
    uint32_t c = gk_fnv1a32_word(h, identity);
    c = gk_fnv1a32_word(c, map_token);
    // Zero is mapped to 1 so that a finished composition never carries a zero check.
    out->composition_check = c ? c : 1;
    return 1;
}

int tk2_v1_runtime_enumerate_tk2_viewport_m11_live_plans(const Tk2SessionRecord *session,
                                                         uint32_t map_token,
                                                         const Tk2ViewportM11PlanSet *plans,
                                                         Tk2ViewportM11Composition *out,
                                                         const Tk2Viewport *viewport) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!session || !plans || !viewport || session->facing > 3 || !map_token) return 0;
    const Tk2ViewportSurface &surface = viewport->surface;
    if (!surface.pixels || !surface.width || !surface.height) return 0;
    const uint32_t identity = tk2_v1_runtime_tk2_viewport_session_identity(session);
    if (!identity) return 0;
    // The builder does not compare map tokens record by record, so a plan made for another map has
    // to be stopped here.
    for (const Tk2ViewportM11PlanRecord *r : plans->records)
        if (!r || r->map_token != map_token) return 0;
    const SurfaceSnapshot before = snapshot(surface);
    const int built = tk2_v1_runtime_build_tk2_viewport_m11_composition(
        plans, (uint64_t)identity | ((uint64_t)map_token << 32), out);
    // The builder may already have filled the output when the surface comparison fails, so it is
    // cleared again.
    if (built != 1 || !same_surface(before, snapshot(surface))) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    return 1;
}

int tk2_v1_runtime_tk2_viewport_m11_composition_matches(const Tk2ViewportM11PlanSet *plans,
                                                        uint64_t identity_and_map,
                                                        const Tk2ViewportM11Composition *stored) {
    if (!stored) return 0;
    Tk2ViewportM11Composition rebuilt;
    if (tk2_v1_runtime_build_tk2_viewport_m11_composition(plans, identity_and_map, &rebuilt) != 1)
        return 0;
    return same(rebuilt, *stored) ? 1 : 0;
}

int tk2_v1_runtime_tk2_viewport_m11_live_composition_matches(
    const Tk2SessionRecord *session, uint32_t map_token, const Tk2ViewportM11PlanSet *plans,
    const Tk2Viewport *viewport, const Tk2ViewportM11Composition *stored) {
    if (!stored) return 0;
    Tk2ViewportM11Composition rebuilt;
    if (tk2_v1_runtime_enumerate_tk2_viewport_m11_live_plans(session, map_token, plans, &rebuilt,
                                                             viewport) != 1)
        return 0;
    return same(rebuilt, *stored) ? 1 : 0;
}
