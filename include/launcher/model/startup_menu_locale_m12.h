// Launcher texts for a given interface language: interface strings, game
// titles and scan task names, as the scan progress panel and its logger
// show them. Translations come from the "startup-menu" message catalogue;
// a language whose catalogue is not the one loaded shows English. Main
// thread only.
#pragma once
#include <cstdint>

// The translation of an English interface text for the language index
// (0-19 the launcher's order, 20 the system language); the English text
// when there is none. A null text gives "".
const char *M12_StartupMenu_TranslateForLocale(int32_t language_index, const char *english);
// The display title of a game id ("TARKANETH", ...), translated; "GAME" for
// an unknown id.
const char *M12_StartupMenu_GameDisplayTitleForLocale(int32_t language_index, const char *game_id);
// The display text of a scan task name ("starting" gives "STARTING",
// "reading original TK2 disc image" gives "CHECKING ORIGINAL FILE
// CANDIDATES"), translated; an unknown name is returned unchanged, an empty
// or null one as "".
const char *M12_StartupMenu_ScanTaskDisplayForLocale(int32_t language_index, const char *task);
