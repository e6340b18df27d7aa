// The office contacts feed, in the wrapped-array form.
#include "FeedCheck.h"
#include "FuzzSupport.h"
#include "JsonHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = tvxfuzz::text(data, size);
    bool ok = false;
    const QList<tvx::Contact> contacts = tvx::JsonHelper::FromJson<tvx::Contact>(input, &ok);
    // An accepted answer becomes the cached copy, which must then read; a
    // list with offices in it must not be refused.
    const bool accepted = tvx::acceptFeed(tvx::FeedKind::Contacts, input, QStringLiteral("Contact/contacts.txt"));
    tvxfuzz::check(!accepted || ok, "an accepted feed does not read");
    const bool named = std::all_of(contacts.begin(), contacts.end(), [](const tvx::Contact &c) { return !c.Name.isEmpty(); });
    tvxfuzz::check(!accepted || named, "an accepted feed has an office without its name");
    tvxfuzz::check(!ok || contacts.isEmpty() || !named || !tvx::isStrictJson(input.toUtf8()) || accepted,
                   "a feed with offices is refused");
    if (ok)
        tvxfuzz::checkRoundTrip(tvx::Wrapper<tvx::Contact>{contacts});
    else
        tvxfuzz::check(contacts.isEmpty(), "an unreadable feed gave contacts");
    tvxfuzz::afterInput();
    return 0;
}
