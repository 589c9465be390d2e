#include "fmtowns_package.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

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
    const int rc = glimmerak_zip_extract_by_name_mapped_with_progress(zip, member, &image,
                                                                      &image_size, progress, user);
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

int fmtowns_image_sector_mode(const uint8_t *image, uint64_t image_size, FmtownsDiscIndex *index) {
    FmtownsDiscIndex scratch;
    for (int mode : {1, 0}) {
        if (fmtowns_disc_probe(image, (size_t)image_size, mode, index ? index : &scratch) == 0) return mode;
    }
    return -1;
}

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
    if (mode < 0) return 0;
    package->sector_mode = mode;
    return 1;
}

int fmtowns_package_extract(const FmtownsPackage *package, const char *file, uint8_t **out,
                            size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!package || !package->index.valid) return 0;
    return fmtowns_image_extract(package->image, package->image_size, package->sector_mode, file, out, out_size);
}

void fmtowns_package_close(FmtownsPackage *package) {
    if (!package) return;
    std::free(package->cue);
    if (package->image) glimmerak_zip_free_mapped(package->image, package->image_size);
    std::memset(package, 0, sizeof *package);
}
