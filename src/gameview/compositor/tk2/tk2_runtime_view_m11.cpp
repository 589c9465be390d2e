/*
 * Connects the frame compositor to the tk2 runtime through a table of service functions. Rendering
 * a frame stores the runtime's verdict, the view and the target picture in one static record,
 * which the presentation check, the lighting step and the debug trace then read, so rendering has
 * to come first within a frame. The record belongs to the view drawn last, and questions about
 * another view are answered as if nothing had been drawn. The panels are drawn on their own and
 * take their data from the boot profile, the runtime or the view.
 */
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/render_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_frame_m11.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/view/tk2_v1_asset_address.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/view/tk2_v1_view_objects.h"

namespace {

// The last frame's verdict and the game view it was drawn for: the
// runtime is one static record, so one view at a time draws from it.
struct LastFrame {
    // Used for comparison only and not followed, so it is an identity and not a claim on the view.
    const M11GameView *view;
    M11Tk2LastFrame frame;
    // The runtime's full answer, kept next to the shortened verdict because the trace prints
    // fields the verdict lacks.
    Tk2RuntimeFrameReceipt receipt;
    // The picture drawn into, for the trace that follows within the frame.
    const uint8_t *framebuffer;
    int32_t width, height;
};
LastFrame g_last{};

// Lives across frames, unlike g_last, which is cleared at each render. That is how an unchanged
// picture is kept from printing again.
M11Tk2TraceCache g_trace_cache{};

// The interface rectangle that places the inventory picture on the screen.
constexpr int32_t k_inventory_rect = 494;

// Null stands for no view, another game kind or a tk2 view without a profile, so callers need a
// single test.
const Tk2BootProfile *profile_of(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_TK2 ? view->tk2.boot_profile : nullptr;
}

int profile_present(const M11GameView *view) { return profile_of(view) ? 1 : 0; }

// out is written only on success and must have room for 256 entries of three bytes.
int interface_palette(const M11GameView *view, uint8_t out[768]) {
    Tk2Palette palette{};
    if (!tk2_v1_boot_interface_palette(profile_of(view), &palette)) return 0;
    std::memcpy(out, palette.rgb, sizeof palette.rgb);
    return 1;
}

int32_t fallback_draws(const Tk2RuntimeFrameReceipt &r) {
    // The stand-in counts among the drawn elements: floor and ceiling,
    // walls, doors, creatures, items, possessions, carried items,
    // projectiles.
    static constexpr int k_fallbacks[] = {1, 3, 8, 10, 12, 14, 16, 18};
    int32_t n = 0;
    for (int i : k_fallbacks) n += r.drawn[i];
    return n;
}

// Loader handed to m11_tk2_apply_physical_lighting. The user pointer must be a Tk2BootProfile, as
// the cast cannot check it.
int load_lighting(void *user, int32_t graphics_set, int32_t level, uint8_t rgb6[768],
                  int32_t *usable) {
    const auto *p = static_cast<const Tk2BootProfile *>(user);
    Tk2Palette palette{};
    if (!p || !p->graphics ||
        !tk2_v1_asset_load_physical_lighting_palette(p->graphics, 8, graphics_set, 0, level,
                                                     &palette))
        return 0;
    // A palette whose check value is 0 is still copied and the call returns 1, but usable becomes
    // 0 and the lighting step then leaves the screen's palette alone.
    std::memcpy(rgb6, palette.rgb, sizeof palette.rgb);
    *usable = palette.check != 0;
    return 1;
}

const char *platform_label(int32_t edition) {
    switch (edition) {
    case 0:
    case 1:
    case 2: return "pc";
    case 3: return "fmtowns";
    case 4:
    case 5: return "mac";
    case 6: return "amiga";
    default: return "other";
    }
}

// The archive and HUD lines that come before the frame's own line.
void trace_source(const void *user) {
    // The pointer is the view stored in before_user by m11_debug_trace_tk2_runtime_frame.
    const auto *view = static_cast<const M11GameView *>(user);
    const Tk2BootProfile *p = profile_of(view);
    if (!p) return;
    const char *platform = platform_label(p->edition);
    const Tk2GdatLoader *l = p->graphics;
    // The archive line needs a ready loader, while the HUD lines below are printed without one.
    if (l && l->ready) {
        std::fprintf(stderr,
                     "glimmerak: tk2-render-source %s %s md5=%s version=%u size=%llu order=%s "
                     "entries=%u records=%u\n",
                     view->game_id, platform, p->graphics_md5, (unsigned)l->version,
                     (unsigned long long)l->size, l->big_endian ? "big" : "little",
                     (unsigned)l->entry_count, (unsigned)l->record_count);
    }
    Tk2InterfaceHudLayout layout{};
    const int layout_ok = tk2_v1_boot_interface_hud_layout(p, &layout);
    const uint8_t *font = nullptr;
    uint32_t font_check = 0;
    const int font_ok = tk2_v1_boot_interface_font_table(p, &font, &font_check);
    Tk2Palette palette{};
    const int palette_ok = tk2_v1_boot_interface_palette(p, &palette);
    std::fprintf(stderr,
                 "glimmerak: tk2-render-hud-layout %s %s valid=%d hash=%08x font=%d font-hash=%08x "
                 "palette=%d palette-hash=%08x\n",
                 view->game_id, platform, layout_ok, (unsigned)layout.table_check, font_ok,
                 (unsigned)font_check, palette_ok, (unsigned)palette.check);
    // The summary line above is printed even for an invalid layout, so the log shows the failure.
    // The slot lines would have nothing but zeros to tell.
    if (!layout_ok) return;
    for (int slot = 0; slot < 4; ++slot) {
        // Each rectangle is x, y, width and height.
        const int32_t *pr = layout.portrait[slot], *nm = layout.name[slot];
        std::fprintf(stderr,
                     "glimmerak: tk2-render-hud-slot %s %s slot=%d portrait=%d,%d,%dx%d "
                     "name=%d,%d,%dx%d\n",
                     view->game_id, platform, slot, pr[0], pr[1], pr[2], pr[3], nm[0], nm[1], nm[2],
                     nm[3]);
    }
}

// The items, status-area materials and heroes of the frame, after its own
// line.
void trace_materials(const void *user) {
    const auto *view = static_cast<const M11GameView *>(user);
    const Tk2BootProfile *p = profile_of(view);
    if (!p) return;
    const char *platform = platform_label(p->edition);
    Tk2MaterialTrace items[TK2_MATERIAL_TRACES];
    // The count returned decides how many entries are read; the rest of the array is not
    // initialised.
    const int item_count = tk2_v1_runtime_last_item_material_traces(items, TK2_MATERIAL_TRACES);
    static const char *const sources[4] = {"none", "floor", "possession", "carried"};
    for (int i = 0; i < item_count; ++i) {
        const Tk2MaterialTrace &t = items[i];
        int category = 0, index = 0, sub = 0;
        // Splits the graphic number into the three parts of its archive address. They start at
        // zero, so an address that cannot be resolved does not print stray values.
        tk2_v1_boot_viewport_asset_address(t.graphic, &category, &index, &sub);
        // A kind outside 1-3 is shown as "none", which also keeps the index within the sources
        // table. The object word goes through uint16_t, so -1 prints as 65535.
        std::fprintf(stderr,
                     "glimmerak: tk2-render-item %s %s index=%d source=%s object=%u item=%d,%d category=%d "
                     "type=%d frame=%d entry=%d,%d,%d source-size=%dx%d rect=%d,%d,%dx%d\n",
                     view->game_id, platform, i, t.kind >= 1 && t.kind <= 3 ? sources[t.kind] : sources[0],
                     (unsigned)(uint16_t)t.words[0], t.words[1], t.words[2], category, index, sub, category,
                     index, sub, t.image_width, t.image_height, t.x, t.y, t.width, t.height);
    }
    Tk2HudMaterialTrace hud[TK2_HUD_MATERIAL_TRACES];
    const int hud_count = tk2_v1_runtime_last_hud_material_traces(hud, TK2_HUD_MATERIAL_TRACES);
    for (int i = 0; i < hud_count; ++i) {
        const Tk2HudMaterialTrace &t = hud[i];
        std::fprintf(stderr,
                     "glimmerak: tk2-render-hud-plan %s %s index=%d consumed=%d kind=%d entry=%d,%d,%d "
                     "rect=%d:%d,%d,%dx%d size=%dx%d format=%d raw=%d/%u raw-hash=%08x pixel-hash=%08x "
                     "palette-hash=%08x rect-check=%08x\n",
                     view->game_id, platform, t.index, t.consumed, t.kind, t.category, t.image_class, t.sub,
                     t.rect_number, t.x, t.y, t.width, t.height, t.image_width, t.image_height, t.image_format,
                     t.raw_entry, (unsigned)t.raw_size, (unsigned)t.raw_hash, (unsigned)t.pixel_hash,
                     (unsigned)t.palette_hash, (unsigned)t.rect_check);
    }
    Tk2HudPartyState party{};
    const int party_ok = tk2_v1_runtime_last_hud_party_state(&party);
    // All four slots get a line, occupied or not, so the lines of two frames can be compared slot
    // by slot.
    for (int slot = 0; slot < 4; ++slot) {
        const Tk2HudChampion &c = party.champions[slot];
        // Besides the champion's own flag, the whole state must have been read and the slot must
        // lie below the party's count. Otherwise the line shows zeros.
        const bool occupied = party_ok && slot < party.champion_count && c.present;
        // Eight characters and the closing zero. Characters outside printable ASCII become '?' and
        // an empty name prints as "-", so the line keeps its fields.
        char name[9] = {};
        if (occupied)
            for (int k = 0; k < 8 && c.name[k]; ++k)
                name[k] = c.name[k] >= 0x20 && c.name[k] < 0x7F ? (char)c.name[k] : '?';
        std::fprintf(stderr,
                     "glimmerak: tk2-render-hero %s %s slot=%d occupied=%d leader=%d name=%s health-bound=%d "
                     "health=%d%% alive=%d portrait=%d portrait-bound=%d\n",
                     view->game_id, platform, slot, occupied ? 1 : 0, occupied && c.leader ? 1 : 0,
                     name[0] ? name : "-", occupied ? (int)c.bars_valid : 0, occupied ? (int)c.bars[0] : 0,
                     occupied ? (int)c.alive : 0, occupied ? (int)c.portrait : 0,
                     occupied ? (int)c.portrait_shown : 0);
    }
}

}  // namespace

// Returns 1 only for the view that was rendered last. After a 0 the record is blank with light
// level -1, which means no level and not darkness.
int m11_tk2_last_runtime_frame(const M11GameView *view, M11Tk2LastFrame *out) {
    if (!out) return 0;
    *out = M11Tk2LastFrame{};
    out->light_level = -1;
    if (!view || g_last.view != view || !g_last.frame.valid) return 0;
    *out = g_last.frame;
    return 1;
}

// Clearing the trace cache as well makes the next traced frame print even if it looks the same.
// With the pointers gone, a new view at the same address cannot pick up an old frame.
void m11_tk2_forget_runtime_frame(void) {
    g_last = LastFrame{};
    g_trace_cache = M11Tk2TraceCache{};
}

// Returns 0 for a drawn frame and -1 otherwise, unlike the panel functions below, where 0 means
// nothing was drawn.
int m11_tk2_render_runtime_frame(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // Cleared before the checks, so a call that is turned away also removes the previous frame's
    // verdict.
    g_last = LastFrame{};
    g_last.frame.light_level = -1;
    const Tk2BootProfile *p = profile_of(view);
    if (!p || !fb || width < 1 || height < 1) return -1;
    // Noted before the runtime is asked, so that the trace can report a frame it refused.
    g_last.view = view;
    g_last.framebuffer = fb;
    g_last.width = width;
    g_last.height = height;
    Tk2RuntimeFrameReceipt &r = g_last.receipt;
    const int drew = tk2_v1_boot_runtime_render_frame(p, fb, width, width, height, nullptr, nullptr, &r);
    M11Tk2LastFrame &f = g_last.frame;
    // Valid says that the runtime was asked and has answered; whether there is a picture is told
    // by drew.
    f.valid = 1;
    f.result = r.result;
    f.drew = drew;
    f.accepted = r.accepted;
    f.real_assets = r.real_assets;
    f.no_core_fallbacks = r.no_core_fallbacks;
    f.fallback_draws = fallback_draws(r);
    f.source_frame = r.source_frame;
    // For a refused frame these counts stay zero, so that numbers from an earlier frame are not
    // taken for its own.
    if (drew) {
        Tk2RuntimeDrawnCounts drawn{};
        tk2_v1_runtime_last_drawn_counts(&drawn);
        f.pass_misses = drawn.pass_miss_count;
        f.pass_miss_mask = drawn.pass_miss_mask;
        f.creatures = drawn.asset_creatures;
        f.door_panels = drawn.asset_door_panels;
        f.door_frames = drawn.asset_door_frames;
        f.projectiles = drawn.asset_projectiles;
    }
    // The check value names a picture the runtime drew; a refused frame's
    // target holds whatever was there before, which names nothing.
    f.frame_check = drew ? r.frame_check : 0;
    return drew ? 0 : -1;
}

int m11_tk2_runtime_frame_should_present(M11GameView *view, int32_t *palette_argument) {
    if (palette_argument) *palette_argument = 0;
    M11Tk2LastFrame f{};
    // Whatever the runtime drew is shown: a pass that left something out
    // (a door, a material) is counted in the frame's record and its verdict,
    // never answered with a black screen.
    const int present = m11_tk2_last_runtime_frame(view, &f) && f.drew;
    // Recorded even when the answer is no, so a later look at the last frame shows what was
    // decided.
    g_last.frame.presented = present ? 1 : 0;
    return present;
}

// Works from the runtime's latest scene and frame records, so it belongs after the render. The
// unnamed argument is not used.
void m11_tk2_apply_physical_runtime_palette(M11GameView *view, int32_t) {
    const Tk2BootProfile *p = profile_of(view);
    if (!p) return;
    Tk2V1GraphicsSetSceneReceipt scene{};
    Tk2V1M11FrameReceipt frame{};
    const int scene_ok = tk2_v1_runtime_graphicsset_scene_receipt(&scene);
    tk2_v1_runtime_last_m11_frame_receipt(&frame);
    M11Tk2LightingSource source{};
    source.edition = p->edition;
    source.has_archive = p->graphics ? 1 : 0;
    source.scene_valid = scene_ok;
    source.graphics_set = scene.graphics_set;
    source.frame_valid = frame.valid;
    // The runtime's frame record carries no light level yet: -1 keeps the
    // palette already installed.
    source.light_level = g_last.view == view ? g_last.frame.light_level : -1;
    // The callback's user pointer is not const, hence the cast. load_lighting turns it back into a
    // const profile and does not write through it.
    source.user = const_cast<Tk2BootProfile *>(p);
    source.load = load_lighting;
    m11_tk2_apply_physical_lighting(&source);
}

// Has three outcomes: 1 for a drawn panel, 0 for one that could not be drawn, and a separate code
// for editions that do not draw it.
int m11_draw_tk2_source_inventory_panel(M11GameView *view, uint8_t *fb, int32_t width,
                                        int32_t height) {
    const Tk2BootProfile *p = profile_of(view);
    if (!p || !p->graphics) return 0;
    // The DOS edition's sheet key opens the panel too when its graphics hold
    // the picture, but only these editions draw it: elsewhere a cleared frame
    // would leave the player looking at black while the panel is open.
    if (p->edition != 3 && p->edition != 4 && p->edition != 6) return M11_TK2_PANEL_NOT_IN_EDITION;
    Tk2GdatImageSummary summary{};
    Tk2GdatRawMaterial raw{};
    // The 16-entry colour map is required because the copy looks up pixel values 0-15 in it.
    if (!tk2_v1_query_gdat_summary_image_receipt(p->graphics, 7, 0, 1, &summary) ||
        summary.colour_map_kind != 16 ||
        !tk2_v1_gdat_image_raw_material_receipt(p->graphics, 7, 0, 1, &raw))
        return 0;
    int w = 0, h = 0, format = 0;
    // The pixels belong to this function until they are freed below, so there must be no return in
    // between.
    uint8_t *image = tk2_v1_asset_load_image_field(p->graphics, 7, 0, 1, &w, &h, &format);
    int drawn = 0;
    Tk2BlitPlacement placement{};
    if (image && w > 0 && h > 0 && (format == 3 || format == 4) &&
        tk2_v1_gdat_door_overlay_query_raw4_blit_placement(p, k_inventory_rect, w, h, &placement)) {
        // Size and position come from the archive's data. The copy checks them against both
        // picture and framebuffer before it writes.
        const M11Tk2PanelPlacement at{placement.source_x, placement.source_y, placement.x,
                                      placement.y,        placement.width,    placement.height};
        drawn = m11_tk2_copy_inventory_panel_region(image, w, h, &at, summary.colour_map, fb, width,
                                                    height);
    }
    // Reached whether or not loading, placement or drawing worked.
    tk2_v1_asset_free_pixels(image);
    return drawn;
}

int m11_draw_tk2_spell_panel(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb || width < 320 || height < 200 || !view->spell_panel_open) return 0;
    // The runes as the keys that enter them (Shift and 1-6), each in its
    // place of the line; the places still open, and how to go on.
    char line[64];
    int n = std::snprintf(line, sizeof line, "SPELL");
    for (int i = 0; i < 4; ++i) {
        // Entries past the count may hold old runes, so they are read as 0 and appear as open
        // places.
        const int32_t rune = i < view->spell_rune_count ? view->spell_runes[i] : 0;
        // Each place has its own six codes, starting at 96 + 6 * i. In place 2 the range is
        // 108-113, so rune 110 shows as key 3, and a code from another place's range shows as "-".
        const int32_t key = rune >= 96 + 6 * i && rune < 102 + 6 * i ? rune - (96 + 6 * i) + 1 : 0;
        // Each place adds two characters, so n reaches 5 + 8 = 13. With the 18 characters of the
        // closing text the line takes 31 of the 64 bytes, and the remaining size cannot go below
        // zero.
        n += std::snprintf(line + n, sizeof line - (size_t)n, key ? " %d" : " -", (int)key);
    }
    std::snprintf(line + n, sizeof line - (size_t)n, "  C CASTS V CLEARS");
    // Over the foot of the dungeon view, wherever the edition's screen has
    // it, in the palette's brightest colour on its darkest.
    int32_t x = 0, y = 0;
    tk2_v1_runtime_last_view_origin(&x, &y);
    // The view is 136 rows high and the bar 11, so the bar covers the last rows: with the view at
    // row 33 it runs from 158 to 168.
    y += 136 - 11;
    uint8_t ink = 15, paper = 0;
    m11_palette_extremes(&ink, &paper);
    m11_fill_rect(fb, width, height, x, y, 224, 11, paper);
    m11_draw_rect(fb, width, height, x, y, 224, 11, ink);
    const M11TextStyle style{1, 1, ink, 0, 0, 0};
    m11_draw_text(fb, width, height, x + 3, y + 2, line, &style);
    return 1;
}

int m11_draw_tk2_save_dialogue_panel(M11GameView *view, uint8_t *fb, int32_t width,
                                     int32_t height) {
    // The game view keeps no open save dialogue for title C yet, so the
    // dialogue is never open here and nothing is drawn.
    M11Tk2SaveDialogueSource source{};
    // Without a view the kind is 0, which the draw function turns down before it looks at the
    // callback.
    source.kind = view ? view->kind : 0;
    source.dialogue_open = 0;
    source.has_runtime = m11_tk2_runtime_game_running(view);
    return m11_tk2_draw_save_dialogue(&source, fb, width, height);
}

// Runs after the render within the same frame, as it reads the picture through the stored pointer.
// status is what the caller reports about presentation and is printed as it came.
void m11_debug_trace_tk2_runtime_frame(M11GameView *view, int32_t status) {
    const Tk2BootProfile *p = profile_of(view);
    // Only a frame asked of the runtime has a picture to tell of.
    if (!p || !view->debug || g_last.view != view || !g_last.framebuffer) return;
    uint8_t palette[768];
    // Without the installed palette the trace could not name the entry closest to black, so
    // nothing is printed.
    if (M11_Render_CopyIndexedPaletteRgb6(palette) != 1) return;
    // These records start out zeroed and the calls' results are not looked at, so a query that
    // fills in nothing shows up as zeros in the trace.
    Tk2RuntimeCapture capture{};
    tk2_v1_boot_runtime_capture(p, &capture);
    Tk2V1GraphicsSetSceneReceipt scene{};
    tk2_v1_runtime_graphicsset_scene_receipt(&scene);
    Tk2V1M11FrameReceipt frame{};
    tk2_v1_runtime_last_m11_frame_receipt(&frame);
    M11Tk2TraceFacts facts{};
    facts.game_id = view->game_id;
    facts.platform = platform_label(p->edition);
    facts.edition = p->edition;
    facts.party_x = capture.party_x;
    facts.party_y = capture.party_y;
    facts.party_direction = capture.facing;
    facts.render_result = g_last.frame.result;
    facts.presentation_result = status;
    facts.frame_valid = frame.valid;
    facts.map_token = frame.map_load_token;
    facts.scene_hash = scene.hash;
    facts.palette_check = scene.palette_hash;
    const Tk2RuntimeFrameReceipt &r = g_last.receipt;
    facts.accepted = r.accepted;
    facts.failure_stage = tk2_v1_runtime_last_render_failure_stage();
    facts.attempted = r.runtime_attempted;
    facts.succeeded = r.runtime_succeeded;
    facts.runtime_ready = r.runtime_ready;
    facts.title_ready = r.title_ready;
    facts.real_assets = r.real_assets;
    facts.no_core_fallbacks = r.no_core_fallbacks;
    facts.before = trace_source;
    // Both callbacks get the view and run inside the trace call below, so the pointer is not
    // needed afterwards.
    facts.before_user = view;
    facts.after = trace_materials;
    facts.after_user = view;
    m11_debug_trace_tk2_frame(&g_trace_cache, view, view->debug, &facts, palette, g_last.framebuffer,
                              g_last.width, g_last.height);
}

// Fills the tk2 slots of the shared table, which has to happen before the compositor uses them.
// Code that calls the inventory slot must be ready for the edition code as well as 0 and 1.
void m11_tk2_install_runtime_frame_services(void) {
    M11FrameServices &s = *m11_frame_services();
    s.tk2_boot_profile_present = profile_present;
    s.tk2_interface_palette = interface_palette;
    s.tk2_runtime_running = m11_tk2_runtime_game_running;
    s.tk2_render_frame = m11_tk2_render_runtime_frame;
    s.tk2_frame_should_present = m11_tk2_runtime_frame_should_present;
    s.tk2_apply_physical_palette = m11_tk2_apply_physical_runtime_palette;
    s.tk2_trace_frame = m11_debug_trace_tk2_runtime_frame;
    s.draw_tk2_inventory_panel = m11_draw_tk2_source_inventory_panel;
    s.draw_tk2_save_dialogue_panel = m11_draw_tk2_save_dialogue_panel;
    s.draw_tk2_spell_panel = m11_draw_tk2_spell_panel;
}
