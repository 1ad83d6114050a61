// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The start page and the authors page: sizes by screen, logos and photographs or their fallbacks,
// the deployment's own texts.
#include "support/app_test_support.h"
#include "ui/character_width.h"
#include "ui/deployment_content.h"
#include "pages/authors_page.h"
#include "pages/start_page.h"
#include "ui/command_line.h"
#include "ui/screen.h"

#include <qcustomplot.h>

#include <QLayout>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The logo label at the left or right end of a page's top band.
QLabel* logo(const QWidget* page, bool left)
{
    // Goes through the band's layout and not its child list, because layout positions say which
    // end a label is at. The page must have a child named top_band that has a layout.
    const QWidget* band = page->findChild<QWidget*>("top_band");
    QLayout* layout = band->layout();
    // Scans inward from the chosen end. With three items, the left search visits 0, 1, 2 and the
    // right search 2, 1, 0; the double bound stops either direction, and an empty layout is never
    // entered. Spacers have a null widget, which the cast passes through as null, so they are
    // skipped.
    for (int i = left ? 0 : layout->count() - 1; i >= 0 && i < layout->count(); i += left ? 1 : -1)
        if (auto* label = qobject_cast<QLabel*>(layout->itemAt(i)->widget())) return label;
    return nullptr;
}
}  // namespace

// Qt Test runs the private slots, and a test with a matching _data slot runs once per row. The
// tests share no members: each one prepares its screen size and files first and then builds the
// page, since the checks read the page straight after construction.
class PagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, even when a failed check returned
    // early, so a forced screen size cannot leak into the next one.
    void cleanup() { set_screen_size_override(std::nullopt); }
    void start_page_logos_or_fallbacks_data();
    void start_page_logos_or_fallbacks();
    void start_page_sizes_follow_the_tier_data();
    void start_page_sizes_follow_the_tier();
    void authors_scale_data();
    void authors_scale();
    void small_screen_threshold_data();
    void small_screen_threshold();
    void authors_page_built_to_scale_data();
    void authors_page_built_to_scale();
    void missing_photograph_leaves_an_empty_line();
    void deployment_file_gives_the_texts_and_photographs();
    void about_box_data();
    void about_box();
};

void PagesTest::start_page_logos_or_fallbacks_data()
{
    QTest::addColumn<QStringList>("pictures");  // written as 400x100 PNGs under images/
    QTest::addColumn<QByteArray>("garbage");    // a file name under images/ holding no picture
    QTest::addColumn<bool>("left_shown");
    QTest::addColumn<bool>("right_shown");
    QTest::newRow("both logos") << QStringList{"logo_tesk.png", "logo_vorn.png"} << QByteArray() << true << true;
    QTest::newRow("left missing") << QStringList{"logo_vorn.png"} << QByteArray() << false << true;
    // Here the right logo's file exists but does not decode, a different case from a file that is
    // absent; both must end in the fallback.
    QTest::newRow("right is no picture") << QStringList{"logo_tesk.png"} << QByteArray("logo_vorn.png") << true
                                         << false;
    // With no names in either column the test writes nothing, so both ends must fall back.
    QTest::newRow("no images directory") << QStringList{} << QByteArray() << false << false;
}

void PagesTest::start_page_logos_or_fallbacks()
{
    QFETCH(QStringList, pictures);
    QFETCH(QByteArray, garbage);
    QFETCH(bool, left_shown);
    QFETCH(bool, right_shown);
    ScratchWorkingDir scratch;
    for (const QString& name : pictures) scratch.write_image("images/" + name, 400, 100);
    if (!garbage.isEmpty()) scratch.write("images/" + QString::fromLatin1(garbage), "GIF89a but not really");
    // Created before the page so that messages raised during construction are recorded too.
    MessageRecorder messages;
    StartPage page(nullptr, nullptr);

    // Pairs each end's label with its expected state, so one loop can check both ends; the
    // fallback text differs by end.
    const struct {
        QLabel* label;
        bool shown;
        QString fallback;
    } logos[] = {{logo(&page, true), left_shown, "🌀"}, {logo(&page, false), right_shown, "🏛️"}};
    for (const auto& l : logos) {
        // logo() gives null when the band holds no label, so this has to come before the
        // dereferences below.
        QVERIFY(l.label);
        if (l.shown) {
            // The 400x100 source is halved on both sides, which keeps its 4:1 shape.
            QCOMPARE(l.label->pixmap().size(), QSize(200, 50));
        } else {
            QCOMPARE(l.label->text(), l.fallback);
            QCOMPARE(l.label->font().family(), QString("Arial"));
            QCOMPARE(l.label->font().pointSize(), 40);
        }
    }
    QVERIFY(find_by_text<QLabel>(&page, "Скиталия"));
    QVERIFY(find_by_text<QLabel>(&page, "2025 г."));
    // A missing or unreadable logo is not an error for the user: the fallback appears without a
    // message.
    QVERIFY(messages.shown.isEmpty());
}

// The rows sit on both sides of each limit: 1921 is wide while 1920 is medium, and 1367 is medium
// while 1366 is narrow. A limit value itself therefore belongs to the smaller tier.
void PagesTest::start_page_sizes_follow_the_tier_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QList<int>>("sizes");  // institution, course, title, button font, button characters
    QTest::newRow("2560: wide") << QSize(2560, 1440) << QList<int>{22, 18, 28, 16, 50};
    QTest::newRow("1921: wide") << QSize(1921, 1080) << QList<int>{22, 18, 28, 16, 50};
    QTest::newRow("1920: medium") << QSize(1920, 1080) << QList<int>{20, 16, 26, 14, 40};
    QTest::newRow("1367: medium") << QSize(1367, 768) << QList<int>{20, 16, 26, 14, 40};
    QTest::newRow("1366: narrow") << QSize(1366, 768) << QList<int>{18, 14, 24, 12, 30};
}

void PagesTest::start_page_sizes_follow_the_tier()
{
    QFETCH(QSize, screen);
    QFETCH(QList<int>, sizes);
    // Has to precede the page's construction, as the fonts and widths are checked without any
    // later resize.
    set_screen_size_override(screen);
    ScratchWorkingDir scratch;
    StartPage page(nullptr, nullptr);

    // A default DeploymentContent supplies the expected institution lines, because this test
    // writes no deployment file. The year line is 14 points in every tier, so its size is not
    // taken from the row.
    const struct {
        QString text;
        int size;
        bool bold, italic;
    } lines[] = {{DeploymentContent().institution_line_1, sizes[0], true, false},
                 {DeploymentContent().institution_line_2, sizes[0], true, false},
                 {"Компьютерная демонстрация по курсу", sizes[1], false, false},
                 {"\"Статистическая физика\"", sizes[1], false, true},
                 {"Скиталия", sizes[2], true, false},
                 {"2025 г.", 14, false, false}};
    for (const auto& line : lines) {
        const QLabel* label = find_by_text<QLabel>(&page, line.text);
        QVERIFY2(label, qPrintable(line.text));
        QCOMPARE(label->font().family(), QString("Arial"));
        QCOMPARE(label->font().pointSize(), line.size);
        QCOMPARE(label->font().bold(), line.bold);
        QCOMPARE(label->font().italic(), line.italic);
    }
    for (const char* text : {"Демонстрация", "Теория", "Авторы", "Выход"}) {
        const QPushButton* button = find_by_text<QPushButton>(&page, text);
        QVERIFY2(button, text);
        QCOMPARE(button->font().pointSize(), sizes[3]);
        // The expected width is measured with the button's own font, so the check fixes the number
        // of characters and not a pixel count that would vary with the fonts installed.
        QCOMPARE(button->width(), characters_to_pixels(button->font(), sizes[4]));
    }
}

// The expected factor is the smallest of width / 1920, height / 1080 and the cap of 1.2. Scaled
// sizes are cut down to whole numbers, not rounded: at 1.2 a base of 18 gives 21.6 and so 21, and
// 14 gives 16.8 and so 16.
void PagesTest::authors_scale_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("factor");
    // logo, photograph, institution font, names font, button font, button characters, space of 20
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.0 << QList<int>{200, 300, 20, 18, 14, 15, 20};
    QTest::newRow("2560x1440: capped") << QSize(2560, 1440) << 1.2 << QList<int>{240, 360, 24, 21, 16, 18, 24};
    // Both ratios are exactly 1.2 here, so this row pins the point where the cap begins.
    QTest::newRow("2304x1296: capped") << QSize(2304, 1296) << 1.2 << QList<int>{240, 360, 24, 21, 16, 18, 24};
    QTest::newRow("7680x4320: capped") << QSize(7680, 4320) << 1.2 << QList<int>{240, 360, 24, 21, 16, 18, 24};
    // The two ratios nearly agree: 1366 / 1920 is about 0.7115 and 768 / 1080 about 0.7111, so the
    // height decides. The base 14 becomes 9.96 and is cut to 9.
    QTest::newRow("1366x768: height binds")
        << QSize(1366, 768) << 768 / 1080.0 << QList<int>{142, 213, 14, 12, 9, 10, 14};
    // The width ratio of about 0.521 is below the height ratio of about 0.648. The base 15 becomes
    // 7.8 and is cut to 7.
    QTest::newRow("1000x700: width binds")
        << QSize(1000, 700) << 1000 / 1920.0 << QList<int>{104, 156, 10, 9, 7, 7, 10};
}

void PagesTest::authors_scale()
{
    QFETCH(QSize, screen);
    QFETCH(double, factor);
    QFETCH(QList<int>, sizes);
    const double got = authors_scale_factor(screen);
    // QCOMPARE compares doubles with a relative tolerance, so the factor may differ in its last
    // bits; the sizes below must match exactly.
    QCOMPARE(got, factor);
    const QList<int> bases{200, 300, 20, 18, 14, 15, 20};
    for (int i = 0; i < bases.size(); ++i) QCOMPARE(scale_by(bases[i], got), sizes[i]);
}

// One side below its limit is enough to make a screen small: 1023 wide or 767 high. Exactly
// 1024x768 is not small.
void PagesTest::small_screen_threshold_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("small");
    QTest::newRow("1024x768") << QSize(1024, 768) << false;
    QTest::newRow("1023x768") << QSize(1023, 768) << true;
    QTest::newRow("1024x767") << QSize(1024, 767) << true;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
}

void PagesTest::small_screen_threshold()
{
    QFETCH(QSize, screen);
    QFETCH(bool, small);
    QCOMPARE(is_small_screen(screen), small);
}

void PagesTest::authors_page_built_to_scale_data()
{
    QTest::addColumn<QSize>("screen");
    // logo width, photo width, button font, button characters, band spaces (8 values)
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QList<int>{200, 300, 14, 15, 10, 10, 20, 20, 10, 10, 20, 10};
    QTest::newRow("1366x768") << QSize(1366, 768) << QList<int>{142, 213, 9, 10, 7, 7, 14, 14, 7, 7, 14, 7};
    // This screen is under both small-screen limits, so the band spaces are a flat 2 and not
    // scaled ones; scaling would have turned 10 into 5. Logos, photographs and the button still
    // follow the factor.
    QTest::newRow("1000x700: small") << QSize(1000, 700) << QList<int>{104, 156, 7, 7, 2, 2, 2, 2, 2, 2, 2, 2};
}

void PagesTest::authors_page_built_to_scale()
{
    QFETCH(QSize, screen);
    QFETCH(QList<int>, sizes);
    set_screen_size_override(screen);
    ScratchWorkingDir scratch;
    for (const char* name : {"logo_tesk.png", "logo_vorn.png"})
        scratch.write_image(QString("images/") + name, 400, 100);
    for (const char* name : {"vostal.jpg", "merund.jpg"})
        scratch.write_image(QString("images/") + name, 600, 800, "JPG");
    MessageRecorder messages;
    AuthorsPage page(nullptr, nullptr);

    QCOMPARE(logo(&page, true)->pixmap().width(), sizes[0]);
    QCOMPARE(logo(&page, false)->pixmap().width(), sizes[0]);
    // Photographs are told from logos by width alone, which works because the two widths differ in
    // each row, for example 213 and 142.
    int photos = 0;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (!label->pixmap().isNull() && label->pixmap().width() == sizes[1]) ++photos;
    QCOMPARE(photos, 2);
    const QPushButton* back = find_by_text<QPushButton>(&page, "Назад");
    QVERIFY(back);
    QCOMPARE(back->font().pointSize(), sizes[2]);
    QCOMPARE(back->width(), characters_to_pixels(back->font(), sizes[3]));

    // Entries 0 to 3 are used above. The rest are top and bottom pairs, so the order of the bands
    // here must match the order in the rows.
    int i = 4;
    for (const char* band : {"top_band", "authors_band", "supervisor_band", "button_band"}) {
        const QMargins margins = page.findChild<QWidget*>(band)->layout()->contentsMargins();
        QCOMPARE(margins.top(), sizes[i++]);
        QCOMPARE(margins.bottom(), sizes[i++]);
    }
    const QString supervisor = QStringLiteral("Руководитель: ") + DeploymentContent().supervisor;
    QVERIFY(find_by_text<QLabel>(&page, supervisor));
    QVERIFY(messages.shown.isEmpty());
}

void PagesTest::missing_photograph_leaves_an_empty_line()
{
    set_screen_size_override(QSize(1366, 768));
    ScratchWorkingDir scratch;
    scratch.write_image("images/vostal.jpg", 600, 800, "JPG");
    MessageRecorder messages;
    AuthorsPage page(nullptr, nullptr);

    QList<QLabel*> photo_slots;
    // What remains after dropping the labels that show the two default author names are the places
    // for photographs, whether or not a picture was found.
    for (QLabel* label : page.findChild<QWidget*>("authors_band")->findChildren<QLabel*>())
        if (label->text() != DeploymentContent().first_author && label->text() != DeploymentContent().second_author)
            photo_slots.append(label);
    // Also guards the indexing below, since a failed QCOMPARE leaves the test.
    QCOMPARE(photo_slots.size(), 2);
    QCOMPARE(photo_slots[0]->pixmap().width(), 213);  // 300 at 768 / 1080
    QVERIFY(photo_slots[1]->pixmap().isNull());
    QVERIFY(photo_slots[1]->text().isEmpty());
    QCOMPARE(photo_slots[1]->font().pointSize(), 8);  // 12 at 768 / 1080
    // The label has neither picture nor text, yet it must keep some height so that its line stays
    // in the layout.
    QVERIFY(photo_slots[1]->minimumSizeHint().height() > 0);
    // Both logos fell back as well: nothing else under images/.
    QCOMPARE(logo(&page, true)->text(), QString("🌀"));
    QCOMPARE(logo(&page, false)->text(), QString("🏛️"));
    QVERIFY(messages.shown.isEmpty());
}

// The file gives only some of the fields. The second author is left out, so the default name is
// expected beside the names from the file.
void PagesTest::deployment_file_gives_the_texts_and_photographs()
{
    set_screen_size_override(QSize(1920, 1080));
    ScratchWorkingDir scratch;
    scratch.write_image("images/ivanova.png", 600, 800);
    scratch.write("images/deployment.json",
                  R"({"institution_line_1": "Университет", "institution_line_2": "имени Н. Н.",
        "faculty": "Физфак", "first_author": "А. Б. Иванова", "first_author_photo": "ivanova.png",
        "supervisor": "Д. Е. Сидоров"})");
    StartPage start(nullptr, nullptr);
    AuthorsPage authors(nullptr, nullptr);
    for (const QWidget* page : {static_cast<QWidget*>(&start), static_cast<QWidget*>(&authors)})
        for (const char* line : {"Университет", "имени Н. Н."}) QVERIFY2(find_by_text<QLabel>(page, line), line);
    for (const char* line : {"Физфак", "А. Б. Иванова", "Автор 2 — ФИО", "Руководитель: Д. Е. Сидоров"})
        QVERIFY2(find_by_text<QLabel>(&authors, line), line);
    // The first author's photograph is the file the deployment names; the second is not there.
    QList<QLabel*> photos;
    // The name labels have text and the photograph labels have none, even where the picture is
    // missing, so empty text picks out both places.
    for (QLabel* label : authors.findChild<QWidget*>("authors_band")->findChildren<QLabel*>())
        if (label->text().isEmpty()) photos.append(label);
    QCOMPARE(photos.size(), 2);
    QCOMPARE(photos[0]->pixmap().width(), 300);
    QVERIFY(photos[1]->pixmap().isNull());
}

void PagesTest::about_box_data()
{
    QTest::addColumn<QByteArray>("licence");  // LICENSE among the data files; empty: no such file
    QTest::newRow("licence shipped") << QByteArray("GNU GENERAL PUBLIC LICENSE\nVersion 3, 29 June 2007\n");
    QTest::newRow("licence missing") << QByteArray();
}

void PagesTest::about_box()
{
    QFETCH(QByteArray, licence);
    set_screen_size_override(QSize(1920, 1080));
    ScratchWorkingDir scratch;
    if (!licence.isEmpty()) scratch.write("LICENSE", licence);
    QList<AboutBox> shown;
    // The hook hands over the box's contents as data, which lets the test check them after the
    // click.
    set_about_box_hook([&](const AboutBox& box) { shown.append(box); });
    MessageRecorder messages;
    AuthorsPage page(nullptr, nullptr);

    // At the button band's left end, styled as "Назад", which keeps the right end.
    QLayout* band = page.findChild<QWidget*>("button_band")->layout();
    // Collected in layout order, so index 0 is the leftmost button; items that are not buttons are
    // passed over.
    QList<QPushButton*> buttons;
    for (int i = 0; i < band->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(band->itemAt(i)->widget())) buttons.append(button);
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->text(), QStringLiteral("ℹ О программе"));
    QCOMPARE(buttons[1]->text(), QStringLiteral("Назад"));
    QCOMPARE(buttons[0]->font(), buttons[1]->font());
    QCOMPARE(buttons[0]->width(), buttons[1]->width());

    buttons[0]->click();
    // The hook refers to the local list, so it is removed before that list goes out of scope.
    set_about_box_hook({});
    QCOMPARE(shown.size(), 1);
    const AboutBox& box = shown[0];
    QCOMPARE(box.title, QStringLiteral("О программе"));
    // The text is split first, so each expected string must be a whole line and not just part of
    // one. qVersion() reports the Qt library in use at run time.
    for (const QString& line : {QStringLiteral("Скиталия ") + program_version(), program_licence_line(),
                                QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
                                QStringLiteral("QCustomPlot ") + QStringLiteral(QCUSTOMPLOT_VERSION_STR)})
        QVERIFY2(box.text.split(QLatin1Char('\n')).contains(line), qPrintable(line + " in\n" + box.text));
    // For these two only the form is checked, a name and three numbers as in "MuPDF 1.2.3", so a
    // library update does not break the test. The multiline option lets ^ and $ match at each line
    // of the text.
    for (const char* library : {"MuPDF", "Highway"}) {
        const QRegularExpression versioned(QStringLiteral("^%1 \\d+\\.\\d+\\.\\d+$").arg(library),
                                           QRegularExpression::MultilineOption);
        // The inner parentheses make a QString first; two plain C strings could not be added.
        QVERIFY2(versioned.match(box.text).hasMatch(), qPrintable(library + (" in\n" + box.text)));
    }
    QCOMPARE(box.document_button, QStringLiteral("Текст лицензии"));
    // The file's text as it is, or what is missing and where.
    const QString document =
        licence.isEmpty() ? QStringLiteral("Текст лицензии не прочитан: файла «%1» нет").arg(scratch.path("LICENSE"))
                          : QString::fromUtf8(licence);
    // Only the beginning is compared, so the document may go on after it. Without the file, the
    // message must name the full path that was looked for.
    QVERIFY2(box.document.startsWith(document), qPrintable(box.document));
    QVERIFY(messages.shown.isEmpty());
}

// Supplies main() with the application object that widgets need before they can be created.
QTEST_MAIN(PagesTest)
#include "test_pages.moc"
