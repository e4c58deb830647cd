/*
 * Lays out a centred symbol, title, message and New Note button, and fills them from the sidebar's
 * content. The layout is built once; setContent then replaces the texts, colours and visibility
 * together, so it must be called again when either the content or the theme changes.
 */
#include "notes/ui/notes_sidebar_empty_state.h"

#include "notes/sidebar/notes_sidebar_content.h"
#include "platform/symbol_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {
constexpr int kSymbolSize = 28;
constexpr qreal kTitlePointSize = 13;
constexpr qreal kMessagePointSize = 12;

QLabel* makeLabel(QWidget* parent, qreal pointSize, bool bold)
{
    auto* label = new QLabel(parent);
    // Plain text keeps quoted search text such as "<b>" from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}
}

NotesSidebarEmptyState::NotesSidebarEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_title(makeLabel(this, kTitlePointSize, true))
    , m_message(makeLabel(this, kMessagePointSize, false))
    , m_newNote(new QPushButton(QStringLiteral("New Note"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    // This stretch and the equal one at the end keep the group centred vertically.
    column->addStretch(1);
    m_symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(m_symbol);
    column->addWidget(m_title);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    column->addSpacing(4);
    column->addWidget(m_newNote, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_newNote, &QPushButton::clicked, this, [this] {
        if (onNewNote)
            onNewNote();
    });
}

void NotesSidebarEmptyState::setContent(const NotesSidebarContent& content, const ThemeColors& colors)
{
    // Only WindowText changes; the labels set no palette of their own and inherit it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colors.tabText);
    setPalette(palette);
    m_symbol->setPixmap(SymbolIcons::icon(content.emptyStateSymbol(), colors.tabText).pixmap(kSymbolSize, kSymbolSize));
    m_title->setText(content.emptyStateTitle());
    m_message->setText(content.emptyStateMessage());
    m_newNote->setVisible(content.emptyStateOffersNewNote());
    setAccessibleName(content.emptyStateTitle());
    // Comes last, so the new texts are in place before the widget appears.
    setVisible(content.showsEmptyState);
}

}
