// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts (the save dialog, its overwrite question, standard buttons) in Russian, like the
// rest of the interface.
#pragma once

class QCoreApplication;

// Installs Qt's Russian translations (qtbase_ru.qm from Qt's translations folder, Debian's
// qt6-translations-l10n) into `app`, whatever the user's locale; call once, before any window is
// built. Returns false, leaving Qt's English texts, when the translations are not installed.
bool install_russian_qt_translations(QCoreApplication& app);
