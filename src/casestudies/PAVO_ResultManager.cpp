/*
 * Fills a result card from its record, loads its picture and saves its PDF on request. SetData
 * comes first, because the later actions read the record and the screen pointer it stores. Picture
 * and PDF run as separate tasks, each with its own flag, so one does not block the other. A save
 * ends either in the project overlay or in a failure message on the screen that owns the list.
 */
#include "PAVO_ResultManager.h"

#include "AppManager.h"
#include "Classes.h"
#include "DataFolder.h"
#include "Download.h"
#include "Feedback.h"
#include "FrameLoop.h"
#include "Library.h"
#include "Log.h"
#include "PictureFetch.h"
#include "PAVORequest.h"
#include "ProjectsScene.h"

namespace tvx {

const QColor PAVO_ResultManager::kSavedTint = QColor::fromRgbF(1.0f, 0.41f, 0.07f, 1.0f);

namespace {
// Pictures are kept at the size a card shows them, not as downloaded.
constexpr int kPictureWidth = 480;
} // namespace

PAVO_ResultManager::PAVO_ResultManager(QObject *parent) : Controller(parent) {}

PAVO_ResultManager::~PAVO_ResultManager()
{
    // The picture goes with its item, the element's copy included.
    im_Pic.setSprite(QImage());
    tempTex = QImage();
}

void PAVO_ResultManager::SetData(const PAVO &aData, AppManager *aManager, bool LoadImage,
                                 ProjectsScene *aPparentManager)
{
    m_Data = aData;
    m_manager = aManager;
    m_parentManager = aPparentManager;
    txtTitle.setText(Classes::StripHTML(m_Data.title));
    txtDescription.setText(Classes::StripHTML(m_Data.problem));
    setFlag(m_withPicture, LoadImage);
    if (LoadImage) {
        const QString picture = PAVORequest::pictureOf(m_Data);
        if (!picture.isEmpty())
            startTask(this, DownloadImage(picture));
    }
    // Empty when the number or address gives no usable file name; the card then starts as not
    // saved.
    SavePath = PAVORequest::savePathOf(m_Data.pavonum, m_Data.pdfurl).value_or(QString());
    if (!SavePath.isEmpty() && DataFolder::exists(SavePath))
        markSaved();
}

Task PAVO_ResultManager::DownloadImage(QString MediaUrl)
{
    setFlag(m_loadingPicture, true);
    co_await seconds(0.5);
    // The height limit is 16 times the width, 7680, so for ordinary pictures the width of 480 is
    // what counts.
    FetchedPicture got;
    // No wider than the item shows it; decoded off the UI thread.
    co_await fetchPicture(MediaUrl, QSize(kPictureWidth, kPictureWidth * 16), Pictures::Fit::Inside, got);
    // Cleared before the checks, so a failed or unreadable picture ends the loading state as well.
    setFlag(m_loadingPicture, false);
    if (!got.answered) {
        Log::write(got.errorText);
        co_return;
    }
    if (got.picture.isNull()) {
        Log::write(QStringLiteral("Case-study picture unreadable: ") + MediaUrl);
        co_return;
    }
    tempTex = got.picture;
    im_Pic.setSprite(tempTex);
}

void PAVO_ResultManager::AddToProject() { startTask(this, SavePDF(m_Data.pdfurl, m_Data.pavonum, true)); }

// The address comes from the search index: only a web address is opened.
void PAVO_ResultManager::ShowProduct() { Feedback::OpenWebAddress(m_Data.pdfurl); }

Task PAVO_ResultManager::SavePDF(QString url, QString PAVONumb, bool ShowProjectSelectionAfterSave)
{
    if (m_saving)
        co_return; // a second tap while the first save runs
    setFlag(m_saving, true);
    if (m_parentManager)
        m_parentManager->ShowLoadingScreen();
    co_await seconds(0.1);
    const std::optional<QString> path = PAVORequest::savePathOf(PAVONumb, url);
    SavePath = path.value_or(QString());
    // A file from an earlier save skips the download and leads straight to the project overlay.
    bool onDevice = path && DataFolder::exists(*path);
    // Stays Pending when no path could be formed, since no download ran; the failure message below
    // gets that value.
    Download::Outcome failure = Download::Outcome::Pending;
    if (path && !onDevice) {
        auto download = Download::start(url, *path);
        co_await downloaded(download);
        if (download->succeeded()) {
            onDevice = true;
            markSaved();
            // Recorded only after a fresh download, with the title stripped of HTML just as the
            // card shows it.
            Library::instance().noteSaved(*path, Classes::StripHTML(m_Data.title), m_Data.lang, url);
        } else {
            failure = download->outcome();
            Log::write(download->errorText());
        }
    }
    // Reset before the outcome is looked at, so after a failure the next tap can start a new save.
    setFlag(m_saving, false);
    if (m_parentManager)
        m_parentManager->HideLoadingScreen();
    if (!onDevice) {
        // The overlay would add a project item naming a file that is not there.
        if (m_parentManager)
            m_parentManager->ShowSaveFailure(failure, QStringLiteral("lblPAVOSaveFailed"),
                                             QStringLiteral("The case study could not be saved. Please try again."));
        co_return;
    }
    if (ShowProjectSelectionAfterSave && m_parentManager)
        m_parentManager->ShowProjectSelectionScreen(static_cast<const CaseStudyItemSource *>(this));
}

void PAVO_ResultManager::markSaved()
{
    btnDownloadImage.setTint(kSavedTint);
    setFlag(m_saved, true);
}

// Takes the member by reference, so the different flags share one signal, and setting a flag to
// the value it already has stays silent.
void PAVO_ResultManager::setFlag(bool &flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    emit stateChanged();
}

} // namespace tvx
