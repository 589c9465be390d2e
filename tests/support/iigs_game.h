// Title A's playable Apple IIGS installation started as the program
// starts it, for the game view's tests of that edition.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "support/catalogue_digests.h"
#include "support/dungeon_builder.h"
#include "support/iigs_installation_builder.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace gktest {

// The playable Apple IIGS installation (with what `more` adds to its
// dungeon) started as the program starts it: the party before the mirror.
struct IigsGame {
    ScopedCatalogueDigests cat;
    TempDir dir;
    OwnedGameView view;
    bool ok = false;
    explicit IigsGame(const std::function<void(DungeonBuilder &)> &more = {}) {
        IigsInstallationFiles files = iigs_playable_installation();
        if (more) files.dungeon = iigs_playable_dungeon_game(more);
        cat.digests.tk1_iigs_graphics_md5 = cat.md5(files.graphics);
        cat.digests.tk1_iigs_program_21_md5 = cat.md5(files.program);
        cat.digests.tk1_iigs_start_md5 = cat.md5(files.start);
        cat.digests.tk1_iigs_dungeon_md5 = cat.md5(files.dungeon);
        testing::internal::CaptureStdout();  // the start's READY line
        ok = cat.install() && write_file(dir.file("disk.po"), iigs_disk_image(files)) &&
             M11_GameView_StartIigs(view.get(), dir.path().c_str(), 21) == 1;
        testing::internal::GetCapturedStdout();
    }
    M11GameView *operator->() { return view.get(); }
    M11GameView *get() { return view.get(); }
    // The things of a square of map 0, cell bits cleared.
    std::vector<uint16_t> things_at(int x, int y) {
        std::vector<uint16_t> out;
        const Tk1DungeonThings *t = view->world.dungeon_things;
        uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(view->world.dungeon_header, t, 0, x, y);
        for (int n = 0; n < 64 && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing))
            out.push_back((uint16_t)(thing & 0x3FFF));
        return out;
    }
    // The mirror square's things of a type.
    uint16_t mirror_thing(int type) {
        for (uint16_t t : things_at(IigsPlayableDungeon::kMirrorX, IigsPlayableDungeon::kMirrorY))
            if (tk1_thing_type(t) == type) return t;
        return 0xFFFF;
    }
};

}  // namespace gktest
