// Autosave of edited file tabs: 30 s after the last edit, only while the
// file still has the date the tab last read or wrote.
#include "text_editor/model/tab_manager.h"

#include "platform/printed_lines.h"
#include "text_editor/model/autosave_error.h"
#include "text_editor/model/tab_file.h"

#include <QFileInfo>
#include <QTimer>

namespace qm {

void TabManager::scheduleAutosave(const Tab& tab)
{
    if (!tab.hasFile()) {
        cancelAutosave(tab.id);
        return;
    }
    // Each keystroke puts the save off again: the tab's timer starts over.
    QTimer*& timer = m_autosaveWorkItems[tab.id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        const QUuid id = tab.id;
        connect(timer, &QTimer::timeout, this, [this, id] { autosave(id); });
    }
    timer->setInterval(m_options.autosaveDelay);
    timer->start();
}

void TabManager::cancelAutosave(const QUuid& id)
{
    if (QTimer* timer = m_autosaveWorkItems.take(id)) {
        timer->stop();
        // It may be the timer whose timeout is running right now.
        timer->deleteLater();
    }
}

void TabManager::autosave(const QUuid& tabID)
{
    PublishScope scope(*this);
    const std::optional<int> index = indexOfTab(tabID);
    if (!index || !m_tabs.at(*index).isEdited || !m_tabs.at(*index).hasFile()) {
        cancelAutosave(tabID);
        return;
    }
    const Tab& tab = m_tabs.at(*index);
    if (!tab.fileModificationDate) {
        cancelAutosave(tabID);
        PrintedLines::print(QStringLiteral("Autosave skipped for %1: no saved modification date").arg(tab.fileName()));
        return;
    }

    // The date check sits right before the atomic replace.
    const QString path = tab.filePath();
    const Result<FileTimestamp> current = FileInfo::modificationTime(path);
    Result<> written = current ? Result<>() : current.error();
    if (current && *current != *tab.fileModificationDate)
        written = Error::system(description(AutosaveError::fileChangedOutsideApp));
    else if (current)
        written = TabFile::write(tab, path);

    cancelAutosave(tabID);
    if (!written) {
        PrintedLines::print(QStringLiteral("Error autosaving file: ") + written.error().description);
        return;
    }
    refreshModificationDate(*index, path);
    mutableTab(*index).isEdited = false;
    m_session->scheduleSessionSave();
}

void TabManager::refreshModificationDate(int index, const QString& path)
{
    const Result<FileTimestamp> date = FileInfo::modificationTime(path);
    mutableTab(index).fileModificationDate = date.toOptional();
    if (!date) {
        PrintedLines::print(QStringLiteral("Unable to track file modification date for %1: %2")
                                .arg(QFileInfo(path).fileName(), date.error().description));
    }
}

}
