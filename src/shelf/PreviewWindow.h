#pragma once

#include <QString>
#include <QWidget>

// Our own quick look at a file where the desktop has no previewer: a picture fitted to the
// screen, the start of a text file as plain read-only text, or else the file's icon, name and
// size. It reads the file and nothing more: no file is run, opened elsewhere or interpreted.
class PreviewWindow : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        image,
        text,
        other,
    };

    // Text files show this much of their start.
    static constexpr qint64 kTextLimit = 256 * 1024;

    static PreviewWindow* open(const QString& path);
    // How the file is shown: by its contents and name.
    static Kind kindOf(const QString& path);

    const QString& path() const { return m_path; }
    Kind kind() const { return m_kind; }
    // The text shown, for a text file.
    QString text() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit PreviewWindow(const QString& path);
    void buildImage();
    void buildText();
    void buildOther();

    QString m_path;
    Kind m_kind;
    QSize m_preferred; // what the content asks for, when it knows
};
