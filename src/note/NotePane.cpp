/*
 * Joins a plain text editor to the note store in both directions, under a header with the time
 * since the last edit and a copy chip. Typing runs through fromEditor() to the store, whose
 * textChanged comes back to fromStore(); comparing the texts there ends the loop. A change made
 * elsewhere enters by fromStore() and is loaded into the editor. refresh() rebuilds the header
 * from the store and m_copied, so it follows each change to either. Keyboard focus arrives as a
 * one-time request in the notch model.
 */
#include "note/NotePane.h"

#include "core/ShortAgo.h"
#include "notch/NotchModel.h"
#include "note/NoteStore.h"
#include "platform/Clock.h"
#include "platform/Pasteboard.h"
#include "ui/ChipButton.h"
#include "ui/EditorField.h"
#include "ui/EditorText.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 10;

} // namespace

NotePane::NotePane(NoteStore& note, NotchModel& model, Pasteboard& pasteboard, Clock& clock, QWidget* parent)
    : QWidget(parent), m_note(note), m_model(model), m_pasteboard(pasteboard), m_clock(clock),
      m_edited(textLabel(QString(), Theme::font(12), Theme::faint(), this)),
      m_copy(new ChipButton(
          QStringLiteral("Copy"), std::nullopt, [this] { copy(); }, this)),
      m_editor(new QPlainTextEdit)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(
        textLabel(QStringLiteral("Note"), Theme::font(12, QFont::Medium), Theme::faint(), this));
    header->addStretch();
    header->addWidget(m_edited);
    header->addWidget(m_copy);

    auto* field = new EditorField(this);
    field->setFixedHeight(kEditorHeight);
    auto* inside = new QVBoxLayout(field);
    inside->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    // The editor was created without a parent; adding it to this layout hands it to the field,
    // which then deletes it.
    inside->addWidget(m_editor);

    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(Theme::font(14));
    m_editor->setPlaceholderText(QStringLiteral("Jot something down. It saves as you type."));
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Together with the transparent base colour below, this lets what lies behind the editor show
    // through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->document()->setDocumentMargin(5);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::faint());
    palette.setColor(QPalette::Highlight, Theme::grey(0.3));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    m_editor->setPalette(palette);
    // Loaded before the signals are connected, so the stored text is not taken for typing.
    EditorText::load(*m_editor, m_note.text());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(header);
    column->addWidget(field);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &NotePane::fromEditor);
    connect(&m_note, &NoteStore::textChanged, this, &NotePane::fromStore);
    connect(&m_note, &NoteStore::editedChanged, this, &NotePane::refresh);
    // Covers a request made while the pane is already showing; showEvent() covers one made before
    // it appears.
    connect(&m_model, &NotchModel::keyFocusChanged, this, &NotePane::takeFocus);
    refresh();
}

NotePane::~NotePane() = default;

QString NotePane::editedText(const QDateTime& edited, const QDateTime& now)
{
    // An invalid time gives an empty string, which makes refresh() hide the label.
    if (!edited.isValid())
        return {};
    const QString ago = shortAgo(edited, now);
    // "now" needs its own wording, or it would read "Edited now ago"; a value such as "5m" becomes
    // "Edited 5m ago".
    return ago == QLatin1String("now") ? QStringLiteral("Edited just now")
                                       : QStringLiteral("Edited %1 ago").arg(ago);
}

void NotePane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The age is worked out only when refresh() runs, so it has to be brought up to date when the
    // pane appears again.
    refresh();
    takeFocus();
}

void NotePane::takeFocus()
{
    if (m_model.keyFocus() != NotchModel::KeyFocus::note)
        return;
    // Cleared at once so the request is served a single time. This emits keyFocusChanged and
    // re-enters this method, which then returns at the check above.
    m_model.setKeyFocus(std::nullopt);
    // On the next turn, so that an editor built only just now is there to take it.
    QMetaObject::invokeMethod(
        m_editor,
        [editor = m_editor] {
            // The editor is also the context object of this call, so Qt drops the call if the
            // editor is destroyed first. The caret goes to the end so that typing carries on from
            // the existing text.
            editor->setFocus(Qt::OtherFocusReason);
            editor->moveCursor(QTextCursor::End);
        },
        Qt::QueuedConnection);
}

void NotePane::fromEditor()
{
    const QString typed = EditorText::of(*m_editor);
    // Text that just came from the store is equal here and is not sent back as an edit.
    if (typed != m_note.text())
        m_note.setText(typed);
    refresh();
}

void NotePane::fromStore()
{
    // Set only when it differs, so typing never resets the caret.
    if (EditorText::of(*m_editor) != m_note.text())
        EditorText::load(*m_editor, m_note.text());
    refresh();
}

void NotePane::copy()
{
    auto* data = new QMimeData;
    data->setText(m_note.text());
    m_pasteboard.write(data);
    // A second copy while "Copied" shows does not make it last longer.
    if (m_copied)
        return;
    // The first press sets the end: with presses at 0 and 1000 ms, the chip turns back at 1400 ms,
    // not 2400.
    m_copied = true;
    m_copiedTimer = m_clock.after(kCopiedFor, [this] { endCopied(); });
    refresh();
}

void NotePane::endCopied()
{
    // Cleared before refresh(), which reads it to choose the chip's title and tint.
    m_copied = false;
    auto done = std::move(m_copiedTimer); // released once this call is over
    refresh();
}

void NotePane::refresh()
{
    const bool empty = m_note.text().isEmpty();
    // Clearing the note counts as an edit too, so the store may hold a time; with no text left it
    // is not shown.
    const QString edited = empty ? QString() : editedText(m_note.edited(), m_clock.now());
    m_edited->setText(edited);
    m_edited->setVisible(!edited.isEmpty());
    m_copy->setTitle(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    m_copy->setTint(m_copied ? std::optional(Theme::ok()) : std::nullopt);
    m_copy->setEnabled(!empty);
    m_copy->setOpacity(empty ? 0.5 : 1);
}
