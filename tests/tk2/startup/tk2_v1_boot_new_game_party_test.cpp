// The champions of a new game on the synthetic edition: the items a mirror
// offers, the champion record built from its revive data, and the start's
// whole transaction.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_new_game_profile.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/world/tk2_v1_champion_selection.h"
#include "tk2/data/tk2_v1_dungeon_census.h"

using gktest::NewGameProfile;
using gktest::tk2_edition_files;

namespace {

// The synthetic FM Towns dungeon with `count` items placed on each of the
// given cells of mirror 1's square, (0, 9).
std::vector<uint8_t> with_items(const std::vector<int> &cells, int count) {
    // A copy of the shared edition's writer, so the items added here do not appear in the dungeon
    // of another test. Each placed item gets a record of its own, of type 5.
    gktest::Tk2DungeonWriter w = tk2_edition_files().towns_content;
    for (int cell : cells)
        for (int i = 0; i < count; ++i) w.place(w.add_record(5, {(uint16_t)(2 + cell)}), 0, 0, 9, cell);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

}  // namespace

// The party looks at the cell opposite its facing, facing ^ 2: facing 3 sees cell 1, facing 1 sees
// cell 3. With two items on both cells and facing 1, only the two on cell 3 are offered. No items
// still makes a valid candidate, but more than thirty refuse it and leave the count at 0.
TEST(Tk2NewGameParty, AMirrorOffersTheItemsOnTheCellFacingTheParty) {
    struct Case {
        const char *name;
        std::vector<int> cells;
        int count, facing;
        int answer, items;
    } cases[] = {
        {"an item on the asked facing's cell", {3}, 1, 3, 1, 0},
        {"an item on the opposite cell", {1}, 1, 3, 1, 1},
        {"both cells, facing east", {1, 3}, 2, 1, 1, 2},
        {"thirty items", {1}, 30, 3, 1, 30},
        {"thirty-one items", {1}, 31, 3, 0, 0},
    };
    for (const Case &c : cases) {
        NewGameProfile p;
        gktest::Tk2Loaded d(with_items(c.cells, c.count));
        ASSERT_TRUE(d.ok) << c.name;
        p.profile.dungeon = d.get();
        const Tk2ChampionMirror &m = p.owner->mirrors.e[1];
        // The mirror list belongs to the profile's own dungeon, while the dungeon itself was just
        // exchanged. This makes sure the mirror still stands on the square where the items were
        // placed.
        ASSERT_EQ(m.y, 9);
        Tk2ChampionCandidate candidate{};
        EXPECT_EQ(tk2_v1_boot_champion_selection_candidate(p.get(), m.map, m.x, m.y, c.facing,
                                                           &candidate),
                  c.answer)
            << c.name;
        EXPECT_EQ(candidate.item_count, c.items) << c.name;
        // The top two bits of a link hold the cell, so shifting by 14 leaves a value from 0 to 3.
        for (int i = 0; i < candidate.item_count; ++i)
            EXPECT_EQ(candidate.items[i].link >> 14, (c.facing ^ 2) & 3) << c.name;
    }
    NewGameProfile p;
    Tk2ChampionCandidate none{};
    EXPECT_EQ(tk2_v1_boot_champion_selection_candidate(p.get(), 0, 1, 9, 3, &none), 0)
        << "a square without a mirror";
}

TEST(Tk2NewGameParty, ChampionRecordFromTheReviveData) {
    NewGameProfile p;
    const Tk2ChampionMirror &m = p.owner->mirrors.e[1];
    Tk2ChampionAdmission admission{};
    // The mirror's real data is read once. Each case then changes one thing in a copy, so no case
    // sees another's change.
    ASSERT_EQ(tk2_v1_boot_new_game_champion_admission_receipt(p.get(), m.map, m.x, m.y, 3,
                                                               &admission),
              1);
    admission.entrance.facing = 1;
    // Hit points and mana are stored tenfold in a signed 16-bit field: 3,276 gives 32,760, which
    // fits, while 3,277 would give 32,770, past 32,767, and is refused. Strength and anti-fire of
    // 12 are raised to 30. Cases that expect a refusal have no check of the record.
    struct Case {
        const char *name;
        std::function<void(Tk2ChampionAdmission &, Tk2PartyState &)> set;
        int answer;
        std::function<bool(const Tk2Champion &)> holds;
    } cases[] = {
        {"hit points 3,276", [](auto &a, auto &) { a.candidate.revive.word0 = 3276; }, 1,
         [](const Tk2Champion &c) { return c.health == 32760 && c.max_health == 32760; }},
        {"hit points 3,277", [](auto &a, auto &) { a.candidate.revive.word0 = 3277; }, 0, nullptr},
        {"mana 3,277", [](auto &a, auto &) { a.candidate.revive.word2 = 3277; }, 0, nullptr},
        {"strength 12", [](auto &a, auto &) { a.candidate.revive.words_3_to_8[1] = 12; }, 1,
         [](const Tk2Champion &c) { return c.stats[1][0] == 30 && c.stats[1][1] == 30; }},
        {"anti-fire 12", [](auto &a, auto &) { a.candidate.revive.word_9 = 12; }, 1,
         [](const Tk2Champion &c) { return c.stats[6][0] == 30; }},
        {"luck 31", [](auto &a, auto &) { a.candidate.revive.words_3_to_8[0] = 31; }, 1,
         [](const Tk2Champion &c) { return c.stats[0][0] == 31; }},
        {"hidden skill 4 at level 3",
         [](auto &a, auto &) {
             // All sixteen levels are cleared first, since the mirror's own levels would otherwise
             // add to the base skills checked below.
             for (uint8_t &level : a.candidate.revive.words_10_to_25) level = 0;
             a.candidate.revive.words_10_to_25[4] = 3;
         },
         1,
         [](const Tk2Champion &c) {
             // Entry 4 of the revive levels is stored as skill 8, as the four base skills and
             // their successors have other places. Its 512 points also count towards base skill 0,
             // while base skill 1 gets nothing.
             return c.skill_experience[8] == 512 && c.skill_experience[0] == 512 &&
                    c.skill_experience[1] == 0;
         }},
        {"a skill level of 26", [](auto &a, auto &) { a.candidate.revive.words_10_to_25[0] = 26; },
         0, nullptr},
        {"champions at 0, 1 and 2",
         [](auto &, Tk2PartyState &party) {
             // Three champions leave just one free cell, so the newcomer's place is certain: 3
             // here, and 0 in the case after it.
             party.champion_count = 3;
             for (int k = 0; k < 3; ++k) party.champions[k].cell = (uint8_t)k;
         },
         1, [](const Tk2Champion &c) { return c.cell == 3; }},
        {"champions at 1, 2 and 3",
         [](auto &, Tk2PartyState &party) {
             party.champion_count = 3;
             for (int k = 0; k < 3; ++k) party.champions[k].cell = (uint8_t)(k + 1);
         },
         1, [](const Tk2Champion &c) { return c.cell == 0; }},
        {"no place for a fifth", [](auto &, Tk2PartyState &party) { party.champion_count = 4; }, 0,
         nullptr},
    };
    for (const Case &c : cases) {
        Tk2ChampionAdmission a = admission;
        Tk2PartyState party;
        tk2_v1_party_state_init(&party);
        c.set(a, party);
        // The seed is passed by address, so every case starts again from 0 and does not depend on
        // the cases before it.
        uint32_t seed = 0;
        Tk2Champion out{};
        ASSERT_EQ(tk2_v1_boot_materialize_source_hero(&a, &party, &seed, 3, &out), c.answer)
            << c.name;
        if (c.holds) EXPECT_TRUE(c.holds(out)) << c.name;
    }
}

// The transaction repeats steps that can also be called alone. Their receipts are taken first, and
// the check value of each must turn up unchanged in the transaction's own record.
TEST(Tk2NewGameParty, TransactionOfTheSyntheticStart) {
    NewGameProfile p;
    Tk2NewGameEntrance entrance{};
    Tk2WorldInteractionCensus world{};
    Tk2GeneratorCensus generators{};
    auto roster = std::make_unique<Tk2ChampionDyn4Roster>();
    ASSERT_EQ(tk2_v1_boot_new_game_entrance_receipt(p.get(), &entrance), 1);
    ASSERT_EQ(tk2_v1_boot_file_header_world_interaction_receipt(p.get(), &world), 1);
    ASSERT_EQ(tk2_v1_boot_file_header_actuator_generator_receipt(p.get(), &generators), 1);
    ASSERT_EQ(tk2_v1_boot_champion_dyn4_roster_receipt(p.get(), roster.get()), 1);
    Tk2ChampionSelection list[4];
    for (int k = 0; k < 4; ++k) {
        const Tk2ChampionMirror &m = p.owner->mirrors.e[k];
        // The chosen facing is the one opposite the mirror's cell: cell 1 gives (1 + 2) & 3 = 3,
        // and cell 3 gives 5 & 3 = 1.
        list[k] = {m.map, m.x, m.y, (m.cell + 2) & 3, m.link, 0};
    }
    // Both rounds use the front of the same list, so the smallest and the largest party are
    // covered by the same choices.
    for (int count : {1, 4}) {
        auto t = std::make_unique<Tk2NewGameTransaction>();
        ASSERT_EQ(tk2_v1_boot_new_game_transaction_receipt(p.get(), list, count, t.get()), 1)
            << count;
        EXPECT_EQ(t->ok, 1);
        EXPECT_EQ(t->champion_count, count);
        EXPECT_EQ(t->party.champion_count, count);
        EXPECT_EQ(t->entrance_check, entrance.check);
        EXPECT_EQ(t->interaction_check, world.check);
        EXPECT_EQ(t->generator_check, generators.check);
        EXPECT_EQ(t->roster_check, roster->check);
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(t->census[k].ok, 1) << k;
            EXPECT_EQ(t->census[k].source_id, list[k].mirror_link) << k;
        }
    }
    auto t = std::make_unique<Tk2NewGameTransaction>();
    // Each entry is valid alone, and only the repetition is wrong. The whole transaction fails; it
    // does not go on with one champion.
    const Tk2ChampionSelection twice[2] = {list[1], list[1]};
    EXPECT_EQ(tk2_v1_boot_new_game_transaction_receipt(p.get(), twice, 2, t.get()), 0)
        << "one mirror's champion twice";
    EXPECT_EQ(t->ok, 0);
}

TEST(Tk2NewGameParty, ASwordTakesAHandWhenNoBodySlotFitsIt) {
    // The sword before champion 2's mirror fits none of slots 2-5 and 10.
    NewGameProfile p;
    const Tk2ChampionMirror &m = p.owner->mirrors.e[2];
    const Tk2ChampionSelection choice{m.map, m.x, m.y, 3, m.link, 0};
    auto party = std::make_unique<Tk2NewGameParty>();
    ASSERT_EQ(tk2_v1_boot_new_game_party_receipt(p.get(), &choice, 1, party.get()), 1);
    ASSERT_EQ(party->admissions[0].candidate.item_count, 1);
    // The mask removes the two cell bits, because a carried item is stored without the cell it lay
    // on.
    const uint16_t sword = party->admissions[0].candidate.items[0].link & 0x3FFF;
    struct Case {
        const char *name;
        bool first_hand_taken;
        int slot;
    } cases[] = {{"both hands free", false, 0}, {"the first hand taken", true, 1}};
    for (const Case &c : cases) {
        // The placing works on a fresh copy of the party, so the hand filled for the second case
        // cannot affect the other one.
        auto asked = std::make_unique<Tk2NewGameParty>(*party);
        // Any item in slot 0 makes the first hand taken. This link reads as type 5, index 1, in
        // the layout the links here use.
        if (c.first_hand_taken) asked->party.champions[0].items[0] = 0x1401;
        auto out = std::make_unique<Tk2NewGamePossessions>();
        ASSERT_EQ(tk2_v1_boot_new_game_possession_receipt(p.get(), asked.get(), out.get()), 1)
            << c.name;
        EXPECT_EQ(out->placed, 1) << c.name;
        EXPECT_EQ(out->placements[0].slot, c.slot) << c.name;
        // The result is read from the receipt's own party, where the item now sits in the chosen
        // slot.
        const uint16_t held = out->party.champions[0].items[c.slot];
        EXPECT_EQ(held, sword) << c.name;
    }
}

TEST(Tk2NewGameParty, MoreSwordsThanHandsAndBackpackFailThePossessions) {
    // Two hands and the backpack's 17 slots take 19 swords.
    struct Case {
        int swords, answer;
    } cases[] = {{19, 1}, {20, 0}, {25, 0}};
    // 19 swords fill every place, and the 20th has nowhere to go. All three counts stay below the
    // thirty items a mirror may offer, so the party receipt still succeeds and the failure belongs
    // to the possessions alone.
    for (const Case &c : cases) {
        NewGameProfile p;
        gktest::Tk2Loaded d(with_items({1}, c.swords));
        ASSERT_TRUE(d.ok);
        p.profile.dungeon = d.get();
        const Tk2ChampionMirror &m = p.owner->mirrors.e[1];
        const Tk2ChampionSelection choice{m.map, m.x, m.y, 3, m.link, 0};
        auto party = std::make_unique<Tk2NewGameParty>();
        ASSERT_EQ(tk2_v1_boot_new_game_party_receipt(p.get(), &choice, 1, party.get()), 1)
            << c.swords;
        auto out = std::make_unique<Tk2NewGamePossessions>();
        EXPECT_EQ(tk2_v1_boot_new_game_possession_receipt(p.get(), party.get(), out.get()),
                  c.answer)
            << c.swords;
        EXPECT_EQ(out->ok, c.answer) << c.swords;
    }
}

// The mirror's item walk called as the square walk calls it: a thing below
// type 4 or on another cell is passed over, an item on the cell is listed
// with its type and index, and a visit without record bytes or one past the
// thirtieth item stops the walk.
TEST(Tk2NewGameParty, TheTileItemCollectorListsTheCellsItemsAndStopsOnBadVisits) {
    NewGameProfile p;
    auto candidate = std::make_unique<Tk2ChampionCandidate>();
    // The 1 is the wanted cell. Results go straight into the candidate, which must outlive the
    // collector.
    Tk2ChampionItemCollector collector{p.profile.dungeon, 1, candidate.get()};
    uint8_t record[4] = {};
    // A link is cell << 14 | type << 10 | index: cell 1, type 5, index 7 gives 0x5407, and 0xC000
    // is cell 3. An answer of 0 lets the walk go on and -1 stops it. The cases share one
    // candidate, so the listed count is a running total and their order matters.
    const struct Case {
        const char *name;
        uint16_t link;
        int type;
        uint8_t *bytes;
        int size, answer, listed;
    } cases[] = {
        {"an item on the cell", 0x4000 | 5 << 10 | 7, 5, record, 4, 0, 1},
        {"a creature on the cell", 0x4000 | 4 << 10 | 2, 4, record, 4, 0, 2},
        {"a text on the cell", 0x4000 | 2 << 10 | 1, 2, record, 4, 0, 2},
        {"an item on another cell", 0xC000 | 5 << 10 | 8, 5, record, 4, 0, 2},
        {"no record bytes", 0x4000 | 5 << 10 | 9, 5, nullptr, 4, -1, 2},
        {"a one-byte record", 0x4000 | 5 << 10 | 9, 5, record, 1, -1, 2},
    };
    for (const Case &c : cases) {
        // The index handed over is the low ten bits of the link, as the square walk would pass it.
        EXPECT_EQ(tk2_v1_boot_collect_champion_tile_item(&collector, c.link, c.type, c.link & 0x3FF, c.bytes,
                                                         c.size, 0, 0, 9),
                  c.answer)
            << c.name;
        EXPECT_EQ(candidate->item_count, c.listed) << c.name;
    }
    EXPECT_EQ(candidate->items[0].link, 0x4000 | 5 << 10 | 7);
    EXPECT_EQ(candidate->items[0].type, 5);
    EXPECT_EQ(candidate->items[0].index, 7);
    EXPECT_EQ(candidate->items[1].type, 4);
    // Only the count is set to the limit. The visit that follows is otherwise good, so a full list
    // is the one reason left to stop.
    candidate->item_count = TK2_CHAMPION_ITEMS;
    EXPECT_EQ(tk2_v1_boot_collect_champion_tile_item(&collector, 0x4000 | 5 << 10, 5, 0, record, 4, 0, 0, 9), -1)
        << "a thirty-first item";
}

// One map's lists through the profile answer what the dungeon's own census
// gives for a verified pair, and nothing (cleared) before the media are
// verified; the mirror table is copied whole; the first champion built
// alone is the one a party of one gets.
TEST(Tk2NewGameParty, MapListsMirrorsAndTheFirstChampionThroughTheProfile) {
    NewGameProfile p;
    const Tk2Dungeon *d = p.profile.dungeon;
    auto doors = std::make_unique<Tk2MapDoorList>(), own = std::make_unique<Tk2MapDoorList>();
    // Collected straight from the dungeon as the reference that the call through the profile must
    // match.
    ASSERT_EQ(tk2_v1_dungeon_collect_file_header_runtime_map_doors(d, 0, own.get()), 1);
    EXPECT_EQ(tk2_v1_boot_file_header_map_doors_receipt(p.get(), 0, doors.get()), 1);
    // Compares the whole struct, entries past the count included, so both calls must leave the
    // unused part in the same state.
    EXPECT_EQ(std::memcmp(doors.get(), own.get(), sizeof *own), 0);
    auto tiles = std::make_unique<Tk2MapTileCensus>();
    EXPECT_EQ(tk2_v1_boot_file_header_map_tile_census(p.get(), 0, tiles.get()),
              tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(d, 0, tiles.get()));
    auto actuators = std::make_unique<Tk2MapActuatorList>();
    EXPECT_EQ(tk2_v1_boot_file_header_map_actuators_receipt(p.get(), 0, actuators.get()), 1);
    EXPECT_GT(actuators->h.count, 0) << "the mirrors' actuators";
    // Maps are numbered from 0, so the map count itself is the first number out of range.
    EXPECT_EQ(tk2_v1_boot_file_header_map_actuators_receipt(p.get(), d->map_count, actuators.get()), 0)
        << "a map past the last";
    // The dungeon is still loaded and good, so the cleared flag alone causes the refusal. The list
    // still holds the doors of the earlier success, which makes the zero count a real check.
    p.profile.media_loaded = 0;
    EXPECT_EQ(tk2_v1_boot_file_header_map_doors_receipt(p.get(), 0, doors.get()), 0);
    EXPECT_EQ(doors->h.count, 0);
    EXPECT_EQ(tk2_v1_boot_file_header_map_doors_receipt(nullptr, 0, doors.get()), 0);
    // Verified again, since the receipts below would otherwise be refused too.
    p.profile.media_loaded = 1;

    Tk2ChampionMirrorList mirrors{};
    ASSERT_EQ(tk2_v1_boot_champion_mirror_receipt(p.get(), &mirrors), 1);
    EXPECT_EQ(std::memcmp(&mirrors, &p.owner->mirrors, sizeof mirrors), 0);
    // The list was filled by the call before, so a count of 0 shows that a refusal clears it.
    EXPECT_EQ(tk2_v1_boot_champion_mirror_receipt(nullptr, &mirrors), 0);
    EXPECT_EQ(mirrors.count, 0);

    const Tk2ChampionMirror &m = p.owner->mirrors.e[1];
    const Tk2ChampionSelection one = {m.map, m.x, m.y, (m.cell + 2) & 3, m.link, 0};
    auto party = std::make_unique<Tk2NewGameParty>();
    ASSERT_EQ(tk2_v1_boot_new_game_party_receipt(p.get(), &one, 1, party.get()), 1);
    auto first = std::make_unique<Tk2NewGameFirstChampion>();
    ASSERT_EQ(tk2_v1_boot_new_game_first_champion_receipt(p.get(), one.map, one.x, one.y, one.facing, first.get()),
              1);
    EXPECT_EQ(first->ok, 1);
    // Both ways must draw the same random numbers in the same order, or the seeds they end with
    // would differ.
    EXPECT_EQ(first->seed, party->end_seed);
    // Built with the entrance's facing where the party's champion took the
    // chosen one: the rest of the record is the same.
    Tk2Champion alone = first->champion, in_party = party->party.champions[0];
    // Set equal in both copies, since the facing is the one field allowed to differ and the
    // comparison below covers every byte.
    alone.direction = in_party.direction = 0;
    EXPECT_EQ(std::memcmp(&alone, &in_party, sizeof alone), 0);
    EXPECT_NE(first->champion_check, 0u);
    // The receipt still holds the success from above, so an ok of 0 must come from this refusal.
    EXPECT_EQ(tk2_v1_boot_new_game_first_champion_receipt(p.get(), 0, 1, 9, 3, first.get()), 0)
        << "no mirror there";
    EXPECT_EQ(first->ok, 0);
}
