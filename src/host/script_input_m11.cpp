/*
 * Turns a comma-separated text script into input: steps are cut out one at a time and become a
 * menu token, a queued platform event or a wait that the caller carries out. m11_next_script_input
 * acts on the next step, m11_script_next_step only describes it, and M11_BootProbeScript_Validate
 * counts the steps it does not accept. All three share small parsers that take a pointer and a
 * length, because a step is a slice of the script without a terminator of its own. The caller owns
 * the script and the cursor into it, so the text must outlive both the cursor and the slices
 * handed out.
 */
#include "host/script_input_m11.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"

namespace {

struct Word {
    const char *text;
    uint32_t token;
};

// Several spellings may share one token, as "l", "left" and "home" all give 7. No entry may use
// token 0, because m11_map_script_token returns 0 for a word it does not find.
const Word k_menu_words[] = {
    {"u", 1},      {"up", 1},         {"d", 2},          {"down", 2},
    {"sl", 5},     {"strafe-left", 5}, {"sr", 6},        {"strafe-right", 6},
    {"l", 7},      {"tl", 7},         {"left", 7},       {"home", 7},
    {"turn-left", 7}, {"r", 8},       {"tr", 8},         {"end", 8},
    {"right", 8},  {"turn-right", 8}, {"enter", 9},      {"return", 9},
    {"esc", 10},   {"back", 10},      {"escape", 10},    {"act", 11},
    {"space", 11}, {"action", 11},    {"tab", 12},       {"champ", 12},
    {"rest", 15},  {"stairs", 16},    {"descend", 16},   {"g", 17},
    {"grab", 17},  {"pickup", 17},    {"p", 18},         {"put", 18},
    {"drop", 18},  {"rune1", 19},     {"rune2", 20},     {"rune3", 21},
    {"rune4", 22}, {"rune5", 23},     {"rune6", 24},     {"cast", 25},
    {"spell", 25}, {"clear", 26},     {"use", 27},       {"eat", 27},
    {"drink", 27},
};

struct KeyName {
    const char *name;
    int32_t key;
};

// Keys without a character get a key code made from their scancode with bit 30 set, which keeps
// them clear of character codes: sc_key(82) is 1073741824 + 82 = 1073741906, while "enter" is
// plain 13.
constexpr int32_t sc_key(int32_t scancode) { return scancode | (1 << 30); }

const KeyName k_key_names[] = {
    {"up", sc_key(82)},       {"down", sc_key(81)},     {"left", sc_key(80)},
    {"right", sc_key(79)},    {"home", sc_key(74)},     {"end", sc_key(77)},
    {"enter", 13},            {"return", 13},           {"kp-enter", sc_key(88)},
    {"space", 32},            {"tab", 9},               {"esc", 27},
    {"escape", 27},           {"f1", sc_key(58)},       {"f2", sc_key(59)},
    {"f3", sc_key(60)},       {"f4", sc_key(61)},       {"f5", sc_key(62)},
    {"f9", sc_key(66)},       {"f10", sc_key(67)},      {"f11", sc_key(68)},
    {"f12", sc_key(69)},      {"insert", sc_key(73)},   {"comma", 44},
    {"period", 46},           {"backtick", 96},
};

// Single characters that name themselves.
const char k_single_keys[] = "123456acdegijklmpqrsuvwxz";

// Keypad scancodes for the keypad names: KP_1-KP_6 and KP_8.
constexpr int32_t k_kp_scancodes[10] = {0, 89, 90, 91, 92, 93, 94, 0, 96, 0};

// The three prefixes are arrays rather than pointers so that sizeof minus one gives their length
// at compile time.
constexpr char k_command_prefix[] = "command+";
constexpr char k_ctrl_prefix[] = "ctrl+";
constexpr char k_shift_prefix[] = "shift+";

// The length is compared first, so memcmp reads no further than the slice, and "up" does not match
// the start of "upper".
bool equals(const char *text, size_t length, const char *word) {
    return std::strlen(word) == length && std::memcmp(text, word, length) == 0;
}

bool starts_with(const char *text, size_t length, const char *prefix) {
    const size_t n = std::strlen(prefix);
    return length >= n && std::memcmp(text, prefix, n) == 0;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The next step of a script: blanks and commas before it skipped, the step
// up to the next comma or the end. False at the end of the text.
bool next_step(const char *&p, const char **step, size_t *length) {
    while (*p && (is_blank(*p) || *p == ',')) ++p;
    // p now stands on the end of the text, so a further call returns false again.
    if (!*p) return false;
    const char *start = p;
    while (*p && *p != ',') ++p;
    *step = start;
    *length = (size_t)(p - start);
    // p is left on the comma, which the next call skips. Empty steps such as the one in "up,,down"
    // therefore vanish, while blanks before a comma stay part of the step.
    return true;
}

// A wait step: "wait" or "frames", an optional ":", then one or more digits
// to the end of the step. The count saturates at 100000.
bool parse_wait(const char *step, size_t length, int32_t *frames) {
    size_t i;
    if (starts_with(step, length, "wait")) {
        i = 4;
    } else if (starts_with(step, length, "frames")) {
        i = 6;
    } else {
        return false;
    }
    // The colon is optional, so "wait:30", "wait30" and "frames:30" are all accepted.
    if (i < length && step[i] == ':') ++i;
    // A bare "wait" or "wait:" has no count and is refused.
    if (i >= length) return false;
    int64_t count = 0;
    for (; i < length; ++i) {
        // This refuses named waits such as "wait-tk2-menu", whose '-' is no digit, and leaves them
        // to the callers' own comparisons.
        if (step[i] < '0' || step[i] > '9') return false;
        // Digits are still checked after the limit is reached but no longer added, so a long
        // number cannot overflow. "999999" grows to 999999, since 99999 was still below the limit,
        // and is then cut to 100000.
        if (count < M11_SCRIPT_WAIT_MAX) count = count * 10 + (step[i] - '0');
    }
    if (frames) *frames = count > M11_SCRIPT_WAIT_MAX ? M11_SCRIPT_WAIT_MAX : (int32_t)count;
    return true;
}

// A "%d" conversion: optional blanks, optional sign, digits, in int range.
bool read_int(const char *&p, const char *end, int32_t *out) {
    while (p < end && is_blank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p >= end || *p < '0' || *p > '9') return false;
    int64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        // One more than INT_MAX is let through because -2147483648 is a valid result; the sign is
        // applied only after the loop. Stopping here also keeps v far from overflowing.
        if (v > (int64_t)INT_MAX + 1) return false;
        ++p;
    }
    if (negative) v = -v;
    // Refuses 2147483648 without a minus sign, which the loop's wider limit let pass. *out is
    // untouched on failure.
    if (v > INT_MAX || v < INT_MIN) return false;
    *out = (int32_t)v;
    return true;
}

// k_click is the one kind that stands for two events, a left press and a left release at the same
// point.
enum PointerKind { k_left_down, k_left_up, k_right_down, k_right_up, k_click, k_move };

// "<kind>:X:Y" with nothing after Y.
bool parse_pointer(const char *step, size_t length, PointerKind *kind, int32_t *x, int32_t *y) {
    // The colon belongs to the prefix, and no prefix is the beginning of another, so the order of
    // the entries does not matter.
    static const struct {
        const char *prefix;
        PointerKind kind;
    } k_prefixes[] = {
        {"leftdown:", k_left_down},   {"leftup:", k_left_up}, {"rightdown:", k_right_down},
        {"rightup:", k_right_up},     {"click:", k_click},    {"move:", k_move},
    };
    for (const auto &entry : k_prefixes) {
        if (!starts_with(step, length, entry.prefix)) continue;
        const char *p = step + std::strlen(entry.prefix);
        const char *end = step + length;
        // Once a prefix has matched, a bad number ends the search. "click:12:-5" gives 12 and -5,
        // while "click:12" and "click:12:5x" fail. *x may already be written when Y turns out bad,
        // so callers should use the outputs only on success.
        if (!read_int(p, end, x)) return false;
        if (p >= end || *p != ':') return false;
        ++p;
        if (!read_int(p, end, y) || p != end) return false;
        *kind = entry.kind;
        return true;
    }
    return false;
}

// The name after "key:" (and after "command+", "ctrl+" or "shift+"), copied
// into a terminated buffer. False when it does not fit.
bool key_name_of(const char *step, size_t length, char *name, size_t size, bool *command,
                 bool *ctrl = nullptr, bool *shift = nullptr) {
    // The step must already be known to start with "key:"; with fewer than four characters the
    // subtraction below would wrap.
    const char *p = step + 4;
    size_t n = length - 4;
    *command = false;
    if (ctrl) *ctrl = false;
    if (shift) *shift = false;
    // The branches exclude one another, so at most one modifier is taken off and at most one flag
    // is set. "key:ctrl+s" gives the name "s" with ctrl set.
    if (n >= sizeof k_command_prefix - 1 &&
        std::memcmp(p, k_command_prefix, sizeof k_command_prefix - 1) == 0) {
        *command = true;
        p += sizeof k_command_prefix - 1;
        n -= sizeof k_command_prefix - 1;
    } else if (n >= sizeof k_ctrl_prefix - 1 && std::memcmp(p, k_ctrl_prefix, sizeof k_ctrl_prefix - 1) == 0) {
        if (ctrl) *ctrl = true;
        p += sizeof k_ctrl_prefix - 1;
        n -= sizeof k_ctrl_prefix - 1;
    } else if (n >= sizeof k_shift_prefix - 1 && std::memcmp(p, k_shift_prefix, sizeof k_shift_prefix - 1) == 0) {
        if (shift) *shift = true;
        p += sizeof k_shift_prefix - 1;
        n -= sizeof k_shift_prefix - 1;
    }
    // A name of exactly size characters is refused too, as the terminator needs the last byte.
    if (n >= size) return false;
    std::memcpy(name, p, n);
    name[n] = '\0';
    return true;
}

uint32_t window_id() {
    PLAT_Window *window = M11_Render_GetWindow();
    // Without a window the events carry id 0 and are still pushed.
    return window ? PLAT_GetWindowID(window) : 0;
}

int push_mouse(uint32_t type, int32_t button, int32_t x, int32_t y) {
    PLAT_Event e{};
    e.type = type;
    e.window_id = window_id();
    e.button = button;
    e.x = (float)x;
    e.y = (float)y;
    return PLAT_PushEvent(&e);
}

// The callers pass fractions such as 0.5 here, unlike push_mouse, which takes whole coordinates.
int push_finger(uint32_t type, float x, float y, float pressure) {
    PLAT_Event e{};
    e.type = type;
    e.window_id = window_id();
    e.touch_id = 1;
    e.finger_id = 0;
    e.x = x;
    e.y = y;
    e.pressure = pressure;
    return PLAT_PushEvent(&e);
}

int push_swipe(float x0, float y0, float x1, float y1) {
    int ok = push_finger(PLAT_EVENT_FINGER_DOWN, x0, y0, 1.0f);
    // The results are joined with &= rather than &&, so the motion and the release are still
    // pushed when an earlier push fails, and the finger is not left down for that reason. The
    // result is nonzero only if the three pushes succeeded.
    ok &= push_finger(PLAT_EVENT_FINGER_MOTION, x1, y1, 1.0f);
    ok &= push_finger(PLAT_EVENT_FINGER_UP, x1, y1, 0.0f);
    return ok;
}

// Queues a key-down only; no key-up follows it.
int push_key(const char *step, size_t length) {
    char name[M11_SCRIPT_STEP_MAX + 1];
    bool command = false, ctrl = false, shift = false;
    if (!key_name_of(step, length, name, sizeof name, &command, &ctrl, &shift)) return 0;
    PLAT_Event e{};
    e.type = PLAT_EVENT_KEY_DOWN;
    e.window_id = window_id();
    e.key = m11_script_keycode_from_name(name);
    // The keypad names press the keypad keys themselves, whatever key code
    // the layout gives them.
    int32_t scancode = 0;
    if (std::strncmp(name, "kp", 2) == 0) {
        const char *digit = name[2] == '-' ? name + 3 : name + 2;
        // "kp-1" and "kp1" both give scancode 89. "kp-enter" fails the digit test and leaves
        // scancode at 0.
        if (digit[0] >= '1' && digit[0] <= '9' && digit[1] == '\0') {
            scancode = k_kp_scancodes[digit[0] - '0'];
        }
    }
    // Names with no entry in the table, "kp-7" and "kp-9" among them, take the scancode the
    // platform finds for their key code.
    e.scancode = scancode ? scancode : PLAT_GetScancodeFromKey(e.key);
    // key_name_of sets no more than one of the flags, so these assignments do not overwrite each
    // other.
    if (command) e.mod = PLAT_KMOD_LGUI | PLAT_KMOD_RGUI;
    if (ctrl) e.mod = PLAT_KMOD_LCTRL;
    if (shift) e.mod = PLAT_KMOD_LSHIFT;
    return PLAT_PushEvent(&e);
}

// The window point that shows the picture's point (x, y): the centre of
// that picture pixel on the presentation rectangle, in window points. Kept
// only when the pointer mapping takes it back to the same picture pixel;
// without a started window the picture point is the window point.
void picture_point_to_window(int x, int y, int *wx, int *wy) {
    *wx = x;
    *wy = y;
    int px = 0, py = 0, pw = 0, ph = 0, cw = 0, ch = 0, ww = 0, wh = 0, dw = 0, dh = 0;
    // A size below 1 is refused here because the sums below divide by the content and drawable
    // sizes.
    if (M11_Render_GetPresentRect(&px, &py, &pw, &ph) != M11_RENDER_OK ||
        M11_Render_GetContentSize(&cw, &ch) != 1 || M11_Render_GetWindowAndDrawableSize(&ww, &wh, &dw, &dh) != 1 ||
        pw < 1 || ph < 1 || cw < 1 || ch < 1 || dw < 1 || dh < 1) {
        return;
    }
    // The half-pixel centre is kept in whole numbers by doubling: x = 10 in a picture 320 wide,
    // shown 960 wide from px = 0, gives 21 * 960 / 640 = 31, inside the pixel's span of 30 to 32.
    // The arithmetic is 64-bit to keep the products from overflowing.
    const long long dx = px + ((2LL * x + 1) * pw) / (2LL * cw);
    const long long dy = py + ((2LL * y + 1) * ph) / (2LL * ch);
    // The rectangle is in drawable pixels while pointer events use window points. With a drawable
    // twice as wide as the window, 31 becomes 15.
    const int cx = (int)(dx * ww / dw), cy = (int)(dy * wh / dh);
    int fx = -1, fy = -1;
    // Rounding may land on a neighbouring pixel. If the point does not map back to exactly (x, y),
    // the unconverted picture point set at the top stands.
    if (M11_Render_MapWindowToFramebuffer(cx, cy, &fx, &fy) && fx == x && fy == y) {
        *wx = cx;
        *wy = cy;
    }
}

}  // namespace

// The match is exact and case-sensitive. Null text and unknown words both give 0.
uint32_t m11_map_script_token(const char *text, size_t length) {
    if (!text) return 0;
    for (const Word &w : k_menu_words) {
        if (equals(text, length, w.text)) return w.token;
    }
    return 0;
}

// Takes names with or without a modifier prefix and drops the prefix, so "ctrl+s" and "s" give the
// same code; the modifier itself has to be read elsewhere.
int32_t m11_script_keycode_from_name(const char *name) {
    if (!name) return 0;
    if (std::strncmp(name, k_command_prefix, sizeof k_command_prefix - 1) == 0) {
        name += sizeof k_command_prefix - 1;
    } else if (std::strncmp(name, k_ctrl_prefix, sizeof k_ctrl_prefix - 1) == 0) {
        name += sizeof k_ctrl_prefix - 1;
    } else if (std::strncmp(name, k_shift_prefix, sizeof k_shift_prefix - 1) == 0) {
        name += sizeof k_shift_prefix - 1;
    }
    const size_t length = std::strlen(name);
    // An empty name gives 0, not M11_SCRIPT_KEY_UNKNOWN, so a caller that wants a real key must
    // test for both. The return also keeps the terminator out of the strchr search below, which
    // would find it.
    if (length == 0) return 0;
    for (const KeyName &k : k_key_names) {
        if (std::strcmp(name, k.name) == 0) return k.key;
    }
    // "kp-1" ... "kp-9" and "kp1" ... "kp9".
    if (std::strncmp(name, "kp", 2) == 0) {
        const char *digit = name[2] == '-' ? name + 3 : name + 2;
        // The keypad scancodes run on from 89, so '7' gives 89 + 6 = 95.
        if (digit[0] >= '1' && digit[0] <= '9' && digit[1] == '\0') return sc_key(89 + digit[0] - '1');
    }
    // Single characters use their own character code; the cast keeps it from being negative.
    if (length == 1 && std::strchr(k_single_keys, name[0])) return (unsigned char)name[0];
    return M11_SCRIPT_KEY_UNKNOWN;
}

namespace {

// The three counts follow from the tables, so a new key name or single character is picked up by
// the listing without further change.
constexpr int k_table_names = (int)(sizeof k_key_names / sizeof k_key_names[0]);
constexpr int k_keypad_names = 9;
constexpr int k_single_names = (int)(sizeof k_single_keys - 1);

}  // namespace

// With the present tables this is 26 + 9 + 25 = 60.
int m11_script_key_name_count(void) { return k_table_names + k_keypad_names + k_single_names; }

// Lists the names as one range: 0 to 25 from the table, 26 to 34 for the keypad and 35 to 59 for
// the single characters, so index 26 is "kp-1" and 35 is "1". An index outside the range gives
// null. The texts are static, so callers keep the pointers without freeing them.
const char *m11_script_key_name(int index) {
    static const char *const k_keypad[k_keypad_names] = {"kp-1", "kp-2", "kp-3", "kp-4", "kp-5",
                                                         "kp-6", "kp-7", "kp-8", "kp-9"};
    // Each single character as a text of its own.
    struct Singles {
        char text[k_single_names][2];
    };
    static const Singles singles = [] {
        // Zeroing the array first gives every one-character text its terminator.
        Singles out{};
        for (int i = 0; i < k_single_names; ++i) out.text[i][0] = k_single_keys[i];
        return out;
    }();
    if (index < 0) return nullptr;
    if (index < k_table_names) return k_key_names[index].name;
    index -= k_table_names;
    if (index < k_keypad_names) return k_keypad[index];
    index -= k_keypad_names;
    return index < k_single_names ? singles.text[index] : nullptr;
}

// Returns how many steps are not accepted, without queuing events; a null or empty script gives 0.
// The first such step is copied out for a message.
int M11_BootProbeScript_Validate(const char *script, char *first_invalid, size_t size) {
    if (first_invalid && size > 0) first_invalid[0] = '\0';
    if (!script) return 0;
    int invalid = 0;
    const char *p = script;
    const char *step;
    size_t length;
    while (next_step(p, &step, &length)) {
        bool valid = false;
        // The length is tested before anything else, so the name buffer further down is large
        // enough for whatever reaches it.
        if (length > M11_SCRIPT_STEP_MAX) {
            valid = false;
        } else if (parse_wait(step, length, nullptr)) {
            valid = true;
        } else {
            PointerKind kind;
            int32_t x, y;
            if (equals(step, length, "click:tk2-new-game") || equals(step, length, "wait-tk2-menu") ||
                equals(step, length, "wait-tk2-preselection") ||
                equals(step, length, "touch-swipe-up") || equals(step, length, "touch-swipe-left")) {
                valid = true;
            } else if (m11_script_mark_name(step, length, nullptr, nullptr)) {
                valid = true;
            } else if (starts_with(step, length, "key:")) {
                char name[M11_SCRIPT_STEP_MAX + 1];
                bool command;
                // name[0] is tested separately because "key:" with nothing after it would give key
                // code 0, which differs from the unknown code.
                valid = key_name_of(step, length, name, sizeof name, &command) && name[0] &&
                        m11_script_keycode_from_name(name) != M11_SCRIPT_KEY_UNKNOWN;
            } else if (parse_pointer(step, length, &kind, &x, &y)) {
                valid = true;
            } else {
                // A malformed pointer step such as "click:5" also ends up here and fails, as no
                // menu word contains a colon.
                valid = m11_map_script_token(step, length) != 0;
            }
        }
        if (valid) continue;
        if (invalid == 0 && first_invalid && size > 0) {
            // The copy is cut to fit with its terminator: with size 4, "bogus" is reported as
            // "bog".
            const size_t n = length < size - 1 ? length : size - 1;
            std::memcpy(first_invalid, step, n);
            first_invalid[n] = '\0';
        }
        ++invalid;
    }
    return invalid;
}

// Carries out one step and moves the cursor past it. A return of 0 does not mean the end of the
// script: it also stands for a wait, a queued event or a step that matched nothing, so the caller
// has to look at the wait outputs and the cursor too.
uint32_t m11_next_script_input(const char **cursor, int32_t *wait_frames,
                               int32_t *wait_game_runtime, int32_t *wait_scan_complete,
                               int32_t *wait_tk2_title, int32_t *wait_tk2_menu,
                               int32_t *wait_tk2_preselection, const M11GameView *view,
                               int trace) {
    int32_t *outs[] = {wait_frames,    wait_game_runtime, wait_scan_complete,
                       wait_tk2_title, wait_tk2_menu,     wait_tk2_preselection};
    // Cleared before the early returns, so no wait from an earlier call survives. Callers may pass
    // null for outputs they do not need.
    for (int32_t *out : outs) {
        if (out) *out = 0;
    }
    if (!cursor || !*cursor) return 0;
    const char *p = *cursor;
    const char *step;
    size_t length;
    if (!next_step(p, &step, &length)) {
        *cursor = p;
        return 0;
    }
    *cursor = p;

    auto set = [](int32_t *flag) {
        if (flag) *flag = 1;
    };
    if (equals(step, length, "wait-tk2-menu")) {
        set(wait_tk2_menu);
        return 0;
    }
    if (equals(step, length, "wait-tk2-title")) {
        set(wait_tk2_title);
        return 0;
    }
    if (equals(step, length, "wait-game-runtime")) {
        set(wait_game_runtime);
        return 0;
    }
    if (equals(step, length, "wait-scan-complete")) {
        set(wait_scan_complete);
        return 0;
    }
    if (equals(step, length, "wait-tk2-preselection")) {
        set(wait_tk2_preselection);
        return 0;
    }
    int32_t frames = 0;
    if (parse_wait(step, length, &frames)) {
        if (wait_frames) *wait_frames = frames;
        return 0;
    }
    // This has to come before the general event step, since parse_pointer wants numbers after
    // "click:" and would refuse it.
    if (equals(step, length, "click:tk2-new-game")) {
        int x = 0, y = 0, w = 0, h = 0;
        if (M11_GameView_GetTk2StartupMenuNewGameHitRect(view, &x, &y, &w, &h)) {
            // The rectangle is in the picture's points; the click goes where
            // the window shows its centre.
            int cx = 0, cy = 0;
            // A rectangle at 100,80 of size 40x12 gives the picture point 120,86.
            picture_point_to_window(x + w / 2, y + h / 2, &cx, &cy);
            char click[64];
            const int n = std::snprintf(click, sizeof click, "click:%d:%d", cx, cy);
            // The computed click goes through the same path as one written in the script, so both
            // queue the same press and release.
            m11_push_script_event_token(click, (size_t)n);
            if (trace) {
                std::fprintf(stderr,
                             "glimmerak: autotest tk2-new-game source-rect=%d,%d %dx%d click=%d,%d\n",
                             x, y, w, h, cx, cy);
            }
        } else if (view && view->kind == M11_GAME_KIND_TK2 && view->tk2.menu_unavailable) {
            // Title C's start-up stands without a menu to click: its
            // confirm key asks for the new game instead.
            if (trace) std::fputs("glimmerak: autotest tk2-new-game without a start menu\n", stderr);
            return M12_MENU_INPUT_ACCEPT;
        } else {
            // Tried again once the menu is up.
            *cursor = step;
            set(wait_tk2_menu);
        }
        // Reached both after the click and after the retry; in the second case the cursor is back
        // on this step and the menu wait is set.
        return 0;
    }
    // Events are tried before menu words. A step that queued nothing falls through, and the word
    // table then decides.
    if (m11_push_script_event_token(step, length)) return 0;
    return m11_map_script_token(step, length);
}

// Queues the event or events for one step and returns nonzero on success. Waits, menu words and
// marks are not handled and give 0, which lets the caller try something else.
int m11_push_script_event_token(const char *text, size_t length) {
    if (!text || length < 1 || length > M11_SCRIPT_STEP_MAX) return 0;
    if (equals(text, length, "touch-swipe-up")) return push_swipe(0.5f, 0.55f, 0.5f, 0.25f) ? 1 : 0;
    if (equals(text, length, "touch-swipe-left")) return push_swipe(0.6f, 0.4f, 0.32f, 0.4f) ? 1 : 0;
    if (starts_with(text, length, "key:")) return push_key(text, length);
    PointerKind kind;
    int32_t x, y;
    if (!parse_pointer(text, length, &kind, &x, &y)) return 0;
    switch (kind) {
    case k_left_down: return push_mouse(PLAT_EVENT_MOUSE_BUTTON_DOWN, PLAT_BUTTON_LEFT, x, y);
    case k_left_up: return push_mouse(PLAT_EVENT_MOUSE_BUTTON_UP, PLAT_BUTTON_LEFT, x, y);
    case k_right_down: return push_mouse(PLAT_EVENT_MOUSE_BUTTON_DOWN, PLAT_BUTTON_RIGHT, x, y);
    case k_right_up: return push_mouse(PLAT_EVENT_MOUSE_BUTTON_UP, PLAT_BUTTON_RIGHT, x, y);
    case k_click:
        // The release is pushed only if the press was accepted, so a failed press leaves no lone
        // release in the queue.
        return push_mouse(PLAT_EVENT_MOUSE_BUTTON_DOWN, PLAT_BUTTON_LEFT, x, y) &&
                       push_mouse(PLAT_EVENT_MOUSE_BUTTON_UP, PLAT_BUTTON_LEFT, x, y)
                   ? 1
                   : 0;
    case k_move: return push_mouse(PLAT_EVENT_MOUSE_MOTION, 0, x, y);
    }
    return 0;
}

// Returns 1 for any step found, even one it cannot classify; such a step keeps the
// zero-initialised kind. 0 means a null cursor or the end of the script.
int m11_script_next_step(const char **cursor, M11ScriptStep *out) {
    if (out) *out = M11ScriptStep{};
    if (!cursor || !*cursor) return 0;
    const char *p = *cursor;
    const char *step;
    size_t length;
    if (!next_step(p, &step, &length)) {
        *cursor = p;
        return 0;
    }
    *cursor = p;
    // With a null out the call just skips a step.
    if (!out) return 1;
    // The text points into the script and is not terminated, so it must be used together with
    // length.
    out->text = step;
    out->length = length;
    if (length > M11_SCRIPT_STEP_MAX) return 1;
    if (parse_wait(step, length, &out->frames)) {
        out->kind = M11_SCRIPT_STEP_WAIT;
        return 1;
    }
    if (starts_with(step, length, "key:")) {
        char name[M11_SCRIPT_STEP_MAX + 1];
        bool command = false, ctrl = false, shift = false;
        if (key_name_of(step, length, name, sizeof name, &command, &ctrl, &shift)) {
            out->kind = M11_SCRIPT_STEP_KEY;
            // A name that is not known still makes a key step; the caller sees it by
            // M11_SCRIPT_KEY_UNKNOWN in keycode.
            out->keycode = m11_script_keycode_from_name(name);
            out->command = command ? 1 : 0;
            out->ctrl = ctrl ? 1 : 0;
            out->shift = shift ? 1 : 0;
        }
        return 1;
    }
    PointerKind kind;
    if (parse_pointer(step, length, &kind, &out->x, &out->y)) {
        switch (kind) {
        case k_left_down: out->kind = M11_SCRIPT_STEP_LEFT_DOWN; break;
        case k_left_up: out->kind = M11_SCRIPT_STEP_LEFT_UP; break;
        case k_right_down: out->kind = M11_SCRIPT_STEP_RIGHT_DOWN; break;
        case k_right_up: out->kind = M11_SCRIPT_STEP_RIGHT_UP; break;
        case k_click: out->kind = M11_SCRIPT_STEP_CLICK; break;
        case k_move: out->kind = M11_SCRIPT_STEP_MOVE; break;
        }
    }
    return 1;
}


// "mark:room-2" gives the name "room-2" and length 6. The name points into text and is not
// terminated. Both outputs are cleared first, so a refusal leaves null and 0.
int m11_script_mark_name(const char *text, size_t length, const char **name, size_t *name_length) {
    if (name) *name = nullptr;
    if (name_length) *name_length = 0;
    constexpr size_t prefix = sizeof "mark:" - 1;
    if (!text || !starts_with(text, length, "mark:") || length > M11_SCRIPT_STEP_MAX) return 0;
    // starts_with has already ensured that length is at least the prefix, so this cannot wrap.
    const size_t n = length - prefix;
    // A mark needs 1 to 63 characters.
    if (n < 1 || n > 63) return 0;
    for (size_t i = prefix; i < length; ++i) {
        const char c = text[i];
        // Blanks and slashes are not in the set, so "mark:a b" and "mark:a/b" are refused.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return 0;
    }
    if (name) *name = text + prefix;
    if (name_length) *name_length = n;
    return 1;
}
