// The sectioned save container: fixed table, header, CRC and the seven
// sections through their modules' serialisers.
#include "tk1/saves/tk1_sectioned_save.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_world_sensors.h"

namespace {

// Eight characters without a terminator, so it is copied and compared by length, not as a string.
constexpr char kMagic[8] = {'K', 'O', 'R', 'V', 'E', 'L', '1', '5'};
constexpr uint32_t kSentinel = 0x01020304u;
// Kinds and sizes are parallel arrays. The same index also picks the case in write_section and
// read_section, the load target and the value of failed_section, so a change of order has to be
// made in all of them. Kind numbers are not indexes: index 1 is kind 3.
constexpr uint16_t kKinds[TK1_SECTIONED_SECTIONS] = {1, 3, 4, 5, 6, 7, 8};
constexpr uint32_t kSizes[TK1_SECTIONED_SECTIONS] = {2928, TK1_SECTIONED_MOVEMENT_SIZE, 228, 11272,
                                                    TK1_SECTIONED_COMBAT_SIZE, 84, TK1_DUNGEON_DELTA_SIZE};

// The copies a load reads into before the targets take them.
struct Sections {
    Tk1Party party;
    Tk1MovementResultWords movement;
    Tk1SensorEffectList sensors;
    Tk1Timeline timeline;
    Tk1CombatState combat;
    Tk1MagicState magic;
    Tk1DungeonDelta delta;
};

// Writes section k into its slot of n bytes. The result uses the numbering of the error strings: 0
// for success, 1 for a missing source, 13 when a serialiser refuses, 99 for an internal mismatch.
// The serialisers signal success differently, some by a byte count and others by 1 or a positive
// value, so each case has its own test.
int write_section(const Tk1SectionedSave &s, int k, uint8_t *p, uint32_t n) {
    switch (k) {
    // The party serialiser must report exactly n bytes. The second test of the pointer separates a
    // missing party (1) from a failed write (13).
    case 0: return s.party && F0604_PARTY_Serialize_Compat(s.party, p, n) == (int)n ? 0 : s.party ? 13 : 1;
    case 1:
        if (!s.movement) return 1;
        for (int i = 0; i < 5; ++i) gk_put_le32(p + 4 * i, (uint32_t)s.movement->words[i]);
        return 0;
    case 2: return !s.sensors ? 1 : F0713_SENSOR_ListSerialize_Compat(s.sensors, p, n) == 1 ? 0 : 13;
    case 3: return !s.timeline ? 1 : F0727_TIMELINE_QueueSerialize_Compat(s.timeline, p, n) == 1 ? 0 : 13;
    case 4:
        if (!s.combat) return 1;
        // The combat section has fixed places: the result at 0, the weapon profile at 56 and three
        // words at 88, 92 and 96, ending at byte 100. read_section uses the same offsets.
        if (F0742_COMBAT_ResultSerialize_Compat(&s.combat->result, p, TK1_COMBAT_RESULT_SIZE) != 1 ||
            F0747a_COMBAT_WeaponProfileSerialize_Compat(&s.combat->profile, p + 56, TK1_COMBAT_WEAPON_PROFILE_SIZE) != 1)
            return 13;
        for (int i = 0; i < 3; ++i) gk_put_le32(p + 88 + 4 * i, (uint32_t)s.combat->words[i]);
        return 0;
    case 5: return !s.magic ? 1 : F0768a_MAGIC_MagicStateSerialize_Compat(s.magic, p, n) > 0 ? 0 : 13;
    case 6: {
        if (!s.delta) return 1;
        size_t written = 0;
        const int code = F0782_SAVEGAME_SerializeDungeonDelta_Compat(s.delta, p, n, &written);
        // Success with a length other than the table's size gives 99, since the two sizes then
        // disagree inside the program; a refusal by the serialiser gives 13.
        return code == 0 && written == n ? 0 : code == 0 ? 99 : 13;
    }
    default: return 99;
    }
}

// Mirror of write_section, filling the temporary copies and not the caller's objects, so a failure
// here leaves the game state as it was.
int read_section(Sections &c, int k, const uint8_t *p, uint32_t n) {
    switch (k) {
    case 0: return F0605_PARTY_Deserialize_Compat(&c.party, p, n) == (int)n ? 0 : 13;
    case 1:
        for (int i = 0; i < 5; ++i) c.movement.words[i] = (int32_t)gk_le32(p + 4 * i);
        return 0;
    case 2: return F0714_SENSOR_ListDeserialize_Compat(&c.sensors, p, n) == 1 ? 0 : 13;
    case 3: return F0728_TIMELINE_QueueDeserialize_Compat(&c.timeline, p, n) == 1 ? 0 : 13;
    case 4:
        std::memset(&c.combat, 0, sizeof c.combat);
        if (F0743_COMBAT_ResultDeserialize_Compat(&c.combat.result, p, TK1_COMBAT_RESULT_SIZE) != 1 ||
            F0747b_COMBAT_WeaponProfileDeserialize_Compat(&c.combat.profile, p + 56, TK1_COMBAT_WEAPON_PROFILE_SIZE) != 1)
            return 13;
        for (int i = 0; i < 3; ++i) c.combat.words[i] = (int32_t)gk_le32(p + 88 + 4 * i);
        return 0;
    case 5: return F0768b_MAGIC_MagicStateDeserialize_Compat(&c.magic, p, n) > 0 ? 0 : 13;
    case 6: return F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(&c.delta, p, n) == 0 ? 0 : 13;
    default: return 99;
    }
}

// Lays the fields out by hand at fixed little-endian offsets, so struct padding and host byte
// order do not reach the file. InspectHeader reads the same offsets, and the two must change
// together.
void put_header(const Tk1SectionedHeader &h, uint8_t *out) {
    std::memset(out, 0, TK1_SECTIONED_HEADER_SIZE);
    std::memcpy(out, h.magic, 8);
    gk_put_le32(out + 8, h.version);
    gk_put_le32(out + 12, h.sentinel);
    gk_put_le32(out + 16, h.file_size);
    gk_put_le32(out + 20, h.section_count);
    gk_put_le32(out + 24, h.crc32);
    gk_put_le32(out + 28, h.game_identity);
    out[32] = h.music_on;
    std::memcpy(out + 33, h.reserved, sizeof h.reserved);
    gk_put_le32(out + 60, h.reserved_word);
}

}  // namespace

const char *F0789_SAVEGAME_ErrorToString_Compat(int code) {
    switch (code) {
    case 0: return "ok";
    case 1: return "null argument";
    case 2: return "buffer too small";
    case 3: return "bad magic";
    case 4: return "bad version";
    case 5: return "bad endian sentinel";
    case 6: return "bad total file size";
    case 7: return "bad CRC";
    case 8: return "bad section count";
    case 9: return "bad section kind";
    case 10: return "bad section order";
    case 11: return "section overflows file";
    case 12: return "section overlaps another";
    case 13: return "subsystem deserialise failed";
    case 14: return "file open failed";
    case 15: return "file read failed";
    case 16: return "file write failed";
    case 17: return "file size invalid";
    case 99: return "internal error";
    default: return "unknown";
    }
}

// Derives the layout from the fixed sizes alone. Sections are packed without gaps: the second
// starts 2928 bytes after the first, and the total is the end of the last one. Either output may
// be null.
void F0783_SAVEGAME_ComputeSectionTable_Compat(Tk1SectionEntry table[TK1_SECTIONED_SECTIONS], uint32_t *total) {
    uint32_t at = TK1_SECTIONED_FIRST_OFFSET;
    for (int k = 0; k < TK1_SECTIONED_SECTIONS; ++k) {
        if (table) table[k] = Tk1SectionEntry{kKinds[k], 1, at, kSizes[k], 0};
        at += kSizes[k];
    }
    if (total) *total = at;
}

// Resets the header and the failure index only. The section pointers keep whatever they held, so
// the caller has to set them separately.
void F0775_SAVEGAME_InitEmpty_Compat(Tk1SectionedSave *s) {
    if (!s) return;
    std::memset(&s->header, 0, sizeof s->header);
    s->failed_section = -1;
}

void F0790_SAVEGAME_SetAudioMetadata_Compat(Tk1SectionedSave *s, uint32_t game_identity, int music_on) {
    if (!s) return;
    s->header.game_identity = game_identity;
    // Any nonzero value is stored as 1. Loading keeps the file's byte as it is, so the getter
    // reduces it to 0 or 1 again.
    s->header.music_on = music_on ? 1 : 0;
}

uint32_t F0791_SAVEGAME_GetGameID_Compat(const Tk1SectionedSave *s) { return s ? s->header.game_identity : 0; }
int F0792_SAVEGAME_GetMusicOn_Compat(const Tk1SectionedSave *s) { return s && s->header.music_on ? 1 : 0; }

// Sets only the fields that follow from the format and the contents. Game identity, music flag and
// reserved bytes keep their values, which is how the audio metadata reaches a saved file.
void F0771_SAVEGAME_WriteHeader_Compat(Tk1SectionedHeader *h, uint32_t file_size, uint32_t crc32) {
    if (!h) return;
    std::memcpy(h->magic, kMagic, 8);
    h->version = 1;
    h->sentinel = kSentinel;
    h->file_size = file_size;
    h->section_count = TK1_SECTIONED_SECTIONS;
    h->crc32 = crc32;
}

// The order of the tests decides which error is reported when several fields are wrong: magic
// first, file size last.
int F0772_SAVEGAME_ValidateHeader_Compat(const Tk1SectionedHeader *h, uint32_t expected_size) {
    if (!h) return TK1_SECTIONED_NULL_ARGUMENT;
    if (std::memcmp(h->magic, kMagic, 8) != 0) return TK1_SECTIONED_BAD_MAGIC;
    if (h->version != 1) return TK1_SECTIONED_BAD_VERSION;
    if (h->sentinel != kSentinel) return TK1_SECTIONED_BAD_SENTINEL;
    if (h->section_count != TK1_SECTIONED_SECTIONS) return TK1_SECTIONED_BAD_COUNT;
    if (h->file_size != expected_size) return TK1_SECTIONED_BAD_SIZE;
    return TK1_SECTIONED_OK;
}

// The table pointer addresses the first entry, while length is that of the whole file, because
// entry offsets count from the file's start. Seven entries of 16 bytes are read, so 112 bytes must
// be readable at table.
int F0784_SAVEGAME_ValidateSectionTable_Compat(const uint8_t *table, size_t length) {
    if (!table) return TK1_SECTIONED_NULL_ARGUMENT;
    uint32_t expected = TK1_SECTIONED_FIRST_OFFSET;
    for (int k = 0; k < TK1_SECTIONED_SECTIONS; ++k) {
        const uint8_t *e = table + 16 * k;
        if (gk_le16(e) != kKinds[k] || gk_le16(e + 2) != 1) return TK1_SECTIONED_BAD_KIND;
        // The entry's last word is reserved. Saving leaves it zero by clearing the buffer
        // beforehand, and a nonzero value is rejected here.
        if (gk_le32(e + 12) != 0) return TK1_SECTIONED_BAD_ORDER;
        const uint32_t offset = gk_le32(e + 4), size = gk_le32(e + 8);
        // Each section must begin exactly where the one before it ended. If the second begins a
        // byte earlier than the first offset plus 2928, it is an overlap; a byte later leaves a
        // gap and counts as bad order.
        if (offset < expected) return TK1_SECTIONED_OVERLAP;
        if (offset > expected || size != kSizes[k]) return TK1_SECTIONED_BAD_ORDER;
        if (length < (size_t)offset + size) return TK1_SECTIONED_OVERFLOW;
        expected = offset + size;
    }
    if (length < (size_t)TK1_SECTIONED_SAVE_SIZE) return TK1_SECTIONED_OVERFLOW;
    // Every section fits by now, so a longer length means extra bytes after the last one.
    return length == (size_t)TK1_SECTIONED_SAVE_SIZE ? TK1_SECTIONED_OK : TK1_SECTIONED_BAD_SIZE;
}

int F0773_SAVEGAME_SaveToBuffer_Compat(const Tk1SectionedSave *s, uint8_t *buffer, size_t capacity, size_t *out_length) {
    if (!s || !buffer || !out_length) return TK1_SECTIONED_NULL_ARGUMENT;
    *out_length = 0;
    if (capacity < (size_t)TK1_SECTIONED_SAVE_SIZE) return TK1_SECTIONED_BUFFER_TOO_SMALL;
    // Clearing first gives the reserved table words, and any section bytes a serialiser skips, a
    // fixed value, so the checksum does not depend on the buffer's old contents.
    std::memset(buffer, 0, TK1_SECTIONED_SAVE_SIZE);
    Tk1SectionEntry table[TK1_SECTIONED_SECTIONS];
    uint32_t total = 0;
    F0783_SAVEGAME_ComputeSectionTable_Compat(table, &total);
    for (int k = 0; k < TK1_SECTIONED_SECTIONS; ++k) {
        const int code = write_section(*s, k, buffer + table[k].offset, table[k].size);
        // Stops at the first section that fails. The buffer is then partly filled, but the
        // reported length is still 0.
        if (code != 0) return code;
        uint8_t *e = buffer + TK1_SECTIONED_HEADER_SIZE + 16 * k;
        gk_put_le16(e, table[k].kind);
        gk_put_le16(e + 2, table[k].version);
        gk_put_le32(e + 4, table[k].offset);
        gk_put_le32(e + 8, table[k].size);
    }
    Tk1SectionedHeader h = s->header;
    // The header comes last because its checksum covers everything after it, the table and all
    // sections. The header's own bytes are outside the checksum. A local copy is filled, so the
    // caller's header stays unchanged.
    F0771_SAVEGAME_WriteHeader_Compat(&h, total, TK1_CRC32(buffer + TK1_SECTIONED_HEADER_SIZE,
                                                           total - TK1_SECTIONED_HEADER_SIZE));
    put_header(h, buffer);
    *out_length = total;
    return TK1_SECTIONED_OK;
}

// Checks run from the outside in: header, length, checksum, section table, then the sections
// themselves. The caller's targets and header are replaced only after all of it succeeds; before
// that only failed_section is written. It stays -1 unless a particular section is at fault.
int F0774_SAVEGAME_LoadFromBuffer_Compat(const uint8_t *buffer, size_t length, Tk1SectionedSave *s) {
    if (!buffer || !s) return TK1_SECTIONED_NULL_ARGUMENT;
    if (length < (size_t)TK1_SECTIONED_HEADER_SIZE) return TK1_SECTIONED_BUFFER_TOO_SMALL;
    s->failed_section = -1;
    Tk1SectionedHeader h{};
    F0788_SAVEGAME_InspectHeader_Compat(buffer, length, &h);
    // Given its own size as the expected one, the header passes the size test here; the next line
    // compares it with the real length.
    int code = F0772_SAVEGAME_ValidateHeader_Compat(&h, h.file_size);
    if (code == 0 && h.file_size != length) code = TK1_SECTIONED_BAD_SIZE;
    if (code != 0) return code;
    if (TK1_CRC32(buffer + TK1_SECTIONED_HEADER_SIZE, length - TK1_SECTIONED_HEADER_SIZE) != h.crc32)
        return TK1_SECTIONED_BAD_CRC;
    // The table can be read only if the file reaches the first section, so this test comes before
    // the table check.
    if (length < (size_t)TK1_SECTIONED_FIRST_OFFSET) return TK1_SECTIONED_OVERFLOW;
    code = F0784_SAVEGAME_ValidateSectionTable_Compat(buffer + TK1_SECTIONED_HEADER_SIZE, length);
    if (code != 0) return code;
    // Held on the heap and released on every return path, including the early ones inside the
    // loop.
    auto copies = std::make_unique<Sections>();
    void *targets[TK1_SECTIONED_SECTIONS] = {s->party, s->movement, s->sensors, s->timeline,
                                              s->combat, s->magic,    s->delta};
    Tk1SectionEntry table[TK1_SECTIONED_SECTIONS];
    // The computed table can stand in for the stored one, because validation has just required
    // equal offsets and sizes.
    F0783_SAVEGAME_ComputeSectionTable_Compat(table, nullptr);
    for (int k = 0; k < TK1_SECTIONED_SECTIONS; ++k) {
        // All seven targets are required. A missing one ends the load with its index recorded,
        // before any other target has been changed.
        if (!targets[k]) {
            s->failed_section = k;
            return TK1_SECTIONED_NULL_ARGUMENT;
        }
        code = read_section(*copies, k, buffer + table[k].offset, table[k].size);
        if (code != 0) {
            s->failed_section = k;
            return code;
        }
    }
    // Every section read: the targets take them together.
    *s->party = copies->party;
    *s->movement = copies->movement;
    *s->sensors = copies->sensors;
    *s->timeline = copies->timeline;
    *s->combat = copies->combat;
    *s->magic = copies->magic;
    std::memcpy(s->delta, &copies->delta, sizeof copies->delta);
    s->header = h;
    return TK1_SECTIONED_OK;
}

int F0785_SAVEGAME_SaveToFile_Compat(const char *path, const Tk1SectionedSave *s) {
    if (!path || !path[0] || !s) return TK1_SECTIONED_NULL_ARGUMENT;
    auto bytes = static_cast<uint8_t *>(std::malloc(TK1_SECTIONED_SAVE_SIZE));
    if (!bytes) return TK1_SECTIONED_INTERNAL;
    size_t n = 0;
    // Serialising into memory first means a section that fails never touches the file on disk.
    int code = F0773_SAVEGAME_SaveToBuffer_Compat(s, bytes, TK1_SECTIONED_SAVE_SIZE, &n);
    if (code == 0) {
        const uint8_t *pieces[1] = {bytes};
        const size_t sizes[1] = {n};
        const int written = tk1_save_write_file(path, pieces, sizes, 1);
        code = written == TK1_SAVE_OK ? 0 : written == TK1_SAVE_ERR_OPEN ? TK1_SECTIONED_OPEN : TK1_SECTIONED_WRITE;
    }
    std::free(bytes);
    return code;
}

int F0786_SAVEGAME_LoadFromFile_Compat(const char *path, Tk1SectionedSave *s) {
    if (!path || !s) return TK1_SECTIONED_NULL_ARGUMENT;
    // Opened and closed at once just to tell a file that cannot be opened from one the reader
    // refuses. The read below goes by path again, with limits of 1 byte and 1 MiB, and any refusal
    // there is reported as a bad file size.
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return TK1_SECTIONED_OPEN;
    std::fclose(fp);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, 1024 * 1024, &bytes, &size)) return TK1_SECTIONED_FILE_SIZE;
    const int code = F0774_SAVEGAME_LoadFromBuffer_Compat(bytes, size, s);
    std::free(bytes);
    return code;
}

// Returns 1 for equal buffers and 0 otherwise, with the index of the first difference, or -1 if
// there is none. When one buffer is a prefix of the other, the index is the shorter length: 3
// bytes against 5 that start alike give 3. A null buffer differs at index 0 if both lengths are
// nonzero.
int F0787_SAVEGAME_Compare_Compat(const uint8_t *a, size_t a_length, const uint8_t *b, size_t b_length,
                                  int64_t *out_difference) {
    if (out_difference) *out_difference = -1;
    const size_t n = a_length < b_length ? a_length : b_length;
    for (size_t i = 0; i < n; ++i) {
        if (!a || !b || a[i] != b[i]) {
            if (out_difference) *out_difference = (int64_t)i;
            return 0;
        }
    }
    if (a_length != b_length) {
        if (out_difference) *out_difference = (int64_t)n;
        return 0;
    }
    return 1;
}

// Decodes the header without judging it: success means only that enough bytes were present.
// Callers need ValidateHeader before relying on the fields.
int F0788_SAVEGAME_InspectHeader_Compat(const uint8_t *bytes, size_t length, Tk1SectionedHeader *out) {
    if (!bytes || !out) return TK1_SECTIONED_NULL_ARGUMENT;
    if (length < (size_t)TK1_SECTIONED_HEADER_SIZE) return TK1_SECTIONED_BUFFER_TOO_SMALL;
    std::memcpy(out->magic, bytes, 8);
    out->version = gk_le32(bytes + 8);
    out->sentinel = gk_le32(bytes + 12);
    out->file_size = gk_le32(bytes + 16);
    out->section_count = gk_le32(bytes + 20);
    out->crc32 = gk_le32(bytes + 24);
    out->game_identity = gk_le32(bytes + 28);
    out->music_on = bytes[32];
    std::memcpy(out->reserved, bytes + 33, sizeof out->reserved);
    out->reserved_word = gk_le32(bytes + 60);
    return TK1_SECTIONED_OK;
}
