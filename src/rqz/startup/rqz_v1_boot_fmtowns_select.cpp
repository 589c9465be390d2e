// Title B's FM Towns media for a launch: the edition's data folder found
// by its graphics digest wherever it lies below the given path (a plain
// folder, its "fmtowns_iso" copy, or the disc image itself), then the
// start's files and the 24 champion portraits read into the profile from
// beside it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/containers/asset_iso.h"
#include "shared/media/asset_vpath.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/saves/rqz_v1_variants.h"

namespace {

bool given(const char *s) { return s && *s; }

void free_media(RqzV1BootProfile *profile) {
    for (RqzV1BootMedia &m : profile->fmtowns_media) {
        std::free(m.bytes);
        m = RqzV1BootMedia{};
    }
    for (RqzV1BootMedia &m : profile->fmtowns_portraits) {
        std::free(m.bytes);
        m = RqzV1BootMedia{};
    }
    std::memset(profile->fmtowns_portrait_names, 0, sizeof profile->fmtowns_portrait_names);
    profile->fmtowns_portrait_count = 0;
}

bool read_media(const std::string &path, RqzV1BootMedia *out) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(path.c_str(), &bytes, &size) != 1 || !bytes || size == 0) {
        std::free(bytes);
        return false;
    }
    out->bytes = bytes;
    out->size = size;
    return true;
}

bool ends_with_nocase(const std::string &text, const std::string &tail) {
    return text.size() >= tail.size() && strcasecmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

// The portraits in the order the edition's start reads them.
constexpr const char *kPortraits[RQZ_BOOT_FMTOWNS_PORTRAITS] = {
    "LEYLA.CMP",  "TIGGY.CMP", "WUTSE.CMP", "LEIF.CMP",  "ELIJA.CMP", "STAMM.CMP",   "HALK.CMP", "ZED.CMP",
    "DAROOU.CMP", "CHANI.CMP", "SYRA.CMP",  "IAIDO.CMP", "GANDO.CMP", "HISSSSA.CMP", "WUUF.CMP", "NABI.CMP",
    "AZIZI.CMP",  "SONJA.CMP", "GOTHMOG.CMP", "BORIS.CMP", "MOPHUS.CMP", "ALEX.CMP", "HAWK.CMP", "LINFLAS.CMP"};

// One portrait into the profile's next place: a file of exactly 508 bytes.
bool take_portrait(RqzV1BootProfile *profile, const std::string &path, const char *name) {
    const int32_t at = profile->fmtowns_portrait_count;
    if (at >= RQZ_BOOT_FMTOWNS_PORTRAITS || std::strlen(name) >= RQZ_BOOT_FMTOWNS_PORTRAIT_NAME) return false;
    RqzV1BootMedia &m = profile->fmtowns_portraits[at];
    if (!read_media(path, &m)) return false;
    if (m.size != RQZ_BOOT_FMTOWNS_PORTRAIT_BYTES) {
        std::free(m.bytes);
        m = RqzV1BootMedia{};
        return false;
    }
    std::snprintf(profile->fmtowns_portrait_names[at], RQZ_BOOT_FMTOWNS_PORTRAIT_NAME, "%s", name);
    profile->fmtowns_portrait_count = at + 1;
    return true;
}

struct DiscPortraits {
    std::vector<std::string> names;
    bool refused = false;  // a portrait that is no 508-byte file, or a 25th
};

void note_disc_portrait(const char *name, int is_directory, uint32_t size, void *user) {
    auto *d = static_cast<DiscPortraits *>(user);
    if (is_directory) return;
    if (size != RQZ_BOOT_FMTOWNS_PORTRAIT_BYTES || d->names.size() >= RQZ_BOOT_FMTOWNS_PORTRAITS) {
        d->refused = true;
        return;
    }
    d->names.push_back(name);
}

// The 24 portraits beside the data folder. On a disc image every file of
// its PORTRAIT folder is one, and there must be exactly 24; a folder (or
// an archive of the disc's files) is read by the portraits' names.
bool read_portraits(RqzV1BootProfile *profile, const std::string &root) {
    // "image::": the data folder lies on a disc image that is a plain file.
    if (root.size() > 2 && root.find("::") == root.size() - 2) {
        const std::string image = root.substr(0, root.size() - 2);
        DiscPortraits found;
        if (iso_list_folder(image.c_str(), "PORTRAIT", note_disc_portrait, &found) == 1) {
            if (found.refused || found.names.size() != RQZ_BOOT_FMTOWNS_PORTRAITS) return false;
            for (const std::string &name : found.names)
                if (!take_portrait(profile, root + "PORTRAIT/" + name, name.c_str())) return false;
            return true;
        }
        // Not an image the ISO reader walks (an archive of the disc's
        // files): the portraits by name, as from a folder.
    }
    for (const char *name : kPortraits)
        if (!take_portrait(profile, root + "PORTRAIT/" + name, name)) return false;
    return true;
}

}  // namespace

int rqz_v1_boot_reselect_fmtowns_variant_pc34(RqzV1BootProfile *profile, const char *path, int32_t variant) {
    if (!profile || !given(path) || (variant != 9 && variant != 10)) return 0;
    const bool english = variant == 9;
    const RqzV1VariantInfo info = rqz_v1_runtime_get_variant_info((uint32_t)variant);
    if (!given(info.graphics_md5) || !given(info.dungeon_md5)) return 0;
    free_media(profile);

    // The graphics file of this language's edition, wherever it lies below
    // the path; the files the start needs sit beside its data folder.
    const char *wanted[] = {info.graphics_md5, nullptr};
    char found[sizeof profile->graphics_path] = "";
    if (asset_find_by_md5_list(path, wanted, found, sizeof found, nullptr, 8) != 1) return 0;
    const std::string data_name = english ? "CDATA" : "CJDATA";
    const std::string graphics(found);
    if (!ends_with_nocase(graphics, data_name + "/GRAPHICS.DAT")) return 0;
    const std::string root = graphics.substr(0, graphics.size() - data_name.size() - std::strlen("/GRAPHICS.DAT"));
    const std::string data = root + data_name + "/";
    const std::string dungeon = data + "DUNGEON.DAT";
    if (dungeon.size() >= sizeof profile->dungeon_path || !asset_file_matches_md5(dungeon.c_str(), info.dungeon_md5))
        return 0;

    // The start itself cannot run without the first six; the story, the
    // ending and the utility program are read when the disc carries them.
    const struct {
        int32_t slot;
        std::string path;
        bool required;
    } files[] = {
        {RQZ_BOOT_FMTOWNS_GRAPHICS, graphics, true},
        {RQZ_BOOT_FMTOWNS_DUNGEON, dungeon, true},
        {RQZ_BOOT_FMTOWNS_PROGRAM, root + (english ? "VRTWE.EXP" : "VRTWJ.EXP"), true},
        {RQZ_BOOT_FMTOWNS_MINI, data + "MINI.DAT", true},
        {RQZ_BOOT_FMTOWNS_TITLE_ANM, root + "TITLE.ANM", true},
        {RQZ_BOOT_FMTOWNS_SWITCH, root + "SWITCHTW.EXP", true},
        {RQZ_BOOT_FMTOWNS_STORY_ANM, root + "STORY.ANM", false},
        {RQZ_BOOT_FMTOWNS_ENDING_ANM, root + "ENDING.ANM", false},
        {RQZ_BOOT_FMTOWNS_UTILITY, root + (english ? "UTILE.EXP" : "UTILJ.EXP"), false},
    };
    for (const auto &f : files) {
        if (!read_media(f.path, &profile->fmtowns_media[f.slot]) && f.required) {
            free_media(profile);
            return 0;
        }
    }
    if (!read_portraits(profile, root)) {
        free_media(profile);
        return 0;
    }
    // The start-up save image must be this edition's own.
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    const char *mini_md5 = digests ? digests->rqz_fmtowns_mini_md5[english ? 0 : 1] : nullptr;
    if (given(mini_md5)) {
        const RqzV1BootMedia &mini = profile->fmtowns_media[RQZ_BOOT_FMTOWNS_MINI];
        char md5[33] = "";
        if (asset_memory_md5_hex(mini.bytes, (size_t)mini.size, md5) != 1 || strcasecmp(md5, mini_md5) != 0) {
            free_media(profile);
            return 0;
        }
    }

    // Bytes a scan held belong to the pair it found, not to this one.
    std::free(profile->graphics_bytes);
    std::free(profile->dungeon_bytes);
    profile->graphics_bytes = profile->dungeon_bytes = nullptr;
    profile->graphics_size = profile->dungeon_size = 0;
    std::snprintf(profile->graphics_path, sizeof profile->graphics_path, "%s", graphics.c_str());
    std::snprintf(profile->dungeon_path, sizeof profile->dungeon_path, "%s", dungeon.c_str());
    std::snprintf(profile->graphics_md5, sizeof profile->graphics_md5, "%s", info.graphics_md5);
    std::snprintf(profile->dungeon_md5, sizeof profile->dungeon_md5, "%s", info.dungeon_md5);
    profile->graphics_kind = rqz_v1_boot_graphics_kind(profile->graphics_path);
    profile->variant = variant;
    profile->graphics_found = profile->dungeon_found = profile->assets_ready = 1;
    if (profile->state < RQZ_BOOT_STATE_ASSETS_READY) profile->state = RQZ_BOOT_STATE_ASSETS_READY;
    rqz_v1_boot_startup_assets_resolve_pc34(profile);
    return 1;
}
