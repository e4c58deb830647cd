#pragma once

#include <QStackedWidget>

namespace qm {

// The working panes, one above the other, of which only the current one is
// shown. The others stay alive but are absent from the accessibility tree:
// an assistive tool meets only the pane the user sees.
class PaneStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PaneStack(QWidget* parent = nullptr);

    // What the shown pane needs; a hidden one asks for nothing.
    QSize minimumSizeHint() const override;
};

}
