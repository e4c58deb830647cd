/*
 * Shows a statistics model's counts in one label. The constructor writes the current counts, then
 * each statisticsChanged signal rewrites them through the same text function.
 */
#include "notes/ui/note_status_bar.h"

#include "notes/document/note_text_statistics_model.h"
#include "state/theme_palette.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qm {

NoteStatusBar::NoteStatusBar(const NoteTextStatisticsModel& statistics, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->addStretch(1);
    row->addWidget(m_label);

    QFont font = m_label->font();
    font.setPointSizeF(11);
    m_label->setFont(font);
    m_label->setTextFormat(Qt::PlainText);
    // The signal reports later changes only, so the first text is set by hand.
    m_label->setText(text(statistics.statistics()));
    connect(&statistics, &NoteTextStatisticsModel::statisticsChanged, this,
            [this](const NoteTextStatistics& counts) { m_label->setText(text(counts)); });
}

void NoteStatusBar::setColors(const QColor& textColor, const QColor& backgroundColor)
{
    ThemePalette::fillBackground(this, backgroundColor);
    // Starting from the label's own palette keeps its other roles as they are.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    m_label->setPalette(palette);
}

QString NoteStatusBar::text(const NoteTextStatistics& statistics)
{
    // Each arg fills the lowest marker left, so words must come before characters.
    return QStringLiteral("Words: %1  |  Characters: %2").arg(statistics.words).arg(statistics.characters);
}

}
