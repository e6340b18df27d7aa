/*
 * Turns library entries or search hits into rows ready for display and serves them to a list view.
 * The two rowsOf() functions build the rows, one sorted and grouped by product, the other in the
 * order of the hits; setRows() then puts them into the model. Texts are worked out up front,
 * except that snippets still pending are fetched in batches when a view first reads them.
 */
#include "LibraryModel.h"

#include <QLocale>

#include <algorithm>

namespace tvx {

namespace {

// The place of a type in the list, which is fixed and not alphabetical: CR gives 0 and SD gives 5.
int typeOrder(const QString &type)
{
    static const QStringList order{"CR", "PF", "PSS", "IF", "CE", "SD"};
    return int(order.indexOf(type));
}

// Case studies share one heading whatever their product. Otherwise the product's name is used, or
// its identifier when there is no lookup function or it knows no name.
QString groupOf(const LibraryEntry &e, const LibraryTexts &texts)
{
    if (e.caseStudy)
        return texts.caseStudies;
    const QString name = texts.productName ? texts.productName(e.product) : QString();
    return name.isEmpty() ? e.product : name;
}

// The title is the first of these that is there: the recorded title, the case study text or type
// name, the file name. The type goes into the detail line only when the title does not already say
// it.
LibraryRow rowOf(const LibraryEntry &e, const LibraryTexts &texts)
{
    LibraryRow row;
    row.key = e.key;
    row.path = e.path;
    row.group = groupOf(e, texts);
    row.formulation = e.formulation.isEmpty() ? QString() : texts.formulation.arg(e.formulation);
    row.outdated = e.outdated;
    row.unsearchable = e.search == LibraryEntry::Search::Unreadable;
    const QString typeName = e.type.isEmpty() || !texts.typeName ? QString() : texts.typeName(e.type);
    row.title = e.title;
    if (row.title.isEmpty())
        row.title = e.caseStudy ? texts.caseStudy.arg(e.product) : (typeName.isEmpty() ? e.fileName : typeName);
    QStringList detail;
    if (!typeName.isEmpty() && typeName != row.title)
        detail.append(typeName);
    if (!e.language.isEmpty())
        detail.append(e.language.toUpper());
    const QLocale locale;
    detail.append(locale.toString(e.saved.date(), QLocale::ShortFormat));
    detail.append(locale.formattedDataSize(e.size, 1));
    row.detail = detail.join(QStringLiteral(" \u00B7 "));
    return row;
}

} // namespace

// The list is flat: a valid parent is a row, and rows have no children.
int LibraryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant LibraryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LibraryRow &r = m_rows.at(index.row());
    switch (role) {
    case KeyRole: return r.key;
    case GroupRole: return r.group;
    case FormulationRole: return r.formulation;
    case FirstOfFormulationRole: return r.firstOfFormulation;
    case TitleRole: return r.title;
    case DetailRole: return r.detail;
    case OutdatedRole: return r.outdated;
    case UnsearchableRole: return r.unsearchable;
    case PageRole: return r.page;
    case SnippetRole: return rowWithSnippet(index.row()).snippet;
    default: return {};
    }
}

// The source writes through pointers into m_rows, so the list must not be replaced or resized
// while it runs. Without a source the row stays pending and is returned as it is.
const LibraryRow &LibraryModel::rowWithSnippet(int row) const
{
    LibraryRow &r = m_rows[row];
    if (r.snippetPending && m_snippetSource) {
        // The rows below come into view next: their snippets come with this one.
        QList<LibraryRow *> batch;
        // Rows already served are skipped: if all are pending, reading row 5 fetches rows 5 to 16.
        // The flag is cleared before the source is called, so a row is requested once, even if it
        // gets no snippet.
        for (qsizetype i = row; i < m_rows.size() && batch.size() < LibraryIndex::SnippetBatch; ++i) {
            if (m_rows[i].snippetPending) {
                m_rows[i].snippetPending = false;
                batch.append(&m_rows[i]);
            }
        }
        m_snippetSource(batch);
    }
    return r;
}

// The names under which QML delegates reach the roles of data(); renaming one breaks the delegates
// that use it.
QHash<int, QByteArray> LibraryModel::roleNames() const
{
    return {{KeyRole, "key"},
            {GroupRole, "group"},
            {FormulationRole, "formulation"},
            {FirstOfFormulationRole, "firstOfFormulation"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {OutdatedRole, "outdated"},
            {UnsearchableRole, "unsearchable"},
            {PageRole, "page"},
            {SnippetRole, "snippet"}};
}

// A reset makes views start over, so it is avoided when key and page agree row by row. In that
// case dataChanged covers all rows without naming roles, and views read everything again.
void LibraryModel::setRows(QList<LibraryRow> rows)
{
    const bool countChanges = rows.size() != m_rows.size();
    // The same documents in the same order (an index state changed): the
    // list keeps its place.
    if (!countChanges && !rows.isEmpty()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const LibraryRow &a, const LibraryRow &b) { return a.key == b.key && a.page == b.page; })) {
        m_rows = std::move(rows);
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // Sent after the reset, so whoever reads the count in response gets the new one.
    if (countChanges)
        emit countChanged();
}

QList<LibraryRow> LibraryModel::rowsOf(const QList<LibraryEntry> &entries, const LibraryTexts &texts)
{
    // Sorting needs fields of the entry that the row does not carry, so both travel together until
    // the order is settled.
    struct Sorted
    {
        LibraryEntry entry;
        LibraryRow row;
    };
    QList<Sorted> sorted;
    sorted.reserve(entries.size());
    for (const LibraryEntry &e : entries)
        sorted.append({e, rowOf(e, texts)});
    // Case studies come last, then the order is by group name, product, formulation, type and
    // title. The key comes at the end, so documents alike in all of these still keep a fixed
    // order.
    std::sort(sorted.begin(), sorted.end(), [](const Sorted &a, const Sorted &b) {
        if (a.entry.caseStudy != b.entry.caseStudy)
            return b.entry.caseStudy;
        if (int c = QString::localeAwareCompare(a.row.group, b.row.group))
            return c < 0;
        if (a.entry.product != b.entry.product) // two products of one name stay apart
            return a.entry.product < b.entry.product;
        if (a.entry.formulation != b.entry.formulation)
            return a.entry.formulation < b.entry.formulation;
        if (a.entry.type != b.entry.type)
            return typeOrder(a.entry.type) < typeOrder(b.entry.type);
        if (int c = QString::localeAwareCompare(a.row.title, b.row.title))
            return c < 0;
        return a.entry.key < b.entry.key;
    });
    QList<LibraryRow> rows;
    rows.reserve(sorted.size());
    QString lastGroupKey;
    for (Sorted &s : sorted) {
        const QString groupKey = s.entry.product + QLatin1Char('/') + s.entry.formulation;
        // Looks only at the row before, which works because sorting has put equal product and
        // formulation side by side. Three documents of P/1, P/1 and P/2 give true, false, true.
        // Case studies never start a formulation.
        s.row.firstOfFormulation = !s.entry.caseStudy && groupKey != lastGroupKey;
        lastGroupKey = groupKey;
        rows.append(std::move(s.row));
    }
    return rows;
}

// Keeps the order of the hits, best first. A hit whose key is not among `entries` is left out, so
// there can be fewer rows than hits.
QList<LibraryRow> LibraryModel::rowsOf(const QList<LibraryHit> &hits, const QList<LibraryEntry> &entries,
                                       const LibraryTexts &texts)
{
    // Holds pointers into `entries`, which is not changed while they are in use.
    QHash<QString, const LibraryEntry *> byKey;
    for (const LibraryEntry &e : entries)
        byKey.insert(e.key, &e);
    QList<LibraryRow> rows;
    for (const LibraryHit &hit : hits) {
        const LibraryEntry *e = byKey.value(hit.key);
        if (!e)
            continue;
        LibraryRow row = rowOf(*e, texts);
        row.page = hit.page;
        row.snippet = hit.snippet;
        row.matched = hit.matched;
        row.rowid = hit.rowid;
        // Hits that came without a snippet are left to rowWithSnippet(), with the rowid to find
        // their page again.
        row.snippetPending = !hit.hasSnippet;
        // Ranked hits are not sectioned: the product goes into the detail line.
        row.detail = row.group + QStringLiteral(" \u00B7 ") + texts.page.arg(hit.page + 1);
        // Cleared only now, because the detail line above still needed the name. That line counts
        // pages from 1, so page 0 of a hit is shown as 1.
        row.group.clear();
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace tvx
