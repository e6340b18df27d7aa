#pragma once

#include "ContactRegistration.h"
#include "LocalizedScene.h"
#include "Records.h"
#include "UiHandles.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

// The settings: a drop-down of the languages that have both a cached
// language file and a flag, the current one first; and the user's
// registration for support, shown and changed here.
class SettingsSceneManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
    // The layout configures `flags` as a list of {iso_code, name, flagImage}.
    Q_PROPERTY(QVariantList flagList READ flagList WRITE setFlagList)

public:
    explicit SettingsSceneManager(QObject *parent = nullptr);

    Dropdown dp_Languages{this, "dp_Languages"};
    QList<flag> flags;
    // The registration: who the help desk knows, and the form to change it.
    Label txtRegisteredName{this, "txtRegisteredName"};
    Label txtRegisteredEmail{this, "txtRegisteredEmail"};
    Panel pnRegistered{this, "pnRegistered"};
    Panel pnRegisteredAs{this, "pnRegisteredAs"};
    Label lblNotRegisteredYet{this, "lblNotRegisteredYet"};
    Panel pnRegistration{this, "pnRegistration"};
    Button btnChangeRegistration{this, "btnChangeRegistration"};
    Button btnRegisterNow{this, "btnRegisterNow"};
    ContactRegistration m_registration{this};
    ZohoLink m_zoho;

    void start() override;

    void LoadAvailableDocsLanguages();
    std::optional<DropdownOption> GetFlagByCode(const QString &iso_code) const;
    Q_INVOKABLE void OnLanguageSelected(int value);
    QString GetIsoCodeForLanguage(const QString &LangName) const;
    Q_INVOKABLE void ChangeRegistration();
    Q_INVOKABLE void CancelRegistrationChange();
    Q_INVOKABLE void SaveUserData();

    QVariantList flagList() const;
    void setFlagList(const QVariantList &list);

private:
    void ShowRegistration();
};

} // namespace tvx
