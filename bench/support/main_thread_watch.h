#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace qm {

// The longest time the main thread spends away from its event loop: a timer
// that fires on every pass of the loop notes the gaps between its firings,
// in wall time and in the main thread's own processor time (which leaves out
// the time other programs on a busy machine took the processor).
class MainThreadWatch {
public:
    MainThreadWatch();
    void start();
    void stop();
    // Forgets the longest gaps seen; they add up over starts and stops until then.
    void reset();
    double longestMs() const { return double(m_longest) / 1e6; }
    double longestCpuMs() const { return double(m_longestCpu) / 1e6; }

private:
    static qint64 threadCpuNanoseconds();
    void note();

    QTimer m_beat;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
};

}
