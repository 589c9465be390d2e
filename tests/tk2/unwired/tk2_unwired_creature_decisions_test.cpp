/*
 * Runs creature decision functions against small hand-made maps and checks what each returns, the
 * command it writes, its result word and the reported reason for failing. A test draws a map,
 * loads it, wraps it in a Scene, then sets the abilities, party position and callbacks its case
 * needs. Decisions read all of this through the scene's context and draw random numbers from its
 * seed. Bit 7 of the kind argument asks for the command to be written; the last test covers calls
 * without it. Command records start from a fixed pattern, so a stray write shows.
 */
#include "tk2/unwired/tk2_unwired_creature_decisions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "support/tk2_creature_world.h"

namespace {

using gktest::Tk2CreatureWorld;
using gktest::Tk2HandMap;

// A creature on a hand-made map with its decision context over the world.
struct Scene {
    // The context below points into this same object: c.user at world, c.sight at sight, c.scan at
    // scan and c.seed at seed. A copied or moved Scene would keep pointers to the old one, so
    // build it in place, as the tests do.
    Tk2CreatureWorld world;
    Tk2SightContext sight{};
    Tk2SquareScan scan{};
    uint32_t seed = 12345;
    Tk2DecisionContext c{};
    Scene(Tk2Dungeon *d, int x, int y, int facing) : world(d) {
        gktest::tk2_creature_world_bind_sight(sight, world);
        c.user = &world;
        c.sight = &sight;
        c.scan = &scan;
        c.seed = &seed;
        c.x = (int16_t)x;
        c.y = (int16_t)y;
        c.map = 0;
        c.width = (int16_t)d->width[0];
        c.height = (int16_t)d->height[0];
        // The facing sits from bit 8 up: east, 1, gives 0x0100. The tests number directions 0
        // north, 1 east, 2 south and 3 west.
        c.creature_word = (uint16_t)(facing << 8);
        c.range = 4;
        c.party_map = 0;
        // The party starts off the map, so a test that wants it in play has to set its position.
        c.party_x = c.party_y = -1;
        c.door = 0xFFFF;
        c.alcove = 0xFFFF;
        c.side_mask[0] = 255;
        c.creature_at = gktest::tk2_creature_world_creature_at;
        // Reads the little-endian word after the record's two link bytes: bytes 0x34 0x12 give
        // 0x1234. A missing or too short record gives -1, which no 16-bit word can equal. The
        // callback casts u back to the world, so a test that points c.user elsewhere must not
        // reach it.
        c.possessions = [](void *u, uint16_t l) {
            int size = 0;
            const uint8_t *r = static_cast<Tk2CreatureWorld *>(u)->record(l, &size);
            return r && size >= 4 ? (int)(r[2] | r[3] << 8) : -1;
        };
    }
};

// Starting pattern for command records. Its bytes differ from the values the tests expect to be
// written, so a field still reading 0xEE was not set by the decision.
const Tk2CreatureCommand kUntouched{0xABCD, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};

// Compares the whole record byte by byte, so a field added later is covered without a change here.
// This relies on the struct having no padding.
bool same(const Tk2CreatureCommand &a, const Tk2CreatureCommand &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Each row changes one condition and checks both the answer and the reason in r.failed, which has
// to be 0 on success. The command and word pointers are null, which is accepted here because kind
// 0 lacks bit 7.
TEST(Tk2UnwiredCreatureDecisions, AttackNeedsAClearLineAndTheRightAbilitiesForTheDistance) {
    // A 6 x 3 hall: the creature at (0, 1) faces east, the party stands at
    // (px, 1); kind 0 attacks the party.
    struct Case {
        const char *what;
        // Only columns vary, since everything stands in row 1. A wall_x of -1 leaves the hall
        // open; 1 puts a wall between the creature at column 0 and a party at column 2.
        int party_x, target_x, wall_x;
        uint16_t abilities;
        int range;
        int want;
        int32_t failed;
    };
    // Abilities 0x007 are the melee bits and fail at distance 2, while 0x010 reaches it and also
    // works at distance 1. The 0xFFF row shows that no ability bit gets past a wall. In the range
    // row the distance is 4 and the limit 3.
    const Case cases[] = {
        {"two away, ranged, clear", 2, 2, -1, 0x010, 4, 1, 0},
        {"two away behind a blocking square", 2, 2, 1, 0x010, 4, 0, TK2_DECISION_LINE_BLOCKED},
        {"two away behind a blocking square, every ability", 2, 2, 1, 0xFFF, 4, 0,
         TK2_DECISION_LINE_BLOCKED},
        {"two away, melee only", 2, 2, -1, 0x007, 4, 0, TK2_DECISION_OUT_OF_RANGE},
        {"beyond the range", 4, 4, -1, 0x010, 3, 0, TK2_DECISION_OUT_OF_RANGE},
        {"adjacent, ranged only", 1, 1, -1, 0x010, 4, 1, 0},
        {"adjacent, melee", 1, 1, -1, 0x001, 4, 1, 0},
        {"the target not the party", 3, 2, -1, 0x010, 4, 0, TK2_DECISION_NOT_THE_PARTY},
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(6, 3);
        // Squares have to be set before load(), which hands the finished dungeon to the scene. The
        // map object is declared first so that it outlives the Scene using its dungeon.
        if (c.wall_x >= 0) hand.writer.set_square(0, c.wall_x, 1, gktest::kTk2Wall);
        Scene s(hand.load(), 0, 1, 1);
        s.c.abilities = c.abilities;
        s.c.range = (int16_t)c.range;
        s.c.party_x = (int16_t)c.party_x;
        s.c.party_y = 1;
        Tk2DecisionResult r;
        EXPECT_EQ(tk2_v1_wmproject_19f0_0891(&s.c, 0, c.target_x, 1, 1, nullptr, nullptr, &r), c.want)
            << c.what;
        EXPECT_EQ(r.failed, c.failed) << c.what;
    }
}

// Creature and target share (1, 1), so there is no line to check and the party's side decides. The
// side_test callback answers for side 2 only, which matches a party standing one square south.
TEST(Tk2UnwiredCreatureDecisions, RangedBitsNeverAttackTheOwnSquare) {
    Tk2HandMap hand(3, 3);
    Scene s(hand.load(), 1, 1, 0);
    s.c.side_test = [](void *, int, int, int side) { return side == 2 ? 1 : 0; };  // the party south
    s.c.party_x = 1;
    s.c.party_y = 2;
    s.c.party_facing = 0;
    // None of these masks contains bits 0 to 2. The last, 0xFF8, sets every other bit up to 11, so
    // together they show that a melee bit is required here.
    for (uint16_t abilities : {0x008, 0x0F0, 0xFF8}) {
        s.c.abilities = abilities;
        Tk2CreatureCommand cmd = kUntouched;
        int16_t word = 0;
        Tk2DecisionResult r;
        EXPECT_EQ(tk2_v1_wmproject_19f0_0891(&s.c, 0x80, 1, 1, -1, &cmd, &word, &r), 0) << abilities;
        // Bit 7 is set in this call, yet a decision that answers 0 still has to leave the command
        // record alone.
        EXPECT_TRUE(same(cmd, kUntouched));
    }
    // Melee at the own square strikes towards the party: the opposite of its
    // facing, after turning there (the creature faces north).
    s.c.abilities = 0x001;
    Tk2CreatureCommand cmd = kUntouched;
    int16_t word = 0;
    EXPECT_EQ(tk2_v1_wmproject_19f0_0891(&s.c, 0x80, 1, 1, -1, &cmd, &word, nullptr), 1);
    EXPECT_EQ(word, -4);
    // The party faces north, so the strike goes south. That is two quarter turns from the
    // creature's own facing, and either turn command, 6 or 7, is a valid first step.
    EXPECT_TRUE(cmd.command == 6 || cmd.command == 7);
    // No side answers: no attack.
    s.c.side_test = [](void *, int, int, int) { return 0; };
    EXPECT_EQ(tk2_v1_wmproject_19f0_0891(&s.c, 0x00, 1, 1, -1, nullptr, nullptr, nullptr), 0);
}

TEST(Tk2UnwiredCreatureDecisions, AttackCommandsByAbilityBitAndTheItemPick) {
    // The party east of the creature, which faces it: one bit per case.
    Tk2HandMap hand(3, 1);
    Scene s(hand.load(), 0, 0, 1);
    s.c.party_x = 1;
    s.c.party_y = 0;
    struct Item {
        // A bit mask: bit n makes candidate n exist, so 0x4 offers candidate 2 alone and 0xF
        // offers all four.
        int present;  // candidates 0-3 with a passing sub-record 0
    } items{0};
    // From here the callbacks receive this struct instead of the world, so candidate and check
    // must be replaced together with it and may not cast u to a world.
    s.c.user = &items;
    // Stands in for the creature's items. An absent index returns 0 and leaves the outputs alone;
    // a present one returns two sub-records and a value that identifies it, 40 plus the index.
    s.c.candidate = [](void *u, int, int, int index, uint16_t sub[2], int *value) {
        if (!((static_cast<Item *>(u)->present >> index) & 1)) return 0;
        sub[0] = 0x100;
        sub[1] = 0x200;
        *value = 40 + index;
        return 1;
    };
    // Only sub-record 0x100 with argument 11 passes. The item row therefore expects 11 as its
    // missile, and candidate 2 gives parameter 42.
    s.c.check = [](void *, uint16_t sub, int argument) { return (int)(sub == 0x100 && argument == 11); };
    struct Case {
        uint16_t abilities;
        int present;
        // A negative command_a marks a row that must fail. Rows whose command does not depend on
        // chance repeat the same number in both fields.
        int command_a, command_b;  // the command, for either random bit
        int missile;               // -1 unchanged
    };
    const Case cases[] = {
        {0x001, 0, 8, 8, -1},
        {0x002, 0, 38, 38, -1},
        {0x004, 0x4, 10, 10, 11},
        {0x008, 0, 14, 15, -1},
        {0x010, 0, 39, 40, 128},
        {0x020, 0, 39, 40, 131},
        {0x400, 0, 39, 40, 137},
        {0x800, 0, 39, 40, 138},
        {0x005, 0, 8, 8, -1},   // the item bit without a candidate: dropped, bit 0 left
        {0x004, 0, -1, -1, -1}, // and with no other bit the decision fails
    };
    for (const Case &c : cases) {
        // The decision draws through s.c.seed, so the seed is set again for each run. Eight start
        // values vary the random bit, and either command of the row is accepted for each.
        for (uint32_t start = 1; start < 9; ++start) {
            s.seed = start * 977u;
            s.c.abilities = c.abilities;
            items.present = c.present;
            Tk2CreatureCommand cmd = kUntouched;
            int16_t word = 0;
            Tk2DecisionResult r;
            const int got = tk2_v1_wmproject_19f0_0891(&s.c, 0x81, 1, 0, 1, &cmd, &word, &r);
            if (c.command_a < 0) {
                EXPECT_EQ(got, 0);
                EXPECT_EQ(r.failed, TK2_DECISION_NO_ITEM);
                EXPECT_TRUE(same(cmd, kUntouched));
                continue;
            }
            ASSERT_EQ(got, 1) << c.abilities;
            EXPECT_EQ(word, -4);
            EXPECT_TRUE(cmd.command == c.command_a || cmd.command == c.command_b)
                << c.abilities << " " << (int)cmd.command;
            EXPECT_EQ(cmd.missile, c.missile < 0 ? 0xEE : c.missile) << c.abilities;
            // The kind is stored without bit 7: the call passes 0x81 and the record holds 1.
            EXPECT_EQ(cmd.kind, 1);
            EXPECT_EQ(cmd.direction, 1);
            EXPECT_EQ(cmd.target, 1);  // (1, 0) on map 0
            if (cmd.command == 10) {
                EXPECT_EQ(cmd.parameter, 42);
            }
        }
    }
    // Several candidates: the first counts and later ones replace it on a
    // random bit; every pick is one of them.
    s.c.abilities = 0x004;
    items.present = 0xF;
    for (uint32_t start = 1; start < 20; ++start) {
        s.seed = start;
        Tk2DecisionResult r;
        // The picked item comes back through r.item even though no command is requested, so the
        // pick can be tested with null output pointers.
        ASSERT_EQ(tk2_v1_wmproject_19f0_0891(&s.c, 0x01, 1, 0, 1, nullptr, nullptr, &r), 1);
        EXPECT_GE(r.item, 40);
        EXPECT_LE(r.item, 43);
    }
}

// Covers the three ways a door decision can succeed. Handled 0 issues a command against the door,
// handled 1 reports -2 and writes no command, and handled 2 reports -4 with command 0.
TEST(Tk2UnwiredCreatureDecisions, DoorDecisionByItsFlags) {
    // The creature at (1, 2) faces north at a closing (3) or closed (4)
    // door at (1, 1).
    struct Case {
        const char *what;
        int state, kind;
        uint8_t byte2, flags;
        uint16_t abilities;
        int want, handled;
        int16_t word;
        int command;  // -1: any
        // The default lets rows without a cloud leave this field out.
        uint8_t cloud = 0;  // a cloud of this type on the creature's square
    };
    // The two cloud rows differ only in cloud type. Both doors may be struck, but type 13 gives
    // handled 2 instead of a strike, so the cloud is considered before the blow. The type 12 row
    // accepts any command, since its abilities 0x41 offer more than one attack.
    const Case cases[] = {
        {"bit 2 and bit 1, kind 0: handled", 4, 0, 0, 0x06, 0x01, 1, 2, -4, 0},
        {"bit 2 without bit 1, kind 1: handled", 3, 1, 0, 0x04, 0x01, 1, 2, -4, 0},
        {"kind 1 at a closed door: nothing to do", 4, 1, 0, 0x00, 0x01, 1, 1, -2, -1},
        {"kind 2 needs bit 4", 3, 2, 0, 0x00, 0x01, 0, 0, 0, -1},
        {"bit 5: the door may be struck", 4, 0, 0, 0x20, 0x40, 1, 0, -4, 11},
        {"a door-eating cloud on the way: handled", 4, 0, 0, 0x20, 0x41, 1, 2, -4, 0, 13},
        {"another cloud: struck", 4, 0, 0, 0x20, 0x41, 1, 0, -4, -1, 12},
        {"nothing lets it", 4, 0, 0, 0x00, 0x01, 0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(3, 3);
        hand.writer.set_square(0, 1, 1, gktest::kTk2Door, (uint8_t)c.state);
        // The first word after the link holds byte 2 in its low half and the flags in its high
        // half: flags 0x06 with byte 2 at 0 make 0x0600.
        hand.writer.place(hand.writer.add_record(0, {(uint16_t)(c.byte2 | c.flags << 8)}), 0, 1, 1);
        if (c.cloud) hand.writer.place(hand.writer.add_record(15, {c.cloud}), 0, 1, 2);
        Scene s(hand.load(), 1, 2, 0);
        s.c.abilities = c.abilities;
        Tk2CreatureCommand cmd = kUntouched;
        int16_t word = 0;
        Tk2DecisionResult r;
        // A first coordinate of -1 gives no target square. The decision then works on the
        // neighbour to the north, where the door stands.
        EXPECT_EQ(tk2_v1_wmproject_19f0_0d10(&s.c, 0x80 | c.kind, -1, 0, 0, &cmd, &word, &r), c.want)
            << c.what;
        if (!c.want) {
            EXPECT_TRUE(same(cmd, kUntouched)) << c.what;
            continue;
        }
        EXPECT_EQ(r.handled, c.handled) << c.what;
        EXPECT_EQ(word, c.word) << c.what;
        if (c.command >= 0) {
            EXPECT_EQ(cmd.command, c.command) << c.what;
        }
        if (c.handled == 1) {
            EXPECT_TRUE(same(cmd, kUntouched)) << c.what;
        }
    }
    // Not a door at all.
    Tk2HandMap hand(3, 3);
    Scene s(hand.load(), 1, 2, 0);
    s.c.abilities = 0x01;
    Tk2DecisionResult r;
    EXPECT_EQ(tk2_v1_wmproject_19f0_0d10(&s.c, 0, -1, 0, 0, nullptr, nullptr, &r), 0);
    EXPECT_EQ(r.failed, TK2_DECISION_NOT_A_DOOR);
}

// The decision has to find a type-38 actuator with the creature's key and then a switch usable in
// mode 1, both on the side facing the creature. The type-38 actuator is checked first, and a wrong
// one stops the search.
TEST(Tk2UnwiredCreatureDecisions, WallSwitchOfTheWrongKeyEndsTheDecision) {
    // The wall at (1, 0) north of the creature at (1, 1), which faces it;
    // its south side (2) faces the creature. A type-38 actuator's data is
    // byte 3 x 2 here (byte 2 holds the type, bit 7 clear).
    auto actuator = [](uint8_t type, uint8_t byte3, uint8_t byte4) {
        // These six bytes follow the record's link, so the first element is record byte 2 and
        // byte4 is the third.
        return std::vector<uint8_t>{type, byte3, byte4, 0, 0, 0};
    };
    struct Case {
        const char *what;
        std::vector<std::vector<uint8_t>> records;  // all on side 2
        int want;
    };
    // Byte 3 of 5 gives data 10, equal to the key set below, while 6 gives 12. In the second row a
    // matching actuator follows the wrong one and still does not help, so placing order matters. A
    // type 26 switch with byte 4 at 4 serves mode 2, not mode 1.
    const Case cases[] = {
        {"the key and a mode-1 switch", {actuator(38, 5, 0x0C), actuator(26, 0, 0)}, 1},
        {"another key first", {actuator(38, 6, 0x0C), actuator(38, 5, 0x0C), actuator(26, 0, 0)}, 0},
        {"the key without bit 2", {actuator(38, 5, 0x08), actuator(26, 0, 0)}, 0},
        {"no switch of the mode", {actuator(38, 5, 0x0C), actuator(26, 0, 4)}, 0},
        {"no type-38 actuator", {actuator(26, 0, 0)}, 0},
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(3, 2);
        hand.writer.set_square(0, 1, 0, gktest::kTk2Wall);
        for (const std::vector<uint8_t> &bytes : c.records)
            hand.writer.place(hand.writer.add_record_bytes(3, bytes), 0, 1, 0, 2);
        Scene s(hand.load(), 1, 1, 0);
        s.c.abilities = 1;
        s.c.key = 10;
        s.c.switch_test = [](void *, uint16_t) { return 1; };
        Tk2CreatureCommand cmd = kUntouched;
        int16_t word = 0;
        Tk2DecisionResult r;
        EXPECT_EQ(tk2_v1_wmproject_19f0_2813(&s.c, 0x80, 3, -1, 0, 0, &cmd, &word, &r), c.want) << c.what;
        if (c.want) {
            EXPECT_EQ(cmd.command, 47) << c.what;
            EXPECT_EQ(word, -4) << c.what;
            EXPECT_EQ(cmd.parameter, 3);
        } else {
            // This decision writes its result word on failure too: it started at 0 and has to end
            // at -3.
            EXPECT_EQ(word, -3) << c.what;
            EXPECT_EQ(r.failed, TK2_DECISION_SWITCH) << c.what;
        }
    }
}

TEST(Tk2UnwiredCreatureDecisions, SwitchUseTable) {
    Tk2HandMap hand(1, 1);
    std::vector<uint16_t> links;
    // The bytes are record bytes 2, 3 and 4. Bit 7 of byte 2 is not part of the type but the
    // lowest bit of the data, so 27 | 0x80 is still type 27, with data 1. It works in mode 1,
    // while the plain 27 with data 0 works in none.
    for (const std::vector<uint8_t> &b : std::vector<std::vector<uint8_t>>{
             {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {23, 0, 0}, {23, 0, 4}, {25, 0, 0}, {26, 0, 4},
             {26, 0, 0}, {27 | 0x80, 0, 0}, {27, 0, 0}, {74, 0, 0}, {99, 0, 0}})
        links.push_back(hand.writer.add_record_bytes(3, {b[0], b[1], b[2], 0, 0, 0}));
    // One record on the square is enough, because the calls below name each record by its link.
    hand.writer.place(links[0], 0, 0, 0);
    Scene s(hand.load(), 0, 0, 0);
    s.c.switch_test = [](void *, uint16_t) { return 1; };
    // Per record: usable in modes 0, 1, 2 (square -1 for type 2, flag 0).
    const int want[12][3] = {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0},
                             {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    for (size_t i = 0; i < links.size(); ++i)
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(tk2_v1_wmproject_19f0_2723(&s.c, links[i], m, -1, 0, nullptr), want[i][m])
                << i << " mode " << m;
    // Type 2 depends on the square argument: refused in the table at -1, usable here at 5. The
    // link 0xFFFE names no usable record and has to answer 0.
    EXPECT_EQ(tk2_v1_wmproject_19f0_2723(&s.c, links[1], 0, 5, 0, nullptr), 1);
    EXPECT_EQ(tk2_v1_wmproject_19f0_2723(&s.c, 0xFFFE, 0, 5, 0, nullptr), 0);
}

// Both near sides can be taken from, each with its own command, and the side ends up in the
// command's parameter. An item on a far side fails the decision but is still noted as seen.
TEST(Tk2UnwiredCreatureDecisions, SquareActionTakesFromTheNearerSides) {
    // The creature at (1, 2) faces north; the square ahead (1, 1) holds a
    // weapon on side `side`. From the square south of it only sides 2 and
    // 3 are in reach.
    struct Case {
        int side, want, out_of_reach, command;
    };
    const Case cases[] = {{2, 1, 0, 44}, {3, 1, 0, 43}, {0, 0, 1, 0}, {1, 0, 1, 0}};
    for (const Case &c : cases) {
        Tk2HandMap hand(3, 3);
        hand.writer.place(hand.writer.add_record(5, {0}), 0, 1, 1, c.side);
        Scene s(hand.load(), 1, 2, 0);
        s.c.take_abilities = 0x02;
        Tk2CreatureCommand cmd = kUntouched;
        int16_t word = 0;
        Tk2DecisionResult r;
        EXPECT_EQ(tk2_v1_wmproject_19f0_2165(&s.c, 0x82, 7, -1, 0, 0, &cmd, &word, &r), c.want) << c.side;
        // The flag for an item that is present but too far away is written to the context, not to
        // the result. Each case builds a new Scene so that none carries over.
        EXPECT_EQ(s.c.out_of_reach, c.out_of_reach) << c.side;
        if (c.want) {
            EXPECT_EQ(cmd.command, c.command);
            EXPECT_EQ(cmd.parameter, c.side);
            EXPECT_EQ(word, -4);
        }
    }
}

TEST(Tk2UnwiredCreatureDecisions, SquareActionOnTheOwnSquareTakesAheadOfTheGivenDirection) {
    // The creature at (1, 1) faces south; asked towards north (g = 0), the
    // sides 0 and 1 ahead of that direction are in reach. Side 1 lies in
    // the half behind the asked direction's left side (offset 2): command
    // 13, which the creature's own facing already serves; side 0 (offset
    // 1) gives 12 and needs the creature to face north first.
    struct Case {
        int side, want, out_of_reach;
        uint8_t command;  // 0: a turn towards north
    };
    const Case cases[] = {{1, 1, 0, 13}, {0, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 1, 0}};
    for (const Case &c : cases) {
        Tk2HandMap hand(3, 3);
        hand.writer.place(hand.writer.add_record(5, {0}), 0, 1, 1, c.side);
        Scene s(hand.load(), 1, 1, 2);
        s.c.take_abilities = 0x01;
        Tk2CreatureCommand cmd = kUntouched;
        int16_t word = 0;
        // Target (1, 1) is the creature's own square, so the last direction, 0, decides which
        // sides count as ahead, although the creature faces south.
        EXPECT_EQ(tk2_v1_wmproject_19f0_2165(&s.c, 0x82, 7, 1, 1, 0, &cmd, &word, nullptr), c.want)
            << c.side;
        EXPECT_EQ(s.c.out_of_reach, c.out_of_reach) << c.side;
        if (!c.want) continue;
        EXPECT_EQ(word, -4) << c.side;
        if (c.command) {
            EXPECT_EQ(cmd.command, c.command) << c.side;
            EXPECT_EQ(cmd.parameter, c.side) << c.side;
        } else {
            // Facing away from north: a turn to either side.
            EXPECT_TRUE(cmd.command == 6 || cmd.command == 7) << c.side;
        }
    }
}

TEST(Tk2UnwiredCreatureDecisions, SquareActionOnACreatureTakesASideFromItsAiWord) {
    // Kind 1 at a creature ahead: command 23, its side drawn from the sides
    // the creature's AI word allows (bits 9-10 = 0b10: the side table's
    // byte at (word & 15) x 4 + direction - 4).
    struct Case {
        uint16_t ai_word;
        uint8_t table_byte;
        int want, side;  // -1: any side
    };
    // Word 0x0401 has low bits 1, so facing north the index is 1 x 4 + 0 - 4 = 0. Table byte 0x04
    // then allows side 2 alone, 0x01 side 0 alone and 0x00 none, which fails. With 0x0400 the
    // index would be -4, outside the table, and the decision fails. Word 0x0001 has bits 9-10
    // clear and may give any side.
    const Case cases[] = {{0x0401, 0x04, 1, 2}, {0x0401, 0x01, 1, 0}, {0x0401, 0x00, 0, -1},
                          {0x0400, 0x04, 0, -1}, {0x0001, 0x04, 1, -1}};
    for (const Case &c : cases) {
        Tk2HandMap hand(3, 3);
        // The second word, 5, is the creature's type, the number under which ai_row finds its AI
        // word.
        hand.writer.place(hand.writer.add_record(4, {0xFFFE, 5}), 0, 1, 1);
        Scene s(hand.load(), 1, 2, 0);
        // Static so that a lambda without captures, which is what a plain function pointer needs,
        // can return its address. The value is assigned separately because an initialiser would
        // run for the first case only.
        static uint16_t row;
        row = c.ai_word;
        s.c.ai_row = [](void *, int type) -> const uint16_t * { return type == 5 ? &row : nullptr; };
        const uint8_t table[4] = {c.table_byte, 0, 0, 0};
        s.c.side_table = table;
        s.c.side_table_length = 4;
        s.c.take_abilities = 0x02;
        // The side is drawn at random, so a row with a single allowed side has to give it for
        // every seed.
        for (uint32_t start = 1; start < 6; ++start) {
            s.seed = start;
            Tk2CreatureCommand cmd = kUntouched;
            int16_t word = 0;
            EXPECT_EQ(tk2_v1_wmproject_19f0_2165(&s.c, 0x81, 0, -1, 0, 0, &cmd, &word, nullptr), c.want)
                << c.ai_word << " " << (int)c.table_byte;
            if (!c.want) continue;
            EXPECT_EQ(cmd.command, 23);
            EXPECT_EQ(word, -4);
            if (c.side >= 0) {
                EXPECT_EQ(cmd.parameter, c.side);
            } else {
                EXPECT_LT(cmd.parameter, 4);
            }
        }
    }
}

TEST(Tk2UnwiredCreatureDecisions, WantedItemSearchEndsOnAContainerInsideItself) {
    // A container whose first content is itself.
    Tk2HandMap hand(1, 1);
    const uint16_t box = hand.writer.add_record(9, {0});
    hand.writer.place(box, 0, 0, 0);
    Scene s(hand.load(), 0, 0, 0);
    // The container's contents start at its own link.
    int size = 0;
    // The loaded record is patched in place. Bytes 0-1 stay its link to the next record; bytes 2-3
    // start its contents and are pointed back at the box, low byte first.
    uint8_t *rec = s.world.record(box, &size);
    ASSERT_NE(rec, nullptr);
    rec[2] = (uint8_t)box;
    rec[3] = (uint8_t)(box >> 8);
    s.c.flags = 0x10;
    // A link carries its record type in bits 10 to 13, and type 9 is the container.
    s.c.container_test = [](void *, uint16_t l) { return (int)(((l >> 10) & 15) == 9); };
    // With nothing matching, the search keeps descending into the same box, so only its depth
    // limit can end it. It then answers -1, which is distinct from side 0 in the match case below.
    s.c.match = [](void *, uint16_t, int) { return 0; };
    Tk2CreatureEcho r;
    EXPECT_EQ(tk2_v1_wmproject_19f0_2024(&s.c, box, 1, 0, &r), -1);
    EXPECT_EQ(r.values[3], 1);  // the depth bound ended it
    // A match inside answers the container's side.
    s.c.match = [](void *, uint16_t, int value) { return (int)(value == 2); };
    EXPECT_EQ(tk2_v1_wmproject_19f0_2024(&s.c, box, 2, 0, &r), 0);
}

TEST(Tk2UnwiredCreatureDecisions, AnimationFrameAndGoThere) {
    // The returned number encodes what was asked for: index 3 and position 24 give 3024, so one
    // comparison checks both. An entry counts as found only for category 15, type 7 and 252.
    auto entry = [](void *, int category, int index, int type, int e, int position, int *found) {
        *found = category == 15 && type == 7 && e == 252;
        return (uint32_t)(index * 1000 + position);
    };
    struct Case {
        uint16_t word;
        uint32_t tick;
        int frame;
        uint16_t stored;
    };
    // Bits 0-5 hold the frame or the cycle length, and the phase starts at bit 6: 0x80C5 has
    // length 5 and phase 3, so tick 9 gives (9 + 3) mod 5 = 2. Bit 14 wins over bit 15 in 0xC0C5.
    // A length of 0 must give frame 0, as a modulo by zero is undefined.
    const Case cases[] = {
        {0x4005, 9, 0, 0x4005},    // bit 14: entry b, whatever the rest says
        {0xC0C5, 123, 0, 0xC0C5},
        {0x0005, 9, 5, 0x0005},    // still: bits 0-5
        {0x8005, 9, 4, 0x8005},    // cycling: (9 + 0) mod 5
        {0x80C5, 9, 2, 0x80C5},    // phase 3: 12 mod 5
        {0x90C5, 9, 4, 0x8005},    // bit 12: phase 0 and bits 6-12 cleared
        {0x8000, 9, 0, 0x8000},    // a length of 0
    };
    for (const Case &c : cases) {
        // A copy, because the function can rewrite the word through the pointer; the bit 12 row
        // expects 0x90C5 to come back as 0x8005.
        uint16_t word = c.word;
        EXPECT_EQ(tk2_v1_wmproject_4dea(&word, c.tick, 20, 3, entry, nullptr, nullptr),
                  3000u + 20u + (uint32_t)c.frame)
            << c.word;
        EXPECT_EQ(word, c.stored) << c.word;
    }
    uint16_t word = 0x4005;
    // The base position has to survive at the top of the 16-bit range without wrapping or turning
    // negative. Without an entry callback the answer is 0.
    EXPECT_EQ(tk2_v1_wmproject_4dea(&word, 0, 65535, 3, entry, nullptr, nullptr), 3000u + 65535u);
    EXPECT_EQ(tk2_v1_wmproject_4dea(&word, 0, 1, 3, nullptr, nullptr, nullptr), 0u);

    const uint8_t table[4] = {0, 1, 0, 0};
    Tk2GoThereResult r;
    // The answer is in r.decided, not in the return value, which is 0 here although the move is
    // decided. Without a target square the goal is one step from (2, 2) in direction 1, giving (3,
    // 2).
    EXPECT_EQ(tk2_v1_wmproject_creature_go_there(0x0001, table, 4, 0, 2, 2, -1, 0, 1, &r), 0);
    EXPECT_EQ(r.decided, 1);
    EXPECT_EQ(r.tx, 3);
    EXPECT_EQ(r.ty, 2);
    tk2_v1_wmproject_creature_go_there(0x0003, table, 4, 0, 2, 2, 2, 2, -1, &r);
    EXPECT_EQ(r.decided, 0);
    // Same call as before with the argument after the table length at 1: the creature's own square
    // as target goes from undecided to decided. Word 2, below, is decided without any table.
    tk2_v1_wmproject_creature_go_there(0x0003, table, 4, 1, 2, 2, 2, 2, -1, &r);
    EXPECT_EQ(r.decided, 1);
    EXPECT_EQ(r.own, 1);
    tk2_v1_wmproject_creature_go_there(0x0002, nullptr, 0, 0, 2, 2, 2, 2, -1, &r);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.decided, 1);
}

// Direction -1 finds the same creature as 1, since the scanning creature already faces east.
// Looking south, 2, misses it, and a wall at column 2 hides it.
TEST(Tk2UnwiredCreatureDecisions, LineScanFindsACreatureAlongItsRow) {
    // The creature at (0, 1) of a 6 x 3 hall; another at (3, 1).
    struct Case {
        int wall_x, d;
        int want;
    };
    const Case cases[] = {{-1, 1, 1}, {-1, -1, 1}, {-1, 2, 0}, {2, 1, 0}};
    for (const Case &c : cases) {
        Tk2HandMap hand(6, 3);
        hand.writer.place(hand.writer.add_record(4, {0xFFFE, 5}), 0, 3, 1);
        if (c.wall_x >= 0) hand.writer.set_square(0, c.wall_x, 1, gktest::kTk2Wall);
        Scene s(hand.load(), 0, 1, 1);
        s.world.creature_attribute[5] = 0x0081;  // does not block sight
        // The context keeps a bare pointer to this buffer, so it has to live until the scan has
        // returned.
        const std::vector<uint8_t> grid(32 * 32 * 4, 0);
        s.c.grid = grid.data();
        s.c.abilities = 0x010;
        s.c.kind_test = [](void *, uint16_t, int kind) { return kind == 5 ? 1 : 0; };
        uint16_t found = 0;
        Tk2DecisionResult r;
        EXPECT_EQ(tk2_v1_wmproject_19f0_05e8(&s.c, 5, 0, c.d, &found, &r), c.want) << c.wall_x << c.d;
        if (c.want) {
            // A square is packed with x in the low five bits and y above them: (3, 1) becomes 3 +
            // 32 = 35.
            EXPECT_EQ(found, 3 | 1 << 5);
        }
    }
}

TEST(Tk2UnwiredCreatureDecisions, NoDecisionWritesACommandWithoutBitSeven) {
    // Random maps, records, contexts and targets; every decision called
    // without bit 7 leaves the command record and the result word alone.
    uint32_t rng = 99;
    // A small generator with a fixed start, so a failing round can be repeated. Unsigned
    // arithmetic wraps by definition, and the shift drops the low bits, which are the least random
    // in this kind of generator. An added call shifts every later value.
    auto next = [&rng](uint32_t n) {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) % n;
    };
    for (int round = 0; round < 60; ++round) {
        Tk2HandMap hand(6, 6);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y) {
                static const uint8_t kTypes[] = {gktest::kTk2Wall, gktest::kTk2Floor, gktest::kTk2Door,
                                                 gktest::kTk2TrickWall, gktest::kTk2Pit};
                hand.writer.set_square(0, x, y, kTypes[next(5)], (uint8_t)next(16));
            }
        for (int i = 0; i < 12; ++i) {
            static const int kDbs[] = {0, 3, 4, 5, 9, 14, 15};
            const int db = kDbs[next(7)];
            // The record size counts the two link bytes, which add_record does not take: a 4-byte
            // record needs 4 / 2 - 1 = 1 word.
            std::vector<uint16_t> words((size_t)gktest::kTk2RecordSize[db] / 2 - 1);
            for (uint16_t &w : words) w = (uint16_t)next(65536);
            // In these two types the first word links to their contents. A random value there
            // would lead into arbitrary records.
            if (db == 4 || db == 9) words[0] = 0xFFFE;
            hand.writer.place(hand.writer.add_record(db, words), 0, (int)next(6), (int)next(6),
                              (int)next(4));
        }
        Scene s(hand.load(), (int)next(6), (int)next(6), (int)next(4));
        ASSERT_NE(s.world.dungeon, nullptr);
        const std::vector<uint8_t> grid(32 * 32 * 4, (uint8_t)next(3));
        for (uint16_t &w : s.world.creature_attribute) w = (uint16_t)next(65536);
        s.c.grid = grid.data();
        s.c.abilities = (uint16_t)next(4096);
        s.c.take_abilities = (uint8_t)next(64);
        s.c.flags = (uint8_t)next(256);
        s.c.flags2 = (uint8_t)next(256);
        s.c.party_x = (int16_t)next(6);
        s.c.party_y = (int16_t)next(6);
        s.c.key = (uint8_t)next(4);
        // These callbacks answer from the coordinates or link they are given, or with a fixed 1,
        // so decisions take different paths from map to map while staying repeatable.
        s.c.side_test = [](void *, int x, int, int) { return x & 1; };
        s.c.kind_test = [](void *, uint16_t, int) { return 1; };
        s.c.ornament_word = [](void *, uint16_t l) { return (int)(l & 3); };
        s.c.switch_test = [](void *, uint16_t) { return 1; };
        s.c.item_test = [](void *, uint16_t l, int) { return (int)(l & 1); };
        s.c.container_test = [](void *, uint16_t) { return 1; };
        s.c.match = [](void *, uint16_t l, int) { return (int)((l >> 1) & 1); };
        // Kind stays within 0 to 4, so bit 7 is never set. Subtracting 1 lets e and g include -1,
        // the value for no given square or direction.
        const int kind = (int)next(5), e = (int)next(7) - 1, f = (int)next(6), g = (int)next(5) - 1;
        const std::function<int(Tk2CreatureCommand *, int16_t *)> decisions[] = {
            [&](Tk2CreatureCommand *c, int16_t *w) { return tk2_v1_wmproject_19f0_0891(&s.c, kind, e, f, g, c, w, nullptr); },
            [&](Tk2CreatureCommand *c, int16_t *w) { return tk2_v1_wmproject_19f0_0d10(&s.c, kind, e, f, g, c, w, nullptr); },
            [&](Tk2CreatureCommand *c, int16_t *w) { return tk2_v1_wmproject_19f0_2165(&s.c, kind, 3, e, f, g, c, w, nullptr); },
            [&](Tk2CreatureCommand *c, int16_t *w) { return tk2_v1_wmproject_19f0_2813(&s.c, kind, 3, e, f, g, c, w, nullptr); },
            [&](Tk2CreatureCommand *, int16_t *) {
                // The line scan takes no command record and writes its find to this local, so for
                // this entry the loop tests the 0 or 1 answer.
                uint16_t found = 0;
                return tk2_v1_wmproject_19f0_05e8(&s.c, kind, (int)next(2), g, &found, nullptr);
            },
        };
        for (const auto &decide : decisions) {
            Tk2CreatureCommand cmd = kUntouched;
            // Differs from the -2, -3 and -4 that decisions report, so any written result shows.
            // Record and word are fresh for each decision, but the scene and its seed are shared
            // by all five.
            int16_t word = 0x5A5A;
            const int got = decide(&cmd, &word);
            EXPECT_TRUE(got == 0 || got == 1);
            EXPECT_TRUE(same(cmd, kUntouched)) << round;
            EXPECT_EQ(word, 0x5A5A) << round;
        }
    }
}
