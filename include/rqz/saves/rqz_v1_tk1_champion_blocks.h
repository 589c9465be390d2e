// Champions of a title A party file brought into a title B party through
// 256-byte champion blocks: each 116-byte record converted (the name padded
// with spaces, the statistics given a floor of 30, default state words and
// an empty inventory), the block checked, then placed in a fresh party. A
// small receipt tells how far the import got and the first problem.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1PartyState;

enum : int {
    RQZ_CHAMPION_BLOCK_SIZE = 256,
    RQZ_TK1_IMPORT_MIN_SIZE = 140,
    RQZ_TK1_IMPORT_READ_LIMIT = 4096,
};

// Stages and errors of the receipt.
enum : uint32_t {
    RQZ_TK1_IMPORT_STAGE_HEADER = 2,
    RQZ_TK1_IMPORT_STAGE_PARTY = 3,
    RQZ_TK1_IMPORT_STAGE_CONVERT = 4,
    RQZ_TK1_IMPORT_STAGE_PLACE = 6,
    RQZ_TK1_IMPORT_STAGE_DONE = 7,
    RQZ_TK1_IMPORT_STAGE_FAILED = 8,
};
enum : int {
    RQZ_TK1_IMPORT_ERR_ARGUMENT = -1,
    RQZ_TK1_IMPORT_ERR_SHORT = -2,
    RQZ_TK1_IMPORT_ERR_NO_CHAMPIONS = -4,
    RQZ_TK1_IMPORT_ERR_RECORD_PAST_END = -5,
    RQZ_TK1_IMPORT_ERR_CONVERT = -6,
    RQZ_TK1_IMPORT_ERR_BLOCK = -7,
    RQZ_TK1_IMPORT_ERR_OPEN = -8,
    RQZ_TK1_IMPORT_ERR_INVENTORY = -10,
};

struct RqzV1Tk1ImportReceipt {
    uint32_t stage;
    uint32_t champions_imported;
    int32_t error;
    uint32_t error_offset;  // the record's, or the inventory word's for -10
    uint32_t reserved0;
    uint32_t header_word;   // the file's 32-bit word at 10, not interpreted
    uint32_t reserved1;
};

int rqz_v1_champion_block_size();
// 0 with the block written, -1 for a null argument.
int rqz_v1_tk1_record_to_rqz_block(const uint8_t *record, uint8_t *block);
// 0 valid; -1 null; -2 a name of spaces and zeros only; -3 maximum health
// 0; -4 every statistic's maximum 0.
int rqz_v1_champion_block_verify(const uint8_t *block);
// 0, or -1 for a null argument or a slot above 3.
int rqz_v1_champion_block_to_party(RqzV1PartyState *party, int slot, const uint8_t *block);
// The champions imported (1-4) with `party` replaced, or -1 with it
// untouched and the receipt (optional) telling why.
int rqz_v1_import_from_tk1_save_buffer(RqzV1PartyState *party, const uint8_t *bytes, size_t length,
                                       RqzV1Tk1ImportReceipt *receipt);
int rqz_v1_import_from_tk1_save_file(RqzV1PartyState *party, const char *path, RqzV1Tk1ImportReceipt *receipt);
