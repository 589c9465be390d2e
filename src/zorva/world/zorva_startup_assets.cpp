/*
 * Reports how complete the startup assets are and hands out copies of the receipts that
 * ZorvaEngine keeps for them. Most of the code concerns MENU.BPK: its source, decode and plan
 * state feed a renderer handoff receipt, the handoff feeds a palette capture target, and a trace
 * that matches the target can record an admission which the handoff then reads back. A second path
 * binds one upload row to a caller's identity number and later tests whether that row is still in
 * the plan. Only the row binding and the trace admission take a mutable engine. Success is 0 in
 * some functions and 1 in others, so check each one before testing its result.
 */
#include "zorva/world/zorva_startup_assets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "zorva/tools/zorva_capture_file.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/world/zorva_file_access.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"

namespace {

// An expected count of zero means not ready; without that test, 0 loaded of 0 expected would pass.
// A single fallback also spoils the result, so 5 loaded of 5 with 1 fallback is not ready.
bool counters_ready(uint32_t loaded, uint32_t expected, uint32_t fallback) {
    return expected > 0 && fallback == 0 && loaded == expected;
}

// The fields that name one upload row, packed in a fixed order so a bound
// row can be found again in the plan.
void pack_row_id(uint8_t out[ZORVA_MENU_BPK_ROW_ID_BYTES], uint32_t entry, uint32_t kind,
                 uint32_t klass, uint32_t surface_bytes, uint32_t data_start, uint32_t data_size,
                 uint64_t digest, uint32_t stream_offset, uint32_t stream_bytes,
                 uint32_t payload_start, uint32_t payload_bytes) {
    // The id fills 48 bytes: six words at 0 to 23, the digest at 24 to 31 with its low half first,
    // and four words at 32 to 47. Explicit little-endian writes keep struct padding and host byte
    // order out of the later memcmp.
    const uint32_t words[6] = {entry, kind, klass, surface_bytes, data_start, data_size};
    for (int i = 0; i < 6; ++i) gk_put_le32(out + 4 * i, words[i]);
    gk_put_le32(out + 24, (uint32_t)digest);
    gk_put_le32(out + 28, (uint32_t)(digest >> 32));
    const uint32_t tail[4] = {stream_offset, stream_bytes, payload_start, payload_bytes};
    for (int i = 0; i < 4; ++i) gk_put_le32(out + 32 + 4 * i, tail[i]);
}

// Both the binding and the later check build their ids here, so the bytes can be compared
// directly.
void row_id_of(const ZorvaBpkUploadRow &r, uint8_t out[ZORVA_MENU_BPK_ROW_ID_BYTES]) {
    pack_row_id(out, r.entry_index, r.kind, r.surface_class, r.surface_bytes, r.data_start,
                r.data_size, r.data_digest, r.stream_offset, r.stream_bytes, r.payload_start,
                r.payload_bytes);
}

// Compares the same eleven fields that pack_row_id packs. A field added to one must be added to
// the other, or a row could match when bound and differ when checked.
bool row_matches(const ZorvaBpkUploadRow &r, const ZorvaMenuBpkNoDrawRow &row) {
    return r.entry_index == row.entry_index && r.kind == row.kind &&
           r.surface_class == row.surface_class && r.surface_bytes == row.surface_bytes &&
           r.data_start == row.data_start && r.data_size == row.data_size &&
           r.data_digest == row.data_digest && r.stream_offset == row.stream_offset &&
           r.stream_bytes == row.stream_bytes && r.payload_start == row.payload_start &&
           r.payload_bytes == row.payload_bytes;
}

// Expects exactly what the recording branch of zorva_v1_engine_admit_menu_bpk_palt_trace leaves
// behind: status 5, the flags set, and final_words still zero from the reset.
bool palt_admission_recorded(const ZorvaEngine *e) {
    const ZorvaMenuBpkPaltAdmission &a = e->palt_admission;
    return e->palt_admission_recorded && a.status == 5 && a.flags[0] && a.flags[1] && a.flags[2] &&
           a.flags[3] && a.final_words[0] == 0 && a.final_words[1] == 0;
}

// The plan and its palette receipt must both say the palette is there, with a nonzero offset and
// size. Any nonzero reserved byte makes the trailer count as not reported.
bool palt_reported(const ZorvaBpkUploadPlan &plan) {
    const ZorvaBpkPaltReceipt &p = plan.palette;
    static const uint8_t zero[sizeof p.reserved] = {};
    return plan.palette_present && p.present && p.trailer_offset && p.trailer_size &&
           std::memcmp(p.reserved, zero, sizeof zero) == 0;
}

}  // namespace

// The six counter getters give 0 for a null engine, which the readiness functions also treat as
// not ready.
uint32_t zorva_v1_startup_surfaces_loaded_count(const ZorvaEngine *e) {
    return e ? e->startup.surfaces_loaded : 0;
}
uint32_t zorva_v1_startup_surfaces_expected_count(const ZorvaEngine *e) {
    return e ? e->startup.surfaces_expected : 0;
}
uint32_t zorva_v1_startup_surfaces_fallback_count(const ZorvaEngine *e) {
    return e ? e->startup.surfaces_fallback : 0;
}
uint32_t zorva_v1_startup_faces_loaded_count(const ZorvaEngine *e) {
    return e ? e->startup.faces_loaded : 0;
}
uint32_t zorva_v1_startup_faces_expected_count(const ZorvaEngine *e) {
    return e ? e->startup.faces_expected : 0;
}
uint32_t zorva_v1_startup_faces_fallback_count(const ZorvaEngine *e) {
    return e ? e->startup.faces_fallback : 0;
}

int zorva_v1_startup_surfaces_ready(const ZorvaEngine *e) {
    return e && counters_ready(e->startup.surfaces_loaded, e->startup.surfaces_expected,
                               e->startup.surfaces_fallback);
}

int zorva_v1_startup_faces_ready(const ZorvaEngine *e) {
    return e && counters_ready(e->startup.faces_loaded, e->startup.faces_expected,
                               e->startup.faces_fallback);
}

// The counters only say how many faces loaded, so each champion's slot is checked as well. A
// roster of 3 looks at face slots 0, 1 and 2, and one bad slot fails the whole roster.
int zorva_v1_startup_champion_face_bindings_ready(const ZorvaEngine *e) {
    if (!e || e->data_source_kind == ZORVA_SOURCE_NONE || e->champion_pool.roster_count < 1 ||
        !zorva_v1_startup_faces_ready(e))
        return 0;
    // The roster holds no face number of its own: champion i wears face i.
    for (int32_t i = 0; i < e->champion_pool.roster_count; ++i) {
        // A roster longer than the face slots is refused before the index can run into slots
        // beyond the faces.
        if (i >= (int32_t)ZORVA_UI_FACES) return 0;
        const ZorvaUiSurface &s = e->ui.slots[ZORVA_UI_SLOT_FACE0 + i];
        // A face needs pixels, the exact square size and its loaded palette; pixels alone are not
        // enough to draw it.
        if (!s.pixels || s.width != ZORVA_UI_FACE_SIDE || s.height != ZORVA_UI_FACE_SIDE ||
            !s.palette_a_loaded)
            return 0;
    }
    return 1;
}

int zorva_v1_champion_panel_geometry_ready(const ZorvaEngine *e) {
    return e && e->panel_ready && e->panel_tk_bin.verified;
}

// Returns 0 on success and -1 on failure, unlike zorva_v1_hud_geometry, which returns 1 and 0.
int zorva_v1_champion_panel_geometry(const ZorvaEngine *e, ZorvaPanelRect *a, ZorvaPanelRect *b,
                                     ZorvaPanelRect *c) {
    if (!zorva_v1_champion_panel_geometry_ready(e) || !a || !b || !c) return -1;
    // The sizes come from the engine's arrays, so each pointer must lead to room for a whole panel
    // array and not just one rectangle.
    std::memcpy(a, e->panel_a, sizeof e->panel_a);
    std::memcpy(b, e->panel_b, sizeof e->panel_b);
    std::memcpy(c, e->panel_c, sizeof e->panel_c);
    return 0;
}

// Demanding the full counts lets the functions below copy or scan the whole fixed arrays without
// looking at a count again.
int zorva_v1_hud_geometry_ready(const ZorvaEngine *e) {
    return e && e->hud_ready && e->hud_tk_bin.verified && e->hud_layout_count == ZORVA_HUD_LAYOUT &&
           e->hud_rect_count == ZORVA_HUD_RECTS;
}

// All four pointers are required. The counts are cleared before any check, so a caller that
// ignores the result still sees zero entries after a refusal.
int zorva_v1_hud_geometry(const ZorvaEngine *e, ZorvaHudLayoutEntry *layout, ZorvaHudRect *rects,
                          int *layout_count, int *rect_count) {
    if (layout_count) *layout_count = 0;
    if (rect_count) *rect_count = 0;
    if (!zorva_v1_hud_geometry_ready(e) || !layout || !rects || !layout_count || !rect_count)
        return 0;
    // Copies the engine's full arrays, so the caller's buffers must hold ZORVA_HUD_LAYOUT and
    // ZORVA_HUD_RECTS elements.
    std::memcpy(layout, e->hud_layout, sizeof e->hud_layout);
    std::memcpy(rects, e->hud_rects, sizeof e->hud_rects);
    *layout_count = ZORVA_HUD_LAYOUT;
    *rect_count = ZORVA_HUD_RECTS;
    return 1;
}

// Both outputs are optional. On a miss the index is -1 and the rectangle is all zero, so index 0
// can only mean a hit on the first rectangle.
int zorva_v1_hud_raw_hit_test(const ZorvaEngine *e, int x, int y, int *index, int16_t rect[4]) {
    if (index) *index = -1;
    if (rect) std::memset(rect, 0, 4 * sizeof *rect);
    // Points outside the signed 16-bit range are refused, the same width in which the rectangle is
    // reported.
    if (!zorva_v1_hud_geometry_ready(e) || x < INT16_MIN || x > INT16_MAX || y < INT16_MIN ||
        y > INT16_MAX)
        return 0;
    for (int i = 0; i < ZORVA_HUD_RECTS; ++i) {
        const ZorvaHudRect &r = e->hud_rects[i];
        // The right and bottom edges are exclusive: with x0 = 10 and x1 = 20, x hits from 10 to
        // 19. Rectangles that share an edge therefore never both claim a point.
        if (x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1) continue;
        // The first match in table order wins, so the order of hud_rects decides between
        // overlapping rectangles.
        if (index) *index = i;
        if (rect) {
            rect[0] = (int16_t)r.x0;
            rect[1] = (int16_t)r.y0;
            rect[2] = (int16_t)r.x1;
            rect[3] = (int16_t)r.y1;
        }
        return 1;
    }
    return 0;
}

int zorva_v1_menu_bpk_decode_receipt_ready(const ZorvaEngine *e) {
    return e && e->menu_bpk.source.verified && e->menu_bpk.decode_ready;
}

// A null engine gives an empty receipt and still returns 0, so the caller must read the verified
// field and not rely on the result.
int zorva_v1_menu_bpk_source_receipt(const ZorvaEngine *e, ZorvaSourceReceipt *out) {
    if (!out) return -1;
    *out = e ? e->menu_bpk.source : ZorvaSourceReceipt{};
    return 0;
}

// The output is cleared before the evidence flag is tested, so a -1 leaves zeros and not the
// caller's old data.
int zorva_v1_menu_bpk_prs3_execution_evidence_receipt(const ZorvaEngine *e,
                                                      ZorvaMenuBpkProgramEvidence *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!e || !e->menu_bpk.prs3_execution) return -1;
    *out = e->menu_bpk.evidence;
    return 0;
}

// Does not touch the output on failure, so the caller's earlier contents stay in place after a -1.
int zorva_v1_menu_bpk_decode_receipt(const ZorvaEngine *e, ZorvaBpkDecodeReceipt *out) {
    if (!out || !e || !e->menu_bpk.decode_ready) return -1;
    *out = e->menu_bpk.decode;
    return 0;
}

// Decodes one surface into the caller's buffer. Refusals made here give -2, while any other value
// comes from the archive decoder. Only decode route 5 is accepted, so the stored route 1 gets -2
// as well.
int zorva_v1_menu_bpk_decode_source_surface(const ZorvaEngine *e, uint32_t entry, uint8_t *pixels,
                                            size_t capacity, ZorvaBpkSurfaceInfo *descriptor,
                                            size_t *size) {
    if (size) *size = 0;
    if (descriptor) std::memset(descriptor, 0, sizeof *descriptor);
    if (!e || !pixels || capacity == 0 || !size || !e->menu_bpk.source.verified ||
        !e->menu_bpk.decode_ready || e->menu_bpk.decode.route != 5)
        return -2;
    uint32_t length = 0;
    uint8_t *bytes = zorva_v1_read_file(e, "MENU.BPK", &length);
    if (!bytes) return -2;
    // Only the bytes the receipts describe are decoded.
    int rc = -2;
    // The file is read anew on each call and may no longer be the one the receipts were made from.
    // A digest mismatch leaves rc at -2 and the decoder is not run.
    if (zorva_v1_fnv1a64(bytes, length) == e->menu_bpk.digest)
        rc = zorva_v1_bpk_archive_decode_surface(bytes, length, entry, pixels, capacity, descriptor,
                                                 size);
    // The file buffer belongs to this function and is released whether or not decoding ran.
    std::free(bytes);
    return rc;
}

int zorva_v1_menu_bpk_upload_plan_receipt(const ZorvaEngine *e, ZorvaBpkUploadPlan *out) {
    if (!out || !e || !e->menu_bpk.plan_ready) return -1;
    *out = e->menu_bpk.plan;
    return 0;
}

// Returns how many rows were copied, which can be fewer than the plan holds: 10 rows with a
// capacity of 4 give 4 and no error.
int zorva_v1_menu_bpk_upload_plan_rows(const ZorvaEngine *e, ZorvaBpkUploadRow *rows,
                                       int capacity) {
    if (!e || !rows || !e->menu_bpk.plan_ready || capacity <= 0) return -1;
    const int n = (int)e->menu_bpk.row_count < capacity ? (int)e->menu_bpk.row_count : capacity;
    for (int i = 0; i < n; ++i) rows[i] = e->menu_bpk.rows[i];
    return n;
}

// Binds the row a host has presented to an identity number. Every call with an engine drops the
// previous binding first, even when the new one is then refused. Identities must rise: once 7 is
// accepted, 7 and 5 are refused and 8 can pass.
int zorva_v1_engine_set_menu_bpk_no_draw_host_receipt(ZorvaEngine *e, uint64_t identity,
                                                      uint64_t digest,
                                                      const ZorvaMenuBpkNoDrawPresentation *p,
                                                      const ZorvaMenuBpkNoDrawRow *row) {
    if (!e) return 0;
    ZorvaMenuBpkGroup &g = e->menu_bpk;
    ZorvaMenuBpkNoDrawHost &h = g.host;
    // The last identity is carried across the reset. Without it the rising order would be lost and
    // an old number could be bound again.
    const uint64_t last = h.last_identity;
    h = ZorvaMenuBpkNoDrawHost{};
    h.last_identity = last;
    h.surface = -1;
    if (identity == 0 || digest == 0 || identity <= last || digest != g.digest || !p || !row ||
        !g.plan_ready)
        return 0;
    // A surface index of -1 is the unbound value set above, so a presentation carrying it can
    // never bind.
    if (p->surface_index == -1 || p->error || !p->ready || !p->size) return 0;
    // The row carries several values twice. The pairs must agree, and both copies of the ready,
    // fault and blocking fields are tested, so a half-filled row is refused.
    if (!row->present || !row->present_again || row->entry_index != row->entry_index_again ||
        row->surface_class != row->surface_class_again || row->stream_faults[0] ||
        row->stream_faults[1] || !row->ready || !row->ready_again || row->blocking[0] ||
        row->blocking[1])
        return 0;
    const ZorvaBpkUploadPlan &plan = g.plan;
    // The presentation must describe the plan's first stream in every field, which ties what was
    // shown to the current plan.
    if (p->surface_index != plan.first_stream_index ||
        p->data_start != plan.first_stream_data_start ||
        p->data_size != plan.first_stream_data_size ||
        p->data_digest != plan.first_stream_data_digest ||
        p->format_word != plan.first_stream_format_word ||
        p->declared_size != plan.first_stream_declared_size)
        return 0;
    // The row count is capped at the size of the fixed array, so the search stays inside it.
    const uint32_t rows = g.row_count < ZORVA_MENU_BPK_ROWS ? g.row_count : ZORVA_MENU_BPK_ROWS;
    const ZorvaBpkUploadRow *match = nullptr;
    for (uint32_t i = 0; i < rows && !match; ++i)
        if (row_matches(g.rows[i], *row)) match = &g.rows[i];
    if (!match) return 0;
    // The identity is used up only here, after every check. A refused call leaves last_identity
    // alone and the same number may be tried again.
    h.last_identity = identity;
    h.bound = 1;
    h.identity = identity;
    h.digest = digest;
    h.entry_index = row->entry_index;
    h.row_words[0] = row->ready;
    h.row_words[1] = row->compressed;
    h.surface = p->surface_index;
    // The id bytes are kept instead of an index or pointer, so the binding still means the same
    // row if the plan is rebuilt or reordered.
    row_id_of(*match, h.row_id);
    return 1;
}

// Looks for the bound row in the plan as it is now, by rebuilding each row's id. A binding lapses
// by itself once the plan is blocked, no longer ready or without that row.
int zorva_v1_engine_menu_bpk_no_draw_host_row_is_current(const ZorvaEngine *e) {
    if (!e) return 0;
    const ZorvaMenuBpkGroup &g = e->menu_bpk;
    if (!g.plan_ready || g.plan.blocked || g.row_count < 1 || g.row_count > ZORVA_MENU_BPK_ROWS)
        return 0;
    for (uint32_t i = 0; i < g.row_count; ++i) {
        const ZorvaBpkUploadRow &r = g.rows[i];
        uint8_t id[ZORVA_MENU_BPK_ROW_ID_BYTES];
        row_id_of(r, id);
        if (r.entry_index == g.host.entry_index && std::memcmp(id, g.host.row_id, sizeof id) == 0)
            return 1;
    }
    return 0;
}

int zorva_v1_engine_menu_bpk_no_draw_host_ready(const ZorvaEngine *e, uint64_t identity,
                                                uint64_t digest) {
    if (!e) return 0;
    const ZorvaMenuBpkNoDrawHost &h = e->menu_bpk.host;
    return h.bound && h.row_words[0] && !h.blocking[0] && !h.blocking[1] && !h.error &&
           identity != 0 && identity == h.identity && digest == e->menu_bpk.digest &&
           digest == h.digest && zorva_v1_engine_menu_bpk_no_draw_host_row_is_current(e);
}

// Fills the receipt in stages: source, palette, decode counts, then what is still required. A
// stage that stops the process returns 0 with the earlier fields filled; -1 means only a null
// argument. The trace requirement starts at 1, so early exits keep it.
int zorva_v1_menu_bpk_renderer_handoff_receipt(const ZorvaEngine *e,
                                               ZorvaV1MenuBpkRendererHandoffReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->trace_required = 1;
    if (!e) return -1;
    const ZorvaMenuBpkGroup &g = e->menu_bpk;
    out->decode_attempted = g.decode_attempted;
    out->source_verified = g.source.verified;
    // This flag covers source and decode only. The palette admission affects surfaces_ready
    // further down, so the two can differ.
    out->renderer_ready = g.source.verified && g.decode_ready;
    if (!g.source.verified) {
        // Every source is consulted, so only a file that is there but not
        // the known one counts as blocked; an absent one is missing.
        const bool seen = g.source.present != 0;
        // The numbers index the name tables below: status 6 reads blocked-source and prerequisite
        // 1 reads source-unverified.
        out->status = seen ? 6 : 0;
        out->prerequisite = seen ? 1 : 0;
        return 0;
    }
    // The palette is copied before the decode test, because a capture target can be built from it
    // even while decoding is not ready.
    if (g.plan_ready && palt_reported(g.plan)) {
        out->palt_present = 1;
        out->palt = g.plan.palette;
    }
    if (!g.decode_ready) {
        out->prerequisite = 2;
        return 0;
    }
    const ZorvaBpkDecodeReceipt &d = g.decode;
    const uint32_t route = d.route;
    out->decode_route = route;
    // Indexed by route: 1 gives status 1 (ready-stored), 5 gives 7 (ready-decoded), and 0 or
    // anything above 5 gives 5 (invalid).
    static const uint32_t k_status[6] = {5, 1, 2, 3, 4, 7};
    out->status = route <= 5 ? k_status[route] : 5;
    out->entries = d.entries;
    out->surfaces = d.surfaces;
    out->stored_complete = d.stored_complete;
    out->compressed_surfaces = d.compressed_surfaces;
    out->stored_short = d.stored_short;
    out->plans_valid = d.plans_valid;
    out->plans_failed = d.plans_failed;
    out->first_failure_index = d.first_failure_index;
    out->first_failure_payload_start = d.first_failure_payload_start;
    out->first_failure_payload_bytes = d.first_failure_payload_bytes;
    out->first_failure_pixels = d.first_failure_pixels;
    // This value is provisional: the last branch below takes it back when no admission is
    // recorded.
    out->surfaces_ready = route == 1 || route == 5;
    // Prerequisites by status 1 to 7.
    static const uint32_t k_traced[7] = {5, 4, 3, 2, 2, 2, 5};
    static const uint32_t k_admitted[7] = {6, 4, 3, 2, 2, 2, 6};
    const uint32_t s = out->status;
    // These routes have no complete picture, so they ask for a trace even if an admission is
    // recorded. Route 2 has status 2 and so gets prerequisite 4.
    if (route == 0 || (route >= 2 && route <= 4)) {
        out->trace_required = 1;
        out->prerequisite = s >= 1 && s <= 7 ? k_traced[s - 1] : 2;
    } else if (palt_admission_recorded(e)) {
        // The admission lifts the trace requirement and leaves surfaces_ready as the route set it.
        out->trace_required = 0;
        out->prerequisite = s >= 1 && s <= 7 ? k_admitted[s - 1] : 2;
    } else {
        // Without a recorded emulator trace the picture is not trusted.
        out->surfaces_ready = 0;
        out->trace_required = 1;
        out->prerequisite = s >= 1 && s <= 7 ? k_traced[s - 1] : 2;
    }
    return 0;
}

// The order must follow the status numbers made in the handoff receipt. Codes outside 0 to 7 give
// "unknown" and never null.
const char *zorva_v1_menu_bpk_renderer_handoff_status_name(int code) {
    static const char *const k_names[] = {"missing",           "ready-stored", "blocked-prs3",
                                          "blocked-truncated", "no-surfaces",  "invalid",
                                          "blocked-source",    "ready-decoded"};
    return code >= 0 && code <= 7 ? k_names[code] : "unknown";
}

// Ordered by the handoff's prerequisite numbers, 0 to 6, not by its status numbers.
const char *zorva_v1_menu_bpk_prs3_prerequisite_status_name(int code) {
    static const char *const k_names[] = {
        "archive-missing",  "source-unverified",          "archive-invalid",
        "frame-incomplete", "authentic-decoder-required", "saturn-presentation-required",
        "ready-stored"};
    return code >= 0 && code <= 6 ? k_names[code] : "unknown";
}

// Takes the same codes as the name function above, so a new prerequisite needs an entry in both
// tables.
const char *zorva_v1_menu_bpk_prs3_prerequisite_message(int code) {
    static const char *const k_messages[] = {
        "MENU.BPK NOT FOUND",           "MENU.BPK SOURCE NOT VERIFIED",
        "MENU.BPK ARCHIVE INVALID",     "MENU.BPK PRS3 FRAME INVALID",
        "MENU.BPK PRS3 TRACE REQUIRED", "SATURN PRESENTATION TRACE REQUIRED",
        "MENU.BPK STORED SURFACE ROUTE"};
    return code >= 0 && code <= 6 ? k_messages[code] : "MENU.BPK STATUS UNKNOWN";
}

// Describes the palette trailer that a trace has to prove. It needs a handoff that still requires
// a trace, so after an admission on route 1 or 5 it returns 0, and the admission function, which
// starts from this target, refuses further traces too.
int zorva_v1_engine_build_menu_bpk_palt_capture_target(const ZorvaEngine *e,
                                                       ZorvaMenuBpkPaltCaptureTarget *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // These words are set even when the build fails, so they do not show success; the valid field
    // and the result do.
    for (uint32_t &w : out->set_words) w = 1;
    if (!e) return 0;
    ZorvaV1MenuBpkRendererHandoffReceipt h;
    if (zorva_v1_menu_bpk_renderer_handoff_receipt(e, &h) != 0 || !h.trace_required ||
        !h.palt_present)
        return 0;
    const ZorvaSourceReceipt &src = e->menu_bpk.source;
    const ZorvaBpkPaltReceipt &p = h.palt;
    static const uint8_t zero[sizeof p.reserved] = {};
    // The handoff has already tested the trailer's place and reserved bytes. The colour count and
    // digest are new conditions here, since a zero in either would leave a trace nothing to match.
    if (!src.name[0] || !src.expected_md5[0] || !p.present || !p.trailer_offset ||
        !p.trailer_size || !p.colour_count || !p.colour_digest ||
        std::memcmp(p.reserved, zero, sizeof zero) != 0)
        return 0;
    std::snprintf(out->menu_bpk_name, sizeof out->menu_bpk_name, "%s", src.name);
    std::snprintf(out->menu_bpk_md5, sizeof out->menu_bpk_md5, "%s", src.expected_md5);
    out->trailer_offset = p.trailer_offset;
    out->trailer_size = p.trailer_size;
    out->colour_count = p.colour_count;
    out->palette_bytes = p.palette_bytes;
    out->palt_digest = p.colour_digest;
    out->valid = 1;
    return 1;
}

// Builds into a local target and copies it out only once the file is written, so a failure leaves
// the caller's structure unchanged.
int zorva_v1_engine_write_menu_bpk_palt_capture_target(const ZorvaEngine *e, const char *path,
                                                       ZorvaMenuBpkPaltCaptureTarget *out) {
    if (!path || !out) return 0;
    ZorvaMenuBpkPaltCaptureTarget t;
    if (!zorva_v1_engine_build_menu_bpk_palt_capture_target(e, &t) || !t.valid) return 0;
    for (uint32_t w : t.set_words)
        if (w != 1) return 0;
    if (t.zero_words[0] || t.zero_words[1]) return 0;
    char text[1024];
    // Numbers are written in hexadecimal without a prefix, so a trailer of 524 bytes reads 20c.
    // The admission function reads the same palt keys back as hexadecimal, so keys and base must
    // change together.
    const int n = std::snprintf(text, sizeof text,
                               "GLIMMERAK_ZORVA_MENU_BPK_PALT_CAPTURE_TARGET_V1\n"
                               "canonical_menu_bpk_name=%s\n"
                               "canonical_menu_bpk_md5=%s\n"
                               "palt_record_offset=%x\n"
                               "palt_record_bytes=%x\n"
                               "palt_entry_count=%x\n"
                               "palt_entry_bytes=%x\n"
                               "palt_entry_bytes_fnv1a64=%016llx\n"
                               "capture_kind=original_saturn_menu_palt_correlation\n"
                               "required_observations=palt_memory_read,palette_state,vdp1_command\n"
                               "palt_palette_relation_proven=0\n"
                               "decoder_promoted=0\n"
                               "no_draw_only=1\n",
                               t.menu_bpk_name, t.menu_bpk_md5, t.trailer_offset, t.trailer_size,
                               t.colour_count, t.palette_bytes, (unsigned long long)t.palt_digest);
    // snprintf returns the length it wanted, so a result of 1024 or more means the text was cut,
    // and a cut target is not written.
    if (n <= 0 || n >= (int)sizeof text ||
        !zorva_v1_capture_write_text(path, ZORVA_CAPTURE_TEMP_PLAIN, text, (size_t)n))
        return 0;
    *out = t;
    return 1;
}

// Compares the MENU.BPK palette with the one in WARNING.BIN, colour by colour. The counts are
// delivered even when the palettes do not correlate, so a return of 0 can still come with useful
// numbers.
int zorva_v1_engine_menu_bpk_palt_warning_palette_correlation(const ZorvaEngine *e,
                                                              ZorvaMenuBpkPaltCorrelation *out) {
    ZorvaMenuBpkPaltCorrelation c{};
    if (out) *out = c;
    if (!e || !out) return 0;
    ZorvaSourceReceipt menu{}, warning{};
    zorva_v1_named_asset_source_receipt(e, "MENU.BPK", &menu);
    zorva_v1_warning_bin_source_receipt(e, &warning);
    if (!menu.verified || !warning.verified) return 0;
    c.menu_bpk_verified = c.warning_verified = 1;
    uint32_t menu_size = 0, warning_size = 0;
    uint8_t *menu_bytes = zorva_v1_read_file(e, "MENU.BPK", &menu_size);
    uint8_t *warning_bytes = zorva_v1_read_file(e, "WARNING.BIN", &warning_size);
    ZorvaDgt2PpView view{};
    // The order of these tests matters: the trailer's bounds are proven before its colours are
    // read. The 12 bytes ahead of the colours and the 512 bytes of 256 two-byte colours must fit
    // in the file, and the 64-bit sum cannot wrap for a large offset.
    if (menu_bytes && warning_bytes &&
        zorva_v1_bpk_archive_inspect_palette_trailer(menu_bytes, menu_size, &c.palt) == 0 &&
        c.palt.present && c.palt.colour_count == 256 && c.palt.palette_bytes == 512 &&
        (uint64_t)c.palt.trailer_offset + 12 + 512 <= menu_size &&
        zorva_ui_res_dgt2_pp_view(warning_bytes, warning_size, 0, &view) == 0 &&
        view.colour_words) {
        c.warning_palette_present = 1;
        c.warning_palette_digest = zorva_ui_fnv1a64(view.colour_words, 512);
        const uint8_t *trailer = menu_bytes + c.palt.trailer_offset + 12;
        for (int i = 0; i < 256; ++i) {
            const uint16_t a = gk_be16(trailer + 2 * i);
            const uint16_t b = gk_be16(view.colour_words + 2 * i);
            const bool equal = a == b;
            // Compares without the top bit: 0x8001 and 0x0001 differ as whole words but are equal
            // here.
            const bool equal_low = (a & 0x7FFF) == (b & 0x7FFF);
            if (equal)
                ++c.equal;
            else
                ++c.different;
            if (equal_low) {
                ++c.equal_ignoring_bit15;
                if (!equal) ++c.equal_only_ignoring_bit15;
            } else {
                ++c.different_ignoring_bit15;
                ++c.different_ignoring_bit15_again;
            }
        }
        // Needs 224 equal and 32 different words out of 256. The pattern below splits those 32
        // into 31 that differ only in bit 15 and 1 that differs in its low bits, so 224 + 31 = 255
        // are equal without bit 15. The pattern is reported but does not affect the result.
        c.correlated = c.equal == 224 && c.different == 32;
        c.correlated_again = c.correlated;
        c.expected_pattern = c.equal_ignoring_bit15 == 255 && c.different_ignoring_bit15 == 1 &&
                             c.equal_only_ignoring_bit15 == 31 &&
                             c.different_ignoring_bit15_again == 1;
    }
    // free accepts null, so one exit serves even when only one of the files could be read.
    std::free(menu_bytes);
    std::free(warning_bytes);
    *out = c;
    return (int)c.correlated;
}

// Checks a trace and its captured memory against the current target. The status tells how far it
// got: 0 for bad arguments or no target, 1 for the header, 2 for the target fields, 3 for the
// digests, 4 for accepted and 5 for accepted and recorded.
int zorva_v1_engine_admit_menu_bpk_palt_trace(ZorvaEngine *e, const char *trace,
                                              size_t trace_length, const uint8_t *palt_memory,
                                              size_t palt_length, const uint8_t *palette_state,
                                              size_t palette_length, const uint8_t *vdp1_commands,
                                              size_t vdp1_length, const uint8_t *raw_trace,
                                              size_t raw_length, int record,
                                              ZorvaMenuBpkPaltAdmissionReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    ZorvaMenuBpkPaltCaptureTarget t;
    if (!e || !trace || !palt_memory || !palette_state || !vdp1_commands || !raw_trace ||
        !zorva_v1_engine_build_menu_bpk_palt_capture_target(e, &t) || !t.valid)
        return 0;
    // All lookups share this one buffer, so each comparison must come before the next get or hex
    // call overwrites it.
    char value[128];
    auto get = [&](const char *key) {
        return zorva_v1_slev_trace_value(trace, trace_length, key, value, sizeof value) == 1;
    };
    auto hex = [&](const char *key, uint64_t *v) {
        return get(key) && zorva_v1_slev_trace_hex_u64(value, v) == 1;
    };
    out->status = 1;
    if (!get("magic") || std::strcmp(value, "GLIMMERAK_ZORVA_MENU_BPK_PALT_TRACE_V1") != 0 ||
        !get("producer") || std::strcmp(value, "mednafen-debugger") != 0 || !get("trace_sha256") ||
        !zorva_v1_slev_trace_is_sha256(value))
        return 0;
    out->status = 2;
    uint64_t offset = 0, bytes = 0, count = 0, entry_bytes = 0, digest = 0;
    // These fields must repeat the target exactly, so a trace made for another MENU.BPK or another
    // trailer stops at status 2.
    if (!get("canonical_menu_bpk_md5") || std::strcmp(value, t.menu_bpk_md5) != 0 ||
        !hex("palt_record_offset", &offset) || offset != t.trailer_offset ||
        !hex("palt_record_bytes", &bytes) || bytes != t.trailer_size ||
        !hex("palt_entry_count", &count) || count != t.colour_count ||
        !hex("palt_entry_bytes", &entry_bytes) || entry_bytes != t.palette_bytes ||
        !hex("palt_entry_bytes_fnv1a64", &digest) || digest != t.palt_digest)
        return 0;
    out->status = 3;
    // The digests are computed from the buffers passed in, so the trace's own figures are compared
    // with real data and not taken as given.
    const uint64_t raw = zorva_v1_fnv1a64(raw_trace, raw_length);
    const uint64_t palt = zorva_v1_fnv1a64(palt_memory, palt_length);
    const uint64_t palette = zorva_v1_fnv1a64(palette_state, palette_length);
    const uint64_t vdp1 = zorva_v1_fnv1a64(vdp1_commands, vdp1_length);
    uint64_t v = 0;
    // The palette memory must match the target in digest and length as well as the trace, which
    // ties the capture to the archive. The other buffers are compared with the trace only.
    if (!hex("raw_trace_fnv1a64", &v) || v != raw || !hex("palt_memory_fnv1a64", &v) || v != palt ||
        palt != t.palt_digest || palt_length != t.palette_bytes ||
        !hex("palette_state_fnv1a64", &v) || v != palette || !hex("vdp1_command_fnv1a64", &v) ||
        v != vdp1)
        return 0;
    // Without the record flag this is a trial run: the receipt is filled and the engine stays
    // unchanged.
    out->status = record ? 5 : 4;
    for (uint32_t &f : out->flags) f = 1;
    out->palt_memory = {1, palt, palt_length};
    out->palette_state = {1, palette, palette_length};
    out->vdp1_commands = {1, vdp1, vdp1_length};
    if (record) {
        ZorvaMenuBpkPaltAdmission &a = e->palt_admission;
        // The reset clears whatever an earlier admission left, including final_words, which must
        // be zero for the admission to count.
        a = ZorvaMenuBpkPaltAdmission{};
        a.status = 5;
        for (uint32_t &f : a.flags) f = 1;
        a.palt_memory = out->palt_memory;
        a.palette_state = out->palette_state;
        a.vdp1_commands = out->vdp1_commands;
        a.raw_trace = {1, raw, raw_length};
        e->palt_admission_recorded = 1;
    }
    return 1;
}

// No loaded level or script machine is not an error: the result is 0 with level -1. A return of -1
// means a null output or a refusal by the script machine.
int zorva_v1_current_level_script_runtime_receipt(const ZorvaEngine *e,
                                                  ZorvaScriptRuntimeReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (e && e->level_loaded && e->script_vm)
        return zorva_script_vm_runtime_receipt(e->script_vm, out) < 0 ? -1 : 0;
    out->level = -1;
    return 0;
}

// Follows the script receipt's convention, with level -1 when no level or sound state exists.
int zorva_v1_current_level_sfx_runtime_receipt(const ZorvaEngine *e, ZorvaSoundLevelReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (e && e->level_loaded && e->sound)
        return zorva_sound_level_runtime_receipt(e->sound, out) < 0 ? -1 : 0;
    out->level = -1;
    return 0;
}
