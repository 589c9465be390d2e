// Drawing of the launcher and its pointer input: the modern 1920x1080 RGBA
// picture (what the host shows every launcher frame), the full-screen scan
// progress, the mapping of pointer positions on that picture back to
// launcher input, and the classic 480x270 indexed picture (its views are
// in the classic folder). Main thread only.
#pragma once
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "launcher/model/extras_m12.h"
#include "launcher/model/startup_menu_m12.h"

// ------------------------------------------------------------ modern picture

// Draws the whole launcher picture into a caller-owned RGBA buffer (4
// bytes a pixel, red first, rows of width pixels): the animated backdrop
// (kept for two frames), the current view, the footer, then the
// colour-blind filter. Nothing is drawn for a missing launcher or buffer or
// a side below 16.
void M12_ModernMenu_Render(const M12StartupMenu *menu, uint8_t *rgba, int width, int height);
int M12_ModernMenu_NativeWidth(void);   // 1920
int M12_ModernMenu_NativeHeight(void);  // 1080
// Distinct colours of an RGBA picture (alpha ignored), counting up to the
// limit when it is above 0 and at most 32,768; 0 for no picture or an
// empty size, -1 when the counting table cannot be allocated.
int64_t M12_ModernMenu_CountDistinctColors(const uint8_t *pixels, int width, int height, int64_t limit);

// Clears the buffer to a dark grey and draws the scan card for the
// progress (its cancel flag as the cancelling state); nothing without a
// progress or a buffer, or for a side below 16.
void M12_ModernMenu_RenderScanProgressLocalized(const M12ScanProgress *progress, int32_t language,
                                                uint8_t *rgba, int width, int height);

// The museum as the modern picture shows it: each section's title,
// subtitle and three pages of a heading and four lines, and its page count.
struct M12ModernMuseumCategory {
    const char *const *texts;  // 17 texts
    int32_t page_count;
};
extern const M12ModernMuseumCategory g_modernMuseumCategories[M12_MUSEUM_CATEGORY_COUNT];

// For tests and benchmarks: with caching off every frame draws every layer
// afresh; the number of backdrop drawings so far; forgetting the cache.
void m12_modern_set_caching(int on);
bool m12_modern_caching(void);
uint32_t m12_modern_background_draws(void);
void m12_modern_reset_caches(void);

// ------------------------------------------------------------ pointer

// What lies at a point of the 1920x1080 picture.
enum M12ModernHitKind : int32_t {
    M12_HIT_NONE = 0,
    M12_HIT_ENTRY = 1,          // a card or the museum button; index: entry
    M12_HIT_MUSEUM_SECTION = 2, // index: section 0-4
    M12_HIT_MUSEUM_PAGE = 3,    // delta: -1 left half, +1 right half
    M12_HIT_SETTING_LABEL = 4,  // index: row id (0 the language row)
    M12_HIT_SETTING_VALUE = 5,  // index: row id; delta: -1 left, +1 right
    M12_HIT_SETTINGS_TAB = 6,   // index: tab 0-5
    M12_HIT_LANGUAGE_ITEM = 7,  // index: language 0-20
    M12_HIT_CHOICE_CARD = 8,    // index: platform or presentation card
    M12_HIT_GAME_OPTION = 9,    // index: focus number (0 the mode row); delta -1/+1
    M12_HIT_LAUNCH = 10,        // index: 9
    M12_HIT_MESSAGE = 11,
    M12_HIT_EXTRAS_ROW = 12,    // index: row 0-7
    M12_HIT_TOKEN = 13,         // index: input token; delta: repeat count (0 once)
    M12_HIT_LIST_ROW = 14,      // index: item
    M12_HIT_BACK = 15,
};

struct M12ModernHit {
    int32_t kind;
    int32_t index;
    int32_t delta;
};

// Pure: changes nothing. Nothing is hit outside 0-1919, 0-1079.
M12ModernHit M12_ModernMenu_HitTest(const M12StartupMenu *menu, int x, int y);
// Acts on a hit through the launcher's input tokens (and a few highlight
// fields); 1 when acted on, 0 when ignored.
int M12_ModernMenu_ApplyHit(M12StartupMenu *menu, M12ModernHit hit);
// A press (clicked 1) applies the hit; a move updates the hover. Stores the
// pointer position. 1 when the launcher changed. quit_out (may be null) is
// set when the press raised the quit request.
int M12_ModernMenu_HandlePointer(M12StartupMenu *menu, int x, int y, int clicked, int *quit_out);
// Pointer on the classic launcher's compact card view (480x270): 1 when a
// click on the card acted as the confirm key.
int M12_LegacyMenu_HandleCompactCardPointer(M12StartupMenu *menu, int x, int y, int clicked);

// Parts of the hit test: the language popup's item at a point (-1 none);
// the platform cards of the game-options entry; an option tile at a point
// (fills the hit and answers 1 for a focusable tile, else 0).
int32_t m12_hit_language_popup_item(int x, int y);
int32_t m12_hit_game_platform_card_count(const M12StartupMenu *menu);
int m12_hit_gameopt_tile(int x, int y, M12ModernHit *hit);

// ------------------------------------------------------------ classic picture

// Indexed: 1 byte per pixel, rows of width pixels, palette indexes 0-15.
// Clears the picture and draws the launcher's current view in the look of
// its presentation mode (sparse for mode 0, else the modern style, or the
// legacy style below 400 x 240), then announces the view's accessibility
// elements. Nothing for a missing launcher or picture or a side below 1.
void M12_StartupMenu_Draw(const M12StartupMenu *menu, uint8_t *indexed, int width, int height);
// The scan's progress panel: on a cleared picture, or laid over the
// picture as it is (the overlay). The progress may be null. The unlocalized
// form draws in English.
void M12_StartupMenu_DrawScanProgressLocalized(const M12ScanProgress *progress, int32_t language,
                                               uint8_t *indexed, int width, int height);
void M12_StartupMenu_DrawScanProgressOverlayLocalized(const M12ScanProgress *progress, int32_t language,
                                                      uint8_t *indexed, int width, int height);
void M12_StartupMenu_DrawScanProgress(const M12ScanProgress *progress, uint8_t *indexed, int width, int height);
// What the three draw: the panel, cleared first when asked. 1 when drawn,
// 0 for a missing picture or a side below 1.
int m12_draw_scan_progress_localized(const M12ScanProgress *progress, int32_t language, uint8_t *indexed, int width,
                                     int height, int clear);
