// Arbitrary bytes as a title C animation stream: the census, the shapes,
// every frame by replay (the first few) and by the resumable walk, the
// palettes and the title sound.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tk2/intro/tk2_v1_fmtowns_anim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tk2FmtownsAnimInfo info;
    if (!tk2_v1_fmtowns_anim_stream_parse(data, size, &info)) return 0;
    tk2_v1_fmtowns_anim_stream_is_hme242_swoosh(&info);
    tk2_v1_fmtowns_anim_stream_is_hme242_title(&info);
    tk2_v1_fmtowns_anim_stream_is_hme242_end(&info);
    Tk2FmtownsAnimPalette p;
    tk2_v1_fmtowns_anim_stream_decode_palette(data, size, &p);
    Tk2FmtownsTitleSound s;
    tk2_v1_fmtowns_anim_stream_decode_title_sound(data, size, &s);
    static std::vector<uint8_t> walked(32000), replayed(32000);
    Tk2FmtownsAnimWalk w;
    if (!tk2_v1_fmtowns_anim_walk_init(&w, data, size)) return 0;
    for (int n = 0; n < 4096; ++n) {
        Tk2FmtownsAnimFrameReceipt rw, rr;
        Tk2FmtownsAnimPalette pw;
        const int rc = tk2_v1_fmtowns_anim_walk_next(&w, walked.data(), walked.size(), &rw, &pw);
        if (n < 8) {
            const int ok = tk2_v1_fmtowns_anim_stream_decode_frame(data, size, n, replayed.data(), replayed.size(), &rr);
            if (ok != (rc == 1) || (ok && std::memcmp(&rw, &rr, sizeof rw) != 0)) __builtin_trap();
            tk2_v1_fmtowns_anim_stream_decode_palette_for_frame(data, size, n, &p);
        }
        if (rc != 1) break;
    }
    return 0;
}
