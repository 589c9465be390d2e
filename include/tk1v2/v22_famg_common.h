// What the finished-art gates of title A (tk1_v22_famg.h) and title B
// (rqz_v22_famg.h) share: the slot classes and gate states with their names,
// the slot tally the gates are summed up from, and the manifest's opening
// check. The slot tables and the rules of each gate stay with the title.
#pragma once
#include <cstddef>
#include <cstdint>

// Slot classes.
enum : int32_t {
    V22_FAMG_CLASS_UNKNOWN = 0,
    V22_FAMG_CLASS_MISSING = 1,
    V22_FAMG_CLASS_PLACEHOLDER = 2,
    V22_FAMG_CLASS_PARTIAL = 3,
    V22_FAMG_CLASS_REAL = 4,
};

// Gate states (title A's receipt gate uses the same numbers).
enum : int32_t {
    V22_FAMG_GATE_NOT_PROBED = 0,
    V22_FAMG_GATE_NO_MANIFEST = 1,  // receipt gate: no receipt
    V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER = 2,
    V22_FAMG_GATE_PARTIAL = 3,
    V22_FAMG_GATE_FINISHED_REAL = 4,
};

const char *v22_famg_class_name(int32_t slot_class);  // "INVALID" out of range
const char *v22_famg_gate_name(int32_t state);        // "INVALID" out of range

struct V22FamgCounts {
    int32_t present;  // slots not MISSING
    int32_t real;     // REAL slots
};

// Classifies slots 0 to slot_count - 1 with the title's classifier.
V22FamgCounts v22_famg_count_slots(int32_t (*classify)(int32_t slot), int32_t slot_count);

// Copies the text (NULL reads as empty) cut to the output's size; the slot
// and receipt records cut some manifest values shorter than they are read.
void v22_famg_copy_text(char *out, size_t size, const char *text);

// 1 when the text, white space (space, tab, CR, LF) aside, begins with "{".
int v22_famg_text_opens_object(const char *text);
