/*
 * Checks the layout, fonts, drawing and keyboard focus of the page control at the size the window
 * gives it. The tests fill a control through addDesignPages() and then measure its geometry or
 * grab its pixels. Fonts are set on the control before the pages are added, while the first page
 * gets a different size of its own, so a page font leaking into the tabs would show up.
 */
#include "TsButton.h"
#include "TsPageControl.h"
#include "TsTabSheet.h"
#include "testing/pixels.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

// The page control as the window uses it: 601 x 523, four pages, tabs on top.
class PageControlTest : public QObject
{
    Q_OBJECT

    static QFont designFont(int pixels)
    {
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(pixels);
        return font;
    }

    static void addDesignPages(TsPageControl &control)
    {
        // The titles are plain char strings, so fromUtf8() is needed to turn their bytes into the
        // Cyrillic text.
        const char *titles[] = {"Главная", "Получить PRO версию", "Соглашение", "Часто задаваемые вопросы"};
        for (const char *title : titles)
            control.addTab(new TsTabSheet, QString::fromUtf8(title));
        // The first page has a bigger font of its own, for its contents only.
        control.widget(0)->setFont(designFont(15));
    }

    // Width of the dark pixels of one tab's text.
    static int tabTextWidth(TsPageControl &control, int index)
    {
        const QImage shot = pixels::grab(control.tabBar());
        // Drawn in from the tab's edges so that only the text is searched.
        const QRect tab = control.tabBar()->tabRect(index).adjusted(2, 3, -2, -2);
        return pixels::inkWhere(
                   shot, [](QRgb rgb) { return qGray(rgb) < 0x80; }, tab)
            .width();
    }

private Q_SLOTS:
    void pageAreaHoldsTheDesignedPages()
    {
        TsPageControl control;
        control.setFont(designFont(13));
        addDesignPages(control);
        control.resize(601, 523);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        const QRect area = control.pageArea();
        QVERIFY2(area.width() >= 590 && area.height() >= 490,
                 qPrintable(QStringLiteral("%1 x %2").arg(area.width()).arg(area.height())));
        // The area must lie inside the control and wholly below the tabs, so pages neither stick
        // out nor slide under the strip.
        QVERIFY(control.rect().contains(area));
        QVERIFY(control.tabBar()->geometry().bottom() < area.top());
    }

    void tabStripHeightFollowsTheFont()
    {
        const auto stripHeight = [](int pixels) {
            TsPageControl control;
            control.setFont(designFont(pixels));
            addDesignPages(control);
            control.resize(601, 523);
            return control.tabBar()->sizeHint().height();
        };
        // Only the order is checked, plus a lower bound of one line of text, so the exact padding
        // may change.
        QVERIFY(stripHeight(13) < stripHeight(20));
        QVERIFY(stripHeight(13) >= QFontMetrics(designFont(13)).height());
    }

    void tabsUseTheControlsFontRegularWhenSelected()
    {
        TsPageControl control;
        control.setFont(designFont(13));
        addDesignPages(control);
        control.resize(601, 523);
        QCOMPARE(control.tabBar()->font(), control.font());
        const int selected = tabTextWidth(control, 0);
        control.setCurrentIndex(1);
        // Bold text would be wider, so an equal width with the tab selected and unselected shows
        // that selection leaves the weight alone.
        QCOMPARE(tabTextWidth(control, 0), selected);
    }

    void skinnedTabsAndWhitePages()
    {
        // Green appears nowhere in the skin colours expected here, so any spot the control leaves
        // unpainted fails the comparison.
        pixels::Backdrop backdrop(Qt::green, QSize(620, 540));
        TsPageControl control(&backdrop);
        control.setFont(designFont(13));
        addDesignPages(control);
        control.setGeometry(0, 0, 601, 523);
        const QImage shot = pixels::grab(&backdrop);
        const QRect selected = control.tabBar()->tabRect(0);
        const QRect other = control.tabBar()->tabRect(1);
        QCOMPARE(pixels::at(shot, other.left() + 5, other.top() + 2), QRgb(0xC0C0C0));
        // The selected tab has no line at its bottom and runs into the white page, while the other
        // tab is closed off by the silver line.
        QCOMPARE(pixels::at(shot, selected.center().x(), selected.bottom()), QRgb(0xFFFFFF));
        QCOMPARE(pixels::at(shot, other.center().x(), other.bottom()), QRgb(0xC0C0C0));
        const QRect area = control.pageArea();
        QCOMPARE(pixels::at(shot, area.center().x(), area.center().y()), QRgb(0xFFFFFF));
        QCOMPARE(pixels::at(shot, 0, area.center().y()), QRgb(0xC0C0C0));
        // The last pixel of a control 601 x 523 in size, its bottom right corner.
        QCOMPARE(pixels::at(shot, 600, 522), QRgb(0xC0C0C0));
    }

    void tabsTakeTheFirstFocusOfTheWindow()
    {
        QWidget window;
        auto *control = new TsPageControl(&window);
        addDesignPages(*control);
        auto *button = new TsButton(control->widget(0));
        button->setGeometry(10, 10, 80, 25);
        control->setGeometry(0, 0, 601, 523);
        window.show();
        window.activateWindow();
        // Focus is given out only once the window is active, so asking earlier could find no focus
        // widget.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), control->tabBar());

        // One Tab must lead from the tabs straight to the button on the current page.
        QTest::keyClick(control->tabBar(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
    }
};

QTEST_MAIN(PageControlTest)
#include "pagecontrol_test.moc"
