// What title C's runtime reads of a boot profile: the edition, the dungeon,
// the graphics data and the party position record. Title C's start-up
// builds and owns the profile; the runtime only binds it.
#pragma once
#include <cstdint>

#include "tk2_v1_dungeon.h"
#include "tk2_v1_gdat.h"

// Edition codes: 0 PC English, 1 PC French, 2 third DOS edition, 3 FM Towns
// Japanese, 4 Macintosh English, 5 Macintosh French, 6 Amiga English,
// 7 Japanese CD edition.
struct Tk2PartyPosition {
    int32_t x, y, facing, map, outdoor;
    uint32_t weather_flags;
};

struct Tk2BootProfile {
    int32_t edition;
    int32_t media_loaded;
    int32_t committed;
    Tk2Dungeon *dungeon;         // not owned by the runtime
    Tk2GdatLoader *graphics;     // the graphics owner's loader, null without graphics
    Tk2PartyPosition *position;  // null until the boot code allocates it
    const char *save_name;       // null or empty: none
};

// The profile's graphics-data loader, null when there is none.
const Tk2GdatLoader *tk2_v1_boot_asset_loader(const Tk2BootProfile *profile);
