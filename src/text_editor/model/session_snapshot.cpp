/*
 * Writes the editor's tabs as compact JSON and reads them back. toJson() appends the text by hand
 * into one buffer; fromJson() parses with Qt, checks the top-level fields and passes each array
 * element to savedTab(), where the first bad tab fails the whole snapshot. Both directions share
 * the key constants, and dates pass through the same pair of conversions, in seconds from 2001.
 * Because a double rounds a date, compare stored dates with sameStoredDate() and not with plain
 * equality.
 */
#include "text_editor/model/session_snapshot.h"

#include "platform/json_fields.h"
#include "platform/json_writer.h"
#include "platform/printed_lines.h"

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

// Used for both writing and reading, so changing a string here makes sessions already saved under
// the old key unreadable or drops their optional value.
const QString kTabs = QStringLiteral("tabs");
const QString kSelectedTabIndex = QStringLiteral("selectedTabIndex");
const QString kContent = QStringLiteral("content");
const QString kFileURL = QStringLiteral("fileURL");
const QString kFileBookmark = QStringLiteral("fileBookmark");
const QString kFileModificationDate = QStringLiteral("fileModificationDate");
const QString kHasBOM = QStringLiteral("hasBOM");
const QString kIsEdited = QStringLiteral("isEdited");
const QString kEncoding = QStringLiteral("encoding");

// The first problem of a record in the snapshot's own words.
QString describe(const JsonProblem& problem)
{
    // Missing and mistyped values get their sentence here, while an invalid one brings its
    // complete sentence in `detail`.
    switch (problem.kind) {
    case JsonProblem::Kind::missing: return QStringLiteral("the value for key \"%1\" is missing").arg(problem.key);
    case JsonProblem::Kind::wrongType:
        return QStringLiteral("the value for key \"%1\" is not %2").arg(problem.key, problem.detail);
    case JsonProblem::Kind::invalid: return problem.detail;
    }
    return problem.detail;
}

// Reads one array element. `index` counts from zero and only serves the message, so the first
// tab's problems begin with "tab 0: ".
std::optional<SavedTab> savedTab(const QJsonValue& value, int index, QString* error)
{
    const QString context = QStringLiteral("tab %1: ").arg(index);
    if (!value.isObject()) {
        *error = context + QStringLiteral("not an object");
        return std::nullopt;
    }
    JsonFields fields(value.toObject());
    SavedTab tab;
    // The fields are read one after another without stopping; problems collect in `fields` and are
    // checked once at the end.
    const std::optional<QString> content = fields.requiredString(kContent);
    const std::optional<bool> isEdited = fields.requiredBool(kIsEdited);
    tab.fileURL = fields.optionalString(kFileURL);
    if (const auto bookmark = fields.optionalString(kFileBookmark)) {
        // Decoding is strict: a character outside the Base64 alphabet fails the tab instead of
        // being skipped, which would give a different bookmark.
        const auto decoded = QByteArray::fromBase64Encoding(bookmark->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            tab.fileBookmark = *decoded;
        } else {
            fields.fail({JsonProblem::Kind::invalid, kFileBookmark,
                         QStringLiteral("the value for key \"fileBookmark\" is not valid Base64")});
        }
    }
    // A number no file's date could be is no date: the tab is not autosaved.
    if (const auto seconds = fields.optionalNumber(kFileModificationDate))
        tab.fileModificationDate = SessionSnapshot::dateFromSecondsSinceReferenceDate(*seconds);
    tab.hasBOM = fields.optionalBool(kHasBOM);
    if (const auto encoding = fields.optionalString(kEncoding)) {
        // An absent encoding is fine and leaves the field empty; a name that is present but
        // unknown fails the tab.
        tab.encoding = textFileEncodingFromRawValue(*encoding);
        if (!tab.encoding) {
            fields.fail(
                {JsonProblem::Kind::invalid, kEncoding, QStringLiteral("\"%1\" is not a text encoding").arg(PrintedLines::excerpt(*encoding))});
        }
    }
    // This check has to come before the dereferences below: it relies on a required value that is
    // absent or mistyped having made ok() false.
    if (!fields.ok()) {
        *error = context + describe(*fields.problem());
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
    qsizetype expected = 64;
    for (const SavedTab& tab : tabs) {
        // The 160 leaves room for the tab's keys, punctuation and short values. The sum is only a
        // reservation; the buffer still grows when escapes or non-ASCII text need more.
        expected += tab.content.size() + 160;
        expected += tab.fileURL ? tab.fileURL->size() : 0;
        // Base64 turns 3 bytes into 4 characters and pads the last group: 10 bytes become 16
        // characters, and 10 * 4 / 3 + 4 reserves 17.
        expected += tab.fileBookmark ? tab.fileBookmark->size() * 4 / 3 + 4 : 0;
    }
    QByteArray out;
    out.reserve(expected);

    auto key = [&out](const QString& name) {
        JsonWriter::appendString(out, name);
        out.append(':');
    };
    // The order of the pieces below is the sorted key order, so a new key has to be put in at its
    // alphabetical place.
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
        // `content` is written for every tab and sorts first, so each later key can put its comma
        // in front without checking whether anything came before.
        key(kContent);
        JsonWriter::appendString(out, tab.content);
        if (tab.encoding) {
            out.append(',');
            key(kEncoding);
            JsonWriter::appendString(out, rawValue(*tab.encoding));
        }
        if (tab.fileBookmark) {
            out.append(',');
            key(kFileBookmark);
            JsonWriter::appendString(out, QString::fromLatin1(tab.fileBookmark->toBase64()));
        }
        if (tab.fileModificationDate) {
            out.append(',');
            key(kFileModificationDate);
            // The shortest digits that read back as the same double, so a date does not drift when
            // a session is saved and loaded repeatedly.
            out.append(QByteArray::number(secondsSinceReferenceDate(*tab.fileModificationDate), 'g',
                                          QLocale::FloatingPointShortest));
        }
        if (tab.fileURL) {
            out.append(',');
            key(kFileURL);
            JsonWriter::appendString(out, *tab.fileURL);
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
    // Puts the same opening words before each reason, whether it comes from the parser, the top
    // level or a tab.
    auto failed = [&](const QString& message) -> Result<SessionSnapshot> {
        return Error::system(QStringLiteral("The session data is not valid: ") + message);
    };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(parseError.errorString());
    if (!document.isObject())
        return failed(QStringLiteral("not an object"));

    JsonFields fields(document.object());
    const std::optional<QJsonValue> tabsValue = fields.requiredValue(kTabs);
    const std::optional<int> selected = fields.requiredInteger(kSelectedTabIndex);
    // Takes the optional from requiredValue() as it is, so the top-level reads can all run before
    // the one check below; `selected` and `array` are dereferenced only after it.
    const std::optional<QJsonArray> array = fields.array(tabsValue, kTabs);
    if (!fields.ok())
        return failed(describe(*fields.problem()));

    SessionSnapshot snapshot;
    snapshot.selectedTabIndex = *selected;
    for (int i = 0; i < array->size(); ++i) {
        std::optional<SavedTab> tab = savedTab(array->at(i), i, &problem);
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

std::optional<FileTimestamp> SessionSnapshot::dateFromSecondsSinceReferenceDate(double seconds)
{
    // The inverse of secondsSinceReferenceDate(), up to rounding: 0 is the start of 2001 and 86400
    // is one day later, both in UTC.
    return FileTimestamp::fromSecondsSince(kReferenceDate, seconds);
}

bool SessionSnapshot::sameStoredDate(FileTimestamp stored, FileTimestamp fileDate)
{
    // Exact equality settles it first, which also covers a date that would not survive the
    // conversion below.
    if (stored == fileDate)
        return true;
    // Sends a date to a double and back, as saving and loading does. In 2025 the value is about
    // 757 million seconds, where neighbouring doubles lie about 0.12 microseconds apart, so two
    // dates closer than that can come out equal.
    auto asStored = [](FileTimestamp date) { return dateFromSecondsSinceReferenceDate(secondsSinceReferenceDate(date)); };
    const std::optional<FileTimestamp> storedForm = asStored(stored);
    // Without the first test, two dates that both failed to convert would compare equal as empty
    // optionals.
    return storedForm && storedForm == asStored(fileDate);
}

}
