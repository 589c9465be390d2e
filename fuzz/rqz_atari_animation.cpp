// Feeds arbitrary bytes to title B's Atari ST title animation: the first
// two bytes give the script's length, the script follows, and the rest is
// the graphics file (a small built-in one of palettes, an all-colour-1
// background and sounds when the rest does not open). The script is
// parsed, traced, checked against the file and decoded at blanks taken
// from the input. No input may make the walks read outside the bytes,
// loop past their bound, leak a slot, or give a frame without a palette.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "rqz/media/rqz_v1_atari_animation.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void be16(std::vector<uint8_t> &b, size_t v) {
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

// 87 raw items: palettes 0-29, a 320 x 200 picture of colour 1 for every
// picture item (IMG3: size words, palette nibbles, then runs of colour 1),
// and two sounds.
const std::vector<uint8_t> &builtin_graphics() {
    static const std::vector<uint8_t> file = [] {
        std::vector<std::vector<uint8_t>> items(87);
        for (int i = 0; i < 30; ++i) {
            items[(size_t)i].assign(32, 0);
            for (int c = 0; c < 16; ++c) items[(size_t)i][2 * c + 1] = (uint8_t)(c * 17 + i);
        }
        std::vector<uint8_t> picture = {0x01, 0x40, 0x00, 0xC8, 0x12, 0x34, 0x56};
        // Colour 1 (palette nibble 0) with a counted run: nibble 8, then 15,
        // 255 and a 16-bit count, repeated to cover 64,000 pixels.
        for (int i = 0; i < 2; ++i) {
            picture.push_back(0x8F);
            picture.push_back(0xFF);
            picture.push_back(0x7D);
            picture.push_back(0x00);
        }
        for (int i = 30; i < 85; ++i) items[(size_t)i] = picture;
        items[85].assign(16, 0x11);
        items[86].assign(16, 0x22);
        std::vector<uint8_t> out;
        be16(out, items.size());
        for (const auto &it : items) be16(out, it.size());
        for (const auto &it : items) be16(out, it.size());
        for (const auto &it : items) out.insert(out.end(), it.begin(), it.end());
        return out;
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    const size_t n = (size_t)data[0] << 8 | data[1];
    const size_t script_length = n < size - 2 ? n : size - 2;
    const uint8_t *script = data + 2;
    static auto *loader = new RqzV1AtariStGraphicsLoader();
    rqz_atari_st_graphics_loader_init(loader);
    const uint8_t *rest = script + script_length;
    const size_t rest_size = size - 2 - script_length;
    if (rest_size < 2 || rqz_atari_st_graphics_loader_open_bytes(loader, rest, rest_size) != 1)
        check(rqz_atari_st_graphics_loader_open_bytes(loader, builtin_graphics().data(), builtin_graphics().size()) == 1);

    size_t count = 0;
    const int parsed = rqz_v1_animation_script_parse(script, script_length, nullptr, 0, &count);
    check(parsed <= 0 && parsed >= -5 && count <= RQZ_ANIMATION_MAX_COMMANDS);
    RqzV1AtariStAnimationTrace trace;
    const int traced = rqz_v1_atari_st_animation_trace_loaded(loader, script, script_length, &trace);
    check(traced == (int)trace.ok && trace.steps <= RQZ_ANIMATION_STEP_BOUND + 1);
    if (traced) check(parsed == 0);
    static uint8_t frame[RQZ_ANIMATION_FRAME], palette[48];
    if (traced) {
        const uint32_t blanks[3] = {0, trace.clock / 2, trace.clock};
        for (uint32_t b : blanks) {
            RqzV1AtariStAnimationTrace out;
            if (rqz_v1_atari_st_animation_decode_frame_loaded(loader, script, script_length, b, frame, palette, &trace,
                                                              &out) == 1) {
                for (size_t i = 0; i < sizeof frame; ++i) check(frame[i] < 16);
                check(out.clock == trace.clock);
            }
        }
        check(rqz_v1_atari_st_animation_decode_frame_loaded(loader, script, script_length, trace.clock + 1, frame,
                                                            palette, &trace, nullptr) == 0);
    }
    rqz_atari_st_graphics_loader_close(loader);
    return 0;
}
