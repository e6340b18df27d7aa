#pragma once

#include "Controller.h"
#include "UiHandles.h"

#include <QtQml/qqmlregistration.h>

namespace tvx {

// A formulation's group: its number, the primary mark and its links.
class FormulationDocuments : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FormulationDocuments(QObject *parent = nullptr);

    RichLabel txtProductSubtitle{this, "txtProductSubtitle"};
    Image imIsPrimary{this, "imIsPrimary"};
    LayoutParent tr_Documents{this, "tr_Documents"};
};

} // namespace tvx
