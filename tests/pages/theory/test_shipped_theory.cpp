// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The shipped theory document: it opens on the theory page, every page renders, and it is the
// typeset form of the current docs/theory/theory.tex (its outline names the text's sections), so a
// text edited without the PDF rebuilt fails here.
#include "pages/theory/pdf_document.h"
#include "pages/theory/theory_page.h"
#include "theory_page_fixture.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString shipped_pdf = QStringLiteral(SKITALIYA_SOURCE_DIR "/images/theory.pdf");
const QString source_tex = QStringLiteral(SKITALIYA_SOURCE_DIR "/docs/theory/theory.tex");

// The numbered sections' titles in the order of the text, and the references' heading, which the
// text adds to the contents by hand.
QStringList section_titles()
{
    QFile file(source_tex);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList titles;
    static const QRegularExpression section(QStringLiteral(R"(^\\section\{([^{}\\]*)\})"),
                                            QRegularExpression::MultilineOption);
    for (auto it = section.globalMatch(text); it.hasNext();) titles << it.next().captured(1);
    if (text.contains(QStringLiteral("\\addcontentsline{toc}{section}{Литература}")))
        titles << QStringLiteral("Литература");
    return titles;
}

// Whether an image has anything but white on it.
bool has_ink(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(line[x]) < 224) return true;
    }
    return false;
}

}  // namespace

class ShippedTheoryTest : public QObject {
    Q_OBJECT

private slots:
    void init() { set_screen_size_override(QSize(1920, 1080)); }
    void cleanup() { set_screen_size_override(std::nullopt); }

    void the_outline_is_the_texts_sections()
    {
        const QStringList expected = section_titles();
        QVERIFY2(expected.size() > 10, qPrintable(QString::number(expected.size())));
        PdfDocument doc;
        QCOMPARE(doc.open(shipped_pdf), QString());
        QStringList top;
        for (const PdfOutlineEntry& entry : doc.outline())
            if (entry.depth == 0) {
                top << entry.title;
                QVERIFY2(entry.target.page >= 0 && entry.target.page < doc.page_count(), qPrintable(entry.title));
            }
        QCOMPARE(top, expected);
    }

    void every_page_renders()
    {
        PdfDocument doc;
        QCOMPARE(doc.open(shipped_pdf), QString());
        for (int i = 0; i < doc.page_count(); ++i) {
            QString error;
            const QImage image = doc.render_page(i, 0.25, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY2(!image.isNull() && has_ink(image), qPrintable(QString::number(i + 1)));
        }
    }

    // The page opens the shipped file as the program finds it and draws its first spread.
    void the_theory_page_shows_it()
    {
        QFile source(shipped_pdf);
        ShippedDocument shipped([&](const QString& path) { return source.copy(path); });
        QList<ShownMessage> messages;
        set_message_hook([&](const ShownMessage& m) { messages << m; });
        TheoryPage page(nullptr, nullptr);
        set_message_hook({});
        QVERIFY(messages.isEmpty());
        QVERIFY(!page.error_label());
        PdfDocument doc;
        QCOMPARE(doc.open(shipped_pdf), QString());
        QCOMPARE(page.total_pages(), doc.page_count());
        show_at(page, QSize(1400, 900));
        QVERIFY(has_ink(page.first_image().toImage()));
    }
};

QTEST_MAIN(ShippedTheoryTest)
#include "test_shipped_theory.moc"
