// Title C's FM Towns / Amiga animation streams written from their layout:
// tagged chunks with big-endian headers, palettes, frames whose run-length
// codes come from a small encoder, the title's sound and cues, and loops.
// The swoosh, title and end builders lay out exactly the chunk census of
// the three animations of the FM Towns disc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <initializer_list>
#include <vector>

namespace gktest {

// Run-length codes for one frame, pixel by pixel from the top-left.
struct AnimCodes {
    std::vector<uint8_t> bytes;
    uint64_t pixels = 0;
    AnimCodes &fill(uint8_t colour, uint32_t count);  // short codes, then 0x80 / 0xC0 runs
    AnimCodes &skip(uint32_t count);                 // 0xA0-0xAF, 0xE0-0xEF
    AnimCodes &literal(const std::vector<uint8_t> &colours);  // 0x90 / 0xD0
    AnimCodes &copy_above(uint32_t count, uint8_t then_colour);  // 0xB0 / 0xF0: count + 1 pixels
    AnimCodes &raw(std::initializer_list<uint8_t> b);
};

class AnimStreamWriter {
public:
    std::vector<uint8_t> bytes;
    AnimStreamWriter &chunk(const char tag[3], uint16_t param, const std::vector<uint8_t> &data);
    AnimStreamWriter &an(uint16_t w, uint16_t h, uint16_t bits = 4, uint16_t kind = 3);
    // 16 entries: colour index i gets (r, g, b) = seed-derived bytes.
    AnimStreamWriter &pl(uint8_t seed, uint16_t count = 16);
    AnimStreamWriter &frame(const char tag[3], uint16_t hold, uint16_t w, uint16_t h, const AnimCodes &codes,
                            bool prefix = false);
    AnimStreamWriter &sd(const std::vector<uint8_t> &samples);
    AnimStreamWriter &so(uint16_t w0, uint16_t w1);
    AnimStreamWriter &fo(uint16_t count) { return chunk("FO", count, {}); }
    AnimStreamWriter &ne() { return chunk("NE", 0, {}); }
    AnimStreamWriter &bn() { return chunk("BN", 0, {}); }
    AnimStreamWriter &br() { return chunk("BR", 0, {}); }
    AnimStreamWriter &do_() { return chunk("DO", 0, {}); }
};

// A frame of a w x h picture (w even) numbered k: a literal, a run, a copy
// from the row above and skips around them, different for every k.
AnimCodes anim_test_frame(uint32_t k, uint16_t w, uint16_t h);

std::vector<uint8_t> anim_swoosh_stream();
std::vector<uint8_t> anim_title_stream();  // 12,862 sound bytes, five cues
std::vector<uint8_t> anim_end_stream();    // two loops, about 500 frames run

// The frame numbers (frame chunks before each) of the title's five cues.
std::vector<int> anim_title_cue_frames();

}  // namespace gktest
