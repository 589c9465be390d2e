// The file-select screen's scroll driver: its code and RAM and the
// sequence of its scroll variable writes.
#include <cstdio>
#include <cstring>

#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_file_select.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace {

constexpr uint32_t kCodePhysical = 0x100000;  // the game's code in file-select traces

constexpr const char *kScrollRamHeader = "source=mednafen-pce-instrumented-file-select-scroll-ram";
constexpr const char *kScrollControlHeader =
    "source=mednafen-pce-instrumented-file-select-scroll-control";
constexpr const char *kScrollRamWrite =
    "file_select_scroll_ram_write sequence=%u frame=%u logical_address=%x physical_address=%x "
    "old=%x value=%x writer_pc=%x writer_physical_pc=%x a=%x x=%x y=%x%n";
constexpr const char *kScrollControlWrite =
    "file_select_scroll_control_write sequence=%u frame=%u logical_address=%x "
    "physical_address=%x old=%x value=%x writer_pc=%x writer_physical_pc=%x a=%x x=%x y=%x%n";

// One traced store as the driver's checks name it; physical 0 leaves the
// store's physical address unchecked.
struct Store {
    uint32_t frame, logical, physical, old, value, writer;
};

// Fields of a scroll write line.
enum { kSequence, kFrame, kLogical, kPhysical, kOld, kValue, kWriter, kWriterPhysical };

bool store_is(const VkrTraceFields &f, const Store &s) {
    return f.value[kFrame] == s.frame && f.value[kLogical] == s.logical &&
           (s.physical == 0 || f.value[kPhysical] == s.physical) && f.value[kOld] == s.old &&
           f.value[kValue] == s.value && f.value[kWriter] == s.writer &&
           f.value[kWriterPhysical] == s.writer + kCodePhysical;
}

// The store the scroll RAM trace must hold at line l; false past the lines
// that are checked write by write.
bool scroll_ram_store(uint32_t l, Store *s) {
    if (l == 432) {
        *s = {10310, 0x220C, 0, 0, 0, 0x4005};
        return true;
    }
    if (l > 432) return false;
    const uint32_t o = l / 3, frame = 8522 + 8 * o;
    switch (l % 3) {
    case 0: *s = {frame, 0x2210, 0x1F0210, 240 - o, 239 - o, 0x4184}; break;
    case 1: *s = {frame, 0x220C, 0x1F020C, 0, 0, 0x4196}; break;
    default: *s = {frame, 0x220D, 0x1F020D, 0, 0, 0x419E}; break;
    }
    return true;
}

// The store the scroll control trace must hold at line c; false for the
// lines only its sequence number is checked on.
bool scroll_control_store(uint32_t c, Store *s) {
    static constexpr Store kSetup[6] = {
        {10632, 0x47BC, 0, 0, 64, 0x40F9}, {10632, 0x47BA, 0, 0, 64, 0x40FC},
        {10632, 0x47BD, 0, 0, 0, 0x4101},  {10632, 0x47BB, 0, 0, 0, 0x4104},
        {10632, 0x47BC, 0, 64, 0, 0x413F}, {10632, 0x47BD, 0, 0, 0, 0x4142},
    };
    if (c < 288) {
        const uint32_t t = c / 2, frame = 8524 + 8 * t;
        *s = c % 2 == 0 ? Store{frame, 0x47BC, 0x1047BC, 144 - t, 143 - t, 0x4A7B}
                        : Store{frame, 0x47BD, 0x1047BD, 0, 0, 0x4A80};
        return true;
    }
    if (c == 288) {
        *s = {10310, 0x47BA, 0, 0, 0, 0x45B0};
        return true;
    }
    if (c >= 2340 && c <= 2345) {
        *s = kSetup[c - 2340];
        return true;
    }
    if (c >= 2346 && c <= 2473) {
        const uint32_t t = (c - 2346) / 2, frame = 10644 + 10 * t;
        *s = c % 2 == 0 ? Store{frame, 0x47BA, 0x1047BA, 64 - t, 63 - t, 0x4B1B}
                        : Store{frame, 0x47BB, 0x1047BB, 0, 0, 0x4B20};
        return true;
    }
    if (c >= 2474 && c <= 2477) {
        *s = {11578, 0x47BA + (c - 2474), 0, 0, 0, 0x45B0};
        return true;
    }
    return false;
}

// One header of its kind, every other line a write of the pattern numbered
// from 0, each write that `expected` names matching it. True with the count
// of writes.
bool check_writes(const char *trace, const char *header, const char *pattern,
                  bool (*expected)(uint32_t, Store *), uint64_t *out_writes) {
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    int headers = 0;
    uint32_t writes = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        if (vkr_trace_line_is(line, n, header)) {
            ++headers;
            continue;
        }
        VkrTraceFields f;
        if (!vkr_trace_match_line(line, n, pattern, &f) || f.value[kSequence] != writes)
            return false;
        Store s;
        if (expected(writes, &s) && !store_is(f, s)) return false;
        ++writes;
    }
    *out_writes = writes;
    return headers == 1;
}

// signed_loop: steps the scroll variable at 0x2210 by the signed speed and
// adds it to the position at 0x220C.
constexpr uint8_t kSignedLoop[45] = {
    0xA5, 0x51, 0x05, 0x50, 0xF0, 0x26, 0xA5, 0x51, 0x18, 0x6D, 0x10, 0x22, 0x8D, 0x10, 0x22,
    0xA0, 0x69, 0xA5, 0x50, 0x10, 0x02, 0xA0, 0xE9, 0x8C, 0x99, 0x41, 0x18, 0x6D, 0x0C, 0x22,
    0x8D, 0x0C, 0x22, 0xAD, 0x0D, 0x22, 0x69, 0x00, 0x8D, 0x0D, 0x22, 0x20, 0x15, 0x42, 0x60};
// byr_load: the scroll variable goes to the VDC's data ports.
constexpr uint8_t kByrLoad[12] = {0xAD, 0x10, 0x22, 0x8D, 0x02, 0x00,
                                  0xAD, 0x11, 0x22, 0x8D, 0x03, 0x00};
// next_control_loop: counts the control phase down and hands its value on.
constexpr uint8_t kNextControlLoop[24] = {0xC6, 0x38, 0xD0, 0x06, 0xA5, 0x39, 0xD0, 0x02,
                                          0x64, 0x50, 0xA5, 0x38, 0x8D, 0xBA, 0x47, 0xA5,
                                          0x39, 0x8D, 0xBB, 0x47, 0x9C, 0xD4, 0x47, 0x60};

}  // namespace

int veskar_v1_raw_loader_trace_bind_file_select_scroll_driver(
    const VeskarV1FileSelectScrollTransition *transition, const uint8_t *code, uint64_t code_length,
    const uint8_t *ram, uint64_t ram_length, const char *scroll_ram_trace,
    const char *scroll_control_trace, VeskarV1FileSelectScrollDriver *out) {
    static constexpr uint64_t kCodeBytes = 16384, kRamBytes = 8192;
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!transition || !code || !ram || !scroll_ram_trace || !scroll_control_trace) return 0;
    if (transition->ok != 1 || transition->variant != 2 ||
        veskar_v1_track02_variant_for_md5(transition->track02_md5) != 2 ||
        transition->frames[1] != 8580 || transition->flags[0] != 1)
        return 0;
    if (code_length != kCodeBytes || ram_length != kRamBytes ||
        gk_fnv1a32(code, kCodeBytes) != 0x0408D000u || gk_fnv1a32(ram, kRamBytes) != 0x6908B113u)
        return 0;
    if (std::memcmp(code + 373, kSignedLoop, sizeof kSignedLoop) != 0 ||
        std::memcmp(code + 2451, kByrLoad, sizeof kByrLoad) != 0 ||
        std::memcmp(code + 2828, kNextControlLoop, sizeof kNextControlLoop) != 0 || ram[524] != 0 ||
        ram[525] != 0 || ram[528] != 0xE8 || ram[529] != 0)
        return 0;
    uint64_t ram_writes = 0, control_writes = 0;
    if (!check_writes(scroll_ram_trace, kScrollRamHeader, kScrollRamWrite, scroll_ram_store,
                      &ram_writes) ||
        ram_writes <= 432 ||
        !check_writes(scroll_control_trace, kScrollControlHeader, kScrollControlWrite,
                      scroll_control_store, &control_writes) ||
        control_writes <= 2477)
        return 0;

    VeskarV1FileSelectScrollDriver r{};
    r.ok = 1;
    r.variant = 2;
    std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", transition->track02_md5);
    r.code_hash = 0x0408D000u;
    r.ram_hash = 0x6908B113u;
    r.scroll_variable = 0x2210;
    r.scroll_load = 0x4993;
    r.scroll_ram_writer = 0x4184;
    r.even_control_writer = 0x4A7B;
    r.odd_control_writer = 0x4A80;
    r.first_scroll_ram_frame = 8522;
    r.transport_frame = transition->frames[1];
    r.last_scroll_ram_frame = 9666;
    r.last_control_frame = 9668;
    r.frame_step = 8;
    r.scroll_ram_steps = 144;
    r.control_steps = 144;
    r.setup_frame = 10632;
    r.last_second_phase_frame = 11274;
    r.final_frame = 11578;
    r.second_phase_frame_step = 10;
    r.second_phase_steps = 64;
    r.scroll_values[0] = 240;
    r.scroll_values[1] = 96;
    r.control_values[0] = 144;
    r.control_values[1] = 0;
    r.second_phase_values[0] = 64;
    r.second_phase_values[1] = 0;
    r.second_phase_writers[0] = 0x4B1B;
    r.second_phase_writers[1] = 0x4B20;
    for (uint32_t &f : r.flags) f = 1;
    *out = r;
    return 1;
}
