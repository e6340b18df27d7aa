// The help desk's answers, each read leniently as the ticket screens read it:
// the tickets of a contact, ticket details, conversations, comment details and
// thread details. The input is tried as every one of them.
#include "FuzzSupport.h"

namespace {

QJsonValue at(QJsonValue v, std::initializer_list<const char *> members)
{
    for (const char *m : members)
        v = v.toObject().value(QLatin1String(m));
    return v;
}

QString text(const QJsonValue &v, std::initializer_list<const char *> members) { return at(v, members).toString(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(tvxfuzz::bytes(data, size));
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    for (const QJsonValue &ticket : at(root, {"data"}).toArray()) {
        (void)text(ticket, {"subject"});
        (void)text(ticket, {"id"});
    }
    (void)text(root, {"id"});
    for (const QJsonValue &entry : at(root, {"data"}).toArray()) {
        const QString type = text(entry, {"type"});
        (void)text(entry, {"id"});
        const QString content = text(entry, {"content"});
        const QString author = text(entry, {"commenter", "name"}) + QStringLiteral(" | ")
                               + text(entry, {"commenter", "roleName"}) + QStringLiteral(", ")
                               + text(entry, {"commenter", "email"});
        (void)text(entry, {"author", "email"});
        // An app comment keeps what follows its first ":" and one character.
        const qsizetype colon = content.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            (void)content.mid(colon + 2);
        (void)type;
        (void)author;
    }
    (void)text(root, {"content"});
    // A thread is cut at "From:" and then at its author's name.
    const QString plain = text(root, {"plainText"});
    const QString name = text(root, {"author", "name"});
    QString cut = plain.left(plain.indexOf(QLatin1String("From:")));
    const qsizetype byName = name.isEmpty() ? 0 : cut.indexOf(name);
    if (byName >= 0)
        cut = cut.left(byName);
    tvxfuzz::afterInput();
    return 0;
}
