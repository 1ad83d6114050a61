// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/projector_mode.h"

#include "ui/app_settings.h"

#include <QApplication>
#include <QEvent>
#include <QPen>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A widget's own font at its normal size, and the scaled font the mode gave it (to tell that font
// from one the widget's code sets later).
const char* const base_font_key = "projector_base_font";
const char* const applied_font_key = "projector_applied_font";

// Whether the widget's font size is its own rather than inherited. Qt does not tell which font
// properties a widget set itself (its font's mask also holds its parent's), so the size is taken
// as its own when it differs from the size it would inherit: its parent's, or the application's
// for a window. Widgets are visited parents first, so that an inherited size has already followed
// its parent when the child is looked at.
bool sets_own_size(const QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_SetFont)) return false;
    const QWidget* parent = widget->isWindow() ? nullptr : widget->parentWidget();
    const QFont natural = parent ? parent->font() : QApplication::font(widget);
    const QFont font = widget->font();
    return font.pixelSize() != natural.pixelSize() || font.pointSizeF() != natural.pointSizeF();
}

// Every widget, each after its parent.
void visit_parents_first(QWidget* widget, const std::function<void(QWidget*)>& visit)
{
    visit(widget);
    for (QObject* child : widget->children())
        if (child->isWidgetType()) visit_parents_first(static_cast<QWidget*>(child), visit);
}

// A widget under a style sheet keeps the font it was given when the sheet was applied: a new
// application font reaches it only when its sheet is applied again. Outer sheets go first, and
// each round settles one more level of the sheet's own subtree (a sheet applies itself after its
// children), so two rounds reach the widgets it holds.
void reapply_style_sheets()
{
    QList<QWidget*> sheets;
    for (QWidget* widget : QApplication::allWidgets())
        if (!widget->styleSheet().isEmpty()) sheets << widget;
    const auto depth = [](const QWidget* w) {
        int d = 0;
        for (; w; w = w->parentWidget()) ++d;
        return d;
    };
    std::stable_sort(sheets.begin(), sheets.end(), [&](QWidget* a, QWidget* b) { return depth(a) < depth(b); });
    // The same sheet set again is not always polished again: cleared first, it is.
    for (int round = 0; round < 2; ++round)
        for (QWidget* widget : sheets) {
            const QString sheet = widget->styleSheet();
            widget->setStyleSheet(QString());
            widget->setStyleSheet(sheet);
        }
}

}  // namespace

QFont scaled_font(QFont font, double factor)
{
    if (factor == 1.0) return font;
    if (font.pixelSize() > 0) font.setPixelSize(int(std::ceil(font.pixelSize() * factor - 1e-9)));
    else if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QPen scaled_pen(QPen pen, double factor)
{
    if (factor == 1.0 || pen.style() == Qt::NoPen) return pen;
    pen.setWidthF((pen.widthF() == 0.0 ? 1.0 : pen.widthF()) * factor);
    return pen;
}

ProjectorMode& ProjectorMode::instance()
{
    static ProjectorMode* mode = new ProjectorMode;  // lives as long as the process
    return *mode;
}

void ProjectorMode::set_on(bool on)
{
    if (on == on_) return;
    on_ = on;
    static QFont normal_application_font, normal_caption_font;
    adjusting_ = true;
    if (on) {
        normal_application_font = QApplication::font();
        // The platform gives frames' captions a font of their own, which the application's font
        // does not reach.
        normal_caption_font = QApplication::font("QGroupBox");
        QApplication::setFont(scaled_font(normal_application_font, widget_text_scale));
        QApplication::setFont(scaled_font(normal_caption_font, widget_text_scale), "QGroupBox");
        for (QWidget* top : QApplication::topLevelWidgets())
            visit_parents_first(top, [this](QWidget* widget) { scale_widget(widget); });
        reapply_style_sheets();
        // Widgets made, or given a font, while the mode is on are scaled as their fonts arrive.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        QApplication::setFont(normal_application_font);
        QApplication::setFont(normal_caption_font, "QGroupBox");
        for (QWidget* widget : QApplication::allWidgets()) restore_widget(widget);
        reapply_style_sheets();
    }
    adjusting_ = false;
    emit changed(on);
}

void ProjectorMode::scale_widget(QWidget* widget)
{
    if (!sets_own_size(widget)) return;
    const QVariant applied = widget->property(applied_font_key);
    if (applied.isValid() && applied.value<QFont>() == widget->font()) return;
    const QFont base = widget->font();
    const QFont scaled = scaled_font(base, widget_text_scale);
    widget->setProperty(base_font_key, base);
    widget->setProperty(applied_font_key, scaled);
    widget->setFont(scaled);
}

void ProjectorMode::restore_widget(QWidget* widget)
{
    const QVariant base = widget->property(base_font_key);
    if (!base.isValid()) return;
    if (widget->property(applied_font_key).value<QFont>() == widget->font()) widget->setFont(base.value<QFont>());
    widget->setProperty(base_font_key, QVariant());
    widget->setProperty(applied_font_key, QVariant());
}

bool ProjectorMode::eventFilter(QObject* watched, QEvent* event)
{
    if (!adjusting_ && (event->type() == QEvent::FontChange || event->type() == QEvent::Polish) &&
        watched->isWidgetType()) {
        adjusting_ = true;
        scale_widget(static_cast<QWidget*>(watched));
        adjusting_ = false;
    }
    return QObject::eventFilter(watched, event);
}

void choose_projector_mode(bool on)
{
    AppSettings().set_projector_mode(on);
    ProjectorMode::instance().set_on(on);
}

QAbstractButton* make_projector_toggle(QWidget* parent)
{
    auto* toggle = new QPushButton(QStringLiteral("📽 Режим проектора"), parent);
    toggle->setCheckable(true);
    toggle->setChecked(ProjectorMode::instance().on());
    toggle->setToolTip(QStringLiteral("Крупные надписи и толстые линии для показа в аудитории"));
    QObject::connect(toggle, &QAbstractButton::toggled, toggle, [](bool on) {
        if (on != ProjectorMode::instance().on()) choose_projector_mode(on);
    });
    QObject::connect(&ProjectorMode::instance(), &ProjectorMode::changed, toggle,
                     [toggle](bool on) { toggle->setChecked(on); });
    return toggle;
}
