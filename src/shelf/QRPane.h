#pragma once

#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class NotchModel;
class Pasteboard;
class PillButton;
class QLabel;
class QPlainTextEdit;
class QRCodeView;
class ShelfStore;

// The QR tab: the text to encode on the left, kept under "qr.text" as it is typed, with
// "Download PNG", "Save to Shelf" and "Copy text" below it and a short note under those; its
// code on the right, to drag into any program.
class QRPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFlash{2000};
    static constexpr int kColumnHeight = 150;

    // `sample` is the text while "qr.text" was never stored.
    QRPane(NotchModel& model, ShelfStore& shelf, Pasteboard& pasteboard, Clock& clock, const QString& sample,
           QWidget* parent = nullptr);
    ~QRPane() override;

    // The stored text, or `sample` when none was ever stored.
    static QString storedText(const QString& sample);
    // Where "Save to Shelf" writes: "qr" in Kestrum's own folder, made when missing.
    static QString shelfFolder();

    QPlainTextEdit* editor() const { return m_editor; }
    QRCodeView* code() const { return m_code; }
    PillButton* downloadButton() const { return m_download; }
    PillButton* shelfButton() const { return m_toShelf; }
    PillButton* copyButton() const { return m_copy; }
    const std::optional<QString>& note() const { return m_note; }
    QLabel* noteLabel() const { return m_noteLabel; }

    void download();
    void saveToShelf();
    void copyText();

private:
    QString text() const;
    void typed();
    // Shows `text` for kFlash, unless a later note replaced it meanwhile.
    void flash(const QString& text);

    NotchModel& m_model;
    ShelfStore& m_shelf;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    QPlainTextEdit* m_editor;
    QRCodeView* m_code;
    PillButton* m_download;
    PillButton* m_toShelf;
    PillButton* m_copy;
    QLabel* m_noteLabel;
    std::optional<QString> m_note;
    std::map<quint64, std::unique_ptr<ClockTimer>> m_flashes;
    quint64 m_nextFlash = 0;
};
