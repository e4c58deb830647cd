#pragma once

#include <QObject>

namespace qm {

// The shared editor font size in points: the text editor's font size and the
// notes pane's scale factor. Not remembered across runs.
class ZoomState : public QObject {
    Q_OBJECT
public:
    static constexpr double defaultFontSize = 12.0;
    static constexpr double minimumFontSize = 8.0;
    static constexpr double maximumFontSize = 48.0;
    static constexpr double step = 2.0;

    using QObject::QObject;
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);

    void zoomIn();
    void zoomOut();
    void actualSize();

signals:
    void fontSizeChanged(double size);

private:
    double m_fontSize = defaultFontSize;
};

}
