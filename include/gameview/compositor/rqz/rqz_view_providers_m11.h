// The graphic providers title B's viewport renderer asks for walls, floors
// and ceilings: the Amiga editions' (pictures of the Amiga graphics file
// by a fixed id mapping) and the general one (floor, ceiling and walls
// decoded from title B's active graphics and cached per graphics set, the
// rest installed from title B's runtime; a picture that cannot be had is
// not asked for again until the graphics set changes). Both answer 0 ("not
// available") while title B has no boot profile; the floor and wall sets
// are those of the running title B map.
#pragma once
#include <cstdint>

struct M11GameView;

// Graphic id, or -1 for the floor and -2 for the ceiling; on success the
// picture's pixels (row stride = width), width and height. 1 when supplied.
int m11_rqz_amiga_viewport_graphic_provider(M11GameView *view, int16_t graphic, const uint8_t **pixels,
                                            int32_t *width, int32_t *height);
int m11_rqz_viewport_graphic_provider(M11GameView *view, int16_t graphic, const uint8_t **pixels, int32_t *width,
                                      int32_t *height);

// Frees the cached title B view pictures.
void m11_rqz_view_cache_release(M11GameView *view);
