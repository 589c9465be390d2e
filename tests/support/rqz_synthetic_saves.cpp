/*
 * Builds saved games from one shared body spec, which each maker copies and adjusts before the
 * save writer turns it into bytes. The extended saves add a prefix and a node pool, while the
 * legacy save has no prefix and carries the loaded dungeon as its tail. The scripted resume alters
 * the dungeon too, so it returns dungeon, save and catalogue together, and the three must be used
 * as a set.
 */
#include "support/rqz_synthetic_saves.h"

#include "support/rqz_atari_edition.h"
#include "support/rqz_dsa_assembler.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "support/test_support.h"

namespace gktest {

// Gives an empty result when the load fails. The bytes are copied out before the dungeon that owns
// them is freed.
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
    // Masking with 0x3FF drops the type bits and keeps the group's index: a thing word of 0x1002
    // would be stored as 2.
    s.item16 = {(uint16_t)(synth.melee_group & 0x3FF), (uint16_t)(synth.missile_group & 0x3FF),
                (uint16_t)(synth.thief_group & 0x3FF), 0xFFFF};
    s.timers = {{.time = 1210, .type = 5, .x = 1, .y = 1},
                {.time = 1205, .type = 1, .x = 6, .y = 6, .byte9 = 1, .sequence = 1},
                {.time = 0, .type = 0},
                {.time = 0, .type = 0}};
    // Indices into `timers`, soonest first: timer 1 is due at 1205 and timer 0 at 1210, 5 and 10
    // ticks after the clock. The two type 0 entries are left out of the queue.
    s.queue = {1, 0};
    return s;
}

RqzwinPrefixSpec rqz_synthetic_save_prefix() {
    RqzwinPrefixSpec p;
    p.flags = 0x01;
    p.map_bytes = {0x12, 0x34};
    p.map_words = {0x0102, 0x0304};
    // Of the program's three states, 0 and 2 have entries and 1 has none.
    p.programs = {{.index = 1, .states = 3, .entries = {{.state = 0, .sub_entries = {{0x0686, 7, 0x000D}}}, {.state = 2}}}};
    p.text = "The synthetic vault remembers.";
    p.skins = {{{0, 3, 2}}, {{1, 0, 5}}};
    return p;
}

RqzwinBytes rqz_synthetic_rqzgame3_dat() { return rqz_synthetic_rqzgame3_dat(rqz_synthetic_save_prefix()); }

RqzwinBytes rqz_synthetic_rqzgame3_dat(const RqzwinPrefixSpec &prefix) {
    RqzwinBodySpec body = rqz_synthetic_save_body();
    std::vector<uint32_t> globals(16);
    // Squares (0, 1, 4 up to 225) give each slot its own value, so a read from the wrong slot
    // shows; the second record is sevens throughout.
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
    // These three settings switch the shared body from the extended save's layout to the legacy
    // one.
    body.big_endian = true;
    body.key_word = 10;
    body.timer_size = 10;
    body.remainder = rqzwin_legacy_tail(rqz_synthetic_dungeon_loaded());
    return rqzwin_save(body);
}

// The chain to keep whole: the queued timer names the actuator's square, the actuator's data names
// local script 5, the table in the prefix turns that into a program index, and the prefix carries
// the program.
RqzScriptedResume rqz_scripted_resume(uint32_t due_in, bool table_names_it, bool moves_party) {
    using namespace dsa;
    constexpr uint32_t kScript = 3, kLocal = 5;
    RqzScriptedResume out;
    RqzSyntheticDungeon synth = rqz_synthetic_dungeon();
    synth.builder.place(synth.builder.add_sensor({.type = 47, .data = (int)kLocal}), 0, RqzScriptedResume::kActuatorX,
                        RqzScriptedResume::kActuatorY);
    out.dungeon_dat = synth.builder.compressed(ByteOrder::Big);
    // The catalogue knows the dungeon by its MD5, so the extra actuator would leave the new file
    // unrecognised. Each mention of the old digest is swapped for the new one.
    const Bytes edition = rqz_synthetic_dungeon_dat();
    const std::string plain = md5_of(std::string(edition.begin(), edition.end()));
    const std::string scripted = md5_of(std::string(out.dungeon_dat.begin(), out.dungeon_dat.end()));
    out.catalogue = rqz_atari_catalogue_text();
    // The search resumes on the text just written, so the loop ends only because the two digests
    // differ, as the added actuator ensures.
    for (size_t at = out.catalogue.find(plain); at != std::string::npos; at = out.catalogue.find(plain, at))
        out.catalogue.replace(at, plain.size(), scripted);

    RqzwinBodySpec body = rqz_synthetic_save_body();
    // The timer is set from this same clock: `due_in` 3 makes it due at 1203.
    body.clock = RqzScriptedResume::kClock;
    body.timers = {{.time = RqzScriptedResume::kClock + due_in, .type = 102, .x = RqzScriptedResume::kActuatorX,
                    .y = RqzScriptedResume::kActuatorY},
                   {.time = 0, .type = 0},
                   {.time = 0, .type = 0},
                   {.time = 0, .type = 0}};
    body.queue = {0};
    body.remainder = rqzwin_pool({{0x05070000u, {0x3, 0, 0, 0, 0, 0, 0, 0x1}}}, false, {4, 4, 18, 2});
    // To (3, 3) on map 0 facing south: y in bits 0-4, x in 5-9, the map
    // from bit 10, the facing from bit 16.
    const uint32_t to = 3u | 3u << 5 | 0u << 10 | 2u << 16;
    RqzwinPrefixSpec prefix;
    prefix.flags = 0x01;
    // With `moves_party` the same sound call is followed by a push of 0x20063: facing 2 in bit 17,
    // x 3 as 0x60 and y 3.
    prefix.programs = {{.index = kScript,
                        .states = 1,
                        .entries = {{.state = 0,
                                     .sub_entries = {moves_party ? program({push(5), push(1), push(0), sub(69),
                                                                            push((int32_t)to), sub(62)})
                                                                 : program({push(5), push(1), push(0), sub(69)})},
                                     .columns = {0}}},
                        .header_words = {0, 0, 0}}};
    prefix.text = "The scripted vault remembers.";
    // The row 0, 5, 3 leads local script 5 to the program above. Otherwise it reads 0, 5, 4, and
    // no program in this prefix has index 4.
    prefix.skins = {{{0, (uint8_t)kLocal, (uint8_t)(table_names_it ? kScript : kScript + 1)}}};
    out.save = rqzwin_save(body, &prefix);
    return out;
}

}  // namespace gktest
