/*
 * Finds the Track 19 bank of item names that matches the Track 02 digest and binds it to the
 * running world. The digest selects an edition and its two possible file names, which are then
 * looked for beside the source, beside the cue sheet and in the data folder. The world must
 * already exist, and the first bank accepted settles the result.
 */
#include "gameview/veskar/veskar_track19_m11.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/fsp_paths.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_ascii.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track19.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

// One edition's two candidate file names. The edition number is also checked against the bank that
// was read.
struct BankFiles {
    int edition;
    const char *dump;
    const char *iso;
};
constexpr BankFiles kJapan{1, "Tarkaneth - Veskariad (Japan) (Rev 1) (Track 19).bin", "VKJP19.iso"};
constexpr BankFiles kUsa{2, "Tarkaneth - Veskariad (USA) (Track 19).bin", "VKUS19.iso"};

bool has_text(const char *s) { return s && *s; }

// The disc a digest names: the Japanese raw Track 02, or the US raw Track
// 02 and its ISO. The CloneCD and Japanese ISO images select none.
const BankFiles *files_for(const char *md5) {
    switch (veskar_v1_track02_variant_for_md5(md5)) {
    case 1: return &kJapan;
    case 2:
    case 5: return &kUsa;
    default: return nullptr;
    }
}

bool ends_in_cue(const char *path) {
    const size_t n = path ? std::strlen(path) : 0;
    return n > 4 && gk_ascii_equal_nocase_n(path + n - 4, 4, ".cue", 4);
}

// The bank of the first of the folder's two names the reader accepts.
bool bank_in(const char *folder, const BankFiles &files, VeskarV1Track19ItemNameBank *bank) {
    // An empty folder means its path was unavailable, so it is skipped.
    if (!has_text(folder)) return false;
    char path[FSP_PATH_MAX];
    for (const char *name : {files.dump, files.iso}) {
        // A path that does not fit, a refused file or a bank of another edition moves on to the
        // next name; a matching file name alone is not enough.
        if (FSP_JoinPath(path, sizeof path, folder, name) && veskar_v1_track19_item_name_bank_file(path, bank) == 1 &&
            bank->edition == (uint32_t)files.edition)
            return true;
    }
    return false;
}

}  // namespace

int m11_veskar_bind_track19_item_names(M11GameView *view, const char *data_folder, const char *source_path,
                                       const char *md5, const char *cue_path) {
    if (!view || !view->veskar_runtime.world || !has_text(source_path) || !has_text(md5)) return 0;
    const BankFiles *files = files_for(md5);
    if (!files) return 0;
    // The bank is freed on every return, so its address must not be used after this call.
    std::unique_ptr<VeskarV1Track19ItemNameBank> bank(new (std::nothrow) VeskarV1Track19ItemNameBank);
    if (!bank) return 0;
    char source_folder[FSP_PATH_MAX] = "", cue_folder[FSP_PATH_MAX] = "";
    // A failed lookup leaves an empty string, which bank_in passes over.
    if (!FSP_ParentDir(source_folder, sizeof source_folder, source_path)) source_folder[0] = '\0';
    if (ends_in_cue(cue_path) && !FSP_ParentDir(cue_folder, sizeof cue_folder, cue_path)) cue_folder[0] = '\0';
    // The casts give the list one element type, which the loop needs to deduce it.
    for (const char *folder : {(const char *)source_folder, (const char *)cue_folder, data_folder}) {
        // Zeroed per folder, so nothing read from an earlier folder carries over.
        std::memset(static_cast<void *>(bank.get()), 0, sizeof *bank);
        // The world's answer is final: if it refuses this bank, later folders are not tried.
        if (bank_in(folder, *files, bank.get()))
            return veskar_v1_world_bind_track19_item_name_bank(view->veskar_runtime.world, bank.get(), files->edition);
    }
    return 0;
}
