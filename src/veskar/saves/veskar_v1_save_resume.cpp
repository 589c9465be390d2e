/*
 * Chooses the Backup RAM image a game resumes from, restores its values into the world, and writes
 * the hero back to a save file. Evaluation yields a path and a verdict; the restore functions
 * classify and decode that file afresh rather than rely on an earlier result. Writing encodes the
 * hero into a template image, stages the save and its marker as temporary files, then renames the
 * save first and the marker second. The marker ties a save's bytes to its path, and an in-place
 * update goes ahead only while the two agree. State is kept in the caller's structs and on disk,
 * not in globals.
 */
#include "veskar/saves/veskar_v1_save_resume.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_fnv.h"
#include "veskar/saves/veskar_v1_pce_bram.h"
#include "veskar/saves/veskar_v1_srm.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

constexpr char kSaveName[] = "veskar-original.bram";
constexpr char kMarkerSuffix[] = ".glimmerak-managed";
constexpr char kHomeReference[] = "veskar/veskar-us-akutuba-complete-authentic.bram";
// The longest path of 511 characters, the 18-character marker suffix and the terminator make 530,
// which fits the 544 of the marker limit.
constexpr size_t kPathLimit = 512;
constexpr size_t kMarkerPathLimit = 544;

uint64_t fnv1a64(const uint8_t *p, size_t n) { return gk_fnv1a64(p, n); }

// The result is terminated even when the text is cut, and a null source gives an empty string.
void copy_text(char *to, size_t size, const char *from) {
    std::snprintf(to, size, "%s", from ? from : "");
}

// An image a resume can start from: the save entry in its canonical layout
// with a campaign byte a continue restores.
bool resumable(const VeskarV1PceBramInfo &info) {
    // The verdict alone is not enough, since the classifier reports SAVE_ENTRY for a known name in
    // an unknown layout too.
    return info.verdict == VESKAR_BRAM_SAVE_ENTRY && info.campaign_byte_read && info.restorable &&
           info.layout_known;
}

bool resumable_path(const char *path) {
    VeskarV1PceBramInfo info;
    return veskar_v1_pce_bram_classify_path(path, &info) == VESKAR_BRAM_SAVE_ENTRY &&
           resumable(info);
}

// Has to run after verdict and resume_claim are final, because the texts are looked up from them.
void set_texts(VeskarV1SaveResume *r) {
    copy_text(r->verdict_text, sizeof r->verdict_text,
              veskar_v1_startup_save_resume_skip_safe_name(r->verdict));
    copy_text(r->claim_text, sizeof r->claim_text,
              veskar_v1_startup_save_resume_claim_name(r->resume_claim));
}

// Only the first champion is looked at, and the name has to match exactly, including case.
bool is_hero(const VeskarV1World *w) {
    return w && w->party.champion_count >= 1 &&
           std::strcmp(w->party.champions[0].name, "VESKAR") == 0;
}

// A path that would be cut is refused, as it would name some other file.
bool marker_path(const char *save_path, char (&out)[kMarkerPathLimit]) {
    const int n = std::snprintf(out, sizeof out, "%s%s", save_path, kMarkerSuffix);
    return n > 0 && (size_t)n < sizeof out;
}

// One hash covers the image and the other the path as spelled, so a changed, moved or differently
// spelled save no longer matches. The line is 25 + 16 + 1 + 16 + 1 = 59 characters, which leaves
// room in the 64-byte buffer.
void marker_line(const char *save_path, const uint8_t *image, char (&out)[64]) {
    std::snprintf(out, sizeof out, "GLIMMERAK-VESKAR-BRAM-V1 %016" PRIx64 " %016" PRIx64 "\n",
                  fnv1a64(image, VESKAR_BRAM_IMAGE_SIZE),
                  fnv1a64(reinterpret_cast<const uint8_t *>(save_path), std::strlen(save_path)));
}

// A regular file of exactly 2,048 bytes that holds a resumable image.
bool read_resumable(const char *path, uint8_t (&image)[VESKAR_BRAM_IMAGE_SIZE]) {
    VeskarV1PceBramInfo info;
    return veskar_v1_startup_bram_read_exact(path, image) &&
           veskar_v1_pce_bram_classify(image, sizeof image, &info) == VESKAR_BRAM_SAVE_ENTRY &&
           resumable(info);
}

}  // namespace

// The number is an index into the table, so the order of the names has to follow the verdict
// values.
const char *veskar_v1_startup_save_resume_skip_safe_name(int verdict) {
    static const char *const names[] = {"SOURCES_LIVE", "SKIP_SAFE_NO_SAVE_ROOT",
                                        "SKIP_SAVE_ROOT_PRESENT_NO_SLOTS",
                                        "SKIP_STAGED_NO_RECOGNIZED_SLOT"};
    return verdict >= 0 && verdict <= 3 ? names[verdict] : "UNKNOWN";
}

// The claim is a sum: 1 for a VKSV source, 2 for a Backup RAM source and 3 for both.
const char *veskar_v1_startup_save_resume_claim_name(int claim) {
    static const char *const names[] = {"NO_RESUME_CLAIM", "VKSV_RESUME_CLAIM", "SRM_RESUME_CLAIM",
                                        "DUAL_RESUME_CLAIM"};
    return claim >= 0 && claim <= 3 ? names[claim] : "UNKNOWN";
}

// out is emptied first, so a refused call leaves no stale path behind.
int veskar_v1_startup_pce_bram_save_path(const char *folder, char *out, size_t size) {
    if (out && size) out[0] = '\0';
    if (!folder || !folder[0] || !out || !size) return 0;
    return FSP_JoinPath(out, size, folder, kSaveName);
}

// Returns 1 whenever there is a struct to fill, even if nothing can be resumed; the answer is in
// verdict and bram_path.
int veskar_v1_startup_save_resume_evaluate(const char *save_root, VeskarV1SaveResume *resume) {
    if (!resume) return 0;
    VeskarV1SaveResume &r = *resume;
    r = VeskarV1SaveResume{};
    // Zero is a real slot number, so -1 stands for none.
    r.vksv_active_slot = r.first_recognised_slot = r.first_decoded_slot = -1;
    r.dungeon = r.level = r.quest = -1;
    r.srm_probe_status = r.progress_import_status = -1;
    r.bram_total_slots = VESKAR_BRAM_SLOTS;

    // The first candidate that exists decides: one that does not hold a
    // resumable image leaves no path, and nothing further is tried.
    const char *env = std::getenv("GLIMMERAK_VESKAR_BRAM_PATH");
    char joined[kPathLimit];
    if (env && env[0]) {
        // A variable that names an unusable file ends the search without a message, unlike the
        // save in the save root.
        if (resumable_path(env)) copy_text(r.bram_path, sizeof r.bram_path, env);
    } else if (save_root && save_root[0] &&
               veskar_v1_startup_pce_bram_save_path(save_root, joined, sizeof joined) == 1 &&
               FSP_FileExists(joined)) {
        if (resumable_path(joined)) {
            copy_text(r.bram_path, sizeof r.bram_path, joined);
        } else {
            // The game's own save that no longer reads: the player hears
            // of it, and the file stays as it is.
            VeskarV1PceBramInfo info;
            const int verdict = veskar_v1_pce_bram_classify_path(joined, &info);
            // This text remains when the entry was found but cannot be continued, for instance
            // with campaign byte 0. The refusal text for that verdict would be empty.
            char why[96] = "holds no slot the game can continue from";
            if (verdict != VESKAR_BRAM_SAVE_ENTRY) veskar_v1_pce_bram_refusal_text(verdict, info.size, why, sizeof why);
            std::fprintf(stderr, "glimmerak: veskar save refused: %s %s; it is kept as it is\n", joined, why);
        }
    } else {
        // No variable and no save in the save root: the reference image
        // kept in the home folder.
        char data[kPathLimit];
        if (FSP_GetUserHiddenDataDir(data, sizeof data) == 1 &&
            FSP_JoinPath(joined, sizeof joined, data, kHomeReference) == 1 &&
            resumable_path(joined))
            copy_text(r.bram_path, sizeof r.bram_path, joined);
    }

    // The chosen file is opened again and checked in full, since it may have changed after the
    // search. If it fails now, the path stays but no slot is counted.
    if (r.bram_path[0]) {
        VeskarV1PceBramInfo info;
        VeskarV1PceBramBody body;
        if (veskar_v1_pce_bram_classify_path(r.bram_path, &info) == VESKAR_BRAM_SAVE_ENTRY &&
            resumable(info) && info.slot < VESKAR_BRAM_SLOTS &&
            veskar_v1_pce_bram_decode_original_body_path(r.bram_path, &body) && body.ok &&
            body.body_present) {
            r.present_slots = r.recognised_slots = 1;
            r.first_recognised_slot = r.first_decoded_slot = info.slot;
            r.image_digest = info.image_digest;
            r.progress_import_status = 1;
            r.progress_import_ran = 1;
        }
    }

    // With no path the verdict is NO_SAVE_ROOT. A path whose slot decoded gives SOURCES_LIVE, and
    // a path without one gives PRESENT_NO_SLOTS.
    if (!r.vksv_root[0] && !r.bram_path[0]) {
        r.verdict = VESKAR_RESUME_SKIP_SAFE_NO_SAVE_ROOT;
    } else if (r.vksv_valid_slots > 0 || r.present_slots > 0) {
        r.verdict = r.vksv_valid_slots == 0 && r.recognised_slots == 0
                        ? VESKAR_RESUME_SKIP_STAGED_NO_RECOGNIZED_SLOT
                        : VESKAR_RESUME_SOURCES_LIVE;
    } else {
        r.verdict = VESKAR_RESUME_SKIP_SAVE_ROOT_PRESENT_NO_SLOTS;
    }
    // One recognised Backup RAM slot and no VKSV slot give 2 + 0 = 2, the SRM claim.
    r.resume_claim = r.verdict == VESKAR_RESUME_SKIP_STAGED_NO_RECOGNIZED_SLOT
                         ? VESKAR_RESUME_NO_CLAIM
                         : (r.recognised_slots > 0 ? 2 : 0) + (r.vksv_valid_slots > 0 ? 1 : 0);
    set_texts(&r);
    return 1;
}

// Points an already evaluated resume at a file named by the caller. Everything is checked before
// the first assignment, so a refused path leaves the earlier result as it was.
int veskar_v1_startup_save_resume_apply_explicit_path(VeskarV1SaveResume *resume,
                                                      const char *path) {
    if (!resume || !path) return 0;
    const size_t n = std::strlen(path);
    // The suffix is compared exactly: ".BRAM" is not taken.
    if (n <= 4 || std::strcmp(path + n - 5, ".bram") != 0 || n >= sizeof resume->bram_path)
        return 0;
    VeskarV1PceBramInfo info;
    VeskarV1PceBramBody body;
    if (veskar_v1_pce_bram_classify_path(path, &info) != VESKAR_BRAM_SAVE_ENTRY ||
        !resumable(info) || info.slot >= VESKAR_BRAM_SLOTS ||
        !veskar_v1_pce_bram_decode_original_body_path(path, &body) || !body.ok ||
        !body.body_present)
        return 0;
    VeskarV1SaveResume &r = *resume;
    copy_text(r.bram_path, sizeof r.bram_path, path);
    r.bram_total_slots = VESKAR_BRAM_SLOTS;
    r.present_slots = r.recognised_slots = 1;
    r.first_recognised_slot = r.first_decoded_slot = info.slot;
    r.image_digest = info.image_digest;
    r.progress_import_status = 1;
    r.progress_import_ran = 1;
    r.verdict = VESKAR_RESUME_SOURCES_LIVE;
    // The VKSV count from the earlier evaluation is kept and decides whether the claim is dual.
    r.resume_claim = r.vksv_valid_slots > 0 ? VESKAR_RESUME_DUAL_CLAIM : VESKAR_RESUME_SRM_CLAIM;
    set_texts(&r);
    return 1;
}

size_t veskar_v1_startup_save_resume_format(const VeskarV1SaveResume *r, char *out, size_t size) {
    if (!out || !size) return 0;
    out[0] = '\0';
    if (!r) return 0;
    // Empty texts are printed as placeholders, and a quest of -1 appears as 0x00 because the field
    // is shown as unsigned hex.
    const int n = std::snprintf(
        out, size,
        "=== Veskar V1 Startup Save/Resume Smoke Gate ===\nvksv_root:        %s\nsrm_root:         "
        "%s\n"
        "verdict:          %s\nresume_claim:     %s\nvksv_total_slots: %d\nvksv_valid_slots: %d\n"
        "vksv_active_slot: %d\nsrm_total_slots:  %d\nsrm_present_slots:%d\nsrm_recognized:   %d\n"
        "srm_first_recog:  %d\nsrm_first_decoded:%d\nsrm_envelope:     %s\n"
        "srm_payload_probe:%s ran=%d size=%zu gkvk_magic=%d\n"
        "srm_prog_import:  %s ran=%d dungeon=%d level=%d quest=0x%02x\n"
        "srm_party_import: ran=%d restored=%d champions=%d gold=%u\n",
        r->vksv_root[0] ? r->vksv_root : "(none)", r->bram_path[0] ? r->bram_path : "(none)",
        r->verdict_text[0] ? r->verdict_text : "UNKNOWN",
        r->claim_text[0] ? r->claim_text : "UNKNOWN", r->vksv_total_slots, r->vksv_valid_slots,
        r->vksv_active_slot, r->bram_total_slots, r->present_slots, r->recognised_slots,
        r->first_recognised_slot, r->first_decoded_slot,
        veskar_v1_srm_envelope_kind_name(r->srm_envelope_kind),
        veskar_v1_srm_payload_probe_status_name(r->srm_probe_status), r->probe_ran,
        (size_t)r->payload_size, r->gkvk_magic,
        veskar_v1_srm_progress_import_status_name(r->progress_import_status),
        r->progress_import_ran, r->dungeon, r->level, (unsigned)(r->quest < 0 ? 0 : r->quest),
        r->party_import_ran, r->restored, r->champions, (unsigned)r->gold);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf returns the length the whole text needs, not what was stored: with a need of 900
    // and a size of 512 the function returns 511.
    return (size_t)n < size ? (size_t)n : size - 1;
}

const char *veskar_v1_startup_save_resume_source_evidence(void) {
    return "title D hero save: the console Backup RAM image with the game's TKS-SG.001 entry, "
           "written only from "
           "a player's template and updated in place only under this program's managed marker";
}

namespace {

// The file conditions of a restore: the canonical layout, a restorable
// campaign byte and a slot whose body decodes.
bool restorable_file(const char *path, VeskarV1PceBramInfo *info, VeskarV1PceBramBody *body) {
    // The classification is left in info even when a later condition fails, so the caller can
    // still see why. Both pointers are dereferenced and must not be null.
    return veskar_v1_pce_bram_classify_path(path, info) == VESKAR_BRAM_SAVE_ENTRY &&
           resumable(*info) && info->slot_valid && info->slot < VESKAR_BRAM_SLOTS &&
           info->body_offset == info->slot_offset && info->body_length == VESKAR_BRAM_BODY_SIZE &&
           veskar_v1_pce_bram_decode_original_body_path(path, body) && body->ok &&
           body->body_present;
}

}  // namespace

// Restores the hero and the campaign from the file. info and body, where given, are set on every
// path: to zeros if the world has no hero, otherwise to what was read.
int veskar_v1_startup_restore_pce_bram_veskar_path(VeskarV1World *world, const char *path,
                                                   VeskarV1PceBramInfo *info,
                                                   VeskarV1PceBramBody *body) {
    VeskarV1PceBramInfo i{};
    VeskarV1PceBramBody b{};
    if (info) *info = i;
    if (body) *body = b;
    int ok = 0;
    if (is_hero(world) && restorable_file(path, &i, &b)) {
        // The campaign first: when it is refused nothing has been written.
        if (veskar_v1_world_apply_campaign_completion_byte(world, b.raw[0]) == 1) {
            VeskarV1Champion &hero = world->party.champions[0];
            // The file holds one value for each pair, so the hero comes back with current and
            // maximum equal.
            hero.hp = hero.hp_max = (int16_t)b.words[0];
            hero.stamina = hero.stamina_max = (int16_t)b.words[1];
            hero.mana = hero.mana_max = (int16_t)b.words[2];
            for (int k = 0; k < 7; ++k) hero.attributes[k] = b.bytes[k];
            // The hero's arrays and the body's must have the same size: this copy is measured by
            // the hero's, the one in the encoder by the body's.
            std::memcpy(hero.save_stats.words, b.values16, sizeof hero.save_stats.words);
            std::memcpy(hero.save_stats.longs, b.values32, sizeof hero.save_stats.longs);
            ok = 1;
        }
    }
    if (info) *info = i;
    if (body) *body = b;
    return ok;
}

// Applies only the campaign byte, so it works without a hero in the party and changes no champion.
int veskar_v1_startup_restore_pce_bram_campaign_path(VeskarV1World *world, const char *path,
                                                     VeskarV1PceBramInfo *info) {
    VeskarV1PceBramInfo i{};
    VeskarV1PceBramBody b{};
    const bool file_ok = world && restorable_file(path, &i, &b);
    if (info) *info = i;
    return file_ok ? veskar_v1_world_apply_campaign_completion_byte(world, b.raw[0]) : 0;
}

int veskar_v1_startup_encode_pce_bram_veskar_record(const VeskarV1World *world,
                                                    const uint8_t *template_image,
                                                    size_t template_size, uint8_t *out,
                                                    size_t out_size) {
    if (!is_hero(world) || !template_image || !out) return 0;
    const VeskarV1Track02CampaignMaskSource &source = world->campaign_mask_source;
    // The completion has to stay below 128, because bit 7 of the stored byte is taken from the
    // template.
    if (!source.valid || source.mask_address != 9852 || source.mask_bits != 127 ||
        world->campaign_completion >= 128)
        return 0;
    VeskarV1PceBramInfo info;
    if (veskar_v1_pce_bram_classify(template_image, template_size, &info) !=
            VESKAR_BRAM_SAVE_ENTRY ||
        !resumable(info) || !info.slot_valid || info.body_length != VESKAR_BRAM_BODY_SIZE)
        return 0;
    uint8_t completion = 0;
    // The mask has to give the completion back unchanged; a value it would alter is refused, not
    // written in altered form.
    if (veskar_v1_world_campaign_completion_mask(world, world->campaign_completion, &completion) !=
            1 ||
        completion != world->campaign_completion)
        return 0;
    const VeskarV1Champion &hero = world->party.champions[0];
    // The file's words are unsigned, so a maximum of -1 would be stored as 65535.
    if (hero.hp_max < 0 || hero.stamina_max < 0 || hero.mana_max < 0) return 0;
    for (int16_t a : hero.attributes) {
        // The cast lets one comparison catch both ends: -1 becomes 65535 and is refused just as
        // 256 is.
        if ((uint16_t)a >= 256) return 0;
    }
    VeskarV1PceBramBody body{};
    // The record encoder demands both flags, which a decoder would otherwise have set. For the
    // campaign byte, completion 0x03 with a template byte of 0x85 gives 0x83; a completion of 7 or
    // more is refused by that encoder.
    body.ok = body.body_present = 1;
    // Bit 7 of the campaign byte means nothing to the game: the template's is kept.
    body.raw[0] = (uint8_t)(completion | (info.campaign_byte & 0x80));
    // The maxima are saved, not the current values, so damage taken before saving is gone after a
    // restore.
    body.words[0] = (uint16_t)hero.hp_max;
    body.words[1] = (uint16_t)hero.stamina_max;
    body.words[2] = (uint16_t)hero.mana_max;
    for (int k = 0; k < 7; ++k) body.bytes[k] = (uint8_t)hero.attributes[k];
    std::memcpy(body.values16, hero.save_stats.words, sizeof body.values16);
    std::memcpy(body.values32, hero.save_stats.longs, sizeof body.values32);
    return veskar_v1_pce_bram_encode_original_record(template_image, template_size, &body, out,
                                                     out_size);
}

// All or nothing: out is written only after the file has been read whole and closed without error.
int veskar_v1_startup_bram_read_exact(const char *path, uint8_t out[2048]) {
    if (!path || !path[0] || !out) return 0;
    FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    uint8_t buf[VESKAR_BRAM_IMAGE_SIZE];
    // Reading 2,048 bytes does not show that the file ends there, so one more read has to hit the
    // end.
    const bool whole =
        std::fread(buf, 1, sizeof buf, f) == sizeof buf && std::fgetc(f) == EOF && !std::ferror(f);
    const bool closed = std::fclose(f) == 0;
    if (!whole || !closed) return 0;
    std::memcpy(out, buf, sizeof buf);
    return 1;
}

// Rebuilds the line the marker should hold for this path and these bytes and compares it with the
// file. A missing marker counts as no match.
int veskar_v1_startup_managed_marker_matches_bytes(const char *save_path,
                                                   const uint8_t image[2048]) {
    char path[kMarkerPathLimit];
    if (!save_path || !save_path[0] || !image || !marker_path(save_path, path)) return 0;
    char want[64];
    marker_line(save_path, image, want);
    FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    char got[64] = {};
    // At most 63 bytes are taken, more than the 59 of a valid line, and anything after them makes
    // the match fail.
    const size_t n = std::fread(got, 1, 63, f);
    const bool whole = std::fgetc(f) == EOF && !std::ferror(f);
    std::fclose(f);
    return whole && n == std::strlen(want) && std::memcmp(got, want, n) == 0 ? 1 : 0;
}

// The temporary lies in the destination's folder, so the later rename stays within one file
// system. On failure temp is emptied, provided there is a buffer, and callers read an empty name
// as no file to remove.
int veskar_v1_startup_bram_open_unique_temp(char *temp, size_t temp_size, const char *destination, FILE **out) {
    if (out) *out = nullptr;
    if (!temp || !temp_size || !destination || !destination[0] || !out) return 0;
    const int n = std::snprintf(temp, temp_size, "%s.tmp.XXXXXX", destination);
    if (n < 0 || (size_t)n >= temp_size) {
        temp[0] = '\0';
        return 0;
    }
    // mkstemp fills in the X characters and creates the file for its owner alone; the mode is then
    // set to 0644 so that others can read the finished save.
    const int fd = asset_out_file_fault(ASSET_OUT_STEP_OPEN, destination) ? -1 : ::mkstemp(temp);
    if (fd < 0) {
        temp[0] = '\0';
        return 0;
    }
    ::fchmod(fd, 0644);
    FILE *f = ::fdopen(fd, "wb");
    // Until fdopen succeeds the descriptor belongs to this function, which has to close it and
    // remove the file itself.
    if (!f) {
        ::close(fd);
        ::unlink(temp);
        temp[0] = '\0';
        return 0;
    }
    *out = f;
    return 1;
}

namespace {

// At most 511 + 11 + 1 = 523 bytes are needed.
constexpr size_t kTempLimit = 528;        // a save path below 512 characters and ".tmp.XXXXXX"
constexpr size_t kMarkerTempLimit = 560;  // a marker path below 544 and the same

// Bytes in a new uniquely named temporary file beside `destination`:
// written, flushed, synchronised to the disk and closed. 1 with its name in
// `temp`; 0 with nothing left behind. Every step asks the writers' fault
// hook, so that tests can fail each one as the system would.
bool stage(const char *destination, const void *bytes, size_t n, char *temp, size_t temp_size) {
    FILE *f = nullptr;
    if (!veskar_v1_startup_bram_open_unique_temp(temp, temp_size, destination, &f)) return false;
    // The order matters: fflush hands the buffered bytes to the system, and only then can fsync
    // push them to the disk. EINVAL is let through because it means the file does not support
    // synchronising.
    bool ok = !asset_out_file_fault(ASSET_OUT_STEP_WRITE, destination) &&
              std::fwrite(bytes, 1, n, f) == n && std::fflush(f) == 0 &&
              !asset_out_file_fault(ASSET_OUT_STEP_SYNC, destination) &&
              (::fsync(::fileno(f)) == 0 || errno == EINVAL);
    // fclose comes first in the condition so that the stream is closed even when an earlier step
    // has failed.
    if (std::fclose(f) != 0 || asset_out_file_fault(ASSET_OUT_STEP_CLOSE, destination)) ok = false;
    if (!ok) {
        ::unlink(temp);
        temp[0] = '\0';
    }
    return ok;
}

// Emptying the name makes a second call do nothing.
void discard(char *temp) {
    if (temp[0]) ::unlink(temp);
    temp[0] = '\0';
}

// The staged file takes the destination's name; a failed rename removes it.
bool replace(char *temp, const char *destination) {
    // The temporary is used up whatever happens, so callers need not discard it after a failure.
    const bool ok = !asset_out_file_fault(ASSET_OUT_STEP_RENAME, destination) &&
                    FSP_ReplaceFile(temp, destination);
    if (!ok) ::unlink(temp);
    temp[0] = '\0';
    return ok;
}

// The marker line of `image` saved at `save_path`, staged beside the marker.
bool stage_marker(const char *save_path, const uint8_t *image, char (&marker)[kMarkerPathLimit],
                  char (&temp)[kMarkerTempLimit]) {
    if (!marker_path(save_path, marker)) return false;
    char line[64];
    marker_line(save_path, image, line);
    return stage(marker, line, std::strlen(line), temp, sizeof temp);
}

}  // namespace

// Marks the save as it now stands on disk, provided it is resumable. The marker is staged first,
// so a failed write leaves any older marker in place.
int veskar_v1_startup_write_managed_marker(const char *save_path) {
    uint8_t image[VESKAR_BRAM_IMAGE_SIZE];
    if (!save_path || !read_resumable(save_path, image)) return 0;
    char marker[kMarkerPathLimit], temp[kMarkerTempLimit];
    return stage_marker(save_path, image, marker, temp) && replace(temp, marker) ? 1 : 0;
}

namespace {

// The save at `path` as it stands before a write replaces it, so that a
// write whose marker cannot follow it can put it back.
struct Previous {
    // Stays false when the destination did not exist; undoing the write then means deleting the
    // new file.
    bool present = false;
    // Owned by this struct and freed with it. The struct is passed by reference, because a copy
    // would free the same buffer twice.
    uint8_t *bytes = nullptr;
    size_t size = 0;
    char aside[kPathLimit + 32] = {};  // where a player's own file was moved
    ~Previous() { std::free(bytes); }
};

// Puts the save back as it was before this write replaced it.
void restore_previous(const char *save_path, const Previous &previous) {
    // A file that was moved aside goes back by rename, since its bytes were not read into memory.
    // Otherwise the kept bytes are staged and renamed like any other save.
    if (previous.aside[0]) {
        std::rename(previous.aside, save_path);
    } else if (previous.present) {
        char temp[kTempLimit];
        if (stage(save_path, previous.bytes, previous.size, temp, sizeof temp)) replace(temp, save_path);
    } else {
        ::unlink(save_path);
    }
}

}  // namespace

// Shared by new saves, with update 0, and updates in place. Up to the first rename a failure
// removes the staged files and leaves the save at the destination or returns it there; after that
// the previous state is put back.
int veskar_v1_startup_write_pce_bram_veskar_record_impl(const VeskarV1World *world,
                                                        const char *source_path,
                                                        const char *destination_path, int update) {
    if (!source_path || !destination_path || !source_path[0] || !destination_path[0] ||
        std::strlen(source_path) >= kPathLimit || std::strlen(destination_path) >= kPathLimit)
        return 0;
    const bool same_text = std::strcmp(source_path, destination_path) == 0;
    // A new save needs a destination other than its template; only an update may name the same
    // path twice.
    if (!update && same_text) return 0;
    uint8_t source[VESKAR_BRAM_IMAGE_SIZE];
    VeskarV1PceBramInfo info;
    if (!veskar_v1_startup_bram_read_exact(source_path, source) ||
        veskar_v1_pce_bram_classify(source, sizeof source, &info) != VESKAR_BRAM_SAVE_ENTRY)
        return 0;
    // Checked against the very bytes that serve as the template below, so a file altered since its
    // marker was written is not updated.
    if (update && !veskar_v1_startup_managed_marker_matches_bytes(source_path, source)) return 0;
    uint8_t image[VESKAR_BRAM_IMAGE_SIZE];
    if (!veskar_v1_startup_encode_pce_bram_veskar_record(world, source, sizeof source, image,
                                                         sizeof image))
        return 0;
    // A new save must not land on its own template under another spelling.
    char a[kPathLimit], b[kPathLimit];
    // If either path cannot be resolved, this comparison is passed over and only the comparison of
    // the texts above applies.
    const bool resolved = FSP_ResolvePhysicalPath(a, sizeof a, source_path) == 1 &&
                          FSP_ResolvePhysicalPath(b, sizeof b, destination_path) == 1;
    if (resolved && std::strcmp(a, b) == 0 && !(update && same_text)) return 0;

    // The save is staged and read back before anything is replaced.
    char temp[kTempLimit];
    if (!stage(destination_path, image, sizeof image, temp, sizeof temp)) return 0;
    uint8_t back[VESKAR_BRAM_IMAGE_SIZE];
    VeskarV1PceBramInfo check;
    // The staged file is read from disk again and has to match byte for byte and still be
    // resumable; at this point the old save has not been touched.
    if (asset_out_file_fault(ASSET_OUT_STEP_READ_BACK, destination_path) ||
        !veskar_v1_startup_bram_read_exact(temp, back) || std::memcmp(back, image, sizeof image) != 0 ||
        veskar_v1_pce_bram_classify(back, sizeof back, &check) != VESKAR_BRAM_SAVE_ENTRY ||
        !resumable(check)) {
        discard(temp);
        return 0;
    }
    // So is its marker: when the marker cannot be written, the save is not
    // touched either, and a later update still finds the two agreeing.
    char marker[kMarkerPathLimit], marker_temp[kMarkerTempLimit];
    if (!stage_marker(destination_path, image, marker, marker_temp)) {
        discard(temp);
        return 0;
    }
    Previous previous;
    if (FSP_FileExists(destination_path)) {
        previous.present = true;
        uint8_t old[VESKAR_BRAM_IMAGE_SIZE];
        // A file at the destination counts as this program's own only if it has the exact size and
        // its marker matches.
        const bool managed = veskar_v1_startup_bram_read_exact(destination_path, old) &&
                             veskar_v1_startup_managed_marker_matches_bytes(destination_path, old);
        // For an update or a managed save the old bytes, from 1 to 1,048,576 of them, are held in
        // memory so that they can be written back.
        const bool kept =
            !update && !managed
                // A player's own file at the save path, which this program
                // did not write, is kept under a side name rather than
                // replaced.
                ? FSP_MoveAside(destination_path, ".before-glimmerak", previous.aside,
                                sizeof previous.aside) == 1
                : asset_read_regular_file(destination_path, 1, 1u << 20, &previous.bytes,
                                          &previous.size) == 1;
        // Without a way to restore the old file the write is given up, and both staged files go.
        if (!kept) {
            discard(marker_temp);
            discard(temp);
            return 0;
        }
    }
    if (!replace(temp, destination_path)) {
        discard(marker_temp);
        // The rename did not happen, so the old save is still in place unless it was moved aside;
        // only that case needs undoing.
        if (previous.aside[0]) std::rename(previous.aside, destination_path);
        return 0;
    }
    // The new save is already in place here. Left with the old marker it would fail the match and
    // could not be updated again, so the save is put back too.
    if (!replace(marker_temp, marker)) {
        restore_previous(destination_path, previous);
        return 0;
    }
    return 1;
}

// The template is only read, and save_path must not lead to the same file.
int veskar_v1_startup_write_pce_bram_veskar_record(const VeskarV1World *world,
                                                   const char *template_path,
                                                   const char *save_path) {
    return veskar_v1_startup_write_pce_bram_veskar_record_impl(world, template_path, save_path, 0);
}

// The save serves as its own template, so its bytes outside the active body carry over. The write
// reads the file and checks the marker once more, in case it changed after this test.
int veskar_v1_startup_update_pce_bram_veskar_save(const VeskarV1World *world,
                                                  const char *save_path) {
    uint8_t image[VESKAR_BRAM_IMAGE_SIZE];
    if (!save_path || !read_resumable(save_path, image) ||
        !veskar_v1_startup_managed_marker_matches_bytes(save_path, image))
        return 0;
    return veskar_v1_startup_write_pce_bram_veskar_record_impl(world, save_path, save_path, 1);
}

// Only reads: the file has to be resumable, its body has to decode and its marker has to match the
// path as given here.
int veskar_v1_startup_is_pce_bram_managed_save(const char *path) {
    uint8_t image[VESKAR_BRAM_IMAGE_SIZE];
    VeskarV1PceBramBody body;
    return path && read_resumable(path, image) &&
                   veskar_v1_pce_bram_decode_original_body(image, sizeof image, &body) &&
                   veskar_v1_startup_managed_marker_matches_bytes(path, image)
               ? 1
               : 0;
}
