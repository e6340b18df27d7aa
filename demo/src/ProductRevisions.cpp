/*
 * Builds a short PDF for the first caller in a run and gives no value after that, which tells the
 * caller to serve the file on disk.
 */
#include "ProductRevisions.h"

#include "PdfWriter.h"

#include <atomic>

namespace tvxdemo::ProductRevisions {

const char *route() { return "/docs/1110/1110-00_IF_us.pdf"; }

std::optional<QByteArray> takeEarlierEdition()
{
    static std::atomic<bool> served{false};
    // exchange sets the flag and reads its old value in one step, so of two simultaneous requests
    // only one gets this edition.
    if (served.exchange(true))
        return std::nullopt;
    PdfWriter pdf;
    pdf.setInfo(QStringLiteral("Tervoxa 1110 Instructions for Use (2022 edition)"), QStringLiteral("Tervoxa"));
    pdf.addLine(QStringLiteral("Tervoxa 1110"), PdfWriter::Title);
    pdf.addLine(QStringLiteral("Instructions for Use"), PdfWriter::Heading);
    pdf.addLine(QStringLiteral("Formulation 1110-00, edition 2022"), PdfWriter::Small);
    pdf.addSpace(12);
    pdf.addParagraph(QStringLiteral("This edition has been replaced. Mix base and solidifier in the ratio given on the "
                                    "pack and apply within the pot life."));
    return pdf.finish();
}

} // namespace tvxdemo::ProductRevisions
