#include "shell/main_window.h"

#include "shell/content_view.h"

namespace qm {

MainWindow::MainWindow(ContentView* content, QWidget* parent)
    : QMainWindow(parent)
    , m_content(content)
{
    setWindowTitle(QStringLiteral("Quillmere"));
    setCentralWidget(content);
    // Files dropped anywhere on the window, the menu bar included, open as text-editor tabs.
    setAcceptDrops(true);
    resize(1000, 700);
}

}
