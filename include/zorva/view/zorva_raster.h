// Title E's rasterisers and drawers, which the viewport's geometry and
// material-plan routes call. They draw nothing: the original's dungeon view
// is not source-bound yet, so a render never covers a pixel and the
// viewport's receipts report how far it got. Whoever fills them in keeps the
// depth convention of the framebuffer (smaller is nearer, 1.0e30 empty),
// on which the viewport's coverage count rests.
#pragma once
#include <cstdint>

#include "zorva/view/zorva_cg_font.h"

struct ZorvaViewport;

// One corner handed to a rasteriser: position, texture coordinates, a flag
// byte and a palette colour index (-1 when textured).
struct ZorvaRasterVertex {
    float x, y, z;
    float u, v;
    uint8_t flag;
    int32_t colour;
};

// A camera-facing sprite: where it stands, how large it is, what it shows.
struct ZorvaBillboard {
    float x, y, z;
    float width, height, depth;
    const uint8_t *pixels;
    int32_t pixel_width, pixel_height;
};

void zorva_raster_triangle_tex(ZorvaViewport *viewport, const ZorvaRasterVertex *a,
                               const ZorvaRasterVertex *b, const ZorvaRasterVertex *c,
                               const ZorvaCamera *camera, const uint8_t *pixels, int width,
                               int height, const uint32_t *palette);
void zorva_raster_quad_tex(ZorvaViewport *viewport, const ZorvaRasterVertex *a,
                           const ZorvaRasterVertex *b, const ZorvaRasterVertex *c,
                           const ZorvaRasterVertex *d, const ZorvaCamera *camera,
                           const uint8_t *pixels, int width, int height, const uint32_t *palette);
void zorva_draw_floor_tex_mapped_heights(ZorvaViewport *viewport, const ZorvaCamera *camera,
                                         const int32_t heights[4], uint8_t slope, int x, int y,
                                         const uint8_t *pixels, int width, int height,
                                         const uint32_t *palette, const uint8_t *remap);
void zorva_draw_ceiling_tex_mapped_heights(ZorvaViewport *viewport, const ZorvaCamera *camera,
                                           const int32_t heights[4], uint8_t slope, int x, int y,
                                           const uint8_t *pixels, int width, int height,
                                           const uint32_t *palette, const uint8_t *remap);
void zorva_draw_wall_tex_mapped(ZorvaViewport *viewport, const ZorvaCamera *camera, int side, int x,
                                int y, const uint8_t *pixels, int width, int height,
                                const uint32_t *palette, const uint8_t *remap);

// The untextured and older entry points; nothing in title E calls them.
void zorva_raster_triangle(ZorvaViewport *viewport, const ZorvaRasterVertex *a,
                           const ZorvaRasterVertex *b, const ZorvaRasterVertex *c,
                           const ZorvaCamera *camera);
void zorva_raster_quad(ZorvaViewport *viewport, const ZorvaRasterVertex *a,
                       const ZorvaRasterVertex *b, const ZorvaRasterVertex *c,
                       const ZorvaRasterVertex *d, const ZorvaCamera *camera);
void zorva_raster_quad_tex_mapped(ZorvaViewport *viewport, const ZorvaRasterVertex *a,
                                  const ZorvaRasterVertex *b, const ZorvaRasterVertex *c,
                                  const ZorvaRasterVertex *d, const ZorvaCamera *camera,
                                  const uint8_t *pixels, int width, int height,
                                  const uint32_t *palette);
void zorva_draw_wall(ZorvaViewport *viewport, const ZorvaCamera *camera, int side, int x, int y);
void zorva_draw_wall_simple(ZorvaViewport *viewport, const ZorvaCamera *camera, int side, int x,
                            int y);
void zorva_draw_floor(ZorvaViewport *viewport, const ZorvaCamera *camera, int x, int y);
void zorva_draw_floor_tex(ZorvaViewport *viewport, const ZorvaCamera *camera, int x, int y,
                          const uint8_t *pixels, int width, int height, const uint32_t *palette);
void zorva_draw_ceiling_tex(ZorvaViewport *viewport, const ZorvaCamera *camera, int x, int y,
                            const uint8_t *pixels, int width, int height, const uint32_t *palette);
void zorva_draw_floor_tex_mapped(ZorvaViewport *viewport, const ZorvaCamera *camera, int x, int y,
                                 const uint8_t *pixels, int width, int height,
                                 const uint32_t *palette, const uint8_t *remap);
void zorva_draw_ceiling_tex_mapped(ZorvaViewport *viewport, const ZorvaCamera *camera, int x, int y,
                                   const uint8_t *pixels, int width, int height,
                                   const uint32_t *palette, const uint8_t *remap);
void zorva_draw_door(ZorvaViewport *viewport, const ZorvaCamera *camera, int x, int y, int state);
void zorva_raster_creature_billboard(ZorvaViewport *viewport, const ZorvaCamera *camera, int type,
                                     float x, float y);
void zorva_raster_projectile(ZorvaViewport *viewport, const ZorvaCamera *camera, int kind, float x,
                             float y);
// 0: nothing is projected.
int zorva_project_model_vert(const ZorvaCamera *camera, const ZorvaRasterVertex *vertex,
                             float *screen_x, float *screen_y, float *depth);
// Clears the billboard and draws nothing; nothing for null.
void zorva_raster_billboard(ZorvaBillboard *billboard);
