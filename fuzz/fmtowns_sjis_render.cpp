// Fuzzes the FM Towns side-menu drawing: the mixed ASCII and Shift-JIS
// renderer and the string rasteriser on the input as text, with the frame
// size, position and font taken from its first bytes, and the menu panel
// with a record from the input drawn through the default label callback.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/formats/tk1_fmtowns_menu.h"

volatile unsigned g_sink = 0;

namespace {

int count_glyph(void *data, uint8_t *, int, int, int, int, int, uint8_t, uint8_t, uint8_t lead, uint8_t trail) {
    *static_cast<unsigned *>(data) += lead ^ trail;
    return lead & 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8) return 0;
    const int width = 1 + data[0] % 330, height = 1 + data[1] % 210;
    const int pitch = width + data[2] % 5;
    const int x = (int8_t)data[3] * 3, y = (int8_t)data[4];
    std::vector<uint8_t> frame((size_t)pitch * height, 0);
    std::vector<uint8_t> font(768);
    for (size_t i = 0; i < font.size(); ++i) font[i] = (uint8_t)(data[5] * i + data[6]);
    const uint8_t *text = data + 8;
    const size_t length = size - 8;
    unsigned seen = 0;
    g_sink = g_sink + (unsigned)tk1_v1_fmtowns_jtk_font_render_string_pc34(
                          font.data(), data[7] & 1 ? count_glyph : nullptr, &seen, frame.data(), width, height, pitch,
                          x, y, 15, 0, text, length);
    const std::string zero_terminated(reinterpret_cast<const char *>(text), length);
    g_sink = g_sink + (unsigned)tk1_v1_fmtowns_font_rasterise_string_pc34(font.data(), frame.data(), width, height,
                                                                          pitch, x, y, 15, 3, data[7] & 2,
                                                                          zero_terminated.c_str());
    const uint8_t record[4] = {0, data[5], data[6], data[7]};
    Tk1FmtownsMenuConfig config = {data[7] & 4 ? 1u : 0u, record, font.data(),
                                   tk1_v1_fmtowns_menu_default_glyph_draw_pc34, font.data(), 15, 0};
    Tk1FmtownsMenuRenderReceipt receipt;
    g_sink = g_sink + (unsigned)tk1_v1_fmtowns_menu_render_pc34(frame.data(), width, height, pitch, &config, &receipt);
    g_sink = g_sink + seen + frame[frame.size() / 2];
    return 0;
}
