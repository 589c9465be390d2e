// A loaded saved game's creature slots: the steps' order, their outcome on
// the synthetic FM Towns edition's save, and that a step that fails leaves
// the load record exactly as it found it.
#include "tk2/world/tk2_v1_save_creatures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "support/tk2_resumed_record.h"
#include "support/tk2_synthetic_edition.h"

namespace {

// Everything a creature step may change: the record's own bytes (owned
// pointers included, so a replaced array shows), its creature records,
// the timer queue's arrays and the creature slots.
std::vector<uint8_t> image_of(const Tk2SaveLoadRecord *r) {
    std::vector<uint8_t> b(reinterpret_cast<const uint8_t *>(r),
                           reinterpret_cast<const uint8_t *>(r) + sizeof *r);
    const Tk2RecordPool &creatures = r->set.pools[4];
    auto add = [&](const void *p, size_t n) {
        if (p)
            b.insert(b.end(), static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
    };
    add(creatures.records, (size_t)creatures.count * creatures.record_size);
    add(creatures.extension, (size_t)creatures.extension_count * creatures.record_size);
    add(r->queue_timers, 120 * sizeof(Tk2Timer));
    add(r->queue_heap, 120 * sizeof(int16_t));
    add(r->creatures.slots.slots, (size_t)r->creatures.slots.capacity * sizeof(Tk2CaiiSlot));
    return b;
}

}  // namespace

TEST(Tk2SaveCreatures, TheStepsRunInTheirOrderOnce) {
    gktest::Tk2ResumableSave save;
    gktest::Tk2ResumedRecord loaded(save);
    ASSERT_TRUE(loaded.ok);
    Tk2SaveLoadRecord *r = loaded.get();
    // The counts made at the initialisation, from the edition's AI rows.
    EXPECT_EQ(r->creatures.ai_table_ready, 1);
    EXPECT_GT(r->creatures.needing, 0);
    EXPECT_EQ(r->creatures.slots.slots, nullptr) << "no slot before the steps";

    Tk2SaveDynamicCaiiResult result{};
    const std::vector<uint8_t> before = image_of(r);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_dynamic_caii(r, &result), 0)
        << "the still creatures first";
    EXPECT_EQ(image_of(r), before);

    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_static_caii(r), 1);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_static_caii(r), 0) << "once per record";
    EXPECT_EQ(r->creatures.drop_seed, 0u);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_dynamic_caii(r, &result), 1);
    EXPECT_EQ(result.assigned, result.dynamic_count);
    EXPECT_EQ(result.scheduled, result.dynamic_count);
    EXPECT_EQ(r->creatures.slots.in_use, result.dynamic_count);
    EXPECT_EQ(r->creatures.slots.capacity, r->creatures.capacity);
    Tk2SaveDynamicCaiiResult refused{};
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_dynamic_caii(r, &refused), 0)
        << "once per record";

    // Every moving creature names its slot, and its slot names it back.
    std::vector<Tk2SaveCreatureEntry> list;
    ASSERT_EQ(tk2_v1_wmsave_owner_list_creatures(r, 1, &list), 1);
    int woken = 0;
    for (const Tk2SaveCreatureEntry &e : list) {
        const uint8_t slot = tk2_v1_record_pool_address(&r->set, e.link)[5];
        if (e.is_static) {
            EXPECT_EQ(slot, 0xFF);
            continue;
        }
        ASSERT_LT(slot, r->creatures.slots.capacity);
        EXPECT_EQ(r->creatures.slots.slots[slot].record, e.link & 0x3FF);
        ++woken;
    }
    EXPECT_EQ(woken, result.dynamic_count);
}

TEST(Tk2SaveCreatures, TheWholeStepReportsItsOutcomeOnceDone) {
    gktest::Tk2ResumableSave save;
    gktest::Tk2ResumedRecord loaded(save);
    ASSERT_TRUE(loaded.ok);
    Tk2SaveLoadRecord *r = loaded.get();
    Tk2SaveDynamicCaiiResult first{}, again{};
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(r, &first), 1);
    const std::vector<uint8_t> done = image_of(r);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(r, &again), 1);
    EXPECT_EQ(image_of(r), done) << "nothing is made twice";
    EXPECT_EQ(again.dynamic_count, first.dynamic_count);
    EXPECT_EQ(again.check, first.check);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(nullptr, nullptr), 0);
}

// A save whose timer table leaves no room for the moving creatures' think
// timers: the slots cannot all be given, and the record keeps every byte,
// its creature records' slot bytes and the still creatures' step too.
TEST(Tk2SaveCreatures, AFailedStepLeavesTheRecordAsItWas) {
    gktest::Tk2ResumableSave save;
    for (int i = 0; i < 110; ++i) save.timers.push_back({(uint32_t)(1600 + i), 1, 5, 0, 0x0C00, 0});
    gktest::Tk2ResumedRecord loaded(save);
    ASSERT_TRUE(loaded.ok);
    Tk2SaveLoadRecord *r = loaded.get();
    const std::vector<uint8_t> before = image_of(r);
    Tk2SaveDynamicCaiiResult result{};
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(r, &result), 0);
    EXPECT_EQ(result.ok, 0);
    EXPECT_EQ(image_of(r), before);

    // The same refusal from the dynamic step alone, after the still ones.
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_static_caii(r), 1);
    const std::vector<uint8_t> stilled = image_of(r);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_dynamic_caii(r, &result), 0);
    EXPECT_EQ(result.ran, 1);
    EXPECT_EQ(image_of(r), stilled);
}

// Graphics data that animates still creatures (not version 4): a still
// creature of a type with an idle sequence takes its frame count (here 2)
// as its frame word, keeping bits 5-6 of its old one; with the FM Towns
// graphics (version 4) it keeps its word. No random number is drawn.
TEST(Tk2SaveCreatures, StillCreaturesTakeTheirIdleFrameWhereTheGraphicsAnimateThem) {
    const std::vector<uint8_t> dos =
        gktest::tk2_dos_graphics_with([](gktest::Tk2GraphicsWriter &g) {
            g.add({15, 1, 8, 251}, {0xFF, 0xFF, 0, 0});
            g.add({15, 1, 7, 252}, {0, 0x10, 0x80, 0xF0, 0, 0x0F, 0x00, 0xF0});
        });
    const struct Case {
        const char *name;
        const std::vector<uint8_t> *graphics;
        bool animated;
    } cases[] = {
        {"FM Towns graphics", nullptr, false},
        {"graphics with a type's idle sequence", &dos, true},
    };
    for (const Case &c : cases) {
        gktest::Tk2ResumedRecord loaded(gktest::Tk2ResumableSave(), c.graphics);
        ASSERT_TRUE(loaded.ok) << c.name;
        Tk2SaveLoadRecord *r = loaded.get();
        std::vector<Tk2SaveCreatureEntry> list;
        ASSERT_EQ(tk2_v1_wmsave_owner_list_creatures(r, 1, &list), 1) << c.name;
        ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_static_caii(r), 1) << c.name;
        EXPECT_EQ(r->creatures.drop_seed, 0u) << c.name;
        int still = 0;
        for (const Tk2SaveCreatureEntry &e : list) {
            if (e.type != 1) continue;
            ++still;
            const uint16_t word = tk2_v1_record_pool_read_word(
                &r->set, tk2_v1_record_pool_address(&r->set, e.link) + 10);
            if (!c.animated) {
                EXPECT_EQ(word, e.anim_word) << c.name;
            } else if ((e.anim_word & 0x803F) != 0x8001) {
                EXPECT_EQ(word & 0x8000, 0x8000) << c.name;
                EXPECT_EQ(word & 0x60, e.anim_word & 0x60) << c.name;
                EXPECT_EQ(word & 0x1F, 2) << c.name;
            }
        }
        EXPECT_GT(still, 0) << c.name;
    }
}
