// The help desk's answers, read by the very functions the ticket screens
// call: the new contact, the tickets of a contact, ticket details,
// conversations, comment details and thread details. The input is tried as
// every one of them.
#include "DeskAnswers.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = tvxfuzz::text(data, size);
    (void)tvx::readContactId(answer);

    const tvx::DeskTicketList list = tvx::readTicketList(answer);
    tvxfuzz::check(!list.tickets || list.answered, "a ticket list from an answer that is no object");
    (void)tvx::readTicketId(answer);

    for (const tvx::DeskEntry &entry : tvx::readConversation(answer)) {
        const std::optional<bool> mine = tvx::isUsersEntry(entry, QStringLiteral("ann@example.com"));
        const bool known = entry.type == QLatin1String("comment") || entry.type == QLatin1String("thread");
        tvxfuzz::check(mine.has_value() == known, "an entry of an unknown type was given a side");
    }

    const tvx::DeskComment comment = tvx::readCommentDetails(answer);
    (void)comment;

    // The quoted mail and the signature are cut at their first occurrence.
    const tvx::DeskThread thread = tvx::readThreadDetails(answer);
    tvxfuzz::check(!thread.unquoted.contains(QLatin1String("From:")), "a thread keeps the quoted mail");
    tvxfuzz::check(thread.unquoted.startsWith(thread.text), "a thread's text is not the start of its unquoted text");
    tvxfuzz::check(thread.author.isEmpty() ? thread.text.isEmpty() : !thread.text.contains(thread.author),
                   "a thread keeps its signature");
    tvxfuzz::afterInput();
    return 0;
}
