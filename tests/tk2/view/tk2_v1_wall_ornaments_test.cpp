// Title C's wall ornaments: which squares are expected and drawn in each
// mode, the shop text through the 3 x 6 source font, and the shop pieces'
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_ornaments.h"

namespace {

// Backbuffer filler, 238 in decimal. A pixel drawn in this very colour would not be counted by
// touched(), so the colours a test draws have to stay clear of it.
constexpr uint8_t k_untouched = 0xEE;

// A viewport drawing into a 224 x 136 byte buffer that the test owns and can read back, one byte
// per pixel with no padding between rows. The font starts as zeros and is not handed to the
// viewport here; a test that wants one has to register it.
struct View {
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    std::vector<uint8_t> target;
    std::vector<uint8_t> font = std::vector<uint8_t>(768, 0);
    View() {
        target.assign((size_t)224 * 136, k_untouched);
        tk2_v1_viewport_init(v.get(), target.data(), 224);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), 1);
    }
    uint8_t at(int x, int y) const { return target[(size_t)y * 224 + x]; }
    // Counts changed pixels, not draw calls: two layers over the same spot count once. The tests
    // compare it with a full rectangle's area, so one stray pixel outside the rectangle fails them
    // as surely as one missing inside.
    int touched() const {
        return (int)std::count_if(target.begin(), target.end(),
                                  [](uint8_t p) { return p != k_untouched; });
    }
};

// A 6 x 4 ornament image of colour 5 with its colour map (5 -> 77).
struct Ornament {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(24, 5);
    // Image provider for the viewport. It answers for one graphic index only and returns -1 for
    // the rest; 0 means success. The pixels stay owned by the Ornament object passed as user, so
    // that object has to live as long as the viewport may draw.
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        if (index != -(0x1300000 + 7)) return -1;
        *pixels = static_cast<Ornament *>(user)->pixels.data();
        *w = 6, *h = 4, *stride = 6;
        return 0;
    }
    // Sends colour k to 72 + k, so the picture's colour 5 comes out as 72 + 5 = 77. It ignores its
    // user argument, which is why the scene can register it with a null one.
    static int palette(void *, Tk2GraphicIndex, uint8_t map[16], uint32_t *check) {
        for (int k = 0; k < 16; ++k) map[k] = (uint8_t)(72 + k);
        *check = 0x42;
        return 0;
    }
};

// A plan entry that doubles the image: the 6 x 4 source goes to a 12 x 8 rectangle at (100, 50),
// so the last pixel drawn is (111, 57). Both rectangles are x, y, width, height.
Tk2WallOrnamentEntry ornament_entry(int square) {
    Tk2WallOrnamentEntry e{};
    e.square = (uint32_t)square;
    e.graphic = -(0x1300000 + 7);
    const int32_t dst[4] = {100, 50, 12, 8}, src[4] = {0, 0, 6, 4};
    std::memcpy(e.dst, dst, sizeof dst);
    std::memcpy(e.src, src, sizeof src);
    return e;
}

// A wall in square 3 with ornament class 7, and a one-entry plan that matches it in both square
// and graphic. The expected cases below break one of these links at a time.
struct OrnamentScene {
    View s;
    Ornament images;
    Tk2WallOrnamentPlan plan{};
    OrnamentScene(bool source_mode) {
        s.v->squares[3].kind = 1;
        s.v->squares[3].ornament_class = 7;
        plan.entries[0] = ornament_entry(3);
        plan.count = 1;
        plan.valid = 1;
        tk2_v1_viewport_set_asset_provider(s.v.get(), Ornament::fetch, &images);
        tk2_v1_viewport_set_asset_palette_provider(s.v.get(), Ornament::palette, nullptr);
        tk2_v1_viewport_set_source_materials_required(s.v.get(), source_mode);
        // The viewport gets the address of the plan, and the cases change the plan after this call
        // yet expect the render to see the change. The plan therefore has to stay in place, at the
        // same address, until rendering is over.
        tk2_v1_viewport_set_wall_ornament_material_plan(s.v.get(), &plan);
    }
};

TEST(Tk2WallOrnaments, SquaresExpectedAndDrawn) {
    {
        OrnamentScene o(true);
        tk2_v1_render_wall_ornaments(o.s.v.get());
        EXPECT_EQ(o.s.v->pass_miss_count, 0u);
        EXPECT_EQ(o.s.at(100, 50), 77) << "through the ornament's own colour map";
        EXPECT_EQ(o.s.at(111, 57), 77);
        // The whole enlarged rectangle and nothing else: 12 * 8 = 96 pixels.
        EXPECT_EQ(o.s.touched(), 12 * 8);
        EXPECT_EQ(o.s.v->ornament_draws, 1);
        EXPECT_EQ(o.s.v->ornament_receipt.valid, 1);
        // Expected and drawn are bit masks with one bit per square, so square 3 is 1 << 3 = 8. In
        // a complete pass the two masks are equal.
        EXPECT_EQ(o.s.v->ornament_receipt.expected, 1 << 3);
        EXPECT_EQ(o.s.v->ornament_receipt.drawn, 1 << 3);
    }
    // Each case spoils one thing in a scene that would otherwise draw. Expectation follows the
    // squares and the mode, not the plan: a bad plan leaves bit 3 expected, while outdoors, a
    // missing ornament or a square that is no wall clears it. A failed square costs two misses,
    // one for itself and one because the masks then differ.
    struct Case {
        const char *what;
        void (*change)(OrnamentScene &);
        uint32_t misses;
        uint16_t expected;
    } cases[] = {
        {"outdoors", [](OrnamentScene &o) { tk2_v1_viewport_set_outdoor(o.s.v.get(), 1); }, 0, 0},
        {"the ornament missing from the archive",
         [](OrnamentScene &o) { o.s.v->squares[3].ornament_missing = 1; }, 0, 0},
        {"not a wall", [](OrnamentScene &o) { o.s.v->squares[3].kind = 0; }, 0, 0},
        {"another ornament in the plan",
         [](OrnamentScene &o) { o.plan.entries[0].graphic = -(0x1300000 + 8); }, 2, 1 << 3},
        {"no plan entry for the square", [](OrnamentScene &o) { o.plan.entries[0].square = 4; }, 2, 1 << 3},
        {"an invalid plan", [](OrnamentScene &o) { o.plan.valid = 0; }, 2, 1 << 3},
        {"a rect past the view", [](OrnamentScene &o) { o.plan.entries[0].dst[0] = 220; }, 2, 1 << 3},
        {"a source past the image", [](OrnamentScene &o) { o.plan.entries[0].src[2] = 7; }, 2, 1 << 3},
        {"a second layer without the graphics data",
         [](OrnamentScene &o) { o.plan.entries[0].second_present = 1; }, 2, 1 << 3},
        // No rectangle comes with a provider image: nothing is drawn and
        // nothing counted as drawn.
        {"without source materials",
         [](OrnamentScene &o) { tk2_v1_viewport_set_source_materials_required(o.s.v.get(), 0); }, 0,
         1 << 3},
    };
    for (const Case &c : cases) {
        OrnamentScene o(true);
        // Cleared so that the count checked below can only come from this render.
        o.s.v->ornament_draws = 0;
        c.change(o);
        tk2_v1_render_wall_ornaments(o.s.v.get());
        EXPECT_EQ(o.s.v->pass_miss_count, c.misses) << c.what;
        // The mask holds the wall ornament bit alone, so no other pass may have reported a miss.
        // It is checked only when a miss is expected.
        if (c.misses) EXPECT_EQ(o.s.v->pass_miss_mask, TK2_PASS_WALL_ORNAMENTS) << c.what;
        EXPECT_EQ(o.s.v->ornament_expected, c.expected) << c.what;
        EXPECT_EQ(o.s.v->ornament_drawn, 0) << c.what;
        EXPECT_EQ(o.s.v->ornament_draws, 0) << c.what;
        // Compared as a std::string because != on two char pointers would compare addresses, not
        // text. In this one case the first layer is drawn from the provider before the second
        // fails, so 96 pixels change although neither the draw count nor the drawn mask moves.
        if (std::string(c.what) != "a second layer without the graphics data")
            EXPECT_EQ(o.s.touched(), 0) << c.what;
        else
            EXPECT_EQ(o.s.touched(), 12 * 8) << "the first layer stays drawn";
    }
}

// Font: character c has its row k at byte k * 128 + c; give every
// character a left column only (bit 4 of each row).
struct FontView : View {
    FontView() {
        for (int c = 0; c < 128; ++c)
            for (int k = 0; k < 6; ++k) font[(size_t)k * 128 + c] = 0x10;
        // The table is 6 rows of 128 bytes, 768 in all, and its size is passed along with the
        // pointer. The bytes belong to the View base, which is built before this constructor body
        // runs.
        tk2_v1_viewport_set_gdat_interface_font(v.get(), font.data(), (int32_t)font.size());
    }
};

// Cells are 3 pixels wide and 6 high. With only the left column inked, each character has 6 ink
// pixels and 12 paper pixels, which is what makes the pixel counts below easy to work out.
TEST(Tk2SourceFont, LayoutAndClipping) {
    struct Case {
        const char *what;
        std::string text;
        int x, transparent;
        int result, glyphs, touched;
    } cases[] = {
        {"two characters", "ab", 10, 0, 1, 2, 2 * 18},
        {"transparent paper", "ab", 10, 1, 1, 2, 2 * 6},
        {"81 characters lay out 80", std::string(81, 'a'), 0, 1, 1, 80, 75 * 6},
        {"the first cell at x -2 is drawn in part", "a", -2, 0, 1, 1, 6},
        {"a cell at x -3 is clipped", "a", -3, 0, 1, 1, 0},
        {"a byte above 127 draws nothing", "a\x80", 10, 0, 1, 0, 0},
        {"empty", "", 10, 0, 1, 0, 0},
    };
    for (const Case &c : cases) {
        FontView s;
        // The rectangle gives the position but does not cut the text off: the 80-glyph case draws
        // far beyond its width of 30, up to the edge of the view.
        const int32_t rect[4] = {c.x, 20, 30, 6};
        EXPECT_EQ(tk2_v1_render_hud_source_font(s.v.get(), rect, c.text.c_str(), 40, 41, c.transparent),
                  c.result)
            << c.what;
        EXPECT_EQ(s.v->glyph_counter, c.glyphs) << c.what;
        EXPECT_EQ(s.touched(), c.touched) << c.what;
    }
    FontView s;
    const int32_t rect[4] = {10, 20, 30, 6};
    tk2_v1_render_hud_source_font(s.v.get(), rect, "a", 40, 41, 0);
    EXPECT_EQ(s.at(10, 20), 40) << "ink";
    EXPECT_EQ(s.at(11, 20), 41) << "paper";
    EXPECT_EQ(s.at(10, 25), 40);
    // This View has font bytes too, but they were never registered with its viewport, so the call
    // returns 0 where the drawn, empty and refused strings above return 1.
    View bare;
    EXPECT_EQ(tk2_v1_render_hud_source_font(bare.v.get(), rect, "a", 1, 2, 0), 0) << "no font";

    // Colours below 16 through the text palette, counted.
    FontView lit;
    uint8_t map[16];
    for (int k = 0; k < 16; ++k) map[k] = (uint8_t)(200 + k);
    tk2_v1_viewport_set_gdat_interface_text_palette(lit.v.get(), 1, 3, map);
    // Ink 15 goes through the map to 200 + 15 = 215, while paper 0x40 is 64, above the mapped
    // range, and stays as it is. The one glyph has 6 ink pixels, and the counter ends at 6.
    tk2_v1_render_hud_source_font(lit.v.get(), rect, "a", 15, 0x40, 0);
    EXPECT_EQ(lit.at(10, 20), 215);
    EXPECT_EQ(lit.at(11, 20), 0x40) << "colours from 16 on as given";
    EXPECT_EQ(lit.v->text_counter, 6);
}

// Capital letters become codes counted from 1, so 'A' (65) gives 1, and '{' takes 27, the code
// after the 26 letters. Lower case, space and digits keep their own values. The result is the
// length, and the output is also zero-terminated, as reading it back as a string needs.
TEST(Tk2ShopText, FontCodes) {
    char out[128];
    ASSERT_EQ(tk2_v1_shop_text_font_codes("AB{", out), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 27);
    ASSERT_EQ(tk2_v1_shop_text_font_codes("z 9", out), 3);
    EXPECT_EQ(std::string(out), "z 9");
    // 128 characters and their terminator take 129 bytes, one more than out has room for.
    EXPECT_EQ(tk2_v1_shop_text_font_codes(std::string(128, 'A').c_str(), out), -1) << "too long";
}

TEST(Tk2ShopPieces, Refusals) {
    View s;
    Tk2ShopCoinRow row{};
    // An absent or null coin row counts as success, because a shop without one is complete. An
    // absent picture, further down, returns 0 instead, so a caller cannot treat the two return
    // values alike.
    EXPECT_EQ(tk2_v1_draw_shop_coin_row(s.v.get(), &row), 1) << "not present: nothing to draw";
    EXPECT_EQ(tk2_v1_draw_shop_coin_row(s.v.get(), nullptr), 1);
    row.present = 1;
    row.glyph_count = 7;
    EXPECT_EQ(tk2_v1_draw_shop_coin_row(s.v.get(), &row), 0) << "seven glyphs";
    row.glyph_count = 2;
    EXPECT_EQ(tk2_v1_draw_shop_coin_row(s.v.get(), &row), 0) << "no graphics data";
    Tk2ShopImage image{};
    EXPECT_EQ(tk2_v1_draw_shop_image(s.v.get(), &image), 0) << "not present";
    image.present = 1;
    EXPECT_EQ(tk2_v1_draw_shop_image(s.v.get(), &image), 0) << "no graphics data";
    EXPECT_EQ(s.touched(), 0);

    // A shop square in source mode whose pieces cannot be drawn: expected,
    // not drawn, a miss for the square and one for the masks.
    Tk2WallOrnamentPlan plan{};
    plan.entries[0].square = 6;
    plan.entries[0].shop_flags[0] = plan.entries[0].shop_flags[1] = 1;
    plan.entries[0].shop_images[0].present = 1;
    plan.count = plan.valid = 1;
    s.v->squares[6].kind = 1;
    s.v->squares[6].ornament_class = 3;
    tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
    tk2_v1_viewport_set_wall_ornament_material_plan(s.v.get(), &plan);
    // The picture is marked present but the viewport has no graphics data to take it from, so
    // square 6 stays out of the drawn mask.
    tk2_v1_render_wall_ornaments(s.v.get());
    EXPECT_EQ(s.v->ornament_expected, 1 << 6);
    EXPECT_EQ(s.v->ornament_drawn, 0);
    EXPECT_EQ(s.v->pass_miss_count, 2u);
}

}  // namespace

namespace {

// The accepted rows fit base + 25 * position + frame, with base 3100 for side 0 and 4400 for side
// 1: 3100 + 25 * 5 + 3 = 3228 and 4400 + 25 * 15 + 24 = 4799. Frame 25 would run into the next
// position's numbers and is refused, as are negative values and position 16. Side 1 also refuses
// positions 0 and 6, although side 0 takes position 3.
TEST(Tk2WallOrnamentRects, RectNumbers) {
    struct Case {
        int position, side, frame;
        int ok;
        uint16_t number;
    } cases[] = {
        {5, 1, 3, 1, 4528}, {5, 0, 3, 1, 3228}, {6, 1, 3, 0, 0},  {0, 1, 0, 0, 0},
        {3, 0, 0, 1, 3175}, {15, 1, 24, 1, 4799}, {4, 0, 25, 0, 0}, {4, 1, 25, 0, 0},
        {16, 0, 0, 0, 0},   {-1, 0, 0, 0, 0},    {2, 0, -1, 0, 0},
    };
    for (const Case &c : cases) {
        // Starts at a value no row expects, so a refused call has to write 0 itself to pass the
        // comparison.
        uint16_t n = 77;
        EXPECT_EQ(tk2_v1_wall_ornament_rect_number(c.position, c.side, c.frame, &n), c.ok)
            << c.position << " " << c.side << " " << c.frame;
        EXPECT_EQ(n, c.number) << c.position << " " << c.side << " " << c.frame;
    }
    EXPECT_EQ(tk2_v1_wall_ornament_rect_number(1, 0, 0, nullptr), 0);
}

}  // namespace

#include "support/tk2_graphics_writer.h"
#include "tk2/data/tk2_v1_gdat.h"

namespace {

// A small graphics file built in memory and opened by a loader. The bytes are a member, so the
// buffer lasts as long as the loader that was opened on it, and the destructor frees the loader
// before the buffer goes.
struct OrnamentGraphics {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader loader{};
    // Ornament 4: a 6 x 3 picture (image 1) with words 4, 5, 7 and the
    // alcove word; ornament 5 has an alcove word of 4.
    explicit OrnamentGraphics(int word5 = 3, int alcove = 2) {
        gktest::Tk2GraphicsWriter g(5, false);
        std::vector<uint8_t> pixels(18), map(16);
        // Colours have to fit in four bits, so the last two of the 18 pixels wrap round to 0 and
        // 1.
        for (int k = 0; k < 18; ++k) pixels[(size_t)k] = (uint8_t)(k % 16);
        for (int k = 0; k < 16; ++k) map[(size_t)k] = (uint8_t)(100 + k);
        g.add_image4(9, 4, 1, 6, 3, pixels, map);
        g.add_word(9, 4, 4, 11);
        g.add_word(9, 4, 5, (uint16_t)word5);
        g.add_word(9, 4, 7, 13);
        g.add_word(9, 4, 10, (uint16_t)alcove);
        g.add_word(9, 5, 10, 4);
        bytes = g.bytes();
        // EXPECT and not ASSERT, since a gtest ASSERT returns from the function and cannot be used
        // in a constructor. Success is 0 here, whereas the query and draw calls in these tests
        // return 1.
        EXPECT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    }
    ~OrnamentGraphics() { tk2_v1_asset_loader_free(&loader); }
};

TEST(Tk2WallOrnamentReceipts, AlcoveAndMaterial) {
    OrnamentGraphics g;
    Tk2WallOrnamentAlcove a;
    ASSERT_EQ(tk2_v1_GET_WALL_ORNATE_ALCOVE_TYPE(&g.loader, 4, &a), 1);
    EXPECT_EQ(a.alcove_type, 2);
    EXPECT_NE(a.check, 0u);
    Tk2WallOrnamentAlcove other;
    // Ornament 6 has no entries at all. That is a valid answer of type 0, unlike ornament 5, whose
    // word is present but out of range.
    ASSERT_EQ(tk2_v1_GET_WALL_ORNATE_ALCOVE_TYPE(&g.loader, 6, &other), 1) << "no word: type 0";
    EXPECT_EQ(other.alcove_type, 0);
    EXPECT_NE(other.check, a.check);
    EXPECT_EQ(tk2_v1_GET_WALL_ORNATE_ALCOVE_TYPE(&g.loader, 5, &a), 0) << "alcove word 4";
    // The same struct held ornament 4's answer a moment ago, so the refused call has to clear
    // found and not leave the old contents behind.
    EXPECT_EQ(a.found, 0u);

    Tk2WallOrnamentReceipt r;
    // Takes no image number, and the 6 x 3 size shows that it reads image 1. The alcove type
    // checked below comes from the same lookup value as above.
    ASSERT_EQ(tk2_v1_wall_ornament_receipt(&g.loader, 4, &r), 1) << r.failure;
    EXPECT_EQ(r.width, 6);
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(r.pixel_count, 18);
    EXPECT_EQ(r.word4, 11);
    EXPECT_EQ(r.word5, 3);
    EXPECT_EQ(r.word7, 13);
    EXPECT_EQ(r.alcove_type, 2);
    EXPECT_EQ(r.palette_map[1], 101);
    EXPECT_NE(r.check, 0u);

    // The failure code tells which step stopped the receipt. Ornament 5 has neither a valid alcove
    // word nor a picture and reports 2, so the alcove is checked before the picture. The receipt
    // is reused from the successful call, so valid has to be cleared each time.
    struct Case {
        const char *what;
        const Tk2GdatLoader *loader;
        int ornament, image;
        uint32_t failure;
    } cases[] = {
        {"no loader", nullptr, 4, 1, 1},
        {"alcove word above 3", &g.loader, 5, 1, 2},
        {"no picture", &g.loader, 4, 2, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_wall_ornament_material_receipt(c.loader, c.ornament, c.image, &r), 0) << c.what;
        EXPECT_EQ(r.failure, c.failure) << c.what;
        EXPECT_EQ(r.valid, 0u) << c.what;
    }
    // Word 5 counts frames from 1, so 26 means frame 25, one past the last frame, 24, that has a
    // rectangle number. The picture and the alcove word are fine here, which lets the receipt get
    // as far as code 7.
    OrnamentGraphics far(26);
    EXPECT_EQ(tk2_v1_wall_ornament_material_receipt(&far.loader, 4, 1, &r), 0);
    EXPECT_EQ(r.failure, 7u) << "word 5 names frame 25";
}

// The first pair of sizes is from the metadata, the second from the decoded picture. Too narrow,
// too wide, too low and too high each have their own code. A width of 0 is also too narrow but
// gives 821, so the empty size is tested first. With equal sizes the format decides: 5 is refused
// and 9 passes.
TEST(Tk2WallOrnamentReceipts, DecodeAgainstMetadata) {
    struct Case {
        int mw, mh, w, h, format;
        uint32_t code;
    } cases[] = {
        {24, 8, 23, 8, 4, 822}, {24, 8, 25, 8, 4, 823}, {24, 8, 24, 7, 4, 824},
        {24, 8, 24, 9, 4, 825}, {24, 8, 0, 8, 4, 821},  {24, 8, 24, 8, 5, 83},
        {24, 8, 24, 8, 9, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tk2_v1_wall_ornament_decode_code(c.mw, c.mh, c.w, c.h, c.format), c.code)
            << c.w << "x" << c.h << " format " << c.format;
}

}  // namespace

namespace {

// A shop window drawn from the graphics data: a picture and a coin row
// whose glyphs come from a sheet of 8 x 7 cells.
TEST(Tk2ShopPieces, DrawnFromTheGraphicsData) {
    gktest::Tk2GraphicsWriter g(5, false);
    std::vector<uint8_t> picture(6 * 3, 2), map(16);
    for (int k = 0; k < 16; ++k) map[(size_t)k] = (uint8_t)(100 + k);
    g.add_image4(9, 4, 1, 6, 3, picture, map);
    // Sheet: cell c (columns 8c to 8c + 7) of colour 3 + c.
    std::vector<uint8_t> sheet(24 * 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 24; ++x) sheet[(size_t)y * 24 + x] = (uint8_t)(3 + x / 8);
    g.add_image4(9, 5, 16, 24, 7, sheet, map);
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    uint8_t palette[16];
    uint32_t check = 0;
    // The checksum of the colour map is taken from the loader itself, because the draw calls
    // compare it with the one stored in the image or row and refuse a mismatch.
    ASSERT_EQ(tk2_v1_asset_load_image_local_palette(&loader, 9, 4, 1, palette, &check), 1);

    View s;
    tk2_v1_viewport_set_asset_loader(s.v.get(), &loader);
    Tk2ShopImage image{};
    image.present = 1;
    image.category = 9, image.index = 4, image.entry = 1;
    image.width = 6, image.height = 3;
    image.palette_check = check;
    // The picture is doubled, 6 x 3 to 12 x 6, so its corners are (20, 30) and (31, 35), and
    // colour 2 shows as 100 + 2 = 102.
    const int32_t dst[4] = {20, 30, 12, 6}, src[4] = {0, 0, 6, 3};
    std::memcpy(image.dst, dst, sizeof dst);
    std::memcpy(image.src, src, sizeof src);
    ASSERT_EQ(tk2_v1_draw_shop_image(s.v.get(), &image), 1);
    EXPECT_EQ(s.at(20, 30), 102);
    EXPECT_EQ(s.at(31, 35), 102);
    EXPECT_EQ(s.touched(), 12 * 6);
    // Each change is made to a fresh copy, so the refusals are independent of one another. Past
    // the view means 220 + 12 = 232 on a width of 224; past the image means source rows 1 to 3 of
    // a picture that has rows 0 to 2.
    struct ImageCase {
        const char *what;
        void (*spoil)(Tk2ShopImage &);
    } image_cases[] = {
        {"another width", [](Tk2ShopImage &r) { r.width = 5; }},
        {"another colour map", [](Tk2ShopImage &r) { r.palette_check ^= 1; }},
        {"past the view", [](Tk2ShopImage &r) { r.dst[0] = 220; }},
        {"a source past the image", [](Tk2ShopImage &r) { r.src[1] = 1; }},
        {"no picture there", [](Tk2ShopImage &r) { r.entry = 2; }},
    };
    for (const ImageCase &c : image_cases) {
        Tk2ShopImage r = image;
        c.spoil(r);
        EXPECT_EQ(tk2_v1_draw_shop_image(s.v.get(), &r), 0) << c.what;
    }

    uint32_t sheet_check = 0;
    ASSERT_EQ(tk2_v1_asset_load_image_local_palette(&loader, 9, 5, 16, palette, &sheet_check), 1);
    View t;
    tk2_v1_viewport_set_asset_loader(t.v.get(), &loader);
    Tk2ShopCoinRow row{};
    row.present = 1;
    row.glyph_count = 2;
    // Glyph numbers pick cells of the sheet, and their order in the row sets the order on screen.
    // Cell 2 has colour 3 + 2 = 5 and shows as 105 at x 10; cell 0 has colour 3 and shows as 103
    // from x 18, one cell further on.
    row.glyphs[0] = 2, row.glyphs[1] = 0;
    row.category = 9, row.index = 5, row.entry = 16;
    row.sheet_width = 24, row.sheet_height = 7;
    row.palette_check = sheet_check;
    const int32_t rdst[4] = {10, 10, 16, 7}, rsrc[4] = {0, 0, 16, 7};
    std::memcpy(row.dst, rdst, sizeof rdst);
    std::memcpy(row.src, rsrc, sizeof rsrc);
    ASSERT_EQ(tk2_v1_draw_shop_coin_row(t.v.get(), &row), 1);
    EXPECT_EQ(t.at(10, 10), 105) << "glyph 2 first";
    EXPECT_EQ(t.at(18, 16), 103) << "then glyph 0";
    EXPECT_EQ(t.touched(), 16 * 7);
    // The sheet is 24 pixels wide and so has cells 0 to 2, which puts glyph 3 outside it. Two
    // glyphs make a strip 16 wide; the 17 is set in source and destination together so that only
    // the strip limit is broken. Unlike a picture, a coin row may not be scaled, so 16 to 15 is
    // refused.
    struct RowCase {
        const char *what;
        void (*spoil)(Tk2ShopCoinRow &);
    } row_cases[] = {
        {"a glyph past the sheet", [](Tk2ShopCoinRow &r) { r.glyphs[1] = 3; }},
        {"a source wider than the strip", [](Tk2ShopCoinRow &r) { r.src[2] = r.dst[2] = 17; }},
        {"a source and destination of different sizes", [](Tk2ShopCoinRow &r) { r.dst[2] = 15; }},
        {"another sheet height", [](Tk2ShopCoinRow &r) { r.sheet_height = 8; }},
        {"another colour map", [](Tk2ShopCoinRow &r) { r.palette_check ^= 1; }},
    };
    for (const RowCase &c : row_cases) {
        Tk2ShopCoinRow r = row;
        c.spoil(r);
        EXPECT_EQ(tk2_v1_draw_shop_coin_row(t.v.get(), &r), 0) << c.what;
    }
    tk2_v1_asset_loader_free(&loader);
}

}  // namespace

namespace {

// Source materials with the graphics data: an ornament of two layers, and
// a shop window ahead with its picture and the version's coin rows.
TEST(Tk2WallOrnaments, FromTheGraphicsData) {
    gktest::Tk2GraphicsWriter g(5, false);
    std::vector<uint8_t> map(16);
    for (int k = 0; k < 16; ++k) map[(size_t)k] = (uint8_t)(100 + k);
    g.add_image4(9, 7, 1, 4, 4, std::vector<uint8_t>(16, 1), map);
    g.add_image4(9, 7, 2, 2, 2, std::vector<uint8_t>(4, 2), map);
    g.add_image4(9, 8, 15, 4, 4, std::vector<uint8_t>(16, 5), map);
    g.add_image4(9, 8, 16, 16, 7, std::vector<uint8_t>(16 * 7, 6), map);
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    uint8_t palette[16];
    uint32_t picture_check = 0, sheet_check = 0;
    ASSERT_EQ(tk2_v1_asset_load_image_local_palette(&loader, 9, 8, 15, palette, &picture_check), 1);
    ASSERT_EQ(tk2_v1_asset_load_image_local_palette(&loader, 9, 8, 16, palette, &sheet_check), 1);

    Tk2WallOrnamentPlan plan{};
    Tk2WallOrnamentEntry &e = plan.entries[0];
    e.square = 3;
    // The graphic carries the ornament number as a negative index, here 7, and it has to agree
    // with the ornament class that run() gives square 3.
    e.graphic = -(0x1300000 + 7);
    e.image = 1;
    const int32_t dst[4] = {40, 40, 8, 8}, src[4] = {0, 0, 4, 4};
    // The second layer covers 2 x 2 pixels inside the first one's 40 to 47 range, so pixel (44,
    // 44) tells whether it was drawn: 102 if it was, 101 if the first layer still shows.
    const int32_t dst2[4] = {44, 44, 2, 2}, src2[4] = {0, 0, 2, 2};
    std::memcpy(e.dst, dst, sizeof dst);
    std::memcpy(e.src, src, sizeof src);
    e.second_present = 1;
    e.second_image = 2;
    std::memcpy(e.second_dst, dst2, sizeof dst2);
    std::memcpy(e.second_src, src2, sizeof src2);
    Tk2WallOrnamentEntry &shop = plan.entries[1];
    shop.square = 6;
    shop.shop_flags[0] = shop.shop_flags[1] = 1;
    // Steps by two and fills pictures 1 and 3, at x 100 and 120. Picture 2 stays absent, and the
    // broken plan below relies on that.
    for (int k = 0; k < 3; k += 2) {
        Tk2ShopImage &im = shop.shop_images[k];
        im.present = 1;
        im.category = 9, im.index = 8, im.entry = 15;
        im.width = im.height = 4;
        im.palette_check = picture_check;
        const int32_t d[4] = {100 + 10 * k, 60, 4, 4}, s[4] = {0, 0, 4, 4};
        std::memcpy(im.dst, d, sizeof d);
        std::memcpy(im.src, s, sizeof s);
    }
    Tk2ShopCoinRow &row = shop.coin_rows[2];  // version 5's first row
    row.present = 1;
    row.glyph_count = 1;
    row.glyphs[0] = 1;
    row.category = 9, row.index = 8, row.entry = 16;
    row.sheet_width = 16, row.sheet_height = 7;
    row.palette_check = sheet_check;
    const int32_t rd[4] = {100, 80, 8, 7}, rs[4] = {0, 0, 8, 7};
    std::memcpy(row.dst, rd, sizeof rd);
    std::memcpy(row.src, rs, sizeof rs);
    // The 16-pixel sheet has cells 0 and 1 only, so drawing this row would fail. The first run
    // expects no misses, which proves that the other version's row is left alone. The copy has to
    // come after the row is filled in completely.
    shop.coin_rows[0] = row;  // version 4's, with a glyph past its sheet
    shop.coin_rows[0].glyphs[0] = 5;
    plan.count = 2;
    plan.valid = 1;

    // Sets up a fresh viewport around the given plan and renders once. The viewport keeps using
    // the plan it was given, so the caller's plan has to outlive the View. Square 3 gets the
    // ornament and square 6 the shop.
    auto run = [&](const Tk2WallOrnamentPlan &p, View &s) {
        const uint16_t words[10] = {10, 10};
        tk2_v1_viewport_set_gdat_scene_control(s.v.get(), 1, 3, 0x55, words);
        tk2_v1_viewport_set_asset_loader(s.v.get(), &loader);
        tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
        tk2_v1_viewport_set_wall_ornament_material_plan(s.v.get(), &p);
        s.v->squares[3].kind = s.v->squares[6].kind = 1;
        s.v->squares[3].ornament_class = 7;
        s.v->squares[6].ornament_class = 8;
        tk2_v1_render_wall_ornaments(s.v.get());
    };
    {
        View s;
        run(plan, s);
        EXPECT_EQ(s.v->pass_miss_count, 0u);
        EXPECT_EQ(s.v->ornament_drawn, (1 << 3) | (1 << 6));
        EXPECT_EQ(s.at(40, 40), 101) << "first layer";
        EXPECT_EQ(s.at(44, 44), 102) << "second layer over it";
        EXPECT_EQ(s.at(100, 60), 105) << "shop picture 1";
        EXPECT_EQ(s.at(120, 60), 105) << "shop picture 3";
        EXPECT_EQ(s.at(100, 80), 106) << "the coin row";
        EXPECT_EQ(s.v->ornament_receipt.drawn, s.v->ornament_receipt.expected);
        // The ornament's two layers and the shop window with its coin row.
        uint8_t rgb[768];
        // 37 is odd and so shares no factor with 256, which gives each of the 256 colour indices a
        // grey of its own. Neighbouring indices land far apart: 101 becomes 153 and 102 becomes
        // 190, so a wrong index shows up in the golden image.
        for (int i = 0; i < 256; ++i)
            rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (uint8_t)((i * 37) % 256);
        const gktest::Image image = gktest::Image::indexed(224, 136, s.target.data(), rgb, 256);
        EXPECT_TRUE(gktest::matches_golden("tk2/wall-ornament-shop-source-224x136", image));
    }
    {
        // Both squares fail part of the way through, each in its own manner. The drawn mask stays
        // empty although the first layer's pixels remain, since a square counts as drawn only when
        // all its pieces are.
        Tk2WallOrnamentPlan broken = plan;
        broken.entries[0].second_image = 3;  // no such picture
        broken.entries[1].second_shop_image = 1;  // picture 2 is not present
        View s;
        run(broken, s);
        EXPECT_EQ(s.at(40, 40), 101) << "the first layer stays drawn";
        EXPECT_EQ(s.at(44, 44), 101);
        EXPECT_EQ(s.v->ornament_drawn, 0);
        EXPECT_EQ(s.v->pass_miss_count, 3u) << "one per square and the masks";
    }
    // The Views live in the inner blocks and are gone by now, so none of them still refers to the
    // loader when it is freed.
    tk2_v1_asset_loader_free(&loader);
}

}  // namespace

namespace {

// The shop text ahead, centred on its x, written in font codes: 'A' and
// 'B' are 1 and 2, '{' is 27.
TEST(Tk2WallOrnaments, ShopText) {
    View s;
    std::vector<uint8_t> font(768, 0);
    for (int k = 0; k < 6; ++k) {
        // Bits 4, 2 and 0 of a row byte are the left, middle and right columns. Inking a different
        // column for each code shows both which glyph was drawn and where.
        font[(size_t)k * 128 + 1] = 0x10;   // left column
        font[(size_t)k * 128 + 2] = 0x04;   // middle column
        font[(size_t)k * 128 + 27] = 0x01;  // right column
    }
    uint8_t map[16];
    for (int k = 0; k < 16; ++k) map[k] = (uint8_t)(20 + k);
    const uint16_t words[10] = {10, 10};
    tk2_v1_viewport_set_gdat_scene_control(s.v.get(), 1, 3, 0x55, words);
    tk2_v1_viewport_set_gdat_interface_font(s.v.get(), font.data(), 768);
    tk2_v1_viewport_set_gdat_interface_palette(s.v.get(), 1, 4, map);
    tk2_v1_viewport_set_gdat_interface_text_palette(s.v.get(), 1, 5, map);
    s.v->light_match = 1;
    s.v->light_check = 0x99;
    tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
    Tk2WallOrnamentPlan plan{};
    Tk2WallOrnamentEntry &e = plan.entries[0];
    e.square = 6;
    e.shop_flags[0] = e.shop_flags[1] = 1;
    e.text_present = 1;
    e.text_x = 50, e.text_y = 10;
    std::strcpy(e.text, "AB{");
    plan.count = plan.valid = 1;
    tk2_v1_viewport_set_wall_ornament_material_plan(s.v.get(), &plan);
    s.v->squares[6].kind = 1;
    s.v->squares[6].ornament_class = 2;
    tk2_v1_render_wall_ornaments(s.v.get());
    // Ink is colour 15 through the map, 20 + 15 = 35. Paper is colour 0 through the map, 20, with
    // bit 0x40 set on top, which makes 84.
    const uint8_t ink = 35, paper = 20 | 0x40;
    for (int y = 10; y < 16; ++y) {
        const uint8_t expect[9] = {ink, paper, paper, paper, ink, paper, paper, paper, ink};
        // Three glyphs are 9 pixels wide, so centring on 50 starts the text at 50 - 9 / 2 = 46 and
        // ends it at 54. The ink falls at 46, 50 and 54, and the pixels at 45 and 55 stay
        // untouched.
        for (int x = 0; x < 9; ++x) EXPECT_EQ(s.at(46 + x, y), expect[x]) << x << "," << y;
    }
    EXPECT_EQ(s.at(45, 10), k_untouched);
    EXPECT_EQ(s.at(55, 10), k_untouched);
    // The text counts as a draw, but square 6 still has no picture and so is not marked as drawn.
    // The two misses are again the square and the unequal masks.
    EXPECT_EQ(s.v->ornament_draws, 1) << "the text; the window has no picture";
    EXPECT_EQ(s.v->ornament_drawn, 0);
    EXPECT_EQ(s.v->pass_miss_count, 2u);
}

}  // namespace

namespace {

// A wall rect table of two ranges: 700-701 and 900.
std::vector<uint8_t> wall_rect_table(bool big, uint16_t magic = 0xFC0D) {
    std::vector<uint8_t> t;
    auto word = [&](uint16_t v) {
        t.push_back(big ? (uint8_t)(v >> 8) : (uint8_t)v);
        t.push_back(big ? (uint8_t)v : (uint8_t)(v >> 8));
    };
    word(magic);
    word(2);
    word(700), word(701), word(900), word(900);
    for (int v : {1, 0, 10, 20, 12, 700, -5, 7, 9, 0, 224, 136}) word((uint16_t)v);
    return t;
}

TEST(Tk2WallRectQuery, RowsOfEitherByteOrder) {
    // An ok of -1 marks a big-endian table that is to be read as little-endian. Its magic then
    // reads as 0x0DFC and the query fails. Twenty bytes hold the header and the row of 700 only,
    // while 900 is the third row and would need all 36.
    struct Case {
        const char *what;
        bool big;
        uint16_t magic;
        size_t size;  // 0: whole table
        int rect;
        int ok;
        int32_t row[4];
    } cases[] = {
        {"first row", false, 0xFC0D, 0, 700, 1, {1, 0, 10, 20}},
        {"negative x", false, 0xFC0D, 0, 701, 1, {12, 700, -5, 7}},
        {"second range", true, 0xFC0D, 0, 900, 1, {9, 0, 224, 136}},
        {"no range holds it", false, 0xFC0D, 0, 702, 0, {}},
        {"rect 0", false, 0xFC0D, 0, 0, 0, {}},
        {"three bytes", false, 0xFC0D, 3, 700, 0, {}},
        {"rows cut short", false, 0xFC0D, 20, 900, 0, {}},
        {"wrong magic", false, 0xFC0E, 0, 700, 0, {}},
        {"other byte order", true, 0xFC0D, 0, 700, -1, {}},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> t = wall_rect_table(c.big, c.magic);
        const size_t size = c.size ? c.size : t.size();
        // Filled with ones so that a failed query has to write zeros to match the empty rows in
        // the table. Rect 701 is the second row of the first range, and 900 comes straight after
        // it: the gap between the ranges takes no space.
        int32_t row[4] = {1, 1, 1, 1};
        if (c.ok < 0) {
            EXPECT_EQ(tk2_wall_rect_query(t.data(), size, c.rect, 0, row), 0) << c.what;
            continue;
        }
        EXPECT_EQ(tk2_wall_rect_query(t.data(), size, c.rect, c.big, row), c.ok) << c.what;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(row[k], c.row[k]) << c.what << " field " << k;
    }
    const std::vector<uint8_t> t = wall_rect_table(false);
    Tk2WallRectRow r;
    // The second word of a row is the parent and the third is x, read as a signed value. The rect
    // number is not stored in the row; it is the number that was asked for.
    ASSERT_EQ(tk2_v1_wall_ornament_rect_table_query(t.data(), t.size(), 701, &r), 1);
    EXPECT_EQ(r.rect_number, 701);
    EXPECT_EQ(r.parent, 700);
    EXPECT_EQ(r.x, -5);
    const std::vector<uint8_t> b = wall_rect_table(true);
    EXPECT_EQ(tk2_v1_wall_ornament_rect_table_query(b.data(), b.size(), 701, &r), 0)
        << "read in little-endian order only";
}

}  // namespace
