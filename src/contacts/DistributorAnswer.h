#pragma once

// The distributor locator's answer and the list kept of it, read as the
// distributor finder uses them. Every member is read as text, a missing one
// as the empty text. Kept apart from the screen (no Qt Quick, no
// Positioning) so that the fuzz target runs this very code.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tvx {

// What one card shows, and the addresses its call and e-mail controls open
// (empty when the locator gave none usable).
struct DistributorCard
{
    QString name;
    QString address;
    QString extAddress; // city, state, postal code and country
    QString phones;     // phone and mobile
    QString email;
    QString fax;
    QString callAddress;
    QString mailAddress;
};
DistributorCard readDistributor(const QJsonObject &entry);
QList<DistributorCard> readDistributors(const QJsonArray &list);

// The locator's list as it came, to be shown and kept; no value when the
// answer is no JSON array.
std::optional<QJsonArray> distributorListOf(const QString &answer);

// The kept list: when it was fetched, and the list as the locator gave it.
struct SavedDistributors
{
    QDateTime fetched;
    QJsonArray list;
};
QString savedDistributorsText(const QDateTime &fetched, const QJsonArray &list);
// No value unless the text holds a valid time and a list.
std::optional<SavedDistributors> readSavedDistributors(const QString &text);

} // namespace tvx
