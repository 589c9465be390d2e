#include "gameview/compositor/rqz/rqz_live_frame_m11.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "gameview/compositor/action_spell_areas_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/compositor/movement_arrows_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/inventory_panel_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/party_hud_source_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/compositor/party_panel_m11.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_viewport_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"
#include "rqz/view/rqz_atari_view_plan.h"
#include "gameview/compositor/rqz/rqz_runtime_hud_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/view/rqz_v1_boot_frame.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "shared/formats/rqz_v1_graphics_files.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "rqz/startup/rqz_v1_startup_playback.h"
#include "rqz/startup/rqz_v1_startup_raster.h"
#include "rqz/runtime/rqz_v1_startup_pieces.h"
#include "rqz/startup/rqz_v1_startup_sequence.h"
#include "gameview/compositor/rqz/rqz_view_drawers_m11.h"
#include "gameview/compositor/rqz/rqz_view_providers_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/view/tk1_status_box_layout.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/top_row_m11.h"

namespace {

constexpr int32_t kViewW = 224, kViewH = 136;
constexpr int32_t kDoorSteps = 31;
constexpr int32_t kTitleTicks = 102;
constexpr int kEditionFontItem = 695;

uint32_t g_generations = 0;

RqzV1BootProfile *profile_of(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_RQZ ? view->rqz.boot_profile : nullptr;
}

bool in_game(const M11GameView *view) {
    const RqzV1BootProfile *p = profile_of(view);
    return p && p->state == RQZ_BOOT_STATE_IN_GAME && p->runtime.own_dungeon;
}

bool fmtowns(int32_t variant) { return variant == 9 || variant == 10; }
bool atari_st(int32_t variant) { return variant == 3 || variant == 4; }
bool amiga(int32_t variant) { return variant == 5 || variant == 6 || variant == 11 || variant == 12; }

bool target_ok(const uint8_t *target, int32_t width, int32_t height) {
    return target && width >= 320 && height >= 200;
}

// The session of the live generation, or null.
const RqzV1StartupAssetSession *current_session(const M11GameView *view) {
    const M11RqzLive &live = view->rqz_live;
    const RqzV1StartupAssetSession *s = live.session;
    return s && live.hud_generation != 0 && (uint32_t)s->session_generation == live.hud_generation ? s : nullptr;
}

// A session of the live generation, or none at all for the editions that
// may run without one.
bool session_current_or_optional(const M11GameView *view) {
    if (current_session(view)) return true;
    return !view->rqz_live.session && m11_rqz_session_optional(view->rqz.variant);
}

M11RqzHudSession hud_session(const M11GameView *view) {
    M11RqzHudSession s{};
    const RqzV1StartupAssetSession *session = view->rqz_live.session;
    if (!session) return s;
    RqzV1StartupTerminalReceipt terminal;
    s.present = 1;
    s.generation = (uint32_t)session->session_generation;
    s.terminal = rqz_v1_startup_session_terminal_receipt_pc34(session, &terminal);
    s.input_sequence = session->input_sequence;
    s.frame_serial = session->frame_serial;
    return s;
}

M11RqzC040Clear c040_of(const M11RqzLive &live) {
    return M11RqzC040Clear{live.c040_pending, live.c040_frame_serial, live.c040_input_sequence,
                           live.gate_armed,   live.gate_sequence,     live.gate_serial};
}

void store_c040(M11RqzLive &live, const M11RqzC040Clear &c) {
    live.c040_pending = c.pending;
    live.c040_frame_serial = c.frame_serial;
    live.c040_input_sequence = c.input_sequence;
    live.gate_armed = c.gate_armed;
    live.gate_sequence = c.expected_sequence;
    live.gate_serial = c.expected_serial;
}

// One start-up frame rasterised on the session, for its latches only.
bool rasterise(RqzV1StartupAssetSession *s, const RqzV1StartupPlanFacts &facts, int32_t frame) {
    RqzV1StartupRenderPlan plan;
    if (!rqz_v1_startup_build_render_plan_from_state_pc34(&facts, &plan)) return false;
    RqzV1StartupHostSurface surface;
    const int ok = rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(s, &plan, frame, &surface);
    rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&surface);
    return ok == 1;
}

// The start-up in front of the game keeps its own session and releases it
// when it ends, so the live HUD opens one of its own and plays it through
// the same title, entrance and door frames (unseen) to the HUD: the
// session then vouches, as the start-up's did, that the edition's start-up
// pictures are whole and were played in order.
bool play_to_hud(RqzV1StartupAssetSession *s) {
    int32_t stage = 0;
    RqzV1StartupRenderPlan plan;
    if (!rqz_v1_boot_startup_playback_begin_pc34(s, &stage) ||
        !rqz_v1_boot_startup_playback_complete_swoosh_pc34(s, &stage))
        return false;
    int32_t frame = 0;
    for (int32_t f = 0; f <= kTitleTicks; ++f) {
        if (!rqz_v1_boot_startup_playback_title_frame_pc34(s, f, &plan, &stage)) return false;
        ++frame;
        if (stage == RQZ_PLAYBACK_ENTRANCE) break;
    }
    if (stage != RQZ_PLAYBACK_ENTRANCE) return false;
    RqzV1StartupPlanFacts entrance{};
    entrance.active = 1;
    entrance.entrance_stage = 4;
    if (!rasterise(s, entrance, ++frame)) return false;
    for (int32_t step = 1; step <= kDoorSteps; ++step) {
        RqzV1StartupPlanFacts doors{};
        doors.active = 1;
        doors.entrance_stage = 6;
        doors.door_opening_active = 1;
        doors.door_step = step;
        if (!rasterise(s, doors, ++frame)) return false;
    }
    return rqz_v1_boot_startup_playback_enter_hud_pc34(s) == 1;
}

// ---------------------------------------------------------------- services

int variant_service(const M11GameView *view) {
    const RqzV1BootProfile *p = profile_of(view);
    return p ? p->variant : -1;
}

// The current map's creature replacement colours: each creature type the
// map lists picks its colour sets by title A's creature table (the title's
// creatures are title A's); the Atari ST, Amiga and FM Towns editions take
// a set's colours from the title's own two tables. Another edition's sets
// are not known here: not available.
int replacement_palette_service(const M11GameView *view, int32_t edition_class, int32_t depth_class,
                                uint8_t map[16]) {
    if (!in_game(view) || !map || (edition_class != 1 && edition_class != 2)) return 0;
    const RqzV1Runtime &rt = profile_of(view)->runtime;
    const RqzV1Dungeon *d = rt.own_dungeon;
    const int32_t level = (int32_t)rt.party_map;
    if (!d || !d->data || level < 0 || level >= d->map_count) return 0;
    RqzV1CreatureColourList list{};
    const int64_t at = (int64_t)d->square_offset[level] + (int64_t)d->width[level] * d->height[level];
    for (int32_t i = 0; i < d->creature_type_count[level] && i < RQZ_REPLACEMENT_LIST_MAX; ++i) {
        if (at + i < 0 || at + i >= d->data_size) return 0;
        list.types[list.count++] = d->data[at + i];
    }
    uint8_t types[RQZ_REPLACEMENT_TYPES];
    const Tk1CreatureAspect *aspects = tk1_creature_aspects();
    for (int32_t t = 0; t < RQZ_REPLACEMENT_TYPES; ++t) types[t] = aspects[t].replacement_sets;
    static const uint8_t kNoSetBytes[RQZ_REPLACEMENT_SETS][RQZ_REPLACEMENT_SET_SIZE] = {};
    const RqzV1ReplacementColourData data{types, kNoSetBytes};
    return rqz_v1_f0093_apply_replacement_palette_for_profile_pc34(&list, &data, depth_class, edition_class, map);
}

int origin_service(const M11GameView *view, int32_t *x, int32_t *y) {
    rqz_v1_boot_viewport_origin_pc34(profile_of(view), x, y);
    return 1;
}

int decode_service(M11GameView *view, int32_t graphic, uint8_t **pixels, int32_t *width, int32_t *height) {
    return m11_rqz_decode_active_source_graphic(view, graphic, pixels, width, height);
}

// The gate opens every live frame: a frame it closes shows black, so the
// last frame's receipt no longer describes what is on screen. The table's
// query is read-only; the view is the compositor's own, drawn right now.
int ready_service(const M11GameView *view) {
    const int ready = m11_rqz_live_hud_session_ready(view);
    if (!ready && view) {
        M11RqzLive &live = const_cast<M11GameView *>(view)->rqz_live;
        live.presented = 0;
        std::memset(live.summary, 0, sizeof live.summary);
    }
    return ready;
}

int hud_service(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    m11_draw_rqz_v1_runtime_hud(view, target, width, height);
    return 1;
}

int graphics_session_query(M11GameView *view, uint32_t *id) {
    if (!in_game(view) || view->rqz_live.hud_generation == 0) return 0;
    if (id) *id = view->rqz_live.hud_generation;
    return 1;
}

int render_query(M11GameView *view, uint8_t *frame, int32_t width, int32_t height, const RqzV1ViewportDrawers *drawers,
                 RqzV1ViewportDrawCounts *counts) {
    return in_game(view) ? rqz_v1_boot_render_viewport_frame_pc34(view->rqz.boot_profile, &view->rqz_live.frame,
                                                                  frame, width, height, drawers, counts)
                         : 0;
}

int general_provider(void *user, int16_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    const auto *u = static_cast<const M11RqzDrawerUser *>(user);
    return u ? m11_rqz_viewport_graphic_provider(u->view, graphic, pixels, width, height) : 0;
}

int fmtowns_provider(void *user, int16_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    const auto *u = static_cast<const M11RqzDrawerUser *>(user);
    return u ? m11_rqz_fmtowns_viewport_graphic_provider(u->view, graphic, pixels, width, height) : 0;
}

// The view model walks its outer side walls (D3L2/D3R2, D2L2/D2R2) and the
// walls beside the party only while a built-in wall-frame block is set,
// and falls back on that block where the edition serves no picture. Title
// B draws only the edition's own pictures, so the block it sets is wholly
// transparent: it opens those passes and its fallback draws nothing. Set
// once per process and never freed, as the view model keeps the pointer.
void install_wall_frame_block() {
    if (tk1_viewport_3d_wall_frame_bitmaps()) return;
    constexpr size_t kIds = 65;  // ids 0 down to -64
    constexpr size_t kBytes = kIds * (size_t)TK1_VIEWPORT_WIDTH * (size_t)TK1_VIEWPORT_HEIGHT;
    static std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBytes]);
    if (!block) return;
    std::memset(block.get(), TK1_VIEWPORT_TRANSPARENT, kBytes);
    tk1_viewport_3d_set_wall_frame_bitmaps(block.get());
}

int object_icon_service(M11GameView *view, uint8_t *target, int32_t width, int32_t height, int32_t icon, int32_t x,
                        int32_t y);

void install_services() {
    M11FrameServices &s = *m11_frame_services();
    s.rqz_edition_variant = variant_service;
    s.rqz_apply_replacement_palette = replacement_palette_service;
    s.rqz_decode_active_source_graphic = decode_service;
    s.rqz_viewport_origin = origin_service;
    s.rqz_live_hud_session_ready = ready_service;
    s.rqz_consume_c040_clear_session = m11_rqz_consume_c040_clear_session;
    s.render_rqz_boot_viewport = m11_render_rqz_boot_viewport;
    s.draw_rqz_v1_inventory_surface = m11_draw_rqz_v1_inventory_surface;
    s.draw_rqz_fmtowns_inventory_surface = m11_draw_rqz_fmtowns_inventory_surface;
    s.draw_rqz_v1_runtime_hud = hud_service;
    s.draw_v1_spell_area_overlay = m11_draw_v1_spell_area_overlay;
    s.draw_rqz_fmtowns_active_menu = m11_draw_rqz_fmtowns_active_menu;
    s.draw_rqz_fmtowns_idle_icons = m11_draw_rqz_fmtowns_idle_icons;
    s.draw_rqz_fmtowns_movement = m11_draw_rqz_fmtowns_movement;
    s.rqz_draw_object_icon = object_icon_service;
    M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
    q.runtime_graphics_session = graphics_session_query;
    q.boot_render_viewport_frame = render_query;
}

// Title A's champion records, formation, shown damage and leader hand
// stand in for the view's own while one HUD call draws from title B's
// party, and are put back when it returns: the drawers read those fields
// only, and copying the whole game-view record for each call would cost
// more than the HUD.
class PartyFields {
public:
    PartyFields(M11GameView *view, const M11RqzV1MirrorReceipt &r)
        : view_(view), party_(view->world.party), present_(view->leader_hand_present),
          thing_(view->leader_hand_thing), icon_(view->leader_hand_icon) {
        std::memcpy(damage_timer_, view->champion_damage_timer, sizeof damage_timer_);
        std::memcpy(damage_amount_, view->champion_damage_amount, sizeof damage_amount_);
        view->world.party = r.party;
        view->leader_hand_present = r.leader_hand_present;
        view->leader_hand_thing = r.leader_hand_thing;
        view->leader_hand_icon = r.leader_hand_icon;
        for (int32_t i = 0; i < 4; ++i) {
            view->champion_damage_timer[i] = r.damage[i] > 0 ? 1 : 0;
            view->champion_damage_amount[i] = r.damage[i] > 0 ? r.damage[i] : 0;
        }
    }
    ~PartyFields() {
        view_->world.party = party_;
        view_->leader_hand_present = present_;
        view_->leader_hand_thing = thing_;
        view_->leader_hand_icon = icon_;
        std::memcpy(view_->champion_damage_timer, damage_timer_, sizeof damage_timer_);
        std::memcpy(view_->champion_damage_amount, damage_amount_, sizeof damage_amount_);
    }
    PartyFields(const PartyFields &) = delete;
    PartyFields &operator=(const PartyFields &) = delete;

private:
    M11GameView *view_;
    Tk1Party party_;
    int32_t present_;
    uint16_t thing_;
    int32_t icon_;
    int32_t damage_timer_[4], damage_amount_[4];
};

struct HudDecode {
    M11GameView *view;
};

int hud_decode(void *user, int32_t graphic, uint8_t **pixels, int32_t *width, int32_t *height) {
    return m11_rqz_decode_active_source_graphic(static_cast<HudDecode *>(user)->view, graphic, pixels, width, height);
}

void clear_and_message(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    m11_clear_rqz_v1_party_hud_source_surfaces(target, width, height);
    m11_clear_rqz_v1_message_area_source_owned(view, target, width, height);
}

// The Atari ST editions' graphics file holds this many items; another
// count is another file, whose item 557 is no font.
constexpr int32_t kAtariStGraphicsItems = 563;

// The Atari ST editions write the champions' names and the HUD's labels in
// their own 6-pixel font, item 557 of their graphics file (a raw 768-byte
// bitmap), the Amiga editions in theirs, item 557 of their file when it is
// such a bitmap, and the FM Towns editions in theirs, item 695; taken once
// unless a font is loaded already.

void bind_edition_font(M11GameView *view) {
    M11AssetLoader &loader = view->asset_loader;
    if (view->font_loaded) return;
    uint8_t raw[M11_FONT_BITMAP_SIZE];
    if (loader.rqz_atari_st) {
        if (m11_rqz_load_atari_st_m653_font(view->rqz.boot_profile->graphics_path, &view->font))
            view->font_loaded = 1;
        return;
    }
    // The Amiga file keeps it whole (not compressed); an item 557 of
    // another size is no font, and the HUD goes without one.
    RqzV1AmigaGraphicsItem item{};
    if (loader.rqz_amiga) {
        if (loader.rqz_amiga_bytes &&
            rqz_v1_amiga_graphics_item(loader.rqz_amiga_bytes, (size_t)loader.rqz_amiga_size, M11_FONT_ITEM,
                                       &item) == 1 &&
            item.stored_size == sizeof raw && item.expanded_size == sizeof raw &&
            (uint64_t)item.offset + sizeof raw <= loader.rqz_amiga_size) {
            std::memcpy(raw, loader.rqz_amiga_bytes + item.offset, sizeof raw);
            if (M11_Font_LoadFromRawBitmap(&view->font, M11_FONT_ITEM, raw, sizeof raw)) view->font_loaded = 1;
        }
        return;
    }
    RqzV1Img2Receipt receipt{};
    if (loader.rqz_fmtowns && loader.rqz_fmtowns_bytes &&
        rqz_v1_fmtowns_graphics_copy_raw_item(loader.rqz_fmtowns_bytes, (size_t)loader.rqz_fmtowns_size,
                                              kEditionFontItem, raw, sizeof raw, &receipt) == 1 &&
        M11_Font_LoadFromRawBitmap(&view->font, kEditionFontItem, raw, sizeof raw))
        view->font_loaded = 1;
}

}  // namespace

int m11_rqz_load_atari_st_m653_font(const char *graphics_path, M11Font *font) {
    if (!graphics_path || !graphics_path[0] || !font) return 0;
    // The loader keeps its index of 700 items: on the heap.
    auto *loader = static_cast<RqzV1AtariStGraphicsLoader *>(std::calloc(1, sizeof(RqzV1AtariStGraphicsLoader)));
    if (!loader) return 0;
    rqz_atari_st_graphics_loader_init(loader);
    uint8_t raw[M11_FONT_BITMAP_SIZE];
    const int loaded = rqz_atari_st_graphics_loader_open(loader, graphics_path) == 1 &&
                       loader->item_count == kAtariStGraphicsItems &&
                       rqz_atari_st_graphics_loader_read_item(loader, M11_FONT_ITEM, raw, sizeof raw) ==
                           (int)sizeof raw &&
                       M11_Font_LoadFromRawBitmap(font, M11_FONT_ITEM, raw, sizeof raw);
    rqz_atari_st_graphics_loader_close(loader);
    std::free(loader);
    return loaded ? 1 : 0;
}

int m11_rqz_live_begin(M11GameView *view) {
    if (!in_game(view)) return 0;
    m11_rqz_live_release(view);
    RqzV1BootProfile *p = view->rqz.boot_profile;
    // Title B's pictures reach the view's drawers through the asset loader:
    // the Atari ST editions' graphics file is read by it directly, the
    // others' pictures are installed decoded as the frame asks for them.
    if (!view->asset_loader_bound) {
        const bool st = atari_st(p->variant) && M11_AssetLoader_InitRqzAtariStFromFile(&view->asset_loader,
                                                                                      p->graphics_path);
        const bool am = !st && amiga(p->variant) &&
                        M11_AssetLoader_InitRqzAmigaFromFile(&view->asset_loader, p->graphics_path);
        // The FM Towns graphics as the launch read them off the disc (or
        // its copy); a file by its path when it did not.
        const RqzV1BootMedia &held = p->fmtowns_media[RQZ_BOOT_FMTOWNS_GRAPHICS];
        const bool towns =
            !st && !am && fmtowns(p->variant) &&
            (held.bytes && held.size
                 ? M11_AssetLoader_InitRqzFmtownsFromBuffer(&view->asset_loader, held.bytes, (size_t)held.size,
                                                            p->graphics_path)
                 : M11_AssetLoader_InitRqzFmtownsFromFile(&view->asset_loader, p->graphics_path));
        if (st || am || towns || M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "rqz"))
            view->asset_loader_bound = 1;
    }
    bind_edition_font(view);
    // The FM Towns frame draws from the edition's own graphics file alone:
    // the start-up pictures that file holds for its entrance vouch for
    // nothing of it, so no session is played for them.
    const bool towns_file = fmtowns(p->variant) && view->asset_loader.rqz_fmtowns;
    auto *s = static_cast<RqzV1StartupAssetSession *>(std::calloc(1, sizeof(RqzV1StartupAssetSession)));
    if (!s) return 0;
    if (towns_file || rqz_v1_boot_startup_runtime_asset_session_open_pc34(p, s) != 1 || !play_to_hud(s)) {
        rqz_v1_boot_startup_runtime_asset_session_release_pc34(s);
        std::free(s);
        // The Amiga and FM Towns editions have no PC start-up pictures to
        // play to the HUD: their frame draws from their own graphics file
        // alone.
        const bool own_file = (amiga(p->variant) && view->asset_loader.rqz_amiga) ||
                              (fmtowns(p->variant) && view->asset_loader.rqz_fmtowns);
        if (!own_file) return 0;
        s = nullptr;
    }
    // A generation is never 0 and never repeats within the process, so a
    // session of an earlier game can never pass for the current one.
    if (++g_generations == 0) ++g_generations;
    if (s) {
        s->session_generation = (int32_t)g_generations;
        s->runtime_generation = (int32_t)g_generations;
    }
    view->rqz_live.session = s;
    view->rqz_live.hud_generation = g_generations;
    install_services();
    m11_rqz_install_atari_st_runtime_presenters();
    install_wall_frame_block();
    return 1;
}

void m11_rqz_live_release(M11GameView *view) {
    if (!view) return;
    if (view->rqz_live.session) {
        rqz_v1_boot_startup_runtime_asset_session_release_pc34(view->rqz_live.session);
        std::free(view->rqz_live.session);
    }
    view->rqz_live = M11RqzLive{};
}

int m11_rqz_live_hud_session_ready(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || view->rqz_live.hud_generation == 0) return 0;
    // An FM Towns game runs without a start-up session: its frame draws
    // from the edition's own graphics file, which the loader then holds.
    if (!view->rqz_live.session)
        return session_current_or_optional(view) && view->asset_loader.rqz_fmtowns ? 1 : 0;
    const RqzV1StartupAssetSession *s = current_session(view);
    if (!s) return 0;
    RqzV1StartupTerminalReceipt terminal;
    RqzV1StartupFullRuntimeReceipt full;
    return rqz_v1_startup_session_terminal_receipt_pc34(s, &terminal) &&
                   rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(s, &full) && full.ok &&
                   full.generation == terminal.generation
               ? 1
               : 0;
}

int m11_rqz_consume_c040_clear_session(M11GameView *view) {
    if (!view) return 0;
    M11RqzLive &live = view->rqz_live;
    M11RqzC040Clear clear = c040_of(live);
    const M11RqzHudGate gate{view->kind, live.hud_generation, view->rqz.variant,
                             view->champion_candidate_panel ? 1 : 0};
    const M11RqzHudSession session = hud_session(view);
    const int go_on = m11_rqz_consume_c040_clear(&clear, &gate, session.present ? &session : nullptr);
    store_c040(live, clear);
    if (!go_on) {
        live.presented = 0;
        std::memset(live.summary, 0, sizeof live.summary);
    }
    return go_on;
}

int m11_render_rqz_boot_viewport(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    RqzV1BootProfile *p = profile_of(view);
    if (!p) return 0;
    M11RqzLive &live = view->rqz_live;
    live.presented = 0;
    std::memset(live.summary, 0, sizeof live.summary);
    const auto render = m11_rqz_runtime_queries()->boot_render_viewport_frame;
    const RqzV1StartupAssetSession *session = current_session(view);
    // Without a session only an edition that runs without one draws, and
    // no start-up vouches for its first frame.
    const bool sessionless = !session && !view->rqz_live.session && m11_rqz_live_hud_session_ready(view);
    if (!target_ok(target, width, height) || !render || (!session && !sessionless)) return 0;

    const size_t size = (size_t)width * (size_t)height;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
    if (!copy) return 0;
    std::memcpy(copy.get(), target, size);
    int32_t ox = 0, oy = 0;
    rqz_v1_boot_viewport_origin_pc34(p, &ox, &oy);
    if (ox + kViewW <= width && oy + kViewH <= height) {
        for (int32_t r = 0; r < kViewH; ++r) std::memset(copy.get() + (size_t)(oy + r) * width + ox, 0, kViewW);
    }

    M11RqzDrawerUser user{view, height};
    RqzV1ViewportDrawers d{};
    d.object_sprite = m11_rqz_viewport_object_sprite_drawer;
    d.object_sprite_user = &user;
    d.object_sprites_exclusive = 1;
    d.object_icon = m11_rqz_viewport_object_icon_drawer;
    d.object_icon_user = &user;
    d.group_sprite = m11_rqz_viewport_group_sprite_drawer;
    d.group_sprite_user = &user;
    d.group_sprites_enabled = 1;
    d.projectile = m11_rqz_viewport_projectile_sprite_drawer;
    d.projectile_user = &user;
    d.projectile_sprites_enabled = 1;
    d.thrown_object = m11_rqz_viewport_projectile_object_sprite_drawer;
    d.thrown_object_user = &user;
    d.explosion = m11_rqz_viewport_explosion_sprite_drawer;
    d.explosion_user = &user;
    d.graphic_provider = fmtowns(p->variant) ? fmtowns_provider : general_provider;
    d.graphic_provider_user = &user;
    // The mode words: no dungeon-script restore, the session's picture
    // proof in use with its hash, first-frame materialisation on.
    d.first_frame_proof = 0;
    d.first_frame_material = 1;
    d.first_frame_material_b = session ? (int32_t)session->palette_identity_hash : 0;
    d.first_frame_material_c = 1;

    RqzV1ViewportDrawCounts counts;
    rqz_v1_viewport_runtime_draw_counts_reset(&counts);
    m11_rqz_rendered_floor_targets_clear();
    if (!render(view, copy.get(), width, height, &d, &counts)) return 0;
    // On the wall of the view just drawn, wherever the edition puts it.
    m11_draw_rqz_front_inscription_at(view, copy.get(), width, height, ox, oy);

    RqzV1FirstLiveFrameReceipt receipt{};
    if (session) {
        if (!rqz_v1_boot_first_live_dungeon_frame_receipt_from_session_pc34(p, session, &counts, copy.get(), width,
                                                                             height, &receipt) ||
            !receipt.ready)
            return 0;
    } else {
        receipt.ready = 1;
        receipt.generation = (int32_t)live.hud_generation;
        receipt.view_hash = rqz_v1_boot_view_hash_pc34(p, copy.get(), width, height);
    }
    std::memcpy(target, copy.get(), size);
    live.presented = 1;
    live.summary[0] = receipt.ready;
    live.summary[1] = (uint32_t)receipt.generation;
    live.summary[2] = receipt.view_hash;
    live.summary[3] = receipt.count_hash;
    ++live.frame_serial;
    if (live.session) live.session->frame_serial = live.frame_serial;
    m11_rqz_runtime_overlay_stats_reset(view);
    view->rqz_overlay.counts = counts;
    view->rqz_overlay.view_hash = receipt.view_hash;
    return 1;
}

namespace {

const M11Picture *installed(M11GameView *view, int32_t graphic);

// An object's icon from the FM Towns editions' icon sheets, installed from
// their graphics file as the frame asks for them: the sheet's 16 x 16 cell
// copied whole, as title A's icons are. The other editions draw their
// inventories' icons themselves, or none.
int object_icon_service(M11GameView *view, uint8_t *target, int32_t width, int32_t height, int32_t icon, int32_t x,
                        int32_t y) {
    const RqzV1BootProfile *p = profile_of(view);
    Tk1V1GraphicSourceZone zone{};
    if (!p || !fmtowns(p->variant) || !target || icon < 0 || !tk1_v1_object_icon_source_zone_pc34(icon, &zone) ||
        zone.width != 16 || zone.height != 16)
        return 0;
    const M11Picture *sheet = installed(view, zone.graphic);
    if (!sheet || zone.x + 16 > (int32_t)sheet->width || zone.y + 16 > (int32_t)sheet->height) return 0;
    for (int32_t row = 0; row < 16; ++row) {
        const int32_t ty = y + row;
        if (ty < 0 || ty >= height) continue;
        const uint8_t *src = sheet->pixels + (size_t)(zone.y + row) * sheet->width + (size_t)zone.x;
        for (int32_t col = 0; col < 16; ++col) {
            const int32_t tx = x + col;
            if (tx >= 0 && tx < width) target[(size_t)ty * (size_t)width + (size_t)tx] = src[col] & 0x0F;
        }
    }
    return 1;
}

}  // namespace

int m11_draw_rqz_fmtowns_inventory_surface(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    // The FM Towns editions run without a start-up session: their panel is
    // title A's inventory drawn from their own graphics file at their own
    // slots, the runtime's party in it, with the HUD and the arrows round
    // it as on the other frames.
    const RqzV1BootProfile *p = profile_of(view);
    if (!p || !fmtowns(p->variant) || view->rqz_live.session || view->rqz_live.hud_generation == 0 ||
        !target_ok(target, width, height) || !session_current_or_optional(view))
        return 0;
    M11RqzV1MirrorReceipt receipt;
    if (!m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt) || !receipt.party_present) return 0;
    {
        PartyFields party(view, receipt);
        if (!m11_draw_inventory_panel(view, target, width, height)) return 0;
    }
    m11_draw_rqz_v1_runtime_hud(view, target, width, height);
    m11_draw_rqz_fmtowns_movement(view, target, width, height);
    return 1;
}

int m11_draw_rqz_v1_inventory_surface(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    // The panels come from the session's own start-up pictures: without a
    // session of the live generation there is nothing to draw them from,
    // for every edition.
    if (!view || view->kind != M11_GAME_KIND_RQZ || view->rqz_live.hud_generation == 0 || !target ||
        height <= 168 || width < kViewW || !current_session(view))
        return 0;
    RqzV1StartupAssetSession *s = view->rqz_live.session;
    // The mirror's offer opens the candidate's panel through the game
    // view's own flag, title A's hall code being the one that offers.
    const int panel = view->champion_candidate_panel ? 1 : 0;
    // The blit draws into the view's area only, the C040 panel (graphic 40)
    // over the inventory's picture only while a candidate is offered; a
    // refusal leaves the area as it was, so the frame is checked before
    // the HUD goes around it.
    RqzV1StartupHudPanelBlitReceipt blit{};
    if (rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(s, panel, target, width, height, &blit) != 1 ||
        !blit.ok || !blit.drawn)
        return 0;
    // The hand-over is owed to the frame and input the session itself
    // says the panel was drawn for.
    if (panel && !blit.candidate_panel) return 0;
    if (blit.candidate_panel) {
        view->rqz_live.c040_pending = 1;
        view->rqz_live.c040_frame_serial = blit.frame_serial;
        view->rqz_live.c040_input_sequence = blit.input_sequence;
    }
    m11_draw_rqz_v1_runtime_hud(view, target, width, height);
    return 1;
}

void m11_clear_rqz_v1_party_hud_source_surfaces(uint8_t *target, int32_t width, int32_t height) {
    if (!target || width < 1 || height < 1) return;
    for (int32_t slot = 0; slot < 4; ++slot) {
        Tk1V1Rect r{};
        if (tk1_v1_champion_icon_rect_pc34(slot, &r)) m11_fill_rect(target, width, height, r.x, r.y, r.width, r.height, 0);
        if (tk1_v1_champion_status_box_rect_pc34(slot, &r))
            m11_fill_rect(target, width, height, r.x, r.y, r.width, r.height, 0);
    }
}

int m11_rqz_v1_install_runtime_champion_materials(M11GameView *view) {
    static constexpr int32_t kMaterials[] = {8, 15, 16, 28, 32, 33, 34, 35, 37, 38, 39};
    for (int32_t graphic : kMaterials)
        if (!m11_rqz_install_runtime_source_graphic(view, graphic)) return 0;
    return 1;
}

namespace {

// The champions' row and the message area alone. The Japanese FM Towns HUD
// is this: its action menu and arrows are pictures of its own sizes (96 x 72
// and 96 x 41), which the FM Towns area drawers copy after the HUD, and
// its spell area is drawn by the compositor; the five V1 HUD pictures at
// the other editions' sizes are neither installed nor checked for it. The
// Amiga frame draws the same row over its own surface.
int draw_champion_row_and_message(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    M11RqzV1MirrorReceipt receipt;
    if (!m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt) || !receipt.party_present) {
        clear_and_message(view, target, width, height);
        return 0;
    }
    if (!m11_rqz_v1_install_runtime_champion_materials(view)) {
        m11_clear_tk1_v1_top_row_receipt_zones(view, target, width, height);
        m11_clear_rqz_v1_message_area_source_owned(view, target, width, height);
        return 0;
    }
    PartyFields party(view, receipt);
    m11_draw_v1_champion_icons(view, target, width, height);
    m11_draw_party_panel(view, target, width, height);
    m11_clear_rqz_v1_message_area_source_owned(view, target, width, height);
    return 1;
}

}  // namespace

int m11_draw_rqz_v1_runtime_hud(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    if (!view || !target_ok(target, width, height)) return 0;
    if (view->kind != M11_GAME_KIND_RQZ || !session_current_or_optional(view) || !profile_of(view)) {
        clear_and_message(view, target, width, height);
        return 0;
    }
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    if (p->variant == 10) return draw_champion_row_and_message(view, target, width, height);
    HudDecode decode{view};
    const M11RqzHudGraphics graphics{&view->asset_loader, p->assets_ready && p->graphics_found && p->graphics_path[0],
                                     &decode, hud_decode};
    if (!view->asset_loader_bound ||
        !m11_rqz_v1_install_hud_graphics(&graphics, &view->rqz_live.hud_graphics_stamp, view->rqz_live.hud_generation)) {
        clear_and_message(view, target, width, height);
        return 0;
    }
    M11RqzV1MirrorReceipt receipt;
    if (!m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt) || !receipt.party_present) {
        m11_clear_rqz_v1_party_hud_source_surfaces(target, width, height);
        m11_draw_v1_movement_arrows(view, target, width, height);
        m11_clear_rqz_v1_message_area_source_owned(view, target, width, height);
        return 1;
    }
    if (!m11_rqz_v1_install_runtime_champion_materials(view)) {
        m11_clear_tk1_v1_top_row_receipt_zones(view, target, width, height);
        m11_clear_rqz_v1_message_area_source_owned(view, target, width, height);
        return 0;
    }
    {
        PartyFields party(view, receipt);
        m11_draw_v1_champion_icons(view, target, width, height);
        m11_draw_party_panel(view, target, width, height);
        m11_draw_v1_spell_area_overlay(view, target, width, height);
        m11_draw_v1_action_area_overlay(view, target, width, height);
    }
    m11_draw_v1_movement_arrows(view, target, width, height);
    {
        PartyFields party(view, receipt);
        m11_draw_v1_leader_hand_object_name(view, target, width, height);
        m11_clear_rqz_v1_message_area_source_owned(view, target, width, height);
    }
    return 1;
}

int m11_draw_rqz_amiga_party_hud(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    const RqzV1BootProfile *p = profile_of(view);
    if (!p || !amiga(p->variant) || !target_ok(target, width, height)) return 0;
    return draw_champion_row_and_message(view, target, width, height);
}

int m11_draw_rqz_amiga_spell_cells(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    const RqzV1BootProfile *p = profile_of(view);
    if (!p || !amiga(p->variant) || !target_ok(target, width, height)) return 0;
    M11RqzV1MirrorReceipt receipt;
    if (!m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt) || !receipt.party_present) return 0;
    // The edition's own font only: another one would write other glyphs
    // in the cells.
    const M11Font *font = g_activeOriginalFont;
    const bool own_font = view->font_loaded && M11_Font_IsLoaded(&view->font) &&
                          M11_Font_ResolvedGraphicIndex(&view->font) == M11_FONT_ITEM;
    g_activeOriginalFont = own_font ? &view->font : nullptr;
    // The caster and every champion's line are the runtime's, as the
    // party is.
    const RqzV1Runtime &rt = p->runtime;
    const Tk1SpellState kept = view->spell;
    view->spell.caster = rt.magic_caster;
    for (int32_t k = 0; k < TK1_SPELL_CHAMPIONS; ++k) {
        Tk1SpellLine &line = view->spell.lines[k];
        line = Tk1SpellLine{};
        uint8_t runes[4] = {};
        int row = 0;
        if (k >= receipt.party.champion_count || !rqz_v1_runtime_get_champion_runes(&rt, k, runes, &row)) continue;
        for (int32_t i = 0; i < 4 && i < TK1_SPELL_MAX_RUNES && runes[i]; ++i) {
            line.runes[i] = runes[i];
            line.count = (uint8_t)(i + 1);
        }
    }
    int drawn = 0;
    {
        PartyFields party(view, receipt);
        // The Amiga, like the Atari ST, writes only the runes entered.
        drawn = m11_draw_v1_spell_area_cells(view, target, width, height, 0, 1);
    }
    view->spell = kept;
    g_activeOriginalFont = font;
    return drawn;
}

int m11_draw_rqz_amiga_inventory(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    const RqzV1BootProfile *p = profile_of(view);
    if (!p || !amiga(p->variant) || !target_ok(target, width, height) || !view->inventory_open) return 0;
    M11RqzV1MirrorReceipt receipt;
    if (!m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt) || !receipt.party_present) return 0;
    PartyFields party(view, receipt);
    return m11_draw_inventory_panel(view, target, width, height);
}

namespace {

// The FM Towns area drawers' common gate: title B on an FM Towns edition
// with a live generation and its session (or none, as those editions
// allow), a frame of at least 320 x 200.
bool fmtowns_area_ready(const M11GameView *view, const uint8_t *target, int32_t width, int32_t height) {
    const RqzV1BootProfile *p = profile_of(view);
    return p && fmtowns(p->variant) && target_ok(target, width, height) && view->rqz_live.hud_generation != 0 &&
           session_current_or_optional(view) && view->asset_loader.rqz_fmtowns;
}

const M11Picture *installed(M11GameView *view, int32_t graphic) {
    if (!m11_rqz_install_runtime_source_graphic(view, graphic)) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

}  // namespace

int m11_draw_rqz_fmtowns_active_menu(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    if (!fmtowns_area_ready(view, target, width, height) || view->inventory_open) return 0;
    const int32_t acting = view->acting_champion;
    M11RqzV1MirrorReceipt receipt;
    if (acting < 0 || acting > 3 || !m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt) ||
        acting >= receipt.party.champion_count)
        return 0;
    uint8_t actions[3] = {255, 255, 255};
    {
        PartyFields party(view, receipt);
        if (!M11_GameView_GetActingActionIndices(view, actions)) return 0;
    }
    const int32_t japanese = view->rqz.boot_profile->variant == 10 ? 1 : 0;
    const int32_t rows = m11_rqz_fmtowns_action_menu_rows(japanese, actions);
    const M11Picture *menu = installed(view, 10);
    if (rows == 0 || !menu) return 0;
    return m11_rqz_fmtowns_copy_action_menu(japanese, menu->pixels, menu->width, menu->height, rows, target, width,
                                            height);
}

int m11_draw_rqz_fmtowns_idle_icons(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    if (!fmtowns_area_ready(view, target, width, height) || view->inventory_open || view->acting_champion >= 0)
        return 0;
    // The icon sheets; a sheet that is missing leaves its icons undrawn.
    for (int32_t sheet = 42; sheet <= 48; ++sheet)
        if (!m11_rqz_install_runtime_source_graphic(view, sheet)) break;
    M11RqzV1MirrorReceipt receipt;
    if (!m11_rqz_v1_boot_runtime_mirror_receipt(view, &receipt)) return 0;
    const bool japanese = view->rqz.boot_profile->variant == 10;
    m11_fill_rect(target, width, height, 233, japanese ? 85 : 77, 87, japanese ? 72 : 45, 0);
    PartyFields party(view, receipt);
    m11_draw_tk_action_icon_cells(view, target, width, height);
    return 1;
}

int m11_draw_rqz_fmtowns_movement(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    if (!fmtowns_area_ready(view, target, width, height)) return 0;
    const M11Picture *arrows = installed(view, 13);
    return arrows ? m11_rqz_fmtowns_copy_movement(view->rqz.boot_profile->variant == 10 ? 1 : 0, arrows->pixels,
                                                  arrows->width, arrows->height, target, width, height)
                  : 0;
}

namespace {

// The running game's party is dead: true, with the status saying so.
bool party_wiped(M11GameView *view) {
    if (!view->rqz.boot_profile->runtime.party_dead) return false;
    m11_set_status(view, "DEATH", "PARTY WIPED");
    return true;
}

}  // namespace

int m11_rqz_live_preflight_input(M11GameView *view, int32_t token, int32_t *sequence) {
    if (sequence) *sequence = 0;
    if (!view) return 0;
    const M11RqzC040Clear clear = c040_of(view->rqz_live);
    const M11RqzHudSession session = hud_session(view);
    return m11_rqz_preflight_first_post_c040_input(&clear, session.present ? &session : nullptr, token, sequence);
}

int m11_rqz_live_movement_input(M11GameView *view, int32_t token) {
    if (!view || rqz_v1_menu_input_key_code(token) == 0 || view->rqz.front || !in_game(view) ||
        view->rqz_live.hud_generation == 0)
        return -1;
    // The runtime's clock stops with the party's death; the dead party
    // must not walk, turn or fall on through the dungeon either.
    if (party_wiped(view)) return 0;
    int32_t sequence = 0;
    if (!m11_rqz_live_preflight_input(view, token, &sequence)) {
        // The first input after the candidate panel's hand-over is checked
        // against the frame the hand-over was drawn on; every frame the live
        // HUD draws after it moves the session on, so the check fails for
        // good once a frame has passed. The stale input is refused and the
        // check ends with it: else the party could never move again after
        // a recruit.
        if (view->rqz_live.gate_armed) {
            view->rqz_live.gate_armed = 0;
            m11_set_status(view, "RQZ", "STALE HUD SESSION");
        }
        return 0;
    }
    RqzV1InputBridgeResult result{};
    const int r = RQZ_V1_InputCommandBridge_ProcessMenuInputFromBootProfilePc34Compat(view->rqz.boot_profile, token, 0,
                                                                                      0, 0, 0, 0, &result);
    if (r < 0) return 0;
    // The input is the session's next one; the gate has done its work.
    view->rqz_live.input_sequence = view->rqz_live.gate_armed ? sequence : view->rqz_live.input_sequence + 1;
    if (view->rqz_live.session) view->rqz_live.session->input_sequence = view->rqz_live.input_sequence;
    view->rqz_live.gate_armed = 0;
    return r == 1 ? 1 : 0;
}

namespace {

// The floor's view cell under a point of the view, the view's top-left at
// (0, 0): the two near cells of the party's square along the bottom rows,
// the two of the square in front above them; -1 elsewhere. The zones are
// title A's, moved with the view, so both titles put objects down alike.
int32_t floor_view_cell(int32_t x, int32_t y) {
    auto in = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    if (in(y, 115, 135)) return in(x, 24, 111) ? 0 : in(x, 112, 199) ? 1 : -1;
    if (in(y, 89, 114)) return in(x, 112, 183) ? 2 : in(x, 40, 111) ? 3 : -1;
    return -1;
}

}  // namespace

int m11_rqz_live_door_button_click(M11GameView *view, int32_t x, int32_t y) {
    // Any running game's view takes it, the Amiga surface's as well as the
    // Atari ST live frame's: the button lies where the view draws it.
    if (!in_game(view) || party_wiped(view) || view->rqz.front || view->inventory_open ||
        view->rqz.startup_active || !view->rqz.runtime_entered)
        return 0;
    int32_t ox = 0, oy = 0;
    rqz_v1_boot_viewport_origin_pc34(view->rqz.boot_profile, &ox, &oy);
    const int32_t vx = x - ox, vy = y - oy;
    if (vx < 160 || vx > 175 || vy < 44 || vy > 52) return 0;
    // The runtime refuses a hand that holds an object, a door without a
    // button, a destroyed one and a square that is no door.
    return rqz_v1_runtime_trigger_front_door_button_click_pc34(&view->rqz.boot_profile->runtime) == 1 ? 1 : 0;
}

int m11_rqz_live_wall_ornament_click(M11GameView *view, int32_t x, int32_t y) {
    if (!in_game(view) || party_wiped(view) || view->rqz.front || view->inventory_open ||
        view->rqz.startup_active || !view->rqz.runtime_entered || !view->rqz_atari_st_handoff_complete)
        return 0;
    // The ornament is hit where the view last drew it; a view that drew
    // none leaves no zone.
    const RqzAtariClickBounds wall = m11_rqz_atari_c05_zone();
    int32_t ox = 0, oy = 0;
    rqz_v1_boot_viewport_origin_pc34(view->rqz.boot_profile, &ox, &oy);
    const RqzAtariClickBounds zones[4] = {wall, {}, {}, {}};
    if (!wall.used || !rqz_v1_atari_f0115_click_bounds_contains(zones, 0, x - ox, y - oy)) return 0;
    RqzV1BootProfile *p = view->rqz.boot_profile;
    uint16_t hand = p->runtime.party.leader_hand;
    return rqz_v1_boot_runtime_trigger_front_wall_ornament_click_pc34(p, hand, &hand) == 1 ? 1 : 0;
}

int m11_rqz_live_floor_click(M11GameView *view, int32_t x, int32_t y) {
    if (!in_game(view) || party_wiped(view) || view->rqz.front || view->inventory_open ||
        view->rqz_live.hud_generation == 0)
        return 0;
    int32_t ox = 0, oy = 0;
    rqz_v1_boot_viewport_origin_pc34(view->rqz.boot_profile, &ox, &oy);
    RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    uint16_t thing = 0xFFFF;
    // A held object is put down where an empty hand would take one up: the
    // floor's zones, whichever view is drawn (the Atari ST view's object
    // bounds only say where objects lie, and an object is put down where
    // none may lie yet).
    const uint16_t hand = rt.party.leader_hand;
    const bool holding = hand != 0 && hand <= 0xFFFD;
    // The Atari ST view after its title's hand-off knows where it drew each
    // cell's objects: a cell is hit inside those bounds only.
    if (view->rqz_atari_st_handoff_complete && !holding) {
        const RqzAtariClickBounds *bounds = m11_rqz_atari_floor_click_bounds();
        for (int32_t cell = 0; cell < 4; ++cell) {
            if (rqz_v1_atari_f0115_click_bounds_contains(bounds, cell, x - ox, y - oy) &&
                rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(&rt, cell, &thing) == 1)
                return 1;
        }
        return 0;
    }
    // Elsewhere the floor is where the view on screen draws it: the boot
    // view's frame and the Amiga surface's each say whether it is there.
    if (!view->rqz_live.presented && !view->rqz_atari_st_handoff_complete) return 0;
    const int32_t vx = x - ox, vy = y - oy;
    if (vx < 0 || vx >= kViewW || vy < 0 || vy >= kViewH) return 0;
    // A held object goes down on the floor's cell under the point: nothing
    // is drawn yet where it is to lie. The Atari ST editions' boot view has
    // no pictures of their objects to draw: it takes from the floor's cells
    // as well.
    const int32_t variant = view->rqz.boot_profile->variant;
    if (holding || (!amiga(variant) && !fmtowns(variant))) {
        const int32_t cell = floor_view_cell(vx, vy);
        if (cell < 0) return 0;
        if (holding) return rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(&rt, cell, &thing) == 1 ? 1 : 0;
        return rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(&rt, cell, &thing) == 1 ? 1 : 0;
    }
    // The Amiga and FM Towns views draw their objects: an empty hand takes
    // from the cell whose object was drawn under the point, the last drawn
    // (the nearest) first.
    int32_t count = 0;
    const M11RqzFloorTarget *targets = m11_rqz_rendered_floor_targets(&count);
    for (int32_t i = count - 1; i >= 0; --i) {
        const M11RqzFloorTarget &t = targets[i];
        if (!t.used || vx < t.x || vx >= t.x + t.width || vy < t.y || vy >= t.y + t.height) continue;
        return rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(&rt, t.cell, &thing) == 1 ? 1 : 0;
    }
    return 0;
}

int m11_rqz_decode_active_source_graphic(M11GameView *view, int32_t graphic, uint8_t **pixels, int32_t *width,
                                         int32_t *height) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    const RqzV1BootProfile *p = profile_of(view);
    if (!p || !pixels || !width || !height || !p->graphics_found || !p->graphics_path[0]) return 0;
    int w = 0, h = 0;
    RqzV1StartupDecodeReceipt receipt{};
    const int ok = atari_st(p->variant)
                       ? rqz_v1_boot_decode_atari_st_graphics_dat_asset_pc34(p->graphics_path, graphic, pixels, &w,
                                                                             &h, &receipt)
                       : rqz_v1_boot_decode_graphics_dat_asset_pc34(p->graphics_path, graphic, pixels, &w, &h,
                                                                   &receipt);
    if (!ok || !*pixels) {
        std::free(*pixels);
        *pixels = nullptr;
        return 0;
    }
    *width = w;
    *height = h;
    return 1;
}

int m11_rqz_fmtowns_viewport_graphic_provider(M11GameView *view, int16_t graphic, const uint8_t **pixels,
                                              int32_t *width, int32_t *height) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    const RqzV1BootProfile *p = profile_of(view);
    if (!p || !fmtowns(p->variant) || !pixels || !width || !height || !view->asset_loader.rqz_fmtowns ||
        !in_game(view))
        return 0;
    const RqzV1Runtime &rt = p->runtime;
    const RqzV1Dungeon *d = rt.own_dungeon;
    const int32_t map = (int32_t)rt.party_map;
    if (map < 0 || map >= d->map_count) return 0;
    const int32_t micro = view->rqz_entrance_micro_viewport ? 1 : 0;
    const int32_t picture =
        m11_rqz_fmtowns_viewport_picture(graphic, micro ? 0 : d->floor_set[map], d->wall_set[map], micro, nullptr);
    if (picture <= 0) return 0;
    const M11Picture *pic = M11_AssetLoader_Load(&view->asset_loader, picture);
    if (!pic || !pic->pixels || pic->width == 0 || pic->height == 0) return 0;
    *pixels = pic->pixels;
    *width = pic->width;
    *height = pic->height;
    return 1;
}
