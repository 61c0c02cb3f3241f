/*
 * Fills one move-only struct with the concrete desktop services that the application runs on,
 * choosing an implementation for each interface. The result is a plain value whose members stay
 * replaceable until it is moved into AppDelegate, which is how main() swaps in another listener
 * port. The clock is not assigned here and keeps its default from the struct.
 */
#include "app/AppPlatform.h"

#include "agents/AgentHooks.h"
#include "core/Sounds.h"
#include "core/Storage.h"
#include "platform/DBusFileManager.h"
#include "platform/DBusFilePreview.h"
#include "platform/KdeConnectShare.h"
#include "platform/QtPasteboard.h"
#include "platform/TesseractRecognizer.h"
#include "platform/X11HotKeys.h"
#include "platform/X11PointerMonitor.h"
#include "platform/X11ScreenCapture.h"
#include "platform/X11Workspace.h"
#include "platform/XdgLoginItem.h"
#include "platform/ZXingBarcodeReader.h"

AppPlatform AppPlatform::system()
{
    AppPlatform platform;
    platform.workspace = std::make_unique<X11Workspace>();
    platform.pasteboard = std::make_unique<QtPasteboard>();
    platform.pointer = std::make_unique<X11PointerMonitor>();
    platform.hotKeys = std::make_unique<X11HotKeys>();
    // These two members are shared pointers, so a holder of a copy can keep the object alive after
    // this struct is gone.
    platform.power = PowerAssertion::sessionBus();
    platform.players = MediaPlayers::sessionBus();
    // Stored uncalled: no sampler is created here, only the means to make one.
    platform.colorSampler = &ColorSampler::create;
    platform.screenCapture = std::make_unique<X11ScreenCapture>();
    platform.share = std::make_unique<KdeConnectShare>();
    platform.preview = std::make_unique<DBusFilePreview>();
    // The entry is the user's own file, made as a file manager would make it.
    platform.loginItem =
        std::make_unique<XdgLoginItem>([](const QString& path, const QByteArray& bytes, QString* error) {
            return Storage::writeAtomically(path, bytes, Storage::forUser(), error);
        });
    platform.files = std::make_unique<DBusFileManager>();
    platform.text = std::make_unique<TesseractRecognizer>();
    platform.codes = std::make_unique<ZXingBarcodeReader>();
    platform.playSound = [](const QString& name, double volume) { Sounds::playSystemAt(name, volume); };
    platform.listenerPort = AgentHooks::listenerPort;
    return platform;
}
