// Title A's entrance as the host plays it: the entrance screen with its
// closed doors, the wait for the player's command (enter, resume, credits,
// quit) and the door opening onto the first view of the dungeon, step by
// step after the entrance routine and its presentation commands. The FM
// Towns edition lays its own corridor behind the doors, paces the doors by
// its own clock and plays its entrance music from the CD. Main thread only;
// the transition pumps events itself.
#pragma once
#include <cstdint>

#include "host/amiga36_entrance_m11.h"
#include "shared/audio/audio_m11.h"
#include "gameview/tk1/fmtowns_entrance_m11.h"
#include "gameview/game_view_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/startup/tk1_entrance.h"
#include "tk1/startup/tk1_intro_media.h"

// Called by the intro waits while the entrance shows: (user data, stage,
// elapsed intro ms, audio state).
typedef void (*M11EntranceMusicCallback)(void *user, int32_t stage, uint32_t elapsed_ms, M11AudioState *audio);

// Stages of the entrance music hook.
enum : int32_t {
    M11_ENTRANCE_STAGE_NOT_YET = 0,
    M11_ENTRANCE_STAGE_WAITING = 1,
    M11_ENTRANCE_STAGE_CREDITS = 2,
    M11_ENTRANCE_STAGE_ENTERED = 3,
};

struct M11EntranceMusicHook {
    M11AudioState *audio;
    M11EntranceMusicCallback callback;
    void *user;
    uint64_t start_ms;
    int32_t started;
    int32_t song_bound;
    int32_t stage;
    int32_t title_music_started;
};

// The hook of the transition that runs, else null.
extern M11EntranceMusicHook *g_m11_selector_music;
// Sets the running transition's stage (nothing without one).
void m11_entrance_set_music_stage(int32_t stage);
// The intro waits' turn of the running transition's hook, once a stage is
// set: it notes when the hook started, starts the bound title music 857 ms
// later and keeps it fed until the player entered, then calls the hook's
// callback.
void m11_entrance_music_hook_step(void);

// Binds the title music file "SONG.DAT" beside a graphics file named
// exactly "GRAPHICS.DAT" (with a folder; at most 515 characters) to the
// audio state, when it is the edition's known song. Any song bound before
// is dropped first. Nonzero when bound.
int M11_BindIntroSongForSelectedGraphics(M11AudioState *audio, const char *graphics_path);
// Gives an intro's own audio state the launcher's volumes (all 0 while the
// launcher is muted; the fourth volume follows the effects). 0 without an
// initialised audio state, 1 without a launcher, else what setting the
// volumes answered.
int M11_ApplyIntroAudioPreferences(M11AudioState *audio, const M12StartupMenu *menu);

// An Amiga floppy edition's entrance as the transition plays it: the door
// steps (31) and their width in pixels, whether the credits button is
// taken (it only redraws the closed entrance, and the entrance listens to
// the mouse alone), a flag that together with it refuses the receipt, the
// blanks held after the switch sound and the entrance's 16 colours.
struct M11Tk1AmigaEntrance {
    int32_t valid;
    int32_t door_steps;
    int32_t door_step_pixels;
    int32_t credits_allowed;
    int32_t credits_forbidden;
    int32_t hold_blanks;
    uint16_t palette[16];
};

// 1 the doors opened (enter), 2 resume, -1 quit or interrupted, 0 failed
// (missing data, a refused command, a failed present). With the Amiga 3.6
// entrance receipt given, that edition's own entrance plays instead
// (amiga36_entrance_m11.h). With a valid Amiga floppy receipt (and a media
// receipt) the 38 steps run the Amiga way: doors 40 ms a frame, every
// frame in the receipt's colours; an invalid one is played as the PC's.
int m11_entrance_run_source_transition(M11GameView *view, int32_t input_mode,
                                       const Tk1V1EntranceFullStartRender *entrance,
                                       const Tk1V1FullGraphicsMediaReceipt *media,
                                       const M11Tk1Amiga36Entrance *amiga36, const M11Tk1AmigaEntrance *amiga,
                                       M11EntranceMusicCallback callback, void *user);

// Lays the FM Towns entrance view (224 x 136, rows 224 bytes apart) into
// the 320 x 200 framebuffer at the info's aperture. 0, leaving the
// framebuffer as it was, for an invalid info, a missing piece or an
// aperture not at x 0-96 and y 0-64.
int m11_entrance_paste_fmtowns_view(uint8_t *framebuffer, const uint8_t *corridor,
                                    const M11Tk1FmtownsEntranceInfo *info);

// Entry points for hosts that embed the entrance.
int M11_Entrance_RunSourceTransition(M11GameView *view, int32_t input_mode,
                                     const Tk1V1EntranceFullStartRender *entrance,
                                     const Tk1V1FullGraphicsMediaReceipt *media, M11EntranceMusicCallback callback,
                                     void *user);
// 200 enter (Return, keypad Enter), 216 quit (Escape, "q"), 0 otherwise.
int32_t M11_Entrance_DispatchSourceLockedKeyCommand(int32_t key);
int32_t M11_Entrance_DispatchSourceLockedPointerCommand(int32_t x, int32_t y, int32_t buttons);
