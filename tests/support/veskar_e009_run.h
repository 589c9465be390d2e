// The synthetic captured run's traces of title D's game code after its
// loader, over the synthetic US BIN (veskar_disc_builder.h): the game trace
// of its first $E009 calls with the destination receipt, the CD state trace
// of the same calls, the consumer trace of the code that reads the payload,
// and the main-RAM loader trace of the stores that build the next call's
// parameters. All of our own making.
//
// The numbers that tie a trace to the disc (the payload's digests, the
// consumer's code bytes) are read from the image the writer is given, so
// traces made from a changed image no longer bind to the disc.
//
//   const gktest::veskar::E009Run &run = gktest::veskar::e009_run();
//   gktest::veskar::write_e009_run(dir.file("captures"), run);
#pragma once
#include <string>

namespace gktest::veskar {

struct E009Run {
    std::string game;       // "source=mednafen-pce-instrumented"
    std::string cd_state;   // "...-cd-state"
    std::string consumer;   // "...-e009-destination-consumer"
    std::string loader;     // "...-main-ram-loader"
    // "...-scsi-generation-vdc": the VDC writes of SCSI generation 6 (the
    // four sectors from Track 02 sector 2,009 into VRAM from word 0x1000),
    // of generation 7 (the fetched bytes of the code that writes it, then
    // the background map's first 30 rows of 32 columns, a row at a time from
    // the write address, and two rows of 32 words from VRAM word 0x800,
    // past the map) and of generation 49 (twelve from 1,613), each with its
    // snapshot boundary.
    std::string generation_vdc;
    // VRAM after generation 6 (65,536 bytes, low byte of each word first):
    // our own bytes, the four sectors at 8,192, and the digests of bytes
    // 8,192 to 24,575 and of the whole met by its bytes 24,571 to 24,575 and
    // 65,531 to 65,535, which nothing else reads; bytes 4,091 to 4,095 meet
    // the digest of the map that generation 7 leaves.
    std::string vram_generation6;
    // After generation 7: the same VRAM with its words written (the whole
    // met by bytes 65,531 to 65,535), the palette (colour words below 512: the
    // low bytes of colours 6 to 10, each shown by one pixel, meet the
    // picture's colour-byte digest, those of 11 to 15, shown by none, the
    // first 32 bytes' digest, those of the last five words the whole's) and
    // the VDC state file.
    std::string vram_generation7, palette_generation7, vdc_state_generation7;
    // Generation 51's frame: its 54,842 writes follow generation 49's in
    // generation_vdc (2,176 by code at 0x466F-0x4693, 15 at 0x4934-0x4942,
    // 16 at 0x50F1-0x5100 and 2,048 at 0x5110, the rest by the system
    // card); the VRAM, palette and SAT snapshots (our own bytes, each
    // digest met by its last five bytes, the palette's by low bytes of its
    // last five words) and the VDC state file of the frame.
    std::string vram_generation51, palette_generation51, sat_generation51, vdc_state_generation51;
};

// The traces of a raw US image.
E009Run make_e009_run(const std::string &us_bin);
// Built once per process from disc().us_bin.
const E009Run &e009_run();
// Writes "game-e009.txt", "cd-state.txt", "e009-consumer.txt",
// "main-ram-loader.txt", "generation-vdc.txt", "vram-generation6.bin",
// "vram-generation7.bin", "palette-generation7.bin",
// "vdc-state-generation7.txt", "vram-generation51.bin",
// "palette-generation51.bin",
// "sat-generation51.bin" and "vdc-state-generation51.txt" to the folder,
// making it when missing.
bool write_e009_run(const std::string &folder, const E009Run &run);

}  // namespace gktest::veskar
