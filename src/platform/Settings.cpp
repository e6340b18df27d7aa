/*
 * Keeps all settings as text in one map behind a shared mutex. Loading fills it from the
 * compiled-in file and then the override file, and the typed getters parse the text anew at each
 * call, using the fallback when it is missing or malformed. Secret values are also handed to the
 * log.
 */
#include "Settings.h"

#include "Log.h"

#include <QFileInfo>
#include <QSettings>

#include <mutex>

namespace tvx {

Settings &Settings::instance()
{
    static Settings s;
    return s;
}

// Loads at first use, so values are there before an explicit load.
Settings::Settings() { load(qEnvironmentVariable("TERVOXA_CONFIG")); }

const QStringList &Settings::secretKeys()
{
    static const QStringList keys{QStringLiteral("apiKey"), QStringLiteral("auth_token"),
                                  QStringLiteral("sKy"), QStringLiteral("sIV"), QStringLiteral("org_id")};
    return keys;
}

// The caller holds the exclusive lock. Inserting overwrites, so the file read last wins.
void Settings::readFile(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    for (const QString &key : ini.allKeys()) {
        // INI reads an unquoted "a,b" as a list; a setting is always one text.
        const QVariant v = ini.value(key);
        m_values.insert(key, v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                                  : v.toString());
    }
}

bool Settings::load(const QString &overrideFile)
{
    bool ok = true;
    {
        // Held over the clearing and both reads, so that no reader sees a half-filled map. It is
        // released before the secrets are registered, because `text` locks the same non-recursive
        // mutex and would deadlock.
        std::unique_lock lock(m_mutex);
        m_values.clear();
        readFile(QStringLiteral(":/config/tervoxa.ini"));
        if (!overrideFile.isEmpty()) {
            if (QFileInfo(overrideFile).isReadable())
                readFile(overrideFile);
            else
                ok = false;
        }
    }
    if (!ok)
        Log::write(QStringLiteral("Settings file not readable: ") + overrideFile);
    for (const QString &key : secretKeys())
        Log::addSecret(text(key));
    return ok;
}

void Settings::set(const QString &key, const QString &value)
{
    {
        std::unique_lock lock(m_mutex);
        m_values.insert(key, value);
    }
    if (secretKeys().contains(key))
        Log::addSecret(value);
}

QString Settings::text(const QString &key) const
{
    std::shared_lock lock(m_mutex);
    return m_values.value(key);
}

int Settings::integer(const QString &key, int fallback) const
{
    bool ok = false;
    const int v = text(key).toInt(&ok);
    // "12" gives 12; "", "12s" or a number too large for int gives the fallback.
    return ok ? v : fallback;
}

qint64 Settings::integer64(const QString &key, qint64 fallback) const
{
    bool ok = false;
    const qint64 v = text(key).toLongLong(&ok);
    return ok ? v : fallback;
}

int Settings::blockingTimeoutSeconds() const
{
    const int v = integer(QStringLiteral("BlockingTimeoutSeconds"), 30);
    // A configured 0 or -5 becomes 30.
    return v > 0 ? v : 30;
}

int Settings::stallTimeoutSeconds() const
{
    const int v = integer(QStringLiteral("StallTimeoutSeconds"), 30);
    return v > 0 ? v : 30;
}

qint64 Settings::maxBodyBytes() const
{
    constexpr qint64 fallback = 64ll * 1024 * 1024;
    const qint64 v = integer64(QStringLiteral("MaxBodyBytes"), fallback);
    return v > 0 ? v : fallback;
}

double Settings::number(const QString &key, double fallback) const
{
    bool ok = false;
    // Expects a decimal point in every locale: "2.5" parses, "2,5" gives the fallback.
    const double v = text(key).toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace tvx
