// The distributor locator's answer and the list kept of it, read by the very
// functions the distributor finder calls.
#include "DistributorAnswer.h"
#include "FuzzSupport.h"

namespace {

// What the call and e-mail controls may open: a dialler's number, an address
// that adds no mail fields.
void checkCard(const tvx::DistributorCard &card)
{
    if (!card.callAddress.isEmpty()) {
        tvxfuzz::check(card.callAddress.startsWith(QLatin1String("tel:")) && card.callAddress.size() > 5,
                       "a call address that is no number");
        const QString number = card.callAddress.mid(4);
        for (qsizetype i = 0; i < number.size(); ++i)
            tvxfuzz::check((number[i] >= QLatin1Char('0') && number[i] <= QLatin1Char('9'))
                               || (i == 0 && number[i] == QLatin1Char('+')),
                           "a call address with what a dialler does not take");
    }
    if (!card.mailAddress.isEmpty()) {
        tvxfuzz::check(card.mailAddress == QLatin1String("mailto:") + card.email, "a mail address not the shown one");
        tvxfuzz::check(card.email.contains(QLatin1Char('@')), "a mail address without @");
        for (const QChar c : card.email)
            tvxfuzz::check(!QStringLiteral("?&#/:;,<>\"'%\\ ").contains(c) && c.unicode() >= 0x20 && c.unicode() != 0x7f,
                           "a mail address that adds fields");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = tvxfuzz::text(data, size);
    if (const std::optional<QJsonArray> list = tvx::distributorListOf(input)) {
        const QList<tvx::DistributorCard> cards = tvx::readDistributors(*list);
        tvxfuzz::check(cards.size() == list->size(), "not one card per distributor");
        for (const tvx::DistributorCard &card : cards)
            checkCard(card);
    }
    // As the kept list: what is kept reads back as kept.
    if (const std::optional<tvx::SavedDistributors> saved = tvx::readSavedDistributors(input)) {
        const auto again = tvx::readSavedDistributors(tvx::savedDistributorsText(saved->fetched, saved->list));
        tvxfuzz::check(again && again->fetched == saved->fetched && again->list.size() == saved->list.size(),
                       "a kept distributor list does not read back");
        for (const tvx::DistributorCard &card : tvx::readDistributors(saved->list))
            checkCard(card);
    }
    tvxfuzz::afterInput();
    return 0;
}
