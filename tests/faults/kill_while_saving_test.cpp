#include "saving_contents.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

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

// The moments of the kills come from this seed; a failing run is replayed
// by passing its printed seed back in.
constexpr char kSeedVariable[] = "QUILLMERE_KILL_TEST_SEED";

quint32 killSeed()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable(kSeedVariable).toUInt(&given);
    const quint32 used = given ? seed : QRandomGenerator::global()->generate();
    std::cout << "random seed " << used << " (" << kSeedVariable << "=" << used << " replays it)" << std::endl;
    return used;
}

// The saving program killed with SIGKILL at random moments, over and over:
// after each kill the file holds one of the texts whole, and once a save
// runs to its end nothing it left behind remains.
class KillWhileSaving : public testing::Test {
protected:
    // Starts the saving program and kills it at a random moment once it saves.
    void startAndKill(const QStringList& arguments, QRandomGenerator& random, int round)
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(QUILLMERE_SAVING_PROGRAM), arguments);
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
    }

    void runOnce(const QStringList& arguments)
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(QUILLMERE_SAVING_PROGRAM), arguments + QStringList{QStringLiteral("once")});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    void killRepeatedly(const QString& mode, const QString& target, const QString& file, qsizetype size,
                        const QStringList& expectedEntries)
    {
        const QByteArray initial = SavingContents::text('o', size).toUtf8();
        const QByteArray first = SavingContents::text('a', size).toUtf8();
        const QByteArray second = SavingContents::text('b', size).toUtf8();
        const QByteArray last = SavingContents::text('c', size).toUtf8();
        writeAll(file, initial);

        const quint32 seed = killSeed();
        SCOPED_TRACE(testing::Message() << "random seed " << seed);
        QRandomGenerator random(seed);
        for (int round = 0; round < kRounds; ++round) {
            startAndKill({mode, target}, random, round);
            if (HasFatalFailure())
                return;
            const QByteArray now = readAll(file);
            ASSERT_TRUE(now == initial || now == first || now == second)
                << "round " << round << ": the file is torn (" << now.size() << " bytes)";
        }

        runOnce({mode, target});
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

// Killed at any moment of a case-only rename, between its two steps too:
// the note is never lost nor duplicated, and the next start lists it under
// one of its names; one the kill left under its hidden name keeps its
// heading. (A kill after the file was renamed and before the organisation
// was saved still costs the note its heading, as for any rename.)
TEST_F(KillWhileSaving, ACaseOnlyRenameNeverLosesTheNote)
{
    const QString folder = m_folder.filePath(QStringLiteral("Notes"));
    const QByteArray text = "the note that is renamed\n";
    const QByteArray work = "6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E";
    const quint32 seed = killSeed();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    QRandomGenerator random(seed);
    const QStringList arguments{QStringLiteral("rename"), folder};
    int hiddenRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        writeAll(folder + QStringLiteral("/note.md"), text);
        writeAll(folder + QStringLiteral("/other.md"), "other");
        writeAll(folder + QStringLiteral("/.quillmere.json"),
                 R"({"headings":[{"id":")" + work + R"(","title":"Work"}],"noteAssignments":{"note.md":")" + work
                     + R"("},"noteOrder":["other.md","note.md"]})");

        startAndKill(arguments, random, round);
        if (HasFatalFailure())
            return;
        QStringList holders;
        for (const QString& entry : entriesOf(folder)) {
            if (readAll(folder + u'/' + entry) == text)
                holders.append(entry);
        }
        ASSERT_EQ(holders.size(), 1) << "round " << round << ": " << holders.join(u' ').toStdString();
        const bool hidden = holders.first().startsWith(QStringLiteral(".rename-"));
        hiddenRounds += hidden;

        // The next start puts a note left under its hidden name back and renames it once more.
        runOnce(arguments);
        const QStringList entries = entriesOf(folder);
        const QString name = entries.contains(QStringLiteral("note.md")) ? QStringLiteral("note.md")
                                                                         : QStringLiteral("Note.md");
        ASSERT_EQ(entries, (QStringList{QStringLiteral(".quillmere.json"), name, QStringLiteral("other.md")}))
            << "round " << round;
        ASSERT_EQ(readAll(folder + u'/' + name), text) << "round " << round;
        const QByteArray organization = readAll(folder + QStringLiteral("/.quillmere.json"));
        ASSERT_TRUE(organization.contains(R"("noteOrder":["other.md",")" + name.toUtf8() + R"("])"))
            << "round " << round << ": " << organization.constData();
        if (hidden) {
            ASSERT_TRUE(organization.contains(R"("noteAssignments":{")" + name.toUtf8() + R"(":")" + work + '"'))
                << "round " << round << ": " << organization.constData();
        }
    }
    std::cout << hiddenRounds << " of " << kRounds << " kills left the note under its hidden name" << std::endl;
}

}
