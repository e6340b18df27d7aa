// The cached and downloaded product feed: a bare array of products.
#include "FeedCheck.h"
#include "FuzzSupport.h"
#include "JsonHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = tvxfuzz::text(data, size);
    bool ok = false;
    const QList<tvx::Product> products = tvx::JsonHelper::getJsonArray<tvx::Product>(input, &ok);
    // An accepted answer becomes the cached copy, which must then read, with
    // every product's number and name for the lists; a strict JSON list of
    // products that have them must not be refused.
    const bool accepted = tvx::acceptFeed(tvx::FeedKind::ProductFeed, input, QStringLiteral("Products/products_us.txt"));
    tvxfuzz::check(!accepted || ok, "an accepted feed does not read");
    const bool whole = std::all_of(products.begin(), products.end(), [](const tvx::Product &p) {
        return !p.number.isEmpty() && !p.name.isEmpty();
    });
    tvxfuzz::check(!accepted || whole, "an accepted feed has a product without its number or name");
    tvxfuzz::check(!ok || products.isEmpty() || !whole || !tvx::isStrictJson(input.toUtf8()) || accepted,
                   "a feed with products is refused");
    if (ok) {
        const QString written = tvx::JsonHelper::ToJson(products);
        bool again = false;
        const QList<tvx::Product> back = tvx::JsonHelper::FromJson<tvx::Product>(written, &again);
        tvxfuzz::check(again && back.size() == products.size(), "a written product list does not read back whole");
        tvxfuzz::check(tvx::JsonHelper::ToJson(back) == written, "a product list changes when written and read again");
        // The product list reads the series id as a number.
        for (const tvx::Product &p : products)
            (void)p.series_id.toInt();
    } else {
        tvxfuzz::check(products.isEmpty(), "an unreadable feed gave products");
    }
    tvxfuzz::afterInput();
    return 0;
}
