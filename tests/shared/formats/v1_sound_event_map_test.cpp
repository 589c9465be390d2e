/*
 * Checks the table that leads from a sound event number to an item of the PC graphics file,
 * against that file's own list of sound items. The lookups by event number are then tried inside
 * the table and just outside it.
 */
#include <gtest/gtest.h>

#include <set>

#include "shared/formats/v1_graphics_snd3.h"
#include "shared/formats/v1_sound_event_map.h"

TEST(V1SoundEventMap, EveryEventNamesASoundItemOfThePcFile) {
    int count = 0;
    const V1SoundEventSnd3Row *rows = V1_SoundEventSnd3_Map(&count);
    ASSERT_EQ(count, 35);
    std::set<int> items;
    for (int i = 0; i < count; ++i) {
        // The row's position is its event number, so rows must stay in event order.
        EXPECT_EQ(rows[i].event, i);
        EXPECT_EQ(V1_GraphicsSnd3_IsItemIndex(rows[i].graphics_item), 1) << i;
        // The ordinal is the item's position in the file's list of sounds.
        int n = 0;
        const uint16_t *list = V1_GraphicsSnd3_ItemIndices(&n);
        // Stops the test before an ordinal past the list is used as an index.
        ASSERT_LT(rows[i].snd3_ordinal, n);
        EXPECT_EQ(list[rows[i].snd3_ordinal], rows[i].graphics_item) << i;
        items.insert(rows[i].graphics_item);
    }
    // 2 and 3, 5 and 6 share their items.
    EXPECT_EQ(items.size(), 33u);
    EXPECT_EQ(V1_SoundEventSnd3_ItemForSoundIndex(3), 673);
    EXPECT_EQ(V1_SoundEventSnd3_ItemForSoundIndex(6), 675);
}

TEST(V1SoundEventMap, UnknownEventsHaveNoRow) {
    // Events run from 0 to 34, so 35 is the first without a row.
    EXPECT_EQ(V1_SoundEventSnd3_Find(35), nullptr);
    EXPECT_EQ(V1_SoundEventSnd3_ItemForSoundIndex(35), -1);
    EXPECT_EQ(V1_SoundEventSnd3_ItemForSoundIndex(-1), -1);
    EXPECT_STREQ(V1_SoundEventSnd3_LabelForSoundIndex(35), "(not a TK PC v3.4 sound event)");
    EXPECT_STREQ(V1_SoundEventSnd3_LabelForSoundIndex(0), "Sound 00 (Falling item)");
    // The number in a label is not the event number: event 34 is labelled 32.
    EXPECT_STREQ(V1_SoundEventSnd3_LabelForSoundIndex(34), "Sound 32 (Move (Skeleton))");
}
