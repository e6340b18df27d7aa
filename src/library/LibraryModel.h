#pragma once

#include "LibraryIndex.h"
#include "SavedDocuments.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvx {

// One row of the library list: a saved document, or a document with a hit.
struct LibraryRow
{
    QString key;
    QString path;
    QString group;        // the section: the product's name, else its number
    QString formulation;  // shown above the first document of each formulation
    bool firstOfFormulation = false;
    QString title;
    QString detail;       // type, language, date of saving and size
    bool outdated = false;
    bool unsearchable = false;
    int page = 0;         // from 0: where the viewer opens
    QString snippet;      // of a hit: the words around the match, marked
    QStringList matched;  // of a hit: the words to highlight
    qint64 rowid = 0;     // of a hit: its page's row in the index
    bool snippetPending = false; // of a hit: the snippet is made when the row is shown
};

// The texts the rows are made of, in the app's language.
struct LibraryTexts
{
    std::function<QString(const QString &)> productName; // by product number; empty when unknown
    std::function<QString(const QString &)> typeName;    // by type code
    QString caseStudies;   // the section of the case studies
    QString caseStudy;     // a case study's title when none was recorded; "%1" is its number
    QString formulation;   // "%1" is the formulation number
    QString page;          // "%1" is the page number, from 1
};

// The library list for a ListView: sections by `group`, delegates made only
// for the rows in view.
class LibraryModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        GroupRole,
        FormulationRole,
        FirstOfFormulationRole,
        TitleRole,
        DetailRole,
        OutdatedRole,
        UnsearchableRole,
        PageRole,
        SnippetRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setRows(QList<LibraryRow> rows);
    // Makes pending snippets when their rows are shown: the row asked for
    // and the pending rows after it, a batch at a time.
    void setSnippetSource(std::function<void(const QList<LibraryRow *> &)> source)
    {
        m_snippetSource = std::move(source);
    }
    // Row `row`, its snippet made if pending.
    const LibraryRow &rowWithSnippet(int row) const;
    const QList<LibraryRow> &rows() const { return m_rows; }

    // The documents grouped by product (by name), then formulation and type;
    // the case studies last.
    static QList<LibraryRow> rowsOf(const QList<LibraryEntry> &entries, const LibraryTexts &texts);
    // The hits in their rank order, described as their documents are.
    static QList<LibraryRow> rowsOf(const QList<LibraryHit> &hits, const QList<LibraryEntry> &entries,
                                    const LibraryTexts &texts);

signals:
    void countChanged();

private:
    // Mutable: a pending snippet is made when the view first asks for it.
    mutable QList<LibraryRow> m_rows;
    std::function<void(const QList<LibraryRow *> &)> m_snippetSource;
};

} // namespace tvx
