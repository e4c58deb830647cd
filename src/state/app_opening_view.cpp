/*
 * Maps each opening view to its stored string and its settings title, and a stored string back to
 * its view. The reverse lookup goes through allCases() and rawValue(), so a view missing from that
 * list cannot be read back.
 */
#include "state/app_opening_view.h"

namespace qm {

namespace AppOpeningViews {

QList<AppOpeningView> allCases() { return {AppOpeningView::textEditor, AppOpeningView::notes}; }

QString rawValue(AppOpeningView view)
{
    return view == AppOpeningView::notes ? QStringLiteral("notes") : QStringLiteral("textEditor");
}

std::optional<AppOpeningView> fromRawValue(const QString& raw)
{
    for (AppOpeningView view : allCases()) {
        if (rawValue(view) == raw)
            return view;
    }
    return std::nullopt;
}

QString settingsTitle(AppOpeningView view)
{
    return view == AppOpeningView::notes ? QStringLiteral("NoteView") : QStringLiteral("Text Editor");
}

}

}
