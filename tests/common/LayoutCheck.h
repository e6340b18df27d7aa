#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace tvx::test {

// An item's rectangle in scene coordinates.
QRectF sceneRect(const QQuickItem *item);

// The shown items under `root` named `name`, the delegates of lists included.
QList<QQuickItem *> shownItemsNamed(QQuickItem *root, const QString &name);

// The texts shown under `root` that a reader does not get whole: elided or
// over their line limit, a word wider than its label, words drawn past the
// label's box, or a label running out of the window's width (outside a
// sideways-scrolling view). Each entry names the text and what is wrong.
// `shortenedOnPurpose`: object names of excerpts that are cut by design.
QStringList cutTexts(QQuickItem *root, const QStringList &shortenedOnPurpose = {});

// The items of a layout under `root` (a row, column or grid) that overlap
// one another, as "a / b" with their texts or object names.
QStringList overlappingSiblings(QQuickItem *root);

// The wrapped texts under `root` whose lines run wider than `most` px: on a
// tablet or a desktop window a paragraph keeps a readable line length.
QStringList overlongLines(QQuickItem *root, qreal most);

// The pictures under `root` drawn more than `most` times the size of their
// pixels (a blurred picture), each with its factor.
QStringList enlargedPictures(QQuickItem *root, qreal most);

// The pairs of `items` whose rectangles overlap, as "a / b".
QStringList overlaps(const QList<QQuickItem *> &items);

// A number of the app's theme (sizes, widths), read as the layouts read it.
qreal themeValue(const char *name);

// The cached copy of the demo services' language file `code` and the app's
// language set to it, so that the screens opened next speak it. False when
// the file or the long-lived objects are missing.
bool useDemoLanguage(const QString &dataDir, const QString &code);
// The codes of the demo services' language files.
QStringList demoLanguages();
// The rows of a test table over the widths from the smallest phone to a
// desktop window (320, 360, 1024 and 1280 px) and every demo language, in
// the columns "width" (int) and "code".
void addWidthAndLanguageRows();

} // namespace tvx::test
