#pragma once

#include "text_editor/model/text_file_encoding.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QTimer;
class QToolButton;
template <typename T>
class QFutureWatcher;

namespace qm {

class Alerts;
class FindState;
class HighlightedSyntaxEditor;
class TabManager;
class TextEditorFindBar;
class ThemeManager;
class ZoomState;

// The text-editor pane below the tab strip: the selected tab's text in the
// coloured editor with its find bar, and a status bar with the version, the
// encoding menu (reopen or save in another encoding) and word and character
// counts. It keeps no document state: everything comes from the tab manager.
class EditorView : public QWidget {
    Q_OBJECT
public:
    struct ReopenEncodingRequest {
        QUuid tabID;
        TextFileEncoding encoding;
    };
    struct Counts {
        qsizetype words = 0;
        qsizetype characters = 0;
    };

    EditorView(TabManager& tabManager, ThemeManager& themeManager, FindState& findState, ZoomState& zoomState,
               Alerts& alerts, QWidget* parent = nullptr);
    ~EditorView() override;

    HighlightedSyntaxEditor* editor() const { return m_editor; }
    TextEditorFindBar* findBar() const { return m_findBar; }
    QLabel* versionLabel() const { return m_version; }
    QToolButton* encodingButton() const { return m_encodingButton; }
    QLabel* countsLabel() const { return m_counts; }
    // The encoding menu as it stands for the current tab.
    QMenu* encodingMenu();

    // "Reopen from Disk": at once for an unedited tab, after a question for an edited one.
    void requestReopen(TextFileEncoding encoding);
    const std::optional<ReopenEncodingRequest>& pendingReopen() const { return m_pendingReopen; }

    static QString versionText();
    static QString countsText(const Counts& counts);
    static Counts count(const QString& text);
    // Waits for a count running in the background (tests).
    void finishCounting();

private:
    void refresh();
    void applyTheme();
    void rebuildEncodingMenu();
    void confirmReopen();
    void updateCounts(const QString& text);
    void startBackgroundCount();
    void presentFindBar(bool presented);

    TabManager& m_tabManager;
    ThemeManager& m_themeManager;
    FindState& m_findState;
    ZoomState& m_zoomState;
    Alerts& m_alerts;

    TextEditorFindBar* m_findBar;
    HighlightedSyntaxEditor* m_editor;
    QWidget* m_statusBar;
    QLabel* m_version;
    QToolButton* m_encodingButton;
    QMenu* m_encodingMenu;
    QLabel* m_counts;

    std::optional<ReopenEncodingRequest> m_pendingReopen;
    QUuid m_shownTabID;
    // Long texts are counted in the background once typing pauses.
    QTimer* m_countDelay;
    bool m_isCountStale = false;
    QFutureWatcher<Counts>* m_countWatcher;
};

}
