#pragma once

#include <QString>
#include <QStringList>

class QQuickItem;

namespace tvx {

// What an action did, told in a short message over whichever screen is open
// (layout: FeedbackNote). It comes up for a few seconds and goes on its own;
// nothing has to be tapped. Every address, document and share the app hands
// to the device goes through here, so that one nothing on the device takes
// is told in the same words on every screen.
class Feedback
{
public:
    // Shows `text`; a message still shown is replaced.
    static void Show(const QString &text);
    // A document now on the device.
    static void Saved();
    // An item the project named `projectName` took.
    static void AddedTo(const QString &projectName);
    // What the user is told when an address, document or share found no taker.
    static void NotOpened();

    // Each hands its address, file or text to the device and tells the user
    // when nothing took it; the result is whether something did.
    // An address the app made itself (tel:, mailto:, the maker's site).
    static bool Open(const QString &address);
    // An address from outside (a feed, an answer): http and https only.
    static bool OpenWebAddress(const QString &address);
    // A saved file, through the device's view request.
    static bool OpenFile(const QString &localPath);
    static bool Share(const QString &text, const QString &title, const QStringList &files = {});

    // The message shown just now, empty once it has gone.
    static QString Shown();
    // The item that shows it, while it is there.
    static QQuickItem *Note();
};

} // namespace tvx
