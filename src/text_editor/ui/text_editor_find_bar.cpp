/*
 * Runs the find bar: a query field, a status label and buttons that search the editor's text. The
 * bar stores no match position; each search starts from an end of the editor's current selection,
 * and a hit becomes the new selection, which is where the next step begins. Typing, Return and the
 * buttons all lead to find. The owner opens and hides the bar with present and dismiss, while a
 * close by the user also emits dismissed.
 */
#include "text_editor/ui/text_editor_find_bar.h"

#include "platform/symbol_icons.h"
#include "state/theme_palette.h"
#include "text_editor/ui/highlighted_syntax_editor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qm {

TextEditorFindBar::TextEditorFindBar(HighlightedSyntaxEditor* textView, QWidget* parent)
    : QWidget(parent)
    , m_textView(textView)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(6);

    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Find"));
    m_field->setAccessibleName(QStringLiteral("Find"));
    // Lets eventFilter see Escape and Shift+Return before the field handles them.
    m_field->installEventFilter(this);
    layout->addWidget(m_field, 1);

    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);

    const auto makeButton = [this, layout](const QString& name) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setToolTip(name);
        button->setAccessibleName(name);
        // A click on a button leaves the keyboard in the field, so the user can go on typing.
        button->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(button);
        return button;
    };
    m_previous = makeButton(QStringLiteral("Previous"));
    m_next = makeButton(QStringLiteral("Next"));
    m_done = makeButton(QStringLiteral("Done"));
    m_done->setText(QStringLiteral("Done"));

    // With "fo" selected at 10 to 12, typing another "o" searches from 10 and can find "foo" right
    // there; from 12 it would be skipped.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        // Typing refines the current match instead of moving past it.
        find(m_textView->fileSelection().start, TextSearch::Direction::forward);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &TextEditorFindBar::findNext);
    connect(m_previous, &QToolButton::clicked, this, &TextEditorFindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &TextEditorFindBar::findNext);
    connect(m_done, &QToolButton::clicked, this, &TextEditorFindBar::close);

    // Must follow the creation of the buttons, whose icons it sets.
    setThemeColors(ThemeColors::light());
    hide();
}

void TextEditorFindBar::showEvent(QShowEvent* event)
{
    // The clear button's picture is looked up in the icon theme, slow the first
    // time: when the bar is first shown, not while the window is built.
    m_field->setClearButtonEnabled(true);
    QWidget::showEvent(event);
}

void TextEditorFindBar::setThemeColors(const ThemeColors& colors)
{
    m_colors = colors;
    ThemePalette::apply(this, colors);
    ThemePalette::fillBackground(this, colors.tabBackground);
    // The icons are made in the text color, so they have to be made again for each theme.
    m_previous->setIcon(SymbolIcons::icon(QStringLiteral("chevron.up"), colors.text));
    m_next->setIcon(SymbolIcons::icon(QStringLiteral("chevron.down"), colors.text));
}

void TextEditorFindBar::present()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    // Typing then replaces the old query, also when the bar was already open.
    m_field->selectAll();
}

void TextEditorFindBar::dismiss()
{
    if (isHidden())
        return;
    // Read before hide(), which takes the focus away from the field. If the keyboard was outside
    // the bar, it stays there.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    m_status->clear();
    if (hadFocus)
        m_textView->setFocus(Qt::OtherFocusReason);
}

void TextEditorFindBar::close()
{
    // Hides first, so whoever handles the signal finds the bar already closed.
    dismiss();
    emit dismissed();
}

// For a match at 10 to 13, next searches on from 13 and previous back from 10, so neither stops at
// the current match.
void TextEditorFindBar::findNext() { find(m_textView->fileSelection().end, TextSearch::Direction::forward); }

void TextEditorFindBar::findPrevious() { find(m_textView->fileSelection().start, TextSearch::Direction::backward); }

void TextEditorFindBar::find(qsizetype from, TextSearch::Direction direction)
{
    const QString query = m_field->text();
    if (query.isEmpty()) {
        m_status->clear();
        return;
    }
    // The file's text, not the view's: it holds no soft breaks.
    const std::optional<TextSearch::Match> match =
        TextSearch::findWrapping(m_textView->fileText().view(), query, from, direction);
    // The selection is left as it was, so a corrected query is searched from the same place.
    if (!match) {
        m_status->setText(QStringLiteral("Not found"));
        return;
    }
    m_status->clear();
    // A match of length 3 at 10 becomes the range 10 to 13, the offsets the next step reads back.
    m_textView->selectFileText({match->start, match->start + match->length});
    m_textView->centerCursor();
}

bool TextEditorFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Tests the Shift bit alone, since Enter on the keypad carries a modifier of its own.
        // Returning true keeps the key from the field, whose returnPressed would step forward
        // again.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() & Qt::ShiftModifier) {
            findPrevious();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}
