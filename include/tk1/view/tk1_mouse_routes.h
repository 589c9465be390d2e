// Title A's mouse routes: five short lists, each entry naming a command, a
// coordinate mode (1 screen, 2 relative to the view's corner 0, 33), a
// zone and the buttons it answers (1 right, 2 left); the rectangles of the
// zones they use; the two resolvers of the action area (the action-name
// menu and the champions' action icons); and the icon that follows the
// pointer while the leader holds an object.
//
// Lists: 1 interface, 2 movement, 3 inventory, 4 party resting, 5 panel
// chest. Pure functions over constant tables.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1V1MouseRoute {
    int32_t command;
    int32_t mode;
    int32_t zone;
    int32_t buttons;
};

// Fills the rectangle of a zone; non-zero when it knows the zone.
typedef int (*Tk1V1ZoneRectFn)(int32_t zone, void *context, int32_t *x, int32_t *y, int32_t *w,
                               int32_t *h);

// 26, 8, 46, 2, 8 for lists 1-5; 0 for another list.
int32_t TK1_V1_MouseRoutes_GetRouteCountPc34Compat(int32_t list);
int TK1_V1_MouseRoutes_GetRoutePc34Compat(int32_t list, int32_t index, Tk1V1MouseRoute *out);
// The command of the first entry whose buttons share a bit with `buttons`
// and whose zone holds the point (a viewport-mode entry takes the point
// less the viewport corner); 0 when none. The outputs are 0 first and the
// entry's mode and zone on a match.
int32_t TK1_V1_MouseRoutes_CommandForPointPc34Compat(int32_t list, int32_t x, int32_t y, int32_t buttons,
                                                     int32_t viewport_x, int32_t viewport_y,
                                                     Tk1V1ZoneRectFn zone_rect, void *context,
                                                     int32_t *out_mode, int32_t *out_zone);
// The same with the view's corner (0, 33) and the zone rectangles below.
int32_t TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(int32_t list, int32_t x, int32_t y,
                                                           int32_t buttons, int32_t *out_mode,
                                                           int32_t *out_zone);
// The rectangle of a zone the routes use, into the outputs given; 1, or 0
// for a zone without one.
int tk1_v1_mouse_route_zone_rect_pc34(int32_t zone, void *context, int32_t *x, int32_t *y, int32_t *w,
                                      int32_t *h);
const char *TK1_V1_MouseRoutes_SourceEvidencePc34Compat(void);

struct ActionAreaRoute {
    int32_t command;
    int32_t zone;
    int32_t row;       // 0-2, -1 none
    int32_t champion;  // 0-3, -1 none
    int32_t x, y, width, height;
    const char *name;
    const char *evidence;
};
static_assert(sizeof(ActionAreaRoute) == 48);

int32_t action_area_routes_GetRouteCount(void);  // 8
int action_area_routes_GetRoute(int32_t index, ActionAreaRoute *out);
// A click in the action-name menu: the pass box always, a row only while
// the champion has that many actions. 1 with the route, else 0 with the
// record cleared.
int action_area_routes_ResolveNameMenuClick(int32_t x, int32_t y, int32_t action_count, ActionAreaRoute *out);
// A click on a champion's action icon of the party's champions.
int action_area_routes_ResolveIconClick(int32_t x, int32_t y, int32_t champion_count, ActionAreaRoute *out);
// 1 when the touch-click zones hold the nine (command, zone) pairs of the
// action area.
int action_area_routes_GetTouchMatrixInvariant(void);
int action_area_routes_GetInvariant(void);
const char *action_area_routes_GetEvidence(void);

enum : int32_t {
    TK1_OBJECT_ICON_BYTES = 128,          // 16 x 16, two pixels a byte
    TK1_OBJECT_POINTER_ICON_BYTES = 162,  // 18 x 18, 9 bytes a row
};
// The pointer icon of a held object: transparent (12) all over, the icon's
// black shadow two pixels right and down, the icon on top. 1, or 0 with
// nothing written for a missing buffer, a source under 128 bytes or a
// destination under 162.
int corvex_f0702_build_object_mouse_pointer_icon_pc34_compat(const uint8_t *source, size_t source_length,
                                                             uint8_t *destination, size_t destination_length);
const char *corvex_f0702_build_object_mouse_pointer_icon_source_evidence_pc34(void);
