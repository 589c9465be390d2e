/*
 * Plays sampled sounds by imitating a wavetable sound chip and mixing its voices to stereo floats.
 * A sound table is parsed from the program image, and creating a mixer decodes one sample per
 * table entry from the graphics file into memory of its own. A trigger copies the sample into
 * paged wave memory if it is not resident, then starts a voice on it. Rendering turns output
 * frames into chip steps with a phase counter, and each step reads one byte per active voice. All
 * state lives in the mixer and nothing locks it, so triggering and rendering must not overlap.
 */
#include "shared/formats/tk1_iigs_doc_mixer.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_iigs_graphics.h"
#include "shared/formats/tk1_iigs_metadata.h"

namespace {

constexpr size_t k_sound_entries_at = 59048;
constexpr size_t k_volume_table_at = 56021;
constexpr uint32_t k_first_sample_item = 533;
constexpr uint32_t k_last_sample_item = 574;
constexpr uint32_t k_pages = 256;
// A page map entry is either a sound number or this mark, so sound numbers must stay below 255.
constexpr uint8_t k_free_page = 255;
// One chip step takes 272 cycles of the divided clock, so a chip clock of 2,720,000 Hz gives
// 10,000 steps a second.
constexpr uint64_t k_cycles_per_step = 272;
// 15 voices x 128 x 255: the loudest possible sum maps to full scale.
constexpr double k_output_scale = 489600.0;

// The mixer owns the bytes, and free_mixer releases them. The stored length includes the closing
// zero, and the chip's table for the sample is 256 << exponent bytes long.
struct Sample {
    uint8_t *bytes;
    uint64_t stored_length;
    uint8_t exponent;
};

// The accumulator has 9 fraction bits, and the bits above them are the byte position in the
// sample. An ended voice keeps its other fields, so only the active flag tells whether it plays.
struct Voice {
    int32_t sound;
    uint32_t accumulator;
    int32_t first_page;
    int32_t exponent;
    uint8_t active;
    uint8_t left;
    uint8_t right;
};

}  // namespace

struct Tk1IigsDocMixer {
    Tk1IigsSoundTable table;
    Sample samples[TK1_IIGS_SOUND_COUNT];
    Voice voices[TK1_IIGS_DOC_VOICES];
    uint8_t wave[TK1_IIGS_WAVE_MEMORY];
    uint8_t page_map[k_pages];
    // The first wave page of each sound, or -1 when its sample is not resident; page 0 is a valid
    // place.
    int32_t sound_first_page[TK1_IIGS_SOUND_COUNT];
    // The voice most recently started for the sound, or -1. Older voices may still be playing the
    // same sound.
    int32_t sound_voice[TK1_IIGS_SOUND_COUNT];
    uint8_t sound_pages[TK1_IIGS_SOUND_COUNT];
    // The use counter's value at the last trigger. The lowest stamp marks the sample that has gone
    // unused the longest.
    uint64_t sound_stamp[TK1_IIGS_SOUND_COUNT];
    uint64_t use_counter;
    uint64_t clock;
    uint64_t divisor;
    // Phase grows by the clock once per output frame, and a chip step is due each time it reaches
    // this threshold.
    uint64_t threshold;
    uint64_t phase;
    uint64_t frames_rendered;
    uint64_t chip_steps;
    uint64_t sounds_triggered;
    uint64_t voices_taken_over;
    uint64_t voices_ended;
    uint64_t samples_evicted;
    uint32_t output_rate;
    uint32_t next_voice;
    // Set until the first rendered frame, which needs one chip step beforehand to have an output
    // to carry.
    uint32_t first_step;
    float left_out;
    float right_out;
};

namespace {

uint8_t frequency_step(const Tk1IigsSoundTable &t, int sound) { return t.entries[sound][3]; }
uint32_t sample_item(const Tk1IigsSoundTable &t, int sound) { return gk_le16(t.entries[sound]); }

bool entry_ok(const uint8_t *e) {
    const uint32_t item = gk_le16(e);
    if (item < k_first_sample_item || item > k_last_sample_item || item == 538 || item == 548) return false;
    // A zero frequency step would leave a voice on the same byte for good, so it would not reach
    // its end.
    return e[3] != 0 && e[6] <= e[7];
}

// Counts only a voice that was still running. Voices silenced by evict or replaced by a trigger do
// not pass through here, so they are not in voices_ended.
void stop_voice(Tk1IigsDocMixer *m, int v) {
    if (m->voices[v].active) {
        m->voices[v].active = 0;
        ++m->voices_ended;
    }
}

// Drops a resident sound from wave memory. Every voice still reading it is
// stopped, not only the one linked to it: a voice left running would play
// whatever sample is copied over those pages next.
void evict(Tk1IigsDocMixer *m, int sound) {
    for (int v = 0; v < (int)TK1_IIGS_DOC_VOICES; ++v) {
        if (m->voices[v].active && m->voices[v].sound == sound) {
            m->voices[v].active = 0;
        }
    }
    for (uint32_t p = 0; p < k_pages; ++p) {
        if (m->page_map[p] == sound) m->page_map[p] = k_free_page;
    }
    m->sound_first_page[sound] = -1;
    m->sound_voice[sound] = -1;
    ++m->samples_evicted;
}

// Finds wave pages for the sound's sample, evicting the least recently used
// samples when memory is full. The first page, or -1.
int place(Tk1IigsDocMixer *m, int sound) {
    const Sample &s = m->samples[sound];
    // A stored length of 600 needs 3 pages. Its exponent is 2, because the table must be 1024
    // bytes, so only pages 0, 4, 8 and so on can be its start.
    const uint32_t pages = (uint32_t)((s.stored_length + 255) / 256);
    const uint32_t align = 1u << s.exponent;  // the chip's table alignment
    if (pages == 0 || pages > k_pages) return -1;
    for (int attempt = 0; attempt < 35; ++attempt) {
        for (uint32_t start = 0; start + pages <= k_pages; start += align) {
            bool free_run = true;
            for (uint32_t p = start; p < start + pages && free_run; ++p) free_run = m->page_map[p] == k_free_page;
            if (free_run) return (int)start;
        }
        // No free run exists, so a start page is chosen by its owner's stamp. A start page that is
        // itself free wins at once, because clearing the pages behind it is enough. On equal
        // stamps the lower page is kept.
        int victim = -1;
        uint64_t oldest = 0;
        for (uint32_t start = 0; start + pages <= k_pages; start += align) {
            const uint8_t owner = m->page_map[start];
            if (owner == k_free_page) {
                victim = (int)start;
                break;
            }
            if (owner >= TK1_IIGS_SOUND_COUNT) return -1;  // corrupt page map
            if (victim < 0 || m->sound_stamp[owner] < oldest) {
                victim = (int)start;
                oldest = m->sound_stamp[owner];
            }
        }
        if (victim < 0) return -1;
        for (uint32_t p = (uint32_t)victim; p < (uint32_t)victim + pages; ++p) {
            const uint8_t owner = m->page_map[p];
            if (owner == k_free_page) continue;
            if (owner >= TK1_IIGS_SOUND_COUNT) return -1;
            // Evicting a sound frees all its pages, also those outside this run, so a sound that
            // covers several pages here is evicted once. The next attempt then finds the run free.
            evict(m, owner);
        }
    }
    return -1;
}

void chip_step(Tk1IigsDocMixer *m) {
    int64_t left = 0, right = 0;
    for (int v = 0; v < (int)TK1_IIGS_DOC_VOICES; ++v) {
        Voice &voice = m->voices[v];
        if (!voice.active) continue;
        const uint32_t table_size = 256u << voice.exponent;
        // The step is one byte, at most 255, and a whole position is 512, so the address moves by
        // at most one per chip step. No sample byte is jumped over, and the closing zero cannot be
        // missed.
        const uint32_t address = voice.accumulator >> 9;
        if (address >= table_size) {
            stop_voice(m, v);
            continue;
        }
        const uint8_t b = m->wave[(uint32_t)voice.first_page * 256u + address];
        voice.accumulator = (voice.accumulator + frequency_step(m->table, voice.sound)) & 0xFFFFFFu;
        // Zero is the end mark and not a loudness, so the voice stops without adding to the sum.
        if (b == 0) {
            stop_voice(m, v);
            continue;
        }
        // Sample bytes are centred on 128. A byte of 228 at volume 100 adds 10,000, and a byte of
        // 28 takes the same amount away.
        left += (int64_t)(b - 128) * voice.left;
        right += (int64_t)(b - 128) * voice.right;
        if (address == table_size - 1) stop_voice(m, v);
    }
    m->left_out = (float)((double)left / k_output_scale);
    m->right_out = (float)((double)right / k_output_scale);
    ++m->chip_steps;
}

void free_mixer(Tk1IigsDocMixer *m) {
    if (!m) return;
    // Also used on a half-built mixer: the mixer comes from calloc, so samples not yet decoded
    // have null pointers, which free accepts.
    for (Sample &s : m->samples) std::free(s.bytes);
    std::memset(m, 0, sizeof *m);
    std::free(m);
}

}  // namespace

int tk1_iigs_audio_parse_sound_table(const uint8_t *program_bytes, size_t size, uint32_t version_code,
                                     Tk1IigsSoundTable *table) {
    if (!table) return 0;
    // The table is filled only after all checks and entries have passed. A refused image leaves
    // version_code at zero, which tk1_v1_iigs_audio_volume rejects.
    std::memset(table, 0, sizeof *table);
    if (!program_bytes || size < TK1_IIGS_SOUND_TABLE_END) return 0;
    if (version_code != 20 && version_code != 21) return 0;
    for (uint32_t s = 0; s < TK1_IIGS_SOUND_COUNT; ++s) {
        if (!entry_ok(program_bytes + k_sound_entries_at + TK1_IIGS_SOUND_ENTRY_SIZE * s)) return 0;
    }
    std::memcpy(table->entries, program_bytes + k_sound_entries_at, sizeof table->entries);
    std::memcpy(table->volumes, program_bytes + k_volume_table_at, sizeof table->volumes);
    table->version_code = version_code;
    return 1;
}

int tk1_v1_iigs_audio_metadata_read(const uint8_t *program_bytes, size_t size, Tk1IigsSoundTable *table) {
    if (!table) return 0;
    std::memset(table, 0, sizeof *table);
    Tk1IigsMetadata *metadata = (Tk1IigsMetadata *)std::calloc(1, sizeof(Tk1IigsMetadata));
    if (!metadata) return 0;
    const int ok = tk1_v1_iigs_metadata_read(program_bytes, size, metadata);
    // The version is taken out before the temporary metadata is freed, because the table parser
    // needs it.
    const uint32_t version = metadata->version_code;
    std::free(metadata);
    if (!ok) return 0;
    return tk1_iigs_audio_parse_sound_table(program_bytes, size, version, table);
}

int tk1_v1_iigs_audio_pcm_query(const uint8_t *item_bytes, size_t length, Tk1IigsPcmInfo *info) {
    if (!info) return 0;
    std::memset(info, 0, sizeof *info);
    if (!item_bytes || length < 3 || length > TK1_IIGS_SAMPLE_ITEM_MAX) return 0;
    if (item_bytes[0] & 0x80) return 0;
    // The item starts with a big-endian length, and up to two spare bytes may follow the samples.
    // The bytes 01 2C mean 300 samples, so item lengths from 302 to 304 are accepted.
    const uint64_t n = (uint64_t)((item_bytes[0] << 8) | item_bytes[1]);
    if (n == 0 || length < n + 2 || length - (n + 2) > 2) return 0;
    // Finds the smallest table that holds the samples and the closing zero. 255 samples fit 256
    // bytes with exponent 0, while 256 samples need 257 bytes and so exponent 1. The high bit was
    // refused above, which keeps the exponent at 7 or less.
    uint8_t k = 0;
    while ((256u << k) <= n) ++k;
    info->length = n;
    info->stored_length = n + 1;
    info->exponent = k;
    info->exponent_again = k;
    return 1;
}

int tk1_v1_iigs_audio_pcm_decode(const uint8_t *item_bytes, size_t length, uint8_t *out, size_t capacity,
                                 Tk1IigsPcmInfo *info) {
    if (!info) return 0;
    Tk1IigsPcmInfo work;
    // The query writes to a local copy, so the caller's info stays zero unless the whole decode
    // succeeds.
    if (!tk1_v1_iigs_audio_pcm_query(item_bytes, length, &work)) {
        std::memset(info, 0, sizeof *info);
        return 0;
    }
    std::memset(info, 0, sizeof *info);
    if (!out || capacity < work.stored_length) return 0;
    for (uint64_t i = 0; i < work.length; ++i) {
        const uint8_t b = item_bytes[2 + i];
        // The most negative value would become the end mark, so it is
        // nudged to 1, as the original loader does.
        out[i] = b == 0x80 ? 1 : (uint8_t)(b ^ 0x80);
    }
    out[work.length] = 0;
    *info = work;
    return 1;
}

int tk1_v1_iigs_audio_volume(const Tk1IigsSoundTable *table, int party_x, int party_y, int facing, int source_x,
                             int source_y, uint16_t *out_packed) {
    if (!out_packed) return 0;
    *out_packed = 0;
    if (!table || (table->version_code != 20 && table->version_code != 21)) return 0;
    // The differences are taken in 64 bits, so that far-apart int coordinates can be neither
    // subtracted nor negated into an overflow.
    const int64_t dx = (int64_t)source_x - party_x, dy = (int64_t)source_y - party_y;
    int64_t lateral, forward;
    // Turns the map offset into the party's own axes. With the source at dx 1 and dy 2, facing 0
    // gives lateral 1 and forward 2, and facing 1 gives lateral 2 and forward -1.
    switch (facing) {
    case 0: lateral = dx; forward = dy; break;
    case 1: lateral = dy; forward = -dx; break;
    case 2: lateral = -dx; forward = -dy; break;
    case 3: lateral = -dy; forward = dx; break;
    default: return 0;
    }
    const int64_t reach = TK1_IIGS_VOLUME_REACH;
    if (lateral < -reach || lateral > reach || forward < -reach || forward > reach) return 0;
    // One table serves both sides: the left volume is read from the mirrored column. The left
    // volume is packed into the low byte and the right into the high byte.
    const uint8_t right = table->volumes[forward + reach][lateral + reach];
    const uint8_t left = table->volumes[forward + reach][-lateral + reach];
    *out_packed = (uint16_t)(left | (right << 8));
    return 1;
}

int tk1_v1_iigs_audio_quantize_volume(uint16_t packed_volume, int master, uint8_t out[2]) {
    if (!out) return 0;
    out[0] = out[1] = 0;
    if (master < 0 || master > 15) return 0;
    // Dividing before multiplying rounds down to steps of the master volume: 200 at master 15
    // gives 13 * 15 = 195, and at master 8 gives 104. A volume below 15 becomes silent.
    out[0] = (uint8_t)(((packed_volume & 0xFF) / 15) * master);
    out[1] = (uint8_t)(((packed_volume >> 8) / 15) * master);
    return 1;
}

int tk1_v1_iigs_audio_sound_index_from_pc34(int pc_sound) {
    // An entry of -1 means the sound has no counterpart, so callers must test for it just as for
    // an index out of range.
    static const int8_t k_map[35] = {0,  1,  2,  -1, 4,  5,  20, 6,  8,  9,  10, 11, 12, 16, 17, 18, 13, 28,
                                     25, 14, 15, 19, 21, 3,  29, 7,  30, 31, 22, 23, 24, 26, 27, 32, 33};
    if (pc_sound < 0 || pc_sound > 34) return -1;
    return k_map[pc_sound];
}

int tk1_v1_iigs_audio_pending_merge(Tk1IigsPendingSounds *pending, int sound, uint16_t packed_volume) {
    if (!pending || sound < 0 || sound >= (int)TK1_IIGS_SOUND_COUNT) return 0;
    const uint16_t held = pending->volumes[sound];
    const int held_sum = (held & 0xFF) + (held >> 8);
    const int new_sum = (packed_volume & 0xFF) + (packed_volume >> 8);
    // The louder request by the sum of both sides wins, and a tie keeps the one already held. A
    // held pair of 48 and 32 is not replaced by 80 and 0, though the new one is louder on one
    // side.
    if (new_sum <= held_sum) return 0;
    pending->volumes[sound] = packed_volume;
    return 1;
}

int tk1_v1_iigs_audio_pending_flush(Tk1IigsPendingSounds *pending, Tk1IigsPlaySound play, void *context) {
    if (!pending || !play) return 0;
    int played = 0;
    for (int s = 0; s < (int)TK1_IIGS_SOUND_COUNT; ++s) {
        const uint16_t v = pending->volumes[s];
        // One silent side keeps the entry waiting, as the original does.
        if ((v & 0xFF) == 0 || (v >> 8) == 0) continue;
        // Cleared before the callback, so that a request the callback merges for this same sound
        // is not wiped out. It then waits for the next flush.
        pending->volumes[s] = 0;
        play(s, v, context);
        ++played;
    }
    return played;
}

Tk1IigsDocMixer *tk1_iigs_doc_mixer_create_from_table(const Tk1IigsSoundTable *table, const uint8_t *graphics,
                                                      size_t graphics_size, uint64_t clock_hz,
                                                      uint64_t clock_divisor, uint32_t output_rate) {
    if (!table || !graphics || clock_divisor == 0) return nullptr;
    if (output_rate < 8000 || output_rate > 192000) return nullptr;
    const uint64_t chip_clock = clock_hz / clock_divisor;
    if (chip_clock < 1000000 || chip_clock > 20000000) return nullptr;
    const uint64_t per_divisor = (uint64_t)output_rate * k_cycles_per_step;
    // Makes sure that the threshold, clock_divisor * per_divisor, fits in 64 bits before it is
    // computed further down.
    if (clock_divisor > UINT64_MAX / per_divisor) return nullptr;
    for (uint32_t s = 0; s < TK1_IIGS_SOUND_COUNT; ++s) {
        if (!entry_ok(table->entries[s])) return nullptr;
    }
    Tk1IigsDocMixer *m = (Tk1IigsDocMixer *)std::calloc(1, sizeof(Tk1IigsDocMixer));
    uint8_t *scratch = (uint8_t *)std::malloc(TK1_IIGS_SAMPLE_ITEM_MAX);
    bool ok = m && scratch;
    // The table is copied and the samples are decoded below, so neither the table nor the graphics
    // buffer has to outlive this call.
    if (ok) m->table = *table;
    for (int s = 0; ok && s < (int)TK1_IIGS_SOUND_COUNT; ++s) {
        size_t length = 0;
        Tk1IigsPcmInfo info;
        ok = frequency_step(m->table, s) != 0 &&
             tk1_v1_iigs_graphics_read_raw(graphics, graphics_size, sample_item(m->table, s), scratch,
                                           TK1_IIGS_SAMPLE_ITEM_MAX, &length) &&
             tk1_v1_iigs_audio_pcm_query(scratch, length, &info);
        if (!ok) break;
        // The pointer is stored in the mixer at once, so free_mixer releases it if the decode or a
        // later sound fails.
        m->samples[s].bytes = (uint8_t *)std::malloc(info.stored_length);
        ok = m->samples[s].bytes &&
             tk1_v1_iigs_audio_pcm_decode(scratch, length, m->samples[s].bytes, info.stored_length, &info);
        m->samples[s].stored_length = info.stored_length;
        m->samples[s].exponent = info.exponent;
    }
    std::free(scratch);
    if (!ok) {
        free_mixer(m);
        return nullptr;
    }
    m->clock = clock_hz;
    m->divisor = clock_divisor;
    // Example: a clock of 2,720,000, a divisor of 1 and an output rate of 40,000 give a threshold
    // of 10,880,000, which is one chip step for every four frames.
    m->threshold = clock_divisor * per_divisor;
    m->output_rate = output_rate;
    tk1_v1_iigs_doc_mixer_reset(m);
    return m;
}

Tk1IigsDocMixer *tk1_v1_iigs_doc_mixer_create(const uint8_t *program, int64_t program_size,
                                              const uint8_t *graphics, int64_t graphics_size,
                                              uint64_t clock_hz, uint64_t clock_divisor,
                                              uint32_t output_rate) {
    if (!program || !graphics || program_size <= 0 || graphics_size != (int64_t)TK1_IIGS_GRAPHICS_FILE_SIZE) {
        return nullptr;
    }
    // Only the graphics file the catalogue knows (the installation's own
    // check): the digest comes from the catalogue, so a test one can stand in.
    const char *md5 = M12_Catalogue_Digests()->tk1_iigs_graphics_md5;
    if (!md5 || !md5[0] || !asset_memory_matches_md5(graphics, (size_t)graphics_size, md5)) return nullptr;
    Tk1IigsSoundTable table;
    if (!tk1_v1_iigs_audio_metadata_read(program, (size_t)program_size, &table)) return nullptr;
    return tk1_iigs_doc_mixer_create_from_table(&table, graphics, (size_t)graphics_size, clock_hz, clock_divisor,
                                                output_rate);
}

// Returns the mixer to its state just after creation. The sound table, decoded samples and clock
// settings are kept, so nothing has to be loaded again.
void tk1_v1_iigs_doc_mixer_reset(Tk1IigsDocMixer *m) {
    if (!m) return;
    std::memset(m->voices, 0, sizeof m->voices);
    for (Voice &v : m->voices) v.sound = -1;
    std::memset(m->wave, 0, sizeof m->wave);
    std::memset(m->page_map, k_free_page, sizeof m->page_map);
    for (uint32_t s = 0; s < TK1_IIGS_SOUND_COUNT; ++s) {
        m->sound_first_page[s] = -1;
        m->sound_voice[s] = -1;
        m->sound_pages[s] = 0;
        m->sound_stamp[s] = 0;
    }
    m->use_counter = 0;
    m->phase = 0;
    m->frames_rendered = m->chip_steps = m->sounds_triggered = 0;
    m->voices_taken_over = m->voices_ended = m->samples_evicted = 0;
    m->next_voice = 0;
    m->first_step = 1;
    m->left_out = m->right_out = 0.0f;
}

void tk1_v1_iigs_doc_mixer_destroy(Tk1IigsDocMixer *mixer) { free_mixer(mixer); }

int tk1_v1_iigs_doc_mixer_trigger(Tk1IigsDocMixer *m, int sound, uint16_t volume, int master) {
    if (!m || sound < 0 || sound >= (int)TK1_IIGS_SOUND_COUNT || master < 0 || master > 15) return 0;
    if (m->use_counter == UINT64_MAX) return 0;
    const Sample &sample = m->samples[sound];
    // A resident sample is reused as it lies. When placing fails, the trigger returns 0 and no
    // voice is taken.
    if (m->sound_first_page[sound] < 0) {
        const int first = place(m, sound);
        if (first < 0) return 0;
        const uint32_t pages = (uint32_t)((sample.stored_length + 255) / 256);
        // The map is filled with the sound's number, which is how eviction later finds the pages
        // and their owner.
        std::memset(m->page_map + first, sound, pages);
        m->sound_first_page[sound] = first;
        m->sound_pages[sound] = (uint8_t)pages;
        std::memcpy(m->wave + (size_t)first * 256, sample.bytes, sample.stored_length);
    }
    m->sound_stamp[sound] = ++m->use_counter;
    // Voices are handed out in turn, even when an ended one is free elsewhere, so a trigger may
    // cut off the voice whose turn it is. A voice still playing the same sound elsewhere runs on.
    const uint32_t v = m->next_voice;
    Voice &voice = m->voices[v];
    if (voice.active) ++m->voices_taken_over;
    // Another sound may still be linked to this voice. That link has to go, or it would point at a
    // voice now playing something else.
    for (int32_t &link : m->sound_voice) {
        if (link == (int32_t)v) link = -1;
    }
    m->sound_voice[sound] = (int32_t)v;
    voice.sound = sound;
    voice.accumulator = 0;
    voice.first_page = m->sound_first_page[sound];
    voice.exponent = sample.exponent;
    voice.left = (uint8_t)(((volume & 0xFF) / 15) * master);
    voice.right = (uint8_t)(((volume >> 8) / 15) * master);
    voice.active = 1;
    m->next_voice = (v + 1) % TK1_IIGS_DOC_VOICES;
    ++m->sounds_triggered;
    return 1;
}

int tk1_v1_iigs_doc_mixer_render_f32_stereo(Tk1IigsDocMixer *m, float *frames, uint64_t count) {
    if (!m || (!frames && count != 0)) return 0;
    // A frame takes two floats, 8 bytes, so 2^61 frames would pass the 64-bit address range. All
    // limits are checked before the first write, so a refused call changes nothing.
    if (count >= (1ull << 61) || count > UINT64_MAX - m->frames_rendered) return 0;
    if (m->chip_steps >= UINT64_MAX - 2) return 0;
    // The most steps a frame can run, so the step counter never wraps.
    const uint64_t steps_per_frame = m->clock / m->threshold + 1;
    if (count > (UINT64_MAX - 2 - m->chip_steps) / steps_per_frame) return 0;
    // Comes before the first step, so an empty request does not use it up.
    if (count == 0) return 1;
    if (m->first_step) {
        chip_step(m);
        m->first_step = 0;
    }
    for (uint64_t f = 0; f < count; ++f) {
        // Held without interpolation: a frame carries the last step before it.
        frames[2 * f] = m->left_out;
        frames[2 * f + 1] = m->right_out;
        // phase stays below the threshold; adding the clock in two parts
        // keeps a huge threshold from wrapping the sum.
        const uint64_t to_next = m->threshold - m->phase;
        if (m->clock < to_next) {
            m->phase += m->clock;
            continue;
        }
        m->phase = m->clock - to_next;
        chip_step(m);
        // Runs the extra steps when the chip is faster than the output rate. Only the last step's
        // output is heard, but the voices must still move through all of them.
        while (m->phase >= m->threshold) {
            m->phase -= m->threshold;
            chip_step(m);
        }
    }
    m->frames_rendered += count;
    return 1;
}

int tk1_v1_iigs_doc_mixer_snapshot(const Tk1IigsDocMixer *m, Tk1IigsDocSnapshot *snap) {
    if (!snap) return 0;
    // Cleared before the mixer is tested, so a null mixer leaves an empty snapshot. The active
    // voice count below also relies on starting from zero.
    std::memset(snap, 0, sizeof *snap);
    if (!m) return 0;
    snap->frames_rendered = m->frames_rendered;
    snap->chip_steps = m->chip_steps;
    snap->sounds_triggered = m->sounds_triggered;
    snap->voices_taken_over = m->voices_taken_over;
    snap->voices_ended = m->voices_ended;
    snap->samples_evicted = m->samples_evicted;
    snap->clock = m->clock;
    snap->divisor = m->divisor;
    snap->output_rate = m->output_rate;
    snap->next_voice = m->next_voice;
    for (uint32_t v = 0; v < TK1_IIGS_DOC_VOICES; ++v) {
        const Voice &voice = m->voices[v];
        snap->active_voices += voice.active ? 1 : 0;
        snap->voice_sound[v] = voice.sound;
        snap->voice_accumulator[v] = voice.accumulator;
        snap->voice_active[v] = voice.active;
        snap->voice_left[v] = voice.left;
        snap->voice_right[v] = voice.right;
    }
    // The lengths come from the snapshot's arrays, so these must keep the same element types and
    // sizes as the mixer's.
    std::memcpy(snap->sound_first_page, m->sound_first_page, sizeof snap->sound_first_page);
    std::memcpy(snap->sound_voice, m->sound_voice, sizeof snap->sound_voice);
    std::memcpy(snap->sound_pages, m->sound_pages, sizeof snap->sound_pages);
    std::memcpy(snap->page_map, m->page_map, sizeof snap->page_map);
    std::memcpy(snap->sound_stamp, m->sound_stamp, sizeof snap->sound_stamp);
    return 1;
}
