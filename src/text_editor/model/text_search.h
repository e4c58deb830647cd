#pragma once

#include <QStringView>

#include <optional>

namespace qm {

// Finding a typed text in a tab's text, as the find bar does. Case is
// ignored; a no-break space and a space find each other, and so does any line
// break another (a query copied from the view holds LF where the file may
// hold CR LF). Matches are stretches of the file's text, whatever the view
// shows of it.
namespace TextSearch {

struct Match {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const Match&) const = default;
};

enum class Direction { forward, backward };

// Forward: the first match starting at or after `from`. Backward: the last
// match starting before `from` (it may reach past `from`). None for an empty
// query.
std::optional<Match> find(QStringView text, QStringView query, qsizetype from, Direction direction);

// The same, starting over from the other end of the text when nothing is
// found that way.
std::optional<Match> findWrapping(QStringView text, QStringView query, qsizetype from, Direction direction);

}

}
