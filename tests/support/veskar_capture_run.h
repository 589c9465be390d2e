// A synthetic captured run of title D's loader over the synthetic disc
// (veskar_disc_builder.h), all of our own making: a system card image, the
// dynamic CD read captures of the US and Japanese BINs, a controller-wait
// capture, a game-owned FIFO payload trace over one byte of the US BIN, the
// main-RAM loader trace of the initial level's post-envelope code and the
// ten redacted preflight texts, one per status.
//
// Every number that ties a trace to the disc (the stage-two payload's
// record and address bytes, the destination span's FNV-1a, the controller
// values, the colour stores and words, the FIFO byte) is read from the image
// the writer is given, so a trace made from a changed image no longer binds
// to the disc, nor one from the disc to a changed image.
//
//   const gktest::veskar::CaptureRun &run = gktest::veskar::capture_run();
//   gktest::veskar::write_capture_run(dir.file("captures"), run);
//   catalogue: gktest::veskar::catalogue_text() + capture_run_catalogue_statements(run)
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/veskar_disc_builder.h"

namespace gktest::veskar {

// The system card image: a 512-byte header and 256 KiB of our own bytes,
// with the card's IRQ2 bytes at 2,364-2,365 and 2,370-2,382.
inline constexpr size_t kSystemCardSize = 262656;
std::string system_card_image();

// Disc LBA of Track 02's first sector, and the payload's raw sector in each
// BIN (its record number): the track base plus the payload's user sector.
inline constexpr uint32_t kTrack02FirstLba = 3009;
inline constexpr uint32_t kUsPayloadRecord = 1248;
inline constexpr uint32_t kJpPayloadRecord = 1247;

// The dynamic CD read capture of a raw image of the edition: header, boot
// and controller-transfer lines, the read's transaction, destination span
// and controller state, then colour stores and words.
std::string dynamic_cd_read_capture(const std::string &raw_image, Edition edition);
std::string controller_wait_capture();
// The FIFO payload trace of one user byte of the US BIN's payload sector,
// read with READ(6) at LBA 3,009 + 1,248; or of the byte at another raw
// sector and offset (16 to 2,063) of the image.
inline constexpr uint32_t kFifoSourceOffset = 19;
std::string fifo_payload_trace(const std::string &us_bin, uint32_t record = kUsPayloadRecord,
                               uint32_t source_offset = kFifoSourceOffset);
// The preflight text of a status (1 to 10).
std::string preflight_text(int status);
// The coalesced loader trace of a raw image of the edition: its header and
// the eight events of the loader's later system-card read of the
// initial-level record (raw sector = track base + 2,898), in order.
inline constexpr uint32_t kInitialLevelUserSector = 2898;
std::string coalesced_loader_trace(const std::string &raw_image, Edition edition);
// The loader's later system-card read of the initial-level record as the
// two simpler traces give it: the plain instrumented trace (header,
// dispatch and return lines) and the instrumented CD trace (header, a raw
// read of the payload sector, then the raw read of the record's sector).
std::string later_e009_trace(Edition edition);
std::string later_e009_cd_trace(const std::string &raw_image, Edition edition);
// The main-RAM loader trace of what the game does with the initial level's
// post-envelope in the US BIN (veskar_disc_loader.h): the loader's TII of
// the whole post-envelope to 0x2800 and its call, a call of its own, the
// copy's routine with its TII of the second copy and the call into it, the
// BRA to the read's JSR, the READ(6) of the payload sector
// (kChainGeneration), the first byte's receipt and read, then four further
// bytes (sequences 1 to 4), each after a call of the ready-wait routine.
// Opcodes, copied bytes and FIFO values are read from the image. `gap`
// (lines of other kinds) stands wherever the trace may hold other lines
// between two steps.
inline constexpr uint32_t kChainGeneration = 9;
inline constexpr uint32_t kChainSourceOffset = 16;  // raw offset of the first byte read
std::string initial_level_chain_trace(const std::string &us_bin, const std::string &gap = "");
// A capture manifest naming the three files at the given paths with the
// MD5s of the given contents.
std::string capture_manifest_text(const std::string &bin_path, const std::string &bin,
                                  const std::string &card_path, const std::string &card,
                                  const std::string &trace_path, const std::string &trace);

// The file-select screen's VDC snapshots of frame 8,580, of our own making
// and laid out as the screen's captures are: the sprite table's eighteen
// entries (six below the screen, twelve 32 x 64 sprites with priority,
// patterns 0x108 to 0x10F, every pixel coloured), the same 512 bytes at
// VRAM word 0x0800, a 64-column background map whose panels (map rows 5 to
// 19, columns 4 to 27) use a tile of their own per cell from 0x90 on (none
// of 0x80 to 0x8F, which the sprite table covers) and 512 palette words
// (word 257 is 0). Frames 8,579 and 8,581 hold the same snapshots and differ
// only in their vertical scroll. The snapshots meet every digest the
// captures name for frames 8,580 and 8,579: the patterns', each frame's
// cells and palette bytes (through pixels and single-use colours only that
// frame shows), the whole palette's and the whole VRAM's, and the counts of
// cells, background cells and differing cells.
struct FileSelectSnapshots {
    std::string vram;     // 65,536 bytes
    std::string palette;  // 1,024 bytes
    std::string sat;      // 512 bytes
};
inline constexpr uint32_t kFileSelectScroll = 232;  // frame 8,580's BYR
const FileSelectSnapshots &file_select_snapshots();

// The file-select screen's traces over a raw US image: the CD trace of the
// READ(6) of Track 02 sector 1,659 (SCSI generation 12) and of the raw
// sector delivered; the source-write trace of the system card's copy of the
// sector's first 195 user bytes to CD RAM 0xDDC5B (frame 8,564) and of the
// game's copy of them to 0xD1D3D (frame 8,571), with the read trace of that
// copy's reads; the single-read trace of the screen's read of byte 27 of
// the game's copy in frame 8,580; and the file-select VDC trace of frame
// 8,580: the scroll, control and write-address setup, then the sprite
// table's 512 bytes to VRAM word 0x0800. The block's bytes and digests are
// read from the image, the sprite table from file_select_snapshots(), so
// traces of a changed image no longer bind to the disc.
struct FileSelectRun {
    std::string cd;            // "us-file-select-cd.txt"
    std::string source_write;  // "us-file-select-source-write.txt"
    std::string read;          // "us-file-select-read.txt"
    std::string single_read;   // "us-file-select-single-read.txt"
    std::string vdc;           // "us-file-select-vdc.txt"
    // The VDC state at the end of frames 8,579, 8,580 and 8,581 (vertical
    // scroll 233, 232, 232), "file-select-vdc-state-<frame>.txt".
    std::string state[3];
};
inline constexpr uint32_t kFileSelectStateFrames[3] = {8579, 8580, 8581};
FileSelectRun make_file_select_run(const std::string &us_bin);
// Built once per process from disc().us_bin.
const FileSelectRun &file_select_run();
// Writes the traces under the names above and the snapshots of frame 8,580
// as "file-select-vram-8580.bin", "file-select-palette-8580.bin" and
// "file-select-sat-8580.bin", with the three state files, making the folder
// when it is missing.
bool write_file_select_run(const std::string &folder, const FileSelectRun &run);

struct CaptureRun {
    std::string system_card;
    std::string us_capture, jp_capture;
    std::string us_coalesced, jp_coalesced;
    std::string us_later_e009, us_later_e009_cd;
    std::string controller_wait;
    std::string fifo_payload;
    std::string us_initial_level_chain;
    std::string preflight[10];  // statuses 1 to 10
};

// Built once per process from disc().
const CaptureRun &capture_run();
// Writes "system-card.pce", "us-dynamic-cd-read.txt",
// "jp-dynamic-cd-read.txt", "us-coalesced-loader.txt",
// "jp-coalesced-loader.txt", "controller-wait.txt", "us-fifo-payload.txt",
// "us-initial-level-chain.txt" and "preflight-01.txt" to "preflight-10.txt",
// making the folder when it is missing.
bool write_capture_run(const std::string &folder, const CaptureRun &run);
// Writes "<us|jp>-capture-manifest.txt" to the run's folder, naming the
// edition's BIN at bin_path (as the launch will spell it) with the run's
// system card and coalesced trace in that folder.
bool write_capture_manifest(const std::string &folder, const CaptureRun &run, Edition edition,
                            const std::string &bin_path);
// The test catalogue's statement that names the system card image.
std::string capture_run_catalogue_statements(const CaptureRun &run);

}  // namespace gktest::veskar
