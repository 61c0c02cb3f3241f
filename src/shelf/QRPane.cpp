/*
 * Lays out an editor beside its QR code and keeps the settings, the code and the editor in step.
 * The editor holds the one live copy of the text: the three buttons and typed() read it afresh
 * through text(), so no second copy can go stale. Each edit runs typed(), which stores the text
 * and redraws the code, so nothing needs saving on closing. The button actions report through
 * flash(), whose timers run on the injected clock and are held in m_flashes.
 */
#include "shelf/QRPane.h"

#include "core/Storage.h"
#include "platform/Clock.h"
#include "platform/Pasteboard.h"
#include "shelf/QRCodeView.h"
#include "shelf/QRMaker.h"
#include "shelf/ShelfStore.h"
#include "ui/EditorField.h"
#include "ui/EditorText.h"
#include "ui/PillButton.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Renaming this key would orphan the text stored by earlier runs, and the pane would start from
// the sample again.
const QString kKey = QStringLiteral("qr.text");
constexpr int kPadding = 8;

} // namespace

QRPane::QRPane(NotchModel& model, ShelfStore& shelf, Pasteboard& pasteboard, Clock& clock,
               const QString& sample, QWidget* parent)
    : QWidget(parent), m_model(model), m_shelf(shelf), m_pasteboard(pasteboard), m_clock(clock),
      m_editor(new QPlainTextEdit), m_code(new QRCodeView(model)),
      m_download(new PillButton(QStringLiteral("Download PNG"), true, [this] { download(); })),
      m_toShelf(new PillButton(QStringLiteral("Save to Shelf"), false, [this] { saveToShelf(); })),
      m_copy(new PillButton(QStringLiteral("Copy text"), false, [this] { copyText(); })),
      m_noteLabel(textLabel(QStringLiteral(" "), Theme::font(12), Theme::ok(), this))
{
    setObjectName(QStringLiteral("QRPane"));

    auto* field = new EditorField;
    auto* inside = new QVBoxLayout(field);
    inside->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    inside->addWidget(m_editor);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(Theme::font(14));
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport must not fill itself and Base must be transparent, or the editor would paint
    // over the field it sits in.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->document()->setDocumentMargin(2);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::Highlight, Theme::grey(0.3));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    m_editor->setPalette(palette);
    // Loaded before textChanged is connected, so a sample that is merely shown is not written to
    // the settings; it is stored once the user edits it.
    EditorText::load(*m_editor, storedText(sample));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_download);
    buttons->addWidget(m_toShelf);
    buttons->addWidget(m_copy);
    buttons->addStretch();

    auto* editorColumn = new QWidget;
    editorColumn->setFixedHeight(kColumnHeight);
    auto* editorLayout = new QVBoxLayout(editorColumn);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(12);
    // The field alone stretches: it takes what the fixed column height leaves after the 12-pixel
    // gap and the row of buttons.
    editorLayout->addWidget(field, 1);
    editorLayout->addLayout(buttons);

    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(editorColumn);
    left->addWidget(m_noteLabel);
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(m_code, 0, Qt::AlignHCenter);
    QLabel* hint =
        textLabel(QStringLiteral("Drag the code into any app"), Theme::font(12), Theme::faint(), this);
    hint->setAlignment(Qt::AlignHCenter);
    right->addWidget(hint, 0, Qt::AlignHCenter);
    right->addStretch();

    // Installing this layout on the pane and adding the columns to it gives the widgets created
    // without a parent their parent, and so their owner.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    row->addLayout(left, 1);
    row->addLayout(right);

    // typed() has not run for the loaded text, so the first code is set by hand.
    m_code->setText(text());
    connect(m_editor, &QPlainTextEdit::textChanged, this, &QRPane::typed);
}

// Defined here because the header only forward-declares ClockTimer, and destroying the unique_ptrs
// in m_flashes needs the complete type.
QRPane::~QRPane() = default;

QString QRPane::storedText(const QString& sample)
{
    // Validity, not emptiness, decides: a user who cleared the editor finds it empty next time,
    // not filled with the sample.
    const QVariant stored = QSettings().value(kKey);
    return stored.isValid() ? stored.toString() : sample;
}

QString QRPane::shelfFolder()
{
    const QString folder = Storage::folder() + QStringLiteral("/qr");
    QDir().mkpath(folder);
    return folder;
}

QString QRPane::text() const
{
    return EditorText::of(*m_editor);
}

void QRPane::typed()
{
    // Kept exactly as typed, spaces and line breaks included.
    QSettings().setValue(kKey, text());
    m_code->setText(text());
}

void QRPane::download()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder);
    // The note takes its name from the returned path, since a taken name gets a number: "QR
    // hello.png" becomes "QR hello 2.png". Without a file no note is shown.
    if (const std::optional<QString> file = QRMaker::file(text(), folder))
        flash(QStringLiteral("Saved to Downloads as ") + QFileInfo(*file).fileName());
}

void QRPane::saveToShelf()
{
    if (const std::optional<QString> file = QRMaker::file(text(), shelfFolder())) {
        // The shelf keeps only a URL, so the file has to stay in shelfFolder(). The false says
        // that it is no screenshot.
        m_shelf.add({QUrl::fromLocalFile(*file)}, false);
        flash(QStringLiteral("On the Shelf"));
    }
}

void QRPane::copyText()
{
    auto* data = new QMimeData;
    data->setText(text());
    m_pasteboard.write(data);
    flash(QStringLiteral("Copied"));
}

void QRPane::flash(const QString& text)
{
    m_note = text;
    m_noteLabel->setText(text);
    // Notes can overlap, so each gets its own id and its own timer handle in the map.
    const quint64 id = m_nextFlash++;
    m_flashes[id] = m_clock.after(kFlash, [this, id, text] {
        // An older timer leaves a newer, different note alone. With "On the Shelf" at 0 s and
        // "Copied" at 1 s, the first timer finds "Copied" at 2 s and does nothing; the second
        // clears it at 3 s.
        if (m_note == text) {
            m_note.reset();
            // A space rather than an empty text keeps the label one line high, as at the start.
            m_noteLabel->setText(QStringLiteral(" "));
        }
        // The handle goes once this call has returned.
        QMetaObject::invokeMethod(
            this, [this, id] { m_flashes.erase(id); }, Qt::QueuedConnection);
    });
}
