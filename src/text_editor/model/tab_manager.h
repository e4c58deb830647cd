#pragma once

#include "platform/file_timestamp.h"
#include "text_editor/model/session_snapshot.h"
#include "text_editor/model/session_writer.h"
#include "text_editor/model/tab.h"
#include "text_editor/model/text_file_encoding.h"

#include <QByteArray>
#include <QByteArrayView>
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

class FilePanels;
class SettingsStore;

// The text editor's model: the open tabs, the selected tab, the pending
// question about closing an edited tab, every file operation on tabs, the
// delayed autosave of edited files and the session snapshot kept between
// runs. Failures are printed as single lines (PrintedLines), never shown.
//
// Signals are emitted once at the end of each operation, after the state is
// consistent.
class TabManager : public QObject {
    Q_OBJECT
public:
    using SavedTab = qm::SavedTab;
    using SessionSnapshot = qm::SessionSnapshot;

    enum class AutosaveError { fileChangedOutsideApp, modificationDateUnavailable };
    // The case name; what the printed lines show.
    static QString caseName(AutosaveError error);
    // A sentence for people.
    static QString description(AutosaveError error);

    static constexpr auto defaultAutosaveDelay = std::chrono::milliseconds(30000);
    static constexpr auto defaultSessionSaveDelay = std::chrono::milliseconds(1000);
    // The settings key of the older session storage, read as a fallback.
    static inline const QString sessionStorageKey = QStringLiteral("previousSession");
    static inline const QString sessionFileName = QStringLiteral("previous-session.json");
    // Where a snapshot with unsaved edits that was never restored is kept
    // when a new run first replaces it (beside the session file).
    static inline const QString unrestoredSessionFileName = QStringLiteral("previous-session-unrestored.json");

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
    TabManager(SettingsStore& settings, FilePanels& panels, const Options& options, QObject* parent = nullptr);
    TabManager(SettingsStore& settings, FilePanels& panels, QObject* parent = nullptr);
    ~TabManager() override;

    // --- published state
    const QList<Tab>& tabs() const { return m_tabs; }
    int selectedTabIndex() const { return m_selectedTabIndex; }
    std::optional<int> pendingCloseTabIndex() const { return m_pendingCloseTabIndex; }
    // The root view clears it when its unsaved-changes alert goes away.
    void setPendingCloseTabIndex(std::optional<int> index);
    bool hasChangedThisLaunch() const { return m_hasChangedThisLaunch; }
    const std::optional<SessionSnapshot>& previousSession() const { return m_previousSession; }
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
    // Returns whether it was saved.
    bool saveTab(int index);
    // Asks for a place with the "Save File" panel and writes the tab there.
    bool saveTabAs(int index);
    // Changes the selected tab's encoding and saves it.
    bool saveCurrentTab(TextFileEncoding encoding);
    // Reads the tab's file again in `encoding`, replacing its text.
    void reopenTab(const QUuid& id, TextFileEncoding encoding);

    // --- encodings
    static TextFileEncoding detectEncoding(QByteArrayView bytes);
    // None when the bytes are not valid in the encoding. One leading U+FEFF
    // (a decoded byte-order mark) is removed.
    static std::optional<QString> decode(QByteArrayView bytes, TextFileEncoding encoding);
    // Writes the tab's text in its encoding (with its mark when hasBOM)
    // atomically. Returns an empty string on success, otherwise the error;
    // nothing is written when the text cannot be represented.
    static QString write(const Tab& tab, const QString& path);

    // --- autosave
    void scheduleAutosave(const Tab& tab);
    void cancelAutosave(const QUuid& id);
    bool hasPendingAutosave(const QUuid& id) const { return m_autosaveWorkItems.contains(id); }
    // The file's content modification date; none with `error` set on failure.
    static std::optional<FileTimestamp> modificationDate(const QString& path, QString* error = nullptr);
    // `index` must be valid.
    void refreshModificationDate(int index, const QString& path);

    // --- session snapshot
    // Path of "previous-session.json"; none (with `error`) when the
    // application data folder cannot be found.
    std::optional<QString> sessionFileURL(QString* error = nullptr) const;
    void scheduleSessionSave();
    // A delayed save not yet run, or a background write whose result is not
    // yet known.
    bool hasPendingSessionSave() const;
    bool hasSessionStateChanged() const { return m_hasSessionStateChanged; }
    // Writes the snapshot when something changed since the last write, on
    // this thread, after any background write.
    void saveSessionNow();
    // What the delayed save runs: takes the snapshot here and writes it on
    // the writer's thread, so a large text does not stall typing.
    void saveSessionInBackground();
    // Waits for the background writes and takes their results.
    void waitForSessionWrites();
    std::optional<SessionSnapshot> loadPreviousSession();
    // Replaces the tabs by the previous run's, once, before any change.
    void restorePreviousSession();
    Tab makeTab(const SavedTab& saved);

signals:
    // Any change of the list or of a tab in it (text, flags, file, encoding).
    void tabsChanged();
    void selectedTabIndexChanged(int index);
    void pendingCloseTabIndexChanged();
    void hasChangedThisLaunchChanged(bool changed);
    // Never emitted after construction; the previous session is loaded once.
    void previousSessionChanged();

private:
    // Publishes the state once, when the outermost operation ends: Qt runs slots
    // inside emit, so observers must only ever see a finished operation.
    class PublishScope {
    public:
        explicit PublishScope(TabManager& manager) : m_manager(manager)
        {
            if (m_manager.m_publishDepth++ > 0)
                return;
            m_selectedTabIndex = m_manager.m_selectedTabIndex;
            m_pendingCloseTabIndex = m_manager.m_pendingCloseTabIndex;
            m_hasChangedThisLaunch = m_manager.m_hasChangedThisLaunch;
            m_manager.m_tabsDirty = false;
        }

        ~PublishScope()
        {
            if (--m_manager.m_publishDepth > 0)
                return;
            TabManager& m = m_manager;
            if (std::exchange(m.m_tabsDirty, false))
                emit m.tabsChanged();
            if (m.m_selectedTabIndex != m_selectedTabIndex)
                emit m.selectedTabIndexChanged(m.m_selectedTabIndex);
            if (m.m_pendingCloseTabIndex != m_pendingCloseTabIndex)
                emit m.pendingCloseTabIndexChanged();
            if (m.m_hasChangedThisLaunch != m_hasChangedThisLaunch)
                emit m.hasChangedThisLaunchChanged(m.m_hasChangedThisLaunch);
        }

        PublishScope(const PublishScope&) = delete;
        PublishScope& operator=(const PublishScope&) = delete;

    private:
        TabManager& m_manager;
        int m_selectedTabIndex = 0;
        std::optional<int> m_pendingCloseTabIndex;
        bool m_hasChangedThisLaunch = false;
    };


    void autosave(const QUuid& tabID);
    void setHasChangedThisLaunch();
    // What a change of the selected tab's text sets off.
    void currentTabTextChanged();
    bool isValidIndex(int index) const;
    // The tab at a valid index, marked as changed for the next publish.
    Tab& mutableTab(int index);
    SavedTab savedTab(const Tab& tab) const;
    // The current tabs as a write; none (with the line printed) when the
    // session file has no place.
    std::optional<SessionWrite> sessionWrite();
    QByteArray unrestoredSessionToKeep() const;
    void takeSessionWriteResults();
    void applySessionWriteResult(const SessionWriteResult& result);
    void rereadIfChangedOnDisk(Tab& tab, const QByteArray& bytes, FileTimestamp date);

    SettingsStore& m_settings;
    FilePanels& m_panels;
    Options m_options;

    QList<Tab> m_tabs;
    int m_selectedTabIndex = 0;
    std::optional<int> m_pendingCloseTabIndex;
    bool m_hasChangedThisLaunch = false;
    QHash<QUuid, QTimer*> m_autosaveWorkItems;
    bool m_hasSessionStateChanged = false;
    // Counts the changes of the tabs; a write clears the flag above only
    // when no change followed its snapshot.
    quint64 m_sessionGeneration = 0;
    QTimer* m_sessionSaveWorkItem = nullptr;
    // The generation of the newest background write not yet reported.
    std::optional<quint64> m_pendingSessionWrite;
    std::optional<SessionSnapshot> m_previousSession;
    // The previous snapshot's bytes as loaded, kept aside before the first
    // write of this run replaces an unrestored snapshot with unsaved edits.
    QByteArray m_previousSessionBytes;
    bool m_hasRestoredPreviousSession = false;

    // Publishing state, see PublishScope.
    int m_publishDepth = 0;
    bool m_tabsDirty = false;

    // Last: destroyed first, so no write outlives the state above.
    std::unique_ptr<SessionWriter> m_sessionWriter;
};

}
