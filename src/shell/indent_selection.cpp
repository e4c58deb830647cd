#include "shell/indent_selection.h"

#include "platform/filling_plain_text_edit.h"
#include "platform/soft_line_break.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace qm {

namespace IndentSelection {

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';

bool isBreak(QChar unit)
{
    switch (unit.unicode()) {
    case kLineFeed:
    case kCarriageReturn:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isLfOfCrLf(QStringView text, qsizetype p)
{
    return p > 0 && p < text.size() && text[p].unicode() == kLineFeed && text[p - 1].unicode() == kCarriageReturn;
}

// Start of the line holding `p`.
qsizetype lineStart(QStringView text, qsizetype p)
{
    if (isLfOfCrLf(text, p))
        --p;
    while (p > 0 && !isBreak(text[p - 1]))
        --p;
    return p;
}

// End of the line holding `p`, after its break.
qsizetype lineEnd(QStringView text, qsizetype p)
{
    if (isLfOfCrLf(text, p))
        return p + 1;
    while (p < text.size() && !isBreak(text[p]))
        ++p;
    if (p == text.size())
        return p;
    return text[p].unicode() == kCarriageReturn && p + 1 < text.size() && text[p + 1].unicode() == kLineFeed ? p + 2
                                                                                                               : p + 1;
}

// The touched lines of a text view's document, read from the lines around the selection only.
template <typename TextView>
bool indentTextView(TextView* view)
{
    if (view->isReadOnly())
        return false;
    QTextDocument* document = view->document();
    const QTextCursor selection = view->textCursor();
    const int location = selection.selectionStart();
    const int length = selection.selectionEnd() - location;
    // A line the view shows cut by soft breaks is one line: the window takes
    // all of it, and its soft breaks are no line starts.
    QTextBlock firstBlock = document->findBlock(location);
    while (SoftLineBreak::startsBlock(firstBlock))
        firstBlock = firstBlock.previous();
    QTextBlock lastBlock = document->findBlock(location + length);
    while (SoftLineBreak::startsBlock(lastBlock.next()))
        lastBlock = lastBlock.next();
    const int windowStart = firstBlock.position();
    const int windowEnd = std::min(lastBlock.position() + lastBlock.length(), document->characterCount() - 1);
    QTextCursor window(document);
    window.setPosition(windowStart);
    window.setPosition(windowEnd, QTextCursor::KeepAnchor);
    QString text = window.selectedText();
    for (QTextBlock block = firstBlock.next(); block.isValid() && block.position() <= windowEnd; block = block.next()) {
        if (SoftLineBreak::startsBlock(block))
            text[block.position() - 1 - windowStart] = QLatin1Char(' ');
    }
    const std::optional<Plan> found = plan(text, location - windowStart, length);
    if (!found)
        return false;

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (auto it = found->lineStarts.crbegin(); it != found->lineStarts.crend(); ++it) {
        cursor.setPosition(int(windowStart + *it));
        cursor.insertText(indent.toString());
    }
    cursor.endEditBlock();
    cursor.setPosition(int(windowStart + found->blockStart));
    cursor.setPosition(int(windowStart + found->blockStart + found->indentedLength()), QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    return true;
}

bool indentLineEdit(QLineEdit* field)
{
    if (field->isReadOnly())
        return false;
    const bool hasSelection = field->hasSelectedText();
    const qsizetype location = hasSelection ? field->selectionStart() : field->cursorPosition();
    const qsizetype length = hasSelection ? field->selectionLength() : 0;
    const std::optional<Plan> found = plan(field->text(), location, length);
    if (!found)
        return false;
    const QString indented = indentedBlock(field->text(), *found);
    // Replacing the selected block keeps the edit undoable.
    field->setSelection(int(found->blockStart), int(found->blockEnd - found->blockStart));
    field->insert(indented);
    field->setSelection(int(found->blockStart), int(found->indentedLength()));
    return true;
}

}

std::optional<Plan> plan(QStringView text, qsizetype location, qsizetype length)
{
    const qsizetype n = text.size();
    if (location < 0 || location > n || length < 0)
        return std::nullopt;
    qsizetype end = std::min(n, location + length);
    // A selection ending just after a line break does not reach into the next line.
    // (Text views hold their line breaks as U+2029.)
    if (length > 0 && location < end && (text[end - 1].unicode() == kLineFeed || text[end - 1].unicode() == 0x2029))
        --end;
    Plan result;
    result.blockStart = lineStart(text, location);
    result.blockEnd = lineEnd(text, end);
    result.lineStarts.append(result.blockStart);
    for (qsizetype p = lineEnd(text, result.blockStart); p < result.blockEnd; p = lineEnd(text, p))
        result.lineStarts.append(p);
    return result;
}

QString indentedBlock(QStringView text, const Plan& plan)
{
    QString block = text.mid(plan.blockStart, plan.blockEnd - plan.blockStart).toString();
    for (auto it = plan.lineStarts.crbegin(); it != plan.lineStarts.crend(); ++it)
        block.insert(*it - plan.blockStart, indent);
    return block;
}

bool indentFocusedWidget(QWidget* focusWidget)
{
    // A view still filling in a long text is read-only until it is whole: the indent waits for all of it.
    if (auto* filling = qobject_cast<FillingPlainTextEdit*>(focusWidget))
        filling->finishFilling();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focusWidget))
        return indentTextView(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(focusWidget))
        return indentTextView(rich);
    if (auto* field = qobject_cast<QLineEdit*>(focusWidget))
        return indentLineEdit(field);
    return false;
}

}

}
