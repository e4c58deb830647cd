/*
 * Connects the find bar's widgets to a NoteSearchModel and does no matching itself. Typing, Return
 * and the arrow buttons call into the model, and its queryChanged and countsChanged signals bring
 * the results back through refresh. The query lives in the model, so a change made to it elsewhere
 * appears in the field too.
 */
#include "notes/ui/note_search.h"

#include "notes/document/note_search_model.h"
#include "platform/symbol_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qm {

namespace {

// The buttons show only an icon, so the help text also serves as their accessible name.
QToolButton* makeButton(const QString& help, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(help);
    // A click leaves the keyboard focus where it was, so the user can go on typing in the field
    // and stepping with Return.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}

NoteSearch::NoteSearch(NoteSearchModel& search, QWidget* parent)
    : QWidget(parent)
    , m_search(search)
    , m_field(new QLineEdit(this))
    , m_status(new QLabel(this))
    , m_previous(makeButton(QStringLiteral("Previous Match"), this))
    , m_next(makeButton(QStringLiteral("Next Match"), this))
    , m_close(makeButton(QStringLiteral("Close Search"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);

    m_field->setPlaceholderText(QStringLiteral("Find in note"));
    m_field->setFixedWidth(220);
    m_field->setText(m_search.query());

    QFont statusFont = m_status->font();
    statusFont.setPointSizeF(11);
    m_status->setFont(statusFont);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumWidth(76);
    m_status->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Naming a palette role instead of a fixed color lets the label follow palette changes by
    // itself, unlike the icons.
    m_status->setForegroundRole(QPalette::PlaceholderText);

    row->addWidget(m_field, 0, Qt::AlignVCenter);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    row->addWidget(m_previous, 0, Qt::AlignVCenter);
    row->addWidget(m_next, 0, Qt::AlignVCenter);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    row->addStretch(1);
    refreshIcons();

    // Typing always selects the first match; Return steps to the next one.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The query is set first so that the search runs on the new text. textEdited fires for the
        // user's edits but not for setText, so the queryChanged handler below can fill the field
        // without starting another search.
        m_search.setQuery(text);
        m_search.search(NoteSearchDirection::next, true);
    });
    connect(m_field, &QLineEdit::returnPressed, this,
            [this] { m_search.search(NoteSearchDirection::next, false); });
    connect(m_previous, &QToolButton::clicked, this,
            [this] { m_search.search(NoteSearchDirection::previous, false); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_search.search(NoteSearchDirection::next, false); });
    connect(m_close, &QToolButton::clicked, this, &NoteSearch::requestClose);

    connect(&m_search, &NoteSearchModel::queryChanged, this, [this](const QString& query) {
        // While the user types, the field already holds this query; setting it again would move
        // the cursor to the end and drop the undo history.
        if (m_field->text() != query)
            m_field->setText(query);
        refresh();
    });
    connect(&m_search, &NoteSearchModel::countsChanged, this, &NoteSearch::refresh);
    refresh();
}

void NoteSearch::refresh()
{
    m_status->setText(m_search.statusText());
    // The buttons depend on the query alone, so they stay enabled when it has no matches.
    const bool hasQuery = !m_search.query().isEmpty();
    m_previous->setEnabled(hasQuery);
    m_next->setEnabled(hasQuery);
}

void NoteSearch::refreshIcons()
{
    // The color is handed over when an icon is made, so a palette change needs new icons; see
    // changeEvent.
    const QColor color = palette().color(QPalette::ButtonText);
    m_previous->setIcon(SymbolIcons::icon(QStringLiteral("chevron.up"), color));
    m_next->setIcon(SymbolIcons::icon(QStringLiteral("chevron.down"), color));
    m_close->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), color));
}

void NoteSearch::requestClose()
{
    // The bar does not hide itself: without a callback, closing does nothing.
    if (m_onClose)
        m_onClose();
}

void NoteSearch::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_field->setFocus(Qt::OtherFocusReason);
}

void NoteSearch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        requestClose();
        // Returning without the base class leaves the event accepted, so Escape does not travel on
        // to the parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

void NoteSearch::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
}

}
