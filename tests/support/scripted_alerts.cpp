/*
 * Answers alerts without showing them, so a test can decide each reply in advance.
 */
#include "support/scripted_alerts.h"

namespace qm {

int ScriptedAlerts::ask(const AlertRequest& request)
{
    requests.append(request);
    if (!answers.isEmpty())
        return answers.takeFirst();
    for (int i = 0; i < request.buttons.size(); ++i) {
        if (request.buttons[i].role == AlertRequest::Role::cancel)
            return i;
    }
    // Without a cancel button the last button is pressed; an empty button list gives -1.
    return int(request.buttons.size()) - 1;
}

}
