// Classic Macintosh QuickTime movies as title C's Macintosh edition keeps
// them (a 'moov' resource plus a data fork holding the "mdat" atom), written
// from the file format alone, with our own small Cinepak and QuickTime
// Animation encoders, so the movie readers and decoders are checked
// against an independent writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

// A 320x200 picture, three bytes (R, G, B) a pixel.
using RgbPicture = std::vector<uint8_t>;
// A 320x200 picture of 16-bit 5-5-5 pixels.
using Pixels555 = std::vector<uint16_t>;

// The colour a Cinepak colour entry gives for luma y and chroma u, v (each
// component clamped), as the codec defines it.
void cinepak_colour(int y, int u, int v, uint8_t out[3]);

enum class CvidChunk : uint8_t { Blocks = 0x30, Skips = 0x31, V1Only = 0x32 };
enum class CvidBook { Full, Partial };

struct CvidFrameOptions {
    CvidChunk chunk = CvidChunk::Blocks;
    CvidBook book = CvidBook::Full;
    bool keep_own_books = true;  // frame flag bit 0
};

// A codebook entry's bytes: Y0-Y3 (grey), or Y0-Y3, U, V.
struct CinepakCode {
    bool grey;
    uint8_t bytes[6];
};

// Cinepak: each 4x4 block becomes a V1 block (four flat 2x2 quarters that
// one entry can give) or a V4 block (each quarter an entry); entries are
// found exactly (grey when every pixel is), so a picture made of such
// quarters decodes to itself. The encoder keeps the decoder's codebooks
// per strip and writes only what changed in partial chunks.
class CinepakEncoder {
public:
    // Strip heights (multiples of 4, summing to 200); relative tops write
    // every strip after the first with top 0 and its height as bottom.
    explicit CinepakEncoder(std::vector<int> strip_heights = {40, 80, 80}, bool relative_tops = true);
    // The sample for the next frame; empty when the picture cannot be coded
    // exactly (or a strip needs more than 256 entries).
    std::string encode(const RgbPicture &picture, const CvidFrameOptions &options = {});

private:
    // A strip's codebook as the decoder holds it, with the code of each entry.
    struct Book {
        uint8_t entry[256][4][3];
        CinepakCode code[256];
    };
    std::vector<int> heights_;
    bool relative_;
    std::vector<Book> v4_, v1_;
    RgbPicture previous_;
};

// A picture the Cinepak encoder codes exactly: 4x4 blocks, V1-shaped (flat
// quarters sharing one chroma) or V4-shaped, drawn from small pools of
// entries (`pool_seed`) so that every strip's codebooks hold them; grey
// pictures hold V1 blocks only.
RgbPicture cinepak_picture(uint32_t seed, bool grey, uint32_t pool_seed);
// A 16-bit picture of runs and single pixels.
Pixels555 animation_picture(uint32_t seed);

// QuickTime Animation, 16-bit: each frame against the previous one, with a
// line range (header word 8) over the changed lines or the whole frame,
// skips, runs and literals.
std::string animation_frame(const Pixels555 &previous, const Pixels555 &picture, bool line_range = true);

struct QtMovieSpec {
    std::string video_format = "cvid";
    uint16_t depth = 24, width = 320, height = 200;
    uint32_t time_scale = 600, sample_duration = 60;
    std::vector<std::string> frames;  // video samples, one chunk each
    std::string sound_format = "raw ";
    uint16_t channels = 1, bits = 8;
    uint32_t rate = 8000;  // sound time scale too; one time unit a sample
    std::string sound;     // one byte a sample
    std::vector<uint32_t> sound_chunks;  // samples per chunk; empty: one chunk a frame's worth
    bool sound_co64 = false;
    uint32_t video_stsc_first_chunk = 1;
    bool text_track = false;
    uint32_t mdat_offset = 0;  // bytes of the data fork before the "mdat" atom
    bool mdat_size_zero = false;
};

struct QtMacMovie {
    std::string data_fork;  // the "mdat" atom at mdat_offset
    std::string moov;       // the 'moov' resource: a whole "moov" atom
    // Byte offsets of the video and sound chunk-offset entries inside moov.
    std::vector<size_t> video_chunk_fields, sound_chunk_fields;
};

QtMacMovie quicktime_movie(const QtMovieSpec &spec);

// The samples of the sound that end by the end of video frame n, as the
// format's times say: (i + 1) / rate <= (n + 1) * duration / scale.
uint64_t samples_ending_by_frame(const QtMovieSpec &spec, uint64_t n);

}  // namespace gktest
