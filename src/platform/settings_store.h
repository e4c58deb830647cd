#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace qm {

// The program's user defaults: one key/value store with a change signal.
// QSettings has no notification, so every write goes through here.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    // A store kept in an INI file at `filePath` (tests use a temporary one).
    explicit SettingsStore(const QString& filePath, QObject* parent = nullptr);
    ~SettingsStore() override;

    // The process-wide user defaults. Tests may install their own store.
    static SettingsStore& standard();
    static void setStandardForTesting(SettingsStore* store);

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;
    // The stored string, or a null QString when the key has no value.
    QString string(const QString& key) const;
    QStringList keys() const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void sync();

    QString filePath() const;

signals:
    void changed(const QString& key);

private:
    std::unique_ptr<QSettings> m_settings;
};

}
