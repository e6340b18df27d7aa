#include "PreferenceStore.h"

#include "DataFolder.h"
#include "UserNotice.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace tvx {

namespace {

// Keys and group names: letters, digits, "_", "-" and "." as they are; "/"
// (a group inside a group) as "\"; anything else as %XX or %UXXXX.
void appendKey(QByteArray &out, const QString &key)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_'
                   || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hex[ch / 16];
            out += hex[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(ch >> shift) & 0xF];
        }
    }
}

bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// One text value: "\" escapes for quotes, backslashes and controls (a hex
// digit after a "\x" escape is escaped too, so that it is not read into it),
// UTF-8 otherwise, in quotes when it holds ";", "," or "=" or starts or ends
// with a space. A leading "@" is doubled: the reader takes "@..." for a type.
void appendText(QByteArray &out, const QString &value)
{
    const qsizetype start = out.size();
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    bool quotes = false;
    bool escapeHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            quotes = true;
        if (escapeHexDigit && isHexDigit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (ch) {
        case u'\0': out += "\\0"; escapeHexDigit = true; break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeHexDigit = true;
            } else if (ch < 0x80) {
                out += char(ch);
            } else {
                // A surrogate pair goes out as one UTF-8 sequence.
                const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                out += text.mid(i, n).toUtf8();
                i += n - 1;
            }
        }
    }
    if (quotes || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void appendValue(QByteArray &out, const QVariant &value)
{
    // The app stores texts only; a list another version left is kept as one.
    if (value.metaType().id() == QMetaType::QStringList) {
        const QStringList items = value.toStringList();
        if (items.isEmpty())
            out += "@Invalid()";
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ", ";
            appendText(out, items.at(i));
        }
        return;
    }
    appendText(out, value.toString());
}

QString causeOf(const QString &failure, const QString &file)
{
    const QString prefix = QStringLiteral("Cannot write file ") + file + QStringLiteral(": ");
    return failure.startsWith(prefix) ? failure.mid(prefix.size()) : failure;
}

} // namespace

PreferenceStore &PreferenceStore::instance()
{
    static PreferenceStore s;
    return s;
}

PreferenceStore::PreferenceStore() = default;

void PreferenceStore::open(const QString &file)
{
    m_file = file.isEmpty() ? QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tervoxa"),
                                        QStringLiteral("Tervoxa"))
                                  .fileName()
                            : QFileInfo(file).absoluteFilePath();
    m_values.clear();
    m_unreadable.clear();
    if (!QFileInfo::exists(m_file))
        return;
    ::chmod(QFile::encodeName(m_file).constData(), 0600);
    QFile probe(m_file);
    if (!probe.open(QIODevice::ReadOnly)) {
        m_unreadable = probe.errorString();
        return;
    }
    // Read only: a settings object that is never changed never writes.
    const QSettings reader(m_file, QSettings::IniFormat);
    for (const QString &key : reader.allKeys())
        m_values.insert(key, reader.value(key));
}

void PreferenceStore::openIfClosed() const
{
    if (m_file.isEmpty())
        const_cast<PreferenceStore *>(this)->open();
}

QString PreferenceStore::getString(const QString &key) const
{
    openIfClosed();
    return m_values.value(key).toString();
}

bool PreferenceStore::hasKey(const QString &key) const
{
    openIfClosed();
    return m_values.contains(key);
}

void PreferenceStore::setString(const QString &key, const QString &value)
{
    openIfClosed();
    m_values.insert(key, value);
    store(key);
}

void PreferenceStore::remove(const QString &key)
{
    openIfClosed();
    m_values.remove(key);
    store(key);
}

void PreferenceStore::store(const QString &key)
{
    // A file that could not be read would lose what it holds.
    const QString failure = m_unreadable.isEmpty() ? DataFolder::writeBytesQuietly(m_file, iniBytes(m_values))
                                                   : m_unreadable;
    if (failure.isEmpty())
        return;
    reportUserFailure(DataFolder::isStorageFull(failure) ? UserFailure::StorageFull : UserFailure::PreferenceNotStored,
                      QStringLiteral("Preference \"") + key + QStringLiteral("\" not stored in ") + m_file
                          + QStringLiteral(": ") + causeOf(failure, m_file));
}

QString PreferenceStore::fileName() const { return m_file; }

QByteArray PreferenceStore::iniBytes(const QMap<QString, QVariant> &values)
{
    // Keys outside any group under [General], then each group's keys.
    QMap<QString, QList<QPair<QString, QVariant>>> groups;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            groups[QString()].append({it.key(), it.value()});
        else
            groups[it.key().left(slash)].append({it.key().mid(slash + 1), it.value()});
    }
    QByteArray out;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        if (!out.isEmpty())
            out += '\n';
        out += '[';
        if (group.key().isEmpty())
            out += "General";
        else if (group.key() == QLatin1String("General"))
            out += "%General"; // a group of that name, not the keys outside any
        else
            appendKey(out, group.key());
        out += "]\n";
        for (const auto &[key, value] : group.value()) {
            appendKey(out, key);
            out += '=';
            appendValue(out, value);
            out += '\n';
        }
    }
    return out;
}

} // namespace tvx
