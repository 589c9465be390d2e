// Title C's layout rectangles: the numbered rectangles of the screen layout
// stored in the graphics data, each placed relative to a parent (a size, an
// offset, or a box it is anchored in at one of nine points), their
// compressed in-memory chain, the lookup of one rectangle and the
// resolution of an id into a clipped screen rectangle.
//
// The stored table comes from the player's graphics data: it is checked
// against its size before anything is appended, and a parent chain that
// loops resolves to nothing.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint16_t TK2_RECT_MARKER = 0xFC0D;

struct Tk2Rect {
    int16_t kind;    // 0-8 anchor point, 9 size, 10-18 offset from the parent box's point
    int16_t parent;  // 0 none
    int16_t x, y;
};

struct Tk2ScreenRect {
    int16_t x, y, width, height;
};

// One node per stored range; the packed entries follow the fixed part
// (16 bytes, 18 with a fixed parent).
struct Tk2RectNode {
    Tk2RectNode *next;
    uint16_t first, last;
    uint8_t flags;
    uint8_t fixed_kind;
    uint8_t unused[2];
};
static_assert(sizeof(Tk2RectNode) == 16);

inline constexpr uint8_t TK2_RECT_SAME_PARENT = 0x01, TK2_RECT_SAME_KIND = 0x02, TK2_RECT_BYTE_KEYS = 0x04,
                         TK2_RECT_SIGNED_BYTES = 0x08, TK2_RECT_UNSIGNED_BYTES = 0x10;

struct Tk2RectTable {
    uint16_t ring_index;
    Tk2Rect ring[4];  // a result stays valid for the next three lookups
    Tk2RectNode *head;
};

struct Tk2RectAllocator {
    void *user;
    void *(*allocate)(void *user, size_t size, int flag);  // called with flag 0
};

struct Tk2BlitCallbacks {
    void *user;
    int (*picture_width)(void *user, const void *picture);
    int (*picture_height)(void *user, const void *picture);
    int (*screen_clip)(void *user);
    int (*viewport_clip_a)(void *user);
    int (*viewport_clip_b)(void *user);
    const Tk2ScreenRect *(*screen_clip_rect)(void *user);
    const Tk2ScreenRect *(*viewport_rect)(void *user);
};

void tk2_v1_xrect_init(Tk2RectTable *table);
// Appends one node per range of the stored table (16-bit words, little-endian)
// after `tail`, or as the table's chain when `tail` is null; the last node,
// or `tail` when nothing was appended (no marker, a table cut short, a range
// whose last id is below its first, or a failed allocation: then nothing is
// appended at all).
Tk2RectNode *tk2_v1_compress_rects(Tk2RectTable *table, const Tk2RectAllocator *allocator,
                                   const uint8_t *stored, size_t stored_size, Tk2RectNode *tail);
int tk2_v1_calc_size_of_compressed_rect(int flags);
// The rectangle in a ring slot; null for id 0 or an id in no range.
const Tk2Rect *tk2_v1_query_rect(Tk2RectTable *table, int id);
// The clipped screen rectangle (in `out`), or null. `width`/`height` give
// the size and return how much the clip cut off the left/top. An id with
// bit 15 set moves the position by the size instead.
Tk2ScreenRect *tk2_v1_query_blit_rect(Tk2RectTable *table, const Tk2BlitCallbacks *cb, const void *picture,
                                      Tk2ScreenRect *out, int id, int *width, int *height, int kind_override);
// A rectangle whose parent is a size rectangle, at that size.
Tk2ScreenRect *tk2_v1_query_expanded_rect(Tk2RectTable *table, const Tk2BlitCallbacks *cb, int id,
                                          Tk2ScreenRect *out);
int tk2_v1_pt_in_expanded_rect(Tk2RectTable *table, const Tk2BlitCallbacks *cb, int id, int x, int y);
// Scales in ten-thousandths (10,000 unchanged).
Tk2ScreenRect *tk2_v1_scale_rect(Tk2RectTable *table, const Tk2BlitCallbacks *cb, int id, int x_scale,
                                 int y_scale, Tk2ScreenRect *out);
// x in the low 16 bits, y in the high; 0 when the id resolves to nothing.
uint32_t tk2_v1_query_topleft_of_rect(Tk2RectTable *table, const Tk2BlitCallbacks *cb, int id);
uint32_t tk2_v1_rect_098d_04c7(Tk2RectTable *table, int (*percent)(void *user, int low, int high), void *user,
                               int id_a, int id_b);
void crdecode(int kind, int x, int y, int width, int height, int *out_x, int *out_y);
// 1 with a intersected with b in place and the move of a's top-left; 0
// (a unchanged) when they do not overlap.
int rect_unify(Tk2ScreenRect *a, const Tk2ScreenRect *b, int *out_dx, int *out_dy);
