/*
 * Builds a capture as seven byte strings in memory, writes them to a folder and prints the
 * statements that carry their digests. VRAM is filled first, because the port trace is made by
 * walking the finished VRAM and giving each non-zero word its writes. The statements are computed
 * from the bundle passed in, so a bundle changed afterwards no longer matches them.
 */
#include "support/veskar_capture_builder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "support/test_support.h"

namespace gktest::veskar {

namespace {

constexpr int kFirstTile = 256;  // above the map's 4,096 words
// A sprite cell is 64 words, so cell 300 starts at word 19,200, well above the four tiles, which
// end before word 4,160.
constexpr int kSpriteCell = 300;

void put_word(std::string &bytes, int word, unsigned value) {
    gk_put_le16(reinterpret_cast<uint8_t *>(&bytes[2 * word]), (uint16_t)value);
}

// The table holds positions shifted by 64 lines and 32 columns: a sprite at x 40, y 50 is stored
// as 72 and 114. The pattern field is twice the cell number because its lowest bit is not part of
// that number.
void put_sprite(std::string &sat, int index, int x, int y, unsigned attributes) {
    uint8_t *s = reinterpret_cast<uint8_t *>(&sat[8 * index]);
    gk_put_le16(s, (uint16_t)(y + 64));
    gk_put_le16(s + 2, (uint16_t)(x + 32));
    gk_put_le16(s + 4, (uint16_t)(kSpriteCell * 2));
    gk_put_le16(s + 6, (uint16_t)attributes);
}

std::string trace_line(unsigned seq, unsigned port, unsigned value) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "vdc_io_write sequence=%u timestamp=%u logical_address=%x physical_address=%x "
                  "value=%x writer_pc=e1a0 writer_physical_pc=1fe1a0 a=%x x=0 y=0\n",
                  seq, 1000 + 4 * seq, port, 0x1FE000u + port, value, value);
    return line;
}

}  // namespace

CaptureBundle capture_bundle() {
    CaptureBundle b;
    b.vram.assign(65536, '\0');
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 64; ++c) {
            // Row 5, column 2 gives tile 256 + 7 % 4 = 259 and group 2, the word 0x2103. The group
            // is at least 1, so no map word is zero and the trace writes the map in one run.
            const int tile = kFirstTile + (r + c) % 4;
            const int group = 1 + (r / 4) % 4;
            put_word(b.vram, r * 64 + c, (unsigned)(tile | group << 12));
        }
    }
    for (int k = 0; k < 4; ++k) {
        for (int row = 0; row < 8; ++row) {
            const int base = (kFirstTile + k) * 32;
            b.vram[base + 2 * row] = (char)((0xAA >> (row & 1)) ^ (k * 0x11));
            b.vram[base + 2 * row + 1] = (char)(k * 0x33 + row);
            b.vram[base + 16 + 2 * row] = (char)(row * 0x10);
            b.vram[base + 17 + 2 * row] = (char)(k == 2 ? 0x0F : 0);
        }
    }
    // Four sprite cells (a 16x32 sprite reaches the fourth); each row of a
    // cell is four plane words 16 apart.
    for (int cell = kSpriteCell; cell < kSpriteCell + 4; ++cell) {
        for (int row = 0; row < 16; ++row) {
            put_word(b.vram, cell * 64 + row, 0x0FF0u >> (cell - kSpriteCell));
            put_word(b.vram, cell * 64 + 16 + row, row & 1 ? 0xFFFF : 0x8001);
        }
    }

    b.vce.assign(1024, '\0');
    // As 37 is odd, the 512 words take each nine-bit value exactly once, so no two entries share a
    // colour.
    for (int i = 0; i < 512; ++i) put_word(b.vce, i, (unsigned)(i * 37) & 0x1FF);

    // For the screen size, hdr=0027 gives (39 + 1) * 8 = 320 pixels and vdr=00c7 gives 199 + 1 =
    // 200 lines.
    b.vdc_state =
        "GLIMMERAK_VESKAR_VDC_STATE_V1\n"
        "vdc=0 bxr=0000 byr=0000 mwr=0050 hsr=0202 hdr=0027 vsr=0f02 vdr=00c7 vcr=0003 cr=00cc\n";

    b.sat.assign(512, '\0');
    put_sprite(b.sat, 0, 40, 50, 1 | 0x80);                  // plain, over the background
    put_sprite(b.sat, 1, 100, 60, 2 | 0x80 | 0x100 | 0x800);  // double width, mirrored
    put_sprite(b.sat, 2, 150, 70, 3 | 0x8000);               // behind, upside down
    put_sprite(b.sat, 3, 200, 80, 4 | 0x80 | 0x1000);        // 16x32

    // Select the write address, set it, select the data register and write
    // each run of non-zero words; the address steps by one word.
    b.vdc_io = "GLIMMERAK_VESKAR_VDC_IO_TRACE_V1\nsource=mednafen-pce-instrumented-vdc-io\n";
    unsigned seq = 0;
    // No address equals -1, so the first non-zero word sets the address.
    int next = -1;
    for (int a = 0; a < 32768; ++a) {
        const unsigned w = gk_le16(reinterpret_cast<const uint8_t *>(&b.vram[2 * a]));
        if (!w) continue;
        // A skipped zero word ends the run: word 4,104 is zero, so before word 4,105 (0x1009) the
        // address is set again, 0x09 to port 2 and 0x10 to port 3.
        if (a != next) {
            b.vdc_io += trace_line(seq++, 0, 0);
            b.vdc_io += trace_line(seq++, 2, (unsigned)a & 0xFF);
            b.vdc_io += trace_line(seq++, 3, (unsigned)a >> 8);
            b.vdc_io += trace_line(seq++, 0, 2);
        }
        // Low byte first: the chip stores the word and steps the address when the high byte
        // arrives.
        b.vdc_io += trace_line(seq++, 2, w & 0xFF);
        b.vdc_io += trace_line(seq++, 3, w >> 8);
        next = a + 1;
    }
    b.vdc_io += "vdc_snapshot_boundary sequence=" + std::to_string(seq) + " timestamp=" +
                std::to_string(1000 + 4 * seq) + "\n";

    b.input = "GLIMMERAK synthetic input: right\n";
    b.transition = "GLIMMERAK synthetic transition: dungeon 1 corridor\n";
    return b;
}

bool write_capture_bundle(const std::string &dir, const CaptureBundle &b) {
    const std::pair<const char *, const std::string *> files[] = {
        {"trace.vram", &b.vram},   {"trace.vce", &b.vce},       {"trace.vdc-state", &b.vdc_state},
        {"trace.sat", &b.sat},     {"trace.vdc-io", &b.vdc_io}, {"trace.input", &b.input},
        {"trace.transition", &b.transition},
    };
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto &f : files) {
        // Stops at the first failure; files already written stay in the folder.
        if (!write_file(dir + "/" + f.first, *f.second)) return false;
    }
    return true;
}

}  // namespace gktest::veskar

namespace gktest::veskar {

uint32_t capture_fnv1a(const std::string &bytes) {
    uint32_t h = 0x811C9DC5u;
    // The unsigned type keeps bytes of 0x80 and above from being sign-extended on the way into the
    // hash.
    for (unsigned char c : bytes) h = gk_fnv1a32_byte(h, c);
    return h;
}

std::string capture_catalogue_statements(const CaptureBundle &b) {
    // The trace writes each non-zero word once, so writes and words agree.
    unsigned words = 0;
    for (size_t i = 0; i + 1 < b.vram.size(); i += 2) words += (b.vram[i] | b.vram[i + 1]) ? 1 : 0;
    char line[256];
    std::string out;
    std::snprintf(line, sizeof line, "veskar-capture %08x %08x %08x %08x %08x %u %u\n",
                  capture_fnv1a(b.vram), capture_fnv1a(b.vce), capture_fnv1a(b.vdc_state),
                  capture_fnv1a(b.sat), capture_fnv1a(b.vdc_io), words, words);
    out += line;
    std::snprintf(line, sizeof line, "veskar-input %08x %08x %08x %08x\n", capture_fnv1a(b.input),
                  capture_fnv1a(b.transition), capture_fnv1a(b.vram), capture_fnv1a(b.vdc_io));
    out += line;
    std::snprintf(line, sizeof line, "veskar-pair %08x %08x\n", capture_fnv1a(b.vram),
                  capture_fnv1a(b.vce));
    return out + line;
}

}  // namespace gktest::veskar
