// The current level's structure-3 route: the level source gate that proves
// the level in memory is the canonical one, the render packet over the
// engine's capture source, the three VDP1 receipts that check a captured
// command against captured VDP1 VRAM, the renderer source receipt that
// gathers them for the viewport, the structure-3 receipts behind the gate,
// and the mesh extraction of the current level. Without a capture source
// (every normal run) the packet and the VDP1 receipts report not ready.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_engine.h"
#include "zorva/formats/zorva_level_receipts.h"
#include "zorva/formats/zorva_vdp1.h"

enum : uint32_t {
    ZORVA_GATE_DIGEST = 1,  // the receipt's digest-ready word
    ZORVA_GATE_SIZE = 2,    // the receipt's size equals the kept length
    ZORVA_VDP1_VRAM_BYTES = 524288,
};

// 1 when a level is loaded with kept bytes, the structure-2 source receipt
// names the current level, canonical and envelope-accepted (and the
// flagged words), and the kept bytes match it.
int zorva_v1_current_level_source_gate(const ZorvaEngine *engine, uint32_t flags);

struct ZorvaV1Structure3RenderPacket {
    uint32_t ready, second, third;
    int32_t level, entry, face;
    uint8_t face_record[16];
    const int32_t (*vertices)[3];
    uint32_t vertex_count;
    const int32_t *normal;
    const uint8_t *spans[6];
    uint32_t span_sizes[6];
    ZorvaV1Structure3Correlation correlation;
    uint32_t zero;
    uint64_t zero_wide;
};

struct ZorvaV1Vdp1CommandFramingReceipt {
    uint32_t ok;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t ones[2];
    uint32_t parsed, textured, window_ok, size_match, command_ok;
    ZorvaVdp1Command command;
};

struct ZorvaV1Vdp1VramWindowReceipt {
    uint32_t ok;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t ones[2];
    ZorvaV1Vdp1CommandFramingReceipt framing;
    uint32_t match, reserved[2];
};

struct ZorvaV1Vdp1CommandVramReceipt {
    uint32_t ok;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t ones[2];
    ZorvaV1Vdp1CommandFramingReceipt framing;
    uint32_t occurrences, unique;
    int32_t first_offset;
    uint32_t link_ok, link_address, linked_parse_ok;
    ZorvaVdp1Command linked;
    uint32_t reserved;
};

struct ZorvaV1DgnRendererSourceReceipt {
    uint32_t ready, second, structure3_present;
    int32_t level;
    uint32_t size;
    uint64_t digest;
    uint32_t structure3_size, structure3_fnv1a32;
    uint32_t render_packet_ready, spans_present[6];
    uint32_t framing_ok, framing_window, framing_command;
    ZorvaV1Vdp1CommandFramingReceipt framing;
    uint32_t vram_window_ok, reserved_a;
    ZorvaV1Vdp1VramWindowReceipt vram_window;
    uint32_t command_vram_ok, reserved_b;
    ZorvaV1Vdp1CommandVramReceipt command_vram;
    uint32_t reserved[2];
};

// The common head of the current-level structure-3 receipts.
struct ZorvaV1CurrentLevelStructure3Receipt {
    uint32_t ready;
    int32_t level;
    uint32_t size, reserved;
    uint64_t digest;
};

struct ZorvaV1CurrentLevelStructure3DirectoryReceipt {
    ZorvaV1CurrentLevelStructure3Receipt head;
    ZorvaLevelStructure3Directory directory;
    uint32_t reserved;
};

struct ZorvaV1CurrentLevelStructure3FaceFramingReceipt {
    ZorvaV1CurrentLevelStructure3Receipt head;
    ZorvaLevelStructure3EntryHeaders headers;
    ZorvaLevelStructure3Topology topology;
    uint32_t reserved;
};

struct ZorvaV1CurrentLevelStructure3MeshSemanticReceipt {
    ZorvaV1CurrentLevelStructure3Receipt head;
    ZorvaLevelMeshSemanticHandoff semantic;
    uint32_t reserved;
};

// The chain from a wall object's square to its structure-3 model and face:
// every receipt on it ready and counting the same objects.
struct ZorvaV1CurrentLevelStructure1aOwnerChainReceipt {
    ZorvaV1CurrentLevelStructure3Receipt head;
    ZorvaLevelSpatialReceipt spatial;
    ZorvaLevelBoundaryReceipt boundary;
    ZorvaLevelRelationReceipt relation;
    ZorvaLevelShortCountReceipt model_reference;
    ZorvaLevelSelectorReceipt face_selector, model_face_selector;
    uint32_t ready_again, reserved;
};

struct ZorvaV1CurrentLevelStructure3FaceMaterialReceipt {
    ZorvaV1CurrentLevelStructure3Receipt head;
    ZorvaLevelStructure3Topology topology;
    ZorvaLevelStructure3FaceMaterials materials;
    uint32_t ready_again, reserved;
};

// 1 and the packet, 0 (packet cleared) without a matching capture source,
// -1 for a null out.
int zorva_v1_current_level_structure3_render_packet(const ZorvaEngine *engine,
                                                    ZorvaV1Structure3RenderPacket *out);
// 1 when ok, 0 otherwise (filled as far as it got), -1 for a null out.
int zorva_v1_current_level_structure3_vdp1_command_framing_receipt(
    const ZorvaEngine *engine, ZorvaV1Vdp1CommandFramingReceipt *out);
int zorva_v1_current_level_structure3_vdp1_vram_window_receipt(const ZorvaEngine *engine,
                                                               ZorvaV1Vdp1VramWindowReceipt *out);
int zorva_v1_current_level_structure3_vdp1_command_vram_receipt(const ZorvaEngine *engine,
                                                                ZorvaV1Vdp1CommandVramReceipt *out);
// 1 when the level source gate passed (filled whatever the capture state),
// 0 when it failed (cleared, level -1), -1 for a null out.
int zorva_v1_current_level_dgn_renderer_source_receipt(const ZorvaEngine *engine,
                                                       ZorvaV1DgnRendererSourceReceipt *out);
// 1 when ready, 0 when not, -1 for a null out.
int zorva_v1_current_level_structure3_directory_receipt(
    const ZorvaEngine *engine, ZorvaV1CurrentLevelStructure3DirectoryReceipt *out);
int zorva_v1_current_level_structure3_face_framing_receipt(
    const ZorvaEngine *engine, ZorvaV1CurrentLevelStructure3FaceFramingReceipt *out);
int zorva_v1_current_level_structure3_mesh_semantic_receipt(
    const ZorvaEngine *engine, ZorvaV1CurrentLevelStructure3MeshSemanticReceipt *out);
int zorva_v1_current_level_structure1a_owner_chain_receipt(
    const ZorvaEngine *engine, ZorvaV1CurrentLevelStructure1aOwnerChainReceipt *out);
int zorva_v1_current_level_structure3_face_material_receipt(
    const ZorvaEngine *engine, ZorvaV1CurrentLevelStructure3FaceMaterialReceipt *out);
// The level's mesh extraction on the current level's bytes behind the
// gate; -1 otherwise with the summary holding the entry index and zeros.
int zorva_v1_current_level_extract_structure3_mesh_entry(
    const ZorvaEngine *engine, int entry, ZorvaMeshVertex *vertices, int vertex_capacity,
    ZorvaMeshFace *faces, int face_capacity, ZorvaMeshVertex *normals, int normal_capacity,
    ZorvaMeshEntrySummary *summary);
// Frees the capture source's spans and clears it.
void zorva_v1_clear_structure3_capture_source(ZorvaEngine *engine);
// The same under the capture tools' name for the runtime source.
void zorva_v1_clear_structure3_runtime_source(ZorvaEngine *engine);
