// Title D's hero save: whether a Backup RAM image can resume a game, the
// hero and campaign restored from it, and the hero written back into a
// Backup RAM file. A save is never made from nothing: the hero's body is
// patched into a template image the player supplied. A save file is updated
// in place only when its managed marker ("<save>.glimmerak-managed") shows
// this program wrote it; every write goes through a unique temporary file
// that is flushed, synchronised, read back and verified before the rename.
#pragma once
#include <cstdio>
#include <cstddef>
#include <cstdint>

struct VeskarV1World;
struct VeskarV1PceBramInfo;
struct VeskarV1PceBramBody;
struct VeskarV1StartupStateReceipt;

enum : int {
    VESKAR_RESUME_SOURCES_LIVE = 0,
    VESKAR_RESUME_SKIP_SAFE_NO_SAVE_ROOT = 1,
    VESKAR_RESUME_SKIP_SAVE_ROOT_PRESENT_NO_SLOTS = 2,
    VESKAR_RESUME_SKIP_STAGED_NO_RECOGNIZED_SLOT = 3,
};

enum : int {
    VESKAR_RESUME_NO_CLAIM = 0,
    VESKAR_RESUME_VKSV_CLAIM = 1,
    VESKAR_RESUME_SRM_CLAIM = 2,
    VESKAR_RESUME_DUAL_CLAIM = 3,
};

struct VeskarV1SaveResume {
    char vksv_root[512];  // nothing fills it
    char bram_path[512];  // the image that can resume
    int32_t verdict, resume_claim;
    int32_t vksv_total_slots, vksv_valid_slots, vksv_active_slot, reserved;
    int32_t bram_total_slots, present_slots, recognised_slots, first_recognised_slot;
    uint32_t image_digest;
    int32_t first_decoded_slot;
    // Save-RAM facts only the report prints.
    int32_t srm_probe_status, probe_ran;
    uint64_t payload_size;
    int32_t gkvk_magic, srm_envelope_kind, progress_import_status, progress_import_ran;
    int32_t dungeon, level, quest;
    int32_t party_import_ran, restored, champions;
    uint32_t gold;
    char verdict_text[40], claim_text[40];
};

const char *veskar_v1_startup_save_resume_skip_safe_name(int verdict);
const char *veskar_v1_startup_save_resume_claim_name(int claim);

// "<folder>/veskar-original.bram": 1 when it fits; an empty folder clears
// the buffer and gives 0.
int veskar_v1_startup_pce_bram_save_path(const char *folder, char *out, size_t size);

// Which image can resume: GLIMMERAK_VESKAR_BRAM_PATH, else the save root's
// "veskar-original.bram", else the home folder's reference image. 1, or 0
// without a record.
int veskar_v1_startup_save_resume_evaluate(const char *save_root, VeskarV1SaveResume *resume);
// Adopts a ".bram" file given on the command line: 1 when adopted; a
// refusal leaves the record as it was.
int veskar_v1_startup_save_resume_apply_explicit_path(VeskarV1SaveResume *resume, const char *path);
// The report text; its length (at most size - 1).
size_t veskar_v1_startup_save_resume_format(const VeskarV1SaveResume *resume, char *out,
                                            size_t size);
const char *veskar_v1_startup_save_resume_source_evidence(void);
// The save facts as a start-up state receipt's resume group (words 1-12:
// verdict, claim, VKSV active slot, first decoded slot, progress import
// status, dungeon, level, quest, party restored, gold, VKSV valid slots,
// recognised slots); without a record or with evaluated 0 the slots and
// statuses are -1. 1 when a receipt was given.
int veskar_v1_startup_save_resume_state_receipt(const VeskarV1SaveResume *resume, int evaluated,
                                                VeskarV1StartupStateReceipt *state);

// Restores champion 0 ("VESKAR") and the campaign from an image: 1, or 0 with
// the world untouched. The outputs receive the classification and body.
int veskar_v1_startup_restore_pce_bram_veskar_path(VeskarV1World *world, const char *path,
                                                   VeskarV1PceBramInfo *info,
                                                   VeskarV1PceBramBody *body);
int veskar_v1_startup_restore_pce_bram_campaign_path(VeskarV1World *world, const char *path,
                                                     VeskarV1PceBramInfo *info);
// The hero patched into a template image: 1 with the 2,048 bytes in out.
int veskar_v1_startup_encode_pce_bram_veskar_record(const VeskarV1World *world,
                                                    const uint8_t *template_image,
                                                    size_t template_size, uint8_t *out,
                                                    size_t out_size);

// A new save from a template, with its marker; a file already at the save
// path that this program did not write is moved aside first, never
// overwritten. The save and its marker are both written and verified
// before either replaces anything, and when the marker cannot follow the
// save, the save is put back: a failure leaves both as they were. 1 on
// success.
int veskar_v1_startup_write_pce_bram_veskar_record(const VeskarV1World *world,
                                                   const char *template_path,
                                                   const char *save_path);
// Rewrites a managed save in place, with its marker, as above. 1 on
// success.
int veskar_v1_startup_update_pce_bram_veskar_save(const VeskarV1World *world,
                                                  const char *save_path);
int veskar_v1_startup_is_pce_bram_managed_save(const char *path);

// 1 only for a regular file of exactly 2,048 bytes read without error.
int veskar_v1_startup_bram_read_exact(const char *path, uint8_t out[2048]);
int veskar_v1_startup_managed_marker_matches_bytes(const char *save_path,
                                                   const uint8_t image[2048]);
int veskar_v1_startup_write_managed_marker(const char *save_path);
// Creates "<destination>.tmp.XXXXXX" beside the destination, exclusively
// and with a unique name, and opens it for binary writing. 1 with the name
// in `temp` (it must fit `temp_size`, 528 characters in the saves) and the
// open file in `out`; 0 with nothing left behind.
int veskar_v1_startup_bram_open_unique_temp(char *temp, size_t temp_size, const char *destination, FILE **out);
// The two writes above: `update` rewrites the source in place.
int veskar_v1_startup_write_pce_bram_veskar_record_impl(const VeskarV1World *world,
                                                        const char *source_path,
                                                        const char *destination_path, int update);
