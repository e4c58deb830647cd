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
    const QSignalBlocker blocker(m_group);
    if (QAbstractButton* button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last checked button by itself.
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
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
    // A pressed-in button is hard to tell from the others in a dark palette:
    // the selected segment takes the selection colour, made opaque over the button's.
    const QColor button = palette().color(QPalette::Button);
    const QColor highlight = palette().color(QPalette::Highlight);
    const float alpha = highlight.alphaF();
    const QColor selected = QColor::fromRgbF(highlight.redF() * alpha + button.redF() * (1 - alpha),
                                             highlight.greenF() * alpha + button.greenF() * (1 - alpha),
                                             highlight.blueF() * alpha + button.blueF() * (1 - alpha));
    for (QAbstractButton* segment : m_group->buttons()) {
        QPalette own;
        if (segment->isChecked())
            own.setColor(QPalette::Button, selected);
        segment->setPalette(own);
    }
}

QPushButton* SegmentedPicker::segment(int index) const { return qobject_cast<QPushButton*>(m_group->button(index)); }

}
