// Title C's map queries: wall decorations found in square chains, ornament
// lists, the light descriptor, ladders, the creature blit table, the
// material selectors, and the G1 drawing materials of the synthetic
// edition's DOS dungeon matched against their decoded pictures.
#include "tk2/data/tk2_v1_map_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_dungeon_ornaments.h"
#include "tk2/data/tk2_v1_gdat_image.h"

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2Loaded;

namespace {

// Owns a copy of the bytes, declared before the loader so that it is ready when init takes its
// address and is released only after the destructor has freed the loader. A failed init marks the
// test as failed but does not stop it, since a constructor cannot use the ASSERT macros, which
// return from the function.
struct Loader {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loader(const std::vector<uint8_t> &b) : bytes(b) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loader() { tk2_v1_asset_loader_free(&l); }
};

// One 8 x 8 map with floors in row 1 and the party there.
Tk2DungeonWriter one_map() {
    // Tests add their own records and squares to the returned writer before they ask it for bytes.
    // Row 1 is floor from x = 1 to 6, and the three wall ornaments are what ordinals 1 to 3 of an
    // actuator pick from.
    Tk2DungeonWriter w;
    gktest::Tk2MapSpec spec;
    spec.width = spec.height = 8;
    spec.wall_ornaments = {11, 12, 13};
    w.add_map(spec);
    for (int x = 1; x < 7; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
    w.set_party(1, 1, 0);
    return w;
}

// Packs the text word from its fields: class from bit 11, ordinal in bits 3-10, bit 1 set, bit 0
// by choice. Class 3 with ordinal 41 gives 0x1800 | 0x148 | 2 = 0x194A. An ordinal above 255 would
// run into the class bits. The result is the reference that place() links to a square.
uint16_t wall_text(Tk2DungeonWriter &w, int cls, int ordinal, bool bit0 = false) {
    return w.add_record(2, {(uint16_t)(cls << 11 | ordinal << 3 | 1 << 1 | (bit0 ? 1 : 0))});
}

}  // namespace

// Two chains are searched: one where a creature stands before the wall things, and one that mixes
// text classes and actuators on all four cells. The order of the place calls matters, because the
// searches take the first match and may stop at a thing on the way.
TEST(Tk2MapQueries, WallDecorationsInAChain) {
    Tk2DungeonWriter w = one_map();
    // Square (2, 1): a creature first, then a text and an actuator.
    const uint16_t beast = w.add_record(4, {0xFFFE});
    w.place(beast, 0, 2, 1);
    w.place(wall_text(w, 0, 7), 0, 2, 1, 1);
    w.place(w.add_record(3, {0, 2 << 12}), 0, 2, 1, 1);
    // Square (3, 1): side 1 holds a class-9 text, then a class-3 text; side
    // 2 a class-1 text that ends the search; an actuator with ordinal 2.
    w.place(wall_text(w, 9, 40), 0, 3, 1, 1);
    // This text has to come after the class-9 one on the same cell: a search that stopped at the
    // first text of side 1 would not reach ordinal 41.
    w.place(wall_text(w, 3, 41), 0, 3, 1, 1);
    w.place(wall_text(w, 1, 42), 0, 3, 1, 2);
    w.place(wall_text(w, 4, 43), 0, 3, 1, 3);
    w.place(wall_text(w, 5, 44, true), 0, 3, 1, 0);
    w.place(w.add_record(3, {0, 2 << 12}), 0, 3, 1, 1);
    // Ordinal 9 is larger than the map's list of three ornaments, so resolving side 0 has to fail
    // further down, although an actuator is found there.
    w.place(w.add_record(3, {0, 9 << 12}), 0, 3, 1, 0);
    Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    const int creature_first = tk2_v1_dungeon_get_first_thing(d.get(), 0, 2, 1);
    const int texts = tk2_v1_dungeon_get_first_thing(d.get(), 0, 3, 1);
    int ordinal = 0, found = 0;
    // The text and the actuator both lie on cell 1, the side asked for, yet both wall searches
    // answer -1 because the chain starts with a creature. The ordinal is set to -1 too, so a
    // caller cannot mistake an old value for a find.
    EXPECT_EQ(tk2_v1_dungeon_find_text_wall_gfx(d.get(), creature_first, 0, 1, 0, &ordinal, &found), -1);
    EXPECT_EQ(ordinal, -1);
    EXPECT_EQ(tk2_v1_dungeon_find_actuator_wall_gfx_ordinal(d.get(), creature_first, 0, 1, 0, &ordinal), -1);
    // The search by type does walk past the creature and the text. The mask drops the two cell
    // bits at the top of the reference and leaves type 3 with record 0, which is 0x0C00. A bound
    // of 0 still reaches this third thing of the chain.
    EXPECT_EQ(tk2_v1_dungeon_find_thing_of_type(d.get(), creature_first, 3, 0) & 0x3FFF, 3 << 10 | 0);

    struct Case {
        int facing, side, answer, ordinal;
    };
    // In these rows the side is the cell less the facing: cell 1 is side 1 when facing 0 and side
    // 0 when facing 1. Rows that fail also expect ordinal -1, and they follow rows that succeed,
    // so a value left over from the row before would be noticed.
    const Case cases[] = {
        {0, 1, 0, 41},   // the class-9 text is passed over
        {0, 2, -1, -1},  // class 1 ends the search
        {0, 3, 0, 43},   // class 4 without bit 0
        {0, 0, -1, -1},  // class 5 with bit 0
        {1, 0, 0, 41},   // cell 1 seen facing east is side 0
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_dungeon_find_text_wall_gfx(d.get(), texts, c.facing, c.side, 0, &ordinal, &found), c.answer)
            << c.facing << "/" << c.side;
        EXPECT_EQ(ordinal, c.ordinal) << c.facing << "/" << c.side;
    }
    uint8_t list[16];
    ASSERT_EQ(tk2_v1_dungeon_get_map_wall_gfx_list(d.get(), 0, list, 16), 3);
    int gfx = 0;
    // Ordinals count from 1: the actuator on side 1 has ordinal 2, which picks the second of 11,
    // 12, 13. Side 0 has ordinal 9 with only three entries to choose from, so the next call
    // answers -1.
    ASSERT_EQ(tk2_v1_dungeon_resolve_actuator_wall_gfx(d.get(), texts, 0, 1, 0, list, 3, &gfx, &found), 0);
    EXPECT_EQ(gfx, 12);
    EXPECT_EQ(tk2_v1_dungeon_resolve_actuator_wall_gfx(d.get(), texts, 0, 0, 0, list, 3, &gfx, &found), -1);
    // A bound of 2 stops before the texts further down.
    EXPECT_EQ(tk2_v1_dungeon_find_thing_of_type(d.get(), texts, 3, 2), -1);

    // Three wall ornaments with room for two: refused, the room cleared.
    std::memset(list, 0xAA, sizeof list);
    // The list is all or nothing. With room for two of three entries the call clears the two bytes
    // it was given, and the third byte, still 0xAA, shows that nothing is written past the stated
    // room.
    EXPECT_EQ(tk2_v1_dungeon_get_map_wall_gfx_list(d.get(), 0, list, 2), -1);
    EXPECT_EQ(list[0] | list[1], 0);
    EXPECT_EQ(list[2], 0xAA);
}

// One small map serves three queries. The trick wall at (1, 1) and the outside square at (5, 1)
// are the two squares the ladder search is expected to find, each with its own kind and level
// step.
TEST(Tk2MapQueries, MapFactsAndLadders) {
    Tk2DungeonWriter w = one_map();
    w.set_square(0, 1, 1, gktest::kTk2TrickWall);
    w.set_square(0, 5, 1, gktest::kTk2Outside);
    w.place(w.add_record(0, {0}), 0, 4, 1);
    Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    int wd = 0, ht = 0;
    const uint8_t *tiles = tk2_v1_dungeon_level_tile_data(d.get(), 0, &wd, &ht);
    ASSERT_NE(tiles, nullptr);
    // The tile data is a pointer into the loaded image, not a copy, so it is valid only as long as
    // the loaded dungeon. Level 1 does not exist here and gives a null pointer.
    EXPECT_EQ(tiles, d->image + tk2_v1_dungeon_tile_position(d.get(), 0, 0, 0));
    EXPECT_EQ(wd * ht, 64);
    EXPECT_EQ(tk2_v1_dungeon_level_tile_data(d.get(), 1, &wd, &ht), nullptr);
    Tk2LightMapDescriptorReceipt light;
    ASSERT_EQ(tk2_v1_dungeon_c_light_map_descriptor_receipt(d.get(), 0, &light), 1);
    EXPECT_EQ(light.lit, 0);
    EXPECT_EQ(tk2_v1_dungeon_c_light_map_descriptor_receipt(d.get(), 1, &light), 0);

    // The inputs are the square to search around; the rest is the expected receipt. Offset 0 is
    // the square itself, 1 its north and 2 its east neighbour. From (4, 1) the search passes over
    // that square's own record and finds (5, 1) at distance 1.
    struct Case {
        int x, y;
        int found, offset, distance, fx, kind, step;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 1, 1, -1},  // on the party's own square
        {1, 2, 1, 1, 1, 1, 1, -1},  // north of it
        {4, 1, 1, 2, 1, 5, 2, 1},   // east: the way up
        {3, 3, 0, -1, -1, -1, 0, 0},
    };
    for (const Case &c : cases) {
        Tk2LadderReceipt r;
        // The answer 1 means that the search could run, not that it found something: around (3, 3)
        // it is still 1, with found 0, the positions -1 and the kind 0. The check word is set in
        // that case as well.
        ASSERT_EQ(tk2_v1_FIND_LADDER_AROUND(d.get(), 0, c.x, c.y, &r), 1) << c.x << "," << c.y;
        EXPECT_EQ((int)r.found, c.found);
        EXPECT_EQ(r.offset_index, c.offset);
        EXPECT_EQ(r.distance, c.distance);
        EXPECT_EQ(r.found_x, c.fx);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.level_step, c.step);
        EXPECT_NE(r.check, 0u);
    }
    Tk2LadderReceipt r;
    // The map is 8 wide, so x = 8 is the first column outside it. Here the call itself fails,
    // unlike a search inside the map that finds nothing.
    EXPECT_EQ(tk2_v1_FIND_LADDER_AROUND(d.get(), 0, 8, 1, &r), 0);
    EXPECT_EQ(tk2_v1_FIND_LADDER_AROUND(nullptr, 0, 1, 1, &r), 0);
}

// The rectangle number is 5000 + 25 * position + cell, after the cell has been turned by the
// facing within a 5 x 5 grid. Position 2 with cell 13 gives 5000 + 50 + 13 = 5063, and the last
// position and cell, 22 and 24, give 5574.
TEST(Tk2MapQueries, CreatureBlitRectangles) {
    struct Case {
        int position, cell, facing, expect;
    };
    // Cell 12 is the middle of the grid and stays put for each facing. Cell 0 is a corner and
    // moves to 20, 24 and 4 for facings 1, 2 and 3, which pins down the sense of the rotation.
    const Case cases[] = {
        {0, 12, 0, 5012}, {0, 12, 1, 5012}, {0, 12, 2, 5012}, {0, 12, 3, 5012},
        {0, 0, 0, 5000},  {0, 0, 1, 5020},  {0, 0, 2, 5024},  {0, 0, 3, 5004},
        {2, 13, 0, 5063}, {22, 24, 0, 5574},
    };
    for (const Case &c : cases) {
        int out = -1;
        ASSERT_EQ(tk2_v1_g1_query_creature_blit_recti(c.position, c.cell, c.facing, &out), 1);
        EXPECT_EQ(out, c.expect) << c.position << " " << c.cell << " " << c.facing;
    }
    int out = -1;
    // Positions run from 0 to 22, cells from 0 to 24 and facings from 0 to 3. The first three rows
    // each step one past an upper end, the last goes below zero, and a refused call sets the
    // output to 0.
    for (auto bad : {std::vector<int>{23, 0, 0}, {0, 25, 0}, {0, 0, 4}, {-1, 0, 0}}) {
        EXPECT_EQ(tk2_v1_g1_query_creature_blit_recti(bad[0], bad[1], bad[2], &out), 0);
        EXPECT_EQ(out, 0);
    }
}

// The wrappers for objects, containers and miscellaneous items each produce the same selector type
// with a class of their own. The last loop calls the chain selector directly, to try classes and
// states that the wrappers do not pass in this test.
TEST(Tk2MapQueries, MaterialSelectors) {
    Tk2MaterialSelector s;
    // The link packs 1 in the top two bits, thing type 5 and record 3: 0x4000 | 0x1400 | 3 =
    // 0x5403. Type 5 is the one that goes with class 16.
    const Tk2StaticObject sword{0x4000 | 5 << 10 | 3, 1, 2, 7, 0};
    ASSERT_EQ(tk2_v1_g1_static_object_material_selector(&sword, 4, &s), 1);
    EXPECT_EQ(s.cls, 16);
    EXPECT_EQ(s.cell, 1);
    EXPECT_EQ(s.view_slot, 4);
    const uint32_t first = s.check;
    const Tk2StaticObject chest{9 << 10, 0, 0, 1, 1};
    ASSERT_EQ(tk2_v1_g1_static_container_material_selector(&chest, 4, &s), 1);
    // State 4 is accepted for a container, while the rows below show it refused for class 16: the
    // range of the state depends on the class.
    EXPECT_EQ(s.state, 4);
    EXPECT_EQ(s.open, 1);
    EXPECT_NE(s.check, first);
    ASSERT_EQ(tk2_v1_g1_static_misc_material_selector(10 << 10, 0, 0, 3, 1, &s), 1);
    EXPECT_EQ(s.cls, 21);
    struct Bad {
        uint16_t link;
        int cls, state;
    };
    // The rows try a link that names no record, the classes just below and just above the range 16
    // to 21, and states too large for classes 16 and 20. Setting ok to 7 first proves that a
    // refused call clears it.
    for (const Bad &b : {Bad{0xFFFE, 16, 0}, Bad{1, 15, 0}, Bad{1, 22, 0}, Bad{1, 16, 4}, Bad{1, 20, 2}}) {
        s.ok = 7;
        EXPECT_EQ(tk2_v1_g1_static_chain_material_selector(b.link, 0, 0, b.cls, 0, b.state, 0, &s), 0);
        EXPECT_EQ(s.ok, 0u);
    }
}

// The typed and text readers over a loader: the entry of the asked type
// only, and nothing for a key that is not there.
TEST(Tk2MapQueries, TheTypedAndTextReadersTakeTheirOwnEntry) {
    // Both entries have the same category, index and sub, 3/2/1, and differ only in type. A reader
    // that ignored the type could return the wrong one, which the differing pointers below rule
    // out.
    gktest::Tk2GraphicsWriter gw(5, false);
    gw.add_text(3, 2, 1, "HELLO");
    gw.add_data(3, 2, 1, {9, 8, 7});
    Loader g(gw.bytes());
    const uint8_t *bytes = nullptr;
    uint64_t size = 0;
    ASSERT_EQ(tk2_v1_boot_g1_text_read(&g.l, 3, 2, 1, &bytes, &size), 1);
    // The stored text may be longer than the five letters, so only a lower limit is checked and
    // just the first five bytes are compared.
    ASSERT_GE(size, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes), 5), "HELLO");
    const uint8_t *text = bytes;
    uint64_t data_size = 0;
    ASSERT_EQ(tk2_v1_boot_g1_raw_read(&g.l, 8, 3, 2, 1, &bytes, &data_size), 1);
    EXPECT_EQ(data_size, 3u);
    EXPECT_NE(bytes, text) << "the data entry, not the text";
    const struct {
        const char *name;
        int type, category, index, sub;
    } missing[] = {{"no such sub", 5, 3, 2, 2}, {"no such type", 1, 3, 2, 1}, {"no such category", 5, 4, 2, 1}};
    // Each row changes one part of a key that exists. The outputs get a real pointer and a size of
    // 9 before every call, so the null and the 0 must come from the failing read itself.
    for (const auto &m : missing) {
        bytes = text;
        size = 9;
        EXPECT_EQ(tk2_v1_boot_g1_raw_read(&g.l, m.type, m.category, m.index, m.sub, &bytes, &size), 0) << m.name;
        EXPECT_EQ(bytes, nullptr) << m.name;
        EXPECT_EQ(size, 0u) << m.name;
    }
    EXPECT_EQ(tk2_v1_boot_g1_text_read(nullptr, 3, 2, 1, &bytes, &size), 0);
}

// The edition's DOS dungeon and graphics: creature chips of map 2 match
// their decoded pictures; map 0's chest (bits 1-2 of its third word 1, so
// item type 8) and its weapons, whose types the edition draws only for
// 1-3, are read through a reader that draws every item with type 1's
// picture and notes the types asked for.
TEST(Tk2MapQueries, MapChipsMatchTheirDecodedPictures) {
    const auto &f = gktest::tk2_edition_files();
    Tk2Loaded d(f.dos_dungeon);
    ASSERT_TRUE(d.g1());
    Loader g(f.dos_graphics);
    void *ctx = &g.l;
    auto creatures = std::make_unique<Tk2CreatureChipList>();
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_creature_map_chip_runtime(
                  d.get(), 2, tk2_v1_gdat_raw_reader, tk2_v1_boot_g1_image_metadata_read,
                  tk2_v1_boot_g1_image_local_palette_read, ctx, creatures.get()),
              1);
    ASSERT_GT(creatures->count, 0);
    const Tk2CreatureChip &c = creatures->e[0];
    uint32_t identity = 0;
    EXPECT_EQ(tk2_v1_g1_creature_map_chip_material_identity(&c, &identity), 1);
    EXPECT_NE(identity, 0u);
    // The instance match ties a chip to its link, square and facing as well as its picture: the
    // same values with x one further must fail. The material match after it takes only the type,
    // the size and the palette check.
    EXPECT_EQ(tk2_v1_g1_creature_map_chip_matches_decoded_instance(creatures.get(), c.link, c.x, c.y, c.facing,
                                                                   c.type, c.image.width, c.image.height,
                                                                   c.image.palette_check),
              1);
    EXPECT_EQ(tk2_v1_g1_creature_map_chip_matches_decoded_instance(creatures.get(), c.link, c.x + 1, c.y,
                                                                   c.facing, c.type, c.image.width,
                                                                   c.image.height, c.image.palette_check),
              0);
    EXPECT_EQ(tk2_v1_g1_creature_map_chip_matches_decoded_material(creatures.get(), c.type, c.image.width,
                                                                   c.image.height, c.image.palette_check),
              1);

    // Hashes one byte per pixel with 32-bit FNV-1a, as a separate reckoning of the check stored in
    // a chip. If no picture loads, the loop does not run and the start value comes back.
    auto decoded_check = [&](int category, int index) {
        int w = 0, h = 0, fmt = 0;
        uint8_t *px = tk2_v1_asset_load_image_field(&g.l, category, index, 249, &w, &h, &fmt);
        uint32_t hash = 2166136261u;
        for (int i = 0; px && i < w * h; ++i) hash = gk_fnv1a32_byte(hash, px[i]);
        tk2_v1_asset_free_pixels(px);
        return hash;
    };
    // Static because the callbacks are plain functions that cannot capture, and their context
    // argument already carries the loader. The list keeps growing, so it is compared right after
    // the container run, before the weapon run adds to it.
    static std::vector<int> asked;
    // The three readers must all swap in type 1 alike, so that bytes, size and palette belong to
    // the same picture. Only raw() notes the request; noting it in the others too would put more
    // than one entry in the list.
    struct Redraw {
        static int raw(void *l, int cat, int type, int sub, const uint8_t **b, uint64_t *n) {
            asked.push_back(cat << 8 | type);
            return tk2_v1_gdat_raw_reader(l, cat, 1, sub, b, n);
        }
        static int facts(void *l, int cat, int, int sub, int *w, int *h, int *f, uint32_t *dc) {
            return tk2_v1_boot_g1_image_metadata_read(l, cat, 1, sub, w, h, f, dc);
        }
        static int pal(void *l, int cat, int, int sub, uint8_t p[16], uint32_t *ck) {
            return tk2_v1_boot_g1_image_local_palette_read(l, cat, 1, sub, p, ck);
        }
    };
    // The chest's chip is that of its item type, as the floor items read
    // it, not that of the chest of type 1 that bits 1-2 alone would name.
    auto boxes = std::make_unique<Tk2ItemChipList>();
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_container_map_chip_runtime(d.get(), 0, Redraw::raw, Redraw::facts,
                                                                        Redraw::pal, ctx, boxes.get()),
              1);
    ASSERT_EQ(boxes->count, 1);
    const Tk2ItemChip &b = boxes->e[0];
    EXPECT_EQ(b.type, 8);
    // Exactly one raw read is expected, for category 20 and type 8, noted as 20 * 256 + 8 = 5128.
    // The type asked for is the chest's own, while the pixels compared on the next line are those
    // of type 1.
    EXPECT_EQ(asked, std::vector<int>{20 << 8 | 8});
    EXPECT_EQ(b.decoded_check, decoded_check(20, 1));
    EXPECT_EQ(tk2_v1_g1_container_map_chip_matches_decoded_instance(boxes.get(), b.link, b.x, b.y, b.type,
                                                                    b.image.width, b.image.height,
                                                                    b.image.palette_check, b.decoded_check),
              1);
    // Flipping the lowest bit of the decoded check is enough to make the match fail, so the size
    // and the palette check alone do not identify the picture.
    EXPECT_EQ(tk2_v1_g1_container_map_chip_matches_decoded_instance(boxes.get(), b.link, b.x, b.y, b.type,
                                                                    b.image.width, b.image.height,
                                                                    b.image.palette_check, b.decoded_check ^ 1),
              0);

    // Weapon type 6 has no picture in the edition: the whole list fails.
    auto weapons = std::make_unique<Tk2ItemChipList>();
    // The same dungeon and list are used twice. The plain readers fail and leave the list
    // incomplete; the redrawing readers then succeed, which places the cause in the picture and
    // not in the dungeon's records.
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_weapon_map_chip_runtime(
                  d.get(), 0, tk2_v1_gdat_raw_reader, tk2_v1_boot_g1_image_metadata_read,
                  tk2_v1_boot_g1_image_local_palette_read, ctx, weapons.get()),
              0);
    EXPECT_EQ(weapons->complete, 0u);
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_weapon_map_chip_runtime(d.get(), 0, Redraw::raw, Redraw::facts,
                                                                     Redraw::pal, ctx, weapons.get()),
              1);
    ASSERT_EQ(weapons->count, 1);
    const Tk2ItemChip &wp = weapons->e[0];
    EXPECT_EQ(wp.type, 6);
    EXPECT_EQ(wp.decoded_check, decoded_check(16, 1));
    EXPECT_EQ(tk2_v1_g1_weapon_map_chip_matches_decoded_instance(weapons.get(), wp.link, wp.x, wp.y, wp.type,
                                                                 wp.image.width, wp.image.height,
                                                                 wp.image.palette_check, wp.decoded_check),
              1);
    EXPECT_EQ(tk2_v1_g1_weapon_map_chip_material_identity(&wp, &identity), 1);
}

// Wall texts of the G1 text list take their ornament's four words and
// offset; a missing word clears the whole record.
TEST(Tk2MapQueries, TextWallMaterials) {
    gktest::Tk2GraphicsWriter gw(5, false);
    // The four words become 104, 105, 107 and 110, each naming its own sub, so a swapped pair
    // would show. Sub 10 is the last of them and is read back below as words[3] = 110.
    for (uint8_t sub : {4, 5, 7, 10}) gw.add_word(9, 3, sub, (uint16_t)(100 + sub));
    gw.add_offset(9, 3, 253, 1, 2);
    std::vector<uint8_t> px(16 * 8, 2), map(16);
    for (int i = 0; i < 16; ++i) map[(size_t)i] = (uint8_t)i;
    gw.add_image4(9, 3, 1, 16, 8, px, map);
    for (uint8_t sub : {4, 5, 7}) gw.add_word(9, 4, sub, 1);  // sub 10 missing
    Loader g(gw.bytes());
    // The empty braces zero the whole list, so only the fields set here differ from 0. The test
    // fills in a finished list of map 5 by hand and needs no dungeon.
    Tk2G1Map5TextList t{};
    t.h.complete = 1;
    t.h.map = 5;
    t.h.count = 3;
    t.e[0].kind = 1, t.e[0].text_index = 0x0003, t.e[0].link = 2 << 10;
    t.e[1].kind = 0, t.e[1].text_index = 0x0004;       // a message, not a wall text
    t.e[2].kind = 1, t.e[2].text_index = 0x0103;       // high byte 1: not taken
    Tk2TextWallGfxList out;
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_text_wall_gfx_image_material_runtime(
                  &t, tk2_v1_boot_g1_wall_gfx_scalar_read, tk2_v1_boot_g1_image_metadata_read,
                  tk2_v1_boot_g1_image_local_palette_read, &g.l, &out),
              1);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.e[0].m.words[3], 110);
    // The offset's two parts, 1 and 2, are packed into one word with the first in the high byte: 1
    // * 256 + 2 = 0x0102.
    EXPECT_EQ(out.e[0].m.offset, 0x0102);
    EXPECT_EQ(out.e[0].m.image_found, 1);
    EXPECT_EQ(out.e[0].m.width, 16);
    EXPECT_EQ(tk2_v1_g1_text_wall_gfx_allows_button_material(&out, 3, 1), 1);
    EXPECT_EQ(tk2_v1_g1_text_wall_gfx_allows_button_material(&out, 3, 0), 0);
    t.e[1].kind = 1;  // now ornament 4, which lacks a word
    // Entry 0 is still good, yet the count ends at 0: one wall text with a missing word refuses
    // the whole list instead of being left out.
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_text_wall_gfx_runtime(&t, tk2_v1_boot_g1_wall_gfx_scalar_read, &g.l, &out), 0);
    EXPECT_EQ(out.count, 0);
    t.h.zero_a = 1;
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_text_wall_gfx_runtime(&t, tk2_v1_boot_g1_wall_gfx_scalar_read, &g.l, &out), 0);
}

// Timers are read from raw bytes, the flight source from plain arguments and the missile from a
// dungeon record. Each part also tries input that has to be refused.
TEST(Tk2MapQueries, MissileReceipts) {
    uint8_t timers[20] = {};
    timers[10 + 4] = 7;
    timers[10 + 8] = 0x00;
    timers[10 + 9] = 0x0C;  // word 0x0C00: bits 10-11 = 3
    Tk2MissileTimerReceipt t;
    // Timers are 10 bytes long, so timer 1 starts at byte 10. Its word at byte 8 is stored low
    // byte first: 0x00, 0x0C reads as 0x0C00, and shifting right by 10 gives 3.
    ASSERT_EQ(tk2_v1_g1_direct_missile_timer_receipt(timers, 20, 1, &t), 1);
    EXPECT_EQ(t.byte4, 7);
    EXPECT_EQ(t.bits10_11, 3);
    // Timer 2 would begin at byte 20, the end of the buffer. A length of 19 is no whole number of
    // timers and is refused even for timer 0, whose ten bytes are all there.
    EXPECT_EQ(tk2_v1_g1_direct_missile_timer_receipt(timers, 20, 2, &t), 0);
    EXPECT_EQ(tk2_v1_g1_direct_missile_timer_receipt(timers, 19, 0, &t), 0);

    Tk2FlyingItemSourceReceipt s;
    ASSERT_EQ(tk2_v1_g1_flying_item_source_receipt(14 << 10, 14, 3, 12, 2, 4, 12, 1, &s), 1);
    // Found with the same sum as the creature rectangles: 5000 + 25 * 4 + 12 = 5112.
    EXPECT_EQ(s.rectangle, 5112);
    // Each row spoils one value of the good call: the category, the sub, the value after it, the
    // position, the cell and the closing flag.
    for (auto bad : {std::vector<int>{12, 3, 12, 2, 4, 12, 1}, {14, 3, 11, 2, 4, 12, 1},
                     {14, 3, 12, 4, 4, 12, 1}, {14, 3, 12, 2, 23, 12, 1}, {14, 3, 12, 2, 4, 25, 1},
                     {14, 3, 12, 2, 4, 12, 0}})
        EXPECT_EQ(tk2_v1_g1_flying_item_source_receipt(1, bad[0], bad[1], bad[2], bad[3], bad[4], bad[5],
                                                       bad[6], &s),
                  0);

    Tk2DungeonWriter w = one_map();
    const uint16_t missile = w.add_record(14, {0x0102, 0x0304, 0x0506});
    w.place(missile, 0, 2, 1);
    Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    Tk2DirectMissileReceipt m;
    ASSERT_EQ(tk2_v1_g1_direct_missile_receipt(d.get(), missile, &m), 1);
    // The record's words are stored low byte first after its link word. So 0x0304 shows up as byte
    // 4 = 0x04 and byte 5 = 0x03, while its neighbours are read as whole words.
    EXPECT_EQ(m.word1, 0x0102);
    EXPECT_EQ(m.byte4, 0x04);
    EXPECT_EQ(m.byte5, 0x03);
    EXPECT_EQ(m.word3, 0x0506);
    EXPECT_EQ(tk2_v1_g1_direct_missile_receipt(d.get(), 0, &m), 0);  // a door
}

// What a missile carries decides how it flies: a table of payloads, one
// missile inside another, clouds without a record and their graphics word.
TEST(Tk2MapQueries, FlyingItemSelector) {
    Tk2DungeonWriter w = one_map();
    const uint16_t sword = w.add_record(5, {0x000A});
    const uint16_t beast = w.add_record(4, {0xFFFE, 0x0009});
    const uint16_t scroll = w.add_record(7, {0x0000});
    const uint16_t potion = w.add_record(8, {0x0003});
    const uint16_t inner = w.add_record(14, {scroll, 0, 0});
    const uint16_t inner_cloud = w.add_record(14, {0xFF85, 0, 0});
    // Each carried thing is wrapped in one more missile below. A case that carries "inner" is
    // therefore two missiles deep and works, and one that carries this record is three deep and is
    // refused.
    const uint16_t deepest = w.add_record(14, {inner, 0, 0});
    struct Case {
        const char *what;
        uint16_t carried;
        int ok, database, cls, type;
    };
    // The database is bits 10-13 of the carried reference. A cloud has no record: 0xFF85 gives
    // database 15, and its low bits give type 5. It then depends on a graphics word for that type,
    // which is written below for type 5 only.
    const Case cases[] = {
        {"a weapon", sword, 1, 5, 16, 10},
        {"a creature", beast, 1, 4, 15, 9},
        {"a cloud of type 5 with its word", 0xFF85, 1, 15, 13, 5},
        {"a cloud of type 6 without one", 0xFF86, 0, 0, 0, 0},
        {"a missile carrying a scroll", inner, 1, 7, 18, 0},
        {"a missile carrying a cloud", inner_cloud, 1, 15, 13, 5},
        {"three missiles deep", deepest, 0, 0, 0, 0},
        {"a potion has no flying image", potion, 0, 0, 0, 0},
    };
    std::vector<uint16_t> missiles;
    // The outer missiles are added in table order, so missiles[i] carries the thing of cases[i].
    // They are not placed on a square: the selector starts from the reference alone.
    for (const Case &c : cases) missiles.push_back(w.add_record(14, {c.carried, 0, 0}));
    Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    gktest::Tk2GraphicsWriter gw(5, false);
    gw.add_word(13, 5, 1, 0x21);
    Loader g(gw.bytes());
    for (size_t i = 0; i < missiles.size(); ++i) {
        const Case &c = cases[i];
        Tk2FlyingItemSourceReceipt src;
        ASSERT_EQ(tk2_v1_g1_flying_item_source_receipt(missiles[i], 14, 3, 8, 0, 4, 12, 1, &src), 1);
        Tk2FlyingItemSelectorReceipt r;
        // The receipt is filled with 0x5A so that the zeros expected of a refused payload must
        // have been written by the call.
        std::memset(&r, 0x5A, sizeof r);
        EXPECT_EQ(tk2_v1_g1_flying_item_selector_receipt(d.get(), &g.l, &src, &r), c.ok) << c.what;
        EXPECT_EQ(r.ok, (uint32_t)c.ok) << c.what;
        EXPECT_EQ(r.database, c.database) << c.what;
        EXPECT_EQ(r.graphics_class, c.cls) << c.what;
        EXPECT_EQ(r.type, c.type) << c.what;
        if (c.ok) EXPECT_NE(r.check, 0u) << c.what;
    }
    Tk2FlyingItemSourceReceipt not_a_missile;
    // The source receipt accepts a weapon's link, since it is given no dungeon to look the link up
    // in. It is the selector that turns it down.
    ASSERT_EQ(tk2_v1_g1_flying_item_source_receipt(sword, 14, 3, 8, 0, 4, 12, 1, &not_a_missile), 1);
    Tk2FlyingItemSelectorReceipt r;
    EXPECT_EQ(tk2_v1_g1_flying_item_selector_receipt(d.get(), &g.l, &not_a_missile, &r), 0);
    EXPECT_EQ(tk2_v1_g1_flying_item_selector_receipt(d.get(), &g.l, nullptr, &r), 0);
    // Type 14 has no class of its own either. A missile inside a missile gets its picture only
    // because the selector goes on to what the inner one carries.
    for (int db : {2, 3, 11, 12, 13, 14}) EXPECT_EQ(tk2_v1_g1_flying_item_graphics_class(db), -1) << db;
}

// The source's picture (category 14, index 3, sub 8): its summary, then its
// decoded pixels; a sub the graphics data lacks gives neither.
TEST(Tk2MapQueries, FlyingItemImages) {
    std::vector<uint8_t> px(16 * 8), map(16);
    // Each row runs 1, 6, 11, 0 and on through all sixteen values, since 5 and 16 share no factor.
    // With the identity map above, decoded pixels equal these values and can be hashed directly.
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)((i * 5 + 1) % 16);
    for (int i = 0; i < 16; ++i) map[(size_t)i] = (uint8_t)i;
    gktest::Tk2GraphicsWriter gw(5, false);
    gw.add_image4(14, 3, 8, 16, 8, px, map);
    Loader g(gw.bytes());
    Tk2FlyingItemSourceReceipt src;
    ASSERT_EQ(tk2_v1_g1_flying_item_source_receipt(14 << 10, 14, 3, 8, 0, 4, 12, 1, &src), 1);
    Tk2FlyingItemImageReceipt summary, decoded;
    ASSERT_EQ(tk2_v1_g1_flying_item_summary_image_receipt(&g.l, &src, &summary), 1);
    EXPECT_EQ(summary.summary.header.width, 16);
    EXPECT_EQ(summary.summary.header.height, 8);
    // The summary reads the size without decoding, so it reports no pixels. Decoding gives 16 * 8
    // = 128 and a different check, which keeps the two receipts apart.
    EXPECT_EQ(summary.pixels, 0u);
    ASSERT_EQ(tk2_v1_g1_flying_item_decoded_material_receipt(&g.l, &src, &decoded), 1);
    EXPECT_EQ(decoded.pixels, 128u);
    uint32_t hash = 2166136261u;
    for (uint8_t v : px) hash = gk_fnv1a32_byte(hash, v);
    EXPECT_EQ(decoded.pixel_hash, hash);
    EXPECT_NE(decoded.check, summary.check);

    // Sub 10 is a valid source value, so the source receipt succeeds; it is the missing picture
    // that makes both image calls fail. The decoded receipt was good before, so its ok must be
    // cleared.
    ASSERT_EQ(tk2_v1_g1_flying_item_source_receipt(14 << 10, 14, 3, 10, 0, 4, 12, 1, &src), 1);
    EXPECT_EQ(tk2_v1_g1_flying_item_summary_image_receipt(&g.l, &src, &summary), 0);
    EXPECT_EQ(tk2_v1_g1_flying_item_decoded_material_receipt(&g.l, &src, &decoded), 0);
    EXPECT_EQ(decoded.ok, 0u);
}

// The wall actuator material reads its ornament from the map data area at
// the header's byte 9 >> 4; a missing word clears the record.
TEST(Tk2MapQueries, ActuatorWallMaterial) {
    Tk2DungeonWriter w = one_map();
    w.place(w.add_record(0, {0}), 0, 2, 1);
    Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    d->image[9] = 0x29;  // v = 2: the third tile byte of map 0
    // Taken from the image and not written as a number, so the graphics words below are stored
    // under whatever tile byte the writer produced there.
    const int ornament = d->image[d->map_data_offset + 2];
    gktest::Tk2GraphicsWriter gw(5, false);
    for (uint8_t sub : {4, 5, 7, 10}) gw.add_word(9, (uint8_t)ornament, sub, (uint16_t)(200 + sub));
    gw.add_offset(9, (uint8_t)ornament, 253, -1, 3);
    Loader g(gw.bytes());
    Tk2ActuatorWallGfxRecord r;
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_actuator_wall_gfx_image_material_runtime(
                  d.get(), 77, tk2_v1_boot_g1_wall_gfx_scalar_read, tk2_v1_boot_g1_image_metadata_read,
                  tk2_v1_boot_g1_image_local_palette_read, &g.l, &r),
              1);
    EXPECT_EQ(r.value, 77);
    EXPECT_EQ(r.v, 2);
    EXPECT_EQ(r.m.ornament, ornament);
    EXPECT_EQ(r.m.words[0], 204);
    // The picture is optional but the words are not: the call succeeds without an image, while the
    // last case, an ornament with no words, fails.
    EXPECT_EQ(r.m.image_found, 0);  // no picture: the words alone
    EXPECT_EQ(tk2_v1_g1_actuator_wall_gfx_allows_button_material(&r, ornament, 1), 1);
    // 0x0F >> 4 would give index 0, a byte that exists in the map data, so the refusal comes from
    // the limit on byte 9 and not from a failed lookup.
    d->image[9] = 0x0F;  // byte 9 must be above 15
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_actuator_wall_gfx_runtime(d.get(), 1, tk2_v1_boot_g1_wall_gfx_scalar_read,
                                                                      &g.l, &r),
              0);
    d->image[9] = 0x39;  // v = 3: an ornament without words
    d->image[d->map_data_offset + 3] = (uint8_t)(ornament + 1);
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_actuator_wall_gfx_runtime(d.get(), 1, tk2_v1_boot_g1_wall_gfx_scalar_read,
                                                                      &g.l, &r),
              0);
    EXPECT_EQ(r.ok, 0u);
}
