// Title D's door, teleporter and actuator records, the generator plan, the
// party-event rule, the built-in spawn tables and the zone formulas.
#include "veskar/formats/veskar_v1_track02_actuators.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An 8-byte actuator record packed field by field, as the disc stores it.
struct ActuatorBits {
    // These defaults describe a type 3 record with nothing else set, so a test states just the
    // fields it cares about.
    uint8_t type = 3;
    uint16_t value = 0;
    uint8_t once = 0, effect = 0, invert = 0, aux = 0, delay = 0, local = 0, high = 0;
    uint16_t word6 = 0;
};

// Packs the fields into little-endian words and runs them through the real decoder, so the tests
// get their records the way a loader would. The fields are shifted without masks: a value above
// 511 loses its top bits, and a once of 2 would spill into effect. The decode check is an EXPECT
// because ASSERT macros need a function that returns void.
VeskarV1Track02Actuator actuator(const ActuatorBits &b) {
    uint8_t r[8] = {0xFE, 0xFF};
    // Type fills the low 7 bits and value the 9 above: type 3 with value 300 gives 0x9600 | 3 =
    // 0x9603.
    const uint16_t w2 = (uint16_t)(b.type | b.value << 7);
    r[2] = (uint8_t)w2, r[3] = (uint8_t)(w2 >> 8);
    // With once 1, effect 2, invert 1, aux 1, delay 9, local 1 and high 0xA this word is 0xACF4.
    const uint16_t w4 = (uint16_t)(b.once << 2 | b.effect << 3 | b.invert << 5 | b.aux << 6 | b.delay << 7 |
                                   b.local << 11 | b.high << 12);
    r[4] = (uint8_t)w4, r[5] = (uint8_t)(w4 >> 8);
    r[6] = (uint8_t)b.word6, r[7] = (uint8_t)(b.word6 >> 8);
    VeskarV1Track02Actuator a;
    EXPECT_EQ(veskar_v1_track02_actuator_decode(r, &a), 0);
    return a;
}

}  // namespace

TEST(VeskarActuators, RecordsDecodeFieldByField) {
    // Bytes 2 and 3 form the word 0x01B5. Bit 0 is flag_a, bits 1 to 4 hold the value 10, and bits
    // 5 to 8 read 1, 0, 1, 1 for flags b to e.
    const uint8_t door[4] = {0x34, 0x12, 0xB5, 0x01};
    VeskarV1Track02Door d;
    ASSERT_EQ(veskar_v1_track02_door_decode(door, &d), 0);
    EXPECT_EQ(d.next_thing, 0x1234);
    EXPECT_EQ(d.flag_a, 1);
    EXPECT_EQ(d.value, 10);
    EXPECT_EQ(d.flag_b, 1);
    EXPECT_EQ(d.flag_c, 0);
    EXPECT_EQ(d.flag_d, 1);
    EXPECT_EQ(d.flag_e, 1);

    // Target (5, 9) on level 3: y spans bytes 2 and 3.
    const uint8_t teleporter[6] = {0xFF, 0xFF, 0x25, 0xB5, 0xEE, 0xC3};
    VeskarV1Track02Teleporter t;
    ASSERT_EQ(veskar_v1_track02_teleporter_decode(teleporter, &t), 0);
    EXPECT_EQ(t.target_x, 5);
    // 0xB525 >> 5 is 0x5A9, whose low five bits are 9; x is the five bits below, 0x25 & 0x1F = 5.
    EXPECT_EQ(t.target_y, (0xB525 >> 5) & 0x1F);
    EXPECT_EQ(t.mode, 1);
    EXPECT_EQ(t.flag_a, 1);
    EXPECT_EQ(t.rotation, 1);
    EXPECT_EQ(t.flag_b, 1);
    // The level shares its byte 0xC3 with higher bits, which must be dropped to leave 3.
    EXPECT_EQ(t.target_level, 3);

    ActuatorBits b;
    b.type = 3, b.value = 300, b.once = 1, b.effect = 2, b.invert = 1, b.aux = 1, b.delay = 9, b.local = 1, b.high = 0xA;
    // The word is 0xA9E0: cell in bits 4 and 5, x in bits 6 to 10, y in bits 11 to 15. The same
    // word is also read as a 12-bit local value, 0x9E0, so the two views overlap and both are
    // filled whatever the local flag says.
    b.word6 = (uint16_t)(7 << 6 | 21 << 11 | 0x20);
    const VeskarV1Track02Actuator a = actuator(b);
    EXPECT_EQ(a.type, 3);
    EXPECT_EQ(a.value, 300);
    EXPECT_EQ(a.once, 1);
    EXPECT_EQ(a.effect, 2);
    EXPECT_EQ(a.invert, 1);
    EXPECT_EQ(a.aux_flag, 1);
    EXPECT_EQ(a.delay, 9);
    EXPECT_EQ(a.local, 1);
    EXPECT_EQ(a.high_nibble, 0xA);
    EXPECT_EQ(a.target_x, 7);
    EXPECT_EQ(a.target_y, 21);
    EXPECT_EQ(a.target_cell, 2);
    EXPECT_EQ(a.local_word, b.word6 & 0xFFF);
    EXPECT_EQ(a.is_generator, 0);
    EXPECT_EQ(a.generator_code, 0);

    EXPECT_EQ(veskar_v1_track02_door_decode(nullptr, &d), -1);
    EXPECT_EQ(veskar_v1_track02_teleporter_decode(teleporter, nullptr), -1);
    EXPECT_EQ(veskar_v1_track02_actuator_decode(nullptr, nullptr), -1);
}

TEST(VeskarActuators, ValueFixAndGeneratorPlans) {
    for (int type = 0; type < 16; ++type) {
        // The expected side is a bool, so the function has to return exactly 0 or 1. The second
        // argument picks which set of types needs the fix: four types for 1, type 8 alone for 0.
        EXPECT_EQ(veskar_v1_track02_actuator_needs_value_fix(type, 1), type == 2 || type == 3 || type == 4 || type == 11);
        EXPECT_EQ(veskar_v1_track02_actuator_needs_value_fix(type, 0), type == 8);
    }
    // Codes with bit 3 set ask for several creatures, with the count in the low three bits: 15
    // gives 7, while 8 gives a count of 0 and so no plan. Codes 1 to 4 ask for a single one at
    // index code - 1. Codes 0 and 5 give no plan.
    const struct {
        uint8_t code;
        int planned, multiple, count, single;
    } cases[] = {{8, 0, 0, 0, 0}, {9, 1, 1, 1, 0}, {15, 1, 1, 7, 0}, {4, 1, 0, 0, 3},
                 {1, 1, 0, 0, 0}, {5, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        ActuatorBits b;
        // A generator record carries its code in the four delay bits, and its last word passes
        // into the plan whole.
        b.type = 6, b.value = 411, b.delay = c.code, b.word6 = 0xBEEF;
        const VeskarV1Track02Actuator a = actuator(b);
        EXPECT_EQ(a.is_generator, 1);
        // The plan starts uninitialised and is read for the refused codes too, so the function has
        // to zero it even when it returns 0.
        VeskarV1Track02GeneratorPlan plan;
        ASSERT_EQ(veskar_v1_track02_actuator_generator_plan(&a, &plan), c.planned);
        EXPECT_EQ(plan.multiple, c.multiple);
        EXPECT_EQ(plan.count, c.count);
        EXPECT_EQ(plan.single_index, c.single);
        EXPECT_EQ(plan.creature_value, c.planned ? 411 : 0);
        EXPECT_EQ(plan.word, c.planned ? 0xBEEF : 0);
    }
    ActuatorBits party;
    // Delay 9 would be a valid code on type 6; on the default type 3 it must not yield a plan.
    party.delay = 9;
    const VeskarV1Track02Actuator not_generator = actuator(party);
    VeskarV1Track02GeneratorPlan plan;
    EXPECT_EQ(veskar_v1_track02_actuator_generator_plan(&not_generator, &plan), 0);
}

TEST(VeskarActuators, PartyEvents) {
    // (present, not_entering): leaving (0,1), entering (1,0), old facing
    // (0,1), new facing (1,1).
    struct Case {
        // The value is 0 for any facing, or the wanted facing plus one: value 2 waits for facing
        // 1. The middle columns are the call's inputs and the last three its outputs. Invert flips
        // the outcome of the test, so an inverted facing plate fires when the party has left it.
        const char *name;
        uint16_t value;
        uint8_t invert, effect, once;
        int present, not_entering, facing;
        // State follows effect even when nothing fires. Effects 0 and 1 report themselves; effect
        // 3 fires either way and reports 0 when the test holds after inversion, 1 when it fails.
        // Value 3 with facing 0 therefore fires with state 1.
        uint8_t fires, state, once_out;
    };
    const Case cases[] = {
        {"plate, entering", 0, 0, 1, 0, 1, 0, 0, 1, 1, 0},
        {"plate, leaving", 0, 0, 1, 0, 0, 1, 0, 0, 1, 0},
        {"plate, turning on it", 0, 0, 1, 0, 1, 1, 2, 0, 1, 0},
        {"plate once", 0, 0, 0, 1, 1, 0, 0, 1, 0, 1},
        {"facing east, turned to", 2, 0, 0, 0, 1, 1, 1, 1, 0, 0},
        {"facing east, other facing", 2, 0, 0, 0, 1, 1, 2, 0, 0, 0},
        {"inverted facing, leaving", 2, 1, 0, 0, 0, 1, 1, 1, 0, 0},
        {"inverted facing, turning away", 2, 1, 0, 0, 0, 1, 1, 1, 0, 0},
        {"inverted facing, turned to", 2, 1, 0, 0, 1, 1, 1, 0, 0, 0},
        {"toggle on entering", 0, 0, 3, 0, 1, 0, 0, 1, 0, 0},
        {"inverted toggle on entering", 0, 1, 3, 0, 1, 0, 0, 1, 1, 0},
        {"toggle with facing missed", 3, 0, 3, 1, 1, 1, 0, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActuatorBits b;
        b.value = c.value, b.invert = c.invert, b.effect = c.effect, b.once = c.once;
        const VeskarV1Track02Actuator a = actuator(b);
        // The 9s are not valid results, so each of the three outputs is shown to be written.
        uint8_t out[3] = {9, 9, 9};
        ASSERT_EQ(veskar_v1_track02_actuator_evaluate_party_event(&a, c.present, c.not_entering, 4, c.facing, out), 0);
        EXPECT_EQ(out[0], c.fires);
        EXPECT_EQ(out[1], c.state);
        EXPECT_EQ(out[2], c.once_out);
    }
    ActuatorBits b;
    b.effect = 1;
    VeskarV1Track02Actuator a = actuator(b);
    uint8_t out[3];
    ASSERT_EQ(veskar_v1_track02_actuator_evaluate_party_event(&a, 1, 0, 0, 0, out), 0);
    EXPECT_EQ(out[0], 0);  // no party, no event
    EXPECT_EQ(out[1], 1);
    // The evaluator goes by the decoded type. These inputs would fire on type 3, but type 4 is a
    // quiet success, not an error.
    a.type = 4;
    ASSERT_EQ(veskar_v1_track02_actuator_evaluate_party_event(&a, 1, 0, 4, 0, out), 0);
    EXPECT_EQ(out[0], 0);
    // A negative party count, a facing outside 0 to 3 and a null record return -1, unlike the
    // empty party above, which returns 0.
    EXPECT_EQ(veskar_v1_track02_actuator_evaluate_party_event(&a, 1, 0, -1, 0, out), -1);
    EXPECT_EQ(veskar_v1_track02_actuator_evaluate_party_event(&a, 1, 0, 4, 4, out), -1);
    EXPECT_EQ(veskar_v1_track02_actuator_evaluate_party_event(nullptr, 1, 0, 4, 0, out), -1);
}

TEST(VeskarActuators, BuiltInSpawnTablesAndZoneLinks) {
    ASSERT_EQ(veskar_v1_track02_spawn_zone_count(), 5);
    ASSERT_NE(veskar_v1_track02_spawn_zone(0), nullptr);
    EXPECT_EQ(veskar_v1_track02_spawn_zone(0)->words[0], 47);
    EXPECT_EQ(veskar_v1_track02_spawn_zone(4)->bytes[2], 18);
    EXPECT_EQ(veskar_v1_track02_spawn_zone(5), nullptr);
    EXPECT_EQ(veskar_v1_track02_spawn_formula(2)->bytes[1], 25);
    EXPECT_EQ(veskar_v1_track02_spawn_formula(4), nullptr);
    EXPECT_EQ(veskar_v1_track02_creature_pointer(7)[0], 476);
    EXPECT_EQ(veskar_v1_track02_creature_pointer(8), nullptr);
    EXPECT_EQ(veskar_v1_track02_creature_pointer(-1), nullptr);

    // The built-in pointers link through the existing zone lookup.
    VeskarV1Track02SpawnSource source;
    std::memset(&source, 0, sizeof source);
    source.valid = 1;
    source.edition = 2;
    // Each pointer entry is copied as 8 raw bytes, which makes the hand-built source look like one
    // that was loaded.
    for (int p = 0; p < 8; ++p) std::memcpy(source.pointers[p], veskar_v1_track02_creature_pointer(p), 8);
    for (int p = 0; p < 8; ++p) {
        int32_t zone = -1;
        EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&source, p, &zone), p < 5 ? 1 : 0) << p;
        // Pointers 5 to 7 match no zone. The lookup still writes its output then, storing 5, the
        // zone count, over the -1.
        EXPECT_EQ(zone, p < 5 ? p : 5) << p;
    }
}

TEST(VeskarActuators, SpawnWitnessFormulas) {
    VeskarV1SpawnWitness w{};
    w.valid = 1;
    w.group_count = 2;
    w.word_a = 0xA5C3;
    w.word_b = 20;
    w.word_c = 7;
    w.word_d = 0x1234;
    w.index_byte = 3;  // low bits 3, at or above the group count: the last member
    // Both sums go past their limits: 995 + 10 is cut to 999 and 9995 + 10 to 9999.
    w.addend_e = 10;
    w.addend_f = 10;
    w.base_hit_points = 890;
    w.base_e = 995;
    w.base_f = 9995;
    // Formulas 0 and 1 leave the base hit points at 890. Formula 2 adds word_c + 1, so 890 + 7 + 1
    // = 898. Formula 3 also takes its two last bytes from other bits of word_a: 0xA5C3 >> 5 is
    // 0x52E, kept as 0x2E, and 0xA5C3 >> 13 is 5.
    const struct {
        uint8_t formula;
        uint16_t hit_points, copied;
        uint8_t t, o, r;
    } cases[] = {
        {0, 890, 0, 20, 0xC3, 0xA5},
        {1, 890, 0x1234, 14, 0xC3, 0xA5},
        {2, 898, 0x34, 7 + 4, 0xC3, 0xA5},
        {3, 900, 0x34, 30, (uint8_t)(0xA5C3 >> 5), 0xA5C3 >> 13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        w.zone_formula = c.formula;
        VeskarV1SpawnWitnessResult r;
        ASSERT_EQ(veskar_v1_track02_apply_spawn_consumer_witness(&w, &r), 1);
        EXPECT_EQ(r.hit_points, c.hit_points);
        EXPECT_EQ(r.copied_word, c.copied);
        EXPECT_EQ(r.byte_t, c.t);
        EXPECT_EQ(r.byte_o, c.o);
        EXPECT_EQ(r.byte_r, c.r);
        EXPECT_EQ(r.value_e, 999);
        EXPECT_EQ(r.value_f, 9999);
    }
    // Formula 2's sum wraps in 16 bits before the limit.
    w.zone_formula = 2;
    // 0xFFFF + 3 + 1 is 0x10003, which wraps to 3. Adding in a wider type would meet the limit
    // instead and change the result.
    w.base_hit_points = 0xFFFF;
    w.word_c = 3;
    VeskarV1SpawnWitnessResult r;
    ASSERT_EQ(veskar_v1_track02_apply_spawn_consumer_witness(&w, &r), 1);
    EXPECT_EQ(r.hit_points, 3);
    // The unary plus turns each lambda into a plain function pointer. Without it the three have
    // different types and the braced list cannot be deduced.
    for (auto spoil : {+[](VeskarV1SpawnWitness &x) { x.valid = 0; }, +[](VeskarV1SpawnWitness &x) { x.zone_formula = 4; },
                       +[](VeskarV1SpawnWitness &x) { x.group_count = 0; }}) {
        // A fresh copy per round gives each refusal a single cause.
        VeskarV1SpawnWitness bad = w;
        spoil(bad);
        // The 7 shows that a refusal clears applied itself and does not just leave the result
        // alone.
        r.applied = 7;
        EXPECT_EQ(veskar_v1_track02_apply_spawn_consumer_witness(&bad, &r), 0);
        EXPECT_EQ(r.applied, 0u);
    }
}
