// Arbitrary text as a tick stream: the loader must give inputs it could
// read and nothing more (never more than one input per line the text
// holds), and a world over the test dungeon runs the first few of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_file.h"
#include "fuzz/tk1_fixture_dungeon.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_tick_stream_driver.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzzfile::scratch_path("tick_stream", ".txt");
    check(fuzzfile::put(path, data, size));
    Tk1TickInput *inputs = nullptr;
    int32_t count = -1;
    check(F0894_DRIVER_LoadTickStream_Compat(path.c_str(), &inputs, &count) == 1);
    size_t lines = size ? 1 : 0;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    check(count >= 0 && (size_t)count <= lines);
    check((count == 0) == (inputs == nullptr));
    if (count > 0) {
        Tk1World *w = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
        check(w && F0882_WORLD_InitFromDungeonDatBuffer_Compat(
                       fuzzfixture::kDungeon, sizeof fuzzfixture::kDungeon, 61861, w) == 1);
        const int32_t n = count < 8 ? count : 8;
        const int run = F0895_DRIVER_RunStream_Compat(w, inputs, n, nullptr, nullptr);
        check(run >= 1 && run <= n);
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
    std::free(inputs);
    return 0;
}
