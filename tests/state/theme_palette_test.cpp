/*
 * Draws a real menu with the dark palette and compares the brightness of its entries, so the check
 * covers what is painted and not just the palette's values.
 */
#include "state/theme_colors.h"
#include "state/theme_palette.h"

#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {

namespace {

// The brightest grey level in one horizontal band of the image.
int brightestIn(const QImage& image, const QRect& band)
{
    int brightest = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    return brightest;
}

}

TEST(ThemePalette, ADisabledMenuEntryLooksDisabledInTheDarkTheme)
{
    QMenu menu;
    menu.setPalette(ThemePalette::palette(ThemeColors::dark(), menu.palette()));
    QAction* enabled = menu.addAction(QStringLiteral("Move Down"));
    QAction* disabled = menu.addAction(QStringLiteral("Move Up"));
    disabled->setEnabled(false);
    // The menu needs its final size first, so that the image and the entries' rectangles agree.
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const int enabledLevel = brightestIn(image, menu.actionGeometry(enabled));
    const int disabledLevel = brightestIn(image, menu.actionGeometry(disabled));
    // The text is lighter than the dark background, so the brightest pixel in a row stands for its
    // label. Levels run from 0 to 255.
    EXPECT_GT(enabledLevel - disabledLevel, 80) << enabledLevel << " " << disabledLevel;
}

}
