/*
 * Styles sidebar rows by adjusting what Qt's stock delegate draws. setColors caches two tinted
 * icons and a text color, and initStyleOption puts them into the option that the base class's
 * paint and sizeHint both build from, so drawing and measuring agree. Header rows leave both paths
 * early.
 */
#include "notes/ui/note_tree_row_delegate.h"

#include "notes/sidebar/notes_sidebar_item_model.h"
#include "platform/symbol_icons.h"

namespace qm {

namespace {
constexpr int kVerticalPadding = 2;
constexpr int kSymbolSize = 16;
}

NoteTreeRowDelegate::NoteTreeRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void NoteTreeRowDelegate::setColors(const ThemeColors& colors)
{
    // Nothing here asks the view to repaint, so new colors show at the next paint.
    m_text = colors.tabText;
    m_folder = SymbolIcons::icon(QStringLiteral("folder"), colors.tabText);
    m_note = SymbolIcons::icon(QStringLiteral("doc.text"), colors.tabText);
}

void NoteTreeRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call comes first because it fills the option from the model and would overwrite the
    // settings below.
    QStyledItemDelegate::initStyleOption(option, index);
    const bool isFolder = NotesSidebarItemModel::rowKind(index) == NotesSidebarItemModel::RowKind::folder;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = isFolder ? m_folder : m_note;
    option->decorationSize = QSize(kSymbolSize, kSymbolSize);
    option->textElideMode = Qt::ElideRight;
    // The highlighted text gets the same color, so a selected row's name looks unchanged.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setColor(group, QPalette::Text, m_text);
        option->palette.setColor(group, QPalette::HighlightedText, m_text);
    }
}

void NoteTreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (NotesSidebarItemModel::isHeader(index))
        return;
    QStyledItemDelegate::paint(painter, option, index);
}

QSize NoteTreeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (NotesSidebarItemModel::isHeader(index))
        return {0, m_headerHeight};
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Padding counts above and below: a base height of 18 becomes 22.
    size.rheight() += 2 * kVerticalPadding;
    return size;
}

void NoteTreeRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

}
