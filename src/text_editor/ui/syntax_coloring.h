#pragma once

#include "state/theme_colors.h"
#include "text_editor/model/text_buffer.h"
#include "text_editor/syntax/syntax_language.h"
#include "text_editor/syntax/syntax_state.h"

#include <QHash>
#include <QObject>
#include <QTextCharFormat>
#include <QTextLayout>

#include <vector>

class QTextBlock;
class QTextDocument;
class QTimer;

namespace qm {

class SyntaxSink;

class LineEndingMap;

// Keeps a text view's colors equal to those of a whole-text pass of the
// lexers without ever coloring the whole text at once.
//
// The lexers run over the file's text (with its own line breaks); each view
// line (paragraph) stores the lexer's checkpoint at its end, so an edit is
// re-lexed from the last checkpoint before it until a line starts in the same
// state as before. A view line that is part of a longer line cut for the view
// stores the last resume point before its end instead. Colors are written
// into a line's layout only when they differ from what it shows. Lines are colored when they are about to be
// painted; the checkpoints of lines never shown are computed in slices while
// the event loop is idle.
class SyntaxColoring : public QObject {
    Q_OBJECT
public:
    // `fileText` and `lineEndings` belong to the text view and must always
    // describe the document's current text.
    SyntaxColoring(QTextDocument* document, const TextBuffer& fileText, const LineEndingMap& lineEndings,
                    QObject* parent = nullptr);
    SyntaxColoring(QTextDocument*, TextBuffer&&, const LineEndingMap&, QObject* = nullptr) = delete;
    ~SyntaxColoring() override;

    // The view shows another document, to be filled (see textReplaced()).
    void setDocument(QTextDocument* document);

    SyntaxLanguage language() const { return m_language; }
    void setLanguage(SyntaxLanguage language);
    void setColors(const ThemeColors& colors);

    // The document was filled with a new text; when it shows only the first
    // `shownLength` units of it (whole lines) yet, only those are lexed until
    // the next call.
    void textReplaced(qsizetype shownLength = -1);
    // The document changed at `viewPosition` (view units): `viewRemoved` units
    // were replaced by `viewAdded`. Call after the file's text was updated.
    void textEdited(qsizetype viewPosition, qsizetype viewRemoved, qsizetype viewAdded);

    // Makes the lines from `first` to `last` show their colors.
    void colorLines(const QTextBlock& first, const QTextBlock& last);
    // Every line's checkpoint is known (the idle work is done).
    bool hasFinishedLexing() const;
    // Does the idle work at once (tests and benchmarks).
    void finishLexing();

    // The formats a line shows, as runs relative to the line's start.
    static QList<QTextLayout::FormatRange> lineFormats(const QTextBlock& block);

    // Work done so far: lines whose colors were written, lines lexed.
    int formatWrites() const { return m_formatWrites; }
    int linesLexed() const { return m_linesLexed; }

private:
    class LineSink;
    friend class LineSink;

    // The checkpoint a line's successor resumes from: `back` units before its
    // start (0 where a line start ends the line), and how far past that start
    // the lexer looked to decide the line's runs (`reach`; -1 while unknown).
    struct Stored {
        SyntaxState state;
        qsizetype lookahead = 0;
        qsizetype back = 0;
        qsizetype reach = -1;
    };

    // Per line, in QTextBlock::userState: the id of the checkpoint at its end
    // (or none) and whether its layout shows its colors.
    static int encode(int checkpointId, bool isColored);
    static int checkpointId(const QTextBlock& block);
    static bool isColored(const QTextBlock& block);
    int intern(const SyntaxCheckpoint& checkpoint, qsizetype back, qsizetype reach);

    void resetLines();
    void forgetColors();
    void scheduleIdleWork();
    void doIdleWork();
    // The checkpoint at the start of `block`, walking back to a line whose
    // checkpoint is known and (when `editStart` >= 0) survives an edit there.
    SyntaxCheckpoint resumePoint(QTextBlock& block, qsizetype editStart) const;
    qsizetype fileOffset(qsizetype viewPosition) const;
    // Lexes the text the document shows from `from` on.
    void lex(const SyntaxCheckpoint& from, SyntaxSink& sink) const;

    QTextDocument* m_document;
    const TextBuffer& m_fileText;
    const LineEndingMap& m_lineEndings;
    SyntaxLanguage m_language = SyntaxLanguage::none;
    ThemeColors m_colors;
    QTextCharFormat m_roleFormats[5];

    std::vector<Stored> m_checkpoints;
    QMultiHash<quint64, int> m_checkpointIndex;
    // Lines before it have their checkpoints (or none that a lexer gives).
    int m_frontier = 0;
    int m_blockCount = 1;
    qsizetype m_shownLength = -1; // the whole text
    QTimer* m_idleWork;
    int m_formatWrites = 0;
    int m_linesLexed = 0;
};

}
