/*
 * Checks how the chosen theme is read from and saved to a settings store, and what the two colour
 * sets hold. A test that needs a manager first builds a TemporarySettings and then a ThemeManager
 * on its store, so a stored value must be in place before the manager is built. A signal spy and a
 * second connection fix the order of publishing and storing, and a reopened store shows what
 * reached the file. The colour tests use no store and compare ThemeColors values directly.
 */
#include "state/theme_manager.h"
#include "support/temporary_settings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {

namespace {
// Spelled out here rather than taken from the manager, so a changed key in the manager makes the
// stored cases fail.
const QString kKey = QStringLiteral("selectedTheme");
}

TEST(ThemeManager, OnlyTheExactStoredValueDarkGivesTheDarkTheme)
{
    struct Case {
        const char* name;
        std::optional<QString> stored;
        ThemeManager::Theme expected;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, ThemeManager::Theme::light},
        {"dark", QStringLiteral("dark"), ThemeManager::Theme::dark},
        {"light", QStringLiteral("light"), ThemeManager::Theme::light},
        {"other case", QStringLiteral("Dark"), ThemeManager::Theme::light},
        {"empty", QStringLiteral(""), ThemeManager::Theme::light},
        {"garbage", QStringLiteral("solarized"), ThemeManager::Theme::light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps one case's value from reaching the next. It is declared
        // before the manager and so outlives it.
        TemporarySettings settings;
        // With nullopt the key stays absent, which is a different case from a key that holds an
        // empty string.
        if (c.stored)
            settings.store().setValue(kKey, *c.stored);
        ThemeManager manager(settings.store());
        EXPECT_EQ(manager.currentTheme(), c.expected);
        // Reading never writes back.
        EXPECT_EQ(settings.store().contains(kKey), c.stored.has_value());
        // The key being present is not enough: "Dark" reads as light, and it must still be stored
        // as "Dark" afterwards.
        if (c.stored) {
            EXPECT_EQ(settings.store().string(kKey), *c.stored);
        }
    }
}

TEST(ThemeManager, EveryAssignmentPublishesThenStores)
{
    TemporarySettings settings;
    ThemeManager manager(settings.store());
    QSignalSpy published(&manager, &ThemeManager::currentThemeChanged);
    QString storedWhenPublished;
    // Without a context object the lambda runs directly inside the emit, so it captures what the
    // store held at that very moment.
    QObject::connect(&manager, &ThemeManager::currentThemeChanged,
                     [&] { storedWhenPublished = settings.store().string(kKey); });

    // An empty store already gives light, so this assigns the current value again, and it must
    // still publish and store.
    manager.setCurrentTheme(ThemeManager::Theme::light);
    EXPECT_EQ(published.count(), 1);
    EXPECT_TRUE(storedWhenPublished.isNull()) << "the store follows the publication";
    EXPECT_EQ(settings.store().string(kKey), QStringLiteral("light"));

    manager.toggleTheme();
    EXPECT_EQ(manager.currentTheme(), ThemeManager::Theme::dark);
    // Reading through a second store proves that the value reached the file and not just the first
    // store's memory.
    EXPECT_EQ(settings.reopened()->string(kKey), QStringLiteral("dark"));
    manager.toggleTheme();
    EXPECT_EQ(manager.currentTheme(), ThemeManager::Theme::light);
    EXPECT_EQ(settings.reopened()->string(kKey), QStringLiteral("light"));
    // One assignment and two toggles make three signals.
    EXPECT_EQ(published.count(), 3);
}

TEST(ThemeManager, RawValuesAreExact)
{
    EXPECT_EQ(ThemeManager::rawValue(ThemeManager::Theme::light), QStringLiteral("light"));
    EXPECT_EQ(ThemeManager::rawValue(ThemeManager::Theme::dark), QStringLiteral("dark"));
    EXPECT_EQ(ThemeManager::themeFromRawValue(QStringLiteral("dark")), ThemeManager::Theme::dark);
    // An unknown spelling converts to no theme at all. The fallback to light seen in the first
    // test is applied on top of this.
    EXPECT_FALSE(ThemeManager::themeFromRawValue(QStringLiteral("Dark")));
    EXPECT_EQ(ThemeManager::allThemes(), (QList<ThemeManager::Theme>{ThemeManager::Theme::light, ThemeManager::Theme::dark}));
}

TEST(ThemeColors, TheTwoSetsDifferInEveryRoleButTabSelectedAndSyntaxNumber)
{
    const ThemeColors light = ThemeManager::colors(ThemeManager::Theme::light);
    const ThemeColors dark = ThemeManager::colors(ThemeManager::Theme::dark);
    struct Role {
        const char* name;
        // A pointer to member lets one loop read the same role from both sets.
        QColor ThemeColors::*field;
        bool same;
    };
    // A role added to ThemeColors is not checked until it gets a row here.
    const Role roles[] = {
        {"background", &ThemeColors::background, false},
        {"text", &ThemeColors::text, false},
        {"tabBackground", &ThemeColors::tabBackground, false},
        {"tabText", &ThemeColors::tabText, false},
        {"tabSelected", &ThemeColors::tabSelected, true},
        {"editorBackground", &ThemeColors::editorBackground, false},
        {"editorText", &ThemeColors::editorText, false},
        {"lineNumbers", &ThemeColors::lineNumbers, false},
        {"selection", &ThemeColors::selection, false},
        {"syntaxKeyword", &ThemeColors::syntaxKeyword, false},
        {"syntaxString", &ThemeColors::syntaxString, false},
        {"syntaxComment", &ThemeColors::syntaxComment, false},
        {"syntaxNumber", &ThemeColors::syntaxNumber, true},
    };
    for (const Role& role : roles) {
        SCOPED_TRACE(role.name);
        // Comparing the outcome with `same` catches both directions: a pair that becomes equal by
        // accident and a shared colour that drifts apart.
        EXPECT_EQ(light.*role.field == dark.*role.field, role.same);
    }
}

TEST(ThemeColors, ComponentsFollowTheTable)
{
    const ThemeColors dark = ThemeColors::dark();
    // The tolerance leaves room for rounding to 8 bits, which is off by at most half of 1/255,
    // about 0.002. For example 0.15 * 255 = 38.25 becomes 38, which reads back as 0.149.
    EXPECT_NEAR(dark.background.redF(), 0.15, 0.003);
    EXPECT_NEAR(dark.background.blueF(), 0.18, 0.003);
    EXPECT_NEAR(dark.selection.alphaF(), 0.4, 0.003);
    EXPECT_NEAR(ThemeColors::light().selection.alphaF(), 0.3, 0.003);
    EXPECT_NEAR(ThemeColors::light().tabBackground.greenF(), 0.95, 0.003);
    EXPECT_NEAR(ThemeColors::light().syntaxComment.greenF(), 0.42, 0.003);
    EXPECT_EQ(ThemeColors::light().text, QColor(Qt::black));
}

}
