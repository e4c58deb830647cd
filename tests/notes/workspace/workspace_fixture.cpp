/*
 * Runs the event loop until no autosave is pending, giving up with false after five seconds.
 */
#include "workspace_fixture.h"

#include <QTest>

namespace qm {

bool WorkspaceFixture::waitForAutosave()
{
    return QTest::qWaitFor([this] { return !model->hasPendingAutosave(); }, 5000);
}

}
