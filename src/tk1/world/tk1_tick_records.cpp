/*
 * Converts tick inputs, emissions, stream records and the game configuration to and from fixed
 * byte layouts, and appends emissions to a tick result. The two directions of a conversion must
 * agree on their offsets, and the input layout is also the head of a stream record. The converters
 * return 0 on a null pointer or a buffer that is too small, before touching the output; a larger
 * buffer is accepted and its rest left alone.
 */
#include "tk1/world/tk1_tick_records.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Sixteen bytes, written field by field so that struct padding never reaches them. random_advances
// comes before arg_word here, the reverse of the text form the stream driver reads.
void write_input(const Tk1TickInput &in, uint8_t *p) {
    gk_put_le32(p + 0, in.tick);
    p[4] = in.command;
    p[5] = in.arg1;
    p[6] = in.arg2;
    p[7] = in.arg3;
    gk_put_le32(p + 8, in.random_advances);
    gk_put_le32(p + 12, in.arg_word);
}

void read_input(Tk1TickInput *in, const uint8_t *p) {
    in->tick = gk_le32(p + 0);
    in->command = p[4];
    in->arg1 = p[5];
    in->arg2 = p[6];
    in->arg3 = p[7];
    in->random_advances = gk_le32(p + 8);
    in->arg_word = gk_le32(p + 12);
}

}  // namespace

// Returns 1 when the emission is stored and 0 when it is dropped, in which case the result is
// unchanged.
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
    // Only the low 8 bits of kind are kept; origin stays 0 from the memset.
    e.kind = static_cast<uint8_t>(kind);
    // Four arguments of 4 bytes, whether or not the caller uses them all.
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
    out[1] = emission->origin;
    gk_put_le16(out + 2, emission->payload_size);
    // The arguments follow a 4-byte head: argument 3 lies at 4 + 12 = 16, so an emission takes 20
    // bytes.
    for (int i = 0; i < 4; ++i) gk_put_le32(out + 4 + 4 * i, emission->args[i]);
    return 1;
}

int F0897b_TickEmission_Deserialize_Compat(Tk1TickEmission *emission, const uint8_t *bytes,
                                           size_t size) {
    if (!emission || !bytes || size < kTk1TickEmissionSize) return 0;
    emission->kind = bytes[0];
    emission->origin = bytes[1];
    emission->payload_size = gk_le16(bytes + 2);
    for (int i = 0; i < 4; ++i) emission->args[i] = gk_le32(bytes + 4 + 4 * i);
    return 1;
}

int F0897c_TickStreamRecord_Serialize_Compat(const Tk1TickStreamRecord *record, uint8_t *out,
                                             size_t size) {
    if (!record || !out || size < kTk1TickStreamRecordSize) return 0;
    write_input(record->input, out);
    // The input fills bytes 0 to 15. Hash, count and reserved word bring the record to 24 bytes.
    gk_put_le32(out + 16, record->world_hash);
    gk_put_le16(out + 20, record->emission_count);
    gk_put_le16(out + 22, record->reserved);
    return 1;
}

int F0897c_TickStreamRecord_Deserialize_Compat(Tk1TickStreamRecord *record,
                                               const uint8_t *bytes, size_t size) {
    if (!record || !bytes || size < kTk1TickStreamRecordSize) return 0;
    read_input(&record->input, bytes);
    record->world_hash = gk_le32(bytes + 16);
    record->emission_count = gk_le16(bytes + 20);
    record->reserved = gk_le16(bytes + 22);
    return 1;
}

int F0897d_GameConfig_Serialize_Compat(const Tk1GameConfig *config, uint8_t *out, size_t size) {
    if (!config || !out || size < kTk1GameConfigSize) return 0;
    // The whole text field is copied, including whatever follows its terminator.
    std::memcpy(out, config->text, kTk1GameConfigTextSize);
    for (int i = 0; i < 4; ++i)
        gk_put_le32(out + kTk1GameConfigTextSize + 4 * i, config->words[i]);
    return 1;
}

int F0897d_GameConfig_Deserialize_Compat(Tk1GameConfig *config, const uint8_t *bytes,
                                         size_t size) {
    if (!config || !bytes || size < kTk1GameConfigSize) return 0;
    std::memcpy(config->text, bytes, kTk1GameConfigTextSize);
    // The bytes may hold no terminator, so the last one is overwritten to make the text end within
    // its array.
    config->text[kTk1GameConfigTextSize - 1] = '\0';
    for (int i = 0; i < 4; ++i)
        config->words[i] = gk_le32(bytes + kTk1GameConfigTextSize + 4 * i);
    return 1;
}
