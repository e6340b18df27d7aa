#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace tvx {

// The persistent store of text values under text keys, synced after every write.
class PreferenceStore
{
public:
    static PreferenceStore &instance();

    // Uses `file` (INI) for the store; empty means the app's config location.
    void open(const QString &file = QString());

    QString getString(const QString &key) const; // empty when missing
    bool hasKey(const QString &key) const;
    void setString(const QString &key, const QString &value);
    void remove(const QString &key);
    QString fileName() const;

private:
    PreferenceStore();
    ~PreferenceStore();
    void checkStored(const QString &key);
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tvx
