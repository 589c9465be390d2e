// The surface walk the BPK summaries and analyses share (internal).
#pragma once
#include <cstdint>

#include "shared/media/containers/zorva_bpk.h"

namespace zorva_bpk_internal {

// Entry `index` of an archive whose header was read (`count` entries):
// its bounds, as zorva_v1_bpk_archive_get_entry gives them, without
// reading the header again. The walks ask for every entry, several times.
bool entry_of(const uint8_t *data, size_t size, uint32_t count, uint32_t index,
              ZorvaBpkEntry *entry);
// The surface header of an entry whose bounds were taken.
void prefix_of(const uint8_t *data, const ZorvaBpkEntry &entry, ZorvaBpkEntryPrefix *prefix);

inline bool is_surface_mode(uint8_t mode) {
    return mode == 6 || mode == 14 || mode == 22 || mode == 30;
}

// One entry as the surface walk sees it.
enum class Step { Skip, Mode10, Unsupported, Surface };

struct WalkEntry {
    uint32_t index;
    ZorvaBpkEntry entry;
    ZorvaBpkEntryPrefix prefix;
    Step step;
    ZorvaBpkSurfaceInfo info;  // for a surface
    uint32_t surface_number;   // for a surface, in walk order
};

// The surface walk every summary shares: entries in order, an entry whose
// bounds fail ends the walk with false. visit(const WalkEntry &) answers
// nothing; the caller counts what it needs.
template <typename Visit>
bool walk_surfaces(const uint8_t *data, size_t size, uint32_t *entry_count, Visit visit) {
    ZorvaBpkInfo info;
    if (zorva_v1_bpk_archive_parse(data, size, &info) != 0) return false;
    if (entry_count) *entry_count = info.entry_count;
    uint32_t surfaces = 0;
    for (uint32_t i = 0; i < info.entry_count; ++i) {
        WalkEntry w{};
        w.index = i;
        if (!entry_of(data, size, info.entry_count, i, &w.entry)) return false;
        prefix_of(data, w.entry, &w.prefix);
        if (w.entry.span < ZORVA_BPK_SURFACE_HEADER_BYTES) {
            w.step = Step::Skip;
        } else if (w.prefix.mode == ZORVA_BPK_MODE_TRAILER) {
            w.step = Step::Mode10;
        } else if (!w.entry.compressed && !is_surface_mode(w.prefix.mode)) {
            w.step = Step::Unsupported;
        } else {
            w.step = Step::Surface;
            const uint32_t bpp = w.entry.compressed ? 1 : zorva_v1_bpk_mode_to_bpp(w.prefix.mode);
            w.info.entry_index = i;
            w.info.mode = w.prefix.mode;
            w.info.width = w.prefix.width;
            w.info.height = w.prefix.height;
            w.info.pixels = (uint32_t)w.prefix.width * w.prefix.height;
            w.info.bytes_per_pixel = bpp;
            w.info.row_bytes = bpp * w.prefix.width;
            w.info.surface_bytes = bpp * w.info.pixels;  // at most 4 x 65,535 x 255
            w.info.surface_class =
                w.entry.compressed ? 1 : zorva_v1_bpk_mode_to_surface_class(w.prefix.mode);
            w.surface_number = surfaces++;
        }
        visit(w);
    }
    return true;
}

// A surface's row goes out while its number is below the capacity; past it
// the capacity-exceeded flag is raised (only when rows were given).
template <typename Row>
inline Row *row_slot(Row *rows, uint32_t capacity, uint32_t number, uint32_t *exceeded) {
    if (!rows) return nullptr;
    if (number < capacity) return &rows[number];
    *exceeded = 1;
    return nullptr;
}

}  // namespace zorva_bpk_internal
