// The fuzz input taken a byte at a time: past its end every read gives 0,
// so a target never has to count what is left before building a record.
#pragma once
#include <cstddef>
#include <cstdint>

struct FuzzBytes {
    const uint8_t *p;
    size_t n;
    uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    // Low byte first.
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
};
