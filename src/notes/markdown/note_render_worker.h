#pragma once

#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rendering_change.h"
#include "notes/markdown/rendered_line_cuts.h"

#include <QColor>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace qm {

// Renders a note off the main thread, one render at a time, and works out
// which lines differ from the rendering on screen, so the main thread only
// swaps those lines in.
class NoteRenderWorker : public QObject {
    Q_OBJECT
public:
    using Rendering = NoteMarkdownRenderer::Rendering;

    struct Result {
        QString markdown;
        std::shared_ptr<const Rendering> rendering;
        // Where a view cuts the rendering's long lines.
        RenderedLineCuts cuts;
        // Against the rendering given to `start`; none when they are the same.
        std::optional<NoteRenderingChange> change;
        // What the caller passed to `start`, to tell whether the result still applies.
        quint64 generation = 0;
    };

    explicit NoteRenderWorker(QObject* parent = nullptr);

    bool isRunning() const { return m_watcher.isRunning(); }
    // Starts rendering `markdown`; false, and nothing started, while a render runs.
    // The render works on its own copies, so nobody waits for it to end.
    bool start(const QString& markdown, const QColor& textColor, std::shared_ptr<const Rendering> shown,
               quint64 generation);

    // Lets go of a rendering off the main thread: freeing a long note's takes tens of milliseconds.
    static void release(std::shared_ptr<const Rendering> rendering);

signals:
    // On the main thread, once per render started.
    void finished(const NoteRenderWorker::Result& result);

private:
    QFutureWatcher<Result> m_watcher;
};

}
