/*
 * Reads and writes text files under the data folder, maps an app language to a case-study
 * language, and asks Android to show a saved PDF. Loading and saving build their path through the
 * same helper, so a refused name stops both before a file is touched. The PDF request works on
 * numeric handles from AndroidBridge, where 0 counts as a failed step, and releases the non-zero
 * ones at the end.
 */
#include "Classes.h"

#include "AndroidBridge.h"
#include "StripHtml.h"
#include "DataFolder.h"
#include "Log.h"

#include <QHash>

#include <optional>

namespace tvx {

namespace {

// The folder (created on demand) and the file path inside it, or nothing
// when a name is refused.
std::optional<QString> dataFilePath(const QString &folder, const QString &name)
{
    const QStringList segments = folder.split(QLatin1Char('/'));
    const auto folderPath = DataFolder::path(segments);
    if (!folderPath)
        return std::nullopt;
    // Runs before the file name is checked, so a refused name can still leave its accepted folder
    // created.
    DataFolder::ensureFolder(*folderPath);
    return DataFolder::path(QStringList(segments) << name);
}

} // namespace

QString Classes::LoadDataFile(const QString &aFolder, const QString &aName)
{
    const auto path = dataFilePath(aFolder, aName);
    if (!path || !DataFolder::exists(*path))
        return QString();
    return DataFolder::readText(*path);
}

void Classes::SaveDataFile(const QString &Folder, const QString &aName, const QString &aData)
{
    if (const auto path = dataFilePath(Folder, aName))
        DataFolder::writeText(*path, aData);
}

QString Classes::GetRealLanguageISO(const QString &CurrentAppLanguage)
{
    static const QHash<QString, QString> map{
        {QStringLiteral("us"), QStringLiteral("en")}, {QStringLiteral("uk"), QStringLiteral("en")},
        {QStringLiteral("e"), QStringLiteral("es")},  {QStringLiteral("el"), QStringLiteral("es")},
        {QStringLiteral("p"), QStringLiteral("pt")},  {QStringLiteral("pl"), QStringLiteral("pt")},
        {QStringLiteral("ru"), QStringLiteral("ru")}, {QStringLiteral("c"), QStringLiteral("cn")},
    };
    // The lookup is exact: an unlisted code, an empty one or "RU" in capitals gives "en".
    return map.value(CurrentAppLanguage, QStringLiteral("en"));
}

QString Classes::StripHTML(const QString &source) { return html::stripHtml(source); }

bool Classes::OpenFileAndroid(const QString &url)
{
    AndroidBridge &android = AndroidBridge::instance();
    QList<AndroidBridge::Handle> made;
    // Notes each non-zero handle for release and passes it through, so it can wrap a call in
    // place.
    auto keep = [&made](AndroidBridge::Handle h) {
        if (h != 0)
            made.append(h);
        return h;
    };

    const AndroidBridge::Handle intent = android.newIntent();
    // Once a step fails, `ok` skips the later ones instead of returning, so the releases below are
    // still reached.
    bool ok = intent != 0;
    const AndroidBridge::Handle activity = ok ? keep(android.currentActivity()) : 0;
    ok = ok && activity != 0;
    ok = ok && android.addFlags(intent, QStringLiteral("FLAG_GRANT_READ_URI_PERMISSION"));
    ok = ok && android.setAction(intent, QStringLiteral("ACTION_VIEW"));
    AndroidBridge::Handle uri = 0;
    if (ok) {
        const int sdk = android.sdkInt();
        const AndroidBridge::Handle file = keep(android.newFile(url));
        // From API level 24 Android restricts handing file URIs to other apps, so a content URI is
        // made; the read grant set above lets the viewer open it.
        if (sdk > 23) {
            const AndroidBridge::Handle context = keep(android.applicationContext(activity));
            uri = keep(android.getUriForFile(context, QStringLiteral("tervoxa_authorities"), file));
        } else {
            uri = keep(android.uriFromFile(file));
        }
        ok = uri != 0;
    }
    ok = ok && android.setDataAndType(intent, uri, QStringLiteral("application/pdf"));
    ok = ok && android.startActivity(activity, intent);

    for (const AndroidBridge::Handle h : std::as_const(made))
        android.release(h);
    if (intent != 0)
        android.release(intent);
    if (!ok)
        Log::write(QStringLiteral("Could not show the PDF file ") + url);
    return ok;
}

} // namespace tvx
