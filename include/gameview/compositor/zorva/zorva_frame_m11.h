// Title E's pictures in the game view: its engine's 320 x 224 frame copied
// into the game view's picture, and its 8-bit colours turned into the
// renderer's 6-bit palette. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;
struct ZorvaFramebuffer;
struct ZorvaV1StartupPresentationCommand;
struct ZorvaViewportHostRouteReceipt;

// The 256 colours (0x00RRGGBB) as 768 6-bit components (each 8-bit one
// shifted right by 2).
void m11_zorva_palette_rgb6(const uint32_t *palette256, uint8_t *out768);

// Copies the first min(height, 224) rows of min(width, 320) columns into
// the top-left corner of the picture and leaves the rest of it alone; with
// `install_palette` also installs the frame's colours. 1 when copied, 0
// for a missing argument or an empty picture.
int m11_zorva_present_picture(const ZorvaFramebuffer *picture, int32_t install_palette,
                              uint8_t *framebuffer, int32_t width, int32_t height);

// Shows the viewport's picture when its dungeon host route has one to
// show. The route answers 1 for its ready status 1 (any other answer shows
// nothing); then it must be ready, not blocked, with its coverage flag, and
// either have issued draws that covered something or carry status 1 (the
// viewport then also supplies its colours, which are installed). The whole
// picture is cleared to 0 first and the view copied into its top-left
// corner. 1 when drawn; 0 leaves the picture untouched.
int m11_zorva_present_route(int32_t answer, const ZorvaViewportHostRouteReceipt *receipt,
                            const ZorvaFramebuffer *view_picture, uint8_t *framebuffer, int32_t width,
                            int32_t height);

// The running game's answers over its dungeon view, which nothing covers
// in this build: the status the last input left and the party's square
// and facing, where and as title D's dungeon shows them, in colours 11 and
// 15 (the caller installs the generic palette they are drawn in). Nothing
// on the start-up screens; 1 when drawn.
int m11_zorva_draw_dungeon_facts(const M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// A --save the start refused, told under the title's start-up screens in
// one line, in the picture's brightest colour on a strip of its darkest.
// 1 when drawn.
int m11_zorva_draw_save_refusal(const M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// Title E's start-up presentation commands as the launcher code builds
// them; kind 6 draws a boot title frame.
enum : int32_t { M11_ZORVA_COMMAND_BOOT_TITLE_FRAME = 6 };
using M11ZorvaStartupCommand = ZorvaV1StartupPresentationCommand;

// What the boot title frame needs of title E's title screen: its state and
// the engine's two drawers (either may be null: nothing drawn by it).
struct M11ZorvaTitleScreen {
    int32_t ready;
    int32_t frame_counter;   // the start-up frame counter
    int32_t warning_frames;  // boot-warning frames shown before the title
    int32_t already_rendered;
    int32_t menu_active;  // the retail title menu is drawn over the title
    void *user;
    void (*render_title)(void *user, ZorvaFramebuffer *picture);
    void (*render_menu)(void *user, ZorvaFramebuffer *picture, int32_t frame);
};

// The user data every start-up callback is handed.
struct M11ZorvaDrawContext {
    const M11ZorvaTitleScreen *title;
    uint8_t *framebuffer;
    int32_t width, height;
};

using M11ZorvaStartupExecFn = int (*)(void *context, const M11ZorvaStartupCommand *command);

// The callback table title E's start-up presentation runs its commands
// through, in its own order.
struct M11ZorvaStartupCallbacks {
    void *user;
    M11ZorvaStartupExecFn title_background;
    M11ZorvaStartupExecFn fill_rect;
    M11ZorvaStartupExecFn outline_rect;
    M11ZorvaStartupExecFn text;
    M11ZorvaStartupExecFn portrait;
    M11ZorvaStartupExecFn boot_title_frame;
    M11ZorvaStartupExecFn warning_background;
};

// Fills the table with the callbacks below and the context as user data.
void m11_zorva_startup_callbacks(M11ZorvaDrawContext *context, M11ZorvaStartupCallbacks *out);

// The boot title frame: only for command kind 6 with a ready title screen
// whose frame counter equals its warning frames plus the command's frame.
// The engine draws the title (unless it already was) and the menu over it
// (while active) into a picture of its own, whose rows and colours are
// then shown as m11_zorva_present_picture shows them. 1 when drawn.
int m11_zorva_startup_exec_boot_title_frame(void *context, const M11ZorvaStartupCommand *command);

// Title E's other start-up commands draw nothing in the game view: the
// frame stays as the compositor cleared it. Each answers 1.
int m11_zorva_startup_exec_title_background(void *context, const M11ZorvaStartupCommand *command);
int m11_zorva_startup_exec_fill_rect(void *context, const M11ZorvaStartupCommand *command);
int m11_zorva_startup_exec_outline_rect(void *context, const M11ZorvaStartupCommand *command);
int m11_zorva_startup_exec_text(void *context, const M11ZorvaStartupCommand *command);
int m11_zorva_startup_exec_portrait(void *context, const M11ZorvaStartupCommand *command);
int m11_zorva_startup_exec_warning_background(void *context, const M11ZorvaStartupCommand *command);

// The frame compositor's title E services (its defaults). Without title
// E's engine every one answers 0 and draws nothing.
struct M11GameView;
struct M11ZorvaStartupAsk;
// 2 the title (boot title frame), 1 another start-up screen, 0 none.
int m11_zorva_frame_startup_state(const M11GameView *view);
// Whether the level view has a proven presentation to draw.
int m11_zorva_frame_level_plan_present(const M11GameView *view);
// The start-up host caller holds the screen.
int m11_zorva_frame_third_startup_flag(const M11GameView *view);
// Refreshes the start-up host caller (token 0) and says what it offers.
int m11_zorva_frame_startup_ask(M11GameView *view, M11ZorvaStartupAsk *out);
// The level view through the viewport's host route.
int m11_draw_zorva_dgn_host_plan(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The modern HUD over title E's view: nothing to draw, answers 0.
int m11_zorva_v2_hud_draw(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The host caller's presentation commands through the callback table.
int m11_draw_zorva_startup_commands(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                                    int32_t boot_title);
// The title's boot frame with the retail menu over it while it is shown.
int m11_zorva_frame_boot_title(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                               int32_t frame);
int m11_zorva_frame_startup_frame(const M11GameView *view);
