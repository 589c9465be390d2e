// Scripted input: the comma-separated step language of `--script` (and of
// boot-probe scripts), its validation, the reading of one step for the main
// loop, the injection of a step's synthetic events into the platform's
// event queue, and the names of the keys a "key:" step may press.
//
// Steps are separated by commas; blanks and commas before a step are
// skipped, but a step runs up to the next comma or the end of the text, so
// a blank inside or after a step belongs to it. A step longer than 127
// characters is never valid. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_SCRIPT_STEP_MAX = 127,
    M11_SCRIPT_WAIT_MAX = 100000,          // a wait step's count saturates here
    M11_SCRIPT_KEY_UNKNOWN = 0x7FFFFFFF,   // key code of a name not in the table
};

// The menu-input token of a menu word ("up", "cast", "rune3", ...), compared
// over the whole length; 0 for every other word.
uint32_t m11_map_script_token(const char *text, size_t length);

// The key code of a script key name; an optional "command+", "ctrl+" or "shift+"
// before the name is dropped (a script's key step presses that modifier).
// 0 for an empty name, M11_SCRIPT_KEY_UNKNOWN for an unknown one.
int32_t m11_script_keycode_from_name(const char *name);
// The key names m11_script_keycode_from_name knows, for the usage text:
// index 0 up to the count, then null.
int m11_script_key_name_count(void);
const char *m11_script_key_name(int index);

// The number of invalid steps of a boot-probe script (0 for a missing or
// empty script). The first invalid step is copied into the buffer, cut to
// its size - 1 and terminated; the buffer is emptied at entry.
int M11_BootProbeScript_Validate(const char *script, char *first_invalid, size_t size);

// Reads one step at *cursor for the main loop and moves the cursor past it
// (to the comma that ends it). All outs are cleared first. Wait steps set
// their out and answer 0; event steps push their events and answer 0; a
// menu word answers its token. "click:tk2-new-game" before title C's menu
// offers its button puts the cursor back and sets the menu wait. With the
// trace flag the new-game click is logged.
uint32_t m11_next_script_input(const char **cursor, int32_t *wait_frames,
                               int32_t *wait_game_runtime, int32_t *wait_scan_complete,
                               int32_t *wait_tk2_title, int32_t *wait_tk2_menu,
                               int32_t *wait_tk2_preselection, const M11GameView *view,
                               int trace);

// 1 when the step is an event step ("touch-swipe-up", "touch-swipe-left",
// "key:...", "leftdown:X:Y", "leftup:X:Y", "rightdown:X:Y", "rightup:X:Y",
// "click:X:Y", "move:X:Y") and its events were pushed onto the event queue;
// 0 otherwise (also for a null text or a length outside 1-127).
int m11_push_script_event_token(const char *text, size_t length);

// One step of a script as both readers split it, for callers that apply
// steps themselves (the boot probe).
enum M11ScriptStepKind : int32_t {
    M11_SCRIPT_STEP_OTHER = 0,  // anything else: a menu word, an event word, an unknown word
    M11_SCRIPT_STEP_WAIT = 1,   // frames
    M11_SCRIPT_STEP_KEY = 2,    // keycode, command
    M11_SCRIPT_STEP_LEFT_DOWN = 3,
    M11_SCRIPT_STEP_LEFT_UP = 4,
    M11_SCRIPT_STEP_RIGHT_DOWN = 5,
    M11_SCRIPT_STEP_RIGHT_UP = 6,
    M11_SCRIPT_STEP_CLICK = 7,
    M11_SCRIPT_STEP_MOVE = 8,   // x, y for the pointer kinds
};

struct M11ScriptStep {
    const char *text;  // into the script; not terminated
    size_t length;
    int32_t kind;      // M11ScriptStepKind
    int32_t frames;
    int32_t keycode;   // M11_SCRIPT_KEY_UNKNOWN for an unknown name
    int32_t command;   // "command+" came before the key name
    int32_t ctrl;      // "ctrl+" came before the key name
    int32_t shift;     // "shift+" came before the key name
    int32_t x;
    int32_t y;
};

// Reads the step at *cursor and moves the cursor past it; 0 (cursor at the
// end) when no step is left. A step longer than 127 characters is of kind
// OTHER.
int m11_script_next_step(const char **cursor, M11ScriptStep *out);

// A mark step, "mark:NAME": a name of 1-63 letters, digits, '-', '_' or '.'
// at which a boot probe reports the game as it stands (its receipt line, a
// screenshot, a line in the play log) and goes on with the script, so one
// run can be checked step by step. In a boot probe it takes no frame and is
// no input; the main loop holds the script for the frames a script's end
// is given and then captures the picture. 1 with *name (not terminated) and *name_length
// set; 0 for every other step.
int m11_script_mark_name(const char *text, size_t length, const char **name, size_t *name_length);
