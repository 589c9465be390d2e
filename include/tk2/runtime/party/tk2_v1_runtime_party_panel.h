// The party panel of the live game: which champion acts, opening a hand's
// action menu or the spell panel, and rearranging the formation by
// dragging champions between the four cells. A panel position p is the
// absolute cell (p + facing) AND 3.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_engage_command.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

// 1 when the action champion changed to the next living one.
int tk2_v1_runtime_cycle_action_champion(void);
// 1 when the hand's action menu opened: a living champion whose hand has no
// cooldown left and an item (or empty hand) with a command it may use.
int tk2_v1_runtime_activate_action_hand(int champion, int hand);
int tk2_v1_runtime_activate_action_hand_at_position(int position, int hand);
// The living champion standing at party-panel position 0-3 (the cell
// (position + facing) AND 3), as the hands' pictures are placed; -1 none.
int tk2_v1_runtime_champion_at_position(int position);
int tk2_v1_runtime_select_spell_champion(int champion);
int tk2_v1_runtime_enter_spell_mode(int champion, int hand);
int tk2_v1_runtime_get_active_champion_index(void);  // 0-3, -1 none
int tk2_v1_runtime_get_active_hand(void);            // 0-1, -1 none

// What a hand command did. `refused` tells a refusal from a command that
// ran and failed; `dead` an acting champion without health.
struct Tk2HandCommandResult {
    int32_t valid, refused, dead;
    int32_t command;  // the CM field, 0 before it was read
    int32_t engaged;  // the engage port's answer
    int32_t charge_kept;
    int32_t charges_emptied;
    Tk2EngageResult engage;
};
// The acting champion's acting hand carries out its command slot 0-2.
// Variant 1 always uses a charge and needs no repeat field. 1 when the
// command was carried out.
int tk2_v1_runtime_proceed_hand_command(int slot, Tk2HandCommandResult *result);
int tk2_v1_runtime_proceed_hand_command_variant(int slot, int variant, Tk2HandCommandResult *result);
int tk2_v1_runtime_proceed_hand_command_spx_v4(int slot, Tk2HandCommandResult *result);
// The engage port over a record; without one the result is cleared with
// its refused word set.
int tk2_v1_runtime_engage_command(const Tk2EngageInput *input, Tk2EngageResult *result);
// Uses `use` charges of the item in the champion's hand (16 counts as 15,
// 17 and 18 take none); `emptied` tells that none remain, and an emptied
// item whose graphics word (category, index, type 11, entry 0) has bit 11
// leaves the hand. 0 when refused, with the charge word as it was.
int tk2_runtime_consume_hand_command_charge(int champion, int hand, uint16_t item, int category, int index,
                                            int use, int *emptied);
// Adds the action time to the champion's cooldown bytes (the record's
// 32-bit value at byte 42) of slot 0-3, or of slots 0-2 for -1 (hand 0,
// hand 1, spells), quartered while the aura of speed runs; only while the
// aura-of-speed enable word is set.
void tk2_runtime_apply_hand_cooldown(Tk2Champion *champion, int time, int slot);

// Formation. A position with bit 31 set releases a drag there.
inline constexpr uint32_t TK2_FORMATION_RELEASE = 0x80000000u;
struct Tk2FormationCallbacks {
    int (*at_cell)(void *context, int cell);  // the living champion there, -1 none
    void (*begin_drag)(void *context, int position);
    void (*clear_drag)(void *context);
    int (*set_position)(void *context, int champion, int cell);
    int (*set_direction)(void *context, int champion, int direction);
    int (*get_facing)(void *context);
};
// A click on a position: picks the champion there up, or drops the one
// being dragged there (swapping with whoever stands there; the dropped one
// turns to the party's facing). 1 when it acted.
int tk2_v1_change_player_pos(uint32_t position, const Tk2RuntimeFormation *drag, const Tk2FormationCallbacks *cb,
                             void *context);
// The panel's entries: 1 when the runtime took the request.
int tk2_v1_runtime_change_player_pos(int position);
int tk2_v1_runtime_recompute_player_pos(void);
// The first living champion standing on the cell, -1 none.
int tk2_runtime_formation_get_player_at_position(const Tk2Runtime *rt, int cell);

// Whose inventory (or, on the Macintosh, character sheet) is open: the
// ordinal the running edition reads, 0 none.
int tk2_v1_runtime_click_inventory_eye(void);               // the leader's: 1 when chosen
int tk2_v1_runtime_get_inventory_eye_champion_index(void);  // 0-3, -1 none
int tk2_v1_runtime_select_mac_charsheet_champion(int champion);  // -1 closes; 1 accepted

// Champion queries: 1 when filled.
int tk2_v1_runtime_get_source_hero_timer_state(int champion, int16_t *timer_word, uint16_t *flags,
                                               uint16_t *health);
int tk2_v1_runtime_get_source_aura_of_speed(uint8_t *out);  // while its enable word is set
int tk2_v1_runtime_get_source_47_count(uint8_t *out);       // the FM Towns edition's counted timers

// The creatures' steps: the mover notes each one; readers keep a cursor
// (the last sequence they read, 0 at first) and learn how many steps fell
// out of the ring before they read them.
void tk2_runtime_note_creature_movement(Tk2Runtime *rt, const Tk2CreatureMovementReceipt *step);
int tk2_v1_runtime_last_creature_movement_receipt(Tk2CreatureMovementReceipt *out);  // 1 when one was made
// Copies up to `capacity` steps after *cursor in order and moves the cursor
// to the last one copied; the number copied (0 for a null cursor, or a null
// array with room asked for).
int tk2_v1_runtime_creature_movement_receipts_since(uint64_t *cursor, Tk2CreatureMovementReceipt *records,
                                                    int capacity, uint64_t *missed);

// The action key before a creature: the acting champion strikes the
// creature on the square ahead with its acting hand's first command (an
// empty hand with the champion's own), or, before anyone has acted, the
// leader with the first of its hands that can act, which then acts. 1 when
// a blow was made (struck or missed; the combat notes tell which), 0 with
// no creature ahead or no game, -1 when no living champion's hand can act
// yet (its cooldown runs).
int tk2_v1_runtime_strike_ahead(void);

// The fight's notes (Tk2CombatNote): the blows and deaths note themselves;
// readers keep a cursor as for the steps. Notes that fell out of the ring
// before they were read are passed over.
void tk2_runtime_note_combat(Tk2Runtime *rt, int kind, int champion, int creature_type, int amount);
int tk2_v1_runtime_combat_notes_since(uint64_t *cursor, Tk2CombatNote *notes, int capacity);
