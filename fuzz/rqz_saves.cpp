// Feeds arbitrary bytes to title B's save readers: the header check and
// the reads of a save held in memory and in a file (whole, the header
// alone, parts plain and unscrambled), its compatibility check and disk
// type, and the unwired header routines, so that no damaged save can make
// them read outside the bytes or change the caller's buffer when they
// refuse it. The input's first bytes choose the lengths asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "rqz_v1_save.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzzfile::scratch_path("rqz-save", ".gkav");
    if (!fuzzfile::put(path, data, size)) return 0;
    const int32_t length = size >= 2 ? (int32_t)(data[0] | (data[1] << 8)) % 1024 : 0;
    std::vector<uint8_t> buffer((size_t)length + 1, 0xA5);

    RqzOwnSaveHeader h;
    std::memset(h.bytes, 0xCC, sizeof h.bytes);
    const int memory = rqz_v1_load_game_bytes(data, size, length ? buffer.data() : nullptr, length, &h);
    check(memory == 0 || memory == RQZ_SAVE_ERR_IO || memory == RQZ_SAVE_ERR_HEADER);
    if (memory != 0) {
        for (size_t i = 0; i < buffer.size(); ++i) check(buffer[i] == 0xA5);
        for (uint8_t b : h.bytes) check(b == 0xCC);
    } else {
        check(std::memcmp(h.bytes, data, sizeof h.bytes) == 0);
        check(rqz_v1_save_header_check(&h) == 0);
        RqzOwnSaveHeader read, expected = h;
        check(rqz_v1_save_header_read(&read, &h) == 0);
        check(rqz_v1_save_header_verify(&expected, &h) == 0);
        (void)rqz_v1_save_header_compute_checksum(&h);
    }
    // The file readers agree with the reader over memory.
    std::vector<uint8_t> from_file((size_t)length + 1, 0xA5);
    RqzOwnSaveHeader fh;
    const int file = rqz_v1_load_game(path.c_str(), length ? from_file.data() : nullptr, length, &fh);
    check(file == memory);
    if (file == 0) check(std::memcmp(from_file.data(), buffer.data(), buffer.size()) == 0);
    RqzOwnSaveHeader only;
    check(rqz_v1_f1914_load_and_deobfuscate_saved_game_header(path.c_str(), &only) ==
          rqz_v1_load_game_bytes(data, size, nullptr, 0, nullptr));

    const int64_t offset = size >= 3 ? data[2] * 4 : 0;
    const int32_t part = length & ~1;
    std::vector<uint8_t> piece((size_t)part + 1);
    const int plain = rqz_v1_f1910_load_saved_game_part(path.c_str(), offset, piece.data(), part);
    check(plain == 0 || plain == RQZ_SAVE_ERR_IO);
    if (part > 0) check((plain == 0) == ((uint64_t)offset + (uint64_t)part <= size));
    const int scrambled =
        rqz_v1_f1913_load_and_deobfuscate_saved_game_part(path.c_str(), offset, piece.data(), part, size >= 4 ? data[3] : 0);
    check(scrambled == plain);

    const int compatible = rqz_v1_save_verify_compatible(path.c_str(), RQZ_SAVE_MAGIC, RQZ_SAVE_DEFAULT_IDENTITY);
    check(compatible <= 0 && compatible >= RQZ_SAVE_ERR_HEADER);
    const int disk = rqz_v1_save_disk_type(path.c_str());
    check(disk >= 1 && disk <= 6);
    return 0;
}
