// The swoosh logo played by the host before a title A or title B game: the
// logo picture from the player's start program revealed colour by colour by
// its palette program while the sound plays. It does nothing when its media
// is missing or does not match, so that the launch goes on without it.
// Title A's Amiga floppy editions play their own: the logo, palette events
// and sampled sound of the "swoosh" program beside their graphics file.
//
// Main thread only; the player runs to its end inside one call.
#pragma once
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/startup/tk1_intro_media_receipt.h"

// 1 when the swoosh played to its end, was skipped (skip != 0) or is not
// available; 0 when the player quit (g_m11_startup_intro_quit_requested is
// then set), a present failed or a wait was interrupted. `receipt` may be
// null: the swoosh then uses its own holds and 20 ms a blank.
int m11_play_hmx_swoosh_for_game_if_available(M12StartupMenu *menu, const char *data_dir, const char *game_id,
                                              int skip, const Tk1V1FullGraphicsMediaReceipt *receipt);
// The launch services' swoosh slot: the player without a receipt, or the
// Amiga swoosh when title A's selected version is an Amiga floppy edition.
int m11_play_swoosh_service(M12StartupMenu *menu, const char *data_dir, const char *game_id, int skip);

// Pumps, waits a blank, presents the picture (320x200 RGBA) again, pumps and
// waits a blank more, so that the palette program starts on the source's
// blank grid. 1 when nothing failed and no quit came.
int m11_prepare_swsh_source_clock_after_launcher_handoff(const uint8_t *rgba, uint32_t vblank_ms);
// n blanks in ms: the receipt's blank length when it is valid, non-zero and
// the product fits in 32 bits; else 20 ms a blank.
uint32_t m11_startup_media_swsh_wait_ms(const Tk1V1FullGraphicsMediaReceipt *receipt, uint32_t blanks);
// With GLIMMERAK_AUTOTEST set and GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME
// exactly "1": pushes a quit event and says so on standard output.
void m11_autotest_tk1_swsh_quit_after_first_frame(void);

// The swoosh's final palette (16 words 0x0RGB), handed on to the Amiga
// title of the same launch; the flag is cleared by every Amiga swoosh.
extern uint16_t g_m11_tk1_amiga_swsh_palette[16];
extern int32_t g_m11_tk1_amiga_swsh_palette_valid;
// The Amiga swoosh of a title A version: 1 when played, skipped, or its
// files are missing or not a known swoosh; 0 when a present failed, a wait
// was interrupted or the player quit (g_m11_startup_intro_quit_requested
// set).
int m11_play_tk1_amiga_swsh(const M12AssetVersionStatus *version, int skip);
// 1 for title A's Amiga editions that start from floppies: architecture
// Amiga, not the 3.6 edition, no "[HD]" in the source path.
int m11_tk1_version_is_amiga_floppy(const M12AssetVersionStatus *version, int32_t architecture);
