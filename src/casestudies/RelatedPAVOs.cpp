/*
 * Fills the related case studies of a product page: the heading is placed at once, then a single
 * request runs as a task started on the page. Its answer becomes either one no-result item or the
 * hits followed by a button. What is placed after the heading is kept in m_pavos, so that a later
 * set of hits can replace it.
 */
#include "RelatedPAVOs.h"

#include "AppManager.h"
#include "Classes.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "PAVORequest.h"
#include "PAVO_ResultManager.h"
#include "ProjectsScene.h"
#include "Settings.h"
#include "ShowMoreRelatedPAVOsManager.h"

namespace tvx {

RelatedPAVOs::RelatedPAVOs(ProjectsScene *page, LayoutParent &dataContainer, std::function<void()> relabel)
    : pavoResultTemplate(page, "pavoResultTemplate"), noResultTemplate(page, "noResultTemplate"),
      lblRelatedPAVOsTemplate(page, "lblRelatedPAVOsTemplate"),
      btnShowMoreRelatedPAVOsTemplate(page, "btnShowMoreRelatedPAVOsTemplate"), m_page(page),
      DataContainer(dataContainer), m_relabel(std::move(relabel))
{}

void RelatedPAVOs::LoadRelatedPAVO(const QString &productNumber)
{
    // Kept as a field because the button that needs it is placed only after the answer has come.
    m_number = productNumber;
    algoliaAppId = Settings::instance().text(QStringLiteral("appId"));
    algoliaApiKey = Settings::instance().text(QStringLiteral("apiKey"));
    AddRelatedPAVOsLabel();
    const AppManager *app = m_page->m_manager;
    const QString language = Classes::GetRealLanguageISO(app ? app->CurrentLanguage : QString());
    startTask(m_page, GetRequest(PAVORequest::relatedAddress(algoliaAppId, algoliaApiKey, algoliaHitsPerPage,
                                                             language, productNumber)));
}

void RelatedPAVOs::AddRelatedPAVOsLabel()
{
    lblRelatedPAVOsTemplate.place(DataContainer);
    m_relabel();
}

Task RelatedPAVOs::GetRequest(QString uri)
{
    auto request = Http::get(uri);
    co_await completion(request);
    // A failed request leaves the heading alone.
    if (request->outcome() == HttpOutcome::NetworkError) {
        Log::write(QStringLiteral(": Error: ") + request->errorText());
        co_return;
    }
    std::optional<PAVOResults> answer;
    if (request->outcome() == HttpOutcome::Success)
        answer = PAVORequest::readAnswer(request->text());
    // Empty both for an unsuccessful status and for text that readAnswer could not use. The
    // address carries the id and the key, so it is redacted before it is logged.
    if (!answer) {
        Log::write(QStringLiteral("Related case studies unavailable: ") + request->errorText() + QLatin1Char(' ')
                   + PAVORequest::redacted(uri, algoliaAppId, algoliaApiKey));
        co_return;
    }
    results = *answer;
    if (results.nbHits <= 0) {
        if (QQuickItem *item = noResultTemplate.place(DataContainer))
            m_pavos.append(item);
        m_relabel();
        co_return;
    }
    LoadResults(results.hits);
}

void RelatedPAVOs::LoadResults(const QList<PAVO> &pavos)
{
    // The heading is not in this list, so it survives a refill.
    for (const QPointer<QQuickItem> &item : std::as_const(m_pavos))
        destroyPlaced(item);
    m_pavos.clear();
    for (const PAVO &hit : pavos) {
        if (auto *item = pavoResultTemplate.place<PAVO_ResultManager>(DataContainer)) {
            // The false asks for no picture.
            item->SetData(hit, m_page->m_manager, false, m_page);
            m_pavos.append(placedItemOf(item));
        }
    }
    AddMoreRelatedPAVOsButton();
}

void RelatedPAVOs::AddMoreRelatedPAVOsButton()
{
    if (auto *button = btnShowMoreRelatedPAVOsTemplate.place<ShowMoreRelatedPAVOsManager>(DataContainer)) {
        button->SetData(m_page->m_manager, m_number);
        m_pavos.append(placedItemOf(button));
    }
    // Runs even if no button could be placed, since the result items above need their labels too.
    m_relabel();
}

} // namespace tvx
