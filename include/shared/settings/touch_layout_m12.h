// On-screen touch controls: up to 32 rectangular zones in a 1280x720
// reference space, each bound to one of the 27 input actions of the gamepad
// mapping (gamepad_map_m12.h). A layout comes from one of three built-in
// presets or from "touch-layout.toml" in the per-user configuration folder.
// The editor moves, resizes, hides and deletes zones and draws them.
//
// Results: 1 success, 0 failure. Nothing here prints but the line that
// names a file kept aside. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    M12_TOUCH_MAX_ZONES = 32,
    M12_TOUCH_LABEL_SIZE = 24,
    M12_TOUCH_PRESET_NAME_SIZE = 32,
    M12_TOUCH_REF_WIDTH = 1280,
    M12_TOUCH_REF_HEIGHT = 720,
    M12_TOUCH_MIN_ZONE_SIZE = 24,
    M12_TOUCH_HANDLE_SIZE = 16,
    M12_TOUCH_PRESET_COUNT = 3,
};

enum : int32_t {
    M12_TOUCH_DRAG_NONE = 0,
    M12_TOUCH_DRAG_MOVING = 1,
    M12_TOUCH_DRAG_RESIZING = 2,
};

enum : int32_t {
    M12_TOUCH_HANDLE_NONE = 0,
    M12_TOUCH_HANDLE_TOP_LEFT = 1,
    M12_TOUCH_HANDLE_TOP_RIGHT = 2,
    M12_TOUCH_HANDLE_BOTTOM_LEFT = 3,
    M12_TOUCH_HANDLE_BOTTOM_RIGHT = 4,
};

#define M12_TOUCH_LAYOUT_FILE_NAME "touch-layout.toml"

struct M12TouchZone {
    int32_t x, y, width, height;  // reference-space pixels, origin top left
    int32_t action;               // 0-26
    float opacity;                // 0.0-1.0
    char label[M12_TOUCH_LABEL_SIZE];
    int32_t visible;
};

struct M12TouchLayout {
    M12TouchZone zones[M12_TOUCH_MAX_ZONES];
    int32_t zone_count;  // only the first zone_count zones are in use
    char preset_name[M12_TOUCH_PRESET_NAME_SIZE];
};

struct M12TouchLayoutEditor {
    M12TouchLayout layout;
    int32_t drag_mode;
    int32_t selected_zone;  // -1 for none
    int32_t active_handle;
    // Resizing: the last pointer position. Moving: the grab offset from the
    // zone's top-left corner.
    int32_t pointer_x, pointer_y;
    int32_t changed;
    int32_t preset_index;  // 0-2
};

// Clears the layout and loads preset 0 "Classic", 1 "Compact" or 2
// "One-handed" (any other number: Classic). Null is ignored.
void M12_TouchLayout_LoadPreset(M12TouchLayout *layout, int preset);
void M12_TouchLayout_SetDefaults(M12TouchLayout *layout);
const char *M12_TouchLayout_PresetName(int preset);  // "Unknown" outside 0-2

// Reads "touch-layout.toml" over the layout. 1 when read; 0 for null or a
// file that cannot be opened, and then the layout is left exactly as it was
// (no file is created). An existing file replaces every zone, so an empty
// file leaves no zones. A file that holds text that is not a layout is kept
// aside as "touch-layout.toml.unreadable" and named on standard error
// (settings_file_m12.h); one without any layout line then reads as no file
// (0, the layout untouched), and the layout read from one that had some is
// written back in its place.
int M12_TouchLayout_Load(M12TouchLayout *layout);
// Writes through "<path>.tmp" and a rename; the folder must exist. 1 when
// written, 0 for null or a failed write (the old file stays); 0 too over a
// file whose text is not a layout (one that could not be kept aside).
int M12_TouchLayout_Save(const M12TouchLayout *layout);

// Index of the last visible zone holding the point, -1 for none.
int M12_TouchLayout_HitTest(const M12TouchLayout *layout, int x, int y);
// Which 16x16 corner handle of the zone holds the point (M12_TOUCH_HANDLE_*).
int M12_TouchLayout_HitTestHandle(const M12TouchLayout *layout, int zone, int x, int y);
// Minimum size 24, kept inside the reference space, opacity 0-1.
void M12_TouchLayout_ClampZone(M12TouchZone *zone);

// The reader behind Load, over text in memory (fuzzing, tests): clears the
// layout and reads the lines of `text`. 1, or 0 for a null layout.
int m12_touch_layout_parse(M12TouchLayout *layout, const char *text, size_t size);
// The whole text as a decimal floating-point number (digits with an
// optional sign, point and exponent; no hexadecimal, infinity or NaN);
// `fallback` for anything else.
float m12_tl_parse_float(const char *text, float fallback);

// Editor; every operation ignores a null editor.
void M12_TouchLayoutEditor_Init(M12TouchLayoutEditor *editor);
void M12_TouchLayoutEditor_SelectPreset(M12TouchLayoutEditor *editor, int preset);
void M12_TouchLayoutEditor_PointerDown(M12TouchLayoutEditor *editor, int x, int y);
void M12_TouchLayoutEditor_PointerMove(M12TouchLayoutEditor *editor, int x, int y);
void M12_TouchLayoutEditor_PointerUp(M12TouchLayoutEditor *editor);
void M12_TouchLayoutEditor_SetZoneOpacity(M12TouchLayoutEditor *editor, int zone, float opacity);
void M12_TouchLayoutEditor_SetZoneVisible(M12TouchLayoutEditor *editor, int zone, int visible);
void M12_TouchLayoutEditor_DeleteZone(M12TouchLayoutEditor *editor, int zone);
// Draws the visible zones into 4-byte pixels with a row pitch of width * 4.
void M12_TouchLayoutEditor_Draw(const M12TouchLayoutEditor *editor, uint8_t *pixels, int width,
                                int height);
