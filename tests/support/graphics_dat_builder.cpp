#include "support/graphics_dat_builder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

namespace gktest {

namespace {

constexpr size_t kImg3MaxItemBytes = 32768;
constexpr uint32_t kImg3MaxPixels = 65536;

void put16(Bytes &out, uint32_t v, ByteOrder order) {
    if (order == ByteOrder::Little) {
        out.push_back((uint8_t)v);
        out.push_back((uint8_t)(v >> 8));
    } else {
        out.push_back((uint8_t)(v >> 8));
        out.push_back((uint8_t)v);
    }
}

// Nibbles of an IMG3 command stream, high nibble of each byte first.
class NibbleWriter {
public:
    void put(uint32_t nibble) { nibbles_.push_back((uint8_t)(nibble & 15)); }
    void put_count(uint32_t count) {
        // 2-16 in one nibble, 17-271 in a byte behind 15, anything else as a
        // 16-bit number behind 15 and the byte 255.
        if (count >= 2 && count <= 16) {
            put(count - 2);
        } else if (count >= 17 && count <= 271) {
            put(15);
            put((count - 17) >> 4);
            put((count - 17) & 15);
        } else {
            put(15);
            put(15);
            put(15);
            for (int shift = 12; shift >= 0; shift -= 4) put(count >> shift);
        }
    }
    void append_to(Bytes &out) const {
        for (size_t i = 0; i < nibbles_.size(); i += 2) {
            uint8_t low = i + 1 < nibbles_.size() ? nibbles_[i + 1] : 0;
            out.push_back((uint8_t)(nibbles_[i] << 4 | low));
        }
    }

private:
    std::vector<uint8_t> nibbles_;
};

// Kind of one IMG3 command: a palette entry (0-5), a copy from the row above
// (6) or a colour given in the next nibble (7).
void put_command(NibbleWriter &w, uint32_t kind, int colour, uint32_t count) {
    while (count > 0) {
        const uint32_t chunk = std::min<uint32_t>(count, 65535);
        w.put(kind | (chunk > 1 ? 8u : 0u));
        if (kind == 7) w.put((uint32_t)colour);
        if (chunk > 1) w.put_count(chunk);
        count -= chunk;
    }
}

// LZW output: codes least significant bit first, grouped as the readers
// take them (a group is as many bytes as the code width when it starts).
class GroupWriter {
public:
    explicit GroupWriter(Bytes &out) : out_(out) {}
    void put(uint32_t code, int width) {
        if (group_bits_ == 0) group_capacity_ = width * 8;
        for (int i = 0; i < width; ++i) {
            if (((code >> i) & 1) != 0) group_[(size_t)(group_bits_ >> 3)] |= (uint8_t)(1u << (group_bits_ & 7));
            ++group_bits_;
        }
        if (group_bits_ + width > group_capacity_) flush(true);
    }
    // A widening ends the group: its unused bits still fill the whole group
    // the reader takes.
    void end_group() {
        if (group_bits_ > 0) flush(true);
    }
    void finish() {
        if (group_bits_ > 0) flush(false);
    }

private:
    void flush(bool whole) {
        const int bytes = whole ? group_capacity_ / 8 : (group_bits_ + 7) / 8;
        out_.insert(out_.end(), group_.begin(), group_.begin() + bytes);
        group_.fill(0);
        group_bits_ = 0;
    }
    Bytes &out_;
    std::array<uint8_t, 12> group_{};
    int group_bits_ = 0;
    int group_capacity_ = 0;
};

}  // namespace

uint16_t img3_expanded_size(int width, int height) {
    return (uint16_t)(((width + 1) / 2) * height);
}

Bytes img3_encode(int width, int height, const Bytes &pixels, Img3Style style) {
    if (width < 1 || width > 65535 || height < 1 || height > 65535) throw std::invalid_argument("picture size");
    const uint32_t stride = (uint32_t)width + ((uint32_t)width & 1u);
    if ((uint64_t)stride * (uint64_t)height > kImg3MaxPixels) throw std::invalid_argument("picture too large");
    const size_t n = (size_t)width * (size_t)height;
    if (pixels.size() != n) throw std::invalid_argument("pixel count");
    for (uint8_t p : pixels) {
        if (p > 15) throw std::invalid_argument("colour above 15");
    }

    // The local palette: the six colours most pixels use, so that most runs
    // need no colour nibble. Ties go to the lower colour.
    std::array<int, 6> palette{0, 1, 2, 3, 4, 5};
    if (style == Img3Style::Packed) {
        std::array<size_t, 16> use{};
        for (uint8_t p : pixels) ++use[p];
        std::array<int, 16> order;
        for (int c = 0; c < 16; ++c) order[(size_t)c] = c;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return use[(size_t)a] > use[(size_t)b]; });
        for (size_t i = 0; i < 6; ++i) palette[i] = order[i];
    }
    auto palette_kind = [&](int colour) -> uint32_t {
        for (size_t i = 0; i < 6; ++i) {
            if (palette[i] == colour) return (uint32_t)i;
        }
        return 7;
    };

    NibbleWriter w;
    if (style == Img3Style::Literal) {
        for (uint8_t p : pixels) put_command(w, 7, p, 1);
    } else {
        for (size_t at = 0; at < n;) {
            size_t run = 1;
            while (at + run < n && pixels[at + run] == pixels[at]) ++run;
            // A copy takes each pixel from one row up; rows of an odd-width
            // picture are padded in the bitmap, but the commands count only
            // the picture's own pixels, so one row up is `width` back here.
            size_t copy = 0;
            if (at >= (size_t)width) {
                while (at + copy < n && pixels[at + copy] == pixels[at + copy - (size_t)width]) ++copy;
            }
            if (copy >= 2 && copy >= run) {
                put_command(w, 6, 0, (uint32_t)copy);
                at += copy;
            } else {
                const uint32_t kind = palette_kind(pixels[at]);
                put_command(w, kind, pixels[at], (uint32_t)run);
                at += run;
            }
        }
    }

    Bytes out;
    put16(out, (uint32_t)width, ByteOrder::Little);
    put16(out, (uint32_t)height, ByteOrder::Little);
    out.push_back((uint8_t)(palette[0] << 4 | palette[1]));
    out.push_back((uint8_t)(palette[2] << 4 | palette[3]));
    out.push_back((uint8_t)(palette[4] << 4 | palette[5]));
    w.append_to(out);
    if (out.size() > kImg3MaxItemBytes) throw std::invalid_argument("IMG3 item above 32,768 bytes");
    return out;
}

Bytes graphics_lzw_encode(const Bytes &input) {
    Bytes out;
    GroupWriter w(out);
    int width = 9;
    uint32_t written = 0;
    // The reader defines its entries one code behind the writer; its count
    // decides when codes widen, so it is followed here.
    uint32_t reader_next = 258;
    auto put = [&](uint32_t code) {
        w.put(code, width);
        ++written;
        if (written >= 2 && reader_next <= 4095) {
            ++reader_next;
            if (width <= 11 && reader_next > (1u << width) - 1) {
                w.end_group();
                ++width;
            }
        }
    };

    if (!input.empty()) {
        std::unordered_map<uint32_t, uint32_t> dictionary;
        uint32_t next = 258;
        uint32_t prefix = input[0];
        for (size_t i = 1; i < input.size(); ++i) {
            const uint32_t key = prefix << 8 | input[i];
            auto it = dictionary.find(key);
            if (it != dictionary.end()) {
                prefix = it->second;
                continue;
            }
            put(prefix);
            if (next <= 4095) dictionary.emplace(key, next++);
            prefix = input[i];
        }
        put(prefix);
    }
    w.put(257, width);
    w.finish();
    return out;
}

Bytes atari_st_lzw_encode(const Bytes &input) {
    // The run-length stage first: a run of three or more bytes becomes the
    // byte, 0x90 and the run's length; a 0x90 of the data is 0x90 0.
    Bytes staged;
    for (size_t i = 0; i < input.size();) {
        const uint8_t b = input[i];
        if (b == 0x90) {
            staged.push_back(0x90);
            staged.push_back(0);
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < input.size() && input[i + run] == b && run < 255) ++run;
        staged.push_back(b);
        if (run >= 3) {
            staged.push_back(0x90);
            staged.push_back((uint8_t)run);
        } else if (run == 2) {
            staged.push_back(b);
        }
        i += run;
    }
    Bytes out;
    GroupWriter w(out);
    int width = 9;
    uint32_t written = 0;
    // No clear or end code: the first free code is 257 and the reader, one
    // entry behind, decides when codes widen.
    uint32_t reader_next = 257;
    auto put = [&](uint32_t code) {
        w.put(code, width);
        ++written;
        if (written >= 2 && reader_next <= 4095) {
            ++reader_next;
            if (width <= 11 && reader_next > (1u << width) - 1) {
                w.end_group();
                ++width;
            }
        }
    };
    if (!staged.empty()) {
        std::unordered_map<uint32_t, uint32_t> dictionary;
        uint32_t next = 257;
        uint32_t prefix = staged[0];
        for (size_t i = 1; i < staged.size(); ++i) {
            const uint32_t key = prefix << 8 | staged[i];
            auto it = dictionary.find(key);
            if (it != dictionary.end()) {
                prefix = it->second;
                continue;
            }
            put(prefix);
            if (next <= 4095) dictionary.emplace(key, next++);
            prefix = staged[i];
        }
        put(prefix);
    }
    w.finish();
    return out;
}

GraphicsDatBuilder::GraphicsDatBuilder(int item_count) {
    if (item_count < 1 || item_count > 65535) throw std::invalid_argument("item count");
    items_.resize((size_t)item_count);
}

void GraphicsDatBuilder::set(int index, const GraphicsItem &item) {
    if (item.stored.size() > 65535) throw std::length_error("an item holds at most 65,535 bytes");
    items_.at((size_t)index) = item;
}

void GraphicsDatBuilder::set_picture(int index, int width, int height, const Bytes &pixels, Img3Style style) {
    set(index, {img3_encode(width, height, pixels, style), img3_expanded_size(width, height), (uint16_t)width,
                (uint16_t)height});
}

void GraphicsDatBuilder::set_raw(int index, const Bytes &bytes) {
    if (bytes.size() > 65535) throw std::length_error("an item holds at most 65,535 bytes");
    set(index, {bytes, (uint16_t)bytes.size(), 0, 0});
}

void GraphicsDatBuilder::set_compressed(int index, const Bytes &bytes) {
    if (bytes.size() > 65535) throw std::length_error("an item holds at most 65,535 bytes");
    Bytes code = graphics_lzw_encode(bytes);
    if (code.size() >= bytes.size()) throw std::invalid_argument("the code is not shorter than the bytes");
    set(index, {code, (uint16_t)bytes.size(), 0, 0});
}

void GraphicsDatBuilder::set_sound(int index, const Bytes &samples, int spare) {
    if (spare < 0 || spare > 3) throw std::invalid_argument("0 to 3 spare bytes");
    if (samples.size() > 65535 - 2 - 3) throw std::length_error("too many samples");
    Bytes item;
    put16(item, (uint32_t)samples.size(), ByteOrder::Big);
    item.insert(item.end(), samples.begin(), samples.end());
    item.insert(item.end(), (size_t)spare, (uint8_t)0x80);
    set(index, {item, (uint16_t)item.size(), 0, 0});
}

size_t GraphicsDatBuilder::offset_of(int index) const {
    size_t offset = 4 + 8 * items_.size();
    for (int i = 0; i < index; ++i) offset += items_.at((size_t)i).stored.size();
    return offset;
}

Bytes GraphicsDatBuilder::build(ByteOrder order) const {
    Bytes out;
    put16(out, 0x8001, order);
    put16(out, (uint32_t)items_.size(), order);
    for (const GraphicsItem &i : items_) put16(out, (uint32_t)i.stored.size(), order);
    for (const GraphicsItem &i : items_) put16(out, i.expanded, order);
    for (const GraphicsItem &i : items_) {
        put16(out, i.width, order);
        put16(out, i.height, order);
    }
    for (const GraphicsItem &i : items_) out.insert(out.end(), i.stored.begin(), i.stored.end());
    return out;
}

}  // namespace gktest
