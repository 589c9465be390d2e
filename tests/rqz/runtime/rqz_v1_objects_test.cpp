// Title B's objects as records: icons, names, weights, chests and the name
// items of the synthetic Atari ST edition's graphics file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dungeon_builder.h"
#include "rqz_atari_edition.h"
#include "rqz_atari_st_graphics_loader.h"
#include "rqz_v1_objects.h"
#include "rqz_v1_rqzwin_save.h"
#include "rqz_v1_runtime.h"
#include "rqzwin_save_writer.h"
#include "rqz_v1_squares.h"

namespace {

struct ObjectWorld {
    uint16_t torch, waterskin, compass, armour45, chest, inner, dagger;
    RqzV1Dungeon d{};
    std::unique_ptr<RqzV1Runtime> rt{new RqzV1Runtime()};
    ObjectWorld() {
        gktest::DungeonBuilder b;
        const int m = b.add_map(3, 3);
        b.set_square(m, 1, 1, 1);
        torch = b.place(b.add_weapon({.type = 2}), m, 1, 1);
        waterskin = b.place(b.add_junk({.type = 1}), m, 1, 1);
        compass = b.place(b.add_junk({.type = 0}), m, 1, 1);
        armour45 = b.place(b.add_armour({.type = 45}), m, 1, 1);
        dagger = b.add_weapon({.type = 8});
        b.chain({dagger});
        inner = b.add_container({.contents = dagger});
        b.chain({inner});
        chest = b.place(b.add_container({.contents = inner}), m, 1, 1);
        const std::vector<uint8_t> body = b.body();
        EXPECT_EQ(0, rqz_v1_dungeon_load(&d, body.data(), body.size()));
        rqz_v1_dungeon_set_current(&d);
        rqz_v1_runtime_init(rt.get(), "");
    }
    ~ObjectWorld() { rqz_v1_dungeon_unload(); }
    uint8_t *record(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(&d, thing, nullptr, nullptr, nullptr);
    }
    std::string name(uint16_t thing) {
        char buffer[64];
        rqz_v1_runtime_object_name(rt.get(), thing, buffer, sizeof buffer);
        return buffer;
    }
};

// A resumed rqzwin save's pool may give chests another base weight; the
// contents (an inner chest and a dagger, 55 at the pool's base of 50) add
// on top of the outer chest's base as before.
TEST(RqzObjects, ChestBaseWeightFromASavesPool) {
    struct Case {
        const char *what;
        std::vector<gktest::RqzwinPoolRecord> records;
        bool damage;
        int weight;
    } cases[] = {
        {"no record", {{0x0A000000u, {1}}}, false, 105},
        {"a base of 20", {{0x05000000u, {20}}}, false, 20 + 20 + 5},
        {"a negative base", {{0x05000000u, {0x80000000u}}}, false, 0 + 0 + 5},
        {"a record without data", {{0x05000000u, {}}}, false, 5},
        {"a damaged pool", {{0x05000000u, {20}}}, true, 5},
    };
    for (const Case &c : cases) {
        ObjectWorld w;
        RqzV1Runtime *rt = w.rt.get();
        const gktest::RqzwinBytes pool = gktest::rqzwin_pool(c.records);
        RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
        e.present = 1;
        e.length = e.copied = pool.size();
        std::memcpy(e.bytes, pool.data(), pool.size());
        e.hash = rqz_v1_rqzwin_fnv1a32(e.bytes, pool.size()) ^ (c.damage ? 1u : 0u);
        EXPECT_EQ(c.weight, rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.chest)) << c.what;
    }
}

TEST(RqzObjects, IconsWeightsAndNames) {
    ObjectWorld w;
    RqzV1Runtime *rt = w.rt.get();
    // A lit torch with six charges, then unlit.
    w.record(w.torch)[3] = (uint8_t)(0x80 | 6 << 2);
    EXPECT_EQ(6, rqz_v1_runtime_object_icon_index(rt, w.torch));
    w.record(w.torch)[3] = 0;
    EXPECT_EQ(4, rqz_v1_runtime_object_icon_index(rt, w.torch));
    EXPECT_EQ("TORCH", w.name(w.torch));
    // A waterskin with two charges.
    w.record(w.waterskin)[3] = 0x80;
    EXPECT_EQ(7, rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.waterskin));
    EXPECT_EQ(9, rqz_v1_runtime_object_icon_index(rt, w.waterskin));
    // The compass shows the party's facing.
    for (uint32_t facing = 0; facing < 4; ++facing) {
        rt->party_direction = facing;
        EXPECT_EQ((int)facing, rqz_v1_runtime_object_icon_index(rt, w.compass));
    }
    // A chest in a chest with a dagger.
    EXPECT_EQ(105, rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.chest));
    uint16_t slots[8];
    EXPECT_EQ(1, rqz_v1_runtime_read_container_slots(rt, w.chest, slots));
    EXPECT_EQ(w.inner, slots[0]);
    EXPECT_EQ(0xFFFF, slots[1]);
    EXPECT_EQ(-1, rqz_v1_runtime_read_container_slots(rt, w.dagger, slots));
    EXPECT_EQ("CHEST", w.name(w.chest));
    // A chest that holds itself: the sum stops instead of running on for
    // 64 levels of 64 records each.
    uint8_t *chest = w.record(w.chest);
    const uint8_t kept[4] = {chest[0], chest[1], chest[2], chest[3]};
    chest[0] = chest[2] = (uint8_t)w.chest;
    chest[1] = chest[3] = (uint8_t)(w.chest >> 8);
    EXPECT_GT(rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.chest), 50);
    for (int i = 0; i < 4; ++i) chest[i] = kept[i];
    // Armour subtype 45 weighs 72 and falls back to the type's name.
    EXPECT_EQ(72, rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.armour45));
    EXPECT_EQ("ARMOUR", w.name(w.armour45));
    EXPECT_EQ(45, rqz_v1_runtime_object_subtype_index(rt, w.armour45));

    RqzV1ObjectInfoReceipt receipt{};
    ASSERT_EQ(1, rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(&w.d, w.dagger, &receipt));
    EXPECT_EQ(23 + 8, receipt.info_index);
    EXPECT_EQ(8, receipt.subtype);
    EXPECT_EQ(0, rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(&w.d, 0xFFFE, &receipt));
    EXPECT_EQ(-1, receipt.type);
    EXPECT_EQ(-1, rqz_v1_runtime_object_icon_index(rt, 0xFFFF));
}

std::vector<uint8_t> graphics_item(int item) {
    const gktest::Bytes file = gktest::rqz_atari_graphics_dat();
    RqzV1AtariStGraphicsLoader loader;
    rqz_atari_st_graphics_loader_init(&loader);
    std::vector<uint8_t> out(65536);
    EXPECT_EQ(1, rqz_atari_st_graphics_loader_open_bytes(&loader, file.data(), file.size()));
    const int n = rqz_atari_st_graphics_loader_read_item(&loader, item, out.data(), out.size());
    rqz_atari_st_graphics_loader_close(&loader);
    out.resize(n > 0 ? (size_t)n : 0);
    return out;
}

TEST(RqzObjects, NameItemsFromTheSyntheticGraphics) {
    ObjectWorld w;
    RqzV1Runtime *rt = w.rt.get();
    const std::vector<uint8_t> names = graphics_item(556);
    ASSERT_FALSE(names.empty());
    ASSERT_EQ(1, rqz_v1_runtime_load_object_names_m564(rt, names.data(), names.size()));
    EXPECT_STREQ("THING 000", rt->object_names[0]);
    EXPECT_STREQ("THING 198", rt->object_names[198]);
    EXPECT_EQ("THING 032", w.name(w.dagger));  // the dagger's icon
    // 198 names fail and leave the table empty: the fallbacks answer.
    size_t cut = names.size() - 1;
    while (cut > 0 && !(names[cut - 1] & 0x80)) --cut;
    EXPECT_EQ(0, rqz_v1_runtime_load_object_names_m564(rt, names.data(), cut));
    EXPECT_EQ(0u, rt->object_names_loaded);
    EXPECT_EQ("DAGGER", w.name(w.dagger));

    // The action names.
    std::vector<uint8_t> plain = graphics_item(560);
    ASSERT_EQ(1, rqz_v1_runtime_load_action_names_c699(rt, plain.data(), plain.size()));
    EXPECT_STREQ("DEED 43", rqz_v1_runtime_action_name_c699(rt, 43));
    plain.push_back('X');
    EXPECT_EQ(0, rqz_v1_runtime_load_action_names_c699(rt, plain.data(), plain.size()));
    EXPECT_STREQ("", rqz_v1_runtime_action_name_c699(rt, 0));
}

TEST(RqzObjects, InscriptionText) {
    char buffer[64];
    const uint8_t ok[] = {'H', 'I', 0x80, 'Y', 'O', 0x81, 'Z'};
    EXPECT_EQ(1, rqz_v1_runtime_copy_inscription_text(ok, sizeof ok, buffer, sizeof buffer));
    EXPECT_STREQ("HI\nYO", buffer);
    const uint8_t bad[] = {'H', 0x7F, 'I', 0};
    EXPECT_EQ(0, rqz_v1_runtime_copy_inscription_text(bad, sizeof bad, buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
}

}  // namespace

namespace {

TEST(RqzObjects, ArmourDefenseReceipt) {
    ObjectWorld w;
    RqzV1ArmourDefenseReceipt a{};
    ASSERT_EQ(1, rqz_v1_runtime_f0143_armour_defense_receipt_pc34(&w.d, w.armour45, 0, &a));
    EXPECT_EQ(45, a.subtype);
    EXPECT_EQ(a.defense, a.effective_defense);
    RqzV1ArmourDefenseReceipt sharp{};
    ASSERT_EQ(1, rqz_v1_runtime_f0143_armour_defense_receipt_pc34(&w.d, w.armour45, 1, &sharp));
    EXPECT_EQ(a.defense * (a.attribute_bits + 4) / 8, sharp.effective_defense);
    EXPECT_EQ(0, rqz_v1_runtime_f0143_armour_defense_receipt_pc34(&w.d, w.dagger, 0, &a));
    EXPECT_EQ(0, a.valid);
}

}  // namespace
