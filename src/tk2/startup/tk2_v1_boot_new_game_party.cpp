// The party of a new game from the champions chosen at the mirrors: each
// admitted, built with its starting values, its items put into its slots,
// and the start checked as a whole.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_runtime_missile_moves.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/world/tk2_v1_champion_selection.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_spells.h"

namespace {

// A running FNV-1a hash that begins from a tag, so receipts of different kinds differ even over
// the same words. Each word is folded into the previous state, which makes the order of mix calls
// part of the result: reordering them changes the check.
struct Check {
    uint32_t h;
    explicit Check(uint32_t tag) : h(tag) {}
    void mix(uint32_t v) { h = gk_fnv1a32_word(h, v); }
};

// Hashes the raw bytes of an object, so padding and unused array entries count as much as named
// fields. Two values that compare equal field by field can still give different checks if those
// bytes differ.
uint32_t bytes_check(const void *p, size_t n) {
    const auto *b = static_cast<const uint8_t *>(p);
    return gk_fnv1a32(b, n);
}

// Slot groups tried in turn for a starting item: type 0 takes any type.
struct SlotGroup {
    int first, last, type;
};
// The order is the preference. A type 5 item is offered slots 2 to 5, then 10, then 0 and 1, then
// 13 to 29; a type 8 item gets the same list without 0 and 1. Slots 6 to 9, 11 and 12 are in no
// group, so a starting item never lands there.
constexpr SlotGroup k_slot_groups[] = {{2, 5, 0}, {10, 10, 0}, {0, 1, 5}, {0, 1, 6}, {13, 29, 0}};

struct Tk2SlotFit {
    int slot;
    uint8_t class1, class2;
    int32_t fit;
};

// The slot a starting item of `c` goes into, offered to the slot groups in
// turn: 1 with the slot, 0 when the item is not placeable or no empty slot
// takes it, -1 when a slot check cannot answer (the item is not placed
// either). Nothing is written into `c`.
int fit_starting_item(const Tk2GdatLoader *loader, const Tk2Dungeon *d, const Tk2ChampionCandidateItem &it,
                      const Tk2Champion *c, Tk2SlotFit *out) {
    *out = Tk2SlotFit{-1, 255, 255, 0};
    // 255 stands for no class, both before the queries run and as an answer from them, so it is
    // refused below.
    uint8_t class1 = 255, class2 = 255;
    Tk2ItemClassResult cls{};
    // The link has to agree with the type and index listed beside it: bits 10 to 13 hold the type
    // and bits 0 to 9 the index. For link 0x9405 that means type 5 and index 5. The class queries
    // run only after this has held.
    const bool placeable = it.type <= 15 && it.link < 0xFF80 && ((it.link >> 10) & 15) == it.type &&
                           (it.link & 0x3FF) == it.index &&
                           tk2_v1_wmproject_query_cls1_from_record_ex(it.link, d, &class1) == 1 &&
                           tk2_v1_wmproject_query_cls2_from_record(it.link, d, &class2, &cls) == 1 &&
                           class1 != 255 && class2 != 255;
    if (!placeable) return 0;
    for (const SlotGroup &g : k_slot_groups) {
        if (g.type && g.type != it.type) continue;
        for (int s = g.first; s <= g.last; ++s) {
            // 0xFFFF marks an empty slot; any other value, even 0, counts as taken. The recruit
            // code relies on this when it reserves slots.
            if (c->items[s] != 0xFFFF) continue;
            Tk2FitReceipt fit{};
            // No answer for one slot ends the whole search instead of moving on to the next slot,
            // since a later slot might then be chosen ahead of a preferred one.
            if (tk2_v1_is_item_fit_for_equip_receipt(loader, class1, class2, s, 0, 0, &fit) != 1 || !fit.found)
                return -1;
            if (!fit.fit) continue;
            *out = Tk2SlotFit{s, class1, class2, fit.fit};
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Gathers the entrance, the candidate at the mirror and its graphics selection, and binds them by
// one check. The result is built in a local, so on any refusal after the null test the caller is
// left with a zeroed receipt whose ok is 0.
int tk2_v1_boot_new_game_champion_admission_receipt(const Tk2BootProfile *p, int map, int x,
                                                    int y, int facing, Tk2ChampionAdmission *out) {
    if (!out) return 0;
    *out = Tk2ChampionAdmission{};
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(p);
    if (!loader || !p->graphics_owner) return 0;
    Tk2ChampionAdmission a{};
    // The order matters: the graphics selection is looked up by the key that the candidate call
    // has just filled in.
    if (!tk2_v1_boot_new_game_entrance_receipt(p, &a.entrance) ||
        !tk2_v1_boot_champion_selection_candidate(p, map, x, y, facing, &a.candidate) ||
        !a.candidate.found ||
        tk2_v1_gdat_dyn4_selection_receipt(loader, a.candidate.mirror.graphics_key, &a.selection) !=
            1 ||
        a.selection.missing != 0 || a.selection.matched < 1 || a.selection.check == 0)
        return 0;
    Check c(0x41444D54u);  // "ADMT"
    c.mix(a.entrance.check);
    c.mix(a.candidate.check);
    c.mix(a.selection.check);
    a.ok = a.ok_again = 1;
    // A zero hash is turned into 1, so an admitted champion never carries a zero check. The party
    // and possession receipts refuse a zero hash instead.
    a.check = c.h ? c.h : 1;
    *out = a;
    return 1;
}

// Builds a champion from the revive record without adding it to the party. The caller stores it
// and raises champion_count, which has to happen before the next call or the same cell is given
// out twice. Each refusal comes before the random draws and the final copy, so a failed call
// leaves both seed and out unchanged.
int tk2_v1_boot_materialize_source_hero(const Tk2ChampionAdmission *a, const Tk2PartyState *party,
                                        uint32_t *seed, int facing, Tk2Champion *out) {
    if (!a || !party || !seed || !out || !a->ok || party->champion_count > 3) return 0;
    const Tk2ChampionReviveData &r = a->candidate.revive;
    // The three words are multiplied by ten below. The limit of 3276 gives at most 32760, which
    // fits a signed 16-bit value as well as the unsigned cast.
    if (!r.valid || r.champion >= 64 || r.word0 > 3276 || r.word1 > 3276 || r.word2 > 3276)
        return 0;
    // The search for a cell begins at the entrance facing, not at the facing argument, which only
    // sets the champion's direction. With an entrance facing of 2, four champions added in turn
    // get cells 2, 3, 0 and 1.
    const int start = a->entrance.facing & 3;
    int cell = -1;
    for (int turn = 0; turn < 4 && cell < 0; ++turn) {
        const int candidate = (start + turn) & 3;
        bool taken = false;
        // At most three champions are present here, so at least one of the four cells is free.
        for (int k = 0; k < party->champion_count; ++k)
            if (party->champions[k].cell == candidate) taken = true;
        if (!taken) cell = candidate;
    }
    if (cell < 0) return 0;
    Tk2Champion c;
    tk2_v1_party_hero_init(&c);
    std::memcpy(c.name, r.name, sizeof c.name);
    // The title runs on into the four bytes after it in the record.
    uint8_t *title = reinterpret_cast<uint8_t *>(&c) + 8;
    // The 8 and the 20 are fixed byte positions in Tk2Champion, so this copy goes astray if the
    // fields near its start are moved or resized.
    std::memcpy(title, r.name_rest, 20);
    c.direction = (uint8_t)(facing & 3);
    c.cell = (uint8_t)cell;
    c.recruit_direction = (uint8_t)start;
    c.hand_command[0] = c.hand_command[1] = 0xFF;
    c.timer_word = -1;
    c.health = c.max_health = (uint16_t)(r.word0 * 10);
    c.stamina = c.max_stamina = (uint16_t)(r.word1 * 10);
    c.mana = c.max_mana = (uint16_t)(r.word2 * 10);
    // Every statistic starts at 30 at least, whatever the revive record says.
    for (int s = 0; s < 7; ++s) {
        // The first six statistics come from one array and the seventh from a field of its own. A
        // recorded 12 becomes 30, while 45 stays 45, in both halves of the pair.
        const uint8_t v = s < 6 ? r.words_3_to_8[s] : r.word_9;
        c.stats[s][0] = c.stats[s][1] = v < 30 ? 30 : v;
    }
    for (int i = 0; i < 16; ++i) {
        const int level = r.words_10_to_25[i];
        // Level 25 gives 64 << 25, which is 2 to the 31st; one level more would shift the bit out
        // of 32 bits and yield 0.
        if (level > 25) return 0;
        const uint32_t experience = level ? 64u << level : 0u;
        // Entries 4 to 19 hold the sixteen single skills, and each is also added to one of the
        // four entries before them. Skill 5 at level 3 puts 512 into entry 9 and adds 512 to entry
        // 1. Level 0 gives no experience, not 64.
        c.skill_experience[4 + i] = experience;
        c.skill_experience[i % 4] += experience;
    }
    // Slots must read as empty before any item is fitted, because fit_starting_item passes over
    // everything that is not 0xFFFF.
    for (int s = 0; s < 30; ++s) c.items[s] = 0xFFFF;
    c.hero_type = r.champion;
    // Food is drawn before water, each from 1500 to 1755. The two draws, in this order, are a
    // fixed cost per champion that the recruit code counts on when it skips ahead.
    c.food = (int16_t)(1500 + (tk2_v1_rand(seed) & 255));
    c.water = (int16_t)(1500 + (tk2_v1_rand(seed) & 255));
    // A byte copy carries padding along too, which matters because the receipts hash champions as
    // raw bytes.
    std::memcpy(out, &c, sizeof c);
    return 1;
}

// Admits and builds the chosen champions in order, all from one random sequence, so the order of
// the choices affects cells, food and water. One refused choice refuses the whole party and leaves
// out zeroed.
int tk2_v1_boot_new_game_party_receipt(const Tk2BootProfile *p, const Tk2ChampionSelection *choices,
                                       int count, Tk2NewGameParty *out) {
    if (!out) return 0;
    *out = Tk2NewGameParty{};
    if (!choices || count < 1 || count > 4) return 0;
    auto r = std::unique_ptr<Tk2NewGameParty>(new (std::nothrow) Tk2NewGameParty{});
    if (!r) return 0;
    tk2_v1_party_state_init(&r->party);
    uint32_t seed;
    tk2_v1_random_init(&seed);
    r->start_seed = seed;
    for (int k = 0; k < count; ++k) {
        const Tk2ChampionSelection &e = choices[k];
        // The same mirror may not be chosen twice; each choice is compared with those before it.
        for (int j = 0; j < k; ++j)
            if (choices[j].mirror_link == e.mirror_link) return 0;
        Tk2ChampionAdmission &a = r->admissions[k];
        // The link found at the given square must also be the one the caller chose, so a choice
        // with the wrong position is refused.
        if (!tk2_v1_boot_new_game_champion_admission_receipt(p, e.map, e.x, e.y, e.facing, &a) ||
            a.candidate.mirror.link != e.mirror_link)
            return 0;
        Tk2Champion c;
        if (!tk2_v1_boot_materialize_source_hero(&a, &r->party, &seed, e.facing, &c)) return 0;
        std::memcpy(&r->party.champions[k], &c, sizeof c);
        // Raised inside the loop because the next materialize call reads it to see which cells are
        // taken.
        ++r->party.champion_count;
    }
    // The seed after two draws per champion; the transaction hands it on as its own seed.
    r->end_seed = seed;
    r->count = count;
    r->party_check = bytes_check(&r->party, sizeof r->party);
    Check c(0x50415254u);  // "PART"
    c.mix(r->start_seed);
    c.mix(r->end_seed);
    for (int k = 0; k < count; ++k) c.mix(r->admissions[k].check);
    if (r->party_check == 0 || c.h == 0) return 0;
    r->check = c.h;
    r->ok = r->ok_again = 1;
    *out = *r;
    return 1;
}

// Builds one champion into an empty local party, as the first choice would be, except that the
// direction comes from the entrance facing and not from the argument.
int tk2_v1_boot_new_game_first_champion_receipt(const Tk2BootProfile *p, int map, int x, int y, int facing,
                                                Tk2NewGameFirstChampion *out) {
    if (!out) return 0;
    *out = Tk2NewGameFirstChampion{};
    auto r = std::unique_ptr<Tk2NewGameFirstChampion>(new (std::nothrow) Tk2NewGameFirstChampion{});
    Tk2PartyState party;
    tk2_v1_party_state_init(&party);
    uint32_t seed;
    tk2_v1_random_init(&seed);
    if (!r || !tk2_v1_boot_new_game_champion_admission_receipt(p, map, x, y, facing, &r->admission) ||
        !tk2_v1_boot_materialize_source_hero(&r->admission, &party, &seed, r->admission.entrance.facing,
                                             &r->champion))
        return 0;
    r->seed = seed;
    r->champion_check = bytes_check(&r->champion, sizeof r->champion);
    Check c(0x46495253u);  // "FIRS"
    c.mix(r->admission.check);
    c.mix(r->seed);
    c.mix(r->champion_check);
    if (r->champion_check == 0 || c.h == 0) return 0;
    r->check = c.h;
    r->ok = r->ok_again = 1;
    *out = *r;
    return 1;
}

// Puts the starting items of an admitted party into slots, working on a copy of the party so the
// receipt passed in stays as it was. It is all or nothing: a single item without a slot refuses
// the receipt.
int tk2_v1_boot_new_game_possession_receipt(const Tk2BootProfile *p, const Tk2NewGameParty *party,
                                            Tk2NewGamePossessions *out) {
    if (!out) return 0;
    *out = Tk2NewGamePossessions{};
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(p);
    if (!party || !party->ok || party->count < 1 || party->count > 4 ||
        party->count != party->party.champion_count || !loader || !p->graphics_owner ||
        !p->dungeon || !p->dungeon->image)
        return 0;
    auto r = std::unique_ptr<Tk2NewGamePossessions>(new (std::nothrow) Tk2NewGamePossessions{});
    Tk2RecordPoolSet pools{};
    // The set is freed on this failure path as well, so from here on the function has to reach a
    // free before it returns.
    if (!r || !tk2_v1_record_pool_set_init_from_dungeon(&pools, p->dungeon)) {
        tk2_v1_record_pool_set_free(&pools);
        return 0;
    }
    r->party = party->party;
    r->party_receipt_check = party->check;
    Check items(0x504F5353u);  // "POSS"
    bool ok = true;
    for (int k = 0; k < party->count && ok; ++k) {
        const Tk2ChampionAdmission &a = party->admissions[k];
        Tk2ChampionCandidate again{};
        // The candidate is read from the dungeon again and must match what was admitted. The items
        // placed below are those of this second reading.
        if (!a.ok ||
            !tk2_v1_boot_champion_selection_candidate(p, a.candidate.mirror.map,
                                                      a.candidate.mirror.x, a.candidate.mirror.y,
                                                      a.candidate.facing, &again) ||
            again.check != a.candidate.check || again.item_check != a.candidate.item_check ||
            again.item_count != a.candidate.item_count) {
            // Failures leave the loops by break and not by return, so that the pools are still
            // freed below. The flag also stops the outer loop when the inner one breaks.
            ok = false;
            break;
        }
        Tk2Champion &c = r->party.champions[k];
        for (int i = 0; i < again.item_count; ++i) {
            // The limit counts items over the whole party, not per champion: 120 pass and the next
            // one fails. Since placed never exceeds seen, it also keeps the index into placements
            // below 120.
            if (r->seen >= 120) {
                ok = false;
                break;
            }
            ++r->seen;
            const Tk2ChampionCandidateItem &it = again.items[i];
            // Mixed in before the fit is tried, so the item check covers what was found at the
            // mirrors, in list order.
            for (uint32_t v : {(uint32_t)it.link, (uint32_t)it.next, (uint32_t)it.type,
                               (uint32_t)it.index})
                items.mix(v);
            Tk2SlotFit at{};
            // No slot and no answer are treated alike here; both count as not placed.
            const bool placed = fit_starting_item(loader, p->dungeon, it, &c, &at) == 1;
            if (placed) {
                // The slot keeps the link without its top two bits, so 0x9405 is stored as 0x1405.
                // Writing it at once makes the slot taken for this champion's next item.
                c.items[at.slot] = (uint16_t)(it.link & 0x3FFF);
                Tk2NewGamePlacement &pl = r->placements[r->placed++];
                pl.champion = (uint8_t)k;
                pl.slot = (uint8_t)at.slot;
                pl.type = it.type;
                pl.class1 = at.class1;
                pl.class2 = at.class2;
                pl.link = it.link;
                pl.next = it.next;
                pl.bare_link = (uint16_t)(it.link & 0x3FFF);
                pl.fit = at.fit;
            }
            if (!placed) ++r->not_placed;
        }
    }
    tk2_v1_record_pool_set_free(&pools);
    // Champions without items are accepted: placed and seen are then both 0.
    if (!ok || r->placed != r->seen || r->not_placed != 0 || items.h == 0) return 0;
    r->item_check = items.h;
    // Taken after the placing, so this check covers the filled slots and differs in meaning from
    // the party check of the earlier receipt.
    r->party_check = bytes_check(&r->party, sizeof r->party);
    Check all(0x504F5341u);  // "POSA"
    all.mix(party->check);
    all.mix(r->item_check);
    all.mix(r->party_check);
    if (r->party_check == 0 || all.h == 0) return 0;
    r->check = all.h;
    r->count = party->count;
    r->ok = r->ok_again = 1;
    *out = *r;
    return 1;
}

namespace {

// Cross-checks the entrance map by counting it in several ways, and p->dungeon must be set by the
// caller. The object, text, door, teleporter and actuator lists are built only to see that they
// can be and that their paired counts agree; they are dropped on return.
bool entrance_map_complete(const Tk2BootProfile *p, const Tk2NewGameEntrance &e) {
    const Tk2Dungeon *d = p->dungeon;
    Tk2RuntimeMapCheck mc{};
    Tk2MapSceneCensus scene{};
    Tk2MapTileCensus tiles{};
    // This call fills mc, which the later conditions compare against, so it has to come first. A
    // map 32 wide and 20 high, for example, must give a tile census of 640 squares.
    if (tk2_v1_dungeon_validate_file_header_runtime_map(d, e.map, &mc) != 1 ||
        mc.records != e.record_count || mc.records < e.things ||
        tk2_v1_dungeon_collect_file_header_runtime_map_scene_census(d, e.map, &scene) != 1 ||
        scene.total != mc.records ||
        tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(d, e.map, &tiles) != 1 ||
        tiles.squares != mc.width * mc.height)
        return false;
    auto objects = std::make_unique<Tk2MapObjectList>();
    auto texts = std::make_unique<Tk2MapTextList>();
    auto doors = std::make_unique<Tk2MapDoorList>();
    auto teleporters = std::make_unique<Tk2MapTeleporterList>();
    auto actuators = std::make_unique<Tk2MapActuatorList>();
    return tk2_v1_dungeon_collect_file_header_runtime_map_objects(d, e.map, objects.get()) == 1 &&
           objects->h.count == objects->h.count_again &&
           tk2_v1_dungeon_materialize_file_header_runtime_map_texts(d, e.map, texts.get()) == 1 &&
           texts->h.count == texts->h.count_again &&
           tk2_v1_dungeon_collect_file_header_runtime_map_doors(d, e.map, doors.get()) == 1 &&
           doors->h.count == doors->h.count_again &&
           tk2_v1_dungeon_collect_file_header_runtime_map_teleporters(d, e.map,
                                                                      teleporters.get()) == 1 &&
           teleporters->h.count == teleporters->h.count_again &&
           tk2_v1_dungeon_collect_file_header_runtime_map_actuators(d, e.map, actuators.get()) ==
               1 &&
           actuators->h.count == actuators->h.count_again;
}

}  // namespace

// Runs the start's checks in sequence and writes out only when all have passed. The party receipt
// must come before the possession receipt, which takes it as input.
int tk2_v1_boot_new_game_transaction_receipt(const Tk2BootProfile *p,
                                             const Tk2ChampionSelection *choices, int count,
                                             Tk2NewGameTransaction *out) {
    if (!out) return 0;
    *out = Tk2NewGameTransaction{};
    if (!p || !p->media_loaded || !p->dungeon || !choices || count < 1 || count > 4) return 0;
    Tk2NewGameEntrance entrance{};
    Tk2WorldInteractionCensus world{};
    Tk2GeneratorCensus generators{};
    auto roster = std::make_unique<Tk2ChampionDyn4Roster>();
    auto party = std::make_unique<Tk2NewGameParty>();
    auto possessions = std::make_unique<Tk2NewGamePossessions>();
    // The world census comes before the generator census because the latter's map and actuator
    // counts are compared with it, and the entrance map must lie below the same map count.
    if (!tk2_v1_boot_new_game_entrance_receipt(p, &entrance) ||
        !tk2_v1_boot_file_header_world_interaction_receipt(p, &world) ||
        entrance.map >= world.map_count ||
        !tk2_v1_boot_file_header_actuator_generator_receipt(p, &generators) ||
        generators.map_count != world.map_count || generators.actuators != world.actuators ||
        !entrance_map_complete(p, entrance) ||
        !tk2_v1_boot_champion_dyn4_roster_receipt(p, roster.get()) ||
        !tk2_v1_boot_new_game_party_receipt(p, choices, count, party.get()) ||
        party->count != count ||
        !tk2_v1_boot_new_game_possession_receipt(p, party.get(), possessions.get()) ||
        possessions->count != count)
        return 0;
    auto t = std::make_unique<Tk2NewGameTransaction>();
    if (!tk2_v1_boot_new_game_transaction_fill(party.get(), possessions.get(), t.get())) return 0;
    // These four checks come from receipts that the fill step does not receive, so they are added
    // here.
    t->entrance_check = entrance.check;
    t->interaction_check = world.check;
    t->generator_check = generators.check;
    t->roster_check = roster->check;
    *out = *t;
    return 1;
}

// Turns the two receipts into a transaction. It does not clear t as a whole and leaves the
// entrance, interaction, generator and roster checks alone, so t should arrive zeroed. A refusal
// leaves t untouched.
int tk2_v1_boot_new_game_transaction_fill(const Tk2NewGameParty *party,
                                          const Tk2NewGamePossessions *possessions,
                                          Tk2NewGameTransaction *t) {
    if (!t || !party || !possessions || !party->ok || !possessions->ok ||
        party->count != possessions->count || party->count < 1 || party->count > 4 ||
        possessions->placed < 0 || possessions->placed > TK2_NEW_GAME_POSSESSIONS)
        return 0;
    const int count = party->count;
    t->ok = t->ok_again = 1;
    t->champion_count = (uint16_t)count;
    // Taken from the possessions, whose copy of the party has the items in its slots; the party
    // receipt's own copy still has them empty.
    t->party = possessions->party;
    Tk2NewGamePossessionList &l = t->possessions;
    l = Tk2NewGamePossessionList{};
    l.ok = l.ok_again = 1;
    l.count = l.count_again = (uint16_t)possessions->placed;
    for (int i = 0; i < possessions->placed; ++i) {
        const Tk2NewGamePlacement &pl = possessions->placements[i];
        l.e[i] = {pl.champion, pl.type, pl.link, pl.next, pl.bare_link};
    }
    // All four entries are reset, so with two champions entries 2 and 3 stay zeroed with ok at 0.
    // The loop reads t->party, which must already be filled.
    for (int k = 0; k < 4; ++k) {
        Tk2NewGameCensusEntry &e = t->census[k];
        e = Tk2NewGameCensusEntry{};
        if (k >= count) continue;
        e.ok = e.ok_again = 1;
        e.source_id = party->admissions[k].candidate.mirror.link;
        e.check_byte = t->party.champions[k].hero_type;
    }
    t->seed = party->end_seed;
    return 1;
}

// Picks the image field for an item and reports it only once that image has proved usable: its
// metadata must load with format 4 and its local palette must load too. The palette itself is
// discarded. On failure a given field reads 0.
int tk2_v1_boot_leader_hand_image_field(const Tk2BootProfile *profile, int category, int index,
                                        uint32_t item_seed, uint32_t tick, int facing, int *field) {
    if (field) *field = 0;
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(profile);
    if (!field || !loader || !profile->graphics_owner || category < 16 || category > 21 || index < 0 ||
        index > 255)
        return 0;
    int16_t animation = 0;
    // The return value is not tested, so a failed load does not by itself end the lookup.
    tk2_v1_asset_load_word_value(loader, category, index, 6, &animation);
    int chosen = 0;
    if (tk2_v1_viewport_select_carried_item_image_field((uint16_t)animation, item_seed, tick, facing, &chosen) != 1)
        return 0;
    Tk2ImageMetadata header{};
    uint8_t palette[16];
    uint32_t check = 0;
    if (tk2_v1_asset_load_image_metadata(loader, category, index, chosen, &header) != 1 || header.format != 4 ||
        tk2_v1_asset_load_image_local_palette(loader, category, index, chosen, palette, &check) != 1)
        return 0;
    *field = chosen;
    return 1;
}

// Adds the champion of the mirror ahead to the running party. Returns 1 when recruited, 0 when the
// state does not allow it or no mirror is there, -1 for a full party, -2 for a champion already in
// it, and -3 when admission, building or item fitting fails. The negative results still leave the
// mirror and champion in out.
int tk2_v1_boot_runtime_recruit_mirror_ahead(Tk2BootProfile *p, Tk2MirrorRecruit *out) {
    if (out) *out = Tk2MirrorRecruit{-1, -1, -1, 0, 0};
    Tk2Runtime &rt = g_tk2_runtime;
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(p);
    if (!out || !loader || !p->committed || rt.profile != p || !p->position || !p->dungeon || !p->graphics_owner ||
        !rt.pools.valid)
        return 0;
    // Facing 0 steps to y - 1, 1 to x + 1, 2 to y + 1 and 3 to x - 1. From (5, 7) with facing 1
    // the square is (6, 7), and the mirror must hang on side 3.
    static constexpr int k_dx[4] = {0, 1, 0, -1}, k_dy[4] = {-1, 0, 1, 0};
    const int f = rt.facing & 3, map = rt.current_map;
    const int x = p->position->x + k_dx[f], y = p->position->y + k_dy[f];
    // The mirror on the wall ahead, hung on the side that faces the party.
    const Tk2ChampionMirrorList &mirrors = p->graphics_owner->mirrors;
    int mirror = -1;
    for (int i = 0; i < mirrors.count && i < TK2_MIRRORS && mirror < 0; ++i) {
        const Tk2ChampionMirror &m = mirrors.e[i];
        if (m.map == map && m.x == x && m.y == y && m.cell == ((f + 2) & 3)) mirror = i;
    }
    if (mirror < 0) return 0;
    out->mirror = mirror;
    out->champion = mirrors.e[mirror].champion;
    Tk2PartyState &party = rt.party;
    // Tested before the size of the party, so a full party that already holds this champion gives
    // -2 and not -1.
    for (int k = 0; k < party.champion_count && k < 4; ++k)
        if (party.champions[k].hero_type == mirrors.e[mirror].champion) return -2;
    if (party.champion_count >= 4) return -1;
    auto a = std::unique_ptr<Tk2ChampionAdmission>(new (std::nothrow) Tk2ChampionAdmission{});
    if (!a || !tk2_v1_boot_new_game_champion_admission_receipt(p, map, x, y, f, a.get())) return -3;
    // The start area rebuilds its party from a fresh seed with every
    // choice, so the k-th champion's food and water are the k-th draws.
    uint32_t seed;
    tk2_v1_random_init(&seed);
    // Two draws are dropped for each champion present: with two in the party, four go by and the
    // newcomer gets the fifth and sixth.
    for (int k = 0; k < party.champion_count; ++k) {
        tk2_v1_rand(&seed);
        tk2_v1_rand(&seed);
    }
    Tk2Champion c;
    if (!tk2_v1_boot_materialize_source_hero(a.get(), &party, &seed, f, &c)) return -3;
    // Every item before the mirror must find a slot, as at the start;
    // only then does any leave the floor.
    int slots[TK2_CHAMPION_ITEMS];
    // A dry run on the local champion. A -3 from here leaves both the dungeon and the party
    // unchanged, and the slots found are kept for the second pass.
    for (int i = 0; i < a->candidate.item_count && i < TK2_CHAMPION_ITEMS; ++i) {
        Tk2SlotFit at{};
        if (fit_starting_item(loader, p->dungeon, a->candidate.items[i], &c, &at) != 1) return -3;
        slots[i] = at.slot;
        c.items[at.slot] = 0;  // taken for the items after it
    }
    for (int i = 0; i < a->candidate.item_count && i < TK2_CHAMPION_ITEMS; ++i) {
        const uint16_t link = a->candidate.items[i].link;
        // An item that cannot be cut from its square stays on the floor
        // rather than being in two places.
        if (tk2_runtime_cut_record_from_square(&rt.pools, p->dungeon, map, x, y, link) == 1) {
            c.items[slots[i]] = (uint16_t)(link & 0x3FFF);
            ++out->items;
        } else {
            // The reserved slot is emptied again, otherwise the 0 put there by the first pass
            // would remain as if it were an item.
            c.items[slots[i]] = 0xFFFF;
            ++out->left;
        }
    }
    const int k = party.champion_count;
    // The full-party test above keeps k at 3 or less. The champion is stored before the count is
    // raised to include it.
    party.champions[k] = c;
    party.champion_count = (uint16_t)(k + 1);
    tk2_v1_party_state_set_hero_flags(&party);
    // A session that lists its champions (a resumed game) lists the new one.
    if (rt.session.champion_count > 0 && rt.session.champion_count == k) {
        tk2_runtime_copy_source_hero_to_snapshot(&rt.session, k, &party.champions[k]);
        rt.session.champion_count = (uint8_t)(k + 1);
    }
    out->index = k;
    return 1;
}
