/*
 * Accepts the draw calls of the viewport's geometry and material-plan routes and leaves the
 * picture as zorva_fb_clear set it. The viewport counts its calls separately from the pixels it
 * measures afterwards, so a plan can have its draws issued in full and still end with a coverage
 * count of 0 and a coverage flag of 0.
 */
#include "zorva/view/zorva_raster.h"

#include <cstring>

// Every operation here is empty on purpose: the viewport's receipts count
// on no depth cell ever being written (see the header).

void zorva_raster_triangle_tex(ZorvaViewport *, const ZorvaRasterVertex *,
                               const ZorvaRasterVertex *, const ZorvaRasterVertex *,
                               const ZorvaCamera *, const uint8_t *, int, int, const uint32_t *) {}
void zorva_raster_quad_tex(ZorvaViewport *, const ZorvaRasterVertex *, const ZorvaRasterVertex *,
                           const ZorvaRasterVertex *, const ZorvaRasterVertex *,
                           const ZorvaCamera *, const uint8_t *, int, int, const uint32_t *) {}
// The four heights belong to the corners of one cell. The viewport passes corner_heights here and
// raised_corner_heights to the ceiling call, and the last pointer is its table from material
// colour index to picture palette index.
void zorva_draw_floor_tex_mapped_heights(ZorvaViewport *, const ZorvaCamera *, const int32_t[4],
                                         uint8_t, int, int, const uint8_t *, int, int,
                                         const uint32_t *, const uint8_t *) {}
void zorva_draw_ceiling_tex_mapped_heights(ZorvaViewport *, const ZorvaCamera *, const int32_t[4],
                                           uint8_t, int, int, const uint8_t *, int, int,
                                           const uint32_t *, const uint8_t *) {}
// The three integers arrive from the viewport as side, x and y, in that order. The pointers are
// not read, so nothing here depends on what they hold.
void zorva_draw_wall_tex_mapped(ZorvaViewport *, const ZorvaCamera *, int, int, int,
                                const uint8_t *, int, int, const uint32_t *, const uint8_t *) {}
void zorva_raster_triangle(ZorvaViewport *, const ZorvaRasterVertex *, const ZorvaRasterVertex *,
                           const ZorvaRasterVertex *, const ZorvaCamera *) {}
void zorva_raster_quad(ZorvaViewport *, const ZorvaRasterVertex *, const ZorvaRasterVertex *,
                       const ZorvaRasterVertex *, const ZorvaRasterVertex *, const ZorvaCamera *) {}
void zorva_raster_quad_tex_mapped(ZorvaViewport *, const ZorvaRasterVertex *,
                                  const ZorvaRasterVertex *, const ZorvaRasterVertex *,
                                  const ZorvaRasterVertex *, const ZorvaCamera *, const uint8_t *,
                                  int, int, const uint32_t *) {}
void zorva_draw_wall(ZorvaViewport *, const ZorvaCamera *, int, int, int) {}
void zorva_draw_wall_simple(ZorvaViewport *, const ZorvaCamera *, int, int, int) {}
void zorva_draw_floor(ZorvaViewport *, const ZorvaCamera *, int, int) {}
void zorva_draw_floor_tex(ZorvaViewport *, const ZorvaCamera *, int, int, const uint8_t *, int, int,
                          const uint32_t *) {}
void zorva_draw_ceiling_tex(ZorvaViewport *, const ZorvaCamera *, int, int, const uint8_t *, int,
                            int, const uint32_t *) {}
void zorva_draw_floor_tex_mapped(ZorvaViewport *, const ZorvaCamera *, int, int, const uint8_t *,
                                 int, int, const uint32_t *, const uint8_t *) {}
void zorva_draw_ceiling_tex_mapped(ZorvaViewport *, const ZorvaCamera *, int, int, const uint8_t *,
                                   int, int, const uint32_t *, const uint8_t *) {}
void zorva_draw_door(ZorvaViewport *, const ZorvaCamera *, int, int, int) {}
void zorva_raster_creature_billboard(ZorvaViewport *, const ZorvaCamera *, int, float, float) {}
void zorva_raster_projectile(ZorvaViewport *, const ZorvaCamera *, int, float, float) {}
// The answer is 0 and the three float outputs are left unwritten, so a caller must not read them
// after this call.
int zorva_project_model_vert(const ZorvaCamera *, const ZorvaRasterVertex *, float *, float *,
                             float *) {
    return 0;
}
// Unlike the draws, this one writes: it zeroes the caller's billboard record, not the picture, and
// accepts null.
void zorva_raster_billboard(ZorvaBillboard *billboard) {
    if (billboard) std::memset(billboard, 0, sizeof *billboard);
}
