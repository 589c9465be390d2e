// Any bytes as a capture's VDC state text, in the trace tools' form and in
// the viewport's. An accepted state must have
// derived sizes that follow from its registers, and the game-screen check
// must only pass the one geometry the replay is built for. The same text,
// zero-ended, as a file-select frame's state: accepted only when the reader
// takes it with a frame line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <string>

#include "veskar/trace/veskar_v1_file_select.h"
#include "veskar/view/veskar_v1_vdc_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    VeskarV1VdcState s;
    const int parsed = veskar_v1_vdc_state_parse(reinterpret_cast<const char *>(data), size, &s);
    const std::string text(reinterpret_cast<const char *>(data), size);
    const uint32_t frame = parsed == 0 && s.has_frame_end ? s.frame_end : 8580;
    const int frame_end = vkr_trace_file_select_frame_end_state(text.c_str(), frame, parsed == 0 ? s.byr : 232);
    // A zero byte ends the text early for the frame check only.
    if (frame_end && !std::memchr(data, 0, size) && (parsed != 0 || !s.has_frame_end)) std::abort();
    VeskarV1VdcState capture;
    if (veskar_v1_vdc_state_parse_capture(reinterpret_cast<const char *>(data), size, &capture) == 0 &&
        (capture.bxr > 1023 || capture.byr > 511 || capture.vdr > 511 || capture.screen_height != capture.vdr + 1))
        std::abort();
    if (parsed != 0) return 0;
    if (s.bxr > 1023 || s.byr > 511 || s.vdr > 511) std::abort();
    if (s.screen_height != s.vdr + 1 || s.screen_width != (s.hdr & 0x7F) * 8 + 8) std::abort();
    if (veskar_v1_vdc_state_is_game_screen(&s) &&
        (s.bat_width != 64 || s.bat_height != 64 || s.screen_width != 320 ||
         s.screen_height != 200)) {
        std::abort();
    }
    return 0;
}
