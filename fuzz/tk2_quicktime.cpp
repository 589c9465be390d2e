// Feeds arbitrary bytes to title C's Macintosh movie reader and decoder: a
// 32-bit big-endian length, that many bytes of 'moov' resource, then the
// data fork. The view is built, inspected and decoded frame by frame to the
// end (at most 64 frames); the input itself is also decoded as a joined
// movie, so mutations reach the decoder without passing the view first.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tk2/startup/tk2_v1_mac_movie.h"
#include "tk2/startup/tk2_v1_quicktime.h"

namespace {

void decode(Tk2MacMovieDecoder *d, const uint8_t *movie, uint64_t size) {
    Tk2QuickTimeInfo info{};
    tk2_v1_mac_quicktime_inspect(movie, size, &info);
    if (!tk2_v1_mac_movie_decoder_open(d, movie, size)) {
        if (!d->failed || d->state) std::abort();
        return;
    }
    for (int n = 0; n < 64 && tk2_v1_mac_movie_decoder_next(d); ++n) {
        const int16_t *samples = nullptr;
        int32_t count = 0, rate = 0;
        if (tk2_v1_mac_movie_decoder_take_audio(d, &samples, &count, &rate) && (count < 1 || rate < 1)) std::abort();
        if (d->frame_duration_us < 1) std::abort();
    }
    tk2_v1_mac_movie_decoder_close(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::unique_ptr<Tk2MacMovieDecoder> decoder(new Tk2MacMovieDecoder());
    if (size < 4) return 0;
    uint64_t moov = ((uint64_t)data[0] << 24) | ((uint64_t)data[1] << 16) | ((uint64_t)data[2] << 8) | data[3];
    if (moov > size - 4) moov = size - 4;
    Tk2MacMovieView view{};
    if (tk2_v1_mac_movie_view_build(data + 4 + moov, size - 4 - moov, data + 4, moov, &view) == 0) {
        if (view.size != moov + view.size - view.moov_size || view.moov_size != moov) std::abort();
        decode(decoder.get(), view.buffer, view.size);
        tk2_v1_mac_movie_view_free(&view);
    } else if (view.buffer) {
        std::abort();
    }
    decode(decoder.get(), data + 4, size - 4);
    return 0;
}
