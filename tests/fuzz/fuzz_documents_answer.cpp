// The product documents answer: an array of document sets, read leniently
// member by member as the product page reads it, and the folders a saved
// document goes to.
#include "FuzzSupport.h"

namespace {

// Numbers and booleans count as their text.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return QString();
}

void readDocument(const QString &number, const QString &formulation, const QString &type, const QJsonValue &doc)
{
    const QJsonObject d = doc.toObject();
    const QString url = textOf(d.value(QLatin1String("doc_url")));
    bool sizeKnown = false;
    const qint64 size = textOf(d.value(QLatin1String("doc_size"))).toLongLong(&sizeKnown);
    (void)size;
    (void)textOf(d.value(QLatin1String("doc_date")));
    (void)textOf(d.value(QLatin1String("doc_name")));
    // Saved at data/<number>/<formulation>/<type>/<last segment of the address>.
    const QString file = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const QStringList segments{number, formulation, type, file};
    if (const auto path = tvx::DataFolder::path(segments))
        tvxfuzz::checkInsideDataFolder(*path, segments);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(tvxfuzz::bytes(data, size));
    const QString number = QStringLiteral("1110");
    for (const QJsonValue &set : doc.array()) {
        const QJsonObject s = set.toObject();
        if (!s.contains(QLatin1String("iso_code")))
            continue;
        (void)textOf(s.value(QLatin1String("iso_code")));
        (void)(textOf(s.value(QLatin1String("is_primary"))) == QLatin1String("true"));
        const QString formulation = textOf(s.value(QLatin1String("formulation_number")));
        for (const char *type : {"CR", "PF", "PSS", "IF", "CE"}) {
            const QJsonArray docs = s.value(QLatin1String(type)).toArray();
            if (!docs.isEmpty())
                readDocument(number, formulation, QLatin1String(type), docs.at(0));
        }
        const QJsonArray sd = s.value(QLatin1String("SD")).toArray();
        if (!textOf(sd.at(0).toObject().value(QLatin1String("doc_url"))).isEmpty())
            for (const QJsonValue &d : sd)
                readDocument(number, formulation, QStringLiteral("SD"), d);
    }
    tvxfuzz::afterInput();
    return 0;
}
