/*
 * Gathers facts about the loaded level's faces, materials, sounds and script into capture targets,
 * and writes some of them out as key=value text. Receipts read the engine's present state and
 * record how far a lookup got. Target builders start from such lower records, ask for further
 * proof, and mark the target valid only when everything held. The writers run the builder again on
 * a private target, check its flags and the path, format the text, and hand the target to the
 * caller only once the file is written.
 */
#include "zorva/tools/zorva_engine_targets.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "zorva/tools/zorva_capture_file.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// N is deduced from the array, so the size can't disagree with the destination and a bare pointer
// does not compile. The result is always terminated: a text of N or more characters is cut to N -
// 1. A null text becomes an empty string, because "%s" must not be given a null pointer.
template <size_t N>
void copy_text(char (&out)[N], const char *text) {
    std::snprintf(out, N, "%s", text ? text : "");
}

// The pointer is tested before its members, so callers may pass a null engine. Once this holds,
// they can read e->game.level as a real index; a negative one is refused because these records use
// -1 for "no level".
bool level_loaded(const ZorvaEngine *e) {
    return e && e->level_loaded && e->level && e->game.level >= 0;
}

// Compares as many words as the list holds, so the array must have at least that many; words
// beyond the list are not looked at. Against {1, 0, 0, 1}, the words 1, 0, 1, 1 fail at the third.
bool fixed_flags(const uint32_t *words, std::initializer_list<uint32_t> want) {
    size_t i = 0;
    for (uint32_t w : want)
        if (words[i++] != w) return false;
    return true;
}

// Level 0 is a usable index, so a zeroed target would look as if it belonged to level 0; the -1
// prevents that. Clearing by memset also requires the target to stay a plain data type.
void reset(ZorvaV1MaterialCaptureTarget *t) {
    std::memset(t, 0, sizeof *t);
    t->level_index = -1;
}

// A static material target built with every proof it carries and nothing
// blocking it; the material and the direct targets ask the same of it.
bool static_material_proven(const ZorvaV1Structure3StaticMaterialCaptureTarget &m) {
    return m.ready && m.image_anchor_known && m.image_candidate_present && m.one && m.ones[0] &&
           m.ones[1] && m.preset_one && !m.zeros[0] && !m.zeros[1];
}

}  // namespace

// Joins two proofs about the same entry and face: who owns it, then what static material it has.
// Returns -1 for a null target, 0 with the target reset when either proof fails, and 1 on success.
// The caller's status is not reset with the target, so it still holds what the owner builder left
// there.
int zorva_v1_engine_build_structure1a_structure3_material_capture_target(
    ZorvaEngine *e, int cell, int entry_index, int face_ordinal, ZorvaV1MaterialCaptureTarget *t,
    ZorvaV1Structure1aStructure3BuildStatus *status) {
    if (!t) return -1;
    reset(t);
    ZorvaV1Structure1aStructure3BuildStatus local;
    // The checks below need the status fields even when the caller passes no status, so a local
    // one stands in for it.
    ZorvaV1Structure1aStructure3BuildStatus &s = status ? *status : local;
    // The order of the || chain matters: the status and the owner are read only after the builder
    // has returned 1. An owner whose structure3_entry_mapping_proven flag is set is refused as
    // well, so a valid target implies that the flag is clear.
    if (zorva_v1_engine_build_structure1a_structure3_capture_target(e, cell, entry_index,
                                                                    face_ordinal, &t->owner, &s) != 1 ||
        !s.bytes_matched || !s.candidate_available || !s.build_ran || !s.build_result ||
        !t->owner.valid || t->owner.structure3_entry_mapping_proven) {
        reset(t);
        return 0;
    }
    // The material is built in place inside the target. By now the owner part is already filled,
    // so a failure here must reset the whole target and not just the material.
    ZorvaV1Structure3StaticMaterialCaptureTarget &m = t->material;
    if (zorva_v1_engine_build_structure3_static_material_capture_target(e, entry_index,
                                                                        face_ordinal, &m) != 1 ||
        !static_material_proven(m)) {
        reset(t);
        return 0;
    }
    // Index 2 is left at 0 by the reset. The writer accepts exactly 1, 1, 0, 1, 1, so a change to
    // these flags has to be made there too.
    t->valid = 1;
    t->level_index = t->owner.level_index;
    t->fixed[0] = t->fixed[1] = t->fixed[3] = t->fixed[4] = 1;
    return 1;
}

// Digest over the owner, face and material values of a built target. It returns 0 for a null or
// invalid target, so it must be called after the builder has set valid.
uint64_t zorva_v1_owner_material_capture_target_fnv1a64(const ZorvaV1MaterialCaptureTarget *t) {
    if (!t || !t->valid) return 0;
    const ZorvaV1Structure1aStructure3CaptureTarget &o = t->owner;
    const ZorvaV1Structure3CaptureTarget &s = o.target;
    const ZorvaV1Structure3StaticMaterialCaptureTarget &m = t->material;
    const ZorvaV1Structure2DescriptorCaptureTarget &d = m.descriptor;
    // Every value as 8 little-endian bytes: signed ones sign-extended,
    // unsigned ones zero-extended. The byte count and the opaque-payload
    // digest stay out, as the original left them out.
    auto s64 = [](int64_t v) { return (uint64_t)v; };
    // The order of this list is part of the digest: moving, adding or dropping a value changes the
    // result. The casts count too. A -1 passed through s64 goes in as eight ff bytes, while a -1
    // cast to uint32_t goes in as four ff bytes followed by four zero bytes.
    const uint64_t values[] = {
        s64(t->level_index),
        m.digest,
        s64(o.owner_x),
        s64(o.owner_y),
        s64(o.structure1f_entry_index),
        (uint32_t)o.structure1f_family,
        o.structure1f_tag,
        o.structure1f_face_selector,
        o.structure1a_index,
        o.structure1a_kind,
        o.structure3_model_index,
        o.z_rotation,
        o.structure3_payload_fnv1a32,
        s.entry_index,
        s.face_ordinal,
        s.face_row_fnv1a32,
        s.referenced_vertex_rows_fnv1a32,
        s.normal_row_fnv1a32,
        s.fill_selector,
        s64((int32_t)d.texture_index),
        d.record_digest,
        m.image_anchor_offset,
        m.image_next_anchor_offset,
        m.image_candidate_bytes,
        d.pixel_digest,
        s64((int32_t)m.palette_candidate_present),
        (uint32_t)m.palette_anchor_offset,
        m.palette_next_anchor_offset,
        m.palette_candidate_bytes,
        d.colour_digest,
    };
    uint64_t h = ZORVA_TOOLS_FNV64_START;
    for (uint64_t v : values) h = fnv1a64_u64le(h, v);
    return h;
}

namespace {

// The binding of the entry and the agreement its packet must show.
bool bound(const ZorvaEngine *e, int entry, ZorvaV1Structure1fDirectMeshBinding *b) {
    // The callers take the mesh entry and face for their packet from this binding, so it has to
    // succeed before they ask for one. A failed call may leave the binding partly filled;
    // finish_direct wipes it.
    return zorva_v1_engine_build_structure1f_direct_mesh_binding(e, entry, b) == 1 && b->ready &&
           b->success[0] && b->success[1] && !b->zero;
}

// Binding and packet come from separate calls, so this confirms that both describe the same source
// bytes (level, size and digest) and the same face. A binding with mesh_entry 7 and face 2 accepts
// only a packet with entry 7 and face 2. The casts bring both sides to the same signed type.
template <class Packet>
bool agrees(const ZorvaV1Structure1fDirectMeshBinding &b, const Packet &p) {
    return p.level == b.level && p.size == b.size && p.digest == b.digest &&
           p.entry == (int32_t)b.mesh_entry && p.face == (int32_t)b.face;
}

// Common ending of the three direct builders. On failure it wipes whatever the binding and packet
// calls left, so the caller never receives a half-filled target, and sets the binding's level to
// -1. On success fixed[1] keeps the 0 from the caller's memset.
template <class Target>
int finish_direct(Target *out, bool ok) {
    if (!ok) {
        std::memset(out, 0, sizeof *out);
        out->binding.level = -1;
        return 0;
    }
    out->valid = 1;
    out->fixed[0] = out->fixed[2] = 1;
    return 1;
}

}  // namespace

// Starts from the entry's own binding, which supplies the structure-3 entry and face, so the
// caller names only the structure-1f entry. Returns -1 for a null out, 0 with a wiped target on
// refusal, and 1 on success.
int zorva_v1_engine_build_structure1f_direct_static_material_capture_target(
    const ZorvaEngine *e, int entry, ZorvaV1Structure1fDirectStaticMaterialCaptureTarget *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    // The && chain fixes the order: the binding is filled before its mesh_entry and face are
    // passed on, and the packet is compared only after its own builder returned 1.
    const bool ok =
        bound(e, entry, &out->binding) &&
        zorva_v1_engine_build_structure3_static_material_capture_target(
            e, out->binding.mesh_entry, out->binding.face, &out->packet) == 1 &&
        static_material_proven(out->packet) && agrees(out->binding, out->packet);
    return finish_direct(out, ok);
}

int zorva_v1_engine_build_structure1f_direct_untextured_face_capture_target(
    const ZorvaEngine *e, int entry, ZorvaV1Structure1fDirectUntexturedFaceCaptureTarget *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    // This reference is taken before the packet is filled. That works because p is read only
    // behind the packet call in the chain below.
    const ZorvaV1Structure3UntexturedFacePacket &p = out->packet;
    const bool ok = bound(e, entry, &out->binding) &&
                    zorva_v1_current_level_structure3_untextured_face_packet(
                        e, out->binding.mesh_entry, out->binding.face, &out->packet) == 1 &&
                    p.ready && p.second && p.third && agrees(out->binding, p);
    return finish_direct(out, ok);
}

int zorva_v1_engine_build_structure1f_direct_animated_material_capture_target(
    const ZorvaEngine *e, int entry, ZorvaV1Structure1fDirectAnimatedMaterialCaptureTarget *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    const ZorvaV1Structure3AnimatedMaterialPacket &p = out->packet;
    // One clear ready flag out of the four is enough to refuse, and finish_direct then clears the
    // binding along with the packet.
    const bool ok = bound(e, entry, &out->binding) &&
                    zorva_v1_current_level_structure3_animated_material_packet(
                        e, out->binding.mesh_entry, out->binding.face, &out->packet) == 1 &&
                    p.ready[0] && p.ready[1] && p.ready[2] && p.ready[3] &&
                    agrees(out->binding, p);
    return finish_direct(out, ok);
}

// Resolves a raw selector through the current level's sound map. With no level loaded, or a
// selector outside 0 to 255, the receipt stays zeroed with level -1. Later refusals keep the level
// and selector and set a status, so a caller can tell "not ready" from "unresolved".
int zorva_v1_current_level_sound_route_receipt(const ZorvaEngine *e, int selector,
                                               ZorvaV1SoundRouteReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!level_loaded(e) || selector < 0 || selector > 255) return 0;
    out->level = e->game.level;
    out->raw_map_selector = (uint32_t)selector;
    const ZorvaLevelAudioSource &a = e->level_audio;
    const ZorvaSound *s = e->sound;
    // The audio block and the sound object each carry a level of their own, and both must match
    // the game's. Otherwise the selector would be looked up in another level's map and give a
    // plausible but wrong offset. The sound pointer is tested before its level is read.
    out->aux_ready = (int32_t)a.level == e->game.level && a.sal.verified && a.map.verified &&
                     a.sddrvs.verified && s && s->level == (int32_t)a.level;
    if (!out->aux_ready) {
        out->status = ZORVA_ROUTE_NOT_READY;
        return 0;
    }
    ZorvaSoundMapEntry entry;
    // This lookup reports success with 0, unlike the builders in this code, which return 1. The
    // entry is read only after that test.
    if (zorva_sound_map_lookup_raw_selector(s, selector, &entry) != 0) {
        out->status = ZORVA_ROUTE_UNRESOLVED;
        return 0;
    }
    out->map_attribute = (uint32_t)entry.flags;
    out->sal_offset = (uint32_t)entry.offset;
    out->sal_size = (uint32_t)entry.size;
    out->routed = 1;
    out->status = ZORVA_ROUTE_ROUTED;
    return 1;
}

// Extends a routed receipt with the names, MD5 texts and digests of the three files behind it. On
// any refusal the target stays zeroed, with level_index at -1.
int zorva_v1_engine_build_sal_capture_target(const ZorvaEngine *e, int selector,
                                             ZorvaV1SalCaptureTarget *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level_index = -1;
    ZorvaV1SoundRouteReceipt route;
    if (zorva_v1_current_level_sound_route_receipt(e, selector, &route) != 1 ||
        route.status != ZORVA_ROUTE_ROUTED)
        return 0;
    // The receipt returned 1, which it does only with an engine and a sound object present, so
    // both can be dereferenced here without another test.
    const ZorvaLevelAudioSource &a = e->level_audio;
    const ZorvaSound &s = *e->sound;
    // A zero digest or an empty name or MD5 counts as an unknown source. All of them are tested
    // before the first field is copied, so a refused target holds none of them.
    if (!s.sal_digest || !s.map_digest || (int32_t)a.level != route.level || !a.sal.name[0] ||
        !a.sal.expected_md5[0] || !a.map.name[0] || !a.map.expected_md5[0] ||
        !a.sddrvs.name[0] || !a.sddrvs.expected_md5[0])
        return 0;
    ZorvaV1SalCaptureTarget &t = *out;
    t.level_index = route.level;
    copy_text(t.sal_name, a.sal.name);
    copy_text(t.sal_md5, a.sal.expected_md5);
    t.sal_fnv1a64 = s.sal_digest;
    copy_text(t.map_name, a.map.name);
    copy_text(t.map_md5, a.map.expected_md5);
    t.map_fnv1a64 = s.map_digest;
    copy_text(t.driver_name, a.sddrvs.name);
    copy_text(t.driver_md5, a.sddrvs.expected_md5);
    t.raw_map_selector = route.raw_map_selector;
    t.map_attribute = route.map_attribute;
    t.sal_offset = route.sal_offset;
    t.sal_size = route.sal_size;
    // The writer compares these flags with 1, 0, 0, 1, 0; the zeros come from the memset above.
    t.fixed[0] = t.fixed[3] = 1;
    t.valid = 1;
    return 1;
}

// Reports whether the level's script is present and whether its task header gave usable sizes and
// literal offsets. The fixed flags are set before the level test, so a refused receipt carries
// them too; the return value and the status decide, not the flags.
int zorva_v1_current_level_script_route_receipt(const ZorvaEngine *e,
                                                ZorvaV1ScriptRouteReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    out->fixed[0] = out->fixed[3] = 1;
    if (!level_loaded(e)) return 0;
    out->level = e->game.level;
    const ZorvaScriptVm *vm = e->script_vm;
    // The byte count must be positive because it is cast to uint32_t further down, where a
    // negative count would turn into a huge one. The script and the audio block must both belong
    // to the game's level.
    if (!vm || vm->level != e->game.level || !vm->source_present || !vm->verified ||
        vm->source_bytes <= 0 || (int32_t)e->level_audio.level != e->game.level ||
        !e->level_audio.slev.verified) {
        out->status = ZORVA_ROUTE_NOT_READY;
        return 0;
    }
    out->script_present = 1;
    out->source_byte_count = (uint32_t)vm->source_bytes;
    const ZorvaScriptTaskHeader &h = vm->header;
    // The header values are copied only when the spine and both literals matched. Otherwise they
    // remain 0, and the test below turns that into an unresolved status while script_present stays
    // 1.
    if (vm->stats.spine_matched && h.first.matched && h.second.matched) {
        out->task_header_size = (uint32_t)vm->stats.spine_length;
        out->second_task_size = (uint32_t)h.return_size;
        out->first_opcode = (uint32_t)vm->stats.first_word;
        out->setup_immediate = (uint32_t)h.immediate;
        out->primary_literal_offset = (uint32_t)h.first.target_offset;
        out->primary_literal_address = h.first.target_value;
        out->auxiliary_literal_offset = (uint32_t)h.second.target_offset;
        out->auxiliary_literal_address = h.second.target_value;
    }
    // Both literals must lie at or behind the end of the task header. With a task_header_size of
    // 16, an offset of 16 passes and an offset of 12 is refused.
    if (out->task_header_size == 0 || out->second_task_size == 0 ||
        out->primary_literal_offset < out->task_header_size ||
        out->auxiliary_literal_offset < out->task_header_size) {
        out->status = ZORVA_ROUTE_UNRESOLVED;
        return 0;
    }
    out->status = ZORVA_ROUTE_ROUTED;
    return 1;
}

int zorva_v1_engine_build_slev_capture_target(const ZorvaEngine *e, ZorvaV1SlevCaptureTarget *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level_index = -1;
    ZorvaV1ScriptRouteReceipt r;
    // Beyond the routed status, the receipt's fixed flags must read 1, 0, 0, 1, so changing them
    // in the receipt function makes this builder refuse.
    if (zorva_v1_current_level_script_route_receipt(e, &r) != 1 ||
        r.status != ZORVA_ROUTE_ROUTED || !fixed_flags(r.fixed, {1, 0, 0, 1}))
        return 0;
    const ZorvaSourceReceipt &slev = e->level_audio.slev;
    // The script pointer needs no test of its own, since the receipt returns 1 only when it is
    // set. A fingerprint of 0 is treated as missing.
    if (!e->script_vm->fingerprint || !slev.name[0] || !slev.expected_md5[0]) return 0;
    ZorvaV1SlevCaptureTarget &t = *out;
    t.level_index = r.level;
    copy_text(t.slev_name, slev.name);
    copy_text(t.slev_md5, slev.expected_md5);
    t.source_byte_count = r.source_byte_count;
    t.source_fnv1a64 = e->script_vm->fingerprint;
    t.task_header_size = r.task_header_size;
    t.first_opcode = r.first_opcode;
    t.setup_immediate = r.setup_immediate;
    t.primary_literal_offset = r.primary_literal_offset;
    t.primary_literal_address = r.primary_literal_address;
    t.auxiliary_literal_offset = r.auxiliary_literal_offset;
    t.auxiliary_literal_address = r.auxiliary_literal_address;
    t.fixed[0] = t.fixed[2] = 1;
    t.valid = 1;
    return 1;
}

// Passes three stages in a fixed order, and the status tells where it stopped: 1 for the audio
// block, 2 for the script, 3 for the host's record, 4 when all passed. Only 4 comes with a return
// value of 1. With no level loaded the status is 0 and the level -1.
int zorva_v1_current_level_aux_admission_receipt(const ZorvaEngine *e,
                                                 ZorvaV1AuxAdmissionReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!level_loaded(e)) return 0;
    out->level = e->game.level;
    const ZorvaLevelAudioSource &a = e->level_audio;
    // The level the host recorded is that of the direct level-file record
    // it set, when it set one.
    const ZorvaV1DirectLevDungeonReceipt *host = e->direct_lev_set ? e->direct_lev_receipt : nullptr;
    // A missing host record does not fail this test; it is caught at the last stage. That keeps
    // status 1 for faults in the audio block or a level that disagrees with it.
    out->block_level_matches = (int32_t)a.level >= 0 && (int32_t)a.level == e->game.level &&
                               (!host || host->level == (int32_t)a.level);
    out->block_complete = a.slev.verified && a.sal.verified && a.map.verified &&
                          a.sddrvs.verified && a.all_verified;
    if (!out->block_level_matches || !out->block_complete) {
        out->status = 1;
        return 0;
    }
    // The auxiliary state is the level script the engine holds: of the
    // kind with a verified source present (the runtime's "blocked" kind 2,
    // as it is never run), proven by its recognised task header; a parser
    // that stopped short ("pending") leaves the header unmatched.
    const ZorvaScriptVm *vm = e->script_vm;
    ZorvaScriptRuntimeReceipt script;
    // The runtime receipt call returns 0 on success, and the && keeps the script fields from being
    // read unless it did.
    const bool kind_two = vm && zorva_script_vm_runtime_receipt(vm, &script) == 0 &&
                          script.status == 2 && script.level == e->game.level && script.verified;
    const bool pending = !vm || !vm->stats.present || !vm->stats.spine_matched ||
                         !vm->header.first.matched || !vm->header.second.matched;
    out->proven = kind_two && !pending;
    out->state_ready = out->proven;
    if (!out->state_ready) {
        out->status = 2;
        return 0;
    }
    // The host's no-draw record of the level: the engine's direct
    // level-file record, still ready for the facts it was set with.
    out->host_record_ready =
        host && host->level == e->game.level &&
        zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(e, host->generation, host->level,
                                                             host->md5, host->length,
                                                             host->digest, nullptr) == 1;
    // The record was asked about with its own generation, level, MD5, length and digest. A record
    // that is absent or belongs to another level ends here as well, because the && chain stops
    // before the call.
    if (!out->host_record_ready) {
        out->status = 3;
        return 0;
    }
    out->status = 4;
    return 1;
}

// Returns 1 as soon as a level is loaded, whatever state the audio block is in. A caller has to
// test the block's own level and verified flags before relying on it.
int zorva_v1_current_level_aux_runtime_receipt(const ZorvaEngine *e, ZorvaV1AuxRuntimeReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!level_loaded(e)) return 0;
    out->level = e->game.level;
    out->block = e->level_audio;
    return 1;
}

// The engine's level and the map block's level are reported side by side and not compared. A
// return of 1 therefore says only that a level is loaded; loaded, parsed and ready have to be read
// separately.
int zorva_v1_current_level_smap_runtime_receipt(const ZorvaEngine *e,
                                                ZorvaV1SmapRuntimeReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!level_loaded(e)) return 0;
    const ZorvaSmapRuntime &s = e->smap;
    out->level = e->game.level;
    out->loaded = s.loaded;
    out->block_level = s.level;
    out->parsed = s.parsed;
    out->ready = s.ready;
    out->source = s.source;
    out->header = s.header;
    out->map = s.map;
    return 1;
}

namespace {

// snprintf returns the length it wanted to write, so n equal to or above the capacity means the
// text was cut, and a negative n means it failed. Neither reaches the disk. For a 4096-byte
// buffer, 4095 is the longest accepted text. Testing n > 0 first keeps the cast to size_t from
// seeing a negative number.
int write_formatted(const char *path, const char *text, int n, size_t capacity) {
    return n > 0 && (size_t)n < capacity &&
                   zorva_v1_capture_write_text(path, ZORVA_CAPTURE_TEMP_PLAIN, text, (size_t)n)
               ? 1
               : 0;
}

}  // namespace

// Returns -1 for a null target and 0 for any refusal, leaving the caller's target as it was. The
// status is different: it goes straight to the builder and may change even when nothing is
// written.
int zorva_v1_engine_write_structure1a_structure3_material_capture_target(
    ZorvaEngine *e, int cell, int entry_index, int face_ordinal, const char *path,
    ZorvaV1MaterialCaptureTarget *target, ZorvaV1Structure1aStructure3BuildStatus *status) {
    if (!target) return -1;
    // Built on the heap and apart from the caller's target, which therefore never shows a result
    // whose file failed to be written.
    auto t = std::make_unique<ZorvaV1MaterialCaptureTarget>();
    if (zorva_v1_engine_build_structure1a_structure3_material_capture_target(
            e, cell, entry_index, face_ordinal, t.get(), status) != 1 ||
        !fixed_flags(t->fixed, {1, 1, 0, 1, 1}) ||
        !zorva_v1_capture_path_fits(path, ZORVA_CAPTURE_TEMP_PLAIN))
        return 0;
    const ZorvaV1Structure1aStructure3CaptureTarget &o = t->owner;
    const ZorvaV1Structure3CaptureTarget &s = o.target;
    const ZorvaV1Structure3StaticMaterialCaptureTarget &m = t->material;
    const ZorvaV1Structure2DescriptorCaptureTarget &d = m.descriptor;
    char text[4096];
    // The arguments follow the keys one for one, so a new key needs its argument at the same
    // place. The source_bytes and opaque_payload_fnv1a64 lines are not covered by
    // capture_target_fnv1a64: two texts may differ in them and still end with the same digest.
    const int n = std::snprintf(
        text, sizeof text,
        "GLIMMERAK_ZORVA_STRUCTURE1A_STRUCTURE3_MATERIAL_CAPTURE_TARGET_V1\n"
        "level=%d\nsource_bytes=%d\nsource_fnv1a64=%016" PRIx64 "\n"
        "owner_x=%d\nowner_y=%d\nstructure1f_entry_index=%d\nstructure1f_family=%d\n"
        "structure1f_tag=%u\nstructure1f_face_selector=%u\nstructure1a_index=%u\n"
        "structure1a_kind=%u\nstructure3_model_index=%u\nz_rotation=%u\n"
        "structure3_payload_fnv1a32=%08x\nstructure3_entry_index=%u\nface_ordinal=%u\n"
        "face_row_fnv1a32=%08x\nreferenced_vertex_rows_fnv1a32=%08x\nnormal_row_fnv1a32=%08x\n"
        "fill_selector=%u\ndescriptor_index=%d\ndescriptor_fnv1a64=%016" PRIx64 "\n"
        "opaque_payload_fnv1a64=%016" PRIx64 "\n"
        "image_anchor_offset=%u\nimage_next_anchor_offset=%u\nimage_candidate_byte_count=%u\n"
        "image_candidate_fnv1a64=%016" PRIx64 "\n"
        "palette_candidate_present=%d\npalette_anchor_offset=%u\npalette_next_anchor_offset=%u\n"
        "palette_candidate_byte_count=%u\npalette_candidate_fnv1a64=%016" PRIx64 "\n"
        "capture_target_fnv1a64=%016" PRIx64 "\n"
        "requested_observations=source-read,structure1a-owner,structure3-face,palette-state,"
        "vdp1-vram,vdp1-command,transform,culling\n"
        "original_saturn_capture_required=1\nno_draw_only=1\n",
        t->level_index, (int)m.size, m.digest, o.owner_x, o.owner_y, o.structure1f_entry_index,
        o.structure1f_family, (unsigned)o.structure1f_tag, (unsigned)o.structure1f_face_selector,
        (unsigned)o.structure1a_index, (unsigned)o.structure1a_kind,
        (unsigned)o.structure3_model_index, (unsigned)o.z_rotation, o.structure3_payload_fnv1a32,
        s.entry_index, s.face_ordinal, s.face_row_fnv1a32, s.referenced_vertex_rows_fnv1a32,
        s.normal_row_fnv1a32, (unsigned)s.fill_selector, (int)d.texture_index, d.record_digest,
        d.payload_digest, m.image_anchor_offset, m.image_next_anchor_offset,
        m.image_candidate_bytes, d.pixel_digest, (int)m.palette_candidate_present,
        (unsigned)m.palette_anchor_offset, m.palette_next_anchor_offset,
        m.palette_candidate_bytes, d.colour_digest,
        zorva_v1_owner_material_capture_target_fnv1a64(t.get()));
    if (!write_formatted(path, text, n, sizeof text)) return 0;
    *target = *t;
    return 1;
}

// Writes the face of one structure-1f entry, together with its vertex indexes and the table its
// selector comes from. Every ready and success flag down to the binding's inner target is tested
// here, since the text is drawn from all of these nested records.
int zorva_v1_engine_write_structure1f_direct_face_capture_target(
    const ZorvaEngine *e, int entry, const char *path, ZorvaV1Structure1fTransformCaptureTarget *out) {
    if (!out) return -1;
    auto t = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    if (zorva_v1_engine_build_structure1f_transform_capture_target(e, entry, t.get()) != 1 ||
        !t->ready || !fixed_flags(t->success, {1, 1, 1, 1}) || !t->packet.ready ||
        !t->packet.ready_again || !t->packet.binding.ready || !t->packet.binding.success[0] ||
        !t->packet.binding.success[1] || !t->packet.binding.target.valid ||
        !zorva_v1_capture_path_fits(path, ZORVA_CAPTURE_TEMP_PLAIN))
        return 0;
    const ZorvaV1Structure1fDirectMeshBinding &b = t->packet.binding;
    const ZorvaV1Structure3CaptureTarget &s = b.target;
    // Points into the heap target, so it is usable only while t lives; the text is formatted
    // before that ends.
    const uint16_t *v = t->packet.face_record.indexes;
    char text[2048];
    // The face ordinal written is the entry's face selector, and the z
    // rotation follows it, though the binding holds the rotation first.
    const int n = std::snprintf(
        text, sizeof text,
        "GLIMMERAK_ZORVA_STRUCTURE1F_DIRECT_FACE_CAPTURE_TARGET_V1\n"
        "level_index=%d\nsource_byte_count=%d\nsource_bytes_fnv1a64=%016" PRIx64 "\n"
        "structure1f_entry_index=%d\nowner_x=%d\nowner_y=%d\nstructure1a_index=%u\n"
        "structure3_model_index=%u\nface_ordinal=%u\nz_rotation=%u\n"
        "face_row_fnv1a32=%08x\nreferenced_vertex_rows_fnv1a32=%08x\nnormal_row_fnv1a32=%08x\n"
        "fill_selector=%u\nvertex_indexes=%u,%u,%u,%u\n"
        "structure1a_table_offset=%d\nstructure1a_table_bytes=%d\n"
        "structure1a_table_fnv1a64=%016" PRIx64 "\nselector_column_fnv1a64=%016" PRIx64 "\n"
        "requested_observations=source-read,owner,face,vertices,normal,transform,culling,vdp1\n"
        "original_saturn_capture_required=1\nno_draw_only=1\n",
        b.level, (int)b.size, b.digest, b.entry, b.owner_x, b.owner_y,
        (unsigned)b.structure1a_index, (unsigned)b.mesh_entry, (unsigned)b.face,
        (unsigned)b.transform_selector, s.face_row_fnv1a32, s.referenced_vertex_rows_fnv1a32,
        s.normal_row_fnv1a32, (unsigned)s.fill_selector, (unsigned)v[0], (unsigned)v[1],
        (unsigned)v[2], (unsigned)v[3], t->table.table_file_offset, t->table.table_bytes,
        t->table.table_fingerprint, t->table.selector_fingerprint);
    if (!write_formatted(path, text, n, sizeof text)) return 0;
    *out = *t;
    return 1;
}

// A null out gives 0 here, not the -1 of the two writers above, so a caller can't tell it from a
// refusal.
int zorva_v1_engine_write_sal_capture_target(const ZorvaEngine *e, int selector, const char *path,
                                             ZorvaV1SalCaptureTarget *out) {
    if (!out) return 0;
    ZorvaV1SalCaptureTarget t;
    if (zorva_v1_engine_build_sal_capture_target(e, selector, &t) != 1 ||
        !fixed_flags(t.fixed, {1, 0, 0, 1, 0}) ||
        !zorva_v1_capture_path_fits(path, ZORVA_CAPTURE_TEMP_PLAIN))
        return 0;
    char text[2048];
    // The level, selector, attribute, offset and size are written in hexadecimal without a prefix:
    // a selector of 18 appears as raw_map_selector=12. A reader of the text must not parse them as
    // decimal.
    const int n = std::snprintf(
        text, sizeof text,
        "GLIMMERAK_ZORVA_SAL_SATURN_CAPTURE_TARGET_V1\n"
        "level_index=%x\ncanonical_sal_name=%s\ncanonical_sal_md5=%s\n"
        "canonical_sal_fnv1a64=%016" PRIx64 "\ncanonical_map_name=%s\ncanonical_map_md5=%s\n"
        "canonical_map_fnv1a64=%016" PRIx64 "\ncanonical_driver_name=%s\n"
        "canonical_driver_md5=%s\nraw_map_selector=%x\nmap_attribute=%x\nsal_offset=%x\n"
        "sal_size=%x\ncapture_kind=original_saturn_sound_driver\n"
        "required_observations=selector_dispatch,sal_read,driver_output\n"
        "sal_decode_proven=0\nplayback_permitted=0\nno_playback_only=1\n",
        (unsigned)t.level_index, t.sal_name, t.sal_md5, t.sal_fnv1a64, t.map_name, t.map_md5,
        t.map_fnv1a64, t.driver_name, t.driver_md5, t.raw_map_selector, t.map_attribute,
        t.sal_offset, t.sal_size);
    if (!write_formatted(path, text, n, sizeof text)) return 0;
    *out = t;
    return 1;
}

// Like the sal writer, it returns 0 for a null out as well as for a refusal, and out changes only
// after a successful write.
int zorva_v1_engine_write_slev_capture_target(const ZorvaEngine *e, const char *path,
                                              ZorvaV1SlevCaptureTarget *out) {
    if (!out) return 0;
    ZorvaV1SlevCaptureTarget t;
    // The expected flags 1, 0, 1, 0 are those the builder sets on the target; they differ from the
    // 1, 0, 0, 1 of the receipt it is built from.
    if (zorva_v1_engine_build_slev_capture_target(e, &t) != 1 ||
        !fixed_flags(t.fixed, {1, 0, 1, 0}) ||
        !zorva_v1_capture_path_fits(path, ZORVA_CAPTURE_TEMP_PLAIN))
        return 0;
    char text[2048];
    // The numbers here are hexadecimal without a prefix too, the byte count included: 4096 bytes
    // appear as source_byte_count=1000.
    const int n = std::snprintf(
        text, sizeof text,
        "GLIMMERAK_ZORVA_SLEV_SH2_CAPTURE_TARGET_V1\n"
        "level_index=%x\ncanonical_slev_name=%s\ncanonical_slev_md5=%s\n"
        "source_byte_count=%x\nsource_fnv1a64=%016" PRIx64 "\ntask_header_size=%x\n"
        "first_opcode=%x\nsetup_immediate=%x\nprimary_literal_offset=%x\n"
        "primary_literal_address=%x\nauxiliary_literal_offset=%x\n"
        "auxiliary_literal_address=%x\ncapture_kind=original_saturn_sh2_execution\n"
        "required_observations=entry_pc,task_body_transfer,callback_or_write\n"
        "task_body_dispatch_proven=0\nno_dispatch_only=1\n",
        (unsigned)t.level_index, t.slev_name, t.slev_md5, t.source_byte_count, t.source_fnv1a64,
        t.task_header_size, t.first_opcode, t.setup_immediate, t.primary_literal_offset,
        t.primary_literal_address, t.auxiliary_literal_offset, t.auxiliary_literal_address);
    if (!write_formatted(path, text, n, sizeof text)) return 0;
    *out = t;
    return 1;
}
