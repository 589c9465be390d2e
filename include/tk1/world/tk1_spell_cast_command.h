// What the world core does around a champion's spell: it hands the spell
// rules the caster's statistics, and applies the parts of a cast that touch
// the world record directly (the caster's experience, the empty flask a
// potion spell fills, the object the Zo-Kath-Ra spell makes, the shields and
// counters a spell adds to the lifecycle record) and computes the experience
// a cast is worth.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_spells.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_world.h"

enum : int32_t {
    TK1_ZO_KATH_RA_JUNK_TYPE = 51,
    // Cast flags of the command's argument word.
    TK1_CAST_FLAG_FLASK_SLOT = 1,        // bits 8-15 name the flask's inventory slot
    TK1_CAST_FLAG_GIVEN_EXPERIENCE = 2,  // bits 16-31 are the experience
};

// The caster's mana, health, wisdom and skill levels (each at most 255), the
// override left 0. 1, or 0 (cleared) for a champion outside 0-3, an absent
// one or no output.
int orch_cmd_cast_spell_build_tk1_stats_f0412_compat(const Tk1World *world, int champion,
                                                     Tk1SpellCasterStats *stats);

// Awards `amount` experience in skill 0-19 at the party map's difficulty,
// mirrors the base skill's experience into the champion record and, with
// `emissions`, reports a gained level (kind 21) and the award (kind 3, with
// the success flag). 1 when awarded; 0 changes and emits nothing: no world,
// a bad champion or skill, an amount of 0 or less, or an award the rules
// refuse.
int orch_cmd_cast_spell_award_f0412_experience_compat(Tk1World *world, int champion, int skill,
                                                      int32_t amount, int success,
                                                      Tk1TickResult *emissions);

// Turns the empty flask in inventory slot 0-29 of the champion into a potion
// of `potion_type` (7 bits) and `power` (0-255), in both records. 1 when
// filled; anything but an empty flask is left alone (0).
int orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(Tk1World *world, int champion, int slot,
                                                        int32_t potion_type, int32_t power);

// Makes the Zo-Kath-Ra object from a free junk record (next 0xFFFF, neither
// in a present champion's inventory nor on a square) and puts it in the
// ready hand, else the action hand, else at the end of the party square's
// list. 1 when placed; 0 (nothing changed) without a free record or a place.
int orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(Tk1World *world, int champion);

// Adds the positive shield and counter amounts of an "other" spell effect
// (kind 3) to the lifecycle record. 1 for a kind-3 effect, else 0.
int orch_mirror_other_spell_lifecycle_status_pc34_compat(Tk1World *world,
                                                         const Tk1SpellEffect *effect);

// The experience of a cast: the input's own (flags bit 1: bits 16-31), the
// power value (at least 1) without a spell, else the spell rules' amount
// with one draw of random(8) from `generator` (0 without one).
int32_t orch_cmd_cast_spell_xp_compat(const Tk1TickInput *input, const Tk1SpellDefinition *spell,
                                      int32_t power, uint32_t *generator);
