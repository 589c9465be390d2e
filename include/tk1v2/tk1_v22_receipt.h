// Title A's reviewer receipt: a finished art pack only switches V2.2 on once a
// person has reviewed it, and the review must be about exactly this manifest.
// The review is the file "finish_receipt.json" beside the manifest; it names
// the reviewed slots and carries the FNV-1a hash of the manifest it was made
// for. This module reads it, compares it with the manifest and the
// finished-art gate (tk1_v22_famg.h) into a promotion state, and answers the
// real-art runtime admission of V2.2. Title B has no receipt.
//
// The state is process-wide and guarded by the modern layer's lock
// (v22_state_lock.h); only the promotion state is cached, everything else is
// read from disk on every question.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/video/presentation_modes_m11.h"  // Tk1V22RealArtGate

enum : int32_t {
    TK1_V22_FPR_NOT_INSTALLED = 0,
    TK1_V22_FPR_INSTALLED_UNVERIFIED = 1,  // named only; never evaluated to
    TK1_V22_FPR_MALFORMED = 2,
    TK1_V22_FPR_STALE = 3,
    TK1_V22_FPR_MATERIAL_NOT_REAL = 4,
    TK1_V22_FPR_MATCH_PARTIAL = 5,
    TK1_V22_FPR_MATCH_FINISHED_REAL = 6,

    TK1_V22_FPR_RECEIPT_MAX_BYTES = 65536,
    TK1_V22_FPR_SLOT_COUNT = 7,
};

// The last receipt read; every text trimmed of surrounding white space.
struct Tk1V22FinishReceipt {
    char manifest_path[1024];
    char manifest_hash_fnv1a[16];
    char reviewer[64];
    char reviewed_at_utc[32];
    char gate_target[32];
    int32_t has_manifest_path;
    int32_t has_manifest_hash_fnv1a;
    int32_t has_reviewer;
    int32_t has_reviewed_at_utc;
    int32_t has_gate_target;
    int32_t reviewed[TK1_V22_FPR_SLOT_COUNT];  // by title A slot (tk1_v22_famg.h)
};

// Receipt path "<modern folder of tk1>/finish_receipt.json" and the manifest
// path beside it, from a game's data path; also sets the finished-art gate's
// manifest path and clears the cached state. 1 when set; on any failure both
// paths are left empty.
int tk1_v22_fpr_set_receipt_path(const char *data_path);
const char *tk1_v22_fpr_get_receipt_path(void);
const char *tk1_v22_fpr_get_manifest_path(void);
void tk1_v22_fpr_reset_state(void);

// The promotion state, evaluated on first use and cached until the receipt
// path is set again or the state reset.
int32_t tk1_v22_fpr_state(void);
int tk1_v22_fpr_is_promoted(void);  // state MATCH_FINISHED_REAL
// Receipt path set and the file opens.
int tk1_v22_fpr_receipt_present(void);
// -1 no receipt; 0 unreadable or a different hash; 1 the manifest's hash.
int tk1_v22_fpr_receipt_hash_matches(void);
// Reviewed slots of the last receipt read; *total_out (optional) gets 7.
int32_t tk1_v22_fpr_receipt_slot_count(int32_t *total_out);
// Reviewed slots whose finished-art class is not REAL now.
int32_t tk1_v22_fpr_receipt_stale_review_count(void);
const char *tk1_v22_fpr_state_name(int32_t state);  // "INVALID" outside 0-6

// FNV-1a, 32-bit, from the standard basis. 0 without bytes.
uint32_t tk1_v22_fpr_fnv1a_buf(const void *bytes, size_t length);
// Of a whole file; 0 when it is missing, unreadable or above 1 MiB.
uint32_t tk1_v22_fpr_fnv1a_file(const char *path);

// Reads a receipt held in memory into the record (cleared first). 1 when it
// is one object with "manifestHashFnv1a" and at least one known slot in
// "reviewedSlots". Texts above 64 KiB are refused. Used by the file reader;
// callable on its own for untrusted bytes.
int tk1_v22_fpr_parse_receipt_text(const char *text, size_t length, Tk1V22FinishReceipt *out);
// The last receipt read by an evaluation (zeroed when none could be read).
void tk1_v22_fpr_last_receipt(Tk1V22FinishReceipt *out);

const char *tk1_v22_fpr_source_evidence(void);

// Real-art runtime admission of V2.2: refreshes every path from the data
// path, then admits when the receipt's manifest is the one at the asset root,
// the pack is finished-real and the receipt promotes it. The record, when
// given, gets every step's answer. Returns the admitted flag.
int tk1_v22_real_art_runtime_gate_refresh_pc34(const char *data_path, Tk1V22RealArtGate *out);
const char *tk1_v22_real_art_runtime_gate_source_evidence_pc34(void);
