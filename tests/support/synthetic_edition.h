// A synthetic title A edition with the shape of the PC 3.4 English one and
// our own content, for tests that run the real program:
//
//   <folder>/SWOOSH              start program with the logo (LZEXE 0.91)
//   <folder>/SELECTOR            selector program with its dungeon view
//   <folder>/TITLE               title animation, 59 records
//   <folder>/DATA/GRAPHICS.DAT   713 items, PC layout (synthetic_graphics.h)
//   <folder>/DATA/DUNGEON.DAT    the grown fixture (synthetic_dungeon.h)
//
// The program knows editions by digest. The test build of the program
// (glimmerak-testbuild) reads a catalogue file named by GLIMMERAK_TEST_CATALOGUE
// that labels these files as the PC 3.4 English edition; the shipped program
// has no such variable and sees unknown files.
//
//   gktest::TempDir dir;
//   gktest::write_synthetic_edition(dir.file("tk1"));
//   gktest::write_synthetic_catalogue(dir.file("catalogue.txt"));
//   gktest::run_testbuild({"--scan-data", "--data-dir", dir.file("tk1")},
//                         {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("catalogue.txt")});
//
// Everything is built in memory, the same bytes on every run.
#pragma once
#include <string>

#include "support/graphics_dat_builder.h"  // Bytes
#include "support/synthetic_dungeon.h"      // SyntheticVariant

namespace gktest {

// Writes a file whole or not at all: beside its place, then renamed; the
// path goes into `error` when it fails.
bool write_whole(const std::string &path, const Bytes &bytes, std::string *error);

struct SyntheticEditionFiles {
    Bytes graphics;  // DATA/GRAPHICS.DAT
    Bytes dungeon;   // DATA/DUNGEON.DAT
    Bytes swoosh;    // SWOOSH
    Bytes selector;  // SELECTOR
    Bytes title;     // TITLE
};

// The files, built once per process and variant and kept. The variant
// changes the dungeon only.
const SyntheticEditionFiles &synthetic_edition_files(SyntheticVariant variant = SyntheticVariant::Standard);

// Lower-case hexadecimal MD5 of any bytes.
std::string md5_hex(const Bytes &bytes);

// Writes the edition into `folder` (created with its parents when missing),
// each file through a temporary file renamed into place. False, with a reason
// in `error` when given, when a file cannot be written.
bool write_synthetic_edition(const std::string &folder, std::string *error = nullptr,
                             SyntheticVariant variant = SyntheticVariant::Standard);

// The test build's catalogue text for these files: the "pc34-en" edition and
// the fingerprint records carry the graphics file's MD5, the "dungeon"
// required file and its fingerprint record the dungeon's.
std::string synthetic_catalogue_text(SyntheticVariant variant = SyntheticVariant::Standard);
bool write_synthetic_catalogue(const std::string &path, std::string *error = nullptr,
                               SyntheticVariant variant = SyntheticVariant::Standard);

// The same catalogue plus the digests the game view's start compares
// (`gameview` slots for the checked graphics file, the edition's dungeon and
// the built-in dungeon), so that the test build's direct launch of the
// edition opens the game instead of stopping at the hand-off.
std::string synthetic_playable_catalogue_text(SyntheticVariant variant = SyntheticVariant::Standard);
bool write_synthetic_playable_catalogue(const std::string &path, std::string *error = nullptr,
                                        SyntheticVariant variant = SyntheticVariant::Standard);

// The PC 3.4 English edition's row, as the catalogue names it.
inline constexpr const char *kSyntheticEditionId = "pc34-en";

}  // namespace gktest
