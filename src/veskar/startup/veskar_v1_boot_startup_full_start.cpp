// The render route, host view, Track 02 route graphics and full-start
// receipts of a start-up screen, all derived from the bridge's view model.
#include "veskar/startup/veskar_v1_boot_startup_full_start.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The label every init function here stores. It points at a string literal, so a receipt can be
// copied or kept after the call without owning any text.
const char *const kStartup = "STARTUP";
// Upper bound on how many plan shapes are looked at. Each loop over plan.shapes clamps shape_count
// to this first, so a count of 40 still reads entries 0 to 31 only.
constexpr int kCommands = 32;
// One bit per route kind, in shape-kind order. Index i is also the index into marks, route_tiles
// and route_widths, so the order must match those arrays. A shape of kind VESKAR_SHAPE_EMBLEM + 2
// maps to bit 4.
constexpr uint32_t kBits[4] = {1, 2, 4, 8};

// The V2 HUD seed the render route asks (its gate answers: 0 invalid,
// 1 V1 skipped, 2 V2 ready). The title's own seed answers V1 skipped for
// every world, so no screen of this engine counts as a V2 runtime; a test
// puts in one that answers V2 ready to reach what that answer opens.
constexpr int32_t kHudReady = 2;
VeskarV1BootStartupHudSeed s_hud_seed = veskar_v2_hud_seed_from_v1_world;

// The media part of a view model counts only when media_present is set, so its ready word is not
// consulted without it.
bool media_ready(const VeskarV1BootStartupViewModel &m) {
    return m.media_present && m.media.ready;
}

// Both ends are included. Callers subtract VESKAR_SHAPE_EMBLEM and index kBits with the result, so
// this range must never span more than the four kinds kBits holds.
bool route_kind(int32_t kind) {
    return kind >= VESKAR_SHAPE_EMBLEM && kind <= VESKAR_SHAPE_FORCEFIELD;
}

// Turns a single route bit back into its array index, so 8 gives 3. A combined mask such as 3, or
// zero, gives -1. The one caller indexes marks with the result unchecked and so must pass a value
// taken from kBits.
int bit_index(uint32_t bit) {
    for (int i = 0; i < 4; ++i)
        if (kBits[i] == bit) return i;
    return -1;
}

// Picks the route group that belongs to the media variant: 1 to 3 use the raw group, 4 and 5 the
// iso group, and the rest have none. The pointer leads into the receipt passed in and lives no
// longer than it.
const VeskarV1StartupRouteGroup *media_group(const VeskarV1StartupMediaReceipt &m) {
    if (m.variant >= 1 && m.variant <= 3) return &m.raw_group;
    if (m.variant >= 4 && m.variant <= 5) return &m.iso_group;
    return nullptr;
}

// Clamps the atlas's own count before it serves as a loop bound. The comparison comes before the
// cast to int, so a very large unsigned count becomes 4 and never turns negative.
int atlas_routes(const VeskarV1Track02BitmapAtlas &a) {
    return a.route_count > 4 ? 4 : (int)a.route_count;
}

// Finds the first atlas route for one bit that has a size and at least one nonzero pixel. An atlas
// route's kind holds the bit itself, unlike a shape's kind, which is an offset from
// VESKAR_SHAPE_EMBLEM. An empty entry is passed over, so a later entry of the same kind can still
// serve.
const VeskarV1Track02AtlasRoute *usable_route(const VeskarV1Track02BitmapAtlas &a, uint32_t bit) {
    for (int i = 0; i < atlas_routes(a); ++i) {
        const VeskarV1Track02AtlasRoute &r = a.routes[i];
        if ((uint32_t)r.kind == bit && r.width && r.height && r.nonzero) return &r;
    }
    return nullptr;
}

// Works out the three route flags that the render route and the host view both carry. The runtime
// route can force two of them on: forcing[1] sets complete and forcing[2] sets no_fallback,
// whatever the state receipt says. Forcing can never turn a flag off.
void state_route_flags(const VeskarV1StartupStateReceipt &s, const VeskarV1BootStartupRuntimeRoute &b,
                       int32_t *state_route, int32_t *complete, int32_t *no_fallback) {
    *state_route = 1;
    *complete = veskar_v1_startup_state_receipt_has_complete_track02_bitmap_routes(&s) || b.forcing[1]
                    ? 1
                    : 0;
    *no_fallback =
        veskar_v1_startup_state_receipt_has_track02_no_fallback_runtime_route(&s) || b.forcing[2] ? 1
                                                                                                  : 0;
}

// The executor's route words, shared with the full start that draws nothing.
void derive_route_words(const VeskarV1BootStartupViewModel &m, VeskarV1BootStartupGraphicsRouteReceipt *g) {
    // The caller must have filled g->render_route and cleared the rest of g beforehand. Several
    // words below are written only under a condition and otherwise keep the zero from the init
    // function.
    const VeskarV1BootStartupRenderRouteReceipt &rr = g->render_route;
    g->plan_present = rr.plan_present;
    g->v2_runtime = rr.v2_runtime;
    g->fallback_suppressed = rr.fallback_suppressed;
    g->fallback_allowed = rr.fallback_allowed;
    g->route = rr.route_block.route;
    g->route_block = rr.route_block;
    // A handoff is reported only when the V2 runtime is live and the fallback is suppressed. Route
    // 2 hands over to Track 02 and route 4 to a save resume. The host view applies the same test,
    // and the two must stay in step.
    if (rr.fallback_suppressed && rr.v2_runtime) {
        g->handoff_track02 = g->route == 2;
        g->handoff_save_resume = g->route == 4;
        g->handoff_any = g->handoff_track02 || g->handoff_save_resume;
    }
    const VeskarV1StartupRenderPlan &plan = m.plan;
    const uint32_t bits = plan.route_mask;
    g->plan_bits = (int32_t)bits;
    g->plan_count = plan.route_count;
    // Absent media becomes a null pointer, which the atlas check below answers with 0, so one path
    // serves both cases.
    const VeskarV1StartupMediaReceipt *media = m.media_present ? &m.media : nullptr;
    g->atlas_routes_ok = rr.plan_copied && veskar_v1_boot_startup_media_has_required_atlas_routes(media, bits);
    g->atlas_routes_usable = g->atlas_routes_ok;
    if (media) {
        g->raw_mask = media->raw_group.mask;
        g->raw_tiles = media->raw_group.tiles;
        g->iso_mask = media->iso_group.mask;
        g->iso_tiles = media->iso_group.tiles;
        // The plan is covered when no planned bit lies outside the variant's group. Plan bits 5
        // with group mask 7 leave 0, so they are covered; with group mask 3 they leave 4 and are
        // not. An empty plan never counts as covered.
        const VeskarV1StartupRouteGroup *group = media_group(*media);
        g->variant_covers_plan = bits && group && (bits & ~group->mask) == 0 ? 1 : 0;
    }
    // Marking has to come before plan_covered, which compares the plan's bits with the marked_bits
    // this call collects.
    veskar_v1_boot_startup_mark_bitmap_routes(&m, &plan, g);
    g->plan_covered = bits && (bits & ~(uint32_t)g->marked_bits) == 0 ? 1 : 0;
    // The first shape of a route kind is recorded here, before anything is drawn, so a full start
    // without drawing operations still reports it. The atlas executor later keeps a command that
    // is already recorded.
    if (g->atlas_routes_ok) {
        const int n = plan.shape_count < kCommands ? plan.shape_count : kCommands;
        for (int i = 0; i < n; ++i)
            if (route_kind(plan.shapes[i].kind)) {
                g->first_recorded = 1;
                g->first_command = plan.shapes[i];
                break;
            }
        g->fallback_needed = g->plan_covered ? 0 : 1;
    } else {
        // Marks rest on the sample mask alone. Without an atlas that passes the full check they
        // prove too little, so the coverage worked out above is taken back and a fallback is
        // reported as needed.
        g->plan_covered = 0;
        g->fallback_needed = 1;
    }
    g->label = rr.label;
    g->message = rr.message;
}

// Copies the graphics receipt's words into the flat block of the full start. The
// fallback_suppressed, fallback_allowed, host_fallback, graphics_present, graphics_acted and
// graphics_ready words are not touched here; fill_full_start sets them itself.
void words_from_graphics(const VeskarV1BootStartupGraphicsRouteReceipt &g, VeskarV1BootStartupGraphicsWords *w) {
    w->executor_ran = g.executor_ran;
    w->blocked = g.blocked;
    w->marked_bits = g.marked_bits;
    w->marked_count = g.marked_count;
    w->raw_mask = g.raw_mask;
    w->raw_tiles = g.raw_tiles;
    w->iso_mask = g.iso_mask;
    w->iso_tiles = g.iso_tiles;
    w->variant_covers_plan = g.variant_covers_plan;
    for (int i = 0; i < 4; ++i) w->marks[i] = g.marks[i];
    w->media_ready = g.media_ready;
    w->atlas_routes_ok = g.atlas_routes_ok;
    w->atlas_routes_usable = g.atlas_routes_usable;
    w->atlas_executed = g.atlas_executed;
    w->executed_bits = g.executed_bits;
    w->executed_count = g.executed_count;
    w->pixel_total = g.pixel_total;
    w->route_hash = g.route_hash;
    w->atlas_drawn = g.atlas_drawn;
    w->first_recorded = g.first_recorded;
    w->first_command = g.first_command;
    w->plan_bits = g.plan_bits;
    w->plan_count = g.plan_count;
    w->plan_covered = g.plan_covered;
    w->graphics_blocked = g.graphics_blocked;
    w->fallback_needed = g.fallback_needed;
}

}  // namespace

// Swaps the seed for every later render route in the process and returns the earlier one, so a
// test can put it back. Null restores the default, which keeps the pointer callable at all times.
// There is no lock, so swap it only while no other thread builds receipts.
VeskarV1BootStartupHudSeed veskar_v1_boot_startup_set_hud_seed(VeskarV1BootStartupHudSeed seed) {
    const VeskarV1BootStartupHudSeed before = s_hud_seed;
    s_hud_seed = seed ? seed : veskar_v2_hud_seed_from_v1_world;
    return before;
}

// The clear must come before the nested init, because it would wipe whatever that init writes. The
// builders call this first, so a failed build leaves this message rather than stale words.
void veskar_v1_boot_startup_render_route_receipt_init(VeskarV1BootStartupRenderRouteReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    veskar_v1_startup_state_receipt_init(&r->state);
    r->label = kStartup;
    r->message = "NO RENDER ROUTE";
}

// The host view holds a state receipt of its own beside the one inside its render route, and each
// is initialised separately after the clear.
void veskar_v1_boot_startup_host_view_receipt_init(VeskarV1BootStartupHostViewReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    veskar_v1_boot_startup_render_route_receipt_init(&r->render_route);
    veskar_v1_startup_state_receipt_init(&r->state);
    r->label = kStartup;
    r->message = "NO HOST VIEW";
}

// Leaves executed, blocked and every count at zero. The executor relies on that, since it adds to
// the counts and ORs into the bit masks.
void veskar_v1_boot_startup_graphics_route_receipt_init(VeskarV1BootStartupGraphicsRouteReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    veskar_v1_boot_startup_render_route_receipt_init(&r->render_route);
    r->label = kStartup;
    r->message = "NO GRAPHICS ROUTE";
}

// Clears the embedded view model too, so model_present is 0 until a builder has filled it. The
// input, pointer, layout and row functions below refuse a receipt in that state.
void veskar_v1_boot_startup_full_start_receipt_init(VeskarV1BootStartupFullStartReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    veskar_v1_boot_startup_host_view_receipt_init(&r->host_view);
    veskar_v1_boot_startup_graphics_route_receipt_init(&r->graphics);
    r->label = kStartup;
    r->message = "NO FULL START";
}

int veskar_v1_boot_startup_state_receipt_from_view_model(const VeskarV1BootStartupViewModel *m,
                                                         VeskarV1StartupStateReceipt *s) {
    // Fails only for a null argument. With a null model the state is still initialised, so the
    // caller never reads old contents.
    if (!s) return 0;
    veskar_v1_startup_state_receipt_init(s);
    if (!m) return 0;
    s->valid = 1;
    s->phase = m->phase;
    s->stage = m->stage;
    s->mirror_mask = (uint8_t)m->resurrected_mask;
    s->mirror_count = (uint8_t)m->resurrected_count;
    for (int i = 0; i < 3; ++i) s->mirrors[i] = m->selection[i];
    s->soul_cursor_present = 1;
    s->soul_cursor = m->soul_cursor;
    s->continue_present = 1;
    s->continue_selected = m->continue_selected;
    const VeskarV1BootStartupRuntimeRoute &b = m->runtime_route;
    // Route 0 means that no runtime route was given, and the route words then keep their initial
    // values.
    if (b.route != 0) {
        s->route_present = 1;
        s->route = b.route;
        s->semantic = b.semantic;
        s->fallback_blocked = b.fallback_blocked;
        s->structured = b.structured;
        s->text_route = b.text_route;
        // Route 3 is present but does not count as a running level, which matches route_active in
        // the render route. A negative level is reported as 0 here, so current_level -1 gives
        // runtime_active 0.
        if (b.route != 3) {
            s->runtime_present = 1;
            s->runtime_active = m->current_level < 0 ? 0 : m->current_level;
        }
    }
    // A resume_state of 0 means there is nothing to resume. Words 0, 1 and 8 are not written here
    // and keep their initial values. Word 7 takes the level unclamped, so level -1 is stored as
    // 4294967295, unlike runtime_active above.
    if (m->resume_state != 0) {
        s->resume_present = 1;
        s->resume_words[2] = (uint32_t)m->resume_state;
        s->resume_words[3] = (uint32_t)m->resume_vksv_slot;
        s->resume_words[4] = (uint32_t)m->resume_srm_slot;
        s->resume_words[5] = (uint32_t)m->resume_srm_present;
        s->resume_words[6] = (uint32_t)m->stage;
        s->resume_words[7] = (uint32_t)m->current_level;
        s->resume_words[9] = m->party_size > 0 ? 1u : 0u;
        s->resume_words[10] = (uint32_t)m->party_size;
        // The precision stops reading after 511 characters, and snprintf ends the text within the
        // buffer whatever its size. A null record leaves the text as the init function set it.
        if (m->resume_record)
            std::snprintf(s->resume_text, sizeof s->resume_text, "%.511s", m->resume_record);
    }
    return 1;
}

int veskar_v1_boot_startup_render_route_receipt_from_view_model(
    const VeskarV1BootStartupViewModel *m, VeskarV1BootStartupRenderRouteReceipt *r) {
    // Returns 1 for any model that is not null, because the state receipt below can then always be
    // built. Success therefore says nothing about media, plan or runtime; callers have to read the
    // separate words.
    if (!r) return 0;
    veskar_v1_boot_startup_render_route_receipt_init(r);
    if (!m) return 0;
    const VeskarV1BootStartupRuntimeRoute &b = m->runtime_route;
    r->media_ready = media_ready(*m) ? 1 : 0;
    // Complete bitmap routes are a media fact of their own, separate from media_ready. They
    // suppress the fallback below even when no runtime route is set.
    const bool complete =
        m->media_present && veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(&m->media);
    r->plan_present = m->plan_built ? 1 : 0;
    // Routes 0 and 3 are the two that do not run a level. All V2 words below depend on this one.
    r->route_active = b.route != 0 && b.route != 3 ? 1 : 0;
    r->first_level_route = r->route_active && m->current_level == 0 ? 1 : 0;
    // The HUD record is scratch space for the seed, and only the answer is kept. A full start
    // builds the render route twice, once for the host view and once for the graphics, so the seed
    // is asked twice and should answer the same both times.
    VeskarV2HudRecord hud;
    veskar_v2_hud_init(&hud);
    r->seed_answer = s_hud_seed(&hud, m->world, r->route_active);
    r->hud_seeded = r->seed_answer == kHudReady ? 1 : 0;
    // The V2 words form a chain: the seed must answer ready and the route must be active before
    // media or resume can count. With any other seed answer, v2_runtime, v2_media_ready, v2_resume
    // and all_ready all stay 0.
    r->v2_runtime = r->hud_seeded && r->route_active ? 1 : 0;
    r->v2_media_ready = r->v2_runtime && r->media_ready ? 1 : 0;
    r->resume_present = m->resume_state != 0 ? 1 : 0;
    r->v2_resume = r->v2_runtime && r->resume_present ? 1 : 0;
    r->resume_state = m->resume_state;
    r->resume_vksv_slot = m->resume_vksv_slot;
    r->resume_srm_slot = m->resume_srm_slot;
    r->resume_srm_present = m->resume_srm_present;
    // Any one of four facts suppresses the fallback: an explicit block, complete bitmap routes,
    // route 2 or route 4. Allowed is the exact opposite at this point, so route 1 with incomplete
    // media and no block gives suppressed 0 and allowed 1.
    r->fallback_suppressed = b.fallback_blocked || complete || b.route == 2 || b.route == 4 ? 1 : 0;
    r->fallback_allowed = r->fallback_suppressed ? 0 : 1;
    r->all_ready = r->v2_media_ready && r->v2_resume && r->fallback_suppressed ? 1 : 0;
    // The order of the tests decides the text. A block comes first, so route 2 with
    // fallback_blocked set reads as blocked and not as ready.
    r->message = b.fallback_blocked ? "TRACK02 RUNTIME BLOCKED"
                 : b.route == 2     ? "TRACK02 RUNTIME READY"
                 : b.route == 4     ? "SAVE RESUME RUNTIME READY"
                 : r->route_active  ? "VESKAR RUNTIME READY"
                                    : "VESKAR STARTUP MENU";
    r->route_block = b;
    // plan_copied guards r->plan. derive_route_words checks it before it lets the atlas test run.
    if (m->plan_built) {
        r->plan = m->plan;
        r->plan_copied = 1;
    }
    if (veskar_v1_boot_startup_state_receipt_from_view_model(m, &r->state) == 1) {
        r->state_built = 1;
        state_route_flags(r->state, b, &r->state_route, &r->complete_bitmap_routes,
                          &r->no_fallback_route);
    }
    return r->plan_copied || r->state_built || b.fallback_blocked ? 1 : 0;
}

int veskar_v1_boot_startup_render_route_receipt_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    VeskarV1BootStartupRenderRouteReceipt *receipt) {
    // The receipt is initialised before the model is built, so a snapshot that yields no model
    // leaves a clean default receipt. The model lives on the heap only for this call.
    if (!receipt) return 0;
    veskar_v1_boot_startup_render_route_receipt_init(receipt);
    auto m = std::make_unique<VeskarV1BootStartupViewModel>();
    if (!veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(snapshot, media, m.get()))
        return 0;
    return veskar_v1_boot_startup_render_route_receipt_from_view_model(m.get(), receipt);
}

int veskar_v1_boot_startup_host_view_receipt_from_view_model(const VeskarV1BootStartupViewModel *m,
                                                             VeskarV1BootStartupHostViewReceipt *r) {
    // Returns 1 for any model that is not null. The words taken from the render route and the
    // state have flags of their own, render_route_built and state_built.
    if (!r) return 0;
    veskar_v1_boot_startup_host_view_receipt_init(r);
    if (!m) return 0;
    r->valid = 1;
    r->model_present = 1;
    // A plain struct copy: whatever the model points to is shared with the source and must outlive
    // this receipt.
    r->model = *m;
    r->layout_count = m->layout_count;
    r->row_count = m->row_count;
    r->plan_built = m->plan_built;
    r->constant_one = 1;
    // The three copies take their length from the destination, so the model's fields must be at
    // least as large as the receipt's.
    std::memcpy(r->presentation_label, m->presentation_label, sizeof r->presentation_label);
    r->presentation_startup = m->presentation_startup;
    std::memcpy(r->presentation_second, m->presentation_second, sizeof r->presentation_second);
    std::memcpy(r->presentation_words, m->presentation_words, sizeof r->presentation_words);
    // Label and message start with host view texts and are replaced by those of the render route
    // once it is built.
    r->label = kStartup;
    r->message = "HOST VIEW READY";
    if (veskar_v1_boot_startup_render_route_receipt_from_view_model(m, &r->render_route) == 1) {
        const VeskarV1BootStartupRenderRouteReceipt &rr = r->render_route;
        r->render_route_built = 1;
        r->v2_runtime = rr.v2_runtime;
        r->route_active = rr.route_active;
        r->v2_media_ready = rr.v2_media_ready;
        r->v2_resume = rr.v2_resume;
        r->all_ready = rr.all_ready;
        r->fallback_suppressed = rr.fallback_suppressed;
        r->fallback_allowed = rr.fallback_allowed;
        r->route = rr.route_block.route;
        // fill_full_start takes its handoff words from here, while the graphics receipt works out
        // its own. Change this test and the one in derive_route_words together.
        if (rr.fallback_suppressed && rr.v2_runtime) {
            r->handoff_track02 = r->route == 2;
            r->handoff_save_resume = r->route == 4;
            r->handoff_any = r->handoff_track02 || r->handoff_save_resume;
        }
        r->route_block = rr.route_block;
        r->hud_seeded = rr.hud_seeded;
        r->label = rr.label;
        r->message = rr.message;
    }
    if (veskar_v1_boot_startup_state_receipt_from_view_model(m, &r->state) == 1) {
        r->state_built = 1;
        state_route_flags(r->state, m->runtime_route, &r->state_route, &r->complete_bitmap_routes,
                          &r->no_fallback_route);
    }
    // A looser test than media_ready: the host can use media that has only its roster or its
    // marker. With ready 0 and roster_status 1 this gives 1, while render_route.media_ready stays
    // 0. host_fallback is always its opposite.
    r->media_ready_for_host =
        m->media_present && (m->media.ready || m->media.roster_status == 1 || m->media.marker_status == 1)
            ? 1
            : 0;
    r->host_fallback = r->media_ready_for_host ? 0 : 1;
    return 1;
}

int veskar_v1_boot_startup_host_view_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, VeskarV1BootStartupHostViewReceipt *receipt) {
    // The receipt is cleared before the copy, so it must not be the host_view inside full itself.
    if (!receipt) return 0;
    veskar_v1_boot_startup_host_view_receipt_init(receipt);
    if (!full || !full->host_view_built) return 0;
    *receipt = full->host_view;
    return 1;
}

// ------------------------------------------------------------ graphics

int veskar_v1_boot_startup_media_has_required_atlas_routes(const VeskarV1StartupMediaReceipt *m,
                                                           uint32_t bits) {
    // All or nothing: each requested route must pass every test below. An empty request fails, so
    // a plan without route bits never counts as having its atlas.
    if (!m || bits == 0) return 0;
    const VeskarV1Track02BitmapAtlas &a = m->atlas;
    if (!m->ready || m->sample_status != 1 || !m->atlas_built) return 0;
    if (!a.route_count || !m->atlas_pixels || !m->atlas_hash) return 0;
    // Gathers the kinds really listed in the atlas, because the masks stored in the receipt are
    // only summaries. Every requested bit must be in the sample mask, the atlas mask and this one.
    // Bits 5 against an own mask of 1 leave 4, so the request is refused.
    uint32_t own = 0;
    for (int i = 0; i < atlas_routes(a); ++i) own |= (uint32_t)a.routes[i].kind;
    if ((bits & ~m->sample_kind_mask) || (bits & ~m->atlas_kind_mask) || (bits & ~own)) return 0;
    // Each requested route also needs a non-empty atlas entry, at least 8 tiles and a width of at
    // least 64. Routes that were not requested may be missing or too small.
    for (int i = 0; i < 4; ++i) {
        if (!(bits & kBits[i])) continue;
        if (!usable_route(a, kBits[i])) return 0;
        if (m->route_tiles[i] < 8 || m->route_widths[i] < 64) return 0;
    }
    // The accepted variants are those media_group knows, so a new variant has to be added in both
    // places. The group's mask must then cover the request as well.
    if (m->variant < 1 || m->variant > 5) return 0;
    const VeskarV1StartupRouteGroup *group = media_group(*m);
    return group && (bits & ~group->mask) == 0 ? 1 : 0;
}

// Collects the planned route bits that the media has samples for. It adds to what g already holds
// and clears nothing, so g must start from its init function. Without media it marks nothing.
void veskar_v1_boot_startup_mark_bitmap_routes(const VeskarV1BootStartupViewModel *model,
                                               const VeskarV1StartupRenderPlan *plan,
                                               VeskarV1BootStartupGraphicsRouteReceipt *g) {
    if (!model || !plan || !g || !model->media_present) return;
    const uint32_t samples = model->media.sample_kind_mask;
    const auto mark = [&](uint32_t bit) {
        if (!(bit & samples)) return;
        // Shapes and the route mask often name the same route, so the count rises only for a new
        // bit. Two emblem shapes plus the emblem bit in the mask give a marked_count of 1.
        if (!((uint32_t)g->marked_bits & bit)) {
            g->marked_bits |= (int32_t)bit;
            ++g->marked_count;
        }
        g->marks[bit_index(bit)] = 1;
    };
    const int n = plan->shape_count < kCommands ? plan->shape_count : kCommands;
    for (int i = 0; i < n; ++i)
        if (route_kind(plan->shapes[i].kind)) mark(kBits[plan->shapes[i].kind - VESKAR_SHAPE_EMBLEM]);
    // The route mask can name routes that no shape within the clamp uses, so its bits are marked
    // as well. A plan can therefore be covered without holding a single route shape, and the
    // executor then finds nothing to draw.
    for (uint32_t bit : kBits)
        if (plan->route_mask & bit) mark(bit);
}

int veskar_v1_boot_startup_execute_atlas_graphics_plan(const VeskarV1StartupRenderPlan *plan,
                                                       const VeskarV1StartupMediaReceipt *m,
                                                       const VeskarV1StartupGraphicsOps *ops,
                                                       VeskarV1BootStartupGraphicsRouteReceipt *g) {
    // Draws the plan's route shapes from the atlas and adds to g's totals. It returns 1 once at
    // least one shape had a usable route. Null ops are accepted: the totals are still kept and
    // nothing is plotted.
    if (!plan || !m || !g || !m->atlas_built || !m->atlas.route_count || plan->shape_count <= 0)
        return 0;
    int found = 0;
    const int n = plan->shape_count < kCommands ? plan->shape_count : kCommands;
    for (int i = 0; i < n; ++i) {
        const VeskarV1StartupShape &c = plan->shapes[i];
        if (!route_kind(c.kind)) continue;
        const uint32_t bit = kBits[c.kind - VESKAR_SHAPE_EMBLEM];
        // A shape whose route is missing or empty is skipped without stopping the rest, so a
        // result of 1 does not mean that every shape was drawn.
        const VeskarV1Track02AtlasRoute *route = usable_route(m->atlas, bit);
        if (!route) continue;
        // These clamps bound the source indexes: columns stay below 256 and rows below 8, whatever
        // size the route claims.
        const uint32_t rw = route->width > 256 ? 256 : route->width;
        const uint32_t rh = route->height > 8 ? 8 : route->height;
        // The size test also keeps zero out of the divisions below. A shape without area plots
        // nothing but is still counted further down.
        if (ops && ops->plot && c.width > 0 && c.height > 0) {
            for (int j = 0; j < c.height; ++j) {
                // Scales by picking the nearest lower source row and column. With rh 8 and a shape
                // 16 high, j 15 reads row 15 * 8 / 16 = 7, so each source row appears twice. Only
                // the low four bits reach plot, and zero pixels are plotted too.
                const uint8_t *row = route->rows[(uint32_t)j * rh / (uint32_t)c.height];
                for (int k = 0; k < c.width; ++k)
                    ops->plot(ops->user, c.x + k, c.y + j,
                              row[(uint32_t)k * rw / (uint32_t)c.width] & 0x0F);
            }
        }
        // A command recorded earlier is kept. On the way through derive_route_words it is already
        // set, so this matters for a caller that comes here directly.
        if (!g->first_recorded) {
            g->first_recorded = 1;
            g->first_command = c;
        }
        g->executed_bits |= (int32_t)bit;
        // Counts shapes, not routes: two shapes with the same route add 2 here but set only one
        // bit in executed_bits. pixel_total likewise adds the route's stored nonzero count, not
        // the number of plotted pixels.
        ++g->executed_count;
        g->pixel_total += (int64_t)route->nonzero;
        // The bit is mixed in so that routes with equal hashes still differ. XOR makes the result
        // independent of shape order, and two shapes with the same route cancel each other out.
        g->route_hash ^= route->hash + bit * 2654435761u;
        found = 1;
    }
    return found;
}

int veskar_v1_boot_startup_execute_graphics_plan_from_view_model_with_route_receipt(
    const VeskarV1BootStartupViewModel *m, const VeskarV1StartupGraphicsOps *ops,
    VeskarV1BootStartupGraphicsRouteReceipt *g) {
    // Decides whether this engine draws, in a fixed order: block, handoff to V2, missing plan,
    // then atlas. It returns 1 only when the atlas executor drew; otherwise the receipt's words
    // and message give the reason. Null ops fail here, unlike in the atlas executor.
    if (!g) return 0;
    veskar_v1_boot_startup_graphics_route_receipt_init(g);
    if (!m || !ops) return 0;
    g->executed = 1;
    g->media_ready = media_ready(*m) ? 1 : 0;
    // The render route must be in place before derive_route_words, which reads it for nearly all
    // of its decisions.
    if (veskar_v1_boot_startup_render_route_receipt_from_view_model(m, &g->render_route) == 1) {
        g->render_route_built = 1;
        derive_route_words(*m, g);
    }
    const VeskarV1BootStartupRuntimeRoute &b = m->runtime_route;
    g->label = kStartup;
    // An explicit block or route 3 stops drawing before any handoff is considered.
    // graphics_blocked follows the suppression word, so route 3 with incomplete media and no block
    // gives blocked 1 but graphics_blocked 0.
    if (b.fallback_blocked || b.route == 3) {
        g->blocked = 1;
        g->graphics_blocked = g->fallback_suppressed;
        g->message = "TRACK02 GRAPHICS BLOCKED";
        return 0;
    }
    // Here the V2 runtime owns the picture, so nothing is drawn and the result is 0. That is not a
    // failure: fill_full_start still reports graphics_ready, because the host view has handoff_any
    // set.
    if (g->v2_runtime && g->fallback_suppressed && (b.route == 2 || b.route == 4)) {
        g->blocked = g->graphics_blocked = 1;
        g->message = b.route == 2 ? "TRACK02 RUNTIME GRAPHICS HANDOFF"
                                  : "SAVE RESUME RUNTIME GRAPHICS HANDOFF";
        return 0;
    }
    // Without a plan there is nothing to draw or refuse, so blocked stays 0 and the message
    // remains the render route's.
    if (!g->plan_present) return 0;
    // atlas_routes_ok implies that media is present, which is what makes passing m->media on
    // valid.
    if (g->atlas_routes_ok && g->plan_covered) {
        const int ran = veskar_v1_boot_startup_execute_atlas_graphics_plan(&m->plan, &m->media, ops, g);
        g->executor_ran = g->atlas_executed = ran;
        if (ran) {
            g->atlas_drawn = g->first_recorded;
            g->fallback_executed = !g->first_recorded && g->fallback_allowed ? 1 : 0;
            g->message = "TRACK02 ATLAS GRAPHICS EXECUTED";
            return 1;
        }
        // Reached when the atlas covers the plan but no shape gave a drawable route, for example a
        // plan with route bits and a shape_count of 0.
        g->atlas_drawn = g->fallback_executed = 0;
        g->blocked = 1;
        g->message = "GRAPHICS EXECUTOR BLOCKED";
        return 0;
    }
    // The plan needs an atlas that the media cannot supply. The fallback is withdrawn even if the
    // render route allowed it, so the receipt can hold fallback_needed 1 and fallback_allowed 0,
    // while render_route keeps its own value.
    g->blocked = g->graphics_blocked = 1;
    g->fallback_allowed = 0;
    g->message = g->media_ready ? "TRACK02 ATLAS ROUTE MISSING" : "NO VERIFIED TRACK02 GRAPHICS";
    return 0;
}

int veskar_v1_boot_startup_execute_graphics_plan_from_view_model(
    const VeskarV1BootStartupViewModel *model, const VeskarV1StartupGraphicsOps *ops) {
    // The executor needs a receipt to work in, so one is made here and dropped; the caller learns
    // only whether something was drawn.
    auto g = std::make_unique<VeskarV1BootStartupGraphicsRouteReceipt>();
    return veskar_v1_boot_startup_execute_graphics_plan_from_view_model_with_route_receipt(model, ops,
                                                                                          g.get());
}

int veskar_v1_boot_startup_execute_graphics_plan_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, VeskarV1BootStartupGraphicsRouteReceipt *receipt) {
    // Initialised here as well as in the executor, since a failed model build returns before the
    // executor is reached.
    if (!receipt) return 0;
    veskar_v1_boot_startup_graphics_route_receipt_init(receipt);
    auto m = std::make_unique<VeskarV1BootStartupViewModel>();
    if (!veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(snapshot, media, m.get()))
        return 0;
    return veskar_v1_boot_startup_execute_graphics_plan_from_view_model_with_route_receipt(m.get(), ops,
                                                                                          receipt);
}

int veskar_v1_boot_startup_execute_graphics_plan(const VeskarV1StartupRenderPlan *plan,
                                                 const VeskarV1StartupGraphicsOps *ops) {
    // Works on a bare plan, with none of the media, block or handoff tests above and no receipt.
    return veskar_v1_startup_execute_graphics_plan(plan, ops);
}

// ------------------------------------------------------------ full start

namespace {

// The receipt's own copy of the view model is the one everything reads.
int fill_full_start(const VeskarV1StartupGraphicsOps *ops, VeskarV1BootStartupFullStartReceipt *r) {
    // Expects a receipt fresh from its init function with only the model filled in. Flags are set
    // here but mostly not cleared, so running it on a used receipt would mix old and new words.
    const VeskarV1BootStartupViewModel *m = &r->model;
    r->valid = 1;
    r->model_present = 1;
    r->past_title = m->phase != VESKAR_STARTUP_TITLE ? 1 : 0;
    r->soul_room_or_ready =
        m->phase == VESKAR_STARTUP_SOUL_ROOM || m->phase == VESKAR_STARTUP_READY ? 1 : 0;
    r->ready_phase = m->phase == VESKAR_STARTUP_READY ? 1 : 0;
    r->current_level = m->current_level;
    r->party_size = m->party_size;

    // The host view comes before the graphics because the final ready word and message need its
    // handoff flags, whatever the graphics part returns.
    if (veskar_v1_boot_startup_host_view_receipt_from_view_model(m, &r->host_view) == 1) {
        const VeskarV1BootStartupHostViewReceipt &h = r->host_view;
        r->host_view_built = 1;
        r->media_ready = h.render_route.media_ready;
        r->resume_present = h.render_route.resume_present;
        r->v2_resume = h.v2_resume;
        r->v2_runtime = h.v2_runtime;
        r->route_active = h.route_active;
        // These two are provisional; the graphics receipt's values replace them below when it is
        // present.
        r->words.fallback_suppressed = h.fallback_suppressed;
        r->words.fallback_allowed = h.fallback_allowed;
        r->handoff_any = h.handoff_any;
        r->handoff_track02 = h.handoff_track02;
        r->handoff_save_resume = h.handoff_save_resume;
        r->route_block = h.route_block;
        r->hud_seeded = h.hud_seeded;
        r->words.host_fallback = h.host_fallback;
        // Needs both the ready phase and a live V2 runtime, so with the default seed, which
        // answers V1 skipped, it stays 0.
        r->forcefield_runtime_route = r->ready_phase && h.render_route.v2_runtime ? 1 : 0;
    }

    int drawn = 0;
    VeskarV1BootStartupGraphicsRouteReceipt &g = r->graphics;
    // Without drawing operations the executor would refuse to run, so its receipt words are
    // derived directly. blocked and executor_ran stay 0 in this case, and with them
    // graphics_acted.
    if (!ops) {
        g.executed = 1;
        g.media_ready = media_ready(*m) ? 1 : 0;
        if (veskar_v1_boot_startup_render_route_receipt_from_view_model(m, &g.render_route) == 1) {
            g.render_route_built = 1;
            derive_route_words(*m, &g);
            r->graphics_present = 1;
        }
    } else {
        drawn = veskar_v1_boot_startup_execute_graphics_plan_from_view_model_with_route_receipt(m, ops, &g);
        // The executor returns 0 for blocks and handoffs too, yet its receipt is then still worth
        // showing. A built render route is therefore enough for graphics_present.
        r->graphics_present = drawn || g.render_route_built ? 1 : 0;
    }
    if (r->graphics_present) {
        words_from_graphics(g, &r->words);
        r->words.graphics_present = 1;
        // A refusal counts as acting: either the executor drew or it blocked.
        r->words.graphics_acted = g.executor_ran || g.blocked ? 1 : 0;
        // The graphics values win over the host view's because the executor may have withdrawn the
        // fallback. The host view can still say allowed 1 where this becomes 0.
        r->words.fallback_suppressed = g.fallback_suppressed;
        r->words.fallback_allowed = g.fallback_allowed;
    }
    // Ready means that someone provides the picture: this engine drew it, V2 takes it over, or the
    // forcefield runtime route is open. Without drawing operations only the last two can hold.
    r->graphics_ready = drawn || r->host_view.handoff_any || r->forcefield_runtime_route ? 1 : 0;
    r->words.graphics_ready = r->graphics_ready;
    r->label = kStartup;
    // The narrowest case is tested first, since a forcefield handoff also sets graphics_ready and
    // would otherwise get the general text.
    if (r->forcefield_runtime_route && r->host_view.handoff_any)
        r->message = "FORCEFIELD RUNTIME HANDOFF";
    else if (r->graphics_ready)
        r->message = "FULL START GRAPHICS READY";
    else if (r->host_view_built)
        r->message = "FULL START MENU READY";
    return r->graphics_present || r->host_view_built ? 1 : 0;
}

}  // namespace

int veskar_v1_boot_startup_full_start_receipt_from_view_model(const VeskarV1BootStartupViewModel *m,
                                                              const VeskarV1StartupGraphicsOps *ops,
                                                              VeskarV1BootStartupFullStartReceipt *r) {
    // The receipt's own copy cannot be its source: clearing would erase it.
    if (!r || m == &r->model) return 0;
    // The clear comes first so that no word from an earlier use survives. A null model therefore
    // leaves a default receipt, while the refusal above leaves the receipt untouched.
    veskar_v1_boot_startup_full_start_receipt_init(r);
    if (!m) return 0;
    r->model = *m;
    return fill_full_start(ops, r);
}

int veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, VeskarV1BootStartupFullStartReceipt *receipt) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_full_start_receipt_init(receipt);
    // Built straight into the receipt's own copy: nothing large is allocated
    // or put on the stack.
    if (!veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(snapshot, media,
                                                                            &receipt->model)) {
        // A failed build may have left part of a model behind, so the receipt is cleared again
        // before it is handed back.
        veskar_v1_boot_startup_full_start_receipt_init(receipt);
        return 0;
    }
    return fill_full_start(ops, receipt);
}

namespace {

// Gives the host a complete action receipt with a status and a text to show, so it need not treat
// a missing full start specially. The 0 it returns is passed on as the caller's result.
int full_start_missing(VeskarV1StartupActionReceipt *r) {
    veskar_v1_startup_action_host_receipt_init(r);
    r->result = VESKAR_STARTUP_NULL;
    r->host.status = 1;
    r->host.label = kStartup;
    r->host.message = "FULL START RECEIPT MISSING";
    return 0;
}

}  // namespace

int veskar_v1_boot_startup_execute_input_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, int input, VeskarV1StartupActionReceipt *receipt) {
    if (!receipt) return 0;
    // Only model_present decides here. The action is worked out from the stored model, so a full
    // start whose graphics were blocked still takes input.
    if (!full || !full->model_present) return full_start_missing(receipt);
    return veskar_v1_boot_startup_execute_input_from_view_model_with_host_receipt(&full->model, input,
                                                                                 receipt);
}

int veskar_v1_boot_startup_execute_pointer_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, int x, int y,
    VeskarV1StartupActionReceipt *receipt) {
    if (!receipt) return 0;
    // The same gate as for input; x and y are passed on unchanged.
    if (!full || !full->model_present) return full_start_missing(receipt);
    return veskar_v1_boot_startup_execute_pointer_from_view_model_with_host_receipt(&full->model, x, y,
                                                                                   receipt);
}

int veskar_v1_boot_startup_layout_build_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, VeskarV1StartupRow *rows, int capacity) {
    if (!full || !full->model_present) {
        // All rows are zeroed so that a caller who ignores the result shows nothing stale. The
        // capacity test must come before the cast, because a negative count would become a huge
        // size.
        if (rows && capacity > 0) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
        return 0;
    }
    return veskar_v1_boot_startup_layout_build_from_view_model(&full->model, rows, capacity);
}

int veskar_v1_boot_startup_render_rows_from_full_start_receipt(
    const VeskarV1BootStartupFullStartReceipt *full, VeskarV1StartupTextRow *rows, int capacity) {
    if (!full || !full->model_present) {
        // Clears the text rows for the same reason as the layout rows above, under the same guard.
        if (rows && capacity > 0) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
        return 0;
    }
    return veskar_v1_boot_startup_render_rows_from_view_model(&full->model, rows, capacity);
}

int veskar_v1_boot_startup_full_start_receipt_from_runtime_state_with_media_receipt(
    VeskarV1BootStartupFullStartReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length) {
    // The null at the end means no route override, so the snapshot keeps the runtime route it was
    // built with.
    return veskar_v1_boot_startup_full_start_receipt_from_runtime_route_with_media_receipt(
        receipt, media, ops, phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length, nullptr);
}

int veskar_v1_boot_startup_full_start_receipt_from_runtime_route_with_media_receipt(
    VeskarV1BootStartupFullStartReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    const VeskarV1StartupGraphicsOps *ops, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    const VeskarV1BootStartupRuntimeRoute *route) {
    VeskarV1BootStartupSnapshot s = veskar_v1_boot_startup_snapshot_from_runtime_state(
        phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length);
    // The override goes in before the view model is built, since every later route decision reads
    // the model's copy. The receipt needs no test here because the next call makes it.
    if (route) s.runtime_route = *route;
    return veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(&s, media, ops,
                                                                                    receipt);
}

int veskar_v1_boot_startup_host_view_from_runtime_state_with_media_receipt(
    VeskarV1BootStartupHostViewReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_host_view_receipt_init(receipt);
    // Builds a whole full start with null ops, so nothing is drawn, and keeps only its host view.
    // The large receipt is held on the heap and freed on return.
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    if (!veskar_v1_boot_startup_full_start_receipt_from_runtime_state_with_media_receipt(
            full.get(), media, nullptr, phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length))
        return 0;
    return veskar_v1_boot_startup_host_view_from_full_start_receipt(full.get(), receipt);
}

int veskar_v1_boot_startup_state_receipt_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    VeskarV1StartupStateReceipt *state) {
    if (!state) return 0;
    // Set to its defaults before the model is built, so a failure leaves an empty state and not
    // the caller's old one.
    veskar_v1_startup_state_receipt_init(state);
    auto m = std::make_unique<VeskarV1BootStartupViewModel>();
    if (!veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(snapshot, media, m.get()))
        return 0;
    return veskar_v1_boot_startup_state_receipt_from_view_model(m.get(), state);
}

int veskar_v1_boot_startup_host_view_receipt_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    VeskarV1BootStartupHostViewReceipt *receipt) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_host_view_receipt_init(receipt);
    // Goes from model to host view directly, without the full start that the runtime state variant
    // builds.
    auto m = std::make_unique<VeskarV1BootStartupViewModel>();
    if (!veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(snapshot, media, m.get()))
        return 0;
    return veskar_v1_boot_startup_host_view_receipt_from_view_model(m.get(), receipt);
}

int veskar_v1_boot_startup_execute_input_from_runtime_state_with_media_receipt(
    VeskarV1StartupActionReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length, int menu_code) {
    if (!receipt) return 0;
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    // Null ops keep input handling from drawing. When the build fails, model_present is cleared so
    // that the call below answers with the missing-receipt reply and never acts on an incomplete
    // model.
    if (!veskar_v1_boot_startup_full_start_receipt_from_runtime_state_with_media_receipt(
            full.get(), media, nullptr, phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length))
        full->model_present = 0;
    // The menu code is translated into a start-up input first, because the full start function
    // takes only the latter.
    return veskar_v1_boot_startup_execute_input_from_full_start_receipt(
        full.get(), veskar_v1_startup_input_from_glimmerak_menu_code(menu_code), receipt);
}

int veskar_v1_boot_startup_execute_pointer_from_runtime_state_with_media_receipt(
    VeskarV1StartupActionReceipt *receipt, const VeskarV1StartupMediaReceipt *media,
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length, int x, int y) {
    if (!receipt) return 0;
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    // Handles a failed build as the input variant does: the pointer call below then fills in the
    // missing-receipt reply, so the caller's receipt is written on this path too.
    if (!veskar_v1_boot_startup_full_start_receipt_from_runtime_state_with_media_receipt(
            full.get(), media, nullptr, phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length))
        full->model_present = 0;
    return veskar_v1_boot_startup_execute_pointer_from_full_start_receipt(full.get(), x, y, receipt);
}
