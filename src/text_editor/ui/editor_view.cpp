/*
 * Shows the selected tab in an editor with a find bar above and a status bar below, and keeps the
 * three in step with shared state. Changes of tabs, selection, zoom and theme all lead to
 * refresh(), which hands the editor a full set of inputs and decides whether the word count starts
 * over. Edits go the other way: the editor's callback updates the counts, then the tab manager,
 * while a flag keeps refresh() from answering the view's own change. Encoding choices go to the
 * tab manager, with a question first when reopening would discard unsaved changes.
 */
#include "text_editor/ui/editor_view.h"

#include "platform/alerts.h"
#include "state/find_state.h"
#include "state/pane_activity.h"
#include "state/theme_manager.h"
#include "state/theme_palette.h"
#include "state/zoom_state.h"
#include "text_editor/model/tab_manager.h"
#include "text_editor/model/text_count_keeper.h"
#include "text_editor/syntax/syntax_highlighter.h"
#include "text_editor/ui/highlighted_syntax_editor.h"
#include "text_editor/ui/text_editor_find_bar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {
constexpr qreal kStatusFontSize = 11;
constexpr int kCountsDisplayMilliseconds = 100;

QFont statusFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPointSizeF(kStatusFontSize);
    return font;
}
}

EditorView::EditorView(TabManager& tabManager, ThemeManager& themeManager, FindState& findState,
                       ZoomState& zoomState, Alerts& alerts, QWidget* parent)
    : QWidget(parent)
    , m_tabManager(tabManager)
    , m_themeManager(themeManager)
    , m_findState(findState)
    , m_zoomState(zoomState)
    , m_alerts(alerts)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_editor = new HighlightedSyntaxEditor(this);
    // The find bar is given the editor, so the editor is created first although the bar sits above
    // it in the layout.
    m_findBar = new TextEditorFindBar(m_editor, this);
    layout->addWidget(m_findBar);
    layout->addWidget(m_editor, 1);

    m_statusBar = new QWidget(this);
    auto* status = new QHBoxLayout(m_statusBar);
    status->setContentsMargins(10, 5, 10, 5);
    m_version = new QLabel(versionText(), m_statusBar);
    // A QLabel guesses the format by default; plain text keeps a version that looks like markup
    // from being rendered as such.
    m_version->setTextFormat(Qt::PlainText);
    m_version->setFont(statusFont(m_version));
    status->addWidget(m_version);
    status->addStretch(1);
    m_encodingButton = new QToolButton(m_statusBar);
    m_encodingButton->setAutoRaise(true);
    m_encodingButton->setPopupMode(QToolButton::InstantPopup);
    m_encodingButton->setToolTip(QStringLiteral("Reopen or save with a text encoding"));
    m_encodingButton->setFont(statusFont(m_encodingButton));
    m_encodingButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_encodingMenu = new QMenu(m_encodingButton);
    m_encodingButton->setMenu(m_encodingMenu);
    status->addWidget(m_encodingButton);
    m_counts = new QLabel(m_statusBar);
    m_counts->setTextFormat(Qt::PlainText);
    m_counts->setFont(statusFont(m_counts));
    m_counts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(m_counts);
    layout->addWidget(m_statusBar);

    // The keeper gets a callback instead of a text, so it reads what the editor holds at the time
    // of the call. m_editor must exist before the keeper can use it.
    m_countKeeper = new TextCountKeeper([this] { return m_editor->fileText().view(); }, this);
    // The counts shown follow the text a moment later, at most this often
    // while typing: a keystroke's own paint does not wait for the label's.
    m_countsDisplay = new QTimer(this);
    m_countsDisplay->setSingleShot(true);
    m_countsDisplay->setInterval(kCountsDisplayMilliseconds);
    connect(m_countsDisplay, &QTimer::timeout, this, &EditorView::showCounts);
    // A running timer is not restarted, so steady typing cannot keep putting the display off:
    // changes at 0, 40 and 90 ms lead to one update at about 100 ms.
    connect(m_countKeeper, &TextCountKeeper::countsChanged, this, [this] {
        if (!m_countsDisplay->isActive())
            m_countsDisplay->start();
    });
    // The editor gets back the tab's content as it stands after the edit. Without a valid selected
    // index it gets an empty buffer, and nothing is counted or published.
    m_editor->onTextEdited = [this](qsizetype position, qsizetype removed, QStringView inserted) {
        const int selected = m_tabManager.selectedTabIndex();
        if (selected < 0 || selected >= m_tabManager.tabs().size())
            return TextBuffer();
        // The counts follow the edit, read from the text before it.
        const qsizetype start = TextCounts::contextStart(position);
        // This has to come before replaceInCurrentTab(), because the tail is taken from the tab's
        // content and must still hold the removed text.
        m_countKeeper->textEdited(m_tabManager.tabs().at(selected).content.tailFrom(start), start, position, removed,
                                  inserted);
        // Signals the tab manager sends during the call reach refresh() directly; the flag makes
        // it return before it applies the text to the editor again.
        m_isPublishingEdit = true;
        m_tabManager.replaceInCurrentTab(position, removed, inserted);
        m_isPublishingEdit = false;
        // The tab's own buffer, not a copy of the whole tab.
        return m_tabManager.tabs().at(selected).content;
    };
    connect(m_editor, &HighlightedSyntaxEditor::fillFinished, this, [this] {
        // Clearing the flag while testing it gives one count per awaited fill; a fill that
        // refresh() did not wait for starts none.
        if (std::exchange(m_isCountWaitingForFill, false))
            m_countKeeper->textReplaced();
    });
    connect(m_encodingMenu, &QMenu::aboutToShow, this, &EditorView::rebuildEncodingMenu);
    connect(&m_tabManager, &TabManager::tabsChanged, this, &EditorView::refresh);
    connect(&m_tabManager, &TabManager::selectedTabIndexChanged, this, &EditorView::refresh);
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &EditorView::applyTheme);
    connect(&m_zoomState, &ZoomState::fontSizeChanged, this, &EditorView::refresh);
    connect(&m_findState, &FindState::isPresentedChanged, this, &EditorView::presentFindBar);
    // Closing the bar goes through the find state, so that the state does not go on saying it is
    // presented.
    connect(m_findBar, &TextEditorFindBar::dismissed, this, [this] { m_findState.setPresented(false); });

    // This also fills the view for the first time, since applyTheme() ends in refresh(); every
    // widget and the count keeper must exist by now.
    applyTheme();
}

EditorView::~EditorView() = default;

QString EditorView::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Version ") + (version.isEmpty() ? QStringLiteral("\u2014") : version);
}

QString EditorView::countsText(const TextCounts& counts)
{
    return QStringLiteral("Words: %1  |  Characters: %2").arg(counts.words).arg(counts.characters);
}

void EditorView::applyTheme()
{
    const ThemeColors colors = m_themeManager.currentColors();
    ThemePalette::apply(this, colors);
    ThemePalette::fillBackground(this, colors.editorBackground);
    ThemePalette::fillBackground(m_statusBar, colors.tabBackground);
    // Labels draw their text with WindowText and tool buttons with ButtonText, so setting both
    // roles lets one loop serve all three widgets.
    for (QWidget* label : {static_cast<QWidget*>(m_version), static_cast<QWidget*>(m_counts),
                           static_cast<QWidget*>(m_encodingButton)}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colors.tabText);
        palette.setColor(QPalette::ButtonText, colors.tabText);
        label->setPalette(palette);
    }
    m_findBar->setThemeColors(colors);
    // The editor receives its theme and colors through the inputs built in refresh(), not from the
    // palette set here.
    refresh();
}

void EditorView::refresh()
{
    // The view's own edit changes the text only, which the editor and the
    // counts have followed already.
    if (m_isPublishingEdit)
        return;
    // With no tab open, the view falls back to an empty text, no language and UTF-8 as the
    // encoding shown.
    const std::optional<Tab> tab = m_tabManager.currentTab();
    const ThemeColors colors = m_themeManager.currentColors();
    HighlightedSyntaxEditor::Inputs inputs;
    inputs.text = tab ? tab->content : TextBuffer();
    inputs.theme = m_themeManager.currentTheme();
    inputs.themeColors = colors;
    inputs.fontSize = m_zoomState.fontSize();
    inputs.language = SyntaxHighlighter::language(tab ? tab->filePath() : QString()).value_or(QString());
    inputs.lineNumberColor = colors.lineNumbers;
    const bool isReplaced = m_editor->apply(inputs);
    // A newly opened or selected tab takes the keyboard, ready for typing.
    const QUuid tabID = tab ? tab->id : QUuid();
    const bool isOtherTab = tabID != m_shownTabID;
    if (isOtherTab) {
        // The shown id is null at the start and while no tab is open; a tab shown from that state
        // leaves the focus where it is.
        const bool isFirst = m_shownTabID.isNull();
        m_shownTabID = tabID;
        if (!isFirst && PaneActivity::isPaneActive(this) && isVisible())
            m_editor->setFocus(Qt::OtherFocusReason);
    }

    m_encodingButton->setText(displayName(tab ? tab->encoding : TextFileEncoding::utf8));
    // The edits the editor reports keep the counts; any other text is counted
    // anew, once the editor holds it whole (the two would share the thread).
    if (isOtherTab || isReplaced) {
        // Fitted to the new text's counts once they are shown.
        m_counts->setMinimumSize(0, 0);
        m_counts->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // While the editor is still filling, the count is left to the fillFinished handler, and
        // the label keeps its old text until then.
        m_isCountWaitingForFill = m_editor->isFilling();
        if (!m_isCountWaitingForFill) {
            m_countKeeper->textReplaced();
            // Another text's counts show at once, when they are known.
            m_countsDisplay->stop();
            showCounts();
        }
    }
}

void EditorView::showCounts()
{
    const std::optional<TextCounts>& counts = m_countKeeper->counts();
    if (!counts)
        return;
    m_counts->setText(countsText(*counts));
    // A label of fixed size takes a new text without laying the window out
    // again, which would cost the keystroke that changed the counts: while a
    // text is edited it only widens.
    const QSize fitting = m_counts->sizeHint();
    const QSize fixed = m_counts->maximumSize();
    // After refresh() lifts the limits, the maximum height is QWIDGETSIZE_MAX, so the heights
    // differ and the label is fitted even if it becomes narrower. From then on, a label fixed at
    // 200 wide stays so for a text needing 190 and grows for one needing 210.
    if (fitting.width() > fixed.width() || fitting.height() != fixed.height())
        m_counts->setFixedSize(fitting);
}

void EditorView::finishCounting()
{
    // Filling ends first, because the count of a text still being filled is put off until then.
    // The timer is stopped since the final counts are shown right below.
    m_editor->finishFilling();
    m_countKeeper->finish();
    m_countsDisplay->stop();
    showCounts();
}

QMenu* EditorView::encodingMenu()
{
    rebuildEncodingMenu();
    return m_encodingMenu;
}

void EditorView::rebuildEncodingMenu()
{
    // Clearing deletes the actions the menu owns, and their connections with them, so repeated
    // rebuilding does not pile up handlers.
    m_encodingMenu->clear();
    const std::optional<Tab> tab = m_tabManager.currentTab();
    const bool canReopen = tab && tab->hasFile();
    const TextFileEncoding current = tab ? tab->encoding : TextFileEncoding::utf8;

    m_encodingMenu->addSection(QStringLiteral("Reopen from Disk"));
    for (const TextFileEncoding encoding : allTextFileEncodings()) {
        QAction* action = m_encodingMenu->addAction(displayName(encoding));
        action->setEnabled(canReopen);
        connect(action, &QAction::triggered, this, [this, encoding] { requestReopen(encoding); });
    }
    m_encodingMenu->addSection(QStringLiteral("Save to Disk"));
    for (const TextFileEncoding encoding : allTextFileEncodings()) {
        QAction* action = m_encodingMenu->addAction(displayName(encoding));
        // Only the current encoding is checkable. Choosing it toggles its mark off, which does no
        // harm because the list is rebuilt before the menu shows again.
        action->setCheckable(encoding == current);
        action->setChecked(encoding == current);
        connect(action, &QAction::triggered, this, [this, encoding] {
            // Saving may show the save panel: let the menu close first.
            QTimer::singleShot(0, this, [this, encoding] { m_tabManager.saveCurrentTab(encoding); });
        });
    }
}

void EditorView::requestReopen(TextFileEncoding encoding)
{
    const std::optional<Tab> tab = m_tabManager.currentTab();
    if (!tab || !tab->hasFile())
        return;
    if (!tab->isEdited) {
        m_tabManager.reopenTab(tab->id, encoding);
        return;
    }
    // The tab is remembered by id, so the answer applies to the tab asked about even if another is
    // selected meanwhile. A second request before the question replaces the first.
    m_pendingReopen = ReopenEncodingRequest{tab->id, encoding};
    QTimer::singleShot(0, this, &EditorView::confirmReopen);
}

void EditorView::confirmReopen()
{
    // Two requests in quick succession queue two calls; the first handles the later request and
    // clears it, and the second ends here.
    if (!m_pendingReopen)
        return;
    AlertRequest request;
    request.title = QStringLiteral("Reopen with another encoding?");
    request.message = QStringLiteral("This tab has unsaved changes. Reopening replaces them with the file contents.");
    // The order matters: the answer is compared with 0, the position of the destructive button.
    request.buttons = {{QStringLiteral("Reopen and Discard Changes"), AlertRequest::Role::destructive},
                       {QStringLiteral("Cancel"), AlertRequest::Role::cancel}};
    const int answer = m_alerts.ask(request);
    const std::optional<ReopenEncodingRequest> pending = m_pendingReopen;
    // Cleared whatever the answer, and before reopening, so no request is pending while the tab
    // manager reloads the tab.
    m_pendingReopen.reset();
    if (answer == 0 && pending)
        m_tabManager.reopenTab(pending->tabID, pending->encoding);
}

void EditorView::presentFindBar(bool presented)
{
    // Dismissal applies to every view that follows this find state, while presenting is limited to
    // the active pane, so the bar does not open in an inactive one.
    if (!presented) {
        m_findBar->dismiss();
        return;
    }
    if (PaneActivity::isPaneActive(this))
        m_findBar->present();
}

}
