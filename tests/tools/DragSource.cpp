// Another program for the real-window tests: a small window that starts a drag of the files
// named on its command line (with their names as text, as file managers offer them) when it
// is pressed. It prints "ready" once it is on the screen and the drag's outcome when it ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget
{
public:
    explicit Source(QList<QUrl> urls) : m_urls(std::move(urls)) {}

protected:
    void showEvent(QShowEvent*) override
    {
        std::printf("ready\n");
        std::fflush(stdout);
    }
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        QStringList names;
        for (const QUrl& url : m_urls)
            names.append(url.toLocalFile());
        data->setText(names.join(QLatin1Char('\n')));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "dropped" : "refused");
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // dragsource X Y W H file...
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return 2;
    QList<QUrl> urls;
    for (qsizetype i = 5; i < args.size(); ++i)
        urls.append(QUrl::fromLocalFile(args.at(i)));
    Source source(urls);
    source.setWindowFlag(Qt::FramelessWindowHint);
    source.setAutoFillBackground(true);
    QPalette palette = source.palette();
    palette.setColor(QPalette::Window, QColor(70, 130, 180));
    source.setPalette(palette);
    source.setGeometry(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt());
    source.show();
    return app.exec();
}
