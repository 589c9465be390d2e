// The question a start-up screen the host plays itself asks before the way
// back to the launcher: Escape (or the screen's own quit) on title A's
// entrance and selector asks "RETURN TO START MENU?" with YES and NO, as
// the running game asks, over the screen, which comes back as it was when
// the player stays.
//
// Main thread only, inside a launch: it waits for the answer itself.
#pragma once
#include <cstdint>

enum : int {
    M11_STARTUP_STAY = 0,
    M11_STARTUP_LEAVE = 1,
    // The window was closed (g_m11_startup_intro_quit_requested is set), or
    // the run's duration ran out, while the question stood.
    M11_STARTUP_QUIT = -1,
};

// Set when the player answered yes: the launch that was playing its
// start-up ends with nothing running and no message, and whoever started it
// shows the launcher. Cleared by every launch as it begins.
extern uint8_t g_m11_startup_left;

// How the screen under the question shows again when the player stays: the
// screen's own present of the picture and palette the question put back
// (each screen presents in its own way: a special palette, an edition's
// colours). Without one the picture is presented plainly.
struct M11StartupRepaint {
    int (*present)(void *user);
    void *user;
};
// The repaint of the screen now waiting for the player, for the waits that
// ask (the entrance's command wait); set for a scope.
extern const M11StartupRepaint *g_m11_startup_repaint;
struct M11StartupRepaintScope {
    const M11StartupRepaint *saved;
    explicit M11StartupRepaintScope(const M11StartupRepaint *repaint);
    ~M11StartupRepaintScope();
    M11StartupRepaintScope(const M11StartupRepaintScope &) = delete;
    M11StartupRepaintScope &operator=(const M11StartupRepaintScope &) = delete;
};

// Asks, with the texts of the message catalogue `domain`. Enter takes the
// marked answer (YES at first; the arrow keys and Tab move the mark), Y
// says yes, Escape and N say no, and a click takes the answer clicked. On
// a yes g_m11_startup_left is set. `repaint` (or, when null, the one in
// force) shows the screen again when the player stays.
int m11_startup_ask_to_leave(const char *domain, const M11StartupRepaint *repaint = nullptr);

// Where the question stands in the 320x200 picture, for the pointer and
// the tests: its box and its two answers' boxes.
struct M11StartupLeaveLayout {
    int32_t box_x, box_y, box_w, box_h;
    int32_t yes_x, no_x, answer_y, answer_w, answer_h;
};
M11StartupLeaveLayout m11_startup_leave_layout(void);
