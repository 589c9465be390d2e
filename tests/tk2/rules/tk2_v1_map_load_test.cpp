/*
 * Checks what happens when a map is loaded: the list of graphics keys to load, the table of
 * miscellaneous items, the actuators that fire on leaving or entering, and the order of the whole
 * change. World holds the graphics words, the chain and the answers that the context callbacks
 * give, and its log collects what they were asked to do. Comparing the log as one string therefore
 * checks the order of the steps as well as their presence.
 */
#include "tk2/rules/tk2_v1_map_load.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
struct World {
    std::map<int, int> words;  // (index << 8 | entry) for class 21, or entry for others
    std::string log;
    // Map-load actuators: a 2 x 2 map, square (1, 0) holds a chain.
    std::vector<uint16_t> chain;
    std::map<uint16_t, std::pair<int, int>> actuators;  // link -> type, flags byte
    int map_test = 0, check = 1;
};
World *W(void *u) { return static_cast<World *>(u); }

Tk2MapLoadContext context() {
    Tk2MapLoadContext c{};
    c.graphics_word = [](void *u, int cls, int index, int, int entry) {
        // Words that were not set read as 0, which the marking code takes as nothing to load.
        auto it = W(u)->words.find(cls == 21 ? (index << 8 | entry) : entry);
        return it == W(u)->words.end() ? 0 : it->second;
    };
    c.graphics_table = [](void *u, int v) { W(u)->log += "table" + std::to_string(v) + " "; };
    c.columns = [](void *) { return 2; };
    c.rows = [](void *) { return 2; };
    // 0x30 is 0x20 with the bit that marks records. The first_link callback ignores its
    // coordinates, so the chain would fire once per square if unmarked squares were walked too.
    c.square = [](void *u, int x, int y) {
        return (x == 1 && y == 0 && !W(u)->chain.empty()) ? 0x30 : 0x20;
    };
    c.first_link = [](void *u, int, int) {
        return W(u)->chain.empty() ? (uint16_t)0xFFFE : W(u)->chain[0];
    };
    c.next_link = [](void *u, uint16_t link) {
        // The link that follows the first match is returned, and the last one leads to the end
        // marker 0xFFFE.
        auto &ch = W(u)->chain;
        for (size_t i = 0; i + 1 < ch.size(); ++i)
            if (ch[i] == link) return ch[i + 1];
        return (uint16_t)0xFFFE;
    };
    c.actuator_type = [](void *u, uint16_t link) { return W(u)->actuators[link].first; };
    c.actuator_flags = [](void *u, uint16_t link) { return W(u)->actuators[link].second; };
    c.activate = [](void *u, uint16_t link, int effect) {
        W(u)->log += "fire" + std::to_string(link & 0x3FF) + "/" + std::to_string(effect) + " ";
    };
    c.map_test = [](void *u, int) { return W(u)->map_test; };
    c.unload = [](void *u) { W(u)->log += "unload "; };
    c.enter = [](void *u, int r) { W(u)->log += "enter" + std::to_string(r) + " "; };
    c.load_part2 = [](void *u) { W(u)->log += "part2 "; };
    c.prepare = [](void *u) { W(u)->log += "prepare "; };
    c.check = [](void *u) { return W(u)->check; };
    c.fallback = [](void *u) { W(u)->log += "fallback "; };
    c.finish = [](void *u) { W(u)->log += "finish "; };
    // Load_newmap passes this on to enter, which shows as enter4 in the log.
    c.last_walk_result = 4;
    return c;
}
uint16_t actuator(int index) { return (uint16_t)(3 << 10 | index); }
}  // namespace

TEST(Tk2MapLoad, DynLoadList) {
    // Being static, the list keeps its contents between runs of the test, so the count is reset by
    // hand.
    static Tk2DynLoadList list;
    list.count = 0;
    EXPECT_EQ(tk2_v1_mark_dyn_load(&list, TK2_GDAT_KEY(1, 2, 3, 4)), 0);
    EXPECT_EQ(list.entries[0].key[0], 1);
    EXPECT_EQ(list.entries[0].key[3], 4);
    // A range takes two entries: the start, flagged 0x8001, and the end, which repeats the key
    // with 20 as its last part. The answer is the index of the start.
    EXPECT_EQ(tk2_v1_mark_dyn_load_with_flag(&list, TK2_GDAT_KEY(5, 6, 7, 8), 20), 1);
    EXPECT_EQ(list.entries[1].flags, 0x8001);
    EXPECT_EQ(list.entries[2].flags, 0);
    EXPECT_EQ(list.entries[2].key[2], 7);
    EXPECT_EQ(list.entries[2].key[3], 20);
    EXPECT_EQ(tk2_v1_mark_dyn_load_hires(&list, TK2_GDAT_KEY(9, 9, 9, 9)), 3);
    EXPECT_EQ(list.entries[3].flags, 0x8000);

    World w;
    // The low byte is marked first: 0x0A05 gives key 5, then 10. A byte of 0 is no key, so 0x0300
    // gives one.
    w.words[6] = 0x0A05;  // two keys
    w.words[7] = 0x0300;  // high byte only
    Tk2MapLoadContext ctx = context();
    EXPECT_EQ(tk2_v1_mark_dyn_load_gdat_entry(&ctx, &w, &list, 8, 1, 6), 2);
    EXPECT_EQ(list.entries[4].key[1], 5);
    EXPECT_EQ(list.entries[5].key[1], 10);
    EXPECT_EQ(list.entries[5].key[0], 13);
    EXPECT_EQ(tk2_v1_mark_dyn_load_gdat_entry(&ctx, &w, &list, 8, 1, 7), 1);
    EXPECT_EQ(tk2_v1_mark_dyn_load_gdat_entry(&ctx, &w, &list, 8, 1, 9), 0);

    // The 401st mark is dropped; a range at the very end keeps only its start.
    while (list.count < TK2_DYN_LOAD_CAPACITY - 1) tk2_v1_mark_dyn_load(&list, 1);
    // One place is left, so the start goes into entry 399 and the end is dropped without a failure
    // in the answer.
    EXPECT_EQ(tk2_v1_mark_dyn_load_with_flag(&list, TK2_GDAT_KEY(1, 1, 1, 1), 9), 399);
    EXPECT_EQ(list.count, 400);
    EXPECT_EQ(tk2_v1_mark_dyn_load(&list, 2), TK2_DYN_LOAD_NONE);
    EXPECT_EQ(tk2_v1_mark_dyn_load_hires(&list, 2), TK2_DYN_LOAD_NONE);
    EXPECT_EQ(list.count, 400);
    EXPECT_EQ(tk2_v1_mark_dyn_load(nullptr, 2), TK2_DYN_LOAD_NONE);
}

TEST(Tk2MapLoad, MiscellaneousItems) {
    World w;
    // Bit 14 of word 0 puts the item on the list and word 2 is its signed sort key.
    auto kind = [&](int i, int key) {
        w.words[i << 8 | 0] = 0x4000;
        w.words[i << 8 | 2] = key;
    };
    kind(4, 30);
    kind(9, 30);
    kind(2, 50);
    kind(100, -5);
    w.words[7 << 8 | 0] = 0x0100;  // not listed
    w.words[7 << 8 | 2] = 1;
    Tk2MapLoadContext ctx = context();
    Tk2MiscItemList list{};
    EXPECT_EQ(tk2_v1_load_miscitem(&ctx, &w, &list), 4);
    // The order is by rising key, and of two equal keys the higher index comes first, so 9 stands
    // before 4. A code holds the index in the low byte and the index plus 1 in the high one: 4 *
    // 257 + 256 is 0x0504.
    const uint16_t codes[4] = {100 * 257 + 256, 9 * 257 + 256, 4 * 257 + 256, 2 * 257 + 256};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.codes[i], codes[i]) << i;
    // Loaded once only.
    kind(5, 0);
    EXPECT_EQ(tk2_v1_load_miscitem(&ctx, &w, &list), 4);

    // At most forty kinds.
    World many;
    for (int i = 0; i < 128; ++i) many.words[i << 8] = 0x4000;
    Tk2MiscItemList full{};
    EXPECT_EQ(tk2_v1_load_miscitem(&ctx, &many, &full), 40);
    EXPECT_EQ(tk2_v1_load_miscitem(&ctx, &many, nullptr), -1);
}

TEST(Tk2MapLoad, ActuatorsAndMapChange) {
    World w;
    // effect 3 always; effect 1 with revert bit set fires when leaving (phase 0);
    // effect 2 without revert fires when entering; other types never.
    w.chain = {actuator(1), actuator(2), actuator(3), actuator(4), (uint16_t)(5 << 10 | 5)};
    // The effect is in bits 3 and 4 of the flags byte and 0x20 is the revert bit, so 1 << 3 | 0x20
    // is effect 1 reverted. The fifth link of the chain is from database 5 and is passed over.
    w.actuators[actuator(1)] = {33, 3 << 3};
    w.actuators[actuator(2)] = {33, 1 << 3 | 0x20};
    w.actuators[actuator(3)] = {33, 2 << 3};
    w.actuators[actuator(4)] = {12, 3 << 3};
    Tk2MapLoadContext ctx = context();
    EXPECT_EQ(tk2_v1_process_level_actuators(&ctx, &w, 0), 2);
    EXPECT_EQ(w.log, "fire1/3 fire2/1 ");
    w.log.clear();
    EXPECT_EQ(tk2_v1_process_level_actuators(&ctx, &w, 1), 2);
    EXPECT_EQ(w.log, "fire1/3 fire3/2 ");

    // A chain that loops on itself ends.
    World loop;
    loop.chain = {actuator(1), actuator(1)};
    loop.actuators[actuator(1)] = {33, 3 << 3};
    Tk2MapLoadContext looping = context();
    // Every link leads back to itself, so the end marker never comes and the walk has to stop by
    // its own limit of 1024.
    looping.next_link = [](void *, uint16_t link) { return link; };
    EXPECT_EQ(tk2_v1_process_level_actuators(&looping, &loop, 1), 1024);

    // On leaving, the old map's actuators fire after unload and before the new table is loaded;
    // entering fires them again in phase 1. A failed check adds fallback between prepare and
    // finish. A nonzero map test ends the change right after the table with the answer 2, before
    // any unloading.
    struct Case {
        int map_test, check, leaving, answer;
        const char *log;
    } cases[] = {
        {0, 1, 1, 1, "unload fire1/3 fire2/1 table7 fire1/3 fire3/2 enter4 part2 prepare finish "},
        {0, 0, 0, 1, "unload table7 fire1/3 fire3/2 enter4 part2 prepare fallback finish "},
        {1, 1, 1, 2, "table7 "},
    };
    for (const Case &c : cases) {
        w.log.clear();
        w.map_test = c.map_test;
        w.check = c.check;
        Tk2GraphicsTableRequest req{};
        EXPECT_EQ(tk2_v1_load_newmap(&ctx, &w, 2, &req, 5, 6, 7, c.leaving), c.answer);
        EXPECT_EQ(w.log, c.log);
        // The request is filled in all three cases, even when the map test stops the change.
        EXPECT_EQ(req.a, 5);
        EXPECT_EQ(req.c, 7);
    }
    EXPECT_EQ(tk2_v1_load_locallevel_dyn(), 0);
}
