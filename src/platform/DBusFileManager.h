#pragma once

#include "platform/FileManager.h"

#include <functional>

// `org.freedesktop.FileManager1.ShowItems` on the session bus, which Files, Dolphin, Nemo,
// Thunar and Caja answer. Where no file manager owns the name or can be started by it, each
// containing folder is opened instead, once.
class DBusFileManager : public FileManager
{
    Q_OBJECT

public:
    static const QString kService;

    // How a folder is opened when no file manager answers on the bus; the desktop's default
    // handler of the folder's URL unless a test gives another.
    using OpenFolder = std::function<void(const QUrl& folder)>;

    explicit DBusFileManager(OpenFolder openFolder = {}, QObject* parent = nullptr);

    void showItems(const QList<QUrl>& files) override;
    // The distinct containing folders of the files, in the order of their first file.
    static QList<QUrl> folders(const QList<QUrl>& files);

private:
    void openFolders(const QList<QUrl>& files);

    OpenFolder m_openFolder;
};
