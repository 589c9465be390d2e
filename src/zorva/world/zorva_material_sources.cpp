#include "zorva/world/zorva_material_sources.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "zorva/world/zorva_file_access.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/formats/zorva_meshes.h"
#include "zorva/world/zorva_structure3_route.h"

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

const ZorvaTkdfMaterial *zorva_v1_plan_surface(const ZorvaEngine *e, const ZorvaDgnPlanCommand *c,
                                               int banks_verified, int fallback) {
    if (!e || !c) return nullptr;
    // An animated command takes the structure-2 animation bank's material
    // while that bank holds one for its texture slot; nothing fills that
    // bank in this engine, so such a command falls to the floor or wall
    // bank like any other.
    const ZorvaTkdfMaterialBank &anim = e->structure2_anim_bank;
    const bool animated = c->animated && c->sequence_texture_bound &&
                          e->structure2_anim_bank_result && c->sequence_texture_index < 256 &&
                          c->sequence_texture_index < anim.loaded_count;
    const ZorvaTkdfMaterialBank &bank =
        animated ? anim : (c->kind == 1 || c->kind == 2 ? e->floor_bank : e->wall_bank);
    const uint32_t index = animated ? c->sequence_texture_index : c->material;
    if (bank.loaded_count < 1 || index >= bank.loaded_count) return nullptr;
    const ZorvaTkdfMaterial &m = bank.slots[index];
    if (!m.loaded || !m.indexed || m.width < 1 || m.height < 1) return nullptr;
    if (banks_verified) return m.from_truecolor ? nullptr : &m;
    (void)fallback;  // a text bank holds no synthetic material
    return nullptr;
}

int zorva_v1_current_level_dgn_face_material_source_receipt(const ZorvaEngine *e,
                                                            ZorvaDgnFaceMaterialResult *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->status = ZORVA_FACE_MATERIAL_BLOCKED_INPUT;
    if (!e) {
        out->status = ZORVA_FACE_MATERIAL_BLOCKED_SOURCE;
        return 0;
    }
    char name[16];
    std::snprintf(name, sizeof name, "LEV%02d.DGN", e->game.level & 0xFF);
    const char *md5 = zorva_v1_known_file_md5(name);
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
    if (!m.topology_ready || !m.census_done || m.textured_faces != count) {
        out->status = ZORVA_FACE_MATERIAL_BLOCKED_SOURCE;
        return 0;
    }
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
    return e && e->captures.save_bound && e->captures.save_identity == (uint64_t)(uintptr_t)data &&
           e->captures.save_size == size;
}
