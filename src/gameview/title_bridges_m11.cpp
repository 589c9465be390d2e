/*
 * Answers small yes-or-no questions about a view for several titles and copies a session snapshot
 * into the shared party record. The questions are null-tolerant or fixed at 0, so callers can ask
 * them for a view of another title. The party copy overwrites view->world.party and the two tk2
 * mirror arrays together, so the three describe the same snapshot afterwards.
 */
#include "gameview/title_bridges_m11.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_session_record.h"

int m11_tk2_preselection_input_active(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || !view->tk2.startup_screens_active) return 0;
    const Tk2BootProfile *p = view->tk2.boot_profile;
    return p && !p->committed && p->new_game_world ? 1 : 0;
}

int m11_tk2_intro_blocks_input(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk2_game_prepared(const M11GameView *view) { return m11_tk2_runtime_game_running(view); }

int m11_zorva_engine_ready(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_ZORVA && view->zorva_engine ? 1 : 0;
}

int m11_rqz_atari_title_animation_active(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk2_party_positions_changed(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_sync_tk2_state_from_runtime(M11GameView *view) {
    // The view keeps no copy of title C's party: its readers ask the
    // runtime each time, so syncing is confirming that the game runs.
    M11Tk2RuntimeFacts facts{};
    return m11_tk2_runtime_facts(view, &facts);
}

namespace {

// Copies up to `from_size` characters up to the first zero, printable ASCII
// kept, anything else a space, then pads with spaces to `to_size`.
void blank_padded(char *to, size_t to_size, const char *from, size_t from_size) {
    // No terminator is written: "AB" into a four-character field gives A, B and two spaces.
    size_t i = 0;
    for (; i < to_size && i < from_size && from[i]; ++i)
        to[i] = from[i] >= 32 && from[i] <= 126 ? from[i] : ' ';
    for (; i < to_size; ++i) to[i] = ' ';
}

}  // namespace

int m11_tk2_mirror_session_party(M11GameView *view, const Tk2SessionRecord *snapshot) {
    if (!view || !snapshot) return 0;
    Tk1Party &party = view->world.party;
    // Read before the reset below, which would wipe it.
    const int32_t leader = party.leader;
    party = Tk1Party{};
    std::memset(view->tk2.party_slot_mirror, 0, sizeof view->tk2.party_slot_mirror);
    std::memset(view->tk2.party_champion_word, 0, sizeof view->tk2.party_champion_word);
    const int count = snapshot->champion_count < 4 ? snapshot->champion_count : 4;
    party.champion_count = count;
    // The leader chosen in the view survives a new snapshot while that slot is still filled. With
    // an old leader of 3 and two champions, a snapshot leader of 1 is taken instead.
    party.leader = leader >= 0 && leader < count ? leader : snapshot->leader < count ? snapshot->leader : -1;
    if (count == 0) party.leader = -1;
    party.x = snapshot->party_x;
    party.y = snapshot->party_y;
    party.map = snapshot->current_map;
    party.direction = snapshot->facing & 3;
    for (int i = 0; i < count; ++i) {
        const Tk2Champion &from = snapshot->champions[i];
        Tk1Champion &c = party.champions[i];
        c = Tk1Champion{};
        c.identity = i;
        c.present = 1;
        c.action_index = TK1_CHAMPION_NO_ACTION;
        blank_padded(c.name, sizeof c.name, from.name, sizeof from.name);
        blank_padded(c.title, sizeof c.title, from.title, sizeof from.title);
        // A zero maximum falls back on current health: health 40 with maximum 0 stores 40, 40 and
        // 80.
        const uint16_t max_health = from.max_health ? from.max_health : from.health;
        c.health[0] = from.health;
        c.health[1] = max_health;
        c.health[2] = (uint16_t)(max_health * 2);
        c.stamina[0] = c.stamina[1] = from.stamina;
        c.stamina[2] = (uint16_t)(from.stamina * 2);
        c.mana[0] = c.mana[1] = from.mana;
        c.mana[2] = (uint16_t)(from.mana * 2);
        view->tk2.party_champion_word[i] = from.value24;
        c.cell = (uint8_t)(from.cell & 3);
        c.facing = (uint8_t)(from.direction & 3);
        // The item words go only to the mirror. The ordinary slots read empty, so code that looks
        // for things in c.slots finds none here.
        for (int k = 0; k < TK1_CHAMPION_SLOT_COUNT; ++k) {
            c.slots[k] = TK1_CHAMPION_EMPTY_SLOT;
            view->tk2.party_slot_mirror[i][k] = from.items[k];
        }
    }
    return 1;
}
