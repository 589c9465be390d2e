/*
 * Checks the advanced creature command bodies one call at a time against a fake host, with no
 * dungeon, timers or graphics loaded. Recorder fills the table of callbacks, and each callback
 * finds the Recorder again through the context pointer, answers from its fields and, for actions,
 * appends a line of text to its log. A test sets the fields, calls one body and compares the log,
 * so both the choice of operations and their order are fixed. The result structure is checked
 * separately where a body reports an answer or a count.
 */
#include "tk2/runtime/creatures/tk2_v1_ccm_advanced.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A host that records every operation asked of it, as text, and answers
// from its fields.
struct Recorder {
    // Plain queries such as step, position, direction and random leave no entry here, so the tests
    // do not fix how often a body asks them. Actions do leave one, and where a whole log is
    // compared an extra, missing or reordered action fails.
    std::vector<std::string> log;
    int step = 0, command = 0, power = -1, power_level = 0, transform_count = 0, transform_test = 1;
    int direction = 1, x = 5, y = 7;
    // The position word packs x in bits 0-4, y in bits 5-9 and the map from bit 10: 0x0C00 is map
    // 3, so this is square (5, 7) of map 3, in step with x, y and the map callback.
    uint16_t word = 0x0C00 | 7 << 5 | 5;
    uint32_t success = 9;
    int randoms_answer = 0;  // random(n) answers min(this, n - 1)
    std::vector<uint16_t> square = {};
    std::vector<uint16_t> possessions = {};
    int32_t summon_answer = 3;

    static Recorder &of(void *c) { return *static_cast<Recorder *>(c); }
    void note(std::string s) { log.push_back(std::move(s)); }
    static std::string n(long v) { return std::to_string(v); }

    // The callbacks are lambdas without captures, so that they convert to plain function pointers;
    // their only way to the Recorder is the context. The table therefore holds a pointer to this
    // object, which must stay in place while the table is used, and fields changed after this call
    // are still seen.
    Tk2CcmAdvancedHost host() {
        Tk2CcmAdvancedHost h{};
        h.context = this;
        h.step = [](void *c) { return of(c).step; };
        h.set_state = [](void *c, int s) { of(c).note("state " + n(s)); };
        h.on_success = [](void *c) {
            // Success is logged and also gives an answer, which a body can pass on or use to
            // choose its next state; failure is just logged.
            of(c).note("success");
            return of(c).success;
        };
        h.on_failure = [](void *c) { of(c).note("failure"); };
        h.command = [](void *c) { return of(c).command; };
        h.position = [](void *c, int *x, int *y) {
            *x = of(c).x;
            *y = of(c).y;
        };
        h.map = [](void *) { return 3; };
        h.position_word = [](void *c) { return of(c).word; };
        h.set_position_word = [](void *c, uint16_t w) {
            of(c).word = w;
            of(c).note("word " + n(w));
        };
        h.direction = [](void *c) { return of(c).direction; };
        h.self = [](void *) -> uint16_t { return 4 << 10 | 1; };
        h.power = [](void *c) { return of(c).power; };
        // The square is the vector in order, and 0xFFFE ends the list, both for an empty square
        // and after the last link.
        h.first_thing = [](void *c, int, int) -> uint16_t {
            return of(c).square.empty() ? 0xFFFE : of(c).square[0];
        };
        h.next_link = [](void *c, uint16_t link) -> uint16_t {
            auto &s = of(c).square;
            // The search is by value and stops at the first match, so a link listed twice would
            // lead back to itself and a walk along the square would not end. Writing i + 1 < size
            // also keeps an empty vector from wrapping the unsigned bound.
            for (size_t i = 0; i + 1 < s.size(); ++i)
                if (s[i] == link) return s[i + 1];
            return 0xFFFE;
        };
        // Bits 10-13 of a link are its record type; type 5 is accepted here whatever the second
        // argument says.
        h.acceptable = [](void *, uint16_t link, int) { return (link >> 10 & 15) == 5 ? 1 : 0; };
        // Only logs: the thing stays in the square vector, so a later call on the same Recorder
        // finds it again.
        h.cut_from_square = [](void *c, uint16_t link, int, int) {
            of(c).note("cut " + n(link));
            return 1;
        };
        h.move_to_square = [](void *c, uint16_t link, int x, int y) {
            of(c).note("move " + n(link) + " " + n(x) + "," + n(y));
            return 1;
        };
        h.add_possession = [](void *c, uint16_t link) { of(c).note("carry " + n(link)); };
        // Unlike the square, the possessions are used up: finding one already removes it from the
        // vector, so a repeated search moves on to the next and finally gets -1. The removal asked
        // for by cut_possession is just logged.
        h.find_possession = [](void *c, int) -> int32_t {
            auto &p = of(c).possessions;
            if (p.empty()) return -1;
            const uint16_t l = p.front();
            p.erase(p.begin());
            return l;
        };
        h.cut_possession = [](void *c, uint16_t link) { of(c).note("uncarry " + n(link)); };
        h.sound = [](void *c, int sound, uint16_t, int a, uint32_t b) {
            of(c).note("sound " + n(sound) + " " + n(a) + " " + n((long)b));
        };
        h.explode = [](void *c, int code, int strength, int x, int y, int cell) {
            of(c).note("explode " + n(code) + " " + n(strength) + " " + n(x) + "," + n(y) + " " + n(cell));
        };
        // Capping at k - 1 keeps the answer in the range a real draw could have, so a large
        // randoms_answer means the highest draw everywhere, and 0 the lowest.
        h.random = [](void *c, int k) { return k > 0 ? std::min(of(c).randoms_answer, k - 1) : 0; };
        h.confirm = [](void *) { return 0; };
        h.summon = [](void *c, int kind, int, int) {
            of(c).note("summon " + n(kind));
            return of(c).summon_answer;
        };
        h.transform_count = [](void *c) { return of(c).transform_count; };
        h.power_level = [](void *c) { return of(c).power_level; };
        h.replace = [](void *c) { of(c).note("replace"); };
        h.transform_step = [](void *c, int a, int b) {
            of(c).note("transform " + n(a) + " " + n(b));
            return 1;
        };
        h.transform_test = [](void *c) { return of(c).transform_test; };
        h.request = [](void *c, int what, int code, int value, int, int) {
            of(c).note("request " + n(what) + " " + n(code) + " " + n(value));
        };
        h.wall_action = [](void *c, int x, int y, int code) {
            of(c).note("wall " + n(x) + "," + n(y) + " " + n(code));
            return 1;
        };
        h.wall_check = [](void *) { return 11; };
        h.further_action = [](void *c) { of(c).note("further"); };
        h.action_at = [](void *c, int, int, int d) { of(c).note("act " + n(d)); };
        h.map_action = [](void *c, int map) { of(c).note("map " + n(map)); };
        h.ladder = [](void *, int) { return 1; };
        h.ladder_destination = [](void *, int, int *map, int *x, int *y) {
            *map = 4;
            *x = 9;
            *y = 10;
            return 1;
        };
        h.move_creature = [](void *c, int map, int x, int y) {
            of(c).note("relocate " + n(map) + " " + n(x) + "," + n(y));
        };
        h.landing_cell = [](void *) { return 2; };
        h.after = [](void *c, int what) { of(c).note("after " + n(what)); };
        h.final_action = [](void *c) { of(c).note("final"); };
        return h;
    }
};

using Log = std::vector<std::string>;

// The step selects which part of a body runs in one call, and the state it sets is the step for
// the next.
TEST(Tk2CcmAdvanced, StepBodies) {
    struct Case {
        int step;
        Log log;
        uint32_t answer;
    } ccm03[] = {
        {0, {"failure", "state 1"}, 0},
        {1, {"success", "state 2"}, 9},
        {4, {"state 5"}, 0},
        {255, {"state 0"}, 0},
    };
    for (const Case &c : ccm03) {
        Recorder r;
        r.step = c.step;
        const Tk2CcmAdvancedHost h = r.host();
        Tk2CcmAdvancedResult res{};
        EXPECT_EQ(tk2_v1_ccm_advanced_ccm03(&h, &res), 1);
        EXPECT_EQ(r.log, c.log) << c.step;
        EXPECT_EQ(res.answer, c.answer) << c.step;
    }

    // JUMPS: the first pass sets the position word one square ahead (east
    // here), the map bits kept; the second chooses the state by the success
    // answer; the third lands on its own square.
    {
        Recorder r;
        const Tk2CcmAdvancedHost h = r.host();
        EXPECT_EQ(tk2_v1_ccm_advanced_jumps(&h, nullptr), 1);
        EXPECT_EQ(r.word, 0x0C00 | 7 << 5 | 6);
        EXPECT_EQ(r.log, (Log{"state 1", "success", "word " + std::to_string(0x0C00 | 7 << 5 | 6)}));
    }
    {
        Recorder r;
        r.direction = 0;
        r.word = 0x0400 | 0 << 5 | 3;  // north off row 0 wraps in five bits
        const Tk2CcmAdvancedHost h = r.host();
        tk2_v1_ccm_advanced_jumps(&h, nullptr);
        // Row 0 minus one becomes 31 within the five y bits; the map bits 0x0400 and column 3 must
        // come through without a borrow.
        EXPECT_EQ(r.word, 0x0400 | 31 << 5 | 3);
    }
    // An answer of 0 leads to state 3, and a nonzero one such as 4 to state 2.
    for (uint32_t success : {0u, 4u}) {
        Recorder r;
        r.step = 1;
        r.success = success;
        const Tk2CcmAdvancedHost h = r.host();
        tk2_v1_ccm_advanced_jumps(&h, nullptr);
        EXPECT_EQ(r.log.back(), success == 0 ? "state 3" : "state 2");
    }
    {
        Recorder r;
        r.step = 2;
        const Tk2CcmAdvancedHost h = r.host();
        tk2_v1_ccm_advanced_jumps(&h, nullptr);
        EXPECT_EQ(r.log, (Log{"state 3", "move 4097 5,7", "after 0", "final"}));
    }
    // A missing operation refuses with nothing done.
    Recorder r;
    Tk2CcmAdvancedHost h = r.host();
    // The check has to come before the first action, since even the state change that normally
    // opens this step must not be logged.
    h.set_position_word = nullptr;
    EXPECT_EQ(tk2_v1_ccm_advanced_jumps(&h, nullptr), 0);
    EXPECT_TRUE(r.log.empty());
}

// For command 59 the -125 explosions number transform_count plus one, and command 60 has none. The
// -88 explosion has strength 85 times the power level (3 gives 255, 2 gives 170) and is left out
// at level 0. Level 3 requests -127 where the lower levels request -117, and replaces the creature
// under command 59 but not under 60.
TEST(Tk2CcmAdvanced, TransformAndExplode) {
    struct Case {
        int command, power_level, count;
        Log log;
    } cases[] = {
        {59, 3, 0, {"explode -125 100 5,7 0", "explode -88 255 5,7 255", "replace", "request 108 -127 200"}},
        {59, 2, 1,
         {"explode -125 100 5,7 0", "explode -125 100 5,7 0", "explode -88 170 5,7 255",
          "request 108 -117 200"}},
        {59, 0, 0, {"explode -125 100 5,7 0", "request 108 -117 200"}},
        {60, 3, 0, {"explode -88 255 5,7 255", "request 108 -127 200"}},
    };
    for (const Case &c : cases) {
        Recorder r;
        r.command = c.command;
        r.power_level = c.power_level;
        r.transform_count = c.count;
        const Tk2CcmAdvancedHost h = r.host();
        EXPECT_EQ(tk2_v1_ccm_advanced_transform(&h, nullptr), 1);
        EXPECT_EQ(r.log, c.log) << c.command << " " << c.power_level;
    }
    {
        // A random cell of 4 fills the square.
        Recorder r;
        r.command = 59;
        r.randoms_answer = 4;
        const Tk2CcmAdvancedHost h = r.host();
        tk2_v1_ccm_advanced_transform(&h, nullptr);
        // The one answer of 4 serves both draws: the strength becomes 100 + 4, and the cell drawn
        // as 4 is passed on as 255.
        EXPECT_EQ(r.log[0], "explode -125 104 5,7 255");
    }

    // Mode 0 with power 0: l = 1, m = 0, random(1) = 0: strength 1, raised
    // to 20. With power 40 and the largest draws: l = 11, m = 10, 21 + 20.
    struct Blast {
        int power, randoms;
        int strength;
    } blasts[] = {{0, 0, 20}, {-1, 0, 20}, {40, 100, 41}, {2000, 1000, 255}};
    for (const Blast &b : blasts) {
        Recorder r;
        r.randoms_answer = b.randoms;
        Tk2CcmAdvancedHost h = r.host();
        // A negative power in the table marks the case without a power callback. That operation is
        // optional, unlike the one JUMPS needs: the blast still happens, with the same strength as
        // for power 0.
        if (b.power < 0) h.power = nullptr;
        r.power = b.power;
        EXPECT_EQ(tk2_v1_ccm_advanced_explode_or_summon(&h, 0, nullptr), 1);
        EXPECT_EQ(r.log, (Log{"explode -128 " + std::to_string(b.strength) + " 5,7 255"})) << b.power;
    }
    // A summon that answers -1 gives the result 1; another answer, here 3, gives 0.
    for (int32_t answer : {-1, 3}) {
        Recorder r;
        r.summon_answer = answer;
        const Tk2CcmAdvancedHost h = r.host();
        Tk2CcmAdvancedResult res{};
        EXPECT_EQ(tk2_v1_ccm_advanced_explode_or_summon(&h, 1, &res), 1);
        EXPECT_EQ(res.answer, answer == -1 ? 1u : 0u);
    }
    // The test comes after the transform step, and the creature is replaced when it answers 0.
    for (int test : {0, 1}) {
        Recorder r;
        r.transform_test = test;
        const Tk2CcmAdvancedHost h = r.host();
        EXPECT_EQ(tk2_v1_ccm_advanced_explode_or_summon(&h, 2, nullptr), 1);
        EXPECT_EQ(r.log, (test ? Log{"transform 17 0"} : Log{"transform 17 0", "replace"}));
    }
    Recorder r;
    r.randoms_answer = 7;
    const Tk2CcmAdvancedHost h = r.host();
    EXPECT_EQ(tk2_v1_ccm_advanced_1b7d5(&h, nullptr), 1);
    // The strength is 20 plus the draw of 7.
    EXPECT_EQ(r.log, (Log{"explode -114 27 5,7 255"}));
}

TEST(Tk2CcmAdvanced, ItemsWallsAndLadders) {
    // In these links the top two bits are the cell, bits 10-13 the type and the low ten bits the
    // index. The sword lies in cell 0 and the shield in cell 1, both of type 5; the creature and
    // the text come first in the square so that the walk has to pass over them.
    const uint16_t creature = 4 << 10 | 2, sword = 5 << 10 | 3, shield = 1 << 14 | 5 << 10 | 4,
                   text = 2 << 10 | 1;
    {
        Recorder r;
        r.square = {creature, text, sword, shield};
        const Tk2CcmAdvancedHost h = r.host();
        Tk2CcmAdvancedResult res{};
        EXPECT_EQ(tk2_v1_ccm_advanced_takes_item(&h, 1, 255, &res), 1);
        EXPECT_EQ(r.log, (Log{"cut " + std::to_string(sword), "carry " + std::to_string(sword)}));
        EXPECT_EQ(res.answer, 0u);
        r.log.clear();
        EXPECT_EQ(tk2_v1_ccm_advanced_takes_item(&h, 0x41, 255, &res), 1);
        // With 0x41 the result counts the acceptable things, the sword and the shield; both are
        // still there because the host's cut leaves the square as it was. Cell 255 matches things
        // in different cells.
        EXPECT_EQ(res.count, 2);
        EXPECT_EQ(tk2_v1_ccm_advanced_takes_item(&h, 0x41, 2, &res), 1);
        EXPECT_EQ(res.answer, 1u);  // nothing in cell 2
    }
    {
        Recorder r;
        r.possessions = {sword, shield};
        const Tk2CcmAdvancedHost h = r.host();
        Tk2CcmAdvancedResult res{};
        // Two things are carried but one is put down, and it leaves the possessions before it is
        // moved to the square.
        EXPECT_EQ(tk2_v1_ccm_advanced_puts_down_item(&h, 1, &res), 1);
        EXPECT_EQ(r.log, (Log{"uncarry " + std::to_string(sword), "move " + std::to_string(sword) + " 5,7",
                              "sound 58 133 " + std::to_string(0x8000FE)}));
        EXPECT_EQ(res.count, 1);
    }
    {
        Recorder r;
        r.step = 0;
        const Tk2CcmAdvancedHost h = r.host();
        EXPECT_EQ(tk2_v1_ccm_advanced_ccm0c(&h, 1, 255, nullptr), 1);
        EXPECT_EQ(r.log, (Log{"map 3", "state 1"}));
    }
    {
        Recorder r;
        const Tk2CcmAdvancedHost h = r.host();
        EXPECT_EQ(tk2_v1_ccm_advanced_ccm0b(&h, 5, nullptr), 1);
        // The wall is on the square ahead, (6, 7) for a creature at (5, 7) facing east, and the
        // code passed on is the argument plus 128: 5 becomes 133.
        EXPECT_EQ(r.log, (Log{"wall 6,7 133", "further"}));
        r.log.clear();
        // Code 3 gives up the carried item before the wall is worked, while code 2 below keeps it.
        // Both then act with direction 3, the reverse of the creature's 1.
        EXPECT_EQ(tk2_v1_ccm_advanced_activates_wall(&h, 3, sword, nullptr), 1);
        EXPECT_EQ(r.log, (Log{"uncarry " + std::to_string(sword), "wall 6,7 131", "act 3"}));
        r.log.clear();
        EXPECT_EQ(tk2_v1_ccm_advanced_activates_wall(&h, 2, sword, nullptr), 1);
        EXPECT_EQ(r.log, (Log{"wall 6,7 130", "act 3"}));
    }
    {
        Recorder r;
        const Tk2CcmAdvancedHost h = r.host();
        EXPECT_EQ(tk2_v1_ccm_advanced_uses_ladder_hole(&h, 57, nullptr), 1);
        // The creature is moved first, then its position word is rewritten for the destination,
        // map included: map 4, square (9, 10).
        EXPECT_EQ(r.log, (Log{"relocate 4 9,10", "word " + std::to_string(4 << 10 | 10 << 5 | 9)}));
        Tk2CcmAdvancedResult res{};
        EXPECT_EQ(tk2_v1_ccm_advanced_uses_ladder_hole(&h, 53, &res), 1);
        EXPECT_EQ(res.count, 2);
    }
}

}  // namespace
