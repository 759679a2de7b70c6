// The floors the launcher's start-up is measured against: the same application set-up
// and a frameless top-level window of the launcher's outer size, with nothing in it, or
// (built with BENCH_ONE_LINE, as text_window) one line of Russian text in a label: what
// any window with text pays before it draws a glyph.

#include <QApplication>
#include <QWidget>
#ifdef BENCH_ONE_LINE
#include <QLabel>
#endif

namespace
{
// The launcher's skinned frame: its 601 x 539 client area inside title bar and border.
constexpr int kWidth = 617;
constexpr int kHeight = 577;
} // namespace

int main(int argc, char *argv[])
{
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    QApplication::setDesktopFileName(QStringLiteral("ru.kavorin.zumtrix"));

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(kWidth, kHeight);
#ifdef BENCH_ONE_LINE
    QLabel line(QStringLiteral("Выберите браузер для накрутки:"), &window);
    line.move(8, 8);
#endif
    window.show();
    return QApplication::exec();
}
