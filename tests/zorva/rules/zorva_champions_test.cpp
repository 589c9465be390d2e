// The champion roster of the synthetic RLOWFIX.BIN, the party and its
// leader, encumbrance, the champion pool blob, the panel tables of TK.BIN
// and the formation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "zorva/rules/zorva_champions.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "zorva/rules/zorva_items.h"

namespace {

// Feeds a synthetic disc file and hand-made champions through the champion rules and compares the
// results with exact numbers. The roster helper loads a new pool on the heap for each test, so
// changes made in one do not reach the next. Within a test the calls build on one another: party
// slots, leader, flags and loads carry over, so moving a call changes later answers. Item
// definitions live in shared module state and are cleared before use.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

std::unique_ptr<ZorvaChampionPool> roster() {
    const std::string &b = gktest::zorva_disc_file("RLOWFIX.BIN");
    auto pool = std::make_unique<ZorvaChampionPool>();
    // A failed load is reported without ending the test, because a fatal ASSERT needs a function
    // returning void and this one returns the pool.
    EXPECT_EQ(zorva_v1_champions_init_from_rlowfix(pool.get(), u8(b), b.size()), 1);
    return pool;
}

// Looks for two tags at a fixed distance, so a stray PLRD elsewhere is not taken for the table.
// The distance 1288 is an 8-byte head plus 20 records of 64 bytes. Adding to o, instead of
// subtracting from the size, keeps files under 1292 bytes from wrapping round; they give npos.
size_t player_block(const std::string &b) {
    for (size_t o = 0; o + 1292 <= b.size(); ++o) {
        if (b.compare(o, 4, "PLRD") == 0 && b.compare(o + 1288, 4, "CRET") == 0) return o;
    }
    return std::string::npos;
}

TEST(ZorvaChampions, RosterFromRlowfix) {
    auto pool = roster();
    ASSERT_EQ(pool->roster_count, 20);
    EXPECT_EQ(pool->party_count, 0);
    EXPECT_EQ(pool->leader_slot, -1);
    for (int c = 0; c < 20; ++c) {
        const ZorvaChampion &ch = pool->champions[c];
        EXPECT_EQ(ch.hit_points, 40 + c);
        EXPECT_EQ(ch.max_stamina, 30 + c);
        EXPECT_EQ(ch.mana, c % 3 == 0 ? 0 : 10 + c);
        EXPECT_EQ(ch.attributes[1], 30 + (c + 1) % 20);
        EXPECT_EQ(ch.text_indexes[2], (c * 6 + 2) % 216);
        EXPECT_EQ(ch.text_references[2], 1000 + (c * 6 + 2) % 216);  // from TABL
        // Dividing and multiplying by 10 rounds down to tens: champion 0 has 31 x 8 + 100 = 348,
        // which gives 340.
        EXPECT_EQ(ch.max_load, ((30 + (c + 1) % 20) * 8 + 100) / 10 * 10);
        EXPECT_EQ(ch.equipment[1], 101 + c);
        EXPECT_EQ(ch.equipment[2], -1);
        EXPECT_EQ(ch.equipment[10], -1);
        EXPECT_EQ(ch.inventory[0], 255);
        EXPECT_EQ(ch.extra_byte, c);
        EXPECT_EQ(ch.present, 1);
        EXPECT_EQ(ch.alive, 0);
        EXPECT_EQ(ch.spare, -1);
        EXPECT_EQ(ch.change_flags, 512);
        // Champion 4 has 4, 7, 0, 3 and gets class 1; champion 1 has 1, 4, 7, 0 and gets 2;
        // champion 7 has 7, 0, 3, 6 and stays 0. The four values differ for every c, so this data
        // never decides a tie.
        const int s[4] = {c % 10, (c + 3) % 10, (c + 6) % 10, (c + 9) % 10};
        const int expected = s[1] > s[0] && s[1] >= s[2] && s[1] >= s[3] ? 1
                             : s[2] > s[0] && s[2] >= s[3]               ? 2
                             : s[3] > s[0]                               ? 3
                                                                         : 0;
        EXPECT_EQ(ch.champion_class, expected) << c;
    }
    // Champion 0's skills 0, 3, 6, 9: skill 4 is highest and above skill 1.
    EXPECT_EQ(pool->champions[0].champion_class, 3);

    // A text number of 216 in record 3 stops the load after three records.
    std::string b = gktest::zorva_disc_file("RLOWFIX.BIN");
    const size_t players = player_block(b);
    ASSERT_NE(players, std::string::npos);
    b[players + 8 + 64 * 3 + 1] = (char)216;
    auto partial = std::make_unique<ZorvaChampionPool>();
    EXPECT_EQ(zorva_v1_champions_init_from_rlowfix(partial.get(), u8(b), b.size()), 0);
    // Record 2 was filled before the stop (40 + 2), while champion 3 keeps the zeros from
    // make_unique. A return of 0 therefore does not mean an untouched pool.
    EXPECT_EQ(partial->champions[2].hit_points, 42);
    EXPECT_EQ(partial->champions[3].hit_points, 0);

    const struct {
        const char *what;
        std::string bytes;
    } refusals[] = {
        {"short", b.substr(0, 439)},
        {"no RES*", "XES*" + gktest::zorva_disc_file("RLOWFIX.BIN").substr(4)},
        {"no CRET",
         [&] {
             std::string c = gktest::zorva_disc_file("RLOWFIX.BIN");
             c[players + 1288] = 'X';
             return c;
         }()},
    };
    for (const auto &r : refusals) {
        auto p = std::make_unique<ZorvaChampionPool>();
        EXPECT_EQ(zorva_v1_champions_init_from_rlowfix(p.get(), u8(r.bytes), r.bytes.size()), 0)
            << r.what;
    }
}

TEST(ZorvaChampions, PartyAndLeader) {
    auto pool = roster();
    int next = -1;
    // Recruiting takes a roster index and returns a party slot, two numbers that are easily mixed
    // up below: champion 19 sits in slot 0, champion 0 in slot 1, champion 1 in slot 2 and
    // champion 5 in slot 3.
    EXPECT_EQ(zorva_v1_champion_recruit_and_advance(pool.get(), 19, &next), 0);
    EXPECT_EQ(next, 0);  // wraps after the last
    EXPECT_EQ(pool->leader_slot, 0);
    EXPECT_EQ(zorva_v1_champion_recruit(pool.get(), 19), -1);   // already in the party
    EXPECT_EQ(zorva_v1_champion_cycle_leader(pool.get()), -1);  // one member
    EXPECT_EQ(zorva_v1_champion_recruit_and_advance(pool.get(), 0, &next), 1);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(zorva_v1_champion_recruit(pool.get(), 1), 2);
    EXPECT_EQ(zorva_v1_champion_recruit_and_advance(pool.get(), 5, &next), 3);
    EXPECT_EQ(next, 5);                                       // full: left as given
    EXPECT_EQ(zorva_v1_champion_recruit(pool.get(), 6), -1);  // a fifth
    EXPECT_EQ(zorva_v1_champion_recruit(pool.get(), 20), -1);
    EXPECT_EQ(zorva_v1_champion_in_party(pool.get(), 5), 1);
    EXPECT_EQ(zorva_v1_champion_next_selectable(pool.get(), 19, 1), 2);
    EXPECT_EQ(zorva_v1_champion_next_selectable(pool.get(), 1, -1), 18);
    EXPECT_EQ(zorva_v1_champion_next_selectable(pool.get(), 99, 1), 2);

    // Cycling skips a member without hit points and with the died bit.
    pool->champions[0].hit_points = 0;  // party slot 1
    // From slot 0 the next usable slot is 2. The call after it skips slot 3 and wraps to 0, and
    // going back from 0 skips 3 again and ends at 2.
    EXPECT_EQ(zorva_v1_champion_cycle_leader(pool.get()), 2);
    pool->champions[5].change_flags |= 1024;  // slot 3
    EXPECT_EQ(zorva_v1_champion_cycle_leader(pool.get()), 0);
    EXPECT_EQ(zorva_v1_champion_cycle_leader_previous(pool.get()), 2);

    // Leader on death: the first living member takes over.
    for (int m : {19, 0, 1, 5}) pool->champions[m].alive = 1;
    pool->champions[1].alive = 0;  // the leader, slot 2, dies
    pool->champions[19].alive = 0;
    // Slot 0 is dead too, so slot 1 takes over. Champion 0 there still has no hit points from
    // above, but alive is 1: succession goes by alive, where cycling went by hit points and the
    // died bit. The argument is a roster index, the answer a party slot.
    EXPECT_EQ(zorva_v1_champion_on_death_update_leader(pool.get(), 1), 1);
    EXPECT_EQ(zorva_v1_champion_on_death_update_leader(pool.get(), 19), 1);  // not the leader
    EXPECT_EQ(zorva_v1_champion_on_death_update_leader(pool.get(), 7), -1);  // not in the party

    // The argument here is a party slot, so 0 means champion 19. Whole-number division gives 14
    // hit points and 12 stamina.
    EXPECT_EQ(zorva_v1_champion_resurrect(pool.get(), 0), 0);
    EXPECT_EQ(pool->champions[19].hit_points, 59 / 4);
    EXPECT_EQ(pool->champions[19].stamina, 49 / 4);
    EXPECT_EQ(zorva_v1_champion_resurrect(pool.get(), 0), -1);  // alive already
    EXPECT_EQ(zorva_v1_champion_unrecruit_last(pool.get()), 5);
    EXPECT_EQ(zorva_v1_champion_unrecruit_last(pool.get()), 1);
    EXPECT_EQ(pool->leader_slot, 1);  // still inside the party of two
    EXPECT_EQ(zorva_v1_champion_unrecruit_last(pool.get()), 0);
    EXPECT_EQ(pool->leader_slot, 0);  // past the count
    EXPECT_EQ(pool->party_count, 1);
}

TEST(ZorvaChampions, PoolBlob) {
    auto pool = roster();
    std::strcpy(pool->champions[3].name, "ARKON");
    std::strcpy(pool->champions[3].title, "OF THE DEEP");
    pool->champions[3].inventory[4] = 17;
    pool->champions[3].food = 9;
    zorva_v1_champion_recruit(pool.get(), 3);
    zorva_v1_champion_recruit(pool.get(), 8);
    // The size is a 24-byte head, 274 bytes for each of the 20 champions and 16 for four party
    // entries: 24 + 5480 + 16 = 5520.
    ASSERT_EQ(zorva_v1_champion_pool_serialize_size(pool.get()), 5520u);
    std::vector<uint8_t> blob(5520);
    EXPECT_EQ(zorva_v1_champion_pool_serialize(pool.get(), blob.data(), 5519), 0u);
    ASSERT_EQ(zorva_v1_champion_pool_serialize(pool.get(), blob.data(), blob.size()), 5520u);
    EXPECT_EQ(std::memcmp(blob.data(), "CHPN", 4), 0);
    // The party closes the blob as four big-endian words, so 8 bytes before the end lies entry 2,
    // the first empty one, holding -1.
    EXPECT_EQ(gktest::get_be32(std::string(blob.begin(), blob.end()), 5520 - 8), 0xFFFFFFFFu);

    auto back = std::make_unique<ZorvaChampionPool>();
    back->champions[3].text_references[0] = 4242;
    back->champions[3].attributes[0] = 77;
    back->spare = 5;
    ASSERT_EQ(zorva_v1_champion_pool_deserialize(back.get(), blob.data(), blob.size()), 0);
    EXPECT_EQ(back->spare, 0);
    EXPECT_EQ(back->roster_count, 20);
    EXPECT_EQ(back->party_count, 2);
    EXPECT_EQ(back->party[1], 8);
    EXPECT_EQ(back->party[2], -1);
    EXPECT_EQ(back->leader_slot, 0);
    for (int c = 0; c < 20; ++c) {
        const ZorvaChampion &a = pool->champions[c], &b = back->champions[c];
        EXPECT_STREQ(a.name, b.name);
        EXPECT_STREQ(a.title, b.title);
        EXPECT_EQ(std::memcmp(a.attributes + 1, b.attributes + 1, 6 * 4), 0);
        EXPECT_EQ(std::memcmp(a.skills, b.skills, sizeof a.skills), 0);
        EXPECT_EQ(std::memcmp(a.inventory, b.inventory, sizeof a.inventory), 0);
        EXPECT_EQ(std::memcmp(a.equipment, b.equipment, sizeof a.equipment), 0);
        EXPECT_TRUE(a.hit_points == b.hit_points && a.max_mana == b.max_mana &&
                    a.champion_class == b.champion_class && a.food == b.food &&
                    a.spare == b.spare && a.max_load == b.max_load &&
                    a.change_flags == b.change_flags)
            << c;
    }
    // What the blob does not carry stays as it was.
    EXPECT_EQ(back->champions[3].text_references[0], 4242);
    EXPECT_EQ(back->champions[3].attributes[0], 77);
    EXPECT_EQ(back->champions[3].present, 0);

    // Refused blobs leave the pool as it was.
    const ZorvaChampionPool before = *back;
    // The size is passed apart from the bytes, so a blob can be presented as truncated without
    // cutting the vector. The codes tell the causes apart: -1 for the size, -2 for the magic, -3
    // for the word after it.
    auto refused = [&](std::vector<uint8_t> b, size_t size, int expected) {
        EXPECT_EQ(zorva_v1_champion_pool_deserialize(back.get(), b.data(), size), expected);
        EXPECT_EQ(std::memcmp(back.get(), &before, sizeof before), 0) << expected;
    };
    std::vector<uint8_t> v2 = blob;
    v2[7] = 2;
    refused(v2, v2.size(), -3);
    std::vector<uint8_t> magic = blob;
    magic[0] = 'X';
    refused(magic, magic.size(), -2);
    refused(blob, blob.size() - 1, -1);
    refused(blob, 31, -1);
    std::vector<uint8_t> thirty = blob;
    // Bytes 8 to 11 hold the roster count. A count of 30 is cut to the 24 the pool can hold, which
    // takes 274 x 24 + 40 = 6616 bytes; 5520 are refused, and the same blob filled up with zeros
    // passes.
    thirty[11] = 30;
    refused(thirty, thirty.size(), -1);  // 24 records announced, 20 there
    thirty.resize(274 * 24 + 40, 0);
    ASSERT_EQ(zorva_v1_champion_pool_deserialize(back.get(), thirty.data(), thirty.size()), 0);
    EXPECT_EQ(back->roster_count, 24);
    // A name and title filling their 32 and 64 bytes are cut to stay texts;
    // negative counts read as none.
    std::vector<uint8_t> full = blob;
    // Record 0 follows the 24-byte head. With no zero byte in name or title, the loader has to end
    // both itself, which leaves 31 and 63 characters.
    std::memset(full.data() + 24, 'N', 96);
    full[12] = full[13] = full[14] = full[15] = 0xFF;  // party count -1
    ASSERT_EQ(zorva_v1_champion_pool_deserialize(back.get(), full.data(), full.size()), 0);
    EXPECT_EQ(std::string(back->champions[0].name).size(), 31u);
    EXPECT_EQ(std::string(back->champions[0].title).size(), 63u);
    EXPECT_EQ(back->party_count, 0);
    std::vector<uint8_t> negative = blob;
    negative[8] = negative[9] = negative[10] = negative[11] = 0xFF;  // roster count -1
    ASSERT_EQ(zorva_v1_champion_pool_deserialize(back.get(), negative.data(), 40), 0);
    EXPECT_EQ(back->roster_count, 0);
}

TEST(ZorvaChampions, LoadAndStamina) {
    ZorvaChampion c{};
    c.alive = 1;
    c.hit_points = 10;
    c.stamina = 2;
    c.max_stamina = 30;
    // A loss of 6 against 2 stamina leaves 4 uncovered, and half of that comes off the hit points:
    // 10 - 2 = 8.
    zorva_champion_decrement_stamina(&c, 6);
    EXPECT_EQ(c.stamina, 0);
    EXPECT_EQ(c.hit_points, 8);
    EXPECT_EQ(c.change_flags & ZORVA_CHANGE_VITALS, ZORVA_CHANGE_VITALS);
    // Stamina is now 0, so the whole 40 is uncovered and costs 20 hit points, more than the 8
    // left. The flags must then equal the died value exactly, with nothing else set.
    zorva_champion_decrement_stamina(&c, 40);
    EXPECT_EQ(c.alive, 0);
    EXPECT_EQ(c.hit_points, 0);
    EXPECT_EQ(c.change_flags, ZORVA_CHANGE_DIED);
    c.stamina = 5;
    zorva_champion_decrement_stamina(&c, 1);  // the dead lose nothing
    EXPECT_EQ(c.stamina, 5);

    // Capacity starts as 8 x attribute + 100, so 10 gives 180. Stamina scales it (180 x 15 / 30 =
    // 90) unless its maximum is 0, and the last row, 100 x 1 / 1000 = 0, is raised to 1. Status 8
    // leaves 130 and status 2 leaves 150; together they leave 110, not the 100 that adding both
    // cuts would give.
    const struct {
        int attribute, stamina, max_stamina, status, capacity;
    } loads[] = {
        {0, 0, 0, 0, 100},  {10, 0, 0, 0, 180},  {10, 15, 30, 0, 90}, {10, 0, 0, 8, 130},
        {10, 0, 0, 2, 150}, {10, 0, 0, 10, 110}, {0, 1, 1000, 0, 1},
    };
    for (const auto &k : loads) {
        ZorvaChampion ch{};
        ch.attributes[1] = k.attribute;
        ch.stamina = k.stamina;
        ch.max_stamina = k.max_stamina;
        ch.status_flags = k.status;
        EXPECT_EQ(zorva_champion_get_maximum_load(&ch), k.capacity)
            << k.attribute << " " << k.status;
    }
    EXPECT_EQ(zorva_champion_get_maximum_load(nullptr), 100);

    ZorvaChampion ch{};
    ch.load = 150;  // capacity 100
    // Up to capacity a move takes 1 tick. Above it the answer is load x 15 / capacity - 10 in
    // whole numbers: 150 gives 22 - 10 = 12, 101 gives 15 - 10 = 5.
    EXPECT_EQ(zorva_champion_get_movement_ticks(&ch), 12);
    ch.load = 100;
    EXPECT_EQ(zorva_champion_get_movement_ticks(&ch), 1);
    ch.load = 101;
    EXPECT_EQ(zorva_champion_get_movement_ticks(&ch), 5);
    ch.attributes[1] = 100;  // capacity 900: 1,000 x 15 / 900 is 16
    ch.load = 1000;
    EXPECT_EQ(zorva_champion_get_movement_ticks(&ch), 6);
    ch.attributes[1] = 0;

    // The encumbrance functions read this stored value, whereas the two functions above work
    // capacity out from the attribute. The ratio is the load in percent of it, and exactly 100 is
    // not yet overloaded.
    ch.max_load = 100;
    const struct {
        int load, ticks, cost, ratio, overloaded;
    } enc[] = {{0, 2, 2, 0, 0}, {50, 11, 2, 50, 0}, {100, 21, 3, 100, 0}, {200, 31, 8, 200, 1}};
    for (const auto &e : enc) {
        ch.load = e.load;
        EXPECT_EQ(zorva_v1_encumbrance_move_ticks(&ch, nullptr), e.ticks) << e.load;
        EXPECT_EQ(zorva_v1_encumbrance_stamina_cost(&ch, nullptr), e.cost) << e.load;
        EXPECT_EQ(zorva_v1_encumbrance_ratio(&ch), e.ratio) << e.load;
        EXPECT_EQ(zorva_v1_encumbrance_overloaded(&ch), e.overloaded) << e.load;
    }
    ch.max_load = 0;
    EXPECT_EQ(zorva_v1_encumbrance_move_ticks(&ch, nullptr), 8);
    zorva_v1_encumbrance_recalc_max_load(&ch);
    EXPECT_EQ(ch.max_load, 100);

    // Weights from the definitions; empty and undefined items count 0.
    zorva_itemdef_clear_ibs_declarations();
    ZorvaItemDef d{};
    d.weight = 7;
    zorva_itemdef_set(2, &d);
    std::memset(ch.inventory, 255, sizeof ch.inventory);
    for (int32_t &e : ch.equipment) e = -1;
    ch.inventory[0] = 2;
    ch.inventory[1] = 200;
    ch.equipment[6] = 2;
    // Item 2 weighs 7 and is carried twice, in inventory slot 0 and equipment slot 6, which makes
    // 14. Item 200 has no definition after the clearing above.
    zorva_champion_recalc_load(&ch);
    EXPECT_EQ(ch.load, 14);
    EXPECT_TRUE(ch.change_flags & ZORVA_CHANGE_LOAD);

    ch.max_hit_points = 640;
    ch.equipment[0] = ch.equipment[8] = 3;
    // Rebirth lowers the maximum from 640 to 629 and sets hit points to half of that, rounded
    // down. Slots 0 and 8 keep their items, slot 6 is emptied. The second call below shows a floor
    // of 25 for the maximum.
    EXPECT_EQ(zorva_v1_champion_vi_altar_rebirth(&ch, 9), 0);
    EXPECT_EQ(ch.max_hit_points, 629);
    EXPECT_EQ(ch.hit_points, 314);
    EXPECT_EQ(ch.equipment[6], -1);
    EXPECT_EQ(ch.equipment[0], 3);
    EXPECT_EQ(ch.equipment[8], 3);
    EXPECT_EQ(ch.rebirth_mark, 9);
    ch.max_hit_points = 20;
    zorva_v1_champion_vi_altar_rebirth(&ch, 9);
    EXPECT_EQ(ch.max_hit_points, 25);
    EXPECT_EQ(zorva_v1_champion_vi_altar_rebirth(nullptr, 1), -1);
}

TEST(ZorvaChampions, PanelTablesAndFormation) {
    const std::string &tk = gktest::zorva_disc_file("TK.BIN");
    ZorvaPanelRect a[ZORVA_PANEL_A], b[ZORVA_PANEL_B], c[ZORVA_PANEL_C];
    ASSERT_EQ(zorva_v1_champion_panel_parse_tk_bin(u8(tk), tk.size(), a, b, c), 0);
    EXPECT_EQ(a[11].x0, 110);
    EXPECT_EQ(a[11].kind, 45);
    EXPECT_EQ(b[3].kind, 41);
    EXPECT_EQ(c[7].value, 7);
    // The hit test returns a pointer into the caller's own table, so the result is good for as
    // long as that array lives.
    EXPECT_EQ(zorva_v1_panel_hit_test(a, ZORVA_PANEL_A, 10, 151), &a[1]);
    EXPECT_EQ(zorva_v1_panel_hit_test(a, ZORVA_PANEL_A, 18, 151), nullptr);  // x1 is outside
    using L = gktest::ZorvaDiscLayout;
    // A value of -1 leaves the bytes unpatched and a size of 0 passes the whole file, so each row
    // spoils one thing. Kind 45 is accepted in table A, at entry 11 above, but refused in table B.
    const struct {
        const char *what;
        size_t at;
        int value;
        size_t size;
    } refusals[] = {
        {"short", 0, -1, 230583},
        {"table B short", 0, -1, 230655},
        {"table C short", 0, -1, 230763},
        {"kind", L::tk_panel_b + 8, 45, 0},
        {"x1 at x0", L::tk_panel_c + 4, 0, 0},
    };
    for (const auto &r : refusals) {
        std::string t = tk;
        if (r.value >= 0) gktest::put_be16(t, r.at, (uint32_t)r.value);
        const size_t size = r.size ? r.size : t.size();
        EXPECT_EQ(zorva_v1_champion_panel_parse_tk_bin(u8(t), size, a, b, c), -1) << r.what;
    }

    ZorvaFormation f;
    zorva_v1_formation_init(&f, 3);
    EXPECT_EQ(f.positions[3], -1);
    EXPECT_EQ(zorva_v1_formation_is_front(&f, 1), 1);
    EXPECT_EQ(zorva_v1_formation_is_front(&f, 2), 0);
    EXPECT_EQ(zorva_v1_formation_slot_at(&f, 2, 3), 2);
    EXPECT_EQ(zorva_v1_formation_melee_target(&f, 3, 5), 1);
    EXPECT_EQ(zorva_v1_formation_melee_target(&f, 3, 80), 2);
    zorva_v1_formation_swap(&f, 0, 2);
    EXPECT_EQ(zorva_v1_formation_slot_at(&f, 0, 3), 2);
    // With three members, 7 picks 7 % 3 = 1. A count of 0 cannot be divided by and gives 0.
    EXPECT_EQ(zorva_v1_formation_ranged_target(3, 7), 1);
    EXPECT_EQ(zorva_v1_formation_ranged_target(0, 7), 0);
}

}  // namespace
