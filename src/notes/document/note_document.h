#pragma once

#include "notes/document/note_text_statistics_model.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace qm {

// The one in-memory document of the notes mode: the open note's Markdown,
// shared by the source editor and the preview. `revision` changes only when
// the workspace replaces the text from outside; user edits are announced on
// `edits`, `userEdits` and, once they pause, `editsSettled`.
class NoteDocument : public QObject {
    Q_OBJECT
public:
    enum class EditSource { editor, preview };
    Q_ENUM(EditSource)

    using PendingEditsHandler = std::function<void()>;

    static constexpr std::chrono::milliseconds defaultSettleDelay{400};

    explicit NoteDocument(QObject* parent = nullptr);

    int revision() const { return m_revision; }
    const QString& text() const { return m_text; }
    // Plain write; announces nothing. Prefer replaceText or applyUserEdit.
    void setText(const QString& text) { m_text = text; }

    NoteTextStatisticsModel& statistics() { return m_statistics; }
    const NoteTextStatisticsModel& statistics() const { return m_statistics; }

    // The workspace loads or empties the document: new text, the next
    // revision, statistics counted at once. No edit is announced.
    void replaceText(const QString& text);

    // A view stores the user's edit: new text, statistics after the pause,
    // one event on `edits` and the source on `userEdits`. The revision stays.
    // The caller then runs its own edit callback.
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
    void userEdits(NoteDocument::EditSource source);
    // Once the edits have paused for the settle delay.
    void editsSettled();

private:
    int m_revision = 0;
    QString m_text;
    NoteTextStatisticsModel m_statistics;
    PendingEditsHandler m_pendingEditsHandler;
    QTimer m_settleTimer;
};

}
