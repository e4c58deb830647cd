#include "platform/filling_plain_text_edit.h"

#include "platform/inert_text_layout.h"
#include "platform/text_document_retirement.h"
#include "platform/text_document_settings.h"
#include "platform/view_text_fill.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

namespace qm {

namespace {

// What a long text shows before the event loop runs again: more than a screen.
constexpr qsizetype kFirstScreenUnits = 64 * 1024;
// A fill slice takes about a frame, in steps of this many units at most:
// a key pressed meanwhile, or the other view of a note beside it, waits for it.
constexpr qint64 kFillSliceMilliseconds = 16;
constexpr qsizetype kFillStepUnits = 64 * 1024;
// Qt takes longer for a paragraph than for a unit: a text of very short
// lines goes in fewer units a step, so no step holds the window long.
constexpr double kMostParagraphsPerStep = 2 * 1024;
constexpr qsizetype kFewestStepUnits = 4 * 1024;

// What a key does that may go in while the text fills in.
enum class TypedKey { none, text, backspace, deletion };

TypedKey typedKeyOf(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Backspace && !(key.modifiers() & ~Qt::ShiftModifier))
        return TypedKey::backspace;
    if (key.matches(QKeySequence::Delete))
        return TypedKey::deletion;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || key.text().isEmpty())
        return TypedKey::none;
    // Characters only: a tab or a line break may mean more to the view.
    for (const char32_t character : key.text().toUcs4()) {
        const QChar::Category category = QChar::category(character);
        if (!QChar::isPrint(character) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return TypedKey::none;
    }
    return TypedKey::text;
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

}

FillingPlainTextEdit::FillingPlainTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    m_fillSlices = new QTimer(this);
    m_fillSlices->setInterval(0);
    connect(m_fillSlices, &QTimer::timeout, this, &FillingPlainTextEdit::fillSome);
}

FillingPlainTextEdit::~FillingPlainTextEdit()
{
    // A long text's document goes a stretch at a time, not with the view.
    m_fill.reset();
    // Handed back first, so nothing of it points at this view; those
    // listening to the view are partly gone already.
    QTextDocument* shown = document();
    shown->setParent(nullptr);
    blockSignals(true);
    setDocument(nullptr);
    // Retired first, so no one hears of it; Qt's plain-text layout would
    // still answer to this view.
    TextDocumentRetirement::ofApplication().retire(shown);
    shown->setDocumentLayout(new InertTextLayout(shown));
}

QPlainTextDocumentLayout* FillingPlainTextEdit::makeDocumentLayout(QTextDocument* document)
{
    return new QPlainTextDocumentLayout(document);
}

void FillingPlainTextEdit::clearForNewText()
{
    const QTextDocument* shown = document();
    if (shown->blockCount() > mostParagraphsClearedAtOnce || shown->characterCount() > mostUnitsClearedAtOnce)
        replaceDocument();
    else
        setPlainText(QString());
}

void FillingPlainTextEdit::replaceDocument()
{
    QTextDocument* old = document();
    auto* fresh = new QTextDocument(this);
    fresh->setDocumentLayout(makeDocumentLayout(fresh));
    copyTextDocumentSettings(*old, *fresh);
    // Qt would delete the first document, its own, when another is set.
    old->setParent(nullptr);
    setDocument(fresh);
    // Assistive technology hears the old text go, as when it is cleared.
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent removed(this, 0, QString(old->characterCount() - 1, u' '));
        QAccessible::updateAccessibility(&removed);
    }
    // It keeps its layout, which answers to no view now that the view lives
    // on with another: a new one would forget every paragraph's lines at
    // once, as long as clearing takes.
    TextDocumentRetirement::ofApplication().retire(old);
    emit documentReplaced();
}

bool FillingPlainTextEdit::fillText(QStringView fileText, const LineEndingMap& lineEndings,
                                    std::function<QTextBlockFormat()> nextSoftBreak, qsizetype caret)
{
    stopFilling();
    clearForNewText();
    m_typedWhileFilling.clear();
    m_canRetypeForUndo = true;
    document()->setUndoRedoEnabled(false);
    m_fill = std::make_unique<ViewTextFill>(document(), fileText, lineEndings, std::move(nextSoftBreak));
    const qsizetype paragraphs = lineEndings.lineCount() + qsizetype(lineEndings.softBreaks().size());
    const bool isLong = paragraphs > mostParagraphsFilledAtOnce
        || (m_mostUnitsFilledAtOnce >= 0 && fileText.size() > m_mostUnitsFilledAtOnce);
    const double unitsPerParagraph = double(fileText.size()) / double(std::max<qsizetype>(paragraphs, 1));
    m_stepUnits = std::clamp(qsizetype(kMostParagraphsPerStep * unitsPerParagraph), kFewestStepUnits, kFillStepUnits);
    QTextCursor waiting(document());
    if (!isLong || m_fill->fillStep(std::min(kFirstScreenUnits, m_stepUnits))) {
        m_fill->fillStep(fileText.size());
        endFill();
        waiting.setPosition(int(std::clamp<qsizetype>(caret, 0, document()->characterCount() - 1)));
        setTextCursor(waiting);
        return false;
    }
    // The first screen is up; the rest follows in slices. The caret waits
    // where the fill does not move it: before the end.
    m_wasReadOnly = isReadOnly();
    setReadOnly(true);
    if (caret >= 0 && caret < document()->characterCount() - 1)
        waiting.setPosition(int(caret));
    setTextCursor(waiting);
    m_caretAtFillStart = waiting.position();
    m_retirementPause.emplace(TextDocumentRetirement::ofApplication());
    m_fillSlices->start();
    return true;
}

void FillingPlainTextEdit::fillSome()
{
    QElapsedTimer slice;
    slice.start();
    // A caret put at the end of what is shown stays there: the text added after it must not carry it along.
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    bool isDone = false;
    while (!isDone && slice.elapsed() < kFillSliceMilliseconds)
        isDone = m_fill->fillStep(m_stepUnits);
    if (textCursor().anchor() != anchor || textCursor().position() != position) {
        QTextCursor caret(document());
        caret.setPosition(anchor);
        caret.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(caret);
    }
    if (!isDone)
        return;
    m_fillSlices->stop();
    endFill();
    setReadOnly(m_wasReadOnly);
    emit fillFinished();
}

void FillingPlainTextEdit::endFill()
{
    // While the fill is still there, so the owner follows none of it.
    if (m_canRetypeForUndo && !m_typedWhileFilling.empty())
        retypeForUndo();
    m_typedWhileFilling.clear();
    m_fill.reset();
    m_retirementPause.reset();
    document()->setUndoRedoEnabled(true);
}

bool FillingPlainTextEdit::typeWhileFilling(const QKeyEvent& key)
{
    // Soft breaks come and go with edits of long lines, beyond one paragraph.
    if (!m_allowsTypingWhileFilling || m_wasReadOnly || m_fill->hasSoftBreaks())
        return false;
    const TypedKey typed = typedKeyOf(key);
    if (typed == TypedKey::none)
        return false;
    QTextCursor cursor = textCursor();
    const QTextBlock paragraph = cursor.block();
    if (document()->findBlock(cursor.anchor()) != paragraph || !paragraph.next().isValid())
        return false;
    if (!cursor.hasSelection()
        && ((typed == TypedKey::backspace && cursor.atBlockStart()) || (typed == TypedKey::deletion && cursor.atBlockEnd())))
        return false;

    const int start = paragraph.position();
    const QString before = paragraph.text();
    const int paragraphs = document()->blockCount();
    m_isTypingWhileFilling = true;
    switch (typed) {
    case TypedKey::text:
        cursor.insertText(key.text());
        break;
    case TypedKey::backspace:
        cursor.deletePreviousChar();
        break;
    case TypedKey::deletion:
        cursor.deleteChar();
        break;
    case TypedKey::none:
        break;
    }
    m_isTypingWhileFilling = false;
    setTextCursor(cursor);
    ensureCursorVisible();

    // Undo is off while the text fills in: the edit is kept to be done again once it is whole.
    const QTextBlock edited = document()->findBlock(start);
    if (document()->blockCount() != paragraphs || edited.position() != start) {
        m_canRetypeForUndo = false;
        return true;
    }
    // The caret now follows what went in, where what came out was.
    const QString added = typed == TypedKey::text ? key.text() : QString();
    const int at = cursor.position() - int(added.size());
    const qsizetype removed = before.size() - (edited.length() - 1) + added.size();
    m_typedWhileFilling.push_back({at, before.mid(at - start, removed), added});
    return true;
}

void FillingPlainTextEdit::retypeForUndo()
{
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    QTextCursor edit(document());
    const auto replace = [&edit](int at, qsizetype length, const QString& text) {
        edit.setPosition(at);
        edit.setPosition(at + int(length), QTextCursor::KeepAnchor);
        edit.insertText(text);
    };
    for (auto typed = m_typedWhileFilling.rbegin(); typed != m_typedWhileFilling.rend(); ++typed)
        replace(typed->position, typed->added.size(), typed->removed);
    document()->setUndoRedoEnabled(true);
    for (const TypedEdit& typed : m_typedWhileFilling)
        replace(typed.position, typed.removed.size(), typed.added);
    QTextCursor caret(document());
    caret.setPosition(anchor);
    caret.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(caret);
}

void FillingPlainTextEdit::finishFilling()
{
    while (m_fill)
        fillSome();
}

void FillingPlainTextEdit::stopFilling()
{
    if (!m_fill)
        return;
    m_fillSlices->stop();
    m_fill.reset();
    m_retirementPause.reset();
    m_typedWhileFilling.clear();
    setReadOnly(m_wasReadOnly);
}

qsizetype FillingPlainTextEdit::filledLength() const { return m_fill ? m_fill->filledLength() : 0; }

QStringView FillingPlainTextEdit::fileTextToCome() const { return m_fill ? m_fill->fileTextToCome() : QStringView(); }

qsizetype FillingPlainTextEdit::viewLengthToCome() const { return m_fill ? m_fill->viewLengthToCome() : 0; }

bool FillingPlainTextEdit::movedCaretSinceFill() const
{
    return textCursor().position() != m_caretAtFillStart || textCursor().hasSelection();
}

void FillingPlainTextEdit::selectAll()
{
    finishFilling();
    QPlainTextEdit::selectAll();
}

void FillingPlainTextEdit::cut()
{
    finishFilling();
    QPlainTextEdit::cut();
}

void FillingPlainTextEdit::paste()
{
    finishFilling();
    QPlainTextEdit::paste();
}

bool FillingPlainTextEdit::event(QEvent* event)
{
    // A key acts on the whole text, never on the part shown so far: the rest
    // comes in first, unless the key needs nothing of it. A modifier alone
    // waits for the key it goes with.
    if (m_fill && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isModifierKey(key->key())) {
            if (typeWhileFilling(*key)) {
                event->accept();
                return true;
            }
            finishFilling();
        }
    }
    return QPlainTextEdit::event(event);
}

void FillingPlainTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    finishFilling();
    QPlainTextEdit::contextMenuEvent(event);
}

void FillingPlainTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        finishFilling();
    QPlainTextEdit::inputMethodEvent(event);
}

void FillingPlainTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection of another program.
    if (event->button() == Qt::MiddleButton)
        finishFilling();
    QPlainTextEdit::mouseReleaseEvent(event);
}

}
