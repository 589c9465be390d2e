// Runtime captures of title E's video processors built from our own tiles
// and the synthetic disc's pictures: the program's own container and the
// other emulator's, VDP1 VRAM with command lists and textures, VDP2 VRAM,
// colour RAM and registers in either byte order, and the raw states of the
// three title screens and the priority stack, each with exactly the
// register values its replay requires.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

// One VDP1 command's words, written low byte first as VDP1 VRAM holds them.
struct ZorvaVdp1CommandWords {
    uint16_t control = 0, link = 0, pmod = 0, colr = 0, srca = 0, size = 0;
    int16_t xa = 0, ya = 0, xb = 0, yb = 0, xc = 0, yc = 0, xd = 0, yd = 0;
    uint16_t grda = 0;
};
void zorva_put_vdp1_command(std::string *vram, uint32_t address, const ZorvaVdp1CommandWords &c);
// A VDP1 word (low byte first) into VRAM.
void zorva_put_vdp1_word(std::string *vram, uint32_t address, uint16_t word);

// The VDP1 VRAM of the writer's frame: system and user clipping, local
// coordinates (16, 8), a mode-1 distorted sprite, a call into a sub-list
// with a second sprite and its return, a jump over unused commands to a
// third sprite, and END; COPR names the list's start. The sprites share
// one 16 x 8 mode-1 texture and its lookup table.
struct ZorvaVdp1WriterScene {
    std::string vram;  // 0x80000 bytes
    uint32_t copr = 0;
    std::vector<uint32_t> list;    // the command addresses in list order
    uint32_t sprites[3] = {};      // the three sprite commands
    uint32_t texture = 0, lookup = 0;
    uint32_t texture_size = 0;
};
ZorvaVdp1WriterScene zorva_vdp1_writer_scene();

// A whole VDP1 block (VRAM and the two frame buffers, 1 MiB).
std::string zorva_vdp1_block(const std::string &vram, const std::string &framebuffers = "");
// A VDP2 block: the 512-byte registers, VRAM and colour RAM.
std::string zorva_vdp2_block(const std::string &registers, const std::string &vram = "",
                             const std::string &cram = "");
// 512 register bytes with the given (offset, value) words in that order.
std::string zorva_vdp2_registers(const std::vector<std::pair<uint16_t, uint16_t>> &words,
                                 bool big_endian);

struct ZorvaCaptureFrameParts {
    enum class Vdp1Header { V2, V1, Raw } header = Vdp1Header::V2;
    std::string state;      // the state line without its line feed; empty: none
    std::string vdp1;       // the 1 MiB block
    std::string separator;  // written between the VDP1 block and "VDP2_RAW"
    std::string vdp2;       // the VDP2 block
    int ordinal = -1;       // the frame line's number; -1: the frame's place
};
// The state line of a frame whose list starts at COPR (the command address
// / 8), with the system clip corner when given.
std::string zorva_capture_state(uint32_t copr, bool clip = true, uint32_t clip_x = 319,
                                uint32_t clip_y = 223);
std::string zorva_capture_container(bool mednafen, const std::vector<ZorvaCaptureFrameParts> &frames);
// Every 16-bit word's two bytes exchanged (the other emulator's VDP1 VRAM).
std::string zorva_swap_words(const std::string &bytes);

// Raw video state of one title screen: both VDP1 frame buffers (rows of
// 512 big-endian words), VDP2 VRAM, colour RAM (big-endian) and registers.
struct ZorvaTitleCapture {
    std::string framebuffers;  // 0x80000
    std::string vram;          // 0x80000
    std::string cram;          // 0x1000
    std::string registers;     // 512
};
// The prompt: an NBG0 bitmap frame with a sprite text band in the frame buffer.
ZorvaTitleCapture zorva_title_prompt_capture();
// The menu: RGB and palette sprites under an NBG0 bitmap.
ZorvaTitleCapture zorva_title_menu_capture();
// The scrolled scene: an NBG0 bitmap over an RGB sprite backdrop.
ZorvaTitleCapture zorva_nbg0_scanline_capture();
// NBG0 bitmap, NBG1 and NBG2 tile maps and sprites, every pixel covered.
ZorvaTitleCapture zorva_priority_stack_capture();

}  // namespace gktest
