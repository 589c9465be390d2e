/*
 * Loads a PC save into a scratch world, exports that world into the caller's buffer, loads the
 * export again and measures what survived. The byte-level entry point does the load, export and
 * reload; the receipt entry point wraps it, loads the export once more and fills a receipt from
 * both handoffs, that last world and the raw parts of both files. The file entry points read a
 * file whole, turn away saves with a manifest and pass the bytes on. In the buffer the order is
 * export, then the splice of source parts when a source handoff is asked for, then the reload,
 * which must see the final bytes. A fixture builder at the end makes small saves with the same
 * header and part layout from a few parameters.
 */
#include "tk1/saves/tk1_pc34_roundtrip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_import.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"

namespace {

constexpr size_t kHeader = 512;
constexpr size_t kGlobal = 128;
// Four champion records of 319 bytes, then 128 bytes of party data: 1,276 + 128 = 1,404.
constexpr size_t kParty = 1404;
constexpr size_t kChampion = 319;
constexpr size_t kChampions = 4 * kChampion;  // 1,276
constexpr size_t kPortraits = 4 * TK1_CHAMPION_PORTRAIT_SIZE;
constexpr size_t kGroupRecord = 16;
constexpr size_t kEventRecord = 10;
constexpr size_t kTailHeader = 44;
constexpr uint64_t kTwoGiB = 2ull * 1024 * 1024 * 1024;

uint32_t fnv(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

struct Record {
    std::unique_ptr<Tk1OriginalPc34Handoff> h = std::make_unique<Tk1OriginalPc34Handoff>();
};

// A scratch world of its own with its event queue, freed with the object.
struct Scratch {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    std::unique_ptr<Tk1V1EventQueue> queue = std::make_unique<Tk1V1EventQueue>();
    // The world goes to F0883_WORLD_Free_Compat before std::free gives back the block itself; the
    // other order would hand that call a dangling pointer. A failed allocation leaves w null,
    // which load also checks.
    ~Scratch() {
        if (w) {
            F0883_WORLD_Free_Compat(w);
            std::free(w);
        }
    }
    Scratch() = default;
    // A copy would hold the same world pointer, and both destructors would then free it.
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    int load(const uint8_t *bytes, size_t size, Tk1OriginalPc34Handoff *h) {
        if (!w || !queue) return TK1_PC34_HANDOFF_FILE;
        return tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes, size, w, queue.get(), h);
    }
};

// The parts of a PC save as a reader finds them: each one's place, size,
// key and plain bytes; then the portraits and the dungeon tail.
struct FileParts {
    bool read = false;
    uint8_t header[kHeader] = {};
    bool header_valid = false;
    size_t offset[5] = {}, size[5] = {};
    uint16_t key[5] = {};
    std::vector<uint8_t> plain[5];
    size_t after = 0;
    // Both pointers point into the buffer given to read_file_parts, not into a copy, so that
    // buffer must outlive this object. The plain parts above are copies of their own.
    const uint8_t *portraits = nullptr;
    const uint8_t *tail = nullptr;
    size_t tail_length = 0;
};

// True means that all five parts were found and decoded. Missing portraits or a missing tail are
// no failure and show as null pointers. On false, f may hold the parts read before the one that
// failed.
bool read_file_parts(const uint8_t *bytes, size_t size, FileParts *f) {
    if (!bytes || size < kHeader + 2) return false;
    size_t cursor = 0;
    f->header_valid = tk1_v1_original_save_pc34_f0429_read_header(bytes, size, &cursor, f->header, kHeader) == 1;
    // Two layouts are read. If the word after the header is 128, it is taken as the length prefix
    // of the global part, and each part then carries such a prefix. Otherwise the parts stand back
    // to back without lengths.
    const bool prefixed = gk_le16(bytes + kHeader) == kGlobal;
    size_t at = kHeader;
    for (int k = 0; k < 5; ++k) {
        size_t n = 0;
        if (prefixed) {
            if (size - at < 2) return false;
            n = gk_le16(bytes + at);
            at += 2;
        } else if (k == 0) {
            n = kGlobal;
        } else {
            const uint8_t *g = f->plain[0].data();
            // Without prefixes the sizes come from the decoded global part, so part 0 must be
            // decoded before the others are placed. With 2 in byte 46 and 3 in the word at 28,
            // parts 1, 3 and 4 take 32, 30 and 6 bytes.
            const size_t slots = gk_le16(g + 28);
            const size_t sizes[5] = {kGlobal, (size_t)g[46] * kGroupRecord, kParty, slots * kEventRecord, slots * 2};
            n = sizes[k];
        }
        // The checksum routine works on 16-bit words, so an odd length is refused. The cursor
        // never passes size, so the subtraction cannot wrap.
        if ((n & 1) || size - at < n) return false;
        f->offset[k] = at;
        f->size[k] = n;
        f->key[k] = gk_le16(f->header + 310 + 2 * k);
        f->plain[k].assign(bytes + at, bytes + at + n);
        // Decodes the copy in place with the part's own key; the caller's bytes stay encoded.
        // splice uses the same routine in the other direction.
        F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(f->plain[k].data(), n / 2, f->key[k]);
        if (k == 0 && n < kGlobal) return false;
        at += n;
    }
    f->after = at;
    // The tail has no length field of its own here: it is whatever follows the portraits, so extra
    // bytes at the end of a file count as part of it. Fewer bytes than four portraits leave both
    // pointers null.
    if (size - at >= kPortraits) {
        f->portraits = bytes + at;
        if (size - at > kPortraits) {
            f->tail = bytes + at + kPortraits;
            f->tail_length = size - at - kPortraits;
        }
    }
    f->read = true;
    return true;
}

void compare_bytes(Tk1Pc34RoundtripSection *s, const uint8_t *a, size_t an, const uint8_t *b, size_t bn,
                   size_t row_size) {
    // The section counts as present once it has been compared, even with no bytes on either side,
    // and two empty sides are equal. A row size of 0 stands for data without rows and leaves the
    // row counts at 0.
    s->present = 1;
    s->bytes[0] = (uint32_t)an;
    s->bytes[1] = (uint32_t)bn;
    s->rows[0] = row_size ? (uint32_t)(an / row_size) : 0;
    s->rows[1] = row_size ? (uint32_t)(bn / row_size) : 0;
    s->fnv[0] = fnv(a, an);
    s->fnv[1] = fnv(b, bn);
    s->equal = an == bn && (an == 0 || std::memcmp(a, b, an) == 0) ? 1 : 0;
}

// 11-byte rows (the slot's low byte, then the event's ten bytes) of the
// events whose type is in the set, in slot order.
std::vector<uint8_t> event_rows(const FileParts &f, const uint8_t *types, size_t type_count) {
    std::vector<uint8_t> rows;
    const std::vector<uint8_t> &events = f.plain[3];
    // An incomplete record at the end is left out: 25 bytes of events give slots 0 and 1.
    for (size_t slot = 0; slot * kEventRecord + kEventRecord <= events.size(); ++slot) {
        const uint8_t *e = events.data() + slot * kEventRecord;
        if (!std::memchr(types, e[4], type_count)) continue;
        rows.push_back((uint8_t)slot);
        rows.insert(rows.end(), e, e + kEventRecord);
    }
    return rows;
}

void compare_rows(Tk1Pc34RoundtripSection *s, const FileParts &a, const FileParts &b, const uint8_t *types,
                  size_t type_count) {
    const std::vector<uint8_t> x = event_rows(a, types, type_count), y = event_rows(b, types, type_count);
    // Since the slot is part of the row, the same event in another slot makes the sides differ.
    compare_bytes(s, x.data(), x.size(), y.data(), y.size(), 11);
}


// Per counted champion, the bytes a member compares, when both sides have
// the same count (and, where asked, the same leader); false otherwise.
bool champion_bytes(const FileParts &f, int count, const size_t *at, const size_t *width, int fields,
                    std::vector<uint8_t> *out) {
    // The part must have its full size, as the records below are reached by plain offsets. With
    // four champions the last one starts at byte 957 and ends at 1,276.
    if (f.size[2] != kParty || count < 0 || count > 4) return false;
    for (int k = 0; k < count; ++k) {
        const uint8_t *c = f.plain[2].data() + kChampion * (size_t)k;
        // Appends the chosen fields one after another with no gaps. Field widths 1, 1, 2 and 12
        // give 16 bytes for each champion, so 32 for a party of two.
        for (int i = 0; i < fields; ++i) out->insert(out->end(), c + at[i], c + at[i] + width[i]);
    }
    return true;
}

void compare_champion_fields(Tk1Pc34RoundtripSection *s, const FileParts &a, const FileParts &b,
                             const Tk1OriginalPc34Handoff &h0, const Tk1OriginalPc34Handoff &h1, bool leader,
                             const size_t *at, const size_t *width, int fields, int fingerprint) {
    const int count = h0.party_count;
    // Returning here leaves the section as the caller had it, which is all zero in a receipt
    // cleared at the start, so it reads as not present and not equal.
    if (count != h1.party_count || (leader && h0.party_leader != h1.party_leader)) return;
    std::vector<uint8_t> x, y;
    if (!champion_bytes(a, count, at, width, fields, &x) || !champion_bytes(b, count, at, width, fields, &y)) return;
    compare_bytes(s, x.data(), x.size(), y.data(), y.size(), 0);
    // Rows here mean champions, which compare_bytes could not work out from a row size of 0.
    s->rows[0] = s->rows[1] = (uint32_t)count;
    const uint32_t f0 = h0.source_fingerprints[fingerprint], f1 = h1.source_fingerprints[fingerprint];
    // Equal bytes are not enough: the two handoffs must also agree on the chosen fingerprint, and
    // a fingerprint of 0 counts as none.
    s->equal = s->equal && f0 != 0 && f0 == f1;
}

// The 10-byte records of the saved type-13 events, in byte order.
std::vector<std::vector<uint8_t>> rebirth_rows(const FileParts &f) {
    // The rows are sorted by content and carry no slot, so two saves with the same rebirths in
    // different slots still compare equal.
    std::vector<std::vector<uint8_t>> rows;
    const std::vector<uint8_t> &events = f.plain[3];
    for (size_t at = 0; at + kEventRecord <= events.size(); at += kEventRecord)
        if (events[at + 4] == 13) rows.emplace_back(events.begin() + (long)at, events.begin() + (long)(at + kEventRecord));
    // Every row is one record, so its bytes compared give the rows' own
    // order: g++ 12 at -O3 takes the rows' own comparison for a read past
    // the end.
    std::sort(rows.begin(), rows.end(),
              [](const std::vector<uint8_t> &l, const std::vector<uint8_t> &r) {
                  return std::memcmp(l.data(), r.data(), kEventRecord) < 0;
              });
    return rows;
}

// For the events of one type, the location and C bytes paired by slot:
// equal when both sides hold the same slots with the same bytes.
void compare_by_slot(Tk1Pc34RoundtripSection *s, const FileParts &a, const FileParts &b, uint8_t type) {
    std::vector<uint8_t> x, y;
    const FileParts *sides[2] = {&a, &b};
    std::vector<uint8_t> *rows[2] = {&x, &y};
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t> &events = sides[i]->plain[3];
        for (size_t slot = 0; (slot + 1) * kEventRecord <= events.size(); ++slot) {
            const uint8_t *e = events.data() + slot * kEventRecord;
            if (e[4] != type) continue;
            // The slot is stored in two bytes, low byte first, so slot 300 gives 44 and 1. Bytes 0
            // to 3 and byte 5 of the event are left out, so events that differ only there still
            // match.
            const uint8_t row[6] = {(uint8_t)slot, (uint8_t)(slot >> 8), e[6], e[7], e[8], e[9]};
            rows[i]->insert(rows[i]->end(), row, row + 6);
        }
    }
    compare_bytes(s, x.data(), x.size(), y.data(), y.size(), 6);
}

}  // namespace

// Walks the dungeon tail up to its sensor records and gathers those of certain kinds. Each row has
// nine bytes: the low byte of the sensor's index, then its eight bytes. Returns 1 with the count,
// or 0 with a count of 0 when the tail is missing or its numbers do not fit. out_rows may be null
// to count only; otherwise it needs room for 512 rows, 4,608 bytes.
int original_pc34_collect_sensor_launcher_rows(const uint8_t *bytes, size_t size, uint8_t *out_rows,
                                               uint32_t *out_count) {
    if (out_count) *out_count = 0;
    if (!bytes || !out_count) return 0;
    const size_t at = original_pc34_dungeon_tail_cursor(bytes, size);
    if (at == 0 || at >= size || size - at < kTailHeader) return 0;
    const uint8_t *tail = bytes + at;
    const size_t length = size - at;
    const int maps = tail[4];
    const size_t sensors = gk_le16(tail + 18);
    // These limits keep the offsets below small, and the 512 matches the row buffers in
    // compare_sensor_launchers. The length check comes before the loop because that loop reads
    // each map's 16 bytes.
    if (maps < 1 || maps > 32 || sensors > 512 || length < kTailHeader + 16u * (size_t)maps) return 0;
    size_t columns = 0;
    // Bits 6 to 10 of the word at byte 8 of a map record hold its column count less one: a word of
    // 0x07C0 gives 31 + 1 = 32 columns.
    for (int m = 0; m < maps; ++m) columns += ((gk_le16(tail + kTailHeader + 16 * m + 8) >> 6) & 31) + 1;
    // The sensors have no offset of their own, so everything stored before them is added up:
    // header, map records, two bytes for each column, two word tables counted at bytes 10 and 6,
    // then the records of thing types 0 to 2.
    size_t cursor = kTailHeader + 16u * (size_t)maps + 2 * columns + 2 * (size_t)gk_le16(tail + 10) +
                    2 * (size_t)gk_le16(tail + 6);
    for (int type = 0; type < 3; ++type)
        cursor += (size_t)gk_le16(tail + 12 + 2 * type) * (size_t)tk1_thing_record_size(type);
    // The first test must come first, because length - cursor would wrap to a huge value if the
    // cursor lay past the end.
    if (cursor > length || length - cursor < 8 * sensors) return 0;
    uint32_t n = 0;
    for (size_t i = 0; i < sensors; ++i) {
        const uint8_t *s = tail + cursor + 8 * i;
        // The kind is the low seven bits of the sensor's third byte; the top bit belongs to
        // something else and is masked off. Kinds 3, 4 and 14 to 18 are kept, in the order of the
        // records.
        const int kind = s[2] & 0x7F;
        if (kind != 3 && kind != 4 && (kind < 14 || kind > 18)) continue;
        if (out_rows) {
            out_rows[9 * n] = (uint8_t)i;
            std::memcpy(out_rows + 9 * n + 1, s, 8);
        }
        ++n;
    }
    *out_count = n;
    return 1;
}

namespace {

void compare_sensor_launchers(Tk1Pc34RoundtripSection *s, const uint8_t *a, size_t an, const uint8_t *b,
                              size_t bn) {
    std::vector<uint8_t> x(9 * 512), y(9 * 512);
    uint32_t nx = 0, ny = 0;
    // If either tail cannot be walked, the section is left not present, which differs from two
    // walked tails without such sensors: those are present and equal.
    if (!original_pc34_collect_sensor_launcher_rows(a, an, x.data(), &nx) ||
        !original_pc34_collect_sensor_launcher_rows(b, bn, y.data(), &ny))
        return;
    compare_bytes(s, x.data(), 9 * (size_t)nx, y.data(), 9 * (size_t)ny, 9);
}

void fill_receipt(const uint8_t *source, size_t source_size, const uint8_t *reload, size_t reload_size,
                  const Tk1OriginalPc34Handoff &h0, const Tk1OriginalPc34Handoff &h1, const Scratch &world,
                  Tk1Pc34RoundtripReceipt *r) {
    // In the three-wide fields index 0 is the source, 1 the reload and 2 the world loaded last.
    // The two-wide fields hold source and reload only.
    const Tk1OriginalPc34Handoff *hs[2] = {&h0, &h1};
    const Tk1World &w = *world.w;
    for (int i = 0; i < 2; ++i) {
        r->party_count[i] = hs[i]->party_count;
        r->party_map[i] = hs[i]->party_map;
        r->party_x[i] = hs[i]->party_x;
        r->party_y[i] = hs[i]->party_y;
        r->party_direction[i] = hs[i]->party_direction;
        r->game_time[i] = hs[i]->game_time;
        r->event_count[i] = hs[i]->timeline_count;
        r->group_count[i] = hs[i]->groups_in_use;
    }
    // The third column is read from the live world and its queue, not from a handoff, so it shows
    // what the loaded game holds and not just what the loader reported.
    r->party_count[2] = w.party.champion_count;
    r->party_map[2] = w.party.map;
    r->party_x[2] = w.party.x;
    r->party_y[2] = w.party.y;
    r->party_direction[2] = w.party.direction;
    r->game_time[2] = w.tick;
    r->event_count[2] = world.queue->count;
    r->group_count[2] = w.creature_ai_count;

    r->tail_present[0] = h0.tail_present ? 1 : 0;
    r->tail_present[1] = h1.tail_present ? 1 : 0;
    r->tail_length[0] = h0.tail_length;
    r->tail_length[1] = h1.tail_length;
    r->tail_sum[0] = h0.tail_computed_sum;
    r->tail_sum[1] = h1.tail_computed_sum;
    r->tail_facts_equal = r->tail_present[0] == r->tail_present[1] && r->tail_length[0] == r->tail_length[1] &&
                          r->tail_sum[0] == r->tail_sum[1];
    bool same = r->tail_facts_equal != 0;
    // A generic lambda, as the receipt's fields need not share one type. All three columns must be
    // the same; one mismatch keeps same false for good.
    auto agree = [&same](const auto *v) { same = same && v[0] == v[1] && v[1] == v[2]; };
    agree(r->party_count);
    agree(r->party_map);
    agree(r->party_x);
    agree(r->party_y);
    agree(r->party_direction);
    agree(r->game_time);
    agree(r->event_count);
    agree(r->group_count);
    // Identity rests on these facts and the tail facts alone and is settled before the parts are
    // read. The byte sections below never lower it, so a caller that needs equal bytes must look
    // at their own flags.
    r->identity = same ? 1 : 0;

    FileParts a, b;
    // If either file cannot be split into parts, the receipt keeps its identity verdict and the
    // remaining sections stay unset.
    if (!read_file_parts(source, source_size, &a) || !read_file_parts(reload, reload_size, &b)) return;
    uint32_t sizes[2][5];
    for (int k = 0; k < 5; ++k) {
        sizes[0][k] = (uint32_t)a.size[k];
        sizes[1][k] = (uint32_t)b.size[k];
    }
    tk1_original_save_header_part_shape_match(&h0.classification, &h1.classification, sizes[0],
                                              sizes[1], r);

    compare_bytes(&r->events, a.plain[3].data(), a.plain[3].size(), b.plain[3].data(), b.plain[3].size(),
                  kEventRecord);
    compare_bytes(&r->timeline, a.plain[4].data(), a.plain[4].size(), b.plain[4].data(), b.plain[4].size(), 2);
    compare_bytes(&r->active_groups, a.plain[1].data(), a.plain[1].size(), b.plain[1].data(), b.plain[1].size(),
                  kGroupRecord);
    // compare_bytes rounds the row count down, so a part that is not a whole number of 16-byte
    // records is marked unequal here even if both sides hold the same bytes.
    if (a.size[1] % kGroupRecord != 0 || b.size[1] % kGroupRecord != 0) r->active_groups.equal = 0;

    // The dungeon tails: both absent compare equal as facts; present ones
    // must carry their own sums.
    r->tail_fnv[0] = a.tail ? fnv(a.tail, a.tail_length) : 0;
    r->tail_fnv[1] = b.tail ? fnv(b.tail, b.tail_length) : 0;
    if (a.tail && b.tail) {
        r->tail_checked =
            tk1_original_save_dungeon_tail_f0422_roundtrip_ok(a.tail, a.tail_length, gk_le16(a.tail + a.tail_length - 2)) &&
            tk1_original_save_dungeon_tail_f0422_roundtrip_ok(b.tail, b.tail_length, gk_le16(b.tail + b.tail_length - 2));
        // Two identical tails whose sums do not check are still reported as unequal.
        r->tail_bytes_equal = r->tail_checked && a.tail_length == b.tail_length &&
                              std::memcmp(a.tail, b.tail, a.tail_length) == 0;
    } else {
        r->tail_bytes_equal = !a.tail && !b.tail;
    }

    if (a.size[2] == kParty && b.size[2] == kParty) {
        const uint8_t *pa = a.plain[2].data(), *pb = b.plain[2].data();
        // The party part is compared in two pieces: the 128 bytes behind the champion records,
        // then the records themselves as four rows.
        compare_bytes(&r->party_info, pa + kChampions, kParty - kChampions, pb + kChampions, kParty - kChampions,
                      0);
        compare_bytes(&r->champion_records, pa, kChampions, pb, kChampions, kChampion);
        const int count = h0.party_count;
        if (count >= 0 && count <= 4 && count == h1.party_count) {
            r->empty_checked = 1;
            r->empty_slots = 4 - count;
            // Slots past the party's count are compared too, since the file stores four records
            // whatever the count. With two champions, slots 2 and 3 are compared and empty_slots
            // is 2; a full party has none, and 0 of 0 counts as all equal.
            for (int k = count; k < 4; ++k)
                if (std::memcmp(pa + kChampion * (size_t)k, pb + kChampion * (size_t)k, kChampion) == 0)
                    ++r->empty_equal;
            r->empty_all_equal = r->empty_equal == r->empty_slots;
        }
    }
    if (a.portraits && b.portraits) {
        Tk1Pc34RoundtripSection &p = r->portraits;
        compare_bytes(&p, a.portraits, kPortraits, b.portraits, kPortraits, TK1_CHAMPION_PORTRAIT_SIZE);
        // Replaces the mark set by compare_bytes: the portraits are present only if both hashes
        // are nonzero.
        p.present = p.fnv[0] != 0 && p.fnv[1] != 0;
    }
    static const uint8_t kSpecial[] = {13, 24, 25};
    static const uint8_t kReactions[] = {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};
    static const uint8_t kDoorSquare[] = {1, 2, 5, 6, 7, 8, 9, 10, 60, 65};
    compare_rows(&r->special_events, a, b, kSpecial, sizeof kSpecial);
    compare_rows(&r->group_reactions, a, b, kReactions, sizeof kReactions);
    compare_rows(&r->door_square_events, a, b, kDoorSquare, sizeof kDoorSquare);
    // Offsets and widths within one champion record, paired by index. The status words at 52, 56
    // and 60 are the ones the fixture writer fills with health, stamina and mana; the words after
    // them, holding bar + 10 there, are not compared.
    static const size_t kInventoryAt[] = {28, 32, 271, 211}, kInventoryWidth[] = {1, 1, 2, 12};
    static const size_t kStatusAt[] = {42, 50, 52, 56, 60}, kStatusWidth[] = {1, 2, 2, 2, 2};
    static const size_t kLifeAt[] = {0}, kLifeWidth[] = {29};
    // The last two numbers are the count of fields and the index into source_fingerprints. Only
    // the inventory also asks for the same leader on both sides.
    compare_champion_fields(&r->inventory, a, b, h0, h1, true, kInventoryAt, kInventoryWidth, 4, 4);
    compare_champion_fields(&r->status, a, b, h0, h1, false, kStatusAt, kStatusWidth, 5, 2);
    compare_champion_fields(&r->lifecycle, a, b, h0, h1, false, kLifeAt, kLifeWidth, 1, 3);

    // Altar rebirths: their event rows, and the records of the champions
    // they name.
    const std::vector<std::vector<uint8_t>> ra = rebirth_rows(a), rb = rebirth_rows(b);
    std::vector<uint8_t> fa, fb, ca, cb;
    for (const auto &row : ra) fa.insert(fa.end(), row.begin(), row.end());
    for (const auto &row : rb) fb.insert(fb.end(), row.begin(), row.end());
    compare_bytes(&r->rebirth_events, fa.data(), fa.size(), fb.data(), fb.size(), kEventRecord);
    if (a.size[2] == kParty && b.size[2] == kParty) {
        // The source's rows pick the champions for both sides, so the same slots are set against
        // each other even if the reload's rebirths differ. A champion named by two events is added
        // twice on both sides.
        for (const auto &row : ra) {
            const int champion = row[5];
            // Byte 5 of the event is the champion's slot. One outside the source's party is
            // skipped, which also keeps the offset within the four records.
            if (champion >= h0.party_count || champion > 3) continue;
            const uint8_t *x = a.plain[2].data() + kChampion * (size_t)champion;
            const uint8_t *y = b.plain[2].data() + kChampion * (size_t)champion;
            ca.insert(ca.end(), x, x + kChampion);
            cb.insert(cb.end(), y, y + kChampion);
        }
        compare_bytes(&r->rebirth_champions, ca.data(), ca.size(), cb.data(), cb.size(), kChampion);
    }
    compare_by_slot(&r->explosions, a, b, 25);
    compare_by_slot(&r->fluxcages, a, b, 24);
    compare_sensor_launchers(&r->sensor_launchers, source, source_size, reload, reload_size);

    if (r->rebirth_events.rows[0] > 0) {
        r->emission_present = 1;
        // Sums up the sections filled above, so this block has to stay after them.
        r->emission_all_sections = r->rebirth_events.equal && r->header_values_equal && r->part_sizes_equal &&
                                   r->champion_records.equal && r->party_info.equal && r->events.equal &&
                                   r->timeline.equal && r->tail_bytes_equal;
        Tk1SaveFingerprint mix;
        // The values mixed are those of the source side, index 0, so the hash tells which source
        // was used and not whether the reload matched it. Changing the order or the set of values
        // changes the hash.
        for (uint32_t v : {r->rebirth_events.rows[0], r->events.fnv[0], r->timeline.fnv[0],
                           r->champion_records.fnv[0], r->party_info.fnv[0], r->tail_fnv[0]})
            mix.u32(v);
        r->emission_hash = mix.done();
    }
    // The source's events part as the input the rebirths came from.
    if (r->rebirth_events.rows[1] > 0 && source_size >= 640 && a.size[3] == b.size[3]) {
        r->input_file_size = (uint32_t)source_size;
        r->input_file_fnv = fnv(source, source_size);
        r->input_events_offset = (uint32_t)a.offset[3];
        r->input_events_size = (uint32_t)a.size[3];
        // Hashes the part as it stands encoded in the file, so it differs in kind from events.fnv,
        // which is taken over the plain bytes.
        r->input_events_fnv = fnv(source + a.offset[3], a.size[3]);
        r->input_valid = r->input_file_fnv != 0 && r->input_events_fnv != 0;
    }
}

// The source's own active-group and party parts over the export's, the
// header's checksums and keys set to match and its balance word made again.
int splice(const uint8_t *source, size_t source_size, const Tk1OriginalPc34Handoff &h, uint8_t *out,
           size_t n) {
    // The part lengths found in the export must be prefixed ones. The next length word is at 512 +
    // 2 + 128 = 642, so 644 bytes are the least that let it be read.
    if (n < 644 || gk_le16(out + kHeader) != kGlobal) return -3;
    const uint32_t in_use = h.groups_in_use, decoded = h.groups_decoded;
    if (decoded > TK1_PC34_HANDOFF_GROUP_SLOTS || decoded < in_use) return -3;
    const size_t p1 = kHeader + 2 + kGlobal;
    const size_t l1 = gk_le16(out + p1);
    // The groups are overwritten in place, so the export's part must be exactly as long as the
    // source's decoded groups. The extra 2 covers the next length word. Three groups need 48 bytes
    // and put the party's length at 642 + 2 + 48 = 692.
    if (l1 != kGroupRecord * decoded || n - (p1 + 2) < l1 + 2) return -3;
    const size_t p2 = p1 + 2 + l1;
    if (gk_le16(out + p2) != kParty || n - (p2 + 2) < kParty) return -3;
    if (h.part_sizes[2] != kParty || h.party_part_offset > source_size ||
        source_size - h.party_part_offset < kParty)
        return -3;
    uint8_t header[kHeader];
    size_t cursor = 0;
    // The header is decoded into a copy; the one in out stays as it is until the final write.
    if (!tk1_v1_original_save_pc34_f0429_read_header(out, n, &cursor, header, kHeader)) return -3;
    uint8_t *groups = out + p1 + 2;
    // Entry 0 of a group row is a 16-bit word and the next 14 are single bytes, which together
    // fill the 16-byte record.
    for (uint32_t i = 0; i < decoded; ++i) {
        uint8_t *g = groups + kGroupRecord * i;
        gk_put_le16(g, (uint16_t)h.groups[i][0]);
        for (int b = 0; b < 14; ++b) g[2 + b] = (uint8_t)h.groups[i][1 + b];
    }
    // The records were just written plain, so this call encodes them in place with the export's
    // key for part 1 and returns the sum for the header. All records must be written before it
    // runs.
    const uint16_t group_sum =
        F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(groups, l1 / 2, gk_le16(header + 312));
    const uint16_t party_key = (uint16_t)h.party_part_key;
    // The party part is copied still encoded, so its source key has to go with it into the header;
    // the export's key would not decode it. The sum is taken over the encoded bytes without
    // changing them.
    std::memcpy(out + p2 + 2, source + h.party_part_offset, kParty);
    const uint16_t party_sum = F0418_SAVEUTIL_GetChecksumPC34_Compat(out + p2 + 2, kParty / 2, party_key);
    // Keys stand at 310 + 2 * part and sums at 342 + 2 * part: part 1 has 312 and 344, part 2 has
    // 314 and 346.
    gk_put_le16(header + 344, group_sum);
    gk_put_le16(header + 314, party_key);
    gk_put_le16(header + 346, party_sum);
    uint16_t filler[127];
    // The export's first 127 header words are passed back as filler. The 128th word, at byte 254,
    // is not among them, as it depends on the others.
    for (int i = 0; i < 127; ++i) filler[i] = gk_le16(header + 2 * i);
    cursor = 0;
    return tk1_v1_original_save_pc34_f0430_write_obfuscated_header(out, n, &cursor, header, kHeader, filler, 127)
               ? 0
               : -3;
}

// A file read whole: -4 no file, -2 unreadable or 2 GiB and more.
int read_whole(const char *path, std::vector<uint8_t> *out) {
    if (!path || !path[0]) return -4;
    FILE *f = std::fopen(path, "rb");
    if (!f) return -4;
    int code = 0;
    if (std::fseek(f, 0, SEEK_END) != 0) code = -2;
    const long end = code == 0 ? std::ftell(f) : -1;
    // A failed seek above leaves end at -1, so one test covers a failed seek, a failed ftell and a
    // file that is too large. The second seek goes back to the start for the read.
    if (end < 0 || (uint64_t)end >= kTwoGiB || std::fseek(f, 0, SEEK_SET) != 0) code = -2;
    if (code == 0) {
        out->resize((size_t)end);
        // A short read counts as unreadable. An empty file skips the read and gives code 0 with an
        // empty vector.
        if (end > 0 && std::fread(out->data(), 1, (size_t)end, f) != (size_t)end) code = -2;
    }
    std::fclose(f);
    return code;
}

// The program's own saves carry the export manifest: not an original.
bool has_manifest(const std::vector<uint8_t> &bytes) {
    uint16_t version = 0, game = 0;
    uint32_t size = 0;
    const int peek = F0799_SAVEGAME_PC34PeekManifest_Compat(bytes.data(), bytes.size(), &version, &game, &size);
    // Both results count as a manifest found; the file entry points then return -2.
    return peek == 1 || peek == -11;
}

}  // namespace

// Folds the first 256 bytes into one word: 32 groups of four little-endian words, each group
// taking the last result through add, xor, subtract and xor. The casts wrap every step to 16 bits.
// A first group of 1, 2, 3, 4 gives 0 + 1 = 1, 1 ^ 2 = 3, 3 - 3 = 0, 0 ^ 4 = 4, and 4 goes into
// the next group.
uint16_t original_pc34_header_first_half_checksum(const uint8_t header[512]) {
    uint16_t v = 0;
    for (int g = 0; g < 32; ++g) {
        const uint8_t *p = header + 8 * g;
        v = (uint16_t)(((uint16_t)((uint16_t)(gk_le16(p) + v) ^ gk_le16(p + 2)) - gk_le16(p + 4)) ^ gk_le16(p + 6));
    }
    return v;
}

// Sets the word at byte 254 so that the checksum above comes out as target. The 254 bytes before
// it must be final, as a later change to them would undo the result.
void original_pc34_fix_header_noise_checksum(uint8_t header[512], uint16_t target) {
    uint16_t v = 0;
    for (int g = 0; g < 31; ++g) {
        const uint8_t *p = header + 8 * g;
        v = (uint16_t)(((uint16_t)((uint16_t)(gk_le16(p) + v) ^ gk_le16(p + 2)) - gk_le16(p + 4)) ^ gk_le16(p + 6));
    }
    const uint8_t *p = header + 8 * 31;
    v = (uint16_t)((uint16_t)((uint16_t)(gk_le16(p) + v) ^ gk_le16(p + 2)) - gk_le16(p + 4));
    // The fold ends with an xor by this very word, so it can be solved for directly. With v =
    // 0x1234 and a target of 0x00FF the word is 0x12CB, and 0x1234 ^ 0x12CB gives 0x00FF again.
    gk_put_le16(header + 254, (uint16_t)(target ^ v));
}

int tk1_original_save_dungeon_tail_f0422_roundtrip_ok(const uint8_t *tail, size_t length, uint16_t stored) {
    if (!tail || length < 2) return 0;
    uint16_t sum = 0;
    // A plain byte sum that wraps at 65,536, leaving out the last two bytes, where the sum itself
    // is stored: 300 bytes of 255 add up to 76,500 and give 10,964.
    for (size_t i = 0; i < length - 2; ++i) sum = (uint16_t)(sum + tail[i]);
    return sum == stored ? 1 : 0;
}

// Returns 0 on success, -1 for bad arguments, -3 when the export or the splice fails, or the
// loader's own code. out_written is set only on success, though out may have been written before a
// failure.
int tk1_v1_original_save_pc34_roundtrip_world_bytes(const uint8_t *bytes, size_t size, uint32_t game_code,
                                                    uint8_t *out, size_t capacity, size_t *out_written,
                                                    Tk1OriginalPc34Handoff *out_source,
                                                    Tk1OriginalPc34Handoff *out_reload) {
    if (!bytes || !out || !out_written || size >= kTwoGiB || capacity >= kTwoGiB) return -1;
    Record source;
    size_t n = 0;
    {
        // The block ends the first world's life before the second is made, so the reload can take
        // its state only from the exported bytes.
        Scratch s;
        const int code = s.load(bytes, size, source.h.get());
        if (code != 0) return code;
        if (F0802_SAVEGAME_ExportPC34FromWorld_Compat(s.w, game_code, out, capacity, &n) != 0) return -3;
    }
    // Asking for the source handoff also changes the output: only then are the source's group and
    // party parts spliced in. With a null out_source, out keeps the plain export.
    if (out_source) {
        if (splice(bytes, size, *source.h, out, n) != 0) return -3;
        *out_source = *source.h;
    }
    Record reload;
    Scratch again;
    const int code = again.load(out, n, reload.h.get());
    // Copied before the code is looked at, so a caller gets the reload's handoff even when that
    // load failed.
    if (out_reload) *out_reload = *reload.h;
    if (code == 0) *out_written = n;
    return code;
}

int tk1_v1_original_save_pc34_roundtrip_world_reload_bytes(const uint8_t *bytes, size_t size, uint32_t game_code,
                                                           uint8_t *out, size_t capacity, size_t *out_written,
                                                           Tk1Pc34RoundtripReceipt *out_receipt) {
    // Cleared before anything can fail, so an early return leaves zeros, and fill_receipt relies
    // on sections it skips being zero.
    if (out_receipt) std::memset(out_receipt, 0, sizeof *out_receipt);
    // Both handoffs are always asked for, so the splice always takes place on this path, with or
    // without a receipt.
    Record source, reload;
    int code = tk1_v1_original_save_pc34_roundtrip_world_bytes(bytes, size, game_code, out, capacity, out_written,
                                                               source.h.get(), reload.h.get());
    if (code != 0) return code;
    Scratch third;
    code = third.load(out, *out_written, nullptr);
    if (code != 0) return code;
    if (!out_receipt) return 0;
    fill_receipt(bytes, size, out, *out_written, *source.h, *reload.h, third, out_receipt);
    // A -3 from here comes after a complete round trip: out, out_written and the receipt are all
    // filled, and the receipt shows which fact differed.
    return out_receipt->identity ? 0 : -3;
}

int tk1_v1_original_save_pc34_roundtrip_world_file(const char *path, uint32_t game_code, uint8_t *out,
                                                   size_t capacity, size_t *out_written,
                                                   Tk1OriginalPc34Handoff *out_source,
                                                   Tk1OriginalPc34Handoff *out_reload) {
    if (!path || !out || !out_written) return -1;
    std::vector<uint8_t> bytes;
    const int code = read_whole(path, &bytes);
    if (code != 0) return code;
    // -2 thus means either an unreadable or too large file or one with a manifest; a missing file
    // gives -4.
    if (has_manifest(bytes)) return -2;
    return tk1_v1_original_save_pc34_roundtrip_world_bytes(bytes.data(), bytes.size(), game_code, out, capacity,
                                                           out_written, out_source, out_reload);
}

int tk1_v1_original_save_pc34_roundtrip_world_reload_file(const char *path, uint32_t game_code, uint8_t *out,
                                                          size_t capacity, size_t *out_written,
                                                          Tk1Pc34RoundtripReceipt *out_receipt) {
    if (!path || !out || !out_written) return -1;
    std::vector<uint8_t> bytes;
    const int code = read_whole(path, &bytes);
    if (code != 0) return code;
    if (has_manifest(bytes)) return -2;
    return tk1_v1_original_save_pc34_roundtrip_world_reload_bytes(bytes.data(), bytes.size(), game_code, out,
                                                                  capacity, out_written, out_receipt);
}

// Like the reload entry point for files, but the receipt is required and the file must first match
// its provenance record. Until that check passes the receipt is not touched.
int tk1_v1_original_save_pc34_roundtrip_provenanced_file(const char *path, uint32_t game_code, uint8_t *out,
                                                         size_t capacity, size_t *out_written,
                                                         Tk1Pc34RoundtripReceipt *out_receipt) {
    if (!path || !out || !out_written || !out_receipt) return -1;
    std::vector<uint8_t> bytes;
    const int code = read_whole(path, &bytes);
    if (code != 0) return code;
    if (has_manifest(bytes)) return -2;
    if ((uint64_t)bytes.size() > 0xFFFFFFFFull) return -3;
    char url[TK1_PROVENANCE_URL_SIZE];
    // The sidecar is looked up by path and checked with the file's size and FNV hash; any result
    // but 1 stops the run before a world is loaded.
    if (tk1_original_save_corpus_provenance_sidecar(path, (uint32_t)bytes.size(), fnv(bytes.data(), bytes.size()),
                                                    url) != 1)
        return -3;
    return tk1_v1_original_save_pc34_roundtrip_world_reload_bytes(bytes.data(), bytes.size(), game_code, out,
                                                                  capacity, out_written, out_receipt);
}

// --- The fixture builder ------------------------------------------------------------

namespace {

struct FixtureChampion {
    const char *name, *title;
    int health, stamina, mana;
    uint8_t statistic;
};
constexpr FixtureChampion kFixtureChampions[3] = {
    {"ARNIK", "THE STEADY", 60, 70, 12, 45},
    {"BELRA", "OF THE FENS", 48, 55, 30, 40},
    {"CORWEN", "STONEHAND", 75, 80, 4, 52},
};
constexpr uint16_t kFixtureKeys[5] = {0x1D3B, 0x5A27, 0x7C91, 0x2E48, 0x6B05};

}  // namespace

// Fills one 319-byte record from scratch, at the offsets that the comparisons above read.
void write_original_pc34_fixture_champion(uint8_t record[319], int which, int direction) {
    // There are three sets of values for four slots, so champion 3 gets those of champion 0, but
    // byte 29 still holds its own number.
    const FixtureChampion &c = kFixtureChampions[which % 3];
    std::memset(record, 0, 319);
    std::memcpy(record, c.name, std::strlen(c.name));
    std::memcpy(record + 8, c.title, std::strlen(c.title));
    record[28] = (uint8_t)(direction & 3);
    record[29] = (uint8_t)(which & 3);
    const int bars[3] = {c.health, c.stamina, c.mana};
    // Each bar is a pair of words, the value and then the value + 10: for champion 0, health puts
    // 60 at byte 52 and 70 at 54.
    for (int b = 0; b < 3; ++b) {
        gk_put_le16(record + 52 + 4 * b, (uint16_t)bars[b]);
        gk_put_le16(record + 54 + 4 * b, (uint16_t)(bars[b] + 10));
    }
    gk_put_le16(record + 66, 1500);  // food
    gk_put_le16(record + 68, 1500);  // water
    for (int s = 0; s < 6; ++s) {
        // Records of three bytes, of which the first two are set. For champion 0 and s = 2, byte
        // 79 is 50 and byte 80 is 47, so each statistic gets a value of its own.
        record[73 + 3 * s] = (uint8_t)(c.statistic + 5);
        record[74 + 3 * s] = (uint8_t)(c.statistic + s);
    }
    // Each value differs by k and by champion: for which = 1 and k = 2 it is 125 * 4 = 500, at
    // byte 105.
    for (int k = 0; k < 4; ++k) gk_put_le32(record + 93 + 6 * k, 125u * (uint32_t)(k + 1 + which));
    for (int box = 0; box < 30; ++box) gk_put_le16(record + 211 + 2 * box, 0xFFFF);
    gk_put_le16(record + 271, 0xFFFF);
}

// Builds a save with header, five parts and portraits but no dungeon tail. The same parameters
// give the same bytes. Returns 0, -1 for bad parameters or -2 when the buffer is too small or a
// part or header cannot be written.
int tk1_v1_original_save_pc34_build_handoff_fixture_bytes(const Tk1Pc34FixtureParameters *p, uint8_t *out,
                                                          size_t capacity, size_t *out_written) {
    if (!p || !out || !out_written) return -1;
    const int champions = p->champion_count, groups = p->group_count, events = p->event_count;
    // A leader of -1 is always accepted. With champions it must otherwise name one of them; with
    // an empty party only -1 and 0 pass.
    if (champions < 0 || champions > 4 || groups < 1 || groups > 3 || events < 1 || events > 4 ||
        p->party_direction < 0 || p->party_direction > 3 || p->leader < -1 ||
        (champions > 0 ? p->leader >= champions : p->leader > 0))
        return -1;
    // A seed of 0 stands for the default, 0x5EED or 24,301, which gives a game time of 1000 + 301
    // = 1,301.
    const uint16_t seed = p->seed ? p->seed : 0x5EED;
    std::vector<uint8_t> parts[5];
    std::vector<uint8_t> &g = parts[0];
    g.assign(kGlobal, 0);
    const uint32_t time = 1000u + seed % 1000u;
    gk_put_le32(g.data(), time);
    gk_put_le16(g.data() + 10, (uint16_t)champions);
    gk_put_le16(g.data() + 12, (uint16_t)p->party_x);
    gk_put_le16(g.data() + 14, (uint16_t)p->party_y);
    gk_put_le16(g.data() + 16, (uint16_t)p->party_direction);
    gk_put_le16(g.data() + 20, (uint16_t)p->leader);
    gk_put_le16(g.data() + 22, (uint16_t)p->leader);
    gk_put_le16(g.data() + 24, (uint16_t)events);
    gk_put_le16(g.data() + 26, (uint16_t)events);
    // This word and the group count at byte 46 are the two that read_file_parts sizes the parts by
    // when a save has no prefixes, so they must agree with the parts built below.
    gk_put_le16(g.data() + 28, (uint16_t)events);
    gk_put_le16(g.data() + 30, (uint16_t)groups);
    gk_put_le16(g.data() + 46, (uint16_t)groups);
    parts[1].assign(kGroupRecord * (size_t)groups, 0);
    for (int i = 0; i < groups; ++i) {
        uint8_t *r = parts[1].data() + kGroupRecord * (size_t)i;
        // The thing type goes in from bit 10 up and the group's index below it. Each group stands
        // one square further along x than the last, starting next to the party.
        gk_put_le16(r, (uint16_t)((TK1_THING_GROUP << 10) | i));
        r[8] = (uint8_t)(p->party_x + 1 + i);
        r[9] = (uint8_t)p->party_y;
    }
    parts[2].assign(kParty, 0);
    for (int k = 0; k < champions; ++k)
        write_original_pc34_fixture_champion(parts[2].data() + kChampion * (size_t)k, k, p->party_direction);
    parts[3].assign(kEventRecord * (size_t)events, 0);
    parts[4].assign(2 * (size_t)events, 0);
    for (int i = 0; i < events; ++i) {
        uint8_t *e = parts[3].data() + kEventRecord * (size_t)i;
        // The events fire 10 ticks apart, stored low byte first: at time 1,301 the first fires at
        // 1,311, which gives bytes 31, 5 and 0. As the times rise with i, the index list 0, 1, 2
        // in part 4 is already in time order.
        const uint32_t fire = time + 10u * (uint32_t)(i + 1);
        e[0] = (uint8_t)fire;
        e[1] = (uint8_t)(fire >> 8);
        e[2] = (uint8_t)(fire >> 16);
        e[4] = 22;  // a timed event of the whole game, tied to no square
        gk_put_le16(parts[4].data() + 2 * i, (uint16_t)i);
    }
    // The size is worked out in full before the first write, so a buffer that is too small is left
    // untouched. Each part adds two bytes for its length word.
    size_t total = kHeader + kPortraits;
    for (const std::vector<uint8_t> &part : parts) total += 2 + part.size();
    if (capacity < total) return -2;
    uint8_t header[kHeader] = {};
    header[298] = 1;
    header[299] = 5;
    gk_put_le32(header + 306, seed);
    gk_put_le16(header + 374, p->header_word ? p->header_word : 9);
    gk_put_le16(header + 376, 10);
    size_t at = kHeader;
    for (int k = 0; k < 5; ++k) {
        uint16_t sum = 0;
        const int n = tk1_v1_original_save_pc34_write_part_f0420(out + at, capacity - at, parts[k].data(),
                                                                parts[k].size(), kFixtureKeys[k], &sum);
        if (n <= 0) return -2;
        // Key and sum go where read_file_parts and splice look for them. The sums are known only
        // once the parts are written, which is why the header is written last.
        gk_put_le16(header + 310 + 2 * k, kFixtureKeys[k]);
        gk_put_le16(header + 342 + 2 * k, sum);
        at += (size_t)n;
    }
    std::memset(out + at, 0, kPortraits);
    at += kPortraits;
    // Fixed filler words; word 10 is the second half's key.
    uint16_t filler[127];
    for (int i = 0; i < 127; ++i) filler[i] = (uint16_t)(0x9E37u * (uint32_t)(i + 1) + seed);
    size_t cursor = 0;
    if (!tk1_v1_original_save_pc34_f0430_write_obfuscated_header(out, capacity, &cursor, header, kHeader, filler,
                                                                 127))
        return -2;
    *out_written = at;
    return 0;
}

// Returns 1 when all inputs were given, not when they match; the verdicts are in the receipt. The
// fields it owns are cleared first, so a null input leaves no old values behind.
int tk1_original_save_header_part_shape_match(const Tk1OriginalSaveClassification *source,
                                              const Tk1OriginalSaveClassification *reload,
                                              const uint32_t source_sizes[5],
                                              const uint32_t reload_sizes[5],
                                              Tk1Pc34RoundtripReceipt *r) {
    if (!r) return 0;
    r->header_present = 0;
    r->header_values_equal = 0;
    r->part_sizes_equal = 0;
    std::memset(r->format_byte, 0, sizeof r->format_byte);
    std::memset(r->word374, 0, sizeof r->word374);
    std::memset(r->word376, 0, sizeof r->word376);
    std::memset(r->game_id, 0, sizeof r->game_id);
    std::memset(r->part_sizes, 0, sizeof r->part_sizes);
    if (!source || !reload || !source_sizes || !reload_sizes) return 0;
    // Both headers must check and both files hold their five parts before
    // their values are compared at all.
    r->header_present = source->header_checksum_valid && reload->header_checksum_valid &&
                        source->parts_verified == 5 && reload->parts_verified == 5;
    const Tk1OriginalSaveClassification *cs[2] = {source, reload};
    // The values are recorded even when a header did not check, so the receipt can show them; only
    // the verdict below depends on header_present.
    for (int i = 0; i < 2; ++i) {
        r->format_byte[i] = cs[i]->format_byte;
        r->word374[i] = cs[i]->word374;
        r->word376[i] = cs[i]->word376;
        r->game_id[i] = cs[i]->game_id;
    }
    if (r->header_present) {
        r->header_values_equal = r->format_byte[0] == r->format_byte[1] &&
                                 r->word374[0] == r->word374[1] && r->word376[0] == r->word376[1] &&
                                 r->game_id[0] == r->game_id[1];
    }
    // The sizes are compared whatever the state of the headers, so part_sizes_equal can be 1 while
    // header_present is 0.
    bool sizes = true;
    for (int k = 0; k < 5; ++k) {
        r->part_sizes[0][k] = source_sizes[k];
        r->part_sizes[1][k] = reload_sizes[k];
        sizes = sizes && source_sizes[k] == reload_sizes[k];
    }
    r->part_sizes_equal = sizes ? 1 : 0;
    return 1;
}
