// A title C boot profile as the start-up holds it for a new game, over the
// synthetic FM Towns edition: its dungeon, graphics owner and the mirrors
// found in the dungeon. (The DOS edition's dungeon is in the PC layout,
// whose maps the data layer's map check does not take, so no new game is
// built from it.)
#pragma once
#include "tk2_loaded_dungeon.h"
#include "tk2_synthetic_edition.h"
#include "tk2_v1_boot_launch.h"

namespace gktest {

struct NewGameProfile {
    gktest::Tk2Loaded dungeon{tk2_edition_files().towns_dungeon};
    Tk2BootProfile profile{};
    Tk2Graphics *owner = nullptr;
    NewGameProfile() {
        const auto &files = tk2_edition_files();
        profile.edition = 3;
        profile.media_loaded = 1;
        profile.dungeon = dungeon.get();
        owner = tk2_v1_boot_graphics_load_from_buffer(files.towns_graphics.data(),
                                                      files.towns_graphics.size());
        if (owner) {
            tk2_v1_boot_collect_champion_mirrors(owner, profile.dungeon);
            profile.graphics_owner = owner;
            profile.graphics = &owner->loader;
        }
    }
    ~NewGameProfile() { tk2_v1_boot_graphics_free(owner); }
    NewGameProfile(const NewGameProfile &) = delete;
    NewGameProfile &operator=(const NewGameProfile &) = delete;
    Tk2BootProfile *get() { return &profile; }
};

}  // namespace gktest
