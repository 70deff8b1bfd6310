// An X client for tests on a virtual display with a window manager.
//   hxr-xscreen panel HEIGHT
//       holds a desktop panel HEIGHT pixels high along the bottom edge (a dock window with
//       _NET_WM_STRUT_PARTIAL) until it is ended; prints "ready" once the window manager's work
//       area leaves it out.
//   hxr-xscreen check PID SECONDS [--size WxH] [--shot FILE.png]
//       waits up to SECONDS for the largest window of process PID to be shown and to keep its
//       place for a second, then prints its frame (the window manager's frame around it, if
//       any) and the work area (_NET_WORKAREA). Exits 0 when the whole frame lies in the work
//       area and, with --size, the window is exactly that size; 1 otherwise. --shot saves the
//       screen as it is then.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QRect>
#include <QString>

// After Qt's headers: Xlib defines macros (Status, CursorShape) that Qt's names would meet.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Atom atom(Display *display, const char *name)
{
    return XInternAtom(display, name, False);
}

std::vector<long> cardinals(Display *display, Window window, const char *property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, atom(display, property), 0, 64, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const long *longs = reinterpret_cast<const long *>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

bool windowManagerRuns(Display *display, Window root)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const bool found =
        XGetWindowProperty(display, root, atom(display, "_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data)
        XFree(data);
    return found;
}

int panel(int height)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    // A dock mapped while the window manager starts may have its strut overlooked: wait for it.
    for (int tries = 0; tries < 200 && !windowManagerRuns(display, root); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int width = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    const Window window =
        XCreateSimpleWindow(display, root, 0, screenHeight - height, width, height, 0, 0, 0x404448);
    const Atom dock = atom(display, "_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(display, window, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
    // left, right, top, bottom, then the start and end of each along its edge.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(display, window, atom(display, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 12);
    XChangeProperty(display, window, atom(display, "_NET_WM_STRUT"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 4);
    XMapWindow(display, window);
    XSync(display, False);
    for (int tries = 1; tries <= 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<long> area = cardinals(display, root, "_NET_WORKAREA");
        if (area.size() >= 4 && area[1] + area[3] <= screenHeight - height) {
            std::printf("ready\n");
            std::fflush(stdout);
            break;
        }
        if (tries % 20 == 0) { // shown again, to be looked at again
            XUnmapWindow(display, window);
            XSync(display, False);
            XMapWindow(display, window);
            XSync(display, False);
        }
        if (tries == 200)
            std::fprintf(stderr, "work area: %zu values, height %ld\n", area.size(),
                         area.size() >= 4 ? area[3] : -1L);
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

// Every viewable window under root of process pid, with its place on the screen.
void windowsOf(Display *display, Window parent, long pid, std::vector<Window> &found)
{
    Window root = 0;
    Window up = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        const std::vector<long> owner = cardinals(display, children[i], "_NET_WM_PID");
        if (!owner.empty() && owner[0] == pid)
            found.push_back(children[i]);
        else
            windowsOf(display, children[i], pid, found);
    }
    if (children)
        XFree(children);
}

QRect placeOf(Display *display, Window window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

// The window manager's frame around window: its ancestor just under root.
Window frameOf(Display *display, Window window)
{
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

std::optional<Window> largestWindowOf(Display *display, long pid)
{
    std::vector<Window> found;
    windowsOf(display, DefaultRootWindow(display), pid, found);
    std::optional<Window> largest;
    long largestArea = 0;
    for (Window w : found) {
        const QRect r = placeOf(display, w);
        if (static_cast<long>(r.width()) * r.height() > largestArea) {
            largestArea = static_cast<long>(r.width()) * r.height();
            largest = w;
        }
    }
    return largest;
}

bool saveScreen(Display *display, const char *file)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage *image =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
    XDestroyImage(image);
    return picture.save(QString::fromLocal8Bit(file), "PNG");
}

int check(long pid, double seconds, std::optional<QSize> size, const char *shot)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    QRect last;
    auto steadySince = Clock::now();
    std::optional<Window> window;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (kill(static_cast<pid_t>(pid), 0) != 0) {
            std::printf("process %ld ended\n", pid);
            return 1;
        }
        window = largestWindowOf(display, pid);
        if (!window)
            continue;
        const QRect place = placeOf(display, frameOf(display, *window));
        if (place != last) {
            last = place;
            steadySince = Clock::now();
        } else if (Clock::now() - steadySince > std::chrono::seconds(1)) {
            break;
        }
    }
    if (!window) {
        std::printf("no window of process %ld was shown in %.0f s\n", pid, seconds);
        return 1;
    }
    const QRect client = placeOf(display, *window);
    const QRect frame = placeOf(display, frameOf(display, *window));
    const std::vector<long> area = cardinals(display, DefaultRootWindow(display), "_NET_WORKAREA");
    const QRect workArea = area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3])
                                            : placeOf(display, DefaultRootWindow(display));
    std::printf("window %dx%d, frame %d,%d %dx%d, work area %d,%d %dx%d\n", client.width(),
                client.height(), frame.x(), frame.y(), frame.width(), frame.height(), workArea.x(),
                workArea.y(), workArea.width(), workArea.height());
    if (shot && !saveScreen(display, shot))
        std::printf("could not save %s\n", shot);
    bool ok = workArea.contains(frame);
    if (!ok)
        std::printf("the frame leaves the work area\n");
    if (size && client.size() != *size) {
        std::printf("the window is not %dx%d\n", size->width(), size->height());
        ok = false;
    }
    XCloseDisplay(display);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "panel") == 0)
        return panel(std::atoi(argv[2]));
    if (argc >= 4 && std::strcmp(argv[1], "check") == 0) {
        std::optional<QSize> size;
        const char *shot = nullptr;
        for (int i = 4; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--size") == 0) {
                int w = 0;
                int h = 0;
                if (std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2)
                    size = QSize(w, h);
            } else if (std::strcmp(argv[i], "--shot") == 0) {
                shot = argv[i + 1];
            }
        }
        return check(std::atol(argv[2]), std::atof(argv[3]), size, shot);
    }
    std::fprintf(stderr, "usage: hxr-xscreen panel HEIGHT | check PID SECONDS [--size WxH] "
                         "[--shot FILE]\n");
    return 2;
}
