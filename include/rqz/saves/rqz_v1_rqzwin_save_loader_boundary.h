// Classification of title B's saved-game files for the launcher's save
// browser and the boot profile: the save name a file carries, which of the
// known byte shapes it has with the loader contract of that shape, whether
// its rqzwin first block and body verify, and a decision text; and, for
// rqzwin saves with dungeon scripts, a receipt that says whether the
// extended prefix, DSA section and game blocks are all in place. Nothing
// here loads or writes anything.
//
// The records hold whole rqzwin body records (about 90 KiB): allocate them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/saves/rqz_v1_rqzwin_save.h"

enum : int {
    RQZ_SAVE_KIND_NONE = 0,
    RQZ_SAVE_KIND_RQZGAME = 1,
    RQZ_SAVE_KIND_RQZGAME2 = 2,
    RQZ_SAVE_KIND_RQZGAME3 = 3,
    RQZ_SAVE_KIND_RQZGAME4 = 4,
    RQZ_SAVE_KIND_RQZGAME_BAK = 5,
    RQZ_SAVE_KIND_TKSAVE = 6,
    RQZ_SAVE_KIND_TKSAVE_BAK = 7,
};

enum : int {
    RQZ_SHAPE_RQZGAME_V20 = 0,
    RQZ_SHAPE_RQZGAME_V21 = 1,
    RQZ_SHAPE_TK1_RAW = 2,
    RQZ_SHAPE_RQZGAME_CDSA = 3,
    RQZ_SHAPE_RQZWIN_RQZ1 = 4,
    RQZ_SHAPE_RQZWIN_TK01 = 5,
    RQZ_SHAPE_RQZWIN_CEDT = 6,
    RQZ_SHAPE_TOO_SMALL = 7,
    RQZ_SHAPE_NO_MAGIC = 8,
    RQZ_SHAPE_CHAMP_COUNT_0 = 9,
    RQZ_SHAPE_CHAMP_COUNT_5 = 10,
    RQZ_SHAPE_TRUNCATED = 11,
    RQZ_SHAPE_BAD_VERSION = 12,
    RQZ_SHAPE_BAK_PAYLOAD = 13,
    RQZ_SHAPE_COUNT = 14,
};

// What a loader should do with a shape.
struct RqzV1SaveContract {
    int32_t shape;
    const char *name;
    int32_t accept;
    int32_t code;
};

struct RqzV1SaveContractCheck {
    int32_t shape;
    int32_t observed;
    int32_t zero;
    int32_t match;
    int32_t expected;
    const char *name;
};

struct RqzV1SaveClassification {
    int32_t file_kind;
    int32_t named;
    int32_t shape;
    int32_t loader_ready;
    RqzV1SaveContractCheck contract;
    int32_t rqzwin_header_valid;
    RqzV1RqzwinFirstBlock first_block;
    int32_t rqzwin_body_verified;
    RqzV1RqzwinBody body;
    const char *file_kind_name;
    const char *decision;
};

struct RqzV1DsaCorpusReceipt {
    int32_t valid;
    int32_t ready;
    int32_t ready_again;
    int32_t file_kind;
    int32_t named;
    int32_t extended_tail_valid;
    int32_t dsa_section_present;
    int32_t runtime_actions_present;
    int32_t gameblock1_valid;
    int32_t gameblock_body_verified;
    uint32_t tail_length;  // where the rqzwin block starts
    uint32_t file_hash;
    uint32_t body_hash;
    int32_t tail_status;
    int32_t first_block_status;
    int32_t body_status;
    RqzV1RqzwinDsaSection dsa;
    RqzV1RqzwinExtendedFeatures features;
    RqzV1RqzwinExtendedTail tail;
    RqzV1RqzwinFirstBlock first_block;
    RqzV1RqzwinBody body;
    const char *file_kind_name;
    const char *decision;
};

// Reads the file whole (a limit of 0 means 4 MiB) and classifies it: 0 once
// the bytes were read and classified (the contract check keeps the code a
// loader would observe); -1 for a null or empty path or record or a file
// that cannot be opened, measured or held; -6 for a file above the limit
// (not read) or a short read.
int rqz_v1_rqzwin_save_loader_boundary_classify_file(const char *path, size_t limit,
                                                     RqzV1SaveClassification *out);
// Bytes already in memory: 0, or -1 for a null record or no bytes at all.
int rqz_v1_rqzwin_save_loader_boundary_classify(const char *path, const uint8_t *bytes, size_t size,
                                                RqzV1SaveClassification *out);
const char *rqz_v1_rqzwin_save_loader_boundary_decision_name(const RqzV1SaveClassification *c);

// 1 when the save is ready, 0 when not, -1 and -6 as for the classification.
int rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt_file(const char *path, size_t limit,
                                                               RqzV1DsaCorpusReceipt *out);
int rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt(const char *path, const uint8_t *bytes, size_t size,
                                                          RqzV1DsaCorpusReceipt *out);
const char *rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_decision_name(const RqzV1DsaCorpusReceipt *r);

int rqz_v1_rqzwin_save_loader_boundary_file_kind(const char *path);
const char *rqz_v1_rqzwin_save_loader_boundary_file_kind_name(int kind);
const char *rqz_v1_rqzwin_save_loader_boundary_shape_name(int shape);
const RqzV1SaveContract *rqz_v1_rqzwin_save_loader_boundary_contract(int *count);
int rqz_v1_rqzwin_save_loader_boundary_accept_count();
int rqz_v1_rqzwin_save_loader_boundary_reject_count();
// 0 for a shape-0 file, 1 for shape 1, else 14.
int rqz_v1_rqzwin_save_loader_boundary_match(const uint8_t *bytes, size_t size);
// The shape of some bytes (14 for none).
int rqz_v1_rqzwin_save_loader_boundary_shape(const uint8_t *bytes, size_t size);
// Fills the contract check of a shape; the observed code (-1 for shape 14
// and above).
int rqz_v1_rqzwin_save_loader_boundary_check(const uint8_t *bytes, size_t size, int shape,
                                             RqzV1SaveContractCheck *out);
const char *rqz_v1_rqzwin_save_loader_boundary_source_evidence();
