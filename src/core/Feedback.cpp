#include "Feedback.h"

#include "Classes.h"
#include "Controller.h"
#include "DeviceServices.h"
#include "FrameLoop.h"
#include "Log.h"
#include "Screens.h"
#include "TextLookup.h"
#include "UiHandles.h"

#include <QPointer>

namespace tvx {

namespace {

// Long enough to read two lines, short enough not to linger over the next action.
constexpr double kShownSeconds = 4.0;

struct NoteState
{
    Panel note{nullptr, "pnFeedback"};
    Label text{nullptr, "txtFeedback"};
    // Owns the task that takes the message away; a new message replaces it.
    QPointer<QObject> hider;
};

NoteState &state()
{
    static NoteState s;
    return s;
}

// The one note, over the screens of the window (or of a test's container); made at its first use.
bool placeNote()
{
    NoteState &s = state();
    Screens &screens = Screens::instance();
    QQuickItem *container = screens.container();
    if (!container)
        return false;
    if (s.note.item() && s.note.item()->parentItem() == container)
        return true;
    QQuickItem *item = screens.createItem(screens.qmlUrlOf(QStringLiteral("FeedbackNote")), container);
    if (!item)
        return false;
    s.note.bind(item);
    s.text.bind(findNamed(item, s.text.objectName()));
    return s.text.isBound();
}

Task hideLater()
{
    co_await seconds(kShownSeconds);
    state().note.setActive(false);
}

} // namespace

void Feedback::Show(const QString &text)
{
    // Not the text itself in the log: it may hold a name the user typed.
    if (!placeNote()) {
        Log::write(QStringLiteral("No window to show a message in"));
        return;
    }
    NoteState &s = state();
    s.text.setText(text);
    s.note.setActive(true);
    delete s.hider.data();
    s.hider = new QObject(s.note.item());
    startTask(s.hider, hideLater());
}

void Feedback::Saved() { Show(textOr(QStringLiteral("lblSavedConfirmation"), QStringLiteral("Saved on this device"))); }

void Feedback::AddedTo(const QString &projectName)
{
    QString text = textOr(QStringLiteral("lblAddedToProject"), QStringLiteral("Added to {0}"));
    Show(text.replace(QStringLiteral("{0}"), projectName));
}

void Feedback::NotOpened()
{
    Show(textOr(QStringLiteral("lblNotOpenedOrShared"), QStringLiteral("This could not be opened or shared on this device.")));
}

namespace {
bool told(bool done)
{
    if (!done)
        Feedback::NotOpened();
    return done;
}
} // namespace

bool Feedback::Open(const QString &address) { return told(DeviceServices::urlOpener().open(address)); }

bool Feedback::OpenWebAddress(const QString &address) { return told(DeviceServices::urlOpener().openWebAddress(address)); }

bool Feedback::OpenFile(const QString &localPath) { return told(Classes::OpenFileAndroid(localPath)); }

bool Feedback::Share(const QString &text, const QString &title, const QStringList &files)
{
    return told(DeviceServices::shareSheet().share(text, title, files));
}

QString Feedback::Shown()
{
    const NoteState &s = state();
    return s.note.item() && s.note.item()->isVisible() ? s.text.text() : QString();
}

QQuickItem *Feedback::Note() { return state().note.item(); }

} // namespace tvx
