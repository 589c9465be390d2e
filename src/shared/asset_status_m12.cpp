/*
 * Keeps a fixed catalogue of known editions for five titles and answers questions about which of
 * them a scan has matched. A title id becomes a game index, and that index selects the catalogue
 * table, the row of version slots in M12AssetStatus, the availability flag and the automatic
 * search order. Slot i of a title belongs to catalogue row i, so lookups combine the slot's match
 * state with the row's architecture. A scan resets the status first, then fills in the catalogue
 * details and reports progress; the queries afterwards only read it.
 */
#include "asset_status_m12.h"

#include <cstdio>
#include <cstring>

namespace {

// Candidate name lists end with nullptr, which is how a caller that receives one through
// M12_AssetStatus_GetVersionCandidateNames finds its end.
const char *const k_tk1_graphics_names[] = {"GRAPHICS.DAT", nullptr};
// The two Apple IIGS rows share this list and also carry the same digest, so neither the name nor
// the digest tells version 2.0 from 2.1.
const char *const k_tk1_iigs_graphics_names[] = {"GRAPHICS.GAME", nullptr};
const char *const k_rqz_graphics_names[] = {"GRAPHICS.DAT", "RQZGRAPH.DAT", nullptr};
const char *const k_tk2_graphics_names[] = {"GRAPHICS.DAT", "TK2GRAPHICS.DAT", "WENDMOORE.GFX",
                                            nullptr};
const char *const k_zorva_archive_names[] = {"TK.BIN", "SEGADATA.BIN",
                                             "Tarkaneth-Zorva_SEGA-Saturn_JA.zip", nullptr};
const char *const k_zorva_english_iso_names[] = {"Tarkaneth Zorva (English).iso", nullptr};
const char *const k_zorva_french_iso_names[] = {"Tarkaneth Zorva (French).iso", nullptr};
const char *const k_veskar_track02_names[] = {
    "track02.bin", "track02.iso", "Veskariad (Japan) (Track 02).bin",
    "Tarkaneth - Veskariad (Japan) (Track 02).bin", "Veskariad (US) (Track 02).bin",
    "Tarkaneth - Veskariad (USA) (Track 02).bin", "Veskariad (Japan) (Track 02).iso",
    "Veskariad (US) (Track 02).iso", "VKJP02.bin", "VKJP02.iso", "VKJP02-Track02.iso",
    "VKJP02End.iso", "VKUS02.bin", "VKUS02.iso", "VKUS02End.iso", "VESKARI.BIN", nullptr};

// The order of each table matters: a title's first matched edition is its
// matched row with the lowest index.
const M12AssetVersion k_tk1_versions[] = {
    {"tk1", "fmtowns-en", "FM Towns English", "FM Towns EN", k_tk1_graphics_names, "c10c512f63461ebe79b5ac365115b61b", 4},
    {"tk1", "fmtowns-ja", "FM Towns Japanese", "FM Towns JP", k_tk1_graphics_names, "edf47d7da5de8184604d6d80477ef01f", 4},
    {"tk1", "pc34-en", "PC 3.4 English", "PC 3.4 EN", k_tk1_graphics_names, "fa6b1aa29e191418713bf2cda93d962e", 1},
    {"tk1", "pc34-multi", "PC 3.4 Multilanguage", "PC 3.4 ML", k_tk1_graphics_names, "f934d97e43e1ba6e5159839acbcd0611", 1},
    {"tk1", "st10a-en", "Atari ST 1.0 English (December 8)", "ST 1.0a EN", k_tk1_graphics_names, "b3cfd84e44cdf07ce2eeba47e87f772b", 3},
    {"tk1", "st10b-en", "Atari ST 1.0 English (December 11)", "ST 1.0b EN", k_tk1_graphics_names, "7eee396993745e8af212f44d75ff6c1a", 3},
    {"tk1", "st11-en", "Atari ST 1.1 English", "ST 1.1 EN", k_tk1_graphics_names, "5095a13692702235d2e74f6b2b1367a9", 3},
    {"tk1", "st12-en", "Atari ST 1.2 English", "ST 1.2 EN", k_tk1_graphics_names, "9ce2eaf7a9e78620e3f17594437caffa", 3},
    {"tk1", "st12-de", "Atari ST 1.2 German", "ST 1.2 DE", k_tk1_graphics_names, "2bdc5f431f84c0ece738f54dbd787c3b", 3},
    {"tk1", "st13-fr", "Atari ST 1.3 French", "ST 1.3 FR", k_tk1_graphics_names, "0d7af44dd14f383464288abdcec76afc", 3},
    {"tk1", "amiga20-en", "Amiga 2.0 English", "Amiga 2.0 EN", k_tk1_graphics_names, "6a2f135b53c2220f0251fa103e2a6e7e", 2},
    {"tk1", "amiga20-fr", "Amiga 2.0 French", "Amiga 2.0 FR", k_tk1_graphics_names, "dd373954b3fb127db7387946131ea322", 2},
    {"tk1", "amiga20-de", "Amiga 2.0/2.2 German", "Amiga 2.x DE", k_tk1_graphics_names, "0679e39da9dcc2e855cb33c6c64ddcb5", 2},
    {"tk1", "amiga21-en", "Amiga 2.1/2.2 English", "Amiga 2.x EN", k_tk1_graphics_names, "b35931b55db649a1bd2d415b61b29801", 2},
    {"tk1", "amiga36-multi", "Amiga 3.6 Multilanguage", "Amiga 3.6 ML", k_tk1_graphics_names, "7f9458e4a3972d06e649a6fa85a7f34b", 2},
    {"tk1", "amiga-demo-en", "Amiga Demo English", "Amiga Demo EN", k_tk1_graphics_names, "491ca939f9abb33ceeb26619b841fe91", 2},
    {"tk1", "iigs20-en", "Apple IIGS 2.0 English", "IIGS 2.0 EN", k_tk1_iigs_graphics_names, "1045a36952e64eb2bc7b4c7b2965b112", 10},
    {"tk1", "iigs21-en", "Apple IIGS 2.1 English", "IIGS 2.1 EN", k_tk1_iigs_graphics_names, "1045a36952e64eb2bc7b4c7b2965b112", 10},
};

// The rows use architectures 4, 2 and 3, the same three that this title's automatic search order
// lists. A row for a new architecture needs an entry there too, or the automatic choice will not
// find it.
const M12AssetVersion k_rqz_versions[] = {
    {"rqz", "fmtowns-en", "FM Towns English", "FMT EN", k_rqz_graphics_names, "405b757038eea3c263e60f240854d6de", 4},
    {"rqz", "fmtowns-ja", "FM Towns Japanese", "FMT JP", k_rqz_graphics_names, "761d6fc588b31aeaaa9caf3725e111b9", 4},
    {"rqz", "amiga31-en", "Amiga 3.1 English", "Amiga 3.1 EN", k_rqz_graphics_names, "21197b1d4994fd835c403d5a33dcac2b", 2},
    {"rqz", "amiga31-multi", "Amiga 3.1/3.3 Multilanguage", "Amiga 3.1/3.3 ML", k_rqz_graphics_names, "61fbfd56887c94adc26888a9491c6611", 2},
    {"rqz", "st20-21-en", "Atari ST 2.0/2.1 English", "ST 2.1 EN", k_rqz_graphics_names, "ebf6a57af3f27782e358c0490bfd2f2e", 3},
    {"rqz", "st20-21-hd-en", "Atari ST 2.x English hard-disk", "ST 2.x HD", k_rqz_graphics_names, "e0ce7ac5160ca5540e90cf09ab9fad49", 3},
    {"rqz", "amiga35-en", "Amiga 3.5 English", "Amiga 3.5 EN", k_rqz_graphics_names, "291e1bc6803e3dc4b974c60117ca5d68", 2},
    {"rqz", "amiga35-multi", "Amiga 3.5 Multilanguage", "Amiga 3.5 ML", k_rqz_graphics_names, "cefaddfdf5651df2c91f61b5611a8362", 2},
};

// The PC-9801 demo row can be matched and listed, but it does not qualify for launch and cannot
// make the title available by itself.
const M12AssetVersion k_tk2_versions[] = {
    {"tk2", "fmtowns-ja", "FM Towns Japanese", "FM Towns JP", k_tk2_graphics_names, "027ff3b8ddc2c4c4cdda7ada0b0bc46c", 4},
    {"tk2", "pc-en", "PC English", "PC EN", k_tk2_graphics_names, "25247ede4dabb6a71e5dabdfbcd5907d", 1},
    {"tk2", "pc-fr", "PC French", "PC FR", k_tk2_graphics_names, "b4d733576ea60c41737f79f212faf528", 1},
    {"tk2", "pc-jewel", "PC German/English JewelCase", "PC JewelCase", k_tk2_graphics_names, "e52ab5e01715042b16a4dcff02052e5d", 1},
    {"tk2", "pc98-ja-demo", "PC-9801 Japanese Demo", "PC-98 Demo", k_tk2_graphics_names, "a0277195099b2ace51d4e085f7eef835", 7},
    {"tk2", "amiga-en", "Amiga AGA English", "Amiga EN", k_tk2_graphics_names, "1c940ea95703eaea0ecdf84d17e954b9", 2},
    {"tk2", "mac-en-retail", "Macintosh English retail", "Mac EN retail", k_tk2_graphics_names, "5cab25f6b975957eae4a203174e7f2a6", 5},
};

// Every row has architecture 9, so when several editions are matched, their order here alone
// decides which one is chosen.
const M12AssetVersion k_zorva_versions[] = {
    {"zorva", "zorva-saturn-jp", "Zorva Sega Saturn JP (extracted)", "Saturn JP", k_zorva_archive_names, "", 9},
    {"zorva", "zorva", "Zorva original Sega Saturn JP", "zorva", k_zorva_archive_names, "96e511c8d36ccbe30a48ba36c59df194", 9},
    {"zorva", "zorva2", "Zorva V2 upscaled graphics", "zorva2", k_zorva_archive_names, "", 9},
    {"zorva", "zorva-saturn-en-fan-v2", "Zorva Sega Saturn English fan translation v2", "Saturn EN v2", k_zorva_english_iso_names, "cf158b32f342c168fc570d36a0f1c637", 9},
    {"zorva", "zorva-saturn-fr-fan", "Zorva Sega Saturn French fan translation", "Saturn FR", k_zorva_french_iso_names, "2efb0e8c41f01dea3faa41328ce87f46", 9},
    {"zorva", "zorva-saturn-en-extracted", "Zorva Sega Saturn English (extracted resources)", "Saturn EN extracted", k_zorva_archive_names, "", 9},
    {"zorva", "zorva-saturn-fr-extracted", "Zorva Sega Saturn French (extracted resources)", "Saturn FR extracted", k_zorva_archive_names, "", 9},
    {"zorva", "zorva-saturn-jp-cue", "Zorva Sega Saturn Japanese CUE/BIN", "Saturn JP CUE", k_zorva_archive_names, "", 9},
    {"zorva", "zorva-saturn-en-cue", "Zorva Sega Saturn English CUE/BIN", "Saturn EN CUE", k_zorva_english_iso_names, "", 9},
    {"zorva", "zorva-saturn-fr-cue", "Zorva Sega Saturn French CUE/BIN", "Saturn FR CUE", k_zorva_french_iso_names, "", 9},
};

// One name list and one architecture serve all rows, so a file name cannot identify the edition;
// the version id and digest set the rows apart.
const M12AssetVersion k_veskar_versions[] = {
    {"veskar", "pce-en", "TurboGrafx-16 US (Track 02)", "TG16 US", k_veskar_track02_names, "f23601102138f87c33025877767ebf76", 8},
    {"veskar", "pce-en-clonecd", "TurboGrafx-16 US (CloneCD Track 02)", "TG16 US CloneCD", k_veskar_track02_names, "168bd6a63784e91885df8c47be62ab5a", 8},
    {"veskar", "pce-jp", "PC Engine JP (Track 02)", "PCE JP", k_veskar_track02_names, "b7afb338ad31be1025b53f9aff12d73a", 8},
    {"veskar", "pce-en-iso", "TurboGrafx-16 US (Track 02 ISO)", "TG16 US ISO", k_veskar_track02_names, "ceb02343868f80cec899e9b239aff2da", 8},
    {"veskar", "pce-jp-cue-iso", "PC Engine JP Rev 1 (Track 02 CUE ISO)", "PCE JP Rev1 ISO", k_veskar_track02_names, "62a39bbf43415c9739c41c2481080a49", 8},
    {"veskar", "pce-jp-rev1-iso", "PC Engine JP Rev 1 (Track 02 ISO)", "PCE JP Rev1", k_veskar_track02_names, "397039af02d50d15c70b74088eb8a1cb", 8},
};

// Ties a title id to its version table. The strings and rows are static, so pointers to them stay
// valid while the program runs.
struct GameEntry {
    const char *game_id;
    const M12AssetVersion *versions;
    int32_t count;
};

// The position in this array is the game index. It must agree with the cases in available_flag(),
// the rows of k_auto_priority and the first index of status->versions; index 0 also has a special
// rule for Atari ST.
const GameEntry k_games[M12_GAME_COUNT] = {
    {"tk1", k_tk1_versions, (int32_t)(sizeof k_tk1_versions / sizeof k_tk1_versions[0])},
    {"rqz", k_rqz_versions, (int32_t)(sizeof k_rqz_versions / sizeof k_rqz_versions[0])},
    {"tk2", k_tk2_versions, (int32_t)(sizeof k_tk2_versions / sizeof k_tk2_versions[0])},
    {"zorva", k_zorva_versions, (int32_t)(sizeof k_zorva_versions / sizeof k_zorva_versions[0])},
    {"veskar", k_veskar_versions, (int32_t)(sizeof k_veskar_versions / sizeof k_veskar_versions[0])},
};

// Indexed by architecture number, 0 to 10. The short labels below follow the same order, and both
// label functions have the upper limit 10 written in, so a new architecture means changing all
// four places.
const char *const k_arch_labels[] = {"Auto",      "PC",      "Amiga",    "Atari ST",
                                     "FM Towns",  "Macintosh", "X68000 (unsupported)",
                                     "PC-9801",   "PC Engine", "Saturn",  "Apple IIGS"};
const char *const k_arch_short_labels[] = {"Auto", "PC",      "Amiga", "ST",     "FMT", "Mac",
                                           "X68k off", "PC-9801", "PCE", "Saturn", "IIGS"};

// Architectures tried for the automatic choice, per title index; 0 ends.
const int32_t k_auto_priority[M12_GAME_COUNT][9] = {
    {4, 1, 2, 3, 5, 8, 9, 10, 0},  // title A: FM Towns first
    {4, 2, 3, 0},
    {4, 5, 1, 2, 3, 8, 9, 10, 0},
    {1, 5, 2, 3, 4, 8, 9, 10, 0},  // titles E and D: PC first
    {1, 5, 2, 3, 4, 8, 9, 10, 0},
};

const GameEntry *game_entry(const char *game_id) {
    int index = m12_game_index_from_id(game_id);
    return index < 0 ? nullptr : &k_games[index];
}

// Returns null for an unknown title or an index outside its table, which lets the public getters
// below share one bounds check.
const M12AssetVersion *catalogue_row(const char *game_id, int32_t index) {
    const GameEntry *g = game_entry(game_id);
    if (!g || index < 0 || index >= g->count) return nullptr;
    return &g->versions[index];
}

// Rules out just two machines, so M12_ARCH_AUTO passes as launchable;
// M12_AssetStatus_GameSupportsArchitecture therefore tests for it separately.
bool launchable_architecture(int32_t architecture) {
    return architecture != M12_ARCH_X68000 && architecture != M12_ARCH_PC9801;
}

// Cuts text that is too long and still ends it with a terminator, since snprintf does both. A null
// text is stored as an empty string.
void copy_text(char *out, size_t size, const char *text) {
    if (!out || size == 0) return;
    std::snprintf(out, size, "%s", text ? text : "");
}

// The case order must follow k_games. Any index found by m12_game_index_from_id has a case here,
// which is why M12_AssetStatus_GameAvailable uses the result without a null test.
const int32_t *available_flag(const M12AssetStatus *status, int index) {
    switch (index) {
    case 0: return &status->available_tk1;
    case 1: return &status->available_rqz;
    case 2: return &status->available_tk2;
    case 3: return &status->available_zorva;
    case 4: return &status->available_veskar;
    default: return nullptr;
    }
}

// A slot qualifies for an architecture when the scan matched it and its
// catalogue row is launchable on that architecture.
bool slot_qualifies(const M12AssetStatus *status, int game, int32_t index, int32_t architecture) {
    // Checks both the catalogue size and the slot capacity, because the two are set independently.
    // The index must not be negative.
    if (index >= k_games[game].count || index >= M12_MAX_GAME_VERSIONS) return false;
    const M12AssetVersionStatus &slot = status->versions[game][index];
    const M12AssetVersion &row = k_games[game].versions[index];
    return slot.matched && slot.version_id && row.architecture == architecture &&
           launchable_architecture(architecture);
}

// Walks in catalogue order, so the lowest matching row wins. Returns -1 when nothing qualifies.
int32_t first_qualifying(const M12AssetStatus *status, int game, int32_t architecture) {
    for (int32_t i = 0; i < k_games[game].count && i < M12_MAX_GAME_VERSIONS; ++i) {
        if (slot_qualifies(status, game, i, architecture)) return i;
    }
    return -1;
}

// Title A's Atari ST reference edition: version 1.1 from one particular
// disk collection is preferred over the other Atari ST rows.
int32_t tk1_atari_st_reference_index(const M12AssetStatus *status, int game) {
    // The special rule applies to index 0 of k_games, the tk1 title.
    if (game != 0) return -1;
    // Looked up by id, so the rule survives rows being moved.
    int32_t index = M12_AssetStatus_FindVersionIndex("tk1", "st11-en");
    if (index < 0) return -1;
    const M12AssetVersionStatus &slot = status->versions[game][index];
    if (!slot.matched) return -1;
    // Both parts must occur in the matched path: the first names the collection, the second the
    // file inside it. They are compared byte for byte, so the spelling has to stay exactly as it
    // is in the path.
    if (!std::strstr(slot.matched_path, "Game,Tarkaneth,Atari_ST,Software.7z::Floppy Disks STX/") ||
        !std::strstr(slot.matched_path,
                     "Tarkaneth for Atati ST v1.1 (English).stx::GRAPHICS.DAT")) {
        return -1;
    }
    return index;
}

// Atari ST asks for the reference edition first. If st11-en is matched from that collection, row 6
// wins even when row 4 or 5 is matched too; otherwise catalogue order decides.
int32_t first_for_architecture(const M12AssetStatus *status, int game, int32_t architecture) {
    if (architecture == M12_ARCH_ATARI_ST) {
        int32_t reference = tk1_atari_st_reference_index(status, game);
        if (reference >= 0) return reference;
    }
    return first_qualifying(status, game, architecture);
}

}  // namespace

// The comparison is exact and case-sensitive. A null or unknown id gives -1, which callers must
// test before using it as an index.
int m12_game_index_from_id(const char *game_id) {
    if (!game_id) return -1;
    for (int i = 0; i < M12_GAME_COUNT; ++i) {
        if (std::strcmp(game_id, k_games[i].game_id) == 0) return i;
    }
    return -1;
}

// The parameter is unsigned, so a negative number converts to a very large one and comes out as
// "Unknown" instead of indexing before the table.
const char *M12_Architecture_Label(uint32_t architecture) {
    return architecture <= 10 ? k_arch_labels[architecture] : "Unknown";
}

const char *M12_Architecture_ShortLabel(uint32_t architecture) {
    return architecture <= 10 ? k_arch_short_labels[architecture] : "?";
}

int32_t M12_AssetStatus_GetVersionCount(const char *game_id) {
    const GameEntry *g = game_entry(game_id);
    return g ? g->count : 0;
}

// The result is also the slot number for M12_AssetStatus_GetVersion and the row number for the
// getters below.
int32_t M12_AssetStatus_FindVersionIndex(const char *game_id, const char *version_id) {
    const GameEntry *g = game_entry(game_id);
    if (!g || !version_id) return -1;
    for (int32_t i = 0; i < g->count; ++i) {
        if (std::strcmp(g->versions[i].version_id, version_id) == 0) return i;
    }
    return -1;
}

const char *M12_AssetStatus_GetVersionId(const char *game_id, int32_t index) {
    const M12AssetVersion *row = catalogue_row(game_id, index);
    return row ? row->version_id : nullptr;
}

// An invalid row gives 0, the number labelled "Auto", which no catalogue row uses.
int32_t M12_AssetStatus_GetVersionArchitecture(const char *game_id, int32_t index) {
    const M12AssetVersion *row = catalogue_row(game_id, index);
    return row ? row->architecture : 0;
}

const char *const *M12_AssetStatus_GetVersionCandidateNames(const char *game_id, int32_t index) {
    const M12AssetVersion *row = catalogue_row(game_id, index);
    return row ? row->candidate_names : nullptr;
}

// Answers from the catalogue alone, whatever a scan has found. For "tk2" and PC-9801 it returns 0
// although a row exists, because that machine is not launchable.
int M12_AssetStatus_GameSupportsArchitecture(const char *game_id, int32_t architecture) {
    const GameEntry *g = game_entry(game_id);
    if (!g || architecture == M12_ARCH_AUTO || !launchable_architecture(architecture)) return 0;
    for (int32_t i = 0; i < g->count; ++i) {
        if (g->versions[i].architecture == architecture) return 1;
    }
    return 0;
}

void m12_init_version_metadata(M12AssetStatus *status) {
    if (!status) return;
    for (int game = 0; game < M12_GAME_COUNT; ++game) {
        for (int32_t i = 0; i < M12_MAX_GAME_VERSIONS; ++i) {
            M12AssetVersionStatus &slot = status->versions[game][i];
            // Clears the slot before the bounds test, so slots beyond the title's rows end up
            // empty with a null version_id, and earlier matches are dropped. The text pointers set
            // below refer to the static catalogue and must not be freed.
            slot = M12AssetVersionStatus{};
            if (i >= k_games[game].count) continue;
            const M12AssetVersion &row = k_games[game].versions[i];
            slot.game_id = row.game_id;
            slot.version_id = row.version_id;
            slot.label = row.label;
            slot.short_label = row.short_label;
        }
    }
}

int M12_AssetStatus_Scan(M12AssetStatus *status, const char *folder) {
    return M12_AssetStatus_ScanWithOptions(status, folder, nullptr);
}

// Returns 1 when the run reaches its end and 0 when it is cancelled or status is null. The status
// is wiped before folder is copied, so folder must not point into the same status. Passing null
// options means no language choice, callback or cancel flag.
int M12_AssetStatus_ScanWithOptions(M12AssetStatus *status, const char *folder,
                                    const M12ScanOptions *options) {
    if (!status) return 0;
    *status = M12AssetStatus{};
    m12_init_version_metadata(status);
    copy_text(status->data_dir, sizeof status->data_dir, folder);
    if (options) {
        // Only 1 and 2 are kept; any other value is stored as 0.
        status->tk1_dungeon_language =
            (options->tk1_dungeon_language == 1 || options->tk1_dungeon_language == 2)
                ? options->tk1_dungeon_language
                : 0;
    }

    // The collection walk is not built yet: the scan publishes its start and
    // its end so that progress screens and cancellation behave as they will,
    // and leaves every title unavailable.
    M12ScanProgress &p = status->progress;
    p.active = 1;
    p.total_steps = M12_SCAN_TOTAL_STEPS;
    copy_text(p.task, sizeof p.task, "starting");
    copy_text(p.current_path, sizeof p.current_path, folder);
    // Asks whether to go on, with the external flag checked before the callback. A callback that
    // returns 0 requests cancellation, and once that is set the callback is not called again. The
    // callback receives the live progress record inside the status.
    auto keep_going = [&]() {
        if (options && options->cancel_flag && *options->cancel_flag) p.cancel_requested = 1;
        if (!p.cancel_requested && options && options->progress_callback &&
            !options->progress_callback(&p, options->user_data)) {
            p.cancel_requested = 1;
        }
        return !p.cancel_requested;
    };
    bool finished = keep_going();
    if (finished) {
        p.completed_steps = p.total_steps;
        p.step_percent = 100;
        copy_text(p.task, sizeof p.task, "complete");
        p.complete = 1;
        p.active = 0;
        // Called again after the completed state is written so that the callback sees it. A
        // cancellation at this point still counts, and the block below then withdraws the complete
        // mark.
        finished = keep_going();
    }
    p.active = 0;
    if (!finished) {
        p.complete = 0;
        p.cancelled = 1;
        copy_text(p.task, sizeof p.task, "cancelled");
    }
    return finished ? 1 : 0;
}

// The pointer leads into the caller's status and is valid for as long as that status exists.
M12ScanProgress *M12_AssetStatus_GetScanProgress(M12AssetStatus *status) {
    return status ? &status->progress : nullptr;
}

// Takes effect the next time the scan checks its progress. A request made before a scan starts is
// lost, because the scan resets the status first.
M12AssetStatus *M12_AssetStatus_RequestCancel(M12AssetStatus *status) {
    if (status) status->progress.cancel_requested = 1;
    return status;
}

int32_t M12_AssetStatus_GameAvailable(const M12AssetStatus *status, const char *game_id) {
    int game = m12_game_index_from_id(game_id);
    if (!status || game < 0) return 0;
    // A zero flag settles the answer, whatever the slots say.
    int32_t flag = *available_flag(status, game);
    if (!flag) return 0;
    bool any_matched = false;
    for (int32_t i = 0; i < k_games[game].count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersionStatus &slot = status->versions[game][i];
        if (!slot.matched) continue;
        any_matched = true;
        // Editions found only for machines the program cannot run (X68000,
        // PC-9801) do not make the title available.
        if (slot.version_id && launchable_architecture(k_games[game].versions[i].architecture)) {
            return 1;
        }
    }
    // If no slot is matched, the flag stands on its own. If some are matched but none is
    // launchable, the title is unavailable: "tk2" with a set flag and just the PC-9801 demo
    // matched gives 0.
    return any_matched ? 0 : flag;
}

// Gives an empty string for a null status, so the result can be printed directly. Otherwise it
// points into the status.
const char *M12_AssetStatus_GetRQZLaunchBlockReason(const M12AssetStatus *status) {
    return status ? status->rqz_launch_block_reason : "";
}

// Falls back to the current directory, ".", when there is no status or the stored folder is empty.
const char *M12_AssetStatus_GetDataDir(const M12AssetStatus *status) {
    return status && status->data_dir[0] ? status->data_dir : ".";
}

// Tries the title's own runtime folder first, then the scanned folder, then ".". An unknown title
// skips the first step and still gets a usable path.
const char *M12_AssetStatus_GetRuntimeDataDir(const M12AssetStatus *status, const char *game_id) {
    if (!status) return ".";
    int game = m12_game_index_from_id(game_id);
    if (game >= 0 && status->runtime_data_dir[game][0]) return status->runtime_data_dir[game];
    return status->data_dir[0] ? status->data_dir : ".";
}

// Returns the slot whether or not it was matched, so the caller has to look at its matched field.
// Null means a bad title, index or status.
const M12AssetVersionStatus *M12_AssetStatus_GetVersion(const M12AssetStatus *status,
                                                        const char *game_id, int32_t index) {
    int game = m12_game_index_from_id(game_id);
    if (!status || game < 0 || index < 0 || index >= k_games[game].count ||
        index >= M12_MAX_GAME_VERSIONS) {
        return nullptr;
    }
    return &status->versions[game][index];
}

// Asks for a match with a recorded path and ignores the architecture. It can therefore return an
// edition that the search by architecture passes over, such as the PC-9801 demo.
const M12AssetVersionStatus *M12_AssetStatus_GetFirstMatchedVersion(const M12AssetStatus *status,
                                                                   const char *game_id) {
    int game = m12_game_index_from_id(game_id);
    if (!status || game < 0) return nullptr;
    for (int32_t i = 0; i < k_games[game].count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersionStatus &slot = status->versions[game][i];
        if (slot.matched && slot.matched_path[0]) return &slot;
    }
    return nullptr;
}

// Returns a catalogue index, or -1. A named architecture is searched alone; M12_ARCH_AUTO tries
// the title's preferred machines in turn, and that order outranks table order. For "tk1" with an
// Amiga match in row 10 and an Atari ST match in row 4, the result is 10, because 2 comes before 3
// in the list.
int32_t M12_AssetStatus_FindFirstMatchedVersionForArchitecture(const M12AssetStatus *status,
                                                               const char *game_id,
                                                               int32_t architecture) {
    int game = m12_game_index_from_id(game_id);
    if (!status || game < 0) return -1;
    if (architecture != M12_ARCH_AUTO) return first_for_architecture(status, game, architecture);
    // The terminating 0 is the number of the automatic choice itself, so it cannot clash with a
    // real machine. Architectures 6 and 7 are absent from these lists, in line with the launch
    // rule.
    for (const int32_t *arch = k_auto_priority[game]; *arch; ++arch) {
        int32_t index = first_for_architecture(status, game, *arch);
        if (index >= 0) return index;
    }
    return -1;
}

// With M12_ARCH_AUTO this tells whether the title has a matched edition on any machine in its
// search order.
int M12_AssetStatus_GameHasMatchedArchitecture(const M12AssetStatus *status, const char *game_id,
                                               int32_t architecture) {
    return M12_AssetStatus_FindFirstMatchedVersionForArchitecture(status, game_id, architecture) >= 0
               ? 1
               : 0;
}
