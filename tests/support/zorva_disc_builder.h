// Title E's disc files written from their layouts with our own content,
// one function a file, for the synthetic disc (zorva_edition.h) and the
// readers' tests. Every writer is deterministic: the same options give the
// same bytes. Numbers are big-endian as on the disc.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

// Fixed offsets and sizes the writers keep.
struct ZorvaDiscLayout {
    static constexpr size_t tk_bin_size = 234848;
    static constexpr size_t tk_event_names = 224516, tk_event_names_end = 225327;
    static constexpr size_t tk_shop_catalogue = 0x37210;
    static constexpr size_t tk_hud_layout = 227024, tk_hud_hit_rects = 229376;
    static constexpr size_t tk_panel_a = 230440, tk_panel_b = 230608, tk_panel_c = 230668;
    static constexpr size_t tk_start_entries = 234832;  // + 8 x level
    static constexpr size_t rlowfix_font[3] = {192, 7212, 16248};
    static constexpr uint32_t rlowfix_glyphs[3] = {291, 250, 710};
    static constexpr size_t title_cg_size = 167968, title_bin_size = 112216, title_mapd = 57976;
    static constexpr size_t item_ibs_size = 100352;
    static constexpr size_t sddrvs_size = 26610;
    static constexpr uint32_t face_decoded = 56 * 56;
};

// The squares of the synthetic level 1 (rows of '#' wall, '.' floor, 'D'
// door) and the party's start: (start_x, start_y) facing east.
struct ZorvaSyntheticLevel {
    std::vector<std::string> rows;
    uint8_t start_x, start_y;
};
const ZorvaSyntheticLevel &zorva_synthetic_level1();

struct ZorvaTkBinOptions {
    // Bytes placed at fixed offsets after everything else, over the program
    // code (zorva_tk_bin_program_code.h); one that lands on a table of the
    // file makes the writer fail with an empty result.
    std::vector<std::pair<size_t, std::string>> patches;
    uint16_t start_facing_word = 0x4000;  // east
};

std::string zorva_tk_bin(const ZorvaTkBinOptions &options = {});
std::string zorva_rlowfix_bin();
// A FONT resource: "FONT", number, "FONT", two header words, count, width,
// height, then count glyphs of 2-bit pixels.
std::string zorva_font_resource(uint32_t number, uint16_t count, uint16_t width);

// One surface of a BPK archive as our MENU.BPK holds it.
struct ZorvaBpkSurface {
    uint16_t width;
    uint8_t height;
    uint8_t mode;  // 6, 14, 22, 30 pictures; 10 the trailer
    bool compressed;
    uint32_t word0 = 0, word1 = 0;
};
// The surfaces of MENU.BPK, in order: stored ones of modes 6/14/22/30, PRS3
// ones whose payload-size field overruns the stream bytes by 4 to 7 bytes,
// and the mode-10 trailer entry; a PALT trailer ends the file.
const std::vector<ZorvaBpkSurface> &zorva_menu_bpk_surfaces();
std::string zorva_menu_bpk();
std::string zorva_bpk(const std::vector<ZorvaBpkSurface> &surfaces, bool palette_trailer,
                      uint32_t seed);
// The bytes of surface i, our own pattern: width x height x the mode's
// bytes per pixel, one byte a pixel for a compressed surface.
std::string zorva_bpk_surface_pixels(const ZorvaBpkSurface &s, uint32_t seed, size_t index);

std::string zorva_title_cg();
std::string zorva_title_bin();
std::string zorva_pp_picture(uint16_t width, uint16_t height, uint32_t seed);
std::string zorva_dgt2_res(const std::vector<std::pair<uint32_t, std::string>> &pictures);
std::string zorva_stabg_bin();
std::string zorva_face_bin();
// The 56 x 56 face picture of record i (values 0-63).
std::string zorva_face_pixels(size_t index);
std::string zorva_font256_s2d();
std::string zorva_mns_model(const std::string &name);
std::string zorva_item_ibs();
std::string zorva_level_dgn(int level);
// Level 1's squares with 4,096 structure-1a records and sixteen sectors of
// meshes, the size of the largest retail levels.
std::string zorva_level_dgn_full_size();
std::string zorva_smap_bin(int level);
std::string zorva_slev_bin(int level);
std::string zorva_sndlev_sal();
// A sample map in form B (a 24-byte header before the rows), which the
// sound map reads but the disc does not carry.
std::string zorva_sndlev_map();
// The disc's bank and map of a level: levels 0 and 1 share the bank above;
// every map is in form A (first byte 0x20, 8-byte rows, FF FF last).
std::string zorva_level_sal(int level);
std::string zorva_level_map(int level);
std::string zorva_sddrvs_tsk();

// Every file of the synthetic disc, by name, in disc order.
std::vector<std::pair<std::string, std::string>> zorva_disc_files();

}  // namespace gktest
