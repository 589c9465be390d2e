// Feeds a fuzzer-chosen placement block (graphics item 558 comes from the
// player's media), cell orders and thing facts to title B's Atari ST view
// planners, and fuzzer-chosen sizes to the box fill. Every read stays in
// the block and every write in the frame, which are allocated to their
// exact sizes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "rqz/view/rqz_atari_view_plan.h"

namespace {

// Drives a series of view planners and pixel routines from one input, whose first 32 bytes are
// control values and whose rest fills the shared block. Several control bytes serve more than one
// call, so changing one can shift unrelated arguments. The plans are not compared with expected
// results. The fluxcage plan alone feeds a later step, its blit, which draws into the same frame
// that the box fill has just used.
int32_t byte_at(const uint8_t *data, size_t size, size_t i) { return i < size ? data[i] : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // More than 32 bytes guarantees that head[31] exists and that the modulus size - 32 below is
    // not zero. A 35-byte input has a three-byte tail, so block[3] takes data[32] again.
    if (size <= 32) return 0;
    const uint8_t *head = data;
    // The block: the input's tail repeated to 4,720 bytes, with the
    // projectile scales and the rebirth aspect kept valid when asked, so
    // that the plans get past their checks.
    std::vector<uint8_t> block(RQZ_ATARI_METADATA_SIZE);
    for (size_t i = 0; i < block.size(); ++i) block[i] = data[32 + i % (size - 32)];
    if (head[0] & 1) {
        const uint8_t scales[7] = {13, 16, 19, 22, 25, 28, 32};
        std::memcpy(&block[1494], scales, 7);
        for (int a = 0; a < 14; ++a) {
            // Clamps 14 six-byte records: the first byte to 0..31, the second to 0..156, and the
            // next two to odd values, which cannot be zero.
            block[1558 + 6 * a] &= 31;
            block[1558 + 6 * a + 1] %= 157;
            block[1558 + 6 * a + 2] |= 1;
            block[1558 + 6 * a + 3] |= 1;
        }
        // The 150 pairs end at offset 1455, short of the scales at 1494, so this loop leaves them
        // intact.
        for (int i = 0; i < 150; ++i) {
            block[1156 + 2 * i] %= 224;
            block[1156 + 2 * i + 1] %= 137;
        }
    }

    RqzAtariPassEvent events[16];
    RqzAtariDecodedOrder order;
    // Builds a 17-bit word, with the low bit of head[3] as bit 16.
    const uint32_t word = (uint32_t)(head[1] | head[2] << 8 | (head[3] & 1) << 16);
    rqz_v1_atari_f0115_decode_cell_order(word, &order);
    // The remainder stops at 16, the capacity of events.
    rqz_v1_atari_f0115_plan_pass_events(word, events, head[4] % 17);

    int32_t selector = 0;
    rqz_v1_atari_f0115_resolve_f0142_selector((uint32_t)(head[5] | head[6] << 8), (int8_t)head[7], (int8_t)head[8],
                                             &selector);
    // The signed casts come before the remainders, so negatives survive: a byte of 0xFF gives -1,
    // not 55.
    RqzAtariProjectileInput p{block.data(),  block.size(),  (int8_t)head[9] % 100, (int8_t)head[10] % 12,
                              (int8_t)head[11] % 5, head[12] & 3, head[13] & 3, head[14], head[15],
                              (int16_t)(head[16] | head[17] << 8) % 300};
    RqzAtariProjectilePlan pp;
    rqz_v1_atari_f0115_plan_projectile(&p, &pp);
    RqzAtariCreatureInput c{};
    c.metadata = block.data();
    c.metadata_size = block.size();
    c.type = head[24] % 28;
    c.last = head[25] % 5;
    c.cells = head[26];
    c.facings = head[27];
    std::memcpy(c.aspects, head + 28, 4);
    c.size = head[0] >> 6;
    c.facing = head[1] & 3;
    c.view_square = head[2] % 13;
    c.view_cell = head[3] >> 4 & 7;
    c.remaining = head[4] & 0x0F;
    c.draw_here = head[5] & 1;
    c.door_pass = head[6] % 3;
    c.info = head[7] | (head[8] & 1) << 8;
    RqzAtariCreaturePlan cp;
    rqz_v1_atari_f0115_plan_creature(&c, &cp);
    int32_t ordinal = 0;
    rqz_v1_atari_creature_ordinal_in_cell(&c, head[9] % 5, &ordinal);
    // With bit 1 of head[0] clear, the size given is 4,719, one byte less than the block holds,
    // which exercises the length check.
    RqzAtariExplosionInput e{block.data(), (head[0] & 2) ? block.size() : 4719, head[18] & 0x7F,
                             (int16_t)(head[19] | head[20] << 8) % 300, head[21] & 1, head[22] & 3, head[23] & 3,
                             head[24] & 3, (int8_t)head[25] % 14, head[26], head[27]};
    RqzAtariExplosionPlan ep;
    rqz_v1_atari_f0115_plan_explosion(&e, &ep);

    // The fill: a picture cut from the block, a frame of a chosen size.
    const int32_t pw = 16 * (1 + head[28] % 8), ph = 1 + head[29] % 24;
    // The frame is 1 to 511 wide and 1 to 256 high, so it can be far smaller than the box drawn
    // into it.
    const int32_t fw = 1 + byte_at(data, size, 30) * 2, fh = 1 + byte_at(data, size, 31);
    std::vector<uint8_t> frame((size_t)fw * fh, 0);
    const int32_t units = (int8_t)head[5] % 200, start = head[6] % 128;
    const int32_t box_width = 16 * (head[7] % 16), rows = head[8] % 140;
    rqz_v1_atari_f0133_fill_indexed_box(block.data(), pw, ph, units, start, frame.data(), fw, fh, head[9] % 200,
                                        head[10] % 200, box_width, rows, head[11] & 15,
                                        (head[12] & 1) ? block.data() + 100 : nullptr);
    RqzAtariFluxcagePlan cage;
    // The box fields are read only after a result of 1, because cage is not initialised here.
    if (rqz_v1_atari_f0113_plan_fluxcage(50, head[13] % 13, head[14] % 3, 0, &cage) == 1) {
        const int32_t tw = 16 * (1 + head[15] % 4), th = 1 + head[16] % 32;
        // The box edges are inclusive: x1 = 0 and x2 = 223 give 223 / 16 + 1 = 14 units of 16
        // pixels.
        const int32_t per_row = (cage.box_x2 - cage.box_x1) / 16 + 1;
        const int32_t mask_w = (head[17] & 1) ? 16 * per_row : 16 * (1 + head[17] % 14);
        const int32_t mask_h = cage.box_y2 - cage.box_y1 + 1;
        std::vector<uint8_t> mask((size_t)mask_w * mask_h);
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = (block[i % block.size()] & 1) ? 15 : 0;
        // Moves the cage after the mask was sized from its box, so the position may be negative
        // while the mask still fits.
        if (head[18] & 2) cage.x = (int8_t)head[19];
        rqz_v1_atari_f0113_blit_fluxcage(&cage, block.data(), tw, th, (head[18] & 1) ? mask.data() : nullptr, mask_w,
                                         mask_h, head[20] % 80, (int8_t)head[21] % 90, frame.data(), fw, fh,
                                         (int8_t)head[22], (int8_t)head[23]);
    }
    RqzAtariSpan span;
    rqz_v1_atari_f0132_visible_span((int16_t)(head[13] | head[14] << 8), head[15], (int16_t)(head[16] | head[17] << 8),
                                    &span);
    RqzAtariClickBounds bounds[4];
    // bounds starts uninitialised, so the clear must come before the add and the lookup.
    rqz_v1_atari_f0115_click_bounds_clear(bounds);
    rqz_v1_atari_f0115_click_bounds_add(bounds, head[18] % 5, (int32_t)(head[19] << 24 | head[20] << 16), head[21],
                                        head[22] << 23, head[23]);
    rqz_v1_atari_f0115_click_bounds_contains(bounds, head[24] % 5, head[25], head[26]);
    return 0;
}
