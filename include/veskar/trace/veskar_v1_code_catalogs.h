// Title D's data track scanned byte by byte for HuC6280 instruction patterns:
// PC Engine I/O port accesses, system card calls, CD play call candidates,
// VDC register selections and joypad button masks. Each scan covers the
// whole raw image, not only stage two; operands are little-endian.
//
// Every operation takes the raw Track 02 image, its length and its MD5 text
// and returns -1 for a missing record, image or MD5 text, the IPL loader
// lookup's own status when it is not 1 (-1 bad image, -2 an edition without
// an IPL loader rule, 0 no loader), and 1 once the image was scanned (its
// `found` word says whether anything was). The record is cleared first.
#pragma once
#include <cstdint>

struct VeskarV1Track02PceIoCatalog {
    uint32_t found;  // any joypad or VCE access
    uint32_t variant;
    uint64_t joypad;      // $1000
    uint64_t vce;         // $0400 to $0405
    uint64_t timer;       // $0C00, $0C01
    uint64_t interrupt;   // $1402, $1403
    uint32_t joypad_read_found;  // STA $1000, LDA #, STA $1000, LDA #, STA $1000, .., LDA $1000
    uint16_t joypad_read_sector;
    uint16_t joypad_read_offset;  // in the sector's user data
    uint32_t vce_colour_write;    // an STA to $0404 or $0405
};

enum : int32_t {
    VESKAR_SYSCARD_LISTED = 300,
    VESKAR_CD_PLAY_LISTED = 16,
    VESKAR_VDC_REGISTERS = 32,
    VESKAR_JOYPAD_LISTED = 64,
};

struct VeskarV1Track02SyscardCall {
    uint16_t target;
    uint64_t position;      // image byte of the JSR
    uint64_t sector;        // raw sector
    uint64_t user_offset;   // 0 when the JSR lies outside user data
    uint32_t in_user_data;
};

struct VeskarV1Track02SyscardCallCatalog {
    uint32_t found;
    uint32_t variant;
    uint64_t total;
    uint64_t per_entry[6];  // $E03F, $E030, $E033, $E012, $E01B, $E009
    uint64_t not_listed;
    uint64_t listed;
    VeskarV1Track02SyscardCall calls[VESKAR_SYSCARD_LISTED];
};

struct VeskarV1Track02CdPlayCandidate {
    uint64_t position;
    uint64_t sector;
    uint64_t user_offset;
    uint8_t mode;
    uint32_t mode_found;
    uint32_t is_call;
};

struct VeskarV1Track02CdPlayCandidates {
    uint32_t found;
    uint32_t variant;
    uint64_t count;  // at most 16: a 17th is neither listed nor counted
    uint64_t calls;
    uint64_t calls_with_mode;
    VeskarV1Track02CdPlayCandidate entries[VESKAR_CD_PLAY_LISTED];
};

struct VeskarV1Track02VdcSelection {
    uint8_t reg;
    uint16_t count;
    uint64_t reserved[2];
};

struct VeskarV1Track02VdcDisplayConfig {
    uint32_t found;  // register 5, 9 or 19 selected
    uint32_t variant;
    uint32_t reg9;
    uint32_t reg5;
    uint32_t reg19;
    uint32_t reg10_11;
    uint32_t reg12_13;
    uint64_t entry_count;
    VeskarV1Track02VdcSelection entries[VESKAR_VDC_REGISTERS];
};

struct VeskarV1Track02JoypadAction {
    uint64_t position;
    uint64_t sector;
    uint8_t mask;
    uint32_t branch_follows;  // BEQ or BNE among the next four bytes
};

struct VeskarV1Track02JoypadActions {
    uint32_t found;
    uint32_t variant;
    uint64_t count;  // listed, at most 64
    uint8_t mask_or;  // of every mask, listed or not
    uint32_t direction_bits;  // the OR is above 15
    uint32_t bits[4];  // mask bits 0, 1, 3 and 2, in that order
    VeskarV1Track02JoypadAction entries[VESKAR_JOYPAD_LISTED];
};

int veskar_v1_track02_catalog_pce_io(const uint8_t *image, uint64_t length, const char *md5,
                                     VeskarV1Track02PceIoCatalog *out);
int veskar_v1_track02_catalog_syscard_calls(const uint8_t *image, uint64_t length, const char *md5,
                                            VeskarV1Track02SyscardCallCatalog *out);
int veskar_v1_track02_scan_cd_play_candidates(const uint8_t *image, uint64_t length, const char *md5,
                                              VeskarV1Track02CdPlayCandidates *out);
int veskar_v1_track02_extract_vdc_display_config(const uint8_t *image, uint64_t length, const char *md5,
                                                 VeskarV1Track02VdcDisplayConfig *out);
int veskar_v1_track02_extract_joypad_actions(const uint8_t *image, uint64_t length, const char *md5,
                                             VeskarV1Track02JoypadActions *out);
