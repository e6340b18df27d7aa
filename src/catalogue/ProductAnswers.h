#pragma once

// The product page's answers, read as the page uses them: the documents of
// the product and the lookups of its pictures. Values are read as text
// whatever their JSON kind. Kept apart from the screen so that the fuzz
// targets run this very code.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvx {

// A feed value as its text: strings as they are, numbers and booleans as written.
QString feedValueText(const QJsonValue &v);

// One document of a set: the link the page shows.
struct ProductDocument
{
    QString type; // "CR", "PF", "PSS", "IF", "CE" or "SD"
    QString url;
    std::optional<qint64> size; // a decimal integer, as a number or as text; else unknown
    QString date;
    QString title; // only safety data sheets have their own
};

// The documents of one formulation in one language. The single kinds give
// their first document when it has an address; the safety data sheets all
// of theirs when the first has one.
struct DocumentSet
{
    std::optional<QString> isoCode; // no value: the set belongs to no language
    bool primary = false;
    QString formulation;
    QList<ProductDocument> documents;
};

// The documents answer; no value when it is no JSON. JSON that is no list
// holds no sets.
std::optional<QList<DocumentSet>> readDocumentSets(const QString &answer);

// Where a document is saved: data folder / product / formulation / type /
// last segment of the address's path; no value when a piece is no safe name.
std::optional<QString> documentSavePath(const QString &url, const QString &product, const QString &formulation,
                                        const QString &type);

// The media lookup of a product: the id of its first entry (empty for an
// empty list); no value when the answer is no JSON array.
std::optional<QString> productMediaIdOf(const QString &answer);

// The product's pictures: one address per entry, the large size, empty when
// the entry has none or "Null"; no value when the answer is no JSON array.
std::optional<QStringList> productPictureAddresses(const QString &answer);

} // namespace tvx
