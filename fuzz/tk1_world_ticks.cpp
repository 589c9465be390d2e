// Worlds from untrusted bytes, then run: the first byte picks the way.
// Even: a valid snapshot of a world built over the test dungeon is patched
// (offset and byte pairs) and read back; a world that reads runs 16 ticks
// of commands taken from the input's last bytes. Odd: the bytes are a
// dungeon for one of the constructors (standard, Japanese FM Towns,
// multi-language PC body), and a world they build runs four ticks. Every
// tick must answer one of its four results, and a failed read or
// construction must leave nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/tk1_fixture_dungeon.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

struct World {
    Tk1World *w = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
    World() { check(w != nullptr); }
    ~World() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

void build_fixture(Tk1World *w) {
    check(F0882_WORLD_InitFromDungeonDatBuffer_Compat(fuzzfixture::kDungeon,
                                                      sizeof fuzzfixture::kDungeon, 61861, w) == 1);
    Tk1Champion &c = w->party.champions[0];
    c.present = 1;
    c.health[0] = c.health[1] = 300;
    c.mana[0] = c.mana[1] = 100;
    w->party.champion_count = 1;
    w->party.leader = 0;
}

void run(Tk1World *w, const uint8_t *data, size_t size, int ticks) {
    Tk1TickResult *result = static_cast<Tk1TickResult *>(std::malloc(sizeof(Tk1TickResult)));
    check(result != nullptr);
    for (int i = 0; i < ticks; ++i) {
        Tk1TickInput in{};
        const uint8_t *p = size >= 4 ? data + (size_t)(i * 4) % (size - 3) : nullptr;
        if (p) {
            in.command = p[0] % 36;
            in.arg1 = p[1] & 7;
            in.arg2 = p[2];
            in.arg3 = p[3] & 7;
            in.random_advances = p[1] >> 5;
        }
        const int r = F0884_ORCH_AdvanceOneTick_Compat(w, &in, result);
        check(r >= -2 && r <= 1);
        check(result->emission_count >= 0 && result->emission_count <= kTk1TickMaxEmissions);
        if (r == 0) break;
    }
    std::free(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        if (size < 2) return 0;
        World world;
        const uint8_t *body = data + 2;
        const size_t body_size = size - 2;
        int built = 0;
        switch (data[1] % 3) {
        case 0:
            built = F0882_WORLD_InitFromDungeonDatBuffer_Compat(body, body_size, 7, world.w);
            break;
        case 1:
            built = F0882J_WORLD_InitFromDungeonDatBufferFmTownsJp_Compat(body, body_size, 7, world.w);
            break;
        default:
            built = F0882M_WORLD_InitFromPcMultilangBodyBuffer_Compat(body, body_size, 7, world.w);
            break;
        }
        if (built != 1) {
            check(world.w->dungeon_header == nullptr && world.w->owns_dungeon == 0);
            return 0;
        }
        run(world.w, data, size, 4);
        return 0;
    }
    static World source;
    static const std::vector<uint8_t> valid = [] {
        build_fixture(source.w);
        std::vector<uint8_t> out(F0899_WORLD_SerializedSize_Compat(source.w));
        size_t written = 0;
        check(tk1_world_snapshot_write(source.w, out.data(), out.size(), &written) == 1);
        out.resize(written);
        return out;
    }();
    std::vector<uint8_t> bytes = valid;
    size_t i = 1;
    for (; i + 4 <= size && i < 64; i += 4) {
        const size_t at = ((size_t)data[i] << 16 | (size_t)data[i + 1] << 8 | data[i + 2]) % bytes.size();
        bytes[at] = data[i + 3];
    }
    World target;
    check(tk1_world_clone_with_own_dungeon(source.w, target.w) == 1);
    size_t consumed = 0;
    if (tk1_world_snapshot_read(target.w, bytes.data(), bytes.size(), &consumed) != 1) return 0;
    run(target.w, data + i, size - i, 16);
    return 0;
}
