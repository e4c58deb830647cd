#pragma once

#include "notes/document/note_formatting_action.h"
#include "state/theme_colors.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace qm {

class NoteEditorFormatting;

// The row of formatting buttons above the editor area. Eight of them post a
// one-shot formatting request for the open note; the link button asks the
// notes window for the address first.
class NoteFormattingToolbar : public QWidget {
    Q_OBJECT
public:
    explicit NoteFormattingToolbar(NoteEditorFormatting& formatting, QWidget* parent = nullptr);

    // The note the requests are for (its standardized file path).
    void setDocumentID(const QString& documentID) { m_documentID = documentID; }
    const QString& documentID() const { return m_documentID; }
    void setColors(const ThemeColors& colors);

    // Posts a fresh request, so the same action twice applies twice.
    void send(NoteFormattingAction::Kind kind);

    std::function<void()> onLink;

    // In order, left to right.
    const QList<QToolButton*>& buttons() const { return m_buttons; }

private:
    struct Item {
        QString symbol; // empty for a text label
        QString help;
        std::optional<NoteFormattingAction::Kind> kind; // none for the link
    };
    static const QList<Item>& items();

    NoteEditorFormatting& m_formatting;
    QString m_documentID;
    QList<QToolButton*> m_buttons;
};

}
