/*
 * Checks the rules for the notes font size apart from any window: how a size is worded, how it
 * steps between 10 and 28, and how it is read from the settings. A value that is not finite may be
 * stored, and it is the label and the stepping that treat it as 14.
 */
#include "state/notes_font_size.h"
#include "support/qt_printers.h"
#include "support/temporary_settings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm {

namespace {
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
}

TEST(NotesFontSize, TheLabelShowsTheWholePointsAndTheDefaultForNoFiniteNumber)
{
    struct Case {
        const char* name;
        double size;
        const char* expected;
    };
    // Fractions are cut toward zero, so 27.999 gives 27 and -0.5 gives 0 without a minus sign. The
    // label does not apply the limits: 40.5 reads as 40.
    const Case cases[] = {
        {"default", 14, "Notes font size: 14 pt"},
        {"fraction dropped", 14.9, "Notes font size: 14 pt"},
        {"just below a whole", 27.999, "Notes font size: 27 pt"},
        {"lower limit", 10, "Notes font size: 10 pt"},
        {"upper limit", 28, "Notes font size: 28 pt"},
        {"outside the limits", 40.5, "Notes font size: 40 pt"},
        {"small negative", -0.5, "Notes font size: 0 pt"},
        {"not a number", nan, "Notes font size: 14 pt"},
        {"infinite", infinity, "Notes font size: 14 pt"},
        {"minus infinite", -infinity, "Notes font size: 14 pt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotesFontSize::label(c.size), QString::fromLatin1(c.expected));
    }
}

TEST(NotesFontSize, StepsMoveByAWholePointAndStopAtTheLimits)
{
    struct Case {
        const char* name;
        double size;
        int direction;
        bool canStep;
        double expected;
    };
    // A step adds the direction first and applies the limits afterwards: 27.5 up is 28.5, cut to
    // 28, and 40 down is 39, also cut to 28. With no finite number it starts from 14.
    const Case cases[] = {
        {"up", 14, 1, true, 15},
        {"down", 14, -1, true, 13},
        {"up keeps the fraction", 14.5, 1, true, 15.5},
        {"up to the upper limit", 27.5, 1, true, 28},
        {"up at the upper limit", 28, 1, false, 28},
        {"down at the lower limit", 10, -1, false, 10},
        {"down to the lower limit", 10.5, -1, true, 10},
        {"down from above the limits", 40, -1, true, 28},
        {"up from below the limits", 5, 1, true, 10},
        {"up from no number", nan, 1, true, 15},
        {"down from infinity", infinity, -1, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two must agree: where no step is possible, stepping returns the size unchanged.
        EXPECT_EQ(NotesFontSize::canStep(c.size, c.direction), c.canStep);
        EXPECT_EQ(NotesFontSize::stepped(c.size, c.direction), c.expected);
    }
}

TEST(NotesFontSize, TheStoredSizeIsTheDefaultUntilANumberIsStored)
{
    TemporarySettings settings;
    EXPECT_EQ(NotesFontSize::stored(settings.store()), 14.0);

    NotesFontSize::store(settings.store(), 16.5);
    EXPECT_EQ(NotesFontSize::stored(*settings.reopened()), 16.5);

    // Text that is no number reads as the default, unlike "nan" in the next test, which does parse
    // as one.
    settings.store().setValue(NotesFontSize::key, QStringLiteral("large"));
    EXPECT_EQ(NotesFontSize::stored(settings.store()), 14.0);
}

TEST(NotesFontSize, ASizeEditedToNoNumberInTheSettingsFileReadsAndShowsWithoutFailing)
{
    TemporarySettings settings;
    // Writes out anything pending first, so that the store has nothing left to put over the lines
    // appended by hand.
    settings.store().sync();
    {
        // The block closes the file, and so flushes it, before the settings are opened again.
        QFile file(settings.store().filePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("[General]\nnotesFontSize=nan\n");
    }
    const auto edited = settings.reopened();
    // NaN is not equal to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(NotesFontSize::stored(*edited)));
    EXPECT_EQ(NotesFontSize::label(NotesFontSize::stored(*edited)), QStringLiteral("Notes font size: 14 pt"));
}

}
