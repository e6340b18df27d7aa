/*
 * Fills one search result and opens its product page. SetData keeps the product, writes its texts
 * without markup and requests the thumbnail under the product number. ShowProduct later hands the
 * kept product to the AppManager.
 */
#include "UISearchResultManager.h"

#include "AppManager.h"
#include "Screens.h"

#include <QRegularExpression>

namespace tvx {

UISearchResultManager::UISearchResultManager(QObject *parent) : CatalogueTile(parent) {}

void UISearchResultManager::SetData(Product aData, AppManager *aManager)
{
    m_Data = std::move(aData);
    // A null aManager leaves the manager already held in place.
    if (aManager)
        m_manager = aManager;
    txtTitle.setText(m_Data.name + QLatin1Char(' ') + StripHTML(m_Data.short_description) + QLatin1Char(' ')
                     + StripHTML(m_Data.long_description));
    txtName.setText(m_Data.name);
    LoadThumbnailData();
}

void UISearchResultManager::LoadThumbnailData()
{
    setPicture(m_Data.number, QStringLiteral("&_fields=id,title,featured_image,featured_image_thumbnail"),
               QStringLiteral("featured_image_thumbnail"), im_ProdImage);
    loadPicture();
}

QString UISearchResultManager::StripHTML(const QString &HTMLText)
{
    // Compiled once and shared by all results. "<p>Big&nbsp;pump</p>" becomes " Big&nbsp;pump ",
    // then " Big pump ", and after trimming "Big pump".
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"), QRegularExpression::CaseInsensitiveOption);
    QString out = HTMLText;
    out.replace(tag, QStringLiteral(" "));
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return out.trimmed();
}

void UISearchResultManager::ShowProduct()
{
    if (AppManager *app = manager())
        app->CurrentProduct = m_Data;
    // The product page covers the results and uncovers them as they were.
    Screens::instance().openOnTop(QStringLiteral("ProductScene"));
}

} // namespace tvx
