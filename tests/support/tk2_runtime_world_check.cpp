#include "tk2_runtime_world_check.h"

#include "gk_fnv.h"

namespace gktest {

namespace {

struct Fnv64 {
    uint64_t h = 0xCBF29CE484222325ull;
    void bytes(const void *p, size_t n) {
        const auto *b = static_cast<const uint8_t *>(p);
        h = gk_fnv1a64_update(h, b, n);
    }
    void word(uint64_t v) { bytes(&v, sizeof v); }
};

}  // namespace

uint64_t tk2_runtime_world_check(const Tk2Runtime &rt) {
    Fnv64 f;
    for (const Tk2RecordPool &p : rt.pools.pools) {
        f.word(p.count);
        f.word(p.extension_count);
        if (p.records) f.bytes(p.records, (size_t)p.count * p.record_size);
        if (p.extension) f.bytes(p.extension, (size_t)p.extension_count * p.record_size);
    }
    const Tk2Dungeon *d = rt.profile ? rt.profile->dungeon : nullptr;
    if (d && d->image && d->map_data_offset >= 0) {
        for (int m = 0; m < d->map_count; ++m) {
            const size_t at = (size_t)d->map_data_offset + (size_t)d->square_offset[m];
            const size_t n = (size_t)d->width[m] * (size_t)d->height[m];
            if (at + n <= d->size) f.bytes(d->image + at, n);
        }
    }
    const uint64_t count = rt.timers.count;
    f.word(count);
    for (uint64_t i = 0; i < count && i < (uint64_t)TK2_TIMER_QUEUE_SLOTS; ++i) {
        f.bytes(&rt.timers.timers[i], sizeof rt.timers.timers[i]);
        f.word(rt.timers.source_index[i]);
    }
    f.bytes(&rt.party, sizeof rt.party);
    f.word(rt.random_seed);
    f.word(rt.drop_seed);
    f.word(rt.tick_count);
    f.word((uint64_t)(uint32_t)rt.current_map);
    return f.h;
}

}  // namespace gktest
