#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tvxdemo {

// A small writer of text-only PDF 1.4 files: A4 pages, the standard Helvetica
// fonts, lines placed top to bottom and wrapped at a fixed width. Text is
// written in WinAnsi; characters it cannot hold become "?".
class PdfWriter
{
public:
    enum Style { Title, Heading, Body, Small };

    void setInfo(const QString &title, const QString &author);
    void addLine(const QString &text, Style style = Body);
    void addParagraph(const QString &text, Style style = Body); // wrapped, with a gap after
    void addSpace(double points);
    void newPage();

    QByteArray finish() const;

    // WinAnsi bytes of a text, escaped for a PDF string literal.
    static QByteArray pdfString(const QString &text);

private:
    struct Item
    {
        QByteArray font;
        double size;
        double y;
        QByteArray text;
    };
    void ensureRoom(double height);
    static double fontSize(Style style);

    QList<QList<Item>> m_pages;
    double m_y = 0;
    QString m_title;
    QString m_author;
};

} // namespace tvxdemo
