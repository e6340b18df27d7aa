#pragma once

#include "Controller.h"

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

private:
    bool m_loading = false;
};

} // namespace tvx
