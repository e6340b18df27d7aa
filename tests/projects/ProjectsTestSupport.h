#pragma once

#include "Lookup.h"
#include "ProjectItemSource.h"
#include "Records.h"
#include "Screens.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QQuickItem>
#include <QString>

namespace tvx::test {

// A saved document link and a saved case-study result item, as the product
// page and the case-study search hand them over once their PDF is saved.
struct SavedDocument : DocumentItemSource
{
    QString id, title, path;
    SavedDocument(QString i, QString t, QString p) : id(std::move(i)), title(std::move(t)), path(std::move(p)) {}
    QString projectSavePath() const override { return path; }
    QString projectProductID() const override { return id; }
    QString projectDocumentTitle() const override { return title; }
};

struct SavedCaseStudy : CaseStudyItemSource
{
    PAVO record;
    QString path;
    QString projectSavePath() const override { return path; }
    PAVO projectCaseStudy() const override { return record; }
};

// The first controller of type T on the open screens.
QString projectsFile(const QString &dataDir);

// Language file `code` in the data folder with the given key texts, loaded as current.
void useLanguage(const QString &dataDir, const QString &code, const QHash<QString, QString> &texts);

// What a tap on a placed item does.
void tap(QObject *button);

// While alive the folder `path` is read-only, for root too (this thread gives
// up its file-permission override); `effective()` says whether writing there
// now really fails.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    bool effective() const { return m_effective; }

private:
    QString m_path;
    bool m_capsDropped = false;
    bool m_effective = false;
    unsigned m_savedEffective[2] = {0, 0};
};

} // namespace tvx::test
