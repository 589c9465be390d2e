// MVE movies written from the container's layout: the signature (after any
// prefix, such as the "MZ" program head of the DOS "intro" file), chunks,
// every accepted opcode, 8-bit stereo audio frames, and the video's
// decoding map and block stream from our own block encoder, which can emit
// each block opcode and each colour-order variant.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gktest {

using MveBytes = std::vector<uint8_t>;

// Encodes the 8x8 block px (rows of 8) with a block opcode 7-15 in the given
// colour-order variant (7: 0-1, 8: 0-2, 9: 0-3, 10: 0-2, others 0). The
// block must be representable (mve_sample_block makes such blocks).
MveBytes mve_encode_block(int opcode, int variant, const uint8_t px[64]);
// A block of distinct colours that opcode/variant can represent, varied by seed.
void mve_sample_block(int opcode, int variant, uint32_t seed, uint8_t px[64]);
int mve_variants(int opcode);

// One frame's video: the decoding map (a nibble per block, 0 = keep the
// block of the last frame) and the block stream.
struct MveFrameVideo {
    uint8_t ops[1000] = {};
    MveBytes blocks;
    void set(int block, int opcode, const MveBytes &bytes);  // blocks must be set in order
    MveBytes map() const;
    MveBytes video_data(const MveBytes &tail = {}) const;    // 14-byte header, blocks, tail
};

class MveWriter {
public:
    MveBytes bytes;
    explicit MveWriter(const MveBytes &prefix = {});
    MveWriter &chunk(uint16_t type = 0);  // starts a chunk (closing the open one)
    MveWriter &op(uint8_t code, uint8_t version, const MveBytes &data);
    MveWriter &timer(uint32_t rate, uint16_t subdivision);
    MveWriter &init_audio(uint16_t flags = 1, uint16_t rate = 22050);
    MveWriter &init_video(uint16_t w = 40, uint16_t h = 25);
    MveWriter &audio(uint16_t sequence, const MveBytes &samples, uint16_t mask = 1);
    MveWriter &palette(uint16_t first, uint16_t count, uint8_t seed);  // length 4 + 3 x count
    MveWriter &frame(const MveFrameVideo &v, const MveBytes &tail = {});  // map, video, record, show
    MveWriter &end();  // end-of-stream opcode in its own chunk, then the end chunk
    MveBytes finish() const { return bytes; }

private:
    size_t chunk_at_ = 0;
    bool open_ = false;
    void close();
};

// Stereo 8-bit samples, n sample frames, varied by seed.
MveBytes mve_samples(uint32_t frames, uint32_t seed);

// A small complete movie: timer 1000 x 4 (4 ms a frame), 8-bit stereo
// 22,050 Hz, `frames` frames of varied blocks with a palette in frame 0,
// one audio frame before the first frame and one with every frame.
MveBytes mve_test_movie(int frames);

}  // namespace gktest
