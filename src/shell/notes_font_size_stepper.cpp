/*
 * Shows and steps a font size whose only copy is in the settings store. Reads go to the store each
 * time, and writes from setValue and stepBy do not touch the label: it is redrawn when the store
 * signals a change of this key. A change made elsewhere therefore shows up here the same way.
 */
#include "shell/notes_font_size_stepper.h"

#include "platform/settings_store.h"
#include "state/notes_font_size.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qm {

NotesFontSizeStepper::NotesFontSizeStepper(SettingsStore& settings, QWidget* parent)
    : QAbstractSpinBox(parent)
    , m_settings(settings)
{
    // Only the steps change the size; the text is its label.
    lineEdit()->setReadOnly(true);
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The inner text field takes no focus, which leaves keyboard stepping to the spin box itself.
    lineEdit()->setFocusPolicy(Qt::NoFocus);
    // A label, not a field: no field background behind the text.
    QPalette clear;
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    lineEdit()->setPalette(clear);
    connect(&m_settings, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == NotesFontSize::key)
            showStoredSize();
    });
    showStoredSize();
}

double NotesFontSizeStepper::value() const { return NotesFontSize::stored(m_settings); }

void NotesFontSizeStepper::setValue(double size)
{
    // The check must come before the clamp: NaN would pass through clamp unchanged, and infinity
    // would be stored as the maximum.
    if (std::isfinite(size))
        NotesFontSize::store(m_settings, std::clamp(size, NotesFontSize::minimum, NotesFontSize::maximum));
}

double NotesFontSizeStepper::minimum() const { return NotesFontSize::minimum; }

double NotesFontSizeStepper::maximum() const { return NotesFontSize::maximum; }

void NotesFontSizeStepper::stepBy(int steps)
{
    if (steps == 0)
        return;
    const double before = NotesFontSize::stored(m_settings);
    double size = before;
    // Each step starts from the result of the one before, so `steps` of -3 calls stepped three
    // times with -1.
    for (int i = 0; i < std::abs(steps); ++i)
        size = NotesFontSize::stepped(size, steps > 0 ? 1 : -1);
    // Steps that leave the size as it was write nothing to the store.
    if (size != before)
        NotesFontSize::store(m_settings, size);
}

QAbstractSpinBox::StepEnabled NotesFontSizeStepper::stepEnabled() const
{
    const double size = NotesFontSize::stored(m_settings);
    StepEnabled enabled = StepNone;
    if (NotesFontSize::canStep(size, 1))
        enabled |= StepUpEnabled;
    if (NotesFontSize::canStep(size, -1))
        enabled |= StepDownEnabled;
    return enabled;
}

QSize NotesFontSizeStepper::sizeHint() const
{
    // Room for the widest label the steps can show, beside the arrows.
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // The maximum's label stands for the widest text, so the width stays the same as the size
    // changes.
    const int textWidth = fontMetrics().horizontalAdvance(NotesFontSize::label(NotesFontSize::maximum)) + 8;
    const QSize contents(textWidth, QAbstractSpinBox::sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

void NotesFontSizeStepper::showStoredSize()
{
    const QString label = NotesFontSize::label(NotesFontSize::stored(m_settings));
    lineEdit()->setText(label);
    setAccessibleName(label);
    // The arrows are repainted too, since stepEnabled depends on the stored size.
    update();
}

}
