/*
 * Issues requirements for owner material captures and later accepts the data that satisfies them.
 * A requirement is built first, for one capture, a campaign, one witness or several witnesses, and
 * the import calls refuse one that is not in its freshly built state. Single captures are checked
 * again against a target rebuilt by the engine, while campaign imports chain through campaign,
 * artifact and preflight checks. The last function picks the witness that belongs to the engine's
 * current level. Failed calls reset or invalidate their main result, so callers should go by the
 * return value and the valid or imported fields.
 */
#include "zorva/tools/zorva_owner_material_requirements.h"

#include <cstring>

#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// Clears the whole object bytewise, so Requirement types must stay plain data. It leaves valid at
// zero, and builders set that last. It is also called on failure to drop texts or witnesses
// already written.
template <class Requirement>
void start(Requirement *out) {
    std::memset(out, 0, sizeof *out);
    out->head.capture_required = 1;
    out->head.one = 1;
    out->fixed_set = 1;
}

// True only for a requirement still waiting for its capture. Once a resume has marked it consumed
// this fails, so the resulting requirement cannot be resumed again.
template <class Requirement>
bool built_state(const Requirement &r) {
    return r.head.valid == 1 && r.head.capture_required == 1 && r.head.capture_consumed == 0 &&
           r.head.capture_imported == 0 && r.head.one == 1 && r.fixed_set == 1 &&
           r.fixed_clear == 0;
}

// Both texts and the mode are checked before anything is written. The 65 bytes are 64 hex digits
// plus the terminator, so the copies depend on the validity check having passed.
template <class Requirement>
bool take_texts(const char *capture, uint32_t mode, const char *artifact, Requirement *out) {
    if (!zorva_v1_launcher_sha256_text_valid(capture) ||
        !zorva_v1_launcher_sha256_text_valid(artifact) || mode < 1 || mode > 3)
        return false;
    out->capture_mode = mode;
    std::memcpy(out->texts.capture_sha256, capture, 65);
    std::memcpy(out->texts.artifact_sha256, artifact, 65);
    return true;
}

// The values the requirement's target must share with the one the engine
// builds now: the level and its file, the owner cell, the structure-3 entry
// and the structure-2 descriptor with both its digests.
bool same_target(const ZorvaV1MaterialCaptureTarget &a, const ZorvaV1MaterialCaptureTarget &b) {
    const ZorvaV1Structure1aStructure3CaptureTarget &x = a.owner, &y = b.owner;
    const ZorvaV1Structure2DescriptorCaptureTarget &d = a.material.descriptor,
                                                   &e = b.material.descriptor;
    return a.valid == 1 && b.valid == 1 && a.level_index == b.level_index &&
           a.material.digest == b.material.digest && x.owner_x == y.owner_x &&
           x.owner_y == y.owner_y && x.structure1f_entry_index == y.structure1f_entry_index &&
           x.structure1a_index == y.structure1a_index &&
           x.target.entry_index == y.target.entry_index && d.texture_index == e.texture_index &&
           d.record_digest == e.record_digest && d.payload_digest == e.payload_digest;
}

bool campaign_requirement_built(const ZorvaV1OwnerMaterialCampaignRequirement *r) {
    return r && built_state(*r) && r->count >= 2 && r->count <= (uint32_t)ZORVA_OWNER_CAMPAIGN_MAX;
}

}  // namespace

// The engine rebuilds the target from cell, entry and face, and the caller's target must agree
// with it. A requirement made for another level or changed material is refused here, both when
// first built and when resumed.
int zorva_v1_launcher_admit_m12_m11_owner_material_capture_required(
    ZorvaEngine *e, int cell, int entry_index, int face_ordinal,
    const ZorvaV1MaterialCaptureTarget *target, const char *capture, uint32_t mode,
    const char *artifact, ZorvaV1OwnerMaterialCaptureRequirement *out) {
    if (!out) return 0;
    start(out);
    if (!e || !target || !take_texts(capture, mode, artifact, out)) {
        start(out);
        return 0;
    }
    ZorvaV1MaterialCaptureTarget now;
    ZorvaV1Structure1aStructure3BuildStatus status;
    if (zorva_v1_engine_build_structure1a_structure3_material_capture_target(
            e, cell, entry_index, face_ordinal, &now, &status) != 1 ||
        !same_target(now, *target)) {
        start(out);
        return 0;
    }
    out->cell = cell;
    out->entry_index = entry_index;
    out->face_ordinal = face_ordinal;
    // Keeps the caller's target rather than the rebuilt one, and later capture admission compares
    // the file with this copy.
    out->target = *target;
    out->head.valid = 1;
    return 1;
}

// Repeats the requirement's admission against the engine before looking at the capture. r and out
// must be different objects, since out is cleared before r is read and a shared object would fail
// as invalid.
int zorva_v1_launcher_resume_m12_m11_owner_material_capture(
    ZorvaEngine *e, const ZorvaV1OwnerMaterialCaptureRequirement *r, const uint8_t *capture,
    size_t length, ZorvaV1OwnerMaterialCaptureRequirement *out,
    ZorvaV1OwnerMaterialAdmission *admission) {
    if (!out || !admission) return 0;
    start(out);
    // Called with nulls purely to reset admission, so the early returns below leave it defined.
    zorva_v1_owner_material_capture_admit(nullptr, nullptr, 0, admission);
    if (!r || !built_state(*r)) return 0;
    if (!zorva_v1_launcher_admit_m12_m11_owner_material_capture_required(
            e, r->cell, r->entry_index, r->face_ordinal, &r->target, r->texts.capture_sha256,
            r->capture_mode, r->texts.artifact_sha256, out))
        return 0;
    if (!zorva_v1_owner_material_capture_admit(&out->target, capture, length, admission)) {
        // The rest of out stays filled in for inspection; only the cleared valid word marks it as
        // unusable.
        out->head.valid = 0;
        return 0;
    }
    out->head.capture_required = 0;
    out->head.capture_consumed = 1;
    out->head.capture_imported = 1;
    return 1;
}

// Adds the trace to the resume step. The capture is admitted first because its header supplies the
// length and digest the trace must match.
int zorva_v1_launcher_import_m12_m11_owner_material_capture(
    ZorvaEngine *e, const ZorvaV1OwnerMaterialCaptureRequirement *r, const uint8_t *capture,
    size_t length, const char *trace, size_t trace_length, const uint8_t *raw, size_t raw_length,
    int promote, ZorvaV1OwnerMaterialCaptureRequirement *out,
    ZorvaV1OwnerMaterialCaptureImport *im) {
    if (!out || !im) return 0;
    std::memset(im, 0, sizeof *im);
    if (!zorva_v1_launcher_resume_m12_m11_owner_material_capture(e, r, capture, length, out,
                                                                 &im->admission))
        return 0;
    im->trace_matches = trace && trace_length == im->admission.trace_length &&
                        zorva_v1_tools_fnv1a64(reinterpret_cast<const uint8_t *>(trace),
                                               trace_length) == im->admission.trace_fnv1a64;
    // The short circuit keeps a mismatched trace from reaching the engine at all.
    if (!im->trace_matches || zorva_v1_engine_admit_structure1a_structure3_material_capture_trace(
                                  e, r->cell, r->entry_index, r->face_ordinal, trace, trace_length,
                                  raw, raw_length, promote, &im->trace) != 1) {
        // Undoes the flags the resume step set, so a capture whose trace failed is not reported as
        // consumed. The admission in im remains filled, and imported stays zero.
        out->head.valid = 0;
        out->head.capture_required = 1;
        out->head.capture_consumed = out->head.capture_imported = 0;
        return 0;
    }
    im->imported = 1;
    return 1;
}

int zorva_v1_launcher_export_m12_owner_material_capture_campaign_required(
    uint32_t count, const char *capture, uint32_t mode, const char *artifact,
    ZorvaV1OwnerMaterialCampaignRequirement *out) {
    if (!out) return 0;
    start(out);
    if (count < 2 || count > (uint32_t)ZORVA_OWNER_CAMPAIGN_MAX ||
        !take_texts(capture, mode, artifact, out)) {
        start(out);
        return 0;
    }
    out->count = count;
    out->head.valid = 1;
    return 1;
}

// The number of triples must equal the count fixed in the requirement, and t must hold that many
// elements.
int zorva_v1_launcher_import_m12_owner_material_capture_campaign(
    const ZorvaV1OwnerMaterialCampaignRequirement *r, const ZorvaV1OwnerMaterialCampaignTriple *t,
    int count, ZorvaV1OwnerMaterialCampaignImport *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // These null calls give both nested results their usual refused state, including constant
    // words that the memset alone would leave at zero.
    zorva_v1_owner_material_capture_campaign_admit(nullptr, 0, &out->campaign);
    zorva_v1_owner_material_capture_campaign_artifact_admit(nullptr, nullptr, 0, &out->artifact);
    if (!campaign_requirement_built(r)) return 0;
    // Copied before the triples are checked, so texts and count are present even when the import
    // is refused.
    out->texts = r->texts;
    out->count = r->count;
    // The negative test comes first because the cast would turn -1 into 4294967295.
    if (count < 0 || (uint32_t)count != r->count ||
        !zorva_v1_owner_material_capture_campaign_admit(t, count, &out->campaign))
        return 0;
    out->imported = 1;
    return 1;
}

int zorva_v1_launcher_import_m12_owner_material_capture_campaign_artifact(
    const ZorvaV1OwnerMaterialCampaignRequirement *r, const ZorvaV1OwnerMaterialCampaignTriple *t,
    int count, const uint8_t *artifact, size_t length, ZorvaV1OwnerMaterialCampaignImport *out) {
    if (!out) return 0;
    if (!zorva_v1_launcher_import_m12_owner_material_capture_campaign(r, t, count, out)) return 0;
    // The campaign import has already set imported to 1. Overwriting it with the artifact result
    // makes the word cover both steps, so a bad artifact brings it back to 0.
    out->imported = (uint32_t)zorva_v1_owner_material_capture_campaign_artifact_admit(
        &out->campaign, artifact, length, &out->artifact);
    return (int)out->imported;
}

// Binds a witness index to a campaign size. The import compares that size again, so the
// requirement cannot be used with a campaign of a different count.
int zorva_v1_launcher_admit_m12_owner_material_capture_witness_required(
    const ZorvaV1OwnerMaterialCampaignRequirement *c, uint32_t index,
    ZorvaV1OwnerMaterialWitnessRequirement *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!campaign_requirement_built(c) || index >= c->count) return 0;
    out->valid = 1;
    out->witness_index = index;
    out->campaign_count = c->count;
    return 1;
}

int zorva_v1_launcher_import_m12_owner_material_capture_witness(
    const ZorvaV1OwnerMaterialWitnessRequirement *w,
    const ZorvaV1OwnerMaterialCampaignRequirement *c, const ZorvaV1OwnerMaterialCampaignTriple *t,
    int count, const uint8_t *artifact, size_t length,
    const ZorvaV1OwnerMaterialCaptureArtifact *capture, ZorvaV1OwnerMaterialWitnessImport *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    zorva_v1_owner_material_capture_artifact_preflight(nullptr, &out->preflight);
    if (!w || !w->valid || !c || w->campaign_count != c->count || !capture) return 0;
    // Checked before the campaign is rebuilt, so a capture for another witness is refused cheaply
    // and names_index tells that case apart.
    out->names_index = capture->campaign_index == w->witness_index;
    if (!out->names_index) return 0;
    if (!zorva_v1_launcher_import_m12_owner_material_capture_campaign_artifact(
            c, t, count, artifact, length, &out->campaign))
        return 0;
    // Works on a copy so the preflight uses the campaign just admitted, whatever campaign pointer
    // the caller supplied, and the caller's struct is left unchanged.
    ZorvaV1OwnerMaterialCaptureArtifact a = *capture;
    a.campaign = &out->campaign.campaign;
    if (!zorva_v1_owner_material_capture_artifact_preflight(&a, &out->preflight)) return 0;
    out->imported = 1;
    return 1;
}

int zorva_v1_launcher_admit_m12_owner_material_capture_multi_witness_required(
    uint32_t campaign_count, const uint32_t *witnesses, int n, const char *capture, uint32_t mode,
    const char *artifact, ZorvaV1OwnerMaterialMultiWitnessRequirement *out) {
    if (!out) return 0;
    start(out);
    // The limit on n also bounds the writes to out->witnesses below.
    if (campaign_count < 2 || campaign_count > (uint32_t)ZORVA_OWNER_CAMPAIGN_MAX || !witnesses ||
        n < 2 || n > ZORVA_OWNER_CAMPAIGN_MAX || !take_texts(capture, mode, artifact, out)) {
        start(out);
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        bool repeated = false;
        // Witnesses must be distinct and below campaign_count. With a count of 3, {0, 2, 0} is
        // refused at its third element and {0, 3} at its second; either way start clears the
        // indices already stored.
        for (int j = 0; j < i; ++j) repeated = repeated || witnesses[j] == witnesses[i];
        if (witnesses[i] >= campaign_count || repeated) {
            start(out);
            return 0;
        }
        out->witnesses[i] = witnesses[i];
    }
    out->campaign_count = campaign_count;
    out->witness_count = (uint32_t)n;
    out->head.valid = 1;
    return 1;
}

// Admits the campaign afresh from the triples, then looks for a listed witness whose level is the
// one the engine is on.
int zorva_v1_launcher_admit_m11_multi_witness_dungeon_capture_start(
    const ZorvaEngine *e, const ZorvaV1OwnerMaterialMultiWitnessRequirement *r,
    const ZorvaV1OwnerMaterialCampaignTriple *t, int count, ZorvaV1OwnerMaterialDungeonStart *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Zero is a usable level, so -1 marks a refused start.
    out->level = -1;
    if (!e || !r || !built_state(*r) || r->witness_count < 2 || count < 0 ||
        (uint32_t)count != r->campaign_count || e->game.level < 0)
        return 0;
    ZorvaV1OwnerMaterialCampaign campaign;
    if (!zorva_v1_owner_material_capture_campaign_admit(t, count, &campaign)) return 0;
    for (uint32_t i = 0; i < r->witness_count && i < (uint32_t)ZORVA_OWNER_CAMPAIGN_MAX; ++i) {
        const uint32_t index = r->witnesses[i];
        if (index >= campaign.count) return 0;
        const ZorvaV1OwnerMaterialCampaignEntry &row = campaign.entries[index];
        // Campaign admission refuses repeated levels, so at most one entry can match. With entry
        // levels 2, 5, 7 and witnesses {0, 2}, level 7 skips index 0 and starts index 2, while
        // level 5 has no listed witness and returns 0.
        if (row.level != (uint32_t)e->game.level) continue;
        // The first witness of the current level decides.
        const ZorvaV1MaterialCaptureTarget &target = t[index].target;
        // fixed[3] and fixed[4] are tested here because campaign admission does not require them.
        // A failure ends the search instead of trying the next witness.
        if (!target.valid || target.level_index != e->game.level || target.fixed[0] != 1 ||
            target.fixed[1] != 1 || target.fixed[2] != 0 || target.fixed[3] != 1 ||
            target.fixed[4] != 1 || target.material.digest != row.source_fnv1a64 ||
            target.material.descriptor.record_digest != row.descriptor_fnv1a64 ||
            target.owner.target.face_row_fnv1a32 != row.face_row_fnv1a32)
            return 0;
        out->started = 1;
        out->level = e->game.level;
        out->witness_index = index;
        out->source_fnv1a64 = row.source_fnv1a64;
        out->descriptor_fnv1a64 = row.descriptor_fnv1a64;
        out->face_row_fnv1a32 = row.face_row_fnv1a32;
        out->target = target;
        return 1;
    }
    return 0;
}
