#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>

namespace qm {

// Small helpers that let codec tests spell bytes and UTF-16 units exactly.
namespace ByteLiterals {

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int v : values)
        result.append(static_cast<char>(v));
    return result;
}

inline QString text(std::u16string_view units)
{
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

inline std::string hex(const QByteArray& data) { return data.toHex(' ').toStdString(); }

}

}
