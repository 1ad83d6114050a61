// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A theory page on a document made by the test: the shipped file's place, and showing the page
// with its canvas at a chosen size.
#pragma once

#include "pages/theory/spread_canvas.h"
#include "pages/theory/theory_page.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Runs the page's lookup in a fresh directory holding `images/theory.pdf` as `make` writes it.
struct ShippedDocument {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    explicit ShippedDocument(const std::function<bool(const QString&)>& make)
    {
        QDir(dir.path()).mkdir("images");
        if (make) make(dir.filePath("images/theory.pdf"));
        QDir::setCurrent(dir.path());
    }
    ~ShippedDocument() { QDir::setCurrent(previous); }
};

// Returns once a timer armed now has fired: every redraw the page armed before it, with its far
// shorter delay, has run by then, however slowly the test runs.
inline void wait_past_the_redraw_delay()
{
    // Shared with the timer, which may outlive a failed wait.
    auto fired = std::make_shared<bool>(false);
    QTimer::singleShot(50, [fired] { *fired = true; });
    QTRY_VERIFY(*fired);
}

inline void show_at(TheoryPage& page, QSize size)
{
    page.resize(size);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_COMPARE(page.canvas()->canvas_size(), page.canvas()->viewport()->size());
    QTRY_VERIFY(!page.first_image().isNull());
}

// The page's size that gives its canvas exactly `canvas` pixels, scroll bars left out.
inline QSize page_size_for(TheoryPage& page, QSize canvas)
{
    const QSize chrome = page.canvas()->size() - page.canvas()->viewport()->size();
    return page.size() + canvas + chrome - page.canvas()->size();
}

// Shown with a canvas of exactly `canvas` pixels, and its view drawn at that size.
inline void show_with_canvas(TheoryPage& page, QSize canvas)
{
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.resize(page_size_for(page, canvas));
    QTRY_COMPARE(page.canvas()->canvas_size(), canvas);
    wait_past_the_redraw_delay();
    QVERIFY(!page.first_image().isNull());
}
