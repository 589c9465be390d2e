// Decodes a large set of generated IMG3 pictures (the PC editions' picture
// code) and reports pictures per second. The pictures are coded from
// synthetic 16-colour images with runs, repeated rows and noise, like the
// game's wall and creature pictures; every one is checked against its
// source image once before timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "shared/formats/tk1_img3.h"

namespace {

// One generated image with both sides of the round trip: decoding `item` must give back `pixels`.
struct Picture {
    uint16_t width;
    uint16_t height;
    std::vector<uint8_t> pixels;  // stride x height, one per byte
    std::vector<uint8_t> item;
};

// Packs 4-bit values into bytes, high half first. After an odd number of values the low half of
// the last byte stays 0.
class NibbleWriter {
public:
    void put(uint8_t n) {
        if (high_) {
            bytes_.push_back((uint8_t)(n << 4));
        } else {
            bytes_.back() |= n & 0x0F;
        }
        high_ = !high_;
    }
    // Writes a length of 2 to 65535 in the shortest of three forms. 2 to 16 take one nibble, 0 to
    // 14, which leaves 15 free as the escape. 17 to 271 add two nibbles holding n - 17: 20 gives
    // 15, 0, 3. That difference stops at 254 (15, 14), so the pair 15, 15 can mark the long form,
    // where n follows in four nibbles, highest first.
    void count(uint32_t n) {
        if (n <= 16) {
            put((uint8_t)(n - 2));
        } else if (n <= 271) {
            put(15);
            put((uint8_t)((n - 17) >> 4));
            put((uint8_t)((n - 17) & 15));
        } else {
            put(15);
            put(15);
            put(15);
            for (int shift = 12; shift >= 0; shift -= 4) put((uint8_t)((n >> shift) & 15));
        }
    }
    std::vector<uint8_t> &bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    bool high_ = true;
};

// Codes an image whose width is even (stride = width): at each position the
// longer of a run of one colour and a copy from the row above.
std::vector<uint8_t> encode(uint16_t width, uint16_t height, const std::vector<uint8_t> &px, const uint8_t palette[6]) {
    NibbleWriter w;
    std::vector<uint8_t> &out = w.bytes();
    // The seven header bytes go in behind the writer's back. This works only before the first
    // `put`, while the next nibble still starts a new byte.
    out = {(uint8_t)width, (uint8_t)(width >> 8), (uint8_t)height, (uint8_t)(height >> 8),
           (uint8_t)(palette[0] << 4 | palette[1]), (uint8_t)(palette[2] << 4 | palette[3]),
           (uint8_t)(palette[4] << 4 | palette[5])};
    size_t total = (size_t)width * height;
    for (size_t p = 0; p < total;) {
        size_t run = 1;
        while (p + run < total && run < 65535 && px[p + run] == px[p]) ++run;
        // The copy may run past the end of a row and be longer than the width; its source is then
        // pixels that the same copy has produced.
        size_t copy = 0;
        while (p >= width && p + copy < total && copy < 65535 && px[p + copy] == px[p + copy - width]) ++copy;
        // Kinds 0 to 5 name a palette entry, 6 copies from the row above, and 7 is followed by the
        // colour itself.
        uint8_t kind = 7;
        for (uint8_t i = 0; i < 6; ++i) {
            if (palette[i] == px[p]) kind = i;
        }
        size_t n = run;
        // A tie goes to the run. As a run is at least 1, a chosen copy is at least 2 long and so
        // has a count.
        if (copy > run) {
            kind = 6;
            n = copy;
        }
        // Bit 3 says that a count follows. Twenty pixels of colour 9, with 9 not in the palette,
        // become 15, 9, 15, 0, 3.
        w.put((uint8_t)((n > 1 ? 8 : 0) | kind));
        if (kind == 7) w.put(px[p]);
        if (n > 1) w.count((uint32_t)n);
        p += n;
    }
    return out;
}

std::vector<Picture> make_pictures(size_t count) {
    std::vector<Picture> set;
    // The fixed seed gives the same pictures on every run; adding or moving a `next` call changes
    // the whole set.
    uint32_t x = 12345;
    auto next = [&x]() {
        x = x * 1103515245u + 12345u;
        return x >> 16;
    };
    for (size_t i = 0; i < count; ++i) {
        Picture pic;
        // Mostly wall- and creature-sized pictures, some full screens.
        static const uint16_t sizes[][2] = {{320, 200}, {224, 136}, {112, 71}, {64, 64}, {32, 29}, {96, 88}};
        pic.width = sizes[i % 6][0];
        pic.height = sizes[i % 6][1];
        pic.pixels.resize((size_t)pic.width * pic.height);
        uint8_t palette[6];
        for (uint8_t &c : palette) c = (uint8_t)(next() % 16);
        for (size_t y = 0; y < pic.height; ++y) {
            bool repeat = y > 0 && next() % 4 == 0;
            uint8_t colour = (uint8_t)(next() % 16);
            for (size_t col = 0; col < pic.width; ++col) {
                size_t at = y * pic.width + col;
                if (repeat) {
                    pic.pixels[at] = pic.pixels[at - pic.width];
                    continue;
                }
                uint32_t r = next() % 16;
                // Two draws in sixteen pick a new colour, so runs average about eight pixels; the
                // rest extend the current one.
                if (r == 0) colour = palette[next() % 6];
                if (r == 1) colour = (uint8_t)(next() % 16);
                pic.pixels[at] = colour;
            }
        }
        pic.item = encode(pic.width, pic.height, pic.pixels, palette);
        set.push_back(std::move(pic));
    }
    return set;
}

// Built on the first call, which `main` makes before any timing starts.
const std::vector<Picture> &pictures() {
    static const std::vector<Picture> set = make_pictures(600);
    return set;
}

bool check(const Picture &pic) {
    std::vector<uint8_t> bitmap((size_t)pic.width * pic.height / 2);
    if (!IMG3_Compat_ExpandFromSource(pic.item.data(), pic.item.size(), bitmap.data(), bitmap.size())) return false;
    for (size_t i = 0; i < pic.pixels.size(); ++i) {
        // Two pixels share a byte, the even one in the high half: pixel 3 is the low half of byte
        // 1. Even widths leave no padding between rows.
        uint8_t v = (i & 1) ? (bitmap[i / 2] & 15) : (bitmap[i / 2] >> 4);
        if (v != pic.pixels[i]) return false;
    }
    return true;
}

void BM_Img3DecodePictureSet(benchmark::State &state) {
    const std::vector<Picture> &set = pictures();
    // Sized for the largest entry in `sizes`, 320x200, and reused for every picture so that no
    // allocation is timed.
    std::vector<uint8_t> bitmap(320 * 200 / 2);
    size_t decoded = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const Picture &pic : set) {
            if (!IMG3_Compat_ExpandFromSource(pic.item.data(), pic.item.size(), bitmap.data(), bitmap.size())) {
                state.SkipWithError("a generated picture failed to decode");
                return;
            }
            benchmark::DoNotOptimize(bitmap.data());
            // Counts coded input, so the reported byte rate is not that of decoded pixels.
            bytes += pic.item.size();
        }
        decoded += set.size();
    }
    state.counters["pictures_per_second"] = benchmark::Counter((double)decoded, benchmark::Counter::kIsRate);
    state.SetBytesProcessed((int64_t)bytes);
}

BENCHMARK(BM_Img3DecodePictureSet)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    size_t coded = 0;
    for (const Picture &pic : pictures()) {
        if (!check(pic)) {
            std::fprintf(stderr, "graphics_img3_decode: a generated picture does not decode to its source\n");
            return 1;
        }
        coded += pic.item.size();
    }
    std::printf("%zu IMG3 pictures, %zu coded bytes\n", pictures().size(), coded);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
