#pragma once

#include <QScrollArea>

class QHBoxLayout;
class QPropertyAnimation;

namespace qm {

// The scrolling part of a tab bar: one row of tabs, side by side without
// gaps, moved sideways without scroll bars. The wheel, turned either way,
// moves the row; the bar moves it to a tab with a short animation.
class TabStrip : public QScrollArea {
    Q_OBJECT
public:
    TabStrip(int scrollAnimationMilliseconds, QWidget* parent = nullptr);

    QWidget* row() const { return m_row; }
    QHBoxLayout* rowLayout() const { return m_rowLayout; }
    QPropertyAnimation* scrollAnimation() const { return m_scrollAnimation; }

    // Lays the row out now, so a tab just added or renamed has its place.
    void layOutRow();
    // Scrolls to `value`, kept within the range: animated while shown, at once otherwise.
    void scrollTo(int value);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
    QPropertyAnimation* m_scrollAnimation;
};

}
