/*
 * Offers the two photo sources for a slot and passes the choice, with the slot's number, to the
 * screen; the photo comes back later through SetPicture. The `parent` member hides QObject's
 * function of that name and is null until PAVO_Generator::start() sets it, hence the checks before
 * its use.
 */
#include "PAVO_PhotoManager.h"

#include "PAVO_Generator.h"

namespace tvx {

PAVO_PhotoManager::PAVO_PhotoManager(QObject *parent) : Controller(parent) {}

void PAVO_PhotoManager::start()
{
    // The screen binds every controller under it by name; a slot's own
    // controls are the ones under its own item.
    if (auto *own = qobject_cast<QQuickItem *>(QObject::parent()))
        bindFields(own);
    ShowSources(false);
}

void PAVO_PhotoManager::ShowSources(bool shown)
{
    btnFromCamera.setActive(shown);
    btnFromLibrary.setActive(shown);
    if (m_choosing != shown) {
        m_choosing = shown;
        emit choosingChanged();
    }
}

void PAVO_PhotoManager::ShowSourceSelection()
{
    ShowSources(true);
    if (parent)
        parent->Relabel();
}

void PAVO_PhotoManager::PrepareToTakePicture()
{
    ShowSources(false);
    if (parent)
        parent->PrepareToTakePicture(PhotoIndex);
}

void PAVO_PhotoManager::PrepareToTakeGetPictureFromLibrary()
{
    ShowSources(false);
    if (parent)
        parent->PrepareToSelectPicture(PhotoIndex);
}

void PAVO_PhotoManager::SetPicture(const QImage &aPhoto)
{
    imPhotoContainer.setSprite(aPhoto);
    // A retake changes the picture but sends no second signal, as ready never goes back to false.
    if (!ready) {
        ready = true;
        emit readyChanged();
    }
}

} // namespace tvx
