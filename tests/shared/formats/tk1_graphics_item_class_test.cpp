/*
 * Checks how graphics file entries are sorted into pictures, sounds, other data and empty entries.
 * One classifier goes by the item number alone, and the other also looks at the sizes and
 * dimensions in a loaded index. The tests pin the numbers where the kind changes, so a range moved
 * by one item fails.
 */
#include "shared/formats/tk1_graphics_item_class.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GraphicsItemClass, ItemNumbersOfThePc34File) {
    struct Case {
        uint32_t item;
        uint32_t kind;
    } cases[] = {
        {0, TK1_GRAPHICS_ITEM_PICTURE},   {670, TK1_GRAPHICS_ITEM_PICTURE}, {671, TK1_GRAPHICS_ITEM_SOUND},
        {675, TK1_GRAPHICS_ITEM_SOUND},   {676, TK1_GRAPHICS_ITEM_PICTURE}, {677, TK1_GRAPHICS_ITEM_SOUND},
        {685, TK1_GRAPHICS_ITEM_SOUND},   {686, TK1_GRAPHICS_ITEM_PICTURE}, {693, TK1_GRAPHICS_ITEM_SOUND},
        {694, TK1_GRAPHICS_ITEM_SOUND},   {695, TK1_GRAPHICS_ITEM_PICTURE}, {696, TK1_GRAPHICS_ITEM_SOUND},
        {697, TK1_GRAPHICS_ITEM_DATA},    {700, TK1_GRAPHICS_ITEM_DATA},    {701, TK1_GRAPHICS_ITEM_SOUND},
        {707, TK1_GRAPHICS_ITEM_SOUND},   {712, TK1_GRAPHICS_ITEM_SOUND},   {713, TK1_GRAPHICS_ITEM_PICTURE},
    };
    int sounds = 0;
    for (uint32_t item = 0; item < 713; ++item) {
        Tk1GraphicsDatEntryClass c{};
        F9008_RUNTIME_ClassifyLateGraphicsDatEntry_Compat(item, &c);
        // The table below lists 694 and 696 as sounds too, but they are left out of this count, so
        // the whole range holds 33 + 2 = 35 entries of that kind.
        sounds += c.kind == TK1_GRAPHICS_ITEM_SOUND && item != 694 && item != 696;
    }
    EXPECT_EQ(sounds, 33);
    for (const Case &c : cases) {
        Tk1GraphicsDatEntryClass out{};
        EXPECT_EQ(F9008_RUNTIME_ClassifyLateGraphicsDatEntry_Compat(c.item, &out), 1);
        EXPECT_EQ(out.item, c.item);
        EXPECT_EQ(out.kind, c.kind) << c.item;
        EXPECT_EQ(out.picture, c.kind == TK1_GRAPHICS_ITEM_PICTURE ? 1u : 0u) << c.item;
        EXPECT_EQ(out.other_data, 1u - out.picture) << c.item;
    }
}

TEST(GraphicsItemClass, EmptyEntriesOfTheIndexAreNotPictures) {
    const int count = 713;
    std::vector<uint16_t> stored(count, 10), expanded(count, 20);
    std::vector<Tk1GraphicsDatDimensions> dims(count, Tk1GraphicsDatDimensions{4, 4});
    for (int item : {5, 700, 707}) {
        stored[item] = expanded[item] = 0;
        dims[item] = {0, 0};
    }
    stored[6] = 0;  // stored size alone is not enough
    // The index borrows the vectors' storage, so it must not be passed to the free function.
    Tk1GraphicsDatIndex index{1, TK1_GRAPHICS_DAT_FORM_SIGNED, count, stored.data(), expanded.data(), dims.data(), 0};
    // Items 5, 700 and 707 are zeroed alike, yet only 5 becomes empty: 700 and 707 keep the kind
    // their number gives them. Item 6 keeps its expanded size and dimensions and so stays a
    // picture.
    struct Case {
        uint32_t item;
        uint32_t kind;
    } cases[] = {{5, TK1_GRAPHICS_ITEM_EMPTY}, {6, TK1_GRAPHICS_ITEM_PICTURE}, {700, TK1_GRAPHICS_ITEM_DATA},
                 {707, TK1_GRAPHICS_ITEM_SOUND}, {4, TK1_GRAPHICS_ITEM_PICTURE}};
    for (const Case &c : cases) {
        Tk1GraphicsDatEntryClass out{};
        ASSERT_EQ(F9012_RUNTIME_ClassifyGraphicsDatEntry_Compat(&index, c.item, &out), 1);
        EXPECT_EQ(out.kind, c.kind) << c.item;
        EXPECT_EQ(out.picture, c.kind == TK1_GRAPHICS_ITEM_PICTURE ? 1u : 0u) << c.item;
    }
    Tk1GraphicsDatEntryClass out{};
    // The count is 713, so 712 is the last valid entry. The classifier that goes by number alone
    // accepts 713.
    EXPECT_EQ(F9012_RUNTIME_ClassifyGraphicsDatEntry_Compat(&index, 713, &out), 0);
    EXPECT_EQ(F9012_RUNTIME_ClassifyGraphicsDatEntry_Compat(nullptr, 1, &out), 0);
}

}  // namespace
