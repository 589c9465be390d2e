// Which sound a title A creature makes when it attacks and when it moves.
// Each creature type has an attack-sound ordinal; the ordinal picks a pair
// of PC sound indices (attack, movement). The request operations put the
// sound into the title's sound request record in the queued mode, so only
// the loudest request of the moment survives.
#pragma once

#include "tk1/rules/tk1_sound_state.h"

// The ordinal of a creature type 0-26; 0 for none or another type.
int TK1_CreatureSound_AttackOrdinalForType(int creature_type);
// The attack or movement sound of an ordinal 1-18; -1 for none.
int TK1_CreatureSound_AttackIndexForOrdinal(int ordinal);
int TK1_CreatureSound_MovementIndexForOrdinal(int ordinal);
// The type's attack sound; when it has none, 16 with the fallback flag set,
// else -1.
int TK1_CreatureSound_AttackIndexForType(int creature_type, int fallback);
// The type's movement sound; -1 while resting, for another type or without
// a sound.
int TK1_CreatureSound_MovementIndexForType(int creature_type, int resting);
// 29 for creature type 13 when bit 0 of `enable` is set and both blocking
// values are 0; else -1.
int TK1_CreatureSound_AspectUpdateMovementIndexForType(int creature_type, int blocking, int enable,
                                                       int second_blocking);

// Each asks for its sound at (x, y) and returns 1, or asks nothing and
// returns 0.
int TK1_CreatureSound_RequestAttack(Tk1SoundState *request, int creature_type, int x, int y,
                                    int fallback);
int TK1_CreatureSound_RequestMovement(Tk1SoundState *request, int creature_type, int x, int y,
                                      int resting);
int TK1_CreatureSound_RequestAspectUpdateMovement(Tk1SoundState *request, int creature_type, int x,
                                                  int y, int blocking, int second_blocking,
                                                  int enable);

const char *TK1_CreatureSound_SourceEvidence();
