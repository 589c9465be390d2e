// Feeds arbitrary bytes to title B's rqzwin layout decoders (items 562,
// 559 and 558, at their own length and at the input's), asks the decoded
// records every question the game view asks, blits planar bitmaps made of
// the bytes through plain, wall and teleporter blits into destinations of
// exactly their size, and passes the bytes as an MD5 text to the
// signature gate. A decoder that accepts a record must say so in it; a
// blit may write nothing outside its destination (the sanitizers see it).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rqz/startup/rqz_v1_rqzwin_graphics_signature_gate.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "rqz/view/rqz_v1_rqzwin_planar.h"

namespace {

// The input repeated (or cut) to exactly n bytes.
std::vector<uint8_t> fill(const uint8_t *data, size_t size, size_t n) {
    std::vector<uint8_t> out(n, 0);
    // The size test comes first so that an empty input leaves the zeros in place and the modulo
    // has no zero divisor. Three bytes stretched to eight are read as 0, 1, 2, 0, 1, 2, 0, 1.
    for (size_t i = 0; size && i < n; ++i) out[i] = data[i % size];
    return out;
}

// The index wraps round the input and an empty input answers 0, so callers may ask for any index
// without checking the size.
uint8_t at(const uint8_t *data, size_t size, size_t i) { return size ? data[i % size] : 0; }

void hud_questions(const RqzV1RqzwinHudLayout &l, const uint8_t *data, size_t size) {
    if (!l.valid) std::abort();
    uint8_t powers[8];
    for (int i = 0; i < 8; ++i) powers[i] = at(data, size, (size_t)i);
    uint8_t palette = 0;
    // The palette is judged only when the call reports success; an accepted one must lie in 0 to
    // 5.
    if (rqz_v1_rqzwin_layout_0232_select_light_palette(&l, at(data, size, 8), (int8_t)at(data, size, 9), powers,
                                                       &palette) &&
        palette > 5)
        std::abort();
    // Left uninitialised: its fields are read only after the build call has accepted, as with the
    // icon material below.
    RqzV1RqzwinHudPlan plan;
    if (rqz_v1_rqzwin_layout_0232_build_hud_material_plan(&l, &plan)) {
        if (plan.count != 6) std::abort();
        std::vector<uint8_t> frame(320 * 200, 0);
        // Every picture 320 x 200 of the input's bytes: each rectangle that
        // passed the plan fits.
        const std::vector<uint8_t> picture = fill(data, size, 320 * 200);
        // The provider captures nothing, so the picture reaches it through the context pointer;
        // both live until the composing call returns.
        struct Ctx {
            const std::vector<uint8_t> *picture;
        } ctx{&picture};
        auto provider = [](void *c, uint16_t, const uint8_t **px, int32_t *w, int32_t *h) {
            *px = static_cast<Ctx *>(c)->picture->data();
            *w = 320;
            *h = 200;
            return 1;
        };
        RqzV1RqzwinHudReceipt r;
        // The receipt is not examined. What counts is that writes stay inside the frame, a heap
        // block of exactly 320 * 200 bytes.
        rqz_v1_rqzwin_layout_0232_compose_hud(&plan, provider, &ctx, frame.data(), frame.size(), &r);
    }
    for (int32_t slot = 0; slot < 31; ++slot) {
        RqzV1RqzwinIconMaterial m;
        if (rqz_v1_rqzwin_layout_0232_build_inventory_icon_material(&l, slot, (uint16_t)(slot * 37), &m) &&
            (m.graphic < 42 || m.graphic > 48))
            std::abort();
    }
    uint16_t slot = 0;
    // The first coordinate runs from 40 to 295, the second from 0 to 255. An accepted point must
    // name a slot no higher than 29, though the icon loop above also asks about slot 30.
    if (rqz_v1_rqzwin_layout_0232_inventory_slot_at_point(&l, 48, 33, at(data, size, 10) + 40, at(data, size, 11),
                                                          &slot) &&
        slot > 29)
        std::abort();
}

void viewport_questions(const RqzV1RqzwinViewportLayout &v, const uint8_t *data, size_t size) {
    if (!v.valid) std::abort();
    // The two set numbers run against each other, 0 with 15 up to 15 with 0; the plan's content is
    // not checked.
    for (int32_t set = 0; set < 16; ++set) {
        RqzV1RqzwinMaterialPlan plan;
        rqz_v1_rqzwin_viewport_build_f0128_material_plan(set, 15 - set, &v, &plan);
    }
    for (int32_t q = 0; q < 10; ++q) {
        RqzV1RqzwinDoorFramePlan frames;
        if (rqz_v1_rqzwin_viewport_build_door_frame_plan(&v, q, &frames) && frames.count > 3) std::abort();
        const RqzV1RqzwinFrame *a = nullptr, *b = nullptr;
        rqz_v1_rqzwin_viewport_door_panel_projections(&v, q, at(data, size, (size_t)q) % 11, q & 1, &a, &b);
    }
    // This table is built by hand instead of decoded. Counts stay within 0 to 16, matching the 16
    // ornaments filled in for each map, so no count claims more entries than were written.
    RqzV1RqzwinFloorOrnamentTable table{};
    table.valid = 1;
    table.map_count = 64;
    for (int m = 0; m < 64; ++m) {
        table.counts[m] = at(data, size, (size_t)m) % 17;
        for (int n = 0; n < 16; ++n) table.ornaments[m][n] = at(data, size, (size_t)(m * 16 + n)) % 12;
    }
    for (int32_t p = 0; p < 10; ++p) {
        RqzV1RqzwinFloorDecoration d;
        if (rqz_v1_rqzwin_viewport_floor_decoration_draw(&v, &table, p, (uint16_t)(1 + p % 4), p, &d) &&
            (d.y2 >= 200 || d.byte_width == 0))
            std::abort();
    }
}

void planar(const uint8_t *data, size_t size) {
    // The first 16 bytes are parameters, several of them used by more than one blit. With exactly
    // 16 bytes there is nothing left for the pixels, and fill makes them all zero.
    if (size < 16) return;
    const uint16_t w = (uint16_t)(1 + data[0] % 48), h = (uint16_t)(1 + data[1] % 24);
    // Rows are either as short as the width permits or 8 bytes longer, so that a row size with
    // padding is tried as well.
    const uint16_t row = (uint16_t)(rqz_v1_rqzwin_planar_min_row_size(w) + (data[2] & 8));
    const std::vector<uint8_t> pixels = fill(data + 16, size - 16, (size_t)row * h);
    const RqzV1PlanarBitmap b{pixels.data(), w, h, row};
    const int32_t dw = 1 + data[3] % 40, dh = 1 + data[4] % 40;
    std::vector<uint8_t> dst((size_t)dw * (size_t)dh, 0);
    // Two 32-bit values share each argument: here the destination's row size is the low half and a
    // signed x the high half. The cast to uint32_t matters most for y below, which is a low half:
    // byte 0xFF is -1 and must become 0x00000000FFFFFFFF, since plain sign extension would
    // overwrite the value above it. That upper value runs from -1 to 16.
    const uint64_t row_and_x = (uint64_t)(uint32_t)dw | ((uint64_t)(uint32_t)((int8_t)data[5]) << 32);
    const uint64_t y_and_t = (uint64_t)(uint32_t)((int8_t)data[6]) |
                             ((uint64_t)(uint32_t)((int32_t)(data[7] % 18) - 1) << 32);
    rqz_v1_rqzwin_planar_bitmap_blit_indexed(&b, data[8] % 8, data[9] % 8, data[10] % 50, data[11] % 30, dst.data(), dw,
                                             dh, row_and_x, y_and_t);
    // Raw bytes, so the second may be smaller than the first. The bounded frame below keeps its
    // first pair in order: 63 + 63 is at most 126, and the cast loses nothing.
    const RqzV1RqzwinFrame f{data[8], data[9], data[10], data[11], data[12], data[13], data[14], data[15]};
    rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(&b, &f, data[2] & 1, dst.data(), dw, dh, dw);
    const RqzV1RqzwinFrame bounded{(uint8_t)(data[8] % 64), (uint8_t)(data[8] % 64 + data[9] % 64), data[10],
                                   (uint8_t)(data[10] + data[11] % 40), data[12], data[13], data[14], data[15]};
    rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(&b, &bounded, 0, dst.data(), dw, dh, dw);
    const uint8_t aspect[6] = {0, data[12], data[13], data[14], data[15], data[1]};
    // The packing differs from the plain blit's: the height is the low half and the row size the
    // high half.
    rqz_v1_rqzwin_planar_bitmap_blit_teleporter(&b, &b, aspect, &bounded, data[3], data[4], dst.data(), dw,
                                                (uint64_t)(uint32_t)dh | ((uint64_t)(uint32_t)dw << 32));
    uint8_t c = 0;
    // Both loops start at -1, and their bounds admit h and w themselves, so points just outside
    // the bitmap are asked too.
    for (int32_t y = -1; y <= h; y += 3)
        for (int32_t x = -1; x <= w; x += 5)
            if (rqz_v1_rqzwin_planar_bitmap_pixel_at(&b, x, y, &c) && c > 15) std::abort();
    // These are whole bytes, not cut down to the 0 to 15 that a pixel read may give.
    std::vector<uint8_t> indexed = fill(data, size, (size_t)w * h);
    uint8_t *packed = nullptr;
    size_t packed_size = 0;
    if (rqz_v1_rqzwin_planar_bitmap_pack_indexed(indexed.data(), w, h, &packed, &packed_size) &&
        packed_size != (size_t)rqz_v1_rqzwin_planar_min_row_size(w) * h)
        std::abort();
    // The packed buffer is the caller's to free; if none was handed out the pointer is still null,
    // which free accepts.
    std::free(packed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    RqzV1RqzwinHudLayout hud;
    RqzV1RqzwinObjectInfo objects;
    RqzV1RqzwinViewportLayout view;
    // At the input's own length either verdict is allowed, so the results are dropped. The same
    // structs are decoded into again below.
    rqz_v1_rqzwin_layout_0232_decode(data, size, &hud);
    rqz_v1_rqzwin_objdesc_022f_decode(data, size, &objects);
    rqz_v1_rqzwin_viewport_layout_022e_decode(data, size, &view);

    const std::vector<uint8_t> item562 = fill(data, size, RQZ_RQZWIN_HUD_BYTES);
    // At the exact length any content must be accepted, here and for item 559; item 558 may still
    // be refused for what it holds.
    if (rqz_v1_rqzwin_layout_0232_decode(item562.data(), item562.size(), &hud) != 1) std::abort();
    hud_questions(hud, data, size);

    const std::vector<uint8_t> item559 = fill(data, size, RQZ_RQZWIN_OBJECTS_BYTES);
    if (rqz_v1_rqzwin_objdesc_022f_decode(item559.data(), item559.size(), &objects) != 1) std::abort();
    uint32_t value = 0;
    for (int32_t wpn = -1; wpn < 47; ++wpn)
        if (rqz_v1_rqzwin_objdesc_022f_weapon_m066(item559.data(), item559.size(), wpn, &value) && value > 31)
            std::abort();

    std::vector<uint8_t> item558 = fill(data, size, RQZ_RQZWIN_VIEWPORT_BYTES);
    if (rqz_v1_rqzwin_viewport_layout_022e_decode(item558.data(), item558.size(), &view) == 1)
        viewport_questions(view, data, size);
    else if (view.valid)
        std::abort();
    // Input bytes rarely make every frame valid: make them so, keeping the
    // boxes, and ask again.
    item558[3122] &= 1;
    // Start and end offsets of two runs of records: 171 of 8 bytes, and 8 of 6 bytes.
    const size_t frames[][2] = {{3332, 4700}, {2128, 2176}};
    for (const auto &span : frames) {
        const size_t step = span[0] == 2128 ? 6 : 8;
        for (size_t f = span[0]; f + step <= span[1]; f += step) {
            uint8_t *b = item558.data() + f;
            if (b[1] < b[0]) b[1] = b[0];
            // This clamp must precede the next line, which compares with b[2]. With b[2] = 230 and
            // b[3] = 210, both end as 199.
            if (b[2] > 199) b[2] = 199;
            if (b[3] < b[2] || b[3] > 199) b[3] = b[2];
            if (!b[4] || !b[5]) b[4] = b[5] = 0;
            // A 6-byte record ends at b[5]; b[6] and b[7] would already be the next record's
            // bytes.
            if (step == 6) continue;
            if (!b[4]) b[6] = b[7] = 0;
            // The product is computed as int, so it does not wrap: b[4] = 10 allows b[6] up to 19,
            // and b[4] = 200 allows any byte.
            if (b[4] && b[6] >= 2 * b[4]) b[6] = 0;
            if (b[5] && b[7] >= b[5]) b[7] = 0;
        }
    }
    // After the repairs a refusal is an error, so the viewport questions are asked for every
    // input.
    if (rqz_v1_rqzwin_viewport_layout_022e_decode(item558.data(), item558.size(), &view) != 1) std::abort();
    viewport_questions(view, data, size);

    planar(data, size);

    char md5[33] = {};
    // At most 32 of the 33 zeroed bytes are overwritten, which keeps the text terminated; a zero
    // byte in the input ends it sooner.
    std::memcpy(md5, data, size < 32 ? size : 32);
    RqzV1RqzwinGraphicsSignature sig;
    const int gate = rqz_v1_rqzwin_graphics_signature_gate_validate_md5(md5, at(data, size, 32) & 1,
                                                                         size > 40 ? data[33] : 0, 0,
                                                                         size > 40 ? data[34] : 0, 0, &sig);
    // The gate may answer only 0 or -1 to -4.
    if (gate > 0 || gate < -4) std::abort();
    return 0;
}
