#pragma once

#include "state/tab_strip.h"
#include "state/theme_colors.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace qm {

class NoteTabItem;

// The row of open-note tabs. It keeps nothing of its own: the notes window
// passes the open notes, the selection and the unsaved flag, and decides
// what selecting and closing do. When the selection moves to a note, or the
// tabs change while one is selected, the selected tab scrolls into view.
class NoteTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollAnimationMilliseconds = 150;

    explicit NoteTabBar(QWidget* parent = nullptr);

    // Notes are their paths; two paths that standardize alike are one tab.
    void setContent(const QStringList& openNoteURLs, const QString& selectedNoteURL, bool hasUnsavedChanges,
                    const ThemeColors& colors, const QColor& separatorColor);

    // The tab's title: the file name without its last extension.
    static QString title(const QString& noteURL);

    std::function<void(const QString& noteURL)> onSelect;
    std::function<void(const QString& noteURL)> onClose;

    QList<NoteTabItem*> items() const { return m_items; }
    TabStrip* strip() const { return m_strip; }

    // As wide as its tabs; narrower only when the row has no more room, and
    // never narrower than one tab.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString urlOf(const NoteTabItem* item) const;
    void scrollToSelectedTab();

    TabStrip* m_strip;
    QList<NoteTabItem*> m_items;
    QStringList m_urls;
    QString m_selectedURL;
    bool m_hasAppeared = false;
};

}
