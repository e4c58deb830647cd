// Starts the real program, as a user would, in its own temporary home.
#include "support/eventually.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace qm {

TEST(AppLaunch, StartsAndQuitsCleanlyOnTerminationWithItsSettingsInTheHomeFolder)
{
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(QUILLMERE_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    // The window is up once it has made the default notes folder, which it
    // reads the first time it shows; a slow start is not a failure.
    ASSERT_EVENTUALLY(QFileInfo(home.filePath(QStringLiteral("Documents/Quillmere/Notes"))).isDir()
                      || app.state() == QProcess::NotRunning);
    ASSERT_EQ(app.state(), QProcess::Running);

    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

}
