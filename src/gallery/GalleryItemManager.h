#pragma once

#include "GalleryAnswer.h"
#include "Task.h"

#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QString>

namespace tvx {

class GallerySceneManager;
class SpriteImage;

// One thumbnail of the gallery: the medium it stands for and its downloaded
// picture. Items live as long as the grid is not rebuilt; the grid's view
// makes delegates only for the visible ones, and a delegate shows its item's
// picture while it exists.
class GalleryItemManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("gallery items are made by the gallery screen")
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
    Q_PROPERTY(bool isVideo READ isVideo CONSTANT)
    // Media of no kind the gallery shows: the tile carries the title instead of a picture.
    Q_PROPERTY(bool isOther READ isOther CONSTANT)
    Q_PROPERTY(QString extension READ extension CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // Whether a thumbnail is asked for; a tile without one shows its title.
    Q_PROPERTY(bool hasThumbnail READ hasThumbnail CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    using Kind = MediaKind;

    explicit GalleryItemManager(QObject *parent = nullptr);

    QPointer<SpriteImage> imGalleryItem; // the image control of the delegate showing this item
    QImage tempTex;
    QString FullURL;
    QString thumbURL;
    QString fileExt;
    QString m_title;
    QPointer<GallerySceneManager> m_manager;

    void SetData(const GalleryMedium &medium, GallerySceneManager *aManager);
    Q_INVOKABLE void ShowItem();
    // Called by a delegate when it starts showing this item.
    Q_INVOKABLE void attachView(QObject *image);

    Kind kind() const { return mediaKindOf(fileExt); }

    QString accessibleName() const { return m_accessibleName; }
    bool isVideo() const { return kind() == Kind::Video; }
    bool isOther() const { return kind() == Kind::Other; }
    QString extension() const { return fileExt; }
    QString title() const { return m_title; }
    bool hasThumbnail() const { return !thumbURL.isEmpty(); }
    bool loading() const { return m_loading; }

signals:
    void loadingChanged();

private:
    Task LoadThumbnail();
    void setLoading(bool on);
    QString m_accessibleName;
    bool m_loading = false;
};

} // namespace tvx
