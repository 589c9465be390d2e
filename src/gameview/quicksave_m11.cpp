#include "gameview/quicksave_m11.h"

#include "deps/deps_inflate.h"
#include "shared/core/gk_fnv.h"
#include "gameview/rqz/rqz_quicksave_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_vpath.h"
#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/music_switches_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/saves/tk1_amiga_save.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

constexpr char kMagic[8] = {'G', 'K', 'M', '1', '1', 'Q', 'S', '1'};
constexpr char kIdentityMagic[8] = {'G', 'K', 'M', '1', '1', 'I', 'D', '1'};
constexpr char kTailMagic[8] = {'G', 'K', 'M', '1', '1', 'T', 'L', '1'};
constexpr size_t kPathSize = 528;

bool title_a(const M11GameView *v) {
    return v->kind == M11_GAME_KIND_TK1 || v->kind == M11_GAME_KIND_TK1_VARIANT ||
           v->kind == M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// A game that may save or load now.
bool ready(const M11GameView *v) { return v && v->started && !v->mouth.active && v->pause_reasons == 0; }

bool side_path(const char *path, const char *suffix, char *out) {
    const int n = std::snprintf(out, kPathSize, "%s%s", path, suffix);
    return n > 0 && (size_t)n < kPathSize;
}

void mark_party_square(M11GameView *v) {
    const int32_t x = v->world.party.x, y = v->world.party.y;
    if (x >= 0 && y >= 0 && y < 32 && x * 32 + y < 1024) v->explored[x] |= 1u << y;
}

uint32_t fnv1a(const uint8_t *p, size_t n) {
    uint32_t h = gk_fnv1a32(p, n);
    return h;
}

// The fingerprint a dungeon installed from an original save's tail gets:
// its length and its byte sum without the closing sum word.
uint32_t tail_fingerprint(const uint8_t *tail, size_t n) {
    uint16_t sum = 0;
    for (size_t i = 0; i + 2 < n; ++i) sum = (uint16_t)(sum + tail[i]);
    return (uint32_t)n ^ ((uint32_t)sum << 16);
}

// The dungeon a quick save belongs to: its fingerprint and the sixteen
// thing counts its file declared.
void identity_of(const Tk1World &w, uint8_t out[M11_QUICKSAVE_IDENTITY_SIZE]) {
    std::memset(out, 0, M11_QUICKSAVE_IDENTITY_SIZE);
    std::memcpy(out, kIdentityMagic, 8);
    gk_put_le32(out + 8, w.dungeon_fingerprint);
    for (int t = 0; t < 16 && w.dungeon_header; ++t) gk_put_le32(out + 12 + 4 * t, w.dungeon_header->thing_counts[t]);
}

bool same_dungeon(const uint8_t *a, const uint8_t *b) {
    if (std::memcmp(a, kIdentityMagic, 8) != 0 || std::memcmp(a + 12, b + 12, 64) != 0) return false;
    const uint32_t fa = gk_le32(a + 8), fb = gk_le32(b + 8);
    return fa == 0 || fb == 0 || fa == fb;
}

// The tail the world's dungeon was loaded from, when it came from an
// original save and keeps more than the checksum word. It stays with the
// dungeon through quick loads, so F5, F9, F5 keeps it.
const uint8_t *kept_tail(const M11GameView *v, size_t *size) {
    const Tk1DungeonHeader *h = v->world.dungeon_header;
    if (!h || !h->imported_body_present || !h->imported_body ||
        h->imported_body_length <= 2)
        return nullptr;
    *size = (size_t)h->imported_body_length;
    return h->imported_body;
}

// The side files a save rewrote, and which of them had a previous copy.
struct SideWrites {
    bool written[3] = {};
    bool existed[3] = {};
};
constexpr const char *kSideSuffix[3] = {".explored", ".v1runtime", ".pc34tail"};

bool note_side(const char *path, int k, SideWrites *w) {
    char side[kPathSize];
    if (!side_path(path, kSideSuffix[k], side)) return false;
    w->existed[k] = FSP_FileExists(side) != 0;
    w->written[k] = true;
    return true;
}

bool write_side_files(M11GameView *v, const char *path, uint16_t chest, int chest_open, SideWrites *w) {
    char side[kPathSize];
    uint8_t explored[M11_QUICKSAVE_EXPLORED_SIZE];
    for (int i = 0; i < 32; ++i) gk_put_le32(explored + 4 * i, v->explored[i]);
    const uint8_t *pieces[2] = {explored, nullptr};
    size_t sizes[2] = {sizeof explored, 0};
    if (!side_path(path, ".explored", side) || !note_side(path, 0, w) ||
        tk1_save_write_file(side, pieces, sizes, 1) != TK1_SAVE_OK) {
        m11_set_status(v, "SAVE", "EXPLORED STATE FAILED");
        return false;
    }
    Tk1V1RuntimeSidecar r{};
    r.leader_hand_holds = v->leader_hand_present ? 1 : 0;
    r.leader_hand_thing = v->leader_hand_thing;
    r.chest_thing = chest;
    r.chest_open = chest_open ? 1 : 0;
    r.candidate_value = v->hall_candidate_ordinal;
    r.candidate_champion = v->hall_party_index;
    r.candidate_open = v->champion_candidate_panel ? 1 : 0;
    r.candidate_valid = v->mirror_candidate_pending ? 1 : 0;
    r.hall_frame_tick = (uint32_t)v->last_party_move_tick;
    if (!note_side(path, 1, w) || !TK1_V1_RuntimeSidecar_WritePc34Compat(&r, path)) {
        m11_set_status(v, "SAVE", "V1 RUNTIME STATE FAILED");
        return false;
    }
    size_t tail_size = 0;
    const uint8_t *tail = kept_tail(v, &tail_size);
    // Without a tail the old file goes only once the save is whole.
    if (!tail) return true;
    uint8_t header[16];
    std::memcpy(header, kTailMagic, 8);
    gk_put_le32(header + 8, (uint32_t)tail_size);
    gk_put_le32(header + 12, fnv1a(tail, tail_size));
    pieces[0] = header;
    pieces[1] = tail;
    sizes[0] = sizeof header;
    sizes[1] = tail_size;
    if (!side_path(path, ".pc34tail", side) || !note_side(path, 2, w) ||
        tk1_save_write_file(side, pieces, sizes, 2) != TK1_SAVE_OK) {
        m11_set_status(v, "SAVE", "PC34 TAIL STATE FAILED");
        return false;
    }
    return true;
}

// A failed save puts back the side files it rewrote, so the save on disk
// stays one whole: the previous copy the writer kept, or none.
void restore_side_files(const char *path, const SideWrites &w) {
    for (int k = 0; k < 3; ++k) {
        char side[kPathSize], kept[kPathSize + 8];
        if (!w.written[k] || !side_path(path, kSideSuffix[k], side)) continue;
        std::snprintf(kept, sizeof kept, "%s.bak", side);
        if (w.existed[k])
            (void)std::rename(kept, side);
        else
            ::unlink(side);
    }
}

void load_side_files(M11GameView *v, const char *path) {
    char side[kPathSize];
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // A missing or short set file says nothing about this world's squares.
    if (side_path(path, ".explored", side) &&
        asset_read_regular_file(side, M11_QUICKSAVE_EXPLORED_SIZE, M11_QUICKSAVE_EXPLORED_SIZE, &bytes, &size)) {
        for (int i = 0; i < 32; ++i) v->explored[i] = gk_le32(bytes + 4 * i);
        std::free(bytes);
    } else {
        std::memset(v->explored, 0, sizeof v->explored);
    }
    Tk1V1RuntimeSidecar r{};
    if (TK1_V1_RuntimeSidecar_ReadPc34Compat(path, v->world.tick, &r)) {
        v->leader_hand_present = r.leader_hand_holds ? 1 : 0;
        v->leader_hand_thing = r.leader_hand_holds ? r.leader_hand_thing : 0xFFFF;
        v->leader_hand_icon = -1;
        v->open_chest_thing = r.chest_open ? r.chest_thing : 0xFFFF;
        v->open_chest_field = r.chest_open ? 0 : 1;
        v->hall_candidate_ordinal = r.candidate_value;
        v->hall_party_index = r.candidate_champion;
        v->champion_candidate_panel = r.candidate_open;
        v->mirror_candidate_pending = r.candidate_valid;
        v->last_party_move_tick = r.hall_frame_tick;
    } else {
        // Without the runtime file the hand's object is not this world's:
        // keeping it would put one thing in the hand and on a square.
        v->leader_hand_present = 0;
        v->leader_hand_thing = 0xFFFF;
        v->leader_hand_icon = -1;
        v->open_chest_thing = 0xFFFF;
        v->open_chest_field = 1;
    }
    v->open_chest_slots_valid = 0;
}

// The end every successful load shares.
void after_load(M11GameView *v) {
    // The deaths already reported follow the loaded world, not the one it
    // replaced: a party loaded alive can die (and its champions fall) again.
    const Tk1Party &p = v->world.party;
    v->fallen_champions_reported = 0;
    for (int i = 0; i < p.champion_count && i < TK1_PARTY_SIZE; ++i)
        if (p.champions[i].present && p.champions[i].health[0] <= 0) v->fallen_champions_reported |= 1u << i;
    v->party_dead_reported = v->world.party_dead ? 1 : 0;
    v->party_wiped = 0;
    std::memset(&v->last_tick_result, 0, sizeof v->last_tick_result);
    std::memset(&v->live_action_effects, 0, sizeof v->live_action_effects);
    // A save is taken after its tick's view was drawn: the loaded tick's
    // view takes nothing more from the generator, as in the run that saved.
    v->view_game_frame_drawn = 1;
    v->view_game_frame_tick = v->world.tick;
    v->view_game_frame_random = v->world.random_state;
    // The loaded world may run on another dungeon (one an original save
    // carried), whose ornament lists and alcoves are its own.
    m11_forget_ornament_cache(v);
    m11_tk1_show_spell_panel_for_party(v);
    m11_refresh_hash(v);
}

struct Bytes {
    uint8_t *p = nullptr;
    size_t n = 0;
    ~Bytes() { std::free(p); }
};

// 1 loaded, 0 an Amiga save that did not load (the running game stays),
// -1 not an Amiga save (nor a missing one with an Amiga backup).
int load_amiga_save(M11GameView *v, const char *path, int *backup_used) {
    Bytes file;
    const char *used = path;
    char *sibling = nullptr;
    if (!asset_read_path_alloc(path, &file.p, &file.n)) {
        sibling = tk1_v1_original_save_amiga_backup_sibling_path(path);
        if (!sibling || !asset_read_path_alloc(sibling, &file.p, &file.n)) {
            std::free(sibling);
            return -1;
        }
        used = sibling;
        *backup_used = 1;
    }
    struct Release {
        char *p;
        ~Release() { std::free(p); }
    } release{sibling};
    Tk1AmigaSaveReceipt receipt{};
    const int check = tk1_v1_original_save_amiga_f0435_receipt_bytes(file.p, file.n, &receipt);
    if (check == TK1_AMIGA_SAVE_NOT_AMIGA || check == TK1_AMIGA_SAVE_ARGUMENT ||
        (check == TK1_AMIGA_SAVE_HEADER && !sibling))
        return -1;
    if (M11_GameView_LoadTk1OriginalAmigaSaveBytes(v, file.p, file.n, used, *backup_used)) return 1;
    m11_set_status(v, "LOAD", "AMIGA SAVE INVALID");
    return 0;
}


// The header and body of a quick-save file, its size judged before
// anything is allocated for it. Null when read, else the refusal;
// other_file is set for a file that does not begin like a quick save, which
// the other save loaders may take.
const char *read_quick_save(const char *path, uint8_t header[M11_QUICKSAVE_HEADER_SIZE], Bytes *body,
                            bool *other_file) {
    *other_file = false;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return "NO QUICKSAVE FOUND";
    const size_t got = std::fread(header, 1, M11_QUICKSAVE_HEADER_SIZE, fp);
    if (got != M11_QUICKSAVE_HEADER_SIZE || std::memcmp(header, kMagic, 8) != 0) {
        std::fclose(fp);
        // A short file that begins like a quick save would come straight
        // back here from the other loaders.
        *other_file = !(got >= 8 && std::memcmp(header, kMagic, 8) == 0);
        return "SAVE HEADER INVALID";
    }
    const int32_t body_size = (int32_t)gk_le32(header + 8);
    if (body_size <= 0 || (size_t)body_size > M11_QUICKSAVE_BODY_LIMIT) {
        std::fclose(fp);
        return "SAVE SIZE INVALID";
    }
    long end = -1;
    if (std::fseek(fp, 0, SEEK_END) != 0 || (end = std::ftell(fp)) < 0) {
        std::fclose(fp);
        return "SAVE SEEK FAILED";
    }
    if (end < M11_QUICKSAVE_HEADER_SIZE || end - M11_QUICKSAVE_HEADER_SIZE != body_size ||
        std::fseek(fp, M11_QUICKSAVE_HEADER_SIZE, SEEK_SET) != 0) {
        std::fclose(fp);
        return "SAVE LENGTH MISMATCH";
    }
    body->p = static_cast<uint8_t *>(std::malloc((size_t)body_size));
    if (!body->p) {
        std::fclose(fp);
        return "OUT OF MEMORY";
    }
    body->n = (size_t)body_size;
    const bool read_whole = std::fread(body->p, 1, body->n, fp) == body->n;
    if (std::fclose(fp) != 0 || !read_whole) return "READ FAILED";
    if (body->n <= M11_QUICKSAVE_IDENTITY_SIZE) return "SAVE DATA INVALID";
    return nullptr;
}

// A heap world released with everything it owns.
struct ScratchWorld {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    ~ScratchWorld() {
        if (!w) return;
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

// The seed the export writes when the saved hash is 0 (the format wants a
// non-zero one).
constexpr uint32_t kExportSeed = 0x474B5153u;
}  // namespace

int M11_GameView_Tk1QuickSaveMadeInDungeon(const char *save_path, const uint8_t *dungeon, size_t size,
                                           int grown_pools) {
    if (!save_path) return -1;
    uint8_t header[M11_QUICKSAVE_HEADER_SIZE];
    Bytes body;
    bool other_file = false;
    if (read_quick_save(save_path, header, &body, &other_file)) return -1;
    const uint8_t *saved = body.p + body.n - M11_QUICKSAVE_IDENTITY_SIZE;
    if (std::memcmp(saved, kIdentityMagic, 8) != 0) return -1;
    if (!dungeon || size == 0) return 0;
    // The dungeon as the editions' loaders read it, each in its layout;
    // the fingerprint of a file loaded from memory is 0, as a running game
    // has it.
    // A file without the trailing sum the memory reader checks is read
    // with it, as the game's start reads it.
    std::vector<uint8_t> summed(dungeon, dungeon + size);
    uint16_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum = (uint16_t)(sum + dungeon[i]);
    summed.push_back((uint8_t)(sum & 0xFF));
    summed.push_back((uint8_t)(sum >> 8));
    for (int layout = 0; layout < 4; ++layout) {
        ScratchWorld w;
        if (!w.w) return 0;
        const int built =
            layout == 0   ? F0882_WORLD_InitFromDungeonDatBuffer_Compat(dungeon, size, 0, w.w)
            : layout == 1 ? F0882_WORLD_InitFromDungeonDatBuffer_Compat(summed.data(), summed.size(), 0, w.w)
            : layout == 2 ? F0882J_WORLD_InitFromDungeonDatBufferFmTownsJp_Compat(dungeon, size, 0, w.w)
                          : F0882M_WORLD_InitFromPcMultilangBodyBuffer_Compat(dungeon, size, 0, w.w);
        if (built != 1) continue;
        // Those editions' saves name the grown counts.
        if (grown_pools && F0506_DUNGEON_ReserveFreshPc34Pools_Compat(w.w->dungeon_header, w.w->dungeon_things) != 1)
            return 0;
        uint8_t identity[M11_QUICKSAVE_IDENTITY_SIZE];
        identity_of(*w.w, identity);
        return same_dungeon(saved, identity) ? 1 : 0;
    }
    return 0;
}

int m11_tk1_amiga_edition(const M11GameView *view) {
    if (!view) return 0;
    const M11AssetLoader &a = view->asset_loader;
    return a.tk1_amiga36 || (a.legacy && a.legacy_big_endian && !a.fmtowns && !view->fmtowns_edition);
}

int m11_tk1_edition_holds_pc34(const M11GameView *view) {
    if (!view) return 0;
    const M11AssetLoader &a = view->asset_loader;
    return !(a.tk1_atari_st || a.legacy || a.tk1_amiga36 || a.iigs || a.fmtowns || view->fmtowns_edition);
}

namespace {

// `variant` names title B's file; 0 gives the name the editions shared.
int quick_save_path(const M11GameView *view, uint32_t variant, char *buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    const char *env = std::getenv("GLIMMERAK_QUICKSAVE_PATH");
    if (env && env[0]) {
        const int n = std::snprintf(buffer, size, "%s", env);
        if (n < 0 || (size_t)n >= size) {
            buffer[0] = '\0';
            return 0;
        }
        return 1;
    }
    const char *id = view && view->game_id[0] ? view->game_id : "tk1";
    // Title B's saves are of its own format: a folder and a name of their own.
    const bool rqz = view && (view->kind == M11_GAME_KIND_RQZ || std::strcmp(id, "rqz") == 0);
    // Each known edition of title B keeps its own quick save, so that one
    // edition's F5 never replaces another's; the shared name is left to a
    // game whose edition is not known (and is still read for the edition
    // that wrote it).
    char name[128], data[1024], folder[1100];
    const int n = !rqz      ? std::snprintf(name, sizeof name, "glimmerak-%s-tk1save.sav", id)
                  : variant ? std::snprintf(name, sizeof name, "glimmerak-%s-v%u-save.sav", id, (unsigned)variant)
                            : std::snprintf(name, sizeof name, "glimmerak-%s-save.sav", id);
    if (n < 0 || (size_t)n >= sizeof name || !FSP_GetUserDataDir(data, sizeof data) ||
        !FSP_JoinPath(folder, sizeof folder, data, rqz ? "saves/rqz" : "saves/tk1") ||
        !FSP_JoinPath(buffer, size, folder, name)) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

}  // namespace

int M11_GameView_GetQuickSavePath(const M11GameView *view, char *buffer, size_t size) {
    return quick_save_path(view, m11_rqz_quicksave_variant(view), buffer, size);
}

int m11_rqz_shared_quicksave_path(const M11GameView *view, char *buffer, size_t size) {
    return quick_save_path(view, 0, buffer, size);
}

int M11_GameView_GetSaveDiskPath(const M11GameView *view, char *buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    // The save disk is the game's own save, apart from the quick save (F5
    // and F9), so neither ever replaces the other. A game saved in the
    // original PC 3.4 format keeps that edition's own file name.
    const char *id = view && view->game_id[0] ? view->game_id : "tk1";
    char name[128], data[1024], folder[1100];
    const int n = view && m11_tk1_edition_holds_pc34(view)
                      ? std::snprintf(name, sizeof name, "%s", "TKSAVE.DAT")
                      : std::snprintf(name, sizeof name, "glimmerak-%s-tk1game.sav", id);
    if (n < 0 || (size_t)n >= sizeof name || !FSP_GetUserDataDir(data, sizeof data) ||
        !FSP_JoinPath(folder, sizeof folder, data, "saves/tk1") || !FSP_JoinPath(buffer, size, folder, name)) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

int M11_GameView_QuickSave(M11GameView *view) {
    if (!ready(view)) return 0;
    if (view->kind == M11_GAME_KIND_VESKAR) return m11_veskar_quicksave(view);
    if (view->kind == M11_GAME_KIND_RQZ) return m11_rqz_quicksave(view);
    // Title E and the hint oracle have no title A world to write.
    if (!title_a(view)) {
        m11_set_status(view, "SAVE", "QUICKSAVE NOT AVAILABLE");
        return 0;
    }
    // Only the way out and a load are left to a dead party; a save now would
    // replace the one the player is told to load with a lost game.
    if (m11_party_is_dead(view)) {
        m11_set_status(view, "SAVE", "PARTY IS DEAD");
        return 0;
    }
    char path[kPathSize];
    if (!M11_GameView_GetQuickSavePath(view, path, sizeof path)) {
        m11_set_status(view, "SAVE", "SAVE PATH TOO LONG");
        return 0;
    }
    if (tk1_v1_save_prepare_parent_directory_pc34(path) != 1) {
        m11_set_status(view, "SAVE", "SAVE DIRECTORY UNAVAILABLE");
        return 0;
    }
    const uint16_t chest = view->open_chest_thing;
    const int chest_open = chest != 0xFFFF && view->open_chest_field == 0;
    TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    mark_party_square(view);
    const size_t size = F0899_WORLD_SerializedSize_Compat(&view->world);
    if (size == 0 || size + M11_QUICKSAVE_IDENTITY_SIZE > M11_QUICKSAVE_BODY_LIMIT) {
        m11_set_status(view, "SAVE", "SERIALISE SIZE FAILED");
        return 0;
    }
    Bytes body;
    body.p = static_cast<uint8_t *>(std::malloc(size + M11_QUICKSAVE_IDENTITY_SIZE));
    if (!body.p) {
        m11_set_status(view, "SAVE", "OUT OF MEMORY");
        return 0;
    }
    size_t written = 0;
    uint32_t hash = 0;
    if (tk1_world_snapshot_write(&view->world, body.p, size, &written) != 1 || written != size ||
        F0891_ORCH_WorldHash_Compat(&view->world, &hash) != 1) {
        m11_set_status(view, "SAVE", "SERIALISE FAILED");
        return 0;
    }
    identity_of(view->world, body.p + size);
    body.n = size + M11_QUICKSAVE_IDENTITY_SIZE;
    uint8_t header[M11_QUICKSAVE_HEADER_SIZE];
    std::memcpy(header, kMagic, 8);
    gk_put_le32(header + 8, (uint32_t)body.n);
    gk_put_le32(header + 12, hash);
    SideWrites sides;
    if (!write_side_files(view, path, chest, chest_open, &sides)) {
        restore_side_files(path, sides);
        return 0;
    }
    const uint8_t *pieces[2] = {header, body.p};
    const size_t sizes[2] = {sizeof header, body.n};
    const int code = tk1_save_write_file(path, pieces, sizes, 2);
    if (code != TK1_SAVE_OK) {
        restore_side_files(path, sides);
        m11_set_status(view, "SAVE", code == TK1_SAVE_ERR_OPEN ? "OPEN FAILED" : "WRITE FAILED");
        return 0;
    }
    // A world not resumed from an original save has no tail: an old one
    // would be taken for this world's.
    char tail_path[kPathSize];
    if (!sides.written[2] && side_path(path, ".pc34tail", tail_path)) ::unlink(tail_path);
    view->last_save_tick = view->world.tick;
    view->tk1_save_point = 1;
    M12_Config_SetLastSavePath(path);
    m11_set_status(view, "SAVE", "QUICKSAVE WRITTEN");
    m11_set_inspect_readoutf(view, "SAVE SLOT READY", "F9 RESTORES TICK %u FROM %s", view->world.tick, path);
    return 1;
}

int M11_GameView_QuickLoad(M11GameView *view) {
    if (!ready(view)) return 0;
    if (view->kind == M11_GAME_KIND_RQZ) return m11_rqz_quickload(view);
    if (!title_a(view)) {
        m11_set_status(view, "LOAD", "QUICKSAVE NOT AVAILABLE");
        return 0;
    }
    char path[kPathSize];
    if (!M11_GameView_GetQuickSavePath(view, path, sizeof path)) {
        m11_set_status(view, "LOAD", "SAVE PATH TOO LONG");
        return 0;
    }
    return m11_game_view_load_quicksave_path(view, path);
}

int m11_game_view_load_quicksave_path(M11GameView *view, const char *path) {
    if (!view || !view->started || !path || !path[0]) return 0;
    if (std::strstr(path, "::")) return M11_GameView_LoadTk1SavePath(view, path, nullptr);
    if (!title_a(view)) return 0;
    uint8_t header[M11_QUICKSAVE_HEADER_SIZE];
    Bytes body;
    bool other_file = false;
    if (const char *refusal = read_quick_save(path, header, &body, &other_file)) {
        if (other_file && M11_GameView_LoadTk1SavePath(view, path, nullptr)) return 1;
        m11_set_status(view, "LOAD", refusal);
        return 0;
    }
    const size_t snapshot = body.n - M11_QUICKSAVE_IDENTITY_SIZE;
    const uint8_t *saved_identity = body.p + snapshot;
    uint8_t running[M11_QUICKSAVE_IDENTITY_SIZE];
    identity_of(view->world, running);
    uint8_t *tail = nullptr;
    size_t tail_size = 0;
    const bool tail_read = m11_read_quicksave_pc34_tail(path, &tail, &tail_size) != 0;
    Bytes kept_tail_bytes;
    kept_tail_bytes.p = tail;
    kept_tail_bytes.n = tail_size;
    // A game resumed from an original save runs on that save's dungeon,
    // which its quick save keeps beside it: after a restart the running
    // game holds the edition's dungeon, and the save is proven on the kept
    // one instead.
    const bool on_tail = !same_dungeon(saved_identity, running);
    if (on_tail && (!tail_read || !tail)) {
        m11_set_status(view, "LOAD", "SAVE IS FOR ANOTHER DUNGEON");
        return 0;
    }
    if (!tail_read) {
        m11_set_status(view, "LOAD", "SAVE DATA INVALID");
        return 0;
    }
    // The whole file is proven on a copy of the world with a dungeon of its
    // own; the running world then reads the same bytes, which cannot fail
    // where the copy did not, or takes the copy over when it runs on the
    // kept dungeon.
    Tk1World *scratch = F0880_WORLD_AllocDefault_Compat();
    if (!scratch) {
        m11_set_status(view, "LOAD", "OUT OF MEMORY");
        return 0;
    }
    const char *refusal = nullptr;
    size_t consumed = 0;
    uint32_t hash = 0;
    uint8_t kept_identity[M11_QUICKSAVE_IDENTITY_SIZE];
    if (!tk1_world_clone_with_own_dungeon(&view->world, scratch)) {
        refusal = "OUT OF MEMORY";
    } else if (on_tail && original_pc34_install_dungeon_tail(scratch, tail, tail_size) != 0) {
        refusal = "SAVE DATA INVALID";
    } else if (on_tail && (identity_of(*scratch, kept_identity), !same_dungeon(saved_identity, kept_identity))) {
        refusal = "SAVE IS FOR ANOTHER DUNGEON";
    } else {
        const int read = tk1_world_snapshot_read(scratch, body.p, snapshot, &consumed);
        if (read == TK1_SNAPSHOT_ERR_OTHER_FINGERPRINT || read == TK1_SNAPSHOT_ERR_OTHER_COUNTS)
            refusal = "SAVE IS FOR ANOTHER DUNGEON";
        else if (read != 1 || consumed != snapshot)
            refusal = "SAVE DATA INVALID";
        else if (F0891_ORCH_WorldHash_Compat(scratch, &hash) != 1)
            refusal = "SAVE HASH UNAVAILABLE";
        else if (hash != gk_le32(header + 12))
            refusal = "SAVE HASH MISMATCH";
    }
    if (refusal || !on_tail) {
        F0883_WORLD_Free_Compat(scratch);
        std::free(scratch);
    }
    if (refusal) {
        m11_set_status(view, "LOAD", refusal);
        return 0;
    }
    if (on_tail) {
        // The copy owns the kept dungeon (with the tail's bytes) and its
        // built form; the running world's are released with it.
        F0883_WORLD_Free_Compat(&view->world);
        std::memcpy(&view->world, scratch, sizeof view->world);
        std::free(scratch);
    } else if (tk1_world_snapshot_read(&view->world, body.p, snapshot, &consumed) != 1) {
        m11_set_status(view, "LOAD", "SAVE ADOPTION FAILED");
        return 0;
    }
    // The tail the quick save kept goes with the world it belongs to; one
    // whose dungeon is not the save's (a stray file) is left out, or the
    // next save would carry it as this world's dungeon.
    Tk1DungeonHeader *dh = view->world.dungeon_header;
    if (tail && dh && !dh->imported_body_present &&
        tail_fingerprint(tail, tail_size) == gk_le32(saved_identity + 8)) {
        dh->imported_body = kept_tail_bytes.p;
        dh->imported_body_length = (int32_t)kept_tail_bytes.n;
        dh->imported_body_present = 1;
        kept_tail_bytes.p = nullptr;
    }
    view->resume_source = 2;
    after_load(view);
    load_side_files(view, path);
    mark_party_square(view);
    view->last_save_tick = view->world.tick;
    view->tk1_save_point = 1;
    m11_set_status(view, "LOAD", "QUICKSAVE RESTORED");
    m11_set_inspect_readoutf(view, "RESTORED", "TICK %u HASH %08X RELOADED FROM %s", view->world.tick,
                             (unsigned)view->world_hash, path);
    return 1;
}

int m11_read_quicksave_pc34_tail(const char *path, uint8_t **out, size_t *out_size) {
    if (!path || !out || !out_size) return 0;
    *out = nullptr;
    *out_size = 0;
    char side[kPathSize];
    if (!side_path(path, ".pc34tail", side)) return 0;
    if (!FSP_PathExists(side)) return 1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(side, 16, 16 + (size_t)M11_QUICKSAVE_TAIL_LIMIT + 1, &bytes, &size)) return 0;
    const uint32_t length = gk_le32(bytes + 8);
    const bool ok = std::memcmp(bytes, kTailMagic, 8) == 0 && length >= 3 && length <= M11_QUICKSAVE_TAIL_LIMIT &&
                    size == 16 + (size_t)length && fnv1a(bytes + 16, length) == gk_le32(bytes + 12);
    if (!ok) {
        std::free(bytes);
        return 0;
    }
    std::memmove(bytes, bytes + 16, length);
    *out = bytes;
    *out_size = length;
    return 1;
}

namespace {

// Every refusal of a save leaves its reason on the status line, where the
// program's resume reads it.
int refuse_save(M11GameView *view, const char *reason) {
    m11_set_status(view, "LOAD", reason);
    return 0;
}

const char *load_code_reason(int code) {
    switch (code) {
    case TK1_SAVE_ERR_OPEN: return "SAVE NOT FOUND";
    case TK1_SAVE_ERR_BAD_MAGIC: return "NOT A SAVE FILE";
    default: return TK1_SaveLoadErrorString(code);
    }
}

}  // namespace

int M11_GameView_LoadTk1SavePath(M11GameView *view, const char *path, int *out_backup_used) {
    if (out_backup_used) *out_backup_used = 0;
    if (!view || !view->started || !path || !path[0]) return 0;
    if (!title_a(view) || !TK1_SaveResumeSourceAllowed(view->game_id))
        return refuse_save(view, "SAVES NOT AVAILABLE FOR THIS GAME");
    if (!std::strstr(path, "::")) {
        FILE *fp = asset_open_regular_file(path);
        if (fp) {
            char magic[8] = {};
            const size_t got = std::fread(magic, 1, sizeof magic, fp);
            std::fclose(fp);
            if (got == 8 && std::memcmp(magic, kMagic, 8) == 0) return m11_game_view_load_quicksave_path(view, path);
        }
    }
    if (view->champion_candidate_panel) return refuse_save(view, "CHOOSE OR LEAVE THE CHAMPION FIRST");
    if (m11_tk1_amiga_edition(view)) {
        // The Amiga editions' own saves, or their backup when the save is
        // gone; anything else goes on to the other loaders.
        int backup = 0;
        const int amiga = load_amiga_save(view, path, &backup);
        if (amiga >= 0) {
            if (amiga == 1 && out_backup_used) *out_backup_used = backup;
            return amiga;
        }
    }
    Tk1OriginalSaveClassification c;
    if (!tk1_v1_original_save_classify_file(path, &c)) return refuse_save(view, "SAVE NOT READABLE");
    if (c.kind == TK1_ORIGINAL_SAVE_KIND_ABSENT) return refuse_save(view, "SAVE NOT FOUND");
    int music = view->music_enabled;
    int backup = 0;
    const bool pc34 = c.kind == TK1_ORIGINAL_SAVE_KIND_PC34;
    if (pc34) {
        if (!m11_tk1_edition_holds_pc34(view)) return refuse_save(view, "PC 3.4 SAVE NEEDS THE PC 3.4 EDITION");
        if (!c.pc34_header || !c.part_envelope_proven) return refuse_save(view, "PC 3.4 SAVE DAMAGED");
        // The save writer's ".bak" copy stands in for a missing save.
        Tk1SaveHeader h{};
        const int code = TK1_LoadGameWithBackup(path, &view->world, &h, &backup);
        if (code != TK1_SAVE_OK) return refuse_save(view, load_code_reason(code));
    } else {
        if (c.kind == TK1_ORIGINAL_SAVE_KIND_FAMILY) return refuse_save(view, "SAVE OF ANOTHER EDITION");
        Tk1SaveHeader h{};
        const int code = TK1_LoadGameWithBackup(path, &view->world, &h, &backup);
        if (code != TK1_SAVE_OK) return refuse_save(view, load_code_reason(code));
        music = h.music;
    }
    Tk1SaveResumeRequest request{view->game_id, path, view->world.tick, music, backup};
    Tk1SaveResumeReceipt receipt{};
    if (!TK1_BuildSaveResumeReceipt(&request, &receipt) || !receipt.valid || !receipt.tk1_source)
        return refuse_save(view, "SAVE RESUME REFUSED");
    view->resume_source = pc34 ? 1 : 2;
    after_load(view);
    mark_party_square(view);
    if (!m11_apply_tk1_save_resume_receipt(view, &receipt)) return 0;
    if (out_backup_used) *out_backup_used = backup;
    return 1;
}

const char *M11_GameView_Tk1SaveFileRefusal(const char *path) {
    if (!path || !path[0] || std::strstr(path, "::")) return nullptr;
    if (!std::strchr(path, '/')) return nullptr;
    if (!FSP_PathExists(path)) {
        // The loaders take a backup in place of a save that is gone.
        char backup[kPathSize];
        const bool pc_backup = std::snprintf(backup, sizeof backup, "%s.bak", path) < (int)sizeof backup &&
                               FSP_PathExists(backup);
        char *sibling = tk1_v1_original_save_amiga_backup_sibling_path(path);
        const bool amiga_backup = sibling && FSP_PathExists(sibling);
        std::free(sibling);
        return pc_backup || amiga_backup ? nullptr : "SAVE NOT FOUND";
    }
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return "SAVE NOT READABLE";
    char magic[8] = {};
    const size_t got = std::fread(magic, 1, sizeof magic, fp);
    std::fclose(fp);
    if (got == sizeof magic && std::memcmp(magic, kMagic, sizeof magic) == 0) {
        uint8_t header[M11_QUICKSAVE_HEADER_SIZE];
        Bytes body;
        bool other_file = false;
        return read_quick_save(path, header, &body, &other_file);
    }
    Tk1OriginalSaveClassification c{};
    if (!tk1_v1_original_save_classify_file(path, &c)) return "SAVE NOT READABLE";
    if (c.kind == TK1_ORIGINAL_SAVE_KIND_ABSENT) return "SAVE NOT FOUND";
    Bytes file;
    if (!asset_read_path_alloc(path, &file.p, &file.n)) return "SAVE NOT READABLE";
    Tk1AmigaSaveReceipt amiga{};
    const int amiga_check = tk1_v1_original_save_amiga_f0435_receipt_bytes(file.p, file.n, &amiga);
    if (amiga_check != TK1_AMIGA_SAVE_NOT_AMIGA && amiga_check != TK1_AMIGA_SAVE_ARGUMENT &&
        amiga_check != TK1_AMIGA_SAVE_HEADER)
        return nullptr;
    // Original saves (PC or Amiga, or their family) are for the edition's
    // own loader; the program's own save and what no form takes are judged
    // here as its loader would.
    if (c.kind != TK1_ORIGINAL_SAVE_KIND_NATIVE && c.kind != TK1_ORIGINAL_SAVE_KIND_REJECTED) return nullptr;
    Tk1SaveHeader h{};
    const int code = TK1_ValidateSaveFile(path, &h);
    return code == TK1_SAVE_OK ? nullptr : load_code_reason(code);
}

int m11_apply_tk1_save_resume_receipt(M11GameView *view, const Tk1SaveResumeReceipt *receipt) {
    if (!view || !receipt || !receipt->valid || !receipt->tk1_source) return 0;
    view->last_save_tick = receipt->tick;
    view->tk1_save_point = 1;
    // Through the music switch, so that a game saved with music off does
    // not go on playing it.
    M11_GameView_SetMusicEnabled(view, receipt->music ? 1 : 0);
    m11_set_status(view, receipt->tag, receipt->status);
    m11_set_inspect_readout(view, receipt->restored_tag, receipt->detail);
    return 1;
}

int m11_tk1_original_save_bytes_blocked_for_target(const M11GameView *view, const uint8_t *bytes,
                                                   size_t size) {
    Tk1OriginalSaveClassification c{};
    if (!view || !bytes || !tk1_v1_original_save_classify_bytes(bytes, size, &c)) return 0;
    if (c.kind == TK1_ORIGINAL_SAVE_KIND_PC34) return m11_tk1_edition_holds_pc34(view) ? 0 : 1;
    return c.kind == TK1_ORIGINAL_SAVE_KIND_FAMILY ? 1 : 0;
}

namespace {

// What every byte loader asks before it builds anything: a running title A
// game that may resume saves, with no champion candidate waiting.
const char *bytes_load_refusal(const M11GameView *view, const uint8_t *bytes, size_t size) {
    if (!view || !view->started || !bytes || size == 0) return "SAVE NOT READABLE";
    if (!title_a(view) || !TK1_SaveResumeSourceAllowed(view->game_id))
        return "SAVES NOT AVAILABLE FOR THIS GAME";
    if (view->champion_candidate_panel) return "CHOOSE OR LEAVE THE CHAMPION FIRST";
    return nullptr;
}

}  // namespace

int M11_GameView_LoadTk1OriginalAmigaSaveBytes(M11GameView *view, const uint8_t *bytes, size_t size,
                                               const char *source, int backup_used) {
    if (const char *refusal = bytes_load_refusal(view, bytes, size))
        return view ? refuse_save(view, refusal) : 0;
    if (!m11_tk1_amiga_edition(view)) return refuse_save(view, "AMIGA SAVE NEEDS AN AMIGA EDITION");
    // Built on a world of its own; the running game changes only on success.
    if (tk1_v1_original_save_amiga_f0435_materialize_session_bytes(bytes, size, &view->world,
                                                                   nullptr, nullptr) != 0)
        return refuse_save(view, "AMIGA SAVE INVALID");
    Tk1SaveResumeRequest request{view->game_id,
                                 source && *source ? source : "original-amiga-a20-snapshot",
                                 view->world.tick, view->music_enabled, backup_used};
    Tk1SaveResumeReceipt receipt{};
    TK1_BuildSaveResumeReceipt(&request, &receipt);
    view->resume_source = 3;
    after_load(view);
    mark_party_square(view);
    return m11_apply_tk1_save_resume_receipt(view, &receipt);
}

int M11_GameView_LoadTk1OriginalPc34SaveBytes(M11GameView *view, const uint8_t *bytes, size_t size,
                                              const char *source) {
    if (const char *refusal = bytes_load_refusal(view, bytes, size))
        return view ? refuse_save(view, refusal) : 0;
    Tk1OriginalSaveClassification c{};
    if (!tk1_v1_original_save_classify_bytes(bytes, size, &c) ||
        c.kind != TK1_ORIGINAL_SAVE_KIND_PC34)
        return refuse_save(view, "NOT A PC 3.4 SAVE");
    if (m11_tk1_original_save_bytes_blocked_for_target(view, bytes, size))
        return refuse_save(view, "PC 3.4 SAVE NEEDS THE PC 3.4 EDITION");
    if (!c.pc34_header || !c.part_envelope_proven) return refuse_save(view, "PC 3.4 SAVE DAMAGED");
    // The loader leaves the running world as it was when it refuses.
    Tk1SaveHeader h{};
    const int code = TK1_LoadGameBytes(bytes, size, &view->world, &h);
    if (code != TK1_SAVE_OK) return refuse_save(view, load_code_reason(code));
    Tk1SaveResumeRequest request{view->game_id,
                                 source && *source ? source : "original-pc34-snapshot",
                                 view->world.tick, view->music_enabled, 0};
    Tk1SaveResumeReceipt receipt{};
    if (!TK1_BuildSaveResumeReceipt(&request, &receipt) || !receipt.valid || !receipt.tk1_source)
        return refuse_save(view, "SAVE RESUME REFUSED");
    view->resume_source = 1;
    after_load(view);
    mark_party_square(view);
    return m11_apply_tk1_save_resume_receipt(view, &receipt);
}

int M11_GameView_ExportQuickSaveAsTK1PC34(const char *quicksave_path, const char *output_path,
                                          const Tk1World *dungeon_source) {
    if (!quicksave_path || !quicksave_path[0] || !output_path || !output_path[0]) return 0;
    uint8_t header[M11_QUICKSAVE_HEADER_SIZE];
    Bytes body;
    bool other_file = false;
    if (read_quick_save(quicksave_path, header, &body, &other_file)) return 0;
    // A damaged tail fails here, before anything is written.
    Bytes tail;
    if (!m11_read_quicksave_pc34_tail(quicksave_path, &tail.p, &tail.n)) return 0;
    const bool source = dungeon_source && tk1_world_things_loaded(dungeon_source);
    if (!tail.p && !source) return 0;
    ScratchWorld scratch;
    if (!scratch.w) return 0;
    if (source && !tk1_world_clone_with_own_dungeon(dungeon_source, scratch.w)) return 0;
    if (tail.p && original_pc34_install_dungeon_tail(scratch.w, tail.p, tail.n) != 0) return 0;
    const size_t snapshot = body.n - M11_QUICKSAVE_IDENTITY_SIZE;
    uint8_t identity[M11_QUICKSAVE_IDENTITY_SIZE];
    identity_of(*scratch.w, identity);
    size_t consumed = 0;
    uint32_t hash = 0;
    if (!same_dungeon(body.p + snapshot, identity) ||
        tk1_world_snapshot_read(scratch.w, body.p, snapshot, &consumed) != 1 || consumed != snapshot ||
        F0891_ORCH_WorldHash_Compat(scratch.w, &hash) != 1 || hash != gk_le32(header + 12))
        return 0;
    // Written through the save writer: a failure leaves whatever file was
    // at the output path as it was, and no temporary file.
    return TK1_SaveGamePC34(scratch.w, output_path, hash ? hash : kExportSeed) == TK1_SAVE_OK ? 1 : 0;
}
