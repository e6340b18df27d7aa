/*
 * Turns the product feed's JSON answers into plain values for the page. Each reader parses the
 * whole text, walks down to the members it needs and passes them through feedValueText(), so a
 * number and its quoted form come out alike. Having no value means the answer itself was unusable,
 * while an empty list or string means it was readable but held nothing; ProductSceneManager acts
 * differently on the two.
 */
#include "ProductAnswers.h"

#include "DataFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace tvx {

namespace {

// Also the order in which a set lists these documents; the "SD" ones follow after them.
const QStringList kSingleDocumentTypes{"CR", "PF", "PSS", "IF", "CE"};

// Accepts digits only: 2048 and "2048" both give 2048, while "-5", "1.5" and an empty text give no
// value.
std::optional<qint64> decimalSize(const QJsonValue &v)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+$"));
    const QString text = feedValueText(v);
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    // Digits alone can still exceed qint64, and then the size counts as unknown.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

ProductDocument documentOf(const QString &type, const QJsonObject &doc, const QString &title)
{
    return {type, feedValueText(doc.value("doc_url")), decimalSize(doc.value("doc_size")),
            feedValueText(doc.value("doc_date")), title};
}

DocumentSet setOf(const QJsonObject &set)
{
    DocumentSet out;
    // A present but null iso_code gives an empty code, which is different from having no value.
    if (set.contains(QStringLiteral("iso_code")))
        out.isoCode = feedValueText(set.value("iso_code"));
    out.primary = feedValueText(set.value("is_primary")) == QLatin1String("true");
    out.formulation = feedValueText(set.value("formulation_number"));
    for (const QString &type : kSingleDocumentTypes) {
        // at(0) of an empty or missing array is undefined and reads as an empty address, so that
        // kind is skipped.
        const QJsonObject first = set.value(type).toArray().at(0).toObject();
        if (set.contains(type) && !feedValueText(first.value("doc_url")).isEmpty())
            out.documents.append(documentOf(type, first, QString()));
    }
    // Only the first sheet's address is tested; later sheets are added even when theirs is empty.
    const QJsonArray sd = set.value("SD").toArray();
    if (set.contains("SD") && !feedValueText(sd.at(0).toObject().value("doc_url")).isEmpty())
        for (const QJsonValue &doc : sd)
            out.documents.append(
                documentOf(QStringLiteral("SD"), doc.toObject(), feedValueText(doc.toObject().value("doc_name"))));
    return out;
}

std::optional<QJsonArray> arrayOf(const QString &answer)
{
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    return doc.isArray() ? std::optional<QJsonArray>(doc.array()) : std::nullopt;
}

} // namespace

QString feedValueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // The bound lies just below 2^53, where doubles still hold every whole number exactly, and
        // it keeps the cast within qint64.
        const double d = v.toDouble();
        // Whole numbers as integers ("12345", not "12345.0" or "1.2345e+04").
        if (d == std::floor(d) && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        // Seventeen digits are enough to read the same double back; 0.1 becomes
        // "0.10000000000000001".
        return QString::number(d, 'g', 17);
    }
    // Null, undefined, arrays and objects have no text here.
    default:
        return QString();
    }
}

std::optional<QList<DocumentSet>> readDocumentSets(const QString &answer)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    QList<DocumentSet> sets;
    for (const QJsonValue &v : doc.array())
        sets.append(setOf(v.toObject()));
    return sets;
}

std::optional<QString> documentSavePath(const QString &url, const QString &product, const QString &formulation,
                                        const QString &type)
{
    return DataFolder::path({product, formulation, type, DataFolder::fileNameOf(url)});
}

std::optional<QString> productMediaIdOf(const QString &answer)
{
    const std::optional<QJsonArray> entries = arrayOf(answer);
    if (!entries)
        return std::nullopt;
    return entries->isEmpty() ? QString() : feedValueText(entries->at(0).toObject().value("id"));
}

std::optional<QStringList> productPictureAddresses(const QString &answer)
{
    const std::optional<QJsonArray> entries = arrayOf(answer);
    if (!entries)
        return std::nullopt;
    QStringList addresses;
    // Entries without an address keep their place as empty strings, so the result is as long as
    // the answer's list.
    for (const QJsonValue &element : *entries) {
        const QJsonValue source = element.toObject()
                                      .value("media_details")
                                      .toObject()
                                      .value("sizes")
                                      .toObject()
                                      .value("large")
                                      .toObject()
                                      .value("source_url");
        const QString url = feedValueText(source);
        addresses.append(url == QLatin1String("Null") ? QString() : url);
    }
    return addresses;
}

} // namespace tvx
