/*
 * Admits captured texture, palette, VDP1 state and command data for one mesh face into the engine,
 * and reports how far each attempt got. A capture is checked against the loaded level's bytes,
 * copied lane by lane, and stored in the engine's capture_source, which the correlation step then
 * reads and marks. The binders compare a raw capture with the face target and with the engine's
 * render packet; the TK.BIN receipts look for known words in that file. Launcher entry points
 * chain these stages on a re-verified level. Order matters: consuming comes before the material
 * bind, and raw lanes are freed only after their last comparison.
 */
#include "zorva/tools/zorva_structure3_consume.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "zorva/world/zorva_file_access.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/formats/zorva_meshes.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/world/zorva_structure1_scenes.h"
#include "zorva/world/zorva_structure3_route.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

constexpr uint32_t kVram = ZORVA_VDP1_VRAM_SIZE;
constexpr uint32_t kCommand = ZORVA_VDP1_COMMAND_SIZE;
// Shorthand indexes into a capture's lane array; the same numbers index the copied spans and the
// render packet's spans, so a lane keeps its place from intake to decode.
constexpr uint32_t kTextureLane = ZORVA_STRUCTURE3_LANE_TEXTURE;
constexpr uint32_t kPaletteLane = ZORVA_STRUCTURE3_LANE_PALETTE;
constexpr uint32_t kStateLane = ZORVA_STRUCTURE3_LANE_VDP1_STATE;
constexpr uint32_t kCommandLane = ZORVA_STRUCTURE3_LANE_COMMAND;

// Only a gate result of exactly 1 passes, with both the digest and the size asked for.
bool level_source_ok(const ZorvaEngine *e) {
    return zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE) == 1;
}

// A bind_result of 0 is the passing value here, so it has to be read together with bound: a zeroed
// import also has result 0 but fails on bound. The second reserved slot must be zero too.
bool binding_final(const ZorvaV1Structure3BindImport &b) {
    return b.bound && b.bind_result == 0 && b.binding.all_match && b.binding.checked &&
           !b.binding.reserved[1];
}

// Frees a raw receipt's lanes and forgets them, keeping every flag.
void drop_lanes(ZorvaV1Structure3RawCaptureReceipt *r) {
    // Freeing null does nothing and each pointer is nulled after its free, so a second call on the
    // same receipt is harmless.
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i) {
        std::free(r->owned[i]);
        r->owned[i] = nullptr;
        // The capture's pointer is cleared together with the owned one, so that nothing reads a
        // lane after its release. The lane's length is left as it was, so a length alone does not
        // prove that bytes are present.
        r->capture.lanes[i].bytes = nullptr;
    }
}

// Undoes a partly finished copy. The spans start out null, so lanes that were never reached are
// simply passed to free as null.
void free_spans(uint8_t *spans[ZORVA_STRUCTURE3_LANES]) {
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i) {
        std::free(spans[i]);
        spans[i] = nullptr;
    }
}

// Ties a manifest to a target by position and by content: the entry and face numbers must agree,
// and so must the fingerprints of the level, the payload, the mesh corpus and the face, vertex and
// normal rows. Equal numbers from a different level therefore do not match. An invalid target
// matches nothing.
bool same_face(const ZorvaV1Structure3CaptureManifest &m, const ZorvaV1Structure3CaptureTarget &t) {
    return t.valid && m.dgn_fnv1a64 == t.dgn_fnv1a64 &&
           m.structure3_payload_fnv1a32 == t.structure3_payload_fnv1a32 &&
           m.typed_mesh_corpus_fnv1a32 == t.typed_mesh_corpus_fnv1a32 &&
           m.entry_index == t.entry_index && m.face_ordinal == t.face_ordinal &&
           m.face_row_fnv1a32 == t.face_row_fnv1a32 &&
           m.referenced_vertex_rows_fnv1a32 == t.referenced_vertex_rows_fnv1a32 &&
           m.normal_row_fnv1a32 == t.normal_row_fnv1a32 && m.fill_selector == t.fill_selector;
}

}  // namespace

// Recomputes the fingerprint from the lanes and ignores the one stored in the capture. Null gives
// 0, a value the consumer refuses as a stored fingerprint.
uint64_t zorva_v1_structure3_capture_bundle_fnv1a64(const ZorvaV1Structure3Capture *capture) {
    return capture ? capture_bundle_fnv1a64(capture->lanes) : 0;
}

// Gives the caller its own malloc copy, to be released with free. On failure neither output is
// written, so values set beforehand survive.
int zorva_v1_copy_structure3_capture_span(uint8_t **destination, uint32_t *destination_size,
                                          const uint8_t *bytes, uint64_t length) {
    // The upper bound is applied while the length is still 64 bits wide, so the later narrowing to
    // uint32_t cannot lose bits: 0x7FFFFFFF is accepted and 0x80000000 is refused.
    if (!destination || !destination_size || !bytes || length < 1 || length > 0x7FFFFFFFu)
        return 0;
    auto *copy = static_cast<uint8_t *>(std::malloc((size_t)length));
    if (!copy) return 0;
    std::memcpy(copy, bytes, (size_t)length);
    *destination = copy;
    *destination_size = (uint32_t)length;
    return 1;
}

// Checks that the texture, state and command lanes describe the same moment. The command is
// parsed, the texture it points to must equal those bytes in the VRAM snapshot, and the command
// itself must occur in the snapshot exactly once.
int zorva_v1_structure3_capture_vdp1_snapshot_ready(const ZorvaV1Structure3Capture *capture) {
    if (!capture) return 0;
    const ZorvaV1Structure3CaptureLane &texture = capture->lanes[kTextureLane];
    const ZorvaV1Structure3CaptureLane &state = capture->lanes[kStateLane];
    const ZorvaV1Structure3CaptureLane &command = capture->lanes[kCommandLane];
    // The state lane has to be a full VRAM image and the command lane a single command, since the
    // comparisons below index the snapshot up to kVram without looking at its length again.
    if (!texture.bytes || texture.length == 0 || !state.bytes || state.length != kVram ||
        !command.bytes || command.length != kCommand)
        return 0;
    ZorvaVdp1Command c{};
    if (zorva_v1_vdp1_texture_command_parse(command.bytes, kCommand, &c) != 0 || !c.sprite_command ||
        !c.colour_mode_supported || !c.fits_vram)
        return 0;
    // The sum is made in 64 bits, so a large offset plus size cannot wrap around and slip under
    // the limit before memcmp reads the snapshot.
    if (texture.length != c.byte_size || c.source_offset > kVram ||
        (uint64_t)c.source_offset + c.byte_size > kVram ||
        std::memcmp(texture.bytes, state.bytes + c.source_offset, c.byte_size) != 0)
        return 0;
    // Commands are looked for at multiples of 8 bytes, and the last start tried still leaves room
    // for a whole command. Two identical copies fail just as none does, because the command's
    // place would be ambiguous.
    uint32_t found = 0;
    for (uint32_t at = 0; at <= kVram - kCommand; at += 8)
        if (std::memcmp(state.bytes + at, command.bytes, kCommand) == 0) ++found;
    return found == 1;
}

// Takes a capture into the engine in three steps: check the flags and fingerprints the caller
// supplies, bind the face again from the engine's level bytes, then copy the geometry and lanes
// into a local source. The engine is changed only at the very end, so a refused capture leaves the
// previous source in place.
int zorva_v1_engine_consume_structure3_capture(ZorvaEngine *engine,
                                               const ZorvaV1Structure3CaptureManifest *manifest,
                                               const ZorvaV1Structure3BindImport *bind,
                                               const ZorvaV1Structure3Capture *capture) {
    if (!engine || !manifest || !bind || !capture || !manifest->valid) return 0;
    const ZorvaV1Structure3Capture &c = *capture;
    // The length limit is the same as that of the span copy below, so an oversized lane is turned
    // away before any mesh work is done.
    for (const ZorvaV1Structure3CaptureLane &lane : c.lanes)
        if (!lane.bytes || lane.length == 0 || lane.length >= 0x80000000u) return 0;
    // A zero fingerprint counts as absent, so all three must be nonzero besides the flags being
    // set.
    if (!c.capture_session_fnv1a64 || !c.capture_bundle_fnv1a64 ||
        !c.capture_trace_order_fnv1a64 || !c.lanes_verified || !c.trace_order_verified ||
        !c.admitted)
        return 0;
    // The caller's bind must carry both_proofs in addition to the usual conditions; the second
    // bind further down is held only to binding_final.
    if (!level_source_ok(engine) || !binding_final(*bind) || !bind->binding.both_proofs) return 0;
    // The stored fingerprint is compared with one computed from the lanes as they are now, which
    // catches lanes altered after the intake filled in the capture.
    if (zorva_v1_structure3_capture_bundle_fnv1a64(capture) != c.capture_bundle_fnv1a64 ||
        !zorva_v1_structure3_capture_vdp1_snapshot_ready(capture))
        return 0;

    // The face is bound again on the engine's own bytes, not the intake's.
    ZorvaV1Structure3BindImport again{};
    if (!zorva_v1_dgn_structure3_capture_manifest_bind_import(engine->level, engine->level_bytes,
                                                              engine->level_size, 1, manifest,
                                                              capture, &again) ||
        !binding_final(again))
        return 0;

    ZorvaMeshEntrySummary summary{};
    // The first extraction passes null buffers and serves only to obtain the counts. Its return
    // value is not looked at; the counts decide whether to go on.
    const int entry = (int)manifest->entry_index;
    zorva_v1_level_extract_structure3_mesh_entry(engine->level, engine->level_bytes,
                                                 engine->level_size, entry, nullptr, 0, nullptr, 0,
                                                 nullptr, 0, &summary);
    // Both counts must be positive before they size the arrays, and the face ordinal must lie
    // below the face count: with 12 faces the last accepted ordinal is 11.
    if (summary.vertex_count < 1 || summary.face_count < 1 ||
        manifest->face_ordinal >= (uint32_t)summary.face_count)
        return 0;
    const auto vertices = std::make_unique<ZorvaMeshVertex[]>((size_t)summary.vertex_count);
    const auto faces = std::make_unique<ZorvaMeshFace[]>((size_t)summary.face_count);
    // Normals are sized by the face count, not the vertex count, because there is one per face and
    // the face ordinal picks it.
    const auto normals = std::make_unique<ZorvaMeshVertex[]>((size_t)summary.face_count);
    if (zorva_v1_level_extract_structure3_mesh_entry(
            engine->level, engine->level_bytes, engine->level_size, entry, vertices.get(),
            summary.vertex_count, faces.get(), summary.face_count, normals.get(),
            summary.face_count, &summary) != 0)
        return 0;

    ZorvaV1Structure3CaptureSource s{};
    const ZorvaMeshFace &face = faces[manifest->face_ordinal];
    static_assert(sizeof face <= sizeof s.face_record, "a face record fits its slot");
    // The source was zeroed, so whatever the face record does not fill of its slot stays zero.
    std::memcpy(s.face_record, &face, sizeof face);
    // A triangle is stored as a quad whose last index is repeated: indexes 4, 5, 6, 6 give three
    // vertices, while 4, 5, 6, 7 give four.
    s.vertex_count = face.indexes[2] == face.indexes[3] ? 3 : 4;
    for (uint32_t k = 0; k < s.vertex_count; ++k) {
        // Indexes come from level data, so each is checked before it is used to read the vertex
        // array. No lane has been copied at this point, so returning here leaves nothing to free.
        if (face.indexes[k] >= summary.vertex_count) return 0;
        const ZorvaMeshVertex &v = vertices[face.indexes[k]];
        s.vertices[k][0] = v.x;
        s.vertices[k][1] = v.y;
        s.vertices[k][2] = v.z;
    }
    const ZorvaMeshVertex &n = normals[manifest->face_ordinal];
    s.normal[0] = n.x;
    s.normal[1] = n.y;
    s.normal[2] = n.z;
    // From here on the local source owns heap memory, and a failed copy has to release the lanes
    // already taken. Nothing after this loop can return early.
    for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i) {
        if (!zorva_v1_copy_structure3_capture_span(&s.spans[i], &s.span_sizes[i], c.lanes[i].bytes,
                                                   c.lanes[i].length)) {
            free_spans(s.spans);
            return 0;
        }
    }
    s.present = 1;
    s.level = engine->game.level;
    s.entry = entry;
    s.face = (int32_t)manifest->face_ordinal;
    s.handle = capture;
    s.bundle_fnv1a64 = c.capture_bundle_fnv1a64;
    s.session_fnv1a64 = c.capture_session_fnv1a64;
    s.trace_order_fnv1a64 = c.capture_trace_order_fnv1a64;
    s.lanes_verified = c.lanes_verified != 0;
    s.trace_order_verified = c.trace_order_verified != 0;
    s.admitted = c.admitted != 0;
    // The binding kept is the one just made from the engine's bytes, not the one the caller handed
    // in.
    s.binding = again.binding;
    // The old source is cleared only now that its replacement is complete. The assignment then
    // hands the span pointers to the engine; the local struct has no cleanup that would free them.
    zorva_v1_clear_structure3_runtime_source(engine);
    engine->capture_source = s;
    return 1;
}

// Runs a raw intake from manifest text and lane paths, then consumes the result if it is complete.
// The receipt records each stage, so a caller can tell a bad source, an unparsed manifest, an
// incomplete read, a failed bind and a refused consume apart.
int zorva_v1_engine_consume_structure3_raw_capture_manifest(
    ZorvaEngine *engine, const char *manifest_text, size_t manifest_length,
    const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3RawConsumeReceipt *receipt) {
    if (!receipt) return 0;
    *receipt = ZorvaV1Structure3RawConsumeReceipt{};
    if (!engine || !level_source_ok(engine)) return 0;
    receipt->source_matched = receipt->set = 1;
    auto raw = std::make_unique<ZorvaV1Structure3RawHostReceipt>();
    // The return value is ignored on purpose of reporting: the stages are read one by one from the
    // raw receipt below, whatever the intake's outcome.
    zorva_v1_dgn_structure3_raw_capture_host_intake(engine->level, engine->level_bytes,
                                                    engine->level_size, 1, manifest_text,
                                                    manifest_length, lane_paths, attestation,
                                                    raw.get());
    const ZorvaV1Structure3RawCaptureReceipt &r = raw->raw;
    receipt->manifest_parsed = raw->manifest_parsed;
    receipt->raw_read_complete = r.all_read && r.lanes_matched && r.session_matched &&
                                 r.bundle_matched && r.trace_order_matched && r.capture.admitted;
    receipt->bound = raw->host.manifest_parsed && binding_final(raw->host.bind);
    if (receipt->raw_read_complete && receipt->manifest_parsed && receipt->bound) {
        // Set before the call, so attempted without consumed means that the consumer itself
        // refused the capture.
        receipt->consume_attempted = 1;
        receipt->consumed = zorva_v1_engine_consume_structure3_capture(
            engine, &raw->host.manifest, &raw->host.bind, &r.capture);
    }
    // Has to follow the consume, which reads the lanes through this receipt. The engine made its
    // own copies, so it does not depend on these buffers afterwards.
    zorva_v1_dgn_structure3_raw_capture_host_receipt_release(raw.get());
    return receipt->consumed;
}

// Compares two targets field by field, so padding bytes cannot make equal targets differ. Null on
// either side gives 0, even when both are null.
int zorva_v1_structure1a_structure3_capture_target_equal(
    const ZorvaV1Structure1aStructure3CaptureTarget *a,
    const ZorvaV1Structure1aStructure3CaptureTarget *b) {
    if (!a || !b) return 0;
    const ZorvaV1Structure3CaptureTarget &x = a->target, &y = b->target;
    ZorvaDgnFaceCaptureCandidate cx{}, cy{};
    // Carries the face's identity fields into the candidate type so that the shared candidate
    // comparison can judge them. Fields not set here keep the same initial value on both sides.
    const auto identity = [](const ZorvaV1Structure3CaptureTarget &t, ZorvaDgnFaceCaptureCandidate &c) {
        c.level_fingerprint = t.dgn_fnv1a64;
        c.structure3_fingerprint = t.structure3_payload_fnv1a32;
        c.tag = t.typed_mesh_corpus_fnv1a32;
        c.entry = (int32_t)t.entry_index;
        c.face = (int32_t)t.face_ordinal;
        c.face_row_fnv = t.face_row_fnv1a32;
        c.vertex_rows_fnv = t.referenced_vertex_rows_fnv1a32;
        c.normal_row_fnv = t.normal_row_fnv1a32;
        c.material_word = t.fill_selector;
    };
    identity(x, cx);
    identity(y, cy);
    return a->valid == b->valid && a->level_index == b->level_index &&
           a->owner_x == b->owner_x && a->owner_y == b->owner_y &&
           a->structure1f_entry_index == b->structure1f_entry_index &&
           a->structure1f_family == b->structure1f_family &&
           a->structure1f_tag == b->structure1f_tag &&
           a->structure1f_face_selector == b->structure1f_face_selector &&
           a->structure1a_index == b->structure1a_index &&
           a->structure1a_kind == b->structure1a_kind &&
           a->structure3_model_index == b->structure3_model_index &&
           a->z_rotation == b->z_rotation &&
           a->structure3_payload_fnv1a32 == b->structure3_payload_fnv1a32 &&
           a->structure3_entry_mapping_proven == b->structure3_entry_mapping_proven &&
           zorva_v1_structure3_capture_candidate_equal(&cx, &cy) && x.valid == y.valid &&
           x.level_index == y.level_index && x.entry_byte_offset == y.entry_byte_offset &&
           x.vertex_byte_offset == y.vertex_byte_offset &&
           x.face_byte_offset == y.face_byte_offset &&
           x.normal_byte_offset == y.normal_byte_offset && x.vertex_count == y.vertex_count &&
           x.face_count == y.face_count &&
           x.original_saturn_capture_required == y.original_saturn_capture_required &&
           x.no_draw_only == y.no_draw_only && x.capture_only == y.capture_only &&
           x.decoder_or_renderer_authorized == y.decoder_or_renderer_authorized &&
           a->original_saturn_capture_required == b->original_saturn_capture_required &&
           a->no_draw_only == b->no_draw_only && a->capture_only == b->capture_only &&
           a->decoder_or_renderer_authorized == b->decoder_or_renderer_authorized;
}

// Links the consumed face to one object and model row of the current level. The target is tested
// against the stored source, then against the level's tables, then against a target rebuilt from
// the level bytes; only after all three is the correlation written.
int zorva_v1_engine_bind_structure1a_structure3_runtime_correlation(
    ZorvaEngine *engine, const ZorvaV1Structure1aStructure3CaptureTarget *target,
    ZorvaV1Structure3CorrelationReceipt *receipt) {
    if (!receipt) return 0;
    *receipt = ZorvaV1Structure3CorrelationReceipt{};
    if (!engine || !target || !engine->level_loaded || !engine->level) return 0;
    ZorvaV1Structure3CaptureSource &s = engine->capture_source;
    // The flags stored at consume time are not enough: the level number must still be the current
    // one and the level source gate must pass again, since the level may have changed since then.
    receipt->source_matched = s.present && s.level == engine->game.level && s.lanes_verified &&
                              s.trace_order_verified && s.admitted && s.binding.all_match &&
                              s.binding.checked && level_source_ok(engine);
    receipt->pending = s.structure1a_correlation_pending != 0;
    // The pending flag makes this a single-use step: success clears it, and a further call is
    // refused until it is raised again.
    if (!receipt->source_matched || !receipt->pending) return 0;
    const ZorvaV1Structure1aStructure3CaptureTarget &t = *target;
    const ZorvaLevel &l = *engine->level;
    // Both table indexes are held below the level's own count and below the array's capacity
    // before either table is read. A target that claims a proven entry mapping or any decoder or
    // renderer authority is refused.
    if (!t.valid || t.level_index != engine->game.level || t.structure3_entry_mapping_proven ||
        !t.capture_only || t.decoder_or_renderer_authorized || t.structure1f_entry_index < 0 ||
        t.structure1f_entry_index >= l.object_count ||
        t.structure1f_entry_index >= (int)ZORVA_LEVEL_MAX_OBJECTS ||
        t.structure1a_index >= l.model_count || t.structure1a_index >= ZORVA_LEVEL_MAX_MODELS ||
        t.target.entry_index != (uint32_t)s.entry || t.target.face_ordinal != (uint32_t)s.face)
        return 0;
    const ZorvaLevelObject &o = l.objects[t.structure1f_entry_index];
    const uint8_t *row = l.models[t.structure1a_index];
    // The object and the model row each repeat part of the target, so they must agree with it and
    // thereby with each other. Bytes 0, 1 and 2 of the row hold kind, model index and rotation.
    // Objects of family 0 to 2 are refused.
    if (o.family < 3 || o.family != t.structure1f_family || o.tag != t.structure1f_tag ||
        o.face_selector != t.structure1f_face_selector ||
        o.structure1a_index != t.structure1a_index || o.owner_x != t.owner_x ||
        o.owner_y != t.owner_y || o.model != t.structure3_model_index ||
        o.transform_selector != t.z_rotation || row[0] != t.structure1a_kind ||
        row[1] != t.structure3_model_index || row[2] != t.z_rotation)
        return 0;
    // The candidate is filled from values already matched with the level tables, except the
    // payload size, which comes from the level, and the payload fingerprint, which the rebuild
    // below has to confirm.
    ZorvaV1Structure1aStructure3Candidate c{};
    c.structure1f_entry_index = t.structure1f_entry_index;
    c.owner_x = t.owner_x;
    c.owner_y = t.owner_y;
    c.structure1f_family = t.structure1f_family;
    c.structure1f_tag = t.structure1f_tag;
    c.structure1f_face_selector = t.structure1f_face_selector;
    c.structure1a_index = t.structure1a_index;
    c.valid = 1;
    c.structure1a_kind = t.structure1a_kind;
    c.proof[0] = c.proof[1] = 1;
    c.structure3_model_index = t.structure3_model_index;
    c.z_rotation = t.z_rotation;
    c.structure3_payload_size = (uint32_t)l.structure3_census.capacity;
    c.structure3_payload_fnv1a32 = t.structure3_payload_fnv1a32;
    // The target is built afresh and compared whole, so fields not examined above, such as byte
    // offsets and row fingerprints, must also be what the level yields.
    ZorvaV1Structure1aStructure3CaptureTarget rebuilt{};
    if (!zorva_v1_dgn_structure1a_structure3_capture_target_build(
            engine->level, engine->level_bytes, engine->level_size, engine->game.level, 1, &c,
            (int)t.target.entry_index, (int)t.target.face_ordinal, &rebuilt) ||
        !zorva_v1_structure1a_structure3_capture_target_equal(&rebuilt, target))
        return 0;
    // Written only after the last check, so a refused target leaves the stored correlation
    // untouched.
    ZorvaV1Structure3Correlation &k = s.correlation;
    k.structure1a_correlated = 1;
    k.owner_x = t.owner_x;
    k.owner_y = t.owner_y;
    k.structure1f_entry_index = t.structure1f_entry_index;
    k.structure1f_family = t.structure1f_family;
    k.structure1f_tag = t.structure1f_tag;
    k.structure1f_face_selector = t.structure1f_face_selector;
    k.structure1a_index = t.structure1a_index;
    k.structure1a_kind = t.structure1a_kind;
    k.structure3_model_index = t.structure3_model_index;
    k.z_rotation = t.z_rotation;
    k.structure3_payload_fnv1a32 = t.structure3_payload_fnv1a32;
    s.structure1a_correlation_pending = 0;
    receipt->correlated = receipt->correlated_again = 1;
    return 1;
}

// Climbs a status ladder and stops at the first failure: 1 started, 2 manifest matched and target
// built, 3 capture complete, 4 same face. The status left behind names the last rung reached, and
// result is set only on the top one. The engine is only read.
int zorva_v1_engine_bind_structure1f_direct_face_raw_capture(
    const ZorvaEngine *engine, int entry, const char *manifest_text, size_t manifest_length,
    const ZorvaV1Structure3RawHostReceipt *raw, ZorvaV1Structure1fDirectFaceRawBind *bind) {
    if (!bind) return 0;
    *bind = ZorvaV1Structure1fDirectFaceRawBind{};
    bind->status = 1;
    bind->entry = entry;
    zorva_v1_engine_consume_structure1f_direct_face_capture_manifest(
        engine, entry, manifest_text, manifest_length, &bind->manifest);
    auto target = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    // Built even if the manifest was refused, so the receipt shows both outcomes before the joint
    // test.
    bind->target_built =
        zorva_v1_engine_build_structure1f_transform_capture_target(engine, entry, target.get()) == 1;
    if (bind->manifest.status != 3 || !bind->target_built) return 0;
    bind->status = 2;
    if (!raw) return 0;
    const ZorvaV1Structure3RawCaptureReceipt &r = raw->raw;
    // Reads flags from all three layers of the raw receipt; execution_proven is asked for here
    // although the raw consume above does not require it.
    bind->capture_complete = raw->manifest_parsed && raw->attempted && raw->raw_read &&
                             r.manifest_valid && r.all_read && r.lanes_matched &&
                             r.session_matched && r.bundle_matched && r.trace_order_matched &&
                             r.execution_proven && raw->host.source_verified &&
                             raw->host.capture_ready && raw->host.manifest_parsed &&
                             raw->host.bind_attempted && binding_final(raw->host.bind);
    if (!bind->capture_complete) return 0;
    bind->status = 3;
    // The target comes from the engine's level and the manifest from the capture, so agreement
    // here is what links the two.
    bind->identity_matched = same_face(raw->host.manifest, target->packet.binding.target);
    if (!bind->identity_matched) return 0;
    bind->status = 4;
    bind->result = 1;
    return 1;
}

// Extends the direct face bind to the material lanes. Status 1 means the raw bind failed, 2 that
// the packet was missing or differed, 3 that a VRAM receipt failed, and 4 success. The capture has
// to be in the engine already, as the launcher's raw intake arranges.
int zorva_v1_engine_bind_structure1f_vdp1_material_capture(
    const ZorvaEngine *engine, int entry, const char *manifest_text, size_t manifest_length,
    const ZorvaV1Structure3RawHostReceipt *raw, ZorvaV1Structure1fVdp1MaterialBind *material) {
    if (!material) return 0;
    *material = ZorvaV1Structure1fVdp1MaterialBind{};
    material->status = 1;
    if (!zorva_v1_engine_bind_structure1f_direct_face_raw_capture(engine, entry, manifest_text,
                                                                  manifest_length, raw,
                                                                  &material->raw))
        return 0;
    material->status = 2;
    ZorvaV1Structure3RenderPacket packet;
    material->packet_ready = zorva_v1_current_level_structure3_render_packet(engine, &packet) == 1;
    if (!material->packet_ready) return 0;
    bool identical = true;
    // The raw pointer needs no null test here, since the bind above fails on null. Only these four
    // lanes are compared; the rest do not affect the result.
    for (uint32_t lane : {kTextureLane, kPaletteLane, kStateLane, kCommandLane}) {
        const ZorvaV1Structure3CaptureLane &l = raw->raw.capture.lanes[lane];
        // The order of the conditions matters: the sizes must agree before memcmp runs, otherwise
        // it could read past the shorter buffer. After one mismatch the later lanes are skipped.
        identical = identical && l.bytes && packet.span_sizes[lane] == l.length &&
                    std::memcmp(packet.spans[lane], l.bytes, (size_t)l.length) == 0;
    }
    material->spans_identical = identical;
    if (!identical) return 0;
    material->status = 3;
    auto window = std::make_unique<ZorvaV1Vdp1VramWindowReceipt>();
    auto command = std::make_unique<ZorvaV1Vdp1CommandVramReceipt>();
    material->vram_window_ok =
        zorva_v1_current_level_structure3_vdp1_vram_window_receipt(engine, window.get()) == 1;
    // Both receipts are requested before either is judged, so a failure of the first does not hide
    // the outcome of the second.
    material->command_vram_ok =
        zorva_v1_current_level_structure3_vdp1_command_vram_receipt(engine, command.get()) == 1;
    if (!material->vram_window_ok || !material->command_vram_ok) return 0;
    material->status = 4;
    material->result = 1;
    // The spans were found equal to the raw lanes, so these fingerprints hold for both. They are
    // filled in only on success.
    material->texture_fnv1a64 =
        zorva_v1_tools_fnv1a64(packet.spans[kTextureLane], packet.span_sizes[kTextureLane]);
    material->palette_fnv1a64 =
        zorva_v1_tools_fnv1a64(packet.spans[kPaletteLane], packet.span_sizes[kPaletteLane]);
    return 1;
}

// Repeats the whole material bind before it decodes, so the pixels come only from a packet whose
// lanes equal the given raw capture. The colour code comparison is optional extra evidence.
int zorva_v1_engine_decode_structure1f_vdp1_lookup_texture(
    const ZorvaEngine *engine, int entry, const char *manifest_text, size_t manifest_length,
    const ZorvaV1Structure3RawHostReceipt *raw, uint16_t *pixels, size_t pixel_count,
    const uint16_t *expected_codes, size_t expected_count,
    ZorvaV1Structure1fVdp1LookupDecode *decode) {
    if (!decode) return 0;
    *decode = ZorvaV1Structure1fVdp1LookupDecode{};
    if (!zorva_v1_engine_bind_structure1f_vdp1_material_capture(engine, entry, manifest_text,
                                                                manifest_length, raw,
                                                                &decode->material))
        return 0;
    ZorvaV1Structure3RenderPacket p;
    if (zorva_v1_current_level_structure3_render_packet(engine, &p) != 1) return 0;
    if (zorva_v1_vdp1_decode_mode1_lookup_texture(
            p.spans[kCommandLane], p.span_sizes[kCommandLane], p.spans[kStateLane],
            p.span_sizes[kStateLane], p.spans[kTextureLane], p.span_sizes[kTextureLane], pixels,
            pixel_count, &decode->decode) != 1)
        return 0;
    // Without expected codes the check is skipped and both flags stay zero. A mismatch is recorded
    // in colour_codes_match but does not lower the result, so callers that care must read that
    // flag as well.
    if (expected_codes) {
        // The decode put the table inside VRAM; its sixteen codes follow.
        uint16_t table[16];
        // Each code takes two bytes, so the table spans 32 bytes from the lookup address; the last
        // one, for i = 15, starts 30 bytes in.
        for (uint32_t i = 0; i < 16; ++i)
            table[i] = gk_le16(p.spans[kStateLane] + decode->decode.lookup_address + 2 * i);
        decode->colour_codes_checked = 1;
        decode->colour_codes_match =
            (uint32_t)zorva_v1_vdp1_lookup_colour_codes_match(table, 16, expected_codes,
                                                              expected_count);
    }
    decode->result = 1;
    return 1;
}

// ---- TK.BIN ----

namespace {

// The whole of TK.BIN through the engine (its digest checked), or null
// with the head saying how far it got.
uint8_t *read_tk_bin(const ZorvaEngine *engine, ZorvaV1TkBinReceiptHead *head, uint32_t *size) {
    *size = 0;
    // The source receipt returns 0 on success. A file with no expected digest is refused too,
    // since its content could not be judged.
    if (!engine || zorva_v1_level_aux_source_receipt(engine, "TK.BIN", &head->source) != 0 ||
        !head->source.expected_md5[0] || !head->source.present)
        return nullptr;
    uint8_t *bytes = zorva_v1_read_file(engine, "TK.BIN", size);
    if (!bytes) return nullptr;
    // Set only once bytes are in hand, so a head that shows the source but not read means that the
    // read itself failed.
    head->read = 1;
    head->size = *size;
    head->fnv1a64 = zorva_v1_tools_fnv1a64(bytes, *size);
    return bytes;
}

// Owns the file's buffer for the length of one receipt, so every early return frees it. Copying is
// disabled because two owners would free the same buffer. A failed read leaves bytes null, which
// each user must test.
struct TkBin {
    uint8_t *bytes = nullptr;
    uint32_t size = 0;
    TkBin(const ZorvaEngine *e, ZorvaV1TkBinReceiptHead *head) { bytes = read_tk_bin(e, head, &size); }
    ~TkBin() { std::free(bytes); }
    TkBin(const TkBin &) = delete;
    TkBin &operator=(const TkBin &) = delete;
};

// The big-endian words of a table, searched at every multiple of 4: the
// count, and the first offset (-1 when none).
uint32_t find_words(const uint8_t *bytes, uint32_t size, const uint32_t *words, uint32_t count,
                    int32_t *first) {
    *first = -1;
    uint32_t found = 0;
    // The end of the candidate is computed in 64 bits and must fit in the file, so a table shorter
    // than its pattern gives no match. A copy that starts off a multiple of 4 is not counted.
    for (uint32_t at = 0; (uint64_t)at + 4 * count <= size; at += 4) {
        uint32_t k = 0;
        while (k < count && gk_be32(bytes + at + 4 * k) == words[k]) ++k;
        if (k != count) continue;
        if (found++ == 0) *first = (int32_t)at;
    }
    return found;
}

constexpr uint32_t kRegisterTable[8] = {0x060967FC, 0x060972BC, 0x25D00000, 0x06097428,
                                        0x060972C0, 0x25F80004, 0x0609747C, 0x25D00010};
// Nineteen words in sequence, 76 bytes, matched as one block. Six of them lie in the range
// 0x25D00000 to 0x25D0000F, and one equals kVramBase.
constexpr uint32_t expected_words[19] = {
    0x25D00002, 0x25D00004, 0x00008000, 0x25D00006, 0x25D00008, 0x0000FFFF, 0x25D0000A,
    0x060972BA, 0x060972B6, 0x25C00000, 0x0609747C, 0x060972BC, 0x25D00000, 0x06097490,
    0x060972B4, 0x060972B8, 0x0609748E, 0x060972C0, 0x060972C2};
constexpr uint16_t kStateWriteCode[17] = {0xE102, 0xD038, 0xE600, 0xD438, 0xD336, 0xDD3A,
                                          0x2321, 0x2011, 0xE300, 0xD235, 0xD136, 0xD039,
                                          0x2121, 0xD235, 0x2231, 0xD336, 0x23D1};
constexpr uint32_t kVramBase = 0x25C00000;

}  // namespace

// Valid only when the eight-word table occurs exactly once. With several copies the first offset
// is still reported, but no single place can be relied on.
int zorva_v1_engine_tk_bin_vdp1_register_table_receipt(const ZorvaEngine *engine,
                                                       ZorvaV1TkBinVdp1RegisterTableReceipt *out) {
    if (!out) return 0;
    *out = ZorvaV1TkBinVdp1RegisterTableReceipt{};
    // Zero is a legitimate offset, so absence is marked by -1, set before anything can return.
    out->first_offset = -1;
    const TkBin tk(engine, &out->head);
    if (!tk.bytes || tk.size < sizeof kRegisterTable) return 0;
    out->occurrences = find_words(tk.bytes, tk.size, kRegisterTable, 8, &out->first_offset);
    out->found = out->occurrences > 0;
    out->found_once = out->occurrences == 1;
    out->valid = out->found_once;
    return (int)out->valid;
}

// Finds the one literal pool that matches expected_words, then counts the PC-relative loads that
// refer to it. The counts must come out exactly as expected for the receipt to be valid.
int zorva_v1_engine_tk_bin_vdp1_state_route_receipt(const ZorvaEngine *engine,
                                                    ZorvaV1TkBinVdp1StateRouteReceipt *out) {
    if (!out) return 0;
    *out = ZorvaV1TkBinVdp1StateRouteReceipt{};
    out->pool_offset = out->first_load = out->last_load = -1;
    const TkBin tk(engine, &out->head);
    if (!tk.bytes || tk.size < sizeof expected_words) return 0;
    out->pool_occurrences = find_words(tk.bytes, tk.size, expected_words, 19, &out->pool_offset);
    // A single pool is needed because the scan below measures every load against its one address
    // range.
    if (out->pool_occurrences != 1) return 0;
    const uint64_t pool = (uint32_t)out->pool_offset, pool_end = pool + sizeof expected_words;
    // Every even offset is tried, so data that happens to look like such a load is counted too if
    // its address falls in the pool.
    for (uint32_t at = 0; at + 2 <= tk.size; at += 2) {
        const uint16_t word = gk_be16(tk.bytes + at);
        if ((word >> 12) != 0xD) continue;  // MOV.L @(disp,PC),Rn
        // The base is the instruction's offset rounded down to 4, plus 4, plus four times the low
        // byte. For 0xD038 at 0x7D3B8 that is 0x7D3B8 + 4 + 0xE0 = 0x7D49C.
        const uint64_t literal = (uint64_t)(at & ~3u) + 4 + 4 * (uint64_t)(word & 0xFF);
        if (literal < pool || literal + 4 > pool_end) continue;
        const uint32_t value = gk_be32(tk.bytes + literal);
        if (out->loads++ == 0) out->first_load = (int32_t)at;
        out->last_load = (int32_t)at;
        if (value >= 0x25D00000u && value <= 0x25D0000Fu) ++out->register_loads;
        if (value == kVramBase) ++out->vram_base_loads;
    }
    // There are 21 loads for 19 words, so at least one word is loaded more than once.
    out->valid = out->loads == 21 && out->register_loads == 6 && out->vram_base_loads == 1;
    return (int)out->valid;
}

// Checks code and literals at fixed offsets instead of searching. The code words must match first;
// only then are the literals they load compared, one flag for each write.
int zorva_v1_engine_tk_bin_vdp1_state_write_receipt(const ZorvaEngine *engine,
                                                    ZorvaV1TkBinVdp1StateWriteReceipt *out) {
    if (!out) return 0;
    *out = ZorvaV1TkBinVdp1StateWriteReceipt{};
    const uint32_t offsets[5] = {0x7D3C0, 0x7D498, 0x7D4BC, 0x7D3E8, 0x7D3EA};
    // Copied before the file is opened, so the receipt states the examined places even when the
    // read fails.
    std::memcpy(out->offsets, offsets, sizeof offsets);
    const TkBin tk(engine, &out->head);
    if (!tk.bytes) return 0;
    // Fixed offsets are read from here on, so the minimum size must be established first.
    out->long_enough = tk.size >= ZORVA_TK_BIN_VDP1_STATE_WRITE_MIN_SIZE;
    if (!out->long_enough) return 0;
    const uint8_t *b = tk.bytes;
    bool code = true;
    for (uint32_t i = 0; i < 17; ++i) code = code && gk_be16(b + 0x7D3B6 + 2 * i) == kStateWriteCode[i];
    // The word 0xD234 at 0x7D3E8 loads from 0x7D3E8 + 4 + 4 * 0x34 = 0x7D4BC, the literal compared
    // with the VRAM base below.
    out->code_words = code && gk_be16(b + 0x7D3E8) == 0xD234 && gk_be16(b + 0x7D3EA) == 0x2E22;
    if (!out->code_words) return 0;
    out->writes[0] = gk_be32(b + 0x7D49C) == 0x25D00004;
    out->writes[1] = gk_be32(b + 0x7D4A0) == 0x00008000 && gk_be32(b + 0x7D4A4) == 0x25D00006;
    out->writes[2] = gk_be32(b + 0x7D4A8) == 0x25D00008;
    out->writes[3] = gk_be32(b + 0x7D4AC) == 0x0000FFFF && gk_be32(b + 0x7D4B0) == 0x25D0000A;
    // Kept as evidence: the VRAM base does not decide the receipt.
    out->vram_base = gk_be32(b + 0x7D4BC) == kVramBase;
    out->valid = out->writes[0] && out->writes[1] && out->writes[2] && out->writes[3];
    return (int)out->valid;
}

// ---- The launcher's intakes ----

namespace {

// The launcher's engine when its current level is the verified one.
ZorvaEngine *launcher_level_engine() {
    // A loaded flag alone is not accepted: the level number and size must agree with the source
    // receipt, and the fingerprint is computed again over the bytes in memory. Null stands for any
    // failure.
    ZorvaEngine *e = zorva_v1_launcher_get_engine();
    if (!e || !e->level_loaded || !e->level || !e->level_bytes || e->level_size == 0) return nullptr;
    ZorvaStructure2SourceReceipt r{};
    if (zorva_v1_current_level_structure2_source_receipt(e, &r) != 0 ||
        (int32_t)r.level != e->game.level || !r.digest_ready || r.size != e->level_size ||
        zorva_v1_fnv1a64(e->level_bytes, e->level_size) != r.digest)
        return nullptr;
    return e;
}

}  // namespace

// Returns -1 only for a null receipt, 0 for any refusal and 1 once the capture is in the engine.
// The receipt is cleared before the engine check, so it never shows results of an earlier call.
int zorva_v1_launcher_startup_structure3_capture_intake(const char *manifest_text,
                                                        size_t manifest_length,
                                                        const ZorvaV1Structure3Capture *capture,
                                                        ZorvaV1Structure3HostReceipt *receipt) {
    if (!receipt) return -1;
    zorva_v1_dgn_structure3_capture_host_receipt_clear(receipt);
    ZorvaEngine *e = launcher_level_engine();
    if (!e) return 0;
    if (zorva_v1_dgn_structure3_capture_host_intake(e->level, e->level_bytes, e->level_size, 1,
                                                    manifest_text, manifest_length, capture,
                                                    receipt) != 1)
        return 0;
    return zorva_v1_engine_consume_structure3_capture(e, &receipt->manifest, &receipt->bind,
                                                      capture);
}

int zorva_v1_launcher_startup_structure3_raw_capture_intake(
    const char *manifest_text, size_t manifest_length,
    const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3RawHostReceipt *receipt) {
    if (!receipt) return -1;
    zorva_v1_dgn_structure3_raw_capture_host_receipt_clear(receipt);
    ZorvaEngine *e = launcher_level_engine();
    if (!e) return 0;
    int result = 0;
    if (zorva_v1_dgn_structure3_raw_capture_host_intake(e->level, e->level_bytes, e->level_size, 1,
                                                        manifest_text, manifest_length, lane_paths,
                                                        attestation, receipt) == 1)
        result = zorva_v1_engine_consume_structure3_capture(e, &receipt->host.manifest,
                                                            &receipt->host.bind,
                                                            &receipt->raw.capture);
    // Runs whether or not the consume succeeded. The engine holds its own copies by then, and the
    // caller keeps the receipt's flags but must not expect lane bytes in it.
    drop_lanes(&receipt->raw);
    return result;
}

// Checks the manifest against the level and then the TK.BIN code; it touches no lane data. A
// success here is the entry condition of the raw variant below.
int zorva_v1_launcher_dgn_direct_face_capture_intake(int entry, const char *manifest_text,
                                                     size_t manifest_length,
                                                     ZorvaV1LauncherDirectFaceIntake *intake) {
    if (!intake) return -1;
    *intake = ZorvaV1LauncherDirectFaceIntake{};
    zorva_v1_dgn_structure3_raw_capture_host_receipt_clear(&intake->raw);
    const ZorvaEngine *e = launcher_level_engine();
    if (!e) return 0;
    zorva_v1_engine_consume_structure1f_direct_face_capture_manifest(
        e, entry, manifest_text, manifest_length, &intake->manifest);
    intake->manifest_matched = intake->manifest.status == 3;
    if (!intake->manifest_matched) return 0;
    zorva_v1_engine_tk_bin_vdp1_state_write_receipt(e, &intake->state_write);
    // Stricter than the receipt's own valid flag: the VRAM base literal, which is merely recorded
    // there, is required here.
    intake->state_write_valid = intake->state_write.valid && intake->state_write.code_words &&
                                intake->state_write.vram_base;
    if (!intake->state_write_valid) return 0;
    intake->result = 1;
    return 1;
}

int zorva_v1_launcher_dgn_direct_face_raw_capture_intake(
    int entry, const char *manifest_text, size_t manifest_length, const char *structure3_text,
    size_t structure3_length, const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1LauncherDirectFaceIntake *intake) {
    if (!intake) return -1;
    if (zorva_v1_launcher_dgn_direct_face_capture_intake(entry, manifest_text, manifest_length,
                                                         intake) != 1)
        return 0;
    // The first stage has just set result to 1. It is reset so that a failure in the stages below
    // does not leave a success behind.
    intake->result = 0;
    ZorvaEngine *e = launcher_level_engine();
    if (!e) return 0;
    intake->raw_intake = (uint32_t)(zorva_v1_dgn_structure3_raw_capture_host_intake(
                                        e->level, e->level_bytes, e->level_size, 1,
                                        structure3_text, structure3_length, lane_paths,
                                        attestation, &intake->raw) == 1);
    ZorvaV1Structure1fDirectFaceRawBind bind{};
    // The order is fixed: the bind shows that the capture belongs to this face, the consume puts
    // it in the engine, and the material bind then compares the engine's packet with the raw
    // lanes.
    if (intake->raw_intake &&
        zorva_v1_engine_bind_structure1f_direct_face_raw_capture(
            e, entry, manifest_text, manifest_length, &intake->raw, &bind) == 1) {
        intake->consumed = (uint32_t)zorva_v1_engine_consume_structure3_capture(
            e, &intake->raw.host.manifest, &intake->raw.host.bind, &intake->raw.raw.capture);
        if (intake->consumed)
            intake->result = zorva_v1_engine_bind_structure1f_vdp1_material_capture(
                e, entry, manifest_text, manifest_length, &intake->raw, &intake->material);
    }
    // Must come after the material bind, which still reads the raw lanes. It is also reached when
    // the intake or a bind fails, so lanes read up to then are released.
    drop_lanes(&intake->raw.raw);
    return intake->result;
}
