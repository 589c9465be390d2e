/*
 * Makes small sound files as byte strings. The builders lay out zero-filled headers first, because
 * put_le16 and its kin write at offsets that must already exist, and then append the data. Song
 * parts go into the SONG.DAT form, sound items into the graphics file and 16-bit samples into a
 * WAVE file. bound_song_record stands apart and fills a record directly.
 */
#include "support/audio_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace gktest {

// The declared count is written as given, not compared with the codes, so the two may differ.
// Masking with 15 folds negative codes into four bits: 1, -1, 2 become 0x1F 0x20.
std::string snd8_item(uint16_t declared, const std::vector<int> &codes) {
    std::string out(2, '\0');
    put_be16(out, 0, declared);
    for (size_t i = 0; i < codes.size(); i += 2) {
        const int hi = codes[i] & 15;
        const int lo = i + 1 < codes.size() ? (codes[i + 1] & 15) : 0;
        out.push_back((char)((hi << 4) | lo));
    }
    return out;
}

std::string ramp_part(int n) {
    return snd8_item((uint16_t)n, std::vector<int>((size_t)n, 1));
}

std::string song_dat_file(const std::vector<uint16_t> &sequence,
                          const std::vector<std::string> &parts, bool swapped_signature) {
    std::string seq(sequence.size() * 2, '\0');
    for (size_t i = 0; i < sequence.size(); ++i) put_le16(seq, 2 * i, sequence[i]);
    std::vector<std::string> items;
    items.push_back(seq);
    for (size_t i = 0; i < 9; ++i) items.push_back(i < parts.size() ? parts[i] : std::string());
    // 4 bytes of signature and count, then three tables of ten entries: two of words, 20 bytes
    // each, and one of double words, 40 bytes.
    std::string out(84, '\0');
    // Swaps the signature bytes alone; the tables stay little-endian.
    if (swapped_signature) {
        out[0] = (char)0x80;
        out[1] = 0x01;
    } else {
        out[0] = 0x01;
        out[1] = (char)0x80;
    }
    put_le16(out, 2, 10);
    for (size_t i = 0; i < 10; ++i) {
        put_le16(out, 4 + 2 * i, (uint16_t)items[i].size());
        put_le16(out, 24 + 2 * i, (uint16_t)(100 + i));
        put_le32(out, 44 + 4 * i, (uint32_t)(1000 + i));
    }
    for (const std::string &item : items) out += item;
    return out;
}

std::string graphics_dat_file(const std::map<int, std::string> &items) {
    const int n = 713;
    // After the first 4 bytes come 713 stored sizes, the expanded sizes at 1430 and the width and
    // height pairs at 2856, which stay zero.
    std::string out((size_t)(4 + 8 * n), '\0');
    put_le16(out, 0, 0x8001);
    put_le16(out, 2, (uint16_t)n);
    for (int i = 0; i < n; ++i) {
        auto it = items.find(i);
        const uint16_t size = it == items.end() ? 0 : (uint16_t)it->second.size();
        put_le16(out, 4 + 2 * (size_t)i, size);
        put_le16(out, 4 + 2 * (size_t)n + 2 * (size_t)i, size);
    }
    for (int i = 0; i < n; ++i) {
        auto it = items.find(i);
        if (it != items.end()) out += it->second;
    }
    return out;
}

std::string snd3_item(const std::vector<uint8_t> &samples, int trailing) {
    std::string out(2, '\0');
    put_be16(out, 0, (uint16_t)samples.size());
    out.append(reinterpret_cast<const char *>(samples.data()), samples.size());
    out.append((size_t)trailing, '\0');
    return out;
}

std::string wav_file(const WavSpec &spec, const std::string &data) {
    std::string fmt(16, '\0');
    put_le16(fmt, 0, spec.format);
    put_le16(fmt, 2, spec.channels);
    put_le32(fmt, 4, spec.rate);
    // An override, even 0, is used as it stands and carries into the byte rate. Otherwise 2
    // channels of 16 bits give 4.
    const uint16_t align =
        spec.block_align >= 0 ? (uint16_t)spec.block_align : (uint16_t)(spec.channels * spec.bits / 8);
    put_le32(fmt, 8, spec.rate * align);
    put_le16(fmt, 12, align);
    put_le16(fmt, 14, spec.bits);
    std::string out = "RIFF????WAVE";
    out += "fmt ";
    std::string len(4, '\0');
    put_le32(len, 0, 16);
    out += len + fmt;
    out += "data";
    put_le32(len, 0, (uint32_t)data.size());
    out += len + data;
    if (data.size() % 2) out.push_back('\0');
    // Written last, when the length is final: 3 data bytes make 48 with the pad byte, so 40 goes
    // here, while the data chunk still says 3.
    put_le32(out, 4, (uint32_t)(out.size() - 8));
    return out;
}

std::string pcm16(const std::vector<int16_t> &samples) {
    std::string out(samples.size() * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i) put_le16(out, 2 * i, (uint16_t)samples[i]);
    return out;
}

Tk1V1SongRecord bound_song_record(const std::vector<uint16_t> &sequence) {
    Tk1V1SongRecord song{};
    song.bound = 1;
    std::snprintf(song.md5, sizeof song.md5, "%s", kTk1V1SongDatMd5);
    song.manifest.signature = 0x8001;
    song.manifest.item_count = 10;
    song.manifest.file_size = 162482;
    // Words past V1_SONG_SEQUENCE_MAX are dropped, and the count below is capped to match.
    for (size_t i = 0; i < sequence.size() && i < V1_SONG_SEQUENCE_MAX; ++i) song.sequence[i] = sequence[i];
    song.sequence_count = (int32_t)std::min(sequence.size(), (size_t)V1_SONG_SEQUENCE_MAX);
    song.sequence_valid = 1;
    return song;
}

}  // namespace gktest
