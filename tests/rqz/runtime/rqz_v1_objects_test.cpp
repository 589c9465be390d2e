// Title B's objects as records: icons, names, weights, chests and the name
// items of the synthetic Atari ST edition's graphics file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "support/rqz_atari_edition.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/rqzwin_save_writer.h"
#include "rqz/runtime/rqz_v1_squares.h"

namespace {

// Two small in-memory dungeons feed checks on what the runtime reports about objects: icons,
// weights, names, armour and weapon values, permitted slots, action sets and possession by the
// party. Each world's constructor puts things on square (1, 1), loads the built bytes, makes the
// dungeon current and then initialises the runtime; its destructor unloads the dungeon. The tests
// then edit raw record bytes or party fields and ask again, so the order of the edits within a
// test matters. Several failing calls are handed a receipt or buffer still filled by an earlier
// success, which shows that they clear it.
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
        // The dagger and the inner chest are not placed on the square: they are reached through
        // contents links alone. They are built from the inside out because a container needs the
        // number of its first thing.
        dagger = b.add_weapon({.type = 8});
        b.chain({dagger});
        inner = b.add_container({.contents = dagger});
        b.chain({inner});
        chest = b.place(b.add_container({.contents = inner}), m, 1, 1);
        const std::vector<uint8_t> body = b.body();
        // The ASSERT forms return from the function and cannot be used in a constructor, so a
        // failed load is recorded here and the test runs on.
        EXPECT_EQ(0, rqz_v1_dungeon_load(&d, body.data(), body.size()));
        rqz_v1_dungeon_set_current(&d);
        rqz_v1_runtime_init(rt.get(), "");
    }
    ~ObjectWorld() { rqz_v1_dungeon_unload(); }
    // The pointer leads into the loaded dungeon, so a byte written through it changes what the
    // runtime's next query sees.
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
        // When set, the stored hash is off by one bit while the pool's bytes stay intact.
        bool damage;
        // Both chests take the same base. At 50 the sum is 50 + 50 + 5 = 105; at 20 it is 45. A
        // negative base, an empty record and a damaged pool count as 0 and leave the dagger's 5,
        // whereas a pool without the chest's record keeps the base of 50.
        int weight;
    } cases[] = {
        {"no record", {{0x0A000000u, {1}}}, false, 105},
        {"a base of 20", {{0x05000000u, {20}}}, false, 20 + 20 + 5},
        {"a negative base", {{0x05000000u, {0x80000000u}}}, false, 0 + 0 + 5},
        {"a record without data", {{0x05000000u, {}}}, false, 5},
        {"a damaged pool", {{0x05000000u, {20}}}, true, 5},
    };
    for (const Case &c : cases) {
        // A new world for each case keeps one case's pool from reaching the next.
        ObjectWorld w;
        RqzV1Runtime *rt = w.rt.get();
        const gktest::RqzwinBytes pool = gktest::rqzwin_pool(c.records);
        RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
        e.present = 1;
        // Both lengths have to agree with the bytes copied below, and the hash is taken over
        // exactly that many bytes.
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
    // Byte 3 is 0x98 here: bit 7 for lit, and the six charges shifted up by two.
    EXPECT_EQ(6, rqz_v1_runtime_object_icon_index(rt, w.torch));
    w.record(w.torch)[3] = 0;
    EXPECT_EQ(4, rqz_v1_runtime_object_icon_index(rt, w.torch));
    EXPECT_EQ("TORCH", w.name(w.torch));
    // A waterskin with two charges.
    w.record(w.waterskin)[3] = 0x80;
    // In a waterskin the charges sit in the top two bits of byte 3, so 0x80 is 2 << 6. The same
    // bit means lit in a torch, so the byte has to be read by the object's type.
    EXPECT_EQ(7, rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.waterskin));
    EXPECT_EQ(9, rqz_v1_runtime_object_icon_index(rt, w.waterskin));
    // The compass shows the party's facing.
    for (uint32_t facing = 0; facing < 4; ++facing) {
        // Icons 0 to 3 belong to the compass, one for each facing, so its icon comes from the
        // party and not from its own record.
        rt->party_direction = facing;
        EXPECT_EQ((int)facing, rqz_v1_runtime_object_icon_index(rt, w.compass));
    }
    // A chest in a chest with a dagger.
    EXPECT_EQ(105, rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.chest));
    uint16_t slots[8];
    // The listing goes one level deep: the inner chest fills the first slot, its dagger is not
    // listed, and an unused slot reads 0xFFFF. A thing that is no container gives -1, which tells
    // it from an empty chest.
    EXPECT_EQ(1, rqz_v1_runtime_read_container_slots(rt, w.chest, slots));
    EXPECT_EQ(w.inner, slots[0]);
    EXPECT_EQ(0xFFFF, slots[1]);
    EXPECT_EQ(-1, rqz_v1_runtime_read_container_slots(rt, w.dagger, slots));
    EXPECT_EQ("CHEST", w.name(w.chest));
    // A chest that holds itself: the sum stops instead of running on for
    // 64 levels of 64 records each.
    uint8_t *chest = w.record(w.chest);
    // Bytes 0 and 1 link to the next thing and bytes 2 and 3 to the contents, low byte first. Both
    // are about to point back at the chest, so the walk can loop sideways as well as downwards.
    const uint8_t kept[4] = {chest[0], chest[1], chest[2], chest[3]};
    chest[0] = chest[2] = (uint8_t)w.chest;
    chest[1] = chest[3] = (uint8_t)(w.chest >> 8);
    // Only a lower bound is checked, because the exact sum depends on where the walk gives up.
    EXPECT_GT(rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.chest), 50);
    // The next link is also part of the square's own list, so the loop must not stay in the
    // record.
    for (int i = 0; i < 4; ++i) chest[i] = kept[i];
    // Armour subtype 45 weighs 72 and falls back to the type's name.
    EXPECT_EQ(72, rqz_v1_runtime_get_object_weight_pc34_compat(rt, w.armour45));
    // No name table has been loaded in this world, so the answer comes from the built-in fallback.
    EXPECT_EQ("ARMOUR", w.name(w.armour45));
    EXPECT_EQ(45, rqz_v1_runtime_object_subtype_index(rt, w.armour45));

    RqzV1ObjectInfoReceipt receipt{};
    ASSERT_EQ(1, rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(&w.d, w.dagger, &receipt));
    // Weapons begin at 23 in the object info table, so subtype 8 has index 31.
    EXPECT_EQ(23 + 8, receipt.info_index);
    EXPECT_EQ(8, receipt.subtype);
    // 0xFFFE ends a list and names no object. The receipt still holds the dagger's values, so the
    // -1 for its type shows that a failed call overwrites them.
    EXPECT_EQ(0, rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(&w.d, 0xFFFE, &receipt));
    EXPECT_EQ(-1, receipt.type);
    EXPECT_EQ(-1, rqz_v1_runtime_object_icon_index(rt, 0xFFFF));
}

// Returns one item's bytes from the synthetic graphics file, or an empty vector when the read
// gives zero or less. It returns a value, so it can use only the EXPECT forms; callers have to
// check for an empty result themselves.
std::vector<uint8_t> graphics_item(int item) {
    const gktest::Bytes file = gktest::rqz_atari_graphics_dat();
    RqzV1AtariStGraphicsLoader loader;
    rqz_atari_st_graphics_loader_init(&loader);
    std::vector<uint8_t> out(65536);
    EXPECT_EQ(1, rqz_atari_st_graphics_loader_open_bytes(&loader, file.data(), file.size()));
    const int n = rqz_atari_st_graphics_loader_read_item(&loader, item, out.data(), out.size());
    rqz_atari_st_graphics_loader_close(&loader);
    // The buffer starts at 65536 bytes and is cut to the count read, since the name loaders take
    // the vector's size as the length of the data.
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
    // The name is looked up by icon, 32 for the dagger, and not by its subtype 8 or its info index
    // 31.
    EXPECT_EQ("THING 032", w.name(w.dagger));  // the dagger's icon
    // 198 names fail and leave the table empty: the fallbacks answer.
    size_t cut = names.size() - 1;
    while (cut > 0 && !(names[cut - 1] & 0x80)) --cut;
    // Bit 7 marks the last character of a name. The search starts one byte before the end, so it
    // passes over the final name's own mark and stops just after the mark of the name before,
    // leaving 198 whole names.
    EXPECT_EQ(0, rqz_v1_runtime_load_object_names_m564(rt, names.data(), cut));
    // A failed load also drops the good table loaded before it; the old names do not survive.
    EXPECT_EQ(0u, rt->object_names_loaded);
    EXPECT_EQ("DAGGER", w.name(w.dagger));

    // The action names.
    std::vector<uint8_t> plain = graphics_item(560);
    ASSERT_EQ(1, rqz_v1_runtime_load_action_names_c699(rt, plain.data(), plain.size()));
    EXPECT_STREQ("DEED 43", rqz_v1_runtime_action_name_c699(rt, 43));
    plain.push_back('X');
    // One byte left over after the data that was just accepted is enough to refuse the whole item.
    EXPECT_EQ(0, rqz_v1_runtime_load_action_names_c699(rt, plain.data(), plain.size()));
    // After the failed load an action name is an empty string, not a null pointer.
    EXPECT_STREQ("", rqz_v1_runtime_action_name_c699(rt, 0));
}

TEST(RqzObjects, InscriptionText) {
    char buffer[64];
    const uint8_t ok[] = {'H', 'I', 0x80, 'Y', 'O', 0x81, 'Z'};
    // 0x80 becomes a line break and 0x81 ends the text, so the Z after it is not copied.
    EXPECT_EQ(1, rqz_v1_runtime_copy_inscription_text(ok, sizeof ok, buffer, sizeof buffer));
    EXPECT_STREQ("HI\nYO", buffer);
    const uint8_t bad[] = {'H', 0x7F, 'I', 0};
    // 0x7F is refused. The H before it does not stay behind: the buffer comes back empty.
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
    // With the third argument 0 the defence is passed on unscaled.
    EXPECT_EQ(a.defense, a.effective_defense);
    RqzV1ArmourDefenseReceipt sharp{};
    ASSERT_EQ(1, rqz_v1_runtime_f0143_armour_defense_receipt_pc34(&w.d, w.armour45, 1, &sharp));
    // The product is formed before the integer division by 8: attribute bits of 4 leave the
    // defence as it is, and bits of 0 halve it. This has to come before the next call, which
    // reuses the first receipt for a thing that is no armour.
    EXPECT_EQ(a.defense * (a.attribute_bits + 4) / 8, sharp.effective_defense);
    EXPECT_EQ(0, rqz_v1_runtime_f0143_armour_defense_receipt_pc34(&w.d, w.dagger, 0, &a));
    EXPECT_EQ(0, a.valid);
}

}  // namespace

namespace {

// A small world with one object of each kind the tables split on, a
// scroll with its text, and a party to carry things.
struct SlotWorld {
    uint16_t torch, sword, helmet, shield_of_darc, apple, waterskin, coin, box, ven, mon, scroll,
        chest, blank_scroll, dagger;
    RqzV1Dungeon d{};
    std::unique_ptr<RqzV1Runtime> rt{new RqzV1Runtime()};
    SlotWorld() {
        gktest::DungeonBuilder b;
        const int m = b.add_map(3, 3);
        b.set_square(m, 1, 1, 1);
        torch = b.place(b.add_weapon({.type = 2}), m, 1, 1);
        sword = b.place(b.add_weapon({.type = 10}), m, 1, 1);
        helmet = b.place(b.add_armour({.type = 15}), m, 1, 1);
        shield_of_darc = b.place(b.add_armour({.type = 28}), m, 1, 1);
        apple = b.place(b.add_junk({.type = 29}), m, 1, 1);
        waterskin = b.place(b.add_junk({.type = 1}), m, 1, 1);
        coin = b.place(b.add_junk({.type = 7}), m, 1, 1);
        box = b.place(b.add_junk({.type = 42}), m, 1, 1);
        ven = b.place(b.add_potion({.type = 3}), m, 1, 1);
        mon = b.place(b.add_potion({.type = 0}), m, 1, 1);
        // The low ten bits of a thing number are its record index, and that is what a scroll
        // stores to name its text.
        const uint16_t text = b.add_text("A SCROLL\nREAD ME", false);
        scroll = b.place(b.add_scroll({.text_string_index = text & 0x3FF}), m, 1, 1);
        // One text was added, so index 0x3FE names none and the scroll is blank.
        blank_scroll = b.place(b.add_scroll({.text_string_index = 0x3FE}), m, 1, 1);
        // The dagger is reached only through the chest, which the possession test relies on.
        dagger = b.add_weapon({.type = 8});
        b.chain({dagger});
        chest = b.place(b.add_container({.contents = dagger}), m, 1, 1);
        const std::vector<uint8_t> body = b.body();
        EXPECT_EQ(0, rqz_v1_dungeon_load(&d, body.data(), body.size()));
        rqz_v1_dungeon_set_current(&d);
        rqz_v1_runtime_init(rt.get(), "");
    }
    ~SlotWorld() { rqz_v1_dungeon_unload(); }
    // Goes from a thing to its object type by way of the info index, the form the possession query
    // expects.
    int type_of(uint16_t thing) {
        RqzV1ObjectInfoReceipt r;
        EXPECT_EQ(1, rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(&d, thing, &r));
        return tk1_v1_dungeon_get_object_type_for_info_index_pc34(r.info_index);
    }
};

}  // namespace

TEST(RqzObjects, AllowedSlotsAndActionSets) {
    SlotWorld w;
    const RqzV1Runtime *rt = w.rt.get();
    struct Case {
        const char *what;
        uint16_t thing;
        int slots, set;
    } cases[] = {
        {"torch", w.torch, 0x400, 5},        {"sword", w.sword, 0x40, 13},
        {"helmet", w.helmet, 0x420, 0},      {"shield of darc", w.shield_of_darc, 0x400, 41},
        {"apple", w.apple, 0x501, 0},        {"waterskin", w.waterskin, 0x501, 0},
        {"silver coin", w.coin, 0x500, 37},  {"magical box", w.box, 0x500, 38},
        {"ven potion", w.ven, 0x500, 42},    {"mon potion", w.mon, 0x500, 0},
        {"scroll", w.scroll, 0x500, 0},      {"chest", w.chest, 0x200, 0},
        {"no thing", 0xFFFE, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.slots, rqz_v1_runtime_object_allowed_slots(rt, c.thing));
        EXPECT_EQ(c.set, rqz_v1_runtime_object_action_set_index(rt, c.thing));
    }

    RqzV1ActionSetIndices a;
    ASSERT_EQ(1, rqz_v1_runtime_action_set_indices_g0489(rt, 13, &a));
    // Two action numbers share one word, the first in the low byte: 13 and 17 give 0x110D. Set 0
    // fills all three places with 255, meaning no action.
    EXPECT_EQ(13 | 17 << 8, a.first_two);
    EXPECT_EQ(2, a.third);
    ASSERT_EQ(1, rqz_v1_runtime_action_set_indices_g0489(rt, 0, &a));
    EXPECT_EQ(0xFFFF, a.first_two);
    EXPECT_EQ(255, a.third);
    ASSERT_EQ(1, rqz_v1_runtime_action_set_indices_g0489(rt, 43, &a));
    EXPECT_EQ(6 | 11 << 8, a.first_two);
    // The sets run from 0 to 43, so 44 is the first index refused.
    EXPECT_EQ(0, rqz_v1_runtime_action_set_indices_g0489(rt, 44, &a));
    // This runtime never went through initialisation, so it has no table to read even for a valid
    // index.
    RqzV1Runtime empty{};
    EXPECT_EQ(0, rqz_v1_runtime_action_set_indices_g0489(&empty, 13, &a)) << "not loaded";
}

TEST(RqzObjects, WeaponInfoReceiptAndScrollText) {
    SlotWorld w;
    RqzV1WeaponInfoReceipt r;
    ASSERT_EQ(1, rqz_v1_runtime_f0158_weapon_info_receipt_pc34(&w.d, w.sword, &r)) << r.text;
    EXPECT_EQ(10, r.subtype);
    EXPECT_EQ((std::vector<int>{32, 0, 34, 10, 0}),
              (std::vector<int>{r.weight, r.weapon_class, r.strength, r.kinetic_energy,
                                r.shoot_attributes}));
    const uint8_t bytes[5] = {32, 0, 34, 10, 0};
    // The hash covers the five values as single bytes in this order, so a change of order or width
    // changes it.
    EXPECT_EQ(gk_fnv1a32(bytes, 5), r.hash);
    ASSERT_EQ(1, rqz_v1_runtime_f0158_weapon_info_receipt_pc34(&w.d, w.torch, &r));
    EXPECT_EQ((std::vector<int>{11, 0, 8, 2, 0}),
              (std::vector<int>{r.weight, r.weapon_class, r.strength, r.kinetic_energy,
                                r.shoot_attributes}));
    // The receipt still holds the torch, so valid 0 and subtype -1 show that a refusal resets it.
    EXPECT_EQ(0, rqz_v1_runtime_f0158_weapon_info_receipt_pc34(&w.d, w.helmet, &r));
    EXPECT_EQ(0, r.valid);
    EXPECT_EQ(-1, r.subtype);
    EXPECT_EQ(0, rqz_v1_runtime_f0158_weapon_info_receipt_pc34(nullptr, w.sword, &r));

    char text[64];
    ASSERT_EQ(1, rqz_v1_runtime_decode_scroll_text_pc34(w.rt.get(), w.scroll, text, sizeof text))
        << "a scroll's text shows though its text thing is hidden";
    EXPECT_STREQ("A SCROLL\nREAD ME", text);
    // The buffer still holds the first scroll's text; a scroll without text must empty it.
    EXPECT_EQ(0, rqz_v1_runtime_decode_scroll_text_pc34(w.rt.get(), w.blank_scroll, text,
                                                        sizeof text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, rqz_v1_runtime_decode_scroll_text_pc34(w.rt.get(), w.sword, text, sizeof text));
}

TEST(RqzObjects, PartyPossessionThroughSlotsHandAndChest) {
    SlotWorld w;
    RqzV1Runtime *rt = w.rt.get();
    const int sword_type = w.type_of(w.sword), dagger_type = w.type_of(w.dagger);
    const int apple_type = w.type_of(w.apple);
    EXPECT_EQ(0, rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(rt, sword_type))
        << "no party";
    rt->party_active = 1;
    rt->party.champion_count = 2;
    // 0xFFFF stands for nothing held, in the hand as in the slots.
    rt->party.leader_hand = 0xFFFF;
    for (RqzV1Champion &c : rt->party.champions)
        for (uint16_t &s : c.slots) s = 0xFFFF;
    rt->party.champions[0].health = 10;
    // The second champion counts as a member but is dead, so the apple given to them below must
    // not be found.
    rt->party.champions[1].health = 0;
    // Carried things end their own chains, as the inventory keeps them.
    for (uint16_t t : {w.sword, w.apple, w.chest})
        gk_put_le16(rqz_v1_dungeon_get_thing_record(&w.d, t, nullptr, nullptr, nullptr), 0xFFFE);
    rt->party.champions[0].slots[1] = w.sword;
    rt->party.champions[1].slots[2] = w.apple;
    EXPECT_EQ(1, rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(rt, sword_type));
    EXPECT_EQ(0, rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(rt, apple_type))
        << "a dead champion's things do not count";
    // The chest holding the dagger is not carried by anyone yet; putting it in the leader's hand
    // is what changes the answer.
    EXPECT_EQ(0, rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(rt, dagger_type));
    rt->party.leader_hand = w.chest;
    EXPECT_EQ(1, rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(rt, dagger_type))
        << "inside the chest in hand";
    // -1 is no object type, and the empty slots must not match it.
    EXPECT_EQ(0, rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(rt, -1));
}
