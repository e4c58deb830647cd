/*
 * Checks that toolbar symbols can be found by name and are drawn in the color asked for. The first
 * test covers the names and an unknown one; the second renders one symbol at several sizes and
 * reads its pixels through strongestAlpha. It looks at opacity as well as color, because a fully
 * transparent picture has no pixel of a wrong color.
 */
#include "platform/symbol_icons.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace qm {

TEST(SymbolIcons, EveryToolbarPictureIsBundledAndDraws)
{
    for (const char* name : {"folder", "square.and.arrow.down", "square.and.pencil", "plus", "xmark",
                             "clock.arrow.circlepath", "arrow.left.arrow.right", "sun.max.fill", "moon.fill",
                             "gearshape", "square.and.arrow.up", "sidebar.left", "rectangle.split.2x1", "rectangle.split.2x1.fill",
                             "pencil", "note.text", "textformat.size", "bold", "italic", "underline",
                             "line.3.horizontal", "checklist", "text.quote", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SymbolIcons::exists(QString::fromLatin1(name)));
        EXPECT_FALSE(SymbolIcons::icon(QString::fromLatin1(name), Qt::black).isNull());
    }
    // An unknown name gives a null icon, which is why the loop's isNull check shows that a picture
    // was found.
    EXPECT_TRUE(SymbolIcons::icon(QStringLiteral("no.such.symbol"), Qt::black).isNull());
}

// The most opaque pixel's alpha, and whether every visible pixel is red.
std::pair<int, bool> strongestAlpha(const QPixmap& pixmap)
{
    // A fixed format with alpha, whatever the pixmap uses, so that colors are read without being
    // scaled by their opacity.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int strongest = 0;
    bool inColor = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            strongest = std::max(strongest, pixel.alpha());
            // Fainter pixels, such as those at smoothed edges, are not judged: at low alpha,
            // rounding can shift their color. With no pixel above 64 the flag stays true, so
            // callers have to check the alpha as well.
            if (pixel.alpha() > 64)
                inColor = inColor && pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
        }
    }
    return {strongest, inColor};
}

TEST(SymbolIcons, APictureDrawsInItsColorAtEverySizeAskedForAndFaintWhenDisabled)
{
    const QIcon icon = SymbolIcons::icon(QStringLiteral("plus"), Qt::red);
    // 20 is not among the icon's listed sizes, yet it must still come out as exactly 20 by 20.
    for (const int size : {16, 20, 24, 48}) {
        SCOPED_TRACE(size);
        const QPixmap normal = icon.pixmap(size, QIcon::Normal);
        EXPECT_EQ(normal.size(), QSize(size, size));
        const auto [normalAlpha, normalInColor] = strongestAlpha(normal);
        EXPECT_GT(normalAlpha, 200);
        EXPECT_TRUE(normalInColor);
        const int disabledAlpha = strongestAlpha(icon.pixmap(size, QIcon::Disabled)).first;
        // Disabled must be faint but not gone: above 0 and below 120, while the normal picture
        // goes above 200.
        EXPECT_GT(disabledAlpha, 0);
        EXPECT_LT(disabledAlpha, 120);
    }
    // The order counts in this comparison, so the sizes must be listed from small to large.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
}

}
