// Evidence a title D launch may be given besides the disc: a capture
// manifest naming the Track 02, the console's System Card image and an
// emulator loader trace with their MD5 texts, or a runtime trace (System
// Card and capture text). Every file must be the one declared and belong to
// the verified Track 02 before it may touch the boot profile. A runtime
// trace is bound through the IRQ2 capture checks; a manifest's loader trace
// is bound to the initial level and the manifest to the resulting hand-off,
// which the profile then keeps. The same module checks the media
// catalogue's Track 02 loader receipt before every start.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/veskar_campaign_media.h"
#include "veskar/startup/veskar_v1_boot_profile.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"

struct VeskarV1Launch;

struct VeskarV1CaptureManifest {
    int32_t valid;
    char track02_path[256];
    char track02_md5[33];
    char system_card_path[256];
    char system_card_md5[33];
    char loader_trace_path[256];
    char loader_trace_md5[33];
};

struct VeskarV1RuntimeTraceIntake {
    uint32_t complete;
    uint32_t hashes_matched;
    char capture_md5[33];
    uint32_t system_card_recorded;
    char system_card_md5[33];
    uint32_t controller_wait_found;
    VeskarV1SystemCardControllerWait controller_wait;
    VeskarV1Irq2LiveBranchReceipt irq2;
};

struct VeskarV1RawMediaGraphicsReceipt {
    uint32_t ready;
    uint32_t raw_media_verified;
    uint32_t palette_descriptor_proven;
    uint32_t media_ready;
    uint32_t loader_trace_bound;
    uint32_t bitmap_routes_complete;
    uint32_t filled;
    int32_t variant;
    char track02_md5[33];
    uint32_t route_counts[2];
    const char *status_text;
};

// Evidence size limits.
enum : size_t {
    VESKAR_EVIDENCE_MANIFEST_LIMIT = 4096,
    VESKAR_EVIDENCE_TRACE_LIMIT = 1u << 20,
    VESKAR_EVIDENCE_IMAGE_LIMIT = 512u << 20,
};

// ------------------------------------------------------------ manifests
int veskar_v1_capture_manifest_parse(const char *text, VeskarV1CaptureManifest *manifest);
// The same parse, with the line that refused and why in `why` ("line 3: the
// MD5 is not 32 lower-case hexadecimal digits"; empty when accepted).
int veskar_v1_capture_manifest_parse_why(const char *text, VeskarV1CaptureManifest *manifest, char *why,
                                         size_t why_size);
// The value of `key` at the cursor, up to the next line feed or the end:
// 1 with it copied (1 to capacity - 1 characters) and the cursor past the
// line feed; 0 with the cursor unmoved.
int veskar_v1_capture_manifest_copy_field(const char **cursor, const char *key, char *out,
                                          size_t capacity);
int veskar_v1_capture_manifest_md5_is_valid(const char *text);
int veskar_v1_capture_manifest_matches(const VeskarV1CaptureManifest *manifest,
                                       const char *track02_path, const char *track02_md5,
                                       const char *system_card_path, const char *system_card_md5,
                                       const char *loader_trace_path, const char *loader_trace_md5);
int veskar_v1_capture_manifest_matches_preflight_inputs(
    const VeskarV1CaptureManifest *manifest, const char *track02_path, const char *track02_md5,
    const char *system_card_path, const char *system_card_md5, const char *loader_trace_path,
    const char *loader_trace_md5);
// 1 when the text (no final line feed) fits the buffer.
int veskar_v1_capture_manifest_write(const VeskarV1CaptureManifest *manifest, char *out,
                                     size_t size);

// A regular file of 1 to `limit` bytes, read whole and zero-terminated (the
// caller frees it); null otherwise.
char *veskar_v1_boot_read_evidence_file(const char *path, size_t limit, size_t *length);

int veskar_v1_boot_runtime_capture_manifest_from_file(const VeskarV1BootProfile *profile,
                                                      const char *path,
                                                      VeskarV1CaptureManifest *manifest);
// 1 applied; 0 refused with the launch unchanged. The manifest's Track 02
// path binds by any spelling of the disc's Track 02 file (the same real
// path).
int veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(
    VeskarV1Launch *launch, const char *path);
// The same, with the refusal's reason in `why`: the file or the manifest's
// line that failed and why, in one line for the player.
int veskar_v1_boot_startup_launch_apply_capture_manifest_why(VeskarV1Launch *launch, const char *path, char *why,
                                                             size_t why_size);
// The application's checks on a copy of the profile (filled into *out): 0
// when admitted, else the first that refused: 1 no profile, 2 the manifest
// (or its Track 02, unreadable or of another MD5), 3 the files' digests (or a system card other than the
// catalogue's), 4 the evidence bytes (a loader
// trace holding a zero byte), 5 binding the trace to the disc, 6 the
// hand-off check.
int veskar_v1_boot_initial_level_manifest_refusal(const VeskarV1BootProfile *profile, const char *path,
                                                  VeskarV1BootProfile *out);
// The same checks, with the reason of a refusal in `why` (empty when
// admitted).
int veskar_v1_boot_initial_level_manifest_refusal_why(const VeskarV1BootProfile *profile, const char *path,
                                                      VeskarV1BootProfile *out, char *why, size_t why_size);
int veskar_v1_boot_startup_launch_apply_track02_runtime_capture_manifest_from_file(
    VeskarV1Launch *launch, const char *path);
int veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(const VeskarV1BootProfile *profile);

// ------------------------------------------------------------ runtime trace
int veskar_v1_boot_runtime_trace_files_match_declared_hashes(
    const char *track02_path, const char *track02_md5, const char *system_card_path,
    const char *system_card_md5, const char *capture_path, const char *capture_md5);
int veskar_v1_boot_track02_runtime_trace_intake_from_files(
    const char *track02_path, const char *track02_md5, const char *system_card_path,
    const char *system_card_md5, const char *capture_path, const char *capture_md5,
    VeskarV1RuntimeTraceIntake *intake);
int veskar_v1_boot_startup_launch_apply_track02_runtime_trace_from_files(
    VeskarV1Launch *launch, const char *system_card_path, const char *system_card_md5,
    const char *capture_path, const char *capture_md5);
int veskar_v1_boot_startup_launch_apply_irq2_preflight_receipt(VeskarV1Launch *launch,
                                                               const char *redacted_preflight);
// `loader_trace` is a bound dynamic CD read capture
// (VeskarV1DynamicCdReadCapture); the receipt is ready once it binds to the
// media (veskar_v1_raw_loader_trace_final_bind).
int veskar_v1_boot_startup_raw_media_graphics_receipt_from_loader_trace(
    const VeskarV1StartupMediaReceipt *media, const void *loader_trace,
    VeskarV1RawMediaGraphicsReceipt *receipt);

// ------------------------------------------------------------ loader receipt
// 1 when the catalogue's Track 02 loader receipt still describes the disc
// on disk; 0 otherwise.
int veskar_v1_boot_validate_track02_loader_receipt(const VeskarV1Track02LoaderReceipt *receipt,
                                                   const char *md5);
// The same check, answering which of its six stages refused (1-6), or 0
// when the receipt is valid.
int veskar_v1_boot_track02_loader_receipt_refusal(const VeskarV1Track02LoaderReceipt *receipt,
                                                  const char *md5);
