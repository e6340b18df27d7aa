#pragma once

#include <QHash>
#include <QString>

#include <shared_mutex>

namespace tvx {

// The configuration unit: values fixed when the app is built. The compiled-in
// config/tervoxa.ini gives the defaults; a file named by --config or
// TERVOXA_CONFIG overrides the keys it holds. Readable from any thread.
class Settings
{
public:
    static Settings &instance();

    // Reloads the defaults, then applies `overrideFile` (if not empty) and
    // registers the secret values with the debug log. False if the file is unreadable.
    bool load(const QString &overrideFile = QString());
    void set(const QString &key, const QString &value); // for tests and tools

    QString text(const QString &key) const;
    int integer(const QString &key, int fallback) const;
    qint64 integer64(const QString &key, qint64 fallback) const;
    double number(const QString &key, double fallback) const;

    // Always positive: to libcurl a zero time-out or cap means none at all.
    int blockingTimeoutSeconds() const;
    // No byte (or only a trickle) for this long ends a request with a network error.
    int stallTimeoutSeconds() const;
    qint64 maxBodyBytes() const;

    static const QStringList &secretKeys();

private:
    Settings();
    void readFile(const QString &path);
    mutable std::shared_mutex m_mutex;
    QHash<QString, QString> m_values;
};

} // namespace tvx
