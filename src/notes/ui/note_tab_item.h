#pragma once

#include "state/theme_colors.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace qm {

class NoteTabItem;

// A tab's label and click area. Assistive tools see it as a page tab,
// selected while its note is the open one; pressing it selects the tab.
class NoteTabButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit NoteTabButton(NoteTabItem* item);
    NoteTabItem* item() const { return m_item; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    NoteTabItem* m_item;
};

// One tab of the note tab bar, 180 by 42: the note's title with an unsaved
// dot, and a close button at its trailing edge. The whole tab but the close
// button selects.
class NoteTabItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int tabWidth = 180;
    static constexpr int tabHeight = 42;

    explicit NoteTabItem(QWidget* parent = nullptr);

    void setContent(const QString& title, bool isSelected, bool showsUnsavedDot, const ThemeColors& colors,
                    const QColor& separatorColor);

    QString title() const { return m_title; }
    bool isSelected() const { return m_isSelected; }
    bool showsUnsavedDot() const { return m_showsUnsavedDot; }

    std::function<void()> onSelect;
    std::function<void()> onClose;

    QAbstractButton* selectButton() const { return m_select; }
    QAbstractButton* closeButton() const { return m_close; }

    // Where the dot sits inside the select button, while it is shown.
    QRect unsavedDotRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class NoteTabButton;
    void paintLabel(QPainter& painter, const QRect& area) const;
    // The width left for the title, and the title cut to it.
    int titleRoom() const;
    QString shownTitle() const;

    QString m_title;
    bool m_isSelected = false;
    bool m_showsUnsavedDot = false;
    ThemeColors m_colors;
    QColor m_separatorColor;
    QAbstractButton* m_select;
    QAbstractButton* m_close;
};

}
