/*
 * Plays the start of a tk1 game at the dungeon entrance: closed doors, the wait for a choice, the
 * doors opening and the first dungeon view. The entry point checks the media receipts, publishes a
 * music hook for the length of the call and picks a path. The shared loop then builds, draws,
 * presents and times one command per routine step, and hands control to the input wait partway
 * through. The loop moves the hook's stage along, and the separate music step reads that stage to
 * start, feed or leave the title music.
 */
#include "host/entrance_transition_m11.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/audio/audio_music_m11.h"
#include "tk1/startup/entrance_compat.h"
#include "host/entrance_waits_m11.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "gameview/tk1/fmtowns_entrance_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "host/startup_leave_question_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "host/title_players_m11.h"
#include "tk1/view/tk1_music.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"

// Points at a hook on the stack of the running transition, so it must not be kept past that call.
// The music functions below do nothing while it is null.
M11EntranceMusicHook *g_m11_selector_music = nullptr;

namespace {

constexpr int32_t k_width = 320;
constexpr int32_t k_height = 200;
constexpr size_t k_frame_size = (size_t)k_width * k_height;
constexpr int32_t k_entrance_graphic = 4;
constexpr int32_t k_left_door_graphic = 2;
constexpr int32_t k_right_door_graphic = 3;
// The FM Towns program plays its entrance music from this CD track.
constexpr int32_t k_fmtowns_entrance_track = 5;

// Restores the published hook and intro view on every return, and stops
// the title music the entrance bound.
struct HookScope {
    // Borrowed, and read again when the scope ends, so a song bound after construction is still
    // stopped.
    M11EntranceMusicHook *hook;
    M11EntranceMusicHook *saved_hook;
    M11GameView *saved_view;
    HookScope(M11EntranceMusicHook *h, M11GameView *view)
        : hook(h), saved_hook(g_m11_selector_music), saved_view(g_m11_intro_game_view) {
        g_m11_selector_music = h;
        g_m11_intro_game_view = view;
    }
    // The earlier pointers are put back rather than cleared, so one entrance may run inside
    // another scope without losing the outer hook and view.
    ~HookScope() {
        if (hook->song_bound) M11_Audio_RequestSourceMusicTrack(hook->audio, 0);
        g_m11_selector_music = saved_hook;
        g_m11_intro_game_view = saved_view;
    }
};

// Folds no picture, an invalid picture and a picture without pixels into one null, so callers need
// a single test.
const M11Picture *load(M11GameView *view, int32_t graphic) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels ? p : nullptr;
}

// Shares the loader's pixels without copying them, so the result must not outlive the picture
// behind p. A null p is not tested here; callers check the result of load first.
EntrancePicture picture_of(const M11Picture *p) { return EntrancePicture{p->pixels, p->width, p->height}; }

// Draws one command into the framebuffer. 1 when drawn.
int draw_command(M11GameView *view, uint8_t *framebuffer, const uint8_t *base, const Tk1V1EntranceCommand &c) {
    switch (c.render_mode) {
    case TK1_V1_ENTRANCE_RENDER_DOORS: {
        // Door step 0 is refused, which makes the loop give up with 0. The first door frame is
        // step 1.
        if (c.door.step == 0) return 0;
        const M11Picture *entrance = load(view, k_entrance_graphic);
        const M11Picture *left = load(view, k_left_door_graphic);
        const M11Picture *right = load(view, k_right_door_graphic);
        if (!entrance || !left || !right) return 0;
        // The second entry wraps the saved dungeon view as a 320 by 200 picture, because the
        // opening doors uncover it. All four pixel pointers have to stay good until the composite
        // returns.
        const EntranceDoorFramePictures pictures{picture_of(entrance), EntrancePicture{base, k_width, k_height},
                                                 picture_of(left), picture_of(right)};
        return ENTRANCE_Compat_CompositeDoorOpeningFrame(framebuffer, k_width, k_height, &pictures, &c.door);
    }
    case TK1_V1_ENTRANCE_RENDER_SCREEN: {
        const M11Picture *entrance = load(view, k_entrance_graphic);
        // Only a picture of exactly 320 by 200 covers the whole frame. Another size is refused, as
        // it could leave pixels of the previous step at the edges.
        if (!entrance || entrance->width != k_width || entrance->height != k_height) return 0;
        M11_AssetLoader_Blit(entrance, framebuffer, k_width, k_height, 0, 0, -1);
        // The doors lie over the entrance picture, so the blit has to come first. A door that
        // cannot be drawn fails the whole step.
        return m11_draw_entrance_closed_doors_asset(view, framebuffer);
    }
    case TK1_V1_ENTRANCE_RENDER_MICRO_DUNGEON:
        // Despite the mode's name the frame is simply filled with colour index 0, so nothing of
        // the last door frame stays visible.
        std::memset(framebuffer, 0, k_frame_size);
        return 1;
    default:
        // Any mode not handled above shows the saved view, so base must hold a full 320 by 200
        // frame.
        std::memcpy(framebuffer, base, k_frame_size);
        return 1;
    }
}

// 1 when presented (the renderer answers 0 for success).
int present(const uint8_t *framebuffer, const Tk1V1FullGraphicsMediaReceipt &media, const Tk1V1EntranceCommand &c) {
    // A command without the reference palette goes to the plain call at the end, and its palette
    // fields are then not compared.
    if (c.reference_palette) {
        // The command must name the palette the receipt was checked with.
        if (c.entrance_palette_kind != media.entrance_palette_kind ||
            c.entrance_palette_fingerprint != media.entrance_palette_fingerprint) {
            return 0;
        }
        return M11_Render_PresentIndexedWithSpecialPalette(framebuffer, k_width, k_height,
                                                           c.entrance_palette_kind) == 0;
    }
    return M11_Render_PresentIndexed(framebuffer, k_width, k_height) == 0;
}

// The FM Towns edition draws the corridor before the doors from its own
// layout pictures over the first view of the dungeon. 1 when laid.
int lay_fmtowns_entrance_view(M11GameView *view, uint8_t *framebuffer) {
    // Starts at colour index 0, so a pixel the renderer does not write has a known value when the
    // rows are pasted.
    std::vector<uint8_t> corridor((size_t)M11_TK1_FMTOWNS_ENTRANCE_WIDTH * M11_TK1_FMTOWNS_ENTRANCE_HEIGHT, 0);
    M11Tk1FmtownsEntranceInfo info{};
    const int rendered = M11_GameView_RenderTk1FmtownsEntranceC255(view, corridor.data(), corridor.size(),
                                                                   M11_TK1_FMTOWNS_ENTRANCE_WIDTH, &info);
    // The paste is not tried after a failed render, since corridor and info need not describe a
    // picture then.
    const int laid = rendered && m11_entrance_paste_fmtowns_view(framebuffer, corridor.data(), &info);
    if (g_m11_debug_startup_detail) {
        const bool japanese = view->fmtowns_receipt.native_kind == TK1_FMTOWNS_KIND_JAPANESE;
        const char *reason = !rendered ? "render-failed" : !laid ? "aperture-outside" : "none";
        std::fprintf(stderr,
                     "[tk1-fmtowns-c255] edition=%s language=%s result=%s valid=%d aperture=(%d,%d %dx%d) "
                     "requested=0x%08x loaded=0x%08x missing=0x%08x source-records=0x%08x raster_fnv1a=0x%08x "
                     "reason=%s\n",
                     japanese ? "JTK" : "ETK", japanese ? "ja" : "en", laid ? "ok" : "failed", (int)info.valid,
                     (int)info.aperture_x, (int)info.aperture_y, (int)M11_TK1_FMTOWNS_ENTRANCE_WIDTH,
                     (int)M11_TK1_FMTOWNS_ENTRANCE_HEIGHT, (unsigned)info.requested, (unsigned)info.loaded,
                     (unsigned)info.missing, (unsigned)info.source_records, (unsigned)info.raster_fnv1a, reason);
    }
    return laid;
}

constexpr uint32_t k_blank_ms = 20;
constexpr uint32_t k_amiga_door_frame_ms = 40;  // two 50 Hz blanks
constexpr int32_t k_amiga_door_sound = 2;
constexpr int32_t k_amiga_switch_sound = 1;

// A routine step as the Amiga floppy editions show it: every frame in the
// entrance colours, the doors two blanks a frame.
int amiga_command(int32_t step, const EntranceSourceAnimationStep &s, Tk1V1EntranceCommand *c) {
    *c = Tk1V1EntranceCommand{};
    c->step = step;
    c->reference_palette = 1;
    // One blank is 20 ms, so a step of 5 blanks lasts 100 ms. Door steps replace this value below.
    c->delay_ms = (uint32_t)s.vblanks * k_blank_ms;
    switch (s.phase) {
    case ENTRANCE_PHASE_DOOR:
        // Six routine steps come before the doors, so step 7 is door frame 1 and step 37 is door
        // frame 31. A change in the number of steps before the doors has to change this offset
        // too.
        if (!ENTRANCE_Compat_GetDoorAnimationStep(step - 6, &c->door)) return 0;
        c->render_mode = TK1_V1_ENTRANCE_RENDER_DOORS;
        c->door_frame = step - 6;
        // Slot 0 marks that there is a cue and slot 2 carries the sound number. The loop reads
        // just these two slots.
        if (c->door.rattle) c->sound_cue[0] = 1, c->sound_cue[2] = k_amiga_door_sound;
        c->delay_ms = k_amiga_door_frame_ms;
        return 1;
    // The fade is a single blank frame, not a gradual change of colours. The two phases after it
    // in this switch both show the saved view.
    case ENTRANCE_PHASE_FADE: c->render_mode = TK1_V1_ENTRANCE_RENDER_MICRO_DUNGEON; return 1;
    case ENTRANCE_PHASE_MICRO_DUNGEON:
    case ENTRANCE_PHASE_FINAL_VIEW: c->render_mode = TK1_V1_ENTRANCE_RENDER_PLAIN; return 1;
    default:
        c->render_mode = TK1_V1_ENTRANCE_RENDER_SCREEN;
        // The doors are still closed when the switch sounds, so this phase draws the same screen
        // as the wait and only adds the cue.
        if (s.phase == ENTRANCE_PHASE_SWITCH_SOUND) c->sound_cue[0] = 1, c->sound_cue[2] = k_amiga_switch_sound;
        return 1;
    }
}

// Carries what is needed to present the closed entrance again. The pointers are borrowed from the
// loop's current step, so this must not be used once that step ends.
struct WaitingPicture {
    M11GameView *view;
    uint8_t *framebuffer;
    const Tk1V1FullGraphicsMediaReceipt *media;
    const Tk1V1EntranceCommand *command;
    const M11Tk1AmigaEntrance *amiga;
};

// Presents the framebuffer as it stands and draws nothing, so it must still hold the closed
// entrance when this is called. A non-null amiga selects the Amiga palette; otherwise the step's
// command and receipt decide. The result is nonzero on success, the opposite of the renderer's own
// answer.
int present_waiting(void *user) {
    const WaitingPicture &w = *static_cast<const WaitingPicture *>(user);
    return w.amiga ? m11_tk1_amiga_present_entrance_palette(w.view, w.amiga->palette, w.framebuffer)
                   : present(w.framebuffer, *w.media, *w.command);
}

// The PC, Atari ST, FM Towns and Amiga floppy path: the 38 routine steps.
int run_common_path(M11GameView *view, int32_t input_mode, const Tk1V1FullGraphicsMediaReceipt &media,
                    const M11Tk1AmigaEntrance *amiga, M11EntranceMusicHook &hook) {
    uint8_t *framebuffer = M11_Render_GetFramebuffer();
    if (!framebuffer || !view->asset_loader_bound) return 0;
    const M11LaunchServices &services = *m11_launch_current_services();
    const bool fmtowns = services.fmtowns_native_presentation(view) != 0;
    // The track is requested only when it is not the one already playing, so music that began
    // before the entrance carries on.
    if (fmtowns && !(view->tk1_fmtowns_cdda_playing && view->tk1_fmtowns_cdda_track == k_fmtowns_entrance_track)) {
        // Without the edition's CD image beside it the entrance is silent.
        m11_tk1_dispatch_fmtowns_cdda(view, k_fmtowns_entrance_track);
    }
    // The first view of the dungeon behind the doors, drawn once.
    std::vector<uint8_t> base(k_frame_size, 0);
    // The order matters: the game's view first, the FM Towns corridor over it, then the copy. The
    // steps below reuse this framebuffer for their own frames, so base is the only place the view
    // survives.
    services.draw(view, framebuffer, k_width, k_height);
    if (fmtowns && !lay_fmtowns_entrance_view(view, framebuffer)) return 0;
    std::memcpy(base.data(), framebuffer, k_frame_size);
    const bool atari = media.edition_variant == TK1_V1_MEDIA_VARIANT_ATARI_ST;
    const int32_t steps = ENTRANCE_Compat_GetSourceAnimationStepCount();
    for (int32_t step = 1; step <= steps; ++step) {
        EntranceSourceAnimationStep s;
        if (!ENTRANCE_Compat_GetSourceAnimationStep(step, &s)) return 0;
        Tk1V1EntranceCommand c;
        // The Amiga floppy editions get their command from amiga_command, the others from the
        // receipt together with the step and its phase. If either builder fails the entrance ends
        // with 0; no step is skipped.
        if (amiga ? !amiga_command(step, s, &c)
                  : !tk1_v1_startup_entrance_render_audio_command_pc34(&media, step, s.phase, s.vblanks,
                                                                       s.wait_one_blank, &c)) {
            return 0;
        }
        // The door rattles as it moves (the command's cue names the sound).
        if (!amiga && c.render_mode == TK1_V1_ENTRANCE_RENDER_DOORS && c.sound_cue[0]) {
            m11_audio_emit_source_sound(view, c.sound_cue[2], 0);
        }
        if (!draw_command(view, framebuffer, base.data(), c)) return 0;
        // Taken before presenting, so the time the presentation itself takes counts towards the
        // step's delay and does not lengthen it.
        const uint64_t presented_at = m11_intro_time_ms();
        if (amiga ? !m11_tk1_amiga_present_entrance_palette(view, amiga->palette, framebuffer)
                  : !present(framebuffer, media, c)) {
            return 0;
        }
        // These step numbers follow the routine: the doors are closed at step 3 and door frame 1
        // is step 7. After a trip to the credits the routine passes step 3 again, so the capture
        // call can happen more than once.
        if (step == 3) m11_capture_tk1_startup_presented_frame("c004-closed", &media);
        if (step == 7) m11_capture_tk1_startup_presented_frame("c004-door-step-1", &media);
        if (s.phase == ENTRANCE_PHASE_WAIT_COMMAND) {
            // Until this line the music step does nothing. Its clock starts at its first call
            // after the stage has changed.
            hook.stage = M11_ENTRANCE_STAGE_WAITING;
            // The question before the launcher gives the closed entrance
            // back as this step presented it.
            WaitingPicture waiting{view, framebuffer, &media, &c, amiga};
            const M11StartupRepaint repaint{present_waiting, &waiting};
            // Declared last of the three, so it is destroyed first, before the repaint and the
            // step data it refers to go out of scope at the end of this block.
            const M11StartupRepaintScope repainting(&repaint);
            // The second argument is the mouse-only switch. The Atari ST passes 1, the PC and FM
            // Towns pass 0, and an Amiga floppy edition passes its credits_allowed flag.
            const int path =
                m11_wait_for_corvex_entrance_command(input_mode, amiga ? amiga->credits_allowed : atari ? 1 : 0);
            // Both choices leave with the doors still closed. The stage stays at waiting, and a
            // bound title song is stopped by the scope in the caller.
            if (path == ENTRANCE_PATH_RESUME || path == ENTRANCE_PATH_QUIT) return path;
            if (path == ENTRANCE_PATH_CREDITS && amiga && amiga->credits_allowed) {
                // The floppy editions have no credits screen: the button
                // leaves the closed entrance where it is.
                step = 2;
                continue;
            }
            if (path == ENTRANCE_PATH_CREDITS) {
                // Only -1, a quit, ends the entrance here. Credits that could not be shown answer
                // 0 just like credits that have ended, and both lead back to the closed doors.
                if (m11_show_corvex_entrance_credits(view, framebuffer, &media) == -1) return -1;
                // Back from the credits the routine starts over with the
                // doors closed.
                step = 0;
                continue;
            }
            // Both lines are needed: the stage keeps the music step from starting or feeding the
            // title music again, and the request for track 0 ends what is playing.
            hook.stage = M11_ENTRANCE_STAGE_ENTERED;
            if (hook.song_bound) M11_Audio_RequestSourceMusicTrack(hook.audio, 0);
        }
        const bool door = c.render_mode == TK1_V1_ENTRANCE_RENDER_DOORS;
        // An Amiga cue goes out after its frame is presented, and covers the switch as well as the
        // doors. The door cue of the other editions goes out before the frame is drawn.
        if (amiga && c.sound_cue[0]) m11_audio_emit_source_sound(view, c.sound_cue[2], 0);
        uint32_t wait;
        if (door && amiga) {
            // The wait is measured from presented_at, so work done since then is taken out of the
            // 40 ms and the doors keep their pace.
            wait = m11_startup_remaining_delay_ms(k_amiga_door_frame_ms, presented_at);
            if (g_m11_debug_startup_detail) {
                std::fprintf(stderr,
                             "glimmerak: startup-source-frame game=tk1 platform=amiga phase=entrance-door "
                             "frame=%u/31 interval-ms=%llu wait-ms=%u\n",
                             (unsigned)c.door_frame, (unsigned long long)(m11_intro_time_ms() - presented_at),
                             (unsigned)wait);
            }
        } else if (door && fmtowns) {
            // The FM Towns program paces its doors by three of its 60 Hz
            // blanks a frame.
            wait = m11_startup_remaining_delay_ms(tk1_v1_fmtowns_door_step_delay_ms((uint32_t)c.door_frame),
                                                  presented_at);
            if (g_m11_debug_startup_detail) {
                std::fprintf(stderr,
                             "glimmerak: startup-source-frame game=tk1 platform=fm-towns phase=entrance-door "
                             "frame=%u/31 interval-ms=%llu wait-ms=%u\n",
                             (unsigned)c.door_frame, (unsigned long long)(m11_intro_time_ms() - presented_at),
                             (unsigned)wait);
            }
        } else {
            wait = m11_startup_remaining_delay_ms(c.delay_ms, presented_at);
            if (door && g_m11_debug_startup_detail) {
                std::fprintf(stderr,
                             "glimmerak: startup-source-frame game=tk1 platform=pc phase=entrance-door frame=%u/31 "
                             "interval-ms=%llu requested-wait-ms=%u wait-ms=%u\n",
                             (unsigned)c.door_frame, (unsigned long long)(m11_intro_time_ms() - presented_at),
                             (unsigned)c.delay_ms, (unsigned)wait);
            }
        }
        // This delay also pumps events. A nonzero answer means the wait was cut short, and the
        // entrance ends as a quit.
        if (m11_delay_ms_with_intro_event_pump(wait)) return -1;
        if (M11_Render_PumpEvents()) {
            g_m11_startup_intro_quit_requested = 1;
            return -1;
        }
    }
    // The last step need not have left the dungeon view in the framebuffer, so it is laid down
    // once more. The game then starts from a known frame, for FM Towns with the corridor included.
    std::memcpy(framebuffer, base.data(), k_frame_size);
    if (amiga) return m11_tk1_amiga_present_entrance_palette(view, amiga->palette, framebuffer);
    return M11_Render_PresentIndexed(framebuffer, k_width, k_height) == 0 ? 1 : 0;
}

}  // namespace

int m11_entrance_paste_fmtowns_view(uint8_t *framebuffer, const uint8_t *corridor,
                                    const M11Tk1FmtownsEntranceInfo *info) {
    // A view with even one missing picture is refused whole, so a corridor with holes never
    // reaches the screen.
    if (!framebuffer || !corridor || !info || !info->valid || info->missing) return 0;
    // The program's view lies in the left part of the screen between the
    // champions' row and the message area; an aperture outside that is not
    // the edition's.
    if (info->aperture_x < 0 || info->aperture_x >= 97 || info->aperture_y < 0 || info->aperture_y > 64) return 0;
    for (int32_t r = 0; r < M11_TK1_FMTOWNS_ENTRANCE_HEIGHT; ++r) {
        // Corridor rows are packed without padding, while framebuffer rows are 320 bytes apart.
        // With the aperture at (10,33), row 2 lands at (33 + 2) * 320 + 10 = 11210.
        std::memcpy(framebuffer + (size_t)(info->aperture_y + r) * k_width + (size_t)info->aperture_x,
                    corridor + (size_t)r * M11_TK1_FMTOWNS_ENTRANCE_WIDTH, M11_TK1_FMTOWNS_ENTRANCE_WIDTH);
    }
    return 1;
}

int M11_BindIntroSongForSelectedGraphics(M11AudioState *audio, const char *graphics_path) {
    if (!audio || !audio->initialised) return 0;
    // Comes before the path is examined, so this call is made even when the function goes on to
    // answer 0.
    M11_Audio_BindOriginalSongPath(audio, nullptr);
    static const char k_graphics[] = "GRAPHICS.DAT";
    static const char k_song[] = "SONG.DAT";
    constexpr size_t k_name = sizeof k_graphics - 1;
    const size_t length = graphics_path ? std::strlen(graphics_path) : 0;
    // A bare name has no folder to find the song in.
    if (length <= k_name || length > 515 || std::strcmp(graphics_path + length - k_name, k_graphics) != 0) return 0;
    char song_path[520];
    std::memcpy(song_path, graphics_path, length - k_name);
    // For games/GRAPHICS.DAT the 6 characters games/ are kept and the result is games/SONG.DAT.
    // sizeof k_song includes the terminating zero, which ends the new string.
    std::memcpy(song_path + length - k_name, k_song, sizeof k_song);
    Tk1V1SongRecord song{};
    // The song file has to pass this check before it is bound. The record is only needed for the
    // check and is dropped afterwards.
    if (!tk1_v1_f0740_f0743_bind_song_dat_pc34(song_path, &song)) return 0;
    return M11_Audio_BindOriginalSongPath(audio, song_path);
}

// Without a menu the volumes stay as they are and the answer is still 1; only missing or
// uninitialised audio answers 0. Master 80, effects 60 and music 40 are sent as 80, 60, 40, 60,
// and mute sends four zeroes without changing the menu's own values.
int M11_ApplyIntroAudioPreferences(M11AudioState *audio, const M12StartupMenu *menu) {
    if (!audio || !audio->initialised) return 0;
    if (!menu) return 1;
    const bool muted = menu->muted != 0;
    const int effects = muted ? 0 : menu->sfx_volume;
    return M11_Audio_SetVolumes(audio, muted ? 0 : menu->master_volume, effects, muted ? 0 : menu->music_volume,
                                effects);
}

// Has to be called again and again while the entrance runs, since each call does one small piece
// of work: start the clock, start the music or feed it.
void m11_entrance_music_hook_step(void) {
    M11EntranceMusicHook *hook = g_m11_selector_music;
    if (!hook || hook->stage == M11_ENTRANCE_STAGE_NOT_YET) return;
    const uint64_t now = m11_intro_time_ms();
    if (!hook->started) {
        hook->started = 1;
        hook->start_ms = now;
    }
    const uint64_t elapsed = now - hook->start_ms;
    if (hook->song_bound && hook->stage != M11_ENTRANCE_STAGE_ENTERED) {
        // The original starts its music a moment after the entrance shows.
        if (!hook->title_music_started && elapsed > 857) {
            M11_Audio_PlayTitleMusic(hook->audio);
            hook->title_music_started = 1;
        } else if (hook->title_music_started) {
            M11_Audio_PumpTitleMusic(hook->audio);
        }
    }
    // The callback runs whether or not a song is bound, and also in the entered stage. Its time is
    // capped at the 32-bit maximum so that a very long wait does not wrap back to zero.
    if (hook->callback) {
        hook->callback(hook->user, hook->stage, elapsed > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)elapsed,
                       hook->audio);
    }
}

// Lets the credits screen report its stage without holding the hook. With no entrance running the
// call has no effect.
void m11_entrance_set_music_stage(int32_t stage) {
    if (g_m11_selector_music) g_m11_selector_music->stage = stage;
}

// An Amiga 3.6 receipt is tried first, then a valid Amiga floppy receipt, then the common
// editions. A floppy receipt that is not valid falls through to the common checks and is not
// passed on. Answers 0 when a receipt is refused.
int m11_entrance_run_source_transition(M11GameView *view, int32_t input_mode,
                                       const Tk1V1EntranceFullStartRender *entrance,
                                       const Tk1V1FullGraphicsMediaReceipt *media,
                                       const M11Tk1Amiga36Entrance *amiga36, const M11Tk1AmigaEntrance *amiga,
                                       M11EntranceMusicCallback callback, void *user) {
    if (!view) return 0;
    M11EntranceMusicHook hook{&view->audio, callback, user, 0, 0, 0, M11_ENTRANCE_STAGE_NOT_YET, 0};
    // Declared after the hook and so destroyed before it, which keeps the published pointer from
    // outliving the hook on any return below.
    HookScope scope(&hook, view);
    if (amiga36) return view->started ? m11_play_tk1_amiga36_entrance(view, input_mode, amiga36) : 0;
    if (amiga) {
        if (!view->started || !media) return 0;
        if (amiga->valid) {
            // The receipt must agree with the door animation on the number of frames, and may not
            // both allow and forbid the credits.
            if (amiga->door_steps != ENTRANCE_Compat_GetDoorAnimationStepCount() ||
                (amiga->credits_allowed && amiga->credits_forbidden)) {
                return 0;
            }
            // The floppy editions bind no title music here; their colours
            // come from the receipt.
            return run_common_path(view, input_mode, *media, amiga, hook);
        }
    }
    if (!view->started || !media || !media->valid) return 0;
    // The PC editions play their title music while the entrance waits; the
    // Atari ST and FM Towns ones have music of their own.
    if (media->edition_variant != TK1_V1_MEDIA_VARIANT_ATARI_ST &&
        !m11_launch_current_services()->fmtowns_native_presentation(view) && std::strcmp(view->game_id, "tk1") == 0) {
        // Done before the remaining checks. If one of them refuses the receipt, the scope still
        // stops the song because song_bound is already set.
        hook.song_bound =
            M11_BindIntroSongForSelectedGraphics(&view->audio, m11_launch_current_services()->tk1_graphics_path(view))
                ? 1
                : 0;
    }
    const bool pc = media->edition_variant == TK1_V1_MEDIA_VARIANT_PC34;
    if (pc && !tk1_v1_startup_entrance_timing_receipt_valid_pc34(media)) return 0;
    // Palette kind 1 is accepted for all editions that get here and -1 only for those other than
    // the PC. Any other value is refused.
    if (!(media->entrance_palette_kind == 1 || (media->entrance_palette_kind == -1 && !pc))) return 0;
    // The full-start render is only a precondition for the PC: it is tested here and not handed to
    // the loop.
    if (pc && (!entrance || !entrance->valid)) return 0;
    return run_common_path(view, input_mode, *media, nullptr, hook);
}

// Passes no Amiga receipt, so a caller with Amiga media has to use the longer function.
int M11_Entrance_RunSourceTransition(M11GameView *view, int32_t input_mode,
                                     const Tk1V1EntranceFullStartRender *entrance,
                                     const Tk1V1FullGraphicsMediaReceipt *media, M11EntranceMusicCallback callback,
                                     void *user) {
    return m11_entrance_run_source_transition(view, input_mode, entrance, media, nullptr, nullptr, callback, user);
}

// Translates a platform key into the routine's own key class. A key not listed is still
// dispatched, with class 0, so the decision about unknown keys stays with the dispatcher.
int32_t M11_Entrance_DispatchSourceLockedKeyCommand(int32_t key) {
    int32_t key_class = 0;
    switch (key) {
    case PLAT_KEY_RETURN: key_class = ENTRANCE_KEY_RETURN; break;
    case PLAT_KEY_SCANCODE_MASK | 0x58: key_class = ENTRANCE_KEY_KEYPAD_ENTER; break;
    case PLAT_KEY_ESCAPE: key_class = ENTRANCE_KEY_ESCAPE; break;
    case 'q': key_class = ENTRANCE_KEY_Q; break;
    case PLAT_KEY_SPACE: key_class = ENTRANCE_KEY_SPACE; break;
    default: break;
    }
    return ENTRANCE_Compat_DispatchKeyCommand(key_class);
}

int32_t M11_Entrance_DispatchSourceLockedPointerCommand(int32_t x, int32_t y, int32_t buttons) {
    return ENTRANCE_Compat_DispatchMouseRouteCommand(x, y, buttons);
}
