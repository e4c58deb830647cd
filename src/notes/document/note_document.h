#pragma once

#include "notes/document/note_text_statistics_model.h"
#include "platform/prepared_string_buffer.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <QTimer>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace qm {

// The one in-memory document of the notes mode: the open note's Markdown,
// shared by the source editor and the preview. `revision` changes only when
// the workspace replaces the text from outside; user edits are announced on
// `edits`, `userEdits` and, once they pause, `editsSettled`.
//
// The text keeps a buffer no one else holds, so a keystroke changes it in
// place: a reader that keeps the text or hands it to another thread takes
// `snapshot()`, never a copy of `text()`, which would make the next
// keystroke copy the whole note.
class NoteDocument : public QObject {
    Q_OBJECT
public:
    enum class EditSource { editor, preview };
    Q_ENUM(EditSource)

    // Where a user edit changed the text: `removed` units at `position` gave way to `added` units.
    struct Change {
        qsizetype position = 0;
        qsizetype removed = 0;
        qsizetype added = 0;

        friend bool operator==(const Change&, const Change&) = default;
    };

    using PendingEditsHandler = std::function<void()>;

    static constexpr std::chrono::milliseconds defaultSettleDelay{400};

    explicit NoteDocument(QObject* parent = nullptr);

    int revision() const { return m_revision; }
    // The text as it is now; valid until the next edit. Keep snapshot() instead.
    const QString& text() const { return m_text; }
    // The text as it is now, in a string that later edits leave alone. Made
    // once between edits and then shared by whoever asks.
    QString snapshot() const;
    // Whether the text is `text`; known without reading it when `text` is
    // the snapshot of the text as it is now.
    bool textEquals(const QString& text) const;

    NoteTextStatisticsModel& statistics() { return m_statistics; }
    const NoteTextStatisticsModel& statistics() const { return m_statistics; }

    // The workspace loads or empties the document: new text, the next
    // revision, statistics counted at once. No edit is announced.
    void replaceText(const QString& text);
    // The same with the document's buffer of `text` made beforehand by
    // bufferFor (on a worker, for a long note), and held by no one else.
    void replaceText(const QString& text, QString buffer);
    // A buffer of `text` of its own, with room for typing; any thread.
    static QString bufferFor(QStringView text);

    // A view stores the user's edit, `removed` units at `position` replaced
    // by `inserted`: statistics after the pause, one event on `edits` and the
    // source and change on `userEdits`. The revision stays. The caller then
    // runs its own edit callback.
    void applyUserEdit(qsizetype position, qsizetype removed, QStringView inserted, EditSource source);
    // The same for a whole new text: what differs from the current one is the edit.
    void applyUserEdit(const QString& text, EditSource source);

    // Installed by a view that still holds an edit not written into the text.
    void setPendingEditsHandler(PendingEditsHandler handler) { m_pendingEditsHandler = std::move(handler); }
    void clearPendingEditsHandler() { m_pendingEditsHandler = nullptr; }
    bool hasPendingEditsHandler() const { return bool(m_pendingEditsHandler); }
    // Asks that view to write its edit now; nothing when none is pending.
    void flushPendingEdits();

    // A running delay starts again with the new length.
    void setSettleDelay(std::chrono::milliseconds delay) { m_settleTimer.setInterval(delay); }
    // Edits waiting for the pause after which `editsSettled` comes.
    bool hasPendingSettle() const { return m_settleTimer.isActive(); }

signals:
    void revisionChanged(int revision);
    void edits();
    void userEdits(NoteDocument::EditSource source, const NoteDocument::Change& change);
    // Once the edits have paused for the settle delay.
    void editsSettled();

private:
    QString copyOfText() const;
    void retireSnapshot();

    int m_revision = 0;
    QString m_text;
    mutable std::optional<QString> m_snapshot;
    // Where a long note's next snapshot is copied to: a snapshot handed out
    // before that no one holds any more, else the buffer made ready on a
    // worker when the note was opened. Fresh memory's first touch costs a
    // long note many times the copy.
    mutable std::array<QString, 2> m_retiredSnapshots;
    mutable PreparedStringBuffer m_nextSnapshotBuffer;
    NoteTextStatisticsModel m_statistics;
    PendingEditsHandler m_pendingEditsHandler;
    QTimer m_settleTimer;
};

}
