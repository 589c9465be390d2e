// Feeds arbitrary bytes to title A's save readers: the classification of
// save bytes (both byte orders, both part layouts), the PC 3.4 header and
// part readers, the own save's header and the quick save's side file, so that no damaged save can make them read outside the
// bytes or report a classification that contradicts itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_file.h"
#include "tk1_original_save_classify.h"
#include "tk1_own_save.h"
#include "tk1_pc34_save_format.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void classify(const uint8_t *data, size_t size) {
    Tk1OriginalSaveClassification c;
    check(tk1_v1_original_save_classify_bytes(data, size, &c) == 1);
    check(c.size == size);
    check(c.kind >= 0 && c.kind <= 5);
    check(c.parts_verified <= 5);
    check(c.reason[sizeof c.reason - 1] == '\0');
    if (c.part_envelope_proven) check(c.after_parts_offset + c.bytes_after_parts == size);
    for (int order = 0; order < 2; ++order) {
        Tk1OriginalSaveClassification h{};
        classify_original_header_with_endian(data, size, order, &h);
    }
    Tk1OriginalHeaderReceipt r;
    check(tk1_v1_original_save_pc34_decode_header_receipt(data, size, &r) == 1);
}

void read_parts(const uint8_t *data, size_t size) {
    std::vector<uint8_t> header(512);
    size_t cursor = 0;
    tk1_v1_original_save_pc34_f0429_read_header(data, size, &cursor, header.data(), header.size());
    check(cursor == 0 || cursor == 512);
    std::vector<uint8_t> part(5120);
    for (int k = 0; k < 5 && cursor <= size; ++k) {
        size_t length = 0;
        uint16_t sum = 0;
        size_t before = cursor;
        int r = tk1_v1_original_save_pc34_read_part_f0419(data, size, &cursor, (uint16_t)k, 0, part.data(),
                                                          part.size(), &length, &sum);
        check(cursor <= size);
        if (r == -5) break;
        check(cursor == before + 2 + length);
    }
}

// The quick save's side file, read from a scratch save path.
void read_side_file(const uint8_t *data, size_t size) {
    static const std::string save = fuzzfile::scratch_path("tk1_saves", ".sav");
    static const std::string side = save + ".v1runtime";
    static bool registered = false;
    if (!registered) {
        fuzzfile::scratch_files().push_back(side);
        registered = true;
    }
    if (!fuzzfile::put(side, data, size)) return;
    Tk1V1RuntimeSidecar out;
    if (TK1_V1_RuntimeSidecar_ReadPc34Compat(save.c_str(), 1000, &out)) {
        check(size == 28 || size == 44 || size == 48);
        check(out.hall_frame_tick <= 1000);
    }
    if (size >= TK1_SAVE_HEADER_SIZE) {
        Tk1SaveHeader h;
        tk1_save_header_decode(data, &h);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    classify(data, size);
    read_parts(data, size);
    read_side_file(data, size);
    return 0;
}
