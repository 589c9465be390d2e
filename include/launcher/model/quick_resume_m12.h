// Quick resume: the card before the entries that continues the last saved
// game.
//
// Recognising resumable saves is not built yet: the probe reads the last
// save path from the settings file and offers no card. Main thread only.
#pragma once
#include <cstddef>

struct M12StartupMenu;

// Clears the quick-resume and party-import fields, reads the last save path
// from the settings file and decides whether the card is offered.
void m12_probe_quick_resume(M12StartupMenu *menu);

// Writes the title A quick-resume save as an original PC 3.4 save beside
// it; 0 on success, -1 on failure. The export is not built yet: -1, with
// the out path emptied.
int M12_StartupMenu_ExportQuickResumeTK1PC34(M12StartupMenu *menu, char *out_path, size_t out_size);
