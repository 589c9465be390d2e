// The files an emulator run hands back for one SH-2/VDP1 capture of a PRS3
// expansion (zorva_prs3_capture_schema.h): the capture text (the trace),
// the raw decoder output, the raw VDP1 command bytes, the raw palette bytes
// and the producing program. Checked against the player's MENU.BPK and
// TK.BIN, tied together by a provenance ledger of their digests and a
// producer attestation, and summed up in two upload reviews. Only the
// ledger writer touches the disk; nothing here prints.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/zorva_bpk_evidence.h"
#include "zorva/tools/zorva_prs3_capture_schema.h"
#include "zorva/formats/zorva_vdp1.h"

// Largest file of each kind; a larger, empty or unreadable one counts as
// missing.
enum : uint32_t {
    ZORVA_PRS3_TEXT_FILE_LIMIT = 0x100000,        // capture text, palette, ledger, attestation
    ZORVA_PRS3_MEDIA_FILE_LIMIT = 0x1000000,      // MENU.BPK, TK.BIN, decoder output
    ZORVA_PRS3_COMMAND_FILE_LIMIT = 0x10000,      // VDP1 command bytes
    ZORVA_PRS3_PRODUCER_FILE_LIMIT = 0x20000000,  // the producing program
};

// The regular file at `path` whole, with a NUL byte after its `*length`
// bytes so that a text can be parsed in place (free it with free()). Null,
// with a length of 0, for a missing path or length output, a file that is
// not a readable regular file, or one that is empty or above `limit`.
uint8_t *read_capture_file(const char *path, size_t limit, size_t *length);

// The MD5 of the bytes as its 16 digest bytes: 1, or 0 (digest zeroed).
int md5_digest(const uint8_t *bytes, size_t length, uint8_t digest[16]);

struct ZorvaV1Prs3CaptureFileCheck {
    uint32_t both_accepted, menu_bpk_accepted, tk_bin_accepted, parsed, verdict;
    uint32_t reserved[3];
    ZorvaV1Prs3Vdp1CaptureSchema schema;
    ZorvaV1Prs3Vdp1CaptureBind bind;
    uint32_t reserved2;
};

struct ZorvaV1Prs3CaptureSidecarCheck {
    uint32_t file_verdict, output, command, palette, verdict;
    uint32_t reserved[5];
    ZorvaV1Prs3CaptureFileCheck files;
};

struct ZorvaV1Prs3CommandSidecar {
    uint32_t verdict, command_present, digest, exact_command;
    ZorvaVdp1Command command;  // zero when no parse ran
};

struct ZorvaV1Prs3ProvenanceCheck {
    uint32_t parsed, prerequisites, trace, output, command, palette, producer, verdict, reserved;
};

struct ZorvaV1Prs3ProducerAttestation {
    uint32_t header, lines, prerequisites[2], producer_digest, fixed[2], sidecar_digests, verdict;
    uint32_t computed, reserved[3];
};

struct ZorvaV1Prs3MenuUploadReview {
    uint32_t sidecar_verdict, provenance_verdict, attestation, producer, sidecar_digests;
    uint32_t attestation_fixed, attestation_computed, verdict, reserved, verdict_again;
    uint32_t reserved2[3];
};

struct ZorvaV1Prs3OutputUploadReview {
    uint32_t proof, proof_runtime, review, menu_verdict, gate, attestation_computed;
    uint32_t menu_reserved, verdict, reserved[2];
    uint32_t entry_index, input_offset, input_size, planned_size;
    uint32_t reserved2;
    uint32_t reserved_pad;
    uint64_t output_digest;
};

// MENU.BPK and TK.BIN must carry accepted digests (the catalogue's Japanese
// or English MENU.BPK, its TK.BIN); the capture, of version 3 or higher,
// must bind to them with its command section.
int zorva_v1_prs3_vdp1_capture_validate_files(const char *capture_path, const char *menu_bpk_path,
                                              const char *tk_bin_path,
                                              ZorvaV1Prs3CaptureFileCheck *out);
// The file check, then each raw sidecar of the length and digest the
// capture names.
int zorva_v1_prs3_vdp1_capture_validate_raw_sidecars(
    const char *capture_path, const char *menu_bpk_path, const char *tk_bin_path,
    const char *output_path, const char *command_path, const char *palette_path,
    ZorvaV1Prs3CaptureSidecarCheck *out);
// A version-3 capture's command bytes as one 32-byte VDP1 command.
int zorva_v1_prs3_vdp1_capture_inspect_command_sidecar(const ZorvaV1Prs3CaptureSidecarCheck *check,
                                                       const uint8_t *command, size_t length,
                                                       ZorvaV1Prs3CommandSidecar *out);
// The ledger's five digests against the files.
int zorva_v1_prs3_vdp1_capture_validate_provenance(
    const char *ledger_path, const char *trace_path, const char *output_path,
    const char *command_path, const char *palette_path, const char *producer_path,
    const ZorvaV1Prs3CaptureSidecarCheck *check, ZorvaV1Prs3ProvenanceCheck *out);
// 1 when the ledger was written (through a temporary file renamed over
// it). A ledger path naming any of the seven input files, by text or as
// the same file under another name, is refused before anything is read.
int zorva_v1_prs3_vdp1_capture_write_provenance_ledger(
    const char *ledger_path, const char *trace_path, const char *menu_bpk_path,
    const char *tk_bin_path, const char *output_path, const char *command_path,
    const char *palette_path, const char *producer_path, ZorvaV1Prs3CaptureSidecarCheck *out);
int zorva_v1_prs3_vdp1_capture_validate_producer_attestation(
    const char *attestation_path, const char *trace_path, const char *output_path,
    const char *command_path, const char *palette_path, const char *producer_path,
    const ZorvaV1Prs3CaptureSidecarCheck *check, const ZorvaV1Prs3ProvenanceCheck *provenance,
    ZorvaV1Prs3ProducerAttestation *out);
int zorva_v1_prs3_vdp1_capture_review_menu_bpk_upload(
    const ZorvaV1Prs3CaptureSidecarCheck *check, const ZorvaV1Prs3ProvenanceCheck *provenance,
    const ZorvaV1Prs3ProducerAttestation *attestation, ZorvaV1Prs3MenuUploadReview *out);
// `proof` is the decoded-output proof of MENU.BPK's entry
// (zorva_v1_bpk_archive_prs3_decoded_output_proof_gate).
int zorva_v1_prs3_vdp1_capture_review_output_upload(const ZorvaBpkPrs3OutputProof *proof,
                                                    const ZorvaV1Prs3MenuUploadReview *menu,
                                                    ZorvaV1Prs3OutputUploadReview *out);
