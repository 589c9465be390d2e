/*
 * Puts the engine's finished pictures into the compositor's one-byte-per-pixel framebuffer and
 * answers the compositor's questions about startup state. Dungeon pictures pass through a route
 * check, while title pictures are rendered here first; both end in the same cropped copy, which
 * can also install the picture's palette. Startup commands travel from the launcher through a
 * table of templated adapters to the callbacks, with a draw context as their user pointer. The
 * state lives in the game view, apart from one scratch picture kept per thread. The drawing calls
 * that return a result give 0 when they drew nothing.
 */
#include "gameview/compositor/zorva/zorva_frame_m11.h"

#include <cstring>
#include <memory>
#include <new>

#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/render_m11.h"
#include "zorva/view/zorva_framebuffer.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/startup/zorva_retail_menu.h"
#include "gameview/zorva/zorva_startup_m11.h"
#include "zorva/startup/zorva_startup_presentation.h"
#include "zorva/startup/zorva_title.h"
#include "zorva/view/zorva_viewport.h"

// Reduces 8-bit channels to the 0-63 range by dropping their two low bits, and ignores the top
// byte of each entry. For example, 0x00FF8040 becomes 63, 32, 16. The output needs room for 768
// bytes, three for each of the 256 colours.
void m11_zorva_palette_rgb6(const uint32_t *palette256, uint8_t *out768) {
    if (!palette256 || !out768) return;
    for (int32_t i = 0; i < 256; ++i) {
        const uint32_t c = palette256[i];
        out768[i * 3 + 0] = (uint8_t)(((c >> 16) & 0xFFu) >> 2);
        out768[i * 3 + 1] = (uint8_t)(((c >> 8) & 0xFFu) >> 2);
        out768[i * 3 + 2] = (uint8_t)((c & 0xFFu) >> 2);
    }
}

// Applies only while the game runs and no startup screen covers it, so it never overlaps with
// m11_zorva_draw_save_refusal, which needs the game not to be running.
int m11_zorva_draw_dungeon_facts(const M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || view->kind != M11_GAME_KIND_ZORVA || !view->zorva_game_running || view->zorva.startup_screen)
        return 0;
    const M11GameViewZorvaGame &g = view->zorva_game;
    M11PartyFacts f{};
    f.title = view->status_title;
    f.message = view->status_message;
    f.x = g.x;
    f.y = g.y;
    f.facing = g.facing;
    // Title D's colours: the caller installs the palette they are drawn in.
    f.title_ink = 11;
    f.ink = 15;
    f.paper = -1;
    return m11_draw_party_facts(&f, framebuffer, width, height);
}

int m11_zorva_draw_save_refusal(const M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || view->kind != M11_GAME_KIND_ZORVA || view->zorva_game_running || !framebuffer || width < 320 ||
        height < 200)
        return 0;
    const char *text = view->zorva_game.save_refusal;
    // An empty string means there is no refusal to show, so the result is 1 only when text was
    // handed on for drawing.
    if (!text[0]) return 0;
    m11_draw_foot_refusal(text, framebuffer, width, height);
    return 1;
}

// Crops rather than scales: the copy starts at the top left and covers the smaller of the two
// sizes. Pixels of a larger target outside that area keep their old content, so a caller that
// needs them blank must clear them first.
int m11_zorva_present_picture(const ZorvaFramebuffer *picture, int32_t install_palette,
                              uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!picture || !framebuffer || width < 1 || height < 1) return 0;
    const int32_t rows = height < ZORVA_FB_HEIGHT ? height : ZORVA_FB_HEIGHT;
    const int32_t columns = width < ZORVA_FB_WIDTH ? width : ZORVA_FB_WIDTH;
    for (int32_t y = 0; y < rows; ++y) {
        // The two strides differ: target rows are width bytes apart, source rows ZORVA_FB_WIDTH.
        // Copying everything in one block would skew the picture whenever those are unequal.
        std::memcpy(framebuffer + (size_t)y * (size_t)width,
                    picture->colour + (size_t)y * ZORVA_FB_WIDTH, (size_t)columns);
    }
    // The pixels are palette indices, so with install_palette at 0 they show in whatever colours
    // are already installed.
    if (install_palette) {
        uint8_t palette[768];
        m11_zorva_palette_rgb6(picture->palette, palette);
        M11_Render_SetIndexedPaletteRgb6(palette);
    }
    return 1;
}

int m11_zorva_present_route(int32_t answer, const ZorvaViewportHostRouteReceipt *receipt,
                            const ZorvaFramebuffer *view_picture, uint8_t *framebuffer, int32_t width,
                            int32_t height) {
    if (!receipt || !view_picture || !framebuffer || width < 1 || height < 1) return 0;
    const ZorvaViewportHostRouteReceipt &r = *receipt;
    // The answer must be exactly 1, and a refused route returns before the framebuffer is touched.
    if (answer != 1 || !r.ready || r.blocked || !r.coverage_flag) return 0;
    // A route without a presented frame still shows when its status says
    // the viewport gave its own colours with the picture.
    const bool presented = r.coverage_count > 0 && r.draws_issued > 0;
    if (!presented && r.status != 1) return 0;
    // Clears the whole target, since the copy below leaves anything beyond the picture's own size
    // alone.
    std::memset(framebuffer, 0, (size_t)width * (size_t)height);
    // Only status 1 brings the picture's palette along. A route with status 0, coverage 4 and 2
    // draws is shown in the current palette; one with status 1 and no draws is shown with its own.
    return m11_zorva_present_picture(view_picture, r.status == 1 ? 1 : 0, framebuffer, width, height);
}

// The table is filled by position, so the functions must stay in the order of the struct's fields.
// The context is stored as a bare pointer and must outlive every use of the table.
void m11_zorva_startup_callbacks(M11ZorvaDrawContext *context, M11ZorvaStartupCallbacks *out) {
    if (!out) return;
    *out = M11ZorvaStartupCallbacks{context,
                                    m11_zorva_startup_exec_title_background,
                                    m11_zorva_startup_exec_fill_rect,
                                    m11_zorva_startup_exec_outline_rect,
                                    m11_zorva_startup_exec_text,
                                    m11_zorva_startup_exec_portrait,
                                    m11_zorva_startup_exec_boot_title_frame,
                                    m11_zorva_startup_exec_warning_background};
}

int m11_zorva_startup_exec_boot_title_frame(void *context, const M11ZorvaStartupCommand *command) {
    const M11ZorvaDrawContext *ctx = (const M11ZorvaDrawContext *)context;
    if (!ctx || !command || command->kind != M11_ZORVA_COMMAND_BOOT_TITLE_FRAME) return 0;
    if (!ctx->framebuffer || ctx->width < 1 || ctx->height < 1) return 0;
    const M11ZorvaTitleScreen *title = ctx->title;
    if (!title || !title->ready) return 0;
    // The counter includes the warning frames that come before the title. With 100 warning frames
    // and a counter of 130, only a command for frame 30 is drawn; 29 or 31 returns 0, as does any
    // counter below 100.
    if (title->frame_counter < title->warning_frames) return 0;
    // 64-bit: the command's frame number comes from the engine.
    if ((int64_t)title->frame_counter != (int64_t)title->warning_frames + command->frame) return 0;
    // About 360 KB with its depth plane: too large for the stack, and kept
    // from one frame to the next (one per thread) instead of allocated for
    // each; it is zero-filled again below, as a fresh one was.
    thread_local std::unique_ptr<ZorvaFramebuffer> kept;
    // A failed allocation leaves the pointer null, so this frame returns 0 and the next call tries
    // again.
    if (!kept) kept.reset(new (std::nothrow) ZorvaFramebuffer);
    ZorvaFramebuffer *picture = kept.get();
    if (!picture) return 0;
    zorva_fb_init(picture);
    // The title goes first because the menu is drawn into the same picture and has to end up on
    // top of it.
    if (!title->already_rendered && title->render_title) title->render_title(title->user, picture);
    if (title->menu_active && title->render_menu) title->render_menu(title->user, picture, command->frame);
    return m11_zorva_present_picture(picture, 1, ctx->framebuffer, ctx->width, ctx->height);
}

// This and the five functions after it accept their command and draw nothing; among the table's
// callbacks only the boot title frame produces pixels.
int m11_zorva_startup_exec_title_background(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_fill_rect(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_outline_rect(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_text(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_portrait(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_warning_background(void *, const M11ZorvaStartupCommand *) { return 1; }

// ---------------------------------------------------------------------------
// The frame compositor's title E services.

namespace {

// Carries what the two render callbacks below need, as their user pointer. It borrows the title
// and menu from the game view and owns neither.
struct TitleDrawers {
    const ZorvaTitle *title;
    const ZorvaRetailTitleMenu *menu;
    int32_t boot_frame;
};

void render_title(void *user, ZorvaFramebuffer *picture) {
    const TitleDrawers *d = static_cast<const TitleDrawers *>(user);
    // On failure the picture is left as it stands, without the reveal mask; the caller gets no
    // result from here and still presents it.
    if (!zorva_render_boot_title_frame(d->title, picture, d->boot_frame)) return;
    // The title opens from its middle line outward, four lines a frame, as
    // the console's does: only the timing's reveal window shows, the rest
    // stays the cleared back screen.
    ZorvaBootTiming t;
    if (!zorva_v1_boot_frame(d->boot_frame, ZORVA_FB_HEIGHT, &t)) return;
    const uint8_t back = (uint8_t)picture->clear_colour;
    for (int32_t y = 0; y < ZORVA_FB_HEIGHT; ++y) {
        // The window includes reveal_top and excludes reveal_bottom: with 96 and 104, rows 96 to
        // 103 keep the title and all others are overwritten with the clear colour.
        if (y < t.reveal_top || y >= t.reveal_bottom)
            std::memset(picture->colour + (size_t)y * ZORVA_FB_WIDTH, back, ZORVA_FB_WIDTH);
    }
}

void render_menu(void *user, ZorvaFramebuffer *picture, int32_t frame) {
    const TitleDrawers *d = static_cast<const TitleDrawers *>(user);
    zorva_v1_retail_title_menu_render(d->title, d->menu, picture, frame);
}

bool has_engine(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_ZORVA && view->zorva_engine;
}

struct CommandContext {
    M11ZorvaStartupCallbacks callbacks;
};

// The launcher's command kinds 1-7 go to the table's callbacks in order.
template <int Kind>
void run_op(void *context, const ZorvaV1StartupPresentationCommand *command) {
    // Kind is zero-based, so run_op<5> reaches boot_title_frame. The callback's return value is
    // dropped here, which means a command that drew nothing is not reported to the launcher.
    const CommandContext *c = static_cast<const CommandContext *>(context);
    if (!c || !command) return;
    const M11ZorvaStartupExecFn fns[7] = {c->callbacks.title_background, c->callbacks.fill_rect,
                                          c->callbacks.outline_rect,     c->callbacks.text,
                                          c->callbacks.portrait,         c->callbacks.boot_title_frame,
                                          c->callbacks.warning_background};
    if (fns[Kind]) fns[Kind](c->callbacks.user, command);
}

// The screen keeps a pointer to the drawers, so both must live until drawing ends. The title
// renderer receives the full frame counter, whereas the menu renderer receives the command's
// frame, counted from the end of the warning.
void title_screen_of(M11GameView *view, TitleDrawers *drawers, M11ZorvaTitleScreen *screen) {
    const M11GameViewZorvaGame &g = view->zorva_game;
    *drawers = TitleDrawers{g.title, &g.menu, g.title_frame};
    *screen = M11ZorvaTitleScreen{};
    screen->ready = g.title && g.title_loaded ? 1 : 0;
    screen->frame_counter = g.title_frame;
    screen->warning_frames = zorva_title_boot_warning_frames();
    screen->menu_active = g.menu.shown;
    screen->user = drawers;
    screen->render_title = render_title;
    screen->render_menu = render_menu;
}

}  // namespace

// Returns 2 while startup is active, which takes precedence over the other screens, 1 for save
// select, champion select or the host caller, and 0 otherwise.
int m11_zorva_frame_startup_state(const M11GameView *view) {
    if (!has_engine(view)) return 0;
    const M11GameViewZorvaGame &g = view->zorva_game;
    if (g.startup_active) return 2;
    return g.save_select_active || g.champion_select_active || g.host_caller_active ? 1 : 0;
}

int m11_zorva_frame_level_plan_present(const M11GameView *view) {
    // The level view is drawn only once its runtime presentation is
    // proven, which the engine never reports yet.
    return has_engine(view) && view->zorva_game.host_runtime_proven && view->zorva_game.viewport_count > 0
               ? 1
               : 0;
}

int m11_zorva_frame_third_startup_flag(const M11GameView *view) {
    return has_engine(view) && view->zorva_game.host_caller_active ? 1 : 0;
}

int m11_zorva_frame_startup_ask(M11GameView *view, M11ZorvaStartupAsk *out) {
    if (!out) return 0;
    *out = M11ZorvaStartupAsk{};
    // The refresh comes before the host fields are read below. If it fails, or there is no engine,
    // the caller gets 0 and an already cleared answer.
    if (!has_engine(view) || !m11_zorva_refresh_startup_host_caller(view, 0)) return 0;
    const M11GameViewZorvaGame &g = view->zorva_game;
    out->command_count = g.host_command_count;
    // Same condition as m11_zorva_frame_level_plan_present; the two need to change together.
    out->wants_level_plan = g.host_runtime_proven && g.viewport_count > 0 ? 1 : 0;
    out->command_list = g.host_presentable && g.host_ready ? 1 : 0;
    out->boot_title_command_list = out->command_list;
    return 1;
}

int m11_draw_zorva_dgn_host_plan(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    const ZorvaFramebuffer *picture = m11_zorva_host_view_picture(view);
    const ZorvaViewportHostRouteReceipt *route = m11_zorva_host_route(view);
    if (!has_engine(view) || !picture || !route) return 0;
    const int drawn = m11_zorva_present_route(view->zorva_game.route_answer, route, picture, framebuffer,
                                              width, height);
    // The modern HUD's calls: it has nothing to draw over title E's view.
    m11_zorva_v2_hud_draw(view, framebuffer, width, height);
    return drawn;
}

int m11_zorva_v2_hud_draw(M11GameView *, uint8_t *, int32_t, int32_t) { return 0; }

int m11_draw_zorva_startup_commands(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                                    int32_t boot_title) {
    (void)boot_title;
    const ZorvaV1StartupPresentationCommand *commands = m11_zorva_host_presentation(view);
    if (!has_engine(view) || !commands) return 0;
    const M11GameViewZorvaGame &g = view->zorva_game;
    // These locals form a chain of pointers: the ops point to the command context, its callbacks
    // to the draw context, that to the screen, and the screen to the drawers. None of them is
    // valid after this function returns.
    TitleDrawers drawers;
    M11ZorvaTitleScreen screen;
    title_screen_of(view, &drawers, &screen);
    M11ZorvaDrawContext context{&screen, framebuffer, width, height};
    CommandContext c;
    m11_zorva_startup_callbacks(&context, &c.callbacks);
    const ZorvaV1StartupPresentationOps ops{
        &c, {run_op<0>, run_op<1>, run_op<2>, run_op<3>, run_op<4>, run_op<5>, run_op<6>}};
    return zorva_v1_launcher_startup_presentation_execute(commands, g.host_command_count,
                                                          &ops);
}

// Builds a single command by hand and calls the callback directly, without the launcher, so its
// result does reach the caller. The frame must equal the title counter minus the warning frames,
// or nothing is drawn.
int m11_zorva_frame_boot_title(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                               int32_t frame) {
    if (!has_engine(view)) return 0;
    TitleDrawers drawers;
    M11ZorvaTitleScreen screen;
    title_screen_of(view, &drawers, &screen);
    M11ZorvaDrawContext context{&screen, framebuffer, width, height};
    M11ZorvaStartupCommand command;
    zorva_v1_startup_presentation_command_clear(&command);
    command.kind = M11_ZORVA_COMMAND_BOOT_TITLE_FRAME;
    command.frame = frame;
    return m11_zorva_startup_exec_boot_title_frame(&context, &command);
}

// Gives the raw counter, warning frames included. A result of 0 can mean either the first frame or
// no engine.
int m11_zorva_frame_startup_frame(const M11GameView *view) {
    return has_engine(view) ? view->zorva_game.title_frame : 0;
}
