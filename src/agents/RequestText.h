#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QString>

// What an agent asks to do, as the ask banner shows it: monospaced, selectable, wrapped, as tall
// as the text up to 70 points, then scrolling. Built for requests of a few megabytes: the text
// is set only when it changes, and is handed to the editor in short paragraphs, so no line of
// it ever has to be laid out whole; copying gives exactly the request's own text.
class RequestText : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int kMaxHeight = 70;
    // The longest paragraph the editor is given; a longer line of the request is cut into
    // pieces of this length, the cuts left out of every copy.
    static constexpr int kPiece = 2000;

    explicit RequestText(QWidget* parent = nullptr);

    // Shows `text`; nothing happens when it is the text already shown.
    void setRequest(const QString& text);
    const QString& request() const { return m_request; }
    // The selected part of the request, as the request has it.
    QString selectedRequest() const;
    // How often the editor's text was replaced (so a caller can see that the same text was not
    // set again).
    int replacements() const { return m_replacements; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The request as the editor is given it, and where cuts were added (positions in that text).
    struct Layout
    {
        QString text;
        QList<int> cuts;
    };
    static Layout layout(const QString& request);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int requestPosition(int documentPosition) const;

    QString m_request;
    QList<int> m_cuts;
    int m_replacements = 0;
    int m_width = -1; // the width the geometry was last given for
};
