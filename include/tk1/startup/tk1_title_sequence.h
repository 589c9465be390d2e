// Title A's title, as three editions show it:
//
// - PC 3.4 from the title picture (graphic 1, "C001") of the graphics file:
//   a strip with the presenter's credit, 18 zoom steps of the big logo and
//   the lower title words, described step by step by the title frontend.
// - PC from the animation file TITLE (numbers big-endian): records of a
//   two-letter tag, a 16-bit size, a 16-bit word and the payload. "AN" the
//   animation header, "BR" break flag, "P8" an EGA palette (unused), "PL"
//   16 entries of index, red, green, blue (0-15), "EN" a whole frame
//   (width, height, IMG1 code), "DL" a delta frame (FF 81, width, height,
//   IMG1 code), "DO" the end. The frame code is tk1_img1.h's.
// - Amiga: a receipt that the edition's graphics and swoosh files belong
//   together, and the zoom of the title logo.
//
// Everything here is pure: timing, palettes on the screen and input belong
// to the host's players.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    V1_TITLE_RECORDS = 59,
    V1_TITLE_FRAMES = 53,
    V1_TITLE_CANONICAL_SIZE = 12002,
    V1_TITLE_MAX_FILE = 65535,
    V1_TITLE_WIDTH = 320,
    V1_TITLE_HEIGHT = 200,
    V1_TITLE_PIXELS = 64000,
};

enum : uint32_t {
    V1_TITLE_AN = 0,
    V1_TITLE_BR = 1,
    V1_TITLE_P8 = 2,
    V1_TITLE_PL = 3,
    V1_TITLE_EN = 4,
    V1_TITLE_DL = 5,
    V1_TITLE_DO = 6,
};

struct V1TitleRecordEntry {
    uint32_t record;          // 0-based
    uint32_t type;            // V1_TITLE_*
    char tag[3];
    uint32_t offset;          // of the tag in the file
    uint32_t declared_size;   // the record's size field
    uint32_t span;            // from after the tag and size to the next record (or the end)
    uint32_t width, height;   // EN and DL frames whose span holds them; else 0
    uint32_t palette_ordinal; // PL: 1, 2 in file order; EN and DL: PL records seen before
    uint32_t frame_ordinal;   // 1-53 for 320 x 200 frames in file order; else 0
    uint16_t word;            // the record's word (a frame's delay)
};

struct V1TitleManifest {
    uint32_t file_size;
    uint32_t record_count;
    uint32_t an, br, p8, pl, en, dl, done;
    uint32_t full_frames;
    V1TitleRecordEntry records[V1_TITLE_RECORDS];
};

// Message texts of the readers (cut to the caller's buffer).
const char *V1_Title_TypeLabel(uint32_t type);
// Reads any path the virtual-path reader knows, 1 to 65,535 bytes.
int V1_Title_ParseManifest(const char *path, V1TitleManifest *out, char *error, size_t error_size);
// The same over bytes already read.
int V1_Title_ParseManifestBytes(const uint8_t *bytes, size_t size, V1TitleManifest *out, char *error,
                                size_t error_size);
// 1 only for the hash-locked PC 3.4 file with a canonical manifest.
int V1_Title_IsCanonicalPc34Title(const char *path, char *error, size_t error_size);

// One decoded frame as the renderer hands it on. `palette` holds 16 RGBA
// entries, or is null when the frame's palette ordinal is above 2.
struct V1TitleFrame {
    const V1TitleRecordEntry *record;
    uint32_t frame_ordinal;
    uint32_t palette_ordinal;
    uint16_t delay;
    uint32_t width, height;
    const uint8_t *pixels;   // 64,000 colour indexes
    const uint8_t *palette;  // 64 bytes or null
};
typedef int (*V1TitleFrameCallback)(const V1TitleFrame *frame, void *user);
int V1_Title_RenderFrames(const char *path, V1TitleFrameCallback callback, void *user, char *error,
                          size_t error_size);
int V1_Title_RenderFramesBytes(const uint8_t *bytes, size_t size, V1TitleFrameCallback callback, void *user,
                               char *error, size_t error_size);

// Walks a manifest's records: the next EN or DL entry, or null at DO or
// the end. PL records on the way set the current palette ordinal.
struct V1TitlePlayer {
    const V1TitleManifest *manifest;
    uint32_t next;
    uint32_t palette_ordinal;
    int finished;
};
void V1_TitlePlayer_Init(V1TitlePlayer *player, const V1TitleManifest *manifest);
const V1TitleRecordEntry *V1_TitlePlayer_NextFrame(V1TitlePlayer *player);

// A 4-bit screen: 320 x 200, two pixels a byte, left pixel high.
struct V1TitleScreen {
    uint16_t width, height;
    uint8_t body[32000];
};
struct V1TitleFrontendFrameInfo {
    uint32_t requested;
    uint32_t frame;          // the frame number rendered (1-53)
    uint32_t frames_seen;
    uint32_t frame_ordinal;
    uint16_t delay;
    uint32_t width, height;
    int has_palette;
    uint8_t palette[64];
};
int V1_TitleFrontend_RenderFrameToScreen(const char *path, uint32_t requested, V1TitleScreen *screen,
                                         V1TitleFrontendFrameInfo *info, char *error, size_t error_size);
int V1_TitleFrontend_Unpack4bppScreenToIndexed(const uint8_t *packed, uint32_t width, uint32_t height, uint8_t *out,
                                               uint32_t out_pitch);

// ------------------------------------------------------------ PC animation player

struct Tk1V1TitleAnimPlayer {
    const uint8_t *bytes;  // borrowed
    size_t size;
    size_t offset;
    uint16_t width, height;
    int break_flag;
    int finished;
    int running;
    uint32_t frames;
    uint8_t palette[16][3];  // 6-bit components
    uint8_t pixels[V1_TITLE_PIXELS];
};
struct Tk1V1TitleAnimFrame {
    const uint8_t *pixels;
    const uint8_t (*palette)[3];
    uint32_t size_word;  // width << 16 | height
    uint16_t delay;
    uint32_t frame;      // 0 for the first
    int break_flag;
};
// 1 when the header is valid (14 bytes to 1 MiB, "AN", 320, 200, 4).
int tk1_v1_i34e_title_anim_pc34_init(Tk1V1TitleAnimPlayer *player, const uint8_t *bytes, size_t size);
// 1 a frame, 0 finished, -1 an error (the player stops for good).
int tk1_v1_i34e_title_anim_pc34_step(Tk1V1TitleAnimPlayer *player, Tk1V1TitleAnimFrame *out);

// The dissolve that clears the previous screen: a 16-bit Galois LFSR (taps
// 0xB400) visits every non-zero position once; pixel 0 is cleared last.
struct Tk1V1TitleErase {
    uint32_t position;
    uint32_t steps;
    uint32_t cleared;
    int finished;
    int active;
};
void tk1_v1_i34e_title_erase_pc34_init(Tk1V1TitleErase *erase);
// Up to `count` positions: 1 running, 0 finished, -1 bad input.
int tk1_v1_i34e_title_erase_pc34_step(Tk1V1TitleErase *erase, uint8_t *screen, size_t size, uint32_t count);
// The deadline on the PC timer grid (1,193,182 / 65,536 Hz) counted from
// `start_ms`, `wait` thirds of a tick after `now_ms`; -1 when now is before
// the start or the result does not fit.
int64_t tk1_v1_i34e_title_pc34_deadline_ms(uint64_t start_ms, uint64_t now_ms, uint32_t wait);

// ------------------------------------------------------------ title frontend

enum : uint32_t {
    V1_TITLE_STEP_STRIP = 0,
    V1_TITLE_STEP_ZOOM = 1,
    V1_TITLE_STEP_POST_ZOOM = 2,
    V1_TITLE_STEP_LOWER_WORDS = 3,
    V1_TITLE_STEP_FINAL_GUARD = 4,
};
struct V1TitleFrontendStep {
    uint32_t step;  // 1-23
    uint32_t kind;
    uint32_t vblanks;
    int32_t shrunk_bitmap;  // zoom steps: 19 - step; else -1
    int32_t x, y, width, height;
    const char *provenance;
};
struct V1TitleC001BlitPlan {
    uint32_t operation;  // 1 blit, 2 zoom blit, 0 none
    uint32_t zero_a;
    int32_t src_x, src_y, src_width, src_height;
    int32_t dst_x, dst_y, dst_width, dst_height;
    int32_t transparent;  // -1 none
    uint32_t wait_for_blank;
    uint32_t zero_b;
    const char *provenance;
};
struct V1TitleSequenceDecision {
    uint32_t frame;  // the step clamped to 1-53
    int finished;
    int last_frame_reached;
    int menu_handoff;
    int menu_allowed;
};
struct V1TitleTimingEvidence {
    uint32_t zoom_steps;           // 18
    uint32_t presents_hold_vblanks;  // 30
    uint32_t tick_mode;            // 1: the 55 ms PC timer tick
    uint32_t zoom_frame_vblanks;   // 2
    uint32_t post_zoom_vblanks;    // 2
    uint32_t final_guard_vblanks;  // 1
    uint32_t steps_presented;      // 24
    uint32_t step_count;           // 23
    uint32_t frame_bank_steps;     // 53
    const char *source_path;
    const char *routine;
    const char *description;
};
struct V1TitleRuntimeSource {
    int usable;
    int usable_again;
    int flag;
    const char *provenance;
};

uint32_t V1_TitleFrontend_GetSourceAnimationStepCount(void);
int V1_TitleFrontend_GetSourceAnimationStep(uint32_t step, V1TitleFrontendStep *out);
int V1_TitleFrontend_GetC001BlitPlanForStep(const V1TitleFrontendStep *step, V1TitleC001BlitPlan *out);
V1TitleSequenceDecision V1_TitleFrontend_DecideSequenceStep(uint32_t n);
V1TitleSequenceDecision V1_TitleFrontend_DecideTitleMenuHandoffStep(uint32_t n, int menu_allowed);
V1TitleTimingEvidence V1_TitleFrontend_GetSourceTimingEvidence(void);
// Milliseconds; -1 (all bits) on overflow.
uint32_t V1_TitleFrontend_GetRuntimeFrameDelayMs(const V1TitleTimingEvidence *timing);
uint32_t V1_TitleFrontend_GetRuntimeC001ZoomFrameDelayMs(void);
uint32_t V1_TitleFrontend_GetRuntimePresentsHoldDelayMs(void);
uint32_t V1_TitleFrontend_GetRuntimeFinalGuardDelayMs(void);
uint32_t V1_TitleFrontend_GetRuntimeC001CadencePadDelayMs(void);
V1TitleRuntimeSource V1_TitleFrontend_SelectRuntimeSource(int present, uint32_t width, uint32_t height, int flag);
uint32_t V1_TitleFrontend_GetStepPalette(uint32_t index);
uint32_t V1_TitleFrontend_GetFallbackFramePalette(uint32_t frame);
