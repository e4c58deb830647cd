#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace qm {

// A titled row of segments of which at most one is selected, like a
// segmented control; the title names the row for accessibility.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString& title, const QStringList& segments, QWidget* parent = nullptr);

    // -1 while no segment is selected (a stored value that names none).
    int selectedIndex() const;
    void setSelectedIndex(int index);
    QPushButton* segment(int index) const;

signals:
    // The user picked a segment.
    void picked(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSelection();

    QButtonGroup* m_group = nullptr;
};

}
