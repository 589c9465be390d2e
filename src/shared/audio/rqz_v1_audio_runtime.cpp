/*
 * Records which sounds were requested and loads their sample data; no audio device is driven here.
 * Requests wait either in one shared slot or in one volume slot per sound, and the matching flush
 * turns them into numbered entries of a ring that the query functions read back. Loading is
 * separate: a sound number picks a row, the row names an item of a graphics file, and the item's
 * bytes are copied into a payload the caller must free. Init must run before the first request.
 */
#include "shared/audio/rqz_v1_audio_runtime.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "shared/formats/rqz_v1_graphics_files.h"

namespace {

// Item, PC frequency, Amiga frequency, priority, loud and soft distance.
struct SoundRowSource {
    uint16_t item;
    uint8_t pc_frequency;
    uint8_t amiga_frequency;
    uint8_t priority;
    uint8_t loud;
    uint8_t soft;
};

// A row's position is its sound index, so rows must not be reordered or merged. Items do repeat:
// sounds 2 and 3 both use item 673, at PC frequencies 112 and 145. The request functions spell out
// the last index, 34, so a change in the number of rows must reach them too.
const SoundRowSource kRows[RQZ_V1_SOUND_COUNT] = {
    {671, 112, 112, 11, 3, 6},  {672, 112, 112, 15, 0, 3},  {673, 112, 112, 72, 3, 6},
    {673, 145, 79, 72, 3, 6},   {674, 112, 112, 10, 3, 6},  {675, 112, 112, 99, 3, 7},
    {675, 112, 112, 98, 0, 4},  {677, 112, 112, 110, 3, 6}, {678, 112, 112, 2, 3, 6},
    {679, 112, 112, 80, 3, 6},  {680, 112, 112, 82, 3, 6},  {681, 112, 112, 84, 3, 6},
    {682, 112, 112, 86, 3, 6},  {684, 112, 112, 40, 2, 4},  {685, 112, 112, 70, 1, 4},
    {687, 138, 138, 75, 3, 6},  {683, 112, 112, 95, 3, 6},  {707, 138, 120, 106, 0, 4},
    {704, 138, 86, 105, 0, 4},  {690, 112, 112, 57, 3, 5},  {691, 112, 112, 52, 3, 5},
    {692, 112, 112, 50, 3, 5},  {693, 112, 112, 96, 2, 4},  {688, 112, 112, 60, 3, 5},
    {708, 138, 138, 56, 0, 4},  {689, 112, 112, 55, 3, 5},  {709, 112, 138, 58, 0, 4},
    {710, 112, 112, 53, 0, 4},  {701, 138, 138, 24, 0, 4},  {702, 138, 138, 21, 0, 4},
    {703, 138, 138, 23, 0, 4},  {705, 138, 138, 27, 0, 4},  {706, 138, 138, 28, 0, 4},
    {711, 138, 138, 29, 0, 4},  {712, 150, 150, 22, 0, 4},
};

// Built once, so the lookups can hand out pointers that stay valid. The Amiga specs carry zero for
// priority and both distances.
struct Tables {
    RqzV1SoundSpec pc[RQZ_V1_SOUND_COUNT];
    RqzV1SoundSpec amiga[RQZ_V1_SOUND_COUNT];
    Tables() {
        for (int i = 0; i < RQZ_V1_SOUND_COUNT; ++i) {
            const SoundRowSource &r = kRows[i];
            pc[i] = RqzV1SoundSpec{r.item, r.pc_frequency, r.priority, r.loud, r.soft};
            amiga[i] = RqzV1SoundSpec{r.item, r.amiga_frequency, 0, 0, 0};
        }
    }
};
const Tables kTables;

// Indexed by separate Atari ST sound numbers that do not line up with kRows: row 3 here has
// priority 60, row 3 there has 72.
const RqzV1SoundSpec kAtariStRows[RQZ_V1_ATARI_ST_SOUND_COUNT] = {
    {533, 112, 11, 3, 6},  {534, 112, 15, 0, 3}, {535, 112, 72, 3, 6}, {550, 112, 60, 3, 5},
    {536, 112, 10, 3, 6},  {537, 112, 99, 3, 7}, {539, 112, 110, 3, 6}, {551, 112, 55, 3, 5},
    {540, 112, 2, 3, 6},   {541, 112, 80, 3, 6}, {542, 112, 82, 3, 6}, {543, 112, 84, 3, 6},
    {544, 112, 86, 3, 6},  {545, 112, 95, 3, 6}, {552, 112, 57, 3, 5}, {553, 112, 52, 3, 5},
    {546, 112, 40, 2, 4},  {547, 112, 70, 1, 4}, {549, 138, 75, 3, 6}, {554, 112, 50, 3, 5},
    {537, 112, 98, 0, 4},  {555, 112, 96, 2, 4},
};

const uint8_t kLoud[3][16] = {
    {0, 8, 10, 11, 12, 13, 13, 13, 14, 14, 14, 14, 15, 14, 14, 14},
    {0, 5, 7, 9, 9, 5, 10, 12, 8, 10, 12, 13, 11, 14, 14, 14},
    {0, 0, 0, 0, 0, 0, 6, 0, 0, 10, 10, 10, 0, 11, 13, 14},
};
const uint8_t kSoft[3][16] = {
    {0, 5, 7, 8, 9, 9, 10, 10, 11, 11, 12, 12, 12, 12, 12, 12},
    {0, 0, 1, 2, 2, 5, 2, 6, 3, 6, 7, 8, 4, 6, 8, 9},
    {0, 0, 0, 0, 0, 2, 2, 1, 1, 2, 4, 5, 1, 2, 0, 0},
};

void empty_pending(RqzV1AudioRuntime *s) {
    s->pending_sound = 0xFFFF;
    s->pending_volume = 0;
    s->pending_priority = 0;
}

// Play numbers start at 1, and each new play overwrites the oldest slot once the ring is full. A
// count of -1 wipes the ring first; INT32_MAX goes back to 1 because adding one would overflow.
void append_completed(RqzV1AudioRuntime *s, uint16_t sound, int16_t volume) {
    int32_t number;
    if (s->completed_plays == -1) {
        std::memset(s->ring, 0, sizeof s->ring);
        number = 1;
    } else {
        number = s->completed_plays == INT32_MAX ? 1 : s->completed_plays + 1;
    }
    RqzV1CompletedPlay &r = s->ring[(number - 1) % RQZ_V1_COMPLETED_RING];
    r.play_number = number;
    r.sound_index = sound;
    r.volume = volume;
    s->completed_plays = number;
}

void payload_free(RqzV1SoundPayload *p) {
    if (!p) return;
    std::free(p->bytes);
    *p = RqzV1SoundPayload{};
}

// On success the caller owns the buffer and releases it with std::free. A failed read frees
// whatever *bytes holds, so callers must set it to null beforehand.
bool read_file(const char *path, uint8_t **bytes, size_t *size) {
    if (!path || !*path) return false;
    if (asset_read_path_alloc(path, bytes, size) != 1) {
        std::free(*bytes);
        *bytes = nullptr;
        *size = 0;
        return false;
    }
    return true;
}

// Finds an item of a graphics file in any of its header forms (the signed
// form in either byte order, or the older form without dimensions).
bool graphics_item(const uint8_t *b, size_t size, int item, uint64_t *offset, uint32_t *stored,
                   uint32_t *expanded) {
    // The resulting offset is a sum of stored sizes that is not compared with the file size here;
    // callers must check that the item ends inside the file.
    if (!b || size < 4 || item < 0) return false;
    bool big;
    bool signed_form = true;
    if (b[0] == 0x80 && b[1] == 0x01) {
        big = true;
    } else if (b[1] & 0x80) {
        if ((((b[1] << 8) | b[0]) & 0x7FFF) != 1) return false;
        big = false;
    } else {
        // The older form has no mark for its byte order, so both are tried: count, two words per
        // item and all stored sizes must add up to the exact file size. Two items of 10 and 20
        // bytes need 2 + 8 + 30 = 40. If neither order fits, or both do, the file is refused.
        signed_form = false;
        int fits = 0;
        big = false;
        for (int order = 0; order < 2; ++order) {
            const bool be = order == 1;
            const uint32_t n = be ? gk_be16(b) : gk_le16(b);
            if (n == 0 || size < 4ull * n + 2) continue;
            uint64_t total = 4ull * n + 2;
            for (uint32_t i = 0; i < n && total <= size; ++i) {
                total += be ? gk_be16(b + 2 + 2 * i) : gk_le16(b + 2 + 2 * i);
            }
            if (total == size) {
                ++fits;
                big = be;
            }
        }
        if (fits != 1) return false;
    }
    auto word = [&](size_t at) { return big ? gk_be16(b + at) : gk_le16(b + at); };
    const size_t count_at = signed_form ? 2 : 0;
    const uint32_t n = word(count_at);
    if ((uint32_t)item >= n) return false;
    const size_t stored_at = count_at + 2;
    // Stored sizes for all items come first, then all expanded sizes. The signed form has four
    // more bytes per item, which are skipped: with two items its header is 4 + 16 = 20 bytes.
    const uint64_t header = signed_form ? 4 + 8ull * n : 2 + 4ull * n;
    if (header > size) return false;
    uint64_t at = header;
    for (int i = 0; i < item; ++i) at += word(stored_at + 2 * (size_t)i);
    *offset = at;
    *stored = word(stored_at + 2 * (size_t)item);
    *expanded = word(stored_at + 2 * (size_t)n + 2 * (size_t)item);
    return true;
}

}  // namespace

void rqz_v1_audio_runtime_init(RqzV1AudioRuntime *state) {
    if (!state) return;
    std::memset(state, 0, sizeof *state);
    // Zero is a real sound index, so the memset alone would not say "none".
    state->pending_sound = 0xFFFF;
    state->last_played = 0xFFFF;
    state->creature_attack_marker = -200;
}

// Returns 1 if the request was played or now waits, 0 if it was refused or beaten. A beaten
// request still counts in requests_taken.
int rqz_v1_audio_runtime_request(RqzV1AudioRuntime *state, const RqzV1SoundRequest *request) {
    if (!state || !request) return 0;
    if (request->sound_index > 34 || request->volume <= 0 || request->mode > 2) {
        ++state->rejected_requests;
        return 0;
    }
    ++state->requests_taken;
    // Mode 0 is recorded at once and also drops the waiting request, so nothing older is flushed
    // after it.
    if (request->mode == 0) {
        append_completed(state, request->sound_index, request->volume);
        state->last_played = request->sound_index;
        ++state->immediate_plays;
        empty_pending(state);
        return 1;
    }
    // Volume decides first, then priority, and a full tie keeps the earlier request. Against a
    // waiting volume 5 with priority 72, volume 4 loses at any priority, while volume 5 needs
    // priority 73 or more.
    if (state->pending_sound != 0xFFFF &&
        (state->pending_volume > request->volume ||
         (state->pending_volume == request->volume &&
          state->pending_priority >= request->priority))) {
        return 0;
    }
    state->pending_sound = request->sound_index;
    state->pending_volume = request->volume;
    state->pending_priority = request->priority;
    return 1;
}

int rqz_v1_audio_runtime_request_fmtowns(RqzV1AudioRuntime *state,
                                         const RqzV1SoundRequest *request) {
    if (!state || !request) return 0;
    if (request->sound_index > 34 || request->volume < 1 || request->volume > 127 ||
        request->mode > 2) {
        ++state->rejected_requests;
        return 0;
    }
    ++state->requests_taken;
    // Unlike in the single-slot version, waiting sounds stay and go out at the next flush.
    if (request->mode == 0) {
        append_completed(state, request->sound_index, request->volume);
        state->last_played = request->sound_index;
        ++state->immediate_plays;
        return 1;
    }
    // Each sound has its own slot, 0 meaning empty, so sounds do not compete and priority is not
    // consulted. A repeat must be louder: 40 then 60 leaves 60, but 60 then 40 returns 0.
    int16_t &pending = state->fmtowns_pending_volume[request->sound_index];
    if (pending >= request->volume) return 0;
    pending = request->volume;
    return 1;
}

int rqz_v1_audio_runtime_flush_pending(RqzV1AudioRuntime *state) {
    if (!state || state->pending_sound == 0xFFFF) return 0;
    // The slot is emptied below even if this check fails, so a bad value cannot block later
    // requests.
    if (state->pending_sound <= 34 && state->pending_volume > 0) {
        append_completed(state, state->pending_sound, state->pending_volume);
        state->last_played = state->pending_sound;
    }
    ++state->flushes;
    empty_pending(state);
    return 1;
}

int rqz_v1_audio_runtime_flush_pending_fmtowns(RqzV1AudioRuntime *state) {
    if (!state) return 0;
    int flushed = 0;
    // Sounds go out in index order, not request order, so last_played ends as the highest index
    // flushed. The flush counter rises once per batch, while the return value counts the sounds.
    for (int i = 0; i < RQZ_V1_SOUND_COUNT; ++i) {
        if (state->fmtowns_pending_volume[i] <= 0) continue;
        append_completed(state, (uint16_t)i, state->fmtowns_pending_volume[i]);
        state->last_played = (uint16_t)i;
        state->fmtowns_pending_volume[i] = 0;
        ++flushed;
    }
    if (flushed > 0) ++state->flushes;
    return flushed;
}

int rqz_v1_audio_runtime_completed_play_details_at(const RqzV1AudioRuntime *state, int32_t n,
                                                   uint16_t *sound_index, int16_t *volume) {
    // Only the newest plays can be read: with 64 slots and 100 plays, numbers 37 to 100. The
    // subtraction uses 64 bits so that a low count cannot overflow.
    if (!state || n < 1 || n > state->completed_plays ||
        (int64_t)n < (int64_t)state->completed_plays - (RQZ_V1_COMPLETED_RING - 1)) {
        return 0;
    }
    const RqzV1CompletedPlay &r = state->ring[(n - 1) % RQZ_V1_COMPLETED_RING];
    // A slot that was wiped has play number 0 and fails here.
    if (r.play_number != n || r.sound_index > 34 || r.volume <= 0) return 0;
    if (sound_index) *sound_index = r.sound_index;
    if (volume) *volume = r.volume;
    return 1;
}

int rqz_v1_audio_runtime_completed_play_at(const RqzV1AudioRuntime *state, int32_t n,
                                           uint16_t *sound_index) {
    return rqz_v1_audio_runtime_completed_play_details_at(state, n, sound_index, nullptr);
}

void rqz_v1_audio_runtime_record_creature_attack(RqzV1AudioRuntime *state, int32_t value) {
    if (state) state->creature_attack_marker = value;
}

// Only the creature attack marker is saved; the ring and the counters are not.
int rqz_v1_audio_runtime_save_snapshot(const RqzV1AudioRuntime *state, int32_t *value) {
    if (!state || !value) return 0;
    *value = state->creature_attack_marker;
    return 1;
}

int rqz_v1_audio_runtime_load_snapshot(RqzV1AudioRuntime *state, const int32_t *value) {
    if (!state || !value) return 0;
    state->creature_attack_marker = *value;
    // Otherwise a request left in the shared slot from before the load would be flushed after it.
    empty_pending(state);
    return 1;
}

const char *rqz_v1_audio_runtime_source_evidence(void) {
    return "rqz sound requests: one pending request chosen by volume then priority and flushed "
           "once per tick (PC and Atari ST programs); per-sound pending volumes flushed in sound "
           "order (FM Towns program); completed plays kept in a ring of 64";
}

const RqzV1SoundSpec *rqz_v1_audio_runtime_pc34_sound_spec(int sound_index) {
    return sound_index >= 0 && sound_index < RQZ_V1_SOUND_COUNT ? &kTables.pc[sound_index] : nullptr;
}

const RqzV1SoundSpec *rqz_v1_audio_runtime_amiga_sound_spec(int sound_index) {
    return sound_index >= 0 && sound_index < RQZ_V1_SOUND_COUNT ? &kTables.amiga[sound_index]
                                                                 : nullptr;
}

const RqzV1SoundSpec *rqz_v1_audio_runtime_atari_st_sound_spec(int atari_sound) {
    return atari_sound >= 0 && atari_sound < RQZ_V1_ATARI_ST_SOUND_COUNT ? &kAtariStRows[atari_sound]
                                                                          : nullptr;
}

int rqz_v1_audio_runtime_load_amiga_sound_payload(const char *path, int sound_index,
                                                  RqzV1SoundPayload *payload) {
    // Every loader resets the payload before its other checks, so failure leaves it empty. The
    // reset frees nothing: a payload that still owns bytes must be freed before it is reused.
    if (!payload) return 0;
    *payload = RqzV1SoundPayload{};
    const RqzV1SoundSpec *row = rqz_v1_audio_runtime_amiga_sound_spec(sound_index);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!row || !read_file(path, &bytes, &size)) return 0;
    RqzV1AmigaGraphicsItem item;
    // The bytes are copied as stored, without expanding, so both sizes must agree. The first two
    // bytes are dropped: 1002 stored bytes give a length of 1000, and 2 give an empty payload.
    int ok = rqz_v1_amiga_graphics_item(bytes, size, row->graphics_item, &item) &&
             item.stored_size == item.expanded_size && item.stored_size > 1 &&
             (uint64_t)item.offset + item.stored_size <= size;
    if (ok) {
        const int64_t n = item.stored_size - 2;
        // malloc(0) may return null, which would look like a failure, so at least one byte is
        // requested.
        payload->bytes = static_cast<uint8_t *>(std::malloc(n > 0 ? (size_t)n : 1));
        if (!payload->bytes) {
            ok = 0;
        } else {
            if (n > 0) std::memcpy(payload->bytes, bytes + item.offset + 2, (size_t)n);
            payload->length = n;
            payload->row = *row;
        }
    }
    std::free(bytes);
    if (!ok) payload_free(payload);
    return ok;
}

void rqz_v1_audio_runtime_amiga_sound_payload_free(RqzV1SoundPayload *payload) {
    payload_free(payload);
}

int rqz_v1_audio_runtime_amiga_graphics_sound_view(const uint8_t *bytes, size_t size, int item,
                                                   RqzV1SoundView *view) {
    if (!view) return 0;
    *view = RqzV1SoundView{};
    RqzV1AmigaGraphicsItem entry;
    if (!rqz_v1_amiga_graphics_item(bytes, size, item, &entry) ||
        entry.stored_size != entry.expanded_size) {
        return 0;
    }
    // The view points into the caller's buffer and owns nothing, so it must not outlive that
    // buffer or be freed.
    return rqz_v1_audio_runtime_amiga_sound_payload_view(bytes + entry.offset, entry.stored_size,
                                                         view);
}

int rqz_v1_audio_runtime_amiga_sound_payload_view(const uint8_t *item, int64_t length,
                                                  RqzV1SoundView *view) {
    if (!view) return 0;
    *view = RqzV1SoundView{};
    // The length includes the two bytes the view skips, so 2 succeeds with an empty view.
    if (!item || length <= 1) return 0;
    view->bytes = item + 2;
    view->length = length - 2;
    return 1;
}

int rqz_v1_audio_runtime_load_fmtowns_sound_payload_bytes(const uint8_t *bytes, size_t size,
                                                          int sound_index,
                                                          RqzV1SoundPayload *payload) {
    if (!payload) return 0;
    *payload = RqzV1SoundPayload{};
    const RqzV1SoundSpec *row = rqz_v1_audio_runtime_pc34_sound_spec(sound_index);
    if (!row || !rqz_v1_fmtowns_graphics_probe(bytes, size)) return 0;
    const int item = row->graphics_item;
    constexpr int k_items = 728;
    // Four bytes, then eight for each of 728 items: 4 + 8 * 728 = 5828. Expanded sizes follow the
    // stored ones, at 4 + 2 * 728 = 1460. The size check must stay ahead of the table reads.
    constexpr size_t k_header = 5828;
    if (item > k_items - 1 || size < k_header) return 0;
    uint64_t offset = k_header;
    for (int i = 0; i < item; ++i) offset += gk_le16(bytes + 4 + 2 * i);
    const uint32_t stored = gk_le16(bytes + 4 + 2 * item);
    const uint32_t expanded = gk_le16(bytes + 1460 + 2 * item);
    if (stored != expanded || stored <= 1 || offset + stored > size) return 0;
    const uint8_t *p = bytes + offset;
    // This count is big-endian although the file's tables are little-endian. It may be smaller
    // than the room in the item, but not zero.
    const uint32_t n = gk_be16(p);
    if (n < 1 || n > RQZ_V1_FMTOWNS_MAX_SAMPLES || n > stored - 2) return 0;
    payload->bytes = static_cast<uint8_t *>(std::malloc(n));
    if (!payload->bytes) return 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t b = p[2 + i];
        // The FM Towns PCM chip stores sign and magnitude: bit 7 set is
        // positive, clear is negative.
        payload->bytes[i] = (b & 0x80) ? (uint8_t)(b & 0x7F) : (uint8_t)~b;
    }
    payload->length = n;
    payload->row = *row;
    return 1;
}

int rqz_v1_audio_runtime_load_fmtowns_sound_payload(const char *path, int sound_index,
                                                    RqzV1SoundPayload *payload) {
    if (!payload) return 0;
    *payload = RqzV1SoundPayload{};
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!read_file(path, &bytes, &size)) return 0;
    const int ok = rqz_v1_audio_runtime_load_fmtowns_sound_payload_bytes(bytes, size, sound_index,
                                                                         payload);
    std::free(bytes);
    if (!ok) payload_free(payload);
    return ok;
}

void rqz_v1_audio_runtime_fmtowns_sound_payload_free(RqzV1SoundPayload *payload) {
    payload_free(payload);
}

int rqz_v1_audio_runtime_load_pc34_sound_payload(const char *path, int sound_index,
                                                 RqzV1SoundPayload *payload) {
    if (!payload) return 0;
    *payload = RqzV1SoundPayload{};
    const RqzV1SoundSpec *row = rqz_v1_audio_runtime_pc34_sound_spec(sound_index);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!row || !read_file(path, &bytes, &size)) return 0;
    uint64_t offset = 0;
    uint32_t stored = 0, expanded = 0;
    int ok = graphics_item(bytes, size, row->graphics_item, &offset, &stored, &expanded) &&
             stored > 3 && stored == expanded && offset + stored <= size;
    if (ok) {
        const uint8_t *p = bytes + offset;
        const uint32_t n = gk_be16(p);
        // The item is a two-byte count, n bytes of samples and two more bytes that are not copied,
        // so an item of 1004 bytes must give 1000 here.
        ok = n + 4 == stored;
        if (ok) {
            payload->bytes = static_cast<uint8_t *>(std::malloc(n ? n : 1));
            ok = payload->bytes != nullptr;
            if (ok) {
                std::memcpy(payload->bytes, p + 2, n);
                payload->length = n;
                payload->row = *row;
            }
        }
    }
    std::free(bytes);
    if (!ok) payload_free(payload);
    return ok;
}

void rqz_v1_audio_runtime_pc34_sound_payload_free(RqzV1SoundPayload *payload) {
    payload_free(payload);
}

int rqz_v1_audio_runtime_load_atari_st_sound_payload(const char *path, int atari_sound,
                                                     RqzV1SoundPayload *payload) {
    if (!payload) return 0;
    *payload = RqzV1SoundPayload{};
    const RqzV1SoundSpec *row = rqz_v1_audio_runtime_atari_st_sound_spec(atari_sound);
    if (!row || !path) return 0;
    RqzV1AtariStGraphicsLoader *loader =
        static_cast<RqzV1AtariStGraphicsLoader *>(std::malloc(sizeof(RqzV1AtariStGraphicsLoader)));
    if (!loader) return 0;
    // Init must precede open, because close runs below even when open fails.
    rqz_atari_st_graphics_loader_init(loader);
    int ok = rqz_atari_st_graphics_loader_open(loader, path);
    const int item = row->graphics_item;
    size_t expanded = 0;
    if (ok) {
        ok = item < loader->item_count && loader->expanded_sizes[item] > 1;
        expanded = ok ? loader->expanded_sizes[item] : 0;
    }
    if (ok) {
        payload->bytes = static_cast<uint8_t *>(std::malloc(expanded));
        // A short read is a failure, and payload_free then releases the buffer. The item is kept
        // whole, with the first two bytes that the Amiga and PC loaders drop.
        ok = payload->bytes &&
             rqz_atari_st_graphics_loader_read_item(loader, item, payload->bytes, expanded) ==
                 (int)expanded;
        if (ok) {
            payload->length = (int64_t)expanded;
            payload->row = *row;
        }
    }
    rqz_atari_st_graphics_loader_close(loader);
    std::free(loader);
    if (!ok) payload_free(payload);
    return ok;
}

void rqz_v1_audio_runtime_atari_st_sound_payload_free(RqzV1SoundPayload *payload) {
    payload_free(payload);
}

// Expands 4-bit codes, high half of each byte first, into one value from 0 to 15 per output byte.
// Returns -1 for bad arguments, -3 if out is too small, and -2 if the codes end early or a run
// number grows too large. After -2, out may be partly written, but results is untouched.
int rqz_v1_audio_runtime_decode_st_sound(const uint8_t *item, size_t length, int initial,
                                         uint8_t *out, size_t capacity, uint32_t results[2]) {
    if (initial < 0 || initial > 15 || length < 2 || !item || !out || !results) return -1;
    const uint32_t n = gk_be16(item);
    if (capacity < n) return -3;
    const size_t code_bytes = length - 2;
    size_t codes_read = 0;
    auto next_code = [&](int *code) -> bool {
        const size_t byte = codes_read / 2;
        if (byte >= code_bytes) return false;
        const uint8_t b = item[2 + byte];
        *code = (codes_read % 2 == 0) ? (b >> 4) : (b & 15);
        ++codes_read;
        return true;
    };
    int current = initial;
    uint64_t repeat = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (repeat > 0) {
            --repeat;
        } else {
            int code = 0;
            if (!next_code(&code)) return -2;
            // A nonzero code is itself the next value. Zero starts a run of the current one, which
            // is the initial argument if no value came before.
            if (code != 0) {
                current = code;
            } else {
                uint64_t number = 0;
                for (;;) {
                    int run = 0;
                    if (!next_code(&run)) return -2;
                    // The run's number must stay within 61 bits.
                    if (number >> 58) return -2;
                    // Three bits per code, highest first, with the top bit announcing another
                    // code: 9 then 2 gives 1, then 1 * 8 + 2 = 10.
                    number = (number << 3) | (uint64_t)(run & 7);
                    if (!(run & 8)) break;
                }
                // This pass writes one value too, so a run yields number + 3: codes 5, 0, 1 give
                // one 5 and then four more. A run reaching past n is cut off without an error.
                repeat = number + 2;
            }
        }
        out[i] = (uint8_t)current;
    }
    results[0] = n;
    // A half-used byte counts as whole: three codes give 2 + 2 = 4 bytes consumed.
    results[1] = (uint32_t)(2 + (codes_read + 1) / 2);
    return 0;
}

// Packs one entry from each table row, row 0 in the lowest byte: v = 8 picks 14, 8 and 0, giving
// 0x00080E. The mask keeps any int inside the 16 columns.
uint32_t rqz_v1_audio_runtime_channel_amplitudes(int v) {
    const int i = v & 15;
    return (uint32_t)kLoud[0][i] | ((uint32_t)kLoud[1][i] << 8) | ((uint32_t)kLoud[2][i] << 16);
}

uint32_t rqz_v1_audio_runtime_channel_amplitudes_soft(int v) {
    const int i = v & 15;
    return (uint32_t)kSoft[0][i] | ((uint32_t)kSoft[1][i] << 8) | ((uint32_t)kSoft[2][i] << 16);
}
