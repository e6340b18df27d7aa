#pragma once

// The app's plain records. Field names mirror the JSON members they are read
// from and written to; the order below is the order they are written in.

#include "JsonSerializer.h"

#include <QList>
#include <QString>

namespace tvx {

struct Product
{
    QString wordpress_id;
    QString series_id;
    QString series_name;
    QString number;
    QString name;
    QString CR;
    QString PF;
    QString PSS;
    QString IF;
    QString CE;
    QString short_description;
    QString long_description;
};
TVX_JSON_FIELDS(Product, wordpress_id, series_id, series_name, number, name, CR, PF, PSS, IF, CE,
                short_description, long_description)

struct Series
{
    int id = 0;
    QString slug;
    QString name;
    QString short_description;
};
TVX_JSON_FIELDS(Series, id, slug, name, short_description)

// Kept in the preference store key by key, never as JSON.
struct User
{
    QString m_userFirstName;
    QString m_userLastName;
    QString m_userEmail;
    QString m_userPhoneNumber;
    QString m_userZohoID;
    bool m_userAuthorized = false;
};

// One selectable language of the screens' configuration, never JSON.
// `flagImage` is the image source of the flag picture.
struct flag
{
    QString iso_code;
    QString name;
    QString flagImage;
};

struct Contact
{
    QString Name;
    QString Address;
    QString Telephone;
    QString Fax;
    QString Email;
};
TVX_JSON_FIELDS(Contact, Name, Address, Telephone, Fax, Email)

struct ProjectItem
{
    QString Name;
    QString Language;
    QString URL;
    int Type = 0; // 0 = product document, 1 = case study
};
TVX_JSON_FIELDS(ProjectItem, Name, Language, URL, Type)

struct Project
{
    QString Name;
    QString Description;
    QString ImageURL;
    QList<ProjectItem> Items;
};
TVX_JSON_FIELDS(Project, Name, Description, ImageURL, Items)

struct PAVO
{
    int id = 0;
    QString volumenum;
    QString pavonum;
    QString pva;
    QString lang;
    QString leafletsused;
    QString pdfurl;
    QString industry;
    QString title;
    QString application_situation;
    QString problem;
    QString application_method;
    QString tervoxa_facts;
    QString products;
    QString customer;
    QString application_date;
    QString substrate;
    QString photographs;
    QString pic1;
    QString pic2;
    QString pic3;
    QString pic4;
    QString objectID;
};
TVX_JSON_FIELDS(PAVO, id, volumenum, pavonum, pva, lang, leafletsused, pdfurl, industry, title,
                application_situation, problem, application_method, tervoxa_facts, products, customer,
                application_date, substrate, photographs, pic1, pic2, pic3, pic4, objectID)

struct PAVOResults
{
    QList<PAVO> hits;
    int nbHits = 0;
    int page = 0;
    int nbPages = 0;
    int hitsPerPage = 0;
    bool exhaustiveNbHits = false;
    QString query;
    QString param;
    int processingTimeMS = 0;
};
TVX_JSON_FIELDS(PAVOResults, hits, nbHits, page, nbPages, hitsPerPage, exhaustiveNbHits, query, param,
                processingTimeMS)

// Carries a list through the serializer as {"array":[...]}.
template <typename T>
struct Wrapper
{
    QList<T> array;
};

template <typename T>
constexpr auto tvxJsonFields(const Wrapper<T> *)
{
    return json::fieldList(nullptr, json::field("array", &Wrapper<T>::array));
}

} // namespace tvx
