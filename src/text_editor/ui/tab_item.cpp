#include "text_editor/ui/tab_item.h"

#include "platform/symbol_icons.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

namespace qm {

namespace {
constexpr int kDotSize = 8;
constexpr int kCloseSymbolSize = 9;
constexpr int kClosePadding = 2;
constexpr int kHorizontalMargin = 12;
constexpr int kVerticalMargin = 6;
constexpr int kSpacing = 4;
constexpr qreal kSelectedBackgroundOpacity = 0.2;

// A borderless button that draws only its text or its icon: a strip may hold
// thousands, and styled buttons cost many times more to make and to lay out.
class PlainButton : public QToolButton {
public:
    PlainButton(QWidget* parent, int padding)
        : QToolButton(parent)
        , m_padding(padding)
    {
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override
    {
        if (!icon().isNull())
            return iconSize() + QSize(2 * m_padding, 2 * m_padding);
        const QFontMetrics metrics(font());
        QString shown = text();
        shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
        return {metrics.horizontalAdvance(shown) + 2 * m_padding, metrics.height() + 2 * m_padding};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = rect().adjusted(m_padding, m_padding, -m_padding, -m_padding);
        if (!icon().isNull()) {
            icon().paint(&painter, area);
        } else {
            style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                                  text(), QPalette::ButtonText);
        }
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    int m_padding;
};

QString escapedForButton(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }
}

TabItem::TabItem(QWidget* parent)
    : QWidget(parent)
{
    // The title's 12-point font comes from the strip, set there once for all tabs.
    m_title = new PlainButton(this, 0);
    m_close = new PlainButton(this, kClosePadding);
    m_close->setIconSize(QSize(kCloseSymbolSize, kCloseSymbolSize));

    connect(m_title, &QToolButton::clicked, this, [this] {
        if (onSelect)
            onSelect();
    });
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
}

void TabItem::setContent(const QString& name, bool isSelected, bool isEdited, const ThemeColors& colors)
{
    if (m_hasContent && name == m_name && isSelected == m_isSelected && isEdited == m_isEdited && colors == m_colors)
        return;
    const bool coloursChanged = !m_hasContent || colors != m_colors;
    const bool sizeChanged = !m_hasContent || name != m_name || isEdited != m_isEdited;
    m_hasContent = true;
    m_name = name;
    m_isSelected = isSelected;
    m_isEdited = isEdited;
    m_colors = colors;

    m_title->setText(escapedForButton(name));
    m_title->setAccessibleName(isEdited ? name + QStringLiteral(", edited") : name);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::ButtonText, isSelected ? colors.tabSelected : colors.tabText);
    m_title->setPalette(palette);

    const QString closeTitle = QStringLiteral("Close ") + name;
    m_close->setAccessibleName(closeTitle);
    // Tooltips guess rich text and have no plain-text setting of their own.
    m_close->setToolTip(Qt::convertFromPlainText(closeTitle, Qt::WhiteSpaceNoWrap));
    if (coloursChanged)
        m_close->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), colors.tabText));
    if (sizeChanged) {
        placeChildren();
        updateGeometry();
    }
    QWidget::update();
}

QSize TabItem::sizeHint() const
{
    const QSize title = m_title->sizeHint();
    const QSize close = m_close->sizeHint();
    int width = kHorizontalMargin + title.width() + kSpacing + close.width() + kHorizontalMargin;
    if (m_isEdited)
        width += kDotSize + kSpacing;
    const int height = std::max({title.height(), close.height(), kDotSize}) + 2 * kVerticalMargin;
    return {width, height};
}

QSize TabItem::minimumSizeHint() const { return sizeHint(); }

void TabItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

// A row centred vertically: title, the dot while edited, the close button.
void TabItem::placeChildren()
{
    const int middle = height() / 2;
    const QSize title = m_title->sizeHint();
    const QSize close = m_close->sizeHint();
    m_title->setGeometry(kHorizontalMargin, middle - title.height() / 2, title.width(), title.height());
    int x = kHorizontalMargin + title.width() + kSpacing;
    m_dotRect = QRect(x, middle - kDotSize / 2, kDotSize, kDotSize);
    if (m_isEdited)
        x += kDotSize + kSpacing;
    m_close->setGeometry(x, middle - close.height() / 2, close.width(), close.height());
}

void TabItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_isSelected) {
        QColor fill = m_colors.tabSelected;
        fill.setAlphaF(kSelectedBackgroundOpacity);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    if (m_isEdited) {
        painter.setBrush(QColor(Qt::gray));
        painter.drawEllipse(m_dotRect);
    }
}

}
