/*
 * Builds the game UI owner from a made-up party and an event queue, then checks the selection,
 * button, predicate and click map data it derives. A second build from the same input has to give
 * the same check values. Input that is refused must return 0 and leave the output's valid field
 * unwritten.
 */
#include "tk2/runtime/tk2_v1_game_ui_owner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
// Champion i gets health 10 * (i + 1) and cell (i + 1) & 3, so the cells run 1, 2, 3, 0. All four
// are filled whatever the count, which lets a test see whether champions past the count are
// ignored.
std::unique_ptr<Tk2PartyState> party_of(int count) {
    auto p = std::make_unique<Tk2PartyState>();
    std::memset(p.get(), 0, sizeof *p);
    p->champion_count = (uint16_t)count;
    p->leader = count ? 0 : -1;
    for (int i = 0; i < 4; ++i) {
        p->champions[i].health = (uint16_t)(10 * (i + 1));
        p->champions[i].cell = (uint8_t)((i + 1) & 3);
    }
    return p;
}
}  // namespace

TEST(Tk2GameUiOwner, Builds) {
    Tk2UiEventQueue q;
    tk2_v1_eventqueue_init(&q);
    auto party = party_of(3);
    auto a = std::make_unique<Tk2GameUiOwner>();
    auto b = std::make_unique<Tk2GameUiOwner>();
    ASSERT_EQ(tk2_v1_init_game_ui_owner_init(a.get(), party.get(), &q), 1);
    ASSERT_EQ(tk2_v1_init_game_ui_owner_init(b.get(), party.get(), &q), 1);
    const Tk2GameUiOwnerBody &o = a->body;
    EXPECT_EQ(o.valid, 1);
    EXPECT_EQ(o.selection.selected_tree, 5);
    // Tree 5's root lists the last layout row, a leaf of button row 75 mod 62.
    EXPECT_EQ(o.selection_receipt.activated, 1);
    EXPECT_EQ(o.buttons[13].bytes[6], 0x80);
    EXPECT_EQ(o.buttons[5].bytes[6], 3);
    EXPECT_EQ(o.predicates.value2, 3);
    // With three champions, index 2 shows its health of 30 while index 3 reads 0 although its
    // record holds 40. Likewise cell 3 names champion 2, and cell 0 stays 0xFF because its holder
    // is past the count.
    EXPECT_EQ(o.predicates.words[2], 30);
    EXPECT_EQ(o.predicates.words[3], 0);
    EXPECT_EQ(o.predicates.sides[3], 2);
    EXPECT_EQ(o.predicates.sides[0], 0xFF);
    EXPECT_EQ(o.clickmap[20], 203);
    EXPECT_NE(o.check_a ^ o.check_b ^ o.check_c ^ o.check_d, o.check_e);
    // Two builds agree on their check values.
    EXPECT_EQ(o.check_a, b->body.check_a);
    EXPECT_EQ(o.check_d, b->body.check_d);
    EXPECT_EQ(o.check_e, b->body.check_e);
}

TEST(Tk2GameUiOwner, Refusals) {
    Tk2UiEventQueue q;
    tk2_v1_eventqueue_init(&q);
    Tk2UiEventQueue guarded = q;
    guarded.guard = 1;
    auto five = party_of(5);
    auto two = party_of(2);
    struct Case {
        const char *name;
        const Tk2PartyState *party;
        const Tk2UiEventQueue *queue;
    } cases[] = {
        {"a party of five", five.get(), &q},
        {"a guarded queue", two.get(), &guarded},
        {"no party", nullptr, &q},
        {"no queue", two.get(), nullptr},
    };
    for (const Case &c : cases) {
        auto out = std::make_unique<Tk2GameUiOwner>();
        // The fill makes an untouched 16-bit valid field read 0xA5A5, so a refusal that cleared or
        // half built the owner would show.
        std::memset(out.get(), 0xA5, sizeof *out);
        EXPECT_EQ(tk2_v1_init_game_ui_owner_init(out.get(), c.party, c.queue), 0) << c.name;
        EXPECT_EQ(out->body.valid, 0xA5A5) << c.name;
    }
    EXPECT_EQ(tk2_v1_init_game_ui_owner_init(nullptr, two.get(), &q), 0);
}
