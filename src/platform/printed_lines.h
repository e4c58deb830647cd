#pragma once

#include <QString>

#include <functional>

namespace qm {

// The text editor reports failures as single lines on standard output.
// Tests replace the sink to read them.
namespace PrintedLines {

using Sink = std::function<void(const QString& line)>;

void print(const QString& line);
// Installs a sink and returns the previous one; an empty sink restores stdout.
Sink setSink(Sink sink);

// A value read from a file, cut to a length a line can show ("…" marks the cut).
QString excerpt(const QString& value);

}

}
