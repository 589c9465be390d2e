// Where the current level's materials come from: the floor and wall bank
// receipts, the material of one plan command, the structure-3 face
// material bindings validated against the canonical level, and the Saturn
// save capture that the capture tools may bind to the engine.
#pragma once
#include <cstdint>

#include "zorva/world/zorva_engine.h"
#include "zorva/formats/zorva_face_gates.h"
#include "zorva/formats/zorva_render_plan.h"

struct ZorvaDgnStaticMaterialSourceReceipt {
    ZorvaSourceReceipt floor, wall;
    uint32_t both_verified, bank_admission, zero, floor_bank_result;
};

// 0 (cleared without an engine), -1 for a null out.
int zorva_v1_dgn_static_material_source_receipt(const ZorvaEngine *engine,
                                                ZorvaDgnStaticMaterialSourceReceipt *out);
// The material a plan command draws with, or null: from the floor bank
// for floors and ceilings, the wall bank otherwise, decoded from the bank's
// own data. Fallback mode takes only synthetic materials, which the text
// banks never hold.
const ZorvaTkdfMaterial *zorva_v1_plan_surface(const ZorvaEngine *engine,
                                               const ZorvaDgnPlanCommand *command,
                                               int banks_verified, int fallback);
// 0 when the level's face material bindings validate, -1 when the record
// is null or the validation refused them; the record says why.
int zorva_v1_current_level_dgn_face_material_source_receipt(const ZorvaEngine *engine,
                                                            ZorvaDgnFaceMaterialResult *out);

// A Saturn backup-memory capture as the capture tools describe it.
struct ZorvaSaturnSaveCapture {
    uint32_t valid, kind, ready, error;
    uint32_t size_words[2];
    uint32_t block_size;
    uint64_t data_size;
};

// Binds a capture with an identity above the last accepted one: 1, or 0
// with the binding cleared.
int zorva_v1_engine_set_saturn_save_capture_receipt(ZorvaEngine *engine, uint64_t identity,
                                                    const ZorvaSaturnSaveCapture *capture);
// 1 when the bound capture is this data (its identity) of this size.
int zorva_v1_engine_saturn_save_capture_ready(const ZorvaEngine *engine, const void *data,
                                              uint64_t size);

// Capture runs the capture tools attach to the current level. Each setter
// clears its binding first; 1 when bound, else 0.
int zorva_v1_engine_set_external_prs3_placement_receipt(ZorvaEngine *engine,
                                                        const ZorvaPrs3PlacementReceipt *placement);
// The same for a replay of a capture: the serial must grow and the three
// digests (record, payload, pixel span) be the placement's; anything else
// clears every binding.
int zorva_v1_engine_set_external_prs3_replay_placement_receipt(
    ZorvaEngine *engine, uint64_t serial, uint64_t record_digest, uint64_t payload_digest,
    uint64_t pixel_digest, const ZorvaPrs3PlacementReceipt *placement);
int zorva_v1_engine_set_dgn_multi_level_capture_adjudication(
    ZorvaEngine *engine, const ZorvaDgnMultiLevelCaptureAdjudication *adjudication);
// 1 when the adjudication, the placement and the level file agree for the
// current level.
int zorva_v1_engine_current_level_dgn_capture_ready(const ZorvaEngine *engine);
int zorva_v1_engine_set_external_structure1f_placement_binding(
    ZorvaEngine *engine, const ZorvaStructure1fPlacementBinding *binding);
// 1 and the binding when it and the placement stand for the current level.
int zorva_v1_current_external_structure1f_placement_receipt(const ZorvaEngine *engine,
                                                            ZorvaStructure1fPlacementBinding *out);

// Loads every canonical level file of the data source into a scratch
// record and measures the corpus against the material banks; the result is
// kept in the engine and copied out. 0 when all sixteen levels loaded, else
// -1 (also without an engine or an output record).
int zorva_v1_inspect_dgn_material_corpus(ZorvaEngine *engine, ZorvaDgnMaterialCorpus *out);
