// Fuzzes the reader of PC files of LZW-coded bitmaps: the bytes are written
// to a file, opened, and every listed entry is loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "shared/formats/tk1_v1_gfx.h"

namespace {

// Each input becomes GFX.DAT in a temporary directory, is opened by path, and has its entries
// loaded and freed in turn. Directory and reader object are static, shared by all runs, so the
// reader is initialised before every open and the file removed afterwards; rmdir at exit needs an
// empty directory.
std::string s_dir;

void remove_dir() {
    if (!s_dir.empty()) ::rmdir(s_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (s_dir.empty()) {
        char tmpl[] = "/tmp/gk-fuzz-gfx.XXXXXX";
        if (!::mkdtemp(tmpl)) return 0;
        s_dir = tmpl;
        std::atexit(remove_dir);
    }
    std::string path = s_dir + "/GFX.DAT";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    static auto file = std::make_unique<Tk1V1GfxFile>();
    TK1_V1_GFX_InitPc34Compat(file.get());
    if (written && TK1_V1_GFX_OpenDatPc34Compat(file.get(), path.c_str())) {
        // Tries an index on each side of the list: 3 entries give -1 to 3.
        for (int entry = -1; entry <= file->entry_count && entry < 40; ++entry) {
            Tk1V1GfxBitmap bitmap;
            if (TK1_V1_GFX_LoadBitmapPc34Compat(file.get(), entry, &bitmap)) TK1_V1_GFX_FreeBitmapPc34Compat(&bitmap);
        }
        TK1_V1_GFX_ClosePc34Compat(file.get());
    }
    std::remove(path.c_str());
    return 0;
}
