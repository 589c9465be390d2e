/*
 * Builds a made-up captured run: two memory snapshots of pseudo-random bytes around a few fixed
 * ones, and two text traces of stores. The numbers are written by hand and depend on each other,
 * since the snapshots hold the state and the writer addresses that the traces tell of, so a
 * changed frame, value or address may need its counterpart changed too. file_select_scroll_run()
 * runs the four builders on its first call and keeps the result.
 */
#include "support/veskar_file_select_scroll_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_words.h"

namespace gktest::veskar {

namespace {

std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", (unsigned long long)v);
    return b;
}

// A 32-bit xorshift, so the same seed gives the same bytes on every run. The seed must not be 0:
// zero stays zero through the shifts, and so would every byte.
std::string filler(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed;
    for (char &c : s) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = (char)(x >> 9);
    }
    return s;
}

// Needs at least eight bytes, as size() - 8 is unsigned and would wrap. Call it after every other
// edit: the tail is fitted to the bytes as they stand, and a later change would move the hash off
// its target. A failed fit fails the test but does not stop the builder.
void force_tail(std::string &bytes, uint32_t target, const char *what) {
    std::vector<size_t> tail;
    for (size_t i = bytes.size() - 8; i < bytes.size(); ++i) tail.push_back(i);
    if (!fnv_force_quick(bytes, tail, "", target)) ADD_FAILURE() << what << " cannot be forced";
}

std::string code_snapshot() {
    std::string code = filler(16384, 0x4175);
    // The driver's routines at their logical addresses (0x4000 + offset).
    code.replace(373, 45,
                 "\xA5\x51\x05\x50\xF0\x26\xA5\x51\x18\x6D\x10\x22\x8D\x10\x22\xA0\x69\xA5\x50\x10"
                 "\x02\xA0\xE9\x8C\x99\x41\x18\x6D\x0C\x22\x8D\x0C\x22\xAD\x0D\x22\x69\x00\x8D\x0D"
                 "\x22\x20\x15\x42\x60",
                 45);
    code.replace(2451, 12, "\xAD\x10\x22\x8D\x02\x00\xAD\x11\x22\x8D\x03\x00", 12);
    code.replace(2828, 24,
                 "\xC6\x38\xD0\x06\xA5\x39\xD0\x02\x64\x50\xA5\x38\x8D\xBA\x47\xA5\x39\x8D\xBB\x47"
                 "\x9C\xD4\x47\x60",
                 24);
    force_tail(code, 0x0408D000u, "the scroll driver's code snapshot");
    return code;
}

std::string ram_snapshot() {
    std::string ram = filler(8192, 0x2210);
    // The position at 0x220C (low, high) and the scroll variable at 0x2210
    // (low, high) as frame 8,580 leaves them: scroll 232.
    ram[524] = ram[525] = '\0';
    // 0xE8 is 232, the value that step o = 7 of scroll_ram_trace() stores at frame 8522 + 56 =
    // 8578. The next step comes at 8586, so it still stands at frame 8,580.
    ram[528] = '\xE8';
    ram[529] = '\0';
    force_tail(ram, 0x6908B113u, "the scroll driver's RAM snapshot");
    return ram;
}

std::string scroll_ram_trace() {
    const std::string kind = "file_select_scroll_ram_write";
    std::string t = "source=mednafen-pce-instrumented-file-select-scroll-ram\n";
    uint32_t l = 0;
    // One step every eighth frame: the scroll variable down from 239 to 96,
    // the position's two bytes stored as 0.
    for (uint32_t o = 0; o < 144; ++o) {
        const uint32_t frame = 8522 + 8 * o;
        t += scroll_write_line(kind, l++, frame, 0x2210, 0x1F0210, 240 - o, 239 - o, 0x4184);
        t += scroll_write_line(kind, l++, frame, 0x220C, 0x1F020C, 0, 0, 0x4196);
        t += scroll_write_line(kind, l++, frame, 0x220D, 0x1F020D, 0, 0, 0x419E);
    }
    // The reset when the screen is left, then stores of our own.
    t += scroll_write_line(kind, l++, 10310, 0x220C, 0x1F020C, 0, 0, 0x4005);
    t += scroll_write_line(kind, l++, 10310, 0x220D, 0x1F020D, 0, 0, 0x4008);
    t += scroll_write_line(kind, l++, 10310, 0x2210, 0x1F0210, 96, 0, 0x400B);
    for (uint32_t i = 0; i < 6; ++i)
        t += scroll_write_line(kind, l++, 10320 + 4 * i, 0x2211, 0x1F0211, i, i + 1, 0x4012);
    return t;
}

std::string scroll_control_trace() {
    const std::string kind = "file_select_scroll_control_write";
    std::string t = "source=mednafen-pce-instrumented-file-select-scroll-control\n";
    uint32_t c = 0;
    for (uint32_t s = 0; s < 144; ++s) {
        const uint32_t frame = 8524 + 8 * s;
        t += scroll_write_line(kind, c++, frame, 0x47BC, 0x1047BC, 144 - s, 143 - s, 0x4A7B);
        t += scroll_write_line(kind, c++, frame, 0x47BD, 0x1047BD, 0, 0, 0x4A80);
    }
    // The first phase takes sequences 0 to 287 and this store 288. The toggles then fill 289 to
    // 2339, which puts the setup stores at 2340. The last toggle, k = 2050, falls on frame 10311 +
    // 292 = 10603, ahead of the setup at 10632.
    t += scroll_write_line(kind, c++, 10310, 0x47BA, 0x1047BA, 0, 0, 0x45B0);
    // Between the phases the flag at 0x47D4 toggles, 7 stores a frame.
    for (uint32_t k = 0; c < 2340; ++k)
        t += scroll_write_line(kind, c++, 10311 + k / 7, 0x47D4, 0x1047D4, k % 2, (k + 1) % 2,
                               0x4B2A);
    // Columns are logical address, old value, new value and writer. The 64 left at 0x47BA is what
    // the second phase counts down from.
    static constexpr uint32_t kSetup[6][4] = {{0x47BC, 0, 64, 0x40F9}, {0x47BA, 0, 64, 0x40FC},
                                              {0x47BD, 0, 0, 0x4101},  {0x47BB, 0, 0, 0x4104},
                                              {0x47BC, 64, 0, 0x413F}, {0x47BD, 0, 0, 0x4142}};
    for (const auto &s : kSetup)
        t += scroll_write_line(kind, c++, 10632, s[0], 0x100000 + s[0], s[1], s[2], s[3]);
    for (uint32_t s = 0; s < 64; ++s) {
        const uint32_t frame = 10644 + 10 * s;
        t += scroll_write_line(kind, c++, frame, 0x47BA, 0x1047BA, 64 - s, 63 - s, 0x4B1B);
        t += scroll_write_line(kind, c++, frame, 0x47BB, 0x1047BB, 0, 0, 0x4B20);
    }
    for (uint32_t i = 0; i < 4; ++i)
        t += scroll_write_line(kind, c++, 11578, 0x47BA + i, 0x1047BA + i, 0, 0, 0x45B0);
    for (uint32_t i = 0; i < 5; ++i)
        t += scroll_write_line(kind, c++, 11590 + i, 0x47BE, 0x1047BE, i, i + 1, 0x45C4);
    return t;
}

}  // namespace

// Sequence and frame are written in decimal, the other numbers in lower-case hex without a prefix:
// writer 0x4184 gives writer_pc=4184 and writer_physical_pc=104184.
std::string scroll_write_line(const std::string &kind, uint32_t sequence, uint32_t frame,
                              uint32_t logical, uint32_t physical, uint32_t old, uint32_t value,
                              uint32_t writer) {
    return kind + " sequence=" + std::to_string(sequence) + " frame=" + std::to_string(frame) +
           " logical_address=" + hex(logical) + " physical_address=" + hex(physical) +
           " old=" + hex(old) + " value=" + hex(value) + " writer_pc=" + hex(writer) +
           " writer_physical_pc=" + hex(writer + 0x100000) + " a=" + hex(value) +
           " x=" + hex(sequence & 0xFF) + " y=" + hex(old) + "\n";
}

const FileSelectScrollRun &file_select_scroll_run() {
    static const FileSelectScrollRun run = [] {
        FileSelectScrollRun r;
        r.code = code_snapshot();
        r.ram = ram_snapshot();
        r.scroll_ram_trace = scroll_ram_trace();
        r.scroll_control_trace = scroll_control_trace();
        return r;
    }();
    return run;
}

}  // namespace gktest::veskar
