// The floor for bench_startup: a Qt Widgets program that shows one plain window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(200, 32);
    window.show();
    return app.exec();
}
