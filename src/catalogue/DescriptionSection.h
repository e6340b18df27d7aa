#pragma once

#include "Controller.h"
#include "UiHandles.h"

#include <QtQml/qqmlregistration.h>

namespace tvx {

// One section of the accordion: a title and rich content, open or closed.
class DescriptionSection : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DescriptionSection(QObject *parent = nullptr);

    Label txtTitle{this, "txtTitle"};
    RichLabel txtLongDescription{this, "txtLongDescription"};
    // The accordion element's toggle; the layout opens the content with it.
    Toggle tgAccordion{this, "tgAccordion"};

    void SetData(const QString &aTitle, const QString &aContent, bool isOn);
    bool isOpen() const { return tgAccordion.isOn(); }
    // A tapped link of the text: the feed's own markup, so only web addresses open.
    Q_INVOKABLE void OpenLink(const QString &link);
};

} // namespace tvx
