#pragma once

#include "state/theme_colors.h"
#include "text_editor/model/text_search.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace qm {

class HighlightedSyntaxEditor;

// The find bar above the text editor: finds the typed text (ignoring case)
// as it is typed, steps to the next or previous match with wrap-around, and
// closes on Escape or "Done".
class TextEditorFindBar : public QWidget {
    Q_OBJECT
public:
    explicit TextEditorFindBar(HighlightedSyntaxEditor* textView, QWidget* parent = nullptr);

    // Shows the bar and puts the keyboard in its field.
    void present();
    // Hides the bar and gives the keyboard back to the text.
    void dismiss();

    void findNext();
    void findPrevious();
    void setThemeColors(const ThemeColors& colors);

    QLineEdit* field() const { return m_field; }
    QLabel* statusLabel() const { return m_status; }

signals:
    // The user closed the bar.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Searches the tab's text from `from` (an offset in it) in `direction`,
    // starting over at the other end when nothing is found; selects the match.
    void find(qsizetype from, TextSearch::Direction direction);
    void close();

    HighlightedSyntaxEditor* m_textView;
    QLineEdit* m_field;
    QLabel* m_status;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_done;
    ThemeColors m_colors;
};

}
