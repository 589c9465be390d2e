#include "rqz_v1_rqzwin_export.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "rqz_v1_atari_save_file.h"
#include "rqz_v1_rqzwin_save.h"
#include "rqz_v1_runtime.h"
#include "tk1_own_save.h"

int rqz_v1_rqzwin_512_export_verified_rqz_save(const uint8_t *bytes, size_t size, int timer_size, uint8_t *out,
                                               size_t capacity, size_t *out_length) {
    if (out_length) *out_length = 0;
    if (!bytes || !out || !out_length) return -1;
    if (capacity < size) return -2;
    auto source = std::make_unique<RqzV1RqzwinBody>();
    if (rqz_v1_rqzwin_512_verify_save_body(bytes, size, timer_size, source.get()).code != 0 ||
        source->first_block.verdict != 1 || source->remainder_too_long)
        return -3;
    std::memmove(out, bytes, size);
    auto copy = std::make_unique<RqzV1RqzwinBody>();
    if (rqz_v1_rqzwin_512_verify_save_body(out, size, timer_size, copy.get()).code != 0 ||
        copy->body_length != source->body_length || copy->remainder_length != source->remainder_length ||
        copy->remainder_hash != source->remainder_hash)
        return -4;
    *out_length = size;
    return 0;
}

int rqz_v1_runtime_export_rqzwin_source_save_to_path(const RqzV1Runtime *runtime, const char *destination) {
    if (!runtime || !destination || !destination[0]) return -1;
    const RqzV1RqzwinProvenance &p = runtime->rqzwin.provenance;
    if (!p.present || !p.path[0]) return -1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (rqz_v1_runtime_read_original_atari_save_file(p.path, &bytes, &size) != 1) return -1;
    std::unique_ptr<uint8_t, decltype(&std::free)> hold(bytes, &std::free);
    if (size != p.file_size || rqz_v1_rqzwin_fnv1a32(bytes, size) != p.file_hash || p.body_offset >= size) return -1;
    auto tail = std::make_unique<RqzV1RqzwinExtendedTail>();
    RqzV1RqzwinDsaSection section;
    RqzV1RqzwinExtendedFeatures features;
    const int prefix = rqz_v1_rqzwin_512_inspect_extended_tail(bytes, size, tail.get(), &section, &features);
    const uint64_t body_at = prefix == 0 ? tail->body_offset : 0;
    if ((prefix != 0 && prefix != 1) || body_at != p.body_offset ||
        rqz_v1_rqzwin_fnv1a32(bytes + body_at, size - (size_t)body_at) != p.body_hash)
        return -1;
    // The save writer flushes its temporary file before it takes the
    // destination's name and keeps the previous destination as its ".BAK".
    char backup[RQZ_ATARI_SAVE_BACKUP_PATH_SIZE];
    const bool has_backup = rqz_v1_runtime_original_atari_backup_path(destination, backup) == 1;
    const uint8_t *pieces[1] = {bytes};
    const size_t sizes[1] = {size};
    return tk1_save_write_file_keeping(destination, has_backup ? backup : nullptr, pieces, sizes, 1) == TK1_SAVE_OK
               ? 0
               : -1;
}
