/*
 * Builds the text traces and binary snapshots of one captured run as strings in an E009Run and
 * writes them out as files. Payload digests, code bytes and transferred data are read from the raw
 * image handed in, while addresses, registers and sequence numbers are fixed. make_e009_run checks
 * the image's size before the builders index into it, and makes the generation-6 VRAM first,
 * because generation 7 and the VDC trace derive from it. Snapshots get patterned filler, then a
 * few bytes are altered until a digest is met, so a digest that covers another range is forced
 * after it.
 */
#include "support/veskar_e009_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "support/veskar_disc_words.h"

namespace gktest::veskar {

namespace {

// Appends one formatted record and its newline. The buffer takes 511 characters plus the
// terminator, and vsnprintf cuts a longer record without an error, so a field added to a long line
// needs its length counted. The format attribute lets the compiler check the arguments against the
// format string.
void line(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string &out, const char *format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    out += buffer;
    out += '\n';
}

constexpr size_t kRaw = 2352;
constexpr uint32_t kPayloadRawSector = 1248;
constexpr uint32_t kPayloadLba = 3009 + kPayloadRawSector;

// Skips the 16 bytes that stand before the user data of a raw sector, so sector 2 starts at 2 *
// 2352 + 16 = 4720. The pointer borrows the image's storage and the sector is not checked here;
// make_e009_run compares the image size first.
const uint8_t *user(const std::string &image, size_t sector) {
    return reinterpret_cast<const uint8_t *>(image.data()) + sector * kRaw + 16;
}

std::string game_trace(const std::string &image) {
    std::string t;
    line(t, "source=mednafen-pce-instrumented");
    // The game's first call, before the one bound here, and a call from
    // elsewhere: neither is the destination read.
    line(t, "game_main_ram_e009_dispatch sequence=1 logical_pc=3840 physical_pc=1f1840 target=e009 a=20 x=1 y=1");
    // Registers x=3 y=2 mark this call, and x=0 y=4 the next one, in the CD state and consumer
    // traces too. The sequence numbers do not carry over: this call is 2 here and 1 in those two.
    line(t, "game_main_ram_e009_dispatch sequence=2 logical_pc=3840 physical_pc=1f1840 target=e009 a=20 x=3 y=2");
    // The first digest covers the payload's first 32 bytes, the second all 2,048, so a changed
    // byte past offset 31 moves the second alone.
    line(t, "game_main_ram_e009_destination_receipt caller_pc=3840 caller_physical_pc=1f1840 completion_pc=3840 "
            "completion_physical_pc=1f1840 f8=1 f9=0 fa=0 fb=28 fc=0 fd=3 fe=ff ff=1 destination=2800 "
            "destination_call_mpr=f8 destination_completion_mpr=f8 destination_physical=1f0800 bytes=2048 "
            "bounded=1 span_bytes=32 span_fnv1a=%x payload_fnv1a=%x",
         gk_fnv1a32(user(image, kPayloadRawSector), 32), gk_fnv1a32(user(image, kPayloadRawSector), 2048));
    line(t, "game_main_ram_e009_dispatch sequence=4 logical_pc=4120 physical_pc=1f2120 target=e009 a=20 x=0 y=0");
    line(t, "game_main_ram_e009_dispatch sequence=3 logical_pc=3840 physical_pc=1f1840 target=e009 a=20 x=0 y=4");
    return t;
}

std::string cd_state_trace() {
    std::string t;
    line(t, "source=mednafen-pce-instrumented-cd-state");
    line(t, "scsi_read_command generation=4 opcode=8 cdb=080010a00100 start_lba=4256 sector_count=1");
    line(t, "main_ram_e009_enter sequence=1 logical_pc=3840 physical_pc=1f1840 return_pc=3843 a=20 x=3 y=2");
    // This read stands between the enter line of sequence 1 and its return, which places the
    // payload's sector inside that call. The later commands spell out their blocks in the cdb:
    // 0x139a is 5018 and 0x120e is 4622. Less 3009 they are sectors 2,009 and 1,613, the ones
    // vdc_generation copies for generations 6 and 49.
    line(t, "scsi_read_command generation=5 opcode=8 cdb=080010a10100 start_lba=%u sector_count=1", kPayloadLba);
    line(t, "main_ram_e009_return sequence=1 expected_return_pc=3843 logical_pc=3b36 physical_pc=1f1b36 matched=0");
    line(t, "main_ram_e009_enter sequence=2 logical_pc=3840 physical_pc=1f1840 return_pc=3843 a=20 x=0 y=4");
    line(t, "scsi_read_command generation=6 opcode=8 cdb=0800139a0400 start_lba=5018 sector_count=4");
    line(t, "scsi_read_command generation=49 opcode=8 cdb=0800120e0c00 start_lba=4622 sector_count=12");
    return t;
}

std::string consumer_trace(const std::string &image) {
    std::string t;
    line(t, "source=mednafen-pce-instrumented-e009-destination-consumer");
    line(t, "e009_destination_boundary kind=enter sequence=1 logical_pc=3840 physical_pc=1f1840 a=20 x=3 y=2");
    line(t, "e009_destination_boundary kind=resume sequence=1 expected_pc=3843 logical_pc=3b36 physical_pc=1f1b36 "
            "matched=0");
    // The consumer's 120 bytes: the end of the first header record's sector
    // and the start of the next.
    for (unsigned i = 0; i < 120; ++i) {
        // The split falls at logical 0x3800: i = 55 takes offset 2047 of sector 1220 for address
        // 0x37FF, and i = 56 takes offset 0 of sector 1221 for 0x3800. The last byte, i = 119, is
        // at 0x383F, just below the call at 0x3840.
        const uint8_t b = i < 56 ? user(image, 1220)[1992 + i] : user(image, 1221)[i - 56];
        line(t, "e009_consumer_code_byte logical_address=%x physical_address=%x value=%x boundary_sequence=1",
             0x37C8 + i, 0x1F17C8 + i, b);
    }
    const unsigned readers[5] = {0x37E2, 0x37E9, 0x37F7, 0x37FC, 0x3802};
    for (unsigned j = 0; j < 5; ++j) {
        // Five neighbouring payload bytes are read, the first at logical 0x2800 + 1299 = 0x2D13.
        // fifo_sequence counts user bytes, while source_offset counts from the start of the raw
        // sector and so is 16 higher. The reader addresses lie in the code range logged above,
        // 0x37C8 to 0x383F.
        const unsigned offset = 1299 + j;
        const uint8_t b = user(image, kPayloadRawSector)[offset];
        line(t, "e009_destination_read sequence=%u logical_address=%x physical_address=%x value=%x reader_pc=%x "
                "reader_physical_pc=%x a=%x x=0 y=%x sp=f5 p=30 system_card_copy=0 debugger_completion_hash=0 "
                "provenance_valid=1 provenance_value_match=1 source_lba=%u source_offset=%u fifo_sequence=%u",
             j + 1, 0x2800 + offset, 0x1F0800 + offset, b, readers[j], 0x1EE000 + readers[j], b, j, kPayloadLba,
             16 + offset, offset);
    }
    line(t, "e009_destination_boundary kind=enter sequence=2 logical_pc=3840 physical_pc=1f1840 a=20 x=0 y=4");
    return t;
}

std::string loader_trace() {
    std::string t;
    line(t, "source=mednafen-pce-instrumented-main-ram-loader");
    const unsigned base = 5120;
    // An earlier store of the same kind by other code: not the base.
    line(t, "main_ram_loader_write sequence=%u dispatch_sequence=unbound logical_destination=2025 "
            "physical_destination=1f0025 value=1 writer_pc=37a0 writer_physical_pc=1f17a0", base - 3);
    const struct {
        unsigned delta, destination, value, writer;
    } stores[] = {{0, 0x2025, 0x01, 0x37DF},  {1, 0x2024, 0xF8, 0x37E7},  {2, 0x2023, 0x06, 0x37EE},
                  {3, 0x2022, 0x00, 0x37F4},  {4, 0x201E, 0x04, 0x37F9},  {5, 0x37D0, 0x00, 0x37FF},
                  {6, 0x37D1, 0x20, 0x3805},  {7, 0x2025, 0xFE, 0x36D9},  {8, 0x2020, 0x00, 0x36DE},
                  {9, 0x2021, 0x10, 0x36E3},  {10, 0x201E, 0x00, 0x36E8}, {11, 0x2200, 0x7F, 0x36EC},
                  {12, 0x201F, 0x20, 0x36F0}};
    for (const auto &s : stores) {
        line(t, "main_ram_loader_write sequence=%u dispatch_sequence=unbound logical_destination=%x "
                "physical_destination=%x value=%x writer_pc=%x writer_physical_pc=%x",
             base + s.delta, s.destination, 0x1EE000 + s.destination, s.value, s.writer, 0x1EE000 + s.writer);
    }
    // The game's other stores before the transfer (stack and work bytes).
    for (unsigned d = 13; d < 26; ++d) {
        line(t, "main_ram_loader_write sequence=%u dispatch_sequence=unbound logical_destination=%x "
                "physical_destination=%x value=%x writer_pc=3810 writer_physical_pc=1f1810",
             base + d, 0x21F0 + d, 0x1F01F0 + d, d);
    }
    line(t, "main_ram_loader_block_transfer logical_pc=3836 physical_pc=1f1836 operation=tii source=201e "
            "destination=20f8 length=8");
    // These must equal the last values stored at 0x201E to 0x2025 above. 0x201E gets 0x04 at delta
    // 4 but 0x00 at delta 10, so the block starts with 0x00; 0x2025 gets 0x01 and later 0xFE, so
    // it ends with 0xFE. Sequence numbers go on at 26, after the 13 listed stores and 13 others.
    const unsigned block[8] = {0x00, 0x20, 0x00, 0x10, 0x00, 0x06, 0xF8, 0xFE};
    for (unsigned i = 0; i < 8; ++i) {
        line(t, "main_ram_loader_write sequence=%u dispatch_sequence=unbound logical_destination=%x "
                "physical_destination=%x value=%x writer_pc=383d writer_physical_pc=1f183d",
             base + 26 + i, 0x20F8 + i, 0x1F00F8 + i, block[i]);
    }
    line(t, "main_ram_loader_jsr logical_pc=3840 physical_pc=1f1840 target=e009 a=20 x=0 y=4");
    return t;
}

// The generation's writes: the write address 0x1000 and the data register
// selected, then each data byte, low to port 2 and high to port 3.
void vdc_generation(std::string &t, const std::string &image, unsigned generation, size_t first_sector,
                    size_t bytes, unsigned *sequence) {
    const struct {
        unsigned port, value, writer;
    } setup[4] = {{0, 0x00, 0xECD4}, {2, 0x00, 0xF341}, {3, 0x10, 0xF346}, {0, 0x02, 0xECDE}};
    // Sequence and timestamp advance together here, three ticks a write, and the caller's counter
    // moves through the pointer. Subtracting 0xE000 gives the writer's physical address, as 0xECD4
    // becomes 0xCD4.
    auto write = [&](unsigned port, unsigned value, unsigned writer) {
        line(t, "scsi_generation_vdc_write sequence=%u scsi_generation=%u timestamp=%u logical_address=%x "
                "physical_address=%x value=%x writer_pc=%x writer_physical_pc=%x",
             *sequence, generation, 40000 + 3 * *sequence, port, 0x1FE000 + port, value, writer, writer - 0xE000);
        ++*sequence;
    };
    for (const auto &s : setup) write(s.port, s.value, s.writer);
    // Data runs on across sectors: k = 2048 is the first user byte of the next one. With the four
    // set-up writes this gives 8,196 rows for four sectors and 24,580 for twelve, the
    // generation_rows figures in the boundary lines.
    for (size_t k = 0; k < bytes; ++k) write(k % 2 ? 3 : 2, user(image, first_sector + k / 2048)[k % 2048], 0xEB35);
}

// Generation 7's words: 30 map rows of 32 (the picture's), then two rows
// of our own to VRAM words 0x800 and 0x840, past the map, which the VDC
// takes but the map does not keep.
constexpr unsigned kMapRows = 30;
constexpr unsigned kPastMapRows[2] = {0x800, 0x840};

uint16_t past_map_word(size_t k) { return (uint16_t)(0x2000 + 37 * k); }

// The map after generation 7: the snapshot's first 4,096 bytes with the
// picture's words written.
std::string map_after_generation7(const std::string &vram) {
    std::string map = vram.substr(0, 4096);
    const std::vector<uint16_t> &words = presentation_picture().map;
    for (size_t i = 0; i < words.size(); ++i) {
        // The map is 64 words wide and the picture fills the left 32, so word 33 (second row,
        // second column) lands at byte 2 * (64 + 1) = 130, and columns 32 to 63 keep the
        // snapshot's words. The 30th row ends at byte 3,775, short of the bytes 4,091 to 4,095
        // that vram_after_generation6 forces.
        const size_t at = 2 * ((i / 32) * 64 + i % 32);
        map[at] = (char)(words[i] & 0xFF);
        map[at + 1] = (char)(words[i] >> 8);
    }
    return map;
}

// What the capture took after generation 7: the VRAM (the map's words, and
// the words past it) and the palette.
struct Generation7 {
    std::string vram, palette;
};

Generation7 generation7(const std::string &vram6) {
    Generation7 g;
    const PresentationPicture &picture = presentation_picture();
    g.vram = vram6;
    const std::string map = map_after_generation7(vram6);
    g.vram.replace(0, map.size(), map);
    for (size_t k = 0; k < 64; ++k) {
        g.vram[2 * kPastMapRows[0] + 2 * k] = (char)(past_map_word(k) & 0xFF);
        g.vram[2 * kPastMapRows[0] + 2 * k + 1] = (char)(past_map_word(k) >> 8);
    }
    if (!fnv_force_quick(g.vram, {65531, 65532, 65533, 65534, 65535}, "", 0xD9D48117))
        ADD_FAILURE() << "the generation-7 VRAM cannot be forced";

    // The palette: colour words below 512.
    std::string palette(1024, '\0');
    const uint16_t shown[6] = {0x000, 0x1FF, 0x0D8, 0x124, 0x16D, 0x092};
    for (size_t i = 0; i < 512; ++i) {
        const uint16_t word = i < 6 ? shown[i] : (uint16_t)(((i * 13 + 9) & 0xFF) | (((i >> 3) & 1) << 8));
        palette[2 * i] = (char)(word & 0xFF);
        palette[2 * i + 1] = (char)(word >> 8);
    }
    // The picture's colour bytes: two palette bytes a pixel.
    std::string colour_bytes;
    colour_bytes.reserve(2 * 256 * 8 * kMapRows);
    for (size_t y = 0; y < 8 * kMapRows; ++y) {
        for (size_t x = 0; x < 256; ++x) {
            // The low 12 bits of a map word are the tile number, and taking off
            // kPresentationFirstTile turns it into an index into the picture's own tiles. The top
            // four bits, the palette number on this hardware, are dropped, so the colours come
            // from the first 16 entries.
            const size_t tile = (picture.map[(y / 8) * 32 + x / 8] & 0xFFF) - kPresentationFirstTile;
            const char *row = picture.tiles.data() + tile * 32 + (y % 8) * 2;
            unsigned colour = 0;
            // A tile has 32 bytes: planes 0 and 1 alternate in the first 16, planes 2 and 3 in the
            // second. Row 3 thus reads bytes 6, 7, 22 and 23, and bit 7 is the leftmost pixel.
            for (unsigned plane = 0; plane < 4; ++plane)
                colour |= (((unsigned char)row[(plane & 1) + 16 * (plane >> 1)] >> (7 - x % 8)) & 1u) << plane;
            colour_bytes += palette[2 * colour];
            colour_bytes += palette[2 * colour + 1];
        }
    }
    std::vector<size_t> once;
    for (size_t k = 0; k < 5; ++k) once.push_back(2 * (kPresentationOncePixel + k));
    if (!fnv_force_quick(colour_bytes, once, "", 0x3FDE1DC5))
        ADD_FAILURE() << "the generation-7 picture's colours cannot be forced";
    // The forced bytes go back into colours 6 to 10. This works while each of the five is shown by
    // exactly one pixel: a second pixel would change along with the palette, and the picture's
    // digest would no longer be met.
    for (size_t k = 0; k < 5; ++k) palette[2 * (6 + k)] = colour_bytes[once[k]];
    // This follows the step above because the first 32 bytes contain colours 6 to 10. The whole
    // palette comes after it, with free bytes in words 507 to 511, outside the part just settled.
    // Free positions are even throughout, since a forced high byte could push a word past 511.
    std::string head = palette.substr(0, 32);
    if (!fnv_force_quick(head, {22, 24, 26, 28, 30}, "", 0x0B2AE445))
        ADD_FAILURE() << "the generation-7 palette's first colours cannot be forced";
    palette.replace(0, head.size(), head);
    if (!fnv_force_quick(palette, {1014, 1016, 1018, 1020, 1022}, "", 0x1F116DC5))
        ADD_FAILURE() << "the generation-7 palette cannot be forced";
    g.palette = palette;
    return g;
}

// Generation 7's code as fetched, then its writes: registers the map does
// not use, then a row at a time the write address (register 0, low byte to
// port 2, high to port 3), the data register and the row's 32 words by the
// block transfer.
void vdc_generation7(std::string &t, unsigned *sequence) {
    const std::string &code = presentation_code(false);
    for (size_t j = 0; j < code.size(); ++j) {
        line(t, "scsi_generation_vdc_code_byte scsi_generation=7 physical_address=%zx value=%x", 0x104600 + j,
             (unsigned char)code[j]);
    }
    auto write = [&](unsigned port, unsigned value, unsigned writer) {
        line(t, "scsi_generation_vdc_write sequence=%u scsi_generation=7 timestamp=%u logical_address=%x "
                "physical_address=%x value=%x writer_pc=%x writer_physical_pc=%x",
             *sequence, 40000 + 3 * *sequence, port, 0x1FE000 + port, value, writer, 0x100000 + writer);
        ++*sequence;
    };
    // Register 9 gets 0x10, registers 7 and 8 get 0 and register 5 gets 0x88, matching mwr, bxr,
    // byr and cr in the generation-7 state text of make_e009_run. These ten and the select at
    // 0x466D make 11 writes ahead of the rows.
    const unsigned setup[10][3] = {{0, 9, 0x4640}, {2, 0x10, 0x4642}, {0, 7, 0x4645}, {2, 0, 0x4647},
                                   {3, 0, 0x464A}, {0, 8, 0x464D},    {2, 0, 0x464F}, {3, 0, 0x4652},
                                   {0, 5, 0x4655}, {2, 0x88, 0x4657}};
    for (const auto &s : setup) write(s[0], s[1], s[2]);
    write(0, 0, 0x466D);
    // A row expects register 0 to be selected already, and its last write selects it again for the
    // next row; without that the next address bytes would go to the data register. A row is 3 + 64
    // + 1 = 68 writes, so 32 rows and the 11 writes before them give the 2,187 of the boundary
    // line.
    auto row = [&](unsigned address, auto word) {
        write(2, address & 0xFF, 0x4671);
        write(3, address >> 8, 0x4676);
        write(0, 2, 0x4679);
        for (unsigned column = 0; column < 32; ++column) {
            write(2, word(column) & 0xFF, 0x468C);
            write(3, word(column) >> 8, 0x468C);
        }
        write(0, 0, 0x4693);
    };
    const std::vector<uint16_t> &map = presentation_picture().map;
    for (unsigned r = 0; r < kMapRows; ++r) row(r * 64, [&](unsigned c) { return (unsigned)map[r * 32 + c]; });
    for (unsigned r = 0; r < 2; ++r)
        row(kPastMapRows[r], [&](unsigned c) { return (unsigned)past_map_word(32 * r + c); });
}

std::string generation_vdc_trace(const std::string &image, const std::string &vram6) {
    std::string t;
    line(t, "source=mednafen-pce-instrumented-scsi-generation-vdc");
    // A write of the generation before, which the replay leaves alone.
    line(t, "scsi_generation_vdc_write sequence=1 scsi_generation=5 timestamp=39990 logical_address=0 "
            "physical_address=1fe000 value=5 writer_pc=e2b0 writer_physical_pc=2b0");
    unsigned sequence = 2;
    vdc_generation(t, image, 6, 2009, 4 * 2048, &sequence);
    // Word 0x1000 is byte 8,192 and 8,192 words are 16,384 bytes, hence the slice that is hashed.
    // The boundary prints the counter without advancing it, so it shares its number, 8198, with
    // generation 7's first write.
    line(t, "scsi_generation_vdc_snapshot_boundary scsi_generation=6 generation_rows=8196 sequence=%u "
            "timestamp=%u first_vram_word=1000 last_vram_word=2fff vram_words=8192 vram_fnv1a=%x",
         sequence, 40000 + 3 * sequence, gk_fnv1a32(vram6.data() + 8192, 16384));
    vdc_generation7(t, &sequence);
    // Generation 7 writes below word 0x1000, so this range keeps the digest that
    // vram_after_generation6 forces. The constant here and the target there have to change
    // together.
    line(t, "scsi_generation_vdc_snapshot_boundary scsi_generation=7 generation_rows=2187 sequence=%u "
            "timestamp=%u first_vram_word=1000 last_vram_word=2fff vram_words=8192 vram_fnv1a=a0e05797",
         sequence, 40000 + 3 * sequence);
    // Generation 49's twelve sectors; the emulator's digest of its range is
    // taken as the capture gave it.
    sequence = 15006;
    vdc_generation(t, image, 49, 1613, 12 * 2048, &sequence);
    line(t, "scsi_generation_vdc_snapshot_boundary scsi_generation=49 generation_rows=24580 sequence=%u "
            "timestamp=%u first_vram_word=1000 last_vram_word=2fff vram_words=8192 vram_fnv1a=c94298de",
         sequence, 40000 + 3 * sequence);
    // Generation 51: writes counted by the code that made them.
    sequence = 39592;
    // The counts add up to the 54,842 of the boundary line. Writers cycle from first to last
    // inclusive: 0x466F to 0x4693 is 37 addresses, reused until 2,176 writes are made.
    const struct {
        unsigned count, first, last;
    } blocks[] = {{2176, 0x466F, 0x4693}, {15, 0x4934, 0x4942}, {16, 0x50F1, 0x5100},
                  {2048, 0x5110, 0x5110}, {50587, 0xEB35, 0xEB35}};
    unsigned k = 0;
    for (const auto &b : blocks) {
        for (unsigned i = 0; i < b.count; ++i, ++k) {
            const unsigned writer = b.first + i % (b.last - b.first + 1);
            const unsigned physical = writer >= 0xE000 ? writer - 0xE000 : writer + 0x1EE000;
            // k is not reset between blocks, so the ports keep alternating past an odd count:
            // after 2,176 and 15 writes the third block starts at port 3.
            const unsigned port = k % 2 ? 3 : 2;
            line(t, "scsi_generation_vdc_write sequence=%u scsi_generation=51 timestamp=%u logical_address=%x "
                    "physical_address=%x value=%x writer_pc=%x writer_physical_pc=%x",
                 sequence, 40000 + 3 * sequence, port, 0x1FE000 + port, (k * 37 + 5) & 0xFF, writer, physical);
            ++sequence;
        }
    }
    line(t, "scsi_generation_vdc_snapshot_boundary scsi_generation=51 generation_rows=54842 sequence=%u "
            "timestamp=%u first_vram_word=1000 last_vram_word=2fff vram_words=8192 vram_fnv1a=c94298de",
         sequence, 40000 + 3 * sequence);
    return t;
}

std::string vram_after_generation6(const std::string &image) {
    std::string v(65536, '\0');
    for (size_t i = 0; i < v.size(); ++i) v[i] = (char)((i * 29 + (i >> 7) * 11 + 3) & 0xFF);
    for (size_t k = 0; k < 4 * 2048; ++k) v[8192 + k] = (char)user(image, 2009 + k / 2048)[k % 2048];
    // The four sectors fill bytes 0 to 8,191 of this slice, so the free bytes at its end leave the
    // disc's data as it was.
    std::string range = v.substr(8192, 16384);
    if (!fnv_force_quick(range, {16379, 16380, 16381, 16382, 16383}, "", 0xA0E05797))
        ADD_FAILURE() << "the generation-6 VRAM range cannot be forced";
    v.replace(8192, range.size(), range);
    // Generation 7 keeps the map's other words: the last of them meet the
    // digest of the map it leaves.
    std::string map = map_after_generation7(v);
    if (!fnv_force_quick(map, {4091, 4092, 4093, 4094, 4095}, "", 0x4740A645))
        ADD_FAILURE() << "the map after generation 7 cannot be forced";
    // Just the forced bytes go back: the rest of this map holds the picture's words, which belong
    // to generation 7 and must not show up in this snapshot. generation7 builds the map again from
    // v and so meets the same digest.
    v.replace(4091, 5, map.substr(4091));
    if (!fnv_force_quick(v, {65531, 65532, 65533, 65534, 65535}, "", 0xEDFC7797))
        ADD_FAILURE() << "the generation-6 VRAM cannot be forced";
    return v;
}

// Our own bytes of a snapshot whose digest the bytes at `free` meet.
std::string forced_snapshot(size_t size, unsigned key, std::vector<size_t> free, uint32_t target, const char *what) {
    std::string v(size, '\0');
    for (size_t i = 0; i < size; ++i) v[i] = (char)((i * key + (i >> 6) * 7 + key) & 0xFF);
    // Five free bytes offer 40 bits of choice against a 32-bit digest, so a match can be expected.
    // If none is found, the failure is recorded and v is still returned.
    if (!fnv_force_quick(v, std::move(free), "", target)) ADD_FAILURE() << what << " cannot be forced";
    return v;
}

}  // namespace

E009Run make_e009_run(const std::string &us_bin) {
    E009Run run;
    // An image under 1249 * 2352 = 2,937,648 bytes gives a run with empty strings. The check also
    // covers sectors 1220 and 1221, which consumer_trace reads.
    if (us_bin.size() < (kPayloadRawSector + 1) * kRaw) return run;
    run.game = game_trace(us_bin);
    run.cd_state = cd_state_trace();
    run.consumer = consumer_trace(us_bin);
    run.loader = loader_trace();
    // Generation 6 reads sectors 2,009 to 2,012, so 2,013 whole ones are needed. A shorter image
    // leaves the members set in this block empty, while the generation-51 ones below are still
    // built, as they take nothing from the image.
    if (us_bin.size() >= (2009 + 4) * kRaw) {  // beyond generation 49's sectors too
        run.vram_generation6 = vram_after_generation6(us_bin);
        const Generation7 g = generation7(run.vram_generation6);
        run.generation_vdc = generation_vdc_trace(us_bin, run.vram_generation6);
        run.vram_generation7 = g.vram;
        run.palette_generation7 = g.palette;
        run.vdc_state_generation7 = "GLIMMERAK_VESKAR_VDC_STATE_V1\n"
                                    "vdc=0 bxr=0 byr=0 mwr=10 hsr=202 hdr=41f vsr=f02 vdr=ef vcr=4 cr=88\n";
    }
    run.vram_generation51 =
        forced_snapshot(65536, 41, {65531, 65532, 65533, 65534, 65535}, 0xDE27FC7E, "the generation-51 VRAM");
    // Colour words below 512: only low bytes are forced.
    std::string palette(1024, '\0');
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = (char)(i % 2 ? (i >> 7) & 1 : (i * 13 + 9) & 0xFF);
    if (!fnv_force_quick(palette, {1014, 1016, 1018, 1020, 1022}, "", 0x88629E93))
        ADD_FAILURE() << "the generation-51 palette cannot be forced";
    run.palette_generation51 = palette;
    run.sat_generation51 = forced_snapshot(512, 23, {507, 508, 509, 510, 511}, 0x4D7705C5, "the generation-51 SAT");
    run.vdc_state_generation51 = "GLIMMERAK_VESKAR_VDC_STATE_V1\n"
                                 "vdc=0 bxr=0 byr=0 mwr=10 hsr=202 hdr=41f vsr=f02 vdr=ef vcr=4 cr=48\n";
    return run;
}

const E009Run &e009_run() {
    static const E009Run run = make_e009_run(disc().us_bin);
    return run;
}

bool write_e009_run(const std::string &folder, const E009Run &run) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::pair<const char *, const std::string *> files[] = {
        {"game-e009.txt", &run.game},
        {"cd-state.txt", &run.cd_state},
        {"e009-consumer.txt", &run.consumer},
        {"main-ram-loader.txt", &run.loader},
        {"generation-vdc.txt", &run.generation_vdc},
        {"vram-generation6.bin", &run.vram_generation6},
        {"vram-generation7.bin", &run.vram_generation7},
        {"palette-generation7.bin", &run.palette_generation7},
        {"vdc-state-generation7.txt", &run.vdc_state_generation7},
        {"vram-generation51.bin", &run.vram_generation51},
        {"palette-generation51.bin", &run.palette_generation51},
        {"sat-generation51.bin", &run.sat_generation51},
        {"vdc-state-generation51.txt", &run.vdc_state_generation51},
    };
    // Stops at the first failed write and leaves the files before it in place. Empty members are
    // handed to write_file like the others.
    for (const auto &f : files) {
        if (!write_file(folder + "/" + f.first, *f.second)) return false;
    }
    return true;
}

}  // namespace gktest::veskar
