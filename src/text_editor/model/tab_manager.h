#pragma once

#include "platform/publisher.h"
#include "text_editor/model/session_snapshot.h"
#include "text_editor/model/session_store.h"
#include "text_editor/model/tab.h"
#include "text_editor/model/text_file_encoding.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <memory>
#include <utility>
#include <optional>

class QTimer;

namespace qm {

class Alerts;
class FilePanels;
class SettingsStore;

// The text editor's model: the open tabs, the selected tab, the pending
// question about closing an edited tab and every operation on them: file
// operations (tab_manager.cpp), the delayed autosave of edited files
// (tab_manager_autosave.cpp) and the tabs' side of the session snapshot
// (tab_manager_session.cpp; the file itself is the SessionStore's).
// Failures are printed as single lines (PrintedLines); those of what the user
// asked for (open, save, reopen, the previous session) are also shown as an
// alert once the operation is over.
//
// Signals are emitted once at the end of each operation, after the state is
// consistent.
class TabManager : public QObject, private Publisher {
    Q_OBJECT
public:
    static constexpr auto defaultAutosaveDelay = std::chrono::milliseconds(30000);
    static constexpr auto defaultSessionSaveDelay = std::chrono::milliseconds(1000);

    struct Options {
        // Empty: "previous-session.json" in the application data folder.
        QString sessionFilePath;
        std::chrono::milliseconds autosaveDelay = defaultAutosaveDelay;
        std::chrono::milliseconds sessionSaveDelay = defaultSessionSaveDelay;
        // Save the session when the application is about to quit and when
        // the manager goes away.
        bool savesSessionAtQuit = true;
    };

    // Loads the previous session (without restoring it) and starts with one
    // empty tab.
    TabManager(SettingsStore& settings, FilePanels& panels, Alerts& alerts, const Options& options,
               QObject* parent = nullptr);
    TabManager(SettingsStore& settings, FilePanels& panels, Alerts& alerts, QObject* parent = nullptr);
    ~TabManager() override;

    // --- published state
    const QList<Tab>& tabs() const { return m_tabs; }
    int selectedTabIndex() const { return m_selectedTabIndex; }
    std::optional<int> pendingCloseTabIndex() const { return m_pendingCloseTabIndex; }
    // The root view clears it when its unsaved-changes alert goes away.
    void setPendingCloseTabIndex(std::optional<int> index);
    bool hasChangedThisLaunch() const { return m_hasChangedThisLaunch; }
    SessionStore& session() { return *m_session; }
    const SessionStore& session() const { return *m_session; }
    // What the toolbar's restore button needs: a previous session with at
    // least one tab and no change in this run.
    bool canRestorePreviousSession() const;

    // The tab at selectedTabIndex, when that index is valid.
    std::optional<Tab> currentTab() const;
    std::optional<int> indexOfTab(const QUuid& id) const;

    // --- tab operations
    void newTab();
    // Asks for a file with the "Open File" panel and opens it.
    void openFile();
    // Opens a file URL (a dropped item or a chosen file): selects the tab that
    // already shows it, or reads it into a pristine tab or a new one.
    void openFile(const QUrl& url);
    void openFile(const QString& path);
    void selectTab(int index);
    // The editor's text for the selected tab; an unchanged text does nothing.
    void updateCurrentTabContent(const QString& text);
    // The same for one edit of the selected tab's text: `removedLength` units
    // at `position` replaced by `inserted`, in place when the text is not
    // shared. Replacing a range by equal text does nothing.
    void replaceInCurrentTab(qsizetype position, qsizetype removedLength, QStringView inserted);
    // An edited tab only sets pendingCloseTabIndex; others close at once.
    void requestCloseTab(int index);
    // `index` must be valid.
    void closeTab(int index);
    void discardChangesAndCloseTab(int index);
    // Writes the tab to its file (an untitled tab goes through Save As).
    // When another program changed the file since the tab read or wrote it,
    // asks first. Returns whether it was saved.
    bool saveTab(int index);
    // Asks for a place with the "Save File" panel and writes the tab there.
    bool saveTabAs(int index);
    // Changes the selected tab's encoding and saves it.
    bool saveCurrentTab(TextFileEncoding encoding);
    // Reads the tab's file again in `encoding`, replacing its text.
    void reopenTab(const QUuid& id, TextFileEncoding encoding);

    // --- autosave
    void scheduleAutosave(const Tab& tab);
    void cancelAutosave(const QUuid& id);
    bool hasPendingAutosave(const QUuid& id) const { return m_autosaveWorkItems.contains(id); }

    // --- session snapshot
    // Replaces the tabs by the previous run's, once, before any change.
    void restorePreviousSession();
    // A tab as the snapshot kept it, its file's mark and date checked again
    // and, for an unedited tab, its text read again when the file changed or
    // the snapshot left the text in the file. None when that text cannot be
    // read (the reason is printed).
    static std::optional<Tab> makeTab(const SavedTab& saved);

signals:
    // Any change of the list or of a tab in it (text, flags, file, encoding).
    void tabsChanged();
    void selectedTabIndexChanged(int index);
    void pendingCloseTabIndexChanged();
    void hasChangedThisLaunchChanged(bool changed);
    // Emitted once, when a previous session read on another thread is loaded.
    void previousSessionChanged();

private:
    // Every operation publishes once, when it is over (see Publisher).
    using PublishScope = Publisher::Scope;
    void recordBeforeOperation() override;
    void publishChanges() override;


    void autosave(const QUuid& tabID);
    // Whether to write the tab over `path`: yes unless another program
    // changed the file since the tab last read or wrote it and the user
    // answers "Cancel".
    bool confirmOverwritingOutsideChanges(const Tab& tab, const QString& path);
    // A failure of what the user asked for: printed now, shown once the
    // operation is over.
    void reportFailure(const QString& line);
    void showFailure(const QString& line);
    // `index` must be valid.
    void refreshModificationDate(int index, const QString& path);
    void setHasChangedThisLaunch();
    // What a change of the selected tab's text sets off.
    void currentTabTextChanged();
    bool isValidIndex(int index) const;
    // The tab at a valid index, marked as changed for the next publish.
    Tab& mutableTab(int index);
    SessionSnapshot snapshot() const;
    // makeTab() for each saved tab, their files read side by side; a tab that
    // cannot be made has a null id.
    static QList<Tab> makeTabs(const QList<SavedTab>& saved);

    FilePanels& m_panels;
    Alerts& m_alerts;
    Options m_options;

    QList<Tab> m_tabs;
    int m_selectedTabIndex = 0;
    std::optional<int> m_pendingCloseTabIndex;
    bool m_hasChangedThisLaunch = false;
    QHash<QUuid, QTimer*> m_autosaveWorkItems;

    // What the last publish told observers, and whether the tabs changed since.
    bool m_tabsDirty = false;
    int m_publishedSelectedTabIndex = 0;
    std::optional<int> m_publishedPendingCloseTabIndex;
    bool m_publishedHasChangedThisLaunch = false;

    // Last: destroyed first, so no write outlives the tabs it reads.
    std::unique_ptr<SessionStore> m_session;
};

}
