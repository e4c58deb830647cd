#pragma once

#include <QAbstractSpinBox>

namespace qm {

class SettingsStore;

// The notes font size with its up and down steps: shows "Notes font size: 14 pt"
// and writes each step straight to the user defaults, which hold the value.
class NotesFontSizeStepper : public QAbstractSpinBox {
    Q_OBJECT
    // What assistive tools read and set, as on any spin box.
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double minimum READ minimum CONSTANT)
    Q_PROPERTY(double maximum READ maximum CONSTANT)
    Q_PROPERTY(double stepSize READ stepSize CONSTANT)
public:
    explicit NotesFontSizeStepper(SettingsStore& settings, QWidget* parent = nullptr);

    double value() const;
    // Stores the size kept within the limits; a size that is no finite number is ignored.
    void setValue(double size);
    double minimum() const;
    double maximum() const;
    double stepSize() const { return 1.0; }

    void stepBy(int steps) override;
    QSize sizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    void showStoredSize();

    SettingsStore& m_settings;
};

}
