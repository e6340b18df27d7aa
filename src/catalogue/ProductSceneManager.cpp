/*
 * Runs a product's page from its own copy of the chosen product. start() fills the texts and sets
 * off two independent chains: one looks up the media id and then the pictures of the strip, the
 * other reads the documents answer into ProductDocsData, builds the groups for the current
 * language and fills the language list. Choosing another language rebuilds the groups from the
 * same ProductDocsData without a new request. The rest publishes the progress of one tracked
 * download and keeps one action waiting until a login succeeds.
 */
#include "ProductSceneManager.h"
#include "FlagList.h"

#include "AppManager.h"
#include "Classes.h"
#include "DescriptionSection.h"
#include "DescriptionSections.h"
#include "DialogPanel.h"
#include "DocumentLinkManager.h"
#include "Download.h"
#include "Endpoints.h"
#include "FormulationDocuments.h"
#include "FrameLoop.h"
#include "Loaders.h"
#include "Library.h"
#include "LibrarySceneManager.h"
#include "Log.h"
#include "ProductAnswers.h"
#include "ProductGalleryItem.h"
#include "Screens.h"
#include "TextLookup.h"
#include "UserCredentialsManager.h"

#include <QImage>
#include <QVariantMap>

namespace tvx {

namespace {

// Sizes step by 1024: 1572864 gives "1.5 MB". Kilobytes are rounded to whole numbers, so 1048575,
// the last value of that branch, reads "1024 KB".
QString readable(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(bytes / 1024.0, 'f', 0) + QStringLiteral(" KB");
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

ProductSceneManager::ProductSceneManager(QObject *parent) : ProjectsScene(parent) {}

ProductSceneManager::~ProductSceneManager() = default;

void ProductSceneManager::start()
{
    Init();
    // The login panel starts hidden and empty, with the check living on the long-lived object.
    m_LoginPanel.setActive(false);
    txtServerResponse.setText(QString());
    // Held as a QPointer, which turns null if the object is destroyed; SendLoginRequest() searches
    // again when it is null.
    m_credManager = findComponent<UserCredentialsManager>(QStringLiteral("AppManager"));
    HideLoadingScreen();
    SetProductData();
    // Runs once the description sections are placed. Document groups arrive later, so
    // ShowDocuments() makes its own call.
    ApplyLocalization();
    LoadProjects();
}

// ---- Product page ----

void ProductSceneManager::SetProductData()
{
    // A copy, so OnIdLoaded() can set wordpress_id on it without changing the manager's product,
    // and a later choice elsewhere does not alter this page.
    if (m_manager)
        currentProduct = m_manager->CurrentProduct;
    txtProductName.setText(currentProduct.name);
    // The converted paragraphs lead with line breaks that a subtitle has no use for.
    txtProductSubtitle.setText(Classes::StripHTML(currentProduct.short_description).trimmed());
    CreateDescriptionSections(currentProduct.long_description);
    // The documents and the media lookup run side by side.
    DownloadProductDocuments();
    // First of two requests: OnIdLoaded() needs the id from this answer to ask for the pictures.
    startTask(this, JsonHelper::LoadJson(Endpoints::productImageLookup(currentProduct.number, QStringLiteral("&_fields=id")),
                                         OnFileLoadedDelegate(this, &ProductSceneManager::OnIdLoaded)));
}

void ProductSceneManager::OnIdLoaded(QString productWordpressData)
{
    const std::optional<QString> id = productMediaIdOf(productWordpressData);
    // Only the picture strip stays empty in this case; the texts and documents do not depend on
    // this lookup.
    if (!id) {
        Log::write(QStringLiteral("Product image lookup unreadable for ") + currentProduct.number);
        return;
    }
    currentProduct.wordpress_id = *id;
    startTask(this, JsonHelper::LoadJson(Endpoints::productMedia(currentProduct.wordpress_id),
                                         OnFileLoadedDelegate(this, &ProductSceneManager::OnThumbnailFileLoaded)));
}

void ProductSceneManager::OnThumbnailFileLoaded(QString thumbnailData)
{
    const std::optional<QStringList> addresses = productPictureAddresses(thumbnailData);
    if (!addresses)
        return;
    for (const QString &url : *addresses) {
        // An item is placed even for an empty address, so the strip has one place per entry of the
        // answer.
        auto *item = GalleryItemTemplate.place<ProductGalleryItem>(tr_GalleryContainer);
        if (item && !url.isEmpty())
            startTask(item, LoadHelper::LoadRemoteImageIntoSprite(url, item->imProductImage));
    }
}

void ProductSceneManager::CreateDescriptionSections(const QString &input)
{
    const DescriptionSections sections = splitDescription(input);
    // The description section is created even when its text is empty, and it starts open; the key
    // benefits section exists only if the split found one.
    CreateSection(GetLocalizationForKey(QStringLiteral("lblDescription")), sections.description, true);
    if (sections.keyBenefits) {
        // Kept in a variable because it is both the heading and the text to remove from the
        // content if repeated there.
        const QString title = GetLocalizationForKey(QStringLiteral("lblKeyBenefits"));
        CreateSection(title, withoutRepeatedTitle(*sections.keyBenefits, title), false);
    }
}

void ProductSceneManager::CreateSection(const QString &Title, const QString &Content, bool isOn)
{
    if (auto *section = SectionTemplate.place<DescriptionSection>(tr_AcordionContainer))
        section->SetData(Title, Content, isOn);
}

void ProductSceneManager::GetBack() { Screens::instance().closeScreenOf(this); }

void ProductSceneManager::SearchProducts()
{
    if (m_manager)
        m_manager->SearchProducts(imp_ProductSearch.text());
}

// ---- Documents ----

void ProductSceneManager::DownloadProductDocuments()
{
    startTask(this, JsonHelper::LoadJson(Endpoints::documents(currentProduct.number),
                                         OnFileLoadedDelegate(this, &ProductSceneManager::OnProductsDocsLoaded)));
}

void ProductSceneManager::OnProductsDocsLoaded(QString RemoteProductDocsData)
{
    ProductDocsData = readDocumentSets(RemoteProductDocsData);
    // The calls below still run without an answer: the first clears groups built earlier and its
    // task stops at the missing data, the second leaves the language list alone but still loads
    // the related case studies.
    if (!ProductDocsData) {
        Log::write(QStringLiteral("Product documents unreadable for ") + currentProduct.number);
        ShowSavedDocuments();
    }
    ShowDocumentsForLanguage(m_manager ? m_manager->CurrentLanguage : QString());
    LoadAvailableDocsLanguages();
}

void ProductSceneManager::ShowDocumentsForLanguage(const QString &DocLanguage)
{
    // The list holds groups as well as the links placed inside them. A link may already have gone
    // with its group, which leaves a null pointer here.
    for (const QPointer<QQuickItem> &item : std::as_const(InstantiatedDocuments))
        if (item)
            destroyPlaced(item);
    InstantiatedDocuments.clear();
    // Only the last chosen language is built: a build still waiting ends here.
    delete m_documentsBuild;
    // Each build gets a fresh owner, so deleting it ends that one task and nothing else of the
    // page. As a child of the page it also goes when the page does.
    m_documentsBuild = new QObject(this);
    startTask(m_documentsBuild, ShowDocuments(DocLanguage));
}

// The language is taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the wait.
Task ProductSceneManager::ShowDocuments(QString DocLanguage)
{
    // A new choice during this wait deletes the task's owner, so quick changes of language place
    // nothing in between. It is the only suspension point: once placing starts, the build runs
    // through without a break.
    co_await seconds(0.2);
    if (!ProductDocsData)
        co_return;
    for (const DocumentSet &set : std::as_const(*ProductDocsData)) {
        // The code must match exactly, and sets without a language are not shown for any choice.
        if (!set.isoCode || *set.isoCode != DocLanguage)
            continue;
        QQuickItem *placed = FormulationDocumentsTemplate.place(FormulationsContainer);
        FormulationDocuments *group = nullptr;
        for (Controller *c : controllersUnder(placed))
            if ((group = qobject_cast<FormulationDocuments *>(c)))
                break;
        if (!group)
            continue;
        // A primary group moves to the top: sets A, B (primary) and C end up as B, A, C. With
        // several primary sets the last one read stands first.
        if (set.primary) {
            InstantiatedDocuments.prepend(placed);
            FormulationsContainer.moveItem(placed, 0);
            group->imIsPrimary.setActive(true);
        } else {
            InstantiatedDocuments.append(placed);
            group->imIsPrimary.setActive(false);
        }
        group->txtProductSubtitle.setText(set.formulation);
        CreateDocumentLinks(set, group->tr_Documents);
    }
    // The groups and links have only just been placed, so earlier calls could not reach them.
    ApplyLocalization();
}

void ProductSceneManager::CreateDocumentLinks(const DocumentSet &set, LayoutParent &aDataContainer)
{
    for (const ProductDocument &doc : set.documents) {
        QQuickItem *placed = DocumentLinkTemplate.place(aDataContainer);
        for (Controller *c : controllersUnder(placed))
            if (auto *l = qobject_cast<DocumentLinkManager *>(c)) {
                // Assigned before SetData() so that the link already has its language when the
                // rest arrives. ShowDocuments() skips sets without a code, so the empty fallback
                // does not arise from there.
                l->DocumentLanguage = set.isoCode.value_or(QString());
                l->SetData(doc.url, this, currentProduct.number, set.formulation, doc.type, doc.size, doc.date,
                           doc.title);
            }
        // Links are recorded beside their groups, so that ShowDocumentsForLanguage() clears both.
        if (placed)
            InstantiatedDocuments.append(placed);
    }
}

void ProductSceneManager::ShowSavedDocuments()
{
    QList<LibraryEntry> mine;
    // Library entries cover all products and case studies; only this product's documents are kept.
    for (const LibraryEntry &e : Library::instance().entries())
        if (!e.caseStudy && e.product == currentProduct.number)
            mine.append(e);
    // Every row belongs to this product, so the name lookup ignores its argument. The name is
    // captured by value and does not depend on the page's lifetime.
    const QString name = currentProduct.name;
    m_savedDocuments.setRows(LibraryModel::rowsOf(
        mine, LibrarySceneManager::textsFor([name](const QString &) { return name; })));
}

void ProductSceneManager::OpenSavedDocument(int row)
{
    if (row < 0 || row >= m_savedDocuments.rows().size() || !m_manager)
        return;
    // The path travels through the manager, so it has to be set before the library scene opens.
    m_manager->m_DocumentPath = m_savedDocuments.rows().at(row).path;
    Screens::instance().open(QStringLiteral("LibraryScene"));
}

std::optional<DropdownOption> ProductSceneManager::GetFlagByCode(const QString &iso_code) const
{
    return flagOptionFor(flags, iso_code);
}

// Leads from an option's shown text back to the code; ShowLanguage() needs it because
// ShowDocuments() compares codes, not names.
QString ProductSceneManager::GetIsoCodeForLanguage(const QString &LangName) const
{
    return isoCodeForLanguage(flags, LangName);
}

void ProductSceneManager::LoadAvailableDocsLanguages()
{
    if (ProductDocsData) {
        const QString current = m_manager ? m_manager->CurrentLanguage : QString();
        QList<DropdownOption> options;
        // The current language counts as added from the start, so it comes first and only once,
        // even if no set uses it. With "en" current and sets "de", "en", "de", "fr", the list is
        // en, de, fr, provided each has a flag.
        QStringList added{current};
        if (const auto option = GetFlagByCode(current))
            options.append(*option);
        for (const DocumentSet &set : std::as_const(*ProductDocsData)) {
            if (!set.isoCode)
                continue;
            const QString code = *set.isoCode;
            if (added.contains(code))
                continue;
            // A code without a configured flag gets no option, so its documents cannot be chosen
            // from the list.
            if (const auto option = GetFlagByCode(code)) {
                added.append(code);
                options.append(*option);
            }
        }
        dp_Languages.addOptions(options);
    }
    // Outside the condition, so the related case studies load even when the documents answer was
    // unreadable.
    LoadRelatedPAVO();
}

void ProductSceneManager::ShowLanguage(int value)
{
    const QList<DropdownOption> options = dp_Languages.options();
    // Filling the list can report a value too; without this check that would start a rebuild
    // nobody asked for.
    if (dp_Languages.isFilling() || value < 0 || value >= options.size())
        return;
    ShowDocumentsForLanguage(GetIsoCodeForLanguage(options.at(value).text));
}

void ProductSceneManager::LoadRelatedPAVO()
{
    relatedPAVOs.LoadRelatedPAVO(currentProduct.number);
}

QVariantList ProductSceneManager::flagList() const
{
    return flagsToVariant(flags);
}

void ProductSceneManager::setFlagList(const QVariantList &list)
{
    flags = flagsFromVariant(list);
}

// ---- Saving ----

void ProductSceneManager::TrackDownload(std::shared_ptr<Download> download)
{
    m_download = std::move(download);
    // Sent before the null check, so that passing no download also resets the bar to -1 and its
    // text to empty.
    emit downloadProgressChanged();
    if (!m_download)
        return;
    // The bar follows the bytes once a frame while the download runs.
    startTask(this, [](QPointer<ProductSceneManager> self, std::weak_ptr<Download> d) -> Task {
        // The page and the download come in as parameters because those live in the coroutine's
        // frame, whereas captures would die with the temporary lambda. The weak pointer keeps no
        // download alive. The loop ends when the page or download is gone, another download is
        // tracked, or this one stops running.
        while (self && !d.expired() && self->m_download == d.lock() && d.lock()->running()) {
            emit self->downloadProgressChanged();
            co_await nextFrame();
        }
    }(this, m_download));
}

double ProductSceneManager::downloadProgress() const
{
    // A reported size of zero or less counts as unknown, which also rules out a division by zero
    // below.
    if (!m_download || m_download->reportedSize() <= 0)
        return -1;
    // 300 of 1200 bytes gives 0.25. Receiving more than the reported size stays at 1.
    return qBound(0.0, double(m_download->bytesReceived()) / double(m_download->reportedSize()), 1.0);
}

QString ProductSceneManager::downloadProgressText() const
{
    if (!m_download || m_download->bytesReceived() <= 0)
        return QString();
    // 2048 of 5242880 bytes reads "2 KB / 5.0 MB"; with no known size it is just "2 KB".
    if (m_download->reportedSize() > 0)
        return readable(m_download->bytesReceived()) + QStringLiteral(" / ") + readable(m_download->reportedSize());
    return readable(m_download->bytesReceived());
}

void ProductSceneManager::ShowSaveFailed(Download::Outcome outcome)
{
    ShowSaveFailure(outcome, QStringLiteral("lblDocumentSaveFailed"),
                    QStringLiteral("The document could not be saved. Please check your connection and try again."));
}

void ProductSceneManager::AskToUpdate(std::function<void()> onYes, std::function<void()> onNo)
{
    DialogPanel *panel = dialogPanel();
    // Without a panel neither callback runs, so a caller cannot count on getting an answer.
    if (!panel) {
        Log::write(QStringLiteral("No dialog panel to ask for the new revision"));
        return;
    }
    // An absent onNo becomes an empty DialogCallback instead of a wrapped empty function, which
    // would throw when called.
    panel->ShowWarning(textOr(QStringLiteral("lblDocumentUpdateAsk"),
                                   QStringLiteral("A newer revision of this document is available. Download it now?")),
                       DialogCallback(this, std::move(onYes)),
                       onNo ? DialogCallback(this, std::move(onNo)) : DialogCallback());
}

// ---- Site login ----

void ProductSceneManager::ShowLoginScreen()
{
    // Opening the panel on its own must not later carry out an action left from an earlier locked
    // document.
    m_afterLogin = nullptr;
    txtServerResponse.setText(QString());
    m_LoginPanel.setActive(true);
    ApplyLocalization();
}

void ProductSceneManager::ShowLoginScreenFor(std::function<void()> afterLogin)
{
    // Has to come first: ShowLoginScreen() clears m_afterLogin and would otherwise drop the action
    // just stored.
    ShowLoginScreen();
    m_afterLogin = std::move(afterLogin);
}

void ProductSceneManager::HideLoginScreen()
{
    m_afterLogin = nullptr;
    m_LoginPanel.setActive(false);
    txtServerResponse.setText(QString());
    // The password is cleared on every close, while the email stays for the next attempt.
    txtPassword.setText(QString());
}

void ProductSceneManager::SendLoginRequest()
{
    const QString email = txtEmail.text();
    const QString password = txtPassword.text();
    // Empty fields are answered on the spot, without a credentials check.
    if (email.isEmpty() || password.isEmpty()) {
        txtServerResponse.setText(textOr(QStringLiteral("lblInsertCredentials"),
                                              QStringLiteral("Please insert your credentials")));
        return;
    }
    // start() may have run before the object could be found, or it may have been destroyed since.
    if (!m_credManager)
        m_credManager = findComponent<UserCredentialsManager>(QStringLiteral("AppManager"));
    if (!m_credManager) {
        Log::write(QStringLiteral("No credentials check on the AppManager object"));
        return;
    }
    txtServerResponse.setText(textOr(QStringLiteral("lblLoggingIn"), QStringLiteral("Checking\u2026")));
    m_credManager->CheckCredentials(email, password, OnCredentialsChecked(this, &ProductSceneManager::OnLoginFinished));
}

void ProductSceneManager::OnLoginFinished(bool aAuthorized, QString aMessage)
{
    // After a refusal the panel stays open and m_afterLogin is kept, so a second, successful
    // attempt still carries out the waiting action.
    if (!aAuthorized) {
        static const QHash<QString, QString> keys{
            {UserCredentialsManager::MessagePasswordIncorrect, QStringLiteral("lblPasswordIncorrect")},
            {UserCredentialsManager::MessageEmailNotFound, QStringLiteral("lblEmailNotFound")},
            {UserCredentialsManager::MessageConnectionError, QStringLiteral("lblLoginConnectionError")},
        };
        // Known messages are shown localized, with the message itself as the fallback; an unknown
        // one is shown as it came.
        txtServerResponse.setText(keys.contains(aMessage) ? textOr(keys.value(aMessage), aMessage) : aMessage);
        return;
    }
    // Taken out before HideLoginScreen(), which clears m_afterLogin. It is called last, when the
    // links have already been told of the login.
    const std::function<void()> afterLogin = std::move(m_afterLogin);
    HideLoginScreen();
    // Every link of every loaded screen shows its title as open again.
    for (QQuickItem *screen : Screens::instance().openScreens())
        for (DocumentLinkManager *link : screen->findChildren<DocumentLinkManager *>())
            link->UserIsAuthorized();
    // What the user had tapped on the locked document.
    if (afterLogin)
        afterLogin();
}

} // namespace tvx
