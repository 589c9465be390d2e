/*
 * Turns a creature type into a sound index in two steps, type to ordinal and ordinal to table row,
 * and hands the result on as a queued sound request. The index functions answer -1 for no sound;
 * the request functions build on them, return 0 without requesting anything when there is no sound
 * or no request state, and otherwise return 1. Nothing is remembered between calls, so they may
 * come in any order.
 */
#include "tk1/rules/tk1_creature_sounds.h"

#include <cstdint>

namespace {

// Indexed by creature type; 0 means the type has no row in the sound table. Types may share an
// ordinal, as 6 and 21 share 3.
constexpr uint8_t kAttackOrdinalByCreatureType[27] = {4,  14, 6, 0,  18, 17, 3,  7,  2,
                                                      10, 13, 0, 11, 9,  16, 5,  10, 15,
                                                      12, 0,  8, 3,  16, 0,  1,  0,  0};

// Ordinal 1-18 -> attack sound, movement sound; 255 none.
constexpr uint8_t kCreatureSounds[18][2] = {
    {23, 33},  {25, 255}, {19, 31},  {20, 31},  {21, 31},  {22, 30},
    {24, 31},  {26, 32},  {27, 29},  {4, 30},   {13, 34},  {13, 28},
    {25, 30},  {255, 32}, {255, 29}, {255, 30}, {255, 31}, {23, 31},
};

constexpr int kFallbackAttackSound = 16;
constexpr int kAspectUpdateSound = 29;
// Ordinal 2 has an attack sound and no movement sound.
constexpr int kSilentMoverOrdinal = 2;
// The queued mode of a sound request.
constexpr int kQueued = 1;

// The table's bytes are read as signed, so 255 comes out as -1.
int sound_of(int ordinal, int column) {
    if (ordinal < 1 || ordinal > 18) return -1;
    // Ordinals start at 1 and rows at 0: type 0 has ordinal 4, which reads row 3 and gives attack
    // sound 20 and movement sound 31.
    return static_cast<int8_t>(kCreatureSounds[ordinal - 1][column]);
}

}  // namespace

int TK1_CreatureSound_AttackOrdinalForType(int creature_type) {
    if (creature_type < 0 || creature_type > 26) return 0;
    return kAttackOrdinalByCreatureType[creature_type];
}

int TK1_CreatureSound_AttackIndexForOrdinal(int ordinal) { return sound_of(ordinal, 0); }

int TK1_CreatureSound_MovementIndexForOrdinal(int ordinal) { return sound_of(ordinal, 1); }

// A type outside 0-26 gets ordinal 0 and so no sound of its own, which means a nonzero fallback
// gives it 16, just as it does for type 1, whose ordinal 14 has no attack sound.
int TK1_CreatureSound_AttackIndexForType(int creature_type, int fallback) {
    const int sound = sound_of(TK1_CreatureSound_AttackOrdinalForType(creature_type), 0);
    if (sound >= 0) return sound;
    return fallback ? kFallbackAttackSound : -1;
}

int TK1_CreatureSound_MovementIndexForType(int creature_type, int resting) {
    if (resting) return -1;
    return sound_of(TK1_CreatureSound_AttackOrdinalForType(creature_type), 1);
}

int TK1_CreatureSound_AspectUpdateMovementIndexForType(int creature_type, int blocking, int enable,
                                                       int second_blocking) {
    // Just the lowest bit of enable counts, so 2 reads as off.
    if (creature_type == 13 && (enable & 1) && blocking == 0 && second_blocking == 0)
        return kAspectUpdateSound;
    return -1;
}

int TK1_CreatureSound_RequestAttack(Tk1SoundState *request, int creature_type, int x, int y,
                                    int fallback) {
    const int sound = TK1_CreatureSound_AttackIndexForType(creature_type, fallback);
    if (!request || sound < 0) return 0;
    TK1_Sound_RequestPlay(request, sound, x, y, kQueued);
    return 1;
}

int TK1_CreatureSound_RequestMovement(Tk1SoundState *request, int creature_type, int x, int y,
                                      int resting) {
    const int ordinal = TK1_CreatureSound_AttackOrdinalForType(creature_type);
    if (!request || resting || ordinal == 0 || ordinal == kSilentMoverOrdinal) return 0;
    const int sound = TK1_CreatureSound_MovementIndexForOrdinal(ordinal);
    if (sound < 0) return 0;
    TK1_Sound_RequestPlay(request, sound, x, y, kQueued);
    return 1;
}

int TK1_CreatureSound_RequestAspectUpdateMovement(Tk1SoundState *request, int creature_type, int x,
                                                  int y, int blocking, int second_blocking,
                                                  int enable) {
    // The argument order differs between the two functions: the index function takes enable before
    // second_blocking, this one takes it after.
    const int sound =
        TK1_CreatureSound_AspectUpdateMovementIndexForType(creature_type, blocking, enable, second_blocking);
    if (!request || sound < 0) return 0;
    TK1_Sound_RequestPlay(request, sound, x, y, kQueued);
    return 1;
}

const char *TK1_CreatureSound_SourceEvidence() {
    return "creature sounds: the attack-sound ordinal of each of the 27 creature types picks a row "
           "of the 18-row sound table (attack sound, movement sound; 255 none, read as -1); a "
           "creature without an attack sound falls back to sound 16 when asked; ordinal 2 never "
           "makes a movement sound, nor does a resting creature; type 13 makes sound 29 on an "
           "aspect update when nothing blocks it; every request is queued";
}
