#include "ProjectsTestSupport.h"

#include "AppManager.h"
#include "LocalizationFilesManager.h"
#include "PreferenceStore.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tvx::test {

QString projectsFile(const QString &dataDir) { return dataDir + QStringLiteral("/Projects/projects.txt"); }

void useLanguage(const QString &dataDir, const QString &code, const QHash<QString, QString> &texts)
{
    QJsonObject file;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        file.insert(it.key(), QJsonObject{{QStringLiteral("Text"), it.value()}});
    writeFile(dataDir + QStringLiteral("/Loc/txt/loc_") + code + QStringLiteral(".txt"), QJsonDocument(file).toJson());
    PreferenceStore::instance().setString(QStringLiteral("CurrentLanguage"), code);
    if (AppManager *app = AppManager::find())
        app->CurrentLanguage = code;
    if (LocalizationFilesManager *loc = LocalizationFilesManager::find())
        loc->LoadCurrentLocalizationFile();
}

void tap(QObject *button) { QMetaObject::invokeMethod(button, "clicked"); }

namespace {
bool capabilities(bool set, __user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &path) : m_path(path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (geteuid() == 0) {
        __user_cap_data_struct data[2]{};
        if (capabilities(false, data)) {
            m_savedEffective[0] = data[0].effective;
            m_savedEffective[1] = data[1].effective;
            data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            m_capsDropped = capabilities(true, data);
        }
    }
    QFile probe(path + QStringLiteral("/probe"));
    m_effective = !probe.open(QIODevice::WriteOnly);
    if (!m_effective)
        probe.remove();
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_capsDropped) {
        __user_cap_data_struct data[2]{};
        if (capabilities(false, data)) {
            data[0].effective = m_savedEffective[0];
            data[1].effective = m_savedEffective[1];
            capabilities(true, data);
        }
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace tvx::test
