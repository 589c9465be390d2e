// Small synthetic sound files for the audio tests: title A's SONG.DAT with
// its SND8 parts, a PC GRAPHICS.DAT holding sound items, and RIFF WAVE files.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "tk1/view/tk1_music.h"

namespace gktest {

// SND8 part: the declared sample count, then the 4-bit codes packed two a
// byte, high half first (an odd count is padded with a 0 code).
std::string snd8_item(uint16_t declared, const std::vector<int> &codes);

// SONG.DAT from the play sequence (item 0) and the nine parts (items 1-9).
std::string song_dat_file(const std::vector<uint16_t> &sequence,
                          const std::vector<std::string> &parts, bool swapped_signature = false);

// A part of n samples that decodes to a small rising ramp (codes of +1).
std::string ramp_part(int n);

// PC GRAPHICS.DAT (713 items, little-endian signed form); items not given
// are empty.
std::string graphics_dat_file(const std::map<int, std::string> &items);

// A sound item: big-endian count, the unsigned samples, then `trailing`
// padding bytes.
std::string snd3_item(const std::vector<uint8_t> &samples, int trailing = 0);

struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int block_align = -1;  // -1: channels x bits / 8
};
std::string wav_file(const WavSpec &spec, const std::string &data);
// 16-bit mono samples as WAV data bytes.
std::string pcm16(const std::vector<int16_t> &samples);

// A song record as a binding of the original SONG.DAT leaves it (the tests
// cannot ship that file), with this play sequence; the checks the music
// operations repeat all pass on it.
Tk1V1SongRecord bound_song_record(const std::vector<uint16_t> &sequence);

}  // namespace gktest
