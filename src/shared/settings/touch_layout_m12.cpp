/*
 * Holds the on-screen touch zones: built-in presets, the layout file, hit testing, and an editor
 * that moves, resizes, hides, deletes and draws zones. Loading parses into a separate layout and
 * copies it to the caller only when the file had something usable. The editor works on its own
 * layout: a pointer press picks a zone and a drag mode, moves change that zone, and release ends
 * the drag. Zone order is shared state of a kind, since it sets both what is painted on top and
 * what a press hits.
 */
#include "shared/settings/touch_layout_m12.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "shared/settings/gamepad_map_m12.h"
#include "shared/core/parse_int_m12.h"
#include "shared/settings/settings_file_m12.h"

namespace {

// One row of a preset table. The action is an index into the gamepad actions, the same number that
// M12_GamepadAction_FileName turns into text when a layout is saved.
struct PresetZone {
    const char *label;
    int32_t x, y, w, h;
    int32_t action;
    float opacity;
};

const PresetZone s_classic[] = {
    {"Action", 1100, 480, 100, 100, 8, 0.42f},  {"Back", 1100, 600, 100, 100, 7, 0.42f},
    {"Accept", 1000, 540, 80, 80, 6, 0.42f},    {"Use", 900, 620, 88, 76, 22, 0.42f},
    {"Pick up", 900, 532, 88, 76, 12, 0.42f},   {"Drop", 900, 444, 88, 76, 13, 0.42f},
    {"Party", 1000, 444, 80, 76, 9, 0.42f},     {"Inv", 1160, 20, 90, 60, 24, 0.40f},
    {"Cast", 1060, 360, 90, 60, 20, 0.40f},     {"Clear", 1160, 360, 90, 60, 21, 0.40f},
    {"Map", 20, 20, 90, 60, 23, 0.40f},         {"Save", 1060, 20, 90, 60, 25, 0.40f},
};

const PresetZone s_compact[] = {
    {"Fwd", 40, 460, 80, 80, 0, 0.6f},     {"Bck", 40, 600, 80, 80, 1, 0.6f},
    {"TL", 0, 530, 80, 80, 2, 0.6f},       {"TR", 80, 530, 80, 80, 3, 0.6f},
    {"Act", 1140, 520, 80, 80, 8, 0.6f},   {"Back", 1140, 620, 80, 80, 7, 0.6f},
    {"Map", 10, 10, 70, 50, 23, 0.35f},    {"Inv", 1200, 10, 70, 50, 24, 0.35f},
    {"Cast", 1120, 10, 70, 50, 20, 0.35f},
};

const PresetZone s_one_handed[] = {
    {"Fwd", 1000, 380, 100, 100, 0, 0.5f},  {"Bck", 1000, 560, 100, 100, 1, 0.5f},
    {"TL", 900, 470, 100, 100, 2, 0.5f},    {"TR", 1100, 470, 100, 100, 3, 0.5f},
    {"Act", 1160, 360, 80, 80, 8, 0.5f},    {"Back", 1160, 560, 80, 80, 7, 0.5f},
    {"Inv", 1200, 10, 70, 50, 24, 0.4f},    {"Cast", 1120, 10, 70, 50, 20, 0.4f},
    {"Map", 1040, 10, 70, 50, 23, 0.4f},
};

// Indexed by preset number, so the order must match the branches in M12_TouchLayout_LoadPreset.
const char *const s_preset_names[M12_TOUCH_PRESET_COUNT] = {"Classic", "Compact", "One-handed"};

constexpr size_t k_line_size = 256;  // 255 bytes a line
constexpr size_t k_key_max = 255;
constexpr size_t k_value_max = 191;

void copy_cut(char *out, size_t size, const char *text) {
    std::snprintf(out, size, "%s", text);
}

// The geometry is worked out in 64 bits and brought back through here, so extreme numbers from a
// file stop at the int32 limits instead of overflowing.
int32_t saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

float clamp_opacity(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // also NaN
    return v > 1.0f ? 1.0f : v;
}

// Keeps a zone of the given size inside the reference space the way the
// zone clamp does; a zone wider than the space ends up left of it, as the
// original clamp let it.
void keep_inside(M12TouchZone *z) {
    if (z->x < 0) {
        z->x = 0;
    } else if ((int64_t)z->x > (int64_t)M12_TOUCH_REF_WIDTH - z->width) {
        z->x = saturate((int64_t)M12_TOUCH_REF_WIDTH - z->width);
    }
    if (z->y < 0) {
        z->y = 0;
    } else if ((int64_t)z->y > (int64_t)M12_TOUCH_REF_HEIGHT - z->height) {
        z->y = saturate((int64_t)M12_TOUCH_REF_HEIGHT - z->height);
    }
}

void min_size(M12TouchZone *z) {
    if (z->width < M12_TOUCH_MIN_ZONE_SIZE) z->width = M12_TOUCH_MIN_ZONE_SIZE;
    if (z->height < M12_TOUCH_MIN_ZONE_SIZE) z->height = M12_TOUCH_MIN_ZONE_SIZE;
}

// The right and bottom edges are outside: x 20 with width 90 covers 20 to 109. Two touching zones
// therefore do not both claim the shared edge.
bool contains(const M12TouchZone &z, int64_t px, int64_t py) {
    return px >= z.x && px < (int64_t)z.x + z.width && py >= z.y && py < (int64_t)z.y + z.height;
}

// The handles are squares inside the zone's corners, so a point outside the zone gives no handle.
// In a zone too small for separate squares they overlap, and the order of the tests decides: top
// before bottom, then left before right.
int handle_at(const M12TouchZone &z, int64_t px, int64_t py) {
    const int64_t x0 = z.x, y0 = z.y;
    const int64_t x1 = x0 + z.width, y1 = y0 + z.height;
    const int64_t hs = M12_TOUCH_HANDLE_SIZE;
    const bool left = px >= x0 && px <= x0 + hs - 1;
    const bool right = px >= x1 - hs && px <= x1 - 1;
    const bool top = py >= y0 && py <= y0 + hs - 1;
    const bool bottom = py >= y1 - hs && py <= y1 - 1;
    if (left && top) return M12_TOUCH_HANDLE_TOP_LEFT;
    if (right && top) return M12_TOUCH_HANDLE_TOP_RIGHT;
    if (left && bottom) return M12_TOUCH_HANDLE_BOTTOM_LEFT;
    if (right && bottom) return M12_TOUCH_HANDLE_BOTTOM_RIGHT;
    return M12_TOUCH_HANDLE_NONE;
}

int action_from_name(const char *name) {
    for (int a = 0; a < M12_GAMEPAD_ACTION_COUNT; ++a) {
        if (std::strcmp(name, M12_GamepadAction_FileName(a)) == 0) return a;
    }
    return 0;  // an unknown action falls back to moving forward
}

struct Reader {
    M12TouchLayout *layout;
    // The zone that receives the next keys. It is null before the first section and again for a
    // section beyond M12_TOUCH_MAX_ZONES.
    M12TouchZone *current;
    bool in_zone;  // a [[zone]] section has begun (even an ignored one)
};

bool is_zone_key(const char *key) {
    for (const char *k : {"label", "action", "x", "y", "w", "h", "opacity", "visible"})
        if (std::strcmp(key, k) == 0) return true;
    return false;
}

// Reads one line into the layout; what the line was (M12_SETTINGS_LINE_*).
int32_t apply_line(Reader *r, char *raw) {
    // Parsing cuts the caller's line in place, so the buffer no longer holds the original text
    // afterwards.
    char *line = m12_settings_trim(raw);
    if (m12_settings_line_is_blank(line)) return M12_SETTINGS_LINE_BLANK;
    if (std::strcmp(line, "[[zone]]") == 0) {
        r->in_zone = true;
        if (r->layout->zone_count < M12_TOUCH_MAX_ZONES) {
            M12TouchZone *z = &r->layout->zones[r->layout->zone_count++];
            // Keys absent from the section keep these starting values, so a zone without "w" has
            // width 0. The 80 used further down applies only when the key is there but its value
            // does not parse.
            std::memset(z, 0, sizeof *z);
            z->visible = 1;
            z->opacity = 0.5f;
            r->current = z;
        } else {
            r->current = nullptr;  // extra zones and their keys are dropped
        }
        // A section header counts neither as a known line nor as a key line, so headers alone do
        // not make a file count as a layout.
        return M12_SETTINGS_LINE_BLANK;
    }
    // Other headers, such as "[layout]", are skipped without ending a zone section: keys after
    // them still go to the current zone.
    if (line[0] == '[') return M12_SETTINGS_LINE_BLANK;
    char *eq = std::strchr(line, '=');
    if (!eq) return M12_SETTINGS_LINE_NOT_SETTING;
    *eq = '\0';
    char key_buf[k_key_max + 1];
    char value_buf[k_value_max + 1];
    copy_cut(key_buf, sizeof key_buf, line);
    copy_cut(value_buf, sizeof value_buf, eq + 1);
    // Both sides are cut to their buffers before they are trimmed.
    const char *key = m12_settings_trim(key_buf);
    char *value = m12_settings_trim(value_buf);
    if (!key[0]) return M12_SETTINGS_LINE_NOT_SETTING;
    const size_t vn = std::strlen(value);
    // The length test keeps a lone quote from being taken as both the opening and the closing one.
    // Trimming came first, so spaces inside the quotes survive: "\" Use \"" keeps both of them.
    if (vn >= 2 && value[0] == '"' && value[vn - 1] == '"') {
        value[vn - 1] = '\0';
        ++value;
    }

    // Which keys are known depends on the place: "preset" counts only before the first zone,
    // "label" only after it.
    if (!r->in_zone) {
        if (std::strcmp(key, "preset") == 0) {
            copy_cut(r->layout->preset_name, sizeof r->layout->preset_name, value);
            return M12_SETTINGS_LINE_KNOWN;
        }
        // Written for the reader's eyes; the zones themselves say how many.
        return std::strcmp(key, "zone_count") == 0 ? M12_SETTINGS_LINE_KNOWN : M12_SETTINGS_LINE_UNKNOWN;
    }
    if (!is_zone_key(key)) return M12_SETTINGS_LINE_UNKNOWN;
    M12TouchZone *z = r->current;
    // Keys of a dropped zone still count as known, so a file with too many zones is not mistaken
    // for foreign text.
    if (!z) return M12_SETTINGS_LINE_KNOWN;
    if (std::strcmp(key, "label") == 0) {
        copy_cut(z->label, sizeof z->label, value);
    } else if (std::strcmp(key, "action") == 0) {
        z->action = action_from_name(value);
    } else if (std::strcmp(key, "x") == 0) {
        // Numbers are stored as read, without limits on position, size or opacity. Code that uses
        // a loaded zone has to cope with that, or call M12_TouchLayout_ClampZone first.
        z->x = m12_tl_parse_int(value, 0);
    } else if (std::strcmp(key, "y") == 0) {
        z->y = m12_tl_parse_int(value, 0);
    } else if (std::strcmp(key, "w") == 0) {
        z->width = m12_tl_parse_int(value, 80);
    } else if (std::strcmp(key, "h") == 0) {
        z->height = m12_tl_parse_int(value, 80);
    } else if (std::strcmp(key, "opacity") == 0) {
        z->opacity = m12_tl_parse_float(value, 0.5f);
    } else {
        z->visible = m12_tl_parse_int(value, 1);
    }
    return M12_SETTINGS_LINE_KNOWN;
}

M12SettingsTally parse_text(M12TouchLayout *layout, const char *text, size_t size) {
    // The old content is wiped before the first line is read, so a caller that may want to keep
    // its layout has to pass another one.
    std::memset(layout, 0, sizeof *layout);
    Reader r = {layout, nullptr, false};
    M12SettingsLines lines;
    m12_settings_lines_from_text(&lines, text, size);
    char line[k_line_size];
    M12SettingsTally tally{};
    while (m12_settings_next_line(&lines, line, sizeof line)) m12_settings_tally_line(&tally, &lines, apply_line(&r, line));
    return tally;
}

// The callback that M12_TouchLayout_Save hands to the foreign-text check. It runs the real parser
// on a throwaway layout, so loading and saving judge a file by the same rules.
M12SettingsTally tally_text(const char *text, size_t size) {
    M12TouchLayout scratch;
    return parse_text(&scratch, text, size);
}

void layout_path(char *out, size_t size) {
    m12_settings_user_file_path(out, size, M12_TOUCH_LAYOUT_FILE_NAME);
}

std::string render(const M12TouchLayout *layout) {
    std::string s;
    char line[512];
    s += "# Glimmerak touch layout configuration\n";
    s += "# Delete this file to reset to defaults.\n\n";
    s += "[layout]\n";
    // The precision bounds how much of the name is read, so it stays within the array even if no
    // terminator is there. The labels below are handled the same way.
    std::snprintf(line, sizeof line, "preset = \"%.*s\"\n", M12_TOUCH_PRESET_NAME_SIZE - 1,
                  layout->preset_name);
    s += line;
    std::snprintf(line, sizeof line, "zone_count = %d\n\n", (int)layout->zone_count);
    s += line;
    int count = layout->zone_count;
    // The count may come from a caller's layout, so it is limited before it is used as an index.
    if (count < 0) count = 0;
    if (count > M12_TOUCH_MAX_ZONES) count = M12_TOUCH_MAX_ZONES;
    for (int i = 0; i < count; ++i) {
        const M12TouchZone &z = layout->zones[i];
        const char *action = M12_GamepadAction_FileName(z.action);
        // Opacity is stored with two decimals, so 0.333 comes back as 0.33 after a save and a
        // load.
        std::snprintf(line, sizeof line,
                      "[[zone]]\nlabel = \"%.*s\"\naction = \"%s\"\nx = %d\ny = %d\nw = %d\n"
                      "h = %d\nopacity = %.2f\nvisible = %d\n\n",
                      M12_TOUCH_LABEL_SIZE - 1, z.label, action ? action : "unknown", (int)z.x,
                      (int)z.y, (int)z.width, (int)z.height, (double)z.opacity, (int)z.visible);
        s += line;
    }
    return s;
}

// Both bounds matter: a zone_count larger than the array must not make an index past its end look
// valid.
bool zone_in_use(const M12TouchLayout &layout, int zone) {
    return zone >= 0 && zone < layout.zone_count && zone < M12_TOUCH_MAX_ZONES;
}

int zone_count_in_range(const M12TouchLayout &layout) {
    if (layout.zone_count < 0) return 0;
    return layout.zone_count > M12_TOUCH_MAX_ZONES ? M12_TOUCH_MAX_ZONES : layout.zone_count;
}

// Four bytes a pixel, rows packed without padding: in an image 320 wide, x 5 and y 2 start at byte
// (2 * 320 + 5) * 4 = 2580. There is no bounds check, so callers clip first.
void put_pixel(uint8_t *pixels, int width, int64_t x, int64_t y, const uint8_t rgba[4]) {
    std::memcpy(pixels + ((size_t)y * (size_t)width + (size_t)x) * 4, rgba, 4);
}

// x1 and y1 are exclusive. Clipping a rectangle that lies wholly outside, or has no size, leaves a
// start at or past the end, so nothing is drawn.
void fill_clipped(uint8_t *pixels, int width, int height, int64_t x0, int64_t y0, int64_t x1,
                  int64_t y1, const uint8_t rgba[4]) {
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > width) x1 = width;
    if (y1 > height) y1 = height;
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) put_pixel(pixels, width, x, y, rgba);
    }
}

}  // namespace

float m12_tl_parse_float(const char *text, float fallback) {
    if (!text || !text[0]) return fallback;
    // Accept only plain decimal notation; the C library would also take
    // hexadecimal, "inf" and "nan", which no layout value should be.
    const char *p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const char *start = p;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    while (*p >= '0' && *p <= '9') ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." are read while "."
    // gives the fallback.
    if (digits == 0) return fallback;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (*p < '0' || *p > '9') return fallback;
        while (*p >= '0' && *p <= '9') ++p;
    }
    // Anything left over rejects the whole value, even a trailing space: "0.5x" gives the
    // fallback, not 0.5.
    if (*p != '\0') return fallback;
    char *end = nullptr;
    const float v = std::strtof(start, &end);
    // The scan above checks only the form. "1e99" passes it but overflows to infinity, which is
    // refused here.
    if (!end || *end != '\0' || !std::isfinite(v)) return fallback;
    return v;
}

void M12_TouchLayout_LoadPreset(M12TouchLayout *layout, int preset) {
    if (!layout) return;
    std::memset(layout, 0, sizeof *layout);
    // An unknown preset number ends up as Classic, name included; M12_TouchLayout_PresetName
    // answers "Unknown" for the same number.
    const PresetZone *zones = s_classic;
    size_t count = sizeof s_classic / sizeof s_classic[0];
    int index = 0;
    if (preset == 1) {
        zones = s_compact;
        count = sizeof s_compact / sizeof s_compact[0];
        index = 1;
    } else if (preset == 2) {
        zones = s_one_handed;
        count = sizeof s_one_handed / sizeof s_one_handed[0];
        index = 2;
    }
    copy_cut(layout->preset_name, sizeof layout->preset_name, s_preset_names[index]);
    for (size_t i = 0; i < count && i < (size_t)M12_TOUCH_MAX_ZONES; ++i) {
        // zone_count starts at 0 from the memset and grows with each copy, so it ends as the
        // number of zones really stored.
        M12TouchZone &z = layout->zones[layout->zone_count++];
        z.x = zones[i].x;
        z.y = zones[i].y;
        z.width = zones[i].w;
        z.height = zones[i].h;
        z.action = zones[i].action;
        z.opacity = zones[i].opacity;
        copy_cut(z.label, sizeof z.label, zones[i].label);
        z.visible = 1;
    }
}

void M12_TouchLayout_SetDefaults(M12TouchLayout *layout) { M12_TouchLayout_LoadPreset(layout, 0); }

const char *M12_TouchLayout_PresetName(int preset) {
    if (preset < 0 || preset >= M12_TOUCH_PRESET_COUNT) return "Unknown";
    return s_preset_names[preset];
}

// A null text is parsed as an empty one: the layout is cleared and the result is still 1. Only a
// null layout gives 0.
int m12_touch_layout_parse(M12TouchLayout *layout, const char *text, size_t size) {
    if (!layout) return 0;
    parse_text(layout, text ? text : "", text ? size : 0);
    return 1;
}

int M12_TouchLayout_Load(M12TouchLayout *layout) {
    if (!layout) return 0;
    char path[FSP_PATH_MAX];
    layout_path(path, sizeof path);
    size_t size = 0;
    char *text = m12_settings_read_file(path, "touch layout", FSP_USER_FILE_LIMIT_TOUCH, &size);
    if (!text) return 0;
    // Parsed apart from the caller's layout, because the parser wipes its target and the file may
    // yet turn out to hold no layout at all.
    M12TouchLayout read;
    const M12SettingsTally tally = parse_text(&read, text, size);
    std::free(text);
    if (const int32_t foreign = m12_settings_tally_foreign_line(&tally)) {
        // Text that is not a layout would be lost at the next save, and
        // would leave the screen without controls: it is kept aside first.
        // A file with no layout line then counts as no file, so the
        // caller's layout stays; the layout read from one that had some is
        // written back in place of the file kept aside.
        const bool moved = m12_settings_keep_unreadable(path, "touch layout", foreign, nullptr, 0) != 0;
        if (tally.known_lines == 0) return 0;
        *layout = read;
        // Written back only once the original has been moved away; otherwise the file still holds
        // the foreign text, and this save would be refused.
        if (moved) (void)M12_TouchLayout_Save(layout);
        return 1;
    }
    *layout = read;
    return 1;
}

int M12_TouchLayout_Save(const M12TouchLayout *layout) {
    if (!layout) return 0;
    char path[FSP_PATH_MAX];
    layout_path(path, sizeof path);
    // A file whose text is not a layout and that could not be kept aside is
    // the player's: it is never saved over.
    if (m12_settings_file_holds_foreign_text(path, "touch layout", FSP_USER_FILE_LIMIT_TOUCH, tally_text)) return 0;
    const std::string text = render(layout);
    return m12_settings_write_replace(path, text.data(), text.size());
}

int M12_TouchLayout_HitTest(const M12TouchLayout *layout, int x, int y) {
    if (!layout) return -1;
    // Goes from last to first because drawing goes from first to last, so the zone on top wins. In
    // the One-handed preset the point (1170, 565) lies in both "TR" (index 3) and "Back" (index
    // 5), and the result is 5.
    for (int i = zone_count_in_range(*layout) - 1; i >= 0; --i) {
        const M12TouchZone &z = layout->zones[i];
        if (z.visible && contains(z, x, y)) return i;
    }
    return -1;
}

// Unlike M12_TouchLayout_HitTest this does not look at the visible flag, so a hidden zone's
// handles are reported too.
int M12_TouchLayout_HitTestHandle(const M12TouchLayout *layout, int zone, int x, int y) {
    if (!layout || !zone_in_use(*layout, zone)) return M12_TOUCH_HANDLE_NONE;
    return handle_at(layout->zones[zone], x, y);
}

void M12_TouchLayout_ClampZone(M12TouchZone *zone) {
    if (!zone) return;
    // The size comes first, since the furthest allowed position depends on the final width and
    // height.
    min_size(zone);
    keep_inside(zone);
    zone->opacity = clamp_opacity(zone->opacity);
}

void M12_TouchLayoutEditor_Init(M12TouchLayoutEditor *editor) {
    if (!editor) return;
    // This also leaves the changed flag at 0: a fresh editor has nothing to save, whereas choosing
    // a preset later counts as a change.
    std::memset(editor, 0, sizeof *editor);
    editor->selected_zone = -1;
    editor->preset_index = 0;
    M12_TouchLayout_LoadPreset(&editor->layout, 0);
}

void M12_TouchLayoutEditor_SelectPreset(M12TouchLayoutEditor *editor, int preset) {
    if (!editor) return;
    editor->preset_index = (preset >= 0 && preset < M12_TOUCH_PRESET_COUNT) ? preset : 0;
    M12_TouchLayout_LoadPreset(&editor->layout, editor->preset_index);
    // The zones have been replaced, so a drag or selection from before would refer to a different
    // zone with the same index.
    editor->drag_mode = M12_TOUCH_DRAG_NONE;
    editor->selected_zone = -1;
    editor->changed = 1;
}

void M12_TouchLayoutEditor_PointerDown(M12TouchLayoutEditor *editor, int x, int y) {
    if (!editor) return;
    const int hit = M12_TouchLayout_HitTest(&editor->layout, x, y);
    if (hit < 0) {
        editor->selected_zone = -1;
        editor->drag_mode = M12_TOUCH_DRAG_NONE;
        return;
    }
    editor->selected_zone = hit;
    const M12TouchZone &z = editor->layout.zones[hit];
    const int handle = handle_at(z, x, y);
    // The corners are tested before a move is assumed. The mode also decides what pointer_x and
    // pointer_y mean: the last pointer position while resizing, the distance from the zone's top
    // left corner while moving.
    if (handle != M12_TOUCH_HANDLE_NONE) {
        editor->drag_mode = M12_TOUCH_DRAG_RESIZING;
        editor->active_handle = handle;
        editor->pointer_x = x;
        editor->pointer_y = y;
    } else {
        editor->drag_mode = M12_TOUCH_DRAG_MOVING;
        // Keeping the grab distance stops the zone from jumping to the pointer. Pressed at 1150 on
        // a zone at x 1100, it stores 50; a move to 1180 then asks for x 1130.
        editor->pointer_x = saturate((int64_t)x - z.x);
        editor->pointer_y = saturate((int64_t)y - z.y);
    }
}

void M12_TouchLayoutEditor_PointerMove(M12TouchLayoutEditor *editor, int x, int y) {
    if (!editor || !zone_in_use(editor->layout, editor->selected_zone)) return;
    M12TouchZone *z = &editor->layout.zones[editor->selected_zone];
    if (editor->drag_mode == M12_TOUCH_DRAG_RESIZING) {
        // Resizing adds up steps: each event is measured from the one before, so the stored
        // position has to be renewed every time.
        const int64_t dx = (int64_t)x - editor->pointer_x;
        const int64_t dy = (int64_t)y - editor->pointer_y;
        editor->pointer_x = x;
        editor->pointer_y = y;
        int64_t zx = z->x, zy = z->y, zw = z->width, zh = z->height;
        switch (editor->active_handle) {
        // The corner opposite the handle stays put until the limits below apply. With x 100, width
        // 80 and dx 10 the zone becomes x 110, width 70, and its right edge is still at 180.
        case M12_TOUCH_HANDLE_TOP_LEFT: zx += dx; zy += dy; zw -= dx; zh -= dy; break;
        case M12_TOUCH_HANDLE_TOP_RIGHT: zy += dy; zw += dx; zh -= dy; break;
        case M12_TOUCH_HANDLE_BOTTOM_LEFT: zx += dx; zw -= dx; zh += dy; break;
        case M12_TOUCH_HANDLE_BOTTOM_RIGHT: zw += dx; zh += dy; break;
        default: break;
        }
        z->x = saturate(zx);
        z->y = saturate(zy);
        z->width = saturate(zw);
        z->height = saturate(zh);
        min_size(z);
        keep_inside(z);
    } else if (editor->drag_mode == M12_TOUCH_DRAG_MOVING) {
        // A loaded zone can be smaller than the minimum, so its size is settled before the
        // position is limited by it.
        min_size(z);
        z->x = saturate((int64_t)x - editor->pointer_x);
        z->y = saturate((int64_t)y - editor->pointer_y);
        keep_inside(z);
    } else {
        return;
    }
    z->opacity = clamp_opacity(z->opacity);
    // Set by every drag event, even one that leaves the zone exactly where it was.
    editor->changed = 1;
}

void M12_TouchLayoutEditor_PointerUp(M12TouchLayoutEditor *editor) {
    if (!editor) return;
    // The selection is kept, so the zone stays highlighted, while further pointer moves change
    // nothing.
    editor->drag_mode = M12_TOUCH_DRAG_NONE;
    editor->active_handle = M12_TOUCH_HANDLE_NONE;
}

void M12_TouchLayoutEditor_SetZoneOpacity(M12TouchLayoutEditor *editor, int zone, float opacity) {
    if (!editor || !zone_in_use(editor->layout, zone)) return;
    editor->layout.zones[zone].opacity = clamp_opacity(opacity);
    editor->changed = 1;
}

void M12_TouchLayoutEditor_SetZoneVisible(M12TouchLayoutEditor *editor, int zone, int visible) {
    if (!editor || !zone_in_use(editor->layout, zone)) return;
    editor->layout.zones[zone].visible = visible ? 1 : 0;
    editor->changed = 1;
}

void M12_TouchLayoutEditor_DeleteZone(M12TouchLayoutEditor *editor, int zone) {
    if (!editor || !zone_in_use(editor->layout, zone)) return;
    M12TouchLayout &l = editor->layout;
    const int count = zone_count_in_range(l);
    // Later zones move down one place rather than the last one filling the gap, which preserves
    // the stacking order.
    for (int i = zone; i + 1 < count; ++i) l.zones[i] = l.zones[i + 1];
    l.zone_count = count - 1;
    std::memset(&l.zones[l.zone_count], 0, sizeof l.zones[0]);
    if (editor->selected_zone == zone) {
        editor->selected_zone = -1;
        editor->drag_mode = M12_TOUCH_DRAG_NONE;
    } else if (editor->selected_zone > zone) {
        // The selection follows its zone: with zone 3 selected, deleting zone 1 makes it 2, and a
        // drag in progress goes on with the same zone.
        --editor->selected_zone;
    }
    editor->changed = 1;
}

void M12_TouchLayoutEditor_Draw(const M12TouchLayoutEditor *editor, uint8_t *pixels, int width,
                                int height) {
    // Zone coordinates are used directly as pixels, without scaling to the image size. Pixels are
    // overwritten, alpha included, not blended.
    if (!editor || !pixels || width <= 0 || height <= 0) return;
    const M12TouchLayout &l = editor->layout;
    for (int i = 0; i < zone_count_in_range(l); ++i) {
        const M12TouchZone &z = l.zones[i];
        if (!z.visible) continue;
        const bool selected = i == editor->selected_zone;
        // Loaded opacities are not clamped; keep the alpha byte meaningful
        // for any of them.
        float scaled = z.opacity * 200.0f;
        // The negated test also catches NaN. Converting a float outside the byte's range to
        // uint8_t is undefined, so both limits have to come before the cast.
        if (!(scaled >= 0.0f)) scaled = 0.0f;
        if (scaled > 255.0f) scaled = 255.0f;
        // Opacity 0.5 gives alpha 100, and full opacity gives 200 rather than 255.
        const uint8_t a = (uint8_t)scaled;
        const uint8_t fill[4] = {(uint8_t)(selected ? 80 : 40), (uint8_t)(selected ? 120 : 60),
                                 (uint8_t)(selected ? 200 : 120), a};
        const int64_t x0 = z.x, y0 = z.y;
        const int64_t x1 = x0 + z.width, y1 = y0 + z.height;
        fill_clipped(pixels, width, height, x0, y0, x1, y1, fill);

        const uint8_t outline[4] = {(uint8_t)(selected ? 255 : 100),
                                    (uint8_t)(selected ? 200 : 180),
                                    (uint8_t)(selected ? 0 : 255), (uint8_t)(selected ? 255 : 200)};
        // The outline is pulled in to the image border, so a zone that is partly outside still
        // shows a closed frame.
        const int64_t left = x0 > 0 ? x0 : 0;
        const int64_t right = (x1 < width ? x1 : width) - 1;
        const int64_t top = y0 > 0 ? y0 : 0;
        const int64_t bottom = (y1 < height ? y1 : height) - 1;
        auto plot = [&](int64_t px, int64_t py) {
            // Needed for zones wholly outside: with x0 at 2000 in an image 1280 wide, left stays
            // 2000, and the side loop below would otherwise write there.
            if (px >= 0 && px < width && py >= 0 && py < height) {
                put_pixel(pixels, width, px, py, outline);
            }
        };
        for (int64_t px = left; px <= right; ++px) {
            plot(px, top);
            plot(px, bottom);
        }
        // The corner rows were drawn by the loop above, so the sides start one below the top and
        // stop before the bottom.
        for (int64_t py = top + 1; py < bottom; ++py) {
            plot(left, py);
            plot(right, py);
        }
        if (selected) {
            const uint8_t handle[4] = {255, 255, 0, 255};
            // Handles sit at the zone's true corners, not the clipped ones, so a corner outside
            // the image shows no handle. The drawn size is the 8 written here, while handle_at
            // goes by M12_TOUCH_HANDLE_SIZE; changing one does not change the other.
            const int64_t corners[4][2] = {{x0, y0}, {x1 - 8, y0}, {x0, y1 - 8}, {x1 - 8, y1 - 8}};
            for (const auto &c : corners) {
                fill_clipped(pixels, width, height, c[0], c[1], c[0] + 8, c[1] + 8, handle);
            }
        }
    }
}
