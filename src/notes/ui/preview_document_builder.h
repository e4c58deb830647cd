#pragma once

#include "notes/markdown/note_attributed_string.h"
#include "notes/ui/guessed_blocks.h"

#include <QFont>
#include <QFutureWatcher>
#include <QObject>
#include <QSizeF>
#include <QTextOption>

#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace qm {

// Writes a long rendering into a text document of its own on a worker: a
// document of a million blocks grows its tables in copies of tens of
// megabytes, which no slice of the main thread can hold. One build at a
// time; asking again while one runs builds the newest once it is done, and a
// build no longer wanted is let go of on the worker.
class PreviewDocumentBuilder : public QObject {
    Q_OBJECT
public:
    // What the document shows and how it starts out; the rendering stays
    // alive and unchanged while the build holds it.
    struct Request {
        std::shared_ptr<const NoteAttributedString> string;
        qreal scale = 1;
        QFont defaultFont;
        QTextOption defaultTextOption;
        qreal documentMargin = 0;
        QSizeF pageSize;
        // How the blocks' heights are guessed for the view that takes the document.
        BlockHeightGuess heightGuess;
    };

    explicit PreviewDocumentBuilder(QObject* parent = nullptr);
    ~PreviewDocumentBuilder() override;

    void start(Request request);
    // Whatever is being built is not wanted any more.
    void cancel();
    bool isBuilding() const { return m_isWanted; }

signals:
    // The document asked for last, on the main thread, without a parent: the
    // receiver owns it. With its blocks counted and their heights guessed on
    // the worker, for the receiver to take.
    void built(QTextDocument* document, std::shared_ptr<GuessedBlocks> blocks);

private:
    class Built;

    void launch(Request request);
    void finish();
    static void letGo(std::shared_ptr<Built> built);

    QFutureWatcher<std::shared_ptr<Built>> m_watcher;
    // Until its end is handled here, whatever the future says.
    bool m_isRunning = false;
    std::optional<Request> m_next;
    bool m_isWanted = false;
};

}
