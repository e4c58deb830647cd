#pragma once

#include "state/theme_colors.h"

#include <QIcon>
#include <QWidget>

#include <functional>

namespace qm {

// One tab of the text editor's strip: its name, a gray dot while it is edited
// and a close button; the selected tab sits on a tinted rounded background.
// A strip may hold thousands, so the title and the close button are parts
// drawn by the tab itself, not widgets of their own; each is still a button
// to the mouse, the keyboard (one Tab stop each) and assistive tools.
class TabItem : public QWidget {
    Q_OBJECT
public:
    enum class Part { none, title, close };

    explicit TabItem(QWidget* parent = nullptr);

    QString name() const { return m_name; }
    bool isSelected() const { return m_isSelected; }
    bool isEdited() const { return m_isEdited; }
    void setContent(const QString& name, bool isSelected, bool isEdited, const ThemeColors& colors);

    std::function<void()> onSelect;
    std::function<void()> onClose;

    // What the parts are called to assistive tools: "name" or "name, edited", and "Close name".
    QString partName(Part part) const;
    // Where a part sits, in the tab's own coordinates.
    QRect partRect(Part part) const;
    Part partAt(const QPoint& position) const;
    // The part the keyboard is on while the tab has focus.
    Part focusedPart() const { return m_focusedPart; }
    // Clicks the part: selects the tab or asks to close it.
    void trigger(Part part);

    QColor titleColor() const { return m_isSelected ? m_colors.tabSelected : m_colors.tabText; }
    // Whether the gray dot of an edited tab is drawn.
    bool showsEditedDot() const { return m_isEdited; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;

private:
    void measureTitle();
    void setFocusedPart(Part part);

    QString m_name;
    bool m_isSelected = false;
    bool m_isEdited = false;
    ThemeColors m_colors;
    bool m_hasContent = false;
    QIcon m_closeIcon;
    QSize m_titleSize;
    Part m_focusedPart = Part::none;
    Part m_pressedPart = Part::none;
    bool m_isSpacePressed = false;
};

}
