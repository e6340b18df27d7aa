#include "DistributorAnswer.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace tvx {

namespace {

QString member(const QJsonObject &o, const char *name)
{
    const QJsonValue v = o.value(QLatin1String(name));
    // The locator writes some members as numbers; every member is read as text.
    if (v.isString())
        return v.toString();
    if (v.isDouble() || v.isBool())
        return v.toVariant().toString();
    return QString();
}

// The locator's values are not ours: a number keeps only what a dialler
// takes (digits of other scripts become ASCII ones), and an address with
// anything that could add mail fields is not offered.
QString dialable(const QString &number)
{
    QString out;
    for (QChar c : number)
        if (c.isDigit())
            out.append(QLatin1Char(char('0' + c.digitValue())));
        else if (c == QLatin1Char('+') && out.isEmpty())
            out.append(c);
    return out.size() > 1 ? QStringLiteral("tel:") + out : QString();
}

QString mailable(const QString &address)
{
    // \A and \z: a "$" would also match before a final line break, which
    // then reached the mail program; control characters are refused too.
    static const QRegularExpression plain(QStringLiteral(
        R"(\A[^\s\x00-\x1f\x7f?&#/:;,<>"'%\\]+@[^\s\x00-\x1f\x7f?&#/:;,<>"'%\\@]+\.[^\s\x00-\x1f\x7f?&#/:;,<>"'%\\@]+\z)"));
    return plain.match(address).hasMatch() ? QStringLiteral("mailto:") + address : QString();
}

const QString kFetched = QStringLiteral("fetched");
const QString kList = QStringLiteral("list");

} // namespace

DistributorCard readDistributor(const QJsonObject &entry)
{
    DistributorCard card;
    card.name = member(entry, "distributorshipName");
    card.address = member(entry, "address");
    card.extAddress = member(entry, "city") + QLatin1Char(' ') + member(entry, "state") + QLatin1Char(' ')
                      + member(entry, "postalCode") + QLatin1Char(' ') + member(entry, "country");
    card.phones = member(entry, "phone") + QStringLiteral(", ") + member(entry, "cellPhone");
    card.email = member(entry, "email");
    card.fax = member(entry, "fax");
    const QString phone = dialable(member(entry, "phone"));
    card.callAddress = phone.isEmpty() ? dialable(member(entry, "cellPhone")) : phone;
    card.mailAddress = mailable(card.email);
    return card;
}

QList<DistributorCard> readDistributors(const QJsonArray &list)
{
    QList<DistributorCard> cards;
    for (const QJsonValue &element : list)
        cards.append(readDistributor(element.toObject()));
    return cards;
}

std::optional<QJsonArray> distributorListOf(const QString &answer)
{
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    return doc.isArray() ? std::optional<QJsonArray>(doc.array()) : std::nullopt;
}

QString savedDistributorsText(const QDateTime &fetched, const QJsonArray &list)
{
    const QJsonObject saved{{kFetched, fetched.toUTC().toString(Qt::ISODate)}, {kList, list}};
    return QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact));
}

std::optional<SavedDistributors> readSavedDistributors(const QString &text)
{
    const QJsonObject saved = QJsonDocument::fromJson(text.toUtf8()).object();
    const QDateTime fetched = QDateTime::fromString(saved.value(kFetched).toString(), Qt::ISODate);
    if (!saved.value(kList).isArray() || !fetched.isValid())
        return std::nullopt;
    return SavedDistributors{fetched, saved.value(kList).toArray()};
}

} // namespace tvx
