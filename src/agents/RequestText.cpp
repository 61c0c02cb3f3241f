#include "agents/RequestText.h"

#include "ui/Theme.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Lines of the request go on sharing one paragraph (a line separator between them) until the
// paragraph is this long; a paragraph of the editor is laid out whole each time it shows.
constexpr int kParagraph = RequestText::kPiece / 2;

} // namespace

RequestText::RequestText(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("request"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 0, 0);
    setFont(Theme::monospaced(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    QPalette colours = palette();
    colours.setColor(QPalette::Text, Theme::text());
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    colours.setColor(QPalette::Highlight, Theme::grey(0.35));
    colours.setColor(QPalette::HighlightedText, Theme::text());
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // A slim bar that shows only when the request is longer than the banner.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 60); border-radius: 3px; min-height: 14px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

RequestText::Layout RequestText::layout(const QString& request)
{
    Layout out;
    out.text.reserve(request.size() + request.size() / kPiece + 1);
    int paragraph = 0; // characters in the editor's current paragraph
    int line = 0;      // characters since the last break of any kind
    for (const QChar c : request) {
        if (c == QLatin1Char('\n')) {
            // The request's own line break: it starts a new paragraph once this one is long.
            if (paragraph >= kParagraph) {
                out.text += QLatin1Char('\n');
                paragraph = 0;
            } else {
                out.text += QChar(QChar::LineSeparator);
                ++paragraph;
            }
            line = 0;
            continue;
        }
        if (line == kPiece) {
            out.cuts.append(int(out.text.size()));
            out.text += QLatin1Char('\n');
            paragraph = 0;
            line = 0;
        }
        out.text += c;
        ++paragraph;
        ++line;
    }
    return out;
}

void RequestText::setRequest(const QString& text)
{
    if (m_replacements > 0 && text == m_request)
        return; // the same text: keep the scroll position, the selection and the layout
    m_request = text;
    Layout shown = layout(text);
    m_cuts = std::move(shown.cuts);
    setPlainText(shown.text);
    ++m_replacements;
    updateGeometry();
}

int RequestText::requestPosition(int documentPosition) const
{
    const auto before = std::lower_bound(m_cuts.begin(), m_cuts.end(), documentPosition);
    return documentPosition - int(before - m_cuts.begin());
}

QString RequestText::selectedRequest() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return {};
    const int start = requestPosition(cursor.selectionStart());
    const int end = requestPosition(cursor.selectionEnd());
    return m_request.mid(start, end - start);
}

QMimeData* RequestText::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(selectedRequest());
    return data;
}

int RequestText::heightForWidth(int width) const
{
    // Lays out only as much of the text as the banner can show.
    // As the editor lays out a paragraph: at the viewport's width less the cursor's.
    const int room = std::max(1, width - contentsMargins().left() - contentsMargins().right() - cursorWidth());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double height = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && height < kMaxHeight; block = block.next()) {
        QTextLayout lines(block.text(), font());
        lines.setTextOption(option);
        lines.beginLayout();
        for (;;) {
            QTextLine line = lines.createLine();
            if (!line.isValid() || height >= kMaxHeight)
                break;
            line.setLeadingIncluded(true);
            line.setLineWidth(room);
            height += line.height();
            if (line.leading() < 0)
                height += std::ceil(line.leading());
        }
        lines.endLayout();
    }
    const QMargins margins = contentsMargins();
    // The editor scrolls unless one point more than its lines is free.
    return std::min(kMaxHeight, int(std::ceil(height)) + 1 + margins.top() + margins.bottom());
}

QSize RequestText::sizeHint() const
{
    const int width = m_width > 0 ? m_width : 300;
    return {width, heightForWidth(width)};
}

QSize RequestText::minimumSizeHint() const
{
    return {0, 0};
}

void RequestText::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (width() != m_width) {
        m_width = width();
        updateGeometry();
    }
}
