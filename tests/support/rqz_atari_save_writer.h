// Title B Atari edition saves made from the format's rules, independently
// of the program's reader: the optional magic, the first block with its
// scrambled second half and balancing word, the five keyed and checksummed
// sections (big-endian) and the saved dungeon with its words swapped the
// way the edition stores it.
//
//   gktest::RqzAtariSaveRecipe s;                       // one champion at (1, 1)
//   s.dungeon = gktest::rqz_synthetic_dungeon_loaded();
//   Bytes file = gktest::rqz_atari_save(s);
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

using RqzAtariBytes = std::vector<uint8_t>;

struct RqzAtariChampionRecipe {
    std::string name = "HERO", title = "THE BOLD";  // raw bytes, zero-padded to 8 and 16
    uint8_t cell = 0, direction = 0, action_index = 0xFF, poison = 0;
    uint16_t status = 0, wounds = 0;
    int16_t health = 50, max_health = 60, stamina = 70, max_stamina = 80, mana = 9, max_mana = 10;
    uint16_t food = 1500, water = 1400, load = 0, shield = 0;
    // The half-entered spell line the record carries (row at byte 33, runes
    // at 34-37). By default bytes no game writes, so a round trip shows
    // they are carried as they lie; a start save holds an empty line.
    uint8_t rune_row = 0x33;
    std::array<uint8_t, 4> runes = {0xB0, 0xB1, 0xB2, 0xB3};
    // File order: luck, strength, dexterity, wisdom, vitality, anti-magic,
    // anti-fire; each maximum, current, minimum.
    std::array<uint8_t, 21> statistics = {45, 40, 30, 50, 45, 30, 55, 50, 30, 60, 55, 30, 65, 60, 30, 70, 65, 30, 75, 70, 30};
    std::array<uint16_t, 20> temporary{};
    std::array<uint32_t, 20> experience{};
    std::array<uint16_t, 30> slots = empty_slots();
    static std::array<uint16_t, 30> empty_slots() {
        std::array<uint16_t, 30> a{};
        a.fill(0xFFFF);
        return a;
    }
};

struct RqzAtariSaveRecipe {
    uint16_t magic = 0;  // 0, 0x5223 or 0xDEAD
    uint32_t clock = 1000, seed = 0x12345678;
    uint16_t leader_hand = 0xFFFF;
    int champion_count = -1;  // -1: the champions listed
    uint16_t x = 1, y = 1, direction = 1, map = 0;
    uint16_t group_capacity = 2, groups_in_use = 0;
    uint16_t timer_capacity = 3, timers_in_use = 0;
    uint16_t noise = 7;  // varies the keys and the carried words
    std::vector<RqzAtariChampionRecipe> champions{RqzAtariChampionRecipe{}};
    std::vector<uint8_t> dungeon;  // as the dungeon loader holds it
};

RqzAtariBytes rqz_atari_save(const RqzAtariSaveRecipe &recipe);
// The edition's word swap of a saved dungeon (its own inverse).
RqzAtariBytes rqz_atari_saved_dungeon_swap(RqzAtariBytes bytes);

}  // namespace gktest

namespace gktest {

// The synthetic Atari ST edition's campaign start MINI.DAT (on disk B): two
// champions, "ALDRIC" and "BRENNA", on the dungeon's start (2, 2) of map 0
// facing east at clock 0, the dungeon as the edition's DUNGEON.DAT loads.
RqzAtariBytes rqz_synthetic_mini_dat();

}  // namespace gktest
