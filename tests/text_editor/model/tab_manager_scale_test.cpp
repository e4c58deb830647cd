// A previous session of ten thousand tabs, half of them files: restoring it
// reads each file once and publishes the tabs once. Work that grew with the
// square of the tab count would take minutes; the test's ctest TIMEOUT (see
// CMakeLists.txt) fails it then. No timing is asserted.
#include "tab_manager_fixture.h"

#include "platform/bookmark.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm {

TEST_F(TabManagerTest, RestoresTenThousandTabsAtOnceAndSavesThemWithoutTheFilesTexts)
{
    constexpr int kTabs = 10000;
    SessionSnapshot snapshot;
    for (int i = 0; i < kTabs; ++i) {
        SavedTab tab;
        tab.encoding = TextFileEncoding::utf8;
        if (i % 2 == 0) {
            tab.content = QStringLiteral("unsaved %1\n").arg(i);
            tab.isEdited = true;
        } else {
            const QString file = writeFile(QStringLiteral("tab-%1.txt").arg(i), QByteArray("text of file ") + QByteArray::number(i));
            tab.fileURL = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
            tab.fileBookmark = Bookmark::create(file);
            tab.fileModificationDate = FileInfo::modificationTime(file).toOptional();
        }
        snapshot.tabs.append(tab);
    }
    TestFiles::makeFolder(QFileInfo(sessionPath()).absolutePath());
    TestFiles::write(sessionPath(), snapshot.toJson());
    restart();
    m_manager->session().waitForPreviousSession();

    int published = 0;
    QObject::connect(m_manager.get(), &TabManager::tabsChanged, [&] { ++published; });
    m_manager->restorePreviousSession();
    EXPECT_EQ(published, 1);
    ASSERT_EQ(m_manager->tabs().size(), kTabs);
    EXPECT_EQ(m_manager->tabs().at(1).content, QStringLiteral("text of file 1"));
    EXPECT_EQ(m_manager->tabs().at(kTabs - 2).content, QStringLiteral("unsaved %1\n").arg(kTabs - 2));
    EXPECT_TRUE(takePrinted().isEmpty());

    m_manager->session().saveSessionNow();
    const QJsonArray written = QJsonDocument::fromJson(TestFiles::read(sessionPath())).object().value("tabs").toArray();
    ASSERT_EQ(written.size(), kTabs);
    EXPECT_EQ(written.at(1).toObject().value("content").toString(), QString());
    EXPECT_EQ(written.at(2).toObject().value("content").toString(), QStringLiteral("unsaved 2\n"));
}

}
