#include "ProjectDocumentListItem.h"

#include "Classes.h"
#include "Feedback.h"
#include "ProjectView.h"
#include "TextLookup.h"

#include <QFileInfo>

namespace tvx {

ProjectDocumentListItem::ProjectDocumentListItem(QObject *parent) : Controller(parent) {}

void ProjectDocumentListItem::SetData(const ProjectItem &item, int aItemIndex, ProjectView *aParent)
{
    Data = item;
    ItemIndex = aItemIndex;
    mParent = aParent;
    // Names are stored as received; markup in a case-study title is not shown as such.
    txtTitle.setText(Classes::StripHTML(item.Name));
    m_fileMissing = !QFileInfo(item.URL).isFile();
    m_missingText = textOr(QStringLiteral("lblFileMissing"), QStringLiteral("File no longer on this device"));
    m_removeCaption = textOr(QStringLiteral("lblRemove"), QStringLiteral("Remove"));
    emit dataChanged();
}

// The one way a saved PDF is shown: the device's view request, which on the
// desktop hands the file to the default PDF viewer. A missing file is handed
// on like any other; the viewer decides what to show, and one that refuses
// it is told like any open that finds no taker.
void ProjectDocumentListItem::OpenItem() { Feedback::OpenFile(Data.URL); }

void ProjectDocumentListItem::RemoveItem()
{
    if (mParent)
        mParent->RemoveDocument(this);
}

} // namespace tvx
