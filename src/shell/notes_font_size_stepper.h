#pragma once

#include <QAbstractSpinBox>

namespace qm {

class SettingsStore;

// The notes font size with its up and down steps: shows "Notes font size: 14 pt"
// and writes each step straight to the user defaults, which hold the value.
class NotesFontSizeStepper : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit NotesFontSizeStepper(SettingsStore& settings, QWidget* parent = nullptr);

    void stepBy(int steps) override;
    QSize sizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    void showStoredSize();

    SettingsStore& m_settings;
};

}
