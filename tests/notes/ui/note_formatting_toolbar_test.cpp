/*
 * Checks the formatting toolbar from outside, by clicking its buttons and by looking at their
 * pixels. A click leaves a request in the shared formatting object, where an editor would take it;
 * no editor exists here, so the request stays to be read. The link button instead calls back, and
 * posts nothing itself.
 */
#include "notes/document/note_editor_formatting.h"
#include "notes/ui/note_formatting_toolbar.h"
#include "state/theme_palette.h"

#include <QHash>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace qm {

TEST(NoteFormattingToolbar, EachButtonPostsAFreshRequestForItsNote)
{
    using Kind = NoteFormattingAction::Kind;
    NoteEditorFormatting formatting;
    NoteFormattingToolbar toolbar(formatting);
    toolbar.setColors(ThemeColors::light());
    toolbar.setDocumentID(QStringLiteral("/n/A.md"));
    int links = 0;
    toolbar.onLink = [&links] { ++links; };
    toolbar.show();

    struct Expected {
        const char* help;
        std::optional<Kind> kind;
    };
    // In the order of the buttons, as the loop pairs them by index. A row without a kind is the
    // button that posts no request.
    const Expected expected[] = {
        {"Add Title", Kind::title},
        {"Bold (Ctrl+B)", Kind::bold},
        {"Italic (Ctrl+I)", Kind::italic},
        {"Underline", Kind::underline},
        {"Strikethrough", Kind::strikethrough},
        {"Insert Separator", Kind::separator},
        {"Insert Checklist Item", Kind::checklist},
        {"Insert Quote", Kind::quote},
        {"Insert Hyperlink", std::nullopt},
    };
    // Has to stop the test on a difference, since the loop indexes the buttons by the length of
    // the table.
    ASSERT_EQ(toolbar.buttons().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        QToolButton* button = toolbar.buttons()[qsizetype(i)];
        SCOPED_TRACE(expected[i].help);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected[i].help));
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(expected[i].help));
        // A button without an icon is accepted if its text is an A with a combining stroke through
        // it.
        EXPECT_TRUE(!button->icon().isNull() || button->text() == QStringLiteral("A\u0336"));

        // Clears what the button before left, so a request found after the click comes from this
        // one.
        formatting.setRequest(std::nullopt);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!expected[i].kind) {
            EXPECT_FALSE(formatting.request()) << "the link asks for an address first";
            EXPECT_EQ(links, 1);
            continue;
        }
        ASSERT_TRUE(formatting.request());
        EXPECT_EQ(formatting.request()->documentID, QStringLiteral("/n/A.md"));
        EXPECT_EQ(formatting.request()->action, NoteFormattingAction::of(*expected[i].kind));
    }

    QTest::mouseClick(toolbar.buttons()[1], Qt::LeftButton);
    // The second button is Bold. Note and action are the same for both clicks, so the id alone
    // tells the requests apart.
    const QUuid first = formatting.request()->id;
    QTest::mouseClick(toolbar.buttons()[1], Qt::LeftButton);
    EXPECT_NE(formatting.request()->id, first) << "twice is applied twice";
}

namespace {

// The largest difference in grey between any pixel of the button and its
// background (the color most of it shows).
int peakContrast(QToolButton* button)
{
    const QImage image = button->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The start value does no harm: if no pixel has it, its count is 0 and the first color wins;
    // if some do, it competes with its real count. The most frequent color is left at the end.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    int peak = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            peak = std::max(peak, std::abs(qGray(image.pixel(x, y)) - qGray(background)));
    return peak;
}

}

TEST(NoteFormattingToolbar, DisabledButtonsReadAsDisabledInBothThemes)
{
    for (const ThemeColors& colors : {ThemeColors::light(), ThemeColors::dark()}) {
        SCOPED_TRACE(colors.background == ThemeColors::dark().background ? "dark" : "light");
        NoteEditorFormatting formatting;
        NoteFormattingToolbar toolbar(formatting);
        ThemePalette::apply(&toolbar, colors);
        toolbar.setColors(colors);
        toolbar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
        for (QToolButton* button : toolbar.buttons()) {
            // A button that shows text instead of an icon is not measured.
            if (button->icon().isNull())
                continue;
            SCOPED_TRACE(button->accessibleName().toStdString());
            button->setEnabled(true);
            const int enabled = peakContrast(button);
            button->setEnabled(false);
            const int disabled = peakContrast(button);
            // Guards the comparison after it: an icon that was invisible when enabled would give 0
            // and 0 and pass. With 120 enabled, at most 60 is allowed when disabled.
            EXPECT_GE(enabled, 100);
            EXPECT_LE(disabled, enabled / 2) << "the disabled look is at most half as strong";
        }
    }
}

}
