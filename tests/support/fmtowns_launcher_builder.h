// Writers of title A's FM Towns launcher files, made from the formats'
// rules alone: "AUTOEXEC.BAT", the menu program "TMENU.EXP" with
// "TMENU.ICN" and "TMENU.INF", and a game program in the P3 format whose
// load image holds the title animation's code patterns and rectangles, the
// title and dungeon palettes and the 44 action names at the places the
// start-up receipt reads, with an optional SYM1 symbol table.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

using FmtBytes = std::vector<uint8_t>;

struct FmtownsSymbol {
    std::string name;
    uint32_t value;
};

// A SYM1 table: "SYM1", padding to offset 34, then each entry as a length
// byte, the name, a u32 value and two more bytes.
FmtBytes fmtowns_sym1_table(const std::vector<FmtownsSymbol> &symbols);

// A P3 program: the 128-byte header, the load image right after it, then
// the symbol table (none when empty).
struct P3Options {
    uint16_t level = 1;
    int64_t image_size_override = -1;   // the header's load image size
    int64_t image_offset_override = -1;
    uint32_t value_104 = 0;
    int64_t value_116_override = -1;    // else the image size + 4,096
};
FmtBytes fmtowns_p3_program(const FmtBytes &image, const FmtBytes &symbols, const P3Options &opt = {});

struct FmtownsProgramOptions {
    bool japanese = false;
    bool symbols = true;           // a SYM1 table with the receipt's names
    bool second_presents = false;  // a second copy of the presents palette pattern
    int long_action_name = -1;     // this action's name gets 16 characters
    int bad_dungeon_component = -1;  // this dungeon palette list gets a component of 64
};
// The load image alone, and the whole program.
FmtBytes fmtowns_program_image(const FmtownsProgramOptions &opt = {});
// The symbol table the game program carries: the receipt's seven names and
// the English program's other marker names among a few more.
FmtBytes fmtowns_game_symbols();
FmtBytes fmtowns_game_program(const FmtownsProgramOptions &opt = {});

struct FmtownsLauncherFiles {
    FmtBytes autoexec, program, tmenu_exp, tmenu_icn, tmenu_inf;
};
// The five files; TMENU.INF lists both programs unless told otherwise.
FmtownsLauncherFiles fmtowns_launcher_files(const FmtownsProgramOptions &opt = {}, bool inf_lists_japanese = true,
                                            bool inf_lists_english = true);
// Writes the five files into a folder under their names ("JTK.EXP" or
// "ETK.EXP" for the program).
bool write_fmtowns_launcher(const std::string &folder, const FmtownsLauncherFiles &files, bool japanese);

// Where the receipt reads the title code and the action names in each
// program's load image.
inline constexpr size_t kFmtownsTitleCodeEnglish = 50096;
inline constexpr size_t kFmtownsTitleCodeJapanese = 50216;
inline constexpr size_t kFmtownsPresentsPaletteAt = 60000;

}  // namespace gktest
