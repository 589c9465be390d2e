// Title D's game-owned FIFO payload binder on fuzzed traces over the
// synthetic US BIN (the test support's disc, named by its catalogue). A
// bound payload names a byte inside the image that holds its value; a
// refusal leaves the record clear.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_dynamic_cd_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const gktest::veskar::UsImage &image = gktest::veskar::fuzz_us_image();
    const uint8_t *bytes = image.bytes;
    const char *md5 = image.md5;
    const std::string text(reinterpret_cast<const char *>(data), size);
    VeskarV1GameOwnedFifoPayload p;
    if (veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(text.c_str(), bytes, image.size,
                                                                md5, &p)) {
        const uint64_t at = (uint64_t)p.track02_sector * 2352 + p.source_offset;
        if (at >= image.size || bytes[at] != p.value || p.start_lba != p.track02_sector + 3009u ||
            p.confirmations[2] != 1 || p.claimed)
            std::abort();
    } else if (!gktest::veskar::all_zero(p)) {
        std::abort();
    }
    return 0;
}
