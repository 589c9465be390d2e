// A small title C saved game restored into its load record, for the tests
// and the tick bench of a game resumed from a save: two maps of floor, a
// creature carrying items, items on the floor, a missile and a cloud, two
// champions (the first with a sword, the hand holding a key) and three
// timers, the party on map 0 at (5, 3) facing east at tick 1500.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_save_builder.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace gktest {

struct Tk2SavedGame {
    Tk2DungeonWriter w;
    Tk2SaveBuilder builder;
    Tk2Dungeon dungeon{};
    std::vector<uint8_t> dungeon_bytes, save;
    std::unique_ptr<Tk2SaveLoadRecord> record = std::make_unique<Tk2SaveLoadRecord>();
    Tk2WmsaveRestoreReceipt receipt{};
    int party_x = 5, party_y = 3, party_facing = 1, party_map = 0;
    uint32_t tick = 1500;
    bool ok = false;  // the record restored

    Tk2SavedGame();
    ~Tk2SavedGame();
    Tk2SavedGame(const Tk2SavedGame &) = delete;
    Tk2SavedGame &operator=(const Tk2SavedGame &) = delete;
};

// The AI words the restore asks for: creature types 1-9 are known.
int tk2_saved_game_ai(void *user, int creature_type, uint16_t *out_flags);

}  // namespace gktest
