/*
 * Turns the bundled JSON data into ready answers for a demo server: product feeds per language,
 * document sets, media lists, case studies, gallery, contacts and language files. The catalogues
 * are read and merged first, because feeds, documents and product pictures take their texts from
 * them. While writing the JSON, the builders also store finished PDFs and lists of pictures and
 * videos, under paths that match the addresses in the JSON. After loading, the getters mostly just
 * look up stored results. Data errors travel in one shared error string, which must be empty at
 * the start.
 */
#include "Content.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace tvxdemo {

// Never clears the error, so a caller can read several files in a row and check once at the end; a
// later failure overwrites an earlier message. After a failure the document is null and its
// array() or object() is empty.
QJsonDocument readDataFile(const QString &name, QString *error)
{
    QFile f(QStringLiteral(":/demo/content/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("missing data file %1").arg(name);
        return {};
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError)
        *error = QStringLiteral("%1: %2 at offset %3").arg(name, pe.errorString()).arg(pe.offset);
    return doc;
}

namespace {

// SD is left out because it can hold two sheets and is built apart. The order matters:
// buildDocuments numbers the documents in this order, and their dates come from those numbers.
const QStringList &docTypes()
{
    static const QStringList t = {"CR", "PF", "PSS", "IF", "CE"};
    return t;
}

// Placeholders without a value stay as they are. QHash has no fixed order, so a value must not
// contain a placeholder itself: whether that one gets filled could change from run to run.
QString fill(QString text, const QHash<QString, QString> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return text;
}

// Markup to the plain text a PDF line can hold.
QString plain(QString html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    html.remove(tags);
    html.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    html.replace(QLatin1String("&deg;"), QString(QChar(0xB0)));
    // Decoded last, so that an escaped ampersand followed by "nbsp;" ends up as that literal text
    // and not as a space.
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html.simplified();
}

// One level deep: the members of `over` replace those of `base`.
QJsonObject merge(const QJsonObject &base, const QJsonObject &over)
{
    QJsonObject out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        // An entry inside a member is replaced as a whole. If a translation gives product 100 a
        // title but no short text, the English short text is not used; a product the translation
        // lacks keeps its English entry.
        if (it->isObject() && out.value(it.key()).isObject()) {
            QJsonObject inner = out.value(it.key()).toObject();
            const QJsonObject o = it->toObject();
            for (auto jt = o.begin(); jt != o.end(); ++jt)
                inner.insert(jt.key(), jt.value());
            out.insert(it.key(), inner);
        } else {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

QJsonObject sizeEntry(const QString &url, QSize size, const QString &mime)
{
    return QJsonObject{{"file", url.section(QLatin1Char('/'), -1)},
                       {"width", size.width()},
                       {"height", size.height()},
                       {"mime_type", mime},
                       {"source_url", url}};
}

QString mimeOf(const QString &path)
{
    if (path.endsWith(QLatin1String(".png")))
        return QStringLiteral("image/png");
    if (path.endsWith(QLatin1String(".mp4")))
        return QStringLiteral("video/mp4");
    return QStringLiteral("image/jpeg");
}

// A path with a size suffix before the extension, as the media site names its copies.
QString sized(const QString &path, QSize s)
{
    // For "a/b.jpg" and 300 by 225 this gives "a/b-300x225.jpg". The path needs an extension,
    // since the suffix goes before the last dot.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral("-%1x%2").arg(s.width()).arg(s.height()) + path.mid(dot);
}

// FNV-1a: the same seed in every run (qHash is randomised per process), so
// pictures drawn once are recognised as up to date on the next start.
quint32 seedOf(const QString &text)
{
    quint32 h = 2166136261u;
    for (char c : text.toUtf8()) {
        // Plain char may be signed. Without the cast a byte above 127 would be sign-extended and
        // change the upper bits as well, so the seed would depend on the platform.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace

// These codes are the keys of catalogues and feeds and part of the language file names. "us" has
// to stay: the English fallback texts are looked up under it. Case studies use codes of their own,
// such as "en" and "cn".
const QStringList &Content::languages()
{
    static const QStringList l = {"us", "uk", "e", "p", "ru", "c"};
    return l;
}

// Meant for one call on a fresh object, since pictures, case studies and accounts are appended to
// their lists. When it returns false, the object may be partly filled.
bool Content::load(const DemoSettings &settings, QString *error)
{
    m_productApi = settings.url(Host::ProductApi);
    m_content = settings.url(Host::Content);
    m_productMedia = settings.url(Host::ProductMedia);
    m_galleryMedia = settings.url(Host::GalleryMedia);

    if (!loadCatalogue(error))
        return false;

    QJsonArray studies = readDataFile(QStringLiteral("casestudies.json"), error).array();
    for (const QJsonValue &v : readDataFile(QStringLiteral("casestudies_more.json"), error).array())
        studies.append(v);
    const QJsonArray gallery = readDataFile(QStringLiteral("gallery.json"), error).array();
    const QJsonArray offices = readDataFile(QStringLiteral("offices.json"), error).array();
    m_distributors = readDataFile(QStringLiteral("distributors.json"), error).array();
    for (const QJsonValue &d : readDataFile(QStringLiteral("distributors-barcelona.json"), error).array())
        m_distributors.append(d); // around the recorded position fix
    m_helpDesk = readDataFile(QStringLiteral("helpdesk.json"), error).object();
    const QJsonArray accounts = readDataFile(QStringLiteral("accounts.json"), error).array();
    // One check serves all the reads above, as a failed read leaves its message in place. It
    // covers missing and malformed files only: valid JSON with the wrong top-level type gives an
    // empty array or object and no error.
    if (!error->isEmpty())
        return false;

    buildCaseStudies(studies);
    buildGallery(gallery);
    buildLocalization();
    if (!error->isEmpty())
        return false;
    m_contacts = QJsonDocument(QJsonObject{{"array", offices}}).toJson(QJsonDocument::Compact);
    for (const QJsonValue &v : accounts) {
        const QJsonObject a = v.toObject();
        m_accounts.append({a["email"].toString(), QByteArray::fromBase64(a["salt"].toString().toLatin1()),
                           a["iterations"].toInt(), QByteArray::fromBase64(a["hash"].toString().toLatin1())});
    }
    return true;
}

// Goes over the feeds twice. The first pass writes the texts with empty document members, then the
// documents are built, and the second pass fills in their addresses. A product's documents can
// span several languages, so the merged catalogues must be complete before the first one is made.
bool Content::loadCatalogue(QString *error)
{
    m_series = readDataFile(QStringLiteral("series.json"), error).array();
    m_products = readDataFile(QStringLiteral("products.json"), error).array();
    if (!error->isEmpty())
        return false;
    const QJsonObject english = readDataFile(QStringLiteral("catalogue/us.json"), error).object();
    for (const QString &lang : languages()) {
        const QJsonObject own = readDataFile(QStringLiteral("catalogue/%1.json").arg(lang), error).object();
        // English is the base of each edition, so a translation may leave members out. "us" is
        // merged with itself and stays as it is.
        m_catalogue.insert(lang, merge(english, own));
    }
    if (!error->isEmpty())
        return false;

    QHash<int, QString> seriesNames;
    for (const QJsonValue &s : m_series)
        seriesNames.insert(s["id"].toInt(), s["name"].toString());

    for (const QString &lang : languages()) {
        const QJsonObject cat = m_catalogue.value(lang);
        QJsonArray feed;
        for (const QJsonValue &pv : m_products) {
            const QJsonObject p = pv.toObject();
            const QString number = p["number"].toString();
            const QJsonObject texts = cat["products"][number].toObject();
            // The merge has already filled in English entries, so this stops the load when neither
            // file has texts for the product, or when the entry that won is empty.
            if (texts.isEmpty()) {
                *error = QStringLiteral("product %1 has no %2 texts").arg(number, lang);
                return false;
            }
            const QString shortText = texts["short"].toString();
            // Both ids go out as text. An odd product id gets its short description wrapped in a
            // paragraph, an even one gets the bare text, so a client meets both forms.
            QJsonObject item{
                {"wordpress_id", QString::number(p["wordpress_id"].toInt())},
                {"series_id", QString::number(p["series_id"].toInt())},
                {"series_name", seriesNames.value(p["series_id"].toInt())},
                {"number", number},
                {"name", QStringLiteral("Tervoxa %1 %2").arg(number, texts["title"].toString())},
                {"short_description", p["wordpress_id"].toInt() % 2 ? QStringLiteral("<p>%1</p>").arg(shortText) : shortText},
                {"long_description", longDescription(p, cat)},
            };
            for (const QString &t : docTypes())
                item.insert(t, QString());
            feed.append(item);
        }
        m_feeds.insert(lang, QJsonDocument(feed).toJson(QJsonDocument::Compact));
    }

    for (const QJsonValue &pv : m_products)
        buildDocuments(pv.toObject(), m_catalogue.value(QStringLiteral("us")));
    // The feed's document members carry the primary formulation's documents in the feed's language.
    for (const QString &lang : languages()) {
        // The stored feed is parsed again, completed and written back. A product without a primary
        // document set in this language keeps the empty strings from the first pass.
        QJsonArray feed = QJsonDocument::fromJson(m_feeds.value(lang)).array();
        for (qsizetype i = 0; i < feed.size(); ++i) {
            QJsonObject item = feed[i].toObject();
            for (const QJsonValue &set : m_documents.value(item["number"].toString())) {
                // Legacy products hold the flag as the text "true", others as a boolean. QVariant
                // turns both into the same string, so one comparison fits both.
                if (set["iso_code"] != lang || set["is_primary"].toVariant().toString() != QLatin1String("true"))
                    continue;
                // An empty CE array has no element 0; the lookup then gives an undefined value,
                // and toString() makes an empty string of it.
                for (const QString &t : docTypes())
                    item.insert(t, set[t][0]["doc_url"].toString());
            }
            feed[i] = item;
        }
        m_feeds.insert(lang, QJsonDocument(feed).toJson(QJsonDocument::Compact));
    }
    buildProductMedia();
    return true;
}

// The series paragraph has to stay first: documentPdf takes everything up to the first closing
// paragraph tag as its introduction, so a longer text with paragraphs of its own would be cut
// short there.
QString Content::longDescription(const QJsonObject &p, const QJsonObject &cat) const
{
    const QString number = p["number"].toString();
    const QJsonObject text = cat["text"].toObject();
    const int maxC = p["max_temp_c"].toInt();
    const QString guide = m_content + QStringLiteral("/guides/") + number;
    QString product = QStringLiteral("Tervoxa&nbsp;%1 %2").arg(number, cat["products"][number]["title"].toString());
    // Some entries link the product name in the opening paragraph as well, so
    // links turn up in the description section and not only in the benefits.
    if (p["wordpress_id"].toInt() % 3 == 0)
        product = QStringLiteral("<a href=\"%1\" rel=\"noopener\">%2</a>").arg(guide, product);
    // The keys are the placeholder names used in the catalogue texts. Fahrenheit is computed in
    // floating point and rounded at the end: 91 degrees Celsius gives 195.8 and so 196, where
    // integer division would give 195.
    const QHash<QString, QString> values = {
        {"product", product},
        {"c", QString::number(maxC)},
        {"f", QString::number(qRound(maxC * 9.0 / 5.0 + 32))},
        {"h", QString::number(p["cure_hours"].toInt())},
        {"m", QString::number(p["pot_life_min"].toInt())},
        {"url", guide},
    };
    QString out = QStringLiteral("<p>") + fill(cat["series"][QString::number(p["series_id"].toInt())].toString(), values)
                  + QStringLiteral("</p>");
    // The site's editor has written rules both ways over the years.
    out += p["wordpress_id"].toInt() % 2 ? QStringLiteral("<hr />") : QStringLiteral("<hr/>");
    out += QStringLiteral("<h4>") + text["benefits_heading"].toString() + QStringLiteral("</h4><ul>");
    for (const QJsonValue &b : p["benefits"].toArray())
        out += QStringLiteral("<li>") + cat["benefits"][b.toString()].toString() + QStringLiteral("</li>");
    out += QStringLiteral("<li>") + fill(text["temperature"].toString(), values) + QStringLiteral("</li>");
    out += QStringLiteral("<li>") + fill(text["cure"].toString(), values) + QStringLiteral("</li>");
    // A pot life of zero, or none in the data, drops the line, so the text does not speak of 0
    // minutes.
    if (p["pot_life_min"].toInt() > 0)
        out += QStringLiteral("<li>") + fill(text["pot_life"].toString(), values) + QStringLiteral("</li>");
    out += QStringLiteral("</ul><h4>") + text["applications_heading"].toString() + QStringLiteral("</h4><ul>");
    for (const QJsonValue &a : p["applications"].toArray())
        out += QStringLiteral("<li>") + cat["applications"][a.toString()].toString() + QStringLiteral("</li>");
    out += QStringLiteral("</ul><p>") + fill(text["guide"].toString(), values) + QStringLiteral("</p>");
    return out;
}

// Makes one set per document language and formulation: two languages and three formulations give
// six sets. The PDFs are rendered here and not on request, because each entry states the byte size
// of its finished file.
void Content::buildDocuments(const QJsonObject &p, const QJsonObject &english)
{
    const QString number = p["number"].toString();
    // Older entries of the product API still send flags and sizes as text.
    const bool legacy = p["legacy"].toBool();
    const QJsonArray formulations = p["formulations"].toArray();
    const int seed = p["wordpress_id"].toInt();
    QJsonArray sets;
    for (const QJsonValue &lv : p["doc_langs"].toArray()) {
        const QString lang = lv.toString();
        // The code should be one of languages(). For another one the catalogue is empty, and with
        // it the titles.
        const QJsonObject cat = m_catalogue.value(lang);
        const QJsonObject titles = cat["documents"].toObject();
        for (qsizetype fi = 0; fi < formulations.size(); ++fi) {
            const QJsonObject f = formulations[fi].toObject();
            const QString formulation = f["number"].toString();
            const bool primary = f["primary"].toBool();
            QJsonObject set{{"iso_code", lang}, {"formulation_number", formulation}, {"product_number", number}};
            set.insert("is_primary", legacy ? QJsonValue(primary ? "true" : "false") : QJsonValue(primary));
            // Renders one PDF, stores it under its path and returns the entry that points to it.
            // Path and address have the same tail after their prefixes, so a change to one must be
            // made in the other. n is the document's place in its set.
            auto doc = [&](const QString &type, const QString &file, const QString &titleKey, int n) {
                // The entry keeps this title in the set's own language even where the PDF is
                // written in English.
                const QString title = titles[titleKey].toString();
                // Only Latin texts fit the PDF fonts; other editions carry the English text.
                const bool latin = lang != QLatin1String("ru") && lang != QLatin1String("c");
                // The date depends only on product id and n, so it is the same on each start. Id
                // 10 with n = 0 gives year 2021 + 2, month 1 + 70 % 12 = 11 and day 1 + 130 % 28 =
                // 19. Days stop at 28, which exists in every month.
                const QString date = QStringLiteral("%1-%2-%3")
                                         .arg(2021 + (seed + n) % 4)
                                         .arg(1 + (seed * 7 + n * 3) % 12, 2, 10, QLatin1Char('0'))
                                         .arg(1 + (seed * 13 + n * 5) % 28, 2, 10, QLatin1Char('0'));
                const QString path = Folder::ProductApi + QStringLiteral("/docs/") + number + QLatin1Char('/') + file;
                const QByteArray pdf = documentPdf(p, latin ? cat : english, formulation, type,
                                                   latin ? title : english["documents"][titleKey].toString(), lang, date);
                m_pdfs.insert(path, pdf);
                QJsonObject d{{"doc_url", m_productApi + QStringLiteral("/docs/") + number + QLatin1Char('/') + file},
                              {"doc_date", date},
                              {"doc_name", title}};
                d.insert("doc_size", legacy ? QJsonValue(QString::number(pdf.size())) : QJsonValue(pdf.size()));
                return d;
            };
            int n = 0;
            for (const QString &t : docTypes()) {
                // The member stays as an empty array instead of going missing. n does not move on,
                // so the first safety data sheet gets number 4 here and 5 otherwise, which changes
                // its date.
                if (t == QLatin1String("CE") && p["no_ce"].toBool()) {
                    set.insert(t, QJsonArray());
                    continue;
                }
                set.insert(t, QJsonArray{doc(t, QStringLiteral("%1_%2_%3.pdf").arg(formulation, t, lang), t, n++)});
            }
            QJsonArray sd;
            // Two-component products have a safety data sheet per component.
            const QStringList sdTitles = p["components"].toInt() == 2 ? QStringList{"SD_base", "SD_solidifier"}
                                                                      : QStringList{"SD"};
            // The sheets are numbered from 1 in the file name, so a single sheet is also called
            // SD1. Both pass the type "SD" and differ in their title key.
            for (int i = 0; i < sdTitles.size(); ++i)
                sd.append(doc(QStringLiteral("SD"), QStringLiteral("%1_SD%2_%3.pdf").arg(formulation).arg(i + 1).arg(lang),
                              sdTitles[i], n++));
            set.insert("SD", sd);
            sets.append(set);
        }
    }
    m_documents.insert(number, sets);
}

// Uses the same catalogue texts as the feed, with the markup removed. cat can be the English
// catalogue while lang still names the edition, so the printed language code may differ from the
// language of the text.
QByteArray Content::documentPdf(const QJsonObject &p, const QJsonObject &cat, const QString &formulation,
                                const QString &type, const QString &title, const QString &lang,
                                const QString &date) const
{
    const QString number = p["number"].toString();
    const QJsonObject text = cat["text"].toObject();
    const QString name = QStringLiteral("Tervoxa %1 %2").arg(number, cat["products"][number]["title"].toString());
    PdfWriter pdf;
    pdf.setInfo(name + QStringLiteral(" - ") + title, QStringLiteral("Tervoxa"));
    pdf.addLine(name, PdfWriter::Title);
    pdf.addLine(title, PdfWriter::Heading);
    // Here {f} is the formulation, while in longDescription it is the temperature in Fahrenheit,
    // so texts cannot be moved freely between the two.
    pdf.addLine(fill(text["doc_meta"].toString(), {{"f", formulation}, {"l", lang}, {"d", date}}), PdfWriter::Small);
    pdf.addSpace(12);
    pdf.addParagraph(plain(cat["products"][number]["short"].toString()));
    pdf.addParagraph(plain(cat["doc_notes"][type.startsWith(QLatin1String("SD")) ? QStringLiteral("SD") : type].toString()));
    const QString description = longDescription(p, cat);
    // Cuts out the opening paragraph only. plain() then removes its opening tag and the link that
    // some products have around their name.
    pdf.addParagraph(plain(description.section(QLatin1String("</p>"), 0, 0)));
    pdf.addLine(plain(text["benefits_heading"].toString()), PdfWriter::Heading);
    for (const QJsonValue &b : p["benefits"].toArray())
        pdf.addLine(QStringLiteral("\u2022 ") + plain(cat["benefits"][b.toString()].toString()));
    pdf.addSpace(8);
    pdf.addLine(plain(text["applications_heading"].toString()), PdfWriter::Heading);
    for (const QJsonValue &a : p["applications"].toArray())
        pdf.addLine(QStringLiteral("\u2022 ") + plain(cat["applications"][a.toString()].toString()));
    pdf.addSpace(16);
    pdf.addParagraph(plain(text["pdf_footer"].toString()), PdfWriter::Small);
    return pdf.finish();
}

// Series are stored under their slug and products under their number in the same table, so
// productImages() answers for both. Products come second and would replace a series whose slug
// equals their number.
void Content::buildProductMedia()
{
    // Runs on across all products, so ids depend on the order of the product list and the picture
    // counts. One more picture shifts the ids, and the dates made from them, of all later ones.
    int attachmentId = 6000;
    const QString base = QStringLiteral("/wp-content/uploads/");
    for (const QJsonValue &sv : m_series) {
        const QString slug = sv["slug"].toString();
        const QString rel = base + QStringLiteral("series/") + slug + QStringLiteral(".jpg");
        const QSize full(960, 720), medium(300, 225), thumb(150, 150);
        // Catalogue pictures are photographs: the app writes the names under them, in the user's language.
        m_images.append({Folder::ProductMedia + rel, QString(), QString(), full, seedOf(slug),
                         {{Folder::ProductMedia + sized(rel, medium), medium}, {Folder::ProductMedia + sized(rel, thumb), thumb}}});
        m_productImages.insert(slug, QJsonArray{QJsonObject{
                                         {"id", 100 + sv["id"].toInt()},
                                         {"slug", slug},
                                         {"type", "product_image"},
                                         {"title", QJsonObject{{"rendered", sv["name"].toString()}}},
                                         {"featured_image", m_productMedia + rel},
                                         {"featured_image_medium", m_productMedia + sized(rel, medium)},
                                         {"featured_image_thumbnail", m_productMedia + sized(rel, thumb)},
                                     }});
    }
    const QJsonObject english = m_catalogue.value(QStringLiteral("us"));
    for (const QJsonValue &pv : m_products) {
        const QString number = pv["number"].toString();
        const int wpId = pv["wordpress_id"].toInt();
        const QString title = english["products"][number]["title"].toString();
        const QString name = QStringLiteral("Tervoxa %1 %2").arg(number, title);
        const int count = pv["media"].toInt();
        QJsonArray media;
        for (int k = 1; k <= count; ++k) {
            // The last picture of a larger set is a small upload: the site makes no "large" copy of it.
            const bool small = count >= 4 && k == count;
            const QSize full = small ? QSize(600, 450) : QSize(960, 720);
            const QSize large(800, 600), medium(300, 225), thumb(150, 150);
            const QString rel = base + QStringLiteral("products/%1/%1-%2.jpg").arg(number).arg(k);
            ImageSpec img{Folder::ProductMedia + rel, QString(), QString(), full, seedOf(number + QString::number(k)), {}};
            QJsonObject sizes{{"thumbnail", sizeEntry(m_productMedia + sized(rel, thumb), thumb, "image/jpeg")},
                              {"medium", sizeEntry(m_productMedia + sized(rel, medium), medium, "image/jpeg")}};
            img.copies = {{Folder::ProductMedia + sized(rel, thumb), thumb}, {Folder::ProductMedia + sized(rel, medium), medium}};
            // The sizes in the JSON and the copies to draw must grow together; otherwise the JSON
            // would give an address for which no picture is made.
            if (!small) {
                sizes.insert("large", sizeEntry(m_productMedia + sized(rel, large), large, "image/jpeg"));
                img.copies.append({Folder::ProductMedia + sized(rel, large), large});
            }
            sizes.insert("full", sizeEntry(m_productMedia + rel, full, "image/jpeg"));
            m_images.append(img);
            const int id = attachmentId++;
            // Id 6000 gives month 1, day 9 (6000 % 28 is 8) and minute 0. The view names are
            // counted from 0, hence k - 1, and the English list needs as many names as the largest
            // picture count, or titles end after the dash.
            media.append(QJsonObject{
                {"id", id},
                {"date", QStringLiteral("2023-%1-%2T09:%3:00").arg(1 + id % 12, 2, 10, QLatin1Char('0'))
                             .arg(1 + id % 28, 2, 10, QLatin1Char('0')).arg(id % 60, 2, 10, QLatin1Char('0'))},
                {"slug", QStringLiteral("%1-%2").arg(number).arg(k)},
                {"type", "attachment"},
                {"title", QJsonObject{{"rendered", QStringLiteral("%1 \u2013 %2").arg(name, english["views"][k - 1].toString())}}},
                {"media_type", "image"},
                {"mime_type", "image/jpeg"},
                {"post", wpId},
                {"source_url", m_productMedia + rel},
                {"guid", QJsonObject{{"rendered", m_productMedia + rel}}},
                {"media_details", QJsonObject{{"width", full.width()}, {"height", full.height()},
                                              {"file", rel.mid(base.size())}, {"sizes", sizes}}},
            });
        }
        // Keyed by the numeric id and not by the product number as in m_productImages, because
        // productMedia() is asked by parent id.
        m_attachments.insert(wpId, media);
        QJsonObject entry{{"id", wpId}, {"slug", number}, {"type", "product_image"},
                          {"title", QJsonObject{{"rendered", name}}}};
        // The first picture stands for the product. Without pictures the lookups end in empty
        // strings, so the three members are present but blank.
        const QJsonObject first = media.isEmpty() ? QJsonObject() : media.at(0)["media_details"]["sizes"].toObject();
        entry.insert("featured_image", first["full"]["source_url"].toString());
        entry.insert("featured_image_medium", first["medium"]["source_url"].toString());
        entry.insert("featured_image_thumbnail", first["thumbnail"]["source_url"].toString());
        m_productImages.insert(number, QJsonArray{entry});
    }
}

// Makes one hit and one PDF report per study and language, while the photos are listed once per
// study and shared by its hits. id counts hits, so a study in three languages uses up three.
void Content::buildCaseStudies(const QJsonArray &data)
{
    int id = 1;
    static const QStringList textFields = {"title", "industry", "customer", "substrate", "application_situation",
                                           "problem", "application_method", "tervoxa_facts"};
    for (const QJsonValue &sv : data) {
        const QJsonObject s = sv.toObject();
        const QString num = s["pavonum"].toString();
        const QString folder = QStringLiteral("/Tervoxa_App/PAVO/") + num + QLatin1Char('/');
        const int pics = s["pics"].toInt();
        QStringList picUrls;
        const QJsonObject en = s["texts"]["en"].toObject();
        // Always yields four addresses, padded with empty ones: with two photos pic1 and pic2 are
        // filled and pic3 and pic4 are blank. The loop that writes these members relies on the
        // four elements.
        for (int k = 1; k <= 4; ++k) {
            if (k > pics) {
                picUrls << QString();
                continue;
            }
            const QString rel = folder + QStringLiteral("%1_%2.jpg").arg(num).arg(k);
            // A site photo: the card under it gives the title in the user's language.
            m_images.append({Folder::Content + rel, QString(), QString(), QSize(800, 600), seedOf(rel), {}});
            picUrls << m_content + rel;
        }
        const QJsonObject texts = s["texts"].toObject();
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const QString lang = it.key();
            const QJsonObject t = it->toObject();
            const QString pdfRel = folder + QStringLiteral("PAVO_%1_%2.pdf").arg(num, lang);
            QJsonObject hit{{"id", id++},
                            {"volumenum", s["volumenum"].toString()},
                            {"pavonum", num},
                            {"pva", QStringLiteral("PVA-") + num},
                            {"lang", lang},
                            {"leafletsused", s["leafletsused"].toString()},
                            {"pdfurl", m_content + pdfRel},
                            {"products", s["products"].toString()},
                            {"application_date", s["application_date"].toString()},
                            {"photographs", QString::number(pics)},
                            {"objectID", QStringLiteral("pavo-%1-%2").arg(num, lang)}};
            // A field missing from the translation becomes an empty string; there is no fallback
            // to English as in the product catalogue.
            for (const QString &f : textFields)
                hit.insert(f, t[f].toString());
            for (int k = 0; k < 4; ++k)
                hit.insert(QStringLiteral("pic%1").arg(k + 1), picUrls[k]);
            m_caseStudies.append(hit);

            // Only Latin texts fit the PDF fonts; other editions carry the English report.
            const QJsonObject &pt = (lang == "ru" || lang == "cn") ? en : t;
            PdfWriter pdf;
            pdf.setInfo(pt["title"].toString(), QStringLiteral("Tervoxa"));
            pdf.addLine(QStringLiteral("PAVO %1 / Vol. %2").arg(num, s["volumenum"].toString()), PdfWriter::Small);
            pdf.addParagraph(pt["title"].toString(), PdfWriter::Heading);
            pdf.addLine(pt["industry"].toString() + QStringLiteral(" \u2013 ") + pt["customer"].toString(), PdfWriter::Small);
            pdf.addSpace(8);
            for (const QString &f : {QStringLiteral("application_situation"), QStringLiteral("problem"),
                                     QStringLiteral("application_method"), QStringLiteral("tervoxa_facts")})
                pdf.addParagraph(pt[f].toString());
            pdf.addParagraph(s["products"].toString(), PdfWriter::Small);
            m_pdfs.insert(Folder::Content + pdfRel, pdf.finish());
        }
    }
}

// An item becomes a picture, a video with a poster or a video without one. The common members are
// filled first; each branch then adds its own and registers the files to be made.
void Content::buildGallery(const QJsonArray &data)
{
    // A poster takes an id of its own. If the first item is a video with a poster, it gets 9000,
    // the poster 9001 and the next item 9002.
    int id = 9000;
    const QString base = QStringLiteral("/wp-content/uploads/gallery/");
    for (const QJsonValue &gv : data) {
        const QJsonObject g = gv.toObject();
        const QString slug = g["slug"].toString();
        const QString ext = g["ext"].toString();
        const QString rel = base + slug + ext;
        // An address as some uploads carry it, with a version query after the file name.
        const QString address = m_galleryMedia + rel + g["query"].toString();
        const int mediaId = id++;
        // source_url holds the bare address, guid the one with the query, so the two can differ
        // for the same file.
        QJsonObject entry{
            {"id", mediaId},
            {"date", g["date"].toString()},
            {"slug", slug},
            {"type", "attachment"},
            {"status", "inherit"},
            {"link", m_galleryMedia + QStringLiteral("/gallery/") + slug + QLatin1Char('/')},
            {"title", QJsonObject{{"rendered", g["title"].toString()}}},
            {"caption", QJsonObject{{"rendered", QStringLiteral("<p>%1</p>").arg(g["caption"].toString())}}},
            {"alt_text", g["title"].toString()},
            {"mime_type", mimeOf(rel)},
            {"source_url", m_galleryMedia + rel},
            {"guid", QJsonObject{{"rendered", address}}},
            {"post", QJsonValue::Null},
        };
        const QSize medium(300, 200);
        // Only an explicit false means no poster. If the member is missing, the comparison fails
        // and the video gets one from the branch below.
        if (ext == QLatin1String(".mp4") && g["poster"] == QJsonValue(false)) {
            // A video uploaded without a featured image.
            m_videos.append({Folder::GalleryMedia + rel, g["seconds"].toInt(4), g["pattern"].toString()});
            // With featured_media 0 and no _embedded member, a client can tell that there is no
            // preview. The length falls back to 4 seconds, as it does in m_videos, so the entry
            // and the video made for it agree.
            entry.insert("media_type", "file");
            entry.insert("featured_media", 0);
            entry.insert("media_details", QJsonObject{{"filesize", 0}, {"length", g["seconds"].toInt(4)},
                                                      {"width", 320}, {"height", 180}, {"sizes", QJsonObject()}});
        } else if (ext == QLatin1String(".mp4")) {
            const QString poster = base + slug + QStringLiteral("-poster.jpg");
            // 300 by 169 keeps the 16:9 shape: 540 * 300 / 960 is 168.75, rounded up.
            const QSize full(960, 540), pm(300, 169);
            m_images.append({Folder::GalleryMedia + poster, g["title"].toString(), g["caption"].toString(), full,
                             seedOf(poster), {{Folder::GalleryMedia + sized(poster, pm), pm}}});
            m_videos.append({Folder::GalleryMedia + rel, g["seconds"].toInt(4), g["pattern"].toString()});
            const int posterId = id++;
            entry.insert("media_type", "file");
            entry.insert("featured_media", posterId);
            entry.insert("media_details", QJsonObject{{"filesize", 0}, {"length", g["seconds"].toInt(4)},
                                                      {"width", 320}, {"height", 180}, {"sizes", QJsonObject()}});
            // The poster travels inside the video's entry, as the WordPress API does with embedded
            // items, so a client needs no second request for it. It is not added to m_gallery and
            // does not show up as an item of its own.
            entry.insert("_embedded", QJsonObject{{"wp:featuredmedia", QJsonArray{QJsonObject{
                {"id", posterId},
                {"slug", slug + QStringLiteral("-poster")},
                {"type", "attachment"},
                {"title", QJsonObject{{"rendered", g["title"].toString()}}},
                {"media_type", "image"},
                {"mime_type", "image/jpeg"},
                {"source_url", m_galleryMedia + poster},
                {"media_details", QJsonObject{{"width", full.width()}, {"height", full.height()},
                    {"sizes", QJsonObject{{"medium", sizeEntry(m_galleryMedia + sized(poster, pm), pm, "image/jpeg")},
                                          {"full", sizeEntry(m_galleryMedia + poster, full, "image/jpeg")}}}}},
            }}}});
        } else {
            const QSize full(960, 640);
            m_images.append({Folder::GalleryMedia + rel, g["title"].toString(), g["caption"].toString(), full,
                             seedOf(rel), {{Folder::GalleryMedia + sized(rel, medium), medium}}});
            entry.insert("media_type", "image");
            entry.insert("featured_media", 0);
            entry.insert("media_details", QJsonObject{
                {"width", full.width()}, {"height", full.height()}, {"file", QStringLiteral("gallery/") + slug + ext},
                {"sizes", QJsonObject{{"medium", sizeEntry(m_galleryMedia + sized(rel, medium), medium, mimeOf(rel))},
                                      {"full", sizeEntry(m_galleryMedia + rel, full, mimeOf(rel))}}}});
        }
        m_gallery.append(entry);
    }
}

// Passes the language files on byte for byte under a .txt name and lists them in an index. The
// file name is both the key in m_locFiles and the end of the address, so locFile() finds what the
// index points to.
void Content::buildLocalization()
{
    static const QHash<QString, QString> names = {{"us", "English (US)"}, {"uk", "English (UK)"},
                                                  {"e", QStringLiteral("Espa\u00f1ol")},
                                                  {"p", QStringLiteral("Portugu\u00eas")},
                                                  {"ru", QStringLiteral("\u0420\u0443\u0441\u0441\u043a\u0438\u0439")},
                                                  {"c", QStringLiteral("\u4e2d\u6587")}};
    QJsonArray items;
    for (const QString &lang : languages()) {
        QFile f(QStringLiteral(":/demo/content/lang/loc_%1.json").arg(lang));
        // A language without a file is skipped without an error and left out of the index too, so
        // the index lists only files that were read.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString file = QStringLiteral("loc_%1.txt").arg(lang);
        m_locFiles.insert(file, f.readAll());
        items.append(QJsonObject{{"FileURL", m_content + QStringLiteral("/Tervoxa_App/loc/txt/") + file},
                                 {"Initials", lang},
                                 {"Name", names.value(lang)}});
    }
    m_locIndex = QJsonDocument(QJsonObject{{"Items", items}}).toJson(QJsonDocument::Indented);
}

// An unknown key gives an empty result here and in the lookups below. A caller of productMedia()
// therefore cannot tell an unknown id from a product without pictures.
QByteArray Content::productFeed(const QString &lang) const { return m_feeds.value(lang); }
QJsonArray Content::documentSets(const QString &number) const { return m_documents.value(number); }
QJsonArray Content::productImages(const QString &slug) const { return m_productImages.value(slug); }
QJsonArray Content::productMedia(int parentId) const { return m_attachments.value(parentId); }
QJsonArray Content::galleryMedia() const { return m_gallery; }
QByteArray Content::locIndex() const { return m_locIndex; }
QByteArray Content::locFile(const QString &fileName) const { return m_locFiles.value(fileName); }
QByteArray Content::contacts() const { return m_contacts; }
QJsonArray Content::distributors() const { return m_distributors; }

QByteArray Content::websitePage() const
{
    QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tervoxa</title></head><body>\n"
                      "<h1>Tervoxa industrial repair and protection</h1>\n<ul>\n";
    // Texts are escaped before they are joined to the markup, so a name such as "A & B" shows as
    // written. Before load() has run the list is empty.
    for (const QJsonValue &s : m_series)
        html += "<li><b>" + s["name"].toString().toHtmlEscaped().toUtf8() + "</b> &ndash; "
                + s["short_description"].toString().toHtmlEscaped().toUtf8() + "</li>\n";
    html += "</ul>\n<p>This is the demo stand-in for the maker's web site.</p>\n</body></html>\n";
    return html;
}

} // namespace tvxdemo
