// Title D's loader trace text: lines, the strict matcher, READ(6) lines, the
// Track 02 byte of a traced CD position and the loading of trace files.
#include "veskar/trace/veskar_v1_trace_grammar.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

constexpr uint64_t kRawSector = 2352;
constexpr uint64_t kUserSector = 2048;
constexpr uint64_t kRawUserFirst = 16;

// Returns -1 for anything that is not a digit of the base, which is how take_number finds the end
// of a number. In base 16, "1A" therefore yields 1 and leaves the "A" unread.
int digit_value(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    // Lower case only: the instrumentation writes nothing else.
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// At least one digit, at most `width` of them when width is given; false
// on none or on a value above `max`.
bool take_number(const char *&s, const char *end, int base, size_t width, uint64_t max,
                 uint64_t *out) {
    uint64_t v = 0;
    size_t n = 0;
    while (s < end && (!width || n < width)) {
        const int d = digit_value(*s, base);
        if (d < 0) break;
        // Tests before multiplying, so v never passes max or wraps. For max 4294967295 in base 10,
        // v = 429496729 accepts a next digit 5 but refuses 6, because (max - 6) / 10 is 429496728.
        if (v > (max - (uint64_t)d) / (uint64_t)base) return false;
        v = v * (uint64_t)base + (uint64_t)d;
        ++s;
        ++n;
    }
    if (!n) return false;
    *out = v;
    return true;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

// A "[...]" set after its "[": members into `in`, the pattern past "]".
// A "]" first (after an optional "^") is a member, as in scanf.
bool take_set(const char *&pat, bool in[256], bool *negated) {
    *negated = false;
    if (*pat == '^') {
        *negated = true;
        ++pat;
    }
    std::memset(in, 0, 256 * sizeof in[0]);
    bool first = true;
    // The first flag lets a leading "]" through as a member; later ones close the set.
    while (*pat && (first || *pat != ']')) {
        const unsigned char lo = (unsigned char)*pat;
        // A "-" makes a range only with a character on both sides; just before the closing "]" it
        // is an ordinary member.
        if (pat[1] == '-' && pat[2] && pat[2] != ']') {
            const unsigned char hi = (unsigned char)pat[2];
            // The counter is wider than a char, so a range ending at 255 still terminates. A range
            // whose end is below its start adds nothing.
            for (unsigned c = lo; c <= hi; ++c) in[c] = true;
            pat += 3;
        } else {
            in[lo] = true;
            ++pat;
        }
        first = false;
    }
    if (*pat != ']') return false;
    ++pat;
    // Inverted only once all members are in, so a negated set also accepts bytes such as NUL
    // unless they are listed.
    if (*negated) {
        for (int c = 0; c < 256; ++c) in[c] = !in[c];
    }
    return true;
}

// Walks pattern and line together without backtracking. Unlike scanf, a blank in the pattern
// matches exactly that one character, and no conversion skips leading blanks or accepts a sign.
// The line is bounded by length and needs no terminator. On false, fields may hold the values read
// so far, so they count only on true.
bool match(const char *line, size_t length, const char *pattern, VkrTraceFields *fields,
           size_t *consumed) {
    if (fields) {
        fields->value_count = 0;
        fields->text_count = 0;
    }
    if (!line || !pattern) return false;
    const char *s = line;
    const char *const end = line + length;
    const char *pat = pattern;
    while (*pat) {
        if (*pat != '%') {
            if (s >= end || *s != *pat) return false;
            ++s;
            ++pat;
            continue;
        }
        ++pat;
        const bool keep = *pat != '*';
        if (!keep) ++pat;
        // A width of 0 means no limit.
        size_t width = 0;
        while (*pat >= '0' && *pat <= '9') width = width * 10 + (size_t)(*pat++ - '0');
        bool wide = false;
        if (pat[0] == 'l' && pat[1] == 'l') {
            wide = true;
            pat += 2;
        }
        // A pattern ending in a bare "%" takes its terminator as the conversion and is refused
        // below, before pat is read again.
        const char conv = *pat++;
        // Nothing is stored for "%n"; the length used is reported through consumed.
        if (conv == 'n') continue;
        if (conv == 'x' || conv == 'u') {
            uint64_t v = 0;
            // Without "ll" a number above 32 bits fails the match, which lets callers cast such
            // values to uint32_t without loss.
            if (!take_number(s, end, conv == 'x' ? 16 : 10, width, wide ? UINT64_MAX : UINT32_MAX,
                             &v))
                return false;
            if (keep && fields) {
                // Too many values fail the match instead of being dropped, since callers pick
                // values by position.
                if (fields->value_count >= (uint32_t)VKR_TRACE_MAX_VALUES) return false;
                fields->value[fields->value_count++] = v;
            }
            continue;
        }
        const char *start = s;
        bool tail = false;
        if (conv == 's') {
            while (s < end && !is_blank(*s) && (!width || (size_t)(s - start) < width)) ++s;
        } else if (conv == '[') {
            bool in[256], negated = false;
            if (!take_set(pat, in, &negated)) return false;
            // The dropped rest of a line: it may be empty.
            tail = !keep && negated && !in[(unsigned char)'\n'];
            while (s < end && in[(unsigned char)*s] && (!width || (size_t)(s - start) < width)) ++s;
        } else {
            return false;  // a conversion the traces do not use
        }
        const size_t n = (size_t)(s - start);
        // Texts need at least one character, so "name=%s" does not match "name=". Only the dropped
        // tail may be empty.
        if (!n && !tail) return false;
        if (keep) {
            if (!fields) continue;
            // A text as long as the capacity is refused too, because one byte is needed for the
            // terminator; nothing is truncated.
            if (fields->text_count >= (uint32_t)VKR_TRACE_MAX_TEXTS ||
                n >= (size_t)VKR_TRACE_TEXT_CAPACITY)
                return false;
            char *t = fields->text[fields->text_count++];
            std::memcpy(t, start, n);
            t[n] = '\0';
        }
    }
    if (consumed) *consumed = (size_t)(s - line);
    return true;
}

}  // namespace

// Hands out the text line by line without copying: out_line points into the text and is not
// terminated, so the length must be used. "a\n\nb" gives "a", an empty line and "b", while "a\n"
// gives only "a". A carriage return stays in the line. The text must end in NUL, and an earlier
// NUL ends the walk.
int vkr_trace_next_line(const char **cursor, const char **out_line, size_t *out_length) {
    if (!cursor || !*cursor || !out_line || !out_length || !**cursor) return 0;
    const char *start = *cursor;
    const char *p = start;
    while (*p && *p != '\n') ++p;
    *out_line = start;
    *out_length = (size_t)(p - start);
    *cursor = *p ? p + 1 : p;
    return 1;
}

int vkr_trace_match_line(const char *line, size_t length, const char *pattern,
                         VkrTraceFields *fields) {
    size_t consumed = 0;
    // The whole line must be used up: "x=5 " against "x=%u" consumes 3 of 4 characters and fails.
    return match(line, length, pattern, fields, &consumed) && consumed == length ? 1 : 0;
}

// Like vkr_trace_match_line, but text may follow the match; consumed tells where it starts and is
// left untouched on failure.
int vkr_trace_match_prefix(const char *line, size_t length, const char *pattern,
                           VkrTraceFields *fields, size_t *consumed) {
    size_t n = 0;
    if (!match(line, length, pattern, fields, &n)) return 0;
    if (consumed) *consumed = n;
    return 1;
}

int vkr_trace_line_starts(const char *line, size_t length, const char *prefix) {
    if (!line || !prefix) return 0;
    const size_t n = std::strlen(prefix);
    // The length test comes first so that memcmp does not read past a line shorter than the
    // prefix.
    return n <= length && std::memcmp(line, prefix, n) == 0 ? 1 : 0;
}

int vkr_trace_line_is(const char *line, size_t length, const char *text) {
    if (!line || !text) return 0;
    return std::strlen(text) == length && std::memcmp(line, text, length) == 0 ? 1 : 0;
}

int vkr_trace_line_contains(const char *line, size_t length, const char *needle) {
    if (!line || !needle) return 0;
    const size_t n = std::strlen(needle);
    // An empty needle is found in every line, and returning here keeps needle[0] meaningful below.
    if (!n) return 1;
    // Written as a sum because length - n would wrap for a needle longer than the line; here the
    // loop simply does not run.
    for (size_t i = 0; i + n <= length; ++i) {
        if (line[i] == needle[0] && std::memcmp(line + i, needle, n) == 0) return 1;
    }
    return 0;
}

// Accepts a line only when its printed address and count agree with those decoded from its command
// bytes. The address, count and bytes are written after all checks; the generation is stored as
// soon as the text matches.
int vkr_trace_parse_scsi_read6(const char *line, size_t length, uint32_t *out_generation,
                               uint32_t *out_lba, uint32_t *out_sector_count, uint8_t out_cdb[6]) {
    if (!line || !out_generation || !out_lba || !out_sector_count || !out_cdb) return 0;
    VkrTraceFields f;
    if (!vkr_trace_match_line(
            line, length,
            "scsi_read_command generation=%u opcode=%x cdb=%12[0-9a-f] start_lba=%u "
            "sector_count=%u%n",
            &f))
        return 0;
    *out_generation = (uint32_t)f.value[0];
    const uint64_t opcode = f.value[1], lba = f.value[2], count = f.value[3];
    // The width in the pattern is only an upper limit, so a shorter run of digits could match;
    // exactly 12 are needed for six bytes. The set admits only lower-case hex digits, so
    // digit_value cannot return -1 in the loop.
    if (opcode != 8 || count == 0 || std::strlen(f.text[0]) != 12) return 0;
    uint8_t cdb[6];
    for (int i = 0; i < 6; ++i)
        cdb[i] = (uint8_t)(digit_value(f.text[0][2 * i], 16) * 16 +
                           digit_value(f.text[0][2 * i + 1], 16));
    if (cdb[0] != 8 || cdb[5] != 0) return 0;
    // READ(6) holds a 21-bit address, its top five bits in byte 1. Bytes 08 01 02 03 04 00 give
    // 65536 + 512 + 3 = 66051 and a count of 4.
    const uint32_t cdb_lba = (uint32_t)(cdb[1] & 0x1F) * 65536u + (uint32_t)cdb[2] * 256u + cdb[3];
    // In READ(6) a length byte of 0 stands for 256 sectors.
    const uint32_t cdb_count = cdb[4] ? cdb[4] : 256u;
    if (cdb_lba != lba || cdb_count != count) return 0;
    std::memcpy(out_cdb, cdb, 6);
    *out_lba = cdb_lba;
    *out_sector_count = cdb_count;
    return 1;
}

int vkr_trace_parse_later_e009_dispatch(const char *line, size_t length, VkrLaterE009Dispatch *out) {
    if (!line || !out) return 0;
    VkrTraceFields f;
    if (!vkr_trace_match_line(line, length,
                              "later_system_card_e009_dispatch caller_pc=%x return_pc=%x caller_opcode=%x "
                              "caller_target=%x sector_count=%x record_cl=%x record_dl=%x record_ch=%x record=%x%n",
                              &f))
        return 0;
    const uint64_t *v = f.value;
    // The pattern lets each number run to 32 bits, so the ranges are checked before the narrowing
    // casts, which would otherwise drop high bits silently. The indexes follow the order of the
    // pattern. A sector count of 0 is refused.
    if (v[0] > 0xFFFF || v[1] > 0xFFFF || v[2] > 0xFF || v[3] > 0xFFFF || v[4] < 1 || v[4] > 0xFF || v[5] > 0xFF ||
        v[6] > 0xFF || v[7] > 0xFF || v[8] >= (1u << 24))
        return 0;
    *out = {(uint16_t)v[0], (uint16_t)v[1], (uint8_t)v[2], (uint16_t)v[3], (uint8_t)v[4],
            (uint8_t)v[5],  (uint8_t)v[6],  (uint8_t)v[7], (uint32_t)v[8]};
    return 1;
}

int vkr_trace_parse_later_e009_return(const char *line, size_t length, VkrLaterE009Return *out) {
    if (!line || !out) return 0;
    VkrTraceFields f;
    if (!vkr_trace_match_line(line, length, "later_system_card_e009_return caller_pc=%x return_pc=%x record=%x%n", &f))
        return 0;
    // Same limits as in the dispatch line: 16 bits for both addresses and 24 for the record.
    if (f.value[0] > 0xFFFF || f.value[1] > 0xFFFF || f.value[2] >= (1u << 24)) return 0;
    *out = {(uint16_t)f.value[0], (uint16_t)f.value[1], (uint32_t)f.value[2]};
    return 1;
}

int vkr_trace_parse_raw_sector_span(const char *line, size_t length, VkrRawSectorSpan *out) {
    if (!line || !out) return 0;
    VkrTraceFields f;
    if (!vkr_trace_match_line(line, length,
                              "cd_interface_raw_sector_read lba=%u bytes=%u sector_fnv1a=%x span_offset=%u "
                              "span_bytes=%u span_fnv1a=%x%n",
                              &f))
        return 0;
    const uint64_t *v = f.value;
    // Only a full 2352-byte sector with a 32-byte span at its start is accepted. A hash of 0 is
    // refused; the address is free.
    if (v[1] != 2352 || !v[2] || v[3] != 0 || v[4] != 32 || !v[5]) return 0;
    *out = {(uint32_t)v[0], (uint32_t)v[1], (uint32_t)v[2], (uint32_t)v[3], (uint32_t)v[4], (uint32_t)v[5]};
    return 1;
}

int veskar_v1_raw_loader_trace_track02_byte_for_scsi_source(const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5, uint32_t lba,
                                                            uint32_t offset, uint32_t *out_sector,
                                                            uint8_t *out_byte) {
    if (out_sector) *out_sector = 0;
    if (out_byte) *out_byte = 0;
    // Addresses before the track's first are refused here, so the unsigned subtraction below
    // cannot wrap.
    if (!track02 || !track02_md5 || !out_sector || !out_byte || lba < VKR_TRACK02_FIRST_LBA)
        return 0;
    const uint64_t s = lba - VKR_TRACK02_FIRST_LBA;
    const int variant = veskar_v1_track02_variant_for_md5(track02_md5);
    uint64_t sector_size = 0;
    // The variant decides how the image is laid out and what offset means. Variants 1 and 2 hold
    // raw sectors, where user data is at offsets 16 to 2063; variants 4 and 5 hold user data
    // alone, at 0 to 2047. Raw offset 16 thus matches offset 0 in the other layout.
    if (variant == 1 || variant == 2) {
        if (offset < kRawUserFirst || offset >= kRawUserFirst + kUserSector) return 0;
        sector_size = kRawSector;
    } else if (variant == 4 || variant == 5) {
        if (offset >= kUserSector) return 0;
        sector_size = kUserSector;
    } else {
        return 0;
    }
    // An image with a partial sector is refused. Dividing is possible because each branch that
    // gets here has set a nonzero size.
    if (length % sector_size || s >= length / sector_size) return 0;
    // For s = 2 and offset 20 this is 4724 in a raw image and 4116 in one of user data.
    const uint64_t at = s * sector_size + offset;
    if (at >= length) return 0;
    *out_sector = (uint32_t)s;
    *out_byte = track02[at];
    return 1;
}

// Returns the file's text with a NUL added, as vkr_trace_next_line needs, or null on failure with
// the length at 0. The caller owns the buffer and releases it with std::free.
char *vkr_trace_read_file(const char *path, size_t *out_length) {
    if (out_length) *out_length = 0;
    if (!path || !path[0]) return nullptr;
    uint8_t *bytes = nullptr;
    size_t n = 0;
    if (!asset_read_regular_file(path, 1, VKR_TRACE_FILE_LIMIT, &bytes, &n)) return nullptr;
    char *text = static_cast<char *>(std::realloc(bytes, n + 1));
    // A failed realloc leaves the old block allocated, so it has to be freed here.
    if (!text) {
        std::free(bytes);
        return nullptr;
    }
    text[n] = '\0';
    // The reported length leaves out the added NUL.
    if (out_length) *out_length = n;
    return text;
}
