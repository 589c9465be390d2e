// Title C's dungeon routers: which edition is routed, the FM Towns fixed
// panel pairs before its mouse table, the table re-checked on every call,
// the context kinds and the inventory slot of a zone.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "support/tk2_pointer_fixture.h"
#include "tk2/ui/tk2_v1_pointer_router.h"

namespace {

using gktest::Tk2PointerFixture;

struct Recorded {
    std::vector<int> commands;
};
// The router hands back the pointer it was given as data, so each caller passes the address of its
// own Recorded; only the command is kept, and the list's length shows how often the callback ran.
void record(void *data, int command, int, int, const Tk2TouchClickZone *) {
    static_cast<Recorded *>(data)->commands.push_back(command);
}

// The turn-left and forward buttons at the FM Towns screen's doubled
// resolution, the forward one overlapping the left half of turn-left, and
// the viewport; the mouse table names the three rows that carry a note.
Tk2PointerFixture *make_fmtowns() {
    // Rects are number, x, y, width and height; mouse rows are event, rect number and button word.
    // Rect 40 spans x 458 to 515 and rect 42 only 458 to 487. The row 0x8001, 0x28 is event 1 with
    // flag 0x8000 on rect 40. The caller owns the result and wraps it in a unique_ptr.
    return new Tk2PointerFixture(
        {{40, 458, 258, 58, 46}, {42, 458, 258, 30, 46}, {7, 0, 80, 448, 272}},
        {{3, 0x2A, 2}, {0x8001, 0x28, 2}, {0x50, 7, 2}});
}

TEST(Tk2PointerRouter, PcEditionsByGraphicsDigest) {
    Tk2PointerFixture f({}, {});
    ASSERT_TRUE(f.ready());
    Tk2DungeonInputOwner o{};
    EXPECT_EQ(tk2_v1_dungeon_input_owner_init(&o, f.pc_md5), 1);
    EXPECT_NE(o.digest, 0u);
    // The French and jewel-case editions, or another case of the same digits.
    const std::string upper = [&] {
        // The digest is compared by its exact characters, so the same digits in upper case must be
        // refused like a foreign edition.
        std::string s = f.pc_md5;
        for (char &c : s) c = (char)toupper(c);
        return s;
    }();
    for (const char *other : {f.fmtowns_md5, "0123456789abcdef0123456789abcdef", upper.c_str(), "",
                              (const char *)nullptr}) {
        Tk2DungeonInputOwner n{};
        EXPECT_EQ(tk2_v1_dungeon_input_owner_init(&n, other), 0);
        Tk2PointerRoute r{};
        // An owner whose set-up failed can still be asked for a route: it refuses, and leaves the
        // receipt's digest 0 instead of naming an edition.
        EXPECT_EQ(tk2_v1_dungeon_input_owner_route(&n, 10, 100, 2, nullptr, nullptr, &r), 0);
        EXPECT_EQ(r.refused, 1);
        EXPECT_EQ(r.digest, 0u);
    }
}

TEST(Tk2PointerRouter, PcRoutes) {
    Tk2PointerFixture f({}, {});
    ASSERT_TRUE(f.ready());
    Tk2DungeonInputOwner o{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_init(&o, f.pc_md5), 1);
    // The viewport starts at y 40 and is 136 high, so 175 is its last row and 176 already misses;
    // it is 224 wide, so its last column is 223.
    struct Case {
        const char *what;
        int view, x, y, mask, routed, command;
    } cases[] = {
        {"viewport", 6, 0, 40, 2, 1, 80},
        {"viewport's last pixel", 6, 223, 175, 2, 1, 80},
        {"below the viewport", 6, 100, 176, 2, 0, 0},
        {"turn left", 6, 240, 140, 2, 1, 1},
        {"money box slot 1", 6, 231, 57, 2, 1, 228},
        {"secondary press on the viewport", 6, 10, 100, 1, 0, 0},
        {"start menu view", 1, 100, 60, 2, 1, 215},
        {"view 9's first money box slot is the dungeon view's", 9, 231, 57, 2, 1, 228},
        {"view 9 has no known rectangle for the second slot", 9, 231, 95, 2, 0, 0},
    };
    for (const Case &c : cases) {
        Recorded rec;
        Tk2PointerRoute r{};
        // View 6 goes through the plain route, which takes no view; the other views have to be
        // named through the PC view route. Both fill the receipt alike.
        const int got = c.view == 6
                            ? tk2_v1_dungeon_input_owner_route(&o, c.x, c.y, c.mask, record, &rec, &r)
                            : tk2_v1_dungeon_input_owner_route_pc_view(&o, c.view, c.x, c.y, c.mask,
                                                                       record, &rec, &r);
        ASSERT_EQ(got, c.routed) << c.what;
        EXPECT_EQ(r.routed, c.routed) << c.what;
        // A press that finds no zone is a miss, not a refusal: routed and missed are opposites
        // here, and refused stays 0 while the owner's digest is still reported.
        EXPECT_EQ(r.missed, 1 - c.routed) << c.what;
        EXPECT_EQ(r.refused, 0) << c.what;
        EXPECT_EQ(r.digest, o.digest) << c.what;
        if (c.routed) {
            EXPECT_EQ(r.command, c.command) << c.what;
            EXPECT_EQ(rec.commands, std::vector<int>{c.command}) << c.what;
        } else {
            // The callback runs once for a routed press and not at all for a missed one.
            EXPECT_TRUE(rec.commands.empty()) << c.what;
        }
    }
    Tk2PointerRoute r{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_route(&o, 0, 40, 2, nullptr, nullptr, &r), 1);
    EXPECT_EQ(r.index, 45);
    EXPECT_EQ(r.width, 224);
    EXPECT_EQ(r.height, 136);
    // 0 and 11 lie just outside the views 1 to 10, so they come back refused, unlike a press in a
    // known view that finds nothing.
    for (int view : {0, 11}) {
        EXPECT_EQ(tk2_v1_dungeon_input_owner_route_pc_view(&o, view, 0, 40, 2, nullptr, nullptr, &r),
                  0);
        EXPECT_EQ(r.refused, 1) << view;
    }
}

TEST(Tk2PointerRouter, FmtownsFixedPairsBeforeTheTable) {
    std::unique_ptr<Tk2PointerFixture> f(make_fmtowns());
    ASSERT_TRUE(f->ready());
    Tk2DungeonInputOwner o{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_init_fmtowns(&o, &f->profile), 1);
    EXPECT_EQ(tk2_v1_dungeon_input_owner_route_pc_view(&o, 6, 240, 140, 2, nullptr, nullptr,
                                                       nullptr),
              0)
        << "the PC view route is not for the FM Towns router";

    // The index is the place in the fixed pair list, not the mouse row: the viewport gives 0
    // although its row is the third, and turn-left gives 1. Every filled mouse row has button word
    // 2, so mask 1 finds nothing, while mask 3 still contains bit 2 and goes to the pairs.
    struct Case {
        const char *what;
        int x, y, mask, routed, command, index;
    } cases[] = {
        // The point is tested as given, where the screen draws: (464, 280)
        // lies in both rects 40 and 42; the pair list has (1, 40) before
        // (3, 42), and the table's first entry is forward.
        {"overlap: the first pair wins", 464, 280, 2, 1, 1, 1},
        {"overlap with both bits: still the pairs", 464, 280, 3, 1, 1, 1},
        {"turn left only", 500, 280, 2, 1, 1, 1},
        {"viewport pair", 20, 200, 2, 1, 80, 0},
        {"the rect's end is outside", 516, 280, 2, 0, 0, 0},
        {"secondary: no entry answers button 1", 500, 280, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Recorded rec;
        Tk2PointerRoute r{};
        ASSERT_EQ(tk2_v1_dungeon_input_owner_route(&o, c.x, c.y, c.mask, record, &rec, &r),
                  c.routed)
            << c.what;
        EXPECT_EQ(r.missed, 1 - c.routed) << c.what;
        if (!c.routed) continue;
        EXPECT_EQ(r.command, c.command) << c.what;
        EXPECT_EQ(r.index, c.index) << c.what;
        EXPECT_EQ(rec.commands, std::vector<int>{c.command}) << c.what;
    }
    Tk2PointerRoute r{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_route(&o, 500, 280, 2, nullptr, nullptr, &r), 1);
    EXPECT_EQ(r.x, 458);
    EXPECT_EQ(r.width, 58) << "the rectangle as the table gives it";
    // The point lies in turn-left, so only the empty mask can cause this refusal.
    EXPECT_EQ(tk2_v1_dungeon_input_owner_route(&o, 500, 280, 0, nullptr, nullptr, &r), 0);
    EXPECT_EQ(r.refused, 1) << "no button";
}

TEST(Tk2PointerRouter, FmtownsContextsAndAccessors) {
    std::unique_ptr<Tk2PointerFixture> f(make_fmtowns());
    ASSERT_TRUE(f->ready());
    Tk2DungeonInputOwner o{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_init_fmtowns(&o, &f->profile), 1);
    Tk2FmtownsRouteContext c{};
    // Kind 1 is the dungeon view: the table in order, forward's entry first.
    ASSERT_EQ(tk2_v1_dungeon_input_owner_fmtowns_route_context(&o, 1, 464, 280, 2, &c), 1);
    // At this same point the plain route answers turn-left from its pairs; the context look-up
    // goes by the mouse rows alone, so forward's row 0 comes first.
    EXPECT_EQ(c.entry_index, 0);
    EXPECT_EQ(c.event_number, 3);
    EXPECT_STREQ(c.zone.context_name, "movement.forward");
    ASSERT_EQ(tk2_v1_dungeon_input_owner_fmtowns_route_context(&o, 1, 500, 280, 2, &c), 1);
    // x 500 is past forward's last column 487, so the walk goes on to row 1, whose event word
    // 0x8001 is split into number 1 and flag 0x8000.
    EXPECT_EQ(c.entry_index, 1);
    EXPECT_EQ(c.event_number, 1);
    EXPECT_EQ(c.event_flag, 0x8000);
    EXPECT_EQ(c.rect_number, 0x28);
    EXPECT_EQ(c.rect.width, 58);
    EXPECT_EQ(c.digest, o.digest);
    // The other kinds look at other views, which none of these rows is in.
    for (int kind : {2, 3, 4})
        EXPECT_EQ(tk2_v1_dungeon_input_owner_fmtowns_route_context(&o, kind, 500, 280, 2, &c), 0)
            << kind;
    for (int kind : {0, 5})
        EXPECT_EQ(tk2_v1_dungeon_input_owner_fmtowns_route_context(&o, kind, 500, 280, 2, &c), 0);
    EXPECT_EQ(tk2_v1_dungeon_input_owner_fmtowns_route_context(&o, 1, 500, 280, 0, &c), 0);

    // The count takes in unused rows: three are filled here, yet all 264 are counted, so valid
    // indexes run from 0 to 263.
    EXPECT_EQ(tk2_v1_dungeon_input_owner_fmtowns_candidate_count(&o), 264);
    Tk2FmtownsCandidate cand{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_fmtowns_candidate(&o, 1, &cand), 1);
    EXPECT_EQ(cand.event_number, 1);
    EXPECT_EQ(cand.event_flag, 0x8000);
    EXPECT_EQ(tk2_v1_dungeon_input_owner_fmtowns_candidate(&o, 264, &cand), 0);
    EXPECT_EQ(tk2_v1_dungeon_input_owner_fmtowns_candidate_context_count(&o, 2), 1);
    Tk2TouchClickZone z{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_fmtowns_candidate_context(&o, 2, &z), 1);
    EXPECT_STREQ(z.context_name, "viewport.dungeon");
    EXPECT_EQ(tk2_v1_dungeon_input_owner_fmtowns_candidate_context_at(&o, 2, 1, &z), 0);
    Tk2ExpandedRectReceipt rect{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_fmtowns_candidate_native_rect(&o, 2, &rect), 1);
    EXPECT_EQ(rect.height, 272);
    EXPECT_EQ(tk2_v1_dungeon_input_owner_fmtowns_candidate_native_rect(&o, 5, &rect), 0)
        << "an unused entry names rect 0";
}

TEST(Tk2PointerRouter, FmtownsTableRecheckedOnEveryCall) {
    std::unique_ptr<Tk2PointerFixture> f(make_fmtowns());
    ASSERT_TRUE(f->ready());
    Tk2DungeonInputOwner o{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_init_fmtowns(&o, &f->profile), 1);
    // Each call gives 1 except the count, which gives 264, so the sum is 271 with a good table; a
    // sum of 0 means that every accessor turned the table down, with none left unchecked.
    auto everything = [&]() {
        Tk2PointerRoute r{};
        Tk2FmtownsRouteContext c{};
        Tk2FmtownsCandidate cand{};
        Tk2TouchClickZone z{};
        Tk2ExpandedRectReceipt rect{};
        return tk2_v1_dungeon_input_owner_route(&o, 500, 280, 2, nullptr, nullptr, &r) +
               tk2_v1_dungeon_input_owner_fmtowns_route_context(&o, 1, 500, 280, 2, &c) +
               tk2_v1_dungeon_input_owner_fmtowns_candidate_count(&o) +
               tk2_v1_dungeon_input_owner_fmtowns_candidate(&o, 1, &cand) +
               tk2_v1_dungeon_input_owner_fmtowns_candidate_context(&o, 1, &z) +
               tk2_v1_dungeon_input_owner_fmtowns_candidate_context_count(&o, 1) +
               tk2_v1_dungeon_input_owner_fmtowns_candidate_context_at(&o, 1, 0, &z) +
               tk2_v1_dungeon_input_owner_fmtowns_candidate_native_rect(&o, 1, &rect);
    };
    const int all = 1 + 1 + 264 + 1 + 1 + 1 + 1 + 1;
    ASSERT_EQ(everything(), all);
    // A byte of the copy changed after set-up.
    f->profile.mouse_table[700] ^= 1;
    EXPECT_EQ(everything(), 0);
    // The owner set up above still reads this profile, so a changed byte shows at once and the
    // fixture must outlive the owner. Flipping the same bit again restores it, and the full sum
    // proves that the refusal is not lasting.
    f->profile.mouse_table[700] ^= 1;
    ASSERT_EQ(everything(), all);
    // Any other voucher withdrawn.
    f->profile.mouse_table_anchor = 0;
    EXPECT_EQ(everything(), 0);
    // Each voucher is restored before the next is spoiled, so a refusal has one cause.
    f->profile.mouse_table_anchor = 1;
    f->profile.game_program_md5[0] ^= 1;
    EXPECT_EQ(everything(), 0);
    Tk2DungeonInputOwner again{};
    EXPECT_EQ(tk2_v1_dungeon_input_owner_init_fmtowns(&again, &f->profile), 0);
    f->profile.game_program_md5[0] ^= 1;
    // By now the program digest is whole again; only the graphics digest is wrong.
    f->profile.graphics_md5[0] ^= 1;
    EXPECT_EQ(tk2_v1_dungeon_input_owner_init_fmtowns(&again, &f->profile), 0)
        << "not the FM Towns graphics";
}

TEST(Tk2PointerRouter, InventorySlotOfAZone) {
    // Both the view and the name decide: the neck is slot 10 in view 9 and nothing in view 8. The
    // numbers jump from 5 for the foot to 10 for the neck, so a slot is not simply the place in
    // this list.
    struct Case {
        const char *name;
        int view, ok, slot;
    } cases[] = {
        {"inventory.hand_right", 9, 1, 0}, {"inventory.hand_left", 9, 1, 1},
        {"inventory.head", 9, 1, 2},       {"inventory.body", 9, 1, 3},
        {"inventory.legs", 9, 1, 4},       {"inventory.foot", 9, 1, 5},
        {"inventory.neck", 9, 1, 10},      {"inventory.eye", 9, 0, -1},
        {"backpack.slot_01", 9, 0, -1},    {"inventory.neck", 8, 0, -1},
        {nullptr, 9, 0, -1},
    };
    for (const Case &c : cases) {
        Tk2TouchClickZone z{};
        z.view = c.view;
        z.context_name = c.name;
        int slot = 99;
        EXPECT_EQ(tk2_v1_fmtowns_inventory_slot_for_context(&z, &slot), c.ok) << c.name;
        EXPECT_EQ(slot, c.slot) << (c.name ? c.name : "no name");
    }
    // The table's own view-8 neck row (what a kind-3 route finds) is refused.
    Tk2TouchClickZone neck{};
    ASSERT_EQ(TK2_TOUCHCLICK_Compat_GetViewZone(8, 12, &neck), 1);
    int slot = 0;
    EXPECT_EQ(tk2_v1_fmtowns_inventory_slot_for_context(&neck, &slot), 0);
    EXPECT_EQ(slot, -1);
}

}  // namespace
