#include "tk1_tick_records.h"

#include <cstring>

namespace {

void put_u16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint16_t get_u16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t get_u32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void write_input(const Tk1TickInput &in, uint8_t *p) {
    put_u32(p + 0, in.tick);
    p[4] = in.command;
    p[5] = in.arg1;
    p[6] = in.arg2;
    p[7] = in.arg3;
    put_u32(p + 8, in.random_advances);
    put_u32(p + 12, in.arg_word);
}

void read_input(Tk1TickInput *in, const uint8_t *p) {
    in->tick = get_u32(p + 0);
    in->command = p[4];
    in->arg1 = p[5];
    in->arg2 = p[6];
    in->arg3 = p[7];
    in->random_advances = get_u32(p + 8);
    in->arg_word = get_u32(p + 12);
}

}  // namespace

int emit(Tk1TickResult *result, uint32_t kind, uint32_t a0, uint32_t a1, uint32_t a2,
         uint32_t a3) {
    // A count outside 0-63 (full, or a corrupted negative) must never index
    // outside the array.
    if (!result || result->emission_count < 0 ||
        result->emission_count >= kTk1TickMaxEmissions)
        return 0;
    Tk1TickEmission &e = result->emissions[result->emission_count];
    result->emission_count += 1;
    std::memset(&e, 0, sizeof e);
    e.kind = static_cast<uint8_t>(kind);
    e.payload_size = 16;
    e.args[0] = a0;
    e.args[1] = a1;
    e.args[2] = a2;
    e.args[3] = a3;
    return 1;
}

int F0897a_TickInput_Serialize_Compat(const Tk1TickInput *input, uint8_t *out, size_t size) {
    if (!input || !out || size < kTk1TickInputSize) return 0;
    write_input(*input, out);
    return 1;
}

int F0897a_TickInput_Deserialize_Compat(Tk1TickInput *input, const uint8_t *bytes,
                                        size_t size) {
    if (!input || !bytes || size < kTk1TickInputSize) return 0;
    read_input(input, bytes);
    return 1;
}

int F0897b_TickEmission_Serialize_Compat(const Tk1TickEmission *emission, uint8_t *out,
                                         size_t size) {
    if (!emission || !out || size < kTk1TickEmissionSize) return 0;
    out[0] = emission->kind;
    out[1] = emission->reserved;
    put_u16(out + 2, emission->payload_size);
    for (int i = 0; i < 4; ++i) put_u32(out + 4 + 4 * i, emission->args[i]);
    return 1;
}

int F0897b_TickEmission_Deserialize_Compat(Tk1TickEmission *emission, const uint8_t *bytes,
                                           size_t size) {
    if (!emission || !bytes || size < kTk1TickEmissionSize) return 0;
    emission->kind = bytes[0];
    emission->reserved = bytes[1];
    emission->payload_size = get_u16(bytes + 2);
    for (int i = 0; i < 4; ++i) emission->args[i] = get_u32(bytes + 4 + 4 * i);
    return 1;
}

int F0897c_TickStreamRecord_Serialize_Compat(const Tk1TickStreamRecord *record, uint8_t *out,
                                             size_t size) {
    if (!record || !out || size < kTk1TickStreamRecordSize) return 0;
    write_input(record->input, out);
    put_u32(out + 16, record->world_hash);
    put_u16(out + 20, record->emission_count);
    put_u16(out + 22, record->reserved);
    return 1;
}

int F0897c_TickStreamRecord_Deserialize_Compat(Tk1TickStreamRecord *record,
                                               const uint8_t *bytes, size_t size) {
    if (!record || !bytes || size < kTk1TickStreamRecordSize) return 0;
    read_input(&record->input, bytes);
    record->world_hash = get_u32(bytes + 16);
    record->emission_count = get_u16(bytes + 20);
    record->reserved = get_u16(bytes + 22);
    return 1;
}

int F0897d_GameConfig_Serialize_Compat(const Tk1GameConfig *config, uint8_t *out, size_t size) {
    if (!config || !out || size < kTk1GameConfigSize) return 0;
    std::memcpy(out, config->text, kTk1GameConfigTextSize);
    for (int i = 0; i < 4; ++i)
        put_u32(out + kTk1GameConfigTextSize + 4 * i, config->words[i]);
    return 1;
}

int F0897d_GameConfig_Deserialize_Compat(Tk1GameConfig *config, const uint8_t *bytes,
                                         size_t size) {
    if (!config || !bytes || size < kTk1GameConfigSize) return 0;
    std::memcpy(config->text, bytes, kTk1GameConfigTextSize);
    config->text[kTk1GameConfigTextSize - 1] = '\0';
    for (int i = 0; i < 4; ++i)
        config->words[i] = get_u32(bytes + kTk1GameConfigTextSize + 4 * i);
    return 1;
}
