/*
 * Gathers the session's decoded pictures for a render plan, draws them into an indexed frame on
 * the heap and hashes the result. frame_sources collects surface pointers, folds and readiness; a
 * rasterizer then draws from them, and the host receipt checks layers and palettes for the plan
 * kind before it accepts the picture. The HUD path reuses the same collection with stage 8 and
 * copies just its own band to the caller. Besides returning results, these calls record progress
 * in the session, so even a comparison changes session state. Whoever receives a raster or host
 * surface must release it.
 */
#include "rqz/startup/rqz_v1_startup_raster.h"

#include "rqz/startup/rqz_v1_startup_playback.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Seed for fold_chain and the pixel fold. An empty input therefore hashes to this value rather
// than 0, which lets surface_fold use 0 for an unusable surface.
constexpr uint32_t kFnvBasis = 2166136261u;
// plan_stage has no case for this stage, so the HUD blit passes it in directly. In frame_sources
// it switches on the HUD surface checks and switches off the entrance tracking.
constexpr int kDungeonStage = 8;

const char kEvidence[] = "title B start-up: title, entrance, credits, door opening and first HUD frame";

uint32_t fold(uint32_t h, uint32_t v) { return rqz_v1_startup_fold(h, v); }

uint32_t fold_chain(std::initializer_list<uint32_t> values) {
    uint32_t h = kFnvBasis;
    for (uint32_t v : values) h = fold(h, v);
    return h;
}

// The start-up stage (1-8) a plan shows.
int32_t plan_stage(const RqzV1StartupRenderPlan &plan) {
    // Title plans carry their own stage. Kinds 3 and 4, the waiting entrance and the credits,
    // share stage 5, and an unlisted kind such as 0 gives 0.
    switch (plan.kind) {
    case 1:
        return plan.title_stage;
    case 2:
        return 4;
    case 3:
    case 4:
        return 5;
    case 5:
        return 6;
    case 6:
        return 7;
    default:
        return 0;
    }
}

// One bit per title phase, 0 outside the title. The zoom has two: a plan at source step 20 gives
// 2, while step 21, where the logo has reached full size, gives 4.
uint32_t title_phase_bit(const RqzV1StartupRenderPlan &plan) {
    if (plan.kind != 1) return 0;
    if (plan.title_stage == 1) return 1;
    if (plan.title_stage == 2) return plan.title_source_step < 21 ? 2 : 4;
    return plan.title_stage == 3 ? 8 : 0;
}

// The common gate before pixels are read. It does not check the buffer's length, so width times
// height must match what was allocated.
bool valid(const RqzV1StartupSurface *s) { return s && s->valid && s->pixels && s->width > 0 && s->height > 0; }

// Gives 0 for an unusable surface, and the admission flags in the host receipt read that 0 as
// absent.
uint32_t surface_fold(const RqzV1StartupSurface *s) {
    return valid(s) ? rqz_v1_startup_pixel_fold(s->pixels, (size_t)s->width * s->height) : 0;
}

// True only if at least one pixel was written, so a rectangle wholly outside the frame, or a
// source that is transparent throughout, counts as a failed draw.
bool blit_rect(uint8_t *frame, const RqzV1StartupSurface *picture, const RqzV1StartupRect &r, int transparent) {
    return rqz_v1_startup_raster_blit_pc34(frame, RQZ_STARTUP_FRAME_WIDTH, RQZ_STARTUP_FRAME_HEIGHT, picture, r.sx,
                                           r.sy, r.sw, r.sh, r.dx, r.dy, r.dw, r.dh, transparent) == 1;
}

bool any_nonzero(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return true;
    return false;
}

}  // namespace

// A null buffer or a count of 0 skips the loop and returns the bare seed, so the result alone does
// not tell whether pixels were read.
uint32_t rqz_v1_startup_pixel_fold(const uint8_t *pixels, size_t count) {
    uint32_t h = kFnvBasis;
    for (size_t i = 0; pixels && i < count; ++i) h = fold(h, pixels[i]);
    return h;
}

namespace {

// Fills the facts that the rasterizers rely on and returns the ready flag. The stage is a separate
// argument because the HUD blit needs stage 8, which no plan kind maps to. The surface pointers
// lead into the session's own set, so the sources must not outlive the session.
int frame_sources(RqzV1StartupAssetSession *session, const RqzV1StartupRenderPlan *plan, int32_t frame,
                  int32_t stage, RqzV1StartupFrameSources *sources) {
    if (!sources) return 0;
    std::memset(sources, 0, sizeof *sources);
    // The entrance has to be ready even for a title plan. The sources are already zeroed at this
    // point, so a refused call leaves ready at 0.
    if (!session || !plan || !session->complete || !session->title_bound || !session->entrance_ready[0]) return 0;
    RqzV1StartupFrameSources &s = *sources;
    RqzV1StartupSurface *surfaces = session->set.surfaces;
    // Session writes begin here, before readiness is decided. A call that ends up returning 0 can
    // still have moved current_frame and the seen flags.
    session->current_frame = frame;
    s.session_opened = session->opened;
    s.title_bands_ready = session->presents_ready && session->logo_ready && session->subtitle_ready ? 1 : 0;
    s.entrance_credits_ready = session->entrance_credits_ready;
    s.door_leaves_ready = session->door_leaves_ready;
    s.entrance_ready = session->entrance_ready[0];
    s.presentation_palette = plan->presentation_palette;
    s.title_palette = plan->title_palette;
    s.frame = frame;
    s.session_generation = session->session_generation;
    s.plan_stage = stage;
    s.title_source_step = plan->title_source_step;
    s.door_step = plan->door_step;
    s.hud_graphics_ready = session->hud_graphics_ready;
    s.hud_identity_hash = session->hud_identity_hash;
    s.left_door = &surfaces[RQZ_STARTUP_SLOT_LEFT_DOOR];
    s.right_door = &surfaces[RQZ_STARTUP_SLOT_RIGHT_DOOR];
    s.hud_view = &surfaces[RQZ_STARTUP_SLOT_HUD_VIEW];
    s.hud_panel = &surfaces[RQZ_STARTUP_SLOT_HUD_PANEL];
    s.hud_view_fold = surface_fold(s.hud_view);
    s.hud_panel_fold = surface_fold(s.hud_panel);
    switch (plan->kind) {
    // These kinds get neither title nor background, so ready ends at 0 and no raster is made for
    // them.
    case 0:
    case 2:
        break;
    case 1:
        s.title_total_ticks = RQZ_STARTUP_TITLE_TICKS;
        s.title_phase_bit = title_phase_bit(*plan);
        s.title = &surfaces[RQZ_STARTUP_SLOT_TITLE];
        break;
    case 4:
        s.background = &surfaces[RQZ_STARTUP_SLOT_CREDITS];
        break;
    default:
        s.background = &surfaces[RQZ_STARTUP_SLOT_ENTRANCE];
        // The HUD blit borrows a kind 3 plan with palette -1. Without this test it would overwrite
        // the last entrance palette that was really shown.
        if (s.plan_stage != kDungeonStage) {
            session->entrance_frame_seen = 1;
            session->last_entrance_palette = plan->presentation_palette;
        }
        if (plan->kind == 3 || plan->kind == 6) session->door_frame_seen = 1;
        // Records the step and its successor, for example 5 and 6. Step 0 is ignored because no
        // door strip belongs to it.
        if (plan->kind == 6 && plan->door_step > 0) {
            session->last_door_step = plan->door_step;
            session->last_door_step_next = plan->door_step + 1;
        }
        break;
    }
    s.hud_hash_chain = fold(s.hud_view_fold, s.hud_panel_fold);
    // An identity hash of 0 is left out of the chain, so the chain then depends on the two HUD
    // surfaces alone.
    if (s.hud_identity_hash) s.hud_hash_chain = fold(s.hud_hash_chain, s.hud_identity_hash);
    uint32_t h = fold_chain({(uint32_t)frame, (uint32_t)s.session_generation, (uint32_t)plan->kind,
                             (uint32_t)s.plan_stage, (uint32_t)s.door_step, s.title_phase_bit});
    if (plan->kind == 1 || plan->kind == 6) {
        // The +1 maps the unset palette -1 to 0 and palette 7 to 8. Other kinds do not fold their
        // palettes, so their fact hash does not change with them.
        h = fold(h, (uint32_t)(s.presentation_palette + 1));
        h = fold(h, (uint32_t)(s.title_palette + 1));
    }
    s.fact_hash = fold(h, s.hud_hash_chain);
    // HUD surfaces are required only at stage 8; the earlier stages can be drawn while the HUD
    // graphics are still absent.
    const bool hud_ok = s.plan_stage != kDungeonStage ||
                        (s.hud_graphics_ready && valid(s.hud_view) && valid(s.hud_panel));
    // Both door leaves must be valid even for the title and the credits, which do not draw them.
    // For title and background only the pointer is tested here; the rasterizer checks the surface
    // itself.
    s.ready = s.session_opened && s.title_bands_ready && s.entrance_credits_ready && s.door_leaves_ready &&
                      s.entrance_ready && (s.title || s.background) && valid(s.left_door) && valid(s.right_door) &&
                      hud_ok
                  ? 1
                  : 0;
    return (int)s.ready;
}

}  // namespace

// A null plan is passed on with stage 0, so frame_sources can still clear the output before it
// refuses.
int rqz_v1_boot_startup_runtime_asset_session_frame_pc34(RqzV1StartupAssetSession *session,
                                                         const RqzV1StartupRenderPlan *plan, int32_t frame,
                                                         RqzV1StartupFrameSources *sources) {
    return frame_sources(session, plan, frame, plan ? plan_stage(*plan) : 0, sources);
}

// Nearest-neighbour scaling copy. The source rectangle must lie wholly inside the picture or the
// call is refused, while the destination may hang over the frame's edges and is clipped. A
// transparent value of -1 copies each index. Returns 1 only if some pixel was written.
int rqz_v1_startup_raster_blit_pc34(uint8_t *destination, int dest_width, int dest_height,
                                    const RqzV1StartupSurface *picture, int sx, int sy, int sw, int sh, int dx,
                                    int dy, int dw, int dh, int transparent) {
    // The sums are widened to 64 bits so that a large offset plus size cannot overflow and slip
    // past the bounds test.
    if (!destination || !valid(picture) || dest_width <= 0 || dest_height <= 0 || sx < 0 || sy < 0 || sw <= 0 ||
        sh <= 0 || dw <= 0 || dh <= 0 || (int64_t)sx + sw > picture->width || (int64_t)sy + sh > picture->height)
        return 0;
    int written = 0;
    for (int i = 0; i < dh; ++i) {
        const int64_t y = (int64_t)dy + i;
        if (y < 0) continue;
        if (y >= dest_height) break;
        // Integer division picks the source row. Shrinking 80 rows to 4 reads rows 0, 20, 40 and
        // 60; at equal sizes it is a plain copy. Clipped rows still advance i, so clipping does
        // not shift the picture.
        const int row = sy + (int)(((int64_t)sh * i) / dh);
        for (int k = 0; k < dw; ++k) {
            const int64_t x = (int64_t)dx + k;
            if (x < 0 || x >= dest_width) continue;
            const uint8_t v = picture->pixels[(size_t)row * picture->width + sx + (size_t)(((int64_t)sw * k) / dw)];
            if (transparent >= 0 && v == transparent) continue;
            destination[(size_t)y * dest_width + (size_t)x] = v;
            written = 1;
        }
    }
    return written;
}

// Frees the pixels and zeroes the struct, so a second release finds a null pointer and does
// nothing.
void rqz_v1_boot_startup_runtime_raster_release_pc34(RqzV1StartupRaster *raster) {
    if (!raster) return;
    std::free(raster->pixels);
    std::memset(raster, 0, sizeof *raster);
}

// Draws a plan's layers into a new frame and leaves the raster either complete and owned by the
// caller, or zeroed. Title plans draw one rectangle; the others draw a background and, depending
// on the kind, two door leaves or the moving strips.
int rqz_v1_boot_startup_runtime_frame_rasterize_pc34(const RqzV1StartupFrameSources *sources,
                                                     const RqzV1StartupRenderPlan *plan, RqzV1StartupRaster *raster) {
    if (!raster) return 0;
    // Clears without freeing. A raster that still holds pixels must be released before it is
    // passed in again, or its buffer leaks.
    std::memset(raster, 0, sizeof *raster);
    if (!sources || !plan || !sources->ready || !sources->session_opened || !sources->entrance_ready) return 0;
    // Zeroed memory matters here: areas that no layer covers stay at index 0, and the title bands
    // cover only part of the frame.
    auto *frame = static_cast<uint8_t *>(std::calloc(1, RQZ_STARTUP_FRAME_BYTES));
    if (!frame) return 0;
    RqzV1StartupRaster &r = *raster;
    // Attached before anything is drawn, so the release at the end also frees the buffer when a
    // layer fails.
    r.pixels = frame;
    bool first = false;
    if (plan->kind == 1) {
        const RqzV1StartupRect &t = plan->title;
        if (valid(sources->title) && t.sw > 0 && t.sh > 0 && t.dw > 0 && t.dh > 0)
            first = blit_rect(frame, sources->title, t, plan->title_transparent);
        r.title_drawn = first ? 1 : 0;
        r.layers = first ? 1 : 0;
    } else if (valid(sources->background)) {
        const RqzV1StartupSurface *bg = sources->background;
        // Drawn unscaled at the top left and opaque, because the transparent value is -1. A
        // background larger than the frame is clipped by the blit.
        first = rqz_v1_startup_raster_blit_pc34(frame, RQZ_STARTUP_FRAME_WIDTH, RQZ_STARTUP_FRAME_HEIGHT, bg, 0, 0,
                                                bg->width, bg->height, 0, 0, bg->width, bg->height, -1) == 1;
        r.background_drawn = first ? 1 : 0;
        r.layers = first ? 1 : 0;
        if (first && (plan->kind == 3 || plan->kind == 5)) {
            // Both leaves must succeed before layers goes from 1 to 3; there is no result with one
            // leaf counted.
            if (valid(sources->left_door) && valid(sources->right_door) &&
                blit_rect(frame, sources->left_door, plan->left_leaf, -1) &&
                blit_rect(frame, sources->right_door, plan->right_leaf, -1)) {
                r.doors_drawn = 1;
                r.layers = 3;
            }
        } else if (first && plan->kind == 6) {
            bool ok = plan->strips_active && valid(sources->left_door) && valid(sources->right_door);
            // A strip with no width is skipped without being an error. At door step 10 both strips
            // are drawn and layers is 3; at step 27 the left one is gone and layers is 2, which is
            // the count the host receipt expects.
            if (ok && plan->left_strip.dw > 0) {
                ok = blit_rect(frame, sources->left_door, plan->left_strip, -1);
                if (ok) ++r.layers;
            }
            if (ok && plan->right_strip.dw > 0) {
                ok = blit_rect(frame, sources->right_door, plan->right_strip, -1);
                if (ok) ++r.layers;
            }
            r.doors_drawn = ok ? 1 : 0;
        }
    }
    if (first) {
        r.width = RQZ_STARTUP_FRAME_WIDTH;
        r.height = RQZ_STARTUP_FRAME_HEIGHT;
        r.pixels_owned = 1;
        r.pixel_fold = rqz_v1_startup_pixel_fold(frame, RQZ_STARTUP_FRAME_BYTES);
        // Ties the pixels to the facts they were drawn from and to the layer count, so equal
        // pixels from different sources normally hash differently.
        r.fact_hash = fold(fold(r.pixel_fold, sources->fact_hash), (uint32_t)r.layers);
        // Kind 5 can complete here without its doors; the host receipt is where it must show three
        // layers.
        const bool doors_needed = plan->kind == 3 || plan->kind == 6;
        // A frame made up of index 0 alone is rejected even if every blit reported success.
        r.complete = any_nonzero(frame, RQZ_STARTUP_FRAME_BYTES) && (r.title_drawn || r.background_drawn) &&
                             (!doors_needed || r.doors_drawn)
                         ? 1
                         : 0;
    }
    if (!r.complete) {
        rqz_v1_boot_startup_runtime_raster_release_pc34(raster);
        return 0;
    }
    return 1;
}

// Checks the picture's number, size and transparent index first, then its content by origin: one
// kind is hashed again from its pixels, the other goes through the decode capture check, and other
// origins are refused.
int rqz_v1_startup_hud_graphics_plan_matches_pc34(const RqzV1StartupSurface *picture, int graphic, int width,
                                                  int height, int transparent) {
    if (!valid(picture) || picture->graphic != graphic || picture->width != width || picture->height != height ||
        picture->transparent != transparent)
        return 0;
    if (picture->source_kind == RQZ_STARTUP_SOURCE_RQZGRAPHICS)
        return picture->content_hash == rqz_v1_startup_content_hash(picture->pixels, (size_t)width * height) ? 1 : 0;
    if (picture->source_kind != RQZ_STARTUP_SOURCE_GRAPHICS) return 0;
    return rqz_v1_startup_graphic_decode_capture_admitted_pc34(picture, graphic, width, height);
}

// Builds the HUD frame from the view and, on request, the panel over it. It checks the exact
// picture identities itself, since ready covers the HUD surfaces only when the sources were
// collected for stage 8.
int rqz_v1_boot_startup_runtime_hud_frame_rasterize_pc34(const RqzV1StartupFrameSources *sources, int with_panel,
                                                         RqzV1StartupRaster *raster) {
    if (!raster) return 0;
    std::memset(raster, 0, sizeof *raster);
    if (!sources || !sources->ready || !sources->session_opened || !sources->entrance_ready ||
        !rqz_v1_startup_hud_graphics_plan_matches_pc34(sources->hud_view, 17, 224, 136, -1) ||
        (with_panel && !rqz_v1_startup_hud_graphics_plan_matches_pc34(sources->hud_panel, 40, 144, 73, 6)))
        return 0;
    auto *frame = static_cast<uint8_t *>(std::calloc(1, RQZ_STARTUP_FRAME_BYTES));
    if (!frame) return 0;
    // Copies raw rows without clipping. The 224 x 136 size demanded above is what bounds the reads
    // from the view.
    for (int y = 0; y < RQZ_STARTUP_HUD_ROWS; ++y)
        std::memcpy(frame + (size_t)(RQZ_STARTUP_HUD_TOP + y) * RQZ_STARTUP_FRAME_WIDTH,
                    sources->hud_view->pixels + (size_t)y * sources->hud_view->width, RQZ_STARTUP_HUD_COLUMNS);
    RqzV1StartupRaster &r = *raster;
    r.pixels = frame;
    r.layers = 1;
    if (with_panel) {
        const RqzV1StartupSurface *p = sources->hud_panel;
        // The panel is 144 x 73, so at (80, 85) it ends at x 224, the width of the view. Pixels
        // with index 6 let the view show through.
        rqz_v1_startup_raster_blit_pc34(frame, RQZ_STARTUP_FRAME_WIDTH, RQZ_STARTUP_FRAME_HEIGHT, p, 0, 0, p->width,
                                        p->height, 80, 85, p->width, p->height, 6);
        r.layers = 2;
    }
    r.width = RQZ_STARTUP_FRAME_WIDTH;
    r.height = RQZ_STARTUP_FRAME_HEIGHT;
    r.pixels_owned = 1;
    r.background_drawn = 1;
    r.pixel_fold = rqz_v1_startup_pixel_fold(frame, RQZ_STARTUP_FRAME_BYTES);
    // Seeded with the panel flag instead of the usual basis, and without the pixel fold, which is
    // reported separately.
    r.fact_hash = fold((uint32_t)(with_panel ? 1 : 0), sources->hud_hash_chain);
    r.complete = 1;
    return 1;
}

void rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(RqzV1StartupHostSurface *surface) {
    if (!surface) return;
    rqz_v1_boot_startup_runtime_raster_release_pc34(&surface->raster);
    std::memset(surface, 0, sizeof *surface);
}

// Builds a checked picture for the host: collect sources, rasterize, test the layers and palettes
// expected of the plan kind, then hash. On failure the surface is released and zeroed. On success
// the caller owns the raster, while h.sources still points into the session.
int rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(RqzV1StartupAssetSession *session,
                                                                       const RqzV1StartupRenderPlan *plan,
                                                                       int32_t frame,
                                                                       RqzV1StartupHostSurface *surface) {
    if (!surface) return 0;
    // The old contents are overwritten, not released, so a surface from an earlier call must be
    // released first.
    std::memset(surface, 0, sizeof *surface);
    if (!session || !plan) return 0;
    // Door plans must carry palette 7 and no title palette. Testing this first keeps a mismatched
    // plan from marking door progress in the session.
    if (plan->kind == 6 && (plan->presentation_palette != 7 || plan->title_palette != -1)) return 0;
    RqzV1StartupHostSurface &h = *surface;
    if (!rqz_v1_boot_startup_runtime_asset_session_frame_pc34(session, plan, frame, &h.sources)) {
        std::memset(surface, 0, sizeof *surface);
        return 0;
    }
    const RqzV1StartupFrameSources &s = h.sources;
    h.session_opened = s.session_opened;
    h.entrance_ready = s.entrance_ready;
    h.constant_one = 1;
    h.presentation_palette = s.presentation_palette;
    h.title_palette = s.title_palette;
    // Reported to the caller only; neither admission flag takes part in the decision on ok.
    h.hud_view_admitted = valid(s.hud_view) && s.hud_view->graphic == 17 && s.hud_view_fold != 0 ? 1 : 0;
    h.hud_panel_admitted =
        valid(s.hud_panel) && s.hud_panel->graphic == 40 && s.hud_panel->transparent == 6 && s.hud_panel_fold != 0
            ? 1
            : 0;
    bool ok = rqz_v1_boot_startup_runtime_frame_rasterize_pc34(&s, plan, &h.raster) && h.raster.pixels_owned;
    const RqzV1StartupRaster &r = h.raster;
    if (ok) {
        switch (plan->kind) {
        case 1:
            // Both palettes must be set and equal, as the plan builder does for the title, where
            // they run from 4 to 6.
            ok = r.title_drawn && r.layers == 1 && s.presentation_palette >= 0 &&
                 s.presentation_palette == s.title_palette;
            h.stage_code = RQZ_STARTUP_SURFACE_TITLE;
            break;
        case 3:
        case 5:
            ok = r.background_drawn && r.doors_drawn && r.layers == 3;
            h.stage_code = RQZ_STARTUP_SURFACE_ENTRANCE;
            break;
        case 4:
            // The credits show only over the entrance.
            ok = session->playback_stage == 3 && s.background == &session->set.surfaces[RQZ_STARTUP_SLOT_CREDITS] &&
                 rqz_v1_startup_credits_decode_capture_matches_pc34(s.background) && s.presentation_palette == 0 &&
                 s.title_palette == -1 && r.background_drawn && !r.doors_drawn && r.layers == 1;
            h.stage_code = RQZ_STARTUP_SURFACE_CREDITS;
            break;
        case 6:
            // Recounts the layers from the plan: the background plus each strip that has width.
            ok = plan->strips_active && r.doors_drawn &&
                 r.layers == 1 + (plan->left_strip.dw > 0 ? 1 : 0) + (plan->right_strip.dw > 0 ? 1 : 0);
            h.stage_code = RQZ_STARTUP_SURFACE_DOORS;
            h.door_opening = 1;
            break;
        default:
            ok = false;
            break;
        }
    }
    if (ok) {
        uint32_t f = fold_chain({s.fact_hash, r.fact_hash, r.pixel_fold, h.stage_code, s.hud_hash_chain});
        // The same two kinds that fold palettes in frame_sources do so here, again shifted by one
        // so that -1 becomes 0.
        if (h.stage_code == RQZ_STARTUP_SURFACE_TITLE || h.stage_code == RQZ_STARTUP_SURFACE_DOORS) {
            f = fold(f, (uint32_t)(s.presentation_palette + 1));
            f = fold(f, (uint32_t)(s.title_palette + 1));
        }
        h.fact_hash = f;
        // A hash of 0 counts as missing, so later readers can treat any stored 0 as not recorded.
        ok = h.session_opened && h.entrance_ready && r.pixel_fold != 0 && h.fact_hash != 0;
    }
    if (!ok) {
        rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(surface);
        return 0;
    }
    // The credits history changes only after all checks have passed. Showing the credits clears
    // entrance_after_credits, and the next accepted entrance or door picture with palette 7 sets
    // it again and records the return frame and hashes.
    if (h.stage_code == RQZ_STARTUP_SURFACE_CREDITS) {
        session->credits_shown = 1;
        session->entrance_after_credits = 0;
        session->credits_frame = frame;
        session->credits_fact_hash = s.fact_hash;
        session->credits_pixel_hash = r.pixel_fold;
    } else if ((h.stage_code == RQZ_STARTUP_SURFACE_ENTRANCE || h.stage_code == RQZ_STARTUP_SURFACE_DOORS) &&
               s.presentation_palette == 7 && session->credits_shown) {
        session->entrance_after_credits = 1;
        session->return_frame = frame;
        session->return_fact_hash = s.fact_hash;
        session->return_pixel_hash = r.pixel_fold;
    }
    h.evidence = kEvidence;
    h.ok = 1;
    return 1;
}

// Rebuilds the picture for this plan and compares it byte for byte with the caller's frame and
// palette. It goes through the host receipt, so it updates the session as a real presentation
// would.
int rqz_v1_boot_startup_runtime_host_surface_matches_indexed_frame_pc34(RqzV1StartupAssetSession *session,
                                                                        const RqzV1StartupRenderPlan *plan,
                                                                        int32_t frame, const uint8_t *pixels,
                                                                        int width, int height, int32_t palette) {
    if (!pixels || width != RQZ_STARTUP_FRAME_WIDTH || height != RQZ_STARTUP_FRAME_HEIGHT) return 0;
    RqzV1StartupHostSurface h;
    if (!rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session, plan, frame, &h)) return 0;
    const int same = h.raster.complete && h.presentation_palette == palette &&
                             h.sources.presentation_palette == palette &&
                             std::memcmp(h.raster.pixels, pixels, RQZ_STARTUP_FRAME_BYTES) == 0
                         ? 1
                         : 0;
    rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&h);
    return same;
}

// Draws the HUD band into the caller's buffer once the start-up timeline is complete. The rows go
// to the same y they have in the frame, and the rest of the destination is left alone.
int rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(RqzV1StartupAssetSession *session,
                                                                 int candidate_panel, uint8_t *destination, int pitch,
                                                                 int height, RqzV1StartupHudPanelBlitReceipt *receipt) {
    if (receipt) *receipt = RqzV1StartupHudPanelBlitReceipt{};
    if (!session || !destination || pitch < RQZ_STARTUP_HUD_COLUMNS || height <= 168) return 0;
    // The HUD frame follows a start-up played in full.
    RqzV1StartupTimelineReceipt timeline;
    if (!rqz_v1_boot_startup_complete_timeline_receipt_from_session_pc34(session, &timeline)) return 0;
    RqzV1StartupRenderPlan plan{};
    plan.kind = 3;
    plan.title_palette = plan.presentation_palette = -1;
    RqzV1StartupFrameSources sources;
    // Reusing the session's own current_frame means the write inside frame_sources leaves the
    // frame number as it was.
    if (!frame_sources(session, &plan, session->current_frame, kDungeonStage, &sources)) return 0;
    RqzV1StartupRaster r;
    if (!rqz_v1_boot_startup_runtime_hud_frame_rasterize_pc34(&sources, candidate_panel ? 1 : 0, &r)) return 0;
    const bool ok = r.complete && r.width == RQZ_STARTUP_FRAME_WIDTH && r.height == RQZ_STARTUP_FRAME_HEIGHT &&
                    r.layers == 1 + (candidate_panel ? 1 : 0);
    if (ok) {
        for (int y = RQZ_STARTUP_HUD_TOP; y < RQZ_STARTUP_HUD_TOP + RQZ_STARTUP_HUD_ROWS; ++y)
            std::memcpy(destination + (size_t)y * pitch, r.pixels + (size_t)y * RQZ_STARTUP_FRAME_WIDTH,
                        RQZ_STARTUP_HUD_COLUMNS);
        if (receipt) {
            receipt->ok = 1;
            receipt->drawn = 1;
            receipt->candidate_panel = r.layers == 2 ? 1 : 0;
            receipt->input_sequence = session->input_sequence;
            receipt->frame_serial = session->frame_serial;
        }
    }
    // Reached whether or not ok holds, because the raster is a temporary that this function owns.
    rqz_v1_boot_startup_runtime_raster_release_pc34(&r);
    return ok ? 1 : 0;
}
