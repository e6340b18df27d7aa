// The office contacts feed, in the wrapped-array form.
#include "FuzzSupport.h"
#include "JsonHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bool ok = false;
    const QList<tvx::Contact> contacts = tvx::JsonHelper::FromJson<tvx::Contact>(tvxfuzz::text(data, size), &ok);
    if (ok)
        tvxfuzz::checkRoundTrip(tvx::Wrapper<tvx::Contact>{contacts});
    else
        tvxfuzz::check(contacts.isEmpty(), "an unreadable feed gave contacts");
    tvxfuzz::afterInput();
    return 0;
}
