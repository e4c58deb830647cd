#pragma once

#include "platform/filling_plain_text_edit.h"
#include "platform/line_ending_map.h"
#include "platform/text_document_change.h"

#include <QTextCursor>

#include <optional>
#include <vector>

class QKeyEvent;

namespace qm {

// A plain-text view of a file's text that shows long lines cut. Qt lays a
// paragraph out whole at every change, so a line of megabytes would freeze
// the view: lines longer than `longestViewLine` are shown as several
// paragraphs, cut by soft breaks that stand for nothing in the file (see
// LineEndingMap and SoftLineBreak). The caret and the delete keys pass a soft
// break as if it were not there, a paste arrives cut, a copy holds the file's
// text, and a paragraph an edit makes too long is cut once the edit is over.
//
// Its owner keeps the file's text: it shows a text with cutLines() and
// fillCutText(), and turns each contentsChange of the document into an edit
// of that text with followChange().
class SoftBreakPlainTextEdit : public FillingPlainTextEdit {
    Q_OBJECT
public:
    static constexpr qsizetype longestViewLine = 4096;

    explicit SoftBreakPlainTextEdit(QWidget* parent = nullptr);
    ~SoftBreakPlainTextEdit() override;

    // Where the text's line breaks and soft breaks sit in the view.
    const LineEndingMap& lineEndings() const { return m_lineEndings; }

    // The selection as a stretch [start, end) of the file's text.
    struct FileSelection {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    FileSelection fileSelection() const;
    // Selects a stretch of the file's text, filling in the rest of the view
    // first; a stretch that starts at a soft break is shown from after it.
    void selectFileText(const FileSelection& selection);
    // The view position of a place in the file's text, after a soft break there.
    qsizetype viewPositionOf(qsizetype fileOffset) const;

    // The file's text as the view shows it (and what it has still to fill
    // in): each real break the map's usual one, soft breaks nothing; and the
    // offsets of the soft breaks in it.
    struct ShownText {
        QString text;
        std::vector<qsizetype> softBreaks;
    };
    ShownText shownText() const;

    // What a change of the view's document does to the file's text.
    struct FollowedChange {
        TextDocumentChange view;
        // Empty when the change only cut or joined the view's paragraphs.
        LineEndingMap::FileEdit file;
        // The change could not be followed: `file` replaces the whole text
        // with the view's, and the map was made again from it.
        bool isWholeText = false;
    };

    // Makes the map for a new text with its long lines cut.
    void cutLines(QStringView fileText);
    // Shows the text the map was made for (see FillingPlainTextEdit::fillText).
    bool fillCutText(QStringView fileText, qsizetype caret = 0);
    // Follows a contentsChange report of the document; nothing when the file
    // is not concerned (the view fills in or puts its soft breaks right).
    std::optional<FollowedChange> followChange(int position, int removed, int added);
    // Shows an edit made to the file's text elsewhere (`removed` units at
    // `start` replaced by `added` of `fileText`, the text after the edit) as
    // one undoable step, keeping the soft breaks outside it. The owner does
    // not follow the change this makes.
    void showFileEdit(QStringView fileText, qsizetype start, qsizetype removed, qsizetype added);

protected:
    // The file's text the view shows, as it is before the change being
    // followed: its length, and `length` units from `position`, which is all
    // that is read of it.
    virtual qsizetype viewedFileSize() const = 0;
    virtual QStringView viewedFileText(qsizetype position, qsizetype length) const = 0;

    void keyPressEvent(QKeyEvent* event) override;
    // Pasted and dropped text: long lines arrive already cut.
    void insertFromMimeData(const QMimeData* source) override;
    // A copy across a soft break holds the file's text, without the break.
    QMimeData* createMimeDataFromSelection() const override;

private:
    QTextBlockFormat nextSoftBreakFormat();
    // Offsets in a change's added text of the separators that are soft breaks.
    std::vector<qsizetype> softBreaksIn(qsizetype position, QStringView added) const;
    // Widens the stretch tidyAfterEdit() looks at and schedules it.
    void noteEdited(qsizetype start, qsizetype end);
    // Once an edit is over, as part of its undo step: puts the soft breaks'
    // marks right around it and cuts paragraphs it made too long.
    void tidyAfterEdit();
    // Keys that would stop at or delete a soft break act as if it were not there.
    bool handleKeyAtSoftBreak(QKeyEvent* event);

    LineEndingMap m_lineEndings;
    quint64 m_nextSoftBreakNumber = 1;
    // Set while the view marks its own soft breaks: no change of the file's text.
    bool m_isMarkingSoftBreaks = false;
    // What tidyAfterEdit() looks at: the stretch the edits since touched.
    std::optional<QTextCursor> m_editedStretch;
    bool m_isTidyScheduled = false;
};

}
