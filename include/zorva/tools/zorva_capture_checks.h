// What title E's engine needs of its capture tools: the checks of TK.BIN's
// program code against MENU.BPK, the structure-3 capture targets, and the
// readers of key=value trace texts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/tools/zorva_structure3_targets.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

// The value of the first line that begins with key and "=" (lines end at a
// line feed or a carriage return): 1 with the value in out, 0 when the key
// is missing or its value is empty, does not fit or holds a NUL byte.
int zorva_v1_slev_trace_value(const char *text, size_t length, const char *key, char *out,
                              size_t capacity);
// 1 to 16 hexadecimal digits, either case, no prefix: 1 with the value.
int zorva_v1_slev_trace_hex_u64(const char *text, uint64_t *out);
// Any number of hexadecimal digits, either case, no prefix, with a value of
// at most 0xFFFFFFFF (leading zeros do not count): 1 with the value.
int zorva_v1_slev_trace_hex_u32(const char *text, uint32_t *out);
// 1 for exactly 64 characters of 0-9 and a-f.
int zorva_v1_slev_trace_is_sha256(const char *text);
// The first byte-exact occurrence of the text (without its terminator) in
// the data: 1 with its position, 0 with position 0 when it is not there.
int zorva_v1_slev_raw_trace_find(const uint8_t *data, size_t length, const char *text,
                                 size_t *position);

// The largest returned trace or sidecar read: an emulator's raw log of a
// long run may well pass a few hundred megabytes, so the limit is the
// largest size the texts' 32-bit length fields can state.
inline constexpr size_t ZORVA_TRACE_SIDECAR_MAX_BYTES = 0x7FFFFFFF;
// A whole regular file of 1 byte up to that limit in a new buffer (free()
// it) with one terminating zero byte after its length; null when the file
// is missing, empty, larger or unreadable, or the buffer cannot be had.
uint8_t *zorva_v1_read_transform_trace_sidecar(const char *path, size_t *length);
