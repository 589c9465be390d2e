// Floppy images kept inside zip archives, one zip per disk, or one zip of
// zips for a whole collection. Members are read whole into memory (at most
// 16 MiB each, the zip reader's member limit); nothing is written to disk
// except the one file an extraction asks for.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes file `file_name` of the disk image member `disk_member` (named
// exactly) of zip `zip_path` to out_path: an Amiga payload, ".stx", ".st"
// or ".msa" member (ProDOS images are not extracted). 1 when the file was
// found and written, else 0.
int zip_extract_nested_disk_entry_to_path(const char *zip_path, const char *disk_member, const char *file_name,
                                          const char *out_path);

// Searches every disk image member of a zip, and the first image of each
// kind (".stx", ".st", ".msa", ".adf", ".po" in that order) inside each
// member zip, for a list of digests (32 lower-case hex digits). Paths found:
//   zip::member                    a disk image member itself
//   zip::member::FILE              a file on a disk image member
//   zip::inner.zip::disk::FILE     a file on a disk image inside a member zip
// Members whose names carry the cracked marker ("[cr") are passed over.
// Returns the number of entries newly found; found entries are not sought
// again. While the scan cache is active, what the search meets in a zip is
// kept there with the zip's identity (every image and file it hashed, in
// its order), and later searches of the same zip are answered from that
// without reading it.
int scan_zip_nested_disk_by_md5_list(const char *zip_path, const char *const *md5s, int count,
                                     char (*out_paths)[512], int *found);
