#include <cstdlib>
#include <cstring>
#include <new>

#include "shared/video/color_presets_m11.h"
#include "shared/core/gk_pages.h"
#include "launcher/model/extras_m12.h"
#include "launcher/render/game_cards_m12.h"
#include "launcher/model/game_options_m12.h"
#include "shared/core/gk_l10n.h"
#include "launcher/render/language_flags_m12.h"
#include "launcher/model/launch_intent_m12.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/render/modern_views_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/render/startup_menu_render_m12.h"

// The museum's sections, read from the launcher's museum texts: section
// title, subtitle, three pages of a heading and four lines.
const M12ModernMuseumCategory g_modernMuseumCategories[M12_MUSEUM_CATEGORY_COUNT] = {
    {g_museumCategories[0], M12_MUSEUM_PAGE_COUNT}, {g_museumCategories[1], M12_MUSEUM_PAGE_COUNT},
    {g_museumCategories[2], M12_MUSEUM_PAGE_COUNT}, {g_museumCategories[3], M12_MUSEUM_PAGE_COUNT},
    {g_museumCategories[4], M12_MUSEUM_PAGE_COUNT},
};

namespace {

// The backdrop changes with the animation clock in two ways: its grain has
// eight looks (one per even frame modulo 16) that cover the whole picture,
// and its two torches flicker in small rectangles. Each grain look is drawn
// once and kept, darkened but without the torches' glows, together with
// the undarkened pixels under each glow; a frame copies its look and puts
// the glows of its own frame on top. The picture is exactly the backdrop of
// the frame bucket's first frame, without redrawing the whole backdrop
// every second frame. Kept for the process, rebuilt when the size changes.
//
// While a scan runs beside the launcher no look is built: a frame whose
// look is missing copies its bucket's backdrop from one kept picture. A new
// look is a fresh picture-sized block of memory, and touching such a block
// for the first time can cost many times what drawing the backdrop into
// memory already in use does; the main thread would take that from the
// scan's workers. The missing looks are built once no scan runs.
constexpr int32_t k_grain_looks = 8;
constexpr int32_t k_glow_width = 78, k_glow_height = 80;

struct GrainLook {
    uint8_t *pixels = nullptr;
    uint8_t glow[2][k_glow_width * k_glow_height * 4];
    int32_t valid = 0;
};

struct BackgroundCache {
    GrainLook *looks[k_grain_looks] = {};
    int32_t width = 0, height = 0;
};
BackgroundCache s_background;
uint32_t s_background_draws = 0;
bool s_caching = true;

void drop_looks() {
    for (GrainLook *&look : s_background.looks) {
        if (look) std::free(look->pixels);
        delete look;
        look = nullptr;
    }
}

// The glow rectangle of a torch: its top-left corner on the picture.
void glow_origin(const M12Canvas &c, int32_t torch, int32_t *x, int32_t *y) {
    *x = m12_backdrop_torch_column(c.width, torch) - 39;
    *y = c.height / 2 - 116;
}

// Copies between the picture and a glow rectangle, inside the picture only.
void copy_glow(const M12Canvas &c, int32_t torch, uint8_t *rect, bool into_rect) {
    int32_t x0, y0;
    glow_origin(c, torch, &x0, &y0);
    for (int32_t j = 0; j < k_glow_height; ++j) {
        const int32_t y = y0 + j;
        if (y < 0 || y >= c.height) continue;
        for (int32_t i = 0; i < k_glow_width; ++i) {
            const int32_t x = x0 + i;
            if (x < 0 || x >= c.width) continue;
            uint8_t *p = c.pixels + ((size_t)y * (size_t)c.width + (size_t)x) * 4;
            uint8_t *r = rect + ((size_t)j * k_glow_width + (size_t)i) * 4;
            std::memcpy(into_rect ? r : p, into_rect ? p : r, 4);
        }
    }
}

// The look of the frame; with build 0 only one already built, else null.
GrainLook *grain_look(const M12Canvas &c, uint32_t frame, bool build) {
    BackgroundCache &cache = s_background;
    if (cache.width != c.width || cache.height != c.height) {
        drop_looks();
        cache.width = c.width;
        cache.height = c.height;
    }
    GrainLook *&look = cache.looks[(frame % 16) / 2];
    if (!build) return look && look->pixels && look->valid ? look : nullptr;
    if (!look) look = new (std::nothrow) GrainLook;
    if (!look) return nullptr;
    if (!look->pixels) {
        // Written whole at once: its pages are taken in one go.
        look->pixels = static_cast<uint8_t *>(gk_malloc_populated((size_t)c.width * (size_t)c.height * 4));
        if (!look->pixels) return nullptr;
        look->valid = 0;
    }
    if (!look->valid) {
        ++s_background_draws;
        const M12Canvas target{look->pixels, c.width, c.height};
        m12_backdrop_base(target, frame);
        for (int32_t t = 0; t < 2; ++t) copy_glow(target, t, look->glow[t], true);
        m12_backdrop_darken(target);
        look->valid = 1;
    }
    return look;
}

bool scan_active(const M12StartupMenu *menu) { return menu->data_dir_scan_active || menu->startup_scan_running; }

// A frame without its look takes its bucket's backdrop from one kept
// picture, drawn again only when the bucket moves on: at most once every
// second frame while a scan runs. One block, taken once for the size.
struct BucketCache {
    uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    uint32_t bucket = 0;
    int32_t valid = 0;
};
BucketCache s_bucket;

void drop_bucket() {
    std::free(s_bucket.pixels);
    s_bucket = BucketCache{};
}

// The bucket's backdrop copied into the picture; false when the block
// cannot be had (the caller draws the backdrop itself).
bool copy_bucket(const M12Canvas &c, uint32_t frame) {
    const size_t bytes = (size_t)c.width * (size_t)c.height * 4;
    if (!s_bucket.pixels || s_bucket.width != c.width || s_bucket.height != c.height) {
        drop_bucket();
        s_bucket.pixels = static_cast<uint8_t *>(gk_malloc_populated(bytes));
        if (!s_bucket.pixels) return false;
        s_bucket.width = c.width;
        s_bucket.height = c.height;
    }
    if (!s_bucket.valid || s_bucket.bucket != frame / 2) {
        ++s_background_draws;
        draw_background(M12Canvas{s_bucket.pixels, c.width, c.height}, frame);
        s_bucket.bucket = frame / 2;
        s_bucket.valid = 1;
    }
    std::memcpy(c.pixels, s_bucket.pixels, bytes);
    return true;
}

// The look's pixels copied into the picture, but for the holes.
void copy_look(const M12Canvas &c, const uint8_t *look, const M12Rect *holes, int32_t hole_count) {
    const size_t row_bytes = (size_t)c.width * 4;
    if (hole_count <= 0) {
        std::memcpy(c.pixels, look, row_bytes * (size_t)c.height);
        return;
    }
    int32_t parts[9][2];
    if (hole_count > 8) hole_count = 8;
    for (int32_t y = 0; y < c.height; ++y) {
        const size_t row = (size_t)y * row_bytes;
        const int32_t n = m12_row_outside_holes(y, 0, c.width - 1, holes, hole_count, parts);
        for (int32_t i = 0; i < n; ++i) {
            const size_t from = row + (size_t)parts[i][0] * 4;
            std::memcpy(c.pixels + from, look + from, (size_t)(parts[i][1] - parts[i][0] + 1) * 4);
        }
    }
}

// The backdrop, left out of the holes where a cached look is copied: the
// view fills those whole over it.
void draw_backdrop(const M12Canvas &c, const M12StartupMenu *menu, const M12Rect *holes, int32_t hole_count) {
    // A bucket's backdrop is always its first frame's, so the picture of a
    // frame never depends on which frames were drawn before it.
    const uint32_t frame = menu->animation_counter / 2 * 2;
    GrainLook *look = s_caching ? grain_look(c, frame, !scan_active(menu)) : nullptr;
    if (!look) {
        if (s_caching && copy_bucket(c, frame)) return;
        ++s_background_draws;
        draw_background(c, frame);
        return;
    }
    copy_look(c, look->pixels, holes, hole_count);
    for (int32_t t = 0; t < 2; ++t) {
        static uint8_t rect[k_glow_width * k_glow_height * 4];
        std::memcpy(rect, look->glow[t], sizeof rect);
        const M12Canvas glow{rect, k_glow_width, k_glow_height};
        m12_backdrop_torch_glow(glow, 39, 116, t, frame);
        m12_backdrop_darken(glow);
        copy_glow(c, t, rect, false);
    }
}

// Whether M12_ModernMenu_Render draws the home screen for the view.
bool shows_home_screen(const M12StartupMenu *menu) {
    switch (menu->view) {
    case M12_VIEW_MAIN: return g_nav_level != 4;
    case M12_VIEW_SETTINGS:
    case M12_VIEW_MESSAGE:
    case M12_VIEW_GAME_OPTIONS:
    case M12_VIEW_MUSEUM:
    case M12_VIEW_SCREENSHOTS:
    case M12_VIEW_SAVE_BROWSER:
    case M12_VIEW_MANUAL:
    case M12_VIEW_CHANGELOG:
    case M12_VIEW_BESTIARY:
    case M12_VIEW_ITEMS: return false;
    default: return true;
    }
}

const char *const k_settings_tabs[M12_SETTINGS_TAB_COUNT] = {"GAME",  "GRAPHICS",      "CONTROLS",
                                                             "AUDIO", "ACCESSIBILITY", "ONLINE"};
const char *const k_extras_rows[8] = {"MUSEUM OF LORE",    "MANUAL / DOCS", "BESTIARY",          "SPELL REFERENCE",
                                      "MAP VIEWER",        "ITEM ENCYCLOPEDIA", "CHANGELOG", "SCREENSHOT GALLERY"};

const char k_hint_main[] = "UP DOWN MOVE    ENTER SELECT    ESC BACK";
const char k_hint_extras[] = "UP DOWN MOVE    ENTER OPEN    ESC BACK";
const char k_hint_settings[] = "UP DOWN MOVE    LEFT RIGHT CYCLE    ESC BACK";
const char k_hint_scan[] = "ENTER OR ESC CANCELS SCAN";
const char k_hint_message[] = "ENTER OR ESC RETURNS TO MENU";
const char k_hint_quit_question[] = "ENTER OR ESC QUITS    ANY OTHER KEY RETURNS TO MENU";
const char k_hint_options[] = "UP DOWN MOVE    LEFT RIGHT CYCLE    ENTER LAUNCH    ESC BACK";
const char k_hint_museum[] = "UP DOWN SECTIONS    LEFT RIGHT PAGE    ESC BACK";
const char k_hint_gallery[] = "ARROWS MOVE    ENTER OPENS    SPACE DELETES    ESC BACK";
const char k_hint_viewer[] = "LEFT RIGHT PREVIOUS NEXT    SPACE DELETES    ESC CLOSES";
const char k_hint_delete[] = "ENTER DELETES   ESC KEEPS";
const char k_hint_manual[] = "ESC: BACK  ENTER: README URL IS LISTED ABOVE";
const char k_hint_changelog[] = "UP/DOWN SCROLL  LEFT/RIGHT PAGE  ESC BACK";
const char k_hint_category_list[] = "UP/DOWN SCROLL  LEFT/RIGHT CATEGORY  ESC BACK";

const char *tr(const M12StartupMenu *menu, const char *text) { return M12_StartupMenu_Translate(menu, text); }

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The scan whose progress the launcher shows, null when none runs.
const M12ScanProgress *active_progress(const M12StartupMenu *menu) {
    if (menu->data_dir_scan_active) return &menu->data_dir_scan_progress;
    if (menu->startup_scan_running) return &menu->startup_scan_progress;
    return nullptr;
}

bool scan_cancelling(const M12StartupMenu *menu) {
    if (menu->data_dir_scan_active) return menu->data_dir_scan_cancel_requested != 0;
    return menu->startup_scan_running && menu->startup_scan_progress.cancel_requested;
}

// The language the launcher shows: the chosen one, else automatic.
int32_t shown_language(const M12StartupMenu *menu) {
    return menu->language_explicit ? menu->language_index : M12_LAUNCHER_LANGUAGE_AUTO;
}

const char *code_of(int32_t language) {
    const char *code = M12_StartupMenu_GetLanguageCode(language);
    return code ? code : "EN";
}

// ------------------------------------------------------------ footer

void draw_footer(const M12Canvas &c, const M12StartupMenu *menu, const char *hint) {
    const int32_t W = c.width, H = c.height;
    char line[160];
    m12_modern_data_dir_line(menu, line, sizeof line);
    const M12TextStyleRGBA text = m12_ui_style(1, 1, M12_LAVENDER);
    {
        const M12KeepLetterCase keep(!menu || !menu->streamer_mode);
        draw_text(c, 48, H - 86, line, text);
    }

    draw_data_scan_overlay(c, active_progress(menu), menu->language_index, scan_cancelling(menu) ? 1 : 0);

    fill_rounded_rect(c, 24, H - 60, W - 48, 48, 10, M12Color{14, 14, 28});
    stroke_rounded_rect(c, 24, H - 60, W - 48, 48, 10, M12_BORDER_VIOLET);
    char version[64];
    M12_StartupMenu_FormatTranslated(menu, version, sizeof version, "v%s", M12_Changelog_VersionString());
    draw_text(c, 48, H - 46, version, text);
    draw_text_centered(c, W / 2, H - 46, tr(menu, hint), text);
    char language[48];
    M12_StartupMenu_FormatTranslated(menu, language, sizeof language, "LANG  %s", code_of(shown_language(menu)));
    draw_text(c, W - 48 - m12_text_width(language, text), H - 46, language, text);
}

// ------------------------------------------------------------ views

void draw_extras_menu(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t W = c.width, N = W / 20, M = c.height / 5;
    draw_back_button(c, menu);
    // The rows start below the title and its line, so none of them is
    // drawn over those.
    draw_panel(c, N, M - 54, W / 2, 60 + m12_extras_row_top(8) - M, M12_PANEL_NAVY, M12_BORDER_VIOLET, 16);
    draw_text(c, N + 26, M - 34, tr(menu, "EXTRAS"), m12_ui_style(3, 2, M12_GOLD));
    draw_text(c, N + 28, M + 8, tr(menu, "EXPLORE GLIMMERAK"), m12_ui_style(1, 1, M12_LAVENDER));
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t y = m12_extras_row_top(i);
        const bool highlighted = menu->pointer_extras_row == i;
        const bool available = i != 3 && i != 4;
        if (highlighted) {
            const int32_t w = W / 2 - 40;
            const int32_t r = w / 2 < 7 ? w / 2 : 7;
            fill_rounded_rect(c, N + 20, y, w, 26, r, M12Color{40, 38, 72});
            stroke_rounded_rect(c, N + 20, y, w, 26, r, M12_GOLD);
        }
        const M12Color color = highlighted ? M12_PALE_GOLD : (available ? M12_IVORY : M12_MUTED_VIOLET);
        draw_text(c, N + 40, y + 6, tr(menu, k_extras_rows[i]), m12_ui_style(1, 1, color));
        if (!available) {
            draw_text(c, N + W / 2 - 130, y + 10, tr(menu, "UNAVAILABLE"), m12_ui_style(0, 1, M12_DIM_VIOLET));
        }
    }
}

// A language's code and name ("DE  DEUTSCH").
void language_label(const M12StartupMenu *menu, int32_t language, char *out, size_t size) {
    const char *name = M12_StartupMenu_GetLanguageName(language);
    M12_StartupMenu_FormatTranslated(menu, out, size, "%s  %s", code_of(language), name ? name : "ENGLISH");
}

void draw_language_popup(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t W = c.width, n = M12_StartupMenu_GetLanguageCount();
    draw_panel(c, W - 764, 352, 632, (n + 1) / 2 * 50 + 28, M12Color{12, 14, 32}, M12_GOLD, 12);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t x = (i % 2 == 0) ? W - 746 : W - 441, y = 370 + 50 * (i / 2);
        const bool highlighted = menu->language_picker_cursor == i;
        fill_rounded_rect(c, x, y, 291, 42, 8, highlighted ? M12Color{38, 48, 94} : M12Color{18, 22, 48});
        stroke_rounded_rect(c, x, y, 291, 42, 8, highlighted ? M12_PALE_GOLD : M12_BORDER_VIOLET);
        const char *code = code_of(i);
        draw_language_flag(c, x + 10, y + 8, 36, 24, code);
        char label[96];
        language_label(menu, i, label, sizeof label);
        draw_text(c, x + 58, y + 15, label, m12_ui_style(0, 0, highlighted ? M12_PALE_GOLD : M12_IVORY));
    }
}

// The rows whose value is the player's own text: the data folder, the
// achievements user and server address, case-sensitive all, shown as
// written once set (the words that stand in for them are capitals).
int value_as_written(const M12StartupMenu *menu, int32_t id) {
    switch (id) {
    case 15: return !menu->streamer_mode && menu->asset_status.data_dir[0];
    case 32: return menu->retroachievements_user[0] != 0;
    case 34: return 1;
    default: return 0;
    }
}

void draw_settings_view(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t W = c.width;
    draw_back_button(c, menu);
    const int32_t g = W / 30, f = (W - 2 * g) / 6;
    const int32_t tab_now = clamp(menu->settings_tab, 0, M12_SETTINGS_TAB_COUNT - 1);
    for (int32_t t = 0; t < M12_SETTINGS_TAB_COUNT; ++t) {
        const int32_t x = g + f * t, w = f - 8;
        const int32_t r = w / 2 < 8 ? w / 2 : 8;
        const bool current = t == tab_now;
        fill_rounded_rect(c, x, 52, w, 34, r, current ? M12Color{42, 38, 74} : M12Color{16, 18, 38});
        stroke_rounded_rect(c, x, 52, w, 34, r, current ? M12_GOLD : M12_BORDER_VIOLET);
        draw_text(c, x + 14, 61, tr(menu, k_settings_tabs[t]), m12_ui_style(1, 1, current ? M12_PALE_GOLD : M12_LAVENDER));
    }
    draw_text(c, 160, 130, gk_l10n_get(1), m12_ui_style(3, 3, M12_GOLD));
    draw_text(c, 160, 210, tr(menu, "CHANGES ARE PERSISTED IMMEDIATELY"), m12_ui_style(1, 1, M12_LAVENDER));
    draw_panel(c, 96, 260, W - 192, 800, M12_PANEL_NAVY, M12_BORDER_VIOLET, 18);

    int32_t count = 0;
    const int32_t *rows = M12_StartupMenu_GetSettingsRowsForTab(menu->settings_tab, &count);
    const bool two_columns = count >= 9;
    const int32_t per_column = two_columns ? (count + 1) / 2 : count;
    const int32_t width = two_columns ? (W - 288) / 2 : W - 264;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t column = two_columns ? i / per_column : 0, line = two_columns ? i % per_column : i;
        const int32_t x = 132 + column * (width + 24), y = 296 + 70 * line;
        const int32_t id = rows[i];
        const bool selected = menu->settings_row == id;
        if (id != 0) {
            draw_setting_row(c, x, y, width, M12_StartupMenu_GetSettingsLabel(menu, id),
                             M12_StartupMenu_GetSettingsValue(menu, id), selected, value_as_written(menu, id));
            continue;
        }
        const int32_t language = shown_language(menu);
        const char *code = code_of(language);
        char value[96];
        language_label(menu, language, value, sizeof value);
        // Its value is the flag beside the language, centred together
        // where the other rows put their values, between the row's arrows.
        draw_setting_row(c, x, y, width, gk_l10n_get(24), "", selected);
        const int32_t split = width * 55 / 100, room = width - split - 80;
        const M12TextStyleRGBA value_style = m12_ui_style(1, 1, selected ? M12_PALE_GOLD : M12_IVORY);
        const int32_t text_w = m12_text_width(value, value_style) < room - 54 ? m12_text_width(value, value_style) : room - 54;
        const int32_t left = x + split + 30 + (room - (54 + text_w)) / 2;
        draw_language_flag(c, left, y + 11, 42, 28, code);
        draw_text_fit(c, left + 54, y + 14, value, value_style, room - 54);
    }
    if (menu->language_picker_open) draw_language_popup(c, menu);
}

// The card art's veil over a run of RGBA pixels: each colour byte becomes
// (61 x byte + add) / 255, with add 1552, 1552, 2716 for red, green, blue;
// alpha keeps its byte. The sum stays below 65535, where
// (x + 1 + (x >> 8)) >> 8 is x / 255 exactly, so sixteen bytes at a time are
// eight 16-bit lanes of two bytes each; which byte a lane holds is read off
// a vector of byte positions, so any byte order gets the right constants.
void veil_card_art(uint8_t *p, size_t bytes) {
    typedef uint16_t Lanes __attribute__((vector_size(16)));
    auto div255 = [](auto x) { return (x + 1 + (x >> 8)) >> 8; };
    const uint16_t k_add[4] = {1552, 1552, 2716, 0};
    uint8_t positions[16];
    for (int i = 0; i < 16; ++i) positions[i] = (uint8_t)i;
    Lanes where;
    std::memcpy(&where, positions, 16);
    Lanes add_low, add_high, alpha_low, alpha_high;
    for (int lane = 0; lane < 8; ++lane) {
        const int low = where[lane] & 3, high = (where[lane] >> 8) & 3;
        add_low[lane] = k_add[low];
        add_high[lane] = k_add[high];
        alpha_low[lane] = low == 3 ? 0xFFFF : 0;
        alpha_high[lane] = high == 3 ? 0xFFFF : 0;
    }
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Lanes x;
        std::memcpy(&x, p + i, 16);
        const Lanes low_in = x & 0xFF, high_in = x >> 8;
        const Lanes low = (div255(low_in * 61 + add_low) & ~alpha_low) | (low_in & alpha_low);
        const Lanes high = (div255(high_in * 61 + add_high) & ~alpha_high) | (high_in & alpha_high);
        x = low | (high << 8);
        std::memcpy(p + i, &x, 16);
    }
    for (; i < bytes; ++i) {
        if ((i & 3) != 3) p[i] = (uint8_t)((61 * p[i] + k_add[i & 3]) / 255);
    }
}

void draw_message_with_art(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t x = (c.width - 1060) / 2, y = (c.height - 500) / 2;
    draw_panel(c, x, y, 1060, 500, M12Color{16, 14, 28}, M12_GOLD, 24);
    if (const M12GeneratedCardArt *art = M12_GeneratedCardArt_Find(menu->message_card_art_game_id)) {
        draw_generated_card_art(c, art, x + 4, y + 4, 1052, 492, 0);
        const int32_t x0 = x + 4 > 0 ? x + 4 : 0;
        const int32_t x1 = x + 1056 < c.width ? x + 1056 : c.width;
        for (int32_t py = y + 4; py < y + 496 && x1 > x0; ++py) {
            if (py < 0 || py >= c.height) continue;
            veil_card_art(c.pixels + ((size_t)py * (size_t)c.width + (size_t)x0) * 4,
                          (size_t)(x1 - x0) * 4);
        }
        stroke_rounded_rect(c, x, y, 1060, 500, 24, M12_GOLD);
    }
    m12_draw_rgb_scaled(c, g_m12ReadmeLogoRgb, M12_LOGO_SIZE, M12_LOGO_SIZE, x + 54, y + 42, 106, 106);
    draw_text(c, x + 176, y + 54, "GLIMMERAK", m12_ui_style(2, 2, M12_PALE_GOLD));
    draw_text_centered_fit(c, x + 530, y + 136, tr(menu, menu->message_lines[0]), m12_ui_style(2, 2, M12_CREAM), 910);
    fill_rounded_rect(c, x + 82, y + 212, 896, 72, 12, M12Color{22, 20, 34});
    stroke_rounded_rect(c, x + 82, y + 212, 896, 72, 12, M12Color{116, 78, 42});
    draw_text_centered_fit(c, x + 530, y + 238, tr(menu, menu->message_lines[1]), m12_ui_style(1, 1, M12_IVORY), 850);
    {
        const M12KeepLetterCase keep(m12_text_shows_data_dir(menu, menu->message_lines[2]));
        draw_text_centered_fit(c, x + 530, y + 322, tr(menu, menu->message_lines[2]),
                               m12_ui_style(0, 1, M12_LAVENDER), 910);
    }
    stroke_rounded_rect(c, x + 470, y + 430, 120, 40, 8, M12_GOLD);
    draw_text_centered(c, x + 530, y + 442, tr(menu, "OK"), m12_ui_style(1, 1, M12_GOLD));
}

void draw_plain_message(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t x = (c.width - 840) / 2, y = (c.height - 320) / 2;
    draw_panel(c, x, y, 840, 320, M12Color{16, 14, 30}, M12_GOLD, 20);
    draw_text_centered_fit(c, x + 420, y + 48, tr(menu, menu->message_lines[0]), m12_ui_style(2, 2, M12_GOLD), 760);
    draw_text_centered_fit(c, x + 420, y + 140, tr(menu, menu->message_lines[1]), m12_ui_style(1, 1, M12_IVORY), 760);
    {
        const M12KeepLetterCase keep(m12_text_shows_data_dir(menu, menu->message_lines[2]));
        draw_text_centered_fit(c, x + 420, y + 220, tr(menu, menu->message_lines[2]),
                               m12_ui_style(1, 1, M12_LAVENDER), 760);
    }
    const bool scanning = scan_active(menu);
    if (scanning) {
        int64_t p = 0;
        if (const M12ScanProgress *progress = active_progress(menu)) {
            if (progress->total_steps > 0) {
                p = (int64_t)((progress->completed_steps * 100u + progress->step_percent) / progress->total_steps);
            }
        }
        p = p < 0 ? 0 : (p > 100 ? 100 : p);
        fill_rounded_rect(c, x + 100, y + 178, 640, 18, 7, M12Color{37, 35, 54});
        if (p > 0) {
            fill_rounded_rect(c, x + 100, y + 178, (int32_t)(p * 640 / 100), 18, 7,
                              scan_cancelling(menu) ? M12Color{220, 170, 90} : M12_GOLD);
        }
        stroke_rounded_rect(c, x + 100, y + 178, 640, 18, 7, M12_BORDER_VIOLET);
    }
    stroke_rounded_rect(c, x + 366, y + 256, 108, 36, 6, M12_GOLD);
    draw_text_centered(c, x + 420, y + 266, tr(menu, scanning ? "CANCEL" : "OK"), m12_ui_style(1, 1, M12_GOLD));
}

void draw_museum(const M12Canvas &c, const M12StartupMenu *menu) {
    const int32_t W = c.width;
    const int32_t s = clamp(menu->museum_category, 0, M12_MUSEUM_CATEGORY_COUNT - 1);
    const int32_t q = clamp(menu->museum_page, 0, M12_MUSEUM_PAGE_COUNT - 1);
    draw_back_button(c, menu);
    draw_text(c, 160, 130, tr(menu, "MUSEUM OF LORE"), m12_ui_style(3, 3, M12_GOLD));
    draw_text(c, 160, 210, tr(menu, "PRESERVATION NOTES, SERIES LORE, AND PROJECT CREDITS"),
              m12_ui_style(1, 1, M12_LAVENDER));
    draw_panel(c, 96, 260, W - 192, 400, M12_PANEL_NAVY, M12_BORDER_VIOLET, 18);
    draw_text(c, 126, 288, tr(menu, "ARCHIVE SECTIONS"), m12_ui_style(0, 0, M12_DIM_VIOLET));
    for (int32_t i = 0; i < M12_MUSEUM_CATEGORY_COUNT; ++i) {
        const bool current = i == s;
        fill_rounded_rect(c, 120, 314 + 56 * i, 330, 42, 10, current ? M12Color{48, 40, 76} : M12Color{22, 22, 46});
        stroke_rounded_rect(c, 120, 314 + 56 * i, 330, 42, 10, current ? M12_GOLD : M12_BORDER_VIOLET);
        draw_text(c, 138, 327 + 56 * i, tr(menu, g_modernMuseumCategories[i].texts[0]),
                  m12_ui_style(1, 1, current ? M12_PALE_GOLD : M12_LAVENDER));
    }
    const M12ModernMuseumCategory &section = g_modernMuseumCategories[s];
    draw_text(c, 496, 294, tr(menu, section.texts[0]), m12_ui_style(2, 2, M12_IVORY));
    draw_text(c, 496, 338, tr(menu, section.texts[1]), m12_ui_style(1, 1, M12_GOLD));
    char page[32];
    M12_StartupMenu_FormatTranslated(menu, page, sizeof page, "PAGE %d/%d", (int)(q + 1), (int)section.page_count);
    draw_text(c, W - 246, 300, page, m12_ui_style(0, 0, M12_DIM_VIOLET));
    const char *const *texts = section.texts + 2 + 5 * q;
    draw_text(c, 496, 392, tr(menu, texts[0]), m12_ui_style(1, 1, M12_IVORY));
    for (int32_t k = 1; k <= 4; ++k) draw_text(c, 496, 392 + 40 * k, tr(menu, texts[k]), m12_ui_style(1, 1, M12_LAVENDER));
}

}  // namespace

void m12_modern_data_dir_line(const M12StartupMenu *menu, char *out, size_t size) {
    if (!out || size == 0) return;
    const char *folder = M12_StartupMenu_GetVisibleDataDir(menu);
    char shortened[80];
    if (!folder || !*folder) {
        folder = "UNSET";
    } else if (std::strlen(folder) >= 63) {
        // Long folders keep their start and their end.
        const size_t n = std::strlen(folder);
        std::memcpy(shortened, folder, 28);
        std::memcpy(shortened + 28, "...", 3);
        std::memcpy(shortened + 31, folder + n - 31, 31);
        shortened[62] = '\0';
        folder = shortened;
    }
    // The label is upper-cased as the rest of the footer; a real folder is
    // shown as written, since folder names are case-sensitive here, and
    // the words that stand in for one are translated.
    const bool real_folder =
        folder == shortened || (menu && !menu->streamer_mode && std::strcmp(folder, "UNSET") != 0);
    if (!real_folder && menu) folder = M12_StartupMenu_Translate(menu, folder);
    M12_StartupMenu_FormatTranslated(menu, out, size, "DATA DIR  %s", folder);
    const size_t n = std::strlen(out), f = std::strlen(folder);
    const size_t keep_from =
        real_folder && n >= f && std::strcmp(out + n - f, folder) == 0 ? n - f : n;
    for (size_t i = 0; i < keep_from; ++i) {
        if (out[i] >= 'a' && out[i] <= 'z') out[i] = (char)(out[i] - 'a' + 'A');
    }
}

const char *m12_modern_key_hint(const M12StartupMenu *menu) {
    if (!menu) return k_hint_main;
    switch (menu->view) {
    case M12_VIEW_MAIN: return g_nav_level == 4 ? k_hint_extras : k_hint_main;
    case M12_VIEW_SETTINGS: return k_hint_settings;
    case M12_VIEW_MESSAGE:
        if (menu->quit_question_open) return k_hint_quit_question;
        return scan_active(menu) ? k_hint_scan : k_hint_message;
    case M12_VIEW_GAME_OPTIONS: return k_hint_options;
    case M12_VIEW_MUSEUM: return k_hint_museum;
    case M12_VIEW_MANUAL: return k_hint_manual;
    case M12_VIEW_CHANGELOG: return k_hint_changelog;
    case M12_VIEW_BESTIARY:
    case M12_VIEW_ITEMS: return k_hint_category_list;
    case M12_VIEW_SAVE_BROWSER:
        return menu->save_browser.delete_armed ? k_hint_delete : M12_StartupMenu_SaveBrowserFooterText(menu);
    case M12_VIEW_SCREENSHOTS:
        if (menu->screenshots.delete_armed) return k_hint_delete;
        return menu->screenshots.viewer_open ? k_hint_viewer : k_hint_gallery;
    default: return k_hint_main;
    }
}

void M12_ModernMenu_Render(const M12StartupMenu *menu, uint8_t *rgba, int width, int height) {
    if (!menu || !rgba || width < 16 || height < 16) return;
    const M12Canvas c{rgba, width, height};
    M11_UIScale_SetPercent(menu->ui_scale);
    // The home screen hides most of the backdrop under its panels: at
    // 1920x1080 copying the look there too cost about a sixth of a frame.
    M12Rect holes[2];
    const int32_t hole_count = s_caching && shows_home_screen(menu) ? m12_main_view_filled(c, holes, 2) : 0;
    draw_backdrop(c, menu, holes, hole_count);
    switch (menu->view) {
    case M12_VIEW_MAIN:
        if (g_nav_level == 4) {
            draw_extras_menu(c, menu);
        } else {
            draw_main_view(c, menu);
        }
        break;
    case M12_VIEW_SETTINGS: draw_settings_view(c, menu); break;
    case M12_VIEW_MESSAGE:
        m12_divide_by_three(c);
        if (menu->message_card_art) {
            draw_message_with_art(c, menu);
        } else {
            draw_plain_message(c, menu);
        }
        break;
    case M12_VIEW_GAME_OPTIONS: draw_game_options_view(c, menu); break;
    case M12_VIEW_MUSEUM: draw_museum(c, menu); break;
    case M12_VIEW_SCREENSHOTS: draw_screenshot_gallery_view(c, menu); break;
    case M12_VIEW_SAVE_BROWSER: draw_save_browser_view(c, menu); break;
    case M12_VIEW_MANUAL: draw_manual_view(c, menu); break;
    case M12_VIEW_CHANGELOG: draw_changelog_view(c, menu); break;
    case M12_VIEW_BESTIARY: draw_bestiary_view(c, menu); break;
    case M12_VIEW_ITEMS: draw_items_view(c, menu); break;
    default: draw_main_view(c, menu); break;
    }
    draw_footer(c, menu, m12_modern_key_hint(menu));
    M11_Colorblind_ApplyRGBA(menu->colorblind_mode, rgba, width, height);
}

int M12_ModernMenu_NativeWidth(void) { return 1920; }
int M12_ModernMenu_NativeHeight(void) { return 1080; }

int64_t M12_ModernMenu_CountDistinctColors(const uint8_t *pixels, int width, int height, int64_t limit) {
    if (!pixels || width <= 0 || height <= 0) return 0;
    enum : uint32_t { k_slots = 32768 };
    uint32_t *table = static_cast<uint32_t *>(std::calloc(k_slots, sizeof(uint32_t)));
    if (!table) return -1;
    int64_t count = 0;
    const size_t n = (size_t)width * (size_t)height;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *p = pixels + i * 4;
        const uint32_t color = (uint32_t)p[0] + 256u * p[1] + 65536u * p[2];
        uint32_t slot = ((((uint32_t)p[0] + 256u * p[1]) * 31153u) ^ (color >> 7)) % k_slots;
        bool found = false;
        for (uint32_t probes = 0; probes < k_slots; ++probes) {
            if (table[slot] == color + 1) {
                found = true;
                break;
            }
            if (table[slot] == 0) break;
            slot = (slot + 1) % k_slots;
        }
        if (found) continue;
        // A full table has no room for another colour: the count stops.
        if (count == k_slots) break;
        table[slot] = color + 1;
        ++count;
        if (limit > 0 && count >= limit) break;
    }
    std::free(table);
    return count;
}

void m12_modern_set_caching(int on) { s_caching = on != 0; }

uint32_t m12_modern_background_draws(void) { return s_background_draws; }

bool m12_modern_caching(void) { return s_caching; }

void m12_modern_reset_caches(void) {
    drop_looks();
    drop_bucket();
    s_background.width = s_background.height = 0;
    s_background_draws = 0;
}
