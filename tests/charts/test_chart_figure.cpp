// Rules every chart figure keeps whatever the user's settings: numbers with a decimal point.
#include "charts/chart_style.h"

#include <QtTest>

class TestChartFigure : public QObject {
    Q_OBJECT
private slots:
    void ticks_use_a_point_under_a_russian_locale();
};

void TestChartFigure::ticks_use_a_point_under_a_russian_locale()
{
    // What LANG=ru_RU.UTF-8 makes the default.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ChartFigure fig(80.0);
    fig.set_size(QSize(400, 240));
    fig.xAxis->setRange(0.0, 1.0);
    fig.yAxis->setRange(-2.0, 2.0);
    fig.replot();
    QLocale::setDefault(QLocale::c());
    const QStringList labels = QStringList(fig.xAxis->tickVectorLabels().toList()) + fig.yAxis->tickVectorLabels().toList();
    QVERIFY2(labels.contains(QStringLiteral("0.2")), qPrintable(labels.join(QLatin1Char(' '))));
    for (const QString& label : labels) QVERIFY2(!label.contains(QLatin1Char(',')), qPrintable(label));
}

QTEST_MAIN(TestChartFigure)
#include "test_chart_figure.moc"
