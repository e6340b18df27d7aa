/*
 * Checks laid-out QML screens by comparing item geometry with texts, window width, siblings and
 * picture pixels. The fault checks flatten the tree under a root with one recursive walk, pass
 * over what is not shown, and return a readable line per fault, so an empty list means none was
 * found. They read sizes as they stand, so layouts have to be settled before the call. The other
 * functions read theme numbers through the QML engine and supply the languages and table rows that
 * tests run over.
 */
#include "LayoutCheck.h"

#include "AppManager.h"
#include "LocalizationFilesManager.h"
#include "Screens.h"
#include "SpriteImage.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace tvx::test {

namespace {

// Opacity is stored per item: a child of a parent faded to 0 still reports its own 1. So the whole
// chain up to the root is checked, and one faded ancestor hides everything below it.
bool shown(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.01)
            return false;
    return true;
}

// Inside a view the user scrolls sideways, such as an image strip.
bool scrollsSideways(const QQuickItem *item)
{
    // The search starts at the parent, and the extra pixel keeps a rounding difference from making
    // a still view count as scrollable.
    for (const QQuickItem *i = item->parentItem(); i; i = i->parentItem())
        if (i->inherits("QQuickFlickable") && i->property("contentWidth").toReal() > i->width() + 1)
            return true;
    return false;
}

QString describe(const QQuickItem *label)
{
    // Line breaks in the text become single spaces, so that a fault stays on one line.
    QString text = label->property("text").toString().simplified();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("...");
    // Both values go in with one arg() call, so a "%2" inside the label's own text is not taken
    // for a placeholder.
    return QStringLiteral("'%1'%2").arg(text, label->objectName().isEmpty() ? QString() : " (" + label->objectName() + ")");
}

// Appends the item before its children. It follows childItems(), the visual tree, so list
// delegates are found whatever their QObject parent is.
void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

} // namespace

// For a scaled or rotated item this is the upright rectangle around its drawn shape.
QRectF sceneRect(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

QList<QQuickItem *> shownItemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> items, out;
    collect(root, items);
    for (QQuickItem *item : std::as_const(items))
        if (item->objectName() == name && shown(item))
            out.append(item);
    return out;
}

QStringList cutTexts(QQuickItem *root, const QStringList &shortenedOnPurpose)
{
    QStringList faults;
    QList<QQuickItem *> items;
    collect(root, items);
    // A root that is in no window yet is measured against its own width instead.
    const qreal windowWidth = root->window() ? root->window()->contentItem()->width() : root->width();
    for (QQuickItem *label : std::as_const(items)) {
        if (!label->inherits("QQuickText") || !shown(label) || shortenedOnPurpose.contains(label->objectName()))
            continue;
        if (label->property("text").toString().trimmed().isEmpty())
            continue;
        const QString what = describe(label);
        const qreal w = label->property("contentWidth").toReal();
        const qreal h = label->property("contentHeight").toReal();
        // At most one of these three faults is given per label, truncation first. Half a pixel of
        // rounding is allowed: in a label 100 px wide, a content width of 100.4 passes and 100.6
        // is reported.
        if (label->property("truncated").toBool())
            faults.append(what + QStringLiteral(" is cut short (%1 lines in %2x%3)")
                                     .arg(label->property("lineCount").toInt()).arg(label->width()).arg(label->height()));
        else if (w > label->width() + 0.5)
            faults.append(what + QStringLiteral(" is %1 px wide in %2").arg(w).arg(label->width()));
        // A few pixels of the last line's spacing may hang below the box.
        else if (h > label->height() + 4)
            faults.append(what + QStringLiteral(" is %1 px high in %2").arg(h).arg(label->height()));
        // Checked apart from the chain above, so one label can give two entries: text too wide for
        // its box, and a box outside the window.
        const QRectF box = sceneRect(label);
        if (!scrollsSideways(label) && (box.left() < -0.5 || box.right() > windowWidth + 0.5))
            faults.append(what + QStringLiteral(" runs out of the window (%1..%2 of %3)").arg(box.left()).arg(box.right()).arg(windowWidth));
    }
    return faults;
}

QStringList overlappingSiblings(QQuickItem *root)
{
    QStringList faults;
    QList<QQuickItem *> items;
    collect(root, items);
    for (QQuickItem *layout : std::as_const(items)) {
        if (!layout->inherits("QQuickLayout") || !shown(layout))
            continue;
        QList<QQuickItem *> children;
        // Items without an area cannot cover anything. The positions that overlaps() returns count
        // within this filtered list, not within childItems().
        for (QQuickItem *child : layout->childItems())
            if (shown(child) && child->width() > 0 && child->height() > 0)
                children.append(child);
        for (const QString &pair : overlaps(children)) {
            // A pair such as "0 / 2" is split back into the numbers 0 and 2, which pick the two
            // children to name. An item without an object name is given by its class name.
            const QStringList at = pair.split(QStringLiteral(" / "));
            const auto name = [&](int i) {
                QQuickItem *c = children[at[i].toInt()];
                return c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
            };
            faults.append(QStringLiteral("%1 overlaps %2 in %3").arg(name(0), name(1), layout->objectName()));
        }
    }
    return faults;
}

QStringList overlongLines(QQuickItem *root, qreal most)
{
    QStringList faults;
    QList<QQuickItem *> items;
    collect(root, items);
    for (QQuickItem *label : std::as_const(items)) {
        // A wrapMode of 0 is Text.NoWrap: single-line labels are not paragraphs and have no limit
        // here.
        if (!label->inherits("QQuickText") || !shown(label) || label->property("wrapMode").toInt() == 0)
            continue;
        const qreal w = label->property("contentWidth").toReal();
        if (w > most + 0.5)
            faults.append(describe(label) + QStringLiteral(" has lines %1 px wide").arg(w));
    }
    return faults;
}

QStringList enlargedPictures(QQuickItem *root, qreal most)
{
    QStringList faults;
    QList<QQuickItem *> items;
    collect(root, items);
    for (QQuickItem *item : std::as_const(items)) {
        auto *picture = qobject_cast<SpriteImage *>(item);
        if (!picture || !picture->hasPicture() || !shown(picture))
            continue;
        const QSizeF pixels = picture->shown().size();
        const qreal ratio = picture->window() ? picture->window()->effectiveDevicePixelRatio() : 1.0;
        // Item sizes are in logical pixels, so they are scaled to device pixels first. An item 200
        // wide at a ratio of 2 covers 400 device pixels; a picture 100 pixels wide is then drawn 4
        // times as large.
        const qreal across = picture->width() * ratio / pixels.width();
        const qreal down = picture->height() * ratio / pixels.height();
        // Fitting the whole picture uses the smaller scale, other modes are judged by the larger.
        // With 4 across and 2 down, the factor is 2 when fitted and 4 otherwise.
        const qreal factor = picture->fillMode() == SpriteImage::PreserveAspectFit ? qMin(across, down) : qMax(across, down);
        if (factor > most)
            faults.append(QStringLiteral("%1 of %2x%3 drawn %4 times as large")
                              .arg(picture->objectName()).arg(pixels.width()).arg(pixels.height()).arg(factor, 0, 'f', 2));
    }
    return faults;
}

QStringList overlaps(const QList<QQuickItem *> &items)
{
    QStringList out;
    for (int i = 0; i < items.size(); ++i)
        for (int j = i + 1; j < items.size(); ++j) {
            // Touching edges are no overlap.
            const QRectF a = sceneRect(items[i]).adjusted(0.5, 0.5, -0.5, -0.5);
            // Each rectangle loses half a pixel per side. Items at 0..100 and 100..200 become
            // 0.5..99.5 and 100.5..199.5, which do not meet.
            if (a.intersects(sceneRect(items[j]).adjusted(0.5, 0.5, -0.5, -0.5)))
                out.append(QStringLiteral("%1 / %2").arg(i).arg(j));
        }
    return out;
}

qreal themeValue(const char *name)
{
    QQmlComponent theme(Screens::instance().engine());
    // The name is pasted into a one-line QML object, so it must be a property of Theme. The
    // binding is evaluated when the object is created.
    theme.setData(QByteArray("import QtQml\nimport Tervoxa\nQtObject { readonly property real value: Theme.") + name + " }",
                  QUrl());
    std::unique_ptr<QObject> values(theme.create());
    // A 0 also comes back when the object could not be created, so callers cannot tell that from a
    // theme value of 0.
    return values ? values->property("value").toReal() : 0;
}

QStringList demoLanguages()
{
    QStringList codes;
    // "loc_" has 4 characters and ".json" 5, which makes the 9 taken off: "loc_en.json" has 11,
    // leaving the 2 of "en". Sorting by name keeps the order of test rows stable.
    for (const QString &file : QDir(QStringLiteral(TVX_DEMO_LANGUAGES)).entryList({"loc_*.json"}, QDir::Files, QDir::Name))
        codes.append(file.mid(4, file.size() - 9));
    return codes;
}

// To be called from a test's _data function, where QtTest accepts columns and rows. Each width is
// combined with each language.
void addWidthAndLanguageRows()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("code");
    for (int width : {320, 360, 1024, 1280})
        for (const QString &code : demoLanguages())
            QTest::addRow("%d px, %s", width, qPrintable(code)) << width << code;
}

bool useDemoLanguage(const QString &dataDir, const QString &code)
{
    QDir().mkpath(dataDir + "/Loc/txt");
    const QString cached = dataDir + "/Loc/txt/loc_" + code + ".txt";
    // QFile::copy does not overwrite, so a copy left by an earlier call has to go first.
    QFile::remove(cached);
    if (!QFile::copy(QStringLiteral(TVX_DEMO_LANGUAGES "/loc_%1.json").arg(code), cached))
        return false;
    AppManager *app = AppManager::find();
    LocalizationFilesManager *texts = LocalizationFilesManager::find();
    if (!app || !texts)
        return false;
    // The load call takes no language code, so the language is set before it.
    app->CurrentLanguage = code;
    texts->LoadCurrentLocalizationFile();
    return true;
}

} // namespace tvx::test
