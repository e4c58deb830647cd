/*
 * Keeps the find flag and signals every set, even one that repeats the current value.
 */
#include "state/find_state.h"

namespace qm {

void FindState::setPresented(bool presented)
{
    m_isPresented = presented;
    emit isPresentedChanged(presented);
}

}
