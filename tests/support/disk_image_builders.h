// Generators of floppy images that no Debian tool writes, made from the
// formats' own rules: Amiga OFS disks, Amiga MFM tracks, extended ADF
// images, CAPS raw images, ProDOS volumes and STX track-record images with
// the fixed file-system layout their readers expect.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

// ------------------------------------------------------------ Amiga OFS

struct AdfFile {
    std::string path;   // "NAME" or "FOLDER/NAME" (folders are made as needed)
    std::string bytes;
};
struct AdfImage {
    std::string bytes;                           // 901,120 bytes
    std::map<std::string, uint32_t> headers;     // path -> file header block
};
// A double-density OFS disk with a root block, bitmap, hash tables, hash
// chains, extension blocks and checksums, as AmigaDOS lays them out.
// dos_flags is the fourth byte of the boot block (0 OFS, 1 FFS, ...).
AdfImage build_ofs_adf(const std::vector<AdfFile> &files, const std::string &volume = "TESTDISK",
                       uint8_t dos_flags = 0);
// Recomputes the standard checksum (offset 20) of one block of an image.
void adf_fix_block_checksum(std::string *image, uint32_t block);

// ------------------------------------------------------------ Amiga MFM

struct MfmTrack {
    std::string bytes;
    uint64_t bit_len = 0;
};
struct MfmTrackOptions {
    int duplicate_sector = -1;   // this sector is recorded twice
    uint64_t rotate_bits = 0;    // the track starts this many bits later (wrapping)
    uint64_t trim_bits = 0;      // bits dropped from the gap at the end
    int corrupt_data_sector = -1;  // this sector's data checksum is wrong
};
// The 11 sectors (5,632 bytes) of a track as an Amiga MFM track: preamble,
// double sync, odd/even info, label, checksums and data for each sector, and
// a gap, with clock bits as an MFM encoder writes them.
MfmTrack mfm_encode_amiga_track(const std::string &sectors, int track, const MfmTrackOptions &opt = {});

// ------------------------------------------------------------ extended ADF

enum class ExtTrack { standard, raw };
struct ExtAdfOptions {
    int tracks = 160;                          // 160 to 168 (extra tracks are empty raw tracks)
    std::vector<ExtTrack> kinds;               // per track below 160; missing means standard
    std::map<int, MfmTrackOptions> raw_options;
};
std::string build_extended_adf(const std::string &adf, const ExtAdfOptions &opt = {});

// ------------------------------------------------------------ CAPS raw

struct CapsTrackRecord {
    std::string density;                     // unpacked density values (multiple of 4 bytes)
    std::vector<std::string> revolutions;    // 1 to 5 revolutions of raw MFM bytes
};
// Packs density values with literal word runs, read from the end backwards.
std::string caps_pack_density(const std::string &unpacked);
// Packs revolutions: count, lengths, the first as it is, the others as
// copies of the first where they equal it, else literal runs.
std::string caps_pack_revolutions(const std::vector<std::string> &revs);
// A PACK chunk around packed bytes.
std::string caps_pack_chunk(const std::string &packed, uint32_t unpacked_size, uint32_t unpacked_crc);
// A whole file; each track's DATA record, area and TRCK record.
std::string build_caps(const std::vector<CapsTrackRecord> &tracks);
// A CAPS image of an Amiga disk: every track encoded as MFM, recorded in
// `revolutions` revolutions (each a rotated copy of the first).
std::string build_caps_from_adf(const std::string &adf, int revolutions = 2);
uint32_t crc32_of(const std::string &bytes);

// ------------------------------------------------------------ ProDOS

struct ProdosFileEntry {
    std::string path;                // "NAME" or "DIR/SUB/NAME"; "DIR/" alone makes a folder
    std::string bytes;
    int storage = 0;                 // 0 chooses seedling, sapling or tree by size
    std::vector<uint32_t> sparse;    // block numbers of the file left unstored
    int64_t eof_override = -1;       // an end of file other than the bytes' size
    ProdosFileEntry(std::string p, std::string b, int st = 0, std::vector<uint32_t> holes = {}, int64_t eof = -1)
        : path(std::move(p)), bytes(std::move(b)), storage(st), sparse(std::move(holes)), eof_override(eof) {}
};
struct ProdosEntryPlace {
    uint32_t block = 0;              // the directory block holding the entry
    uint32_t offset = 0;             // entry offset inside that block
    uint32_t key = 0;                // the entry's key block
    std::vector<uint32_t> blocks;    // every block of the file or folder chain
};
struct ProdosImage {
    std::string bytes;
    uint32_t bitmap_block = 0;
    std::map<std::string, ProdosEntryPlace> places;
};
ProdosImage build_prodos(const std::vector<ProdosFileEntry> &files, const std::string &volume = "IIGS",
                         uint32_t total_blocks = 280);

// ------------------------------------------------------------ STX

struct StxOptions {
    int sectors_per_record = 9;
    bool descriptors_everywhere = false;  // else every other record carries descriptors
    int not_found_sector = -1;            // this logical sector's FDC status has record-not-found
    uint32_t fuzzy_bytes = 0;             // fuzzy mask bytes in records with descriptors
};
// Track records holding the given 512-byte logical sectors in order.
std::string build_stx(const std::vector<std::string> &sectors, const StxOptions &opt = {});

struct StxFsFile {
    std::string name11;     // 11 stored name bytes, space padded
    std::string bytes;
    uint8_t attribute = 0;
};
// Logical sectors of the fixed layout the STX reader uses: FAT12 in sectors
// 1 to 4, a 16-entry root directory in sector 5, cluster c in sectors
// 2c + 2 and 2c + 3. Files take consecutive clusters from 2.
std::vector<std::string> stx_fixed_layout(const std::vector<StxFsFile> &files);

}  // namespace gktest
