#pragma once

#include "text_editor/model/text_counts.h"
#include "text_editor/model/text_file_encoding.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace qm {

class Alerts;
class FindState;
class HighlightedSyntaxEditor;
class TabManager;
class TextCountKeeper;
class TextEditorFindBar;
class ThemeManager;
class ZoomState;

// The text-editor pane below the tab strip: the selected tab's text in the
// colored editor with its find bar, and a status bar with the version, the
// encoding menu (reopen or save in another encoding) and word and character
// counts. It keeps no document state: everything comes from the tab manager.
class EditorView : public QWidget {
    Q_OBJECT
public:
    struct ReopenEncodingRequest {
        QUuid tabID;
        TextFileEncoding encoding;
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
    static QString countsText(const TextCounts& counts);
    // Counts the rest of a long text at once (tests).
    void finishCounting();

private:
    void refresh();
    void applyTheme();
    void rebuildEncodingMenu();
    void confirmReopen();
    void showCounts();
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
    // The counts of the shown text, followed through each edit.
    TextCountKeeper* m_countKeeper;
    QTimer* m_countsDisplay;
    bool m_isCountWaitingForFill = false;
    // Set while the tab manager takes an edit made in the editor.
    bool m_isPublishingEdit = false;
};

}
