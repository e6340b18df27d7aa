#pragma once

#include "Controller.h"
#include "Delegates.h"
#include "UiHandles.h"

#include <optional>

#include <QPointer>

namespace tvx {

class AppManager;

// What the series and product tiles share: the shared state, found when the
// tile starts, and whether its picture is still on the way.
class CatalogueTile : public Controller
{
    Q_OBJECT
    // The tile shows a loading indicator while its picture is on the way.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit CatalogueTile(QObject *parent = nullptr);

    QPointer<AppManager> m_manager;

    void start() override;
    bool loading() const { return m_loading; }
    // The shared state, also for a tap that comes before the tile has started.
    AppManager *manager();

signals:
    void loadingChanged();

protected:
    void setLoading(bool on);

    // The image cache, shared by both kinds of tile: the picture of `key`
    // (a series slug or a product number) shown from the data folder, looked
    // up in a media-site answer, and stored once downloaded.
    enum class Cached { Shown, Missing, Refused };
    Cached showCached(const QString &key, Image &target);
    void downloadPicture(const QString &lookupAnswer, const QString &member, OnImageLoadedDelegate done);
    void storeAndShow(const QString &key, const std::optional<QByteArray> &bytes, Image &target);

private:
    bool m_loading = false;
};

} // namespace tvx
