#pragma once

// Conversions between texts and lists of records in the wrapped-array form
// {"array":[...]}.
//
// Failure reporting: when the text cannot be read (not a JSON object once
// wrapped), the result is an empty list and `*ok` (if given) is set to false;
// otherwise `*ok` is set to true. Nothing throws.

#include "JsonSerializer.h"
#include "Records.h"

#include <QList>
#include <QString>

namespace tvx::JsonHelper {

template <json::Record T>
QList<T> FromJsonUtf8(const QByteArray &utf8, bool *ok = nullptr)
{
    const auto wrapper = json::fromJsonUtf8<Wrapper<T>>(utf8);
    if (ok)
        *ok = wrapper.has_value();
    return wrapper ? wrapper->array : QList<T>();
}

template <json::Record T>
QList<T> FromJson(const QString &json, bool *ok = nullptr)
{
    return FromJsonUtf8<T>(json.toUtf8(), ok);
}

// `json` is a bare JSON array. The empty text (a feed never cached) gives an
// empty list and counts as read.
template <json::Record T>
QList<T> getJsonArray(const QString &json, bool *ok = nullptr)
{
    if (json.isEmpty()) {
        if (ok)
            *ok = true;
        return {};
    }
    return FromJson<T>(QStringLiteral("{ \"array\": ") + json + QLatin1Char('}'), ok);
}

template <json::Record T>
QString ToJson(const QList<T> &array, bool prettyPrint)
{
    return json::toJson(Wrapper<T>{array}, prettyPrint);
}

template <json::Record T>
QString ToJson(const QList<T> &array)
{
    return ToJson(array, false);
}

// The compact form as UTF-8, the bytes a file holds (see json::toJsonUtf8).
template <json::Record T>
QByteArray ToJsonUtf8(const QList<T> &array, qsizetype expectedSize = 0, bool *exact = nullptr)
{
    return json::toJsonUtf8(Wrapper<T>{array}, false, expectedSize, exact);
}

} // namespace tvx::JsonHelper
