#pragma once

#include "Controller.h"
#include "Delegates.h"
#include "Task.h"
#include "UiHandles.h"

#include <optional>

#include <QPointer>

namespace tvx {

class AppManager;

// What the series and product tiles share: the shared state, found when the
// tile starts, and whether its picture is still on the way.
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

signals:
    void loadingChanged();

protected:
    void setLoading(bool on);

    // The image cache, shared by every kind of tile: the picture of `key`
    // (a series slug or a product number) shown from the data folder, looked
    // up in a media-site answer, and stored once downloaded. Pictures are
    // decoded off the UI thread at the size the element shows them; a
    // download is stored only when it is a whole picture.
    enum class Cached { Shown, Missing, Refused };
    Cached showCached(const QString &key, Image &target);
    void downloadPicture(const QString &lookupAnswer, const QString &member, OnImageLoadedDelegate done);
    void storeAndShow(const QString &key, const std::optional<QByteArray> &bytes, Image &target);

private:
    Task showFile(QString file, Image &target);
    Task storeAndShowTask(QString file, QByteArray bytes, Image &target);
    void setDecoding(int delta);
    bool m_loading = false;
    int m_decoding = 0;
};

} // namespace tvx
