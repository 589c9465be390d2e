// What title E's engine needs of its capture tools: the checks of TK.BIN's
// program code against MENU.BPK, and the readers of key=value trace texts.
// The program-code checks are not built: they answer "not verified" with a
// cleared receipt, and the engine goes on with its verified flags clear.
#pragma once
#include <cstddef>
#include <cstdint>

struct ZorvaV1Prs3CrossAssetFrameReceipt {
    uint32_t verified, frames_checked, tk_bin_size, menu_bpk_size;
    uint64_t digest;
    uint32_t reserved[4];
};

struct ZorvaV1Prs3ExecutionReceipt {
    uint32_t verified, entry_offset, exit_offset, instruction_words[8];
    uint64_t digest;
    uint32_t entries, reserved[3];
};

// 0 (not verified) with the receipt cleared: the check is not available.
int zorva_v1_prs3_cross_asset_frame_receipt_verified(const uint8_t *tk_bin, size_t tk_bin_size,
                                                     int tk_flag, const uint8_t *menu_bpk,
                                                     size_t menu_bpk_size, int menu_flag,
                                                     ZorvaV1Prs3CrossAssetFrameReceipt *receipt);
int zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(const uint8_t *tk_bin,
                                                           size_t tk_bin_size, int flag,
                                                           ZorvaV1Prs3ExecutionReceipt *receipt);

// The value of the first line that begins with key and "=" (lines end at a
// line feed or a carriage return): 1 with the value in out, 0 when the key
// is missing or its value is empty, does not fit or holds a NUL byte.
int zorva_v1_slev_trace_value(const char *text, size_t length, const char *key, char *out,
                              size_t capacity);
// 1 to 16 hexadecimal digits, either case, no prefix: 1 with the value.
int zorva_v1_slev_trace_hex_u64(const char *text, uint64_t *out);
// 1 for exactly 64 characters of 0-9 and a-f.
int zorva_v1_slev_trace_is_sha256(const char *text);

struct ZorvaLevel;

// One structure-3 face as a capture of it must show it.
struct ZorvaV1Structure3CaptureTarget {
    uint32_t ready;
    int32_t level, entry, face;
    uint16_t material_word;
    uint32_t vertex_table, face_table, extra_table;
    uint32_t face_row_fnv1a32, vertex_rows_fnv1a32, extra_row_fnv1a32;
};

// The capture tools' target builders are not built: they answer 0 with the
// target cleared, and nothing is bound to a capture.
int zorva_v1_dgn_structure3_capture_target_build(const ZorvaLevel *level, const uint8_t *bytes,
                                                 size_t size, int level_index, int flag, int entry,
                                                 int face, ZorvaV1Structure3CaptureTarget *out);
