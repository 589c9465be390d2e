/*
 * Small helpers that name and count slot classes, copy text into fixed buffers and test whether a
 * text starts like a JSON object.
 */
#include "tk1v2/v22_famg_common.h"

#include <cstring>

namespace {

const char *const kClassNames[] = {"UNKNOWN", "MISSING", "PLACEHOLDER", "PARTIAL", "REAL"};
const char *const kGateNames[] = {"NOT_PROBED", "NO_MANIFEST", "SYNTHETIC_PLACEHOLDER", "PARTIAL",
                                  "FINISHED_REAL"};

}  // namespace

const char *v22_famg_class_name(int32_t slot_class) {
    return (slot_class >= 0 && slot_class <= 4) ? kClassNames[slot_class] : "INVALID";
}

const char *v22_famg_gate_name(int32_t state) {
    return (state >= 0 && state <= 4) ? kGateNames[state] : "INVALID";
}

// Every class but MISSING counts as present, so real slots are counted in both totals.
V22FamgCounts v22_famg_count_slots(int32_t (*classify)(int32_t slot), int32_t slot_count) {
    V22FamgCounts c{0, 0};
    if (!classify) return c;
    for (int32_t s = 0; s < slot_count; ++s) {
        const int32_t cls = classify(s);
        if (cls != V22_FAMG_CLASS_MISSING) ++c.present;
        if (cls == V22_FAMG_CLASS_REAL) ++c.real;
    }
    return c;
}

// Cuts text that is too long and always terminates it: size 4 turns "abcdef" into "abc". Null is
// copied as empty text.
void v22_famg_copy_text(char *out, size_t size, const char *text) {
    if (!out || size == 0) return;
    if (!text) text = "";
    size_t n = std::strlen(text);
    if (n >= size) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Looks no further than the first non-blank character.
int v22_famg_text_opens_object(const char *text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    return *text == '{' ? 1 : 0;
}
