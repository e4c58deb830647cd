#pragma once

#include "platform/settings_store.h"

#include <QTemporaryDir>

#include <memory>

namespace qm {

// A settings store in its own temporary folder, installed as the standard
// store for the test's lifetime.
class TemporarySettings {
public:
    TemporarySettings();
    ~TemporarySettings();

    SettingsStore& store() { return *m_store; }
    // A second store reading the same file, as the next run would.
    std::unique_ptr<SettingsStore> reopened() const;
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
};

}
