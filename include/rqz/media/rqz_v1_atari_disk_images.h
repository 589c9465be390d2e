// Atari ST floppy images read from memory as a small library: MSA images
// (checked, root files listed, sectors read, root files extracted through
// the FAT12 chain) and STX images (indexed, sectors read by running number,
// root files extracted from a disk of the titles' fixed layout). The
// unpacking and track indexing are the media containers' own
// (asset_atari_st.h); this layer adds the file-system reading the titles'
// disks need. Results: 1 success, 0 failure; outputs may be partly written
// on failure.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1MsaInfo {
    uint16_t sectors_per_track;
    uint16_t sides;  // 1 or 2
    uint16_t first_track;
    uint16_t last_track;
    uint32_t image_bytes;
    uint32_t root_files;  // set by the listing
};

// The decoded sector image (the caller frees it), its size and the info.
int msa_decode(const uint8_t *image, size_t size, uint8_t **out_bytes, size_t *out_size, RqzV1MsaInfo *info);
int rqz_v1_atari_msa_probe(const uint8_t *image, size_t size, RqzV1MsaInfo *info);
// Names in 13-character slots ("NAME.EXT", upper case). 0 when names is
// given and more files exist than its capacity, or when any name holds
// anything but letters and digits.
int rqz_v1_atari_msa_list_root_files(const uint8_t *image, size_t size, char (*names)[13], int capacity,
                                     int *out_count, RqzV1MsaInfo *info);
int rqz_v1_atari_msa_read_sector(const uint8_t *image, size_t size, uint32_t sector, uint8_t output[512],
                                 RqzV1MsaInfo *info);
// With a null buffer only measures the file.
int rqz_v1_atari_msa_extract_root_file(const uint8_t *image, size_t size, const char *name, uint8_t *buffer,
                                       size_t capacity, size_t *out_size, RqzV1MsaInfo *info);

struct Tk1V1AtariStStx {
    const uint8_t *image;  // the caller's
    size_t size;
    uint32_t track_count;
    uint32_t total_sectors;
};
int tk1_v1_atari_st_stx_open(const uint8_t *image, size_t size, Tk1V1AtariStStx *stx);
int tk1_v1_atari_st_stx_read_sector(const Tk1V1AtariStStx *stx, uint32_t sector, uint8_t *output, size_t capacity);
int tk1_v1_atari_st_stx_extract_file(const Tk1V1AtariStStx *stx, const char *name, uint8_t *buffer, size_t capacity,
                                     size_t *out_size);
