/*
 * Turns a session record, or the inputs of one presented frame, into a 32-bit FNV-1a value that
 * can be compared instead of the data. A record is validated, serialised into a buffer and hashed
 * byte by byte, while the frame inputs are hashed as words. Zero is kept for refused input, so a
 * real hash is never zero.
 */
#include "tk2/view/tk2_v1_session_identity.h"

#include <cstdlib>

#include "shared/core/gk_fnv.h"
#include "tk2/saves/tk2_v1_session.h"

namespace {

constexpr uint32_t k_basis = 0x811C9DC5u;
// Room the original gave the serialisation; the record needs far less.
constexpr size_t k_buffer_bytes = 0x200000;

uint32_t word(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

}  // namespace

uint32_t tk2_v1_session_identity_of_bytes(const uint8_t *bytes, int length) {
    if (!bytes || length <= 0) return 0;
    uint32_t h = k_basis;
    for (int k = 0; k < length; ++k) h = gk_fnv1a32_byte(h, bytes[k]);
    // A hash of 0 would read as a failure, so it becomes 1.
    return h <= 1 ? 1 : h;
}

uint32_t tk2_v1_runtime_tk2_viewport_session_identity_with_buffer(const Tk2SessionRecord *session,
                                                                  uint8_t *buffer,
                                                                  size_t capacity) {
    if (!session || !buffer || tk2_v1_session_validate(session) != 1) return 0;
    const int length = tk2_v1_session_serialize(session, buffer, capacity);
    return tk2_v1_session_identity_of_bytes(buffer, length);
}

uint32_t tk2_v1_runtime_tk2_viewport_session_identity(const Tk2SessionRecord *session) {
    // Allocated once and kept for the life of the program.
    static uint8_t *kept = static_cast<uint8_t *>(std::malloc(k_buffer_bytes));
    if (!kept) return 0;
    return tk2_v1_runtime_tk2_viewport_session_identity_with_buffer(session, kept, k_buffer_bytes);
}

uint32_t tk2_v1_runtime_frame_presentation_state_hash(uint32_t a, uint32_t b, uint32_t c,
                                                      uint32_t d, int32_t e, uint32_t f,
                                                      uint32_t flag, uint32_t g, uint32_t p,
                                                      uint32_t q, uint32_t m) {
    if (a == 0) return 0;
    const bool receipt_any = c != 0 || d != 0 || e != 0 || f != 0;
    // c, d, e and f come as a group: all zero, or c, d and f set with e at most 5. For example, c
    // = 7 with d = 0 gives 0.
    if (receipt_any && !(c != 0 && d != 0 && e <= 5 && f != 0)) return 0;
    if (flag && (p == 0 || q == 0 || m == 0)) return 0;
    // Without the flag, p, q and g are cleared so leftover values cannot change the hash; m still
    // counts.
    if (!flag) p = q = g = 0;
    uint32_t h = k_basis;
    const uint32_t words[] = {a, b, c, d, (uint32_t)e, f != 0, flag != 0, g};
    for (uint32_t w : words) h = word(h, w);
    h = word(h, p);
    h = word(h, q);
    h = word(h, m);
    return h ? h : 1;
}
