// The receipts a boot probe of title A reads to judge, without a person
// watching, how far a start reached: the fingerprint of a presented frame
// and of its capture chain, the boot-probe receipt with its phase names,
// the hall-of-champions boot summary built from what the host presented,
// the expectation check with its result line, the long log line, and the
// publish receipt of a presented capture.
//
// Every builder clears its output first and answers 1 when it built it, 0
// only for a missing output or input; a stage whose facts are not there is
// reported as not ready through its fields, never by failing.
//
// The hall's proof chain behind the summary is tk1_hoc_proof_chain.h.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    TK1_HOC_CAPTURE_ROUTE_ALL = 7,  // macOS window, release application, host window
    TK1_HOC_EXPECT_COMPLETE = 1,
    TK1_HOC_EXPECT_RELEASE_CAPTURE = 2,
    TK1_HOC_EXPECT_SAVE_CORPUS = 3,
    TK1_HOC_EXPECTATION_LINE_SIZE = 1536,
    TK1_HOC_LOG_LINE_SIZE = 3072,
};

// FNV-1a 32 folded over each byte of the width x height x 4 RGBA bytes,
// then the width and then the height as whole values (a result of 0 stored
// as 1). 0 for no pixels or a frame outside 320-8192 x 200-8192. The byte
// count is written beside it (0 when refused).
uint32_t tk1_v1_startup_hoc_presented_rgba_hash_pc34(const uint8_t *rgba, int32_t width, int32_t height,
                                                     uint32_t *bytes_out);
// Width, height, byte count, frame fingerprint and a fifth value (the
// capture serial, or the route) folded, then a fixed tag XORed in; never 0.
uint32_t tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(int32_t width, int32_t height, uint32_t bytes,
                                                              uint32_t frame_hash, uint32_t fifth);

struct Tk1V1PresentedCaptureFacts {
    int32_t valid;
    int32_t width, height;
    uint32_t bytes;
    uint32_t frame_hash;
    uint32_t serial;
    uint32_t chain_hash;
};
// From pixels: valid only with a non-zero serial and a frame that has a
// fingerprint; otherwise only width, height and serial are kept.
int tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(Tk1V1PresentedCaptureFacts *out, const uint8_t *rgba,
                                                             int32_t width, int32_t height, uint32_t serial);
// From values: valid for at least 320 x 200, a byte count covering the
// frame and non-zero fingerprint and serial; otherwise as above.
int tk1_v1_startup_hoc_capture_facts_set_presented_hash_pc34(Tk1V1PresentedCaptureFacts *out, int32_t width,
                                                             int32_t height, uint32_t bytes, uint32_t frame_hash,
                                                             uint32_t serial);

// The boot-probe receipt of a title A view.
struct Tk1V1BootProbeFacts {
    const char *game_id;
    int32_t runtime_reached;
    int32_t intro_bypassed;
    uint8_t runtime_block16[16];
    uint8_t runtime_block8[8];
    uint32_t runtime_word;
};
struct Tk1V1BootProbeReceipt {
    int32_t valid;
    char game_id[32];
    int32_t intro_bypassed;
    char phase[48];  // "tk1-loading", "tk1-runtime-direct" or "tk1-runtime"
    int32_t zero;
    char title_phase[48];  // "tk1-title-bypassed" or "tk1-title"
    int32_t title_counts[4];  // 0, 23, 23, 1
    int32_t runtime_reached;
    uint8_t runtime_block16[16];
    uint8_t runtime_block8[8];
    uint32_t runtime_word;
};
// For a game other than "tk1" the receipt stays cleared (answer 1).
int tk1_v1_startup_boot_probe_receipt_from_facts_pc34(const Tk1V1BootProbeFacts *facts, Tk1V1BootProbeReceipt *out);

// The receipt's phase name for title A, written into a caller's buffer
// (cut to its size): "tk1-loading" until the runtime is reached, whatever
// the bypass, then "tk1-runtime-direct" or "tk1-runtime".
int tk1_v1_startup_receipt_phase_pc34(int32_t runtime_reached, int32_t intro_bypassed, char *out,
                                      size_t size);
// The phase and title phase names of the boot-probe receipt; 0 with both
// buffers emptied for a game other than "tk1" or a missing buffer.
int tk1_v1_startup_boot_probe_receipt_pc34(const char *game_id, int32_t runtime_reached,
                                           int32_t intro_bypassed, char *phase, size_t phase_size,
                                           char *title_phase, size_t title_phase_size);

// The selected entry of a boot probe: whether the launched game is the one
// asked for and, for title A with verified media required, whether it was
// launched from the edition's own media: the graphics file the catalogue
// names for the Amiga 3.6 edition.
struct Tk1V1SelectedBootProbeReceipt {
    int32_t valid;
    int32_t pass;  // launched, the same game and the media accepted
    int32_t media_accepted;
    int32_t same_game;
    int32_t started_from_launcher;
    int32_t launched;
};
int tk1_v1_startup_selected_boot_probe_receipt_pc34(const char *requested_game_id, const char *active_game_id,
                                                    int32_t started_from_launcher, int32_t launched,
                                                    int32_t verified_media_required, const char *media_md5,
                                                    Tk1V1SelectedBootProbeReceipt *out);
// The source kind of a probe: title A's must be the expected kind; any
// other game's is accepted here.
struct Tk1V1SelectedBootProbeSourceKindReceipt {
    int32_t title_a;
    int32_t kind_accepted;
    int32_t expected_kind;
    int32_t kind;
};
int tk1_v1_startup_selected_boot_probe_source_kind_receipt_pc34(const char *game_id, int32_t source_kind,
                                                                int32_t expected_kind,
                                                                Tk1V1SelectedBootProbeSourceKindReceipt *out);

// What the host presented and knows when the summary is asked for.
struct Tk1V1HocHostFacts {
    const char *game_id;
    Tk1V1PresentedCaptureFacts presented;
    // The capture route's three bits: the frame was read back from what the
    // window presented, by the program's own run driver, with a host window.
    int32_t mac_window, release_app, host_window;
    int32_t map_width, map_height;  // the map the presented frame shows
    int32_t render_command_count;   // the hall's render steps the frame was drawn with
    int32_t outcome;                // the launch's hand-off outcome (TK1_V1_OUTCOME_*)
    int32_t hall_steps;             // the hall start steps presented: entrance, hall, champion wait
    int32_t party_count;            // the party when the frame was presented
    int32_t mirror_selected;        // a mirror's candidate was open
    int32_t hall_map_width, hall_map_height;  // the map the party starts on
    int32_t thing_lanes[4];  // things over the hall frame: objects, creatures, projectiles, explosions
    const char *resume_path;  // the save a resume would load, or null
};

// The presented-frame facts inside the host's facts, from pixels or from
// values, by the rules of the two capture-facts setters above.
int tk1_v1_startup_hoc_host_probe_facts_set_presented_rgba_pc34(Tk1V1HocHostFacts *facts,
                                                                const uint8_t *rgba, int32_t width,
                                                                int32_t height, uint32_t serial);
int tk1_v1_startup_hoc_host_probe_facts_set_presented_hash_pc34(Tk1V1HocHostFacts *facts,
                                                                int32_t width, int32_t height,
                                                                uint32_t bytes, uint32_t frame_hash,
                                                                uint32_t serial);

struct Tk1V1HocBootProbeSummary {
    int32_t valid;
    // Complete support: all six routes ready.
    int32_t complete, source, entrance, render_route, host_app, save_corpus, original_save;
    // The hall's proof chain and its capture.
    int32_t ready, render, proof, apply, consumer, real, mac, release, host_window;
    int32_t presented, presented_geometry, presented_pixels, presented_chain;
    uint32_t presented_hash, presented_chain_hash, presented_bytes, consumer_mask;
    int32_t presented_width, presented_height;
    int32_t route, ownership, host_render, m11_consumer, launch_path, required_assets, receipt_only, helpers;
    int32_t owned_host_draw, backing_asset, reject_backing_fallback, no_fallback, hoc_asset;
    int32_t opened, mirrors, block, map_width, map_height, commands;
    // The player's configured corpus of original saves.
    int32_t corpus_original, corpus_pc34, corpus_part_envelope, corpus_roundtrip, corpus_runtime;
    int32_t corpus_verified, corpus_failed, runtime_attempted, runtime_adopted, runtime_failed;
    uint32_t corpus_hash;
    int32_t corpus_rejected, corpus_truncated;
    char first_pc34_path[512];
};
// Builds the summary from the host's facts: the hall's proof chain, the
// presented frame's checks, and, when GLIMMERAK_TK1_PC34_SAVE_CORPUS or GLIMMERAK_TK1_ORIGINAL_SAVE_DIR
// names a folder, the round trip of its original saves. For a game other
// than "tk1" the summary stays cleared (answer 1).
int tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(const Tk1V1HocHostFacts *facts,
                                                               Tk1V1HocBootProbeSummary *out);
// The summary is valid and all seven complete-support flags are set.
int tk1_v1_startup_hoc_boot_probe_complete_support_ready_pc34(const Tk1V1HocBootProbeSummary *summary);
// ... and every flag of the release-application capture.
int tk1_v1_startup_hoc_boot_probe_release_app_capture_ready_pc34(const Tk1V1HocBootProbeSummary *summary);

struct Tk1V1HocBootExpectation {
    int32_t valid;
    int32_t complete;
    int32_t pass;
    int32_t capture_ready;
    int32_t corpus_ready;
    char line[TK1_HOC_EXPECTATION_LINE_SIZE];
    const char *provenance;
};
// Judges the summary against expectation 1 (complete support), 2 (the
// release-application capture) or 3 (the original save corpus). The answer
// is the pass flag; without a summary the line reads "missing TK1 HoC boot
// summary", for another expectation "unknown TK1 HoC boot expectation=%d"
// (both answer 0). 0 without an output.
int tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(const Tk1V1HocBootProbeSummary *summary,
                                                           int32_t expectation, Tk1V1HocBootExpectation *out);
// The space-separated key=value log line of the summary (cut to the
// buffer); "tk1HoCBootSummary=missing" and 0 without one.
int tk1_v1_startup_hoc_boot_probe_log_receipt_pc34(const Tk1V1HocBootProbeSummary *summary, char *out,
                                                   size_t size);

// The summary's values for the host, one per log key in the log's order
// (a size as its width then its height), then the first PC 3.4 path.
enum : int { TK1_HOC_HOST_FIELD_COUNT = 54 };
struct Tk1V1HocBootProbeHostFields {
    int32_t valid;
    uint32_t values[TK1_HOC_HOST_FIELD_COUNT];
    char first_pc34_path[512];
};
// Fills the host fields from a summary; 0 (cleared) without one.
int tk1_v1_startup_hoc_boot_probe_summary_pc34(const Tk1V1HocBootProbeSummary *summary,
                                               Tk1V1HocBootProbeHostFields *out);
// Copies host fields for the host, the text cut to its field.
int tk1_v1_startup_hoc_boot_probe_host_fields_pc34(const Tk1V1HocBootProbeHostFields *fields,
                                                   Tk1V1HocBootProbeHostFields *out);
// The log key of value `index` (null for the second half of a size or an
// index out of range).
const char *tk1_v1_startup_hoc_boot_probe_host_field_key_pc34(int index);

struct Tk1V1HocCapturePublish {
    int32_t valid;
    int32_t published;
    int32_t flags[4];
    int32_t geometry_ok, pixels_ok;
    int32_t width, height;
    uint32_t bytes, frame_hash;
    int32_t route;
    uint32_t chain_hash;
};
// The publish receipt of a presented capture; a route of 0 counts as 7.
// Published when the route is 7, the frame at least 320 x 200 with a byte
// count covering it and a fingerprint, and all four flags set. For a game
// other than "tk1" the receipt stays cleared (answer 1).
int tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34(const char *game_id, const int32_t flags[4],
                                                              int32_t route, int32_t width, int32_t height,
                                                              uint32_t bytes, uint32_t frame_hash,
                                                              Tk1V1HocCapturePublish *out);

// The host's export of a presented capture: exportable when published, all
// four flags set, at least 320 x 200, route 7, a byte count covering the
// frame, a fingerprint, and a chain fingerprint that recomputes from the
// frame values and the route.
struct Tk1V1HocCaptureHostExport {
    int32_t valid;
    int32_t exportable;
    int32_t flags[4];
    int32_t width, height;
    uint32_t bytes, frame_hash;
    int32_t route;
    uint32_t chain_hash;
};
int tk1_v1_startup_hoc_presented_capture_host_export_receipt_pc34(const Tk1V1HocCapturePublish *publish,
                                                                  Tk1V1HocCaptureHostExport *out);
// The same from a boot summary: its presented frame with the capture
// route's three bits and the summary's presented flag as the four flags.
int tk1_v1_startup_hoc_presented_capture_host_export_from_boot_summary_pc34(const Tk1V1HocBootProbeSummary *summary,
                                                                            Tk1V1HocCaptureHostExport *out);
