#pragma once

#include <QLabel>

namespace qm {

// A folder's full path as selectable plain text, drawn on at most two lines,
// broken anywhere (paths have few spaces) and ended with "…" when it needs
// more. Only the drawing is shortened: the text, what Copy gives and what
// assistive tools read are the whole path.
class FolderPathLabel : public QLabel {
    Q_OBJECT
public:
    explicit FolderPathLabel(QWidget* parent = nullptr);

    void setPath(const QString& path);
    const QString& path() const { return m_path; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    // `text` laid out in lines of `width` pixels: the first two, the second
    // ending in "…" when text is left over.
    static QString twoLines(const QString& text, const QFont& font, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
};

}
