#pragma once

#include <QMainWindow>

namespace qm {

class ContentView;

// The main window: the menu bar and the root view.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ContentView* content, QWidget* parent = nullptr);
    ContentView* content() const { return m_content; }

private:
    ContentView* m_content;
};

}
