/*
 * Puts a yes/no question over a start-up screen and reports whether the player leaves, stays or
 * quits. The asking function copies the framebuffer, palette and palette level, draws the question
 * into that same framebuffer, then polls events until a key, a click or a quit settles it. The
 * ending passes through one helper, which raises the left flag on yes and puts the covered picture
 * back on no. Drawing and click testing read one layout, so the boxes seen are the boxes hit.
 */
#include "host/startup_leave_question_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/compositor/indexed_draw_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "host/run_driver_m11.h"
#include "host/title_players_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/settings/gk_po.h"
#include "shared/video/present_geometry_m11.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"

// Becomes 1 when the player answers yes. Nothing here sets it back to 0, so it outlives the
// question that raised it.
uint8_t g_m11_startup_left = 0;
// The repaint used when the asker passes none. It is a borrowed pointer, so the object must
// outlive the scope that installed it.
const M11StartupRepaint *g_m11_startup_repaint = nullptr;

// Keeps the previous repaint so that scopes can nest: the destructor puts the outer one back.
// Scopes must therefore end in the reverse order of their creation.
M11StartupRepaintScope::M11StartupRepaintScope(const M11StartupRepaint *repaint) : saved(g_m11_startup_repaint) {
    g_m11_startup_repaint = repaint;
}

M11StartupRepaintScope::~M11StartupRepaintScope() { g_m11_startup_repaint = saved; }

namespace {

constexpr int32_t k_width = 320, k_height = 200;
constexpr size_t k_pixels = (size_t)k_width * k_height;
constexpr int32_t k_arrow_right = 79, k_arrow_left = 80, k_arrow_down = 81, k_arrow_up = 82, k_keypad_enter = 88;

bool debug() { return g_m11_debug_startup_detail != 0; }

// The picture and colours the question covers, put back when the player
// stays.
struct Covered {
    uint8_t pixels[k_pixels];
    uint8_t palette[768];
    // While this is false the palette bytes mean nothing, and restoring clears the indexed palette
    // instead of loading them.
    bool palette_installed = false;
    int level = 0;
};

// The right and bottom edges are excluded: with x0 = 70 and w = 60, columns 70 to 129 are inside
// and 130 is not.
bool inside(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h;
}

// The screen is covered and the question drawn in the built-in colours, as
// every title's question before the launcher stands: a title's start-up
// palette may hold no colour the text would show in.
bool draw(const char *domain, int marked) {
    // Overwrites the whole framebuffer, so the covered picture must be copied before the first
    // call. False means there was no framebuffer or the present failed.
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb) return false;
    const M11StartupLeaveLayout l = m11_startup_leave_layout();
    // The built-in font at its own scale, whatever the last game frame left.
    const M11Font *font = g_activeOriginalFont;
    const int32_t scale = g_m11_font_scale_override;
    // Both font settings are globals shared with other drawing. They are put back before the
    // present, and no return lies between the change and the restoring.
    g_activeOriginalFont = nullptr;
    g_m11_font_scale_override = 0;
    std::memset(fb, 0, k_pixels);
    m11_fill_rect(fb, k_width, k_height, l.box_x, l.box_y, l.box_w, l.box_h, 0);
    m11_draw_rect(fb, k_width, k_height, l.box_x, l.box_y, l.box_w, l.box_h, 11);
    m11_draw_rect(fb, k_width, k_height, l.box_x + 2, l.box_y + 2, l.box_w - 4, l.box_h - 4, 4);
    m11_draw_text_centered_in_rect(fb, k_width, k_height, l.box_x, l.box_y + 12, l.box_w,
                                   gk_po_gettext_in_domain(domain, "RETURN TO START MENU?"), &kM11TextStylePlain);
    const char *answers[2] = {gk_po_gettext_in_domain(domain, "YES"), gk_po_gettext_in_domain(domain, "NO")};
    const int32_t xs[2] = {l.yes_x, l.no_x};
    for (int i = 0; i < 2; ++i) {
        // Answers are numbered from 1 as in the rest of the file, so marked 1 frames YES (i = 0)
        // and marked 2 frames NO.
        if (i + 1 == marked) m11_draw_rect(fb, k_width, k_height, xs[i], l.answer_y, l.answer_w, l.answer_h, 11);
        m11_draw_text_centered_in_rect(fb, k_width, k_height, xs[i], l.answer_y + 2, l.answer_w, answers[i],
                                       &kM11TextStylePlain);
    }
    g_activeOriginalFont = font;
    g_m11_font_scale_override = scale;
    M11_Render_ClearIndexedPaletteRgb6();
    M11_Render_SetPaletteLevel(0);
    return M11_Render_PresentIndexed(fb, k_width, k_height) == M11_RENDER_OK;
}

void restore(const Covered &c, const M11StartupRepaint *repaint) {
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb) return;
    // Pixels, palette and level all go back before anything is presented, so neither the callback
    // nor the plain present works with the question's state.
    std::memcpy(fb, c.pixels, k_pixels);
    if (c.palette_installed) {
        M11_Render_SetIndexedPaletteRgb8(c.palette);
    } else {
        M11_Render_ClearIndexedPaletteRgb6();
    }
    M11_Render_SetPaletteLevel(c.level);
    // A non-zero result from the callback means the screen has been dealt with. With no callback,
    // or a zero result, the indexed framebuffer is presented here.
    if (repaint && repaint->present && repaint->present(repaint->user)) return;
    M11_Render_PresentIndexed(fb, k_width, k_height);
}

// The answer a click at this window point takes: 1 yes, 2 no, 0 none.
int clicked(float window_x, float window_y) {
    int fx = 0, fy = 0, cw = 0, ch = 0;
    // The size test also keeps the divisions below from dividing by zero. A point that maps to no
    // content counts as no answer.
    if (!M11_Render_MapWindowToFramebuffer((int)window_x, (int)window_y, &fx, &fy) ||
        !M11_Render_GetContentSize(&cw, &ch) || cw <= 0 || ch <= 0) {
        return 0;
    }
    // Scales from content size to the 320x200 of the layout. With 640x400 content, the point (150,
    // 215) becomes (75, 107), which lies in the YES box.
    const int32_t x = fx * k_width / cw, y = fy * k_height / ch;
    const M11StartupLeaveLayout l = m11_startup_leave_layout();
    if (inside(x, y, l.yes_x, l.answer_y, l.answer_w, l.answer_h)) return 1;
    if (inside(x, y, l.no_x, l.answer_y, l.answer_w, l.answer_h)) return 2;
    return 0;
}

// The answer a key gives (1 yes, 2 no), -1 to move the mark, 0 nothing.
int keyed(const PLAT_Event &e, int marked) {
    // Auto-repeat is ignored, so a key still held down from before does not answer the question or
    // make the mark flicker.
    if (e.repeat) return 0;
    const int32_t sc = e.scancode;
    // Confirms whichever answer is marked, so the result is already 1 or 2.
    if (e.key == PLAT_KEY_RETURN || sc == k_keypad_enter) return marked;
    if (e.key == PLAT_KEY_ESCAPE || e.key == 'n') return 2;
    if (e.key == 'y') return 1;
    // With only two answers each direction has the same effect, so one value covers Tab and all
    // four arrows.
    if (e.key == PLAT_KEY_TAB || sc == k_arrow_left || sc == k_arrow_right || sc == k_arrow_up || sc == k_arrow_down)
        return -1;
    return 0;
}

// Quitting neither restores the picture nor sets the left flag. Only staying needs the covered
// screen again.
int answered(int answer, const Covered &covered, const M11StartupRepaint *repaint) {
    if (debug())
        std::fprintf(stderr, "glimmerak: startup-leave-question answer=%s\n",
                     answer == M11_STARTUP_LEAVE ? "yes" : answer == M11_STARTUP_STAY ? "no" : "quit");
    if (answer == M11_STARTUP_LEAVE) g_m11_startup_left = 1;
    if (answer == M11_STARTUP_STAY) restore(covered, repaint);
    return answer;
}

}  // namespace

// Coordinates are in 320x200 pixels. YES covers columns 70 to 129 and NO 190 to 249, both on rows
// 104 to 114, leaving 30 columns to each side of the box spanning 40 to 279.
M11StartupLeaveLayout m11_startup_leave_layout(void) {
    M11StartupLeaveLayout l{};
    l.box_x = 40;
    l.box_y = 70;
    l.box_w = 240;
    l.box_h = 60;
    l.answer_y = 104;
    l.answer_w = 60;
    l.answer_h = 11;
    l.yes_x = 70;
    l.no_x = 190;
    return l;
}

int m11_startup_ask_to_leave(const char *domain, const M11StartupRepaint *repaint) {
    if (!repaint) repaint = g_m11_startup_repaint;
    // Over 64,000 bytes, kept off the stack. There is one copy for all calls, so a second question
    // opened inside this one would overwrite the first one's picture.
    static Covered covered;
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb) return M11_STARTUP_STAY;
    std::memcpy(covered.pixels, fb, k_pixels);
    covered.palette_installed = M11_Render_CopyIndexedPaletteRgb8(covered.palette) != 0;
    covered.level = M11_Render_GetPaletteLevel();
    int marked = 1;
    // A question that cannot be shown counts as staying, and whatever was drawn over is put back.
    if (!draw(domain, marked)) return answered(M11_STARTUP_STAY, covered, repaint);
    if (debug()) std::fputs("glimmerak: startup-leave-question shown\n", stderr);
    m11_capture_tk1_startup_presented("startup-leave-question");
    for (;;) {
        if (m11_phase_duration_expired() || m11_intro_wait_for_focus()) return answered(M11_STARTUP_QUIT, covered, repaint);
        PLAT_PumpEvents();
        for (PLAT_Event e; PLAT_PollEvent(&e);) {
            int answer = 0;
            switch (e.type) {
            case PLAT_EVENT_QUIT:
            case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
                // Records the quit in the shared start-up flag as well as in the return value.
                g_m11_startup_intro_quit_requested = 1;
                return answered(M11_STARTUP_QUIT, covered, repaint);
            case PLAT_EVENT_KEY_DOWN: answer = keyed(e, marked); break;
            case PLAT_EVENT_MOUSE_BUTTON_DOWN:
                if (e.button == PLAT_BUTTON_LEFT) answer = clicked(e.x, e.y);
                break;
            case PLAT_EVENT_WINDOW_RESIZED:
            case PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
                M11_Render_HandleResize(e.data1, e.data2);
                // The question is drawn afresh for the new size with the current mark. The covered
                // copy is left alone.
                draw(domain, marked);
                break;
            default: break;
            }
            if (answer < 0) {
                marked = marked == 1 ? 2 : 1;
                draw(domain, marked);
            } else if (answer > 0) {
                return answered(answer == 1 ? M11_STARTUP_LEAVE : M11_STARTUP_STAY, covered, repaint);
            }
        }
        // Gives up the processor for 10 ms between polls, so waiting for an answer does not spin.
        PLAT_Delay(10);
    }
}
