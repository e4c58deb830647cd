// Measures an editor from the outside, the same way for any program, under
// an X server (Xvfb in practice):
//
//   screen_probe paint X Y W H -- PROGRAM ARGS...
//       Starts the program and reports the milliseconds until the screen
//       rectangle shows text (glyphs on a plain light or dark background), then ends the
//       program and reports its peak resident memory.
//   screen_probe type X Y W H COUNT
//       Types COUNT keys (a letter, then Backspace, in turn) into the focused
//       window and reports how long each took to change the rectangle.
//   screen_probe click X Y [BUTTON]
//       Clicks at a point (button 1 unless given; 2 on a scroll bar jumps
//       there in Qt programs).
//   screen_probe key KEYSYM [MODIFIER_KEYSYM]
//       Presses a key, optionally with a modifier held (Control_L, ...).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Rect {
    int x, y, w, h;
};

// Pixels of the rectangle as 0xRRGGBB; empty while nothing is mapped there.
std::vector<unsigned long> grab(Display* display, const Rect& r)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.w), unsigned(r.h), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(size_t(r.w) * size_t(r.h));
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

int luminance(unsigned long p) { return int(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; }

// Text on a plain background, light or dark: most of the rectangle one
// colour, and enough pixels clearly lighter or darker than it (glyphs).
bool showsText(const std::vector<unsigned long>& pixels, int area)
{
    std::map<unsigned long, int> counts;
    for (unsigned long p : pixels)
        ++counts[p];
    const auto background = std::max_element(counts.begin(), counts.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
    if (background == counts.end() || background->second <= area / 2)
        return false;
    const int backgroundLuminance = luminance(background->first);
    int ink = 0;
    for (unsigned long p : pixels)
        ink += std::abs(luminance(p) - backgroundLuminance) > 60;
    return ink > area / 50;
}

int paint(Display* display, const Rect& r, char** command)
{
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    const int area = r.w * r.h;
    double shownAt = -1;
    while (millisecondsSince(start) < 120000) {
        const std::vector<unsigned long> pixels = grab(display, r);
        if (!pixels.empty() && showsText(pixels, area)) {
            shownAt = millisecondsSince(start);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Let it settle (background work after the first paint counts toward memory), then end it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    std::printf("first paint: %.0f ms, peak memory: %.0f MiB\n", shownAt, usage.ru_maxrss / 1024.0);
    return shownAt < 0 ? 1 : 0;
}

int type(Display* display, const Rect& r, int count)
{
    const KeyCode letter = XKeysymToKeycode(display, XK_a);
    const KeyCode backspace = XKeysymToKeycode(display, XK_BackSpace);
    std::vector<double> latencies;
    for (int i = 0; i < count; ++i) {
        const std::vector<unsigned long> before = grab(display, r);
        const KeyCode key = i % 2 == 0 ? letter : backspace;
        const Clock::time_point start = Clock::now();
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        double latency = -1;
        while (millisecondsSince(start) < 5000) {
            if (grab(display, r) != before) {
                latency = millisecondsSince(start);
                break;
            }
        }
        if (latency >= 0)
            latencies.push_back(latency);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    if (latencies.empty()) {
        std::printf("no change seen\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[std::min(latencies.size() - 1, size_t(q * double(latencies.size())))]; };
    std::printf("keystrokes: %zu, median %.1f ms, p90 %.1f ms, max %.1f ms\n", latencies.size(), at(0.5), at(0.9),
                latencies.back());
    return 0;
}

int click(Display* display, int x, int y, unsigned button)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
    return 0;
}

int key(Display* display, const char* name, const char* modifier)
{
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
    const KeyCode held = modifier ? XKeysymToKeycode(display, XStringToKeysym(modifier)) : 0;
    if (code == 0 || (modifier && held == 0)) {
        std::fprintf(stderr, "unknown key\n");
        return 2;
    }
    if (held)
        XTestFakeKeyEvent(display, held, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (held)
        XTestFakeKeyEvent(display, held, False, CurrentTime);
    XFlush(display);
    return 0;
}

}

int main(int argc, char** argv)
{
    Display* display = argc >= 3 ? XOpenDisplay(nullptr) : nullptr;
    if (argc >= 4 && std::strcmp(argv[1], "click") == 0 && display)
        return click(display, std::atoi(argv[2]), std::atoi(argv[3]), argc > 4 ? unsigned(std::atoi(argv[4])) : 1u);
    if (argc >= 3 && std::strcmp(argv[1], "key") == 0 && display)
        return key(display, argv[2], argc > 3 ? argv[3] : nullptr);
    if (argc < 7) {
        std::fprintf(stderr, "usage: screen_probe paint X Y W H -- PROGRAM ARGS... | type X Y W H COUNT"
                             " | click X Y [BUTTON] | key KEYSYM [MODIFIER]\n");
        return 2;
    }
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Rect rect{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
    if (std::strcmp(argv[1], "paint") == 0 && argc > 7 && std::strcmp(argv[6], "--") == 0)
        return paint(display, rect, argv + 7);
    if (std::strcmp(argv[1], "type") == 0)
        return type(display, rect, std::atoi(argv[6]));
    return 2;
}
