#include "shell/segmented_picker.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace qm {

SegmentedPicker::SegmentedPicker(const QString& title, const QStringList& segments, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        QString text = segments[i];
        auto* button = new QPushButton(text.replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        button->setAccessibleName(segments[i]);
        button->setCheckable(true);
        m_group->addButton(button, i);
        row->addWidget(button);
    }
    layout->addLayout(row);
    // Toggled, not clicked: assistive tools select a segment by toggling it.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        showSelection();
        if (checked)
            emit picked(index);
    });
    showSelection();
}

int SegmentedPicker::selectedIndex() const { return m_group->checkedId(); }

void SegmentedPicker::setSelectedIndex(int index)
{
    {
        const QSignalBlocker blocker(m_group);
        if (QAbstractButton* button = m_group->button(index)) {
            button->setChecked(true);
        } else {
            // An exclusive group never unchecks its last checked button by itself.
            m_group->setExclusive(false);
            for (QAbstractButton* button : m_group->buttons())
                button->setChecked(false);
            m_group->setExclusive(true);
        }
    }
    // The blocked group told no one, so draw the new selection here.
    showSelection();
}

void SegmentedPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showSelection();
}

void SegmentedPicker::showSelection()
{
    // A pressed-in button hardly differs from the others, least of all in a
    // dark palette: the selected segment is filled with the selection's hue,
    // opaque, and lettered in whichever of black or white reads on it.
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(255);
    const QColor letters = fill.lightnessF() > 0.6 ? Qt::black : Qt::white;
    for (QAbstractButton* segment : m_group->buttons()) {
        QPalette own;
        if (segment->isChecked()) {
            for (auto group : {QPalette::Active, QPalette::Inactive}) {
                own.setColor(group, QPalette::Button, fill);
                own.setColor(group, QPalette::ButtonText, letters);
            }
        }
        segment->setPalette(own);
    }
}

QPushButton* SegmentedPicker::segment(int index) const { return qobject_cast<QPushButton*>(m_group->button(index)); }

}
