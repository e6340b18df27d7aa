#pragma once

#include "Controller.h"
#include "DeskAnswers.h"
#include "Task.h"
#include "UiHandles.h"

#include <QtQml/qqmlregistration.h>

namespace tvx {

// One entry of a ticket's conversation: its text and who wrote it, fetched
// from the help desk when the entry is filled.
class CommentListItem : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double heightRaise READ heightRaise NOTIFY heightRaiseChanged)
public:
    explicit CommentListItem(QObject *parent = nullptr);

    RichLabel txtCommentText{this, "txtCommentText"};
    RichLabel txtUserData{this, "txtUserData"};
    Image imPortrait{this, "imPortrait"};
    Label txtCommentStatus{this, "txtCommentStatus"};
    DeskEntry CommentData;

    static constexpr int kLongText = 100;
    static constexpr double kLongTextRaise = 100;

    Task SetData(QString TicketID, DeskEntry aEntry);
    // A comment the user has just sent: shown as the help desk will give it
    // back, with a mark that it went.
    void ShowSent(const QString &text, const QString &author);

    // How far the item's minimum layout height is raised for a long text.
    double heightRaise() const { return m_heightRaise; }
    // The entry's text as the rules left it, before it is reduced for display.
    QString entryText() const { return m_text; }

signals:
    void heightRaiseChanged();

private:
    void show(const QString &text, const QString &author);
    double m_heightRaise = 0;
    QString m_text;
};

} // namespace tvx
