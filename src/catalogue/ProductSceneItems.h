#pragma once

// The product page's item templates: a description section, a formulation's
// group of document links, and one picture of the image strip.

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
};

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

// One picture of the image strip.
class ProductGalleryItem : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ProductGalleryItem(QObject *parent = nullptr);

    Image imProductImage{this, "imProductImage"};
};

} // namespace tvx
