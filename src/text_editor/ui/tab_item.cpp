#include "text_editor/ui/tab_item.h"

#include "platform/symbol_icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextDocument>
#include <QToolButton>

namespace qm {

namespace {
constexpr int kDotSize = 8;
constexpr int kCloseSymbolSize = 9;
constexpr qreal kSelectedBackgroundOpacity = 0.2;

// The gray dot of an edited tab.
class EditedDot : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {kDotSize, kDotSize}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Qt::gray));
        painter.drawEllipse(rect());
    }
};

QString escapedForButton(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }
}

TabItem::TabItem(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(4);

    m_title = new QToolButton(this);
    m_title->setAutoRaise(true);
    m_title->setFocusPolicy(Qt::TabFocus);
    m_title->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    QFont font = m_title->font();
    font.setPointSizeF(12);
    m_title->setFont(font);
    layout->addWidget(m_title);

    m_dot = new EditedDot(this);
    m_dot->setFixedSize(kDotSize, kDotSize);
    m_dot->hide();
    layout->addWidget(m_dot);

    m_close = new QToolButton(this);
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::TabFocus);
    m_close->setIconSize(QSize(kCloseSymbolSize, kCloseSymbolSize));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 2px; background: transparent; }"));
    layout->addWidget(m_close);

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
    m_dot->setVisible(isEdited);

    const QString closeTitle = QStringLiteral("Close ") + name;
    m_close->setAccessibleName(closeTitle);
    // Tooltips guess rich text and have no plain-text setting of their own.
    m_close->setToolTip(Qt::convertFromPlainText(closeTitle, Qt::WhiteSpaceNoWrap));
    if (coloursChanged)
        m_close->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), colors.tabText));
    QWidget::update();
}

void TabItem::paintEvent(QPaintEvent*)
{
    if (!m_isSelected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_colors.tabSelected;
    fill.setAlphaF(kSelectedBackgroundOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

}
