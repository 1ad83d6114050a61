// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The projector mode on widgets: explicitly set font sizes 1.4 times larger while it is on and
// exactly as before once it is off, inherited sizes not scaled twice, widgets made or given a font
// while it is on scaled too; the toggles follow the mode and store the user's choice.
#include "support/settings_fixture.h"
#include "ui/app_settings.h"
#include "ui/projector_mode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPen>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QFont)

class ProjectorModeTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ProjectorMode::instance().set_on(false); }
    void scaled_font_and_pen_data();
    void scaled_font_and_pen();
    void widget_fonts_scale_and_come_back_data();
    void widget_fonts_scale_and_come_back();
    void inherited_size_is_not_scaled_twice();
    void toggles_follow_the_mode_and_store_the_choice();
};

void ProjectorModeTest::scaled_font_and_pen_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QFont>("scaled");
    QFont pt10(QStringLiteral("Arial"), 10), pt14(QStringLiteral("Arial"), 14);
    QFont px13(QStringLiteral("Arial")), px19(QStringLiteral("Arial"));
    px13.setPixelSize(13);
    px19.setPixelSize(19);  // 13 x 1.4 = 18.2, rounded up so that the factor is never missed
    QFont px10 = px13, px14 = px13;
    px10.setPixelSize(10);
    px14.setPixelSize(14);  // exactly 14: no rounding up past a whole pixel
    QTest::newRow("points") << pt10 << pt14;
    QTest::newRow("pixels, rounded up") << px13 << px19;
    QTest::newRow("pixels, exact") << px10 << px14;
}

void ProjectorModeTest::scaled_font_and_pen()
{
    QFETCH(QFont, font);
    QFETCH(QFont, scaled);
    QCOMPARE(scaled_font(font, widget_text_scale), scaled);
    QCOMPARE(scaled_font(font, 1.0), font);
    QCOMPARE(scaled_pen(QPen(Qt::red, 1.5), 2.0).widthF(), 3.0);
    QCOMPARE(scaled_pen(QPen(Qt::red, 0), 2.0).widthF(), 2.0);  // a cosmetic hairline counts as 1 px
    QCOMPARE(scaled_pen(QPen(Qt::NoPen), 2.0).style(), Qt::NoPen);
}

void ProjectorModeTest::widget_fonts_scale_and_come_back_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("made_while_on");
    QFont px(QStringLiteral("DejaVu Sans"));
    px.setPixelSize(15);
    QFont bold(QStringLiteral("Arial"), 11, QFont::Bold);
    QTest::newRow("points, made before") << QFont(QStringLiteral("Arial"), 12) << false;
    QTest::newRow("pixels, made before") << px << false;
    QTest::newRow("bold points, made while on") << bold << true;
    QTest::newRow("pixels, made while on") << px << true;
}

// The real sizes compared, not the helper's word: a widget's font is what it draws with.
void ProjectorModeTest::widget_fonts_scale_and_come_back()
{
    QFETCH(QFont, font);
    QFETCH(bool, made_while_on);
    const auto size = [](const QFont& f) { return f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF(); };
    std::unique_ptr<QLabel> label;
    const auto make = [&] {
        label = std::make_unique<QLabel>(QStringLiteral("Скорость"));
        label->setFont(font);
    };
    if (!made_while_on) make();
    ProjectorMode::instance().set_on(true);
    if (made_while_on) make();
    label->show();
    QVERIFY(size(label->font()) >= 1.4 * size(font) - 1e-9);
    QVERIFY(size(label->font()) < 1.4 * size(font) + 1.0);
    QCOMPARE(label->font().bold(), font.bold());

    // The widget's code sets a font afresh while the mode is on: that font is scaled in turn.
    QFont other = font;
    other.setItalic(true);
    label->setFont(other);
    QVERIFY(size(label->font()) >= 1.4 * size(font) - 1e-9);
    QVERIFY(label->font().italic());

    ProjectorMode::instance().set_on(false);
    QCOMPARE(label->font(), other);
}

void ProjectorModeTest::inherited_size_is_not_scaled_twice()
{
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    parent.setFont(QFont(QStringLiteral("Arial"), 10));
    auto* child = new QLabel(QStringLiteral("x"), &parent);
    QFont bold_only;
    bold_only.setBold(true);  // sets the weight alone: the size stays the parent's
    child->setFont(bold_only);
    layout->addWidget(child);
    parent.show();
    const qreal before = child->font().pointSizeF();
    const qreal app_before = QApplication::font().pointSizeF();
    ProjectorMode::instance().set_on(true);
    QCOMPARE(parent.font().pointSizeF(), 14.0);
    QCOMPARE(child->font().pointSizeF(), before * 1.4);
    QVERIFY(child->font().bold());
    QCOMPARE(QApplication::font().pointSizeF(), app_before * 1.4);
    ProjectorMode::instance().set_on(false);
    QCOMPARE(child->font().pointSizeF(), before);
    QCOMPARE(QApplication::font().pointSizeF(), app_before);
}

void ProjectorModeTest::toggles_follow_the_mode_and_store_the_choice()
{
    const ScratchSettings settings;
    QWidget page;
    QAbstractButton* first = make_projector_toggle(&page);
    QAbstractButton* second = make_projector_toggle(&page);
    QCOMPARE(first->text(), QStringLiteral("📽 Режим проектора"));
    QVERIFY(first->isCheckable());
    QVERIFY(!first->isChecked());

    for (bool on : {true, false, true}) {
        QAbstractButton* clicked = on ? first : second;
        clicked->click();
        QCOMPARE(ProjectorMode::instance().on(), on);
        QCOMPARE(first->isChecked(), on);
        QCOMPARE(second->isChecked(), on);
        QCOMPARE(AppSettings().projector_mode(), on);
        QVERIFY(settings.bytes(settings.path()).contains(on ? "projector=true" : "projector=false"));
    }
    // Switched on elsewhere (the command line): the toggles show it, nothing is stored.
    ProjectorMode::instance().set_on(false);
    QVERIFY(!first->isChecked());
    QCOMPARE(AppSettings().projector_mode(), true);
    // A toggle made while the mode is on starts checked.
    ProjectorMode::instance().set_on(true);
    QVERIFY(make_projector_toggle(&page)->isChecked());
}

QTEST_MAIN(ProjectorModeTest)
#include "test_projector_mode.moc"
