#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// The named character references of HTML ("amp" for "&amp;").
namespace HtmlEntities {

// The text a name stands for (without "&" and ";"), or nothing for an unknown name.
std::optional<QString> lookup(QStringView name);

}

}
