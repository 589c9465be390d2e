// The manifest, the lightweight import, the provenance side file and the
// materialisation and adoption of PC 3.4 saves.
#include "tk1/saves/tk1_pc34_import.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/saves/tk1_sectioned_save.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_world.h"

namespace {

// Reads PC 3.4 saves along two paths. The light import unscrambles the header and five
// length-prefixed parts, then fills the caller's party and timeline. The full path builds a
// scratch world and event queue beside the live pair, compares them with the handoff record and
// adopts them only if the checks hold, so a refused save leaves the running game as it was.
// Scratch and live world may share dungeon pointers, so ownership flags have to move with them. A
// text check ties a save to its side file by length and hash.
constexpr size_t kHeaderSize = 512;
// Serves both as the largest part length pc34_read_part accepts and as the size of the import's
// part buffers. Raising one without the other would let a copy run past its buffer.
constexpr size_t kPartLimit = 5120;
constexpr size_t kChampionSize = 319;
constexpr size_t kPortraitSize = TK1_CHAMPION_PORTRAIT_SIZE;
// Eight bytes with no terminator, so it has to be compared with memcmp and not as a string.
constexpr char kManifestMagic[8] = {'L', 'S', 'V', '0', '1', 'K', 'R', 'V'};

// The plain header, its second half unscrambled with word 10 as key.
bool plain_header(const uint8_t *bytes, size_t size, uint8_t out[kHeaderSize]) {
    // True tells the caller that 512 bytes were there, nothing about their contents; format,
    // manifest and keys are judged later.
    if (!bytes || size < kHeaderSize) return false;
    size_t cursor = 0;
    (void)tk1_v1_original_save_pc34_f0429_read_header(bytes, size, &cursor, out, kHeaderSize);
    return true;
}

// When present is false the other two fields are just zero and must not be read as version 0 of
// game 0.
struct Manifest {
    bool present = false;
    uint16_t version = 0, game_code = 0;
};

Manifest manifest_of(const uint8_t header[kHeaderSize]) {
    Manifest m;
    // The magic fills bytes 378 to 385, the version word follows at 386 and the game code at 388,
    // all inside the 512-byte header.
    const uint8_t *p = header + 378;
    if (std::memcmp(p, kManifestMagic, 8) != 0) return m;
    m.present = true;
    m.version = gk_le16(p + 8);
    m.game_code = gk_le16(p + 10);
    return m;
}

// The runtime kind of an imported event type; -1 for the types the
// browser's preview leaves out.
int import_kind(int type) {
    switch (type) {
    case 1: return 2;
    case 2: return 10;
    // Six types fold into one kind here, as do others below, so unpack_events_and_timeline keeps
    // the raw type in w6 for such events to tell them apart.
    case 5: case 6: case 7: case 8: case 9: case 10: return 11;
    case 20: return 15;
    case 24: return 14;
    case 25: return 4;
    case 48: case 49: return 3;
    case 53: return 16;
    case 60: return 17;
    case 61: return 18;
    case 65: return 12;
    case 70: return 7;
    case 71: case 72: case 73: case 74: case 75: case 77: case 78: case 79: return 13;
    default: return -1;
    }
}

}  // namespace

// --- Manifest --------------------------------------------------------------------------

const char *F0801_SAVEGAME_PC34GameCodeName_Compat(int code) {
    // Codes not listed still give a text, so a caller can print the result without a null test.
    switch (code) {
    case 0: return "UNSET";
    case 197: return "RQZ";
    case 209: return "TK1";
    case 210: return "TK2";
    case 212: return "VESKAR";
    case 217: return "ZORVA";
    default: return "UNKNOWN";
    }
}

// Outputs are cleared first, so they are defined on every return, and each may be null. A file
// long enough for a header gets its size reported even without a manifest. Version 2 or above
// returns BAD_VERSION, yet version and game code are still handed out. Null bytes give BAD_MAGIC,
// while a short file counts as ABSENT.
int F0799_SAVEGAME_PC34PeekManifest_Compat(const uint8_t *bytes, size_t size, uint16_t *out_version,
                                           uint16_t *out_game_code, uint32_t *out_size) {
    if (out_version) *out_version = 0;
    if (out_game_code) *out_game_code = 0;
    if (out_size) *out_size = 0;
    if (!bytes) return TK1_PC34_MANIFEST_BAD_MAGIC;
    uint8_t header[kHeaderSize];
    if (!plain_header(bytes, size, header)) return TK1_PC34_MANIFEST_ABSENT;
    if (out_size) *out_size = (uint32_t)size;
    const Manifest m = manifest_of(header);
    if (!m.present) return TK1_PC34_MANIFEST_ABSENT;
    if (out_version) *out_version = m.version;
    if (out_game_code) *out_game_code = m.game_code;
    return m.version > 1 ? TK1_PC34_MANIFEST_BAD_VERSION : TK1_PC34_MANIFEST_OK;
}

// Builds on the peek above: a save without a manifest passes unless one is required, other peek
// errors go straight through, and the code is compared last. A version 1 manifest with code 210,
// checked against 209, gives WRONG_GAME.
int F0800_SAVEGAME_PC34ValidateGameCode_Compat(const uint8_t *bytes, size_t size, int expected_game_code,
                                               int manifest_required) {
    uint16_t version = 0, code = 0;
    const int peek = F0799_SAVEGAME_PC34PeekManifest_Compat(bytes, size, &version, &code, nullptr);
    if (peek == TK1_PC34_MANIFEST_ABSENT) return manifest_required ? TK1_PC34_MANIFEST_ABSENT : TK1_PC34_MANIFEST_OK;
    if (peek != TK1_PC34_MANIFEST_OK) return peek;
    return code == expected_game_code ? TK1_PC34_MANIFEST_OK : TK1_PC34_MANIFEST_WRONG_GAME;
}

// --- Import ------------------------------------------------------------------------------

void unpack_party(const uint8_t *part, size_t length, Tk1Party *party, const uint8_t identities[4],
                  int apply_identities) {
    // Four records of 319 bytes take 1276, so this minimum keeps every champion read below inside
    // the part.
    if (!part || !party || length < 1404) return;
    // The clamp bounds the loop only; the party keeps the count it came with, so later code has to
    // clamp for itself.
    const int count = party->champion_count < 0   ? 0
                      : party->champion_count > 4 ? 4
                                                  : party->champion_count;
    for (int k = 0; k < TK1_PARTY_SIZE; ++k) {
        Tk1Champion &c = party->champions[k];
        // Slots past the count are emptied, or champions of the party held before would stay
        // behind in them.
        if (k >= count) {
            F0600_CHAMPION_InitEmpty_Compat(&c);
            continue;
        }
        tk1_pc34_unpack_champion(part + kChampionSize * (size_t)k, k, &c);
        // Comes after the unpacking, so the identity from the header has the last word.
        if (apply_identities && identities) c.identity = identities[k];
    }
}

void unpack_events_and_timeline(const uint8_t *global, const uint8_t *events, size_t event_bytes,
                                const uint8_t *order, size_t order_bytes, Tk1Timeline *tl) {
    if (!global || !tl || (!events && event_bytes) || (!order && order_bytes)) return;
    // The global part holds the clock in its first four bytes, the number of listed events at 24
    // and the number of event slots at 28. The order table names slots in the event table, and
    // events are appended in that listed order.
    const uint32_t slots = gk_le16(global + 28);
    // Both tables must cover all declared slots before the timeline is reset, so a short part
    // leaves it untouched. For 100 slots that means at least 1000 bytes of events and 200 of
    // order.
    if (slots > kTk1TimelineCapacity || event_bytes < 10u * slots || order_bytes < 2u * slots)
        return;
    F0720_TIMELINE_Init_Compat(tl, gk_le32(global));
    const uint32_t listed = gk_le16(global + 24) < slots ? gk_le16(global + 24) : slots;
    for (uint32_t i = 0; i < listed && tl->count < kTk1TimelineCapacity; ++i) {
        const uint16_t slot = gk_le16(order + 2 * i);
        // A listed slot beyond the table is skipped rather than failing the import, as are types
        // import_kind does not know; the new timeline can therefore be shorter than the saved one.
        if (slot >= slots) continue;
        const uint8_t *r = events + 10 * (size_t)slot;
        const int type = r[4], kind = import_kind(type);
        if (kind < 0) continue;
        Tk1TimelineEvent &e = tl->events[tl->count++];
        std::memset(&e, 0, sizeof e);
        e.kind = kind;
        // The tick is three little-endian bytes and the map is the fourth. Bytes 10 02 00 03 in
        // hex give tick 528 on map 3.
        e.fire_tick = (uint32_t)r[0] | ((uint32_t)r[1] << 8) | ((uint32_t)r[2] << 16);
        e.map = r[3];
        e.w10 = r[5];
        // Here bytes 6 and 7 form one word instead of a square, so x and y keep the zero from the
        // memset.
        if (kind == 13) {
            e.w5 = r[8];
            e.w6 = type;
            e.w7 = gk_le16(r + 6);
        } else if (type == 24) {
            // If bits 10 to 13 are all set, only the low ten bits, the index, are kept; otherwise
            // the whole word stays. 0x3C05 becomes 5, while 0x0405 stays 1029.
            const uint16_t thing = gk_le16(r + 8);
            e.x = r[6];
            e.y = r[7];
            e.w5 = 255;
            e.w6 = ((thing >> 10) & 15) == 15 ? (thing & 0x3FF) : thing;
            e.w7 = 50;
        } else if (type == 70) {
            e.x = r[6];
            e.y = r[7];
            // The bytes already used for x and y are read again as one signed word: FE FF gives x
            // 254, y 255 and w6 -2.
            e.w6 = (int16_t)gk_le16(r + 6);
            e.w7 = e.w8 = 70;
            // Overrides the byte copied into w10 for all types above.
            e.w10 = 0;
        } else {
            e.x = r[6];
            e.y = r[7];
            e.w5 = r[8];
            e.w6 = type;
            e.w7 = r[9];
        }
    }
}

// Takes one part at the cursor: a 16-bit byte count, then that many scrambled bytes. The part is
// copied out, unscrambled in place, and the cursor moved past it. Returns the length, which may be
// 0, or -1 with the cursor unmoved. The destination must have room for 5120 bytes.
int pc34_read_part(const uint8_t *bytes, size_t size, size_t *cursor, uint8_t *destination, uint16_t key,
                   uint16_t *out_checksum) {
    if (!bytes || !cursor || !destination || *cursor > size || size - *cursor < 2) return -1;
    const size_t n = gk_le16(bytes + *cursor);
    // The checksum and the unscrambling work on 16-bit words, so an odd length is refused. The
    // line above has made sure two bytes remain, so the unsigned subtraction cannot wrap.
    if ((n & 1) || n > kPartLimit || size - *cursor - 2 < n) return -1;
    const uint8_t *part = bytes + *cursor + 2;
    // Summed over the bytes as stored, before unscrambling; the import compares this sum with the
    // one in the header.
    if (out_checksum) *out_checksum = F0418_SAVEUTIL_GetChecksumPC34_Compat(part, n / 2, key);
    std::memcpy(destination, part, n);
    F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(destination, n / 2, key);
    *cursor += 2 + n;
    return (int)n;
}

// Everything that can fail happens before the first write to the target, so an error leaves it as
// it was. The target's party and timeline may each be null and are then skipped. With strict off,
// a checksum mismatch is ignored.
int F0796_SAVEGAME_ImportPC34_Compat(const uint8_t *bytes, size_t size, Tk1SectionedSave *target, int strict) {
    if (!bytes || !target) return TK1_PC34_NULL_ARGUMENT;
    if (size < kHeaderSize || size > (size_t)TK1_PC34_FILE_LIMIT) return TK1_PC34_BAD_FILE_SIZE;
    uint8_t header[kHeaderSize];
    (void)plain_header(bytes, size, header);
    const uint32_t game_id = gk_le32(header + TK1_PC34_HEADER_GAME_ID);
    uint16_t keys[5], sums[5];
    for (int k = 0; k < 5; ++k) {
        keys[k] = gk_le16(header + TK1_PC34_HEADER_KEYS + 2 * k);
        sums[k] = gk_le16(header + TK1_PC34_HEADER_CHECKSUMS + 2 * k);
    }
    const uint8_t format = header[TK1_PC34_HEADER_FORMAT];
    if (format != 1 && format != 5) return TK1_PC34_UNSUPPORTED;
    const Manifest m = manifest_of(header);
    // A manifest of version 2 or above counts as unused here: its game code is neither checked nor
    // passed on, and its identities are not read.
    const bool used = m.present && m.version <= 1;
    if (used && m.game_code != 209) return TK1_PC34_BAD_HEADER;
    uint8_t identities[4] = {0, 1, 2, 3};
    // The four identity bytes at 398 count only behind this marker of their own; without it
    // unpack_party leaves the identities alone.
    const bool apply_identities = used && std::memcmp(header + 394, "GKP0", 4) == 0;
    if (apply_identities) std::memcpy(identities, header + 398, 4);

    // Five buffers of 5120 bytes make 25600, which is why they are allocated rather than placed on
    // the stack.
    struct Parts {
        uint8_t p[5][kPartLimit];
        size_t n[5];
    };
    auto parts = static_cast<Parts *>(std::malloc(sizeof(Parts)));
    if (!parts) return TK1_PC34_INTERNAL;
    // Frees the buffers on every return below, the error returns included.
    struct Release {
        Parts *p;
        ~Release() { std::free(p); }
    } release{parts};
    size_t cursor = kHeaderSize;
    // Parts lie back to back, so each length decides where the next one starts. Part 1 is read for
    // its checksum and to get past it; its contents are not used here.
    for (int k = 0; k < 5; ++k) {
        uint16_t sum = 0;
        const int n = pc34_read_part(bytes, size, &cursor, parts->p[k], keys[k], &sum);
        if (n < 0) return TK1_PC34_BAD_FILE_SIZE;
        if (strict && sum != sums[k]) return TK1_PC34_BAD_CHECKSUM;
        parts->n[k] = (size_t)n;
    }
    // Part 4 is the order table; 1024 bytes hold 512 two-byte entries.
    if (parts->n[4] > 1024) return TK1_PC34_BUFFER_TOO_SMALL;
    const uint8_t *global = parts->p[0];
    // Party values and timeline are taken only from a global part of exactly 128 bytes. With
    // another length, champions are still unpacked, using the count the target's party already
    // had.
    const bool whole_global = parts->n[0] == 128;
    Tk1Party *party = target->party;
    if (party && whole_global) {
        party->champion_count = gk_le16(global + 10);
        party->x = gk_le16(global + 12);
        party->y = gk_le16(global + 14);
        party->direction = gk_le16(global + 16);
        party->map = gk_le16(global + 18);
        // Read as signed, so a stored 0xFFFF becomes -1, unlike the position words above, which
        // stay unsigned.
        party->leader = (int16_t)gk_le16(global + 20);
    }
    // Must follow the block above, because unpack_party uses champion_count to tell filled slots
    // from empty ones.
    if (party) unpack_party(parts->p[2], parts->n[2], party, identities, apply_identities ? 1 : 0);
    if (target->timeline && whole_global)
        unpack_events_and_timeline(global, parts->p[3], parts->n[3], parts->p[4], parts->n[4],
                                   target->timeline);
    if (party && party->champion_count > 0) {
        const int count = party->champion_count > 4 ? 4 : party->champion_count;
        // Portraits follow the fifth part back to back. The test asks for a whole portrait each
        // time, so a file that ends early fills as many as it fully holds and still imports.
        for (int k = 0; k < count && size - cursor >= kPortraitSize * (size_t)(k + 1); ++k) {
            std::memcpy(party->champions[k].portrait, bytes + cursor + kPortraitSize * (size_t)k, kPortraitSize);
            party->champions[k].portrait_present = 1;
        }
    }
    target->header.game_identity = game_id;
    if (used) target->game_code = m.game_code;
    return TK1_PC34_OK;
}

// --- Provenance ----------------------------------------------------------------------------

int tk1_original_save_provenance_text_valid(const char *text, size_t length, uint32_t byte_count, uint32_t fnv1a,
                                            char *out_source_url) {
    // Checks key=value lines: all five keys must appear exactly once with the right value. Gives 1
    // or -1. The URL is cleared first and filled only on success, and a caller's buffer needs
    // TK1_PROVENANCE_URL_SIZE bytes since the whole array is copied.
    if (out_source_url) out_source_url[0] = '\0';
    if (!text || length == 0) return -1;
    // The position in this table is also the index into seen and valid and the case number in the
    // switch, so a change in order has to be made in all of them.
    static const char *const kKeys[5] = {"format", "origin", "source_url", "byte_count", "fnv1a32"};
    int seen[5] = {}, valid[5] = {};
    char url[TK1_PROVENANCE_URL_SIZE] = {};
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != '\n') ++end;
        // Lines longer than the reader's line are cut there, as it reads them.
        size_t line_end = end - at > 575 ? at + 575 : end;
        const char *line = text + at;
        size_t n = line_end - at;
        // Moves past the full line, including a part that was cut off, so the rest of an overlong
        // line is not taken for a new one.
        at = end < length ? end + 1 : end;
        // The split is at the first equals sign, so a URL may contain more of them. Lines without
        // one are ignored, as are unknown keys.
        const void *eq = std::memchr(line, '=', n);
        if (!eq) continue;
        const size_t key_length = (size_t)(static_cast<const char *>(eq) - line);
        const char *value = line + key_length + 1;
        size_t value_length = n - key_length - 1;
        while (value_length > 0 && (value[value_length - 1] == '\r' || value[value_length - 1] == '\n')) --value_length;
        int key = -1;
        for (int k = 0; k < 5; ++k)
            if (std::strlen(kKeys[k]) == key_length && std::memcmp(line, kKeys[k], key_length) == 0) key = k;
        if (key < 0) continue;
        // A repeated key fails the whole text at once, even if both values agree.
        if (seen[key]++) return -1;
        auto is = [&](const char *want) {
            return std::strlen(want) == value_length && std::memcmp(value, want, value_length) == 0;
        };
        switch (key) {
        case 0: valid[0] = is("glimmerak-tk1-pc34-provenance-v1"); break;
        case 1: valid[1] = is("original-pc34"); break;
        case 2: {
            size_t scheme = 0;
            for (const char *s : {"http://", "https://", "dosbox://"})
                if (value_length >= std::strlen(s) && std::memcmp(value, s, std::strlen(s)) == 0) scheme = std::strlen(s);
            // Strictly shorter than the buffer, to leave room for the terminator. The range below
            // refuses spaces, control characters and bytes beyond ASCII.
            bool printable = value_length < sizeof url;
            for (size_t i = 0; i < value_length && printable; ++i)
                printable = (unsigned char)value[i] >= 0x21 && (unsigned char)value[i] <= 0x7E;
            // Something has to follow the scheme: a seven-character scheme standing alone has a
            // value length of seven and fails.
            valid[2] = scheme > 0 && value_length > scheme && printable;
            if (valid[2]) {
                std::memcpy(url, value, value_length);
                url[value_length] = '\0';
            }
            break;
        }
        case 3: {
            // The total is 64 bits wide and tested after each digit, so a long run of digits stops
            // just past 4294967295, well before it could wrap. Leading zeros are accepted.
            uint64_t v = 0;
            bool digits = value_length > 0;
            for (size_t i = 0; i < value_length && digits; ++i) {
                digits = value[i] >= '0' && value[i] <= '9';
                v = v * 10 + (uint64_t)(value[i] - '0');
                if (v > 0xFFFFFFFFu) digits = false;
            }
            valid[3] = digits && v == byte_count;
            break;
        }
        case 4: {
            // Exactly eight digits are wanted, in either case, so the value 1A2B has to be written
            // as 00001a2b.
            uint32_t v = 0;
            bool hex = value_length == 8;
            for (size_t i = 0; i < value_length && hex; ++i) {
                const char c = value[i];
                const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                hex = d >= 0;
                v = (v << 4) | (uint32_t)(d & 15);
            }
            valid[4] = hex && v == fnv1a;
            break;
        }
        default: break;
        }
    }
    // Catches keys that never appeared, since their seen count is still 0.
    for (int k = 0; k < 5; ++k)
        if (seen[k] != 1 || !valid[k]) return -1;
    if (out_source_url) std::memcpy(out_source_url, url, sizeof url);
    return 1;
}

// Gives 1 when the side file vouches for the save, 0 when there is none, and -1 when the path is
// unusable or the file cannot be read or fails its checks. Callers should test for 1, since -1
// also counts as true.
int tk1_original_save_corpus_provenance_sidecar(const char *save_path, uint32_t byte_count, uint32_t fnv1a,
                                                char *out_source_url) {
    if (out_source_url) out_source_url[0] = '\0';
    // 500 characters, the 11 of the suffix and the terminator come to 512, which fits the 528-byte
    // buffer.
    if (!save_path || !save_path[0] || std::strlen(save_path) > 500) return -1;
    char path[528];
    std::snprintf(path, sizeof path, "%s.provenance", save_path);
    // Opened and closed again only to tell a missing side file, which gives 0, from one that is
    // there but cannot be read, which gives -1 below.
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    std::fclose(fp);
    uint8_t *text = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, 64 * 1024, &text, &size)) return -1;
    const int result = tk1_original_save_provenance_text_valid(reinterpret_cast<const char *>(text), size, byte_count,
                                                               fnv1a, out_source_url);
    std::free(text);
    return result;
}

// --- Materialisation and adoption -------------------------------------------------------------

namespace {

// A scratch world that borrows the live world's dungeon and what the host
// set on it after construction.
Tk1World *borrowing_scratch(const Tk1World *live) {
    // Starts zeroed, so owns_dungeon and owns_dungeon_baseline stay 0 and mark the shared pointers
    // as borrowed; the live world must outlast the scratch. Without a live world the result is
    // simply empty, and null means the allocation failed.
    auto s = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
    if (!s || !live) return s;
    s->dungeon_header = live->dungeon_header;
    s->dungeon_things = live->dungeon_things;
    s->dungeon_fingerprint = live->dungeon_fingerprint;
    s->dungeon_baseline = live->dungeon_baseline;
    s->rules_edition_code = live->rules_edition_code;
    s->skill_level_policy = live->skill_level_policy;
    s->own_creature_profiles = live->own_creature_profiles;
    std::memcpy(s->edition_creature_records, live->edition_creature_records, sizeof s->edition_creature_records);
    std::memcpy(s->edition_creature_profiles, live->edition_creature_profiles, sizeof s->edition_creature_profiles);
    s->atari_st_rules = live->atari_st_rules;
    s->later_version_rules = live->later_version_rules;
    return s;
}

// Two steps because freeing a world releases what it holds and leaves the struct, which here came
// from calloc.
void discard(Tk1World *s) {
    F0883_WORLD_Free_Compat(s);
    std::free(s);
}

}  // namespace

// Builds in a scratch world and moves the result into the loaded one at the end, so that one is
// untouched on failure. The live world is read but not changed and may be null, in which case the
// save itself has to supply a dungeon.
int tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(const uint8_t *bytes, size_t size,
                                                                     const Tk1World *live, Tk1World *loaded,
                                                                     Tk1V1EventQueue *out_queue,
                                                                     Tk1OriginalPc34Handoff *out) {
    if (!bytes || size == 0 || !loaded || live == loaded) return TK1_PC34_HANDOFF_ARGUMENT;
    Tk1World *s = borrowing_scratch(live);
    if (!s) return TK1_PC34_HANDOFF_FILE;
    // The loader replaces the scratch world only when every stage held.
    const int code = tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes, size, s, out_queue, out);
    if (code != 0) {
        discard(s);
        return code;
    }
    // Reached without a dungeon when neither the live world nor the save provided one.
    if (!s->dungeon_header || !s->dungeon_things) {
        discard(s);
        return TK1_PC34_HANDOFF_IMPORT;
    }
    // The old contents are released first, so the caller has to pass a zeroed or properly filled
    // world, not raw memory.
    F0883_WORLD_Free_Compat(loaded);
    std::memcpy(loaded, s, sizeof *loaded);
    // What the scratch owned went along with the byte copy, so only the struct is freed; discard
    // would release data the loaded world now points at.
    std::free(s);
    return 0;
}

// Reads the save at the path, or its .bak neighbour if the path cannot be opened, then hands the
// bytes to the function above. Saves that carry any manifest, readable or not, are turned away
// before a world is built.
int tk1_v1_original_save_pc34_handoff_materialize_runtime_from_file(const char *path, const Tk1World *live,
                                                                    Tk1World *loaded, Tk1V1EventQueue *out_queue,
                                                                    Tk1OriginalPc34Handoff *out) {
    if (!path || !loaded || live == loaded) return TK1_PC34_HANDOFF_ARGUMENT;
    if (!path[0]) return TK1_PC34_HANDOFF_FILE;
    char backup[512];
    const char *used = path;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) {
        // 507 characters, the four of .bak and the terminator fill the 512-byte buffer exactly.
        if (std::strlen(path) >= 508) return TK1_PC34_HANDOFF_FILE;
        std::snprintf(backup, sizeof backup, "%s.bak", path);
        fp = asset_open_regular_file(backup);
        if (!fp) return TK1_PC34_HANDOFF_FILE;
        used = backup;
    }
    // The handle only served to choose between the two names; the reader below opens the file by
    // name again.
    std::fclose(fp);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (read_original_pc34_file_bytes(used, &bytes, &size) != 0) return TK1_PC34_HANDOFF_NOT_PC34;
    // Only saves the original game wrote are materialised here; the
    // program's own exports resume through the save loader.
    if (F0799_SAVEGAME_PC34PeekManifest_Compat(bytes, size, nullptr, nullptr, nullptr) != TK1_PC34_MANIFEST_ABSENT) {
        std::free(bytes);
        return TK1_PC34_HANDOFF_NOT_PC34;
    }
    // A record of its own, because the caller's may be null while the load and the backup notes
    // need somewhere to write.
    auto h = static_cast<Tk1OriginalPc34Handoff *>(std::malloc(sizeof(Tk1OriginalPc34Handoff)));
    if (!h) {
        std::free(bytes);
        return TK1_PC34_HANDOFF_FILE;
    }
    const int code = tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes, size, live, loaded,
                                                                                      out_queue, h);
    std::free(bytes);
    // The rename waits for a successful load, so a backup that does not load keeps its own name.
    if (code == 0 && used != path) {
        h->read_from_backup = 1;
        // A backup that cannot take its name back (read-only media) is
        // still the save: it is used where it is.
        h->backup_restored = std::rename(backup, path) == 0 ? 1 : 0;
    }
    if (out) std::memcpy(out, h, sizeof *h);
    std::free(h);
    return code;
}

// Moves the loaded world over the live one and leaves the loaded one zeroed. Pointers found in
// both worlds are taken out of the live world before it is freed, together with the flag saying
// who owns them, or the new world would be left pointing at released data.
int tk1_v1_original_save_pc34_handoff_adopt_runtime_world(Tk1World *live, Tk1World *loaded) {
    if (!live || !loaded || live == loaded) return TK1_PC34_HANDOFF_ARGUMENT;
    // A loaded world with no dungeon takes the live one. The flag set to 0 here is temporary: the
    // pointers are now equal, so the next block passes on the real ownership.
    if (!loaded->dungeon_header && live->dungeon_header) {
        loaded->dungeon_header = live->dungeon_header;
        loaded->dungeon_things = live->dungeon_things;
        loaded->dungeon_fingerprint = live->dungeon_fingerprint;
        loaded->owns_dungeon = 0;
    }
    // If the live world owned the dungeon and the loaded one borrowed it, the flags go from 1 and
    // 0 to 0 and 1, so the dungeon keeps exactly one owner.
    if (loaded->dungeon_header == live->dungeon_header) {
        loaded->owns_dungeon = live->owns_dungeon;
        live->dungeon_header = nullptr;
        live->dungeon_things = nullptr;
        live->owns_dungeon = 0;
    }
    // Handled apart from the dungeon, because a save that brings its own dungeon can still share
    // the baseline.
    if (loaded->dungeon_baseline && loaded->dungeon_baseline == live->dungeon_baseline) {
        loaded->owns_dungeon_baseline = live->owns_dungeon_baseline;
        live->dungeon_baseline = nullptr;
        live->owns_dungeon_baseline = 0;
    }
    F0883_WORLD_Free_Compat(live);
    std::memcpy(live, loaded, sizeof *live);
    // Leaves nothing for a later free to release; the resume path does free its scratch world
    // after adoption.
    std::memset(loaded, 0, sizeof *loaded);
    return 0;
}

// Asks that world and queue agree on tick and event count, and that the queue's listed heap
// entries name distinct, filled slots. The events themselves are not compared one by one.
int original_pc34_runtime_queue_matches_world(const Tk1World *w, const Tk1V1EventQueue *q) {
    if (!w || !q) return 0;
    const uint32_t n = q->count;
    // The count is bounded here before it drives the loop over the heap. first_free may equal the
    // capacity, but not exceed it.
    if (q->capacity != kTk1V1EventQueueCapacity || n > kTk1V1EventQueueCapacity ||
        q->first_free > kTk1V1EventQueueCapacity || w->timeline.count > kTk1TimelineCapacity ||
        w->timeline.clock != w->tick || q->tick != w->tick || n != w->timeline.count)
        return 0;
    bool seen[kTk1V1EventQueueCapacity] = {};
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t slot = q->heap[i];
        // The range test has to come first, as the slot indexes both seen and events.
        if (slot >= kTk1V1EventQueueCapacity || seen[slot] || q->events[slot].type == 0) return 0;
        seen[slot] = true;
    }
    return 1;
}

// World and queue change hands together. The queue is checked first because adopting the world
// frees the old one and cannot be undone; on an error before that, both live objects are as they
// were.
int tk1_v1_original_save_pc34_handoff_adopt_runtime_state(Tk1World *live, Tk1V1EventQueue *live_queue,
                                                          Tk1World *loaded, Tk1V1EventQueue *loaded_queue) {
    if (!live || !live_queue || !loaded || !loaded_queue || live == loaded || live_queue == loaded_queue)
        return TK1_PC34_HANDOFF_ARGUMENT;
    if (!original_pc34_runtime_queue_matches_world(loaded, loaded_queue)) return TK1_PC34_HANDOFF_IMPORT;
    const int code = tk1_v1_original_save_pc34_handoff_adopt_runtime_world(live, loaded);
    if (code != 0) return code;
    std::memcpy(live_queue, loaded_queue, sizeof *live_queue);
    std::memset(loaded_queue, 0, sizeof *loaded_queue);
    return 0;
}

void tk1_v1_original_save_pc34_handoff_normalize_hoc_resume_state(const Tk1World *world,
                                                                  Tk1HocResumeSelection *s) {
    // Keeps a selection only if it is active, has a value of 0 or more and names a present
    // champion within the party. The incoming valid flag is not consulted but set from the
    // outcome. A reset leaves the champion number as it was.
    if (!s) return;
    const int c = s->champion;
    const bool keep = world && s->active && s->value >= 0 && c >= 0 && c <= 3 && c < world->party.champion_count &&
                      world->party.champions[c].present;
    if (keep) {
        s->active = 1;
        s->valid = 1;
        return;
    }
    s->value = -1;
    s->active = 0;
    s->valid = 0;
}

// --- Resume ---------------------------------------------------------------------------

namespace {

// FNV-1a over the words, starting from its usual 32-bit offset basis. No words give that basis,
// not 0, so callers can use 0 for a table that is missing.
uint32_t fnv_words(const uint16_t *words, size_t count) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < count; ++i) {
        h = gk_fnv1a32_le16(h, words[i]);
    }
    return h;
}

// These are the types matching_world_event knows how to pair; other saved events are passed over
// by the adoption check.
bool special_type(uint8_t type) { return type == 13 || type == 24 || type == 25; }

// The world event a saved special event stands for, or -1.
int matching_world_event(const Tk1OriginalPc34Handoff &h, const Tk1Pc34HandoffEvent &e, const Tk1World &w,
                         const bool *taken) {
    // time_map packs a 24-bit tick below an 8-bit map: 0x03000210 is tick 528 on map 3.
    const uint32_t fire = e.time_map & 0xFFFFFFu;
    const int32_t map = (int32_t)(e.time_map >> 24);
    const uint16_t c = (uint16_t)(e.c0 | (e.c1 << 8));
    const Tk1DungeonThings *t = w.dungeon_things;
    const Tk1ThingExplosion *thing = nullptr;
    // Types 24 and 25 carry a thing word, which must name an explosion inside the loaded table
    // before it is used as an index. Type 13 carries none, so thing stays null for it and is not
    // touched below.
    if (e.type != 13) {
        if (!t || !t->explosions || tk1_thing_type(c) != TK1_THING_EXPLOSION ||
            tk1_thing_index(c) >= t->thing_counts[TK1_THING_EXPLOSION])
            return -1;
        thing = &t->explosions[tk1_thing_index(c)];
        if (e.type == 24 && thing->type != 50) return -1;
    }
    // 256 is the length of the taken arrays the callers pass in.
    const uint32_t count = w.timeline.count < 256 ? w.timeline.count : 256;
    for (uint32_t i = 0; i < count; ++i) {
        if (taken[i]) continue;
        const Tk1TimelineEvent &x = w.timeline.events[i];
        if (x.fire_tick != fire || x.map != map) continue;
        if (e.type == 13) {
            // For type 13 all the data sits in the event itself: square, both C bytes and priority
            // have to agree.
            if (x.kind == 20 && x.x == e.b0 && x.y == e.b1 && x.w5 == e.c0 && x.w6 == 13 && x.w7 == e.c1 &&
                x.w10 == e.priority)
                return (int)i;
            continue;
        }
        // w6 is the explosion slot for the other two types, so it is held to 0 to 31 before use.
        // The slot must be live, on the saved square and as strong as the saved thing.
        if (x.w6 < 0 || x.w6 > 31) continue;
        const Tk1Explosion &slot = w.explosions.slots[x.w6];
        if (!slot.live || slot.map != map || slot.x != e.b0 || slot.y != e.b1 || slot.power != thing->attack)
            continue;
        // c1 >> 6 takes the top two bits of the thing word: for 0x7C05, c1 is 0x7C and the result
        // is 1.
        if (e.type == 25 && x.kind == 4 && x.w5 == (e.c1 >> 6) && x.w7 == thing->type && x.w7 == slot.type &&
            x.w8 == slot.power && x.w10 == e.priority)
            return (int)i;
        // Unlike type 25, the world event keeps the whole thing word, in w8, and both w5 and w10
        // have to be 0.
        if (e.type == 24 && x.kind == 14 && x.w5 == 0 && x.w7 == 50 && x.w8 == c && x.w10 == 0 && slot.type == 50)
            return (int)i;
    }
    (void)h;
    return -1;
}

}  // namespace

int tk1_original_save_special_events_adoptable(const Tk1OriginalPc34Handoff *h, const Tk1World *w) {
    if (!h || !w) return 0;
    // Two identical saved events need two world events; without this mark both would settle for
    // the same one.
    bool taken[256] = {};
    const uint32_t saved = h->event_entries < (uint32_t)TK1_PC34_HANDOFF_EVENT_SLOTS ? h->event_entries
                                                                          : (uint32_t)TK1_PC34_HANDOFF_EVENT_SLOTS;
    // Only events named by the order list are checked, and the list is followed no further than
    // there are saved events.
    const uint32_t listed = h->timeline_count < saved ? h->timeline_count : saved;
    for (uint32_t i = 0; i < listed; ++i) {
        const uint16_t slot = h->timeline[i];
        // A listed slot outside the saved events refuses the save here, where the light import
        // would skip it.
        if (slot >= saved) return 0;
        const Tk1Pc34HandoffEvent &e = h->events[slot];
        if (!special_type(e.type)) continue;
        const int match = matching_world_event(*h, e, *w, taken);
        if (match < 0) return 0;
        taken[match] = true;
    }
    return 1;
}

int tk1_original_save_c03_c04_world_receipt(const Tk1OriginalPc34Handoff *h, const Tk1World *w) {
    // Compares what the handoff recorded with what the world carries: length and fingerprint of
    // both saved parts, event count and timeline fingerprint. These are stored values; the world's
    // present timeline is not hashed again here. A timeline fingerprint of 0 means none was made
    // and fails.
    if (!h || !w || !h->receipt_published) return 0;
    const Tk1PcSaveCarryOver &c = w->pc_save_carry_over;
    const Tk1PartyPcSaveReceipt &r = w->party.pc_save_receipt;
    return c.present == 1 && c.first_length == h->events_bytes && c.second_length == h->timeline_bytes &&
                   c.words[0] == h->events_fingerprint && c.words[1] == h->timeline_fingerprint &&
                   c.count == h->world_timeline_count && r.published == 1 &&
                   r.timeline_event_count == h->world_timeline_count &&
                   r.timeline_fingerprint == h->world_timeline_fingerprint && h->world_timeline_fingerprint != 0
               ? 1
               : 0;
}

namespace {

// Pairs saved events with the world's timeline events, each world event at
// most once, and folds each paired saved event's time, square and type.
struct SavedEventPairing {
    // Holds on to the world pointer, which must not be null, and fixes the event count here, so
    // the timeline must not change while pairs are being made.
    explicit SavedEventPairing(const Tk1World *world)
        : w(world),
          world_events(world->timeline.count < (uint32_t)kTk1TimelineCapacity ? world->timeline.count
                                                                               : (uint32_t)kTk1TimelineCapacity) {}
    // The first free world event that `same` accepts is taken, in timeline order. The caller's
    // test decides what has to agree; on false nothing has been marked or hashed.
    template <class Same>
    bool pair(const Tk1Pc34HandoffEvent &e, Same same) {
        for (uint32_t k = 0; k < world_events; ++k) {
            if (taken[k] || !same(w->timeline.events[k])) continue;
            taken[k] = true;
            ++matched;
            // Four 32-bit values are folded in for each pair, in the order of the calls, so the
            // same events in another order give another hash.
            for (uint32_t v : {e.time_map, (uint32_t)e.b0, (uint32_t)e.b1, (uint32_t)e.type})
                fnv = gk_fnv1a32_le32(fnv, v);
            return true;
        }
        return false;
    }
    // With no pairs the hash is given as 0 instead of the starting value, so nothing matched reads
    // as 0 and 0.
    void publish(uint32_t *count, uint32_t *hash) const {
        if (count) *count = matched;
        if (hash) *hash = matched ? fnv : 0;
    }
    const Tk1World *w;
    uint32_t world_events;
    bool taken[kTk1TimelineCapacity] = {};
    uint32_t matched = 0, fnv = 0x811C9DC5u;
};

// The saved events the handoff holds, and how many of them its timeline lists.
void saved_event_bounds(const Tk1OriginalPc34Handoff *h, uint32_t *saved, uint32_t *listed) {
    *saved = h->event_entries < (uint32_t)TK1_PC34_HANDOFF_EVENT_SLOTS ? h->event_entries
                                                                      : (uint32_t)TK1_PC34_HANDOFF_EVENT_SLOTS;
    *listed = h->timeline_count < *saved ? h->timeline_count : *saved;
}

// The group things on a square, counted; `only` receives the last one.
int groups_on_square(const Tk1World *w, int32_t map, int32_t x, int32_t y, int *only) {
    *only = -1;
    // A square that cannot be read counts as holding no group, with `only` left at -1.
    if (!orch_read_square_byte_compat(w->dungeon_header, map, x, y, nullptr)) return 0;
    const Tk1DungeonThings *t = w->dungeon_things;
    int groups = 0;
    // The walk ends at 0xFFFE or 0xFFFF, neither of which is followed as a thing.
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(w->dungeon_header, t, map, x, y);
    // A bounded walk: a looping chain must not hang the check.
    for (int walked = 0; walked < 1024 && thing <= 0xFFFD; ++walked) {
        if (tk1_thing_type(thing) == TK1_THING_GROUP) {
            ++groups;
            *only = tk1_thing_index(thing);
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
    }
    return groups;
}

}  // namespace

int tk1_original_save_group_reaction_runtime_receipt(const Tk1OriginalPc34Handoff *h, const Tk1World *w,
                                                     uint32_t *count, uint32_t *hash) {
    // Each listed event of types 29 to 41 has to pair with a world event of kind 19. The outputs
    // are cleared here and written only at the end, so a failure leaves them at 0. A save without
    // such events succeeds with count 0.
    if (count) *count = 0;
    if (hash) *hash = 0;
    if (!h || !w || !w->dungeon_header || !tk1_world_things_loaded(w) ||
        original_pc34_active_group_runtime_fingerprint(w, h) == 0)
        return 0;
    const Tk1DungeonThings *t = w->dungeon_things;
    SavedEventPairing pairing(w);
    uint32_t saved = 0, listed = 0;
    saved_event_bounds(h, &saved, &listed);
    for (uint32_t i = 0; i < listed; ++i) {
        const uint16_t slot = h->timeline[i];
        if (slot >= saved) return 0;
        const Tk1Pc34HandoffEvent &e = h->events[slot];
        if (e.type < 29 || e.type > 41) continue;
        const uint32_t fire = e.time_map & 0xFFFFFFu;
        const int32_t map = (int32_t)(e.time_map >> 24);
        int group = -1;
        // Exactly one group is required, because the saved event names a square and not a group;
        // with two it would be unclear which one is meant.
        if (groups_on_square(w, map, e.b0, e.b1, &group) != 1 || group < 0 || group >= t->group_count || !t->groups)
            return 0;
        // The group must also be running, that is, listed in the creature AI table, not merely
        // standing on the square.
        bool active = false;
        for (uint32_t g = 0; g < w->creature_ai_count && g < (uint32_t)TK1_WORLD_CREATURE_AI_SLOTS; ++g)
            active = active || w->creature_ai[g].words[TK1_AI_WORD_GROUP_INDEX] == group;
        if (!active) return 0;
        const int32_t creature = t->groups[group].creature_type;
        const bool paired = pairing.pair(e, [&](const Tk1TimelineEvent &x) {
            // The creature type has to agree too, and w10 holds the saved priority plus 1280:
            // priority 7 is looked for as 1287.
            return x.kind == 19 && x.fire_tick == fire && x.map == map && x.x == e.b0 && x.y == e.b1 &&
                   x.w6 == group && x.w7 == creature && x.w8 == (int32_t)e.type && x.w9 == (int32_t)e.c0 &&
                   x.w10 == (int32_t)e.priority + 1280;
        });
        if (!paired) return 0;
    }
    pairing.publish(count, hash);
    return 1;
}

namespace {

bool door_or_square_type(uint32_t type) {
    // A type added here also needs a look at keeps_its_words. Type 2 has no case there and passes
    // on its default, so only time, map, square, kind and type are compared for it.
    return type == 1 || type == 2 || (type >= 5 && type <= 10) || type == 60 || type == 65;
}

// What the world event keeps of a saved door or square event beyond its
// time, map, square and type.
bool keeps_its_words(const Tk1Pc34HandoffEvent &e, const Tk1TimelineEvent &x) {
    switch (e.type) {
    case 1: return x.w7 == (int32_t)e.c1;
    // A fake wall's event carries no C0: its loader never reads it.
    case 7: return x.w7 == (int32_t)e.c1;
    case 5: case 6: case 8: case 9: case 10: return x.w5 == (int32_t)e.c0 && x.w7 == (int32_t)e.c1;
    // Both C bytes form one word, low byte first: 0x34 and 0x12 are expected as 0x1234.
    case 60: return x.w7 == (int32_t)(e.c0 | (e.c1 << 8));
    case 65: return x.w6 == 1;
    default: return true;
    }
}

}  // namespace

int tk1_original_save_door_square_event_runtime_receipt(const Tk1OriginalPc34Handoff *h, const Tk1World *w,
                                                        uint32_t *count, uint32_t *hash) {
    if (count) *count = 0;
    if (hash) *hash = 0;
    if (!h || !w) return 0;
    SavedEventPairing pairing(w);
    uint32_t saved = 0, listed = 0;
    saved_event_bounds(h, &saved, &listed);
    // Goes through the saved events by slot and not through the order list, unlike the group
    // receipt. That way a door or square event that no list entry names is noticed and refused.
    for (uint32_t slot = 0; slot < saved; ++slot) {
        const Tk1Pc34HandoffEvent &e = h->events[slot];
        if (!door_or_square_type(e.type)) continue;
        bool in_timeline = false;
        for (uint32_t i = 0; i < listed && !in_timeline; ++i) in_timeline = h->timeline[i] == slot;
        if (!in_timeline) return 0;
        // Several saved types can share a kind, so the pairing below compares the raw type in w8
        // as well.
        const int32_t kind = timeline_kind_from_original_pc34_event_type((int32_t)e.type);
        const uint32_t fire = e.time_map & 0xFFFFFFu;
        const int32_t map = (int32_t)(e.time_map >> 24);
        const bool paired = pairing.pair(e, [&](const Tk1TimelineEvent &x) {
            return x.kind == kind && x.fire_tick == fire && x.map == map && x.x == e.b0 && x.y == e.b1 &&
                   x.w8 == (int32_t)e.type && keeps_its_words(e, x);
        });
        if (!paired) return 0;
    }
    pairing.publish(count, hash);
    return 1;
}

int tk1_original_save_sensor_launcher_runtime_receipt(const Tk1OriginalPc34Handoff *h, const Tk1World *w,
                                                      uint32_t *count, uint32_t *hash) {
    if (count) *count = 0;
    if (hash) *hash = 0;
    // The carry-over receipt comes first, so launchers are hashed only for a world that belongs to
    // this handoff.
    if (!h || !w || !tk1_world_things_loaded(w) || !tk1_original_save_c03_c04_world_receipt(h, w)) return 0;
    const Tk1DungeonThings *t = w->dungeon_things;
    const uint8_t *raw = t->raw[TK1_THING_SENSOR];
    const int32_t sensors = t->sensor_count;
    // Both the raw and the decoded table must exist and be long enough, since the loop indexes
    // them side by side.
    if (sensors > 0 && (!raw || !t->sensors || sensors > t->thing_counts[TK1_THING_SENSOR])) return 0;
    auto launcher = [](int type) { return type == 3 || type == 4 || (type >= 14 && type <= 18); };
    Tk1SaveFingerprint f;
    f.u32(pc34_timeline_runtime_fingerprint(&w->timeline));
    f.u32(original_pc34_runtime_global_map_fingerprint(w, h));
    uint32_t rows = 0;
    for (int32_t i = 0; i < sensors; ++i) {
        const uint8_t *r = raw + 8 * (size_t)i;
        // The type is the low seven bits of the record's second word: 0x0283 gives 3, a launcher.
        const int stored = gk_le16(r + 2) & 127, decoded = t->sensors[i].sensor_type;
        if (!launcher(stored) && !launcher(decoded)) continue;
        // A sensor that is a launcher in either table must have the same type in both, so a change
        // to one table alone is caught. More than 512 launchers also fail.
        if (stored != decoded || ++rows > 512u) return 0;
        f.byte((uint8_t)i);
        f.bytes(r, 8);
    }
    // The row count closes the hash. Even without launchers the result covers the timeline, the
    // global fingerprint and this 0, so here count 0 does not imply hash 0.
    f.u32(rows);
    if (count) *count = rows;
    if (hash) *hash = f.done();
    return 1;
}

int tk1_original_save_active_group_runtime_link_receipt(const Tk1OriginalPc34Handoff *h, const Tk1World *w,
                                                        uint32_t *count, uint32_t *hash) {
    // Ties each running group to its saved row and to the thing on its square. Nothing is paired
    // by searching: entry i of the AI table has to be row i of the handoff.
    if (count) *count = 0;
    if (hash) *hash = 0;
    if (!h || !w || !w->dungeon_header || !tk1_world_things_loaded(w)) return 0;
    const uint32_t active = original_pc34_active_group_runtime_fingerprint(w, h);
    const uint32_t global = original_pc34_runtime_global_map_fingerprint(w, h);
    const uint32_t timeline = pc34_timeline_runtime_fingerprint(&w->timeline);
    // The AI count must equal the number of groups applied and stay within the handoff's slots,
    // because it bounds the index into h->groups below.
    if (active == 0 || global == 0 || w->creature_ai_count != h->groups_applied ||
        w->creature_ai_count > TK1_PC34_HANDOFF_GROUP_SLOTS || w->party.map < 0 ||
        w->party.map >= (int32_t)w->dungeon_header->map_count || !tk1_original_save_c03_c04_world_receipt(h, w))
        return 0;
    Tk1SaveFingerprint f;
    f.u32(active);
    f.u32(global);
    f.u32(timeline);
    for (uint32_t i = 0; i < w->creature_ai_count; ++i) {
        const int32_t *words = w->creature_ai[i].words;
        const int32_t *g = h->groups[i];
        const int32_t map = words[TK1_AI_WORD_MAP], x = words[TK1_AI_WORD_X], y = words[TK1_AI_WORD_Y];
        const int32_t index = words[TK1_AI_WORD_GROUP_INDEX];
        int on_square = -1;
        // In the saved row, column 7 is x, 8 is y and 2 the cells. The group must be on the
        // current map and be the only one on its square, and walking that square's things must
        // lead to the same index the AI entry holds.
        if (map != (int32_t)w->current_map || x != g[7] || y != g[8] || words[TK1_AI_WORD_CELLS] != g[2] ||
            groups_on_square(w, map, x, y, &on_square) != 1 || on_square != index)
            return 0;
        f.u32(i);
        f.u16((uint32_t)g[0]);
        f.u32((uint32_t)map);
        f.byte((uint8_t)x);
        f.byte((uint8_t)y);
        f.byte((uint8_t)words[TK1_AI_WORD_CELLS]);
        f.u16((uint32_t)index);
    }
    if (count) *count = w->creature_ai_count;
    if (hash) *hash = f.done();
    return 1;
}

int tk1_original_save_c13_runtime_receipt(const Tk1OriginalPc34Handoff *h, const Tk1World *w, uint32_t *count,
                                          uint32_t *hash) {
    // The same walk as the special event check, narrowed to type 13, with a count and a hash of
    // what was paired.
    if (count) *count = 0;
    if (hash) *hash = 0;
    if (!h || !w) return 0;
    bool taken[256] = {};
    const uint32_t saved = h->event_entries < (uint32_t)TK1_PC34_HANDOFF_EVENT_SLOTS ? h->event_entries
                                                                          : (uint32_t)TK1_PC34_HANDOFF_EVENT_SLOTS;
    const uint32_t listed = h->timeline_count < saved ? h->timeline_count : saved;
    uint32_t matched = 0, fnv = 0x811C9DC5u;
    for (uint32_t i = 0; i < listed; ++i) {
        const uint16_t slot = h->timeline[i];
        if (slot >= saved) return 0;
        const Tk1Pc34HandoffEvent &e = h->events[slot];
        if (e.type != 13) continue;
        const int match = matching_world_event(*h, e, *w, taken);
        if (match < 0) return 0;
        taken[match] = true;
        ++matched;
        // Only time and square are folded in, since the type is the same for all of them.
        // SavedEventPairing adds the type, so hashes from the two cannot be compared.
        for (uint32_t v : {e.time_map, (uint32_t)e.b0, (uint32_t)e.b1}) {
            fnv = gk_fnv1a32_le32(fnv, v);
        }
    }
    if (count) *count = matched;
    if (hash) *hash = matched ? fnv : 0;
    return 1;
}

// Hashes the world's own column table, first things and timeline again and compares them with what
// the handoff recorded. Only when all agree are the results stored and tail_runtime_valid set; the
// party check below needs that flag, so this one has to run first.
int validate_original_pc34_tail_runtime_receipt(Tk1OriginalPc34Handoff *h, const Tk1World *w) {
    if (!h || !w) return 0;
    // A save without a tail has nothing to compare and passes, with the flag left as it was.
    if (!h->tail_present) return 1;
    const Tk1DungeonHeader *d = w->dungeon_header;
    const Tk1DungeonThings *t = w->dungeon_things;
    // With a tail the world must own its dungeon; one borrowed from the live world would not be
    // the one the save brought. The counts are compared before the tables are hashed.
    if (!h->tail_sum_match || !h->tail_columns_valid || !h->tail_installed || !w->owns_dungeon || !d || !t ||
        (d->first_thing_count > 0 && !t->first_things) || d->map_count != h->tail_map_count ||
        (uint32_t)d->column_count != h->tail_columns || (uint32_t)t->first_thing_count != h->tail_first_thing_count)
        return 0;
    const Tk1PartyPcSaveReceipt &r = w->party.pc_save_receipt;
    if (!r.published || r.timeline_event_count != w->timeline.count) return 0;
    const uint32_t columns = d->column_table ? fnv_words(d->column_table, (size_t)d->column_count) : 0;
    const uint32_t firsts = t->first_things ? fnv_words(t->first_things, (size_t)t->first_thing_count) : 0;
    const uint32_t timeline = pc34_timeline_runtime_fingerprint(&w->timeline);
    // A fingerprint of 0 stands for a missing table or a failed hash, so it fails even if the
    // handoff also holds 0.
    if (columns == 0 || firsts == 0 || timeline == 0 || columns != h->tail_column_fingerprint ||
        firsts != h->tail_first_thing_fingerprint || timeline != h->world_timeline_fingerprint ||
        timeline != r.timeline_fingerprint)
        return 0;
    h->tail_runtime_fingerprints[0] = columns;
    h->tail_runtime_fingerprints[1] = firsts;
    h->tail_runtime_fingerprints[2] = timeline;
    h->tail_runtime_valid = 1;
    return 1;
}

// Compares the party's metadata and state in the world with the fingerprints taken from the
// source, and the timeline once more with both places that recorded it. Like the tail check it
// passes at once without a tail and writes its results only at the end.
int validate_original_pc34_c13_party_runtime_receipt(Tk1OriginalPc34Handoff *h, const Tk1World *w) {
    if (!h || !w) return 0;
    if (!h->tail_present) return 1;
    const Tk1Party &p = w->party;
    if (!h->tail_runtime_valid || !h->receipt_published || !w->owns_dungeon || h->source_fingerprints[0] == 0 ||
        h->source_fingerprints[1] == 0 || p.champion_count != h->party_count || p.leader != h->party_leader)
        return 0;
    const uint32_t meta = original_pc34_runtime_party_metadata_fingerprint(w);
    const uint32_t state = original_pc34_runtime_party_state_fingerprint(w);
    const uint32_t timeline = pc34_timeline_runtime_fingerprint(&w->timeline);
    if (meta == 0 || state == 0 || timeline == 0 || meta != h->source_fingerprints[0] ||
        state != h->source_fingerprints[1] || timeline != h->world_timeline_fingerprint ||
        timeline != p.pc_save_receipt.timeline_fingerprint)
        return 0;
    // Every altar rebirth names a present champion of the party.
    const uint32_t saved = h->event_entries < (uint32_t)TK1_PC34_HANDOFF_EVENT_SLOTS ? h->event_entries
                                                                          : (uint32_t)TK1_PC34_HANDOFF_EVENT_SLOTS;
    for (uint32_t i = 0; i < h->timeline_count && i < saved; ++i) {
        const uint16_t slot = h->timeline[i];
        if (slot >= saved) return 0;
        const Tk1Pc34HandoffEvent &e = h->events[slot];
        // The priority byte of type 13 is the champion's index: in a party of three, 2 can pass
        // and 3 is refused.
        if (e.type == 13 && (e.priority >= p.champion_count || !p.champions[e.priority].present)) return 0;
    }
    h->party_runtime_count = p.champion_count;
    h->party_runtime_leader = p.leader;
    h->party_runtime_fingerprints[0] = meta;
    h->party_runtime_fingerprints[1] = state;
    h->party_runtime_fingerprints[2] = timeline;
    h->party_runtime_valid = 1;
    return 1;
}

// Materialises into a scratch world and queue, runs three checks, then adopts both. The live pair
// is not changed before the last step, so every earlier return leaves the game running as it was.
int tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(const uint8_t *bytes, size_t size, Tk1World *live,
                                                                Tk1V1EventQueue *live_queue,
                                                                Tk1OriginalPc34Handoff *out) {
    if (!bytes || size == 0 || !live || !live_queue) return TK1_PC34_HANDOFF_ARGUMENT;
    // Zeroed memory matters: finish may free this world before anything was loaded into it.
    Tk1World *scratch = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
    Tk1V1EventQueue *queue = static_cast<Tk1V1EventQueue *>(std::calloc(1, sizeof(Tk1V1EventQueue)));
    Tk1OriginalPc34Handoff *h = static_cast<Tk1OriginalPc34Handoff *>(std::calloc(1, sizeof(Tk1OriginalPc34Handoff)));
    // The single way out from here on. It copes with allocations that failed, and after adoption
    // it finds world and queue zeroed, so nothing the live world now holds is released.
    auto finish = [&](int code) {
        if (scratch) {
            F0883_WORLD_Free_Compat(scratch);
            std::free(scratch);
        }
        std::free(queue);
        std::free(h);
        return code;
    };
    if (!scratch || !queue || !h) return finish(TK1_PC34_HANDOFF_FILE);
    int code = tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes, size, live, scratch, queue, h);
    if (code != 0) {
        // Copied before finish, which frees the record. The caller thus gets the details of a
        // refused save too.
        if (out) *out = *h;
        return finish(code);
    }
    // The order counts: || runs from left to right, and the party check relies on the flag the
    // tail check sets.
    if (!tk1_original_save_special_events_adoptable(h, scratch) || !validate_original_pc34_tail_runtime_receipt(h, scratch) ||
        !validate_original_pc34_c13_party_runtime_receipt(h, scratch)) {
        if (out) *out = *h;
        return finish(TK1_PC34_HANDOFF_IMPORT);
    }
    code = tk1_v1_original_save_pc34_handoff_adopt_runtime_state(live, live_queue, scratch, queue);
    if (out) *out = *h;
    return finish(code);
}

// Resumes a save only if a side file next to it confirms its origin, length and hash. The whole
// file is in memory by then, so the bytes that were checked are the very bytes that are loaded.
int tk1_v1_original_save_pc34_handoff_resume_provenanced_file(const char *path, Tk1World *live,
                                                              Tk1V1EventQueue *live_queue,
                                                              Tk1OriginalPc34Handoff *out) {
    if (!path || !live || !live_queue) return TK1_PC34_HANDOFF_ARGUMENT;
    if (!path[0]) return TK1_PC34_HANDOFF_FILE;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    const int read = read_original_pc34_file_bytes(path, &bytes, &size);
    if (read != 0) return read;
    // Frees the file bytes on every return below, after the resume call has finished with them.
    struct Release {
        uint8_t *p;
        ~Release() { std::free(p); }
    } release{bytes};
    uint16_t version = 0, game = 0;
    uint32_t whole = 0;
    const int peek = F0799_SAVEGAME_PC34PeekManifest_Compat(bytes, size, &version, &game, &whole);
    if (peek == 1 || peek == -11) return TK1_PC34_HANDOFF_NOT_PC34;
    // Hashed over the file as stored, header and scrambled parts included, which is what the side
    // file has to state.
    uint32_t fnv = gk_fnv1a32(bytes, size);
    // Anything but 1 refuses, so a missing side file, 0, stops the resume just as a wrong one
    // does.
    if (tk1_original_save_corpus_provenance_sidecar(path, (uint32_t)size, fnv, nullptr) != 1) return TK1_PC34_HANDOFF_IMPORT;
    return tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(bytes, size, live, live_queue, out);
}
