#pragma once

#include "notes/document/note_text_statistics.h"

#include <QWidget>

class QLabel;

namespace qm {

class NoteTextStatisticsModel;

// The line under the editor area with the open note's word and character
// counts, at its trailing edge.
class NoteStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit NoteStatusBar(const NoteTextStatisticsModel& statistics, QWidget* parent = nullptr);

    void setColors(const QColor& textColor, const QColor& backgroundColor);

    // "Words: 3  |  Characters: 14".
    static QString text(const NoteTextStatistics& statistics);

    QLabel* label() const { return m_label; }

private:
    QLabel* m_label;
};

}
