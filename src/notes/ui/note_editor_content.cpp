/*
 * Shows a note as preview, source editor or both, and carries the reading place from one layout to
 * the next. setContent is the entry: it calls build when the layout changes and otherwise updates
 * the views in place. build runs in a fixed order: keepPlace reads the old views, they are
 * deleted, the new ones are made, and restorePlace moves the editor. A null m_editor, m_preview or
 * m_splitter means the current layout has no such part, and the other methods branch on that.
 */
#include "notes/ui/note_editor_content.h"

#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

NoteEditorContent::NoteEditorContent(NoteDocument& document, NoteEditorFormatting& formatting,
                                     NoteSearchModel& search, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_formatting(formatting)
    , m_search(search)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

NoteEditorContent::Layout NoteEditorContent::layoutFor(bool isEditing, bool isSplit)
{
    if (isSplit)
        return Layout::sideBySide;
    return isEditing ? Layout::editor : Layout::preview;
}

void NoteEditorContent::setContent(const QString& documentID, bool isEditing, bool isSplit, const ThemeColors& colors,
                                   double fontScale)
{
    const Layout wanted = layoutFor(isEditing, isSplit);
    // m_layout starts as preview, so without m_isBuilt a first call asking for the preview would
    // build nothing.
    const bool rebuilds = !m_isBuilt || wanted != m_layout;
    if (rebuilds)
        build(wanted, documentID, colors, fontScale);
    // New colors restyle the views, so only a change passes them on.
    const bool colorsChanged = !rebuilds && colors != m_colors;
    m_colors = colors;
    if (m_editor) {
        m_editor->setDocumentID(documentID);
        if (colorsChanged)
            m_editor->setColors(colors);
        m_editor->setFontScale(fontScale);
    }
    if (m_preview) {
        m_preview->setDocumentID(documentID);
        if (colorsChanged)
            m_preview->setColors(colors);
        m_preview->setFontScale(fontScale);
    }
    // Comes after setFontScale, because the preview's minimum width follows its magnified text.
    applyPaneMinimums();
}

void NoteEditorContent::build(Layout layout, const QString& documentID, const ThemeColors& colors,
                              double fontScale)
{
    // Must come before the deletes below, as it asks the old views where they are.
    const std::optional<NoteLine> previewLine = keepPlace();
    // The views of the last layout go at once, so none of them acts on a
    // request meant for the new ones. Layouts change from the window's
    // buttons and selection, never from inside these views.
    if (m_splitter) {
        delete m_splitter; // with both halves
    } else {
        delete m_editor;
        delete m_preview;
    }
    m_splitter = nullptr;
    m_editor = nullptr;
    m_preview = nullptr;
    m_layout = layout;
    m_isBuilt = true;

    const bool hasEditor = layout != Layout::preview;
    const bool hasPreview = layout != Layout::editor;
    QWidget* parent = this;
    if (layout == Layout::sideBySide) {
        m_splitter = new QSplitter(Qt::Horizontal, this);
        m_splitter->setChildrenCollapsible(false);
        m_splitter->setHandleWidth(1);
        this->layout()->addWidget(m_splitter);
        parent = m_splitter;
    }
    if (hasEditor) {
        m_editor = new NoteMarkdownEditor(m_document, m_formatting, m_search, documentID, colors, fontScale, parent);
        // Goes through userEdited, which looks onUserEdit up at each edit, so the callback can be
        // installed or replaced after the views are built.
        m_editor->onUserEdit = [this] { userEdited(); };
    }
    if (hasPreview) {
        m_preview = new NoteMarkdownPreview(m_document, m_formatting, m_search, documentID,
                                            layout == Layout::sideBySide, colors, fontScale, parent);
        m_preview->onUserEdit = [this] { userEdited(); };
    }
    if (m_splitter) {
        applyPaneMinimums();
        m_splitter->addWidget(m_editor);
        m_splitter->addWidget(m_preview);
        // QSplitter shares its width out in proportion to these numbers, so the halves start equal
        // as far as their minimum widths allow.
        m_splitter->setSizes({1, 1});
    } else {
        this->layout()->addWidget(hasEditor ? static_cast<QWidget*>(m_editor) : m_preview);
    }
    restorePlace(documentID, previewLine);
}

void NoteEditorContent::applyPaneMinimums()
{
    if (!m_splitter)
        return;
    // A splitter exists only together with both views, so neither pointer needs a check here.
    m_editor->setMinimumWidth(minimumPaneWidth);
    // Wider when its magnified text needs it.
    m_preview->setMinimumWidth(std::max(minimumPaneWidth, m_preview->minimumSizeHint().width()));
}

std::optional<NoteEditorContent::NoteLine> NoteEditorContent::keepPlace()
{
    if (m_editor) {
        // Outlives the editor, so it is still there after a spell in the preview alone. It holds
        // one note's place; the next editor to go replaces it.
        m_sourcePlace = SourcePlace{m_editor->documentID(), m_editor->place()};
        return std::nullopt;
    }
    if (!m_preview)
        return std::nullopt;
    const std::optional<int> line = m_preview->firstVisibleSourceLine();
    const bool scrolled = !m_previewStart || m_previewStart->documentID != m_preview->documentID()
        || m_previewStart->line != line;
    if (!line || !scrolled)
        return std::nullopt;
    return NoteLine{m_preview->documentID(), *line};
}

void NoteEditorContent::restorePlace(const QString& documentID, const std::optional<NoteLine>& previewLine)
{
    // Stays empty while an editor is shown: the starting line only matters to a preview that is
    // alone.
    m_previewStart.reset();
    if (!m_editor) {
        if (const std::optional<int> line = m_preview->firstVisibleSourceLine())
            m_previewStart = NoteLine{documentID, *line};
        return;
    }
    // The preview's line wins because it is the more recent place. Both are checked against the
    // note, so a place kept from another note is ignored and the editor stays as it opened.
    if (previewLine && previewLine->documentID == documentID)
        m_editor->showSourceLine(previewLine->line);
    else if (m_sourcePlace && m_sourcePlace->documentID == documentID)
        m_editor->restorePlace(m_sourcePlace->place);
}

void NoteEditorContent::userEdited()
{
    if (onUserEdit)
        onUserEdit();
}

}
