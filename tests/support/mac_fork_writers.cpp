/*
 * Builds classic Mac OS file forms as byte strings: a resource fork, the AppleDouble and MacBinary
 * wrappings, and an HFS volume. The first three are put together in memory. The volume is made by
 * hfsutils, run through the shell in a work folder, and receives each file as a MacBinary built
 * here.
 */
#include "support/mac_fork_writers.h"

#include <map>

#include "support/byte_builders.h"
#include "support/test_support.h"

namespace gktest {

namespace {

void be16(std::string &b, uint32_t v) {
    b += (char)(v >> 8);
    b += (char)v;
}
void be32(std::string &b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}

// CRC-16 with polynomial 0x1021 from 0, as MacBinary II checks its header.
uint16_t crc_ccitt(const std::string &bytes, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= (uint16_t)((uint8_t)bytes[i] << 8);
        for (int k = 0; k < 8; ++k) crc = (uint16_t)(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// An empty fork stays empty; 1 byte grows to 128, and 128 stay 128.
std::string pad128(std::string s) {
    s.resize((s.size() + 127) / 128 * 128, '\0');
    return s;
}

// The braces make the whole command depend on the cd and share its redirection. `dir` stands in
// single quotes, so it must not contain one.
bool sh(const std::string &dir, const std::string &cmd) {
    return run_program({"sh", "-c", "cd '" + dir + "' && { " + cmd + "; } >/dev/null 2>&1"}, {"HOME=" + dir})
               .exit_code == 0;
}

}  // namespace

std::string mac_resource_fork(const std::vector<MacResource> &resources, uint32_t data_offset) {
    // Types in order of first appearance, each with its references.
    std::vector<std::string> types;
    std::map<std::string, std::vector<size_t>> refs;
    for (size_t i = 0; i < resources.size(); ++i) {
        if (!refs.count(resources[i].type)) types.push_back(resources[i].type);
        refs[resources[i].type].push_back(i);
    }
    std::string data;
    std::vector<uint32_t> offsets;
    for (const auto &r : resources) {
        // Counted from the start of the data area, and pointing at the length word before the
        // bytes.
        offsets.push_back((uint32_t)data.size());
        be32(data, (uint32_t)r.data.size());
        data += r.data;
    }
    std::string type_list;
    // Counts are stored less one, so an empty resource list writes 0xFFFF.
    be16(type_list, (uint32_t)(types.size() - 1));
    std::string ref_lists;
    // Reference lists are located from the start of the type list: after the 2-byte count and 8
    // bytes per type. With two types the first list is at 18; if it has three 12-byte references,
    // the second is at 54.
    const uint32_t refs_start = 2 + 8 * (uint32_t)types.size();
    for (const auto &t : types) {
        type_list += t.substr(0, 4);
        be16(type_list, (uint32_t)(refs[t].size() - 1));
        be16(type_list, refs_start + (uint32_t)ref_lists.size());
        for (size_t i : refs[t]) {
            be16(ref_lists, resources[i].id);
            be16(ref_lists, 0xFFFF);  // no name
            ref_lists += (char)0;     // attributes
            ref_lists += (char)(offsets[i] >> 16);
            be16(ref_lists, offsets[i] & 0xFFFF);
            be32(ref_lists, 0);
        }
    }
    const uint32_t map_offset = data_offset + (uint32_t)data.size();
    std::string map(28, '\0');
    map += type_list + ref_lists;
    const uint32_t map_length = (uint32_t)map.size();
    put_be16(map, 24, 28);
    put_be16(map, 26, map_length);  // the name list: empty, at the map's end
    std::string header;
    be32(header, data_offset);
    be32(header, map_offset);
    be32(header, (uint32_t)data.size());
    be32(header, map_length);
    map.replace(0, 16, header);
    std::string fork = header;
    // `data_offset` must be at least 16, or this would cut the header short.
    fork.resize(data_offset, '\0');
    return fork + data + map;
}

// Reads the offsets back from a finished fork and turns the type list's offset within the map into
// one from the fork's start. The fork must reach at least 26 bytes into its map.
MacResourceLayout mac_resource_layout(const std::string &fork) {
    MacResourceLayout l{get_be32(fork, 0), get_be32(fork, 4), get_be32(fork, 8), get_be32(fork, 12), 0};
    l.type_list = l.map_offset + (((uint8_t)fork[l.map_offset + 24] << 8) | (uint8_t)fork[l.map_offset + 25]);
    return l;
}

std::string apple_double(const std::string &resource_fork) {
    std::string b;
    be32(b, 0x00051607);
    be32(b, 0x00020000);
    b.append(16, '\0');
    be16(b, 2);
    // The 26-byte header and two 12-byte entries put the Finder information at 50 and the fork at
    // 82.
    const uint32_t finder = 26 + 2 * 12, fork = finder + 32;
    be32(b, 9);
    be32(b, finder);
    be32(b, 32);
    be32(b, 2);
    be32(b, fork);
    be32(b, (uint32_t)resource_fork.size());
    b.append(32, '\0');
    return b + resource_fork;
}

std::string mac_binary(const std::string &name, const std::string &type, const std::string &creator,
                       const std::string &data, const std::string &resource) {
    std::string h(128, '\0');
    // The name must fit in 63 characters, since it starts at 2 and the type follows at 65.
    h[1] = (char)name.size();
    h.replace(2, name.size(), name);
    h.replace(65, 4, type.substr(0, 4));
    h.replace(69, 4, creator.substr(0, 4));
    put_be32(h, 83, (uint32_t)data.size());
    put_be32(h, 87, (uint32_t)resource.size());
    put_be32(h, 91, 0xB0000000u);  // creation and modification dates, fixed
    put_be32(h, 95, 0xB0000000u);
    h[122] = (char)129;  // written by MacBinary II
    h[123] = (char)129;  // readable by MacBinary II
    // Covers bytes 0 to 123, so the fields there must be set before this.
    put_be16(h, 124, crc_ccitt(h, 124));
    return h + pad128(data) + pad128(resource);
}

bool have_hfsutils() {
    return run_program({"sh", "-c", "command -v hformat && command -v hcopy"}).exit_code == 0;
}

// Returns an empty string as soon as a step fails.
std::string hfs_volume(const std::string &work, const std::vector<MacFile> &files, unsigned kilobytes) {
    const std::string image = work + "/volume.hfs";
    if (!write_file(image, std::string((size_t)kilobytes * 1024, '\0'))) return {};
    // hfsutils keeps its mounted volume in $HOME/.hcwd: the work folder.
    if (!sh(work, "hformat -l 'Tarkaneth CD' volume.hfs && hmount volume.hfs")) return {};
    std::map<std::string, bool> made;
    int n = 0;
    for (const auto &f : files) {
        // Several files may share a folder, which is created only for the first of them.
        if (!f.folder.empty() && !made[f.folder]) {
            if (!sh(work, "hmkdir ':" + f.folder + "'")) return {};
            made[f.folder] = true;
        }
        // Numbered names keep the work files apart even when two Mac files have the same name; the
        // real name travels in the MacBinary header.
        const std::string bin = "file" + std::to_string(n++) + ".bin";
        if (!write_file(work + "/" + bin, mac_binary(f.name, "TEST", "GLMK", f.data, f.resource))) return {};
        const std::string to = f.folder.empty() ? ":" : ":" + f.folder + ":";
        if (!sh(work, "hcopy -m " + bin + " '" + to + "'")) return {};
    }
    if (!sh(work, "humount")) return {};
    std::string bytes;
    if (!read_file(image, &bytes)) return {};
    return bytes;
}

}  // namespace gktest
