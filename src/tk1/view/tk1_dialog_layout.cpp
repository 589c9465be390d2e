/*
 * Answers layout questions about a dialog box: where its version text, message, choice texts and
 * buttons lie, and which zone ids they carry. The choice queries all go through one lookup by
 * dialog type and choice number, so the text, the button and the ids of a choice come from the
 * same table row. Functions that fill a caller's output return 1, or return 0 and leave it
 * untouched. Nothing here keeps state, so calls may come in any order.
 */
#include "tk1/view/tk1_dialog_layout.h"

#include <cstdint>

namespace {

constexpr int32_t kFullWidth = 192;
constexpr int32_t kHalfWidth = 86;
constexpr int32_t kUpperRowY = 73;
constexpr int32_t kLowerRowY = 110;
constexpr int32_t kTextHeight = 7;
// A button reaches 6 pixels above its text and 17 down.
constexpr int32_t kHitRise = 6;
// Counted from the button's top edge, so a text at y 110 has its button over rows 104 to 120.
constexpr int32_t kHitHeight = 17;

struct Choice {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t text_zone;
    int32_t button_zone;
};

// Shorter rows are filled up with zeros by the initializer, which supplies the width 0 that
// find_choice tests.
constexpr int kMaxChoices = 4;
// By dialog type 1-4 (row 0 is type 1); width 0 ends a row.
constexpr Choice kChoices[4][kMaxChoices] = {
    {{16, kLowerRowY, kFullWidth, 462, 456}},
    {{16, kUpperRowY, kFullWidth, 463, 457}, {16, kLowerRowY, kFullWidth, 462, 456}},
    {{16, kUpperRowY, kFullWidth, 463, 457},
     {16, kLowerRowY, kHalfWidth, 466, 460},
     {123, kLowerRowY, kHalfWidth, 467, 461}},
    {{16, kUpperRowY, kHalfWidth, 464, 458},
     {123, kUpperRowY, kHalfWidth, 465, 459},
     {16, kLowerRowY, kHalfWidth, 466, 460},
     {123, kLowerRowY, kHalfWidth, 467, 461}},
};

// The type counts from 1 and the choice from 0. Type 2 with choice 2 passes the range test but
// lands on a filled-up entry and gives null.
const Choice *find_choice(int32_t type, int32_t choice) {
    if (type < 1 || type > 4 || choice < 0 || choice >= kMaxChoices) return nullptr;
    const Choice *c = &kChoices[type - 1][choice];
    return c->width > 0 ? c : nullptr;
}

constexpr Tk1V1DialogChoicePatch kPatchOne = {0, 14, 224, 75, 0, 51};
constexpr Tk1V1DialogChoicePatch kPatchTwo = {102, 52, 21, 37, 102, 89};
constexpr Tk1V1DialogChoicePatch kPatchFour = {102, 99, 21, 36, 102, 62};

int32_t counted_lines(int32_t lines) { return lines < 2 ? 1 : lines; }

// Absurd line counts must not overflow; the result is only meaningful for a
// handful of lines anyway.
int32_t text_y(int32_t lines, int64_t room, int64_t base) {
    // Two lines in a room of 27 on base 87 give (27 - 16) / 2 + 87 = 92. Division rounds toward
    // zero, so four lines give -5 / 2 = -2 and y 85.
    const int64_t y = (room - 8 * static_cast<int64_t>(counted_lines(lines))) / 2 + base;
    return static_cast<int32_t>(y);
}

}  // namespace

int tk1_v1_dialog_version_text_origin_pc34(int32_t *x, int32_t *y) {
    if (!x || !y) return 0;
    *x = 192;
    *y = 40;
    return 1;
}

int tk1_v1_dialog_choice_patch_pc34(int32_t type, Tk1V1DialogChoicePatch *patch) {
    // Types below 1 share the patch of type 1, and types above 4 share that of type 4.
    if (!patch || type == 3) return 0;
    *patch = type <= 1 ? kPatchOne : type == 2 ? kPatchTwo : kPatchFour;
    return 1;
}

int32_t tk1_v1_dialog_single_choice_message_text_y_pc34(int32_t lines) {
    return text_y(lines, 27, 87);
}

int32_t tk1_v1_dialog_multi_choice_message_text_y_pc34(int32_t lines) {
    return text_y(lines, 7, 70);
}

int tk1_v1_dialog_message_rect_pc34(int32_t choices, Tk1V1Rect *rect) {
    if (!rect) return 0;
    rect->x = 112;
    rect->width = tk1_v1_dialog_message_width_pc34(choices);
    if (choices <= 1) {
        rect->y = 49;
        rect->height = 25;
    } else {
        rect->y = 32;
        rect->height = 5;
    }
    return 1;
}

int32_t tk1_v1_dialog_message_width_pc34(int32_t) { return 77; }

int tk1_v1_dialog_choice_text_rect_pc34(int32_t type, int32_t choice, Tk1V1Rect *rect) {
    const Choice *c = find_choice(type, choice);
    if (!rect || !c) return 0;
    *rect = {c->x, c->y, c->width, kTextHeight};
    return 1;
}

int tk1_v1_dialog_choice_hit_rect_pc34(int32_t type, int32_t choice, Tk1V1Rect *rect) {
    const Choice *c = find_choice(type, choice);
    if (!rect || !c) return 0;
    *rect = {c->x, c->y - kHitRise, c->width, kHitHeight};
    return 1;
}

int32_t tk1_v1_dialog_choice_text_zone_id_pc34(int32_t type, int32_t choice) {
    const Choice *c = find_choice(type, choice);
    // Zero can stand for no such choice because the ids in the table run from 456 to 467.
    return c ? c->text_zone : 0;
}

int32_t tk1_v1_dialog_choice_button_zone_id_pc34(int32_t type, int32_t choice) {
    const Choice *c = find_choice(type, choice);
    return c ? c->button_zone : 0;
}

const char *tk1_v1_dialog_layout_source_evidence_pc34() {
    return "PC 3.4 dialog box (graphic 17 over the viewport): version text at 192,40; choice "
           "patches for one, two and four choices, none for three; message at x 112, width 77, "
           "text y (27-8n)/2+87 for one choice and (7-8n)/2+70 for more; choice texts 7 high at "
           "y 73 and 110 (full 192, half 86 wide, x 16 and 123), buttons 17 high from y 67 and "
           "104; text zones 462-467 and button zones 456-461.";
}
