#include "Assets.h"

#include "Content.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace tvxdemo {

namespace {

bool writeIfChanged(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes)
        return true;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A plain write, no sync: this is a cache. A file cut short by a crash
    // differs from its content (or lacks its stamp) and is written again.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// An industrial-looking picture: a steel-toned gradient, a few machine parts
// drawn as shapes, and the title and caption, when it has them, on a band at
// the bottom.
QImage drawPicture(const ImageSpec &design)
{
    QRandomGenerator rng(design.seed);
    QImage img(design.size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int hue = static_cast<int>(rng.bounded(360));
    QLinearGradient bg(0, 0, design.size.width(), design.size.height());
    bg.setColorAt(0, QColor::fromHsv(hue, 70, 200));
    bg.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 110, 90));
    p.fillRect(img.rect(), bg);

    const int w = design.size.width();
    const int h = design.size.height();
    for (int i = 0; i < 6; ++i) {
        const QColor c = QColor::fromHsv((hue + 180 + static_cast<int>(rng.bounded(60))) % 360, 40 + static_cast<int>(rng.bounded(80)),
                                         120 + static_cast<int>(rng.bounded(120)), 170);
        p.setPen(QPen(c.darker(160), 3));
        p.setBrush(c);
        const int x = static_cast<int>(rng.bounded(w));
        const int y = static_cast<int>(rng.bounded(h * 2 / 3));
        const int r = h / 10 + static_cast<int>(rng.bounded(h / 4));
        switch (rng.bounded(3)) {
        case 0: // a flange with bolt holes
            p.drawEllipse(QPoint(x, y), r, r);
            p.setBrush(c.darker(200));
            for (int b = 0; b < 8; ++b) {
                const double a = b * 3.14159265 / 4;
                p.drawEllipse(QPointF(x + 0.75 * r * std::cos(a), y + 0.75 * r * std::sin(a)), r / 10.0, r / 10.0);
            }
            break;
        case 1: // a length of pipe
            p.drawRoundedRect(QRect(x - r * 2, y - r / 3, r * 4, r * 2 / 3), r / 6, r / 6);
            break;
        default: // a plate
            p.drawRect(QRect(x - r, y - r / 2, r * 2, r));
            break;
        }
    }

    if (design.title.isEmpty() && design.caption.isEmpty()) {
        p.end();
        return img;
    }
    const int band = h / 4;
    p.fillRect(QRect(0, h - band, w, band), QColor(10, 30, 60, 200));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(10, band / 4));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRect textRect(w / 30, h - band, w - w / 15, band * 3 / 5);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, design.title);
    font.setBold(false);
    font.setPixelSize(qMax(8, band / 6));
    p.setFont(font);
    p.drawText(QRect(w / 30, h - band * 2 / 5, w - w / 15, band * 2 / 5), Qt::AlignLeft | Qt::AlignVCenter,
               design.caption);
    p.end();
    return img;
}

QByteArray encode(const QImage &img, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool png = path.endsWith(QLatin1String(".png"));
    img.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 82);
    return bytes;
}

// A center crop to the aspect of `size`, then a smooth scale, as the media site makes its copies.
QImage resized(const QImage &img, QSize size)
{
    const QSize crop = size.scaled(img.size(), Qt::KeepAspectRatio);
    const QRect r((img.width() - crop.width()) / 2, (img.height() - crop.height()) / 2, crop.width(), crop.height());
    return img.copy(r).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool drawIfChanged(const ImageSpec &design, const QDir &root, QString *error)
{
    const QString path = root.filePath(design.path);
    const QByteArray stamp = QStringLiteral("%1|%2|%3x%4|%5|%6")
                                 .arg(design.title, design.caption)
                                 .arg(design.size.width())
                                 .arg(design.size.height())
                                 .arg(design.seed)
                                 .arg(design.copies.size())
                                 .toUtf8();
    const QString stampPath = path + QStringLiteral(".stamp");
    QFile stampFile(stampPath);
    if (QFileInfo::exists(path) && stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp)
        return true;
    const QImage img = drawPicture(design);
    if (!writeIfChanged(path, encode(img, path), error))
        return false;
    for (const auto &copy : design.copies) {
        const QString copyPath = root.filePath(copy.first);
        if (!writeIfChanged(copyPath, encode(resized(img, copy.second), copyPath), error))
            return false;
    }
    return writeIfChanged(stampPath, stamp, error);
}

bool makeVideo(const QString &ffmpeg, const VideoSpec &design, const QString &path, const QString &codec, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tmp = path + QStringLiteral(".part.mp4");
    const QString secs = QString::number(design.seconds);
    // An argument list, no shell: the pattern name comes from our own data file.
    const QStringList args = {
        "-hide_banner", "-loglevel", "error", "-y",
        "-f", "lavfi", "-i", QStringLiteral("%1=duration=%2:size=320x180:rate=15").arg(design.pattern, secs),
        "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(secs),
        "-c:v", codec, "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "64k", "-shortest", "-movflags", "+faststart", tmp};
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(ffmpeg, args);
    if (!proc.waitForFinished(120000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg failed for %1: %2").arg(path, QString::fromLocal8Bit(proc.readAll()).simplified());
        QFile::remove(tmp);
        return false;
    }
    QFile::remove(path);
    return QFile::rename(tmp, path);
}

} // namespace

bool generateAssets(const Content &content, const QString &contentDir, QString *error)
{
    const QDir root(contentDir);
    if (!root.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the content folder %1").arg(contentDir);
        return false;
    }
    for (auto it = content.pdfs().begin(); it != content.pdfs().end(); ++it) {
        if (!writeIfChanged(root.filePath(it.key()), it.value(), error))
            return false;
    }

    // Pictures are drawn deterministically from their description; a stamp beside
    // each records the description it was drawn from, so changed content is redrawn.
    // Drawing is most of a first start, so it is spread over all cores
    // (QPainter on a QImage is safe in worker threads).
    const QList<ImageSpec> &images = content.images();
    std::atomic<qsizetype> next{0};
    std::mutex errorMutex;
    QString firstError;
    auto worker = [&] {
        for (qsizetype i = next++; i < images.size(); i = next++) {
            QString why;
            if (!drawIfChanged(images[i], root, &why)) {
                std::lock_guard lock(errorMutex);
                if (firstError.isEmpty())
                    firstError = why;
            }
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned i = 0; i < count; ++i)
        workers.emplace_back(worker);
    for (auto &w : workers)
        w.join();
    if (!firstError.isEmpty()) {
        *error = firstError;
        return false;
    }

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty() && !content.videos().isEmpty()) {
        std::fprintf(stderr, "ffmpeg not found: the gallery videos are not made and answer 404\n");
        return true;
    }
    for (const VideoSpec &design : content.videos()) {
        const QString path = root.filePath(design.path);
        if (QFileInfo(path).size() > 0)
            continue;
        // H.264 where the ffmpeg build has it, else its own MPEG-4 encoder.
        QString why;
        if (!makeVideo(ffmpeg, design, path, QStringLiteral("libx264"), &why)
            && !makeVideo(ffmpeg, design, path, QStringLiteral("mpeg4"), &why))
            std::fprintf(stderr, "%s\n", qPrintable(why)); // the video answers 404; everything else still runs
    }
    return true;
}

} // namespace tvxdemo
