// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The charts' context menu on real widgets: the picture as seen (PNG at twice the resolution,
// vector PDF), the clipboard, the CSV, and failures that keep an existing file.
#include "charts/kit/chart_menu.h"
#include "charts/kit/series_line.h"
#include "charts/kit/chart_style.h"
#include "support/app_test_support.h"
#include "walk/files/csv_writer.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QBuffer>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Answers the save dialog with a fixed path and remembers what it was asked.
class SaveDialogAnswer {
public:
    // The hook captures this object's address, so it has to stay in place while saving goes on. A
    // given path stands for a user's choice, an empty one for a cancelled dialog.
    explicit SaveDialogAnswer(QString path) : path_(std::move(path))
    {
        set_save_dialog_hook([this](const SaveDialogRequest& r) {
            asked.append(r);
            return path_;
        });
    }
    // Removing the hook here keeps a later save from calling into a destroyed object, also when a
    // failed check leaves the test early.
    ~SaveDialogAnswer() { set_save_dialog_hook({}); }
    // Requests in the order they came; its size tells whether a dialog was opened at all.
    QList<SaveDialogRequest> asked;

private:
    QString path_;
};

// A file that can't be opened reads as empty, so comparing with a non-empty text also catches a
// missing file.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mean absolute difference of two same-sized pictures, per channel, 0..255.
double mean_difference(const QImage& a, const QImage& b)
{
    // Both go to one format without alpha, so only colour counts. The loops run over the first
    // picture's size, and the second is read at the same coordinates.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Two pictures 30 apart in one channel everywhere give 30 / 3 = 10. Empty pictures give 0 / 0,
    // a NaN that fails either kind of comparison made below.
    return sum / (3.0 * x.width() * x.height());
}

// A widget outside the plotting library: a blue disc on yellow.
class Disc : public QWidget {
protected:
    // At 120 by 80 the ellipse fills the box from (10, 10) to (110, 70), so the centre is blue and
    // the corners stay yellow.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::yellow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::blue);
        p.drawEllipse(rect().adjusted(10, 10, -10, -10));
    }
};

}  // namespace

// A fresh folder, window, figure and menu are built before a test, and the actions are then
// triggered through the menu or called directly. SaveDialogAnswer stands in for the file dialog
// and MessageRecorder for the message boxes, so a test can count both: a success asks for a path
// and shows no message, a failure shows one, a refusal shows one without asking. The results are
// judged from the bytes on disk, the clipboard or the picture itself.
class TestChartMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void right_click_opens_the_three_actions();
    void png_is_the_picture_at_twice_the_resolution();
    void pdf_is_one_vector_page_of_the_chart();
    void pdf_draws_raster_lines_sharp_and_lossless();
    void copy_puts_the_picture_on_the_clipboard();
    void widget_outside_the_plotting_library();
    void csv_holds_what_the_chart_shows();
    void cancelled_dialog_writes_nothing();
    void failures_data();
    void failures();
    void a_refusal_keeps_everything_in();
    void data_action_can_be_the_window_s_own();

private:
    // Owns the figure as its child, and the menus hang below the figure. The two raw pointers that
    // follow are therefore valid only until cleanup() resets the window.
    std::unique_ptr<QWidget> window;
    ChartFigure* fig = nullptr;
    ChartMenu* menu = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestChartMenu::init()
{
    // Assigning a new folder destroys the previous test's one together with its files, so checks
    // for an empty folder start from a known state.
    dir = std::make_unique<QTemporaryDir>();
    window = std::make_unique<QWidget>();
    fig = new ChartFigure(100, window.get());
    fig->setGeometry(0, 0, 400, 300);
    set_title(*fig, QStringLiteral("Распределение скорости"), 14);
    set_axis_labels(*fig, QStringLiteral("Скорость"), QStringLiteral("Плотность вероятности"), 12);
    QCPGraph* line = fig->addGraph();
    line->setPen(QPen(Qt::red, fig->px(2)));
    line->setData({0, 1, 2, 3, 4}, {0, 0.8, 0.3, 0.6, 0.1});
    fig->rescaleAxes();
    window->resize(400, 300);
    window->show();
    // The window has to be on screen before the replot, so that the pictures grabbed later come
    // from a figure laid out at its final size.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    fig->replot();
    // The name becomes the proposed file name, with the suffix of the chosen kind. The function
    // writes two bins, the second with a count of zero, and csv_holds_what_the_chart_shows()
    // expects exactly these rows.
    menu = install_chart_menu(fig, {QStringLiteral("скорость"), [](CsvWriter& csv) {
                                        csv.header({"left", "right", "count"});
                                        csv.number(0.0), csv.number(0.1), csv.whole(3), csv.end_row();
                                        csv.number(0.1), csv.number(0.2), csv.whole(0), csv.end_row();
                                    }});
}

void TestChartMenu::cleanup()
{
    // Deletes the figure and its menus too. The hook is cleared as well, so the next test starts
    // without an answer prepared by this one.
    window.reset();
    set_save_dialog_hook({});
}

void TestChartMenu::right_click_opens_the_three_actions()
{
    QCOMPARE(chart_menu_of(fig), menu);
    // The event is delivered straight to the figure, without a real mouse; the menu's appearance
    // is then polled, since it need not be visible at once.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 60), fig->mapToGlobal(QPoint(50, 60)));
    QApplication::sendEvent(fig, &event);
    QTRY_VERIFY(menu->menu()->isVisible());
    QStringList texts;
    // Hidden actions are left out, so the list is what the user reads, in order. The other tests
    // pick the actions by position: 0 the picture, 1 the clipboard, 2 the data.
    for (QAction* action : menu->menu()->actions())
        if (action->isVisible()) texts << action->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("Сохранить изображение…"), QStringLiteral("Копировать изображение"),
                                 QStringLiteral("Сохранить данные (CSV)…")}));
    menu->menu()->hide();
}

void TestChartMenu::png_is_the_picture_at_twice_the_resolution()
{
    const QString path = dir->filePath(QStringLiteral("скорость.png"));
    SaveDialogAnswer answer(path);
    MessageRecorder messages;
    menu->menu()->actions()[0]->trigger();
    QCOMPARE(answer.asked.size(), 1);
    QCOMPARE(answer.asked[0].filters, (QStringList{QStringLiteral("PNG (*.png)"), QStringLiteral("PDF (*.pdf)")}));
    QCOMPARE(answer.asked[0].default_suffix, QStringLiteral("png"));
    QCOMPARE(answer.asked[0].proposed_name, QStringLiteral("скорость.png"));
    QVERIFY(messages.shown.isEmpty());

    QImage saved(path);
    // The figure is 400 by 300, so twice the resolution gives 800 by 600.
    QCOMPARE(saved.size(), QSize(800, 600));
    // Halved, it is what the screen shows.
    const QImage seen = fig->grab().toImage();
    // Smooth scaling averages neighbouring pixels. The tolerance of 6 out of 255 leaves room for
    // text and line edges, which are rasterized differently at the two sizes, but not for a
    // missing title or a different layout of large areas.
    const QImage halved = saved.scaled(seen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(mean_difference(halved, seen) < 6.0, qPrintable(QString::number(mean_difference(halved, seen))));
    // And it is sharper than the screen's picture blown up: the red line is drawn at 2x.
    const QImage blown_up = seen.scaled(saved.size());
    // Scaling without smoothing turns a screen pixel into a 2 by 2 block. A PNG made by merely
    // enlarging the screen's picture that way would differ by 0, so a positive difference shows
    // that the chart was drawn anew.
    QVERIFY(mean_difference(saved, blown_up) > 0.1);
}

void TestChartMenu::pdf_is_one_vector_page_of_the_chart()
{
    const QString path = dir->filePath(QStringLiteral("скорость.pdf"));
    SaveDialogAnswer answer(path);
    MessageRecorder messages;
    // The same call serves both formats; the suffix of the answered path makes this one a PDF.
    menu->save_picture();
    QVERIFY(messages.shown.isEmpty());
    const QByteArray pdf = read(path);
    QVERIFY(pdf.startsWith("%PDF"));
    // The chart's size at the screen's resolution, in points.
    const double w = 400 * 72.0 / fig->logicalDpiX(), h = 300 * 72.0 / fig->logicalDpiY();
    // At 96 dpi, for example, 400 px are 300 pt and 300 px are 225 pt, which makes the box "0 0
    // 300.000000 225.000000".
    QVERIFY(pdf.contains(QStringLiteral("/MediaBox [0 0 %1 %2]").arg(w, 0, 'f', 6).arg(h, 0, 'f', 6).toLatin1()));
    // The character after the word matters: a plain search for "/Type /Page" would also count the
    // "/Type /Pages" node of the page tree.
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
    QVERIFY2(!pdf.contains("/Subtype /Image"), "the plotting library's lines and texts are vectors");
}

// The lines drawn through a raster of our own (the trajectory, the squared displacement) go into
// the PDF as pictures at 300 dpi at least, compressed without loss (no JPEG), never the screen's
// 96 ppi.
void TestChartMenu::pdf_draws_raster_lines_sharp_and_lossless()
{
    // Added beside the red graph of init(), which goes into the PDF as a vector; this line is what
    // brings a picture into the page.
    auto* line = new SeriesLine(fig->xAxis, fig->yAxis);
    line->setPen(QPen(QColor(0, 0, 255, 178), fig->px(2)));
    std::vector<double> t, v;
    // The times run from 0 to 19.99, so with the range 0..20 set below the line spans the plotting
    // area, and the width of its picture can be measured against that area.
    for (int k = 0; k < 2000; ++k) {
        t.push_back(k * 0.01);
        v.push_back(std::sin(k * 0.05));
    }
    line->sync_timed(t, v);
    fig->xAxis->setRange(0, 20);
    fig->yAxis->setRange(-1.2, 1.2);
    fig->replot();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(menu->write_pdf(buffer), QString());
    const QByteArray pdf = buffer.data();
    QVERIFY(pdf.contains("/Subtype /Image"));
    // DCTDecode is the PDF name of the JPEG filter; its lossy blocks would blur the edges of a
    // thin line.
    QVERIFY2(!pdf.contains("/DCTDecode"), "no JPEG in the page");
    // The widest picture covers the plotting area at 300 dpi or more.
    static const QRegularExpression width(QStringLiteral("/Width (\\d+)"));
    int widest = 0;
    // The file may hold several pictures, so the largest width is taken. Latin-1 maps a byte to
    // one character, which lets the pattern run over the binary parts too.
    for (auto m = width.globalMatch(QString::fromLatin1(pdf)); m.hasNext();)
        widest = std::max(widest, m.next().captured(1).toInt());
    const double area_inches = fig->axisRect()->rect().width() / double(fig->logicalDpiX());
    // A plotting area 330 px wide on a 96 dpi screen is 3.4375 in, so at least 1032 px are needed
    // there.
    QVERIFY2(widest >= 300 * area_inches, qPrintable(QStringLiteral("%1 px for %2 in").arg(widest).arg(area_inches)));
}

void TestChartMenu::copy_puts_the_picture_on_the_clipboard()
{
    // Cleared first, so that a picture left by something else can't pass for the copied one.
    QGuiApplication::clipboard()->clear();
    menu->menu()->actions()[1]->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    // The pixels of the saved picture: twice the screen's.
    QCOMPARE(copied.size(), fig->size() * 2 * fig->devicePixelRatioF());
    const QImage seen = fig->grab().toImage();
    QVERIFY(mean_difference(copied.scaled(seen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), seen) < 6.0);
}

void TestChartMenu::widget_outside_the_plotting_library()
{
    auto* disc = new Disc;
    disc->setParent(window.get());
    disc->setGeometry(0, 0, 120, 80);
    disc->show();
    // No data function is given: this widget is only asked for its picture, which must not depend
    // on the plotting library.
    ChartMenu* disc_menu = install_chart_menu(disc, {QStringLiteral("вид"), {}});
    const QImage picture = disc_menu->picture(2.0);
    QCOMPARE(picture.size(), QSize(240, 160));
    // Doubled, the disc's centre (60, 40) lands on (120, 80), while (2, 2) stays in the yellow
    // corner.
    QCOMPARE(QColor(picture.pixel(120, 80)), QColor(Qt::blue));
    QCOMPARE(QColor(picture.pixel(2, 2)), QColor(Qt::yellow));
}

void TestChartMenu::csv_holds_what_the_chart_shows()
{
    const QString path = dir->filePath(QStringLiteral("скорость.csv"));
    SaveDialogAnswer answer(path);
    menu->menu()->actions()[2]->trigger();
    QCOMPARE(answer.asked[0].filters, QStringList{QStringLiteral("CSV (*.csv)")});
    QCOMPARE(answer.asked[0].default_suffix, QStringLiteral("csv"));
    QCOMPARE(answer.asked[0].proposed_name, QStringLiteral("скорость.csv"));
    // Compared byte for byte: decimal points, plain line feeds, no trailing zeros, and the empty
    // bin kept as a row with 0.
    QCOMPARE(read(path), QByteArray("left,right,count\n0,0.1,3\n0.1,0.2,0\n"));
}

void TestChartMenu::cancelled_dialog_writes_nothing()
{
    // Braces are needed: with parentheses the line would declare a function, and no hook would be
    // installed.
    SaveDialogAnswer answer{QString()};
    MessageRecorder messages;
    menu->save_picture();
    menu->save_data();
    // Two requests show that both saves got as far as the dialog, so the empty folder is due to
    // the cancelling.
    QCOMPARE(answer.asked.size(), 2);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(QDir(dir->path()).isEmpty());
}

void TestChartMenu::failures_data()
{
    QTest::addColumn<int>("action");      // 0: picture, 2: data
    QTest::addColumn<QString>("name");    // relative to the folder
    QTest::addColumn<bool>("disk_full");  // a file size limit refuses writes part way
    QTest::newRow("PNG into a missing folder") << 0 << QStringLiteral("нет/x.png") << false;
    QTest::newRow("PDF into a missing folder") << 0 << QStringLiteral("нет/x.pdf") << false;
    QTest::newRow("CSV into a missing folder") << 2 << QStringLiteral("нет/x.csv") << false;
    QTest::newRow("PNG over a file, disk full") << 0 << QStringLiteral("old.png") << true;
    QTest::newRow("CSV over a file, disk full") << 2 << QStringLiteral("old.csv") << true;
}

void TestChartMenu::failures()
{
    QFETCH(int, action);
    QFETCH(QString, name);
    QFETCH(bool, disk_full);
    const QString path = dir->filePath(name);
    const QByteArray old("прежний файл\n");
    {
        // The inner scope closes the file, so the old content is written out before the size limit
        // comes into force.
        QFile file(path);
        if (disk_full) QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    // Data large enough to pass any small limit.
    install_chart_menu(fig, {QStringLiteral("x"), [](CsvWriter& csv) {
                                 // 200000 rows of at least four bytes each ("0.5" and a line feed)
                                 // make 800000 bytes or more, far above the limit of 4096.
                                 for (int i = 0; i < 200000; ++i) csv.number(i + 0.5), csv.end_row();
                             }});
    // The menu of init() is still a child of the figure. Children are kept in order of creation,
    // so the last is the one just installed.
    ChartMenu* big = fig->findChildren<ChartMenu*>(QString(), Qt::FindDirectChildrenOnly).last();
    SaveDialogAnswer answer(path);
    MessageRecorder messages;
#ifdef Q_OS_UNIX
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the saving code can report.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    if (disk_full) {
        rlimit small = saved;
        // Only the soft limit is lowered; the hard one stays, so the old value can be set again
        // without privileges.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
#else
    if (disk_full) QSKIP("needs a file size limit (POSIX)");
#endif
    big->menu()->actions()[action]->trigger();
#ifdef Q_OS_UNIX
    // Restored before the checks, since a failing check returns at once and would leave the whole
    // process limited. The limit goes first: with the default handler back, a large write under it
    // would be fatal.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);
#endif
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(int(messages.shown[0].kind), int(MessageKind::ERROR));
    QCOMPARE(messages.shown[0].title, QStringLiteral("Ошибка сохранения"));
    QVERIFY(messages.shown[0].text.startsWith(QStringLiteral("Не удалось сохранить файл:\n")));
    // The text has to go on after the fixed opening, that is, give a reason.
    QVERIFY(messages.shown[0].text.size() > QStringLiteral("Не удалось сохранить файл:\n").size());
    if (disk_full) QCOMPARE(read(path), old);
    else QVERIFY(!QFile::exists(path));
    // Hidden files are listed too, so a temporary file left behind by a failed save is noticed.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), disk_full ? QStringList{name} : QStringList{});
}

// While the chart's owner refuses, nothing leaves by any action, each says why, and the menu's
// actions are disabled; once it allows, the same actions save again.
void TestChartMenu::a_refusal_keeps_everything_in()
{
    // Captured by reference and asked anew, so changing it later lifts the refusal without
    // installing another menu.
    bool hidden = true;
    ChartMenu* guarded =
        install_chart_menu(fig, {QStringLiteral("скорость"),
                                 [](CsvWriter& csv) { csv.header({"secret"}); },
                                 {},
                                 [&hidden] { return hidden ? QStringLiteral("Ответ ещё скрыт.") : QString(); }});
    SaveDialogAnswer answer(dir->filePath("out.csv"));
    MessageRecorder messages;
    // A known text on the clipboard makes an unwanted copy visible.
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    guarded->save_data();
    guarded->save_picture();
    guarded->save_picture(ChartMenu::Look::AS_SHOWN);
    guarded->copy_picture();
    QVERIFY(answer.asked.isEmpty());
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));
    // One message per call: data, picture, picture as shown, copy. The refusal comes before any
    // dialog.
    QCOMPARE(messages.shown.size(), 4);
    for (const ShownMessage& m : messages.shown) QCOMPARE(m.text, QStringLiteral("Ответ ещё скрыт."));
    // Emitted by hand because the enabled state is brought up to date when the menu is about to
    // open; no popup is needed.
    emit guarded->menu()->aboutToShow();
    for (QAction* action : guarded->menu()->actions()) QVERIFY(!action->isEnabled());

    hidden = false;
    emit guarded->menu()->aboutToShow();
    // (A hidden action reads as disabled whatever it was set to.)
    for (QAction* action : guarded->menu()->actions()) QVERIFY(!action->isVisible() || action->isEnabled());
    guarded->save_data();
    QCOMPARE(answer.asked.size(), 1);
    QCOMPARE(read(dir->filePath("out.csv")), QByteArray("secret\n"));
    // Still the four refusals: the successful save added no message.
    QCOMPARE(messages.shown.size(), 4);
}

// A chart whose data is a table the window saves through one action of its own: the menu's data
// action runs that action, not a dialog of its own.
void TestChartMenu::data_action_can_be_the_window_s_own()
{
    int saved = 0;
    // The last entry is the window's own action. The data function stays empty, so a CSV could
    // come only from there, and the counter shows that it ran exactly once.
    ChartMenu* own = install_chart_menu(fig, {QStringLiteral("x"), {}, {}, {}, [&saved] { ++saved; }});
    SaveDialogAnswer answer(dir->filePath("x.csv"));
    own->menu()->actions()[2]->trigger();
    QCOMPARE(saved, 1);
    QVERIFY(answer.asked.isEmpty());
}

QTEST_MAIN(TestChartMenu)
#include "test_chart_menu.moc"
