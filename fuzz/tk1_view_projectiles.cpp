// Fuzzes the flying things of title A's dungeon view: the projectiles of a
// world (a save brings them, with the ids of the objects they carry) listed
// by the view's square sampler and drawn by the view, over the standard
// test dungeon with the party anywhere on its first map facing any way.
//
// Input: 4 bytes of set-up (party x, y, facing, graphics bound), then
// records of 10 bytes, one projectile each: class, subtype, x, y, cell,
// direction, kinetic energy, map, carried thing id (16-bit).
#include <cstdint>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/projectiles_m11.h"
#include "fuzz/tk1_fuzz_view.h"
#include "tk1/world/tk1_projectile.h"
#include "gameview/viewport_cell_m11.h"

namespace {

constexpr size_t kSetup = 4;
constexpr size_t kRecord = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kSetup) return 0;
    M11GameView *view = fuzzview::start_fixture_view(data[0], data[1], data[2]);
    if (!view) return 0;
    if (M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "(fuzz)") == 1) {
        view->asset_loader_bound = data[3] & 1;
        // Every projectile and object picture, so that whatever is listed
        // is also drawn.
        std::vector<uint8_t> pixels(24 * 20);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(i * 7);
        for (int32_t g = 454; g < 584; ++g) M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, g, pixels.data(), 24, 20);
    }
    Tk1ProjectileList &list = view->world.projectiles;
    int32_t n = 0;
    for (size_t at = kSetup; at + kRecord <= size && n < kTk1ProjectileCapacity; at += kRecord, ++n) {
        Tk1Projectile &p = list.slots[n];
        p = Tk1Projectile{};
        p.slot = n;
        p.live = 1;
        p.projectile_class = data[at] % 3;
        p.subtype = data[at + 1];
        p.x = data[at + 2] % 8 - 1;
        p.y = data[at + 3] % 7 - 1;
        p.cell = data[at + 4];
        p.direction = data[at + 5];
        p.kinetic_energy = data[at + 6];
        p.map = data[at + 7] % 3;
        p.associated_thing = data[at + 8] | data[at + 9] << 8;
        int32_t type = 0, subtype = 0, extra = 0;
        m11_projectile_associated_thing_material(view, (uint16_t)p.associated_thing, &type, &subtype, &extra);
    }
    list.count = n;
    for (int32_t depth = 0; depth <= 4; ++depth)
        for (int32_t lane = -2; lane <= 2; ++lane) {
            M11ViewportCell cell;
            m11_sample_viewport_cell(view, depth, lane, &cell);
        }
    std::vector<uint8_t> fb(320 * 200, 0);
    const uint32_t random = view->world.random_state;
    m11_draw_viewport(view, fb.data(), 320, 200);
    view->world.random_state = random;
    fuzzview::free_fixture_view(view);
    return 0;
}
