/*
 * Keeps settings in an INI file through QSettings and announces changes. A write goes to
 * QSettings, is synced to the file, and only then emits changed, so a directly connected slot
 * reads the new value. One shared store serves the whole process unless an override is set.
 */
#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace qm {

namespace {
// Not owned: the store must outlive its time as the override.
SettingsStore* g_standardOverride = nullptr;

QString standardSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quillmere/Quillmere.conf");
}
}

SettingsStore::SettingsStore(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::standard()
{
    if (g_standardOverride)
        return *g_standardOverride;
    // Built on the first call that finds no override, then kept until exit.
    static SettingsStore store(standardSettingsPath());
    return store;
}

void SettingsStore::setStandardForTesting(SettingsStore* store) { g_standardOverride = store; }

bool SettingsStore::contains(const QString& key) const { return m_settings->contains(key); }

QVariant SettingsStore::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings->value(key, defaultValue);
}

QString SettingsStore::string(const QString& key) const
{
    if (!m_settings->contains(key))
        return QString();
    const QString text = m_settings->value(key).toString();
    // Null is kept for a missing key, so a present key with null text returns an empty, non-null
    // string.
    return text.isNull() ? QStringLiteral("") : text;
}

QStringList SettingsStore::keys() const { return m_settings->allKeys(); }

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
    emit changed(key);
}

void SettingsStore::remove(const QString& key)
{
    m_settings->remove(key);
    m_settings->sync();
    // Emitted even when the key was absent.
    emit changed(key);
}

void SettingsStore::sync() { m_settings->sync(); }

QString SettingsStore::filePath() const { return m_settings->fileName(); }

}
