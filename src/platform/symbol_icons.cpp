#include "platform/symbol_icons.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <optional>

// Resources of a static library must be registered by hand, outside any namespace.
static void registerIconResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace qm {

namespace {
QString resourcePath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

// Disabled pictures are as faint as the palette's disabled text; the style's
// own greying barely dims a light picture on a dark background.
constexpr qreal kDisabledOpacity = 0.35;

QIcon draw(const QString& name, const QColor& color)
{
    QFile file(resourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    QByteArray svg = file.readAll();
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    QIcon result;
    for (int size : {16, 24, 32, 48}) {
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(color.alphaF() * (mode == QIcon::Disabled ? kDisabledOpacity : 1.0));
            renderer.render(&painter);
            painter.end();
            result.addPixmap(pixmap, mode);
        }
    }
    return result;
}

// Draws its picture when first asked for it, not when made: a window makes
// many buttons, some never shown (the other pane's), before its first paint.
class DrawnWhenShown : public QIconEngine {
public:
    DrawnWhenShown(const QString& name, const QColor& color)
        : m_name(name)
        , m_color(color)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().availableSizes(mode, state);
    }
    // Only a missing picture draws nothing, and that is known without drawing.
    bool isNull() override { return !QFile::exists(resourcePath(m_name)); }
    QString key() const override { return QStringLiteral("qm.symbol"); }
    QIconEngine* clone() const override { return new DrawnWhenShown(*this); }

private:
    const QIcon& drawn()
    {
        if (!m_drawn)
            m_drawn = draw(m_name, m_color);
        return *m_drawn;
    }

    QString m_name;
    QColor m_color;
    std::optional<QIcon> m_drawn;
};
}

namespace SymbolIcons {

bool exists(const QString& name)
{
    registerIconResources();
    return QFile::exists(resourcePath(name));
}

QIcon icon(const QString& name, const QColor& color)
{
    registerIconResources();
    // One per name and color, drawn once: a strip of many tabs asks each for the same one.
    // Kept for the life of the process: pixmaps must not outlive the application object.
    static auto* drawn = new QHash<QPair<QString, QRgb>, QIcon>;
    const QPair<QString, QRgb> key(name, color.rgba());
    if (const auto found = drawn->constFind(key); found != drawn->cend())
        return *found;
    const QIcon result(new DrawnWhenShown(name, color));
    drawn->insert(key, result);
    return result;
}

}

}
