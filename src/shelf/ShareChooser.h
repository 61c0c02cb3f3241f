#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class PillButton;
class QLabel;
class QListWidget;
class ShareService;
struct ShareDevice;

// The window in which the user picks the device that shelved files go to: the reachable paired
// devices, Send and Cancel. Nothing is picked for the user, not even a lone device. It lives on
// its own, so that it outlasts the notch closing behind it.
class ShareChooser : public QWidget
{
    Q_OBJECT

public:
    // Shows a chooser for `paths` and asks `service` for its devices.
    static ShareChooser* open(const QStringList& paths, ShareService& service);

    const QStringList& paths() const { return m_paths; }
    QListWidget& deviceList() const { return *m_list; }
    QLabel& status() const { return *m_status; }
    PillButton& sendButton() const { return *m_send; }
    PillButton& cancelButton() const { return *m_cancel; }
    bool answered() const { return m_answered; }

    void send();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ShareChooser(QStringList paths, ShareService& service);
    void showDevices(const QList<ShareDevice>& devices);
    void updateSend();

    QStringList m_paths;
    QPointer<ShareService> m_service;
    QListWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    PillButton* m_send = nullptr;
    PillButton* m_cancel = nullptr;
    bool m_answered = false;
};
