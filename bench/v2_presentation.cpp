// Frames per second of the modern presentation's per-frame work: the V2.1
// pipeline (a 320x200 indexed frame doubled with EPX and converted to a
// 640x400 RGBA picture), the flat render of a composed view, the V2.2
// in-place pass over nine cells of finished art, and title B's frame hook
// with its smooth walk. The "fps" counter is frames per second of that work
// alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shared/video/presentation_modes_m11.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1v2/rqz_v2_runtime.h"
#include "tk1v2/tk1_v22_inplace.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/tk1_v22_receipt.h"
#include "tk1v2/tk1_v22_shapes.h"
#include "tk1v2/tk1_v2_viewport.h"
#include "shared/video/v21_viewport.h"

namespace {

// Four benchmarks each drive one presentation path and pass their loop count to count_frames,
// which must run after the loop because only then does the count cover the whole run. Setup stays
// outside the timed loops, so the rates cover the render or hook calls and not the building of
// their inputs. The in-place pass needs the most groundwork: write_pack lays a small art pack on
// disk, then the path, mode and shape cache are set before drawing starts. That benchmark and the
// frame hook change state held outside their functions, so both undo it at the end.
void count_frames(benchmark::State &state) {
    state.counters["fps"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_V21Pipeline(benchmark::State &state) {
    v21_viewport_init(2);
    uint8_t *frame = v21_viewport_get_v1_framebuffer_mut();
    // Fills five bands of 40 rows with base values 0, 16, 32, 48 and 64, and varies the low four
    // bits along the row. Pixel 12800, the first of row 40, gets 16 + (89600 / 13) % 16 = 16 + 12
    // = 28.
    for (int i = 0; i < 320 * 200; ++i)
        frame[i] = (uint8_t)(((i / 320) / 40) * 16 + (i * 7 / 13) % 16);
    for (auto _ : state) {
        v21_viewport_render_full_pipeline();
        benchmark::DoNotOptimize(v21_viewport_get_rgba(nullptr, nullptr));
    }
    count_frames(state);
}
BENCHMARK(BM_V21Pipeline)->Name("v21_pipeline/320x200_to_640x400");

void BM_FlatRender(benchmark::State &state) {
    // Static storage keeps the viewport off the stack. The benchmark library may call this
    // function several times while it settles the iteration count, so the init call runs again
    // each time.
    static Tk1V2Viewport vp;
    tk1_v2_vp_init(&vp);
    Tk1V2ViewComposition comp;
    tk1_v2_vp_composition_init(&comp);
    // Plain element assignments keep the other fields as the init call left them, while the brace
    // forms set the two fields after the element as well. The composition stays unchanged during
    // the loop, so each iteration renders the same view.
    comp.cells[3][0].element = TK1_V2_ELEMENT_WALL;
    comp.cells[2][2] = {TK1_V2_ELEMENT_PIT, 1, 0};
    comp.cells[2][1].element = TK1_V2_ELEMENT_STAIRS_FRONT;
    comp.cells[1][1] = {TK1_V2_ELEMENT_DOOR_FRONT, 1, 0};
    comp.cells[0][0].element = TK1_V2_ELEMENT_WALL;
    comp.cells[0][2] = {TK1_V2_ELEMENT_TELEPORTER, 0, 1};
    for (auto _ : state) {
        tk1_v2_vp_render_composition_flat(&vp, &comp);
        benchmark::DoNotOptimize(vp.pixels);
    }
    count_frames(state);
}
BENCHMARK(BM_FlatRender)->Name("flat_render/224x136");

// ---- a finished, reviewed pack with its in-place cache, in a scratch folder

const char *const kSlots[7][2] = {
    {"wall_d3_carved_hero_01", "wall_shapes"},
    {"floor_plain_hero_01", "floor_shapes"},
    {"floor_pit_hero_01", "floor_shapes"},
    {"creature_demon_hero_01", "creature_shapes"},
    {"champion_warrior_hero_01", "champion_portraits"},
    {"door_hero_01", "door_shapes"},
    {"field_teleporter_hero_01", "field_shapes"},
};

// Most significant byte first, as PNG stores its numbers: 64 becomes 00 00 00 40.
std::string be32(uint32_t v) {
    return std::string{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}
// Least significant byte first, for the cache file's numbers: 32 becomes 20 00 00 00. The brace
// list makes a string of four characters, zero bytes included.
std::string le32(uint32_t v) {
    return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)};
}

// The folder must exist already, since fopen creates only the file. The length comes from size(),
// so zero bytes inside the data are written too.
void put(const std::string &path, const std::string &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The same hash covers the manifest text for the receipt and the folder and slot names for the
// cache entries.
uint32_t fnv(const std::string &s) { return tk1_v22_fpr_fnv1a_buf(s.data(), s.size()); }

// Writes the pack below `root` and returns the data path that finds it.
std::string write_pack(const std::string &root) {
    const std::string modern = root + "/assets/tk1/modern";
    // mkdir makes one level at a time, so each parent comes before its children in this list.
    for (const char *d :
         {"/library", "/library/tk1", "/assets", "/assets/tk1", "/assets/tk1/modern"}) {
        mkdir((root + d).c_str(), 0777);
    }
    std::string m =
        "{\n\"manifestVersion\": \"2.2\",\n\"packId\": \"bench\",\n"
        "\"ui_chrome\": [\n{\"id\": \"ui_frame_01\"}\n],\n";
    // The explicit lengths 8 and 5 keep zero bytes that a plain C string would cut off. The result
    // is 29 bytes: signature 8, length 4, type 4, two sizes of 4, and 5 more.
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(64) +
                      be32(64) + std::string("\x08\x06\0\0\0", 5);
    for (const auto &slot : kSlots) {
        m += std::string("\"") + slot[1] + "\": [\n{\"id\": \"" + slot[0] +
             "\", \"generator\": \"original_graphics_dat_10x_palette_expansion\", "
             "\"source_file\": \"" +
             slot[0] + ".png\", \"width\": 64, \"height\": 64}\n],\n";
        // floor_shapes comes up twice in kSlots. The second mkdir finds the folder there, and its
        // result is not looked at.
        mkdir((modern + "/" + slot[1]).c_str(), 0777);
        put(modern + "/" + slot[1] + "/" + slot[0] + ".png", png);
    }
    // Each slot's array ends with a comma, so this last member closes the list properly.
    m += "\"end\": true\n}\n";
    put(modern + "/modern_asset_manifest.json", m);
    // Eight hex digits and the terminator fit in 16 bytes. The hash is taken once the text is
    // complete: a later change to m would leave the receipt with the hash of a different manifest.
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", fnv(m));
    std::string reviewed;
    for (const auto &slot : kSlots)
        reviewed += std::string(reviewed.empty() ? "\"" : ", \"") + slot[0] + "\"";
    put(modern + "/finish_receipt.json", std::string("{\"manifestHashFnv1a\": \"") + hash +
                                             "\", \"reviewedSlots\": [" + reviewed + "]}");

    // 64 x 64 pictures for the floor, pit and field, in the 32-byte layout.
    const char *const drawn[3][2] = {{"floor_shapes", "floor_plain_hero_01"},
                                     {"floor_shapes", "floor_pit_hero_01"},
                                     {"field_shapes", "field_teleporter_hero_01"}};
    // 64 * 64 pixels of 4 bytes make 16384 bytes per picture.
    const uint32_t size = 64 * 64 * 4;
    // The header is 8 + 4 + 4 + 16 = 32 bytes, and its second number is the count of entries that
    // follow.
    std::string c = std::string("GKV22C\0\0", 8) + le32(1) + le32(3) + std::string(16, '\0');
    std::string data;
    for (int i = 0; i < 3; ++i) {
        // Each entry is six numbers and 8 bytes of padding, 32 bytes in all. Its last number is
        // the picture's offset from the start of the file: the header and three entries take 128
        // bytes, so the pictures start at 128, 16512 and 32896.
        c += le32(fnv(drawn[i][0])) + le32(fnv(drawn[i][1])) + le32(64) + le32(64) + le32(size) +
             le32(32 + 3 * 32 + (uint32_t)i * size) + std::string(8, '\0');
        // Every fifth pixel is zero and the rest carry one colour per picture: the third gets
        // 0x00204080 * 3 = 0x0060C180.
        for (uint32_t p = 0; p < 64 * 64; ++p)
            data += le32(p % 5 ? 0x00204080u * (uint32_t)(i + 1) : 0);
    }
    // The entries' offsets hold only if the header and entries come first and the pictures follow
    // in the same order.
    put(modern + "/v22_inplace_cache.bin", c + data);
    return root + "/library/tk1";
}

void BM_InplacePass(benchmark::State &state) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/gk-bench-v22.XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string root = tmpl;
    m11_v22_set_manifest_path(write_pack(root).c_str());
    tk1_v2_presentation_mode_set_modern_pack_available(1);
    tk1_v2_presentation_mode_set(3);
    const uint8_t nine[9] = {0x40, 0x20, 0x40, 0xA0, 0x20, 0xA0, 0x20, 0xA0, 0x20};
    m11_v22_shape_cache_update(0, nine);
    if (!m11_v22_inplace_draw_init()) {
        state.SkipWithError("in-place drawing did not start");
    } else {
        // One byte per pixel, 30464 in all. The frame is not cleared between iterations, so each
        // pass draws over the result of the one before.
        std::vector<uint8_t> frame(224 * 136, 0);
        int32_t cells = 0;
        for (auto _ : state) {
            cells = m11_v22_inplace_render_pass(frame.data(), 224, 136);
            benchmark::DoNotOptimize(frame.data());
        }
        // A pass that drew fewer cells would look faster than it is, so its run is marked as an
        // error.
        if (cells != 9) state.SkipWithError("not every cell was drawn");
        count_frames(state);
    }
    // Both branches reach this point, so the mode and path are reset and the folder is removed
    // even when drawing did not start.
    m11_v22_inplace_draw_shutdown();
    tk1_v2_presentation_mode_reset();
    m11_v22_set_manifest_path("");
    const std::string rm = "rm -rf '" + root + "'";
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", root.c_str());
}
BENCHMARK(BM_InplacePass)->Name("v22_inplace_pass/9_cells");

// Hands the game's party place to the runtime, with the direction masked to 0 to 3.
int read_party(const RqzV1Runtime *rt, RqzV2PartyPlace *out) {
    *out = {(int32_t)rt->party_x, (int32_t)rt->party_y, (int32_t)rt->party_level,
            (int32_t)(rt->party_direction & 3)};
    return 1;
}

// 60 frames a second over a game that steps or turns on every tick.
void BM_RqzFrameHook(benchmark::State &state) {
    RqzV2RuntimeOps ops{read_party};
    rqz_v2_runtime_set_ops(&ops);
    RqzV1Runtime game{};
    game.party_x = 5;
    game.party_y = 5;
    rqz_v2_runtime_init(2);
    rqz_v2_runtime_bind_to_v1(&game);
    // Time moves 16 ms per frame and a tick falls due every 55 ms, so a frame never has more than
    // one to run. The first frame, at 1016, runs the tick due at 1000; the next tick, due at 1055,
    // runs in the frame at 1064.
    uint32_t now = 1000, next_tick = 1000, tick = 0;
    int32_t x = 0, y = 0;
    for (auto _ : state) {
        now += 16;
        if (now >= next_tick) {
            next_tick += 55;
            // Odd ticks place the party and even ticks turn it. Ticks 1, 3, 5 and 7 give x = 5, 6,
            // 7 and 8, and tick 9 brings it back to 5.
            if (++tick & 1) {
                game.party_x = 5 + (tick / 2) % 4;
            } else {
                game.party_direction = (game.party_direction + 1) & 3;
            }
            // next_tick has already moved on, so subtracting 55 gives the time the tick was due,
            // not the later frame time.
            rqz_v2_runtime_v1_tick(next_tick - 55);
        }
        rqz_v2_runtime_render_frame(now);
        rqz_v2_runtime_get_presentation_offset(&x, &y);
        benchmark::DoNotOptimize(x + y + rqz_v2_smooth_turn_pan_offset_x());
    }
    count_frames(state);
    // The ops table is a local variable, so the runtime is cleaned up and the table unhooked
    // before the function returns.
    rqz_v2_runtime_cleanup();
    rqz_v2_runtime_set_ops(nullptr);
}
BENCHMARK(BM_RqzFrameHook)->Name("rqz_v2_frame_hook");

}  // namespace

BENCHMARK_MAIN();
