// The form and query-value encoders, on values the user or a service supplies.
// The input is split into alternating names and values at NUL bytes.
#include "Endpoints.h"
#include "FuzzSupport.h"
#include "Http.h"

#include <QUrl>

#include <cstring>

namespace {

// Passes the characters that percent-encoding leaves bare, "%" itself, and those in extra; whether
// each "%" starts a valid escape is left to the decode-back checks.
bool onlyEncodedCharacters(const QByteArray &out, const char *extra)
{
    for (const char c : out) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                           || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
        if (!plain && !std::strchr(extra, c))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input "a\0b\0c" gives the fields (a, b) and (c, empty). Empty input still splits into one
    // empty part, so there is at least one field.
    const QList<QByteArray> parts = tvxfuzz::bytes(data, size).split('\0');
    tvx::FormFields fields;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        fields.append({QString::fromUtf8(parts[i]), i + 1 < parts.size() ? QString::fromUtf8(parts[i + 1]) : QString()});

    const QByteArray form = tvx::encodeForm(fields);
    tvxfuzz::check(onlyEncodedCharacters(form, "=&"), "a form body holds an unencoded character");
    const QList<QByteArray> pairs = form.split('&');
    // Must pass before the loop indexes pairs by field number; a bare "&" inside a name or value
    // would raise the count.
    tvxfuzz::check(pairs.size() == fields.size(), "a form body has more or fewer fields than given");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // A value "x=y" has to arrive as "x%3Dy", or the split yields three pieces.
        const QList<QByteArray> nameValue = pairs[i].split('=');
        tvxfuzz::check(nameValue.size() == 2, "a form field is not one name and one value");
        tvxfuzz::check(QUrl::fromPercentEncoding(nameValue[0]) == fields[i].first, "a form name does not decode back");
        tvxfuzz::check(QUrl::fromPercentEncoding(nameValue[1]) == fields[i].second, "a form value does not decode back");
    }

    for (const auto &[name, value] : fields) {
        const QString encoded = tvx::Endpoints::encodeValue(value);
        // With no extra characters allowed, "=" and "&" must be escaped here too.
        tvxfuzz::check(onlyEncodedCharacters(encoded.toLatin1(), ""), "a query value holds an unencoded character");
        tvxfuzz::check(QUrl::fromPercentEncoding(encoded.toLatin1()) == value, "a query value does not decode back");
    }
    tvxfuzz::afterInput();
    return 0;
}
