#pragma once

#include "LocalizedScene.h"
#include "Records.h"
#include "UiHandles.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

// The language settings: a drop-down of the languages that have both a
// cached language file and a flag, the current one first.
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

    void start() override;

    void LoadAvailableDocsLanguages();
    std::optional<DropdownOption> GetFlagByCode(const QString &iso_code) const;
    Q_INVOKABLE void OnLanguageSelected(int value);
    QString GetIsoCodeForLanguage(const QString &LangName) const;

    QVariantList flagList() const;
    void setFlagList(const QVariantList &list);
};

} // namespace tvx
