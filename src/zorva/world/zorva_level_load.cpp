/*
 * Loads a level and guards what may be drawn from it. zorva_v1_load_level reads and hashes the
 * level file, replaces the engine's record and bytes, then loads items, map, script and sound to
 * go with it. The structure2_source receipt, with its own copy of the file, is what later calls
 * test the live bytes against. zorva_v1_prepare_dgn_material_plan relies on that receipt and on a
 * capture placement, and caches its result until the level, pose or generation changes.
 * zorva_v1_engine_level_change runs the load for the level the mechanics have pending.
 */
#include "zorva/world/zorva_level_load.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/rules/zorva_features.h"
#include "zorva/world/zorva_file_access.h"
#include "zorva/tools/zorva_tk_bin_checks.h"
#include "zorva/rules/zorva_items.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/world/zorva_material_sources.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/world/zorva_mechanics.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/world/zorva_structure3_route.h"

namespace {

// The format goes to printf as it stands, so it must hold exactly one %s, for name.
void say(const ZorvaEngine *e, const char *format, const char *name) {
    if (e->debug) std::printf(format, name);
}

// level_bytes is an alias of level_data, so it is set to null but not freed.
// structure2_source.copy points at level_copy, so the receipt must be cleared or rebuilt after
// this call; until then structure2_current stops at the null level_bytes before it reaches the
// copy.
void drop_level_bytes(ZorvaEngine *e) {
    std::free(e->level_data);
    std::free(e->level_copy);
    e->level_data = e->level_copy = nullptr;
    e->level_bytes = nullptr;
    e->level_size = 0;
    e->level_file_digest = ZorvaLevelFileDigest{};
}

void free_smap(ZorvaEngine *e) {
    std::free(e->smap.pixels);
    std::memset(&e->smap, 0, sizeof e->smap);
}

// Whether the data source holds the file with this digest: the disc entry
// (up to the read limit) or, on an extracted source, the plain file or one
// found below the data root.
void source_match(const ZorvaEngine *e, const char *name, const char *md5,
                  ZorvaStructure2SourceReceipt *r, bool *match) {
    *match = false;
    if (e->data_source_kind == ZORVA_SOURCE_DISC_IMAGE) {
        const ZorvaIsoEntry *entry = zorva_iso_find(&e->disc, name);
        r->present = entry != nullptr;
        r->consulted = 1;
        if (entry && entry->size >= 1 && entry->size <= ZORVA_FILE_DISC_ENTRY_LIMIT) {
            uint32_t size = 0;
            if (uint8_t *bytes = zorva_v1_read_iso_reader_file(&e->disc, entry, &size)) {
                *match = zorva_v1_dgn_bytes_match_canonical_md5(bytes, size, md5) == 1;
                std::free(bytes);
            }
        }
    } else if (e->data_source_kind == ZORVA_SOURCE_EXTRACTED_FOLDER) {
        char path[ZORVA_FILE_PATH_BYTES];
        struct stat st;
        r->consulted = 1;
        if (std::snprintf(path, sizeof path, "%s/%s", e->data_root, name) >= (int)sizeof path ||
            ::stat(path, &st) != 0)
            return;
        r->present = !S_ISDIR(st.st_mode);
        if (S_ISREG(st.st_mode)) *match = asset_file_matches_md5(path, md5) == 1;
        char found[ZORVA_FILE_PATH_BYTES];
        if (!*match) *match = asset_find_by_md5(e->data_root, md5, found, sizeof found, 8) == 1;
    }
}

// The receipt's level must equal game.level, which zorva_v1_load_level updates only late, through
// zorva_v1_sync_dgn_runtime_pose. The last test compares the whole live buffer with the kept copy,
// so a write into level_bytes turns the result false; it also costs a full pass over the file.
bool structure2_current(const ZorvaEngine *e) {
    const ZorvaStructure2SourceReceipt &r = e->structure2_source;
    return e->level_loaded && (int32_t)r.level == e->game.level && r.canonical && r.digest_ready &&
           r.envelope_valid && r.envelope_accepted && !r.blocked && e->level_bytes &&
           e->level_size > 0 && zorva_v1_dgn_source_bytes_match(&r, e->level_bytes, e->level_size);
}

// The capture placement the plan stands on: bound for this canonical level
// file by a replay, and the texture it names is, digest for digest, the
// one the level file holds. The placement, and the structure-1f binding
// when it agrees too, are marked as used.
bool usable_placement(ZorvaEngine *e) {
    ZorvaExternalCaptureBindings &c = e->captures;
    c.placement_used = c.structure1f_used = 0;
    const ZorvaPrs3PlacementReceipt &p = c.placement;
    // Zero serials, digests and sizes are refused outright, so a placement with empty fields
    // cannot pass by equalling an equally empty target. Both used marks are already cleared, so a
    // refusal leaves none from an earlier call.
    if (!structure2_current(e) || !c.placement_bound || c.placement_level != e->game.level ||
        c.replay_serial == 0 || p.level_file_digest != e->structure2_source.digest ||
        !p.record_digest || !p.payload_digest || !p.pixel_digest || !p.pixel_size)
        return false;
    ZorvaV1Structure2DescriptorReceipt descriptor;
    if (zorva_v1_current_level_structure2_descriptor_receipt(e, &descriptor) != 1 ||
        p.texture_index >= descriptor.texture_count)
        return false;
    // The target is built anew from the current level, so the placement is compared with what the
    // level holds now and not with what it held when the placement was bound.
    ZorvaV1Structure2DescriptorCaptureTarget target;
    if (zorva_v1_engine_build_structure2_descriptor_capture_target(e, (int)p.texture_index,
                                                                   &target) != 1 ||
        target.record_digest != p.record_digest || target.payload_digest != p.payload_digest ||
        target.pixel_digest != p.pixel_digest || target.pixel_size != p.pixel_size)
        return false;
    c.placement_used = 1;
    ZorvaStructure1fPlacementBinding binding;
    c.structure1f_used = zorva_v1_current_external_structure1f_placement_receipt(e, &binding);
    return true;
}

// The capture tools' trace admissions start over with each level: cleared,
// for the new level, with their ready word set; what they proved of the
// level before goes with it. A load refused before it replaced the level
// keeps them.
void reset_slev_trace_admission(ZorvaEngine *e, int level) {
    ZorvaTraceAdmissions &t = e->trace_admissions;
    t.slev = ZorvaV1SlevTraceAdmission{};
    t.slev.level = level;
    t.slev.fixed[0] = 1;
    t.slev.consumption.level = level;
    t.slev_dispatch = ZorvaV1SlevDispatchEvidence{};
}

// Here the consumption record lies beside sal, not inside it as with slev, so it needs a reset of
// its own.
void reset_sal_trace_admission(ZorvaEngine *e, int level) {
    ZorvaTraceAdmissions &t = e->trace_admissions;
    t.sal = ZorvaV1SalTraceAdmission{};
    t.sal.level = level;
    t.sal.fixed[0] = 1;
    t.sal_consumption = ZorvaV1SalTraceConsumption{};
    t.sal_consumption.level = level;
    t.sal_dispatch = ZorvaV1SalDispatchEvidence{};
}

// A level record of the engine's own, allocated once and reused.
ZorvaLevel *level_record(ZorvaEngine *e) {
    // Since the record is reused, its address stays the same from one load to the next while the
    // contents change. The result is null if the allocation fails, which zorva_v1_load_level
    // tests.
    if (!e->owned_level)
        e->owned_level = static_cast<ZorvaLevel *>(std::calloc(1, sizeof(ZorvaLevel)));
    return e->owned_level;
}

}  // namespace

// Fills the receipt in steps and stops when one fails, leaving the later fields zero. Level 3
// gives the name LEV03.DGN and the first catalogue digest for it. Canonical needs two matches: the
// bytes in memory and the file in the data source. The memset leaves copy null, so the caller
// attaches it afterwards.
void zorva_v1_structure2_source_receipt(const ZorvaEngine *engine, int level,
                                        const ZorvaLevel *record, const uint8_t *bytes, size_t size,
                                        ZorvaStructure2SourceReceipt *receipt) {
    if (!receipt) return;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->level = (uint32_t)level;
    if (!engine || level < 0 || level > 15 || !record) return;
    std::snprintf(receipt->name, sizeof receipt->name, "LEV%02d.DGN", level);
    const char *md5 = zorva_v1_known_file_md5(receipt->name);
    if (!md5 || !md5[0]) return;
    std::snprintf(receipt->expected_md5, sizeof receipt->expected_md5, "%s", md5);
    const bool bytes_match =
        bytes && zorva_v1_dgn_bytes_match_canonical_md5(bytes, (int64_t)size, md5) == 1;
    // Recorded before the source is judged, so a receipt can show a valid envelope and still not
    // be canonical; envelope_accepted needs both.
    receipt->envelope_valid = zorva_v1_level_structure2_source_envelope_valid(record) ? 1 : 0;
    bool matched = false;
    source_match(engine, receipt->name, md5, receipt, &matched);
    receipt->canonical = matched && bytes_match;
    if (!receipt->canonical) return;
    receipt->envelope_accepted = receipt->envelope_valid;
    if (size > 0 && receipt->envelope_valid) {
        receipt->size = (uint32_t)size;
        receipt->digest = zorva_v1_fnv1a64(bytes, size);
        receipt->digest_ready = receipt->digest != 0;
    }
}

// With a kept copy the comparison is byte for byte; without one it falls back to the 64-bit
// digest. The length is tested first, so memcmp does not run past the copy.
int zorva_v1_dgn_source_bytes_match(const ZorvaStructure2SourceReceipt *r, const uint8_t *bytes,
                                    size_t length) {
    if (!r || !r->digest_ready || length != r->size || !bytes || length == 0) return 0;
    if (r->copy) return std::memcmp(bytes, r->copy, length) == 0;
    return r->digest != 0 && zorva_v1_fnv1a64(bytes, length) == r->digest;
}

// No current source gives a zeroed receipt and still returns 0, so callers must test a field such
// as canonical. The copy pointer inside is borrowed from the engine and is void after the next
// drop_level_bytes.
int zorva_v1_current_level_structure2_source_receipt(const ZorvaEngine *engine,
                                                     ZorvaStructure2SourceReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (engine && structure2_current(engine)) *out = engine->structure2_source;
    return 0;
}

// Raising generation breaks its match with key_generation, so the next prepare call rebuilds even
// for an unchanged pose.
void zorva_v1_invalidate_dgn_material_plan(ZorvaEngine *engine) {
    if (!engine) return;
    ++engine->plan.generation;
    ++engine->plan.second_generation;
    engine->plan.cached = 0;
    engine->plan.ready = 0;
}

void zorva_v1_engine_clear_external_prs3_placement_receipt(ZorvaEngine *engine) {
    if (!engine) return;
    std::memset(&engine->captures, 0, sizeof engine->captures);
    // Set to -1 because 0 is a valid level number: left at zero, an empty binding would seem to
    // belong to LEV00.
    engine->captures.adjudication_level = -1;
    engine->captures.placement_level = -1;
    zorva_v1_invalidate_dgn_material_plan(engine);
}

// Compares with the stored pose before overwriting it, so an unchanged pose keeps the cached plan.
// A new level also drops the capture placement, which was bound to the old level's file. Facing
// wraps to the range 0 to 3, so 5 becomes 1, while a negative value, as left by a failed load, is
// kept.
void zorva_v1_sync_dgn_runtime_pose(ZorvaEngine *engine, int level, int x, int y, int facing) {
    if (!engine) return;
    if (facing >= 0) facing %= 4;
    ZorvaGameStart &g = engine->game;
    if (level != g.level)
        zorva_v1_engine_clear_external_prs3_placement_receipt(engine);
    else if (x != g.x || y != g.y || facing != g.facing)
        zorva_v1_invalidate_dgn_material_plan(engine);
    g.level = level;
    g.x = x;
    g.y = y;
    g.facing = facing;
}

// Returns the command array inside plan_sources, or null when a stage refuses. The array belongs
// to the engine and is overwritten by the next build. cached is set only when all stages pass, so
// a refused build runs again on the next call; ready is set earlier and can be 1 after a null
// result.
const void *zorva_v1_prepare_dgn_material_plan(ZorvaEngine *engine, int x, int y, int facing) {
    if (!engine || !engine->level_loaded || !engine->level || engine->level->width < 1 ||
        engine->level->height < 1)
        return nullptr;
    ZorvaMaterialPlanState &p = engine->plan;
    ZorvaMaterialPlanSources &s = engine->plan_sources;
    const int f = facing >= 0 ? facing % 4 : facing;
    if (p.cached && p.key_level == engine->game.level && p.key_x == x && p.key_y == y &&
        p.key_facing == f && p.key_generation == p.generation) {
        ++p.reuses;
        return s.commands;
    }
    std::memset(&s, 0, sizeof s);
    s.topology_level = -1;
    p.status = 0;
    p.cached = p.ready = 0;
    p.key_level = engine->game.level;
    p.key_x = x;
    p.key_y = y;
    p.key_facing = f;
    // From generation 4 this leaves both values at 5, so the same pose matches next time. One
    // invalidation makes the generation 6 against a key of 5, and the plan is rebuilt.
    p.key_generation = ++p.generation;
    ++p.builds;
    // The bank admission and container words are the engine's own and
    // nothing sets them, so the banks are never verified for drawing and a
    // live plan never gets past its status.
    const bool banks_decoded =
        engine->material_banks_verified && engine->floor_bank_result && engine->wall_bank_result;
    p.banks_verified = banks_decoded && p.bank_admission;
    // The plan stands on a capture placement bound to this level's file;
    // without one it is blocked.
    if (!usable_placement(engine)) {
        p.status = 6;
        return nullptr;
    }
    // With the banks not verified there is one way on: they are not all decoded, but the
    // containers are ready. The last two arguments of zorva_v1_plan_surface below carry which case
    // holds.
    if (!p.banks_verified) {
        if (banks_decoded) {
            p.status = 13;
            return nullptr;
        }
        if (!p.containers_ready) {
            p.status = 6;
            return nullptr;
        }
    }
    const ZorvaLevel *level = engine->level;
    const int capacity = ZORVA_DGN_PLAN_CAPACITY;
    if (zorva_v1_level_build_dgn_view_render_plan(level, x, y, f, s.commands, capacity,
                                                  &s.record) != 0)
        return nullptr;
    ZorvaDgnFaceMaterialResult faces;
    if (zorva_v1_current_level_dgn_face_material_source_receipt(engine, &faces) != 0 ||
        faces.status != ZORVA_FACE_MATERIAL_READY)
        return nullptr;
    const int count = s.record.command_count;
    // The count is checked first because the binders after it take it as the length of the command
    // array. The owned cells must be bound before the topology step, which works on the rows they
    // produced.
    if (count < 0 || count > capacity ||
        zorva_v1_dgn_bind_structure2_animated_floor_sources(level, s.commands, count, s.animated,
                                                            capacity, &s.animated_summary) != 0 ||
        zorva_v1_dgn_bind_direct_structure1f_floor_sources(level, s.commands, count, s.direct,
                                                           capacity, &s.direct_summary) != 0 ||
        zorva_v1_dgn_bind_structure1a_owned_cell_sources(level, s.commands, count, s.owned,
                                                         capacity, &s.owned_summary) != 0 ||
        zorva_v1_dgn_bind_structure1a_structure3_topology_candidates(
            level, s.owned, s.owned_summary.rows, s.topology, capacity, &s.topology_summary) != 0)
        return nullptr;
    const ZorvaDgnTopologySummary &t = s.topology_summary;
    s.topology_level = engine->game.level;
    s.topology_consistent = t.all_candidates && t.candidates == t.candidates_again &&
                            t.candidates == t.candidates_third;
    // The item bank is optional: without one the item summaries stay zero from the memset, and
    // item_floors_ready below comes out as 1.
    if (engine->item_bank_bound && engine->item_bank &&
        (zorva_v1_dgn_bind_structure1f_item_materials(level, engine->item_bank, s.commands, count,
                                                      s.items, capacity, &s.item_summary) != 0 ||
         zorva_v1_dgn_consume_structure1f_item_floor_materials(
             s.items, s.item_summary.graphic_rows + s.item_summary.image_rows, s.commands,
             count, s.item_floors, capacity,
             &s.item_floor_summary) != 0))
        return nullptr;
    if (!s.record.ready) return nullptr;
    p.ready = 1;
    s.item_floors_ready = 1;
    for (int i = 0; i < s.item_floor_summary.rows && i < capacity; ++i)
        if (!s.item_floors[i].bound) s.item_floors_ready = 0;
    s.first_failed_material = s.first_failed_kind = -1;
    // Goes on past a failure so that all are counted, but keeps the material and kind of the first
    // one only.
    for (int i = 0; i < count; ++i) {
        if (zorva_v1_plan_surface(engine, &s.commands[i], (int)p.banks_verified,
                                  !p.banks_verified))
            continue;
        if (s.surface_failures++ == 0) {
            s.first_failed_material = s.commands[i].material;
            s.first_failed_kind = s.commands[i].kind;
        }
    }
    if (s.surface_failures) return nullptr;
    p.cached = 1;
    return s.commands;
}

// Leaves the engine without a level, with the pose at -1 and started at 0. The record is wiped but
// not freed, as level_record uses it again. structure2_source has to be cleared along with the
// bytes, since its copy points at the freed level_copy.
void zorva_v1_clear_failed_level_load(ZorvaEngine *engine) {
    if (!engine) return;
    zorva_v1_engine_clear_m11_direct_lev_dungeon_no_draw_receipt(engine);
    zorva_v1_invalidate_dgn_material_plan(engine);
    drop_level_bytes(engine);
    zorva_v1_free_structure2_textures(engine);
    zorva_v1_clear_structure3_capture_source(engine);
    if (engine->owned_level) std::memset(engine->owned_level, 0, sizeof *engine->owned_level);
    if (engine->level == engine->owned_level) engine->level = nullptr;
    std::memset(&engine->structure2_source, 0, sizeof engine->structure2_source);
    engine->level_source_path[0] = '\0';
    engine->level_loaded = 0;
    engine->game.level = engine->game.x = engine->game.y = engine->game.facing = -1;
    engine->game.started = 0;
}

void zorva_v1_load_item_ibs_runtime_source(ZorvaEngine *engine) {
    if (!engine) return;
    // Cleared before the bank is wiped, because the bind at the end hands the item definitions a
    // pointer to that same memory.
    zorva_itemdef_clear_ibs_declarations();
    if (engine->item_bank) std::memset(engine->item_bank, 0, sizeof *engine->item_bank);
    std::memset(&engine->item_ibs, 0, sizeof engine->item_ibs);
    engine->item_bank_parsed = engine->item_bank_bound = 0;
    zorva_v1_named_asset_source_receipt(engine, "ITEM.IBS", &engine->item_ibs);
    if (!engine->item_ibs.verified) return;
    if (!engine->item_bank)
        engine->item_bank = static_cast<ZorvaItemBank *>(std::calloc(1, sizeof(ZorvaItemBank)));
    uint32_t size = 0;
    uint8_t *bytes = engine->item_bank ? zorva_v1_read_file(engine, "ITEM.IBS", &size) : nullptr;
    if (!bytes) return;
    engine->item_bank_parsed =
        zorva_v1_item_ibs_parse_verified(bytes, size, 1, engine->item_bank) == 0;
    std::free(bytes);
    if (engine->item_bank_parsed) {
        engine->item_bank_bound = 1;
        zorva_itemdef_bind_ibs_bank(engine->item_bank, ZORVA_ITEM_COUNT);
    }
}

void zorva_v1_load_smap_runtime(ZorvaEngine *engine, int level) {
    if (!engine) return;
    free_smap(engine);
    engine->smap.level = (uint32_t)level;
    char name[16];
    // The mask keeps the number at 255 or below, so the longest name, SMAP255.BIN, has 11
    // characters and fits the buffer.
    std::snprintf(name, sizeof name, "SMAP%02d.BIN", level & 0xFF);
    zorva_v1_level_aux_source_receipt(engine, name, &engine->smap.source);
    if (!engine->smap.source.verified) return;
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(engine, name, &size);
    if (!bytes) return;
    uint32_t *pixels = static_cast<uint32_t *>(std::malloc(ZORVA_SMAP_PIXELS * sizeof(uint32_t)));
    if (pixels && zorva_v1_smap_parse_header(bytes, size, &engine->smap.header) == 1 &&
        zorva_v1_smap_decode(bytes, size, pixels, ZORVA_SMAP_PIXELS, &engine->smap.map) == 1) {
        // The flags and the pointer are set together, after both the header and the pixels have
        // decoded, so ready implies pixels. free_smap releases them later.
        engine->smap.loaded = engine->smap.parsed = engine->smap.ready = 1;
        engine->smap.pixels = pixels;
    } else {
        std::free(pixels);
    }
    std::free(bytes);
}

// Takes levels 0 to 15. A failure to read or match the file leaves the running level as it was,
// while a later one ends in zorva_v1_clear_failed_level_load with no level at all. After the level
// 0 check nothing more fails the load: a missing map, script or sound file does not change the
// result.
int zorva_v1_load_level(ZorvaEngine *engine, int level) {
    if (!engine || level < 0 || level > 15) return -1;
    char name[16];
    std::snprintf(name, sizeof name, "LEV%02d.DGN", level);
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(engine, name, &size);
    if (!bytes) {
        say(engine, "Zorva: failed to load %s\n", name);
        return -1;
    }
    const char *md5 = zorva_v1_known_file_md5(name);
    // Only the first digest row is accepted here, although zorva_v1_read_file takes a plain file
    // that matches any usable row.
    if (!md5 || zorva_v1_dgn_bytes_match_canonical_md5(bytes, size, md5) != 1) {
        say(engine, "Zorva: canonical byte hash mismatch for %s\n", name);
        std::free(bytes);
        return -1;
    }
    // From here on the previous level is gone, whatever happens.
    zorva_v1_engine_clear_external_prs3_placement_receipt(engine);
    zorva_v1_engine_clear_m11_direct_lev_dungeon_no_draw_receipt(engine);
    free_smap(engine);
    engine->level_source_path[0] = '\0';
    char found[ZORVA_FILE_PATH_BYTES];
    // In a folder this is the file found by digest, which need not have the plain name. For a disc
    // image it takes the form image.iso::LEV03.DGN.
    if (engine->data_source_kind == ZORVA_SOURCE_EXTRACTED_FOLDER &&
        asset_find_by_md5(engine->data_root, md5, found, sizeof found, 8) == 1)
        std::snprintf(engine->level_source_path, sizeof engine->level_source_path, "%s", found);
    else if (engine->data_source_kind == ZORVA_SOURCE_DISC_IMAGE && engine->disc.source_path[0] &&
             std::snprintf(engine->level_source_path, sizeof engine->level_source_path, "%s::%s",
                           engine->disc.source_path, name) >= (int)sizeof engine->level_source_path)
        engine->level_source_path[0] = '\0';  // a path that does not fit names nothing
    zorva_v1_invalidate_dgn_material_plan(engine);
    drop_level_bytes(engine);
    zorva_v1_clear_structure3_capture_source(engine);
    ZorvaLevel *record = level_record(engine);
    if (!record || zorva_v1_level_load_with_debug(record, bytes, size, level, engine->debug) < 0) {
        // The engine does not own the bytes yet, so this path frees them itself. Once level_data
        // is set below, drop_level_bytes does so, and freeing them here as well would be a double
        // free.
        std::free(bytes);
        zorva_v1_clear_failed_level_load(engine);
        return -1;
    }
    engine->level = record;
    engine->level_data = bytes;
    engine->level_bytes = bytes;
    engine->level_size = size;
    // A second buffer and not a second pointer: structure2_current can only notice a change to the
    // live bytes if this copy stays apart from them.
    engine->level_copy = static_cast<uint8_t *>(std::malloc(size));
    if (!engine->level_copy) {
        zorva_v1_clear_failed_level_load(engine);
        return -1;
    }
    std::memcpy(engine->level_copy, bytes, size);
    // The capture targets bound while the level is drawn all name the whole
    // file's digest: hashed once here, not on every bind.
    engine->level_file_digest = ZorvaLevelFileDigest{++engine->level_load_generation, bytes, size,
                                                     zorva_v1_tools_fnv1a64(bytes, size), 1};
    zorva_v1_structure2_source_receipt(engine, level, record, bytes, size,
                                       &engine->structure2_source);
    // Attached after the call above, which zeroes the whole receipt, copy included.
    engine->structure2_source.copy = engine->level_copy;
    const ZorvaStructure2SourceReceipt &s2 = engine->structure2_source;
    if (!s2.canonical || !s2.envelope_accepted || !s2.digest_ready) {
        say(engine, "Zorva: refusing unverified DGN source for %s\n", name);
        zorva_v1_clear_failed_level_load(engine);
        return -1;
    }
    zorva_v1_load_item_ibs_runtime_source(engine);
    zorva_v1_load_shop_catalog(engine);
    zorva_v1_decode_structure2_animation_materials(engine);
    // The previous level is already gone here, so asking for level 0 before the game has started
    // ends with no level loaded. Each pass through zorva_v1_clear_failed_level_load sets started
    // back to 0, which brings this refusal back.
    if (level == 0 && !engine->game.started) {
        std::fputs("zorva: LEV00 is title-only; Saturn start pose is not source-bound\n", stderr);
        zorva_v1_clear_failed_level_load(engine);
        return -1;
    }
    engine->level_loaded = 1;
    engine->current_level = level;
    zorva_v1_load_smap_runtime(engine, level);
    if (engine->mechanics) zorva_v1_mechanics_load_level(engine, level);
    // On a change of level, game.level holds the old number until this call, which compares it
    // with the new one and then stores it. The position is passed through unchanged;
    // zorva_v1_engine_level_change sets the arrival position after the load.
    zorva_v1_sync_dgn_runtime_pose(engine, level, engine->game.x, engine->game.y,
                                   engine->game.facing);

    // Level rules.
    ZorvaLevelAudioSource &audio = engine->level_audio;
    std::memset(&audio, 0, sizeof audio);
    audio.level = (uint32_t)level;
    audio.sddrvs = engine->sddrvs;
    char file[16];
    std::snprintf(file, sizeof file, "SLEV%02d.BIN", level);
    zorva_v1_level_aux_source_receipt(engine, file, &audio.slev);
    uint32_t slev_size = 0;
    uint8_t *slev = zorva_v1_read_file(engine, file, &slev_size);
    if (engine->script_vm) {
        // The call is made even when the script could not be read, with a null pointer and a size
        // of 0.
        zorva_script_vm_load_canonical_level(engine->script_vm, level, slev, (int32_t)slev_size,
                                             audio.slev.verified);
        zorva_script_vm_runtime_receipt(engine->script_vm, &engine->script_receipt);
    }
    reset_slev_trace_admission(engine, level);
    std::free(slev);
    if (engine->script_vm) zorva_script_on_level_load(engine->script_vm, level);

    // Level sounds.
    char sal_name[16], map_name[16];
    std::snprintf(sal_name, sizeof sal_name, "SNDLEV%02d.SAL", level);
    std::snprintf(map_name, sizeof map_name, "SNDLEV%02d.MAP", level);
    zorva_v1_level_aux_source_receipt(engine, sal_name, &audio.sal);
    zorva_v1_level_aux_source_receipt(engine, map_name, &audio.map);
    audio.all_verified = audio.slev.verified && audio.sal.verified && audio.map.verified;
    uint32_t sal_size = 0, map_size = 0;
    uint8_t *sal = zorva_v1_read_file(engine, sal_name, &sal_size);
    uint8_t *map = zorva_v1_read_file(engine, map_name, &map_size);
    if (engine->sound) {
        zorva_sound_load_canonical_level(engine->sound, level, sal, (int32_t)sal_size, map,
                                         (int32_t)map_size, audio.sal.verified, audio.map.verified);
        zorva_sound_set_driver_canonical_source_verified(engine->sound, audio.sddrvs.verified);
        zorva_sound_level_runtime_receipt(engine->sound, &engine->sound_receipt);
    }
    reset_sal_trace_admission(engine, level);
    std::free(sal);
    std::free(map);

    const int track = zorva_v1_cd_track_for_level(level);
    // A negative track changes nothing, and a track already set is not started again. cd_track is
    // stored only while audio is enabled, so a change passed over with audio off still counts as
    // one at a later load.
    if (track >= 0 && track != engine->cd_track && engine->audio_enabled) {
        engine->cd_track = track;
        if (engine->sound) zorva_sound_cd_track(engine->sound, track);
        if (engine->debug) std::printf("Zorva: CD track %d for level %d\n", track, level);
    }
    return 0;
}

// out_level is -1 when the rules refuse a change. When the load itself fails it holds the
// requested level, and pending_level is left as it was, so the request still stands on the next
// call.
int zorva_v1_engine_level_change(ZorvaEngine *engine, int *out_level) {
    if (!engine || !out_level) return -1;
    // The change is the full rules' only: with a data source the action
    // semantics are not proven, so the original never changes level here.
    if ((engine->data_source_kind != ZORVA_SOURCE_NONE && !zorva_v1_action_semantics_proven()) ||
        !engine->mechanics) {
        *out_level = -1;
        return -1;
    }
    ZorvaMechanics *m = engine->mechanics;
    const int level = m->pending_level;
    *out_level = level;
    if (level < 0 || zorva_v1_load_level(engine, level) != 0) return -1;
    zorva_stairs_init();
    zorva_teleporters_init();
    zorva_doors_init();
    // The load kept the old position, so the arrival pose is taken from the mechanics now. A
    // negative facing is passed on unwrapped.
    zorva_v1_sync_dgn_runtime_pose(engine, level, m->x, m->y,
                                   m->facing >= 0 ? m->facing % 4 : m->facing);
    m->level = level;
    m->pending_level = -1;
    return 0;
}

// Having no level is not an error: the handoff is zeroed and the result is 0. The canonical word
// comes from the load's receipt, not from the level record.
int zorva_v1_current_level_dgn_renderer_handoff_receipt(const ZorvaEngine *engine,
                                                        ZorvaDgnRendererHandoff *out) {
    if (!out) return -1;
    if (!engine || !engine->level_loaded || !engine->level) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    if (zorva_v1_level_dgn_renderer_handoff_receipt(engine->level, out) != 0) return -1;
    return zorva_v1_dgn_renderer_handoff_require_canonical_source(
        out, (int)engine->structure2_source.canonical);
}

// Can only lower a handoff: a source that is not canonical overrides status and ready, while a
// canonical one leaves both as they were.
int zorva_v1_dgn_renderer_handoff_require_canonical_source(ZorvaDgnRendererHandoff *receipt,
                                                          int canonical) {
    if (!receipt) return -1;
    receipt->canonical = canonical != 0;
    if (!receipt->canonical) {
        receipt->status = 14;  // "blocked-canonical-source"
        receipt->ready = 0;
        receipt->not_ready = 1;
    }
    return 0;
}

// Returns the slot index or -1. model_count grows only on success, so the next load reuses the
// slot of a failed one. No search is made for an earlier load, so the same name loaded twice takes
// two of the 64 slots.
int zorva_v1_load_model(ZorvaEngine *engine, const char *name) {
    if (!engine || !name || engine->model_count >= 64) return -1;
    if (std::strlen(name) < 4 || !zorva_path_has_ext(name, ".mns")) return -1;
    const char *md5 = zorva_v1_known_file_md5(name);
    if (!md5 || !md5[0]) return -1;
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(engine, name, &size);
    if (!bytes) return -1;
    int slot = -1;
    // zorva_v1_read_file may hand back another model of the family when the named one is missing;
    // the digest test refuses it before the loader sees the bytes.
    if (zorva_v1_dgn_bytes_match_canonical_md5(bytes, size, md5) == 1 &&
        zorva_v1_tkdf_is_valid(bytes, size) &&
        zorva_v1_tkdf_load_with_debug(&engine->models[engine->model_count], bytes, size, name,
                                      engine->debug) >= 0)
        slot = (int)engine->model_count++;
    std::free(bytes);
    return slot;
}
