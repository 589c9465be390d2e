// Title C's picture-cache bookkeeping: the sorted key table, the memento
// tables and the 32-block memento heap, on hand-built records.
#include "tk2/unwired/tk2_unwired_picture_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"

namespace {

// A failed init is reported, but the state is still returned: ASSERT would need a function
// returning void. The defaults are the largest capacities init accepts, so tests pass smaller ones
// to reach a limit with few keys.
std::unique_ptr<Tk2PortCacheState> make_cache(uint16_t caches = 128, uint16_t picts = 256,
                                              uint16_t mements = 128) {
    auto s = std::make_unique<Tk2PortCacheState>();
    EXPECT_EQ(tk2_v1_wmproject_cache_state_init(s.get(), caches, picts, mements), 1);
    return s;
}

std::vector<uint16_t> order_of(const Tk2PortCacheState &s) {
    return std::vector<uint16_t>(s.order, s.order + s.count);
}

// The expected code is 0 for a new key and 1 for one already present. ci starts at 0xFFFF, which
// is no valid index, so a call that leaves it unwritten shows up in the caller's comparison.
uint16_t add(Tk2PortCacheState *s, uint32_t key, int expect = 0) {
    uint16_t ci = 0xFFFF;
    EXPECT_EQ(tk2_v1_wmproject_add_cache_hash(s, key, &ci), expect) << "key " << key;
    return ci;
}

TEST(Tk2PictureCacheKeys, AddsInKeyOrderAndReusesTheLowestFreedIndex) {
    auto s = make_cache();
    // Indices go out in order of arrival while the order table sorts by key. Keys 30, 10 and 20
    // get indices 0, 1 and 2, so reading the keys upwards gives 1, 2, 0.
    EXPECT_EQ(add(s.get(), 30), 0);
    EXPECT_EQ(add(s.get(), 10), 1);
    EXPECT_EQ(add(s.get(), 20), 2);
    EXPECT_EQ(order_of(*s), (std::vector<uint16_t>{1, 2, 0}));
    EXPECT_EQ(add(s.get(), 10, 1), 1);  // present: its index, nothing added
    EXPECT_EQ(s->count, 3);

    Tk2PortCacheReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_free_cache_index(s.get(), 1, &r), 1);
    EXPECT_EQ(r.ok, 1u);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(order_of(*s), (std::vector<uint16_t>{2, 0}));
    EXPECT_EQ(s->order[2], 0);  // the vacated slot is cleared
    EXPECT_EQ(s->key[1], 0u);
    EXPECT_EQ(s->cache_mement[1], TK2_V1_NO_MEMENT);
    EXPECT_EQ(s->lowest_freed, 1);

    // Key 5 takes the freed index 1 rather than the unused index 3, and sorts first. The order
    // looks as it did before the free, although index 1 now stands for 5 instead of 10.
    EXPECT_EQ(add(s.get(), 5), 1);
    EXPECT_EQ(order_of(*s), (std::vector<uint16_t>{1, 2, 0}));
    EXPECT_EQ(s->key[1], 5u);

    // Freeing an index again, or one beyond the capacity, changes nothing.
    ASSERT_EQ(tk2_v1_wmproject_free_cache_index(s.get(), 1, nullptr), 1);
    EXPECT_EQ(tk2_v1_wmproject_free_cache_index(s.get(), 1, &r), 0);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(tk2_v1_wmproject_free_cache_index(s.get(), 128, &r), 0);
    EXPECT_EQ(r.out_of_range, 1);
    EXPECT_EQ(order_of(*s), (std::vector<uint16_t>{2, 0}));
}

TEST(Tk2PictureCacheKeys, MementoFollowsTheIndexOnlyBelowTheMementoCapacity) {
    auto s = make_cache(128, 256, 4);
    // The keys rise, so key k * 100 gets index k - 1. Indices 0 to 3 receive the memento of the
    // same number; 4 and 5 are past the memento capacity of 4 and are still added, just without
    // one.
    for (uint32_t k = 1; k <= 6; ++k) add(s.get(), k * 100);
    EXPECT_EQ(s->cache_mement[3], 3);
    EXPECT_EQ(s->cache_mement[4], TK2_V1_NO_MEMENT);
    EXPECT_EQ(s->cache_mement[5], TK2_V1_NO_MEMENT);
    // The bit 0x8000 marks the number as a cache index rather than a picture index. Index 5 is in
    // use but has no memento, so a caller must expect the marker here and a null buffer below.
    EXPECT_EQ(tk2_v1_wmproject_query_mementi_from(s.get(), 0x8000 | 5), TK2_V1_NO_MEMENT);
    EXPECT_EQ(tk2_v1_wmproject_query_mementi_from(s.get(), 0x8000 | 2), 2);
    EXPECT_EQ(tk2_v1_wmproject_query_mement_buff_from_cache_index(s.get(), 0x8000 | 2),
              s->mement[2]);
    EXPECT_EQ(tk2_v1_wmproject_query_mement_buff_from_cache_index(s.get(), 5), nullptr);
}

TEST(Tk2PictureCacheKeys, AFullOrderTableRefusesAnInsert) {
    struct Case {
        uint16_t capacity;
        uint16_t fill;
    };
    // One row fills the table to its fixed maximum, the other to a smaller configured capacity.
    // With 3 the array still has room, so the refusal has to come from the capacity and not from
    // the array size.
    for (const Case c : {Case{128, 128}, Case{3, 3}}) {
        auto s = make_cache(c.capacity);
        for (uint32_t k = 0; k < c.fill; ++k) add(s.get(), 1000 + k);
        const auto before = *s;
        // ci starts at a valid index, so 0xFFFF afterwards proves that the refused call wrote it.
        // Key 7 is below all stored keys and belongs at position 0; a partial insert would shift
        // the table, which the memcmp would catch.
        uint16_t ci = 0;
        EXPECT_EQ(tk2_v1_wmproject_add_cache_hash(s.get(), 7, &ci), -1) << c.capacity;
        EXPECT_EQ(ci, 0xFFFF);
        EXPECT_EQ(tk2_v1_wmproject_insert_cache_hash_at(s.get(), 7, 0), 0xFFFF);
        EXPECT_EQ(tk2_v1_wmproject_alloc_temp_cache_index(s.get()), 0xFFFF);
        EXPECT_EQ(std::memcmp(before.order, s->order, sizeof s->order), 0);
        EXPECT_EQ(s->count, c.fill);
        EXPECT_EQ(add(s.get(), 1000, 1), 0);  // a present key is still found
    }
}

TEST(Tk2PictureCacheKeys, ADamagedOrderTableIsRefusedNotRead) {
    auto s = make_cache(8);
    add(s.get(), 1);
    add(s.get(), 2);
    s->order[1] = 500;  // beyond the capacity and the table
    // pos starts at a valid position, so 0xFFFF shows that the failed search overwrote it. Key 2
    // was stored, but reaching it means following entry 1, and 500 would index far outside the key
    // table.
    uint16_t pos = 0;
    EXPECT_EQ(tk2_v1_wmproject_find_ici_from_cache_hash(s.get(), 2, &pos), 0);
    EXPECT_EQ(pos, 0xFFFF);
    EXPECT_EQ(tk2_v1_wmproject_add_cache_hash(s.get(), 3, nullptr), -1);
    // The first damage is undone before the second is made, so the count of 9 against a capacity
    // of 8 is the sole reason left for the refusal.
    s->order[1] = 1;
    s->count = 9;  // more entries than the capacity
    EXPECT_EQ(tk2_v1_wmproject_add_cache_hash(s.get(), 3, nullptr), -1);
    EXPECT_EQ(tk2_v1_wmproject_cache_state_init(s.get(), 129, 0, 0), 0);
    EXPECT_EQ(tk2_v1_wmproject_cache_state_init(s.get(), 0, 257, 0), 0);
    EXPECT_EQ(tk2_v1_wmproject_cache_state_init(s.get(), 0, 0, 129), 0);
}

TEST(Tk2PictureCacheKeys, TemporaryKeysSkipTakenValuesAndGiveUpAfterEveryCounter) {
    auto s = make_cache();
    // A temporary key is 0xFFFF0000 plus a 16-bit counter, and the counter is left one past the
    // value returned. This call does not add the key to the table.
    EXPECT_EQ(tk2_v1_wmproject_get_temp_cache_hash(s.get()), 0xFFFF0000u);
    EXPECT_EQ(s->temp_counter, 1);
    add(s.get(), 0xFFFF0001u);
    add(s.get(), 0xFFFF0002u);
    EXPECT_EQ(tk2_v1_wmproject_get_temp_cache_hash(s.get()), 0xFFFF0003u);
    EXPECT_EQ(s->temp_counter, 4);
    // Unlike the calls before it, this one both draws a key and adds it. It gets index 2, right
    // after the two added keys, because the keys drawn earlier took no index.
    const uint16_t ci = tk2_v1_wmproject_alloc_temp_cache_index(s.get());
    ASSERT_EQ(ci, 2);
    EXPECT_EQ(s->key[ci], 0xFFFF0004u);

    // The counter wraps: from 0xFFFF the next try is 0xFFFF0000 again, so
    // the tries cover every candidate once before the search gives up.
    auto t = make_cache();
    add(t.get(), 0xFFFFFFFFu);
    add(t.get(), 0xFFFF0000u);
    t->temp_counter = 0xFFFF;
    EXPECT_EQ(tk2_v1_wmproject_get_temp_cache_hash(t.get()), 0xFFFF0001u);
    EXPECT_EQ(t->temp_counter, 2);

    // A damaged table answers no key at all.
    t->count = 200;
    // A count of 200 exceeds the capacity of 128. The answer 0 cannot be mistaken for a temporary
    // key, since those have their upper 16 bits set.
    EXPECT_EQ(tk2_v1_wmproject_get_temp_cache_hash(t.get()), 0u);
    EXPECT_EQ(tk2_v1_wmproject_alloc_temp_cache_index(t.get()), 0xFFFF);
}

TEST(Tk2PictureCacheKeys, PictureEntryKeyMasksItsThreeFields) {
    struct Case {
        uint16_t a, b, c;
        uint32_t key;
    };
    // The key packs the low 13 bits of a from bit 12, the low 7 bits of b from bit 5 and the low 5
    // bits of c from bit 0. For {1, 1, 1} that is 0x1000 + 0x20 + 0x1 = 0x1021. Bits outside a
    // field are dropped instead of spilling into its neighbour, so different triples can share a
    // key.
    const Case cases[] = {
        {0, 0, 0, 0x0000000u},      {1, 1, 1, 0x0001021u},
        {0x1FFF, 0, 0, 0x1FFF000u},  // the widest first field that fits 25 bits
        {0x2000, 0, 0, 0x0000000u},  // its next bit leaves the key
        {0xFFFF, 0, 0, 0x1FFF000u}, {0, 0x7F, 0, 0x0000FE0u},  // the widest second field in 12 bits
        {0, 0x80, 0, 0x0000000u},   {0, 0xFFFF, 0, 0x0000FE0u},
        {0, 0, 0x1F, 0x000001Fu},   {0, 0, 0x20, 0x0000000u},
        {0, 0, 0xFFFF, 0x000001Fu}, {0xFFFF, 0xFFFF, 0xFFFF, 0x1FFFFFFu},
    };
    for (const Case &c : cases) {
        const uint16_t ids[3] = {c.a, c.b, c.c};
        EXPECT_EQ(tk2_v1_wmproject_calc_pict_ent_hash(ids), c.key)
            << c.a << " " << c.b << " " << c.c;
    }
    EXPECT_EQ(tk2_v1_wmproject_calc_pict_ent_hash(nullptr), 0u);
}

TEST(Tk2PictureMementos, ReleaseClearsEveryReferenceToTheMemento) {
    auto s = make_cache(16, 32, 8);
    for (uint32_t k = 1; k <= 4; ++k) add(s.get(), k);  // cache indices 0-3, mementos 0-3
    // Memento 2 ends up with four users: cache index 2, which got it on the add, cache index 3,
    // and pictures 5 and 31. Picture 31 is the last one below the capacity, so a loop that stops
    // early would miss it.
    s->cache_mement[3] = 2;
    s->pict_mement[5] = 2;
    s->pict_mement[31] = 2;
    s->pict_mement[6] = 1;
    uint16_t current = 0x8000 | 2;
    Tk2PortCacheReceipt r{};
    // current names the released index and is therefore reset to 0xFFFF. The cleared count covers
    // the two cache and two picture entries in the tables and does not include current.
    ASSERT_EQ(tk2_v1_wmproject_free_indexed_mement(s.get(), 0x8000 | 2, 1, &current, &r), 1);
    EXPECT_EQ(r.memento, 2);
    EXPECT_EQ(r.released, 1);
    EXPECT_EQ(r.cleared, 4);
    EXPECT_EQ(current, 0xFFFF);
    for (int i = 0; i < 16; ++i) EXPECT_NE(s->cache_mement[i], 2) << i;
    for (int i = 0; i < 32; ++i) EXPECT_NE(s->pict_mement[i], 2) << i;
    EXPECT_EQ(s->pict_mement[6], 1);                            // other mementos keep their users
    EXPECT_EQ(order_of(*s), (std::vector<uint16_t>{0, 1, 3}));  // the cache index was freed with it

    // A picture index: its memento goes from every user; nothing to release
    // the second time.
    ASSERT_EQ(tk2_v1_wmproject_free_indexed_mement(s.get(), 6, 0, nullptr, &r), 1);
    // Picture 6 shared memento 1 with cache index 1, which loses it as well. A picture without a
    // memento and a picture out of range both return 0; out_of_range in the receipt tells them
    // apart.
    EXPECT_EQ(s->cache_mement[1], TK2_V1_NO_MEMENT);
    EXPECT_EQ(tk2_v1_wmproject_free_indexed_mement(s.get(), 6, 0, nullptr, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_free_indexed_mement(s.get(), 32, 0, nullptr, &r), 0);
    EXPECT_EQ(r.out_of_range, 1);

    // With the owner 0xFFFF every reference goes; another owner changes nothing.
    s->pict_mement[0] = 3;
    s->cache_mement[3] = 3;
    EXPECT_EQ(tk2_v1_wmproject_recycle_mementi(s.get(), 3, 7, 0, &r), 1);
    EXPECT_EQ(s->pict_mement[0], 3);
    // The null receipt is refused before the tables are touched, so the next call still finds both
    // references to clear.
    EXPECT_EQ(tk2_v1_wmproject_recycle_mementi(s.get(), 3, 0xFFFF, 9, nullptr),
              0);  // receipt required
    EXPECT_EQ(s->pict_mement[0], 3);
    EXPECT_EQ(tk2_v1_wmproject_recycle_mementi(s.get(), 3, 0xFFFF, 9, &r), 1);
    EXPECT_EQ(r.cleared, 2);
    EXPECT_EQ(s->pict_mement[0], TK2_V1_NO_MEMENT);
    EXPECT_EQ(s->cache_mement[3], TK2_V1_NO_MEMENT);

    // A temporary index without a memento is still freed.
    const uint16_t before = s->count;
    EXPECT_EQ(tk2_v1_wmproject_free_temp_cache_index(s.get(), 3, nullptr, &r), 1);
    EXPECT_EQ(s->count, before - 1);
    EXPECT_EQ(tk2_v1_wmproject_free_temp_cache_index(s.get(), 3, nullptr, &r), 0);
}

TEST(Tk2PictureMementos, CursorMovesToTheNextUnusedMementoAndStopsAtCapacity) {
    auto s = make_cache(16, 32, 4);
    Tk2PortCacheReceipt r{};
    EXPECT_EQ(tk2_v1_wmproject_find_free_mementi(s.get(), 0, nullptr),
              TK2_V1_NO_MEMENT);  // receipt required
    EXPECT_EQ(s->mement_use, 0);

    s->pict_mement[7] = 2;  // memento 2 has a user
    // While the cursor is valid it decides the result and the second argument is ignored: the
    // calls below pass 0 and get 0, 1 and 3. Each hands out the cursor's memento and then looks
    // for the next one without a user.
    EXPECT_EQ(tk2_v1_wmproject_find_free_mementi(s.get(), 0, &r), 0);
    EXPECT_EQ(s->free_cursor, 1);
    // The test records the user itself; the search looks at the tables to see what is taken. The
    // next call returns 1 and passes over 2, which picture 7 uses.
    s->pict_mement[0] = 0;
    EXPECT_EQ(tk2_v1_wmproject_find_free_mementi(s.get(), 0, &r), 1);
    EXPECT_EQ(s->free_cursor, 3);  // 2 is in use
    s->pict_mement[1] = 1;
    EXPECT_EQ(tk2_v1_wmproject_find_free_mementi(s.get(), 0, &r), 3);
    EXPECT_EQ(s->free_cursor, TK2_V1_NO_MEMENT);  // nothing above 3
    // With no cursor the requested memento is taken from its users.
    EXPECT_EQ(tk2_v1_wmproject_find_free_mementi(s.get(), 4, &r), TK2_V1_NO_MEMENT);
    EXPECT_EQ(r.out_of_range, 1);
    EXPECT_EQ(tk2_v1_wmproject_find_free_mementi(s.get(), 2, &r), 2);
    EXPECT_EQ(s->pict_mement[7], TK2_V1_NO_MEMENT);
    // Four calls succeeded, handing out 0, 1, 3 and 2. The call without a receipt and the one out
    // of range did not count.
    EXPECT_EQ(s->mement_use, 4);
    EXPECT_EQ(s->free_cursor, TK2_V1_NO_MEMENT);

    // The use counter reaching the capacity ends the cursor even with
    // unused mementos above.
    auto t = make_cache(16, 32, 3);
    t->mement_use = 2;
    EXPECT_EQ(tk2_v1_wmproject_find_free_mementi(t.get(), 0, &r), 0);
    EXPECT_EQ(t->free_cursor, TK2_V1_NO_MEMENT);

    auto none = make_cache(16, 32, 0);
    EXPECT_EQ(none->free_cursor, TK2_V1_NO_MEMENT);
    EXPECT_EQ(tk2_v1_wmproject_find_free_mementi(none.get(), 0, &r), TK2_V1_NO_MEMENT);
}

TEST(Tk2PictureMementos, EntryClassificationGivesItsKind) {
    auto s = make_cache(16, 32, 4);
    struct Case {
        const char *what;
        Tk2PortPictEntry e;
        uint16_t kind;
        int ok;
        int16_t out_id;  // 99: left alone
    };
    // The entry's fields run: id, alternate id, derived flag, own-id flag, format, bits per pixel,
    // memento. A memento outranks the format: a row that would be kind 4, with -32 and 8 bits,
    // becomes kind 5 once it has memento 3, and memento 4 keeps kind 5 but fails against the
    // capacity of 4. Only kind 4 writes an id, the alternate 7 for the derived entry and the own
    // id 3 for the plain one.
    const Case cases[] = {
        {"no id", {-1, 7, 0, 0, -32, 8, 0xFFFF}, 0, 0, 99},
        {"derived without alternate", {3, -1, 1, 0, -32, 8, 0xFFFF}, 1, 1, 99},
        {"derived, own id", {3, 7, 1, 1, -32, 8, 0xFFFF}, 1, 1, 99},
        {"derived with alternate, plain 8-bit", {3, 7, 1, 0, -32, 8, 0xFFFF}, 4, 1, 7},
        {"derived with alternate, other format", {3, 7, 1, 0, 5, 8, 0xFFFF}, 2, 1, 99},
        {"derived with a memento", {3, -1, 1, 0, 0, 4, 2}, 5, 1, 99},
        {"derived with alternate and a memento", {3, 7, 1, 0, -32, 8, 3}, 5, 1, 99},
        {"memento beyond the capacity", {3, -1, 1, 0, -32, 8, 4}, 5, 0, 99},
        {"other format", {3, 7, 0, 0, 0, 8, 0xFFFF}, 2, 1, 99},
        {"plain 8-bit", {3, 7, 0, 0, -32, 8, 0xFFFF}, 4, 1, 3},
        {"plain 4-bit", {3, 7, 0, 0, -32, 4, 0xFFFF}, 3, 1, 99},
        {"plain with a memento", {3, 7, 0, 0, -32, 4, 1}, 5, 1, 99},
    };
    for (const Case &c : cases) {
        Tk2PortCacheReceipt r{};
        int16_t id = 99;
        EXPECT_EQ(tk2_v1_wmproject_alloc_image_mement(s.get(), &c.e, &id, &r), c.ok) << c.what;
        EXPECT_EQ(r.kind, c.kind) << c.what;
        EXPECT_EQ(id, c.out_id) << c.what;
        // Through a descriptor that says the picture has an entry: the same.
        const Tk2PortPictDescriptor d{TK2_V1_PICT_HAS_ENTRY, 0};
        Tk2PortCacheReceipt rd{};
        // This route passes null for the id output, so classification has to work without a place
        // to store the id.
        EXPECT_EQ(tk2_v1_wmproject_alloc_pict_mement(s.get(), &d, &c.e, nullptr, &rd), c.ok)
            << c.what;
        EXPECT_EQ(rd.kind, c.kind) << c.what;
    }
    Tk2PortCacheReceipt r{};
    const Tk2PortPictEntry e{3, -1, 0, 0, -32, 8, 0xFFFF};
    EXPECT_EQ(tk2_v1_wmproject_alloc_image_mement(s.get(), &e, nullptr, nullptr),
              0);  // receipt required
    EXPECT_EQ(tk2_v1_wmproject_alloc_image_mement(s.get(), nullptr, nullptr, &r), 0);
    EXPECT_EQ(r.missing, 1);
    // A descriptor with a cache index: only one below the capacity serves.
    EXPECT_EQ(tk2_v1_wmproject_alloc_pict_mement(s.get(), nullptr, nullptr, nullptr, &r), 0);
    // With 16 cache indices, 15 is the last one accepted. It was never added in this test, so the
    // check is on the range and not on whether the index is in use.
    const Tk2PortPictDescriptor inside{TK2_V1_PICT_HAS_CACHE_INDEX, 15};
    const Tk2PortPictDescriptor beyond{TK2_V1_PICT_HAS_CACHE_INDEX, 16};
    EXPECT_EQ(tk2_v1_wmproject_alloc_pict_mement(s.get(), &inside, nullptr, nullptr, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_alloc_pict_mement(s.get(), &beyond, nullptr, nullptr, &r), 0);
    EXPECT_EQ(r.out_of_range, 1);
}

TEST(Tk2PictureMementos, FreeingAnEntryUsesTheSameIdChoice) {
    auto s = make_cache(16, 32, 4);
    add(s.get(), 40);  // cache index 0 uses memento 0
    s->pict_mement[9] = 0;
    // The entry is derived, has an alternate and lacks the own-id flag, so the id compared with
    // current is 7 and not 3. Its memento 0 is released from both users, cache index 0 and picture
    // 9.
    const Tk2PortPictEntry derived{3, 7, 1, 0, -32, 8, 0};
    int16_t current = 7;
    Tk2PortCacheReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_free_image_mement(s.get(), &derived, &current, &r), 1);
    EXPECT_EQ(current, -1);  // the alternate id was the current one
    EXPECT_EQ(r.cleared, 2);
    EXPECT_EQ(s->cache_mement[0], TK2_V1_NO_MEMENT);
    EXPECT_EQ(s->pict_mement[9], TK2_V1_NO_MEMENT);

    current = 3;
    // The own-id flag makes the id 3 even though an alternate exists. The entry has no memento, so
    // nothing is released, yet the call succeeds and resets current.
    const Tk2PortPictEntry own{3, 7, 1, 1, -32, 8, 0xFFFF};
    ASSERT_EQ(tk2_v1_wmproject_free_image_mement(s.get(), &own, &current, &r), 1);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(r.released, 0);

    // A descriptor with a cache index drops that index's memento alone.
    add(s.get(), 41);
    s->pict_mement[2] = 1;
    const Tk2PortPictDescriptor d{TK2_V1_PICT_HAS_CACHE_INDEX, 1};
    ASSERT_EQ(tk2_v1_wmproject_free_pict_mement(s.get(), &d, nullptr, nullptr, &r), 1);
    EXPECT_EQ(s->cache_mement[1], TK2_V1_NO_MEMENT);
    EXPECT_EQ(s->pict_mement[2], 1);
}

TEST(Tk2PictureMementos, SmallPortsReportTheirValues) {
    Tk2PortCacheReceipt r{};
    struct Size {
        uint16_t w, h;
        uint8_t bpp;
        int ok;
        uint32_t size;
    };
    // The 4-bit sizes equal (w + 1) * h / 2 rounded down: 5x3 gives 18 / 2 = 9 and 6x3 gives 21 /
    // 2 = 10. The 8-bit size is w * h, and a height of 0 is refused. In the last row w + 1 is
    // 0x10000, which no longer fits 16 bits, so the arithmetic has to be wider than the fields.
    for (const Size c : {Size{5, 3, 4, 1, 9}, Size{6, 3, 4, 1, 10}, Size{5, 3, 8, 1, 15},
                         Size{5, 0, 8, 0, 0}, Size{0xFFFF, 0xFFFF, 4, 1, 0x7FFF8000u}}) {
        EXPECT_EQ(tk2_v1_wmproject_alloc_new_pict(1, c.w, c.h, c.bpp, &r), c.ok)
            << c.w << "x" << c.h;
        EXPECT_EQ(r.size, c.size) << c.w << "x" << c.h;
    }
    EXPECT_EQ(tk2_v1_wmproject_alloc_new_pict(1, 5, 3, 4, nullptr), 0);

    const Tk2PortPictureToCache on{{11, 22, 33, 44}, 1};
    Tk2PortCacheEntry entry{};
    ASSERT_EQ(tk2_v1_wmproject_0b36_00c3_cache_picture(&on, &entry, &r), 1);
    EXPECT_EQ(entry.kind, 8);
    EXPECT_EQ(entry.id, 11);
    EXPECT_EQ(entry.fourth, 44);
    EXPECT_EQ(entry.second, 22);
    EXPECT_EQ(entry.third, 33);
    EXPECT_EQ(entry.present, 1);
    const Tk2PortPictureToCache off{{11, 22, 33, 44}, 0};
    // entry still holds the values of the successful call, so present turning 0 shows that a
    // refusal writes to the output as well.
    EXPECT_EQ(tk2_v1_wmproject_0b36_00c3_cache_picture(&off, &entry, &r), 0);
    EXPECT_EQ(entry.present, 0);

    struct Six {
        uint8_t flag;
        uint16_t kind;
        uint8_t kind1, other;
    };
    for (const Six c : {Six{0, 1, 1, 0}, Six{0, 2, 0, 1}, Six{1, 1, 0, 0}, Six{1, 3, 0, 0}}) {
        ASSERT_EQ(tk2_v1_wmproject_free_pict6(c.flag, c.kind, 77, &r), 1);
        EXPECT_EQ(r.unflagged_kind1, c.kind1) << int(c.flag) << " " << c.kind;
        EXPECT_EQ(r.unflagged_other, c.other) << int(c.flag) << " " << c.kind;
        EXPECT_EQ(r.value, 77);
    }
    int x = 0;
    EXPECT_EQ(tk2_v1_wmproject_aj32(&x), &x);
}

// ---- the memento heap ----

std::unique_ptr<Tk2PortMementHeap> make_heap() {
    // The heap has to go through this init before use: an empty link is -1, whereas a zeroed heap
    // would read as links to block 0.
    auto h = std::make_unique<Tk2PortMementHeap>();
    tk2_v1_wmproject_mement_state_init(h.get());
    return h;
}

// The LRU list walked from the head, each link checked against its mirror.
std::vector<int> lru_of(const Tk2PortMementHeap &h) {
    std::vector<int> out;
    int prev = -1;
    // The size test ends the walk if the links form a loop: there are 32 blocks, so a 33rd entry
    // already proves damage, and the test fails instead of hanging.
    for (int b = h.lru_head; b >= 0 && b < 32 && out.size() <= 32; b = h.block[b].next) {
        EXPECT_EQ(h.block[b].prev, prev) << "block " << b;
        EXPECT_EQ(h.block[b].in_lru, 1) << "block " << b;
        out.push_back(b);
        prev = b;
    }
    EXPECT_EQ(h.lru_tail, prev);
    return out;
}

std::vector<int> free_of(const Tk2PortMementHeap &h) {
    std::vector<int> out;
    int prev = -1;
    // The tail is not compared here, unlike in lru_of, because compaction sets free_tail to the
    // head while leaving the links alone. Tests that depend on the tail check it themselves.
    for (int b = h.free_head; b >= 0 && b < 32 && out.size() <= 32; b = h.block[b].next) {
        EXPECT_EQ(h.block[b].prev, prev) << "block " << b;
        EXPECT_EQ(h.block[b].in_free, 1) << "block " << b;
        out.push_back(b);
        prev = b;
    }
    return out;
}

TEST(Tk2MementHeap, TouchCountsAUseAndMovesTheBlockToTheFront) {
    auto h = make_heap();
    // A fresh block's counter holds a never-touched mark, and touching such a block has no effect.
    // Setting it to 0 makes the block count as in use.
    for (int b : {1, 2, 3}) h->block[b].usage = 0;
    Tk2PortHeapReceipt r{};
    // The list grows from 1 to 2 1 to 3 2 1; the second touch of block 1 then moves it from the
    // tail to the head, giving 1 3 2.
    for (int b : {1, 2, 3, 1})
        ASSERT_EQ(tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), b, &r), 1);
    EXPECT_EQ(lru_of(*h), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(h->block[1].usage, 2);
    EXPECT_EQ(r.usage, 2);
    EXPECT_EQ(h->last_touched, 1);
    EXPECT_EQ(r.check, tk2_v1_wmproject_mement_heap_check(h.get()));

    // The counter stops at 0xFFFD.
    h->block[2].usage = 0xFFFC;
    tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 2, &r);
    EXPECT_EQ(h->block[2].usage, 0xFFFD);
    tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 2, &r);
    EXPECT_EQ(h->block[2].usage, 0xFFFD);
    EXPECT_EQ(lru_of(*h), (std::vector<int>{2, 1, 3}));

    // Removal takes the block out from the middle and marks it out of use.
    ASSERT_EQ(tk2_v1_wmproject_3e74_4549_remove_mement_from_list(h.get(), 1, &r), 1);
    EXPECT_EQ(lru_of(*h), (std::vector<int>{2, 3}));
    EXPECT_EQ(h->block[1].usage, 0xFFFF);
    EXPECT_EQ(h->block[1].in_lru, 0);
    ASSERT_EQ(tk2_v1_wmproject_3e74_4549_remove_mement_from_list(h.get(), 2, &r), 1);
    EXPECT_EQ(h->last_touched, -1);
    EXPECT_EQ(lru_of(*h), (std::vector<int>{3}));

    // Pushing a block that is already listed does not list it twice.
    ASSERT_EQ(tk2_v1_wmproject_mement_lru_push_front(h.get(), 5), 1);
    ASSERT_EQ(tk2_v1_wmproject_mement_lru_push_front(h.get(), 3), 1);
    ASSERT_EQ(tk2_v1_wmproject_mement_lru_push_front(h.get(), 3), 1);
    EXPECT_EQ(lru_of(*h), (std::vector<int>{3, 5}));
}

TEST(Tk2MementHeap, NeverTouchedBlocksAreLeftAlone) {
    for (const uint16_t usage : {uint16_t{0xFFFE}, uint16_t{0xFFFF}}) {
        auto h = make_heap();
        h->block[4].usage = usage;
        const auto before = *h;
        Tk2PortHeapReceipt r{};
        // The call returns 1 although nothing happened, so a caller that needs to know has to read
        // skipped.
        EXPECT_EQ(tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 4, &r), 1);
        EXPECT_EQ(r.skipped, 1);
        EXPECT_EQ(std::memcmp(&before, h.get(), sizeof before), 0) << usage;
    }
}

TEST(Tk2MementHeap, OutOfRangeBlocksChangeNothing) {
    auto h = make_heap();
    // Block 0 goes on the LRU list first, so a stray write to a link or a list end would show
    // against the copy.
    h->block[0].usage = 0;
    tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 0, nullptr);
    const auto before = *h;
    Tk2PortHeapReceipt r{};
    for (const uint16_t b : {uint16_t{32}, uint16_t{0x7FFF}, uint16_t{0xFFFF}}) {
        EXPECT_EQ(tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), b, &r), 0);
        EXPECT_EQ(r.out_of_range, 1);
        EXPECT_EQ(tk2_v1_wmproject_3e74_4549_remove_mement_from_list(h.get(), b, &r), 0);
        EXPECT_EQ(tk2_v1_wmproject_3e74_0d32_insert_free_block(h.get(), b, &r), 0);
        EXPECT_EQ(tk2_v1_wmproject_3e74_0c8c_unlink_free_block(h.get(), b, &r), 0);
        EXPECT_EQ(tk2_v1_wmproject_3e74_583a_free_cache_index(h.get(), b, &r), 0);
        EXPECT_EQ(tk2_v1_wmproject_3e74_585a_recycle_or_free_cache(h.get(), b, 1, &r), 0);
        EXPECT_EQ(tk2_v1_wmproject_mement_lru_push_front(h.get(), b), 0);
    }
    EXPECT_EQ(std::memcmp(&before, h.get(), sizeof before), 0);
    EXPECT_EQ(tk2_v1_wmproject_3e74_48c9_touch_mement(nullptr, 0, &r), 0);
    EXPECT_EQ(r.missing, 1);
}

TEST(Tk2MementHeap, FreeListKeepsTheLargestFirstAndEqualSizesInArrivalOrder) {
    auto h = make_heap();
    // A free block carries its size as a negative number, so -40 is the largest here. Sizes 10, 30
    // and 20 give blocks 1, 2, 0; block 3 with the same 20 goes behind block 2, and block 4
    // becomes the head.
    h->block[0].size = -10;
    h->block[1].size = -30;
    h->block[2].size = -20;
    h->block[3].size = -20;
    h->block[4].size = -40;
    Tk2PortHeapReceipt r{};
    for (int b : {0, 1, 2})
        ASSERT_EQ(tk2_v1_wmproject_3e74_0d32_insert_free_block(h.get(), b, &r), 1);
    EXPECT_EQ(free_of(*h), (std::vector<int>{1, 2, 0}));
    ASSERT_EQ(tk2_v1_wmproject_3e74_0d32_insert_free_block(h.get(), 3, &r), 1);
    EXPECT_EQ(free_of(*h), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(h->free_tail, 0);
    ASSERT_EQ(tk2_v1_wmproject_3e74_0d32_insert_free_block(h.get(), 4, &r), 1);
    EXPECT_EQ(free_of(*h), (std::vector<int>{4, 1, 2, 3, 0}));

    // Inserting a listed block again moves it behind its equals.
    ASSERT_EQ(tk2_v1_wmproject_3e74_0d32_insert_free_block(h.get(), 2, &r), 1);
    EXPECT_EQ(free_of(*h), (std::vector<int>{4, 1, 3, 2, 0}));
    ASSERT_EQ(tk2_v1_wmproject_3e74_0c8c_unlink_free_block(h.get(), 0, &r), 1);
    EXPECT_EQ(free_of(*h), (std::vector<int>{4, 1, 3, 2}));
    EXPECT_EQ(h->free_tail, 2);
    EXPECT_EQ(tk2_v1_wmproject_3e74_0c8c_unlink_free_block(h.get(), 0, &r), 0);
    EXPECT_EQ(r.refused, 1);

    // A block on the LRU list shares its links with it: it is not listed free.
    h->block[9].usage = 0;
    tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 9, nullptr);
    EXPECT_EQ(tk2_v1_wmproject_3e74_0d32_insert_free_block(h.get(), 9, &r), 0);
    // The exclusion works in the other direction as well: block 3 is on the free list, so the
    // touch fails even though its counter is usable.
    h->block[3].usage = 0;
    EXPECT_EQ(tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 3, &r), 0);
    EXPECT_EQ(free_of(*h), (std::vector<int>{4, 1, 3, 2}));
    EXPECT_EQ(lru_of(*h), (std::vector<int>{9}));

    // Taking a free block out of the LRU list leaves the free list whole:
    // the links it would clear are the free list's.
    h->block[1].usage = 7;
    ASSERT_EQ(tk2_v1_wmproject_3e74_4549_remove_mement_from_list(h.get(), 1, &r), 1);
    EXPECT_EQ(h->block[1].usage, 0xFFFF);
    EXPECT_EQ(free_of(*h), (std::vector<int>{4, 1, 3, 2}));
    EXPECT_EQ(lru_of(*h), (std::vector<int>{9}));

    // Compaction totals the free space; the tail is made the head and no
    // block moves.
    h->block[10].size = 100;
    ASSERT_EQ(tk2_v1_wmproject_3e74_2b30_compact_heap(h.get(), &r), 1);
    // Blocks are counted by the sign of their size and not by list membership: block 0 was
    // unlinked above, yet its 10 is in the total and it is one of the five free blocks.
    EXPECT_EQ(h->free_total, 10 + 30 + 20 + 20 + 40);
    EXPECT_EQ(r.free_blocks, 5);
    EXPECT_EQ(r.used_blocks, 1);
    EXPECT_EQ(h->free_tail, 4);
    EXPECT_EQ(free_of(*h), (std::vector<int>{4, 1, 3, 2}));
}

TEST(Tk2MementHeap, CacheMapReservesWithoutWrappingAndFreesItsBlocks) {
    auto h = make_heap();
    Tk2PortHeapReceipt r{};
    // The scan hands out 0 to 31 in turn and leaves the cursor at -1 after the last. With all
    // slots reserved, the call that follows finds nothing.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(tk2_v1_wmproject_3e74_4471_find_free_cache_index(h.get(), &r), i);
    EXPECT_EQ(h->reserved_count, 32);
    EXPECT_EQ(h->scan_cursor, -1);
    EXPECT_EQ(tk2_v1_wmproject_3e74_4471_find_free_cache_index(h.get(), &r), -1);
    EXPECT_EQ(r.ok, 0u);

    ASSERT_EQ(tk2_v1_wmproject_3e74_583a_free_cache_index(h.get(), 3, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_3e74_4471_find_free_cache_index(h.get(), &r), 3);
    EXPECT_EQ(h->scan_cursor, 4);
    // Slot 1 lies below the cursor, so one call fails although a slot is free. A caller that gets
    // -1 may therefore succeed by asking once more.
    ASSERT_EQ(tk2_v1_wmproject_3e74_583a_free_cache_index(h.get(), 1, &r), 1);
    EXPECT_EQ(tk2_v1_wmproject_3e74_4471_find_free_cache_index(h.get(), &r),
              -1);  // scans 4..31 only
    EXPECT_EQ(tk2_v1_wmproject_3e74_4471_find_free_cache_index(h.get(), &r), 1);  // then from 0

    // Freeing a mapped index unlinks its block; recycling leaves it listed.
    h->block[6].usage = 0;
    h->block[7].usage = 0;
    // The mapping is kept in both directions, block to cache index and cache index to block, so
    // setting it by hand means writing both.
    h->block[6].cache_index = 4;
    h->block[7].cache_index = 5;
    h->cache_map[4] = 6;
    h->cache_map[5] = 7;
    tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 6, nullptr);
    tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 7, nullptr);
    ASSERT_EQ(tk2_v1_wmproject_3e74_583a_free_cache_index(h.get(), 4, &r), 1);
    EXPECT_EQ(r.block, 6);
    EXPECT_EQ(h->block[6].cache_index, -1);
    EXPECT_EQ(h->cache_map[4], -1);
    EXPECT_EQ(lru_of(*h), (std::vector<int>{7}));
    ASSERT_EQ(tk2_v1_wmproject_3e74_585a_recycle_or_free_cache(h.get(), 5, 123, &r), 1);
    // The touch had raised the counter to 1; recycling puts it back to 0 and stores the given 123.
    // The mapping goes in both directions, but the block keeps its place on the LRU list.
    EXPECT_EQ(h->block[7].usage, 0);
    EXPECT_EQ(h->block[7].value, 123);
    EXPECT_EQ(h->block[7].cache_index, -1);
    EXPECT_EQ(h->cache_map[5], -1);
    EXPECT_EQ(lru_of(*h), (std::vector<int>{7}));
}

TEST(Tk2MementHeap, NewGenerationResetsCountersAndEmptiesTheLruList) {
    auto h = make_heap();
    h->block[0].usage = 0;
    h->block[1].usage = 5;
    h->block[2].usage = 0xFFFE;
    h->block[8].usage = 0;  // used, never touched since
    tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 0, nullptr);
    tk2_v1_wmproject_3e74_48c9_touch_mement(h.get(), 1, nullptr);
    h->block[3].size = -64;
    h->block[4].size = -32;
    tk2_v1_wmproject_3e74_0d32_insert_free_block(h.get(), 3, nullptr);
    tk2_v1_wmproject_3e74_0d32_insert_free_block(h.get(), 4, nullptr);
    Tk2PortHeapReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_3e74_44ad_reset_usage_counters(h.get(), 7, &r), 1);
    EXPECT_EQ(h->generation, 7u);
    // Blocks 0 and 1 had counters above 0 and are counted as reset. Block 8 was at 0 already and
    // is in neither figure; the other 29 of the 32, block 2 among them, carry a never-touched
    // mark.
    EXPECT_EQ(r.reset_counters, 2);
    EXPECT_EQ(r.never_touched, 29);
    for (int b : {0, 1, 8}) EXPECT_EQ(h->block[b].usage, 0) << b;
    EXPECT_EQ(h->block[2].usage, 0xFFFE);
    EXPECT_EQ(h->lru_head, -1);
    EXPECT_EQ(h->lru_tail, -1);
    EXPECT_EQ(h->last_touched, -1);
    for (const auto &b : h->block) EXPECT_EQ(b.in_lru, 0);
    // The free list shares the links, and survives the new generation.
    EXPECT_EQ(free_of(*h), (std::vector<int>{3, 4}));
}

TEST(Tk2MementHeap, CheckValueOfAHandBuiltHeap) {
    Tk2PortMementHeap h;
    std::memset(&h, 0, sizeof h);
    // The values vary from block to block and include negative sizes and counters up to 0xFFFF, so
    // that a field read with the wrong width or sign should show in the digest. Block 3 has size
    // -150, block 4 has 400.
    for (int i = 0; i < 32; ++i) {
        h.block[i].number = (int16_t)i;
        h.block[i].size = i % 3 ? 100 * i : -50 * i;
        h.block[i].usage = (uint16_t)(0xFFF0 + i % 16);
        h.block[i].prev = (int16_t)(i - 1);
        h.block[i].next = (int16_t)(i == 31 ? -1 : i + 1);
        h.block[i].cache_index = (int16_t)(31 - i);
        h.block[i].value = (int16_t)(-i);
        h.block[i].in_free = (uint8_t)(i & 1);
        h.block[i].in_lru = (uint8_t)(i >> 4);
    }
    h.free_head = 3;
    h.free_tail = -1;
    h.lru_tail = 31;
    h.lru_head = 0x7FFF;
    // Each block laid out as the record stores it, low byte first.
    uint32_t v = GK_FNV32_BASIS;
    for (const auto &b : h.block) {
        const auto le = [&](uint32_t x, int n) {
            // Shifting the bytes out keeps the expected value independent of the host's byte order
            // and of padding in the struct. With n = 2, 0x0102 goes in as 0x02, then 0x01.
            for (int k = 0; k < n; ++k) v = gk_fnv1a32_byte(v, (uint8_t)(x >> (8 * k)));
        };
        le((uint16_t)b.number, 2);
        le(0, 2);
        le((uint32_t)b.size, 4);
        le(b.usage, 2);
        le((uint16_t)b.prev, 2);
        le((uint16_t)b.next, 2);
        le((uint16_t)b.cache_index, 2);
        le((uint16_t)b.value, 2);
        le(b.in_free, 1);
        le(b.in_lru, 1);
    }
    // The list ends are mixed in after the blocks, each with its own factor, so it matters which
    // end holds a number.
    v ^= 3u * 541u;
    v ^= 0xFFFFFFFFu * 701u;  // -1 times 701 in 32 bits
    v ^= 31u * 331u;
    v ^= (uint32_t)(0x7FFF * 277);  // 0x7FFF times 277, still inside 32 bits
    EXPECT_EQ(tk2_v1_wmproject_mement_heap_check(&h), v);
    EXPECT_EQ(v, 0x606D790Eu);  // fixed: a changed digest moves every stored heap receipt
}

TEST(Tk2MementHeap, KeyedLookupRefreshesTheGenerationAndTouchesTheMappedBlock) {
    auto s = make_cache();
    auto h = make_heap();
    struct Refresh {
        int calls = 0;
        int answer = 1;
        bool update = true;
    } refresh;
    const auto fn = [](Tk2PortMementHeap *heap, uint32_t gen, void *arg) {
        auto *rf = static_cast<Refresh *>(arg);
        ++rf->calls;
        if (rf->update) heap->generation = gen;
        return rf->answer;
    };
    uint16_t ci = 0;
    // The new heap is not at generation 2 and no refresh function is given to bring it there, so
    // the lookup fails without adding the key.
    EXPECT_EQ(
        tk2_v1_wmproject_add_cache_hash_with_mement(s.get(), h.get(), 50, 2, nullptr, nullptr, &ci),
        -1);
    refresh.answer = 0;  // a refresh that reports failure fails the lookup even when it caught up
    EXPECT_EQ(
        tk2_v1_wmproject_add_cache_hash_with_mement(s.get(), h.get(), 50, 2, fn, &refresh, &ci),
        -1);
    // The stub had moved the heap to generation 2 in spite of its failure answer, so the
    // generation is set back to force another refresh. This time the stub claims success without
    // updating, and the lookup fails because it checks the generation itself.
    h->generation = 0;
    refresh.answer = 1;
    refresh.update = false;
    EXPECT_EQ(
        tk2_v1_wmproject_add_cache_hash_with_mement(s.get(), h.get(), 50, 2, fn, &refresh, &ci),
        -1);
    EXPECT_EQ(s->count, 0);
    refresh.update = true;
    // A new key succeeds with 0 even though its heap slot has no block yet; the mapping is needed
    // once the key is found again. The three counted calls are the failure answer, the missing
    // update and this one.
    EXPECT_EQ(
        tk2_v1_wmproject_add_cache_hash_with_mement(s.get(), h.get(), 50, 2, fn, &refresh, &ci), 0);
    EXPECT_EQ(ci, 0);
    EXPECT_EQ(refresh.calls, 3);

    // Found, but its heap slot maps no block: failure.
    EXPECT_EQ(
        tk2_v1_wmproject_add_cache_hash_with_mement(s.get(), h.get(), 50, 2, fn, &refresh, &ci),
        -1);
    h->cache_map[0] = 12;
    h->block[12].usage = 0;
    EXPECT_EQ(
        tk2_v1_wmproject_add_cache_hash_with_mement(s.get(), h.get(), 50, 2, fn, &refresh, &ci), 1);
    EXPECT_EQ(h->block[12].usage, 1);
    EXPECT_EQ(h->lru_head, 12);
    EXPECT_EQ(refresh.calls, 3);  // the generation was current
}

}  // namespace
