// Title A's Amiga floppy editions' title and entrance as the host plays
// them for the launch: the title zoom (the presenter's strip, the logo
// grown in 18 steps, the lower words, each brought in by a palette fade)
// and the entrance receipt that lets the entrance transition run the
// Amiga way. Both come from the edition's own graphics file and the
// "swoosh" program beside it, or for the German 2.2 edition from its four
// start-up files. Main thread only; the players pump events themselves.
#pragma once
#include <cstdint>

#include "host/entrance_transition_m11.h"
#include "gameview/game_view_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/startup/tk1_amiga_entrance.h"
#include "tk1/startup/tk1_amiga_title.h"

// The selected title A version when it is one of the Amiga floppy editions
// whose title and entrance the host plays ("amiga20-en", "amiga20-fr",
// "amiga20-de", "amiga21-en", "amiga-demo-en"; not a hard-disk install),
// else null.
const M12AssetVersionStatus *m11_tk1_amiga_floppy_title_version(const M12StartupMenu *menu,
                                                                 const M12LauncherEntry *entry);

// The edition's name in the start-up log: "amiga-demo", "amiga-v21" or
// "amiga-v20".
const char *m11_tk1_amiga_platform_label(const M12AssetVersionStatus *version);

// The zoom over graphic 1's pixels (320x200) as the receipt lays it out,
// opening on the swoosh's last palette when it is kept, else on black.
// `platform` names the edition in the log. 1 when shown to the end; 0 when
// a present failed or a wait was interrupted (a quit also sets
// g_m11_startup_intro_quit_requested). *fades (when given) receives the
// palette fades run.
int m11_play_tk1_amiga_title_zoom(const Tk1V1AmigaTitleReceipt *receipt, const uint8_t *picture,
                                  const char *platform, uint32_t *fades);

// The title for the launch: only when the view's graphics file is the
// selected floppy edition's file and the receipt holds for it. 1 played;
// 0 otherwise.
int m11_play_tk1_amiga_title(M12StartupMenu *menu, const M12LauncherEntry *entry, M11GameView *view);

// The entrance receipt for the launch, under the same conditions. 1 with
// `out` valid; 0 (cleared) otherwise.
int m11_tk1_amiga_entrance_receipt_if_selected(M12StartupMenu *menu, const M12LauncherEntry *entry,
                                               M11GameView *view, Tk1V1AmigaEntranceReceipt *out);

// The transition's form of an entrance receipt: its door steps and width,
// the credits button taken (mouse only), the blanks after the switch and
// the colours. A receipt that is not valid gives an invalid form.
void m11_tk1_amiga_entrance_for_transition(const Tk1V1AmigaEntranceReceipt *receipt, M11Tk1AmigaEntrance *out);
