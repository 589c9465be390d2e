/*
 * Finds save files under a root folder, works out their kind and condenses the results into
 * receipts with checksums. A scan first probes the named last-session and slot files, then walks
 * the folder tree. Both routes feed one classifier, which fills the caller's Tk2SaveCorpusScan
 * with counts, totals and a capped list of entries. Each entry keeps hashes of the file and of its
 * payload, so the loader can read the file again later and refuse it if either has changed. The
 * probes further down run a scan of their own and fold its results into digests.
 */
#include "tk2/saves/tk2_v1_save_corpus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "shared/core/gk_fnv.h"
#include "tk2/saves/tk2_v1_save_slots.h"
#include "tk2/saves/tk2_v1_session.h"
#include "tk2/saves/tk2_v1_wmsave_parse.h"

namespace {

// Limit for the payload alone, header excluded: 2 << 20 is 2097152 bytes. The state probe sizes
// its load buffer by the same constant, so an entry the classifier accepted cannot fail there for
// lack of room.
constexpr uint64_t kLargestPayload = 2u << 20;
constexpr uint32_t kCombinedSeed = 0x54324B53u;  // any fixed non-zero start

// Owns a malloc-style buffer. Keep it as a local and do not copy it: the implicit copy would share
// the pointer and free it twice.
struct Bytes {
    uint8_t *data = nullptr;
    size_t size = 0;
    ~Bytes() { std::free(data); }
    // Drops the earlier buffer first, so one object can be read into repeatedly. A null or empty
    // path fails without calling the loader.
    bool read(const char *path) {
        std::free(data);
        data = nullptr;
        size = 0;
        return path && *path && asset_read_path_alloc(path, &data, &size) == 1 && data;
    }
};

// The default start is the standard 32-bit FNV-1a offset basis. Passing an earlier result as h
// continues that hash over the next piece of data.
uint32_t fnv(const uint8_t *p, size_t n, uint32_t h = 2166136261u) {
    return gk_fnv1a32_update(h, p, n);
}

// A path the record cannot hold whole is left empty: a cut path would name
// another file.
void copy_path(char (&to)[256], const char *from) {
    // The longest path that fits is 255 characters, since the copy below takes n + 1 bytes to
    // include the terminator.
    const size_t n = std::strlen(from);
    if (n >= sizeof to) {
        to[0] = '\0';
        return;
    }
    std::memcpy(to, from, n + 1);
}

bool canonical(const char *name) {
    if (std::strcmp(name, "WMSave.dat") == 0 || std::strcmp(name, "WMSave.bak") == 0) return true;
    // The length test comes first and makes the fixed indexes valid. The match is case-sensitive
    // and covers WMSave00.dat to WMSave99.dat; a numbered backup such as WMSave03.bak does not
    // match.
    return std::strlen(name) == 12 && std::strncmp(name, "WMSave", 6) == 0 && name[6] >= '0' && name[6] <= '9' &&
           name[7] >= '0' && name[7] <= '9' && std::strcmp(name + 8, ".dat") == 0;
}

// A valid file's bookkeeping, then its classification.
void count_valid(Tk2SaveCorpusScan *s, const char *path, uint64_t payload) {
    // Only sizes and the first path are recorded here; the callers run the classifier separately,
    // so a file can count as valid and still be rejected.
    if (payload > s->largest_valid) s->largest_valid = payload;
    s->total_valid += payload;
    // If the path was too long to copy, the field is still empty and the next valid file fills it.
    if (!s->first_valid_path[0]) copy_path(s->first_valid_path, path);
}

// Probes one named file: 0 absent, 1 present but invalid, 2 valid.
int probe_named(Tk2SaveCorpusScan *s, const char *root, int last_session, int slot, int backup, char *path,
                uint64_t *payload) {
    *payload = 0;
    // The caller's path buffer must hold 256 bytes. On success it names the spelling that was
    // found, which the caller then hands to the classifier.
    if (!tk2_wmsave_root_variant_path(root, last_session, slot, backup, path, 256)) return 0;
    size_t n = 0;
    const int probe = tk2_wmsave_probe_path(path, &n);
    if (probe == 1) s->present_invalid += 1;
    if (probe == 2) {
        *payload = n;
        count_valid(s, path, n);
    }
    return probe;
}

}  // namespace

uint32_t tk2_wmsave_corpus_file_hash(const char *path) {
    Bytes b;
    // 0 doubles as the failure value, so the classifier treats a hash of 0 as an unreadable file.
    if (!b.read(path)) return 0;
    return fnv(b.data, b.size);
}

// Returns 1 when the file is accepted and 0 otherwise. Rejections are counted, except for null
// arguments, which leave the scan untouched. payload_len comes from an earlier probe, and the file
// must still have exactly that length plus the header.
int tk2_wmsave_corpus_classify_payload(Tk2SaveCorpusScan *s, const char *path, uint64_t payload_len,
                                       int big_endian) {
    if (!s || !path) return 0;
    auto reject = [&]() {
        s->rejected += 1;
        return 0;
    };
    if (payload_len < 1 || payload_len > kLargestPayload) return reject();
    Bytes file;
    // This first hash is the reference for the whole call: the bytes parsed below and a fresh read
    // after parsing must both match it.
    const uint32_t file_check = tk2_wmsave_corpus_file_hash(path);
    if (file_check == 0 || !file.read(path) || file.size != payload_len + TK2_SLOT_HEADER_BYTES ||
        !tk2_wmsave_header_valid(file.data, file.size))
        return reject();
    const uint8_t *payload = file.data + TK2_SLOT_HEADER_BYTES;
    auto candidate = std::make_unique<Tk2SaveCandidate>();
    int kind;
    // The session parser goes first and reports success as 0; only when it fails is the payload
    // tried as a raw dungeon prefix, whose parser reports success as non-zero. The byte order
    // matters to the second one alone.
    if (tk2_v1_session_parse_save_candidate(candidate.get(), payload, payload_len) == 0) {
        kind = candidate->kind;
    } else {
        Tk2SaveDungeonReceipt d;
        if (!tk2_v1_parse_raw_wmsave_dungeon_prefix(payload, payload_len, big_endian, &d)) return reject();
        kind = 2;
    }
    // Catches a file that was rewritten while it was being parsed. No counter for an accepted file
    // has been touched yet, so rejecting here leaves the scan consistent.
    if (fnv(file.data, file.size) != file_check || tk2_wmsave_corpus_file_hash(path) != file_check) return reject();
    // Kind 0 parses correctly but is not accepted, so it raises both sessions_seen and rejected.
    if (kind == 0) {
        s->sessions_seen += 1;
        return reject();
    }
    if (kind == 1)
        s->t2rs_seen += 1;
    else
        s->originals_seen += 1;
    s->accepted += 1;
    if (payload_len > s->largest_accepted) s->largest_accepted = payload_len;
    s->total_accepted += payload_len;
    // Stays open until a path fits, so an accepted file with an overlong path is replaced by the
    // next one. The kind is renumbered here: entry kind 1 is stored as 2, anything else as 3.
    if (!s->first_accepted_path[0]) {
        copy_path(s->first_accepted_path, path);
        s->first_accepted_length = payload_len;
        s->first_accepted_kind = kind == 1 ? 2 : 3;
    }
    // Once the list is full, files are still accepted and counted but no longer listed. The probes
    // compare entry_count with accepted to detect this.
    if (s->entry_count < TK2_CORPUS_ENTRIES) {
        Tk2SaveCorpusEntry &e = s->entries[s->entry_count++];
        std::memset(&e, 0, sizeof e);
        e.kind = kind;
        e.big_endian = kind == 2 && big_endian ? 1 : 0;
        e.payload_length = payload_len;
        e.payload_check = fnv(payload, payload_len);
        e.file_check = file_check;
        copy_path(e.path, path);
    }
    // One bit for each kind: kind 1 sets 0x2 and kind 2 sets 0x4.
    s->kinds_seen |= 1u << kind;
    // Chains the accepted payloads in the order they arrive, so the result depends on scan order
    // as well as content. Zero means nothing has been hashed yet and selects the seed.
    s->combined_check = fnv(payload, payload_len, s->combined_check ? s->combined_check : kCombinedSeed);
    return 1;
}

// Walks one folder and calls itself for subfolders. file_count is shared by the whole recursion,
// so the file limit applies to the tree, not to a single folder.
void tk2_wmsave_corpus_scan_recursive_impl(const char *root, const char *folder, int depth, Tk2SaveCorpusScan *s,
                                           int *file_count, int big_endian) {
    if (!root || !folder || !s || !file_count) return;
    if (*file_count >= s->file_limit) {
        s->limit_reached = 1;
        return;
    }
    DIR *dir = opendir(folder);
    if (!dir) return;
    // Collecting the names and closing the handle before any recursion means that only one
    // directory is open at a time, however deep the walk goes.
    std::vector<std::string> names;
    while (dirent *e = readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());  // the same order on every file system
    for (const std::string &name : names) {
        char path[512];
        const int n = std::snprintf(path, sizeof path, "%s/%s", folder, name.c_str());
        if (n <= 0 || (size_t)n >= sizeof path) continue;
        // stat follows symbolic links, so a linked folder is walked like a real one; the depth
        // limit is what ends a link that loops back.
        struct stat st;
        if (stat(path, &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // The root is depth 0. With a limit of 4, folders at depth 4 are still read, but a
            // subfolder found there only sets limit_reached.
            if (depth < s->depth_limit)
                tk2_wmsave_corpus_scan_recursive_impl(root, path, depth + 1, s, file_count, big_endian);
            else
                s->limit_reached = 1;
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        const bool save_name = tk2_wmsave_basename_matches_variant(name.c_str()) != 0;
        if (depth == 0 && save_name) continue;  // the named files were classified already
        size_t payload = 0;
        int probe = tk2_wmsave_probe_path(path, &payload);
        // A file with a save name is kept even when its header is invalid, so that it can be
        // counted; any other file must prove itself by content.
        if (!save_name && probe != 2) continue;
        // Tested after the filter above, so unrelated files do not use up the limit. With a limit
        // of 64, the 65th candidate sets the flag and stops this folder.
        if (*file_count >= s->file_limit) {
            s->limit_reached = 1;
            return;
        }
        if (!save_name) s->walk_by_content += 1;
        if (!canonical(name.c_str())) s->walk_other_names += 1;
        *file_count += 1;
        s->walk_examined += 1;
        // Files with save names directly in the root were skipped above, so this records the first
        // subfolder that holds a valid one.
        if (save_name && probe == 2 && !s->save_folder[0]) {
            const char *slash = std::strrchr(path, '/');
            if (slash && (size_t)(slash - path) < sizeof s->save_folder)
                std::snprintf(s->save_folder, sizeof s->save_folder, "%.*s", (int)(slash - path), path);
        }
        // Probed again so that the length passed to the classifier is as fresh as possible.
        probe = tk2_wmsave_probe_path(path, &payload);
        if (probe == 1) s->present_invalid += 1;
        if (probe != 2) continue;
        count_valid(s, path, payload);
        // A byte is wide enough here: one scan classifies at most 1 last-session file, 20 slot
        // files and 64 walked files, 85 in all.
        const uint8_t before = s->accepted;
        tk2_wmsave_corpus_classify_payload(s, path, payload, big_endian);
        if (s->accepted > before) s->walk_accepted += 1;
        s->walk_valid += 1;
    }
}

// The order of the passes decides which save becomes the first accepted one, how entries are
// listed and what combined_check comes to. Returns 1 even when no save is found.
int tk2_v1_wmsave_corpus_scan_ordered(const char *root, int big_endian, Tk2SaveCorpusScan *s) {
    if (!root || !s) return 0;
    // Clears the caller's record first, so the limits have to be set after this line.
    std::memset(s, 0, sizeof *s);
    s->depth_limit = 4;
    s->file_limit = 64;
    char path[256];
    uint64_t payload = 0;
    if (probe_named(s, root, 1, 0, 0, path, &payload) == 2) {
        s->last_session_valid = 1;
        tk2_wmsave_corpus_classify_payload(s, path, payload, big_endian);
    }
    if (probe_named(s, root, 1, 0, 1, path, &payload) == 2) {
        s->last_session_backup_valid = 1;
        // The backup adds to the valid totals either way, but is classified only when the main
        // file is not valid. Slot backups below are classified regardless.
        if (!s->last_session_valid) {
            s->backup_used = 1;
            tk2_wmsave_corpus_classify_payload(s, path, payload, big_endian);
        }
    }
    for (int slot = 0; slot < 10; ++slot) {
        if (probe_named(s, root, 0, slot, 0, path, &payload) == 2) {
            s->valid_slots += 1;
            // Slots 0 and 3 being valid gives a mask of 0x0009.
            s->slot_mask |= (uint16_t)(1u << slot);
            tk2_wmsave_corpus_classify_payload(s, path, payload, big_endian);
        }
        if (probe_named(s, root, 0, slot, 1, path, &payload) == 2) {
            s->valid_slot_backups += 1;
            tk2_wmsave_corpus_classify_payload(s, path, payload, big_endian);
        }
    }
    // Starts at zero, so the named files above do not count against the file limit.
    int files = 0;
    tk2_wmsave_corpus_scan_recursive_impl(root, root, 0, s, &files, big_endian);
    return 1;
}

int tk2_v1_wmsave_corpus_scan(const char *root, Tk2SaveCorpusScan *scan) {
    return tk2_v1_wmsave_corpus_scan_ordered(root, 0, scan);
}

// Delivers a listed payload only if the file is still the one that was scanned. Neither out nor a
// non-zero length is written until every check has passed, and a payload larger than capacity
// fails instead of being cut.
int tk2_v1_wmsave_corpus_load_receipted_candidate(const Tk2SaveCorpusEntry *e, uint8_t *out, size_t capacity,
                                                  size_t *out_len) {
    if (out_len) *out_len = 0;
    if (!e || !out || !out_len || (e->kind != 1 && e->kind != 2)) return 0;
    Bytes file;
    if (!file.read(e->path) || fnv(file.data, file.size) != e->file_check || file.size <= TK2_SLOT_HEADER_BYTES ||
        !tk2_wmsave_header_valid(file.data, file.size))
        return 0;
    const uint8_t *payload = file.data + TK2_SLOT_HEADER_BYTES;
    const size_t n = file.size - TK2_SLOT_HEADER_BYTES;
    if (n > capacity || n != e->payload_length || fnv(payload, n) != e->payload_check) return 0;
    // Parses again with the parser that matches the recorded kind, using the byte order the
    // classifier stored for kind 2.
    if (e->kind == 1) {
        auto c = std::make_unique<Tk2SaveCandidate>();
        if (tk2_v1_session_parse_save_candidate(c.get(), payload, n) != 0 || c->kind != 1) return 0;
    } else {
        Tk2SaveDungeonReceipt d;
        if (!tk2_v1_parse_raw_wmsave_dungeon_prefix(payload, n, e->big_endian, &d)) return 0;
    }
    std::memcpy(out, payload, n);
    *out_len = n;
    return 1;
}

int tk2_v1_wmsave_corpus_load_first_importable(const char *root, uint8_t *out, size_t capacity, size_t *out_len,
                                               Tk2SaveCorpusScan *scan) {
    if (out_len) *out_len = 0;
    auto scratch = std::make_unique<Tk2SaveCorpusScan>();
    // The caller's scan, if given, is filled even when nothing can be loaded; otherwise a
    // temporary one on the heap is used.
    Tk2SaveCorpusScan *s = scan ? scan : scratch.get();
    if (!tk2_v1_wmsave_corpus_scan(root, s) || !s->first_accepted_path[0]) return 0;
    for (int i = 0; i < s->entry_count; ++i)
        if (std::strcmp(s->entries[i].path, s->first_accepted_path) == 0)
            return tk2_v1_wmsave_corpus_load_receipted_candidate(&s->entries[i], out, capacity, out_len);
    return 0;
}

namespace {

uint32_t fold_values(uint32_t h, std::initializer_list<uint64_t> values) {
    for (uint64_t v : values) {
        uint8_t b[8];
        // Writes the low byte first whatever the host's byte order, so 1 is hashed as 01 followed
        // by seven zero bytes.
        for (int i = 0; i < 8; ++i) b[i] = (uint8_t)(v >> (8 * i));
        h = fnv(b, 8, h);
    }
    return h;
}

// Maps 0 to 1, so a computed check can be told from a field left at zero.
uint32_t finish(uint32_t h) { return h <= 1 ? 1 : h; }

// Fills only the fields this kind has; the timer stream, champion and dungeon fields keep the
// zeros the caller initialised.
bool fill_t2rs(Tk2SaveStateEntry &e, const uint8_t *payload, size_t n) {
    auto c = std::make_unique<Tk2SaveCandidate>();
    if (tk2_v1_session_parse_save_candidate(c.get(), payload, n) != 0 || c->kind != 1) return false;
    const Tk2SessionRecord &r = c->session;
    e.word_a = r.word_a;
    e.word_b = r.word_b;
    e.party_x = r.party_x;
    e.party_y = r.party_y;
    e.facing = r.facing;
    e.current_map = r.current_map;
    e.champion_count = r.champion_count;
    e.timer_count = r.timer_count;
    e.first_header_byte = r.byte26;
    e.flags_check = finish(fnv(r.global_flags, 8));
    e.bytes_check = finish(fnv(r.global_bytes, 64));
    uint8_t words[128];
    // The words are laid out low byte first before hashing, which keeps the check independent of
    // the host.
    for (int i = 0; i < 64; ++i) words[2 * i] = (uint8_t)r.global_words[i], words[2 * i + 1] = (uint8_t)(r.global_words[i] >> 8);
    e.words_check = finish(fnv(words, 128));
    const uint8_t spell[6] = {(uint8_t)r.spell_effect_long, (uint8_t)(r.spell_effect_long >> 8),
                              (uint8_t)(r.spell_effect_long >> 16), (uint8_t)(r.spell_effect_long >> 24),
                              (uint8_t)r.spell_effect_word, (uint8_t)(r.spell_effect_word >> 8)};
    e.spell_check = finish(fnv(spell, 6));
    return true;
}

bool fill_original(Tk2SaveStateEntry &e, const uint8_t *payload, size_t n, int big_endian) {
    auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
    if (!tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(payload, n, big_endian, fixed.get())) return false;
    const Tk2SaveFixedStateReceipt &f = *fixed;
    // These tests keep the timer slice inside the payload, keep the length subtraction from
    // wrapping and make the casts below lossless. Offsets 100 and 340, for example, give a length
    // of 240.
    if (f.timer_count > 255 || f.end_offset > n || f.end_offset >= (1ull << 32) || f.timer_offset > f.end_offset)
        return false;
    e.word_a = f.word0;
    e.word_b = f.word1;
    e.party_x = f.party_x;
    e.party_y = f.party_y;
    e.facing = (uint8_t)f.facing;
    e.current_map = (uint8_t)f.current_map;
    e.champion_count = (uint8_t)f.champion_count;
    e.timer_count = (uint8_t)f.timer_count;
    e.timer_offset = (uint32_t)f.timer_offset;
    e.timer_length = (uint32_t)(f.end_offset - f.timer_offset);
    e.timer_stream_check = finish(fnv(payload + f.timer_offset, e.timer_length));
    // The cast has to come before the shift, or the upper half would be lost: checks 1 and 2
    // combine to 0x0000000100000002.
    e.flags_bytes_check = (uint64_t)f.flags_check << 32 | f.bytes_check;
    e.fixed_words_check = f.words_check;
    std::memcpy(e.champion_check, f.champion_check, sizeof e.champion_check);
    e.champions_check = f.champions_check;
    e.buffer_check = f.buffer_check;
    e.save_state_check = f.save_state_check;
    e.running_check = f.running_check;
    e.timer_check = f.timer_check;
    e.original = 1;
    e.map_count = f.dungeon.map_count;
    std::memcpy(e.record_count, f.dungeon.record_count, sizeof e.record_count);
    e.prefix_check = f.dungeon.prefix_check;
    e.map_data_check = f.dungeon.map_data_check;
    return true;
}

}  // namespace

int tk2_v1_wmsave_state_corpus_probe_ordered(const char *root, int big_endian, Tk2SaveStateProbe *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out) return 0;
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    if (!tk2_v1_wmsave_corpus_scan_ordered(root, big_endian, scan.get())) return 0;
    out->valid = 1;
    // Set only if the capped list held every accepted save.
    out->all_accepted = scan->entry_count == scan->accepted ? 1 : 0;
    out->importable = (uint16_t)(scan->t2rs_seen + scan->originals_seen);
    std::vector<uint8_t> payload(kLargestPayload);
    uint32_t chain = 2166136261u;
    for (int i = 0; i < scan->entry_count; ++i) {
        const Tk2SaveCorpusEntry &se = scan->entries[i];
        if (se.kind != 1 && se.kind != 2) continue;
        size_t n = 0;
        if (out->entry_count >= TK2_CORPUS_ENTRIES ||
            !tk2_v1_wmsave_corpus_load_receipted_candidate(&se, payload.data(), payload.size(), &n)) {
            out->failed += 1;
            out->all_accepted = 0;
            continue;
        }
        Tk2SaveStateEntry e{};
        e.scan = se;
        const bool ok = se.kind == 1 ? fill_t2rs(e, payload.data(), n) : fill_original(e, payload.data(), n, big_endian);
        if (!ok) {
            out->failed += 1;
            continue;
        }
        // The chain runs on from entry to entry, so each entry's check also covers the ones before
        // it, and reordering the list changes the later checks.
        chain = fold_values(chain, {se.payload_check, se.file_check, e.word_a, e.word_b, e.party_x, e.party_y,
                                    e.facing, e.current_map, e.champion_count, e.timer_count, e.flags_check,
                                    e.bytes_check, e.words_check, e.spell_check, e.timer_stream_check,
                                    e.flags_bytes_check, e.champions_check, e.running_check, e.prefix_check});
        e.check = finish(chain);
        out->entries[out->entry_count++] = e;
        out->loaded += 1;
    }
    out->check = finish(fold_values(2166136261u, {(uint64_t)out->all_accepted, out->importable, out->failed}));
    return 1;
}

int tk2_v1_wmsave_state_corpus_probe(const char *root, Tk2SaveStateProbe *result) {
    return tk2_v1_wmsave_state_corpus_probe_ordered(root, 0, result);
}

// The receipt is derived from the corpus scan alone; no timer data is read here.
int tk2_v1_distant_environment_timer_corpus_probe(const char *root, Tk2CorpusPresenceReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    if (!root || !tk2_v1_wmsave_corpus_scan(root, scan.get())) return 0;
    out->valid = 1;
    out->any_present = (scan->last_session_valid || scan->last_session_backup_valid ||
                        scan->valid_slots || scan->walk_valid)
                           ? 1
                           : 0;
    out->zero = 0;
    out->one = 1;
    // A total that does not fit in 32 bits is stored as 0 instead of being cut.
    out->total_accepted = scan->total_accepted < (1ull << 32) ? (uint32_t)scan->total_accepted : 0;
    out->check = finish(
        fold_values(2166136261u, {(uint64_t)out->valid, (uint64_t)out->any_present, out->zero,
                                  out->one, out->total_accepted, scan->combined_check}));
    return 1;
}

int tk2_v1_original_timer_format_corpus_probe(const char *root, Tk2CorpusFormatReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    if (!root || !tk2_v1_wmsave_corpus_scan(root, scan.get())) return 0;
    out->valid = 1;
    // Every accepted save raises exactly one of these two counters, so the sum includes saves that
    // did not fit in the list.
    out->importable = (uint16_t)(scan->t2rs_seen + scan->originals_seen);
    out->all_accepted = scan->entry_count == scan->accepted ? 1 : 0;
    uint64_t total = 0;
    uint32_t chain = 2166136261u;
    for (int i = 0; i < scan->entry_count; ++i) {
        const Tk2SaveCorpusEntry &e = scan->entries[i];
        if (e.kind != 1 && e.kind != 2) continue;
        total += e.payload_length;
        if (out->entry_count >= TK2_CORPUS_ENTRIES) {
            out->all_accepted = 0;
            continue;
        }
        out->entries[out->entry_count] = e;
        out->marked[out->entry_count] = 1;
        ++out->entry_count;
        chain =
            fold_values(chain, {(uint64_t)e.kind, e.payload_length, e.payload_check, e.file_check});
    }
    // The scan lists at most 16, so more importable saves than listed ones
    // are the ones it had to leave out.
    if (out->importable > TK2_CORPUS_ENTRIES) out->all_accepted = 0;
    if (total >= (1ull << 32)) {
        out->all_accepted = 0;
        total = 0;
    }
    out->total_bytes = (uint32_t)total;
    // Continues from the chain of entries, so this check covers their kinds, lengths and hashes in
    // list order as well as the summary values.
    out->check = finish(fold_values(
        chain, {(uint64_t)out->importable, (uint64_t)out->all_accepted, out->total_bytes}));
    return 1;
}
