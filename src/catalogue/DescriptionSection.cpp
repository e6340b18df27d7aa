#include "DescriptionSection.h"

#include "Feedback.h"

namespace tvx {

DescriptionSection::DescriptionSection(QObject *parent) : Controller(parent) {}

void DescriptionSection::SetData(const QString &aTitle, const QString &aContent, bool isOn)
{
    txtTitle.setText(aTitle);
    txtLongDescription.setText(aContent);
    // The layout draws the section from its toggle, so it is open or closed at once.
    tgAccordion.setOn(isOn);
}

void DescriptionSection::OpenLink(const QString &link) { Feedback::OpenWebAddress(link); }

} // namespace tvx
