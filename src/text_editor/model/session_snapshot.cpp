#include "text_editor/model/session_snapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970: the zero of stored dates.
constexpr std::int64_t kReferenceDate = 978307200;

const QString kTabs = QStringLiteral("tabs");
const QString kSelectedTabIndex = QStringLiteral("selectedTabIndex");
const QString kContent = QStringLiteral("content");
const QString kFileURL = QStringLiteral("fileURL");
const QString kFileBookmark = QStringLiteral("fileBookmark");
const QString kFileModificationDate = QStringLiteral("fileModificationDate");
const QString kHasBOM = QStringLiteral("hasBOM");
const QString kIsEdited = QStringLiteral("isEdited");
const QString kEncoding = QStringLiteral("encoding");

// Reads the keys of one JSON object with the snapshot's rules: a required
// key must be present with the right type, an optional one may be absent or
// null, and the first problem is remembered.
class ObjectReader {
public:
    ObjectReader(const QJsonObject& object, QString context) : m_object(object), m_context(std::move(context)) {}

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    std::optional<QJsonValue> required(const QString& key)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            fail(QStringLiteral("the value for key \"%1\" is missing").arg(key));
            return std::nullopt;
        }
        return value;
    }

    std::optional<QJsonValue> optional(const QString& key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return value;
    }

    std::optional<QString> string(const std::optional<QJsonValue>& value, const QString& key)
    {
        if (!value)
            return std::nullopt;
        if (!value->isString())
            return wrongType<QString>(key, "a string");
        return value->toString();
    }

    std::optional<bool> boolean(const std::optional<QJsonValue>& value, const QString& key)
    {
        if (!value)
            return std::nullopt;
        if (!value->isBool())
            return wrongType<bool>(key, "a boolean");
        return value->toBool();
    }

    std::optional<double> number(const std::optional<QJsonValue>& value, const QString& key)
    {
        if (!value)
            return std::nullopt;
        if (!value->isDouble())
            return wrongType<double>(key, "a number");
        return value->toDouble();
    }

    std::optional<int> integer(const std::optional<QJsonValue>& value, const QString& key)
    {
        const std::optional<double> n = number(value, key);
        if (!n)
            return std::nullopt;
        if (std::trunc(*n) != *n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            return wrongType<int>(key, "an integer");
        return static_cast<int>(*n);
    }

    void fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = m_context.isEmpty() ? message : m_context + QStringLiteral(": ") + message;
    }

private:
    template <typename T>
    std::optional<T> wrongType(const QString& key, const char* expected)
    {
        fail(QStringLiteral("the value for key \"%1\" is not %2").arg(key, QLatin1String(expected)));
        return std::nullopt;
    }

    QJsonObject m_object;
    QString m_context;
    QString m_error;
};

char hexDigit(unsigned value)
{
    value &= 0xF;
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

// Room for `more` bytes at the end, growing by doubling so that a long text
// appended piece by piece is copied a bounded number of times.
char* appendSpace(QByteArray& out, qsizetype more)
{
    const qsizetype at = out.size();
    if (at + more > out.capacity())
        out.reserve(std::max(out.capacity() * 2, at + more));
    out.resize(at + more);
    return out.data() + at;
}

// Appends `text` as a JSON string, escaped as QJsonDocument escapes it, in
// one pass: going through QJsonObject and QJsonDocument would copy a large
// text several times.
// Per UTF-16 unit at most six bytes (an escape); a pair straddling the end of
// a piece adds one unit of four bytes.
constexpr qsizetype kChunk = 1 << 16;
constexpr qsizetype kWorstPerUnit = 6;
constexpr qsizetype kWorstPerChunk = kChunk * kWorstPerUnit + 4;

void appendString(QByteArray& out, QStringView text)
{
    out.append('"');
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in != end) {
        const char16_t* const pieceEnd = in + std::min(kChunk, qsizetype(end - in));
        char* p = appendSpace(out, (pieceEnd - in) * kWorstPerUnit + 4);
        auto escape = [&p](char16_t unit) {
            *p++ = '\\';
            *p++ = 'u';
            *p++ = hexDigit(unit >> 12);
            *p++ = hexDigit(unit >> 8);
            *p++ = hexDigit(unit >> 4);
            *p++ = hexDigit(unit);
        };
        while (in < pieceEnd) {
            const char16_t unit = *in++;
            if (unit < 0x80) {
                if (unit >= 0x20 && unit != '"' && unit != '\\') {
                    *p++ = char(unit);
                    continue;
                }
                switch (unit) {
                case '"': *p++ = '\\'; *p++ = '"'; break;
                case '\\': *p++ = '\\'; *p++ = '\\'; break;
                case '\b': *p++ = '\\'; *p++ = 'b'; break;
                case '\f': *p++ = '\\'; *p++ = 'f'; break;
                case '\n': *p++ = '\\'; *p++ = 'n'; break;
                case '\r': *p++ = '\\'; *p++ = 'r'; break;
                case '\t': *p++ = '\\'; *p++ = 't'; break;
                default: escape(unit);
                }
            } else if (unit < 0x800) {
                *p++ = char(0xC0 | (unit >> 6));
                *p++ = char(0x80 | (unit & 0x3F));
            } else if (!QChar::isSurrogate(unit)) {
                *p++ = char(0xE0 | (unit >> 12));
                *p++ = char(0x80 | ((unit >> 6) & 0x3F));
                *p++ = char(0x80 | (unit & 0x3F));
            } else if (QChar::isHighSurrogate(unit) && in != end && QChar::isLowSurrogate(*in)) {
                const char32_t code = QChar::surrogateToUcs4(unit, *in++);
                *p++ = char(0xF0 | (code >> 18));
                *p++ = char(0x80 | ((code >> 12) & 0x3F));
                *p++ = char(0x80 | ((code >> 6) & 0x3F));
                *p++ = char(0x80 | (code & 0x3F));
            } else {
                escape(unit); // a lone surrogate has no UTF-8 form
            }
        }
        out.truncate(p - out.constData());
    }
    out.append('"');
}

std::optional<SavedTab> savedTab(const QJsonValue& value, int index, QString* error)
{
    const QString context = QStringLiteral("tab %1").arg(index);
    if (!value.isObject()) {
        *error = context + QStringLiteral(": not an object");
        return std::nullopt;
    }
    ObjectReader reader(value.toObject(), context);
    SavedTab tab;
    const std::optional<QString> content = reader.string(reader.required(kContent), kContent);
    const std::optional<bool> isEdited = reader.boolean(reader.required(kIsEdited), kIsEdited);
    tab.fileURL = reader.string(reader.optional(kFileURL), kFileURL);
    if (const auto bookmark = reader.string(reader.optional(kFileBookmark), kFileBookmark)) {
        const auto decoded = QByteArray::fromBase64Encoding(bookmark->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            tab.fileBookmark = *decoded;
        else
            reader.fail(QStringLiteral("the value for key \"fileBookmark\" is not valid Base64"));
    }
    if (const auto seconds = reader.number(reader.optional(kFileModificationDate), kFileModificationDate))
        tab.fileModificationDate = SessionSnapshot::dateFromSecondsSinceReferenceDate(*seconds);
    tab.hasBOM = reader.boolean(reader.optional(kHasBOM), kHasBOM);
    if (const auto encoding = reader.string(reader.optional(kEncoding), kEncoding)) {
        tab.encoding = textFileEncodingFromRawValue(*encoding);
        if (!tab.encoding)
            reader.fail(QStringLiteral("\"%1\" is not a text encoding").arg(*encoding));
    }
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    tab.content = *content;
    tab.isEdited = *isEdited;
    return tab;
}

}

// The bytes QJsonDocument's compact form gives, keys in its (sorted) order,
// written straight into one buffer.
QByteArray SessionSnapshot::toJson() const
{
    // Enough for ASCII texts without growing: each piece asks for room for
    // the worst case.
    qsizetype expected = 64 + kWorstPerChunk;
    for (const SavedTab& tab : tabs) {
        expected += tab.content.size() + 160;
        expected += tab.fileURL ? tab.fileURL->size() : 0;
        expected += tab.fileBookmark ? tab.fileBookmark->size() * 4 / 3 + 4 : 0;
    }
    QByteArray out;
    out.reserve(expected);

    auto key = [&out](const QString& name) {
        appendString(out, name);
        out.append(':');
    };
    out.append('{');
    key(kSelectedTabIndex);
    out.append(QByteArray::number(selectedTabIndex));
    out.append(',');
    key(kTabs);
    out.append('[');
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const SavedTab& tab = tabs.at(i);
        if (i > 0)
            out.append(',');
        out.append('{');
        key(kContent);
        appendString(out, tab.content);
        if (tab.encoding) {
            out.append(',');
            key(kEncoding);
            appendString(out, rawValue(*tab.encoding));
        }
        if (tab.fileBookmark) {
            out.append(',');
            key(kFileBookmark);
            appendString(out, QString::fromLatin1(tab.fileBookmark->toBase64()));
        }
        if (tab.fileModificationDate) {
            out.append(',');
            key(kFileModificationDate);
            out.append(QByteArray::number(secondsSinceReferenceDate(*tab.fileModificationDate), 'g',
                                          QLocale::FloatingPointShortest));
        }
        if (tab.fileURL) {
            out.append(',');
            key(kFileURL);
            appendString(out, *tab.fileURL);
        }
        if (tab.hasBOM) {
            out.append(',');
            key(kHasBOM);
            out.append(*tab.hasBOM ? "true" : "false");
        }
        out.append(',');
        key(kIsEdited);
        out.append(tab.isEdited ? "true" : "false");
        out.append('}');
    }
    out.append("]}");
    return out;
}

Result<SessionSnapshot> SessionSnapshot::fromJson(const QByteArray& json)
{
    QString problem;
    auto failed = [&](const QString& message) -> Result<SessionSnapshot> {
        return Error::system(QStringLiteral("The session data is not valid: ") + message);
    };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(parseError.errorString());
    if (!document.isObject())
        return failed(QStringLiteral("not an object"));

    ObjectReader reader(document.object(), QString());
    const std::optional<QJsonValue> tabsValue = reader.required(kTabs);
    const std::optional<int> selected = reader.integer(reader.required(kSelectedTabIndex), kSelectedTabIndex);
    if (tabsValue && !tabsValue->isArray())
        reader.fail(QStringLiteral("the value for key \"tabs\" is not an array"));
    if (!reader.ok())
        return failed(reader.error());

    SessionSnapshot snapshot;
    snapshot.selectedTabIndex = *selected;
    const QJsonArray array = tabsValue->toArray();
    for (int i = 0; i < array.size(); ++i) {
        std::optional<SavedTab> tab = savedTab(array.at(i), i, &problem);
        if (!tab)
            return failed(problem);
        snapshot.tabs.append(std::move(*tab));
    }
    return snapshot;
}

double SessionSnapshot::secondsSinceReferenceDate(FileTimestamp date)
{
    return date.toSecondsSince(kReferenceDate);
}

FileTimestamp SessionSnapshot::dateFromSecondsSinceReferenceDate(double seconds)
{
    return FileTimestamp::fromSecondsSince(kReferenceDate, seconds);
}

bool SessionSnapshot::sameStoredDate(FileTimestamp stored, FileTimestamp fileDate)
{
    auto asStored = [](FileTimestamp date) { return dateFromSecondsSinceReferenceDate(secondsSinceReferenceDate(date)); };
    return stored == fileDate || asStored(stored) == asStored(fileDate);
}

}
