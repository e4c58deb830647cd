#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace qm {

class HighlightedSyntaxEditor;

// The gutter beside the text editor: the 1-based number of every visible
// line (paragraph), right-aligned and centred on the line's first row,
// including the empty line after a final line break. A long line cut for the
// view has one number, on its first paragraph. It widens when the
// line count gains digits; the text view makes room for it.
class LineNumberRulerView : public QWidget {
    Q_OBJECT
public:
    explicit LineNumberRulerView(HighlightedSyntaxEditor* textView);

    QFont numberFont() const { return m_numberFont; }
    void setNumberFont(const QFont& font);
    QColor numberColor() const { return m_numberColor; }
    void setNumberColor(const QColor& color);
    QColor gutterColor() const { return m_gutterColor; }
    void setGutterColor(const QColor& color);

    // The gutter's width: the width of max(3, digits of the line count) eights
    // in the number font, up to the next whole pixel, plus 20.
    int ruleThickness() const { return m_ruleThickness; }
    // Recomputes the width; emits ruleThicknessChanged when it moves by more
    // than half a pixel.
    void updateRuleThickness();
    // The same for a text of `lineCount` lines about to be shown: setting the
    // width before a large text arrives spares laying it all out twice.
    void updateRuleThickness(qsizetype lineCount);

    // The numbers drawn at the moment, top to bottom, with the vertical
    // centre of each (for tests and accessibility).
    struct Label {
        int number;
        qreal centreY;
    };
    QList<Label> visibleLabels() const;

signals:
    void ruleThicknessChanged(int thickness);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The labels of the lines that reach into `area` (ruler coordinates).
    QList<Label> labelsWithin(const QRect& area) const;
    // Where the text view's viewport starts, in ruler coordinates.
    int textViewportTop() const;

    HighlightedSyntaxEditor* m_textView;
    QFont m_numberFont;
    QColor m_numberColor;
    QColor m_gutterColor = Qt::transparent;
    int m_ruleThickness = 44;
    int m_measuredDigits = 0;
    QFont m_measuredFont;
};

}
