/*
 * Runs one document entry of the product page, from its labels to its saved file. SetData fills
 * the fields, derives SavePath and compares the file there with ReportedSize, which decides the
 * colour and NeedsUpdate. Opening, saving and sharing first pass AccessAllowed, which hands a
 * locked action to the login screen to be run again. Saving then goes through Save, which may ask
 * about an outdated copy, to SavePDF, which downloads the file and reports back through the
 * product scene.
 */
#include "DocumentLinkManager.h"

#include "AppManager.h"
#include "DataFolder.h"
#include "DeviceServices.h"
#include "Download.h"
#include "Feedback.h"
#include "FrameLoop.h"
#include "Library.h"
#include "Log.h"
#include "ProductAnswers.h"
#include "ProductSceneManager.h"

#include <QFileInfo>
#include <QUrl>

namespace tvx {

const QColor DocumentLinkManager::TitleRestricted = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
const QColor DocumentLinkManager::TitleAuthorized = QColor::fromRgbF(0.f, 0.235f, 0.4431373f);
const QColor DocumentLinkManager::SaveNone = QColor::fromRgbF(0.43f, 0.43f, 0.43f);
const QColor DocumentLinkManager::SaveCurrent = QColor::fromRgbF(0.f, 0.43f, 1.f);
const QColor DocumentLinkManager::SaveOutdated = QColor::fromRgbF(1.f, 0.41f, 0.07f);

namespace {

bool userAuthorized()
{
    // Read from the shared state on each call, so a login made elsewhere counts at once. Without
    // an app manager nobody is authorized.
    const AppManager *app = AppManager::find();
    return app && app->m_user.m_userAuthorized;
}

} // namespace

DocumentLinkManager::DocumentLinkManager(QObject *parent) : Controller(parent) {}

qint64 DocumentLinkManager::GetDocFileSize(const QString &URL)
{
    // The argument is used as a local file path. A missing file or a folder gives 0, the same as
    // an empty file.
    const QFileInfo info(URL);
    return info.isFile() ? info.size() : 0;
}

void DocumentLinkManager::SetData(const QString &aDocumentURL, ProductSceneManager *aProductScene,
                                  const QString &aProductID, const QString &aFormulationID,
                                  const QString &aDocumentType, std::optional<qint64> FileSize,
                                  const QString &aDocumentDate, const QString &aDocumentTitle)
{
    DocumentURL = aDocumentURL;
    ProductID = aProductID;
    FormulationID = aFormulationID;
    DocumentType = aDocumentType;
    m_parentManager = aProductScene;
    ReportedSize = FileSize;
    // Set before the title colour and locked() depend on it; "SD" is the one type that needs a
    // login.
    NeedsAuth = DocumentType == QLatin1String("SD");

    DocumentTitle = aDocumentTitle;
    // A title from the caller wins. Otherwise the type picks one: "PSS" is looked up under the key
    // "pss", "CE" shows dots, and another type, or a listed one without a product scene, leaves
    // the title empty.
    if (DocumentTitle.isEmpty()) {
        static const QStringList localizedTypes{"CR", "PF", "PSS", "IF", "SD"};
        if (DocumentType == QLatin1String("CE"))
            DocumentTitle = QStringLiteral("...");
        else if (localizedTypes.contains(DocumentType) && m_parentManager)
            DocumentTitle = m_parentManager->GetLocalizationForKey(DocumentType.toLower());
    }
    txtDocumentDate.setText(aDocumentDate);
    txtDocumentName.setText(DocumentTitle);

    // locked() works from this copy, so a later login shows on the entry only after
    // UserIsAuthorized or another SetData.
    m_authorized = userAuthorized();
    if (NeedsAuth && !m_authorized)
        txtDocumentName.setColor(TitleRestricted);
    emit lockedChanged();

    // No usable path becomes an empty string, which ShowSaveState treats as nothing saved.
    SavePath = documentSavePath(DocumentURL, ProductID, FormulationID, DocumentType).value_or(QString());
    ShowSaveState();
}

void DocumentLinkManager::ShowSaveState()
{
    // Cleared first, so that the early return for a missing file cannot leave an old mark behind.
    NeedsUpdate = false;
    if (SavePath.isEmpty() || !QFileInfo(SavePath).isFile()) {
        setSaveColour(SaveNone);
        return;
    }
    setSaveColour(SaveCurrent);
    // A reported size that is no number cannot tell a copy is outdated.
    if (ReportedSize && GetDocFileSize(SavePath) != *ReportedSize) {
        // A difference in either direction counts: with 1200 bytes reported, a copy of 1000 is
        // outdated and so is one of 1300.
        NeedsUpdate = true;
        setSaveColour(SaveOutdated);
    }
    // The library shows the mark offline, where no documents answer comes.
    if (ReportedSize)
        Library::instance().noteOutdated(SavePath, NeedsUpdate);
}

void DocumentLinkManager::setSaveColour(const QColor &c)
{
    m_saveColour = c;
    btnDownloadImage.setTint(c);
    emit saveStateChanged();
}

QString DocumentLinkManager::saveState() const
{
    // The state is derived from the colour, so the save colours must stay distinct. A colour that
    // was never set reads as "none".
    if (m_saveColour == SaveOutdated)
        return QStringLiteral("outdated");
    if (m_saveColour == SaveCurrent)
        return QStringLiteral("current");
    return QStringLiteral("none");
}

bool DocumentLinkManager::locked() const { return NeedsAuth && !m_authorized; }

void DocumentLinkManager::UserIsAuthorized()
{
    m_authorized = true;
    txtDocumentName.setColor(TitleAuthorized);
    emit lockedChanged();
}

bool DocumentLinkManager::AccessAllowed(void (DocumentLinkManager::*action)())
{
    // The flag may have been set since the link was made (a login on another page).
    if (NeedsAuth && !userAuthorized()) {
        if (m_parentManager) {
            // The entry may be destroyed while the login screen is open, hence the guarded
            // pointer. The action starts again from its beginning and passes this check the second
            // time, so the caller must stop when it gets false.
            QPointer<DocumentLinkManager> self(this);
            m_parentManager->ShowLoginScreenFor([self, action] {
                if (self && userAuthorized())
                    (self.data()->*action)();
            });
        }
        return false;
    }
    return true;
}

void DocumentLinkManager::OpenDocument()
{
    if (!AccessAllowed(&DocumentLinkManager::OpenDocument))
        return;
    if (!UrlOpener::isWebAddress(DocumentURL)) {
        Log::write(QStringLiteral("Not opened, not a web address: ") + DocumentURL);
        Feedback::NotOpened();
        return;
    }
    Feedback::Open(DocumentURL);
}

void DocumentLinkManager::DownloadDocument() { Save(false); }

void DocumentLinkManager::SaveToProject() { Save(true); }

void DocumentLinkManager::Save(bool toProject)
{
    // The callback takes no arguments, so toProject is carried through the login by the choice of
    // method.
    if (!AccessAllowed(toProject ? &DocumentLinkManager::SaveToProject : &DocumentLinkManager::DownloadDocument))
        return;
    if (NeedsUpdate && m_parentManager) {
        // An outdated copy: fetch the new revision only when the user says so.
        // Either way "To project" puts the copy on the device into a project.
        QPointer<DocumentLinkManager> self(this);
        const auto toProjectAnyway = [self, toProject] {
            if (self && toProject && self->m_parentManager && QFileInfo(self->SavePath).isFile())
                self->m_parentManager->ShowProjectSelectionScreen(self);
        };
        // The first callback passes replace as true; without it SavePDF would find the old file
        // and count it as saved without a request.
        m_parentManager->AskToUpdate(
            [self, toProject] {
                if (self)
                    startTask(self, self->SavePDF(self->DocumentURL, self->ProductID, self->FormulationID,
                                                  self->DocumentType, toProject, true));
            },
            toProjectAnyway);
        return;
    }
    // Here replace stays false, so a copy already on the device is used as it is.
    startTask(this, SavePDF(DocumentURL, ProductID, FormulationID, DocumentType, toProject));
}

void DocumentLinkManager::ShareDocument()
{
    if (!AccessAllowed(&DocumentLinkManager::ShareDocument))
        return;
    if (!UrlOpener::isWebAddress(DocumentURL)) {
        Log::write(QStringLiteral("Not shared, not a web address: ") + DocumentURL);
        Feedback::NotOpened();
        return;
    }
    Feedback::Share(DocumentURL, QStringLiteral("Tervoxa ") + ProductID + QLatin1Char(' ') + DocumentTitle);
}

// The strings are taken by value because the coroutine goes on after its caller has returned. The
// product scene can disappear during a wait, so it is tested again before each use.
Task DocumentLinkManager::SavePDF(QString url, QString aProductID, QString aFormulationID, QString aDocumentType,
                                  bool ShowProjectSelectionAfterSave, bool replace)
{
    if (m_parentManager)
        m_parentManager->ShowLoadingScreen();
    co_await seconds(0.1);
    const auto path = documentSavePath(url, aProductID, aFormulationID, aDocumentType);
    bool saved = false;
    // Stays Pending when no path could be formed, and ShowSaveFailed then receives that value
    // because no download was started.
    Download::Outcome failure = Download::Outcome::Pending;
    if (!path) {
        Log::write(QStringLiteral("Document not saved, unusable path for ") + url);
    } else {
        SavePath = *path;
        if (!replace && QFileInfo(SavePath).isFile()) {
            saved = true; // already on the device: nothing is requested
        } else {
            const auto download = Download::start(url, SavePath, ReportedSize);
            if (m_parentManager)
                m_parentManager->TrackDownload(download);
            co_await downloaded(download);
            if (download->succeeded()) {
                saved = true;
                NeedsUpdate = false;
                setSaveColour(SaveCurrent);
                Library::instance().noteSaved(SavePath, DocumentTitle, DocumentLanguage, url);
            } else {
                failure = download->outcome();
                Log::write(QStringLiteral("Document not saved, ") + url + QStringLiteral(": ") + download->errorText());
            }
        }
    }
    if (m_parentManager) {
        // Tracking ends and the loading screen goes away on success and failure alike, before any
        // other screen is shown.
        m_parentManager->TrackDownload(nullptr);
        m_parentManager->HideLoadingScreen();
        // Must come before the plain failure case, which would otherwise catch it. It needs
        // replace, since without it an existing file has already counted as saved.
        if (!saved && replace && ShowProjectSelectionAfterSave && QFileInfo(SavePath).isFile())
            m_parentManager->ShowProjectSelectionScreen(this); // the new revision did not come: the copy there goes in
        else if (!saved)
            m_parentManager->ShowSaveFailed(failure);
        // A project item must name a file that is there.
        else if (ShowProjectSelectionAfterSave)
            m_parentManager->ShowProjectSelectionScreen(this);
    }
    // Outside the product scene check, so a plain download is confirmed even when that scene is
    // gone.
    if (saved && !ShowProjectSelectionAfterSave)
        Feedback::Saved(); // the project overlay is answer enough for "To project"
}

} // namespace tvx
