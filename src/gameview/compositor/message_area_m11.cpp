#include "gameview/compositor/message_area_m11.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/video/builtin_font_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/rqz/rqz_messages_m11.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "platform/platform_core.h"
#include "shared/video/render_m11.h"
#include "tk1/rules/tk1_message_log.h"

namespace {

bool fb_ok(const uint8_t *fb, int32_t width, int32_t height) { return fb && width > 0 && height > 0; }

bool is_tk1(const M11GameView *view) {
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

bool chrome_off() {
    const char *v = PLAT_getenv("GLIMMERAK_V1_CHROME");
    return v && std::strcmp(v, "0") == 0;
}

bool slice_on() {
    const char *v = PLAT_getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    return v && v[0] && std::strcmp(v, "0") != 0;
}

bool fmtowns_japanese(const M11GameView *view) {
    return view->fmtowns_edition && view->fmtowns_receipt.valid && view->fmtowns_receipt.native_kind == 2;
}

// The longest prefix of at most 79 bytes whose width fits `span`. The
// event log is cut, never wrapped: the area has no room for a second line.
size_t fitting_prefix(const char *text, const M11TextStyle &style, int32_t span, char *out, size_t size) {
    size_t n = std::strlen(text);
    if (n > M11_MESSAGE_LOG_TEXT_SIZE - 1) n = M11_MESSAGE_LOG_TEXT_SIZE - 1;
    if (n > size - 1) n = size - 1;
    while (true) {
        std::memcpy(out, text, n);
        out[n] = '\0';
        if (n == 0 || m11_text_width_for_centering(out, &style) <= span) return n;
        --n;
    }
}

void draw_log_lines(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, const Tk1V1Rect &zone) {
    const M11MessageLog &log = view->message_log;
    int32_t count = log.count;
    if (count < 0) count = 0;
    if (count > M11_MESSAGE_LOG_ENTRIES) count = M11_MESSAGE_LOG_ENTRIES;
    // Newest first: the plan puts the first text it keeps on the bottom line.
    const char *texts[M11_MESSAGE_LOG_ENTRIES] = {};
    int32_t colours[M11_MESSAGE_LOG_ENTRIES] = {};
    char copies[M11_MESSAGE_LOG_ENTRIES][M11_MESSAGE_LOG_TEXT_SIZE];
    const int32_t head = ((log.head % M11_MESSAGE_LOG_ENTRIES) + M11_MESSAGE_LOG_ENTRIES) % M11_MESSAGE_LOG_ENTRIES;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t at = ((head - 1 - i) % M11_MESSAGE_LOG_ENTRIES + M11_MESSAGE_LOG_ENTRIES) % M11_MESSAGE_LOG_ENTRIES;
        // The entry may lack its terminator; the copy never reads past it.
        std::memcpy(copies[i], log.entries[at].text, M11_MESSAGE_LOG_TEXT_SIZE - 1);
        copies[i][M11_MESSAGE_LOG_TEXT_SIZE - 1] = '\0';
        texts[i] = copies[i];
        colours[i] = log.entries[at].colour;
    }
    Tk1V1LogRenderPlan plan{};
    if (!TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(texts, colours, count, &plan)) return;

    const int32_t saved_override = g_m11_font_scale_override;
    g_m11_font_scale_override = 0;
    for (int32_t line = 0; line < TK1_LOG_PLAN_ENTRIES; ++line) {
        const Tk1V1LogRenderEntry &e = plan.entries[line];
        if (!e.text || !e.text[0]) continue;
        const M11TextStyle style{1, 1, (uint8_t)e.colour, 0, 0, 0};
        char cut[M11_MESSAGE_LOG_TEXT_SIZE];
        if (fitting_prefix(e.text, style, zone.width, cut, sizeof cut) == 0) continue;
        m11_draw_text(fb, width, height, zone.x, zone.y + M11_MESSAGE_AREA_ROW_HEIGHT * line, cut, &style);
    }
    g_m11_font_scale_override = saved_override;
}

bool drawable_line(const char *text, int32_t box_width) {
    const int32_t glyphs = m11_count_visible_glyphs_utf8(text);
    return glyphs >= 1 && 6 * (int64_t)glyphs <= box_width;
}

void draw_message_row(const M11Font *font, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                      const char *text, uint8_t colour);

bool draw_rqz_line(const M11Font *font, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                   const char (&line)[M11_RQZ_MESSAGE_LINE_SIZE], int32_t box_width) {
    char copy[M11_RQZ_MESSAGE_LINE_SIZE];
    std::memcpy(copy, line, sizeof copy);
    copy[sizeof copy - 1] = '\0';
    if (!copy[0]) return false;
    const char *shown = gk_po_gettext_in_domain("rqz", copy);
    if (!shown || !drawable_line(shown, box_width)) return false;
    // In the cells the fit was measured in: the font's own advance is 8.
    draw_message_row(font, fb, width, height, x, y, shown, 15);
    return true;
}

// A title A message row in the title's 6-pixel cells: the row model wraps
// its words at column 53 of the 320-pixel area counting those cells, so a
// wider advance would push a full row past the right edge. Each character
// is drawn as the UTF-8 presentation draws it (letters outside ASCII from
// the built-in glyphs), one cell apart.
void draw_message_row(const M11Font *font, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                      const char *text, uint8_t colour) {
    int64_t pen = x;
    const char *p = text;
    while (*p && pen < width) {
        size_t n = 1;
        while (p[n] && ((uint8_t)p[n] & 0xC0) == 0x80 && n < 4) ++n;
        if ((uint8_t)p[0] < 0x80) n = 1;
        char one[5] = {};
        std::memcpy(one, p, n);
        m11_draw_original_font_utf8_presentation(font, fb, width, height, (int32_t)pen, y, one, colour);
        pen += 6;
        p += n;
    }
}

}  // namespace

Tk1V1Rect m11_v1_message_area_zone(const M11GameView *view) {
    if (view && is_tk1(view) && fmtowns_japanese(view)) return {0, 167, 224, 33};
    return tk1_v1_message_area_rect_pc34();
}

Tk1V1Rect m11_tk2_status_line_zone() { return {0, 167, 224, M11_MESSAGE_AREA_ROW_HEIGHT}; }

void m11_draw_v1_message_area(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height) || view->debug_hud) return;
    if (view->kind == M11_GAME_KIND_RQZ) {
        m11_clear_rqz_v1_message_area_source_owned(view, framebuffer, width, height);
        return;
    }
    const bool tk1 = is_tk1(view);
    if (!tk1 && (slice_on() || view->presentation_mode != 0 || chrome_off())) return;

    const Tk1V1Rect zone = m11_v1_message_area_zone(view);
    m11_fill_rect(framebuffer, width, height, zone.x, zone.y, zone.width, zone.height, 0);

    if (!tk1) {
        draw_log_lines(view, framebuffer, width, height, zone);
        return;
    }
    // The title drew its message rows only in its own font.
    if (!m11_tk1_pc34_hud_font_is_source_bound(view)) return;
    for (int32_t row = 0; row < M11_MESSAGE_AREA_ROWS; ++row) {
        const Tk1V1TextRow &r = view->text_area.rows[row];
        char text[TK1_TEXT_ROW_BYTES];
        std::memcpy(text, r.text, sizeof text);
        text[sizeof text - 1] = '\0';
        if (!text[0]) continue;
        draw_message_row(&view->font, framebuffer, width, height, zone.x, zone.y + M11_MESSAGE_AREA_ROW_HEIGHT * row,
                         text, (uint8_t)r.colour);
    }
}

namespace {

// The Macintosh edition's statuses keep the program's own labels for the
// receipts; the line the player reads says the same in the player's words.
struct Tk2StatusWords {
    const char *message, *words;
};
const Tk2StatusWords k_tk2_mac_status_words[] = {
    {"FROZEN", "GAME FROZEN - BACKTICK THAWS IT"},
    {"ACTIVE", "THE GAME GOES ON"},
    {"WALL BUTTON ACTIVATED", "THE WALL BUTTON IS PRESSED"},
    {"WALL BUTTON UNAVAILABLE", "NO WALL BUTTON THERE"},
    {"SOURCE ITEM MOVED", "OBJECT MOVED"},
    {"ORIGINAL SAVE LOADED", "SAVED GAME LOADED"},
    {"ORIGINAL SAVE NOT LOADED", "SAVED GAME NOT LOADED"},
    {"NO COMPLETE ORIGINAL SAVE", "NO SAVED GAME TO OPEN"},
};

}  // namespace

void m11_tk2_status_line_text(const char *title, const char *message, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!message || !message[0]) return;
    if (title && std::strcmp(title, "TK2 MAC") == 0) {
        for (const Tk2StatusWords &w : k_tk2_mac_status_words) {
            if (std::strcmp(message, w.message) == 0) {
                std::snprintf(out, size, "%s", w.words);
                return;
            }
        }
        title = "";
    }
    if (title && title[0]) {
        std::snprintf(out, size, "%s - %s", title, message);
    } else {
        std::snprintf(out, size, "%s", message);
    }
}

void m11_draw_tk2_status_line(const M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height) || view->kind != M11_GAME_KIND_TK2) return;
    // A line says its piece for a while, then the space is the game's again.
    if (!m11_tk2_status_line_shown(view)) return;
    // A status without a message is a cleared one ("NONE"): nothing to say.
    char message[sizeof view->status_message];
    std::memcpy(message, view->status_message, sizeof message);
    message[sizeof message - 1] = '\0';
    if (!message[0]) return;
    char title[sizeof view->status_title];
    std::memcpy(title, view->status_title, sizeof title);
    title[sizeof title - 1] = '\0';
    char line[sizeof title + sizeof message + 3];
    m11_tk2_status_line_text(title, message, line, sizeof line);
    const Tk1V1Rect zone = m11_tk2_status_line_zone();
    // In the brightest colour of the game's palette: a fixed index is what
    // the running edition's palette makes of it (dark blue on black for
    // the DOS editions).
    uint8_t ink = (uint8_t)M11_LOG_COLOUR_STATUS;
    uint8_t palette[768];
    if (M11_Render_CopyIndexedPaletteRgb6(palette)) {
        int32_t best = -1;
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t sum = palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2];
            if (sum > best) best = sum, ink = (uint8_t)i;
        }
    }
    const M11TextStyle style{1, 1, ink, 0, 0, 0};
    char cut[M11_MESSAGE_LOG_TEXT_SIZE];
    const int32_t saved_override = g_m11_font_scale_override;
    g_m11_font_scale_override = 0;
    if (fitting_prefix(line, style, zone.width, cut, sizeof cut) > 0)
        m11_draw_text(framebuffer, width, height, zone.x, zone.y, cut, &style);
    g_m11_font_scale_override = saved_override;
}

namespace {

// The answer the status band shows now, or false when it shows none.
bool status_answer_text(const M11GameView *view, char *text, size_t size) {
    if (!view || size < 1) return false;
    text[0] = '\0';
    if (view->status_answer_ms != 0) {
        std::snprintf(text, size, "%.*s", (int)sizeof view->status_answer - 1, view->status_answer);
    } else if (view->kind == M11_GAME_KIND_ZORVA && (view->pause_reasons & M11_PAUSE_ZORVA)) {
        // The still picture of a game the player paused or froze says so
        // for as long as it stands still.
        std::snprintf(text, size, "%s - %s", gk_po_gettext_in_domain("zorva", "ZORVA"),
                      gk_po_gettext_in_domain("zorva", "PAUSED"));
    } else if (view->kind == M11_GAME_KIND_RQZ && view->rqz_frozen) {
        std::snprintf(text, size, "%s", gk_po_gettext_in_domain("rqz", "GAME FROZEN"));
    }
    return text[0] != '\0';
}

// An answer wider than the picture goes on a second line, broken at the
// last space that lets the first line fit: a cut line would lose its end
// ("... OR WITH --SAVE"). `second` is empty for an answer of one line.
void split_status_answer(const char *text, const M11TextStyle &style, int32_t span, char *first, char *second,
                         size_t size) {
    second[0] = '\0';
    fitting_prefix(text, style, span, first, size);
    const size_t whole = std::strlen(text), kept = std::strlen(first);
    if (kept >= whole) return;
    size_t cut = kept;
    while (cut > 0 && text[cut] != ' ') --cut;
    if (cut == 0) cut = kept;
    first[cut] = '\0';
    const char *rest = text + cut;
    while (*rest == ' ') ++rest;
    fitting_prefix(rest, style, span, second, size);
}

int32_t status_answer_lines(const M11GameView *view, int32_t width) {
    char text[M11_LAST_PUSHED_STATUS_SIZE], first[M11_MESSAGE_LOG_TEXT_SIZE], second[M11_MESSAGE_LOG_TEXT_SIZE];
    if (!status_answer_text(view, text, sizeof text)) return 1;
    const M11TextStyle style{1, 1, 15, 0, 0, 0};
    const int32_t saved_override = g_m11_font_scale_override;
    g_m11_font_scale_override = 0;
    split_status_answer(text, style, width - 4, first, second, sizeof first);
    g_m11_font_scale_override = saved_override;
    return second[0] ? 2 : 1;
}

}  // namespace

void m11_status_answer_rows(const M11GameView *view, int32_t height, int32_t *top, int32_t *end) {
    // Titles A and B keep their message area at the foot of the screen;
    // titles C (its start-up screens), D and E keep menus, controls and
    // HUD down there.
    const int32_t lines = status_answer_lines(view, M11_FRAMEBUFFER_WIDTH);
    const int32_t band = M11_MESSAGE_AREA_ROW_HEIGHT * lines + 3 + (lines - 1);
    const bool foot = view && (view->kind == M11_GAME_KIND_RQZ || view->kind == M11_GAME_KIND_RQZ_HINT_ORACLE ||
                               (view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE));
    *top = foot ? height - band : 0;
    *end = *top + band;
}

void m11_palette_extremes(uint8_t *brightest, uint8_t *darkest) {
    uint8_t palette[768];
    uint8_t ink = 15, paper = 0;
    if (M11_Render_CopyIndexedPaletteRgb6(palette)) {
        int32_t best = -1, worst = 1 << 30;
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t sum = palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2];
            if (sum > best) {
                best = sum;
                ink = (uint8_t)i;
            }
            if (sum < worst) {
                worst = sum;
                paper = (uint8_t)i;
            }
        }
    }
    if (brightest) *brightest = ink;
    if (darkest) *darkest = paper;
}

void m11_draw_foot_refusal(const char *text, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!text || !text[0] || !framebuffer || width < 320 || height < 200) return;
    uint8_t ink = 15, paper = 0;
    m11_palette_extremes(&ink, &paper);
    const M11TextStyle style = {1, 1, ink, 0, 0, 0};
    const int32_t w = (int32_t)m11_text_width_for_centering(text, &style);
    const int32_t x = w < width ? (width - w) / 2 : 0;
    m11_fill_rect(framebuffer, width, height, x - 2, 188, w + 4, 11, paper);
    m11_draw_text(framebuffer, width, height, x, 190, text, &style);
}

int m11_draw_party_facts(const M11PartyFacts *f, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!f || !framebuffer || width < 320 || height < 200) return 0;
    const M11TextStyle title = {1, 1, f->title_ink, 0, 0, 0}, plain = {1, 1, f->ink, 0, 0, 0};
    const auto line = [&](int32_t y, const char *text, const M11TextStyle &style) {
        if (f->paper >= 0) {
            const int64_t w = m11_text_width_for_centering(text, &style);
            m11_fill_rect(framebuffer, width, height, 4, y - 2, (int32_t)w + 4, 11, (uint8_t)f->paper);
        }
        m11_draw_text(framebuffer, width, height, 6, y, text, &style);
    };
    int32_t y = 126;
    if (f->title && f->title[0]) {
        line(y, f->title, title);
        y += 10;
    }
    const char *rest = f->message ? f->message : "";
    for (int n_line = 0; *rest && n_line < 3; ++n_line, y += 10) {
        size_t n = std::strlen(rest);
        if (n > 29) {
            n = 29;
            while (n > 0 && rest[n] != ' ') --n;
            if (n == 0) n = 29;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.*s", (int)n, rest);
        line(y, text, plain);
        rest += n;
        while (*rest == ' ') ++rest;
    }
    for (const char *extra : f->extra) {
        if (!extra || !extra[0] || y > 168) continue;
        line(y, extra, plain);
        y += 10;
    }
    static const char *const k_facing[4] = {"NORTH", "EAST", "SOUTH", "WEST"};
    char text[48];
    // The built-in font has no comma.
    std::snprintf(text, sizeof text, "SQUARE X %d Y %d", (int)f->x, (int)f->y);
    line(178, text, plain);
    std::snprintf(text, sizeof text, "FACING %s", f->facing >= 0 && f->facing < 4 ? k_facing[f->facing] : "?");
    line(188, text, plain);
    return 1;
}

void m11_draw_status_answer(const M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return;
    char text[M11_LAST_PUSHED_STATUS_SIZE];
    if (!status_answer_text(view, text, sizeof text)) return;
    // The colours are the running title's own: whichever of its palette is
    // brightest and darkest, so the line reads on any title's picture.
    uint8_t ink = 15, paper = 0;
    m11_palette_extremes(&ink, &paper);
    int32_t top = 0, end = 0;
    m11_status_answer_rows(view, height, &top, &end);
    const int32_t band = end - top;
    const M11TextStyle style{1, 1, ink, 0, 0, 0};
    char first[M11_MESSAGE_LOG_TEXT_SIZE], second[M11_MESSAGE_LOG_TEXT_SIZE];
    const int32_t saved_override = g_m11_font_scale_override;
    g_m11_font_scale_override = 0;
    split_status_answer(text, style, width - 4, first, second, sizeof first);
    if (first[0]) {
        m11_fill_rect(framebuffer, width, height, 0, top, width, band, paper);
        int32_t y = top + 2;
        for (const char *line : {first, second}) {
            if (!line[0]) continue;
            const int64_t w = m11_text_width_for_centering(line, &style);
            m11_draw_text(framebuffer, width, height, (int32_t)((width - w) / 2), y, line, &style);
            y += M11_MESSAGE_AREA_ROW_HEIGHT + 1;
        }
    }
    g_m11_font_scale_override = saved_override;
}

int m11_rqz_v1_message_source(const M11GameView *view, M11RqzV1MessageSource *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || !view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return 0;
    const RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    const M11RqzMessages &m = view->rqz.messages;
    out->boot_profile = 1;
    out->runtime_tick = rt.game_tick;
    // A block stamped after the clock (a save loaded from before it) is
    // stale.
    out->block_shown = m.shown && rt.game_tick >= m.start_tick ? 1 : 0;
    out->block_start_tick = m.start_tick;
    static_assert(sizeof out->block_lines == sizeof m.lines);
    std::memcpy(out->block_lines, m.lines, sizeof out->block_lines);
    out->message_active = rqz_v1_runtime_text_message_active_pc34(&rt);
    if (out->message_active) {
        std::memcpy(out->current_text, rt.text_message, sizeof out->current_text - 1);
        out->current_text[sizeof out->current_text - 1] = '\0';
    }
    return 1;
}

int32_t m11_draw_rqz_v1_message_lines(const M11RqzV1MessageSource *source, const M11Font *font,
                                      uint8_t *framebuffer, int32_t width, int32_t height, Tk1V1Rect box) {
    if (!source || !source->boot_profile || !M11_Font_IsLoaded(font) || !fb_ok(framebuffer, width, height))
        return 0;
    int32_t drawn = 0;
    if (source->block_shown &&
        source->runtime_tick - source->block_start_tick <= M11_RQZ_MESSAGE_BLOCK_TICKS - 1) {
        for (int32_t i = 0; i < M11_MESSAGE_AREA_ROWS; ++i) {
            if (draw_rqz_line(font, framebuffer, width, height, box.x, box.y + M11_MESSAGE_AREA_ROW_HEIGHT * i,
                              source->block_lines[i], box.width))
                ++drawn;
        }
        return drawn;
    }
    if (source->message_active &&
        draw_rqz_line(font, framebuffer, width, height, box.x, box.y, source->current_text, box.width))
        ++drawn;
    return drawn;
}

void m11_clear_rqz_v1_message_area_source_owned(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                                int32_t height) {
    if (!view || !fb_ok(framebuffer, width, height)) return;
    if (view->debug_hud || view->kind != M11_GAME_KIND_RQZ || chrome_off() || slice_on()) return;
    if (tk1_v1_message_area_zone_id_pc34() == 0) return;
    const Tk1V1Rect box = m11_rqz_message_area_rect(view);
    m11_fill_rect(framebuffer, width, height, box.x, box.y, box.width, box.height, 0);
    M11RqzV1MessageSource source{};
    if (!m11_rqz_v1_message_source(view, &source)) return;
    if (!g_activeOriginalFont) return;
    m11_draw_rqz_v1_message_lines(&source, g_activeOriginalFont, framebuffer, width, height, box);
}
