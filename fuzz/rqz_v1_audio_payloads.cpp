// Fuzzes title B's sound-payload loaders, which walk a graphics file's item
// table with offsets of their own rather than through the picture readers.
// The first byte picks the road, the second the sound row (one past the
// table included), the third stretches a file into its size band:
//   0  an FM Towns file: the signature, then the input as the tables and
//      the items, zero-padded to the size range the probe admits
//   1  a PC file: the input as it is, read from a path
//   2  an Amiga file: the signature, then the input, zero-padded to its
//      size range, read from a path and through the in-memory sound view
//   3  an Atari ST file: the input as it is, read from a path
//   4  the input as one Atari ST sound item, decoded into a tight buffer
// A loaded payload must hold exactly its length in bytes, and a failed load
// must leave the payload empty.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "shared/audio/rqz_v1_audio_runtime.h"

namespace {

void check_payload(int ok, RqzV1SoundPayload *payload) {
    if (!ok) {
        if (payload->bytes || payload->length != 0) std::abort();
        return;
    }
    if (!payload->bytes || payload->length < 0) std::abort();
    // Touching every byte lets the sanitizer catch a payload shorter than
    // its length.
    volatile uint8_t sum = 0;
    for (int64_t i = 0; i < payload->length; ++i) sum = (uint8_t)(sum + payload->bytes[i]);
    (void)sum;
}

std::vector<uint8_t> padded(const uint8_t *sig, size_t sig_size, const uint8_t *data,
                            size_t size, size_t file_size) {
    std::vector<uint8_t> file(file_size, 0);
    std::memcpy(file.data(), sig, sig_size);
    const size_t room = file_size - sig_size;
    std::memcpy(file.data() + sig_size, data, size < room ? size : room);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzzfile::scratch_path("gk-fuzz-rqz-audio", ".dat");
    if (size < 3) return 0;
    const int road = data[0] % 5;
    const int row = data[1] % (RQZ_V1_SOUND_COUNT + 1);
    const uint8_t stretch = data[2];
    data += 3;
    size -= 3;
    RqzV1SoundPayload payload{};
    switch (road) {
        case 0: {
            static const uint8_t sig[] = {0x01, 0x80, 728 & 0xFF, 728 >> 8};
            const std::vector<uint8_t> file =
                padded(sig, sizeof sig, data, size, 390000 + (size_t)stretch * 117);
            const int ok = rqz_v1_audio_runtime_load_fmtowns_sound_payload_bytes(
                file.data(), file.size(), row, &payload);
            check_payload(ok, &payload);
            rqz_v1_audio_runtime_fmtowns_sound_payload_free(&payload);
            // The bytes themselves, unpadded: too short for the probe.
            check_payload(rqz_v1_audio_runtime_load_fmtowns_sound_payload_bytes(data, size, row,
                                                                                &payload),
                          &payload);
            rqz_v1_audio_runtime_fmtowns_sound_payload_free(&payload);
            break;
        }
        case 1: {
            if (!fuzzfile::put(path, data, size)) return 0;
            const int ok = rqz_v1_audio_runtime_load_pc34_sound_payload(path.c_str(), row, &payload);
            check_payload(ok, &payload);
            rqz_v1_audio_runtime_pc34_sound_payload_free(&payload);
            break;
        }
        case 2: {
            static const uint8_t sig[] = {0x80, 0x01};
            const std::vector<uint8_t> file =
                padded(sig, sizeof sig, data, size, 300000 + (size_t)stretch * 784);
            if (!fuzzfile::put(path, file.data(), file.size())) return 0;
            const int ok = rqz_v1_audio_runtime_load_amiga_sound_payload(path.c_str(), row, &payload);
            check_payload(ok, &payload);
            rqz_v1_audio_runtime_amiga_sound_payload_free(&payload);
            const RqzV1SoundSpec *spec = rqz_v1_audio_runtime_amiga_sound_spec(row);
            RqzV1SoundView view{};
            if (rqz_v1_audio_runtime_amiga_graphics_sound_view(
                    file.data(), file.size(), spec ? spec->graphics_item : -1, &view)) {
                if (!view.bytes || view.length < 0 || view.bytes < file.data() ||
                    view.bytes + view.length > file.data() + file.size()) {
                    std::abort();
                }
            }
            break;
        }
        case 3: {
            if (!fuzzfile::put(path, data, size)) return 0;
            const int ok = rqz_v1_audio_runtime_load_atari_st_sound_payload(
                path.c_str(), row % (RQZ_V1_ATARI_ST_SOUND_COUNT + 1), &payload);
            check_payload(ok, &payload);
            rqz_v1_audio_runtime_atari_st_sound_payload_free(&payload);
            break;
        }
        default: {
            // An exact-size output, so that a write past the capacity is
            // caught.
            const size_t capacity = (size_t)stretch * 8;
            std::vector<uint8_t> out(capacity ? capacity : 1);
            uint32_t results[2] = {0, 0};
            if (rqz_v1_audio_runtime_decode_st_sound(data, size, row & 15, out.data(), capacity,
                                                     results) == 0) {
                if (results[0] > capacity || results[1] > size) std::abort();
            }
            break;
        }
    }
    return 0;
}
