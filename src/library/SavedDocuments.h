#pragma once

#include "JsonSerializer.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tvx {

// What the app knows of a PDF it saved, beyond what its path tells: kept in
// "Library/documents.txt" of the data folder, so that the index can be made
// again from the PDFs alone.
struct SavedDocument
{
    QString key; // the path inside the data folder
    QString title;
    QString language;
    // The documents answer last reported another size for this copy.
    bool outdated = false;
    QString address; // where it was downloaded from
};
TVX_JSON_FIELDS(SavedDocument, key, title, language, outdated, address)

// A saved PDF as the library lists it.
struct LibraryEntry
{
    QString key;  // the path inside the data folder
    QString path; // the absolute path
    bool caseStudy = false;
    QString product;     // the product number, or the case study's number
    QString formulation; // empty for a case study
    QString type;        // "CR", "PF", "PSS", "IF", "CE" or "SD"; empty for a case study
    QString fileName;
    QString title;    // as recorded at saving; empty when not recorded
    QString language; // likewise
    QDateTime saved;  // when the file was last written
    qint64 size = 0;
    bool outdated = false;
    enum class Search { Pending, Ready, Unreadable } search = Search::Pending;
};

namespace SavedDocuments {

// The entry for `key` when it is where the app saves documents:
// product / formulation / type code / file.pdf, or "PAVO" / number / file.pdf.
std::optional<LibraryEntry> entryOf(const QString &key);
// Every saved PDF under the data folder, in no particular order, with its
// size and date; what `records` holds is filled in.
QList<LibraryEntry> scan(const QString &root, const QList<SavedDocument> &records);

QList<SavedDocument> read(const QString &root);
bool write(const QString &root, const QList<SavedDocument> &records);

} // namespace SavedDocuments

} // namespace tvx
