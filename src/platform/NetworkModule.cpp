/*
 * Opens the network library at run time and hands out its function table. `functions` runs `open`
 * at its first call and keeps the answer.
 */
#include "platform/NetworkModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QtDebug>

#include <dlfcn.h>

namespace {

using Entry = const NetworkModule::Functions* (*)();

const NetworkModule::Functions* open()
{
    // Where the build put it, else beside the program.
    QStringList places{QStringLiteral(KESTRUM_NETWORK_MODULE)};
    // applicationDirPath needs an application object; without one, only the build's path is tried.
    if (QCoreApplication::instance())
        places.append(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/" KESTRUM_NETWORK_MODULE_NAME));
    QString failure;
    for (const QString& place : places) {
        void* handle = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            failure = QString::fromLocal8Bit(::dlerror());
            continue;
        }
        if (const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "kestrum_network_functions")))
            return entry();
        failure = QStringLiteral("%1 has no functions").arg(place);
    }
    // Each failure overwrites the one before, so the last place tried is the one named.
    qWarning().noquote() << QStringLiteral("Kestrum: could not open its network module: %1").arg(failure);
    return nullptr;
}

} // namespace

namespace NetworkModule {

const Functions* functions()
{
    // Initialised once even when several threads call; a null is kept too, so a failed opening is
    // not tried again.
    static const Functions* const opened = open();
    return opened;
}

} // namespace NetworkModule
