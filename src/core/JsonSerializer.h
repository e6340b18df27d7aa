#pragma once

// The field-by-name JSON serializer for plain records.
//
// A record type lists its fields once with TVX_JSON_FIELDS(Type, field, ...)
// at namespace scope, next to the struct. The writer emits one member per
// field, named exactly as the field, in the listed (declaration) order; the
// reader fills fields from members of exactly the same name. Supported field
// types: QString, int, bool, QList<T> of any supported type, and records.
//
// Reading rules: the top level must be a JSON object; unknown members are
// ignored; a missing member, or one of the wrong JSON kind (a string where an
// int is declared, null, a fraction or out-of-range number for an int), keeps
// the field's default. An array element of the wrong kind reads as a default
// element, so list positions are kept.
//
// Failure reporting: fromJson() returns std::nullopt when the text is not a
// JSON object; nothing throws.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>

namespace tvx::json {

template <typename Class, typename Member>
struct Field
{
    const char *name;
    Member Class::*member;
};

template <typename Class, typename Member>
constexpr Field<Class, Member> field(const char *name, Member Class::*member)
{
    return {name, member};
}

template <typename... Fields>
constexpr auto fieldList(std::nullptr_t, Fields... fields)
{
    return std::make_tuple(fields...);
}

// A record is any type for which tvxJsonFields(const T *) is found by
// argument-dependent lookup.
template <typename T>
concept Record = requires(const T *p) { tvxJsonFields(p); };

template <typename T>
struct IsList : std::false_type
{};
template <typename T>
struct IsList<QList<T>> : std::true_type
{};

// Appends `text` as a JSON string literal with the standard escapes.
void appendString(QByteArray &out, const QString &text);

namespace detail {

inline void newline(QByteArray &out, int indent)
{
    out += '\n';
    out += QByteArray(indent * 4, ' ');
}

template <typename T>
void write(QByteArray &out, const T &value, bool pretty, int indent);

template <Record R>
void writeRecord(QByteArray &out, const R &record, bool pretty, int indent)
{
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto &...fields) {
            auto one = [&](const auto &f) {
                if (!first)
                    out += ',';
                first = false;
                if (pretty)
                    newline(out, indent + 1);
                // Field names are C++ identifiers: nothing to escape.
                out += '"';
                out += f.name;
                out += '"';
                out += pretty ? ": " : ":";
                write(out, record.*(f.member), pretty, indent + 1);
            };
            (one(fields), ...);
        },
        tvxJsonFields(static_cast<const R *>(nullptr)));
    if (pretty && !first)
        newline(out, indent);
    out += '}';
}

template <typename T>
void write(QByteArray &out, const T &value, bool pretty, int indent)
{
    if constexpr (std::is_same_v<T, QString>) {
        appendString(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int>) {
        out += QByteArray::number(value);
    } else if constexpr (IsList<T>::value) {
        out += '[';
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (i > 0)
                out += ',';
            if (pretty)
                newline(out, indent + 1);
            write(out, value.at(i), pretty, indent + 1);
        }
        if (pretty && !value.isEmpty())
            newline(out, indent);
        out += ']';
    } else {
        static_assert(Record<T>, "field type not supported by the JSON serializer");
        writeRecord(out, value, pretty, indent);
    }
}

template <typename T>
void read(const QJsonValue &v, T &target);

template <Record R>
void readRecord(const QJsonObject &object, R &record)
{
    std::apply(
        [&](const auto &...fields) {
            auto one = [&](const auto &f) {
                const auto it = object.constFind(QLatin1String(f.name));
                if (it != object.constEnd())
                    read(it.value(), record.*(f.member));
            };
            (one(fields), ...);
        },
        tvxJsonFields(static_cast<const R *>(nullptr)));
}

template <typename T>
void read(const QJsonValue &v, T &target)
{
    if constexpr (std::is_same_v<T, QString>) {
        if (v.isString())
            target = v.toString();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (v.isBool())
            target = v.toBool();
    } else if constexpr (std::is_same_v<T, int>) {
        if (!v.isDouble())
            return;
        const double d = v.toDouble();
        if (std::trunc(d) == d && d >= double(std::numeric_limits<int>::min())
            && d <= double(std::numeric_limits<int>::max()))
            target = int(d);
    } else if constexpr (IsList<T>::value) {
        if (!v.isArray())
            return;
        const QJsonArray array = v.toArray();
        T list;
        list.reserve(array.size());
        for (const QJsonValue &element : array) {
            typename T::value_type item{};
            read(element, item);
            list.append(std::move(item));
        }
        target = std::move(list);
    } else {
        static_assert(Record<T>, "field type not supported by the JSON serializer");
        if (v.isObject())
            readRecord(v.toObject(), target);
    }
}

} // namespace detail

// Compact unless `pretty` (four blanks per level).
template <Record R>
QString toJson(const R &record, bool pretty = false)
{
    QByteArray out;
    detail::writeRecord(out, record, pretty, 0);
    return QString::fromUtf8(out);
}

template <Record R>
std::optional<R> fromJson(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    R record{};
    detail::readRecord(doc.object(), record);
    return record;
}

} // namespace tvx::json

// Internal: the preprocessor loop behind TVX_JSON_FIELDS (enough rescans for about 80 fields).
#define TVX_JSON_PARENS ()
#define TVX_JSON_EXPAND(...) TVX_JSON_EXPAND4(TVX_JSON_EXPAND4(TVX_JSON_EXPAND4(__VA_ARGS__)))
#define TVX_JSON_EXPAND4(...) TVX_JSON_EXPAND3(TVX_JSON_EXPAND3(TVX_JSON_EXPAND3(__VA_ARGS__)))
#define TVX_JSON_EXPAND3(...) TVX_JSON_EXPAND2(TVX_JSON_EXPAND2(TVX_JSON_EXPAND2(__VA_ARGS__)))
#define TVX_JSON_EXPAND2(...) TVX_JSON_EXPAND1(TVX_JSON_EXPAND1(TVX_JSON_EXPAND1(__VA_ARGS__)))
#define TVX_JSON_EXPAND1(...) __VA_ARGS__
#define TVX_JSON_FOR_EACH(Type, ...) __VA_OPT__(TVX_JSON_EXPAND(TVX_JSON_FOR_EACH_STEP(Type, __VA_ARGS__)))
#define TVX_JSON_FOR_EACH_STEP(Type, name, ...)                                                    \
    , ::tvx::json::field(#name, &Type::name) __VA_OPT__(TVX_JSON_FOR_EACH_AGAIN TVX_JSON_PARENS(Type, __VA_ARGS__))
#define TVX_JSON_FOR_EACH_AGAIN() TVX_JSON_FOR_EACH_STEP

// Lists a record's fields, in declaration order, for the serializer.
#define TVX_JSON_FIELDS(Type, ...)                                                                 \
    constexpr auto tvxJsonFields(const Type *)                                                     \
    {                                                                                              \
        return ::tvx::json::fieldList(nullptr TVX_JSON_FOR_EACH(Type, __VA_ARGS__));              \
    }
