#pragma once

#include "state/theme_colors.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace qm {

// One tab of the text editor's strip: its name, a gray dot while it is edited
// and a close button; the selected tab sits on a tinted rounded background.
class TabItem : public QWidget {
    Q_OBJECT
public:
    explicit TabItem(QWidget* parent = nullptr);

    QString name() const { return m_name; }
    bool isSelected() const { return m_isSelected; }
    bool isEdited() const { return m_isEdited; }
    void setContent(const QString& name, bool isSelected, bool isEdited, const ThemeColors& colors);

    std::function<void()> onSelect;
    std::function<void()> onClose;

    QToolButton* titleButton() const { return m_title; }
    // Whether the gray dot of an edited tab is drawn.
    bool showsEditedDot() const { return m_isEdited; }
    QToolButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    QString m_name;
    bool m_isSelected = false;
    bool m_isEdited = false;
    ThemeColors m_colors;
    bool m_hasContent = false;
    QToolButton* m_title;
    QRect m_dotRect;
    QToolButton* m_close;
};

}
