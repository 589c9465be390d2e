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
    // four sectors from Track 02 sector 2,009 into VRAM from word 0x1000)
    // and of generation 49 (twelve from 1,613), each with its snapshot
    // boundary.
    std::string generation_vdc;
    // VRAM after generation 6 (65,536 bytes, low byte of each word first):
    // our own bytes, the four sectors at 8,192, and the digests of bytes
    // 8,192 to 24,575 and of the whole met by its bytes 24,571 to 24,575 and
    // 65,531 to 65,535, which nothing else reads.
    std::string vram_generation6;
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
// "vram-generation51.bin", "palette-generation51.bin",
// "sat-generation51.bin" and "vdc-state-generation51.txt" to the folder,
// making it when missing.
bool write_e009_run(const std::string &folder, const E009Run &run);

}  // namespace gktest::veskar
