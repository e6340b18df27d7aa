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
#include <QStringView>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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

// The writer's output: UTF-8 written straight into one buffer that grows by
// doubling, so a record costs no per-character appends and no conversions.
class Output
{
public:
    // `expected`: the size the text will likely have (e.g. that of the last
    // write), so the buffer is allocated once.
    explicit Output(qsizetype expected = 0);

    // At least `n` bytes writable at the returned cursor; `commit` the new end.
    char *room(qsizetype n)
    {
        if (m_end - m_cursor < n)
            grow(n);
        return m_cursor;
    }
    void commit(char *end) { m_cursor = end; }

    // The cursor is set from a local pointer after each store: a store through
    // char * could alias it, which would make the compiler load it again.
    void put(char c)
    {
        char *d = room(1);
        *d = c;
        m_cursor = d + 1;
    }
    void put(const char *bytes, qsizetype n)
    {
        char *d = room(n);
        std::memcpy(d, bytes, size_t(n));
        m_cursor = d + n;
    }
    void put(std::string_view bytes) { put(bytes.data(), qsizetype(bytes.size())); }

    // Whether every text written was valid UTF-16. A lone surrogate is written
    // as '?', so reading the output back would not give that text again.
    bool exact() const { return m_exact; }
    void setInexact() { m_exact = false; }

    QByteArray take();

private:
    void grow(qsizetype n);
    void resize(qsizetype size, qsizetype used);

    QByteArray m_buffer;
    char *m_cursor = nullptr;
    char *m_end = nullptr;
    bool m_exact = true;
};

// Appends `text` as a JSON string literal with the standard escapes, in UTF-8.
void appendString(Output &out, QStringView text);
void appendString(QByteArray &out, const QString &text);

namespace detail {

inline void newline(Output &out, int indent)
{
    const qsizetype n = 1 + qsizetype(indent) * 4;
    char *d = out.room(n);
    *d = '\n';
    std::memset(d + 1, ' ', size_t(n - 1));
    out.commit(d + n);
}

template <typename T>
void write(Output &out, const T &value, bool pretty, int indent);

// `,"name":` for field I of R, made at compile time. Field names are C++
// identifiers: nothing to escape.
template <Record R, std::size_t I>
struct Key
{
    static constexpr const char *name = std::get<I>(tvxJsonFields(static_cast<const R *>(nullptr))).name;
    static constexpr std::size_t length = std::char_traits<char>::length(name);
    static constexpr std::array<char, length + 4> text = [] {
        std::array<char, length + 4> t{};
        t[0] = ',';
        t[1] = '"';
        for (std::size_t i = 0; i < length; ++i)
            t[i + 2] = name[i];
        t[length + 2] = '"';
        t[length + 3] = ':';
        return t;
    }();
};

template <Record R>
void writeRecord(Output &out, const R &record, bool pretty, int indent)
{
    static constexpr auto fields = tvxJsonFields(static_cast<const R *>(nullptr));
    constexpr std::size_t count = std::tuple_size_v<std::remove_const_t<decltype(fields)>>;
    out.put('{');
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        auto one = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
            using Name = Key<R, K>;
            if (pretty) {
                if constexpr (K > 0)
                    out.put(',');
                newline(out, indent + 1);
                out.put(Name::text.data() + 1, qsizetype(Name::text.size()) - 1);
                out.put(' ');
            } else {
                // The first member has no comma before it.
                out.put(Name::text.data() + (K == 0), qsizetype(Name::text.size()) - (K == 0));
            }
            write(out, record.*(std::get<K>(fields).member), pretty, indent + 1);
        };
        (one(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<count>{});
    if (pretty && count > 0)
        newline(out, indent);
    out.put('}');
}

template <typename T>
void write(Output &out, const T &value, bool pretty, int indent)
{
    if constexpr (std::is_same_v<T, QString>) {
        appendString(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.put(value ? std::string_view("true") : std::string_view("false"));
    } else if constexpr (std::is_same_v<T, int>) {
        char *d = out.room(std::numeric_limits<int>::digits10 + 2);
        out.commit(std::to_chars(d, d + std::numeric_limits<int>::digits10 + 2, value).ptr);
    } else if constexpr (IsList<T>::value) {
        out.put('[');
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (i > 0)
                out.put(',');
            if (pretty)
                newline(out, indent + 1);
            write(out, value.at(i), pretty, indent + 1);
        }
        if (pretty && !value.isEmpty())
            newline(out, indent);
        out.put(']');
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

// Compact unless `pretty` (four blanks per level). `expectedSize` only sizes
// the buffer. `*exact` (if given) tells whether reading the text back gives
// the record unchanged (see Output::exact).
template <Record R>
QByteArray toJsonUtf8(const R &record, bool pretty = false, qsizetype expectedSize = 0, bool *exact = nullptr)
{
    Output out(expectedSize);
    detail::writeRecord(out, record, pretty, 0);
    if (exact)
        *exact = out.exact();
    return out.take();
}

template <Record R>
QString toJson(const R &record, bool pretty = false)
{
    return QString::fromUtf8(toJsonUtf8(record, pretty));
}

// `json` with every number that is a plain non-negative integer (digits
// only, no sign, fraction or exponent) written as a JSON string of those very
// digits. Ids that a service sends as numbers are then read digit for digit,
// however long, instead of through a double; any other number stays a number.
// Strings, and text that is no JSON, pass through unchanged.
QByteArray wholeNumbersAsText(QByteArrayView json);

template <Record R>
std::optional<R> fromJsonUtf8(const QByteArray &utf8)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    R record{};
    detail::readRecord(doc.object(), record);
    return record;
}

template <Record R>
std::optional<R> fromJson(const QString &text)
{
    return fromJsonUtf8<R>(text.toUtf8());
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
