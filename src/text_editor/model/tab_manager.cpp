#include "text_editor/model/tab_manager.h"

#include "platform/atomic_file.h"
#include "platform/bookmark.h"
#include "platform/file_panels.h"
#include "platform/printed_lines.h"
#include "text_editor/model/file_contents.h"
#include "text_editor/model/text_codec.h"
#include "text_editor/syntax/syntax_highlighter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace qm {

namespace {

QString lastPathComponent(const QString& path) { return QFileInfo(path).fileName(); }

// Two paths name the same file when they agree after removing dot segments
// and resolving symbolic links.
QString comparisonKey(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    return canonical.isEmpty() ? clean : canonical;
}

// "notes.log" is offered as "notes.txt", "page.HTML" as "page.html", an
// untitled tab as "Untitled.txt".
QString suggestedSaveName(const Tab& tab)
{
    if (!tab.hasFile())
        return QStringLiteral("Untitled.txt");
    const QString name = lastPathComponent(tab.filePath());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && dot + 1 < name.size();
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1).toLower() : QString();
    return base + QLatin1Char('.') + (SyntaxHighlighter::isLanguageExtension(extension) ? extension : QStringLiteral("txt"));
}

// Replaces `removed` units at `position` by `inserted`, moving whichever side
// of the edit is shorter: QString always moves what follows the edit, nearly
// the whole text for a keystroke near the start of a large file, while units
// taken at the front, or added into room there, only move its start.
void replaceMovingTheShorterSide(QString& text, qsizetype position, qsizetype removed, QStringView inserted)
{
    const qsizetype change = inserted.size() - removed;
    const std::less<const QChar*> before;
    const bool insertedIsInText = !before(inserted.data(), text.constData())
                                  && before(inserted.data(), text.constData() + text.size());
    // Growing at the front only into room a removal left there: making new room
    // would allocate and copy the whole text.
    const bool hasRoomAtFront = change < 0 || text.data_ptr().freeSpaceAtBegin() >= change;
    if (change == 0 || insertedIsInText || !hasRoomAtFront || position >= text.size() - position - removed) {
        text.replace(position, removed, inserted.constData(), inserted.size());
        return;
    }
    if (change > 0) {
        // Room at the front; what it holds is overwritten below.
        text.insert(0, inserted.constData(), change);
        QChar* units = text.data();
        std::copy(units + change, units + change + position, units);
        std::copy(inserted.begin(), inserted.end(), units + position);
        return;
    }
    QChar* units = text.data();
    std::copy_backward(units, units + position, units + position - change);
    std::copy(inserted.begin(), inserted.end(), units + position - change);
    text.remove(0, -change);
}

QString unreadableText(const QString& path, TextFileEncoding encoding)
{
    return QStringLiteral("The file \"%1\" couldn't be opened using text encoding %2.")
        .arg(lastPathComponent(path), displayName(encoding));
}

QString unwritableText(const QString& path, TextFileEncoding encoding)
{
    return QStringLiteral("The file \"%1\" couldn't be saved using text encoding %2.")
        .arg(lastPathComponent(path), displayName(encoding));
}

}

// ---------------------------------------------------------------------------
// Errors

QString TabManager::caseName(AutosaveError error)
{
    switch (error) {
    case AutosaveError::fileChangedOutsideApp: return QStringLiteral("fileChangedOutsideApp");
    case AutosaveError::modificationDateUnavailable: return QStringLiteral("modificationDateUnavailable");
    }
    Q_UNREACHABLE();
    return QString();
}

QString TabManager::description(AutosaveError error)
{
    switch (error) {
    case AutosaveError::fileChangedOutsideApp:
        return QStringLiteral("The file changed outside the app; autosave was skipped to avoid overwriting it.");
    case AutosaveError::modificationDateUnavailable: return QStringLiteral("The file modification date is unavailable.");
    }
    Q_UNREACHABLE();
    return QString();
}

// ---------------------------------------------------------------------------
// Lifecycle

TabManager::TabManager(SettingsStore& settings, FilePanels& panels, QObject* parent)
    : TabManager(settings, panels, Options{}, parent)
{
}

TabManager::TabManager(SettingsStore& settings, FilePanels& panels, const Options& options, QObject* parent)
    : QObject(parent), m_settings(settings), m_panels(panels), m_options(options)
{
    m_sessionSaveWorkItem = new QTimer(this);
    m_sessionSaveWorkItem->setSingleShot(true);
    m_sessionSaveWorkItem->setInterval(m_options.sessionSaveDelay);
    connect(m_sessionSaveWorkItem, &QTimer::timeout, this, &TabManager::saveSessionInBackground);
    // Results are printed and applied on this thread; the call is dropped
    // when the manager is gone.
    m_sessionWriter = std::make_unique<SessionWriter>([this] {
        QMetaObject::invokeMethod(this, &TabManager::takeSessionWriteResults, Qt::QueuedConnection);
    });

    m_previousSession = loadPreviousSession();
    m_tabs.append(Tab::empty());

    // Pending autosaves are not written at quit; the snapshot keeps the text.
    if (m_options.savesSessionAtQuit && QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TabManager::saveSessionNow);
}

TabManager::~TabManager()
{
    // Nothing may be lost at quit: the last state follows any running write.
    if (m_options.savesSessionAtQuit)
        saveSessionNow();
    else
        waitForSessionWrites();
}

// ---------------------------------------------------------------------------
// Published state

void TabManager::setPendingCloseTabIndex(std::optional<int> index)
{
    PublishScope scope(*this);
    m_pendingCloseTabIndex = index;
}

bool TabManager::canRestorePreviousSession() const
{
    return m_previousSession && !m_previousSession->tabs.isEmpty() && !m_hasChangedThisLaunch;
}

std::optional<Tab> TabManager::currentTab() const
{
    if (m_selectedTabIndex < 0 || m_selectedTabIndex >= m_tabs.size())
        return std::nullopt;
    return m_tabs.at(m_selectedTabIndex);
}

std::optional<int> TabManager::indexOfTab(const QUuid& id) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

Tab& TabManager::mutableTab(int index)
{
    m_tabsDirty = true;
    return m_tabs[index];
}

void TabManager::setHasChangedThisLaunch() { m_hasChangedThisLaunch = true; }

bool TabManager::isValidIndex(int index) const { return index >= 0 && index < m_tabs.size(); }

// ---------------------------------------------------------------------------
// Tab operations

void TabManager::newTab()
{
    PublishScope scope(*this);
    setHasChangedThisLaunch();
    scheduleSessionSave();
    m_tabs.append(Tab::empty());
    m_tabsDirty = true;
    m_selectedTabIndex = int(m_tabs.size()) - 1;
}

void TabManager::openFile()
{
    FilePanelRequest request;
    request.title = QStringLiteral("Open File");
    if (const std::optional<QString> path = m_panels.chooseFileToOpen(request))
        openFile(*path);
}

void TabManager::openFile(const QString& path)
{
    openFile(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void TabManager::openFile(const QUrl& url)
{
    PublishScope scope(*this);
    if (!url.isLocalFile()) {
        PrintedLines::print(QStringLiteral("Error opening dropped item: expected a file URL"));
        return;
    }
    const QString path = url.toLocalFile();
    const QString key = comparisonKey(path);
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).hasFile() && comparisonKey(m_tabs.at(i).filePath()) == key) {
            selectTab(i);
            return;
        }
    }

    const bool access = Bookmark::startAccessing(path);
    QString error;
    std::optional<FileContents> contents = FileContents::read(path, &error);
    std::optional<QString> text;
    TextFileEncoding encoding = TextFileEncoding::utf8;
    if (contents) {
        TextCodec::Decoded decoded = TextCodec::detectAndDecode(contents->bytes);
        encoding = decoded.encoding;
        text = std::move(decoded.text);
        if (!text)
            error = unreadableText(path, encoding);
    }
    if (!text) {
        if (access)
            Bookmark::stopAccessing(path);
        PrintedLines::print(QStringLiteral("Error opening file: ") + error);
        return;
    }
    if (!contents->stableDate) {
        PrintedLines::print(QStringLiteral("Autosave disabled for %1: unable to establish a stable modification date")
                                .arg(lastPathComponent(path)));
    }

    Tab tab;
    tab.content = std::move(*text);
    tab.fileURL = url;
    tab.hasSecurityScopedAccess = access;
    tab.encoding = encoding;
    tab.fileModificationDate = contents->stableDate;
    tab.hasBOM = beginsWithByteOrderMark(contents->bytes, encoding);
    contents.reset(); // the bytes of a big file are not needed any longer

    setHasChangedThisLaunch();
    scheduleSessionSave();

    std::optional<int> target;
    if (isValidIndex(m_selectedTabIndex) && m_tabs.at(m_selectedTabIndex).isPristine())
        target = m_selectedTabIndex;
    else {
        const auto pristine = std::find_if(m_tabs.cbegin(), m_tabs.cend(), [](const Tab& t) { return t.isPristine(); });
        if (pristine != m_tabs.cend())
            target = int(pristine - m_tabs.cbegin());
    }
    if (target) {
        mutableTab(*target) = std::move(tab);
        m_selectedTabIndex = *target;
    } else {
        m_tabs.append(std::move(tab));
        m_tabsDirty = true;
        m_selectedTabIndex = int(m_tabs.size()) - 1;
    }
}

void TabManager::selectTab(int index)
{
    PublishScope scope(*this);
    if (!isValidIndex(index))
        return;
    if (index != m_selectedTabIndex)
        scheduleSessionSave();
    m_selectedTabIndex = index;
}

void TabManager::updateCurrentTabContent(const QString& text)
{
    PublishScope scope(*this);
    if (!isValidIndex(m_selectedTabIndex) || m_tabs.at(m_selectedTabIndex).content == text)
        return;
    mutableTab(m_selectedTabIndex).content = text;
    currentTabTextChanged();
}

void TabManager::replaceInCurrentTab(qsizetype position, qsizetype removedLength, QStringView inserted)
{
    PublishScope scope(*this);
    if (!isValidIndex(m_selectedTabIndex))
        return;
    const QString& content = m_tabs.at(m_selectedTabIndex).content;
    Q_ASSERT(position >= 0 && removedLength >= 0 && position + removedLength <= content.size());
    if (position < 0 || removedLength < 0 || position + removedLength > content.size())
        return;
    if (QStringView(content).mid(position, removedLength) == inserted)
        return;
    replaceMovingTheShorterSide(mutableTab(m_selectedTabIndex).content, position, removedLength, inserted);
    currentTabTextChanged();
}

void TabManager::currentTabTextChanged()
{
    Tab& tab = mutableTab(m_selectedTabIndex);
    tab.isEdited = true;
    setHasChangedThisLaunch();
    scheduleSessionSave();
    scheduleAutosave(tab);
}

void TabManager::requestCloseTab(int index)
{
    PublishScope scope(*this);
    if (!isValidIndex(index))
        return;
    if (m_tabs.at(index).isEdited)
        m_pendingCloseTabIndex = index;
    else
        closeTab(index);
}

void TabManager::discardChangesAndCloseTab(int index)
{
    PublishScope scope(*this);
    if (!isValidIndex(index))
        return;
    mutableTab(index).isEdited = false;
    closeTab(index);
}

void TabManager::closeTab(int index)
{
    PublishScope scope(*this);
    Q_ASSERT(isValidIndex(index));
    if (!isValidIndex(index))
        return;
    m_pendingCloseTabIndex.reset();
    scheduleSessionSave();
    const Tab& tab = m_tabs.at(index);
    cancelAutosave(tab.id);
    if (tab.hasSecurityScopedAccess && tab.hasFile())
        Bookmark::stopAccessing(tab.filePath());
    m_tabsDirty = true;
    if (m_tabs.size() == 1) {
        m_tabs[0] = Tab::empty();
        m_selectedTabIndex = 0;
        return;
    }
    m_tabs.removeAt(index);
    // Closing the selected tab selects the one before it; closing one before
    // the selected tab keeps the same tab selected.
    if (m_selectedTabIndex >= index)
        m_selectedTabIndex = std::max(0, m_selectedTabIndex - 1);
}

bool TabManager::saveTab(int index)
{
    if (!isValidIndex(index))
        return false;
    if (!m_tabs.at(index).hasFile())
        return saveTabAs(index);

    PublishScope scope(*this);
    const QString path = m_tabs.at(index).filePath();
    const QString error = write(m_tabs.at(index), path);
    if (!error.isEmpty()) {
        PrintedLines::print(QStringLiteral("Error saving file: ") + error);
        return false;
    }
    mutableTab(index).isEdited = false;
    refreshModificationDate(index, path);
    cancelAutosave(m_tabs.at(index).id);
    scheduleSessionSave();
    return true;
}

bool TabManager::saveTabAs(int index)
{
    if (!isValidIndex(index))
        return false;
    const QUuid id = m_tabs.at(index).id;

    // The panel runs its own event loop: nothing may be held across it.
    FilePanelRequest request;
    request.title = QStringLiteral("Save File");
    request.nameFieldLabel = QStringLiteral("File name:");
    request.suggestedName = suggestedSaveName(m_tabs.at(index));
    const std::optional<QString> chosen = m_panels.chooseSaveLocation(request);
    if (!chosen)
        return false;

    PublishScope scope(*this);
    const std::optional<int> current = indexOfTab(id);
    if (!current)
        return false;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    const bool access = Bookmark::startAccessing(path);
    const QString error = write(m_tabs.at(*current), path);
    if (!error.isEmpty()) {
        if (access)
            Bookmark::stopAccessing(path);
        PrintedLines::print(QStringLiteral("Error saving file: ") + error);
        return false;
    }
    Tab& tab = mutableTab(*current);
    if (tab.hasSecurityScopedAccess && tab.hasFile())
        Bookmark::stopAccessing(tab.filePath());
    tab.fileURL = QUrl::fromLocalFile(path);
    tab.isEdited = false;
    tab.hasSecurityScopedAccess = access;
    refreshModificationDate(*current, path);
    cancelAutosave(id);
    scheduleSessionSave();
    return true;
}

bool TabManager::saveCurrentTab(TextFileEncoding encoding)
{
    if (!isValidIndex(m_selectedTabIndex))
        return false;
    {
        PublishScope scope(*this);
        Tab& tab = mutableTab(m_selectedTabIndex);
        tab.encoding = encoding;
        if (byteOrderMark(encoding).isEmpty())
            tab.hasBOM = false;
        tab.isEdited = true;
        setHasChangedThisLaunch();
        scheduleSessionSave();
    }
    return saveTab(m_selectedTabIndex);
}

void TabManager::reopenTab(const QUuid& id, TextFileEncoding encoding)
{
    PublishScope scope(*this);
    const std::optional<int> index = indexOfTab(id);
    if (!index || !m_tabs.at(*index).hasFile())
        return;
    const QString path = m_tabs.at(*index).filePath();
    const bool access = Bookmark::startAccessing(path);

    QString error;
    std::optional<FileContents> contents = FileContents::read(path, &error);
    std::optional<QString> text;
    if (contents) {
        text = decode(contents->bytes, encoding);
        if (!text)
            error = unreadableText(path, encoding);
    }
    if (text) {
        Tab& tab = mutableTab(*index);
        tab.content = std::move(*text);
        tab.encoding = encoding;
        tab.hasBOM = beginsWithByteOrderMark(contents->bytes, encoding);
        tab.isEdited = false;
        tab.fileModificationDate = contents->stableDate;
        cancelAutosave(id);
        setHasChangedThisLaunch();
        scheduleSessionSave();
    } else {
        PrintedLines::print(QStringLiteral("Error reopening file with %1: %2").arg(displayName(encoding), error));
    }
    if (access)
        Bookmark::stopAccessing(path);
}

// ---------------------------------------------------------------------------
// Encodings

TextFileEncoding TabManager::detectEncoding(QByteArrayView bytes) { return TextCodec::detect(bytes); }

std::optional<QString> TabManager::decode(QByteArrayView bytes, TextFileEncoding encoding)
{
    return TextCodec::decode(bytes, encoding);
}

QString TabManager::write(const Tab& tab, const QString& path)
{
    std::optional<QByteArray> bytes = TextCodec::encode(tab.content, tab.encoding);
    if (!bytes)
        return unwritableText(path, tab.encoding);
    if (tab.hasBOM)
        bytes->prepend(byteOrderMark(tab.encoding));
    return AtomicFile::write(path, *bytes);
}

}
