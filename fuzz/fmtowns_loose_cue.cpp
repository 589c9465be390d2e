// Feeds a CUE sheet to the reading of loose FM Towns CD media: the sheet is
// written as the one ".cue" of a folder that holds an image beside it,
// with other images in a subfolder and in the parent folder, and read back
// with or without the parent search (the first byte). Whatever image name
// the sheet gives, what is read is a file beside the sheet, never one
// elsewhere; a failure hands back nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gameview/fmtowns_cd_audio_m11.h"

namespace {

const std::string kInside = "INSIDE-IMAGE";

bool put(const std::string &path, const std::string &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A folder of our own under TMPDIR, made once: root/outside.img,
// root/disc/{disc.img, inner/inner.img}.
const std::string &folder() {
    static const std::string made = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/fmtowns_loose_cue_XXXXXX";
        if (!mkdtemp(root.data())) std::abort();
        const std::string disc = root + "/disc";
        if (mkdir(disc.c_str(), 0700) != 0 || mkdir((disc + "/inner").c_str(), 0700) != 0)
            std::abort();
        if (!put(root + "/outside.img", "OUTSIDE") || !put(disc + "/disc.img", kInside) ||
            !put(disc + "/inner/inner.img", "INNER"))
            std::abort();
        return disc;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string &disc = folder();
    if (!put(disc + "/disc.cue", std::string(reinterpret_cast<const char *>(data + 1), size - 1)))
        std::abort();
    uint8_t *cue = nullptr;
    uint8_t *image = nullptr;
    size_t cue_size = 1, image_size = 1;
    const int ok = m11_read_loose_fmtowns_cue_media(disc.c_str(), data[0] & 1, &cue, &cue_size,
                                                    &image, &image_size);
    if (ok != 0 && ok != 1) std::abort();
    if (!ok && (cue || image || cue_size || image_size)) std::abort();
    if (ok) {
        if (cue_size != size - 1 || std::memcmp(cue, data + 1, cue_size) != 0) std::abort();
        // The only file beside the sheet is the inside image (or the sheet
        // itself, when it names its own file).
        const bool inside =
            image_size == kInside.size() && std::memcmp(image, kInside.data(), image_size) == 0;
        const bool itself = image_size == cue_size && std::memcmp(image, cue, cue_size) == 0;
        if (!inside && !itself) std::abort();
    }
    std::free(cue);
    std::free(image);
    return 0;
}
