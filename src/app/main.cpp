// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Entry point: the command line first (help, version and mistakes end here, without a display),
// then the settings file, the application object and the main window; the event loop runs until the
// start page's "Выход" stops it or the window is closed. Nothing is asked on the way out.
#include "app/main_app.h"
#include "app/self_check.h"
#include "ui/app_settings.h"
#include "ui/command_line.h"
#include "ui/language.h"
#include "walk/particle/allocator_policy.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command_line = parse_command_line(arguments);
    if (!command_line.options) {
        std::fputs(command_line.text.toUtf8().constData(), command_line.text_is_error ? stderr : stdout);
        return command_line.exit_code;
    }
    const LaunchOptions& options = *command_line.options;

    keep_large_blocks_mapped();
    QCoreApplication::setOrganizationName(QStringLiteral("Skitaliya"));
    QCoreApplication::setApplicationName(QStringLiteral("skitaliya"));
    QCoreApplication::setApplicationVersion(program_version());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DESKTOP_FILE_ID));
    QApplication app(argc, argv);
    AppSettings::use_file(AppSettings::user_file_path());
    if (options.reset_settings) AppSettings::reset();
    install_russian_qt_translations(app);
    if (options.self_check) print_messages_instead_of_showing();

    QWidget root;
    MainApp main_app(&root, options);
    root.show();
    // The lesson once the window stands, so that a refusal's box has its window behind it.
    if (!options.lesson_path.isEmpty())
        QTimer::singleShot(0, &app, [&main_app, &options] { main_app.open_lesson(options.lesson_path); });
    if (options.self_check)
        QTimer::singleShot(0, &app, [&main_app] { QCoreApplication::exit(report_self_check(main_app)); });
    return app.exec();
}
