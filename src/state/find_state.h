#pragma once

#include <QObject>

namespace qm {

// Whether find was requested; the Find command sets it, the panes reset it.
class FindState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isPresented() const { return m_isPresented; }
    void setPresented(bool presented);

signals:
    void isPresentedChanged(bool presented);

private:
    bool m_isPresented = false;
};

}
