#pragma once

#include "Records.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace tvx {

// The records of one product feed text, read once and shared by every screen
// that lists or searches products: opening a list then costs the tiles it
// shows, not the feed. Immutable once made, so any thread may read it.
class ProductRecords
{
public:
    // Reads `feed` (a bare JSON array; the empty text is an empty feed).
    static std::shared_ptr<const ProductRecords> parse(const QString &feed);
    // The records of a list already read.
    static std::shared_ptr<const ProductRecords> of(QList<Product> products);

    // The text the records were read from.
    const QString &source() const { return m_source; }
    // False when the text was no readable feed (the records are then empty).
    bool readable() const { return m_readable; }
    const QList<Product> &products() const { return m_products; }

    // The products whose series_id is the decimal number `seriesId`, in feed order.
    QList<Product> ofSeries(int seriesId) const;

    // The products whose name, short or long description holds `text`,
    // compared lower-cased and ordinally, in feed order.
    QList<Product> search(const QString &text) const;

private:
    void index();

    QString m_source;
    bool m_readable = true;
    QList<Product> m_products;
    QHash<int, QList<qsizetype>> m_bySeries;
    // The lower-cased name, short and long description of every product,
    // one after the other, each ended by U+0000; m_ends[i] is the offset just
    // past product i. One scan of one text finds the products in feed order.
    QString m_lowered;
    QList<qsizetype> m_ends;
};

} // namespace tvx
