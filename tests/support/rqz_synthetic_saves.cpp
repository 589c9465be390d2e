#include "rqz_synthetic_saves.h"

#include "rqz_atari_edition.h"
#include "rqz_v1_dungeon.h"

namespace gktest {

RqzwinBytes rqz_synthetic_dungeon_loaded() {
    const Bytes file = rqz_synthetic_dungeon_dat();
    RqzV1Dungeon d;
    if (rqz_v1_dungeon_load(&d, file.data(), file.size()) != 0) return {};
    RqzwinBytes out(d.data, d.data + d.data_size);
    rqz_v1_dungeon_free(&d);
    return out;
}

RqzwinBodySpec rqz_synthetic_save_body() {
    const RqzSyntheticDungeon synth = rqz_synthetic_dungeon();
    RqzwinBodySpec s;
    s.x = RqzSyntheticDungeon::kStartX;
    s.y = RqzSyntheticDungeon::kStartY;
    s.direction = RqzSyntheticDungeon::kStartFacing;
    s.map = 0;
    s.clock = 1200;
    s.seed = 0x5EED5EED;
    s.champions.resize(2);
    s.champions[0].name = "ALDRIC";
    s.champions[0].title = "THE BOLD";
    s.champions[0].experience = {1500, 499, 500, 64000};
    s.champions[1].name = "BRENNA";
    s.champions[1].title = "OF THE GATE";
    s.champions[1].cell = 1;
    s.word10 = 0;
    s.word11 = 1;
    s.item16 = {(uint16_t)(synth.melee_group & 0x3FF), (uint16_t)(synth.missile_group & 0x3FF),
                (uint16_t)(synth.thief_group & 0x3FF), 0xFFFF};
    s.timers = {{.time = 1210, .type = 5, .x = 1, .y = 1},
                {.time = 1205, .type = 1, .x = 6, .y = 6, .byte9 = 1, .sequence = 1},
                {.time = 0, .type = 0},
                {.time = 0, .type = 0}};
    s.queue = {1, 0};
    return s;
}

RqzwinPrefixSpec rqz_synthetic_save_prefix() {
    RqzwinPrefixSpec p;
    p.flags = 0x01;
    p.map_bytes = {0x12, 0x34};
    p.map_words = {0x0102, 0x0304};
    p.programs = {{.index = 1, .states = 3, .entries = {{.state = 0, .sub_entries = {{0x0686, 7, 0x000D}}}, {.state = 2}}}};
    p.text = "The synthetic vault remembers.";
    p.skins = {{{0, 3, 2}}, {{1, 0, 5}}};
    return p;
}

RqzwinBytes rqz_synthetic_rqzgame3_dat() { return rqz_synthetic_rqzgame3_dat(rqz_synthetic_save_prefix()); }

RqzwinBytes rqz_synthetic_rqzgame3_dat(const RqzwinPrefixSpec &prefix) {
    RqzwinBodySpec body = rqz_synthetic_save_body();
    std::vector<uint32_t> globals(16);
    for (uint32_t i = 0; i < 16; ++i) globals[i] = i * i;
    body.remainder = rqzwin_pool({{0x05070000u, {0x3, 0, 0, 0, 0, 0, 0, 0x1}},
                                  {0x06000000u + (0u << 8) + 2, {0, 5, 0, 0}},
                                  {0x05040000u, globals},
                                  {0x05040001u, std::vector<uint32_t>(16, 7)},
                                  {0x04000000u | (0u << 4) | 2, {0x00000900}}},
                                 false, {4, 4, 18, 2});
    return rqzwin_save(body, &prefix);
}

RqzwinBytes rqz_synthetic_rqzgame2_dat() {
    RqzwinBodySpec body = rqz_synthetic_save_body();
    body.big_endian = true;
    body.key_word = 10;
    body.timer_size = 10;
    body.remainder = rqzwin_legacy_tail(rqz_synthetic_dungeon_loaded());
    return rqzwin_save(body);
}

}  // namespace gktest
