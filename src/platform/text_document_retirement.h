#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QTextDocument;

namespace qm {

// Lets go of text documents no longer shown a stretch at a time while the
// event loop runs: deleting a document of a million blocks at once holds the
// main thread for a quarter of a second. What is left goes with this object.
class TextDocumentRetirement : public QObject {
    Q_OBJECT
public:
    explicit TextDocumentRetirement(QObject* parent = nullptr);

    // The one that lasts as long as the application, for the documents of
    // views that go away: deleted with its view, a long document would hold
    // the window as long as it takes.
    static TextDocumentRetirement& ofApplication();

    // Takes `document` over; nothing may show or edit it any more, and its
    // layout must do nothing much when it changes (stopped, or its view gone).
    void retire(QTextDocument* document);
    bool isEmpty() const { return m_documents.empty(); }

    // While one lives, documents wait: a stretch taken apart in the same pass
    // of the event loop as another long job's slice (a long text filling in)
    // would hold the window for both.
    class Pause {
    public:
        explicit Pause(TextDocumentRetirement& retirement);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        QPointer<TextDocumentRetirement> m_retirement;
    };

private:
    void removeSome();
    static void deleteOnWorker(QTextDocument* document);

    // Each a child of this object until it is deleted.
    std::vector<QTextDocument*> m_documents;
    QTimer m_slices;
    int m_pauses = 0;
};

}
