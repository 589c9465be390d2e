/*
 * Turns the emissions of the last world tick into sounds, log lines, status texts, hit timers and
 * live effects. M11_GameView_ProcessTickEmissions takes the records in order and gives each first
 * to sound_step, then to apply_emission. FM Towns sounds gather in a batch that plays after the
 * loop, IIgs sounds gather in a pending table in the view that is flushed at the very end, and
 * other sounds play at once. The public sound functions share these routes with callers that have
 * a sound to play outside the loop.
 */
#include "gameview/tick_emissions_m11.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameview/tk1/action_cycle_m11.h"
#include "shared/audio/audio_players_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/tk1/projectiles_m11.h"
#include "tk1/rules/tk1_action_plans.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/rules/tk1_creature_sounds.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "tk1/rules/tk1_early_plans.h"
#include "shared/formats/tk1_fmtowns_tables.h"
#include "tk1/rules/tk1_skills.h"
#include "tk1/rules/tk1_sound_state.h"
#include "tk1/world/tk1_tick_records.h"

namespace {

constexpr int kCreatureTypes = 27;
// Indexed by creature type, so the order matters: type 10 is MUMMY. The English names are also the
// keys for the translation lookup in m11_creature_name, so a changed spelling no longer finds its
// catalogue entry.
constexpr const char *kCreatureNames[kCreatureTypes] = {
    "GIANT SCORPION", "SWAMP SLIME",  "REVORER",         "WIZARD EYE",   "PAIN RAT",
    "RUSTER",         "SCREAMER",     "ROCKPILE",        "GHOST",        "STONE GOLEM",
    "MUMMY",          "BLACK FLAME",  "SKELETON",        "COUATL",       "VEXIRK",
    "MAGENTA WORM",   "TROLIN",       "GIANT WASP",      "ANIMATED ARMOUR", "MATERIALIZER",
    "WATER ELEMENTAL", "OITU",        "DEMON",           "LORD VORRAG",  "RED DRAGON",
    "LORD ORDER",     "GREY LORD"};

// Anything above this index, kNone included, counts as no stored action.
constexpr int kLastAction = 43;
constexpr int kActionShoot = 32;
constexpr int kActionThrow = 42;
constexpr uint8_t kNone = 255;
constexpr int kAtariSoundNumbers = 22;
constexpr int kIigsSounds = 34;
constexpr int kHudFlashTicks = 5;
constexpr int kTextColour = 15;
constexpr int kActionHandSlot = 20;

// This rests on the order of the enum: each kind up to the dungeon file kind counts as tk1, so a
// new kind placed before it would join them. The view must not be null.
bool tk1_kind(const M11GameView *view) { return view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE; }
bool iigs(const M11GameView *view) { return view->tk1_iigs.source != 0; }

int32_t arg(const Tk1TickEmission &e, int i) { return static_cast<int32_t>(e.args[i]); }

// The recorded volume depends on the route: a packed pair of bytes on the IIgs, -1 where
// sound_step plays without a volume, and otherwise the volume that was asked for.
void note_sound(M11GameView *view, int sound, int volume) {
    view->last_host_sound_index = sound;
    view->last_host_sound_volume = volume;
    ++view->host_sound_plays;
}

// The champion's name as log lines show it; "CHAMPION" for a slot that is
// not a present champion.
void champion_name(const M11GameView *view, int32_t champion, char *out, size_t size) {
    if (champion < 0 || champion > 3 || !view->world.party.champions[champion].present) {
        std::snprintf(out, size, "CHAMPION");
        return;
    }
    // The stored name has a fixed size and may fill it without a closing zero, so it is copied
    // into a buffer one byte longer and ended there before it is formatted.
    char name[TK1_CHAMPION_NAME_SIZE + 1];
    std::memcpy(name, view->world.party.champions[champion].name, TK1_CHAMPION_NAME_SIZE);
    name[TK1_CHAMPION_NAME_SIZE] = '\0';
    m11_format_champion_name(name, out, size);
}

void add_live_effect(M11GameView *view, int32_t kind, int32_t champion, int32_t value1,
                     int32_t value2, int32_t value3, int32_t extra1, int32_t extra2,
                     int32_t lifetime) {
    // The fields are filled by position, so this order must follow the declaration of
    // Tk1V1LiveActionInput. The current tick is stamped on each effect.
    Tk1V1LiveActionInput input{kind,   champion, value1,   value2,          value3,
                               extra1, extra2,   lifetime, view->world.tick};
    tk1_v1_live_action_effect_materialize_pc34(&view->live_action_effects, &input, nullptr);
}

void write_readout(M11GameView *view, const char *heading, const char *detail) {
    std::snprintf(view->readout_heading, sizeof view->readout_heading, "%s", heading);
    std::snprintf(view->readout_detail, sizeof view->readout_detail, "%s", detail);
}

// Works out the volume from the party's square and facing towards the square of the sound. Callers
// drop the sound when this returns 0, and read packed only otherwise.
int iigs_volume(const M11GameView *view, int32_t x, int32_t y, uint16_t *packed) {
    const Tk1Party &party = view->world.party;
    return tk1_v1_iigs_audio_volume(&view->tk1_iigs_sound_table, party.x, party.y,
                                    party.direction, x, y, packed);
}

void iigs_merge(M11GameView *view, int32_t sound, int32_t x, int32_t y) {
    uint16_t packed = 0;
    if (sound < 0 || sound >= kIigsSounds || !iigs_volume(view, x, y, &packed)) return;
    tk1_v1_iigs_audio_pending_merge(&view->tk1_iigs_pending, sound, packed);
}

void iigs_play(M11GameView *view, int32_t sound, uint16_t packed) {
    // The packed volume holds two levels, passed on apart: 0x4020 gives 0x20 from the low byte and
    // 0x40 from the high byte.
    M11_Audio_PlayTk1IigsSound(&view->audio, sound, packed & 0xFF, packed >> 8, 15);
    note_sound(view, sound, packed);
}

// The FM Towns volume of a kind-2 sound: full below its loud distance,
// falling to nothing past its soft distance, silent on another map.
int fmtowns_distance_volume(const M11GameView *view, int sound, const Tk1TickEmission &e) {
    const Tk1SoundRow *row = TK1_Sound_GetDefaultSoundData(sound);
    const Tk1Party &party = view->world.party;
    if (!row || arg(e, 3) != party.map) return 0;
    const int dx = arg(e, 1) - party.x;
    const int dy = arg(e, 2) - party.y;
    // Distance is counted in squares along both axes, not diagonally. A sound at (7,3) with the
    // party at (5,6) is 2 + 3 = 5 away.
    const int distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
    return m11_fmtowns_distance_volume(row->loud_distance, row->soft_distance, distance);
}

// Holds, for each Atari sound number, the loudest volume asked for in this tick and the sound that
// asked for it. A volume of 0 marks an unused entry, so the batch must start zeroed.
struct FmtownsBatch {
    uint8_t volume[kAtariSoundNumbers];
    uint8_t sound[kAtariSoundNumbers];
};

void sound_step(M11GameView *view, const Tk1TickEmission &e, FmtownsBatch &batch) {
    Tk1AudioEmissionPlan plan{};
    const int planned = TK1_V1_BuildAudioEmissionPlanPc34(&e, &plan) && plan.kind == 6;
    if (view->fmtowns_edition) {
        if (!planned) return;
        // The emission is counted even when distance makes it silent or a louder one replaces it.
        m11_audio_count_emit(&view->audio, plan.sound_index);
        const int n = M11_Audio_Tk1AtariSoundIndex(plan.sound_index);
        // A damage record carries the champion and the amount, not a square, so no distance can be
        // taken from it and it plays at full volume.
        const int volume = e.kind == TK1_EMIT_CHAMPION_DAMAGED
                               ? 127
                               : fmtowns_distance_volume(view, plan.sound_index, e);
        // Several sounds can share one Atari number, and only the loudest is kept: of volumes 60
        // and 105, the one at 105 plays. On a tie the first stays, and a volume of 0 never enters.
        if (n >= 0 && n < kAtariSoundNumbers && volume > batch.volume[n]) {
            batch.volume[n] = static_cast<uint8_t>(volume);
            batch.sound[n] = static_cast<uint8_t>(plan.sound_index);
        }
        return;
    }
    if (iigs(view)) {
        // The IIgs route reads the sound record itself and does not use the plan. Other kinds of
        // record make no sound here, nor do sounds from a map the party is not on.
        if (e.kind != TK1_EMIT_SOUND || arg(e, 3) != view->world.party.map) return;
        m11_audio_count_emit(&view->audio, arg(e, 0));
        iigs_merge(view, tk1_v1_iigs_audio_sound_index_from_pc34(arg(e, 0)), arg(e, 1),
                   arg(e, 2));
        return;
    }
    if (!planned) return;
    M11_Audio_EmitSourceSoundIndex(&view->audio, plan.sound_index);
    note_sound(view, plan.sound_index, -1);
}

// A throw's or an action's re-enable event arrived: the champion may act
// again, its action's defence ends, and a shot or a throw refills a hand.
void complete_action(M11GameView *view, int32_t champion, int32_t completion) {
    if (champion < 0 || champion > 3 || (completion != 0 && completion != 21)) return;
    // A completion counts only if it is the kind this champion waits for. Once handled, the kind
    // becomes kNone, so a late or repeated event changes nothing.
    if (completion != view->pending_completion_kind[champion]) return;
    Tk1Party &party = view->world.party;
    // The pending action is the one that started the wait. If none was stored, the action in the
    // champion's own record stands in for it.
    int32_t action = view->pending_action_index[champion];
    if (action > kLastAction && champion < party.champion_count)
        action = party.champions[champion].action_index;
    // A throw's completion that finds another action leaves before any state is changed.
    if (completion == 21 && action != kActionThrow) return;

    Tk1V1LiveActionEffects &live = view->live_action_effects;
    for (int32_t i = 0; i < live.count && i < TK1_LIVE_ACTION_EFFECT_SLOTS; ++i) {
        const Tk1V1LiveActionEffect &effect = live.effects[i];
        // Finds the effect that the disable emission added for this champion and action; only the
        // first match is removed.
        if (effect.kind != 4 || effect.champion != champion || effect.value1 != action) continue;
        // The last effect fills the gap, so the order of effects is not kept. With three effects
        // and a match at index 0, the one at index 2 moves to 0, its old slot is cleared and the
        // count drops to 2.
        live.effects[i] = live.effects[live.count - 1];
        live.effects[live.count - 1] = Tk1V1LiveActionEffect{};
        --live.count;
        break;
    }
    view->action_disabled_ticks[champion] = 0;
    if (champion < party.champion_count && action <= kLastAction) {
        Tk1V1ActionDefensePlan plan{};
        if (tk1_v1_action_defense_remove_plan_f0407_pc34(&action, &plan) && plan.ok) {
            party.champions[champion].action_defense += plan.defense;
            party.champions[champion].action_index = static_cast<uint8_t>(plan.action);
        }
    }
    if (action == kActionShoot) m11_refill_ready_hand_after_shoot(view, champion);
    view->refill_after_shoot[champion] = 0;
    view->pending_action_index[champion] = kNone;
    view->pending_completion_kind[champion] = kNone;
    if (completion == 21 && champion < party.champion_count &&
        party.champions[champion].present) {
        Tk1Champion &c = party.champions[champion];
        Tk1V1QuiverRefillPlan plan{};
        // Both slots in the plan are checked against the slot table before either is written. The
        // weapon goes to the target and the source is then set to 0xFFFF, so the same thing does
        // not stay in two slots.
        if (TK1_V1_F0259_PlanQuiverRefillPc34Compat(&c, champion, kActionHandSlot, &plan) &&
            plan.found && plan.source_slot >= 0 && plan.source_slot < TK1_CHAMPION_SLOT_COUNT &&
            plan.target_slot >= 0 && plan.target_slot < TK1_CHAMPION_SLOT_COUNT) {
            c.slots[plan.target_slot] = static_cast<uint16_t>(plan.weapon);
            c.slots[plan.source_slot] = 0xFFFF;
        }
    }
}

void print_dungeon_message(M11GameView *view, int32_t thing) {
    const Tk1DungeonThings *things = view->world.dungeon_things;
    if (!things) return;
    char text[256];
    // The low ten bits of the thing are its index among the text strings: 0x0C05 gives 5. A text
    // that cannot be decoded prints nothing.
    const int n = F0508_DUNGEON_DecodeTextStringThing_Compat(things, thing & 0x3FF, 1, text,
                                                              sizeof text);
    if (n <= 0) return;
    // The text area gets the current tick before the message is printed, so that the line is added
    // under this time and not an earlier one.
    tk1_v1_text_set_game_time(&view->text_area, view->world.tick);
    tk1_v1_text_print_message(&view->text_area, kTextColour, gk_po_gettext_in_domain("tk1", text));
}

const char *explosion_name(int32_t type) {
    switch (type) {
    case 0: return "FIREBALL";
    case 2: return "LIGHTNING";
    case 7: return "POISON CLOUD";
    case 40: return "SMOKE";
    default: return "EXPLOSION";
    }
}

// The four words mean something different for each kind of record, so a, b, c and d must be read
// case by case: a is a champion for damage but a map number for a pit fall.
void apply_emission(M11GameView *view, const Tk1TickEmission &e) {
    const uint32_t tick = view->world.tick;
    const int32_t a = arg(e, 0), b = arg(e, 1), c = arg(e, 2), d = arg(e, 3);
    char name[32];
    char text[160];
    switch (e.kind) {
    case TK1_EMIT_ATTACK_OUTCOME: {
        // The damage is the fourth word; the third is the blow's outcome.
        const int32_t damage = tk1_emission_blow_damage(e);
        Tk1V1MeleeDamageEmissionPlan plan{};
        tk1_v1_melee_damage_emission_plan_f0231_pc34(damage, b, &plan);
        // A blow without damage leaves no effect, no log line and no hit timer.
        if (!plan.damaged) break;
        add_live_effect(view, 1, a, -1, damage, b, 0, 0, 1);
        m11_log_event(view, 9, "T%u: DAMAGE %d DEALT", tick, damage);
        M11_GameView_NotifyCreatureHit(view, damage);
        break;
    }
    case TK1_EMIT_EXPERIENCE: m11_log_event(view, 11, "T%u: EXPERIENCE GAINED", tick); break;
    case TK1_EMIT_CREATURE_KILLED: {
        Tk1V1MeleeKillNotifyPlan plan{};
        if (m11_tk1_kill_notify_plan(view, a < 0 ? 0 : a, &plan))
            m11_apply_kill_notify_plan(view, &plan);
        break;
    }
    case TK1_EMIT_DOOR_STATE:
        add_live_effect(view, 3, -1, -1, 0, -1, 0, 1, 1);
        m11_log_event(view, 11, "T%u: DOOR STATE CHANGED", tick);
        break;
    case TK1_EMIT_PARTY_MOVED:
        m11_log_event(view, 2, "T%u: PARTY MOVED TO %d,%d", tick, view->world.party.x,
                      view->world.party.y);
        break;
    case TK1_EMIT_CHAMPION_DIED:
        champion_name(view, a, name, sizeof name);
        m11_log_event(view, 9, "T%u: %s HAS FALLEN", tick, name);
        break;
    case TK1_EMIT_GAME_WON: {
        // The win is handled once. Without this test a repeated record would move the start tick
        // of the ending and start its music again.
        if (view->endgame.active) break;
        view->endgame.active = 1;
        view->endgame_started_tick = tick;
        m11_log_event(view, 7, "T%u: THE QUEST IS COMPLETE!", tick);
        m11_set_status(view, "ENDGAME", "VICTORY!");
        write_readout(view, "VICTORY", "LORD VORRAG IS DEFEATED. THE GLIMMERAK IS RESTORED.");
        if (view->fmtowns_edition) {
            const int32_t track = static_cast<int32_t>(tk1_v1_fmtowns_cd_track_for_event(3));
            // A track number below 1 means there is no CD track to start.
            if (track >= 1) m11_tk1_dispatch_fmtowns_cdda(view, track);
        }
        m11_rqz_activate_fmtowns_ending(view);
        break;
    }
    case TK1_EMIT_PARTY_DEAD: {
        // Reported once, as with the win, so a party that stays dead does not fill the log or
        // restart the music.
        if (view->party_dead_reported) break;
        view->party_dead_reported = 1;
        m11_log_event(view, 9, "T%u: ALL CHAMPIONS HAVE FALLEN", tick);
        m11_set_status(view, "DEATH", "PARTY WIPED");
        write_readout(view, "GAME OVER",
                      "THE DUNGEON CLAIMS YOUR SOULS. LOAD A SAVE OR RETURN TO MENU.");
        if (view->fmtowns_edition) {
            const int32_t track = static_cast<int32_t>(tk1_v1_fmtowns_cd_track_for_event(2));
            if (track >= 1) m11_tk1_dispatch_fmtowns_cdda(view, track);
        }
        break;
    }
    case TK1_EMIT_SPELL_EFFECT: {
        // Only the low byte of the fourth word is the power: 0x0103 gives 3.
        const int32_t power = d & 0xFF;
        add_live_effect(view, 5, a, -1, power, b, 0, 0, 1);
        const char *what = b == 1 ? "POTION" : b == 2 ? "PROJECTILE" : b == 3 ? "ENCHANTMENT"
                                                                            : "SPELL";
        m11_log_event(view, 4, "T%u: %s EFFECT APPLIED (TYPE %d, POWER %d)", tick, what, c, power);
        break;
    }
    case TK1_EMIT_PIT_FALL:
        // Maps count from 0 and the player's levels from 1, so map 2 is shown as level 3. The
        // teleporter texts below do the same.
        m11_log_event(view, 11, "T%u: FELL INTO PIT! LEVEL %d", tick, a + 1);
        m11_set_status(view, "PIT", "FELL TO NEXT LEVEL");
        std::snprintf(text, sizeof text, "DROPPED TO LEVEL %d, POSITION (%d,%d)", a + 1, b, c);
        write_readout(view, "PIT FALL", text);
        break;
    case TK1_EMIT_TELEPORTED:
        m11_log_event(view, 4, "T%u: TELEPORTED TO MAP %d (%d,%d)", tick, a + 1, b, c);
        m11_set_status(view, "TELEPORT", "PARTY TRANSPORTED");
        std::snprintf(text, sizeof text, "ARRIVED AT LEVEL %d, POSITION (%d,%d)", a + 1, b, c);
        write_readout(view, "TELEPORTER", text);
        break;
    case TK1_EMIT_DISABLE_ACTION:
        // The champion number is checked before it indexes the per-champion arrays, and a wait of
        // less than one tick disables nothing.
        if (a < 0 || a > 3 || b < 1) break;
        if (view->pending_action_index[a] > kLastAction) view->pending_action_index[a] = kNone;
        // complete_action later finds this effect by its champion and by the action stored here as
        // value1, so the index is brought to kNone or a real action first.
        add_live_effect(view, 4, a, view->pending_action_index[a], 0, 0, 0, 0, b);
        // The counter is a byte, so a wait of 300 ticks is held as 255, while the live effect
        // above keeps the full 300.
        view->action_disabled_ticks[a] = static_cast<uint8_t>(b > 255 ? 255 : b);
        // Marks the champion as waiting for completion kind 0; without it complete_action would
        // ignore the event that ends this wait.
        view->pending_completion_kind[a] = 0;
        break;
    case TK1_EMIT_CHAMPION_DAMAGED:
        if (c < 1) break;
        // The hit display needs a real champion slot, while the log line below prints whatever
        // number came, counted from 1.
        if (a >= 0 && a <= 3) M11_GameView_NotifyChampionDamage(view, a, c);
        m11_log_event(view, 9, "T%u: CHAMPION %d DAMAGED %d", tick, a + 1, c);
        break;
    case TK1_EMIT_CLEAR_DAMAGE_INDICATOR:
        if (a < 0 || a > 3) break;
        view->champion_damage_timer[a] = 0;
        view->champion_damage_amount[a] = 0;
        break;
    case TK1_EMIT_DUNGEON_TEXT: print_dungeon_message(view, a); break;
    case TK1_EMIT_COOLDOWN_ENDED: complete_action(view, a, b); break;
    case TK1_EMIT_CREATURE_MOVED:
        // On the FM Towns edition this record starts no movement sound; the sounds of its tick
        // come out of the batch.
        if (!view->fmtowns_edition) m11_audio_emit_creature_movement_sound(view, b, c, d);
        break;
    case TK1_EMIT_EXPLOSION_BURN:
        m11_log_event(view, 9, "T%u: %s BURNS PARTY FOR %d", tick, explosion_name(c), b);
        break;
    case TK1_EMIT_EXPLOSION_SEAR:
        m11_log_event(view, 9, "T%u: %s SEARS %s", tick, explosion_name(c),
                      m11_creature_name(view, b));
        break;
    case TK1_EMIT_LEVEL_GAINED:
        // The first word is the champion and the second the base skill, each 0 to 3; the last two
        // are printed as the old and the new level.
        if (a < 0 || a > 3 || b < 0 || b > 3) break;
        champion_name(view, a, name, sizeof name);
        m11_log_event(view, 7, "T%u: %s LEVELED UP! (%s %d -> %d)", tick, name,
                      tk1_skill_base_name(b), c, d);
        break;
    default: break;  // sounds only, or nothing the host shows
    }
}

}  // namespace

// Full volume below the loud distance, none beyond the soft one, and equal steps between. With
// loud 2 and soft 8 the step is 127 / 8 = 15, so distance 2 gives 105, distance 5 gives 60 and
// distance 8 gives 15. The two tests come first because they leave loud <= distance <= soft, which
// keeps the divisor at 2 or more.
int m11_fmtowns_distance_volume(int loud, int soft, int distance) {
    if (distance > soft) return 0;
    if (distance < loud) return 127;
    // The division comes first, in whole numbers, as the original does.
    return (127 / (soft - loud + 2)) * (soft - distance + 1);
}

int M11_GameView_ProcessTickEmissions(M11GameView *view) {
    if (!view) return 0;
    FmtownsBatch batch{};
    const Tk1TickResult &result = view->last_tick_result;
    int32_t count = result.emission_count;
    // The count is held to the size of the emission array, so a bad count cannot read outside it.
    if (count < 0) count = 0;
    if (count > kTk1TickMaxEmissions) count = kTk1TickMaxEmissions;
    for (int32_t i = 0; i < count; ++i) {
        // The record is copied because the handlers below change the view that owns the list.
        const Tk1TickEmission e = result.emissions[i];
        sound_step(view, e, batch);
        apply_emission(view, e);
    }
    if (view->fmtowns_edition) {
        // Each Atari sound number plays at most once a tick, in the order of the numbers and not
        // of the records.
        for (int n = 0; n < kAtariSoundNumbers; ++n) {
            if (!batch.volume[n]) continue;
            m11_audio_emit_source_sound_with_volume(
                view, batch.sound[n], batch.volume[n],
                M11_Audio_FallbackMarkerForSoundIndex(batch.sound[n]));
        }
    }
    m11_advance_projectiles_v1(view, 0);
    const int exploded = m11_advance_explosions_v1(view);
    // The flush comes last so that IIgs sounds merged at any point before it, in the loop or while
    // projectiles and explosions advance, go out together. On this edition the result is that of
    // the flush and not that of the explosions.
    if (iigs(view))
        return tk1_v1_iigs_audio_pending_flush(&view->tk1_iigs_pending, m11_iigs_play_pending,
                                               view);
    return exploded;
}

void m11_format_presented_text(const M11GameView *view, char *buffer, size_t size,
                               const char *format, ...) {
    if (!buffer || size == 0) return;
    if (!format) {
        // A missing format still leaves a valid empty string, so the caller may print the buffer.
        // The same holds when formatting fails below.
        buffer[0] = '\0';
        return;
    }
    // Without a view there is no game to choose a catalogue by, so the general one is used.
    const char *domain = view ? m11_text_domain_for_kind(view->kind) : "glimmerak";
    const char *translated = m11_translated_format_in_domain(domain, format);
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The translation converts the same arguments as the checked format.
    const int n = std::vsnprintf(buffer, size, translated, args);
#pragma GCC diagnostic pop
    va_end(args);
    if (n < 0) buffer[0] = '\0';
}

int m11_audio_default_volume(const M11GameView *view) {
    if (!view) return 3;
    // Title B's runtime would name its FM Towns editions (9, 10) too; it is
    // not built, so only the edition flag counts.
    return view->fmtowns_edition ? 127 : 3;
}

int m11_audio_emit_source_sound(M11GameView *view, int sound_index, int marker) {
    return m11_audio_emit_source_sound_with_volume(view, sound_index,
                                                   m11_audio_default_volume(view), marker);
}

// Picks the sound source from the edition and the loaded data. The result is 0 on every path, so
// callers cannot learn from it whether a sound was played.
int m11_audio_emit_source_sound_with_volume(M11GameView *view, int sound_index, int volume,
                                            int marker) {
    if (!view) return 0;
    if (iigs(view)) {
        // The IIgs uses its own sound numbers and works its volume out as if the sound were on the
        // party's square; the volume and marker passed in are not used.
        const int sound = tk1_v1_iigs_audio_sound_index_from_pc34(sound_index);
        uint16_t packed = 0;
        if (sound >= 0 && sound < kIigsSounds &&
            iigs_volume(view, view->world.party.x, view->world.party.y, &packed))
            iigs_play(view, sound, packed);
        return 0;
    }
    M11AudioState *audio = &view->audio;
    const M11AssetLoader &loader = view->asset_loader;
    if (tk1_kind(view)) {
        // The view's own FM Towns data goes before the loader's. The size below is chosen by the
        // same test, so that pointer and length belong to the same block.
        const uint8_t *fmtowns = view->fmtowns_graphics ? view->fmtowns_graphics
                                                        : loader.fmtowns_bytes;
        const int64_t fmtowns_size = view->fmtowns_graphics ? view->fmtowns_graphics_size
                                                            : loader.fmtowns_size;
        // The order of these tests decides which data wins: resident Atari ST sounds first, then
        // FM Towns, then Amiga, and the plain sound index when none of them is there. Only the
        // first two are given the volume.
        if (view->asset_loader_bound && loader.tk1_atari_st && loader.tk1_atari_st_bytes) {
            M11_Audio_EmitTk1AtariSoundResident(audio, loader.tk1_atari_st_bytes,
                                                static_cast<size_t>(loader.tk1_atari_st_size),
                                                sound_index, volume);
        } else if (view->fmtowns_edition && fmtowns && fmtowns_size > 0) {
            M11_Audio_EmitTk1FmtownsSound(audio, fmtowns, static_cast<size_t>(fmtowns_size),
                                          sound_index, volume);
        } else if (view->asset_loader_bound && loader.legacy && !loader.fmtowns &&
                   loader.legacy_bytes) {
            M11_Audio_EmitTk1AmigaSound(audio, loader.legacy_bytes,
                                        static_cast<size_t>(loader.legacy_size), sound_index);
        } else {
            M11_Audio_EmitSourceSoundIndex(audio, sound_index);
        }
        // The volume asked for is recorded even where the chosen route did not take one.
        note_sound(view, sound_index, volume);
        return 0;
    }
    if (view->kind == M11_GAME_KIND_RQZ) return 0;  // title B plays through its runtime
    // Kinds that are neither tk1 nor RQZ play by index with the marker, and only on this route is
    // the marker used.
    M11_Audio_EmitSoundIndex(audio, sound_index, marker);
    note_sound(view, sound_index, volume);
    return 0;
}

void m11_audio_emit_creature_movement_sound(M11GameView *view, int32_t creature_type, int32_t x,
                                            int32_t y) {
    if (!view) return;
    const int sound = TK1_CreatureSound_MovementIndexForType(creature_type, static_cast<int>(view->world.party_resting));
    // A negative index means that this creature makes no movement sound in the party's present
    // state; whether the party rests is part of the lookup.
    if (sound < 0) return;
    if (iigs(view)) {
        // The creature's square matters only here, where it sets the volume. Other editions play
        // the sound at their default volume wherever the creature stands.
        iigs_merge(view, tk1_v1_iigs_audio_sound_index_from_pc34(sound), x, y);
        return;
    }
    m11_audio_emit_source_sound_with_volume(view, sound, m11_audio_default_volume(view),
                                            M11_Audio_FallbackMarkerForSoundIndex(sound));
}

void m11_audio_emit_creature_attack_sound_ex(M11GameView *view, int32_t creature_type, int32_t x,
                                             int32_t y, int use_default) {
    if (!view) return;
    if (iigs(view)) {
        if (creature_type < 0 || creature_type >= kCreatureTypes) return;
        const int set = view->tk1_iigs_creature_sound_sets[creature_type];
        // Sound sets count from 1 to 11 while the table starts at 0, so set 1 reads entry 0. A
        // value outside that range means no attack sound.
        if (set < 1 || set > 11) return;
        iigs_merge(view, view->tk1_iigs_creature_attack_sounds[set - 1], x, y);
        return;
    }
    // The use_default choice reaches only this lookup; the IIgs table above does not depend on it.
    const int sound = TK1_CreatureSound_AttackIndexForType(creature_type, use_default);
    if (sound < 0) return;
    m11_audio_emit_source_sound_with_volume(view, sound, m11_audio_default_volume(view),
                                            M11_Audio_FallbackMarkerForSoundIndex(sound));
}

void m11_iigs_request_sound(M11GameView *view, int32_t sound, int32_t x, int32_t y, int batch) {
    if (!view || !iigs(view) || sound < 0 || sound >= kIigsSounds) return;
    uint16_t packed = 0;
    if (!iigs_volume(view, x, y, &packed)) return;
    // With batch set the sound waits in the pending table for the flush at the end of
    // M11_GameView_ProcessTickEmissions; otherwise it plays now.
    if (batch)
        tk1_v1_iigs_audio_pending_merge(&view->tk1_iigs_pending, sound, packed);
    else
        iigs_play(view, sound, packed);
}

// Callback for the pending flush. The context is the view handed to that flush, so it must be an
// M11GameView and nothing else.
void m11_iigs_play_pending(int sound, uint16_t packed_volume, void *context) {
    M11GameView *view = static_cast<M11GameView *>(context);
    if (view) iigs_play(view, sound, packed_volume);
}

const char *m11_creature_name(const M11GameView *view, int32_t creature_type) {
    // Only tk1 kinds with a type from 0 to 26 get a translated name. Everything else, a null view
    // included, takes the general lookup, and a null or empty answer there becomes "UNKNOWN".
    if (view && tk1_kind(view) && creature_type >= 0 && creature_type < kCreatureTypes)
        return gk_po_gettext_in_domain("tk1", kCreatureNames[creature_type]);
    const char *name = tk1_creature_type_name(creature_type);
    return name && name[0] ? name : "UNKNOWN";
}

int m11_tk1_kill_notify_plan(const M11GameView *view, int32_t creature_type,
                             Tk1V1MeleeKillNotifyPlan *plan) {
    // The plan is cleared before the view is checked, so after a failure the caller reads an empty
    // plan and not an old one.
    if (!plan) return 0;
    *plan = Tk1V1MeleeKillNotifyPlan{};
    if (!view) return 0;
    const int32_t leader = view->world.party.leader;
    // The range test must stay in front of the lookup: a party without a valid leader counts as
    // having none present instead of reading outside the four champions.
    const int present = leader >= 0 && leader <= 3 && view->world.party.champions[leader].present;
    return tk1_v1_melee_kill_notify_plan_f0231_pc34(creature_type, leader, present, plan);
}

void m11_apply_kill_notify_plan(M11GameView *view, const Tk1V1MeleeKillNotifyPlan *plan) {
    if (!view || !plan || !plan->ok || !plan->notify) return;
    const int32_t type = plan->creature_type;
    // A type outside the 27 known ones is logged as ENEMY, so the "UNKNOWN" of m11_creature_name
    // does not reach this line for such a type.
    const char *name = type > 26 || type < 0 ? "ENEMY" : m11_creature_name(view, type);
    m11_log_event(view, 7, "T%u: %s DEFEATED", view->world.tick, name);
}

void M11_GameView_NotifyCreatureHit(M11GameView *view, int32_t damage) {
    if (!view) return;
    // A new hit restarts the timer and replaces the amount; hits are not added up. Two hits of 4
    // and 6 in one tick show 6.
    view->creature_hit_timer = kHudFlashTicks;
    view->creature_hit_amount = damage;
}

void M11_GameView_NotifyChampionDamage(M11GameView *view, int32_t champion, int32_t damage) {
    // Champion numbers outside 0 to 3 are dropped here because both arrays below are indexed by
    // them. As with creature hits, the newest damage replaces the amount shown.
    if (!view || champion < 0 || champion > 3) return;
    view->champion_damage_timer[champion] = kHudFlashTicks;
    view->champion_damage_amount[champion] = damage;
}

int m11_rqz_activate_fmtowns_ending(M11GameView *view) {
    (void)view;
    return 0;
}
