/*
 * Builds the synthetic disc in memory and writes it out in its various file shapes. For each
 * edition a RegionMap collects byte regions and hash-forced spans, and its build() turns them into
 * one user-data stream. disc() makes both streams on its first call, derives the raw, split and
 * one-BIN images from them and keeps the result for the life of the process. The sheets, writers
 * and catalogue text all describe or copy those same images, so a change to a region, a sector
 * count or a pregap moves the images, cue times and digests together.
 */
#include "support/veskar_disc_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "shared/media/asset_md5.h"
#include "shared/core/gk_fnv.h"
#include "support/veskar_disc_archives.h"
#include "support/veskar_disc_dungeons.h"
#include "support/veskar_disc_levels.h"
#include "support/veskar_disc_loader.h"
#include "support/veskar_disc_startup_media.h"
#include "support/veskar_disc_words.h"
#include "support/zip_builder.h"

namespace gktest::veskar {

namespace {

// Low byte first. The string must already hold at + 2 bytes, since operator[] neither grows it nor
// checks the index.
void put_le16(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)(v & 0xFF);
    b[at + 1] = (char)(v >> 8);
}

std::string words_le(std::initializer_list<uint16_t> words) {
    std::string out(words.size() * 2, '\0');
    size_t at = 0;
    for (uint16_t w : words) {
        put_le16(out, at, w);
        at += 2;
    }
    return out;
}

// The inverse of the FNV prime modulo 2^32, which lets fnv_force undo a multiplication. An odd
// number is its own inverse in the low 3 bits, so starting from the prime itself gives 3 good
// bits, then 6, 12, 24 and 48, and five steps cover all 32. An even multiplier would have no
// inverse.
uint32_t prime_inverse() {
    uint32_t x = kFnvPrime;  // Newton's step doubles the good low bits each time
    for (int i = 0; i < 5; ++i) x *= 2u - kFnvPrime * x;
    return x;
}

std::string md5(const std::string &bytes) {
    char out[33] = "";
    asset_memory_md5_hex(bytes.data(), bytes.size(), out);
    return out;
}

// Two decimal digits in one byte: 59 becomes 0x59. It holds for 0 to 99 only, as 100 would give
// 0xA0.
uint8_t bcd(size_t v) { return (uint8_t)(((v / 10) << 4) | (v % 10)); }

// Bank data: a byte of a keyed mix of its offset, so that two banks whose
// windows share bytes write the same bytes there.
uint8_t bank_byte(size_t offset, uint64_t key) {
    // The 64-bit wrap-around is intended. The key is added to the offset, so two keys give the
    // same sequence shifted by their difference: the US byte at an offset equals the Japanese byte
    // 2,819 further on (0x5553 - 0x4A50).
    uint64_t h = (offset + key) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return (uint8_t)(h >> 24);
}

// Writes a sibling file first and renames it, so a failed write never leaves a half-written file
// under the final name. The temporary file is removed on each failing path.
bool write_through_temp(const std::string &path, const std::string &bytes) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // The error code is not read: a folder that could not be made shows up as the failed open
    // below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    const std::string temp = path + ".tmp-builder";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (f) f.write(bytes.data(), (std::streamsize)bytes.size());
        // Pushes buffered bytes out before the state is tested, so that a full disk is noticed
        // here and not lost in the destructor. The enclosing block then closes the stream before
        // the rename.
        if (f) f.flush();
        if (!f) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Cue-sheet time at 75 frames a second and 4,500 a minute: 225 frames give 00:03:00, 224 give
// 00:02:74.
std::string msf(size_t frames) {
    // Room for any size_t minutes, so the text is never cut short.
    char text[48];
    std::snprintf(text, sizeof text, "%02zu:%02zu:%02zu", frames / 4500, frames / 75 % 60, frames % 75);
    return text;
}

constexpr size_t kTrack03Sectors = 300;
// Counted inside Track 03's own 300-sector file, where the tone runs from the first sector, so
// these 150 sectors are not silent.
constexpr size_t kTrack03Pregap = 150;
// The one-BIN sheet: Track 02's INDEX 00 after Track 01, INDEX 01 150
// sectors later, Track 03 right after the data.
constexpr size_t kOneBinIndex00 = kTrack01Sectors;
constexpr size_t kOneBinIndex01 = kOneBinIndex00 + 150;

// The plain 44-byte PCM header followed by the samples. Its rate, channel and width fields must
// match what tone() makes: 44,100 Hz, 2 channels, 16 bits, hence 4 bytes a frame.
std::string wave(const std::string &pcm) {
    std::string h(44, '\0');
    auto le32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + (size_t)i] = (char)(v >> (8 * i));
    };
    h.replace(0, 4, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the samples. Track 01's 300
    // sectors are 705,600 bytes, so the field holds 705,636.
    le32(4, (uint32_t)(36 + pcm.size()));
    h.replace(8, 8, "WAVEfmt ");
    le32(16, 16);
    put_le16(h, 20, 1);
    put_le16(h, 22, 2);
    le32(24, 44100);
    le32(28, 44100 * 4);
    put_le16(h, 32, 4);
    put_le16(h, 34, 16);
    h.replace(36, 4, "data");
    le32(40, (uint32_t)pcm.size());
    return h + pcm;
}

}  // namespace

// ------------------------------------------------------------ patterns

std::string descriptor_pattern() {
    std::string out(18, '\0');
    // The words run 0x0020, 0x0420 and so on to 0x2020. They equal the offsets from the bank's
    // start at which add_structural_regions places the nine windows, so the two must change
    // together.
    for (size_t i = 0; i < 9; ++i) put_le16(out, 2 * i, (uint16_t)(0x0020 + 0x0400 * i));
    return out;
}

// 22 words, 44 bytes. The start-up tiles are placed 44 bytes after each span anchor, so a word
// added here would make the two regions overlap.
std::string span_pattern() {
    return words_le({0x80BE, 0x80FE, 0x8134, 0x8176, 0x81D0, 0x802A, 0x802B, 0x8038, 0x8045, 0x8052, 0x805F,
                     0x806C, 0x8079, 0x8086, 0x80A0, 0x80A5, 0x80AA, 0x80AF, 0x80B4, 0x80B9, 0x8093, 0x3F00});
}

// ------------------------------------------------------------ FNV-1a 32

uint32_t fnv1a32(const std::string &bytes, uint32_t hash) {
    // Passing an earlier result as the start hash continues it: hashing a, then b from that
    // result, equals hashing a + b. The bytes are taken as unsigned so that values from 0x80 up
    // are not sign-extended.
    for (unsigned char c : bytes) hash = gk_fnv1a32_byte(hash, c);
    return hash;
}

// Smallest k with alphabet_size^k at least 2^40: 5 for all 256 byte values, 7 for 64 letters, 40
// for two.
size_t fnv_free_bytes_needed(size_t alphabet_size) {
    // An empty alphabet means every byte value, as in fnv_force.
    if (alphabet_size == 0 || alphabet_size > 256) alphabet_size = 256;
    // A single letter offers no choice, and the product below would stay at 1 and never end the
    // loop.
    if (alphabet_size < 2) return 0;
    // About 2^40 choices: some hundreds of matches expected over 2^32 states.
    double choices = 1;
    size_t k = 0;
    while (choices < 1099511627776.0) {
        choices *= (double)alphabet_size;
        ++k;
    }
    return k;
}

bool fnv_force(std::string &bytes, std::vector<size_t> free, const std::string &alphabet, uint32_t target) {
    std::string letters = alphabet;
    if (letters.empty()) {
        letters.resize(256);
        for (size_t i = 0; i < 256; ++i) letters[i] = (char)i;
    }
    // The split below needs ascending positions, and a repeated one would count as two digits
    // while only the later write took effect.
    std::sort(free.begin(), free.end());
    free.erase(std::unique(free.begin(), free.end()), free.end());
    if (!free.empty() && free.back() >= bytes.size()) return false;
    // With nothing to change, success means that the text already has the hash.
    if (free.empty()) return fnv1a32(bytes) == target;
    const size_t a = letters.size();
    // The forward half is the smaller because it is held in memory, while the backward half costs
    // only time. Five free bytes over 256 values give a table of 65,536 entries and up to
    // 16,777,216 backward tries, with a match expected about once in 65,536 of them.
    const size_t forward = free.size() / 2, backward = free.size() - forward;
    auto power = [&](size_t k) {
        double p = 1;
        for (size_t i = 0; i < k; ++i) p *= (double)a;
        return p;
    };
    // Bounds the table to 2^22 entries, so an index fits its 32-bit field, and the backward walk
    // to 2^32 tries. A larger request is refused before any work is done.
    if (power(forward) > (double)(1u << 22) || power(backward) > 4294967296.0) return false;
    // Forward positions all lie below split and backward ones at or above it, so each half can be
    // hashed without regard to the other. With one free byte the forward half is empty, the table
    // holds just the prefix hash, and the backward half does everything.
    const size_t split = forward ? free[forward - 1] + 1 : free[0];
    std::string work = bytes;
    // Reads index as a number in base a, lowest digit first: with 256 letters, index 300 writes
    // letters[44] and then letters[1]. The same index always gives the same letters, so the table
    // need only store the index.
    auto set_digits = [&](uint64_t index, size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            work[free[from + i]] = letters[index % a];
            index /= a;
        }
    };
    // The bytes before the first free position never change, so they are hashed once and not for
    // each table entry.
    const uint32_t prefix = fnv1a32(work.substr(0, free[0]));
    // (hash, index) pairs in order: a search meets a hash's lowest index
    // first. A hash map of up to 2^22 entries looked up millions of times is
    // several times slower under the sanitizers.
    std::vector<std::pair<uint32_t, uint32_t>> table;
    const uint64_t forward_count = (uint64_t)power(forward);
    table.reserve((size_t)forward_count);
    for (uint64_t index = 0; index < forward_count; ++index) {
        set_digits(index, 0, forward);
        uint32_t h = prefix;
        for (size_t i = free[0]; i < split; ++i) h = gk_fnv1a32_byte(h, (unsigned char)work[i]);
        table.emplace_back(h, (uint32_t)index);
    }
    std::sort(table.begin(), table.end());
    const uint32_t inverse = prime_inverse();
    const uint64_t backward_count = (uint64_t)power(backward);
    for (uint64_t index = 0; index < backward_count; ++index) {
        set_digits(index, forward, backward);
        uint32_t h = target;
        // Undoes FNV-1a from the end. A step forward is h = (h ^ byte) * prime, so a step back
        // multiplies by the inverse first and then xors the byte. The result is the state needed
        // at split for the tail to end on target.
        for (size_t i = work.size(); i > split; --i) h = (h * inverse) ^ (unsigned char)work[i - 1];
        auto hit = std::lower_bound(table.begin(), table.end(), std::make_pair(h, 0u));
        if (hit == table.end() || hit->first != h) continue;
        // The forward positions still hold the last table entry's letters, so the matching ones
        // must be put back before the whole text is hashed.
        set_digits(hit->second, 0, forward);
        if (fnv1a32(work) != target) return false;
        bytes = work;
        return true;
    }
    return false;
}

// ------------------------------------------------------------ region map

void RegionMap::add(const std::string &name, size_t offset, const std::string &bytes) {
    // Nothing is checked here: bounds and clashes come out in build(), once the stream's length is
    // known.
    bytes_.push_back({name, offset, bytes});
}

void RegionMap::add_fnv(const std::string &name, size_t offset, size_t length, uint32_t target,
                        const std::string &alphabet) {
    fnv_.push_back({name, offset, length, target, alphabet});
}

// Lays down every byte region before any span, since a span may change only bytes that no region
// holds. The stream is assigned only on success, so a refused build leaves the caller's string as
// it was. The error pointer may be null.
bool RegionMap::build(size_t length, std::string *stream, std::string *error) const {
    auto fail = [&](const std::string &why) {
        if (error) *error = why;
        return false;
    };
    std::string out(length, '\0');
    // One bit per byte of the stream: set once a byte region or a forced
    // span holds it. A table naming each byte's owner would be four bytes
    // for each of the stream's megabytes, made in every test program that
    // builds the disc; the first region of a clash is looked up only to
    // name it.
    std::vector<uint64_t> claimed(length / 64 + 1, 0);
    auto is_claimed = [&](size_t at) { return ((claimed[at / 64] >> (at % 64)) & 1u) != 0; };
    auto claim = [&](size_t at) { claimed[at / 64] |= 1ull << (at % 64); };
    for (size_t r = 0; r < bytes_.size(); ++r) {
        const Bytes &region = bytes_[r];
        // Comparing with length - offset, after offset is known to fit, avoids the overflow that
        // offset + size could have.
        if (region.offset > length || region.bytes.size() > length - region.offset) {
            return fail(region.name + " ends past the stream");
        }
        for (size_t i = 0; i < region.bytes.size(); ++i) {
            const size_t at = region.offset + i;
            if (is_claimed(at) && out[at] != region.bytes[i]) {
                size_t first = 0;  // the region that claimed the byte first
                while (at < bytes_[first].offset || at - bytes_[first].offset >= bytes_[first].bytes.size()) ++first;
                return fail(region.name + " and " + bytes_[first].name + " disagree at offset " + std::to_string(at));
            }
            claim(at);
            out[at] = region.bytes[i];
        }
    }
    std::vector<size_t> order(fnv_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Shortest first, because an outer span's hash covers the inner span's bytes and these must be
    // final by then. Spans of equal length keep the order in which they were added.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return fnv_[x].length < fnv_[y].length; });
    for (size_t j : order) {
        const Fnv &span = fnv_[j];
        if (span.offset > length || span.length > length - span.offset) return fail(span.name + " ends past the stream");
        // Every unclaimed byte takes the filler; the last `need` of them are
        // forced. A payload span runs to megabytes: only those few
        // positions are kept, not a list of every unclaimed one.
        const size_t need = fnv_free_bytes_needed(span.alphabet.size());
        std::string bytes = out.substr(span.offset, span.length);
        const char filler = span.alphabet.empty() ? '\0' : span.alphabet[0];
        std::vector<size_t> free;
        free.reserve(need);
        // Walks backwards so that the first free positions met are the last in the span. The loop
        // goes on after enough are found, because the earlier unclaimed bytes still need the
        // filler.
        for (size_t i = span.length; i-- > 0;) {
            if (is_claimed(span.offset + i)) continue;
            bytes[i] = filler;
            if (free.size() < need) free.push_back(i);
        }
        if (free.size() < need) return fail(span.name + " has too few free bytes to be forced");
        std::reverse(free.begin(), free.end());
        if (!fnv_force_quick(bytes, free, span.alphabet, span.target)) return fail(span.name + " cannot be forced");
        out.replace(span.offset, span.length, bytes);
        // The whole span is now fixed. A later span that overlaps it counts these bytes as
        // claimed, so it cannot disturb a hash already forced.
        for (size_t i = 0; i < span.length; ++i) claim(span.offset + i);
    }
    *stream = std::move(out);
    return true;
}

// ------------------------------------------------------------ the disc

void add_structural_regions(RegionMap &map, Edition edition) {
    const uint64_t key = edition == Edition::Us ? 0x5553 : 0x4A50;
    const std::string tag = edition == Edition::Us ? "us " : "jp ";
    // The initial-level envelope's header: big-endian 0x0020, 0x001B,
    // 0x0108E938, 0x0026.
    map.add(tag + "initial envelope header", kEnvelopeHeader,
            std::string("\x00\x20\x00\x1B\x01\x08\xE9\x38\x00\x26", 10));
    for (size_t a = 0; a < 3; ++a) {
        const std::string n = std::to_string(a);
        map.add(tag + "descriptor " + n, kDescriptorAnchors[a], descriptor_pattern());
        map.add(tag + "span " + n, kSpanAnchors[a], span_pattern());
        // The start-up screens' 4-bit tiles are read from each span onwards;
        // the span's own words give the first ones, these 48 bytes the rest.
        std::string tiles(kStartupTileBytes, '\0');
        // The remainder is at most 0xED, so each byte lies between 0x11 and 0xFE and is never
        // zero. For the US edition's first byte at anchor 0, 21,843 % 238 = 185 gives 0xCA.
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = (char)(0x11 + ((37 * i + 11 * a + key) % 0xEE));
        map.add(tag + "start-up tiles " + n, kSpanAnchors[a] + 44, tiles);
        // The bank: nine 1,024-byte windows from 32 bytes after its start;
        // the table stands 356 bytes into window 5 after a 0x60 byte.
        const size_t bank = kDescriptorAnchors[a] - kBankLead;
        // Neighbouring banks overlap: the first two tables are 8,192 bytes apart, so window 8 of
        // bank 0 is window 0 of bank 1, and banks 1 and 2 share 642 bytes. The map accepts this
        // because each byte depends on its stream offset and not on its bank or window.
        for (size_t w = 0; w < kBankWindows; ++w) {
            const size_t start = bank + 0x20 + kBankStride * w;
            std::string bytes(kBankStride, '\0');
            for (size_t i = 0; i < kBankStride; ++i) {
                // An entry for this stream offset takes precedence over the mixed byte. The lookup
                // uses the stream offset, so both banks that share a byte get the same answer.
                const auto seed = seed_table_bytes().find(start + i);
                bytes[i] = seed != seed_table_bytes().end() ? seed->second : (char)bank_byte(start + i, key);
            }
            const std::string name = tag + "bank " + n + " window " + std::to_string(w);
            // The window holding the table is added in two parts around its 18 bytes, which the
            // descriptor region has claimed; bank bytes there would be a clash. The table starts
            // at 5,508 - 32 - 5 x 1,024 = 356, leaving parts of 356 and 650 bytes.
            if (start <= kDescriptorAnchors[a] && kDescriptorAnchors[a] < start + kBankStride) {
                const size_t in = kDescriptorAnchors[a] - start;
                bytes[in - 1] = (char)0x60;
                map.add(name + " before table", start, bytes.substr(0, in));
                map.add(name + " after table", start + in + 18, bytes.substr(in + 18));
            } else {
                map.add(name, start, bytes);
            }
        }
    }
}

std::string to_raw(const std::string &user, size_t pregap, size_t first_lba) {
    // Rounds a partial last sector up: 2,049 user bytes take two sectors, the second zero-filled
    // after its first byte. Empty user data gives the pregap alone, which the one-BIN image uses.
    const size_t sectors = pregap + (user.size() + kUserSector - 1) / kUserSector;
    std::string raw(sectors * kRawSector, '\0');
    for (size_t s = 0; s < sectors; ++s) {
        char *sec = &raw[s * kRawSector];
        // The sync mark is a zero, ten 0xFF and a zero; the outer two are zero from the fill.
        std::memset(sec + 1, 0xFF, 10);
        // Sector addresses start two seconds in, so LBA 0 reads 00:02:00. first_lba belongs to the
        // first pregap sector, not to INDEX 01: the US BIN starts at LBA 300, marked 00:06:00, and
        // its data 225 sectors later at 00:09:00.
        const size_t at = first_lba + s + 150;
        sec[12] = (char)bcd(at / 4500);
        sec[13] = (char)bcd(at / 75 % 60);
        sec[14] = (char)bcd(at % 75);
        sec[15] = 1;
        // Pregap sectors keep their sync and address and differ only in having no user data.
        if (s < pregap) continue;
        const size_t from = (s - pregap) * kUserSector;
        std::memcpy(sec + 16, user.data() + from, std::min(kUserSector, user.size() - from));
    }
    return raw;
}

std::string tone(size_t sectors, double hz) {
    std::string pcm(sectors * kRawSector, '\0');
    // A frame is one 16-bit sample for each channel, 4 bytes, so a sector holds 588 frames and 300
    // sectors last four seconds.
    const size_t frames = pcm.size() / 4;
    for (size_t i = 0; i < frames; ++i) {
        const int16_t v = (int16_t)(8000.0 * std::sin(2.0 * M_PI * hz * (double)i / 44100.0));
        put_le16(pcm, 4 * i, (uint16_t)v);
        put_le16(pcm, 4 * i + 2, (uint16_t)v);
    }
    return pcm;
}

const Disc &disc() {
    // The first call pays for the whole build, and later calls return the same object, so
    // references and pointers into it stay valid until the process ends.
    static const Disc built = [] {
        const auto t0 = std::chrono::steady_clock::now();
        Disc d;
        std::string error;
        for (Edition e : {Edition::Us, Edition::Jp}) {
            RegionMap map;
            add_structural_regions(map, e);
            add_word_regions(map, e);
            add_level_block_regions(map, e);
            add_dungeon_regions(map, e);
            add_loader_regions(map, e);
            add_startup_media_regions(map, e);
            add_game_graphics_regions(map, e);
            std::string &stream = e == Edition::Us ? d.us_stream : d.jp_stream;
            if (!map.build((e == Edition::Us ? kUsStreamSectors : kJpStreamSectors) * kUserSector, &stream, &error)) {
                ADD_FAILURE() << "the synthetic title D disc does not build: " << error;
            }
        }
        d.track01 = tone(kTrack01Sectors, 440.0);
        d.track03 = tone(kTrack03Sectors, 660.0);
        d.track01_wav = wave(d.track01);
        d.us_bin = to_raw(d.us_stream, kUsPregap, kTrack01Sectors);
        d.jp_bin = to_raw(d.jp_stream, kJpPregap, kTrack01Sectors);
        // Addressed from LBA 450, not from the end of a separate Track 01 file, so that the same
        // bytes can stand unchanged after the 150 pregap sectors in one_bin.
        d.clonecd = to_raw(d.us_stream, 0, kOneBinIndex01);
        d.us_track19_iso = d.us_stream.substr(0, kUsTrack19Sectors * kUserSector);
        d.us_end = d.us_stream.substr(kUsTrack19Sectors * kUserSector);
        d.jp_track19_iso = d.jp_stream.substr(0, kJpTrack19Sectors * kUserSector);
        d.jp_end = d.jp_stream.substr(kJpTrack19Sectors * kUserSector);
        // The postgap is passed as zero user data, so its 150 sectors get headers whose addresses
        // run on from the track.
        d.us_track19_raw = to_raw(d.us_track19_iso + std::string(kTrack19Postgap * kUserSector, '\0'), kUsPregap, 0);
        d.jp_track19_raw = to_raw(d.jp_track19_iso, kJpPregap, 0);
        d.one_bin = d.track01 + to_raw(std::string(), kOneBinIndex01 - kOneBinIndex00, kOneBinIndex00) + d.clonecd +
                    d.track03;
        d.build_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return d;
    }();
    return built;
}

// ------------------------------------------------------------ sheets

std::string us_cue_text() {
    return std::string("FILE \"") + kUsTrack01 + "\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n" +
           "FILE \"" + kUsTrack02 + "\" BINARY\r\n  TRACK 02 MODE1/2352\r\n    INDEX 00 00:00:00\r\n" +
           "    INDEX 01 " + msf(kUsPregap) + "\r\n" + "FILE \"" + kUsTrack03 +
           "\" BINARY\r\n  TRACK 03 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 " + msf(kTrack03Pregap) + "\r\n";
}

std::string us_iso_cue_text() {
    return std::string("FILE \"") + kUsIsoTrack01 + "\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n" +
           "FILE \"" + kUsIsoTrack02 + "\" BINARY\r\n  TRACK 02 MODE1/2048\r\n    INDEX 01 00:00:00\r\n";
}

std::string one_bin_cue_text() {
    // INDEX 01 plus Track 02's length: 450 + 3,234 = 3,684 sectors, written 00:49:09. Reading the
    // length from the image means that this call builds the disc if nothing has yet.
    const size_t track03 = kOneBinIndex01 + disc().clonecd.size() / kRawSector;
    return std::string("FILE \"") + kOneBin + "\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" +
           "  TRACK 02 MODE1/2352\n    INDEX 00 " + msf(kOneBinIndex00) + "\n    INDEX 01 " + msf(kOneBinIndex01) +
           "\n  TRACK 03 AUDIO\n    INDEX 01 " + msf(track03) + "\n";
}

// This sheet ends its lines with LF alone, while the US BIN/CUE and ISO sheets use CRLF. INDEX 01
// falls at 00:02:74, one frame before the US sheet's 00:03:00.
std::string jp_cue_text() {
    return std::string("FILE \"Veskariad (Japan) (Track 01).bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n") +
           "FILE \"" + kJpTrack02 + "\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 00 00:00:00\n    INDEX 01 " +
           msf(kJpPregap) + "\n" +
           "FILE \"Veskariad (Japan) (Track 03).bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n"
           "    INDEX 01 " + msf(kTrack03Pregap) + "\n";
}

std::string jp_iso_cue_text() { return "FILE \"VKJP02.iso\" BINARY\n  TRACK 02 MODE1/2048\n    INDEX 01 00:00:00\n"; }

// ------------------------------------------------------------ writers

bool write_us_bin_cue(const std::string &folder) {
    const Disc &d = disc();
    return write_through_temp(folder + "/" + kUsCue, us_cue_text()) &&
           write_through_temp(folder + "/" + kUsTrack01, d.track01) &&
           write_through_temp(folder + "/" + kUsTrack02, d.us_bin) &&
           write_through_temp(folder + "/" + kUsTrack03, d.track03) &&
           write_through_temp(folder + "/" + kUsTrack19, d.us_track19_raw);
}

bool write_us_iso(const std::string &folder) {
    const Disc &d = disc();
    return write_through_temp(folder + "/" + kUsIsoCue, us_iso_cue_text()) &&
           write_through_temp(folder + "/" + kUsIsoTrack01, d.track01_wav) &&
           write_through_temp(folder + "/" + kUsIsoTrack02, d.us_stream);
}

// Cuts the US stream after sector 2,922, so VKUS02.iso followed by the 312 sectors of
// VKUS02End.iso is the full ISO again. VKUS19.iso repeats the first part byte for byte.
bool write_us_split(const std::string &folder) {
    const Disc &d = disc();
    return write_through_temp(folder + "/VKUS02.iso", d.us_track19_iso) &&
           write_through_temp(folder + "/VKUS02End.iso", d.us_end) &&
           write_through_temp(folder + "/VKUS19.iso", d.us_track19_iso);
}

bool write_us_one_bin(const std::string &folder) {
    return write_through_temp(folder + "/" + kOneBinCue, one_bin_cue_text()) &&
           write_through_temp(folder + "/" + kOneBin, disc().one_bin);
}

// The same names and bytes as write_us_bin_cue puts in a folder, less the raw Track 19.
std::string us_zip() {
    const Disc &d = disc();
    return stored_zip({{kUsCue, us_cue_text()},
                       {kUsTrack01, d.track01},
                       {kUsTrack02, d.us_bin},
                       {kUsTrack03, d.track03}});
}

bool write_us_zip(const std::string &zip_path) { return write_through_temp(zip_path, us_zip()); }

// Puts the raw set and the split set in one folder, each with its own sheet. The split set's sheet
// names only VKJP02.iso, the first 3,072 sectors; the remaining 149 are in VKJP02End.iso.
bool write_jp(const std::string &folder) {
    const Disc &d = disc();
    return write_through_temp(folder + "/" + kJpCue, jp_cue_text()) &&
           write_through_temp(folder + "/Veskariad (Japan) (Track 01).bin", d.track01) &&
           write_through_temp(folder + "/" + kJpTrack02, d.jp_bin) &&
           write_through_temp(folder + "/Veskariad (Japan) (Track 03).bin", d.track03) &&
           write_through_temp(folder + "/" + kJpTrack19, d.jp_track19_raw) &&
           write_through_temp(folder + "/" + kJpIsoCue, jp_iso_cue_text()) &&
           write_through_temp(folder + "/VKJP02.iso", d.jp_track19_iso) &&
           write_through_temp(folder + "/VKJP02End.iso", d.jp_end) &&
           write_through_temp(folder + "/VKJP19.iso", d.jp_track19_iso);
}

// ------------------------------------------------------------ catalogue

std::string catalogue_text() {
    // Tests install it before every case: its digests of some hundred
    // megabytes of images are taken once, as the disc is built once.
    static const std::string text = [] {
        const Disc &d = disc();
        // These two digests appear on several lines below, so each image is hashed once and the
        // lines cannot differ.
        const std::string us_bin = md5(d.us_bin), jp_bin = md5(d.jp_bin);
        return "# The synthetic title D disc (tests/support/veskar_disc_builder.h).\n"
               "edition veskar pce-en " + us_bin + "\n" +
               "edition veskar pce-en-clonecd " + md5(d.clonecd) + "\n" +
               "edition veskar pce-jp " + jp_bin + "\n" +
               "edition veskar pce-en-iso " + md5(d.us_stream) + "\n" +
               "edition veskar pce-jp-cue-iso " + md5(d.jp_stream) + "\n" +
               "edition veskar pce-jp-rev1-iso " + md5(d.jp_end) + "\n" +
               "required veskar track02 " + jp_bin + "\n" +
               "gameview builtin-dungeon.11 " + jp_bin + "\n" +
               "gameview builtin-dungeon.12 " + us_bin + "\n" +
               "digest veskar-track19-us-iso " + md5(d.us_track19_iso) + "\n" +
               "digest veskar-track19-jp-iso " + md5(d.jp_track19_iso) + "\n" +
               "digest veskar-track19-us-raw " + md5(d.us_track19_raw) + "\n" +
               "digest veskar-track19-jp-raw " + md5(d.jp_track19_raw) + "\n" +
               "digest veskar-split-us-end " + md5(d.us_end) + "\n" +
               "digest veskar-split-jp-end " + md5(d.jp_end) + "\n" + archive_catalogue_text() +
               stage2_reference_catalogue_statements();
    }();
    return text;
}

}  // namespace gktest::veskar
