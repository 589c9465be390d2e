/*
 * Turns a pointer position on the 1920 x 1080 launcher screen into an M12ModernHit (a kind, an
 * index and a delta) and carries that hit out on the menu. M12_ModernMenu_HitTest reads the menu
 * without changing it and hands the point to a helper for the current view.
 * M12_ModernMenu_ApplyHit performs a click, mostly by setting a selection field and then sending
 * the same input tokens as the keys. M12_ModernMenu_HandlePointer joins the two, and without a
 * click it just moves the selection. The rectangles are fixed pixel numbers that repeat the drawn
 * layout, so the two must change together.
 */
#include <cstdlib>
#include <cstring>

#include "launcher/model/extras_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/render/modern_views_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"

namespace {

M12ModernHit hit_of(int32_t kind, int32_t index = 0, int32_t delta = 0) { return M12ModernHit{kind, index, delta}; }

// Both ends count: within(x, 66, 407) covers 342 pixels. The tests written with < elsewhere leave
// the right and bottom edge out.
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

M12ModernHit hit_main(const M12StartupMenu *menu, int x, int y) {
    const int32_t count = M12_StartupMenu_GetEntryCount();
    // The quick-resume card above the museum button is entry -1.
    if (menu->quick_resume_available && within(x, 66, 407) && within(y, 812, 869)) return hit_of(M12_HIT_ENTRY, -1);
    // The museum button answers with the index of the first museum entry. Without one the code
    // falls through, and since x up to 407 lies left of the first card column at 476, the result
    // is no hit.
    if (within(x, 66, 407) && within(y, 882, 939)) {
        for (int32_t i = 0; i < count; ++i) {
            const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, i);
            if (e && e->kind == M12_ENTRY_MUSEUM) return hit_of(M12_HIT_ENTRY, i);
        }
    }
    // A value of -1 stays for a point in the gaps between cards, such as y 484 to 505 or x 926 to
    // 947.
    int32_t row = -1, column = -1;
    if (within(y, 40, 483)) row = 0;
    else if (within(y, 506, 949)) row = 1;
    if (within(x, 476, 925)) column = 0;
    else if (within(x, 948, 1397)) column = 1;
    else if (within(x, 1420, 1869)) column = 2;
    if (row < 0 || column < 0) return hit_of(M12_HIT_NONE);
    // Top row entries 0 to 2, bottom row 3, 4 and the last entry.
    const int32_t index = row == 0 ? column : (column < 2 ? 3 + column : (count < 2 ? 0 : count - 1));
    // Short menus are caught here. With 7 entries the bottom right card is entry 6; with 4 entries
    // the bottom middle card would be entry 4, which does not exist, so it gives no hit.
    return index >= 0 && index < count ? hit_of(M12_HIT_ENTRY, index) : hit_of(M12_HIT_NONE);
}

M12ModernHit hit_settings(const M12StartupMenu *menu, int x, int y) {
    // An open language popup takes the whole view: a point beside its items hits nothing, so tabs
    // and rows under it cannot be clicked through it.
    if (menu->language_picker_open) {
        const int32_t item = m12_hit_language_popup_item(x, y);
        return item >= 0 ? hit_of(M12_HIT_LANGUAGE_ITEM, item) : hit_of(M12_HIT_NONE);
    }
    if (within(y, 52, 85)) {
        for (int32_t t = 0; t < M12_SETTINGS_TAB_COUNT; ++t) {
            // Tabs are 296 pixels wide and start every 298, so tab 1 covers x 362 to 657 and two
            // pixels between neighbours hit nothing.
            if (within(x, 64 + 298 * t, 359 + 298 * t)) return hit_of(M12_HIT_SETTINGS_TAB, t);
        }
    }
    int32_t count = 0;
    const int32_t *rows = M12_StartupMenu_GetSettingsRowsForTab(menu->settings_tab, &count);
    // Nine rows or more are split over two columns, the left one taking the odd row. With 9 rows
    // per_column is 5, so row 5 opens the right column at x 972, y 296.
    const bool two = count >= 9;
    const int32_t per_column = two ? (count + 1) / 2 : count;
    const int32_t width = two ? 816 : 1656;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t o = 132 + (two ? 840 * (i / per_column) : 0);
        const int32_t t = 296 + 70 * (two ? i % per_column : i);
        if (!(x >= o && x < o + width && y >= t && y < t + 50)) continue;
        const int32_t id = rows[i];
        // Row id 0 opens the language popup instead of stepping a value, so its whole width counts
        // as the label.
        if (id == 0) return hit_of(M12_HIT_SETTING_LABEL, 0);
        // The label ends where draw_setting_row splits the row, at 55 percent of its width: 816 *
        // 55 / 100 = 448 and 1656 * 55 / 100 = 910. The rest is halved, the left half stepping the
        // value down and the right half up, as in 448 + 368 / 2 = 632.
        if (x < o + (two ? 448 : 910)) return hit_of(M12_HIT_SETTING_LABEL, id);
        return hit_of(M12_HIT_SETTING_VALUE, id, x < o + (two ? 632 : 1283) ? -1 : 1);
    }
    return hit_of(M12_HIT_NONE);
}

// The page depends on options_flow: 0 or less shows the platform or edition cards, 1 shows three
// choice cards, and higher values show the option tiles with the launch button.
M12ModernHit hit_game_options(const M12StartupMenu *menu, int x, int y) {
    if (menu->options_flow <= 0) {
        const int32_t n = m12_hit_game_platform_card_count(menu);
        for (int32_t i = 0; i < n; ++i) {
            // Cards fill rows of three. Card 4 stands in column 1 of row 1, so its corner is at x
            // 684, y 554.
            const int32_t left = 160 + 524 * (i % 3), top = 280 + 274 * (i / 3);
            if (x >= left && x < left + 500 && y >= top && y < top + 250) return hit_of(M12_HIT_CHOICE_CARD, i);
        }
        return hit_of(M12_HIT_NONE);
    }
    if (menu->options_flow == 1) {
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t left = 210 + 504 * i;
            if (x >= left && x < left + 480 && y >= 280 && y < 530) return hit_of(M12_HIT_CHOICE_CARD, i);
        }
        return hit_of(M12_HIT_NONE);
    }
    // Index 9 is the options_row of the launch button. Hovering stores it from here, while
    // ApplyHit writes the same 9 itself, so the two numbers must agree.
    if (within(x, 840, 1079) && within(y, 892, 945)) return hit_of(M12_HIT_LAUNCH, 9);
    if (within(x, 132, 1787) && within(y, 224, 379)) return hit_of(M12_HIT_GAME_OPTION, 0, x > 959 ? 1 : -1);
    // m12_hit_gameopt_tile leaves this value alone when it finds no tile, which is why its return
    // value can be ignored.
    M12ModernHit hit = hit_of(M12_HIT_NONE);
    m12_hit_gameopt_tile(x, y, &hit);
    return hit;
}

M12ModernHit hit_museum(int x, int y) {
    if (within(x, 120, 449)) {
        for (int32_t i = 0; i < M12_MUSEUM_CATEGORY_COUNT; ++i) {
            if (within(y, 314 + 56 * i, 355 + 56 * i)) return hit_of(M12_HIT_MUSEUM_SECTION, i);
        }
    }
    if (within(x, 496, 1793) && within(y, 284, 1035)) return hit_of(M12_HIT_MUSEUM_PAGE, 0, x > 1208 ? 1 : -1);
    return hit_of(M12_HIT_NONE);
}

// The list views' top strip turns pages or categories.
M12ModernHit hit_category_strip(int x) { return hit_of(M12_HIT_TOKEN, x < 960 ? M12_INPUT_LEFT : M12_INPUT_RIGHT); }

// Answers in one of two forms. A LIST_ROW hit holds the item's absolute index, which ApplyHit
// stores as the selection. A TOKEN hit holds an input token as its index and uses the size of
// delta as the number of times to send it.
M12ModernHit hit_lists(const M12StartupMenu *menu, int x, int y) {
    switch (menu->view) {
    case M12_VIEW_CHANGELOG: {
        if (!within(x, 64, 1855) || !within(y, 316, 555)) break;
        const int32_t scroll = menu->changelog.top_line;
        const int32_t line = scroll + (y - 320) / 20;
        if (line < M12_Changelog_LineCount()) {
            // Sends Down once for each row between the top line and the pointer: y 405 gives (405
            // - 320) / 20 = 4 presses. The first row has a distance of 0 and sends token 0
            // instead. The four pixels above y 320 also count as the first row, because the
            // division rounds toward zero.
            return hit_of(M12_HIT_TOKEN, y < 340 ? 0 : (int32_t)M12_INPUT_DOWN, line - scroll);
        }
        break;
    }
    case M12_VIEW_SAVE_BROWSER: {
        // While a deletion waits, the selection it names must not move.
        if (menu->save_browser.delete_armed) break;
        if (!within(x, 38, 1881) || y < 82) break;
        const int32_t setting = menu->font_scale;
        // The row height follows the font setting: 22 pixels below 2, 27 at 2 and 38 from 3 on.
        const int32_t r = setting < 2 ? 22 : 11 * (setting < 3 ? setting : 3) + 5;
        const int32_t n = (y - 82) / r;
        // Just the rows that fit whole in 930 pixels can be hit: at 27 pixels a row that is 34
        // rows, numbered 0 to 33.
        if (n >= 930 / r) break;
        const int32_t item = n + menu->save_browser.top_row;
        if (item >= 0 && item < menu->save_browser.count) return hit_of(M12_HIT_LIST_ROW, item);
        break;
    }
    case M12_VIEW_BESTIARY: {
        if (!within(x, 64, 1855)) break;
        if (within(y, 36, 305)) return hit_category_strip(x);
        if (!within(y, 316, 535)) break;
        // This is a position in the filtered list, not a creature's number in the full one.
        const int32_t h = menu->bestiary.top_row + (y - 320) / 22;
        const int32_t selected = menu->bestiary.selected;
        if (h >= 0 && h < menu->bestiary.filtered_count) {
            // The arrow tokens walk the selection to the row clicked: from row 4 to row 7 they
            // send Down with a delta of 3. The sign of delta does not matter later, since the
            // token already gives the direction.
            const int32_t token = h == selected ? 0 : (h < selected ? (int32_t)M12_INPUT_UP : (int32_t)M12_INPUT_DOWN);
            return hit_of(M12_HIT_TOKEN, token, h - selected);
        }
        break;
    }
    case M12_VIEW_ITEMS: {
        if (!within(x, 64, 1855)) break;
        if (within(y, 36, 305)) return hit_category_strip(x);
        if (!within(y, 320, 583)) break;
        // The rows list only the current category's items, from the scroll
        // start on: the n-th of those is the one under the pointer.
        const int32_t n = (y - 320) / 22;
        const int32_t count = gk_item_encyclopedia_count();
        int32_t seen = 0;
        for (int32_t j = menu->item_first_visible < 0 ? 0 : menu->item_first_visible; j < count; ++j) {
            const M12ItemEntry *e = gk_item_encyclopedia_get(j);
            if (!e || e->category != menu->item_category) continue;
            // The hit holds j, the place in the whole encyclopedia, because ApplyHit stores it in
            // item_selected; the visible row number n would name a different item.
            if (seen++ == n) return hit_of(M12_HIT_LIST_ROW, j);
        }
        break;
    }
    case M12_VIEW_SCREENSHOTS: {
        // The list is hidden by the viewer, and while a deletion waits the
        // selection it names must not move.
        if (menu->screenshots.viewer_open || menu->screenshots.delete_armed) break;
        if (!within(x, 64, 1855) || !within(y, 320, 583)) break;
        const int32_t item = (y - 320) / 22 + menu->screenshots.top;
        if (item >= 0 && item < menu->screenshots.count) return hit_of(M12_HIT_LIST_ROW, item);
        break;
    }
    case M12_VIEW_MANUAL: break;
    default:
        if (menu->view > 21) break;
        // Views without a layout of their own: the screen's sides step,
        // its top and bottom move, its middle confirms.
        if (x < 640) return hit_of(M12_HIT_TOKEN, M12_INPUT_LEFT);
        // The side thirds are tested before top and bottom, so a corner of the screen steps left
        // or right rather than moving up or down.
        if (x >= 1280) return hit_of(M12_HIT_TOKEN, M12_INPUT_RIGHT);
        if (y < 270) return hit_of(M12_HIT_TOKEN, M12_INPUT_UP);
        return hit_of(M12_HIT_TOKEN, y < 810 ? (int32_t)M12_INPUT_ACCEPT : (int32_t)M12_INPUT_DOWN);
    }
    return hit_of(M12_HIT_NONE);
}

// Repeats the token that moves a field one step toward the target until
// it is reached or a step changes nothing.
template <typename Field>
void step_toward(M12StartupMenu *menu, Field field, int32_t target, uint32_t token_up, uint32_t token_down,
                 int32_t limit = 64) {
    // The field is read through a callable because each input may change the menu. The limit ends
    // the loop even if the inputs keep changing the field without reaching the target.
    for (int32_t i = 0; i < limit; ++i) {
        const int32_t now = field();
        if (now == target) return;
        M12_StartupMenu_HandleInput(menu, now < target ? token_down : token_up);
        if (field() == now) return;
    }
}

// The row clicked is selected where it stands: the arrows move over the
// drawn grid, so no run of them follows the list's order to it.
void step_focus(M12StartupMenu *menu, int32_t target) {
    // A target outside the rows leaves the selection where it was.
    if (target >= 0 && target < M12_OPTIONS_ROW_COUNT) menu->options_row = target;
}

// The row is selected first so that the arrow input that follows finds it current. Row 0, the
// presentation strip, is handled apart because its two halves choose a side instead of stepping
// once per click.
int apply_game_option(M12StartupMenu *menu, const M12ModernHit &hit) {
    step_focus(menu, hit.index);
    if (hit.index != 0) {
        M12_StartupMenu_HandleInput(menu, hit.delta >= 0 ? M12_INPUT_RIGHT : M12_INPUT_LEFT);
        return 1;
    }
    const int32_t entry = m12_game_options_entry(menu);
    const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, entry);
    // The current mode is kept in the game's options slot. Without an entry or a slot the click
    // still counts as handled, but no input is sent.
    const int32_t slot = e ? M12_StartupMenu_GetGameOptionsSlot(e->game_id) : -1;
    if (slot < 0) return 1;
    // This must stay a reference: the loop below tests presentation_mode again after each input,
    // and a copy would keep the old value.
    const M12GameOptions &options = menu->game_options[slot];
    if (hit.delta < 0) {
        // The left half presses Left until the mode is 0, four times at most. The right half
        // presses Right just when the mode is 0, so a second click there changes nothing.
        for (int32_t i = 0; i < 4 && options.presentation_mode != 0; ++i) M12_StartupMenu_HandleInput(menu, M12_INPUT_LEFT);
    } else if (options.presentation_mode == 0) {
        M12_StartupMenu_HandleInput(menu, M12_INPUT_RIGHT);
    }
    return 1;
}

}  // namespace

// Items run across two columns, then down. Item 5 is in the right column of the third row, at x
// 1479, y 470. Gaps and points outside give -1.
int32_t m12_hit_language_popup_item(int x, int y) {
    const int32_t n = M12_StartupMenu_GetLanguageCount();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t left = i % 2 == 0 ? 1174 : 1479, top = 370 + 50 * (i / 2);
        if (x >= left && x < left + 291 && y >= top && y < top + 42) return i;
    }
    return -1;
}

// Gives the number of cards on the first options page, which is also the number hit_game_options
// tests. An entry that is missing, is no title or has no game id has 0 cards, so nothing there can
// be hit.
int32_t m12_hit_game_platform_card_count(const M12StartupMenu *menu) {
    const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, m12_game_options_entry(menu));
    if (!e || e->kind != M12_ENTRY_TITLE || !e->game_id) return 0;
    // Title D's first page holds its editions.
    if (std::strcmp(e->game_id, "veskar") == 0) return M12_StartupMenu_GetVeskarEditionCards(menu, nullptr);
    return M12_StartupMenu_GetPlatformCardArchitectures(e->game_id, nullptr);
}

// Tiles of 402 x 64 stand on a grid of 418 x 80, and the 16 pixels between them hit nothing. For x
// 600, y 500 the cell starts at 550, in row 1 and column 1, which is options row 6; x lies left of
// 550 + 221, so delta is -1.
int m12_hit_gameopt_tile(int x, int y, M12ModernHit *hit) {
    if (!within(y, 410, 713) || !within(x, 132, 1787)) return 0;
    const int32_t g = x - 132;
    const int32_t cell = 132 + g - g % 418;
    if (!(x < cell + 402 && (y - 410) % 80 < 64)) return 0;
    const int32_t row = (y - 410) / 80, column = g / 418;
    // Holds the options_row of each tile, which does not follow the drawn order in the top row. A
    // 0 marks an empty place, which is free for that use because row 0 is the strip above the
    // tiles.
    static const int32_t k_focus[3][4] = {{2, 1, 3, 4}, {5, 6, 0, 0}, {7, 8, 0, 0}};
    // The row test must come before the table is read: y 650 to 713 passes the checks above and
    // gives row 3, one past the table's end.
    if (row > 2 || column > 3 || !k_focus[row][column]) return 0;
    if (hit) *hit = M12ModernHit{M12_HIT_GAME_OPTION, k_focus[row][column], x < cell + 221 ? -1 : 1};
    return 1;
}

M12ModernHit M12_ModernMenu_HitTest(const M12StartupMenu *menu, int x, int y) {
    if (!menu || x < 0 || y < 0 || x >= 1920 || y >= 1080) return hit_of(M12_HIT_NONE);
    // The back button of every view but the home page, and of the extras
    // menu drawn over it.
    const bool extras_menu = menu->view == M12_VIEW_MAIN && g_nav_level == 4;
    // Tested before the view's own layout because the two can overlap: the save browser's rows
    // start at x 38, y 82 and run beneath this button. The left edge moves with the translated
    // text, the right edge stays at 133.
    if ((extras_menu || menu->view != M12_VIEW_MAIN) && within(x, m12_back_button_left(menu), 133) && within(y, 120, 163)) {
        return hit_of(M12_HIT_BACK);
    }
    if (extras_menu) {
        // The rows are hit where they are drawn.
        if (within(x, 116, 1035)) {
            for (int32_t r = 0; r < 8; ++r) {
                // Rows are 26 pixels high with no gap, so row 0 covers y 256 to 281 and row 7
                // covers 438 to 463.
                if (within(y, m12_extras_row_top(r), m12_extras_row_top(r) + 25)) return hit_of(M12_HIT_EXTRAS_ROW, r);
            }
        }
        return hit_of(M12_HIT_NONE);
    }
    switch (menu->view) {
    case M12_VIEW_MAIN: return hit_main(menu, x, y);
    case M12_VIEW_SETTINGS: return hit_settings(menu, x, y);
    case M12_VIEW_MESSAGE: return hit_of(M12_HIT_MESSAGE);
    case M12_VIEW_GAME_OPTIONS: return hit_game_options(menu, x, y);
    case M12_VIEW_MUSEUM: return hit_museum(x, y);
    default: return hit_lists(menu, x, y);
    }
}

// Returns 1 when the hit was handled, even if nothing changed, and 0 for a null menu, an unknown
// kind or an index it refuses. Indexes are checked again here because a caller can pass in a hit
// that did not come from the current menu.
int M12_ModernMenu_ApplyHit(M12StartupMenu *menu, M12ModernHit hit) {
    if (!menu) return 0;
    switch (hit.kind) {
    case M12_HIT_ENTRY:
        // Index -1 is accepted just while quick resume is offered; otherwise the range test below
        // refuses it.
        if (hit.index == -1 && menu->quick_resume_available) {
            menu->selected_entry = -1;
            M12_StartupMenu_HandleInput(menu, M12_INPUT_ACCEPT);
            return 1;
        }
        if (hit.index < 0 || hit.index >= M12_StartupMenu_GetEntryCount()) return 0;
        // The card clicked is chosen at once, as a move of the keys onto it
        // would (which forgets a title D launch waiting for its scan).
        if (menu->selected_entry != hit.index) menu->launch_veskar_when_scanned = 0;
        menu->selected_entry = hit.index;
        M12_StartupMenu_HandleInput(menu, M12_INPUT_ACCEPT);
        return 1;
    case M12_HIT_MUSEUM_SECTION:
        step_toward(
            menu, [&] { return menu->museum_category; }, hit.index, M12_INPUT_UP, M12_INPUT_DOWN);
        return 1;
    case M12_HIT_MUSEUM_PAGE:
        M12_StartupMenu_HandleInput(menu, hit.delta >= 0 ? M12_INPUT_RIGHT : M12_INPUT_LEFT);
        return 1;
    case M12_HIT_SETTING_LABEL:
    case M12_HIT_SETTING_VALUE: {
        // The index is a row id taken from the tab's table, not the row's position on the page.
        menu->settings_row = hit.index;
        if (hit.index == 0) {
            // A second click on the language row closes the popup again. The cursor starts on the
            // language chosen explicitly, or on the last item of the list when none was.
            menu->language_picker_open = !menu->language_picker_open;
            menu->language_picker_cursor =
                menu->language_explicit ? menu->language_index : M12_StartupMenu_GetLanguageCount() - 1;
            return 1;
        }
        menu->language_picker_open = 0;
        if (hit.kind == M12_HIT_SETTING_VALUE) {
            M12_StartupMenu_HandleInput(menu, hit.delta >= 0 ? M12_INPUT_VALUE_RIGHT : M12_INPUT_VALUE_LEFT);
        }
        return 1;
    }
    case M12_HIT_SETTINGS_TAB:
        menu->language_picker_open = 0;
        if (hit.index >= 0 && hit.index < M12_SETTINGS_TAB_COUNT && hit.index != menu->settings_tab) {
            int32_t count = 0;
            menu->settings_tab = hit.index;
            // A new tab selects its first row, so settings_row does not keep an id from the old
            // tab. This needs a table with at least one row for each tab. Clicking the current tab
            // keeps the row.
            menu->settings_row = M12_StartupMenu_GetSettingsRowsForTab(hit.index, &count)[0];
        }
        return 1;
    case M12_HIT_LANGUAGE_ITEM:
        if (hit.index < 0 || hit.index >= M12_StartupMenu_GetLanguageCount()) return 0;
        menu->settings_row = 0;
        menu->language_picker_cursor = hit.index;
        M12_StartupMenu_HandleInput(menu, M12_INPUT_ACCEPT);
        return 1;
    case M12_HIT_CHOICE_CARD:
        // On the first two pages the index names a card, which is chosen and accepted at once.
        // From flow 2 on it is taken as an options row and just selected.
        if (menu->options_flow >= 2) {
            step_focus(menu, hit.index);
            return 1;
        }
        menu->options_card = hit.index;
        M12_StartupMenu_HandleInput(menu, M12_INPUT_ACCEPT);
        return 1;
    case M12_HIT_GAME_OPTION: return apply_game_option(menu, hit);
    case M12_HIT_LAUNCH:
        menu->options_row = 9;
        M12_StartupMenu_HandleInput(menu, M12_INPUT_ACCEPT);
        return 1;
    case M12_HIT_MESSAGE: M12_StartupMenu_HandleInput(menu, M12_INPUT_ACCEPT); return 1;
    case M12_HIT_EXTRAS_ROW:
        // Walks the extras selection to the row clicked and gives up when a step does not move it.
        // If hovering has already put the selection there, no step is sent.
        for (int32_t i = 0; i < 8 && menu->pointer_extras_row != hit.index; ++i) {
            const int32_t before = menu->pointer_extras_row;
            const bool down = before < hit.index;
            m12_redesigned_handle_input(menu, down ? 0 : 1, down ? 1 : 0, 0, 0, 0, 0);
            if (menu->pointer_extras_row == before) break;
        }
        m12_redesigned_handle_input(menu, 0, 0, 0, 0, 1, 0);
        return 1;
    case M12_HIT_TOKEN: {
        if (hit.index < 0 || hit.index > 30) return 0;
        int32_t times = std::abs(hit.delta);
        // A delta of 0, the default of hit_of, still sends the token once; -5 sends it five times,
        // and anything beyond 12 is cut to 12.
        times = times < 1 ? 1 : (times > 12 ? 12 : times);
        for (int32_t i = 0; i < times; ++i) M12_StartupMenu_HandleInput(menu, (uint32_t)hit.index);
        return 1;
    }
    case M12_HIT_LIST_ROW:
        if (hit.index < 0) return 0;
        // A click on a list row just moves the selection and sends no accept. The index is
        // compared with the current count, so a row that is no longer in the list changes nothing.
        if (menu->view == M12_VIEW_SAVE_BROWSER && hit.index < menu->save_browser.count) {
            menu->save_browser.selection = hit.index;
        } else if (menu->view == M12_VIEW_SCREENSHOTS && hit.index < menu->screenshots.count) {
            menu->screenshots.selection = hit.index;
        } else if (menu->view == M12_VIEW_ITEMS && hit.index < gk_item_encyclopedia_count()) {
            menu->item_selected = hit.index;
        }
        return 1;
    case M12_HIT_BACK:
        // The popup is closed first, so the Back input is handled with no language picker open.
        menu->language_picker_open = 0;
        M12_StartupMenu_HandleInput(menu, M12_INPUT_BACK);
        return 1;
    default: return 0;
    }
}

// Stores the pointer position even where nothing is hit. For a click the result is that of
// ApplyHit; for a hover it is 1 when a selection field changed, which tells the caller that the
// picture differs.
int M12_ModernMenu_HandlePointer(M12StartupMenu *menu, int x, int y, int clicked, int *quit_out) {
    if (!menu) return 0;
    menu->pointer_x = x;
    menu->pointer_y = y;
    const M12ModernHit hit = M12_ModernMenu_HitTest(menu, x, y);
    if (clicked) {
        const int32_t quit_before = menu->quit_requested;
        const int acted = M12_ModernMenu_ApplyHit(menu, hit);
        // Set just when this click raised the quit request. It is not cleared here, so the caller
        // must set it to 0 beforehand.
        if (quit_out && !quit_before && menu->quit_requested) *quit_out = 1;
        return acted;
    }
    auto set = [](int32_t &field, int32_t value) {
        const bool changed = field != value;
        field = value;
        return changed ? 1 : 0;
    };
    // Hovering writes selection fields directly and sends no input. Tabs, list rows, tokens,
    // museum pages and the back button fall to the default and wait for a click.
    switch (hit.kind) {
    case M12_HIT_ENTRY:
        if (hit.index == -1 && menu->quick_resume_available) return set(menu->selected_entry, -1);
        if (hit.index < 0 || hit.index >= M12_StartupMenu_GetEntryCount()) return 0;
        return set(menu->selected_entry, hit.index);
    case M12_HIT_MUSEUM_SECTION: return set(menu->museum_category, hit.index);
    case M12_HIT_SETTING_LABEL:
    case M12_HIT_SETTING_VALUE: return set(menu->settings_row, hit.index);
    case M12_HIT_EXTRAS_ROW: return set(menu->pointer_extras_row, hit.index);
    case M12_HIT_CHOICE_CARD:
    case M12_HIT_GAME_OPTION:
    case M12_HIT_LAUNCH: {
        int changed = 0;
        // On the card pages both options_card and options_row follow the pointer, and a change in
        // either one is reported.
        if (hit.kind == M12_HIT_CHOICE_CARD && menu->options_flow <= 1) changed = set(menu->options_card, hit.index);
        return set(menu->options_row, hit.index) | changed;
    }
    default: return 0;
    }
}

// Serves the single compact card of the first two game options pages. A click accepts without
// touching options_card, so it confirms the card already selected. Hovering over it records the
// position but returns 0, and outside it the stored position stays as it was.
int M12_LegacyMenu_HandleCompactCardPointer(M12StartupMenu *menu, int x, int y, int clicked) {
    if (!menu || menu->view != M12_VIEW_GAME_OPTIONS || menu->options_flow >= 2) return 0;
    if (!within(x, 92, 387) || !within(y, 65, 204)) return 0;
    menu->pointer_x = x;
    menu->pointer_y = y;
    if (!clicked) return 0;
    M12_StartupMenu_HandleInput(menu, M12_INPUT_ACCEPT);
    return 1;
}
