// The debug HUD's panels: focus colour and word of the square ahead, the
// things text, the map panel, the lane and depth chips with their labels,
// the feedback colour, the interface frame and the view's debug overlays.
#include "gameview/compositor/debug_panels_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "support/test_support.h"
#include "gameview/viewport_cell_m11.h"

namespace {

constexpr int32_t W = 320;
constexpr int32_t H = 200;

// Builds a sampled cell from one square byte. The element is the byte's top three bits, so
// kOpenDoor (0x80) and kClosedDoor (0x84) both give 4 and differ in the low bits alone. door_state
// is -1 for both, which means the panels have to tell them apart by square_byte.
M11ViewportCell cell_of(uint8_t square) {
    M11ViewportCell c{};
    c.sampled = 1;
    c.square_byte = square;
    c.element = square >> 5;
    c.door_state = -1;
    return c;
}

constexpr uint8_t kWall = 0x00, kCorridor = 0x20, kPit = 0x40, kOpenDoor = 0x80, kClosedDoor = 0x84;

// A blank screen in colour 5. None of the panel colours expected in these tests is 5, so a pixel
// that still reads 5 was not drawn on.
struct Picture {
    std::vector<uint8_t> px = std::vector<uint8_t>((size_t)W * H, 5);
    uint8_t at(int32_t x, int32_t y) const { return px[(size_t)y * W + x]; }
    uint8_t *data() { return px.data(); }
};

TEST(DebugPanels, FocusColourAndWordOfTheSquareAhead) {
    struct Case {
        const char *what;
        M11ViewportCell cell;
        bool none;
        const char *word;
        uint8_t colour;
    };
    // The contact, danger and items cells are all corridors, so their word and colour come from
    // the one summary count that is set, not from the square.
    M11ViewportCell contact = cell_of(kCorridor);
    contact.summary.creature_groups = 1;
    M11ViewportCell danger = cell_of(kCorridor);
    danger.summary.projectiles = 1;
    M11ViewportCell items = cell_of(kCorridor);
    items.summary.floor_items = 3;
    M11ViewportCell unsampled = cell_of(kCorridor);
    unsampled.sampled = 0;
    const Case cases[] = {
        {"no cell", {}, true, "VOID", 12},
        {"not sampled", unsampled, false, "VOID", 12},
        {"closed door", cell_of(kClosedDoor), false, "BARRIER", 11},
        {"open door", cell_of(kOpenDoor), false, "ENTRY", 7},
        {"a creature", contact, false, "CONTACT", 9},
        {"a projectile", danger, false, "DANGER", 9},
        {"a pit", cell_of(kPit), false, "HAZARD", 10},
        {"items", items, false, "INTERACT", 4},
        {"corridor", cell_of(kCorridor), false, "CLEAR", 7},
        {"wall", cell_of(kWall), false, "STONE", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const M11ViewportCell *cell = c.none ? nullptr : &c.cell;
        EXPECT_EQ(m11_focus_color(cell), c.colour);
        EXPECT_STREQ(m11_focus_word(cell), c.word);
        Picture p;
        m11_draw_focus_card(p.data(), W, H, nullptr, cell);
        EXPECT_EQ(p.at(218, 106), c.colour);
        EXPECT_EQ(p.at(303, 139), c.colour);
        EXPECT_EQ(p.at(247, 117), c.colour);  // the badge's last pixel
        // The word is drawn a second time, alone on a buffer of zeros, and its ink on row 112
        // tells which card pixels must be 15. The comparison runs one way: card pixels outside the
        // glyphs are not looked at.
        std::vector<uint8_t> word((size_t)W * H, 0);
        const M11TextStyle style = {1, 1, 15, 0, 0, 0};
        m11_draw_text(word.data(), W, H, 224, 111, c.word, &style);
        for (int32_t x = 224; x < 300; ++x) {
            if (word[(size_t)112 * W + x] == 15) { EXPECT_EQ(p.at(x, 112), 15) << x; }
        }
    }
}

TEST(DebugPanels, ThingsTextOfASquare) {
    struct Case {
        uint16_t first;
        int32_t count;
        const char *want;
    };
    // The thing type is bits 10 to 13 of the reference: 4 is a creature, 5 and 10 are floor items,
    // 14 and 15 live effects. The top two bits don't count, so 3 << 10 | 0xC000 is still type 3.
    // 0xFFFE has to be caught before decoding, as its bits would read as type 15, a live effect. A
    // count of 0 also gives the quiet floor, here with type 5.
    const Case cases[] = {
        {0xFFFE, 3, "QUIET FLOOR"},          {(uint16_t)(5 << 10), 0, "QUIET FLOOR"},
        {(uint16_t)(4 << 10), 1, "1 CREATURE CONTACT"}, {(uint16_t)(4 << 10), 2, "2 CREATURE CONTACTS"},
        {(uint16_t)(5 << 10), 3, "3 FLOOR ITEMS"},      {(uint16_t)(10 << 10), 1, "1 FLOOR ITEM"},
        {(uint16_t)(15 << 10), 2, "2 LIVE EFFECT STACKED"}, {(uint16_t)(14 << 10), 1, "1 LIVE EFFECT AHEAD"},
        {(uint16_t)(1 << 10), 1, "TELEPORT FIELD"},     {(uint16_t)(2 << 10), 1, "TEXT PLAQUE"},
        {(uint16_t)(3 << 10 | 0xC000), 1, "TRIGGER TILE"},
    };
    for (const Case &c : cases) {
        char text[96];
        m11_format_square_things(c.first, c.count, text);
        EXPECT_STREQ(text, c.want);
    }
}

TEST(DebugPanels, MapPanelColoursExploredUnexploredAndBeyondTheMap) {
    gktest::HandGameView v;
    Tk1DungeonHeader *header = v->world.dungeon_header;
    ASSERT_NE(header, nullptr);
    const int32_t map = v->world.party.map;
    const Tk1MapDescriptor &desc = header->maps[map];
    uint8_t *squares = header->map_squares[map].bytes;
    ASSERT_NE(squares, nullptr);
    // The pixel positions below hold for a party at (1, 1): its cell starts at (250, 100) and
    // cells are 11 pixels apart.
    ASSERT_EQ(v->world.party.x, 1);
    ASSERT_EQ(v->world.party.y, 1);
    // Squares are stored column by column: (x, y) is at x * height + y. The explored bits follow
    // the same order, one element per column with bit y for the row.
    squares[2 * desc.height + 1] = kCorridor;  // (2, 1), explored
    squares[1 * desc.height + 2] = kCorridor;  // (1, 2), not explored
    std::memset(v->explored, 0, sizeof v->explored);
    v->explored[2] |= 1u << 1;
    v->world.party.direction = 0;
    Picture p;
    m11_draw_map_panel(v.get(), p.data(), W, H);
    // One square east is 250 + 11 = 261; x -1 is two squares west, 250 - 22 = 228. Samples are
    // taken 4 pixels into the cell to clear its outline.
    EXPECT_EQ(p.at(261 + 4, 100 + 4), 2);   // dx +1
    EXPECT_EQ(p.at(250 + 4, 111 + 4), 14);  // dy +1
    EXPECT_EQ(p.at(228 + 4, 100 + 4), 0);   // x -1: beyond the map
    EXPECT_EQ(p.at(261, 100), 0);           // each cell's outline
    // These are opposite corners of a frame round the three by three cells about the party: 250 -
    // 11 = 239, and 3 * 11 - 1 = 32 pixels end at 270.
    EXPECT_EQ(p.at(239, 89), 11);
    EXPECT_EQ(p.at(270, 120), 11);
    EXPECT_EQ(p.at(252, 102), 7);  // the party's block beside its arrow
    EXPECT_EQ(p.at(255, 104), 0);  // the party's arrow, pointing north
    EXPECT_EQ(p.at(255, 102), 7);

    v->started = 0;
    Picture untouched;
    m11_draw_map_panel(v.get(), untouched.data(), W, H);
    EXPECT_EQ(untouched.px, Picture().px);
}

TEST(DebugPanels, LaneLabelsAndChips) {
    struct Case {
        const char *what;
        M11ViewportCell cell;
        bool none;
        const char *label;
        uint8_t fill, border;
    };
    // A creature group on a pit: the label names the group, so creatures outrank the square.
    // group_count is 0, so there are no creature numbers to add up and the number of groups is
    // shown instead, "1G".
    M11ViewportCell group = cell_of(kPit);
    group.summary.creature_groups = 1;
    // Two listed groups of 2 and 1 creatures: the label counts creatures.
    M11ViewportCell creatures = cell_of(kCorridor);
    creatures.summary.creature_groups = 2;
    creatures.group_count = 2;
    creatures.group_creature_count[0] = 2;
    creatures.group_creature_count[1] = 1;
    creatures.group_creature_count[2] = 4;  // not a listed group
    // The pit gives the label while the items give the border, colour 4: the two are chosen
    // separately.
    M11ViewportCell pit_items = cell_of(kPit);
    pit_items.summary.floor_items = 2;
    M11ViewportCell items = cell_of(kCorridor);
    items.summary.floor_items = 1;
    M11ViewportCell marked = cell_of(kCorridor);
    marked.summary.explosions = 1;
    // The fill is 12 where there is no square, a closed door or a wall, and 0 for the other cases,
    // whatever lies on the square.
    const Case cases[] = {
        {"no square", {}, true, "L VOID", 12, 12},
        {"a pit with items", pit_items, false, "L PIT", 0, 4},
        {"a group without creature counts", group, false, "L 1G", 0, 9},
        {"creatures", creatures, false, "L 3C", 0, 9},
        {"closed door", cell_of(kClosedDoor), false, "L DOOR", 12, 11},
        {"items", items, false, "L ITEM", 0, 4},
        {"an explosion", marked, false, "L MARK", 0, 9},
        {"open corridor", cell_of(kCorridor), false, "L OPEN", 0, 7},
        {"wall", cell_of(kWall), false, "L WALL", 12, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const M11ViewportCell *cell = c.none ? nullptr : &c.cell;
        char label[16];
        EXPECT_EQ(m11_format_lane_label(cell, "L", label), (int32_t)std::strlen(c.label));
        EXPECT_STREQ(label, c.label);
        Picture p;
        char chip_label[16] = "unset";
        // The chip is 42 x 11 pixels with its left edge at the x passed: columns 26 to 67 and rows
        // 39 to 49, so column 68 keeps the background.
        m11_draw_lane_chip(p.data(), W, H, 26, cell, "L", chip_label);
        EXPECT_STREQ(chip_label, c.label);
        EXPECT_EQ(p.at(26, 39), c.border);
        EXPECT_EQ(p.at(67, 49), c.border);
        EXPECT_EQ(p.at(40, 44), c.fill);
        EXPECT_EQ(p.at(28, 41), c.none ? c.fill : c.border);  // the marker of a valid cell
        EXPECT_EQ(p.at(68, 44), 5);
        char depth_label[16] = "unset";
        // The depth is counted from 0 and shown from 1, so 2 gives "3". c.label + 1 drops the "L":
        // "L PIT" becomes "3 PIT".
        m11_draw_depth_chip(p.data(), W, H, 40, cell, 2, depth_label);
        // The same label with the depth's number for its text.
        EXPECT_EQ(std::string("3") + (c.label + 1), depth_label);
        EXPECT_EQ(p.at(40, 145), c.border);
        EXPECT_EQ(p.at(73, 154), c.border);
        EXPECT_EQ(p.at(60, 151), c.fill);
    }
    char label[16];
    // The lane text alone has 21 characters; the result is cut to the 15 that fit the buffer with
    // their terminator.
    m11_format_lane_label(nullptr, "A_VERY_LONG_LANE_TEXT", label);
    EXPECT_EQ(std::strlen(label), 15u);
}

// The strip's four buttons are the HUD's control buttons: a background of
// ten rows, filled in colour 12 only while the arrow's highlight lasts.
TEST(DebugPanels, ControlStripButtonsHighlightWhileTheArrowCounts) {
    gktest::HandGameView v;
    const M11ViewportCell corridor = cell_of(kCorridor);
    // The mask keeps its bit in both passes. With a countdown of 0 the button stays unlit, so the
    // countdown and not the mask ends the highlight.
    for (int32_t countdown : {0, 3}) {
        SCOPED_TRACE(countdown);
        v->movement_arrow_mask = 0x04;  // the second button
        v->movement_arrow_countdown = countdown;
        Picture p;
        m11_draw_control_strip(p.data(), W, H, &corridor, v.get());
        EXPECT_EQ(p.at(14, 165), 7);   // the strip's outline in the focus colour
        EXPECT_EQ(p.at(101, 178), 7);
        EXPECT_EQ(p.at(35, 167), 4);   // the button's own outline
        EXPECT_EQ(p.at(37, 168), countdown ? 12 : 0);
        EXPECT_EQ(p.at(20, 168), 0);   // the first button is not highlighted
        EXPECT_EQ(p.at(37, 177), 0);   // below the ten rows of the button
        EXPECT_EQ(p.at(86, 167), 7);
        EXPECT_EQ(p.at(90, 170), 11);
    }
}

TEST(DebugPanels, FeedbackColourFromTheLastTick) {
    gktest::HandGameView v;
    const M11ViewportCell corridor = cell_of(kCorridor);
    EXPECT_EQ(m11_feedback_color(v.get(), &corridor), 7);
    // This message stays set through the loop below, so the cases that want 9, 10 or 4 show that
    // an emission of the last tick outranks the message's 11.
    std::snprintf(v->status_message, sizeof v->status_message, "PATH BLOCKED");
    EXPECT_EQ(m11_feedback_color(v.get(), &corridor), 11);

    struct Case {
        uint8_t kind;
        uint32_t amount;
        const char *action;
        uint8_t want;
    };
    // An attack gives 9 when args[3] holds damage and 11 when it is 0. 0xFFFFFFFF, which is -1 as
    // a signed number, counts as no damage too, although args[2] is 2 there. For a party move the
    // status title decides: "TURN LEFT" gives 11, "MOVE" gives 4.
    const Case cases[] = {
        {TK1_EMIT_ATTACK_OUTCOME, 5, "", 9},     {TK1_EMIT_ATTACK_OUTCOME, 0, "", 11},
        {TK1_EMIT_ATTACK_OUTCOME, 0xFFFFFFFFu, "", 11},
        {TK1_EMIT_DOOR_STATE, 0, "", 11},        {TK1_EMIT_SOUND, 0, "", 10},
        {TK1_EMIT_PARTY_MOVED, 0, "TURN LEFT", 11}, {TK1_EMIT_PARTY_MOVED, 0, "MOVE", 4},
    };
    for (const Case &c : cases) {
        v->last_tick_result = Tk1TickResult{};
        v->last_tick_result.emission_count = 1;
        v->last_tick_result.emissions[0].kind = c.kind;
        v->last_tick_result.emissions[0].args[2] = c.amount ? 2 : 0;  // the blow's outcome
        v->last_tick_result.emissions[0].args[3] = c.amount;
        std::snprintf(v->status_title, sizeof v->status_title, "%s", c.action);
        EXPECT_EQ(m11_feedback_color(v.get(), &corridor), c.want) << (int)c.kind << " " << c.action;
    }
}

TEST(DebugPanels, InterfaceFrameFromTheTitlesPicturesUnlessTheSliceIsOn) {
    gktest::HandGameView v;
    gktest::stop_sound(*v.get());  // the switch changes while the view lives
    v->kind = 0;
    v->tk1_original_assets_loaded = 1;
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "test"), 1);
    std::vector<uint8_t> top(98 * 7, 6), bottom(98 * 3, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, 79, top.data(), 98, 7), 1);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, 78, bottom.data(), 98, 3), 1);
    // The cast gives the list one element type; a bare nullptr beside string literals would leave
    // the loop's braced list without a type to deduce. "0" has to behave as unset.
    for (const char *slice : {static_cast<const char *>(nullptr), "0", "1"}) {
        SCOPED_TRACE(slice ? slice : "unset");
        gktest::ScopedEnv env("GLIMMERAK_V2_VERTICAL_SLICE", slice);
        Picture p;
        m11_draw_ui_frame_assets(v.get(), p.data(), W, H);
        if (slice && std::strcmp(slice, "1") == 0) {
            EXPECT_NE(p.at(0, 16), 5);  // our own frame picture
            EXPECT_EQ(p.at(112, 80), 5);
        } else {
            // The pictures are drawn at twice their size: 98 x 7 fills columns 12 to 207 and rows
            // 24 to 37, and 98 x 3 fills rows 142 to 147.
            EXPECT_EQ(p.at(12, 24), 6);
            EXPECT_EQ(p.at(207, 37), 6);
            EXPECT_EQ(p.at(208, 37), 5);
            EXPECT_EQ(p.at(12, 142), 3);
            EXPECT_EQ(p.at(207, 147), 3);
            EXPECT_EQ(p.at(0, 16), 5);
        }
    }
    M11_AssetLoader_Shutdown(&v->asset_loader);
}

TEST(DebugPanels, ViewOverlaysOnlyWithTheDebugHud) {
    gktest::HandGameView v;
    M11ViewportCell cells[3][3] = {};
    for (auto &row : cells)
        for (auto &c : row) c = cell_of(kCorridor);
    Picture off;
    m11_draw_viewport_debug_guides(v.get(), off.data(), W, H);
    m11_draw_viewport_debug_overlays(v.get(), cells, off.data(), W, H);
    EXPECT_EQ(off.px, Picture().px);

    v->debug_hud = 1;
    Picture guides;
    m11_draw_viewport_debug_guides(v.get(), guides.data(), W, H);
    // Two nested frames: colour 4 on the edge of the 224 x 136 view, whose first row is 33 and
    // last column 223, and colour 11 outside it. The inside stays untouched.
    EXPECT_EQ(guides.at(225, 31), 11);
    EXPECT_EQ(guides.at(0, 170), 11);
    EXPECT_EQ(guides.at(223, 100), 4);
    EXPECT_EQ(guides.at(100, 33), 4);
    EXPECT_EQ(guides.at(100, 100), 5);

    Picture with_front;
    m11_draw_viewport_debug_overlays(v.get(), cells, with_front.data(), W, H);
    EXPECT_EQ(with_front.at(42, 61), 7);  // brackets in the corridor's focus colour
    EXPECT_EQ(with_front.at(181, 134), 7);
    EXPECT_EQ(with_front.at(112, 98), 7);
    EXPECT_EQ(with_front.at(10, 22), 7);  // the feedback frame
    EXPECT_EQ(with_front.at(138, 145), 7);
    EXPECT_EQ(with_front.at(6, 109), 2);

    // This is the square straight ahead. Unsampled, it loses its brackets and turns its chip and
    // the feedback frame to 12, while the lane chip at x 26 keeps the corridor's 7.
    cells[0][1].sampled = 0;
    Picture without_front;
    m11_draw_viewport_debug_overlays(v.get(), cells, without_front.data(), W, H);
    EXPECT_EQ(without_front.at(42, 61), 5);
    EXPECT_EQ(without_front.at(112, 98), 5);
    EXPECT_EQ(without_front.at(77, 39), 12);  // the front lane's chip
    EXPECT_EQ(without_front.at(10, 22), 12);  // feedback in the invalid cell's colour
    EXPECT_EQ(without_front.at(26, 39), 7);
}

}  // namespace
