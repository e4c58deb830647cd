#pragma once

#include <QWidget>

#include <functional>

class QUrl;

namespace qm {

class Alerts;
class DropHighlightView;
class PaneStack;
class SettingsStore;
class TabManager;
class ThemeManager;
class ToolbarView;

// The main window's content: the toolbar above the two working panes. Both
// panes are built once and stay alive; only the shown one is visible, takes
// input and appears in the accessibility tree.
class ContentView : public QWidget {
    Q_OBJECT
public:
    ContentView(ThemeManager& themeManager, SettingsStore& settings, QWidget* notesPane,
                QWidget* textEditorPane, QWidget* parent = nullptr);

    // The stored choice of pane; while never written it follows "defaultOpeningView".
    bool showsNotesView() const { return m_showsNotesView; }
    void setShowsNotesView(bool showsNotesView);

    ToolbarView* toolbar() const { return m_toolbar; }
    QWidget* notesPane() const { return m_notesPane; }
    QWidget* textEditorPane() const { return m_textEditorPane; }

    // Called each time the view is shown (the notes workspace loads once).
    std::function<void()> onShown;
    // Called when the notes pane is left (the selected note is saved at once).
    std::function<void()> onLeaveNotesPane;

    static bool defaultShowsNotesView(const SettingsStore& settings);

    // The text editor's tabs: dropped files open there, and closing an edited
    // tab asks "Save changes before closing?".
    void setTextEditor(TabManager* tabManager, Alerts* alerts);
    // Opens the dropped files' URLs as text-editor tabs; false when none is a file.
    bool handleDrop(const QList<QUrl>& urls);
    bool isTargeted() const;
    // The message of the unsaved-changes alert for the tab at `index` (empty past the end).
    QString unsavedCloseMessage(int index) const;

    QSize minimumSizeHint() const override;

signals:
    void showsNotesViewChanged(bool showsNotesView);
    void settingsRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Files dragged in from other programs come here first wherever they
    // hover, so no text view takes them as text, unless the widget under them
    // takes files itself (FileDrop::takesFileDrops); drags inside the program
    // (notes onto headings) go to their targets and end here when unclaimed.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyTheme();
    void applyPaneVisibility();
    void paneDidSwitch(bool showsNotesView);
    void presentUnsavedCloseAlert();
    // Accepts a drag or drop of files (and opens them on a drop); false for anything else.
    bool handleFileDrag(QDropEvent* event, bool isDrop);

    ThemeManager& m_themeManager;
    SettingsStore& m_settings;
    ToolbarView* m_toolbar = nullptr;
    PaneStack* m_panes = nullptr;
    QWidget* m_notesPane = nullptr;
    QWidget* m_textEditorPane = nullptr;
    bool m_showsNotesView = false;
    DropHighlightView* m_dropHighlight = nullptr;
    TabManager* m_tabManager = nullptr;
    Alerts* m_alerts = nullptr;
    bool m_isAskingToClose = false;
};

}
