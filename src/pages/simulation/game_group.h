// The game group of the control panel (the two guessing modes): the score lines, the four option
// buttons, "🔄 Новая игра" and, from the first guess on, the accuracy line. Built once, the first
// time a guessing mode is chosen, and kept for the page's lifetime. Widgets only: the rules and the
// score are the model's GuessingGame, and the page acts on the signals.
#pragma once

#include "walk/movement_mode.h"

#include <QList>
#include <QObject>

#include <vector>

class GuessingGame;
class QFrame;
class QLabel;
class QPushButton;

class GameGroup : public QObject {
    Q_OBJECT
public:
    // `content`: the panel's content frame, the future parent of `guessing_frame`.
    GameGroup(QFrame* content, QObject* parent);

    // Builds the group in a new, hidden `guessing_frame`; the panel places it.
    void setup_guessing_controls();

    // Option button i shows the option text of `options[i]` and is enabled.
    void show_options(const std::vector<MovementMode>& options);
    // Whether option button `index` (0..3) exists and takes a guess now.
    bool takes_guess(int index) const;
    void disable_options();
    // The score lines, and the accuracy line once a guess was made (created by the first).
    void show_score(const GuessingGame& game);

    QFrame* guessing_frame = nullptr;  // absent until built
    QList<QPushButton*> guess_buttons;
    QPushButton* new_game_btn = nullptr;
    QLabel* score_label = nullptr;
    QLabel* games_label = nullptr;
    QLabel* accuracy_label = nullptr;  // absent until the first guess

signals:
    void option_chosen(int index);
    void new_game_requested();

private:
    QFrame* content_;
};
