// A zip of stored members, for fuzz targets that wrap their input into an
// archive before a reader opens it by path.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzzzip {

// Works bit by bit without a table; an empty body gives 0, as the all-ones start is inverted at
// the end.
inline uint32_t crc32_of(const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // A low bit of 1 makes the mask 0xFFFFFFFF and xors the polynomial in; 0 leaves just the
        // shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(std::string &out, uint32_t v) {
    out += (char)(v & 0xFF);
    out += (char)((v >> 8) & 0xFF);
}

// Low half first, so 0x04034b50 goes out as the bytes 50 4B 03 04.
inline void put32(std::string &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Members are (name, bytes), written in order.
inline std::string stored_zip(const std::vector<std::pair<std::string, std::string>> &members) {
    std::string zip, central;
    for (const auto &[name, body] : members) {
        // Taken before the local header is appended, since the central entry must point at that
        // header's first byte.
        const uint32_t offset = (uint32_t)zip.size();
        const uint32_t crc = crc32_of(body);
        const uint32_t size = (uint32_t)body.size();
        put32(zip, 0x04034b50);
        // Version 2.0, flags, method, time, date; method 0 means stored, so both sizes below are
        // equal.
        for (uint32_t v : {20u, 0u, 0u, 0u, 0u}) put16(zip, v);
        put32(zip, crc), put32(zip, size), put32(zip, size);
        put16(zip, (uint32_t)name.size()), put16(zip, 0);
        zip += name + body;
        put32(central, 0x02014b50);
        for (uint32_t v : {20u, 20u, 0u, 0u, 0u, 0u}) put16(central, v);
        put32(central, crc), put32(central, size), put32(central, size);
        put16(central, (uint32_t)name.size());
        for (uint32_t v : {0u, 0u, 0u, 0u}) put16(central, v);
        put32(central, 0), put32(central, offset);
        central += name;
    }
    // Must be read before the directory is appended; with no members it is 0.
    const uint32_t at = (uint32_t)zip.size();
    zip += central;
    put32(zip, 0x06054b50);
    for (uint32_t v : {0u, 0u}) put16(zip, v);
    put16(zip, (uint32_t)members.size()), put16(zip, (uint32_t)members.size());
    put32(zip, (uint32_t)central.size()), put32(zip, at), put16(zip, 0);
    return zip;
}

}  // namespace fuzzzip
