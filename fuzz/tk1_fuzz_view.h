// Title A game views for the view fuzz targets, set up one way for all of
// them: a zeroed view on the heap (the record is far too large for the
// stack), and a started one over the standard test dungeon with the party
// placed by the input. The view is started as the game's own start does it,
// since the view's square sampler draws nothing for a view that has not.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "fuzz/tk1_fixture_dungeon.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

namespace fuzzview {

// A zeroed title A view, or nullptr; freed with std::free.
inline M11GameView *alloc_tk1_view() {
    auto *view = static_cast<M11GameView *>(std::calloc(1, sizeof(M11GameView)));
    if (view) std::memcpy(view->game_id, "tk1", 4);
    return view;
}

// A started view whose world the game built from the standard test
// dungeon, the party on its first map at the input's square (one step
// beyond each edge included) facing the input's way; nullptr if the world
// cannot be built. Freed with free_fixture_view.
inline M11GameView *start_fixture_view(uint8_t x, uint8_t y, uint8_t facing) {
    M11GameView *view = alloc_tk1_view();
    if (!view) return nullptr;
    if (F0882_WORLD_InitFromDungeonDatBuffer_Compat(fuzzfixture::kDungeon, sizeof fuzzfixture::kDungeon, 61861,
                                                    &view->world) != 1) {
        std::free(view);
        return nullptr;
    }
    view->started = 1;
    view->world.party.map = 0;
    view->world.party.x = (int16_t)((int)(x % 8) - 1);
    view->world.party.y = (int16_t)((int)(y % 7) - 1);
    view->world.party.direction = (int16_t)(facing & 3);
    return view;
}

inline void free_fixture_view(M11GameView *view) {
    M11_AssetLoader_Shutdown(&view->asset_loader);
    F0883_WORLD_Free_Compat(&view->world);
    std::free(view);
}

}  // namespace fuzzview
