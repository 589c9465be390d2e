// Shared by the tests of title C's ported routines: the check value of
// bytes listed by hand, and a graphics file written by the test writer for
// the text and dialogue routines: dialogue choices (category 26), plain and
// scrambled texts with their stop markers, sound entries that share ids,
// and a data entry holding rows of a dynamic-load table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/tk2_graphics_writer.h"

namespace tk2port {

// FNV-1a over bytes listed by hand, stored as a receipt's check value.
inline uint32_t hand_check(const std::vector<uint8_t> &bytes) {
    uint32_t h = GK_FNV32_BASIS;
    for (uint8_t b : bytes) h = (h ^ b) * GK_FNV32_PRIME;
    return h <= 1 ? 1 : h;
}

inline constexpr uint8_t kTextCategory = 3;
inline constexpr uint8_t kSoundCategory = 6;
inline constexpr uint8_t kDynCategory = 7;

// Choice words of category 26: index 40 has a default (a word above 255),
// index 41 a single choice, index 135 three choices in 7 columns.
struct FixtureWord {
    uint8_t index, entry;
    uint16_t word;
};
inline const std::vector<FixtureWord> &fixture_choice_words() {
    static const std::vector<FixtureWord> words{
        {40, 0, 0x0005}, {40, 2, 0x0407}, {40, 5, 0x0100}, {41, 3, 0x0009},
        {135, 0, 0x0001}, {135, 1, 0x0002}, {135, 2, 0x0003},
    };
    return words;
}

// Texts (index, text, scrambled); the plain forms as written.
struct FixtureText {
    uint8_t index;
    std::string text;
    bool scrambled;
};
inline const std::vector<FixtureText> &fixture_texts() {
    static const std::vector<FixtureText> texts{
        {1, "IRON KEY", false},     {2, "TORCH.ZSPARE", false}, {3, std::string("GEM\x01RED"), false},
        {4, "DR.ADE", false},       {5, "SCROLL OF MIGHT", true}, {6, "RUNE.ZOLD", true},
        {7, "", true},
    };
    return texts;
}

// A dynamic-load row: three identifiers, kind, slot word.
inline const std::vector<std::vector<uint16_t>> &fixture_dyn_rows() {
    static const std::vector<std::vector<uint16_t>> rows{
        {1, 2, 3, 2, 0}, {1, 2, 3, 11, 1}, {4, 5, 6, 12, 2}, {4, 5, 6, 2, 0x8003},
        {7, 8, 9, 3, 4}, {7, 8, 9, 2, 1},
    };
    return rows;
}

inline std::vector<uint8_t> fixture_graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.set_global_flags(8);  // command strings are scrambled
    for (const FixtureWord &w : fixture_choice_words()) g.add_word(26, w.index, w.entry, w.word);
    g.add_image8(26, 89, 0, 2, 2, {1, 2, 3, 4});
    for (const FixtureText &t : fixture_texts()) g.add_text(kTextCategory, t.index, 0, t.text, t.scrambled);
    // Sounds: ids (the index) 2, 2, 5, 9, 5 with sizes 10, 40, 7, 3, 12.
    g.add_sound(kSoundCategory, 2, 0, std::vector<uint8_t>(10, 1));
    g.add_sound(kSoundCategory, 2, 1, std::vector<uint8_t>(40, 2));
    g.add_sound(kSoundCategory, 5, 0, std::vector<uint8_t>(7, 3));
    g.add_sound(kSoundCategory, 9, 0, std::vector<uint8_t>(3, 4));
    g.add_sound(kSoundCategory, 5, 1, std::vector<uint8_t>(12, 5));
    std::vector<uint8_t> rows;
    for (const auto &row : fixture_dyn_rows()) {
        for (uint16_t v : row) {
            rows.push_back((uint8_t)v);
            rows.push_back((uint8_t)(v >> 8));
        }
    }
    g.add_data(kDynCategory, 0, 0, rows);
    return g.bytes();
}

}  // namespace tk2port
