#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// A question or message shown to the user. Models and views call an Alerts;
// the application shows message boxes, tests script the answers.
struct AlertRequest {
    enum class Role { normal, destructive, cancel };
    struct Button {
        QString title;
        Role role = Role::normal;
    };
    QString title;
    QString message;
    QList<Button> buttons; // in order
    // The button Return presses: this index when given, else the first
    // normal button, else the cancel one (never a destructive one by itself).
    std::optional<int> defaultButton = std::nullopt;
};

class Alerts {
public:
    virtual ~Alerts() = default;
    // Shows the alert and returns the index of the pressed button; closing
    // the alert otherwise answers the cancel button (or the last one).
    virtual int ask(const AlertRequest& request) = 0;
};

}
