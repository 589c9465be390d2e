// The bodies of the modern launcher's views, drawn by M12_ModernMenu_Render
// between the backdrop and the footer, and the scan-progress card. Main
// thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "launcher/render/modern_toolkit_m12.h"

struct M12StartupMenu;

// The project's web address on the rail (a reserved name: it leads nowhere).
inline constexpr const char *M12_PROJECT_ADDRESS = "GLIMMERAK.EXAMPLE";

// The launcher's 16 colours of a creature picture's indexes.
extern const uint8_t g_vgaBrightest[16][3];

// The home screen: rail with its picture, glow, embers, title and museum
// button, and the six cards.
void draw_main_view(const M12Canvas &c, const M12StartupMenu *menu);
// The rectangles the home screen fills with opaque colours whatever was
// below them (what is drawn there before is drawn over, and nothing read
// there is carried to another pixel): the backdrop need not be put there.
// Returns how many (room for at least 1 needed; 0 without).
int32_t m12_main_view_filled(const M12Canvas &c, M12Rect *out, int32_t room);
// The three steps of the game options (nothing for an entry that is not a
// title with an options slot).
void draw_game_options_view(const M12Canvas &c, const M12StartupMenu *menu);
// The game-options entry: the activated entry, else the selected one.
int32_t m12_game_options_entry(const M12StartupMenu *menu);

// The screenshot gallery: its list of twelve rows from y 320 with the
// selected picture below it, or the selected picture on its own while the
// viewer is open; the delete prompt over either while a deletion waits.
// A picture that cannot be read shows a placeholder.
void draw_screenshot_gallery_view(const M12Canvas &c, const M12StartupMenu *menu);

// The manual's list of documents, the changelog's lines from y 320, the
// bestiary and the item encyclopedia with their category (a click on either
// half of the header steps it).
void draw_manual_view(const M12Canvas &c, const M12StartupMenu *menu);
void draw_changelog_view(const M12Canvas &c, const M12StartupMenu *menu);
void draw_bestiary_view(const M12Canvas &c, const M12StartupMenu *menu);
void draw_items_view(const M12Canvas &c, const M12StartupMenu *menu);

// The save browser: its rows from y 82 (22 pixels apart, more with a
// larger font), the selected one lit, and the delete prompt while a
// deletion waits.
void draw_save_browser_view(const M12Canvas &c, const M12StartupMenu *menu);

// The footer's data-folder line ("DATA DIR  <folder>", upper case; a
// folder of 63 bytes or more keeps its first 28 and last 31 bytes) and the
// key hints of the current view.
void m12_modern_data_dir_line(const M12StartupMenu *menu, char *out, size_t size);
const char *m12_modern_key_hint(const M12StartupMenu *menu);

// The scan status card near the bottom of the picture; nothing without a
// progress record.
void draw_data_scan_overlay(const M12Canvas &c, const M12ScanProgress *progress, int32_t language,
                            int cancelling);
