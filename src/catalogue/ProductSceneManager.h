#pragma once

#include "LibraryModel.h"
#include "ProductAnswers.h"
#include "ProjectsScene.h"
#include "Records.h"
#include "RelatedPAVOs.h"
#include "Task.h"
#include "UiHandles.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tvx {

class Download;
class UserCredentialsManager;

// The product page, opened over the list it was chosen from: name, subtitle,
// description sections, the image strip, the documents by formulation and
// language, and the site login for restricted documents.
class ProductSceneManager : public tvx::ProjectsScene
{
    Q_OBJECT
    QML_ELEMENT
    // The layout configures `flags` as a list of {iso_code, name, flagImage}.
    Q_PROPERTY(QVariantList flagList READ flagList WRITE setFlagList)
    // The running download, for the loading overlay's bar: 0..1, or -1 when
    // the size is not known; and the bytes as text.
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)
    Q_PROPERTY(QString downloadProgressText READ downloadProgressText NOTIFY downloadProgressChanged)
    // Without a documents answer (offline): this product's documents saved on the device.
    Q_PROPERTY(QObject *savedDocuments READ savedDocuments CONSTANT)

public:
    explicit ProductSceneManager(QObject *parent = nullptr);
    ~ProductSceneManager() override;

    // The read documents answer; no value when it was not JSON.
    std::optional<QList<DocumentSet>> ProductDocsData;
    Label txtProductName{this, "txtProductName"};
    Label txtProductSubtitle{this, "txtProductSubtitle"};
    // Receives the related case-study section.
    LayoutParent DataContainer{this, "DataContainer"};
    ItemTemplate DocumentLinkTemplate{this, "DocumentLinkTemplate"};
    ItemTemplate FormulationDocumentsTemplate{this, "FormulationDocumentsTemplate"};
    LayoutParent FormulationsContainer{this, "FormulationsContainer"};
    Product currentProduct;
    ItemTemplate GalleryItemTemplate{this, "GalleryItemTemplate"};
    LayoutParent tr_GalleryContainer{this, "tr_GalleryContainer"};
    QList<QPointer<QQuickItem>> InstantiatedDocuments;
    Dropdown dp_Languages{this, "dp_Languages"};
    QList<flag> flags;
    LayoutParent tr_AcordionContainer{this, "tr_AcordionContainer"};
    ItemTemplate SectionTemplate{this, "SectionTemplate"};
    InputField imp_ProductSearch{this, "imp_ProductSearch"};
    Panel m_LoginPanel{this, "m_LoginPanel"};
    InputField txtEmail{this, "txtEmail"};
    InputField txtPassword{this, "txtPassword"};
    Label txtServerResponse{this, "txtServerResponse"};
    QPointer<UserCredentialsManager> m_credManager;
    std::function<void()> m_afterLogin;
    RelatedPAVOs relatedPAVOs{this, DataContainer, [this] { ApplyLocalization(); }};

    void start() override;

    // Product page.
    void SetProductData();
    void OnIdLoaded(QString productWordpressData);
    void OnThumbnailFileLoaded(QString thumbnailData);
    void CreateDescriptionSections(const QString &input);
    void CreateSection(const QString &Title, const QString &Content, bool isOn);
    Q_INVOKABLE void GetBack();
    Q_INVOKABLE void SearchProducts();

    // Documents.
    void DownloadProductDocuments();
    void OnProductsDocsLoaded(QString RemoteProductDocsData);
    void ShowDocumentsForLanguage(const QString &DocLanguage);
    Task ShowDocuments(QString DocLanguage);
    void CreateDocumentLinks(const DocumentSet &set, LayoutParent &aDataContainer);
    void LoadAvailableDocsLanguages();
    // Lists the product's saved documents when no documents answer could be read.
    void ShowSavedDocuments();
    // Opens saved document `row` in the library's reader.
    Q_INVOKABLE void OpenSavedDocument(int row);
    QObject *savedDocuments() { return &m_savedDocuments; }
    const LibraryModel &savedDocumentList() const { return m_savedDocuments; }
    Q_INVOKABLE void ShowLanguage(int value);
    QString GetIsoCodeForLanguage(const QString &LangName) const;
    std::optional<DropdownOption> GetFlagByCode(const QString &iso_code) const;
    // The related case-study section's step, run once the documents are listed.
    void LoadRelatedPAVO();

    // Site login.
    Q_INVOKABLE void ShowLoginScreen();
    // The login panel for a locked document's action, carried out once the
    // login succeeds; closing the panel drops it.
    void ShowLoginScreenFor(std::function<void()> afterLogin);
    Q_INVOKABLE void HideLoginScreen();
    Q_INVOKABLE void SendLoginRequest();
    void OnLoginFinished(bool aAuthorized, QString aMessage);

    // Saving documents: the loading overlay follows this download's progress;
    // a failed save is told in the dialog.
    void TrackDownload(std::shared_ptr<Download> download);
    // The notice of a failed save, naming the cause when it lies on the device.
    void ShowSaveFailed(Download::Outcome outcome);
    // `onNo` (if given) runs when the user declines the new revision.
    void AskToUpdate(std::function<void()> onYes, std::function<void()> onNo = {});

    double downloadProgress() const;
    QString downloadProgressText() const;
    QVariantList flagList() const;
    void setFlagList(const QVariantList &list);

signals:
    void downloadProgressChanged();

private:
    QPointer<QObject> m_documentsBuild; // owner of the ShowDocuments task under way
    std::shared_ptr<Download> m_download;
    LibraryModel m_savedDocuments;
};

} // namespace tvx
