#include "veskar_v1_runtime_render_assets.h"

int veskar_v1_runtime_bitmap_atlas_complete(const VeskarV1Track02BitmapAtlas *a) {
    return a && a->variant == 2 && (a->kind_mask & 0xFu) == 0xFu && a->route_count == 4 &&
           a->wide_added && a->total_tiles && a->total_nonzero;
}
