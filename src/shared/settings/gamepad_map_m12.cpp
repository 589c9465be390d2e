/*
 * Turns gamepad settings into an in-memory map of button bindings and axis settings, and back into
 * text, for one main file and for named profiles. Loading fills the map with defaults, then
 * parse_text feeds the file line by line to apply_line, which overwrites just what the text names;
 * saving runs render and hands the text to write_replace. The static name tables tie both
 * directions together, since their row numbers are the ids stored in the map. Separate parts scale
 * raw axis values, follow one connected pad through M12GamepadStatus, and rebind a button in two
 * steps, Begin and then HandleButton.
 */
#include "shared/settings/gamepad_map_m12.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "platform/platform_core.h"
#include "platform/platform_gamepad.h"
#include "shared/settings/settings_file_m12.h"

namespace {

// The name is the spelling used in the settings file, the label is the text for display.
struct ButtonName {
    int32_t id;
    const char *name;
    const char *label;
};

// Each row sits at the index equal to its id. Code that turns an id into a name indexes this table
// directly, so a reordered row would give wrong names.
const ButtonName s_button_names[M12_GAMEPAD_BUTTON_COUNT] = {
    {0, "south", "A / Cross"},
    {1, "east", "B / Circle"},
    {2, "west", "X / Square"},
    {3, "north", "Y / Triangle"},
    {4, "back", "Back / Select"},
    {5, "guide", "Guide / Home"},
    {6, "start", "Start / Options"},
    {7, "left_stick", "Left Stick"},
    {8, "right_stick", "Right Stick"},
    {9, "left_shoulder", "LB / L1"},
    {10, "right_shoulder", "RB / R1"},
    {11, "dpad_up", "D-Pad Up"},
    {12, "dpad_down", "D-Pad Down"},
    {13, "dpad_left", "D-Pad Left"},
    {14, "dpad_right", "D-Pad Right"},
    {15, "misc1", "Misc 1"},
    {16, "right_paddle1", "Right Paddle 1"},
    {17, "left_paddle1", "Left Paddle 1"},
    {18, "right_paddle2", "Right Paddle 2"},
    {19, "left_paddle2", "Left Paddle 2"},
    {20, "touchpad", "Touchpad"},
};

// The row is the axis number; column 0 is the spelling in the file, column 1 the display name.
const char *const s_axis_names[M12_GAMEPAD_AXIS_COUNT][2] = {
    {"left_x", "Left Stick X"},        {"left_y", "Left Stick Y"},
    {"right_x", "Right Stick X"},      {"right_y", "Right Stick Y"},
    {"left_trigger", "Left Trigger"},  {"right_trigger", "Right Trigger"},
};

// The row number is the role value kept in the map: apply_line stores the matching index and
// render indexes with it, so the order must agree with the M12_AXIS_ROLE_* constants.
const char *const s_role_names[4][2] = {
    {"none", "Disabled"}, {"move", "Movement"}, {"turn", "Turning"}, {"look", "Look"}};

// default_primary is a button id from s_button_names, or -1 for an action that starts without a
// button.
struct ActionName {
    const char *name;
    int32_t default_primary;
};

// The row number is the action number, so the order must follow the action constants. No two
// defaults share a button; accept, for instance, is row 6 and starts on button 0, "south".
const ActionName s_action_names[M12_GAMEPAD_ACTION_COUNT] = {
    {"move_forward", 11},    {"move_backward", 12},    {"turn_left", 13},
    {"turn_right", 14},      {"strafe_left", 9},       {"strafe_right", 10},
    {"accept", 0},           {"back", 1},              {"action", 2},
    {"cycle_champion", 3},   {"rest_toggle", 4},       {"use_stairs", -1},
    {"pickup_item", -1},     {"drop_item", -1},        {"spell_rune_1", -1},
    {"spell_rune_2", -1},    {"spell_rune_3", -1},     {"spell_rune_4", -1},
    {"spell_rune_5", -1},    {"spell_rune_6", -1},     {"spell_cast", 8},
    {"spell_clear", -1},     {"use_item", -1},         {"map_toggle", 7},
    {"inventory_toggle", 6}, {"quick_save", -1},       {"quick_load", -1},
};

// M12_GamepadProfile_List looks for these names and reports hits in this order.
const char *const s_profile_probe_names[] = {"default",  "tk1",      "tk2",
                                             "rqz",      "custom",   "profile1",
                                             "profile2", "profile3", "profile4"};

constexpr size_t k_line_size = 512;  // 511 bytes a line

// Leading decimal digits of `text` (trailing text ignored), saturated to
// 32 bits; `fallback` when the text does not start with a digit.
int32_t leading_int(const char *text, int32_t fallback) {
    // A minus sign is no digit either, so "-3" yields the fallback, not a negative number.
    if (*text < '0' || *text > '9') return fallback;
    const long long v = std::strtoll(text, nullptr, 10);
    // strtoll stops at the long long limits, and this narrows further: "9999999999" becomes
    // 2147483647 instead of wrapping in the cast.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// An empty text, "none" and a name not in the table all give -1. The comparison is case-sensitive,
// so "South" leaves the slot unbound.
int button_from_file_name(const char *text) {
    if (!text[0] || std::strcmp(text, "none") == 0) return -1;
    for (const ButtonName &b : s_button_names) {
        if (std::strcmp(text, b.name) == 0) return b.id;
    }
    return -1;
}

// Copies at most `max` bytes of [begin, end) and trims the copy.
const char *cut_part(char *out, size_t max, const char *begin, const char *end) {
    // The caller's buffer must hold max + 1 bytes, because the terminator goes after the copied
    // part. Callers use the returned pointer, since trimming may move the start.
    size_t n = (size_t)(end - begin);
    if (n > max) n = max;
    std::memcpy(out, begin, n);
    out[n] = '\0';
    return m12_settings_trim(out);
}

// The section last opened decides how apply_line reads a key. None holds before the first header
// and after an unrecognised one.
enum class Section { None, General, Buttons, Axes };

// Reads one line into the map; what the line was (M12_SETTINGS_LINE_*).
int32_t apply_line(M12GamepadMap *map, Section *section, char *raw) {
    // The line buffer is writable and is worked on in place. The map changes just on paths that
    // return M12_SETTINGS_LINE_KNOWN, which load_path relies on when it counts known lines.
    char *line = m12_settings_trim(raw);
    if (m12_settings_line_is_blank(line)) return M12_SETTINGS_LINE_BLANK;
    if (line[0] == '[') {
        // Loose section matching as the original reader did: a header that
        // merely contains the name selects it.
        if (std::strstr(line, "[general]")) {
            *section = Section::General;
        } else if (std::strstr(line, "[buttons]")) {
            *section = Section::Buttons;
        } else if (std::strstr(line, "[axes]")) {
            *section = Section::Axes;
        } else {
            *section = Section::None;
        }
        // A header is reported as blank, even an unrecognised one, so it does not count as a known
        // setting.
        return M12_SETTINGS_LINE_BLANK;
    }
    char *key = nullptr;
    char *value = nullptr;
    if (!m12_settings_split(line, &key, &value) || !key[0]) return M12_SETTINGS_LINE_NOT_SETTING;
    if (*section == Section::None) return M12_SETTINGS_LINE_UNKNOWN;

    if (*section == Section::General) {
        if (std::strcmp(key, "enabled") != 0) return M12_SETTINGS_LINE_UNKNOWN;
        // Text without a leading digit, such as "true", gives 1, so the gamepad stays enabled.
        map->enabled = leading_int(value, 1);
        return M12_SETTINGS_LINE_KNOWN;
    }
    if (*section == Section::Buttons) {
        int action = -1;
        for (int i = 0; i < M12_GAMEPAD_ACTION_COUNT; ++i) {
            if (std::strcmp(key, s_action_names[i].name) == 0) {
                action = i;
                break;
            }
        }
        if (action < 0) return M12_SETTINGS_LINE_UNKNOWN;
        char primary[64], secondary[64];
        // The value is split at the first comma. "north, west" gives 3 and 2; "south, east, west"
        // gives 0 and -1, because the second part "east, west" matches no button.
        const char *comma = std::strchr(value, ',');
        const char *p = nullptr;
        const char *s = nullptr;
        if (comma) {
            p = cut_part(primary, 63, value, comma);
            s = cut_part(secondary, 63, comma + 1, value + std::strlen(value));
        } else {
            p = cut_part(primary, 63, value, value + std::strlen(value));
        }
        // Both slots are overwritten, so a line with one button also clears the secondary slot,
        // and a misspelled name unbinds the action instead of keeping its default.
        map->actions[action].primary = button_from_file_name(p);
        map->actions[action].secondary = s ? button_from_file_name(s) : -1;
        return M12_SETTINGS_LINE_KNOWN;
    }
    // Axes: "<axis>.<property>".
    const char *dot = std::strchr(key, '.');
    if (!dot) return M12_SETTINGS_LINE_UNKNOWN;
    int axis = -1;
    // The length is compared as well as the text, so a key whose axis part is merely the beginning
    // of a real axis name does not match.
    const size_t axis_len = (size_t)(dot - key);
    for (int i = 0; i < M12_GAMEPAD_AXIS_COUNT; ++i) {
        if (std::strlen(s_axis_names[i][0]) == axis_len &&
            std::strncmp(key, s_axis_names[i][0], axis_len) == 0) {
            axis = i;
            break;
        }
    }
    if (axis < 0) return M12_SETTINGS_LINE_UNKNOWN;
    const char *property = dot + 1;
    M12GamepadAxisConfig &cfg = map->axes[axis];
    if (std::strcmp(property, "role") == 0) {
        // Starting from NONE makes an unrecognised role word disable the axis. The loop can
        // therefore skip row 0, "none".
        cfg.role = M12_AXIS_ROLE_NONE;
        for (int r = 1; r < 4; ++r) {
            if (std::strcmp(value, s_role_names[r][0]) == 0) cfg.role = r;
        }
    } else if (std::strcmp(property, "deadzone") == 0) {
        // Out-of-range numbers are pulled to the nearest limit and text without a number gets the
        // default: 100 becomes 500, 20000 becomes 16000, "abc" becomes 4000.
        cfg.deadzone = clamp(leading_int(value, 4000), 500, 16000);
    } else if (std::strcmp(property, "sensitivity") == 0) {
        cfg.sensitivity = clamp(leading_int(value, 5), 1, 10);
    } else if (std::strcmp(property, "inverted") == 0) {
        cfg.inverted = leading_int(value, 0) != 0 ? 1 : 0;
    } else {
        return M12_SETTINGS_LINE_UNKNOWN;
    }
    return M12_SETTINGS_LINE_KNOWN;
}

// The map is not reset here. Callers set defaults first, so keys absent from the text keep them;
// when a key appears twice, the later line wins.
M12SettingsTally parse_text(M12GamepadMap *map, const char *text, size_t size) {
    Section section = Section::None;
    M12SettingsLines lines;
    m12_settings_lines_from_text(&lines, text, size);
    char line[k_line_size];
    M12SettingsTally tally{};
    while (m12_settings_next_line(&lines, line, sizeof line))
        m12_settings_tally_line(&tally, &lines, apply_line(map, &section, line));
    return tally;
}

bool config_path_for(char *out, size_t size, const char *file_name) {
    return m12_settings_user_file_path(out, size, file_name) == 1;
}

// A failure is not reported from here; callers learn of it through the result of the write that
// follows.
void make_config_dir() {
    char dir[FSP_PATH_MAX];
    if (FSP_GetUserConfigDir(dir, sizeof dir)) FSP_CreateDirectoryRecursive(dir);
}

// Parses into a throwaway map, so that write_replace can have the file on disk judged without
// touching the map being saved.
M12SettingsTally tally_text(const char *text, size_t size) {
    M12GamepadMap scratch;
    M12_GamepadMap_SetDefaults(&scratch);
    return parse_text(&scratch, text, size);
}

bool write_replace(const char *path, const std::string &content) {
    // A file whose text is not a gamepad map and that could not be kept
    // aside is the player's: it is never saved over.
    if (m12_settings_file_holds_foreign_text(path, "gamepad map", FSP_USER_FILE_LIMIT_GAMEPAD, tally_text)) return false;
    return m12_settings_write_replace(path, content.data(), content.size()) == 1;
}

// Ids outside the table, -1 included, are written as "none", which reads back as -1.
const char *button_file_name_or_none(int32_t b) {
    return (b >= 0 && b < M12_GAMEPAD_BUTTON_COUNT) ? s_button_names[b].name : "none";
}

// Uses the same tables as apply_line, so the written keys and words are the ones it recognises.
std::string render(const M12GamepadMap *map) {
    std::string s;
    // The longest text formatted here is the four-line axis block, which stays near 140 characters
    // even with the widest 32-bit numbers.
    char line[256];
    s += "# Glimmerak gamepad configuration\n";
    s += "# Delete this file to reset to defaults.\n\n";
    s += "[general]\n";
    std::snprintf(line, sizeof line, "enabled = %d\n\n", (int)map->enabled);
    s += line;
    s += "[buttons]\n";
    s += "# Format: action_name = primary_button [, secondary_button]\n";
    for (int i = 0; i < M12_GAMEPAD_ACTION_COUNT; ++i) {
        const M12GamepadActionBinding &a = map->actions[i];
        // An empty secondary slot is left out, but an empty primary must be written to hold its
        // place: primary -1 with secondary 2 gives "none, west".
        if (a.secondary == -1) {
            std::snprintf(line, sizeof line, "%s = %s\n", s_action_names[i].name,
                          button_file_name_or_none(a.primary));
        } else {
            std::snprintf(line, sizeof line, "%s = %s, %s\n", s_action_names[i].name,
                          button_file_name_or_none(a.primary),
                          button_file_name_or_none(a.secondary));
        }
        s += line;
    }
    s += "\n[axes]\n";
    s += "# Format: axis_name.property = value\n";
    for (int i = 0; i < M12_GAMEPAD_AXIS_COUNT; ++i) {
        const M12GamepadAxisConfig &c = map->axes[i];
        const char *axis = s_axis_names[i][0];
        const char *role = (c.role >= 0 && c.role < 4) ? s_role_names[c.role][0] : "none";
        std::snprintf(line, sizeof line, "%s.role = %s\n%s.deadzone = %d\n%s.sensitivity = %d\n"
                      "%s.inverted = %d\n",
                      axis, role, axis, (int)c.deadzone, axis, (int)c.sensitivity, axis,
                      (int)c.inverted);
        s += line;
    }
    return s;
}

// Returns 1 when the file was accepted and 0 when the map holds plain defaults. An empty value
// from the reader takes the second path, with the defaults already in place.
int load_path(M12GamepadMap *map, const char *path) {
    M12_GamepadMap_SetDefaults(map);
    size_t size = 0;
    char *text = m12_settings_read_file(path, "gamepad map", FSP_USER_FILE_LIMIT_GAMEPAD, &size);
    if (!text) return 0;
    const M12SettingsTally tally = parse_text(map, text, size);
    // The caller of m12_settings_read_file owns the buffer. The tally is a separate value and
    // stays usable after the free.
    std::free(text);
    const int32_t foreign = m12_settings_tally_foreign_line(&tally);
    if (!foreign) return 1;
    // Text that is not a gamepad map would be lost at the next save: it is
    // kept aside first. A file with no binding of ours then counts as no
    // file; the bindings read from one that had some stay in force, written
    // back in place of the file kept aside.
    const bool moved = m12_settings_keep_unreadable(path, "gamepad map", foreign, nullptr, 0) != 0;
    // With no known line nothing in the map was changed, so it still holds the defaults that go
    // with a result of 0.
    if (tally.known_lines == 0) return 0;
    // The rewrite happens only after the old file was moved aside. Its result is dropped because
    // the bindings are already in memory and the load counts as done either way.
    if (moved) (void)write_replace(path, render(map));
    return 1;
}

// The profile's file path; 0 for null or empty names,
// M12_GAMEPAD_PROFILE_BAD_NAME for refused ones.
int profile_path(char *out, size_t size, const char *name) {
    // This test comes before the name check, which also objects to an empty name; otherwise an
    // empty name would return M12_GAMEPAD_PROFILE_BAD_NAME instead of 0.
    if (!name || !name[0]) return 0;
    if (M12_GamepadProfile_NameProblem(name)) return M12_GAMEPAD_PROFILE_BAD_NAME;
    char file_name[M12_GAMEPAD_PROFILE_FILE_NAME_MAX + 1];
    // The name check has already limited the length, so nothing is cut here: "tk1" becomes
    // "gamepad-tk1.toml".
    std::snprintf(file_name, sizeof file_name, "gamepad-%s.toml", name);
    return config_path_for(out, size, file_name) ? 1 : 0;
}

}  // namespace

M12GamepadMap *M12_GamepadMap_SetDefaults(M12GamepadMap *map) {
    if (!map) return nullptr;
    std::memset(map, 0, sizeof *map);
    for (int i = 0; i < M12_GAMEPAD_ACTION_COUNT; ++i) {
        // Each binding records its own action number, takes the primary from the table and starts
        // with an empty secondary slot.
        map->actions[i] = {i, s_action_names[i].default_primary, -1};
    }
    // Listed in the order of s_axis_names: the left stick moves, the right stick turns on X and
    // looks on Y, and both triggers are off.
    const int32_t roles[M12_GAMEPAD_AXIS_COUNT] = {M12_AXIS_ROLE_MOVE, M12_AXIS_ROLE_MOVE,
                                                   M12_AXIS_ROLE_TURN, M12_AXIS_ROLE_LOOK,
                                                   M12_AXIS_ROLE_NONE, M12_AXIS_ROLE_NONE};
    // The numbers 4000, 5 and 0 are also the fallbacks in apply_line, so an unreadable value and a
    // missing key lead to the same setting.
    for (int i = 0; i < M12_GAMEPAD_AXIS_COUNT; ++i) map->axes[i] = {roles[i], 4000, 5, 0};
    map->enabled = 1;
    return map;
}

// Null text is accepted and leaves the defaults, still with a result of 1. The tally is dropped,
// so callers are not told about lines that were not understood.
int m12_gamepad_map_parse(M12GamepadMap *map, const char *text, size_t size) {
    if (!map) return 0;
    M12_GamepadMap_SetDefaults(map);
    if (text) parse_text(map, text, size);
    return 1;
}

int M12_GamepadMap_Load(M12GamepadMap *map) {
    if (!map) return 0;
    char path[FSP_PATH_MAX];
    if (!config_path_for(path, sizeof path, M12_GAMEPAD_FILE_NAME)) {
        // The map is filled even when no path can be built, so a caller that ignores the result
        // still has usable bindings.
        M12_GamepadMap_SetDefaults(map);
        return 0;
    }
    return load_path(map, path);
}

int M12_GamepadMap_Save(const M12GamepadMap *map) {
    if (!map) return 0;
    char path[FSP_PATH_MAX];
    if (!config_path_for(path, sizeof path, M12_GAMEPAD_FILE_NAME)) return 0;
    make_config_dir();
    return write_replace(path, render(map)) ? 1 : 0;
}

// The result -1 covers a null map, an action out of range and an action with no primary button.
int M12_GamepadMap_GetButton(const M12GamepadMap *map, int action) {
    if (!map || action < 0 || action >= M12_GAMEPAD_ACTION_COUNT) return -1;
    return map->actions[action].primary;
}

int M12_GamepadMap_GetSecondaryButton(const M12GamepadMap *map, int action) {
    if (!map || action < 0 || action >= M12_GAMEPAD_ACTION_COUNT) return -1;
    return map->actions[action].secondary;
}

int M12_GamepadMap_ActionForButton(const M12GamepadMap *map, int button) {
    // Empty slots hold -1, so without this test a search for -1 would return the first action with
    // an unbound slot.
    if (!map || button == -1) return M12_GAMEPAD_ACTION_NONE;
    for (int i = 0; i < M12_GAMEPAD_ACTION_COUNT; ++i) {
        // The lowest action number wins when several share a button, which a settings file can
        // bring about because parsing does not look for duplicates.
        if (map->actions[i].primary == button || map->actions[i].secondary == button) return i;
    }
    return M12_GAMEPAD_ACTION_NONE;
}

const M12GamepadAxisConfig *M12_GamepadMap_GetAxisConfig(const M12GamepadMap *map, int axis) {
    if (!map || axis < 0 || axis >= M12_GAMEPAD_AXIS_COUNT) return nullptr;
    return &map->axes[axis];
}

int32_t M12_GamepadAxis_Process(const M12GamepadAxisConfig *config, int32_t raw) {
    if (!config) return raw;
    const int64_t d = config->deadzone;
    const int64_t s = config->sensitivity;
    // Widening before the negation matters for the lowest 32-bit value, whose positive counterpart
    // does not fit in int32_t.
    const int64_t m = raw < 0 ? -(int64_t)raw : (int64_t)raw;
    // The second test keeps the divisor 32767 - d positive, for a config whose dead zone did not
    // pass through the parser's clamp.
    if (m < d || d > 32766) return 0;
    // Stretches the travel beyond the dead zone over the full range, with sensitivity 5 as factor
    // one. With dead zone 4000, a raw 20000 gives 16000 * 32767 / 28767 = 18224, and 32767 stays
    // 32767. Sensitivity 10 would give 36449 for the same 20000, hence the cap.
    int64_t r = ((s * (m - d)) / 5) * 32767 / (32767 - d);
    // The cap keeps a generous sensitivity inside the axis range; a
    // negative sensitivity cannot flip the stick's direction.
    if (r > 32767) r = 32767;
    if (r < 0) r = 0;
    // The sign comes from the raw value, since r holds just the size. A raw -20000 from the
    // example gives -18224, or 18224 when inverted.
    const int64_t direction = config->inverted ? -(int64_t)raw : (int64_t)raw;
    return (int32_t)(direction < 0 ? -r : r);
}

// Meant to be called repeatedly with the same record. The first successful call starts the
// subsystem, and later calls keep the open pad or look for another.
void M12_GamepadStatus_Update(M12GamepadStatus *status) {
    if (!status) return;
    if (!status->subsystem_started) {
        if (!PLAT_InitSubSystem(PLAT_INIT_GAMEPAD)) return;
        status->subsystem_started = 1;
    }
    if (status->gamepad) {
        if (PLAT_GamepadConnected(status->gamepad)) {
            status->connected = 1;
            return;
        }
        // A lost pad is closed and its fields cleared, then control falls through, so a
        // replacement can be picked up in the same call.
        PLAT_CloseGamepad(status->gamepad);
        status->gamepad = nullptr;
        status->connected = 0;
        status->instance_id = 0;
        status->name[0] = '\0';
    }
    int32_t first = 0;
    // Room for one id is passed, so one pad is followed at a time. If opening it fails, the handle
    // stays null and the next call tries again.
    if (PLAT_GetGamepads(&first, 1) > 0) {
        PLAT_Gamepad *pad = PLAT_OpenGamepad(first);
        if (!pad) return;
        status->gamepad = pad;
        status->connected = 1;
        status->instance_id = first;
        const char *name = PLAT_GetGamepadName(pad);
        std::snprintf(status->name, sizeof status->name, "%s",
                      name ? name : "Unknown Controller");
    } else {
        status->name[0] = '\0';
        status->connected = 0;
        status->instance_id = 0;
    }
}

void M12_GamepadStatus_Close(M12GamepadStatus *status) {
    if (!status) return;
    // The pad is closed before its subsystem is shut down. The cleared handle and flag make a
    // second call do neither again.
    if (status->gamepad) PLAT_CloseGamepad(status->gamepad);
    status->gamepad = nullptr;
    status->name[0] = '\0';
    status->connected = 0;
    if (status->subsystem_started) {
        PLAT_QuitSubSystem(PLAT_INIT_GAMEPAD);
        status->subsystem_started = 0;
    }
}

// Returns null for an acceptable name, otherwise a fixed message that the caller must not free.
const char *M12_GamepadProfile_NameProblem(const char *name) {
    if (!name || !name[0]) return "the profile name is empty";
    size_t n = 0;
    for (const char *p = name; *p; ++p, ++n) {
        const char c = *p;
        // The ranges are spelled out, so the result does not depend on the locale. Dots and path
        // separators are refused, which keeps the name a single part of a file name.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) {
            return "a profile name may hold only letters, digits, '-' and '_'";
        }
    }
    // "gamepad-" + name + ".toml" must fit the file-name limit whole; a
    // cut name would lose its extension or collide with another profile.
    if (n + std::strlen("gamepad-.toml") > (size_t)M12_GAMEPAD_PROFILE_FILE_NAME_MAX) {
        return "the profile name is too long";
    }
    return nullptr;
}

int M12_GamepadProfile_Save(const char *name, const M12GamepadMap *map) {
    char path[FSP_PATH_MAX];
    const int rc = profile_path(path, sizeof path, name);
    // A refused name is reported ahead of a null map, and nothing is created on disk in either
    // case.
    if (rc != 1) return rc;
    if (!map) return 0;
    make_config_dir();
    return write_replace(path, render(map)) ? 1 : 0;
}

int M12_GamepadProfile_Load(const char *name, M12GamepadMap *map) {
    char path[FSP_PATH_MAX];
    const int rc = profile_path(path, sizeof path, name);
    if (rc != 1) {
        // A name that gives no path still resets the map. SetDefaults accepts null, which is why
        // the map can be tested afterwards.
        M12_GamepadMap_SetDefaults(map);
        return rc;
    }
    if (!map) return 0;
    return load_path(map, path);
}

int M12_GamepadProfile_Delete(const char *name) {
    char path[FSP_PATH_MAX];
    const int rc = profile_path(path, sizeof path, name);
    if (rc != 1) return rc;
    // A profile that does not exist also gives 0, because remove fails on it.
    return std::remove(path) == 0 ? 1 : 0;
}

int M12_GamepadProfile_List(char (*names)[M12_GAMEPAD_PROFILE_SLOT_SIZE], int capacity) {
    if (!names || capacity < 1) return 0;
    char dir[FSP_PATH_MAX];
    // The directory text is not used further; the call ends the listing early when there is no
    // config directory.
    if (!FSP_GetUserConfigDir(dir, sizeof dir)) return 0;
    int count = 0;
    for (const char *probe : s_profile_probe_names) {
        if (count >= capacity) break;
        char path[FSP_PATH_MAX];
        // Finds profiles by testing the fixed names one by one, not by scanning the directory, so
        // one saved under another name is not listed.
        if (profile_path(path, sizeof path, probe) == 1 && FSP_FileExists(path)) {
            std::snprintf(names[count], M12_GAMEPAD_PROFILE_SLOT_SIZE, "%s", probe);
            ++count;
        }
    }
    return count;
}

// Unlike the FileName functions, this returns text for bad numbers too, keeping -1 (unbound) apart
// from ids outside the table.
const char *M12_GamepadButton_Name(int button) {
    if (button == -1) return "None";
    if (button < 0 || button >= M12_GAMEPAD_BUTTON_COUNT) return "Unknown";
    return s_button_names[button].label;
}

const char *M12_GamepadAxis_Name(int axis) {
    if (axis == -1) return "None";
    if (axis < 0 || axis >= M12_GAMEPAD_AXIS_COUNT) return "Unknown";
    return s_axis_names[axis][1];
}

const char *M12_AxisRole_Name(int role) {
    if (role < 0 || role > 3) return "Unknown";
    return s_role_names[role][1];
}

// Returns null outside the table, so callers have to test the result before using it as a string.
const char *M12_GamepadButton_FileName(int button) {
    if (button < 0 || button >= M12_GAMEPAD_BUTTON_COUNT) return nullptr;
    return s_button_names[button].name;
}

const char *M12_GamepadAxis_FileName(int axis) {
    if (axis < 0 || axis >= M12_GAMEPAD_AXIS_COUNT) return nullptr;
    return s_axis_names[axis][0];
}

const char *M12_GamepadAction_FileName(int action) {
    if (action < 0 || action >= M12_GAMEPAD_ACTION_COUNT) return nullptr;
    return s_action_names[action].name;
}

// Arms the record for the next press; slot 0 is the primary button, 1 the secondary. Bad arguments
// also end a capture that was already running.
int M12_GamepadRemap_Begin(M12GamepadRemap *state, int action, int slot) {
    if (!state) return 0;
    if (action < 0 || action >= M12_GAMEPAD_ACTION_COUNT || (slot != 0 && slot != 1)) {
        state->active = 0;
        return 0;
    }
    state->active = 1;
    state->action = action;
    state->slot = slot;
    return 1;
}

// Returns 1 only when a binding was changed. A 0 can mean cancelled, ignored or not armed, and
// state->active tells whether capture still runs.
int M12_GamepadRemap_HandleButton(M12GamepadRemap *state, M12GamepadMap *map, int button) {
    if (!state || !map || !state->active) return 0;
    // These two buttons cancel the capture, so they cannot be assigned this way, though a settings
    // file can still bind them.
    if (button == PLAT_GAMEPAD_BUTTON_BACK || button == PLAT_GAMEPAD_BUTTON_START) {
        state->active = 0;
        return 0;
    }
    // A record changed behind Begin's back must not write outside the map;
    // a number that is no button is not a press to assign.
    if (state->action < 0 || state->action >= M12_GAMEPAD_ACTION_COUNT || button < 0 ||
        button >= M12_GAMEPAD_BUTTON_COUNT) {
        // The record stays active here, so a later valid press can still be assigned.
        return 0;
    }
    // The button is taken from all its old slots first; after the assignment, this loop would
    // erase the new binding. Giving button 0 to pickup_item on a default map leaves accept without
    // a primary.
    for (M12GamepadActionBinding &a : map->actions) {
        if (a.primary == button) a.primary = -1;
        if (a.secondary == button) a.secondary = -1;
    }
    if (state->slot == 1) {
        map->actions[state->action].secondary = button;
    } else {
        map->actions[state->action].primary = button;
    }
    state->active = 0;
    return 1;
}

void M12_GamepadRemap_Cancel(M12GamepadRemap *state) {
    if (state) state->active = 0;
}
