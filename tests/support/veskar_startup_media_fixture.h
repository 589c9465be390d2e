// A title D start-up media receipt that just meets every threshold of the
// complete-routes test: 48 samples, 12 a kind, four routes of 12 tiles, 96
// pixels wide. Tests change one field to cross a threshold.
#pragma once
#include <memory>

#include "veskar/startup/veskar_v1_startup_media_capture.h"

namespace gktest::veskar {

inline std::unique_ptr<VeskarV1StartupMediaReceipt> just_complete_media() {
    auto r = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_state_receipt_init(r.get());
    r->variant = 2;
    r->ready = 1;
    r->sample_status = 1;
    r->sample_count = 48;
    r->sample_kind_mask = 0xF;
    r->sample_pixels = 480;
    r->sample_digest = 7;
    r->atlas_built = 1;
    r->atlas_route_count = 4;
    r->atlas_kind_mask = 0xF;
    r->atlas_tiles = 48;
    r->atlas_pixels = 480;
    r->atlas_hash = 9;
    r->complete = {0xF, 4, 48};
    for (int k = 0; k < 4; ++k) {
        r->kind_present[k] = 1;
        r->kind_samples[k] = 12;
        r->kind_pixels[k] = 120;
        r->kind_digests[k] = 3 + k;
        r->route_tiles[k] = 12;
        r->route_widths[k] = 96;
        for (int f = 0; f < 4; ++f) r->route_offsets[k][f] = 1000 * (k + 1) + f;
    }
    return r;
}

}  // namespace gktest::veskar
