// Receipts of title C's ported routines that no live path calls yet. A port
// that takes one clears it first, fills in its ok word, inputs, results and
// one byte per failure cause, and seals it with a 32-bit check value over
// every byte before that value. Receipts are compared across runs and
// builds, so a receipt record holds fixed-width fields only and its padding
// stays zero (the record is cleared before anything is written to it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "shared/core/gk_fnv.h"

// A stored check value never reads 0 or 1: those mean "no check taken" to
// the callers that compare receipts, so a digest that lands on either is
// stored as 1.
constexpr uint32_t tk2_unwired_check_value(uint32_t digest) { return digest <= 1u ? 1u : digest; }

// FNV-1a 32 over n bytes, kept to a stored check value.
inline uint32_t tk2_unwired_bytes_check(const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t h = GK_FNV32_BASIS;
    for (size_t i = 0; i < n; ++i) h = gk_fnv1a32_byte(h, p ? p[i] : 0);
    return tk2_unwired_check_value(h);
}

// Clears a receipt record (a null receipt is allowed everywhere).
template <class Receipt> inline void tk2_unwired_receipt_clear(Receipt* r) {
    static_assert(std::is_trivially_copyable_v<Receipt>);
    if (r) std::memset(static_cast<void*>(r), 0, sizeof(Receipt));
}

// Seals a receipt whose last member is `uint32_t check`: the check value of
// every byte before it.
template <class Receipt> inline void tk2_unwired_receipt_seal(Receipt* r) {
    static_assert(std::is_standard_layout_v<Receipt>);
    static_assert(offsetof(Receipt, check) + sizeof(uint32_t) == sizeof(Receipt),
                  "the check value ends the receipt");
    if (r) r->check = tk2_unwired_bytes_check(r, offsetof(Receipt, check));
}
