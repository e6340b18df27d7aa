#include "PreferenceStore.h"

#include "UserNotice.h"

#include <QFile>
#include <QSettings>

namespace tvx {

PreferenceStore &PreferenceStore::instance()
{
    static PreferenceStore s;
    return s;
}

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::open(const QString &file)
{
    if (file.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("Tervoxa"), QStringLiteral("Tervoxa"));
    else
        m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QString PreferenceStore::getString(const QString &key) const
{
    if (!m_settings)
        const_cast<PreferenceStore *>(this)->open();
    return m_settings->value(key).toString();
}

bool PreferenceStore::hasKey(const QString &key) const
{
    if (!m_settings)
        const_cast<PreferenceStore *>(this)->open();
    return m_settings->contains(key);
}

void PreferenceStore::setString(const QString &key, const QString &value)
{
    if (!m_settings)
        open();
    m_settings->setValue(key, value);
    m_settings->sync();
    checkStored(key);
}

void PreferenceStore::remove(const QString &key)
{
    if (!m_settings)
        open();
    m_settings->remove(key);
    m_settings->sync();
    checkStored(key);
}

void PreferenceStore::checkStored(const QString &key)
{
    if (m_settings->status() == QSettings::NoError)
        return;
    // QSettings tells only that it failed; opening the file tells why.
    QFile probe(m_settings->fileName());
    const QString cause = probe.open(QIODevice::ReadWrite | QIODevice::Append) ? QStringLiteral("the file could not be written")
                                                                              : probe.errorString();
    reportUserFailure(UserFailure::PreferenceNotStored, QStringLiteral("Preference \"") + key
                                                            + QStringLiteral("\" not stored in ")
                                                            + m_settings->fileName() + QStringLiteral(": ") + cause);
}

QString PreferenceStore::fileName() const { return m_settings ? m_settings->fileName() : QString(); }

} // namespace tvx
