/*
 * Builds the bytes of two synthetic Amiga editions, writes them into folders and composes the
 * catalogue text that names them. Pictures come from colour functions of x and y or from the
 * synthetic PC items, and pass through amiga_picture_encode into a graphics file. The finished
 * file sets sit in function-local statics. Writer and catalogue text read the same set, so the
 * fingerprints match the files on disk and the two may be called in either order.
 */
#include "support/amiga_editions.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "support/amiga36_entrance_builder.h"
#include "host/amiga36_entrance_m11.h"
#include "support/corridor_picture_colours.h"
#include "support/graphics_test_files.h"
#include "support/startup_program_builders.h"
#include "support/synthetic_dungeon.h"
#include "support/synthetic_edition.h"
#include "support/synthetic_graphics.h"
#include "shared/formats/tk1_amiga_graphics.h"

namespace gktest {

namespace {

// The right door is one column wider in this edition than in the PC one.
constexpr int kRightDoorItem = 3;
constexpr int kRightDoorWidth = 128;

void put_be16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

// The length of the run of one colour starting at `at`, at most `limit`.
size_t run_at(const std::vector<uint8_t> &pixels, size_t at, size_t limit) {
    size_t n = 1;
    while (n < limit && at + n < pixels.size() && pixels[at + n] == pixels[at]) ++n;
    return n;
}

std::vector<uint8_t> edition_graphics() {
    GraphicsDatBuilder b = synthetic_graphics_builder();
    for (Pc34Item item : pc34_graphics_items()) {
        if (item.kind != Pc34ItemKind::Picture) continue;
        // The loop holds a copy of the item, so the new width stays local. It must be set before
        // the pixels are made: the encoder throws unless their number is width x height.
        if (item.item == kRightDoorItem) item.width = kRightDoorWidth;
        GraphicsItem g;
        g.stored = amiga_picture_encode(item.width, item.height, synthetic_picture_pixels(item));
        g.expanded = img3_expanded_size(item.width, item.height);
        g.width = (uint16_t)item.width;
        g.height = (uint16_t)item.height;
        b.set(item.item, g);
    }
    b.set_raw(M11_TK1_AMIGA36_LAYOUT_ITEM, amiga36_entrance_layout_item());
    std::vector<uint8_t> file = b.build(ByteOrder::Big);
    // Checked before the resize, which would otherwise silently cut the end off a file that is too
    // large.
    if (file.size() > TK1_AMIGA36_GRAPHICS_SIZE) throw std::length_error("the 3.6 graphics file is too large");
    // The edition's file has one fixed size; readers take items by the
    // index, so the bytes after the last item are never read.
    file.resize(TK1_AMIGA36_GRAPHICS_SIZE, 0);
    return file;
}

// The 2.0 English edition: its graphics row in the catalogue and the
// swoosh profile it pairs with.
constexpr int kFloppySwooshProfile = 1;

// The floppy edition's title adds its zoom logo above the words.
uint8_t title_colour(int x, int y) {
    // Stripes 20 pixels wide: x 25 gives 1, odd, so colour 5; x 45 gives 2, even, so colour 0.
    if (y < 80) return (uint8_t)((x / 20) % 2 ? 5 : 0);  // the zoom logo
    return corridor_title_words_colour(x, y);
}

std::vector<uint8_t> floppy_picture(int width, int height, uint8_t (*colour)(int, int)) {
    std::vector<uint8_t> pixels((size_t)width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[(size_t)y * width + x] = colour(x, y);
    }
    return amiga_picture_encode(width, height, pixels);
}

std::vector<uint8_t> floppy_graphics() {
    std::map<int, std::vector<uint8_t>> items = {
        {1, floppy_picture(320, 200, title_colour)},
        {2, floppy_picture(128, 161, corridor_left_door_colour)},
        {3, floppy_picture(128, 161, corridor_right_door_colour)},
        {4, floppy_picture(320, 200, corridor_entrance_colour)},
        {75, floppy_picture(224, 70, corridor_floor_colour)},
        {76, floppy_picture(224, 29, corridor_ceiling_colour)},
        {556, synthetic_object_names_item(true)},
        {557, synthetic_font_bitmap()},
    };
    for (const CorridorWallItem &w : kCorridorWallItems)
        items[w.item] = floppy_picture(w.width, w.height, corridor_wall_colour);
    return gfxtest::legacy_file(items, true);
}

}  // namespace

// Walks the pixels in row order and ignores row ends, so a run may pass from one row into the
// next. Three or more equal pixels become a run command, anything shorter is gathered into a
// literal command. Each pass takes at least one pixel, which ends the loop.
std::vector<uint8_t> amiga_picture_encode(int width, int height, const std::vector<uint8_t> &pixels) {
    if (width < 1 || width > 65535 || height < 1 || height > 65535 || pixels.size() != (size_t)width * height) {
        throw std::invalid_argument("picture size");
    }
    std::vector<uint8_t> out;
    put_be16(out, (uint32_t)width);
    put_be16(out, (uint32_t)height);
    for (size_t at = 0; at < pixels.size();) {
        // One test covers the whole run, since its pixels are equal. A colour above 15 would spill
        // into the command bits.
        if (pixels[at] > 15) throw std::invalid_argument("colour above 15");
        // 65536 is the longest run the count word can hold, as it stores the length less one; a
        // longer run continues in another command.
        const size_t run = run_at(pixels, at, 65536);
        if (run >= 3) {
            // A run: one byte up to 8 pixels, a count byte up to 256, else a
            // count word.
            const uint8_t c = pixels[at];
            if (run <= 8) {
                // Length less one in bits 4-6, top bit clear: 5 pixels of colour 3 give 0x43.
                out.push_back((uint8_t)(((run - 1) << 4) | c));
            } else if (run <= 256) {
                // 20 pixels of colour 3 give 0x83 0x13.
                out.push_back((uint8_t)(0x80 | c));
                out.push_back((uint8_t)(run - 1));
            } else {
                // 300 pixels of colour 3 give 0xC3 0x01 0x2B, 299 being 0x012B.
                out.push_back((uint8_t)(0xC0 | c));
                put_be16(out, (uint32_t)(run - 1));
            }
            at += run;
            continue;
        }
        // Literal pixels up to the next run of three, at most 256 at once:
        // an odd count puts its first pixel in the command byte, the rest go
        // two to a byte, high nibble first.
        size_t n = 0;
        // The first test always passes, because the run at this position was just found shorter
        // than three, so n ends up at least 1.
        while (at + n < pixels.size() && n < 256 && run_at(pixels, at + n, 3) < 3) {
            if (pixels[at + n] > 15) throw std::invalid_argument("colour above 15");
            ++n;
        }
        const size_t end = at + n;
        uint8_t head = 0x90;
        // Taking the first pixel here leaves an even number, so the pair loop stays inside the
        // literal. Pixels 1 2 3 give 0x91 0x02 0x23, pixels 1 2 give 0x90 0x01 0x12; the parity of
        // the count tells an odd start with colour 0 from an even one.
        if (n & 1) head = (uint8_t)(0x90 | pixels[at++]);
        out.push_back(head);
        out.push_back((uint8_t)(n - 1));
        for (; at < end; at += 2) out.push_back((uint8_t)((pixels[at] << 4) | pixels[at + 1]));
    }
    return out;
}

const Amiga36EditionFiles &amiga36_edition_files() {
    // Built at the first call and kept to the end of the program, so the reference stays valid. If
    // a builder throws, nothing is stored and the next call tries again.
    static const Amiga36EditionFiles files = [] {
        Amiga36EditionFiles f;
        f.graphics = edition_graphics();
        f.driver = amiga36_driver_file(amiga36_stepping_tables());
        f.dungeon = synthetic_edition_files().dungeon;
        return f;
    }();
    return files;
}

bool write_amiga36_edition(const std::string &folder, std::string *error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code decides, not the return value: create_directories also returns false when the
    // folder is already there.
    if (ec) {
        if (error) *error = "cannot make " + folder;
        return false;
    }
    const Amiga36EditionFiles &f = amiga36_edition_files();
    return write_whole(folder + "/GRAPHICS.DAT", f.graphics, error) &&
           write_whole(folder + "/VDEO.HMX", f.driver, error) && write_whole(folder + "/DUNGEON.DAT", f.dungeon, error);
}

// Takes the fingerprints from the cached bytes, so a change to a builder reaches the text by
// itself. The driver is named by its digest line and has no known line.
std::string amiga36_edition_catalogue_text() {
    const Amiga36EditionFiles &f = amiga36_edition_files();
    const std::string graphics = md5_hex(f.graphics), dungeon = md5_hex(f.dungeon);
    // Fingerprint codes: title A is game 1, the Amiga platform 1,
    // multilanguage 5; kinds 1 graphics file, 11 dungeon file.
    return "# The synthetic Amiga 3.6 multilanguage edition of title A (tests/support/amiga_editions.h).\n"
           "edition tk1 amiga36-multi " + graphics + "\n" +
           "required tk1 dungeon " + dungeon + "\n" +
           "digest tk1-amiga36-dungeons " + dungeon + "\n" +
           "digest tk1-amiga36-video " + md5_hex(f.driver) + "\n" +
           "gameview tk1-amiga.5 " + graphics + "\n" +
           "gameview tk1-amiga36-multi.1 " + graphics + "\n" +
           "gameview tk1-pc34-rules.3 " + graphics + "\n" +
           "known " + graphics + " 1 1 5 1 3.6 TK Amiga 3.6 Multilanguage GRAPHICS.DAT (synthetic)\n" +
           "known " + dungeon + " 1 1 5 11 3.6 TK Amiga 3.6 Multilanguage DUNGEON.DAT (synthetic)\n";
}

const AmigaFloppyEditionFiles &amiga_floppy_edition_files() {
    static const AmigaFloppyEditionFiles files = [] {
        AmigaFloppyEditionFiles f;
        f.graphics = floppy_graphics();
        f.swoosh = amiga_swoosh_program(amiga_swoosh_good_events(), kFloppySwooshProfile);
        // The same dungeon bytes as in the 3.6 set, so both catalogue texts carry one dungeon
        // fingerprint.
        f.dungeon = synthetic_edition_files().dungeon;
        return f;
    }();
    return files;
}

bool write_amiga_floppy_edition(const std::string &folder, std::string *error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot make " + folder;
        return false;
    }
    const AmigaFloppyEditionFiles &f = amiga_floppy_edition_files();
    // The first failure stops the chain, so files written before it stay in the folder.
    return write_whole(folder + "/GRAPHICS.DAT", f.graphics, error) &&
           write_whole(folder + "/swoosh", f.swoosh, error) && write_whole(folder + "/DUNGEON.DAT", f.dungeon, error);
}

// The start program gets a gameview and a digest line. The profile index counts from 0 and the
// catalogue number from 1, so index 1 is written as tk1-amiga-swoosh.2.
std::string amiga_floppy_edition_catalogue_text() {
    const AmigaFloppyEditionFiles &f = amiga_floppy_edition_files();
    const std::string graphics = md5_hex(f.graphics), swoosh = md5_hex(f.swoosh), dungeon = md5_hex(f.dungeon);
    return "# The synthetic Amiga 2.0 English edition of title A (tests/support/amiga_editions.h).\n"
           "edition tk1 amiga20-en " + graphics + "\n" +
           "required tk1 dungeon " + dungeon + "\n" +
           "gameview tk1-amiga.1 " + graphics + "\n" +
           "gameview tk1-amiga-swoosh." + std::to_string(kFloppySwooshProfile + 1) + " " + swoosh + "\n" +
           "digest tk1-amiga20-en-swoosh " + swoosh + "\n" +
           "known " + graphics + " 1 1 1 1 2.0 TK Amiga 2.0 English GRAPHICS.DAT (synthetic)\n" +
           "known " + dungeon + " 1 1 1 11 2.0 TK Amiga 2.0 English DUNGEON.DAT (synthetic)\n";
}

}  // namespace gktest
