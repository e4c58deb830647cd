/*
 * Shows a path on at most two lines and shortens only what is painted. TwoLineLayout breaks the
 * text and works out how much of the second line fits before the ellipsis; paintEvent draws from
 * that result and twoLines turns it into a string. The label itself keeps the full text, so the
 * selection positions it reports must match the characters of the layout one for one.
 */
#include "shell/folder_path_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace qm {

namespace {

// The path laid out in lines of `width` pixels, at most two of them. `kept`
// is how much of the second line shows before "…"; all of it when the path fits.
struct TwoLineLayout {
    QTextLayout layout;
    bool cut = false;
    int secondStart = 0;
    int kept = 0;

    TwoLineLayout(const QString& text, const QFont& font, int width)
        : layout(flattened(text), font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        int end = 0;
        for (int i = 0; i < 2; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            // Overwritten on each pass, so it ends as the start of the last line made: 0 when the
            // path fits on one line, and `kept` then counts from the beginning of the path.
            secondStart = line.textStart();
            end = line.textStart() + line.textLength();
        }
        layout.endLayout();
        const QString flat = layout.text();
        cut = end < flat.size();
        kept = end - secondStart;
        if (cut) {
            // The whole remainder is elided, not just the second line, which would fit and get no
            // ellipsis. The ellipsis itself is taken off the count: "docum…" has 6 units, so 5 are
            // kept.
            const QString elided = QFontMetrics(font).elidedText(flat.mid(secondStart), Qt::ElideRight, width);
            kept = int(elided.size()) - 1;
        }
    }

    // A line break inside a name would make a line of its own; it shows as
    // one symbol, so every drawn character stays at its place in the path.
    static QString flattened(QString text) { return text.replace(QLatin1Char('\n'), QChar(0x2424)); }
};

}

FolderPathLabel::FolderPathLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Mouse selection then finds characters where the drawing puts them.
    setWordWrap(true);
    // The ignored width lets a layout make the label narrower than its path; otherwise a long path
    // would widen the window.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setSizePolicy(policy);
}

void FolderPathLabel::setPath(const QString& path)
{
    m_path = path;
    setText(path);
    updateGeometry();
}

QSize FolderPathLabel::sizeHint() const
{
    const int margins = contentsMargins().top() + contentsMargins().bottom();
    // The height is two lines even for a short or empty path, so a new path never moves what lies
    // below: a line spacing of 16 without margins gives 32.
    return {fontMetrics().horizontalAdvance(m_path), 2 * fontMetrics().lineSpacing() + margins};
}

QSize FolderPathLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

int FolderPathLabel::heightForWidth(int) const { return sizeHint().height(); }

QString FolderPathLabel::twoLines(const QString& text, const QFont& font, int width)
{
    if (text.isEmpty() || width <= 0)
        return text;
    const TwoLineLayout shown(text, font, width);
    const QString flat = shown.layout.text();
    QStringList lines;
    if (shown.layout.lineCount() > 1)
        lines.append(flat.left(shown.secondStart));
    lines.append(flat.mid(shown.secondStart, shown.kept) + (shown.cut ? QString(QChar(0x2026)) : QString()));
    return lines.join(QLatin1Char('\n'));
}

void FolderPathLabel::paintEvent(QPaintEvent*)
{
    const QRect area = contentsRect();
    if (m_path.isEmpty() || area.width() <= 0)
        return;
    TwoLineLayout shown(m_path, font(), area.width());
    QList<QTextLayout::FormatRange> selection;
    if (hasSelectedText()) {
        QTextCharFormat format;
        format.setBackground(palette().brush(QPalette::Highlight));
        format.setForeground(palette().brush(QPalette::HighlightedText));
        // The label counts these positions in the unflattened path; they fit the layout because
        // flattening swaps one character for one.
        selection.append({selectionStart(), int(selectedText().size()), format});
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    if (!shown.cut) {
        shown.layout.draw(&painter, area.topLeft(), selection);
        return;
    }
    // The second line stops where the ellipsis begins.
    const QTextLine last = shown.layout.lineAt(shown.layout.lineCount() - 1);
    const qreal stop = last.cursorToX(shown.secondStart + shown.kept);
    QRectF visible = shown.layout.boundingRect();
    visible.setBottom(last.y());
    QPainterPath clip;
    clip.addRect(visible.translated(area.topLeft()));
    clip.addRect(QRectF(0, last.y(), stop, last.height()).translated(area.topLeft()));
    painter.setClipPath(clip);
    shown.layout.draw(&painter, area.topLeft(), selection);
    // The ellipsis starts at `stop`, just outside the clip, so clipping has to end first. drawText
    // takes a baseline, hence the ascent.
    painter.setClipping(false);
    painter.setFont(font());
    painter.drawText(QPointF(stop, last.y() + last.ascent()) + area.topLeft(), QString(QChar(0x2026)));
}

}
