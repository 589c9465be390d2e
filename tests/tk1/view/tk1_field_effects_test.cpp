// The teleport, pit-fall and explosion effect state, tick by tick.
#include "tk1/view/tk1_field_effects.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Drives one effect record through its life and checks what it reports along the way. A start call
// fills the record, a tick moves it on and answers 1 while it runs, and the tick that ends it
// already answers 0. The getters read that same record, so they can be asked between ticks and
// after the end. A second start on a finished record begins afresh. The cases cover the teleport,
// the pit fall, explosions of extreme sizes and a null record.
TEST(FieldEffects, TeleportFlashesSparksAndEndsOnItsTwelfthTick) {
    Tk1FieldEffect e;
    TK1_V1_FieldTeleporter_InitPc34Compat(&e);
    EXPECT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(&e), 0);  // nothing running
    TK1_V1_FieldTeleporter_StartTeleportPc34Compat(&e, 3, 4, 1, 10, 11, 2);
    EXPECT_EQ(e.kind, TK1_FIELD_EFFECT_TELEPORT);
    EXPECT_EQ(e.destination_map, 2);
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetFlashIntensityPc34Compat(&e), 15);
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetParticleCountPc34Compat(&e), 16);

    ASSERT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(&e), 1);
    // The expected places fit a common start at (112, 72) and a step of (i mod 5) - 2 across and
    // (i mod 3) - 1 down: spark 0 goes two left and one up, to (110, 71).
    EXPECT_EQ(e.particles[0].x, 110);
    EXPECT_EQ(e.particles[0].y, 71);
    EXPECT_EQ(e.particles[7].x, 112);  // 7 mod 5 = 2, 7 mod 3 = 1: it stays
    EXPECT_EQ(e.particles[7].y, 72);
    EXPECT_EQ(e.particles[8].x, 113);  // 8 mod 5 = 3, 8 mod 3 = 2: right and down
    EXPECT_EQ(e.particles[8].y, 73);
    for (int t = 2; t <= 6; ++t) ASSERT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(&e), 1) << t;
    // The sparks with life 6 (0, 4, 8, 12) are gone after six ticks.
    for (int i : {0, 4, 8, 12}) EXPECT_EQ(e.particles[i].active, 0) << i;
    EXPECT_EQ(e.particles[1].active, 1);
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetParticleCountPc34Compat(&e), 12);
    for (int t = 7; t <= 11; ++t) ASSERT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(&e), 1) << t;
    EXPECT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(&e), 0);
    EXPECT_EQ(TK1_V1_FieldTeleporter_IsActivePc34Compat(&e), 0);
    // The ended record still gives 3, so the flash alone does not tell whether the effect is
    // running.
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetFlashIntensityPc34Compat(&e), 3);
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetParticleCountPc34Compat(&e), 0);
    EXPECT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(&e), 0);
    EXPECT_EQ(e.tick, 12);

    // A new start runs its whole length again.
    TK1_V1_FieldTeleporter_StartPitFallPc34Compat(&e, 5, 6, 3);
    // The start was given map 3 and the fall leads one map further, 3 + 1 = 4, with x kept.
    EXPECT_EQ(e.destination_map, 4);
    EXPECT_EQ(e.destination_x, 5);
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetFlashIntensityPc34Compat(&e), 0);
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetParticleCountPc34Compat(&e), 0);
    for (int t = 1; t <= 7; ++t) ASSERT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(&e), 1) << t;
    EXPECT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(&e), 0);
}

TEST(FieldEffects, ExplosionSizeSetsLengthAndSparks) {
    struct Case {
        int32_t size, sparks, ticks;
    };
    // Sparks are three per size step up to 8, then 32 at once: size 9 gives 32, not 27. The length
    // is twice the size but at least one tick, so 0 and -3 end on their first tick.
    for (const Case &c : {Case{0, 0, 1}, Case{-3, 0, 1}, Case{1, 3, 2}, Case{8, 24, 16}, Case{9, 32, 18},
                          Case{200, 32, 400}}) {
        SCOPED_TRACE(c.size);
        Tk1FieldEffect e;
        TK1_V1_FieldTeleporter_InitPc34Compat(&e);
        e.source_x = 7;
        TK1_V1_FieldTeleporter_StartExplosionPc34Compat(&e, 40, 50, c.size);
        EXPECT_EQ(e.source_x, 7);  // left as it was
        EXPECT_EQ(TK1_V1_FieldTeleporter_GetParticleCountPc34Compat(&e), c.sparks);
        EXPECT_EQ(TK1_V1_FieldTeleporter_GetFlashIntensityPc34Compat(&e), 12);
        if (c.sparks) {
            EXPECT_EQ(e.particles[0].x, 40);
            EXPECT_EQ(e.particles[0].colour, 8);
        }
        // Starts at 1 because the tick that ends the effect answers 0 and the loop does not count
        // it: size 1 answers 1, then 0, which makes 2.
        int ticks = 1;
        while (TK1_V1_FieldTeleporter_TickPc34Compat(&e)) ++ticks;
        EXPECT_EQ(ticks, c.ticks);
    }
    // Twice the size wherever that fits 32 bits; held at the largest even
    // count beyond.
    Tk1FieldEffect e;
    TK1_V1_FieldTeleporter_StartExplosionPc34Compat(&e, 0, 0, 2000000);
    EXPECT_EQ(e.duration, 4000000);
    TK1_V1_FieldTeleporter_StartExplosionPc34Compat(&e, 0, 0, INT32_MAX);
    EXPECT_EQ(e.duration, INT32_MAX - 1);
}

TEST(FieldEffects, MissingRecordIsIgnored) {
    TK1_V1_FieldTeleporter_InitPc34Compat(nullptr);
    TK1_V1_FieldTeleporter_StartTeleportPc34Compat(nullptr, 0, 0, 0, 0, 0, 0);
    TK1_V1_FieldTeleporter_StartPitFallPc34Compat(nullptr, 0, 0, 0);
    TK1_V1_FieldTeleporter_StartExplosionPc34Compat(nullptr, 0, 0, 4);
    EXPECT_EQ(TK1_V1_FieldTeleporter_TickPc34Compat(nullptr), 0);
    EXPECT_EQ(TK1_V1_FieldTeleporter_IsActivePc34Compat(nullptr), 0);
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetFlashIntensityPc34Compat(nullptr), 0);
    EXPECT_EQ(TK1_V1_FieldTeleporter_GetParticleCountPc34Compat(nullptr), 0);
}

}  // namespace
