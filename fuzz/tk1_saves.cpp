// Feeds arbitrary bytes to title A's save readers: the classification of
// save bytes (both byte orders, both part layouts), the PC 3.4 header and
// part readers, the own save's validation and its load into a world, and
// the quick save's side file, so that no damaged save can make them read
// outside the bytes, report a classification that contradicts itself, or
// change the world when its load fails; the PC 3.4 hand-off's parser and
// its world load on the fixture world, which a refusal must leave byte for
// byte. Inputs whose first byte is odd get a well-formed own-save header
// (version 1, 2 or 3, the last carrying the input's second half as its
// dungeon) around the rest, so the load reaches the snapshot reader. The
// same bytes go to the manifest peek, the lightweight import (strict and
// lenient) and the provenance side file's reader; a save the hand-off
// loads is exported again, which must stay inside its buffer. Amiga saves
// are checked into their receipt and built into a world without a dungeon,
// which a refusal must leave as it was, and stage by stage (party, queue,
// dungeon and groups) into records of their own. The sectioned container's reader
// takes the bytes too, and a refusal leaves each of its targets alone; and
// the round trip (load, export, splice, reload, compare) and the resume
// with its receipts run on them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "shared/core/gk_bytes.h"
#include "tk1/saves/tk1_amiga_save.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "fuzz/tk1_fixture_dungeon.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_import.h"
#include "tk1/saves/tk1_pc34_roundtrip.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/saves/tk1_sectioned_save.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void classify(const uint8_t *data, size_t size) {
    Tk1OriginalSaveClassification c;
    check(tk1_v1_original_save_classify_bytes(data, size, &c) == 1);
    check(c.size == size);
    check(c.kind >= 0 && c.kind <= 5);
    check(c.parts_verified <= 5);
    check(c.reason[sizeof c.reason - 1] == '\0');
    if (c.part_envelope_proven) check(c.after_parts_offset + c.bytes_after_parts == size);
    for (int order = 0; order < 2; ++order) {
        Tk1OriginalSaveClassification h{};
        classify_original_header_with_endian(data, size, order, &h);
    }
    Tk1OriginalHeaderReceipt r;
    check(tk1_v1_original_save_pc34_decode_header_receipt(data, size, &r) == 1);
}

void read_parts(const uint8_t *data, size_t size) {
    std::vector<uint8_t> header(512);
    size_t cursor = 0;
    tk1_v1_original_save_pc34_f0429_read_header(data, size, &cursor, header.data(), header.size());
    check(cursor == 0 || cursor == 512);
    std::vector<uint8_t> part(5120);
    for (int k = 0; k < 5 && cursor <= size; ++k) {
        size_t length = 0;
        uint16_t sum = 0;
        size_t before = cursor;
        int r = tk1_v1_original_save_pc34_read_part_f0419(data, size, &cursor, (uint16_t)k, 0, part.data(),
                                                          part.size(), &length, &sum);
        check(cursor <= size);
        if (r == -5) break;
        check(cursor == before + 2 + length);
    }
}

// The quick save's side file, read from a scratch save path.
void read_side_file(const uint8_t *data, size_t size) {
    static const std::string save = fuzzfile::scratch_path("tk1_saves", ".sav");
    static const std::string side = save + ".v1runtime";
    static bool registered = false;
    if (!registered) {
        fuzzfile::scratch_files().push_back(side);
        registered = true;
    }
    if (!fuzzfile::put(side, data, size)) return;
    Tk1V1RuntimeSidecar out;
    if (TK1_V1_RuntimeSidecar_ReadPc34Compat(save.c_str(), 1000, &out)) {
        check(size == 28 || size == 44 || size == 48);
        check(out.hall_frame_tick <= 1000);
    }
    if (size >= TK1_SAVE_HEADER_SIZE) {
        Tk1SaveHeader h;
        tk1_save_header_decode(data, &h);
    }
}

// A world without a dungeon, as every input finds it: a failed load must
// leave each of its bytes as they were.
Tk1World *fresh_world() {
    static Tk1World *world = [] {
        Tk1World *w = F0880_WORLD_AllocDefault_Compat();
        check(w && F0881_WORLD_InitDefault_Compat(w, 7) == 1);
        return w;
    }();
    static std::vector<uint8_t> pristine(reinterpret_cast<uint8_t *>(world),
                                         reinterpret_cast<uint8_t *>(world) + sizeof *world);
    std::memcpy(world, pristine.data(), pristine.size());
    return world;
}

void own_save(const uint8_t *data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    if (size > 0 && (data[0] & 1)) {
        Tk1SaveHeader h{};
        std::memcpy(h.magic, "GKTK1SV1", 8);
        h.version = 1 + (uint32_t)(data[0] >> 1) % 3;
        if (h.version == TK1_SAVE_VERSION_WITH_DUNGEON) gk_put_le32(h.reserved, (uint32_t)((size - 1) / 2));
        h.file_size = (uint32_t)(TK1_SAVE_HEADER_SIZE + size - 1);
        h.crc32 = TK1_CRC32(data + 1, size - 1);
        h.tick = 99;
        file.assign(TK1_SAVE_HEADER_SIZE, 0);
        tk1_save_header_encode(&h, file.data());
        file.insert(file.end(), data + 1, data + size);
    }
    Tk1SaveHeader h;
    size_t at = 0, n = 0;
    const int valid = tk1_save_validate_bytes(file.data(), file.size(), &h, &at, &n);
    if (valid == TK1_SAVE_OK) check(at == TK1_SAVE_HEADER_SIZE && at + n == file.size() && h.file_size == file.size());
    Tk1World *w = fresh_world();
    std::vector<uint8_t> before(reinterpret_cast<uint8_t *>(w), reinterpret_cast<uint8_t *>(w) + sizeof *w);
    Tk1SaveHeader loaded;
    const int code = tk1_save_load_bytes(file.data(), file.size(), w, &loaded);
    if (valid != TK1_SAVE_OK) check(code == valid);
    if (code != TK1_SAVE_OK) check(std::memcmp(before.data(), w, sizeof *w) == 0);
    check(TK1_SaveLoadErrorString(code)[0] != '\0');
    // Either format from memory, as from a file: a refusal leaves the
    // world as it was.
    // A world of its own: a load that succeeds installs a dungeon the world
    // then owns, freed with it (a copied-back pristine world would lose it).
    Tk1World *other = F0880_WORLD_AllocDefault_Compat();
    check(other && F0881_WORLD_InitDefault_Compat(other, 7) == 1);
    std::vector<uint8_t> other_before(reinterpret_cast<uint8_t *>(other),
                                      reinterpret_cast<uint8_t *>(other) + sizeof *other);
    const int any = TK1_LoadGameBytes(data, size, other, &loaded);
    if (any != TK1_SAVE_OK) check(std::memcmp(other_before.data(), other, sizeof *other) == 0);
    check(TK1_SaveLoadErrorString(any)[0] != '\0');
    F0883_WORLD_Free_Compat(other);
    std::free(other);
}

// The fixture world the hand-off loads into, built again after a load that
// replaced it.
Tk1World *fixture_world() {
    static Tk1World *world = [] {
        Tk1World *w = F0880_WORLD_AllocDefault_Compat();
        check(w && F0882_WORLD_InitFromDungeonDatBuffer_Compat(fuzzfixture::kDungeon, sizeof fuzzfixture::kDungeon,
                                                               7, w) == 1);
        return w;
    }();
    return world;
}

// Every byte of the world's dungeon: squares and stored things.
std::vector<uint8_t> dungeon_bytes(const Tk1World *w) {
    std::vector<uint8_t> out;
    const Tk1DungeonHeader *h = w->dungeon_header;
    for (int m = 0; h && m < h->map_count; ++m)
        out.insert(out.end(), h->map_squares[m].bytes, h->map_squares[m].bytes + h->map_squares[m].size);
    static constexpr int kSizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};
    const Tk1DungeonThings *t = w->dungeon_things;
    for (int type = 0; t && type < 16; ++type)
        if (t->raw[type]) out.insert(out.end(), t->raw[type], t->raw[type] + kSizes[type] * t->thing_counts[type]);
    return out;
}

// A resume replaces the running world only whole: a refusal leaves the
// world and its dungeon as they were.
void resume(const uint8_t *data, size_t size) {
    Tk1World *live = fixture_world();
    static Tk1V1EventQueue queue;
    const std::vector<uint8_t> dungeon = dungeon_bytes(live);
    const std::vector<uint8_t> record(reinterpret_cast<uint8_t *>(live), reinterpret_cast<uint8_t *>(live) + sizeof *live);
    const int code = tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(data, size, live, &queue, nullptr);
    check(code <= 0 && code >= -4);
    if (code != 0) {
        check(std::memcmp(record.data(), live, sizeof *live) == 0);
        check(dungeon_bytes(live) == dungeon);
        return;
    }
    F0883_WORLD_Free_Compat(live);
    check(F0882_WORLD_InitFromDungeonDatBuffer_Compat(fuzzfixture::kDungeon, sizeof fuzzfixture::kDungeon, 7, live) ==
          1);
}

void pc34_handoff(const uint8_t *data, size_t size) {
    static Tk1OriginalPc34Handoff h;
    static Tk1Party party;
    Tk1OriginalPc34HandoffTargets t{};
    t.party = &party;
    const int parsed = tk1_v1_original_save_pc34_handoff_bytes(data, size, &t, &h);
    check(parsed <= 0 && parsed >= -4);
    if (parsed == 0) check(h.status == 0 && h.parts_read == 5);
    check(original_pc34_dungeon_tail_cursor(data, size) <= size);
    // Only inputs the parser takes can reach the world stages.
    if (parsed != 0) return;
    resume(data, size);
    Tk1World *w = fixture_world();
    static Tk1V1EventQueue queue;
    static const std::vector<uint8_t> dungeon = dungeon_bytes(w);
    std::vector<uint8_t> record(reinterpret_cast<uint8_t *>(w), reinterpret_cast<uint8_t *>(w) + sizeof *w);
    const int loaded = tk1_v1_original_save_pc34_handoff_load_world_from_bytes(data, size, w, &queue, &h);
    if (loaded != 0) {
        check(std::memcmp(record.data(), w, sizeof *w) == 0);
        check(dungeon_bytes(w) == dungeon);
        return;
    }
    static std::vector<uint8_t> exported(TK1_PC34_EXPORT_CAPACITY);
    size_t length = 0;
    const int code = F0802_SAVEGAME_ExportPC34FromWorld_Compat(w, 1, exported.data(), exported.size(), &length);
    check(code <= 0 && length <= exported.size() && (code == 0) == (length > 0));
    F0883_WORLD_Free_Compat(w);
    check(F0882_WORLD_InitFromDungeonDatBuffer_Compat(fuzzfixture::kDungeon, sizeof fuzzfixture::kDungeon, 7, w) == 1);
}

void import_and_manifest(const uint8_t *data, size_t size) {
    uint16_t version = 0, game = 0;
    uint32_t whole = 0;
    const int peek = F0799_SAVEGAME_PC34PeekManifest_Compat(data, size, &version, &game, &whole);
    check(peek == 1 || peek == -11 || peek == -14);
    if (peek == 1) check(version <= 1);
    F0800_SAVEGAME_PC34ValidateGameCode_Compat(data, size, 209, size & 1);
    static Tk1Party party;
    static Tk1Timeline timeline;
    for (int strict = 0; strict < 2; ++strict) {
        Tk1SectionedSave t{};
        F0775_SAVEGAME_InitEmpty_Compat(&t);
        t.party = &party;
        t.timeline = &timeline;
        const int code = F0796_SAVEGAME_ImportPC34_Compat(data, size, &t, strict);
        check(code <= 0 && code >= -8);
        if (code == 0) check(timeline.count <= kTk1TimelineCapacity);
    }
    char url[TK1_PROVENANCE_URL_SIZE];
    const int provenance = tk1_original_save_provenance_text_valid(reinterpret_cast<const char *>(data), size,
                                                                   (uint32_t)size, 0, url);
    check(provenance == 1 || (provenance == -1 && url[0] == '\0'));
    if (provenance == 1) check(std::strlen(url) < sizeof url);
}

void amiga_save(const uint8_t *data, size_t size) {
    Tk1AmigaSaveReceipt r;
    const int code = tk1_v1_original_save_amiga_f0435_receipt_bytes(data, size, &r);
    check(code <= 0 && code >= -6);
    // The part, global-data and tail readers answer the receipt's code and
    // stay inside their buffers, whatever the file.
    static std::vector<uint8_t> part(2048 * 16);
    size_t n = 0;
    for (int k = 0; k < 5; ++k) {
        const int got = tk1_v1_original_save_amiga_f0435_part_bytes(data, size, k, part.data(),
                                                                    part.size(), &n, nullptr);
        check(got <= 0 && (got != 0 || (code == 0 && n == r.part_sizes[k])));
    }
    Tk1AmigaSaveGlobalData g;
    check((tk1_v1_original_save_amiga_f0435_global_data_bytes(data, size, &g, nullptr) == 0) ==
          (code == 0));
    static std::vector<uint8_t> tail;
    tail.resize(size);
    const int got_tail = tk1_v1_original_save_amiga_f0435_dungeon_tail_bytes(
        data, size, tail.data(), tail.size(), &n, nullptr);
    check((got_tail == 0) == (code == 0) && (got_tail != 0 || n == r.tail_length));
    // The stage readers answer the receipt's code on a refused file; on an
    // authenticated one they stay inside the file and their outputs.
    static Tk1AmigaSavePartyReceipt party_receipt;
    static Tk1Party party;
    static Tk1AmigaSaveQueueReceipt queue_receipt;
    static Tk1V1EventQueue stage_queue;
    const int stage[4] = {
        tk1_v1_original_save_amiga_f0435_party_receipt_bytes(data, size, &party_receipt, nullptr),
        tk1_v1_original_save_amiga_f0435_materialize_party_bytes(data, size, &party, nullptr),
        tk1_v1_original_save_amiga_f0435_runtime_queue_receipt_bytes(data, size, &queue_receipt,
                                                                     nullptr),
        tk1_v1_original_save_amiga_f0435_materialize_event_queue_bytes(data, size, &stage_queue,
                                                                       nullptr)};
    for (int result : stage) check(result <= 0 && result >= -6 && (code == 0 || result == code));
    if (stage[1] == 0) check(party.champion_count >= 0 && party.champion_count <= 4);
    if (stage[3] == 0) check(stage_queue.count <= kTk1V1EventQueueCapacity);
    if (code == 0) {
        auto built = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
        if (built && tk1_v1_original_save_amiga_f0435_materialize_dungeon_world_bytes(
                         data, size, built, nullptr) == 0) {
            check(built->owns_dungeon == 1);
            tk1_v1_original_save_amiga_f0435_materialize_active_groups_bytes(data, size, built,
                                                                             nullptr);
        }
        free_unpublished_world(built);
        if (built) check(built->dungeon_header == nullptr);
        std::free(built);
    }
    if (code != 0) return;
    check(r.parts_verified == 5 && r.tail_offset + r.tail_length == size);
    Tk1World *w = fresh_world();
    std::vector<uint8_t> before(reinterpret_cast<uint8_t *>(w), reinterpret_cast<uint8_t *>(w) + sizeof *w);
    static Tk1V1EventQueue queue;
    if (tk1_v1_original_save_amiga_f0435_materialize_session_bytes(data, size, w, &queue, &r) != 0) {
        check(std::memcmp(before.data(), w, sizeof *w) == 0);
        return;
    }
    check(w->owns_dungeon == 1);
    F0883_WORLD_Free_Compat(w);
}

// The round trip builds its own worlds: whatever it answers, its output
// stays inside the buffer, and a success is a save whose identity holds.
void round_trip(const uint8_t *data, size_t size) {
    static std::vector<uint8_t> out(TK1_PC34_EXPORT_CAPACITY);
    static Tk1Pc34RoundtripReceipt receipt;
    size_t written = 0;
    const int code = tk1_v1_original_save_pc34_roundtrip_world_reload_bytes(data, size, 1, out.data(), out.size(),
                                                                           &written, &receipt);
    check(code <= 0);
    if (code == 0) check(receipt.identity == 1 && written > 0 && written <= out.size());
}

void sectioned(const uint8_t *data, size_t size) {
    static Tk1Party party;
    static Tk1MovementResultWords movement;
    static Tk1SensorEffectList sensors;
    static Tk1Timeline timeline;
    static Tk1CombatState combat;
    static Tk1MagicState magic;
    static Tk1DungeonDelta delta;
    Tk1SectionedSave s{};
    F0775_SAVEGAME_InitEmpty_Compat(&s);
    s.party = &party;
    s.movement = &movement;
    s.sensors = &sensors;
    s.timeline = &timeline;
    s.combat = &combat;
    s.magic = &magic;
    s.delta = &delta;
    const Tk1Timeline before = timeline;
    const int code = F0774_SAVEGAME_LoadFromBuffer_Compat(data, size, &s);
    check(F0789_SAVEGAME_ErrorToString_Compat(code)[0] != '\0');
    if (code != 0) check(std::memcmp(&before, &timeline, sizeof before) == 0);
    if (code == 0) check(size == TK1_SECTIONED_SAVE_SIZE && timeline.count <= kTk1TimelineCapacity);
    Tk1SectionedHeader h;
    F0788_SAVEGAME_InspectHeader_Compat(data, size, &h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    classify(data, size);
    read_parts(data, size);
    read_side_file(data, size);
    own_save(data, size);
    pc34_handoff(data, size);
    import_and_manifest(data, size);
    amiga_save(data, size);
    sectioned(data, size);
    round_trip(data, size);
    return 0;
}
