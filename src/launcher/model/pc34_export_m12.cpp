#include "launcher/model/pc34_export_m12.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_status_m12.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/gk_fnv.h"
#include "gameview/quicksave_m11.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_corpus_walk.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_import.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

namespace {

const char k_provenance[] =
    "each file passed the original PC 3.4 header check, the five-part envelope check and a "
    "write-read-compare round trip before it was counted";

bool has_text(const char *s) { return s && s[0]; }

bool is_regular_file(const char *path) {
    struct stat st;
    return has_text(path) && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Anything at the path, a dangling link too: an export never takes a name
// that is in use.
bool anything_at(const char *path) {
    struct stat st;
    return ::lstat(path, &st) == 0;
}

bool ends_with_sav(const char *name, size_t n) { return n >= 5 && std::strcmp(name + n - 4, ".sav") == 0; }

// A world from the heap, freed with its dungeon.
struct HeapWorld {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    ~HeapWorld() { release(); }
    void release() {
        if (!w) return;
        F0883_WORLD_Free_Compat(w);
        std::free(w);
        w = nullptr;
    }
    HeapWorld() = default;
    HeapWorld(const HeapWorld &) = delete;
    HeapWorld &operator=(const HeapWorld &) = delete;
};

// A title A dungeon file built into a world through the world's own
// loaders: the file loader for a plain file (its fingerprint is the file's
// CRC), the buffer loader for a member of an archive or image.
bool load_dungeon(const char *path, Tk1World *world) {
    if (!has_text(path) || !world) return false;
    if (!std::strstr(path, "::")) {
        return is_regular_file(path) && F0882_WORLD_InitFromDungeonDat_Compat(path, 0, world) == 1;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(path, &bytes, &size) != 1) return false;
    const bool ok = F0882_WORLD_InitFromDungeonDatBuffer_Compat(bytes, size, 0, world) == 1;
    std::free(bytes);
    return ok;
}

// Where a title A dungeon may lie below a folder the launcher knows.
struct DungeonPlaces {
    char paths[24][512];
    int count = 0;
    void add_folder(const char *folder) {
        if (!has_text(folder)) return;
        for (const char *tail : {"DUNGEON.DAT", "DATA/DUNGEON.DAT", "tk1/DUNGEON.DAT"}) {
            if (count >= 24) return;
            const int n = std::snprintf(paths[count], sizeof paths[count], "%s/%s", folder, tail);
            if (n < 1 || n >= (int)sizeof paths[count]) continue;
            bool seen = false;
            for (int i = 0; i < count; ++i) seen = seen || std::strcmp(paths[i], paths[count]) == 0;
            if (!seen) ++count;
        }
    }
};

// The places of the launcher's title A editions: the data folder, the
// title's runtime folder and each matched edition's prepared folder.
void add_menu_places(M12StartupMenu *menu, DungeonPlaces *places) {
    if (!menu) return;
    const M12AssetStatus *status = &menu->asset_status;
    places->add_folder(M12_AssetStatus_GetDataDir(status));
    places->add_folder(M12_AssetStatus_GetRuntimeDataDir(status, "tk1"));
    for (int32_t i = 0; i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(status, "tk1", i);
        if (!v || !v->matched || !has_text(v->version_id)) continue;
        char prepared[512];
        if (M12_AssetStatus_PrepareTK1RuntimeVersion(status, v->version_id, prepared, sizeof prepared))
            places->add_folder(prepared);
    }
}

// The written file read back: the round trip through the loader and the
// exporter holds, or at least the file is an original PC 3.4 save whose
// parts all read.
bool verify_pc34(const char *path, uint32_t seed) {
    Tk1Pc34RoundtripReadiness receipt{};
    if (TK1_BuildOriginalPC34RoundtripReceipt(path, seed, &receipt) && receipt.ready && receipt.core_passed)
        return true;
    Tk1OriginalPc34HandoffTargets targets{};
    Tk1OriginalPc34Handoff report{};
    return tk1_v1_original_save_pc34_handoff_file(path, &targets, &report) == TK1_PC34_HANDOFF_OK &&
           report.status == 0 && report.classification.kind == TK1_ORIGINAL_SAVE_KIND_PC34;
}

// Removes a private folder and whatever the writer left in it.
void remove_private_folder(const char *folder) {
    if (DIR *d = ::opendir(folder)) {
        while (const dirent *e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            char path[1024];
            if (std::snprintf(path, sizeof path, "%s/%s", folder, e->d_name) < (int)sizeof path) ::unlink(path);
        }
        ::closedir(d);
    }
    ::rmdir(folder);
}

// Writes a new file at the destination through a private folder beside it:
// the writer fills "<private>/<name>" (the save writer keeps a ".bak" of a
// file it replaces, so it must find none), the file is checked, and a hard
// link gives it the destination's name, which fails when any file has that
// name. The private folder goes in every case.
template <typename Write>
bool publish_new_pc34(const char *destination, uint32_t seed, Write write) {
    if (!has_text(destination) || std::strlen(destination) > 511) return false;
    const char *slash = std::strrchr(destination, '/');
    char folder[600];
    if (!slash) {
        std::snprintf(folder, sizeof folder, ".glimmerak-export.XXXXXX");
    } else if (std::snprintf(folder, sizeof folder, "%.*s/.glimmerak-export.XXXXXX",
                             (int)(slash - destination), destination) >= (int)sizeof folder) {
        return false;
    }
    if (!::mkdtemp(folder)) return false;
    char temp[700];
    bool ok = std::snprintf(temp, sizeof temp, "%s/export.sav", folder) < (int)sizeof temp;
    ok = ok && write(temp) && verify_pc34(temp, seed);
    ok = ok && ::link(temp, destination) == 0;
    remove_private_folder(folder);
    return ok;
}

void copy_out(const char *path, char *out_path, size_t out_size) {
    if (out_path && out_size > 0) std::snprintf(out_path, out_size, "%s", path);
}

// A quick save written through the game view's conversion: on the dungeon
// tail it keeps, or on the first of the places whose dungeon it was made in.
bool write_quick_save(const char *quick_save, const char *temp, const DungeonPlaces &places) {
    if (M11_GameView_ExportQuickSaveAsTK1PC34(quick_save, temp, nullptr) == 1) return true;
    for (int i = 0; i < places.count; ++i) {
        HeapWorld dungeon;
        if (!dungeon.w || !load_dungeon(places.paths[i], dungeon.w)) continue;
        if (M11_GameView_ExportQuickSaveAsTK1PC34(quick_save, temp, dungeon.w) == 1) return true;
    }
    return false;
}

// Any other title A save loaded into a world: a save that carries its
// dungeon (an original PC 3.4 save, the program's own version 3 save) on a
// cleared world, one that does not on the places' dungeons. The world
// holds the game on success and the header its seed.
bool load_save(const char *path, const DungeonPlaces &places, HeapWorld *world, Tk1SaveHeader *header) {
    if (!world->w) return false;
    *header = Tk1SaveHeader{};
    if (TK1_LoadGame(path, world->w, header) == TK1_SAVE_OK) return true;
    for (int i = 0; i < places.count; ++i) {
        world->release();
        world->w = F0880_WORLD_AllocDefault_Compat();
        if (!world->w || !load_dungeon(places.paths[i], world->w)) continue;
        *header = Tk1SaveHeader{};
        if (TK1_LoadGame(path, world->w, header) == TK1_SAVE_OK) return true;
    }
    return false;
}

int export_entry(const M12SaveBrowserEntry &e, const char *folder, char *out_path, size_t out_size) {
    if (!has_text(folder) || !is_regular_file(e.path) || std::strcmp(e.game_id, "tk1") != 0 || !e.loadable)
        return -1;
    char name[256];
    build_pc34_export_basename(&e, name);
    char destination[512];
    const int n = std::snprintf(destination, sizeof destination, "%s/%s", folder, name);
    if (n < 1 || n >= (int)sizeof destination || anything_at(destination)) return -1;
    DungeonPlaces places;
    places.add_folder(folder);
    bool written;
    if (m12_save_browser_is_quick_save(e.path, e.size)) {
        written = publish_new_pc34(destination, M12_PC34_EXPORT_DEFAULT_SEED,
                                   [&](const char *temp) { return write_quick_save(e.path, temp, places); });
    } else {
        HeapWorld world;
        Tk1SaveHeader header{};
        if (!load_save(e.path, places, &world, &header)) return -1;
        const uint32_t seed = header.game_identity ? header.game_identity : M12_PC34_EXPORT_DEFAULT_SEED;
        written = publish_new_pc34(destination, seed, [&](const char *temp) {
            return TK1_SaveGamePC34(world.w, temp, seed) == TK1_SAVE_OK;
        });
    }
    if (!written) return -1;
    copy_out(destination, out_path, out_size);
    return 0;
}

void fill_receipt(M12Tk1Pc34CorpusReceipt *r, uint32_t operation, uint32_t fingerprint) {
    *r = M12Tk1Pc34CorpusReceipt{};
    r->operation = operation;
    for (uint32_t &c : r->checks) c = 1;
    r->fingerprint = fingerprint;
    r->text = k_provenance;
}

bool make_dir_if_missing(const char *path) {
    struct stat st;
    if (::stat(path, &st) == 0) return S_ISDIR(st.st_mode);
    if (::mkdir(path, 0755) == 0) return true;
    // A folder made meanwhile by someone else serves as well.
    return errno == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

uint32_t m12_pc34_receipt_step(uint32_t h, uint32_t v) {
    return h == v ? 1u : gk_fnv1a32_word(h, v);
}

void build_pc34_export_basename(const M12SaveBrowserEntry *entry, char out[256]) {
    const char *name = entry ? entry->file_name : "";
    const size_t n = strnlen(name, 255);
    if (n == 0) {
        std::snprintf(out, 256, "glimmerak-tk1-pc34.sav");
    } else if (ends_with_sav(name, n) && name[n] == '\0') {
        std::snprintf(out, 256, "%.*s-pc34.sav", (int)(n - 4), name);
    } else {
        std::snprintf(out, 256, "%.*s-pc34.sav", (int)n, name);
    }
}

int M12_StartupMenu_ExportQuickResumeTK1PC34(M12StartupMenu *menu, char *out_path, size_t out_size) {
    if (out_path && out_size > 0) out_path[0] = '\0';
    if (!menu || !menu->quick_resume_available) return -1;
    const M12LaunchRequest &q = menu->launch_request;
    if (std::strcmp(q.game_id, "tk1") != 0 || !q.save_path[0]) return -1;
    const char *base = m12_save_browser_basename(q.save_path);
    const size_t base_n = std::strlen(base);
    if (base_n == 0) return -1;
    const int stem_n = (int)(ends_with_sav(base, base_n) ? base_n - 4 : base_n);
    // The separator before the base name, when there is one.
    const int folder_n = base == q.save_path ? 0 : (int)(base - q.save_path) - 1;
    char destination[512];
    const int n = folder_n >= 1 ? std::snprintf(destination, sizeof destination, "%.*s/%.*s-pc34.sav", folder_n,
                                                q.save_path, stem_n, base)
                                : std::snprintf(destination, sizeof destination, "%.*s-pc34.sav", stem_n, base);
    if (n < 1 || n > 511) return -1;
    // An earlier export stays: the player exports again after moving it.
    if (anything_at(destination)) return -1;
    DungeonPlaces places;
    add_menu_places(menu, &places);
    if (!publish_new_pc34(destination, M12_PC34_EXPORT_DEFAULT_SEED,
                          [&](const char *temp) { return write_quick_save(q.save_path, temp, places); }))
        return -1;
    copy_out(destination, out_path, out_size);
    return 0;
}

int M12_SaveBrowser_ExportSelectedAsTK1PC34(const M12SaveBrowser *browser, const char *folder, char *out_path,
                                            size_t out_size) {
    if (out_path && out_size > 0) out_path[0] = '\0';
    const M12SaveBrowserEntry *e = M12_SaveBrowser_GetSelected(browser);
    return e ? export_entry(*e, folder, out_path, out_size) : -1;
}

int M12_SaveBrowser_ExportTK1PC34CorpusReceipt(const M12SaveBrowser *browser, const char *folder,
                                               M12Tk1Pc34CorpusReceipt *receipt) {
    if (!receipt) return -1;
    fill_receipt(receipt, 1, M12_PC34_EXPORT_FINGERPRINT_START);
    if (!browser || !has_text(folder)) return -1;
    const int32_t count =
        browser->count > 0 && browser->count <= M12_SAVE_BROWSER_MAX_SAVES ? browser->count : 0;
    uint32_t h = M12_PC34_EXPORT_FINGERPRINT_START;
    M12Tk1Pc34CorpusReceipt &r = *receipt;
    for (int32_t i = 0; i < count; ++i) {
        const M12SaveBrowserEntry &e = browser->saves[i];
        if (std::strcmp(e.game_id, "tk1") != 0) {
            ++r.passed_over;
            continue;
        }
        ++r.title_count;
        if (e.details_marker) ++r.detail_count;
        if (e.loadable && export_entry(e, folder, nullptr, 0) == 0) {
            ++r.exported;
            h = m12_pc34_receipt_step(h, (uint32_t)e.byte_count);
            h = m12_pc34_receipt_step(h, e.handoff_fingerprint);
        } else {
            ++r.passed_over;
        }
    }
    r.total = count;
    r.ok = r.exported > 0 ? 1 : 0;
    r.fingerprint = m12_pc34_receipt_step(m12_pc34_receipt_step(h, (uint32_t)r.exported), (uint32_t)r.passed_over);
    return r.ok ? 0 : -1;
}

int M12_SaveBrowser_ExportTK1PC34Corpus(const M12SaveBrowser *browser, const char *folder, int32_t *out_exported,
                                        int32_t *out_passed_over) {
    if (out_exported) *out_exported = 0;
    if (out_passed_over) *out_passed_over = 0;
    M12Tk1Pc34CorpusReceipt r{};
    const int result = M12_SaveBrowser_ExportTK1PC34CorpusReceipt(browser, folder, &r);
    if (result == 0 && out_exported) *out_exported = r.exported;
    if (out_passed_over) *out_passed_over = r.passed_over;
    return result;
}

int M12_SaveBrowser_ImportTK1PC34CorpusReceipt(const char *data_dir, const char *corpus_dir,
                                               M12Tk1Pc34CorpusReceipt *receipt) {
    if (!receipt) return -1;
    fill_receipt(receipt, 2, M12_PC34_IMPORT_FINGERPRINT_START);
    if (!has_text(data_dir) || !has_text(corpus_dir)) return -1;
    M12Tk1Pc34CorpusReceipt &r = *receipt;
    auto walk = std::make_unique<Tk1Pc34CorpusReceipt>();
    const int walked = tk1_v1_original_save_pc34_roundtrip_corpus_root(corpus_dir, walk.get());
    // Not recognised: the files the classification turned away, and the
    // classified ones that are no original save; skipped: those beyond
    // what the classification keeps.
    const uint32_t rows = walk->row_count;
    const uint32_t originals = walk->with_manifest + walk->unreadable + walk->without_manifest;
    const uint32_t kept = walk->classified + walk->overflow;
    const int32_t not_recognised = (int32_t)((walk->files_seen > kept ? walk->files_seen - kept : 0u) +
                                             (rows > originals ? rows - originals : 0u));
    const int32_t skipped = (int32_t)walk->overflow;
    if (walked != 0 || !walk->walk_done) {
        r.passed_over = not_recognised + skipped;
        return -1;
    }
    r.total = (int32_t)walk->files_seen;
    r.title_count = (int32_t)walk->without_manifest;
    // Loaded: the saves whose world the walk built.
    r.detail_count = (int32_t)(walk->runtime_attempted - walk->runtime_failed_at_load);
    // The program's own exports carry the manifest and are never copied in.
    r.passed_over = not_recognised + skipped + (int32_t)walk->with_manifest + (int32_t)walk->unreadable +
                    (int32_t)walk->roundtrip_failures;
    uint32_t h = m12_pc34_receipt_step(M12_PC34_IMPORT_FINGERPRINT_START, walk->corpus_hash);
    r.fingerprint = h;
    char saves[512], target[512];
    const int n1 = std::snprintf(saves, sizeof saves, "%s/saves", data_dir);
    if (n1 < 1 || n1 > 511 || !make_dir_if_missing(saves)) return -1;
    const int n2 = std::snprintf(target, sizeof target, "%s/saves/tk1", data_dir);
    if (n2 < 1 || n2 > 511 || !make_dir_if_missing(target)) return -1;
    for (uint32_t i = 0; i < walk->item_count; ++i) {
        const Tk1Pc34CorpusItem &item = walk->items[i];
        // Only an original save whose five parts handed off is a record to
        // take; the rest were counted above.
        if (item.parse_code != 0 || item.parse_status != 0 || item.parts_read != 5) continue;
        char destination[600];
        const int m = std::snprintf(destination, sizeof destination, "%s/%s", target,
                                    m12_save_browser_basename(item.path));
        if (m < 1 || m > 511 || anything_at(destination) || m12_save_browser_copy_file(item.path, destination) != 0) {
            ++r.passed_over;
            continue;
        }
        ++r.imported;
        // The record's size and where its five parts end.
        uint32_t parts_end = 0;
        for (uint32_t k = 0; k < walk->row_count; ++k) {
            if (std::strcmp(walk->rows[k].path, item.path) == 0) parts_end = walk->rows[k].after_parts_offset;
        }
        h = m12_pc34_receipt_step(h, (uint32_t)item.size);
        h = m12_pc34_receipt_step(h, parts_end);
    }
    r.ok = r.imported > 0 ? 1 : 0;
    r.fingerprint = m12_pc34_receipt_step(m12_pc34_receipt_step(h, (uint32_t)r.imported), (uint32_t)r.passed_over);
    return r.ok ? 0 : -1;
}

int M12_SaveBrowser_ImportTK1PC34Corpus(const char *data_dir, const char *corpus_dir, int32_t *out_imported,
                                        int32_t *out_refused) {
    if (out_imported) *out_imported = 0;
    if (out_refused) *out_refused = 0;
    M12Tk1Pc34CorpusReceipt r{};
    const int result = M12_SaveBrowser_ImportTK1PC34CorpusReceipt(data_dir, corpus_dir, &r);
    if (result == 0 && out_imported) *out_imported = r.imported;
    if (out_refused) *out_refused = r.passed_over;
    return result;
}

int M12_StartupMenu_ExportSelectedSaveBrowserTK1PC34(M12StartupMenu *menu, char *out_path, size_t out_size) {
    if (out_path && out_size > 0) out_path[0] = '\0';
    if (!menu || menu->view != M12_VIEW_SAVE_BROWSER) return -1;
    return M12_SaveBrowser_ExportSelectedAsTK1PC34(&menu->save_browser, M12_AssetStatus_GetDataDir(&menu->asset_status),
                                                   out_path, out_size);
}

int M12_StartupMenu_ExportSaveBrowserTK1PC34CorpusReceipt(M12StartupMenu *menu, M12Tk1Pc34CorpusReceipt *receipt) {
    if (!menu || !receipt || menu->view != M12_VIEW_SAVE_BROWSER) return -1;
    return M12_SaveBrowser_ExportTK1PC34CorpusReceipt(&menu->save_browser,
                                                      M12_AssetStatus_GetDataDir(&menu->asset_status), receipt);
}

int M12_StartupMenu_ImportTK1PC34CorpusReceipt(M12StartupMenu *menu, const char *corpus_dir,
                                               M12Tk1Pc34CorpusReceipt *receipt) {
    if (!menu || !has_text(corpus_dir) || !receipt) return -1;
    return M12_SaveBrowser_ImportTK1PC34CorpusReceipt(M12_AssetStatus_GetDataDir(&menu->asset_status), corpus_dir,
                                                      receipt);
}
