// A Macintosh resource fork holding the four resources of title C's
// inventory slot table ("CODE" 8 and 10 with their code words, "DATA" 0 and
// "ZERO" 0), laid out so the data expands to exactly 26,654 bytes with the
// slot table at 19,960: 1,049 empty zero runs, filler, then one run of
// 7,354 zeros that ends where the table starts.
//
//   gktest::Tk2MacInventoryFork f;
//   f.entries = {{32, 5, true}};          // value 32 (slot 4) on rect 5, last
//   std::string fork = f.fork();
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/mac_fork_writers.h"

namespace gktest {

struct Tk2MacInventoryEntry {
    uint16_t value;  // 0-2047
    uint16_t rect;   // 0-16383
    bool names_rect = true;
    bool last = false;
};

struct Tk2MacInventoryFork {
    std::vector<Tk2MacInventoryEntry> entries;
    // Damage: one zero pair in the table (one count more than ZERO holds),
    // or a longer zero run (the buffer fills before DATA is used up).
    bool extra_zero_pair = false;
    uint16_t run_extra = 0;
    bool wrong_code_word = false;
    uint16_t check_value = 55;

    static constexpr size_t k_expanded = 26654, k_table = 19960, k_run_at = 12604;

    std::string data() const {
        std::string d;
        for (int i = 0; i < 1049; ++i) d += std::string(2, '\0');
        d += std::string(k_run_at - 2098, '\x11');
        d += std::string(2, '\0');
        std::string table(k_expanded - k_table, '\x11');
        for (size_t i = 0; i < entries.size(); ++i) {
            const Tk2MacInventoryEntry &e = entries[i];
            char *b = &table[6 * i];
            b[0] = (char)(((e.value >> 8) & 7) | (e.last ? 0x80 : 0));
            b[1] = (char)(e.value & 0xFF);
            b[2] = (char)((e.rect >> 8) & 0x3F);
            b[3] = (char)(e.rect & 0xFF);
            b[5] = (char)(e.names_rect ? 0x02 : 0x01);
        }
        const char mark[4] = {'\x80', '\0', '\0', '\x17'};
        table.replace(2538, 4, mark, 4);
        table[2156] = (char)(check_value >> 8);
        table[2157] = (char)(check_value & 0xFF);
        if (extra_zero_pair) table[3000] = table[3001] = '\0';
        return d + table;
    }
    std::string zero() const {
        std::string z(2100, '\0');
        const uint16_t run = (uint16_t)(7354 + run_extra);
        z[2098] = (char)(run >> 8);
        z[2099] = (char)(run & 0xFF);
        return z;
    }
    std::string fork() const {
        std::string code8(14578, '\x4E'), code10(22454, '\x4E');
        code8.replace(6872, 4, std::string("\x0C\x47\x00\x14", 4));
        code10.replace(7822, 4, std::string(wrong_code_word ? "\x70\xF8\xD0\x48" : "\x70\xF8\xD0\x47", 4));
        return mac_resource_fork({{"CODE", 8, code8}, {"CODE", 10, code10}, {"DATA", 0, data()},
                                  {"ZERO", 0, zero()}});
    }
};

}  // namespace gktest
