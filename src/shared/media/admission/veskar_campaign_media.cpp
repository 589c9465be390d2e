/*
 * Turns a path and an expected MD5 into a campaign record that says whether a Track 02 image was
 * found and verified, and checks capture plans against such a record. Discovery clears the record,
 * picks a branch by the kind of path (one with "::", one not on disk, a directory, a plain file),
 * runs the raw media intake into the record and settles status and reason from its result. The
 * later checks only read that record, so discovery has to come first. Separate functions test a
 * plan for being empty, complete or matched to the media, and hash its content.
 */
#include "shared/media/veskar_campaign_media.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "shared/media/asset_find_md5.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;

// Two null texts do not count as equal: a null on either side gives false, so a missing digest
// cannot match another missing one.
bool eq(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Cuts text to size - 1 bytes and terminates it; null text becomes an empty string. The size must
// be at least 1, since 0 would wrap size - 1 to a huge bound. With size 4, "abcdef" is stored as
// "abc".
void copy_text(char *out, size_t size, const char *text) {
    const char *from = text ? text : "";
    const size_t n = strnlen(from, size - 1);
    std::memcpy(out, from, n);
    out[n] = '\0';
}

bool has_extension(const char *path, const char *ext) {
    const size_t n = std::strlen(path), e = std::strlen(ext);
    // The length test comes first so that a path shorter than the extension, such as "a" against
    // ".iso", does not start the compare before its first byte.
    return n >= e && veskar_v1_track02_media_ieq(path + n - e, ext);
}

// An intake fits when it verified the very image the campaign asked for.
bool intake_fits(const VeskarV1Track02Campaign &c) {
    return c.intake.status == VESKAR_TRACK02_INTAKE_VERIFIED && c.intake.variant == c.variant &&
           eq(c.intake.track02_md5, c.track02_md5);
}

void verified(VeskarV1Track02Campaign &c) {
    c.identity_verified = 1;
    c.layout_verified = 1;
    c.status = VESKAR_CAMPAIGN_STATUS_READY;
    c.reason = 0;
}

// Identified media whose intake does not fit.
void failed(VeskarV1Track02Campaign &c) {
    c.status = VESKAR_CAMPAIGN_STATUS_FAILED;
    // The intake's own reason is preferred; the hash mismatch stands in when it gave none, so a
    // failed record does not carry the 0 that verified uses for success.
    c.reason = c.intake.reason ? c.intake.reason : VESKAR_TRACK02_REASON_EXPECTED_HASH_MISMATCH;
}

void nothing(VeskarV1Track02Campaign &c, int32_t reason) {
    c.status = VESKAR_CAMPAIGN_STATUS_NOTHING;
    c.reason = reason;
}

void intake_of(const char *path, VeskarV1Track02Campaign &c) {
    veskar_v1_track02_raw_media_intake_discover(path, &c.intake);
}

struct Fnv {
    uint32_t h = kFnvBasis;
    void byte(uint8_t b) { h = gk_fnv1a32_byte(h, b); }
    // Feeds the low bytes of v, least significant first, by shifting rather than by reading
    // memory, so the hash does not depend on the machine's byte order. le(0x1234, 4) feeds 0x34,
    // 0x12, 0, 0.
    void le(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
    }
};

// Offsets, palette words and the route flag are left out of the test: a zero there does not make a
// route incomplete, while a zero size, checksum, record or identity does.
bool route_complete(const VeskarV1Track02CaptureRoute &r) {
    return r.cd_record && r.loader_bytes && r.loader_checksum && r.palette_identity && r.bitmap_bytes &&
           r.bitmap_identity && r.destination_record && r.destination_bytes && r.destination_identity;
}

bool words_zero(const uint32_t *w, int n) {
    for (int i = 0; i < n; ++i) {
        if (w[i]) return false;
    }
    return true;
}

// The text itself, or a copy of it when it lies inside the record.
const char *kept_apart(const char *text, const VeskarV1Track02Campaign *record, char *copy, size_t size) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(text);
    const uintptr_t start = reinterpret_cast<uintptr_t>(record);
    // The addresses are compared as integers because ordering pointers into unrelated objects has
    // no dependable result in C++. The end is exclusive: text at start + sizeof *record is already
    // outside and is returned as it is.
    if (!text || at < start || at >= start + sizeof *record) return text;
    copy_text(copy, size, text);
    return copy;
}

}  // namespace

// Returns 0 only when there is no record to fill. 1 means the record was written, whether the
// outcome is ready, failed or nothing, so callers have to read status and reason.
int veskar_v1_track02_campaign_media_discover(const char *path_in, const char *md5_in, int search_depth,
                                              VeskarV1Track02Campaign *out) {
    if (!out) return 0;
    // A rescan may be asked with the path or digest the last discovery left
    // in this very record (the launcher's media path of a ready campaign):
    // those are copied before the record is cleared.
    // Every text field of the record is at most this long.
    char path_copy[sizeof out->media_path], md5_copy[sizeof out->media_path];
    const char *path = kept_apart(path_in, out, path_copy, sizeof path_copy);
    const char *md5_text = kept_apart(md5_in, out, md5_copy, sizeof md5_copy);
    *out = VeskarV1Track02Campaign{};
    VeskarV1Track02Campaign &c = *out;
    if (!path || !path[0] || !md5_text || std::strlen(md5_text) != 32 ||
        veskar_v1_track02_variant_for_md5(md5_text) == 0) {
        c.status = VESKAR_CAMPAIGN_STATUS_FAILED;
        c.reason = VESKAR_TRACK02_REASON_EXPECTED_HASH_MISMATCH;
        return 1;
    }
    c.variant = veskar_v1_track02_variant_for_md5(md5_text);
    copy_text(c.track02_md5, sizeof c.track02_md5, md5_text);

    // A path with "::" goes to the intake without asking stat, which would look for a file of that
    // literal name. On a misfit media_path is left unfilled, since it is copied only after the
    // check.
    if (std::strstr(path, "::")) {
        intake_of(path, c);
        if (!intake_fits(c)) {
            failed(c);
            return 1;
        }
        c.layout = VESKAR_CAMPAIGN_LAYOUT_VIRTUAL;
        c.media_path_known = 1;
        // Both marks make veskar_v1_track02_campaign_ready return 0 for this record although its
        // status is READY.
        c.virtual_path[0] = c.virtual_path[1] = 1;
        copy_text(c.media_path, sizeof c.media_path, path);
        verified(c);
        return 1;
    }

    struct stat st;
    if (::stat(path, &st) != 0) {
        // A path the file system cannot describe may still be one the
        // intake knows how to assemble, such as a split set's first file.
        if (has_extension(path, ".iso") || has_extension(path, ".bin")) {
            intake_of(path, c);
            if (intake_fits(c)) {
                c.layout = VESKAR_CAMPAIGN_LAYOUT_DIRECT;
                c.media_path_known = 1;
                // The path the intake settled on is recorded, since stat found nothing under the
                // name that was asked for.
                copy_text(c.media_path, sizeof c.media_path, c.intake.track02_path);
                verified(c);
                return 1;
            }
        }
        // An intake reason of 0 or 1 is replaced by PATH_UNAVAILABLE, while 2 and above are passed
        // on.
        nothing(c, c.intake.reason > 1 ? c.intake.reason : VESKAR_TRACK02_REASON_PATH_UNAVAILABLE);
        return 1;
    }

    if (S_ISDIR(st.st_mode)) {
        char found[512] = {};
        // The search has to report exactly 1 and leave a path; other results count as nothing
        // found rather than as failed media. search_depth matters only in this branch.
        if (asset_find_by_md5(path, md5_text, found, sizeof found, search_depth) != 1 || !found[0]) {
            nothing(c, VESKAR_TRACK02_REASON_PATH_UNAVAILABLE);
            return 1;
        }
        // Path and layout are recorded before the intake runs, so a record that ends as failed
        // still names the file that was found.
        c.media_path_known = 1;
        copy_text(c.media_path, sizeof c.media_path, found);
        const bool is_virtual = std::strstr(found, "::") != nullptr;
        c.virtual_path[0] = c.virtual_path[1] = is_virtual ? 1 : 0;
        c.layout = is_virtual ? VESKAR_CAMPAIGN_LAYOUT_VIRTUAL : VESKAR_CAMPAIGN_LAYOUT_DIRECT;
        intake_of(found, c);
        if (intake_fits(c)) {
            verified(c);
        } else {
            failed(c);
        }
        return 1;
    }

    const bool cue = has_extension(path, ".cue");
    if (!S_ISREG(st.st_mode) || !(cue || has_extension(path, ".bin") || has_extension(path, ".iso"))) {
        nothing(c, VESKAR_TRACK02_REASON_PATH_UNAVAILABLE);
        return 1;
    }
    c.media_path_known = 1;
    copy_text(c.media_path, sizeof c.media_path, path);
    // A sheet gives the DIRECT layout and a bare .bin or .iso the FILE layout, so
    // veskar_v1_track02_campaign_direct_layout returns 0 for the latter even when it is verified.
    c.layout = cue ? VESKAR_CAMPAIGN_LAYOUT_DIRECT : VESKAR_CAMPAIGN_LAYOUT_FILE;
    intake_of(path, c);
    if (intake_fits(c)) {
        verified(c);
    } else {
        failed(c);
    }
    return 1;
}

const char *veskar_v1_track02_campaign_media_failure_reason_id(const VeskarV1Track02Campaign *campaign) {
    return campaign ? veskar_v1_track02_media_failure_reason_id(campaign->reason) : "none";
}

int veskar_v1_track02_campaign_ready(const VeskarV1Track02Campaign *m) {
    return m && m->status == VESKAR_CAMPAIGN_STATUS_READY && !m->spare && !m->virtual_path[0] &&
                   !m->virtual_path[1] && m->identity_verified && m->layout_verified && m->media_path_known &&
                   m->media_path[0]
               ? 1
               : 0;
}

int veskar_v1_track02_campaign_direct_layout(const VeskarV1Track02Campaign *m) {
    if (!m) return 0;
    const VeskarV1Track02Intake &in = m->intake;
    // Exactly one sector kind has to be set: raw 1 with cooked 0 passes, while 1 and 1 or 0 and 0
    // fail. Reason 0 is what verified writes, but the status itself is not looked at here.
    return m->layout == VESKAR_CAMPAIGN_LAYOUT_DIRECT && m->reason == 0 &&
                   ((in.raw_sectors != 0) != (in.cooked_sectors != 0)) && in.track02_path[0] && in.file_size &&
                   in.sector_count && in.user_data_length
               ? 1
               : 0;
}

// A null plan counts as absent. One stray reserved word is enough to make a plan neither absent
// nor complete.
int veskar_v1_track02_capture_target_plan_absent(const VeskarV1Track02CaptureTargetPlan *plan) {
    if (!plan) return 1;
    // Field by field rather than over the bytes: padding is not part of a plan.
    if (!words_zero(plan->header, VESKAR_CAPTURE_PLAN_HEADER_WORDS) || !words_zero(plan->reserved, 4)) return 0;
    for (const VeskarV1Track02CaptureRoute &r : plan->routes) {
        if (r.route || r.variant || r.track02_md5[0] || r.cd_record || r.loader_offset || r.loader_bytes ||
            r.loader_checksum || r.palette_words[0] || r.palette_words[1] || r.palette_words[2] ||
            r.palette_identity || r.route_flag || r.bitmap_offset || r.bitmap_bytes || r.bitmap_identity ||
            r.destination_record || r.destination_offset || r.destination_bytes || r.destination_identity ||
            !words_zero(r.reserved, 4)) {
            return 0;
        }
    }
    return 1;
}

// Returns 0 for a plan that cannot be identified: null, first header word zero, a reserved word
// set, a route out of its slot, or a digest that is empty or unterminated. The hash depends on the
// order and width of the fields fed below, so changing either gives existing plans other
// identities.
uint32_t veskar_v1_track02_capture_target_plan_identity(const VeskarV1Track02CaptureTargetPlan *plan) {
    if (!plan || !plan->header[0] || !words_zero(plan->reserved, 4)) return 0;
    Fnv f;
    // Word 0 is only tested for being set and is not hashed, so two plans that differ there alone
    // share an identity as long as it is non-zero in both.
    for (int i = 1; i < VESKAR_CAPTURE_PLAN_HEADER_WORDS; ++i) f.le(plan->header[i], 4);
    for (uint32_t i = 0; i < VESKAR_CAPTURE_PLAN_ROUTES; ++i) {
        const VeskarV1Track02CaptureRoute &r = plan->routes[i];
        const size_t md5_len = strnlen(r.track02_md5, sizeof r.track02_md5);
        if (r.route != i || md5_len == 0 || md5_len == sizeof r.track02_md5 || !words_zero(r.reserved, 4)) return 0;
        f.le(r.route, 4);
        f.le(r.variant, 4);
        // The terminator is hashed as well, which marks the end of the digest in the byte stream;
        // bytes behind it in the array do not count.
        for (size_t k = 0; k <= md5_len; ++k) f.byte(static_cast<uint8_t>(r.track02_md5[k]));
        f.le(r.cd_record, 4);
        f.le(r.loader_offset, 8);
        f.le(r.loader_bytes, 8);
        f.le(r.loader_checksum, 4);
        // The 16-bit words are fed as 4 bytes each: 0x0102 goes in as 02 01 00 00.
        for (uint16_t w : r.palette_words) f.le(w, 4);
        f.le(r.palette_identity, 4);
        f.le(r.route_flag, 4);
        f.le(r.bitmap_offset, 8);
        f.le(r.bitmap_bytes, 8);
        f.le(r.bitmap_identity, 4);
        f.le(r.destination_record, 4);
        f.le(r.destination_offset, 8);
        f.le(r.destination_bytes, 8);
        f.le(r.destination_identity, 4);
    }
    return f.h;
}

int veskar_v1_track02_capture_target_plan_complete(const VeskarV1Track02CaptureTargetPlan *plan) {
    if (!plan || !words_zero(plan->reserved, 4)) return 0;
    for (uint32_t w : plan->header) {
        if (!w) return 0;
    }
    const VeskarV1Track02CaptureRoute &first = plan->routes[0];
    for (uint32_t i = 0; i < VESKAR_CAPTURE_PLAN_ROUTES; ++i) {
        const VeskarV1Track02CaptureRoute &r = plan->routes[i];
        // Each route has to sit at the slot of its own number and agree with route 0 on variant
        // and digest, and the digest must map to that same variant. Route 0 is compared with
        // itself here, so for it only the mapping is a real test of the pair.
        if (r.route != i || !words_zero(r.reserved, 4) || r.variant != first.variant ||
            !eq(r.track02_md5, first.track02_md5) ||
            veskar_v1_track02_variant_for_md5(r.track02_md5) != static_cast<int>(r.variant) || !route_complete(r)) {
            return 0;
        }
    }
    return 1;
}

// Asks whether the plan belongs to this campaign's media, not whether it is finished: of the
// header only word 0 has to be set, and sizes and identities of the routes are not examined, so a
// matching plan can still fail the complete test.
int plan_matches_media(const VeskarV1Track02CaptureTargetPlan *plan, const VeskarV1Track02Campaign *c) {
    if (!plan || !c || c->status != VESKAR_CAMPAIGN_STATUS_READY || c->spare || !c->identity_verified ||
        !c->variant || !c->track02_md5[0] || !plan->header[0] || !words_zero(plan->reserved, 4)) {
        return 0;
    }
    for (uint32_t i = 0; i < VESKAR_CAPTURE_PLAN_ROUTES; ++i) {
        const VeskarV1Track02CaptureRoute &r = plan->routes[i];
        if (r.route != i || r.variant != static_cast<uint32_t>(c->variant) || !eq(r.track02_md5, c->track02_md5) ||
            !words_zero(r.reserved, 4)) {
            return 0;
        }
    }
    return 1;
}

int veskar_v1_track02_campaign_media_bind_capture_plan(const VeskarV1Track02Campaign *campaign,
                                                       const VeskarV1Track02CaptureTargetPlan *plan) {
    return plan_matches_media(plan, campaign);
}

// Tells whether an intake still describes what the campaign recorded. Both intakes have to be
// verified and name the campaign's image; then layout, paths and sizes must agree one by one, so
// an image of the same digest under another path or with another start is not current.
int veskar_v1_track02_campaign_media_direct_layout_current(const VeskarV1Track02Campaign *c,
                                                           const VeskarV1Track02Intake *in,
                                                           const VeskarV1Track02CaptureTargetPlan *plan) {
    if (!c || !in || !plan) return 0;
    if (c->status != VESKAR_CAMPAIGN_STATUS_READY || c->spare || !c->identity_verified || !c->layout_verified ||
        !plan_matches_media(plan, c)) {
        return 0;
    }
    const VeskarV1Track02Intake &own = c->intake;
    if (own.status != VESKAR_TRACK02_INTAKE_VERIFIED || in->status != VESKAR_TRACK02_INTAKE_VERIFIED) return 0;
    if (own.variant != c->variant || in->variant != c->variant || !eq(own.track02_md5, c->track02_md5) ||
        !eq(in->track02_md5, c->track02_md5)) {
        return 0;
    }
    return own.from_cue == in->from_cue && own.raw_sectors == in->raw_sectors &&
                   own.cooked_sectors == in->cooked_sectors && own.raw_trace_ready == in->raw_trace_ready &&
                   eq(own.source_path, in->source_path) && eq(own.track02_path, in->track02_path) &&
                   own.start_frames == in->start_frames && own.file_size == in->file_size &&
                   own.sector_count == in->sector_count && own.user_data_offset == in->user_data_offset &&
                   own.user_data_length == in->user_data_length
               ? 1
               : 0;
}
