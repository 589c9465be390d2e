/*
 * Joins the start-up drawing to a live game view. Callback tables are filled with the DOS intro
 * presenter, the Macintosh movie decoder and the pictures of the boot profile, and the present
 * functions step or draw them after checking the view's flags. The movies' run state lives in
 * view->tk2.screens: begin or bind opens a movie, present moves it on, and end or skip closes it.
 * The start menu's commands come from a feed that has to be set first. The last function hands the
 * entries to the frame compositor.
 */
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "shared/audio/audio_music_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "shared/video/render_m11.h"
#include "gameview/title_bridges_m11.h"
#include "gameview/tk2/tk2_mve_presenter_m11.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/startup/tk2_v1_mac_movie.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/view/tk2_v1_frame_render.h"
#include "tk2/view/tk2_v1_hud_passes.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_plan.h"

namespace {

// The start menu's frame digest starts from a value of its own, so that
// it never equals the plain FNV-1a of the same bytes ("TK2M").
constexpr uint32_t k_menu_digest_basis = 0x544B324Du;

// The full-screen pictures: (5, 0, 1) the credits, (5, 0, 4) the FM Towns
// and Amiga menu screen; their 16-colour records are type 9 of the entry.
constexpr int k_pictures = 5;
constexpr int k_credits_sub = 1;
constexpr int k_menu_screen_sub = 4;
constexpr int k_palette_type = 9;
// Sixteen entries of four bytes each; a shorter record is refused, as the readers go through all
// 64 bytes.
constexpr uint64_t k_palette_record_size = 64;

// One feed serves every view. While it is empty, the start menu draws nothing and reports 0.
M11Tk2StartMenuFeed g_feed{};

// Gives null for a missing view and for any other kind of game. The present functions call it
// before they read view->tk2, so the check has to stay first in their conditions.
Tk2BootProfile *profile_of(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_TK2 ? view->tk2.boot_profile : nullptr;
}

bool usable(const uint8_t *fb, int32_t width, int32_t height) {
    return fb && width > 0 && height > 0;
}

// Without a profile the result is -1, which matches none of the edition tests.
int32_t edition_of(const M11GameView *view) {
    const Tk2BootProfile *p = profile_of(view);
    return p ? p->edition : -1;
}

// A fetched picture, released on every path.
struct Picture {
    uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
    // Runs after a failed fetch too, when pixels may still be null. The object owns one picture,
    // so it should be fetched into only once; a second fetch would overwrite the pointer to the
    // first.
    ~Picture() { tk2_v1_boot_gdat_image_asset_free(pixels); }
    bool fetch(const Tk2BootProfile *p, int category, int index, int sub) {
        return tk2_v1_boot_gdat_image_asset_fetch(p, category, index, sub, &pixels, &width, &height,
                                                  &pitch) == 0 &&
               pixels;
    }
    // The pitch may be larger than 320, which is why callers pass the picture's own pitch on to
    // the scaler.
    bool full_screen() const { return pixels && width == 320 && height == 200 && pitch >= 320; }
};

// The asset counts as proven only if the lookup succeeds and both its check value and its size are
// nonzero.
bool proof_ok(const Tk2BootProfile *p, int category, int index, int sub) {
    uint32_t check = 0, size = 0;
    return tk2_v1_boot_gdat_raw_asset_proof(p, category, index, sub, k_tk2_fnv_basis, &check, &size) &&
           check != 0 && size != 0;
}

// A 320 x 200 picture with 4-bit pixels and a 16-entry colour map.
bool four_bit_with_map(const Tk2BootProfile *p, int sub, Tk2GdatImageSummary *summary) {
    // On success the summary stays filled for the caller, who takes the 16-entry colour map from
    // it.
    return p->graphics &&
           tk2_v1_query_gdat_summary_image_receipt(p->graphics, k_pictures, 0, sub, summary) &&
           summary->found && !summary->placeholder && summary->header.width == 320 &&
           summary->header.height == 200 && summary->header.format == 4 &&
           summary->colour_map_kind == 16;
}

// The 64-byte record of 16 (index, red, green, blue) entries of a picture.
const uint8_t *palette_record(const Tk2BootProfile *p, int sub) {
    uint64_t size = 0;
    // The record is only lent: callers read it and do not free it. An absent graphics file, an
    // absent record and one that is too short all give null.
    const uint8_t *record =
        p->graphics ? tk2_v1_asset_load_typed_sized(p->graphics, k_pictures, 0, k_palette_type, sub, &size)
                    : nullptr;
    return record && size >= k_palette_record_size ? record : nullptr;
}

// ---------------------------------------------------------------------------
// The DOS intro's presenter behind the drawing's services.

int intro_advance(void *user, int64_t time_us) {
    M11Tk2DosIntroRun *run = static_cast<M11Tk2DosIntroRun *>(user);
    // Without a clock every call is late enough for the next frame.
    const uint64_t now = time_us < 0 ? UINT64_MAX : (uint64_t)time_us;
    return m11_tk2_mve_presenter_advance(run->presenter, now);
}
int32_t intro_error(void *user) {
    const M11Tk2DosIntroRun *run = static_cast<M11Tk2DosIntroRun *>(user);
    // Reads the failure from the presenter itself, so it must be called before intro_close deletes
    // it; afterwards the answer is 0.
    return run->presenter ? run->presenter->failure : 0;
}
int intro_at_final_frame(void *user) {
    const M11Tk2DosIntroRun *run = static_cast<M11Tk2DosIntroRun *>(user);
    return run->presenter && run->presenter->ended;
}
int intro_final_elapsed(void *user, int64_t time_us) {
    const M11Tk2DosIntroRun *run = static_cast<M11Tk2DosIntroRun *>(user);
    // A negative time is never late enough. The test comes before the cast, which would otherwise
    // turn -1 into the largest unsigned time.
    return time_us >= 0 && m11_tk2_mve_presenter_final_frame_elapsed(run->presenter, (uint64_t)time_us);
}
int intro_audio_idle(void *user) {
    M11Tk2DosIntroRun *run = static_cast<M11Tk2DosIntroRun *>(user);
    PLAT_AudioStream *stream = run->presenter ? run->presenter->audio.stream : nullptr;
    // An intro without a sound stream counts as idle, so that its final frame can still end.
    if (!stream) return 1;
    if (PLAT_GetAudioStreamQueued(stream) > 0) return 0;
    // The flush waits until nothing is queued. Both amounts are then asked for again, so samples
    // that the flush brings out still keep the intro open.
    PLAT_FlushAudioStream(stream);
    return PLAT_GetAudioStreamAvailable(stream) <= 0 && PLAT_GetAudioStreamQueued(stream) <= 0;
}
int intro_delivered(void *user, M11Tk2DosIntroFrame *out) {
    const M11Tk2DosIntroRun *run = static_cast<M11Tk2DosIntroRun *>(user);
    // Hands out pointers into the run, not copies. The frame stays ready after it was shown, so a
    // paused intro can be drawn again from the same buffers.
    if (!run->ready) return 0;
    out->pixels = run->pixels;
    out->palette = run->palette;
    out->index = run->index;
    out->ready = 1;
    return 1;
}
void intro_close(void *user) {
    M11Tk2DosIntroRun *run = static_cast<M11Tk2DosIntroRun *>(user);
    // May be called again after a close: failure, skip and the end of the start-up screens all
    // come through here, and the null presenter makes the later calls do nothing.
    if (!run->presenter) return;
    m11_tk2_mve_presenter_close(run->presenter);
    delete run->presenter;
    run->presenter = nullptr;
}

// Nanoseconds to microseconds, the unit the movie functions reckon in. The DOS presenter is opened
// with this same clock, so its times and those of later calls can be compared.
int64_t clock_us() { return (int64_t)(PLAT_GetTicksNS() / 1000u); }

// On the wall clock a movie moves on with the time that passed and ends
// once the sound device has played its last samples. A boot probe or a
// tick-locked script has no wall clock: there the frame shown at a given
// tick would depend on the machine's speed and load, so each call shows
// the next frame and the last one ends the movie.
int32_t untimed(const M11GameView *view) {
    return view->tk2.boot_probe_mode || m11_game_view_startup_untimed() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The Macintosh movie's decoder and sound behind the movie's services.

struct MacUser {
    // Lives on the stack of the function that fills the services, so no callback may keep the
    // pointer beyond that call.
    M11GameView *view;
    M11Tk2MacMovieRun *run;
};

// The start menu's song on the Macintosh editions: "SONG" 1000 of the
// music resources, looping.
constexpr int k_mac_start_song = 1000;

int mac_next(void *user) { return tk2_v1_mac_movie_decoder_next(static_cast<MacUser *>(user)->run->decoder); }
const uint8_t *mac_frame(void *user) {
    // The decoder is gone once the movie has closed; a null frame then tells the caller that there
    // is nothing to draw.
    const Tk2MacMovieDecoder *d = static_cast<MacUser *>(user)->run->decoder;
    return d && d->frame_ready ? d->picture : nullptr;
}
void mac_queue_audio(void *user) {
    MacUser *u = static_cast<MacUser *>(user);
    const int16_t *samples = nullptr;
    int32_t count = 0, rate = 0;
    // Taking the sound also frees the decoder to go on to its next frame, so this has to follow
    // every frame, even if the samples are not played.
    if (tk2_v1_mac_movie_decoder_take_audio(u->run->decoder, &samples, &count, &rate) && count > 0)
        M11_Audio_PlayTk2MacMoviePcm(&u->view->audio, samples, count, rate);
}
int mac_drained(void *user) { return M11_Audio_Tk2MacMovieDrained(&static_cast<MacUser *>(user)->view->audio); }
void mac_stop_audio(void *user) { M11_Audio_StopTk2MacMovie(&static_cast<MacUser *>(user)->view->audio); }
void mac_start_music(void *user) {
    const Tk2BootProfile *p = static_cast<MacUser *>(user)->view->tk2.boot_profile;
    // Without the first sound fork the menu simply has no song; the movie's end is not held up.
    if (!p || !p->sound_forks[0]) return;
    Tk2MusicQueueReceipt receipt{};
    tk2_v1_sound_queue_mac_midi(p->sound_forks[0], (size_t)p->sound_fork_size[0], k_mac_start_song, 1, &receipt);
}
// The view may still point at this decoder's RGB picture through mac_movie_rgb. Every path that
// closes the decoder therefore calls mac_sync before it returns to the compositor.
void mac_close_decoder(M11Tk2MacMovieRun *run) {
    if (!run->decoder) return;
    tk2_v1_mac_movie_decoder_close(run->decoder);
    delete run->decoder;
    run->decoder = nullptr;
}
void mac_close(void *user) { mac_close_decoder(static_cast<MacUser *>(user)->run); }

// The view's own flags follow the movie: the presenter shows the decoder's
// RGB picture while one plays.
void mac_sync(M11GameView *view) {
    M11Tk2MacMovieRun &run = view->tk2.screens.mac;
    M11GameViewTk2Startup &s = view->tk2;
    s.mac_movie_active = run.movie.playing;
    s.mac_movie_complete = run.movie.finished;
    s.mac_movie_frame = run.movie.frames_advanced;
    // Points into the decoder, so it is valid only while that decoder is open. It is cleared as
    // soon as the movie stops playing or no frame is ready.
    s.mac_movie_rgb = run.movie.playing && run.decoder && run.decoder->frame_ready ? run.decoder->rgb : nullptr;
    // A finished movie of purpose 3 also takes the credits flag off the view; otherwise the
    // credits would still be due after it.
    if (run.movie.purpose == 3 && run.movie.finished) s.startup_credits = 0;
}

// ---------------------------------------------------------------------------
// The start menu's images from the boot profile.

int menu_proof(void *user, int32_t kind, int32_t category, int32_t index, int32_t sub, uint32_t *value,
               uint32_t *length) {
    const Tk2BootProfile *p = static_cast<const Tk2BootProfile *>(user);
    // Title and menu images are proven with different seeds, so a proof made for one kind is not
    // comparable with the other's.
    const uint32_t seed = kind == M11_TK2_IMAGE_TITLE ? M11_TK2_TITLE_PROOF_SEED : M11_TK2_MENU_PROOF_SEED;
    return tk2_v1_boot_gdat_raw_asset_proof(p, category, index, sub, seed, value, length);
}
int menu_palette(void *user, uint8_t rgb6[768], uint8_t colour_map[16]) {
    const Tk2BootProfile *p = static_cast<const Tk2BootProfile *>(user);
    Tk2Palette palette{};
    if (!tk2_v1_boot_interface_palette(p, &palette)) return 0;
    std::memcpy(rgb6, palette.rgb, sizeof palette.rgb);
    std::memcpy(colour_map, palette.colour_map, sizeof palette.colour_map);
    return 1;
}
int menu_fetch(void *user, int32_t category, int32_t index, int32_t sub, uint8_t **pixels, int32_t *width,
               int32_t *height, int32_t *pitch) {
    const Tk2BootProfile *p = static_cast<const Tk2BootProfile *>(user);
    // The asset fetch reports success as 0, while the drawing's services expect a nonzero value
    // for success.
    return tk2_v1_boot_gdat_image_asset_fetch(p, category, index, sub, pixels, width, height, pitch) == 0;
}
void menu_release(void *, uint8_t *pixels) { tk2_v1_boot_gdat_image_asset_free(pixels); }

// Ownership and capture must each be valid and describe the same command list as the model: the
// same count, command digest and layout digest.
bool agrees(const M11Tk2StartMenuModel &m, int32_t valid, int32_t count, uint32_t commands, uint32_t layout) {
    return valid && count == m.command_count && commands == m.command_digest && layout == m.layout_digest;
}

// ---------------------------------------------------------------------------
// The compositor's entries.

int svc_holds_screen(const M11GameView *view) { return view->tk2.screens.dos.state.failed ? 1 : 0; }
int svc_dos_intro_due(const M11GameView *view) { return view->tk2.screens.dos.state.active ? 1 : 0; }
// Set both when the intro plays to its end and when it is skipped. A failed intro leaves this
// clear and holds the screen instead.
int svc_menu_due(const M11GameView *view) { return view->tk2.screens.dos.state.finished ? 1 : 0; }
int svc_edition(const M11GameView *view) { return edition_of(view); }
int svc_edition_menu(const M11GameView *view) { return view->tk2.screens.edition_menu ? 1 : 0; }
int svc_preselection_view(M11GameView *view, uint8_t *fb, int32_t width, int32_t) {
    return m11_tk2_render_preselection_view(view, fb, width);
}
int svc_menu(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    return m11_draw_tk2_startup_menu(view, fb, width, height, nullptr, nullptr, nullptr);
}

}  // namespace

void m11_tk2_set_start_menu_feed(const M11Tk2StartMenuFeed *feed) {
    // The table is copied, but what its user pointer refers to stays the caller's and must live as
    // long as the feed is set. Null clears the feed.
    g_feed = feed ? *feed : M11Tk2StartMenuFeed{};
}

namespace {

// The start area's squares as the prepared world keeps them, by the
// viewport's square numbers.
void describe_start_area(Tk2Viewport *v, const Tk2NewGameWorld &w) {
    for (int i = 0; i < w.view.count && i < TK2_START_AREA_CELLS; ++i) {
        const Tk2StartAreaCell &cell = w.view.cells[i];
        // The id indexes both the world's viewport cells and the viewport's squares, so the range
        // is tested before either is touched.
        if (!cell.present || cell.id >= TK2_VIEW_SQUARES) continue;
        const Tk2StartAreaViewportCell &c = w.viewport.cells[cell.id];
        Tk2ViewSquare &q = v->squares[cell.id];
        q.map_x = (int16_t)cell.x;
        q.map_y = (int16_t)cell.y;
        if (c.square_class == 1) {
            q.kind = 1;
            q.flags |= 1;
        } else if (c.square_class == 3) {
            // The kind is the top three bits of the tile byte: 0x80 >> 5 gives 4. Only class 3
            // copies the door fields as well.
            q.kind = (uint8_t)(cell.tile >> 5 & 7);
            q.flags |= 3;
            q.door_record_found = 1;
            q.door_type_index = c.door_type;
            q.door_type = c.door_graphics;
            q.door_type_valid = c.door_graphics_present;
            // The side is bit 5 of the third door byte: 0x20 gives 1, 0x1F gives 0.
            q.door_side = (uint8_t)(c.door_bytes[2] >> 5 & 1);
            q.door_ornament_index = c.ornament;
            q.door_ornate = c.ornament_graphics;
            q.door_state = c.door_state;
            q.door_open_pct = c.openness;
        } else {
            q.kind = 0;
            // Clears the two flag bits that the other classes set and leaves the remaining flags
            // of the square alone.
            q.flags &= (uint8_t)~3;
        }
    }
}

// The plans one drawing of the start area needs, freed with it.
struct PreselectionPlans {
    // The plans start zeroed because the destructor frees all three on every return, including
    // those that were never built, such as the wall plan of an outdoor map.
    Tk2ScenePlan scene{};
    Tk2WallPlan wall{};
    Tk2HudPlan hud{};
    ~PreselectionPlans() {
        tk2_v1_gdat_scene_m11_command_plan_free(&scene);
        tk2_v1_gdat_wall_m11_command_plan_free(&wall);
        tk2_v1_gdat_hud_m11_command_plan_free(&hud);
    }
};

}  // namespace

int m11_tk2_render_preselection_view(M11GameView *view, uint8_t *framebuffer, int32_t width) {
    Tk2BootProfile *p = profile_of(view);
    // The view is drawn only before the new game is committed and while its prepared world exists.
    // No height is passed, so the caller's framebuffer must be tall enough for the viewport.
    if (!p || !framebuffer || width < 320 || !view->tk2.preselection || p->committed || !p->graphics_owner ||
        !p->new_game_world)
        return 0;
    const Tk2NewGameWorld &w = *static_cast<const Tk2NewGameWorld *>(p->new_game_world);
    // The prepared area must belong to the map the party stands on, and that map must exist in the
    // dungeon, because its number is used for the lookups below.
    if (!w.view.done || !w.viewport.done || w.view.map != w.party_map || w.party_map < 0 ||
        w.party_map >= w.dungeon.map_count)
        return 0;
    // An outdoor start area is drawn as the running game draws open
    // country, sky and ground without walls, rather than left black.
    const bool outdoor = tk2_v1_dungeon_is_outdoor(&w.dungeon, w.party_map) == 1;
    const int set = tk2_v1_dungeon_get_map_graphics_style(&w.dungeon, w.party_map);
    PreselectionPlans plans;
    Tk2SceneControlWords words{};
    Tk2SceneLightReceipt scene_light{};
    Tk2MapLightReceipt light{};
    const Tk2MapLightDescriptor descriptor{1, 1, w.light.receipt.check};
    const Tk2MapLightInput input{1, 1, 1, (uint8_t)w.light.darkness, w.light.check};
    const uint32_t token = tk2_v1_runtime_g1_scene_map_token(w.party_map, set, outdoor ? 1 : 0);
    // The order matters: the scene plan is built first, the scene light is read from it, and the
    // light receipt is built from that. Any step that fails ends the drawing before a viewport is
    // set up. Outdoors the wall plan is left out on purpose and does not count as missing.
    if (set < 0 || !token || tk2_v1_boot_gdat_scene_m11_command_plan(p, set, &plans.scene) != 1 ||
        (!outdoor && tk2_v1_boot_gdat_wall_m11_command_plan(p, set, &plans.wall) != 1) ||
        tk2_v1_boot_gdat_hud_static_m11_command_plan(p, 0, &plans.hud) != 1 ||
        tk2_v1_boot_graphicsset_scene_control(p, set, &words) != 1 ||
        tk2_v1_gdat_scene_light_m11_receipt(&plans.scene, &scene_light) != 1 ||
        tk2_v1_c_light_m11_receipt_build_for_map(&scene_light, &descriptor, &input, &light) != 1)
        return 0;

    Tk2Viewport viewport;
    Tk2Viewport *v = &viewport;
    tk2_v1_viewport_init(v, framebuffer, width);
    tk2_v1_viewport_set_asset_provider(v, tk2_v1_boot_viewport_asset_fetch, p);
    tk2_v1_viewport_set_asset_palette_provider(v, tk2_v1_boot_viewport_asset_palette_fetch, p);
    tk2_v1_viewport_set_asset_loader(v, tk2_v1_boot_asset_loader(p));
    tk2_v1_viewport_set_boot_profile(v, p);
    tk2_v1_viewport_set_source_materials_required(v, 1);
    tk2_v1_viewport_set_party(v, w.facing & 3, w.party_x, w.party_y);
    tk2_v1_viewport_set_level(v, w.party_map);
    tk2_v1_viewport_set_outdoor(v, outdoor ? 1 : 0);
    // The viewport reads word 104 (light) at place 4 and word 109 (ambient)
    // at place 10, as the running game binds them.
    const uint16_t control[10] = {words.word100, words.word101, words.word102, words.word104, words.word105,
                                  words.word106, words.word107, words.word108, words.word103, words.word109};
    // Taken before the planes are relit below, so that the scene control and the static scene
    // binding are given the same hash.
    const uint32_t check = plans.scene.plan_hash;
    tk2_v1_viewport_set_gdat_scene_control(v, 1, set, check, control);
    tk2_v1_viewport_set_scene_map_load_token(v, (int32_t)token);
    if (!tk2_v1_viewport_bind_static_scene_all(v, (int32_t)token, check)) return 0;
    tk2_v1_viewport_set_c_light_receipt(v, &light);
    // Below ground the planes are lit for the start area's light, as the
    // running game lights its own; open country keeps the plan's colours.
    int darkness = 0;
    if (!outdoor && tk2_v1_c_light_m11_palette_darkness(&scene_light, &light, &darkness) == 1) {
        // The relighting works on a copy, and the plan is replaced only on success; otherwise the
        // unlit plan is used.
        Tk2ScenePlan lit = plans.scene;
        if (tk2_v1_boot_gdat_scene_m11_apply_light_palette(p, 0, darkness, light.check_value, &lit) == 1)
            plans.scene = lit;
    }
    tk2_v1_viewport_set_gdat_scene_material_plan(v, &plans.scene);
    // The start area is shown in the running game's interface palette,
    // whatever the start-up screens before it installed.
    Tk2Palette palette;
    if (tk2_v1_boot_interface_palette(p, &palette) != 1 || M11_Render_SetIndexedPaletteRgb6(palette.rgb) != M11_RENDER_OK)
        return 0;
    // A check value of 0 is passed as 1, so the viewport gets a nonzero value along with the valid
    // palette.
    tk2_v1_viewport_set_gdat_interface_palette(v, 1, (int32_t)(palette.check ? palette.check : 1),
                                               palette.colour_map);
    const uint8_t *font = nullptr;
    uint32_t font_check = 0;
    // The font is optional: without it the view is still drawn and the result does not change.
    if (tk2_v1_boot_interface_font_table(p, &font, &font_check) == 1 && font)
        tk2_v1_viewport_set_gdat_interface_font(v, font, 768);
    tk2_v1_viewport_set_gdat_wall_material_plan(v, outdoor ? nullptr : &plans.wall);
    tk2_v1_viewport_set_gdat_hud_material_plan(v, plans.hud.valid ? &plans.hud : nullptr);
    // Has to come after the viewport's setup and before the rendering, which reads the squares
    // filled here.
    describe_start_area(v, w);
    tk2_v1_viewport_render(v);
    // Only a miss in the scene pass makes the drawing fail. Misses in other passes still return 1.
    return v->pass_miss_mask & TK2_PASS_SCENE ? 0 : 1;
}

int m11_tk2_present_mac_movie(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!profile_of(view) || !usable(framebuffer, width, height)) return 0;
    M11Tk2MacMovieRun &run = view->tk2.screens.mac;
    // The callbacks use the decoder without testing it, so a movie without one must stop here.
    if (!run.decoder || !run.movie.playing) return 0;
    MacUser user{view, &run};
    M11Tk2MacMovieServices s{};
    s.user = &user;
    s.next = mac_next;
    s.frame = mac_frame;
    s.queue_audio = mac_queue_audio;
    s.audio_drained = mac_drained;
    s.stop_audio = mac_stop_audio;
    s.queue_start_music = mac_start_music;
    s.close = mac_close;
    const uint8_t *frame = nullptr;
    // The movie holds while a question stands over it.
    const int32_t paused = view->pause_reasons != 0 || view->dialog_overlay_open ? 1 : 0;
    const int32_t instant = untimed(view);
    // The decoder's palette is read before a movie that ends closes it.
    uint8_t palette[768];
    std::memcpy(palette, &run.decoder->palette[0][0], sizeof palette);
    const int playing = m11_tk2_advance_mac_movie(&run.movie, &s, clock_us(), paused, instant,
                                                  view->tk2.startup_screens_active, &frame);
    // Runs before the early return, because a movie that just ended has closed its decoder and the
    // view must drop its pointer to the picture.
    mac_sync(view);
    if (!playing || !frame) return 0;
    if (M11_Render_SetIndexedPaletteRgb6(palette) != M11_RENDER_OK) return 0;
    return m11_tk2_draw_scaled_picture(frame, 320, nullptr, framebuffer, width, height);
}

int m11_tk2_bind_mac_movie_index(M11GameView *view, int32_t index, int32_t purpose) {
    Tk2BootProfile *p = profile_of(view);
    if (!p) return 0;
    M11Tk2MacMovieRun &run = view->tk2.screens.mac;
    // The running movie is stopped and closed before the new one is checked. A refused index
    // therefore leaves no movie playing at all.
    M11_Audio_StopTk2MacMovie(&view->audio);
    mac_close_decoder(&run);
    run.movie = M11Tk2MacMovie{};
    mac_sync(view);
    const bool mac = p->edition == M11_TK2_EDITION_MACINTOSH || p->edition == 5;
    // The range is tested before the shift. Each movie has one bit in the mask: index 2 needs bit
    // value 4.
    const bool present = index >= 0 && index < TK2_MOVIE_SLOTS && (p->movie_data_mask & (1u << index)) != 0 &&
                         p->movie_views[index].buffer;
    Tk2MacMovieDecoder *decoder = mac && present ? new (std::nothrow) Tk2MacMovieDecoder() : nullptr;
    // A movie is taken on only if it opens, gives its first frame and has a nonzero frame
    // duration. Decoding that frame here is what lets the first present call show it without
    // stepping on.
    if (!decoder ||
        !tk2_v1_mac_movie_decoder_open(decoder, p->movie_views[index].buffer, p->movie_views[index].size) ||
        !tk2_v1_mac_movie_decoder_next(decoder) || decoder->frame_duration_us == 0) {
        if (decoder) {
            tk2_v1_mac_movie_decoder_close(decoder);
            delete decoder;
        }
        view->tk2.mac_movie_rejected = 1;
        return 0;
    }
    run.decoder = decoder;
    // The first frame's sound goes with it (the decoder takes no next
    // frame while it holds sound).
    MacUser user{view, &run};
    mac_queue_audio(&user);
    // Set only after everything has succeeded. The start time stays unset, so the movie's clock
    // begins with the first unpaused present call and not with the loading.
    run.movie.playing = 1;
    run.movie.purpose = purpose;
    run.movie.frame_duration_us = (int64_t)decoder->frame_duration_us;
    mac_sync(view);
    return 1;
}

int m11_tk2_present_dos_intro(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!profile_of(view) || !usable(framebuffer, width, height)) return 0;
    M11Tk2DosIntroRun &run = view->tk2.screens.dos;
    if (!run.state.active) return 0;
    M11Tk2DosIntroServices s{};
    s.user = &run;
    s.advance = intro_advance;
    s.error_code = intro_error;
    s.at_final_frame = intro_at_final_frame;
    s.final_frame_elapsed = intro_final_elapsed;
    s.audio_idle = intro_audio_idle;
    s.delivered = intro_delivered;
    s.close = intro_close;
    // The intro holds while a question stands over it.
    const int32_t paused = view->pause_reasons != 0 || view->dialog_overlay_open ? 1 : 0;
    const int32_t instant = untimed(view);
    // The three results pass through unchanged: -1 for a failure, 0 for the end, 1 while the intro
    // runs.
    return m11_tk2_present_dos_intro_frame(&run.state, &s, clock_us(), paused, instant, framebuffer, width,
                                           height);
}

// Takes a model from the feed, checks it, lets the feed execute its commands through the exec
// functions and accepts the result by the counts in the context. The three output pointers are
// optional.
int m11_draw_tk2_startup_menu(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                              M11Tk2StartMenuModel *model_out, M11Tk2StartMenuOwnership *ownership_out,
                              M11Tk2StartMenuCapture *capture_out) {
    Tk2BootProfile *p = profile_of(view);
    if (!p || !view->tk2.startup_screens_active || !usable(framebuffer, width, height)) return 0;
    // Frame and execute are both required; note_consumption may be absent.
    if (!g_feed.frame || !g_feed.execute) return 0;
    M11Tk2StartMenuModel model{};
    M11Tk2StartMenuOwnership ownership{};
    M11Tk2StartMenuCapture capture{};
    if (!g_feed.frame(g_feed.user, view, &model, &ownership, &capture)) return 0;
    // Checked before anything is drawn, so a model that does not agree with its ownership or
    // capture leaves the framebuffer untouched.
    if (!model.valid ||
        !agrees(model, ownership.valid, ownership.command_count, ownership.command_digest,
                ownership.layout_digest) ||
        !agrees(model, capture.valid, capture.command_count, capture.command_digest, capture.layout_digest)) {
        return 0;
    }
    // Written before the commands run, so the caller has them even if the menu is refused
    // afterwards. The capture then still lacks the digest of this drawing.
    if (model_out) *model_out = model;
    if (ownership_out) *ownership_out = ownership;
    if (capture_out) *capture_out = capture;

    const M11Tk2StartupImages images = {p, menu_proof, menu_palette, menu_fetch, menu_release};
    // The context points at locals of this function, so the feed may use it only during the
    // execute call.
    M11Tk2StartupDrawContext context =
        m11_tk2_startup_menu_context(&ownership.frame, &images, framebuffer, width, height);
    const M11Tk2StartMenuCallbacks callbacks = {m11_tk2_startup_exec_gdat_image, m11_tk2_startup_exec_fill_rect,
                                                m11_tk2_startup_exec_outline_rect, m11_tk2_startup_exec_text};
    const int executed = g_feed.execute(g_feed.user, view, &model, &callbacks, &context);
    if (!executed || !m11_tk2_startup_menu_accepted(&context)) return 0;
    if (g_feed.note_consumption) g_feed.note_consumption(g_feed.user, context.title_images, context.menu_images);
    // Computed last, over width * height bytes, so that it covers the finished menu. The capture
    // is handed out a second time to carry it.
    capture.framebuffer_digest =
        tk2_v1_plan_fnv(framebuffer, (size_t)width * (size_t)height, k_menu_digest_basis);
    if (capture_out) *capture_out = capture;
    return 1;
}

int m11_tk2_present_fmtowns_title(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!profile_of(view) || !usable(framebuffer, width, height)) return 0;
    const M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    // The title must be active with its picture loaded and its palette read; the pixels themselves
    // are taken from the work buffer.
    if (!t.active || !t.picture || !t.palette.ok) return 0;
    return m11_tk2_present_fmtowns_title_picture(&t.palette.rgb[0][0], t.work, framebuffer, width, height);
}

int m11_draw_tk2_startup_credits(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    const Tk2BootProfile *p = profile_of(view);
    if (!p || !view->tk2.startup_credits || !usable(framebuffer, width, height) || !p->graphics) return 0;
    Tk2GdatImageSummary summary{};
    if (!tk2_v1_query_gdat_summary_image_receipt(p->graphics, k_pictures, 0, k_credits_sub, &summary) ||
        !summary.found || summary.placeholder || summary.header.width != 320 || summary.header.height != 200) {
        return 0;
    }
    const bool four_bit = summary.header.format == 4;
    if (!four_bit && summary.header.format != 8) return 0;
    // Four-bit credits need a 16-entry colour map to place their colours. Eight-bit credits use no
    // map and are drawn under the palette already installed.
    if (four_bit && summary.colour_map_kind != 16) return 0;
    if (!proof_ok(p, k_pictures, 0, k_credits_sub)) return 0;
    Picture picture;
    if (!picture.fetch(p, k_pictures, 0, k_credits_sub) || !picture.full_screen()) return 0;
    if (four_bit) {
        const uint8_t *record = palette_record(p, k_credits_sub);
        uint8_t palette[768];
        int32_t bits = 0;
        if (!record || !m11_tk2_credits_palette(record, k_palette_record_size, summary.colour_map, p->edition,
                                                palette, &bits)) {
            return 0;
        }
        // The depth comes from m11_tk2_credits_palette, which chose it by edition. Using the other
        // call would make 6-bit values about four times too dark, or pass on 8-bit values out of
        // range.
        const int rc = bits == 8 ? M11_Render_SetIndexedPaletteRgb8(palette)
                                 : M11_Render_SetIndexedPaletteRgb6(palette);
        if (rc != M11_RENDER_OK) return 0;
    }
    // The same map that placed the colours in the palette is applied to the pixels, so pixel value
    // i shows colour i of the record.
    return m11_tk2_draw_scaled_picture(picture.pixels, picture.pitch, four_bit ? summary.colour_map : nullptr,
                                       framebuffer, width, height);
}

namespace {

// The menu screen (5, 0, 4) under its 16 colours, entry i into slot
// slot_of[i], 8-bit components; the other slots black.
int draw_menu_screen(const Tk2BootProfile *p, const uint8_t slot_of[16], uint8_t *framebuffer, int32_t width,
                     int32_t height) {
    if (!proof_ok(p, k_pictures, 0, k_menu_screen_sub)) return 0;
    const uint8_t *record = palette_record(p, k_menu_screen_sub);
    if (!record) return 0;
    Picture picture;
    if (!picture.fetch(p, k_pictures, 0, k_menu_screen_sub) || !picture.full_screen()) return 0;
    uint8_t palette[768] = {};
    // Skips the index byte and copies three components. With slot_of[3] = 12, record bytes 13 to
    // 15 go to palette bytes 36 to 38.
    for (int32_t i = 0; i < 16; ++i) std::memcpy(palette + (size_t)slot_of[i] * 3, record + i * 4 + 1, 3);
    if (M11_Render_SetIndexedPaletteRgb8(palette) != M11_RENDER_OK) return 0;
    // The pixels are drawn without a map, so slot_of must name the slots that the fetched pixels
    // already use.
    return m11_tk2_draw_scaled_picture(picture.pixels, picture.pitch, nullptr, framebuffer, width, height);
}

}  // namespace

int m11_tk2_present_fmtowns_wendm_menu(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                       int32_t height) {
    const Tk2BootProfile *p = profile_of(view);
    if (!p || !view->tk2.screens.edition_menu || !usable(framebuffer, width, height)) return 0;
    // Here colour i goes straight into slot i, unlike the Amiga screen, whose picture brings its
    // own map.
    static constexpr uint8_t k_identity[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return draw_menu_screen(p, k_identity, framebuffer, width, height);
}

int m11_tk2_present_amiga_startup_menu(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                       int32_t height) {
    const Tk2BootProfile *p = profile_of(view);
    if (!p || p->edition != M11_TK2_EDITION_AMIGA || !usable(framebuffer, width, height)) return 0;
    Tk2GdatImageSummary summary{};
    // Demands a real 320 x 200 four-bit picture with its map, because draw_menu_screen places the
    // colours by that map without checking it.
    if (!four_bit_with_map(p, k_menu_screen_sub, &summary)) return 0;
    return draw_menu_screen(p, summary.colour_map, framebuffer, width, height);
}

// Called by the presenter for a decoded frame. Pixels and palette are copied together, so the run
// can show the frame after the presenter has reused or freed its own buffers.
int m11_tk2_dos_mve_sink(void *user, const uint8_t *pixels, const uint8_t *palette, uint32_t index, uint64_t) {
    M11Tk2DosIntroRun *run = static_cast<M11Tk2DosIntroRun *>(user);
    if (!run || !pixels || !palette) return 0;
    std::memcpy(run->pixels, pixels, sizeof run->pixels);
    std::memcpy(run->palette, palette, sizeof run->palette);
    run->index = (int32_t)index;
    run->ready = 1;
    return 1;
}

// Returns 1 for every TK2 view with a boot profile, whether or not a movie starts; 0 means only
// that there is no such profile.
int m11_tk2_begin_startup_screens(M11GameView *view) {
    Tk2BootProfile *p = profile_of(view);
    if (!p) return 0;
    view->tk2.startup_screens_active = 1;
    // Bit 0 of the mask stands for movie 0. A decoder that is already open is left to run, so a
    // second call does not restart the movie.
    if ((p->edition == M11_TK2_EDITION_MACINTOSH || p->edition == 5) && (p->movie_data_mask & 1u) &&
        !view->tk2.screens.mac.decoder) {
        // Purpose 0 makes the movie's end queue the start song, provided the start-up screens are
        // still active. A refused movie is recorded in the view and does not fail the start-up.
        m11_tk2_bind_mac_movie_index(view, 0, 0);
        return 1;
    }
    const bool dos = p->edition >= 0 && p->edition <= 2;
    const Tk2DosIntroOwner *intro = p->dos_intro;
    M11Tk2DosIntroRun &run = view->tk2.screens.dos;
    // Without an intro to play, or with one already open, the start-up screens go on and the
    // intro's state is not changed.
    if (!dos || run.presenter || !intro || !intro->ready || !intro->bytes) return 1;
    M11Tk2MvePresenter *presenter = new (std::nothrow) M11Tk2MvePresenter;
    if (!presenter) return 1;
    // The presenter keeps the address of run for its sink, so the run must not move while the
    // presenter is open.
    if (!m11_tk2_mve_presenter_open(presenter, intro->bytes, intro->size, (uint64_t)clock_us(), m11_tk2_dos_mve_sink,
                                    &run)) {
        delete presenter;
        // An intro that cannot play leaves the picture black, as one that
        // fails on its way.
        run.state.failed = 1;
        return 1;
    }
    run.presenter = presenter;
    run.state = M11Tk2DosIntro{};
    run.state.active = 1;
    // Drops any frame of an earlier run; nothing is drawn until the sink delivers one.
    run.ready = 0;
    return 1;
}

// Closes both movies whatever state they are in, and may be called when none was opened. The
// intro's finished flag is left as it was, so ending the screens does not make the menu due.
void m11_tk2_end_startup_screens(M11GameView *view) {
    if (!view) return;
    M11Tk2DosIntroRun &run = view->tk2.screens.dos;
    intro_close(&run);
    run.state.active = 0;
    mac_close_decoder(&view->tk2.screens.mac);
    view->tk2.screens.mac.movie.playing = 0;
    mac_sync(view);
}

// Only an active intro can be skipped. Setting finished makes the menu due, just as if the intro
// had played to its end.
int m11_tk2_skip_dos_intro(M11GameView *view) {
    if (!view) return 0;
    M11Tk2DosIntroRun &run = view->tk2.screens.dos;
    if (!run.state.active) return 0;
    intro_close(&run);
    run.state.active = 0;
    run.state.finished = 1;
    return 1;
}

// Fills only the TK2 start-up entries and leaves the rest of the table alone, so it can be
// combined with other installers.
void m11_tk2_install_startup_screen_services(M11FrameServices *s) {
    if (!s) return;
    s->tk2_preselection_input_active = m11_tk2_preselection_input_active;
    s->tk2_render_preselection_view = svc_preselection_view;
    s->tk2_present_mac_movie = m11_tk2_present_mac_movie;
    s->tk2_startup_holds_screen = svc_holds_screen;
    s->tk2_dos_intro_due = svc_dos_intro_due;
    s->tk2_present_dos_intro = m11_tk2_present_dos_intro;
    s->tk2_startup_menu_due = svc_menu_due;
    s->tk2_present_fmtowns_title = m11_tk2_present_fmtowns_title;
    s->draw_tk2_startup_credits = m11_draw_tk2_startup_credits;
    s->tk2_startup_state = svc_edition;
    s->tk2_startup_menu_graphics_ready = svc_edition_menu;
    s->tk2_present_amiga_startup_menu = m11_tk2_present_amiga_startup_menu;
    s->tk2_present_fmtowns_wendm_menu = m11_tk2_present_fmtowns_wendm_menu;
    s->draw_tk2_startup_menu = svc_menu;
}
