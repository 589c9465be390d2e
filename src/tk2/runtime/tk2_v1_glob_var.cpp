/*
 * Reads and updates 192 numbered variables packed in one byte store: single bits below 64, bytes
 * below 128 and little-endian words up to 191. An update computes its result first and then
 * narrows it to the variable's width.
 */
#include "tk2/runtime/tk2_v1_glob_var.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// The offset counts from the full number: variable 128 lies at byte 328 and 191 at 454, so the
// store needs at least 456 bytes.
size_t word_at(int v) { return 72 + 2 * (size_t)v; }

}  // namespace

Tk2GlobalVariables *tk2_v1_glob_var_init(Tk2GlobalVariables *store) {
    if (store) std::memset(store, 0, sizeof *store);
    return store;
}

uint32_t tk2_v1_get_glob_var(const Tk2GlobalVariables *store, int v) {
    if (!store || v < 0 || v > 191) return 0;
    if (v < 64) return (store->bytes[v / 8] >> (v % 8)) & 1u;
    if (v < 128) return store->bytes[8 + v - 64];
    return gk_le16(store->bytes + word_at(v));
}

int16_t tk2_v1_update_glob_var_direct(Tk2GlobalVariables *store, int32_t v_arg, int operation, int value) {
    const int v = (int)(uint16_t)v_arg;
    const bool stored = store && v <= 191;
    const int current = stored ? (int)tk2_v1_get_glob_var(store, v) : 0;
    if (stored && v < 64 && (operation == TK2_GLOB_SET || operation == TK2_GLOB_CLEAR)) {
        const uint8_t mask = (uint8_t)(1u << (v % 8));
        if (operation == TK2_GLOB_SET)
            store->bytes[v / 8] |= mask;
        else
            store->bytes[v / 8] &= (uint8_t)~mask;
        return operation == TK2_GLOB_SET ? 1 : 0;
    }
    int16_t result;
    switch (operation) {
    case TK2_GLOB_SET: result = 1; break;
    case TK2_GLOB_CLEAR: result = 0; break;
    case TK2_GLOB_TOGGLE: result = current == 0 ? 1 : 0; break;
    case TK2_GLOB_ADD: result = (int16_t)(current + value); break;
    case TK2_GLOB_SUBTRACT: result = (int16_t)(current - value); break;
    case TK2_GLOB_ASSIGN: result = (int16_t)value; break;
    default: result = (int16_t)current; break;
    }
    // Without a store, or above 191, the operation still runs on a current value of 0 and its
    // result is returned unsaved.
    if (!stored) return result;
    if (v < 64) {
        const uint8_t mask = (uint8_t)(1u << (v % 8));
        // Any nonzero result sets the bit, but the full result is returned: 1 plus 4 stores 1 and
        // returns 5.
        if (result != 0) {
            store->bytes[v / 8] |= mask;
        } else {
            store->bytes[v / 8] &= (uint8_t)~mask;
        }
        return result;
    }
    if (v < 128) {
        // Bytes are clamped, not wrapped: 250 plus 10 stores and returns 255.
        const int16_t b = result < 0 ? 0 : (result > 255 ? 255 : result);
        store->bytes[8 + v - 64] = (uint8_t)b;
        return b;
    }
    gk_put_le16(store->bytes + word_at(v), (uint16_t)result);
    return result;
}
