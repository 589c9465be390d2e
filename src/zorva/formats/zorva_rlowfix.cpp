/*
 * Reads big-endian TEXT and TABL resources out of a byte buffer the caller keeps. Parsing a TEXT
 * resource checks its message offsets and records bounds in a small struct; the span lookup then
 * needs that struct together with the same bytes, because it rereads the offsets instead of
 * storing them. Failures return 0.
 */
#include "zorva/formats/zorva_rlowfix.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"

namespace {

// The text area ends where the next resource's tag begins.
bool tag_at(const uint8_t *b, size_t size, uint64_t at) {
    if (at + 4 > size) return false;
    for (const char *tag : {"TEXT", "PALT", "PLRD", "TABL", "CRET"}) {
        if (std::memcmp(b + at, tag, 4) == 0) return true;
    }
    return false;
}

// Table entries count from byte 8 of the resource, while the table itself begins at byte 10. With
// the resource at 100 and two messages, text begins at 114, so a first entry of 6 gives 100 + 6 +
// 8 = 114.
uint64_t message_start(const uint8_t *b, const ZorvaRlowfixText &t, uint32_t i) {
    return (uint64_t)t.resource_offset + gk_be16(b + t.resource_offset + 10 + 2ull * i) + 8;
}

}  // namespace

int zorva_v1_rlowfix_text_parse(const uint8_t *bytes, size_t size, uint32_t offset,
                                ZorvaRlowfixText *out) {
    if (!out) return 0;
    *out = ZorvaRlowfixText{};
    // Ten header bytes must be present, and the size cap keeps the later casts to 32 bits
    // lossless.
    if (!bytes || offset >= size || size - offset <= 9 || size > UINT32_MAX) return 0;
    const uint8_t *a = bytes + offset;
    if (std::memcmp(a, "TEXT", 4) != 0) return 0;
    ZorvaRlowfixText t{};
    t.header_word = gk_be16(a + 6);
    t.message_count = gk_be16(a + 8);
    t.resource_offset = offset;
    const uint64_t start = (uint64_t)offset + 10 + 2ull * t.message_count;
    // The whole offset table must fit before message_start reads from it.
    if (start > size) return 0;
    uint64_t end = start;
    while (end < size && !tag_at(bytes, size, end)) ++end;
    t.text_start = (uint32_t)start;
    t.text_end = (uint32_t)end;
    uint64_t previous = start;
    for (uint32_t i = 0; i < t.message_count; ++i) {
        const uint64_t s = message_start(bytes, t, i);
        // Equal starts pass and denote an empty message; decreasing ones reject the resource,
        // leaving the output zeroed.
        if (s < start || s > end || s < previous) return 0;
        previous = s;
    }
    t.valid = 1;
    *out = t;
    return 1;
}

int zorva_v1_rlowfix_text_span(const uint8_t *bytes, size_t size, const ZorvaRlowfixText *text,
                               uint32_t message, const uint8_t **out, uint32_t *length) {
    if (out) *out = nullptr;
    if (length) *length = 0;
    if (!bytes || !text || !out || !length || !text->valid || size < text->text_end ||
        message >= text->message_count)
        return 0;
    const uint64_t start = message_start(bytes, *text, message);
    // A message ends where the next begins; the last runs to text_end.
    const uint64_t end = message + 1 < text->message_count
                             ? message_start(bytes, *text, message + 1)
                             : text->text_end;
    if (start < text->text_start || start > end || end > text->text_end) return 0;
    *out = bytes + start;
    *length = (uint32_t)(end - start);
    return 1;
}

int zorva_v1_rlowfix_tabl_parse(const uint8_t *bytes, size_t size, uint32_t offset,
                                ZorvaRlowfixTable *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes || offset > size || size - offset < 8 || std::memcmp(bytes + offset, "TABL", 4) != 0)
        return 0;
    // Set before the length check, so a truncated table returns 0 with this count filled but valid
    // still 0.
    out->value_count = ZORVA_RLOWFIX_TABLE_VALUES;
    if (size - offset < 8 + 2 * ZORVA_RLOWFIX_TABLE_VALUES) return 0;
    out->resource_offset = offset;
    for (uint32_t i = 0; i < ZORVA_RLOWFIX_TABLE_VALUES; ++i)
        out->values[i] = gk_be16(bytes + offset + 8 + 2 * i);
    out->valid = 1;
    return 1;
}
