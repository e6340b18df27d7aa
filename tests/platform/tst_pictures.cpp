/*
 * Checks how encoded pictures are judged, decoded and drawn. Generated JPEG and PNG bytes, some of
 * them cut short, go through Pictures, which must reject incomplete files and scale whole ones to
 * the size shown. The last test puts a SpriteImage into a real window, grabs it and compares three
 * points. Flat red and blue areas make scaling, cropping and tinting visible in a few pixels.
 */
#include "Pictures.h"
#include "SpriteImage.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QImageWriter>
#include <QQuickWindow>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray out;
    // Writes straight into out, which is declared first so that it outlives the buffer.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return out;
}

// Left half red, right half blue: shows which part of a picture is drawn.
QImage halves(QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            img.setPixelColor(x, y, Qt::red);
    return img;
}

// JPEG and scaling shift colours a little, so each channel may be off by up to 39. Alpha is not
// compared.
bool near(QColor a, QColor b) { return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40; }

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    // A truncated JPEG still decodes in part; it must not count as a picture.
    void wholePictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        // Big enough that most of the file is scan data, not tables.
        QImage picture = halves(QSize(320, 240));
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; x += 3)
                picture.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
        const QByteArray jpeg = encoded(picture, "JPG");
        const QByteArray progressive = encoded(picture, "JPG", true);
        const QByteArray png = encoded(picture, "PNG");
        QTest::newRow("jpeg") << jpeg << true;
        QTest::newRow("progressive jpeg") << progressive << true;
        // The end marker is not at the end of the data here, so looking at the last two bytes
        // alone would wrongly reject this picture.
        QTest::newRow("jpeg with bytes after its end") << jpeg + QByteArray(16, '\0') << true;
        QTest::newRow("jpeg cut in its scan") << jpeg.left(jpeg.size() * 2 / 3) << false;
        // A JPEG ends in a two-byte marker. Only that is missing, so the scan data is complete and
        // the file must still be refused.
        QTest::newRow("jpeg without its end marker") << jpeg.left(jpeg.size() - 2) << false;
        QTest::newRow("progressive jpeg cut between scans") << progressive.left(progressive.size() / 2) << false;
        QTest::newRow("jpeg headers only") << jpeg.left(200) << false;
        QTest::newRow("png") << png << true;
        QTest::newRow("png cut") << png.left(png.size() / 2) << false;
        QTest::newRow("html page") << QByteArray("<html><body>Not found</body></html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void wholePictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        QCOMPARE(Pictures::isWhole(bytes), whole);
        // Both functions must agree: a null image exactly when the bytes are not whole.
        QCOMPARE(Pictures::decode(bytes).isNull(), !whole);
    }

    // Decoded no larger than the box asks for, in the picture's own shape;
    // never enlarged.
    void decodedAtTheSizeShown_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QSize>("decoded");
        // The picture is 3:2. Inside scales by 300/960 to 300 by 200, so all of it fits; Cover
        // scales by 300/640 to 450 by 300, so the box is filled and the width runs over.
        QTest::newRow("inside") << QSize(960, 640) << QSize(300, 300) << int(Pictures::Fit::Inside) << QSize(300, 200);
        QTest::newRow("cover") << QSize(960, 640) << QSize(300, 300) << int(Pictures::Fit::Cover) << QSize(450, 300);
        // Filling the box would need 450 by 300, which is larger than the picture, so it keeps its
        // own size.
        QTest::newRow("smaller than shown") << QSize(120, 80) << QSize(300, 300) << int(Pictures::Fit::Cover) << QSize(120, 80);
        QTest::newRow("no size: full") << QSize(960, 640) << QSize() << int(Pictures::Fit::Inside) << QSize(960, 640);
    }
    void decodedAtTheSizeShown()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        QFETCH(int, fit);
        QFETCH(QSize, decoded);
        for (const char *format : {"JPG", "PNG"}) {
            const QImage out = Pictures::decode(encoded(halves(picture), format), shown, Pictures::Fit(fit));
            QCOMPARE(out.size(), decoded);
            // The quarter points lie far from the border between the halves, where scaling blends
            // the colours. Both must be there, as the picture is scaled and not cropped.
            QVERIFY(near(out.pixelColor(out.width() / 4, out.height() / 2), Qt::red));
            QVERIFY(near(out.pixelColor(out.width() * 3 / 4, out.height() / 2), Qt::blue));
        }
    }

    // What the scene graph draws: the picture placed by the fill mode, the
    // override over the sprite, the tint applied. The picture is 4:1, its
    // left quarter red; the element 2:1 on a white window.
    void drawnAsATexture_data()
    {
        QTest::addColumn<int>("fillMode");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QList<QColor>>("expected"); // at (10, 25), (60, 25), (10, 5)
        QTest::newRow("stretch") << int(SpriteImage::Stretch) << QColor(Qt::white)
                                 << QList<QColor>{Qt::red, Qt::blue, Qt::red};
        // Fitted to the width, the picture is 100 by 25 and covers y from 12.5 to 37.5, so the
        // window shows at y = 5. Red reaches to x = 25.
        QTest::newRow("fit: a band across the middle") << int(SpriteImage::PreserveAspectFit) << QColor(Qt::white)
                                                       << QList<QColor>{Qt::red, Qt::blue, Qt::white};
        // Scaled to 200 by 50, the picture loses 50 on either side, which is exactly its red
        // quarter.
        QTest::newRow("crop: the middle of the picture") << int(SpriteImage::PreserveAspectCrop) << QColor(Qt::white)
                                                         << QList<QColor>{Qt::blue, Qt::blue, Qt::blue};
        // The tint multiplies each channel, and pure green leaves nothing of pure red or pure
        // blue.
        QTest::newRow("tinted") << int(SpriteImage::Stretch) << QColor(Qt::green)
                                << QList<QColor>{Qt::black, Qt::black, Qt::black};
    }
    void drawnAsATexture()
    {
        QFETCH(int, fillMode);
        QFETCH(QColor, tint);
        QFETCH(QList<QColor>, expected);
        QImage picture(80, 20, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                picture.setPixelColor(x, y, Qt::red);
        // Declared before the item, so the item on the stack is destroyed before the window that
        // holds its parent.
        QQuickWindow window;
        window.setColor(Qt::white);
        window.resize(100, 50);
        SpriteImage item(window.contentItem());
        item.setSize(QSizeF(100, 50));
        item.setFillMode(SpriteImage::FillMode(fillMode));
        item.setTint(tint);
        // Yellow is expected at none of the points, so the sprite showing in place of the override
        // would fail every row.
        item.setSprite(solidImage(Qt::yellow, QSize(40, 40)));
        item.setOverrideSprite(picture);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grabWindow();
        // The grabbed image is in device pixels and the points are in window units: at a ratio of
        // 2, (60, 25) is read at (120, 50).
        const qreal r = shot.devicePixelRatio();
        const QPoint points[] = {{10, 25}, {60, 25}, {10, 5}};
        for (int i = 0; i < 3; ++i) {
            const QColor got = shot.pixelColor(int(points[i].x() * r), int(points[i].y() * r));
            QVERIFY2(near(got, expected[i]), qPrintable(QString("point %1: %2").arg(i).arg(got.name())));
        }
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
