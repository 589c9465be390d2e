// Title D's Track 19 region readers on fuzzed bytes laid into a zero stream
// of the US or Japanese length at one of the regions the readers check (the
// first byte chooses both), and the envelope reader over the input itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "veskar/formats/veskar_v1_track19.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static std::vector<uint8_t> stream(6291456, 0);
    static const uint64_t kAt[8] = {954918, 954982, 954993, 955057, 955678, 2112059, 2112126, 5935380};
    const uint64_t length = data[0] & 0x80 ? 6291456 : 5984256;
    const uint64_t at = kAt[data[0] & 7];
    const size_t n = size - 1 < length - at ? size - 1 : (size_t)(length - at);
    std::memcpy(stream.data() + at, data + 1, n);
    const uint8_t *s = stream.data();
    char text[128];
    uint8_t out[128];
    size_t got = 0;
    for (int i = -1; i <= 70; i += 7) {
        if (veskar_v1_track19_us_item_name_from_iso(s, length, i, text, sizeof text) && std::strlen(text) >= 128)
            std::abort();
        if (veskar_v1_track19_jp_item_name_from_iso(s, length, i, out, sizeof out, &got) && got > sizeof out)
            std::abort();
        veskar_v1_track19_us_level_label_from_iso(s, length, i / 4, text, sizeof text);
        veskar_v1_track19_jp_level_label_from_iso(s, length, i / 4, out, sizeof out, &got);
        uint32_t v32 = 0;
        uint16_t v16 = 0;
        veskar_v1_track19_item_property_from_iso(s, length, i & 1, i, &v32, &v16);
    }
    for (int jp = 0; jp <= 1; ++jp) {
        uint8_t types[VESKAR_TRACK19_NAMES];
        uint64_t o = 0, l = 0;
        veskar_v1_track19_item_type_codes_from_iso(s, length, jp, types, &o, nullptr);
        veskar_v1_track19_item_property_table_validate(s, length, jp, &o, &l);
        veskar_v1_track19_opaque_record_window_validate(s, length, jp, &o, &l);
    }
    VeskarV1Track19StartupLevelEnvelope envelope;
    if (veskar_v1_track19_startup_level_envelope_read(s, length, &envelope) && envelope.payload_length != 864)
        std::abort();
    veskar_v1_track19_startup_level_envelope_read(data, size, &envelope);
    std::memset(stream.data() + at, 0, n);
    return 0;
}
