#include "ProductRecords.h"

#include "JsonHelper.h"

#include <QStringMatcher>

#include <algorithm>

namespace tvx {

std::shared_ptr<const ProductRecords> ProductRecords::parse(const QString &feed)
{
    auto records = std::make_shared<ProductRecords>();
    records->m_source = feed;
    records->m_products = JsonHelper::getJsonArray<Product>(feed, &records->m_readable);
    records->index();
    return records;
}

std::shared_ptr<const ProductRecords> ProductRecords::of(QList<Product> products)
{
    auto records = std::make_shared<ProductRecords>();
    records->m_products = std::move(products);
    records->index();
    return records;
}

void ProductRecords::index()
{
    m_ends.reserve(m_products.size());
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        const Product &p = m_products[i];
        bool ok = false;
        const int id = p.series_id.toInt(&ok, 10);
        // A series_id that is not a decimal number names no series.
        if (ok)
            m_bySeries[id].append(i);
        for (const QString *text : {&p.name, &p.short_description, &p.long_description}) {
            m_lowered += text->toLower();
            m_lowered += QChar(0);
        }
        m_ends.append(m_lowered.size());
    }
    m_lowered.squeeze();
}

QList<Product> ProductRecords::ofSeries(int seriesId) const
{
    QList<Product> out;
    const auto found = m_bySeries.constFind(seriesId);
    if (found == m_bySeries.cend())
        return out;
    out.reserve(found->size());
    for (const qsizetype i : *found)
        out.append(m_products[i]);
    return out;
}

QList<Product> ProductRecords::search(const QString &text) const
{
    // The text is used whole (not split, not trimmed); both sides lower-cased,
    // compared ordinally, the descriptions as stored. A product matches when
    // its name, short or long description holds the text; which one does not
    // change the result, so one scan finds the first hit of each product.
    const QString needle = text.toLower();
    QList<Product> out;
    if (needle.isEmpty())
        return out;
    const QStringView texts(m_lowered);
    if (needle.contains(QChar(0))) {
        // The one text that could run across the separators: field by field.
        qsizetype start = 0;
        for (qsizetype i = 0; i < m_ends.size(); ++i) {
            const QStringView product = texts.mid(start, m_ends[i] - start);
            for (QStringView field : product.split(QChar(0), Qt::KeepEmptyParts))
                if (field.contains(needle)) {
                    out.append(m_products[i]);
                    break;
                }
            start = m_ends[i];
        }
        return out;
    }
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    auto product = m_ends.cbegin();
    for (qsizetype at = matcher.indexIn(texts); at >= 0; at = matcher.indexIn(texts, *product)) {
        product = std::upper_bound(product, m_ends.cend(), at);
        out.append(m_products[product - m_ends.cbegin()]);
    }
    return out;
}

} // namespace tvx
