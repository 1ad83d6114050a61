// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory page as the user meets it: error page, page labels, stepping buttons, spreads drawn
// at the canvas's size and redrawn when it changes.
#include "ui/dialogs.h"
#include "app/main_app.h"
#include "pages/theory/spread_canvas.h"
#include "pages/theory/theory_page.h"
#include "pdf_fixtures.h"
#include "theory_page_fixture.h"
#include "ui/screen.h"

#include <QApplication>
#include <QDir>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TheoryPageTest : public QObject {
    Q_OBJECT
    QList<ShownMessage> messages;

private slots:
    void init()
    {
        messages.clear();
        set_message_hook([this](const ShownMessage& m) { messages << m; });
        set_screen_size_override(QSize(1920, 1080));
    }
    void cleanup()
    {
        set_message_hook({});
        set_screen_size_override(std::nullopt);
    }

    void unusable_documents_leave_an_error_page_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
        QTest::addColumn<bool>("as_directory");
        QTest::addColumn<QString>("error_start");
        const QByteArray zero = read_bytes(SKITALIYA_FIXTURE_DIR "/zero_pages.pdf");
        QTest::newRow("missing") << QByteArray() << false << "Файл не найден: ";
        QTest::newRow("directory") << QByteArray() << true << "Вместо файла найдена папка: ";
        QTest::newRow("not a PDF") << QByteArray("GIF89a....") << false << "Файл повреждён или не является PDF: ";
        QTest::newRow("no pages") << zero << false << "PDF файл пуст.";
        QTest::newRow("password") << read_bytes(SKITALIYA_FIXTURE_DIR "/encrypted.pdf") << false
                                  << "PDF файл защищён паролем: ";
    }
    void unusable_documents_leave_an_error_page()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, as_directory);
        QFETCH(QString, error_start);
        ShippedDocument shipped([&](const QString& path) {
            if (as_directory) return QDir().mkdir(path);
            return bytes.isEmpty() || write_bytes(path, bytes);
        });
        TheoryPage page(nullptr, nullptr);

        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, MessageKind::ERROR);
        QCOMPARE(messages[0].title, QString("Ошибка PDF"));
        const QString prefix = "Не удалось открыть PDF файл:\n";
        QVERIFY2(messages[0].text.startsWith(prefix + error_start), qPrintable(messages[0].text));
        const QString error = messages[0].text.mid(prefix.size());
        QVERIFY(page.error_label());
        QCOMPARE(page.error_label()->text(), "Ошибка загрузки PDF:\n" + error);
        QCOMPARE(page.error_label()->font().pointSize(), 14);
        QCOMPARE(page.error_label()->font().family(), QString("Arial"));
        QVERIFY(page.error_label()->alignment() & Qt::AlignCenter);
        QVERIFY(page.error_label()->styleSheet().contains("red"));
        // Nothing else on the page but the way back: no stepping buttons, no canvas, no document.
        const QList<QPushButton*> buttons = page.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->text(), QString("🔙 Назад в меню"));
        QVERIFY(page.findChildren<SpreadCanvas*>().isEmpty());
        QVERIFY(!page.has_document());
        QCOMPARE(page.total_pages(), 0);
    }

    void the_exact_text_for_an_empty_document()
    {
        ShippedDocument shipped(
            [](const QString& path) { return QFile::copy(SKITALIYA_FIXTURE_DIR "/zero_pages.pdf", path); });
        TheoryPage page(nullptr, nullptr);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QString("Не удалось открыть PDF файл:\nPDF файл пуст."));
        QCOMPARE(page.error_label()->text(), QString("Ошибка загрузки PDF:\nPDF файл пуст."));
    }

    // The error page still leads back to the menu, and the rest of the program works on.
    void error_page_leads_back_to_the_menu()
    {
        ShippedDocument shipped(nullptr);
        QWidget root;
        MainApp app(&root);
        QCOMPARE(messages.size(), 1);
        app.show_page(PageId::THEORY);
        auto* page = app.theory_page();
        QVERIFY(page && page->error_label());
        const QList<QPushButton*> buttons = page->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QVERIFY(app.page(PageId::START)->isVisibleTo(app.container()));
        QVERIFY(!page->isVisibleTo(app.container()));
    }

    // The message stands in the middle of the page, not in its upper part, the way back under it.
    void the_error_stands_in_the_middle_of_the_page()
    {
        ShippedDocument shipped(nullptr);
        TheoryPage page(nullptr, nullptr);
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QRectF label = QRectF(page.error_label()->geometry());
        QVERIFY2(qAbs(label.center().y() - page.height() / 2.0) <= 1.0,
                 qPrintable(QString::number(label.center().y())));
        QVERIFY(qAbs(label.center().x() - page.width() / 2.0) <= 1.0);
        auto* back = page.findChild<QPushButton*>();
        QVERIFY(back->geometry().top() >= page.error_label()->geometry().bottom());
        QVERIFY(qAbs(QRectF(back->geometry()).center().x() - page.width() / 2.0) <= 1.0);
    }

    void stepping_through_documents_data()
    {
        // Clicks: 'n' next, 'p' previous. Expected after each click: label, prev enabled, next enabled.
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("prev_enabled");
        QTest::addColumn<QString>("next_enabled");
        // Index 0 of each list is the state right after construction.
        QTest::newRow("1 page, nothing to step")
            << 1 << "np" << QStringList{"Стр. 1 из 1", "Стр. 1 из 1", "Стр. 1 из 1"} << "000"
            << "000";
        QTest::newRow("2 pages: the second alone, then back")
            << 2 << "nnp" << QStringList{"Стр. 1 - 2 из 2", "Стр. 2 из 2", "Стр. 2 из 2", "Стр. 1 - 2 из 2"} << "0110"
            << "1001";
        QTest::newRow("4 pages: the last alone, back over the odd spread")
            << 4 << "nnnpp" << QStringList{"Стр. 1 - 2 из 4", "Стр. 3 - 4 из 4", "Стр. 4 из 4",
                                           "Стр. 4 из 4",     "Стр. 2 - 3 из 4", "Стр. 1 - 2 из 4"}
            << "011110"
            << "110011";
        QTest::newRow("5 pages: odd count ends on a single page")
            << 5 << "nnnppp" << QStringList{"Стр. 1 - 2 из 5", "Стр. 3 - 4 из 5", "Стр. 5 из 5",    "Стр. 5 из 5",
                                            "Стр. 3 - 4 из 5", "Стр. 1 - 2 из 5", "Стр. 1 - 2 из 5"}
            << "0111100"
            << "1100111";
    }
    void stepping_through_documents()
    {
        QFETCH(int, pages);
        QFETCH(QString, clicks);
        QFETCH(QStringList, labels);
        QFETCH(QString, prev_enabled);
        QFETCH(QString, next_enabled);
        ShippedDocument shipped([&](const QString& path) { return write_pdf(path, pages); });
        TheoryPage page(nullptr, nullptr);
        QVERIFY(messages.isEmpty());
        QCOMPARE(page.total_pages(), pages);
        show_at(page, QSize(1000, 700));

        auto check = [&](int i) {
            QCOMPARE(page.page_label_text(), labels[i]);
            QCOMPARE(page.prev_button()->isEnabled(), prev_enabled[i] == '1');
            QCOMPARE(page.next_button()->isEnabled(), next_enabled[i] == '1');
            // The spread drawn matches the label: a right page exactly when two are named.
            QVERIFY(!page.first_image().isNull());
            QCOMPARE(page.second_image().isNull(), !labels[i].contains(" - "));
        };
        check(0);
        for (int i = 0; i < clicks.size(); ++i) {
            // A disabled button ignores the click, as the user would find it.
            QTest::mouseClick(clicks[i] == 'n' ? page.next_button() : page.prev_button(), Qt::LeftButton);
            check(i + 1);
        }
    }

    // The worked example: a 1000 x 800 canvas gives boxes of 490 x 780, both A4 pages at
    // 490 / 595, centred at (250, 400) and (750, 400).
    void spread_fills_the_canvas()
    {
        ShippedDocument shipped([](const QString& path) { return write_pdf(path, 3); });
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, QSize(1000, 800));
        for (const QPixmap& image : {page.first_image(), page.second_image()}) {
            QCOMPARE(image.width(), 490);
            QVERIFY2(qAbs(image.height() - 693) <= 1, qPrintable(QString::number(image.height())));  // 842 × 0.8235
        }
        const std::vector<QRect> boxes = page.canvas()->image_boxes();
        QCOMPARE(boxes.size(), std::size_t(2));
        QCOMPARE(boxes[0].left() + boxes[0].width() / 2, 250);
        QCOMPARE(boxes[1].left() + boxes[1].width() / 2, 750);
        QCOMPARE(boxes[0].top() + boxes[0].height() / 2, 400);
        // The scroll region is the pair's bounding box and fits in the view: nothing to scroll.
        QCOMPARE(page.canvas()->scroll_region().left(), boxes[0].left());
        QVERIFY(page.canvas()->scroll_region().right() <= 1000);
        QCOMPARE(page.canvas()->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(page.canvas()->verticalScrollBar()->maximum(), 0);
    }

    void a_landscape_left_page_sets_the_right_pages_zoom_data()
    {
        QTest::addColumn<QList<bool>>("landscape");
        QTest::addColumn<QSize>("left_pixels");
        QTest::addColumn<QSize>("right_pixels");
        // A 1000 x 800 canvas: boxes of 490 x 780 points' worth of pixels.
        QTest::newRow("landscape, portrait") << QList<bool>{true, false} << QSize(490, 346) << QSize(346, 490);
        QTest::newRow("portrait, landscape") << QList<bool>{false, true} << QSize(490, 693) << QSize(490, 346);
    }
    void a_landscape_left_page_sets_the_right_pages_zoom()
    {
        QFETCH(QList<bool>, landscape);
        QFETCH(QSize, left_pixels);
        QFETCH(QSize, right_pixels);
        ShippedDocument shipped([&](const QString& path) { return write_pdf(path, landscape); });
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, QSize(1000, 800));
        QVERIFY(qAbs(page.first_image().width() - left_pixels.width()) <= 1);
        QVERIFY(qAbs(page.first_image().height() - left_pixels.height()) <= 1);
        QVERIFY(qAbs(page.second_image().width() - right_pixels.width()) <= 1);
        QVERIFY(qAbs(page.second_image().height() - right_pixels.height()) <= 1);
    }

    // A burst of resizes is drawn once, at the last size: a canvas of 1210 x 862 has boxes of
    // 595 x 842, exactly an A4 page at zoom 1.
    void redraws_at_the_last_size_after_a_burst_of_resizes()
    {
        ShippedDocument shipped([](const QString& path) { return write_pdf(path, 2); });
        TheoryPage page(nullptr, nullptr);
        show_with_canvas(page, QSize(900, 650));
        const int before = page.spreads_drawn();
        for (int k = 30; k >= 0; --k) page.resize(page_size_for(page, QSize(1210 - 10 * k, 862 - 7 * k)));
        QTRY_COMPARE(page.canvas()->canvas_size(), QSize(1210, 862));
        wait_past_the_redraw_delay();
        QCOMPARE(page.spreads_drawn(), before + 1);
        QCOMPARE(page.first_image().size(), QSize(595, 842));
        QCOMPARE(page.second_image().size(), QSize(595, 842));
    }

    void nothing_is_rendered_before_the_page_is_shown()
    {
        ShippedDocument shipped([](const QString& path) { return write_pdf(path, 2); });
        TheoryPage page(nullptr, nullptr);
        page.resize(900, 700);
        wait_past_the_redraw_delay();
        QVERIFY(page.first_image().isNull());
        QCOMPARE(page.spreads_drawn(), 0);
        page.show();
        QTRY_VERIFY(!page.first_image().isNull());
    }

    void a_broken_page_gets_a_note_and_the_viewer_goes_on()
    {
        ShippedDocument shipped([](const QString& path) { return write_bytes(path, pdf_with_missing_second_page()); });
        TheoryPage page(nullptr, nullptr);
        QVERIFY(messages.isEmpty());
        show_at(page, QSize(900, 700));
        QVERIFY(page.second_image().isNull());
        QCOMPARE(page.canvas()->image_boxes().size(), std::size_t(1));
        QTest::mouseClick(page.next_button(), Qt::LeftButton);
        QCOMPARE(page.page_label_text(), QString("Стр. 2 из 2"));
        QVERIFY(page.first_image().isNull());
        QVERIFY(page.canvas()->image_boxes().empty());
    }

    // Ctrl and the wheel (whole notches, or smaller deltas summed to 120) and the keys step the zoom
    // by 25 % between the fit and 400 %; every step renders the pages afresh at the new size.
    void zoom_by_wheel_and_keys()
    {
        ShippedDocument shipped([](const QString& path) { return write_pdf(path, 5); });
        TheoryPage page(nullptr, nullptr);
        show_at(page, QSize(1000, 700));
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const QSize fitted = page.first_image().size();
        QWidget* area = page.canvas()->viewport();
        const QPoint middle = area->rect().center();
        auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
            QWheelEvent event(middle, area->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &event);
        };
        auto expect = [&](int percent) {
            QCOMPARE(page.zoom_percent(), percent);
            // Rendered at the zoomed size, not a stretched copy of the fitted pages.
            // (the fitted width is rounded up to whole pixels, the zoomed one after the zoom)
            QVERIFY2(qAbs(page.first_image().width() - fitted.width() * percent / 100.0) <= 1.0 + percent / 100.0,
                     qPrintable(QString::number(page.first_image().width())));
            QCOMPARE(page.canvas()->horizontalScrollBar()->maximum() > 0, percent > 100);
            QCOMPARE(page.canvas()->verticalScrollBar()->maximum() > 0, percent > 100);
        };
        wheel(120);
        expect(125);
        wheel(60);  // half a notch of a smooth wheel: not yet
        expect(125);
        wheel(60);
        expect(150);
        for (int i = 0; i < 8; ++i) wheel(15);  // a touchpad's small deltas
        expect(175);
        QTest::keyClick(&page, Qt::Key_Equal, Qt::ControlModifier);
        expect(200);
        QTest::keyClick(&page, Qt::Key_Minus, Qt::ControlModifier);
        expect(175);
        wheel(-240);
        expect(125);
        for (int i = 0; i < 20; ++i) QTest::keyClick(&page, Qt::Key_Equal, Qt::ControlModifier);
        expect(400);
        // Paging keeps the zoom and shows the new spread from its top.
        page.canvas()->verticalScrollBar()->setValue(page.canvas()->verticalScrollBar()->maximum());
        QTest::mouseClick(page.next_button(), Qt::LeftButton);
        QCOMPARE(page.page_label_text(), QString("Стр. 3 - 4 из 5"));
        expect(400);
        QCOMPARE(page.canvas()->verticalScrollBar()->value(), page.canvas()->verticalScrollBar()->minimum());
        // Without Ctrl the wheel scrolls.
        const int top = page.canvas()->verticalScrollBar()->value();
        wheel(-120, Qt::NoModifier);
        expect(400);
        QVERIFY(page.canvas()->verticalScrollBar()->value() > top);
        QTest::keyClick(&page, Qt::Key_0, Qt::ControlModifier);
        expect(100);
        QTest::keyClick(&page, Qt::Key_Minus, Qt::ControlModifier);
        expect(100);
        QCOMPARE(page.first_image().size(), fitted);
    }

    // Zooming with the wheel keeps the point of the page under the pointer where it was.
    void zoom_keeps_the_point_under_the_pointer()
    {
        ShippedDocument shipped([](const QString& path) { return write_pdf(path, 2); });
        TheoryPage page(nullptr, nullptr);
        show_at(page, QSize(1000, 700));
        QWidget* area = page.canvas()->viewport();
        const QPoint pointer(area->width() * 3 / 4, area->height() / 3);
        const QPointF before = QPointF(page.canvas()->scroll_position() + pointer);
        for (int i = 0; i < 4; ++i) {
            QWheelEvent event(pointer, area->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &event);
        }
        QCOMPARE(page.zoom_percent(), 200);
        const QPointF after = QPointF(page.canvas()->scroll_position() + pointer);
        // The spread doubled about the canvas's origin.
        QVERIFY2((after - 2.0 * before).manhattanLength() <= 3.0,
                 qPrintable(QString("%1,%2 vs %3,%4").arg(after.x()).arg(after.y()).arg(before.x()).arg(before.y())));
    }

    void fonts_follow_the_screen_tier_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("points");
        QTest::newRow("wide") << QSize(2560, 1440) << 12;
        QTest::newRow("medium") << QSize(1920, 1080) << 11;
        QTest::newRow("narrow") << QSize(1366, 768) << 10;
    }
    void fonts_follow_the_screen_tier()
    {
        QFETCH(QSize, screen);
        QFETCH(int, points);
        set_screen_size_override(screen);
        ShippedDocument shipped([](const QString& path) { return write_pdf(path, 1); });
        TheoryPage page(nullptr, nullptr);
        // The three buttons of the bar, the page label (with its number field) and every control
        // of the reading tools: the theory page's one style.
        QStringList texts;
        for (QPushButton* b : page.findChildren<QPushButton*>()) texts << b->text();
        for (const QString text : {"◀ Предыдущие 2", "Следующие 2 ▶", "🔙 Назад в меню"})
            QVERIFY2(texts.contains(text), qPrintable(texts.join(", ")));
        QList<QWidget*> controls;
        for (QWidget* w : page.findChildren<QWidget*>())
            if (qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w)) controls << w;
        QVERIFY(controls.size() >= 6);
        for (QWidget* w : controls) {
            QCOMPARE(w->font().family(), QString("Arial"));
            QCOMPARE(w->font().pointSize(), points);
        }
    }
};

QTEST_MAIN(TheoryPageTest)
#include "test_theory_page.moc"
