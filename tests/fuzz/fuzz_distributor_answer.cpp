// The distributor locator's answer: an array of distributors whose members are
// all read as text, a missing one as the empty text.
#include "FuzzSupport.h"

namespace {

QString textOf(const QJsonObject &o, const char *member)
{
    const QJsonValue v = o.value(QLatin1String(member));
    return v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(tvxfuzz::bytes(data, size));
    for (const QJsonValue &entry : doc.array()) {
        const QJsonObject o = entry.toObject();
        const QStringList card{textOf(o, "distributorshipName"), textOf(o, "address"),
                         QStringList{textOf(o, "city"), textOf(o, "state"), textOf(o, "postalCode"),
                                     textOf(o, "country")}
                             .join(QLatin1Char(' ')),
                         textOf(o, "phone") + QStringLiteral(", ") + textOf(o, "cellPhone"), textOf(o, "email"),
                         textOf(o, "fax")};
        (void)card;
    }
    tvxfuzz::afterInput();
    return 0;
}
