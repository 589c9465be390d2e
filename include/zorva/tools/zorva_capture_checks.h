// What title E's engine needs of its capture tools: the checks of TK.BIN's
// program code against MENU.BPK, the structure-3 capture targets, and the
// readers of key=value trace texts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva_structure3_targets.h"
#include "zorva_tk_bin_checks.h"

// The value of the first line that begins with key and "=" (lines end at a
// line feed or a carriage return): 1 with the value in out, 0 when the key
// is missing or its value is empty, does not fit or holds a NUL byte.
int zorva_v1_slev_trace_value(const char *text, size_t length, const char *key, char *out,
                              size_t capacity);
// 1 to 16 hexadecimal digits, either case, no prefix: 1 with the value.
int zorva_v1_slev_trace_hex_u64(const char *text, uint64_t *out);
// 1 for exactly 64 characters of 0-9 and a-f.
int zorva_v1_slev_trace_is_sha256(const char *text);
