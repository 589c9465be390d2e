// Title D's stage-two loader code, proved byte for byte against the
// reference discs' stage-two programs before any trace of it is trusted: the
// verifiers of its entry path, call graph, command dispatcher and the
// routines it calls tier by tier, the dispatcher's command semantics, and the
// code catalogues that scan a whole data track for HuC6280 instruction
// patterns.
//
// The reference programs (0x8800 bytes each, US and Japanese) come from the
// catalogue (`veskar_stage2_reference` in asset_catalogue_m12.h). The program
// holds none of its own, so on the built-in catalogue every verifier answers
// 0 on every disc.
//
// Every operation takes the raw Track 02 image, its length and its MD5 text
// and returns a signed status: -1 a missing receipt, image or MD5 text;
// otherwise the IPL loader lookup's own status when it is not 1 (-1 bad
// image, -2 an edition without an IPL loader rule, 0 no loader); 0 when the
// variant is not accepted, stage two was not found, a prerequisite failed or
// a byte differs (a failing prerequisite passes its own non-1 status on); 1
// when every check held. A receipt is cleared first and stays all zero on
// any failure.
#pragma once
#include <cstdint>

// ------------------------------------------------------------ verifier receipt
enum : int32_t {
    VESKAR_STAGE2_MAX_VALUES = 28,
    VESKAR_STAGE2_MAX_ADDRESSES = 24,
    VESKAR_STAGE2_MAX_PROOFS = 54,
};

// One receipt shape for every verifier; each fills its own slots, in the
// order its line in veskar_v1_stage2_code.cpp's table gives:
//   values     the run lengths, then the verifier's other counts and its total
//              (dispatch machine: 2, 28, 20, 10 entries, 9, 8, total 67,
//              table end 289);
//   addresses  the HuC6280 addresses of the routines proved;
//   proofs     the proof words, 1 on success (the enclosing-45xx callees
//              leave their 15th, 19th and 25th at 0; the 45xx tier-2 callees
//              lead with a word that stays 0).
struct VeskarV1Stage2CodeReceipt {
    uint32_t verified;
    uint32_t variant;
    uint32_t record;          // the stage-two record number (999)
    uint64_t stage2_sector;   // raw index of stage two's first sector in the image
    uint32_t value_count;
    uint64_t values[VESKAR_STAGE2_MAX_VALUES];
    uint32_t address_count;
    uint16_t addresses[VESKAR_STAGE2_MAX_ADDRESSES];
    uint32_t proof_count;
    uint32_t proofs[VESKAR_STAGE2_MAX_PROOFS];
};

int veskar_v1_track02_verify_stage2_entry_path(const uint8_t *image, uint64_t length, const char *md5,
                                               VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_call_graph(const uint8_t *image, uint64_t length, const char *md5,
                                               VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_dispatch_machine(const uint8_t *image, uint64_t length, const char *md5,
                                                     VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_l8000_pair(const uint8_t *image, uint64_t length, const char *md5,
                                               VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_jump_table_handlers(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_l4696(const uint8_t *image, uint64_t length, const char *md5,
                                          VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_l4696_l3114(const uint8_t *image, uint64_t length, const char *md5,
                                                VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_jp_l3114_flow(const uint8_t *image, uint64_t length, const char *md5,
                                                  VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_l3114_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                  VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_l3114_tier2_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_l3114_tier3_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_l3114_tier4_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_l3114_tier5_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_enclosing_45xx(const uint8_t *image, uint64_t length, const char *md5,
                                                   VeskarV1Stage2CodeReceipt *out);
// The system card chain's trace binders rely on status 1 and on proof words
// 5, 8, 31, 32, 33 and 35 (1-based) being 1.
int veskar_v1_track02_verify_stage2_enclosing_45xx_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                           VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_45xx_tier2_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                       VeskarV1Stage2CodeReceipt *out);
int veskar_v1_track02_verify_stage2_45xx_tier3_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                       VeskarV1Stage2CodeReceipt *out);

// ------------------------------------------------------------ command semantics
struct VeskarV1Track02CmdEntry {
    uint32_t command;  // 1 to 10
    uint16_t handler;
    uint8_t bytes[2];
    uint32_t conditional;
    uint32_t action;
    uint32_t render;
};

struct VeskarV1Track02CmdSemantics {
    uint32_t found;
    uint32_t variant;  // the jump-table verifier's
    uint64_t command_count;  // 10
    VeskarV1Track02CmdEntry entries[10];
    uint64_t tail_count;  // 33
    uint32_t tail_flags[2];
    uint16_t tail_word;  // 0x2780
    uint32_t tail_end_flags[2];
};

// Filled only once the jump-table handlers verify with ten handlers.
int veskar_v1_track02_classify_cmd_semantics(const uint8_t *image, uint64_t length, const char *md5,
                                             VeskarV1Track02CmdSemantics *out);
// The role name of command 1 to 10, "unknown" otherwise.
const char *veskar_v1_track02_cmd_role_name(uint32_t command);
