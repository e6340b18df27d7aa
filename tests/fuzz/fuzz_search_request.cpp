// The case-study search address: the user's query, or a product number from the
// feed, must stay one query value whatever it holds, and the logged form of the
// address must not show the key or the application id.
#include "FuzzSupport.h"
#include "PAVORequest.h"
#include "Settings.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

void checkOneValue(const QString &address, const QString &value, qsizetype parameters)
{
    const QUrlQuery query(QUrl(address).query(QUrl::FullyEncoded));
    // Decoded byte for byte: QUrl's own decoding keeps noncharacters encoded.
    const QStringList values = query.allQueryItemValues(QStringLiteral("query"), QUrl::FullyEncoded);
    tvxfuzz::check(values.size() == 1 && QUrl::fromPercentEncoding(values.first().toLatin1()) == value,
                   "the query is not exactly one value");
    tvxfuzz::check(query.queryItems().size() == parameters, "the query added parameters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool once = [] {
        tvx::Settings::instance().set(QStringLiteral("SearchHostTemplate"), QStringLiteral("https://{appId}-dsn.example"));
        return true;
    }();
    (void)once;
    const QString input = tvxfuzz::text(data, size);
    const QString appId = QStringLiteral("APPID7");
    const QString key = QStringLiteral("k3y0f7h3s34rch");
    checkOneValue(tvx::PAVORequest::searchAddress(appId, key, 10, 2, QStringLiteral("en"), input), input, 8);
    checkOneValue(tvx::PAVORequest::relatedAddress(appId, key, 5, QStringLiteral("ru"), input), input, 7);

    const QString shown = tvx::PAVORequest::redacted(tvx::PAVORequest::searchAddress(appId, key, 10, 0, QStringLiteral("en"), input),
                                                     appId, key);
    tvxfuzz::check(!shown.contains(key, Qt::CaseInsensitive), "the key shows in the logged address");
    tvxfuzz::afterInput();
    return 0;
}
