/*
 * Works out the result of item, map, drawing and movement rules as plain records, leaving the
 * drawing or moving itself to the caller. A typical function fills a local record, copies it to
 * the optional out pointer and returns a short answer. No state is shared between the functions,
 * so they can be called in any order. Adding charge differs in that it also rewrites the caller's
 * word.
 */
#include "tk2/rules/tk2_v1_plans.h"

#include <cstring>

namespace {

struct Field {
    int shift, bits, max;
};

// Bits 10 to 13 of the item give its category, and the category fixes where the charge sits in the
// 16-bit word. A false return leaves the field untouched and means the item holds no charge.
bool field_of(uint16_t item, Field *f) {
    switch ((item >> 10) & 15) {
    case 5: *f = {10, 4, 15}; return true;
    case 6: *f = {9, 4, 15}; return true;
    case 10: *f = {14, 2, 3}; return true;
    default: return false;
    }
}

}  // namespace

int tk2_v1_wmproject_add_item_charge(uint16_t item, uint16_t *word, int change,
                                     Tk2ChargeWordResult *out) {
    Tk2ChargeWordResult r{};
    r.item = item;
    r.database = (item >> 10) & 15;
    r.change = change;
    auto finish = [&](int answer) {
        if (out) *out = r;
        return answer;
    };
    Field f{};
    if (item == 0xFFFF || !word || !field_of(item, &f)) {
        // The answer 0 can also be a real charge of zero, so a caller that needs to tell them
        // apart must look at error or done.
        r.error = 1;
        return finish(0);
    }
    const uint16_t mask = (uint16_t)(((1 << f.bits) - 1) << f.shift);
    r.old_word = *word;
    r.old_charge = (*word & mask) >> f.shift;
    // The sum is clamped, not wrapped, so it cannot spill into neighbouring bits. For category 5
    // the word 0x3800 holds 14; a change of 3 gives 17, which is held at 15, and the word becomes
    // 0x3C00.
    int v = r.old_charge + change;
    v = v < 0 ? 0 : v > f.max ? f.max : v;
    *word = (uint16_t)((*word & ~mask) | (v << f.shift));
    r.new_word = *word;
    r.new_charge = v;
    r.maximum = f.max;
    r.done = 1;
    return finish(v);
}

int tk2_v1_wmproject_get_max_charge(uint16_t item) {
    Field f{};
    return item != 0xFFFF && field_of(item, &f) ? f.max : 0;
}

int tk2_v1_wmproject_set_destination_of_minion_map(uint16_t old_word, int tag, int x, int y,
                                                   int map, int width, int height,
                                                   Tk2MinionDestination *out) {
    Tk2MinionDestination r{1, 0, tag, map, x, y, old_word, old_word};
    if (x >= 0 && x < width && y >= 0 && y < height) {
        r.answer = 1;
        // Five bits of x, five of y, and the map from bit 10 up: x 3, y 2 and map 1 pack to 3 + 64
        // + 1024 = 0x443.
        r.new_word = (uint16_t)(((y << 5) & 0x3FF) | (x & 0x1F) | (map << 10));
    }
    if (out) *out = r;
    return r.answer;
}

int tk2_v1_wmproject_draw_def_pict(const void *picture, uint16_t item, int width, int height, int a,
                                   int b, int c, int d, uint16_t value, int permitted,
                                   Tk2PicturePlan *out) {
    Tk2PicturePlan r{};
    r.width = width;
    r.height = height;
    r.values[0] = a, r.values[1] = b, r.values[2] = c, r.values[3] = d;
    r.item = item;
    r.value = value;
    int answer = 0;
    if (!picture) {
        r.failed = 1;
    } else if (width == 0 || height == 0) {
        r.empty_size = 1;
    } else if (item == 0xFFFF) {
        r.done = 1;
        r.plain = 1;
        answer = 1;
    } else {
        // Here done says that the request was valid, while the answer also needs permission, so a
        // refused item gives done 1 and answer 0. Item 0xFFFF above skips the permission test.
        r.done = 1;
        r.drawable = permitted ? 1 : 0;
        answer = r.drawable;
    }
    if (out) *out = r;
    return answer;
}

int tk2_v1_wmproject_draw_gray_overlay(int enabled, int a, int b, int c, Tk2OverlayPlan *out) {
    Tk2OverlayPlan r{};
    r.values[0] = a, r.values[1] = b, r.values[2] = c;
    if (enabled) {
        r.done = 1;
        r.pattern = 0x01010101u;
    } else {
        r.disabled = 1;
    }
    if (out) *out = r;
    return r.done;
}

int tk2_v1_wmproject_draw_dialogue_progress(int enabled, int width, int per_mille,
                                            uint32_t previous, Tk2ProgressPlan *out) {
    Tk2ProgressPlan r{};
    r.picture = 474;
    r.width = width;
    r.previous = previous;
    if (enabled) {
        // The product is taken in 64 bits so that it cannot overflow before the clamps below.
        const int64_t product = (int64_t)per_mille * width;
        int64_t length = product / 1000;
        if (length > 0xFFFF) length = 0xFFFF;
        if (length < 0) length = 0;
        r.length = (uint32_t)length;
        // Width 200 at per_mille 505 gives 101000 / 1000 = 101. A product under 1000 never counts
        // as a change, even when previous was not zero.
        r.changed = product >= 1000 && r.length != previous;
        r.done = 1;
    } else {
        r.disabled = 1;
        r.length = previous;
    }
    if (out) *out = r;
    return r.done;
}

int tk2_v1_wmproject_draw_dialogue_pict(int shown, int ready, int chosen, int x, int width,
                                        int full_width, int y, int height, uint32_t colours,
                                        int flag, Tk2DialoguePicturePlan *out) {
    Tk2DialoguePicturePlan r{};
    r.drawn = shown && ready;
    r.chosen = r.drawn ? (chosen != 0) : 0;
    r.x = x;
    r.width = full_width ? 320 : width;
    r.y = y;
    r.height = height;
    // One 32-bit value carries three colours: 0x0A0B1234 splits into 0x1234, 0x0B and 0x0A.
    r.colours = (uint16_t)colours;
    r.colour3 = (uint8_t)(colours >> 16);
    r.colour4 = (uint8_t)(colours >> 24);
    r.flag = flag;
    if (out) *out = r;
    return r.chosen;
}

int tk2_v1_wmproject_draw_wake_up_text(Tk2WakeUpPlan *out) {
    const Tk2WakeUpPlan r{1, {1, 1, 0, 17}, {6, 4}, 1};
    if (out) *out = r;
    return 1;
}

int tk2_v1_wmproject_move_side_offset(uint16_t word, int turn, int step, Tk2SideOffsetResult *out) {
    Tk2SideOffsetResult r{};
    r.direction = (word >> 8) & 3;
    r.turned = ((word >> 8) + turn) & 3;
    r.step = step;
    r.e = ((word >> 8) + turn) & 1;
    // The original's step mod 5, by multiplication, kept as it was.
    const int f = (step - (step * 205 / 1024) * 5) - 2;
    // The multiplication by 205 / 1024 equals a division by 5 for steps 0 to 1023. Step 7 leaves
    // 2, so f is 0 and there is no offset; step 8 leaves 3, so f is 1.
    if (r.e) r.f = f;
    r.offset = r.e == 1 && f != 0 ? 1 : 0;
    if (out) *out = r;
    return r.offset;
}

int tk2_v1_wmproject_move_admission(const Tk2MoveState *s, Tk2MoveAdmission *out) {
    Tk2MoveAdmission r{};
    r.link = -1;
    if (!s) {
        if (out) *out = r;
        return 0;
    }
    r.current_type = s->current >> 5;
    r.target_type = s->target >> 5;
    // The tests run in order of precedence, so their order decides the answer when several apply.
    // The starting value 6 stands when nothing matches, and link stays -1 for answers 1 to 3.
    int answer = 6;
    if (r.current_type == 3 && s->mode == 2)
        answer = 1;
    else if (r.target_type == 3)
        answer = 2;
    else if (s->blocking != 0)
        answer = 3;
    else if (s->creature != 0xFFFF) {
        r.link = s->creature;
        answer = s->creature_word < 0 ? 6 : s->creature_value != 0 ? 5 : 4;
    } else if (s->second != -1) {
        r.link = s->second;
        answer = s->second_word < 0 ? 6 : 5;
    }
    r.answer = answer;
    if (out) *out = r;
    return answer;
}
