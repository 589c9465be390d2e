/*
 * Acts as keyboard, mouse and window manager for one process's window, over an X connection of its
 * own. The constructor loads the libraries, looks up the calls into Impl, opens the display and
 * picks the window by process id; a failure there leaves a message in error instead of throwing.
 * The acting methods return at once while no window is held. Otherwise they send their requests
 * and end with a sync, so the server has handled them by the time the caller goes on.
 */
#include "support/x_hand.h"

#include <dlfcn.h>

// Last: the X library's macros (None, Status, True ...) reach no header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace gktest {

// A nonzero window means that set-up finished: the display is open and the libX11 calls were all
// found. The pointer types have to match Xlib's prototypes by hand, because dlsym returns an
// untyped address and the compiler cannot check them.
struct XHand::Impl {
    void *x11 = nullptr, *xtst = nullptr;
    Display *d = nullptr;
    Window window = 0;
    std::string error;
    Display *(*open)(const char *) = nullptr;
    Atom (*atom)(Display *, const char *, Bool) = nullptr;
    Window (*root)(Display *) = nullptr;
    Status (*tree)(Display *, Window, Window *, Window *, Window **, unsigned *) = nullptr;
    int (*property)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *, unsigned long *,
                    unsigned long *, unsigned char **) = nullptr;
    int (*resize)(Display *, Window, unsigned, unsigned) = nullptr;
    Status (*send)(Display *, Window, Bool, long, XEvent *) = nullptr;
    int (*sync)(Display *, Bool) = nullptr;
    int (*free)(void *) = nullptr;
    int (*close)(Display *) = nullptr;
    int (*focus)(Display *, Window, int, Time) = nullptr;
    int (*warp)(Display *, Window, Window, int, int, unsigned, unsigned, int, int) = nullptr;
    KeySym (*keysym)(const char *) = nullptr;
    KeyCode (*keycode)(Display *, KeySym) = nullptr;
    // These two stay null when libXtst is absent, so they are tested before use.
    int (*fake_key)(Display *, unsigned, Bool, unsigned long) = nullptr;
    int (*fake_button)(Display *, unsigned, Bool, unsigned long) = nullptr;

    // The pointer over the window (at a point of it) and the focus in it.
    void reach(int x, int y) {
        // With no source window the pointer moves wherever it was, and x and y count from the
        // window's top left corner.
        warp(d, 0, window, 0, 0, 0, 0, x, y);
        // Synthetic keys go to whichever window has the focus, so it is set here first.
        focus(d, window, RevertToParent, CurrentTime);
    }
};

XHand::XHand(const std::string &display, int pid) : impl_(new Impl) {
    Impl &h = *impl_;
    h.x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    // The test extension's library only types and clicks (scripts/setup.sh
    // installs it).
    h.xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    // Only libX11 is required. Without libXtst, resizing and asking to close still work.
    if (!h.x11) {
        h.error = "libX11.so.6 cannot be opened";
        return;
    }
    h.open = (Display * (*)(const char *)) dlsym(h.x11, "XOpenDisplay");
    h.atom = (Atom(*)(Display *, const char *, Bool))dlsym(h.x11, "XInternAtom");
    h.root = (Window(*)(Display *))dlsym(h.x11, "XDefaultRootWindow");
    h.tree = (Status(*)(Display *, Window, Window *, Window *, Window **, unsigned *))dlsym(h.x11, "XQueryTree");
    h.property = (int (*)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *, unsigned long *,
                          unsigned long *, unsigned char **))dlsym(h.x11, "XGetWindowProperty");
    h.resize = (int (*)(Display *, Window, unsigned, unsigned))dlsym(h.x11, "XResizeWindow");
    h.send = (Status(*)(Display *, Window, Bool, long, XEvent *))dlsym(h.x11, "XSendEvent");
    h.sync = (int (*)(Display *, Bool))dlsym(h.x11, "XSync");
    h.free = (int (*)(void *))dlsym(h.x11, "XFree");
    h.close = (int (*)(Display *))dlsym(h.x11, "XCloseDisplay");
    h.focus = (int (*)(Display *, Window, int, Time))dlsym(h.x11, "XSetInputFocus");
    h.warp = (int (*)(Display *, Window, Window, int, int, unsigned, unsigned, int, int))dlsym(h.x11, "XWarpPointer");
    h.keysym = (KeySym(*)(const char *))dlsym(h.x11, "XStringToKeysym");
    h.keycode = (KeyCode(*)(Display *, KeySym))dlsym(h.x11, "XKeysymToKeycode");
    if (h.xtst) {
        h.fake_key = (int (*)(Display *, unsigned, Bool, unsigned long))dlsym(h.xtst, "XTestFakeKeyEvent");
        h.fake_button = (int (*)(Display *, unsigned, Bool, unsigned long))dlsym(h.xtst, "XTestFakeButtonEvent");
    }
    // The display is opened last in this chain, so only after every call has been found. A missing
    // call therefore ends in the same message as a display that refuses.
    if (!h.open || !h.atom || !h.root || !h.tree || !h.property || !h.resize || !h.send || !h.sync || !h.free ||
        !h.close || !h.focus || !h.warp || !h.keysym || !h.keycode || !(h.d = h.open(display.c_str()))) {
        h.error = "the display " + display + " cannot be opened";
        return;
    }
    // False lets the server create the atom if no program has used it yet; then no window simply
    // matches.
    const Atom pid_atom = h.atom(h.d, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are searched, which is where a top-level window sits when
    // no window manager has put it in a frame.
    if (h.tree(h.d, h.root(h.d), &root, &parent, &children, &count)) {
        // Stops at the first match; the children come in stacking order, bottom first.
        for (unsigned i = 0; i < count && !h.window; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *data = nullptr;
            // Asks for one 32-bit item. Xlib hands format-32 data back as unsigned longs, 8 bytes
            // each on 64-bit Linux, hence the cast. A window without the property also returns
            // Success, but with no items, so the count has to be tested too.
            if (h.property(h.d, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
                data && items == 1 && format == 32 && (int)*(unsigned long *)data == pid)
                h.window = children[i];
            // Freed for each child, matching or not.
            if (data) h.free(data);
        }
        if (children) h.free(children);
    }
    if (!h.window) h.error = "no window of process " + std::to_string(pid);
}

// The display is closed while libX11 is still loaded, since the close call lives in it. libXtst
// goes before libX11, which it depends on.
XHand::~XHand() {
    if (impl_->d) impl_->close(impl_->d);
    if (impl_->xtst) dlclose(impl_->xtst);
    if (impl_->x11) dlclose(impl_->x11);
}

const std::string &XHand::error() const { return impl_->error; }

void XHand::type(const std::vector<std::string> &keys) {
    Impl &h = *impl_;
    if (!h.window) return;
    if (!h.fake_key) {
        h.error = "libXtst.so.6 cannot be opened: nothing types";
        return;
    }
    // One reach serves the whole list of keys.
    h.reach(10, 10);
    for (const std::string &k : keys) {
        const KeyCode code = h.keycode(h.d, h.keysym(k.c_str()));
        if (!code) h.error = "no key " + k;
        // The last argument is a delay in milliseconds; CurrentTime is 0, so the event happens at
        // once.
        h.fake_key(h.d, code, True, CurrentTime);
        h.fake_key(h.d, code, False, CurrentTime);
    }
    // Waits for the server to process the requests, which could otherwise stay in the output
    // buffer. False keeps any queued events.
    h.sync(h.d, False);
}

void XHand::press_or_release(const std::string &key, bool down) {
    Impl &h = *impl_;
    if (!h.window) return;
    if (!h.fake_key) {
        h.error = "libXtst.so.6 cannot be opened: nothing types";
        return;
    }
    // Only a press moves the pointer and focus. After hold, click(480, 270) and let_go, the
    // pointer is still at the clicked point.
    if (down) h.reach(10, 10);
    const KeyCode code = h.keycode(h.d, h.keysym(key.c_str()));
    if (!code) h.error = "no key " + key;
    h.fake_key(h.d, code, down ? True : False, CurrentTime);
    h.sync(h.d, False);
}

void XHand::hold(const std::string &key) { press_or_release(key, true); }

void XHand::let_go(const std::string &key) { press_or_release(key, false); }

void XHand::click(int x, int y) {
    Impl &h = *impl_;
    if (!h.window) return;
    if (!h.fake_button) {
        h.error = "libXtst.so.6 cannot be opened: nothing clicks";
        return;
    }
    h.reach(x, y);
    // The move and the focus change are handled before the button goes down.
    h.sync(h.d, False);
    h.fake_button(h.d, 1, True, CurrentTime);
    h.fake_button(h.d, 1, False, CurrentTime);
    h.sync(h.d, False);
}

void XHand::resize(int w, int h) {
    // h is the height here, so the state is reached through impl_. Both sizes must be at least 1,
    // as X refuses a zero size.
    if (!impl_->window) return;
    impl_->resize(impl_->d, impl_->window, (unsigned)w, (unsigned)h);
    impl_->sync(impl_->d, False);
}

void XHand::ask_to_close() {
    Impl &h = *impl_;
    if (!h.window) return;
    // The standard close request: a WM_PROTOCOLS message with WM_DELETE_WINDOW in the first long
    // and a time in the second. The window is not destroyed here; the program decides what to do.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = h.window;
    request.xclient.message_type = h.atom(h.d, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = (long)h.atom(h.d, "WM_DELETE_WINDOW", False);
    request.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window.
    h.send(h.d, h.window, False, NoEventMask, &request);
    h.sync(h.d, False);
}

}  // namespace gktest

// The X headers' macros reach no file compiled after this one in a unity
// build, which keeps this file to itself for undoing them.
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success
#undef Always
