/*
 * Decides whether a launcher may go on with a level, through gates that test numbered requirements
 * in order and stop at the first that fails. Each gate clears its record, puts the level and host
 * values in its head, and returns 1 when admitted or 0 with the failed number in refused_at. The
 * direct hand-off has to come first, because it sets the engine record that the slev/sal gate
 * later needs. Later gates take earlier admissions as input or run the earlier gate again, so a
 * stale record is refused.
 */
#include "zorva/tools/zorva_level_admissions.h"

#include <cstring>
#include <initializer_list>
#include <memory>

#include "zorva/tools/zorva_engine_targets.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/tools/zorva_structure3_targets.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// A shorter string stops the loop at its terminator, which is no hex digit, so nothing behind it
// is read. Upper-case digits are refused, and so is a string with more than 32 characters.
bool md5_text(const char *s) {
    for (int i = 0; i < 32; ++i)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return false;
    return s[32] == 0;
}

// The gates use the level as an index into the corpus and table rows, so this test has to come
// before any such access.
bool level_in_range(int level) { return level >= 0 && level < ZORVA_DIRECT_LEVELS; }

// Clears the record and fills its head; the gate then counts its
// requirements through it.
template <class Record>
ZorvaV1LauncherAdmissionHead &start(Record *out, uint64_t card, uint64_t host, uint64_t length,
                                    int level) {
    // This wipes the whole record, nested admissions included. An input that points into out would
    // be lost here, so callers must pass inputs stored elsewhere.
    std::memset(out, 0, sizeof *out);
    ZorvaV1LauncherAdmissionHead &h = out->head;
    h.fixed[0] = h.fixed[1] = h.fixed[2] = 1;
    h.level = level;
    h.host = {card, host, length};
    return h;
}

// 0 after recording the failed requirement.
int refuse(ZorvaV1LauncherAdmissionHead &h, uint32_t requirement) {
    // The numbers belong to the gate that sets them: 3 means something different in each. When a
    // nested gate refuses, its own number stays in its nested head.
    h.refused_at = requirement;
    return 0;
}

// The fingerprint functions return 0 for a head that is not admitted, so this has to run before
// they are called.
int admit(ZorvaV1LauncherAdmissionHead &h) {
    h.admitted = 1;
    h.refused_at = 0;
    return 1;
}

// Ties an earlier admission to the present request. One made for level 3 does not serve level 4,
// even with the same card, surface and length.
bool same_host(const ZorvaV1LauncherAdmissionHead &a, const ZorvaV1LauncherAdmissionHead &b) {
    return a.level == b.level && a.host.save_card == b.host.save_card &&
           a.host.menu_bpk_host == b.host.menu_bpk_host &&
           a.host.save_card_length == b.host.save_card_length;
}

// A record that was only cleared fails here, since the fixed flags are set by start and admitted
// by admit.
bool head_admitted(const ZorvaV1LauncherAdmissionHead &h) {
    return h.admitted == 1 && h.refused_at == 0 && h.fixed[0] == 1 && h.fixed[1] == 1 &&
           h.fixed[2] == 1;
}

// The engine's card binding must report the capture ready and the menu
// presentation consumed without drawing.
bool card_bound(const ZorvaEngine *e, const ZorvaV1LauncherHostValues &v) {
    // The host values carry addresses as 64-bit integers and are turned back into pointers through
    // uintptr_t. The binding is read only after the call returned 1.
    ZorvaV1SaturnCardStartupBinding b;
    const void *card = reinterpret_cast<const void *>((uintptr_t)v.save_card);
    const void *surface = reinterpret_cast<const void *>((uintptr_t)v.menu_bpk_host);
    return zorva_v1_launcher_bind_saturn_card_m11_no_draw_startup(e, card, v.save_card_length,
                                                                  surface, 1, &b) == 1 &&
           b.capture_ready && b.host.no_draw && b.host.consumed;
}

// The identity must name the level it is stored under, so a row in the wrong slot is refused. A
// byte count or digest of 0 counts as missing.
bool lev_identity_complete(const ZorvaV1LevDirectIdentity &id, int level) {
    return id.valid && id.level_index == (uint32_t)level && md5_text(id.md5) && id.byte_count &&
           id.fnv1a64;
}

// Asks whether the engine's record still answers to this token and these file facts. A caller that
// needs only the answer leaves out the receipt.
bool ready_for(const ZorvaEngine *e, uint64_t token, int level, const ZorvaV1LevDirectIdentity &id,
               ZorvaV1DirectLevDungeonReceipt *receipt = nullptr) {
    return zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(
               e, token, level, id.md5, id.byte_count, id.fnv1a64, receipt) == 1;
}

// Indexes the table by level, so the caller must have checked the range first. A single missing
// file or MD5 mismatch in the corpus refuses it for every level.
bool slev_sal_table_ready(const ZorvaV1SlevSalDirectCorpus *t, int level) {
    if (!t || !t->found || t->always_one != 1 || t->missing || t->md5_mismatch) return false;
    const ZorvaV1SlevSalLevelIdentities &row = t->levels[level];
    return row.valid && row.level_index == (uint32_t)level;
}

// Each value goes into the hash left by the one before, so the same values in another order give
// another result.
uint64_t fold(uint64_t h, std::initializer_list<uint64_t> values) {
    for (uint64_t v : values) h = fnv1a64_u64le(h, v);
    return h;
}

}  // namespace

// Both sides must be usable before they are compared: the table's identity valid, the engine's
// source present and verified. The tests for an empty name and a malformed MD5 keep two blank
// records from counting as a match.
int zorva_v1_launcher_aux_identity_matches(const ZorvaSourceReceipt *e,
                                           const ZorvaV1DirectFileIdentity *t) {
    if (!e || !t || !t->valid || !e->present || !e->verified) return 0;
    // Names are compared exactly: a name differing only in case is another
    // file to the original's loader.
    return std::strncmp(e->name, t->name, sizeof t->name) == 0 && t->name[0] &&
           std::strncmp(e->expected_md5, t->md5, sizeof t->md5) == 0 && md5_text(t->md5);
}

// Covers the level, the three host values and the digests of the four files, so an admission for
// another card or driver gets another fingerprint. It is 0 unless the record is admitted.
uint64_t zorva_v1_launcher_slev_sal_admission_fnv1a64(const ZorvaV1SlevSalNoDrawAdmission *a) {
    if (!a || !head_admitted(a->head)) return 0;
    return fold(ZORVA_TOOLS_FNV64_START,
                {(uint64_t)(int64_t)a->head.level, a->head.host.save_card,
                 a->head.host.menu_bpk_host, a->head.host.save_card_length, a->row.slev.fnv1a64,
                 a->row.sal.fnv1a64, a->row.map.fnv1a64, a->driver.fnv1a64});
}

// The level and host values are not listed, because they already enter through the nested slev/sal
// fingerprint. That one must therefore be computed before this.
uint64_t zorva_v1_launcher_slev_task_body_fnv1a64(const ZorvaV1SlevTaskBodyAdmission *a) {
    if (!a || !head_admitted(a->head)) return 0;
    const ZorvaV1SlevTraceConsumption &c = a->row.consumed;
    return fold(
        ZORVA_TOOLS_FNV64_START,
        {a->slev_sal.admission_fnv1a64, a->row.digests[0], a->row.digests[1], c.entry_pc,
         c.task_body_pc, c.task_body_opcode, c.callback_or_write_pc, c.callback_or_write_is_write});
}

int zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(ZorvaEngine *e,
                                                           const ZorvaV1LevDirectCorpus *corpus,
                                                           uint64_t card, uint64_t host,
                                                           uint64_t length, int level,
                                                           ZorvaV1DirectLevHandoffAdmission *out) {
    if (!out) return 0;
    ZorvaV1LauncherAdmissionHead &h = start(out, card, host, length, level);
    if (!e || !level_in_range(level)) return refuse(h, 1);
    if (!corpus || !corpus->found || corpus->missing) return refuse(h, 2);
    // The row is reached only with a corpus present and a level in range, which the first two
    // requirements have settled.
    const ZorvaV1LevDirectIdentity &id = corpus->levels[level];
    if (!lev_identity_complete(id, level)) return refuse(h, 3);
    if (!card_bound(e, h.host)) return refuse(h, 4);
    // Every hand-off sets the engine's record afresh under the next serial,
    // which must exceed the last; the record then answers only to it, so a
    // hand-off made earlier no longer reads as ready.
    const uint64_t token = e->direct_lev_generation + 1;
    // The record stands on the first structure-1f entry whose face
    // adjacency receipt builds and whose descriptor intakes the engine
    // accepts.
    auto adjacency = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
    // The loop ends at the first entry that passes both calls; if entries 0 and 1 fail and 2
    // passes, entry 3 is not tried. The admission call is skipped when no adjacency receipt was
    // built. Without a level the loop does not start, which leads to requirement 5.
    int set = 0;
    for (int entry = 0; e->level && entry < e->level->object_count && !set; ++entry)
        set = zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(
                  e, entry, adjacency.get()) == 1 &&
              zorva_v1_lev_corpus_admit_m11_dungeon_no_draw(e, corpus, token, level,
                                                            adjacency.get()) == 1;
    if (!set) return refuse(h, 5);
    // A refusal here comes after the engine accepted the new record, and this gate does not take
    // it back.
    if (!ready_for(e, token, level, id, &out->receipt)) return refuse(h, 6);
    out->host_token = token;
    out->identity = id;
    return admit(h);
}

int zorva_v1_launcher_admit_multi_level_m11_dungeon_handoff(
    ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus, const ZorvaV1MultiLevelHandoffTable *t,
    uint64_t card, uint64_t host, uint64_t length, int level,
    ZorvaV1MultiLevelHandoffAdmission *out) {
    if (!out) return 0;
    ZorvaV1LauncherAdmissionHead &h = start(out, card, host, length, level);
    if (!e || !level_in_range(level)) return refuse(h, 1);
    // The table and its row are tested before the direct hand-off below, because that gate changes
    // the engine's record and these tests do not.
    if (!t || !t->valid || !t->ready || t->blocking[0] || t->blocking[1]) return refuse(h, 2);
    const ZorvaV1MultiLevelHandoffRow &row = t->rows[level];
    // The digest ties the row to the same level file in the corpus. It must not be 0, or two
    // missing digests would agree.
    if (!row.present || row.level != level || !row.level_fnv1a64 || !corpus ||
        row.level_fnv1a64 != corpus->levels[level].fnv1a64)
        return refuse(h, 3);
    // On failure the outer head shows only 4; the actual cause is in out->direct.head.refused_at.
    if (!zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e, corpus, card, host, length,
                                                                level, &out->direct))
        return refuse(h, 4);
    out->level_fnv1a64 = row.level_fnv1a64;
    return admit(h);
}

int zorva_v1_launcher_admit_m11_slev_sal_no_draw(const ZorvaEngine *e,
                                                 const ZorvaV1SlevSalDirectCorpus *t, uint64_t card,
                                                 uint64_t host, uint64_t length, int level,
                                                 ZorvaV1SlevSalNoDrawAdmission *out) {
    if (!out) return 0;
    ZorvaV1LauncherAdmissionHead &h = start(out, card, host, length, level);
    // The level must also be the one the engine is playing, since the audio sources compared below
    // belong to the loaded level.
    if (!e || !level_in_range(level) || level != e->game.level) return refuse(h, 1);
    if (!slev_sal_table_ready(t, level)) return refuse(h, 2);
    if (!card_bound(e, h.host)) return refuse(h, 3);
    ZorvaV1AuxAdmissionReceipt aux;
    // Status 4 includes the engine's direct level record being ready, so this gate refuses until a
    // hand-off for the level has succeeded.
    if (zorva_v1_current_level_aux_admission_receipt(e, &aux) != 1 || aux.status != 4 ||
        aux.level != level)
        return refuse(h, 4);
    const ZorvaV1SlevSalLevelIdentities &row = t->levels[level];
    const ZorvaLevelAudioSource &a = e->level_audio;
    // The first three identities come from the level's row, while the driver is one identity
    // shared by the whole table.
    if (!zorva_v1_launcher_aux_identity_matches(&a.slev, &row.slev) ||
        !zorva_v1_launcher_aux_identity_matches(&a.sal, &row.sal) ||
        !zorva_v1_launcher_aux_identity_matches(&a.map, &row.map) ||
        !zorva_v1_launcher_aux_identity_matches(&a.sddrvs, &t->driver))
        return refuse(h, 5);
    out->row = row;
    out->driver = t->driver;
    // The head is admitted before the fingerprint is taken; in the reverse order admission_fnv1a64
    // would be 0, which the startup gate refuses in a task-body admission.
    admit(h);
    out->admission_fnv1a64 = zorva_v1_launcher_slev_sal_admission_fnv1a64(out);
    return 1;
}

int zorva_v1_launcher_admit_m11_slev_task_body_no_dispatch(
    const ZorvaEngine *e, const ZorvaV1SlevSalDirectCorpus *t, const ZorvaV1SlevConsumptionTable *c,
    uint64_t card, uint64_t host, uint64_t length, int level, ZorvaV1SlevTaskBodyAdmission *out) {
    if (!out) return 0;
    ZorvaV1LauncherAdmissionHead &h = start(out, card, host, length, level);
    if (!e || !level_in_range(level)) return refuse(h, 1);
    if (!c || !c->valid || !c->ready || c->blocking) return refuse(h, 2);
    const ZorvaV1SlevConsumedRow &row = c->rows[level];
    const ZorvaV1SlevTraceConsumption &k = row.consumed;
    // The traced row must be complete: all program counters and the opcode nonzero, both set flags
    // 1, and the write marker 0 or 1. A marker of 2 is refused.
    if (k.status != 3 || k.level != level || k.set[0] != 1 || k.set[1] != 1 || !k.entry_pc ||
        !k.task_body_pc || !k.task_body_opcode || !k.callback_or_write_pc ||
        k.callback_or_write_is_write > 1 || !row.digests[0])
        return refuse(h, 3);
    if (!zorva_v1_launcher_admit_m11_slev_sal_no_draw(e, t, card, host, length, level,
                                                      &out->slev_sal))
        return refuse(h, 4);
    // The trace must come from the same slev file that was just admitted. When this fails,
    // out->slev_sal is already filled and admitted, so a caller has to look at the outer head.
    if (row.digests[0] != out->slev_sal.row.slev.fnv1a64) return refuse(h, 5);
    out->row = row;
    admit(h);
    out->admission_fnv1a64 = zorva_v1_launcher_slev_task_body_fnv1a64(out);
    return 1;
}

// Brings a task-body admission, two startup sides and an expected set of digests together. The
// four status flags are set one by one as requirements 2 to 5 pass; a refusal at 4 leaves them at
// 1, 1, 0, 0.
int zorva_v1_launcher_admit_m11_slev_task_sal_no_op_startup(
    const ZorvaEngine *e, const ZorvaV1SlevSalDirectCorpus *t,
    const ZorvaV1SlevTaskBodyAdmission *task_body, const ZorvaV1SlevSalStartupSide *sal_side,
    const ZorvaV1SlevSalStartupSide *slev_side, const ZorvaV1SlevSalStartupExpected *expected,
    uint64_t card, uint64_t host, uint64_t length, int level, ZorvaV1SlevSalStartupAdmission *out) {
    if (!out) return 0;
    ZorvaV1LauncherAdmissionHead &h = start(out, card, host, length, level);
    if (!e || !level_in_range(level)) return refuse(h, 1);
    if (!task_body || !sal_side || !slev_side || !expected || !head_admitted(task_body->head) ||
        !task_body->admission_fnv1a64 || !sal_side->complete || sal_side->size != 8 ||
        sal_side->proof[0] != 1 || sal_side->proof[1] != 1 || sal_side->blocking[0] ||
        sal_side->blocking[1] || !sal_side->fnv1a64 || !slev_side->complete ||
        !slev_side->fnv1a64 || !expected->complete)
        return refuse(h, 2);
    out->status[0] = 1;
    if (!same_host(task_body->head, h)) return refuse(h, 3);
    out->status[1] = 1;
    // The slev/sal gate is run anew instead of reusing the copy inside task_body, so the admission
    // reflects the engine as it is now.
    if (!zorva_v1_launcher_admit_m11_slev_sal_no_draw(e, t, card, host, length, level, &out->fresh))
        return refuse(h, 4);
    out->status[2] = 1;
    // The order must match expected->digests: task body, sal side, slev side, fresh admission. The
    // comparison covers all 32 bytes, so two swapped digests are refused.
    const uint64_t digests[4] = {task_body->admission_fnv1a64, sal_side->fnv1a64,
                                 slev_side->fnv1a64, out->fresh.admission_fnv1a64};
    if (std::memcmp(digests, expected->digests, sizeof digests) != 0) return refuse(h, 5);
    out->status[3] = 1;
    std::memcpy(out->digests, digests, sizeof digests);
    out->task_body = *task_body;
    out->sal_side = *sal_side;
    out->slev_side = *slev_side;
    out->expected = *expected;
    return admit(h);
}

int zorva_v1_launcher_admit_m11_sddrvs_dungeon_no_draw(
    const ZorvaEngine *e, const ZorvaV1SlevSalDirectCorpus *t,
    const ZorvaV1DirectLevHandoffAdmission *handoff, uint64_t card, uint64_t host, uint64_t length,
    int level, ZorvaV1SddrvsDungeonAdmission *out) {
    if (!out) return 0;
    ZorvaV1LauncherAdmissionHead &h = start(out, card, host, length, level);
    if (!e || !level_in_range(level)) return refuse(h, 1);
    if (!handoff || !head_admitted(handoff->head) || !same_host(handoff->head, h))
        return refuse(h, 2);
    if (!t || !zorva_v1_slev_sal_direct_identity_still_matches(&t->driver)) return refuse(h, 3);
    // The token and identity come from the hand-off. If a later hand-off has replaced the engine's
    // record, its token no longer fits and this one is refused.
    if (!ready_for(e, handoff->host_token, level, handoff->identity)) return refuse(h, 4);
    // Only the verdict of this run is needed; the record itself is dropped, and out keeps the
    // hand-off and driver instead.
    ZorvaV1SlevSalNoDrawAdmission fresh;
    if (!zorva_v1_launcher_admit_m11_slev_sal_no_draw(e, t, card, host, length, level, &fresh))
        return refuse(h, 5);
    out->driver = t->driver;
    out->handoff = *handoff;
    return admit(h);
}

int zorva_v1_launcher_admit_m11_slev_sal_dungeon_no_draw(
    const ZorvaEngine *e, const ZorvaV1SlevSalDirectCorpus *t,
    const ZorvaV1DirectLevHandoffAdmission *handoff, uint64_t card, uint64_t host, uint64_t length,
    int level, ZorvaV1SlevSalDungeonAdmission *out) {
    if (!out) return 0;
    ZorvaV1LauncherAdmissionHead &h = start(out, card, host, length, level);
    if (!e || !level_in_range(level)) return refuse(h, 1);
    if (!handoff || !head_admitted(handoff->head) || !same_host(handoff->head, h))
        return refuse(h, 2);
    if (!t || !zorva_v1_slev_sal_direct_identity_still_matches(&t->driver)) return refuse(h, 3);
    // Besides the driver, the level's own files are checked again, since the provenance below is
    // derived from their identities.
    if (!zorva_v1_slev_sal_level_identities_still_match(t, level)) return refuse(h, 4);
    if (!ready_for(e, handoff->host_token, level, handoff->identity)) return refuse(h, 5);
    ZorvaV1SlevSalNoDrawAdmission fresh;
    if (!zorva_v1_launcher_admit_m11_slev_sal_no_draw(e, t, card, host, length, level, &fresh))
        return refuse(h, 6);
    const ZorvaV1SlevSalLevelIdentities &row = t->levels[level];
    // Each provenance must repeat the digest and length of the identity it was made from. The
    // map's rows take eight bytes each, so 12 rows require a rows_byte_size of 96.
    if (!zorva_v1_sal_container_provenance_from_direct_identity(&row.sal, &out->sal) ||
        out->sal.file_fnv1a64 != row.sal.fnv1a64 || out->sal.length != row.sal.byte_count ||
        !zorva_v1_sndlev_map_provenance_from_direct_identity(&row.map, &out->map) ||
        out->map.file_fnv1a64 != row.map.fnv1a64 || out->map.length != row.map.byte_count ||
        out->map.rows_byte_size != 8 * out->map.row_count)
        return refuse(h, 7);
    out->row = row;
    out->handoff = *handoff;
    return admit(h);
}

// Admits a single map row on top of a dungeon admission. With 96 bytes of rows, an offset of 88
// passes because 88 + 8 is 96, and 89 is refused. The sum is formed in 64 bits, so a large offset
// can't wrap round and pass.
int zorva_v1_launcher_admit_m11_sndlev_map_row_no_draw(
    const ZorvaEngine *e, const ZorvaV1SlevSalDirectCorpus *t,
    const ZorvaV1SlevSalDungeonAdmission *dungeon, const ZorvaV1SndlevMapRowProvenance *row,
    uint64_t card, uint64_t host, uint64_t length, int level, ZorvaV1SndlevMapRowAdmission *out) {
    if (!out) return 0;
    ZorvaV1LauncherAdmissionHead &h = start(out, card, host, length, level);
    if (!e || !level_in_range(level)) return refuse(h, 1);
    if (!dungeon || !head_admitted(dungeon->head) || dungeon->blocking ||
        !same_host(dungeon->head, h) || !dungeon->map.valid)
        return refuse(h, 2);
    // The row's eight bytes must lie inside the admitted rows, which end
    // where the terminator starts.
    if (!row || !row->valid || row->row_size != 8 || !row->row_fnv1a64 ||
        row->rows_fnv1a64 != dungeon->map.rows_fnv1a64 ||
        (uint64_t)row->row_offset + row->row_size > dungeon->map.rows_byte_size)
        return refuse(h, 3);
    if (!t || !zorva_v1_slev_sal_level_identities_still_match(t, level)) return refuse(h, 4);
    // The hand-off nested in the dungeon admission supplies the token, so the row is refused once
    // the engine's record has moved on, even though the dungeon record still reads as admitted.
    if (!ready_for(e, dungeon->handoff.host_token, level, dungeon->handoff.identity))
        return refuse(h, 5);
    out->row_fnv1a64 = row->row_fnv1a64;
    out->row = *row;
    out->dungeon = *dungeon;
    return admit(h);
}
