// Writes the benchmarks' large files, so that other editors can open the
// same ones:
//   bench_text_editor_fixture json|json-line|javascript MEBIBYTES PATH
#include "bench/text_editor/ui/large_text_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace qm;

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_text_editor_fixture json|json-line|javascript MEBIBYTES PATH\n");
        return 2;
    }
    const qsizetype bytes = qsizetype(std::atof(argv[2]) * (1 << 20));
    QByteArray text;
    if (std::strcmp(argv[1], "json") == 0)
        text = LargeTextFixtures::json(bytes);
    else if (std::strcmp(argv[1], "json-line") == 0)
        text = LargeTextFixtures::singleLineJson(bytes);
    else if (std::strcmp(argv[1], "javascript") == 0)
        text = LargeTextFixtures::javascript(bytes);
    else
        return 2;
    return LargeTextFixtures::write(QString::fromLocal8Bit(argv[3]), text) ? 0 : 1;
}
