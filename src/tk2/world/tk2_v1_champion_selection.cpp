/*
 * Turns the champions chosen at mirrors into the world's live party. A choice is appended to the
 * earlier ones and the whole start transaction is built again from the full list. The transaction
 * is then checked against the dungeon and materialised: item bonuses, leader, food and water, and
 * a selection block with its check word. Materialising works on copies and writes the world only
 * after its last check, while selecting saves the world's fields first and puts them back on
 * refusal.
 */
#include "tk2/world/tk2_v1_champion_selection.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/rules/tk2_v1_item_bonus_apply.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace {

// A record of size zero counts as missing, even if the look-up returns an address.
bool record_exists(const Tk2Dungeon &d, uint16_t link) {
    int db = -1, index = -1, size = 0;
    return tk2_v1_dungeon_get_thing_record(&d, link, &db, &index, &size) != nullptr && size > 0;
}

// A slot holds the bare link of what lay on a cell of the mirror's square:
// links are compared without their cell bits.
bool same_thing(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }

// The match is by party index and bare link together, so a thing assigned to champion 0 does not
// justify the same thing in a slot of champion 1.
bool assigned_to(const Tk2NewGamePossessionList &l, int champion, uint16_t link) {
    for (int i = 0; i < l.count; ++i)
        if (l.e[i].champion == champion && same_thing(l.e[i].link, link)) return true;
    return false;
}

// The champion record is packed: its slots are read one by one, never
// through a reference to the array.
bool in_slots(const Tk2Champion &c, uint16_t link) {
    for (int s = 0; s < 30; ++s) {
        const uint16_t slot = c.items[s];
        if (slot != 0xFFFF && same_thing(slot, link)) return true;
    }
    return false;
}

}  // namespace

int tk2_v1_game_load_owner_validate_possessions(const Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->dungeon.image) return 0;
    const Tk2NewGamePossessionList &l = w->transaction.possessions;
    // The list carries two results and two counts, which must agree before any entry is read; the
    // limit on the count keeps the loop inside the array.
    if (!l.ok || !l.ok_again || l.count != l.count_again || l.count > TK2_NEW_GAME_POSSESSIONS ||
        l.error != 0)
        return 0;
    for (int i = 0; i < l.count; ++i) {
        const Tk2NewGamePossession &p = l.e[i];
        // Each entry repeats what its link encodes, and the copies must match: link 0x5405 needs
        // database 5 and bare link 0x1405. The stored next link must also equal the dungeon's
        // present one, so a list made before the chain changed is refused.
        if (p.link < 1 || p.link > 0xFFFD || ((p.link >> 10) & 15) != p.database ||
            p.bare_link != (p.link & 0x3FFF) || !record_exists(w->dungeon, p.link) ||
            tk2_v1_dungeon_get_next_thing(&w->dungeon, p.link) != p.next)
            return 0;
        // Each entry is compared with the earlier ones, which covers every pair once. Full links
        // are compared here, cell bits included.
        for (int j = 0; j < i; ++j)
            if (l.e[j].link == p.link) return 0;
    }
    return 1;
}

// Checks ownership in both directions: whatever fills a slot must be in the possession list for
// that champion, and whatever is listed must lie in that champion's slots. One direction alone
// would miss either an unlisted item or a lost one.
int tk2_v1_game_load_owner_validate_selected_party(const Tk2NewGameWorld *w,
                                                   const Tk2PartyState *party) {
    if (!w || !party || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->dungeon.image) return 0;
    const Tk2NewGameTransaction &t = w->transaction;
    const int count = party->champion_count;
    if (count < 1 || count > 4 || count != t.champion_count) return 0;
    const Tk2NewGamePossessionList &l = t.possessions;
    if (l.count > TK2_NEW_GAME_POSSESSIONS) return 0;
    for (int k = 0; k < count; ++k) {
        const Tk2Champion &c = party->champions[k];
        const Tk2NewGameCensusEntry &e = t.census[k];
        // The party and the census run in parallel: entry k of one describes champion k of the
        // other, tied together by the hero type.
        if (!e.ok || !e.ok_again || c.hero_type != e.check_byte || c.cell > 3) return 0;
        for (int s = 0; s < 30; ++s) {
            const uint16_t slot = c.items[s];
            if (slot != 0xFFFF &&
                (!record_exists(w->dungeon, slot) || !assigned_to(l, k, slot)))
                return 0;
        }
    }
    for (int i = 0; i < l.count; ++i) {
        const Tk2NewGamePossession &p = l.e[i];
        // The champion index is tested first because it is used to index the party in the last
        // condition.
        if (p.champion >= count || !record_exists(w->dungeon, p.link) ||
            !in_slots(party->champions[p.champion], p.link))
            return 0;
    }
    return 1;
}

int tk2_v1_game_load_world_owner_materialize_champion_selection(Tk2NewGameWorld *w) {
    if (!tk2_v1_game_load_world_owner_is_prepared(w) || w->selection_materialised ||
        !w->timers_ready || !w->drop_ready || !w->context_done || w->closed || !w->reset_done ||
        w->reset_spare != 0 || w->reset_spare2 != 0 || w->leader_hand != 0xFFFF)
        return 0;
    // Everything below edits this copy. The world's own party is replaced only at the end, so any
    // return of 0 leaves it as it was.
    auto party = std::make_unique<Tk2PartyState>(w->transaction.party);
    const int previous = w->party_count;
    if (previous > party->champion_count) return 0;
    // Random numbers are drawn from a local seed, which is stored at the end together with the
    // party, so a refused call uses up none of the world's sequence.
    uint32_t seed = w->drop_seed;
    if (!tk2_v1_game_load_owner_validate_possessions(w) ||
        !tk2_v1_game_load_owner_validate_selected_party(w, party.get()))
        return 0;
    Tk2BonusApplyReceipt bonus{};
    if (tk2_v1_new_game_apply_source_item_bonuses(party.get(), &w->dungeon, w->graphics, &bonus) !=
        1)
        return 0;
    const int count = party->champion_count;
    if (count < 1 || count > 4 || party->champions[0].health == 0) return 0;
    const Tk2NewGameCensusEntry *census = w->transaction.census;
    uint32_t h = 0, l = 0;
    for (int k = 0; k < count; ++k) {
        const Tk2Champion &c = party->champions[k];
        const Tk2NewGameCensusEntry &e = census[k];
        if (!e.ok || !e.ok_again || e.source_id == 0 || c.hero_type != e.check_byte || c.cell > 3)
            return 0;
        for (int j = 0; j < k; ++j)
            if (census[j].source_id == e.source_id) return 0;
        // The check word is chained: each step mixes in the previous value, the source id and the
        // one-based position, then the cell is folded in. The same champions in another order
        // therefore go through different steps. A final value of zero is refused below.
        if (k == 0)
            h = gk_fnv1a32_word(gk_fnv1a32_word(0xA7C3D631u, e.source_id), 1u);
        else
            h = gk_fnv1a32_word(gk_fnv1a32_word(gk_fnv1_32_word(l, 0), e.source_id),
                                (uint32_t)(k + 1));
        l = h ^ c.cell;
    }
    if (l == 0) return 0;
    tk2_v1_party_select_champion_leader(party.get(), 0, party->leader, 1);
    if (party->leader != 0) return 0;
    party->facing = w->arrival_facing;
    Tk2UiEventQueue events;
    tk2_v1_eventqueue_init(&events);
    for (int k = 0; k < count; ++k) {
        Tk2Champion &c = party->champions[k];
        // Members who were already in the party keep their present food and water. A newcomer gets
        // 1500 plus a random 0 to 255 for each, food drawn before water, so changing the order
        // would change the values a seed gives.
        if (k < previous) {
            c.food = w->party.champions[k].food;
            c.water = w->party.champions[k].water;
        } else {
            c.food = (int16_t)(1500 + (tk2_v1_drops_rand24(&seed) & 0xFF));
            c.water = (int16_t)(1500 + (tk2_v1_drops_rand24(&seed) & 0xFF));
        }
    }
    Tk2SelectionBlock block{};
    block.valid = 1;
    block.count = (uint8_t)count;
    block.flag = 1;
    block.word = 0xFFFF;
    for (int k = 0; k < count; ++k) {
        // Positions are one-based: the first champion has position 1.
        block.positions[k] = (uint16_t)(k + 1);
        block.source_ids[k] = census[k].source_id;
        block.cells[k] = party->champions[k].cell;
    }
    block.check = l * (GK_FNV32_PRIME * GK_FNV32_PRIME);  // modulo 2^32
    // Nothing can fail from here on, so the world's fields change together.
    w->drop_seed = seed;
    w->party = *party;
    w->party_valid = 1;
    w->party_zero = 0;
    w->party_count = (uint16_t)count;
    w->leader = 0;
    w->events = events;
    w->selection_valid = 1;
    w->selection = block;
    w->selection_materialised = 1;
    return 1;
}

namespace {

// What a choice may change, put back when it is refused.
struct SelectionState {
    Tk2NewGameTransaction transaction;
    Tk2ChampionSelection choices[4];
    uint8_t chosen;
    Tk2PartyState party;
    int32_t party_valid, party_zero;
    uint16_t party_count, leader;
    Tk2UiEventQueue events;
    int32_t selection_valid, materialised;
    Tk2SelectionBlock selection;
    uint32_t drop_seed;
    // This must copy every field that put_back writes, and both must cover whatever selecting and
    // materialising change before they can refuse. A field added to one belongs in the other as
    // well.
    void take(const Tk2NewGameWorld *w) {
        transaction = w->transaction;
        std::memcpy(choices, w->choices, sizeof choices);
        chosen = w->chosen;
        party = w->party;
        party_valid = w->party_valid;
        party_zero = w->party_zero;
        party_count = w->party_count;
        leader = w->leader;
        events = w->events;
        selection_valid = w->selection_valid;
        materialised = w->selection_materialised;
        selection = w->selection;
        drop_seed = w->drop_seed;
    }
    void put_back(Tk2NewGameWorld *w) const {
        w->transaction = transaction;
        std::memcpy(w->choices, choices, sizeof choices);
        w->chosen = chosen;
        w->party = party;
        w->party_valid = party_valid;
        w->party_zero = party_zero;
        w->party_count = party_count;
        w->leader = leader;
        w->events = events;
        w->selection_valid = selection_valid;
        w->selection_materialised = materialised;
        w->selection = selection;
        w->drop_seed = drop_seed;
    }
};

bool build_transaction(const Tk2NewGameWorld *w, const Tk2BootProfile *profile,
                       const Tk2ChampionSelection *choices, int count, Tk2NewGameTransaction *t) {
    // The FM Towns start-up builds the party and its possessions alone and
    // takes the other receipts from the world; the others check the whole
    // start again.
    if (profile->edition == 3) {
        auto party = std::make_unique<Tk2NewGameParty>();
        auto possessions = std::make_unique<Tk2NewGamePossessions>();
        if (!tk2_v1_boot_new_game_party_receipt(profile, choices, count, party.get()) ||
            !tk2_v1_boot_new_game_possession_receipt(profile, party.get(), possessions.get()) ||
            !tk2_v1_boot_new_game_transaction_fill(party.get(), possessions.get(), t))
            return false;
        // These four checks are copied from the world, so here they carry no comparison. The other
        // path below receives its own values and must match the world's.
        t->entrance_check = w->entrance.check;
        t->interaction_check = w->interaction.check;
        t->generator_check = w->generator_census.check;
        t->roster_check = w->roster.check;
        return true;
    }
    return tk2_v1_boot_new_game_transaction_receipt(profile, choices, count, t) == 1 && t->ok &&
           t->ok_again && t->entrance_check == w->entrance.check &&
           t->interaction_check == w->interaction.check &&
           t->generator_check == w->generator_census.check && t->roster_check == w->roster.check;
}

}  // namespace

int tk2_v1_game_load_world_owner_select_champion(Tk2NewGameWorld *w,
                                                 const Tk2ChampionSelection *choice) {
    if (!choice || !tk2_v1_game_load_world_owner_is_prepared(w) || !w->new_game || !w->profile ||
        !w->context_done || w->closed || w->chosen >= 4 || !w->dungeon.image)
        return 0;
    // The profile is copied because its dungeon pointer is redirected to the world's own image for
    // the build; the profile the world points to keeps its own pointer.
    auto profile = std::unique_ptr<Tk2BootProfile>(new (std::nothrow) Tk2BootProfile(*w->profile));
    if (!profile) return 0;
    profile->dungeon = &w->dungeon;
    Tk2ChampionSelection list[4] = {};
    for (int k = 0; k < w->chosen; ++k) {
        // A mirror can be chosen once; a second choice with the same link is refused before
        // anything is built.
        if (w->choices[k].mirror_link == choice->mirror_link) return 0;
        list[k] = w->choices[k];
    }
    const int count = w->chosen + 1;
    list[count - 1] = *choice;
    auto t = std::make_unique<Tk2NewGameTransaction>();
    if (!build_transaction(w, profile.get(), list, count, t.get())) return 0;
    auto saved = std::make_unique<SelectionState>();
    saved->take(w);
    w->transaction = *t;
    std::memcpy(w->choices, list, sizeof list);
    w->chosen = (uint8_t)count;
    // Materialising refuses a world whose selection is already materialised, so the flag left by
    // the previous choice must be dropped first. On refusal put_back restores it.
    w->selection_materialised = 0;
    if (!tk2_v1_game_load_owner_validate_possessions(w) ||
        !tk2_v1_game_load_world_owner_materialize_champion_selection(w)) {
        saved->put_back(w);
        return 0;
    }
    // Set only after success, which is why SelectionState does not need to hold it.
    w->new_recruit = 1;
    return 1;
}
