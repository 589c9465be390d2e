// The spell panel of the live game: runes a champion enters (paying their
// mana), removes and clears, the magical-map runes, and casting the entered
// runes through the spell table. A cast applies its effect on the live
// runtime — light, haste, a cloud on the party's square, a missile, a party
// or self enchantment, or the FM Towns edition's counted timer — on copies
// of what it changes, put back when any step fails.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_spell.h"

// Mana of rune r of row n at n * 6 + r; the power rune's multiplier in
// eighths; the magical-map runes' mana.
extern const uint8_t tk2_runtime_rune_mana_power[24];
extern const uint8_t tk2_runtime_rune_power_multiplicator[6];
extern const int16_t tk2_runtime_map_rune_mana[4];

// Runes of champion a (0-3); all need a ready party and a below the
// champion count: 1 done, 0 refused.
int tk2_v1_runtime_set_spell_runes(int a, const uint8_t *runes, int count);
int tk2_v1_runtime_add_spell_rune(int a, int rune);
int tk2_v1_runtime_remove_spell_rune(int a);  // no mana comes back
int tk2_v1_runtime_clear_spell_runes(int a);
int tk2_v1_runtime_get_spell_runes(int a, uint8_t *out, int capacity, int *out_count);
// 1 when the acting champion's map rune r (0-3) went on or off.
int tk2_v1_runtime_click_magical_map_rune(int rune);
int tk2_v1_runtime_cancel_hand_rune_v5(void);
int tk2_v1_runtime_cancel_hand_rune_legacy(void);

struct Tk2SpellCastReceipt {
    int32_t valid, cast, applied, timer_queued, timer_result;
    int32_t light_before, light_after, mana_before, mana_after;
    uint8_t haste_before, haste_after;
    int32_t missile_link;
    uint16_t missile_type;
    uint8_t missile_power, missile_speed;
    int32_t hand;
    Tk2SpellCastPlan result;
};
// 1 when the cast was examined, whatever came of it; 0 when refused before
// the spell table. The receipt, when given, is always filled.
int tk2_v1_runtime_cast_spell_player(int a, int hand, Tk2SpellCastReceipt *receipt);

// Refreshes the session's copy of champion i (0-3) from the champion, and
// its block as a session record carries it. 1, or 0 for a missing record
// or champion or another index.
int tk2_runtime_copy_source_hero_to_snapshot(Tk2SessionRecord *session, int i, const Tk2Champion *champion);
// The hand (0-1) holding an empty flask, or -1.
int tk2_runtime_spell_find_empty_flask(const Tk2Runtime *rt, const Tk2Champion *champion);
void tk2_runtime_apply_spell_cooldown(Tk2Champion *champion, int ticks);
// A cloud of class 14 on the party's square with its timer: 1 with the new
// record's link; 0 with nothing changed.
int tk2_runtime_spell_create_cloud(int cloud_class, int power, int32_t *out_link);
// The potion code's class-2 question about an item of the dungeon: the
// port's answer, with the class byte 2 in *out (255 when it has none).
int tk2_runtime_spell_query_cls2(void *dungeon, uint16_t link, uint8_t *out);
struct Tk2SpellMissileResult {
    int32_t link, timer_result;
    uint16_t object;
    uint8_t power, speed;
    int32_t failure_stage;  // 0, or 1-7: pools copy, dungeon copy, allocation, record size, chain, square, timer
};
// A spell missile leaving the party's square with its timer: 1, or 0 with
// nothing changed.
int tk2_runtime_spell_create_missile(const Tk2SpellCastPlan *plan, const Tk2Champion *champion,
                                     Tk2SpellMissileResult *out);
// An item (databases 5-10) leaving the party's square as a missile on the
// given sub-cell, flying towards `facing` with its move timer: 1 with the
// missile's link; 0 with nothing changed. The item record itself is left
// to the caller (it stays wherever it was held).
int tk2_runtime_launch_item_missile(uint16_t item, int facing, int cell, int energy, int second_energy,
                                    int step_cost, int32_t *out_link);
// For tests: the missile's stage (1-7) whose step is taken as refused once
// it has run, so that every way back is exercised; 0 (always, in the game)
// refuses none.
extern int32_t g_tk2_spell_missile_refused_stage;
// Takes the champions of the mask out of every pending enchantment timer
// (type 72); a timer left without champions goes. The number changed.
int tk2_runtime_remove_enchant_timer_mask(uint8_t mask);

const char *tk2_runtime_spells_source_evidence(void);
