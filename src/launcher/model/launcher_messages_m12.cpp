/*
 * Builds the texts of the start menu's message page and moves the menu onto that page and off it
 * again. A popup function composes title, body and detail in local buffers and hands them to
 * m12_set_buffered_message, which copies them into the menu. Most popups call
 * m12_enter_message_view first, since it records the page to go back to, and
 * m12_return_from_message_view later uses that record. Flags that belong to one message, such as
 * the card art, have to be set after the text, because setting the text clears them. Coming back
 * from a game takes its own path, driven by the stored launch origin.
 */
#include "launcher/model/launcher_messages_m12.h"

#include <cstdio>
#include <cstring>

#include "shared/media/containers/asset_external_archive.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "shared/core/gk_l10n.h"
#include "platform/platform_core.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"

namespace {

const char *tr(const M12StartupMenu *menu, const char *text) { return M12_StartupMenu_Translate(menu, text); }

// Views that can be returned to without further conditions. M12_VIEW_GAME_OPTIONS is left out
// because it also needs an activated entry, so callers test for it separately.
bool is_real_view(int32_t view) {
    switch (view) {
    case M12_VIEW_MAIN:
    case M12_VIEW_SETTINGS:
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

// A text may be one of the message buffers itself, so it is moved.
void copy_cut(char *out, size_t size, const char *text) {
    // Reads at most size - 1 bytes, which leaves room for the terminator: with size 4, "ABCDEF"
    // becomes "ABC". A null text gives an empty string. The size must not be zero, or size - 1
    // would wrap around.
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) std::memmove(out, text, n);
    out[n] = '\0';
}

// A null never matches, not even another null.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// "MISSING: " and the required files the scan wanted and did not find. The
// body names files as the media spell them, so it stays untranslated.
void missing_files_body(const M12StartupMenu *menu, const char *game_id, char *out, size_t size) {
    if (!game_id) {
        std::snprintf(out, size, "MISSING: GAME DATA");
        return;
    }
    // These two games have a fixed text and return before the required-file table is consulted.
    if (same(game_id, "veskar")) {
        std::snprintf(out, size, "MISSING: TRACK 02 JP/US .BIN/.ISO - DATA DIR BELOW");
        return;
    }
    if (same(game_id, "zorva")) {
        std::snprintf(out, size, "MISSING: ZORVA ISO/BIN/CUE OR EXTRACTED TK.BIN");
        return;
    }
    std::snprintf(out, size, "MISSING: ");
    int listed = 0;
    const uint64_t count = M12_AssetStatus_GetRequiredFileCount(&menu->asset_status, game_id);
    for (uint64_t i = 0; i < count; ++i) {
        const M12RequiredFileStatus *f = M12_AssetStatus_GetRequiredFile(&menu->asset_status, game_id, i);
        // Optional files and files already found are passed over. If A and C are missing and B is
        // found, the result is "MISSING: A, C".
        if (!f || !f->required || f->found) continue;
        // The counter is tested before it goes up, so the first name gets no comma in front of it.
        if (listed++) m12_append_string(out, size, ", ");
        m12_append_string(out, size, f->label && *f->label ? f->label : "GAME DATA");
    }
    // Reached when the table has no entries for the game or none of them is both required and
    // missing. The bare prefix is then replaced, so the line does not end after the colon.
    if (!listed) std::snprintf(out, size, "MISSING: VERIFIED GAME DATA");
}

}  // namespace

// Must run while menu->view still holds the page being left. Settings, game options and the save
// browser are remembered with their navigation level.
void m12_enter_message_view(M12StartupMenu *menu) {
    if (!menu) return;
    const int32_t view = menu->view;
    if (view == M12_VIEW_SETTINGS || view == M12_VIEW_GAME_OPTIONS || view == M12_VIEW_SAVE_BROWSER) {
        menu->return_view = view;
        menu->return_nav_level = g_nav_level;
    } else if (view != M12_VIEW_MESSAGE) {
        // Pages other than those three lead back to the main page at level 0. When one message
        // replaces another, neither branch runs, so the first message's return page is kept.
        menu->return_view = M12_VIEW_MAIN;
        menu->return_nav_level = 0;
    }
    menu->view = M12_VIEW_MESSAGE;
}

// Changes the text but not the view. The strings are copied, so callers may pass local arrays; a
// null part becomes an empty line.
void m12_set_buffered_message(M12StartupMenu *menu, const char *title, const char *body,
                              const char *detail) {
    if (!menu) return;
    copy_cut(menu->message_title, sizeof menu->message_title, title);
    copy_cut(menu->message_body, sizeof menu->message_body, body);
    copy_cut(menu->message_detail, sizeof menu->message_detail, detail);
    // The lines point into this menu's own buffers, so a copied M12StartupMenu would still point
    // at the texts of the first one.
    menu->message_lines[0] = menu->message_title;
    menu->message_lines[1] = menu->message_body;
    menu->message_lines[2] = menu->message_detail;
    // Art from an earlier message must not stay beside a new text. A popup that wants art sets it
    // after this call.
    menu->message_card_art = 0;
    menu->message_card_art_game_id[0] = '\0';
    // A new message is neither the quit question nor a launch's notice.
    menu->quit_question_open = 0;
    menu->launch_message_open = 0;
}

void m12_show_translated_message(M12StartupMenu *menu, const char *title, const char *body,
                                 const char *detail) {
    if (!menu) return;
    // Null parts skip the translation and end up as empty lines.
    m12_set_buffered_message(menu, title ? tr(menu, title) : nullptr, body ? tr(menu, body) : nullptr,
                             detail ? tr(menu, detail) : nullptr);
}

void m12_return_from_message_view(M12StartupMenu *menu) {
    if (!menu) return;
    menu->quit_question_open = 0;
    menu->launch_message_open = 0;
    // The wish for a rescan, set by m12_show_access_denied_popup, turns into a request here and is
    // cleared below, so one message asks for one rescan.
    if (menu->rescan_on_return) menu->rescan_all_requested = 1;
    const int32_t back = menu->return_view;
    // The options page belongs to the activated entry and cannot be shown without one; the main
    // page takes its place.
    const bool options = back == M12_VIEW_GAME_OPTIONS && menu->activated_entry >= 0;
    if (is_real_view(back) || options) {
        menu->view = back;
        const int32_t level = menu->return_nav_level;
        // Levels 0 to 4 are accepted; a stored 7 or -1 becomes 0.
        g_nav_level = level < 0 || level >= 5 ? 0 : level;
    } else {
        menu->view = M12_VIEW_MAIN;
        g_nav_level = 0;
    }
    for (const char *&line : menu->message_lines) line = "";
    menu->message_card_art = 0;
    menu->message_card_art_game_id[0] = '\0';
    menu->rescan_on_return = 0;
    // M12_StartupMenu_ReturnFromGame saves this field around its call, because it is overwritten
    // here.
    menu->save_browser_return_view = 1;
    menu->return_view = M12_VIEW_MAIN;
    menu->return_nav_level = 0;
    // Comes last because it needs the restored view and may open a message of its own, so the menu
    // can be on the message page again when this function ends.
    m12_show_language_note_when_due(menu);
}

void m12_show_language_note_when_due(M12StartupMenu *menu) {
    // Off the main page, or while the startup scan is pending or running, the note stays pending
    // and a later call can show it.
    if (!menu || !menu->language_note_pending || menu->view != M12_VIEW_MAIN) return;
    if (menu->startup_scan_pending || menu->startup_scan_running) return;
    // Cleared before the page opens, so the note appears once.
    menu->language_note_pending = 0;
    const int32_t locale = m12_locale_index(menu);
    char file[64], body[160];
    m12_locale_catalogue_name(locale, file, sizeof file);
    const char *name = gk_l10n_language_name(m12_interface_language_for_locale(locale));
    std::snprintf(body, sizeof body, "%s: %s %s", name ? name : "", file, tr(menu, "NOT FOUND"));
    m12_enter_message_view(menu);
    m12_set_buffered_message(menu, tr(menu, "LAUNCHER TEXTS NOT FOUND"), body,
                             tr(menu, "THE LAUNCHER STAYS IN ENGLISH"));
}

// Tells whether a text is the visible data folder itself or the full line made by
// m12_format_data_dir_line. In streamer mode the answer is false, since a word stands in for the
// folder there.
bool m12_text_shows_data_dir(const M12StartupMenu *menu, const char *text) {
    if (!menu || !text || menu->streamer_mode) return false;
    const char *value = M12_StartupMenu_GetVisibleDataDir(menu);
    if (!value || !*value) return false;
    if (std::strcmp(text, value) == 0) return true;
    char line[512];
    m12_format_data_dir_line(menu, line, sizeof line);
    return std::strcmp(text, line) == 0;
}

void m12_format_data_dir_line(const M12StartupMenu *menu, char *out, size_t size) {
    if (!out || size == 0) return;
    const char *value = M12_StartupMenu_GetVisibleDataDir(menu);
    if (!value || !*value) value = tr(menu, "NOT SET");
    // What stands in for a hidden folder is a word, translated; a folder
    // is shown as it is.
    if (menu && menu->streamer_mode) value = tr(menu, value);
    const char *label = tr(menu, "DATA DIR");
    const size_t label_len = std::strlen(label);
    const size_t value_len = std::strlen(value);
    // The 2 counts the colon and the space, and the strict comparison leaves room for the
    // terminator. With an 8-character label and size 160, folders of up to 149 characters are
    // shown whole.
    if (label_len + value_len + 2 < size) {
        std::snprintf(out, size, "%s: %s", label, value);
    } else if (label_len + 10 < size) {
        // The end of a long folder tells more than its start.
        const size_t tail = size - 2 - (label_len + 5);
        std::snprintf(out, size, "%s: ...%s", label, value + (value_len - tail));
    } else {
        std::snprintf(out, size, "%s", label);
    }
}

void m12_show_missing_game_data_file_popup(M12StartupMenu *menu, const char *game_id,
                                           const char *missing_file) {
    if (!menu) return;
    const uint32_t bit = m12_deferred_game_bit(game_id);
    // While the startup scan has not finished this game, a missing file proves nothing yet. The
    // function then returns without opening a message, and the launch and import requests keep
    // their values.
    if ((menu->startup_scan_pending || menu->startup_scan_running) &&
        !(menu->startup_scan_completed & bit)) {
        if (menu->debug_logging) {
            std::fprintf(stderr,
                         "glimmerak: launch gate game=%s result=deferred "
                         "reason=startup-scan-incomplete completed-mask=0x%08x\n",
                         game_id ? game_id : "(none)", (unsigned)menu->startup_scan_completed);
        }
        return;
    }
    const int32_t locale = m12_locale_index(menu);
    char title[128];
    std::snprintf(title, sizeof title, "%s %s", m12_game_display_title_for_locale(locale, game_id),
                  tr(menu, "GAME DATA NOT FOUND"));
    char body[256];
    // A file named by the caller takes precedence over the list built from the asset status.
    if (missing_file) {
        std::snprintf(body, sizeof body, "%s", missing_file);
    } else {
        missing_files_body(menu, game_id, body, sizeof body);
    }
    char detail[160];
    m12_format_data_dir_line(menu, detail, sizeof detail);
    m12_enter_message_view(menu);
    m12_set_buffered_message(menu, title, body, detail);
    const int32_t entry = m12_entry_index_for_game_id(menu, game_id);
    // An unknown game leaves the activated entry as it was. Returning to the options page depends
    // on this field being zero or more.
    if (entry >= 0) menu->activated_entry = entry;
    // The start cannot go ahead without its data, so the launch, resume and import requests are
    // dropped.
    menu->launch_requested = 0;
    menu->launch_request.resume_requested = 0;
    menu->rqz_import_requested = 0;
    menu->rqz_import_pending = 0;
    // Has to follow m12_set_buffered_message, which clears both art fields.
    menu->message_card_art = 1;
    std::snprintf(menu->message_card_art_game_id, sizeof menu->message_card_art_game_id, "%s",
                  game_id ? game_id : "");
}

int m12_show_access_denied_popup(M12StartupMenu *menu) {
    if (!menu) return 0;
    // The title gives the number of all refused folders, while the body names the first one.
    // Returns 1 when the message was put up and 0 when there was nothing to report.
    const int count = asset_scan_access_denied_directory_count();
    if (count <= 0) return 0;
    char title[128];
    if (count == 1) {
        M12_StartupMenu_FormatTranslated(menu, title, sizeof title, "%d FOLDER REQUIRES ACCESS", count);
    } else {
        M12_StartupMenu_FormatTranslated(menu, title, sizeof title, "%d FOLDERS REQUIRE ACCESS", count);
    }
    const char *first = asset_scan_access_denied_directory_path(0);
    m12_set_buffered_message(menu, title, first && *first ? first : "(unknown path)",
                             tr(menu, "ALLOW ACCESS IN SYSTEM SETTINGS, THEN RESCAN"));
    // Set directly instead of through m12_enter_message_view, so leaving this message leads to the
    // main page even when it was opened from the settings.
    menu->view = M12_VIEW_MESSAGE;
    menu->return_view = M12_VIEW_MAIN;
    menu->return_nav_level = 0;
    menu->rescan_on_return = 1;
    return 1;
}

int m12_show_missing_archive_tool_popup(M12StartupMenu *menu) {
    if (!menu || asset_scan_missing_extractor_count() <= 0) return 0;
    const char *tools = asset_scan_missing_extractor_tools(0);
    const char *archive = asset_scan_missing_extractor_path(0);
    // Checked before the view changes, so a return of 0 leaves the menu on its page.
    if (!tools || !*tools || !archive) return 0;
    const char *name = m12_path_leaf(archive);
    char body[256];
    m12_enter_message_view(menu);
    // If the tool is already there, the player needs the command line option; otherwise the
    // message names the tools to install. Only the first archive reported by the scan is shown.
    if (asset_external_archive_tool_available(archive)) {
        M12_StartupMenu_FormatTranslated(menu, body, sizeof body, "ARCHIVE: %s  OPTION: %s", name,
                                         "--enable-external-archive-tools");
        m12_set_buffered_message(menu, tr(menu, "ARCHIVE SCANNING IS DISABLED"), body,
                                 tr(menu, "RESTART WITH THE OPTION, THEN RESCAN GAME DATA"));
    } else {
        M12_StartupMenu_FormatTranslated(menu, body, sizeof body, "ARCHIVE: %s  INSTALL: %s", name, tools);
        m12_set_buffered_message(menu, tr(menu, "GAME DATA ARCHIVE NEEDS A TOOL"), body,
                                 tr(menu, "INSTALL IT, THEN RESCAN GAME DATA"));
    }
    return 1;
}

int m12_show_no_game_data_popup(M12StartupMenu *menu) {
    if (!menu || M12_AssetStatus_HasOriginalFileCandidate(&menu->asset_status)) return 0;
    // Refused folders may be the reason nothing was found, so that message takes precedence over
    // this one.
    if (m12_show_access_denied_popup(menu)) return 1;
    // The default folder is made for the player, so that the message names
    // a folder that is there to copy files into.
    const char *originals_env = PLAT_getenv("GLIMMERAK_ORIGINALS_DIR");
    const char *scanned = menu->asset_status.data_dir;
    // A folder is created only when the scanned one does not exist, GLIMMERAK_ORIGINALS_DIR is
    // unset or empty, and the scanned path equals the default. A missing folder the player chose
    // is not created.
    if (scanned[0] && !FSP_PathExists(scanned) && !(originals_env && *originals_env)) {
        char wanted[FSP_PATH_MAX];
        char fallback[FSP_PATH_MAX];
        // The comparison works on a local copy, so asset_status.data_dir keeps the path as
        // scanned.
        std::snprintf(wanted, sizeof wanted, "%s", scanned);
        if (FSP_GetDefaultOriginalsDir(fallback, sizeof fallback) &&
            std::strcmp(FSP_NormalizeSeparators(wanted), FSP_NormalizeSeparators(fallback)) == 0) {
            FSP_CreateDirectoryRecursive(fallback);
        }
    }
    char detail[160];
    m12_format_data_dir_line(menu, detail, sizeof detail);
    m12_enter_message_view(menu);
    m12_set_buffered_message(menu, tr(menu, "NO GAME DATA FOUND"),
                             tr(menu, "COPY ORIGINAL GAME FILES INTO THE DATA DIRECTORY"), detail);
    return 1;
}

void m12_show_data_dir_result_popup(M12StartupMenu *menu, int updated) {
    if (!menu) return;
    m12_enter_message_view(menu);
    // If a message was already open, m12_enter_message_view kept its return page, which is checked
    // here before this result relies on it.
    if (!is_real_view(menu->return_view) && menu->return_view != M12_VIEW_GAME_OPTIONS) {
        menu->return_view = M12_VIEW_MAIN;
        menu->return_nav_level = 0;
    }
    char detail[160];
    m12_format_data_dir_line(menu, detail, sizeof detail);
    m12_set_buffered_message(menu, tr(menu, updated ? "DATA DIRECTORY UPDATED" : "DATA DIRECTORY UNCHANGED"),
                             m12_scan_feedback_value(menu), detail);
}

// Replaces the text only; showing the message page is up to the caller.
void m12_show_data_scan_failed(M12StartupMenu *menu, const char *body) {
    if (!menu) return;
    char detail[160];
    m12_format_data_dir_line(menu, detail, sizeof detail);
    m12_set_buffered_message(menu, tr(menu, "DATA SCAN FAILED"), tr(menu, body), detail);
}

int32_t m12_asset_ready_game_count(const M12AssetStatus *status) {
    if (!status) return 0;
    int32_t count = 0;
    for (int32_t slot = 0; slot < M12_GAME_COUNT; ++slot) {
        if (M12_AssetStatus_GameAvailable(status, m12_game_id_for_slot(slot))) ++count;
    }
    return count;
}

void M12_StartupMenu_ReturnFromGame(M12StartupMenu *menu) {
    if (!menu) return;
    const M12LaunchOrigin origin = menu->launch_origin;
    // The origin is used up at once, so a second call cannot jump back to the same page again.
    menu->launch_origin = M12LaunchOrigin{};
    const bool notice = menu->view == M12_VIEW_MESSAGE && menu->launch_message_open;
    // A message that says why a start failed stays on the screen.
    if (menu->view == M12_VIEW_MESSAGE && !notice) return;
    if (notice) {
        // Leaving the notice resets this field, but the save browser still needs the value it had
        // before the launch.
        const int32_t browser_back = menu->save_browser_return_view;
        m12_return_from_message_view(menu);
        menu->save_browser_return_view = browser_back;
    }
    if (!origin.set) return;
    // The page the game was started from, as the player left it: the
    // presentation cards, the options list, the home page with the card
    // (the resume card too) that was highlighted, the save browser.
    int32_t view = origin.view;
    if (view == M12_VIEW_GAME_OPTIONS && menu->activated_entry < 0) view = M12_VIEW_MAIN;
    if (view == M12_VIEW_SAVE_BROWSER) {
        // The list is read again: the game may have written a save.
        const int32_t selection = menu->save_browser.selection, top = menu->save_browser.top_row;
        if (M12_SaveBrowser_Scan(&menu->save_browser, M12_AssetStatus_GetDataDir(&menu->asset_status)) > 0) {
            M12SaveBrowser &b = menu->save_browser;
            // The list may have become shorter: with selection 5, top row 4 and 3 saves left, both
            // become 2.
            b.selection = selection < b.count ? selection : b.count - 1;
            b.top_row = top <= b.selection ? top : b.selection;
            // Keeps the selection inside the visible window. If 8 rows were visible, selection 12
            // with top row 2 would move the top row to 5.
            if (b.top_row < b.selection - (M12_SAVE_BROWSER_VISIBLE_ROWS - 1))
                b.top_row = b.selection - (M12_SAVE_BROWSER_VISIBLE_ROWS - 1);
        } else {
            // With no saves to list, or a failed scan, the main page is shown instead.
            view = M12_VIEW_MAIN;
        }
    }
    if (view != M12_VIEW_GAME_OPTIONS && !is_real_view(view)) view = M12_VIEW_MAIN;
    menu->view = view;
    // The stored level belongs to the stored page, so it is dropped when another page had to take
    // its place.
    g_nav_level = view == origin.view && origin.nav_level >= 0 && origin.nav_level < 5 ? origin.nav_level : 0;
    if (view == M12_VIEW_GAME_OPTIONS) {
        menu->options_flow = origin.options_flow;
        menu->options_card = origin.options_card;
        menu->options_row = origin.options_row;
    }
    // The resume card is highlighted again only while there is a save to
    // resume.
    menu->selected_entry =
        origin.selected_entry >= 0 || menu->quick_resume_available ? origin.selected_entry : 0;
}
