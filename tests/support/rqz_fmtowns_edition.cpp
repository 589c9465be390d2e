// Written from the disc and file layouts alone; every byte is our own.
#include "rqz_fmtowns_edition.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "cd_image_fixture.h"
#include "rqz_atari_edition.h"
#include "rqz_graphics_builders.h"
#include "test_support.h"

namespace gktest {
namespace {

// IMG2 commands for a run of `n` pixels of one colour.
void img2_run(std::vector<uint8_t> *out, uint32_t n, uint8_t colour) {
    while (n > 0) {
        if (n <= 8) {
            out->push_back((uint8_t)(((n - 1) << 4) | colour));
            return;
        }
        const uint32_t take = n > 65536 ? 65536 : n;
        out->push_back((uint8_t)(0xC0 | colour));
        out->push_back((uint8_t)((take - 1) >> 8));
        out->push_back((uint8_t)(take - 1));
        n -= take;
    }
}

std::string graphics_file() {
    std::map<int, rqztest::FmtownsItem> items;
    for (int i = 0; i < 200; ++i) {
        const uint16_t w = (uint16_t)(16 + i % 32), h = (uint16_t)(8 + i % 16);
        std::vector<uint8_t> commands;
        // Rows striped by the item number: no two items decode alike.
        for (uint16_t y = 0; y < h; ++y) {
            const uint8_t a = (uint8_t)((i + y) & 15), b = (uint8_t)((i * 7 + y) & 15);
            img2_run(&commands, (uint32_t)(w / 2), a);
            img2_run(&commands, (uint32_t)(w - w / 2), b);
        }
        items[i] = rqztest::fmtowns_picture(w, h, commands);
    }
    for (int i = 200; i < 210; ++i) {
        std::vector<uint8_t> raw(64 + (size_t)i);
        for (size_t k = 0; k < raw.size(); ++k) raw[k] = (uint8_t)(k * 13 + (size_t)i);
        items[i] = rqztest::FmtownsItem{raw, 0, 0, -1};
    }
    const std::vector<uint8_t> file = rqztest::fmtowns_file(items, 400000);
    return std::string(file.begin(), file.end());
}

// A palette command: 16 entries {index, red, green, blue}, then the end mark.
std::string palette_command(int first_index, int shade) {
    std::string p;
    for (int k = 0; k < 16; ++k) {
        p += (char)(first_index + k);
        for (int c = 0; c < 3; ++c) p += (char)(((k * 4 + c * 9) * (6 - shade) / 6) & 63);
    }
    p += std::string("\xFF\x00\x00\x00", 4);
    return p;
}

std::string program_file() {
    std::string p(kRqzFmtownsProgramSize, '\0');
    for (size_t i = 0; i < p.size(); ++i) p[i] = (char)((i * 131 + (i >> 9)) & 0xFF);
    p.replace(kRqzFmtownsEntrancePaletteOffset, 68, palette_command(0, 0));
    for (int level = 0; level < 6; ++level) {
        std::string cmd = palette_command(16, level);
        // The light-3 palette's eighth entry carries index 24, as the
        // edition's own program has it.
        if (level == 3) cmd[7 * 4] = 24;
        p.replace(kRqzFmtownsDungeonPalettesOffset + 68 * (size_t)level, 68, cmd);
    }
    for (int s = 0; s < 29; ++s) {
        const uint32_t runes = 0x600000u + (uint32_t)s * 0x10101u;
        std::string record(8, '\0');
        put_le32(record, 0, runes);
        record[4] = (char)s;
        p.replace(kRqzFmtownsSpellOffset + 8 * (size_t)s, 8, record);
    }
    const size_t map_at = p.size() - 12792;
    for (int m = 0; m < 10; ++m) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) p[map_at + (size_t)m * 1024 + (size_t)y * 32 + (size_t)x] = (char)rqz_fmtowns_music_track(m, x, y);
        }
    }
    return p;
}

std::string mini_file() {
    std::string m(42776, '\0');
    for (size_t i = 0; i < m.size(); ++i) m[i] = (char)((i * 7 + 3) & 0xFF);
    return m;
}

std::string cue_time(uint32_t sector) {
    char t[16];
    std::snprintf(t, sizeof t, "%02u:%02u:%02u", sector / 4500, sector / 75 % 60, sector % 75);
    return t;
}

RqzFmtownsEdition build() {
    RqzFmtownsEdition e;
    const std::vector<uint8_t> dungeon = rqz_synthetic_dungeon().builder.compressed(ByteOrder::Little);
    e.files = {{"CDATA/GRAPHICS.DAT", graphics_file()},
               {"CDATA/DUNGEON.DAT", std::string(dungeon.begin(), dungeon.end())},
               {"CDATA/MINI.DAT", mini_file()},
               {"VRTWE.EXP", program_file()}};
    if (!cdfix::have("genisoimage")) {
        e.error = "genisoimage is not installed";
        return e;
    }
    TempDir work;
    for (const auto &[path, bytes] : e.files) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(work.file("tree/" + path)).parent_path(), ec);
        if (!write_file(work.file("tree/" + path), bytes)) {
            e.error = "cannot write " + path;
            return e;
        }
    }
    if (!cdfix::sh(work.path(), "genisoimage -quiet -D -V VORRAG_TWE -o d.iso tree") ||
        !read_file(work.file("d.iso"), &e.iso)) {
        e.error = "genisoimage failed";
        return e;
    }
    e.bin = cdfix::to_raw(e.iso);
    e.cue = "FILE \"REKZAAL.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    for (int t = 2; t <= 1 + kRqzFmtownsAudioTracks; ++t) {
        char line[32];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n", t);
        e.cue += line;
        e.cue += "    INDEX 01 " + cue_time((uint32_t)(e.bin.size() / 2352)) + "\n";
        e.audio.push_back(rqz_fmtowns_tone(t));
        e.bin += e.audio.back();
    }
    return e;
}

}  // namespace

uint8_t rqz_fmtowns_music_track(int map, int x, int y) {
    // Map 0's entrance square plays track 2; the rest a track of its area.
    if (map == 0 && x < 8 && y < 8) return 2;
    return (uint8_t)(2 + (map * 3 + x / 8 + y / 8) % kRqzFmtownsAudioTracks);
}

std::string rqz_fmtowns_tone(int track, uint32_t sectors) {
    const uint32_t frames = sectors * 588;  // 2,352 bytes: 588 stereo frames
    std::string out(frames * 4, '\0');
    const double hz = 200.0 + 37.0 * track;
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = (int16_t)std::lround(8000.0 * std::sin(2.0 * M_PI * hz * i / 44100.0));
        for (int c = 0; c < 2; ++c) {
            out[4 * i + 2 * (size_t)c] = (char)(v & 0xFF);
            out[4 * i + 2 * (size_t)c + 1] = (char)((v >> 8) & 0xFF);
        }
    }
    return out;
}

const RqzFmtownsEdition &rqz_fmtowns_edition() {
    static const RqzFmtownsEdition edition = build();
    return edition;
}

const std::string &rqz_fmtowns_file(const std::string &path) {
    static const std::string none;
    for (const auto &f : rqz_fmtowns_edition().files) {
        if (f.first == path) return f.second;
    }
    return none;
}

bool write_rqz_fmtowns_edition(const std::string &folder, std::string *error) {
    const RqzFmtownsEdition &e = rqz_fmtowns_edition();
    if (!e.error.empty()) {
        if (error) *error = e.error;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder + "/iso", ec);
    const bool ok = write_file(folder + "/REKZAAL.BIN", e.bin) && write_file(folder + "/REKZAAL.CUE", e.cue) &&
                    write_file(folder + "/iso/REKZAAL.ISO", e.iso);
    if (!ok && error) *error = "cannot write the image into " + folder;
    return ok;
}

std::string rqz_fmtowns_catalogue_text() {
    const std::string dungeon = md5_of(rqz_fmtowns_file("CDATA/DUNGEON.DAT"));
    return "edition rqz fmtowns-en " + md5_of(rqz_fmtowns_file("CDATA/GRAPHICS.DAT")) + "\n" +
           "required rqz dungeon " + dungeon + "\n" + "digest rqz-fmtowns-en-dungeon " + dungeon + "\n" +
           "digest rqz-fmtowns-en-mini " + md5_of(rqz_fmtowns_file("CDATA/MINI.DAT")) + "\n";
}

}  // namespace gktest
