/*
 * Checks how a creature type leads to a sound ordinal, and the ordinal to an attack or a movement
 * sound index, then how a request puts that index into a sound state. The first two tests are
 * plain lookups in which -1 means no sound. The third runs requests against states made by heard()
 * and follows pending_sound and request_count. A request answers 1 when it is taken and 0 when
 * there is nothing to play.
 */
#include "tk1/rules/tk1_creature_sounds.h"

#include <gtest/gtest.h>

namespace {

// A request record with the party on the sound's square, so every request
// that is asked for is also heard.
Tk1SoundState heard() {
    Tk1SoundState s;
    TK1_Sound_Init(&s);
    TK1_Sound_SetPartyPosition(&s, 3, 3, 0, 0);
    return s;
}

}  // namespace

TEST(Tk1CreatureSounds, SoundsByType) {
    struct Case {
        // The two attack columns differ only where a type has no attack sound of its own: then the
        // lookup without the fallback gives -1 and the one with it gives 16.
        int type;
        int ordinal, attack, attack_with_fallback, movement;
    };
    const Case cases[] = {
        {3, 0, -1, 16, -1},   // no ordinal at all
        {8, 2, 25, 25, -1},   // ordinal 2 never moves audibly
        {1, 14, -1, 16, 32},  // a movement sound but no attack sound
        {0, 4, 20, 20, 31},
        {24, 1, 23, 23, 33},
        {4, 18, 23, 23, 31},
        {27, 0, -1, 16, -1},
        {-1, 0, -1, 16, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(TK1_CreatureSound_AttackOrdinalForType(c.type), c.ordinal);
        EXPECT_EQ(TK1_CreatureSound_AttackIndexForType(c.type, 0), c.attack);
        EXPECT_EQ(TK1_CreatureSound_AttackIndexForType(c.type, 1), c.attack_with_fallback);
        EXPECT_EQ(TK1_CreatureSound_MovementIndexForType(c.type, 0), c.movement);
        EXPECT_EQ(TK1_CreatureSound_MovementIndexForType(c.type, 1), -1);  // resting
    }
    // Ordinal 0 stands for no ordinal, and 19 lies past 18, the highest ordinal used here; both
    // give -1.
    EXPECT_EQ(TK1_CreatureSound_AttackIndexForOrdinal(0), -1);
    EXPECT_EQ(TK1_CreatureSound_AttackIndexForOrdinal(19), -1);
    EXPECT_EQ(TK1_CreatureSound_MovementIndexForOrdinal(11), 34);
    EXPECT_EQ(TK1_CreatureSound_MovementIndexForOrdinal(18), 31);
}

TEST(Tk1CreatureSounds, AspectUpdateSound) {
    // For type 13 the third argument sounds at 1 and 3 but not at 2, which fits a test of its
    // lowest bit. A 1 in the second or the fourth argument silences it as well.
    EXPECT_EQ(TK1_CreatureSound_AspectUpdateMovementIndexForType(13, 0, 1, 0), 29);
    EXPECT_EQ(TK1_CreatureSound_AspectUpdateMovementIndexForType(13, 0, 3, 0), 29);
    EXPECT_EQ(TK1_CreatureSound_AspectUpdateMovementIndexForType(13, 0, 2, 0), -1);
    EXPECT_EQ(TK1_CreatureSound_AspectUpdateMovementIndexForType(13, 1, 1, 0), -1);
    EXPECT_EQ(TK1_CreatureSound_AspectUpdateMovementIndexForType(13, 0, 1, 1), -1);
    EXPECT_EQ(TK1_CreatureSound_AspectUpdateMovementIndexForType(12, 0, 1, 0), -1);
}

TEST(Tk1CreatureSounds, RequestsAreQueued) {
    Tk1SoundState s = heard();
    EXPECT_EQ(TK1_CreatureSound_RequestAttack(&s, 8, 3, 3, 0), 1);
    EXPECT_EQ(s.pending_sound, 25);
    EXPECT_EQ(s.play_count, 0u);  // queued, not played at once
    EXPECT_EQ(s.request_count, 1u);

    // Type 8 makes no movement sound, nor does anyone resting.
    EXPECT_EQ(TK1_CreatureSound_RequestMovement(&s, 8, 3, 3, 0), 0);
    EXPECT_EQ(TK1_CreatureSound_RequestMovement(&s, 0, 3, 3, 1), 0);
    EXPECT_EQ(TK1_CreatureSound_RequestMovement(&s, 3, 3, 3, 0), 0);
    EXPECT_EQ(s.request_count, 1u);
    // Type 0 was refused just above with the resting argument at 1; with 0 the same request is
    // taken and the count goes from 1 to 2.
    EXPECT_EQ(TK1_CreatureSound_RequestMovement(&s, 0, 3, 3, 0), 1);
    EXPECT_EQ(s.request_count, 2u);

    Tk1SoundState t = heard();
    EXPECT_EQ(TK1_CreatureSound_RequestAttack(&t, 3, 3, 3, 0), 0);
    EXPECT_EQ(t.request_count, 0u);
    // Type 3 has no attack sound, so only the fallback argument turns the refusal above into a
    // queued sound 16.
    EXPECT_EQ(TK1_CreatureSound_RequestAttack(&t, 3, 3, 3, 1), 1);
    EXPECT_EQ(t.pending_sound, 16);
    EXPECT_EQ(TK1_CreatureSound_RequestAspectUpdateMovement(&t, 13, 3, 3, 0, 0, 1), 1);
    EXPECT_EQ(t.request_count, 2u);
    EXPECT_EQ(TK1_CreatureSound_RequestAspectUpdateMovement(&t, 13, 3, 3, 0, 1, 1), 0);
    EXPECT_EQ(TK1_CreatureSound_RequestAttack(nullptr, 8, 3, 3, 0), 0);
}
