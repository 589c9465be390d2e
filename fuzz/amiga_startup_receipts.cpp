// Fuzzes the Amiga floppy editions' title and entrance receipts: the input
// split into a graphics file and a swoosh program (the first byte picks the
// split), the German four-file form, and the parts form with the input as
// the title picture, so that the band checks are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tk1/startup/tk1_amiga_entrance.h"
#include "tk1/startup/tk1_amiga_title.h"

volatile unsigned g_sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const size_t split = size > 1 ? (size_t)data[0] * (size - 1) / 255 : 0;
    const uint8_t *graphics = data + 1;
    const size_t graphics_size = split;
    const uint8_t *swoosh = data + 1 + split;
    const size_t swoosh_size = size - 1 - split;

    Tk1V1AmigaTitleReceipt title{};
    g_sink = g_sink + (unsigned)tk1_v1_amiga_title_f0437_receipt(graphics, graphics_size, swoosh, swoosh_size, &title);
    Tk1V1AmigaEntranceReceipt entrance{};
    g_sink = g_sink +
             (unsigned)tk1_v1_amiga_entrance_f0441_receipt(graphics, graphics_size, swoosh, swoosh_size, &entrance);
    const Tk1V1AmigaStartupFiles files{graphics, graphics_size, swoosh, swoosh_size,
                                       swoosh,   swoosh_size,   swoosh, swoosh_size};
    g_sink = g_sink + (unsigned)tk1_v1_amiga_entrance_f0441_receipt_for_startup(&files, &entrance);

    std::vector<uint8_t> picture(320u * 200u, 0);
    std::memcpy(picture.data(), data, size < picture.size() ? size : picture.size());
    Tk1AmigaGraphicsReceipt g{};
    g.valid = 1;
    g.edition = 1 + (data[0] & 1);
    g.variant = 1;
    g_sink = g_sink + (unsigned)tk1_v1_amiga_title_f0437_receipt_from_parts(
                          &g, "0123456789abcdef0123456789abcdef", picture.data(), 320, 200, &title);
    const Tk1V1AmigaPicture screen{picture.data(), 320, 200};
    const Tk1V1AmigaPicture door{picture.data() + 320, 128, 161};
    g_sink = g_sink + (unsigned)tk1_v1_amiga_entrance_f0441_receipt_from_parts(&title, &screen, &door, &door,
                                                                                &entrance);
    Tk1V1AmigaTitleZoomStep step{};
    g_sink = g_sink + (unsigned)tk1_v1_amiga_title_f0437_zoom_step(&title, data[0] % 20, &step);
    return 0;
}
