#pragma once

#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qm {

class Alerts;
class AppSettings;
class FilePanels;
class FolderPathLabel;
class NotesFontSizeStepper;
class NotesWorkspaceModel;
class SegmentedPicker;
class SettingsStore;
class ThemeManager;

// The settings window: theme, notes font size, the pane shown at launch, the
// notes folder, the export and import of the notes organisation and the About
// section. It shares the one theme manager and
// notes workspace with the main window; the user defaults hold its values.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(ThemeManager& themeManager, NotesWorkspaceModel& notesWorkspace, SettingsStore& settings,
                   FilePanels& panels, Alerts& alerts, QWidget* parent = nullptr);

    static constexpr int width = 420;

    AppSettings& actions() const { return *m_actions; }
    SegmentedPicker* themePicker() const { return m_themePicker; }
    NotesFontSizeStepper* fontSizeStepper() const { return m_fontSizeStepper; }
    SegmentedPicker* openingViewPicker() const { return m_openingViewPicker; }
    FolderPathLabel* folderPathLabel() const { return m_folderPath; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();
    QVBoxLayout* addSection(const QString& title);
    QLabel* addSecondaryText(QVBoxLayout* section, const QString& text);
    QPushButton* makeButton(const QString& title, const QString& symbol = {});
    // Runs after the click is over: panels and alerts must not open inside it.
    void runAfterClick(QPushButton* button, const std::function<void(AppSettings&)>& action);
    void buildAppearance();
    void buildStartup();
    void buildNotesFolder();
    void buildNotesSettings();
    void buildAbout();
    void showOpeningView();
    void applyTheme();

    ThemeManager& m_themeManager;
    NotesWorkspaceModel& m_notesWorkspace;
    SettingsStore& m_settings;
    AppSettings* m_actions = nullptr;
    QVBoxLayout* m_sections = nullptr;
    SegmentedPicker* m_themePicker = nullptr;
    NotesFontSizeStepper* m_fontSizeStepper = nullptr;
    SegmentedPicker* m_openingViewPicker = nullptr;
    FolderPathLabel* m_folderPath = nullptr;
    QList<QLabel*> m_secondaryTexts;
    QList<QPushButton*> m_links;
    QList<QPushButton*> m_symbolButtons;
};

}
