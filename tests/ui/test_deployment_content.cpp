// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The deployment's texts: a complete file replaces every built-in text; a damaged one names each
// problem and keeps the built-in text for what is wrong, the rest of the file still used.
#include "support/app_test_support.h"
#include "ui/deployment_content.h"

#include <QRegularExpression>
#include <QTest>

// Checks the deployment's texts at two levels. The first tests give JSON bytes straight to
// parse_deployment_content, which returns the content and reports problems through a list. The
// last one goes through read_deployment_content, which finds the file itself and turns problems
// into warnings. Expected fallbacks are taken from a default-constructed DeploymentContent, so the
// tests still hold when the built-in texts are reworded.
class TestDeploymentContent : public QObject {
    Q_OBJECT
private slots:
    void complete_file_replaces_every_text();
    void damaged_files_data();
    void damaged_files();
    void read_from_the_data_folder_or_built_in();
};

void TestDeploymentContent::complete_file_replaces_every_text()
{
    QStringList problems;
    const DeploymentContent content = parse_deployment_content(R"({
        "institution_line_1": "Университет", "institution_line_2": "", "faculty": "Физфак",
        "first_author": "А. Б. Иванова", "second_author": "В. Г. Петров", "supervisor": "Д. Е. Сидоров",
        "first_author_photo": "ivanova.png", "second_author_photo": "petrov.jpg"})",
                                                               problems);
    // On failure the joined list shows what the parser objected to.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(content.institution_line_1, QStringLiteral("Университет"));
    // An empty text is a value in its own right and must not bring back the built-in line.
    QCOMPARE(content.institution_line_2, QString());  // an institution of one line
    QCOMPARE(content.faculty, QStringLiteral("Физфак"));
    QCOMPARE(content.first_author, QStringLiteral("А. Б. Иванова"));
    QCOMPARE(content.second_author, QStringLiteral("В. Г. Петров"));
    QCOMPARE(content.supervisor, QStringLiteral("Д. Е. Сидоров"));
    // The photos are only named: no such files are made here, and the parser raises no problem
    // about that.
    QCOMPARE(content.first_author_photo, QStringLiteral("ivanova.png"));
    QCOMPARE(content.second_author_photo, QStringLiteral("petrov.jpg"));
}

void TestDeploymentContent::damaged_files_data()
{
    QTest::addColumn<QByteArray>("json");
    // One fragment for each problem, in the order in which they are reported.
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QString>("faculty");  // the field that is right in the file, where there is one
    const QString built_in = DeploymentContent().faculty;
    QTest::newRow("not JSON") << QByteArray("institution = МГУ") << QStringList{"не JSON"} << built_in;
    // Only the closing brace is missing, yet the faculty already read is not used: what does not
    // parse as JSON gives nothing at all.
    QTest::newRow("cut short") << QByteArray(R"({"faculty": "Физфак")") << QStringList{"не JSON"} << built_in;
    // Valid JSON, but without field names there is nothing to assign.
    QTest::newRow("a list, not an object") << QByteArray(R"(["Физфак"])") << QStringList{"ожидался объект"} << built_in;
    // A misspelt name is reported as it stands and not matched to the nearest field, so the
    // faculty stays built in.
    QTest::newRow("unknown field") << QByteArray(R"({"facutly": "Физфак"})")
                                   << QStringList{"неизвестное поле «facutly»"} << built_in;
    QTest::newRow("number for a name") << QByteArray(R"({"first_author": 1, "faculty": "Физфак"})")
                                       << QStringList{"поле «first_author» должно быть текстом"}
                                       << QStringLiteral("Физфак");
    // A list is refused as a whole; its lines are not joined into one text.
    QTest::newRow("list of lines") << QByteArray(R"({"institution_line_1": ["a", "b"], "faculty": "Физфак"})")
                                   << QStringList{"поле «institution_line_1» должно быть текстом"}
                                   << QStringLiteral("Физфак");
    // A photo has to be a bare file name. A path into another folder and an empty name each count
    // as a problem of their own, unlike an empty institution line, which is accepted.
    QTest::newRow("photo in another folder, empty photo")
        << QByteArray(R"({"first_author_photo": "../../etc/passwd", "second_author_photo": "", "faculty": "Физфак"})")
        << QStringList{"поле «first_author_photo» должно быть именем файла",
                       "поле «second_author_photo» должно быть именем файла"}
        << QStringLiteral("Физфак");
}

void TestDeploymentContent::damaged_files()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, problems);
    QFETCH(QString, faculty);
    QStringList found;
    const DeploymentContent content = parse_deployment_content(json, found);
    // The counts are compared first because a mismatch ends the function, which keeps found[i]
    // below within range.
    QCOMPARE(found.size(), problems.size());
    for (qsizetype i = 0; i < problems.size(); ++i) QVERIFY2(found[i].contains(problems[i]), qPrintable(found[i]));
    const DeploymentContent built_in;
    QCOMPARE(content.faculty, faculty);
    // In each row these fields are either wrong or absent, and both cases must give the built-in
    // value.
    QCOMPARE(content.first_author, built_in.first_author);
    QCOMPARE(content.institution_line_1, built_in.institution_line_1);
    QCOMPARE(content.first_author_photo, built_in.first_author_photo);
    QCOMPARE(content.second_author_photo, built_in.second_author_photo);
}

void TestDeploymentContent::read_from_the_data_folder_or_built_in()
{
    ScratchWorkingDir scratch;
    QCOMPARE(read_deployment_content().supervisor, DeploymentContent().supervisor);  // no file: silent

    // One right field and one wrong one: the supervisor must be used while the faculty alone falls
    // back, with a single warning.
    scratch.write(QStringLiteral("images/deployment.json"), R"({"supervisor": "Д. Е. Сидоров", "faculty": 5})");
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral(
            "images/deployment\\.json: поле «faculty» должно быть текстом в кавычках; показан встроенный текст\\.$")));
    const DeploymentContent content = read_deployment_content();
    QCOMPARE(content.supervisor, QStringLiteral("Д. Е. Сидоров"));
    QCOMPARE(content.faculty, DeploymentContent().faculty);
    read_deployment_content();  // the second page to read it does not warn again

    // The file has to go first, since a folder cannot be made where a file of the same name
    // stands.
    QFile::remove(scratch.path(QStringLiteral("images/deployment.json")));
    QDir().mkpath(scratch.path(QStringLiteral("images/deployment.json")));  // a folder in its place
    // This is a new problem, so it must be reported even though the same path has already caused a
    // warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("deployment\\.json: файл не читается")));
    // The supervisor read earlier from the file must not linger: each call goes by what is there
    // now.
    QCOMPARE(read_deployment_content().supervisor, DeploymentContent().supervisor);
}

QTEST_MAIN(TestDeploymentContent)
#include "test_deployment_content.moc"
