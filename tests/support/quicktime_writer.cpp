/*
 * Builds whole movies in memory: pictures are made from seeds, encoded as Cinepak or Animation
 * samples, and joined with sound into a data fork and a moov atom. quicktime_movie lays the
 * samples out in the mdat payload first and then writes their offsets into the sample tables. A
 * CinepakEncoder carries its codebooks and the last picture from one call of encode to the next,
 * so its samples must be decoded in the order they were made. animation_frame keeps no state and
 * is given the previous picture instead.
 */
#include "support/quicktime_writer.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "support/byte_builders.h"

namespace gktest {

namespace {

constexpr int W = 320, H = 200;

void be16(std::string &b, uint32_t v) {
    b += (char)(v >> 8);
    b += (char)v;
}
void be24(std::string &b, uint32_t v) {
    b += (char)(v >> 16);
    be16(b, v & 0xFFFF);
}
void be32(std::string &b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}

std::string atom(const char *type, const std::string &payload) {
    std::string a;
    be32(a, (uint32_t)(8 + payload.size()));
    a += std::string(type, 4);
    return a + payload;
}

uint8_t clamp(int v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); }

using Code = CinepakCode;

// The code that gives these four colours exactly, when there is one.
bool solve(const uint8_t c[4][3], Code *out) {
    bool grey = true;
    for (int k = 0; k < 4; ++k) grey = grey && c[k][0] == c[k][1] && c[k][1] == c[k][2];
    if (grey) {
        *out = Code{true, {c[0][0], c[1][0], c[2][0], c[3][0], 0, 0}};
        return true;
    }
    // Blue is y + 2u and red is y + 2v, so for each u tried the first pixel fixes y and v. For red
    // 110, green 90, blue 120 the search reaches u = 10, which gives y = 100 and v = 5, and green
    // checks as 100 - 5 - 5 = 90.
    for (int u = -128; u <= 127; ++u) {
        const int y0 = c[0][2] - 2 * u;
        if ((c[0][0] - y0) % 2 != 0) continue;
        const int v = (c[0][0] - y0) / 2;
        if (v < -128 || v > 127) continue;
        bool fits = true;
        int y[4];
        // The four pixels must share u and v and differ in luma alone. u / 2 has to round toward
        // zero just as in cinepak_colour, or a found code would decode to another green.
        for (int k = 0; k < 4 && fits; ++k) {
            y[k] = c[k][2] - 2 * u;
            fits = y[k] >= 0 && y[k] <= 255 && y[k] + 2 * v == c[k][0] && y[k] - u / 2 - v == c[k][1];
        }
        if (!fits) continue;
        *out = Code{false, {(uint8_t)y[0], (uint8_t)y[1], (uint8_t)y[2], (uint8_t)y[3], (uint8_t)(int8_t)u,
                            (uint8_t)(int8_t)v}};
        return true;
    }
    return false;
}

void colours_of(const Code &code, uint8_t out[4][3]) {
    for (int k = 0; k < 4; ++k) {
        if (code.grey) {
            out[k][0] = out[k][1] = out[k][2] = code.bytes[k];
        } else {
            cinepak_colour(code.bytes[k], (int8_t)code.bytes[4], (int8_t)code.bytes[5], out[k]);
        }
    }
}

// Bits in 32-bit words, each word written before the bytes that follow
// its first bit.
struct BitWriter {
    std::string out;
    size_t word = 0;
    // Starts at 32, as if a word had just been filled, so that the first bit reserves a word and a
    // stream without bits reserves none.
    int used = 32;
    void bit(int b) {
        if (used == 32) {
            word = out.size();
            out.append(4, '\0');
            used = 0;
        }
        if (b) out[word + used / 8] = (char)(out[word + used / 8] | (0x80 >> (used % 8)));
        ++used;
    }
};

}  // namespace

void cinepak_colour(int y, int u, int v, uint8_t out[3]) {
    out[0] = clamp(y + 2 * v);
    out[1] = clamp(y - u / 2 - v);
    out[2] = clamp(y + 2 * u);
}

CinepakEncoder::CinepakEncoder(std::vector<int> strip_heights, bool relative_tops)
    : heights_(std::move(strip_heights)), relative_(relative_tops), v4_(heights_.size()), v1_(heights_.size()) {
    // The books start as black entries with a matching grey code, so black is found in slot 0 on
    // the first frame and causes no codebook chunk. The decoder is taken to start the same way.
    for (auto *books : {&v4_, &v1_}) {
        for (Book &b : *books) {
            std::memset(b.entry, 0, sizeof b.entry);
            for (Code &c : b.code) c = Code{true, {}};
        }
    }
}

std::string CinepakEncoder::encode(const RgbPicture &pic, const CvidFrameOptions &o) {
    if (pic.size() != (size_t)W * H * 3) return {};
    auto px = [&](int x, int y) { return &pic[((size_t)y * W + x) * 3]; };
    std::string strips;
    int top = 0;
    for (size_t s = 0; s < heights_.size(); ++s) {
        const int bottom = top + heights_[s];
        // Without the flag a strip starts from the books of the strip above as this frame has just
        // left them. The decoder is told so by bit 0 of the frame's first byte, so this copy and
        // that byte must go together.
        if (s > 0 && !o.keep_own_books) {
            v4_[s] = v4_[s - 1];
            v1_[s] = v1_[s - 1];
        }
        // Work is done on copies, stored only once the strip is complete; a strip that cannot be
        // coded leaves its own books as they were.
        Book next4 = v4_[s], next1 = v1_[s];
        // Slots of the entries this frame's blocks need: an equal entry is
        // shared, a new one takes a slot no block of this frame uses.
        bool taken4[256] = {}, taken1[256] = {}, changed4[256] = {}, changed1[256] = {};
        // Returns the entry for a code, or -1 when all 256 are in use by this strip. Entries are
        // matched by the colours they give, not by their bytes. A new code overwrites the lowest
        // slot not taken, even one filled by an earlier frame, and changed marks it for sending.
        auto slot = [&](Book &book, bool *taken, bool *changed, const Code &code) -> int {
            uint8_t c[4][3];
            colours_of(code, c);
            for (int i = 0; i < 256; ++i) {
                if (std::memcmp(book.entry[i], c, sizeof c) == 0) {
                    taken[i] = true;
                    return i;
                }
            }
            for (int i = 0; i < 256; ++i) {
                if (taken[i]) continue;
                taken[i] = changed[i] = true;
                std::memcpy(book.entry[i], c, sizeof c);
                book.code[i] = code;
                return i;
            }
            return -1;
        };
        struct Block {
            bool coded, v4;
            uint8_t index[4];
        };
        std::vector<Block> blocks;
        for (int y = top; y < bottom; y += 4) {
            for (int x = 0; x < W; x += 4) {
                Block b{true, false, {}};
                // A skipped block leaves the last picture showing, so it must equal it exactly:
                // four rows of 4 * 3 = 12 bytes. The first frame has nothing to compare with and
                // codes all its blocks.
                if (o.chunk == CvidChunk::Skips && !previous_.empty()) {
                    bool same = true;
                    for (int r = 0; r < 4 && same; ++r) {
                        same = std::memcmp(px(x, y + r), &previous_[((size_t)(y + r) * W + x) * 3], 12) == 0;
                    }
                    if (same) {
                        b.coded = false;
                        blocks.push_back(b);
                        continue;
                    }
                }
                uint8_t quarter[4][4][3];
                bool flat = true;
                for (int q = 0; q < 4; ++q) {
                    const int qx = x + (q & 1) * 2, qy = y + (q >> 1) * 2;
                    std::memcpy(quarter[q][0], px(qx, qy), 3);
                    std::memcpy(quarter[q][1], px(qx + 1, qy), 3);
                    std::memcpy(quarter[q][2], px(qx, qy + 1), 3);
                    std::memcpy(quarter[q][3], px(qx + 1, qy + 1), 3);
                    for (int k = 1; k < 4; ++k) flat = flat && std::memcmp(quarter[q][k], quarter[q][0], 3) == 0;
                }
                Code code{};
                uint8_t v1c[4][3];
                for (int q = 0; q < 4; ++q) std::memcpy(v1c[q], quarter[q][0], 3);
                // V1 takes one index instead of four but needs flat quarters whose colours share
                // one chroma. Flat quarters that do not share it go on to V4, where each quarter
                // is solved with a chroma of its own.
                if (flat && solve(v1c, &code)) {
                    const int i = slot(next1, taken1, changed1, code);
                    if (i < 0) return {};
                    b.index[0] = (uint8_t)i;
                } else {
                    if (o.chunk == CvidChunk::V1Only) return {};
                    b.v4 = true;
                    for (int q = 0; q < 4; ++q) {
                        if (!solve(quarter[q], &code)) return {};
                        const int i = slot(next4, taken4, changed4, code);
                        if (i < 0) return {};
                        b.index[q] = (uint8_t)i;
                    }
                }
                blocks.push_back(b);
            }
        }
        // Codebook chunks, then the picture.
        std::string chunks;
        // Writes one book's chunk, or nothing when no entry changed. In the id, bit 0 marks a
        // partial chunk and bit 2 four-byte entries, so a partial grey V1 chunk is 0x22 | 1 | 4 =
        // 0x27.
        auto book_chunk = [&](const Book &book, const bool *changed, uint8_t base) {
            int last = -1;
            for (int i = 0; i < 256; ++i) {
                if (changed[i]) last = i;
            }
            if (last < 0) return;
            std::string data;
            uint8_t id = base;
            bool grey = true;
            // A full chunk has no mask and counts up from entry 0. With slots 0 and 5 changed it
            // holds six entries, 24 bytes if all six are grey and 36 otherwise, since one entry
            // size serves the whole chunk.
            if (o.book == CvidBook::Full) {
                // Entries before the last one are written back as they are.
                for (int i = 0; i <= last; ++i) grey = grey && book.code[i].grey;
                for (int i = 0; i <= last; ++i) data.append((const char *)book.code[i].bytes, grey ? 4 : 6);
            } else {
                id |= 1;
                for (int i = 0; i <= last; ++i) grey = grey && (!changed[i] || book.code[i].grey);
                for (int i = 0; i <= last; ++i) {
                    // A mask word goes ahead of each group of 32 entries, highest bit first. With
                    // entries 0 and 33 changed the data is 0x80000000, entry 0, 0x40000000, entry
                    // 33.
                    if (i % 32 == 0) {
                        uint32_t mask = 0;
                        for (int k = 0; k < 32 && i + k < 256; ++k) {
                            if (changed[i + k]) mask |= 0x80000000u >> k;
                        }
                        be32(data, mask);
                    }
                    if (changed[i]) data.append((const char *)book.code[i].bytes, grey ? 4 : 6);
                }
            }
            if (grey) id |= 4;
            chunks += (char)id;
            be24(chunks, (uint32_t)(4 + data.size()));
            chunks += data;
        };
        book_chunk(next4, changed4, 0x20);
        book_chunk(next1, changed1, 0x22);
        BitWriter w;
        for (const Block &b : blocks) {
            // Only a Skips chunk has a bit for coded or not. The kind bit may open a new word
            // after it, which still lands ahead of this block's index bytes.
            if (o.chunk == CvidChunk::Skips) w.bit(b.coded);
            if (!b.coded) continue;
            if (o.chunk != CvidChunk::V1Only) w.bit(b.v4);
            w.out.append((const char *)b.index, b.v4 ? 4 : 1);
        }
        chunks += (char)o.chunk;
        be24(chunks, (uint32_t)(4 + w.out.size()));
        chunks += w.out;
        v4_[s] = next4;
        v1_[s] = next1;
        std::string header;
        header += (char)(s == 0 ? 0x10 : 0x11);
        be24(header, (uint32_t)(12 + chunks.size()));
        // With the default heights the second strip is written as 0 to 80 when tops are relative
        // and as 40 to 120 when they are not.
        const bool relative = relative_ && s > 0;
        be16(header, relative ? 0 : top);
        be16(header, 0);
        be16(header, relative ? heights_[s] : bottom);
        be16(header, W);
        strips += header + chunks;
        top = bottom;
    }
    previous_ = pic;
    std::string frame;
    frame += (char)(o.keep_own_books ? 1 : 0);
    be24(frame, (uint32_t)(10 + strips.size()));
    be16(frame, W);
    be16(frame, H);
    be16(frame, (uint32_t)heights_.size());
    return frame + strips;
}

RgbPicture cinepak_picture(uint32_t seed, bool grey, uint32_t pool_seed) {
    // Two generators keep the entries apart from the layout: pictures with one pool_seed but
    // different seeds draw on the same entries, so a later frame can find them in the codebooks
    // already.
    std::mt19937 rng(seed), pool_rng(pool_seed);
    struct Quarter {
        int y[4], u, v;
    };
    auto quarter = [&](std::mt19937 &r) {
        Quarter q{};
        const int base = 64 + (int)(r() % 128);
        // Base lies in 64 to 191, so lumas lie in 44 to 210. With u and v within 20 of zero, red
        // and blue stay in 4 to 250 and green in 14 to 240; nothing is clamped, and solve can find
        // the code again.
        for (int k = 0; k < 4; ++k) q.y[k] = base + (int)(r() % 40) - 20;
        q.u = grey ? 0 : (int)(r() % 41) - 20;
        q.v = grey ? 0 : (int)(r() % 41) - 20;
        return q;
    };
    std::vector<Quarter> v4_pool, v1_pool;
    for (int i = 0; i < 30; ++i) v4_pool.push_back(quarter(pool_rng));
    for (int i = 0; i < 20; ++i) v1_pool.push_back(quarter(pool_rng));
    RgbPicture pic((size_t)W * H * 3);
    auto paint = [&](int x, int y, const Quarter &q) {
        for (int k = 0; k < 4; ++k) cinepak_colour(q.y[k], q.u, q.v, &pic[((size_t)(y + k / 2) * W + x + k % 2) * 3]);
    };
    for (int by = 0; by < H; by += 4) {
        for (int bx = 0; bx < W; bx += 4) {
            if (grey || rng() % 2) {
                // V1: the entry's four lumas fill the four quarters.
                const Quarter &e = v1_pool[rng() % v1_pool.size()];
                for (int q = 0; q < 4; ++q) {
                    paint(bx + (q % 2) * 2, by + (q / 2) * 2, Quarter{{e.y[q], e.y[q], e.y[q], e.y[q]}, e.u, e.v});
                }
            } else {
                for (int q = 0; q < 4; ++q) paint(bx + (q % 2) * 2, by + (q / 2) * 2, v4_pool[rng() % v4_pool.size()]);
            }
        }
    }
    return pic;
}

Pixels555 animation_picture(uint32_t seed) {
    std::mt19937 rng(seed);
    Pixels555 p((size_t)W * H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W;) {
            const int n = rng() % 3 == 0 ? 1 + (int)(rng() % 200) : 1;
            const uint16_t px = (uint16_t)(rng() & 0x7FFF);
            for (int k = 0; k < n && x < W; ++k) p[(size_t)y * W + x++] = px;
        }
    }
    return p;
}

std::string animation_frame(const Pixels555 &previous, const Pixels555 &pic, bool line_range) {
    int first = 0, count = H;
    // Narrows the frame to the lines from the first change to the last; unchanged lines between
    // them are still written. With no change at all the sample is a bare 14-byte header with a
    // count of 0.
    if (line_range) {
        first = -1;
        int last = -1;
        for (int y = 0; y < H; ++y) {
            if (!std::equal(pic.begin() + y * W, pic.begin() + (y + 1) * W, previous.begin() + y * W)) {
                if (first < 0) first = y;
                last = y;
            }
        }
        count = first < 0 ? 0 : last - first + 1;
        if (first < 0) first = 0;
    }
    std::string codes;
    for (int y = first; y < first + count; ++y) {
        const uint16_t *now = &pic[(size_t)y * W], *was = &previous[(size_t)y * W];
        int x = 0;
        auto next_change = [&](int from) {
            while (from < W && now[from] == was[from]) ++from;
            return from;
        };
        int d = next_change(0);
        // The first byte and a skip byte count one more than the pixels
        // skipped.
        const int lead = std::min(d, 254);
        // A byte holds at most 255, which is a skip of 254. For a first change at pixel 300 this
        // writes 255, and the loop below adds a zero and 47 for the other 46 pixels.
        codes += (char)(lead + 1);
        x = lead;
        while (true) {
            d = next_change(x);
            if (d >= W) break;
            while (d - x > 0) {
                const int n = std::min(d - x, 254);
                codes += (char)0;
                codes += (char)(n + 1);
                x += n;
            }
            // At most 128, because the count is stored negated in a signed byte. Runs below three
            // go out as literals, and -1 is not free for a run, being the end-of-line code.
            int run = 1;
            while (x + run < W && run < 128 && now[x + run] == now[x]) ++run;
            if (run >= 3) {
                codes += (char)(int8_t)(-run);
                be16(codes, now[x]);
                x += run;
                continue;
            }
            int n = 0;
            // A literal stops at 127 pixels, before three equal pixels, which make a run, or
            // before two unchanged ones, which make a skip. A single unchanged pixel inside the
            // line is carried along, since skipping it would take two bytes as well, and then a
            // new count.
            while (x + n < W && n < 127) {
                if (x + n + 2 < W && now[x + n] == now[x + n + 1] && now[x + n] == now[x + n + 2]) break;
                if (now[x + n] == was[x + n] && (x + n + 1 >= W || now[x + n + 1] == was[x + n + 1])) break;
                ++n;
            }
            if (n == 0) n = 1;
            codes += (char)n;
            for (int k = 0; k < n; ++k) be16(codes, now[x + k]);
            x += n;
        }
        codes += (char)0xFF;
    }
    std::string sample;
    be32(sample, 0);
    if (line_range) {
        be16(sample, 8);
        be16(sample, (uint32_t)first);
        be16(sample, 0);
        be16(sample, (uint32_t)count);
        be16(sample, 0);
    } else {
        be16(sample, 0);
    }
    sample += codes;
    put_be32(sample, 0, (uint32_t)sample.size());
    return sample;
}

uint64_t samples_ending_by_frame(const QtMovieSpec &spec, uint64_t n) {
    // Multiplying before dividing rounds down just once, so no error builds up from frame to
    // frame. With the defaults frame 0 ends at 1 * 60 * 8000 / 600 = 800 samples and frame 2 at
    // 2400, unless the sound is shorter.
    const uint64_t by = (n + 1) * spec.sample_duration * (uint64_t)spec.rate / spec.time_scale;
    return std::min<uint64_t>(by, spec.sound.size());
}

namespace {

std::string full_atom(const char *type, const std::string &body) { return atom(type, std::string(4, '\0') + body); }

std::string sample_table(const std::string &description, uint32_t count, uint32_t duration, uint32_t sample_size,
                         const std::vector<uint32_t> &sizes, const std::vector<std::pair<uint32_t, uint32_t>> &stsc,
                         const std::vector<uint64_t> &offsets, bool co64) {
    std::string stsd;
    be32(stsd, 1);
    stsd += description;
    std::string stts;
    be32(stts, 1);
    be32(stts, count);
    be32(stts, duration);
    std::string sc;
    be32(sc, (uint32_t)stsc.size());
    for (const auto &e : stsc) {
        be32(sc, e.first);
        be32(sc, e.second);
        be32(sc, 1);
    }
    std::string sz;
    be32(sz, sample_size);
    be32(sz, count);
    // A common sample size of zero says that a table of sizes follows; sound and text pass 1 and
    // have none.
    if (sample_size == 0) {
        for (uint32_t s : sizes) be32(sz, s);
    }
    std::string co;
    be32(co, (uint32_t)offsets.size());
    for (uint64_t o : offsets) {
        if (co64) be32(co, (uint32_t)(o >> 32));
        be32(co, (uint32_t)o);
    }
    return atom("stbl", full_atom("stsd", stsd) + full_atom("stts", stts) + full_atom("stsc", sc) +
                            full_atom("stsz", sz) + full_atom(co64 ? "co64" : "stco", co));
}

std::string track(const char *handler, uint32_t time_scale, const std::string &stbl) {
    std::string mdhd(20, '\0');
    put_be32(mdhd, 8, time_scale);
    std::string hdlr;
    hdlr += "mhlr";
    hdlr += std::string(handler, 4);
    hdlr.append(12, '\0');
    hdlr += (char)0;
    std::string dref;
    be32(dref, 1);
    dref += full_atom("alis", "");
    const std::string minf =
        atom("minf", full_atom(std::string(handler) == "vide" ? "vmhd" : "smhd", std::string(8, '\0')) +
                         atom("dinf", full_atom("dref", dref)) + stbl);
    return atom("trak", full_atom("tkhd", std::string(80, '\0')) +
                            atom("mdia", full_atom("mdhd", mdhd) + full_atom("hdlr", hdlr) + minf));
}

// Finds a track's chunk-offset table by searching for its type text, so nth depends on the order
// in which the tracks were written, and no earlier field may happen to spell either type.
std::vector<size_t> fields_of(const std::string &moov, int nth, bool wide) {
    size_t at = 0;
    for (int k = 0; k <= nth; ++k) {
        size_t a = moov.find("stco", at), b = moov.find("co64", at);
        at = std::min(a, b) + 4;
    }
    const size_t payload = at;  // after the type
    const uint32_t count = get_be32(moov, payload + 4);
    std::vector<size_t> out;
    // For wide entries this is the low 32-bit half: entry 2 is at payload + 8 + 16 + 4, against
    // payload + 8 + 8 for narrow ones.
    for (uint32_t i = 0; i < count; ++i) out.push_back(payload + 8 + i * (wide ? 8 : 4) + (wide ? 4 : 0));
    return out;
}

}  // namespace

QtMacMovie quicktime_movie(const QtMovieSpec &spec) {
    // Media: the video samples, then the sound chunks.
    std::string media;
    std::vector<uint64_t> video_offsets, sound_offsets;
    // Chunk offsets count from the start of the data fork, so they include the bytes before mdat
    // and its 8-byte header.
    const uint64_t base = spec.mdat_offset + 8;
    std::vector<uint32_t> sizes;
    for (const auto &f : spec.frames) {
        video_offsets.push_back(base + media.size());
        sizes.push_back((uint32_t)f.size());
        media += f;
    }
    std::vector<uint32_t> chunks = spec.sound_chunks;
    // By default a chunk holds the samples that end within one frame, and what is left after the
    // last frame makes one more. Three frames at the defaults with 3000 samples give 800, 800, 800
    // and 600.
    if (chunks.empty()) {
        uint64_t done = 0;
        for (uint64_t n = 0; n < spec.frames.size(); ++n) {
            const uint64_t by = samples_ending_by_frame(spec, n);
            if (by > done) chunks.push_back((uint32_t)(by - done));
            done = std::max(done, by);
        }
        if (done < spec.sound.size()) chunks.push_back((uint32_t)(spec.sound.size() - done));
    }
    uint64_t at = 0;
    for (uint32_t c : chunks) {
        sound_offsets.push_back(base + media.size());
        media += spec.sound.substr(at, c);
        at += c;
    }
    std::vector<std::pair<uint32_t, uint32_t>> sound_stsc;
    for (size_t i = 0; i < chunks.size(); ++i) {
        // An entry holds until the next one begins, so one is written only where the chunk size
        // changes: 800, 800, 800, 600 becomes (1, 800), (4, 600).
        if (sound_stsc.empty() || sound_stsc.back().second != chunks[i]) sound_stsc.push_back({(uint32_t)i + 1, chunks[i]});
    }
    QtMacMovie out;
    out.data_fork.assign(spec.mdat_offset, '\0');
    // A size of zero means that the atom runs to the end of the file.
    be32(out.data_fork, spec.mdat_size_zero ? 0 : (uint32_t)(8 + media.size()));
    out.data_fork += "mdat";
    out.data_fork += media;

    std::string video_entry(86, '\0');
    put_be32(video_entry, 0, 86);
    // The format must have four characters, like "raw " with its blank; a shorter one would shrink
    // the entry and shift the fields after it.
    video_entry.replace(4, 4, spec.video_format.substr(0, 4));
    put_be16(video_entry, 14, 1);
    put_be16(video_entry, 32, spec.width);
    put_be16(video_entry, 34, spec.height);
    put_be16(video_entry, 48, 1);
    put_be16(video_entry, 82, spec.depth);
    put_be16(video_entry, 84, 0xFFFF);
    std::string sound_entry(36, '\0');
    put_be32(sound_entry, 0, 36);
    sound_entry.replace(4, 4, spec.sound_format.substr(0, 4));
    put_be16(sound_entry, 14, 1);
    put_be16(sound_entry, 24, spec.channels);
    put_be16(sound_entry, 26, spec.bits);
    // The rate is 16.16 fixed point, 8000 being 0x1F400000, so it has to stay below 65536.
    put_be32(sound_entry, 32, spec.rate << 16);

    const std::string video = track(
        "vide", spec.time_scale,
        sample_table(video_entry, (uint32_t)spec.frames.size(), spec.sample_duration, 0, sizes,
                     {{spec.video_stsc_first_chunk, 1}}, video_offsets, false));
    const std::string sound =
        track("soun", spec.rate,
              sample_table(sound_entry, (uint32_t)spec.sound.size(), 1, 1, {}, sound_stsc, sound_offsets, spec.sound_co64));
    std::string moov_body = full_atom("mvhd", std::string(96, '\0')) + video + sound;
    if (spec.text_track) {
        std::string text_entry(16, '\0');
        put_be32(text_entry, 0, 16);
        text_entry.replace(4, 4, "text");
        moov_body += track("text", spec.time_scale,
                           sample_table(text_entry, 1, spec.sample_duration, 1, {}, {{1, 1}}, {base}, false));
    }
    out.moov = atom("moov", moov_body);
    // These numbers rely on moov_body holding video, then sound; the text track comes last so that
    // it does not move them.
    out.video_chunk_fields = fields_of(out.moov, 0, false);
    out.sound_chunk_fields = fields_of(out.moov, 1, spec.sound_co64);
    return out;
}

}  // namespace gktest
