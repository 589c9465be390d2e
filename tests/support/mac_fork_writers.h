// Macintosh files as title C's Macintosh edition keeps them, written from
// the formats alone: resource forks, AppleDouble files, MacBinary files and
// whole HFS volumes laid by the real hfsutils tools (hformat, hcopy -m),
// for the Macintosh media readers to be checked against.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

struct MacResource {
    std::string type;  // four characters
    uint16_t id;
    std::string data;
};

// A resource file: 16-byte header, the data area (from byte 256 as the
// system writes it, or any offset), every
// resource's data after its 32-bit length, then the map (a copy of the
// header, type list at map + 28, reference lists after it, no names).
std::string mac_resource_fork(const std::vector<MacResource> &resources, uint32_t data_offset = 256);
// Offsets of the fork's header fields and of the map, for tests that
// damage them.
struct MacResourceLayout {
    uint32_t data_offset, map_offset, data_length, map_length;
    uint32_t type_list;  // absolute
};
MacResourceLayout mac_resource_layout(const std::string &fork);

// An AppleDouble file holding a Finder-info entry and the resource fork.
std::string apple_double(const std::string &resource_fork);

// A MacBinary II file: 128-byte header (name, type, creator, fork lengths,
// CRC), the data fork and the resource fork, each padded to 128 bytes.
std::string mac_binary(const std::string &name, const std::string &type, const std::string &creator,
                       const std::string &data, const std::string &resource);

struct MacFile {
    std::string folder;  // "" for the root, else one folder name
    std::string name;
    std::string data;
    std::string resource;
};

// True when hformat and hcopy are installed.
bool have_hfsutils();
// An HFS volume image (512-byte blocks) of `kilobytes` holding the files,
// made by hformat and hcopy -m from MacBinary copies in `work`. Empty on
// failure.
std::string hfs_volume(const std::string &work, const std::vector<MacFile> &files, unsigned kilobytes = 1600);

}  // namespace gktest
