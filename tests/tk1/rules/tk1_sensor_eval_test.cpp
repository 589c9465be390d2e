/*
 * Exercises the rules that decide whether a floor or wall sensor fires and what follows from it.
 * The helpers build a sensor and a context, a test changes the one or two fields it is about, and
 * the evaluator fills a result for the caller to act on. In the evaluators the return value says
 * whether the input could be judged, while the result's fired field says whether the sensor went
 * off, so a sensor that stays quiet still returns 1. Later tests cover whole squares, remote
 * effects, counters, gates, launchers, pressure plates and the search of the party's belongings.
 * Several tests reuse one context or result across calls, so the order of their statements
 * matters.
 */
#include "tk1/rules/tk1_sensor_eval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

// These digests are lookup keys for the edition policy. They are matched exactly, so they must
// stay in lower case and at full length.
constexpr const char *kPc34En = "fa6b1aa29e191418713bf2cda93d962e";
constexpr const char *kAmiga21En = "b35931b55db649a1bd2d415b61b29801";
constexpr const char *kAtariSt[] = {
    "b3cfd84e44cdf07ce2eeba47e87f772b", "7eee396993745e8af212f44d75ff6c1a",
    "5095a13692702235d2e74f6b2b1367a9", "9ce2eaf7a9e78620e3f17594437caffa",
    "2bdc5f431f84c0ece738f54dbd787c3b", "0d7af44dd14f383464288abdcec76afc",
};

// The target 7, 9, cell 2 differs from the squares used by the floor and wall contexts, so a test
// can tell a remote target from the sensor's own square.
Tk1ThingSensor sensor(int type, int data = 0, int effect = 0) {
    Tk1ThingSensor s{};
    s.sensor_type = (uint8_t)type;
    s.data = (uint16_t)data;
    s.effect = (uint8_t)effect;
    s.target_x = 7;
    s.target_y = 9;
    s.target_cell = 2;
    return s;
}

// Baseline for the floor tests: the party enters 3, 4, with no object, group or possession
// flagged. policy_bound stays 0, so the default edition rules apply until bind() is called.
Tk1FloorSensorContext party_arriving(int square_type = TK1_ELEMENT_CORRIDOR) {
    Tk1FloorSensorContext c{};
    c.x = 3;
    c.y = 4;
    c.actor_kind = TK1_FLOOR_ACTOR_PARTY;
    c.object_type = -1;
    c.square_type = square_type;
    c.champion_count = 2;
    c.arriving = 1;
    return c;
}

void bind(Tk1FloorSensorContext &c, const char *md5) {
    Tk1SensorEditionPolicy p;
    TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(md5, &p);
    // Without this flag the evaluator uses its defaults, so it has to be set along with the three
    // policy values.
    c.policy_bound = 1;
    c.policy_stairs = (int32_t)p.stairs_sensor;
    c.policy_version_flag = (int32_t)p.version_sensor;
    c.policy_version = (int32_t)p.version;
}

int fires(const Tk1ThingSensor &s, const Tk1FloorSensorContext &c) {
    Tk1SensorEvaluation e;
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
    // that returns void.
    EXPECT_EQ(F0722_SENSOR_EvaluateFloor_Compat(&s, &c, &e), 1);
    return e.fired;
}

Tk1WallSensorContext wall(int hand_kind) {
    Tk1WallSensorContext c{};
    c.x = 2;
    c.y = 6;
    c.clicked_side = 1;
    c.hand_kind = hand_kind;
    // A negative kind stands for an empty hand. Both fields are derived from one argument so that
    // they can't disagree.
    c.hand_empty = hand_kind < 0;
    c.leader = 0;
    c.first_object_kind = -1;
    return c;
}

// The index points into the sensor array passed beside the enumeration, and the side is what a
// wall click is matched against.
Tk1SensorEnumerationEntry entry(int index, int side) {
    Tk1SensorEnumerationEntry e{};
    e.present = 1;
    e.sensor_index = index;
    e.thing_cell = side;
    return e;
}

}  // namespace

TEST(Tk1SensorEval, EditionPolicyByGraphicsMd5) {
    Tk1SensorEditionPolicy p;
    ASSERT_EQ(TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(kAmiga21En, &p), 1);
    EXPECT_EQ(p.stairs_sensor, 0u);
    EXPECT_EQ(p.version_sensor, 1u);
    EXPECT_EQ(p.version, 21u);
    ASSERT_EQ(TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat("7f9458e4a3972d06e649a6fa85a7f34b", &p), 1);
    EXPECT_EQ(p.version, 36u);
    EXPECT_EQ(p.further, 1u);
    ASSERT_EQ(TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat("1045a36952e64eb2bc7b4c7b2965b112", &p), 1);
    EXPECT_EQ(p.stairs_sensor, 1u);
    EXPECT_EQ(p.version, 34u);
    // An empty key, upper case, a digest one character short and a stray letter must all be
    // refused.
    for (const char *md5 : {"", "FA6B1AA29E191418713BF2CDA93D962E", "fa6b1aa29e191418713bf2cda93d962", "x"}) {
        // Starting from 9 shows that a failed lookup clears the old policy instead of leaving it
        // in place.
        p.version = 9;
        EXPECT_EQ(TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(md5, &p), 0) << md5;
        EXPECT_EQ(p.version, 0u);
    }
    EXPECT_EQ(TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(nullptr, &p), 0);
}

// The policy belongs to the edition, whatever digest the catalogue in force
// gives its graphics file: a file made for a test takes the 3.6 rules.
TEST(Tk1SensorEval, EditionPolicyFollowsTheCataloguesDigest) {
    const char *own = "0123456789abcdef0123456789abcdef";
    gktest::ScopedTestCatalogue cat;
    std::string error;
    ASSERT_TRUE(cat.install("edition tk1 amiga36-multi 0123456789abcdef0123456789abcdef\n", &error)) << error;
    Tk1SensorEditionPolicy p;
    ASSERT_EQ(TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(own, &p), 1);
    EXPECT_EQ(p.version, 36u);
    // This digest resolved to version 36 in the test above. It fails here because the installed
    // catalogue gives that edition another digest, while the digest checked next still resolves.
    EXPECT_EQ(TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat("7f9458e4a3972d06e649a6fa85a7f34b", &p), 0);
    EXPECT_EQ(TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(kPc34En, &p), 1);
}

TEST(Tk1SensorEval, SmallTables) {
    int32_t priority = -1;
    // Priorities for effects 0, 1 and 2. They don't rise with the effect number, and with the
    // second argument at 0 the priority is 0 for all three.
    const int32_t expected[3] = {1, 3, 2};
    for (int effect = 0; effect < 3; ++effect) {
        ASSERT_EQ(TK1_V1_F0268_EventPriority_Compat(effect, 1, &priority), 1);
        EXPECT_EQ(priority, expected[effect]);
        ASSERT_EQ(TK1_V1_F0268_EventPriority_Compat(effect, 0, &priority), 1);
        EXPECT_EQ(priority, 0);
    }
    EXPECT_EQ(TK1_V1_F0268_EventPriority_Compat(3, 1, &priority), 0);
    // Indexed by square type. Type 3 maps to event 0, which is a real result, whereas type 7 and
    // negative types give -1 for no event.
    const int events[8] = {6, 5, 9, 0, 10, 8, 7, -1};
    for (int t = 0; t < 8; ++t) EXPECT_EQ(F0727_SENSOR_SquareTypeToEventType_Compat(t), events[t]);
    EXPECT_EQ(F0727_SENSOR_SquareTypeToEventType_Compat(-1), -1);
    // Effect 3, hold, never reaches the target as it is: it becomes 0 (set) or 1 (clear) according
    // to the second argument. Other effects, such as 2 here, pass through.
    EXPECT_EQ(F0728_SENSOR_ResolveHoldEffect_Compat(3, 1), 0);
    EXPECT_EQ(F0728_SENSOR_ResolveHoldEffect_Compat(3, 0), 1);
    EXPECT_EQ(F0728_SENSOR_ResolveHoldEffect_Compat(2, 0), 2);
    int32_t flag;
    // Values on both sides of each limit: floor types end at 9, and wall types end at 18 with 127
    // as a lone extra.
    for (int t : {0, 9, 10, 18, 19, 126, 127}) {
        ASSERT_EQ(F0720_SENSOR_ClassifyFloorType_Compat(t, &flag), 1);
        EXPECT_EQ(flag, t < 10 ? 1 : 0);
        ASSERT_EQ(F0721_SENSOR_ClassifyWallType_Compat(t, &flag), 1);
        EXPECT_EQ(flag, t < 19 || t == 127 ? 1 : 0);
    }
}

TEST(Tk1SensorEval, VersionAndStairsSensorsFollowTheEdition) {
    Tk1FloorSensorContext c = party_arriving();
    // The sensor's data is compared with the edition's version, so 20 and 21 sit on either side of
    // the default limit.
    const Tk1ThingSensor v21 = sensor(9, 21);
    const Tk1ThingSensor v20 = sensor(9, 20);
    EXPECT_EQ(fires(v21, c), 0);  // not bound: up to data 20
    EXPECT_EQ(fires(v20, c), 1);
    bind(c, kAmiga21En);
    EXPECT_EQ(fires(v21, c), 1);
    bind(c, kPc34En);
    EXPECT_EQ(fires(v21, c), 0);
    EXPECT_EQ(fires(v20, c), 1);
    c.arriving = 0;
    EXPECT_EQ(fires(v20, c), 0);

    const Tk1ThingSensor stairs = sensor(5);
    Tk1FloorSensorContext s = party_arriving(TK1_ELEMENT_STAIRS);
    EXPECT_EQ(fires(stairs, s), 1);
    bind(s, kPc34En);
    EXPECT_EQ(fires(stairs, s), 1);
    // On these editions a stairs sensor stays quiet even on a stairs square. Elsewhere it still
    // needs the stairs square, as the corridor check after the loop shows.
    for (const char *md5 : kAtariSt) {
        bind(s, md5);
        EXPECT_EQ(fires(stairs, s), 0) << md5;
    }
    EXPECT_EQ(fires(stairs, party_arriving(TK1_ELEMENT_CORRIDOR)), 0);
}

TEST(Tk1SensorEval, FloorTriggers) {
    // A hold sensor of type 1 sets while something arrives, clears when it leaves.
    Tk1ThingSensor hold = sensor(1, 0, 3);
    Tk1FloorSensorContext c = party_arriving();
    Tk1SensorEvaluation e;
    ASSERT_EQ(F0722_SENSOR_EvaluateFloor_Compat(&hold, &c, &e), 1);
    EXPECT_EQ(e.fired, 1);
    EXPECT_EQ(e.effect, 0);
    EXPECT_EQ(e.action_code, TK1_SENSOR_ACTION_SET);
    EXPECT_EQ(e.target_x, 7);
    EXPECT_EQ(e.target_cell, 2);
    // The context stays in the leaving state after this block, and the local sensor check at the
    // end of the test relies on that.
    c.arriving = 0;
    ASSERT_EQ(F0722_SENSOR_EvaluateFloor_Compat(&hold, &c, &e), 1);
    EXPECT_EQ(e.fired, 1);
    EXPECT_EQ(e.effect, 1);
    EXPECT_EQ(e.action_code, TK1_SENSOR_ACTION_CLEAR);

    struct Case {
        int type, data, revert;
        Tk1FloorSensorContext context;
        int fired;
    };
    Tk1FloorSensorContext object = party_arriving();
    object.actor_kind = TK1_FLOOR_ACTOR_OBJECT;
    object.object_type = 12;
    // The object is copied and one flag is changed, so the pair of rows using them differs only in
    // whether an object of the same type already lies there.
    Tk1FloorSensorContext object_same = object;
    object_same.same_type_present = 1;
    Tk1FloorSensorContext group = party_arriving();
    group.actor_kind = TK1_FLOOR_ACTOR_GROUP;
    Tk1FloorSensorContext group_other = group;
    group_other.group_present = 1;
    Tk1FloorSensorContext crowded = party_arriving();
    crowded.object_present = 1;
    Tk1FloorSensorContext facing = party_arriving();
    facing.party_direction = 2;
    Tk1FloorSensorContext leaving = party_arriving();
    leaving.arriving = 0;
    Tk1FloorSensorContext nobody = party_arriving();
    nobody.champion_count = 0;
    Tk1FloorSensorContext possessed = party_arriving();
    // Type 8 reads this flag from the context. The evaluator isn't given the party's belongings,
    // so the search has to be done before the call.
    possessed.possession_found = 1;
    // Types 1, 2, 4 and 7 react to a change of state: another occupant of the kind they watch
    // keeps them quiet. For type 3, data 0 accepts any direction, while data 3 needs direction 2.
    // Types 0, 6 and 10 don't fire for an arriving party.
    const Case cases[] = {
        {0, 0, 0, party_arriving(), 0},
        {1, 0, 0, party_arriving(), 1},
        {1, 0, 0, crowded, 0},
        {1, 0, 1, leaving, 1},  // a reverted sensor fires on leaving
        {2, 0, 0, group, 1},
        {2, 0, 0, object, 0},
        {2, 0, 0, group_other, 0},
        {3, 0, 0, party_arriving(), 1},
        {3, 0, 0, nobody, 0},
        {3, 0, 0, group, 0},
        {3, 3, 0, facing, 1},   // data = direction + 1
        {3, 2, 0, facing, 0},
        {4, 12, 0, object, 1},
        {4, 12, 0, object_same, 0},
        {4, 11, 0, object, 0},
        {6, 0, 0, party_arriving(), 0},
        {7, 0, 0, group, 1},
        {7, 0, 0, group_other, 0},
        {7, 0, 0, party_arriving(), 0},
        {8, 5, 0, possessed, 1},
        {8, 5, 0, party_arriving(), 0},
        {10, 0, 0, party_arriving(), 0},
    };
    for (const Case &k : cases) {
        Tk1ThingSensor s = sensor(k.type, k.data);
        s.revert_effect = (uint8_t)k.revert;
        EXPECT_EQ(fires(s, k.context), k.fired) << "type " << k.type << " data " << k.data;
    }

    // A fired local sensor acts on its own square.
    Tk1ThingSensor local = sensor(1);
    local.local_effect = 1;
    local.local_action = 10;
    local.audible = 1;
    local.value = 6;
    local.once_only = 1;
    ASSERT_EQ(F0722_SENSOR_EvaluateFloor_Compat(&local, &c, &e), 1);  // c: leaving
    EXPECT_EQ(e.fired, 0);
    c.arriving = 1;
    ASSERT_EQ(F0722_SENSOR_EvaluateFloor_Compat(&local, &c, &e), 1);
    EXPECT_EQ(e.action_code, TK1_SENSOR_ACTION_LOCAL_EXPERIENCE);
    // The target is now the context's square 3, 4 instead of the sensor's 7, 9, and cell -1 says
    // that no cell is meant.
    EXPECT_EQ(e.target_x, 3);
    EXPECT_EQ(e.target_y, 4);
    EXPECT_EQ(e.target_cell, -1);
    EXPECT_EQ(e.audible, 1);
    // The delay is copied from the sensor's value field.
    EXPECT_EQ(e.delay, 6);
    EXPECT_EQ(e.once_only, 1);
    EXPECT_EQ(e.give_kind, -1);
    EXPECT_EQ(F0722_SENSOR_EvaluateFloor_Compat(nullptr, &c, &e), 0);
}

TEST(Tk1SensorEval, FloorSquareListsFiredSensorsAndRotation) {
    // The second sensor wants direction 3 (data 4 less 1) but the party faces 0, so it stays quiet
    // and leaves a gap that the result list closes up.
    Tk1ThingSensor sensors[3] = {sensor(1, 0, 2), sensor(3, 4), sensor(2)};
    sensors[2].local_effect = 1;
    sensors[2].local_action = 3;
    Tk1SensorEnumeration en{};
    en.entries[0] = entry(0, 0);
    en.entries[1] = entry(1, 0);
    en.entries[2] = entry(2, 0);
    en.entries[3] = entry(9, 0);  // beyond the sensors
    Tk1SensorEvaluationList list;
    const Tk1FloorSensorContext c = party_arriving();
    ASSERT_EQ(F0725_SENSOR_ProcessFloorSquare_Compat(&en, 4, sensors, 3, &c, &list), 1);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.evaluations[0].sensor_index, 0);
    EXPECT_EQ(list.evaluations[0].action_code, TK1_SENSOR_ACTION_TOGGLE);
    // Results are packed, so the position in the list is not the sensor's position. Use
    // sensor_index to get back to the sensor.
    EXPECT_EQ(list.evaluations[1].sensor_index, 2);
    EXPECT_EQ(list.rotation.present, 1);
    // The rotation is requested by the third sensor, whose local action 3 comes back as the value.
    // It is reported for the caller to carry out, with side -1 because a floor square has no side.
    EXPECT_EQ(list.rotation.value, 3);
    EXPECT_EQ(list.rotation.x, 3);
    EXPECT_EQ(list.rotation.side, -1);
    // With one entry the same list must come back with count 1 and no rotation, so nothing from
    // the previous call may remain.
    ASSERT_EQ(F0725_SENSOR_ProcessFloorSquare_Compat(&en, 1, sensors, 3, &c, &list), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.rotation.present, 0);
}

TEST(Tk1SensorEval, WallClicks) {
    struct Case {
        int type, data, effect, revert, remaining;
        int hand_kind, storage, holds_object;
        int fired, effect_out, remove_hand, give_kind, take, put_kind, exchange_give_kind;
    };
    // The columns run as sensor, context, then result. In the type 16 row the hand holds kind 8,
    // which matches the data, and the wall holds kind 4. The hand object goes (remove_hand 1), the
    // wall object is taken (take 1) and kind 4 is handed over. With nothing on the wall the same
    // click does nothing.
    const Case cases[] = {
        {1, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -1, 0, -1, -1},
        {1, 0, 3, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, -1, -1},   // a hold click never fires
        {2, 0, 0, 0, 0, 5, 0, 0, 1, 0, 0, -1, 0, -1, -1},
        {2, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, -1, -1},
        {2, 0, 3, 0, 0, -1, 0, 0, 1, 1, 0, -1, 0, -1, -1},
        {3, 5, 0, 0, 0, 5, 0, 0, 1, 0, 0, -1, 0, -1, -1},
        {4, 5, 1, 0, 0, 5, 0, 0, 1, 1, 1, -1, 0, -1, -1},
        {4, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, -1, 0, -1, -1},
        {4, 5, 3, 0, 0, 6, 0, 0, 1, 1, 0, -1, 0, -1, -1},    // hold: clear, keeps the object
        {11, 5, 0, 0, 1, 5, 0, 0, 0, 0, 0, -1, 0, -1, -1},   // not the last of its side
        {11, 5, 0, 0, 0, 5, 0, 0, 1, 0, 1, -1, 0, -1, -1},
        {12, 8, 0, 0, 0, -1, 0, 0, 1, 0, 0, 8, 0, -1, -1},
        {12, 8, 0, 0, 0, 3, 0, 0, 0, 0, 0, -1, 0, -1, -1},
        {13, 8, 0, 0, 0, -1, 1, 1, 1, 0, 0, 8, 1, -1, -1},   // take from the alcove
        {13, 8, 0, 0, 0, 8, 0, 0, 1, 0, 1, -1, 0, 8, -1},    // store into it
        {13, 8, 0, 0, 0, 8, 1, 1, 0, 0, 0, -1, 0, -1, -1},
        {13, 8, 3, 0, 0, 8, 0, 0, 1, 1, 1, -1, 0, 8, -1},
        {16, 8, 0, 0, 0, 8, 0, 1, 1, 0, 1, -1, 1, -1, 4},
        {16, 8, 3, 0, 0, 8, 0, 1, 1, 0, 1, -1, 1, -1, 4},
        {16, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0, -1, 0, -1, -1},
        {5, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, -1, -1},
    };
    for (const Case &k : cases) {
        Tk1ThingSensor s = sensor(k.type, k.data, k.effect);
        s.revert_effect = (uint8_t)k.revert;
        Tk1WallSensorContext c = wall(k.hand_kind);
        // Number of further sensors of this side after the current one. Type 11 fires only when it
        // is 0.
        c.remaining_on_side = k.remaining;
        c.wall_holds_storage_kind = k.storage;
        c.wall_holds_object = k.holds_object;
        // Kind 4 is the source of the 4 in the exchange column. It differs from the sensor's data
        // 8, so the two can't be mixed up.
        c.first_object_kind = k.holds_object ? 4 : -1;
        Tk1SensorEvaluation e;
        ASSERT_EQ(F0723_SENSOR_EvaluateWall_Compat(&s, &c, &e), 1);
        SCOPED_TRACE(testing::Message() << "type " << k.type << " effect " << k.effect << " hand " << k.hand_kind);
        EXPECT_EQ(e.fired, k.fired);
        // For a sensor that didn't fire, the remaining result columns of the row are not compared.
        if (!k.fired) continue;
        EXPECT_EQ(e.effect, k.effect_out);
        EXPECT_EQ(e.remove_hand_object, k.remove_hand);
        EXPECT_EQ(e.give_kind, k.give_kind);
        EXPECT_EQ(e.take_from_wall, k.take);
        EXPECT_EQ(e.put_kind, k.put_kind);
        EXPECT_EQ(e.exchange_give_kind, k.exchange_give_kind);
        EXPECT_EQ(e.target_x, 7);
    }

    // Type 17 also removes itself; type 127 offers a champion whatever the leader.
    Tk1ThingSensor remover = sensor(17, 5);
    Tk1WallSensorContext c = wall(5);
    Tk1SensorEvaluation e;
    ASSERT_EQ(F0723_SENSOR_EvaluateWall_Compat(&remover, &c, &e), 1);
    EXPECT_EQ(e.remove_sensor, 1);
    // Without a leader the remover stays quiet. The value is kept for the next sensor, which must
    // fire all the same.
    c.leader = -1;
    ASSERT_EQ(F0723_SENSOR_EvaluateWall_Compat(&remover, &c, &e), 1);
    EXPECT_EQ(e.fired, 0);
    Tk1ThingSensor portrait = sensor(127, 3);
    ASSERT_EQ(F0723_SENSOR_EvaluateWall_Compat(&portrait, &c, &e), 1);
    EXPECT_EQ(e.fired, 1);
    EXPECT_EQ(e.action_code, TK1_SENSOR_ACTION_PORTRAIT);
    EXPECT_EQ(e.effect, -1);
    // The sensor's own target 7 is not passed on, because this action works on the champion and
    // not on a square.
    EXPECT_EQ(e.target_x, 0);
}

TEST(Tk1SensorEval, OfTwoType11SensorsOnOneSideOnlyTheSecondCanFire) {
    // The first sensor has one more of side 1 after it, so it is held back, and the third is the
    // last of its side and fires. The fourth is in the array but has no entry, so it is never
    // looked at.
    Tk1ThingSensor sensors[4] = {sensor(11, 5), sensor(1), sensor(11, 5), sensor(13, 9)};
    sensors[1].local_effect = 1;
    Tk1SensorEnumeration en{};
    en.entries[0] = entry(0, 1);
    en.entries[1] = entry(1, 3);  // another side: not clicked, not counted for side 1
    en.entries[2] = entry(2, 1);
    Tk1SensorEvaluationList list;
    const Tk1WallSensorContext c = wall(5);
    ASSERT_EQ(F0726_SENSOR_ProcessWallClick_Compat(&en, 3, sensors, 4, &c, &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.evaluations[0].sensor_index, 2);
    EXPECT_EQ(list.evaluations[0].remove_hand_object, 1);
    EXPECT_EQ(list.rotation.present, 1);
    EXPECT_EQ(list.rotation.value, 2);
    EXPECT_EQ(list.rotation.side, 1);
    // Here the rotation comes with evaluation 1, whereas the local sensor on side 3 below leaves
    // -1.
    EXPECT_EQ(list.rotation.evaluation, 1);

    // The local click sensor on side 3 fires when side 3 is clicked.
    Tk1WallSensorContext other = c;
    // The hand still holds kind 5. The type 11 sensors are passed over because of their side, and
    // a type 1 click doesn't mind a full hand.
    other.clicked_side = 3;
    ASSERT_EQ(F0726_SENSOR_ProcessWallClick_Compat(&en, 3, sensors, 4, &other, &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.evaluations[0].action_code, TK1_SENSOR_ACTION_LOCAL);
    EXPECT_EQ(list.rotation.side, 3);
    EXPECT_EQ(list.rotation.evaluation, -1);
}

TEST(Tk1SensorEval, EffectDispatchCountdownGateAndEndGame) {
    Tk1SensorEvaluation e;
    Tk1ThingSensor remote = sensor(6, 0, 1);
    remote.value = 3;
    remote.audible = 1;
    // The second argument is the effect to send, and it wins over the sensor's own: the sensor
    // says 1 but the result is a toggle.
    ASSERT_EQ(F0724_SENSOR_ResolveEffectDispatch_Compat(&remote, 2, 0, 1, 1, &e), 1);
    EXPECT_EQ(e.target_cell, 2);
    EXPECT_EQ(e.event_type, 6);
    EXPECT_EQ(e.action_code, TK1_SENSOR_ACTION_TOGGLE);
    EXPECT_EQ(e.delay, 3);
    EXPECT_EQ(e.audible, 0);
    ASSERT_EQ(F0724_SENSOR_ResolveEffectDispatch_Compat(&remote, 0, 2, 1, 1, &e), 1);
    // The sensor's cell 2 is kept for square type 0 but replaced by 0 for type 2. The event types
    // 6 and 9 agree with the square type table tested above.
    EXPECT_EQ(e.target_cell, 0);
    EXPECT_EQ(e.event_type, 9);
    EXPECT_EQ(e.square_type_index, 2);

    // A countdown stops at 511 and fires once on reaching 0.
    Tk1ThingSensor count = sensor(6, 511, 0);
    // Effect 0 counts up and effect 1 counts down. At 511 the counter stays put and reports no
    // change.
    ASSERT_EQ(F0729_SENSOR_EvaluateWallCountdownEvent_Compat(&count, 0, 1, 1, 0, &e), 1);
    EXPECT_EQ(e.new_data, 511);
    EXPECT_EQ(e.changed, 0);
    EXPECT_EQ(e.fired, 0);
    count.data = 510;
    ASSERT_EQ(F0729_SENSOR_EvaluateWallCountdownEvent_Compat(&count, 0, 1, 1, 0, &e), 1);
    EXPECT_EQ(e.new_data, 511);
    EXPECT_EQ(e.changed, 1);
    count.data = 2;
    int fired = 0;
    // Data runs 2, 1, 0, 0. It fires on the second step, and the later steps must not fire again
    // though the value is still 0.
    for (int step = 0; step < 4; ++step) {
        ASSERT_EQ(F0729_SENSOR_EvaluateWallCountdownEvent_Compat(&count, 1, 1, 1, 0, &e), 1);
        fired += e.fired;
        // The new value is reported in the result, and the caller has to store it before the next
        // event.
        count.data = (uint16_t)e.new_data;
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(count.data, 0);
    Tk1ThingSensor hold = sensor(6, 1, 3);
    ASSERT_EQ(F0729_SENSOR_EvaluateWallCountdownEvent_Compat(&hold, 1, 1, 1, 0, &e), 1);
    EXPECT_EQ(e.fired, 1);
    // Counting 1 down to 0 gives 1 xor 1 = 0, a set. Counting up to 2 below gives 1 xor 0 = 1, a
    // clear.
    EXPECT_EQ(e.effect, 0);  // (not revert) xor reached zero
    ASSERT_EQ(F0729_SENSOR_EvaluateWallCountdownEvent_Compat(&hold, 0, 1, 1, 0, &e), 1);
    EXPECT_EQ(e.effect, 1);

    // Gate pattern 0101 opens only when inputs 0 and 2 are set.
    for (int before = 0; before < 16; ++before) {
        for (int bit = 0; bit < 4; ++bit) {
            Tk1ThingSensor gate = sensor(5, (0x5 << 4) | before, 0);
            ASSERT_EQ(F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(&gate, bit, 2, 0, 1, 1, &e), 1);
            const int after = before ^ (1 << bit);
            EXPECT_EQ(e.input_pattern, after);
            EXPECT_EQ(e.gate_open, after == 5 ? 1 : 0);
            EXPECT_EQ(e.fired, after == 5 ? 1 : 0);
            EXPECT_EQ(e.new_data, 0x50 | after);
            EXPECT_EQ(e.changed, 1);
        }
    }
    Tk1ThingSensor gate = sensor(5, 0x51, 0);
    // Effect 0 sets the input: 0x51 has input 0 on, adding bit mask 4 makes the inputs 5 and the
    // gate opens.
    ASSERT_EQ(F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(&gate, 2, 0, 0, 1, 1, &e), 1);
    EXPECT_EQ(e.fired, 1);
    EXPECT_EQ(e.bit_mask, 4);
    // The gate still holds 0x51, where input 0 is already on, so setting it again changes nothing.
    ASSERT_EQ(F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(&gate, 0, 0, 0, 1, 1, &e), 1);
    EXPECT_EQ(e.changed, 0);
    // There are four inputs, 0 to 3, so input 4 is refused rather than evaluated.
    EXPECT_EQ(F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(&gate, 4, 0, 0, 1, 1, &e), 0);
    Tk1ThingSensor not_gate = sensor(6, 0x55, 0);
    ASSERT_EQ(F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(&not_gate, 0, 0, 0, 1, 1, &e), 1);
    // The inputs match the pattern, but a type 6 sensor is not a gate, so the call succeeds
    // without firing.
    EXPECT_EQ(e.fired, 0);

    Tk1ThingSensor end = sensor(18);
    end.value = 5;
    ASSERT_EQ(F0731_SENSOR_EvaluateWallEndGameEvent_Compat(&end, &e), 1);
    EXPECT_EQ(e.action_code, TK1_SENSOR_ACTION_END_GAME);
    EXPECT_EQ(e.end_game, 1);
    // The value 5 comes out as 300, that is 5 times 60, in both delay fields.
    EXPECT_EQ(e.end_game_delay, 300);
    EXPECT_EQ(e.delay, 300);
    EXPECT_EQ(e.effect, -1);
}

TEST(Tk1SensorEval, ProjectileLaunchers) {
    Tk1LauncherSource src{};
    src.new_objects[0] = src.new_objects[1] = TK1_THING_NONE;
    src.random_word = 1;
    // -1 leaves the type to be read from the thing reference itself. A stored value takes its
    // place, as the last entry of the square list shows further down.
    for (int32_t &t : src.square_types) t = -1;
    Tk1LauncherPlan plan;

    // Two explosions from side 1 (east): start east of the wall in cells 3
    // and 0, flying east.
    Tk1ThingSensor doubled = sensor(10, 3);
    // The low byte becomes the kinetic energy, 0x40, and the high byte the step energy, 0x0C.
    doubled.local_action = 0x0C40;
    ASSERT_EQ(F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&doubled, 1, 4, 4, 1, &src, &plan), 1);
    ASSERT_EQ(plan.fired, 1);
    EXPECT_EQ(plan.projectile_count, 2);
    EXPECT_EQ(plan.single, 0);
    EXPECT_EQ(plan.base_cell, 3);
    // The sensor's data 3 is the low part of the explosion reference.
    EXPECT_EQ(plan.projectiles[0].thing, 0xFF83);
    EXPECT_EQ(plan.projectiles[0].cell, 3);
    // The second projectile takes the next cell, and cells wrap round after 3.
    EXPECT_EQ(plan.projectiles[1].cell, 0);
    EXPECT_EQ(plan.projectiles[1].x, 5);
    EXPECT_EQ(plan.projectiles[1].y, 4);
    EXPECT_EQ(plan.projectiles[1].direction, 1);
    EXPECT_EQ(plan.projectiles[1].kinetic_energy, 0x40);
    EXPECT_EQ(plan.projectiles[1].step_energy, 0x0C);
    EXPECT_EQ(plan.projectiles[1].attack, 100);

    // Only on its own side.
    ASSERT_EQ(F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&doubled, 2, 4, 4, 1, &src, &plan), 1);
    EXPECT_EQ(plan.fired, 0);

    // New objects: none means no launch; a double launcher with one acts single.
    Tk1ThingSensor objects = sensor(9);
    ASSERT_EQ(F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&objects, 0, 4, 4, 0, &src, &plan), 1);
    EXPECT_EQ(plan.fired, 0);
    src.new_objects[0] = 0x1402;
    ASSERT_EQ(F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&objects, 0, 4, 4, 0, &src, &plan), 1);
    EXPECT_EQ(plan.projectile_count, 1);
    // Side 0 has base cell 2. A single projectile adds the low bit of random_word, 1 here, to
    // choose between the two cells.
    EXPECT_EQ(plan.projectiles[0].cell, 3);  // base 2 + the random bit
    EXPECT_EQ(plan.projectiles[0].y, 3);

    // Square objects: only cells s and s + 1, type 4 and above.
    src.square_count = 4;
    // The top two bits of a reference give the cell, the next four the type and the rest the
    // index. 0x0C01 has type 3 and is therefore skipped, while 0x1405 has type 5 and can be
    // launched.
    src.square_things[0] = (uint16_t)(0x0C01 | (1 << 14));  // a sensor in cell 1
    src.square_things[1] = (uint16_t)(0x2803 | (3 << 14));  // junk in cell 3
    src.square_things[2] = (uint16_t)(0x1405 | (1 << 14));  // weapon in cell 1
    src.square_things[3] = (uint16_t)(0x1806 | (3 << 14));
    src.square_types[3] = 2;  // a stored type below 4: passed over
    Tk1ThingSensor square = sensor(15);
    ASSERT_EQ(F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&square, 0, 4, 4, 0, &src, &plan), 1);
    ASSERT_EQ(plan.fired, 1);
    EXPECT_EQ(plan.projectile_count, 1);  // one object in cells 0 and 1
    EXPECT_EQ(plan.projectiles[0].thing, src.square_things[2]);
    // Names the object that leaves the square, so the caller can unlink it. The unused second
    // place reads TK1_THING_NONE.
    EXPECT_EQ(plan.taken[0], src.square_things[2]);
    EXPECT_EQ(plan.taken[1], TK1_THING_NONE);
    EXPECT_EQ(F0730_SelectSquareProjectileThing_Compat(&src, 3, TK1_THING_NONE), src.square_things[1]);
    // The last argument excludes a thing already chosen. This keeps a double launcher from using
    // one object twice.
    EXPECT_EQ(F0730_SelectSquareProjectileThing_Compat(&src, 0, src.square_things[2]), TK1_THING_NONE);
    ASSERT_EQ(F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&square, 3, 4, 4, 3, &src, &plan), 1);
    EXPECT_EQ(plan.projectile_count, 1);  // cells 3 and 0 hold only the junk
    src.square_types[3] = -1;             // now the armour in cell 3 counts too
    ASSERT_EQ(F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&square, 3, 4, 4, 3, &src, &plan), 1);
    ASSERT_EQ(plan.projectile_count, 2);
    EXPECT_EQ(plan.taken[0], src.square_things[1]);
    EXPECT_EQ(plan.taken[1], src.square_things[3]);
    // From side 3 the base cell is 3 + 2, wrapped to 1, and the projectiles start west of the wall
    // at x 3.
    EXPECT_EQ(plan.projectiles[0].cell, 1);
    EXPECT_EQ(plan.projectiles[1].cell, 2);
    EXPECT_EQ(plan.projectiles[1].x, 3);
    EXPECT_EQ(F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(nullptr, 0, 4, 4, 0, &src, &plan), 0);
}

TEST(Tk1SensorEval, PressurePlateDispatch) {
    const Tk1ThingSensor s = sensor(1, 0, 0);
    Tk1SensorEvaluation fired;
    // A cleared evaluation counts as not fired, so there is nothing to dispatch and the call
    // returns 0.
    tk1_sensor_evaluation_clear(&fired);
    Tk1PressurePlateDispatch d;
    EXPECT_EQ(F0732_SENSOR_ResolvePressurePlateActuatorDispatch_Compat(&s, &fired, 1, &d), 0);
    fired.fired = 1;
    // One bit per square type index. Indices 3 and 7 have no bit, yet the call still succeeds with
    // mask 0.
    const int32_t masks[8] = {8, 32, 2, 0, 1, 16, 4, 0};
    for (int index = 0; index < 8; ++index) {
        fired.effect = index % 3;
        ASSERT_EQ(F0732_SENSOR_ResolvePressurePlateActuatorDispatch_Compat(&s, &fired, index, &d), 1);
        EXPECT_EQ(d.square_type_mask, masks[index]);
        EXPECT_EQ(d.effect_order, fired.effect + 1);
        // Nothing set a target in the evaluation, so this 9 comes from the sensor.
        EXPECT_EQ(d.target_y, 9);
    }
    fired.effect = 3;
    ASSERT_EQ(F0732_SENSOR_ResolvePressurePlateActuatorDispatch_Compat(&s, &fired, 1, &d), 1);
    // The order is effect + 1 for effects 0 to 2, but effect 3 stays at 3 instead of giving 4.
    EXPECT_EQ(d.effect_order, 3);
}

TEST(Tk1SensorEval, PartyPossession) {
    gktest::DungeonBuilder b;
    b.add_map(3, 3);
    const uint16_t potion = b.add_potion({.type = 6});
    const uint16_t junk = b.add_junk({.type = 40});
    const uint16_t scroll = b.add_scroll({.text_string_index = 0x55});
    const uint16_t chest = b.add_container({.contents = junk});
    b.chain({junk});
    // A damaged chest whose contents are itself and the first chest.
    const uint16_t loop = b.add_raw(TK1_THING_CONTAINER, {0xFE, 0xFF, 0, 0, 0, 0, 0, 0});
    // The first chest follows the looping one in the list, so a search that gets past the loop
    // still reaches the junk inside it.
    b.chain({loop, chest});
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    // Make the second chest contain itself.
    d.t.containers[tk1_thing_index(loop)].contents = loop;

    Tk1PartyPossessionContext c{};
    c.champion_count = 2;
    c.things = &d.t;
    c.carried = TK1_THING_NONE;
    // Slots are emptied by name instead of relying on the zeros left by the initialiser.
    for (auto &slots : c.slots)
        for (uint16_t &s : slots) s = TK1_THING_NONE;
    c.alive[0] = c.alive[1] = 1;
    c.slots[1][17] = potion;
    c.slots[0][4] = chest;
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(6, &c), 1);
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(40, &c), 1);  // inside the chest
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(41, &c), 0);
    c.alive[1] = 0;
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(6, &c), 0);  // a dead champion's backpack
    c.champion_count = 1;
    // Alive again, so the champion count is now the only thing that rules out the potion.
    c.alive[1] = 1;
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(6, &c), 0);  // beyond the count

    // The carried object counts only while no action hand holds anything.
    c.carried = scroll;
    // A scroll is matched by its text index, here 0x55, and not by an object type field.
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(0x55, &c), 1);
    c.slots[0][TK1_CHAMPION_SLOT_ACTION_HAND] = potion;
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(0x55, &c), 0);

    // The self-containing chest ends; what the first chest holds is still found.
    c.slots[0][4] = loop;
    // Kind 41 exists nowhere, so the whole chain has to be walked and the search must still come
    // to an end.
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(41, &c), 0);
    // Found along the path from the looping chest to the next in its list, then to the junk inside
    // that one.
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(40, &c), 1);
    EXPECT_EQ(f0274_scan_things_for_type(40, &d.t, loop, 0), 1);
    EXPECT_EQ(f0274_scan_things_for_type(40, &d.t, TK1_THING_END_OF_LIST, 0), 0);
    EXPECT_EQ(F0274_SENSOR_IsObjectInPartyPossession_Compat(6, nullptr), 0);
}
