#pragma once

#include "shell/state/theme_colors.h"
#include "shell/state/theme_manager.h"
#include "text_editor/syntax/syntax_run.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// A text with the foreground colour of every unit: `editorText` except where a
// run says otherwise.
struct HighlightedText {
    QString text;
    QList<SyntaxRun> runs;
    ThemeColors colors;

    QColor colorAt(qsizetype position) const;
    bool operator==(const HighlightedText&) const = default;
};

// The colouring of one syntax-coloured text view. It only holds the result of the
// last highlighting; its owner writes all three values each time it re-colours.
class SyntaxHighlighter : public QObject {
    Q_OBJECT
public:
    explicit SyntaxHighlighter(QObject* parent = nullptr);

    // The language of a file from its extension, lower-cased: "swift", "python",
    // "html", "css", "javascript", "php", "json", "markdown" or "xml". An empty
    // path (no file) and any other extension give nothing.
    static std::optional<QString> language(const QString& filePath);

    static HighlightedText highlight(const QString& text, ThemeManager::Theme theme,
                                     const std::optional<QString>& language);

    const HighlightedText& highlightedText() const { return m_highlightedText; }
    void setHighlightedText(const HighlightedText& text);
    const QString& currentText() const { return m_currentText; }
    void setCurrentText(const QString& text) { m_currentText = text; }
    ThemeManager::Theme currentTheme() const { return m_currentTheme; }
    void setCurrentTheme(ThemeManager::Theme theme) { m_currentTheme = theme; }

signals:
    void highlightedTextChanged();

private:
    HighlightedText m_highlightedText;
    QString m_currentText;
    ThemeManager::Theme m_currentTheme = ThemeManager::Theme::light;
};
