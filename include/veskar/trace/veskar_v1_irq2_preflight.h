// Title D's IRQ2 moment: after stage two reads its dynamic payload, the
// system card's IRQ2 entry (0xE736) merges the CD status registers 0x1802
// and 0x1803 into zero-page byte F2 and branches on its bit 2. What
// emulator captures and an external preflight tool report of that moment is
// read here and held against the player's system card and raw Track 02:
//   - the preflight tool's short redacted text, as a status 1 to 10 and the
//     launcher's preflight receipt;
//   - the system card's controller-wait loop in an instruction capture;
//   - the IRQ2 live trace and live branch of a dynamic CD read capture,
//     checked against the system card image and the stage-two hand-off.
//
// The system card's digest is the catalogue's (`veskar_system_card_md5`),
// the Track 02 variants the catalogue's title D rows. Every operation clears
// its output first and leaves it clear on failure (the live trace keeps what
// it filled when only the final branch test fails). Nothing is printed.
#pragma once
#include <cstdint>

#include "veskar/trace/veskar_v1_stage2_handoff.h"

enum : int32_t {
    VESKAR_IRQ2_PREFLIGHT_SYSTEM_CARD_MISSING = 1,
    VESKAR_IRQ2_PREFLIGHT_SYSTEM_CARD_HASH_MISMATCH = 2,
    VESKAR_IRQ2_PREFLIGHT_CAPTURE_SCHEMA_INVALID = 3,
    VESKAR_IRQ2_PREFLIGHT_IPL_STAGE2_UNVERIFIED = 4,
    VESKAR_IRQ2_PREFLIGHT_STAGE3_STATIC_UNVERIFIED = 5,
    VESKAR_IRQ2_PREFLIGHT_STAGE2_STAGE3_TRANSFER_INVALID = 6,
    VESKAR_IRQ2_PREFLIGHT_TRACE_COMPLETION_INVALID = 7,
    VESKAR_IRQ2_PREFLIGHT_TRACE_MISSING = 8,
    VESKAR_IRQ2_PREFLIGHT_TRACE_INVALID = 9,
    VESKAR_IRQ2_PREFLIGHT_READY = 10,
};

inline constexpr uint32_t VESKAR_IRQ2_PREFLIGHT_TAG = 0x564B5046u;   // 'VKPF'
inline constexpr uint32_t VESKAR_IRQ2_LIVE_TRACE_TAG = 0x564B4932u;  // 'VKI2'
inline constexpr uint64_t VESKAR_SYSTEM_CARD_SIZE = 262656;

// The system card image's MD5 text as the catalogue knows it ("" for none).
const char *veskar_v1_system_card_md5();

struct VeskarV1Irq2PreflightDiagnostic {
    uint32_t status;
    uint32_t found;
    uint32_t reserved;
};

struct VeskarV1Irq2PreflightLauncherReceipt {
    uint32_t tag;  // VESKAR_IRQ2_PREFLIGHT_TAG
    uint16_t version;
    uint32_t status;
    uint32_t flags[2];
};

struct VeskarV1SystemCardControllerWait {
    uint32_t ok;
    uint32_t flag;
    uint8_t cd[5];  // registers 0x1800 to 0x1804: 0xD0, 0, 0, 2, 0
    uint8_t value_222d;
    uint32_t flag2;
};

struct VeskarV1Irq2LiveTrace {
    uint32_t tag;  // VESKAR_IRQ2_LIVE_TRACE_TAG
    uint32_t version;
    uint32_t flag;
    uint32_t variant;
    uint32_t record;  // 1,247 or 1,248
    uint8_t record_cl, record_dl, record_ch;
    uint16_t return_address;      // 0x4093
    uint16_t irq2_entry;          // 0xE736
    uint16_t merge_address;       // 0xE742
    uint16_t controller_address;  // 0xE74C
    uint8_t f5_after_read;
    uint8_t f5_at_irq2_entry;
    uint8_t status_1802;
    uint8_t status_1803;
    uint8_t f2_before_merge;
    uint8_t f2_at_branch;
};

struct VeskarV1Irq2LiveBranch {
    uint32_t ok;
    uint32_t variant;
    uint32_t record;
    uint8_t f5;
    uint8_t f2_at_branch;
    uint32_t f5_bit0;
    uint32_t branch_taken;  // 1 when bit 2 of F2 at the branch is clear
};

struct VeskarV1SystemCardIrq2Gate {
    uint32_t ok;
    uint32_t variant;
    uint32_t record;
    uint16_t irq2_entry;     // 0xE736
    uint16_t merge_address;  // 0xE742
    uint16_t status_1802;
    uint16_t status_1803;
    uint8_t zero_page_f2;    // 0xF2
    uint8_t bit;             // 2
    uint16_t branch_target;  // 0xE7B3
    uint32_t flags[2];
};

struct VeskarV1Irq2LiveBranchReceipt {
    uint32_t ok;
    uint32_t variant;
    uint32_t record;
    uint32_t payload_hash;
    uint8_t record_cl, record_dl, record_ch;
    uint64_t payload_sector;
    uint64_t payload_user_offset;
    uint64_t payload_bytes;  // 2,048
    uint16_t irq2_entry;
    uint16_t merge_address;
    uint16_t controller_address;
    uint8_t f5_after_read, f5_at_irq2_entry, status_1802, status_1803;
    uint8_t f2_before_merge, f2_at_branch;
    VeskarV1Irq2LiveBranch branch;
};

// "system_card_missing" ... "ready" for 1 to 10, "malformed" otherwise.
const char *veskar_v1_irq2_preflight_status_name(uint32_t status);
// 1 when the token stands whole in the text: at its start or after a blank
// or line feed, and followed by its end, a blank or a line feed. 0 for an
// empty token.
int has_redacted_token(const char *text, const char *token);
int veskar_v1_irq2_preflight_diagnostic_from_redacted_receipt(const char *text,
                                                              VeskarV1Irq2PreflightDiagnostic *out);
// 1 for every recognised status, ready or not.
int veskar_v1_irq2_preflight_launcher_receipt_from_redacted_receipt(
    const char *text, VeskarV1Irq2PreflightLauncherReceipt *out);

int veskar_v1_system_card_controller_wait_from_mednafen_capture(
    const char *capture, VeskarV1SystemCardControllerWait *out);
// The live branch test's result on the trace it filled, or 0.
int veskar_v1_irq2_live_trace_from_mednafen_capture(const char *capture,
                                                    VeskarV1Irq2LiveTrace *out);
int veskar_v1_irq2_live_branch_from_trace(const VeskarV1Irq2LiveTrace *trace,
                                          VeskarV1Irq2LiveBranch *out);

int veskar_v1_system_card_irq2_cd_state_gate_from_original_media(
    const VeskarV1Stage2Payload *payload, const VeskarV1Stage2Handoff *handoff, const uint8_t *card,
    uint64_t card_length, const char *card_md5, VeskarV1SystemCardIrq2Gate *out);
int veskar_v1_system_card_irq2_cd_state_gate_from_full_track02_media(
    const uint8_t *track02, uint64_t length, const char *track02_md5, const uint8_t *card,
    uint64_t card_length, const char *card_md5, VeskarV1SystemCardIrq2Gate *out);
int veskar_v1_irq2_live_branch_from_full_track02_media(const uint8_t *track02, uint64_t length,
                                                       const char *track02_md5, const uint8_t *card,
                                                       uint64_t card_length, const char *card_md5,
                                                       const VeskarV1Irq2LiveTrace *trace,
                                                       VeskarV1Irq2LiveBranchReceipt *out);
int veskar_v1_irq2_live_branch_from_mednafen_capture_and_full_track02_media(
    const uint8_t *track02, uint64_t length, const char *track02_md5, const uint8_t *card,
    uint64_t card_length, const char *card_md5, const char *capture,
    VeskarV1Irq2LiveBranchReceipt *out);

// 1 when the text's first four characters are lower-case hex digits.
int veskar_v1_capture_hex4(const char *text);
