// Title D's loader traces as an emulator's instrumentation writes them: one
// event per line, "key=value" fields in a fixed order. Every trace reader of
// title D shares what is here: the line reader, one strict matcher for the
// line kinds, the READ(6) line check, the mapping from a traced CD position
// to a byte of the player's Track 02 image, and the loading of a trace file.
//
// A trace is one zero-ended text. Lines end at a line feed only (a carriage
// return stays part of its line, so a CR LF trace matches no kind) and are
// handed out as (start, length) without their line feed; a line is not
// zero-ended, so nothing here reads past its length.
//
// Nothing is printed and no trace is changed; failure is the result alone.
#pragma once
#include <cstddef>
#include <cstdint>

// The next line at *cursor: 1 with its start and length (a lone line feed
// gives length 0) and the cursor past its line feed, or at the ending zero
// when the line had none; 0, changing nothing, for a null argument or a
// cursor at the ending zero.
int vkr_trace_next_line(const char **cursor, const char **out_line, size_t *out_length);

enum : int32_t {
    VKR_TRACE_MAX_VALUES = 24,
    VKR_TRACE_MAX_TEXTS = 2,
    VKR_TRACE_TEXT_CAPACITY = 16,  // the widest text field (15) and its zero
};

// What a pattern took from a line: its numbers and its text fields, each in
// the pattern's order (ignored conversions take no place).
struct VkrTraceFields {
    uint32_t value_count;
    uint64_t value[VKR_TRACE_MAX_VALUES];
    uint32_t text_count;
    char text[VKR_TRACE_MAX_TEXTS][VKR_TRACE_TEXT_CAPACITY];
};

// Matches a line against a pattern in the traces' scanf notation, taking
// only the plain form the instrumentation writes:
//   literal characters, one blank for one blank;
//   "%x" lower-case hex digits, "%u" decimal digits, each at most 32 bits;
//   "%llu" decimal digits of at most 64 bits;
//   "%*x" hex digits read and dropped;
//   "%N[set]" 1 to N characters of a set of characters and ranges ("^"
//   negates it), kept as text; "%*[set]" the same dropped, where a set
//   "^\n" takes the rest of the line, even none of it;
//   "%*Ns" 1 to N characters other than a blank, dropped;
//   "%n" stands where the pattern ends and adds nothing.
// No "0x", sign or leading blank is taken, and a value above its width
// fails rather than wrapping. Fields may be null.
//
// The whole-line rule: 1 when the pattern matches from the line's first
// character and consumes the line exactly; 0 otherwise.
int vkr_trace_match_line(const char *line, size_t length, const char *pattern,
                         VkrTraceFields *fields);
// The same from the line's first character, text after the pattern allowed:
// 1 with the count of characters the pattern consumed (never past the line).
int vkr_trace_match_prefix(const char *line, size_t length, const char *pattern,
                           VkrTraceFields *fields, size_t *consumed);
// 1 when the line begins with the zero-ended prefix.
int vkr_trace_line_starts(const char *line, size_t length, const char *prefix);
// 1 when the line is exactly the zero-ended text (a header comparison).
int vkr_trace_line_is(const char *line, size_t length, const char *text);
// 1 when the zero-ended needle occurs inside the line.
int vkr_trace_line_contains(const char *line, size_t length, const char *needle);

// A "scsi_read_command" line that is a valid READ(6): 1 with the generation,
// start LBA, sector count (256 for a count byte of 0) and the six command
// bytes; 0 otherwise (the generation may then be written already).
int vkr_trace_parse_scsi_read6(const char *line, size_t length, uint32_t *out_generation,
                               uint32_t *out_lba, uint32_t *out_sector_count, uint8_t out_cdb[6]);

// The loader's later call of the system card's CD read ($E009), and one raw
// sector the CD interface delivered. Each parser gives 1 when the line has
// its kind's form over the whole line and its values are in range, with the
// values in its record; 0 otherwise (the record may then be written
// already).
struct VkrLaterE009Dispatch {
    uint16_t caller_pc, return_pc;
    uint8_t caller_opcode;
    uint16_t caller_target;
    uint8_t sector_count;  // 1 to 255
    uint8_t record_cl, record_dl, record_ch;
    uint32_t record;  // below 2^24
};
struct VkrLaterE009Return {
    uint16_t caller_pc, return_pc;
    uint32_t record;  // below 2^24
};
struct VkrRawSectorSpan {
    uint32_t lba;
    uint32_t bytes;  // 2,352
    uint32_t sector_fnv1a;  // non-zero
    uint32_t span_offset;  // 0
    uint32_t span_bytes;   // 32
    uint32_t span_fnv1a;   // non-zero
};
int vkr_trace_parse_later_e009_dispatch(const char *line, size_t length, VkrLaterE009Dispatch *out);
int vkr_trace_parse_later_e009_return(const char *line, size_t length, VkrLaterE009Return *out);
int vkr_trace_parse_raw_sector_span(const char *line, size_t length, VkrRawSectorSpan *out);

// Disc LBAs of Track 02 begin here.
inline constexpr uint32_t VKR_TRACK02_FIRST_LBA = 3009;

// The byte of the Track 02 image at a traced disc LBA and sector offset,
// the image's form chosen by its digest: a raw image (variants 1 and 2)
// takes raw-sector offsets 16 to 2,063, a user-data image (variants 4 and
// 5) user-data offsets 0 to 2,047. 1 with the Track 02 sector index and the
// byte; 0 otherwise, with both outputs 0.
int veskar_v1_raw_loader_trace_track02_byte_for_scsi_source(const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5, uint32_t lba,
                                                            uint32_t offset, uint32_t *out_sector,
                                                            uint8_t *out_byte);

// Largest trace file taken.
inline constexpr size_t VKR_TRACE_FILE_LIMIT = 1u << 20;
// A trace file of 1 to VKR_TRACE_FILE_LIMIT bytes, read whole into a new
// zero-ended buffer (free with free()) through the regular-file reader, so a
// FIFO, device or folder is refused; null otherwise. The file is closed on
// every path.
char *vkr_trace_read_file(const char *path, size_t *out_length);
