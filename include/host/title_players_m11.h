// Title A's title played by the host after the swoosh: the PC 3.4 English
// edition's TITLE animation, after a dissolve of the previous screen, and
// the 23-step title every other edition draws from the title picture of its
// graphics file (the presenter's strip, the zoom of the logo, the lower
// title words). The TITLE player does nothing when its media is missing or
// does not match, so that the launch goes on without it; the graphics-file
// title answers 0 and the launch transaction decides.
//
// Also here: how a title A start-up frame is presented for the game view's
// presentation mode, and the named captures of presented start-up frames
// (GLIMMERAK_TK1_STARTUP_CAPTURE_DIR).
//
// Main thread only; each player runs to its end inside one call.
#pragma once
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "gameview/game_view_m11.h"
#include "host/launch_handoff_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/startup/tk1_intro_media_receipt.h"

// 1 when the animation ended (its last frame stays on screen), 0 when it is
// not available or a present failed, -1 when the player quit, the run's
// duration ran out, or a frame could not be decoded or timed.
int m11_play_tk1_i34e_title_anim_if_available(M12StartupMenu *menu, const M12AssetVersionStatus *version);
// The launch services' slot: the player for the selected title A edition.
int m11_play_tk1_i34e_title_service(M12StartupMenu *menu, M11GameView *view);

// The title drawn from graphic 1 of the view's graphics. `media` may be
// null or invalid: the "tk1" reference receipt is used then. 1 when all 23
// steps were presented (and *played set to 1); 0 when it does not apply
// (another game id, no graphics), the title picture is missing or
// incomplete, or a step could not be built or shown; -1 when it stopped
// short because the player quit.
int m11_play_corvex_title_graphic_intro_if_available(M12StartupMenu *menu, M11GameView *view, const char *game_id,
                                                      int *played, const Tk1V1FullGraphicsMediaReceipt *media);
// The launch services' slot: the same with the launch's media receipt.
int m11_play_tk1_title_graphic_service(M12StartupMenu *menu, M11GameView *view, const char *game_id, int *played,
                                       const M11Tk1MediaReceipt *media);

// The Apple IIGS editions' title (versions "iigs20-en" and "iigs21-en"):
// the zoom of the title picture (picture 1 of the installation's graphics
// file) in 18 frames at 60 Hz, held to 333 ms. 1 when complete, or when the
// version is no such edition (nothing to show); 0 when the installation or
// its title picture is missing or a frame cannot be shown (said on standard
// error: the launch fails); -1 when the player quit.
int m11_play_tk1_iigs_title_f0437(const M12AssetVersionStatus *version);
// The launch services' slot: the same for the selected title A version.
int m11_play_tk1_iigs_title_service(M12StartupMenu *menu, M11GameView *view);

// Title A's FM Towns edition shows its own start-up pictures: the view runs
// the edition from its native launcher files and their receipt is native.
int m11_tk1_fmtowns_native_presentation(const M11GameView *view);
// The FM Towns title: the presenter's strip, the logo zooming in 18 frames
// and the whole title card (frame 19), each in its own palette from the
// edition's program, one 60 Hz blank apart, with the title screen's CD
// track; the card is held 1,200 ms. 1 when complete (*played set once a
// frame was shown); 0 when the view is not the native FM Towns edition, the
// title picture is missing or smaller than 320x200, or a frame cannot be
// composed or shown; -1 when the player quit or the run's duration ran out.
int m11_play_tk1_fmtowns_title_if_available(M11GameView *view, int *played);

// Presents the renderer's framebuffer for the view's presentation mode:
// mode 1 at 640x400, mode 2 doubled by EPX to the chosen size, modes 0 and
// 3 at the chosen size when one is set, else 320x200. The special form
// shows it through special palette `palette` (0 at once when negative).
// 1 when presented.
int m11_present_tk1_startup_base_palette(M11GameView *view, uint8_t *framebuffer);
int m11_present_tk1_startup_special_palette(M11GameView *view, uint8_t *framebuffer, int palette);

// Amiga palettes: 16 words 0x0RGB. As 6-bit entries each component c is
// c x 4 + c / 4 (15 gives 63); entries 16-255 are 0.
void m11_tk1_amiga_palette_rgb6(const uint16_t palette[16], uint8_t out768[768]);
// Installs the palette and presents the framebuffer plainly. 1 when shown.
int m11_tk1_amiga_present_title_palette(const uint16_t palette[16], uint8_t *framebuffer);
// Fades from one palette to another in the Amiga's 8 steps, one every
// 20 ms of intro time. 1 after the 8th; 0 when a step failed or the wait
// was interrupted (*quit set for a quit).
int m11_tk1_amiga_fade_title_palette(const uint16_t from[16], const uint16_t to[16], uint8_t *framebuffer,
                                     int *quit);
// Shows the framebuffer in an entrance palette, without the modern
// presentation, at the view's target size. With the view's Amiga pictures
// bound the 16 colours repeat over all 256 entries. 1 when presented.
int m11_tk1_amiga_present_entrance_palette(M11GameView *view, const uint16_t palette[16], uint8_t *framebuffer);

// With GLIMMERAK_TK1_STARTUP_CAPTURE_DIR set, writes the presented picture
// into the folder "<dir>/<name>" and says so on standard error; only for a
// valid media receipt that is not the Atari ST one.
void m11_capture_tk1_startup_presented_frame(const char *name, const Tk1V1FullGraphicsMediaReceipt *media);
// The same for the start-ups that have no such receipt (the Amiga 3.6
// entrance).
void m11_capture_tk1_startup_presented(const char *name);
