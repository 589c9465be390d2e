// The game record and start entry over the synthetic TK.BIN and LEV01.DGN,
// the event table, the HUD tables, game over, hunger, the automap, the
// damage display and dialogue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/rules/zorva_champions.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/formats/zorva_level.h"

namespace {

using L = gktest::ZorvaDiscLayout;

// The pointer borrows the string's own storage, so the string has to outlive the call and stay
// unchanged during it. The size is passed separately, which lets zero bytes inside the file count
// as data.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(ZorvaGame, StartEntryAndDungeonStart) {
    ZorvaGameStart game;
    zorva_v1_game_init(&game, "/nowhere");
    // -1 marks a record that has no place yet. Since 0 is a real column, zero could not serve for
    // that.
    EXPECT_EQ(game.x, -1);
    EXPECT_EQ(game.dungeon_start.blocked, 1);
    EXPECT_EQ(game.dungeon_start.level, -1);

    const std::string &tk = gktest::zorva_disc_file("TK.BIN");
    const auto &synthetic = gktest::zorva_synthetic_level1();
    ZorvaRetailStart start;
    ASSERT_EQ(zorva_v1_game_parse_retail_start_entry(u8(tk), tk.size(), 1, &start), 1);
    EXPECT_EQ(start.x, synthetic.start_x);
    EXPECT_EQ(start.y, synthetic.start_y);
    EXPECT_EQ(start.facing, 1);  // east
    ZorvaRetailStart other;
    // The level-1 entry one byte short of the file's end.
    EXPECT_EQ(zorva_v1_game_parse_retail_start_entry(u8(tk), L::tk_start_entries + 15, 1, &other),
              0);
    // Only level 1 has an entry here, so the level number is checked at both ends: 2 would read
    // beyond the data and 0 comes before the first entry.
    EXPECT_EQ(zorva_v1_game_parse_retail_start_entry(u8(tk), tk.size(), 2, &other),
              0);  // past the end
    EXPECT_EQ(zorva_v1_game_parse_retail_start_entry(u8(tk), tk.size(), 0, &other), 0);
    // After these refused parses the facing is -1, so a caller that overlooks the return value
    // still finds no usable direction.
    EXPECT_EQ(other.facing, -1);

    const std::string &lev = gktest::zorva_disc_file("LEV01.DGN");
    auto level = std::make_unique<ZorvaLevel>();
    // Return conventions differ between these calls: the level load reports success as 0, while
    // parse, resolve and apply report it as 1.
    ASSERT_EQ(zorva_v1_level_load(level.get(), u8(lev), lev.size(), 1), 0);
    ZorvaDungeonStart ds;
    // Placing the party takes two steps. Resolving checks level, cell and facing and writes its
    // verdict to ds alone; the game record changes only when that verdict is applied.
    ASSERT_EQ(zorva_v1_game_resolve_dungeon_start(level.get(), 1, start.x, start.y, 1, &ds), 1);
    EXPECT_STREQ(zorva_v1_dungeon_start_status_name(ds.status), "ready");
    EXPECT_EQ(ds.ready_marker, 1);
    ASSERT_EQ(zorva_v1_game_apply_dungeon_start(&game, &ds), 1);
    EXPECT_EQ(game.x, start.x);
    EXPECT_EQ(game.facing, 1);
    EXPECT_EQ(game.level, 1);

    // Facing word 0xC000 is no facing: the start is blocked by direction.
    gktest::ZorvaTkBinOptions options;
    options.start_facing_word = 0xC000;
    const std::string odd = gktest::zorva_tk_bin(options);
    // An unusable facing does not fail the parse. It still returns 1 with facing -1, and the
    // refusal comes later from the resolve step, as the first row below shows.
    ASSERT_EQ(zorva_v1_game_parse_retail_start_entry(u8(odd), odd.size(), 1, &start), 1);
    EXPECT_EQ(start.facing, -1);

    // One result column serves both calls, because apply must refuse exactly what resolve refused.
    // The rows share ds, and the checks after the loop read what the last row left there, so a new
    // row belongs above the ready one.
    const struct {
        int start_level, x, y, facing, status, result;
    } cases[] = {
        {1, synthetic.start_x, synthetic.start_y, -1, ZORVA_START_BLOCKED_DIRECTION, 0},
        {1, 0, 0, 1, ZORVA_START_BLOCKED_CELL, 0},  // a wall
        {2, 1, 1, 1, ZORVA_START_BLOCKED_LEVEL, 0},
        {1, 64, 1, 1, ZORVA_START_BLOCKED_COORDINATE, 0},
        {1, 1, 1, 6, ZORVA_START_READY, 1},
    };
    for (const auto &c : cases) {
        // A new record for each row makes the -1 checked below come from init and not from an
        // earlier row.
        ZorvaGameStart g;
        zorva_v1_game_init(&g, nullptr);
        EXPECT_EQ(zorva_v1_game_resolve_dungeon_start(level.get(), c.start_level, c.x, c.y,
                                                      c.facing, &ds),
                  c.result);
        EXPECT_EQ(ds.status, c.status) << c.x << "," << c.y;
        EXPECT_EQ(zorva_v1_game_apply_dungeon_start(&g, &ds), c.result);
        // A refused start must leave the record untouched, so x keeps its -1.
        EXPECT_EQ(g.x, c.result ? c.x : -1);
    }
    // The last row asked for facing 6, which wraps round the four directions: 6 - 4 = 2.
    EXPECT_EQ(ds.start_facing, 2);
    // A null level is reported through the status as well as the 0, and ds is overwritten, so the
    // ready verdict of the last row does not linger.
    EXPECT_EQ(zorva_v1_game_resolve_dungeon_start(nullptr, 1, 1, 1, 1, &ds), 0);
    EXPECT_EQ(ds.status, ZORVA_START_MISSING);
    EXPECT_STREQ(zorva_v1_dungeon_start_status_name(6), "unknown");
    EXPECT_STREQ(zorva_v1_dungeon_start_status_name(4), "blocked-cell");

    // No known level digest, no data folder: not found.
    EXPECT_EQ(zorva_v1_game_load_level(&game, 1), -1);
    EXPECT_EQ(zorva_v1_cd_track_for_level(1), -1);
}

// The level file may lie deep below the data folder: the search reaches
// eight folders down.
TEST(ZorvaGame, TheLevelFileIsFoundDeepBelowTheDataFolder) {
    // The catalogue goes in before the first load, since a level is accepted only if its digest is
    // known.
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    gktest::TempDir dir;
    std::string deep = dir.path();
    // mkdir creates one folder at a time, so the path grows step by step from a to a/b/c/d/e/f.
    // Six folders stay within the search depth of eight.
    for (const char *part : {"a", "b", "c", "d", "e", "f"}) {
        deep += std::string("/") + part;
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << deep;
    }
    ASSERT_TRUE(gktest::write_file(deep + "/LEV01.DGN", gktest::zorva_disc_file("LEV01.DGN")));
    ZorvaGameStart game;
    // The named string keeps the root's characters alive through both loads, whether or not the
    // record copies them.
    const std::string root = dir.path();
    zorva_v1_game_init(&game, root.c_str());
    ASSERT_EQ(zorva_v1_game_load_level(&game, 1), 0);
    EXPECT_EQ(std::string(game.level_path), deep + "/LEV01.DGN");
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(zorva_v1_game_load_level(&game, 2), -1);  // no such file
}

TEST(ZorvaGame, TkBinTables) {
    const std::string &tk = gktest::zorva_disc_file("TK.BIN");
    int count = 0;
    EXPECT_EQ(zorva_v1_event_table_receipt(u8(tk), tk.size(), &count), 1);
    // Event numbers run from 0 to 60, so 61 is both the count and the first number without a name.
    EXPECT_EQ(count, 61);
    EXPECT_STREQ(zorva_v1_event_name(60), "EV_CONFIG");
    EXPECT_STREQ(zorva_v1_event_name(61), "EV_UNKNOWN");
    std::string renamed = tk;
    // Offset 3 is the first letter after the EV_ prefix. One changed letter makes the whole table
    // fail, and the count returns to 0 instead of keeping the 61 from the call before.
    renamed[L::tk_event_names + 3] = 'X';  // EV_XO_EVENT
    EXPECT_EQ(zorva_v1_event_table_receipt(u8(renamed), renamed.size(), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(zorva_v1_event_table_receipt(u8(tk), L::tk_event_names_end, &count), 0);
    EXPECT_EQ(zorva_v1_event_dispatch(0, 5), -1);
    EXPECT_EQ(zorva_v1_event_dispatch(3, 5), -2);

    ZorvaHudLayoutEntry layout[80];
    ZorvaHudRect rects[40];
    ASSERT_EQ(zorva_v1_hud_layout_parse_tk_bin(u8(tk), tk.size(), layout, 80, &count), 0);
    EXPECT_EQ(count, 80);
    // Entry 19 is the placeholder and has to hold 0xFFFF, while entry 20 must not. The first two
    // rows below break each half of that rule and get different codes, -3 and -4.
    EXPECT_EQ(layout[19].value, 0xFFFF);
    EXPECT_EQ(layout[20].value, 21);
    ASSERT_EQ(zorva_v1_hud_hit_rects_parse_tk_bin(u8(tk), tk.size(), rects, 40, &count), 0);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(rects[9].x1, 72);
    EXPECT_EQ(rects[39].x1, 0);

    struct Edit {
        size_t at;
        uint16_t value;
    };
    // Both parsers run on every row, with separate expected codes, to show that damage to one
    // table leaves the other readable. Entries are 8 bytes, four 16-bit words: entry 3's x lies at
    // 8 * 3 + 4 = 28 bytes into the layout. The word 0xFFFF in a rect reads as -1. A size of 0
    // means the whole file. The layout ends before the rects do, so 227663 bytes fail both, while
    // 229695 fail only the rects.
    const struct {
        const char *what;
        std::vector<Edit> edits;
        size_t size;
        int layout, rects;
    } cases[] = {
        {"entry 19 value 5", {{L::tk_hud_layout + 8 * 19, 5}}, 0, -3, 0},
        {"entry 20 placeholder", {{L::tk_hud_layout + 8 * 20, 0xFFFF}}, 0, -4, 0},
        {"entry 3 word", {{L::tk_hud_layout + 8 * 3 + 2, 1}}, 0, -2, 0},
        {"entry 3 x 321", {{L::tk_hud_layout + 8 * 3 + 4, 321}}, 0, -5, 0},
        {"rect 2 x1 321", {{L::tk_hud_hit_rects + 8 * 2 + 4, 321}}, 0, 0, -2},
        {"rect 2 negative", {{L::tk_hud_hit_rects + 8 * 2, 0xFFFF}}, 0, 0, -2},
        {"layout one byte short", {}, 227663, -1, -1},
        {"rects one byte short", {}, 229695, 0, -1},
    };
    for (const auto &c : cases) {
        // Each row edits its own copy, so changes do not build up from row to row.
        std::string t = tk;
        for (const Edit &e : c.edits) gktest::put_be16(t, e.at, e.value);
        const size_t size = c.size ? c.size : t.size();
        EXPECT_EQ(zorva_v1_hud_layout_parse_tk_bin(u8(t), size, layout, 80, &count), c.layout)
            << c.what;
        EXPECT_EQ(zorva_v1_hud_hit_rects_parse_tk_bin(u8(t), size, rects, 40, &count), c.rects)
            << c.what;
    }
    // An output array with room for 79 of the 80 entries is refused outright, with the same -1 as
    // a short file, and not filled in part.
    EXPECT_EQ(zorva_v1_hud_layout_parse_tk_bin(u8(tk), tk.size(), layout, 79, &count), -1);
    EXPECT_EQ(zorva_v1_hud_hit_rects_parse_tk_bin(u8(tk), tk.size(), rects, 39, &count), -1);
}

// Party slots hold champion indices, and -1 marks an empty slot. Here slot and index are equal,
// which keeps the expected bits below easy to read. Food and water are not set, so a caller that
// depends on them must do it.
std::unique_ptr<ZorvaChampionPool> party_of_three() {
    auto pool = std::make_unique<ZorvaChampionPool>();
    pool->roster_count = 20;
    for (int i = 0; i < 3; ++i) {
        pool->party[i] = i;
        pool->champions[i].alive = 1;
        pool->champions[i].hit_points = 10;
    }
    pool->party[3] = -1;
    pool->party_count = 3;
    return pool;
}

TEST(ZorvaGame, GameOverAndHunger) {
    auto pool = party_of_three();
    ZorvaGameOver over;
    zorva_v1_gameover_init(&over);
    pool->champions[0].alive = pool->champions[1].alive = 0;
    EXPECT_EQ(zorva_v1_gameover_check(&over, pool.get()), 0);
    // A tick before the game is over must not count. If it did, the last pass of the loop below
    // would already return 1 instead of the sixtieth tick.
    EXPECT_EQ(zorva_v1_gameover_tick(&over, 0), 0);
    pool->champions[2].alive = 0;
    EXPECT_EQ(zorva_v1_gameover_check(&over, pool.get()), 1);
    EXPECT_EQ(zorva_v1_gameover_is_active(&over), 1);
    for (int t = 1; t < 60; ++t) ASSERT_EQ(zorva_v1_gameover_tick(&over, 0), 0) << t;
    EXPECT_EQ(zorva_v1_gameover_tick(&over, 0), 1);
    zorva_v1_gameover_victory(&over, 0);
    EXPECT_EQ(over.state, 2);
    zorva_v1_gameover_reset(&over);
    EXPECT_EQ(zorva_v1_gameover_is_active(&over), 0);

    // Hunger: the clocks reach 7,168 on the eighth tick; the ninth feeds.
    pool = party_of_three();
    // The three champions cover the three cases: plenty in store, less than one meal, and nothing
    // at all.
    pool->champions[0].food = 100;
    pool->champions[0].water = 100;
    pool->champions[1].food = 3;
    pool->champions[1].water = 5;
    pool->champions[2].food = 0;
    pool->champions[2].water = 0;
    pool->champions[2].hit_points = 4;
    ZorvaHunger h;
    zorva_v1_hunger_init(&h);
    for (int t = 0; t < 7; ++t) ASSERT_EQ(zorva_v1_hunger_tick(&h, pool.get()), 0);
    // Seven ticks bring the clock to 7 * 1,024 = 7,168 and hurt nobody. The eighth call does the
    // feeding and leaves the clock at 0.
    EXPECT_EQ(h.food_clock, 7168);
    const int hurt = zorva_v1_hunger_tick(&h, pool.get());  // tick 8: d = (8 & 6) + 2 = 2, x 2
    // Hunger and thirst have a bit each per champion, four apart, so champion 2 sets bits 2 and 6.
    // Champion 1 runs out on this same tick but is not hurt yet.
    EXPECT_EQ(hurt, (1 << 2) | (1 << 6));
    // Food falls by 2 * 2 = 4 and water by twice that, 8. Champion 1 has only 3 and 5 left, so
    // both stop at 0 and do not go negative.
    EXPECT_EQ(pool->champions[0].food, 96);
    EXPECT_EQ(pool->champions[0].water, 92);
    EXPECT_EQ(pool->champions[1].food, 0);
    EXPECT_EQ(pool->champions[1].water, 0);
    EXPECT_EQ(pool->champions[2].hit_points, 0);  // 4 - 2 - 3, held at 0
    EXPECT_EQ(pool->champions[2].alive, 1);       // and never killed
    EXPECT_EQ(h.food_clock, 0);
}

TEST(ZorvaGame, AutomapDamageAndDialogue) {
    auto map = std::make_unique<ZorvaAutomap>();
    zorva_v1_automap_init(map.get());
    zorva_v1_automap_reveal_radius(map.get(), 2, 0, 0, 1);
    EXPECT_EQ(zorva_v1_automap_explored_count(map.get(), 2), 4);  // clipped at the corner
    zorva_v1_automap_reveal(map.get(), 16, 1, 1);
    // Column 64 is just off the map. In a row-major table 64 wide it would land on (0, 2), a
    // hidden cell, and raise the count to 5.
    zorva_v1_automap_reveal(map.get(), 2, 64, 1);
    EXPECT_EQ(zorva_v1_automap_explored_count(map.get(), 2), 4);
    EXPECT_EQ(zorva_v1_automap_is_explored(map.get(), 2, 1, 1), 1);
    // The renderer takes no level argument, so the map's current level has to be set first.
    zorva_v1_automap_set_level(map.get(), 2);
    uint8_t squares[64 * 64] = {};
    squares[1] = 1;  // (1, 0) a floor
    std::vector<uint32_t> px(16 * 8);
    const ZorvaAutomapConfig config = zorva_v1_automap_default_config();
    // Four explored cells of 4 by 4 pixels make 64. Cell (1, 0) covers columns 4 to 7 and rows 0
    // to 3, which puts the marker's centre at (6, 2). The last pixel, (15, 7), belongs to an
    // unexplored cell and keeps the buffer's 0.
    EXPECT_EQ(zorva_v1_automap_render(map.get(), squares, 1, 0, &config, px.data(), 16, 8), 4 * 16);
    EXPECT_EQ(px[0], 0xFF808080u);           // (0, 0) a wall
    EXPECT_EQ(px[16 * 3 + 4], 0xFF404040u);  // inside (1, 0), beside the marker
    EXPECT_EQ(px[16 * 2 + 6], 0xFF00FF00u);  // the marker's centre
    EXPECT_EQ(px[16 * 7 + 15], 0u);

    ZorvaDamageDisplay d;
    zorva_v1_damage_display_init(&d);
    for (int i = 0; i < 8; ++i) zorva_v1_damage_display_add(&d, 1, 5, 1);
    zorva_v1_damage_display_add(&d, 2, 5, 0);  // a ninth: dropped, but flashes
    EXPECT_EQ(zorva_v1_damage_display_active(&d, 1), 8);
    EXPECT_EQ(zorva_v1_damage_display_active(&d, 2), 0);
    EXPECT_EQ(zorva_v1_damage_display_flash(&d, 2), 1);
    // The flash is shorter than the numbers: it has ended after 8 ticks, and the entries are gone
    // by tick 8 + 22 = 30.
    for (int t = 0; t < 8; ++t) zorva_v1_damage_display_tick(&d);
    EXPECT_EQ(zorva_v1_damage_display_flash(&d, 2), 0);
    for (int t = 0; t < 22; ++t) zorva_v1_damage_display_tick(&d);
    EXPECT_EQ(zorva_v1_damage_display_active(&d, 1), 0);

    auto npcs = std::make_unique<ZorvaNpcManager>();
    zorva_v1_npc_manager_init(npcs.get());
    // The dialogue is part of the manager, so this reference is valid only as long as npcs is.
    ZorvaDialogue &dlg = npcs->dialogue;
    const char *const lines[3] = {"HELLO", "WHO GOES", nullptr};
    EXPECT_EQ(zorva_v1_dialogue_add_node(&dlg, "GUARD", lines, 3, 0), 0);
    EXPECT_EQ(dlg.nodes[0].line_count, 2);  // stops at the missing line
    EXPECT_EQ(zorva_v1_dialogue_add_node(&dlg, "BYE", lines, 1, 0), 1);
    EXPECT_EQ(zorva_v1_dialogue_node_add_choice(&dlg, 0, "LEAVE", 1), 0);
    // A choice's target is not checked when it is added. Node 9 does not exist, yet the choice
    // gets index 1, and the failure shows only when it is chosen.
    EXPECT_EQ(zorva_v1_dialogue_node_add_choice(&dlg, 0, "FIGHT", 9), 1);
    EXPECT_EQ(zorva_v1_npc_register(npcs.get(), 7, 3, 4, "A VERY LONG NAME THAT DOES NOT FIT IN", 0,
                                    0, 0),
              0);
    // The name has 37 characters and is cut to 31, followed by the terminating zero.
    EXPECT_EQ(std::string(npcs->npcs[0].name).size(), 31u);
    // The lookup returns the index in the manager's table, 0, and not the id 7 given at
    // registration.
    EXPECT_EQ(zorva_v1_npc_find_at(npcs.get(), 3, 4), 0);
    EXPECT_EQ(zorva_v1_npc_find_at(npcs.get(), 4, 4), -1);
    // Interacting starts node 0 at its first line. Its two lines therefore take one advance to
    // reach the second and another to reach the choices.
    EXPECT_EQ(zorva_v1_npc_interact(npcs.get(), 0), 1);
    EXPECT_EQ(zorva_v1_dialogue_advance(&dlg), 1);  // line 1
    EXPECT_EQ(zorva_v1_dialogue_advance(&dlg), 1);  // choices
    EXPECT_EQ(dlg.selected_choice, 0);
    EXPECT_EQ(zorva_v1_dialogue_choose(&dlg, 0), 1);
    EXPECT_EQ(dlg.current_node, 1);
    EXPECT_EQ(zorva_v1_dialogue_advance(&dlg), 0);  // no choices: ends
    EXPECT_EQ(zorva_v1_dialogue_is_active(&dlg), 0);
    zorva_v1_dialogue_start(&dlg, 0);
    // A choice with a bad target closes the dialogue instead of leaving it open on the old node.
    EXPECT_EQ(zorva_v1_dialogue_choose(&dlg, 1), 0);  // target 9 is no node
    EXPECT_EQ(zorva_v1_dialogue_is_active(&dlg), 0);
}

}  // namespace
