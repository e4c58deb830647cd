#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

// The frame drawn over the whole window while files are dragged over it. It
// never takes clicks or drops.
class DropHighlightView : public QWidget {
    Q_OBJECT
public:
    explicit DropHighlightView(QWidget* parent);

    bool isTargeted() const { return m_isTargeted; }
    void setTargeted(bool targeted);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isTargeted = false;
    QColor m_color;
};

}
