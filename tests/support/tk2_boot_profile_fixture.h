// A title C boot profile over the synthetic edition's DOS dungeon and
// graphics data, with the party position record at the start square, for
// tests of the runtime until title C's launch builds real profiles.
// `with_position` false leaves the position record unallocated.
#pragma once
#include <memory>

#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace gktest {

struct Tk2BootProfileFixture {
    Tk2Loaded dungeon;
    Tk2GdatLoader graphics{};
    Tk2PartyPosition position{};
    Tk2BootProfile profile{};

    explicit Tk2BootProfileFixture(bool with_position = true, bool with_graphics = true)
        : dungeon(tk2_edition_files().dos_dungeon) {
        const Tk2EditionFiles &f = tk2_edition_files();
        profile.edition = 0;
        profile.media_loaded = 1;
        profile.dungeon = dungeon.get();
        if (with_graphics && tk2_v1_asset_loader_init(&graphics, f.dos_graphics.data(), f.dos_graphics.size()) == 0)
            profile.graphics = &graphics;
        position = {f.places.start_x, f.places.start_y, f.places.start_facing, 0, 1, 0, nullptr};
        if (with_position) profile.position = &position;
    }
    ~Tk2BootProfileFixture() { tk2_v1_asset_loader_free(&graphics); }
    Tk2BootProfileFixture(const Tk2BootProfileFixture &) = delete;
    Tk2BootProfileFixture &operator=(const Tk2BootProfileFixture &) = delete;
};

}  // namespace gktest
