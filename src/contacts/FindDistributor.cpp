/*
 * Finds distributors near a position and shows them as cards. start() resets the screen and calls
 * GetMyLocation(), which runs LocationSearch() as a task; that obtains a fix, or takes the
 * fallback position from the settings, and awaits DistributorSearch(), which fetches, shows and
 * saves the list. The loading panel goes up when a search begins and has to come down on each way
 * out of it. If the locator cannot be reached, the saved list stands in, unless cards are already
 * showing.
 */
#include "FindDistributor.h"

#include "AppManager.h"
#include "DataFolder.h"
#include "DeviceServices.h"
#include "DistributorInfoManager.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "Reachability.h"
#include "Settings.h"
#include "TextLookup.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace tvx {

namespace {

// Written in the log where a coordinate of the device's position would stand.
const QString kWithheld = QStringLiteral("withheld");

QLocale localeOf(const QString &language)
{
    static const QHash<QString, QString> names{{"us", "en_US"}, {"uk", "en_GB"}, {"ru", "ru_RU"},
                                               {"p", "pt_PT"},  {"e", "es_ES"},  {"c", "zh_CN"}};
    // A language without an entry gets en_GB, and so does the empty one passed when there is no
    // manager.
    return QLocale(names.value(language, QStringLiteral("en_GB")));
}

} // namespace

FindDistributor::FindDistributor(QObject *parent) : LocalizedScene(parent) {}

FindDistributor::~FindDistributor()
{
    // A search ended by leaving the screen must not leave the service running.
    stopLocationService();
}

void FindDistributor::start()
{
    Init();
    ApplyLocalization();
    // An empty list is what lets a failed search bring up the saved one.
    MyDistributors.clear();
    txtSavedList.setActive(false);
    txtDistributorsEmpty.setActive(false);

    LocationService &location = DeviceServices::location();
    if (!location.hasFineLocationPermission())
        location.requestFineLocationPermission();
    if (location.hasFineLocationPermission())
        MyLocation.setText(QStringLiteral("Permission.FineLocation granted"));
    else
        location.requestFineLocationPermission();

    // Runs whether or not the permission was granted; LocationSearch() goes by the state of the
    // service itself.
    GetMyLocation();
}

void FindDistributor::GetMyLocation()
{
    // One search at a time: the one running ends here, without resuming.
    delete m_search.data();
    // The search deleted above never reaches its own stopLocationService() call, so the service it
    // may have started is stopped here.
    stopLocationService();
    m_search = new QObject(this);
    startTask(m_search, LocationSearch());
}

void FindDistributor::showStatus(const QString &text, bool alsoLog)
{
    if (alsoLog)
        Log::write(text);
    MyLocation.setText(text);
}

void FindDistributor::stopLocationService()
{
    // The flag limits the stop to a service this screen started, so the destructor, a new search
    // and the ends of a search can all call this without keeping count.
    if (!m_serviceStarted)
        return;
    m_serviceStarted = false;
    DeviceServices::location().stop();
}

Task FindDistributor::LocationSearch()
{
    pnLoadingScreen.setActive(true);
    // Yields once with the panel already switched on, before the search goes any further.
    co_await endOfFrame();
    showStatus(QStringLiteral("Started"), true);

    LocationService &location = DeviceServices::location();
    if (!location.isEnabledByUser()) {
        showStatus(QStringLiteral("Location Service DISABLED"), false);
        const Settings &settings = Settings::instance();
        // The service was not started on this path, so there is nothing to stop.
        // DistributorSearch() takes the loading panel down.
        co_await DistributorSearch(float(settings.number(QStringLiteral("FallbackLatitude"), 0)),
                                   float(settings.number(QStringLiteral("FallbackLongitude"), 0)));
        co_return;
    }

    location.start(kAccuracyMetres, kUpdateDistanceMetres);
    m_serviceStarted = true;
    showStatus(QStringLiteral("Location Service Started"), false);
    int maxWait = kMaxWaitChecks;
    // Checks once a second and gives up after kMaxWaitChecks waits, about 20 seconds.
    while (location.status() == LocationService::Status::Initializing && maxWait > 0) {
        co_await seconds(1);
        --maxWait;
    }
    // Zero is reached only when all of the one-second waits were used up.
    if (maxWait < 1) {
        showStatus(QStringLiteral("Timed out"), true);
        stopLocationService();
        pnLoadingScreen.setActive(false);
        co_return;
    }
    if (location.status() == LocationService::Status::Failed) {
        showStatus(QStringLiteral("Unable to determine device location"), true);
        stopLocationService();
        pnLoadingScreen.setActive(false);
        co_return;
    }

    // Copied while the service still runs, as the values are needed after it has been stopped.
    const LocationService::Fix fix = location.lastData();
    // The timestamp gets 15 significant digits: 1700000000.25 stays whole, where the default of 6
    // would give 1.7e+09.
    showStatus(QStringLiteral("Location: ") + coordinateText(fix.latitude) + QLatin1Char(' ')
                   + coordinateText(fix.longitude) + QLatin1Char(' ') + coordinateText(fix.altitude)
                   + QLatin1Char(' ') + coordinateText(fix.horizontalAccuracy) + QLatin1Char(' ')
                   + QString::number(fix.timestamp, 'g', 15),
               false);
    // Where the user is stays out of the log: the log tells a fix was found and how good it is.
    Log::write(QStringLiteral("Location: ") + kWithheld + QLatin1Char(' ') + kWithheld + QLatin1Char(' ')
               + kWithheld + QLatin1Char(' ') + coordinateText(fix.horizontalAccuracy) + QLatin1Char(' ')
               + QString::number(fix.timestamp, 'g', 15));
    // One fix is enough, so the service does not run on during the network request.
    stopLocationService();
    co_await DistributorSearch(fix.latitude, fix.longitude);
}

// Cards already showing survive a failed search: the saved list, and after it the empty notice,
// are tried only while MyDistributors is empty. Cards are cleared only once a request has
// succeeded.
Task FindDistributor::DistributorSearch(float latitude, float longitude)
{
    co_await endOfFrame();
    if (!Reachability::isReachable()) {
        Log::write(QStringLiteral("Distributor search: no network"));
        if (MyDistributors.isEmpty() && !showSavedList())
            showNoList(false);
    } else {
        const QString address = Endpoints::distributors(coordinateText(latitude), coordinateText(longitude));
        // The address is built a second time with placeholders, because the real one carries the
        // position.
        Log::write(QStringLiteral(" requeststring ") + Endpoints::distributors(kWithheld, kWithheld));
        // Held in the coroutine's frame, so the request stays alive across the wait below.
        const std::shared_ptr<HttpRequest> request = Http::get(address);
        co_await completion(request);
        if (!request->succeeded()) {
            Log::write(request->errorText());
            if (MyDistributors.isEmpty() && !showSavedList())
                showNoList(true);
        } else {
            clearCards();
            const QString text = request->text();
            // The cards name people, with their addresses and numbers: the size only.
            Log::write(QStringLiteral(" response %1 characters").arg(text.size()));
            const std::optional<QJsonArray> list = distributorListOf(text);
            txtSavedList.setActive(false);
            txtDistributorsEmpty.setActive(false);
            if (list) {
                showCards(*list);
                // An answer without a list does not get here and leaves the saved file as it was.
                saveList(*list);
            }
        }
    }
    // The offline, failed and successful branches all meet here, so the panel comes down in each
    // case.
    pnLoadingScreen.setActive(false);
    ApplyLocalization();
}

void FindDistributor::clearCards()
{
    // A QPointer turns null when its card was destroyed elsewhere, hence the check before the
    // placed item is taken down.
    for (const auto &card : std::as_const(MyDistributors))
        if (card)
            destroyPlaced(placedItemOf(card));
    MyDistributors.clear();
}

void FindDistributor::showCards(const QJsonArray &list)
{
    for (const DistributorCard &card : readDistributors(list))
        ShowDistributorinformation(card);
}

void FindDistributor::ShowDistributorinformation(const DistributorCard &card)
{
    // Only a card that was really placed is filled and listed, so MyDistributors counts what is on
    // screen, not what was received.
    if (auto *shown = DistributorInfoTemplate.place<DistributorInfoManager>(DataContainer)) {
        shown->SetData(card);
        MyDistributors.append(shown);
    }
}

QString FindDistributor::savedListPath()
{
    // With no usable path the result is an empty string, which the callers here pass on unchanged.
    return DataFolder::path({QStringLiteral("Distributors"), QStringLiteral("distributors.txt")}).value_or(QString());
}

void FindDistributor::saveList(const QJsonArray &list)
{
    // The fetch time is kept in UTC and becomes local time only for display, so a change of time
    // zone does not falsify it. A failed write is only logged; the fresh cards stay.
    if (!DataFolder::writeText(savedListPath(), savedDistributorsText(QDateTime::currentDateTimeUtc(), list)))
        Log::write(QStringLiteral("Could not keep the distributor list"));
}

// Appends its cards without clearing, so it is to be called with MyDistributors empty, as both
// callers check.
bool FindDistributor::showSavedList()
{
    const std::optional<SavedDistributors> saved = readSavedDistributors(DataFolder::readText(savedListPath()));
    if (!saved)
        return false;
    const QDateTime fetched = saved->fetched;
    showCards(saved->list);
    const QString fallback = QStringLiteral("Saved list of %1: the distributor finder cannot be reached.");
    QString line = textOr(QStringLiteral("lblSavedDistributors"), fallback);
    if (!line.contains(QLatin1String("%1")))
        line = fallback; // a text without the date's place would lose the date
    const QLocale locale = localeOf(m_manager ? m_manager->CurrentLanguage : QString());
    txtSavedList.setText(line.arg(locale.toString(fetched.toLocalTime(), QLocale::ShortFormat)));
    txtSavedList.setActive(true);
    return true;
}

// True means a request was sent and failed, false that there was no network to send it over.
void FindDistributor::showNoList(bool online)
{
    txtDistributorsEmpty.setText(
        online ? textOr(QStringLiteral("lblDistributorsUnreachable"),
                        QStringLiteral("The distributor finder cannot be reached just now and no list is saved on this "
                                       "device yet. Please search again later."))
               : textOr(QStringLiteral("lblDistributorsOffline"),
                        QStringLiteral("You are offline and no distributor list is saved on this device yet. Connect "
                                       "to the internet and search again.")));
    txtDistributorsEmpty.setActive(true);
}

// Takes the digits and exponent from the scientific form and places the decimal point itself, so
// no exponent appears in the result. 51.5074 becomes "5.150740e+01": digits 5150740, exponent 1,
// whole part 51, fraction 50740, and after trimming "51.5074".
QString FindDistributor::coordinateText(float value)
{
    const double v = double(value);
    // Infinity and NaN have no digits or exponent to take apart.
    if (!std::isfinite(v))
        return QString::number(v);
    // "d.dddddde±x": seven significant digits, correctly rounded.
    const QString e = QString::number(v, 'e', 6);
    const bool negative = e.startsWith(QLatin1Char('-'));
    const QString body = negative ? e.mid(1) : e;
    const qsizetype mark = body.indexOf(QLatin1Char('e'));
    QString digits = body.left(mark);
    digits.remove(QLatin1Char('.'));
    const int exponent = body.mid(mark + 1).toInt();

    QString whole;
    QString fraction;
    if (exponent >= 0) {
        const int wholeDigits = exponent + 1;
        whole = digits.left(wholeDigits);
        // Pads numbers with more whole digits than the seven kept: 1.234568e+08 needs nine, so two
        // zeros follow and give 123456800.
        whole += QString(qMax(0, wholeDigits - int(digits.size())), QLatin1Char('0'));
        fraction = digits.mid(wholeDigits);
    } else {
        whole = QStringLiteral("0");
        // 1.230000e-03 gets two zeros before its digits, giving 0.00123.
        fraction = QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    // Only the fraction is trimmed, so the zeros of a whole number such as 100 remain.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString out = whole;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    if (out == QLatin1String("0"))
        return out; // also for -0
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace tvx
