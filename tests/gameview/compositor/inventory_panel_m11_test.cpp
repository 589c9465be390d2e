// Title A's inventory view: its admission, slot boxes and icons, header
// texts, the open chest, the food and water and statistics sub-panels, the
// hall's rename panel, and the debug HUD's card.
#include "gameview/compositor/inventory_panel_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "support/dungeon_builder.h"
#include "shared/formats/font_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "support/loaded_dungeon.h"
#include "tk1/startup/tk1_resurrection.h"

namespace {

// Fill value of the frame before a draw. No colour drawn in these tests equals it, so a pixel that
// still holds it was not written.
constexpr uint8_t kUntouched = 0xEE;
// Each layer has its own colour, so one probed pixel tells which layer lies on top. Icon cells can
// repeat these values: cell 2 of a strip draws 3 like the backdrop, so a probe on an icon needs an
// item whose cell differs from what lies beneath.
constexpr uint8_t kBackdrop = 3, kBox = 4, kPortrait = 7, kPanel = 2;

// Every glyph solid, so a text's cells show as ink blocks.
std::vector<uint8_t> solid_font() { return std::vector<uint8_t>(768, 0xFF); }

// The members are public because lambdas in the admission test reach them through a plain
// Inventory reference, which protected access would refuse from inside a derived test class.
class Inventory : public ::testing::Test {
public:
    // Builds the view by hand. The loader comes first because install() writes into it. A test may
    // call TearDown() and then this again to get a fresh state halfway through.
    void SetUp() override {
        view_.reset(new M11GameView{});
        M11GameView &v = *view_;
        std::snprintf(v.game_id, sizeof v.game_id, "tk1");
        v.started = 1;
        v.inventory_open = 1;
        v.inventory_cursor = -1;
        // Has to be set by hand: 0xFFFF stands for no thing, as in the champions' slots below,
        // while value-initialisation leaves 0.
        v.open_chest_thing = 0xFFFF;
        v.described_object.thing = 0xFFFF;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&v.asset_loader, "inventory"), 1);
        M11_Font_Init(&v.font);
        const std::vector<uint8_t> bits = solid_font();
        ASSERT_EQ(M11_Font_LoadFromRawBitmap(&v.font, 557, bits.data(), bits.size()), 1);
        v.font_loaded = 1;
        // This global points into view_, so it has to be cleared before the view is replaced or
        // freed.
        g_activeOriginalFont = &v.font;
        install(17, 224, 136, kBackdrop);
        install(33, 18, 18, kBox);
        // Icon strips: each icon's cell holds its index within the strip + 1
        // (drawn as the low nibble).
        for (int g = 42; g <= 48; ++g) {
            std::vector<uint8_t> strip(256 * 32);
            // Two rows of sixteen 16 x 16 cells. Cell 5 holds 6; cell 16 holds 17 and shows as 1
            // once cut to its low nibble; cells 15 and 31 hold 16 and 32 and both show as 0. Cells
            // sixteen apart therefore look alike.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 256; ++x) strip[(size_t)y * 256 + x] = (uint8_t)((y / 16) * 16 + x / 16 + 1);
            ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&v.asset_loader, g, strip.data(), 256, 32), 1);
        }
        gktest::DungeonBuilder b;
        const int m = b.add_map(4, 4);
        b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
        b.set_party(1, 1, 0);
        weapon_ = b.add_weapon({.type = 8});
        chest_ = b.add_container({});
        potion_ = b.add_potion({.type = 6});
        const uint16_t text = b.add_text("AB\nCD\nEF");
        // A thing value keeps its index in the low ten bits, below the type. The scroll record
        // takes the index alone, hence the mask.
        scroll_ = b.add_scroll({.text_string_index = text & 0x3FF});
        dungeon_ = std::make_unique<gktest::LoadedDungeon>(b);
        ASSERT_EQ(dungeon_->ok, 1);
        // Borrowed: dungeon_ keeps the ownership and has to live for as long as the view's world
        // points at it.
        v.world.dungeon_things = &dungeon_->t;
        v.object_names_loaded = 1;
        for (int i = 0; i < M11_OBJECT_NAME_ROWS; ++i)
            std::snprintf(v.object_names[i], sizeof v.object_names[i], "AAAAAAAAAAAAAAA");
        Tk1Party &party = v.world.party;
        party.champion_count = 3;
        party.leader = 0;
        for (int i = 0; i < 3; ++i) {
            Tk1Champion &c = party.champions[i];
            c.present = 1;
            c.health[0] = 50;
            c.health[1] = 100;
            c.stamina[1] = 100;
            c.mana[1] = 100;
            // Eight bytes padded with spaces, copied without a terminator.
            std::memcpy(c.name, "HALK    ", 8);
            std::memset(c.title, ' ', sizeof c.title);
            for (uint16_t &s : c.slots) s = 0xFFFF;
            c.portrait_present = 1;
            // Two 4-bit pixels share a byte, so 0x77 draws as colour 7, the value of kPortrait.
            std::memset(c.portrait, 0x77, sizeof c.portrait);
            // Level 1 in all four base skills gives a novice, for whom the statistics panel lists
            // no skill line.
            for (int k = 0; k < 4; ++k) c.base_skill_level[k] = 1;
        }
        fb_.assign(320 * 200, kUntouched);
    }
    void TearDown() override {
        g_activeOriginalFont = nullptr;
        view_->world.dungeon_things = nullptr;
        // The frame services are shared between tests. Title B's test replaces the edition hook,
        // which would otherwise stay in place for the tests after it.
        m11_frame_services_reset();
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    void install(int g, int w, int h, uint8_t colour) {
        install(g, w, h, std::vector<uint8_t>((size_t)w * h, colour));
    }
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    void install(int g, int w, int h, const std::vector<uint8_t> &px) {
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, g, px.data(), w, h), 1);
    }
    // Returns 1 for a drawn panel and 0 for a refused one. It draws over whatever fb_ holds, so a
    // test that checks for absent pixels after an earlier draw refills the frame first.
    int draw() { return m11_draw_inventory_panel(view_.get(), fb_.data(), 320, 200); }
    uint8_t at(int x, int y) const { return fb_[(size_t)y * 320 + x]; }
    int count_row(int y, int x0, int x1, uint8_t colour) const {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += at(x, y) == colour;
        return n;
    }
    bool untouched() const {
        for (uint8_t b : fb_)
            if (b != kUntouched) return false;
        return true;
    }
    // Counts from 0, while inventory_champion_ordinal counts from 1: ordinal 3 shows champion(2).
    // With the ordinal left at 0, the tests find champion(0), the leader, in the panel.
    Tk1Champion &champion(int i) { return view_->world.party.champions[i]; }
    std::unique_ptr<M11GameView> view_;
    std::unique_ptr<gktest::LoadedDungeon> dungeon_;
    std::vector<uint8_t> fb_;
    uint16_t weapon_ = 0, chest_ = 0, potion_ = 0, scroll_ = 0;
};

TEST(InventoryBars, FoodAndWaterBarWidthsAndColours) {
    struct Case {
        int value;
        int filled;
        uint8_t colour;
    };
    // The widths fit (value + 1024) * 67 / 3072, rounded down: 0 gives 22, -600 gives 424 * 67 /
    // 3072 = 9, and -1023 gives 0, so no bar at all. 4000 is held to the width of 2047. The two
    // negative values that show a bar replace the caller's colour 5 with 8 or 11.
    const Case cases[] = {{2047, 66, 5}, {4000, 66, 5}, {0, 22, 5}, {-1023, 0, 0}, {-600, 9, 8}, {-1, 22, 11}};
    for (const Case &c : cases) {
        std::vector<uint8_t> fb(320 * 200, kUntouched);
        EXPECT_EQ(m11_draw_v1_food_water_bar(fb.data(), 320, 200, 112, 100, 67, 5, 2, c.value, 5), c.filled > 0)
            << c.value;
        int bar = 0, shadow = 0;
        // The scan starts left of the bar's first column, 112, and runs well past its end, so
        // pixels spilled on either side would raise the count.
        for (int x = 100; x < 200; ++x) {
            bar += fb[(size_t)100 * 320 + x] == c.colour && c.filled > 0;
            shadow += fb[(size_t)106 * 320 + x] == 0;  // the shadow's last row lies below the bar
        }
        EXPECT_EQ(bar, c.filled) << c.value;
        EXPECT_EQ(shadow, c.filled) << c.value;
    }
}

TEST_F(Inventory, AdmissionFailureDrawsNothingNotEvenTheClear) {
    struct Spoil {
        const char *what;
        void (*spoil)(Inventory &);
    };
    const Spoil spoils[] = {
        {"no font and no graphics file", [](Inventory &t) { t.view_->font_loaded = 0; }},
        {"slot box stored 32 wide outside the Atari ST/Amiga set", [](Inventory &t) { t.install(33, 32, 18, kBox); }},
        {"backdrop of another size", [](Inventory &t) { t.install(17, 224, 135, kBackdrop); }},
    };
    for (const Spoil &s : spoils) {
        // Each case needs a fresh fixture: a graphic or flag spoiled by an earlier case would stay
        // and make draw() return 0 for the wrong reason.
        TearDown();
        SetUp();
        s.spoil(*this);
        EXPECT_EQ(draw(), 0) << s.what;
        EXPECT_TRUE(untouched()) << s.what;
    }
}

TEST_F(Inventory, ZeroHealthKeepsBoxesIconsAndPortraitButNoTexts) {
    champion(0).slots[2] = weapon_;
    ASSERT_EQ(draw(), 1);
    // Proves that the living champion's name does reach this pixel, so its absence after the
    // health drops to 0 means something.
    EXPECT_EQ(at(3, 40), 13);  // the name
    champion(0).health[0] = 0;
    fb_.assign(fb_.size(), kUntouched);
    ASSERT_EQ(draw(), 1);
    // Panel rows start at frame row 33. The 18 x 18 box surrounds a 16 x 16 icon, so its corner
    // lies one pixel up and left of it: icon at (34, 79), box at (33, 78).
    EXPECT_EQ(at(33, 46 + 32), kBox);  // the torso's slot box
    EXPECT_NE(at(34, 46 + 33), kBox);  // with the weapon's icon
    EXPECT_NE(at(34, 46 + 33), kBackdrop);
    // The portrait in the champion's top-row box, none over the name line.
    EXPECT_EQ(at(7, 0), kPortrait);
    // The opposite corner of the 32 x 29 portrait, which covers columns 7 to 38 and rows 0 to 28.
    EXPECT_EQ(at(7 + 31, 28), kPortrait);
    EXPECT_EQ(at(5, 37), kBackdrop);
    EXPECT_EQ(at(3, 40), kBackdrop);  // no name
    for (int y = 144; y <= 165; ++y) EXPECT_EQ(count_row(y, 0, 224, 13), 0) << "no stat lines, row " << y;
    EXPECT_EQ(at(0, 33 + 135), kBackdrop);
}

// The three statistics lines and the load end on the rows 149, 157 and
// 165, all inside the view (its last row is 168).
TEST_F(Inventory, StatisticsLinesEndInsideTheView) {
    ASSERT_EQ(draw(), 1);
    const int bottoms[] = {149, 157, 165};
    for (int bottom : bottoms) {
        int lit = 0;
        // Glyphs are six rows high, so the line ending on row 149 covers rows 144 to 149.
        for (int y = bottom - 5; y <= bottom; ++y) lit += count_row(y, 0, 100, 13);
        EXPECT_GT(lit, 0) << "line ending on row " << bottom;
        EXPECT_EQ(count_row(bottom + 1, 0, 100, 13), 0) << "row " << bottom + 1;
    }
    for (int y = 169; y < 200; ++y) EXPECT_EQ(count_row(y, 0, 320, 13), 0) << "row " << y;
}

TEST_F(Inventory, NameAndTitlePlacement) {
    struct Case {
        const char *name, *title;
        int name_end;  // one past the last column of the name
        int title_x;
    };
    // Names start at column 3 with 6 pixels a character. "EMPTY" ends before column 33 and the
    // title with a leading hyphen starts right there; "AB" ends before column 15 and its title
    // starts at 21.
    const Case cases[] = {
        {"        ", "-SON", 3 + 6 * 5, 6 * 5 + 3},  // "EMPTY", a joined title
        {"AB      ", "THE BOLD", 3 + 6 * 2, 6 * 2 + 9},  // a 6-pixel gap
    };
    for (const Case &c : cases) {
        fb_.assign(fb_.size(), kUntouched);
        std::memcpy(champion(0).name, c.name, 8);
        // The title is copied without padding, so the field is blanked first; otherwise the tail
        // of a longer earlier title would remain.
        std::memset(champion(0).title, ' ', sizeof champion(0).title);
        std::memcpy(champion(0).title, c.title, std::strlen(c.title));
        ASSERT_EQ(draw(), 1);
        EXPECT_EQ(at(c.name_end - 1, 40), 13) << c.name;
        int first = -1;
        for (int x = c.name_end; x < 120 && first < 0; ++x)
            if (at(x, 40) == 13) first = x;
        EXPECT_EQ(first, c.title_x) << c.name;
    }
}

TEST_F(Inventory, ActionHandHoldingTheOpenChestShowsItOpenUnlessTheEyeIsSet) {
    champion(0).slots[20] = chest_;
    view_->open_chest_thing = chest_;
    // Icon 144 is cell 16 of strip 46 (index + 1 = 17, low nibble 1); 145 draws 2.
    struct Case {
        int eye;
        uint8_t colour;
    };
    for (const Case c : {Case{0, 2}, Case{1, 1}}) {
        fb_.assign(fb_.size(), kUntouched);
        view_->chest_eye = c.eye;
        ASSERT_EQ(draw(), 1);
        // Slot 20 is the action hand, whose icon starts at (62, 86). The probe lies three pixels
        // inside it, clear of the box's edge.
        EXPECT_EQ(at(62 + 3, 53 + 33 + 3), c.colour) << c.eye;
    }
}

TEST_F(Inventory, WideSlotBoxIsCutInTheAtariStAmigaSetAndChestBoxesLeftOut) {
    std::vector<uint8_t> wide(32 * 18);
    // Columns 18 to 31 get a colour of their own, so a box drawn at its full stored width would
    // show up as 9 beside the slot.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 32; ++x) wide[(size_t)y * 32 + x] = x < 18 ? kBox : 9;
    install(33, 32, 18, wide);
    // The same 32 x 18 size is refused in the admission test, where this flag is 0.
    view_->asset_loader.tk1_atari_st = 1;
    champion(0).slots[20] = chest_;
    view_->open_chest_thing = chest_;
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(33, 78), kBox);
    EXPECT_EQ(at(33 + 17, 78), kBox);
    EXPECT_EQ(at(33 + 18, 78), kBackdrop);  // the right part is not drawn
    // Chest box 0 at (117, 59): no box, but the icons of its (empty) slots
    // would be drawn; the box corner keeps the backdrop.
    EXPECT_EQ(at(116, 59 + 32), kBackdrop);
}

TEST_F(Inventory, TitleBFmTownsEditionsWithoutANativeLayoutDrawNoBoxOrIcon) {
    view_->kind = M11_GAME_KIND_RQZ;
    std::snprintf(view_->game_id, sizeof view_->game_id, "rqz");
    champion(0).slots[2] = weapon_;
    for (int variant : {9, 10}) {
        // The lambdas capture nothing, so each has its variant number written in and the loop
        // picks one of the two.
        m11_frame_services()->rqz_edition_variant = variant == 9 ? [](const M11GameView *) { return 9; }
                                                                 : [](const M11GameView *) { return 10; };
        fb_.assign(fb_.size(), kUntouched);
        ASSERT_EQ(draw(), 1);
        EXPECT_EQ(at(33, 78), kBackdrop) << variant;
        EXPECT_EQ(at(34, 79), kBackdrop) << variant;
    }
    // Counter-check: with the same view and graphics, another variant does draw the box, so the
    // edition alone made the difference.
    m11_frame_services()->rqz_edition_variant = [](const M11GameView *) { return 3; };
    fb_.assign(fb_.size(), kUntouched);
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(33, 78), kBox);
}

struct FoodWater : Inventory {
    void SetUp() override {
        // The base has to run first, since install() needs its loader. Graphic 32, the poison
        // label, is left out on purpose for the poisoned champion's test.
        Inventory::SetUp();
        install(20, 144, 73, kPanel);
        install(30, 34, 9, 6);
        install(31, 46, 9, 6);
        view_->food_water_panel = 1;
    }
};

TEST_F(FoodWater, BarsShowTheHeldFoodOnlyForThePresentedChampion) {
    // Champion index 2 is presented with food 0. Ordinal 3 therefore draws 22 pixels although 2047
    // is stored, while ordinal 1 draws its own 66. Water is read from the champion in both cases.
    view_->food_presentation = {1, 2, 0};
    for (int ordinal : {1, 3}) {
        champion(ordinal - 1).food = 2047;
        champion(ordinal - 1).water = 0;
        view_->inventory_champion_ordinal = ordinal;
        fb_.assign(fb_.size(), kUntouched);
        ASSERT_EQ(draw(), 1);
        EXPECT_EQ(at(80, 85), kPanel);
        EXPECT_EQ(count_row(100, 112, 180, 5), ordinal == 3 ? 22 : 66) << ordinal;
        EXPECT_EQ(count_row(123, 112, 180, 14), 22) << ordinal;
    }
}

TEST_F(FoodWater, PoisonedChampionWithoutItsLabelShowsNoPanel) {
    champion(0).poison = 3;
    // The missing label drops the sub-panel only; the inventory view itself is still drawn and
    // reports 1.
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(80, 85), kBackdrop);
    EXPECT_EQ(count_row(100, 112, 180, 5), 0);
    install(32, 96, 15, 6);
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(80, 85), kPanel);
}

TEST_F(Inventory, StatisticsOfANoviceShowOnlyTheSixAttributeLines) {
    install(20, 144, 73, kPanel);
    view_->statistics_view = 1;
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(80, 85), kPanel);
    // Rows 91 to 118 have room for four skill lines of seven rows each; the attribute lines start
    // below them at 119, whether or not a skill line is shown.
    for (int row = 91; row < 119; ++row) EXPECT_EQ(count_row(row, 108, 224, 13), 0) << row;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(at(108, 119 + 7 * i), 13) << i;
    // The third skill appears on the first line, row 91: skills still at novice level take up no
    // row.
    champion(0).base_skill_level[2] = 5;
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(108, 91), 13);
}

TEST_F(Inventory, RenamePanelShowsTheTypedNameAndTheCaret) {
    install(27, 144, 73, kPanel);
    view_->champion_candidate_panel = 1;
    view_->mirror_rename_active = 1;
    Tk1V1RenameGate &g = view_->mirror_rename_gate;
    tk1_v1_resurrection_rename_ui_gate_init_pc34(&g, 161);
    for (char ch : {'a', 'b'}) tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, ch);
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(80, 85), kPanel);
    // Name cells at x 177 and 183, rows 120-125; the caret's cell at
    // (189, 91 + 33) in colour 9.
    EXPECT_EQ(at(177, 120), 13);
    // The last pixel of the second cell: 183 + 5 and 120 + 5. The caret follows at 177 + 2 * 6 =
    // 189.
    EXPECT_EQ(at(188, 125), 13);
    // Text positions name a row four below the glyph's top, so 91 + 33 = 124 starts on row 120.
    EXPECT_EQ(at(189, 91 + 33 - 4), 9);
    EXPECT_EQ(at(105, 142 - 4), 13);  // the title field's underscores
}

TEST_F(Inventory, ObjectDescriptionWithAWordTooLongForALineDrawsNoTextLines) {
    install(20, 144, 73, kPanel);
    install(29, 26, 26, 9);
    install(18, 16, 9, 10);
    // The two eye graphics differ in colour, so the probe at (84, 91) also tells which one was
    // drawn.
    install(19, 16, 9, 11);
    view_->leader_hand_present = 1;
    view_->leader_hand_thing = potion_;
    view_->object_description = 1;
    M11ObjectDescription &d = view_->described_object;
    d.thing = potion_;
    d.valid = 1;
    std::snprintf(d.name, sizeof d.name, "FLASK");
    struct Case {
        const char *text;
        bool lines;
    };
    // The second text opens with a 19-letter word. Its later words would fit, yet no line at all
    // is drawn, while circle, icon, name and eye stay.
    for (const Case c : {Case{"A FULL FLASK OF SOMETHING", true}, Case{"ABCDEFGHIJKLMNOPQRS IS TOO LONG", false}}) {
        std::snprintf(d.text, sizeof d.text, "%s", c.text);
        fb_.assign(fb_.size(), kUntouched);
        ASSERT_EQ(draw(), 1);
        EXPECT_EQ(at(80, 85), kPanel) << c.text;
        EXPECT_EQ(at(104, 87), 9) << c.text;          // the circle
        EXPECT_NE(at(112, 93), kPanel) << c.text;     // the icon
        EXPECT_EQ(at(136, 99), 13) << c.text;         // the name at (134, 97)
        EXPECT_EQ(at(84, 91), 11) << c.text;          // the eye at (83, 90)
        EXPECT_EQ(at(200, 94) == 13, c.lines) << c.text;  // line 0 from (108, 92)
    }
}

TEST_F(Inventory, ScrollTopRowByGraphicsSet) {
    install(23, 144, 73, kPanel);
    champion(0).slots[20] = scroll_;
    struct Case {
        bool atari;
        int top;
    };
    // Three lines: the default top is 92 - 21 / 2 = 82, four rows higher
    // with the Atari ST/Amiga set; rows start 33 lower on the frame.
    for (const Case c : {Case{false, 33 + 82}, Case{true, 33 + 82 - 4}}) {
        view_->asset_loader.tk1_atari_st = c.atari ? 1 : 0;
        fb_.assign(fb_.size(), kUntouched);
        ASSERT_EQ(draw(), 1);
        int first = -1;
        // Searches the 73 rows of the panel for the first black pixel, in a column that the text
        // lines cross.
        for (int y = 85; y < 158 && first < 0; ++y)
            if (at(162, y) == 0) first = y;
        EXPECT_EQ(first, c.top) << c.atari;
        EXPECT_EQ(at(162, c.top + 7 * 2 + 5), 0) << c.atari;  // the third line's last row
    }
}

// The debug card on a 320x200 frame with 16-pixel slots (no slot box of
// 18 x 18) or 18-pixel ones.
struct DebugCard : Inventory {
    void SetUp() override {
        Inventory::SetUp();
        view_->debug_hud = 1;
    }
    // The first column in [x0, x1) on rows [y0, y1) holding `colour`.
    int first_column(int x0, int x1, int y0, int y1, uint8_t colour) const {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (at(x, y) == colour) return x;
        return -1;
    }
    // Scans row by row and so finds the topmost hit, where first_column() finds the leftmost; both
    // give -1 when the colour is absent.
    int first_row(int x0, int x1, int y0, int y1, uint8_t colour) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y) == colour) return y;
        return -1;
    }
};

TEST_F(DebugCard, LayoutWithSixteenPixelSlots) {
    install(33, 16, 16, kBox);  // not 18 x 18: S = 16
    install(30, 10, 4, 6);
    install(31, 10, 4, 6);
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(8, 8), 3);
    EXPECT_EQ(at(9, 9), 12);
    // The body column starts at 13 + 2 * S + 12, which is 57 for S = 16 and 61 for S = 18.
    EXPECT_EQ(first_column(54, 80, 44, 50, 3), 57);   // BODY
    EXPECT_EQ(first_column(80, 110, 51, 57, 3), 83);  // POUCH
    EXPECT_EQ(first_row(83, 90, 70, 90, 3), 81);      // QUIVER
    EXPECT_EQ(first_row(13, 20, 140, 160, 3), 148);   // BACKPACK
    EXPECT_EQ(at(13, 196), 6);                        // the food label, cut by the frame
    EXPECT_EQ(at(13, 182), 12);                       // the key hint
}

TEST_F(DebugCard, EighteenPixelSlotsPushTheFoodLineOffTheFrame) {
    install(30, 10, 4, 6);
    install(31, 10, 4, 6);
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(13 + 2 * 18 + 12, 8 + 44), kBox);  // the head's box at Bx = X + 2S + 12
    for (int y = 190; y < 200; ++y) EXPECT_NE(at(13, y), 6) << y;
}

TEST_F(DebugCard, BarsAndPortraitFollowThePanelChampionAndTheNameTheLeader) {
    Tk1Champion &c = champion(2);
    c.health[0] = 150;
    c.health[1] = 100;
    // Differs from the 0x77 of the other portraits, so colour 5 can only come from the champion at
    // index 2.
    std::memset(c.portrait, 0x55, sizeof c.portrait);
    view_->inventory_champion_ordinal = 3;
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(13, 12), 5);                 // champion 2's portrait
    EXPECT_EQ(count_row(28, 51, 200, 9), 120);  // 150 of 100 runs past the 80-pixel bar
}

TEST_F(DebugCard, CandidatePanelLeavesOnlyTheOutlinesAndTheEmptyPortraitBox) {
    view_->champion_candidate_panel = 1;
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(at(8, 8), 3);
    EXPECT_EQ(at(14, 14), 12);  // the empty portrait box
    EXPECT_EQ(count_row(16, 51, 300, 11), 0);  // no name
    // Colour 0 rather than kUntouched: the card's ground is still filled here, and only the hint
    // is left out.
    EXPECT_EQ(at(13, 182), 0);  // no key hint
}

}  // namespace
