#pragma once

#include <QStringView>

#include <optional>

namespace qm {

// The counts the editor's status bar shows: the words of a text (the pieces
// between whitespace) and its characters (grapheme clusters).
struct TextCounts {
    qsizetype words = 0;
    qsizetype characters = 0;

    bool operator==(const TextCounts&) const = default;

    static TextCounts of(QStringView text);

    // The counts after `removed` units at `position` of `before` were replaced
    // by `inserted`, from `counts` of `before`: only the text around the edit
    // is counted, out to the nearest count boundaries. None when there is no
    // boundary within a few thousand units of the edit.
    static std::optional<TextCounts> afterEdit(const TextCounts& counts, QStringView before, qsizetype position,
                                               qsizetype removed, QStringView inserted);

    // Where afterEdit() counts: the units [start, end) of `before` around the
    // edit, from and to count boundaries that the edit leaves as they are.
    struct Region {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    static std::optional<Region> regionAround(QStringView before, qsizetype position, qsizetype removed);

    // Neither reads `before` further back than this from the edit's
    // position: they may be given the text from there on, with positions
    // relative to it.
    static qsizetype contextStart(qsizetype position);
};

}
