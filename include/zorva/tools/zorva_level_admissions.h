// The launcher's admissions of a title E level as a dungeon set up but not
// drawn: eight gates, each checking that one more piece of evidence about
// the level still agrees with the running engine (the level file's direct
// identity, the Saturn card and menu start-up binding, the level's script,
// sample bank, sample map and driver identities, and the consumed script
// trace). A gate refuses at its first failed requirement and says which
// one; it copies the evidence it rests on, so that a later gate or a
// capture artifact (zorva_capture_requirements.h) can compare against it.
// The identity tables are the direct corpora of zorva_direct_identity.h.
// No gate prints, and none has a caller on the program's start-up path.
#pragma once
#include <cstdint>

#include "zorva/tools/zorva_direct_identity.h"
#include "zorva/tools/zorva_trace_records.h"

// The host's three start-up values, handed to the engine's Saturn card
// binding: the card capture's address, the surface of the host's menu
// presentation and the card capture's length.
struct ZorvaV1LauncherHostValues {
    uint64_t save_card, menu_bpk_host, save_card_length;
};

// Every admission record opens with this head. refused_at names the
// requirement that failed, counted from 1 in the gate's order (0 when
// admitted).
struct ZorvaV1LauncherAdmissionHead {
    uint32_t admitted, refused_at;
    uint32_t fixed[3];  // 1, 1, 1
    int32_t level;
    ZorvaV1LauncherHostValues host;
};

struct ZorvaV1DirectLevHandoffAdmission {
    ZorvaV1LauncherAdmissionHead head;
    // The serial the engine's no-draw record was set with; it is asked
    // with it again.
    uint64_t host_token;
    ZorvaV1LevDirectIdentity identity;
    ZorvaV1DirectLevDungeonReceipt receipt;  // the engine's, as it answered
};

// What the multi-level hand-off holds of each level.
struct ZorvaV1MultiLevelHandoffRow {
    uint32_t present;
    int32_t level;
    uint64_t level_fnv1a64;
};
struct ZorvaV1MultiLevelHandoffTable {
    uint32_t valid, ready, blocking[2];
    ZorvaV1MultiLevelHandoffRow rows[ZORVA_DIRECT_LEVELS];
};
struct ZorvaV1MultiLevelHandoffAdmission {
    ZorvaV1LauncherAdmissionHead head;
    uint64_t level_fnv1a64;
    ZorvaV1DirectLevHandoffAdmission direct;
};

struct ZorvaV1SlevSalNoDrawAdmission {
    ZorvaV1LauncherAdmissionHead head;
    ZorvaV1SlevSalLevelIdentities row;
    ZorvaV1DirectFileIdentity driver;
    uint64_t admission_fnv1a64;  // this admission's value
};

// One level's consumed script trace: the consumption record, the script
// file's digest as the trace run read it (the row's first digest) and the
// raw trace's digest.
struct ZorvaV1SlevConsumedRow {
    ZorvaV1SlevTraceConsumption consumed;
    uint64_t digests[2];
};
struct ZorvaV1SlevConsumptionTable {
    uint32_t valid, ready, blocking;
    ZorvaV1SlevConsumedRow rows[ZORVA_DIRECT_LEVELS];
};
struct ZorvaV1SlevTaskBodyAdmission {
    ZorvaV1LauncherAdmissionHead head;
    ZorvaV1SlevSalNoDrawAdmission slev_sal;
    ZorvaV1SlevConsumedRow row;
    uint64_t admission_fnv1a64;
};

// The sample-bank and script sides of a start-up, as the host states them.
struct ZorvaV1SlevSalStartupSide {
    uint32_t complete, size;  // the sample-bank side's size reads 8
    uint32_t proof[2], blocking[2];
    uint64_t fnv1a64;
};
// The start-up the host expects: the task-body admission's, the two sides'
// and a fresh script/sample admission's values, in that order.
struct ZorvaV1SlevSalStartupExpected {
    uint32_t complete;
    uint64_t digests[4];
};
struct ZorvaV1SlevSalStartupAdmission {
    ZorvaV1LauncherAdmissionHead head;
    uint32_t status[4];  // inputs complete, values restated, fresh admission, digests equal
    uint64_t digests[4];
    ZorvaV1SlevTaskBodyAdmission task_body;
    ZorvaV1SlevSalStartupSide sal_side, slev_side;
    ZorvaV1SlevSalStartupExpected expected;
    ZorvaV1SlevSalNoDrawAdmission fresh;
};

struct ZorvaV1SddrvsDungeonAdmission {
    ZorvaV1LauncherAdmissionHead head;
    ZorvaV1DirectFileIdentity driver;
    ZorvaV1DirectLevHandoffAdmission handoff;
};

struct ZorvaV1SlevSalDungeonAdmission {
    ZorvaV1LauncherAdmissionHead head;
    uint32_t blocking;
    ZorvaV1SlevSalLevelIdentities row;
    ZorvaV1SalContainerProvenance sal;
    ZorvaV1SndlevMapProvenance map;
    ZorvaV1DirectLevHandoffAdmission handoff;
};

struct ZorvaV1SndlevMapRowAdmission {
    ZorvaV1LauncherAdmissionHead head;
    uint64_t row_fnv1a64;
    ZorvaV1SndlevMapRowProvenance row;
    ZorvaV1SlevSalDungeonAdmission dungeon;
};

// 1 when the table's identity is present and the engine's (both presence
// words set) names the same file, letter case included, with the same MD5.
int zorva_v1_launcher_aux_identity_matches(const ZorvaSourceReceipt *engine_identity,
                                           const ZorvaV1DirectFileIdentity *table_identity);

// The gates: 1 admitted, 0 refused (the record filled as far as it got).
// The engine is asked, never changed, except that the direct hand-off binds
// the level's corpus identity to the engine's level bytes as the corpus
// admission does.
int zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(ZorvaEngine *engine,
                                                           const ZorvaV1LevDirectCorpus *corpus,
                                                           uint64_t save_card,
                                                           uint64_t menu_bpk_host,
                                                           uint64_t save_card_length, int level,
                                                           ZorvaV1DirectLevHandoffAdmission *out);
int zorva_v1_launcher_admit_multi_level_m11_dungeon_handoff(
    ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1MultiLevelHandoffTable *handoff, uint64_t save_card, uint64_t menu_bpk_host,
    uint64_t save_card_length, int level, ZorvaV1MultiLevelHandoffAdmission *out);
int zorva_v1_launcher_admit_m11_slev_sal_no_draw(const ZorvaEngine *engine,
                                                 const ZorvaV1SlevSalDirectCorpus *table,
                                                 uint64_t save_card, uint64_t menu_bpk_host,
                                                 uint64_t save_card_length, int level,
                                                 ZorvaV1SlevSalNoDrawAdmission *out);
int zorva_v1_launcher_admit_m11_slev_task_body_no_dispatch(
    const ZorvaEngine *engine, const ZorvaV1SlevSalDirectCorpus *table,
    const ZorvaV1SlevConsumptionTable *consumed, uint64_t save_card, uint64_t menu_bpk_host,
    uint64_t save_card_length, int level, ZorvaV1SlevTaskBodyAdmission *out);
int zorva_v1_launcher_admit_m11_slev_task_sal_no_op_startup(
    const ZorvaEngine *engine, const ZorvaV1SlevSalDirectCorpus *table,
    const ZorvaV1SlevTaskBodyAdmission *task_body, const ZorvaV1SlevSalStartupSide *sal_side,
    const ZorvaV1SlevSalStartupSide *slev_side, const ZorvaV1SlevSalStartupExpected *expected,
    uint64_t save_card, uint64_t menu_bpk_host, uint64_t save_card_length, int level,
    ZorvaV1SlevSalStartupAdmission *out);
int zorva_v1_launcher_admit_m11_sddrvs_dungeon_no_draw(
    const ZorvaEngine *engine, const ZorvaV1SlevSalDirectCorpus *table,
    const ZorvaV1DirectLevHandoffAdmission *handoff, uint64_t save_card, uint64_t menu_bpk_host,
    uint64_t save_card_length, int level, ZorvaV1SddrvsDungeonAdmission *out);
int zorva_v1_launcher_admit_m11_slev_sal_dungeon_no_draw(
    const ZorvaEngine *engine, const ZorvaV1SlevSalDirectCorpus *table,
    const ZorvaV1DirectLevHandoffAdmission *handoff, uint64_t save_card, uint64_t menu_bpk_host,
    uint64_t save_card_length, int level, ZorvaV1SlevSalDungeonAdmission *out);
// row: the caller's provenance of one row of the level's sample map.
int zorva_v1_launcher_admit_m11_sndlev_map_row_no_draw(
    const ZorvaEngine *engine, const ZorvaV1SlevSalDirectCorpus *table,
    const ZorvaV1SlevSalDungeonAdmission *dungeon, const ZorvaV1SndlevMapRowProvenance *row,
    uint64_t save_card, uint64_t menu_bpk_host, uint64_t save_card_length, int level,
    ZorvaV1SndlevMapRowAdmission *out);

// The values the start-up gate and the start-up artifact compare.
uint64_t zorva_v1_launcher_slev_sal_admission_fnv1a64(const ZorvaV1SlevSalNoDrawAdmission *a);
uint64_t zorva_v1_launcher_slev_task_body_fnv1a64(const ZorvaV1SlevTaskBodyAdmission *a);
