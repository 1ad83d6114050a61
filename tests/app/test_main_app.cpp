// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: its size by screen tier, the four pages in their one cell, and moving between
// them with the real buttons.
#include "support/app_test_support.h"
#include "app/main_app.h"
#include "ui/screen.h"
#include "pages/simulation/simulation_page.h"

#include <QEventLoop>
#include <QLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedLayout>
#include <QTimer>
#include <QtTest>

namespace {
// Drives a whole MainApp through its buttons and checks which page its stacked layout has in
// front. init writes a theory document into a scratch directory before each test, and each test
// then builds its own MainApp, with a MessageRecorder made first. click accepts only a visible
// button, so the root must have been shown and the button's page must be in front. A failed check
// inside click returns from click alone: the test is marked as failed, but its next line still
// runs.
void click(QWidget* page, const QString& text)
{
    QPushButton* button = find_by_text<QPushButton>(page, text);
    QVERIFY2(button, qPrintable(text));
    QVERIFY2(button->isVisible(), qPrintable(text));
    QTest::mouseClick(button, Qt::LeftButton);
}

// A two-page theory document, so that the theory page is built with its navigation bar.
void write_theory_document(const QString& path)
{
    // The painter is declared after the writer and so destroyed first, which ends the painting and
    // completes the PDF while the writer still exists.
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), "1");
    // Moves the active painter to a second page; without it both digits would land on the first.
    writer.newPage();
    painter.drawText(QPointF(100, 100), "2");
}

// The cast is unchecked: the container's layout has to be a QStackedLayout.
QWidget* front_page(const MainApp& app)
{
    return static_cast<QStackedLayout*>(app.container()->layout())->currentWidget();
}
}  // namespace

// MainApp is built inside the tests rather than in init, because the tier test has to set the
// screen size before the window exists.
class MainAppTest : public QObject {
    Q_OBJECT
    std::optional<ScratchWorkingDir> scratch;
private slots:
    void init()
    {
        scratch.emplace();
        // QPdfWriter does not create directories, so this one must exist before the document is
        // written.
        QDir().mkpath(scratch->path("images"));
        write_theory_document(scratch->path("images/theory.pdf"));
    }
    void cleanup()
    {
        scratch.reset();
        // Runs after a failed test too, so the size set by the tier test cannot leak into the next
        // one.
        set_screen_size_override(std::nullopt);
    }
    void window_sized_by_tier_data();
    void window_sized_by_tier();
    void pages_built_in_order_start_page_in_front();
    void every_page_reachable_and_back_by_its_buttons();
    void pages_keep_their_state_when_shown_again();
    void exit_leaves_the_event_loop();
};

// The expected sizes are fractions of the screen, cut to whole pixels: 0.9 by 0.85 for the medium
// row (1920 * 0.9 = 1728, 1080 * 0.85 = 918), 0.8 by 0.8 for wide, 0.95 by 0.9 for narrow (1366 *
// 0.95 = 1297.7, giving 1297).
void MainAppTest::window_sized_by_tier_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::newRow("1920x1080 medium") << QSize(1920, 1080) << QSize(1728, 918);
    QTest::newRow("2560x1440 wide") << QSize(2560, 1440) << QSize(2048, 1152);
    QTest::newRow("1366x768 narrow") << QSize(1366, 768) << QSize(1297, 691);
    // One pixel past 1920 falls into the wide tier: 1921 * 0.8 = 1536.8, cut to 1536, against 1728
    // on the 1920 screen.
    QTest::newRow("1921x1080 wide, narrower than 1920") << QSize(1921, 1080) << QSize(1536, 864);
}

void MainAppTest::window_sized_by_tier()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    // Must come before MainApp, which sizes the root while it is being built.
    set_screen_size_override(screen);
    MessageRecorder messages;
    QWidget root;
    MainApp app(&root);

    QCOMPARE(root.windowTitle(), QString("Скиталия"));
    // Compared before show, so that the platform's window handling has no part in the result.
    QCOMPARE(root.size(), window);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    // Resizable with no minimum: the pages' contents must not hold the window open.
    QCOMPARE(root.minimumSize(), QSize(0, 0));
    root.resize(200, 150);
    QCOMPARE(root.size(), QSize(200, 150));
    // The front page must have shrunk along with its container.
    QCOMPARE(front_page(app)->size(), app.container()->size());
}

void MainAppTest::pages_built_in_order_start_page_in_front()
{
    MessageRecorder messages;
    QWidget root;
    MainApp app(&root);

    const auto* stack = static_cast<QStackedLayout*>(app.container()->layout());
    // The position in this table is the expected index in the stack; each row ties it to a PageId
    // and a class.
    const struct {
        PageId id;
        const char* class_name;
    } order[] = {{PageId::START, "StartPage"},
                 {PageId::SIMULATION, "SimulationPage"},
                 {PageId::THEORY, "TheoryPage"},
                 {PageId::AUTHORS, "AuthorsPage"}};
    // Also guards the loop: on a mismatch the test ends here, so order[i] stays within the table.
    QCOMPARE(stack->count(), int(std::size(order)));
    for (int i = 0; i < stack->count(); ++i) {
        QCOMPARE(QString(stack->widget(i)->metaObject()->className()), QString(order[i].class_name));
        QCOMPARE(stack->widget(i)->objectName(), QString(order[i].class_name));
        QCOMPARE(app.page(order[i].id), stack->widget(i));
        QCOMPARE(stack->widget(i)->parentWidget(), app.container());
    }
    QCOMPARE(front_page(app), app.page(PageId::START));
}

void MainAppTest::every_page_reachable_and_back_by_its_buttons()
{
    MessageRecorder messages;
    QWidget root;
    MainApp app(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    // No message means that the document from init was found, so the theory page has the
    // navigation bar whose back button is clicked below.
    QVERIFY(messages.shown.isEmpty());

    // The back button's text differs between pages, so each route carries its own.
    const struct {
        const char* start_button;
        PageId page;
        const char* back_button;
    } routes[] = {{"Демонстрация", PageId::SIMULATION, "🔙 Назад в меню"},
                  {"Теория", PageId::THEORY, "🔙 Назад в меню"},
                  {"Авторы", PageId::AUTHORS, "Назад"}};
    for (const auto& route : routes) {
        click(app.page(PageId::START), route.start_button);
        QCOMPARE(front_page(app), app.page(route.page));
        QVERIFY(app.page(route.page)->isVisible());
        // The stack hides the page it leaves.
        QVERIFY(!app.page(PageId::START)->isVisible());
        click(app.page(route.page), route.back_button);
        QCOMPARE(front_page(app), app.page(PageId::START));
    }
}

void MainAppTest::pages_keep_their_state_when_shown_again()
{
    MessageRecorder messages;
    QWidget root;
    MainApp app(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    auto* simulation = app.simulation_page();
    QVERIFY(simulation);

    // Showing the page already in front changes nothing.
    QWidget* authors = app.page(PageId::AUTHORS);
    // Counts all descendants, so widgets added by showing the page again would change the number.
    const int children = authors->findChildren<QObject*>().size();
    app.show_page(PageId::AUTHORS);
    // The first call brings the page to the front; this one repeats it with the page already
    // there.
    app.show_page(PageId::AUTHORS);
    QCOMPARE(front_page(app), authors);
    QCOMPARE(authors->findChildren<QObject*>().size(), children);

    // A walk started on the simulation page goes on stepping while the start page is in front.
    app.show_page(PageId::SIMULATION);
    simulation->toggle_simulation();
    QVERIFY(simulation->running());
    click(simulation, "🔙 Назад в меню");
    QCOMPARE(front_page(app), app.page(PageId::START));
    // Read after leaving the page, so only steps made behind the start page can raise it.
    const double time_left = simulation->walk().time();
    // QTRY_VERIFY keeps the event loop running while it retries, which lets the walk step; a plain
    // QVERIFY would check once, before any step could happen.
    QTRY_VERIFY(simulation->walk().time() > time_left);
    click(app.page(PageId::START), "Демонстрация");
    QCOMPARE(front_page(app), simulation);
    QVERIFY(simulation->running());
    // The walk is running, so this toggle stops it before the app is torn down.
    simulation->toggle_simulation();
}

void MainAppTest::exit_leaves_the_event_loop()
{
    MessageRecorder messages;
    QWidget root;
    MainApp app(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    QEventLoop loop;
    // A zero timer fires only once exec is running; a click made before that would ask to leave a
    // loop not yet entered.
    QTimer::singleShot(0, [&] { click(app.page(PageId::START), "Выход"); });
    QTimer guard;  // only keeps a broken button from hanging the test
    guard.setSingleShot(true);
    // Ends the loop with 1, so that a timeout cannot pass for the button's 0.
    connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    guard.start(30000);
    QCOMPARE(loop.exec(), 0);
}

QTEST_MAIN(MainAppTest)
#include "test_main_app.moc"
