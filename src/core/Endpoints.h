#pragma once

// Addresses of the maker's content services. Hosts are read from the
// settings at each call. A caller's value is percent-encoded (everything but
// letters, digits and "-._~"), so that it stays one query or path value:
// for the values the services use (digits, letters, dashes) the address is
// the plain concatenation.

#include <QString>

namespace tvx::Endpoints {

QString productFeed(const QString &languageCode);
QString documents(const QString &productNumber);
QString login();
QString localizationIndex();
QString contacts();
// `fieldList` is the caller's fixed query tail ("&_fields=id,title"), appended as is.
QString productImageLookup(const QString &slug, const QString &fieldList);
QString productMedia(const QString &wordpressId);
QString galleryMedia();
// Coordinates already in the request's number form.
QString distributors(const QString &latitude, const QString &longitude);

// A value as one query or path value.
QString encodeValue(const QString &value);

} // namespace tvx::Endpoints
