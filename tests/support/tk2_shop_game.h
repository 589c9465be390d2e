// A committed new game of the synthetic FM Towns edition facing a shop: the
// pillar of map 1 at (4, 4) carries the shop's glass (wall ornament 3 of
// alcove type 2) on its south face, with a glass front, a second layer, a
// coin sheet of six coins, the offsets of its coin rows (240, 241), label
// (242) and item (253), and the glass and stock actuators showing a sword
// (item spec 8, named "SWORD", worth 25) at shop 1. The graphics are the
// scene graphics of every map style with a whole frame's status area.
//
//   gktest::Tk2ShopGame shop;            // coins of 1, 5, 10 and 25
//   shop.place(4, 5);                    // the glass one square ahead
//   shop.stock();                        // the actuators on the pillar
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "support/tk2_committed_game.h"

namespace gktest {

class Tk2GraphicsWriter;

struct Tk2ShopGame {
    static constexpr int k_map = 1, k_pillar_x = 4, k_pillar_y = 4, k_glass = 3, k_sword = 8;
    Tk2CommittedGame g;
    bool ok = false;
    // Coin kinds: (graphics entry of category 21, value); `more` adds
    // entries to the graphics (a file's first record of a key is the one
    // read, so they cannot replace the shop's own).
    explicit Tk2ShopGame(
        const std::vector<std::pair<int, int>> &coins = {{0, 1}, {1, 5}, {2, 10}, {3, 25}},
        const std::function<void(Tk2GraphicsWriter &)> &more = {});
    // The party at (x, y) of map 1 facing north, indoors; true with the
    // scene control up.
    bool place(int x, int y);
    // Three actuators of the game's own, in the records and the dungeon
    // image alike, chained on the pillar: the decoration on the south face,
    // the glass (shop 1, set up) and the stock showing the sword. The glass
    // ends the chain without `with_stock`.
    bool stock(bool with_stock = true);
    // The glass and stock actuators' links once stocked.
    uint16_t glass_link = 0, stock_link = 0;
    // The frame at the party's place into a 320 x 200 target; 0 when drawn.
    int frame(std::vector<uint8_t> &target);
};

}  // namespace gktest
