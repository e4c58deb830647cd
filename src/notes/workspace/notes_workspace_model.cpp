#include "notes/workspace/notes_workspace_model.h"

#include "notes/workspace/note_file_conflict_error.h"
#include "platform/whole_file.h"
#include "notes/workspace/note_folder_scan.h"
#include "notes/workspace/note_paths.h"
#include "notes/workspace/note_text_decoding.h"
#include "notes/workspace/notes_organization_transfer_error.h"
#include "notes/workspace/notes_sidebar_metadata.h"
#include "platform/atomic_file.h"
#include "platform/bookmark.h"
#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace qm {

namespace {

Error noSuchFile() { return Error::fromErrno(ENOENT); }

Error invalidPath() { return NotesOrganizationTransfer::error(NotesOrganizationTransferError::invalidAssignmentPath); }

// Anything at the path, a dangling symbolic link included.
bool somethingExists(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

}

// ---- Construction -----------------------------------------------------------

NotesWorkspaceModel::NotesWorkspaceModel(SettingsStore& settings, QObject* parent)
    : NotesWorkspaceModel(settings, Options(), parent)
{
}

NotesWorkspaceModel::NotesWorkspaceModel(SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_options(std::move(options))
{
    if (m_options.defaultFolder.isEmpty())
        m_options.defaultFolder = defaultNotesFolder();
    m_options.defaultFolder = NotePaths::key(QFileInfo(m_options.defaultFolder).absoluteFilePath());

    m_autosaveTimer.setSingleShot(true);
    m_autosaveTimer.setInterval(m_options.autosaveDelay);
    connect(&m_autosaveTimer, &QTimer::timeout, this, &NotesWorkspaceModel::autosaveFired);

    m_rootURL = m_options.defaultFolder;
    restoreFolderFromBookmark();
    if (m_options.observeApplication)
        observeApplication();
}

NotesWorkspaceModel::~NotesWorkspaceModel() = default;

QString NotesWorkspaceModel::defaultNotesFolder()
{
    static const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Quillmere/Notes");
    return folder;
}

void NotesWorkspaceModel::restoreFolderFromBookmark()
{
    if (!m_settings.contains(folderBookmarkKey))
        return;
    const auto resolved = Bookmark::resolve(m_settings.value(folderBookmarkKey).toByteArray());
    if (!resolved) {
        m_settings.remove(folderBookmarkKey);
        m_rootURL = m_options.defaultFolder;
        setErrorMessage(QStringLiteral("Unable to restore the saved Notes folder: ") + noSuchFile().description);
        return;
    }
    m_rootURL = NotePaths::key(*resolved);
    m_hasSecurityScopedAccess = Bookmark::startAccessing(m_rootURL);
}

void NotesWorkspaceModel::observeApplication()
{
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &NotesWorkspaceModel::applicationWillTerminate);
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refreshAfterActivation();
        });
    }
}

// ---- Published state ------------------------------------------------------------

void NotesWorkspaceModel::setErrorMessage(const QString& message)
{
    m_errorMessage = message;
    emit errorMessageChanged(m_errorMessage);
}

void NotesWorkspaceModel::setNotes(QList<NoteTreeItem> notes)
{
    m_notes = std::move(notes);
    emit notesChanged();
}

void NotesWorkspaceModel::setHeadings(QList<NoteHeading> headings)
{
    m_headings = std::move(headings);
    emit headingsChanged();
}

void NotesWorkspaceModel::setNoteAssignments(NoteOrdering::Assignments assignments)
{
    m_noteAssignments = std::move(assignments);
    emit noteAssignmentsChanged();
}

void NotesWorkspaceModel::setNoteOrder(QStringList order)
{
    m_noteOrder = std::move(order);
    emit noteOrderChanged();
}

void NotesWorkspaceModel::setRootURL(const QString& url)
{
    m_rootURL = url;
    emit rootURLChanged(m_rootURL);
}

// ---- Folder and lifecycle -----------------------------------------------------------

void NotesWorkspaceModel::loadWorkspace()
{
    m_hasLoadedWorkspace = true;
    if (hasSelectedNote() && !saveSelectedNoteNow())
        return;

    const auto fail = [this](const Error& error) {
        setErrorMessage(QStringLiteral("Unable to load the notes folder: ") + error.description);
    };
    switch (FileInfo::kind(m_rootURL)) {
    case FileInfo::Kind::missing:
        // A folder the user chose is never recreated behind their back.
        if (m_settings.contains(folderBookmarkKey))
            return fail(noSuchFile());
        if (const Result<> made = AtomicFile::ensureFolder(m_rootURL); !made)
            return fail(made.error());
        break;
    case FileInfo::Kind::folder:
        break;
    default:
        return fail(noSuchFile());
    }

    loadSidebarMetadata();
    if (const Result<> done = reloadNoteList(); !done)
        return fail(done.error());

    if (hasSelectedNote() && fileExists(m_selectedNoteURL)) {
        openNote(m_selectedNoteURL);
        return;
    }
    if (const auto first = firstNoteURL(m_notes))
        openNote(*first);
    else
        clearOpenNote();
}

Error NotesWorkspaceModel::currentNoteNotSavedError() const
{
    return {errorDomain, currentNoteNotSaved,
            m_errorMessage.isEmpty() ? QStringLiteral("Unable to save the current note.") : m_errorMessage};
}

Result<> NotesWorkspaceModel::changeNotesFolder(const QString& folder)
{
    setErrorMessage(QString());
    if (!saveSelectedNoteNow())
        return currentNoteNotSavedError();

    const QString newFolder = NotePaths::key(QFileInfo(folder).absoluteFilePath());
    if (FileInfo::kind(newFolder) != FileInfo::Kind::folder)
        return noSuchFile();
    const bool started = Bookmark::startAccessing(newFolder);
    m_settings.setValue(folderBookmarkKey, Bookmark::create(newFolder));
    if (m_hasSecurityScopedAccess)
        Bookmark::stopAccessing(m_rootURL);
    m_hasSecurityScopedAccess = started;
    setRootURL(newFolder);
    resetWorkspaceState();
    loadWorkspace();
    return {};
}

Result<> NotesWorkspaceModel::resetNotesFolderToDefault()
{
    setErrorMessage(QString());
    if (!saveSelectedNoteNow())
        return currentNoteNotSavedError();
    if (m_hasSecurityScopedAccess)
        Bookmark::stopAccessing(m_rootURL);
    m_settings.remove(folderBookmarkKey);
    m_hasSecurityScopedAccess = false;
    setRootURL(m_options.defaultFolder);
    resetWorkspaceState();
    loadWorkspace();
    return {};
}

void NotesWorkspaceModel::resetWorkspaceState()
{
    m_contentIndex.removeAll();
    m_loadedMetadataRootPath.reset();
    setHeadings({});
    setNoteAssignments({});
    setNoteOrder({});
    setNotes({});
    clearOpenNote();
}

void NotesWorkspaceModel::refreshAfterActivation()
{
    if (m_loadedMetadataRootPath != NotePaths::key(m_rootURL))
        return;
    const auto fail = [this](const Error& error) {
        setErrorMessage(QStringLiteral("Unable to refresh notes: ") + error.description);
    };
    if (const Result<> done = reloadNoteList(); !done)
        return fail(done.error());
    if (!hasSelectedNote())
        return;

    if (fileExists(m_selectedNoteURL)) {
        const auto date = modificationDate(m_selectedNoteURL);
        if (!date)
            return fail(date.error());
        if (m_selectedNoteModificationDate == *date)
            return;
        cancelAutosave();
        m_document.flushPendingEdits();
        const bool hasEdits = !m_lastSavedContent || *m_lastSavedContent != m_document.text();
        if (hasEdits)
            setErrorMessage(NoteFileConflict::description(NoteFileConflictError::modifiedExternally));
        else
            openNote(m_selectedNoteURL);
        return;
    }

    m_document.flushPendingEdits();
    cancelAutosave();
    if (m_lastSavedContent && *m_lastSavedContent == m_document.text()) {
        clearOpenNote();
        if (const auto first = firstNoteURL(m_notes))
            openNote(*first);
        return;
    }
    setErrorMessage(QStringLiteral("The selected note was removed outside Quillmere. Your unsaved edits were kept."));
}

void NotesWorkspaceModel::applicationWillTerminate()
{
    if (saveSelectedNoteNow() || !hasSelectedNote() || !lastSaveFailedOnConflict())
        return;
    // Quitting would drop edits that cannot go into their own file; a copy
    // beside it shows up in the sidebar at the next start.
    const auto copy = writeConflictCopy(m_selectedNoteURL, m_document.text());
    if (!copy)
        setErrorMessage(QStringLiteral("Unable to save a copy of the note: ") + copy.error().description);
}

// ---- Scan and note list -------------------------------------------------------------

Result<QList<NoteTreeItem>> NotesWorkspaceModel::scanNotes(const QString& folder, QStringList& warnings)
{
    return scanNoteFolder(folder, warnings);
}

Result<> NotesWorkspaceModel::reloadNoteList()
{
    QStringList warnings;
    auto tree = scanNotes(m_rootURL, warnings);
    if (!tree)
        return tree.error();

    const QStringList listedURLs = flattenNoteURLs(*tree);
    QStringList listedKeys;
    listedKeys.reserve(listedURLs.size());
    for (const QString& url : listedURLs)
        listedKeys.append(NotePaths::key(url));
    const QSet<QString> listed(listedKeys.begin(), listedKeys.end());
    QSet<QUuid> headingIds;
    for (const NoteHeading& heading : m_headings)
        headingIds.insert(heading.id);
    const NoteOrdering::Assignments previousAssignments = m_noteAssignments;
    const QStringList previousOrder = m_noteOrder;

    // A folder that could not be read keeps its notes' places and headings.
    const bool complete = warnings.isEmpty();
    NoteOrdering::Assignments assignments;
    for (auto it = m_noteAssignments.constBegin(); it != m_noteAssignments.constEnd(); ++it) {
        if (headingIds.contains(it.value()) && (!complete || listed.contains(it.key())))
            assignments.insert(it.key(), it.value());
    }
    QStringList order;
    if (complete) {
        for (const QString& key : m_noteOrder) {
            if (listed.contains(key))
                order.append(key);
        }
    } else {
        order = m_noteOrder;
    }
    QSet<QString> ordered(order.begin(), order.end());
    for (const QString& key : listedKeys) {
        if (!ordered.contains(key)) {
            ordered.insert(key);
            order.append(key);
        }
    }

    setNoteAssignments(std::move(assignments));
    setNoteOrder(std::move(order));
    setNotes(sortNotes(*tree));

    if (complete && (m_noteAssignments != previousAssignments || m_noteOrder != previousOrder)
        && m_loadedMetadataRootPath == NotePaths::key(m_rootURL)) {
        if (Result<> done = saveSidebarMetadata(); !done)
            return done;
    }
    if (!complete)
        setErrorMessage(QStringLiteral("Some notes could not be listed:\n") + warnings.join(u'\n'));
    return {};
}

// ---- Opening and saving -------------------------------------------------------------

Result<FileTimestamp> NotesWorkspaceModel::modificationDate(const QString& url)
{
    return FileInfo::modificationTime(url);
}

bool NotesWorkspaceModel::openNote(const QString& url)
{
    { QMutexLocker drain(&m_noteSaveQueue); }

    const auto fail = [this](const Error& error) {
        setErrorMessage(QStringLiteral("Unable to open the note: ") + error.description);
        return false;
    };
    const Result<WholeFile> file = WholeFile::read(url);
    if (!file)
        return fail(file.error());
    if (!file->dateBefore)
        return fail(file->dateBefore.error());
    auto text = decodeNoteText(file->bytes);
    if (!text) {
        setErrorMessage(QStringLiteral("The note uses an unsupported text encoding."));
        return false;
    }
    const Result<FileTimestamp>& after = file->dateAfter;
    if (!after)
        return fail(after.error());
    if (file->changedDuringRead())
        return fail(NoteFileConflict::error(NoteFileConflictError::modifiedExternally));

    const bool selectionChanged = m_selectedNoteURL != url;
    m_selectedNoteURL = url;
    m_document.replaceText(*text);
    m_selectedNoteModificationDate = *after;
    m_lastSavedContent = *text;
    updateUnsavedChangesFlag();
    m_contentIndex.store(NotePaths::key(url), *after, NoteContentIndex::fold(*text));
    if (selectionChanged)
        emit selectedNoteURLChanged(m_selectedNoteURL);
    return true;
}

bool NotesWorkspaceModel::saveSelectedNoteNow()
{
    m_document.flushPendingEdits();
    cancelAutosave();
    if (!hasSelectedNote())
        return true;
    m_document.flushPendingEdits();
    return saveNote(m_document.text(), m_selectedNoteURL);
}

bool NotesWorkspaceModel::saveNote(const QString& text, const QString& url)
{
    if (m_lastSavedContent && *m_lastSavedContent == text) {
        updateUnsavedChangesFlag();
        return true;
    }
    const auto fail = [this](const Error& error) {
        m_lastSaveError = error;
        setErrorMessage(QStringLiteral("Unable to save the note: ") + error.description);
        return false;
    };
    if (!m_selectedNoteModificationDate)
        return fail(NoteFileConflict::error(NoteFileConflictError::modificationDateUnavailable));

    const auto written = [&] {
        QMutexLocker queue(&m_noteSaveQueue);
        return writeNoteIfUnchanged(text, url, *m_selectedNoteModificationDate);
    }();
    if (!written)
        return fail(written.error());

    m_lastSaveError.reset();
    m_selectedNoteModificationDate = *written;
    m_lastSavedContent = text;
    updateUnsavedChangesFlag();
    m_contentIndex.store(NotePaths::key(url), *written, NoteContentIndex::fold(text));
    return true;
}

Result<FileTimestamp> NotesWorkspaceModel::writeNoteIfUnchanged(const QString& text, const QString& url,
                                                                     const FileTimestamp& expectedModificationDate)
{
    const auto current = modificationDate(url);
    if (!current)
        return current.error();
    if (*current != expectedModificationDate)
        return NoteFileConflict::error(NoteFileConflictError::modifiedExternally);
    if (const Result<> written = AtomicFile::write(url, text.toUtf8()); !written)
        return written.error();
    return modificationDate(url);
}

void NotesWorkspaceModel::scheduleAutosave()
{
    if (hasSelectedNote() && !m_hasUnsavedChanges) {
        m_hasUnsavedChanges = true;
        emit hasUnsavedChangesChanged(true);
    }
    cancelAutosave();
    if (!hasSelectedNote())
        return;
    m_autosaveURL = m_selectedNoteURL;
    m_document.flushPendingEdits();
    m_autosaveText = m_document.text();
    m_autosaveTimer.start();
}

void NotesWorkspaceModel::cancelAutosave() { m_autosaveTimer.stop(); }

void NotesWorkspaceModel::autosaveFired()
{
    if (!hasSelectedNote() || NotePaths::key(m_selectedNoteURL) != NotePaths::key(m_autosaveURL))
        return;
    saveIfStillSelected(m_autosaveText, m_autosaveURL);
}

void NotesWorkspaceModel::saveIfStillSelected(const QString& text, const QString& url)
{
    if (!hasSelectedNote() || NotePaths::key(m_selectedNoteURL) != NotePaths::key(url))
        return;
    saveNote(text, url);
}

void NotesWorkspaceModel::clearSelection() { clearOpenNote(); }

void NotesWorkspaceModel::clearOpenNote()
{
    const bool selectionChanged = hasSelectedNote();
    m_selectedNoteURL.clear();
    m_document.replaceText(QString());
    m_selectedNoteModificationDate.reset();
    m_lastSavedContent.reset();
    updateUnsavedChangesFlag();
    if (selectionChanged)
        emit selectedNoteURLChanged(m_selectedNoteURL);
}

void NotesWorkspaceModel::updateUnsavedChangesFlag()
{
    const bool value = hasSelectedNote() && (!m_lastSavedContent || *m_lastSavedContent != m_document.text());
    if (value == m_hasUnsavedChanges)
        return;
    m_hasUnsavedChanges = value;
    emit hasUnsavedChangesChanged(value);
}

bool NotesWorkspaceModel::fileExists(const QString& path) const { return FileInfo::kind(path) != FileInfo::Kind::missing; }

// ---- Save conflicts -------------------------------------------------------------

bool NotesWorkspaceModel::lastSaveFailedOnConflict() const
{
    if (!m_lastSaveError)
        return false;
    return NoteFileConflict::isConflict(*m_lastSaveError, NoteFileConflictError::modifiedExternally)
        || NoteFileConflict::isConflict(*m_lastSaveError, NoteFileConflictError::modificationDateUnavailable)
        || !fileExists(m_selectedNoteURL);
}

Result<QString> NotesWorkspaceModel::writeConflictCopy(const QString& url, const QString& text)
{
    const QString folder = NotePaths::parentPath(url);
    const QString base = NotePaths::baseName(url);
    const QString extension = NotePaths::pathExtension(url);
    for (int number = 1;; ++number) {
        const QString suffix = number == 1 ? QStringLiteral(" (conflict)")
                                           : QStringLiteral(" (conflict %1)").arg(number);
        const QString name = base + suffix + (extension.isEmpty() ? QString() : u'.' + extension);
        const QString path = folder + u'/' + name;
        if (somethingExists(path))
            continue;
        QMutexLocker queue(&m_noteSaveQueue);
        if (const Result<> written = AtomicFile::write(path, text.toUtf8()); !written)
            return written.error();
        return path;
    }
}

bool NotesWorkspaceModel::keepEditsAsConflictCopyAndReload()
{
    if (!hasSelectedNote())
        return false;
    m_document.flushPendingEdits();
    cancelAutosave();
    const auto copy = writeConflictCopy(m_selectedNoteURL, m_document.text());
    if (!copy) {
        setErrorMessage(QStringLiteral("Unable to save a copy of the note: ") + copy.error().description);
        return false;
    }
    if (const Result<> done = reloadNoteList(); !done)
        setErrorMessage(QStringLiteral("Unable to refresh notes: ") + done.error().description);
    return openNote(fileExists(m_selectedNoteURL) ? m_selectedNoteURL : *copy);
}

// ---- Organisation file ----------------------------------------------------------

QString NotesWorkspaceModel::sidebarMetadataKey() const
{
    return legacyMetadataKeyPrefix + NotePaths::key(m_rootURL);
}

QString NotesWorkspaceModel::rootPrefix() const
{
    const QString root = NotePaths::key(m_rootURL);
    return root.endsWith(u'/') ? root : root + u'/';
}

QString NotesWorkspaceModel::organizationFilePath() const { return rootPrefix() + organizationFileName; }

bool NotesWorkspaceModel::isValidRelativeNotePath(const QString& path)
{
    // Only absolute paths are refused: on Linux a name beginning with "~" is
    // an ordinary file name.
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    if (components.contains(QStringLiteral("..")))
        return false;
    return NotePaths::isNoteFile(path);
}

Result<QString> NotesWorkspaceModel::relativeNotePath(const QString& absolutePath) const
{
    const QString path = NotePaths::key(absolutePath);
    const QString prefix = rootPrefix();
    if (!path.startsWith(prefix))
        return invalidPath();
    const QString relative = path.mid(prefix.size());
    if (!isValidRelativeNotePath(relative))
        return invalidPath();
    return relative;
}

Result<QString> NotesWorkspaceModel::resolveStoredNotePath(const QString& relativePath) const
{
    if (!isValidRelativeNotePath(relativePath))
        return invalidPath();
    const QString resolved = NotePaths::key(NotePaths::key(m_rootURL) + u'/' + relativePath);
    if (!resolved.startsWith(rootPrefix()))
        return invalidPath();
    return resolved;
}

Result<> NotesWorkspaceModel::saveSidebarMetadata()
{
    if (m_loadedMetadataRootPath != NotePaths::key(m_rootURL)) {
        return Error{errorDomain, organizationNotLoaded,
                         QStringLiteral("Unable to save note organization because it could not be loaded.")};
    }
    NotesSidebarMetadata metadata;
    metadata.headings = m_headings;
    for (auto it = m_noteAssignments.constBegin(); it != m_noteAssignments.constEnd(); ++it) {
        const auto relative = relativeNotePath(it.key());
        if (!relative)
            return relative.error();
        metadata.noteAssignments.insert(*relative, it.value());
    }
    for (const QString& key : m_noteOrder) {
        const auto relative = relativeNotePath(key);
        if (!relative)
            return relative.error();
        metadata.noteOrder.append(*relative);
    }
    return AtomicFile::write(organizationFilePath(), metadata.toJson());
}

void NotesWorkspaceModel::loadSidebarMetadata()
{
    const QString rootPath = NotePaths::key(m_rootURL);
    if (m_loadedMetadataRootPath == rootPath)
        return;
    setHeadings({});
    setNoteAssignments({});
    setNoteOrder({});
    if (const Result<> done = readOrganization(rootPath); !done) {
        m_loadedMetadataRootPath.reset();
        setHeadings({});
        setNoteAssignments({});
        setNoteOrder({});
        setErrorMessage(QStringLiteral("Unable to load note organization: ") + done.error().description);
    }
}

// Reads the organisation file, or takes over the older settings record when
// the folder has none. Leaves the organisation in memory only on success.
Result<> NotesWorkspaceModel::readOrganization(const QString& rootPath)
{
    const bool hasFile = somethingExists(organizationFilePath());
    const QString legacyKey = sidebarMetadataKey();
    if (!hasFile && !m_settings.contains(legacyKey)) {
        m_loadedMetadataRootPath = rootPath;
        return {};
    }

    QByteArray bytes;
    if (hasFile) {
        auto read = WholeFile::readBytes(organizationFilePath());
        if (!read)
            return read.error();
        bytes = std::move(read.value());
    } else {
        bytes = m_settings.value(legacyKey).toByteArray();
    }
    const auto metadata = NotesSidebarMetadata::fromJson(bytes);
    if (!metadata)
        return metadata.error();

    // The older record holds absolute paths; the file holds relative ones.
    const auto resolve = [&](const QString& stored) -> Result<QString> {
        if (hasFile)
            return resolveStoredNotePath(stored);
        const auto relative = relativeNotePath(stored);
        if (!relative)
            return relative.error();
        return resolveStoredNotePath(*relative);
    };
    NoteOrdering::Assignments assignments;
    for (auto it = metadata->noteAssignments.constBegin(); it != metadata->noteAssignments.constEnd(); ++it) {
        const auto path = resolve(it.key());
        if (!path)
            return path.error();
        assignments.insert(*path, it.value());
    }
    QStringList order;
    for (const QString& stored : metadata->noteOrder) {
        const auto path = resolve(stored);
        if (!path)
            return path.error();
        order.append(*path);
    }

    setHeadings(metadata->headings);
    setNoteAssignments(std::move(assignments));
    setNoteOrder(std::move(order));
    m_loadedMetadataRootPath = rootPath;
    if (!hasFile) {
        if (Result<> done = saveSidebarMetadata(); !done)
            return done;
    }
    m_settings.remove(legacyKey);
    return {};
}

// ---- Ordering and grouping -------------------------------------------------------

QList<NoteTreeItem> NotesWorkspaceModel::sortNotes(const QList<NoteTreeItem>& tree) const
{
    return NoteOrdering::sortNotes(tree, m_noteOrder);
}

std::map<NoteOrdering::HeadingFilter, QList<NoteTreeItem>>
NotesWorkspaceModel::notesByHeading(const QList<NoteTreeItem>& tree) const
{
    return NoteOrdering::notesByHeading(tree, m_noteAssignments);
}

QList<NoteTreeItem> NotesWorkspaceModel::noteTreeItems(const QList<NoteTreeItem>& tree,
                                                       const NoteOrdering::HeadingFilter& filter) const
{
    return NoteOrdering::noteTreeItems(tree, filter, m_noteAssignments);
}

std::optional<NoteTreeItem> NotesWorkspaceModel::noteTreeItem(const NoteTreeItem& item,
                                                              const NoteOrdering::HeadingFilter& filter) const
{
    return NoteOrdering::noteTreeItem(item, filter, m_noteAssignments);
}

}
