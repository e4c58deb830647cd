// What the notes window does: opening and closing notes, following the
// model's selection, Find, and the sidebar, side-by-side and Edit/Preview
// switches. The model's saves are synchronous, so each step's effects are
// done before the next step starts.
#include "notes/ui/note_view.h"

#include "notes/ui/notes_sidebar.h"
#include "notes/workspace/note_paths.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"
#include "state/find_state.h"
#include "state/pane_activity.h"

#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace qm {

bool NoteView::isSelected(const QString& url) const
{
    return m_model.hasSelectedNote() && m_model.selectedNoteURL() == url;
}

void NoteView::flushPendingEdits() { m_model.document().flushPendingEdits(); }

void NoteView::endTextEditing()
{
    // A text field (the sidebar's search) keeps its focus; a text view lets go.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window())
        return;
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        focused->clearFocus();
}

void NoteView::openNote(const QString& url, bool focusEditor)
{
    const QString id = documentID(url);
    if (!isSelected(url)) {
        endTextEditing();
        // A failure leaves everything as it was; the model shows its message.
        // A long note opens once read, and its tab comes with the selection.
        if (!m_model.saveSelectedNoteNow() || !m_model.beginOpeningNote(url))
            return;
        if (isSelected(url) && !m_openNoteURLs.contains(url)) {
            m_openNoteURLs.append(url);
            refresh();
        }
    }
    if (focusEditor)
        m_formatting.setFocusRequest(id);
}

void NoteView::closeTab(const QString& url)
{
    const qsizetype index = m_openNoteURLs.indexOf(url);
    if (index < 0)
        return;
    if (!isSelected(url)) {
        m_openNoteURLs.removeAt(index);
        refresh();
        return;
    }
    if (m_openNoteURLs.size() == 1) {
        if (!m_model.saveSelectedNoteNow())
            return;
        m_model.clearSelection();
        m_openNoteURLs.removeOne(url);
        refresh();
        return;
    }
    // The right-hand neighbour, or the left-hand one for the last tab.
    const QString neighbour = m_openNoteURLs[index + 1 < m_openNoteURLs.size() ? index + 1 : index - 1];
    openNote(neighbour, true);
    // Switching may have changed the tabs: the closed one is found again.
    // A long neighbour opens once read.
    if (isSelected(neighbour) || m_model.noteBeingOpened() == neighbour) {
        m_openNoteURLs.removeOne(url);
        refresh();
    }
}

void NoteView::restoreSelectionTab()
{
    if (m_model.hasSelectedNote())
        m_openNoteURLs = {m_model.selectedNoteURL()};
    refresh();
    syncFindBar();
}

void NoteView::handleSelectionChange(const QString& url)
{
    m_formatting.setRequest(std::nullopt);
    // Every newly selected note starts in the preview.
    m_isEditing = false;
    m_openNoteURLs.removeIf([](const QString& tab) { return !QFileInfo::exists(tab); });
    if (!url.isEmpty() && !m_openNoteURLs.contains(url))
        m_openNoteURLs.append(url);
    refresh();
    if (m_findState.isPresented())
        syncFindBar();
}

void NoteView::handleNoteURLChange(const NoteURLChange& change)
{
    const QString from = NotePaths::key(change.url);
    if (change.kind == NoteURLChange::Kind::deleted) {
        m_openNoteURLs.removeIf([&](const QString& tab) { return NotePaths::key(tab) == from; });
        refresh();
        return;
    }
    const QString to = NotePaths::key(change.newURL);
    QStringList tabs;
    QStringList keys;
    for (const QString& tab : std::as_const(m_openNoteURLs)) {
        const QString url = NotePaths::key(tab) == from ? change.newURL : tab;
        // A note that had a tab under each name keeps the first.
        const QString key = NotePaths::key(url);
        if (keys.contains(key))
            continue;
        keys.append(key);
        tabs.append(url);
    }
    if (m_model.hasSelectedNote() && NotePaths::key(m_model.selectedNoteURL()) == to && !keys.contains(to))
        tabs.append(change.newURL);
    m_openNoteURLs = tabs;
    refresh();
}

void NoteView::syncFindBar()
{
    // Find is the shown pane's: the hidden notes pane neither opens its bar
    // nor cancels the text editor's.
    if (!m_findState.isPresented() || !PaneActivity::isPaneActive(this))
        return;
    if (m_model.hasSelectedNote() && NotePaths::isNoteFile(m_model.selectedNoteURL())) {
        m_noteSearch.present();
        return;
    }
    m_findState.setPresented(false);
}

void NoteView::closeFindBar()
{
    m_noteSearch.dismiss();
    m_findState.setPresented(false);
}

// A hidden sidebar is removed; shown again it starts afresh.
void NoteView::toggleSidebar()
{
    m_isSidebarVisible = !m_isSidebarVisible;
    if (m_isSidebarVisible) {
        makeSidebar();
    } else {
        delete m_sidebar;
        m_sidebar = nullptr;
    }
    refresh();
}

void NoteView::toggleSplitView()
{
    // A tick the preview has not stored yet is stored before the preview may go.
    flushPendingEdits();
    m_settings.setValue(splitViewKey, !isSplitView());
    if (m_model.hasSelectedNote())
        m_formatting.setFocusRequest(documentID(m_model.selectedNoteURL()));
}

void NoteView::toggleEditing(const QString& url)
{
    flushPendingEdits();
    setEditing(!m_isEditing);
    m_formatting.setFocusRequest(documentID(url));
}

}
