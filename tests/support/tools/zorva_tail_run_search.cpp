// Finds the free words of the synthetic TK.BIN's copy routine so that the
// 64-byte run the program-code check hashes (0x14DE4..0x14E23) has the
// digest the check wants. Run once by hand; its answer lives as constants in
// the synthetic disc's builder and a test re-checks the digest.
//
//   g++ -O2 -std=c++20 -o /tmp/zorva_tail_run_search zorva_tail_run_search.cpp
//   taskset -c 7 /tmp/zorva_tail_run_search <branch high byte> <word at 0x14DE6> [seed]
//
// Meet in the middle on the hash state before byte 0x14E0C: forward from the
// run's start over the words at 0x14E08/0x14E0A, backward from the target over
// 0x14E12/0x14E0E. The byte at 0x14E0C is xored in just before the meeting
// point, so it absorbs the low 8 bits and the two sides need only agree on 56.
// The 2^32 candidates of both sides are walked as one random mapping whose
// trails end at distinguished points (a table of 2^24 instead of 2^31 stored
// states); a merging pair of trails from opposite sides that agrees on all 56
// bits is the answer, of about 64 such pairs. A few minutes on one core.
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shared/core/gk_fnv.h"

namespace {

constexpr uint64_t kBasis = 0x14650FB0739D0383ull;
constexpr uint64_t kPrime = GK_FNV64_PRIME;
constexpr uint64_t kTarget = 0xE0CC325E85A0E63Full;
constexpr int kRunStart = 0x14DE4;
constexpr int kRunLength = 64;

uint64_t inverse_of(uint64_t a) {
    uint64_t x = a; // Newton's iteration doubles the correct low bits each round
    for (int i = 0; i < 6; ++i) x *= 2 - a * x;
    return x;
}
const uint64_t kPrimeInverse = inverse_of(kPrime);

uint8_t run[kRunLength];
void put_word(int offset, uint16_t w) {
    run[offset - kRunStart] = (uint8_t)(w >> 8);
    run[offset - kRunStart + 1] = (uint8_t)w;
}

uint64_t forward_base;  // state before 0x14E08
uint64_t backward_base; // state after 0x14E13, from the target
constexpr uint8_t kByte14E0D = 0x09;

constexpr uint32_t kSideBits = 31;
constexpr uint32_t kSideMask = (1u << kSideBits) - 1;
constexpr uint32_t kSpaceMask = (uint32_t)((1ull << (kSideBits + 1)) - 1);

inline uint64_t step(uint64_t h, uint8_t b) { return gk_fnv1a64_byte(h, b); }
inline uint64_t unstep(uint64_t h, uint8_t b) { return (h * kPrimeInverse) ^ b; }

// The hash state before byte 0x14E0C (forward) or the value it must have but
// for its low byte (backward); only the upper 56 bits are compared.
inline uint64_t meet(uint32_t z) {
    const uint32_t i = z & kSideMask;
    if (!(z >> kSideBits)) {
        uint64_t h = forward_base;
        h = step(h, (uint8_t)(i >> 8));
        h = step(h, (uint8_t)i);
        h = step(h, (uint8_t)(i >> 24));
        h = step(h, (uint8_t)(i >> 16));
        return h;
    }
    uint64_t h = backward_base;
    h = unstep(h, (uint8_t)i);         // 0x14E13
    h = unstep(h, (uint8_t)(i >> 8));  // 0x14E12
    h = unstep(h, 0x59);               // 0x14E11
    h = unstep(h, 0x20);               // 0x14E10
    h = unstep(h, (uint8_t)(i >> 16)); // 0x14E0F
    h = unstep(h, (uint8_t)(i >> 24)); // 0x14E0E
    h = unstep(h, kByte14E0D);         // 0x14E0D
    return h * kPrimeInverse;          // before 0x14E0C's byte
}

inline uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

uint64_t version_key;
inline uint32_t next(uint32_t z) { return (uint32_t)mix((meet(z) >> 8) ^ version_key) & kSpaceMask; }
inline bool distinguished(uint32_t z) { return (mix(z ^ 0x5151) & 7) == 0; }

struct Point {
    uint32_t end, start, length, used;
};

bool found = false;
uint32_t answer_forward, answer_backward;

void check_pair(uint32_t a, uint32_t b) {
    if ((a >> kSideBits) == (b >> kSideBits)) return;
    if ((meet(a) >> 8) != (meet(b) >> 8)) return;
    found = true;
    answer_forward = (a >> kSideBits) ? b : a;
    answer_backward = (a >> kSideBits) ? a : b;
}

void locate(uint32_t a, uint32_t la, uint32_t b, uint32_t lb) {
    while (la > lb) a = next(a), --la;
    while (lb > la) b = next(b), --lb;
    if (a == b) return; // one trail ran into the other's start
    for (uint32_t i = 0; i < la; ++i) {
        const uint32_t na = next(a), nb = next(b);
        if (na == nb) {
            check_pair(a, b);
            return;
        }
        a = na, b = nb;
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <branch high byte> <word at 0x14DE6> [seed]\n", argv[0]);
        return 2;
    }
    const unsigned high = (unsigned)std::strtoul(argv[1], nullptr, 16);
    const unsigned first_free = (unsigned)std::strtoul(argv[2], nullptr, 16);
    uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 0) : 1;

    put_word(0x14DE4, 0x7EFE);
    put_word(0x14DE6, (uint16_t)first_free);
    put_word(0x14DE8, (uint16_t)(high << 8 | 0x1D));
    put_word(0x14DEA, 0xE20F);
    put_word(0x14DEC, 0x64C4);
    put_word(0x14DEE, 0x644C);
    put_word(0x14DF0, 0x67C4);
    put_word(0x14DF2, 0x0009);
    put_word(0x14DF4, 0x6373);
    put_word(0x14DF6, 0x4308);
    put_word(0x14DF8, 0x4308);
    put_word(0x14DFA, 0x2389);
    put_word(0x14DFC, 0x243B);
    put_word(0x14DFE, 0x2729);
    put_word(0x14E00, 0x7702);
    put_word(0x14E02, 0x374C);
    put_word(0x14E04, 0x3477);
    put_word(0x14E06, 0x89D5);
    put_word(0x14E10, 0x2059);
    put_word(0x14E14, 0x01DC);
    put_word(0x14E16, 0x3477);
    put_word(0x14E18, 0x2310);
    put_word(0x14E1A, 0x2A10);
    put_word(0x14E1C, 0x7A01);
    put_word(0x14E1E, 0x8FF3);
    put_word(0x14E20, 0x2659);
    put_word(0x14E22, 0xAFC7);

    forward_base = kBasis;
    for (int k = kRunStart; k < 0x14E08; ++k) forward_base = step(forward_base, run[k - kRunStart]);
    backward_base = kTarget;
    for (int k = kRunStart + kRunLength - 1; k >= 0x14E14; --k)
        backward_base = unstep(backward_base, run[k - kRunStart]);

    const uint32_t table_bits = 24;
    std::vector<Point> table(1u << table_bits);
    const auto began = std::chrono::steady_clock::now();
    uint64_t steps = 0;
    for (uint64_t version = 0; !found; ++version) {
        version_key = mix(seed * 0x9E3779B97F4A7C15ull + version);
        for (Point &p : table) p.used = 0;
        const uint64_t points_per_version = 10ull << table_bits;
        for (uint64_t n = 0; n < points_per_version && !found; ++n) {
            seed = mix(seed + 0x9E3779B97F4A7C15ull);
            const uint32_t start = (uint32_t)seed & kSpaceMask;
            uint32_t z = start, length = 0;
            while (!distinguished(z) && length < 160) z = next(z), ++length;
            steps += length;
            if (length >= 160) continue;
            Point &p = table[mix(z) & ((1u << table_bits) - 1)];
            if (p.used && p.end == z && p.start != start)
                locate(p.start, p.length, start, length);
            p = Point{z, start, length, 1};
        }
        if (version % 8 == 7)
            std::fprintf(stderr, "version %" PRIu64 ", %.2f G steps, %.0f s\n", version + 1,
                         steps / 1e9,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - began)
                             .count());
    }

    const uint32_t f = answer_forward & kSideMask, b = answer_backward & kSideMask;
    const uint64_t hm = meet(answer_forward), pre = meet(answer_backward);
    put_word(0x14E08, (uint16_t)f);
    put_word(0x14E0A, (uint16_t)(f >> 16));
    put_word(0x14E0C, (uint16_t)((uint8_t)(hm ^ pre) << 8 | kByte14E0D));
    put_word(0x14E0E, (uint16_t)(b >> 16));
    put_word(0x14E12, (uint16_t)b);
    uint64_t h = kBasis;
    for (int k = 0; k < kRunLength; ++k) h = step(h, run[k]);
    std::printf("high %02X 14DE6 %04X 14DF2 0009 14E08 %04X 14E0A %04X 14E0C %04X 14E0E %04X "
                "14E12 %04X digest %016" PRIX64 "\n",
                high, first_free, (unsigned)(uint16_t)f, (unsigned)(f >> 16),
                (unsigned)((uint8_t)(hm ^ pre) << 8 | kByte14E0D), (unsigned)(b >> 16),
                (unsigned)(uint16_t)b, h);
    return h == kTarget ? 0 : 1;
}
