// Walks a folder holding one arbitrary file as a corpus of original PC
// saves: the folder classification, the manifest peek, the second look at
// the bytes, the parse and the round trip all meet damaged saves here, and
// the receipt must stay consistent with itself (no more items than rows,
// a corpus hash only with a passing save).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_file.h"
#include "tk1_pc34_corpus_walk.h"

namespace {

const std::string &folder() {
    static const std::string path = [] {
        const char *tmp = std::getenv("TMPDIR");
        char pid[16];
        std::snprintf(pid, sizeof pid, "%010d", (int)getpid());
        std::string p = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/corpus-walk." + pid;
        ::mkdir(p.c_str(), 0700);
        return p;
    }();
    return path;
}

void remove_folder() { ::rmdir(folder().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string save = [] {
        const std::string p = folder() + "/TKSAVE.DAT";
        // Handlers run in reverse: the file goes first, then its folder.
        std::atexit(remove_folder);
        std::atexit(fuzzfile::remove_scratch_files);
        fuzzfile::scratch_files().push_back(p);
        return p;
    }();
    if (!fuzzfile::put(save, data, size)) return 0;
    auto receipt = std::make_unique<Tk1Pc34CorpusReceipt>();
    const int code = tk1_v1_original_save_pc34_roundtrip_corpus_root(folder().c_str(), receipt.get());
    if (code != 0 && code != -4) std::abort();
    if (receipt->item_count > receipt->row_count || receipt->row_count > 1) std::abort();
    if ((receipt->corpus_hash != 0) != (receipt->passing > 0)) std::abort();
    if (receipt->passing + receipt->roundtrip_failures != receipt->files_finished) std::abort();
    return 0;
}
