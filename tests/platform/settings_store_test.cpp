/*
 * Checks that settings are stored, announced and read back. TemporarySettings supplies a store for
 * each test and can open a second one on the same settings, which shows what was really written. A
 * QSignalSpy counts the changed signals, and it counts only those sent after it was made.
 */
#include "platform/settings_store.h"
#include "support/temporary_settings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {

TEST(SettingsStore, WritesAnnounceTheirKeyAndSurviveAReopen)
{
    TemporarySettings settings;
    QSignalSpy changed(&settings.store(), &SettingsStore::changed);

    settings.store().setValue(QStringLiteral("selectedTheme"), QStringLiteral("dark"));
    // The length is given because the data starts with a zero byte; read as a C string it would be
    // empty.
    settings.store().setValue(QStringLiteral("notes.folder.bookmark"), QByteArray("\x00\x01", 2));
    settings.store().setValue(QStringLiteral("showsNotesView"), true);

    // One signal for each of the three writes, with the key as its first argument.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("selectedTheme"));

    auto next = settings.reopened();
    EXPECT_EQ(next->string(QStringLiteral("selectedTheme")), QStringLiteral("dark"));
    EXPECT_EQ(next->value(QStringLiteral("notes.folder.bookmark")).toByteArray(), QByteArray("\x00\x01", 2));
    EXPECT_TRUE(next->value(QStringLiteral("showsNotesView")).toBool());
}

TEST(SettingsStore, MissingKeysReadAsNullAndRemovalIsAnnounced)
{
    TemporarySettings settings;
    EXPECT_TRUE(settings.store().string(QStringLiteral("absent")).isNull());
    // QString("") is empty but not null. The difference has to survive storage, as it tells a key
    // set to nothing from a key that is absent.
    settings.store().setValue(QStringLiteral("empty"), QString(""));
    EXPECT_FALSE(settings.store().string(QStringLiteral("empty")).isNull());
    EXPECT_TRUE(settings.store().string(QStringLiteral("empty")).isEmpty());

    // Made after the write above, so the one signal it counts is the removal's.
    QSignalSpy changed(&settings.store(), &SettingsStore::changed);
    settings.store().remove(QStringLiteral("empty"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(settings.store().contains(QStringLiteral("empty")));
}

TEST(SettingsStore, TheStandardStoreCanBeReplacedByATestStore)
{
    TemporarySettings settings;
    // Compares addresses: while a TemporarySettings exists, code that asks for the standard store
    // gets this very object.
    EXPECT_EQ(&SettingsStore::standard(), &settings.store());
}

}
