// Another program for the real-window tests, at either end of a drag between programs:
//   dragsource X Y W H [file...]
// A small window that starts a drag of the files named on its command line (with their names as
// text, as file managers offer them) when it is pressed, and takes any drop of files. It prints
// "ready" once it is on the screen, then a line for each drag it made or took:
//   dropped | refused                        how its own drag ended
//   over                                     another program's drag of files came in and it said
//                                            it takes it; the answer has left for the source
//   drop <proposed> <possible> <uri>...      a drop it took ("copy", "copy+move", ...)
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

QByteArray actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "none";
    }
}

QByteArray actionNames(Qt::DropActions actions)
{
    QByteArrayList names;
    for (Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if (actions.testFlag(action))
            names.append(actionName(action));
    }
    return names.isEmpty() ? QByteArray("none") : names.join('+');
}

class Source : public QWidget
{
public:
    explicit Source(QList<QUrl> urls) : m_urls(std::move(urls)) { setAcceptDrops(true); }

protected:
    // A press is for this window only once the server has put it on the screen.
    void showEvent(QShowEvent*) override { windowHandle()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !m_ready && windowHandle()->isExposed()) {
            m_ready = true;
            say("ready");
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent*) override
    {
        if (m_urls.isEmpty())
            return;
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        QStringList names;
        for (const QUrl& url : m_urls)
            names.append(url.toLocalFile());
        data->setText(names.join(QLatin1Char('\n')));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        say(done == Qt::CopyAction ? "dropped" : "refused");
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!event->mimeData()->hasUrls())
            return;
        event->acceptProposedAction();
        if (event->source())
            return; // its own drag, still over the window it started from
        // The answer goes out once this event is handled: "over" follows it, so a release sent
        // after reading it reaches the source behind the answer.
        QTimer::singleShot(0, this, [] {
            if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
                xcb_flush(x11->connection());
            say("over");
        });
    }
    void dropEvent(QDropEvent* event) override
    {
        QByteArray line =
            "drop " + actionName(event->proposedAction()) + ' ' + actionNames(event->possibleActions());
        for (const QUrl& url : event->mimeData()->urls())
            line += ' ' + url.toEncoded();
        event->acceptProposedAction();
        say(line);
    }

private:
    QList<QUrl> m_urls;
    bool m_ready = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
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
