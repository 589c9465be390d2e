// Title B's finished-art gate: its 29 art slots, each read from the
// manifest and classified, summed up into one gate state; a slot is only
// REAL when its generator names the original graphics route, its picture
// exists and the manifest's route provenance admits it. Nothing is cached.
// Main thread only (one shared entry buffer). Classes and gate states are
// those of v22_famg_common.h, shared with title A's gate.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1v2/v22_famg_common.h"

enum : int32_t {
    RQZ_V22_FAMG_SLOT_COUNT = 29,
    RQZ_V22_FAMG_NO_SLOT = 29,
    RQZ_V22_FAMG_ENTRY_BUFFER_SIZE = 16384,
};

struct RqzV22SlotEntry {
    char id[64];
    char generator[64];
    char source_file[256];
    int32_t width;  // a negative number reads as 0
    int32_t height;
    int32_t has_id;
    int32_t has_generator;
    int32_t has_source_file;
    int32_t has_width;
    int32_t has_height;
};

struct RqzV22SlotInfo {
    int32_t slot;
    char id[64];
    char category[32];
    char generator[32];
    char source_file[256];
    char resolved_path[1024];
    int32_t width;  // 0 unless present
    int32_t height;
    int32_t file_exists;
    int32_t slot_class;
};

// The gate's manifest path: from a data path (modern folder of "rqz"), or a
// manifest file named directly. 1 when set; otherwise it is left empty.
int rqz_v22_famg_set_manifest_path(const char *data_path);
int rqz_v22_famg_set_manifest_file_path(const char *manifest_path);
const char *rqz_v22_famg_get_manifest_path(void);

// Shape check (NULL or "" for the gate's own manifest): -1 when the path is
// empty, the file does not open or does not start with "{" after white
// space; 0 when "wall_dungeon_d0_01" is missing or incomplete; else 1.
int rqz_v22_famg_validate_manifest(const char *path);
// The object holding "id": "<slot id>" with a source file. 1 when found.
int rqz_v22_famg_find_slot_in_manifest(const char *path, const char *slot_id,
                                       RqzV22SlotEntry *entry);
int rqz_v22_famg_resolve_source_file(const char *category, const char *source_file, char *out,
                                     size_t size);

int32_t rqz_v22_famg_classify_slot(int32_t slot);
int rqz_v22_famg_get_slot_info(int32_t slot, RqzV22SlotInfo *info);
int32_t rqz_v22_famg_real_count(int32_t *present_out);
int32_t rqz_v22_famg_gate(void);
int rqz_v22_famg_is_finished_real(void);
int rqz_v22_famg_is_synthetic_or_partial(void);
int rqz_v22_famg_uses_placeholder(int32_t slot);

// 1 when the slot's entry is complete, its generator is
// "original_rqz_pc34_graphics_dat", its picture exists and the route
// provenance admits it.
int rqz_v22_famg_admits_material(const char *category, const char *slot_id);
// The first "routeProvenance" object with the slot id admits it when its
// category matches and its "f0128ProjectionStatus" begins "admitted_".
int rqz_v22_famg_route_provenance_admits_slot(const char *category, const char *slot_id);

// Depth 0-2 with lateral -1, 0 or 1 is wall slot 0-2 (slot = depth);
// anything else RQZ_V22_FAMG_NO_SLOT. The class of that slot, or 0.
int32_t rqz_v22_famg_slot_for_cell(int32_t depth, int32_t lateral);
int32_t rqz_v22_famg_classify_cell(int32_t depth, int32_t lateral);

const char *rqz_v22_famg_slot_name(int32_t slot);
const char *rqz_v22_famg_slot_category(int32_t slot);
const char *rqz_v22_famg_slot_manifest_id(int32_t slot);
const char *rqz_v22_famg_class_name(int32_t slot_class);
const char *rqz_v22_famg_gate_name(int32_t state);

void rqz_v22_famg_set_installed(int installed);
int rqz_v22_famg_get_installed(void);
int rqz_v22_famg_extract_string(const char *key, char *out, size_t size);
const char *rqz_v22_famg_source_evidence(void);
