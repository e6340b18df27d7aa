/*
 * Lays out text on A4 pages as it is added and builds the PDF bytes only in finish. m_y is the
 * height reached on the last page, in points from its bottom edge, so it falls as text is added;
 * ensureRoom opens a new page when the next line would pass the bottom margin. addParagraph wraps
 * words and hands each line to addLine, which stores it with its position and its text already
 * encoded. finish leaves the stored pages as they are, so it can be called again.
 */
#include "PdfWriter.h"

#include <QStringList>

namespace tvxdemo {

namespace {

constexpr double PageWidth = 595.0;
constexpr double PageHeight = 842.0;
constexpr double Margin = 56.0;

// Unicode characters of the WinAnsi range 0x80-0x9F that the content uses.
char winAnsi(char16_t c)
{
    switch (c) {
    case u'\u20AC': return '\x80';
    case u'\u2018': return '\x91';
    case u'\u2019': return '\x92';
    case u'\u201C': return '\x93';
    case u'\u201D': return '\x94';
    case u'\u2022': return '\x95';
    case u'\u2013': return '\x96';
    case u'\u2014': return '\x97';
    default: break;
    }
    // Line breaks and tabs become blanks too; text does not break a line by itself.
    if (c < 0x20)
        return ' ';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // A character beyond 16 bits arrives as two surrogates and so becomes two question marks.
    return '?';
}

// Fixed notation with a dot in any locale, as PDF numbers allow no exponent.
QByteArray number(double v)
{
    return QByteArray::number(v, 'f', 2);
}

} // namespace

void PdfWriter::setInfo(const QString &title, const QString &author)
{
    m_title = title;
    m_author = author;
}

double PdfWriter::fontSize(Style style)
{
    switch (style) {
    case Title: return 20;
    case Heading: return 13;
    case Small: return 8;
    case Body: break;
    }
    return 10;
}

// Also makes the first page, so m_pages.last() is valid afterwards. A line may sit exactly on the
// margin.
void PdfWriter::ensureRoom(double height)
{
    if (m_pages.isEmpty() || m_y - height < Margin)
        newPage();
}

void PdfWriter::newPage()
{
    m_pages.append(QList<Item>());
    m_y = PageHeight - Margin;
}

void PdfWriter::addSpace(double points)
{
    // Room is checked for zero height only, so a gap may take m_y below the margin; the next line
    // then starts at the top of a new page.
    ensureRoom(0);
    m_y -= points;
}

void PdfWriter::addLine(const QString &text, Style style)
{
    const double size = fontSize(style);
    ensureRoom(size * 1.4);
    // Moves down first because m_y becomes the baseline: the first 10 point line of a page sits at
    // 842 - 56 - 14 = 772.
    m_y -= size * 1.4;
    const QByteArray font = style == Title || style == Heading ? "/F2" : "/F1";
    m_pages.last().append({font, size, m_y, pdfString(text)});
}

void PdfWriter::addParagraph(const QString &text, Style style)
{
    // Helvetica averages about half an em per character; wrap on that estimate.
    const double size = fontSize(style);
    // The width is 595 - 112 = 483 points, which gives 96 characters at size 10 and 120 at size 8.
    const int perLine = static_cast<int>((PageWidth - 2 * Margin) / (size * 0.5));
    QString line;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &w : words) {
        // The 1 counts the blank between the words. A word longer than a line is not split but
        // gets a line of its own.
        if (!line.isEmpty() && line.size() + 1 + w.size() > perLine) {
            addLine(line, style);
            line.clear();
        }
        line += line.isEmpty() ? w : QLatin1Char(' ') + w;
    }
    if (!line.isEmpty())
        addLine(line, style);
    addSpace(size * 0.6);
}

QByteArray PdfWriter::pdfString(const QString &text)
{
    QByteArray out = "(";
    for (QChar qc : text) {
        const char c = winAnsi(qc.unicode());
        // An unescaped bracket or backslash would change where the string literal ends or how it
        // reads.
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    out += ')';
    return out;
}

QByteArray PdfWriter::finish() const
{
    QList<QList<Item>> pages = m_pages;
    // A writer without any text still gives a document with one empty page.
    if (pages.isEmpty())
        pages.append(QList<Item>());

    // Objects: 1 catalog, 2 page tree, 3 and 4 fonts, 5 info, then a page and
    // its content stream per page.
    QList<QByteArray> objects;
    // Two pages become objects 6 and 8 with their streams in 7 and 9. The appends below must keep
    // this order, since an object's number is its index plus one.
    const int firstPage = 6;
    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(firstPage + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>";
    objects << "<< /Title " + pdfString(m_title) + " /Author " + pdfString(m_author) + " /Producer (Tervoxa demo) >>";
    for (int i = 0; i < pages.size(); ++i) {
        QByteArray stream;
        for (const Item &item : pages[i]) {
            stream += "BT " + item.font + ' ' + number(item.size) + " Tf " + number(Margin) + ' ' + number(item.y)
                      + " Td " + item.text + " Tj ET\n";
        }
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents "
                       + QByteArray::number(firstPage + 2 * i + 1) + " 0 R >>";
        objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream";
    }

    // The binary comment marks the file as binary for transfer tools.
    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, as the table must hold the byte position where it
        // begins.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n";
    // Each table entry is exactly 20 bytes long, hence the padded digits and the blank before the
    // line end.
    out += "0000000000 65535 f \n";
    for (qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info 5 0 R >>\n";
    out += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace tvxdemo
