/*
 * Handles spell casting for several game titles behind one panel: opening it, entering runes,
 * casting, clearing and closing. The view keeps one visible rune line, and the sync functions copy
 * it to and from a line stored per caster and, for title B, the runtime. Opening picks a caster
 * and loads a line, each entered rune extends it, and casting branches by title into a runtime
 * call, a light spell or the shared rules, which advance the world one tick. The same code also
 * prints failure messages, awards magic experience and counts down disabled actions.
 */
#include "gameview/tk1/spell_panel_m11.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "gameview/tk1/action_cycle_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_action_plans.h"
#include "tk1/rules/tk1_action_tables.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_experience_awards.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_message_area.h"
#include "tk1/world/tk1_movement_pipeline.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_skills.h"
#include "tk1/rules/tk1_spells.h"
#include "tk1/world/tk1_tick.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/rqz/rqz_actions_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_spells.h"
#include "zorva/rules/zorva_light.h"

namespace {

// A potion type, compared with the type field of a potion record. It has nothing to do with the
// slot number 20 that the flask search below also uses.
constexpr int kEmptyFlaskType = 20;

// Depends on the order of the kind values: everything up to and including this one counts as title
// A. That decides whether runes are paid for one by one and whether half-entered lines survive
// closing the panel.
bool title_a_kind(const M11GameView *view) { return view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE; }

// Either the kind or the game id is enough, so a view with another kind still counts when its id
// matches.
bool is_rqz(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_RQZ || std::strcmp(view->game_id, "rqz") == 0;
}

// Title B's runtime, which holds the authoritative caster, runes and mana,
// once a party is installed in it.
RqzV1Runtime *rqz_runtime(M11GameView *view) {
    // A null result means there is no runtime to mirror, and callers then work from the view's own
    // line or refuse.
    if (!view || !is_rqz(view) || !view->rqz.boot_profile) return nullptr;
    RqzV1Runtime *rt = &view->rqz.boot_profile->runtime;
    return rt->party_active ? rt : nullptr;
}

// The champion whose runtime line the game view mirrors: the caster, else
// the leader.
int32_t rqz_line_champion(const M11GameView *view) {
    const int32_t caster = view->spell.caster;
    return caster >= 0 && caster <= 3 ? caster : view->world.party.leader;
}

// The shared gate for opening, entering and casting; a null view fails it. Closing and clearing
// use looser tests of their own, so they still work when the party is dead.
bool input_allowed(const M11GameView *view) {
    return view && view->started && !m11_party_is_dead(view) && !view->mirror_candidate_pending;
}

// Stricter than present_champion: the index must also lie below champion_count. It reads the view
// at once, so callers must have ruled out null.
Tk1Champion *party_champion(M11GameView *view, int32_t index) {
    Tk1Party &p = view->world.party;
    if (index < 0 || index >= TK1_PARTY_SIZE || index >= p.champion_count) return nullptr;
    return p.champions[index].present ? &p.champions[index] : nullptr;
}

// Accepts a null view and looks only at the slot's present flag, not at champion_count, so the
// exported helpers below can call it before any other check.
const Tk1Champion *present_champion(const M11GameView *view, int32_t index) {
    if (!view || index < 0 || index >= TK1_PARTY_SIZE) return nullptr;
    const Tk1Champion &c = view->world.party.champions[index];
    return c.present ? &c : nullptr;
}

// The name as spell lines show it: printable bytes, trailing blanks cut,
// "EMPTY" when nothing is left.
void display_name(const Tk1Champion &c, char *out, size_t size) {
    char name[TK1_CHAMPION_NAME_SIZE + 1];
    for (int i = 0; i < TK1_CHAMPION_NAME_SIZE; ++i) {
        const unsigned char ch = (unsigned char)c.name[i];
        // A zero byte becomes a blank as well, so it does not end the name; only the trim from the
        // right does. Blanks between two printable characters are kept.
        name[i] = ch >= 0x20 && ch < 0x7F ? (char)ch : ' ';
    }
    int n = TK1_CHAMPION_NAME_SIZE;
    while (n > 0 && name[n - 1] == ' ') --n;
    name[n] = '\0';
    std::snprintf(out, size, "%s", n > 0 ? name : "EMPTY");
}

// Empties only the line the view shows. The caster's stored line and any runtime line stay as they
// are, which lets callers switch or close without losing half-entered runes.
void clear_line(M11GameView *view) {
    view->spell_next_row = 0;
    view->spell_rune_count = 0;
    for (int32_t &r : view->spell_runes) r = 0;
}

// Clears the rune line and writes the empty line back.
void clear_runes(M11GameView *view) {
    // The order matters: the sync copies whatever the view holds, so the view has to be empty
    // first for the stored line to become empty too.
    clear_line(view);
    m11_tk1_spell_sync_legacy_to_caster(view);
}

// Lowers the flag only. The caster stays selected and the runes stay in place, unlike in
// M11_GameView_CloseSpellPanel.
void close_panel(M11GameView *view) { view->spell_panel_open = 0; }

void write_readout(M11GameView *view, const char *heading, const char *detail) {
    std::snprintf(view->readout_heading, sizeof view->readout_heading, "%s", heading);
    std::snprintf(view->readout_detail, sizeof view->readout_detail, "%s", detail);
}

int32_t power_ordinal(const M11GameView *view) {
    const int32_t first = view->spell_rune_count > 0 ? view->spell_runes[0] : 0;
    // Maps the first rune, 96 to 101, to a power of 1 to 6: rune 98 gives 98 - 95 = 3. An empty
    // line or any other first rune counts as power 1.
    return first >= 96 && first <= 101 ? first - 95 : 1;
}

// Title E's three light spells: a power rune, then FUL (torch); OH, IR, RA
// (light); or DES, IR, SAR (darkness).
int title_e_light_kind(const M11GameView *view) {
    // Rune codes are 96 + 6 * row + symbol, so each row has its own six codes. The torch's 105 is
    // row 1, symbol 3, and the light spell's 118 is row 3, symbol 4. Three runes pass the length
    // test but match no spell and give -1.
    const int32_t n = view->spell_rune_count;
    const int32_t *r = view->spell_runes;
    if (n < 2 || n > 4 || r[0] < 96 || r[0] > 101) return -1;
    if (n == 2 && r[1] == 105) return ZORVA_LIGHT_KIND_TORCH;
    if (n == 4 && r[1] == 104 && r[2] == 111 && r[3] == 118) return ZORVA_LIGHT_KIND_LIGHT;
    if (n == 4 && r[1] == 106 && r[2] == 111 && r[3] == 119) return ZORVA_LIGHT_KIND_DARKNESS;
    return -1;
}

// Title C's runtime keeps the runes and pays their mana; the view's line
// mirrors the runes of the caster (the runtime's leader when there is none).
bool is_tk2(const M11GameView *view) { return view->kind == M11_GAME_KIND_TK2; }

// The fallback is the leader in the title C runtime, not the one in the view's world, because the
// runes live in that runtime.
int32_t tk2_line_champion(const M11GameView *view) {
    const int32_t caster = view->spell.caster;
    return caster >= 0 && caster <= 3 ? caster : g_tk2_runtime.party.leader;
}

int open_title_c(M11GameView *view) {
    const int32_t champion = tk2_line_champion(view);
    uint8_t runes[4] = {};
    int count = 0;
    // The range test comes first so the runtime is never asked about an invalid champion. The view
    // is changed only after all the calls succeed, so a failed open leaves its line, caster and
    // panel flag untouched.
    if (champion < 0 || champion > 3 ||
        !tk2_v1_runtime_enter_spell_mode(champion, tk2_v1_runtime_get_active_hand()) ||
        !tk2_v1_runtime_get_spell_runes(champion, runes, 4, &count))
        return 0;
    clear_line(view);
    for (int i = 0; i < count; ++i) view->spell_runes[i] = runes[i];
    // In this title the number of runes and the next row are the same value, and both are kept in
    // step here and in enter_title_c_rune.
    view->spell_rune_count = view->spell_next_row = count;
    view->spell.caster = champion;
    view->spell_panel_open = 1;
    return 1;
}

int enter_title_c_rune(M11GameView *view, int32_t symbol) {
    const int32_t count = view->spell_rune_count;
    const int32_t champion = tk2_line_champion(view);
    // A count of 4 is refused here, so a full line takes no fifth rune. The champion must also be
    // selected in the runtime before a rune can be added for it.
    if (count < 0 || count > 3 || champion < 0 || champion > 3 || !tk2_v1_runtime_select_spell_champion(champion))
        return 0;
    if (!tk2_v1_runtime_add_spell_rune(champion, symbol)) {
        // The runtime pays each rune as it is entered: one the caster
        // cannot pay for is refused.
        m11_set_status(view, "RUNE", "NOT ENOUGH MANA");
        return 0;
    }
    // The view follows only after the runtime has accepted the rune. The runtime gets the bare
    // symbol, while the view stores the full code: with two runes present, symbol 4 becomes 96 +
    // 12 + 4 = 112.
    view->spell_runes[count] = 96 + 6 * count + symbol;
    view->spell_rune_count = view->spell_next_row = count + 1;
    m11_set_status(view, "RUNE", "RUNE ENTERED");
    return 1;
}

int cast_title_c(M11GameView *view) {
    const int32_t caster = tk2_line_champion(view);
    const int hand = tk2_v1_runtime_get_active_hand();
    // The runtime's active champion is the starting choice. The line's champion replaces it only
    // when it is in the party, alive, a hand is active and the runtime accepts the selection; it
    // also steps in when no champion is active.
    int champion = tk2_v1_runtime_get_active_champion_index();
    if (caster >= 0 && caster < g_tk2_runtime.party.champion_count && caster <= 3 &&
        g_tk2_runtime.party.champions[caster].health >= 1 && hand >= 0 &&
        tk2_v1_runtime_select_spell_champion(caster))
        champion = tk2_v1_runtime_get_active_champion_index();
    if (champion < 0) champion = caster;
    const int32_t count = view->spell_rune_count;
    uint8_t runes[4] = {};
    for (int i = 0; i < 4 && i < count; ++i) runes[i] = (uint8_t)view->spell_runes[i];
    Tk2SpellCastReceipt result{};
    // The view's line is written into the runtime just before the cast, so the runtime casts what
    // the panel shows. Only a failure in this chain returns 0; a spell refused by the rules still
    // returns 1, because the attempt was handled.
    if (count < 1 || count > 4 || champion < 0 || champion > 3 || hand < 0 ||
        !tk2_v1_runtime_set_spell_runes(champion, runes, count) ||
        !tk2_v1_runtime_cast_spell_player(champion, hand, &result)) {
        m11_set_status(view, "CAST", "TK2 CAST OWNER UNAVAILABLE");
        return 0;
    }
    if (result.cast) {
        clear_line(view);
        close_panel(view);
        m11_set_status(view, "CAST", "SPELL CAST");
        return 1;
    }
    // A failure that spent the runes emptied the runtime's line; one that
    // kept them (a potion without an empty flask) leaves the panel as it
    // was. The words are the host's own for these failures.
    const Tk2SpellCastPlan &plan = result.result;
    // The tests run from specific to general: the two failure codes first, then missing mana, and
    // lack of practice for whatever remains.
    const char *why = plan.failure_code == 48   ? "NEED FLASK"
                      : plan.failure_code == 32 ? "MEANINGLESS SPELL"
                      : !plan.enough_mana       ? "NOT ENOUGH MANA"
                                                : "NEEDS MORE PRACTICE";
    uint8_t left[4] = {};
    int left_count = 0;
    if (tk2_v1_runtime_get_spell_runes(champion, left, 4, &left_count) && left_count == 0) {
        clear_line(view);
        close_panel(view);
        m11_set_status(view, "CAST", why);
        char detail[64];
        std::snprintf(detail, sizeof detail, "SOURCE FAILURE CLASS 0X%02X", (unsigned)result.result.failure_code);
        write_readout(view, "TK2 SPELL REJECTED", detail);
    } else {
        m11_set_status(view, "CAST", why);
    }
    return 1;
}

// Every path, including a refused one, ends by clearing the runes, closing the panel and returning
// 1, so a failed attempt has to be entered again from the first rune.
int cast_title_e(M11GameView *view) {
    ZorvaLightRuntime *light = view->zorva_game.light_active ? view->zorva_game.light : nullptr;
    const uint32_t tick = view->zorva_frame;
    if (!light) {
        // The light runtime only runs once the action rules are proven.
        m11_log_event(view, 9, "T%u: ZORVA SPELL ACTION CAPTURE REQUIRED", tick);
        m11_set_status(view, "CAST", "ZORVA SPELL NOT READY");
        write_readout(view, "ZORVA SPELL", "SATURN ACTION DISPATCH CAPTURE REQUIRED");
    } else if (const int kind = title_e_light_kind(view); kind < 0) {
        m11_log_event(view, 9, "T%u: ZORVA SPELL ROUTE NOT READY", tick);
        m11_set_status(view, "CAST", "ZORVA SPELL NOT READY");
        write_readout(view, "ZORVA SPELL", "ONLY LIGHT, TORCH, AND DARKNESS ROUTE THROUGH M11");
    } else {
        const char *name = zorva_v1_light_runtime_kind_name(kind);
        // The power passed here counts from 0, unlike the 1 to 6 of power_ordinal: rune 96 gives 0
        // and rune 101 gives 5. title_e_light_kind has already checked that the first rune lies in
        // that range.
        const int power = zorva_v1_light_runtime_apply_cast(light, kind, view->spell_runes[0] - 96);
        // A result of 0 covers two cases, told apart by the overflow kind: a cast that was
        // rejected there, and any other refusal.
        if (power == 0 && light->overflow_kind == ZORVA_LIGHT_OVERFLOW_CAST_REJECTED) {
            m11_log_event(view, 11, "T%u: ZORVA %s CAST GUARDED", tick, name);
            m11_set_status(view, "CAST", "ZORVA LIGHT GUARDED");
        } else if (power != 0) {
            m11_log_event(view, 7, "T%u: ZORVA %s LIGHTPOWER %d", tick, name, power);
            m11_set_status(view, "CAST", "ZORVA LIGHT COMMITTED");
        } else {
            m11_log_event(view, 9, "T%u: ZORVA %s CAST REJECTED", tick, name);
            m11_set_status(view, "CAST", "ZORVA LIGHT REJECTED");
        }
        char heading[64], detail[128];
        std::snprintf(heading, sizeof heading, "ZORVA %s", name);
        std::snprintf(detail, sizeof detail, "LIGHTPOWER %d, MAGICAL LIGHT %d, %s", power,
                      (int)zorva_v1_light_runtime_magical_light_amount(light),
                      zorva_v1_light_runtime_overflow_kind_name(light->overflow_kind));
        write_readout(view, heading, detail);
    }
    clear_runes(view);
    close_panel(view);
    return 1;
}

int cast_failure(M11GameView *view, int32_t caster, const char *name, int32_t code, int32_t skill) {
    const char *message = code == 1    ? "MEANINGLESS SPELL"
                          : code == 11 ? "NEED MAGIC MAP"
                          : code == 10 ? "NEED FLASK"
                                       : "NEEDS MORE PRACTICE";
    // The shared feedback function does its own printing and decides whether the runes are
    // cleared. The plain message with its unconditional clearing is used only when that function
    // returns 0, which it does before changing anything.
    if (!m11_apply_tk1_spell_failure_feedback_f0412(view, caster, code, skill, name)) {
        m11_log_event(view, 9, "T%u: %s %s", view->world.tick, name, message);
        m11_set_status(view, "CAST", message);
        write_readout(view, "SPELL FAILED", message);
        clear_runes(view);
        close_panel(view);
    }
    return 1;
}

// Serves title A and the titles that have no cast path of their own. The steps run from cheap to
// binding: caster, rune encoding, table lookup, mana, validation, and only then payment and a
// world tick. A return of 0 means no cast was attempted; a spell that fails still returns 1.
int cast_with_rules(M11GameView *view) {
    Tk1World &w = view->world;
    int32_t caster = view->spell.caster;
    if (caster < 0 || caster > 3) caster = w.party.leader;
    if (caster < 0 || caster > 3) {
        m11_set_status(view, "CAST", "NO ACTIVE CHAMPION");
        return 0;
    }
    Tk1Champion &c = w.party.champions[caster];
    if (!c.present || c.health[0] == 0) {
        m11_set_status(view, "CAST", "CHAMPION CANNOT ACT");
        return 0;
    }
    char name[16];
    display_name(c, name, sizeof name);

    Tk1RuneSequence runes{};
    runes.count = view->spell_rune_count;
    for (int i = 0; i < 4; ++i) runes.runes[i] = view->spell_runes[i];
    uint32_t sequence = 0;
    if (!F0750_MAGIC_EncodeRuneSequence_Compat(&runes, &sequence)) {
        m11_log_event(view, 9, "T%u: %s \xE2\x80\x94 INVALID RUNES", w.tick, name);
        m11_set_status(view, "CAST", "INVALID RUNE SEQUENCE");
        clear_runes(view);
        close_panel(view);
        return 0;
    }
    int32_t index = -1;
    Tk1SpellDefinition spell{};
    if (!F0752_MAGIC_LookupSpellInTable_Compat(sequence, &index, &spell)) {
        // No spell was found, so there is no skill to name and -1 is passed, which leaves the
        // skill name empty in the message.
        if (!m11_apply_tk1_spell_failure_feedback_f0412(view, caster, 1, -1, name)) {
            m11_log_event(view, 9, "T%u: %s MEANINGLESS SPELL", w.tick, name);
            clear_runes(view);
            close_panel(view);
        }
        return 1;
    }
    // Title A has already paid for each rune as it was entered, so its cost stays 0 here, both in
    // the deduction and in the messages. The other titles pay the whole sum now.
    const bool paid = title_a_kind(view);
    int32_t cost = 0;
    if (!paid) {
        F0753_MAGIC_ComputeManaCost_Compat(&runes, &cost);
        if (cost > c.mana[0]) {
            m11_log_event(view, 9, "T%u: %s \xE2\x80\x94 NOT ENOUGH MANA (%d/%d)", w.tick, name, c.mana[0],
                          cost);
            m11_set_status(view, "CAST", "OUT OF MANA");
            char detail[64];
            std::snprintf(detail, sizeof detail, "COST %d, HAVE %d", cost, c.mana[0]);
            write_readout(view, "NEED MANA", detail);
            // Only the panel closes; the runes are not cleared here. For the titles that reach
            // this branch, the next opening starts with an empty line anyway.
            close_panel(view);
            return 1;
        }
    }
    const int32_t power = power_ordinal(view);
    int level = M11_GameView_GetSkillLevel(view, caster, spell.skill);
    if (level < 0) level = 0;
    const int flask = m11_find_empty_flask_in_hand_f0411(view, caster);
    const int map_in_hand = m11_action_hand_has_magic_map_f0802(view, caster);
    Tk1SpellCastRequest request{};
    request.caster = caster;
    request.mana = c.mana[0];
    request.word2 = c.mana[1];
    request.level = level;
    request.wisdom = c.stat_current[TK1_ATTR_WISDOM];
    request.party[0] = w.party.direction;
    request.party[1] = w.party.map;
    request.party[2] = w.party.x;
    request.party[3] = w.party.y;
    request.has_empty_flask = flask >= 0 ? 1 : 0;
    request.has_magic_map = map_in_hand;
    // The mask drops the top bit so that the tick stays non-negative in the signed field.
    request.tick = (int32_t)(w.tick & 0x7FFFFFFF);
    request.spell_index = index;
    request.sequence = (int32_t)sequence;
    // The experience is drawn before validation, so a failed cast also
    // advances the generator.
    const int draw = F0732_COMBAT_RngRandom_Compat(&w.random_state, 8);
    const int32_t experience = tk1_spell_experience(power, spell.difficulty, draw);
    int32_t reason = 0;
    const int valid =
        paid ? F0754_MAGIC_ValidatePaidCastRequest_Compat(&request, &spell, power, &w.random_state, &reason)
             : F0754_MAGIC_ValidateCastRequest_Compat(&request, &spell, power, &w.random_state, &reason);
    if (valid != 1) {
        const int32_t missing = spell.difficulty + power - level;
        // A failure for want of skill still teaches a little, halved for each missing level. With
        // difficulty 3, power 4 and level 5, two levels are missing, so an experience of 40
        // becomes 40 >> 2 = 10. Testing for at least 1 also keeps the shift count from being
        // negative.
        if (reason == 0 && missing >= 1) m11_award_magic_xp(view, caster, spell.skill, experience >> missing);
        return cast_failure(view, caster, name, reason, spell.skill);
    }

    // Cannot wrap below zero: the cost is 0 for title A and was compared with the same mana above
    // for the others.
    c.mana[0] = (uint16_t)(c.mana[0] - cost);
    // Packs the cast into one word: experience from bit 16 up, the flask's slot from bit 8, bit 0
    // for a flask to use, bit 1 always set and bit 2 for a magic map. A potion worth 50 experience
    // with the flask in slot 20 gives 0x00321403.
    uint32_t flags = ((uint32_t)experience << 16) | 2u;
    if (spell.kind == TK1_SPELL_KIND_POTION && flask >= 0) flags |= ((uint32_t)flask << 8) | 1u;
    if (spell.kind == TK1_SPELL_KIND_MAGIC_MAP && map_in_hand) flags |= 4u;
    Tk1TickInput input{};
    input.tick = w.tick;
    input.command = 17;
    input.arg1 = (uint8_t)caster;
    input.arg2 = (uint8_t)index;
    input.arg3 = (uint8_t)power;
    input.arg_word = flags;
    view->last_tick_result = Tk1TickResult{};
    TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(&view->pipeline);
    // Runs before the world advances because it measures the ticks left against the world's
    // current tick.
    m11_decrement_action_disabled_ticks(view);
    if (F0884_ORCH_AdvanceOneTick_Compat(&w, &input, &view->last_tick_result) != 0) {
        view->world_hash = view->last_tick_result.world_hash_after;
        ++view->world_hash_count;
    }
    M11_GameView_ProcessTickEmissions(view);
    m11_log_event(view, 6, "T%u: %s CAST SPELL #%d (COST %d MANA)", w.tick, name, index, cost);
    m11_set_status(view, "CAST", "SPELL COMMITTED");
    m11_format_presented_text(view, view->readout_heading, sizeof view->readout_heading, "%s CASTS", name);
    m11_format_presented_text(view, view->readout_detail, sizeof view->readout_detail,
                              "SPELL #%d, COST %d MANA, %d REMAINING", index, cost, c.mana[0]);
    // The runes are cleared only now because the steps above still need them. Kinds ordered below
    // this one keep the panel open for the next spell.
    clear_runes(view);
    if (view->kind >= M11_GAME_KIND_ZORVA) close_panel(view);
    m11_refresh_hash(view);
    return 1;
}

}  // namespace

int m11_spell_rune_count(const M11GameView *view) { return view ? view->spell_rune_count : 0; }

int m11_rqz_spell_sync_runtime_to_legacy(M11GameView *view) {
    RqzV1Runtime *rt = rqz_runtime(view);
    if (!rt) return 0;
    const int32_t champion = rqz_line_champion(view);
    uint8_t runes[4] = {};
    int row = 0;
    // Returns 0 before the view's line is touched, so callers can decide whether to clear it, fall
    // back to the stored line or give up.
    if (champion < 0 || champion > 3 || !rqz_v1_runtime_get_champion_runes(rt, champion, runes, &row) || row > 3)
        return 0;
    clear_line(view);
    // The first zero ends the line and the rune count follows from it. The next row is taken from
    // the runtime instead of being derived from that count.
    for (int i = 0; i < 4 && runes[i]; ++i) {
        view->spell_runes[i] = runes[i];
        view->spell_rune_count = i + 1;
    }
    view->spell_next_row = row;
    return 1;
}

// Writes the visible line to the caster's stored line and, for title B, to the runtime. Without a
// caster the stored lines are left alone, but title B's runtime still receives the line, under the
// leader.
void m11_tk1_spell_sync_legacy_to_caster(M11GameView *view) {
    if (!view) return;
    const int32_t caster = view->spell.caster;
    uint8_t runes[4] = {};
    // Unused places stay 0, which matters because both readers stop at the first zero.
    for (int i = 0; i < view->spell_rune_count && i < 4; ++i) runes[i] = (uint8_t)view->spell_runes[i];
    if (caster >= 0 && caster < TK1_SPELL_CHAMPIONS) {
        Tk1SpellLine &line = view->spell.lines[caster];
        line = Tk1SpellLine{};
        for (int i = 0; i < 4; ++i) line.runes[i] = runes[i];
        // This count is the next row, not the number of runes. After title A's fourth rune it is 0
        // while all four runes are stored; reading back then yields a rune count of 4 and row 0,
        // so the next rune starts a new line.
        line.count = (uint8_t)(view->spell_next_row & 3);
    }
    if (RqzV1Runtime *rt = rqz_runtime(view))
        rqz_v1_runtime_set_champion_runes(rt, rqz_line_champion(view), runes, view->spell_next_row & 3);
}

void m11_tk1_spell_sync_caster_to_legacy(M11GameView *view) {
    if (!view) return;
    // Title B's runtime takes precedence over the stored line. The stored line is used only when
    // the runtime has nothing to give, and with no caster the view's line is left empty.
    if (m11_rqz_spell_sync_runtime_to_legacy(view)) return;
    clear_line(view);
    const int32_t caster = view->spell.caster;
    if (caster < 0 || caster >= TK1_SPELL_CHAMPIONS) return;
    const Tk1SpellLine &line = view->spell.lines[caster];
    for (int i = 0; i < 4 && line.runes[i]; ++i) {
        view->spell_runes[i] = line.runes[i];
        view->spell_rune_count = i + 1;
    }
    view->spell_next_row = line.count & 3;
}

int m11_tk1_spell_select_caster(M11GameView *view, int32_t champion) {
    if (!view) return 0;
    const Tk1Champion *c = party_champion(view, champion);
    // Choosing the current caster again returns 0, just like a missing or dead champion, so a
    // caller that accepts the present caster has to compare first.
    if (!c || c->health[0] == 0 || view->spell.caster == champion) return 0;
    if (is_rqz(view)) {
        // Title B's runtime holds the caster: it must take the new one.
        RqzV1Runtime *rt = rqz_runtime(view);
        if (!rt || rqz_v1_runtime_set_magic_caster(rt, champion) < 0) return 0;
        // With no caster before there is no line of its own to keep.
        if (view->spell.caster >= 0) m11_tk1_spell_sync_legacy_to_caster(view);
        view->spell.caster = champion;
        if (!m11_rqz_spell_sync_runtime_to_legacy(view)) clear_line(view);
        m11_tk1_spell_sync_legacy_to_caster(view);
        return 1;
    }
    // Save, switch, load, in that order. Changing the caster first would store the old champion's
    // runes under the new one.
    m11_tk1_spell_sync_legacy_to_caster(view);
    view->spell.caster = champion;
    m11_tk1_spell_sync_caster_to_legacy(view);
    return 1;
}

int M11_GameView_OpenSpellPanel(M11GameView *view) {
    if (!input_allowed(view)) return 0;
    // Title C opens the panel through its runtime.
    if (is_tk2(view)) return open_title_c(view);
    if (is_rqz(view)) {
        // Title B opens on its runtime's caster (its leader when it has
        // none) with the line that champion left half-entered.
        RqzV1Runtime *rt = rqz_runtime(view);
        if (!rt) return 0;
        const int32_t champion = rt->magic_caster >= 0 ? rt->magic_caster : rt->party.leader;
        uint8_t runes[4] = {};
        int row = 0;
        // The runes are read before the caster is set, so a champion whose line cannot be read
        // leaves the runtime's caster as it was.
        if (champion < 0 || champion > 3 || !rqz_v1_runtime_get_champion_runes(rt, champion, runes, &row) ||
            row > 3 || rqz_v1_runtime_set_magic_caster(rt, champion) < 0)
            return 0;
        view->spell.caster = champion;
        if (!m11_rqz_spell_sync_runtime_to_legacy(view)) return 0;
        m11_tk1_spell_sync_legacy_to_caster(view);
        view->spell_panel_open = 1;
        return 1;
    }
    // Without a caster the leader is tried, and a dead or missing leader keeps the panel shut.
    if (view->spell.caster < 0 && !m11_tk1_spell_select_caster(view, view->world.party.leader)) return 0;
    // Title A's runes are already paid for, so its half-entered line is brought back. The other
    // titles reaching this point pay when casting, so starting empty costs the player nothing.
    if (title_a_kind(view)) {
        m11_tk1_spell_sync_caster_to_legacy(view);
    } else {
        clear_line(view);
        m11_tk1_spell_sync_legacy_to_caster(view);
    }
    view->spell_panel_open = 1;
    m11_log_event(view, 14, "T%u: SPELL PANEL OPENED", view->world.tick);
    return 1;
}

int m11_tk1_show_spell_panel_for_party(M11GameView *view) {
    if (!view || !title_a_kind(view) || view->spell_panel_open || view->mirror_candidate_pending ||
        m11_party_is_dead(view))
        return 0;
    // The title draws the caster's runes whenever a champion stands in the
    // party: after the first joins, and in a game loaded with champions.
    const int32_t caster = view->spell.caster >= 0 ? view->spell.caster : view->world.party.leader;
    if (!party_champion(view, caster) || party_champion(view, caster)->health[0] == 0) return 0;
    // The comparison is needed because selecting the present caster returns 0, which would
    // otherwise read as a failure here.
    if (view->spell.caster != caster && !m11_tk1_spell_select_caster(view, caster)) return 0;
    m11_tk1_spell_sync_caster_to_legacy(view);
    view->spell_panel_open = 1;
    return 1;
}

int M11_GameView_CloseSpellPanel(M11GameView *view) {
    if (!view) return 1;
    if (view->mirror_candidate_pending) return 0;
    if (is_rqz(view)) {
        // The runtime drops its caster first; its lines stay as they are.
        RqzV1Runtime *rt = rqz_runtime(view);
        if (rt && rqz_v1_runtime_set_magic_caster(rt, -1) < 0) return 0;
    }
    view->spell_panel_open = 0;
    // Only the visible line may be emptied at this point: titles A and B keep their stored lines,
    // and clear_runes would wipe them. The last branch stores the empty line on purpose and leaves
    // its caster selected.
    clear_line(view);
    if (title_a_kind(view) || is_rqz(view)) {
        // Each champion's symbol line keeps its half-entered runes.
        view->spell.caster = -1;
    } else {
        m11_tk1_spell_sync_legacy_to_caster(view);
    }
    return 1;
}

int M11_GameView_ClearSpell(M11GameView *view) {
    if (!view || !view->started || view->mirror_candidate_pending) return 0;
    if (is_tk2(view)) {
        const int32_t champion = tk2_line_champion(view);
        // Title C's runtime holds the real line, and the next opening would bring the runes back
        // from there if only the view were cleared. The mana in the view's world is not touched by
        // clearing.
        if (champion >= 0 && champion <= 3) tk2_v1_runtime_clear_spell_runes(champion);
    }
    clear_runes(view);
    if (view->spell_panel_open) m11_log_event(view, 11, "T%u: SPELL CLEARED", view->world.tick);
    return 1;
}

int M11_GameView_EnterRune(M11GameView *view, int32_t rune) {
    if (!input_allowed(view) || !view->spell_panel_open || rune < 0 || rune > 5) return 0;
    if (is_tk2(view)) return enter_title_c_rune(view, rune);
    const int32_t row = view->spell_next_row;
    if (row < 0 || row > 3) return 0;
    if (title_a_kind(view)) {
        Tk1Champion *c = party_champion(view, view->spell.caster);
        if (!c || c->health[0] == 0) return 0;
        // The first rune has no power rune before it, so 255 is passed in its place. The cost of
        // later rows depends on the first rune of the line.
        const int power_rune = row == 0 ? 255 : view->spell_runes[0];
        Tk1SymbolManaCostReceipt cost{};
        if (!tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(row, rune, power_rune, &cost) || !cost.ok) return 0;
        if (c->mana[0] < cost.mana_cost) return 0;
        c->mana[0] = (uint16_t)(c->mana[0] - cost.mana_cost);
        view->spell_runes[row] = 96 + 6 * row + rune;
        // A new line may begin over a full old one, so the later places are zeroed. Otherwise the
        // old second to fourth runes would be stored behind the new first one.
        for (int i = row + 1; i < 4; ++i) view->spell_runes[i] = 0;
        view->spell_rune_count = row + 1;
        // After the fourth rune the next entry starts a new line.
        view->spell_next_row = (row + 1) & 3;
        m11_tk1_spell_sync_legacy_to_caster(view);
        // The symbol's own outcome, not the one of the tick before; the
        // message area never shows it.
        m11_set_status(view, "RUNE", "SYMBOL ENTERED");
        return 1;
    }
    // After the fourth rune the next row stays at 3 for these titles, so the row test above would
    // still pass; the rune count is what refuses a fifth.
    if (view->spell_rune_count > 3) return 0;
    const int32_t code = 96 + 6 * row + rune;
    if (is_rqz(view)) {
        // Title B pays each rune as it is entered, from the game view's
        // champion and the runtime's alike.
        if (!view->rqz.boot_profile) return 0;
        const int32_t champion = rqz_line_champion(view);
        Tk1Champion *c = champion >= 0 && champion <= 3 && champion < view->world.party.champion_count
                             ? &view->world.party.champions[champion]
                             : nullptr;
        if (!c) {
            m11_set_status(view, "RUNE", "RQZ NO MAGIC CASTER");
            return 0;
        }
        const int power_rune = row == 0 ? 255 : view->spell_runes[0];
        Tk1SymbolManaCostReceipt cost{};
        if (!tk1_v1_graphic560_symbol_mana_cost_f0399_pc34(row, rune, power_rune, &cost) || !cost.ok) {
            m11_set_status(view, "RUNE", "RQZ RUNE DATA UNAVAILABLE");
            return 0;
        }
        if (cost.mana_cost > c->mana[0]) {
            m11_set_status(view, "RUNE", "NOT ENOUGH MANA");
            return 0;
        }
        c->mana[0] = (uint16_t)(c->mana[0] - cost.mana_cost);
        // The view's champion has paid already. The runtime is given the resulting mana, not the
        // cost, so the rune is not charged twice.
        if (RqzV1Runtime *rt = rqz_runtime(view)) rqz_v1_runtime_set_champion_mana(rt, champion, c->mana[0]);
    }
    view->spell_runes[view->spell_rune_count++] = code;
    view->spell_next_row = row + 1 > 3 ? 3 : row + 1;
    m11_tk1_spell_sync_legacy_to_caster(view);
    m11_log_event(view, 15, "T%u: RUNE %s (%d)", view->world.tick, tk1_spell_symbolName(code), code);
    char detail[64];
    std::snprintf(detail, sizeof detail, "%s \xE2\x80\x94 %d OF 4 SYMBOLS", tk1_spell_symbolName(code),
                  view->spell_rune_count);
    m11_set_inspect_readout(view, "RUNE ENTERED", detail);
    return 1;
}

int M11_GameView_CastSpell(M11GameView *view) {
    if (!input_allowed(view)) return 0;
    if (is_tk2(view)) return cast_title_c(view);
    // Titles A and B let a single rune through, so that it ends as a meaningless spell instead of
    // being refused outright.
    const int needed = title_a_kind(view) || is_rqz(view) ? 1 : 2;
    if (view->spell_rune_count < needed) {
        m11_log_event(view, 9, "T%u: NEED AT LEAST 2 RUNES", view->world.tick);
        m11_set_status(view, "CAST", "NOT ENOUGH RUNES");
        return 0;
    }
    if (is_rqz(view)) {
        // A single rune names no spell of any edition's table.
        if (view->spell_rune_count > 1) {
            const int cast =
                m11_rqz_cast_spell(view, rqz_line_champion(view), view->spell_runes, view->spell_rune_count);
            // Three outcomes: 0 keeps the line as it is, a positive result clears it as a cast,
            // and a negative one falls through to the meaningless spell below.
            if (cast == 0) return 0;
            if (cast > 0) {
                clear_runes(view);
                return 1;
            }
        }
        clear_runes(view);
        m11_set_status(view, "CAST", "RQZ MEANINGLESS SPELL");
        write_readout(view, "RQZ SPELL FAILED", "SOURCE G0487: MEANINGLESS SPELL");
        return 1;
    }
    if (view->kind == M11_GAME_KIND_ZORVA) return cast_title_e(view);
    return cast_with_rules(view);
}

int m11_apply_tk1_spell_failure_feedback_f0412(M11GameView *view, int32_t caster, int32_t code,
                                               int32_t skill, const char *champion_name) {
    // The early returns of 0 come before any printing or clearing, which is what lets the callers
    // fall back to a plain message of their own.
    if (!view) return 0;
    const Tk1SpellFailureFeedback *feedback = tk1_spell_failureFeedback(code);
    if (!feedback) return 0;
    const Tk1V1SpellFailureMessage message{code, feedback->before, feedback->after, {0, 0, 0, 0}};
    Tk1V1ActionHudPresentation hud{};
    if (!tk1_v1_live_action_spell_failure_hud_presentation_f0412_pc34(&message, caster, &hud)) return 0;
    const char *skill_name = "";
    if (feedback->print_skill && skill >= 0 && skill <= 19)
        skill_name = gk_po_gettext_in_domain("tk1", tk1_skill_base_name(tk1_skill_get_base_index(skill)));
    const char *after = feedback->after ? feedback->after : "";
    // The world core's texts start without the blank that follows the name;
    // the message area prints the parts as they are, so the blank goes in
    // here for both.
    const char *core_before = feedback->before ? feedback->before : "";
    char spaced[80];
    const bool named = champion_name && champion_name[0];
    // The blank is added only when there is a name and the text does not already begin with one,
    // so the two are not run together and no second blank appears.
    std::snprintf(spaced, sizeof spaced, "%s%s", named && core_before[0] != ' ' ? " " : "", core_before);
    const char *before = spaced;
    char plain[80];
    if (named)
        std::snprintf(plain, sizeof plain, "%s%s%s%s", champion_name, before, skill_name, after);
    else
        std::snprintf(plain, sizeof plain, "%s%s%s", before, skill_name, after);
    const char *key = code == 0   ? "{champion} NEEDS MORE PRACTICE WITH THIS {skill} SPELL."
                      : code == 1 ? "{champion} MUMBLES A MEANINGLESS SPELL."
                      : code == 10 ? "{champion} NEEDS AN EMPTY FLASK IN HAND FOR POTION."
                                   : nullptr;
    const char *translated = key ? gk_po_gettext_in_domain("tk1", key) : nullptr;
    char presented[150];
    // The lookup returns the key itself when there is no translation, so equal strings mean
    // untranslated. Codes without a key, such as 11, also take the branch that prints the message
    // in parts.
    if (translated && std::strcmp(translated, key) != 0 &&
        tk1_v1_text_expand_l10n_template(translated, champion_name ? champion_name : "", skill_name,
                                         presented, (int32_t)sizeof presented)) {
        tk1_v1_text_print_localized_message(&view->text_area, view->world.tick, 4, 1, presented);
    } else {
        // Overwrites whatever a failed expansion may have left in the buffer, because the log,
        // status and readout below all show this text.
        std::snprintf(presented, sizeof presented, "%s", plain);
        tk1_v1_text_print_spell_failure_f0410(&view->text_area, view->world.tick, 4, 1,
                                              champion_name ? champion_name : "", before, skill_name,
                                              after);
    }
    m11_log_event(view, 4, "%s", presented);
    m11_log_event(view, 9, "T%u: %s", view->world.tick, presented);
    m11_set_status(view, "CAST", presented);
    write_readout(view, "SPELL FAILED", presented);
    // Some failures keep the runes, and then the panel stays as it was too, so the player can cast
    // the same line again.
    if (feedback->clear_runes) {
        clear_runes(view);
        if (view->kind >= M11_GAME_KIND_ZORVA) close_panel(view);
    }
    return 1;
}

// Returns the slot and not just yes or no, because the cast packs that slot into its flags. Slot
// 20 is tried first and wins when both hold an empty flask; -1 means none was found.
int m11_find_empty_flask_in_hand_f0411(const M11GameView *view, int32_t champion) {
    const Tk1Champion *c = present_champion(view, champion);
    const Tk1DungeonThings *t = view ? view->world.dungeon_things : nullptr;
    if (!c || !t || !t->loaded || !t->potions) return -1;
    for (int slot : {20, 19}) {
        const uint16_t thing = c->slots[slot];
        // The two highest values, 0xFFFE and 0xFFFF, are not treated as things and are skipped
        // before their type is looked at.
        if (thing > 0xFFFD || tk1_thing_type(thing) != TK1_THING_POTION) continue;
        const int index = tk1_thing_index(thing);
        if (index < t->potion_count && t->potions[index].type == kEmptyFlaskType) return slot;
    }
    return -1;
}

int m11_action_hand_has_magic_map_f0802(const M11GameView *view, int32_t champion) {
    const Tk1Champion *c = present_champion(view, champion);
    const Tk1DungeonThings *t = view ? view->world.dungeon_things : nullptr;
    if (!c || !t || !t->loaded || !t->scrolls) return 0;
    // Only slot 20 counts here; unlike the flask, a map in slot 19 is not looked for.
    const uint16_t thing = c->slots[20];
    if (thing > 0xFFFD || tk1_thing_type(thing) != TK1_THING_SCROLL) return 0;
    const int index = tk1_thing_index(thing);
    if (index >= t->scroll_count) return 0;
    char text[32];
    if (F0508_DUNGEON_DecodeTextStringThing_Compat(t, t->scrolls[index].text_string_index, 0x8002, text,
                                                   (int)sizeof text) < 0)
        return 0;
    // The scroll is recognised by its decoded text, which must match exactly; a longer text that
    // merely contains the word does not count.
    return std::strcmp(text, "MAGICMAP") == 0 ? 1 : 0;
}

int m11_award_magic_xp(M11GameView *view, int32_t champion, int32_t skill, int32_t amount) {
    if (!present_champion(view, champion) || skill < 0 || skill > 19) return 0;
    Tk1World &w = view->world;
    // Set before the award below, which receives the whole world.
    w.rules_edition_code = view->tk1_fmtowns_receipt_found ? 3 : 4;
    int32_t difficulty = 0;
    const Tk1DungeonHeader *h = w.dungeon_header;
    // Without a header, or with the party on a map outside its range, the difficulty passed on
    // stays 0.
    if (h && h->maps && w.party.map >= 0 && w.party.map < h->map_count)
        difficulty = tk1_dungeon_map_traits(&h->maps[w.party.map]).difficulty;
    Tk1LifecycleLevelMarker marker{};
    const int result = F0884_WORLD_AwardSkillExperience_Compat(&w, champion, skill, amount, difficulty, &marker);
    if (result == 1 && marker.new_level > 0 && marker.class_index >= 0 && marker.class_index <= 3) {
        Tk1Champion &c = w.party.champions[champion];
        // The base level is stored for every valid marker, but the log line appears only when the
        // level has risen.
        c.base_skill_level[marker.class_index] = (int16_t)marker.new_level;
        if (marker.new_level > marker.old_level) {
            char name[16];
            display_name(c, name, sizeof name);
            const char *label = marker.class_index == 2 ? "PRIEST" : marker.class_index == 3 ? "WIZARD" : "SKILL";
            m11_log_event(view, 7, "T%u: %s LEVELED UP! (%s %d -> %d)", w.tick, name, label,
                          marker.old_level, marker.new_level);
        }
    }
    return result;
}

int m11_decrement_action_disabled_ticks(M11GameView *view) {
    if (!view) return 0;
    Tk1World &w = view->world;
    Tk1V1LiveActionAdvance ended{};
    if (!tk1_v1_live_action_effects_advance_pc34(&view->live_action_effects, w.tick, &ended)) return 0;
    const Tk1Timeline &tl = w.timeline;
    // Bounded by both the event count and the array's capacity, so a count above the capacity
    // cannot lead past the end of the array.
    for (uint32_t i = 0; i < tl.count && i < kTk1TimelineCapacity; ++i) {
        const Tk1TimelineEvent &e = tl.events[i];
        if (e.kind != 22 || e.w5 != 11 || e.w7 != 11 || e.w9 < 0 || e.w9 > 3 || e.fire_tick <= w.tick) continue;
        const uint32_t left = e.fire_tick - w.tick;
        // Events at or before the current tick were skipped, so the subtraction cannot wrap. The
        // field is one byte, so 300 ticks left are shown as 255.
        view->action_disabled_ticks[e.w9] = (uint8_t)(left > 255 ? 255 : left);
    }
    for (int i = 0; i < ended.expired_menu_count && i < TK1_LIVE_ACTION_EFFECT_SLOTS; ++i) {
        const int32_t c = ended.champions[i];
        if (c < 0 || c > 3) continue;
        // A completion still waited for (0) or a throw's (21) ends elsewhere.
        const uint8_t pending = view->pending_completion_kind[c];
        if (pending == 0 || pending == 21) continue;
        // Comes after the timeline pass on purpose: an expired menu resets to 0 whatever that pass
        // has just written for the same champion.
        view->action_disabled_ticks[c] = 0;
        Tk1Champion *champion = party_champion(view, c);
        int32_t action = ended.actions[i];
        if (champion && action >= 0 && action <= 43) {
            Tk1V1ActionDefensePlan plan{};
            if (tk1_v1_action_defense_remove_plan_f0407_pc34(&action, &plan) && plan.ok) {
                champion->action_defense += plan.defense;
                champion->action_index = (uint8_t)plan.action;
            }
        }
        if (view->refill_after_shoot[c]) {
            // The flag is lowered before the refill call, so one shot leads to one refill.
            view->refill_after_shoot[c] = 0;
            m11_refill_ready_hand_after_shoot(view, c);
        }
        view->pending_action_index[c] = 255;
        // 255 marks that nothing is pending. It differs from 0, which the test above reads as a
        // completion still being waited for.
        view->pending_completion_kind[c] = 255;
    }
    return 1;
}
