// Quick resume: the card before the entries that continues the last saved
// game.
//
// Recognising resumable saves is not built yet: the probe reads the last
// save path from the settings file and offers no card. Main thread only.
#pragma once

struct M12StartupMenu;

// Clears the quick-resume and party-import fields, reads the last save path
// from the settings file and decides whether the card is offered.
void m12_probe_quick_resume(M12StartupMenu *menu);
