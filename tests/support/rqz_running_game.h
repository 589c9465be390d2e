// A title B game of the synthetic Atari ST edition (rqz_atari_edition.h),
// started in the game view straight into the dungeon (party on (2, 2) of
// map 0 facing east, edition variant 3), with living champions installed
// in its runtime: champion i in cell i facing east, 50 health, 60 stamina,
// 40 mana, 1,000 food and water and a load of 200 (enough to eat and drink
// what the leader carries); champion 0 leads. The view has mirrored the
// party.
//
//   gktest::RqzRunningGame game;                 // "ALDA" and "BERT"
//   ASSERT_TRUE(game.ok()) << game.error;
//   M11_GameView_HandlePointerButton(game.view(), 80, 5, M11_POINTER_PRIMARY);
//
// Needs the test catalogue the edition is named by, which it installs for
// its life.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

struct M11GameView;
struct RqzV1Runtime;

namespace gktest {

// On the synthetic dungeon: a dagger (the dungeon's first weapon) thrown
// east from cell 1 of (5, 6) on map 1 into the teleporter at (6, 6), and
// the runtime ticked until it comes out on (3, 3) of the hall flying west
// (at most four ticks). Its projectile slot, or -1 when it was not thrown
// or did not arrive.
int32_t rqz_throw_through_synthetic_teleporter(RqzV1Runtime *runtime);

class RqzRunningGame {
public:
    explicit RqzRunningGame(const std::vector<std::string> &champions = {"ALDA", "BERT"});
    ~RqzRunningGame();
    RqzRunningGame(const RqzRunningGame &) = delete;
    RqzRunningGame &operator=(const RqzRunningGame &) = delete;

    bool ok() const { return ok_; }
    M11GameView *view() { return view_.get(); }
    RqzV1Runtime *runtime();
    // The first object lying at (x, y) of map 0 whose icon is icon_low to
    // icon_high, taken into the leader's hand through the runtime's floor
    // grab (each cell tried once; other objects taken on the way are
    // dropped from the hand); the party is put back where it stood. The
    // thing, or 0xFFFF.
    uint16_t take_from_floor(int x, int y, int icon_low, int icon_high);

    std::string error;

private:
    TempDir edition_;
    ScopedTestCatalogue catalogue_;
    std::unique_ptr<M11GameView> view_;
    bool ok_ = false;
};

}  // namespace gktest
