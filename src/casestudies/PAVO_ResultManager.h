#pragma once

#include "Controller.h"
#include "ProjectItemSource.h"
#include "Records.h"
#include "Task.h"
#include "UiHandles.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class AppManager;
class ProjectsScene;

// One case study in a list: title, problem text and, on the search screen,
// one of its pictures. It opens the PDF on the web, or saves it into the
// data folder and hands itself to the screen's add-to-project overlay.
class PAVO_ResultManager : public tvx::Controller, public CaseStudyItemSource
{
    Q_OBJECT
    QML_ELEMENT
    // The card shows a spinner while its picture or its PDF is on the way.
    Q_PROPERTY(bool loadingPicture READ loadingPicture NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY stateChanged)
    Q_PROPERTY(bool withPicture READ withPicture NOTIFY stateChanged)

public:
    explicit PAVO_ResultManager(QObject *parent = nullptr);
    ~PAVO_ResultManager() override;

    PAVO m_Data;
    QPointer<AppManager> m_manager;
    Label txtTitle{this, "txtTitle"};
    Label txtDescription{this, "txtDescription"};
    Image im_Pic{this, "im_Pic"};
    // The downloaded picture; this item owns it and frees it when it goes.
    QImage tempTex;
    QString SavePath;
    Image btnDownloadImage{this, "btnDownloadImage"};
    QPointer<ProjectsScene> m_parentManager;

    static const QColor kSavedTint;

    void SetData(const PAVO &aData, AppManager *aManager, bool LoadImage, ProjectsScene *aPparentManager);
    Q_INVOKABLE void AddToProject();
    Q_INVOKABLE void ShowProduct();
    Task SavePDF(QString url, QString PAVONumb, bool ShowProjectSelectionAfterSave);
    Task DownloadImage(QString MediaUrl);

    QString projectSavePath() const override { return SavePath; }
    PAVO projectCaseStudy() const override { return m_Data; }

    bool loadingPicture() const { return m_loadingPicture; }
    bool saving() const { return m_saving; }
    bool saved() const { return m_saved; }
    bool withPicture() const { return m_withPicture; }

signals:
    void stateChanged();

private:
    void markSaved();
    void setFlag(bool &flag, bool on);
    bool m_loadingPicture = false;
    bool m_saving = false;
    bool m_saved = false;
    bool m_withPicture = false;
};

} // namespace tvx
