/*
 * Packs save fields into a masked bit stream. Tk2SaveBuilder::file() puts the 42-byte header
 * before payload(), which puts the dungeon prefix before stream(); stream() runs the fields
 * through one Tk2SuppressWriter, so their order there is the save's layout. The setters encode
 * words at once in the current byte order, so big_endian has to be set before them. Tk2T2rsBuilder
 * makes the chunked payload, coding its parts separately.
 */
#include "support/tk2_save_builder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>

#include "support/byte_builders.h"
#include "tk2/data/tk2_suppress.h"
#include "tk2/data/tk2_v1_save_masks.h"

namespace gktest {

// Over the program's own streaming writer, so the saves the tests build
// carry exactly the bits the codec emits.
void Tk2SuppressWriter::write(const uint8_t *value, const uint8_t *mask, size_t length) {
    // Up to 7 pending bits and length full bytes complete at most length bytes; the spare one
    // keeps the buffer non-empty for length 0.
    std::vector<uint8_t> out(length + 1);
    size_t written = 0;
    if (tk2_suppress_writer_write(&state_, value, mask, length, out.data(), out.size(), &written) != 0) return;
    bytes_.insert(bytes_.end(), out.begin(), out.begin() + (std::ptrdiff_t)written);
    // Counts the bits the mask lets through, not the input: mask 0x0F adds 4.
    for (size_t i = 0; i < length; ++i) bits_ += (size_t)std::popcount((unsigned)mask[i]);
}

void Tk2SuppressWriter::write_bits(const std::vector<bool> &bits) {
    for (bool b : bits) {
        uint8_t byte = 0;
        int written = 0;
        if (tk2_suppress_writer_write_bit(&state_, b ? 1 : 0, &byte, 1, &written) != 0) return;
        if (written) bytes_.push_back(byte);
        ++bits_;
    }
}

std::vector<uint8_t> Tk2SuppressWriter::bytes() const {
    std::vector<uint8_t> all = bytes_;
    // Flushing a copy leaves the live state alone, so writing can go on after bytes() at the same
    // bit.
    Tk2SuppressStreamWriter pending = state_;
    uint8_t last = 0;
    int written = 0;
    if (tk2_suppress_writer_flush(&pending, &last, 1, &written) == 0 && written) all.push_back(last);
    return all;
}

void Tk2SaveBuilder::set_word(size_t offset, uint16_t value) {
    put16(savegame_buffer, offset, value, big_endian);
}

// Low byte first whatever big_endian says: 1500 (0x5DC) gives 0xDC, 0x05, 0x00.
void Tk2SaveBuilder::set_tick(uint32_t tick) {
    // Bytes 0-3 in memory order; the mask stores the low 24 bits.
    savegame_buffer[0] = (uint8_t)tick;
    savegame_buffer[1] = (uint8_t)(tick >> 8);
    savegame_buffer[2] = (uint8_t)(tick >> 16);
}

void Tk2SaveBuilder::set_party(int x, int y, int facing, int map) {
    set_word(10, (uint16_t)x);
    set_word(12, (uint16_t)y);
    set_word(14, (uint16_t)facing);
    set_word(16, (uint16_t)map);
}

void Tk2SaveBuilder::add_champion(const std::string &champion_name) {
    std::array<uint8_t, 263> c{};
    // Longer names are cut at 7 characters; the rest of the record stays zero, health included.
    for (size_t i = 0; i < champion_name.size() && i < 7; ++i)
        c[i] = (uint8_t)(champion_name[i] & 0x7F);
    champions.push_back(c);
    // The count is kept in step here, so a record pushed straight into champions leaves it behind.
    set_word(8, (uint16_t)champions.size());
}

void Tk2SaveBuilder::set_root(size_t champion, size_t slot, const Tk2SaveRoot &root) {
    // With two champions, champion 2 and slot 0 give index 60, the hand; slots skipped on the way
    // are default roots, which hold no record.
    const size_t at = champion * 30 + slot;
    if (roots.size() <= at) roots.resize(at + 1);
    roots[at] = root;
}

std::array<uint8_t, 12> Tk2SaveBuilder::timer_bytes(const Tk2SaveTimer &t) {
    std::array<uint8_t, 12> b{};
    // Little-endian whatever big_endian says, and the tick loses its bits above 23: 70000
    // (0x11170) gives 0x70, 0x11, 0x01.
    put_le16(b, 0, t.tick & 0xFFFF);
    b[2] = (uint8_t)(t.tick >> 16);
    b[3] = t.map;
    b[4] = t.type;
    b[5] = t.actor;
    put_le16(b, 6, (uint16_t)t.a);
    put_le16(b, 8, (uint16_t)t.b);
    return b;
}

std::vector<uint8_t> Tk2SaveBuilder::stream() const {
    // The timer count goes into a copy, so it matches timers at each call and the builder stays
    // unchanged.
    Tk2SaveBuilder copy = *this;
    copy.set_word(20, (uint16_t)timers.size());
    Tk2SuppressWriter w;
    w.write(copy.savegame_buffer.data(), tk2_v1_save_mask_savegame_buffer(), 60);
    // The fixed globals keep every bit.
    const uint8_t all[2] = {0xFF, 0xFF};
    for (uint8_t b : flags8) w.write(&b, all, 1);
    for (uint8_t b : bytes64) w.write(&b, all, 1);
    for (uint16_t word : words64) {
        std::array<uint8_t, 2> two{};
        put16(two, 0, word, big_endian);
        w.write(two.data(), all, 2);
    }
    for (const auto &c : champions) w.write(c.data(), tk2_v1_save_mask_hero(), 263);
    w.write(save_state.data(), tk2_v1_save_mask_save_state(), 6);
    for (const Tk2SaveTimer &t : timers) {
        const std::array<uint8_t, 12> b = timer_bytes(t);
        w.write(b.data(), tk2_v1_save_timers_suppress_mask(), 12);
    }
    // Each root is one record read without its cell: a 1 bit, the database
    // in 4 bits (a container's kind in 2 bits after it), the record's masked
    // bits, and for a container the records it holds, each so, ended by a 0
    // bit; a 0 bit for none.
    const std::function<void(const Tk2SaveRoot &)> record = [&](const Tk2SaveRoot &r) {
        // A database without a mask is written as no record, like -1.
        const uint8_t *mask = r.database >= 0 ? tk2_v1_save_record_mask_for_type(r.database) : nullptr;
        if (!mask) {
            w.write_bits({false});
            return;
        }
        const uint8_t db = (uint8_t)r.database, four = 0x0F, two = 0x03;
        w.write_bits({true});
        w.write(&db, &four, 1);
        std::vector<uint8_t> bytes(r.bytes);
        // Brings the record to its database's size, as the mask is applied over that length: short
        // ones gain zeros, long ones are cut.
        bytes.resize(tk2_v1_save_record_sizes()[r.database], 0);
        if (r.database == 9) {
            const uint8_t kind = (uint8_t)((bytes[4] >> 1) & 3);
            w.write(&kind, &two, 1);
            if (kind == 1) mask = tk2_v1_save_record_mask_container_map();
        }
        w.write(bytes.data(), mask, bytes.size());
        if (r.database != 9) return;
        // A map container (kind 1) has its own mask and, instead of a
        // list, one bit for a continuation: none here.
        if (((bytes[4] >> 1) & 3) != 1)
            for (const Tk2SaveRoot &inside : r.contents) record(inside);
        // Ends a list, or for kind 1 stands for the absent continuation.
        w.write_bits({false});
    };
    // Two champions make 61 roots; roots beyond that count are not written.
    for (size_t i = 0; i < champions.size() * 30 + 1; ++i) record(i < roots.size() ? roots[i] : Tk2SaveRoot{});
    w.write_bits(record_bits);
    return w.bytes();
}

std::vector<uint8_t> Tk2SaveBuilder::payload() const {
    std::vector<uint8_t> p = prefix;
    const std::vector<uint8_t> s = stream();
    p.insert(p.end(), s.begin(), s.end());
    return p;
}

std::vector<uint8_t> Tk2SaveBuilder::file() const {
    std::vector<uint8_t> f(42, 0);
    f[0] = 1;
    // The name takes at most bytes 2-36, so byte 37 stays zero before the tag.
    for (size_t i = 0; i < name.size() && i < 35; ++i) f[2 + i] = (uint8_t)name[i];
    std::memcpy(&f[38], tag.data(), 4);
    const std::vector<uint8_t> p = payload();
    f.insert(f.end(), p.begin(), p.end());
    return f;
}

void Tk2T2rsBuilder::set_state_word(size_t offset, uint16_t value) { put_le16(state, offset, value); }

// The reference lasts until the next add_hero(), which may move the vector's storage.
std::array<uint8_t, 263> &Tk2T2rsBuilder::add_hero(const std::string &hero_name) {
    heroes.emplace_back();
    std::memcpy(heroes.back().data(), hero_name.data(), std::min<size_t>(hero_name.size(), 263));
    return heroes.back();
}

std::vector<uint8_t> Tk2T2rsBuilder::payload() const {
    std::vector<uint8_t> p = {'T', '2', 'R', 'S'};
    auto chunk = [&p](const uint8_t *bytes, int n) {
        // A negative size drops the chunk together with its length, so no empty entry appears.
        if (n < 0) return;
        std::array<uint8_t, 4> len{};
        put_le32(len, 0, (uint32_t)n);
        p.insert(p.end(), len.begin(), len.end());
        p.insert(p.end(), bytes, bytes + n);
    };
    uint8_t coded[TK2_SUPPRESS_GAMESTATE + 1];
    chunk(coded, tk2_suppress_encode_gamestate(state.data(), coded, sizeof coded));
    for (const auto &hero : heroes) {
        uint8_t c[264];
        chunk(c, tk2_suppress_encode(hero.data(), tk2_v1_save_mask_hero(), hero.size(), c, sizeof c));
    }
    return p;
}

}  // namespace gktest
