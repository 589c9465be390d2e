/*
 * Builds a two-map world, encodes it as a save, then loads both the dungeon and the save back
 * through the program. The constructor does it all and sets ok at the end, so a failed load leaves
 * ok false. The destructor frees the record and the dungeon.
 */
#include "support/tk2_saved_game.h"

#include "support/tk2_save_stream_writer.h"
#include "tk2/saves/tk2_v1_wmsave_parse.h"

namespace gktest {

namespace {
constexpr uint16_t kEnd = 0xFFFE;
}

// Flags are written for known types only. Type 7 alone has bit 0, and the encoder's ai_spec in the
// constructor must agree, since it picks the creature mask.
int tk2_saved_game_ai(void *, int type, uint16_t *flags) {
    if (type < 1 || type > 9) return -1;
    *flags = type == 7 ? 1 : 0;
    return 0;
}

Tk2SavedGame::Tk2SavedGame() {
    // The writer's party word also sizes the saved first-record list, which
    // must not exceed the tile bytes: facing 0 and row 1 keep it small.
    Tk2MapSpec a;
    a.width = 10;
    a.height = 8;
    w.add_map(a);
    Tk2MapSpec b;
    b.width = 6;
    b.height = 5;
    b.level = 1;
    w.add_map(b);
    for (int x = 1; x < 9; ++x)
        for (int y = 1; y < 7; ++y) w.set_square(0, x, y, kTk2Floor);
    for (int x = 1; x < 5; ++x)
        for (int y = 1; y < 4; ++y) w.set_square(1, x, y, kTk2Floor);
    w.set_party(4, 1, 0);
    const uint16_t creature = w.place(w.add_record(4, {kEnd, 0x0007, 40, 0, 0, 0, 0}), 0, 3, 3);
    const uint16_t weapon = w.add_record(5, {0x0008});
    const uint16_t potion = w.add_record(8, {0x1003});
    // Word 1 heads the creature's possessions, and the weapon leads on to the potion.
    w.record_words(creature)[1] = weapon;
    w.chain(weapon, {potion});
    w.place(w.add_record(5, {0x0009}), 0, 4, 4, 1);
    w.place(w.add_record(10, {0x0002}), 0, 6, 4, 3);
    w.place(w.add_record(14, {0xFF85, 0x0A0B, 0}), 1, 2, 2, 2);
    w.place(w.add_record(15, {0x0031}), 1, 3, 3, 1);
    // The records the champions carry: the save's databases count them.
    w.add_record(5, {0x0008});
    w.add_record(10, {0x0002});

    builder.prefix = w.save_prefix();
    builder.set_tick(tick);
    builder.set_party(party_x, party_y, party_facing, party_map);
    builder.add_champion("ALMER");
    builder.add_champion("BRISK");
    builder.set_leader(1);
    builder.add_timer({1520, 1, 5, 0, 0x0C00, 0});
    builder.add_timer({1510, 0, 12, 1, 0, 0});
    builder.add_timer({1600, 0, 5, 0, 0x0304, 0});
    builder.set_root(0, 1, {5, {0xFE, 0xFF, 0x08, 0x00}, {}});
    // Champion 2 equals the champion count, so this is the hand; the first two bytes are the end
    // link 0xFFFE.
    builder.set_root(2, 0, {10, {0xFE, 0xFF, 0x02, 0x00}, {}});
    Tk2SaveStreamWriter sw;
    sw.ai_spec = [](int type) { return type == 7; };
    // Runs after the world is complete, as later records would not reach the stream.
    builder.record_bits = sw.squares(w);
    save = builder.payload();
    dungeon_bytes = w.bytes(Tk2DungeonLayout::Plain);
    Tk2SaveFixedStateReceipt fixed{};
    if (tk2_v1_dungeon_load(&dungeon, dungeon_bytes.data(), dungeon_bytes.size()) != 0 ||
        tk2_v1_original_raw_wmsave_fixed_state_receipt(save.data(), save.size(), &fixed) != 1)
        return;
    tk2_v1_save_load_record_init(record.get(), &fixed);
    ok = tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(
             record.get(), save.data(), save.size(), 1, &dungeon, tk2_saved_game_ai, nullptr,
             &receipt) == 1;
}

Tk2SavedGame::~Tk2SavedGame() {
    // Freed before the dungeon it was restored against; the unique_ptr then deletes the struct
    // itself.
    tk2_v1_wmsave_game_load_owner_free(record.get());
    tk2_v1_dungeon_free(&dungeon);
}

}  // namespace gktest
