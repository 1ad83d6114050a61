// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory page's reading controls on a document made here (pdf_fixtures.h, the reader
// document): links and the contents list, the page-number field, fit to width, search, and the
// scrolling of a view larger than the canvas.
#include "pages/theory/reader_rules.h"
#include "pages/theory/spread_canvas.h"
#include "pages/theory/theory_page.h"
#include "pdf_fixtures.h"
#include "theory_page_fixture.h"
#include "ui/browser.h"
#include "ui/dialogs.h"
#include "ui/page_controller.h"
#include "ui/screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>

namespace {
// Records which page the theory page asks for.
class RecordingController : public PageController {
public:
    QList<PageId> shown;
    void show_page(PageId page) override { shown << page; }
    QWidget* root() const override { return nullptr; }
    QWidget* container() const override { return nullptr; }
};

// A canvas of 1000 x 800 shows the reader document's 12 pt text in a spread at 9.9 px; one of
// 800 x 500 would show it at 6.8 px, so the page is fit to the width there.
const QSize spread_canvas(1000, 800);
const QSize narrow_canvas(800, 500);

// Types `text` into `widget` key by key, as the keyboard would (any script).
void type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void wheel(QWidget* area, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint middle = area->rect().center();
    QWheelEvent event(middle, area->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &event);
}

// Where a rectangle of points on the first page drawn lies on the canvas, from the image's own
// place and size: independent of how the page places its links and marks.
QRectF on_first_image(const TheoryPage& page, const QRectF& points)
{
    const QRect image = page.canvas()->image_boxes().front();
    const double zoom = image.width() / 595.0;
    return QRectF(QPointF(image.topLeft()) + points.topLeft() * zoom, points.size() * zoom);
}

// A left click at a canvas point, in view.
void click_canvas(TheoryPage& page, QPointF canvas_point)
{
    const QPoint at = canvas_point.toPoint() - page.canvas()->scroll_position();
    QVERIFY2(page.canvas()->viewport()->rect().contains(at), "the point is out of view");
    QTest::mouseClick(page.canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
}  // namespace

class TheoryReadingTest : public QObject {
    Q_OBJECT
    QList<ShownMessage> messages;
    QList<QUrl> opened;
    std::optional<bool> answer;  // the question's answer; none leaves it to the message hook

    void activate(TheoryPage& page)
    {
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
    }

private slots:
    void init()
    {
        messages.clear();
        opened.clear();
        answer.reset();
        set_message_hook([this](const ShownMessage& m) { messages << m; });
        set_question_hook([this](const ShownMessage& m) {
            messages << m;
            return answer.value_or(false);
        });
        set_browser_hook([this](const QUrl& url) {
            opened << url;
            return true;
        });
        set_screen_size_override(QSize(1920, 1080));
    }
    void cleanup()
    {
        set_message_hook({});
        set_question_hook({});
        set_browser_hook({});
        set_screen_size_override(std::nullopt);
    }

    // A click on a contents line shows its target page: the spread that holds it, or the page
    // alone at fit width with the target's place at the top of the view.
    void links_lead_to_their_pages_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<int>("link");  // in reader_links()
        QTest::addColumn<QString>("label");
        QTest::newRow("spread, to page 3") << spread_canvas << 0 << "Стр. 3 - 4 из 6";
        QTest::newRow("spread, to page 5") << spread_canvas << 1 << "Стр. 5 - 6 из 6";
        QTest::newRow("fit width, to page 3") << narrow_canvas << 0 << "Стр. 3 из 6";
        QTest::newRow("fit width, to page 5") << narrow_canvas << 1 << "Стр. 5 из 6";
    }
    void links_lead_to_their_pages()
    {
        QFETCH(QSize, canvas);
        QFETCH(int, link);
        QFETCH(QString, label);
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, canvas);
        const FixtureLink& target = reader_links()[link];
        click_canvas(page, on_first_image(page, target.area).center());
        QCOMPARE(page.page_label_text(), label);
        QVERIFY(messages.isEmpty());
        QVERIFY(opened.isEmpty());
        if (page.fit_width()) {
            // The target's line 10 pixels below the view's top, as far as the page scrolls (page
            // 5's target lies further down than that).
            const double place = on_first_image(page, QRectF(0, target.target_y, 1, 1)).top();
            const double expected = std::min(place - 10, double(page.canvas()->verticalScrollBar()->maximum()));
            QCOMPARE(expected < page.canvas()->verticalScrollBar()->maximum(), link == 0);
            QVERIFY2(qAbs(page.canvas()->scroll_position().y() - expected) <= 2,
                     qPrintable(QString("%1 vs %2").arg(page.canvas()->scroll_position().y()).arg(expected)));
        }
    }

    // An outside address opens in the browser only after "Да"; one that is not a web address is
    // never offered, and a box says so.
    void outside_links_ask_first_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened_url");
        const QString question = "Открыть ссылку в браузере?\nhttps://example.org/kurs";
        QTest::newRow("web, answered no") << 2 << false << int(MessageKind::QUESTION) << question << QString();
        QTest::newRow("web, answered yes")
            << 2 << true << int(MessageKind::QUESTION) << question << "https://example.org/kurs";
        QTest::newRow("local file") << 3 << true << int(MessageKind::INFORMATION)
                                    << "Эта ссылка ведёт за пределы документа и из программы не открывается:\n"
                                       "file:///etc/passwd"
                                    << QString();
    }
    void outside_links_ask_first()
    {
        QFETCH(int, link);
        QFETCH(bool, yes);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, opened_url);
        answer = yes;
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, spread_canvas);
        click_canvas(page, on_first_image(page, reader_links()[link].area).center());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(int(messages[0].kind), kind);
        QCOMPARE(messages[0].title, QString("Внешняя ссылка"));
        QCOMPARE(messages[0].text, text);
        QCOMPARE(opened.size(), opened_url.isEmpty() ? 0 : 1);
        if (!opened_url.isEmpty()) QCOMPARE(opened[0], QUrl(opened_url));
        QCOMPARE(page.page_label_text(), QString("Стр. 1 - 2 из 6"));
    }

    // Dragging a zoomed view moves it and follows no link, even one where the drag began; the
    // arrow keys scroll it.
    void drags_and_keys_scroll_a_zoomed_view()
    {
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, spread_canvas);
        activate(page);
        QTest::keyClick(&page, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(&page, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(&page, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(&page, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(page.zoom_percent(), 200);
        page.canvas()->scroll_to(QPoint(0, 0));
        QWidget* area = page.canvas()->viewport();
        auto drag = [&](QPoint from, QPoint to) {
            QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(area, (from + to) / 2);
            QTest::mouseMove(area, to);
            QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
        };
        drag(QPoint(400, 500), QPoint(300, 380));
        QCOMPARE(page.canvas()->scroll_position(), QPoint(100, 120));
        // From the first contents line, dragged: the view moves, the link is not followed.
        const QPoint on_link =
            on_first_image(page, reader_links()[0].area).center().toPoint() - page.canvas()->scroll_position();
        drag(on_link, on_link - QPoint(0, 40));
        QCOMPARE(page.canvas()->scroll_position(), QPoint(100, 160));
        QCOMPARE(page.page_label_text(), QString("Стр. 1 - 2 из 6"));
        QTest::keyClick(&page, Qt::Key_Down);
        QCOMPARE(page.canvas()->scroll_position(), QPoint(100, 220));
        QTest::keyClick(&page, Qt::Key_Up);
        QTest::keyClick(&page, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(page.canvas()->scroll_position(), QPoint(160, 160));
        QTest::keyClick(&page, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(page.canvas()->scroll_position(), QPoint(100, 160));
        // The plain arrows still page.
        QTest::keyClick(&page, Qt::Key_Right);
        QCOMPARE(page.page_label_text(), QString("Стр. 3 - 4 из 6"));
    }

    void contents_list_follows_the_outline()
    {
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        // Wide enough for a spread beside the list.
        const QSize wide_canvas(1400, 800);
        show_with_canvas(page, wide_canvas);
        activate(page);
        auto* list = page.findChild<QTreeWidget*>("contents_list");
        auto* button = page.findChild<QPushButton*>("contents_btn");
        QVERIFY(list && button);
        QVERIFY(!page.contents_shown());
        QVERIFY(!list->isVisible());
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(0), QString("Ёлки"));
        QCOMPARE(list->topLevelItem(0)->child(0)->text(0), QString("Подраздел"));
        QCOMPARE(list->topLevelItem(1)->text(0), QString("Ежи"));

        QTest::keyClick(&page, Qt::Key_F9);
        QVERIFY(page.contents_shown());
        QVERIFY(button->isChecked());
        // The canvas gives the list its room and the spread is drawn again in what is left.
        QTRY_VERIFY(page.canvas()->canvas_size().width() < wide_canvas.width());
        wait_past_the_redraw_delay();
        QVERIFY(page.canvas()->image_boxes().front().right() < page.canvas()->canvas_size().width());

        QTreeWidgetItem* hedgehogs = list->topLevelItem(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(hedgehogs).center());
        QCOMPARE(page.page_label_text(), QString("Стр. 5 - 6 из 6"));
        QTreeWidgetItem* section = list->topLevelItem(0)->child(0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(section).center());
        QCOMPARE(page.page_label_text(), QString("Стр. 3 - 4 из 6"));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!page.contents_shown());
        QVERIFY(!button->isChecked());
        QTRY_COMPARE(page.canvas()->canvas_size(), wide_canvas);
    }

    void a_document_without_outline_has_no_contents()
    {
        ShippedDocument shipped([](const QString& path) { return write_pdf(path, 3); });
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, spread_canvas);
        activate(page);
        QVERIFY(page.contents().empty());
        QVERIFY(!page.findChild<QPushButton*>("contents_btn")->isEnabled());
        QTest::keyClick(&page, Qt::Key_F9);
        QVERIFY(!page.contents_shown());
    }

    // A number and Enter go to that page; anything else is refused in the field itself, without
    // a box, and the view stays.
    void page_field_goes_to_a_page_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a later spread") << spread_canvas << "5"
                                        << "Стр. 5 - 6 из 6" << false;
        QTest::newRow("the right page of a spread") << spread_canvas << "4"
                                                    << "Стр. 3 - 4 из 6" << false;
        QTest::newRow("the page shown") << spread_canvas << "2"
                                        << "Стр. 1 - 2 из 6" << false;
        QTest::newRow("at fit width") << narrow_canvas << "4"
                                      << "Стр. 4 из 6" << false;
        QTest::newRow("zero") << spread_canvas << "0"
                              << "Стр. 1 - 2 из 6" << true;
        QTest::newRow("past the end") << spread_canvas << "7"
                                      << "Стр. 1 - 2 из 6" << true;
        QTest::newRow("not a number") << spread_canvas << "abc"
                                      << "Стр. 1 - 2 из 6" << true;
        QTest::newRow("nothing") << spread_canvas << ""
                                 << "Стр. 1 - 2 из 6" << false;
    }
    void page_field_goes_to_a_page()
    {
        QFETCH(QSize, canvas);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(bool, refused);
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, canvas);
        activate(page);
        auto* field = page.findChild<QLineEdit*>("page_field");
        QVERIFY(field);
        QTest::keyClick(&page, Qt::Key_G, Qt::ControlModifier);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), field->text());
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        const int drawn = page.spreads_drawn();
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(messages.isEmpty());
        if (refused) {
            QCOMPARE(field->text(), typed);
            QVERIFY(field->styleSheet().contains("background"));
            QCOMPARE(page.spreads_drawn(), drawn);
            QVERIFY(!page.enter_page_number(typed).isEmpty());
            // Typing again takes the red away.
            QTest::keyClick(field, Qt::Key_Backspace);
            QVERIFY(field->styleSheet().isEmpty());
            QTest::keyClick(field, Qt::Key_Escape);
            QVERIFY(messages.isEmpty());
        } else {
            QVERIFY(page.enter_page_number(typed).isEmpty());
        }
        QCOMPARE(page.page_label_text(), label);
        // Typed and left without Enter: the field names the page shown again.
        field->setFocus();
        QTest::keyClicks(field, "3");
        page.canvas()->setFocus();
        QCOMPARE(page.page_label_text(), label);
    }

    // Ctrl+F, a query in any case and with ё or е, Enter through the four matches and around,
    // Shift+Enter back; the match shown and the others on the pages drawn are marked.
    void search_steps_through_matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("ё") << "ёлка";
        QTest::newRow("е, capitals") << "ЕЛКА";
        QTest::newRow("mixed") << "ЕлКа";
    }
    void search_steps_through_matches()
    {
        QFETCH(QString, query);
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, spread_canvas);
        activate(page);
        QVERIFY(!page.search_shown());
        QTest::keyClick(&page, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(page.search_shown());
        auto* field = page.findChild<QLineEdit*>("search_field");
        QTRY_VERIFY(field->hasFocus());
        type(field, query);

        // The match on page 2, then the two on page 3, the one on page 6, and around again.
        const struct {
            const char* status;
            const char* label;
            int marks;  // on the pages drawn
        } steps[] = {{"1 из 4", "Стр. 1 - 2 из 6", 1},
                     {"2 из 4", "Стр. 3 - 4 из 6", 2},
                     {"3 из 4", "Стр. 3 - 4 из 6", 2},
                     {"4 из 4", "Стр. 5 - 6 из 6", 1},
                     {"1 из 4", "Стр. 1 - 2 из 6", 1}};
        for (const auto& step : steps) {
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(page.search_status(), QString(step.status));
            QCOMPARE(page.page_label_text(), QString(step.label));
            const std::vector<SpreadCanvas::Mark>& marks = page.canvas()->marks();
            QCOMPARE(int(marks.size()), step.marks);
            // One of them is the match shown, where its words are drawn, in a colour of its own.
            const SearchHit& hit = page.search_hits()[*page.current_hit()];
            const std::vector<QRect> images = page.canvas()->image_boxes();
            const QRect image = images[std::size_t(hit.page - page.current_page())];
            const double zoom = image.width() / 595.0;
            const QRectF expected(QPointF(image.topLeft()) + hit.boxes[0].topLeft() * zoom, hit.boxes[0].size() * zoom);
            const auto current = std::find_if(marks.begin(), marks.end(), [&](const SpreadCanvas::Mark& m) {
                return (QRectF(m.box).center() - expected.center()).manhattanLength() <= 2;
            });
            QVERIFY(current != marks.end());
            for (const SpreadCanvas::Mark& m : marks)
                if (&m != &*current) QVERIFY(m.colour != current->colour);
        }
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(page.search_status(), QString("4 из 4"));
        QCOMPARE(page.page_label_text(), QString("Стр. 5 - 6 из 6"));
        // F3 goes on from the canvas too.
        page.canvas()->setFocus();
        QTest::keyClick(&page, Qt::Key_F3);
        QCOMPARE(page.search_status(), QString("1 из 4"));
        QTest::keyClick(&page, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(page.search_status(), QString("4 из 4"));
    }

    // A word that is nowhere: "не найдено", nothing marked, the view where it was.
    void search_tells_a_miss()
    {
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, spread_canvas);
        activate(page);
        page.go_to_page(2);
        page.open_search();
        auto* field = page.findChild<QLineEdit*>("search_field");
        type(field, "ёжик");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(page.search_status(), QString("не найдено"));
        QVERIFY(page.canvas()->marks().empty());
        QCOMPARE(page.page_label_text(), QString("Стр. 3 - 4 из 6"));
        QVERIFY(messages.isEmpty());
        // Changing the query clears the answer until Enter.
        type(field, "ёж");
        QCOMPARE(page.search_status(), QString());
    }

    // Esc in the search field closes it and takes the marks away, but stays on the page; Esc
    // again goes back to the menu, as ever.
    void escape_closes_the_search_first()
    {
        ShippedDocument shipped(write_reader_pdf);
        RecordingController controller;
        TheoryPage page(nullptr, &controller);
        show_with_canvas(page, spread_canvas);
        activate(page);
        QTest::keyClick(&page, Qt::Key_F, Qt::ControlModifier);
        auto* field = page.findChild<QLineEdit*>("search_field");
        QTRY_VERIFY(field->hasFocus());
        type(field, "елка");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!page.canvas()->marks().empty());
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!page.search_shown());
        QVERIFY(page.canvas()->marks().empty());
        QVERIFY(controller.shown.isEmpty());
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(controller.shown, QList<PageId>{PageId::START});
    }

    // Fit to width is chosen while the spread's text would be under 9 px, drawn at the canvas's
    // width and stepped a page at a time; a spread comes back when the canvas grows.
    void fit_width_follows_the_canvas()
    {
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, spread_canvas);
        QVERIFY(!page.fit_width());
        QVERIFY(!page.second_image().isNull());

        page.resize(page_size_for(page, narrow_canvas));
        QTRY_COMPARE(page.canvas()->canvas_size(), narrow_canvas);
        wait_past_the_redraw_delay();
        QVERIFY(page.fit_width());
        QVERIFY(page.findChild<QPushButton*>("fit_width_btn")->isChecked());
        QVERIFY(page.second_image().isNull());
        QCOMPARE(page.first_image().width(), narrow_canvas.width() - 20);
        QCOMPARE(page.canvas()->image_boxes().front().topLeft(), QPoint(10, 10));
        QCOMPARE(page.page_label_text(), QString("Стр. 1 из 6"));
        QCOMPARE(page.prev_button()->text(), QString("◀ Предыдущая"));
        QCOMPARE(page.next_button()->text(), QString("Следующая ▶"));
        // 780 px for 595 pt is 1.311 px a point; at 96 dpi a point is 1.333 px: 98 %.
        QCOMPARE(page.canvas()->logicalDpiX(), 96);
        QCOMPARE(page.zoom_text(), QString("Масштаб: 98 %"));
        // The page is taller than the view: it scrolls down to its foot and a margin below it.
        QCOMPARE(page.canvas()->verticalScrollBar()->maximum(),
                 page.first_image().height() + 20 - narrow_canvas.height());
        QTest::mouseClick(page.next_button(), Qt::LeftButton);
        QCOMPARE(page.page_label_text(), QString("Стр. 2 из 6"));
        QTest::mouseClick(page.next_button(), Qt::LeftButton);
        QCOMPARE(page.page_label_text(), QString("Стр. 3 из 6"));

        // Back to a spread: the one that holds the page shown.
        page.resize(page_size_for(page, spread_canvas));
        QTRY_COMPARE(page.canvas()->canvas_size(), spread_canvas);
        wait_past_the_redraw_delay();
        QVERIFY(!page.fit_width());
        QCOMPARE(page.page_label_text(), QString("Стр. 3 - 4 из 6"));
        QCOMPARE(page.prev_button()->text(), QString("◀ Предыдущие 2"));
        QCOMPARE(page.next_button()->text(), QString("Следующие 2 ▶"));
        QCOMPARE(page.zoom_text(), QString("Масштаб: %1 %").arg(scale_percent(490.0 / 595, 96)));
    }

    // The button is the user's choice, and the size of the canvas no longer overrides it.
    void the_users_choice_of_view_stays()
    {
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, spread_canvas);
        auto* button = page.findChild<QPushButton*>("fit_width_btn");
        auto resize_canvas = [&](QSize size) {
            page.resize(page_size_for(page, size));
            QTRY_COMPARE(page.canvas()->canvas_size(), size);
            wait_past_the_redraw_delay();
        };
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(page.fit_width());
        QCOMPARE(page.first_image().width(), spread_canvas.width() - 20);
        resize_canvas(narrow_canvas);
        resize_canvas(spread_canvas);
        QVERIFY(page.fit_width());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!page.fit_width());
        resize_canvas(narrow_canvas);
        QVERIFY(!page.fit_width());
        QVERIFY(!page.second_image().isNull());
    }

    // A document without running text gives no reason to leave the spread, however small.
    void little_text_keeps_the_spread()
    {
        ShippedDocument shipped([](const QString& path) { return write_pdf(path, 4); });
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, QSize(500, 400));
        QVERIFY(!page.fit_width());
        QCOMPARE(page.page_label_text(), QString("Стр. 1 - 2 из 4"));
    }

    // A page that cannot be drawn leaves its note at fit width too, and the viewer goes on.
    void a_broken_page_gets_a_note_at_fit_width()
    {
        ShippedDocument shipped([](const QString& path) { return write_bytes(path, pdf_with_missing_second_page()); });
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, spread_canvas);
        page.set_fit_width(true);
        QCOMPARE(page.canvas()->image_boxes().size(), std::size_t(1));
        QTest::mouseClick(page.next_button(), Qt::LeftButton);
        QCOMPARE(page.page_label_text(), QString("Стр. 2 из 2"));
        QVERIFY(page.canvas()->image_boxes().empty());
        QVERIFY(page.zoom_text().isEmpty());
        QTest::mouseClick(page.prev_button(), Qt::LeftButton);
        QCOMPARE(page.canvas()->image_boxes().size(), std::size_t(1));
        QVERIFY(messages.isEmpty());
    }

    // Narrower than its bar, the page keeps the reading buttons' signs and lets the window shrink.
    void a_narrow_page_keeps_the_buttons_signs()
    {
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, QSize(1400, 800));
        auto texts = [&] {
            return QStringList{page.findChild<QPushButton*>("fit_width_btn")->text(),
                               page.findChild<QPushButton*>("contents_btn")->text(),
                               page.findChild<QPushButton*>("search_btn")->text()};
        };
        QCOMPARE(texts(), (QStringList{"↔ По ширине", "☰ Содержание", "🔍 Поиск"}));
        QVERIFY(page.findChild<QLabel*>("zoom_label")->text().startsWith("Масштаб: "));
        page.resize(600, 500);
        QTRY_COMPARE(page.width(), 600);
        QCOMPARE(texts(), (QStringList{"↔", "☰", "🔍"}));
        QVERIFY(page.findChild<QLabel*>("zoom_label")->text().endsWith(" %"));
        QVERIFY(!page.findChild<QLabel*>("zoom_label")->text().contains("Масштаб"));
    }

    // At fit width the wheel reads on: past the page's foot into the next page's top, above its
    // top into the foot of the page before. A spread does not page by the wheel.
    void the_wheel_reads_on_at_fit_width()
    {
        ShippedDocument shipped(write_reader_pdf);
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, narrow_canvas);
        QVERIFY(page.fit_width());
        QWidget* area = page.canvas()->viewport();
        QScrollBar* bar = page.canvas()->verticalScrollBar();
        int turns = 0;
        while (bar->value() < bar->maximum() && turns++ < 100) wheel(area, -120);
        QCOMPARE(page.page_label_text(), QString("Стр. 1 из 6"));
        wheel(area, -60);  // half a notch at the foot: not yet
        QCOMPARE(page.page_label_text(), QString("Стр. 1 из 6"));
        wheel(area, -60);
        QCOMPARE(page.page_label_text(), QString("Стр. 2 из 6"));
        QCOMPARE(bar->value(), bar->minimum());
        wheel(area, 120);
        QCOMPARE(page.page_label_text(), QString("Стр. 1 из 6"));
        QCOMPARE(bar->value(), bar->maximum());

        page.set_fit_width(false);
        page.set_zoom(200, QPoint());
        bar->setValue(bar->maximum());
        wheel(area, -120);
        wheel(area, -120);
        QCOMPARE(page.page_label_text(), QString("Стр. 1 - 2 из 6"));
    }
};

QTEST_MAIN(TheoryReadingTest)
#include "test_theory_reading.moc"
