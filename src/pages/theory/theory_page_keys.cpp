// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory page's keys, apart from the page's layout and reading: one table of what each key does.
#include "pages/theory/theory_page.h"

#include "pages/theory/page_field.h"
#include "pages/theory/reading_bar.h"
#include "pages/theory/spread_canvas.h"
#include "ui/keyboard.h"

#include <QPushButton>

namespace {

// Arrow keys scroll by this many pixels.
constexpr int key_scroll_step = 60;

}  // namespace

// Builds the shortcut table and hands it to install_page_shortcuts. Button pointers are read while
// the table is built, so the bar and buttons must exist before this runs; the actions run only
// when a key is pressed and look up the page's members then.
void TheoryPage::setup_keys(QPushButton* back_btn)
{
    // Turns the key codes of one row into a list of sequences, so that several keys, such as Right
    // and PageDown, share one action.
    const auto keys = [](std::initializer_list<QKeyCombination> list) {
        QList<QKeySequence> sequences;
        for (QKeyCombination key : list) sequences.append(QKeySequence(key));
        return sequences;
    };
    // Copied into the four scrolling actions, so it outlives this function. The canvas is tested
    // at each key press because a page whose document failed has none.
    const auto scroll = [this](QPoint delta) {
        if (canvas_) canvas_->scroll_by(delta);
    };
    // Each row gives the keys, their readable name, the button they belong to and the action. Rows
    // without a button pass an empty name and null. A positive delta goes down or right: Down
    // passes (0, 60), Shift+Left (-60, 0).
    install_page_shortcuts(
        this,
        {
            {keys({Qt::Key_Right, Qt::Key_PageDown}), QStringLiteral("→ / PageDown"), next_button(),
             [this] { next_page(); }},
            {keys({Qt::Key_Left, Qt::Key_PageUp}), QStringLiteral("← / PageUp"), prev_button(),
             [this] { prev_page(); }},
            {keys({Qt::Key_Home}), QString(), nullptr, [this] { first_spread(); }},
            {keys({Qt::Key_End}), QString(), nullptr, [this] { last_spread(); }},
            {keys({Qt::Key_Escape}), QStringLiteral("Esc"), back_btn, [this] { return_to_menu(); }},
            {keys({Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::Key_Plus}), QString(), nullptr, [this] { zoom_in(); }},
            {keys({Qt::CTRL | Qt::Key_Minus}), QString(), nullptr, [this] { zoom_out(); }},
            {keys({Qt::CTRL | Qt::Key_0}), QString(), nullptr, [this] { reset_zoom(); }},
            {keys({Qt::Key_Down}), QString(), nullptr, [scroll] { scroll(QPoint(0, key_scroll_step)); }},
            {keys({Qt::Key_Up}), QString(), nullptr, [scroll] { scroll(QPoint(0, -key_scroll_step)); }},
            {keys({Qt::SHIFT | Qt::Key_Right}), QString(), nullptr, [scroll] { scroll(QPoint(key_scroll_step, 0)); }},
            {keys({Qt::SHIFT | Qt::Key_Left}), QString(), nullptr, [scroll] { scroll(QPoint(-key_scroll_step, 0)); }},
            {keys({Qt::CTRL | Qt::Key_F}), QStringLiteral("Ctrl+F"), bar_ ? bar_->search_button() : nullptr,
             [this] { open_search(); }},
            {keys({Qt::Key_F3}), QString(), nullptr,
             [this] {
                 // F3 and Shift+F3 do nothing while the search bar is closed, even if an earlier
                 // search left matches.
                 if (search_shown()) find_next();
             }},
            {keys({Qt::SHIFT | Qt::Key_F3}), QString(), nullptr,
             [this] {
                 if (search_shown()) find_previous();
             }},
            {keys({Qt::Key_F9}), QStringLiteral("F9"), bar_ ? bar_->contents_button() : nullptr,
             [this] { toggle_contents(); }},
            {keys({Qt::CTRL | Qt::Key_G}), QString(), nullptr,
             [this] {
                 // Tested at the key press, since the shortcut is installed with or without a bar.
                 if (bar_) bar_->page_field()->focus_for_typing();
             }},
        });
}
