#include "shared/media/containers/asset_7z_bcj2.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// The range decoder of the flag stream: 11-bit probabilities, adapted by a
// shift of 5, renormalised a byte at a time below 2^24.
enum : uint32_t {
    PROB_BITS = 11,
    PROB_ONE = 1u << PROB_BITS,
    MOVE_BITS = 5,
    TOP = 1u << 24,
};

struct RangeDecoder {
    const uint8_t *p;
    const uint8_t *end;
    uint32_t range;
    uint32_t code;

    bool init() {
        range = 0xFFFFFFFFu;
        code = 0;
        for (int i = 0; i < 5; ++i) {
            if (p == end) return false;
            code = (code << 8) | *p++;
        }
        return true;
    }
    // 0 or 1, or -1 when the stream runs out.
    int bit(uint16_t *prob) {
        const uint32_t bound = (range >> PROB_BITS) * *prob;
        int b;
        if (code < bound) {
            range = bound;
            *prob = (uint16_t)(*prob + ((PROB_ONE - *prob) >> MOVE_BITS));
            b = 0;
        } else {
            range -= bound;
            code -= bound;
            *prob = (uint16_t)(*prob - (*prob >> MOVE_BITS));
            b = 1;
        }
        if (range < TOP) {
            if (p == end) return -1;
            range <<= 8;
            code = (code << 8) | *p++;
        }
        return b;
    }
};

// E8 (CALL), E9 (JMP) and 0F 80..8F (Jcc) carry a 32-bit relative target.
bool is_branch(uint8_t prev, uint8_t b) { return (b & 0xFE) == 0xE8 || (prev == 0x0F && (b & 0xF0) == 0x80); }

}  // namespace

int asset_7z_bcj2_decode(const Asset7zBcj2Inputs *in, uint8_t *out, size_t out_size) {
    if (!in || (out_size && !out)) return 0;
    if ((in->main_size && !in->main) || (in->call_size && !in->call) || (in->jump_size && !in->jump) ||
        (in->rc_size && !in->rc)) {
        return 0;
    }
    // One probability per byte before a CALL, one for JMP, one for Jcc.
    uint16_t probs[256 + 2];
    for (uint16_t &p : probs) p = PROB_ONE >> 1;
    RangeDecoder rc{in->rc, in->rc + in->rc_size, 0, 0};
    if (!rc.init()) return 0;
    const uint8_t *call = in->call;
    const uint8_t *call_end = in->call + in->call_size;
    const uint8_t *jump = in->jump;
    const uint8_t *jump_end = in->jump + in->jump_size;
    size_t in_pos = 0;
    size_t out_pos = 0;
    uint8_t prev = 0;
    while (out_pos < out_size) {
        // Plain bytes up to and including the next branch opcode, moved as
        // one run (the output may lie over the main stream; see the header).
        const size_t room = out_size - out_pos;
        const size_t lim = in->main_size - in_pos < room ? in->main_size : in_pos + room;
        size_t i = in_pos;
        uint8_t p = prev;
        while (i < lim && !is_branch(p, in->main[i])) p = in->main[i++];
        const bool branch = i < lim;
        const size_t run = i - in_pos + (branch ? 1 : 0);
        if (run) std::memmove(out + out_pos, in->main + in_pos, run);
        out_pos += run;
        in_pos += run;
        if (!branch) {
            if (out_pos == out_size) break;
            return 0;  // the main stream ran out
        }
        const uint8_t b = in->main[i];
        prev = p;
        if (out_pos == out_size) break;
        uint16_t *prob = b == 0xE8 ? &probs[prev] : b == 0xE9 ? &probs[256] : &probs[257];
        const int converted = rc.bit(prob);
        if (converted < 0) return 0;
        if (!converted) {
            prev = b;
            continue;
        }
        const uint8_t *src;
        if (b == 0xE8) {
            if (call_end - call < 4) return 0;
            src = call;
            call += 4;
        } else {
            if (jump_end - jump < 4) return 0;
            src = jump;
            jump += 4;
        }
        const uint32_t target = gk_be32(src);
        // Back to relative: the offset counts from the end of the operand.
        const uint32_t rel = target - (uint32_t)(out_pos + 4);
        for (int k = 0; k < 4 && out_pos < out_size; ++k) out[out_pos++] = (uint8_t)(rel >> (8 * k));
        prev = (uint8_t)(rel >> 24);
    }
    return 1;
}
