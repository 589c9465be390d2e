/*
 * Runs click handlers against tables of callbacks and checks what each click changes. Each handler
 * receives a table and an opaque user pointer. The lambdas in the table capture nothing, so they
 * cast that pointer back to a small state struct and read or change it there. The larger tests
 * loop over rows of cases, building fresh state per row, then compare the return value, the result
 * record and the struct. The rune entry test is the exception: its steps share one caster and must
 * run in order.
 */
#include "tk2/rules/tk2_v1_ui_clicks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Stands in for the game state behind the rune, money box and item slot callbacks. In held, item
// and equipped, -1 means no object.
struct Party {
    int mana = 0, flags = 0, ons = 0, offs = 0;
    // Money box
    int panel = 4, held = -1, coin_left = -1, loads = 0, redraws = 0;
    std::vector<int> box;
    // Item slots
    int sheet = 0, gate = 0, count = 4, item = -1, fits = 1, equipped = -1, refreshes = 0;
};
Party *P(void *u) { return static_cast<Party *>(u); }

// The table keeps pointers to costs, mask and spent, so all three must outlive it. The caller
// rebuilds it for every case because mask and spent are locals of the loop body.
Tk2RuneClickTable rune_table(int16_t *costs, uint16_t *mask, int16_t *spent) {
    Tk2RuneClickTable t{};
    t.costs = costs;
    t.mask = mask;
    t.switch_on = [](void *u, int) { P(u)->ons++; };
    t.switch_off = [](void *u, int) { P(u)->offs++; };
    t.get_mana = [](void *u) { return P(u)->mana; };
    t.set_mana = [](void *u, int m) { P(u)->mana = m; };
    t.set_flag = [](void *u, int f) { P(u)->flags |= f; };
    t.spent = spent;
    return t;
}
}  // namespace

TEST(Tk2UiClicks, MagicalMapRunes) {
    int16_t costs[4] = {3, 5, 8, 12};
    // Rune n is bit n of the mask. With mana 12 and mask 1, rune 3 costs costs[3] = 12, so the
    // mask becomes 1 | 8 = 9 and mana 0. Switching rune 2 off clears bit 4 and records -8 in
    // spent, yet mana stays as it was.
    struct Case {
        const char *name;
        int rune, mana;
        uint16_t mask_before, mask_after;
        int mana_after, spent_after;
    } cases[] = {
        {"on with enough mana", 1, 10, 0, 2, 5, 5}, {"too costly", 3, 11, 0, 0, 11, 0},
        {"exactly the cost", 3, 12, 1, 9, 0, 12},   {"off gives nothing back", 2, 0, 4, 0, 0, -8},
        {"no rune 4", 4, 50, 0, 0, 50, 0},
    };
    for (const Case &c : cases) {
        Party party;
        party.mana = c.mana;
        uint16_t mask = c.mask_before;
        int16_t spent = 0;
        Tk2RuneClickTable t = rune_table(costs, &mask, &spent);
        tk2_v1_click_magical_map_rune(c.rune, &t, &party);
        EXPECT_EQ(mask, c.mask_after) << c.name;
        EXPECT_EQ(party.mana, c.mana_after) << c.name;
        EXPECT_EQ(spent, c.spent_after) << c.name;
        // The flag goes with a payment only: a refused rune and one switched off both leave flags
        // at 0.
        EXPECT_EQ(party.flags, c.spent_after > 0 ? 0x800 : 0) << c.name;
    }
}

TEST(Tk2UiClicks, MoneyBox) {
    Tk2MoneyboxTable t{};
    // Counted from 1, while the callbacks take an index from 0. Champion 2 therefore arrives as c
    // = 1, and with hand 1 the box is 100 + 1 * 2 + 1 = 103, the one object that take_coin and
    // add_coin accept.
    uint16_t champion = 2;
    int16_t hand = 1, redraw = 0;
    t.open_panel = [](void *u) { return P(u)->panel; };
    t.champion = &champion;
    t.hand = &hand;
    t.champion_hand_item = [](void *, int c, int h) { return 100 + c * 2 + h; };
    t.leader_hand = [](void *u) { return P(u)->held; };
    t.coin_order = [](void *u, int s) { return P(u)->box.empty() ? -1 : s; };
    // Takes the most recently added coin, so {501, 502} yields 502. It answers -1 for a wrong box,
    // a negative order or an empty box.
    t.take_coin = [](void *u, int box, int order) {
        if (box != 103 || order < 0 || P(u)->box.empty()) return -1;
        int c = P(u)->box.back();
        P(u)->box.pop_back();
        return c;
    };
    t.add_coin = [](void *u, int box, int obj) {
        if (box != 103 || obj < 500) return 0;
        P(u)->box.push_back(obj);
        return 1;
    };
    t.put_in_hand = [](void *u, int obj) { P(u)->held = obj; };
    t.empty_hand = [](void *u) { P(u)->held = -1; };
    t.redraw_flag = &redraw;
    t.redraw = [](void *u, int) { P(u)->redraws++; };
    // Adds 100 for a wrong champion index, so such a call cannot pass for the single expected one.
    t.recompute_load = [](void *u, int c) { P(u)->loads += c == 1 ? 1 : 100; };

    // A click on panel 4 counts as handled even when no coin moves: the load is still recomputed
    // once, but nothing is redrawn. On another panel no callback changes any state, so a held 600
    // stays in the hand.
    struct Case {
        const char *name;
        int panel, held;
        std::vector<int> box;
        int handled, put, taken, held_after, redraws, loads;
    } cases[] = {
        {"coin into the box", 4, 600, {}, 1, 1, 0, -1, 1, 1},
        {"a box refuses a non-coin", 4, 7, {}, 1, 0, 0, 7, 0, 1},
        {"coin out of the box", 4, -1, {501, 502}, 1, 0, 1, 502, 1, 1},
        {"empty box, empty hand", 4, -1, {}, 1, 0, 0, -1, 0, 1},
        {"another panel", 3, 600, {}, 0, 0, 0, 600, 0, 0},
    };
    for (const Case &c : cases) {
        Party party;
        party.panel = c.panel;
        party.held = c.held;
        party.box = c.box;
        // The table holds this variable's address for the whole test, so a value set by one case
        // would otherwise leak into the next.
        redraw = 0;
        Tk2MoneyboxResult r;
        EXPECT_EQ(tk2_v1_click_moneybox(0, &t, &party, &r), c.handled) << c.name;
        EXPECT_EQ(r.done, c.handled) << c.name;
        EXPECT_EQ(r.put, c.put) << c.name;
        EXPECT_EQ(r.taken, c.taken) << c.name;
        EXPECT_EQ(party.held, c.held_after) << c.name;
        EXPECT_EQ(party.redraws, c.redraws) << c.name;
        EXPECT_EQ(redraw, c.redraws) << c.name;
        EXPECT_EQ(party.loads, c.loads) << c.name;
    }
    // The table reads champion through its pointer, so this reaches it without a rebuild. With 0
    // there is no champion to index, and the click is refused before the load is recomputed. The
    // null result pointer must be accepted too.
    champion = 0;
    Party party;
    EXPECT_EQ(tk2_v1_click_moneybox(0, &t, &party, nullptr), 0);
    EXPECT_EQ(party.loads, 0);
}

TEST(Tk2UiClicks, ItemSlots) {
    Tk2ItemSlotTable t{};
    int16_t refresh = 0;
    t.sheet = [](void *u) { return P(u)->sheet; };
    t.chest_champion = [](void *) { return 1; };
    t.gate = [](void *u) { return P(u)->gate; };
    t.champion_count = [](void *u) { return P(u)->count; };
    t.champion_ok = [](void *, int) { return 1; };
    t.slot_item = [](void *u, int, int) { return P(u)->item; };
    t.leader_hand = [](void *u) { return P(u)->held; };
    t.fits = [](void *u, int, int, int) { return P(u)->fits; };
    t.remove_item = [](void *u, int, int) {
        int i = P(u)->item;
        P(u)->item = -1;
        return i;
    };
    t.put_in_hand = [](void *u, int obj, int) { P(u)->held = obj; };
    // The comparison protects a swapped-out object. If 40 is already in the hand when 41 is
    // equipped, 40 stays. If 41 is still held, the hand becomes empty. The fake thus allows either
    // order of put_in_hand and equip.
    t.equip = [](void *u, int, int, int obj) {
        P(u)->equipped = obj;
        if (P(u)->held == obj) P(u)->held = -1;  // the hand's object leaves it
    };
    t.refresh_flag = &refresh;
    t.refresh = [](void *u, int) { P(u)->refreshes++; };

    // Codes 0 to 7 are the row, two hands per champion: code 7 is champion index 3, which a party
    // of 3 lacks, and code 2 is index 1, whose sheet is open when sheet is 2, as sheets count from
    // 1. From 8 on, the code less 8 is a slot of the open sheet, so 14 is slot 6. A refused click
    // leaves hand and slot alone, and only moves outside the row refresh.
    struct Case {
        const char *name;
        int code, sheet, gate, count, item, held, fits;
        int moved, held_after, equipped, refreshes;
    } cases[] = {
        {"swap in a hand of the row", 3, 0, 0, 4, 40, 41, 1, 1, 40, 41, 0},
        {"row champion beyond the party", 7, 0, 0, 3, 40, -1, 1, 0, -1, -1, 0},
        {"row blocked by the gate", 1, 0, 1, 4, 40, -1, 1, 0, -1, -1, 0},
        {"row champion whose sheet is shown", 2, 2, 0, 4, 40, -1, 1, 0, -1, -1, 0},
        {"sheet slot 6 takes the held item", 14, 1, 0, 4, -1, 41, 1, 1, -1, 41, 1},
        {"held item does not fit", 14, 1, 0, 4, 40, 41, 0, 0, 41, -1, 0},
        {"both empty", 10, 1, 0, 4, -1, -1, 1, 0, -1, -1, 0},
        {"chest slot refreshes", 40, 1, 0, 4, 40, -1, 1, 1, 40, -1, 1},
        {"no sheet interaction", 10, -1, 0, 4, 40, -1, 1, 0, -1, -1, 0},
    };
    for (const Case &c : cases) {
        Party party;
        party.sheet = c.sheet;
        party.gate = c.gate;
        party.count = c.count;
        party.item = c.item;
        party.held = c.held;
        party.fits = c.fits;
        refresh = 0;
        Tk2ItemSlotResult r;
        EXPECT_EQ(tk2_v1_click_item_slot(c.code, &t, &party, &r), c.moved) << c.name;
        EXPECT_EQ(r.changed, c.moved) << c.name;
        EXPECT_EQ(party.held, c.held_after) << c.name;
        EXPECT_EQ(party.equipped, c.equipped) << c.name;
        EXPECT_EQ(party.refreshes, c.refreshes) << c.name;
        EXPECT_EQ(refresh, c.refreshes) << c.name;
    }
}

namespace {
// The cases fill the first six fields by position, so reordering them would silently change what
// each case means.
struct Wall {
    int blocked = 0, held = -1, wall_takes = 0, wall_empty = 0, square_action = 0, square_takes = 0;
    int notified = 0, x = -1, y = -1;
};
Wall *Wl(void *u) { return static_cast<Wall *>(u); }
}  // namespace

TEST(Tk2UiClicks, WallAndSquareTests) {
    Tk2WallTestTable t{};
    t.blocked = [](void *u) { return Wl(u)->blocked; };
    t.square_ahead = [](void *, int *x, int *y) {
        *x = 4;
        *y = 5;
    };
    t.leader_hand = [](void *u) { return Wl(u)->held; };
    // Accepts only square (4, 5), which proves that the coordinates from square_ahead are passed
    // on.
    t.wall_takes = [](void *u, int x, int y, int) {
        return (Wl(u)->wall_takes && x == 4 && y == 5) ? 1 : 0;
    };
    t.wall_empty_hand = [](void *u, int, int) { return Wl(u)->wall_empty; };
    t.square_action = [](void *u, int, int) { return Wl(u)->square_action; };
    t.square_takes = [](void *u, int, int, int) { return Wl(u)->square_takes; };
    t.notify = [](void *u, int code) { Wl(u)->notified = code; };
    // The outcome is the number of the first test that succeeds: wall takes the object, wall with
    // an empty hand, square action, square takes the object. Most rows leave later tests able to
    // succeed as well, so a wrong order would give another number.
    struct Case {
        const char *name;
        Wall wall;
        int which;
    } cases[] = {
        {"wall takes the held object", {0, 7, 1, 1, 1, 1}, 1},
        {"empty hand: wall action before the square", {0, -1, 1, 1, 1, 1}, 2},
        {"held object the wall refuses: square action", {0, 7, 0, 1, 1, 1}, 3},
        {"square takes the held object last", {0, 7, 0, 1, 0, 1}, 4},
        {"empty hand never offers an object", {0, -1, 1, 0, 0, 1}, 0},
        {"blocked", {1, 7, 1, 1, 1, 1}, 0},
    };
    for (const Case &c : cases) {
        Wall w = c.wall;
        Tk2ClickResult r;
        // Returns 1 even when blocked or when nothing answers. Only the outcome tells whether the
        // click had an effect, and code 132 is sent only if it did.
        EXPECT_EQ(tk2_v1_player_testing_wall(&t, &w, &r), 1) << c.name;
        EXPECT_EQ(r.outcome, c.which) << c.name;
        EXPECT_EQ(w.notified, c.which ? 132 : 0) << c.name;
    }
    Tk2ClickResult r;
    // A missing callback must be noticed before the others run: the user pointer is null here, and
    // blocked or leader_hand would dereference it.
    t.notify = nullptr;
    EXPECT_EQ(tk2_v1_player_testing_wall(&t, nullptr, &r), 0);
    EXPECT_EQ(r.done, 0);
}

TEST(Tk2UiClicks, SmallRoutines) {
    // Centring a picture in a box.
    int at[2] = {0, 0};
    // The spare space is halved and rounded down: x = 10 + (40 - 11) / 2 = 10 + 14 = 24 and y = 20
    // + (30 - 10) / 2 = 30.
    tk2_v1_0b36_129a(
        10, 20, 40, 30, 11, 10,
        [](void *u, int x, int y) {
            static_cast<int *>(u)[0] = x;
            static_cast<int *>(u)[1] = y;
        },
        at);
    EXPECT_EQ(at[0], 24);
    EXPECT_EQ(at[1], 30);

    // The row tree: first matching key; fallback when the primary value is 0;
    // a callback row passed over when it answers 0.
    const uint8_t rows[] = {1, 0, 0, 2, 1, 0, 3, 2, 0x80, 3, 3, 0, 4, 2, 0x80};
    const int16_t primary[4] = {5, 0, 9, 12};
    const int16_t fallback[4] = {50, 60, 90, 120};
    // Answers only for key 4. Key 3 is therefore asked, gets 0, and goes on to its second row,
    // giving primary[3] = 12. Key 2 finds primary[1] = 0 and takes fallback[1] = 60.
    auto ask = [](void *, const uint8_t row[3]) { return row[0] == 4 ? 77 : 0; };
    struct TreeCase {
        int key, value;
    } tree[] = {{1, 5}, {2, 60}, {3, 12}, {4, 77}, {5, 0}};
    for (const TreeCase &c : tree)
        EXPECT_EQ(tk2_v1_1031_03f2_tree(c.key, rows, 5, primary, fallback, 4, ask, nullptr),
                  c.value)
            << c.key;

    // Move codes to squares, facing east on a 4 x 4 map.
    const int8_t sx[4] = {0, 1, 0, -1}, sy[4] = {-1, 0, 1, 0};
    // From (2, 1) facing 1, codes 1, 2 and 3 step left, right and ahead. The facing handed to the
    // handler looks back at the start: ahead is (3, 1) with facing 3. Code 9 stays on the square
    // itself.
    struct MoveCase {
        int code, x, y, facing, answer;
    } moves[] = {{1, 2, 0, 2, 1}, {2, 2, 2, 0, 1}, {3, 3, 1, 3, 1}, {9, 2, 1, 2, 1}};
    for (const MoveCase &c : moves) {
        int seen[3] = {-1, -1, -1};
        auto handler = [](void *u, int x, int y, int facing, int, int) {
            int *s = static_cast<int *>(u);
            s[0] = x, s[1] = y, s[2] = facing;
            return 1;
        };
        EXPECT_EQ(tk2_v1_events_121e_0003(c.code, 2, 1, 1, sx, sy, 4, 4, 0, handler, seen),
                  c.answer)
            << c.code;
        EXPECT_EQ(seen[0], c.x) << c.code;
        EXPECT_EQ(seen[1], c.y) << c.code;
        EXPECT_EQ(seen[2], c.facing) << c.code;
    }
    // Would answer 9 if it were called, so a result of 0 shows that the step from x = 3 to x = 4
    // on a map 4 wide stopped before the handler.
    auto never = [](void *, int, int, int, int, int) { return 9; };
    EXPECT_EQ(tk2_v1_events_121e_0003(3, 3, 1, 1, sx, sy, 4, 4, 0, never, nullptr),
              0);  // off the map

    // A command slot runs the chosen action and always clears the choice.
    struct Slot {
        int action, ran = -1, cleared = 0;
    };
    Tk2CommandSlotTable slot_table{
        [](void *u) { return static_cast<Slot *>(u)->action; },
        [](void *u, int a, int s) { static_cast<Slot *>(u)->ran = a * 10 + s; },
        [](void *u, int) { static_cast<Slot *>(u)->cleared++; }};
    for (int action : {0, 3}) {
        Slot s{action};
        Tk2ClickResult r;
        tk2_v1_proceed_command_slot(2, &slot_table, &s, &r);
        EXPECT_EQ(r.outcome, action ? 1 : 0);
        EXPECT_EQ(s.ran, action ? 32 : -1);
        EXPECT_EQ(s.cleared, 1);
    }

    // The last accepted thing of a cell; a chain that loops ends.
    struct Chain {
        std::vector<int> links;
        bool loop = false;
    };
    Tk2CellChainTable ct{
        [](void *u, int, int) {
            return static_cast<Chain *>(u)->links.empty() ? -2 : static_cast<Chain *>(u)->links[0];
        },
        [](void *u, int link) {
            Chain *c = static_cast<Chain *>(u);
            if (c->loop) return link;
            for (size_t i = 0; i + 1 < c->links.size(); ++i)
                if (c->links[i] == link) return c->links[i + 1];
            return -2;
        },
        [](void *, int link, int ten) { return (ten == 10 && (link & 0x3FF) != 9) ? 1 : 0; }};
    const int c1 = 1 << 14;
    // The cell sits above bit 13. Cell 1 holds 1, 3 and 9, but the filter refuses 9, so 3 is the
    // last accepted thing. Thing 2 has cell 0, which leaves cell 2 empty and the answer -1.
    Chain chain{{c1 | 1, 2, c1 | 3, c1 | 9}};
    EXPECT_EQ(tk2_v1_events_32cb_03a6(0, 0, 1, &ct, &chain), c1 | 3);
    EXPECT_EQ(tk2_v1_events_32cb_03a6(0, 0, 2, &ct, &chain), -1);
    Chain looping{{c1 | 4}, true};
    EXPECT_EQ(tk2_v1_events_32cb_03a6(0, 0, 1, &ct, &looping), c1 | 4);

    // All three entries match 7, and the expected one is neither first nor last. Its offsets are
    // added to the base: 100 + 10 and 200 + 20.
    const Tk2ClickEntry entries[] = {{7, 2, 1, 1}, {7, 6, 10, 20}, {7, 4, 30, 40}};
    int where[2] = {-1, -1};
    auto record = [](void *u, int x, int y) {
        static_cast<int *>(u)[0] = x;
        static_cast<int *>(u)[1] = y;
    };
    EXPECT_EQ(tk2_v1_events_13262(7, entries, 3, 100, 200, record, where), 1);
    EXPECT_EQ(where[0], 110);
    EXPECT_EQ(where[1], 220);
    EXPECT_EQ(tk2_v1_events_13262(8, entries, 3, 0, 0, record, where), 0);

    // The viewport click: the square's answer first, else a wall.
    struct View {
        int square, wall, log = 0;
    };
    Tk2ViewportClickTable vt{[](void *u) { return static_cast<View *>(u)->square; },
                             [](void *u, int v) { static_cast<View *>(u)->log = 100 + v; },
                             [](void *u) { return static_cast<View *>(u)->wall; },
                             [](void *u) { static_cast<View *>(u)->log = 1; }};
    // In the first row both would answer, and the square wins with log 100 + 5. An answer of -1
    // from the square lets the wall be tried.
    struct ViewCase {
        int square, wall, outcome, log;
    } views[] = {{5, 1, 1, 105}, {-1, 1, 2, 1}, {-1, 0, 0, 0}};
    for (const ViewCase &c : views) {
        View v{c.square, c.wall};
        Tk2ClickResult r;
        tk2_v1_click_vwpt(&vt, &v, &r);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(v.log, c.log);
    }
}

TEST(Tk2UiClicks, SpellRunes) {
    struct Caster {
        int mana, flags = 0, hooks = 0, redraws = 0;
    };
    uint8_t costs[24];
    for (int i = 0; i < 24; ++i)
        costs[i] = (uint8_t)(i + 1);                      // symbol s of rune r costs s + 6 r + 1
    const uint8_t power[7] = {0, 8, 16, 24, 32, 40, 48};  // first symbol s: (s + 1) times
    int16_t champion = 2, flag = 0;
    uint8_t runes[5] = {}, count = 0;
    // Again the champion is stored from 1 and passed from 0: champion 2 reads its mana as c = 1,
    // and any other index would get -1.
    Tk2RuneEntryTable t{&champion,
                        runes,
                        &count,
                        costs,
                        power,
                        [](void *u, int c) { return c == 1 ? static_cast<Caster *>(u)->mana : -1; },
                        [](void *u, int, int m) { static_cast<Caster *>(u)->mana = m; },
                        [](void *u, int, int f) { static_cast<Caster *>(u)->flags |= f; },
                        &flag,
                        [](void *u, int) { static_cast<Caster *>(u)->redraws++; },
                        [](void *u, int) { static_cast<Caster *>(u)->hooks++; }};
    struct Step {
        const char *name;
        int symbol;  // -1 removes the last rune
        int outcome, mana_after, count_after;
    } steps[] = {
        {"first rune, symbol 2 costs 3", 2, 1, 17, 1},
        {"second rune costs 8 x 24 / 8 = 24: too dear", 1, 0, 17, 1},
        {"removal gives nothing back", -1, 1, 17, 0},
        {"first rune again, symbol 0 costs 1", 0, 1, 16, 1},
        {"second rune costs 8 x 8 / 8 = 8", 1, 1, 8, 2},
    };
    // Created once, outside the loop, because mana and runes carry over: the last step can pay 8
    // only because 16 mana is left from the step before.
    Caster caster{20};
    for (const Step &s : steps) {
        Tk2ClickResult r;
        if (s.symbol >= 0)
            tk2_v1_add_rune_to_tail(s.symbol, &t, &caster, &r);
        else
            tk2_v1_remove_rune_from_tail(&t, &caster, &r);
        EXPECT_EQ(r.outcome, s.outcome) << s.name;
        EXPECT_EQ(caster.mana, s.mana_after) << s.name;
        EXPECT_EQ(count, s.count_after) << s.name;
        // The byte after the last rune must be 0, also after a removal or a refusal, so the runes
        // always end with a zero.
        EXPECT_EQ(runes[count], 0) << s.name;
    }
    // A stored rune is symbol + 6 * position + 96, so symbol 1 in position 1 is 103.
    EXPECT_EQ(runes[0], 0 + 96);
    EXPECT_EQ(runes[1], 1 + 6 + 96);
    EXPECT_EQ(caster.flags, 0x800);
    // Three is the number of accepted adds. The removal and the refused rune do not raise it.
    EXPECT_EQ(caster.hooks, 3);
    EXPECT_EQ(flag, 1);
}
