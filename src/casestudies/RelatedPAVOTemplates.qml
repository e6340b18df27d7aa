import QtQuick
import Tervoxa

// The item templates of the product page's related case studies.
Item {
    TemplateRef {
        objectName: "lblRelatedPAVOsTemplate"
        RelatedPAVOsHeading {}
    }
    TemplateRef {
        objectName: "pavoResultTemplate"
        PAVOResultItem {}
    }
    TemplateRef {
        objectName: "noResultTemplate"
        PAVONoResultItem {}
    }
    TemplateRef {
        objectName: "btnShowMoreRelatedPAVOsTemplate"
        ShowMoreRelatedPAVOsButton {}
    }
}
