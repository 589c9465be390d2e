// Title A's entrance screen as the PC edition plays it: the 38 steps of the
// entrance routine, the 31-step door opening with its geometry and rattle,
// the closed doors, the frame composition, the timing constants, the key
// and mouse routes with their commands and launch paths, the automatic
// entering of headless runs and the name of the save a resume loads.
//
// Pure: pictures come from the caller, timing and input belong to the
// host's entrance player. Results are 1 done, 0 refused; a refused record
// is left cleared.
#pragma once
#include <cstddef>
#include <cstdint>

// Entrance commands.
enum : int32_t {
    ENTRANCE_COMMAND_NONE = 0,
    ENTRANCE_COMMAND_ENTER = 200,
    ENTRANCE_COMMAND_ENTER_BONUS = 201,
    ENTRANCE_COMMAND_RESUME = 202,
    ENTRANCE_COMMAND_CREDITS = 203,
    ENTRANCE_COMMAND_QUIT = 216,
};

// Launch paths a command leads to.
enum : int32_t {
    ENTRANCE_PATH_QUIT = -1,
    ENTRANCE_PATH_NONE = 0,
    ENTRANCE_PATH_ENTER = 1,
    ENTRANCE_PATH_RESUME = 2,
    ENTRANCE_PATH_CREDITS = 3,
};

// Key classes the host passes: Return, keypad Enter, Escape, Q, Space.
enum : int32_t {
    ENTRANCE_KEY_RETURN = 1,
    ENTRANCE_KEY_KEYPAD_ENTER = 2,
    ENTRANCE_KEY_ESCAPE = 3,
    ENTRANCE_KEY_Q = 4,
    ENTRANCE_KEY_SPACE = 5,
};

// Mouse button masks.
enum : int32_t {
    ENTRANCE_BUTTON_LEFT = 2,
    ENTRANCE_BUTTON_BONUS = 16,
};

// One step s (1-31) of the door opening. Both doors are drawn at screen
// row 30 + source row.
struct EntranceDoorAnimationStep {
    int32_t step;
    int32_t rattle;  // the door sound plays on this step
    int32_t vblanks;
    int32_t left_dest_x;
    int32_t left_source_row;
    int32_t left_width;
    int32_t left_height;
    int32_t right_dest_x;
    int32_t right_source_row;
    int32_t right_width;
    int32_t right_height;
    int32_t left_source_x;
    int32_t right_source_x;
    const char *note;
};

struct EntranceClosedDoorBlit {
    int32_t graphic;
    int32_t source_x, source_y;
    int32_t width, height;
    int32_t dest_x, dest_y;
    int32_t transparent;  // -1 none
    const char *note;
};

// Phases of the entrance routine's steps.
enum : int32_t {
    ENTRANCE_PHASE_MICRO_DUNGEON = 0,
    ENTRANCE_PHASE_FADE = 1,
    ENTRANCE_PHASE_DRAW_SCREEN = 2,
    ENTRANCE_PHASE_WAIT_COMMAND = 3,
    ENTRANCE_PHASE_SWITCH_SOUND = 4,
    ENTRANCE_PHASE_WAIT_AFTER_SWITCH = 5,
    ENTRANCE_PHASE_DOOR = 6,
    ENTRANCE_PHASE_FINAL_VIEW = 7,
};

struct EntranceSourceAnimationStep {
    int32_t step;
    int32_t phase;
    int32_t vblanks;
    int32_t wait_one_blank;
    int32_t zero;
    int32_t region_row, region_width, region_height;  // all 0: no region
    const char *note;
};

struct EntranceMouseRoute {
    int32_t route;
    int32_t command;
    int32_t zone;
    int32_t buttons;
    int32_t x, y, width, height;  // inclusive box x .. x + width - 1
    const char *name;
    const char *note;
};

// A picture of palette indices, rows of `width` bytes.
struct EntrancePicture {
    const uint8_t *pixels;
    int32_t width, height;
};

// What a door frame is composed from: the entrance screen (at least
// 320x200), a full frame holding the dungeon view (at least 224x169) and
// the two door pictures.
struct EntranceDoorFramePictures {
    EntrancePicture entrance;
    EntrancePicture view_frame;
    EntrancePicture left_door;
    EntrancePicture right_door;
};

int32_t ENTRANCE_Compat_GetDoorAnimationStepCount(void);
int ENTRANCE_Compat_GetDoorAnimationStep(int32_t step, EntranceDoorAnimationStep *out);
// Door 1 left, 2 right.
int ENTRANCE_Compat_GetClosedDoorBlit(int32_t door, EntranceClosedDoorBlit *out);
int32_t ENTRANCE_Compat_GetSourceAnimationStepCount(void);
int ENTRANCE_Compat_GetSourceAnimationStep(int32_t step, EntranceSourceAnimationStep *out);

// 20 ms times the step's blanks (or its one-blank flag); 0 without a step.
uint32_t ENTRANCE_Compat_GetRuntimeDelayMs(const EntranceSourceAnimationStep *step);
uint32_t ENTRANCE_Compat_GetDoorFrameDelayMs(void);
uint32_t ENTRANCE_Compat_GetVblankDelayMs(void);
uint32_t ENTRANCE_Compat_GetCreditsWaitTicks(void);

// Draws one door frame of `step` (a door animation step) into `screen`
// (width x height, at least 320x200). 1 when drawn.
int ENTRANCE_Compat_CompositeDoorOpeningFrame(uint8_t *screen, int32_t width, int32_t height,
                                              const EntranceDoorFramePictures *pictures,
                                              const EntranceDoorAnimationStep *step);

int32_t ENTRANCE_Compat_DispatchKeyCommand(int32_t key_class);
int32_t ENTRANCE_Compat_CommandPathFromSourceCommand(int32_t command);
int32_t ENTRANCE_Compat_GetMouseRouteCount(void);
int ENTRANCE_Compat_GetMouseRoute(int32_t route, EntranceMouseRoute *out);
int ENTRANCE_Compat_HitTestMouseRoute(int32_t x, int32_t y, int32_t buttons, EntranceMouseRoute *out);
int32_t ENTRANCE_Compat_DispatchMouseRouteCommand(int32_t x, int32_t y, int32_t buttons);
int32_t ENTRANCE_Compat_CommandPathFromPointerCommand(int32_t x, int32_t y, int32_t buttons);

int ENTRANCE_Compat_MapPresentedPointToSource(int32_t x, int32_t y, int32_t presented_width,
                                              int32_t presented_height, int32_t source_width,
                                              int32_t source_height, int32_t *out_x, int32_t *out_y);
int ENTRANCE_Compat_NormalizedTouchToWindowPoint(int32_t window_width, int32_t window_height, int32_t *out_x,
                                                 int32_t *out_y, float touch_x, float touch_y);

// 1 when a waiting entrance should enter by itself.
int ENTRANCE_Compat_ShouldAutoEnterForTimeout(int enabled, uint32_t timeout_ms, uint32_t elapsed_ms);
// 1 when an input stamped `counter` arrived after the wait began.
int ENTRANCE_Compat_IsFreshInputCounter(uint32_t counter, uint32_t wait_start_counter);

// The save a resume loads: the explicit path for a "tk1" resume request,
// else "glimmerak-<game>-tk1save.sav" (game "tk1" when none). 1 when the
// name is non-empty and fits `size` with its terminator.
int ENTRANCE_Compat_ResolveTk1ResumeSavePath(const char *game_name, int resume_requested, const char *game_id,
                                             const char *explicit_path, char *out, size_t size);

const char *ENTRANCE_Compat_GetSourceAnimationEvidence(void);
const char *ENTRANCE_Compat_GetRuntimeCommandEvidence(void);
const char *ENTRANCE_Compat_GetMouseRouteEvidence(void);
