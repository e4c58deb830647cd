#pragma once

#include "text_editor/model/tab.h"

#include <QString>

namespace qm {

namespace TabNaming {

// Two paths name the same file when they agree after removing dot segments
// and resolving symbolic links.
QString comparisonKey(const QString& path);

// What Save As offers: "notes.log" as "notes.txt", "page.HTML" as
// "page.html", an untitled tab as "Untitled.txt".
QString suggestedSaveName(const Tab& tab);

}

}
