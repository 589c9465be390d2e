#include "launcher/model/quick_resume_m12.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/asset_file_io.h"
#include "shared/settings/config_m12.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "gameview/quicksave_m11.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/saves/rqz_v1_fmtowns_user_save.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "shared/media/asset_status_m12.h"
#include "shared/media/asset_vpath.h"
#include "tk2/saves/tk2_v1_save_corpus.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_startup_menu.h"
#include "tk1/saves/tk1_amiga_save.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/world/tk1_world.h"

namespace {

// No quick-resume check reads more of a file than this.
constexpr uint64_t k_read_limit = 1u << 20;

const char *const k_rqz_names[] = {"MINI.DAT",     "MINIF.DAT",    "MINIG.DAT",      "RQZGAME.DAT",
                                   "RQZGAME.BAK",  "RQZGAME-JP.DAT", "RQZGAME1.DAT", "RQZGAME1.BAK",
                                   "RQZGAME2.DAT", "RQZGAME2.BAK", "RQZGAME3.DAT",   "RQZGAME3.BAK",
                                   "RQZGAME4.DAT", "RQZGAME4.BAK", "TKSAVE.DAT",     "TKSAVE.BAK"};

bool m12_is_rqz_original_save_basename(const char *name) {
    for (const char *n : k_rqz_names) {
        if (gk_ascii_equal_nocase(name, n)) return true;
    }
    return false;
}

bool is_zorva_slot(const char *name) {
    static const char k_pattern[] = "zorva_save_##.dat";
    if (std::strlen(name) != sizeof k_pattern - 1) return false;
    int number = 0;
    for (size_t i = 0; k_pattern[i]; ++i) {
        const char p = k_pattern[i], c = name[i];
        if (p == '#') {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        } else if (p >= 'a' && p <= 'z' ? gk_ascii_lower((unsigned char)c) != p : c != p) {
            return false;
        }
    }
    return number <= 7;
}

// The program's quick save, as the save browser lists one.
bool is_quick_save(const char *path) {
    struct stat st;
    if (::stat(path, &st) != 0) return false;
    return m12_save_browser_is_quick_save(path, (uint64_t)st.st_size) == 1;
}

// An original Amiga save whose header, five parts and dungeon tail all
// check: 1, 0 when it does not, -1 when the file does not read. A file past
// the read limit is not read (no Amiga save comes near it).
int amiga_complete(const char *path) {
    struct stat st;
    if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || (uint64_t)st.st_size > k_read_limit) return -1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_path_alloc(path, &bytes, &size)) return -1;
    Tk1AmigaSaveReceipt receipt{};
    const bool ok = tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &receipt) == TK1_AMIGA_SAVE_OK &&
                    receipt.header_verified && receipt.parts_verified == 5 && receipt.tail_verified;
    std::free(bytes);
    return ok ? 1 : 0;
}

// Whether the save loads into a world of its own, as the resume loads it
// (the program's own save, or an original PC 3.4 save through the
// hand-off; a missing file falls back to its backup). A scratch world has
// no dungeon file, so an own save made on one (version 2, which names its
// dungeon but does not carry it) is refused there as "another dungeon":
// such a save counts when its header, size and checksum hold, or the card
// would never offer the saves the Amiga and other dungeon-file editions
// write.
bool loads_into_world(const char *path) {
    Tk1World *scratch = F0880_WORLD_AllocDefault_Compat();
    if (!scratch) return false;
    Tk1SaveHeader header{};
    const int code = TK1_LoadGameWithBackup(path, scratch, &header, nullptr);
    F0883_WORLD_Free_Compat(scratch);
    std::free(scratch);
    if (code == TK1_SAVE_OK) return true;
    if (code != TK1_SAVE_ERR_OTHER_DUNGEON) return false;
    Tk1SaveHeader own{};
    return TK1_ValidateSaveFile(path, &own) == TK1_SAVE_OK && own.version < TK1_SAVE_VERSION_WITH_DUNGEON;
}

// Which kind of original save the file is: 1 PC 3.4, 2 Amiga, 0 neither.
int original_save_kind(const char *path) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || (uint64_t)st.st_size > k_read_limit) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, (size_t)k_read_limit, &bytes, &size)) return 0;
    Tk1OriginalPc34HandoffTargets targets{};
    Tk1AmigaSaveReceipt receipt;
    const int kind = tk1_v1_original_save_pc34_handoff_bytes(bytes, size, &targets, nullptr) == 0 ? 1
                     : tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &receipt) == TK1_AMIGA_SAVE_OK
                         ? 2
                         : 0;
    std::free(bytes);
    return kind;
}

// The dungeon file beside an edition's identifying file (in its folder, or
// in the same folder of the same archive), read whole; false when there is
// none.
bool read_dungeon_beside(const M12AssetVersionStatus &v, uint8_t **bytes, size_t *size) {
    char path[M12_ASSET_PATH_SIZE];
    const char *members = std::strstr(v.matched_path, "::");
    if (members) {
        const char *last = members;
        while (const char *next = std::strstr(last + 2, "::")) last = next;
        const char *slash = std::strrchr(last + 2, '/');
        const size_t keep = (size_t)((slash ? slash + 1 : last + 2) - v.matched_path);
        for (const char *name : {"DUNGEON.DAT", "dungeon.dat"}) {
            if (std::snprintf(path, sizeof path, "%.*s%s", (int)keep, v.matched_path, name) >= (int)sizeof path)
                return false;
            if (asset_read_path_alloc(path, bytes, size)) return true;
        }
        return false;
    }
    char folder[M12_ASSET_PATH_SIZE];
    std::snprintf(folder, sizeof folder, "%s", v.matched_path);
    char *slash = std::strrchr(folder, '/');
    if (!slash) return false;
    *slash = '\0';
    return FSP_FindUniqueFileIgnoreCase(folder, "DUNGEON.DAT", path, sizeof path) == 1 &&
           asset_read_path_alloc(path, bytes, size);
}

// Whether a quick save was made in the dungeon a matched edition plays.
// The PC and Apple IIGS editions' new game grows the dungeon's pools.
bool plays_dungeon(const M12AssetVersionStatus &v, int32_t architecture, const char *save_path) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!read_dungeon_beside(v, &bytes, &size)) return false;
    const int grown = architecture == M12_ARCH_PC || architecture == M12_ARCH_APPLE_IIGS ? 1 : 0;
    const bool same = M11_GameView_Tk1QuickSaveMadeInDungeon(save_path, bytes, size, grown) == 1;
    std::free(bytes);
    return same;
}

bool tk1_candidate(const char *path) {
    if (is_quick_save(path)) return true;
    int amiga = amiga_complete(path);
    if (amiga < 0) {
        // The Amiga editions keep the previous save beside it as "TKGAME.BAK".
        char *sibling = tk1_v1_original_save_amiga_backup_sibling_path(path);
        amiga = sibling ? amiga_complete(sibling) : 0;
        std::free(sibling);
    }
    return amiga == 1 || loads_into_world(path);
}

const char *leaf(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The edition a title's options choose: the slot's own when it is matched,
// else for an automatic platform the first matched one.
const M12AssetVersionStatus *chosen_edition(const M12StartupMenu *menu, const char *game_id) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    if (!menu || slot < 0) return nullptr;
    const M12AssetVersionStatus *v = m12_selected_version_status(menu, slot);
    if (v && v->matched) return v;
    if (menu->game_options[slot].architecture != M12_ARCH_AUTO) return nullptr;
    return M12_AssetStatus_GetFirstMatchedVersion(&menu->asset_status, game_id);
}

bool version_is(const M12AssetVersionStatus *v, const char *id) {
    return v && v->version_id && std::strcmp(v->version_id, id) == 0;
}

// Title B's FM Towns user save of the chosen edition, opened as its start
// opens it: that edition's start-up is built from its prepared media, its
// game hand-off opened and the user save checked against it. -1 when the
// file is not that edition's user save (its exact name, the edition
// matched and its media prepared), else whether the save is valid.
int rqz_fmtowns_user_save_valid(const M12StartupMenu *menu, const char *path) {
    const char *name = leaf(path);
    const bool english = std::strcmp(name, "RQZGAME.DAT") == 0, japanese = std::strcmp(name, "RQZGAME-JP.DAT") == 0;
    if (!english && !japanese) return -1;
    const M12AssetVersionStatus *v = chosen_edition(menu, "rqz");
    if (!(english && version_is(v, "fmtowns-en")) && !(japanese && version_is(v, "fmtowns-ja"))) return -1;
    char runtime[M12_ASSET_PATH_SIZE];
    if (M12_AssetStatus_PrepareRQZRuntimeVersion(&menu->asset_status, v->version_id, runtime, sizeof runtime) != 1)
        return -1;
    const RqzV1BootStartupRequest request = {runtime, nullptr, nullptr, nullptr, nullptr, english ? 9 : 10,
                                             nullptr, nullptr};
    char reason[256] = "";
    RqzV1BootStartupLaunch *launch =
        rqz_v1_boot_startup_launch_alloc_with_variant_pc34(&request, reason, sizeof reason);
    auto *game = static_cast<RqzV1FmtownsGame *>(std::calloc(1, sizeof(RqzV1FmtownsGame)));
    RqzV1FmtownsUserSave save{};
    const bool valid =
        launch && game &&
        rqz_v1_fmtowns_game_handoff_open(launch->profile,
                                         english ? RQZ_V1_FMTOWNS_LANGUAGE_ENGLISH : RQZ_V1_FMTOWNS_LANGUAGE_JAPANESE,
                                         game) == 1 &&
        rqz_v1_fmtowns_game_user_save_open(launch->profile, game, path, &save) == 1 && save.valid;
    std::free(game);
    rqz_v1_boot_startup_launch_free(launch);
    return valid ? 1 : 0;
}

// Title B: the FM Towns editions' own user save, else any save its runtime
// resumes.
bool rqz_candidate(const M12StartupMenu *menu, const char *path) {
    const int fmtowns = menu ? rqz_fmtowns_user_save_valid(menu, path) : -1;
    if (fmtowns >= 0) return fmtowns == 1;
    return rqz_v1_runtime_can_load_resume_path(path) == 1;
}

// Title C resumes on the PC only (its other editions' start does not).
// Title C's saves resume on its PC edition: the one the options hold when
// it is a matched PC edition, else the first matched PC edition, whichever
// edition (an FM Towns disc listed first, say) was started last.
int32_t tk2_pc_edition(const M12StartupMenu *menu) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("tk2");
    if (!menu || slot < 0) return -1;
    const auto pc = [&](int32_t i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, "tk2", i);
        return v && v->matched && M12_AssetStatus_GetVersionArchitecture("tk2", i) == M12_ARCH_PC;
    };
    const int32_t held = menu->game_options[slot].version_index;
    if (held >= 0 && pc(held)) return held;
    return M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, "tk2", M12_ARCH_PC);
}

// A platform the player chose resumes only when it is the PC. The automatic
// platform resumes whenever a PC edition is matched, not only when the
// edition it would start first is the PC one: a folder that also holds the
// FM Towns disc lists that first, and the card would then never offer the
// PC saves it finds (the resume starts them on the PC edition).
bool tk2_resumes_here(const M12StartupMenu *menu) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("tk2");
    if (!menu || slot < 0) return false;
    const int32_t architecture = menu->game_options[slot].architecture;
    if (architecture != M12_ARCH_AUTO) return architecture == M12_ARCH_PC;
    return tk2_pc_edition(menu) >= 0;
}

// One save folder's corpus, scanned once for every path in it.
struct Tk2FolderScan {
    char folder[512];
    int scanned;  // 1 read, 0 not yet, -1 unreadable
    Tk2SaveCorpusScan *scan;
};

// A slot file whose bit its folder's corpus sets, or the last session when
// the corpus has a valid one.
bool tk2_path_resumes(Tk2FolderScan *cache, const char *path) {
    char folder[512];
    int slot = -1, last_session = 0;
    if (tk2_v1_startup_save_path_to_root_slot(path, folder, (int)sizeof folder, &slot, &last_session) != 1) return false;
    if (cache->scanned == 0 || std::strcmp(cache->folder, folder) != 0) {
        std::snprintf(cache->folder, sizeof cache->folder, "%s", folder);
        cache->scanned = tk2_v1_wmsave_corpus_scan(folder, cache->scan) == 1 ? 1 : -1;
    }
    if (cache->scanned != 1) return false;
    const Tk2SaveCorpusScan *scan = cache->scan;
    return last_session ? (scan->last_session_valid || scan->last_session_backup_valid)
                        : slot >= 0 && slot < 10 && ((scan->slot_mask >> slot) & 1u);
}

bool tk2_candidate(const M12StartupMenu *menu, const char *path) {
    if (!tk2_resumes_here(menu)) return false;
    Tk2FolderScan cache{};
    cache.scan = static_cast<Tk2SaveCorpusScan *>(std::calloc(1, sizeof(Tk2SaveCorpusScan)));
    const bool ok = cache.scan && tk2_path_resumes(&cache, path);
    std::free(cache.scan);
    return ok;
}

bool ends_in_dat(const char *path) {
    const size_t n = std::strlen(path);
    return n >= 4 && n <= 511 && gk_ascii_equal_nocase(path + n - 4, ".dat");
}

// The first title C save of a save root that its corpus calls resumable. The
// root's own corpus answers for the saves directly in it; a save found in
// a folder below it is asked of that folder's corpus.
bool tk2_saved_in(const char *root, char *out, size_t size) {
    auto *scan = static_cast<Tk2SaveCorpusScan *>(std::calloc(1, sizeof(Tk2SaveCorpusScan)));
    Tk2FolderScan cache{};
    cache.scan = static_cast<Tk2SaveCorpusScan *>(std::calloc(1, sizeof(Tk2SaveCorpusScan)));
    bool found = false;
    if (scan && cache.scan && tk2_v1_wmsave_corpus_scan(root, scan) == 1) {
        // A root longer than the cache's folder is scanned again by path.
        const size_t n = std::strlen(root);
        if (n < sizeof cache.folder) {
            std::memcpy(cache.folder, root, n + 1);
            std::memcpy(cache.scan, scan, sizeof *scan);
            cache.scanned = 1;
        }
        for (int i = 0; i < scan->entry_count && i < TK2_CORPUS_ENTRIES && !found; ++i) {
            const char *path = scan->entries[i].path;
            // A path the save path cannot hold would name another file.
            if (!ends_in_dat(path) || std::strlen(path) >= size || !tk2_path_resumes(&cache, path)) continue;
            std::snprintf(out, size, "%s", path);
            found = true;
        }
    }
    std::free(scan);
    std::free(cache.scan);
    return found;
}

bool put_folder(char out[][512], int capacity, int *count, const char *format, const char *base) {
    if (*count >= capacity || !base || !base[0]) return false;
    const int n = std::snprintf(out[*count], 512, format, base);
    if (n < 1 || n > 511) return false;
    ++*count;
    return true;
}

}  // namespace

int m12_tk2_save_folders(const M12StartupMenu *menu, char out[][512], int capacity) {
    if (!menu || !out || capacity <= 0) return 0;
    int count = 0;
    // The PC edition's own: the folder its start menu lists, from the
    // edition's data folder as the start-up takes it (an archive's path, or
    // the folder of its graphics file).
    const int32_t edition = tk2_pc_edition(menu);
    const M12AssetVersionStatus *v =
        edition >= 0 ? M12_AssetStatus_GetVersion(&menu->asset_status, "tk2", edition) : nullptr;
    if (v && v->matched_path[0]) {
        char data[512];
        std::snprintf(data, sizeof data, "%s", v->matched_path);
        if (char *sep = std::strstr(data, "::")) {
            *sep = '\0';
        } else if (char *slash = std::strrchr(data, '/')) {
            *slash = '\0';
        }
        if (tk2_v1_boot_save_root_for_data_folder(data, out[count], 512) == 1 && out[count][0]) ++count;
    }
    const char *dir = M12_AssetStatus_GetDataDir(&menu->asset_status);
    put_folder(out, capacity, &count, "%s/saves/tk2", dir);
    put_folder(out, capacity, &count, "%s/../saves/tk2", dir);
    char user[512];
    if (FSP_GetUserDataDir(user, sizeof user) == 1) put_folder(out, capacity, &count, "%s/saves/tk2", user);
    put_folder(out, capacity, &count, "%s", std::getenv("GLIMMERAK_TK2_SAVE_ROOT"));
    char downloads[512];
    if (FSP_GetUserDownloadsDir(downloads, sizeof downloads, "tk2")) put_folder(out, capacity, &count, "%s", downloads);
    return count;
}

int m12_try_quick_resume_candidate(M12StartupMenu *menu, const char *game_id, const char *path, char *out_game_id) {
    if (!game_id || !path || !*path) return 0;
    bool pass = false;
    if (std::strcmp(game_id, "tk1") == 0) pass = tk1_candidate(path);
    if (std::strcmp(game_id, "rqz") == 0) pass = rqz_candidate(menu, path);
    if (std::strcmp(game_id, "tk2") == 0) pass = tk2_candidate(menu, path);
    if (std::strcmp(game_id, "zorva") == 0) pass = m12_zorva_save_readable(path, nullptr, nullptr, nullptr) == 1;
    if (!pass) return 0;
    if (out_game_id) std::snprintf(out_game_id, 32, "%s", game_id);
    return 1;
}

int m12_infer_quick_resume_game_id(M12StartupMenu *menu, const char *path, char *out_game_id) {
    if (!path || !out_game_id) return 0;
    out_game_id[0] = '\0';
    const char *name = leaf(path);
    if (std::strncmp(name, "glimmerak-", 10) == 0) {
        const char *rest = name + 10;
        const char *end = std::strchr(rest, '-');
        if (!end) end = std::strstr(rest, ".sav");
        const size_t n = end ? (size_t)(end - rest) : 0;
        if (n >= 1 && n <= 31) {
            char word[32];
            std::memcpy(word, rest, n);
            word[n] = '\0';
            for (const char *game : {"tk1", "rqz", "tk2", "zorva"}) {
                if (std::strcmp(word, game) == 0) return m12_try_quick_resume_candidate(menu, game, path, out_game_id);
            }
            if (std::strcmp(word, "veskar") == 0) return 0;
        }
    }
    if (m12_is_rqz_original_save_basename(name) && m12_try_quick_resume_candidate(menu, "rqz", path, out_game_id))
        return 1;
    if (is_zorva_slot(name) && m12_try_quick_resume_candidate(menu, "zorva", path, out_game_id)) return 1;
    for (const char *game : {"tk1", "rqz", "tk2", "zorva"}) {
        if (m12_try_quick_resume_candidate(menu, game, path, out_game_id)) return 1;
    }
    return 0;
}

void m12_probe_quick_resume(M12StartupMenu *menu) {
    if (!menu) return;
    M12LaunchRequest &q = menu->launch_request;
    q.save_path[0] = '\0';
    q.game_id[0] = '\0';
    q.resume_requested = 0;
    menu->quick_resume_available = 0;
    menu->quick_resume_path_chosen = 0;
    menu->rqz_import_requested = 0;
    menu->rqz_import_source[0] = '\0';
    menu->rqz_import_pending = 0;
    menu->rqz_import_pending_source[0] = '\0';
    menu->rqz_import_pending_title[0] = '\0';
    M12Config cfg;
    M12_Config_Load(&cfg, nullptr);
    std::snprintf(q.save_path, sizeof q.save_path, "%s", cfg.last_save_path);
    if (!menu->quick_resume_enabled) return;
    char game_id[32];
    if (m12_infer_quick_resume_game_id(menu, q.save_path, game_id)) {
        std::snprintf(q.game_id, sizeof q.game_id, "%s", game_id);
        menu->quick_resume_available = 1;
        return;
    }
    // Title C keeps its saves in save folders of its own, which the program
    // never writes: the first resumable one of the folders its start menu
    // and the save browser read.
    if (!M12_AssetStatus_GameAvailable(&menu->asset_status, "tk2")) return;
    // The folder GLIMMERAK_TK2_SAVE_ROOT names is asked first.
    char roots[M12_TK2_SAVE_FOLDERS + 1][512] = {};
    int count = 0;
    const char *chosen_root = std::getenv("GLIMMERAK_TK2_SAVE_ROOT");
    if (chosen_root && chosen_root[0] && std::strlen(chosen_root) < sizeof roots[0])
        std::snprintf(roots[count++], sizeof roots[0], "%s", chosen_root);
    const int first_listed = count;
    count += m12_tk2_save_folders(menu, roots + count, M12_TK2_SAVE_FOLDERS);
    for (int i = 0; i < count; ++i) {
        const char *root = roots[i];
        if (!root[0] || (i >= first_listed && first_listed > 0 && std::strcmp(root, roots[0]) == 0)) continue;
        char path[sizeof q.save_path];
        // The save the root's corpus offers is then guessed as any last
        // save path is: the card names the title the guess gives.
        if (tk2_saved_in(root, path, sizeof path) && m12_infer_quick_resume_game_id(menu, path, game_id)) {
            std::snprintf(q.save_path, sizeof q.save_path, "%s", path);
            std::snprintf(q.game_id, sizeof q.game_id, "%s", game_id);
            menu->quick_resume_available = 1;
            return;
        }
    }
}

int m12_choose_tk2_edition_for_save(M12StartupMenu *menu) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("tk2");
    const int32_t edition = tk2_pc_edition(menu);
    if (slot < 0 || edition < 0) return 0;
    menu->game_options[slot].architecture = M12_ARCH_PC;
    menu->game_options[slot].version_index = edition;
    return 1;
}

int m12_choose_tk1_edition_for_save(M12StartupMenu *menu, const char *path) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("tk1");
    if (!menu || !path || !path[0] || slot < 0) return 0;
    const bool quick = M11_GameView_Tk1QuickSaveMadeInDungeon(path, nullptr, 0, 0) == 0;
    const int original = quick ? 0 : original_save_kind(path);
    if (!quick && !original) return 0;
    M12GameOptions &options = menu->game_options[slot];
    auto takes = [&](int32_t i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, "tk1", i);
        if (!v || !v->matched) return false;
        const int32_t architecture = M12_AssetStatus_GetVersionArchitecture("tk1", i);
        return quick ? plays_dungeon(*v, architecture, path)
               : original == 1 ? version_is(v, "pc34-en") && architecture == M12_ARCH_PC
                               : architecture == M12_ARCH_AMIGA;
    };
    // The edition the options hold keeps the save when it plays it (two
    // editions may play one dungeon); else the first that does.
    const int32_t count = M12_AssetStatus_GetVersionCount("tk1");
    int32_t chosen = options.version_index >= 0 && options.version_index < count && takes(options.version_index)
                         ? options.version_index
                         : -1;
    for (int32_t i = 0; i < count && chosen < 0; ++i)
        if (takes(i)) chosen = i;
    if (chosen < 0) return 0;
    options.architecture = M12_AssetStatus_GetVersionArchitecture("tk1", chosen);
    options.version_index = chosen;
    return 1;
}
