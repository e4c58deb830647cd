#include "platform/symbol_icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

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
    // Drawn once per name and color: a strip of many tabs asks each for the same one.
    // Kept for the life of the process: pixmaps must not outlive the application object.
    static auto* drawn = new QHash<QPair<QString, QRgb>, QIcon>;
    const QPair<QString, QRgb> key(name, color.rgba());
    if (const auto found = drawn->constFind(key); found != drawn->cend())
        return *found;
    const QIcon result = draw(name, color);
    drawn->insert(key, result);
    return result;
}

}

}
