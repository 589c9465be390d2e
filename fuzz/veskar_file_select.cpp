// Title D's file-select tools on fuzzed input: the search for one copy of
// the 195-byte block over the input as a trace (read with both line kinds),
// and the frame composition over the input as VRAM and sprite table, both
// at the lengths given (only 65,536 and 512 compose) and spread over the
// full sizes. A found copy names a frame and code address from the trace;
// every composed cell is transparent, a background colour or a sprite
// colour, never colour 0 of a palette. The same frames composed into
// buffers of their own, with the first, the second or no allocation made to
// fail: a failure leaves nothing allocated (the leak check sees any buffer
// kept), a success gives the frames the composer gives. The transport
// binder takes the input as one of its five traces (chosen by the input's
// length), the others from the test support's captured run over its
// synthetic US BIN, and the sprite table binder takes it as the state file:
// a bound record holds the fixed values, a refused one stays clear.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_file_select.h"

namespace {

int g_failing_allocation = -1;
int fail_one_allocation(int allocation) { return allocation == g_failing_allocation; }

void binders(const std::string &text) {
    const gktest::veskar::UsImage &image = gktest::veskar::fuzz_us_image();
    const uint8_t *bytes = image.bytes;
    const char *md5 = image.md5;
    const gktest::veskar::FileSelectRun &run = gktest::veskar::file_select_run();
    const char *traces[5] = {run.cd.c_str(), run.source_write.c_str(), run.read.c_str(), run.single_read.c_str(),
                             run.vdc.c_str()};
    traces[text.size() % 5] = text.c_str();
    VeskarV1FileSelectTransport t;
    if (veskar_v1_raw_loader_trace_bind_file_select_encoded_transport(traces[0], traces[1], traces[2], traces[3],
                                                                      traces[4], bytes, image.size, md5, &t)) {
        if (t.read_frame != 8580 || t.data_hash != 0xA8007F15u || t.first_word != 0x0800 || t.words != 256 ||
            t.zero)
            std::abort();
    } else if (!gktest::veskar::all_zero(t)) {
        std::abort();
    }
    static VeskarV1FileSelectTransport transport{};
    static const bool bound = veskar_v1_raw_loader_trace_bind_file_select_encoded_transport(
                                  run.cd.c_str(), run.source_write.c_str(), run.read.c_str(),
                                  run.single_read.c_str(), run.vdc.c_str(), bytes, image.size, md5,
                                  &transport) == 1;
    if (!bound) std::abort();
    const gktest::veskar::FileSelectSnapshots &f = gktest::veskar::file_select_snapshots();
    auto u8 = [](const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); };
    VeskarV1FileSelectSatFrame frame;
    if (veskar_v1_raw_loader_trace_bind_file_select_sat_frame(&transport, text.c_str(), u8(f.vram), f.vram.size(),
                                                              u8(f.palette), f.palette.size(), u8(f.sat),
                                                              f.sat.size(), &frame)) {
        if (frame.byr != 0xE8 || frame.cell_hash != 0x7622AEE1u || frame.background != 18511 || frame.zero)
            std::abort();
    } else if (!gktest::veskar::all_zero(frame)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static uint8_t block[VKR_FILE_SELECT_BLOCK_BYTES];
    for (size_t i = 0; i < sizeof block; ++i) block[i] = (uint8_t)(i * 7 + 3);
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (const char *kind : {"file_select_source_write", "file_select_read"}) {
        uint32_t frame = 1, physical = 1;
        const int found = vkr_trace_find_file_select_ram_span(text.c_str(), kind, 0x3446, 0xDDC5B,
                                                              block, &frame, &physical);
        if (!found && (frame || physical)) std::abort();
    }

    binders(text);

    static std::vector<uint16_t> cells(VKR_FILE_SELECT_FRAME_CELLS);
    if (!size) return 0;
    // The input repeated over the full VRAM, its head as the sprite table.
    static std::vector<uint8_t> vram(VKR_FILE_SELECT_VRAM_BYTES), sat(VKR_FILE_SELECT_SAT_BYTES);
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = data[i % size];
    for (size_t i = 0; i < sat.size(); ++i) sat[i] = data[(i * 3 + 1) % size];
    // The input itself as VRAM, then as the sprite table: only the right
    // length composes.
    const int as_vram = vkr_trace_compose_file_select_source_frame(
        data, size, sat.data(), sat.size(), data[0], cells.data());
    const int as_sat = vkr_trace_compose_file_select_source_frame(vram.data(), vram.size(), data,
                                                                  size, data[0], cells.data());
    if (as_vram != (size == VKR_FILE_SELECT_VRAM_BYTES) ||
        as_sat != (size == VKR_FILE_SELECT_SAT_BYTES))
        std::abort();
    if (vkr_trace_compose_file_select_source_frame(vram.data(), vram.size(), sat.data(), sat.size(),
                                                   data[0], cells.data()) != 1)
        std::abort();
    for (uint16_t c : cells) {
        if (c && ((c & 0xF) == 0 || c > 0x1FF)) std::abort();
    }

    // The input as the second frame's VRAM or sprite table (only the right
    // lengths compose), the spread copies as the first.
    const bool input_is_sat = size == VKR_FILE_SELECT_SAT_BYTES;
    const VkrFileSelectFrameSource sources[2] = {
        {vram.data(), vram.size(), sat.data(), sat.size(), data[0]},
        {input_is_sat ? vram.data() : data, input_is_sat ? vram.size() : size,
         input_is_sat ? data : sat.data(), sat.size(), (uint32_t)data[size - 1] << 1}};
    const bool composes = size == VKR_FILE_SELECT_VRAM_BYTES || size == VKR_FILE_SELECT_SAT_BYTES;
    g_failing_allocation = data[size / 2] % 3 == 2 ? -1 : data[size / 2] % 3;
    vkr_trace_file_select_set_allocation_fault_hook(fail_one_allocation);
    uint16_t *frames[2] = {};
    const int owned = vkr_trace_compose_file_select_frames(sources, 2, frames);
    vkr_trace_file_select_set_allocation_fault_hook(nullptr);
    const int expected = g_failing_allocation >= 0 ? -1 : composes ? 1 : 0;
    if (owned != expected || (owned != 1 && (frames[0] || frames[1]))) std::abort();
    if (owned == 1) {
        if (!std::equal(cells.begin(), cells.end(), frames[0])) std::abort();
        for (size_t i = 0; i < VKR_FILE_SELECT_FRAME_CELLS; ++i) {
            const uint16_t c = frames[1][i];
            if (c && ((c & 0xF) == 0 || c > 0x1FF)) std::abort();
        }
        vkr_trace_file_select_frames_free(frames, 2);
    }
    return 0;
}
