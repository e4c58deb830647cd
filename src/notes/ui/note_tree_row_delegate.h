#pragma once

#include "state/theme_colors.h"

#include <QIcon>
#include <QStyledItemDelegate>

namespace qm {

// Draws a row of the sidebar's outline: the folder or note symbol and the
// name, in the theme's tab text color. Header rows are drawn by their own
// widgets; this only gives them their height.
class NoteTreeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit NoteTreeRowDelegate(QObject* parent = nullptr);

    void setColors(const ThemeColors& colors);
    void setHeaderHeight(int height) { m_headerHeight = height; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A header's widget covers its whole row.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QIcon m_folder;
    QIcon m_note;
    QColor m_text;
    int m_headerHeight = 0;
};

}
