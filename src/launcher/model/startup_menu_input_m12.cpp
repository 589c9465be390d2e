// The launcher's views and their input: the repair of stored values, the
// tokens of every view, activation of an entry, the launch confirmation,
// the pointer path's levels and the text fields.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/settings/config_m12.h"
#include "launcher/model/data_dir_scan_m12.h"
#include "launcher/model/game_options_m12.h"
#include "launcher/model/launcher_dialogs_m12.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"

namespace {

constexpr int32_t k_last_entry = M12_LAUNCHER_ENTRY_COUNT - 1;
// The launch button is the last row of the options list; the rows below this number hold steppable
// values.
constexpr int32_t k_launch_row = M12_OPTIONS_ROW_COUNT - 1;
const char k_escape_line[] = "ESC RETURNS TO MENU";

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
int32_t flag(int32_t v) { return v > 0 ? 1 : 0; }
// The remainder of a negative number is negative in C++, so n is added before the second
// remainder: wrap(-1, 7) goes -1, 6, 6. An empty list gives 0 rather than a division by zero.
int32_t wrap(int32_t v, int32_t n) { return n > 0 ? ((v % n) + n) % n : 0; }
// Two null strings do not count as equal, so an entry without a game id matches no title.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }
const char *tr(const M12StartupMenu *menu, const char *text) { return M12_StartupMenu_Translate(menu, text); }

const char *token_name(uint32_t token) {
    switch (token) {
    case M12_INPUT_UP: return "up";
    case M12_INPUT_DOWN: return "down";
    case M12_INPUT_LEFT: return "left";
    case M12_INPUT_RIGHT: return "right";
    case M12_INPUT_ACCEPT: return "accept";
    case M12_INPUT_BACK: return "back";
    case M12_INPUT_ACTION: return "action";
    case M12_INPUT_VALUE_LEFT: return "value-left";
    case M12_INPUT_VALUE_RIGHT: return "value-right";
    default: return "other";  // the card, changelog and export tokens too
    }
}

// The game options view is left out on purpose: it needs an activated entry, which repair tests
// separately. A new view has to be listed here, or repair sends the player to the main view at the
// next input.
bool is_known_view(int32_t view) {
    switch (view) {
    case M12_VIEW_MAIN:
    case M12_VIEW_SETTINGS:
    case M12_VIEW_MESSAGE:
    case M12_VIEW_MUSEUM:
    case M12_VIEW_MANUAL:
    case M12_VIEW_CHANGELOG:
    case M12_VIEW_SAVE_BROWSER:
    case M12_VIEW_BESTIARY:
    case M12_VIEW_ITEMS:
    case M12_VIEW_SCREENSHOTS: return true;
    default: return false;
    }
}

// The level is reset together with the view because handle_view treats the main view at level 4 as
// the extras menu.
void to_main_view(M12StartupMenu *menu) {
    menu->view = M12_VIEW_MAIN;
    g_nav_level = 0;
}

// The caller gives an index inside the buffer. Used with the last index, it ends a text that
// filled its whole field.
void cut(char *text, size_t at) { text[at] = '\0'; }

// Whatever was stored, the cursors, values and view are in range afterwards.
void repair(M12StartupMenu *menu) {
    // -1 stands for the resume card and is kept only while there is something to resume; otherwise
    // it is clamped to entry 0.
    if (!(menu->selected_entry == -1 && menu->quick_resume_available)) {
        menu->selected_entry = clamp(menu->selected_entry, 0, k_last_entry);
    }
    menu->settings_row = clamp(menu->settings_row, 0, M12_SETTINGS_ROW_COUNT - 1);
    // The automatic choice is the highest value allowed. The index is put in range before the
    // translation language is synchronised from it.
    menu->language_index = clamp(menu->language_index, 0, M12_LAUNCHER_LANGUAGE_AUTO);
    m12_sync_l10n_language(menu);

    // The bounds here are the lowest and highest value of each setting. A setting that gains a
    // value needs its bound raised as well, because repair runs at every input and would put the
    // new value back.
    menu->presentation_mode = clamp(menu->presentation_mode, 0, 3);
    menu->renderer_backend = clamp(menu->renderer_backend, 0, 4);
    menu->window_mode = clamp(menu->window_mode, 0, 2);
    menu->scale_mode = clamp(menu->scale_mode, 0, 5);
    menu->display_aspect = clamp(menu->display_aspect, 0, 4);
    // These are switches: anything above zero becomes 1, and zero or a negative number becomes 0.
    for (int32_t *f : {&menu->integer_scaling, &menu->show_fps, &menu->wasd_movement, &menu->muted,
                       &menu->high_contrast, &menu->auto_pause, &menu->quick_resume_enabled,
                       &menu->retroachievements_enabled, &menu->retroachievements_hardcore, &menu->minimap,
                       &menu->automap, &menu->combat_log, &menu->ambient_enabled, &menu->streamer_mode,
                       &menu->scale_filter, &menu->vsync}) {
        *f = flag(*f);
    }
    menu->input_mode = clamp(menu->input_mode, 0, 3);
    menu->touch_controls = clamp(menu->touch_controls, 0, 3);
    menu->movement_mode = clamp(menu->movement_mode, 0, 2);
    menu->viewport_style = clamp(menu->viewport_style, 0, 2);
    menu->debug_overlay = clamp(menu->debug_overlay, 0, 3);
    menu->developer_gates = clamp(menu->developer_gates, 0, 2);
    menu->master_volume = clamp(menu->master_volume, 0, 128);
    menu->music_volume = clamp(menu->music_volume, 0, 128);
    menu->sfx_volume = clamp(menu->sfx_volume, 0, 128);
    menu->font_scale = clamp(menu->font_scale, 1, 3);
    menu->colorblind_mode = clamp(menu->colorblind_mode, 0, 3);
    menu->theme = clamp(menu->theme, 0, 3);
    menu->bg_preset = clamp(menu->bg_preset, 0, 3);
    menu->session_timer_index = clamp(menu->session_timer_index, 0, 4);
    menu->soundtrack = clamp(menu->soundtrack, 0, 2);
    menu->ambient_volume = clamp(menu->ambient_volume, 0, 100);
    // Snaps upwards to one of three sizes: 120 becomes 150, and 151 or more becomes 200.
    menu->ui_scale = menu->ui_scale <= 100 ? 100 : (menu->ui_scale <= 150 ? 150 : 200);

    // The texts are ended before the endpoint is examined and before anything else reads them as
    // strings.
    cut(menu->retroachievements_user, 63);
    cut(menu->retroachievements_token, 127);
    cut(menu->retroachievements_endpoint, 127);
    // An empty endpoint falls back to the default, so a player who clears the field gets the
    // default back at the next input.
    if (!menu->retroachievements_endpoint[0]) {
        std::snprintf(menu->retroachievements_endpoint, sizeof menu->retroachievements_endpoint, "%s",
                      M12_CONFIG_DEFAULT_RA_ENDPOINT);
    }

    menu->options_row = clamp(menu->options_row, 0, k_launch_row);
    menu->museum_category = clamp(menu->museum_category, 0, M12_MUSEUM_CATEGORY_COUNT - 1);
    menu->museum_page = clamp(menu->museum_page, 0, M12_MUSEUM_PAGE_COUNT - 1);
    // -1 means that no entry is open. An index out of range is turned into that rather than
    // clamped, so that no unrelated title is opened.
    if (menu->activated_entry < -1 || menu->activated_entry > k_last_entry) menu->activated_entry = -1;
    // The options view works on the activated entry's slot, so a stored options view without such
    // an entry falls back to the main view.
    const bool options_open = menu->view == M12_VIEW_GAME_OPTIONS && menu->activated_entry >= 0;
    if (!is_known_view(menu->view) && !options_open) menu->view = M12_VIEW_MAIN;
    const int32_t back = menu->return_view;
    // The message view is refused as a place to return to, because closing a message would then
    // only lead to a message again.
    if (!(back == M12_VIEW_GAME_OPTIONS || (back != M12_VIEW_MESSAGE && is_known_view(back)))) {
        menu->return_view = M12_VIEW_MAIN;
    }
    // Levels 0 to 4 are the ones m12_redesigned_handle_input has cases for.
    if (menu->return_nav_level < 0 || menu->return_nav_level > 4) menu->return_nav_level = 0;
}

// Null means that the entry is out of range or its title has no options slot. For an entry out of
// range slot_index is not written, so callers start it at -1.
M12GameOptions *slot_of_entry(M12StartupMenu *menu, int32_t entry, int32_t *slot_index) {
    if (entry < 0 || entry > k_last_entry) return nullptr;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(menu->entries[entry].game_id);
    if (slot_index) *slot_index = slot;
    return slot >= 0 ? &menu->game_options[slot] : nullptr;
}

// The resume request stays only for the title the quick resume belongs to.
void keep_resume_for(M12StartupMenu *menu, const char *game_id) {
    // A missing id on either side counts as another title and clears the request too.
    if (!same(menu->launch_request.game_id, game_id)) menu->launch_request.resume_requested = 0;
}

// A caller that wants its own way back sets return_view after this call, so that its choice stands
// over whatever entering the message view stored.
void show_message(M12StartupMenu *menu, const char *title, const char *body, const char *detail) {
    m12_enter_message_view(menu);
    m12_set_buffered_message(menu, title, body, detail);
}

// Title C starts without the launcher's message.
void drop_message_for_tk2(M12StartupMenu *menu, const char *game_id) {
    // Has to follow show_message, whose view and lines it undoes. The launch request itself stays
    // set.
    if (!same(game_id, "tk2")) return;
    for (const char *&line : menu->message_lines) line = "";
    menu->view = M12_VIEW_MAIN;
    menu->return_view = M12_VIEW_MAIN;
}

// Gives the position of an architecture among a title's platform cards, or -1 if no card shows it.
// The callee is not told the array's size, so 11 must cover the largest number of cards it writes.
int32_t card_of_architecture(const char *game_id, int32_t architecture) {
    int32_t cards[11];
    const int32_t count = M12_StartupMenu_GetPlatformCardArchitectures(game_id, cards);
    for (int32_t i = 0; i < count; ++i) {
        if (cards[i] == architecture) return i;
    }
    return -1;
}

// ------------------------------------------------------------ launch

void launch_blocked(M12StartupMenu *menu, const M12LaunchGate &gate) {
    // Both requests are withdrawn before the gate's reason is shown, so the host finds no launch
    // left over behind the message.
    menu->launch_requested = 0;
    menu->launch_request.resume_requested = 0;
    show_message(menu, gate.status, gate.detail, tr(menu, k_escape_line));
}

// Turns the open title into a launch request, or into the message that says why not. The order of
// the tests decides which reason the player sees: missing data first, then presentation and
// renderer, then the edition. On the way the slot may be moved to the edition that was really
// matched.
void confirm_launch(M12StartupMenu *menu) {
    const int32_t entry = menu->activated_entry;
    int32_t slot_index = -1;
    M12GameOptions *slot = slot_of_entry(menu, entry, &slot_index);
    if (!slot) return;
    const char *game_id = menu->entries[entry].game_id;
    // A nonzero answer ends the confirmation here, before the gate is asked and before anything is
    // requested.
    if (m12_retry_tk1_language_scan(menu, entry, 1)) return;

    M12LaunchGate gate;
    // The gate's fields mean something only after a successful call, so the tests below ask filled
    // before they read them.
    bool filled = M12_StartupMenu_GetLaunchGate(menu, entry, &gate) && gate.valid;
    if (same(game_id, "veskar")) {
        int32_t version = slot->version_index;
        const M12AssetVersionStatus *v = M12_StartupMenu_AssetVersion(menu, game_id, version);
        // The edition in the slot is tried first. If its files are not matched, the first matched
        // edition of the slot's architecture is taken, and failing that the one the gate names.
        if (!(v && v->matched)) {
            version = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, game_id,
                                                                             slot->architecture);
            if (version < 0 && filled) version = gate.matched_edition;
            v = M12_StartupMenu_AssetVersion(menu, game_id, version);
        }
        if (v && v->matched) {
            slot->version_index = version;
            // A matched path containing "::" gets no media scan. For other paths the launch medium
            // is looked up and scanned.
            const char *media = std::strstr(v->matched_path, "::")
                                    ? nullptr
                                    : M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(&menu->asset_status,
                                                                                        version);
            if (media && *media) {
                M12_StartupMenu_ScanVeskarCampaignMedia(menu, media, v->md5, nullptr);
                // The gate is read again so that the tests below judge the state after the scan,
                // not the one before it.
                filled = M12_StartupMenu_GetLaunchGate(menu, entry, &gate) && gate.valid;
            }
        }
    }
    // The slot follows the gate's matched edition, and the settings are written only when this
    // changes something. A negative edition means no match and leaves the slot alone.
    if (filled && gate.matched_edition >= 0 && gate.matched_edition != slot->version_index) {
        slot->version_index = gate.matched_edition;
        m12_save_config(menu);
    }
    if (filled && !gate.data_ready && game_id) {
        m12_show_missing_game_data_file_popup(menu, game_id, nullptr);
        return;
    }
    if (filled && (!gate.presentation_launchable || !gate.renderer_backend_available)) {
        launch_blocked(menu, gate);
        return;
    }
    // An edition that is matched but not verified may still start if the gate allows it. This path
    // requests the launch without opening the ready message.
    if (filled && !gate.readiness.edition_verified) {
        if (gate.matched_edition < 0) {
            launch_blocked(menu, gate);
            return;
        }
        slot->version_index = gate.matched_edition;
        if (!gate.may_launch) {
            launch_blocked(menu, gate);
            return;
        }
        menu->launch_requested = 1;
        keep_resume_for(menu, game_id);
        return;
    }
    if (filled && !gate.may_launch) {
        launch_blocked(menu, gate);
        return;
    }
    // The request is set before the message, which only reports it. Closing that message through
    // handle_message withdraws the request again.
    menu->launch_requested = 1;
    keep_resume_for(menu, game_id);
    show_message(menu, tr(menu, "READY TO LAUNCH"), menu->entries[entry].label, tr(menu, k_escape_line));
    menu->launch_message_open = 1;
    drop_message_for_tk2(menu, game_id);
}

// Title D starts from its card at once, with the edition the slot holds.
void launch_veskar(M12StartupMenu *menu) {
    // Puts the page on its launch button first, the state a player would confirm from. The way
    // back is set after confirm_launch, since a message opened there may have chosen another, and
    // closing it should lead to the main page.
    menu->options_flow = 2;
    menu->options_row = k_launch_row;
    confirm_launch(menu);
    menu->return_view = M12_VIEW_MAIN;
    menu->return_nav_level = 0;
}

// Opens a title's pages. activated_entry is set first and taken back to -1 if the title has no
// options slot, so the options view does not open without settings to work on.
void activate_title(M12StartupMenu *menu, int32_t entry) {
    const char *game_id = menu->entries[entry].game_id;
    menu->activated_entry = entry;
    int32_t slot_index = -1;
    M12GameOptions *slot = slot_of_entry(menu, entry, &slot_index);
    if (!slot) {
        menu->activated_entry = -1;
        return;
    }
    if (same(game_id, "veskar")) {
        // Title D opens once the start-up scan has finished it.
        if ((menu->startup_scan_pending || menu->startup_scan_running) &&
            !(menu->startup_scan_completed & m12_deferred_game_bit("veskar"))) {
            // Only the wish is remembered here. Moving on the home page, pressing back there, or
            // activating another title clears it.
            menu->launch_veskar_when_scanned = 1;
            return;
        }
        menu->launch_veskar_when_scanned = 0;
        // options_flow names the page: 0 is the platform or edition cards, 1 the presentation
        // cards and 2 the options list with the launch button.
        menu->options_flow = 2;
        menu->options_row = k_launch_row;
        menu->view = M12_VIEW_GAME_OPTIONS;
        menu->launch_requested = 0;
        menu->launch_request.resume_requested = 0;
        // Title D has no modern art: it opens upscaled instead.
        if (slot->presentation_mode == 3) {
            // The slot and the menu's copy change together with the matching scale settings, the
            // same values choose_presentation sets for its second card.
            slot->presentation_mode = 2;
            menu->presentation_mode = 2;
            menu->scale_mode = 5;
            menu->display_aspect = 2;
            menu->integer_scaling = 0;
            menu->scale_filter = 1;
            menu->run_overrides.presentation_mode = 0;
            menu->run_overrides.scale_mode = 0;
        }
        // Two discs found (the US and the Japanese one, or one disc in two
        // shapes): the player picks which to start, as the other titles'
        // platform page offers their editions, the one last played first.
        int32_t editions[M12_MAX_VESKAR_EDITION_CARDS];
        // The array has room for the largest number of edition cards, and count says how many of
        // its places were filled.
        const int32_t count = M12_StartupMenu_GetVeskarEditionCards(menu, editions);
        if (count >= 2) {
            menu->options_flow = 0;
            menu->options_row = 0;
            // Card 0 is the fallback when the edition last played is no longer among those found.
            menu->options_card = 0;
            for (int32_t i = 0; i < count; ++i)
                if (editions[i] == slot->version_index) menu->options_card = i;
            return;
        }
        // With one edition or none there is nothing to pick. The missing case is left to
        // confirm_launch, which shows the popup for it.
        launch_veskar(menu);
        return;
    }
    menu->launch_requested = 0;
    keep_resume_for(menu, game_id);
    menu->options_flow = 0;
    menu->options_card = 0;
    int32_t architecture = slot->architecture;
    // With an automatic architecture the cursor goes to the platform of the first matched edition.
    // This only places the cursor; the slot keeps its automatic setting until a card is chosen.
    if (architecture == M12_ARCH_AUTO) {
        const int32_t first =
            M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, game_id, M12_ARCH_AUTO);
        architecture = first >= 0 ? M12_AssetStatus_GetVersionArchitecture(game_id, first) : M12_ARCH_AUTO;
    }
    const int32_t card = card_of_architecture(game_id, architecture);
    if (card >= 0) menu->options_card = card;
    menu->view = M12_VIEW_GAME_OPTIONS;
    menu->options_row = 0;
}

// ------------------------------------------------------------ views

constexpr int32_t k_home_grid[M12_HOME_GRID_ROWS][M12_HOME_GRID_COLUMNS] = {{0, 1, 2}, {3, 4, 8}};
// The museum is a button on the rail, below the resume card, and so is missing from the grid
// above.
constexpr int32_t k_museum_entry = 7;

// The arrows move over the home page the way they point and stop at its
// edges: up and down between the grid's rows and between the rail's two
// buttons, left from the grid's first column onto the rail, right from
// the rail onto the grid's lower row, which stands beside it.
void move_on_home_page(M12StartupMenu *menu, int32_t dx, int32_t dy) {
    // An arrow press means the player has moved on, so a title D start still waiting for the scan
    // is dropped.
    menu->launch_veskar_when_scanned = 0;
    const bool resume_card = menu->quick_resume_available != 0;
    int32_t &selected = menu->selected_entry;
    // On the rail, right leads to entry 3, the first of the lower grid row. Up reaches the resume
    // card only if there is one, and left changes nothing.
    if (selected == -1 || selected == k_museum_entry) {
        if (dx > 0) selected = k_home_grid[M12_HOME_GRID_ROWS - 1][0];
        if (dy < 0 && resume_card) selected = -1;
        if (dy > 0) selected = k_museum_entry;
        return;
    }
    int32_t row = -1, column = -1;
    for (int32_t r = 0; r < M12_HOME_GRID_ROWS; ++r) {
        for (int32_t c = 0; c < M12_HOME_GRID_COLUMNS; ++c) {
            if (k_home_grid[r][c] == selected) {
                row = r;
                column = c;
            }
        }
    }
    if (row < 0) {
        // An entry without a card of its own: the keys start from the first.
        selected = k_home_grid[0][0];
        return;
    }
    // Tested before the clamp below, which would otherwise hold the cursor in the first column and
    // make the rail unreachable.
    if (dx < 0 && column == 0) {
        selected = resume_card ? -1 : k_museum_entry;
        return;
    }
    // From entry 8, in row 1 and column 2, up leads to entry 2, while right and down leave the
    // cursor where it is.
    row = clamp(row + dy, 0, M12_HOME_GRID_ROWS - 1);
    column = clamp(column + dx, 0, M12_HOME_GRID_COLUMNS - 1);
    selected = k_home_grid[row][column];
}

void handle_main(M12StartupMenu *menu, uint32_t token) {
    switch (token) {
    case M12_INPUT_UP: move_on_home_page(menu, 0, -1); break;
    case M12_INPUT_DOWN: move_on_home_page(menu, 0, 1); break;
    case M12_INPUT_LEFT:
    case M12_INPUT_PREVIOUS_CARD: move_on_home_page(menu, -1, 0); break;
    case M12_INPUT_RIGHT:
    case M12_INPUT_NEXT_CARD: move_on_home_page(menu, 1, 0); break;
    case M12_INPUT_BACK:
        menu->launch_veskar_when_scanned = 0;
        // Back does not quit at once. It opens a question, and the flag set after the message
        // makes handle_message read the next key as its answer.
        show_message(menu, tr(menu, "QUIT GLIMMERAK"), tr(menu, "ENTER OR ESC QUITS"),
                     tr(menu, "ANY OTHER KEY RETURNS TO MENU"));
        menu->quit_question_open = 1;
        break;
    case M12_INPUT_ACTION:
        // The import answers 0 only when the selected entry is not rqz, and the key then works
        // like accept. Any other answer means the key has been used up.
        if (!m12_main_action_rqz_utility_import(menu)) m12_main_resume_or_activate_selected(menu);
        break;
    case M12_INPUT_ACCEPT: m12_main_resume_or_activate_selected(menu); break;
    case M12_INPUT_CHANGELOG:
        M12_Changelog_Init(&menu->changelog);
        menu->view = M12_VIEW_CHANGELOG;
        break;
    default: break;
    }
}

// The index stores the language that was resolved, while language_explicit remembers whether the
// player named it or left it automatic. Both are needed, because the resolved index alone cannot
// tell the two apart.
void pick_language(M12StartupMenu *menu) {
    menu->settings_row = 0;
    const int32_t cursor = clamp(menu->language_picker_cursor, 0, M12_LAUNCHER_LANGUAGE_AUTO);
    menu->language_picker_cursor = cursor;
    menu->language_index = m12_resolve_language_choice(cursor);
    menu->language_explicit = cursor != M12_LAUNCHER_LANGUAGE_AUTO ? 1 : 0;
    menu->run_overrides.language = 0;
    m12_sync_l10n_language(menu);
    // The game slots take over the menu's language here, replacing any language set for a single
    // title.
    for (M12GameOptions &slot : menu->game_options) slot.language = menu->language_index;
    menu->language_picker_open = 0;
    m12_request_tk1_language_scan(menu);
}

void open_language_picker(M12StartupMenu *menu) {
    menu->language_picker_open = 1;
    // An automatic choice opens on the automatic entry, although language_index already holds the
    // language it resolved to.
    menu->language_picker_cursor = menu->language_explicit ? menu->language_index : M12_LAUNCHER_LANGUAGE_AUTO;
}

// Three layers share the keys: a text being edited, the open language picker and the rows. The
// first that is active takes the token and the ones beneath it do not see it.
void handle_settings(M12StartupMenu *menu, uint32_t token) {
    // Arrows are swallowed while a text is edited, so the row cannot change under it. The
    // characters come in through M12_StartupMenu_ConsumeTextInput instead.
    if (menu->text_edit_active) {
        if (token == M12_INPUT_BACK) M12_StartupMenu_TextEditCancel(menu);
        if (token == M12_INPUT_ACCEPT) M12_StartupMenu_TextEditCommit(menu);
        return;
    }
    if (menu->language_picker_open) {
        // The picker is drawn in two columns, in reading order: up and down
        // step a line, left and right a choice, all round the 21 choices.
        const int32_t cursor = wrap(menu->language_picker_cursor, M12_LAUNCHER_LANGUAGE_COUNT);
        int32_t move = 0;
        switch (token) {
        case M12_INPUT_UP: move = -2; break;
        case M12_INPUT_DOWN: move = 2; break;
        case M12_INPUT_LEFT:
        case M12_INPUT_VALUE_LEFT: move = -1; break;
        case M12_INPUT_RIGHT:
        case M12_INPUT_VALUE_RIGHT: move = 1; break;
        case M12_INPUT_ACCEPT: pick_language(menu); return;
        case M12_INPUT_BACK: menu->language_picker_open = 0; return;
        default: return;
        }
        // Wraps over single choices, not whole lines: with 21 choices, up from 0 gives 19 and down
        // from 20 gives 1, so going round the end changes the column.
        menu->language_picker_cursor = wrap(cursor + move, M12_LAUNCHER_LANGUAGE_COUNT);
        return;
    }
    switch (token) {
    case M12_INPUT_UP:
    case M12_INPUT_DOWN:
        menu->settings_row =
            m12_cycle_visible_settings_row(menu, menu->settings_row, token == M12_INPUT_UP ? -1 : 1);
        menu->language_picker_open = 0;
        break;
    case M12_INPUT_LEFT:
    case M12_INPUT_RIGHT: {
        menu->settings_tab =
            wrap(menu->settings_tab + (token == M12_INPUT_LEFT ? -1 : 1), M12_SETTINGS_TAB_COUNT);
        int32_t count = 0;
        const int32_t *rows = M12_StartupMenu_GetSettingsRowsForTab(menu->settings_tab, &count);
        // Rows are numbered across all tabs, so after a tab change the old row could belong to
        // another tab. The cursor goes to the new tab's first row.
        if (rows && count > 0) menu->settings_row = rows[0];
        menu->language_picker_open = 0;
        break;
    }
    case M12_INPUT_ACCEPT:
    case M12_INPUT_VALUE_RIGHT:
    case M12_INPUT_VALUE_LEFT:
        // Row 0 is the language, which is chosen from a list instead of being stepped.
        if (menu->settings_row == 0) {
            open_language_picker(menu);
        } else {
            m12_cycle_setting(menu, token == M12_INPUT_VALUE_LEFT ? -1 : 1);
        }
        break;
    case M12_INPUT_BACK:
        menu->language_picker_open = 0;
        to_main_view(menu);
        break;
    default: break;
    }
}

// The message view stands for several situations, tested from the most pressing down: the quit
// question, an open dialog, a running folder scan, a waiting import, and last a plain message.
void handle_message(M12StartupMenu *menu, uint32_t token) {
    if (menu->quit_question_open) {
        if (token == M12_INPUT_ACCEPT || token == M12_INPUT_BACK) {
            menu->quit_requested = 1;
        } else if (token != 0) {
            // Token 0 is no key and leaves the question open.
            menu->quit_question_open = 0;
            m12_return_from_message_view(menu);
        }
        return;
    }
    const bool leave_token = token == M12_INPUT_ACCEPT || token == M12_INPUT_BACK || token == M12_INPUT_ACTION;
    if (menu->dialog_open) {
        // A path typed in place of a dialog is answered by accept and back
        // as by its keys.
        if (m12_path_edit_active(menu) && token == M12_INPUT_ACCEPT) {
            m12_path_edit_commit(menu);
            return;
        }
        if (m12_path_edit_active(menu) && token == M12_INPUT_BACK) {
            m12_path_edit_cancel(menu);
            return;
        }
        // With a dialog open, back only decides that the main view comes next. The message stays
        // until the dialog itself has been answered.
        if (token == M12_INPUT_BACK) {
            menu->return_view = M12_VIEW_MAIN;
            menu->return_nav_level = 0;
        }
        return;
    }
    if (!leave_token) return;
    // Leaving the message while a scan runs cancels the scan. The plain return at the end of the
    // function is not reached in that case.
    if (menu->data_dir_scan_active) {
        m12_cancel_data_dir_scan(menu);
        return;
    }
    // The message is a question here: back drops the import, while accept and action carry it out.
    if (menu->rqz_import_pending) {
        if (token == M12_INPUT_BACK) {
            menu->rqz_import_pending = 0;
            menu->rqz_import_requested = 0;
            m12_return_from_message_view(menu);
        } else {
            m12_save_browser_commit_rqz_import(menu);
        }
        return;
    }
    // Closing a plain message withdraws what it announced, so a launch or import that is still
    // waiting does not go ahead afterwards.
    menu->launch_requested = 0;
    menu->launch_request.resume_requested = 0;
    menu->rqz_import_requested = 0;
    m12_return_from_message_view(menu);
}

// Picks the edition for the chosen platform card and moves on to the presentation page. A title
// without data, or a platform without a matched edition, falls through to the missing data popup
// with the slot unchanged.
void choose_platform(M12StartupMenu *menu, M12GameOptions *slot, const char *game_id) {
    int32_t cards[11];
    const int32_t count = M12_StartupMenu_GetPlatformCardArchitectures(game_id, cards);
    if (count > 0 && M12_AssetStatus_GameAvailable(&menu->asset_status, game_id)) {
        menu->options_card = clamp(menu->options_card, 0, count - 1);
        const int32_t architecture = cards[menu->options_card];
        int32_t version = slot->version_index;
        const M12AssetVersionStatus *v = M12_StartupMenu_AssetVersion(menu, game_id, version);
        // The current edition is kept only if it is matched, launchable and of this card's
        // architecture. Otherwise the first matched edition of that architecture replaces it, so
        // choosing the same platform again does not lose the player's edition.
        const bool keep = v && v->matched && m12_version_architecture_launchable(game_id, version) &&
                          M12_AssetStatus_GetVersionArchitecture(game_id, version) == architecture;
        if (!keep) {
            version = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, game_id,
                                                                           architecture);
        }
        if (version >= 0) {
            // Architecture and edition are stored as a pair, so that the slot does not name an
            // edition of another platform.
            slot->architecture = architecture;
            slot->version_index = version;
            // The resume probe for tk2 comes after the new edition is stored and before
            // keep_resume_for compares the title.
            if (same(game_id, "tk2")) m12_probe_quick_resume(menu);
            menu->launch_requested = 0;
            keep_resume_for(menu, game_id);
            menu->options_flow = 1;
            menu->options_card = 0;
            return;
        }
    }
    m12_show_missing_game_data_file_popup(menu, game_id, nullptr);
}

// Card 0 sets the original look and card 1 the upscaled one, and both launch straight away. Card 2
// changes no setting and opens the options list on row 1.
void choose_presentation(M12StartupMenu *menu, M12GameOptions *slot) {
    if (menu->options_card == 2) {
        menu->options_flow = 2;
        menu->options_row = 1;
        return;
    }
    const bool original = menu->options_card == 0;
    // The choice goes into the slot and the menu's copy together, since step_option_row and others
    // read one or the other.
    slot->presentation_mode = menu->presentation_mode = original ? 0 : 2;
    menu->scale_mode = original ? 4 : 5;
    menu->display_aspect = 2;
    menu->integer_scaling = original ? 1 : 0;
    menu->scale_filter = original ? 0 : 1;
    menu->run_overrides.presentation_mode = 0;
    menu->run_overrides.scale_mode = 0;
    m12_save_config(menu);
    menu->options_flow = 2;
    menu->options_row = k_launch_row;
    // Confirms the launch button by a nested input. It works only because flow and row were set
    // just before, which makes handle_game_options reach confirm_launch.
    M12_StartupMenu_HandleInput(menu, M12_INPUT_ACCEPT);
}

// A step of an options-list row (0-8).
void step_option_row(M12StartupMenu *menu, M12GameOptions *slot, int32_t slot_index, const char *game_id,
                     int32_t step) {
    // Architecture and edition have helpers of their own because a step there must land on
    // something that exists. Row 3 takes no step, and the remaining rows share the general helper.
    const int32_t row = menu->options_row;
    if (row == 1) {
        m12_cycle_game_architecture(menu, slot_index, slot->architecture, step);
    } else if (row == 2) {
        m12_select_game_version(menu, slot_index,
                                m12_cycle_game_version_index(menu, slot_index, slot->version_index, step));
    } else if (row != 3) {
        m12_cycle_game_opt_with_mode(slot, row, step);
    }
    if (row == 0) menu->run_overrides.presentation_mode = 0;
    // The menu's copy follows the slot after each step, whichever row was changed, and is in range
    // before it is saved.
    menu->presentation_mode = clamp(slot->presentation_mode, 0, 3);
    m12_save_config(menu);
    // Asked for last, when the new value of the row is already in the slot and saved.
    if (row == 4 && same(game_id, "tk1")) m12_request_tk1_language_scan(menu);
}

// The card stages step round their cards: the previous card for up, left
// and the previous-card key, the next for down, right and the next-card key.
int32_t step_card(int32_t card, int32_t count, uint32_t token) {
    // The cards form a ring: with three cards, the previous of 0 is 2 and the next of 2 is 0. With
    // no cards wrap gives 0, and other tokens leave the cursor alone.
    switch (token) {
    case M12_INPUT_UP:
    case M12_INPUT_LEFT:
    case M12_INPUT_PREVIOUS_CARD: return wrap(card - 1, count);
    case M12_INPUT_DOWN:
    case M12_INPUT_RIGHT:
    case M12_INPUT_NEXT_CARD: return wrap(card + 1, count);
    default: return card;
    }
}

// Handles the pages of an opened title by options_flow: first the edition or platform cards, then
// the presentation cards, then the options list. Each press works out the slot from
// activated_entry again, and an entry that is not a title with a slot leads back to the main view.
void handle_game_options(M12StartupMenu *menu, uint32_t token) {
    const int32_t entry = menu->activated_entry;
    int32_t slot_index = -1;
    M12GameOptions *slot = slot_of_entry(menu, entry, &slot_index);
    if (!slot || menu->entries[entry].kind != M12_ENTRY_TITLE) {
        to_main_view(menu);
        return;
    }
    const char *game_id = menu->entries[entry].game_id;
    // Title D's first page holds its editions, chosen to start at once.
    const bool editions = menu->options_flow <= 0 && same(game_id, "veskar");
    if (editions) {
        int32_t cards[M12_MAX_VESKAR_EDITION_CARDS];
        const int32_t count = M12_StartupMenu_GetVeskarEditionCards(menu, cards);
        switch (token) {
        case M12_INPUT_UP:
        case M12_INPUT_DOWN:
        case M12_INPUT_LEFT:
        case M12_INPUT_RIGHT:
        case M12_INPUT_PREVIOUS_CARD:
        case M12_INPUT_NEXT_CARD: menu->options_card = step_card(menu->options_card, count, token); break;
        case M12_INPUT_BACK: to_main_view(menu); break;
        case M12_INPUT_ACCEPT:
        case M12_INPUT_ACTION:
            // The list is read anew at each key press, so it can be empty even though cards were
            // there when the page opened.
            if (count <= 0) {
                m12_show_missing_game_data_file_popup(menu, game_id, nullptr);
                break;
            }
            // Clamped for the same reason: a cursor on the second card must not read past a list
            // that now holds one.
            menu->options_card = clamp(menu->options_card, 0, count - 1);
            // The edition is selected and saved before the launch, because confirm_launch starts
            // from the slot's version_index.
            m12_select_game_version(menu, slot_index, cards[menu->options_card]);
            m12_save_config(menu);
            launch_veskar(menu);
            break;
        default: break;
        }
        return;
    }
    // Platform and presentation pages share their keys. Only the number of cards, which is fixed
    // at 3 for the presentation, and the meaning of accept and back differ.
    if (menu->options_flow <= 1) {
        const bool platforms = menu->options_flow <= 0;
        int32_t cards[11];
        const int32_t count = platforms ? M12_StartupMenu_GetPlatformCardArchitectures(game_id, cards) : 3;
        switch (token) {
        case M12_INPUT_UP:
        case M12_INPUT_DOWN:
        case M12_INPUT_LEFT:
        case M12_INPUT_RIGHT:
        case M12_INPUT_PREVIOUS_CARD:
        case M12_INPUT_NEXT_CARD: menu->options_card = step_card(menu->options_card, count, token); break;
        case M12_INPUT_BACK:
            if (platforms) {
                to_main_view(menu);
            } else {
                // Back from the presentation page goes one page up, with the cursor on the
                // platform the slot now holds.
                menu->options_flow = 0;
                const int32_t card = card_of_architecture(game_id, slot->architecture);
                menu->options_card = card >= 0 ? card : 0;
            }
            break;
        case M12_INPUT_ACCEPT:
        case M12_INPUT_ACTION:
            // A nonzero answer uses up the key: the page stays and no card is chosen.
            if (m12_retry_tk1_language_scan(menu, entry, 1)) break;
            if (platforms) {
                choose_platform(menu, slot, game_id);
            } else {
                choose_presentation(menu, slot);
            }
            break;
        default: break;
        }
        return;
    }
    switch (token) {
    case M12_INPUT_UP:
    case M12_INPUT_DOWN:
        // The launch button is part of the ring, so up from row 0 lands on it.
        menu->options_row = wrap(menu->options_row + (token == M12_INPUT_UP ? -1 : 1), M12_OPTIONS_ROW_COUNT);
        break;
    case M12_INPUT_LEFT:
    case M12_INPUT_RIGHT:
        if (menu->options_row < k_launch_row) {
            step_option_row(menu, slot, slot_index, game_id, token == M12_INPUT_LEFT ? -1 : 1);
        }
        break;
    case M12_INPUT_ACCEPT:
    case M12_INPUT_ACTION:
        // Accept on a value row steps it forward like the right arrow. Only on the last row does
        // it launch.
        if (menu->options_row < k_launch_row) {
            step_option_row(menu, slot, slot_index, game_id, 1);
        } else {
            confirm_launch(menu);
        }
        break;
    case M12_INPUT_BACK:
        // Leaving the title drops a launch and a resume that were requested but not yet carried
        // out.
        menu->launch_requested = 0;
        menu->launch_request.resume_requested = 0;
        to_main_view(menu);
        break;
    default: break;
    }
}

void handle_museum(M12StartupMenu *menu, uint32_t token) {
    switch (token) {
    case M12_INPUT_UP:
    case M12_INPUT_DOWN:
        menu->museum_category =
            wrap(menu->museum_category + (token == M12_INPUT_UP ? -1 : 1), M12_MUSEUM_CATEGORY_COUNT);
        // Pages belong to a category, so a new category starts at its first page.
        menu->museum_page = 0;
        M12_Changelog_Init(&menu->changelog);
        break;
    case M12_INPUT_LEFT: menu->museum_page = wrap(menu->museum_page - 1, M12_MUSEUM_PAGE_COUNT); break;
    case M12_INPUT_RIGHT:
    case M12_INPUT_ACCEPT:
    case M12_INPUT_ACTION: menu->museum_page = wrap(menu->museum_page + 1, M12_MUSEUM_PAGE_COUNT); break;
    case M12_INPUT_BACK: to_main_view(menu); break;
    default: break;
    }
}

void handle_save_browser(M12StartupMenu *menu, uint32_t token) {
    // A deletion waits on the picture: confirm carries it out, and any other
    // key (back too) only keeps the file.
    if (menu->save_browser.delete_armed) {
        M12_SaveBrowser_HandleInput(&menu->save_browser, token == M12_INPUT_ACCEPT ? 5 : 0);
        return;
    }
    switch (token) {
    case M12_INPUT_UP:
    // Up and down are passed on by their token value, while confirm is sent as 5. The two tokens'
    // numbers therefore have to agree with what the save browser expects.
    case M12_INPUT_DOWN: M12_SaveBrowser_HandleInput(&menu->save_browser, (int32_t)token); break;
    case M12_INPUT_ACCEPT:
        // Only a nonzero answer to confirm asks for a launch; otherwise the browser stays open.
        if (M12_SaveBrowser_HandleInput(&menu->save_browser, 5)) m12_save_browser_request_launch(menu);
        break;
    case M12_INPUT_BACK:
        // The browser can be opened from the settings too, and a positive value says that back
        // belongs there.
        if (menu->save_browser_return_view <= 0) {
            to_main_view(menu);
        } else {
            menu->view = M12_VIEW_SETTINGS;
        }
        break;
    case M12_INPUT_ACTION: m12_save_browser_request_rqz_import(menu); break;
    case M12_INPUT_VALUE_RIGHT:
    case M12_INPUT_EXPORT: m12_export_save_browser_settings_action(menu); break;
    default: break;
    }
}

// The item rows of the shown category, from `from` on in the direction.
int32_t item_of_category(int32_t category, int32_t from, int32_t step) {
    // The start itself counts as a candidate. One step outside the list, such as -1 or the item
    // count, gives -1 at once, so callers can pass selected - 1 or selected + 1 unchecked.
    const int32_t count = gk_item_encyclopedia_count();
    for (int32_t i = from; i >= 0 && i < count; i += step) {
        if (gk_item_encyclopedia_get(i)->category == category) return i;
    }
    return -1;
}

// The selection moves over the rows of the shown category only, so it is
// always one of the rows the view lists; twelve rows are visible.
void handle_items(M12StartupMenu *menu, uint32_t token) {
    int32_t &selected = menu->item_selected;
    int32_t &first = menu->item_first_visible;
    const int32_t category = menu->item_category;
    switch (token) {
    case M12_INPUT_UP: {
        const int32_t k = item_of_category(category, selected - 1, -1);
        // No earlier row in this category, so the selection stays on the first one instead of
        // going round.
        if (k < 0) break;
        selected = k;
        if (k < first) first = k;
        break;
    }
    case M12_INPUT_DOWN: {
        const int32_t k = item_of_category(category, selected + 1, 1);
        if (k < 0) break;
        selected = k;
        int32_t shown = 0;
        // Counts the category's rows from the first visible one to the new selection, skipping
        // items of other categories. The thirteenth row makes 13, and the list then moves on by
        // one row of the category.
        for (int32_t i = first; i >= 0 && i <= k; i = item_of_category(category, i + 1, 1)) ++shown;
        if (shown > 12) first = item_of_category(category, first + 1, 1);
        break;
    }
    case M12_INPUT_LEFT:
    case M12_INPUT_RIGHT: {
        menu->item_category = wrap(menu->item_category + (token == M12_INPUT_LEFT ? -1 : 1), 7);
        const int32_t k = item_of_category(menu->item_category, 0, 1);
        // A category without items selects index 0, which keeps the index usable for the next key
        // press.
        selected = k < 0 ? 0 : k;
        first = selected;
        break;
    }
    case M12_INPUT_BACK: to_main_view(menu); break;
    default: break;
    }
}

// The extras menu over the main view answers its footer's keys only: the
// cards behind it neither move nor open, and back leaves the menu rather
// than the program.
void handle_extras_menu(M12StartupMenu *menu, uint32_t token) {
    // The flags stand for up, down, left, right, confirm and back, in that order. The current
    // level is 4 here, so they reach the extras case of that function.
    switch (token) {
    case M12_INPUT_UP: m12_redesigned_handle_input(menu, 1, 0, 0, 0, 0, 0); break;
    case M12_INPUT_DOWN: m12_redesigned_handle_input(menu, 0, 1, 0, 0, 0, 0); break;
    case M12_INPUT_ACCEPT: m12_redesigned_handle_input(menu, 0, 0, 0, 0, 1, 0); break;
    case M12_INPUT_BACK: m12_redesigned_handle_input(menu, 0, 0, 0, 0, 0, 1); break;
    default: break;
    }
}

// Passes the token to the view shown. The main view is the default case and splits once more by
// level, as the extras menu is drawn over it and has no view value of its own.
void handle_view(M12StartupMenu *menu, uint32_t token) {
    switch (menu->view) {
    case M12_VIEW_SETTINGS: handle_settings(menu, token); break;
    case M12_VIEW_MESSAGE: handle_message(menu, token); break;
    case M12_VIEW_GAME_OPTIONS: handle_game_options(menu, token); break;
    case M12_VIEW_MUSEUM: handle_museum(menu, token); break;
    case M12_VIEW_MANUAL:
        if (token == M12_INPUT_ACCEPT || token == M12_INPUT_BACK || token == M12_INPUT_ACTION) to_main_view(menu);
        break;
    case M12_VIEW_CHANGELOG:
        if (token == M12_INPUT_UP) M12_Changelog_Scroll(&menu->changelog, -1);
        if (token == M12_INPUT_DOWN) M12_Changelog_Scroll(&menu->changelog, 1);
        // Left and right move by twelve lines where up and down move by one.
        if (token == M12_INPUT_LEFT) M12_Changelog_Scroll(&menu->changelog, -12);
        if (token == M12_INPUT_RIGHT) M12_Changelog_Scroll(&menu->changelog, 12);
        if (token == M12_INPUT_BACK) to_main_view(menu);
        break;
    case M12_VIEW_SAVE_BROWSER: handle_save_browser(menu, token); break;
    case M12_VIEW_BESTIARY:
        if (token == M12_INPUT_UP) M12_Bestiary_Scroll(&menu->bestiary, -1);
        if (token == M12_INPUT_DOWN) M12_Bestiary_Scroll(&menu->bestiary, 1);
        if (token == M12_INPUT_LEFT) M12_Bestiary_CycleCategory(&menu->bestiary, -1);
        if (token == M12_INPUT_RIGHT) M12_Bestiary_CycleCategory(&menu->bestiary, 1);
        if (token == M12_INPUT_BACK) to_main_view(menu);
        break;
    case M12_VIEW_ITEMS: handle_items(menu, token); break;
    case M12_VIEW_SCREENSHOTS:
        // The gallery handles its own keys, back included, and a nonzero answer means that it
        // wants to close.
        if (M12_ScreenshotGallery_HandleInput(&menu->screenshots, token)) to_main_view(menu);
        break;
    default:
        if (g_nav_level == 4) {
            handle_extras_menu(menu, token);
        } else {
            handle_main(menu, token);
        }
        break;
    }
}

// Rows 32, 33 and 34 are the user, the token and the endpoint, as the commit function stores them.
bool editing_text_row(const M12StartupMenu *menu) {
    return menu->text_edit_active && menu->text_edit_row >= 32 && menu->text_edit_row <= 34;
}

}  // namespace

// ------------------------------------------------------------ input

void M12_StartupMenu_HandleInput(M12StartupMenu *menu, uint32_t token) {
    if (!menu) return;
    // These four are taken before repair, so the log line also shows a change that repair made.
    const int32_t view_before = menu->view;
    const int32_t flow_before = menu->options_flow;
    const int32_t card_before = menu->options_card;
    const int32_t entry_before = menu->activated_entry;
    repair(menu);
    // The page as the player sees it when the input comes: a launch this
    // input asks for returns to it. An input that leads to another through
    // a nested call (a presentation card confirming the launch button) is
    // remembered by its outermost call, which notes it last.
    const int32_t launch_before = menu->launch_requested;
    // Copied after repair and before the view handles the token, since the handler may change any
    // of these fields.
    const M12LaunchOrigin page{1,
                               menu->view,
                               g_nav_level,
                               menu->options_flow,
                               menu->options_card,
                               menu->options_row,
                               menu->selected_entry};
    handle_view(menu, token);
    // Only a request that was not there before sets the origin. For a presentation card the nested
    // call first notes the options list, and this outer call then replaces that with the card page
    // the player saw.
    if (!launch_before && menu->launch_requested) menu->launch_origin = page;

    if (menu->debug_logging) {
        const int32_t entry = menu->activated_entry;
        const char *game_id = entry >= 0 && entry <= k_last_entry ? menu->entries[entry].game_id : nullptr;
        std::fprintf(stderr,
                     "glimmerak: menu-action input=%s(%d) view=%d->%d flow=%d->%d card=%d->%d "
                     "entry=%d->%d game=%s available=%d launch=%d\n",
                     token_name(token), (int)token, (int)view_before, (int)menu->view, (int)flow_before,
                     (int)menu->options_flow, (int)card_before, (int)menu->options_card, (int)entry_before,
                     (int)entry, game_id ? game_id : "none",
                     game_id ? (M12_AssetStatus_GameAvailable(&menu->asset_status, game_id) ? 1 : 0) : 0,
                     (int)menu->launch_requested);
    }
    if (menu->launch_requested) {
        // Comes last so that it sees a launch requested by whichever view took the token. A
        // language file missing for tk1 then puts its popup over the launch message.
        if (const char *missing = m12_missing_tk1_language_file(menu, nullptr)) {
            m12_show_missing_game_data_file_popup(menu, "tk1", missing);
        }
    }
}

// Opens what the home page has highlighted. The resume card goes through the checks below, while
// other selections clear the resume request and take the ordinary way through
// m12_activate_selected.
void m12_main_resume_or_activate_selected(M12StartupMenu *menu) {
    if (!menu) return;
    if (!(menu->quick_resume_available && menu->selected_entry == -1)) {
        menu->launch_request.resume_requested = 0;
        m12_activate_selected(menu);
        return;
    }
    const char *game_id = menu->launch_request.game_id;
    // The resume card has no entry index of its own, so its title is found by the id kept in the
    // launch request.
    const int32_t entry = m12_entry_index_for_game_id(menu, game_id);
    if (m12_retry_tk1_language_scan(menu, entry, 0)) return;
    if (entry < 0 || !menu->entries[entry].available) {
        m12_show_missing_game_data_file_popup(menu, game_id, nullptr);
        return;
    }
    menu->activated_entry = entry;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    // The save resumes on the edition it was made on, not on the one last
    // started.
    if (same(game_id, "tk1")) m12_choose_tk1_edition_for_save(menu, menu->launch_request.save_path);
    if (same(game_id, "tk2")) m12_choose_tk2_edition_for_save(menu);
    // Normalised after the edition choice above, so the check works on the edition the save needs.
    m12_normalize_game_version_index(menu, slot, 1);
    if (slot >= 0 && menu->game_options[slot].presentation_mode == 3) {
        M12LaunchGate gate;
        if (!M12_StartupMenu_GetLaunchGate(menu, entry, &gate) || !gate.valid || !gate.may_launch) {
            launch_blocked(menu, gate);
            return;
        }
    }
    // The hand-off opens the selected entry: the resume card stands for
    // its title's entry until the game is over, when the card is
    // highlighted again.
    menu->selected_entry = entry;
    menu->launch_requested = 1;
    // Set next to the launch request, since this flag is what tells a resumed game from a fresh
    // start. The paths to an ordinary launch clear it or keep it only for the same title.
    menu->launch_request.resume_requested = 1;
    show_message(menu, "RESUMING SAVE", menu->entries[entry].label, tr(menu, k_escape_line));
    menu->launch_message_open = 1;
    drop_message_for_tk2(menu, game_id);
}

// Acts on a real entry only; the resume card's -1 is refused here and belongs to
// m12_main_resume_or_activate_selected.
void m12_activate_selected(M12StartupMenu *menu) {
    if (!menu || menu->selected_entry < 0 || menu->selected_entry > k_last_entry) return;
    const int32_t entry = menu->selected_entry;
    const M12LauncherEntry &e = menu->entries[entry];
    // Opening another entry takes back a title D start that was waiting for the scan.
    if (menu->launch_veskar_when_scanned && !same(e.game_id, "veskar")) menu->launch_veskar_when_scanned = 0;
    if (m12_retry_tk1_language_scan(menu, entry, 1)) return;
    switch (e.kind) {
    case M12_ENTRY_SETTINGS: menu->view = M12_VIEW_SETTINGS; break;
    case M12_ENTRY_MUSEUM:
        // The museum is the first row of the extras menu, which opens on it.
        menu->view = M12_VIEW_MAIN;
        // Level 4 together with the main view is what shows the extras menu, so both have to be
        // set.
        g_nav_level = 4;
        menu->pointer_extras_row = 0;
        menu->museum_category = clamp(menu->museum_category, 0, M12_MUSEUM_CATEGORY_COUNT - 1);
        menu->museum_page = clamp(menu->museum_page, 0, M12_MUSEUM_PAGE_COUNT - 1);
        break;
    case M12_ENTRY_HINT_ORACLE:
        if (e.available) {
            menu->activated_entry = entry;
            // The oracle is asked for through its own flag. The launch request is cleared so that
            // the two are not pending together.
            menu->launch_requested = 0;
            menu->hint_oracle_requested = 1;
        } else {
            show_message(menu, tr(menu, "DATA FILES NOT FOUND"), "RQZ UTILITY DISK (ATARI R1) REQUIRED",
                         tr(menu, k_escape_line));
        }
        break;
    case M12_ENTRY_UTILITY_DISK:
        // The host opens it through title B's FM Towns edition; without
        // that edition it says why and puts title B's choice back.
        menu->activated_entry = entry;
        menu->launch_requested = 0;
        menu->utility_disk_requested = 1;
        break;
    case M12_ENTRY_TITLE: activate_title(menu, entry); break;
    default:
        // Entries of other kinds only explain themselves. One with an options slot gets the
        // missing data popup if its hash set is complete and a note about the hashes if not; one
        // without a slot gets a general message.
        if (M12_StartupMenu_GetGameOptionsSlot(e.game_id) >= 0) {
            if (M12_AssetStatus_GameHasCompleteHashSet(e.game_id)) {
                m12_show_missing_game_data_file_popup(menu, e.game_id, nullptr);
            } else {
                show_message(menu, tr(menu, "VALIDATOR SCAFFOLD ONLY"), tr(menu, "ADD VERIFIED RETAIL HASHES"),
                             tr(menu, k_escape_line));
            }
        } else if (e.available) {
            show_message(menu, tr(menu, "ENTER FOR GAME MENU"), "", tr(menu, k_escape_line));
        } else {
            show_message(menu, tr(menu, "DATA FILES NOT FOUND"), tr(menu, "THIS GAME IS NOT SUPPORTED YET"),
                         tr(menu, k_escape_line));
        }
        break;
    }
}

// Tells the caller whether the key was used: 0 means that another entry is selected and ordinary
// activation may follow, 1 that the save browser, a popup or a message has answered it.
int m12_main_action_rqz_utility_import(M12StartupMenu *menu) {
    if (!menu || menu->selected_entry < 0 || menu->selected_entry > k_last_entry) return 0;
    const M12LauncherEntry &e = menu->entries[menu->selected_entry];
    if (!same(e.game_id, "rqz")) return 0;
    if (!e.available) {
        m12_show_missing_game_data_file_popup(menu, "rqz", nullptr);
        return 1;
    }
    if (M12_StartupMenu_OpenSaveBrowser(menu) != 0) return 1;  // its own message stands
    const int32_t first = M12_SaveBrowser_FirstTk1Save(&menu->save_browser);
    if (first >= 0) {
        menu->save_browser.selection = first;
        // Scrolls so that the selected save is visible: save 10 gives top row 3 and stands eighth
        // on the page, while saves 0 to 7 leave the list at its top.
        menu->save_browser.top_row = first <= 6 ? 0 : first - 7;
        return 1;
    }
    const int32_t back = menu->save_browser_return_view > 0 ? M12_VIEW_SETTINGS : M12_VIEW_MAIN;
    show_message(menu, tr(menu, "NO TK1 SAVES FOUND"), tr(menu, "SAVE OR IMPORT TK1 FIRST"),
                 tr(menu, k_escape_line));
    // Set after show_message so that closing the message leads to the main view or the settings,
    // wherever the browser was opened from.
    menu->return_view = back;
    return 1;
}

// ------------------------------------------------------------ pointer levels

int m12_redesigned_handle_input(M12StartupMenu *menu, int up, int down, int left, int right, int confirm,
                                int back) {
    if (!menu) return 0;
    // Level 0 is the main list, 1 the titles, 2 a title's actions, 3 the settings and 4 the
    // extras. The level is read once, so a change made by confirm takes effect with the next call
    // and one press cannot act on two levels.
    const int32_t level = g_nav_level;
    switch (level) {
    case 0:
        if (up) menu->pointer_main_row = clamp(menu->pointer_main_row - 1, 0, 3);
        if (down) menu->pointer_main_row = clamp(menu->pointer_main_row + 1, 0, 3);
        if (confirm) {
            switch (clamp(menu->pointer_main_row, 0, 3)) {
            case 0:
                g_nav_level = 1;
                menu->pointer_title = 0;
                break;
            case 1:
                g_nav_level = 3;
                menu->view = M12_VIEW_SETTINGS;
                break;
            case 2:
                g_nav_level = 4;
                menu->pointer_extras_row = 0;
                break;
            default: menu->quit_requested = 1; break;
            }
        }
        break;
    case 1:
        if (up) menu->pointer_title = clamp(menu->pointer_title - 1, 0, 4);
        if (down) menu->pointer_title = clamp(menu->pointer_title + 1, 0, 4);
        if (confirm) {
            const int32_t title = clamp(menu->pointer_title, 0, 4);
            // The row number is a slot number. It is turned into a game id and then into an entry,
            // because slots and entries are numbered separately.
            const char *game_id = m12_game_id_for_slot(title);
            const int32_t entry = m12_entry_index_for_game_id(menu, game_id);
            if (entry >= 0 && menu->entries[entry].available) {
                g_nav_level = 2;
                menu->preferred_title = (uint32_t)title;
                menu->pointer_title_action = 0;
            } else {
                m12_show_missing_game_data_file_popup(menu, game_id, nullptr);
                // Set after the popup, so that closing it leads back to the list of titles at
                // level 1 and not to the main list.
                menu->return_view = M12_VIEW_MAIN;
                menu->return_nav_level = 1;
            }
        }
        if (back) g_nav_level = 0;
        break;
    case 2:
        if (up) menu->pointer_title_action = clamp(menu->pointer_title_action - 1, 0, 4);
        if (down) menu->pointer_title_action = clamp(menu->pointer_title_action + 1, 0, 4);
        // Only actions 0 and 3 ask for a launch. Confirm on the other three changes nothing here.
        if (confirm && (menu->pointer_title_action == 0 || menu->pointer_title_action == 3)) {
            menu->launch_requested = 1;
        }
        if (back) g_nav_level = 1;
        break;
    case 3:
        if (left) menu->settings_tab = clamp(menu->settings_tab - 1, 0, M12_SETTINGS_TAB_COUNT - 1);
        if (right) menu->settings_tab = clamp(menu->settings_tab + 1, 0, M12_SETTINGS_TAB_COUNT - 1);
        if (up && menu->pointer_settings_row > 0) --menu->pointer_settings_row;
        if (down) ++menu->pointer_settings_row;
        if (back) to_main_view(menu);
        break;
    case 4:
        if (up) menu->pointer_extras_row = clamp(menu->pointer_extras_row - 1, 0, 7);
        if (down) menu->pointer_extras_row = clamp(menu->pointer_extras_row + 1, 0, 7);
        if (confirm) {
            switch (clamp(menu->pointer_extras_row, 0, 7)) {
            case 0: menu->view = M12_VIEW_MUSEUM; break;
            case 1: menu->view = M12_VIEW_MANUAL; break;
            case 2: menu->view = M12_VIEW_BESTIARY; break;
            case 5: menu->view = M12_VIEW_ITEMS; break;
            case 6: menu->view = M12_VIEW_CHANGELOG; break;
            case 7:
                // Screenshots taken in a game since the last visit are listed.
                m12_screenshot_gallery_refresh(menu);
                menu->view = M12_VIEW_SCREENSHOTS;
                break;
            default:
                // Rows 3 and 4 have no view and end here, with a message that carries the row's
                // own label.
                menu->launch_requested = 0;
                menu->launch_request.resume_requested = 0;
                show_message(menu, tr(menu, g_extras_labels[menu->pointer_extras_row]),
                             tr(menu, "NO DATA SOURCE YET"), tr(menu, k_escape_line));
                break;
            }
        }
        if (back) to_main_view(menu);
        break;
    default: break;
    }
    return g_nav_level;
}

int32_t m12_get_nav_level(void) { return g_nav_level; }

// Outside the grid the answer is -1, the number selected_entry uses for the resume card, so a
// caller has to test it before storing it as a selection.
int32_t m12_home_grid_entry(int32_t row, int32_t column) {
    if (row < 0 || row >= M12_HOME_GRID_ROWS || column < 0 || column >= M12_HOME_GRID_COLUMNS) return -1;
    return k_home_grid[row][column];
}

int m12_should_use_redesigned_menu(void) { return 1; }

// ------------------------------------------------------------ text fields

int M12_StartupMenu_TextEditActive(const M12StartupMenu *menu) {
    // A path typed in place of a dialog counts as text editing too. The functions below likewise
    // offer their work to the path first.
    return menu && (menu->text_edit_active || m12_path_edit_active(menu)) ? 1 : 0;
}

int M12_StartupMenu_ConsumeTextInput(M12StartupMenu *menu, const char *text) {
    if (m12_path_edit_active(menu)) return m12_path_edit_consume(menu, text);
    if (!menu || !editing_text_row(menu)) return 0;
    // One less than the space the text is stored in: 63 characters for the user and 127 for the
    // token and the endpoint, the same limits repair cuts at.
    const size_t cap = menu->text_edit_row == 32 ? 63 : 127;
    size_t len = std::strlen(menu->text_edit);
    for (const char *p = text ? text : ""; *p && len < cap; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c < 32 || c > 126) continue;
        menu->text_edit[len++] = (char)c;
    }
    menu->text_edit[len] = '\0';
    return 1;
}

int M12_StartupMenu_TextEditBackspace(M12StartupMenu *menu) {
    if (m12_path_edit_active(menu)) return m12_path_edit_backspace(menu);
    if (!menu || !menu->text_edit_active) return 0;
    const size_t len = std::strlen(menu->text_edit);
    // Removing one byte removes one character, since only ASCII was let in. An empty text still
    // answers 1, because the key belongs to the edit.
    if (len > 0) menu->text_edit[len - 1] = '\0';
    return 1;
}

// Copies the edited text into its setting, ends the edit and saves. Until then the setting keeps
// its old value, which is what lets a cancel work by simply dropping the text.
int M12_StartupMenu_TextEditCommit(M12StartupMenu *menu) {
    if (m12_path_edit_active(menu)) return m12_path_edit_commit(menu);
    if (!menu || !editing_text_row(menu)) return 0;
    switch (menu->text_edit_row) {
    case 32:
        std::snprintf(menu->retroachievements_user, sizeof menu->retroachievements_user, "%.63s", menu->text_edit);
        break;
    case 33:
        std::snprintf(menu->retroachievements_token, sizeof menu->retroachievements_token, "%s", menu->text_edit);
        break;
    // This is row 34, the only other row that editing_text_row lets through.
    default:
        std::snprintf(menu->retroachievements_endpoint, sizeof menu->retroachievements_endpoint, "%s",
                      menu->text_edit);
        break;
    }
    // The row goes to -1 along with the flag, so no text row stays marked once the edit is over.
    menu->text_edit_active = 0;
    menu->text_edit_row = -1;
    menu->text_edit[0] = '\0';
    m12_save_config(menu);
    return 1;
}

int M12_StartupMenu_TextEditCancel(M12StartupMenu *menu) {
    if (m12_path_edit_active(menu)) return m12_path_edit_cancel(menu);
    // Needs only an active edit, not one of the three text rows, so an edit on any row can be
    // left.
    if (!menu || !menu->text_edit_active) return 0;
    menu->text_edit_active = 0;
    menu->text_edit_row = -1;
    menu->text_edit[0] = '\0';
    return 1;
}

// Compares what the menu wants with what the host has running and reports the step that closes the
// gap. A null menu counts as not editing, so text input that is still on is told to stop.
int M12_StartupMenu_TextInputHostReceipt(const M12StartupMenu *menu, int text_input_active,
                                         M12TextInputHostReceipt *out) {
    if (!out) return 0;
    *out = M12TextInputHostReceipt{};
    out->filled = 1;
    const bool editing = menu && (editing_text_row(menu) || m12_path_edit_active(menu));
    out->editing = editing ? 1 : 0;
    // Start and stop are set only when the two states differ and cannot both be set, so a host may
    // ask in each frame without starting its text input twice.
    out->start_text_input = editing && !text_input_active ? 1 : 0;
    out->stop_text_input = !editing && text_input_active ? 1 : 0;
    out->wanted = out->editing;
    out->wanted_again = out->editing;
    return 1;
}
