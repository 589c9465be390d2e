/*
 * Carries out what the party does in a running RQZ game: shots, throws, climbs, blows, spells, and
 * the keys and clicks that move objects between hand, slots and floor. An acting entry first asks
 * running() for the runtime and champion_of() for the champion, and gives its refusal value when
 * either is missing. It then changes the runtime's party and dungeon records directly, and after a
 * change it normally applies the boot profile's mirror receipt to the view before it writes a log,
 * status or message line. Things are 16-bit values, and a champion's slot above 0xFFFD counts as
 * empty.
 */
#include "gameview/rqz/rqz_actions_m11.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "shared/audio/audio_players_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_messages_m11.h"
#include "shared/audio/rqz_v1_audio_runtime.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/view/rqz_v1_boot_frame.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_dsa_accessors.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "tk1/rules/tk1_action_plans.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_spells.h"

namespace {

constexpr int kActionHand = 1;  // the runtime's slot (0 is the ready hand)

// The result points into the boot profile and is no copy, so writes through it change the live
// game even though the view is const here. It is null for another game kind and outside the
// in-game state.
RqzV1Runtime *running(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ) return nullptr;
    RqzV1BootProfile *profile = view->rqz.boot_profile;
    return profile && profile->state == RQZ_BOOT_STATE_IN_GAME ? &profile->runtime : nullptr;
}

// Accepts a null runtime, so callers can chain it to running() and test one result. The index must
// lie within the four places and below the party's champion count.
RqzV1Champion *champion_of(RqzV1Runtime *rt, int32_t champion) {
    if (!rt || !rt->party_active || champion < 0 || champion > 3 || champion >= rt->party.champion_count)
        return nullptr;
    return &rt->party.champions[champion];
}

// The direction is masked to 0-3; a champion who acts is turned the way the party faces.
void turn_champion(RqzV1Runtime *rt, RqzV1Champion &c) { c.direction = (uint8_t)(rt->party_direction & 3); }

// One charge of the action hand's object, when the charge rule spends one:
// the charge bits of its record's second word (weapon 10-13, armour 9-12,
// junk 14-15).
void spend_action_hand_charge(RqzV1Runtime *rt, RqzV1Champion &c) {
    const uint16_t thing = c.slots[kActionHand];
    if (thing > 0xFFFD || !rt->own_dungeon) return;
    int type = -1, index = -1, size = 0;
    uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, &type, &index, &size);
    // The second word takes bytes 2 and 3, so a record shorter than 4 bytes cannot hold charges.
    if (!record || size < 4) return;
    // width is a mask and not a number of bits: 15 covers four bits, 3 covers two.
    int shift = 0, width = 0;
    if (type == 5) {
        shift = 10;
        width = 15;
    } else if (type == 6) {
        shift = 9;
        width = 15;
    } else if (type == 10) {
        shift = 14;
        width = 3;
    } else {
        return;
    }
    const uint16_t word = gk_le16(record + 2);
    const int charges = (word >> shift) & width;
    const Tk1V1ChargeInput input{type, index, charges};
    Tk1V1ChargePlan plan{};
    // A count of 0 stops here, because (0 - 1) & 15 would otherwise write back 15 charges.
    if (!tk1_v1_action_f0405_charge_plan_pc34(&input, &plan) || !plan.ok || !plan.use_charge || charges == 0) return;
    const uint16_t mask = (uint16_t)(width << shift);
    // Only the charge bits change. A weapon word of 0x0C05 holds 3 charges; with mask 0x3C00 it
    // becomes 0x0005 | 2 << 10, which is 0x0805.
    gk_put_le16(record + 2, (uint16_t)((word & ~mask) | (((charges - 1) & width) << shift)));
}

// The projectile spells: the descriptor and plan of title A's rules over
// the runtime's champion; -1 when the spell does not apply.
int projectile_spell(M11GameView *view, RqzV1Runtime *rt, int32_t champion, int32_t action, int32_t roll_127,
                     int32_t roll_6) {
    // Indexes the party directly, so the caller must have checked the champion with champion_of()
    // first.
    RqzV1Champion &c = rt->party.champions[champion];
    Tk1V1ProjectileSpellDescriptor descriptor{};
    if (!tk1_v1_action_projectile_spell_descriptor_f0407_pc34(action, &descriptor) || !descriptor.ok) return -1;
    const int level = rqz_v1_runtime_get_champion_skill_level(rt, champion, descriptor.skill);
    // A failed skill lookup, which is negative, counts as level 0.
    const Tk1V1ProjectileSpellInput input{action, level < 0 ? 0 : level, c.mana, c.max_mana, roll_127, roll_6};
    Tk1V1ProjectileSpellPlan plan{};
    if (!tk1_v1_action_projectile_spell_plan_f0407_pc34(&input, &plan) || !plan.ok) return -1;
    // The refusals above come before any change, so -1 leaves the champion as he was. From here on
    // the direction, mana and charge are altered whatever slot the launch returns.
    turn_champion(rt, c);
    c.mana = (int16_t)(plan.mana_left < 0 ? 0 : plan.mana_left);
    const int slot = m11_spawn_rqz_champion_projectile(view, champion, action, plan.subtype, plan.launch,
                                                       plan.kinetic_energy, plan.attack, plan.attack_type,
                                                       plan.step_energy, plan.poison_attack);
    if (plan.use_charge) spend_action_hand_charge(rt, c);
    // Slot 0 is a valid projectile, so the test is for a negative slot and not for zero.
    return slot >= 0 ? 1 : 0;
}

// One of the edition's sounds played by the view itself (the game view's
// own sound route leaves title B's to its runtime): 1 when it played.
int play_edition_sound(M11GameView *view, int sound) {
    // Reads the boot profile unchecked; the caller got its runtime from running(), which proves
    // there is one.
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    if (!p->graphics_found || !p->graphics_path[0]) return 0;
    const int32_t v = p->variant;
    M11AudioState *audio = &view->audio;
    int played = 0;
    RqzV1SoundPayload payload{};
    // The variant picks both the loader and the player: 3 and 4 take the Atari route, 5, 6, 11 and
    // 12 the Amiga one, 9 and 10 the FM Towns one. With another variant nothing plays and the
    // result is 0.
    if (v == 3 || v == 4) {
        played = M11_Audio_EmitTk1AtariSound(audio, p->graphics_path, sound, 2);
    } else if (v == 5 || v == 6 || v == 11 || v == 12) {
        // The length is checked against INT32_MAX because the player takes an int. The payload
        // starts zeroed and is handed to the free call whether or not the load succeeded.
        if (rqz_v1_audio_runtime_load_amiga_sound_payload(p->graphics_path, sound, &payload) && payload.bytes &&
            payload.length > 0 && payload.length <= INT32_MAX)
            played = M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(
                audio, reinterpret_cast<const int8_t *>(payload.bytes), (int)payload.length, payload.row.frequency,
                m11_payload_identity(payload.bytes, (size_t)payload.length), 64);
        rqz_v1_audio_runtime_amiga_sound_payload_free(&payload);
    } else if (v == 9 || v == 10) {
        if (rqz_v1_audio_runtime_load_fmtowns_sound_payload(p->graphics_path, sound, &payload) && payload.bytes &&
            payload.length > 0 && payload.length <= INT32_MAX)
            played = M11_Audio_PlayRqzFmtownsRuntimePcm(audio, reinterpret_cast<const int8_t *>(payload.bytes),
                                                        (int)payload.length, 127,
                                                        m11_payload_identity(payload.bytes, (size_t)payload.length));
        rqz_v1_audio_runtime_fmtowns_sound_payload_free(&payload);
    }
    // The last sound index and the play count move only when a player reported success, so a
    // missing sound leaves no trace in them.
    if (played) {
        view->last_host_sound_index = sound;
        ++view->host_sound_plays;
    }
    return played ? 1 : 0;
}

// Returns 1 for a shot and 0 for none. refill_after_shoot follows the result for this champion: 1
// after a shot, 0 when the runtime refused, and a refusal of whatever kind is reported as missing
// ammunition.
int shoot(M11GameView *view, RqzV1Runtime *rt, int32_t champion, const char *name) {
    RqzV1Champion &c = rt->party.champions[champion];
    turn_champion(rt, c);
    int slot = -1;
    if (rqz_v1_runtime_shoot_ready_hand(rt, champion, &slot) != 1) {
        view->refill_after_shoot[champion] = 0;
        m11_log_event(view, 9, "T%u: %s HAS NO AMMUNITION", rt->game_tick, name);
        return 0;
    }
    view->refill_after_shoot[champion] = 1;
    // The ready hand has changed in the runtime, so the view's mirror is brought up to date before
    // the log line and the sound.
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    m11_log_event(view, 11, "T%u: %s SHOOTS", rt->game_tick, name);
    // The runtime asks for no sound of its own for a shot; the view plays
    // the launcher's, as the original's host did.
    play_edition_sound(view, 13);
    return 1;
}

// climb_failed is written only on a refusal, so the caller must clear it beforehand, as
// m11_perform_rqz_non_melee_action does.
int climb_down(M11GameView *view, RqzV1Runtime *rt, const char *name, int32_t *climb_failed) {
    RqzV1InputDispatch dispatch{};
    if (rqz_v1_runtime_perform_climb_down_action(rt, &dispatch) < 1) {
        if (climb_failed) *climb_failed = 1;
        return 0;
    }
    m11_sync_rqz_state_from_boot_profile(view);
    m11_log_event(view, 11, "T%u: %s CLIMBS DOWN", rt->game_tick, name);
    return 1;
}

// The runtime generator's next value below n, as its creatures draw theirs.
int draw_below(RqzV1Runtime *rt, int n) {
    // A linear congruential step that relies on unsigned wrap-around. The low 8 bits are dropped
    // because they repeat soonest in such a generator. From state 256 the next state is
    // 0x40E62D0B, the bits taken are 0xE62D, and for n = 8 the draw is 5. The state advances even
    // when n is 0 or less.
    rt->random_state = rt->random_state * 3141592621u + 11u;
    return n > 0 ? (int)(((rt->random_state >> 8) & 0xFFFF) % (uint32_t)n) : 0;
}

// One entry takes 8 bytes in the FM Towns table. The caster sizes its local table with this too,
// so it also limits how many built-in entries a cast can search.
constexpr int kSpellTableCapacity = RQZ_V1_FMTOWNS_SPELL_TABLE_BYTES / 8;
constexpr int kStatisticWisdom = 2;
constexpr int kPotionType = 8;
constexpr int kEmptyFlask = 20;

// The ready or action hand's empty flask, or 0xFFFF.
uint16_t empty_flask_in_hand(RqzV1Runtime *rt, const RqzV1Champion &c, uint8_t **record) {
    // The action hand is tried before the ready hand, so with a flask in both it is the action
    // hand's that gets filled.
    for (const int slot : {kActionHand, 0}) {
        const uint16_t thing = c.slots[slot];
        int type = -1, size = 0;
        uint8_t *r = thing > 0xFFFD ? nullptr
                                    : rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, &type, nullptr, &size);
        // A potion keeps its kind in bits 8-14 of the second word, above the power byte, and bit
        // 15 is masked away. The record handed back points at the dungeon's own bytes, which lets
        // the caster rewrite the flask in place.
        if (r && type == kPotionType && size >= 4 && ((gk_le16(r + 2) >> 8) & 0x7F) == kEmptyFlask) {
            *record = r;
            return thing;
        }
    }
    return 0xFFFF;
}

// The stored name may fill its field without a terminator, hence the extra zero byte in the copy.
// Trailing blanks are then cut, and the result is shortened to fit the caller's buffer.
void champion_name(const RqzV1Champion &c, char *out, size_t size) {
    char name[sizeof c.name + 1] = {};
    std::memcpy(name, c.name, sizeof c.name);
    for (size_t n = std::strlen(name); n > 0 && name[n - 1] == ' '; --n) name[n - 1] = 0;
    std::snprintf(out, size, "%s", name);
}

}  // namespace

// Returns how many entries were written, at most capacity; a capacity of 0 or less writes none.
// The table read from open FM Towns media goes first, otherwise the built-in one is copied.
int m11_rqz_spell_table(const M11GameView *view, Tk1SpellEntry *entries, int32_t capacity) {
    if (!view || !entries || view->kind != M11_GAME_KIND_RQZ) return 0;
    const RqzV1FmtownsGame &g = view->rqz.fmtowns_media.game;
    if (view->rqz.fmtowns_media.open && g.spell_table_found) {
        int n = 0;
        for (; n < kSpellTableCapacity && n < capacity; ++n) {
            // An 8-byte row is little-endian: a 4-byte code, two single bytes, then a 2-byte word.
            const uint8_t *r = g.spell_table + 8 * n;
            entries[n] = Tk1SpellEntry{gk_le32(r), r[4], r[5], gk_le16(r + 6)};
        }
        return n;
    }
    int n = 0;
    for (; n < TK1_SPELL_TABLE_COUNT && n < capacity; ++n) entries[n] = tk1_spells[n];
    return n;
}

// Answers -1 when there is no champion or the runes spell nothing, 0 when the cast is refused or
// its effect fails, and 1 when the attempt is used up, which includes a failure for want of
// practice. The order matters: refusals known in advance come first, then the draws, the practice
// tests, the effect, and last the experience.
int m11_rqz_cast_spell(M11GameView *view, int32_t champion, const int32_t *runes, int32_t count) {
    RqzV1Runtime *rt = running(view);
    RqzV1Champion *c = champion_of(rt, champion);
    if (!c || !runes || count < 2 || count > 4) return -1;
    Tk1RuneSequence line{};
    line.count = count;
    for (int i = 0; i < count; ++i) line.runes[i] = runes[i];
    uint32_t sequence = 0;
    if (!F0750_MAGIC_EncodeRuneSequence_Compat(&line, &sequence)) return -1;
    Tk1SpellEntry table[kSpellTableCapacity];
    const int entries = m11_rqz_spell_table(view, table, kSpellTableCapacity);
    const Tk1SpellEntry *spell = nullptr;
    for (int i = 0; i < entries && !spell; ++i) {
        // An entry below 0x1000000 leaves the power rune free.
        const uint32_t key = table[i].code >= 0x1000000u ? sequence : (sequence & 0xFFFFFFu);
        if (key == table[i].code) spell = &table[i];
    }
    if (!spell) return -1;
    char name[24];
    champion_name(*c, name, sizeof name);
    if (c->health <= 0) {
        m11_set_status(view, "CAST", "CHAMPION CANNOT ACT");
        return 0;
    }
    const int kind = tk1_spell_entry_kind(spell), type = tk1_spell_entry_type(spell);
    uint8_t *flask_record = nullptr;
    // The flask is looked up here, but its absence is reported only after the practice tests, so a
    // caster without one can still fail for practice first. flask_record stays null when the
    // result is 0xFFFF.
    const uint16_t flask = kind == TK1_SPELL_KIND_POTION ? empty_flask_in_hand(rt, *c, &flask_record) : 0xFFFF;
    // Rune 96 gives power 1, rune 97 gives power 2.
    const int power = runes[0] - 95;
    // A lasting spell takes title A's effect on the party's magic counters;
    // one the runtime keeps no counter for is refused before anything is
    // drawn.
    Tk1SpellEffect lasting{};
    if (kind == TK1_SPELL_KIND_OTHER) {
        // The effect is worked out here into lasting but changes nothing yet; the runtime receives
        // it only once the practice tests are passed.
        Tk1SpellDefinition definition{};
        definition.kind = kind;
        definition.effect = type;
        const Tk1MagicState state = rqz_v1_runtime_party_magic_state(rt);
        if (!F0757_MAGIC_ProduceOtherEffect_Compat(&definition, power, &state, &lasting) || lasting.status != 1 ||
            type == 7) {
            m11_set_status(view, "CAST", "RQZ SPELL EFFECT UNAVAILABLE");
            return 0;
        }
    } else if (kind != TK1_SPELL_KIND_PROJECTILE && kind != TK1_SPELL_KIND_POTION) {
        m11_set_status(view, "CAST", "RQZ SPELL EFFECT UNAVAILABLE");
        return 0;
    }
    // The level without the objects' bonuses, which the runtime cannot
    // judge yet: a caster with something in hand still casts.
    const int level = std::max(rqz_v1_runtime_get_champion_skill_level(rt, champion, spell->skill | 1 << 14), 0);
    // The experience is drawn before the practice test, so a failed cast
    // also advances the generator.
    const int experience = tk1_spell_experience(power, spell->base_level, draw_below(rt, 8));
    // One test is made for each level the caster lacks. Base level 3 at power 2 asks for 5: a
    // caster of level 4 takes one test, and one of level 5 or more takes none.
    const int missing = spell->base_level + power - level;
    const int wisdom = c->statistics[kStatisticWisdom][1];
    // A draw of 0 to pass succeeds. Wisdom 45 gives 60, so 61 draws of 128 succeed; the cap of 115
    // leaves at least 12 in 128 to fail, however wise the caster.
    const int pass = std::min(wisdom + 15, 115);
    for (int i = 0; i < missing; ++i) {
        if (draw_below(rt, 128) <= pass) continue;
        // A failure still teaches something, halved once per missing level: 40 points with two
        // levels missing leave 10.
        rqz_v1_runtime_dsa_add_experience_plus(rt, champion, spell->skill, experience >> missing);
        m11_rqz_apply_boot_profile_mirror_receipt(view);
        m11_apply_tk1_spell_failure_feedback_f0412(view, champion, TK1_SPELL_FAILURE_PRACTICE, spell->skill, name);
        return 1;
    }
    if (kind == TK1_SPELL_KIND_OTHER) {
        // A refusal here returns before the experience below is granted, though the draws have
        // already advanced the generator.
        if (!rqz_v1_runtime_apply_lasting_spell(rt, &lasting)) {
            m11_set_status(view, "CAST", "RQZ SPELL EFFECT UNAVAILABLE");
            return 0;
        }
        m11_log_event(view, 6, "T%u: %s CASTS A SPELL", rt->game_tick, name);
    } else if (kind == TK1_SPELL_KIND_POTION) {
        if (flask == 0xFFFF) {
            // The runes stay for another try with a flask in hand.
            m11_apply_tk1_spell_failure_feedback_f0412(view, champion, TK1_SPELL_FAILURE_FLASK, spell->skill, name);
            return 0;
        }
        // Power 1 gives 40 to 55 and power 6 gives 240 to 255, which still fits the byte it is
        // stored in.
        const int potion_power = draw_below(rt, 16) + 40 * power;
        const uint16_t word = gk_le16(flask_record + 2);
        // Bit 15 is kept and the rest of the word replaced. An empty flask of 0x1400 filled with
        // type 3 at power 50 becomes 0x0332, and no longer counts as empty.
        gk_put_le16(flask_record + 2,
                    (uint16_t)((word & 0x8000u) | ((unsigned)(type & 0x7F) << 8) | (unsigned)(potion_power & 0xFF)));
        m11_log_event(view, 6, "T%u: %s FILLS A FLASK", rt->game_tick, name);
    } else {
        turn_champion(rt, *c);
        // The projectile's subtype is the spell type plus 128. Subtypes 128, 130 and 131 have
        // attack types of their own, others take 0, and only 134 and 135 carry poison.
        const int subtype = 128 + type;
        const int attack_type = subtype == 128 ? 1 : subtype == 130 ? 7 : subtype == 131 ? 5 : 0;
        const int poison = subtype == 134 || subtype == 135 ? 90 : 0;
        // 255 stands where a hand action's number would go, since this launch comes from runes and
        // not from a row of the action menu.
        const int slot = m11_spawn_rqz_champion_projectile(
            view, champion, 255, subtype, 1, tk1_spell_projectileKineticEnergy(power, level, type), 90, attack_type,
            tk1_spell_projectileStepEnergy(c->max_mana), poison);
        if (slot < 0) {
            m11_set_status(view, "CAST", "RQZ SPELL EFFECT UNAVAILABLE");
            return 0;
        }
        m11_log_event(view, 6, "T%u: %s CASTS A SPELL", rt->game_tick, name);
    }
    // Reached only by a cast that took effect, for all three kinds alike; this is the whole
    // amount, where a practice failure gave a reduced one.
    rqz_v1_runtime_dsa_add_experience_plus(rt, champion, spell->skill, experience);
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    m11_set_status(view, "CAST", "SPELL CAST");
    return 1;
}

// 0 means there is no set to offer: no such champion, a dead one, or an object whose record cannot
// be read. An empty hand is not that case and has a set of its own.
int m11_rqz_action_hand_action_set(const M11GameView *view, int32_t champion) {
    RqzV1Runtime *rt = running(view);
    const RqzV1Champion *c = champion_of(rt, champion);
    if (!c || c->health <= 0) return 0;
    const uint16_t thing = c->slots[kActionHand];
    if (thing > 0xFFFD) return M11_ACTION_SET_EMPTY_HAND;
    int type = -1, size = 0;
    const uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, &type, nullptr, &size);
    if (!record || size < 4) return 0;
    // The object's type: the low 7 bits of its second word, a potion's the
    // 7 above its power byte.
    const uint16_t word = gk_le16(record + 2);
    // A potion word of 0x1432 gives 0x14, so kind 20, and leaves the power 0x32 out; a weapon word
    // of 0x0C05 gives 5 and leaves the charges out.
    return m11_action_set_index_for_object(type, type == 8 ? (word >> 8) & 0x7F : word & 0x7F);
}

// The champion turns to the party's direction before the hand is looked at, so he turns even when
// he has nothing to throw.
int m11_perform_rqz_throw_action(M11GameView *view, int32_t champion, const char *name) {
    RqzV1Runtime *rt = running(view);
    RqzV1Champion *c = champion_of(rt, champion);
    if (!c) return 0;
    const char *who = name ? name : "";
    turn_champion(rt, *c);
    if (c->slots[kActionHand] > 0xFFFD) {
        m11_log_event(view, 9, "T%u: %s HAS NOTHING TO THROW", rt->game_tick, who);
        return 0;
    }
    uint16_t thrown = 0xFFFF;
    if (rqz_v1_runtime_throw_action_hand(rt, champion, &thrown) != 1) return 0;
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    m11_log_event(view, 11, "T%u: %s THROWS", rt->game_tick, who);
    return 1;
}

// Returns the runtime's projectile slot, where 0 is valid, or a negative value on failure. It
// serves both the hand's projectile actions and the rune spells.
int m11_spawn_rqz_champion_projectile(M11GameView *view, int32_t champion, int32_t action, int32_t subtype,
                                      int32_t category, int32_t energy, int32_t attack, int32_t attack_type,
                                      int32_t step_energy, int32_t poison) {
    RqzV1Runtime *rt = running(view);
    if (!champion_of(rt, champion)) return -1;
    RqzV1ChampionProjectile p{};
    p.action = action;
    p.explosion_type = subtype;
    p.kind = category;
    p.kinetic_energy = energy;
    p.attack = attack;
    // A step value below 1 is raised to 1.
    p.step_value = step_energy < 1 ? 1 : step_energy;
    // The two further fields run against the order of the parameters: poison goes into the first
    // and the attack type into the second.
    p.further_a = poison;
    p.further_b = attack_type;
    // 0xFFFF marks that no object flies here, unlike a thrown or shot one.
    p.thing = 0xFFFF;
    const int slot = rqz_v1_runtime_spawn_champion_projectile(rt, champion, &p);
    if (view->debug)
        std::fprintf(stderr,
                     "glimmerak: game-action game=rqz tick=%u type=projectile-launch champion=%d action=%u slot=%d "
                     "subtype=%d category=%d attack=%d attack-type=%d poison=%d\n",
                     rt->game_tick, champion, (unsigned)action, slot, subtype, category, attack, attack_type, poison);
    return slot;
}

int m11_perform_rqz_non_melee_action(M11GameView *view, int32_t champion, int32_t action, const char *name,
                                     int32_t *climb_failed) {
    // Cleared before the other checks, so a nonzero value afterwards means a climb was tried and
    // refused, and nothing else.
    if (climb_failed) *climb_failed = 0;
    RqzV1Runtime *rt = running(view);
    if (!champion_of(rt, champion)) return 0;
    const char *who = name ? name : "";
    switch (action) {
    case 10: return climb_down(view, rt, who, climb_failed);
    case 32: return shoot(view, rt, champion, who);
    case 42: return m11_perform_rqz_throw_action(view, champion, who);
    case 20:
    case 21:
    case 23:
    case 40: {
        // Both rolls are passed as 0, so no value is drawn from the runtime's generator for these
        // actions.
        const int launched = projectile_spell(view, rt, champion, action, 0, 0);
        if (launched < 0) return 0;
        // Applied even when no projectile slot was found, since mana and perhaps a charge are
        // already spent by then.
        m11_rqz_apply_boot_profile_mirror_receipt(view);
        const char *what = action == 20 ? "CASTS FIREBALL" : action == 21 ? "CASTS DISPELL"
                           : action == 23 ? "CASTS LIGHTNING" : "SPITS FIRE";
        m11_log_event(view, action == 23 ? 4 : action == 21 ? 14 : 9, "T%u: %s %s", rt->game_tick, who, what);
        return launched;
    }
    default: return 0;
    }
}

// Returns the struck creature's index plus 1, so that creature 0 can be told from the 0 that means
// a miss or a refusal.
int m11_perform_rqz_melee_action(M11GameView *view, int32_t champion, int32_t action) {
    RqzV1Runtime *rt = running(view);
    RqzV1Champion *c = champion_of(rt, champion);
    if (!c) return 0;
    turn_champion(rt, *c);
    RqzV1MeleeResult blow{};
    if (rqz_v1_runtime_perform_melee_action(rt, champion, action, &blow) != 1) return 0;
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    // The HUD shows the damage of a landed blow and a plain message
    // otherwise, as title A's blows do.
    const Tk1V1LiveActionInput effect{blow.hit ? 1 : 2, champion, action, blow.damage, blow.hit ? blow.creature : -1,
                                      0, 0, 1, view->world.tick};
    tk1_v1_live_action_effect_materialize_pc34(&view->live_action_effects, &effect, nullptr);
    // A miss ends here: the turn and the HUD effect remain, but there is no hit notice, log line
    // or message.
    if (!blow.hit) return 0;
    M11_GameView_NotifyCreatureHit(view, blow.damage);
    // Held as long as a blow on a champion's box: title A's five ticks
    // would be a quarter of a second of this title's.
    view->creature_hit_timer = M11_RQZ_BLOW_HOLD_TICKS;
    char name[sizeof c->name + 1] = {};
    std::memcpy(name, c->name, sizeof c->name);
    // The record pads the name with blanks.
    for (size_t n = std::strlen(name); n > 0 && name[n - 1] == ' '; --n) name[n - 1] = 0;
    m11_log_event(view, 4, "T%u: %s HITS FOR %d", rt->game_tick, name, blow.damage);
    // The blow and the kill on the message line, where the player reads them.
    char line[64];
    // The translated text itself serves as the format, so a translation must keep %s before %d. A
    // line longer than 63 characters is cut.
    std::snprintf(line, sizeof line, m11_translated_format_in_domain("rqz", "%s HITS FOR %d"), name, blow.damage);
    m11_rqz_print_message(view, line);
    // A blow that leaves exactly 0 health is the kill, and its line follows the one for the
    // damage.
    if (blow.health_after == 0) {
        m11_log_event(view, 7, "T%u: %s SLAYS A CREATURE", rt->game_tick, name);
        std::snprintf(line, sizeof line, m11_translated_format_in_domain("rqz", "%s SLAYS A CREATURE"), name);
        m11_rqz_print_message(view, line);
    }
    return blow.creature + 1;
}

// Strikes with the leader's first contact action. It needs a living leader and a creature group on
// the square in front, otherwise it answers 0 and changes nothing.
int m11_rqz_action_key(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    if (!rt || rt->party_dead) return 0;
    const int32_t leader = rt->party.leader;
    const RqzV1Champion *c = champion_of(rt, leader);
    int32_t x = 0, y = 0;
    if (!c || c->health <= 0 || !rqz_v1_boot_runtime_front_square_pc34(view->rqz.boot_profile, &x, &y) ||
        rqz_v1_runtime_square_has_group(rt->own_dungeon, (int)rt->party_map, x, y) != 1)
        return 0;
    const int32_t set = m11_rqz_action_hand_action_set(view, leader);
    // This also turns away 0, the answer for a hand that has no set, before the value is used as
    // an index.
    if (set < 1 || set >= M11_ACTION_SET_COUNT) return 0;
    for (int32_t row = 0; row < 3; ++row) {
        const uint8_t action = M11_ACTION_SET_ACTIONS[set][row];
        // 255 is skipped before the contact test. The rows are tried from the top, so the first
        // contact action wins even if a lower row holds another.
        if (action == 255 || !tk1_v1_action_is_melee_contact_f0407_pc34(action)) continue;
        // The row's own route: its costs, its wait and its experience.
        if (!M11_GameView_SetActingChampion(view, leader)) return 0;
        M11_GameView_TriggerActionRow(view, row);
        return 1;
    }
    return 0;
}

// Takes one tick off each clock per call. The tests for 0 matter: a byte counter at 0 would wrap
// to 255 and lock its action again.
void m11_rqz_count_down_action_clocks(M11GameView *view) {
    if (!view) return;
    for (uint8_t &ticks : view->action_disabled_ticks)
        if (ticks > 0) --ticks;
    if (view->creature_hit_timer > 0) --view->creature_hit_timer;
}

// Throws what the leader holds when the click falls on the upper part of the dungeon view. The
// checks come first, so a 0 means nothing was thrown or changed.
int m11_rqz_throw_click(M11GameView *view, int32_t x, int32_t y) {
    RqzV1Runtime *rt = running(view);
    if (!rt || rt->party_dead || view->inventory_open || view->rqz.front) return 0;
    const uint16_t hand = rt->party.leader_hand;
    const int32_t leader = rt->party.leader;
    // An empty hand may read 0 as well as 0xFFFF, as the floor's clicks take it.
    if (hand == 0 || hand > 0xFFFD || !champion_of(rt, leader)) return 0;
    int32_t ox = 0, oy = 0;
    rqz_v1_boot_viewport_origin_pc34(view->rqz.boot_profile, &ox, &oy);
    // The click is made relative to the viewport, whose origin depends on the edition. With an
    // origin of (0, 33), a click at (150, 60) becomes (150, 27), which is inside rows 14 to 69.
    const int32_t vx = x - ox, vy = y - oy;
    if (vx < 0 || vx >= 224 || vy < 14 || vy > 69) return 0;
    // Columns 0 to 111 throw left and 112 to 223 throw right.
    const int side = vx > 111 ? 1 : 0;
    int32_t saved = -1;
    uint16_t thrown = 0xFFFF;
    if (rqz_v1_runtime_throw_leader_hand_from_boot_profile_pc34(view->rqz.boot_profile, leader, hand, side, &saved,
                                                                &thrown) != 1)
        return 0;
    // The hand is emptied only after the runtime reported the throw, so a refused throw leaves the
    // object where it was.
    rt->party.leader_hand = 0xFFFF;
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    m11_set_status(view, "THROW", side ? "THROWN RIGHT" : "THROWN LEFT");
    return 1;
}

namespace {

// What the leader's empty hand takes from the party's own square with the
// G key: the last object of its front-left cell, else of its front-right
// one, as a click there would.
bool grab_from_own_square(RqzV1Runtime *rt, uint16_t *thing) {
    for (int cell = 0; cell < 2; ++cell)
        if (rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, cell, thing) == 1) return true;
    return false;
}

// Takes the object from the leader's hand and tries the cells in the same order as picking up:
// front-left, then front-right.
bool put_on_own_square(RqzV1Runtime *rt, uint16_t *thing) {
    for (int cell = 0; cell < 2; ++cell)
        if (rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(rt, cell, thing) == 1) return true;
    return false;
}

// Both 0 and values above 0xFFFD mean an empty hand here, whereas a slot counts as empty only
// above 0xFFFD.
bool hand_holds(const RqzV1Runtime *rt) { return rt->party.leader_hand != 0 && rt->party.leader_hand <= 0xFFFD; }

// A null runtime is allowed: it asks for champion -1 and gets null. The leader must have health
// left and also not be marked dead.
RqzV1Champion *living_leader(RqzV1Runtime *rt) {
    RqzV1Champion *c = champion_of(rt, rt ? rt->party.leader : -1);
    return c && c->health > 0 && !rqz_v1_champion_is_dead(c) ? c : nullptr;
}

}  // namespace

// 1 means the key was dealt with, even if only a status line came of it; 0 means there was no
// living leader to act.
int m11_rqz_pick_up_key(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    if (!rt || rt->party_dead || !living_leader(rt)) return 0;
    if (hand_holds(rt)) {
        m11_set_status(view, "PICKUP", "LEADER HAND FULL");
        return 1;
    }
    uint16_t thing = 0xFFFF;
    if (!grab_from_own_square(rt, &thing)) {
        m11_set_status(view, "PICKUP", "NOTHING TO PICK UP");
        return 1;
    }
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    m11_set_status(view, "PICKUP", "ITEM IN HAND");
    return 1;
}

int m11_rqz_drop_key(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    RqzV1Champion *leader = rt && !rt->party_dead ? living_leader(rt) : nullptr;
    if (!leader) return 0;
    uint16_t thing = 0xFFFF;
    if (hand_holds(rt)) {
        if (!put_on_own_square(rt, &thing)) {
            m11_set_status(view, "DROP", "DROP TARGET UNAVAILABLE");
            return 1;
        }
    } else {
        // As title A's key: with an empty hand the leader's carried things
        // go, the backpack's last first, then the pouches; worn armour and
        // the quiver never. Its slots by the places the inventory shows
        // them in.
        static constexpr int kDropOrder[] = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 6, 5};
        // The outer loop follows the display order and the inner one finds the runtime slot shown
        // at that place. With place 20 empty and place 19 filled, the object at 19 goes.
        int slot = -1;
        for (int shown : kDropOrder) {
            for (int s = 0; s < RQZ_CHAMPION_SLOTS && slot < 0; ++s)
                if (rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(s) == shown && leader->slots[s] <= 0xFFFD)
                    slot = s;
            if (slot >= 0) break;
        }
        if (slot < 0) {
            m11_set_status(view, "DROP", "NOTHING TO DROP");
            return 1;
        }
        // The floor drop works from the leader's hand, so a carried object has to pass through it.
        rt->party.leader_hand = leader->slots[slot];
        leader->slots[slot] = 0xFFFF;
        if (!put_on_own_square(rt, &thing)) {
            // No cell took the object: it returns to its slot and the hand is emptied again, so
            // that nothing is lost or held twice.
            leader->slots[slot] = rt->party.leader_hand;
            rt->party.leader_hand = 0xFFFF;
            m11_set_status(view, "DROP", "DROP TARGET UNAVAILABLE");
            return 1;
        }
    }
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    m11_set_status(view, "DROP", "ITEM DROPPED");
    return 1;
}

int m11_rqz_use_key(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    RqzV1Champion *leader = rt && !rt->party_dead ? living_leader(rt) : nullptr;
    if (!leader) return 0;
    const int32_t who = rt->party.leader;
    // As title A's key: the leader's action hand, else the ready hand, else
    // what the hand holds (so G then U eats or drinks what was picked up).
    // The runtime eats and drinks from the hand: a hand's object is put
    // there for it and back when nothing was consumed.
    if (!hand_holds(rt)) {
        // For each hand in turn the object is moved to the leader's hand, tried at the mouth, and
        // put back if it was not consumed. The slot is cleared during the try so the object is not
        // in two places at once.
        for (const int slot : {kActionHand, 0}) {
            if (leader->slots[slot] > 0xFFFD) continue;
            rt->party.leader_hand = leader->slots[slot];
            leader->slots[slot] = 0xFFFF;
            if (m11_rqz_mouth_consume(view, who)) {
                // What is left (an empty flask or waterskin) goes back.
                if (hand_holds(rt)) {
                    leader->slots[slot] = rt->party.leader_hand;
                    rt->party.leader_hand = 0xFFFF;
                }
                m11_rqz_apply_boot_profile_mirror_receipt(view);
                return 1;
            }
            // Nothing was consumed, so the move is undone before the other hand is tried.
            leader->slots[slot] = rt->party.leader_hand;
            rt->party.leader_hand = 0xFFFF;
        }
        m11_set_status(view, "USE", "HANDS ARE EMPTY");
        return 1;
    }
    // The outcome is not looked at: with something in the leader's hand the key counts as handled,
    // whether or not it could be eaten or drunk.
    m11_rqz_mouth_consume(view, who);
    return 1;
}
