// Feeds an arbitrary stream to title B's FM Towns animation player and
// plays it through: every step answers 1, 0 or -1, frames are reported in
// order with an effective delay of at least 5, and a stream that ended or
// failed refuses further steps.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rqz/media/rqz_v1_fmtowns_anm_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    RqzV1FmtownsAnmPlayer player;
    if (rqz_v1_fmtowns_anm_playback_init(data, size, &player) != 0) return 0;
    if (player.width < 1 || player.width > 320 || player.height < 1 || player.height > 200) std::abort();
    std::vector<uint8_t> frame((size_t)player.width * player.height, 0);
    uint32_t frames = 0;
    for (int i = 0; i < 256; ++i) {
        RqzV1FmtownsAnmFrame report;
        const int rc = rqz_v1_fmtowns_anm_playback_step(&player, frame.data(), frame.size(), &report);
        if (rc == 1) {
            if (report.frame != frames++ || report.effective_delay < 5 || !report.present) std::abort();
            if (report.sound_present && report.sound_offset + report.sound_bytes > size) std::abort();
            continue;
        }
        if (rc != 0 && rc != -1) std::abort();
        if (rqz_v1_fmtowns_anm_playback_step(&player, frame.data(), frame.size(), &report) != -1) std::abort();
        break;
    }
    return 0;
}
