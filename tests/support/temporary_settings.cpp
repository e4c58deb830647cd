/*
 * Installs a store as the standard one and resets that to null on destruction, so two of these
 * objects must not overlap in time.
 */
#include "support/temporary_settings.h"

namespace qm {

TemporarySettings::TemporarySettings()
    : m_store(std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.conf"))))
{
    SettingsStore::setStandardForTesting(m_store.get());
}

TemporarySettings::~TemporarySettings() { SettingsStore::setStandardForTesting(nullptr); }

std::unique_ptr<SettingsStore> TemporarySettings::reopened() const
{
    // Values still held in memory must reach the file before the second store reads it.
    m_store->sync();
    return std::make_unique<SettingsStore>(m_store->filePath());
}

}
