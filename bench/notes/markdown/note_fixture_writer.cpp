// Writes the benchmarks' realistic note, so other editors open the same one:
//   bench_note_fixture_writer MEBIBYTES PATH
#include "note_fixture.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_note_fixture_writer MEBIBYTES PATH\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray note = qm::realisticNote(qsizetype(std::atof(argv[1]) * 1024 * 1024)).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(note) != note.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
