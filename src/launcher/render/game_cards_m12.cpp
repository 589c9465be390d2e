/*
 * Paints the launcher's cards into a four-byte-per-pixel canvas. draw_card lays down glow, body,
 * heading band and name, then hands over by entry kind to the settings, museum or title painter.
 * The title painter turns the launch gate's answer, or failing that the asset scan, into a status
 * pill, then fills the art area with a stored picture or an emblem built from shapes. Apart from
 * the cards, a platform atlas is read from disk into a global buffer, and
 * m12_draw_platform_picture draws nothing until a load has succeeded.
 */
#include "launcher/render/game_cards_m12.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_status_m12.h"
#include "shared/core/gk_l10n.h"
#include "launcher/render/language_flags_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"

const M12GeneratedCardArt g_generatedCardArt[5] = {
    {"tk1", M12_CARD_ART_WIDTH, M12_CARD_ART_HEIGHT, g_tk1_card_art_rgb},
    {"rqz", M12_CARD_ART_WIDTH, M12_CARD_ART_HEIGHT, g_rqz_card_art_rgb},
    {"tk2", M12_CARD_ART_WIDTH, M12_CARD_ART_HEIGHT, g_tk2_card_art_rgb},
    {"veskar", M12_CARD_ART_WIDTH, M12_CARD_ART_HEIGHT, g_veskar_card_art_rgb},
    {"zorva", M12_CARD_ART_WIDTH, M12_CARD_ART_HEIGHT, g_zorva_card_art_rgb},
};

// Three bytes per pixel, row after row. The contents count only while g_m12PlatformAtlasLoaded is
// set; a failed load leaves them as they were.
uint8_t g_m12PlatformAtlasRgb[M12_PLATFORM_ATLAS_WIDTH * M12_PLATFORM_ATLAS_HEIGHT * 3];
int32_t g_m12PlatformAtlasLoaded = 0;

namespace {

// Set by the first search even when no file was found, so later calls don't probe the disk again
// until m12_reset_platform_atlas clears it.
bool s_atlas_places_tried = false;

constexpr M12Color k_card_top{28, 28, 62};
constexpr M12Color k_card_bottom{11, 11, 33};
constexpr M12Color k_green{120, 200, 130};
constexpr M12Color k_red{210, 96, 96};
constexpr M12Color k_amber{220, 170, 90};
constexpr M12Color k_grey{168, 168, 176};

// Null equals nothing here, not even another null.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Scales by numerator / 255, which must stay within 0 to 255 or the casts wrap. The pill's green
// {120, 200, 130} at 90 becomes {42, 70, 45}.
M12Color scaled(M12Color c, int32_t numerator) {
    return M12Color{(uint8_t)(c.r * numerator / 255), (uint8_t)(c.g * numerator / 255),
                    (uint8_t)(c.b * numerator / 255)};
}

// The light grey every picture of a title that cannot be played takes.
M12Color greyed(M12Color c) {
    // Seven tenths of the average, then a lift with slightly more blue. {84, 28, 30} averages 47,
    // gives v = 32 and ends as {66, 66, 72}; white ends as {212, 212, 218}, so the byte casts
    // cannot overflow.
    const int32_t v = (c.r + c.g + c.b) / 3 * 7 / 10;
    return M12Color{(uint8_t)(v + 34), (uint8_t)(v + 34), (uint8_t)(v + 40)};
}

void grey_pixel(uint8_t *p) {
    // 45878 / 65536 is just over 0.7, so the shift gives the same v as greyed for every average
    // from 0 to 255 without a second division. An average of 255 gives 178. The fourth byte is
    // left alone.
    const uint32_t v = (uint32_t)((p[0] + p[1] + p[2]) / 3) * 45878u >> 16;
    p[0] = p[1] = (uint8_t)(v + 34);
    p[2] = (uint8_t)(v + 40);
}

// The launch pill's colour and text.
struct Pill {
    M12Color color;
    // Still untranslated: draw_title_card translates it when it draws the pill.
    const char *text;
};

// A matched version wins at once, even over a named one met earlier; otherwise the first version
// with a non-empty id is returned. With a named, unmatched version at 0 and a matched one at 2,
// the result is 2. Null means neither kind was found, which the pill can show as "NOT SCANNED".
const M12AssetVersionStatus *card_version(const M12StartupMenu *menu, const char *game_id) {
    const int32_t count = M12_AssetStatus_GetVersionCount(game_id);
    const M12AssetVersionStatus *named = nullptr;
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, game_id, i);
        if (!v) continue;
        if (v->matched) return v;
        if (!named && v->version_id && *v->version_id) named = v;
    }
    return named;
}

// The slot colours of a title's art area: backdrop top, bottom and accent.
void slot_colors(const char *game_id, M12Color *top, M12Color *bottom, M12Color *accent) {
    switch (M12_StartupMenu_GetGameOptionsSlot(game_id)) {
    case 1: *top = {84, 28, 30}, *bottom = {20, 10, 16}, *accent = {230, 88, 78}; break;
    case 3: *top = {42, 26, 86}, *bottom = {8, 10, 30}, *accent = {188, 120, 255}; break;
    case 2: *top = {24, 58, 86}, *bottom = {8, 18, 32}, *accent = {118, 190, 230}; break;
    default: *top = {80, 42, 24}, *bottom = {18, 16, 24}, *accent = M12_GOLD; break;
    }
}

// Every pixel of the columns [x0, x1] and rows [y0, y1] in one colour.
void solid(const M12Canvas &c, int32_t x0, int32_t x1, int32_t y0, int32_t y1, M12Color col) {
    // Both ends are included, hence the + 1: x0 = x1 = 10 fills one column.
    fill_rect(c, x0, y0, x1 - x0 + 1, y1 - y0 + 1, col);
}

// The shrine: a door under an arch with lamps and steps.
void draw_shrine_emblem(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t hh, M12Color accent) {
    // The middle of the art panel, which sits 22 pixels in from either side of the card.
    const int32_t cx = x + 22 + (w - 44) / 2;
    if (w > 60) {
        for (int32_t row = y + 96; row <= y + hh - 83; ++row) {
            // Shade runs from dark at the top to lighter below. With hh = 330 the first row gives
            // 12 * 255 / 180 = 17 and the last 163 * 255 / 180 = 230, so the colour sums stay
            // within a byte. hh must not be 150; draw_title_card passes at least 330.
            const int32_t n = (row - y - 84) * 255 / (hh - 150);
            fill_rect(c, x + 30, row, w - 60, 1,
                      M12Color{(uint8_t)(n / 20 + 8), (uint8_t)(n / 30 + 4), (uint8_t)(n / 8 + 24)});
        }
    }
    for (int32_t q = -40; q <= 40; ++q) {
        // Rows grow downwards, so the square term lets the ends of the arch sag: q = 0 stays on y
        // + 120, while q = 40 lands 1600 / 400 = 4 rows lower.
        const int32_t ay = y + 120 + q * q / 400;
        m12_blend_pixel(c, cx + q, ay, accent, 12 * 255 / 17);
        m12_blend_pixel(c, cx + q, ay + 4, accent, 8 * 255 / 17);
    }
    fill_rect(c, cx - 20, y + 128, 40, hh - 107 - 128 + 1, M12Color{18, 14, 32});
    stroke_rounded_rect(c, cx - 22, y + 126, 44, hh - 230, 4, accent);
    // Six bars, 14 rows apart, narrowing from 28 to 13 pixels and darkening as they go down; the
    // last is {20, 20, 40}, so no channel drops below zero.
    for (int32_t s = 0; s <= 5; ++s) {
        const int32_t width = 28 - 3 * s;
        fill_rect(c, cx - width / 2, y + 140 + 14 * s, width, 4,
                  M12Color{(uint8_t)(60 - 8 * s), (uint8_t)(50 - 6 * s), (uint8_t)(80 - 8 * s)});
    }
    // Columns cx - 28 and cx + 27 mirror each other, because the centre line lies between cx - 1
    // and cx.
    for (int32_t k = 0; k <= 3; ++k) {
        const int32_t ly = y + 134 + 22 * k;
        m12_blend_pixel(c, cx - 28, ly, M12_PALE_GOLD, 200);
        m12_blend_pixel(c, cx + 27, ly, M12_PALE_GOLD, 200);
        m12_blend_pixel(c, cx - 29, ly + 1, accent, 140);
        m12_blend_pixel(c, cx + 28, ly + 1, accent, 140);
    }
    fill_rect(c, cx - 6, y + 108, 12, 3, M12_PALE_GOLD);
    fill_rect(c, cx - 2, y + 104, 4, 10, M12_PALE_GOLD);
    for (int32_t k = -3; k <= 3; ++k) fill_rect(c, cx + 12 * k, y + hh - 102, 2, 14, M12Color{40, 34, 60});
}

}  // namespace

// Any id other than the four tested, null included, gets the shrine. The shapes hang from both the
// top (y + n) and the bottom (y + hh - n), so a taller panel stretches them. Later shapes cover
// earlier ones, which makes the order of the calls part of each picture.
void m12_draw_title_emblem(const M12Canvas &c, const char *game_id, int32_t x, int32_t y, int32_t w, int32_t hh,
                           M12Color accent, M12Color bottom, M12Color ink) {
    const int32_t cx = x + 22 + (w - 44) / 2;
    if (same(game_id, "tk1")) {
        // A keep with a gabled roof, a banner pole and its cross-bar.
        solid(c, cx - 34, cx + 33, y + 126, y + hh - 97, ink);
        solid(c, cx - 24, cx + 23, y + 116, y + 133, ink);
        for (int32_t i = 0; i < 24; ++i) {
            // Each pass loses one column on either side and climbs one row in three, which gives
            // the slope. The first spans 48 columns at y + 116; the last, i = 23, spans 2 columns
            // at y + 109.
            solid(c, cx - 24 + i, cx + 23 - i, y + 116 - i / 3, y + 117 - i / 3, ink);
        }
        solid(c, cx - 3, cx + 2, y + 114, y + 195, accent);
        solid(c, cx - 20, cx + 19, y + 154, y + 160, accent);
        solid(c, cx - 10, cx + 9, y + 106, y + 117, M12_PALE_GOLD);
    } else if (same(game_id, "rqz")) {
        // Each width test matches the margins of its own shape: this one is w - 92 columns wide,
        // so w = 93 still gives one column and anything less would give an empty or negative
        // width. The other tests here work the same way.
        if (w > 92) solid(c, x + 46, x + w - 47, y + 130, y + 185, M12Color{210, 188, 150});
        if (w > 112) solid(c, x + 56, x + w - 57, y + 140, y + 175, accent);
        solid(c, cx - 16, cx + 15, y + 144, y + 171, ink);
        if (w > 84) solid(c, x + 42, x + w - 43, y + 152, y + 161, bottom);
    } else if (same(game_id, "tk2")) {
        if (w > 92) solid(c, x + 46, x + w - 47, y + 134, y + hh - 95, M12Color{88, 92, 104});
        // Two blocks of 28 columns, mirrored: the left one starts 56 pixels from the card's left
        // edge and the right one ends 56 pixels from its right edge.
        solid(c, x + 56, x + 83, y + 118, y + hh - 95, M12Color{104, 110, 124});
        solid(c, x + w - 84, x + w - 57, y + 118, y + hh - 95, M12Color{104, 110, 124});
        solid(c, cx - 16, cx + 15, y + hh - 120, y + hh - 79, ink);
        solid(c, x + w - 66, x + w - 49, y + 106, y + 123, accent);
    } else if (same(game_id, "veskar")) {
        if (w > 60) {
            for (int32_t row = y + 96; row <= y + hh - 83; ++row) {
                const int32_t n = (row - y - 84) * 255 / (hh - 150);
                solid(c, x + 30, x + w - 31, row, row,
                      M12Color{(uint8_t)(n / 18 + 14), (uint8_t)(n / 16 + 20), (uint8_t)(n / 10 + 24)});
            }
        }
        if (w > 96) solid(c, x + 48, x + w - 49, y + hh - 142, y + hh - 101, M12Color{18, 28, 24});
        solid(c, cx - 42, cx + 41, y + 138, y + hh - 131, M12Color{54, 58, 64});
        // Runs two pixels outside the block just filled, on all four sides. Its height, hh - 264,
        // needs hh above 264; the 330 minimum leaves 66.
        stroke_rounded_rect(c, cx - 44, y + 136, 88, hh - 264, 8, accent);
        solid(c, cx - 18, cx + 17, y + hh - 146, y + hh - 101, ink);
        for (int32_t n = 0; n < 42; ++n) {
            // Narrows by one pixel a row, from 74 down to 33, centred on x + 66 whatever the
            // card's width.
            const int32_t width = 74 - n;
            fill_rect(c, x + 66 - width / 2, y + 118 + n, width, 1, M12Color{210, 214, 190});
        }
        if (w > 128) solid(c, x + 64, x + w - 65, y + hh - 184, y + hh - 180, accent);
        for (int32_t s = 0; s <= 4; ++s) {
            // The left edge moves in by 12 and the width shrinks by 24, so each bar stays centred
            // on cx: 108, 84, 60, 36, then 12 pixels wide.
            fill_rect(c, cx - 54 + 12 * s, y + hh - 174 + 10 * s, 108 - 24 * s, 4, M12Color{76, 60, 42});
        }
    } else {
        draw_shrine_emblem(c, x, y, w, hh, accent);
    }
}

namespace {

void draw_settings_card(const M12Canvas &c, const M12StartupMenu *menu, int32_t x, int32_t y, int32_t w,
                        int32_t h) {
    m12_draw_rgb_scaled(c, g_m12ReadmeLogoRgb, M12_LOGO_SIZE, M12_LOGO_SIZE, x + w - 148, y + 64, 112, 112);
    const M12TextStyleRGBA text = m12_ui_style(1, 1, M12_LAVENDER);
    // Beside the logo, then below it. A translation too long for the card
    // draws its group of lines one size smaller, all alike.
    const char *const beside[3] = {gk_l10n_get(1), M12_StartupMenu_Translate(menu, "DISPLAY  CONTROLS  AUDIO"),
                                   gk_l10n_get(24)};
    // The project's own credits: the people behind it, not named one by one.
    const char *const below[3] = {M12_StartupMenu_Translate(menu, "CODE BY THE GLIMMERAK CONTRIBUTORS"),
                                  M12_StartupMenu_Translate(menu, "ART DRAWN BY OUR OWN GENERATORS"),
                                  M12_StartupMenu_Translate(menu, "TEXTS BY OUR VOLUNTEER TRANSLATORS")};
    // One style serves the whole group. A scale lowered for one line carries over to the next, so
    // the line needing most room decides for all three. Shrinking stops at scale 1; draw_text_fit
    // then gets the same room for whatever is still too wide.
    auto group_style = [&](const char *const (&lines)[3], int32_t room) {
        M12TextStyleRGBA style = text;
        for (const char *line : lines) {
            while (style.scale > 1 && m12_text_width(line, style) > room) --style.scale;
        }
        return style;
    };
    const M12TextStyleRGBA beside_style = group_style(beside, w - 160), below_style = group_style(below, w - 32);
    for (int32_t i = 0; i < 3; ++i) {
        draw_text_fit(c, x + 16, y + 66 + 30 * i, beside[i], beside_style, w - 160);
        draw_text_fit(c, x + 16, y + 184 + 28 * i, below[i], below_style, w - 32);
    }

    // Without an explicit choice the automatic setting is shown, not the language index held in
    // the menu.
    const int32_t language = menu->language_explicit ? menu->language_index : M12_LAUNCHER_LANGUAGE_AUTO;
    const char *code = M12_StartupMenu_GetLanguageCode(language);
    // The code is used for the flag, the label and the width measured below, so it must not stay
    // null.
    if (!code) code = "EN";
    draw_language_flag(c, x + 16, y + h - 94, 38, 26, code);
    static const char *const grf[4] = {"V1", "V2.0", "V2.1", "V2.2"};
    // Clamped because it indexes the four labels: -1 reads as 0 and 7 as 3.
    const int32_t mode = menu->presentation_mode < 0 ? 0 : (menu->presentation_mode > 3 ? 3 : menu->presentation_mode);
    const M12TextStyleRGBA gold = m12_ui_style(1, 1, M12_GOLD);
    draw_text(c, x + 64, y + h - 90, code, gold);
    // A four-letter code ("AUTO") is wider than the room the two-letter
    // ones leave: the presentation mode goes after it, not over it.
    const int32_t after_code = x + 64 + m12_text_width(code, gold) + 12;
    // x + 86 is the leftmost place for the mode. A code 10 pixels wide ends up exactly there (64 +
    // 10 + 12); one 40 wide pushes the mode to x + 116.
    draw_text(c, after_code > x + 86 ? after_code : x + 86, y + h - 92, grf[mode], gold);
    draw_text_fit(c, x + 16, y + h - 32, M12_StartupMenu_Translate(menu, "OPEN GLIMMERAK SETTINGS AND CREDITS"),
                  m12_ui_style(0, 0, M12_DIM_VIOLET), w - 32);
}

void draw_museum_card(const M12Canvas &c, const M12StartupMenu *menu, int32_t x, int32_t y, int32_t h) {
    const M12TextStyleRGBA text = m12_ui_style(1, 1, M12_LAVENDER);
    draw_text(c, x + 16, y + 72, M12_StartupMenu_Translate(menu, "TARKANETH"), text);
    draw_text(c, x + 16, y + 108, M12_StartupMenu_Translate(menu, "REKZAAL"), text);
    draw_text(c, x + 16, y + 144, M12_StartupMenu_Translate(menu, "TARKANETH II"), text);
    draw_text(c, x + 16, y + 180, M12_StartupMenu_Translate(menu, "CREDITS AND ARCHIVE"), text);
    draw_text(c, x + 16, y + 222, M12_StartupMenu_Translate(menu, "5 SECTIONS"), m12_ui_style(1, 1, M12_GOLD));
    draw_text(c, x + 16, y + h - 32, M12_StartupMenu_Translate(menu, "PRESS ENTER TO OPEN THE LORE MUSEUM"),
              m12_ui_style(0, 0, M12_DIM_VIOLET));
}

void draw_title_card(const M12Canvas &c, const M12StartupMenu *menu, int32_t index, const M12LauncherEntry &e,
                     int32_t x, int32_t y, int32_t w, int32_t h, bool supported) {
    const char *game_id = e.game_id;
    const M12AssetVersionStatus *version = card_version(menu, game_id);

    M12LaunchGate gate;
    // The gate counts only when the call returns 1 and the result is marked valid. Otherwise
    // readiness is asked for on its own, and the pill falls back on the asset scan.
    const bool answered = M12_StartupMenu_GetLaunchGate(menu, index, &gate) == 1 && gate.valid;
    M12BootReadiness readiness;
    if (answered) {
        readiness = gate.readiness;
    } else {
        M12_StartupMenu_GetBootReadiness(menu, index, &readiness);
    }
    Pill pill{k_amber, "NOT SCANNED"};
    const char *gate_text = gate.status && *gate.status ? gate.status : readiness.status;
    if (answered && gate.may_launch) {
        pill = {k_green, gate_text};
    } else if (answered) {
        // A refusal is red when backend, presentation and edition are all in order, so the cause
        // lies elsewhere; if one of the three is missing it is amber.
        const bool ready = gate.renderer_backend_available && gate.presentation_launchable && gate.edition_ready;
        pill = {ready ? k_red : k_amber, gate_text};
    } else if (supported) {
        // No gate answer, so the scan decides. Available with a matched version is green; a
        // version that is unmatched, or whose entry is unavailable, is "DATA MISSING"; no version
        // at all is "NOT SCANNED", even if the entry is available.
        if (e.available && version) {
            pill = version->matched ? Pill{k_green, M12_StartupMenu_GetEntryLaunchStatusLabel(menu, index)}
                                    : Pill{k_red, "DATA MISSING"};
        } else {
            pill = version ? Pill{k_red, "DATA MISSING"} : Pill{k_amber, "NOT SCANNED"};
        }
    } else {
        pill = {k_grey, M12_StartupMenu_GetGameOptionsSlot(game_id) == 3 ? "PLANNED" : "UNSUPPORTED"};
    }
    fill_rounded_rect(c, x + 16, y + 56, 180, 22, 6, scaled(pill.color, 90));
    stroke_rounded_rect(c, x + 16, y + 56, 180, 22, 6, pill.color);
    draw_text_centered(c, x + 16 + 90, y + 64, M12_StartupMenu_Translate(menu, pill.text),
                       m12_ui_style(0, 0, pill.color));

    if (readiness.valid && readiness.steps_total > 0) {
        const char *stage;
        // A refused launch shows the gate's reason in place of the boot stage.
        if (answered && !gate.may_launch) {
            stage = gate.detail;
        } else if (answered) {
            stage = readiness.stage_detail;
        } else {
            stage = readiness.stage_detail && *readiness.stage_detail ? readiness.stage_detail
                                                                      : readiness.stage_label;
        }
        // The counts need a word after them, so a null or empty stage becomes "BOOT", as in "3/8
        // BOOT".
        if (!stage || !*stage) stage = "BOOT";
        char steps[160];
        M12_StartupMenu_FormatTranslated(menu, steps, sizeof steps, "%d/%d %s", (int)readiness.steps_done,
                                         (int)readiness.steps_total, M12_StartupMenu_Translate(menu, stage));
        // Within the card, beside the pill.
        draw_text_fit(c, x + 210, y + 64, steps, m12_ui_style(0, 0, M12_DIM_VIOLET), w - 226);
    }

    // The art area keeps its size on a short card.
    const int32_t hh = h > 330 ? h : 330;
    M12Color top, bottom, accent;
    slot_colors(game_id, &top, &bottom, &accent);
    M12Color outline = accent, rule = M12_PALE_GOLD, ink{10, 9, 12};
    // Done before anything in the panel is drawn, so the gradient and the emblem both pick up the
    // muted colours.
    if (!supported) {
        top = greyed(top);
        bottom = greyed(bottom);
        accent = greyed(accent);
        outline = {118, 118, 126};
        rule = {116, 116, 116};
        ink = {42, 42, 48};
    }
    fill_rounded_rect(c, x + 22, y + 84, w - 44, hh - 150, 10, M12Color{8, 8, 14});
    // Inset by 4 on each side, which leaves the dark plate showing as a rim; the outline comes
    // last so that neither layer covers it.
    fill_vgradient(c, x + 26, y + 88, w - 52, hh - 158, top, bottom);
    stroke_rounded_rect(c, x + 22, y + 84, w - 44, hh - 150, 10, outline);
    if (w > 68) {
        for (int32_t row = y + 96; row <= y + 98; ++row) fill_rect(c, x + 34, row, w - 68, 1, rule);
    }

    if (const M12GeneratedCardArt *art = M12_GeneratedCardArt_Find(game_id)) {
        draw_generated_card_art(c, art, x + 30, y + 96, w - 60, hh - 170, supported ? 0 : 1);
    } else {
        const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
        const char *caption = "SOURCE ART";
        switch (slot) {
        case 0: caption = "BOX ART"; break;
        case 1: caption = "RQZ BOX ART"; break;
        case 2: caption = "TK2 BOX ART"; break;
        default: break;
        }
        // Every title has its picture: only an entry of another id comes
        // here, and it shows its emblem.
        m12_draw_title_emblem(c, game_id, x, y, w, hh, accent, bottom, ink);
        draw_text_centered(c, x + w / 2, y + hh - 94, M12_StartupMenu_Translate(menu, caption),
                           m12_ui_style(1, 1, supported ? M12_IVORY : M12Color{176, 176, 180}));
    }

    if (!supported) {
        // Last column and row of the panel, less 5, to match the 5 pixel inset at which the loops
        // start.
        const int32_t right = x + 22 + (w - 44) - 1 - 5, bottom_row = y + 84 + (hh - 150) - 1 - 5;
        for (int32_t py = y + 89; py <= bottom_row; py += 8) {
            for (int32_t px = x + 27; px <= right; px += 8) {
                // The pixels are written directly here, so the clipping has to be done by hand.
                if (px < 0 || py < 0 || px >= c.width || py >= c.height) continue;
                uint8_t *p = c.pixels + ((size_t)py * (size_t)c.width + (size_t)px) * 4;
                // Mixes 9 parts of the picture with 8 parts of light grey on one pixel in each 8
                // by 8 cell: 0 becomes 80 and 255 becomes 215. This must follow the artwork, since
                // it reads back what was drawn, and come before the label, which covers it.
                p[0] = (uint8_t)((9 * p[0] + 8 * 170) / 17);
                p[1] = (uint8_t)((9 * p[1] + 8 * 170) / 17);
                p[2] = (uint8_t)((9 * p[2] + 8 * 176) / 17);
            }
        }
        const int32_t mid = y + 84 + (hh - 150) / 2;
        // Half the label's width, capped at 8, so that corners on a narrow card don't overlap: w =
        // 90 gives 5.
        const int32_t radius = (w - 80) / 2 < 8 ? (w - 80) / 2 : 8;
        fill_rounded_rect(c, x + 40, mid - 18, w - 80, 36, radius, M12Color{42, 42, 48});
        stroke_rounded_rect(c, x + 40, mid - 18, w - 80, 36, radius, M12Color{180, 180, 188});
        draw_text_centered(c, x + w / 2, mid - 6, M12_StartupMenu_Translate(menu, "COMING SOON"),
                           m12_ui_style(1, 1, M12Color{220, 220, 224}));
    }
}

}  // namespace

// Returns a pointer into the static table, so there is nothing to free. Null, for a null or
// unlisted id, sends draw_title_card to the emblem.
const M12GeneratedCardArt *M12_GeneratedCardArt_Find(const char *game_id) {
    // Title E plays, so its card shows its picture as the others do: a
    // caption calling its capture locked would tell the player it cannot be
    // started when it can.
    if (!game_id) return nullptr;
    for (const M12GeneratedCardArt &art : g_generatedCardArt) {
        if (same(art.game_id, game_id)) return &art;
    }
    return nullptr;
}

void draw_generated_card_art(const M12Canvas &c, const M12GeneratedCardArt *art, int32_t x, int32_t y,
                             int32_t box_width, int32_t box_height, int grey) {
    if (!art || !art->rgb || !c.pixels) return;
    const int64_t pw = art->width, ph = art->height;
    if (pw <= 0 || ph <= 0 || box_width <= 0 || box_height <= 0) return;
    // The height the picture would have at full box width. If that is too tall, the box height
    // rules and the width is derived instead. A 200 by 100 picture in a 300 by 100 box gives g =
    // 150, so it is drawn 200 by 100 with 50 pixels free on either side.
    const int64_t g = box_width * ph / pw;
    const int32_t dh = (int32_t)(box_height < g ? box_height : g);
    // A very flat picture can round down to nothing: 1000 by 50 in a box 10 wide gives 0 rows.
    // Leaving here also keeps dh from being a zero divisor below, as the test on dw does for the
    // columns.
    if (dh <= 0) return;
    const int32_t dw = box_height < g ? (int32_t)(box_height * pw / ph) : box_width;
    if (dw <= 0) return;
    const int32_t top = y + (box_height - dh) / 2, left = x + (box_width - dw) / 2;
    // The source column of each drawn column, worked out once per call.
    int32_t columns[2048];
    // A picture drawn wider than the table skips it and works out each column in the slower loop
    // below.
    const bool mapped = dw <= 2048;
    for (int32_t j = 0; mapped && j < dw; ++j) columns[j] = (int32_t)(j * pw / dw);
    // Columns wholly inside the picture: each pixel one word, no checks.
    const bool whole_rows = mapped && left >= 0 && (int64_t)left + dw <= c.width;
    for (int32_t i = 0; i < dh; ++i) {
        const int32_t py = top + i;
        if (py < 0 || py >= c.height) continue;
        // Nearest row by whole division: i stays below dh, so the result stays below ph. The
        // 64-bit ph keeps the product from overflowing.
        const uint8_t *row = art->rgb + (size_t)(i * ph / dh) * (size_t)pw * 3;
        if (whole_rows) {
            uint8_t *out = c.pixels + ((size_t)py * (size_t)c.width + (size_t)left) * 4;
            for (int32_t j = 0; j < dw; ++j) {
                const uint8_t *s = row + (size_t)columns[j] * 3;
                const uint8_t px[4] = {s[0], s[1], s[2], 255};
                std::memcpy(out + (size_t)j * 4, px, 4);
            }
            if (grey) {
                // Runs after the copy because grey_pixel works on the canvas bytes in place.
                for (int32_t j = 0; j < dw; ++j) grey_pixel(out + (size_t)j * 4);
            }
            continue;
        }
        for (int32_t j = 0; j < dw; ++j) {
            const int32_t px = left + j;
            if (px < 0 || px >= c.width) continue;
            const uint8_t *s = row + (size_t)(mapped ? columns[j] : (int32_t)(j * pw / dw)) * 3;
            uint8_t *p = c.pixels + ((size_t)py * (size_t)c.width + (size_t)px) * 4;
            p[0] = s[0];
            p[1] = s[1];
            p[2] = s[2];
            p[3] = 255;
            if (grey) grey_pixel(p);
        }
    }
}

// Stretches to exactly the given size without keeping proportions, unlike draw_generated_card_art.
// The products here are 32-bit, so drawn size times source size must fit an int32_t along each
// axis.
void m12_draw_rgb_scaled(const M12Canvas &c, const uint8_t *rgb, int32_t source_width, int32_t source_height,
                         int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!rgb || !c.pixels || width <= 0 || height <= 0) return;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t py = y + i;
        if (py < 0 || py >= c.height) continue;
        const uint8_t *row = rgb + (size_t)(i * source_height / height) * (size_t)source_width * 3;
        for (int32_t j = 0; j < width; ++j) {
            const int32_t px = x + j;
            if (px < 0 || px >= c.width) continue;
            const uint8_t *s = row + (size_t)(j * source_width / width) * 3;
            uint8_t *p = c.pixels + ((size_t)py * (size_t)c.width + (size_t)px) * 4;
            p[0] = s[0];
            p[1] = s[1];
            p[2] = s[2];
            p[3] = 255;
        }
    }
}

void draw_card(const M12Canvas &c, const M12StartupMenu *menu, int32_t entry, int32_t x, int32_t y, int32_t w,
               int32_t h, int selected) {
    const M12LauncherEntry *e = M12_StartupMenu_GetEntry(menu, entry);
    if (!e || !c.pixels) return;
    M12Color glow = M12_GOLD, band_top{70, 40, 24}, band_bottom{42, 26, 16};
    if (e->kind == M12_ENTRY_SETTINGS) {
        glow = {160, 180, 240}, band_top = {40, 50, 110}, band_bottom = {24, 32, 78};
    } else if (e->kind == M12_ENTRY_MUSEUM) {
        glow = {230, 190, 110}, band_top = {78, 58, 28}, band_bottom = {44, 32, 18};
    }
    if (selected) {
        const int32_t p = (int32_t)(menu->animation_counter % 60u);
        // A triangle wave over 60 counts: it climbs from 0 to 30 and falls back, so count 45 gives
        // 15.
        const int32_t t = p <= 30 ? p : 60 - p;
        // Ring k lies k pixels outside the card and weakens outwards: t + 101 at k = 1, t + 20 at
        // k = 10.
        for (int32_t k = 1; k <= 10; ++k) m12_blend_ring(c, x - k, y - k, w + 2 * k, h + 2 * k, glow, t + 110 - 9 * k);
    }
    fill_vgradient(c, x, y, w, h, k_card_top, k_card_bottom);
    stroke_rounded_rect(c, x, y, w, h, 12, selected ? glow : M12_BORDER_VIOLET);
    fill_vgradient(c, x + 2, y + 2, w - 4, 46, band_top, band_bottom);

    const bool title = e->kind != M12_ENTRY_SETTINGS && e->kind != M12_ENTRY_MUSEUM;
    // Every title the program knows counts as supported.
    const bool supported = m12_game_index_from_id(e->game_id) >= 0;
    const char *name = e->kind == M12_ENTRY_SETTINGS ? "GLIMMERAK" : M12_StartupMenu_Translate(menu, e->label);
    const M12Color name_color = title && !supported ? M12Color{174, 174, 182} : M12_IVORY;
    M12TextStyleRGBA style = m12_ui_style(2, 2, name_color);
    // The width left after 16 pixels on each side decides between the two heading styles.
    if (m12_text_width(name, style) > w - 32) style = m12_ui_style(1, 1, name_color);
    draw_text(c, x + 16, y + 12, name, style);

    if (e->kind == M12_ENTRY_SETTINGS) {
        draw_settings_card(c, menu, x, y, w, h);
    } else if (e->kind == M12_ENTRY_MUSEUM) {
        draw_museum_card(c, menu, x, y, h);
    } else {
        draw_title_card(c, menu, entry, *e, x, y, w, h, supported);
    }
}

// ------------------------------------------------------------ platform atlas

void m12_load_platform_atlas_file(const char *path) {
    // The first success wins: once the flag is set, later paths return here, which lets
    // m12_load_platform_atlas simply run through its list.
    if (!path || !*path || g_m12PlatformAtlasLoaded) return;
    FILE *f = std::fopen(path, "rb");
    if (!f) return;
    // Four fields apart by white space; a comment line fails the numbers.
    char magic[3] = {};
    int width = 0, height = 0, maximum = 0;
    // The order matters: the fields are compared only after all four were read, and fgetc then
    // takes the single white-space byte that ends a P6 header. Left unread, that byte would shift
    // every colour by one.
    bool ok = std::fscanf(f, "%2s %d %d %d", magic, &width, &height, &maximum) == 4 &&
              std::strcmp(magic, "P6") == 0 && width == M12_PLATFORM_ATLAS_WIDTH &&
              height == M12_PLATFORM_ATLAS_HEIGHT && maximum == 255 && std::fgetc(f) != EOF;
    // Read into a side buffer first, so a truncated file cannot leave the atlas half overwritten.
    // Being static, it stays off the stack but is shared by all calls, so two loads must not run
    // at once.
    static uint8_t pixels[sizeof g_m12PlatformAtlasRgb];
    ok = ok && std::fread(pixels, 1, sizeof pixels, f) == sizeof pixels;
    std::fclose(f);
    if (!ok) return;
    std::memcpy(g_m12PlatformAtlasRgb, pixels, sizeof pixels);
    g_m12PlatformAtlasLoaded = 1;
}

// Tries the places in order, once. The relative ones depend on the current working directory.
void m12_load_platform_atlas(void) {
    if (s_atlas_places_tried) return;
    s_atlas_places_tried = true;
    static const char *const k_places[4] = {"assets/cards/platforms/platforms.ppm", "glimmerak-platform-cards.ppm",
                                            "../Resources/glimmerak-platform-cards.ppm",
                                            "/usr/share/glimmerak/glimmerak-platform-cards.ppm"};
    for (const char *place : k_places) m12_load_platform_atlas_file(place);
}

// Both flags have to go: either one left set would stop the next load early. The old pixels stay
// in the buffer but are not drawn.
void m12_reset_platform_atlas(void) {
    g_m12PlatformAtlasLoaded = 0;
    s_atlas_places_tried = false;
}

void m12_draw_platform_picture(const M12Canvas &c, int32_t architecture, int32_t x, int32_t y, int verified) {
    if (!g_m12PlatformAtlasLoaded || !c.pixels) return;
    int32_t tx, ty;
    // Picks the tile's top left corner in a grid three across and two down; an unlisted
    // architecture draws nothing.
    switch (architecture) {
    case M12_ARCH_FM_TOWNS: tx = 0, ty = 0; break;
    case M12_ARCH_PC: tx = 128, ty = 0; break;
    case M12_ARCH_ATARI_ST: tx = 256, ty = 0; break;
    case M12_ARCH_AMIGA: tx = 0, ty = 128; break;
    case M12_ARCH_SATURN: tx = 128, ty = 128; break;
    case M12_ARCH_PC_ENGINE: tx = 256, ty = 128; break;
    default: return;
    }
    for (int32_t i = 0; i < 136; ++i) {
        const int32_t py = y + i;
        if (py < 0 || py >= c.height) continue;
        // Maps the 136 drawn rows onto one tile. The last, i = 135, still falls short of the
        // tile's side, so no row comes from the neighbour below; a side of 128 would give 127.
        const int32_t sy = ty + i * M12_PLATFORM_TILE / 136;
        for (int32_t j = 0; j < 136; ++j) {
            const int32_t px = x + j;
            if (px < 0 || px >= c.width) continue;
            const uint8_t *s = g_m12PlatformAtlasRgb + ((size_t)sy * M12_PLATFORM_ATLAS_WIDTH +
                                                         (size_t)(tx + j * M12_PLATFORM_TILE / 136)) * 3;
            // The atlas's black ground is see-through.
            if (s[0] <= 21 && s[1] <= 21 && s[2] <= 21) continue;
            uint8_t *p = c.pixels + ((size_t)py * (size_t)c.width + (size_t)px) * 4;
            p[0] = s[0];
            p[1] = s[1];
            p[2] = s[2];
            p[3] = 255;
            if (!verified) grey_pixel(p);
        }
    }
}
