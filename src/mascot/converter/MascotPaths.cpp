// mascot-paths: turns one of Pip's figures, drawn as an SVG, into the C++ of its path namespace.
//
//   mascot-paths FIGURE.svg OUTPUT.inc NAMESPACE
//
// Every <path> with an id becomes `const PipPath& NAMESPACE::id()`, in document order. The
// drawing's width is one unit: coordinates are divided by the viewBox width and rounded to four
// decimals. Path data may use only absolute M, L, H, V, C and Z, every subpath must be closed,
// and nothing may carry a transform, so that what is drawn is exactly what is stored.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>

namespace {

struct Op
{
    char verb; // 'M', 'L', 'C' or 'Z'
    QList<double> points;
};

struct Figure
{
    double width = 0;
    QList<QPair<QString, QList<Op>>> paths;
};

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "mascot-paths: %s\n", qPrintable(message));
    std::exit(1);
}

// Tokens of path data: command letters and numbers.
QStringList tokens(const QString& data)
{
    static const QRegularExpression token(
        QStringLiteral("[A-Za-z]|[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    QStringList out;
    for (auto it = token.globalMatch(data); it.hasNext();)
        out.append(it.next().captured());
    return out;
}

QList<Op> parsePath(const QString& id, const QString& data, double width)
{
    const QStringList parts = tokens(data);
    QList<Op> ops;
    int i = 0;
    double x = 0, y = 0, startX = 0, startY = 0;
    bool open = false;
    auto number = [&] {
        if (i >= parts.size())
            fail(QStringLiteral("%1: path data ends inside a command").arg(id));
        bool ok = false;
        const double value = parts.at(i++).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("%1: expected a number, found \"%2\"").arg(id, parts.at(i - 1)));
        return value;
    };
    auto unit = [&](double v) { return std::round(v / width * 10000.0) / 10000.0; };
    QChar command;
    while (i < parts.size()) {
        const QString& part = parts.at(i);
        if (part.at(0).isLetter()) {
            command = part.at(0);
            ++i;
        } else if (command.isNull() || command == QLatin1Char('Z')) {
            fail(QStringLiteral("%1: a number without a command").arg(id));
        }
        switch (command.toLatin1()) {
        case 'M':
            if (open)
                fail(QStringLiteral("%1: a subpath is not closed").arg(id));
            x = startX = number();
            y = startY = number();
            ops.append(Op{'M', {unit(x), unit(y)}});
            open = true;
            command = QLatin1Char('L'); // further pairs are lines, as in SVG
            break;
        case 'L':
            x = number();
            y = number();
            ops.append(Op{'L', {unit(x), unit(y)}});
            break;
        case 'H':
            x = number();
            ops.append(Op{'L', {unit(x), unit(y)}});
            break;
        case 'V':
            y = number();
            ops.append(Op{'L', {unit(x), unit(y)}});
            break;
        case 'C': {
            QList<double> points;
            for (int k = 0; k < 6; ++k)
                points.append(number());
            x = points[4];
            y = points[5];
            for (double& v : points)
                v = unit(v);
            ops.append(Op{'C', points});
            break;
        }
        case 'Z':
            if (!open)
                fail(QStringLiteral("%1: Z without a subpath").arg(id));
            ops.append(Op{'Z', {}});
            open = false;
            x = startX;
            y = startY;
            break;
        default:
            fail(QStringLiteral("%1: command \"%2\" is not one of M L H V C Z").arg(id, command));
        }
    }
    if (open)
        fail(QStringLiteral("%1: the last subpath is not closed").arg(id));
    if (ops.isEmpty())
        fail(QStringLiteral("%1: empty path").arg(id));
    return ops;
}

Figure readFigure(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(fileName));
    QXmlStreamReader xml(&file);
    Figure figure;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.hasAttribute(QStringLiteral("transform")))
            fail(QStringLiteral("%1: <%2> carries a transform").arg(fileName, xml.name().toString()));
        if (xml.name() == QLatin1String("svg")) {
            const QStringList box =
                attributes.value(QStringLiteral("viewBox"))
                    .toString()
                    .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
            if (box.size() != 4 || box[0].toDouble() != 0 || box[1].toDouble() != 0 || box[2].toDouble() <= 0)
                fail(QStringLiteral("%1: the viewBox must be \"0 0 width height\"").arg(fileName));
            figure.width = box[2].toDouble();
        } else if (xml.name() == QLatin1String("path")) {
            const QString id = attributes.value(QStringLiteral("id")).toString();
            static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
            if (!identifier.match(id).hasMatch())
                fail(QStringLiteral("%1: a path without a usable id").arg(fileName));
            if (figure.width <= 0)
                fail(QStringLiteral("%1: a path before the viewBox").arg(fileName));
            figure.paths.append(
                {id, parsePath(id, attributes.value(QStringLiteral("d")).toString(), figure.width)});
        }
    }
    if (xml.hasError())
        fail(QStringLiteral("%1: %2").arg(fileName, xml.errorString()));
    if (figure.paths.isEmpty())
        fail(QStringLiteral("%1: no paths").arg(fileName));
    return figure;
}

QString number(double v)
{
    QString text = QString::number(v, 'f', 4);
    if (text == QLatin1String("-0.0000"))
        text = QStringLiteral("0.0000");
    return text;
}

QString code(const Figure& figure, const QString& source, const QString& space)
{
    QString out;
    QTextStream s(&out);
    s << "// Generated by mascot-paths from " << source << ". Do not edit: redraw the figure instead.\n";
    s << "namespace " << space << " {\n";
    for (const auto& [id, ops] : figure.paths) {
        s << "\nconst PipPath& " << id << "()\n{\n    static const PipPath path({\n";
        for (const Op& op : ops) {
            s << "        {PipPath::Verb::";
            switch (op.verb) {
            case 'M':
                s << "move";
                break;
            case 'L':
                s << "line";
                break;
            case 'C':
                s << "curve";
                break;
            default:
                s << "close";
                break;
            }
            s << ", {";
            for (int k = 0; k < op.points.size(); ++k)
                s << (k ? ", " : "") << number(op.points[k]);
            s << "}},\n";
        }
        s << "    });\n    return path;\n}\n";
    }
    s << "\n} // namespace " << space << "\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        fail(QStringLiteral("usage: mascot-paths FIGURE.svg OUTPUT.inc NAMESPACE"));
    const Figure figure = readFigure(args[1]);
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(args[2]));
    out.write(code(figure, QFileInfo(args[1]).fileName(), args[3]).toUtf8());
    if (!out.commit())
        fail(QStringLiteral("cannot write %1").arg(args[2]));
    return 0;
}
