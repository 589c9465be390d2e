// Feeds bytes to the VDP1 command parse and the texture decoders: the
// first 32 bytes are the command, the next the colour RAM and registers,
// and the whole input repeats over a 512 KiB VRAM image.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "zorva/formats/zorva_vdp1.h"

// Parses the command, builds VRAM, colour RAM and registers from the same input, then runs four
// texture decoders over them. The 32-byte minimum also keeps size above zero, which the modulo
// indexing and the VRAM fill step depend on. Decoder results are ignored; only the command parse
// is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < ZORVA_VDP1_COMMAND_SIZE) return 0;
    ZorvaVdp1Command c;
    zorva_v1_vdp1_texture_command_parse(data, size, &c);
    // Exactly one command's worth of bytes must be enough, so this parse has to succeed whatever
    // the bytes hold, and its result is the one used below.
    if (zorva_v1_vdp1_texture_command_parse(data, ZORVA_VDP1_COMMAND_SIZE, &c) != 0) std::abort();
    if (c.fits_vram && c.end_offset > ZORVA_VDP1_VRAM_SIZE) std::abort();
    static std::vector<uint8_t> vram(ZORVA_VDP1_VRAM_SIZE);
    // The last copy is cut to the space left: with 100 input bytes, 5242 copies fill 524200 bytes
    // and the final one takes 88.
    for (size_t i = 0; i < vram.size(); i += size) {
        std::memcpy(vram.data() + i, data, size < vram.size() - i ? size : vram.size() - i);
    }
    std::vector<uint8_t> colour_ram(ZORVA_VDP2_COLOUR_RAM_SIZE), registers(232);
    for (size_t i = 0; i < colour_ram.size(); ++i) colour_ram[i] = data[(i + 32) % size];
    for (size_t i = 0; i < registers.size(); ++i) registers[i] = data[(i * 7 + 3) % size];
    const ZorvaVdp2Capture capture{colour_ram.data(), colour_ram.size(), registers.data(),
                                   registers.size(), 1};
    constexpr size_t capacity = 4096;
    static std::vector<uint8_t> values(capacity);
    static std::vector<uint16_t> codes(capacity);
    static std::vector<ZorvaVdp1CapturePixel> pixels(capacity);
    zorva_v1_vdp1_decode_mode0_bank_texture(data, 32, vram.data(), vram.size(), values.data(),
                                            codes.data(), capacity);
    ZorvaVdp1LookupDecodeReceipt lookup;
    const uint8_t *texture = vram.data() + c.source_offset;
    // A texture that would run past the end of VRAM is passed on with length 0. At source_offset
    // 0x7FF00, 256 bytes remain, so a byte_size of 512 becomes 0.
    const size_t texture_size = c.byte_size <= vram.size() - c.source_offset ? c.byte_size : 0;
    zorva_v1_vdp1_decode_mode1_lookup_texture(data, 32, vram.data(), vram.size(), texture,
                                              texture_size, codes.data(), capacity, &lookup);
    zorva_v1_vdp1_resolve_mode0_type6_capture(data, 32, vram.data(), vram.size(), &capture,
                                              pixels.data(), capacity);
    ZorvaVdp1PaletteCaptureReceipt palette;
    zorva_v1_vdp1_resolve_mode1_palette_capture(data, 32, vram.data(), vram.size(), texture,
                                                texture_size, &capture, pixels.data(), capacity,
                                                &palette);
    return 0;
}
