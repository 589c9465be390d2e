/*
 * Calls numbered handlers directly on a small dungeon built in memory and checks their answers,
 * the commands and square actions they ask for, and what they change. XactScene collects records
 * in a writer; load() turns them into a world and wraps it in a Tk2XactWorld, whose fields script
 * the answers a handler gets and log what it asked. Records therefore go in before load(), context
 * fields after it. Some handlers return the answer code itself, others return 1 and leave the code
 * in the result. Several tests share one loaded dungeon but make a fresh Tk2XactWorld per row, so
 * scripted answers and logs do not carry over.
 */
#include "tk2/unwired/tk2_unwired_creature_xacts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "support/tk2_unwired_xact_world.h"

namespace {

using gktest::Tk2XactWorld;

// A 10 x 10 floor of the creature world: the creature (the first creature
// record) at (5, 5) facing east, so its front square is (6, 5), with its
// target square (8, 9). What it holds and what the front creature holds
// are added before load().
struct XactScene {
    // A link keeps the database in bits 10 to 13 and the record's index below them, so database 4,
    // index 0 is 4 << 10 = 0x1000. This holds only while the constructor's record is the first one
    // added to database 4.
    static constexpr uint16_t kSelf = 0x1000;
    gktest::Tk2HandMap hand{10, 10};
    // Both lists hold links in chain order, and the first becomes the head of the holder's chain.
    // A non-empty `theirs` also creates the front creature, so `front` is needed only for one that
    // holds nothing.
    std::vector<uint16_t> mine, theirs;  // the creature's and the front creature's items
    bool front = false;                  // a creature on the front square
    std::unique_ptr<gktest::Tk2CreatureWorld> world;
    // Built on *world and declared after it, so it is destroyed first and does not outlive the
    // world it works on.
    std::unique_ptr<Tk2XactWorld> x;

    // Adding the creature here, before a test can add another, is what makes its link equal kSelf.
    // The words given start behind the record's next link, so 0xFFFE is the word give() may
    // overwrite later: the creature holds nothing yet.
    XactScene() { hand.writer.add_record(4, {0xFFFE, 0}); }
    XactScene(const XactScene &) = delete;
    // An item of `kind` on `cell`, of database `db`.
    uint16_t item(int kind, int cell = 0, int db = 5) {
        // The shift binds tighter than the or, so the cell lands in bits 14 and 15 above the
        // record's link: cell 3 adds 0xC000. The cell is the side of the square that the handlers'
        // side arguments are matched against.
        return (uint16_t)(hand.writer.add_record(db, {(uint16_t)kind}) | cell << 14);
    }
    // Writes the first item into the holder's second word, at byte 2, and links the others behind
    // it in order. Creatures and containers both keep the head of their contents there, so the
    // same call serves both.
    void give(uint16_t holder, const std::vector<uint16_t> &items) {
        // Keeps the 0xFFFE the holder was created with; without the return, items[0] would read
        // past an empty vector.
        if (items.empty()) return;
        hand.writer.record_words(holder)[1] = items[0];
        hand.writer.chain(items[0], std::vector<uint16_t>(items.begin() + 1, items.end()));
    }
    // Places the creature, adds the front creature if one is wanted, and builds the world from the
    // finished records. Call it once per scene, since it places records each time. Items added to
    // the lists afterwards have no effect.
    Tk2XactWorld &load() {
        give(kSelf, mine);
        hand.writer.place(kSelf, 0, 5, 5);
        if (front || !theirs.empty()) {
            // The front creature's record is added this late so that it comes after the scene's
            // own. With no other creature in the scene it is 0x1001.
            const uint16_t f = hand.writer.add_record(4, {0xFFFE, 0});
            give(f, theirs);
            hand.writer.place(f, 0, 6, 5);
        }
        // The writer's records become a dungeon here; a test that wants to alter a record later
        // writes to the dungeon itself, as the self-holding container below does.
        world = std::make_unique<gktest::Tk2CreatureWorld>(hand.load());
        // The arguments are the square (5, 5), the facing 1 for east, and the creature the context
        // acts for.
        x = std::make_unique<Tk2XactWorld>(*world, 5, 5, 1, kSelf);
        x->c.tx = 8, x->c.ty = 9;
        return *x;
    }
    // A square's chain as record names (links without their cell bits).
    std::vector<uint16_t> chain(int sx, int sy) const {
        std::vector<uint16_t> links;
        int l = gktest::tk2_creature_world_first_link(world.get(), sx, sy);
        // Stops at a negative answer or at the end marks 0xFFFE and 0xFFFF. The limit of 64 links
        // ends the walk on a chain that runs in a circle, so a handler that links records wrongly
        // fails the comparison instead of hanging the test.
        for (int n = 0; n < 64 && l >= 0 && l < 0xFFFE; ++n) {
            links.push_back((uint16_t)(l & 0x3FFF));
            l = tk2_v1_dungeon_get_next_thing(world->dungeon, (uint16_t)l);
        }
        return links;
    }
};

// Runs one handler per row and compares its return value, the answer code and the first reported
// value. Handlers from 72 on mostly return 1 with a separate code: at 0 percent handler 90 refuses
// even a draw of 0, and at 100 percent it accepts a draw of 99, so the draw has to be below the
// argument.
TEST(Tk2CreatureXacts, SimpleHandlersTable) {
    using Handler = int (*)(Tk2XactContext *, Tk2XactResult *);
    using W = Tk2XactWorld;
    // The geometry follows from standing at (5, 5) facing east. For handler 65 the square two
    // ahead is (7, 5), which the rows with given_x 7 name; moving x to 4 makes it (6, 5), where
    // the front creature stands. For handler 63 a side argument of 0 finds an item on cell 3 and
    // not on cell 1, while 255 accepts either.
    struct Case {
        const char *what;
        Handler handler;
        void (*build)(XactScene &);  // the records, before the world loads
        void (*setup)(W &);      // the context and the scripted answers
        // `returned` and `code` agree for handlers that return their answer and differ for those
        // that return 1 for having run. value0 is masked or widened where the row says so: 5
        // becomes 0x85 with bit 7 set, and an argument left at -1 reports as 0xFF, not as a
        // negative number.
        int returned, code, value0;
    } cases[] = {
        {"56 attack taken", tk2_v1_wmproject_proceed_xact_56, nullptr, [](W &w) { w.attack_ok = {1}; }, -4, -4, 0},
        {"56 attack refused", tk2_v1_wmproject_proceed_xact_56, nullptr, nullptr, -2, -2, 0},
        {"59 held already", tk2_v1_wmproject_proceed_xact_59_76, [](XactScene &s) { s.mine = {s.item(9)}; },
         [](W &w) { w.c.argument1 = 9, w.c.argument2 = 1; }, -2, -2, 0},
        {"59 fetch the alternative", tk2_v1_wmproject_proceed_xact_59_76, [](XactScene &s) { s.mine = {s.item(9)}; },
         [](W &w) { w.c.alternative = 9, w.c.argument2 = 0; }, 77, 77, 0},
        {"63 none wanted", tk2_v1_wmproject_proceed_xact_63, nullptr, nullptr, -3, -3, 0},
        {"63 found on the far side", tk2_v1_wmproject_proceed_xact_63, [](XactScene &s) { s.theirs = {s.item(1), s.item(4, 3)}; },
         [](W &w) { w.c.argument1 = 4, w.c.argument2 = 0; }, -2, -2, 0},
        {"63 not on the asked side", tk2_v1_wmproject_proceed_xact_63, [](XactScene &s) { s.theirs = {s.item(4, 1)}; },
         [](W &w) { w.c.argument1 = 4, w.c.argument2 = 0; }, -3, -3, 0},
        {"63 side 255: any", tk2_v1_wmproject_proceed_xact_63, [](XactScene &s) { s.theirs = {s.item(4, 1)}; },
         [](W &w) { w.c.argument1 = 4, w.c.argument2 = 255; }, -2, -2, 0},
        {"63 no front record", tk2_v1_wmproject_proceed_xact_63, [](XactScene &s) { s.mine = {s.item(4, 3)}; },
         [](W &w) { w.c.argument1 = 4, w.c.argument2 = 0; }, -3, -3, 0},
        {"64 without bit 3", tk2_v1_wmproject_proceed_xact_64, [](XactScene &s) { s.mine = {s.item(63)}; }, nullptr, -3, -3, 0},
        {"64 uses item 63", tk2_v1_wmproject_proceed_xact_64, [](XactScene &s) { s.mine = {s.item(63)}; },
         [](W &w) { w.c.flag_byte = 8; }, 77, 77, 0},
        {"64 not held", tk2_v1_wmproject_proceed_xact_64, [](XactScene &s) { s.theirs = {s.item(63)}; },
         [](W &w) { w.c.flag_byte = 8; }, -3, -3, 0},
        {"64 no creature", tk2_v1_wmproject_proceed_xact_64, [](XactScene &s) { s.mine = {s.item(63)}; },
         [](W &w) { w.c.flag_byte = 8, w.c.creature = 0xFFFE; }, -3, -3, 0},
        {"70 no front record", tk2_v1_wmproject_proceed_xact_70, nullptr, nullptr, -3, -3, 0},
        {"70 nothing to take", tk2_v1_wmproject_proceed_xact_70, [](XactScene &s) { s.theirs = {s.item(1)}; }, nullptr, -2, -2, 0},
        {"70 takes", tk2_v1_wmproject_proceed_xact_70, [](XactScene &s) { s.theirs = {s.item(1), s.item(63, 2)}; }, nullptr,
         -4, -4, 24},
        {"71 neither argument", tk2_v1_wmproject_proceed_xact_71, nullptr, nullptr, -2, -2, 0},
        {"71 not held", tk2_v1_wmproject_proceed_xact_71, [](XactScene &s) { s.theirs = {s.item(3)}; },
         [](W &w) { w.c.argument1 = 3; }, -3, -3, 0},
        {"71 dropped", tk2_v1_wmproject_proceed_xact_71, [](XactScene &s) { s.mine = {s.item(3)}; },
         [](W &w) { w.c.argument1 = 3; }, 77, 77, 0},
        {"71 no creature", tk2_v1_wmproject_proceed_xact_71, [](XactScene &s) { s.mine = {s.item(3)}; },
         [](W &w) { w.c.argument1 = 3, w.c.creature = 0xFFFE; }, -3, -3, 0},
        {"72 the alternative", tk2_v1_wmproject_proceed_xact_72_87_88, nullptr,
         [](W &w) { w.c.argument1 = 255, w.c.alternative = 12; }, 1, 1, 12},
        {"72 argument 1", tk2_v1_wmproject_proceed_xact_72_87_88, nullptr, [](W &w) { w.c.argument1 = 4; }, 1, 1, 4},
        {"77", tk2_v1_wmproject_proceed_xact_77, nullptr, nullptr, 1, -3, 0},
        {"80 argument 0", tk2_v1_wmproject_proceed_xact_80, nullptr, [](W &w) { w.c.argument1 = 0; }, 1, -3, 128},
        {"80 argument 2", tk2_v1_wmproject_proceed_xact_80, nullptr, [](W &w) { w.c.argument1 = 2; }, 1, -3, 134},
        {"83 bit 7 clear, argument 0", tk2_v1_wmproject_proceed_xact_83, nullptr, [](W &w) { w.c.argument1 = 0; }, 1, -3, 0},
        {"83 bit 7 clear, argument 3", tk2_v1_wmproject_proceed_xact_83, nullptr, [](W &w) { w.c.argument1 = 3; }, 1, -2, 37},
        {"83 bit 7 set, argument 1", tk2_v1_wmproject_proceed_xact_83, nullptr,
         [](W &w) { w.c.argument1 = 1, w.c.creature_flags = 0x80; }, 1, -4, 36},
        {"83 bit 7 set, argument 0", tk2_v1_wmproject_proceed_xact_83, nullptr,
         [](W &w) { w.c.argument1 = 0, w.c.creature_flags = 0x80; }, 1, -2, 35},
        {"85", tk2_v1_wmproject_proceed_xact_85, nullptr, nullptr, 1, -3, 51},
        {"78 equal words", tk2_v1_wmproject_proceed_xact_78, nullptr,
         [](W &w) { w.c.record_m = 0x8001, w.c.record_o = 0x8001; }, 1, -3, 1},
        {"78 different words", tk2_v1_wmproject_proceed_xact_78, nullptr,
         [](W &w) { w.c.record_m = 0x8001, w.c.record_o = 0x0001; }, 1, -3, 0},
        {"81 bit 7 set", tk2_v1_wmproject_proceed_xact_81, nullptr, [](W &w) { w.c.argument1 = 5; }, 1, -3, 0x85},
        {"81 argument 1 of -1 stays a byte", tk2_v1_wmproject_proceed_xact_81, nullptr, nullptr, 1, -3, 0xFF},
        {"86", tk2_v1_wmproject_proceed_xact_86, nullptr, [](W &w) { w.c.byte_parameter = 9; }, 1, -2, 9},
        {"89 bit 7 set", tk2_v1_wmproject_proceed_xact_89, nullptr, [](W &w) { w.c.argument1 = 0x13; }, 1, -3, 0x93},
        {"65 the record two ahead passes", tk2_v1_wmproject_proceed_xact_65, [](XactScene &s) { s.front = true; },
         [](W &w) { w.test = 3, w.c.x = 4; }, -2, -2, 0},
        {"65 the record two ahead fails", tk2_v1_wmproject_proceed_xact_65, [](XactScene &s) { s.front = true; },
         [](W &w) { w.test = 2, w.c.x = 4; }, -4, -4, 0},
        {"65 elsewhere than the given square", tk2_v1_wmproject_proceed_xact_65, nullptr, nullptr, -4, -4, 0},
        {"65 on the given square", tk2_v1_wmproject_proceed_xact_65, nullptr,
         [](W &w) { w.c.given_x = 7, w.c.given_y = 5; }, -2, -2, 0},
        {"65 another map", tk2_v1_wmproject_proceed_xact_65, nullptr,
         [](W &w) { w.c.given_x = 7, w.c.given_y = 5, w.c.given_map = 1; }, -4, -4, 0},
        {"69 argument 1", tk2_v1_wmproject_proceed_xact_69, nullptr, [](W &w) { w.c.argument1 = 1; }, 1, 1, 22},
        {"69 otherwise", tk2_v1_wmproject_proceed_xact_69, nullptr, [](W &w) { w.c.argument1 = 0; }, 1, 1, 21},
        {"79 test refuses", tk2_v1_wmproject_proceed_xact_79, nullptr, [](W &w) { w.c.direction_value = 7; }, 1, 1, 39},
        {"79 test accepts", tk2_v1_wmproject_proceed_xact_79, nullptr,
         [](W &w) { w.test = 1, w.c.direction_value = 7; }, 1, 1, 40},
        {"82 the helper answers", tk2_v1_wmproject_proceed_xact_82, [](XactScene &s) { s.theirs = {s.item(1)}; },
         [](W &w) { w.c.argument1 = 0, w.helper = 5; }, 1, -2, 0},
        {"82 the search answers", tk2_v1_wmproject_proceed_xact_82, [](XactScene &s) { s.theirs = {s.item(62, 3)}; },
         [](W &w) { w.c.argument1 = 0; }, 1, -2, 0},
        {"82 the search on the wrong side", tk2_v1_wmproject_proceed_xact_82, [](XactScene &s) { s.theirs = {s.item(62, 1)}; },
         [](W &w) { w.c.argument1 = 0; }, 1, -3, 0},
        {"82 neither", tk2_v1_wmproject_proceed_xact_82, [](XactScene &s) { s.theirs = {s.item(1)}; },
         [](W &w) { w.c.argument1 = 0, w.helper = 0xFFFF; }, 1, -3, 0},
        {"82 argument 1 not 0", tk2_v1_wmproject_proceed_xact_82, [](XactScene &s) { s.theirs = {s.item(1)}; },
         [](W &w) { w.c.argument1 = 1, w.helper = 5; }, 1, -3, 0},
        {"84", tk2_v1_wmproject_proceed_xact_84, nullptr, nullptr, 1, -3, XactScene::kSelf},
        {"90 at 0 percent", tk2_v1_wmproject_proceed_xact_90, nullptr, [](W &w) { w.c.argument1 = 0, w.randoms = {0}; }, 1, -3, 0},
        {"90 at 100 percent", tk2_v1_wmproject_proceed_xact_90, nullptr,
         [](W &w) { w.c.argument1 = 100, w.randoms = {99}; }, 1, -2, 99},
        {"91 held", tk2_v1_wmproject_proceed_xact_91, [](XactScene &s) { s.mine = {s.item(5)}; },
         [](W &w) { w.c.argument1 = 5; }, 1, -2, 0},
        {"91 the second held", tk2_v1_wmproject_proceed_xact_91, [](XactScene &s) { s.mine = {s.item(2), s.item(6, 1)}; },
         [](W &w) { w.c.argument1 = 5, w.c.argument2 = 6; }, 1, -2, 0},
        {"91 not held", tk2_v1_wmproject_proceed_xact_91, [](XactScene &s) { s.mine = {s.item(2)}; },
         [](W &w) { w.c.argument1 = 5, w.c.argument2 = 6; }, 1, -3, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A scene per row, because the rows need different records and a handler may write to the
        // context or issue a command.
        XactScene s;
        if (k.build) k.build(s);
        Tk2XactWorld &w = s.load();
        // Must follow load(), which creates the context that setup fills in; build must come
        // before it for the opposite reason.
        if (k.setup) k.setup(w);
        Tk2XactResult r;
        EXPECT_EQ(k.handler(&w.c, &r), k.returned);
        EXPECT_EQ(r.answer, k.code);
        EXPECT_EQ(r.values[0], k.value0);
    }
}

// Looks past the answer code at the side effects: the command handlers 79 and 69 leave behind, the
// context fields handler 82 writes, and how handler 75 looks up its cache entry.
TEST(Tk2CreatureXacts, CommandsAndValuesOfTheReportingHandlers) {
    XactScene empty;
    Tk2XactWorld &w = empty.load();
    w.test = 1;
    w.c.direction_value = 7;
    // The result is optional; with a null one the handler still issues its command, which is what
    // is checked here.
    tk2_v1_wmproject_proceed_xact_79(&w.c, nullptr);
    EXPECT_EQ(w.command.command, 40);
    EXPECT_EQ(w.command.missile, 130);
    // A direction value of 7 is reduced to its low two bits, 7 & 3 = 3.
    EXPECT_EQ(w.command.direction, 3);
    EXPECT_EQ(w.command.parameter, 0) << "(3 + 1) & 3";
    tk2_v1_wmproject_proceed_xact_69(&w.c, nullptr);
    EXPECT_EQ(w.command.command, 21);
    // A target packs x in the low five bits and y above them. The front square (6, 5) gives 6 + 5
    // * 32 = 166.
    EXPECT_EQ(w.command.target, 6 | 5 << 5);

    XactScene front;
    front.theirs = {front.item(1)};
    Tk2XactWorld &v = front.load();
    v.c.argument1 = 0;
    // As a signed 16-bit word 0x8001 is -32767.
    v.helper = 0x8001;  // negative as a signed word: stored as 0
    tk2_v1_wmproject_proceed_xact_82(&v.c, nullptr);
    EXPECT_EQ(v.c.direction_parameter, 29);
    EXPECT_EQ(v.c.value, 0);
    v.helper = 12;
    tk2_v1_wmproject_proceed_xact_82(&v.c, nullptr);
    EXPECT_EQ(v.c.value, 12);

    // 75: the kind by tag, and the option word's bit 3 dropped only for an
    // entry that existed with a count below 1.
    struct Case {
        // The reported option is the context's option masked by the record word, 0x1F & 0x0F =
        // 0x0F; losing bit 3 turns that into 0x07. A count of 0 or -1 loses it, a count of 1 keeps
        // it, and an entry that was not there before keeps it although its count starts at 0 in
        // the row.
        uint8_t tag;
        bool existing;
        int8_t count;
        int kind;
        int option;
    } cases[] = {
        {8, false, 0, 2, 0x0F}, {9, true, 0, 3, 0x07}, {7, true, 1, 0, 0x0F}, {9, true, -1, 3, 0x07},
    };
    for (const Case &k : cases) {
        Tk2XactWorld x(*empty.world, 5, 5, 1);
        x.c.option = 0x1F;
        x.c.record_word = 0x0F;
        x.c.cache_key = 0x42;
        x.c.cache_tag = k.tag;
        // Slot 2 rather than 0 shows that the handler searches by key and tag: values[2] must then
        // report 2, while a key that is not cached ends up in slot 0.
        if (k.existing) x.cache.entries[2] = {0x42, k.tag, k.count};
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_75(&x.c, &r), 1);
        EXPECT_EQ(r.answer, -3);
        EXPECT_EQ(r.values[0], k.kind);
        EXPECT_EQ(r.values[1], k.option) << (int)k.tag;
        EXPECT_EQ(r.values[2], k.existing ? 2 : 0);
    }
    Tk2XactWorld y(*empty.world, 5, 5, 1);
    y.c.cache_key = 0x42;
    y.c.cache_tag = 9;
    y.c.option = 8;
    y.c.record_word = 0xFFFF;
    // This entry matches key and tag and has a count of 0, so on its own it would cost the option
    // its bit 3 and leave 8 & 0xFFFF & ~8 = 0.
    y.cache.entries[0] = {0x42, 9, 0};
    // The pending reset empties the cache before the lookup, so the matching entry no longer
    // counts as existing. The handler also clears the request, so the reset happens once.
    y.reset = 1;
    Tk2XactResult r;
    tk2_v1_wmproject_proceed_xact_75(&y.c, &r);
    EXPECT_EQ(r.values[1], 8) << "after a reset the entry is new";
    EXPECT_EQ(y.reset, 0);
}

// Checks the further values of the handlers that only report, their behaviour on null pointers,
// and the helper that adds up amounts with a limit.
TEST(Tk2CreatureXacts, ReportingHandlersValuesAndTheAmountHelper) {
    XactScene scene;
    Tk2XactWorld &w = scene.load();
    w.c.argument1 = 4;
    w.c.byte_parameter = 0x21;
    w.c.direction_parameter = 3;
    w.c.record_m = 7, w.c.record_o = 9;
    Tk2XactResult r;
    ASSERT_EQ(tk2_v1_wmproject_proceed_xact_86(&w.c, &r), 1);
    EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 3), (std::vector<int32_t>{0x21, 3, 65}));
    ASSERT_EQ(tk2_v1_wmproject_proceed_xact_81(&w.c, &r), 1);
    // Argument 1 of 4 reports as 0x84 with bit 7 set, followed by the byte parameter unchanged.
    EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 2), (std::vector<int32_t>{0x84, 0x21}));
    ASSERT_EQ(tk2_v1_wmproject_proceed_xact_78(&w.c, &r), 1);
    // The first value tells whether the two words are equal, 0 for 7 and 9; the words themselves
    // follow.
    EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 3), (std::vector<int32_t>{0, 7, 9}));
    // Taken before the loop so that a command issued by one of these handlers would show up as a
    // difference.
    const Tk2CreatureCommand untouched = w.command;
    for (auto handler : {tk2_v1_wmproject_proceed_xact_78, tk2_v1_wmproject_proceed_xact_81,
                         tk2_v1_wmproject_proceed_xact_86, tk2_v1_wmproject_proceed_xact_89}) {
        // A null result is allowed and the call still counts as done. A null context is not: the
        // handler returns 0 and marks the result as missing.
        EXPECT_EQ(handler(&w.c, nullptr), 1);
        EXPECT_EQ(handler(nullptr, &r), 0);
        EXPECT_EQ(r.missing, 1u);
    }
    EXPECT_EQ(std::memcmp(&w.command, &untouched, sizeof untouched), 0) << "they only report";

    // 2807: the amount of each creature added; a total past 32 bits stays
    // at its end.
    w.c.amount = [](void *, uint16_t creature) { return creature == 0x1001 ? 0x40000000 : -3; };
    int32_t total = 5;
    // The helper adds to the caller's total and returns it: 5 - 3 = 2, then 2 + 0x40000000 =
    // 0x40000002. Adding 0x40000000 again would give 0x80000002, past the largest signed value, so
    // the total stops at 0x7FFFFFFF.
    EXPECT_EQ(tk2_v1_wmproject_14cd_2807(&w.c, 0x1002, &total), 2);
    EXPECT_EQ(tk2_v1_wmproject_14cd_2807(&w.c, 0x1001, &total), 0x40000002);
    EXPECT_EQ(tk2_v1_wmproject_14cd_2807(&w.c, 0x1001, &total), 0x7FFFFFFF);
    EXPECT_EQ(total, 0x7FFFFFFF);
    w.c.amount = nullptr;
    EXPECT_EQ(tk2_v1_wmproject_14cd_2807(&w.c, 0x1001, &total), 0x7FFFFFFF) << "nothing without the callback";
    // With no total to add to, the answer is 0.
    EXPECT_EQ(tk2_v1_wmproject_14cd_2807(&w.c, 0x1001, nullptr), 0);
}

TEST(Tk2CreatureXacts, Handler74ChanceTestAndTarget) {
    // Seed 0 draws 11: (11 >> 8) & 15 = 0, below any bound above 0. m of
    // 0x1000 gives bound 1 (m >> 12), with o bit 13 0 (m >> 14).
    struct Case {
        // An attack is asked for in just the two rows where the test holds and the bound is 0,
        // since the draw of 0 is not below it: 0x0FFF >> 12 is 0, and 0x2000 in o takes 1 off the
        // bound of 1. When the test fails, the last two rows share the same draw and differ only
        // in `flag`, which decides between -4 and 77.
        const char *what;
        uint16_t m, o;
        int test, on_target, flag;
        int code, chance;
        std::vector<int> asked;  // the attack's directions
    } cases[] = {
        {"test holds, chance", 0x1000, 0, 1, 0, 1, -4, 1, {}},
        {"test holds, o bit 13 lowers the bound to 0", 0x1000, 0x2000, 1, 0, 1, 77, 0, {2}},
        {"test holds, m at most 4095: no chance", 0x0FFF, 0, 1, 0, 1, 77, 0, {2}},
        {"test fails, on the target", 0x1000, 0, 0, 1, 1, -2, 1, {}},
        {"test fails, chance confirmed", 0x1000, 0, 0, 0, 1, -4, 1, {}},
        {"test fails, chance not confirmed", 0x1000, 0, 0, 0, 0, 77, 1, {}},
    };
    XactScene scene;
    scene.load();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Tk2XactWorld w(*scene.world, 5, 5, 1);
        w.c.tx = 8, w.c.ty = 9;
        w.seed = 0;
        w.c.record_m = k.m;
        w.c.record_o = k.o;
        w.test = k.test;
        w.chance = k.flag;
        w.c.direction_parameter = 6;
        // Has to come after the target is set to (8, 9) above, as it moves the target onto the
        // creature's own square.
        if (k.on_target) w.c.tx = 5, w.c.ty = 5;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_74(&w.c, &r), k.code);
        EXPECT_EQ(r.values[0], k.chance);
        EXPECT_EQ(w.attack_asked, k.asked);
    }
}

TEST(Tk2CreatureXacts, ItemCountDescendsIntoCreaturesAndContainers) {
    // The chain of square (2, 2): an item of kind 5 (side 0), a creature
    // holding two of them, a container (database 9) holding one, and one
    // on side 1.
    XactScene s;
    gktest::Tk2DungeonWriter &d = s.hand.writer;
    // `inside` is in database 6 and the others in database 5; it is counted all the same, so the
    // kind is what matters.
    const uint16_t first = s.item(5), held_a = s.item(5), held_b = s.item(5), inside = s.item(5, 0, 6);
    const uint16_t holder = d.add_record(4, {0xFFFE, 0});
    const uint16_t box = d.add_record(9, {0xFFFE});
    s.give(holder, {held_a, held_b});
    s.give(box, {inside});
    d.place(first, 0, 2, 2);
    d.place(holder, 0, 2, 2);
    d.place(box, 0, 2, 2);
    // The last argument of place is the cell, so this is the one record on side 1; the three
    // before it are on side 0.
    d.place(s.item(5), 0, 2, 2, 1);
    Tk2XactWorld &w = s.load();
    const uint16_t head = (uint16_t)gktest::tk2_creature_world_first_link(s.world.get(), 2, 2);
    // The counts below assume that the walk starts at the first item placed, with the creature and
    // the container behind it.
    ASSERT_EQ(head, first);
    struct Case {
        // With side 255 the two loose items give 2; looking into the creature adds its 2, and into
        // the container its 1, so both make 5. Side 0 drops the item on side 1 and leaves 1 + 2 +
        // 1 = 4. Side 1 finds that item alone, since the holders are on side 0.
        int side, creatures, containers, count;
    } cases[] = {
        {255, 0, 0, 2}, {255, 1, 0, 4}, {255, 0, 1, 3}, {255, 1, 1, 5}, {0, 1, 1, 4}, {1, 1, 1, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.side << k.creatures << k.containers);
        EXPECT_EQ(tk2_v1_wmproject_14cd_102e(&w.c, 5, head, k.side, k.creatures, k.containers, nullptr), k.count);
    }
    EXPECT_EQ(tk2_v1_wmproject_14cd_102e(&w.c, 6, head, 255, 1, 1, nullptr), 0);
    // A container holding itself: the walk ends.
    tk2_v1_dungeon_write_record_u16(w.world.dungeon, w.world.record(box) + 2, box);
    // Which number comes back is left open; the point is that the call returns.
    EXPECT_GE(tk2_v1_wmproject_14cd_102e(&w.c, 5, head, 255, 1, 1, nullptr), 0);
    // The sum is wider than the 16-bit words it adds: 65535 + 65535 + 2 = 131072, which is
    // 0x20000.
    const uint16_t run[3] = {0xFFFF, 0xFFFF, 2};
    EXPECT_EQ(tk2_v1_wmproject_14cd_3582(run, 3), 0x20000);
}

// Runs three handlers on one world and reads their requests from the log in call order. Each log
// entry is the action, x, y, the direction or -1 for none, and the item kind.
TEST(Tk2CreatureXacts, SquareActionsAndTheTakeCommand) {
    XactScene s;
    s.mine = {s.item(3)};
    Tk2XactWorld &w = s.load();
    // Handler 64 refuses unless bit 3 of the flag byte is set.
    w.c.flag_byte = 8;
    // With argument 1 set, handler 64 uses that kind in place of the 63 it falls back on when the
    // argument is left at -1.
    w.c.argument1 = 3;
    tk2_v1_wmproject_proceed_xact_64(&w.c, nullptr);
    tk2_v1_wmproject_proceed_xact_71(&w.c, nullptr);
    // With argument 2 at 0 an item already held does not stop the fetch; with 1 handler 59 would
    // answer -2 for it.
    w.c.argument2 = 0;
    tk2_v1_wmproject_proceed_xact_59_76(&w.c, nullptr);
    // Use towards the front square in the facing; drop on the own square;
    // fetch from the target square.
    EXPECT_EQ(w.square_actions, (std::vector<std::vector<int>>{
                                    {129, 6, 5, 1, 3}, {129, 5, 5, -1, 3}, {128, 8, 9, -1, 3}}));
    XactScene front;
    front.theirs = {front.item(63)};
    Tk2XactWorld &t = front.load();
    ASSERT_EQ(tk2_v1_wmproject_proceed_xact_70(&t.c, nullptr), -4);
    EXPECT_EQ(t.command.command, 24);
    EXPECT_EQ(t.command.target, 6 | 5 << 5);
    EXPECT_EQ(t.command.direction, 3) << "the side facing back";
    // The search is not tied to one side: the item is on cell 0 here, and the table above finds
    // one on cell 2.
    EXPECT_EQ(t.possession_sides.back(), 0xFFFD);
}

// Tries the facings with sixteen seeds, since either neighbouring side may be tried first. With
// both attacks refused, the creature has to turn towards the first side it tried.
TEST(Tk2CreatureXacts, Handler57TurnsOnlyOneStep) {
    XactScene scene;
    scene.load();
    for (int facing = 0; facing < 4; ++facing) {
        for (uint32_t seed = 0; seed < 16; ++seed) {
            Tk2XactWorld w(*scene.world, 5, 5, facing);
            // The facing is kept in the creature word as well, in bits 8 and 9, and must agree
            // with the one passed to the world.
            w.c.creature_word = (uint16_t)(facing << 8);
            w.seed = seed;
            Tk2XactResult r;
            ASSERT_EQ(tk2_v1_wmproject_proceed_xact_57(&w.c, &r), 1);
            ASSERT_EQ(w.attack_asked.size(), 2u);
            // Command 7 goes with a step of +1 and the other turn with -1, which is 3 modulo 4.
            // The mask handles the wrap: from facing 3 to side 0, -3 & 3 = 1.
            EXPECT_EQ((w.attack_asked[0] - facing) & 3, w.command.command == 7 ? 1 : 3);
            EXPECT_EQ(w.attack_asked[1], w.attack_asked[0] ^ 2) << "then the other side";
            EXPECT_EQ(w.command.direction, (uint8_t)w.attack_asked[0]);
            EXPECT_EQ((w.command.direction - facing) & 1, 1) << "next to the facing";
            EXPECT_EQ(w.word, -4);
        }
    }
    // A side that takes the attack: no turn.
    Tk2XactWorld w(*scene.world, 5, 5, 1);
    // Sides 0 and 2 are both neighbours of east, so the attack is accepted whichever the handler
    // tries first.
    w.attack_ok = {0, 2};
    tk2_v1_wmproject_proceed_xact_57(&w.c, nullptr);
    EXPECT_EQ(w.command.command, 1);
    EXPECT_EQ(w.word, 0);
}

// Follows the two paths of handler 66. A plain item in front settles it at once, with the
// follow-up depending on the counter; otherwise the handler rewrites its arguments to probe for
// kind 16 or 7 and, if it finds neither, proposes a next step.
TEST(Tk2CreatureXacts, Handler66ProbesAndProposals) {
    struct Case {
        const char *what;
        bool plain_item;
        // The limit is between counters 6 and 7. With nothing found, follow-up 29 carries the
        // counter less 1 up to 6 (3 gives 2, 6 gives 5) and starts again at 1 for 7, while counter
        // 1 leads to 30 instead. A found kind is reported as the value, with no follow-up.
        int held_kind, argument1, counter;
        int code, follow, value;
    } cases[] = {
        {"plain item, counter 6", true, 0, 1, 6, -4, 31, 9},
        {"plain item, counter 7", true, 0, 1, 7, -4, 29, 6},
        {"kind 16 held", false, 16, 1, 3, -2, 0, 16},
        {"kind 7 held", false, 7, 1, 3, -2, 0, 7},
        {"kind 7 not probed after argument 0", false, 7, 0, 3, -3, 29, 2},
        {"nothing, counter 6", false, 0, 1, 6, -3, 29, 5},
        {"nothing, counter 7", false, 0, 1, 7, -3, 29, 1},
        {"nothing, counter 1", false, 0, 1, 1, -3, 30, 5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The front creature's item on side 0, plain or with an attribute,
        // and the probed kind on side 1.
        XactScene s;
        const uint16_t first = s.item(1);
        s.theirs = {first};
        if (k.held_kind) s.theirs.push_back(s.item(k.held_kind, 1));
        Tk2XactWorld &w = s.load();
        // Marking the item gives it an attribute, so it no longer passes as plain and the handler
        // goes on to probe.
        if (!k.plain_item) w.marked = {first};
        w.c.argument1 = (int16_t)k.argument1;
        w.c.argument2 = 255;
        w.c.counter = (uint16_t)k.counter;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_66(&w.c, &r), k.code);
        EXPECT_EQ(r.follow_up, k.follow);
        EXPECT_EQ(r.follow_value, k.value);
        if (!k.plain_item) {
            // Which of the two kinds is left in argument 1 depends on the row, as the second probe
            // runs only if the first found nothing and argument 1 was not 0.
            EXPECT_TRUE(w.c.argument1 == 16 || w.c.argument1 == 7);
            EXPECT_EQ(w.c.argument2, 2);
            EXPECT_EQ(w.possession_sides.front(), 1) << "((east + 2) mod 4) xor 2";
        }
    }
}

TEST(Tk2CreatureXacts, Handlers67And68Proposals) {
    // The value a follow-up of 27 carries is not the handler's to fix.
    constexpr int kAnyValue = -99;
    struct Case67 {
        const char *what;
        bool plain_item;
        // The fill is (b + a) * 100 / capacity in whole numbers: 3 of 4 is 75 and 5 of 6 is 83,
        // and with the chance granted the higher one changes follow-up 29 to 32. m is the number
        // of items counted, so 5 and 2 items meet a counter of 7. Follow-up 28 carries that number
        // when the capacity is reached, as with 4 + 2 = 6.
        int counter, b, a, capacity, chance;
        int code, follow, value;
    } cases67[] = {
        {"plain item, counter 7", true, 7, 0, 0, 0, 1, -4, 31, 10},
        {"plain item, counter 8", true, 8, 0, 0, 0, 1, -4, 29, 7},
        {"no counts", false, 3, -1, -1, 10, 0, -3, 0, 0},
        {"full", false, 3, 4, 2, 6, 0, -2, 28, 6},
        {"m equals counter 7", false, 7, 5, 2, 16, 0, -4, 29, 6},
        {"m equals counter 8", false, 8, 6, 2, 16, 0, -4, 29, 3},
        {"counter below m, no chance", false, 2, 3, 0, 4, 0, -4, 29, 1},
        {"counter below m, chance, t 75", false, 2, 3, 0, 4, 1, -4, 29, 1},
        {"counter below m, chance, t 83", false, 2, 5, 0, 6, 1, -4, 32, 1},
        // A capacity of 17 or more is lowered by capacity x random(16) / 100:
        // 20 less 20 x 10 / 100 is 18, which 18 items fill.
        {"capacity 20 lowered to 18", false, 3, 10, 8, 20, 0, -2, 28, 18},
        {"capacity 16 kept", false, 3, 10, 5, 16, 0, -4, 29, 2},
        // The counter at 1 meets m: the last try, follow-up 27.
        {"m equals counter 1", false, 1, 1, 0, 10, 0, -4, 27, kAnyValue},
        // The counter at 0 below m with the chance and t of 83: 27, not 32.
        {"counter 0 below m, chance, t 83", false, 0, 5, 0, 6, 1, -4, 27, kAnyValue},
    };
    for (const Case67 &k : cases67) {
        SCOPED_TRACE(k.what);
        // The front creature: an item on side 0, then b items of kind 16
        // and a of kind 7 on side 1 (the side of the facing).
        XactScene s;
        const uint16_t first = s.item(1);
        s.theirs = {first};
        // A count of -1 adds nothing, just like 0, which leaves the marked item alone in the
        // chain.
        for (int i = 0; i < k.b; ++i) s.theirs.push_back(s.item(16, 1));
        // Kind 7 is put in database 10 and kind 16 in database 5, so the count has to go by kind
        // across databases.
        for (int i = 0; i < k.a; ++i) s.theirs.push_back(s.item(7, 1, 10));
        Tk2XactWorld &w = s.load();
        if (!k.plain_item) w.marked = {first};
        w.c.argument2 = 255;
        w.c.counter = (uint16_t)k.counter;
        w.capacity = k.capacity;
        w.chance = k.chance;
        w.randoms = {10};  // random(16) of the capacity's lowering
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_67(&w.c, &r), k.code);
        EXPECT_EQ(r.follow_up, k.follow);
        if (k.value != kAnyValue) EXPECT_EQ(r.follow_value, k.value);
    }
    struct Case68 {
        const char *what;
        bool plain_item;
        // t counts kinds 16 and 7 on the near side, 3 + 2 = 5, and leaves out the kind 7 on the
        // far side. It has to exceed the counter: 5 is enough for a counter of 4 and one short for
        // 5. The spare count stops at 0 instead of going negative.
        int near16, near7, far7, counter, capacity;
        int code, follow, t, spare;
    } cases68[] = {
        {"plain item", true, 0, 0, 0, 0, 0, -3, 31, 0, 0},
        {"enough", false, 3, 2, 1, 4, 1, -2, 28, 5, 3},
        {"one short", false, 3, 2, 1, 5, 1, -3, 27, 5, 3},
        {"over capacity: spare 0", false, 1, 0, 1, 0, 9, -2, 28, 1, 0},
    };
    for (const Case68 &k : cases68) {
        SCOPED_TRACE(k.what);
        // F = east, its far side west; a plain item (side 0) is found only
        // with argument 3: ((east + 1) mod 4) xor 2 is 0.
        XactScene s;
        const uint16_t first = s.item(1);
        s.theirs = {first};
        for (int i = 0; i < k.near16; ++i) s.theirs.push_back(s.item(16, 1));
        for (int i = 0; i < k.near7; ++i) s.theirs.push_back(s.item(7, 1));
        for (int i = 0; i < k.far7; ++i) s.theirs.push_back(s.item(7, 3));
        Tk2XactWorld &w = s.load();
        if (!k.plain_item) w.marked = {first};
        w.c.argument1 = k.plain_item ? 3 : 0;
        w.c.counter = (uint16_t)k.counter;
        w.capacity = k.capacity;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_68(&w.c, &r), k.code);
        EXPECT_EQ(r.follow_up, k.follow);
        // A plain item is answered before anything is counted, so there is no t or spare to
        // compare in that row.
        if (!k.plain_item) {
            EXPECT_EQ(r.values[0], k.t);
            EXPECT_EQ(r.values[1], k.spare);
        }
    }
}

// Runs the operations on a flag word and checks the word, the answer and the event. Operations 0,
// 1 and 2 clear, set and test one bit and answer with its state beforehand, -2 for set and -3 for
// clear. Adding 16 does the same without the event, and event 51 otherwise appears when the word
// has changed.
TEST(Tk2CreatureXacts, Handler73FlagWord) {
    // Table entries: bytes 4, 5, 6 (bit), 12 (group), 13 (more).
    auto entry = [](int b4, int b5, int bit, int group, int more) {
        std::vector<uint8_t> e(14, 0);
        e[4] = (uint8_t)b4, e[5] = (uint8_t)b5, e[6] = (uint8_t)bit, e[12] = (uint8_t)group,
        e[13] = (uint8_t)more;
        return e;
    };
    // Operation 4 takes the entries of group 1: bits 3 and 7 give 0x88, while the entry with byte
    // 4 of 1 leaves bit 0 clear. Operation 3 takes group 0, bit 5, giving 0x20. Repeating it
    // changes nothing, so it answers -3 without an event.
    std::vector<uint8_t> table;
    for (auto e : {entry(0, 0, 3, 1, 1), entry(1, 0, 0, 1, 1), entry(0, 0, 5, 0, 1), entry(0, 0, 7, 1, 0),
                   entry(0, 0, 9, 1, 1)}) // after the last entry: never read
        table.insert(table.end(), e.begin(), e.end());
    struct Case {
        int op, bit;
        uint16_t before, after;
        int code, event;
    } cases[] = {
        {0, 2, 0x0004, 0x0000, -2, 51}, {16, 2, 0x0004, 0x0000, -2, 0}, {1, 2, 0x0000, 0x0004, -3, 51},
        {17, 2, 0x0004, 0x0004, -2, 0}, {2, 2, 0x0004, 0x0004, -2, 0},  {2, 2, 0x0000, 0x0000, -3, 0},
        {18, 3, 0x0000, 0x0000, -3, 0}, {4, 0, 0x0001, 0x0088, -2, 51}, {3, 0, 0x0000, 0x0020, -2, 51},
        {3, 0, 0x0020, 0x0020, -3, 0},  {5, 2, 0x0004, 0x0004, -3, 0},
    };
    XactScene scene;
    scene.load();
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << "op " << k.op << " bit " << k.bit);
        Tk2XactWorld w(*scene.world, 5, 5, 1);
        w.flags = k.before;
        // 2 | 0x40 is 0x42, and 0x42 & 31 is 2 again, so the added bit must make no difference.
        w.c.argument1 = (int16_t)(k.bit | 0x40);  // only the low 5 bits count
        w.c.argument2 = (int16_t)k.op;
        w.c.flag_table = table.data();
        // The count takes in the fifth entry, yet the walk ends at the fourth, whose byte 13 is 0.
        // If it went on, bit 9 would appear in the word of operation 4.
        w.c.flag_table_count = 5;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_73(&w.c, &r), k.code);
        EXPECT_EQ(w.flags, k.after);
        EXPECT_EQ(r.values[0], k.after);
        EXPECT_EQ(r.values[1], k.event);
    }
}

TEST(Tk2CreatureXacts, Handler62BringsTheWantedItemFirst) {
    // The target square (8, 9) holds first a key actuator (type 48) naming
    // kind 40 (its word at byte 2 >> 7), then each case's records.
    struct Rec {
        int db, kind;
    };
    struct Case {
        const char *what;
        // Unwanted items ahead of the first wanted one go to the end of the chain in their old
        // order. In the first row, places 1 and 2 go behind 3 and 4, while the record of database
        // 3 at place 0 stays put. Items are those of databases 5 to 10, so the wanted kind in
        // database 14 leaves the chain as it was.
        std::vector<Rec> chain;
        bool holds16;
        int argument2, code;
        std::vector<int> after;  // the records after the key, by their place in `chain`
    } cases[] = {
        {"moved first", {{3, 0}, {5, 3}, {10, 4}, {10, 40}, {7, 40}}, false, 0, 77, {0, 3, 4, 1, 2}},
        {"already first", {{3, 0}, {10, 40}, {5, 3}}, false, 0, 77, {0, 1, 2}},
        {"the wanted kind past database 10 does not count", {{5, 3}, {14, 40}}, false, 0, -3, {0, 1}},
        {"no item at all", {{3, 0}}, false, 0, -3, {0}},
        {"holding kind 16 with argument 2 of 1", {{5, 3}, {10, 40}}, true, 1, -2, {0, 1}},
        {"not holding kind 16 with argument 2 of 1", {{5, 3}, {10, 40}}, false, 1, 77, {1, 0}},
        {"front test without a front record", {{5, 3}}, false, 2, -3, {0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        XactScene s;
        gktest::Tk2DungeonWriter &d = s.hand.writer;
        // The actuator's type takes the low 7 bits and the kind it names the bits above: 48 + 40 *
        // 128 = 5168, and 5168 >> 7 gives 40 back.
        const uint16_t key = d.add_record(3, {(uint16_t)(48 | 40 << 7)});
        d.place(key, 0, 8, 9);
        std::vector<uint16_t> links;
        // The links returned by place are kept, so the expected order can be given by place in the
        // row. They are on cell 0 and match chain(), which strips the cell bits.
        for (const Rec &r : k.chain) links.push_back(d.place(d.add_record(r.db, {(uint16_t)r.kind}), 0, 8, 9));
        if (k.holds16) s.mine = {s.item(16, 2)};
        Tk2XactWorld &w = s.load();
        w.c.flag_byte = 0x01;
        w.c.argument1 = 0;  // the target square
        w.c.argument2 = (int16_t)k.argument2;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, &r), k.code);
        std::vector<uint16_t> after = {key};
        for (const int i : k.after) after.push_back(links[(size_t)i]);
        EXPECT_EQ(s.chain(8, 9), after);
        if (k.code == 77) {
            EXPECT_EQ(r.values[0], 40);
            // After the reordering the handler asks for kind 16 to be fetched from the target
            // square, not for the wanted kind itself.
            EXPECT_EQ(w.square_actions, (std::vector<std::vector<int>>{{128, 8, 9, -1, 16}}));
        }
    }
    // The flag byte outside 0x77; the front test with a front creature.
    XactScene s;
    s.front = true;
    s.hand.writer.place(s.hand.writer.add_record(3, {(uint16_t)(48 | 40 << 7)}), 0, 8, 9);
    Tk2XactWorld &w = s.load();
    // 0x77 covers bits 0 to 2 and 4 to 6, so bit 3 alone does not count and the handler refuses
    // before it looks for a key.
    w.c.flag_byte = 0x08;
    w.c.argument1 = 0;
    EXPECT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, nullptr), -3);
    w.c.flag_byte = 0x01;
    w.c.argument2 = 2;
    EXPECT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, nullptr), -3) << "the front test refuses";
    w.front_test = 1;
    EXPECT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, nullptr), -2);
    w.c.argument1 = 1;  // the own square holds no key
    EXPECT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, nullptr), -3);
}

TEST(Tk2CreatureXacts, Handler62OnASquareOfTheSyntheticDungeon) {
    // The synthetic FM Towns dungeon (its chains linked, as the DOS G1
    // file's direct roots are not) holds one item a square. The first square
    // of map 0 with an item gets, through the world's square callbacks, an
    // actuator and an item of another kind taken from other squares of the
    // map; the actuator, turned into a key naming that kind, makes the
    // handler bring the item first among the square's items.
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    gktest::Tk2Loaded d(files.towns_dungeon);
    ASSERT_TRUE(d.ok);
    gktest::Tk2CreatureWorld world(d.get(), 0);
    Tk2XactWorld w(world, 0, 0, 1);
    // Same layout as in kSelf: 0x1000 >> 10 is 4.
    auto db = [](int link) { return link >> 10 & 15; };
    // Unlike XactScene::chain, this keeps the cell bits, because the links are handed on to the
    // square callbacks and compared whole.
    auto chain_of = [&](int x, int y) {
        std::vector<uint16_t> chain;
        int l = gktest::tk2_creature_world_first_link(&world, x, y);
        for (int n = 0; n < 64 && l >= 0 && l < 0xFFFE; ++n) {
            chain.push_back((uint16_t)l);
            l = tk2_v1_dungeon_get_next_thing(d.get(), (uint16_t)l);
        }
        return chain;
    };
    // The first record of database `in` (5-10 for an item) and of another
    // kind than `not_kind`, on a square other than (sx, sy): taken out of
    // its chain and appended to (sx, sy)'s.
    int sx = -1, sy = -1;
    // The first call only chooses: it fixes (sx, sy) and leaves the record where it is. Later
    // calls skip that square and move what they find to the end of its chain. A return of 0 means
    // nothing suitable was found, and the callers assert against it.
    auto bring = [&](bool item, int not_kind) -> uint16_t {
        for (int x = 0; x < d->width[0]; ++x) {
            for (int y = 0; y < d->height[0]; ++y) {
                if (x == sx && y == sy) continue;
                for (const uint16_t l : chain_of(x, y)) {
                    // For an item, skips records outside databases 5 to 10 and those of the
                    // excluded kind, where -1 excludes none; otherwise skips whatever is not an
                    // actuator of database 3.
                    if (item ? db(l) < 5 || db(l) > 10 || w.kind(l) == not_kind : db(l) != 3) continue;
                    if (sx < 0) {
                        sx = x, sy = y;
                        return l;
                    }
                    // Taken out before it is appended, since a record has one next link and cannot
                    // be in two chains. The chain being looped over is a copy, so changing the
                    // dungeon here does not disturb it.
                    EXPECT_EQ(w.c.take_out(&w, x, y, l), 1);
                    EXPECT_EQ(w.c.append_at(&w, sx, sy, l), 1);
                    return l;
                }
            }
        }
        return 0;
    };
    const uint16_t first = bring(true, -1);
    ASSERT_NE(first, 0);
    // The order of the calls sets the order in the chain: `first` is there already, then the key,
    // then the wanted item behind it.
    const uint16_t key = bring(false, -1), wanted = bring(true, w.kind(first));
    ASSERT_NE(key, 0);
    ASSERT_NE(wanted, 0);
    // Whatever the square held before its item (no other item) stays.
    std::vector<uint16_t> expected = chain_of(sx, sy);
    ASSERT_GE(expected.size(), 3u);
    ASSERT_EQ(std::vector<uint16_t>(expected.end() - 3, expected.end()), (std::vector<uint16_t>{first, key, wanted}));
    // Anything ahead of the three must not be an item, or the handler would have more than one
    // item to move and the expected order would be wrong.
    for (size_t i = 0; i + 3 < expected.size(); ++i) ASSERT_LE(db(expected[i]), 4);
    expected.erase(expected.end() - 3, expected.end());
    // The one unwanted item goes to the end, so first, key, wanted becomes key, wanted, first.
    expected.insert(expected.end(), {key, wanted, first});
    // Done once the wanted item is known, as the key has to name its kind; type 48 in the low 7
    // bits makes the borrowed actuator a key.
    tk2_v1_dungeon_write_record_u16(d.get(), world.record(key) + 2, (uint16_t)(48 | w.kind(wanted) << 7));

    w.c.tx = (int16_t)sx, w.c.ty = (int16_t)sy;
    w.c.flag_byte = 0x01;
    w.c.argument1 = 0;
    w.c.argument2 = 0;
    Tk2XactResult r;
    ASSERT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, &r), 77);
    EXPECT_EQ(r.values[0], w.kind(wanted));
    EXPECT_EQ(r.values[1], 1) << "one item moved";
    EXPECT_EQ(chain_of(sx, sy), expected);
    EXPECT_EQ(w.square_actions, (std::vector<std::vector<int>>{{128, sx, sy, -1, 16}}));
}

}  // namespace
