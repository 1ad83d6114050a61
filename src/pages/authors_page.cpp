// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/authors_page.h"

#include "ui/character_width.h"
#include "ui/command_line.h"
#include "ui/deployment_content.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/page_controller.h"
#include "ui/resource_path.h"
#include "ui/screen.h"
#include "ui/width_fitting.h"

#include <mupdf/fitz/version.h>
#include <qcustomplot.h>

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>
#include <algorithm>

namespace {
// Base sizes, each used through scaled_size(); spacings in pixels, fonts in points.
namespace base {
constexpr int top_band_space = 10;
constexpr int logo_width = 200, logo_space = 20, logo_fallback_font = 40;
constexpr int institution_font = 20, institution_2_above = 5, institution_2_below = 10;
constexpr int faculty_font = 16, faculty_above = 5, faculty_below = 20;
constexpr int authors_band_space = 20;
constexpr int photo_width = 300, photo_fallback_font = 12;
constexpr int name_font = 18, name_space = 5;
constexpr int supervisor_band_space = 10, supervisor_font = 18;
constexpr int button_band_above = 20, button_band_below = 10;
constexpr int button_font = 14, button_chars = 15, button_space = 20;
constexpr int small_screen_band_space = 5;
}  // namespace base
// The one size that is not scaled.
constexpr int outer_margin = 10;

// Made without a parent: the label gets one when the layout holding it is installed on a widget,
// so each label returned must be added to a layout.
QLabel* centred_label(const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A band spanning the content's width with `above` and `below` pixels of free space.
template <typename Layout>
Layout* add_band(QWidget* content, QVBoxLayout* content_layout, const char* name, int above, int below, int stretch)
{
    // The band is a widget of its own so that it can carry its own margins. Callers receive only
    // the layout and reach the band through parentWidget().
    auto* band = new QWidget(content);
    band->setObjectName(QLatin1String(name));
    auto* layout = new Layout(band);
    layout->setContentsMargins(0, above, 0, below);
    // Layout spacing is zero throughout the page, so the gaps are just those added explicitly and
    // scale with the screen.
    layout->setSpacing(0);
    // A band with stretch 0 keeps the height it needs; the authors band, added with 1, takes up
    // the spare height.
    content_layout->addWidget(band, stretch);
    return layout;
}
}  // namespace

// The tighter side decides, and growth stops at 1.2. A 1280×720 screen gives about 0.667, so a
// 200-pixel logo becomes 133; 2560×1440 would give 1.33 and is held at 1.2, so the logo becomes
// 240.
double authors_scale_factor(QSize screen) { return std::min({screen.width() / 1920.0, screen.height() / 1080.0, 1.2}); }

// One short side is enough: 1366×700 counts as small, while exactly 1024×768 does not.
bool is_small_screen(QSize screen) { return screen.width() < 1024 || screen.height() < 768; }

// The fraction is dropped, not rounded: 5 at a factor of 0.7 gives 3. Small sizes can therefore
// reach 0 at very small factors.
int scale_by(int n, double factor) { return int(n * factor); }

AboutBox about_program()
{
    AboutBox box;
    box.title = QStringLiteral("О программе");
    // All six values go into one arg() call, which replaces the placeholders in a single pass, so
    // a percent sign inside a value is not taken for another placeholder. The Qt version is the
    // one running, while the other library versions are fixed when the program is built.
    box.text = QStringLiteral(
                   "Скиталия %1\n"
                   "Компьютерная демонстрация по курсу \"Статистическая физика\": случайное блуждание.\n\n"
                   "%2\n"
                   "Это свободная программа: её можно изменять и распространять на условиях лицензии. "
                   "Гарантий нет в пределах, допускаемых законом.\n\n"
                   "Библиотеки:\nQt %3\nQCustomPlot %4\nMuPDF %5\nHighway %6")
                   .arg(program_version(), program_licence_line(), QString::fromLatin1(qVersion()),
                        QStringLiteral(QCUSTOMPLOT_VERSION_STR), QStringLiteral(FZ_VERSION),
                        QStringLiteral(SKITALIYA_HIGHWAY_VERSION));
    box.document_button = QStringLiteral("Текст лицензии");
    box.document_title = QStringLiteral("Лицензия GNU GPL, версия 3");
    const QString path = get_resource_path({QStringLiteral("LICENSE")});
    QFile file(path);
    // A failed opening leaves the document empty, so the one test that follows covers a missing,
    // an unreadable and an empty file alike. The replacement text names the path that was tried.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) box.document = QString::fromUtf8(file.readAll());
    if (box.document.isEmpty())
        box.document = QStringLiteral(
                           "Текст лицензии не прочитан: файла «%1» нет, он пуст или не открывается.\n"
                           "Программа распространяется по лицензии GNU GPL версии 3 или любой более "
                           "поздней; её текст: https://www.gnu.org/licenses/gpl-3.0.html")
                           .arg(path);
    return box;
}

AuthorsPage::AuthorsPage(QWidget* parent, PageController* controller) : QFrame(parent), controller_(controller)
{
    setup_ui();
}

// Builds four bands from top to bottom: title with logos, authors, supervisor, buttons. It has to
// run once per page, since a Qt widget accepts only one layout; the constructor makes that call.
void AuthorsPage::setup_ui()
{
    const QSize screen = screen_size();
    // Set before any band is built, because the sizes below are scaled.
    scale_factor_ = authors_scale_factor(screen);

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(outer_margin, outer_margin, outer_margin, outer_margin);
    auto* content = new QFrame(this);
    page_layout->addWidget(content);
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);

    // Top band: logos at the edges, the title block centred between them.
    auto* top = add_band<QHBoxLayout>(content, content_layout, "top_band", scaled_size(base::top_band_space),
                                      scaled_size(base::top_band_space), 0);
    const QFont logo_fallback = arial(scaled_size(base::logo_fallback_font));
    const int logo_width = scaled_size(base::logo_width), logo_space = scaled_size(base::logo_space);
    auto* title_block = new QVBoxLayout;
    // This stretch and its twin at the end share the spare height equally, which keeps the lines
    // together in the middle.
    title_block->setSpacing(0);
    // Lines keep their own spacing; a band taller than them (a tall logo) centres them instead.
    title_block->addStretch(1);
    const QFont institution = arial(scaled_size(base::institution_font), QFont::Bold);
    const DeploymentContent deployment = read_deployment_content();
    title_block->addWidget(centred_label(deployment.institution_line_1, institution));
    title_block->addSpacing(scaled_size(base::institution_2_above));
    title_block->addWidget(centred_label(deployment.institution_line_2, institution));
    // The two gaps are scaled separately, each losing its fraction: at 0.75 they give 7 + 3 = 10,
    // where the sum 15 scaled at once would give 11.
    title_block->addSpacing(scaled_size(base::institution_2_below) + scaled_size(base::faculty_above));
    title_block->addWidget(
        centred_label(deployment.faculty, arial(scaled_size(base::faculty_font), QFont::Normal, true)));
    title_block->addSpacing(scaled_size(base::faculty_below));
    title_block->addStretch(1);

    QWidget* top_band = top->parentWidget();
    top->addSpacing(logo_space);
    top->addWidget(make_fitted_image_label(top_band, QStringLiteral("logo_tesk.png"), logo_width, QStringLiteral("🌀"),
                                           logo_fallback),
                   0, Qt::AlignVCenter);
    top->addSpacing(logo_space);
    // Only the title block stretches, so it takes the width left over and pushes the logos to the
    // band's edges.
    top->addLayout(title_block, 1);
    top->addSpacing(logo_space);
    top->addWidget(make_fitted_image_label(top_band, QStringLiteral("logo_vorn.png"), logo_width,
                                           QStringLiteral("🏛️"), logo_fallback),
                   0, Qt::AlignVCenter);
    top->addSpacing(logo_space);

    // Authors band: two columns of equal share, each a photograph above a name.
    auto* authors =
        add_band<QHBoxLayout>(content, content_layout, "authors_band", scaled_size(base::authors_band_space),
                              scaled_size(base::authors_band_space), 1);
    const QFont photo_fallback = arial(scaled_size(base::photo_fallback_font));
    const QFont name_font = arial(scaled_size(base::name_font), QFont::Bold);
    struct Author {
        QString photo;
        QString name;
    };
    // The temporary authors live as long as the loop, so holding them by reference is valid. A
    // further author would become one more column, sharing the width equally.
    for (const Author& author : {Author{deployment.first_author_photo, deployment.first_author},
                                 Author{deployment.second_author_photo, deployment.second_author}}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        // The fallback text is empty, so without a picture the column shows just the name under a
        // blank line.
        QLabel* photo = make_fitted_image_label(authors->parentWidget(), author.photo, scaled_size(base::photo_width),
                                                QString(), photo_fallback);
        // An empty label still keeps one line of its font, above the name.
        photo->setMinimumHeight(QFontMetrics(photo->font()).height());
        column->addWidget(photo, 0, Qt::AlignHCenter);
        column->addSpacing(scaled_size(base::name_space));
        column->addWidget(centred_label(author.name, name_font));
        column->addSpacing(scaled_size(base::name_space));
        // Spare height goes below the name, so photograph and name stay together at the top of the
        // column.
        column->addStretch(1);
        authors->addLayout(column, 1);
    }

    auto* supervisor =
        add_band<QVBoxLayout>(content, content_layout, "supervisor_band", scaled_size(base::supervisor_band_space),
                              scaled_size(base::supervisor_band_space), 0);
    supervisor->addWidget(centred_label(QStringLiteral("Руководитель: ") + deployment.supervisor,
                                        arial(scaled_size(base::supervisor_font), QFont::Bold)));

    // Button band: "Назад" at its right end, in this page's own button style.
    auto* button_band =
        add_band<QHBoxLayout>(content, content_layout, "button_band", scaled_size(base::button_band_above),
                              scaled_size(base::button_band_below), 0);
    const QFont button_font = arial(scaled_size(base::button_font));
    auto* back = new QPushButton(QStringLiteral("Назад"), button_band->parentWidget());
    back->setFont(button_font);
    // The width is given as a number of characters in the button's font, and that number is scaled
    // as well as the font: at 0.5 the 15 becomes 7.
    back->setFixedWidth(characters_to_pixels(button_font, scaled_size(base::button_chars)));
    connect(back, &QPushButton::clicked, this, &AuthorsPage::return_to_menu);
    // Esc takes the same route as a click on the button, through return_to_menu().
    install_page_shortcuts(this, {{{QKeySequence(Qt::Key_Escape)}, QStringLiteral("Esc"), back, [this] {
                                       return_to_menu();
                                   }}});
    // "ℹ О программе" at the band's left end, in the same style; "Назад" keeps the right end.
    auto* about = new QPushButton(QStringLiteral("ℹ О программе"), button_band->parentWidget());
    about->setObjectName(QStringLiteral("about_button"));
    about->setFont(button_font);
    about->setFixedWidth(characters_to_pixels(button_font, scaled_size(base::button_chars)));
    connect(about, &QPushButton::clicked, this, &AuthorsPage::show_about);
    button_band->addSpacing(scaled_size(base::button_space));
    button_band->addWidget(about);
    // The stretch takes all the free width between the two buttons and so holds them at opposite
    // ends, whatever the window's width.
    button_band->addStretch(1);
    button_band->addSpacing(scaled_size(base::button_space));
    button_band->addWidget(back);
    button_band->addSpacing(scaled_size(base::button_space));

    // Replaces the vertical margins that add_band() set, so it has to follow the creation of all
    // four bands. At 800×600 the factor is about 0.417: the authors band's margin drops from 8
    // pixels to 2. The casts give the list one element type, as the bands use different layout
    // classes.
    if (is_small_screen(screen)) {
        const int space = scaled_size(base::small_screen_band_space);
        for (QLayout* band : {static_cast<QLayout*>(top), static_cast<QLayout*>(authors),
                              static_cast<QLayout*>(supervisor), static_cast<QLayout*>(button_band)})
            band->setContentsMargins(0, space, 0, space);
    }
}

// The controller is used without a null check, so the page needs a valid one by the time the
// button or Esc is pressed.
void AuthorsPage::return_to_menu() { controller_->show_page(PageId::START); }

// The contents are put together anew at each click, so the licence file is read again every time.
void AuthorsPage::show_about() { show_about_box(this, about_program()); }
