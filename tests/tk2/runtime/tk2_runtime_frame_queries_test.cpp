// The static-object material and wall-button queries over a render context.
#include "tk2/runtime/tk2_runtime_frame_queries.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each call gives a separate context on the heap, so one can be spoiled without touching another.
std::unique_ptr<Tk2G1RenderContext> context() {
    auto c = std::make_unique<Tk2G1RenderContext>();
    *c = Tk2G1RenderContext{};
    return c;
}

TEST(Tk2FrameQueries, StaticObjectTakesTheFirstActiveMaterialAndAMatchingPlacedBlit) {
    auto c = context();
    // The count bounds the scan. With 3 instead of 4 the last entry, though still filled in, gives
    // no blit, as a case below shows.
    c->material_count = 4;
    // An inactive entry of the item, another item, then the item unplaced,
    // then the item placed with a blit.
    c->materials[0] = {0, 7, {1, 9, 9, 9, 0x99}, 0, 0, 1, {4, 4, 4, 4}};
    c->materials[1] = {1, 8, {1, 8, 8, 8, 0x88}, 0, 0, 1, {4, 4, 4, 4}};
    // The first active entry for item 7, so its material, check 0x77, is the one taken. It has no
    // blit of its own, which leaves the blit to a later entry.
    c->materials[2] = {1, 7, {3, 1, 2, 3, 0x77}, -1, 0, 3, {}};
    // Supplies the blit alone. Its material, check 0x11, loses to the entry before it because the
    // first active match wins.
    c->materials[3] = {1, 7, {5, 0, 0, 0, 0x11}, 10, 20, 3, {16, 8, 16, 0xABC}};
    Tk2G1StaticObject o{};
    o.item = 7;
    // Material and blit are looked up separately, so one object can end with the material of entry
    // 2 and the blit of entry 3.
    tk2_runtime_admit_static_object_draw_item_material(c.get(), &o);
    EXPECT_EQ(o.has_material, 1);
    EXPECT_EQ(o.material.check, 0x77u);
    ASSERT_EQ(o.has_blit, 1);
    EXPECT_EQ(o.blit.pixel_check, 0xABCu);

    struct Case {
        const char *what;
        // The spoilers capture nothing, so they convert to plain function pointers and can touch
        // just the context passed in.
        void (*spoil)(Tk2G1RenderContext &);
        int material, blit;
    };
    // The first four rows break one condition of the blit and must leave the material of entry 2
    // in place, which is why they expect 1 and 0. A count of 500 is cut to 48, and the zeroed
    // entries after the fourth are inactive, so the answer stays 1 and 1.
    const Case cases[] = {
        {"blit of another kind", [](Tk2G1RenderContext &k) { k.materials[3].blit_kind = 4; }, 1, 0},
        {"blit without a stride", [](Tk2G1RenderContext &k) { k.materials[3].blit.stride = 0; }, 1, 0},
        {"blit of width 0", [](Tk2G1RenderContext &k) { k.materials[3].blit.width = 0; }, 1, 0},
        {"placed entry beyond the count", [](Tk2G1RenderContext &k) { k.material_count = 3; }, 1, 0},
        {"a count above 48 reads 48", [](Tk2G1RenderContext &k) { k.material_count = 500; }, 1, 1},
        {"no active entry", [](Tk2G1RenderContext &k) { k.materials[2].active = k.materials[3].active = 0; }, 0, 0},
    };
    for (const Case &k : cases) {
        // A new copy for each row keeps one row's damage out of the next.
        auto d = context();
        *d = *c;
        k.spoil(*d);
        Tk2G1StaticObject x{};
        x.item = 7;
        tk2_runtime_admit_static_object_draw_item_material(d.get(), &x);
        EXPECT_EQ(x.has_material, k.material) << k.what;
        EXPECT_EQ(x.has_blit, k.blit) << k.what;
    }
    Tk2G1StaticObject none{};
    tk2_runtime_admit_static_object_draw_item_material(c.get(), &none);
    EXPECT_EQ(none.has_material, 0) << "item 0";
}

TEST(Tk2FrameQueries, WallButtonAnswersFromAValidTableOfTheCurrentMap) {
    // The binding stores these addresses, and the checks below compare pointers, so the query must
    // hand out the bound arrays themselves and not copies.
    static const uint8_t picture[4] = {1, 2, 3, 4}, palette[16] = {};
    auto c = context();
    c->current_map = 2;
    const Tk2G1WallButtonBinding bound{5, 6, 7, 1, 1, 10, 12, 0xBEEF, picture, palette, 2, 2, 0x4242};
    // The table sits in slot 1 with slot 0 left zeroed, so the answer has to come from beyond the
    // first slot. Its 2 is the current map set above.
    c->buttons[1] = {1, 2, 1, {bound}};
    // Modes 2 and 1, then the identity 5, 6, 7 and side 1, which agree with the first four values
    // of the binding.
    const Tk2G1WallButton button{2, 1, 5, 6, 7, 1};
    const uint8_t *pic = nullptr, *pal = nullptr;
    uint16_t w = 0, h = 0, v = 0;
    ASSERT_EQ(tk2_runtime_g1_wall_button_receipt_matches(c.get(), &button, 10, 12, 0xBEEF, &pic, &pal,
                                                         &w, &h, &v),
              1);
    EXPECT_EQ(pic, picture);
    EXPECT_EQ(pal, palette);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(v, 0x4242);

    struct Case {
        const char *what;
        // The spoiler gets references to the context, the button, x and the key, so a row can
        // upset one input and leave the others matching.
        void (*spoil)(Tk2G1RenderContext &, Tk2G1WallButton &, int &, uint32_t &);
    };
    // Every row changes one thing in the call that succeeded above, so a match here would mean
    // that the query ignores that input.
    const Case misses[] = {
        {"table of another map", [](Tk2G1RenderContext &k, Tk2G1WallButton &, int &, uint32_t &) { k.current_map = 3; }},
        {"table not valid", [](Tk2G1RenderContext &k, Tk2G1WallButton &, int &, uint32_t &) { k.buttons[1].valid = 0; }},
        {"mode not 2 and 1", [](Tk2G1RenderContext &, Tk2G1WallButton &b, int &, uint32_t &) { b.mode_b = 2; }},
        {"another side", [](Tk2G1RenderContext &, Tk2G1WallButton &b, int &, uint32_t &) { b.side = 0; }},
        {"another identity", [](Tk2G1RenderContext &, Tk2G1WallButton &b, int &, uint32_t &) { b.id_c = 8; }},
        {"x of 0", [](Tk2G1RenderContext &, Tk2G1WallButton &, int &x, uint32_t &) { x = 0; }},
        {"key of 0", [](Tk2G1RenderContext &, Tk2G1WallButton &, int &, uint32_t &key) { key = 0; }},
        {"binding inactive", [](Tk2G1RenderContext &k, Tk2G1WallButton &, int &, uint32_t &) { k.buttons[1].entries[0].active = 0; }},
        {"no palette", [](Tk2G1RenderContext &k, Tk2G1WallButton &, int &, uint32_t &) { k.buttons[1].entries[0].palette = nullptr; }},
        {"height 0", [](Tk2G1RenderContext &k, Tk2G1WallButton &, int &, uint32_t &) { k.buttons[1].entries[0].height = 0; }},
    };
    for (const Case &k : misses) {
        auto d = context();
        *d = *c;
        Tk2G1WallButton b = button;
        int x = 10;
        uint32_t key = 0xBEEF;
        k.spoil(*d, b, x, key);
        // One past the picture's start is an address the query would not hand out, so finding it
        // unchanged shows that a miss writes nothing. The other outputs are passed as null.
        const uint8_t *p = picture + 1;
        EXPECT_EQ(tk2_runtime_g1_wall_button_receipt_matches(d.get(), &b, x, 12, key, &p, nullptr,
                                                             nullptr, nullptr, nullptr),
                  0)
            << k.what;
        EXPECT_EQ(p, picture + 1) << k.what;
    }
}

}  // namespace
