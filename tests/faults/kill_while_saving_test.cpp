#include "saving_contents.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace qm {

namespace {

constexpr int kRounds = 12;
// Long enough to land in any part of several saves.
constexpr int kLongestWaitBeforeKillMs = 400;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The saving program killed with SIGKILL at random moments, over and over:
// after each kill the file holds one of the texts whole, and once a save
// runs to its end nothing it left behind remains.
class KillWhileSaving : public testing::Test {
protected:
    void killRepeatedly(const QString& mode, const QString& target, const QString& file, qsizetype size,
                        const QStringList& expectedEntries)
    {
        const QByteArray initial = SavingContents::text('o', size).toUtf8();
        const QByteArray first = SavingContents::text('a', size).toUtf8();
        const QByteArray second = SavingContents::text('b', size).toUtf8();
        const QByteArray last = SavingContents::text('c', size).toUtf8();
        writeAll(file, initial);

        const quint32 seed = QRandomGenerator::global()->generate();
        SCOPED_TRACE(testing::Message() << "random seed " << seed);
        QRandomGenerator random(seed);
        for (int round = 0; round < kRounds; ++round) {
            QProcess program;
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            program.start(QStringLiteral(QUILLMERE_SAVING_PROGRAM), {mode, target});
            ASSERT_TRUE(program.waitForStarted(30000));
            bool saving = false;
            while (!saving && program.waitForReadyRead(60000))
                saving = program.readAll().contains("saving");
            ASSERT_TRUE(saving) << "round " << round << ": the program never saved";
            // The moment of the kill is the test's input, not a wait for an
            // outcome: whatever it is, the file must be whole afterwards.
            QThread::msleep(random.bounded(kLongestWaitBeforeKillMs));
            ::kill(pid_t(program.processId()), SIGKILL);
            ASSERT_TRUE(program.waitForFinished(30000));

            const QByteArray now = readAll(file);
            ASSERT_TRUE(now == initial || now == first || now == second)
                << "round " << round << ": the file is torn (" << now.size() << " bytes)";
        }

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(QUILLMERE_SAVING_PROGRAM), {mode, target, QStringLiteral("once")});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(readAll(file), last);
        EXPECT_EQ(entriesOf(QFileInfo(file).absolutePath()), expectedEntries) << "no temporary file is left";
    }

    QTemporaryDir m_folder;
};

}

TEST_F(KillWhileSaving, ATextEditorSaveOfALargeFileLeavesItWhole)
{
    const QString file = m_folder.filePath(QStringLiteral("large.txt"));
    killRepeatedly(QStringLiteral("text"), file, file, SavingContents::textEditorFileSize,
                   {QStringLiteral("large.txt")});
}

TEST_F(KillWhileSaving, ANoteAutosaveLeavesTheNoteWhole)
{
    const QString folder = m_folder.filePath(QStringLiteral("Notes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    killRepeatedly(QStringLiteral("note"), folder, folder + QStringLiteral("/note.md"), SavingContents::noteSize,
                   {QStringLiteral(".quillmere.json"), QStringLiteral("note.md")});
}

}
