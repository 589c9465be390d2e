// RLOWFIX.BIN's "TEXT" resource of messages and "TABL" resource of 216
// values, found in its RES container; offsets are from the file's start.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t { ZORVA_RLOWFIX_TABLE_VALUES = 216 };

struct ZorvaRlowfixText {
    uint32_t valid;
    uint16_t header_word, message_count;
    uint32_t resource_offset, text_start, text_end;
};

struct ZorvaRlowfixTable {
    uint32_t valid, value_count, resource_offset;
    uint16_t values[ZORVA_RLOWFIX_TABLE_VALUES];
};

int zorva_v1_rlowfix_text_parse(const uint8_t *bytes, size_t size, uint32_t offset,
                                ZorvaRlowfixText *out);
// The message's bytes as stored (a pointer into bytes) and its length.
int zorva_v1_rlowfix_text_span(const uint8_t *bytes, size_t size, const ZorvaRlowfixText *text,
                               uint32_t message, const uint8_t **out, uint32_t *length);
int zorva_v1_rlowfix_tabl_parse(const uint8_t *bytes, size_t size, uint32_t offset,
                                ZorvaRlowfixTable *out);
