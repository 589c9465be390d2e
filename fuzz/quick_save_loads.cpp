// Feeds damaged quick saves, side files and save files to title A's game
// view loaders over the standard test dungeon, so that none of them reads
// outside its bytes or changes the running game when it refuses the file.
// The first input byte picks the road:
//   0  the rest as a quick-save file (other files go on to the save
//      loaders, as F9 hands them)
//   1  a good quick save of the fixture game, its bytes changed at the
//      places the rest names (3-byte offset, xor byte), with its identity
//      block or its size word spoiled on request
//   2  the same good quick save beside side files cut from the rest (the
//      explored set, the runtime file and a kept tail, the tail with a
//      header whose length and hash hold when asked), its identity spoiled
//      on request so that the tail's dungeon is tried
//   3  the rest as a save file for the title A loader, on a PC or an
//      Amiga edition
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_home.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "gameview/quicksave_m11.h"
#include "fuzz/tk1_fuzz_view.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

std::string s_path;
std::vector<uint8_t> s_good;  // the fixture game's quick save

M11GameView *fresh_view() {
    M11GameView *v = fuzzview::start_fixture_view(1, 1, 0);
    if (!v) return nullptr;
    v->leader_hand_thing = 0xFFFF;
    v->open_chest_thing = 0xFFFF;
    v->open_chest_field = 1;
    return v;
}

bool init() {
    fuzzhome::make_config_home("fuzz-quicksave-home", "startup-menu.toml");
    s_path = fuzzfile::scratch_path("fuzz-quicksave", ".sav");
    for (const char *side : {".explored", ".v1runtime", ".pc34tail", ".bak", ".explored.bak", ".v1runtime.bak",
                             ".pc34tail.bak"})
        fuzzfile::scratch_files().push_back(s_path + side);
    setenv("GLIMMERAK_QUICKSAVE_PATH", s_path.c_str(), 1);
    M11GameView *v = fresh_view();
    if (!v) std::abort();
    if (M11_GameView_QuickSave(v) != 1) std::abort();
    fuzzview::free_fixture_view(v);
    FILE *f = std::fopen(s_path.c_str(), "rb");
    if (!f) std::abort();
    uint8_t block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) s_good.insert(s_good.end(), block, block + got);
    std::fclose(f);
    if (s_good.size() <= M11_QUICKSAVE_HEADER_SIZE + M11_QUICKSAVE_IDENTITY_SIZE) std::abort();
    return true;
}

uint32_t hash_of(const M11GameView *v) {
    uint32_t h = 0;
    return F0891_ORCH_WorldHash_Compat(&v->world, &h) == 1 ? h : 0;
}

void put_side(const char *suffix, const uint8_t *bytes, size_t n) {
    const std::string path = s_path + suffix;
    if (bytes)
        fuzzfile::put(path, bytes, n);
    else
        std::remove(path.c_str());
}

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = init();
    (void)ready;
    if (size < 2) return 0;
    const uint8_t road = data[0] % 4, flags = data[1];
    const uint8_t *rest = data + 2;
    const size_t n = size - 2;
    for (const char *side : {".explored", ".v1runtime", ".pc34tail"}) put_side(side, nullptr, 0);

    M11GameView *v = fresh_view();
    if (!v) return 0;
    const size_t identity_at = s_good.size() - M11_QUICKSAVE_IDENTITY_SIZE;
    int loaded = 0;
    const uint32_t before = hash_of(v);
    switch (road) {
    case 0:
        fuzzfile::put(s_path, rest, n);
        loaded = m11_game_view_load_quicksave_path(v, s_path.c_str());
        break;
    case 1: {
        std::vector<uint8_t> file = s_good;
        const size_t body = file.size() - M11_QUICKSAVE_HEADER_SIZE;
        for (size_t i = 0; i + 4 <= n; i += 4) {
            const size_t at = ((size_t)rest[i] | (size_t)rest[i + 1] << 8 | (size_t)rest[i + 2] << 16) % body;
            file[M11_QUICKSAVE_HEADER_SIZE + at] ^= rest[i + 3];
        }
        if (flags & 1) file[identity_at + 12] ^= 0x5A;
        if (flags & 2) gk_put_le32(file.data() + 8, gk_le32(file.data() + 8) + (uint32_t)(flags >> 4) - 8u);
        fuzzfile::put(s_path, file.data(), file.size());
        loaded = M11_GameView_QuickLoad(v);
        break;
    }
    case 2: {
        std::vector<uint8_t> file = s_good;
        if (flags & 1) file[identity_at + 12] ^= 0x5A;
        fuzzfile::put(s_path, file.data(), file.size());
        // Three cuts of the rest, their lengths from its first bytes.
        const size_t a = n ? rest[0] * 2u : 0, b = n > 1 ? rest[1] : 0;
        const uint8_t *p = rest + (n > 1 ? 2 : n);
        size_t left = n > 1 ? n - 2 : 0;
        const size_t explored = a < left ? a : left;
        if (flags & 2) put_side(".explored", p, explored);
        p += explored;
        left -= explored;
        const size_t runtime = b < left ? b : left;
        if (flags & 4) put_side(".v1runtime", p, runtime);
        p += runtime;
        left -= runtime;
        if (flags & 8) {
            std::vector<uint8_t> tail(16);
            std::memcpy(tail.data(), "GKM11TL1", 8);
            gk_put_le32(tail.data() + 8, (uint32_t)left);
            gk_put_le32(tail.data() + 12, fnv1a(p, left));
            tail.insert(tail.end(), p, p + left);
            put_side(".pc34tail", tail.data(), tail.size());
        } else if (flags & 16) {
            put_side(".pc34tail", p, left);
        }
        loaded = M11_GameView_QuickLoad(v);
        break;
    }
    default:
        v->asset_loader.tk1_amiga36 = (flags & 1) ? 1 : 0;
        fuzzfile::put(s_path, rest, n);
        loaded = M11_GameView_LoadTk1SavePath(v, s_path.c_str(), nullptr);
        break;
    }
    // A refused file leaves the running game as it was.
    if (loaded != 1 && hash_of(v) != before) std::abort();
    fuzzview::free_fixture_view(v);
    return 0;
}
