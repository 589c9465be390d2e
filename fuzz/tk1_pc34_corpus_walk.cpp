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

#include "fuzz/fuzz_file.h"
#include "tk1/saves/tk1_pc34_corpus_walk.h"

namespace {

// Plain buffers: they outlive every exit handler.
char g_folder[600];
char g_save[640];

void remove_scratch() {
    ::unlink(g_save);
    ::rmdir(g_folder);
}

bool make_scratch() {
    const char *tmp = std::getenv("TMPDIR");
    // A fixed-width process number keeps the paths' length the same from
    // one smoke run to the next.
    std::snprintf(g_folder, sizeof g_folder, "%s/corpus-walk.%010d", tmp && tmp[0] ? tmp : "/tmp", (int)getpid());
    std::snprintf(g_save, sizeof g_save, "%s/TKSAVE.DAT", g_folder);
    std::atexit(remove_scratch);
    return ::mkdir(g_folder, 0700) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = make_scratch();
    if (!ready || !fuzzfile::put(g_save, data, size)) return 0;
    auto receipt = std::make_unique<Tk1Pc34CorpusReceipt>();
    const int code = tk1_v1_original_save_pc34_roundtrip_corpus_root(g_folder, receipt.get());
    if (code != 0) std::abort();
    if (receipt->item_count > receipt->row_count || receipt->row_count > 1) std::abort();
    if ((receipt->corpus_hash != 0) != (receipt->passing > 0)) std::abort();
    if (receipt->passing + receipt->roundtrip_failures != receipt->files_finished) std::abort();
    return 0;
}
