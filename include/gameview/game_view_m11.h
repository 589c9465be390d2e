// Game view: the record of the one game that runs, whatever the title, and
// the operations the host drives it with.
//
// No title runtime is built yet, so the view never opens a game: every
// start answers that nothing could be started and the view stays inactive.
// The operations the host's loop and event pump call are here all the same,
// answering as a view without a title does: input is noted and ignored,
// a tick only advances the running title's counter, and no save can be
// written or read.
#pragma once
#include <cstdint>

#include "asset_loader_m11.h"
#include "audio_m11.h"
#include "font_m11.h"
#include "glimmerak_retroachievements.h"
#include "session_timer_m11.h"
#include "tk1_vblank_timing.h"

// Which title the view runs. Kinds 0-2 all mean title A.
enum M11GameKind : int32_t {
    M11_GAME_KIND_TK1 = 0,
    M11_GAME_KIND_TK1_VARIANT = 1,
    M11_GAME_KIND_TK1_DUNGEON_FILE = 2,
    M11_GAME_KIND_ZORVA = 3,
    M11_GAME_KIND_VESKAR = 4,
    M11_GAME_KIND_RQZ = 5,
    M11_GAME_KIND_RQZ_HINT_ORACLE = 6,
    M11_GAME_KIND_TK2 = 7,
};

// Pause reasons (bit values).
enum : int32_t {
    M11_PAUSE_SESSION_TIMER = 1,
    M11_PAUSE_FOCUS_LOST = 2,
};

// The view's clock record.
struct M11GameViewClock {
    int32_t frozen;
    int32_t source_vblank_clock_active;  // game time runs from V-blanks, not ticks
    int32_t follows_presentation;        // the clock advances with presented frames
    uint32_t presentation_stamp;
};

// Title B's start-up state.
struct M11GameViewRqzStartup {
    int32_t startup_active;
    int32_t title_animation;
    uint32_t frame_counter;
    int32_t has_runtime;
    int32_t runtime_startup_phase;  // the runtime's start-up phase code
    int32_t startup_pacing;         // 16 ms pacing of phases 9 and 10
};

// Title C's start-up state and boot record facts.
struct M11GameViewTk2Startup {
    int32_t startup_screens_active;
    int32_t title;
    int32_t start_menu;
    int32_t startup_code;
    uint32_t frame_counter;
    int32_t edition;  // boot record edition code; 4 is the Macintosh edition
    int32_t startup_credits;
    int32_t preselection;
    // The start-up stage that takes no input, and the Macintosh intro
    // movie: its state and its decoded 320x200 frame (3 bytes a pixel, red
    // first; null while none is decoded).
    int32_t input_blocking_stage;
    int32_t mac_movie_active;
    int32_t mac_movie_complete;
    int32_t mac_movie_rejected;
    int32_t mac_movie_frame;
    const uint8_t *mac_movie_rgb;
};

enum : int32_t { M11_TK2_EDITION_MACINTOSH = 4 };

// Title A's Apple IIGS source: set while the view runs that edition.
struct M11GameViewTk1Iigs {
    int32_t source;
    int32_t resources_loaded;  // every IIGS resource is loaded
    int32_t graphics_variant;  // 20 (G20) or 21 (G21), 0 unknown
    char disk_path[512];       // the launch's disk image
};

// Title D's input state.
struct M11GameViewVeskarInput {
    int32_t button_ii_held;  // the right mouse button serves as button II
    int32_t startup_state;   // 4 in the dungeon
    int32_t has_runtime;
};

enum : int32_t { M11_VESKAR_STATE_DUNGEON = 4 };

// Title E's engine and pointer state.
struct M11GameViewZorvaInput {
    int32_t screen_state;  // 40 the dungeon view
    int32_t pointer_rect[4];  // left, top, right, bottom
    int32_t pad_rect[4];      // movement pad: left, top, right, bottom
    int32_t pointer_mode;
    int32_t pointer_x;
    int32_t pointer_y;
    int32_t pointer_moved;
    int32_t pointer_repeat;   // keyboard-pointer repeat counter
    int32_t startup_screen;   // non-zero while a start-up screen shows
    int32_t level_active;
};

enum : int32_t { M11_ZORVA_SCREEN_DUNGEON = 40 };

struct M11GameView {
    // Launch state. The first field is the game-active flag: nonzero while a
    // title runs.
    int32_t started;
    int32_t started_from_launcher;
    int32_t intro_bypassed;
    int32_t startup_handoff_applied;
    // Launch identity.
    char title[64];
    char game_id[32];
    char edition_md5[33];
    int32_t kind;  // M11GameKind
    int32_t presentation_mode;
    int32_t frame_width;
    int32_t frame_height;
    int32_t graphics_popup_open;
    char hint_oracle_source_id[64];
    // Host switches.
    int32_t pause_reasons;
    int32_t debug_hud;  // GLIMMERAK_DEBUG_HUD starting with "1"
    int32_t show_fps;
    int32_t debug;
    int32_t gamepad_enabled;
    int32_t boot_probe_mode;
    // All sound of the run; started with the view, stopped with it.
    M11AudioState audio;

    // Counters of the running title: title A/B world tick, title D tick,
    // title E frame.
    uint32_t world_tick;
    uint32_t veskar_tick;
    uint32_t zorva_frame;
    // Title A's tick follows its source V-blank timing while this is on.
    int32_t tk1_source_timing;
    Tk1V1VBlankTiming tk1_vblank;
    M11GameViewClock clock;
    M11GameViewRqzStartup rqz;
    M11GameViewTk2Startup tk2;
    M11GameViewVeskarInput veskar;
    M11GameViewZorvaInput zorva;
    // Session timer: the forced pause and the reminder are showing.
    int32_t session_forced_pause;
    int32_t session_reminder;
    SessionTimerRuntime session_timer;
    uint32_t session_timer_carry_ms;
    // Achievement toasts shown over the game.
    GlimmerakRaOverlay ra_overlay;
    // Milliseconds stamp of the first pause reason set, and the pointer the
    // host last reported in source coordinates.
    uint64_t pause_started_ms;
    int32_t pointer_x;
    int32_t pointer_y;
    // What reached the view without a title to take it.
    int32_t last_input;
    int32_t last_touch_phase;
    int32_t last_touch_x;
    int32_t last_touch_y;
    uint64_t last_presented_ms;
    M11GameViewTk1Iigs tk1_iigs;
    // Title A's original pictures and fonts are loaded.
    int32_t tk1_original_assets_loaded;

    // ---- Fields the frame compositor reads. Kept together here until the
    // record is rebuilt in its groups (graphics source, title A FM Towns
    // media, title A host state, title B, C and D); nothing fills them yet
    // but tests and the starts that come later. ----
    // Graphics source: title A/B pictures and the title's own font, with the
    // view's mark that the font is loaded, and the text scale override (0 or
    // less: every text style keeps its scale).
    M11AssetLoader asset_loader;
    M11Font font;
    int32_t font_loaded;
    int32_t font_scale_override;
    // A dialog overlay is open; a champion's (title A/B) or the party's
    // (title C) inventory is open.
    int32_t dialog_overlay_open;
    int32_t inventory_open;
    // Title A FM Towns: the start-up receipt was found and holds the dungeon
    // palettes, 16 colours of 6-bit red, green, blue for each light level.
    int32_t tk1_fmtowns_receipt_found;
    int32_t tk1_fmtowns_dungeon_palettes;
    uint8_t tk1_fmtowns_level_palettes[6][48];
    // Title B FM Towns: the special palette of the current screen (active
    // and present), the light-level palettes, and the utility-disk mode.
    int32_t rqz_fmtowns_special_palette_active;
    int32_t rqz_fmtowns_special_palette_present;
    uint8_t rqz_fmtowns_special_palette[48];
    int32_t rqz_fmtowns_level_palettes_loaded;
    uint8_t rqz_fmtowns_level_palettes[6][48];
    int32_t rqz_fmtowns_utility_mode;
    // Title C: whether the last rendered frame was presented.
    int32_t tk2_frame_presented;
    // Title D: the data-track capture it needs is missing.
    int32_t veskar_track02_capture_missing;
};

// The start-up trace receipt (the boot-probe receipt's fields the host's
// loop reads).
struct M11GameViewTraceReceipt {
    int32_t active;
    int32_t source_kind;  // the game kind
    char source_id[32];
    int32_t startup_active;
    int32_t startup_frame;
    int32_t level_loaded;
};

// Constructs the record in place and starts its audio; returns the random
// seed it drew (0 for a null record).
uint32_t M11_GameView_Init(M11GameView *view);
// Releases everything the record owns (its audio too) and zeroes it; safe
// on an inactive record and on null.
void M11_GameView_Shutdown(M11GameView *view);
void M11_GameView_SetBootProbeMode(M11GameView *view, int on);

// Title B's hint oracle: 1 when it runs. Nothing can run yet: 0.
int M11_GameView_StartRqzHintOracle(M11GameView *view, const char *data_dir,
                                    const char *save_path);
// Title B's FM Towns utility disk: 1 when entered. Nothing can run yet: 0.
int M11_GameView_EnterRqzFmtownsUtility(M11GameView *view);


// Input. Results: 0 ignored, 1 redraw, 2 back to the launcher, 3 restart the
// launch. Without a title every input is noted and ignored (0).
int M11_GameView_HandleInput(M11GameView *view, uint32_t token);
// A press at a 320x200 source point; button mask 2 left, 1 right.
int M11_GameView_HandlePointerButton(M11GameView *view, int x, int y, int button_mask);
int M11_GameView_HandlePointerButtonRelease(M11GameView *view, int x, int y, int button_mask);
// Records the pointer; 1 when a redraw is due.
int M11_GameView_HandlePointerMove(M11GameView *view, int x, int y);
// Touch phase 1 down, 2 move, 3 up, 4 cancel, at a source point.
int M11_GameView_HandleTouchEvent(M11GameView *view, int phase, int x, int y, uint64_t ms);

// One game tick of the running title; 1 when it changed the game.
int M11_GameView_AdvanceIdleTick(M11GameView *view);
// Wall clocks; 1 when a redraw is due.
int M11_GameView_AdvanceFoodClockMs(M11GameView *view, uint32_t ms);
void M11_GameView_AcknowledgeFoodPresentation(M11GameView *view, uint32_t stamp);
int M11_GameView_AdvanceTk1Pc34EndgameClockMs(M11GameView *view, uint32_t ms);
void M11_GameView_TickSessionTimerMs(M11GameView *view, uint32_t ms);

// Pause reasons (bits 1-7): the first reason set stamps the pause start; a
// newly set reason resets the touch-gesture recogniser.
int M11_GameView_IsPaused(const M11GameView *view);
void M11_GameView_SetPauseReason(M11GameView *view, int32_t reason, int on);

// Quick save and load: 1 when written (restored).
int M11_GameView_QuickSave(M11GameView *view);
int M11_GameView_QuickLoad(M11GameView *view);

// Title A's source-tick gate.
int M11_GameView_InputConsumesTk1V1SourceTick(const M11GameView *view, uint32_t token);
int M11_GameView_Tk1V1SourceTickReadyForInput(const M11GameView *view);
int M11_GameView_Tk1V1FreshMotionClosesInputWait(const M11GameView *view, uint32_t token);

// 1 when the receipt was filled.
int M11_GameView_GetStartupTraceReceipt(const M11GameView *view, M11GameViewTraceReceipt *out);
// Title C's start menu new-game rectangle; its pre-selection readiness.
int M11_GameView_GetTk2StartupMenuNewGameHitRect(const M11GameView *view, int *x, int *y, int *w,
                                                 int *h);
int M11_GameView_Tk2PreselectionReady(const M11GameView *view);

// Title B's FM Towns utility: its 640x400 Japanese frame and its text entry.
int M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(const M11GameView *view,
                                                   const uint8_t **frame, int *width,
                                                   int *height);
int M11_GameView_RqzFmtownsUtilityTextInputActive(const M11GameView *view);
int M11_GameView_ConsumeRqzFmtownsUtilityTextInput(M11GameView *view, const char *text);
int M11_GameView_HandleRqzFmtownsUtilityTextKey(M11GameView *view, int key);

// Title D's presented mouse controls: 1 with the control's source centre.
int M11_GameView_MapVeskarPresentedControlPointToSource(const M11GameView *view, int x, int y,
                                                        int *source_x, int *source_y);
// Title B's special palette for its current screen, -1 when none.
int M11_GameView_GetPresentationSpecialPalette(const M11GameView *view);

// Drawing into the 320x200 indexed framebuffer. M11_GameView_Draw (the
// frame compositor, frame_compositor_m11.h) builds one whole frame.
int M11_GameView_Draw(M11GameView *view, uint8_t *framebuffer, int width, int height);
void M11_GameView_DrawZorvaPointerOverlay(M11GameView *view, uint8_t *framebuffer, int width,
                                          int height);
void M11_GameView_DrawLeaderHandCursor(M11GameView *view, uint8_t *framebuffer, int width,
                                       int height);
void M11_GameView_DrawGraphicsPopup(M11GameView *view, uint8_t *framebuffer, int width,
                                    int height);
void M11_GameView_DrawFpsOverlay(M11GameView *view, uint8_t *framebuffer, int width, int height);
void M11_GameView_RecordPresentedFrame(M11GameView *view, uint64_t now_ms);

// What a launched title reached, as the boot probe, its receipt line, the
// automation outputs and the --verbose launch lines read it.
struct M11BootProbeReceipt {
    int32_t active;
    int32_t source_kind;  // the game kind
    char source_id[32];
    char asset_md5[33];
    int32_t presentation_mode;
    int32_t presented_width;
    int32_t presented_height;
    char phase[48];  // start-up phase name
    int32_t startup_active;
    int32_t startup_frame;
    char startup_animation[48];
    int32_t startup_animation_active;
    int32_t title_frame;
    int32_t title_frame_max;  // the title animation's boundary frame
    int32_t title_ready;
    int32_t level_loaded;
    int32_t map_index;
    int32_t party_x;
    int32_t party_y;
    int32_t party_direction;
    int32_t champion_count;
    int32_t runtime_tick;
    int32_t tk2_frame_accepted;
    int32_t tk2_real_assets;
    int32_t tk2_no_core_fallbacks;
    int32_t tk2_fallback_draws;
    uint32_t tk1_world_tick;
    int32_t started_from_launcher;
    int32_t intro_bypassed;
    int32_t tk1_startup_handoff_executed;
    int32_t veskar_track01_cdda_ready;
    char disk_path[512];
    const void *tk1_hoc_boot_summary;  // title A start-up's, null when none
};

// 1 when the receipt was filled (any view record; 0 for null).
int M11_GameView_GetBootProbeReceipt(const M11GameView *view, M11BootProbeReceipt *out);
// The thing in title A's leader's hand, 65535 when the hand is empty.
uint32_t TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(const M11GameView *view);

// Title B's presented-source captures: whether the presented frame belongs
// to the current source capture (palette = the special palette), whether a
// normal runtime frame carries the runtime's current source receipt, and
// the record of a presented frame.
int M11_GameView_RQZPresentedFrameMatchesCurrentSource(const M11GameView *view,
                                                       const uint8_t *framebuffer, int width,
                                                       int height, int palette);
int M11_GameView_RQZNormalRuntimeFrameHasCurrentSourceReceipt(const M11GameView *view,
                                                             const uint8_t *framebuffer,
                                                             int width, int height);
void M11_GameView_RecordRQZPresentedIndexedFrame(M11GameView *view, const uint8_t *framebuffer,
                                                 int width, int height, int from_app_bundle,
                                                 int presented_available);

