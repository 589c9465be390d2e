// Feeds arbitrary bytes to title B's save readers: the header check and
// the reads of a save held in memory and in a file (whole, the header
// alone, parts plain and unscrambled), its compatibility check and disk
// type, and the unwired header routines, so that no damaged save can make
// them read outside the bytes or change the caller's buffer when they
// refuse it; then the load dispatch and the resume check over the input as
// a file, and the input as an own-format body put into a scratch runtime,
// which a refused body must leave byte for byte as it was. The input's
// first bytes choose the lengths asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The input as an own-format body: the first bytes made into a known
// version with its size (the rest of the body from the input, zeros past
// its end) and a header that agrees with the body, so the blocks behind
// the first checks are read; a refused body leaves the runtime as it was.
void own_body(const uint8_t *data, size_t size, RqzV1Runtime *rt, RqzV1Runtime *before) {
    static const uint32_t versions[] = {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const uint32_t version = versions[(size > 4 ? data[4] : 0) % 11];
    const int body_size = rqz_v1_own_save_body_size(version);
    std::vector<uint8_t> body(body_size ? (size_t)body_size : 26416, 0);
    std::memcpy(body.data(), data, size < body.size() ? size : body.size());
    std::memcpy(body.data(), "RZSF", 4);
    for (int i = 0; i < 4; ++i) {
        body[4 + i] = (uint8_t)(version >> (8 * i));
        body[8 + i] = (uint8_t)((uint32_t)body.size() >> (8 * i));
    }
    // Version 13's dungeon block, empty: the scratch runtime plays none.
    if (version == 13) body.resize(body.size() + 8, 0);
    std::memcpy(body.data() + 132, body.data() + 112, 4);  // the timeline's clock
    const uint32_t clock = body[112] | body[113] << 8 | body[114] << 16 | (uint32_t)body[115] << 24;
    RqzOwnSaveHeader h;
    check(rqz_v1_save_header_build(&h, RQZ_SAVE_MAGIC, (uint16_t)(body[24] | body[25] << 8), 0, 0, 0, 0, 0,
                                   (uint64_t)clock << 32, 0) == 0);
    std::memcpy(static_cast<void *>(before), rt, sizeof *rt);
    const int applied = rqz_v1_runtime_apply_own_save(rt, &h, body.data(), body.size());
    check(applied == 0 || applied == -1);
    if (applied != 0 || body_size == 0) check(applied == -1 && std::memcmp(before, rt, sizeof *rt) == 0);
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

    // The same bytes as any title B save by path, and as an own-format body,
    // into a scratch runtime.
    static RqzV1Runtime *rt = new RqzV1Runtime();
    static RqzV1Runtime *before = new RqzV1Runtime();
    static const std::string named = fuzzfile::scratch_path("rqz-dispatch", ".DAT");
    rqz_v1_runtime_init(rt, ".");
    if (fuzzfile::put(named, data, size)) {
        const int resumable = rqz_v1_runtime_can_load_resume_path(named.c_str());
        check(resumable == 0 || resumable == 1);
        RqzV1SaveFileSummary summary;
        const int described = rqz_v1_save_describe_file(named.c_str(), &summary);
        check(described == 0 || (summary.kind >= 1 && summary.kind <= 3 && summary.champion_count <= 4 &&
                                 summary.loadable == resumable));
        const int loaded = rqz_v1_runtime_load_game_from_path(rt, named.c_str());
        check(loaded <= 0);
    }
    own_body(data, size, rt, before);
    rqz_v1_runtime_cleanup(rt);
    return 0;
}
