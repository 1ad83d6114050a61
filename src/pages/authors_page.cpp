#include "pages/authors_page.h"

#include "ui/character_width.h"
#include "ui/deployment_content.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/page_controller.h"
#include "ui/screen.h"
#include "ui/width_fitting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Base sizes, each used through scaled_size(); spacings in pixels, fonts in points.
constexpr int TOP_BAND_SPACE = 10;
constexpr int LOGO_WIDTH = 200, LOGO_SPACE = 20, LOGO_FALLBACK_FONT = 40;
constexpr int INSTITUTION_FONT = 20, INSTITUTION_2_ABOVE = 5, INSTITUTION_2_BELOW = 10;
constexpr int FACULTY_FONT = 16, FACULTY_ABOVE = 5, FACULTY_BELOW = 20;
constexpr int AUTHORS_BAND_SPACE = 20;
constexpr int PHOTO_WIDTH = 300, PHOTO_FALLBACK_FONT = 12;
constexpr int NAME_FONT = 18, NAME_SPACE = 5;
constexpr int SUPERVISOR_BAND_SPACE = 10, SUPERVISOR_FONT = 18;
constexpr int BUTTON_BAND_ABOVE = 20, BUTTON_BAND_BELOW = 10;
constexpr int BUTTON_FONT = 14, BUTTON_CHARS = 15, BUTTON_SPACE = 20;
constexpr int SMALL_SCREEN_BAND_SPACE = 5;
// The one size that is not scaled.
constexpr int OUTER_MARGIN = 10;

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
    auto* band = new QWidget(content);
    band->setObjectName(QLatin1String(name));
    auto* layout = new Layout(band);
    layout->setContentsMargins(0, above, 0, below);
    layout->setSpacing(0);
    content_layout->addWidget(band, stretch);
    return layout;
}
}  // namespace

double authors_scale_factor(QSize screen)
{
    return std::min({screen.width() / 1920.0, screen.height() / 1080.0, 1.2});
}

bool is_small_screen(QSize screen) { return screen.width() < 1024 || screen.height() < 768; }

int scale_by(int n, double factor) { return int(n * factor); }

AuthorsPage::AuthorsPage(QWidget* parent, PageController* controller)
    : QFrame(parent), controller(controller), parent(parent)
{
    setup_ui();
}

void AuthorsPage::setup_ui()
{
    const QSize screen = screen_size();
    scale_factor = authors_scale_factor(screen);

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(OUTER_MARGIN, OUTER_MARGIN, OUTER_MARGIN, OUTER_MARGIN);
    auto* content = new QFrame(this);
    page_layout->addWidget(content);
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);

    // Top band: logos at the edges, the title block centred between them.
    auto* top = add_band<QHBoxLayout>(content, content_layout, "top_band", scaled_size(TOP_BAND_SPACE),
                                      scaled_size(TOP_BAND_SPACE), 0);
    const QFont logo_fallback = arial(scaled_size(LOGO_FALLBACK_FONT));
    const int logo_width = scaled_size(LOGO_WIDTH), logo_space = scaled_size(LOGO_SPACE);
    auto* title_block = new QVBoxLayout;
    title_block->setSpacing(0);
    // Lines keep their own spacing; a band taller than them (a tall logo) centres them instead.
    title_block->addStretch(1);
    const QFont institution = arial(scaled_size(INSTITUTION_FONT), QFont::Bold);
    title_block->addWidget(centred_label(QString::fromUtf8(deployment::INSTITUTION_LINE_1), institution));
    title_block->addSpacing(scaled_size(INSTITUTION_2_ABOVE));
    title_block->addWidget(centred_label(QString::fromUtf8(deployment::INSTITUTION_LINE_2), institution));
    title_block->addSpacing(scaled_size(INSTITUTION_2_BELOW) + scaled_size(FACULTY_ABOVE));
    title_block->addWidget(centred_label(QString::fromUtf8(deployment::FACULTY),
                                         arial(scaled_size(FACULTY_FONT), QFont::Normal, true)));
    title_block->addSpacing(scaled_size(FACULTY_BELOW));
    title_block->addStretch(1);

    QWidget* top_band = top->parentWidget();
    top->addSpacing(logo_space);
    top->addWidget(make_fitted_image_label(top_band, QStringLiteral("logo_tesk.png"), logo_width,
                                           QStringLiteral("🌀"), logo_fallback), 0, Qt::AlignVCenter);
    top->addSpacing(logo_space);
    top->addLayout(title_block, 1);
    top->addSpacing(logo_space);
    top->addWidget(make_fitted_image_label(top_band, QStringLiteral("logo_vorn.png"), logo_width,
                                           QStringLiteral("🏛️"), logo_fallback), 0, Qt::AlignVCenter);
    top->addSpacing(logo_space);

    // Authors band: two columns of equal share, each a photograph above a name.
    auto* authors = add_band<QHBoxLayout>(content, content_layout, "authors_band", scaled_size(AUTHORS_BAND_SPACE),
                                          scaled_size(AUTHORS_BAND_SPACE), 1);
    const QFont photo_fallback = arial(scaled_size(PHOTO_FALLBACK_FONT));
    const QFont name_font = arial(scaled_size(NAME_FONT), QFont::Bold);
    struct Author {
        const char* photo;
        const char* name;
    };
    for (const Author& author : {Author{"vostal.jpg", deployment::FIRST_AUTHOR},
                                 Author{"merund.jpg", deployment::SECOND_AUTHOR}}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        QLabel* photo = make_fitted_image_label(authors->parentWidget(), QString::fromLatin1(author.photo),
                                                scaled_size(PHOTO_WIDTH), QString(), photo_fallback);
        // An empty label still keeps one line of its font, above the name.
        photo->setMinimumHeight(QFontMetrics(photo->font()).height());
        column->addWidget(photo, 0, Qt::AlignHCenter);
        column->addSpacing(scaled_size(NAME_SPACE));
        column->addWidget(centred_label(QString::fromUtf8(author.name), name_font));
        column->addSpacing(scaled_size(NAME_SPACE));
        column->addStretch(1);
        authors->addLayout(column, 1);
    }

    auto* supervisor = add_band<QVBoxLayout>(content, content_layout, "supervisor_band",
                                             scaled_size(SUPERVISOR_BAND_SPACE), scaled_size(SUPERVISOR_BAND_SPACE), 0);
    supervisor->addWidget(centred_label(QStringLiteral("Руководитель: ") + QString::fromUtf8(deployment::SUPERVISOR),
                                        arial(scaled_size(SUPERVISOR_FONT), QFont::Bold)));

    // Button band: "Назад" at its right end, in this page's own button style.
    auto* button_band = add_band<QHBoxLayout>(content, content_layout, "button_band", scaled_size(BUTTON_BAND_ABOVE),
                                              scaled_size(BUTTON_BAND_BELOW), 0);
    const QFont button_font = arial(scaled_size(BUTTON_FONT));
    auto* back = new QPushButton(QStringLiteral("Назад"), button_band->parentWidget());
    back->setFont(button_font);
    back->setFixedWidth(characters_to_pixels(button_font, scaled_size(BUTTON_CHARS)));
    connect(back, &QPushButton::clicked, this, &AuthorsPage::return_to_menu);
    install_page_shortcuts(this, {{{QKeySequence(Qt::Key_Escape)}, QStringLiteral("Esc"), back, [this] { return_to_menu(); }}});
    button_band->addStretch(1);
    button_band->addSpacing(scaled_size(BUTTON_SPACE));
    button_band->addWidget(back);
    button_band->addSpacing(scaled_size(BUTTON_SPACE));

    if (is_small_screen(screen)) {
        const int space = scaled_size(SMALL_SCREEN_BAND_SPACE);
        for (QLayout* band : {static_cast<QLayout*>(top), static_cast<QLayout*>(authors),
                              static_cast<QLayout*>(supervisor), static_cast<QLayout*>(button_band)})
            band->setContentsMargins(0, space, 0, space);
    }
}

void AuthorsPage::return_to_menu() { controller->show_page(QStringLiteral("StartPage")); }
