#include "ProductSceneManager.h"
#include "FlagList.h"

#include "AppManager.h"
#include "Classes.h"
#include "DescriptionSections.h"
#include "DialogPanel.h"
#include "DocumentLinkManager.h"
#include "Download.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "LocalizationFilesManager.h"
#include "Loaders.h"
#include "Log.h"
#include "ProductSceneItems.h"
#include "Screens.h"
#include "UserCredentialsManager.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantMap>

namespace tvx {

namespace {

const QStringList singleDocumentTypes{"CR", "PF", "PSS", "IF", "CE"};

QString readable(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(bytes / 1024.0, 'f', 0) + QStringLiteral(" KB");
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// A decimal integer, as a JSON number or as text; anything else is unknown.
std::optional<qint64> decimalSize(const QJsonValue &v)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+$"));
    const QString text = ProductSceneManager::valueText(v);
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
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
    m_credManager = findComponent<UserCredentialsManager>(QStringLiteral("AppManager"));
    HideLoadingScreen();
    SetProductData();
    ApplyLocalization();
    LoadProjects();
}

// ---- Product page ----

void ProductSceneManager::SetProductData()
{
    if (m_manager)
        currentProduct = m_manager->CurrentProduct;
    txtProductName.setText(currentProduct.name);
    // The converted paragraphs lead with line breaks that a subtitle has no use for.
    txtProductSubtitle.setText(Classes::StripHTML(currentProduct.short_description).trimmed());
    CreateDescriptionSections(currentProduct.long_description);
    // The documents and the media lookup run side by side.
    DownloadProductDocuments();
    startTask(this, JsonHelper::LoadJson(Endpoints::productImageLookup(currentProduct.number, QStringLiteral("&_fields=id")),
                                         OnFileLoadedDelegate(this, &ProductSceneManager::OnIdLoaded)));
}

void ProductSceneManager::OnIdLoaded(QString productWordpressData)
{
    const QJsonDocument doc = QJsonDocument::fromJson(productWordpressData.toUtf8());
    if (!doc.isArray()) {
        Log::write(QStringLiteral("Product image lookup unreadable for ") + currentProduct.number);
        return;
    }
    const QJsonArray entries = doc.array();
    currentProduct.wordpress_id = entries.isEmpty() ? QString() : valueText(entries.at(0).toObject().value("id"));
    startTask(this, JsonHelper::LoadJson(Endpoints::productMedia(currentProduct.wordpress_id),
                                         OnFileLoadedDelegate(this, &ProductSceneManager::OnThumbnailFileLoaded)));
}

void ProductSceneManager::OnThumbnailFileLoaded(QString thumbnailData)
{
    const QJsonDocument doc = QJsonDocument::fromJson(thumbnailData.toUtf8());
    if (!doc.isArray())
        return;
    for (const QJsonValue &element : doc.array()) {
        auto *item = GalleryItemTemplate.place<ProductGalleryItem>(tr_GalleryContainer);
        if (!item)
            continue;
        const QJsonValue source = element.toObject()
                                      .value("media_details")
                                      .toObject()
                                      .value("sizes")
                                      .toObject()
                                      .value("large")
                                      .toObject()
                                      .value("source_url");
        const QString url = valueText(source);
        if (!url.isEmpty() && url != QLatin1String("Null"))
            startTask(item, LoadHelper::LoadRemoteImageIntoSprite(url, item->imProductImage));
    }
}

ProductSceneManager::Sections ProductSceneManager::SplitDescription(const QString &input)
{
    return splitDescription(input);
}

void ProductSceneManager::CreateDescriptionSections(const QString &input)
{
    const Sections sections = SplitDescription(input);
    CreateSection(GetLocalizationForKey(QStringLiteral("lblDescription")), sections.description, true);
    if (sections.keyBenefits)
        CreateSection(GetLocalizationForKey(QStringLiteral("lblKeyBenefits")), *sections.keyBenefits, false);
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

QString ProductSceneManager::valueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers as integers ("12345", not "12345.0" or "1.2345e+04").
        if (d == std::floor(d) && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default:
        return QString();
    }
}

void ProductSceneManager::DownloadProductDocuments()
{
    startTask(this, JsonHelper::LoadJson(Endpoints::documents(currentProduct.number),
                                         OnFileLoadedDelegate(this, &ProductSceneManager::OnProductsDocsLoaded)));
}

void ProductSceneManager::OnProductsDocsLoaded(QString RemoteProductDocsData)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(RemoteProductDocsData.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        ProductDocsData.reset();
        Log::write(QStringLiteral("Product documents unreadable for ") + currentProduct.number);
    } else {
        // JSON that is no list holds no document sets.
        ProductDocsData = doc.isArray() ? doc.array() : QJsonArray();
    }
    ShowDocumentsForLanguage(m_manager ? m_manager->CurrentLanguage : QString());
    LoadAvailableDocsLanguages();
}

void ProductSceneManager::ShowDocumentsForLanguage(const QString &DocLanguage)
{
    for (const QPointer<QQuickItem> &item : std::as_const(InstantiatedDocuments))
        if (item)
            destroyPlaced(item);
    InstantiatedDocuments.clear();
    // Only the last chosen language is built: a build still waiting ends here.
    delete m_documentsBuild;
    m_documentsBuild = new QObject(this);
    startTask(m_documentsBuild, ShowDocuments(DocLanguage));
}

Task ProductSceneManager::ShowDocuments(QString DocLanguage)
{
    co_await seconds(0.2);
    if (!ProductDocsData)
        co_return;
    for (const QJsonValue &v : std::as_const(*ProductDocsData)) {
        const QJsonObject set = v.toObject();
        if (!set.contains(QStringLiteral("iso_code")) || valueText(set.value("iso_code")) != DocLanguage)
            continue;
        QQuickItem *placed = FormulationDocumentsTemplate.place(FormulationsContainer);
        FormulationDocuments *group = nullptr;
        for (Controller *c : controllersUnder(placed))
            if ((group = qobject_cast<FormulationDocuments *>(c)))
                break;
        if (!group)
            continue;
        if (valueText(set.value("is_primary")) == QLatin1String("true")) {
            InstantiatedDocuments.prepend(placed);
            FormulationsContainer.moveItem(placed, 0);
            group->imIsPrimary.setActive(true);
        } else {
            InstantiatedDocuments.append(placed);
            group->imIsPrimary.setActive(false);
        }
        group->txtProductSubtitle.setText(valueText(set.value("formulation_number")));
        CreateDocumentLinks(set, group->tr_Documents);
    }
    ApplyLocalization();
}

void ProductSceneManager::CreateDocumentLinks(const QJsonObject &Data, LayoutParent &aDataContainer)
{
    const QString formulation = valueText(Data.value("formulation_number"));
    auto link = [&](const QString &type, const QJsonObject &doc, const QString &title) {
        QQuickItem *placed = DocumentLinkTemplate.place(aDataContainer);
        for (Controller *c : controllersUnder(placed))
            if (auto *l = qobject_cast<DocumentLinkManager *>(c))
                l->SetData(valueText(doc.value("doc_url")), this, currentProduct.number, formulation, type,
                           decimalSize(doc.value("doc_size")), valueText(doc.value("doc_date")), title);
        if (placed)
            InstantiatedDocuments.append(placed);
    };
    for (const QString &type : singleDocumentTypes) {
        const QJsonObject first = Data.value(type).toArray().at(0).toObject();
        if (Data.contains(type) && !valueText(first.value("doc_url")).isEmpty())
            link(type, first, QString());
    }
    const QJsonArray sd = Data.value("SD").toArray();
    if (Data.contains("SD") && !valueText(sd.at(0).toObject().value("doc_url")).isEmpty())
        for (const QJsonValue &doc : sd)
            link(QStringLiteral("SD"), doc.toObject(), valueText(doc.toObject().value("doc_name")));
}

std::optional<DropdownOption> ProductSceneManager::GetFlagByCode(const QString &iso_code) const
{
    return flagOptionFor(flags, iso_code);
}

QString ProductSceneManager::GetIsoCodeForLanguage(const QString &LangName) const
{
    return isoCodeForLanguage(flags, LangName);
}

void ProductSceneManager::LoadAvailableDocsLanguages()
{
    if (ProductDocsData) {
        const QString current = m_manager ? m_manager->CurrentLanguage : QString();
        QList<DropdownOption> options;
        QStringList added{current};
        if (const auto option = GetFlagByCode(current))
            options.append(*option);
        for (const QJsonValue &v : std::as_const(*ProductDocsData)) {
            const QJsonObject set = v.toObject();
            if (!set.contains(QStringLiteral("iso_code")))
                continue;
            const QString code = valueText(set.value("iso_code"));
            if (added.contains(code))
                continue;
            if (const auto option = GetFlagByCode(code)) {
                added.append(code);
                options.append(*option);
            }
        }
        dp_Languages.addOptions(options);
    }
    LoadRelatedPAVO();
}

void ProductSceneManager::ShowLanguage(int value)
{
    const QList<DropdownOption> options = dp_Languages.options();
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

QString ProductSceneManager::localizedOr(const QString &key, const QString &fallback) const
{
    return m_LocManager && m_LocManager->hasKey(key) ? m_LocManager->textFor(key) : fallback;
}

void ProductSceneManager::TrackDownload(std::shared_ptr<Download> download)
{
    m_download = std::move(download);
    emit downloadProgressChanged();
    if (!m_download)
        return;
    // The bar follows the bytes once a frame while the download runs.
    startTask(this, [](QPointer<ProductSceneManager> self, std::weak_ptr<Download> d) -> Task {
        while (self && !d.expired() && self->m_download == d.lock() && !d.lock()->request()->isDone()) {
            emit self->downloadProgressChanged();
            co_await nextFrame();
        }
    }(this, m_download));
}

double ProductSceneManager::downloadProgress() const
{
    if (!m_download || m_download->reportedSize() <= 0)
        return -1;
    return qBound(0.0, double(m_download->bytesReceived()) / double(m_download->reportedSize()), 1.0);
}

QString ProductSceneManager::downloadProgressText() const
{
    if (!m_download || m_download->bytesReceived() <= 0)
        return QString();
    if (m_download->reportedSize() > 0)
        return readable(m_download->bytesReceived()) + QStringLiteral(" / ") + readable(m_download->reportedSize());
    return readable(m_download->bytesReceived());
}

void ProductSceneManager::ShowSaveFailed()
{
    ShowNotice(QStringLiteral("lblDocumentSaveFailed"),
               QStringLiteral("The document could not be saved. Please check your connection and try again."));
}

void ProductSceneManager::AskToUpdate(std::function<void()> onYes)
{
    DialogPanel *panel = dialogPanel();
    if (!panel) {
        Log::write(QStringLiteral("No dialog panel to ask for the new revision"));
        return;
    }
    panel->ShowWarning(localizedOr(QStringLiteral("lblDocumentUpdateAsk"),
                                   QStringLiteral("A newer revision of this document is available. Download it now?")),
                       DialogCallback(this, std::move(onYes)));
}

// ---- Site login ----

void ProductSceneManager::ShowLoginScreen()
{
    txtServerResponse.setText(QString());
    m_LoginPanel.setActive(true);
    ApplyLocalization();
}

void ProductSceneManager::HideLoginScreen()
{
    m_LoginPanel.setActive(false);
    txtServerResponse.setText(QString());
    txtPassword.setText(QString());
}

void ProductSceneManager::SendLoginRequest()
{
    const QString email = txtEmail.text();
    const QString password = txtPassword.text();
    if (email.isEmpty() || password.isEmpty()) {
        txtServerResponse.setText(localizedOr(QStringLiteral("lblInsertCredentials"),
                                              QStringLiteral("Please insert your credentials")));
        return;
    }
    if (!m_credManager)
        m_credManager = findComponent<UserCredentialsManager>(QStringLiteral("AppManager"));
    if (!m_credManager) {
        Log::write(QStringLiteral("No credentials check on the AppManager object"));
        return;
    }
    txtServerResponse.setText(localizedOr(QStringLiteral("lblLoggingIn"), QStringLiteral("Checking\u2026")));
    m_credManager->CheckCredentials(email, password, OnCredentialsChecked(this, &ProductSceneManager::OnLoginFinished));
}

void ProductSceneManager::OnLoginFinished(bool aAuthorized, QString aMessage)
{
    if (!aAuthorized) {
        static const QHash<QString, QString> keys{
            {UserCredentialsManager::MessagePasswordIncorrect, QStringLiteral("lblPasswordIncorrect")},
            {UserCredentialsManager::MessageEmailNotFound, QStringLiteral("lblEmailNotFound")},
            {UserCredentialsManager::MessageConnectionError, QStringLiteral("lblLoginConnectionError")},
        };
        txtServerResponse.setText(keys.contains(aMessage) ? localizedOr(keys.value(aMessage), aMessage) : aMessage);
        return;
    }
    HideLoginScreen();
    // Every link of every loaded screen shows its title as open again.
    for (QQuickItem *screen : Screens::instance().openScreens())
        for (DocumentLinkManager *link : screen->findChildren<DocumentLinkManager *>())
            link->UserIsAuthorized();
}

} // namespace tvx
