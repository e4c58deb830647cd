#include "shell/folder_path_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

namespace qm {

FolderPathLabel::FolderPathLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void FolderPathLabel::setPath(const QString& path)
{
    m_path = path;
    relayout();
}

QSize FolderPathLabel::sizeHint() const
{
    const int margins = contentsMargins().top() + contentsMargins().bottom();
    return {fontMetrics().horizontalAdvance(m_path), 2 * fontMetrics().lineSpacing() + margins};
}

QSize FolderPathLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

QString FolderPathLabel::twoLines(const QString& text, const QFont& font, int width)
{
    if (text.isEmpty() || width <= 0)
        return text;
    // A line break inside a name would make a third line of its own.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QChar(0x2424));
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int end = 0;
    int lastStart = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        end = line.textStart() + line.textLength();
        lines.append(flat.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (end < flat.size() && !lines.isEmpty())
        lines.last() = QFontMetrics(font).elidedText(flat.mid(lastStart), Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

void FolderPathLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void FolderPathLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void FolderPathLabel::relayout()
{
    setText(twoLines(m_path, font(), contentsRect().width()));
    updateGeometry();
}

}
