// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/files/lesson_file.h"

#include "walk/ensemble/condition_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Keys sorted as they are read: the first unknown key in that order is the one reported.
using Json = nlohmann::json;

constexpr char format_name[] = "skitaliya-lesson";

// A failure to read: the field and why, unwound to parse_lesson.
struct Refusal {
    std::string text;
};

[[noreturn]] void refuse(std::string_view field, std::string_view reason)
{
    throw Refusal{"поле «" + std::string(field) + "»: " + std::string(reason)};
}

std::string type_name(const Json* value)
{
    if (!value) return "нет значения";
    switch (value->type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "логическое значение";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "число";
    case Json::value_t::string: return "строка";
    case Json::value_t::array: return "список";
    case Json::value_t::object: return "объект";
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
    }
    return "нет значения";
}

[[noreturn]] void wrong_type(std::string_view field, std::string_view expected, const Json* value)
{
    refuse(field, "ожидается " + std::string(expected) + ", а в файле " + type_name(value));
}

const Json* find(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A number as a message shows it: up to six significant digits, as "%g" in the C locale.
std::string shown(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string string_of(const Json& root, std::string_view key)
{
    const Json* value = find(root, key);
    if (!value || !value->is_string()) wrong_type(key, "строка", value);
    return value->get<std::string>();
}

double number_of(const Json& root, std::string_view key)
{
    const Json* value = find(root, key);
    if (!value || !value->is_number()) wrong_type(key, "число", value);
    return value->get<double>();
}

// The number at `key`, within the model's limits for `field` (whole where it counts), so that
// casting it to the field's type is safe.
double limited_number_of(const Json& root, std::string_view key, LessonField field)
{
    const double value = number_of(root, key);
    if (const std::optional<LessonProblem> problem = check_lesson_value(field, value)) refuse(key, problem->reason);
    return value;
}

std::uint64_t seed_of(const Json& value)
{
    if (value.is_number()) {
        const double d = value.get<double>();
        if (d < 0 || d > 9007199254740992.0 || d != std::floor(d))
            refuse("seed", "число-зерно должно быть целым от 0 до 2^53; большее зерно пишется строкой из цифр");
        return std::uint64_t(d);
    }
    if (!value.is_string()) wrong_type("seed", "строка из цифр", &value);
    const std::string& text = value.get_ref<const std::string&>();
    std::uint64_t seed = 0;
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (!digits || error != std::errc() || end != text.data() + text.size())
        refuse("seed", "«" + text + "» не целое число от 0 до 18446744073709551615");
    return seed;
}

// White space as Unicode counts it (a title of no-break spaces is as blank as one of spaces).
bool is_space(char32_t c)
{
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point starting at text[at] and its length in bytes (1 for a byte that starts none).
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 1;
    if (length == 1 || at + length > text.size()) return {lead, 1};
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
    return {c, length};
}

// `text` without the white space at its ends.
std::string trimmed(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [c, length] = code_point_at(text, begin);
        if (!is_space(c)) break;
        begin += length;
    }
    // From the front, code point by code point, remembering where the last non-space one ended.
    std::size_t end = begin;
    for (std::size_t at = begin; at < text.size();) {
        const auto [c, length] = code_point_at(text, at);
        at += length;
        if (!is_space(c)) end = at;
    }
    return std::string(text.substr(begin, end - begin));
}

Lesson lesson_of(const Json& root)
{
    for (const auto& [key, value] : root.items()) {
        const bool known = key == "format" || key == "version" || key == "title" || key == "question" ||
                           key == "locked" || lesson_field_from_key(key).has_value();
        if (!known) refuse(key, "неизвестное поле");
    }

    const Json* format = find(root, "format");
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != format_name)
        refuse("format", std::string("это не файл задания Скиталии (ожидается \"") + format_name + "\")");
    if (!find(root, "version")) refuse("version", "нет версии формата");
    const double version = number_of(root, "version");
    if (version != std::floor(version) || version < 1)
        refuse("version", "ожидается целое число от 1, а в файле " + shown(version));
    if (version > lesson_format_version)
        refuse("version", "версия " + shown(version) + " новее, чем читает эта программа (" +
                              std::to_string(lesson_format_version) + "): обновите программу");

    Lesson lesson;
    for (const char* required : {"title", "mode"})
        if (!find(root, required)) refuse(required, "поле обязательно");
    lesson.title = trimmed(string_of(root, "title"));
    if (find(root, "question")) lesson.question = string_of(root, "question");
    const std::string mode_name = string_of(root, "mode");
    const std::optional<MovementMode> mode = mode_from_display_name(mode_name);
    if (!mode) refuse("mode", "неизвестный режим «" + mode_name + "»");
    lesson.mode = *mode;
    if (find(root, "dt")) lesson.dt = limited_number_of(root, "dt", LessonField::DT);
    if (find(root, "animation_speed"))
        lesson.animation_speed = limited_number_of(root, "animation_speed", LessonField::ANIMATION_SPEED);
    if (find(root, "bins")) lesson.bins = int(limited_number_of(root, "bins", LessonField::BINS));
    if (find(root, "walkers")) lesson.walkers = std::uint64_t(limited_number_of(root, "walkers", LessonField::WALKERS));
    if (find(root, "steps")) lesson.steps = int(limited_number_of(root, "steps", LessonField::STEPS));
    if (const Json* seed = find(root, "seed")) lesson.seed = seed_of(*seed);
    if (const Json* value = find(root, "predict_first")) {
        if (!value->is_boolean()) wrong_type("predict_first", "true или false", value);
        lesson.predict_first = value->get<bool>();
    }
    if (const Json* value = find(root, "conditions")) {
        if (!value->is_object()) wrong_type("conditions", "объект с условиями", value);
        for (const auto& [key, entry] : value->items()) {
            const ConditionDescription* condition = condition_by_key(key);
            if (!condition) refuse("conditions." + key, "неизвестное условие");
            lesson.conditions.*(condition->field) = number_of(*value, key);
        }
    }
    if (const Json* value = find(root, "locked")) {
        if (!value->is_array()) wrong_type("locked", "список имён полей", value);
        for (const Json& entry : *value) {
            if (!entry.is_string()) wrong_type("locked", "список строк", &entry);
            const std::string& key = entry.get_ref<const std::string&>();
            const std::optional<LessonField> field = lesson_field_from_key(key);
            if (!field) refuse("locked", "нет такого поля «" + key + "»");
            lesson.locked.insert(*field);
        }
    }
    if (const std::optional<LessonProblem> problem = check_lesson(lesson)) refuse(problem->field, problem->reason);
    return lesson;
}

// The parser's reason without its prefixes ("[json.exception.parse_error.101] parse error at line 1,
// column 1: ") and without the bytes it last read, which may be anything the file holds (no UTF-8
// at all): what is wrong, in its words.
std::string parse_reason(const char* what)
{
    std::string_view text(what);
    if (text.starts_with("[")) text.remove_prefix(std::min(text.size(), text.find("] ") + 2));
    if (text.starts_with("parse error")) text.remove_prefix(std::min(text.size(), text.find(": ") + 2));
    return std::string(text.substr(0, text.find("; last read:")));
}

}  // namespace

LessonRead parse_lesson(std::string_view text)
{
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The parser counts the bytes from 1, the message from 0.
        return {std::nullopt, "файл не в формате JSON: " + parse_reason(error.what()) + " (символ " +
                                  std::to_string(error.byte > 0 ? error.byte - 1 : 0) + ")"};
    } catch (const Json::exception& error) {
        // A number beyond a double's range ("1e999") is not a parse error to the parser, but no
        // lesson either.
        return {std::nullopt, "файл не в формате JSON: " + parse_reason(error.what())};
    }
    if (!document.is_object()) return {std::nullopt, "файл не в формате задания: ожидается объект JSON"};
    try {
        return {lesson_of(document), std::string()};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.text};
    }
}

std::string lesson_text(const Lesson& lesson)
{
    Json root;
    root["format"] = format_name;
    root["version"] = lesson_version_needed(lesson);
    root["title"] = lesson.title;
    root["question"] = lesson.question;
    root["mode"] = std::string(display_name(lesson.mode));
    root["dt"] = lesson.dt;
    root["animation_speed"] = lesson.animation_speed;
    root["bins"] = lesson.bins;
    root["walkers"] = lesson.walkers;
    root["steps"] = lesson.steps;
    root["seed"] = std::to_string(lesson.seed);
    root["predict_first"] = lesson.predict_first;
    if (lesson.conditions.any()) {
        Json conditions = Json::object();
        for (const ConditionDescription& condition : condition_table())
            if (lesson.conditions.*(condition.field) != 0.0)
                conditions[std::string(condition.key)] = lesson.conditions.*(condition.field);
        root["conditions"] = conditions;
    }
    Json locked = Json::array();
    for (LessonField field : lesson.locked) locked.push_back(std::string(lesson_field_keys()[std::size_t(field)]));
    root["locked"] = locked;
    // A title typed with a broken character is written with U+FFFD in its place rather than refused.
    return root.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool write_lesson(const Lesson& lesson, const ByteSink& sink) { return sink(lesson_text(lesson)); }
