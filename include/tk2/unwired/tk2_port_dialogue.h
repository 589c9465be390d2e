// Title C's dialogue-choice helpers and host shims, ported. The choice
// helpers read the graphics data (category 26) through the caller's
// callbacks; the host shims stand for the original's event loop, waits and
// platform services, and only count, report and forward to the callbacks
// they are given. Each fills an optional result record whose first word is
// 1 when the routine ran its rule and whose second is 1 when a required
// record or callback was missing.
#pragma once
#include <cstdint>

inline constexpr int TK2_PORT_DIALOGUE_CATEGORY = 26;
inline constexpr int TK2_PORT_CHOICE_LIMIT = 20;

struct Tk2PortChoiceSet {
    uint8_t count;
    int16_t default_choice;  // -1: none
    uint8_t columns;
    uint8_t values[TK2_PORT_CHOICE_LIMIT];
    uint8_t high_bytes[TK2_PORT_CHOICE_LIMIT];
    uint8_t default_value;
};

// Whether the graphics data holds an entry (category, index, entry) and, in
// *entry, what it names (0 for nothing).
typedef int (*Tk2PortEntryTestFn)(void *context, int category, int index, int entry,
                                  uint16_t *out_entry);
// The word of (category, index, type, entry); 0 when there is none.
typedef int (*Tk2PortWordQueryFn)(void *context, int category, int index, int type, int entry,
                                  uint16_t *out_word);
// Whether the graphics data holds (category, index, type, sub).
typedef int (*Tk2PortHasEntryFn)(void *context, int category, int index, int type, int sub);
// The size of picture (category, index, type, sub).
typedef int (*Tk2PortPictureSizeFn)(void *context, int category, int index, int type, int sub,
                                    int16_t *width, int16_t *height);

struct Tk2PortChoiceResult {
    uint32_t ran, missing;
    int32_t index;
    uint32_t entries_tested;
    uint8_t count;
    int16_t default_choice;
    uint8_t columns;
};
// Builds the choice set of index a: entries 0-19 that the test answers with
// a non-zero entry give a choice from the low byte of their type-11 word (or
// their number when that byte is 0); a word above 255 makes that choice the
// default, its high byte the default's number. Index 135 lays them out in 7
// columns, any other in as many as there are choices; one choice without a
// default gets default 1.
int tk2_v1_wmproject_0aaf_0067(int index, Tk2PortEntryTestFn test, Tk2PortWordQueryFn word,
                               void *context, Tk2PortChoiceSet *out, Tk2PortChoiceResult *result);

struct Tk2PortCentreResult {
    uint32_t ran, missing;
    uint8_t branch;  // 0 centred, 1 no picture, 2 not enabled
    int16_t picture_width, picture_height;
    int16_t x, y;
};
// Centres picture (16, b, c, 0) in the rectangle (x, y, width, height
// packed, x lowest) and reports its corner less the offset (e, f).
int tk2_v1_wmproject_0aaf_01db(int enabled, int b, int c, Tk2PortPictureSizeFn size,
                               void *context, uint64_t rect, int16_t e, int16_t f, int16_t *out_x,
                               int16_t *out_y, Tk2PortCentreResult *result);

struct Tk2PortDialogueTypeResult {
    uint32_t ran, missing;
    int32_t type, value;
    uint8_t plain;
    int32_t reported;
};
// The dialogue type the graphics data supports for type t and value v.
int tk2_v1_wmproject_0aaf_02f8(int type, int value, Tk2PortHasEntryFn has, void *context,
                               Tk2PortDialogueTypeResult *result);

struct Tk2PortEventLoopResult {
    uint32_t ran, missing;
    uint32_t passes;
    uint8_t counter;
    uint8_t fourth_pass;
    int32_t pending;
};
// n passes of the event loop: a pending value above 0 is consumed (0) only
// once the fourth pass is reached; returns the pending value reported.
int32_t tk2_v1_wmproject_event_loop_t1(int32_t passes, int32_t pending,
                                       Tk2PortEventLoopResult *result);

struct Tk2PortShimResult {
    uint32_t ran, missing;
    uint32_t value;
    uint8_t was_zero;
    uint8_t calls;    // bit k: callback k + 1 was called
    uint8_t present;  // bit k: handle k was given
    int32_t x, y, host_x, host_y;
    int32_t answer;
};
// One vertical blank more on the counter.
int tk2_v1_wmproject_wait_for_vsync(uint32_t *counter, Tk2PortShimResult *result);
// A timer wait: answers 0 and reports whether the value was 0.
int tk2_v1_wmproject_wft(uint32_t value, Tk2PortShimResult *result);

typedef void (*Tk2PortDtor4Fn)(void *a, void *p, void *b, void *c);
typedef void (*Tk2PortHandleFn)(void *handle);
struct Tk2PortDtorCallbacks {
    Tk2PortDtor4Fn first;   // (a, p, b, c) when a is given
    Tk2PortHandleFn second;  // a
    Tk2PortHandleFn third;   // p
    Tk2PortHandleFn fourth;  // b
    Tk2PortHandleFn fifth;   // c
};
// Calls the shut-down callbacks in order, each only when its handle (and
// the callback) is given.
int tk2_v1_wmproject_dtor_classify(void *a, void *p, void *b, void *c,
                                   const Tk2PortDtorCallbacks *callbacks, Tk2PortShimResult *result);

typedef void (*Tk2PortMouseFn)(void *handle, int32_t host_x, int32_t host_y);
// Reports (x, y) and the host's doubled (2x, 2y), forwarding the latter.
int tk2_v1_wmproject_set_mouse_classify(int32_t x, int32_t y, void *handle, Tk2PortMouseFn callback,
                                        Tk2PortShimResult *result);
int tk2_v1_wmproject_vsync_classify(Tk2PortShimResult *result);

typedef int32_t (*Tk2PortBlitFn)(void *target, uint32_t size);
typedef int32_t (*Tk2PortPresentFn)(void *target);
typedef void (*Tk2PortReleaseFn)(int32_t presented);
// With a source and a blit callback, asks for the blit of (target, size); a
// non-zero answer is a success, and then the present callback gets the
// target and the release callback the present callback's answer.
int tk2_v1_wmproject_stretchblit_classify(const void *source, void *target, uint32_t size,
                                          Tk2PortBlitFn blit, Tk2PortPresentFn present,
                                          Tk2PortReleaseFn release, Tk2PortShimResult *result);

// Call the service with the handle when both are given.
int tk2_v1_wmproject_start_timer_classify(Tk2PortHandleFn service, void *handle,
                                          Tk2PortShimResult *result);
int tk2_v1_wmproject_stop_timer_classify(Tk2PortHandleFn service, void *handle,
                                         Tk2PortShimResult *result);
int tk2_v1_wmproject_hide_mouse_classify(Tk2PortHandleFn service, void *handle,
                                         Tk2PortShimResult *result);
