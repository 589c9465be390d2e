// What a player's hands and window manager do to the program's window on a
// test's X display, through the X libraries opened at run time (the tests
// link none): the top-level window of a process is found by its process
// id; keys are typed into it and its picture is clicked (the X server's
// test extension, as a keyboard and a mouse would), it is resized, and it
// is asked to close, as a close button asks. The X server hands the
// program each in the order made.
//
//   gktest::XHand hand(display.name(), run.pid());
//   ASSERT_EQ(hand.error(), "");
//   hand.type({"Escape", "n", "Return"});
//   hand.hold("Left"); ...; hand.let_go("Left");
//   hand.click(480, 270);      // a point of the window, from its top left
//   hand.ask_to_close();
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace gktest {

class XHand {
public:
    XHand(const std::string &display, int pid);
    ~XHand();
    XHand(const XHand &) = delete;
    XHand &operator=(const XHand &) = delete;
    // Empty while every step worked; else what went wrong first.
    const std::string &error() const;

    // Each key by its X name ("z", "space", "Return", "Escape", "F12"),
    // pressed and released in turn, with the pointer over the window and
    // the focus in it.
    void type(const std::vector<std::string> &keys);
    // A key pressed and kept down until let_go: the program sees it held.
    void hold(const std::string &key);
    void let_go(const std::string &key);
    // The left button pressed and released at a point of the window.
    void click(int x, int y);
    void resize(int w, int h);
    void ask_to_close();

private:
    void press_or_release(const std::string &key, bool down);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gktest
