/*
 * Keeps the records that tie what was shown in the champion hall to the game state behind it. One
 * chain publishes an admission for the candidate panel and later checks it against the view and
 * the pictures. A second opens the capture routes for a tick, collects evidence from them and
 * publishes one receipt with the hash of the frame. A third gathers the materials of a presented
 * hall frame into facts from which a consumer receipt is built. The records are single static
 * objects; admission and routes are tied to one view and one world tick, so routes must be opened
 * before evidence is handed in and published in that same tick.
 */
#include "gameview/compositor/tk1/hall_frame_m11.h"

#include <cstddef>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/startup/tk1_hoc_candidate_receipts.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/compositor/tk1/view_inscription_m11.h"
#include "gameview/compositor/tk1/view_ornaments_m11.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/view_things_m11.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

constexpr int32_t kPanelGraphic = 40;
constexpr int32_t kPortraitGraphic = 26;
// Panel and portrait zones are kept relative to the dungeon view; this is added when they are used
// on the whole framebuffer.
constexpr int32_t kViewTop = 33;
constexpr M11Tk1HocZone kDefaultPanel = {80, 52, 144, 73};
constexpr M11Tk1HocZone kDefaultPortrait = {96, 35, 32, 29};
constexpr int32_t kChampionMirrorSensor = 127;
// Bounds the walk along one square's things, so a list that loops back on itself still ends.
constexpr int32_t kThingChainLimit = 1024;

// State of one tick. seen and proven are masks with bit i standing for routes[i]; a route that
// reported without proof is in seen alone, which blocks the publication.
struct CaptureRoutes {
    const M11GameView *owner;
    uint32_t tick;
    int32_t seen, proven;
    M11Tk1CaptureRouteRecord routes[M11_CAPTURE_ROUTES];
};
// What the last receipt published per route: a route's next proof needs a
// later tick and no fewer items.
struct EvidenceBridge {
    // Unlike the routes, these marks outlive the tick: opening the routes clears them only when
    // the view changes.
    const M11GameView *owner;
    uint32_t tick[M11_CAPTURE_ROUTES];
    int32_t count[M11_CAPTURE_ROUTES];
    int32_t value[M11_CAPTURE_ROUTES];
    uint32_t hash[M11_CAPTURE_ROUTES];
};

M11Tk1HocFrameAdmission s_m11_tk1_hoc_runtime_frame_admission{};
CaptureRoutes s_m11_tk1_runtime_capture_routes{};
EvidenceBridge s_m11_tk1_runtime_capture_evidence_bridge{};
M11Tk1RuntimeCaptureReceipt s_m11_tk1_runtime_capture_receipt{};
Tk1V1HocPresentedFrameConsumer s_consumer{};
uint32_t s_frame_serial = 0;

uint32_t fnv1a32(const uint8_t *bytes, size_t size) { return gk_fnv1a32(bytes, size); }

// The picture's hash, 0 when it is not loaded under its own number.
uint32_t picture_hash(M11GameView *view, int32_t graphic, int32_t *width, int32_t *height) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    // On failure width and height keep what the caller put there, which is why callers start them
    // at 0.
    if (!p || !p->valid || !p->pixels || p->graphic != graphic || !p->width || !p->height) return 0;
    *width = p->width;
    *height = p->height;
    const uint32_t h = fnv1a32(p->pixels, (size_t)p->width * p->height);
    // Hashes 0 and 1 both become 1, which leaves 0 free to mean "no usable picture".
    return h < 2 ? 1u : h;
}

// The index of a single route bit 1-64, -1 for anything else.
int32_t route_index(int32_t route) {
    // 4 gives index 2, while 0 and 3 give -1 because neither is one single bit.
    for (int32_t i = 0; i < M11_CAPTURE_ROUTES; ++i) {
        if (route == (1 << i)) return i;
    }
    return -1;
}

// The hash of a region of a loaded picture, 0 when it is not loaded under
// its own number or the region does not lie inside it.
uint32_t region_hash(const M11Picture *p, int32_t graphic, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The sums are made in 64 bits so that a large x or y cannot wrap round and pass as lying
    // inside the picture.
    if (!p || !p->valid || !p->pixels || p->graphic != graphic || x < 0 || y < 0 || (int64_t)x + w > p->width ||
        (int64_t)y + h > p->height) {
        return 0;
    }
    return m11_framebuffer_rect_fnv1a(p->pixels, p->width, p->height, x, y, w, h);
}

// A candidate being renamed does not count as shown. Both the publication of an admission and the
// final capture depend on this test.
bool candidate_shown(const M11GameView *view) {
    return view->mirror_candidate_pending && view->hall_candidate_ordinal >= 0 && !view->mirror_rename_active;
}

// The champion mirror ahead: its picture whole and the portrait's cell of
// the atlas, as loaded.
void gather_mirror(M11GameView *view, const M11Tk1HocMirrorHostPresentationReceipt &mirror,
                   Tk1V1HocPresentedFrameFacts *facts) {
    const M11Picture *glass = M11_AssetLoader_Load(&view->asset_loader, mirror.backing_graphic);
    auto &m = facts->mirror;
    m.present = 1;
    m.ornament_graphic = mirror.backing_graphic;
    m.portrait_graphic = mirror.portrait_graphic;
    m.sizes[0] = mirror.backing_width;
    m.sizes[1] = mirror.backing_height;
    m.sizes[2] = mirror.portrait_width;
    m.sizes[3] = mirror.portrait_height;
    m.transparent[0] = mirror.backing_transparent;
    m.transparent[1] = mirror.portrait_transparent;
    // glass is tested here because its width and height are read before region_hash could turn a
    // null picture away.
    m.hash[0] = glass ? region_hash(glass, mirror.backing_graphic, 0, 0, glass->width, glass->height) : 0;
    m.hash[1] = region_hash(M11_AssetLoader_Load(&view->asset_loader, mirror.portrait_graphic),
                            mirror.portrait_graphic, mirror.portrait_src_x, mirror.portrait_src_y,
                            mirror.portrait_width, mirror.portrait_height);
}

// The inscription written on the wall ahead: its text, layout and glyphs
// as the receipt of its drawing names them, and the font it was read from.
void gather_inscription(M11GameView *view, Tk1V1HocPresentedFrameFacts *facts) {
    M11Tk1InscriptionPresentationReceipt r{};
    // Facts arrive zeroed, so returning early leaves present at 0 and the inscription counts as
    // absent.
    if (!M11_GameView_GetTk1InscriptionHostPresentationReceipt(&r) || !r.drawn) return;
    const M11Picture *font = M11_AssetLoader_Load(&view->asset_loader, r.font_graphic);
    auto &in = facts->inscription;
    in.present = 1;
    in.material = TK1_HOC_INSCRIPTION_MATERIAL;
    // The order is fixed by position; the last entry is the width of the font picture, 0 when it
    // is not loaded.
    const int32_t sizes[7] = {r.text_length,  r.line_count,   r.word_count, r.captured_codes,
                              r.glyph_width,  r.glyph_height, font && font->valid ? font->width : 0};
    for (int i = 0; i < 7; ++i) in.sizes[i] = sizes[i];
    in.hash[0] = r.word_hash;
    in.hash[1] = r.glyph_code_hash;
    in.hash[2] = r.font_hash;
    in.hash[3] = r.capture_hash;
}

// The floor items the view drew, described by the last one drawn, and the
// squares (lanes) they lie on.
void gather_floor_objects(Tk1V1HocPresentedFrameFacts *facts) {
    const M11Tk1FrameFloorObjects &objects = *m11_tk1_view_frame_floor_objects();
    M11Tk1ItemHostReceipt last{};
    // The last item stands for all of them, so if its receipt is missing or is not for a floor
    // item, both the objects and the lanes stay absent.
    if (objects.items <= 0 || !M11_GameView_GetTk1FloorItemHostPresentationReceipt(&last) || !last.valid ||
        !last.floor) {
        return;
    }
    auto &fl = facts->floor_objects;
    fl.present = 1;
    fl.count = objects.items;
    fl.transparent = last.transparent;
    fl.position = last.view_cell;
    fl.sizes[0] = last.width;
    fl.sizes[1] = last.height;
    fl.sizes[2] = last.source_width;
    fl.sizes[3] = last.source_height;
    fl.hash = last.hash_after;
    int32_t squares = 0, depths = 0;
    for (int32_t depth = 0; depth <= 3; ++depth) {
        // Each depth owns five bits, depth 0 the lowest. With squares = 0x64, depth 0 holds 00100
        // and depth 1 holds 00011, which makes 3 squares on 2 depths.
        const uint32_t row = (objects.squares >> (depth * 5)) & 31u;
        if (row) ++depths;
        // bits & (bits - 1) drops the lowest set bit, so the loop runs once for each square.
        for (uint32_t bits = row; bits; bits &= bits - 1) ++squares;
    }
    auto &ln = facts->lanes;
    ln.present = 1;
    ln.counts[0] = squares;
    ln.counts[1] = depths;
    ln.hash = objects.order_hash;
}

// The 16 colours the view was presented in: the FM Towns edition's own
// palette of the light level when it has them, else the VGA palette's.
void gather_palette(const M11GameView *view, Tk1V1HocPresentedFrameFacts *facts) {
    const int32_t level = m11_tk1_view_presented_palette();
    // Both palette sources have six light levels here; outside 0 to 5 there is no row to read and
    // the palette stays absent.
    if (level < 0 || level > 5) return;
    uint8_t rgb[48];
    // Either branch fills all 48 bytes, 16 colours of three components, so the hash covers the
    // same layout for both editions.
    if (view->tk1_fmtowns_dungeon_palettes) {
        std::memcpy(rgb, view->tk1_fmtowns_level_palettes[level], sizeof rgb);
    } else {
        for (int c = 0; c < 16; ++c) std::memcpy(rgb + 3 * c, F9010_VGA_GetColorRgb_Compat(c, level), 3);
    }
    auto &pa = facts->palette;
    pa.present = 1;
    pa.entries = 16;
    pa.hash = fnv1a32(rgb, sizeof rgb);
}

// The hall is the map whose walls hold champion mirrors: the sensors of
// type 127 on any of its squares.
bool party_map_holds_champion_mirror(const M11GameView *view) {
    const Tk1World &w = view->world;
    const Tk1DungeonHeader *header = w.dungeon_header;
    const Tk1DungeonThings *things = w.dungeon_things;
    const int32_t map = w.party.map;
    // Any missing table means "not the hall", so such a frame carries no hall material.
    if (!header || !header->maps || !things || !things->sensors || map < 0 || map >= header->map_count) {
        return false;
    }
    const Tk1MapDescriptor &m = header->maps[map];
    for (int32_t x = 0; x < m.width; ++x) {
        for (int32_t y = 0; y < m.height; ++y) {
            uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, x, y);
            // References from 0xFFFE up end the list. The index is checked against sensor_count
            // before the sensor is read.
            for (int32_t n = 0; n < kThingChainLimit && t < 0xFFFE; ++n) {
                if (tk1_thing_type(t) == TK1_THING_SENSOR && tk1_thing_index(t) < things->sensor_count &&
                    things->sensors[tk1_thing_index(t)].sensor_type == kChampionMirrorSensor) {
                    return true;
                }
                t = F0512_DUNGEON_GetThingNext_Compat(things, t);
            }
        }
    }
    return false;
}

// A hall frame is one drawn on the hall's map: its materials are the
// mirror ahead, the inscription, the floor items and their squares, the
// palette and the drawing order of the view. Any other frame carries none.
void gather_hall_material(M11GameView *view, Tk1V1HocPresentedFrameFacts *facts) {
    M11Tk1F0128SchedulerReceipt schedule{};
    // Without a completed schedule census, or away from the hall's map, facts keep nothing but the
    // serial.
    if (!M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&schedule) || !schedule.census_ran ||
        !party_map_holds_champion_mirror(view)) {
        return;
    }
    M11Tk1HocMirrorHostPresentationReceipt mirror{};
    // The result is not looked at: mirror starts zeroed, so drawn stays 0 if nothing is written to
    // it.
    M11_GameView_GetTk1HoCMirrorHostPresentationReceipt(&mirror);
    if (mirror.drawn) gather_mirror(view, mirror, facts);
    gather_inscription(view, facts);
    gather_floor_objects(facts);
    gather_palette(view, facts);
    // The schedule's steps, the ones its census ran, and its hash.
    auto &order = facts->draw_order;
    // Filled without a condition, so a hall frame has its drawing order even when mirror,
    // inscription and floor items are all absent.
    order.present = 1;
    order.words[0] = (int32_t)schedule.step_count;
    order.words[1] = (int32_t)schedule.census_steps;
    order.words[2] = (int32_t)schedule.hash_lo;
}

}  // namespace

// The pointer refers to the static record itself, whose contents change with the next publication
// or reset; copy it to keep a state.
const M11Tk1HocFrameAdmission *m11_tk1_hoc_runtime_frame_admission(void) {
    return &s_m11_tk1_hoc_runtime_frame_admission;
}

int m11_tk1_hoc_publish_runtime_frame_admission(M11GameView *view) {
    // Cleared before any check, so a publication that fails also withdraws the previous admission.
    s_m11_tk1_hoc_runtime_frame_admission = M11Tk1HocFrameAdmission{};
    uint32_t chain[2] = {0, 0};
    // The order matters: view must be known to exist before candidate_shown reads it, and the
    // chain words are used as the candidate's identity below.
    if (!view || !candidate_shown(view) || view->hall_party_index < 0 ||
        !m11_tk1_hoc_candidate_chain_words(view, chain)) {
        return 0;
    }
    const Tk1V1Rect panel = tk1_v1_inventory_panel_rect_pc34();
    if (panel.width <= 0 || panel.height <= 0) return 0;
    int32_t pw = 0, ph = 0, aw = 0, ah = 0;
    const uint32_t panel_hash = picture_hash(view, kPanelGraphic, &pw, &ph);
    // The picture has to fill the panel's rectangle exactly; a larger or smaller one is refused.
    if (!panel_hash || pw != panel.width || ph != panel.height) return 0;
    const uint32_t portrait_hash = picture_hash(view, kPortraitGraphic, &aw, &ah);
    Tk1V1GraphicSourceZone source{};
    // Checks run from the whole to the part: the atlas size, then the cell for this mirror
    // ordinal, then that the cell lies inside the atlas.
    if (!portrait_hash || !tk1_v1_graphic_validate_champion_portrait_atlas_pc34(aw, ah) ||
        !tk1_v1_graphic_champion_portrait_source_zone_pc34(view->hall_candidate_ordinal, &source) ||
        source.x + source.width > aw || source.y + source.height > ah) {
        return 0;
    }
    // The candidate's receipts and the pictures the host would draw the
    // panel from must name the same candidate, tick and pictures.
    const uint32_t tick = view->world.tick;
    // The mirror ordinal and the two chain words; both receipts below carry the same three.
    const uint32_t identity[3] = {(uint32_t)view->hall_candidate_ordinal, chain[0], chain[1]};
    Tk1V1HocFrameBridgeReceipt bridge{};
    bridge.complete = 1;
    bridge.tick = tick;
    for (int i = 0; i < 3; ++i) bridge.identity[i] = identity[i];
    bridge.panel_hash = panel_hash;
    bridge.portrait_hash = portrait_hash;
    Tk1V1HocHostRenderReceipt render{};
    render.complete = 1;
    render.tick = tick;
    for (int i = 0; i < 3; ++i) render.identity[i] = identity[i];
    render.panel_graphic = kPanelGraphic;
    render.portrait_graphic = kPortraitGraphic;
    render.kind_words[0] = 2;
    render.kind_words[1] = 3;
    // These hashes are taken again through the loader and not copied from the bridge, so the two
    // receipts rest on separate lookups.
    render.panel_hash[0] = render.panel_hash[1] = picture_hash(view, kPanelGraphic, &pw, &ph);
    render.portrait_hash[0] = render.portrait_hash[1] = picture_hash(view, kPortraitGraphic, &aw, &ah);
    Tk1V1HocRuntimeFrameAdmission admitted{};
    if (!TK1_V1_HocCandidateRuntimeFrameAdmission_BuildReceiptPc34(&bridge, &render, tick, &admitted) ||
        !admitted.admitted) {
        return 0;
    }
    M11Tk1HocFrameAdmission a{};
    a.owner = view;
    // The record is built aside and stored whole at the end, so a half-filled admission is not
    // visible to readers.
    a.valid[0] = a.valid[1] = a.valid[2] = a.valid[3] = 1;
    a.kind = 2;
    // This is the candidate's place in the party, not its mirror ordinal; the currency check
    // narrows it to 16 bits in the same way before comparing.
    a.candidate = (uint16_t)view->hall_party_index;
    a.source[0] = chain[0];
    a.source[1] = chain[1];
    a.tick = view->world.tick;
    a.panel = M11Tk1HocZone{panel.x, panel.y, panel.width, panel.height};
    a.portrait = kDefaultPortrait;
    a.panel_hash = panel_hash;
    a.portrait_hash = portrait_hash;
    s_m11_tk1_hoc_runtime_frame_admission = a;
    return 1;
}

// Tells whether the view may go on with the admission it has. The check recomputes the chain words
// and compares them with the stored ones, but does not hash the pictures again.
int m11_tk1_hoc_runtime_frame_admission_current(const M11GameView *view, M11Tk1HocFrameAdmission *out) {
    if (!view) return 0;
    // With no candidate shown there is nothing to admit, so the answer is 1 and out is left
    // untouched. A caller that reads out must know a candidate is shown.
    if (view->hall_candidate_ordinal < 0 || !view->mirror_candidate_pending || view->mirror_rename_active) return 1;
    const M11Tk1HocFrameAdmission &a = s_m11_tk1_hoc_runtime_frame_admission;
    uint32_t chain[2] = {0, 0};
    if (!m11_tk1_hoc_candidate_chain_words(view, chain)) return 0;
    // An admission lasts for its own tick: one published at tick 500 is refused at 501 until it is
    // published again.
    if (a.owner != view || !a.valid[0] || !a.valid[1] || !a.valid[2] || !a.valid[3] || a.kind != 2 ||
        a.tick != view->world.tick || a.candidate != (uint16_t)view->hall_party_index || a.source[0] != chain[0] ||
        a.source[1] != chain[1]) {
        return 0;
    }
    if (out) *out = a;
    return 1;
}

int m11_tk1_hoc_final_runtime_capture_current(M11GameView *view, const M11Tk1HocFrameAdmission *a,
                                              M11Tk1HocFinalCapture *out) {
    if (!out) return 0;
    *out = M11Tk1HocFinalCapture{};
    if (!view || !a) return 0;
    // Refusals up to here leave out zeroed, which differs from the later refusal that sets
    // rejected.
    if (!a->valid[0] || !a->valid[1] || !a->valid[2] || a->kind != 2 || a->tick != view->world.tick ||
        !a->panel_hash || !a->portrait_hash) {
        return 0;
    }
    M11Tk1HocFinalCapture c{};
    c.tick = a->tick;
    // The pictures are hashed as they are now; the comparison with the admission's hashes comes
    // last.
    c.panel_hash = picture_hash(view, kPanelGraphic, &c.panel_width, &c.panel_height);
    c.portrait_hash = picture_hash(view, kPortraitGraphic, &c.portrait_width, &c.portrait_height);
    // The capture belongs to the view that published the admission, and
    // shows the candidate still being looked at.
    Tk1V1HocLiveCaptureFacts facts{};
    facts.lifecycle = a->owner;
    facts.current_lifecycle = view;
    facts.panel = Tk1V1HocCaptureMaterial{kPanelGraphic, c.panel_width, c.panel_height, c.panel_hash};
    facts.portrait = Tk1V1HocCaptureMaterial{kPortraitGraphic, c.portrait_width, c.portrait_height, c.portrait_hash};
    // One test feeds all three flags, so panel, portrait and sensor count as shown together or not
    // at all.
    const int32_t shown = candidate_shown(view) ? 1 : 0;
    facts.panel_drawn = facts.portrait_drawn = facts.sensor_enabled = shown;
    Tk1V1HocLiveFinalCapture receipt{};
    // A refused capture still goes out with its hashes and sizes, marked rejected and with its
    // valid flags at 0.
    if (!TK1_V1_HocLiveFinalRuntimeCapture_BuildReceiptPc34(&facts, &receipt) || !receipt.admitted) {
        c.rejected = 1;
        *out = c;
        return 0;
    }
    c.live = receipt.live;
    for (int32_t &v : c.valid) v = 1;
    *out = c;
    // By now out holds a valid capture even if the result is 0, which happens when a picture's
    // hash no longer equals the one admitted.
    return c.panel_hash == a->panel_hash && c.portrait_hash == a->portrait_hash && c.tick == a->tick ? 1 : 0;
}

// Works without an admission too: a null one, or one of another kind, gives the default zones.
void m11_clear_tk1_hoc_runtime_frame_zones(uint8_t *fb, int32_t width, int32_t height,
                                           const M11Tk1HocFrameAdmission *a) {
    const bool own = a && a->kind == 2;
    const M11Tk1HocZone panel = own ? a->panel : kDefaultPanel;
    const M11Tk1HocZone portrait = own ? a->portrait : kDefaultPortrait;
    // Zones move from view to frame rows here: the default panel at y 52 is cleared from row 85,
    // the default portrait at 35 from row 68.
    m11_fill_rect(fb, width, height, panel.x, panel.y + kViewTop, panel.width, panel.height, 0);
    m11_fill_rect(fb, width, height, portrait.x, portrait.y + kViewTop, portrait.width, portrait.height, 0);
}

void m11_tk1_runtime_capture_routes_open(const M11GameView *view) {
    // Starts the tick's collection. Evidence from an earlier tick is dropped, and reports are
    // ignored until the owner and tick set here match the reporting view.
    s_m11_tk1_runtime_capture_routes = CaptureRoutes{};
    s_m11_tk1_runtime_capture_routes.owner = view;
    s_m11_tk1_runtime_capture_routes.tick = view ? view->world.tick : 0;
    // The publications belong to one game view: another one starts afresh.
    if (s_m11_tk1_runtime_capture_evidence_bridge.owner != view) {
        s_m11_tk1_runtime_capture_evidence_bridge = EvidenceBridge{};
        s_m11_tk1_runtime_capture_evidence_bridge.owner = view;
    }
}

void m11_tk1_runtime_capture_route_evidence(const M11GameView *view, int32_t route, int32_t proven,
                                            int32_t count, int32_t value, uint32_t hash) {
    const int32_t i = route_index(route);
    if (!view || i < 0 || s_m11_tk1_runtime_capture_routes.owner != view ||
        s_m11_tk1_runtime_capture_routes.tick != view->world.tick)
        return;
    // Marked before the proof is looked at, so a route that reports and fails keeps seen and
    // proven apart and stops the whole publication.
    s_m11_tk1_runtime_capture_routes.seen |= route;
    if (!proven || count <= 0 || !hash || s_m11_tk1_runtime_capture_evidence_bridge.owner != view)
        return;
    const uint32_t tick = view->world.tick;
    // Compares with the route's last publication. After tick 40 with 3 items, a report at tick 40
    // is refused, as is one at 41 with 2 items, while 41 with 3 passes. A stored tick of 0 skips
    // the tick comparison.
    if ((s_m11_tk1_runtime_capture_evidence_bridge.tick[i] != 0 &&
         s_m11_tk1_runtime_capture_evidence_bridge.tick[i] >= tick) ||
        count < s_m11_tk1_runtime_capture_evidence_bridge.count[i])
        return;
    // A later good report in the same tick replaces the record; a later failed one leaves this
    // proof standing.
    s_m11_tk1_runtime_capture_routes.proven |= route;
    s_m11_tk1_runtime_capture_routes.routes[i] =
        M11Tk1CaptureRouteRecord{1, 1, tick, count, value, hash};
}

int m11_tk1_runtime_capture_publish(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || view->debug_hud || view->kind < 0 || view->kind > 2) return 0;
    const CaptureRoutes &r = s_m11_tk1_runtime_capture_routes;
    // Every route that reported must be proven. With no reports both masks are 0, and the frame is
    // published with an empty mask.
    if (r.owner != view || r.tick != view->world.tick || r.seen != r.proven) return 0;
    for (int32_t i = 0; i < M11_CAPTURE_ROUTES; ++i) {
        if (!(r.seen & (1 << i))) continue;
        const M11Tk1CaptureRouteRecord &record = r.routes[i];
        // Each record must also carry the tick of the opening, so the receipt does not mix
        // evidence from two ticks.
        if (!record.valid || !record.proven || record.tick != r.tick || !record.count || !record.hash) return 0;
    }
    if (!fb || width <= 0 || height <= 0) return 0;
    // The hash covers the whole framebuffer at one byte a pixel, so it has to be taken after the
    // last drawing into it.
    const uint32_t hash = fnv1a32(fb, (size_t)width * (size_t)height);
    if (!hash) return 0;
    M11Tk1RuntimeCaptureReceipt receipt{};
    receipt.owner = view;
    receipt.tick = r.tick;
    receipt.mask = r.seen;
    receipt.width = width;
    receipt.height = height;
    receipt.hash = hash;
    for (int32_t i = 0; i < M11_CAPTURE_ROUTES; ++i) receipt.routes[i] = r.routes[i];
    s_m11_tk1_runtime_capture_receipt = receipt;
    // The marks move only now, when the receipt has been stored; a refused publication leaves them
    // alone. Routes that did not report keep their old marks.
    for (int32_t i = 0; i < M11_CAPTURE_ROUTES; ++i) {
        if (!(r.seen & (1 << i))) continue;
        s_m11_tk1_runtime_capture_evidence_bridge.tick[i] = r.routes[i].tick;
        s_m11_tk1_runtime_capture_evidence_bridge.count[i] = r.routes[i].count;
        s_m11_tk1_runtime_capture_evidence_bridge.value[i] = r.routes[i].value;
        s_m11_tk1_runtime_capture_evidence_bridge.hash[i] = r.routes[i].hash;
    }
    return 1;
}

const M11Tk1RuntimeCaptureReceipt *m11_tk1_runtime_capture_receipt(void) {
    return &s_m11_tk1_runtime_capture_receipt;
}

void m11_tk1_hoc_build_presented_frame_consumer(M11GameView *view) {
    // Counts every call, also those without a view; on wrapping it skips 0, the value the serial
    // has after a reset.
    if (++s_frame_serial == 0) s_frame_serial = 1;
    Tk1V1HocPresentedFrameFacts facts{};
    facts.serial = s_frame_serial;
    // Without a bound loader the facts hold the serial alone, yet a receipt is still built, so the
    // previous frame's does not linger.
    if (view && view->asset_loader_bound) gather_hall_material(view, &facts);
    tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(&facts, &s_consumer);
}

void M11_GameView_GetTk1HocPresentedFrameConsumerReceipt(Tk1V1HocPresentedFrameConsumer *out) {
    if (out) *out = s_consumer;
}

// Needed when ticks start again. If the marks stayed, the same view at a lower tick would have its
// route evidence refused until it passed the last published tick.
void m11_tk1_hall_frame_records_reset(void) {
    s_consumer = Tk1V1HocPresentedFrameConsumer{};
    s_frame_serial = 0;
    s_m11_tk1_hoc_runtime_frame_admission = M11Tk1HocFrameAdmission{};
    s_m11_tk1_runtime_capture_routes = CaptureRoutes{};
    s_m11_tk1_runtime_capture_evidence_bridge = EvidenceBridge{};
    s_m11_tk1_runtime_capture_receipt = M11Tk1RuntimeCaptureReceipt{};
}
