// Title E's checks of the program file TK.BIN, run once at engine start:
// the catalogue of "PRS3" stream headers inside it, whether MENU.BPK's
// PRS3 streams form a clean set against that catalogue, and whether the
// SH-2 expansion routine in it is, word by word, the one our decoder
// follows. No result decides anything at start: the receipts are evidence
// kept in the engine record. TK.BIN is Saturn data: every number is
// big-endian, an instruction a big-endian word at an even offset.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ZORVA_PRS3_CATALOG_ENTRIES = 16,
    // The file must reach the end of the program's last PRS3 trailer.
    ZORVA_TK_BIN_ROUTINE_MIN_SIZE = 0x38904,
};

// The digest of the capture tools: FNV-1a 64 from a start value of their
// own (not the engine's), bytes fed in order, wider values low byte first.
inline constexpr uint64_t ZORVA_TOOLS_FNV64_START = 0x14650FB0739D0383ull;
uint64_t zorva_v1_tools_fnv1a64(const uint8_t *bytes, size_t size);

struct ZorvaV1Prs3CatalogEntry {
    uint32_t tag_offset;
    uint32_t kind;  // 0 truncated, 1 plain, 2 sized
    uint32_t format_word, declared_size, third_word;
    uint32_t filled;  // a whole 16-byte header was read
};

struct ZorvaV1Prs3Catalog {
    uint32_t evaluated, header_count, plain_count, sized_count, truncated_count, ok, reserved;
    ZorvaV1Prs3CatalogEntry entries[ZORVA_PRS3_CATALOG_ENTRIES];
};

struct ZorvaV1Prs3CrossAssetReceipt {
    uint32_t computed[2];
    uint32_t header_count, sized_count;
    uint32_t archive_prs3_count, planned, failed, matched;
    uint32_t verdict;
    uint32_t reserved[4];
};

// The routine check. Constant offsets are kept as the receipt records
// them; an observed value is 0 when its condition did not hold.
struct ZorvaV1Prs3ExecutionReceipt {
    uint32_t computed[2];
    uint32_t entry_offset;
    uint32_t word_offsets[5];  // control test, input fetch, output store, loop word, loop head
    uint32_t digest_run_length;
    uint32_t loop_branch_target;  // 0 when the loop word is no BRA
    uint64_t digest_run_fnv1a64;
    uint16_t words[4];  // at the first four word offsets
    uint32_t control_test, input_fetch, output_store;
    uint32_t output_index_offset;
    uint32_t literal, loop_word, digest_run_nonzero;
    uint32_t loop_target;  // the loop head when the loop word is no BRA
    uint32_t head_offsets[7];
    uint32_t exit_targets[3];
    uint32_t return_value_offset;
    uint16_t return_value_word, zero_word;
    uint32_t return_offset, control_test_offset, control_branch_offset, control_branch_target;
    uint32_t sentinel_offset;
    uint16_t sentinel, sentinel_one;
    uint32_t flag_bit, exit, literal_first, literal_second;
    uint32_t literal_loop_constants[6];
    uint32_t literal_loop_target, literal_loop;
    int32_t counter_constants[4];
    uint32_t counter;
    uint32_t match_constants[4];
    uint32_t ring_start_offset;
    uint16_t ring_start, zero_word2;
    uint32_t decode_constants[12];
    uint32_t back_branch_offset, back_branch_target;
    uint32_t ring_mask_offset, ring_mask;
    uint32_t source_constants[4];
    uint32_t store_constants[6];
    uint32_t match_source, match_decode_reached, match_decode, match_back_branch;
    uint32_t copy_offsets[3];
    uint16_t copy_words[2];
    uint32_t copy_loop_head;
    uint32_t copy_tail_offsets[2];
    uint32_t copy_back_target;
    uint32_t copy_loop[2];
    uint32_t copy_words_flag;
    uint32_t tail_start, tail_end, tail_length, zero_before_tail_digest;
    uint64_t tail_fnv1a64;
    uint32_t tail, tail_0d24_words, clean_tail;
    uint32_t reserved[5];
};

// 0 when the scan finished (at most 16 tags; ok may still be 0), -1 on the
// seventeenth tag (16 entries kept) or on bad input (missing bytes, 3 bytes
// or fewer, enable 0: the catalogue is cleared). A missing catalogue: -1.
int zorva_v1_prs3_tk_bin_catalog_verified(const uint8_t *bytes, size_t size, int enable,
                                          ZorvaV1Prs3Catalog *catalog);
// The verdict, 1 or 0; the receipt is cleared when the check cannot run.
int zorva_v1_prs3_cross_asset_frame_receipt_verified(const uint8_t *tk_bin, size_t tk_size,
                                                     int tk_enable, const uint8_t *menu_bpk,
                                                     size_t bpk_size, int bpk_enable,
                                                     ZorvaV1Prs3CrossAssetReceipt *receipt);
// 1 when every word, branch and digest of the routine holds, else 0. A
// file too short or without the trailer leaves the receipt cleared.
int zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(const uint8_t *tk_bin, size_t tk_size,
                                                           int enable,
                                                           ZorvaV1Prs3ExecutionReceipt *receipt);
