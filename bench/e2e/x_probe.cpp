// Times what a user of an X display sees: from an action (starting a program, a mouse motion,
// a key) to the screen's damage it causes, watched on the root window with the DAMAGE
// extension and driven with XTEST, as the X server itself reports it.
//
//   x_probe start -- COMMAND [ARGS...]   start COMMAND; print microseconds to its first damage,
//                                        then end it
//   x_probe press TITLE X Y              move to (X, Y) in the window titled TITLE, press button 1
//   x_probe release TITLE X Y            move there and release button 1
//   x_probe motion TITLE X Y QUIET_MS    move there; print microseconds to the last damage inside
//                                        that window, the last being followed by QUIET_MS quiet
//   x_probe key KEYSYM QUIET_MS          type the key; print microseconds to the last damage
//                                        anywhere, followed by QUIET_MS quiet
//   x_probe wait TITLE SECONDS           wait until a window titled TITLE is shown
//
// Times are taken with the monotonic clock when the probe receives the events.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "x_probe: %s\n", what.c_str());
    std::exit(2);
}

struct DamageWatch {
    Display* dpy;
    int event_base = 0, error_base = 0;
    DamageWatch() : dpy(XOpenDisplay(nullptr)) {
        if (!dpy) Fail("cannot open the display");
        if (!XDamageQueryExtension(dpy, &event_base, &error_base)) Fail("no DAMAGE extension");
        XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportRawRectangles);
        XSync(dpy, False);
        Drain();
    }
    ~DamageWatch() { XCloseDisplay(dpy); }

    // Waits up to `ms` for the next damage; fills its rectangle and returns its arrival time.
    bool Next(int ms, XRectangle* area, Clock::time_point* when) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            while (XPending(dpy) > 0) {
                XEvent ev;
                XNextEvent(dpy, &ev);
                if (ev.type == event_base + XDamageNotify) {
                    *when = Clock::now();
                    *area = reinterpret_cast<XDamageNotifyEvent*>(&ev)->area;
                    return true;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    void Drain() {
        XRectangle area;
        Clock::time_point when;
        while (Next(0, &area, &when)) {
        }
    }
};

// The window's title in UTF-8, as the desktop shows it (a title beyond Latin-1, as the editor's
// en dash, is only there); empty when it has none.
std::string TitleOf(Display* dpy, Window w) {
    const Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (type == utf8 && format == 8) title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(dpy, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

Window FindWindow(Display* dpy, Window w, const char* title) {
    if (TitleOf(dpy, w) == title) {
        XWindowAttributes attrs;
        if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i)
            found = FindWindow(dpy, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

struct Placed {
    Window w;
    int x, y;
    unsigned width, height;
};

Placed Locate(Display* dpy, const char* title) {
    const Window w = FindWindow(dpy, DefaultRootWindow(dpy), title);
    if (!w) Fail(std::string("no window titled ") + title);
    Window child;
    Placed p{w, 0, 0, 0, 0};
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &p.x, &p.y, &child);
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, w, &attrs);
    p.width = static_cast<unsigned>(attrs.width);
    p.height = static_cast<unsigned>(attrs.height);
    return p;
}

bool Inside(const XRectangle& r, const Placed& p) {
    return r.x < p.x + static_cast<int>(p.width) && r.x + r.width > p.x &&
           r.y < p.y + static_cast<int>(p.height) && r.y + r.height > p.y;
}

long Micros(Clock::time_point from, Clock::time_point to) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
}

// The last damage (inside `in`, when given) after t0, once `quiet_ms` pass without any.
long LastDamage(DamageWatch& d, Clock::time_point t0, int quiet_ms, const Placed* in) {
    XRectangle area;
    Clock::time_point when, last = t0;
    bool any = false;
    while (d.Next(any ? quiet_ms : 5000, &area, &when)) {
        if (in && !Inside(area, *in)) continue;
        last = when;
        any = true;
    }
    if (!any) Fail("nothing was drawn");
    return Micros(t0, last);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Fail("usage: see the source");
    const std::string what = argv[1];
    DamageWatch d;
    Display* dpy = d.dpy;
    if (what == "start" && argc >= 4 && std::strcmp(argv[2], "--") == 0) {
        const auto t0 = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execvp(argv[3], argv + 3);
            _exit(127);
        }
        XRectangle area;
        Clock::time_point when;
        const bool drew = d.Next(20000, &area, &when);
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        if (!drew) Fail("the program drew nothing");
        std::printf("%ld\n", Micros(t0, when));
        return 0;
    }
    if ((what == "press" || what == "release" || what == "motion") && argc >= 5) {
        const Placed p = Locate(dpy, argv[2]);
        const int x = p.x + std::atoi(argv[3]), y = p.y + std::atoi(argv[4]);
        d.Drain();
        const auto t0 = Clock::now();
        XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
        if (what != "motion") XTestFakeButtonEvent(dpy, 1, what == "press", CurrentTime);
        XFlush(dpy);
        if (what == "motion") {
            std::printf("%ld\n", LastDamage(d, t0, argc >= 6 ? std::atoi(argv[5]) : 30, &p));
        } else {
            XSync(dpy, False);
        }
        return 0;
    }
    if (what == "key" && argc >= 3) {
        const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(argv[2]));
        if (code == 0) Fail(std::string("no key ") + argv[2]);
        d.Drain();
        const auto t0 = Clock::now();
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XFlush(dpy);
        std::printf("%ld\n", LastDamage(d, t0, argc >= 4 ? std::atoi(argv[3]) : 200, nullptr));
        return 0;
    }
    if (what == "wait" && argc >= 4) {
        const auto until = Clock::now() + std::chrono::seconds(std::atoi(argv[3]));
        while (!FindWindow(dpy, DefaultRootWindow(dpy), argv[2])) {
            if (Clock::now() > until) Fail(std::string("no window titled ") + argv[2]);
            usleep(20000);
        }
        return 0;
    }
    Fail("usage: see the source");
}
