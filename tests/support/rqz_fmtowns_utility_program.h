// Title B's FM Towns champion editor program as a test writes it: a P3
// image of the known size for its language with our own bytes, every piece
// the editor reads at its place (icon palette, pictures A and B, save
// pattern, menu pool, game-source texts, font), and the catalogue statement
// that makes it the known program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

inline constexpr uint32_t kRqzUtilityImageOffset = 512;

struct RqzUtilityPieces {
    uint32_t palette, picture_a, picture_b, save_pattern, menu_pool, menu_pool_length, font;
    std::vector<uint16_t> labels;
};
// 1 English (UTILE.EXP), 0 Japanese (UTILJ.EXP).
RqzUtilityPieces rqz_utility_pieces(int language);

// The program's bytes; its pictures decode as rqz_utility_picture_a/b.
std::vector<uint8_t> rqz_utility_program(int language);
std::vector<uint8_t> rqz_utility_picture_a();  // 48 x 41
std::vector<uint8_t> rqz_utility_picture_b();  // 31 x 75
// The "rqz-fmtowns-utility-identity" statement of a program's bytes.
std::string rqz_utility_identity_text(int language, const std::vector<uint8_t> &program);

}  // namespace gktest
