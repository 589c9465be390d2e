// Fuzzes the Apple IIGS sound readers and mixer. The first byte picks the
// road:
//   0  the bytes as one sample item, checked and decoded
//   1  the bytes laid over a program image at the sound and volume tables,
//      parsed, then volumes for squares taken from the input
//   2  the bytes as a graphics file, sound table entries all pointing at the
//      item given by the second byte; a mixer made from it is triggered and
//      rendered as the rest of the input says
#include <cstdint>
#include <cstring>
#include <vector>

#include "shared/formats/tk1_iigs_doc_mixer.h"

namespace {

void decode_item(const uint8_t *data, size_t size) {
    Tk1IigsPcmInfo info;
    if (!tk1_v1_iigs_audio_pcm_query(data, size, &info)) return;
    std::vector<uint8_t> out((size_t)info.stored_length);
    tk1_v1_iigs_audio_pcm_decode(data, size, out.data(), out.size(), &info);
}

void parse_program(const uint8_t *data, size_t size) {
    std::vector<uint8_t> program(TK1_IIGS_SOUND_TABLE_END, 0);
    const size_t at = 56021;
    const size_t n = size < program.size() - at ? size : program.size() - at;
    std::memcpy(program.data() + at, data, n);
    Tk1IigsSoundTable table;
    if (!tk1_iigs_audio_parse_sound_table(program.data(), program.size(), 21, &table)) return;
    for (size_t i = 0; i + 3 <= size && i < 64; i += 3) {
        uint16_t packed = 0;
        tk1_v1_iigs_audio_volume(&table, 0, 0, data[i] & 3, (int8_t)data[i + 1], (int8_t)data[i + 2], &packed);
    }
}

void run_mixer(const uint8_t *data, size_t size) {
    if (size < 2) return;
    Tk1IigsSoundTable table;
    std::memset(&table, 0, sizeof table);
    table.version_code = 21;
    const uint16_t item = (uint16_t)(533 + data[0] % 42);
    for (auto &entry : table.entries) {
        entry[0] = (uint8_t)item;
        entry[1] = (uint8_t)(item >> 8);
        entry[3] = (uint8_t)(data[1] | 1);
    }
    Tk1IigsDocMixer *mixer =
        tk1_iigs_doc_mixer_create_from_table(&table, data + 2, size - 2, 7159090, 1, 48000);
    if (!mixer) return;
    float frames[2 * 64];
    for (size_t i = 2; i + 2 <= size && i < 200; i += 2) {
        tk1_v1_iigs_doc_mixer_trigger(mixer, data[i] % 36, (uint16_t)(data[i] * 257), data[i + 1] % 17);
        tk1_v1_iigs_doc_mixer_render_f32_stereo(mixer, frames, data[i + 1] % 64);
    }
    Tk1IigsDocSnapshot snapshot;
    tk1_v1_iigs_doc_mixer_snapshot(mixer, &snapshot);
    tk1_v1_iigs_doc_mixer_destroy(mixer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    switch (data[0] % 3) {
    case 0: decode_item(data + 1, size - 1); break;
    case 1: parse_program(data + 1, size - 1); break;
    default: run_mixer(data + 1, size - 1); break;
    }
    return 0;
}
