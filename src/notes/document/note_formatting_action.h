#pragma once

#include <QString>

namespace qm {

// A formatting command of the toolbar or the link dialog.
struct NoteFormattingAction {
    enum class Kind { link, bold, italic, underline, strikethrough, title, separator, checklist, quote };

    Kind kind = Kind::bold;
    // The address as typed by the user; only for `link`.
    QString url;

    static NoteFormattingAction link(const QString& url) { return {Kind::link, url}; }
    static NoteFormattingAction of(Kind kind) { return {kind, QString()}; }

    friend bool operator==(const NoteFormattingAction&, const NoteFormattingAction&) = default;
};

}
