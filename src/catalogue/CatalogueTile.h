#pragma once

#include "Controller.h"
#include "PictureFetch.h"
#include "Task.h"
#include "UiHandles.h"

#include <QPointer>

namespace tvx {

class AppManager;

// What the series, product and search-result tiles share: the shared state,
// found when the tile starts, and the tile's picture with its loading state.
class CatalogueTile : public tvx::Controller
{
    Q_OBJECT
    QML_ANONYMOUS
    // The tile shows a loading indicator while its picture is on the way,
    // downloaded or decoded.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit CatalogueTile(QObject *parent = nullptr);

    QPointer<AppManager> m_manager;

    void start() override;
    bool loading() const { return m_loading || m_decoding > 0; }
    // The shared state, also for a tap that comes before the tile has started.
    AppManager *manager();

    // The media lookup answered: the address of `member` (the one named by
    // the tile's kind), which is downloaded; empty when it is missing or
    // "Null". Pure, so that it can be read on the network thread.
    static QString OnThumbnailFileLoaded(const QString &thumbnailData, const QString &member);
    // The picture downloaded and decoded: shown, then stored in the image
    // cache. A failed download or bytes that are no whole picture leave the
    // tile without one and store nothing.
    Task OnImageLoaded(FetchedPicture ImageData);

signals:
    void loadingChanged();

protected:
    void setLoading(bool on);

    // Which picture the tile shows: the cached picture of `key` (a series
    // slug or a product number), else the member `member` of the media
    // lookup of `key` with the fields `lookupFields`, shown in `target`.
    void setPicture(const QString &key, const QString &lookupFields, const QString &member, Image &target);
    // The one tile loader: the picture from the image cache, decoded off the
    // UI thread at the size shown; else looked up, downloaded, shown and
    // cached. Only a whole picture is kept; a cached file that cannot be read
    // or decoded is not deleted for it, but fetched again and replaced.
    void loadPicture();

private:
    void lookUp();
    Task lookUpAndShow();
    Task showFile(QString file);
    void setDecoding(int delta);
    QString m_key;
    QString m_lookupFields;
    QString m_member;
    Image *m_target = nullptr;
    bool m_loading = false;
    int m_decoding = 0;
};

} // namespace tvx
