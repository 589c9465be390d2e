// A busy indoor dungeon view of title C for the object passes: four
// creatures (field images and bodies, placed by rect14 rows and not),
// eight floor items (rect14 and source-plan placements, an open
// container), creatures' possessions, sixteen projectiles and clouds and
// the object in the leader's hand, with every image made in place and the
// map-chip and version-5 lists that vouch for the creatures.
//
//   gktest::Tk2BusyObjects busy;
//   busy.install(viewport);            // party at (5, 5) facing north
//   tk2_v1_render_indoor_items_and_creatures(viewport);
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace gktest {

struct Tk2BusyObjects {
    struct Image {
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
    };
    std::map<Tk2GraphicIndex, Image> images;
    std::vector<Tk2Rect14Entry> rect14;
    std::unique_ptr<Tk2CreatureChipList> chips{new Tk2CreatureChipList()};
    Tk2CreatureV5MaterialList v5{};
    Tk2ViewObjects slots{};

    Tk2BusyObjects();
    // Party, rect14 table, providers, slots and material lists.
    void install(Tk2Viewport *viewport);
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride);
    static int palette(void *user, Tk2GraphicIndex index, uint8_t map[16], uint32_t *check);
    // The whole object part of a frame, in the frame driver's order.
    static void render(Tk2Viewport *viewport);

private:
    void image(Tk2GraphicIndex index, int w, int h, int seed);
};

}  // namespace gktest
