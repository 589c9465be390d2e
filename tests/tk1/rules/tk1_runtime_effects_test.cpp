// Creature generators, light decay and fluxcages.
#include "tk1/rules/tk1_runtime_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/world/tk1_random.h"

namespace {

// Gives a context that is not suppressed for a valid type: the group limit, the re-enable delay
// and once stay 0 from the {} initialiser. health_multiplier is 0, so results use
// fallback_multiplier, 3. Tests overwrite the fields they are about.
Tk1GeneratorContext generator(int32_t type, int32_t count_word) {
    Tk1GeneratorContext c{};
    c.sensor_index = 17;
    c.map = 2;
    c.x = 3;
    c.y = 4;
    c.creature_type = type;
    c.count_word = count_word;
    c.health_multiplier = 0;
    c.fallback_multiplier = 3;
    c.audible = 1;
    c.active_group_capacity = 110;
    return c;
}

TEST(Generator, CountWordZeroMakesOneCentredCreature) {
    const Tk1GeneratorContext c = generator(9, 0);
    Tk1GeneratorResult r{};
    ASSERT_EQ(F0860_RUNTIME_HandleGroupGenerator_Compat(&c, nullptr, 100, &r), 1);
    EXPECT_EQ(r.create, 1);
    // This is the index of the last creature, not a count: 0 means one creature, and the pair in a
    // later test gives 1.
    EXPECT_EQ(r.highest_creature, 0);
    EXPECT_EQ(r.cells, 255);
    EXPECT_EQ(r.facing, 0);
    EXPECT_EQ(r.multiplier, 3);
    EXPECT_EQ(r.health[0], 120 * 3);  // no draws without a generator
    EXPECT_EQ(r.health[1], 0);
    EXPECT_EQ(r.draws, 0);
    EXPECT_EQ(r.sensor_disabled, 0);
    EXPECT_EQ(r.reenable_event.kind, -1);
}

TEST(Generator, SuppressionByGroupLimitAndCreatureType) {
    struct Case {
        int32_t type, limit, in_use;
        int32_t code;
    };
    // The capacity is 110. With the limit on, 105 groups in use is refused and 104 passes, so the
    // last five places are held back; with the limit off even 110 passes. Type 27 is one past the
    // last creature type, 26.
    const Case cases[] = {
        {9, 1, 105, kTk1GeneratorTooManyGroups},
        {9, 1, 104, kTk1GeneratorNotSuppressed},
        {9, 0, 110, kTk1GeneratorNotSuppressed},
        {27, 0, 0, kTk1GeneratorBadCreatureType},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.in_use);
        Tk1GeneratorContext ctx = generator(c.type, 1);
        ctx.limit_active_groups = c.limit;
        ctx.active_groups_in_use = c.in_use;
        Tk1GeneratorResult r{};
        // A suppressed generator still returns 1; the refusal shows in suppression and create.
        ASSERT_EQ(F0860_RUNTIME_HandleGroupGenerator_Compat(&ctx, nullptr, 0, &r), 1);
        EXPECT_EQ(r.suppression, c.code);
        EXPECT_EQ(r.create, c.code == kTk1GeneratorNotSuppressed ? 1 : 0);
        EXPECT_EQ(r.sensor_disabled, 0);
        int32_t suppressed = -1, code = -1;
        ASSERT_EQ(F0861_RUNTIME_CheckGeneratorSuppression_Compat(&ctx, &suppressed, &code), 1);
        EXPECT_EQ(code, c.code);
        // The expected flag is the low bit of the code, 1 for an odd code and 0 for an even one,
        // so renumbering the codes changes what this line expects.
        EXPECT_EQ(suppressed, c.code & 1);
    }
}

TEST(Generator, ReEnableDelaysAndTheOnceFlag) {
    struct Case {
        int32_t delay, once;
        int32_t disabled, reenable;
        uint32_t fire;
    };
    // A delay of 127 is used as it is, while 130 becomes 256 ticks, so from tick 1000 they fire at
    // 1127 and 1256. With no delay and once clear the sensor stays enabled. With once set it is
    // disabled and no event is made, even with a delay of 130.
    const Case cases[] = {
        {130, 0, 1, 1, 1000 + 256},
        {127, 0, 1, 1, 1000 + 127},
        {0, 0, 0, 0, 0},
        {130, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delay * 10 + c.once);
        Tk1GeneratorContext ctx = generator(9, 1);
        ctx.reenable_delay = c.delay;
        ctx.once = c.once;
        Tk1GeneratorResult r{};
        ASSERT_EQ(F0860_RUNTIME_HandleGroupGenerator_Compat(&ctx, nullptr, 1000, &r), 1);
        EXPECT_EQ(r.sensor_disabled, c.disabled);
        EXPECT_EQ(r.reenable, c.reenable);
        if (c.reenable) {
            EXPECT_EQ(r.reenable_event.kind, 12);
            EXPECT_EQ(r.reenable_event.fire_tick, c.fire);
            EXPECT_EQ(r.reenable_tick, c.fire);
            EXPECT_EQ(r.reenable_event.map, 2);
            EXPECT_EQ(r.reenable_event.w6, 1);
            EXPECT_EQ(r.reenable_event.w7, 17);
        }
    }
}

// Finds a seed whose fourth draw (the cell draw, after the count, facing)
// is the wanted one by stepping the generator the same way.
TEST(Generator, HalfSquarePairStandsTwoCellsApart) {
    for (uint32_t seed = 1; seed < 200; ++seed) {
        // The draws are tried on a copy of the seed, so rng below starts from the same state and
        // repeats them: facing first, then the cell draw, which must be 1.
        uint32_t probe = seed;
        F0732_COMBAT_RngRandom_Compat(&probe, 4);  // facing
        if (F0732_COMBAT_RngRandom_Compat(&probe, 4) != 1) continue;
        Tk1GeneratorContext ctx = generator(4, 2);  // a half-square creature, two of them
        uint32_t rng = seed;
        Tk1GeneratorResult r{};
        ASSERT_EQ(F0860_RUNTIME_HandleGroupGenerator_Compat(&ctx, &rng, 0, &r), 1);
        EXPECT_EQ(r.highest_creature, 1);
        // cells packs two bits per creature, the first in the lowest pair. The cell draw of 1
        // places the last creature, and the first stands two cells on, at (1 + 2) & 3 = 3, so the
        // low four bits are 0111.
        EXPECT_EQ(r.cells & 3, 3);         // the first creature
        EXPECT_EQ((r.cells >> 2) & 3, 1);  // the last one, at h
        EXPECT_EQ(r.draws, 2 + 2);         // facing, cells, two healths
        // The base health of 101 times the multiplier 3 gives 303, and the random part adds at
        // most 25, so the range is 303 to 328.
        EXPECT_GE(r.health[1], 101 * 3);
        EXPECT_LE(r.health[1], 101 * 3 + 25);
        return;
    }
    FAIL() << "no seed drew 1";
}

TEST(LightDecay, StepsTowardsZero) {
    struct Case {
        int32_t power;
        std::vector<int32_t> changes;
    };
    // The size of a change depends on how far the power is from zero and its sign follows the
    // power: the row for -3 is the last three changes of the row for 15, negated. The 15 changes
    // of the last row add up to 100.
    const Case cases[] = {
        {1, {5}},
        {-3, {-12, -7, -5}},
        {15, {3, 3, 5, 7, 6, 8, 9, 8, 5, 6, 7, 9, 12, 7, 5}},  // all 100 of the light
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.power);
        int32_t power = c.power;
        std::vector<int32_t> changes;
        uint32_t tick = 40;
        // The longest row takes 15 steps, so 20 is enough and still ends the loop if finished is
        // never set.
        for (int guard = 0; guard < 20; ++guard) {
            Tk1LightDecayResult r{};
            ASSERT_EQ(F0864_RUNTIME_HandleLightDecay_Compat(power, tick, 9, &r), 1);
            // Recorded before the finished check, because the last step carries a change too.
            changes.push_back(r.light_change);
            if (r.finished) break;
            ASSERT_EQ(r.followup, 1);
            EXPECT_EQ(r.event.kind, 7);
            EXPECT_EQ(r.event.fire_tick, tick + 4);
            EXPECT_EQ(r.event.map, 9);
            // The event's w6 holds the next power, one step nearer zero, so the loop plays the
            // part of the timeline by feeding it back four ticks later.
            power = r.event.w6;
            tick += 4;
        }
        EXPECT_EQ(changes, c.changes);
    }
    Tk1LightDecayResult r{};
    ASSERT_EQ(F0864_RUNTIME_HandleLightDecay_Compat(0, 0, 0, &r), 1);
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(r.light_change, 0);
    EXPECT_EQ(F0864_RUNTIME_HandleLightDecay_Compat(16, 0, 0, &r), 0);
    EXPECT_EQ(F0864_RUNTIME_HandleLightDecay_Compat(-16, 0, 0, &r), 0);
}

TEST(Fluxcage, CountingAndRemovingInTheList) {
    auto list = std::make_unique<Tk1ExplosionList>();
    // Created in this order the three explosions take slots 0, 1 and 2, and the calls below name
    // them by slot. The two of type 50 are the fluxcages.
    const int32_t types[] = {50, 40, 50};
    for (int32_t type : types) {
        Tk1ExplosionRequest q{};
        q.type = type;
        q.map = 1;
        q.x = 2;
        q.y = 3;
        int32_t slot = -1;
        Tk1TimelineEvent e{};
        ASSERT_EQ(F0821_EXPLOSION_Create_Compat(&q, list.get(), &slot, &e), 1);
    }
    int32_t count = -1;
    ASSERT_EQ(F0871_RUNTIME_CountFluxcagesOnSquare_Compat(list.get(), 1, 2, 3, &count), 1);
    EXPECT_EQ(count, 2);
    Tk1FluxcageRemoval removal{};
    // Smoke in slot 1 is not a fluxcage.
    ASSERT_EQ(F0870_RUNTIME_FluxcageRemoveByAbsorption_Compat(list.get(), 1, &removal), 1);
    EXPECT_EQ(removal.removed, 0);
    ASSERT_EQ(F0870_RUNTIME_FluxcageRemoveByAbsorption_Compat(list.get(), 0, &removal), 1);
    EXPECT_EQ(removal.removed, 1);
    EXPECT_EQ(removal.x, 2);
    EXPECT_EQ(removal.removed_again, 1);
    // Slot 2 was created on map 1 at 2, 3, but the request names map 7 at 8, 9. Removal by request
    // reports the square it was given, while removal by absorption above reads it from the list.
    const Tk1FluxcageRemovalRequest request{2, 7, 8, 9};
    ASSERT_EQ(F0868_RUNTIME_HandleRemoveFluxcage_Compat(&request, list.get(), &removal), 1);
    EXPECT_EQ(removal.removed, 1);
    EXPECT_EQ(removal.map, 7);  // the request's square
    ASSERT_EQ(F0871_RUNTIME_CountFluxcagesOnSquare_Compat(list.get(), 1, 2, 3, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list->count, 1);
    int32_t flag = -1;
    EXPECT_EQ(F0869_RUNTIME_IsFluxcageSlotLive_Compat(list.get(), 32, &flag), 0);
    EXPECT_EQ(F0870_RUNTIME_FluxcageRemoveByAbsorption_Compat(list.get(), -1, &removal), 0);
}

TEST(Fluxcage, AFluxcageThingOnStairsIsNotReported) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(4, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.set_square(m, 2, 1, TK1_ELEMENT_STAIRS);
    b.place(b.add_explosion({.type = 50}), m, 1, 1);
    b.place(b.add_explosion({.type = 50}), m, 2, 1);
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    struct Case {
        int32_t x, y;
        int result, flag;
    };
    // Both placed squares hold an explosion of type 50, so the element alone makes 2, 1 report 0.
    // x = 9 lies off the map, which is 4 wide: the call returns 0 yet still sets flag to 0, as the
    // starting -1 shows.
    const Case cases[] = {{1, 1, 1, 1}, {2, 1, 1, 0}, {0, 0, 1, 0}, {9, 1, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        int32_t flag = -1;
        EXPECT_EQ(F0221_GROUP_IsFluxcageOnSquare_Compat(&d.h, &d.t, m, c.x, c.y, &flag), c.result);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(GeneratorSensor, TheFirstDisabledSensorBecomesAGeneratorAgain) {
    Tk1ThingSensor sensors[3]{};
    // Type 3 is in use and is passed over. Type 0 marks a disabled sensor; the first one becomes
    // type 6 and the second must stay 0, so one call revives one sensor.
    sensors[0].sensor_type = 3;
    sensors[1].sensor_type = 0;
    sensors[2].sensor_type = 0;
    Tk1GeneratorReEnableResult r{};
    ASSERT_EQ(F0872_RUNTIME_HandleGeneratorReEnable_Compat(1, sensors, 3, &r), 1);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.sensor_index, 1);
    EXPECT_EQ(sensors[1].sensor_type, 6);
    EXPECT_EQ(sensors[2].sensor_type, 0);
    EXPECT_EQ(F0874_RUNTIME_ReEnableSensor_Compat(&sensors[2], 128), 0);
}

TEST(RuntimeSavedForms, RoundTripAndShortBuffers) {
    Tk1GeneratorContext ctx = generator(9, 3);
    // A delay makes the handler fill in the re-enable event, so the round trip carries more than
    // an empty one.
    ctx.reenable_delay = 200;
    Tk1GeneratorResult r{};
    ASSERT_EQ(F0860_RUNTIME_HandleGroupGenerator_Compat(&ctx, nullptr, 77, &r), 1);
    std::vector<uint8_t> bytes(112);
    ASSERT_EQ(F0876_RUNTIME_GeneratorResultSerialize_Compat(&r, bytes.data(), bytes.size()), 1);
    EXPECT_EQ(F0876_RUNTIME_GeneratorResultSerialize_Compat(&r, bytes.data(), 111), 0);
    Tk1GeneratorResult back{};
    EXPECT_EQ(F0876_RUNTIME_GeneratorResultDeserialize_Compat(&back, bytes.data(), 111), 0);
    // r has create set to 1, so a 0 here shows that the refused short read wrote nothing to it.
    EXPECT_EQ(back.create, 0);
    ASSERT_EQ(F0876_RUNTIME_GeneratorResultDeserialize_Compat(&back, bytes.data(), bytes.size()), 1);
    // Both structs start from {}, and the comparison covers their whole size, so a field missing
    // from the saved form shows up as soon as it is non-zero.
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);

    uint8_t ctx_bytes[64];
    ASSERT_EQ(F0875_RUNTIME_GeneratorContextSerialize_Compat(&ctx, ctx_bytes, sizeof ctx_bytes), 1);
    Tk1GeneratorContext ctx_back{};
    ASSERT_EQ(F0875_RUNTIME_GeneratorContextDeserialize_Compat(&ctx_back, ctx_bytes, 64), 1);
    EXPECT_EQ(ctx_back.reenable_delay, 200);

    Tk1LightDecayResult light{};
    ASSERT_EQ(F0864_RUNTIME_HandleLightDecay_Compat(-5, 9, 1, &light), 1);
    uint8_t light_bytes[56];
    ASSERT_EQ(F0877_RUNTIME_LightDecayResultSerialize_Compat(&light, light_bytes, 56), 1);
    Tk1LightDecayResult light_back{};
    ASSERT_EQ(F0877_RUNTIME_LightDecayResultDeserialize_Compat(&light_back, light_bytes, 56), 1);
    EXPECT_EQ(light_back.event.w6, -4);
    EXPECT_EQ(light_back.light_change, light.light_change);

    const Tk1FluxcageRemoval removal{1, 2, 3, 4, 1};
    uint8_t removal_bytes[20];
    ASSERT_EQ(F0878_RUNTIME_FluxcageRemoveResultSerialize_Compat(&removal, removal_bytes, 20), 1);
    EXPECT_EQ(F0878_RUNTIME_FluxcageRemoveResultSerialize_Compat(&removal, removal_bytes, 19), 0);
    // The -1 checks that a negative index keeps its sign through the saved bytes.
    const Tk1GeneratorReEnableResult reenable{1, -1};
    uint8_t reenable_bytes[8];
    ASSERT_EQ(F0879_RUNTIME_GeneratorReEnableResultSerialize_Compat(&reenable, reenable_bytes, 8),
              1);
    Tk1GeneratorReEnableResult reenable_back{};
    ASSERT_EQ(
        F0879_RUNTIME_GeneratorReEnableResultDeserialize_Compat(&reenable_back, reenable_bytes, 8),
        1);
    EXPECT_EQ(reenable_back.sensor_index, -1);
}

}  // namespace
