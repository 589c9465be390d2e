// A synthetic title D disc: one user-data stream per edition, laid out by a
// region map at the offsets the title's readers look at, and every shape the
// media intake takes derived from that stream. Our own bytes throughout
// (structural tables, pseudo-random bank data, sine tones for the audio
// tracks); the catalogue text names the images by their digests so that the
// test build recognises them as the title's editions.
//
//   gktest::TempDir dir;
//   gktest::veskar::write_us_bin_cue(dir.file("us"));
//   gktest::write_file(dir.file("cat"), gktest::veskar::catalogue_text());
//   gktest::run_testbuild({"--scan-data", "--data-dir", dir.file("us")},
//                         {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("cat")});
//
// Everything is built once per process, deterministic, in well under two
// seconds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"

namespace gktest::veskar {

// ------------------------------------------------------------ constants
// The test tree's own copy of the numbers the title's readers are written
// against, typed again here so that a slip in the product's copy fails a test.
inline constexpr size_t kRawSector = 2352;
inline constexpr size_t kUserSector = 2048;
inline constexpr size_t kUsPregap = 225;   // Track 02 sectors before INDEX 01, US BIN
inline constexpr size_t kJpPregap = 224;   // Japanese BIN
// Disc positions (LBA) of the US and Japanese BIN/CUE sets: Track 01 at 0,
// Track 02's file right after it.
inline constexpr size_t kTrack01Sectors = 300;
// User-data sectors: the Japanese joined ISO is 3,221 sectors (its Track 19
// and 149 zero sectors); the US stream is a whole number of raw sectors too
// (3,234 x 2,048 = 2,816 x 2,352), so that a US ISO misnamed ".bin" meets the
// layout check rather than the sector alignment.
inline constexpr size_t kUsStreamSectors = 3234;
inline constexpr size_t kJpStreamSectors = 3221;
inline constexpr size_t kUsTrack19Sectors = 2922;
inline constexpr size_t kJpTrack19Sectors = 3072;
inline constexpr size_t kTrack19Postgap = 150;  // US raw Track 19 only
// Image offsets of the three bank-stride descriptors and post-boundary spans
// in the user-data stream (the ISO and CloneCD images).
inline constexpr size_t kDescriptorAnchors[3] = {5972998, 5981190, 5989764};
inline constexpr size_t kSpanAnchors[3] = {2125824, 3637248, 5996544};
// The same in the raw BINs.
inline constexpr size_t kJpBinDescriptorAnchors[3] = {7386326, 7395734, 7405524};
inline constexpr size_t kJpBinSpanAnchors[3] = {2968240, 4704016, 7413520};
inline constexpr size_t kUsBinDescriptorAnchors[3] = {7388678, 7398086, 7407876};
inline constexpr size_t kUsBinSpanAnchors[3] = {2970592, 4706368, 7415872};
inline constexpr size_t kCloneCdDescriptorAnchors[3] = {6859478, 6868886, 6878676};
inline constexpr size_t kCloneCdSpanAnchors[3] = {2441392, 4177168, 6886672};
// The initial-level envelope's header (user-data sector 2,898, byte 276).
inline constexpr size_t kEnvelopeHeader = 5935380;
// A bank's nine windows start 5,508 bytes before its table.
inline constexpr size_t kBankLead = 5508;
inline constexpr size_t kBankWindows = 9;
inline constexpr size_t kBankStride = 1024;

// Non-zero tile bytes after each span, so that every start-up tile route has
// its full count of tiles.
inline constexpr size_t kStartupTileBytes = 48;
// The 18-byte bank-stride descriptor and the 44-byte post-boundary span.
std::string descriptor_pattern();
std::string span_pattern();

// ------------------------------------------------------------ FNV-1a 32
inline constexpr uint32_t kFnvBasis = 0x811C9DC5u;
inline constexpr uint32_t kFnvPrime = GK_FNV32_PRIME;
uint32_t fnv1a32(const std::string &bytes, uint32_t hash = kFnvBasis);

// Changes the bytes at `free` (positions in `bytes`, each used once) to
// characters of `alphabet` so that the FNV-1a 32 of the whole text is
// `target`: meet in the middle, the forward half from the start, the
// backward half from the target through the multiplicative inverse of the
// prime. False (bytes unchanged) when no choice over those bytes reaches it.
bool fnv_force(std::string &bytes, std::vector<size_t> free, const std::string &alphabet, uint32_t target);
// Free bytes a forcing needs for an alphabet of this size (enough that a
// match is all but certain).
size_t fnv_free_bytes_needed(size_t alphabet_size);

// ------------------------------------------------------------ region map
// Byte regions of a stream. Regions may share bytes only where they agree;
// FNV-proven spans hash to their target through the bytes inside them that
// no byte region claims, the innermost span first.
class RegionMap {
public:
    void add(const std::string &name, size_t offset, const std::string &bytes);
    void add_fnv(const std::string &name, size_t offset, size_t length, uint32_t target,
                 const std::string &alphabet = std::string());
    // The stream of `length` bytes (unclaimed bytes zero). False with the
    // clash, the region past the end or the span that could not be forced.
    bool build(size_t length, std::string *stream, std::string *error) const;

private:
    struct Bytes {
        std::string name;
        size_t offset;
        std::string bytes;
    };
    struct Fnv {
        std::string name;
        size_t offset, length;
        uint32_t target;
        std::string alphabet;
    };
    std::vector<Bytes> bytes_;
    std::vector<Fnv> fnv_;
};

// ------------------------------------------------------------ the disc
enum class Edition { Us, Jp };

// The structural regions of an edition's stream: the three descriptor
// tables and spans, and each table's nine-window bank.
void add_structural_regions(RegionMap &map, Edition edition);

struct Disc {
    std::string us_stream;        // US user data (= the US ISO, variant 5)
    std::string jp_stream;        // Japanese user data (= the joined ISO, variant 4a)
    std::string us_bin;           // raw Track 02 with 225 pregap sectors (variant 2)
    std::string clonecd;          // raw Track 02 from INDEX 01 (variant 3)
    std::string jp_bin;           // raw Track 02 with 224 pregap sectors (variant 1)
    std::string us_track19_iso;   // first 2,922 sectors of the US ISO
    std::string us_track19_raw;   // 225 + 2,922 + 150 raw sectors
    std::string jp_track19_iso;   // first 3,072 sectors of the Japanese ISO
    std::string jp_track19_raw;   // 224 + 3,072 raw sectors
    std::string us_end;           // the US ISO after its Track 19
    std::string jp_end;           // the Japanese ISO after its Track 19: all zero (variant 4b)
    std::string track01;          // raw CD audio (our own tone)
    std::string track03;
    std::string track01_wav;      // the same tone as WAVE
    std::string one_bin;          // Tracks 01-03 in one file
    double build_seconds = 0;     // how long building took
};

// Built once per process. Fails the calling test when the region map
// refuses the stream.
const Disc &disc();

// Raw 2,352-byte Mode 1 sectors of user data (sync, BCD address of disc
// sector `first_lba` + i, mode 1; EDC/ECC zero), after `pregap` sectors of
// zero user data.
std::string to_raw(const std::string &user, size_t pregap, size_t first_lba);
// A CD-audio tone of `sectors` sectors (16-bit stereo, 44,100 Hz).
std::string tone(size_t sectors, double hz);

// File names.
inline constexpr const char *kUsCue = "Veskariad (US).cue";
inline constexpr const char *kUsTrack01 = "Veskariad (US) (Track 01).bin";
inline constexpr const char *kUsTrack02 = "Veskariad (US) (Track 02).bin";
inline constexpr const char *kUsTrack03 = "Veskariad (US) (Track 03).bin";
// The raw Track 19 dumps under the names the program looks for beside the
// data track (the item-name bank); under any other name it is not read.
inline constexpr const char *kUsTrack19 = "Tarkaneth - Veskariad (USA) (Track 19).bin";
inline constexpr const char *kUsIsoCue = "Veskariad (US) ISO.cue";
inline constexpr const char *kUsIsoTrack01 = "Veskariad (US) (Track 01).wav";
inline constexpr const char *kUsIsoTrack02 = "Veskariad (US) (Track 02).iso";
inline constexpr const char *kOneBinCue = "Veskariad (US) one.cue";
inline constexpr const char *kOneBin = "Veskariad (US) one.bin";
inline constexpr const char *kJpCue = "Veskariad (Japan).cue";
inline constexpr const char *kJpTrack02 = "Veskariad (Japan) (Track 02).bin";
inline constexpr const char *kJpTrack19 = "Tarkaneth - Veskariad (Japan) (Rev 1) (Track 19).bin";
inline constexpr const char *kJpIsoCue = "VKJP.cue";

// The sheets.
std::string us_cue_text();
std::string us_iso_cue_text();
std::string one_bin_cue_text();
std::string jp_cue_text();
std::string jp_iso_cue_text();

// Shape writers: each writes its files into the folder (made when missing)
// through a temporary name; false when a file cannot be written.
bool write_us_bin_cue(const std::string &folder);   // CUE, Tracks 01-03, raw Track 19
bool write_us_iso(const std::string &folder);       // CUE, WAVE Track 01, ISO
bool write_us_split(const std::string &folder);     // VKUS02.iso, VKUS02End.iso, VKUS19.iso
bool write_us_one_bin(const std::string &folder);   // one BIN and its sheet
bool write_us_zip(const std::string &zip_path);     // the BIN/CUE set in a zip
bool write_jp(const std::string &folder);           // raw BIN/CUE, VKJP split set and sheet, raw Track 19
// A zip of the BIN/CUE set.
std::string us_zip();

// The test build's catalogue text: the six title D edition rows, the
// required Track 02 file and the Track 19 and split-set digests.
std::string catalogue_text();

}  // namespace gktest::veskar
