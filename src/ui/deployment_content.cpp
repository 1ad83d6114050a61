// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/deployment_content.h"

#include "ui/resource_path.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {
// The file's fields and where each goes; a photograph must be a bare file name.
struct Field {
    const char* name;
    // A pointer to member lets one loop assign any field, so a new text needs only a member in
    // DeploymentContent and a row in the table.
    QString DeploymentContent::*member;
    bool is_photo;
};
constexpr Field fields[] = {
    {"institution_line_1", &DeploymentContent::institution_line_1, false},
    {"institution_line_2", &DeploymentContent::institution_line_2, false},
    {"faculty", &DeploymentContent::faculty, false},
    {"first_author", &DeploymentContent::first_author, false},
    {"second_author", &DeploymentContent::second_author, false},
    {"supervisor", &DeploymentContent::supervisor, false},
    {"first_author_photo", &DeploymentContent::first_author_photo, true},
    {"second_author_photo", &DeploymentContent::second_author_photo, true},
};

// Names must match exactly, including case. The result points into the constant table and stays
// valid for the whole run; null means an unknown name.
const Field* find_field(const QString& name)
{
    for (const Field& field : fields)
        if (name == QLatin1String(field.name)) return &field;
    return nullptr;
}

// Both kinds of slash are refused on every platform, so a file written on one system is judged
// alike on another: "a.jpg" passes, "photos/a.jpg" and "photos\a.jpg" do not.
bool is_bare_file_name(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}
}  // namespace

DeploymentContent parse_deployment_content(const QByteArray& json, QStringList& problems)
{
    // Starts with the built-in texts, and fields only overwrite them. A fault in the document as a
    // whole therefore returns them all, while a bad field costs only itself.
    DeploymentContent content;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        problems << QStringLiteral("не JSON (%1, символ %2); показаны встроенные тексты")
                        .arg(error.errorString())
                        .arg(error.offset);
        return content;
    }
    // Valid JSON can still be an array at the top level, which has no named fields to read.
    if (!document.isObject()) {
        problems << QStringLiteral("ожидался объект { ... } с полями; показаны встроенные тексты");
        return content;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The order of the tests matters: the type is checked before toString(), which turns a
        // number or null into an empty string, and `field` must be known before its is_photo is
        // read.
        const Field* field = find_field(it.key());
        if (!field) {
            problems << QStringLiteral("неизвестное поле «%1» пропущено").arg(it.key());
        } else if (!it.value().isString()) {
            problems
                << QStringLiteral("поле «%1» должно быть текстом в кавычках; показан встроенный текст").arg(it.key());
        } else if (field->is_photo && !is_bare_file_name(it.value().toString())) {
            problems << QStringLiteral("поле «%1» должно быть именем файла в папке images, без папок; взят встроенный")
                            .arg(it.key());
        } else {
            // An empty text is accepted here and replaces the built-in one; only photographs must
            // be non-empty.
            content.*(field->member) = it.value().toString();
        }
    }
    return content;
}

DeploymentContent read_deployment_content()
{
    const QString path = get_resource_path({QStringLiteral("images"), QString::fromLatin1(DEPLOYMENT_FILE_NAME)});
    // A missing file is the normal case without a deployment, so it gives no warning.
    if (!QFileInfo::exists(path)) return {};
    QStringList problems;
    DeploymentContent content;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        problems << QStringLiteral("файл не читается; показаны встроенные тексты");
    else content = parse_deployment_content(file.readAll(), problems);
    // Lives as long as the process, and its key is the whole line with the path. If three pages
    // read a file with one unknown field, the first call prints the warning and the other two skip
    // it.
    static QSet<QString> printed;
    for (const QString& problem : problems) {
        const QString line = QStringLiteral("%1: %2.").arg(path, problem);
        if (printed.contains(line)) continue;
        printed.insert(line);
        qWarning().noquote() << line;
    }
    return content;
}
