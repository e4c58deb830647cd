/*
 * Runs each render on the global thread pool and reports it through one future watcher, so a
 * second start is refused until the first has ended. The generation passes through untouched for
 * the caller to compare.
 */
#include "notes/markdown/note_render_worker.h"

#include <QtConcurrent>

namespace qm {

NoteRenderWorker::NoteRenderWorker(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, [this] { emit finished(m_watcher.result()); });
}

bool NoteRenderWorker::start(const QString& markdown, const QColor& textColor, std::shared_ptr<const Rendering> shown,
                             quint64 generation)
{
    if (isRunning())
        return false;
    m_watcher.setFuture(QtConcurrent::run([markdown, textColor, shown = std::move(shown), generation] {
        auto rendering = std::make_shared<Rendering>(NoteMarkdownRenderer::render(markdown, textColor));
        // With nothing shown, the change replaces the empty range [0, 0) with the whole new
        // string.
        std::optional<NoteRenderingChange> change = shown
            ? NoteRenderingChange::between(shown->string, rendering->string)
            : NoteRenderingChange{0, 0, rendering->string.length()};
        RenderedLineCuts cuts(rendering->string.string());
        return Result{markdown, std::move(rendering), std::move(cuts), change, generation};
    }));
    return true;
}

void NoteRenderWorker::release(std::shared_ptr<const Rendering> rendering)
{
    // The memory is freed on the pool only if the task holds the last reference.
    if (rendering)
        QThreadPool::globalInstance()->start([rendering = std::move(rendering)]() mutable { rendering.reset(); });
}

}
