// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {
// Together with `application` this decides the path that user_file_path returns; changing either
// makes it name another file.
const QString organisation = QStringLiteral("Skitaliya");
const QString application = QStringLiteral("skitaliya");

// Holds the one path shared by the whole process. It is created at the first call, so no order of
// static initialisation matters; empty means that settings are neither read nor stored.
QString& chosen_file()
{
    static QString path;
    return path;
}

// The same warning is printed once per process, however often the value is read.
void warn_once(const QString& text)
{
    static QSet<QString> printed;
    if (printed.contains(text)) return;
    printed.insert(text);
    qWarning().noquote() << text;
}

// Whether `bytes` read as a settings file: UTF-8 text whose every line is blank, a [section], a
// comment or key=value. Returns the first line that is not (1-based), or 0 when all are.
int first_bad_line(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0))) return 1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // The sign must have something before it: "a=1" passes with index 1, "=1" fails with index
        // 0. Trimming has already removed the carriage return of a Windows line ending.
        const bool fine = line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) ||
                          (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) ||
                          line.indexOf(QLatin1Char('=')) > 0;
        if (!fine) return int(i + 1);
    }
    return 0;
}

void warn_bad_value(const QString& key)
{
    // The text names both file and key, so each unreadable value is reported once per file.
    warn_once(QStringLiteral("Настройки (%1): значение «%2» не читается, взято исходное.")
                  .arg(AppSettings::file_path(), key));
}
}  // namespace

QString AppSettings::user_file_path()
{
    // The native format's name on Linux (.conf); the file is read and written as INI all the same.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, organisation, application).fileName();
}

QString AppSettings::file_path() { return chosen_file(); }

// Chooses the settings file and moves it aside if it does not read as one. Call it before creating
// an AppSettings, whose constructor takes the path as it is then. An empty path turns the settings
// off.
void AppSettings::use_file(const QString& path)
{
    // Made absolute so that a later change of working directory does not lead to another file.
    chosen_file() = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;  // none yet, or unreadable: QSettings reads nothing either
    const int bad_line = first_bad_line(file.readAll());
    // Closed before the rename, which Windows can refuse while the file is open.
    file.close();
    if (bad_line == 0) return;
    const QString aside = path + QStringLiteral(".damaged");
    // QFile::rename does not overwrite, so an earlier damaged copy has to go first; only the
    // latest one is kept.
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    // Left in place, the file is replaced on the first value stored; QSettings reads no value from it.
    qWarning().noquote() << QStringLiteral(
                                "Файл настроек %1 повреждён (строка %2 не читается); действуют исходные настройки.%3")
                                .arg(path)
                                .arg(bad_line)
                                .arg(moved ? QStringLiteral(" Он сохранён как ") + aside + QLatin1Char('.')
                                           : QString());
}

bool AppSettings::reset()
{
    const QString path = file_path();
    // True means that no file is left in the way: none was chosen, none exists, or it was removed.
    // Only a failed removal gives false.
    if (path.isEmpty() || !QFileInfo::exists(path) || QFile::remove(path)) return true;
    qWarning().noquote() << QStringLiteral("Не удалось удалить файл настроек %1.").arg(path);
    return false;
}

AppSettings::AppSettings()
{
    // Without a chosen file no QSettings is made; the getters then return their defaults and store
    // does nothing.
    if (!file_path().isEmpty()) settings_ = new QSettings(file_path(), QSettings::IniFormat);
}

AppSettings::~AppSettings() { delete settings_; }

void AppSettings::store(const QString& key, const QVariant& value)
{
    if (!settings_) return;
    settings_->setValue(key, value);
    // Writes at once instead of waiting for the event loop, so that status() below tells how this
    // write went.
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        warn_once(QStringLiteral("Настройки не сохраняются: файл %1 не записать.").arg(file_path()));
}

QString AppSettings::last_folder(const QString& kind) const
{
    const QString key = QStringLiteral("folders/") + kind;
    const QVariant value = settings_ ? settings_->value(key) : QVariant();
    // A missing key is normal and gives the default silently; only a value that is present but
    // unusable is warned about.
    if (!value.isValid()) return {};
    const QString folder = value.toString();
    // In an INI file an unquoted value with commas reads back as a list, not a string. A relative
    // folder is refused because its meaning would depend on the working directory.
    if (value.typeId() != QMetaType::QString || !QDir::isAbsolutePath(folder)) {
        warn_bad_value(key);
        return {};
    }
    return folder;
}

void AppSettings::set_last_folder(const QString& kind, const QString& folder)
{
    // Stored as an absolute path, the only form last_folder accepts.
    store(QStringLiteral("folders/") + kind, QDir(folder).absolutePath());
}

bool AppSettings::projector_mode() const
{
    const QString key = QStringLiteral("display/projector");
    const QVariant value = settings_ ? settings_->value(key) : QVariant();
    if (!value.isValid()) return false;
    // Compared as text because a boolean read from an INI file comes back as a string, while one
    // just stored is still a bool; both turn into "true" or "false". Other spellings, such as "1",
    // are refused.
    const QString text = value.toString();
    if (text != QStringLiteral("true") && text != QStringLiteral("false")) {
        warn_bad_value(key);
        return false;
    }
    return text == QStringLiteral("true");
}

void AppSettings::set_projector_mode(bool on) { store(QStringLiteral("display/projector"), on); }

QByteArray AppSettings::window_geometry(const QString& window) const
{
    const QString key = QStringLiteral("windows/") + window;
    const QVariant value = settings_ ? settings_->value(key) : QVariant();
    if (!value.isValid()) return {};
    // QSettings marks byte arrays in the file and restores them as such, so plain text typed in by
    // hand arrives as a string and is refused.
    if (value.typeId() != QMetaType::QByteArray) {
        warn_bad_value(key);
        return {};
    }
    return value.toByteArray();
}

void AppSettings::set_window_geometry(const QString& window, const QByteArray& geometry)
{
    store(QStringLiteral("windows/") + window, geometry);
}
