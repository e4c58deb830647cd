#include "state/find_state.h"

void FindState::setPresented(bool presented)
{
    m_isPresented = presented;
    emit isPresentedChanged(presented);
}
