// The launcher's message view (three lines: title, body, detail) and the
// popups that fill it: missing game data of a title, folders the media scan
// could not read, archives that need an external program, and no game data
// at all. Every launcher text shown here is translated into the launcher's
// language unless said otherwise. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"

struct M12StartupMenu;

// From the settings, game-options or save-browser view the message returns
// there (at the current navigation level); from the message view the return
// is kept; from any other view it is the main view. Then view 2.
void m12_enter_message_view(M12StartupMenu *menu);
// Copies the three texts (title 127, body 255, detail 159 characters; null
// gives an empty line) into the message buffers, points the lines at them
// and clears the message's card art. The view is not changed.
void m12_set_buffered_message(M12StartupMenu *menu, const char *title, const char *body,
                              const char *detail);
// m12_set_buffered_message with all three texts translated.
void m12_show_translated_message(M12StartupMenu *menu, const char *title, const char *body,
                                 const char *detail);
// Leaves the message view for its return view (raising the rescan request
// first when the message asked for it) and clears the message.
void m12_return_from_message_view(M12StartupMenu *menu);
// The pending language note (the catalogue of the language asked for not
// found, so the launcher stays English) shown when it is due: on the home
// page, no other message open and no start-up scan left to finish.
void m12_show_language_note_when_due(M12StartupMenu *menu);
// Back from a game: a launch's own notice ("READY TO LAUNCH", "RESUMING
// SAVE") gives way to the view it would return to (the title's options,
// or the home page); any other message (why a start failed) stays.
void M12_StartupMenu_ReturnFromGame(M12StartupMenu *menu);
// "DATA DIR: <visible data folder>", the folder's tail when it is too long.
void m12_format_data_dir_line(const M12StartupMenu *menu, char *out, size_t size);
// True when `text` names a real data folder the player chose (the visible
// data folder itself or the data-folder line above, not hidden for a
// streamer nor unset): folder names are case-sensitive, so the drawing
// keeps its small letters.
bool m12_text_shows_data_dir(const M12StartupMenu *menu, const char *text);

// The popups. The missing-game-data popup waits (shows nothing) while the
// start-up scan has not finished the title. The other three answer 1 when
// they showed something.
void m12_show_missing_game_data_file_popup(M12StartupMenu *menu, const char *game_id,
                                           const char *missing_file);
int m12_show_access_denied_popup(M12StartupMenu *menu);
int m12_show_missing_archive_tool_popup(M12StartupMenu *menu);
int m12_show_no_game_data_popup(M12StartupMenu *menu);
// "DATA DIRECTORY UPDATED" or "... UNCHANGED" with the scan summary.
void m12_show_data_dir_result_popup(M12StartupMenu *menu, int updated);
// "DATA SCAN FAILED" with the body and the data-folder line.
void m12_show_data_scan_failed(M12StartupMenu *menu, const char *body);

// How many of the five titles the catalogue reports available (0 for null).
int32_t m12_asset_ready_game_count(const M12AssetStatus *status);
