/*
 * Finds the saved PDFs by walking the data folder and joins them with the recorded details. The
 * path decides what a file is: scan builds a key from the folder names, entryOf turns it into an
 * entry or rejects it, and the records only add title, language and the outdated mark. A record
 * without a file therefore yields no entry, while a file without a record is still listed. The
 * functions keep no list between calls; callers pass in the root and the records.
 */
#include "SavedDocuments.h"

#include "DataFolder.h"
#include "JsonHelper.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

namespace tvx::SavedDocuments {

namespace {

const QString CaseStudyFolder = QStringLiteral("PAVO");

QString recordsFile(const QString &root) { return root + QStringLiteral("/Library/documents.txt"); }

// Case counts here, unlike for the .pdf ending: a folder named "cr" is no type folder.
bool isDocumentType(const QString &folder)
{
    static const QStringList types{"CR", "PF", "PSS", "IF", "CE", "SD"};
    return types.contains(folder);
}

} // namespace

// Judges the key's text alone, without looking at the disk. "123/2/CR/a.pdf" has four parts and
// gives product 123, formulation 2 and type CR; "PAVO/7/a.pdf" has three and gives case study 7.
std::optional<LibraryEntry> entryOf(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.isEmpty() || !parts.last().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return std::nullopt;
    for (const QString &part : parts)
        if (!DataFolder::isSafeName(part))
            return std::nullopt;
    LibraryEntry entry;
    entry.key = key;
    entry.fileName = parts.last();
    if (parts.size() == 3 && parts.at(0) == CaseStudyFolder) {
        entry.caseStudy = true;
        entry.product = parts.at(1);
        return entry;
    }
    // The first part is tested again so that "PAVO/7/CR/a.pdf" is not taken for a product's
    // document.
    if (parts.size() == 4 && parts.at(0) != CaseStudyFolder && isDocumentType(parts.at(2))) {
        entry.product = parts.at(0);
        entry.formulation = parts.at(1);
        entry.type = parts.at(2);
        return entry;
    }
    return std::nullopt;
}

QList<LibraryEntry> scan(const QString &root, const QList<SavedDocument> &records)
{
    // The pointers lead into `records`, which must stay unchanged during the walk. Of two records
    // with the same key, the later one counts.
    QHash<QString, const SavedDocument *> byKey;
    for (const SavedDocument &r : records)
        byKey.insert(r.key, &r);
    QList<LibraryEntry> entries;
    // Listed without sorting or name patterns: a pattern is compiled again
    // for every folder, which made the walk several times slower.
    const auto folders = [](const QString &path) {
        QStringList names;
        for (QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks); it.hasNext();) {
            it.next();
            names.append(it.fileName());
        }
        return names;
    };
    // Saved documents lie three or four folders deep, in type folders or
    // case-study folders: only those folders are listed.
    const auto addFiles = [&](const QString &folder, const QString &keyPrefix) {
        for (QDirIterator it(folder, QDir::Files | QDir::NoSymLinks); it.hasNext();) {
            it.next();
            auto entry = entryOf(keyPrefix + it.fileName());
            if (!entry)
                continue;
            const QFileInfo info = it.fileInfo();
            // This is absolute only when `root` is, since the walk extends the path it was given.
            entry->path = info.filePath();
            entry->size = info.size();
            entry->saved = info.lastModified();
            // Without a record the title and language stay empty and outdated stays false.
            if (const SavedDocument *r = byKey.value(entry->key)) {
                entry->title = r->title;
                entry->language = r->language;
                entry->outdated = r->outdated;
            }
            entries.append(*entry);
        }
    };
    for (const QString &top : folders(root)) {
        const QString topPath = root + QLatin1Char('/') + top;
        if (top == CaseStudyFolder) {
            // Case studies have no formulation or type level, so their files are listed one folder
            // below the top.
            for (const QString &number : folders(topPath))
                addFiles(topPath + QLatin1Char('/') + number, top + QLatin1Char('/') + number + QLatin1Char('/'));
            continue;
        }
        for (const QString &formulation : folders(topPath)) {
            const QString formulationPath = topPath + QLatin1Char('/') + formulation;
            for (const QString &type : folders(formulationPath))
                if (isDocumentType(type))
                    addFiles(formulationPath + QLatin1Char('/') + type,
                             top + QLatin1Char('/') + formulation + QLatin1Char('/') + type + QLatin1Char('/'));
        }
    }
    return entries;
}

QList<SavedDocument> read(const QString &root)
{
    return JsonHelper::FromJson<SavedDocument>(DataFolder::readText(recordsFile(root)));
}

bool write(const QString &root, const QList<SavedDocument> &records)
{
    return DataFolder::writeText(recordsFile(root), JsonHelper::ToJson(records));
}

} // namespace tvx::SavedDocuments
