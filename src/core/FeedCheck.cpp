/*
 * Decides whether a downloaded answer is a valid feed of the expected kind. The answer has to pass
 * Qt's JSON reader, then a stricter grammar check over the same bytes, then a check of the members
 * its kind needs. The strict check moves one shared cursor through the text and gives up at the
 * first mismatch, while the member check works on the document Qt built. A refusal is logged;
 * keeping or replacing the cached copy is left to the caller.
 */
#include "FeedCheck.h"

#include "Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvx {

namespace {

// A recursive-descent pass over the bytes that builds nothing. Nesting is
// bounded as Qt's reader bounds it, so a deep input cannot exhaust the stack.
class StrictJson
{
public:
    explicit StrictJson(const QByteArray &text) : p(text.constData()), end(text.constData() + text.size()) {}

    // Accepts exactly one value with optional white space around it, so "{} x" is refused. The
    // cursor is not rewound, so an instance serves for one call.
    bool document()
    {
        skipSpace();
        if (!value(0))
            return false;
        skipSpace();
        return p == end;
    }

private:
    // The outermost object or array has depth 1, so 1024 nested levels pass and the next one is
    // refused.
    static constexpr int kMaxDepth = 1024;
    const char *p;
    const char *end;

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    // May leave the cursor inside the word on a mismatch, which does no harm because a false ends
    // the whole pass. In "truex" the word matches, and the caller then refuses the "x".
    bool literal(const char *word)
    {
        for (; *word; ++word, ++p)
            if (p == end || *p != *word)
                return false;
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    static bool hex(char c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // Expects white space to be skipped already. A byte that starts no other kind of value goes to
    // number(), which refuses it unless it is a digit or a minus sign.
    bool value(int depth)
    {
        if (p == end)
            return false;
        switch (*p) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    // An object or an array, `member` reading each of its members.
    template<class Member>
    bool sequence(int depth, char close, Member member)
    {
        if (depth > kMaxDepth)
            return false;
        ++p; // { or [
        skipSpace();
        // The empty case is settled before the loop, so that inside it a member must follow each
        // comma: "[]" passes, "[1,]" does not.
        if (p < end && *p == close) {
            ++p;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!member())
                return false;
            skipSpace();
            if (p == end)
                return false;
            if (*p == close) {
                ++p;
                return true;
            }
            if (*p++ != ',')
                return false;
        }
    }

    bool object(int depth)
    {
        // Names are checked but not kept, so a repeated name passes. The depth goes on unchanged
        // because value() adds the next level itself.
        return sequence(depth, '}', [this, depth] {
            if (p == end || *p != '"' || !string())
                return false;
            skipSpace();
            if (p == end || *p++ != ':')
                return false;
            skipSpace();
            return value(depth);
        });
    }

    bool array(int depth)
    {
        return sequence(depth, ']', [this, depth] { return value(depth); });
    }

    // Escapes are the standard's eight and \u with four hex digits; no
    // control character stands raw. The text's bytes are checked as UTF-8
    // where the answer was decoded, not here.
    bool string()
    {
        ++p; // "
        while (p < end) {
            // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and be refused
            // below as control characters.
            const unsigned char c = static_cast<unsigned char>(*p++);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (p == end)
                return false;
            switch (*p++) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                break;
            case 'u':
                for (int i = 0; i < 4; ++i)
                    if (p == end || !hex(*p++))
                        return false;
                break;
            default:
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool number()
    {
        if (p < end && *p == '-')
            ++p;
        if (p == end || !digit(*p))
            return false;
        // Nothing may follow a leading zero but a fraction or an exponent: for "01" the cursor
        // stops at the "1", which the caller then refuses.
        if (*p == '0')
            ++p;
        else
            while (p < end && digit(*p))
                ++p;
        if (p < end && *p == '.') {
            ++p;
            if (p == end || !digit(*p))
                return false;
            while (p < end && digit(*p))
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || !digit(*p))
                return false;
            while (p < end && digit(*p))
                ++p;
        }
        return true;
    }
};

// A missing member reads as an undefined value, which is not a string, so it fails like one of the
// wrong type.
bool isText(const QJsonObject &o, const char *member) { return o.value(QLatin1String(member)).isString(); }
// A text the lists show as the record's name: an empty one would leave a blank tile or card.
bool isName(const QJsonObject &o, const char *member) { return !o.value(QLatin1String(member)).toString().isEmpty(); }

// Every element an object that passes `ok`.
template <typename Check>
bool allRecords(const QJsonArray &list, Check ok)
{
    // An empty list passes, so a product feed of "[]" is accepted; a kind that needs entries has
    // to check for them itself.
    for (const QJsonValue &v : list)
        if (!v.isObject() || !ok(v.toObject()))
            return false;
    return true;
}

// Asking a document that holds an array for its object gives an empty object, so members can be
// looked up before isObject() is tested.
bool hasShape(FeedKind kind, const QJsonDocument &doc)
{
    switch (kind) {
    case FeedKind::LocalizationIndex: {
        const QJsonValue items = doc.object().value(QStringLiteral("Items"));
        // No languages at all would empty the settings screen's list.
        return doc.isObject() && items.isArray() && !items.toArray().isEmpty()
               && allRecords(items.toArray(), [](const QJsonObject &item) {
                      return isText(item, "FileURL");
                  });
    }
    case FeedKind::LanguageFile: {
        if (!doc.isObject() || doc.object().isEmpty())
            return false;
        const QJsonObject texts = doc.object();
        // One entry without a "Text" string refuses the whole file, though the string itself may
        // be empty.
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
            if (!it.value().isObject() || !isText(it.value().toObject(), "Text"))
                return false;
        return true;
    }
    // toString() gives an empty text for a JSON number, so a product whose "number" is 12 rather
    // than "12" is refused.
    case FeedKind::ProductFeed:
        return doc.isArray() && allRecords(doc.array(), [](const QJsonObject &product) {
                   return isName(product, "name") && !product.value(QLatin1String("number")).toString().isEmpty();
               });
    case FeedKind::Contacts: {
        const QJsonValue offices = doc.object().value(QStringLiteral("array"));
        return doc.isObject() && offices.isArray()
               && allRecords(offices.toArray(), [](const QJsonObject &office) { return isName(office, "Name"); });
    }
    }
    // Reached only by a value outside the listed kinds, which is refused.
    return false;
}

const char *feedName(FeedKind kind)
{
    switch (kind) {
    case FeedKind::LocalizationIndex:
        return "localization index";
    case FeedKind::LanguageFile:
        return "language file";
    case FeedKind::ProductFeed:
        return "product feed";
    case FeedKind::Contacts:
        return "contacts";
    }
    return "";
}

} // namespace

bool isStrictJson(const QByteArray &json) { return StrictJson(json).document(); }

bool acceptFeed(FeedKind kind, const QString &answer, const QString &where)
{
    // Both readers get these same bytes, so they judge the same text.
    const QByteArray bytes = answer.toUtf8();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // The shape is looked at last, once the document is known to have parsed. The failure marker
    // "error", which has no quotes in the answer, already fails in Qt's reader.
    const bool valid = error.error == QJsonParseError::NoError && isStrictJson(bytes) && hasShape(kind, doc);
    if (!valid)
        Log::write(QStringLiteral("Refused the %1 answer: not a valid feed, %2 stays as it was")
                       .arg(QLatin1String(feedName(kind)), where));
    return valid;
}

} // namespace tvx
