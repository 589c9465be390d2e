#include "shared/settings/key_bindings_m11.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/settings/settings_file_m12.h"

namespace {

struct KeyDef {
    const char *file_name;
    const char *label;
    int32_t primary;
    int32_t secondary;
};

const KeyDef s_defs[M11_KEY_ACTION_COUNT] = {
    {"move_forward", "MOVE FORWARD", 82, 26},    // Up, W
    {"move_backward", "MOVE BACK", 81, 22},      // Down, S
    {"turn_left", "TURN LEFT", 74, 20},          // Home, Q
    {"turn_right", "TURN RIGHT", 77, 8},         // End, E
    {"strafe_left", "STRAFE LEFT", 80, 4},       // Left, A
    {"strafe_right", "STRAFE RIGHT", 79, 7},     // Right, D
    {"attack", "ATTACK", 44, 0},                 // Space
    {"spell", "CAST SPELL", 6, 0},               // C
    {"inventory", "INVENTORY", 12, 25},          // I, V
    {"map", "MAP", 16, 0},                       // M
    {"pickup", "PICK UP", 10, 0},                // G
    {"drop", "DROP", 19, 0},                     // P
    {"use_stairs", "USE STAIRS", 27, 0},         // X
    {"rest", "REST", 21, 0},                     // R
    {"cycle_champion", "CYCLE CHAMPION", 43, 0}, // Tab
    {"quick_save", "QUICK SAVE", 62, 0},         // F5
    {"quick_load", "QUICK LOAD", 66, 0},         // F9
    {"pause", "PAUSE", 72, 0},                   // Pause
    {"screenshot", "SCREENSHOT", 69, 0},         // F12
    {"screenshot_mode", "SCREENSHOT MODE", 0, 0},
};

M11KeyBinding s_bindings[M11_KEY_ACTION_COUNT];
bool s_initialized = false;
char s_config_path[1024];

enum : size_t { k_name_max = 63, k_line_piece = 255 };

void ensure_defaults() {
    if (!s_initialized) M11_Input_SetDefaults();
}

bool valid_action(int32_t action) { return action >= 0 && action < M11_KEY_ACTION_COUNT; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void skip_space(const char *&p, const char *end) {
    while (p < end && is_space(*p)) ++p;
}

// A "%d" conversion: optional space, optional sign, digits. A number
// outside the int range does not read (the C library would give an
// undefined value there).
bool read_int(const char *&p, const char *end, int32_t *out) {
    skip_space(p, end);
    const char *q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    if (q >= end || *q < '0' || *q > '9') return false;
    long long v = 0;
    while (q < end && *q >= '0' && *q <= '9') {
        v = v * 10 + (*q - '0');
        if (v > (long long)INT_MAX + 1) return false;
        ++q;
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    *out = (int32_t)v;
    p = q;
    return true;
}

// One line of the file, read the way " %63[a-z_] = %d , %d" and
// " %63[a-z_] = %d" read it: what follows the numbers is not looked at.
// Returns 1 when it set a binding.
int parse_line(const char *p, const char *end) {
    skip_space(p, end);
    if (p >= end || *p == '#' || *p == ';') return 0;
    char name[k_name_max + 1];
    size_t n = 0;
    while (p < end && n < k_name_max && ((*p >= 'a' && *p <= 'z') || *p == '_')) name[n++] = *p++;
    if (n == 0) return 0;
    name[n] = '\0';
    skip_space(p, end);
    if (p >= end || *p != '=') return 0;
    ++p;
    int32_t primary = 0, secondary = 0;
    if (!read_int(p, end, &primary)) return 0;
    const char *after_first = p;
    skip_space(p, end);
    if (p < end && *p == ',') {
        ++p;
        if (!read_int(p, end, &secondary)) {
            // The two-number form failed; the one-number form still reads.
            secondary = 0;
            p = after_first;
        }
    }
    for (int32_t a = 0; a < M11_KEY_ACTION_COUNT; ++a) {
        if (std::strcmp(name, s_defs[a].file_name) == 0) {
            s_bindings[a].primary = primary;
            s_bindings[a].secondary = secondary;
            return 1;
        }
    }
    return 0;
}

}  // namespace

void M11_Input_SetDefaults(void) {
    for (int32_t a = 0; a < M11_KEY_ACTION_COUNT; ++a) {
        s_bindings[a] = M11KeyBinding{a, s_defs[a].primary, s_defs[a].secondary};
    }
    s_initialized = true;
}

int32_t M11_Input_GetScancode(int32_t action) {
    ensure_defaults();
    return valid_action(action) ? s_bindings[action].primary : 0;
}

int32_t M11_Input_GetSecondaryScancode(int32_t action) {
    ensure_defaults();
    return valid_action(action) ? s_bindings[action].secondary : 0;
}

void M11_Input_SetBinding(int32_t action, int32_t slot, int32_t scancode) {
    ensure_defaults();
    if (!valid_action(action)) return;
    if (slot == 0) {
        s_bindings[action].primary = scancode;
    } else if (slot == 1) {
        s_bindings[action].secondary = scancode;
    }
}

int32_t M11_Input_ActionForScancode(int32_t scancode) {
    ensure_defaults();
    if (scancode == 0) return M11_KEY_ACTION_NONE;
    for (int32_t a = 0; a < M11_KEY_ACTION_COUNT; ++a) {
        if (s_bindings[a].primary == scancode || s_bindings[a].secondary == scancode) return a;
    }
    return M11_KEY_ACTION_NONE;
}

const char *M11_Input_ActionName(int32_t action) {
    return valid_action(action) ? s_defs[action].label : "UNKNOWN";
}

const char *M11_Input_ScancodeName(int32_t scancode) {
    if (scancode == 0) return "[NONE]";
    const char *name = PLAT_GetScancodeName(scancode);
    return (name && *name) ? name : "[NONE]";
}

const char *M11_Input_GetConfigPath(void) {
    char folder[sizeof s_config_path - sizeof "/" M11_KEY_BINDINGS_FILE_NAME];
    if (!FSP_GetUserHiddenDirOrLocal(folder, sizeof folder, nullptr)) {
        // A home folder too long for the path: no file can be named there.
        s_config_path[0] = '\0';
        return s_config_path;
    }
    // A folder that cannot be made shows as a file that cannot be opened.
    (void)mkdir(folder, 0755);
    std::snprintf(s_config_path, sizeof s_config_path, "%s/" M11_KEY_BINDINGS_FILE_NAME, folder);
    return s_config_path;
}

namespace {

// Reads the lines of `text` into the bindings (each cut to its first
// piece: a longer line is one damaged line, and its tail is never read as a
// line of its own, so text deep inside a comment can never become a
// binding) and tallies what they were. Returns the number of bindings set.
int parse_text(const char *text, size_t size, M12SettingsTally *tally) {
    M12SettingsLines lines;
    m12_settings_lines_from_text(&lines, text, size);
    char line[k_line_piece + 1];
    int set = 0;
    while (m12_settings_next_line(&lines, line, sizeof line)) {
        const char *end = line + std::strlen(line);
        const int bound = parse_line(line, end);
        set += bound;
        int32_t kind = M12_SETTINGS_LINE_KNOWN;
        if (!bound) {
            const char *p = line;
            skip_space(p, end);
            const char *eq = static_cast<const char *>(std::memchr(p, '=', (size_t)(end - p)));
            if (p == end || *p == '#' || *p == ';') {
                kind = M12_SETTINGS_LINE_BLANK;
            } else {
                kind = eq && eq != p ? M12_SETTINGS_LINE_UNKNOWN : M12_SETTINGS_LINE_NOT_SETTING;
            }
        }
        m12_settings_tally_line(tally, &lines, kind);
    }
    return set;
}

std::string render() {
    std::string text = "# Glimmerak engine key bindings (M11)\n"
                       "# Format: action = primary_scancode[,secondary_scancode]\n"
                       "# Scancode values are SDL_Scancode integers (see SDL_scancode.h).\n"
                       "\n";
    char line[k_name_max + 32];
    for (int32_t a = 0; a < M11_KEY_ACTION_COUNT; ++a) {
        const M11KeyBinding &b = s_bindings[a];
        if (b.secondary != 0) {
            std::snprintf(line, sizeof line, "%s = %d,%d\n", s_defs[a].file_name, (int)b.primary, (int)b.secondary);
        } else {
            std::snprintf(line, sizeof line, "%s = %d\n", s_defs[a].file_name, (int)b.primary);
        }
        text += line;
    }
    return text;
}

M12SettingsTally tally_text(const char *text, size_t size) {
    // Read into a copy: the bindings in force stay as they are.
    M11KeyBinding saved[M11_KEY_ACTION_COUNT];
    std::memcpy(saved, s_bindings, sizeof saved);
    M12SettingsTally tally{};
    parse_text(text, size, &tally);
    std::memcpy(s_bindings, saved, sizeof saved);
    return tally;
}

}  // namespace

int m11_input_parse(const char *text, size_t size) {
    ensure_defaults();
    if (!text) return 0;
    M12SettingsTally tally{};
    return parse_text(text, size, &tally);
}

int M11_Input_Load(void) {
    ensure_defaults();
    const char *path = M11_Input_GetConfigPath();
    if (!path[0]) return 0;
    size_t size = 0;
    char *text = m12_settings_read_file(path, "key bindings file", FSP_USER_FILE_LIMIT_KEY_BINDINGS, &size);
    if (!text) return 0;
    M12SettingsTally tally{};
    parse_text(text, size, &tally);
    std::free(text);
    if (const int32_t foreign = m12_settings_tally_foreign_line(&tally)) {
        // Text that is not key bindings would be lost at the next save: it
        // is kept aside first, and the bindings read from it are written
        // back in its place.
        if (m12_settings_keep_unreadable(path, "key bindings file", foreign, nullptr, 0) && tally.known_lines > 0)
            (void)M11_Input_Save();
        if (tally.known_lines == 0) return 0;
    }
    return 1;
}

int M11_Input_Save(void) {
    ensure_defaults();
    const char *path = M11_Input_GetConfigPath();
    if (!path[0]) return 0;
    // A file whose text is not key bindings and that could not be kept
    // aside is the player's: it is never saved over.
    if (m12_settings_file_holds_foreign_text(path, "key bindings file", FSP_USER_FILE_LIMIT_KEY_BINDINGS, tally_text))
        return 0;
    const std::string text = render();
    return m12_settings_write_replace(path, text.data(), text.size());
}
