// Fuzzes the TITLE readers: the manifest, the frame renderer (whose IMG1
// decoding runs whenever the input happens to hold 59 tags), the run-time
// animation player on the input as a file and behind a valid header, the
// FM Towns frame decoder, and the IMG1 decoder on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shared/formats/rqz_v1_fmtowns_anm.h"
#include "shared/formats/tk1_img1.h"
#include "tk1/startup/tk1_title_sequence.h"

volatile unsigned g_sink = 0;

namespace {

int count_frame(const V1TitleFrame *f, void *) {
    g_sink = g_sink + f->frame_ordinal + f->pixels[f->frame_ordinal % 64000];
    return 1;
}

void play(const uint8_t *bytes, size_t size) {
    static Tk1V1TitleAnimPlayer player;
    if (!tk1_v1_i34e_title_anim_pc34_init(&player, bytes, size)) return;
    Tk1V1TitleAnimFrame f{};
    for (int i = 0; i < 64 && tk1_v1_i34e_title_anim_pc34_step(&player, &f) == 1; ++i) g_sink = g_sink + f.delay;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static V1TitleManifest manifest;
    if (V1_Title_ParseManifestBytes(data, size, &manifest, nullptr, 0)) {
        V1TitlePlayer p;
        V1_TitlePlayer_Init(&p, &manifest);
        while (const V1TitleRecordEntry *e = V1_TitlePlayer_NextFrame(&p)) g_sink = g_sink + e->offset;
        V1_Title_RenderFramesBytes(data, size, count_frame, nullptr, nullptr, 0);
    }
    play(data, size);
    std::vector<uint8_t> file = {'A', 'N', 0, 8, 0, 0, 0x01, 0x40, 0x00, 0xC8, 0x00, 0x04, 0, 0};
    file.insert(file.end(), data, data + size);
    play(file.data(), file.size());

    static std::vector<uint8_t> canvas(64000);
    g_sink = g_sink + (unsigned)rqz_v1_fmtowns_anm_decode_f8288(data, size, 320, 200, canvas.data(), canvas.size());
    if (size > 0) {
        g_sink = g_sink + (unsigned)(tk1_img1_decode(data + 1, 2 * (size - 1), canvas.data(), 40 + data[0] % 200, 100,
                                                     data[0] & 1) + 8);
    }
    return 0;
}
