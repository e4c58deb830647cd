/*
 * Builds one tool button per entry of a fixed table and routes its click by that entry: one with a
 * kind goes through send() to the shared NoteEditorFormatting, tagged with the current document
 * ID, and the one without calls onLink. The constructor sets no icons; setColors adds them,
 * matching m_buttons to the table by index. The document ID starts empty, so setDocumentID has to
 * run before a request can name a note.
 */
#include "notes/ui/note_formatting_toolbar.h"

#include "notes/document/note_editor_formatting.h"
#include "platform/symbol_icons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace qm {

namespace {
// Capital A with a combining long stroke overlay.
const QString kStrikethroughLabel = QStringLiteral("A\u0336");
}

const QList<NoteFormattingToolbar::Item>& NoteFormattingToolbar::items()
{
    using Kind = NoteFormattingAction::Kind;
    // The order here is both the order on screen and the index into m_buttons.
    static const QList<Item> list = {
        {QStringLiteral("textformat.size"), QStringLiteral("Add Title"), Kind::title},
        {QStringLiteral("bold"), QStringLiteral("Bold (Ctrl+B)"), Kind::bold},
        {QStringLiteral("italic"), QStringLiteral("Italic (Ctrl+I)"), Kind::italic},
        {QStringLiteral("underline"), QStringLiteral("Underline"), Kind::underline},
        {QString(), QStringLiteral("Strikethrough"), Kind::strikethrough},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("Insert Separator"), Kind::separator},
        {QStringLiteral("checklist"), QStringLiteral("Insert Checklist Item"), Kind::checklist},
        {QStringLiteral("text.quote"), QStringLiteral("Insert Quote"), Kind::quote},
        {QStringLiteral("link"), QStringLiteral("Insert Hyperlink"), std::nullopt},
    };
    return list;
}

NoteFormattingToolbar::NoteFormattingToolbar(NoteEditorFormatting& formatting, QWidget* parent)
    : QWidget(parent)
    , m_formatting(formatting)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);
    for (const Item& item : items()) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setToolTip(item.help);
        button->setAccessibleName(item.help);
        // Tab reaches the button, but a click leaves the keyboard focus where it was, such as in
        // the editor whose selection is being formatted.
        button->setFocusPolicy(Qt::TabFocus);
        button->setIconSize(QSize(16, 16));
        if (item.symbol.isEmpty()) {
            button->setText(kStrikethroughLabel);
            QFont font = button->font();
            font.setPointSizeF(13);
            button->setFont(font);
        }
        if (item.kind) {
            // Captured by value, as the handler runs long after this loop step has ended.
            const NoteFormattingAction::Kind kind = *item.kind;
            connect(button, &QToolButton::clicked, this, [this, kind] { send(kind); });
        } else {
            connect(button, &QToolButton::clicked, this, [this] {
                if (onLink)
                    onLink();
            });
        }
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    row->addStretch(1);
}

void NoteFormattingToolbar::setColors(const ThemeColors& colors)
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        QToolButton* button = m_buttons[i];
        // Button i was made from entry i. Index 4, strikethrough, has no symbol, so its text is
        // colored through the palette instead.
        const QString& symbol = items()[i].symbol;
        if (!symbol.isEmpty()) {
            button->setIcon(SymbolIcons::icon(symbol, colors.text));
            continue;
        }
        // The disabled look stays the palette's dimmed one.
        QPalette palette = button->palette();
        // Setting the role without naming a group would overwrite the Disabled color too.
        palette.setColor(QPalette::Active, QPalette::ButtonText, colors.text);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, colors.text);
        button->setPalette(palette);
    }
}

void NoteFormattingToolbar::send(NoteFormattingAction::Kind kind)
{
    // NoteMarkdownEditor hands its own document ID to consume() and drops the request when that
    // returns false.
    m_formatting.post(m_documentID, NoteFormattingAction::of(kind));
}

}
