// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// The options a user sees in the help, in its order: names, the value's name (empty for a switch),
// the explanation.
struct OptionRow {
    QStringList names;
    // An empty string, not null, marks a switch: help_text and parse_command_line both test the
    // first character through the pointer.
    const char* value;
    const char* help;
};

// The single table behind both the help and the parser, so an option added here is listed and
// accepted at once. Acting on it still takes an isSet check in parse_command_line.
const QList<OptionRow>& option_rows()
{
    static const QList<OptionRow> rows = {
        {{QStringLiteral("h"), QStringLiteral("help")}, "", "показать эту справку и выйти"},
        {{QStringLiteral("v"), QStringLiteral("version")}, "", "показать версию программы и выйти"},
        {{QStringLiteral("lesson")}, "ФАЙЛ", "открыть задание из файла ФАЙЛ"},
        {{QStringLiteral("presenter")}, "", "режим проектора: показ на экране в аудитории"},
        {{QStringLiteral("reset-settings")}, "", "забыть сохранённые настройки (папки, окна, режим проектора)"},
    };
    return rows;
}

// Qt reads these itself when the window machinery starts; they are accepted here and left in place.
struct QtOption {
    const char* name;
    // True when the next argument belongs to the option. A wrong false for "platform" would leave
    // "offscreen" in "-platform offscreen" as a positional argument, which parse_command_line
    // refuses.
    bool has_value;
};
constexpr QtOption qt_options[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},
    {"qwindowicon", true},     {"style", true},
    {"stylesheet", true},      {"display", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
};

// One letter gets one dash and a longer name two, so {"h", "help"} becomes "-h, --help". It also
// formats an unknown name for the error message, where the parser gives the name without dashes.
QString option_names(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names) shown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    return shown.join(QStringLiteral(", "));
}

QString help_text()
{
    QString text = QStringLiteral(
        "Использование: skitaliya [ключи]\n"
        "Скиталия — компьютерная демонстрация по курсу \"Статистическая физика\": случайное блуждание\n"
        "частицы с графиками, ансамбль частиц и теория курса.\n\nКлючи:\n");
    QList<QPair<QString, QString>> lines;
    // The first pass finds the widest left column, the second pads to it. Here "--reset-settings"
    // is widest with 16 characters, so each left part is filled to 18 and, after the two-space
    // indent, explanations start 20 characters in. Lengths are taken after the conversion from
    // UTF-8, so a Cyrillic letter in "ФАЙЛ" counts as one.
    qsizetype width = 0;
    for (const OptionRow& row : option_rows()) {
        QString left = option_names(row.names);
        if (*row.value) left += QLatin1Char(' ') + QString::fromUtf8(row.value);
        width = std::max(width, left.size());
        lines.append({left, QString::fromUtf8(row.help)});
    }
    for (const auto& [left, help] : lines)
        text += QStringLiteral("  ") + left.leftJustified(width + 2) + help + QLatin1Char('\n');
    return text;
}

CommandLine mistake(const QString& what)
{
    return {std::nullopt, 2,
            QStringLiteral("skitaliya: ") + what + QStringLiteral("\nСписок ключей: skitaliya --help\n"), true};
}

// Why the lesson file at `path` cannot be read, or an empty string when it can.
QString lesson_problem(const QString& path)
{
    // The tests run from the most specific reason to the least: a folder would also fail to open,
    // and would then be reported as a question of permissions. The file is opened only as a probe
    // and closes when `file` goes out of scope.
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("такого файла нет");
    if (info.isDir()) return QStringLiteral("это папка, а не файл");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("файл не открывается для чтения (нет прав?)");
    return {};
}
}  // namespace

// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time.
QString program_version() { return QStringLiteral(SKITALIYA_VERSION); }

QString program_licence_line()
{
    return QStringLiteral("Лицензия: GNU GPL версии 3 или любой более поздней (GPL-3.0-or-later).");
}

CommandLine parse_command_line(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform offscreen" is one of Qt's options, not six single-letter switches.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Naming a value is what makes QCommandLineOption expect one; the names-only form is a switch.
    // The description stays empty because help_text writes the help, not the parser.
    for (const OptionRow& row : option_rows())
        parser.addOption(*row.value ? QCommandLineOption(row.names, {}, QString::fromUtf8(row.value))
                                    : QCommandLineOption(row.names));
    // Registered apart from option_rows(), which keeps it out of the help while still accepting
    // it.
    parser.addOption(QCommandLineOption(QStringLiteral("self-check")));
    for (const QtOption& qt : qt_options)
        parser.addOption(qt.has_value ? QCommandLineOption(QString::fromLatin1(qt.name), {}, QStringLiteral("value"))
                                      : QCommandLineOption(QString::fromLatin1(qt.name)));

    // parse() only reports failure, whereas process() would print and exit by itself and needs an
    // application object.
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return mistake(
                QStringLiteral("неизвестный ключ «%1».").arg(option_names({parser.unknownOptionNames().constFirst()})));
        // The only other refusal is an option that needs a value and has none.
        return mistake(
            QStringLiteral("у ключа нет значения: %1").arg(parser.errorText().section(QLatin1Char('\''), 1, 1)));
    }
    // Help and version are answered before the positional arguments and the lesson file are
    // checked, so "--help extra" still prints the help with code 0. An unknown option beside
    // --help has already been refused above.
    if (parser.isSet(QStringLiteral("help"))) return {std::nullopt, 0, help_text(), false};
    if (parser.isSet(QStringLiteral("version")))
        return {std::nullopt, 0,
                QStringLiteral("Скиталия %1\n%2\nЭто свободная программа: её можно изменять и распространять. "
                               "Гарантий нет в пределах, допускаемых законом.\n")
                    .arg(program_version(), program_licence_line()),
                false};
    if (!parser.positionalArguments().isEmpty())
        return mistake(QStringLiteral("лишний аргумент «%1»; файл задания задаётся так: --lesson ФАЙЛ.")
                           .arg(parser.positionalArguments().constFirst()));

    LaunchOptions options;
    if (parser.isSet(QStringLiteral("lesson"))) {
        // When --lesson is repeated, value() returns the last one given.
        const QString path = parser.value(QStringLiteral("lesson"));
        if (const QString problem = lesson_problem(path); !problem.isEmpty())
            return mistake(QStringLiteral("файл задания «%1» не открыть: %2.").arg(path, problem));
        // Resolved against the current folder now, so a later change of the working folder cannot
        // point it at another file.
        options.lesson_path = QFileInfo(path).absoluteFilePath();
    }
    options.presenter = parser.isSet(QStringLiteral("presenter"));
    options.reset_settings = parser.isSet(QStringLiteral("reset-settings"));
    options.self_check = parser.isSet(QStringLiteral("self-check"));
    // The only return that carries options; the others leave them empty and supply a text to
    // print.
    return {options, 0, {}, false};
}
