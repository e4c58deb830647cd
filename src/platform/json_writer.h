#pragma once

#include <QByteArray>
#include <QStringView>

namespace qm {

// Writes JSON text straight into a buffer, byte for byte as the files the
// program keeps have always been written.
namespace JsonWriter {

struct StringStyle {
    // "\/" for "/", as the notes organisation file has it.
    bool escapesSlash = false;
};

// Appends `text` as a JSON string in one pass: escaped as QJsonDocument
// escapes it (lower-case \u escapes, lone surrogates escaped, the rest as
// UTF-8), "/" too when the style asks.
void appendString(QByteArray& out, QStringView text, StringStyle style = {});

}

}
