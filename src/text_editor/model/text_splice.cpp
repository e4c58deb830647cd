#include "text_editor/model/text_splice.h"

#include <algorithm>
#include <functional>

namespace qm {

void replaceMovingTheShorterSide(QString& text, qsizetype position, qsizetype removed, QStringView inserted)
{
    const qsizetype change = inserted.size() - removed;
    const std::less<const QChar*> before;
    const bool insertedIsInText = !before(inserted.data(), text.constData())
                                  && before(inserted.data(), text.constData() + text.size());
    // Growing at the front only into room a removal left there: making new room
    // would allocate and copy the whole text.
    const bool hasRoomAtFront = change < 0 || text.data_ptr().freeSpaceAtBegin() >= change;
    if (change == 0 || insertedIsInText || !hasRoomAtFront || position >= text.size() - position - removed) {
        text.replace(position, removed, inserted.constData(), inserted.size());
        return;
    }
    if (change > 0) {
        // Room at the front; what it holds is overwritten below.
        text.insert(0, inserted.constData(), change);
        QChar* units = text.data();
        std::copy(units + change, units + change + position, units);
        std::copy(inserted.begin(), inserted.end(), units + position);
        return;
    }
    QChar* units = text.data();
    std::copy_backward(units, units + position, units + position - change);
    std::copy(inserted.begin(), inserted.end(), units + position - change);
    text.remove(0, -change);
}

}
