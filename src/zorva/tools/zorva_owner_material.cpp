/*
 * Checks big-endian capture files against the target they claim to describe, then ties several
 * such captures into one campaign. Capture admission turns a file into an admission record of
 * digests, and campaign admission turns target, admission and witness triples into entries that
 * must be distinct. The campaign artifact check compares a serialised campaign with that result,
 * and the preflight checks one capture, its trace and its witness against its campaign entry.
 * Outputs are reset before the inputs are examined, so a refused call leaves a known state rather
 * than old data.
 */
#include "zorva/tools/zorva_owner_material.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

// Joins two 32-bit words with the first as the high half, so words 1 and 2 give 0x100000002. It
// reads eight bytes without a bounds check; callers must have checked the length.
uint64_t capture_be64(const uint8_t *p) { return ((uint64_t)gk_be32(p) << 32) | gk_be32(p + 4); }

namespace {

// Signed target values are stated sign-extended, as the target digest
// states them.
uint64_t s64(int64_t v) { return (uint64_t)v; }

// Capture admission asks for all five fixed words, while campaign admission passes false and
// leaves fixed[3] and fixed[4] open. Code that needs those two after a campaign was admitted has
// to test them itself.
bool target_words(const ZorvaV1MaterialCaptureTarget &t, bool all_fixed) {
    if (!t.valid || t.fixed[0] != 1 || t.fixed[1] != 1 || t.fixed[2] != 0) return false;
    if (all_fixed && (t.fixed[3] != 1 || t.fixed[4] != 1)) return false;
    return t.reserved[0] != 0 && t.reserved[1] == 0 && t.reserved[2] != 0;
}

bool admission_fixed(const ZorvaV1OwnerMaterialAdmission &a) {
    return a.admitted == 1 && a.admitted_word == 1 && a.always_one[0] == 1 && a.always_one[1] == 1;
}

// Each flag is one independent comparison made by capture admission, and a single zero refuses the
// capture.
bool admission_flags(const ZorvaV1OwnerMaterialAdmission &a) {
    return a.identity && a.owner && a.face && a.descriptor && a.candidates && a.length &&
           a.payload_digest && a.trace_pair;
}

// The upper bound on count matters beyond validity: callers index entries with values below count,
// so it also keeps those reads inside the array.
bool campaign_closed(const ZorvaV1OwnerMaterialCampaign &c) {
    return c.valid == 1 && c.count >= 2 && c.count <= (uint32_t)ZORVA_OWNER_CAMPAIGN_MAX &&
           c.admitted[0] == 1 && c.admitted[1] == 1 && c.one_a == 1 && c.one_b == 1;
}

}  // namespace

int zorva_v1_owner_material_witness_states(const ZorvaV1OwnerMaterialCaptureWitness *w,
                                           const ZorvaV1MaterialCaptureTarget *t) {
    if (!w || !t) return 0;
    // The witness is three words that depend on the target followed by these nine constants. With
    // texture index 7 on level 2, the words must begin 4, 2, 7 and continue with this tail
    // exactly.
    static const uint32_t tail[9] = {1, 1, 1, 1, 1, 0, 1, 0, 1};
    if (w->words[0] != 4 || w->words[1] != (uint32_t)t->level_index ||
        w->words[2] != t->material.descriptor.texture_index)
        return 0;
    return std::memcmp(w->words + 3, tail, sizeof tail) == 0;
}

// Returns 1 only when the header, each comparison and the payload digest agree with the target. A
// null target or buffer is refused after the reset, which lets other code call this with nulls
// just to initialise an admission.
int zorva_v1_owner_material_capture_admit(const ZorvaV1MaterialCaptureTarget *t, const uint8_t *p,
                                          size_t length, ZorvaV1OwnerMaterialAdmission *out) {
    if (!out) return 0;
    *out = {};
    out->always_one[0] = out->always_one[1] = 1;
    // The order matters: the length test comes before any byte of p is read. The fixed offsets
    // below reach byte 159, so they rely on the header constant being at least 160.
    if (!t || !target_words(*t, true) || !p || length < ZORVA_OWNER_MATERIAL_HEADER ||
        std::memcmp(p, "ZVS1OMC1", 8) != 0 || gk_be32(p + 8) != 1 ||
        gk_be32(p + 12) != ZORVA_OWNER_MATERIAL_HEADER)
        return 0;
    const ZorvaV1Structure1aStructure3CaptureTarget &o = t->owner;
    const ZorvaV1Structure3CaptureTarget &s = o.target;
    const ZorvaV1Structure3StaticMaterialCaptureTarget &m = t->material;
    const ZorvaV1Structure2DescriptorCaptureTarget &d = m.descriptor;
    auto at = [p](size_t offset) { return capture_be64(p + offset); };

    ZorvaV1OwnerMaterialAdmission r = *out;
    // Level and owner coordinates are signed, so a value of -1 must appear in the file as eight
    // 0xFF bytes.
    r.identity = at(16) == s64(t->level_index) && at(24) == m.digest && at(32) == m.size;
    r.owner = at(40) == s64(o.owner_x) && at(48) == s64(o.owner_y) &&
              at(56) == s64(o.structure1f_entry_index) && at(64) == o.structure1a_index;
    r.face = at(72) == s.entry_index && at(80) == s.face_ordinal && at(88) == s.face_row_fnv1a32;
    r.descriptor = at(96) == d.texture_index && at(104) == d.record_digest;
    r.candidates = at(112) == d.pixel_digest && at(120) == d.colour_digest;
    const uint32_t payload_offset = gk_be32(p + 128);
    const uint32_t payload_size = gk_be32(p + 132);
    // The size must match exactly, so trailing bytes are refused as well as truncation. A payload
    // of 100 needs a file of header plus 100 bytes. The sum is done in 64 bits so that a large
    // payload_size cannot wrap.
    r.length = payload_offset == ZORVA_OWNER_MATERIAL_HEADER && payload_size != 0 &&
               (uint64_t)length == (uint64_t)ZORVA_OWNER_MATERIAL_HEADER + payload_size;
    // The payload is digested only once its length is known to be the
    // file's own.
    r.payload_digest = r.length && zorva_v1_tools_fnv1a64(p + ZORVA_OWNER_MATERIAL_HEADER,
                                                          payload_size) == at(136);
    r.trace_fnv1a64 = at(144);
    r.trace_length = at(152);
    // This shows only that the file names a trace. The trace bytes are not available here; the
    // preflight compares them with this pair later.
    r.trace_pair = r.trace_fnv1a64 != 0 && r.trace_length != 0;
    // On a mismatch the flags are still published, so a caller can see which comparison failed,
    // while admitted and the digests of the file stay zero.
    if (!admission_flags(r)) {
        *out = r;
        return 0;
    }
    r.admitted = 1;
    r.admitted_word = 1;
    // Covers header and payload together, unlike payload_fnv1a64, so two captures with the same
    // payload but different trace fields normally differ here.
    r.file_fnv1a64 = zorva_v1_tools_fnv1a64(p, length);
    r.file_length = length;
    r.source_fnv1a64 = m.digest;
    r.descriptor_fnv1a64 = d.record_digest;
    r.face_row_fnv1a32 = s.face_row_fnv1a32;
    r.header_size = (uint32_t)ZORVA_OWNER_MATERIAL_HEADER;
    r.payload_size = payload_size;
    r.payload_fnv1a64 = at(136);
    *out = r;
    return 1;
}

// Accepts two admissions as separate captures of one subject: source, descriptor and face row must
// be equal and nonzero, while file and trace digests must both differ. Passing the same admission
// twice therefore fails.
int zorva_v1_owner_material_capture_adjudicate(const ZorvaV1OwnerMaterialAdmission *a,
                                               const ZorvaV1OwnerMaterialAdmission *b,
                                               ZorvaV1OwnerMaterialAdjudication *out) {
    if (!out) return 0;
    *out = {};
    out->always_one[0] = out->always_one[1] = 1;
    if (!a || !b || !admission_fixed(*a) || !admission_fixed(*b)) return 0;
    if (!a->source_fnv1a64 || !a->descriptor_fnv1a64 || !a->face_row_fnv1a32 ||
        a->source_fnv1a64 != b->source_fnv1a64 || a->descriptor_fnv1a64 != b->descriptor_fnv1a64 ||
        a->face_row_fnv1a32 != b->face_row_fnv1a32)
        return 0;
    if (a->file_fnv1a64 == b->file_fnv1a64 || a->trace_fnv1a64 == b->trace_fnv1a64) return 0;
    for (uint32_t &w : out->adjudicated) w = 1;
    return 1;
}

// Runs capture admission again from the raw bytes instead of taking an earlier result on faith. If
// that fails, only campaign_index and the constant words are set; later mismatches leave the
// separate flags readable.
int zorva_v1_owner_material_capture_artifact_preflight(const ZorvaV1OwnerMaterialCaptureArtifact *a,
                                                       ZorvaV1OwnerMaterialArtifactPreflight *out) {
    if (!out) return 0;
    *out = {};
    out->always_one[0] = out->always_one[1] = 1;
    if (!a || !a->campaign || !campaign_closed(*a->campaign) ||
        a->campaign_index >= a->campaign->count || !a->target || !a->trace || !a->trace_length ||
        !a->witness)
        return 0;
    out->campaign_index = a->campaign_index;
    ZorvaV1OwnerMaterialAdmission adm;
    if (zorva_v1_owner_material_capture_admit(a->target, a->capture, a->capture_length, &adm) != 1)
        return 0;
    out->capture_fnv1a64 = adm.file_fnv1a64;
    out->trace_fnv1a64 = adm.trace_fnv1a64;
    out->trace_length = adm.trace_length;
    out->admission = admission_fixed(adm);
    // The lengths are compared first, so the trace is digested only when its size already agrees.
    out->trace = a->trace_length == adm.trace_length &&
                 zorva_v1_tools_fnv1a64(a->trace, a->trace_length) == adm.trace_fnv1a64;
    const ZorvaV1OwnerMaterialCampaignEntry &e = a->campaign->entries[a->campaign_index];
    const ZorvaV1MaterialCaptureTarget &t = *a->target;
    out->campaign_entry = e.valid == 1 && e.closing == 1 && e.level == (uint32_t)t.level_index &&
                          e.source_fnv1a64 == t.material.digest &&
                          e.descriptor_fnv1a64 == t.material.descriptor.record_digest &&
                          e.face_row_fnv1a32 == t.owner.target.face_row_fnv1a32 &&
                          e.capture_fnv1a64 == adm.file_fnv1a64 &&
                          e.trace_fnv1a64 == adm.trace_fnv1a64 &&
                          e.trace_length == adm.trace_length;
    out->witness = (uint32_t)zorva_v1_owner_material_witness_states(a->witness, a->target);
    out->ready = out->admission && out->trace && out->campaign_entry && out->witness;
    out->ready_word = out->ready;
    return (int)out->ready;
}

// Builds the campaign in a local copy and publishes it only after the last triple passes. A
// refusal at any triple leaves no partial entries in out, just the two constant words.
int zorva_v1_owner_material_capture_campaign_admit(
    const ZorvaV1OwnerMaterialCampaignTriple *triples, int count,
    ZorvaV1OwnerMaterialCampaign *out) {
    if (!out) return 0;
    ZorvaV1OwnerMaterialCampaign c{};
    c.one_a = c.one_b = 1;
    *out = c;
    if (!triples || count < 2 || count > ZORVA_OWNER_CAMPAIGN_MAX) return 0;
    for (int i = 0; i < count; ++i) {
        const ZorvaV1MaterialCaptureTarget &t = triples[i].target;
        const ZorvaV1OwnerMaterialAdmission &a = triples[i].admission;
        // Levels are limited to 0 through 15, which also makes the later cast to uint32_t
        // lossless.
        if (!target_words(t, false) || t.level_index < 0 || t.level_index > 15 ||
            !t.material.digest || t.material.size == 0)
            return 0;
        if (!admission_fixed(a) || !admission_flags(a) || a.source_fnv1a64 != t.material.digest ||
            a.descriptor_fnv1a64 != t.material.descriptor.record_digest ||
            a.face_row_fnv1a32 != t.owner.target.face_row_fnv1a32 || !a.file_fnv1a64 ||
            !a.trace_fnv1a64 || !a.trace_length)
            return 0;
        if (!zorva_v1_owner_material_witness_states(&triples[i].witness, &t)) return 0;
        ZorvaV1OwnerMaterialCampaignEntry &e = c.entries[i];
        e.valid = 1;
        e.level = (uint32_t)t.level_index;
        e.source_fnv1a64 = t.material.digest;
        e.descriptor_fnv1a64 = a.descriptor_fnv1a64;
        e.face_row_fnv1a32 = a.face_row_fnv1a32;
        e.capture_fnv1a64 = a.file_fnv1a64;
        e.trace_fnv1a64 = a.trace_fnv1a64;
        e.trace_length = a.trace_length;
        e.closing = 1;
        // Compares the new entry with each earlier one, so each pair is tested once. Level,
        // source, capture and trace must be unique across the campaign; descriptor and face row
        // digests may repeat.
        for (int j = 0; j < i; ++j) {
            const ZorvaV1OwnerMaterialCampaignEntry &f = c.entries[j];
            if (f.level == e.level || f.source_fnv1a64 == e.source_fnv1a64 ||
                f.capture_fnv1a64 == e.capture_fnv1a64 || f.trace_fnv1a64 == e.trace_fnv1a64)
                return 0;
        }
    }
    c.valid = 1;
    c.count = (uint32_t)count;
    c.admitted[0] = c.admitted[1] = 1;
    *out = c;
    return 1;
}

int zorva_v1_owner_material_capture_campaign_artifact_admit(
    const ZorvaV1OwnerMaterialCampaign *c, const uint8_t *p, size_t length,
    ZorvaV1OwnerMaterialCampaignAdmission *out) {
    if (!out) return 0;
    ZorvaV1OwnerMaterialCampaignAdmission r{};
    r.one_a = r.one_b = 1;
    r.always_one[0] = r.always_one[1] = 1;
    *out = r;
    if (!c || !campaign_closed(*c) || !p || length < ZORVA_OWNER_CAMPAIGN_HEADER ||
        std::memcmp(p, "ZVS1OMC2", 8) != 0 || gk_be32(p + 8) != 1 ||
        gk_be32(p + 12) != ZORVA_OWNER_CAMPAIGN_HEADER ||
        gk_be32(p + 20) != ZORVA_OWNER_CAMPAIGN_ENTRY)
        return 0;
    // The count is matched to the campaign and bounded before it is multiplied into a byte size or
    // used to index entries.
    const uint32_t count = gk_be32(p + 16);
    if (count != c->count || count < 2 || count > (uint32_t)ZORVA_OWNER_CAMPAIGN_MAX) return 0;
    const size_t entry_bytes = ZORVA_OWNER_CAMPAIGN_ENTRY * count;
    r.length = length == ZORVA_OWNER_CAMPAIGN_HEADER + entry_bytes;
    if (!r.length) {
        *out = r;
        return 0;
    }
    const uint8_t *entries = p + ZORVA_OWNER_CAMPAIGN_HEADER;
    // Digests the entry table alone. If it disagrees with the header, same starts false and the
    // loop below never runs.
    r.entries_digest = zorva_v1_tools_fnv1a64(entries, entry_bytes) == capture_be64(p + 24);
    bool same = r.entries_digest;
    for (uint32_t i = 0; same && i < count; ++i) {
        const ZorvaV1OwnerMaterialCampaignEntry &e = c->entries[i];
        const uint8_t *q = entries + ZORVA_OWNER_CAMPAIGN_ENTRY * i;
        // Fields sit at eight-byte steps. The level and face row digest are 32-bit values stored
        // in 64-bit slots, so the upper half of those slots must be zero to match.
        same = e.valid == 1 && e.closing == 1 && capture_be64(q) == e.level &&
               capture_be64(q + 8) == e.source_fnv1a64 &&
               capture_be64(q + 16) == e.descriptor_fnv1a64 &&
               capture_be64(q + 24) == e.face_row_fnv1a32 &&
               capture_be64(q + 32) == e.capture_fnv1a64 &&
               capture_be64(q + 40) == e.trace_fnv1a64 && capture_be64(q + 48) == e.trace_length;
    }
    if (!same) {
        *out = r;
        return 0;
    }
    r.admitted = 1;
    r.file_fnv1a64 = zorva_v1_tools_fnv1a64(p, length);
    r.file_length = length;
    r.count = count;
    r.entries_fnv1a64 = capture_be64(p + 24);
    *out = r;
    return 1;
}
