/*
 * Collects maps, records and text words for a hand-made dungeon and serialises them as a plain,
 * big-endian or G1 file or as the front part of a saved game. Adding a record yields a link, which
 * place() hangs on a square and chain() joins to others. write() lays out the map data first,
 * because the header and the map descriptors need its offsets, and then emits header, descriptors,
 * column table, thing list, text, records, any extension block and the map data. Impossible input
 * gives an empty vector and a reason.
 */
#include "support/tk2_dungeon_writer.h"

#include <algorithm>

#include "support/byte_builders.h"

namespace gktest {

namespace {

// kEnd closes a chain and marks a square without things. kFree fills unused list entries and is
// also what the add functions return when they refuse.
constexpr uint16_t kEnd = 0xFFFE, kFree = 0xFFFF;

bool fail(std::string *why, const char *text) {
    if (why) *why = text;
    return false;
}

}  // namespace

int Tk2DungeonWriter::add_map(const Tk2MapSpec &spec) {
    // Sides stop at 32 because the descriptor stores width - 1 and height - 1 in five bits each.
    if (maps_.size() >= 64 || spec.width < 1 || spec.width > 32 || spec.height < 1 ||
        spec.height > 32)
        return -1;
    Map m;
    m.spec = spec;
    const size_t n = (size_t)spec.width * (size_t)spec.height;
    m.tiles.assign(n, 0);
    m.roots.assign(n, kEnd);
    m.tails.assign(n, kEnd);
    maps_.push_back(std::move(m));
    return (int)maps_.size() - 1;
}

void Tk2DungeonWriter::set_square(int map, int x, int y, uint8_t type, uint8_t low_bits) {
    Map &m = maps_.at((size_t)map);
    uint8_t &t = m.tiles.at(sq(m, x, y));
    // The type goes in bits 5-7. Bit 4, the mark for a square with things, is kept, so a square
    // can change type after place(). Type 1 with low bits 3 on a marked square gives 0x33.
    t = (uint8_t)((type << 5) | (t & 0x10) | (low_bits & 0x0F));
}

uint8_t Tk2DungeonWriter::square(int map, int x, int y) const {
    const Map &m = maps_.at((size_t)map);
    return m.tiles.at(sq(m, x, y));
}

bool Tk2DungeonWriter::marked(int map, int x, int y) const {
    return (square(map, x, y) & 0x10) != 0;
}

uint16_t Tk2DungeonWriter::add_record(int db, const std::vector<uint16_t> &words) {
    // A link has ten bits for the index, hence at most 1024 records per database.
    if (db < 0 || db > 15 || kTk2RecordSize[db] == 0 || records_[db].size() >= 1024) return kFree;
    // Extension indices follow the table, so the table is closed once they exist.
    if (!ext_[db].empty()) return kFree;
    std::vector<uint16_t> r((size_t)kTk2RecordSize[db] / 2, 0);
    // Word 0 is the link to the next thing, so the caller's words start at word 1. Missing words
    // stay 0 and surplus ones are dropped.
    r[0] = kFree;
    for (size_t i = 0; i < words.size() && i + 1 < r.size(); ++i) r[i + 1] = words[i];
    records_[db].push_back(r);
    // The third record of database 4 gets link 0x1002.
    return (uint16_t)((db << 10) | (int)(records_[db].size() - 1));
}

uint16_t Tk2DungeonWriter::add_record_bytes(int db, const std::vector<uint8_t> &bytes) {
    std::vector<uint16_t> words;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        // Bytes pair up low byte first, and an odd last byte gets a high byte of 0: 0x34, 0x12,
        // 0x56 become 0x1234 and 0x0056.
        words.push_back((uint16_t)(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
    }
    return add_record(db, words);
}

uint16_t Tk2DungeonWriter::add_extension_record(int db, const std::vector<uint16_t> &words) {
    if (db != 3 && db != 4) return kFree;
    const size_t cap = db == 3 ? kTk2ExtActuators : kTk2ExtCreatures;
    // Numbering continues after the ordinary records: with five of them, the first extension
    // record has index 5. An ordinary record added later would take that same index, so
    // add_record() refuses from then on.
    const size_t index = records_[db].size() + ext_[db].size();
    if (ext_[db].size() >= cap || index >= 1024) return kFree;
    std::vector<uint16_t> r((size_t)kTk2RecordSize[db] / 2, 0);
    r[0] = kFree;
    for (size_t i = 0; i < words.size() && i + 1 < r.size(); ++i) r[i + 1] = words[i];
    ext_[db].push_back(r);
    return (uint16_t)((db << 10) | (int)index);
}

// Finds a record by link, ignoring the cell in bits 14-15. Indices past the ordinary records fall
// through to the extension records, and null means the link names neither.
std::vector<uint16_t> *Tk2DungeonWriter::record_at(uint16_t link) {
    const int db = (link >> 10) & 15;
    const size_t index = link & 0x3FF;
    if (index < records_[db].size()) return &records_[db][index];
    if (index - records_[db].size() < ext_[db].size())
        return &ext_[db][index - records_[db].size()];
    return nullptr;
}

// The link must name a record already added. Adding another record to the same database may move
// the storage, so don't hold the reference across that.
std::vector<uint16_t> &Tk2DungeonWriter::record_words(uint16_t link) { return *record_at(link); }

uint16_t Tk2DungeonWriter::place(uint16_t link, int map, int x, int y, int cell) {
    Map &m = maps_.at((size_t)map);
    const size_t s = sq(m, x, y);
    // The cell replaces bits 14-15 of the link: 0x1002 in cell 3 is stored as 0xD002.
    const uint16_t stored = (uint16_t)((link & 0x3FFF) | ((cell & 3) << 14));
    // The thing becomes the last on its square, which cuts off whatever chain() had hung from it.
    // Call chain() after place().
    if (std::vector<uint16_t> *r = record_at(link)) (*r)[0] = kEnd;
    if (m.roots[s] == kEnd) {
        m.roots[s] = stored;
        m.tiles[s] |= 0x10;
    } else if (std::vector<uint16_t> *tail = record_at(m.tails[s])) {
        (*tail)[0] = stored;
    }
    m.tails[s] = stored;
    return stored;
}

// Links the records one after another and closes the last. The square's tail is not updated, so a
// later place() on a square whose tail is `first` overwrites the link set here.
void Tk2DungeonWriter::chain(uint16_t first, const std::vector<uint16_t> &rest) {
    uint16_t prev = first;
    for (uint16_t next : rest) {
        if (std::vector<uint16_t> *r = record_at(prev)) (*r)[0] = next;
        if (std::vector<uint16_t> *r = record_at(next)) (*r)[0] = kEnd;
        prev = next;
    }
}

// Stores the entry unchecked and leaves the records alone, so any 16-bit value can reach the thing
// list. The square is marked even when the entry is kEnd.
void Tk2DungeonWriter::set_raw_root(int map, int x, int y, uint16_t entry) {
    Map &m = maps_.at((size_t)map);
    const size_t s = sq(m, x, y);
    m.roots[s] = entry;
    m.tails[s] = kEnd;
    m.tiles[s] |= 0x10;
}

uint16_t Tk2DungeonWriter::root(int map, int x, int y) const {
    const Map &m = maps_.at((size_t)map);
    return m.roots.at(sq(m, x, y));
}

uint16_t Tk2DungeonWriter::add_text(const std::string &text) {
    std::vector<uint8_t> codes;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z')
            codes.push_back((uint8_t)(c - 'A'));
        else if (c == ' ')
            codes.push_back(26);
        else if (c == '.')
            codes.push_back(27);
        else if (c == '\n')
            codes.push_back(28);
        else
            return kFree;
    }
    return add_text_codes(codes);
}

uint16_t Tk2DungeonWriter::add_text_codes(const std::vector<uint8_t> &codes) {
    const uint16_t at = (uint16_t)text_.size();
    std::vector<uint8_t> c = codes;
    // Code 31 ends the text and also pads it to a multiple of three, which the packing loop relies
    // on. Codes 0, 1, 27 become the words 0x003B and 0x7FFF.
    c.push_back(31);
    while (c.size() % 3) c.push_back(31);
    for (size_t i = 0; i < c.size(); i += 3) {
        text_.push_back((uint16_t)(((c[i] & 31) << 10) | ((c[i + 1] & 31) << 5) | (c[i + 2] & 31)));
    }
    return at;
}

int Tk2DungeonWriter::marked_squares() const {
    int n = 0;
    for (const Map &m : maps_) {
        for (uint8_t t : m.tiles) n += (t & 0x10) ? 1 : 0;
    }
    return n;
}

// The G1 header and the save prefix use this packed party position as their thing-list count, so
// it limits how many squares may hold things. Square (3, 2) facing 1 with origin 0 gives 1024 + 64
// + 3 = 1091; square (0, 0) facing 0 gives 0, and then a single marked square makes write() fail.
int Tk2DungeonWriter::g1_thing_count() const {
    if (maps_.empty()) return 0;
    const Tk2MapSpec &m0 = maps_[0].spec;
    const int wx = (party_x_ + m0.origin_x) & 31, wy = (party_y_ + m0.origin_y) & 31;
    return (party_facing_ & 3) << 10 | wy << 5 | wx;
}

std::vector<uint8_t> Tk2DungeonWriter::bytes(Tk2DungeonLayout layout, uint16_t magic,
                                             std::string *why) const {
    return write(layout, magic, false, false, why);
}

// Passes no reason string, so a failure shows only as an empty vector.
std::vector<uint8_t> Tk2DungeonWriter::save_prefix(bool big_endian) const {
    return write(Tk2DungeonLayout::Plain, 0, true, big_endian, nullptr);
}

std::vector<uint8_t> Tk2DungeonWriter::write(Tk2DungeonLayout layout, uint16_t magic, bool save,
                                             bool save_big, std::string *why) const {
    const bool big = layout == Tk2DungeonLayout::BigEndian || (save && save_big);
    const bool g1 = layout == Tk2DungeonLayout::G1;
    // A save prefix has the plain layout in either byte order: no magic, no
    // extension block.
    const bool has_ext = !save && (g1 || (big && magic != 0x313B));
    if (maps_.empty()) return fail(why, "no map"), std::vector<uint8_t>{};
    if (big && !save && magic != 0x3093 && magic != 0x3094 && magic != 0x313B)
        return fail(why, "unknown magic"), std::vector<uint8_t>{};
    const int marked = marked_squares();
    const int things = g1 || save ? g1_thing_count() : marked + spare_;
    // Each marked square needs one list entry. A larger count is fine, since the list is padded up
    // to it.
    if (things < marked || things > 0xFFFF)
        return fail(why, "thing-list count below the marked squares"), std::vector<uint8_t>{};
    if (!save && !has_ext && (!ext_[3].empty() || !ext_[4].empty()))
        return fail(why, "extension records without a block"), std::vector<uint8_t>{};

    // Map data: in the G1 header the count of database 15 is also map 0's
    // square offset, so the data area starts with that many bytes.
    const int base = g1 || save ? (int)records_[15].size() : 0;
    std::vector<int> offsets;
    std::vector<uint8_t> area((size_t)base, 0);
    int extent = base;
    for (const Map &m : maps_) {
        offsets.push_back((int)area.size());
        area.insert(area.end(), m.tiles.begin(), m.tiles.end());
        // `extent` ends with the squares of the last map. Ornament lists of earlier maps fall
        // inside it, those of the last map do not: two 4 x 4 maps, the first with 3 ornaments and
        // no base, give offsets 0 and 19 and an extent of 35.
        extent = std::max(extent, (int)area.size());
        if (!m.spec.wall_ornaments.empty() || !m.spec.floor_ornaments.empty() ||
            !m.spec.door_ornaments.empty()) {
            if (m.spec.wall_ornaments.size() > 15 || m.spec.floor_ornaments.size() > 15 ||
                m.spec.door_ornaments.size() > 15) {
                return fail(why, "more than 15 ornaments in a list"), std::vector<uint8_t>{};
            }
            for (const auto *list :
                 {&m.spec.wall_ornaments, &m.spec.floor_ornaments, &m.spec.door_ornaments}) {
                area.insert(area.end(), list->begin(), list->end());
            }
        }
    }
    if (big && magic == 0x313B) {
        if (extent > 12603 || area.size() > 12605)
            return fail(why, "map data larger than the 0x313B file holds"), std::vector<uint8_t>{};
        area.resize(12605, 0);
    } else if (has_ext && (int)area.size() > extent) {
        return fail(why, "the last map's ornament lists lie past the map data"),
               std::vector<uint8_t>{};
    }

    std::vector<uint8_t> f;
    auto w16 = [&](size_t at, uint32_t v) { put16(f, at, v, big); };
    // Appends a word in the file's byte order. The buffer must grow first because w16 writes in
    // place.
    auto a16 = [&](uint32_t v) {
        f.resize(f.size() + 2);
        w16(f.size() - 2, v);
    };
    const int nmaps = (int)maps_.size();
    f.assign(44, 0);
    int counts[16];
    // A saved game's record set has no extension block: the extension
    // records follow their database's file records, under the same links.
    for (int db = 0; db < 16; ++db)
        counts[db] = (int)records_[db].size() + (save ? (int)ext_[db].size() : 0);
    const int party = (party_facing_ & 3) << 10 | (party_y_ & 31) << 5 | (party_x_ & 31);
    if (g1) {
        f[2] = 0x47;
        f[3] = 0x31;
        put_le16(f, 4, 44);
        f[6] = (uint8_t)nmaps;
        put_le16(f, 8, (uint32_t)text_.size());
        put_le16(f, 10, (uint32_t)things);
        // Only 15 counts fit, in bytes 14-43. The sixteenth would start at byte 44, where the
        // first map descriptor begins.
        for (int db = 0; db < 15; ++db) put_le16(f, 14 + 2 * (size_t)db, (uint32_t)counts[db]);
    } else {
        // Bytes 2-3 hold the map data size in a save prefix and the magic in a big-endian file,
        // and stay 0 in a plain one.
        if (save)
            put16(f, 2, (uint32_t)area.size(), big);
        else if (big)
            put_be16(f, 2, magic);
        f[4] = (uint8_t)nmaps;
        w16(6, (uint32_t)text_.size());
        w16(8, (uint32_t)party);
        w16(10, (uint32_t)things);
        for (int db = 0; db < 16; ++db) w16(12 + 2 * (size_t)db, (uint32_t)counts[db]);
    }
    for (int i = 0; i < nmaps; ++i) {
        const Tk2MapSpec &s = maps_[(size_t)i].spec;
        const size_t at = f.size();
        f.resize(at + 16, 0);
        w16(at, (uint32_t)offsets[(size_t)i]);
        w16(at + 2, (s.door_a_present ? 0x80u : 0u) | (s.door_b_present ? 0x100u : 0u));
        f[at + 6] = (uint8_t)s.origin_x;
        f[at + 7] = (uint8_t)s.origin_y;
        // Level in bits 0-5, width - 1 in 6-10, height - 1 in 11-15: an 8 x 3 map on level 2 gives
        // 0x11C2.
        w16(at + 8, (uint32_t)((s.level & 63) | (s.width - 1) << 6 | (s.height - 1) << 11));
        w16(at + 10, (uint32_t)(s.wall_ornaments.size() | s.floor_ornaments.size() << 8));
        w16(at + 12, (uint32_t)(s.door_ornaments.size() | (s.light & 15) << 12));
        w16(at + 14,
            (uint32_t)((s.style & 15) << 4 | (s.door_a & 15) << 8 | (s.door_b & 15) << 12));
    }
    // In the G1 header the last record count is the first descriptor word.
    if (g1 && (uint16_t)(f[44] | f[45] << 8) != (uint16_t)counts[15]) {
        return fail(why, "database 15 count differs from map 0's square offset"),
               std::vector<uint8_t>{};
    }
    if (g1) {
        // The G1 parse skips these 256 bytes. The program first reads a G1
        // file as a plain one of 44 maps (byte 4 is 44); there the gap's
        // first 16 bytes are the descriptor after the real ones, and its
        // square offset of 0xFFFF puts the map data past the end of any
        // such file, so that reading fails as it must.
        const size_t gap = f.size();
        f.resize(gap + 256, 0);
        put_le16(f, gap, 0xFFFF);
        put_le16(f, gap + 8, 0xFFFF);
    }

    // Column table and thing list: map, column, row order.
    std::vector<uint16_t> list;
    for (const Map &m : maps_) {
        for (int x = 0; x < m.spec.width; ++x) {
            // The entry is the number of things listed before this column: if column 0 has two
            // marked squares, column 1 gets 2. The roots must therefore be listed in this same
            // column and row order.
            a16((uint32_t)list.size());
            for (int y = 0; y < m.spec.height; ++y) {
                if (m.tiles[sq(m, x, y)] & 0x10) list.push_back(m.roots[sq(m, x, y)]);
            }
        }
    }
    while ((int)list.size() < things) list.push_back(kFree);
    for (uint16_t e : list) a16(e);
    for (uint16_t t : text_) a16(t);
    for (int db = 0; db < 16; ++db) {
        for (const auto &r : records_[db]) {
            for (uint16_t word : r) a16(word);
        }
        if (save) {
            for (const auto &r : ext_[db]) {
                for (uint16_t word : r) a16(word);
            }
        }
    }
    if (has_ext) {
        const size_t block = f.size();
        // Creature records sit at a fixed offset, so a single one makes the block span the whole
        // actuator part. Three actuators alone need 24 bytes.
        size_t need =
            ext_[4].empty() ? ext_[3].size() * 8 : kTk2ExtCreatureOffset + ext_[4].size() * 16;
        if ((size_t)ext_block_ < need || ext_block_ < 1)
            return fail(why, "extension records beyond the block"), std::vector<uint8_t>{};
        f.resize(block + (size_t)ext_block_, 0);
        for (size_t i = 0; i < ext_[3].size(); ++i) {
            for (size_t k = 0; k < 4; ++k) w16(block + 8 * i + 2 * k, ext_[3][i][k]);
        }
        for (size_t i = 0; i < ext_[4].size(); ++i) {
            for (size_t k = 0; k < 8; ++k)
                w16(block + kTk2ExtCreatureOffset + 16 * i + 2 * k, ext_[4][i][k]);
        }
        area.resize((size_t)extent);
    }
    f.insert(f.end(), area.begin(), area.end());
    // Success clears the reason, so text left from an earlier failure does not linger.
    if (why) why->clear();
    return f;
}

}  // namespace gktest
