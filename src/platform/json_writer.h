#pragma once

#include <QByteArray>
#include <QStringView>

namespace qm {

// Writes JSON text straight into a buffer: strings as UTF-8 with only the
// escapes JSON requires ("\"", "\\", \b \f \n \r \t, other control characters
// and lone surrogates as lower-case \u escapes), and "/" as "\/" when asked.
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
