#include "support/startup_program_builders.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "support/synthetic_graphics.h"

namespace gktest {

namespace {

// ------------------------------------------------------------------ LZEXE

constexpr size_t kMaxDistance = 8192;
constexpr size_t kMaxLength = 256;

// Flag words interleaved with the bytes they govern. The unpacker takes a
// new word as soon as the last bit of the current one has been used, so the
// next word's place is kept right then, before any byte that follows.
class FlagStream {
public:
    explicit FlagStream(Bytes &out) : out_(out) { reserve(); }
    void bit(int b) {
        if (b) {
            const uint16_t w = (uint16_t)(out_[word_at_] | out_[word_at_ + 1] << 8 | 1 << bits_);
            out_[word_at_] = (uint8_t)w;
            out_[word_at_ + 1] = (uint8_t)(w >> 8);
        }
        if (++bits_ == 16) reserve();
    }
    void byte(uint8_t b) { out_.push_back(b); }

private:
    void reserve() {
        word_at_ = out_.size();
        out_.push_back(0);
        out_.push_back(0);
        bits_ = 0;
    }
    Bytes &out_;
    size_t word_at_ = 0;
    int bits_ = 0;
};

void put16le(Bytes &out, size_t at, uint32_t v) {
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
}

// ------------------------------------------------------------------ IMG1

// Bytes that could begin or end a record tag of the title file.
bool forbidden(uint32_t byte) { return byte >= 0x41 && byte <= 0x50; }

class Img1Writer {
public:
    explicit Img1Writer(Bytes &out) : out_(out) {}

    void run(uint32_t length, int colour) {
        while (length > 0) {
            if (length <= 8 && !forbidden(((length - 1) << 4) | (uint32_t)colour)) {
                out_.push_back((uint8_t)(((length - 1) << 4) | (uint32_t)colour));
                return;
            }
            if (length <= 8) {  // the one-byte form would be a forbidden byte
                out_.push_back((uint8_t)(0x30 | colour));
                length -= 4;
                continue;
            }
            uint32_t piece = counted_piece(length, 256);
            if (piece <= 256) {
                out_.push_back((uint8_t)(0x80 | colour));
                out_.push_back((uint8_t)(piece - 1));
            } else {
                out_.push_back((uint8_t)(0xC0 | colour));
                out_.push_back((uint8_t)((piece - 1) >> 8));
                out_.push_back((uint8_t)(piece - 1));
            }
            length -= piece;
        }
    }

    void skip(uint32_t length) {
        while (length > 0) {
            if (length <= 16) {
                out_.push_back((uint8_t)(0xA0 | (length - 1)));
                return;
            }
            if (length <= 29) {
                out_.push_back((uint8_t)(0xE0 | (length - 17)));
                return;
            }
            const uint32_t piece = counted_piece(length, 256);
            if (piece <= 256) {
                out_.push_back(0xED);
                out_.push_back((uint8_t)(piece - 1));
            } else {
                out_.push_back(0xEF);
                out_.push_back((uint8_t)((piece - 1) >> 8));
                out_.push_back((uint8_t)(piece - 1));
            }
            length -= piece;
        }
    }

    // `copied` pixels from the row above, then one pixel of `colour`; the
    // count must be representable (see copy_length).
    void copy(uint32_t copied, int colour) {
        const uint32_t n = copied - 1;
        if (n <= 255) {
            out_.push_back((uint8_t)(0xB0 | colour));
            out_.push_back((uint8_t)n);
        } else {
            out_.push_back((uint8_t)(0xF0 | colour));
            out_.push_back((uint8_t)(n >> 8));
            out_.push_back((uint8_t)n);
        }
    }

    // The longest copy of at most `wanted` pixels whose count bytes are
    // allowed; 0 when none is.
    static uint32_t copy_length(uint32_t wanted) {
        for (uint32_t c = std::min<uint32_t>(wanted, 65536); c >= 1; --c) {
            const uint32_t n = c - 1;
            if (n <= 255 ? !forbidden(n) : (!forbidden(n >> 8) && !forbidden(n & 0xFF))) return c;
        }
        return 0;
    }

private:
    // A count of at most `length` (and 65,536) whose count bytes are allowed:
    // a one-byte count (1-256) when it fits `byte_limit`, else a word.
    static uint32_t counted_piece(uint32_t length, uint32_t byte_limit) {
        if (length <= byte_limit) {
            if (!forbidden(length - 1)) return length;
            return 0x40;  // 64 pixels, the rest in the next command
        }
        for (uint32_t p = std::min<uint32_t>(length, 65536); p > byte_limit; --p) {
            const uint32_t n = p - 1;
            if (!forbidden(n >> 8) && !forbidden(n & 0xFF)) return p;
        }
        return 0x40;
    }

    Bytes &out_;
};

// ------------------------------------------------------------------ pictures

// Big letters from the font's glyphs, `scale` pixels to a glyph pixel.
void draw_text(Bytes &px, int width, int height, int x, int y, const char *text, int scale, int colour,
               int colour_step) {
    const Bytes font = synthetic_font_bitmap();
    for (int i = 0; text[i]; ++i, colour = 1 + (colour - 1 + colour_step) % 15) {
        const int code = (unsigned char)text[i];
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                if (!((font[(size_t)(128 * r + code)] >> (4 - c)) & 1)) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px_x = x + (6 * i + c) * scale + dx, px_y = y + r * scale + dy;
                        if (px_x >= 0 && px_y >= 0 && px_x < width && px_y < height) {
                            px[(size_t)px_y * (size_t)width + (size_t)px_x] = (uint8_t)colour;
                        }
                    }
                }
            }
        }
    }
}

void fill(Bytes &px, int width, int x, int y, int w, int h, int colour) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) px[(size_t)yy * (size_t)width + (size_t)xx] = (uint8_t)colour;
    }
}

size_t find(const Bytes &hay, const Bytes &needle, size_t from = 0) {
    auto it = std::search(hay.begin() + (std::ptrdiff_t)from, hay.end(), needle.begin(), needle.end());
    return it == hay.end() ? std::string::npos : (size_t)(it - hay.begin());
}

// A few bytes of real-mode code: set the video mode and return to DOS.
// Nothing runs it; it makes the module look like what it stands for.
Bytes program_stub() {
    Bytes stub = {0xB8, 0x13, 0x00, 0xCD, 0x10, 0xB8, 0x00, 0x4C, 0xCD, 0x21};
    // Room for what the callers append: g++ 12 at -O3 takes an append
    // that grows a full vector for a copy past its end.
    stub.reserve(256);
    return stub;
}

// Title file tags; see synthetic_title_file().
const char *const kTags[] = {"AN", "EN", "BR", "DL", "DO", "PL", "P8"};

}  // namespace

// ------------------------------------------------------------------ LZEXE

Bytes lzexe91_stream(const Bytes &module) {
    Bytes out;
    FlagStream s(out);
    const size_t n = module.size();
    // Chains of earlier positions with the same three bytes, newest first.
    std::vector<int32_t> head(1 << 16, -1), prev(n, -1);
    auto key3 = [&](size_t i) { return (uint32_t)((module[i] << 8 ^ module[i + 1] << 4 ^ module[i + 2]) & 0xFFFF); };
    std::vector<int32_t> last2(1 << 16, -1);
    auto insert = [&](size_t i) {
        if (i + 2 < n) {
            const uint32_t k = key3(i);
            prev[i] = head[k];
            head[k] = (int32_t)i;
        }
        if (i + 1 < n) last2[(size_t)(module[i] << 8 | module[i + 1])] = (int32_t)i;
    };
    for (size_t i = 0; i < n;) {
        size_t best_len = 0, best_dist = 0;
        if (i + 2 < n) {
            int depth = 0;
            for (int32_t j = head[key3(i)]; j >= 0 && i - (size_t)j <= kMaxDistance && depth < 256;
                 j = prev[(size_t)j], ++depth) {
                size_t len = 0;
                while (i + len < n && len < kMaxLength && module[(size_t)j + len] == module[i + len]) ++len;
                if (len > best_len) {
                    best_len = len;
                    best_dist = i - (size_t)j;
                }
            }
        }
        if (best_len < 2 && i + 1 < n) {
            const int32_t j = last2[(size_t)(module[i] << 8 | module[i + 1])];
            if (j >= 0 && i - (size_t)j <= 256) {
                best_len = 2;
                best_dist = i - (size_t)j;
            }
        }
        if (best_len >= 2 && best_len <= 5 && best_dist <= 256) {
            s.bit(0);
            s.bit(0);
            s.bit((int)((best_len - 2) >> 1));
            s.bit((int)((best_len - 2) & 1));
            s.byte((uint8_t)(256 - best_dist));
        } else if (best_len >= 3) {
            const uint32_t value = (uint32_t)(kMaxDistance - best_dist);
            s.bit(0);
            s.bit(1);
            s.byte((uint8_t)value);
            if (best_len <= 9) {
                s.byte((uint8_t)((value >> 8) << 3 | (best_len - 2)));
            } else {
                s.byte((uint8_t)((value >> 8) << 3));
                s.byte((uint8_t)(best_len - 1));
            }
        } else {
            best_len = 1;
            s.bit(1);
            s.byte(module[i]);
        }
        for (size_t k = 0; k < best_len; ++k) insert(i + k);
        i += best_len;
    }
    // The end mark: a long match whose third byte is 0.
    s.bit(0);
    s.bit(1);
    s.byte(0);
    s.byte(0);
    s.byte(0);
    return out;
}

Bytes lzexe91_pack(const Bytes &module, size_t file_size) {
    Bytes stream = lzexe91_stream(module);
    const size_t packed_paragraphs = (stream.size() + 15) / 16;
    if (packed_paragraphs > 0xFFFF) throw std::length_error("module too large");
    stream.resize(packed_paragraphs * 16, 0);
    constexpr size_t kHeader = 32, kPackerHeader = 16;
    const size_t program = kHeader + stream.size() + kPackerHeader;

    Bytes out(kHeader, 0);
    out[0] = 'M';
    out[1] = 'Z';
    put16le(out, 2, (uint32_t)(program % 512));
    put16le(out, 4, (uint32_t)((program + 511) / 512));
    put16le(out, 6, 0);                                   // no relocations
    put16le(out, 8, kHeader / 16);                        // header paragraphs
    put16le(out, 10, (uint32_t)((module.size() + 15) / 16));  // room the unpacked module needs
    put16le(out, 12, 0xFFFF);
    put16le(out, 14, (uint32_t)packed_paragraphs + 2);    // stack above the unpacker
    put16le(out, 16, 0x0080);
    put16le(out, 20, 0x000E);                             // the unpacker's entry
    put16le(out, 22, (uint32_t)packed_paragraphs);        // the packer's header follows the stream
    put16le(out, 24, 28);
    put16le(out, 26, 0);
    out[28] = 'L';
    out[29] = 'Z';
    out[30] = '9';
    out[31] = '1';
    // Reserved first: g++ 12 at -O3 warns of the append otherwise.
    out.reserve(out.size() + stream.size());
    out.insert(out.end(), stream.begin(), stream.end());
    Bytes packer(kPackerHeader, 0);
    put16le(packer, 0, 0);                                   // the module's entry IP
    put16le(packer, 2, 0);                                   // its CS
    put16le(packer, 4, 0x0100);                              // its SP
    put16le(packer, 6, (uint32_t)((module.size() + 15) / 16));  // its SS
    put16le(packer, 8, (uint32_t)packed_paragraphs);
    put16le(packer, 10, (uint32_t)((module.size() + 15) / 16));
    out.insert(out.end(), packer.begin(), packer.end());
    if (file_size > 0) {
        if (out.size() > file_size) throw std::length_error("packed program larger than its file size");
        out.resize(file_size, 0);
    }
    return out;
}

// ------------------------------------------------------------------ IMG1

Bytes img1_encode(const Img1Frame &f, const Bytes *previous) {
    const size_t n = (size_t)f.width * (size_t)f.height;
    if (f.width < 1 || f.height < 1 || f.pixels.size() != n) throw std::invalid_argument("frame size");
    if (previous && previous->size() != n) throw std::invalid_argument("previous frame size");
    for (uint8_t p : f.pixels) {
        if (p > 15) throw std::invalid_argument("colour above 15");
    }
    const Bytes &px = f.pixels;
    const size_t w = (size_t)f.width;
    Bytes out;
    Img1Writer wr(out);
    for (size_t p = 0; p < n;) {
        if (previous) {
            size_t same = 0;
            while (p + same < n && px[p + same] == (*previous)[p + same]) ++same;
            if (same > 0) {
                wr.skip((uint32_t)same);
                p += same;
                continue;
            }
        }
        size_t run = 1;
        while (p + run < n && px[p + run] == px[p]) ++run;
        size_t copy = 0;
        if (!previous && p >= w) {
            while (p + copy < n && px[p + copy] == px[p + copy - w]) ++copy;
        }
        // A copy command takes its pixels from above and adds one of its
        // own colour, which may be the next pixel whatever it is.
        if (copy >= 1 && p + copy >= n) --copy;
        const uint32_t copied = Img1Writer::copy_length((uint32_t)copy);
        if (copied >= 1 && copied + 1 >= run && copied + 1 >= 3) {
            wr.copy(copied, px[p + copied]);
            p += copied + 1;
        } else {
            wr.run((uint32_t)run, px[p]);
            p += run;
        }
    }
    return out;
}

// ------------------------------------------------------------------ SWOOSH

Bytes synthetic_swoosh_logo_pixels() {
    constexpr int W = 320, H = 200;
    Bytes px((size_t)W * H, 0);
    // A frame three pixels thick round rows 50-170 and columns 20-270, the
    // word in big letters in colours 2-6, an underline in colours 7-15.
    fill(px, W, 20, 50, 251, 3, 1);
    fill(px, W, 20, 168, 251, 3, 1);
    fill(px, W, 20, 50, 3, 121, 1);
    fill(px, W, 268, 50, 3, 121, 1);
    draw_text(px, W, H, 36, 66, "SYNTH", 8, 2, 1);
    for (int s = 0; s < 9; ++s) fill(px, W, 36 + 24 * s, 128, 24, 12, 7 + s);
    size_t lit = 0;
    for (uint8_t p : px) lit += p != 0;
    if (lit < 8000 || lit > 12000) throw std::logic_error("the logo's lit area is out of shape");
    return px;
}

Bytes synthetic_swoosh_module(size_t *logo_offset) {
    Bytes m = program_stub();
    // The screen's size as the program keeps it; the logo's header repeats
    // these four bytes, so the packer codes it as a match.
    m.insert(m.end(), {0x40, 0x01, 0xC8, 0x00});
    // The palette program: colours 1 to 15 switched on one by one with
    // waits between them (words of our own).
    for (int c = 1; c <= 15; ++c) {
        const uint16_t word = (uint16_t)(c << 12 | 0x0777);
        m.push_back((uint8_t)word);
        m.push_back((uint8_t)(word >> 8));
        m.push_back(1);
        m.push_back(0);
    }
    if (logo_offset) *logo_offset = m.size();
    m.insert(m.end(), {0x40, 0x01, 0xC8, 0x00});
    Bytes logo = img1_encode({320, 200, synthetic_swoosh_logo_pixels()});
    m.insert(m.end(), logo.begin(), logo.end());
    return m;
}

Bytes synthetic_swoosh_program() { return lzexe91_pack(synthetic_swoosh_module(), 7570); }

// ------------------------------------------------------------------ SELECTOR

Bytes synthetic_selector_view_pixels() {
    constexpr int W = 224, H = 136;
    Bytes px((size_t)W * H, 2);
    fill(px, W, 0, 0, W, 30, 12);     // ceiling
    fill(px, W, 0, 104, W, 32, 5);    // floor
    fill(px, W, 0, 30, 40, 74, 1);    // side walls
    fill(px, W, 184, 30, 40, 74, 1);
    for (int y = 38; y < 104; y += 8) fill(px, W, 40, y, 144, 1, 0);  // joints of the back wall
    fill(px, W, 88, 46, 48, 58, 8);   // a door in it
    draw_item_number(px, W, H, 104, 60, 224, 15, 0);
    return px;
}

Bytes synthetic_selector_module(size_t *view_offset) {
    Bytes m = program_stub();
    if (view_offset) *view_offset = m.size();
    Bytes view = img3_encode(224, 136, synthetic_selector_view_pixels());
    m.insert(m.end(), view.begin(), view.end());
    // Data after the picture (tables of our own): the reader looks for the
    // picture's header only where at least 7,674 bytes follow it.
    for (int i = 0; i < 8192; ++i) m.push_back((uint8_t)((i * 7 + i / 64) & 0x7F));
    const Bytes header = {0xE0, 0x00, 0x88, 0x00};
    const size_t first = find(m, header);
    if (first == std::string::npos || find(m, header, first + 1) != std::string::npos) {
        throw std::logic_error("the selector's picture header must occur once");
    }
    return m;
}

Bytes synthetic_selector_program() { return lzexe91_pack(synthetic_selector_module(), 15474); }

// ------------------------------------------------------------------ TITLE

std::vector<Bytes> synthetic_title_frames() {
    constexpr int W = 320, H = 200;
    std::vector<Bytes> frames;
    auto banner = [&](const char *word, int sky, int ground) {
        Bytes px((size_t)W * H, (uint8_t)sky);
        for (int b = 0; b < 5; ++b) fill(px, W, 0, 20 * b, W, 10, (sky + b) % 16);
        fill(px, W, 0, 150, W, 50, ground);
        draw_text(px, W, H, 25, 60, word, 5, 2, 1);
        return px;
    };
    // Frames 1-26 grow a bar under the word; frames 27-53 light squares.
    Bytes canvas = banner("SYNTHETIC", 1, 6);
    frames.push_back(canvas);
    for (int k = 2; k <= 26; ++k) {
        fill(canvas, W, 10 + 12 * (k - 2), 160, 10, 6, 15);
        draw_item_number(canvas, W, H, 290, 188, k, 15, 0);
        frames.push_back(canvas);
    }
    canvas = banner("EDITION", 9, 3);
    draw_item_number(canvas, W, H, 290, 188, 27, 15, 0);
    frames.push_back(canvas);
    for (int k = 28; k <= 53; ++k) {
        const int i = k - 28;
        fill(canvas, W, 12 + 11 * i, 170, 8, 8, 1 + i % 15);
        draw_item_number(canvas, W, H, 290, 188, k, 15, 0);
        frames.push_back(canvas);
    }
    return frames;
}

Bytes synthetic_title_file() {
    constexpr size_t kFileSize = 12002;
    constexpr uint16_t kDelay = 5;
    const std::vector<Bytes> frames = synthetic_title_frames();
    auto record = [](Bytes &out, const char *tag, uint16_t word, const Bytes &payload) {
        out.push_back((uint8_t)tag[0]);
        out.push_back((uint8_t)tag[1]);
        out.push_back((uint8_t)(payload.size() >> 8));
        out.push_back((uint8_t)payload.size());
        out.push_back((uint8_t)(word >> 8));
        out.push_back((uint8_t)word);
        out.insert(out.end(), payload.begin(), payload.end());
    };
    const Bytes size_words = {0x01, 0x40, 0x00, 0xC8};  // 320, 200 (big-endian)
    auto frame_payload = [&](int index, bool delta) {
        Bytes p;
        // Reserved first: g++ 12 at -O3 warns of the append otherwise.
        p.reserve(6);
        if (delta) p = {0xFF, 0x81};
        p.insert(p.end(), size_words.begin(), size_words.end());
        Bytes code = img1_encode({320, 200, frames[(size_t)index]}, delta ? &frames[(size_t)index - 1] : nullptr);
        p.insert(p.end(), code.begin(), code.end());
        return p;
    };
    auto palette = [](int shift) {
        Bytes p = {0x00, 0x10};
        for (int i = 0; i < 16; ++i) {
            p.push_back((uint8_t)i);
            p.push_back((uint8_t)((i + shift) % 16));
            p.push_back((uint8_t)((i * 3 + shift) % 16));
            p.push_back((uint8_t)((15 - i + shift) % 16));
        }
        return p;
    };
    // Everything but the EGA palette, which takes up the remaining bytes.
    Bytes head, tail;
    record(head, "AN", 0, {0x01, 0x40, 0x00, 0xC8, 0x00, 0x04, 0x00, 0x00});
    record(head, "BR", 1, {});
    record(tail, "PL", 0, palette(0));
    record(tail, "EN", kDelay, frame_payload(0, false));
    for (int k = 1; k < 26; ++k) record(tail, "DL", kDelay, frame_payload(k, true));
    record(tail, "PL", 0, palette(5));
    record(tail, "EN", kDelay, frame_payload(26, false));
    for (int k = 27; k < 53; ++k) record(tail, "DL", kDelay, frame_payload(k, true));
    record(tail, "DO", 0, {});
    if (head.size() + 6 + tail.size() > kFileSize) throw std::length_error("title frames too large");
    Bytes ega(kFileSize - head.size() - 6 - tail.size());
    for (size_t i = 0; i < ega.size(); ++i) ega[i] = (uint8_t)(i % 64);
    Bytes out = head;
    record(out, "P8", 0, ega);
    out.insert(out.end(), tail.begin(), tail.end());

    // A tag anywhere in the bytes counts as a record: check that the only
    // tags are the records' own.
    size_t tags = 0;
    for (size_t i = 0; i + 4 <= out.size(); ++i) {
        for (const char *t : kTags) tags += out[i] == (uint8_t)t[0] && out[i + 1] == (uint8_t)t[1];
    }
    if (tags != 59 || out.size() != kFileSize) throw std::logic_error("title file out of shape");
    return out;
}

Bytes amiga_swoosh_program(const std::vector<std::pair<uint16_t, uint16_t>> &events, int profile) {
    // Where each profile's program keeps its data hunk and, inside the
    // hunk's data, the palette events, the logo and the sound.
    struct Layout {
        uint32_t hunk, length, logo, sound;
    };
    static const Layout kLayouts[5] = {{4640, 73404, 308, 32314},
                                       {5000, 73456, 360, 32366},
                                       {5088, 73456, 360, 32366},
                                       {5088, 73456, 360, 32366},
                                       {5104, 73456, 360, 32366}};
    if (profile < 0 || profile > 4) throw std::invalid_argument("swoosh profile");
    const Layout &l = kLayouts[profile];
    Bytes p(l.hunk + 8 + l.length + 20, 0);
    for (size_t i = 0; i < l.hunk; ++i) p[i] = (uint8_t)(i * 7);
    uint8_t *hunk = p.data() + l.hunk;
    const uint32_t words[2] = {0x3EA, l.length / 4};
    for (int w = 0; w < 2; ++w) {
        for (int b = 0; b < 4; ++b) hunk[4 * w + b] = (uint8_t)(words[w] >> (24 - 8 * b));
    }
    uint8_t *data = hunk + 8;
    for (size_t e = 0; e < events.size(); ++e) {
        data[200 + 4 * e] = (uint8_t)(events[e].first >> 8);
        data[201 + 4 * e] = (uint8_t)events[e].first;
        data[202 + 4 * e] = (uint8_t)(events[e].second >> 8);
        data[203 + 4 * e] = (uint8_t)events[e].second;
    }
    // Plane k lights bit k of the colour.
    for (int y = 0; y < 200; y += 2) {
        for (int x = 0; x < 320; ++x) {
            for (int k = 0; k < 4; ++k) {
                if ((x & 15) >> k & 1) data[l.logo + k * 8000 + y * 40 + x / 8] |= (uint8_t)(0x80 >> (x % 8));
            }
        }
    }
    for (int i = 0; i < 9078; ++i) data[l.sound + i] = (uint8_t)(i * 13);
    return p;
}

std::vector<std::pair<uint16_t, uint16_t>> amiga_swoosh_good_events() {
    std::vector<std::pair<uint16_t, uint16_t>> ev;
    for (uint16_t i = 0; i < 27; ++i) {
        ev.push_back(i % 2 ? std::pair<uint16_t, uint16_t>{0xFFFF, 3}
                           : std::pair<uint16_t, uint16_t>{(uint16_t)(i / 2 % 16), 0x0FFF});
    }
    return ev;
}

}  // namespace gktest
