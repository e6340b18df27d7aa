#pragma once

// The case-study index query, shared by the search screen and the product
// page's related case studies, and the reading of its answer.

#include "Records.h"

#include <QString>

#include <optional>

namespace tvx::PAVORequest {

// The search service's query host for an application id, from the
// "SearchHostTemplate" setting (scheme included, no trailing slash).
QString queryHost(const QString &appId);

// The search screen's request: the pieces in this order, only the query encoded.
QString searchAddress(const QString &appId, const QString &apiKey, int hitsPerPage, int page,
                      const QString &languageCode, const QString &query);

// The product page's request: "lang:en" filter only for English, before the
// page, which is always 0.
QString relatedAddress(const QString &appId, const QString &apiKey, int hitsPerPage,
                       const QString &languageCode, const QString &productNumber);

// The address as it may be logged: the key and the application id replaced.
QString redacted(const QString &address, const QString &appId, const QString &apiKey);

// The answer read into its record; no value when the body is no JSON object.
std::optional<PAVOResults> readAnswer(const QString &body);

// The picture a result shows: pic4 to pic1, the first of at least 34
// characters without "WHITE"; empty when there is none.
QString pictureOf(const PAVO &hit);

// Where a result's PDF is saved: data folder / "PAVO" / number / last
// segment of the address; no value when a piece is no safe name.
std::optional<QString> savePathOf(const QString &number, const QString &url);

} // namespace tvx::PAVORequest
