#pragma once

#include "platform/alerts.h"

namespace qm {

// The real alerts: modal message boxes over the active window.
class MessageBoxAlerts : public Alerts {
public:
    int ask(const AlertRequest& request) override;
};

}
