#pragma once

#include "Controller.h"
#include "ProjectItemSource.h"
#include "Task.h"
#include "UiHandles.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class ProductSceneManager;

// One document of the product page: title, date, and open, save, save to a
// project and share. The save button's colour tells whether a copy is on the
// device and whether it matches the size the product API reports.
class DocumentLinkManager : public tvx::Controller, public DocumentItemSource
{
    Q_OBJECT
    QML_ELEMENT
    // The layout shows a lock on restricted documents until the user has logged in.
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    // "none", "current" or "outdated": the saved copy's state, told in words too.
    Q_PROPERTY(QString saveState READ saveState NOTIFY saveStateChanged)

public:
    explicit DocumentLinkManager(QObject *parent = nullptr);

    QString DocumentURL;
    QString ProductID;
    QString FormulationID;
    QString DocumentType;
    QString DocumentTitle;
    QString SavePath;
    // The language of the document set: recorded with a saved copy.
    QString DocumentLanguage;
    Label txtDocumentName{this, "txtDocumentName"};
    Label txtDocumentDate{this, "txtDocumentDate"};
    Image btnDownloadImage{this, "btnDownloadImage"};
    QPointer<ProductSceneManager> m_parentManager;
    bool NeedsAuth = false;
    // The saved copy's size differs from the reported one: a newer revision is served.
    bool NeedsUpdate = false;
    // The reported size; no value when the feed gave none that is a decimal integer.
    std::optional<qint64> ReportedSize;

    static const QColor TitleRestricted;
    static const QColor TitleAuthorized;
    static const QColor SaveNone;
    static const QColor SaveCurrent;
    static const QColor SaveOutdated;

    void SetData(const QString &aDocumentURL, ProductSceneManager *aProductScene, const QString &aProductID,
                 const QString &aFormulationID, const QString &aDocumentType, std::optional<qint64> FileSize,
                 const QString &aDocumentDate, const QString &aDocumentTitle);
    void UserIsAuthorized();
    static qint64 GetDocFileSize(const QString &URL);

    Q_INVOKABLE void OpenDocument();
    Q_INVOKABLE void DownloadDocument();
    Q_INVOKABLE void SaveToProject();
    Q_INVOKABLE void ShareDocument();
    // `replace`: fetch the served revision over an existing copy.
    Task SavePDF(QString url, QString aProductID, QString aFormulationID, QString aDocumentType,
                 bool ShowProjectSelectionAfterSave, bool replace = false);

    bool locked() const;
    QColor saveColour() const { return m_saveColour; }
    QString saveState() const;

    QString projectSavePath() const override { return SavePath; }
    QString projectProductID() const override { return ProductID; }
    QString projectDocumentTitle() const override { return DocumentTitle; }

signals:
    void lockedChanged();
    void saveStateChanged();

private:
    // False while the document is locked: the login panel opens, and `action`
    // runs again once the login succeeds.
    bool AccessAllowed(void (DocumentLinkManager::*action)());
    void Save(bool toProject);
    void ShowSaveState();
    void setSaveColour(const QColor &c);
    bool m_authorized = false;
    QColor m_saveColour;
};

} // namespace tvx
