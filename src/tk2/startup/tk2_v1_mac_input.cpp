/*
 * Turns a key press into a command number and a queue code, using the command-key flag and a
 * context from 0 to 2. Command-key shortcuts are settled first and never fall through to the plain
 * keys. The remaining tests run in order and the first match fills the result, while 0 means no
 * match.
 */
#include "tk2/startup/tk2_v1_mac_input.h"

namespace {

bool is_one_of(int32_t key, const char *chars) {
    for (const char *p = chars; *p; ++p) {
        if (key == (unsigned char)*p) return true;
    }
    return false;
}

int found(Tk2MacInput *out, int32_t command, int32_t queue_code) {
    if (out) *out = Tk2MacInput{1, command, queue_code};
    return 1;
}

}  // namespace

int tk2_v1_mac_input_resolve(int32_t key, int32_t command_flag, int32_t context, Tk2MacInput *out) {
    // Cleared before the range checks, so a caller that gets 0 back reads an empty result instead
    // of an old one.
    if (out) *out = Tk2MacInput{};
    if (context < 0 || context > 2 || command_flag < 0 || command_flag > 1) return 0;
    if (command_flag == 1) {
        const int32_t folded = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
        if (folded == 'S') return found(out, 18, 140);
        if (folded == 'Q') return found(out, 19, 0);
        if (folded == 'O') return found(out, 17, 0);
        return 0;
    }
    if (key == TK2_MAC_KEY_RETURN || key == TK2_MAC_KEY_KP_ENTER) {
        // Context matters for this key alone: 0 gives command 7, 1 gives 20 and 2 gives 21.
        return found(out, context == 1 ? 20 : context == 2 ? 21 : 7, 0);
    }
    if (key == ' ') return found(out, 5, 83);
    // With key '3', n is 2, giving command 3 and queue code 9.
    for (int32_t n = 0; n < 4; ++n) {
        if (key == '1' + n || key == TK2_MAC_KEY_F1 + n) return found(out, 1 + n, 7 + n);
    }
    // Stays 0 for keys off the keypad's 1 to 9, so the kp tests below cannot match them.
    const int32_t kp =
        key >= TK2_MAC_KEY_KP_1 && key <= TK2_MAC_KEY_KP_1 + 8 ? key - TK2_MAC_KEY_KP_1 + 1 : 0;
    if (key == '`' || key == TK2_MAC_KEY_ESCAPE) return found(out, 6, 147);
    if (is_one_of(key, "AJaj") || key == TK2_MAC_KEY_LEFT || kp == 4) return found(out, 8, 1);
    if (is_one_of(key, "KSks") || key == TK2_MAC_KEY_UP || kp == 5) return found(out, 9, 3);
    if (is_one_of(key, "DLdl") || key == TK2_MAC_KEY_RIGHT || kp == 6) return found(out, 10, 2);
    if (is_one_of(key, "MZmz") || key == TK2_MAC_KEY_DELETE || kp == 1) return found(out, 11, 6);
    if (is_one_of(key, ",Xx") || key == TK2_MAC_KEY_DOWN || key == TK2_MAC_KEY_END || kp == 2) {
        return found(out, 12, 5);
    }
    if (is_one_of(key, ".Cc") || key == TK2_MAC_KEY_PAGEDOWN || kp == 3) return found(out, 13, 4);
    if (is_one_of(key, "QUqu") || kp == 7 || key == TK2_MAC_KEY_F13) return found(out, 14, 0);
    if (is_one_of(key, "IWiw") || kp == 8 || key == TK2_MAC_KEY_F13 + 1) return found(out, 15, 0);
    if (is_one_of(key, "EOeo") || kp == 9 || key == TK2_MAC_KEY_F13 + 2) return found(out, 16, 0);
    return 0;
}

const char *tk2_v1_mac_input_source_evidence(void) {
    return "tk2 mac keyboard: command-key S/Q/O, Return/Enter by context 0-2, number and function "
           "keys 1-4, "
           "Escape, movement letters, arrows and keypad 1-9, F13-F15";
}
