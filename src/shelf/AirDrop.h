#pragma once

#include <QList>
#include <QUrl>

class ShareChooser;
class ShareService;

// Sending shelved files to a nearby device. The user always picks the device in a chooser of
// ours; nothing is ever sent without that.
namespace AirDrop {

// Offers the files that still exist; without any, or without a way to send, nothing happens
// and nothing shows. Answers the chooser it opened, if any.
ShareChooser* send(const QList<QUrl>& urls, ShareService* service);

} // namespace AirDrop
