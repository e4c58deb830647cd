/*
 * Shared helpers for the fuzz targets: aborting on a failed check, decoding input as UTF-8, and
 * creating the one Qt application.
 */
#include "fuzz_support.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace qm::Fuzz {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz target check failed: %s\n", what);
    std::abort();
}

QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void startGuiApplication()
{
    // QGuiApplication keeps references to argc and argv, so both must outlive this call.
    static int argc = 1;
    static char name[] = "quillmere-fuzz";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
}

}
