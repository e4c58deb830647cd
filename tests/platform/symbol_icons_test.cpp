#include "platform/symbol_icons.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(SymbolIcons::icon(QStringLiteral("no.such.symbol"), Qt::black).isNull());
}

}
