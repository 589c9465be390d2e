/*
 * Opens a disc, either from a zip or from a loose CUE sheet, and extracts files from it by path.
 * In both cases the sheet is read first because it names the image, which is then held in memory
 * next to it. The disc variants go on to find the sector layout and fill the index, which
 * extraction from a package requires. A package owns its sheet and image until it is closed, and
 * opening clears the structure without releasing what it held, so close it before using it again.
 * Functions here return 1 for success and 0 for failure, except the layout test, which returns the
 * mode or -1.
 */
#include "shared/media/containers/fmtowns_package.h"

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_iso.h"
#include "shared/core/fsp_user_file.h"

namespace {

// A sheet is a few lines per track; anything far larger is not one.
constexpr uint64_t k_sheet_limit = 64u << 10;

// The whole file in a private mapping (freed with glimmerak_zip_free_mapped,
// like an image taken from a zip), so that a disc read loose and one read
// from its package are held and released the same way. A copy rather than
// a mapping of the file: the file may change or shrink while it is held.
bool read_image_mapped(const char *path, uint8_t **out, uint64_t *out_size) {
    *out = nullptr;
    *out_size = 0;
    FILE *fp = nullptr;
    if (FSP_OpenUserFile(path, "CD image", GLIMMERAK_ZIP_MAPPED_LIMIT, &fp) != FSP_USER_FILE_OPENED) return false;
    struct stat st;
    // The size is taken from the open handle, so it describes the file being read. An empty file
    // is refused because a mapping cannot have length zero.
    if (fstat(fileno(fp), &st) != 0 || st.st_size <= 0 || (uint64_t)st.st_size > GLIMMERAK_ZIP_MAPPED_LIMIT) {
        std::fclose(fp);
        return false;
    }
    const uint64_t size = (uint64_t)st.st_size;
    void *m = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
        std::fclose(fp);
        return false;
    }
    uint8_t *bytes = static_cast<uint8_t *>(m);
    uint64_t done = 0;
    // fread may deliver less than asked for, so it repeats until the size is reached or nothing
    // more comes.
    while (done < size) {
        const size_t n = std::fread(bytes + done, 1, (size_t)(size - done), fp);
        if (n == 0) break;
        done += n;
    }
    std::fclose(fp);
    // A file that became shorter since fstat is refused rather than returned with a tail of zeros.
    if (done != size) {
        glimmerak_zip_free_mapped(bytes, size);
        return false;
    }
    *out = bytes;
    *out_size = size;
    return true;
}

}  // namespace

// Loads sheet and image but does not look at the disc's contents, so index.valid stays 0. On
// failure the package owns nothing.
int fmtowns_package_open_image(FmtownsPackage *package, const char *zip,
                               GlimmerakZipProgress progress, void *user) {
    if (!package) return 0;
    std::memset(package, 0, sizeof *package);
    if (!zip || !zip[0]) return 0;
    uint8_t *cue = nullptr;
    uint64_t cue_size = 0;
    if (glimmerak_zip_extract_by_suffix(zip, ".cue", &cue, &cue_size) != GLIMMERAK_ZIP_OK || !cue) {
        std::free(cue);
        return 0;
    }
    char member[512];
    if (!fmtowns_cue_parse_image_member((const char *)cue, (size_t)cue_size, member,
                                        sizeof member)) {
        std::free(cue);
        return 0;
    }
    uint8_t *image = nullptr;
    uint64_t image_size = 0;
    // The member name comes from the sheet, not from a suffix search, so the zip must hold the
    // image under that name.
    const int rc = glimmerak_zip_extract_by_name_mapped_with_progress(zip, member, &image,
                                                                      &image_size, progress, user);
    // A result of -2 is passed on through stopped; after any other failure it stays 0.
    if (rc != GLIMMERAK_ZIP_OK) {
        std::free(cue);
        package->stopped = rc == -2 ? 1 : 0;
        return 0;
    }
    package->cue = cue;
    package->cue_size = (size_t)cue_size;
    package->image = image;
    package->image_size = image_size;
    return 1;
}

// Tries raw sectors, then plain ones, and returns the first mode whose probe succeeds. Each probe
// clears the index, so nothing from a failed first try remains in it. index may be null when only
// the mode is wanted.
int fmtowns_image_sector_mode(const uint8_t *image, uint64_t image_size, FmtownsDiscIndex *index) {
    FmtownsDiscIndex scratch;
    for (int mode : {1, 0}) {
        if (fmtowns_disc_probe(image, (size_t)image_size, mode, index ? index : &scratch) == 0) return mode;
    }
    return -1;
}

// Looks the file up in the image itself and needs no index, so the size of the listing table does
// not limit it. Folders are refused. The caller frees *out.
int fmtowns_image_extract(const uint8_t *image, uint64_t image_size, int sector_mode, const char *file,
                          uint8_t **out, size_t *out_size) {
    if (!out || !out_size) return 0;
    *out = nullptr;
    *out_size = 0;
    if (!image || !file) return 0;
    FmtownsDiscEntry entry;
    if (fmtowns_disc_locate(image, (size_t)image_size, sector_mode, file, &entry) != 0 || entry.is_directory)
        return 0;
    if (fmtowns_disc_extract_alloc(image, (size_t)image_size, sector_mode, &entry, out, out_size) != 0) {
        std::free(*out);
        *out = nullptr;
        *out_size = 0;
        return 0;
    }
    return 1;
}

int fmtowns_package_open_disc(FmtownsPackage *package, const char *zip,
                              GlimmerakZipProgress progress, void *user) {
    if (!fmtowns_package_open_image(package, zip, progress, user)) return 0;
    const int mode = fmtowns_image_sector_mode(package->image, package->image_size, &package->index);
    // The sheet and image stay in the package when no layout fits, so the caller must close it
    // after this failure too.
    if (mode < 0) return 0;
    package->sector_mode = mode;
    return 1;
}

int fmtowns_package_extract(const FmtownsPackage *package, const char *file, uint8_t **out,
                            size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    // Packages opened without the disc step have no valid index and are turned away here.
    if (!package || !package->index.valid) return 0;
    return fmtowns_image_extract(package->image, package->image_size, package->sector_mode, file, out, out_size);
}

// Counterpart of the zip version for a sheet on disk. The package gets the same kinds of memory, a
// malloc'd sheet and a mapped image, so one close serves both.
int fmtowns_package_open_sheet(FmtownsPackage *package, const char *cue_path) {
    if (!package) return 0;
    std::memset(package, 0, sizeof *package);
    if (!cue_path || !cue_path[0]) return 0;
    size_t cue_size = 0;
    char *cue = FSP_ReadUserFile(cue_path, "CUE sheet", k_sheet_limit, &cue_size, nullptr);
    if (!cue) return 0;
    char member[512], image_path[512];
    uint8_t *image = nullptr;
    uint64_t image_size = 0;
    // The image is loaded last in this chain, so whichever step fails, the sheet is all there is
    // to release.
    if (!fmtowns_cue_parse_image_member(cue, cue_size, member, sizeof member) ||
        !cue_resolve_payload_path(cue_path, member, image_path) ||
        !read_image_mapped(image_path, &image, &image_size)) {
        std::free(cue);
        return 0;
    }
    package->cue = reinterpret_cast<uint8_t *>(cue);
    package->cue_size = cue_size;
    package->image = image;
    package->image_size = image_size;
    return 1;
}

// As with the zip version, a failure in the layout test leaves the package loaded and still to be
// closed.
int fmtowns_package_open_sheet_disc(FmtownsPackage *package, const char *cue_path) {
    if (!fmtowns_package_open_sheet(package, cue_path)) return 0;
    const int mode = fmtowns_image_sector_mode(package->image, package->image_size, &package->index);
    if (mode < 0) return 0;
    package->sector_mode = mode;
    return 1;
}

// Writes "folder/name" for the chosen sheet. Hidden names, anything that is not a regular file,
// and names too long for the buffers are passed over.
int fmtowns_sheet_find(const char *folder, char *out, size_t capacity) {
    if (out && capacity) out[0] = '\0';
    if (!folder || !folder[0] || !out || capacity == 0) return 0;
    DIR *dir = opendir(folder);
    if (!dir) return 0;
    // The smallest name wins, so that the choice does not hang on the
    // order the system lists the folder in.
    char best[256] = "";
    while (const dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.' || !has_case_suffix(e->d_name, ".cue")) continue;
        if (std::strlen(e->d_name) >= sizeof best) continue;
        // Comparing before stat means that only a name that would win is looked up on disk.
        if (best[0] && std::strcmp(e->d_name, best) >= 0) continue;
        char path[1024];
        struct stat st;
        const int n = std::snprintf(path, sizeof path, "%s/%s", folder, e->d_name);
        if (n <= 0 || n >= (int)sizeof path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::snprintf(best, sizeof best, "%s", e->d_name);
    }
    closedir(dir);
    if (!best[0]) return 0;
    const int n = std::snprintf(out, capacity, "%s/%s", folder, best);
    // A path that was cut is cleared, so the caller never gets the name of a different file.
    if (n <= 0 || (size_t)n >= capacity) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// The sheet comes from malloc and the image from a mapping, so each needs its own release.
// Clearing the structure makes a second close harmless; the package must have been zeroed or
// passed to an open function before the first.
void fmtowns_package_close(FmtownsPackage *package) {
    if (!package) return;
    std::free(package->cue);
    if (package->image) glimmerak_zip_free_mapped(package->image, package->image_size);
    std::memset(package, 0, sizeof *package);
}
