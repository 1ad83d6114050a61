// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The allocator setting of the entry point: large blocks stay mapped (and so go back to the system
// when freed) also after a large block was freed, which glibc's sliding threshold would prevent.
#include "walk/particle/allocator_policy.h"

#include <QtTest>

#include <cstdlib>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

class TestAllocatorPolicy : public QObject {
    Q_OBJECT

private slots:
    void large_blocks_stay_mapped()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(M_MMAP_THRESHOLD) || !defined(__GLIBC__)
        QSKIP("needs glibc's own allocator");
#else
        keep_large_blocks_mapped();
        constexpr std::size_t size = std::size_t(8) << 20;
        for (int round = 0; round < 3; ++round) {
            const std::size_t before = mallinfo2().hblkhd;
            void* block = std::malloc(size);
            QVERIFY(block);
            const std::size_t during = mallinfo2().hblkhd;
            std::free(block);
            QVERIFY2(during >= before + size, qPrintable(QStringLiteral("round %1: block not mapped").arg(round)));
        }
#endif
    }
};

QTEST_MAIN(TestAllocatorPolicy)
#include "test_allocator_policy.moc"
