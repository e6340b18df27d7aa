#pragma once

#include "Records.h"
#include "Task.h"
#include "UiHandles.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <functional>

namespace tvx {

class ProjectsScene;

// The product page's section of related case studies: a heading, up to five
// result items without pictures, and a button that opens the case-study
// search for the product's number. Its templates are the page's fields.
class RelatedPAVOs
{
public:
    // `page` owns the templates and the request; `relabel` applies its localization.
    RelatedPAVOs(ProjectsScene *page, LayoutParent &dataContainer, std::function<void()> relabel);

    QString algoliaAppId;
    QString algoliaApiKey;
    bool algoliaTypoTolerance = false;
    int algoliaHitsPerPage = 5;
    QList<QPointer<QQuickItem>> m_pavos;
    ItemTemplate pavoResultTemplate;
    ItemTemplate noResultTemplate;
    ItemTemplate lblRelatedPAVOsTemplate;
    ItemTemplate btnShowMoreRelatedPAVOsTemplate;
    PAVOResults results;

    // Places the heading and asks for the case studies of `productNumber`.
    void LoadRelatedPAVO(const QString &productNumber);
    Task GetRequest(QString uri);
    void LoadResults(const QList<PAVO> &pavos);
    void AddRelatedPAVOsLabel();
    void AddMoreRelatedPAVOsButton();

private:
    ProjectsScene *m_page;
    LayoutParent &DataContainer;
    std::function<void()> m_relabel;
    QString m_number;
};

} // namespace tvx
