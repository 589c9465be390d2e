// An ISO 9660 image writer of our own, written from the volume layout: the
// primary volume descriptor and its terminator, little- and big-endian path
// tables, directory records (".", "..", then the entries sorted by name,
// files with ";1" versions), folders nested as the paths say, and the files'
// data in the same sorted order. Every date is one fixed date, so the same
// tree gives the same bytes on every run.
#pragma once
#include <string>
#include <vector>

namespace gktest {

struct IsoFile {
    std::string path;  // "NAME.EXT" or "FOLDER/SUB/NAME.EXT", upper case
    std::string bytes;
};

// A cooked image (2,048-byte sectors).
std::string iso9660_image(const std::vector<IsoFile> &files,
                          const std::string &volume_id = "ZORVA_TEST");

}  // namespace gktest
