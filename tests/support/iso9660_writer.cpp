/*
 * Builds a whole ISO 9660 image in memory. The paths become a tree of folders, which is flattened
 * into path-table order; folders and then files get their sectors in that order, and only then are
 * descriptors, tables and records written. Lengths do not depend on extents, so tables and records
 * are first built with unset extents just to be measured, and built again once the extents are
 * known.
 */
#include "support/iso9660_writer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "support/byte_builders.h"

namespace gktest {

namespace {

constexpr size_t k_sector = 2048;

// Owns its subfolders through pointers, so the addresses kept in `parent` and in the order list
// stay fixed while the tree grows. The files are borrowed from the caller's list.
struct Dir {
    std::string name;  // identifier ("" for the root)
    Dir *parent = nullptr;
    std::map<std::string, std::unique_ptr<Dir>> dirs;
    std::map<std::string, const IsoFile *> files;
    uint32_t number = 0;  // in the path table, from 1
    uint32_t extent = 0, size = 0;
};

void both16(std::string &b, size_t at, uint32_t v) {
    put_le16(b, at, v);
    put_be16(b, at + 2, v);
}
void both32(std::string &b, size_t at, uint32_t v) {
    put_le32(b, at, v);
    put_be32(b, at + 4, v);
}

// Cuts `s` to `width` or fills it up with spaces; no zero byte ends it.
void text(std::string &b, size_t at, size_t width, const std::string &s) {
    for (size_t i = 0; i < width; ++i) b[at + i] = i < s.size() ? s[i] : ' ';
}

// One directory record: extent, size, the fixed date, flags, identifier.
std::string record(uint32_t extent, uint32_t size, bool folder, const std::string &id) {
    // Records have an even length, so an identifier of even length gets one zero byte after it:
    // seven characters give 40, eight give 42. The length must also fit the single byte at 0,
    // which limits identifiers to 221 characters.
    const size_t length = 33 + id.size() + (id.size() % 2 == 0 ? 1 : 0);
    std::string r(length, '\0');
    r[0] = (char)length;
    both32(r, 2, extent);
    both32(r, 10, size);
    const uint8_t date[7] = {96, 5, 10, 12, 0, 0, 0};
    for (int i = 0; i < 7; ++i) r[18 + i] = (char)date[i];
    r[25] = folder ? 2 : 0;
    both16(r, 28, 1);
    r[32] = (char)id.size();
    r.replace(33, id.size(), id);
    return r;
}

// The records of a folder in order, each kept inside one sector.
std::vector<std::string> records_of(const Dir &d) {
    std::vector<std::string> out;
    out.push_back(record(d.extent, d.size, true, std::string(1, '\0')));
    const Dir &up = d.parent ? *d.parent : d;
    out.push_back(record(up.extent, up.size, true, std::string(1, '\1')));
    // Folders and files share one order by identifier.
    std::map<std::string, std::string> sorted;
    for (const auto &[name, child] : d.dirs)
        sorted[name] = record(child->extent, child->size, true, name);
    for (const auto &[name, f] : d.files) {
        // Extent 0 is a placeholder that iso9660_image fills in once the files are placed. The
        // sort key leaves out ";1".
        sorted[name] = record(0, (uint32_t)f->bytes.size(), false, name + ";1");
    }
    for (auto &[name, r] : sorted) out.push_back(r);
    return out;
}

// Must split the records just as the writing loop in iso9660_image does, or a folder would outgrow
// its extent. A record that would cross a sector's end opens the next one: 51 records of 40 bytes
// take 2,040 bytes, and the 52nd starts a new sector.
uint32_t sectors_for(const std::vector<std::string> &records) {
    size_t pos = 0;
    uint32_t sectors = 1;
    for (const std::string &r : records) {
        if (pos + r.size() > k_sector) {
            ++sectors;
            pos = 0;
        }
        pos += r.size();
    }
    return sectors;
}

}  // namespace

std::string iso9660_image(const std::vector<IsoFile> &files, const std::string &volume_id) {
    Dir root;
    for (const IsoFile &f : files) {
        Dir *d = &root;
        size_t start = 0, slash;
        while ((slash = f.path.find('/', start)) != std::string::npos) {
            const std::string part = f.path.substr(start, slash - start);
            std::unique_ptr<Dir> &child = d->dirs[part];
            if (!child) {
                child = std::make_unique<Dir>();
                child->name = part;
                child->parent = d;
            }
            d = child.get();
            start = slash + 1;
        }
        // When a path is given twice, the later file replaces the earlier one.
        d->files[f.path.substr(start)] = &f;
    }
    // Folders in path-table order: by level, then by parent, then by name.
    std::vector<Dir *> order{&root};
    // The list grows while it is walked, so the loop goes by index. Parents get their numbers
    // before their children, and the map yields siblings by name.
    for (size_t i = 0; i < order.size(); ++i) {
        order[i]->number = (uint32_t)i + 1;
        for (auto &[name, child] : order[i]->dirs) order.push_back(child.get());
    }
    // Uses the extents as they stand at the call. A record is 8 bytes and the identifier, padded
    // to an even length: 10 bytes for the root, which names itself, number 1, as its parent.
    auto path_table = [&](bool big) {
        std::string t;
        for (Dir *d : order) {
            const std::string id = d == &root ? std::string(1, '\0') : d->name;
            std::string r(8 + id.size() + id.size() % 2, '\0');
            r[0] = (char)id.size();
            if (big) {
                put_be32(r, 2, d->extent);
                put_be16(r, 6, d->parent ? d->parent->number : 1);
            } else {
                put_le32(r, 2, d->extent);
                put_le16(r, 6, d->parent ? d->parent->number : 1);
            }
            r.replace(8, id.size(), id);
            t += r;
        }
        return t;
    };
    const size_t table_bytes = path_table(false).size();
    const uint32_t table_sectors = (uint32_t)((table_bytes + k_sector - 1) / k_sector);
    // Sectors 16 and 17 hold the descriptors and the two tables start at 18, so with one sector
    // per table the root folder lands at 20.
    uint32_t next = 18 + 2 * table_sectors;
    for (Dir *d : order) {
        const uint32_t n = sectors_for(records_of(*d));  // sizes only, extents come next
        d->extent = next;
        d->size = n * (uint32_t)k_sector;
        next += n;
    }
    // The files' data follows the folders, in the same order.
    std::map<const IsoFile *, uint32_t> extents;
    for (Dir *d : order) {
        for (const auto &[name, f] : d->files) {
            extents[f] = next;
            // An empty file adds nothing here, so it shares its extent with whatever comes next.
            next += (uint32_t)((f->bytes.size() + k_sector - 1) / k_sector);
        }
    }
    const uint32_t total =
        next + 1;  // an empty last sector: a zero-length file's extent stays inside
    std::string image((size_t)total * k_sector, '\0');

    std::string pvd(k_sector, '\0');
    pvd[0] = 1;
    pvd.replace(1, 5, "CD001");
    pvd[6] = 1;
    text(pvd, 8, 32, "GLIMMERAK TEST");
    text(pvd, 40, 32, volume_id);
    both32(pvd, 80, total);
    both16(pvd, 120, 1);
    both16(pvd, 124, 1);
    both16(pvd, 128, (uint32_t)k_sector);
    both32(pvd, 132, (uint32_t)table_bytes);
    put_le32(pvd, 140, 18);
    put_be32(pvd, 148, 18 + table_sectors);
    // The root's record is exactly 34 bytes, 33 and a one-byte identifier, and needs the extent
    // and size set above.
    pvd.replace(156, 34, record(root.extent, root.size, true, std::string(1, '\0')));
    for (size_t at : {190, 318, 446, 574}) text(pvd, at, 128, "");
    for (size_t at : {702, 739, 776}) text(pvd, at, 37, "");
    for (size_t at : {813, 830}) pvd.replace(at, 16, "1996051012000000");
    for (size_t at : {847, 864}) pvd.replace(at, 16, "0000000000000000");
    pvd[881] = 1;
    image.replace(16 * k_sector, k_sector, pvd);
    std::string end(k_sector, '\0');
    end[0] = (char)255;
    end.replace(1, 5, "CD001");
    end[6] = 1;
    image.replace(17 * k_sector, k_sector, end);
    image.replace(18 * k_sector, table_bytes, path_table(false));
    image.replace((18 + table_sectors) * k_sector, table_bytes, path_table(true));

    for (Dir *d : order) {
        std::vector<std::string> records = records_of(*d);
        // Files' extents are known now.
        size_t r = 2;
        // The same keys as in records_of give the same order, so `r`, starting after "." and "..",
        // keeps step with the records. An empty value marks a folder, whose extent is already
        // right.
        std::map<std::string, std::string> sorted;
        for (const auto &[name, child] : d->dirs) sorted[name] = "";
        for (const auto &[name, f] : d->files) sorted[name] = name;
        for (const auto &[name, file_name] : sorted) {
            if (!file_name.empty()) both32(records[r], 2, extents[d->files[file_name]]);
            ++r;
        }
        size_t sector = d->extent, pos = 0;
        for (const std::string &rec : records) {
            if (pos + rec.size() > k_sector) {
                ++sector;
                pos = 0;
            }
            image.replace(sector * k_sector + pos, rec.size(), rec);
            pos += rec.size();
        }
    }
    // This map is ordered by address, which may differ between runs, but each file's place is
    // already fixed, so the image does not change.
    for (const auto &[f, extent] : extents)
        image.replace((size_t)extent * k_sector, f->bytes.size(), f->bytes);
    return image;
}

}  // namespace gktest
