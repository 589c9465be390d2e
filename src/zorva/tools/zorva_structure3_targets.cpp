/*
 * Turns one face of a level's structure-3 data into a capture request: a record of hashes, byte
 * offsets and counts that a writer prints as key=value text. The build functions reach the face
 * through the entry directory, check each offset against the payload and hash the rows the face
 * uses. A second pair of functions wraps that record with the placed object and structure-1a row
 * that lead to it, after comparing a candidate with the loaded level. A campaign folds many
 * targets into two running hashes and must be initialised before the first add. Writers refuse
 * records whose flags are not in the expected state.
 */
#include "zorva/tools/zorva_structure3_targets.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "zorva/tools/zorva_capture_file.h"
#include "zorva/formats/zorva_level.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/tools/zorva_tk_bin_checks.h"
#include "zorva/formats/zorva_vdp1.h"

namespace {

// Vertex, face and normal rows share this stride in bytes. A face row holds four 16-bit corner
// indices in bytes 0 to 7 and the fill selector in bytes 10 and 11.
constexpr uint32_t kRow = 12;
// Least number of bytes that must follow an entry's offset. The fields read here end at byte 23,
// so this bound covers them all.
constexpr uint32_t kEntryHeader = 40;

// The level index of -1 and the zero valid flag each make target_writable refuse this record, so a
// caller that ignores a failed build still can't write it.
ZorvaV1Structure3CaptureTarget failed_target() {
    ZorvaV1Structure3CaptureTarget t{};
    t.level_index = -1;
    t.capture_only = 1;
    return t;
}

// Every one of these load stages must have finished before build follows offsets from the level.
// One missing flag refuses the whole level, whichever entry is asked for.
bool structure3_proven(const ZorvaLevel &l) {
    return l.structure3_census.census_done && l.structure3_directory.directory_valid &&
           l.structure3_entry_headers.headers_ready && l.structure3_topology.topology_ready &&
           l.structure3_vectors.vectors_ready && l.structure3_face_normal_pairs.normal_pairs_ready;
}

// Returns 1 when the face was reached and all its hashes are non-zero. A zero hash also returns 0,
// but then the out record is filled in with valid at 0, unlike the earlier refusals, which leave
// the failed target.
int build(const ZorvaLevel *level, const uint8_t *data, size_t len, int level_index,
          int source_verified, int entry_index, int face_ordinal, const uint64_t *known_digest,
          ZorvaV1Structure3CaptureTarget *out) {
    if (!out) return 0;
    *out = failed_target();
    if (!level || !data || len == 0 || level_index < 0 || !source_verified ||
        !structure3_proven(*level) || entry_index < 0 || face_ordinal < 0)
        return 0;
    const ZorvaLevelStructure3Census &census = level->structure3_census;
    // The sign test comes before the cast, and the offset is compared with len before it is
    // subtracted, so the remaining length can't wrap. Four bytes is the least capacity because the
    // directory starts after one leading word.
    if (census.file_offset < 0 || (uint64_t)census.file_offset > len || census.capacity < 4 ||
        (uint64_t)census.capacity > len - (uint64_t)census.file_offset)
        return 0;
    const uint8_t *s3 = data + census.file_offset;
    const uint64_t size = (uint64_t)census.capacity;
    // Entry words follow one leading 32-bit word. Entry 3 is read at 4 + 4 * 3 = 16, so the
    // payload must hold at least 20 bytes.
    const uint64_t directory_word = 4 + 4 * (uint64_t)entry_index;
    if (entry_index >= level->structure3_directory.entry_count || directory_word + 4 > size)
        return 0;
    const uint32_t entry = gk_be32(s3 + directory_word);
    // Testing entry against size first keeps the unsigned subtraction from wrapping for an offset
    // beyond the payload.
    if (entry > size || size - entry < kEntryHeader) return 0;
    const uint16_t vertex_count = gk_be16(s3 + entry + 4);
    const uint16_t face_count = gk_be16(s3 + entry + 6);
    if ((uint32_t)face_ordinal >= face_count) return 0;
    const uint32_t vertices = gk_be32(s3 + entry + 8);
    const uint32_t faces = gk_be32(s3 + entry + 16);
    const uint32_t normals = gk_be32(s3 + entry + 20);
    // All three tables are addressed from the start of the payload, not from the entry. Dividing
    // the space left by the row size gives the rows that fit: with size 1000 and vertices at 400,
    // 600 / 12 allows 50 rows. Normals are tested with the face count because each face has its
    // own normal row.
    if (vertices > size || faces > size || normals > size || (size - vertices) / kRow < vertex_count ||
        (size - faces) / kRow < face_count || (size - normals) / kRow < face_count)
        return 0;
    const uint8_t *face = s3 + faces + (uint64_t)kRow * (uint32_t)face_ordinal;
    uint16_t corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = gk_be16(face + 2 * i);
    // A triangle repeats its third corner as the fourth. Corners 5, 9, 2, 2 give 3 used corners,
    // so vertex row 2 enters the hash once; 5, 9, 2, 7 gives 4.
    const int used = corners[2] == corners[3] ? 3 : 4;
    // Standard 32-bit FNV-1a start value. Rows are added in corner order, so the same vertices
    // listed in another order give another hash.
    uint32_t vertex_hash = 0x811C9DC5u;
    for (int i = 0; i < used; ++i) {
        // The table check above proved room for vertex_count rows and no more, so each index must
        // pass this test before its row is read.
        if (corners[i] >= vertex_count) return 0;
        const uint8_t *row = s3 + vertices + (uint64_t)kRow * corners[i];
        vertex_hash = gk_fnv1a32_update(vertex_hash, row, kRow);
    }
    ZorvaV1Structure3CaptureTarget t = failed_target();
    t.level_index = level_index;
    // The digest spans the whole level buffer, not just the structure-3 payload. A supplied digest
    // is used as given and is not compared with the data.
    t.dgn_fnv1a64 = known_digest ? *known_digest : zorva_v1_tools_fnv1a64(data, len);
    t.structure3_payload_fnv1a32 = census.fnv1a32;
    t.typed_mesh_corpus_fnv1a32 = ZORVA_TYPED_MESH_CORPUS_FNV1A32;
    t.entry_index = (uint32_t)entry_index;
    t.face_ordinal = (uint32_t)face_ordinal;
    t.face_row_fnv1a32 = fnv1a32(face);
    t.referenced_vertex_rows_fnv1a32 = vertex_hash;
    // Normal rows run parallel to face rows: face 7 uses the normal row 7 * 12 = 84 bytes into the
    // normal table.
    t.normal_row_fnv1a32 = fnv1a32(s3 + normals + (uint64_t)kRow * (uint32_t)face_ordinal);
    t.fill_selector = gk_be16(face + 10);
    t.entry_byte_offset = entry;
    t.vertex_byte_offset = vertices;
    t.face_byte_offset = faces;
    t.normal_byte_offset = normals;
    t.vertex_count = vertex_count;
    t.face_count = face_count;
    t.original_saturn_capture_required = 1;
    t.no_draw_only = 1;
    // A hash of zero counts as absent, so a single zero among these five makes the target invalid.
    t.valid = t.dgn_fnv1a64 && t.structure3_payload_fnv1a32 && t.face_row_fnv1a32 &&
              t.referenced_vertex_rows_fnv1a32 && t.normal_row_fnv1a32;
    *out = t;
    return (int)t.valid;
}

// Gate for the single-target writer. The record must carry the restricting flags and must not
// carry the authorising one.
bool target_writable(const ZorvaV1Structure3CaptureTarget &t) {
    return t.valid && t.original_saturn_capture_required && t.no_draw_only && t.capture_only &&
           !t.decoder_or_renderer_authorized && t.level_index >= 0;
}

// Feeds the value as four little-endian bytes, so the hash does not depend on the host's byte
// order. 0x0102 goes in as 02 01 00 00.
uint64_t continue_u32(uint64_t state, uint32_t value) {
    uint8_t bytes[4];
    gk_put_le32(bytes, value);
    return zorva_v1_fnv1a64_continue(state, bytes, sizeof bytes);
}

}  // namespace

// Writes the low half first, which gives eight little-endian bytes in total: a value ending in
// 0x88 feeds 88 as its first byte.
uint64_t fnv1a64_u64le(uint64_t state, uint64_t value) {
    uint8_t bytes[8];
    gk_put_le32(bytes, (uint32_t)value);
    gk_put_le32(bytes + 4, (uint32_t)(value >> 32));
    return zorva_v1_fnv1a64_continue(state, bytes, sizeof bytes);
}

// Passes no digest, so each call hashes the full level buffer again.
int zorva_v1_dgn_structure3_capture_target_build(const ZorvaLevel *level, const uint8_t *data,
                                                 size_t len, int level_index, int source_verified,
                                                 int entry_index, int face_ordinal,
                                                 ZorvaV1Structure3CaptureTarget *out) {
    return build(level, data, len, level_index, source_verified, entry_index, face_ordinal,
                 nullptr, out);
}

// Lets a caller that builds many faces of one level hash the buffer once. The digest must be
// zorva_v1_tools_fnv1a64 of this same data, or the target will name a different file; a null
// pointer falls back to hashing here.
int zorva_v1_dgn_structure3_capture_target_build_digested(
    const ZorvaLevel *level, const uint8_t *data, size_t len, int level_index, int source_verified,
    int entry_index, int face_ordinal, const uint64_t *known_digest,
    ZorvaV1Structure3CaptureTarget *out) {
    return build(level, data, len, level_index, source_verified, entry_index, face_ordinal,
                 known_digest, out);
}

int zorva_v1_dgn_structure3_capture_target_write(const char *path,
                                                 const ZorvaV1Structure3CaptureTarget *target) {
    // The path is tested with the same temporary-name mode that the final write uses, before any
    // text is formatted.
    if (!target || !target_writable(*target) || !zorva_v1_capture_path_fits(path, ZORVA_CAPTURE_TEMP_WITH_PID)) return 0;
    const ZorvaV1Structure3CaptureTarget &t = *target;
    char text[2048];
    // Numbers are printed in hexadecimal without a prefix, so a reader must parse level_index=10
    // as sixteen.
    const int n = std::snprintf(
        text, sizeof text,
        "ZORVA_STRUCTURE3_SATURN_CAPTURE_TARGET_V1\n"
        "level_index=%x\n"
        "dgn_fnv1a64=%" PRIx64 "\n"
        "structure3_payload_fnv1a32=%x\n"
        "typed_mesh_corpus_fnv1a32=%x\n"
        "entry_index=%x\n"
        "face_ordinal=%x\n"
        "face_row_fnv1a32=%x\n"
        "referenced_vertex_rows_fnv1a32=%x\n"
        "normal_row_fnv1a32=%x\n"
        "fill_selector=%x\n"
        "entry_byte_offset=%x\n"
        "vertex_byte_offset=%x\n"
        "face_byte_offset=%x\n"
        "normal_byte_offset=%x\n"
        "vertex_count=%x\n"
        "face_count=%x\n"
        "capture_manifest_magic=ZORVA_STRUCTURE3_SATURN_CAPTURE_V1\n"
        "required_lanes=texture_span,palette_state,vdp1_state,transform_state,"
        "normal_culling_state,vdp1_command\n"
        "original_saturn_capture_required=1\n"
        "no_draw_only=1\n",
        (unsigned)t.level_index, t.dgn_fnv1a64, t.structure3_payload_fnv1a32,
        t.typed_mesh_corpus_fnv1a32, t.entry_index, t.face_ordinal, t.face_row_fnv1a32,
        t.referenced_vertex_rows_fnv1a32, t.normal_row_fnv1a32, (unsigned)t.fill_selector,
        t.entry_byte_offset, t.vertex_byte_offset, t.face_byte_offset, t.normal_byte_offset,
        (unsigned)t.vertex_count, (unsigned)t.face_count);
    // snprintf returns the length it needed, so a result at or above the buffer size means the
    // text was cut short. Nothing is written in that case.
    if (n < 0 || n >= (int)sizeof text) return 0;
    return zorva_v1_capture_write_text(path, ZORVA_CAPTURE_TEMP_WITH_PID, text, (size_t)n);
}

// Compares the candidate with the loaded level field by field before it builds the face target, so
// a candidate taken from another level or an outdated load is refused when its values differ.
int zorva_v1_dgn_structure1a_structure3_capture_target_build(
    const ZorvaLevel *level, const uint8_t *data, size_t len, int level_index, int source_verified,
    const ZorvaV1Structure1aStructure3Candidate *candidate, int entry_index, int face_ordinal,
    ZorvaV1Structure1aStructure3CaptureTarget *out) {
    if (!out) return 0;
    *out = ZorvaV1Structure1aStructure3CaptureTarget{};
    out->level_index = -1;
    out->capture_only = 1;
    if (!source_verified || level_index < 0 || !level || !data || len == 0 || !candidate)
        return 0;
    const ZorvaV1Structure1aStructure3Candidate &c = *candidate;
    const ZorvaLevel &l = *level;
    // The object index is held to both the object count and the array capacity before objects is
    // indexed below, and the model index likewise before models is. The payload hash and size tie
    // the candidate to this level's structure-3 data.
    if (c.structure1f_entry_index < 0 || c.structure1f_entry_index >= l.object_count ||
        c.structure1f_entry_index >= (int)ZORVA_LEVEL_MAX_OBJECTS || !c.valid || !c.proof[0] ||
        !c.proof[1] || c.blocked[0] || c.blocked[1] || !l.models_copied ||
        c.structure1a_index >= l.model_count || c.structure1a_index >= ZORVA_LEVEL_MAX_MODELS ||
        c.structure3_payload_fnv1a32 != l.structure3_census.fnv1a32 ||
        (int64_t)c.structure3_payload_size != (int64_t)l.structure3_census.capacity)
        return 0;
    // A placed entry's model and z rotation are the ones the load resolved
    // through its structure-1a row; the row itself is checked below.
    const ZorvaLevelObject &o = l.objects[c.structure1f_entry_index];
    if (o.family < 3 || !o.relation_resolved || o.family != c.structure1f_family ||
        o.tag != c.structure1f_tag || o.face_selector != c.structure1f_face_selector ||
        o.structure1a_index != c.structure1a_index || o.owner_x != c.owner_x ||
        o.owner_y != c.owner_y || o.model != c.structure3_model_index ||
        o.transform_selector != c.z_rotation)
        return 0;
    // The first three bytes of the row are its kind, model index and z rotation. They are compared
    // apart from the object so that the raw row and the resolved values must both agree with the
    // candidate.
    const uint8_t *row = l.models[c.structure1a_index];
    if (row[0] != c.structure1a_kind || row[1] != c.structure3_model_index || row[2] != c.z_rotation)
        return 0;
    // The nested target is filled in place. The outer valid flag is raised only after this
    // succeeds, so a partial result can't pass the writer.
    if (!zorva_v1_dgn_structure3_capture_target_build(level, data, len, level_index,
                                                      source_verified, entry_index, face_ordinal,
                                                      &out->target))
        return 0;
    ZorvaV1Structure1aStructure3CaptureTarget &t = *out;
    t.valid = 1;
    t.level_index = level_index;
    t.owner_x = c.owner_x;
    t.owner_y = c.owner_y;
    t.structure1f_entry_index = c.structure1f_entry_index;
    t.structure1f_family = c.structure1f_family;
    t.structure1f_tag = c.structure1f_tag;
    t.structure1f_face_selector = c.structure1f_face_selector;
    t.structure1a_index = c.structure1a_index;
    t.structure1a_kind = c.structure1a_kind;
    // The model index comes from the candidate and the entry index from the caller. Nothing here
    // links the two, which is why structure3_entry_mapping_proven stays 0.
    t.structure3_model_index = c.structure3_model_index;
    t.z_rotation = c.z_rotation;
    t.structure3_payload_fnv1a32 = c.structure3_payload_fnv1a32;
    t.original_saturn_capture_required = 1;
    t.no_draw_only = 1;
    return 1;
}

int zorva_v1_dgn_structure1a_structure3_capture_target_write(
    const char *path, const ZorvaV1Structure1aStructure3CaptureTarget *target) {
    // A record with structure3_entry_mapping_proven set is refused because the text below states
    // that value as a literal 0.
    if (!target || !target->valid || target->level_index < 0 ||
        !target->original_saturn_capture_required || !target->no_draw_only ||
        !target->capture_only || target->decoder_or_renderer_authorized ||
        target->structure3_entry_mapping_proven || !target->target.valid ||
        !zorva_v1_capture_path_fits(path, ZORVA_CAPTURE_TEMP_WITH_PID))
        return 0;
    const ZorvaV1Structure1aStructure3CaptureTarget &t = *target;
    const ZorvaV1Structure3CaptureTarget &s = t.target;
    char text[2048];
    const int n = std::snprintf(
        text, sizeof text,
        "ZORVA_STRUCTURE1A_STRUCTURE3_SATURN_CAPTURE_TARGET_V1\n"
        "level_index=%x\n"
        "owner_x=%x\n"
        "owner_y=%x\n"
        "structure1f_entry_index=%x\n"
        "structure1f_family=%x\n"
        "structure1f_tag=%x\n"
        "structure1f_face_selector=%x\n"
        "structure1a_index=%x\n"
        "structure1a_kind=%x\n"
        "structure3_model_index=%x\n"
        "z_rotation=%x\n"
        "structure3_payload_fnv1a32=%x\n"
        "structure3_entry_mapping_proven=0\n"
        "structure3_entry_index=%x\n"
        "face_ordinal=%x\n"
        "face_row_fnv1a32=%x\n"
        "normal_row_fnv1a32=%x\n"
        "entry_byte_offset=%x\n"
        "vertex_byte_offset=%x\n"
        "face_byte_offset=%x\n"
        "normal_byte_offset=%x\n"
        "vertex_count=%x\n"
        "face_count=%x\n"
        "capture_manifest_magic=ZORVA_STRUCTURE3_SATURN_CAPTURE_V1\n"
        "original_saturn_capture_required=1\n"
        "no_draw_only=1\n",
        (unsigned)t.level_index, (unsigned)t.owner_x, (unsigned)t.owner_y,
        (unsigned)t.structure1f_entry_index, (unsigned)t.structure1f_family,
        (unsigned)t.structure1f_tag, (unsigned)t.structure1f_face_selector,
        (unsigned)t.structure1a_index, (unsigned)t.structure1a_kind,
        (unsigned)t.structure3_model_index, (unsigned)t.z_rotation, t.structure3_payload_fnv1a32,
        s.entry_index, s.face_ordinal, s.face_row_fnv1a32, s.normal_row_fnv1a32,
        s.entry_byte_offset, s.vertex_byte_offset, s.face_byte_offset, s.normal_byte_offset,
        (unsigned)s.vertex_count, (unsigned)s.face_count);
    if (n < 0 || n >= (int)sizeof text) return 0;
    return zorva_v1_capture_write_text(path, ZORVA_CAPTURE_TEMP_WITH_PID, text, (size_t)n);
}

void zorva_v1_dgn_structure3_capture_campaign_init(ZorvaV1Structure3CaptureCampaign *campaign) {
    if (!campaign) return;
    *campaign = ZorvaV1Structure3CaptureCampaign{};
    // Both hashes start from the same non-zero constant, which the campaign writer later reads as
    // a sign that nothing was added.
    campaign->ordered_target_fnv1a64 = campaign->source_identity_fnv1a64 =
        ZORVA_TOOLS_FNV64_START;
    campaign->original_saturn_capture_required = 1;
    campaign->no_draw_only = 1;
}

int zorva_v1_dgn_structure3_capture_campaign_add_target(
    ZorvaV1Structure3CaptureCampaign *campaign, const ZorvaV1Structure3CaptureTarget *target) {
    if (!campaign || !target || campaign->target_count == -1) return 0;
    const ZorvaV1Structure3CaptureTarget &t = *target;
    // The level limit of 16 keeps the shift into level_mask in range. All refusals happen before
    // the campaign is touched, so a rejected target leaves the count, mask and hashes unchanged.
    if (!t.valid || !t.original_saturn_capture_required || !t.no_draw_only || !t.capture_only ||
        t.decoder_or_renderer_authorized || t.level_index < 0 || t.level_index >= 16 ||
        !t.dgn_fnv1a64 || !t.structure3_payload_fnv1a32 ||
        t.typed_mesh_corpus_fnv1a32 != ZORVA_TYPED_MESH_CORPUS_FNV1A32 || !t.face_row_fnv1a32 ||
        !t.referenced_vertex_rows_fnv1a32 || !t.normal_row_fnv1a32)
        return 0;
    // This hash covers which faces were chosen and their content, in the order they were added: A
    // then B differs from B then A. A repeated target is counted and hashed again.
    uint64_t ordered = campaign->ordered_target_fnv1a64;
    for (uint32_t v : {(uint32_t)t.level_index, t.entry_index, t.face_ordinal, t.face_row_fnv1a32,
                       t.referenced_vertex_rows_fnv1a32, t.normal_row_fnv1a32,
                       (uint32_t)t.fill_selector})
        ordered = continue_u32(ordered, v);
    // This second hash covers where the faces came from: the level, its digest, the payload and
    // the table offsets.
    uint64_t source = continue_u32(campaign->source_identity_fnv1a64, (uint32_t)t.level_index);
    source = fnv1a64_u64le(source, t.dgn_fnv1a64);
    for (uint32_t v : {t.structure3_payload_fnv1a32, t.typed_mesh_corpus_fnv1a32,
                       t.entry_byte_offset, t.vertex_byte_offset, t.face_byte_offset,
                       t.normal_byte_offset})
        source = continue_u32(source, v);
    campaign->ordered_target_fnv1a64 = ordered;
    campaign->source_identity_fnv1a64 = source;
    ++campaign->target_count;
    // Targets of one level share a bit. Levels 0 and 3 give a mask of 9, however many faces each
    // adds.
    campaign->level_mask |= 1u << t.level_index;
    return 1;
}

int zorva_v1_dgn_structure3_capture_campaign_write(
    const char *path, const ZorvaV1Structure3CaptureCampaign *campaign) {
    // An untouched hash, a zero count or an empty mask means no target was added, and such a
    // campaign is not written.
    if (!campaign || !campaign->target_count || !campaign->level_mask ||
        campaign->ordered_target_fnv1a64 == ZORVA_TOOLS_FNV64_START ||
        campaign->source_identity_fnv1a64 == ZORVA_TOOLS_FNV64_START ||
        campaign->structure1a_model_entry_mapping_proven ||
        campaign->decoder_or_renderer_authorized || !campaign->original_saturn_capture_required ||
        !campaign->no_draw_only || !zorva_v1_capture_path_fits(path, ZORVA_CAPTURE_TEMP_WITH_PID))
        return 0;
    char text[1024];
    // The two 64-bit hashes are padded to 16 digits here, whereas the target writers print theirs
    // without leading zeros.
    const int n = std::snprintf(text, sizeof text,
                                "ZORVA_STRUCTURE3_SATURN_CAPTURE_CAMPAIGN_V1\n"
                                "target_count=%x\n"
                                "level_mask=%x\n"
                                "ordered_target_fnv1a64=%016" PRIx64 "\n"
                                "source_identity_fnv1a64=%016" PRIx64 "\n"
                                "typed_mesh_corpus_fnv1a32=%x\n"
                                "structure1a_model_entry_mapping_proven=0\n"
                                "original_saturn_capture_required=1\n"
                                "no_draw_only=1\n"
                                "decoder_or_renderer_authorized=0\n",
                                (unsigned)campaign->target_count, campaign->level_mask,
                                campaign->ordered_target_fnv1a64,
                                campaign->source_identity_fnv1a64,
                                ZORVA_TYPED_MESH_CORPUS_FNV1A32);
    if (n < 0 || n >= (int)sizeof text) return 0;
    return zorva_v1_capture_write_text(path, ZORVA_CAPTURE_TEMP_WITH_PID, text, (size_t)n);
}
