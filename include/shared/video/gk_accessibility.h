// The accessibility manifest: when switched on, each described frame is
// written to "accessibility.json" (default folder "$HOME/.glimmerak") as one
// line of JSON: the screen state, the framebuffer size and up to 128
// elements (id, type, label, bounds, enabled flag, optional value), so that
// a screen reader or a test harness can follow the program. The file is
// replaced by a rename after a complete write, so readers never see half a
// frame. Process-wide state; main thread only. Nothing prints.
#pragma once

#include <cstddef>

enum : int {
    GK_AX_MAX_ELEMENTS = 128,
    GK_AX_DIR_LIMIT = 233,     // output folders must be shorter than this
    GK_AX_ESCAPE_SIZE = 512,   // gk_ax_json_escape's buffer
};

// Element types; the manifest writes their names ("button", "region", ...).
enum GkAxType : int {
    GK_AX_BUTTON = 0,
    GK_AX_REGION = 1,
    GK_AX_TEXT = 2,
    GK_AX_SLOT = 3,
    GK_AX_PORTRAIT = 4,
    GK_AX_MOVEMENT = 5,
    GK_AX_DIALOG_CHOICE = 6,
    GK_AX_CHAMPION_MIRROR = 7,
    GK_AX_LAUNCHER_CARD = 8,
    GK_AX_LAUNCHER_TAB = 9,
    GK_AX_LAUNCHER_ROW = 10,
    GK_AX_POPUP = 11,
    GK_AX_POPUP_OK = 12,
    GK_AX_CATEGORY_TAB = 13,
    GK_AX_BESTIARY_ROW = 14,
    GK_AX_ITEM_ENCYCLOPEDIA_ROW = 15,
    GK_AX_SCREENSHOT_THUMB = 16,
    GK_AX_MUSEUM_CATEGORY = 17,
    GK_AX_MUSEUM_BULLET = 18,
};

// The list keeps a copy of the record, not of the texts: they must stay
// valid until the flush.
struct GkAxElement {
    const char *id;
    const char *label;
    int type;
    int x, y, w, h;
    int enabled;
    const char *value;  // null: written as null
};

// Switching on recomputes the paths (the overriding folder when one is set,
// else the default folder).
void gk_ax_set_enabled(int enabled);
int gk_ax_is_enabled(void);
// Null or empty: back to the default folder.
void gk_ax_set_output_dir(const char *dir);
// The manifest path; empty when the folder is too long.
const char *gk_ax_get_output_path(void);
// Starts a frame: size, state text (at most 255 bytes kept; null for none),
// and an empty element list.
void gk_ax_begin_frame(int width, int height, const char *state);
// Appends a copy while switched on and fewer than 128 are listed; returns
// the element given.
const GkAxElement *gk_ax_add_element(const GkAxElement *element);
int gk_ax_element_count(void);
// The frame's element at an index below the count; null otherwise.
const GkAxElement *gk_ax_element_at(int index);
// Writes the manifest when switched on. 1 when a file was written.
int gk_ax_flush(void);
// Removes the manifest (when on and a path is set), switches off, empties.
void gk_ax_shutdown(void);
// The type's name, "unknown" outside 0-18.
const char *gk_ax_type_name(int type);
// `text` escaped for a JSON string in one static buffer (overwritten by the
// next call; null gives ""). Control bytes become \b \t \n \f \r or \u00XX,
// quote and backslash \" and \\. The output stops before the first escape or
// UTF-8 character that would not fit whole in 510 bytes.
const char *gk_ax_json_escape(const char *text);
