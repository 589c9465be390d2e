// Title C's door rules as tables of cases, and the door picture receipt on
// door pictures made like the synthetic edition's.
#include "tk2/data/tk2_door_mechanics.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_gdat_image.h"

namespace {

// Holds a copy of the graphics bytes next to the loader opened on them, so the bytes live as long
// as the loader does. The destructor body frees the loader before the members go. Do not copy a
// Loader: both copies would free the same state.
struct Loader {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loader(const std::vector<uint8_t> &b) : bytes(b) {
        // Here 0 means success, unlike the receipt functions below, which return 1.
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loader() { tk2_v1_asset_loader_free(&l); }
};

// Values stay within 0 to 15 so that they fit a 4-bit picture, and the seed shifts them: pixel 0
// is 1 for door 1 and 2 for door 2.
std::vector<uint8_t> pattern(int w, int h, int seed) {
    std::vector<uint8_t> px((size_t)(w * h));
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)((i * 7 + (size_t)seed) % 16);
    return px;
}

// A colour map that sends each of the 16 values to itself, so it changes no pixel.
std::vector<uint8_t> identity() {
    std::vector<uint8_t> m(16);
    for (int i = 0; i < 16; ++i) m[(size_t)i] = (uint8_t)i;
    return m;
}

}  // namespace

TEST(Tk2Doors, StatesAndTheirSteps) {
    // The state is the low three bits and the rest must survive: 0x9C holds state 4, and clearing
    // it gives 0x98, which with 2 becomes 0x9A.
    EXPECT_EQ(tk2_door_set_state(0x9C, 2), 0x9A);
    EXPECT_EQ(tk2_door_set_state(0x1009C, 2), 0x9A);  // above bit 15 dropped
    EXPECT_EQ(tk2_door_get_state(0x9C), 4);
    struct Step {
        int state, closing, expect;
    };
    // Closing stops at 4 and opening at 0, and a destroyed door, 5, stays as it is either way. The
    // step does not check its range: 6 simply becomes 7.
    const Step steps[] = {{4, 1, 4}, {0, 0, 0}, {5, 1, 5}, {5, 0, 5}, {2, 1, 3}, {2, 0, 1}, {6, 1, 7}};
    for (const Step &s : steps) {
        EXPECT_EQ(tk2_door_apply_toggle_step(s.state, s.closing), s.expect) << s.state << s.closing;
        // The single-direction functions must agree with the combined step for the same input.
        EXPECT_EQ(s.closing ? tk2_door_advance_close(s.state) : tk2_door_advance_open(s.state), s.expect);
    }
}

TEST(Tk2Doors, WhatADoorStops) {
    struct Case {
        int state, threshold, blocks;
    };
    // States 0, 1 and 5 let a mover through at each threshold tried here; 2 to 4 block when they
    // exceed the threshold. So 3 passes at threshold 3 while 4 does not, and 1 passes even at
    // threshold 0.
    const Case moves[] = {{5, 0, 0}, {3, 3, 0}, {4, 3, 1}, {1, 0, 0}, {2, 0, 1}, {2, 1, 1},
                          {4, 1, 1}, {1, 1, 0}, {0, 0, 0}};
    for (const Case &c : moves)
        EXPECT_EQ(tk2_door_state_blocks_movement(c.state, c.threshold), c.blocks) << c.state << "/" << c.threshold;
    // Projectiles: open, nearly open, destroyed, or a door that lets them pass.
    for (int type = 0; type < 5; ++type)
        for (int state = 0; state <= 5; ++state) {
            const int attrs = tk2_door_get_attributes(type);
            const bool passes = state <= 1 || state == 5 || type == 0;
            EXPECT_EQ(tk2_door_is_passable_to_projectile(state, attrs), passes ? 1 : 0) << type << state;
            // Types 0 and 3 have attributes 3 and 5, which share bit 0, and just these two can be
            // seen through. Projectiles pass only type 0, so sight and flight are separate rules.
            const bool sight = type == 0 || type == 3;
            EXPECT_EQ(tk2_door_creatures_can_see_through(attrs) != 0, sight);
            // This rule starts later than the movement rule above: a creature is held back only at
            // states 3 and 4, and not by a door it can see through. A last argument of 1 lifts the
            // block altogether.
            EXPECT_EQ(tk2_door_creature_is_blocked_by_closed_door(state, attrs, 0),
                      (state == 3 || state == 4) && !sight ? 1 : 0);
            EXPECT_EQ(tk2_door_creature_is_blocked_by_closed_door(state, attrs, 1), 0);
        }
    EXPECT_EQ(tk2_door_wounds_champion_on_close(1, 4), 1);
    EXPECT_EQ(tk2_door_wounds_champion_on_close(0, 4), 0);
    EXPECT_EQ(tk2_door_wounds_champion_on_close(2, 0), 0);
    EXPECT_EQ(tk2_door_wounds_champion_on_close(2, 5), 0);
}

TEST(Tk2Doors, TypesAndDestruction) {
    struct Case {
        int type, state, strength, magic, flags, expect;
    };
    // The result is 1 for destroyed, 0 for held and 2 for an attack the door does not take. Flag
    // bit 0 admits physical attacks and bit 1 magical ones, so a magical attack of 999 against
    // flags 1 still gives 2. Strength equal to the defence is enough: 42 breaks type 1 and 41 does
    // not. A door already in state 5 gives 2.
    const Case cases[] = {
        {1, 4, 42, 0, 1, 1}, {1, 4, 41, 0, 1, 0}, {1, 4, 42, 0, 2, 2}, {1, 4, 999, 1, 1, 2},
        {1, 4, 42, 1, 2, 1}, {1, 5, 999, 0, 3, 2}, {4, 4, 999, 0, 3, 2}, {3, 0, 255, 0, 1, 1},
        {-1, 4, 999, 0, 3, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tk2_door_check_destruction(c.type, c.state, c.strength, c.magic, c.flags), c.expect)
            << c.type << " " << c.strength << " " << c.flags;
    // Defence 0 does not mean weak: type 4 has it, and the table above refuses even strength 999
    // against it.
    const int defence[5] = {110, 42, 230, 255, 0}, attrs[5] = {3, 0, 0, 5, 0};
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(tk2_door_get_defense(t), defence[t]);
        EXPECT_EQ(tk2_door_get_attributes(t), attrs[t]);
        EXPECT_EQ(tk2_door_is_immune_to_melee(t), t == 1 ? 0 : 1);
    }
    // Each call gets a pointer to a single byte, and the last one has nothing after it, so the
    // function may read only that byte. Bytes 9 and 10 stand for types 1 and 2, while 4 gives no
    // type although the tables above have a type 4.
    const uint8_t bytes[] = {9, 10, 0, 3, 4, 11};
    const int types[] = {1, 2, 0, 3, -1, -1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tk2_door_get_type_from_thing_record(&bytes[i]), types[i]);
    EXPECT_EQ(tk2_door_get_type_from_thing_record(nullptr), -1);
    EXPECT_EQ(tk2_door_state_label(1), nullptr);
    EXPECT_EQ(tk2_door_type_label(1), nullptr);
}

// Doors 1-4 as the synthetic edition draws them (plain 4-bit panels and
// IMG3 ones) with the door word the receipt asks for; a door without its
// word, one with an 8-bit picture and one whose word passes 255 are
// refused.
TEST(Tk2Doors, PictureReceipt) {
    gktest::Tk2GraphicsWriter g(5, false);
    for (int d = 1; d <= 4; ++d) {
        const auto px = pattern(48, 40, d);
        // Odd doors use IMG3 and even ones plain 4-bit, so both formats go through the same
        // checks.
        if (d % 2)
            g.add_img3(14, (uint8_t)d, 1, 48, 40, px, identity());
        else
            g.add_image4(14, (uint8_t)d, 1, 48, 40, px, identity());
        // The picture sits in field 1 and the door word in field 4 of the same entry. The words
        // run from 10 to 40, different for each door, so a receipt that read another door's word
        // would show.
        g.add_word(14, (uint8_t)d, 4, (uint16_t)(10 * d));
    }
    g.add_image4(14, 5, 1, 8, 8, pattern(8, 8, 5), identity());  // no word
    g.add_image8(14, 6, 1, 8, 8, pattern(8, 8, 6));
    g.add_word(14, 6, 4, 1);
    g.add_word(14, 7, 4, 300);
    g.add_image4(14, 7, 1, 8, 8, pattern(8, 8, 7), identity());
    // The bytes are taken only now, after the last entry was added.
    Loader l(g.bytes());
    for (int d = 1; d <= 4; ++d) {
        Tk2DoorMaterialReceipt r;
        ASSERT_EQ(tk2_v1_door_gdat_material_receipt(&l.l, d, 1, &r), 1) << d;
        EXPECT_EQ(r.complete, 1u);
        EXPECT_EQ(r.word, 10 * d);
        EXPECT_EQ(r.width, 48);
        EXPECT_EQ(r.height, 40);
        EXPECT_EQ(r.pixels, 48u * 40u);
        EXPECT_NE(r.check, 0u);
    }
    for (int d : {5, 6, 7}) {
        // The receipt starts uninitialised, so complete reading 0 shows that a refusal writes to
        // it too.
        Tk2DoorMaterialReceipt r;
        EXPECT_EQ(tk2_v1_door_gdat_material_receipt(&l.l, d, 1, &r), 0) << d;
        EXPECT_EQ(r.complete, 0u);
    }
    Tk2DoorMaterialReceipt r;
    EXPECT_EQ(tk2_v1_door_gdat_material_receipt(&l.l, 1, 2, &r), 0);  // no such picture
    EXPECT_EQ(tk2_v1_door_gdat_material_receipt(nullptr, 1, 1, &r), 0);
}

// The edition's own door types: every door its maps use (1-4) has a
// complete receipt on the DOS graphics data, which carries the door word
// (the doors' colour key 10), and the receipt's hash is that of the panel
// as the graphics data decodes it.
TEST(Tk2Doors, PictureReceiptOfTheEditionsDoorTypes) {
    Loader edition(gktest::tk2_edition_files().dos_graphics);
    for (int d = 1; d <= 4; ++d) {
        Tk2DoorMaterialReceipt r;
        ASSERT_EQ(tk2_v1_door_gdat_material_receipt(&edition.l, d, 1, &r), 1) << d;
        EXPECT_EQ(r.complete, 1u);
        EXPECT_EQ(r.door, d);
        EXPECT_EQ(r.word, 10);
        EXPECT_EQ(r.metadata.format, 4);
        EXPECT_NE(r.colour_map_check, 0u);
        int w = 0, h = 0, format = 0;
        // The decoded panel belongs to the caller and must go back through
        // tk2_v1_asset_free_pixels. It is freed right after hashing, and the checks below need
        // only its size and hash.
        uint8_t *px = tk2_v1_asset_load_image_field(&edition.l, 14, d, 1, &w, &h, &format);
        ASSERT_NE(px, nullptr) << d;
        // The usual 32-bit FNV-1a starting value. The hash depends on order: one byte for each
        // pixel, row by row, without the size or the colour map.
        uint32_t hash = 2166136261u;
        for (int i = 0; i < w * h; ++i) hash = gk_fnv1a32_byte(hash, px[i]);
        tk2_v1_asset_free_pixels(px);
        EXPECT_EQ(r.width, w);
        EXPECT_EQ(r.height, h);
        EXPECT_EQ(r.pixels, (uint32_t)(w * h));
        EXPECT_EQ(r.pixel_hash, hash) << d;
    }
}
