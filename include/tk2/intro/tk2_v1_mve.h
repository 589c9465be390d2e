// Title C's DOS intro movie in the MVE container: the stream summary, the
// timeline of frames with their audio, frame-by-frame iterators over the
// video and over the audio, the 320x200 8-bit video decoder with its 16
// block opcodes and palette updates, and the uncompressed PCM blocks. The
// movie buffer is always the caller's and is read in place.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_MVE_WIDTH = 320;
inline constexpr int TK2_MVE_HEIGHT = 200;
inline constexpr size_t TK2_MVE_SIGNATURE_SIZE = 26;

struct Tk2MveSummary {
    uint32_t ok;
    int32_t signature_offset;
    uint32_t stream_length;  // from the signature to the end of the end chunk
    uint32_t chunks;
    uint32_t opcodes;
    uint32_t video_data;
    uint32_t palettes;
    uint32_t audio_frames;
    uint32_t show_frames;
    uint32_t timer_rate;
    uint16_t subdivision;
    int16_t width, height;  // pixels
    int16_t reserved;
    uint32_t check;
};

struct Tk2MveTimelineItem {
    int32_t ok;
    uint32_t frame_index;
    uint64_t start_time;  // us
    uint32_t first_audio;
    int32_t audio_frames;
    uint64_t audio_bytes;
    uint64_t audio_sample_frames;
};

struct Tk2MveTimelineSummary {
    int32_t ok;
    uint32_t timer_rate;
    uint16_t subdivision;
    uint32_t frames;
    int32_t audio_frames;
    int32_t audio_before_first_frame;
    int32_t frames_at_end_without_audio;
    int32_t audio_after_last_frame;
    uint64_t audio_bytes;
    uint64_t audio_sample_frames;
};

struct Tk2MveAudioFormat {
    uint32_t rate;
    uint32_t flags;
    uint8_t channels;
    uint8_t bits;
    uint8_t compressed;
    uint8_t reserved;
};

// Positions are offsets of opcode data in the buffer; lengths are the
// opcodes' data lengths.
struct Tk2MveFrameDescriptor {
    int32_t ok;
    uint32_t frame_index;
    uint64_t start_time;
    uint32_t map_position, map_length;
    uint32_t video_position, video_length, video_version;
    uint32_t palette_position, palette_length;
    uint32_t audio_position, audio_length;  // the frame's last audio frame
    Tk2MveAudioFormat audio;
    uint32_t record_position, record_length;
    // The frame's audio frames: how many, their data bytes and the first one's sequence index.
    int32_t audio_frames;
    uint64_t audio_bytes;
    uint32_t first_audio_sequence;
};

// Where a walk stands in the chunks and opcodes.
struct Tk2MveCursor {
    const uint8_t *buffer;
    size_t size;
    size_t position;   // next chunk header or opcode
    size_t chunk_end;  // end of the current chunk, 0 between chunks
    uint32_t chunks, opcodes;
    int32_t end_opcode_seen;
};

struct Tk2MvePresentationIterator {
    Tk2MveCursor cursor;
    uint32_t timer_rate;
    uint16_t subdivision;
    int16_t width, height;
    Tk2MveAudioFormat audio;
    int32_t audio_configured;
    int32_t video_configured;
    uint32_t frames_emitted;
    int32_t started, ended;
    // Audio seen so far, for the timeline's stricter rules.
    uint32_t audio_total;
    int32_t audio_sequence_broken;  // an index other than the count before it, or an odd length
    int32_t pending_audio;          // audio frames after the last show-frame
    uint64_t pending_audio_bytes;
    uint32_t pending_first_sequence;
    uint32_t video_seen, palettes_seen;
};

struct Tk2MveAudioFrame {
    uint32_t position, length;
    Tk2MveAudioFormat audio;
    uint16_t sequence;
    uint16_t stream_mask;
};

struct Tk2MveAudioIterator {
    Tk2MveCursor cursor;
    Tk2MveAudioFormat audio;
    uint32_t audio_frames_emitted;
    int32_t started;
    int32_t audio_configured;
    int32_t ended;
};

struct Tk2MveVideo {
    uint8_t frames[3][TK2_MVE_WIDTH * TK2_MVE_HEIGHT];  // F0 before last, F1 last, F2 being decoded
    uint8_t palette[256 * 3];                             // 6-bit components
    uint32_t decoded;
    int32_t initialised;
};

struct Tk2MvePcm {
    uint32_t configured;
    uint32_t rate;
    uint8_t channels, bits;
    int16_t next_sequence;
    int32_t sequence_known;
    int32_t decoded;
};

struct Tk2MvePcmBlock {
    int32_t ok;
    const uint8_t *samples;
    uint32_t bytes;
    int32_t sample_frames;
    int16_t sequence;
    int16_t stream;
};

struct Tk2MveDecodedFrame {
    int32_t ok;
    uint32_t index;
    uint64_t start_time;
    uint64_t duration;
    const uint8_t *pixels;
    const uint8_t *palette;
};

struct Tk2MvePresentationOwner {
    const uint8_t *buffer;
    size_t size;
    Tk2MvePresentationIterator frames;
    Tk2MveAudioIterator audio;
    Tk2MveVideo video;
    Tk2MvePcm pcm;
    uint32_t frames_decoded;
    uint64_t next_frame_time;
    uint64_t frame_duration;
    int32_t initialised, video_ended, audio_failed, failed;
};

int tk2_v1_mve_stream_parse(const uint8_t *buffer, size_t size, Tk2MveSummary *summary);
int tk2_v1_mve_display_audio_timeline(const uint8_t *buffer, size_t size, Tk2MveTimelineItem *items,
                                      size_t capacity, Tk2MveTimelineSummary *summary);

int tk2_v1_mve_presentation_iterator_init(Tk2MvePresentationIterator *it, const uint8_t *buffer, size_t size);
int tk2_v1_mve_presentation_iterator_next(Tk2MvePresentationIterator *it, Tk2MveFrameDescriptor *out);
int tk2_v1_mve_audio_iterator_init(Tk2MveAudioIterator *it, const uint8_t *buffer, size_t size);
int tk2_v1_mve_audio_iterator_next(Tk2MveAudioIterator *it, Tk2MveAudioFrame *out);

void tk2_v1_mve_video_init(Tk2MveVideo *video);
int tk2_v1_mve_video_decode_presentation(Tk2MveVideo *video, const Tk2MveFrameDescriptor *frame,
                                         const uint8_t *buffer, size_t size);
const uint8_t *tk2_v1_mve_video_pixels(const Tk2MveVideo *video);
const uint8_t *tk2_v1_mve_video_palette_rgb(const Tk2MveVideo *video);

// The block stream of one frame, read in order.
struct Tk2MveBlockStream {
    const uint8_t *data;
    size_t size;
    size_t position;
};
int mve_decode_block(Tk2MveVideo *video, Tk2MveBlockStream *stream, int opcode, int x, int y);
int mve_copy(Tk2MveVideo *video, int source_frame, int x, int y, int dx, int dy);
int mve_get64(Tk2MveBlockStream *stream, uint64_t *out);

void tk2_v1_mve_pcm_init(Tk2MvePcm *pcm);
int tk2_v1_mve_pcm_decode_source_frame(Tk2MvePcm *pcm, const Tk2MveAudioFrame *frame, const uint8_t *buffer,
                                       size_t size, Tk2MvePcmBlock *block);
int tk2_v1_mve_pcm_decode_presentation(Tk2MvePcm *pcm, const Tk2MveFrameDescriptor *frame, const uint8_t *buffer,
                                       size_t size, Tk2MvePcmBlock *block);

// The owner is large (three frames): keep it on the heap.
int tk2_v1_mve_presentation_owner_init(Tk2MvePresentationOwner *owner, const uint8_t *buffer, size_t size);
int tk2_v1_mve_presentation_owner_next(Tk2MvePresentationOwner *owner, Tk2MveDecodedFrame *frame);
int tk2_v1_mve_presentation_owner_next_source_pcm(Tk2MvePresentationOwner *owner, Tk2MvePcmBlock *block);
