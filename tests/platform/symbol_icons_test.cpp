#include "platform/symbol_icons.h"

#include <gtest/gtest.h>

namespace qm {

TEST(SymbolIcons, EveryToolbarPictureIsBundledAndDraws)
{
    for (const char* name : {"folder", "square.and.arrow.down", "square.and.pencil", "plus", "xmark",
                             "clock.arrow.circlepath", "arrow.left.arrow.right", "sun.max.fill", "moon.fill",
                             "gearshape", "square.and.arrow.up"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SymbolIcons::exists(QString::fromLatin1(name)));
        EXPECT_FALSE(SymbolIcons::icon(QString::fromLatin1(name), Qt::black).isNull());
    }
    EXPECT_TRUE(SymbolIcons::icon(QStringLiteral("no.such.symbol"), Qt::black).isNull());
}

}
