/*
 * Turns lesson JSON into a Lesson and a Lesson back into JSON. Reading passes a size limit and the
 * JSON parser, then lesson_of fills a local Lesson key by key; the small readers under it throw a
 * Refusal at the first fault, and parse_lesson turns that into the error string of a LessonRead.
 * Callers therefore get either a whole lesson or one message. Writing builds the object from the
 * same format name and key tables that reading checks against, and hands the finished bytes to the
 * streamed writer.
 */
#include "app/lesson_file.h"

#include "ui/streamed_file.h"
#include "ui/text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace {

// Shared by reader and writer: lesson_of refuses any other value, so changing it makes the files
// already saved unreadable.
constexpr char format_name[] = "skitaliya-lesson";

// A failure to read: the field and why, unwound to parse_lesson.
struct Refusal {
    QString text;
};

// Never returns, which lets the readers go on without a value for the failed case. Both arguments
// go into one arg call, so a "%2" inside a key taken from the file is not itself replaced.
[[noreturn]] void refuse(const QString& field, const QString& reason)
{
    throw Refusal{QStringLiteral("поле «%1»: %2").arg(field, reason)};
}

// A key that is absent reads as Undefined, which leaves the switch and gets the "no value"
// wording.
QString type_name(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("логическое значение");
    case QJsonValue::Double: return QStringLiteral("число");
    case QJsonValue::String: return QStringLiteral("строка");
    case QJsonValue::Array: return QStringLiteral("список");
    case QJsonValue::Object: return QStringLiteral("объект");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("нет значения");
}

[[noreturn]] void wrong_type(const QString& field, const QString& expected, const QJsonValue& value)
{
    refuse(field, QStringLiteral("ожидается %1, а в файле %2").arg(expected, type_name(value)));
}

// An absent key is refused like a wrong type, because root.value then gives Undefined. Callers
// reading an optional key must test contains first; the same holds for number_of.
QString string_of(const QJsonObject& root, const QString& key)
{
    const QJsonValue value = root.value(key);
    if (!value.isString()) wrong_type(key, QStringLiteral("строка"), value);
    return value.toString();
}

// Takes JSON numbers only: "0.1" in quotes is a string and is refused.
double number_of(const QJsonObject& root, const QString& key)
{
    const QJsonValue value = root.value(key);
    if (!value.isDouble()) wrong_type(key, QStringLiteral("число"), value);
    return value.toDouble();
}

// The number at `key`, within the model's limits for `field` (whole where it counts), so that
// casting it to the field's type is safe.
double limited_number_of(const QJsonObject& root, const QString& key, LessonField field)
{
    const double value = number_of(root, key);
    // Only the reason is taken from the problem; the message names the key as it was looked up in
    // the file.
    if (const std::optional<LessonProblem> problem = check_lesson_value(field, value))
        refuse(key, to_qstring(problem->reason));
    return value;
}

// Takes the seed in two forms, a JSON number or a string of digits, and any other type is refused
// as a wrong one.
std::uint64_t seed_of(const QJsonObject& root)
{
    const QJsonValue value = root.value(QStringLiteral("seed"));
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Up to 2^53 = 9007199254740992 a double holds every whole number. -1 fails the first test
        // and 1.5 the last, as its floor is 1. The checks must precede the cast, since converting
        // a double outside the target's range is undefined.
        if (d < 0 || d > 9007199254740992.0 || d != std::floor(d))
            refuse(QStringLiteral("seed"), QStringLiteral("число-зерно должно быть целым от 0 до 2^53; "
                                                          "большее зерно пишется строкой из цифр"));
        return std::uint64_t(d);
    }
    if (!value.isString()) wrong_type(QStringLiteral("seed"), QStringLiteral("строка из цифр"), value);
    const QString text = value.toString();
    // The empty string needs its own test, because the loop below has nothing to reject in it. The
    // loop lets only the characters 0 to 9 through, so a sign, a space or a digit of another
    // script is refused before the conversion.
    bool ok = !text.isEmpty();
    for (QChar c : text) ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Overflow is caught here: for 18446744073709551616 the conversion sets ok to false. When ok
    // is already false the conversion is skipped, so it cannot set it back to true.
    const std::uint64_t seed = ok ? text.toULongLong(&ok) : 0;
    if (!ok)
        refuse(QStringLiteral("seed"),
               QStringLiteral("«%1» не целое число от 0 до 18446744073709551615").arg(text));
    return seed;
}

// Goes from the outside in: unknown keys, format, version, the fields one by one, and last the
// lesson as a whole. The first fault throws, and the half-filled local lesson is dropped with it.
Lesson lesson_of(const QJsonObject& root)
{
    // Built once, on the first call. A key added to lesson_field_keys becomes known here by
    // itself, but is read only if a line below does so.
    static const QStringList known = [] {
        QStringList keys{QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("title"),
                         QStringLiteral("question"), QStringLiteral("locked")};
        for (std::string_view key : lesson_field_keys()) keys << QString::fromUtf8(key.data(), qsizetype(key.size()));
        return keys;
    }();
    // Runs before the format is looked at, so a JSON object of some other kind is usually refused
    // by one of its own keys.
    for (const QString& key : root.keys())
        if (!known.contains(key)) refuse(key, QStringLiteral("неизвестное поле"));

    if (!root.contains(QStringLiteral("format")) || !root.value(QStringLiteral("format")).isString() ||
        root.value(QStringLiteral("format")).toString() != QLatin1String(format_name))
        refuse(QStringLiteral("format"), QStringLiteral("это не файл задания Скиталии (ожидается \"%1\")")
                                             .arg(QLatin1String(format_name)));
    if (!root.contains(QStringLiteral("version"))) refuse(QStringLiteral("version"), QStringLiteral("нет версии формата"));
    const double version = number_of(root, QStringLiteral("version"));
    // The version is kept as a double so that a fraction is seen: 1.5 differs from its floor 1 and
    // is refused, as are 0 and negative numbers.
    if (version != std::floor(version) || version < 1)
        refuse(QStringLiteral("version"), QStringLiteral("ожидается целое число от 1, а в файле %1").arg(version));
    // Versions from 1 up to lesson_format_version share the code below, which does not look at the
    // number again.
    if (version > lesson_format_version)
        refuse(QStringLiteral("version"),
               QStringLiteral("версия %1 новее, чем читает эта программа (%2): обновите программу")
                   .arg(version)
                   .arg(lesson_format_version));

    Lesson lesson;
    // Tested ahead of the readers so that a missing key is reported as required and not as a value
    // of the wrong type.
    for (const char* required : {"title", "mode"})
        if (!root.contains(QLatin1String(required))) refuse(QLatin1String(required), QStringLiteral("поле обязательно"));
    // The title loses its surrounding white space before check_lesson sees it; the question is
    // kept as written.
    lesson.title = string_of(root, QStringLiteral("title")).trimmed().toStdString();
    if (root.contains(QStringLiteral("question"))) lesson.question = string_of(root, QStringLiteral("question")).toStdString();
    const QString mode_name = string_of(root, QStringLiteral("mode"));
    const std::optional<MovementMode> mode = mode_from_display_name(mode_name.toStdString());
    if (!mode) refuse(QStringLiteral("mode"), QStringLiteral("неизвестный режим «%1»").arg(mode_name));
    lesson.mode = *mode;
    // From here on the keys are optional: an absent one leaves the field as Lesson initialises it.
    if (root.contains(QStringLiteral("dt"))) lesson.dt = limited_number_of(root, QStringLiteral("dt"), LessonField::DT);
    if (root.contains(QStringLiteral("animation_speed")))
        lesson.animation_speed = limited_number_of(root, QStringLiteral("animation_speed"), LessonField::ANIMATION_SPEED);
    if (root.contains(QStringLiteral("bins")))
        lesson.bins = int(limited_number_of(root, QStringLiteral("bins"), LessonField::BINS));
    if (root.contains(QStringLiteral("walkers")))
        lesson.walkers = std::uint64_t(limited_number_of(root, QStringLiteral("walkers"), LessonField::WALKERS));
    if (root.contains(QStringLiteral("steps")))
        lesson.steps = int(limited_number_of(root, QStringLiteral("steps"), LessonField::STEPS));
    if (root.contains(QStringLiteral("seed"))) lesson.seed = seed_of(root);
    if (root.contains(QStringLiteral("predict_first"))) {
        const QJsonValue value = root.value(QStringLiteral("predict_first"));
        // 0 and 1 are numbers in JSON and are refused here; only true and false pass.
        if (!value.isBool()) wrong_type(QStringLiteral("predict_first"), QStringLiteral("true или false"), value);
        lesson.predict_first = value.toBool();
    }
    if (root.contains(QStringLiteral("conditions"))) {
        const QJsonValue value = root.value(QStringLiteral("conditions"));
        if (!value.isObject()) wrong_type(QStringLiteral("conditions"), QStringLiteral("объект с условиями"), value);
        const QJsonObject conditions = value.toObject();
        for (const QString& key : conditions.keys()) {
            const auto field = std::find_if(condition_fields.begin(), condition_fields.end(),
                                            [&](const ConditionField& f) { return key == QLatin1String(f.key.data(), qsizetype(f.key.size())); });
            if (field == condition_fields.end()) refuse(QStringLiteral("conditions.") + key, QStringLiteral("неизвестное условие"));
            // The table entry holds a pointer to the member, so one line serves every condition.
            // number_of checks only the type; the value is next seen by check_lesson, as part of
            // the lesson.
            lesson.conditions.*(field->value) = number_of(conditions, key);
        }
    }
    if (root.contains(QStringLiteral("locked"))) {
        const QJsonValue value = root.value(QStringLiteral("locked"));
        if (!value.isArray()) wrong_type(QStringLiteral("locked"), QStringLiteral("список имён полей"), value);
        for (const QJsonValue& entry : value.toArray()) {
            if (!entry.isString()) wrong_type(QStringLiteral("locked"), QStringLiteral("список строк"), entry);
            const std::optional<LessonField> field = lesson_field_from_key(entry.toString().toStdString());
            if (!field) refuse(QStringLiteral("locked"), QStringLiteral("нет такого поля «%1»").arg(entry.toString()));
            lesson.locked.insert(*field);
        }
    }
    // Must stay after the last key is read, so that it sees the final combination of values,
    // defaults of absent keys included.
    if (const std::optional<LessonProblem> problem = check_lesson(lesson))
        refuse(to_qstring(problem->field), to_qstring(problem->reason));
    return lesson;
}

}  // namespace

// Catches Refusal only; any other exception passes through to the caller.
LessonRead parse_lesson(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("файл не в формате JSON: %1 (символ %2)")
                                  .arg(error.errorString())
                                  .arg(error.offset)};
    // Valid JSON may also be an array at the top, such as [], which parses without an error and
    // needs its own message.
    if (!document.isObject()) return {std::nullopt, QStringLiteral("файл не в формате задания: ожидается объект JSON")};
    try {
        return {lesson_of(document.object()), QString()};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.text};
    }
}

LessonRead read_lesson_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("не удалось открыть %1\n%2").arg(path, russian_file_reason(file.errorString()))};
    if (file.size() > lesson_file_limit)
        return {std::nullopt, QStringLiteral("файл %1 слишком велик для задания").arg(path)};
    // Bounds the memory used even where size() understates the file, as for a pipe or a file that
    // grows meanwhile.
    const QByteArray text = file.read(lesson_file_limit + 1);
    // read gives an empty array both for an empty file and for a failure, so the file's error
    // state has to tell them apart.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("не удалось прочитать %1\n%2").arg(path, russian_file_reason(file.errorString()))};
    return parse_lesson(text);
}

// QJsonObject keeps its keys sorted, so the order of the inserts does not set the order in the
// file. Unlike the other keys, "conditions" is written only when at least one is set.
QByteArray lesson_json(const Lesson& lesson)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(format_name));
    // The number depends on the lesson's content and is not simply lesson_format_version.
    root.insert(QStringLiteral("version"), lesson_version_needed(lesson));
    root.insert(QStringLiteral("title"), to_qstring(lesson.title));
    root.insert(QStringLiteral("question"), to_qstring(lesson.question));
    root.insert(QStringLiteral("mode"), to_qstring(display_name(lesson.mode)));
    root.insert(QStringLiteral("dt"), lesson.dt);
    root.insert(QStringLiteral("animation_speed"), lesson.animation_speed);
    root.insert(QStringLiteral("bins"), lesson.bins);
    // QJsonValue has no constructor for unsigned 64-bit numbers, so the count is cast to the
    // signed type it does take.
    root.insert(QStringLiteral("walkers"), qint64(lesson.walkers));
    root.insert(QStringLiteral("steps"), lesson.steps);
    root.insert(QStringLiteral("seed"), QString::number(lesson.seed));
    root.insert(QStringLiteral("predict_first"), lesson.predict_first);
    if (lesson.conditions.any()) {
        QJsonObject conditions;
        // Conditions equal to zero are left out; on reading, a left-out one keeps its initial
        // value.
        for (const ConditionField& field : condition_fields)
            if (lesson.conditions.*(field.value) != 0.0)
                conditions.insert(QLatin1String(field.key.data(), qsizetype(field.key.size())), lesson.conditions.*(field.value));
        root.insert(QStringLiteral("conditions"), conditions);
    }
    QJsonArray locked;
    for (LessonField field : lesson.locked) {
        // The enumerator's number is the index, so lesson_field_keys must list its keys in the
        // order of LessonField; a field inserted in one must go to the same place in the other.
        const std::string_view key = lesson_field_keys()[std::size_t(field)];
        locked.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
    }
    root.insert(QStringLiteral("locked"), locked);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString write_lesson_file(const QString& path, const Lesson& lesson)
{
    const QByteArray text = lesson_json(lesson);
    // The whole text goes to the sink as one piece. The view only borrows the bytes, so `text`
    // must outlive the call.
    return write_file_streamed(path, [&](auto&& sink) { return sink(std::string_view(text.constData(), std::size_t(text.size()))); });
}
