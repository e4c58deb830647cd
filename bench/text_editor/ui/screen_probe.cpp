// Measures an editor from the outside, the same way for any program, under
// an X server (Xvfb in practice):
//
//   screen_probe paint X Y W H -- PROGRAM ARGS...
//       Starts the program and reports the milliseconds until the screen
//       rectangle shows text (glyphs on a plain light or dark background),
//       then until it went idle (used no processor time for a second, within
//       two minutes), then ends the program and reports its peak resident
//       memory, which so holds what it built after the first paint.
//   screen_probe type X Y W H COUNT
//       Types COUNT keys (a letter, then Backspace, in turn) into the focused
//       window and reports how long each took to change the screen, watching
//       the rows of the rectangle that a first keystroke changed.
//   screen_probe wait X Y W H SECONDS
//       Waits until the rectangle shows text, as paint does, for a program
//       already running.
//   screen_probe settle SECONDS -- PROGRAM ARGS...
//       Starts the program and reports the milliseconds until it went idle
//       (used no processor time for a second) and its peak memory, then ends
//       it; gives up after SECONDS.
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
// color, and enough pixels clearly lighter or darker than it (glyphs).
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

// Milliseconds since `begin` until the rectangle shows text; -1 when it did
// not within the time.
double waitForText(Display* display, const Rect& r, Clock::time_point begin, double timeoutMs)
{
    const int area = r.w * r.h;
    while (millisecondsSince(begin) < timeoutMs) {
        const std::vector<unsigned long> pixels = grab(display, r);
        if (!pixels.empty() && showsText(pixels, area))
            return millisecondsSince(begin);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

pid_t start(char** command)
{
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    return child;
}

// Processor time the process used so far, in clock ticks; -1 once it is gone.
long long processorTicks(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* file = std::fopen(path, "r");
    if (!file)
        return -1;
    char buffer[1024] = {};
    const size_t got = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[got] = 0;
    // The fields after the name, which is in parentheses and may hold spaces.
    const char* after = std::strrchr(buffer, ')');
    long long utime = 0;
    long long stime = 0;
    if (!after || std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &utime, &stime) != 2)
        return -1;
    return utime + stime;
}

// Waits until the child used no processor time for a second: whether it did
// within the limit, and the milliseconds from `begin` to its last busy moment.
bool waitUntilIdle(pid_t child, Clock::time_point begin, double timeoutSeconds, double* lastBusy)
{
    long long last = -1;
    *lastBusy = millisecondsSince(begin);
    while (millisecondsSince(begin) < timeoutSeconds * 1000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long long ticks = processorTicks(child);
        if (ticks < 0)
            return false;
        if (ticks != last) {
            last = ticks;
            *lastBusy = millisecondsSince(begin);
        } else if (millisecondsSince(begin) - *lastBusy > 1000) {
            return true;
        }
    }
    return false;
}

int settle(double timeoutSeconds, char** command)
{
    const Clock::time_point begin = Clock::now();
    const pid_t child = start(command);
    double lastBusy = 0;
    const bool settled = waitUntilIdle(child, begin, timeoutSeconds, &lastBusy);
    kill(child, SIGKILL);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    if (settled)
        std::printf("idle after: %.0f ms, peak memory: %.0f MiB\n", lastBusy, usage.ru_maxrss / 1024.0);
    else
        std::printf("idle after: more than %.0f s, peak memory: %.0f MiB\n", timeoutSeconds, usage.ru_maxrss / 1024.0);
    return settled ? 0 : 1;
}

int paint(Display* display, const Rect& r, char** command)
{
    const Clock::time_point begin = Clock::now();
    const pid_t child = start(command);
    const double shownAt = waitForText(display, r, begin, 120000);
    // Work after the first paint (filling in the rest of the text) counts toward memory.
    double lastBusy = 0;
    const bool idle = waitUntilIdle(child, begin, 120, &lastBusy);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    std::printf("first paint: %.0f ms, idle after: %s%.0f ms, peak memory: %.0f MiB\n", shownAt, idle ? "" : "more than ",
                lastBusy, usage.ru_maxrss / 1024.0);
    return shownAt < 0 ? 1 : 0;
}

// Presses a key and waits up to five seconds until the rectangle differs
// from `before`: the milliseconds, or -1.
double pressAndWait(Display* display, KeyCode key, const Rect& r, const std::vector<unsigned long>& before)
{
    const Clock::time_point start = Clock::now();
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
    while (millisecondsSince(start) < 5000) {
        if (grab(display, r) != before)
            return millisecondsSince(start);
    }
    return -1;
}

int type(Display* display, const Rect& area, int count)
{
    const KeyCode letter = XKeysymToKeycode(display, XK_a);
    const KeyCode backspace = XKeysymToKeycode(display, XK_BackSpace);
    // The rows the caret's line takes, found with one keystroke in the whole
    // area: grabbing a few rows is quick, so the grabbing does not add to
    // what is measured.
    Rect r = area;
    {
        const std::vector<unsigned long> before = grab(display, area);
        if (pressAndWait(display, letter, area, before) >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::vector<unsigned long> after = grab(display, area);
            int top = area.h;
            int bottom = -1;
            for (int y = 0; y < area.h && !after.empty(); ++y) {
                for (int x = 0; x < area.w; ++x) {
                    if (before[size_t(y * area.w + x)] != after[size_t(y * area.w + x)]) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            if (bottom >= top) {
                r.y = area.y + std::max(0, top - 2);
                r.h = std::min(area.y + area.h, area.y + bottom + 3) - r.y;
            }
            pressAndWait(display, backspace, area, after);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    std::vector<double> latencies;
    for (int i = 0; i < count; ++i) {
        const double latency = pressAndWait(display, i % 2 == 0 ? letter : backspace, r, grab(display, r));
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
    std::printf("keystrokes: %zu, median %.1f ms, p90 %.1f ms, max %.1f ms (rows %d to %d)\n", latencies.size(), at(0.5),
                at(0.9), latencies.back(), r.y, r.y + r.h);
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
    if (argc >= 5 && std::strcmp(argv[1], "settle") == 0 && std::strcmp(argv[3], "--") == 0)
        return settle(std::atof(argv[2]), argv + 4);
    if (argc < 7) {
        std::fprintf(stderr, "usage: screen_probe paint X Y W H -- PROGRAM ARGS... | type X Y W H COUNT"
                             " | wait X Y W H SECONDS | settle SECONDS -- PROGRAM ARGS..."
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
    if (std::strcmp(argv[1], "wait") == 0) {
        const double shownAt = waitForText(display, rect, Clock::now(), std::atof(argv[6]) * 1000);
        std::printf("text shown after: %.0f ms\n", shownAt);
        return shownAt < 0 ? 1 : 0;
    }
    return 2;
}
