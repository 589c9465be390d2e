/*
 * Makes the text traces and binary snapshots of a captured run, taking sector bytes and digests
 * from a disc image so that lines about the same byte agree. Small helpers turn a sector number
 * into a raw position, zero-fill what a short image lacks and print the fields. The file-select
 * snapshots work the other way round: a screen is drawn, then chosen bytes are adjusted until
 * counts and digests reach fixed targets. The shared runs are built once, on first use, and the
 * write functions put them on disk, stopping at the first file that fails.
 */
#include "support/veskar_capture_run.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"
#include "support/veskar_disc_loader.h"
#include "support/veskar_disc_words.h"

namespace gktest::veskar {

// Records count raw sectors from the start of the image, pregap included, while kPayloadSector
// counts from the pregap's end. The traces use both forms, so they have to name the same sector; a
// mismatch stops the build.
static_assert(kUsPayloadRecord == kUsPregap + kPayloadSector &&
              kJpPayloadRecord == kJpPregap + kPayloadSector);

namespace {

// Lower case, no prefix and no leading zeros: 0x0A prints as a, and 0 as 0. Fields that need two
// digits a byte, such as cdb=, use %02x instead.
std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", (unsigned long long)v);
    return b;
}

// The payload sector's user bytes in a raw image (zero where the image is
// too short, so that a cut image still gives a trace, one that fails).
std::string payload_user_bytes(const std::string &raw, uint32_t record) {
    const size_t at = (size_t)record * kRawSector + 16;
    std::string out(kUserSector, '\0');
    // substr throws when its start lies past the end, hence the test. A sector with 100 bytes left
    // keeps those 100 and is zero after them, since a full sector of zeros is appended and the
    // return cuts the result to length.
    if (at < raw.size()) out = raw.substr(at, kUserSector) + std::string(kUserSector, '\0');
    return out.substr(0, kUserSector);
}

uint8_t u8(const std::string &s, size_t i) { return (uint8_t)s[i]; }
uint16_t word_at(const std::string &s, size_t i) {
    return gk_be16(reinterpret_cast<const uint8_t *>(s.data()) + i);
}

}  // namespace

// The generator works in 32-bit unsigned arithmetic, which wraps alike everywhere, so the card and
// its MD5 in the catalogue statement are the same on every run. The first 512 bytes stay zero. The
// two short byte runs go in last, at 2,364 and 2,370, because the filler loop passes over those
// places and would overwrite them.
std::string system_card_image() {
    std::string card(kSystemCardSize, '\0');
    // Our own filler: a simple generator's high bytes.
    uint32_t state = 0x5EED1234u;
    for (size_t i = 512; i < card.size(); ++i) {
        state = state * 1103515245u + 12345u;
        card[i] = (char)(state >> 24);
    }
    const uint8_t entry[2] = {0x44, 0x04};
    const uint8_t merge[13] = {0xAD, 0x02, 0x18, 0x2D, 0x03, 0x18, 0x05,
                               0xF2, 0x85, 0xF2, 0x2F, 0xF2, 0x64};
    for (size_t i = 0; i < sizeof entry; ++i) card[2364 + i] = (char)entry[i];
    for (size_t i = 0; i < sizeof merge; ++i) card[2370 + i] = (char)merge[i];
    return card;
}

// Digest, controller and palette values come out of the payload sector, so a changed sector shows
// in all those lines. The record is split over three fields: 0x4D2 would print as record_cl=d2,
// record_dl=4 and record_ch=0.
std::string dynamic_cd_read_capture(const std::string &raw_image, Edition edition) {
    const bool us = edition == Edition::Us;
    const uint32_t record = us ? kUsPayloadRecord : kJpPayloadRecord;
    const std::string u = payload_user_bytes(raw_image, record);
    std::string t = "source=mednafen-pce-instrumented\n";
    t += "boot_pc=e98a instruction=LDA $22A4\n";
    t += "post_e98a_controller_transfer_source_pc=e9b2 next_pc=e98d\n";
    t += "dynamic_cd_read_transaction pc=4090 return_pc=4093 sector_count=1 destination=3800 "
         "record_register_mask=7 record_cl=" +
         hex(record & 0xFF) + " record_dl=" + hex((record >> 8) & 0xFF) +
         " record_ch=" + hex(record >> 16) + " variant=" + (us ? "us_bin" : "jp_bin") +
         " record=" + hex(record) + "\n";
    t += "dynamic_cd_read_destination_span pc=4093 destination=3800 bytes=32 fnv1a=" +
         hex(fnv1a32(u.substr(0, 32))) + "\n";
    // Controller values from the payload's manifest bytes; F2 at the branch
    // is the card's merge of them.
    const uint8_t f5 = u8(u, 7), s1802 = u8(u, 9), s1803 = u8(u, 8), f2 = u8(u, 3);
    // With f2 = 0x10, s1802 = 0x0C and s1803 = 0x06, f2_at_branch is 0x10 | 0x04 = 0x14. Both f5
    // fields print the same user byte.
    t += "dynamic_cd_read_controller_state pc=e74c f5_after_cd_read=" + hex(f5) +
         " f5_at_irq2_entry=" + hex(f5) + " status_1802=" + hex(s1802) +
         " status_1803=" + hex(s1803) + " f2_before_merge=" + hex(f2) +
         " f2_at_branch=" + hex(f2 | (s1802 & s1803)) + "\n";
    // Opcode 8d is a three-byte store, so the code address steps by 3 while the port address steps
    // by 1: the stores at 3810, 3813, 3816 and 3819 send user bytes 10 to 13 to 402 to 405.
    for (int n = 0; n < 4; ++n) {
        t += "dynamic_huc6260_palette_store pc=" + hex(0x3810 + 3 * n) +
             " physical_pc=" + hex(0x1F1810 + 3 * n) + " opcode=8d address=" + hex(0x402 + n) +
             " accumulator=" + hex(u8(u, 10 + n)) + "\n";
    }
    // Entries are six bytes apart from user byte 6, the index first and the colour two bytes
    // later, both high byte first; entry 7 reads bytes 48 to 51. The remainder by 512 keeps nine
    // bits, the range of a palette index and of a colour: 0x1234 becomes 0x34.
    for (size_t e = 0; e < 8; ++e) {
        t += "dynamic_huc6260_palette_word index=" + hex(word_at(u, 6 + 6 * e) % 512) +
             " word=" + hex(word_at(u, 8 + 6 * e) % 512) + "\n";
    }
    return t;
}

// No disc byte enters this trace. Its last branch goes back to c897, the address the baseline line
// names, which closes the wait loop.
std::string controller_wait_capture() {
    return "source=mednafen-pce-instrumented\n"
           "post_latch_cd_baseline_pc=c897 cd_1800=d0 cd_1801=0 cd_1802=0 cd_1803=2 cd_1804=0\n"
           "c860_window_pc=c8c4 physical_pc=1f08c4 instruction=LDA $222D  @ $222D = $00\n"
           "c860_window_pc=c8c7 physical_pc=1f08c7 instruction=CMP #$08\n"
           "c860_window_pc=c8cb physical_pc=1f08cb instruction=CMP #$04\n"
           "c860_window_pc=c8cd physical_pc=1f08cd instruction=BNE $C897\n";
}

// source_offset counts from the start of the raw sector and must be 16 or more; a smaller one
// wraps round in the unsigned subtractions below. Offset 20 gives fifo_sequence=4, logical address
// 3804 and physical address 1f1804. A position past the image's end gives the value 0, and the
// trace is still written.
std::string fifo_payload_trace(const std::string &us_bin, uint32_t record, uint32_t source_offset) {
    const uint32_t lba = kTrack02FirstLba + record;
    const size_t at = (size_t)record * kRawSector + source_offset;
    const uint8_t value = at < us_bin.size() ? (uint8_t)us_bin[at] : 0;
    // READ(6) carries the address high byte first, then the sector count and a control byte:
    // sector 4,668 (0x123C) would give 0800123c0100.
    const uint8_t cdb[6] = {0x08, (uint8_t)(lba >> 16), (uint8_t)(lba >> 8), (uint8_t)lba, 0x01,
                            0x00};
    std::string cdb_text;
    for (uint8_t b : cdb) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        cdb_text += two;
    }
    // The byte lands where the read's destination puts it: 0x3800 plus its
    // user-data offset, in main RAM's page at 0x1EE000 above.
    const uint32_t logical = 0x3800 + (source_offset - 16), physical = logical + 0x1EE000;
    // Receipt and consumer share this text, so both lines name the same byte of the same read.
    const std::string origin = "generation=7 source_lba=" + std::to_string(lba) +
                               " source_offset=" + std::to_string(source_offset) +
                               " fifo_sequence=" + std::to_string(source_offset - 16);
    std::string t = "source=mednafen-pce-instrumented-cd\n";
    t += "main_ram_loader_e009_dispatch sequence=1 logical_pc=3840 physical_pc=1f1840 a=20 x=0 "
         "y=0\n";
    t += "pce_cd_register_write cpu_pc=e90d physical=1801 data=81\n";
    for (uint8_t b : cdb)
        t += "pce_cd_register_write cpu_pc=e981 physical=1801 data=" + hex(b) + "\n";
    t += "scsi_read_command generation=7 opcode=8 cdb=" + cdb_text +
         " start_lba=" + std::to_string(lba) + " sector_count=1\n";
    t += "pce_cd_fifo_origin_main_ram_receipt " + origin +
         " reader_pc=e9c0 logical_destination=" + hex(logical) +
         " physical_destination=" + hex(physical) +
         " writer_pc=3a10 writer_physical_pc=1f1a10 value=" + hex(value) + "\n";
    t += "pce_cd_fifo_origin_main_ram_consumer sequence=1 " + origin +
         " logical_address=" + hex(logical) + " physical_address=" + hex(physical) +
         " value=" + hex(value) + " reader_pc=3850 reader_physical_pc=1f1850\n";
    return t;
}

// Follows one run of the loader: the sector's tail is copied to kPostCopy, part of that copy goes
// on to kPostSecondCopy, and the code there reads five bytes of the payload sector. Opcodes inside
// the copies come from the image, so a changed envelope shows in the trace. gap is put between
// groups of lines, which lets a caller place other text there; a jsr and its entry lines, or an
// rts and its post_rts, are written without one between them.
std::string initial_level_chain_trace(const std::string &us_bin, const std::string &gap) {
    // The post-envelope as the image holds it (zero where it is cut short).
    const size_t at = (kUsPregap + kInitialLevelUserSector) * kRawSector + 16 +
                      (kUserSector - kPostEnvelopeLength);
    std::string post(kPostEnvelopeLength, '\0');
    if (at < us_bin.size())
        post = (us_bin.substr(at, kPostEnvelopeLength) + post).substr(0, kPostEnvelopeLength);
    // Main RAM at logical 0x2000 on lies at physical 0x1F0000 on.
    auto phys = [](uint32_t logical) { return hex(logical + 0x1EE000); };
    // The key goes in front of both field names: caller_ with 0x4A10 gives caller_logical_pc=4a10
    // and caller_physical_pc=1f2a10.
    auto pc = [&](const char *key, uint32_t logical) {
        return std::string(key) + "logical_pc=" + hex(logical) + " " + key +
               "physical_pc=" + phys(logical);
    };
    // The opcode at a logical address inside either copy.
    auto op = [&](uint32_t logical) -> std::string {
        if (logical >= kPostCopy && logical < kPostCopy + kPostEnvelopeLength)
            return hex(u8(post, logical - kPostCopy));
        const uint32_t second = logical - kPostSecondCopy;
        return hex(u8(post, kPostSecondSource + second));
    };
    auto jsr = [&](uint32_t from, uint32_t to) {
        return "main_ram_loader_jsr " + pc("", from) + " target=" + hex(to) + " a=0 x=0 y=0\n";
    };
    auto entry = [&](uint32_t caller, uint32_t to) {
        return "main_ram_loader_call_entry " + pc("caller_", caller) + " target=" + hex(to) + " " +
               pc("", to) + " opcode=" + op(to) + "\n";
    };
    auto next = [&](const char *kind, uint32_t from, uint32_t to) {
        return std::string("main_ram_loader_") + kind + " " +
               pc(std::strcmp(kind, "entry_next") ? "successor_" : "entry_", from) + " " +
               pc("", to) + " opcode=" + op(to) + "\n";
    };
    auto ret = [&](uint32_t rts, uint32_t to, const std::string &opcode) {
        return "main_ram_loader_rts " + pc("", rts) + "\nmain_ram_loader_post_rts " +
               pc("source_", rts) + " " + pc("", to) + " opcode=" + opcode + "\n";
    };
    const uint32_t loader = 0x4A10, own = 0x4B00;
    const uint32_t routine = kPostCopy + kPostCopyRoutine, second = kPostSecondCopy;
    // The displacement is signed, from the instruction after the BRA: 0xFE
    // would branch to the BRA itself.
    const uint32_t bra_target = (uint16_t)(second + 2 + (int8_t)u8(post, kPostSecondSource + 1));
    const uint32_t read = second + 0x30, wait = second + 0x38;

    std::string t = "source=mednafen-pce-instrumented-main-ram-loader\n" + gap;
    // TII is seven bytes long and JSR three, which fixes the code addresses that follow: the
    // transfer at loader, then calls at loader + 7, + 10 and + 13. The source is where the
    // envelope lies once the sector has been loaded at 0x3800.
    t += "main_ram_loader_block_transfer " + pc("", loader) +
         " operation=tii source=" + hex(0x3800 + kUserSector - kPostEnvelopeLength) +
         " destination=" + hex(kPostCopy) + " length=" + hex(kPostEnvelopeLength) + "\n" + gap;
    // The copy's first routine returns to the loader's next JSR; the loader
    // calls a routine of its own, then the copy's routine at byte 0x40.
    t += jsr(loader + 7, kPostCopy) + gap + ret(kPostCopy + kPostFirstReturn, loader + 10, "20");
    t += jsr(loader + 10, own) + gap + ret(own + 8, loader + 13, "20") + gap;
    // The called routine opens with a two-byte instruction; the second TII follows at routine + 2,
    // and so the JSR into the second copy stands at routine + 9.
    t += jsr(loader + 13, routine) + entry(loader + 13, routine) +
         next("entry_next", routine, routine + 2);
    t += "main_ram_loader_block_transfer " + pc("", routine + 2) +
         " operation=tii source=" + hex(kPostCopy + kPostSecondSource) +
         " destination=" + hex(second) + " length=" + hex(kPostSecondLength) + "\n" + gap;
    t += jsr(routine + 9, second) + entry(routine + 9, second) + gap;
    t += "main_ram_loader_bra " + pc("", second) + " target=" + hex(bra_target) +
         " displacement=" + hex(u8(post, kPostSecondSource + 1)) + "\n" + gap;
    t += next("entry_next", second, bra_target) + gap;
    t += "main_ram_loader_bra_target " + pc("source_", second) + " target=" + hex(bra_target) +
         " " + pc("", bra_target) + " opcode=" + op(bra_target) + "\n" + gap;
    // The branch target holds a two-byte instruction, then the JSR to the read routine at
    // bra_target + 2. That call returns to bra_target + 5, which becomes first_reader below.
    t += next("entry_successor_next", bra_target, bra_target + 2) + gap;
    t += "main_ram_loader_bra_target_jsr branch_target=" + hex(bra_target) +
         " branch_target_physical_pc=" + phys(bra_target) + " " + pc("", bra_target + 2) +
         " target=" + hex(read) + "\n" + gap;

    // The read routine sends READ(6) of the payload sector, one command byte
    // at a time, and the first byte arrives.
    const uint32_t record = kUsPayloadRecord, lba = kTrack02FirstLba + record;
    // The address field of READ(6) is 21 bits wide, so the top byte keeps five bits.
    const uint8_t cdb[6] = {
        0x08, (uint8_t)((lba >> 16) & 0x1F), (uint8_t)(lba >> 8), (uint8_t)lba, 0x01, 0x00};
    std::string cdb_text;
    for (uint8_t b : cdb) {
        t += "pce_cd_register_write cpu_pc=" + hex(read) + " physical=1801 data=" + hex(b) + "\n";
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        cdb_text += two;
    }
    t += gap + "scsi_read_command generation=" + std::to_string(kChainGeneration) +
         " opcode=8 cdb=" + cdb_text + " start_lba=" + std::to_string(lba) + " sector_count=1\n" +
         gap;
    // Byte k of the read: its receipt in RAM at 0x2300 + k and its read.
    auto origin = [&](uint32_t k, std::string *value) {
        const uint32_t offset = kChainSourceOffset + k;
        const size_t i = (size_t)record * kRawSector + offset;
        *value = hex(i < us_bin.size() ? (uint8_t)us_bin[i] : 0);
        return "generation=" + std::to_string(kChainGeneration) +
               " source_lba=" + std::to_string(lba) + " source_offset=" + std::to_string(offset) +
               " fifo_sequence=" + std::to_string(100 + k);
    };
    auto receipt = [&](uint32_t k) {
        std::string value;
        const std::string o = origin(k, &value);
        return "pce_cd_fifo_origin_main_ram_receipt " + o + " reader_pc=" + hex(read) +
               " logical_destination=" + hex(0x2300 + k) +
               " physical_destination=" + phys(0x2300 + k) + " writer_pc=" + hex(read) +
               " writer_physical_pc=" + phys(read) + " value=" + value + "\n" + gap;
    };
    auto consumer = [&](uint32_t k, uint32_t reader) {
        std::string value;
        const std::string o = origin(k, &value);
        return "pce_cd_fifo_origin_main_ram_consumer sequence=" + std::to_string(k) + " " + o +
               " logical_address=" + hex(0x2300 + k) + " physical_address=" + phys(0x2300 + k) +
               " value=" + value + " reader_pc=" + hex(reader) +
               " reader_physical_pc=" + phys(reader) + "\n" + gap;
    };
    // The first byte arrives while the read routine runs; the instruction
    // it returns to reads it.
    const uint32_t first_reader = bra_target + 5;
    t += receipt(0) + ret(read + 3, first_reader, op(first_reader)) + gap +
         consumer(0, first_reader);
    // Each further byte after a call of the ready-wait routine.
    for (uint32_t k = 1; k <= 4; ++k) {
        // Each round is a three-byte JSR and a three-byte read, so calls are six bytes apart: byte
        // 1 is called for at first_reader + 3 and read at first_reader + 6, byte 4 at + 21 and +
        // 24.
        const uint32_t call = first_reader + 3 + 6 * (k - 1);
        t += jsr(call, wait) + entry(call, wait) + next("entry_next", wait, wait + 3) + gap;
        t += ret(wait + 7, call + 3, op(call + 3)) + gap + receipt(k) + consumer(k, call + 3);
    }
    return t;
}

namespace {

// The file-select background as the VDC's 256-line map shows it: line L,
// column x holds palette x 16 + colour (0 clear). Frame 8,580 (scroll 232)
// shows lines 40 to 151 on screen rows 64 to 175 and frame 8,579 (scroll
// 233) lines 41 to 152; everything else on those columns lies under the
// sprites, so line 40 is seen only in frame 8,580 and line 152 only in
// frame 8,579. Each of the map's cells in rows 5 to 19, columns 4 to 27 has
// a tile of its own.
struct FileSelectLines {
    std::vector<uint16_t> v = std::vector<uint16_t>(256 * 256, 0);
    uint16_t &at(uint32_t line, uint32_t x) { return v[line * 256 + x]; }
};

constexpr uint32_t kPanelTop = 40, kPanelBottom = 152, kPanelLeft = 32, kPanelRight = 223;
// Pixels whose colours meet a frame's cell digest: line 40 for frame 8,580
// and line 152 for frame 8,579, in tiles of palette 1, each over a clear
// pixel of the next line in (or the line before out of) the frame.
constexpr uint32_t kForcedColumns[14] = {40, 41, 42, 43, 44, 45, 46, 47, 56, 57, 58, 59, 60, 61};

// A checkerboard: cell (5, 5) has palette 1 and (5, 6) palette 2. Cells above and below each other
// differ as well, so two pixels that meet at a tile's top or bottom edge have unequal values
// unless both are clear.
uint32_t panel_palette(uint32_t row, uint32_t column) { return (row + column) % 2 ? 2 : 1; }

FileSelectLines panel_lines() {
    FileSelectLines b;
    for (uint32_t line = kPanelTop; line <= kPanelBottom; ++line) {
        for (uint32_t x = kPanelLeft; x <= kPanelRight; ++x) {
            const uint32_t p = panel_palette(line / 8, x / 8);
            // Each line's colour differs from the next's within a tile.
            const uint32_t colour = p == 1 ? 1 + (line + x) % 10 : 1 + (line + 2 * x) % 9;
            b.at(line, x) = (uint16_t)(p * 16 + colour);
        }
    }
    // Map cell (5, 4): five pixels of palette 4, each its colour's only
    // user, on line 40; cell (19, 4) the same of palette 5 on line 152.
    for (uint32_t line = 40; line < 48; ++line)
        for (uint32_t x = 32; x < 40; ++x) b.at(line, x) = 0;
    for (uint32_t x = 32; x < 40; ++x) b.at(152, x) = 0;
    for (uint32_t k = 0; k < 5; ++k) {
        b.at(40, 32 + k) = (uint16_t)(0x41 + k);
        b.at(152, 32 + k) = (uint16_t)(0x51 + k);
    }
    // When the two frames are compared, each forced pixel is set against one of these. Clear
    // against non-zero differs whichever colour the digest search picks, so the count of
    // differences does not move.
    for (uint32_t x : kForcedColumns) {
        b.at(41, x) = 0;
        b.at(151, x) = 0;
    }
    // Line 152 has 40 pixels fewer than line 40.
    for (uint32_t x = 72; x < 112; ++x) b.at(152, x) = 0;
    return b;
}

// Cells of a frame over the lines, with the card's colours under the twelve
// sprites (columns 32 to 223, rows 0 to 63 and 176 to 239).
std::vector<uint16_t> file_select_cells(FileSelectLines &b, const uint8_t card[64][32], uint32_t scroll) {
    std::vector<uint16_t> cells(256 * 240);
    for (uint32_t y = 0; y < 240; ++y) {
        for (uint32_t x = 0; x < 256; ++x) {
            const bool sprite = x >= 32 && x < 224 && (y < 64 || y >= 176);
            cells[y * 256 + x] =
                sprite ? (uint16_t)(0x100 + card[y % 176 % 64][(x - 32) % 32]) : b.at((y + scroll) % 256, x);
        }
    }
    return cells;
}

size_t differing(const std::vector<uint16_t> &a, const std::vector<uint16_t> &b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0x1FF) != (b[i] & 0x1FF);
    return n;
}

// A clear pixel is 0 and a sprite's cell has bit 0x100, so neither is counted.
size_t background_cells(const std::vector<uint16_t> &cells) {
    size_t n = 0;
    for (uint16_t c : cells) n += c && !(c & 0x100);
    return n;
}

}  // namespace

// Built on the first call and kept until the program ends, so a failure is reported in whichever
// test calls first. The order of the steps carries the result: shapes, pixel counts, digests of
// single frames, then the whole palette and last the whole VRAM. Each step changes bytes that no
// digest already met covers; moving one later would undo a target.
const FileSelectSnapshots &file_select_snapshots() {
    static const FileSelectSnapshots snapshots = [] {
        FileSelectSnapshots f;
        f.vram.assign(65536, '\0');
        f.palette.assign(1024, '\0');
        f.sat.assign(512, '\0');
        auto put = [](std::string &bytes, size_t word, uint16_t v) {
            bytes[2 * word] = (char)(v & 0xFF);
            bytes[2 * word + 1] = (char)(v >> 8);
        };
        auto get = [](const std::string &bytes, size_t word) {
            return gk_le16(reinterpret_cast<const uint8_t *>(bytes.data()) + 2 * word);
        };
        // The sprite table: y 304, 64 or 240 (rows 240, 0 and 176), x from
        // 224 down to 64 (columns 192 to 32).
        static constexpr uint16_t kX[6] = {224, 192, 160, 128, 96, 64}, kY[3] = {304, 64, 240};
        // Six sprites in each of three bands. Pattern field 0x210 is twice pattern 0x108. The band
        // with y 304 starts at row 304 - 64 = 240, just below the 240 rows drawn, which leaves
        // twelve sprites in view.
        for (size_t e = 0; e < 18; ++e) {
            put(f.sat, 4 * e, kY[e / 6]);
            put(f.sat, 4 * e + 1, kX[e % 6]);
            put(f.sat, 4 * e + 2, 0x210);
            put(f.sat, 4 * e + 3, e < 6 ? 0x180 : 0x3180);
        }
        // Byte 0x1000 is word 0x0800, the address that the VDC writes in make_file_select_run set
        // before they send the same 512 bytes.
        f.vram.replace(0x1000, 512, f.sat);
        // One 32 x 64 card over patterns 0x108 to 0x10F (two 16-pixel
        // columns per 16 rows): a border of colour 15 around diagonal bands
        // of colours 1 to 14.
        for (uint32_t y = 0; y < 64; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                const bool border = x == 0 || x == 31 || y == 0 || y == 63;
                const uint32_t colour = border ? 15 : 1 + ((x + y) / 6) % 14;
                // Pixel x 20, y 17 has colour 1 + (37 / 6) % 14 = 7 and lies in pattern 0x10B, row
                // 1, bit 11; colour 7 sets planes 0, 1 and 2 there.
                const uint32_t pattern = 0x108 + 2 * (y / 16) + x / 16;
                const uint32_t bit = 15 - x % 16;
                for (uint32_t plane = 0; plane < 4; ++plane) {
                    if (!((colour >> plane) & 1)) continue;
                    const size_t w = pattern * 64 + y % 16 + 16 * plane;
                    put(f.vram, w, (uint16_t)(get(f.vram, w) | (1u << bit)));
                }
            }
        }
        // The patterns' digest, through the first plane of the top border's
        // pixels and of some of the bottom's: each stays colour 14 or 15.
        std::string patterns = f.vram.substr(0x8400, 0x400);
        if (!fnv_force_quick(patterns, {0x0, 0x1, 0x80, 0x81, 0x31E}, "", 0xBA5526C5))
            ADD_FAILURE() << "the file-select sprite patterns cannot be forced";
        f.vram.replace(0x8400, patterns.size(), patterns);
        // Read back from VRAM and not from the drawing formula: forced bytes may have turned
        // border pixels from 15 to 14, and the frames' cells have to match what VRAM holds.
        uint8_t card[64][32];
        for (uint32_t y = 0; y < 64; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                const uint32_t pattern = 0x108 + 2 * (y / 16) + x / 16;
                uint8_t colour = 0;
                for (uint32_t plane = 0; plane < 4; ++plane)
                    colour |= (uint8_t)(((get(f.vram, pattern * 64 + y % 16 + 16 * plane) >> (15 - x % 16)) & 1)
                                        << plane);
                card[y][x] = colour;
            }
        }

        // The panels: 18,511 background cells in frame 8,580 and 12,644
        // cells that differ from frame 8,579. Whole clear tile columns (8
        // lines, in every other map row so that no two meet) take cells
        // away; a line given the colour of the line above within a tile
        // takes away one difference.
        FileSelectLines b = panel_lines();
        auto frame = [&](uint32_t scroll) { return file_select_cells(b, card, scroll); };
        // 112 lines of 192 columns are 21,504 cells; map cell (5, 4) lost 59 and the forced
        // columns 28, which leaves 21,417, so 2,906 must go. Row 6 takes 1,536 of them and row 8
        // the other 1,370. The subtraction is unsigned: a count under the target would wrap to a
        // huge number and end in the failure below.
        size_t clear = background_cells(frame(kFileSelectScroll)) - 18511;
        for (uint32_t row = 6; row <= 16 && clear; row += 2) {
            for (uint32_t x = kPanelLeft; x <= kPanelRight && clear; ++x) {
                for (uint32_t line = row * 8; line < row * 8 + 8 && clear; ++line, --clear) b.at(line, x) = 0;
            }
        }
        // Has to follow the clearing, which itself changes how many cells differ.
        size_t same = differing(frame(kFileSelectScroll), frame(kFileSelectScroll + 1)) - 12644;
        for (uint32_t row = 6; row <= 17 && same; ++row) {
            for (uint32_t x = kPanelLeft; x <= kPanelRight && same; ++x) {
                for (uint32_t line = row * 8; line < row * 8 + 8 && same; line += 2) {
                    // Using pairs of non-zero pixels alone keeps the background count just
                    // reached.
                    if (!b.at(line, x) || !b.at(line + 1, x)) continue;
                    b.at(line + 1, x) = b.at(line, x);
                    --same;
                }
            }
        }
        if (clear || same) ADD_FAILURE() << "the file-select panels cannot meet their counts";

        // Each frame's cell digest through the colours (palette 1, colours 1
        // to 8) of the pixels only it shows.
        const std::string alphabet = "\x11\x12\x13\x14\x15\x16\x17\x18";
        const struct {
            uint32_t scroll, line, y, target;
        } frames[] = {{kFileSelectScroll, 40, 64, 0x7622AEE1}, {kFileSelectScroll + 1, 152, 175, 0xAF183E0D}};
        for (const auto &fr : frames) {
            const std::vector<uint16_t> cells = frame(fr.scroll);
            std::string bytes;
            for (uint16_t c : cells) bytes += {(char)(c & 0xFF), (char)((c >> 8) & 1)};
            std::vector<size_t> free;
            for (uint32_t x : kForcedColumns) free.push_back(2 * (fr.y * 256 + x));
            if (!fnv_force_quick(bytes, free, alphabet, fr.target))
                ADD_FAILURE() << "a file-select frame's cells cannot be forced";
            // The chosen colours must go back into b, since the tiles and the palette digests
            // below are made from it.
            for (uint32_t x : kForcedColumns) b.at(fr.line, x) = (uint8_t)bytes[2 * (fr.y * 256 + x)];
        }

        // Tiles from 0x90, one per map cell.
        for (uint32_t row = 5; row < 20; ++row) {
            for (uint32_t column = 4; column < 28; ++column) {
                // Tiles run from 0x90 to 0x1F7, bytes 0x1200 to 0x3EFF: just behind the sprite
                // table's copy and below the patterns at 0x8400. With a tile for each cell, a
                // pixel can take its own value without altering another cell.
                const uint32_t tile = 0x90 + (row - 5) * 24 + (column - 4);
                uint32_t palette = row == 5 && column == 4 ? 4 : row == 19 && column == 4 ? 5 : panel_palette(row, column);
                put(f.vram, row * 64 + column, (uint16_t)((palette << 12) | tile));
                for (uint32_t r = 0; r < 8; ++r) {
                    for (uint32_t px = 0; px < 8; ++px) {
                        const uint16_t v = b.at(row * 8 + r, column * 8 + px);
                        // A map word names one palette for its whole tile, so a pixel of a second
                        // palette could not be shown from VRAM as b has it.
                        if (v && v >> 4 != palette) ADD_FAILURE() << "a file-select tile mixes palettes";
                        for (uint32_t plane = 0; plane < 4; ++plane) {
                            // Planes 0 and 1 alternate in the tile's first 16 bytes, planes 2 and
                            // 3 in the next 16: plane 3 of row 2 is byte 4 + 1 + 16 = 21. The
                            // leftmost pixel is the top bit.
                            if ((v >> plane) & 1)
                                f.vram[tile * 32 + 2 * r + (plane & 1) + 16 * (plane >> 1)] |= (char)(0x80 >> px);
                        }
                    }
                }
            }
        }

        // Palette words of our own; word 257 stays 0.
        for (size_t i = 1; i < 512; ++i) {
            if (i != 257) put(f.palette, i, (uint16_t)((i * 37 + (i >> 4) * 11) & 0x1FF));
        }
        // Each frame's palette bytes through the low bytes of its five
        // single-use colours (palette 4 for frame 8,580, palette 5 for
        // 8,579), then the whole palette through colours no cell shows
        // (palette 10), then the whole VRAM through the last bytes of a
        // pattern nothing draws.
        const struct {
            uint32_t scroll, y, first_word, target;
        } palettes[] = {{kFileSelectScroll, 64, 0x41, 0x8F1CF573}, {kFileSelectScroll + 1, 175, 0x51, 0x68FE4A69}};
        // The bytes hashed are each cell's palette word, so a word appears as often as its cell
        // value does. A colour with a single pixel has a single place here, and its forced byte
        // can go back to the palette without changing any other cell's bytes.
        for (const auto &pl : palettes) {
            std::string bytes;
            for (uint16_t c : frame(pl.scroll))
                bytes += {f.palette[2 * (c & 0x1FF)], f.palette[2 * (c & 0x1FF) + 1]};
            std::vector<size_t> free;
            for (uint32_t k = 0; k < 5; ++k) free.push_back(2 * (pl.y * 256 + 32 + k));
            if (!fnv_force_quick(bytes, free, "", pl.target))
                ADD_FAILURE() << "a file-select frame's palette bytes cannot be forced";
            for (uint32_t k = 0; k < 5; ++k) f.palette[2 * (pl.first_word + k)] = bytes[free[k]];
        }
        // Positions 320 to 328 are the low bytes of words 0xA0 to 0xA4, which neither frame shows,
        // so the frame digests stay met.
        if (!fnv_force_quick(f.palette, {320, 322, 324, 326, 328}, "", 0x5376A91B))
            ADD_FAILURE() << "the file-select palette cannot be forced";
        // Has to be last, as map, sprite table, tiles and patterns all lie inside this digest.
        if (!fnv_force_quick(f.vram, {65531, 65532, 65533, 65534, 65535}, "", 0x832B4D13))
            ADD_FAILURE() << "the file-select VRAM cannot be forced";
        return f;
    }();
    return snapshots;
}

namespace {

// One line of a file-select trace: the kind, sequence and frame, the
// address (logical from the physical's offset in its page), the value and
// the code address with its physical one.
std::string file_select_line(const char *kind, uint32_t sequence, uint32_t frame, uint32_t logical,
                             uint32_t physical, uint32_t value, uint32_t code, uint32_t code_physical,
                             const char *tail = "") {
    // Any kind but file_select_read is treated as a write and gets writer_ fields. tail lands
    // before the newline and brings its own leading space.
    const bool write = std::strcmp(kind, "file_select_read") != 0;
    char b[320];
    std::snprintf(b, sizeof b,
                  "%s sequence=%u frame=%u logical_address=%x physical_address=%x value=%x %s_pc=%x "
                  "%s_physical_pc=%x%s\n",
                  kind, sequence, frame, logical, physical, value, write ? "writer" : "reader", code,
                  write ? "writer" : "reader", code_physical, tail);
    return b;
}

// CD RAM at logical page 3.
uint32_t cd_ram_logical(uint32_t physical) { return 0x6000 + (physical & 0x1FFF); }

}  // namespace

// An image that ends before sector 1,659 does gives a run of empty strings, with no failure
// reported here. Otherwise a 195-byte block of that sector is followed from the raw read through
// two copies in CD RAM to one later read; the VDC writes and three states complete the run.
FileSelectRun make_file_select_run(const std::string &us_bin) {
    FileSelectRun run;
    constexpr size_t kSector = 1659;
    if (us_bin.size() < (kSector + 1) * kRawSector) return run;
    const std::string raw = us_bin.substr(kSector * kRawSector, kRawSector);
    const std::string block = raw.substr(16, 195);
    auto hex8 = [](uint32_t v) { return hex(v); };
    // The generation before reads another sector; only generation 12's
    // lines bind.
    run.cd = "source=mednafen-pce-instrumented-cd\n"
             "scsi_read_command generation=11 opcode=8 cdb=0800123b0100 start_lba=4667 sector_count=1\n"
             "cd_interface_raw_sector_read lba=4667 bytes=2352 sector_fnv1a=1 span_offset=0 span_bytes=32 "
             "span_fnv1a=1\n"
             "scsi_read_command generation=12 opcode=8 cdb=0800123c0100 start_lba=4668 sector_count=1\n"
             "cd_interface_raw_sector_read lba=4668 bytes=2352 sector_fnv1a=" +
             hex8(fnv1a32(raw)) + " span_offset=0 span_bytes=32 span_fnv1a=" + hex8(fnv1a32(raw.substr(0, 32))) +
             "\n";
    // The system card copies the block into CD RAM; the game later copies it
    // on, and stores of other code stand between.
    uint32_t sequence = 0;
    std::string w;
    for (uint32_t i = 0; i < 195; ++i) {
        const uint32_t at = 0xDDC5B + i;
        w += file_select_line("file_select_source_write", sequence++, 8564, cd_ram_logical(at), at, (uint8_t)block[i],
                              0xEA9E, 0x0A9E);
        // This store takes sequence 97, so block byte 97 has sequence 98: the sequence number is
        // not the byte's index.
        if (i == 96)
            w += file_select_line("file_select_source_write", sequence++, 8564, 0x2210, 0x1F0210, 0xF0, 0x4184,
                                  0x104184);
    }
    std::string r;
    uint32_t read_sequence = 0;
    // Each byte's read and write lines carry the same code address and value. The logs count
    // apart: reads run from 0 to 194, while the writes go on from 196 to 390.
    for (uint32_t i = 0; i < 195; ++i) {
        const uint32_t from = 0xDDC5B + i, to = 0xD1D3D + i;
        r += file_select_line("file_select_read", read_sequence++, 8571, cd_ram_logical(from), from, (uint8_t)block[i],
                              0x3446, 0x1F1446);
        w += file_select_line("file_select_source_write", sequence++, 8571, cd_ram_logical(to), to, (uint8_t)block[i],
                              0x3446, 0x1F1446);
    }
    run.source_write = w;
    run.read = r;
    // 0xD1D58 - 0xD1D3D = 27, hence block[27]: the address read lies inside the second copy.
    run.single_read = file_select_line("file_select_read", 0, 8580, 0x7D58, 0xD1D58, (uint8_t)block[27], 0x514B,
                                       0x10514B);
    // Frame 8,580's VDC writes: the setup, then the sprite table.
    static constexpr uint32_t kSetup[13][3] = {
        {0, 0x08, 0x4993}, {2, 0xE8, 0x4999}, {3, 0x00, 0x499F}, {0, 0x07, 0x49A6}, {2, 0x00, 0x49AC},
        {3, 0x00, 0x49B2}, {0, 0x05, 0x4934}, {2, 0xC8, 0x4939}, {3, 0x00, 0x4942}, {0, 0x00, 0x50FB},
        {2, 0x00, 0x5101}, {3, 0x08, 0x5107}, {0, 0x02, 0x5109}};
    const std::string &sat = file_select_snapshots().sat;
    std::string v = "source=mednafen-pce-instrumented-file-select-vdc\n";
    // After 13 setup writes come the 512 table bytes, even ones to port 2 and odd ones to port 3.
    // The last setup rows select register 0, give it 0x0800 and select register 2, so the table
    // goes to byte 0x1000 of VRAM. The x field counts bytes modulo 256 and starts again at 0
    // halfway.
    for (uint32_t k = 0; k < 13 + 512; ++k) {
        const uint32_t port = k < 13 ? kSetup[k][0] : (k - 13) % 2 ? 3 : 2;
        const uint32_t value = k < 13 ? kSetup[k][1] : (uint8_t)sat[k - 13];
        const uint32_t writer = k < 13 ? kSetup[k][2] : 0x5110;
        char registers[48];
        std::snprintf(registers, sizeof registers, " a=%x x=%x y=%x", value, k < 13 ? 0 : (k - 13) & 0xFF, 0);
        // The first store names the scroll variable it came from.
        v += file_select_line("file_select_vdc_write", k, 8580, k == 0 ? 0x21DD : port, 0x1FE000 + port, value,
                              writer, writer + 0x100000, registers);
    }
    run.vdc = v;
    // The first state still has the scroll of frame 8,579, one more than the other two.
    for (int i = 0; i < 3; ++i) {
        char state[160];
        std::snprintf(state, sizeof state,
                      "GLIMMERAK_VESKAR_VDC_STATE_V1\nvdc=0 bxr=0 byr=%x mwr=10 hsr=202 hdr=41f vsr=f02 vdr=ef vcr=4 "
                      "cr=c8\nsnapshot_frame_end=%u\n",
                      i == 0 ? kFileSelectScroll + 1 : kFileSelectScroll, kFileSelectStateFrames[i]);
        run.state[i] = state;
    }
    return run;
}

const FileSelectRun &file_select_run() {
    static const FileSelectRun run = make_file_select_run(disc().us_bin);
    return run;
}

bool write_file_select_run(const std::string &folder, const FileSelectRun &run) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The three binary files come from the shared snapshots, whatever run is passed in.
    const FileSelectSnapshots &f = file_select_snapshots();
    const std::pair<const char *, const std::string *> files[] = {
        {"us-file-select-cd.txt", &run.cd},
        {"us-file-select-source-write.txt", &run.source_write},
        {"us-file-select-read.txt", &run.read},
        {"us-file-select-single-read.txt", &run.single_read},
        {"us-file-select-vdc.txt", &run.vdc},
        {"file-select-vram-8580.bin", &f.vram},
        {"file-select-palette-8580.bin", &f.palette},
        {"file-select-sat-8580.bin", &f.sat},
    };
    for (const auto &file : files) {
        if (!write_file(folder + "/" + file.first, *file.second)) return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!write_file(folder + "/file-select-vdc-state-" + std::to_string(kFileSelectStateFrames[i]) + ".txt",
                        run.state[i]))
            return false;
    }
    return true;
}

// status counts from 1: 1 to 9 give a blocked line and 10 the ready line. Anything else returns an
// empty string, without even the newline.
std::string preflight_text(int status) {
    static const char *const rules[10] = {
        "status=blocked missing_reason=system_card_missing system_card=missing",
        "status=blocked missing_reason=system_card_hash_mismatch system_card=hash_mismatch",
        "status=blocked missing_reason=capture_schema_invalid capture_schema=invalid",
        "status=blocked missing_reason=ipl_stage2_unverified ipl_stage2=unverified",
        "status=blocked missing_reason=stage3_static_unverified stage3_static=unverified",
        ("status=blocked missing_reason=stage2_stage3_transfer_invalid "
         "stage2_stage3_transfer=invalid"),
        "status=blocked missing_reason=trace_completion_invalid trace_completion=invalid",
        "status=blocked missing_reason=trace_missing trace=missing",
        "status=blocked trace_format=invalid",
        "status=ready trace_fields=complete trace_completion=complete capture_schema=v2-bound",
    };
    if (status < 1 || status > 10) return "";
    return std::string("PREFLIGHT system_card_contract=explicit_path_hash_locked ") +
           rules[status - 1] + "\n";
}

// Two sectors take part: the dynamic line names the payload record, the e009 and raw-sector lines
// the initial-level one. The digests cover different ranges: the 32-byte raw span holds the
// sector's 16 leading bytes and 16 user bytes, while the destination span holds 32 user bytes.
std::string coalesced_loader_trace(const std::string &raw_image, Edition edition) {
    const bool us = edition == Edition::Us;
    const uint32_t loader = us ? kUsPayloadRecord : kJpPayloadRecord;
    const uint32_t record = (uint32_t)(us ? kUsPregap : kJpPregap) + kInitialLevelUserSector;
    const size_t at = (size_t)record * kRawSector;
    std::string raw(kRawSector, '\0');
    if (at < raw_image.size()) raw = (raw_image.substr(at, kRawSector) + raw).substr(0, kRawSector);
    const std::string user = raw.substr(16, kUserSector);
    char dynamic[256];
    std::snprintf(dynamic, sizeof dynamic,
                  "dynamic_cd_read_transaction pc=4090 return_pc=4093 sector_count=01 destination=3800 "
                  "record_register_mask=07 record_cl=%02x record_dl=%02x record_ch=%02x variant=%s record=%x\n",
                  loader & 0xFF, (loader >> 8) & 0xFF, (loader >> 16) & 0xFF, us ? "us_bin" : "jp_bin", loader);
    // The loader's call of the card's read at 0x38a0, returning to 0x38a3.
    const std::string call = "caller_pc=38a0 return_pc=38a3 record=" + hex(record);
    std::string t = "source=mednafen-pce-instrumented-coalesced\n";
    t += dynamic;
    t += "stage3_irq2_resume entry_pc=3800 selector=ff continuation_pc=3802 resumed_pc=3802 next_pc=3805\n";
    t += "later_system_card_e009_dispatch caller_pc=38a0 return_pc=38a3 caller_opcode=20 caller_target=e009 "
         "sector_count=1 record_cl=" +
         hex(record & 0xFF) + " record_dl=" + hex((record >> 8) & 0xFF) + " record_ch=" + hex(record >> 16) +
         " record=" + hex(record) + "\n";
    t += "cd_interface_raw_sector_read lba=" + std::to_string(kTrack02FirstLba + record) +
         " bytes=2352 sector_fnv1a=" + hex(fnv1a32(raw)) + " span_offset=0 span_bytes=32 span_fnv1a=" +
         hex(fnv1a32(raw.substr(0, 32))) + "\n";
    t += "later_system_card_e009_destination_span " + call + " destination=3800 bytes=32 fnv1a=" +
         hex(fnv1a32(user.substr(0, 32))) + "\n";
    t += "later_system_card_e009_destination_payload " + call + " destination=3800 bytes=2048 fnv1a=" +
         hex(fnv1a32(user)) + "\n";
    t += "later_system_card_e009_return " + call + "\n";
    t += "later_system_card_e009_post_return_step " + call + " resume_pc=38a3 next_pc=38a5\n";
    return t;
}

std::string later_e009_trace(Edition edition) {
    const uint32_t record = (uint32_t)(edition == Edition::Us ? kUsPregap : kJpPregap) + kInitialLevelUserSector;
    const std::string call = "caller_pc=38a0 return_pc=38a3";
    return "source=mednafen-pce-instrumented\n"
           "later_system_card_e009_dispatch " + call + " caller_opcode=20 caller_target=e009 sector_count=1 record_cl=" +
           hex(record & 0xFF) + " record_dl=" + hex((record >> 8) & 0xFF) + " record_ch=" + hex(record >> 16) +
           " record=" + hex(record) + "\n" + "later_system_card_e009_return " + call + " record=" + hex(record) + "\n";
}

// Gives the payload sector's read first and the initial-level sector's second; whatever the image
// lacks is hashed as zeros.
std::string later_e009_cd_trace(const std::string &raw_image, Edition edition) {
    const bool us = edition == Edition::Us;
    auto read = [&](uint32_t sector) {
        std::string raw(kRawSector, '\0');
        const size_t at = (size_t)sector * kRawSector;
        if (at < raw_image.size()) raw = (raw_image.substr(at, kRawSector) + raw).substr(0, kRawSector);
        return "cd_interface_raw_sector_read lba=" + std::to_string(kTrack02FirstLba + sector) +
               " bytes=2352 sector_fnv1a=" + hex(fnv1a32(raw)) + " span_offset=0 span_bytes=32 span_fnv1a=" +
               hex(fnv1a32(raw.substr(0, 32))) + "\n";
    };
    const uint32_t record = (uint32_t)(us ? kUsPregap : kJpPregap) + kInitialLevelUserSector;
    return "source=mednafen-pce-instrumented-cd\n" + read(us ? kUsPayloadRecord : kJpPayloadRecord) + read(record);
}

// Digests are taken from the strings passed in, not from the files at the paths, so the caller has
// to put the same bytes there. A path fills the rest of its line and must not contain a newline.
std::string capture_manifest_text(const std::string &bin_path, const std::string &bin, const std::string &card_path,
                                  const std::string &card, const std::string &trace_path, const std::string &trace) {
    return "VESKAR_CAPTURE_MANIFEST_V2\ntrack02_path=" + bin_path + "\ntrack02_md5=" + md5_of(bin) +
           "\nsystem_card_path=" + card_path + "\nsystem_card_md5=" + md5_of(card) +
           "\nloader_trace_path=" + trace_path + "\nloader_trace_md5=" + md5_of(trace) + "\n";
}

const CaptureRun &capture_run() {
    static const CaptureRun run = [] {
        const Disc &d = disc();
        CaptureRun r;
        r.system_card = system_card_image();
        r.us_capture = dynamic_cd_read_capture(d.us_bin, Edition::Us);
        r.jp_capture = dynamic_cd_read_capture(d.jp_bin, Edition::Jp);
        r.us_coalesced = coalesced_loader_trace(d.us_bin, Edition::Us);
        r.jp_coalesced = coalesced_loader_trace(d.jp_bin, Edition::Jp);
        r.us_later_e009 = later_e009_trace(Edition::Us);
        r.us_later_e009_cd = later_e009_cd_trace(d.us_bin, Edition::Us);
        r.controller_wait = controller_wait_capture();
        r.fifo_payload = fifo_payload_trace(d.us_bin);
        r.us_initial_level_chain = initial_level_chain_trace(d.us_bin);
        for (int s = 1; s <= 10; ++s) r.preflight[s - 1] = preflight_text(s);
        return r;
    }();
    return run;
}

bool write_capture_run(const std::string &folder, const CaptureRun &run) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // us_later_e009 and us_later_e009_cd are not in this list, so they are not written to the
    // folder.
    const std::pair<const char *, const std::string *> files[] = {
        {"system-card.pce", &run.system_card},
        {"us-dynamic-cd-read.txt", &run.us_capture},
        {"jp-dynamic-cd-read.txt", &run.jp_capture},
        {"controller-wait.txt", &run.controller_wait},
        {"us-fifo-payload.txt", &run.fifo_payload},
        {"us-coalesced-loader.txt", &run.us_coalesced},
        {"jp-coalesced-loader.txt", &run.jp_coalesced},
        {"us-initial-level-chain.txt", &run.us_initial_level_chain},
    };
    for (const auto &f : files) {
        if (!write_file(folder + "/" + f.first, *f.second)) return false;
    }
    for (int s = 1; s <= 10; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "/preflight-%02d.txt", s);
        if (!write_file(folder + name, run.preflight[s - 1])) return false;
    }
    return true;
}

std::string capture_run_catalogue_statements(const CaptureRun &run) {
    return "digest veskar-system-card " + md5_of(run.system_card) + "\n";
}

// The manifest names system-card.pce and the coalesced trace under folder, which write_capture_run
// writes and this function does not. The image's digest comes from disc(), so the file at bin_path
// matches it only while it holds those same bytes.
bool write_capture_manifest(const std::string &folder, const CaptureRun &run, Edition edition,
                            const std::string &bin_path) {
    const bool us = edition == Edition::Us;
    const Disc &d = disc();
    const std::string trace = folder + (us ? "/us-coalesced-loader.txt" : "/jp-coalesced-loader.txt");
    return write_file(folder + (us ? "/us-capture-manifest.txt" : "/jp-capture-manifest.txt"),
                      capture_manifest_text(bin_path, us ? d.us_bin : d.jp_bin, folder + "/system-card.pce",
                                            run.system_card, trace, us ? run.us_coalesced : run.jp_coalesced));
}

}  // namespace gktest::veskar
