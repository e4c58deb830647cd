#pragma once

#include "platform/file_timestamp.h"
#include "platform/result.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

// Writes a note on a thread of its own, one write at a time, so that
// encoding and writing a long note never hold the window. The text is
// handed over as a string later edits leave alone; the outcome comes back
// to the thread that started the write, through `onWritten`, or at once
// from `finish()` for a caller that must not go on before the file is
// written. Writes never overlap: a caller starts the next one only once the
// outcome of the last is in, since that outcome is the date the next write
// must find on the file.
class NoteSaveQueue : public QObject {
public:
    struct Write {
        QString text;
        QString path;
        FileTimestamp expectedModificationDate;
    };
    struct Outcome {
        Write write;
        // The file's new date, or why nothing was written.
        Result<FileTimestamp> date{Error{}};
    };
    // Runs on the writing thread.
    using WriteFunction = std::function<Result<FileTimestamp>(const Write&)>;

    explicit NoteSaveQueue(WriteFunction write, QObject* parent = nullptr);
    // Waits for the write in flight: the program never ends with a file half written.
    ~NoteSaveQueue() override;

    // Called with each outcome that `finish()` did not take.
    std::function<void(const Outcome&)> onWritten;

    // A write was started and its outcome not yet taken.
    bool isWriting() const { return bool(m_watcher); }
    // Starts a write; only while none is in flight.
    void start(Write write);
    // Waits for the write in flight and returns its outcome, which then does
    // not go to `onWritten`; none when no write was in flight.
    std::optional<Outcome> finish();

private:
    void written();

    WriteFunction m_write;
    QThreadPool m_thread;
    std::unique_ptr<QFutureWatcher<Outcome>> m_watcher;
};

}
