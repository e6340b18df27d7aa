#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace tvx {

// The persistent store of text values under text keys, an INI file written
// after every change. The file is replaced whole through the data folder's
// writer, so a full disk leaves the last stored preferences as they were; it
// is readable by the user alone (0600), also when it existed with a wider mode.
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

    // The file's bytes for `values` (keys with "/" are in groups), as the INI
    // reader of QSettings reads them back.
    static QByteArray iniBytes(const QMap<QString, QVariant> &values);

private:
    PreferenceStore();
    void openIfClosed() const;
    void store(const QString &key);
    QString m_file;
    QMap<QString, QVariant> m_values;
    // Why the file that exists could not be read; it is then never written over.
    QString m_unreadable;
};

} // namespace tvx
