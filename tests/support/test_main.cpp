// Runs every test headless, with HOME and the XDG folders pointing into a
// temporary folder, so no test touches the real user's files or settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Empties the home folder the tests run in; false when it cannot be made.
bool emptyHome(const QString& root)
{
    QDir(root).removeRecursively();
    const QString runtime = root + QStringLiteral("/runtime");
    return QDir().mkpath(runtime)
        && QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// ctest runs each test in a process of its own; a run of the whole program
// gives each test an empty home too, so none sees what an earlier one left
// there (a session, a notes folder).
class EmptyHomeForEachTest : public testing::EmptyTestEventListener {
public:
    explicit EmptyHomeForEachTest(QString root)
        : m_root(std::move(root))
    {
    }
    void OnTestStart(const testing::TestInfo&) override
    {
        if (!emptyHome(m_root))
            ADD_FAILURE() << "could not empty the test home " << m_root.toStdString();
    }

private:
    QString m_root;
};

}

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quillmere-test-home-XXXXXX"));
    if (!home.isValid() || !emptyHome(home.path()))
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);

    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new EmptyHomeForEachTest(home.path()));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QStandardPaths::setTestModeEnabled(true);
    return RUN_ALL_TESTS();
}
