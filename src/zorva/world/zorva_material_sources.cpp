/*
 * Decides which DGN material sources the engine may use and records the evidence for them.
 * External evidence builds up in order: a placement is bound to the loaded level's file digest,
 * and the capture adjudication and structure-1F binding are accepted only when their digests match
 * that placement. Readers look the placement up again on each query, so a level change makes older
 * bindings stop counting without an explicit clear. Separately, the corpus inspection reads the
 * sixteen level files, pools their material ids and measures them against the engine's floor and
 * wall banks. Most setters here drop the old binding before they test the new one, so a refused
 * call leaves nothing bound.
 */
#include "zorva/world/zorva_material_sources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "zorva/world/zorva_file_access.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/formats/zorva_level_receipts.h"
#include "zorva/formats/zorva_meshes.h"
#include "zorva/world/zorva_structure3_route.h"

// A null engine is not an error here: the caller gets an all-zero receipt and 0. Only a null out
// gives -1.
int zorva_v1_dgn_static_material_source_receipt(const ZorvaEngine *e,
                                                ZorvaDgnStaticMaterialSourceReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!e) return 0;
    out->floor = e->floor_mns;
    out->wall = e->wall_mns;
    out->both_verified = (uint32_t)e->material_banks_verified;
    out->bank_admission = e->plan.bank_admission;
    out->floor_bank_result = (uint32_t)e->floor_bank_result;
    return 0;
}

// Returns a pointer into one of the engine's own banks, so the result is valid only as long as
// that bank's slots are. Null means that the command has no usable surface, and callers must
// expect it.
const ZorvaTkdfMaterial *zorva_v1_plan_surface(const ZorvaEngine *e, const ZorvaDgnPlanCommand *c,
                                               int banks_verified, int fallback) {
    if (!e || !c) return nullptr;
    // An animated command takes the structure-2 animation bank's material
    // while that bank holds one for its texture slot; nothing fills that
    // bank in this engine, so such a command falls to the floor or wall
    // bank like any other.
    const ZorvaTkdfMaterialBank &anim = e->structure2_anim_bank;
    // All of these must hold before the animation bank is used. Slot 256 or above, or one at or
    // past loaded_count, does not fail the command; it makes it use c->material in an ordinary
    // bank instead.
    const bool animated = c->animated && c->sequence_texture_bound &&
                          e->structure2_anim_bank_result && c->sequence_texture_index < 256 &&
                          c->sequence_texture_index < anim.loaded_count;
    // Kinds 1 and 2 share the floor bank, just as the corpus measures both floor and ceiling ids
    // against it. Other kinds go to the wall bank.
    const ZorvaTkdfMaterialBank &bank =
        animated ? anim : (c->kind == 1 || c->kind == 2 ? e->floor_bank : e->wall_bank);
    const uint32_t index = animated ? c->sequence_texture_index : c->material;
    // With loaded_count 40, index 39 is the last one accepted. The test must come before the slot
    // is read.
    if (bank.loaded_count < 1 || index >= bank.loaded_count) return nullptr;
    const ZorvaTkdfMaterial &m = bank.slots[index];
    if (!m.loaded || !m.indexed || m.width < 1 || m.height < 1) return nullptr;
    // A surface is handed out only when the caller says the banks are verified, and even then not
    // one that came from truecolor data. With banks_verified zero the result is null whatever the
    // slot holds.
    if (banks_verified) return m.from_truecolor ? nullptr : &m;
    (void)fallback;  // a text bank holds no synthetic material
    return nullptr;
}

// A return of 0 means that a receipt was written, not that the materials passed; the verdict is in
// out->status. The result is -1 for a null out or when the final validation does not return 1.
int zorva_v1_current_level_dgn_face_material_source_receipt(const ZorvaEngine *e,
                                                            ZorvaDgnFaceMaterialResult *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    // Set before any test, so that a failed binding collection further down can simply return and
    // still report blocked input.
    out->status = ZORVA_FACE_MATERIAL_BLOCKED_INPUT;
    if (!e) {
        out->status = ZORVA_FACE_MATERIAL_BLOCKED_SOURCE;
        return 0;
    }
    // The mask keeps the name within the buffer for any level value: level 3 gives LEV03.DGN and
    // -1 gives LEV255.DGN. It does not make the level valid; the range test below refuses anything
    // outside 0 to 15.
    char name[16];
    std::snprintf(name, sizeof name, "LEV%02d.DGN", e->game.level & 0xFF);
    const char *md5 = zorva_v1_known_file_md5(name);
    // The null tests come first because the digest comparison reads level_bytes. It hashes the
    // bytes held in memory, so a level whose bytes differ from the known file is blocked as a
    // source.
    if (!e->level_loaded || !e->level || !e->level_bytes || !md5 || e->game.level < 0 ||
        e->game.level > 15 ||
        zorva_v1_dgn_bytes_match_canonical_md5(e->level_bytes, (int64_t)e->level_size, md5) != 1) {
        out->status = ZORVA_FACE_MATERIAL_BLOCKED_SOURCE;
        return 0;
    }
    std::vector<ZorvaFaceMaterialBinding> bindings(4096);
    int count = 0;
    if (zorva_v1_level_collect_structure3_face_material_bindings(e->level, e->level_bytes,
                                                                 e->level_size, bindings.data(),
                                                                 (int)bindings.size(), &count) != 0)
        return 0;  // status 2
    ZorvaLevelStructure3FaceMaterials m{};
    zorva_v1_level_structure3_face_material_receipt(e->level, &m);
    // The level's own census must agree with the collection. If it counts 120 textured faces and
    // 119 bindings were collected, the receipt is blocked rather than validated on a partial list.
    if (!m.topology_ready || !m.census_done || m.textured_faces != count) {
        out->status = ZORVA_FACE_MATERIAL_BLOCKED_SOURCE;
        return 0;
    }
    // The input borrows the level bytes and the bindings vector, so both must stay alive until the
    // validate call returns.
    ZorvaDgnFaceMaterialInput in{};
    in.source_kind = 1;
    in.bytes = in.copy = e->level_bytes;
    in.size = in.copy_size = e->level_size;
    in.copies_present = 1;
    in.bindings = bindings.data();
    in.binding_count = count;
    in.texture_count = e->level->texture_directory.texture_count;
    in.sequence_limit = 256;
    int face_total = 0;
    in.geometry_ready = in.geometry_ready_again = zorva_v1_level_structure3_mesh_geometry_ready(
        e->level, e->level_bytes, e->level_size, &face_total);
    in.collected_count = count;
    return zorva_v1_dgn_face_material_validate(&in, out) == 1 ? 0 : -1;
}

// Identities must rise strictly: after 40 is accepted, 40 and 39 are refused and 41 can bind.
// Identity 0 can never bind, since the comparison is unsigned. A refused or null capture still
// removes the current binding but leaves save_last_identity as it was, so a used identity cannot
// be bound again.
int zorva_v1_engine_set_saturn_save_capture_receipt(ZorvaEngine *e, uint64_t identity,
                                                    const ZorvaSaturnSaveCapture *c) {
    if (!e) return 0;
    ZorvaExternalCaptureBindings &b = e->captures;
    b.save_bound = 0;
    b.save_size = 0;
    b.save_identity = 0;
    if (!c || identity <= b.save_last_identity || !c->valid || c->kind != 1 || !c->ready ||
        c->error || !c->size_words[0] || !c->size_words[1] || c->block_size != 8192 ||
        !c->data_size)
        return 0;
    b.save_bound = 1;
    b.save_size = c->data_size;
    b.save_identity = identity;
    b.save_last_identity = identity;
    return 1;
}

int zorva_v1_engine_saturn_save_capture_ready(const ZorvaEngine *e, const void *data,
                                              uint64_t size) {
    // The stored identity is compared with the buffer's address, so the binding answers only for a
    // buffer at that address with exactly the bound size.
    return e && e->captures.save_bound && e->captures.save_identity == (uint64_t)(uintptr_t)data &&
           e->captures.save_size == size;
}

namespace {

// The current level's structure-2 digest when its file is the canonical,
// current one; 0 otherwise.
uint64_t current_level_file_digest(const ZorvaEngine *e) {
    // The receipt starts zeroed and 0 stands for no digest. Callers must therefore test for 0
    // before comparing, or two missing digests would count as a match.
    ZorvaStructure2SourceReceipt r{};
    zorva_v1_current_level_structure2_source_receipt(e, &r);
    return r.canonical && r.digest_ready ? r.digest : 0;
}

// A zero digest, size or row count is treated as a missing field, so one gap rejects the whole
// placement.
bool placement_complete(const ZorvaPrs3PlacementReceipt &p) {
    return p.valid && p.valid_again && p.ready && !p.error && p.level_file_digest &&
           p.row_count && p.record_digest && p.payload_digest && p.pixel_digest &&
           p.capture_digest && p.pixel_size && p.pitch == 512;
}

// The placement bound for the level on screen.
const ZorvaPrs3PlacementReceipt *current_placement(const ZorvaEngine *e) {
    // Tests the level number first and then the file digest, which is taken afresh on each call.
    // The result points into e->captures and goes stale when the placement is next cleared or
    // replaced.
    const ZorvaExternalCaptureBindings &b = e->captures;
    if (!e->level_loaded || !b.placement_bound || b.placement_level != e->game.level)
        return nullptr;
    const uint64_t digest = current_level_file_digest(e);
    return digest && b.placement.level_file_digest == digest ? &b.placement : nullptr;
}

}  // namespace

int zorva_v1_engine_set_external_prs3_placement_receipt(ZorvaEngine *e,
                                                        const ZorvaPrs3PlacementReceipt *p) {
    if (!e) return 0;
    // The last replay serial is carried across the clear, so that binding or refusing a placement
    // never lets an old replay serial be used again.
    const uint64_t last_serial = e->captures.last_replay_serial;
    zorva_v1_engine_clear_external_prs3_placement_receipt(e);
    e->captures.last_replay_serial = last_serial;
    // Runs after the clear, so a null, incomplete or mismatched placement also serves to remove
    // the previous one.
    if (!p || !placement_complete(*p) || !e->level_loaded) return 0;
    const uint64_t digest = current_level_file_digest(e);
    if (!digest || p->level_file_digest != digest) return 0;
    e->captures.placement_bound = 1;
    e->captures.placement_level = e->game.level;
    e->captures.placement = *p;
    return 1;
}

int zorva_v1_engine_set_external_prs3_replay_placement_receipt(
    ZorvaEngine *e, uint64_t serial, uint64_t record_digest, uint64_t payload_digest,
    uint64_t pixel_digest, const ZorvaPrs3PlacementReceipt *p) {
    if (!e) return 0;
    // The digests given by the caller must equal those in the placement, and the serial must be
    // above the last accepted one. With 7 accepted, a second 7 is refused, and the refusal also
    // drops the bound placement.
    if (!p || serial <= e->captures.last_replay_serial || record_digest != p->record_digest ||
        payload_digest != p->payload_digest || pixel_digest != p->pixel_digest) {
        const uint64_t last_serial = e->captures.last_replay_serial;
        zorva_v1_engine_clear_external_prs3_placement_receipt(e);
        e->captures.last_replay_serial = last_serial;
        return 0;
    }
    // The serial is recorded only after the placement is bound, so a serial whose placement was
    // refused here can be tried again.
    if (!zorva_v1_engine_set_external_prs3_placement_receipt(e, p)) return 0;
    e->captures.replay_serial = serial;
    e->captures.last_replay_serial = serial;
    return 1;
}

int zorva_v1_engine_set_dgn_multi_level_capture_adjudication(
    ZorvaEngine *e, const ZorvaDgnMultiLevelCaptureAdjudication *a) {
    if (!e) return 0;
    ZorvaExternalCaptureBindings &b = e->captures;
    b.adjudication_bound = 0;
    // Level 0 is a real level, so -1 marks that no level is bound.
    b.adjudication_level = -1;
    b.adjudication = ZorvaDgnCaptureAdjudicationRow{};
    const int level = e->game.level;
    // The range test must precede the row lookup below, because the level number is used directly
    // as the index into a->rows.
    if (!a || !a->valid || !a->complete || a->failures || !e->level_loaded || level < 0 ||
        level > 15)
        return 0;
    const ZorvaDgnCaptureAdjudicationRow &row = a->rows[level];
    // A placement for the current level must already be bound. The row then has to repeat its five
    // digests and its row count, none of them zero, so the adjudication is about exactly that
    // capture.
    const ZorvaPrs3PlacementReceipt *p = current_placement(e);
    if (!p || !row.level_file_digest || !row.record_digest || !row.payload_digest ||
        !row.pixel_digest || !row.capture_digest || !row.row_count ||
        row.level_file_digest != p->level_file_digest || row.record_digest != p->record_digest ||
        row.payload_digest != p->payload_digest || row.pixel_digest != p->pixel_digest ||
        row.capture_digest != p->capture_digest || row.row_count != p->row_count)
        return 0;
    b.adjudication_bound = 1;
    b.adjudication_level = level;
    b.adjudication = row;
    return 1;
}

int zorva_v1_engine_current_level_dgn_capture_ready(const ZorvaEngine *e) {
    if (!e) return 0;
    const ZorvaExternalCaptureBindings &b = e->captures;
    const ZorvaPrs3PlacementReceipt *p = current_placement(e);
    // Replacing the placement does not need to clear the adjudication: if the file or pixel digest
    // differs, this test fails.
    return p && b.adjudication_bound && b.adjudication_level == e->game.level &&
           b.adjudication.level_file_digest == p->level_file_digest &&
           b.adjudication.pixel_digest == p->pixel_digest;
}

int zorva_v1_engine_set_external_structure1f_placement_binding(
    ZorvaEngine *e, const ZorvaStructure1fPlacementBinding *s) {
    if (!e) return 0;
    ZorvaExternalCaptureBindings &b = e->captures;
    b.structure1f_bound = 0;
    b.structure1f = ZorvaStructure1fPlacementBinding{};
    // The material plan is invalidated even when the new binding is then refused, because the old
    // binding has already been removed by this point. Passing a null s therefore works as a clear.
    zorva_v1_invalidate_dgn_material_plan(e);
    const ZorvaPrs3PlacementReceipt *p = current_placement(e);
    if (!s || !p || !s->valid || !s->valid_again || s->error ||
        s->level_file_digest != p->level_file_digest || s->row_count != p->row_count ||
        s->record_digest != p->record_digest || s->payload_digest != p->payload_digest ||
        s->pixel_digest != p->pixel_digest)
        return 0;
    b.structure1f_bound = 1;
    b.structure1f = *s;
    return 1;
}

int zorva_v1_current_external_structure1f_placement_receipt(const ZorvaEngine *e,
                                                            ZorvaStructure1fPlacementBinding *out) {
    // Cleared before anything is tested, so a caller that ignores the return value sees an empty
    // binding, not an old one.
    if (out) *out = ZorvaStructure1fPlacementBinding{};
    if (!e || !out) return 0;
    const ZorvaExternalCaptureBindings &b = e->captures;
    const ZorvaPrs3PlacementReceipt *p = current_placement(e);
    // The digests are compared again because the placement may have been replaced since this
    // binding was accepted.
    if (!p || !b.structure1f_bound || b.structure1f.level_file_digest != p->level_file_digest ||
        b.structure1f.pixel_digest != p->pixel_digest ||
        b.structure1f.record_digest != p->record_digest ||
        b.structure1f.payload_digest != p->payload_digest)
        return 0;
    *out = b.structure1f;
    return 1;
}

namespace {

// One level's part of the corpus: its structure receipts, their totals and
// its three square planes.
void add_level_to_corpus(ZorvaDgnMaterialCorpus &c, const ZorvaLevel &l,
                         std::vector<uint8_t> &floors, std::vector<uint8_t> &ceilings,
                         std::vector<uint8_t> &sides) {
    ZorvaLevelSpatialReceipt spatial{};
    ZorvaLevelRelationReceipt relation{};
    ZorvaLevelShortCountReceipt model_reference{};
    ZorvaLevelSelectorReceipt kind{}, transform{}, face{}, model_face{}, rotation{},
        face_rotation{};
    ZorvaLevelOffsetPairReceipt offsets{};
    ZorvaLevelItemPairReceipt attributes{}, locations{};
    ZorvaDgnOrdinalCorrelation ordinal{};
    zorva_v1_level_structure1f_spatial_receipt(&l, &spatial);
    zorva_v1_level_structure1a_relation_receipt(&l, &relation);
    zorva_v1_level_structure3_model_reference_receipt(&l, &model_reference);
    zorva_v1_level_structure1a_kind_receipt(&l, &kind);
    zorva_v1_level_structure1a_transform_selector_receipt(&l, &transform);
    zorva_v1_level_structure1f_face_selector_receipt(&l, &face);
    zorva_v1_level_structure3_model_face_selector_receipt(&l, &model_face);
    zorva_v1_level_structure1f_rotation_selector_receipt(&l, &rotation);
    zorva_v1_level_structure1f_face_rotation_pair_receipt(&l, &face_rotation);
    zorva_v1_level_structure1f_offset_pair_receipt(&l, &offsets);
    zorva_v1_level_structure1f_item_attribute_pair_receipt(&l, &attributes);
    zorva_v1_level_structure1f_item_location_pair_receipt(&l, &locations);
    zorva_v1_level_structure3_ordinal_correlation_receipt(&l, &ordinal);
    const int32_t ready[] = {model_reference.ready, kind.ready,           transform.ready,
                             face.ready,            model_face.ready,     rotation.ready,
                             face_rotation.ready,   offsets.ready,        attributes.ready,
                             locations.ready,       ordinal.relation_ready};
    // Eleven receipts are counted for each level, so a full run of sixteen levels takes 176. The
    // spatial and relation receipts are not in this list; they are tested below.
    for (int32_t r : ready) {
        ++c.receipts_taken;
        if (r) ++c.receipts_ready;
    }
    // The five receipts that select by wall object must all see the same
    // ones.
    const int32_t walls = spatial.wall_objects;
    // Adds at most one per level. One receipt with a different candidate count is enough to leave
    // the level out.
    if (spatial.source_ready && relation.ready && relation.candidates == walls &&
        model_reference.candidates == walls && face.candidates == walls &&
        model_face.candidates == walls)
        ++c.selector_levels_agree;
    // Negative counts are taken as zero, since a cast of -1 to uint32_t would add 4294967295 to
    // the total.
    c.wall_objects += (uint32_t)(walls > 0 ? walls : 0);
    c.floor_objects += (uint32_t)(spatial.floor_objects > 0 ? spatial.floor_objects : 0);
    c.verified_relations += (uint32_t)(relation.verified > 0 ? relation.verified : 0);
    c.model_references += (uint32_t)(model_reference.admitted > 0 ? model_reference.admitted : 0);
    c.face_selectors += (uint32_t)(face.admitted > 0 ? face.admitted : 0);
    c.model_face_selectors += (uint32_t)(model_face.admitted > 0 ? model_face.admitted : 0);
    // The planes are copied because the caller reuses the same level object for the next file.
    // Repeated ids are kept, so the totals count squares and sides, not distinct materials.
    floors.insert(floors.end(), l.floor_material, l.floor_material + ZORVA_LEVEL_SQUARES);
    ceilings.insert(ceilings.end(), l.ceiling_material, l.ceiling_material + ZORVA_LEVEL_SQUARES);
    const uint8_t *side = &l.side_materials[0][0];
    sides.insert(sides.end(), side, side + 4 * ZORVA_LEVEL_SQUARES);
}

}  // namespace

// Fills out and the engine's stored corpus even when levels are missing, and then returns -1, so a
// partial result can still be examined. With a null argument the stored corpus is left alone.
int zorva_v1_inspect_dgn_material_corpus(ZorvaEngine *e, ZorvaDgnMaterialCorpus *out) {
    if (!e || !out) {
        if (out) std::memset(out, 0, sizeof *out);
        return -1;
    }
    ZorvaDgnMaterialCorpus c{};
    auto scratch = std::make_unique<ZorvaLevel>();
    std::vector<uint8_t> floors, ceilings, sides;
    for (int level = 0; level < 16; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "LEV%02d.DGN", level);
        const char *md5 = zorva_v1_known_file_md5(name);
        uint32_t size = 0;
        uint8_t *bytes = md5 ? zorva_v1_read_file(e, name, &size) : nullptr;
        // A file that is unknown, unreadable or different from its known digest is skipped and the
        // loop goes on. The free is harmless when bytes is null.
        if (!bytes || zorva_v1_dgn_bytes_match_canonical_md5(bytes, size, md5) != 1) {
            std::free(bytes);
            continue;
        }
        // One scratch level serves all the files, so it is wiped first to keep the previous
        // level's data out of this one.
        std::memset(scratch.get(), 0, sizeof *scratch);
        ZorvaStructure2SourceReceipt source{};
        if (zorva_v1_level_load(scratch.get(), bytes, size, level) == 0) {
            zorva_v1_structure2_source_receipt(e, level, scratch.get(), bytes, size, &source);
            if (source.canonical && source.envelope_accepted && source.digest_ready) {
                c.level_loaded[level] = 1;
                ++c.levels_loaded;
                int faces = 0;
                if (zorva_v1_level_structure3_mesh_geometry_ready(scratch.get(), bytes, size,
                                                                  &faces) == 1) {
                    c.level_geometry_ready[level] = 1;
                    ++c.levels_geometry_ready;
                }
                // Must come before the bytes are freed. A level whose geometry is not ready still
                // adds its ids and counts here, but it keeps the corpus from being complete.
                add_level_to_corpus(c, *scratch, floors, ceilings, sides);
            }
        }
        std::free(bytes);
    }
    c.floor_ids = (uint32_t)floors.size();
    c.ceiling_ids = (uint32_t)ceilings.size();
    c.side_ids = (uint32_t)sides.size();
    // Coverage is measured once over the ids of all admitted levels, so all_present speaks for the
    // whole set and not for one level.
    zorva_v1_tkdf_material_category_coverage_receipt(&e->floor_bank, 1, floors.data(),
                                                     floors.size(), &c.floor_coverage);
    zorva_v1_tkdf_material_category_coverage_receipt(&e->floor_bank, 2, ceilings.data(),
                                                     ceilings.size(), &c.ceiling_coverage);
    zorva_v1_tkdf_material_category_coverage_receipt(&e->wall_bank, 3, sides.data(), sides.size(),
                                                     &c.wall_coverage);
    c.floors_bpk = e->floors_bpk;
    c.walls_bpk = e->walls_bpk;
    c.floor_mns = e->floor_mns;
    c.wall_mns = e->wall_mns;
    c.material_banks_verified = e->material_banks_verified;
    c.floor_bank_result = e->floor_bank_result;
    c.wall_bank_result = e->wall_bank_result;
    c.complete = c.levels_loaded == 16 && c.levels_geometry_ready == 16 &&
                 c.floor_coverage.all_present && c.ceiling_coverage.all_present &&
                 c.wall_coverage.all_present;
    // Complete speaks of the levels and their ids; material_ready also needs verified banks and a
    // nonzero result for both of them. A corpus can thus be complete without being ready.
    c.material_ready = c.complete && c.material_banks_verified && c.floor_bank_result &&
                       c.wall_bank_result;
    e->material_corpus = c;
    *out = c;
    return c.levels_loaded == 16 ? 0 : -1;
}
