// A title C game-load candidate over any dungeon image and graphics data:
// its own record pool, a 64-entry timer queue at tick 1,000, 16 creature
// slots, the AI source, a sound owner with one entry that hears the party's
// map, one champion, and the party at the given square, whose map is made
// current. Freed at the end of the scope.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace gktest {

struct Tk2TestCandidate {
    std::unique_ptr<Tk2GameLoadCandidate> c = std::make_unique<Tk2GameLoadCandidate>();
    std::vector<uint8_t> graphics_bytes;
    Tk2GdatLoader graphics{};
    bool ok = false;
    // The graphics are kept (moved in when the caller gives them up: a
    // graphics file is megabytes).
    Tk2TestCandidate(const std::vector<uint8_t> &dungeon, std::vector<uint8_t> graphics,
                     int party_map, int party_x, int party_y, int facing = 0);
    ~Tk2TestCandidate();
    Tk2TestCandidate(const Tk2TestCandidate &) = delete;
    Tk2TestCandidate &operator=(const Tk2TestCandidate &) = delete;
    Tk2GameLoadCandidate *operator->() const { return c.get(); }
    Tk2GameLoadCandidate *get() const { return c.get(); }
    // The image's creature record of a link (null when none).
    uint8_t *record(uint16_t link) const;
    // Queues a timer of `type` due at `tick` on `map` at (x, y) with payload `word`.
    int16_t queue_timer(int type, uint32_t tick, int map, int x, int y, uint16_t word) const;
    std::vector<uint8_t> snapshot() const;
};

// Everything a candidate operation may change, byte for byte: image,
// records, timers, creature slots, sound owner with its tables, party, seed,
// weather and the current map. A failed operation must leave it equal.
std::vector<uint8_t> tk2_candidate_snapshot(const Tk2GameLoadCandidate *candidate);

// The same for a new-game world's timer steps: the image (records and
// tiles), the timer queue and the current map.
std::vector<uint8_t> tk2_world_snapshot(const Tk2NewGameWorld *world);

}  // namespace gktest
