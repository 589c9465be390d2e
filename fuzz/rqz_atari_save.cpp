// Feeds arbitrary bytes to title B's Atari edition save routines: the
// decoder, the party decode, the saved-dungeon loader, the write-back with
// and without a party, and the hand-off prepared, committed into a scratch
// runtime and discarded. Each input is tried as it is and once more with
// its first block and section checksums made to agree, so that the deeper
// routines see files the checks let through. No input may make them read
// outside the bytes, change the source, leak a candidate's dungeon, or
// write back a file that does not decode to what was put in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/saves/rqz_v1_atari_save.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/saves/tk1_pc34_save_format.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Rewrites the stored checksums (and the first block's balancing word) of
// whatever spans the file's own counts describe.
void make_checksums_agree(std::vector<uint8_t> &f) {
    const size_t p = f.size() >= 2 && ((f[0] == 0x52 && f[1] == 0x23) || (f[0] == 0xDE && f[1] == 0xAD)) ? 2 : 0;
    if (f.size() < p + 640) return;
    uint8_t *block = f.data() + p;
    const uint16_t key = gk_be16(block + 58);
    tk1_pc34_scramble_words_order(block + 256, 128, key, 1);
    uint8_t *d = block + 256;
    std::vector<uint8_t> g(block + 512, block + 640);
    gk_put_be16(d + 88, tk1_pc34_scramble_words_order(g.data(), 64, gk_be16(d + 56), 1));
    const size_t groups = gk_be16(g.data() + 46), timers = gk_be16(g.data() + 28);
    const size_t lengths[4] = {16 * groups, p ? 1408u : 3328u, 10 * timers, 2 * timers};
    size_t at = p + 640;
    for (int s = 0; s < 4; ++s) {
        if (lengths[s] > f.size() - at) break;
        gk_put_be16(d + 2 * (45 + s),
                    tk1_pc34_checksum_words_order(f.data() + at, lengths[s] / 2, gk_be16(d + 2 * (29 + s)), 1));
        at += lengths[s];
    }
    gk_put_be16(block + 254, 0);
    gk_put_be16(block + 254, (uint16_t)(tk1_pc34_header_sum_order(block, 1) ^ rqz_v1_atari_save_block1_checksum(block)));
    tk1_pc34_scramble_words_order(block + 256, 128, key, 1);
}

void exercise(const std::vector<uint8_t> &file, RqzV1Runtime *rt) {
    const std::vector<uint8_t> before = file;
    const uint8_t *bytes = file.data();
    const size_t size = file.size();
    RqzV1AtariSaveLayout l;
    const int code = rqz_v1_atari_save_decode_pc34_compat(bytes, size, &l);
    check(code <= 0 && code >= -9);
    if (code != 0) return;
    check(l.dungeon_offset + l.dungeon_length == size);

    auto party = std::make_unique<RqzV1PartyState>();
    const int decoded = rqz_v1_atari_save_decode_party_pc34_compat(bytes, size, party.get(), nullptr);
    check(decoded == 0 || decoded == -9);
    check(decoded == 0 || l.champion_count < 1 || l.champion_count > 4);

    RqzV1Dungeon dungeon{};
    if (rqz_v1_atari_save_load_dungeon_pc34_compat(bytes, size, &dungeon, nullptr) == 0) rqz_v1_dungeon_free(&dungeon);

    const RqzV1AtariSavePose pose{l.game_clock ^ 0x55u, l.random_seed + 1, l.leader_hand, (int16_t)(l.map_x & 0x7FFF),
                                  (int16_t)(l.map_y & 0x7FFF), (uint16_t)(l.direction_word & 3),
                                  (int16_t)(l.map_index & 0x7FFF)};
    std::vector<uint8_t> out(size);
    RqzV1AtariSaveLayout written;
    const int patched = decoded == 0 ? rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(
                                           bytes, size, &pose, party.get(), out.data(), out.size(), &written)
                                     : rqz_v1_atari_save_patch_gameblock2_pc34_compat(bytes, size, &pose, out.data(),
                                                                                      out.size(), &written);
    check(patched == 0);
    check(written.game_clock == pose.game_clock && written.random_seed == pose.random_seed);
    check(written.dungeon_offset == l.dungeon_offset && written.dungeon_length == l.dungeon_length);
    if (decoded == 0) {
        auto again = std::make_unique<RqzV1PartyState>();
        check(rqz_v1_atari_save_decode_party_pc34_compat(out.data(), size, again.get(), nullptr) == 0);
        for (int c = 0; c < party->champion_count; ++c) {
            check(std::strcmp(again->champions[c].name, party->champions[c].name) == 0);
            check(std::memcmp(again->champions[c].experience, party->champions[c].experience,
                              sizeof party->champions[c].experience) == 0);
        }
    }

    const int handed = rqz_v1_atari_save_handoff_runtime_pc34_compat(rt, bytes, size, nullptr);
    check(handed <= 0 && handed >= -4);
    if (handed == 0) check(rt->own_dungeon == rqz_v1_dungeon_get_current());
    check(file == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static RqzV1Runtime *rt = new RqzV1Runtime();
    rqz_v1_runtime_init(rt, ".");
    std::vector<uint8_t> file(data, data + size);
    exercise(file, rt);
    make_checksums_agree(file);
    exercise(file, rt);
    rqz_v1_runtime_cleanup(rt);
    return 0;
}
