// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The deployment's own texts: the institution, the faculty, the authors with their photographs and
// the supervisor. A department writes them into images/deployment.json (beside the logos and the
// photographs, found as they are); without that file the built-in placeholders are shown.
//
// The file is one JSON object; every field is optional and a text:
//   institution_line_1, institution_line_2, faculty, first_author, second_author, supervisor,
//   first_author_photo, second_author_photo (file names in images/, no folders).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct DeploymentContent {
    QString institution_line_1 = QStringLiteral("Название учебного заведения");
    QString institution_line_2 = QStringLiteral("(строка 2)");
    QString faculty = QStringLiteral("Название факультета");
    QString first_author = QStringLiteral("Автор 1 — ФИО");
    QString second_author = QStringLiteral("Автор 2 — ФИО");
    QString supervisor = QStringLiteral("ФИО руководителя");
    QString first_author_photo = QStringLiteral("vostal.jpg");
    QString second_author_photo = QStringLiteral("merund.jpg");
};

// The file's name in the data folder.
inline constexpr const char* DEPLOYMENT_FILE_NAME = "deployment.json";

// The built-in texts with the file's fields put in. Every problem (not JSON, not an object, an
// unknown field, a field that is not a text, a photograph name that is empty or names a folder)
// adds one Russian line to `problems`, naming the field, and leaves the built-in value for it.
DeploymentContent parse_deployment_content(const QByteArray& json, QStringList& problems);

// The texts to show: images/deployment.json read and parsed when it is there, the built-in ones
// otherwise. A file that cannot be read or has problems warns on the console, each problem once
// per process however many pages read it.
DeploymentContent read_deployment_content();
