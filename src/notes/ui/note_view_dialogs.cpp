// The notes window's dialogs: the rename, heading and hyperlink sheets, the
// "Notes" alert and the delete confirmation. They collect the user's input
// and pass it to the model unchecked; the model's message reports a refusal.
#include "notes/ui/note_view.h"

#include "notes/ui/note_sheet.h"
#include "notes/workspace/note_paths.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/alerts.h"

#include <QTimer>

namespace qm {

namespace {
const NoteSheet::Content kRenameSheet{QStringLiteral("Rename Note"), QStringLiteral("Note name"),
                                      QStringLiteral("Rename"), 320};
const NoteSheet::Content kNewHeadingSheet{QStringLiteral("New Heading"), QStringLiteral("Heading name"),
                                          QStringLiteral("Create"), 320};
const NoteSheet::Content kRenameHeadingSheet{QStringLiteral("Rename Heading"), QStringLiteral("Heading name"),
                                             QStringLiteral("Rename"), 320};
const NoteSheet::Content kLinkSheet{QStringLiteral("Insert Hyperlink"), QStringLiteral("https://example.com"),
                                    QStringLiteral("Insert"), 360};
}

void NoteView::buildSheets()
{
    m_renameSheet = new NoteSheet(this);
    m_renameSheet->onTextChanged = [this](const QString& text) { m_renameText = text; };
    m_renameSheet->onCommit = [this] { commitRename(); };
    m_renameSheet->onCancel = [this] { cancelRename(); };

    m_headingSheet = new NoteSheet(this);
    m_headingSheet->onTextChanged = [this](const QString& text) { m_headingTitle = text; };
    m_headingSheet->onCommit = [this] { commitHeading(); };
    m_headingSheet->onCancel = [this] { cancelHeading(); };

    m_linkSheet = new NoteSheet(this);
    m_linkSheet->onTextChanged = [this](const QString& text) { m_linkURL = text; };
    m_linkSheet->onCommit = [this] { commitLink(); };
    m_linkSheet->onCancel = [this] { cancelLink(); };
}

// ---- Rename ----------------------------------------------------------------------------

void NoteView::beginRename(const QString& url)
{
    m_renameTargetURL = url;
    m_renameText = NotePaths::baseName(url);
    m_isRenamePresented = true;
    m_renameSheet->present(kRenameSheet, m_renameText);
}

void NoteView::commitRename()
{
    if (!m_renameTargetURL)
        return;
    // The model trims, keeps the extension and refuses what it must; the
    // tabs follow a rename through its notice.
    m_model.renameNote(*m_renameTargetURL, m_renameText);
    m_isRenamePresented = false;
    m_renameSheet->dismiss();
}

void NoteView::cancelRename()
{
    // The target stays recorded until the next rename begins.
    m_isRenamePresented = false;
    m_renameSheet->dismiss();
}

// ---- Headings ----------------------------------------------------------------------------

void NoteView::beginNewHeading()
{
    m_headingToRename.reset();
    m_headingTitle.clear();
    m_isHeadingPresented = true;
    m_headingSheet->present(kNewHeadingSheet, m_headingTitle);
}

void NoteView::beginRenameHeading(const NoteHeading& heading)
{
    m_headingToRename = heading;
    m_headingTitle = heading.title;
    m_isHeadingPresented = true;
    m_headingSheet->present(kRenameHeadingSheet, m_headingTitle);
}

void NoteView::commitHeading()
{
    if (m_headingToRename)
        m_model.renameHeading(m_headingToRename->id, m_headingTitle);
    else
        m_model.addHeading(m_headingTitle);
    m_isHeadingPresented = false;
    m_headingToRename.reset();
    m_headingSheet->dismiss();
}

void NoteView::cancelHeading()
{
    m_isHeadingPresented = false;
    m_headingToRename.reset();
    m_headingSheet->dismiss();
}

// ---- Hyperlink ---------------------------------------------------------------------------

void NoteView::beginInsertLink(const QString& url)
{
    m_linkURL = QStringLiteral("https://");
    m_linkTargetDocumentID = documentID(url);
    m_isLinkPresented = true;
    m_linkSheet->present(kLinkSheet, m_linkURL);
}

void NoteView::commitLink()
{
    const QString address = m_linkURL.trimmed();
    // A link typed for a note that is no longer open is dropped.
    if (!address.isEmpty() && m_linkTargetDocumentID && m_model.hasSelectedNote()
        && documentID(m_model.selectedNoteURL()) == *m_linkTargetDocumentID) {
        m_formatting.post(*m_linkTargetDocumentID, NoteFormattingAction::link(address));
    }
    m_isLinkPresented = false;
    m_linkTargetDocumentID.reset();
    m_linkSheet->dismiss();
}

void NoteView::cancelLink()
{
    m_isLinkPresented = false;
    m_linkSheet->dismiss();
}

// ---- Delete ------------------------------------------------------------------------------

void NoteView::requestDelete(const QString& url)
{
    const std::optional<bool> holdsText = m_model.deletionCheck(url);
    if (!holdsText)
        return; // the model's message says why
    if (!*holdsText) {
        m_model.deleteNote(url);
        return;
    }
    m_deleteTargetURL = url;
    m_isDeleteConfirmationPresented = true;
    // After the menu or click that asked has finished.
    QTimer::singleShot(0, this, &NoteView::presentDeleteConfirmation);
}

void NoteView::presentDeleteConfirmation()
{
    if (!m_isDeleteConfirmationPresented)
        return;
    const QString name = m_deleteTargetURL ? NotePaths::baseName(*m_deleteTargetURL) : QStringLiteral("note");
    AlertRequest request;
    request.title = QStringLiteral("Delete \u201C") + name + QStringLiteral("\u201D?");
    request.message = QStringLiteral("This note contains text. This action cannot be undone.");
    request.buttons = {{QStringLiteral("Delete"), AlertRequest::Role::destructive},
                       {QStringLiteral("Cancel"), AlertRequest::Role::cancel}};
    const int answer = m_alerts.ask(request);
    m_isDeleteConfirmationPresented = false;
    if (answer == 0)
        confirmDelete();
    else
        cancelDelete();
}

void NoteView::confirmDelete()
{
    if (m_deleteTargetURL)
        m_model.deleteNote(*m_deleteTargetURL);
    m_deleteTargetURL.reset();
}

void NoteView::cancelDelete() { m_deleteTargetURL.reset(); }

// ---- "Notes" alert -------------------------------------------------------------------------

void NoteView::scheduleErrorAlert()
{
    // After the operation that set the message has finished.
    if (m_isErrorAlertScheduled)
        return;
    m_isErrorAlertScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_isErrorAlertScheduled = false;
        presentErrorAlert();
    });
}

void NoteView::presentErrorAlert()
{
    const QString message = m_model.errorMessage();
    if (message.isEmpty() || m_isPresentingErrorAlert)
        return;
    AlertRequest request;
    request.title = QStringLiteral("Notes");
    request.message = message;
    request.buttons = {{QStringLiteral("OK"), AlertRequest::Role::cancel}};
    // Return keeps to OK: the alert may come up while the user is typing.
    request.defaultButton = 0;
    // Edits that cannot be saved would otherwise block every switch, and be lost at quit.
    const bool offersCopy = m_model.hasUnsavableEdits();
    if (offersCopy)
        request.buttons.append({QStringLiteral("Keep My Edits as a Copy"), AlertRequest::Role::normal});

    m_isPresentingErrorAlert = true;
    const int answer = m_alerts.ask(request);
    m_isPresentingErrorAlert = false;

    if (m_model.errorMessage() == message)
        m_model.setErrorMessage(QString());
    else if (!m_model.errorMessage().isEmpty())
        scheduleErrorAlert(); // a message that came while this one was shown
    if (offersCopy && answer == 1)
        m_model.keepEditsAsConflictCopyAndReload();
}

}
