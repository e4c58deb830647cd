/*
 * Stacks a symbol, a message and a button in a centred column. The constructor leaves two things
 * to the owner: the symbol has no picture until setColors runs, and a click does nothing until
 * onNewNote is set.
 */
#include "notes/ui/note_empty_state.h"

#include "platform/symbol_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {
// The large-title size.
constexpr int kSymbolSize = 34;
}

NoteEmptyState::NoteEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_message(new QLabel(this))
    , m_newNote(new QPushButton(QStringLiteral("New Note"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    // Equal stretches above and below keep the group in the vertical middle at whatever height.
    column->addStretch(1);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addWidget(m_newNote, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_symbol->setFixedSize(kSymbolSize, kSymbolSize);
    m_message->setTextFormat(Qt::PlainText);
    m_newNote->setAccessibleName(QStringLiteral("New Note"));
    m_newNote->setAutoDefault(false);
    // The callback is looked up at each click, so it may be set or replaced after construction.
    connect(m_newNote, &QPushButton::clicked, this, [this] {
        if (onNewNote)
            onNewNote();
    });
    setHasNotes(false);
}

void NoteEmptyState::setHasNotes(bool hasNotes)
{
    const QString message = hasNotes ? QStringLiteral("Select a note or create a new one") : QStringLiteral("No notes yet");
    m_message->setText(message);
    setAccessibleName(message);
}

void NoteEmptyState::setColors(const ThemeColors& colors)
{
    m_symbol->setPixmap(SymbolIcons::icon(QStringLiteral("note.text"), colors.tabText).pixmap(kSymbolSize, kSymbolSize));
    // Changing a copy of the label's own palette leaves its other color roles as they were.
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, colors.tabText);
    m_message->setPalette(palette);
}

}
