/*
 * Stores numbered layout entries in compressed form and turns them into clipped screen rectangles.
 * Loading checks a stored table, packs each range of ids into one node and links the nodes into
 * the table's list. Queries unpack an entry by id, then follow its parent ids upward, adding up
 * position and clip until the chain ends. The expanded, scaled and top-left queries all go through
 * that same walk with a size of their own. The table must be initialised before the first load,
 * because its list head and ring index are read from then on.
 */
#include "tk2/rules/tk2_v1_rects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"

namespace {

// Bounds the parent walk, since stored data can form a loop.
constexpr int kWalkLimit = 64;

// A node is a header, then a two-byte parent if the whole range shares one, then the packed
// entries. Allocation, packing and lookup all rely on this size, so they must change together.
size_t fixed_size(uint8_t flags) { return sizeof(Tk2RectNode) + ((flags & TK2_RECT_SAME_PARENT) ? 2 : 0); }

uint8_t *entries_of(Tk2RectNode *n) { return reinterpret_cast<uint8_t *>(n) + fixed_size(n->flags); }

int16_t fixed_parent(const Tk2RectNode *n) {
    return (int16_t)gk_le16(reinterpret_cast<const uint8_t *>(n) + sizeof(Tk2RectNode));
}

Tk2Rect stored_entry(const uint8_t *at) {
    return {(int16_t)gk_le16(at), (int16_t)gk_le16(at + 2), (int16_t)gk_le16(at + 4), (int16_t)gk_le16(at + 6)};
}

// Starts with every packing flag set and strikes out those that some entry breaks. Both byte flags
// for x and y survive when all values lie in 0 to 127; either way of reading then gives the same
// number.
uint8_t range_flags(const uint8_t *entries, size_t count) {
    uint8_t flags = 0x1F;
    const Tk2Rect first = stored_entry(entries);
    for (size_t i = 0; i < count; ++i) {
        const Tk2Rect e = stored_entry(entries + 8 * i);
        if (e.kind != first.kind) flags &= (uint8_t)~TK2_RECT_SAME_KIND;
        if (e.parent != first.parent) flags &= (uint8_t)~TK2_RECT_SAME_PARENT;
        // A kind that does not fit its byte would come back changed; the
        // original only looked at the parent.
        if ((uint16_t)e.parent > 255 || (uint16_t)e.kind > 255) flags &= (uint8_t)~TK2_RECT_BYTE_KEYS;
        for (int16_t v : {e.x, e.y}) {
            if ((uint16_t)v > 255) flags &= (uint8_t)~TK2_RECT_UNSIGNED_BYTES;
            if (v < -128 || v > 127) flags &= (uint8_t)~TK2_RECT_SIGNED_BYTES;
        }
    }
    // Byte keys store kind and parent as a pair, so they cannot be combined with a shared kind or
    // parent. The size calculation and the lookup both let byte keys override the shared forms.
    if (flags & (TK2_RECT_SAME_PARENT | TK2_RECT_SAME_KIND)) flags &= (uint8_t)~TK2_RECT_BYTE_KEYS;
    return flags;
}

// Writes exactly the number of bytes that the size calculation gives for these flags, and in the
// order in which lookup reads them back.
void pack(uint8_t *to, const Tk2Rect &e, uint8_t flags) {
    if (flags & TK2_RECT_BYTE_KEYS) {
        *to++ = (uint8_t)e.kind;
        *to++ = (uint8_t)e.parent;
    } else {
        if (!(flags & TK2_RECT_SAME_KIND)) gk_put_le16(to, (uint16_t)e.kind), to += 2;
        if (!(flags & TK2_RECT_SAME_PARENT)) gk_put_le16(to, (uint16_t)e.parent), to += 2;
    }
    if (flags & (TK2_RECT_SIGNED_BYTES | TK2_RECT_UNSIGNED_BYTES)) {
        *to++ = (uint8_t)e.x;
        *to = (uint8_t)e.y;
    } else {
        gk_put_le16(to, (uint16_t)e.x);
        gk_put_le16(to + 2, (uint16_t)e.y);
    }
}

// Returns the entry from the first node whose range covers the id, so an earlier node hides a
// later one with the same id. Id 0 is never found, which lets a parent of 0 mean the top of a
// chain.
bool lookup(const Tk2RectTable *t, int id, Tk2Rect *out) {
    if (!t || id <= 0 || id > 0xFFFF) return false;
    for (Tk2RectNode *n = t->head; n; n = n->next) {
        if (id < n->first || id > n->last) continue;
        const uint8_t *p = entries_of(n) + (size_t)(id - n->first) * tk2_v1_calc_size_of_compressed_rect(n->flags);
        Tk2Rect r{};
        if (n->flags & TK2_RECT_BYTE_KEYS) {
            r.kind = *p++;
            r.parent = *p++;
        } else {
            if (n->flags & TK2_RECT_SAME_KIND) {
                r.kind = n->fixed_kind;
            } else {
                r.kind = (int16_t)gk_le16(p);
                p += 2;
            }
            if (n->flags & TK2_RECT_SAME_PARENT) {
                r.parent = fixed_parent(n);
            } else {
                r.parent = (int16_t)gk_le16(p);
                p += 2;
            }
        }
        if (n->flags & TK2_RECT_SIGNED_BYTES) {
            r.x = (int8_t)p[0];
            r.y = (int8_t)p[1];
        } else if (n->flags & TK2_RECT_UNSIGNED_BYTES) {
            r.x = p[0];
            r.y = p[1];
        } else {
            r.x = (int16_t)gk_le16(p);
            r.y = (int16_t)gk_le16(p + 2);
        }
        *out = r;
        return true;
    }
    return false;
}

// The point of a box named by kinds 0-8.
void box_point(int kind, int left, int top, int w, int h, int *x, int *y) {
    // Right and bottom are the last pixels inside the box, not one past it. These points are the
    // inverse of crdecode: a box at left 10 with width 5 has its centre at 13, and crdecode takes
    // 13 back to 10.
    const int right = left + w - 1, bottom = top + h - 1;
    const int cx = left + (w + 1) / 2, cy = top + (h + 1) / 2;
    switch (kind) {
    case 0: *x = cx, *y = cy; break;
    case 1: *x = left, *y = top; break;
    case 2: *x = right, *y = top; break;
    case 3: *x = right, *y = bottom; break;
    case 4: *x = left, *y = bottom; break;
    case 5: *x = cx, *y = top; break;
    case 6: *x = right, *y = cy; break;
    case 7: *x = cx, *y = bottom; break;
    case 8: *x = left, *y = cy; break;
    default: *x = 0, *y = 0; break;
    }
}

Tk2ScreenRect *resolved_at_size(Tk2RectTable *t, const Tk2BlitCallbacks *cb, int id, int w, int h,
                                Tk2ScreenRect *out) {
    // The query overwrites the width and height it is given, so it gets the addresses of these
    // local copies.
    return tk2_v1_query_blit_rect(t, cb, nullptr, out, id, &w, &h, -1);
}

// An entry of kind 9 holds a size in x and y instead of a position. The size comes from the direct
// parent alone, and a stored zero counts as 1 so that the later query does not reject it as empty.
bool parent_size(Tk2RectTable *t, int id, int *w, int *h) {
    Tk2Rect r, p;
    if (!lookup(t, id, &r) || !lookup(t, r.parent, &p) || p.kind != 9) return false;
    *w = p.x == 0 ? 1 : p.x;
    *h = p.y == 0 ? 1 : p.y;
    return true;
}

}  // namespace

void tk2_v1_xrect_init(Tk2RectTable *t) {
    if (t) std::memset(t, 0, sizeof *t);
}

// Starts from four 16-bit values and takes off what the flags save. A shared kind, a shared parent
// and byte coordinates leave 8 - 2 - 2 - 2 = 2 bytes; byte keys with byte coordinates leave 6 - 2
// = 4.
int tk2_v1_calc_size_of_compressed_rect(int flags) {
    int size = 8;
    if (flags & TK2_RECT_SAME_KIND) size -= 2;
    if (flags & TK2_RECT_SAME_PARENT) size -= 2;
    if (flags & TK2_RECT_BYTE_KEYS) size = 6;
    if (flags & (TK2_RECT_SIGNED_BYTES | TK2_RECT_UNSIGNED_BYTES)) size -= 2;
    return size;
}

// Expects a marker, a range count, one first and last id per range, and then eight bytes per entry
// in range order. One range of ids 5 to 7 has an 8-byte head and 24 bytes of entries, so it needs
// at least 32 bytes. On success the last new node is returned, ready to be passed as the tail of
// the next load; on failure the tail comes back unchanged.
Tk2RectNode *tk2_v1_compress_rects(Tk2RectTable *table, const Tk2RectAllocator *a, const uint8_t *stored,
                                   size_t size, Tk2RectNode *tail) {
    if (!a || !a->allocate || !stored || size < 4 || gk_le16(stored) != TK2_RECT_MARKER) return tail;
    const size_t ranges = gk_le16(stored + 2);
    if (4 + 4 * ranges > size) return tail;
    // Check the whole table first, so that a bad one appends nothing.
    std::vector<size_t> entry_at(ranges);
    size_t at = 4 + 4 * ranges;
    for (size_t r = 0; r < ranges; ++r) {
        const uint16_t first = gk_le16(stored + 4 + 4 * r), last = gk_le16(stored + 6 + 4 * r);
        if (last < first) return tail;
        entry_at[r] = at;
        at += 8 * ((size_t)last - first + 1);
        if (at > size) return tail;
    }
    // New nodes are gathered here and linked only after every allocation has succeeded, so a
    // failure halfway leaves the list as it was.
    std::vector<Tk2RectNode *> nodes;
    for (size_t r = 0; r < ranges; ++r) {
        const uint16_t first = gk_le16(stored + 4 + 4 * r), last = gk_le16(stored + 6 + 4 * r);
        const size_t count = (size_t)last - first + 1;
        const uint8_t *entries = stored + entry_at[r];
        const uint8_t flags = range_flags(entries, count);
        const size_t entry_size = (size_t)tk2_v1_calc_size_of_compressed_rect(flags);
        auto *n = static_cast<Tk2RectNode *>(a->allocate(a->user, fixed_size(flags) + entry_size * count, 0));
        if (!n) return tail;  // nodes already made belong to the allocator's pool
        std::memset(n, 0, sizeof *n);
        n->first = first;
        n->last = last;
        n->flags = flags;
        const Tk2Rect e0 = stored_entry(entries);
        n->fixed_kind = (uint8_t)e0.kind;
        if (flags & TK2_RECT_SAME_PARENT)
            gk_put_le16(reinterpret_cast<uint8_t *>(n) + sizeof(Tk2RectNode), (uint16_t)e0.parent);
        uint8_t *to = entries_of(n);
        for (size_t i = 0; i < count; ++i, to += entry_size) pack(to, stored_entry(entries + 8 * i), flags);
        nodes.push_back(n);
    }
    if (nodes.empty()) return tail;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1];
    if (tail) {
        // The new run goes in between the tail and its old successor, which keeps the rest of the
        // list attached.
        nodes.back()->next = tail->next;
        tail->next = nodes.front();
    } else if (table) {
        Tk2RectNode **end = &table->head;
        while (*end) end = &(*end)->next;
        *end = nodes.front();
    }
    return nodes.back();
}

// Results live in a ring of four slots inside the table. The index moves on even when the id is
// not found, so a returned pointer may be overwritten by the fourth call after it; copy the entry
// to keep it longer.
const Tk2Rect *tk2_v1_query_rect(Tk2RectTable *t, int id) {
    if (!t) return nullptr;
    t->ring_index = (uint16_t)((t->ring_index + 1) & 3);
    Tk2Rect r;
    if (!lookup(t, id, &r)) return nullptr;
    t->ring[t->ring_index] = r;
    return &t->ring[t->ring_index];
}

// Finds the top-left corner of a w by h box from one anchor point, where the kind says which point
// of the box it is. Kind 3 is the bottom-right corner: x 10 and width 4 give left 7, so the box
// covers 7 to 10. Other kinds give 0, 0.
void crdecode(int kind, int x, int y, int w, int h, int *out_x, int *out_y) {
    int left = 0, top = 0;
    if (kind >= 0 && kind <= 8) {
        if (kind == 1 || kind == 4 || kind == 8) left = x;
        else if (kind == 0 || kind == 5 || kind == 7) left = x - (w + 1) / 2;
        else left = x - w + 1;
        if (kind == 1 || kind == 2 || kind == 5) top = y;
        else if (kind == 0 || kind == 6 || kind == 8) top = y - (h + 1) / 2;
        else top = y - h + 1;
    }
    if (out_x) *out_x = left;
    if (out_y) *out_y = top;
}

// Cuts the first rectangle down to the part shared with the second and reports how far its left
// and top edges moved. With x 0, width 10 against x 4, width 10 it becomes x 4, width 6, and the
// shift is 4. Rectangles that only touch do not overlap, and then the first one stays unchanged.
int rect_unify(Tk2ScreenRect *a, const Tk2ScreenRect *b, int *out_dx, int *out_dy) {
    if (out_dx) *out_dx = 0;
    if (out_dy) *out_dy = 0;
    if (!a || !b) return 0;
    const int left = std::max(a->x, b->x), top = std::max(a->y, b->y);
    const int right = std::min(a->x + a->width, b->x + b->width);
    const int bottom = std::min(a->y + a->height, b->y + b->height);
    if (right <= left || bottom <= top) return 0;
    if (out_dx) *out_dx = left - a->x;
    if (out_dy) *out_dy = top - a->y;
    *a = {(int16_t)left, (int16_t)top, (int16_t)(right - left), (int16_t)(bottom - top)};
    return 1;
}

// Width and height go in as the wanted size and come out as the amount cut from the left and top,
// so a caller must keep its own copy of the size. Null means that nothing can be shown, and the
// two values may have been overwritten by then.
Tk2ScreenRect *tk2_v1_query_blit_rect(Tk2RectTable *t, const Tk2BlitCallbacks *cb, const void *picture,
                                      Tk2ScreenRect *out, int id, int *width, int *height, int kind_override) {
    if (!t || !out || !width || !height || id == -1) return nullptr;
    Tk2Rect s;
    if (!lookup(t, id & 0x7FFF, &s)) return nullptr;
    if (kind_override >= 0) s.kind = (int16_t)kind_override;
    if (s.kind == 9) return nullptr;
    int px = 0, py = 0, anchor;
    if (s.kind >= 0 && s.kind <= 8) {
        px = s.x, py = s.y, anchor = s.kind;
    } else {
        // Kinds 10 to 18 name a point of the parent's box. That point is not known yet, so px and
        // py stay 0 until the walk has worked out the box.
        anchor = s.kind - 10;
    }
    int W = *width, H = *height;
    // Bit 15 of the id turns the given size into an offset. The size becomes 0, so a picture is
    // needed to supply the real one through the callbacks.
    if (id & 0x8000) {
        px += W, py += H;
        W = H = 0;
    }
    if (!picture && (W <= 0 || H <= 0)) return nullptr;

    // The clip begins far larger than any 16-bit-free layout box of ordinary size and is narrowed
    // by each sized parent on the way up.
    int cx = -10000, cy = -10000, cw = 20000, ch = 20000;
    bool pending = false;
    int last_parent = 0;
    for (int step = 0;; ++step) {
        if (s.parent == 0) break;
        if (step == kWalkLimit) return nullptr;  // the player's table loops
        Tk2Rect p;
        if (!lookup(t, s.parent, &p)) break;
        // This case uses up two levels at once: p places the box and its parent g gives the size.
        // With g 100 by 50, p of kind 1 at 20, 10 and s of kind 13 without offset, the point is
        // 119, 59. A 16 by 16 picture then lands at 104, 44.
        if (s.kind >= 10 && s.kind <= 18) {
            Tk2Rect g;
            if (!lookup(t, p.parent, &g) || p.kind < 0 || p.kind > 8) return nullptr;
            const int w = g.x, h = g.y;
            int L, T;
            crdecode(p.kind, p.x, p.y, w, h, &L, &T);
            const int ncx = std::max(L, cx + L), ncy = std::max(T, cy + T);
            cw = L + w < ncx + cw ? L + w - ncx : cw;
            ch = T + h < ncy + ch ? T + h - ncy : ch;
            cx = ncx, cy = ncy;
            int ax, ay;
            box_point(s.kind - 10, L, T, w, h, &ax, &ay);
            px += ax + s.x;
            py += ay + s.y;
            last_parent = p.parent;
            s = g;
            continue;
        }
        // A parent of kind 1 is a plain shift, so the point and the clip move together.
        if (p.kind == 1) {
            px += p.x, py += p.y;
            cx += p.x, cy += p.y;
        } else if (p.kind == 9) {
            // The box's size is in p, but its position comes from the anchor in s, so both entries
            // are needed to place it.
            int L = p.x, T = p.y;
            if (s.kind >= 0 && s.kind <= 8) crdecode(s.kind, s.x, s.y, p.x, p.y, &L, &T);
            if (pending) {
                px += L, py += T;
                cx += L, cy += T;
            }
            const int ncx = std::max(L, cx), ncy = std::max(T, cy);
            cw = L + p.x < ncx + cw ? L + p.x - ncx : cw;
            ch = T + p.y < ncy + ch ? T + p.y - ncy : ch;
            cx = ncx, cy = ncy;
            pending = false;
        } else if (p.kind < 9) {
            // An anchored parent cannot be placed before its own parent gives the size. The flag
            // makes the next kind 9 step add the corner to both the point and the clip.
            pending = true;
        }
        // Remembers the id of the entry that s is about to become; the viewport test after the
        // walk depends on it.
        last_parent = s.parent;
        s = p;
    }
    if (picture && cb) {
        // Only a dimension of 0 is measured, so a size given by the caller takes precedence over
        // the picture's own.
        if (W == 0 && cb->picture_width) W = cb->picture_width(cb->user, picture);
        if (H == 0 && cb->picture_height) H = cb->picture_height(cb->user, picture);
    }
    int x, y;
    crdecode(anchor, px, py, W, H, &x, &y);
    Tk2ScreenRect clip{(int16_t)cx, (int16_t)cy, (int16_t)std::clamp(cw, -32768, 32767),
                       (int16_t)std::clamp(ch, -32768, 32767)};
    if (cb && cb->screen_clip && cb->screen_clip(cb->user) != 0 && cb->screen_clip_rect) {
        const Tk2ScreenRect *r = cb->screen_clip_rect(cb->user);
        // The screen clip replaces the one built up by the walk, while the viewport below only
        // narrows whichever clip is in force.
        if (r) clip = *r;
    }
    if (cb && cb->viewport_clip_a && cb->viewport_clip_b && cb->viewport_clip_a(cb->user) != 0 &&
        cb->viewport_clip_b(cb->user) != 0 && last_parent == 3 && cb->viewport_rect) {
        const Tk2ScreenRect *v = cb->viewport_rect(cb->user);
        if (v && !rect_unify(&clip, v, nullptr, nullptr)) return nullptr;
    }
    int w, h;
    const int dx = clip.x - x;
    if (dx >= 1) {
        *width = dx;
        x = clip.x;
        // A 50 wide picture at x -8 with a clip from 0 to 39 loses 8 on the left; min(42, 40)
        // leaves 40 to draw, and width returns 8 as the offset into the picture.
        w = std::min(W - dx, (int)clip.width);
    } else {
        *width = 0;
        w = std::min(W, clip.x + clip.width - x);
    }
    const int dy = clip.y - y;
    if (dy >= 1) {
        *height = dy;
        y = clip.y;
        h = std::min(H - dy, (int)clip.height);
    } else {
        *height = 0;
        h = std::min(H, clip.y + clip.height - y);
    }
    if (w < 1 || h < 1) return nullptr;
    *out = {(int16_t)x, (int16_t)y, (int16_t)w, (int16_t)h};
    return out;
}

Tk2ScreenRect *tk2_v1_query_expanded_rect(Tk2RectTable *t, const Tk2BlitCallbacks *cb, int id, Tk2ScreenRect *out) {
    int w, h;
    if (!parent_size(t, id, &w, &h)) return nullptr;
    return resolved_at_size(t, cb, id, w, h, out);
}

int tk2_v1_pt_in_expanded_rect(Tk2RectTable *t, const Tk2BlitCallbacks *cb, int id, int x, int y) {
    Tk2ScreenRect r;
    if (!tk2_v1_query_expanded_rect(t, cb, id, &r)) return 0;
    // The right and bottom edges are exclusive, so neighbouring rectangles do not both claim a
    // point on their border.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height ? 1 : 0;
}

Tk2ScreenRect *tk2_v1_scale_rect(Tk2RectTable *t, const Tk2BlitCallbacks *cb, int id, int x_scale, int y_scale,
                                 Tk2ScreenRect *out) {
    int w, h;
    if (!parent_size(t, id, &w, &h)) return nullptr;
    // Scales are in ten-thousandths, so 5000 halves a size. A result that rounds to 0 is raised to
    // 1 unless the scale itself is 0: 3 at 2500 gives 0 and becomes 1.
    auto scaled = [](int v, int scale) {
        const int r = (int)((int64_t)v * scale / 10000);
        return r == 0 && scale != 0 ? 1 : r;
    };
    return resolved_at_size(t, cb, id, scaled(w, x_scale), scaled(h, y_scale), out);
}

uint32_t tk2_v1_query_topleft_of_rect(Tk2RectTable *t, const Tk2BlitCallbacks *cb, int id) {
    Tk2ScreenRect r;
    if (!resolved_at_size(t, cb, id, 1, 1, &r)) return 0;
    // Packs x into the low half and y into the high half. A failed query also gives 0, the same
    // value as the point 0, 0.
    return (uint32_t)(uint16_t)r.x | (uint32_t)(uint16_t)r.y << 16;
}

uint32_t tk2_v1_rect_098d_04c7(Tk2RectTable *t, int (*percent)(void *user, int low, int high), void *user,
                               int id_a, int id_b) {
    Tk2Rect a, b;
    if (!percent || !lookup(t, id_a, &a) || !lookup(t, id_b, &b)) return 0;
    const int p = percent(user, 0, 100);
    if (p == 0) return 0;
    // Takes that percentage of the way from the first entry to the second: from x 10 to x 50 at 25
    // percent the offset is 25 * 40 / 100 = 10. Stored coordinates are used as they are, without
    // the parent walk.
    const int dx = p * (b.x - a.x) / 100, dy = p * (b.y - a.y) / 100;
    return (uint32_t)(uint16_t)dx | (uint32_t)(uint16_t)dy << 16;
}
