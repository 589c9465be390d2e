/*
 * Checks ported dialogue and host functions by handing them small callbacks, then comparing the
 * return code, the filled result struct and what the callbacks recorded. Some dialogue tests read
 * graphics data that a fixture loads; its loader travels as the opaque context pointer, and
 * adapter functions turn the lookups into queries on it. The host tests need no such data. Their
 * callbacks record into static or global variables, and the recorded calls are cleared before a
 * run so that their order and number can be compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tk2/unwired/tk2_port_dialogue.h"
#include "tk2/unwired/tk2_port_fixture.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"

namespace {

// The graphics data behind the choice callbacks.
struct DialogueFixture {
    // The bytes are declared before the loader because the constructor body passes them to it. The
    // destructor body frees the loader first; the vector is destroyed after that.
    std::vector<uint8_t> file = tk2port::fixture_graphics();
    Tk2GdatLoader loader{};
    DialogueFixture() { EXPECT_EQ(tk2_v1_asset_loader_init(&loader, file.data(), file.size()), 0); }
    ~DialogueFixture() { tk2_v1_asset_loader_free(&loader); }
};

// The entry type is fixed at 11 here. On a failed lookup out is left untouched, so the caller must
// go by the return value.
int dialogue_entry_test(void *context, int category, int index, int entry, uint16_t *out) {
    Tk2GdatEntryDescriptor d{};
    if (!tk2_v1_query_gdat_entry(static_cast<Tk2GdatLoader *>(context), category, index, 11, entry, &d)) return 0;
    *out = d.data_word;
    return 1;
}

// The callback signature carries a type that the word loader does not take, so it is dropped.
// value starts at 0, which gives out a defined value even if the load fails.
int dialogue_word(void *context, int category, int index, int type, int entry, uint16_t *out) {
    (void)type;
    int16_t value = 0;
    const int ok = tk2_v1_asset_load_word_value(static_cast<Tk2GdatLoader *>(context), category, index, entry, &value);
    *out = (uint16_t)value;
    return ok;
}

int dialogue_has(void *context, int category, int index, int type, int sub) {
    Tk2GdatEntryDescriptor d{};
    return tk2_v1_query_gdat_entry(static_cast<Tk2GdatLoader *>(context), category, index, type, sub, &d);
}

// Records which services were called, in order.
std::vector<int> g_dialogue_calls;
void dialogue_first(void *, void *, void *, void *) { g_dialogue_calls.push_back(1); }
void dialogue_second(void *) { g_dialogue_calls.push_back(2); }
void dialogue_third(void *) { g_dialogue_calls.push_back(3); }
void dialogue_fourth(void *) { g_dialogue_calls.push_back(4); }
void dialogue_fifth(void *) { g_dialogue_calls.push_back(5); }

}  // namespace

TEST(Tk2PortDialogue, ChoiceSetsFromTheGraphicsData) {
    DialogueFixture f;
    struct Want {
        int index;
        uint8_t count;
        int16_t default_choice;
        uint8_t columns;
        std::vector<uint8_t> values, high;
        uint8_t default_value;
    };
    const std::vector<Want> wants{
        // Entry 5's word 0x0100 has no low byte: the choice is its number,
        // and being above 255 it is the default (the last such wins).
        {40, 3, 1, 3, {5, 7, 5}, {0, 4, 1}, 5},
        {41, 1, 1, 1, {9}, {0}, 0},
        {135, 3, -1, 7, {1, 2, 3}, {0, 0, 0}, 0},
        {50, 0, -1, 0, {}, {}, 0},
    };
    for (const Want &w : wants) {
        Tk2PortChoiceSet set{};
        Tk2PortChoiceResult result{};
        ASSERT_EQ(tk2_v1_wmproject_0aaf_0067(w.index, dialogue_entry_test, dialogue_word, &f.loader, &set, &result), 1);
        EXPECT_EQ(result.ran, 1u);
        EXPECT_EQ(set.count, w.count) << w.index;
        EXPECT_EQ(set.default_choice, w.default_choice) << w.index;
        EXPECT_EQ(set.columns, w.columns) << w.index;
        EXPECT_EQ(set.default_value, w.default_value) << w.index;
        // The arrays are compared over the first count entries, so what lies behind them is not
        // checked. high holds the upper byte of each word: 0x0100 gives 1.
        EXPECT_EQ(std::vector<uint8_t>(set.values, set.values + set.count), w.values) << w.index;
        EXPECT_EQ(std::vector<uint8_t>(set.high_bytes, set.high_bytes + set.count), w.high) << w.index;
    }
    Tk2PortChoiceResult result{};
    Tk2PortChoiceSet set{};
    EXPECT_EQ(tk2_v1_wmproject_0aaf_0067(40, nullptr, dialogue_word, &f.loader, &set, &result), 0);
    EXPECT_EQ(result.missing, 1u);
    EXPECT_EQ(result.ran, 0u);
}

TEST(Tk2PortDialogue, DialogueTypesAndCentring) {
    DialogueFixture f;
    struct Type {
        int type, value, reported;
        uint8_t plain;
    };
    // The fixture holds (26, 89, 1, 0) but not (26, 0, 1, 0).
    for (const Type &t : std::vector<Type>{{135, 0, 135, 1}, {14, 0, 14, 1}, {19, 1, 89, 0}, {7, 0, 89, 0},
                                           {30, 1, 0, 0}, {30, 0, 0, 0}, {14, 2, 0, 0}, {0, 3, 0, 0}}) {
        Tk2PortDialogueTypeResult r{};
        EXPECT_EQ(tk2_v1_wmproject_0aaf_02f8(t.type, t.value, dialogue_has, &f.loader, &r), t.reported) << t.type;
        EXPECT_EQ(r.plain, t.plain) << t.type;
    }
    // The same type and value gave 0 with the fixture, so the outcome hinges on the lookup's
    // answer. The result pointer may be null.
    auto always = [](void *, int, int, int, int) { return 1; };
    EXPECT_EQ(tk2_v1_wmproject_0aaf_02f8(30, 1, always, nullptr, nullptr), 30);

    auto size = [](void *, int category, int, int, int sub, int16_t *w, int16_t *h) {
        *w = 7;
        *h = 4;
        return (int)(category == 16 && sub == 0);
    };
    // The rectangle is four 16-bit numbers packed low word first: x 10, y 20, width 20, height 9.
    const uint64_t rect = 10 | (uint64_t)20 << 16 | (uint64_t)20 << 32 | (uint64_t)9 << 48;
    int16_t x = 0, y = 0;
    Tk2PortCentreResult r{};
    // The offsets 2 and 1 are subtracted after centring the 7 by 4 picture, so x is 14 and y is 20
    // + (9 - 4) / 2 - 1 = 21.
    ASSERT_EQ(tk2_v1_wmproject_0aaf_01db(1, 3, 1, size, nullptr, rect, 2, 1, &x, &y, &r), 1);
    EXPECT_EQ(x, 10 + 6 - 2);  // (20 - 7) / 2 = 6
    EXPECT_EQ(y, 20 + 2 - 1);
    // A picture wider than the rectangle: the division truncates toward 0.
    const uint64_t narrow = 10 | (uint64_t)20 << 16 | (uint64_t)4 << 32 | (uint64_t)9 << 48;
    // The spare width is 4 - 7 = -3. Halved toward 0 it is -1 and x becomes 9; rounding down, as a
    // right shift typically does, would give 8.
    ASSERT_EQ(tk2_v1_wmproject_0aaf_01db(1, 3, 1, size, nullptr, narrow, 0, 0, &x, &y, &r), 1);
    EXPECT_EQ(x, 10 - 1);
    EXPECT_EQ(tk2_v1_wmproject_0aaf_01db(1, 0, 1, size, nullptr, rect, 0, 0, &x, &y, &r), 0);
    EXPECT_EQ(r.branch, 1);
    EXPECT_EQ(tk2_v1_wmproject_0aaf_01db(0, 3, 1, size, nullptr, rect, 0, 0, &x, &y, &r), 0);
    EXPECT_EQ(r.branch, 2);
}

TEST(Tk2PortHostShims, EventLoopWaitsAndShutDown) {
    struct Loop {
        int32_t passes, pending, reported;
        uint8_t fourth;
    };
    // Below four passes the pending value is reported as it is. From the fourth on, 6 is reported
    // as 0, while the negative -2 still comes through.
    for (const Loop &l : std::vector<Loop>{{3, 6, 6, 0}, {4, 6, 0, 1}, {9, 6, 0, 1}, {4, -2, -2, 1}, {0, 6, 6, 0}}) {
        Tk2PortEventLoopResult r{};
        EXPECT_EQ(tk2_v1_wmproject_event_loop_t1(l.passes, l.pending, &r), l.reported) << l.passes;
        EXPECT_EQ(r.fourth_pass, l.fourth) << l.passes;
        EXPECT_EQ(r.passes, (uint32_t)l.passes);
    }
    uint32_t blanks = 4;
    Tk2PortShimResult r{};
    ASSERT_EQ(tk2_v1_wmproject_wait_for_vsync(&blanks, &r), 1);
    EXPECT_EQ(blanks, 5u);
    EXPECT_EQ(tk2_v1_wmproject_wait_for_vsync(nullptr, &r), 0);
    EXPECT_EQ(r.missing, 1u);
    EXPECT_EQ(tk2_v1_wmproject_wft(0, &r), 0);
    EXPECT_EQ(r.was_zero, 1);

    const Tk2PortDtorCallbacks callbacks{dialogue_first, dialogue_second, dialogue_third, dialogue_fourth, dialogue_fifth};
    int handle = 0;
    struct Dtor {
        void *a, *p, *b, *c;
        std::vector<int> calls;
    };
    // The pointers decide which services run: the first one alone brings 1 and 2, the last one
    // alone brings 5, and the middle two together bring 3 and 4. The order is the same whichever
    // are present.
    for (const Dtor &d : std::vector<Dtor>{{nullptr, nullptr, nullptr, &handle, {5}},
                                           {&handle, nullptr, nullptr, nullptr, {1, 2}},
                                           {&handle, &handle, &handle, &handle, {1, 2, 3, 4, 5}},
                                           {nullptr, &handle, &handle, nullptr, {3, 4}}}) {
        g_dialogue_calls.clear();
        ASSERT_EQ(tk2_v1_wmproject_dtor_classify(d.a, d.p, d.b, d.c, &callbacks, &r), 1);
        EXPECT_EQ(g_dialogue_calls, d.calls);
    }
    // r still holds the last row, where the two middle pointers are set. That fits one bit for
    // each pointer: 2 + 4 = 6.
    EXPECT_EQ(r.present, 6);
}

TEST(Tk2PortHostShims, MouseBlitAndServices) {
    // The variables are static because a lambda without captures can still reach them, and only
    // such a lambda converts to a plain function pointer.
    static int32_t seen_x, seen_y;
    auto mouse = [](void *, int32_t x, int32_t y) {
        seen_x = x;
        seen_y = y;
    };
    int handle = 0;
    Tk2PortShimResult r{};
    ASSERT_EQ(tk2_v1_wmproject_set_mouse_classify(100, 60, &handle, mouse, &r), 1);
    EXPECT_EQ(seen_x, 200);
    EXPECT_EQ(seen_y, 120);
    EXPECT_EQ(r.host_x, 200);
    EXPECT_EQ(r.x, 100);

    static std::vector<int32_t> steps;
    steps.clear();
    auto blit = [](void *, uint32_t size) { return (int32_t)(size > 0); };
    // The 42 returned here must reach release, which records what it is given. Steps of 1, 42 thus
    // prove both the order and the handover.
    auto present = [](void *) {
        steps.push_back(1);
        return (int32_t)42;
    };
    auto release = [](int32_t presented) { steps.push_back(presented); };
    uint8_t pixels[4] = {};
    ASSERT_EQ(tk2_v1_wmproject_stretchblit_classify(pixels, pixels, 4, blit, present, release, &r), 1);
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 42}));
    steps.clear();
    // With size 0 the blit callback returns 0, and neither present nor release runs after that.
    EXPECT_EQ(tk2_v1_wmproject_stretchblit_classify(pixels, pixels, 0, blit, present, release, &r), 0);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(tk2_v1_wmproject_stretchblit_classify(nullptr, pixels, 4, blit, present, release, &r), 0);
    EXPECT_EQ(r.missing, 1u);

    static int services;
    services = 0;
    auto service = [](void *) { ++services; };
    // Only this call has both a service and a handle. The next two each lack one of them, which is
    // why the count ends at 1.
    EXPECT_EQ(tk2_v1_wmproject_start_timer_classify(service, &handle, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_stop_timer_classify(service, nullptr, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_hide_mouse_classify(nullptr, &handle, &r), 0);
    EXPECT_EQ(services, 1);
    ASSERT_EQ(tk2_v1_wmproject_vsync_classify(&r), 1);
    EXPECT_EQ(r.ran, 1u);
}
