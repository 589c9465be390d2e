// The game-load sound owner: which sound records the keys and selections
// take, shared samples, refusals that leave the destination as it was,
// version 4 taking every sound, clones, entry queries, and offers to the
// queue that the owner keeps the state of.
#include "tk2/data/tk2_v1_game_load_sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_graphics_writer.h"

using gktest::Tk2GraphicsWriter;

namespace {

// Byte i is seed * 31 + i cut to eight bits, so pcm(300, 1) starts at 31 and wraps to 0 at i =
// 225. Different seeds start at different values, which keeps the three sounds' bytes distinct.
std::vector<uint8_t> pcm(size_t n, int seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(seed * 31 + i);
    return b;
}

// Sounds (7, 1), (7, 2) and (9, 1); (9, 2) names the raw entry of (7, 1).
struct Graphics {
    // Declared before the loader, so the image that init receives by pointer is destroyed only
    // after the loader has been freed.
    std::vector<uint8_t> bytes;
    Tk2GdatLoader loader{};
    uint16_t raw[3] = {};
    // With empty_third set, (9, 1) is still added but has no bytes; the other entries stay the
    // same.
    explicit Graphics(int version, bool empty_third = false) {
        Tk2GraphicsWriter g(version);
        raw[0] = g.add({7, 1, 2, 0}, pcm(300, 1));
        raw[1] = g.add({7, 2, 2, 0}, pcm(500, 2));
        raw[2] = g.add({9, 1, 2, 0}, empty_third ? std::vector<uint8_t>{} : pcm(200, 3));
        g.add_record({9, 2, 2, 0}, raw[0]);
        bytes = g.bytes();
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // can't be used in a constructor.
        EXPECT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    }
    ~Graphics() { tk2_v1_asset_loader_free(&loader); }
};

// One materialised selection naming the given raw entries.
struct Selections {
    std::vector<uint16_t> numbers;
    Tk2GdatDyn4Selection s[2]{};
    // s[0] points into the numbers vector, so that vector must not be resized afterwards and this
    // object must outlive every use of s. s[1] stays zeroed, and an empty list gives a valid
    // selection with an entry count of 0.
    explicit Selections(std::vector<uint16_t> raw) : numbers(std::move(raw)) {
        s[0].valid = 1;
        s[0].entry_count = (uint16_t)numbers.size();
        s[0].entry_numbers = numbers.data();
    }
};

// Starts zeroed, so the free at scope end also runs on owners that a refused call never filled.
struct Owner {
    Tk2GameLoadSoundOwner o{};
    ~Owner() { tk2_v1_game_load_sound_owner_free(&o); }
};

// Packs category, item, the type byte 2 and entry from the top byte down: key(7, 1, 0) is
// 0x07010200. An item or entry of 0xFF matches any value.
uint32_t key(int category, int item, int entry) {
    return (uint32_t)category << 24 | (uint32_t)item << 16 | 0x0200u | (uint32_t)entry;
}

}  // namespace

TEST(Tk2GameLoadSoundOwner, KeysAndSelectionsChooseTheEntries) {
    Graphics g(5);
    Selections all({g.raw[0], g.raw[1], g.raw[2]});
    struct Case {
        const char *what;
        std::vector<uint32_t> keys;
        int entries, samples;  // 0 entries: refused
    };
    // Entries count records and samples count distinct raw entries. Category 9 has (9, 1) on
    // raw[2] and (9, 2) on raw[0], giving 2 and 2; everything is four records over three raw
    // entries, giving 4 and 3. The list stops at a zero key, so a leading zero selects nothing and
    // is refused.
    const Case cases[] = {
        {"a first key of 0", {0, key(7, 1, 0)}, 0, 0},
        {"one sound", {key(7, 1, 0)}, 1, 1},
        {"two keys of one sound", {key(7, 1, 0), key(7, 1, 0)}, 1, 1},
        {"a whole category: two records of one raw entry share a sample", {key(9, 0xFF, 0xFF)}, 2, 2},
        {"everything", {0xFFFFFFFFu}, 4, 3},
        {"the zero key ends the list", {key(7, 2, 0), 0, key(7, 1, 0)}, 1, 1},
        {"a key of another type", {0x07010100u}, 0, 0},
    };
    for (const Case &c : cases) {
        Owner o;
        const int ok = tk2_v1_game_load_sound_owner_materialize_from_dyn4(&g.loader, (int)c.keys.size(),
                                                                          c.keys.data(), all.s, &o.o);
        EXPECT_EQ(ok, c.entries ? 1 : 0) << c.what;
        EXPECT_EQ(o.o.entry_count, c.entries) << c.what;
        EXPECT_EQ(o.o.sample_count, c.samples) << c.what;
        if (ok) {
            EXPECT_EQ(o.o.enable[0], 1) << c.what;
            EXPECT_EQ(o.o.enable[1], 7) << c.what;
            EXPECT_EQ(o.o.voices[0], -1) << c.what;
        }
    }
    // (9, 2) shares (7, 1)'s sample.
    Owner o;
    const uint32_t k = 0xFFFFFFFFu;
    ASSERT_EQ(tk2_v1_game_load_sound_owner_materialize_from_dyn4(&g.loader, 1, &k, all.s, &o.o), 1);
    // The query returns a number counted from 1, with 0 for a sound that is not held, hence the a
    // - 1 and b - 1 below.
    const int a = tk2_v1_game_load_sound_owner_query_entry(&o.o, 7, 1, 0);
    const int b = tk2_v1_game_load_sound_owner_query_entry(&o.o, 9, 2, 0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(o.o.entries[a - 1].sample_slot, o.o.entries[b - 1].sample_slot);
    EXPECT_EQ(tk2_v1_game_load_sound_owner_query_entry(&o.o, 7, 3, 0), 0);
}

TEST(Tk2GameLoadSoundOwner, RefusalsLeaveTheDestinationAsItWas) {
    // Both files add their entries in the same order, so the raw numbers taken from good are used
    // with empty as well.
    Graphics good(5), empty(5, true);
    Selections all({good.raw[0], good.raw[1], good.raw[2]});
    Selections some({good.raw[1]});
    const uint32_t every = 0xFFFFFFFFu;
    Owner kept;
    ASSERT_EQ(tk2_v1_game_load_sound_owner_materialize_from_dyn4(&good.loader, 1, &every, all.s, &kept.o), 1);
    // A shallow copy: the comparison below covers the struct's own bytes, pointers included, but
    // not the arrays they point to. It is no Owner, since that would free the same arrays twice.
    const Tk2GameLoadSoundOwner before = kept.o;
    struct Case {
        const char *what;
        const Tk2GdatLoader *loader;
        const Tk2GdatDyn4Selection *selections;
        uint32_t key;
    };
    // The second case asks for (7, 1) while its selection names only raw[1], the entry of (7, 2).
    const Case cases[] = {
        {"a sound without bytes", &empty.loader, all.s, key(9, 1, 0)},
        {"no selection names the sound", &good.loader, some.s, key(7, 1, 0)},
        {"no loader", nullptr, all.s, every},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_game_load_sound_owner_materialize_from_dyn4(c.loader, 1, &c.key, c.selections, &kept.o), 0)
            << c.what;
        EXPECT_EQ(std::memcmp(&before, &kept.o, sizeof before), 0) << c.what;
    }
}

TEST(Tk2GameLoadSoundOwner, VersionFourTakesEverySound) {
    Graphics g(4);
    // Neither this empty selection nor the single key narrows the result: all four records and
    // three samples are still taken.
    Selections none({});
    const uint32_t k = key(7, 1, 0);
    Owner o;
    ASSERT_EQ(tk2_v1_game_load_sound_owner_materialize_from_dyn4(&g.loader, 1, &k, none.s, &o.o), 1);
    EXPECT_EQ(o.o.entry_count, 4);
    EXPECT_EQ(o.o.sample_count, 3);
}

TEST(Tk2GameLoadSoundOwner, ClonesAreDeepAndRefuseBrokenSources) {
    Graphics g(5);
    Selections all({g.raw[0], g.raw[1], g.raw[2]});
    const uint32_t k = 0xFFFFFFFFu;
    Owner source, copy;
    ASSERT_EQ(tk2_v1_game_load_sound_owner_materialize_from_dyn4(&g.loader, 1, &k, all.s, &source.o), 1);
    ASSERT_EQ(tk2_v1_game_load_sound_owner_clone(&copy.o, &source.o), 1);
    EXPECT_NE(copy.o.entries, source.o.entries);
    EXPECT_EQ(std::memcmp(copy.o.entries, source.o.entries, source.o.entry_count * sizeof *copy.o.entries), 0);
    EXPECT_EQ(copy.o.check, source.o.check);
    // Shares its arrays with source, which alone frees them. Lowering the capacity to 3 under 4
    // entries is what makes the clone refuse it.
    Tk2GameLoadSoundOwner broken = source.o;
    broken.entry_capacity = (uint16_t)(broken.entry_count - 1);
    Owner untouched;
    EXPECT_EQ(tk2_v1_game_load_sound_owner_clone(&untouched.o, &broken), 0);
    EXPECT_EQ(untouched.o.entries, nullptr);
}

TEST(Tk2GameLoadSoundOwner, OffersKeepTheQueueStateAndRefusalsChangeNothing) {
    Graphics g(5);
    Selections all({g.raw[0], g.raw[1], g.raw[2]});
    const uint32_t k = 0xFFFFFFFFu;
    Owner o;
    ASSERT_EQ(tk2_v1_game_load_sound_owner_materialize_from_dyn4(&g.loader, 1, &k, all.s, &o.o), 1);
    Tk2SoundListener here{};
    here.sound_map = here.party_map = here.second_map = 2;
    here.party_x = 5;
    here.party_y = 5;
    Tk2GameLoadNoiseResult r{};
    ASSERT_EQ(tk2_v1_game_load_sound_owner_queue_noise_gen2(&o.o, 7, 2, 0, 0xFF, 5, 4, 10, 1 << 16 | 80, &here, &r),
              1);
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(o.o.list_a_count, 1);
    // Taken after one accepted offer, so the comparison below also shows that a refusal keeps the
    // sound already queued.
    const auto before = std::make_unique<Tk2GameLoadSoundOwner>(o.o);
    Tk2SoundListener elsewhere = here;
    // The sound's map stays 2 while both listening maps become 3.
    elsewhere.party_map = elsewhere.second_map = 3;
    struct Case {
        const char *what;
        int category, item;
        const Tk2SoundListener *listener;
        bool table_side;
    };
    // Each case trips a different refusal: the first sound is held but out of hearing, the second
    // has a listener on its map but no entry (8, 8).
    const Case cases[] = {
        {"a sound on a map nobody hears", 7, 2, &elsewhere, false},
        {"a sound the owner does not hold", 8, 8, &here, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_game_load_sound_owner_queue_noise_gen2(&o.o, c.category, c.item, 0, c.item, 5, 4, 10,
                                                                1 << 16 | 80, c.listener, &r),
                  0)
            << c.what;
        // The same r serves every call, so the flags have to be set afresh each time: the second
        // case expects position_refused back at 0 after the first raised it.
        EXPECT_EQ(r.tables_refused, c.table_side ? 1 : 0) << c.what;
        EXPECT_EQ(r.position_refused, c.table_side ? 0 : 1) << c.what;
        EXPECT_EQ(std::memcmp(before.get(), &o.o, sizeof o.o), 0) << c.what;
    }
    // A zeroed owner that was never materialised is reported through its own flag, even with a
    // listener on the sound's map.
    Tk2GameLoadSoundOwner invalid{};
    EXPECT_EQ(tk2_v1_game_load_sound_owner_queue_noise_gen2(&invalid, 7, 2, 0, 0, 5, 4, 10, 80, &here, &r), 0);
    EXPECT_EQ(r.owner_invalid, 1);
}
