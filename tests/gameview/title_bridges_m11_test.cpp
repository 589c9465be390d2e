// Title C's party as the world's party record shows it: names and titles
// made printable and padded, the bars in title A's three-value form, and
// the leader kept only while it is still in the party.
#include "gameview/title_bridges_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "tk2/runtime/tk2_v1_session_record.h"

namespace {

// Fills a title C session record by hand, mirrors it into a fresh game view and reads the result
// back from world.party and from the view's tk2 arrays. The helper writes all four champion
// records whatever count it is given, so a mirror that ran past the count would bring visible data
// along. One test follows a single party through the conversion; the other runs a table of leader
// cases, each on its own view, because the leader already in the view affects the outcome.
std::unique_ptr<Tk2SessionRecord> snapshot_of(int count, int leader) {
    auto s = std::make_unique<Tk2SessionRecord>();
    *s = Tk2SessionRecord{};
    s->champion_count = (uint8_t)count;
    s->leader = (uint8_t)leader;
    s->party_x = 7;
    s->party_y = 12;
    s->current_map = 1;
    s->facing = 6;  // only its two low bits are a facing
    for (int i = 0; i < 4; ++i) {
        Tk2Champion &c = s->champions[i];
        // The literal is split because \x takes in every hex digit after it: unsplit, the C would
        // join the escape. No terminator is copied; the rest of the name stays zero from the
        // clearing above.
        std::memcpy(c.name, "AB\x01" "C", 4);
        std::memcpy(c.title, "THE BOLD\x7F", 9);
        c.health = 40;
        c.max_health = i == 1 ? 0 : 55;
        c.stamina = 30;
        c.mana = 9;
        c.value24 = 0xA0B0C0D0u + (uint32_t)i;
        // Cell and direction start above 3, so the mirror has to reduce them: cell 4 becomes 0,
        // and champion 2's direction 7 becomes 3.
        c.cell = (uint8_t)(4 + i);
        c.direction = (uint8_t)(5 + i);
        for (int k = 0; k < 30; ++k) c.items[k] = (uint16_t)(0x100 * i + k);
    }
    return s;
}

TEST(M11Tk2MirrorSessionParty, ChampionsInTitleAsShape) {
    auto view = std::make_unique<M11GameView>();
    auto s = snapshot_of(3, 2);
    ASSERT_EQ(m11_tk2_mirror_session_party(view.get(), s.get()), 1);
    const Tk1Party &p = view->world.party;
    EXPECT_EQ(p.champion_count, 3);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 12);
    EXPECT_EQ(p.map, 1);
    EXPECT_EQ(p.direction, 2);
    const Tk1Champion &c = p.champions[0];
    EXPECT_EQ(std::string(c.name, sizeof c.name), "AB C    ") << "a control character shown as a space";
    EXPECT_EQ(std::string(c.title, sizeof c.title), "THE BOLD            ") << "DEL too, padded to 20";
    EXPECT_EQ(c.present, 1);
    EXPECT_EQ(c.health[0], 40);
    EXPECT_EQ(c.health[1], 55);
    // The third value is twice the second, here 2 * 55. Stamina and mana have no maximum in the
    // snapshot, so their current value serves as the second.
    EXPECT_EQ(c.health[2], 110);
    EXPECT_EQ(p.champions[1].health[1], 40) << "no maximum: the current value";
    EXPECT_EQ(p.champions[1].health[2], 80);
    EXPECT_EQ(c.stamina[0], 30);
    EXPECT_EQ(c.stamina[1], 30);
    EXPECT_EQ(c.stamina[2], 60);
    EXPECT_EQ(c.mana[2], 18);
    EXPECT_EQ(c.cell, 0);
    EXPECT_EQ(p.champions[2].facing, 3);
    EXPECT_EQ(c.slots[0], 0xFFFF) << "title C's items are no title A things";
    EXPECT_EQ(view->tk2.party_slot_mirror[2][29], 0x200 + 29);
    EXPECT_EQ(view->tk2.party_champion_word[1], 0xA0B0C0D1u);
    EXPECT_EQ(p.champions[3].present, 0) << "only the snapshot's count";
    // The snapshot holds 0x300 here, so a zero proves the fourth champion was not copied.
    EXPECT_EQ(view->tk2.party_slot_mirror[3][0], 0);
}

TEST(M11Tk2MirrorSessionParty, Leader) {
    struct Case {
        const char *name;
        int before, count, snapshot_leader, after;
    } cases[] = {
        {"kept while in the party", 1, 3, 2, 1},
        {"past the new count: the snapshot's", 3, 2, 1, 1},
        {"none before: the snapshot's", -1, 2, 0, 0},
        {"the snapshot's past its count too", 3, 2, 3, -1},
        {"an empty party has none", 0, 0, 0, -1},
        {"more than four champions are four", 0, 6, 0, 0},
    };
    for (const Case &c : cases) {
        auto view = std::make_unique<M11GameView>();
        // This has to precede the mirror call, which keeps a leader below the new count: 1 of 3
        // stays although the snapshot says 2.
        view->world.party.leader = c.before;
        auto s = snapshot_of(c.count, c.snapshot_leader);
        ASSERT_EQ(m11_tk2_mirror_session_party(view.get(), s.get()), 1) << c.name;
        EXPECT_EQ(view->world.party.leader, c.after) << c.name;
        EXPECT_LE(view->world.party.champion_count, 4) << c.name;
    }
    auto view = std::make_unique<M11GameView>();
    EXPECT_EQ(m11_tk2_mirror_session_party(view.get(), nullptr), 0);
}

}  // namespace
