// Title A's hall-of-champions frame and the frame's capture receipt.
//
// While a champion candidate is looked at through a mirror, the inventory
// area shows the candidate's panel. Each frame the game view publishes an
// admission for that panel (the candidate, the tick, the panel and portrait
// zones and the hashes of the pictures they come from); the frame draws the
// panel only while that admission is current and the pictures still are
// the ones it names, and otherwise blanks the two zones rather than show a
// panel of the wrong candidate or of changed pictures.
//
// The capture routes record, per frame, which proven draw routes took part
// (route 2 the candidate panel, route 8 the action and spell areas); at the
// end of a frame in which every route that took part is proven, the
// finished picture is hashed into the capture receipt. Both serve
// inspection only: nothing reads them back to decide what to draw.
//
// The records are process-wide and belong to one game view at a time; a
// view that finds them another view's treats them as empty. Main thread
// only; nothing is allocated.
#pragma once
#include <cstdint>

#include "tk1/startup/tk1_hoc_candidate_receipts.h"

struct M11GameView;

struct M11Tk1HocZone {
    int32_t x, y;  // in the 224 x 136 dungeon view
    int32_t width, height;
};

struct M11Tk1HocFrameAdmission {
    const M11GameView *owner;  // null: nothing published
    int32_t valid[4];
    int32_t kind;  // 2 the candidate panel
    uint16_t candidate;  // the candidate's party slot
    uint32_t source[2];  // the candidate store's two chain words
    uint32_t tick;
    M11Tk1HocZone panel;     // by default the inventory panel 80, 52, 144 x 73
    M11Tk1HocZone portrait;  // by default 96, 35, 32 x 29
    uint32_t panel_hash;     // FNV-1a 32 of graphic 40 (a hash of 0 stored as 1)
    uint32_t portrait_hash;  // of graphic 26
};

// The candidate's capture receipt of one frame.
struct M11Tk1HocFinalCapture {
    int32_t valid[6];
    int32_t rejected;  // 0 when admitted
    int32_t live;      // the candidate is still being looked at
    uint32_t tick;
    int32_t panel_width, panel_height, portrait_width, portrait_height;
    uint32_t panel_hash, portrait_hash;
};

// The published admission (process-wide).
const M11Tk1HocFrameAdmission *m11_tk1_hoc_runtime_frame_admission(void);
// Clears the admission and publishes it again for this frame: with a
// candidate pending and not being renamed, its slot set, the candidate
// store this view's (the admission names its chain words), the inventory
// panel zone known, graphic 40 of the panel's size and graphic 26 a
// portrait sheet that holds the candidate's portrait. 1 when published.
int m11_tk1_hoc_publish_runtime_frame_admission(M11GameView *view);
// 1 when no admission is needed (no candidate, or its panel not in the
// plain view) or the published one is this view's, of this tick, of the
// candidate's slot and of the candidate store's current chain words
// (copied to `out` when given); else 0.
int m11_tk1_hoc_runtime_frame_admission_current(const M11GameView *view, M11Tk1HocFrameAdmission *out);
// 1 when the candidate's capture is built from the admission and echoes
// it: the admission valid, of kind 2 and this tick, graphics 40 and 26
// loaded with the hashes it names, and the candidate still pending.
// `out` is cleared first; 0 without an admission or `out`.
int m11_tk1_hoc_final_runtime_capture_current(M11GameView *view, const M11Tk1HocFrameAdmission *admission,
                                              M11Tk1HocFinalCapture *out);
// Fills the panel and portrait zones (from the admission when it is of
// kind 2, else the defaults) with colour 0, 33 rows lower on screen.
void m11_clear_tk1_hoc_runtime_frame_zones(uint8_t *framebuffer, int32_t width, int32_t height,
                                           const M11Tk1HocFrameAdmission *admission);

enum : int32_t {
    M11_CAPTURE_ROUTE_HALL_PANEL = 2,
    M11_CAPTURE_ROUTE_TOP_ROW = 4,
    M11_CAPTURE_ROUTE_ACTION_SPELL = 8,
    M11_CAPTURE_ROUTES = 7,  // bits 1, 2, 4 ... 64
};

struct M11Tk1CaptureRouteRecord {
    int32_t valid, proven;
    uint32_t tick;
    int32_t count;
    int32_t value;
    uint32_t hash;
};
struct M11Tk1RuntimeCaptureReceipt {
    const M11GameView *owner;  // null: nothing published yet
    uint32_t tick;
    int32_t mask;
    int32_t width, height;
    uint32_t hash;  // FNV-1a 32 of the finished picture
    M11Tk1CaptureRouteRecord routes[M11_CAPTURE_ROUTES];
};

// Opens this frame's capture routes for the view: nothing seen yet.
void m11_tk1_runtime_capture_routes_open(const M11GameView *view);
// While the routes are this view's, opened at this tick: marks the route (a
// single bit of 1-64) seen this frame and, when proven
// with a count and hash, at a later tick than its last publication and
// with no fewer items, proven. Other routes are ignored.
void m11_tk1_runtime_capture_route_evidence(const M11GameView *view, int32_t route, int32_t proven,
                                            int32_t count, int32_t value, uint32_t hash);
// At the end of a title A frame (no debug HUD): when every seen route is
// proven for this tick, hashes the picture into the capture receipt and
// remembers each route's publication. 1 when published.
int m11_tk1_runtime_capture_publish(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
const M11Tk1RuntimeCaptureReceipt *m11_tk1_runtime_capture_receipt(void);
// The materials of the frame being composed that a consumer of the hall's
// presented frame checks, under the frame's serial (counted from 1 per
// composed frame, never 0). A hall frame is one drawn on the party's map
// when that map holds champion mirrors (sensors of type 127); its materials
// are what the view drew: the mirror ahead (its picture and the portrait
// over it, both with colour 10 left out), the inscription written on the
// wall ahead, the floor items (the last one drawn standing for them) and
// the squares they lie on, the 16 colours the view was presented in and
// the view's drawing order (the schedule's steps, the steps its census
// ran, its hash). Built after the dungeon view; any other frame carries no
// material, so its receipt is valid but not admitted.
void m11_tk1_hoc_build_presented_frame_consumer(M11GameView *view);
void M11_GameView_GetTk1HocPresentedFrameConsumerReceipt(Tk1V1HocPresentedFrameConsumer *out);
// Forgets every record (the admission, the routes, the receipt, the last
// publications and the presented frame's consumer receipt).
void m11_tk1_hall_frame_records_reset(void);
