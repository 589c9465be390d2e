/*
 * Describes the launcher's current view to the accessibility layer as a list of elements with id,
 * label, type, rectangle, enabled flag and value. m12_launcher_a11y_emit checks that the layer is
 * on, sets up an Emitter with the picture size and calls one emit function according to the menu's
 * view. These functions read the menu, format their texts into static buffers and pass each
 * element through the Emitter, which scales and counts. Because the buffers are shared between
 * calls, a later emission of the same view overwrites the earlier texts, and two emissions must
 * not run at the same time.
 */
#include "launcher/classic/classic_a11y_m12.h"

#include <cstdio>
#include <cstring>

#include "launcher/model/extras_m12.h"
#include "shared/video/gk_accessibility.h"
#include "shared/settings/glimmerak_retroachievements.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/model/screenshot_gallery_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

struct GameCard {
    const char *game_id;
    const char *element_id;
    const char *label;
};

// Links the game ids used by the launcher entries to stable element ids. The labels here are
// fallbacks, because emit_cards prefers the entry's own label.
const GameCard kGameCardTable[5] = {
    {"tk1", "GAME_CARD_TK1", "Tarkaneth"},
    {"rqz", "GAME_CARD_RQZ", "Rekzaal"},
    {"tk2", "GAME_CARD_TK2", "Tarkaneth II"},
    {"zorva", "GAME_CARD_ZORVA", "Tarkaneth Zorva"},
    {"veskar", "GAME_CARD_VESKAR", "Veskariad"},
};

// The achievements service's status texts of statuses 1, 2 and 3, as the
// manifest announces them (never translated).
const char *const kRaStatusTexts[3] = {"NEEDS LOGIN", "READY", "BACKEND PENDING"};

const char *const kSelected = "selected";

// The lower bound is tested first, so callers should keep lo at or below hi.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Rectangles given on the 480 x 270 reference, scaled to the picture.
struct Scale {
    int32_t W, H;
    // Multiplying before dividing keeps the precision, and the result is rounded down: on a
    // picture 320 wide, 122 becomes 39040 / 480 = 81.
    int x(int32_t v) const { return W * v / 480; }
    int y(int32_t v) const { return H * v / 270; }
    // Sizes are held at 1 or more so that an element on a very small picture never gets an empty
    // rectangle; positions may well be 0.
    int w(int32_t v) const { return W * v / 480 > 0 ? W * v / 480 : 1; }
    int h(int32_t v) const { return H * v / 270 > 0 ? H * v / 270 : 1; }
};

struct Emitter {
    Scale s;
    // Counts the calls made to the layer, whatever the layer does with them; this becomes the
    // result of the whole emission.
    int count = 0;
    void add(const char *id, const char *label, int type, int x, int y, int w, int h, int enabled, const char *value) {
        // The values are given by position, so their order must match the fields of GkAxElement.
        const GkAxElement e = {id, label, type, x, y, w, h, enabled, value};
        gk_ax_add_element(&e);
        ++count;
    }
    void add_ref(const char *id, const char *label, int type, int32_t x, int32_t y, int32_t w, int32_t h, int enabled,
                 const char *value) {
        // Position and size are rounded separately, so neighbours can end up a pixel apart. At
        // width 500 the second settings tab ends at 189 + 62 = 251 while the third starts at 252.
        add(id, label, type, s.x(x), s.y(y), s.w(w), s.h(h), enabled, value);
    }
};

const char *on_off(int32_t v) { return v ? "ON" : "OFF"; }

// What the achievements service would say of the launcher's settings: a
// settings record and a fresh client state of our own (no network).
const char *ra_status_text(const M12StartupMenu *menu) {
    GlimmerakRaConfig config;
    glimmerak_ra_config_init(&config);
    // Only these four fields are replaced; everything else in the record keeps what the init call
    // gave it.
    config.enabled = menu->retroachievements_enabled ? 1 : 0;
    config.hardcore = menu->retroachievements_hardcore ? 1 : 0;
    std::snprintf(config.user, sizeof config.user, "%s", menu->retroachievements_user);
    std::snprintf(config.token, sizeof config.token, "%s", menu->retroachievements_token);
    // Static, so it still holds the previous call's state on entry. The init call must therefore
    // run before the configuration is applied each time.
    static GlimmerakRaRuntime runtime;
    glimmerak_ra_runtime_init(&runtime);
    glimmerak_ra_runtime_apply_config(&runtime, &config);
    const int32_t status = glimmerak_ra_status(&runtime);
    // Statuses 1 to 3 map to table places 0 to 2, and any other number is announced as OFF, which
    // also keeps the index within the table.
    return status >= 1 && status <= 3 ? kRaStatusTexts[status - 1] : "OFF";
}

// The plain value text of a settings row, into the row's own buffer.
const char *settings_value(const M12StartupMenu *menu, int32_t row, int show_data_dir, char *out, size_t size) {
    // The case numbers are row numbers of kSettingsRows, so moving a row there means moving its
    // case here. Choices are announced as their raw index, which does not depend on the interface
    // language. Row 11 has no case and the caller skips it.
    switch (row) {
    case 0: std::snprintf(out, size, "INDEX %d", menu->language_index); break;
    case 1: std::snprintf(out, size, "%s", M12_StartupMenu_GetPresentationModeLabel(menu)); break;
    case 2:
        std::snprintf(out, size, "%s | %s", M12_StartupMenu_GetRendererBackendLabel(menu),
                      M12_StartupMenu_GetRendererBackendStatusLabel(menu));
        break;
    case 3: std::snprintf(out, size, "INDEX %d", menu->window_mode); break;
    case 4: std::snprintf(out, size, "INDEX %d", menu->scale_mode); break;
    case 5: std::snprintf(out, size, "INDEX %d", menu->display_aspect); break;
    case 6: std::snprintf(out, size, "%s", on_off(menu->integer_scaling)); break;
    case 7: std::snprintf(out, size, "INDEX %d", menu->scale_filter); break;
    case 8: std::snprintf(out, size, "%s", on_off(menu->vsync)); break;
    case 9: std::snprintf(out, size, "INDEX %d", menu->viewport_style); break;
    case 10: std::snprintf(out, size, "INDEX %d", menu->input_mode); break;
    case 12: std::snprintf(out, size, "%s", on_off(menu->touch_controls)); break;
    case 13: std::snprintf(out, size, "INDEX %d", menu->movement_mode); break;
    case 14: std::snprintf(out, size, "%s", on_off(menu->smooth_turn_pan)); break;
    // The folder path is spoken only if the caller allows it; otherwise the row stays in the list
    // with a neutral word.
    case 15: std::snprintf(out, size, "%s", show_data_dir ? M12_StartupMenu_GetVisibleDataDir(menu) : "hidden"); break;
    case 16: std::snprintf(out, size, "%s", M12_StartupMenu_GetDataStatusValue(menu)); break;
    case 17: std::snprintf(out, size, "INDEX %d", menu->debug_overlay); break;
    case 18: std::snprintf(out, size, "INDEX %d", menu->developer_gates); break;
    case 19: std::snprintf(out, size, "%d%%", menu->master_volume); break;
    case 20: std::snprintf(out, size, "%d%%", menu->music_volume); break;
    case 21: std::snprintf(out, size, "%d%%", menu->sfx_volume); break;
    case 22: std::snprintf(out, size, "%s", on_off(menu->muted)); break;
    case 23: std::snprintf(out, size, "%dx", menu->font_scale); break;
    case 24: std::snprintf(out, size, "%s", on_off(menu->high_contrast)); break;
    case 25: std::snprintf(out, size, "INDEX %d", menu->colorblind_mode); break;
    case 26: std::snprintf(out, size, "%s", on_off(menu->auto_pause)); break;
    case 27: std::snprintf(out, size, "INDEX %d", menu->theme); break;
    case 28: std::snprintf(out, size, "INDEX %d", menu->bg_preset); break;
    case 29: std::snprintf(out, size, "%s", on_off(menu->quick_resume_enabled)); break;
    case 30: std::snprintf(out, size, "%s", ra_status_text(menu)); break;
    case 31: std::snprintf(out, size, "%s", on_off(menu->retroachievements_hardcore)); break;
    case 32:
        std::snprintf(out, size, "%s", menu->retroachievements_user[0] ? menu->retroachievements_user : "NOT SET");
        break;
    case 33:
        // Only the redacted form of the token is ever announced.
        if (!menu->retroachievements_token[0]) {
            std::snprintf(out, size, "NOT SET");
        } else {
            char redacted[128];
            glimmerak_ra_redact_token(menu->retroachievements_token, redacted, sizeof redacted);
            // An empty redacted text is replaced by SET, so that a stored token can still be told
            // from a missing one.
            std::snprintf(out, size, "%s", redacted[0] ? redacted : "SET");
        }
        break;
    case 34: {
        GlimmerakRaConfig defaults;
        glimmerak_ra_config_init(&defaults);
        // An empty setting shows the default endpoint from a freshly initialised record. The copy
        // into out happens while that local record still exists.
        std::snprintf(out, size, "%s",
                      menu->retroachievements_endpoint[0] ? menu->retroachievements_endpoint : defaults.endpoint);
        break;
    }
    case 35: std::snprintf(out, size, "OPEN"); break;
    case 36: std::snprintf(out, size, "INDEX %d", menu->session_timer_index); break;
    case 37: std::snprintf(out, size, "%s", on_off(menu->minimap)); break;
    case 38: std::snprintf(out, size, "%s", on_off(menu->automap)); break;
    case 39: std::snprintf(out, size, "%s", on_off(menu->combat_log)); break;
    case 40: std::snprintf(out, size, "INDEX %d", menu->soundtrack); break;
    case 41: std::snprintf(out, size, "%s", on_off(menu->ambient_enabled)); break;
    case 42: std::snprintf(out, size, "%d%%", menu->ambient_volume); break;
    case 43: std::snprintf(out, size, "%d%%", menu->ui_scale); break;
    // For this row and the next two only the fact that a path is set is announced, not the path
    // itself.
    case 44: std::snprintf(out, size, "%s", menu->custom_music_path[0] ? "SET" : "DEFAULT"); break;
    case 45: std::snprintf(out, size, "%s", menu->custom_dungeon_path[0] ? "SET" : "DEFAULT"); break;
    case 46: std::snprintf(out, size, "%s", menu->screenshot_path[0] ? "SET" : "DEFAULT"); break;
    case 47: std::snprintf(out, size, "%s", on_off(menu->streamer_mode)); break;
    case 48: std::snprintf(out, size, "WRITE"); break;
    case 49: std::snprintf(out, size, "READ"); break;
    case 50: std::snprintf(out, size, "NOT CONFIGURED"); break;
    case 51: std::snprintf(out, size, "LOCAL ONLY"); break;
    // Unknown rows give an empty text, which the caller turns into a bare "selected" or an empty
    // value. The buffer must have room for at least one character.
    default: out[0] = '\0'; break;
    }
    return out;
}

void emit_settings_view(const M12StartupMenu *menu, Emitter &e, int show_data_dir) {
    static const char *const kTabs[5][2] = {{"TAB_GAME", "Game"},
                                            {"TAB_GRAPHICS", "Graphics"},
                                            {"TAB_CONTROLS", "Controls"},
                                            {"TAB_AUDIO", "Audio"},
                                            {"TAB_ACCESSIBILITY", "Accessibility"}};
    for (int32_t k = 0; k < 5; ++k) {
        e.add_ref(kTabs[k][0], kTabs[k][1], GK_AX_LAUNCHER_TAB, 122 + 60 * k, 42, 60, 18, 1,
                  menu->settings_tab == k ? kSelected : nullptr);
    }
    // One buffer for each of the 52 settings rows, indexed by row number. The elements point into
    // them, so a single shared buffer would give every row the last text.
    static char values[52][128];
    const int32_t W = e.s.W, H = e.s.H;
    int32_t n, x, y0, w, pitch;
    // At the reference size or smaller the list uses fixed picture pixels. These rows go through
    // add, not add_ref, so they are not scaled.
    if (W <= 480 && H <= 270) {
        n = 6, x = 122, y0 = 70, w = 228, pitch = 18;
    } else {
        // Larger pictures get a layout worked out in pixels. For 1280 x 720, m is 42 and v is 42 +
        // 240 = 282, so n = (720 - 282 - 102) / 34 = 9 rows. They start at x = 42 + 486 + 22 = 550
        // and y0 = 328, and are 678 wide.
        const int32_t m = W / 30 <= 12 ? 12 : W / 30;
        const int32_t v = H / 3 <= 82 ? m + 82 : m + H / 3;
        // The lower bound of 4 also catches low pictures, where the subtraction goes negative; the
        // upper bound keeps 52 - n from dropping below zero.
        n = clamp((H - v - 102) / 34, 4, 52);
        x = m + 38 * W / 100 + 22;
        y0 = v + 46;
        w = W - m - (m + 38 * W / 100) - 32;
        if (w < 1) w = 1;
        pitch = 34;
    }
    // Keeps the selected row near the middle and stops the window at both ends of the list. With n
    // = 9, row 20 gives rows 16 to 24, row 2 gives 0 to 8 and row 50 gives 43 to 51.
    const int32_t first = clamp(menu->settings_row - n / 2, 0, 52 - n);
    const int32_t end = first + n < 52 ? first + n : 52;
    int32_t k = 0;
    for (int32_t row = first; row < end; ++row) {
        // Skipped rows do not advance k, so the rows after them move up and leave no gap on the
        // screen; the window then simply announces fewer rows.
        if (row == 11 || !kSettingsRows[row].name) continue;
        char text[128];
        settings_value(menu, row, show_data_dir, text, sizeof text);
        if (row == menu->settings_row) {
            // The separator is written only when there is a value to follow it.
            if (text[0]) {
                // A long value is cut at the buffer's end.
                if (std::snprintf(values[row], sizeof values[row], "selected | %s", text) < 0) values[row][0] = '\0';
            } else {
                std::snprintf(values[row], sizeof values[row], "%s", kSelected);
            }
        } else {
            std::snprintf(values[row], sizeof values[row], "%s", text);
        }
        e.add(kSettingsRows[row].name, kSettingsRows[row].description, GK_AX_LAUNCHER_ROW, x, y0 + k * pitch, w, pitch,
              1, values[row]);
        ++k;
    }
}

void emit_popup(const M12StartupMenu *menu, Emitter &e, int show_data_dir) {
    // Missing message lines become empty texts, so title and body are never passed on as null. The
    // third line is null only when the data folder must stay hidden.
    const char *title = menu->message_lines[0] ? menu->message_lines[0] : "";
    const char *body = menu->message_lines[1] ? menu->message_lines[1] : "";
    const char *detail = menu->message_lines[2] ? menu->message_lines[2] : "";
    // The box carries the title as its value as well, so the message is already announced with the
    // popup itself. The three lines and the button lie inside this rectangle.
    e.add_ref("POPUP_MESSAGE", "Status", GK_AX_POPUP, 118, 74, 188, 88, 1, title);
    e.add_ref("POPUP_LINE1", "Message Line 1", GK_AX_TEXT, 124, 86, 176, 14, 1, title);
    e.add_ref("POPUP_LINE2", "Message Line 2", GK_AX_TEXT, 124, 108, 176, 14, 1, body);
    // The detail line may name the data folder.
    e.add_ref("POPUP_LINE3", "Message Line 3", GK_AX_TEXT, 124, 130, 176, 14, 1, show_data_dir ? detail : nullptr);
    e.add_ref("POPUP_OK", "OK", GK_AX_POPUP_OK, 180, 146, 64, 16, 1, nullptr);
}

void emit_game_options(Emitter &e) {
    static const char *const kRows[9][2] = {
        {"GAME_OPT_PRESENTATION", "Presentation"}, {"GAME_OPT_ARCHITECTURE", "Architecture"},
        {"GAME_OPT_VERSION", "Version"},           {"GAME_OPT_PATCH", "Patch (unavailable)"},
        {"GAME_OPT_LANGUAGE", "Language"},         {"GAME_OPT_CHEATS", "Cheats"},
        {"GAME_OPT_SPEED", "Speed"},               {"GAME_OPT_ASPECT", "Aspect Ratio"},
        {"GAME_OPT_RESOLUTION", "Resolution"}};
    for (int32_t k = 0; k < 9; ++k) {
        // Depends on the patch row being the fourth in kRows. It is the one row sent as disabled
        // and the one row with a value.
        const bool patch = k == 3;
        e.add_ref(kRows[k][0], kRows[k][1], GK_AX_LAUNCHER_ROW, 122, 76 + 24 * k, 180, 24, patch ? 0 : 1,
                  patch ? "UNAVAILABLE" : nullptr);
    }
}

void emit_museum_view(const M12StartupMenu *menu, Emitter &e) {
    static char ids[5][32], values[5][16], bullet_ids[5][32];
    // An out-of-range category is pulled to the nearest valid one, and the same c marks the
    // selected category and fetches its bullets, so the two always agree.
    const int32_t c = clamp(menu->museum_category, 0, 4);
    for (int32_t k = 0; k < 5; ++k) {
        std::snprintf(ids[k], sizeof ids[k], "MUSEUM_CATEGORY_%d", k);
        std::snprintf(values[k], sizeof values[k], "%s", kSelected);
        const char *title = M12_Museum_GetCategoryTitle(k);
        e.add_ref(ids[k], title ? title : "", GK_AX_MUSEUM_CATEGORY, 26, 123 + 28 * k, 133, 24, 1,
                  k == c ? values[k] : nullptr);
    }
    const int32_t page = menu->museum_page < 0 ? 0 : menu->museum_page;
    for (int32_t j = 0; j < 5; ++j) {
        const char *bullet = M12_Museum_GetBullet(c, page, j);
        // A missing bullet leaves its place empty, because both position and id follow j. A page
        // past the end has no special handling here and depends on this test.
        if (!bullet || !*bullet) continue;
        std::snprintf(bullet_ids[j], sizeof bullet_ids[j], "MUSEUM_BULLET_%d", j);
        e.add_ref(bullet_ids[j], bullet, GK_AX_MUSEUM_BULLET, 199, 151 + 20 * j, 240, 18, 1, nullptr);
    }
}

// Shared by the bestiary and the item encyclopedia. The format must take exactly one int, and ids
// and values need at least seven rows each, which must outlive this call because the elements
// point into them.
void emit_category_tabs(Emitter &e, const char *format, const char *const names[7], int32_t selected, int type,
                        char (*ids)[32], char (*values)[16]) {
    for (int32_t k = 0; k < 7; ++k) {
        std::snprintf(ids[k], 32, format, k);
        std::snprintf(values[k], 16, "%s", kSelected);
        // Five tabs fit in the first line; tabs 5 and 6 wrap to a second line at y = 64, at x =
        // 122 and 182.
        e.add_ref(ids[k], names[k], type, 122 + 60 * (k % 5), k < 5 ? 42 : 64, 60, 18, 1,
                  k == selected ? values[k] : nullptr);
    }
}

void emit_changelog_view(const M12StartupMenu *menu, Emitter &e) {
    static char ids[12][32];
    const int32_t n = M12_Changelog_LineCount();
    // A top line equal to n is allowed and simply yields no rows.
    const int32_t t = clamp(menu->changelog.top_line, 0, n);
    for (int32_t k = 0; k < 12 && t + k < n; ++k) {
        const char *line = M12_Changelog_GetLine(t + k);
        if (!line) continue;
        // The buffer follows the place on screen, the id the line in the whole log: with t = 40
        // the first row is CHANGELOG_LINE_40. Scrolling therefore does not change a line's id.
        std::snprintf(ids[k], sizeof ids[k], "CHANGELOG_LINE_%d", t + k);
        e.add_ref(ids[k], line, GK_AX_LAUNCHER_ROW, 30, 107 + 20 * k, 420, 20, 1, nullptr);
    }
}

// The list rows of the bestiary, the item encyclopedia and the gallery:
// row k at (130, 107 + 22k), 240 x 22 on the reference.
void add_list_row(Emitter &e, const char *id, const char *label, int type, int32_t k, const char *value) {
    e.add_ref(id, label, type, 130, 107 + 22 * k, 240, 22, 1, value);
}

void emit_bestiary_view(const M12StartupMenu *menu, Emitter &e) {
    static char cat_ids[7][32], cat_values[7][16], row_ids[12][32], row_values[12][96];
    const M12BestiaryState &b = menu->bestiary;
    const char *names[7];
    // The names are gathered first because the shared tab function takes a finished array.
    for (int32_t k = 0; k < 7; ++k) names[k] = M12_Bestiary_CategoryName(k);
    emit_category_tabs(e, "BESTIARY_CAT_%d", names, b.category, GK_AX_CATEGORY_TAB, cat_ids, cat_values);
    const int32_t f = M12_Bestiary_FilteredCount(&b);
    int32_t k = 0;
    // j counts through the filtered list and k through the places on screen. With top_row 20 the
    // first place shows BESTIARY_ROW_20, and an id can mean another creature once the filter
    // changes. At most ten rows are sent, which stays within the twelve buffers.
    for (int32_t j = b.top_row < 0 ? 0 : b.top_row; j < f && k < 10; ++j, ++k) {
        const M12BestiaryEntry *c = M12_Bestiary_GetFiltered(&b, j);
        if (!c) break;
        const char *name = c->name ? c->name : "";
        std::snprintf(row_ids[k], sizeof row_ids[k], "BESTIARY_ROW_%d", j);
        // The selected row's value is the bare word, without the statistics; the name is still
        // announced through the label.
        if (j == b.selected) {
            std::snprintf(row_values[k], sizeof row_values[k], "%s", kSelected);
        } else if (std::snprintf(row_values[k], sizeof row_values[k], "%s | HP %d-%d | L%d", name, (int)c->health_min,
                                 (int)c->health_max, (int)c->level) < 0) {
            // A negative result means that formatting failed, and the buffer is emptied because
            // its content cannot be relied on. A text that is merely too long gives a positive
            // result and stays, cut off.
            row_values[k][0] = '\0';
        }
        add_list_row(e, row_ids[k], name, GK_AX_BESTIARY_ROW, k, row_values[k]);
    }
}

void emit_item_encyclopedia_view(const M12StartupMenu *menu, Emitter &e) {
    static char cat_ids[7][32], cat_values[7][16], row_ids[12][32], row_values[12][96];
    const char *names[7];
    for (int32_t k = 0; k < 7; ++k) names[k] = gk_item_category_name(k);
    emit_category_tabs(e, "ITEM_CAT_%d", names, menu->item_category, GK_AX_CATEGORY_TAB, cat_ids, cat_values);
    const int32_t n = gk_item_encyclopedia_count();
    int32_t k = 0;
    for (int32_t j = 0; j < n && k < 12; ++j) {
        const M12ItemEntry *item = gk_item_encyclopedia_get(j);
        if (!item) break;
        // item_first_visible is compared with the index in the whole encyclopedia, not with a
        // position inside the category. If a category holds items 12, 31 and 35 and the value is
        // 30, items 31 and 35 are sent.
        if (item->category != menu->item_category || j < menu->item_first_visible) continue;
        const char *name = item->name ? item->name : "";
        std::snprintf(row_ids[k], sizeof row_ids[k], "ITEM_ROW_%d", j);
        char *value = row_values[k];
        const size_t size = sizeof row_values[k];
        int written;
        if (j == menu->item_selected) {
            written = std::snprintf(value, size, "%s", kSelected);
        } else if (item->attack >= 1) {
            written = std::snprintf(value, size, "%s | ATK %d | WT %d", name, (int)item->attack, (int)item->weight);
        } else if (item->defence >= 1) {
            written = std::snprintf(value, size, "%s | DEF %d | WT %d", name, (int)item->defence, (int)item->weight);
        } else {
            written = std::snprintf(value, size, "%s | WT %d", name, (int)item->weight);
        }
        if (written < 0) value[0] = '\0';
        add_list_row(e, row_ids[k], name, GK_AX_ITEM_ENCYCLOPEDIA_ROW, k, value);
        // Advanced only for rows really sent, so items of other categories use up neither buffers
        // nor screen places.
        ++k;
    }
}

void emit_screenshot_gallery_view(const M12StartupMenu *menu, Emitter &e) {
    static char ids[12][32], values[12][80];
    const M12ScreenshotGallery &g = menu->screenshots;
    const int32_t first = g.top < 0 ? 0 : g.top;
    // Shows up to twelve shots from the top one on. If top lies beyond the count, end is not above
    // first and the loop does not run.
    int32_t end = g.count < first + 12 ? g.count : first + 12;
    // A second limit on the index, so that a count above the gallery's maximum cannot lead past
    // it.
    if (end > M12_SCREENSHOT_GALLERY_MAX) end = M12_SCREENSHOT_GALLERY_MAX;
    for (int32_t i = first, k = 0; i < end; ++i, ++k) {
        const M12ScreenshotEntry &shot = g.entries[i];
        std::snprintf(ids[k], sizeof ids[k], "SCREENSHOT_ROW_%d", i);
        if (i == g.selection) {
            std::snprintf(values[k], sizeof values[k], "%s", kSelected);
        } else if (std::snprintf(values[k], sizeof values[k], "%s | %dx%d | %ld B", shot.file_name, (int)shot.width,
                                 (int)shot.height, (long)shot.size) < 0) {
            values[k][0] = '\0';
        }
        add_list_row(e, ids[k], shot.file_name, GK_AX_SCREENSHOT_THUMB, k, values[k]);
    }
}

void emit_manual_docs_view(Emitter &e) {
    static char ids[12][32], values[12][160];
    const int32_t n = M12_ManualDocs_EntryCount() < 12 ? M12_ManualDocs_EntryCount() : 12;
    for (int32_t i = 0; i < n; ++i) {
        const M12ManualDocEntry *doc = M12_ManualDocs_GetEntry(i);
        // A missing entry is passed over, but its screen place stays free since buffer, id and
        // position all use i.
        if (!doc) continue;
        std::snprintf(ids[i], sizeof ids[i], "MANUAL_DOC_%d", i);
        if (std::snprintf(values[i], sizeof values[i], "%s | %s", doc->path ? doc->path : "",
                          doc->description ? doc->description : "") < 0) {
            values[i][0] = '\0';
        }
        e.add_ref(ids[i], doc->title ? doc->title : "", GK_AX_LAUNCHER_ROW, 34, 127 + 22 * i, 400, 22, 1, values[i]);
    }
}

void emit_cards(const M12StartupMenu *menu, Emitter &e) {
    // One extra row at the top when a saved game can be continued; it moves all the entries down
    // by one.
    const int32_t c = menu->quick_resume_available ? 1 : 0;
    const int32_t N = 9 + c;
    const bool sparse = menu->view == M12_VIEW_MAIN && menu->presentation_mode <= 0;
    int32_t shown = N;
    if (sparse) {
        const uint32_t a = menu->animation_counter;
        // The main view reveals its rows in steps of the animation counter: none below 32, two
        // below 48, then all of them. Only rows already revealed are announced.
        if (a < 32) {
            shown = 0;
        } else {
            const int32_t u = a < 48 ? (N < 2 ? N : 2) : N;
            const int32_t sel = menu->selected_entry;
            // A selected row that is not yet revealed extends the list down to itself. With c = 1,
            // entry 4 selected and a counter of 40, u is 2 but the row is 5, so six rows are
            // shown.
            shown = sel >= 9 || c + sel < u ? u : c + sel + 1;
        }
    }
    auto add_row = [&](int32_t r, const char *id, const char *label, int enabled, const char *value) {
        // All cards pass through this test, so the loop below need not know about the reveal.
        if (r >= shown) return;
        if (sparse) {
            // The sparse list is placed in picture pixels, with ten-pixel rows around the middle,
            // and is not scaled; the other form uses the reference grid.
            e.add(id, label, GK_AX_LAUNCHER_CARD, e.s.W / 2 - 54, 108 + 10 * r, 128, 10, enabled, value);
        } else {
            e.add_ref(id, label, GK_AX_LAUNCHER_CARD, 130, 76 + 24 * r, 168, 24, enabled, value);
        }
    };
    const int32_t sel = menu->selected_entry;
    if (c) {
        // A selection of -1 stands for this row, which has no place in the entries array.
        add_row(0, "QUICK_RESUME_CONTINUE", "Continue saved game", 1, sel == -1 ? "selected | continue" : "continue");
    }
    for (int32_t i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) {
        const M12LauncherEntry &entry = menu->entries[i];
        const bool selected = sel == i;
        const char *id = "MENU_UNKNOWN";
        const char *label = "Item";
        int enabled = entry.available ? 1 : 0;
        bool title_value = false;
        if (entry.kind == M12_ENTRY_TITLE) {
            title_value = true;
            if (entry.game_id) {
                // These stand in until the table matches. A title with no game id at all keeps the
                // MENU_UNKNOWN id from above.
                id = "GAME_CARD_UNKNOWN", label = "Game";
                for (const GameCard &card : kGameCardTable) {
                    if (!std::strcmp(card.game_id, entry.game_id)) id = card.element_id, label = card.label;
                }
            }
        } else if (entry.kind == M12_ENTRY_SETTINGS) {
            // Settings and the museum are sent as enabled whatever the entry's available flag
            // says.
            id = "MENU_SETTINGS", label = "Settings", enabled = 1;
        } else if (entry.kind == M12_ENTRY_MUSEUM) {
            id = "MENU_MUSEUM", label = "Museum of Lore", enabled = 1;
        }
        // Must come after the choices above, so that the menu's own label replaces the built-in
        // one whenever there is one.
        if (entry.label) label = entry.label;
        const char *value;
        if (title_value) {
            // Four cases for a title: only an available title that is not selected has nothing to
            // report and gets null.
            value = selected ? (entry.available ? "selected | ready" : "selected | data missing")
                             : (entry.available ? nullptr : "data missing");
        } else {
            value = selected ? kSelected : nullptr;
        }
        add_row(c + i, id, label, enabled, value);
    }
}

}  // namespace

int m12_launcher_a11y_emit(const M12StartupMenu *menu, int32_t width, int32_t height, int show_data_dir) {
    // Returns before the menu is read or any buffer is written, so a switched-off layer costs
    // almost nothing. A result of 0 can also mean a view with no rows yet.
    if (!menu || !gk_ax_is_enabled()) return 0;
    Emitter e;
    // A size below 1 falls back to the reference in that direction, which makes the scaling one to
    // one.
    e.s.W = width < 1 ? 480 : width;
    e.s.H = height < 1 ? 270 : height;
    switch (menu->view) {
    case M12_VIEW_SETTINGS: emit_settings_view(menu, e, show_data_dir); break;
    case M12_VIEW_MESSAGE: emit_popup(menu, e, show_data_dir); break;
    case M12_VIEW_GAME_OPTIONS: emit_game_options(e); break;
    case M12_VIEW_MUSEUM: emit_museum_view(menu, e); break;
    case M12_VIEW_MANUAL: emit_manual_docs_view(e); break;
    case M12_VIEW_CHANGELOG: emit_changelog_view(menu, e); break;
    case M12_VIEW_BESTIARY: emit_bestiary_view(menu, e); break;
    case M12_VIEW_ITEMS: emit_item_encyclopedia_view(menu, e); break;
    case M12_VIEW_SCREENSHOTS: emit_screenshot_gallery_view(menu, e); break;
    // The main view and any view without a case of its own are described as the card list;
    // emit_cards checks the view again to choose the layout.
    default: emit_cards(menu, e); break;
    }
    return e.count;
}
