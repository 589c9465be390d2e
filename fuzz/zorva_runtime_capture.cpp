// Feeds bytes to title E's runtime capture reader: the first byte picks the
// container and a separator byte, the text up to the first NUL stands
// between the container header and the VDP1 block (frame lines, VDP1
// headers, state lines), and what follows fills the VDP2 register block.
// The same text goes to the state-line parser alone. A found frame lies
// inside the buffer, says what its state line held, and its register
// receipt reads one of the two byte orders.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zorva/tools/zorva_saturn_capture.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const uint8_t flags = data[0];
    const uint8_t *text = data + 1;
    const size_t rest = size - 1;
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(text, 0, rest));
    const size_t text_size = nul ? (size_t)(nul - text) : rest;
    ZorvaV1SaturnRuntimeCaptureFrame state{};
    parse_state(reinterpret_cast<const char *>(text), text_size, &state);
    check(state.fb <= 1);

    static std::string capture;
    capture.assign((flags & 1) ? "MDFN_SS_SATURN_RUNTIME_CAPTURE_V1\n"
                               : "GLIMMERAK_ZORVA_SATURN_RUNTIME_CAPTURE_V1\n");
    capture.append(reinterpret_cast<const char *>(text), text_size);
    capture.append(ZORVA_CAPTURE_VDP1_BLOCK_SIZE, '\0');
    if (flags & 2) capture.push_back((char)flags);
    capture.append("VDP2_RAW\n");
    const size_t vdp2 = capture.size();
    capture.append(ZORVA_CAPTURE_VDP2_BLOCK_SIZE, '\0');
    if (nul) {
        const size_t n = rest - text_size - 1;
        std::memcpy(&capture[vdp2], nul + 1, n < 512 ? n : 512);
    }
    // Cut the buffer short now and then: no block may be read past it.
    const size_t length = (flags & 4) ? capture.size() - (flags >> 3) : capture.size();
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(capture.data());
    for (uint32_t ordinal = 0; ordinal < 3; ++ordinal) {
        ZorvaV1SaturnRuntimeCaptureFrame f;
        const int found = zorva_v1_saturn_runtime_capture_frame(bytes, length, ordinal, &f);
        check(f.one == 1);
        if (!found) {
            check(!f.found && !f.vdp1_vram);
            continue;
        }
        check(f.found && f.ordinal == ordinal && f.fb <= 1);
        check(f.vdp1_vram > bytes && f.cram + f.cram_size <= bytes + length);
        check(!f.state_usable || (f.state_parsed && f.ptmr && f.edsr));
        ZorvaV1Vdp2RegisterReceipt r;
        if (zorva_v1_saturn_runtime_capture_vdp2_register_receipt(&f, &r))
            check(r.valid && (r.byte_order == 1 || r.byte_order == 2) && r.one == 1 &&
                  (!f.mednafen || r.byte_order == 1));
    }
    return 0;
}
