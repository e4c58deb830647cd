#pragma once

#include "platform/alerts.h"

#include <QList>

namespace qm {

// Answers alerts with queued button indexes (an empty queue presses the
// cancel button) and records what was asked.
class ScriptedAlerts : public Alerts {
public:
    QList<int> answers;
    QList<AlertRequest> requests;

    int ask(const AlertRequest& request) override;
};

}
