/*
 * Writes a zip archive in one pass: each member's local header and bytes go straight to the output
 * while its directory record collects in a second string, which is appended at the end with the
 * closing record after it.
 */
#include "support/zip_builder.h"

#include <cstdint>

#include "support/byte_builders.h"
#include "support/disk_image_builders.h"

namespace gktest {

std::string stored_zip(const std::vector<ZipMember> &members) {
    std::string zip, central;
    // The exact final size: 22 for the end record, then 30 and 46 for a member's two headers, its
    // name twice and its bytes. One member "a" of 5 bytes makes 105.
    size_t total = 22;
    for (const ZipMember &m : members) total += 30 + 46 + 2 * m.first.size() + m.second.size();
    zip.reserve(total);
    for (const ZipMember &m : members) {
        const uint32_t crc = crc32_of(m.second);
        // Taken before the local header is appended, because the directory must point at its first
        // byte. After that member "a" the next offset is 36.
        const uint32_t offset = (uint32_t)zip.size();
        const uint32_t size = (uint32_t)m.second.size();
        append_le32(zip, 0x04034b50);
        append_le16(zip, 20);
        append_le16(zip, 0);
        // Method 0 means stored, so the compressed and plain sizes below are equal.
        append_le16(zip, 0);
        append_le32(zip, 0);
        append_le32(zip, crc);
        append_le32(zip, size);
        append_le32(zip, size);
        append_le16(zip, (uint16_t)m.first.size());
        append_le16(zip, 0);
        zip += m.first;
        zip += m.second;
        append_le32(central, 0x02014b50);
        append_le16(central, 20);
        append_le16(central, 20);
        append_le16(central, 0);
        append_le16(central, 0);
        append_le32(central, 0);
        append_le32(central, crc);
        append_le32(central, size);
        append_le32(central, size);
        append_le16(central, (uint16_t)m.first.size());
        append_le16(central, 0);
        append_le16(central, 0);
        append_le16(central, 0);
        append_le16(central, 0);
        append_le32(central, 0);
        append_le32(central, offset);
        central += m.first;
    }
    // Must be read before the directory is appended.
    const uint32_t cd_offset = (uint32_t)zip.size();
    zip += central;
    append_le32(zip, 0x06054b50);
    append_le16(zip, 0);
    append_le16(zip, 0);
    // Members on this disk, then in total; the 16-bit fields hold at most 65535.
    append_le16(zip, (uint16_t)members.size());
    append_le16(zip, (uint16_t)members.size());
    append_le32(zip, (uint32_t)central.size());
    append_le32(zip, cd_offset);
    append_le16(zip, 0);
    return zip;
}

}  // namespace gktest
