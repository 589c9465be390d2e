// A title C new-game world prepared from the synthetic edition's DOS
// dungeon and graphics data, up to the creature steps: timers, creature
// slots, the AI source, a sound owner with one entry, the start-up receipts,
// and the creature candidates of every map square (the first creature of
// each square below 32 by 32). Freed at the end of the scope.
#pragma once
#include <memory>
#include <vector>

#include "tk2/world/tk2_v1_new_game_world.h"

namespace gktest {

struct Tk2PreparedWorld {
    std::unique_ptr<Tk2NewGameWorld> w = std::make_unique<Tk2NewGameWorld>();
    Tk2GdatLoader graphics{};
    bool ok = false;
    // The candidates are taken from `image` (the edition's DOS dungeon when
    // empty); slot bytes start at 255 as a fresh world has them.
    explicit Tk2PreparedWorld(const std::vector<uint8_t> &image = {});
    ~Tk2PreparedWorld();
    Tk2PreparedWorld(const Tk2PreparedWorld &) = delete;
    Tk2PreparedWorld &operator=(const Tk2PreparedWorld &) = delete;
    Tk2NewGameWorld *operator->() const { return w.get(); }
    Tk2NewGameWorld *get() const { return w.get(); }
    // Replaces the candidate list (counts recomputed).
    void set_candidates(const std::vector<Tk2CaiiMapCandidate> &list);
    std::vector<Tk2CaiiMapCandidate> candidates() const;
    uint8_t *record(uint16_t link) const;
};

}  // namespace gktest
